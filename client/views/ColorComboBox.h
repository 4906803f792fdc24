#pragma once

#include <functional>
#include <optional>

#include <QComboBox>

#include "client/core/MonitorPictures.h"

namespace client {

// A drop-down of named Windows colours with a first "Custom..." item that asks
// for any other colour. A colour that none of the names has is kept on that
// item, so every value a picture may hold can be shown.
class ColorComboBox : public QComboBox
{
    Q_OBJECT
public:
    // Asks for a colour starting at Initial; nothing when the user cancelled.
    using Chooser = std::function<std::optional<TColor>(QWidget* Parent, TColor Initial)>;

    explicit ColorComboBox(QWidget* parent = nullptr);

    // Qt's colour dialog as a chooser.
    static std::optional<TColor> AskPlatform(QWidget* Parent, TColor Initial);

    TColor Selected() const { return m_selected; }
    // Also announces the colour (colorChanged), as a choice by the user does.
    void SetSelected(TColor Value);
    void SetChooser(Chooser Value) { m_chooser = std::move(Value); }

signals:
    void colorChanged(client::TColor color);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The value shows beside the item's action, so a colour without a name can be read.
    QString customText() const;
    void itemActivated(int index);
    void setCustomColor(TColor color);

    Chooser m_chooser;
    TColor m_selected;
    bool m_hasCustom = false;
};

} // namespace client
