#pragma once

#include <QColor>
#include <QPushButton>

namespace client {

// A button that shows a colour as a swatch and lets the user choose another.
// It holds a screen colour only: what it was read from and what it is stored as
// is the owner's business.
class ColorBox : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorBox(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    void colorChanged(const QColor& color);

private:
    void chooseColor();

    QColor m_color;
};

} // namespace client
