#pragma once

#include <optional>

#include <QDialog>
#include <QFont>

#include "client/visual/PictureFont.h"

class QFontDialog;

namespace client {

class ColorComboBox;

// Asks for a picture font with its colour: the platform's font chooser has no
// colour, while a picture's text takes its colour from its font.
class PictureFontDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PictureFontDialog(QWidget* parent = nullptr);

    PictureFont Font() const;
    void SetFont(const PictureFont& Value);

    // Runs the dialog; nothing when the user cancelled.
    static std::optional<PictureFont> Choose(QWidget* Parent, const PictureFont& Initial);

private:
    QFontDialog* m_font = nullptr;
    ColorComboBox* m_color = nullptr;
    // What the chooser has no control for stays as it came.
    PictureFont m_initial;
    // The initial font as the chooser could show it.
    QFont m_shown;
};

} // namespace client
