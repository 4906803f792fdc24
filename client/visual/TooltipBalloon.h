#pragma once

#include <QColor>
#include <QString>
#include <QTextDocument>
#include <QWidget>

namespace client {

// A balloon that shows the small HTML of the pictures' tooltips: a body whose
// "bgcolor" and "gfc" attributes give the top and bottom of a vertical gradient,
// fonts with colour and point size, centred bold table cells and rules. It is a
// frameless tool window of its own, so several can be open at once, and it
// loads no resources: images and links in the text stay inert.
class TooltipBalloon : public QWidget
{
    Q_OBJECT
public:
    explicit TooltipBalloon(QWidget* parent = nullptr);

    QString html() const { return m_html; }
    void setHtml(const QString& html);
    // Shows the balloon with its tip at a screen point.
    void showAt(const QPoint& globalPos);

    QColor topColor() const { return m_top; }
    QColor bottomColor() const { return m_bottom; }
    // The text as the balloon lays it out.
    const QTextDocument& document() const { return *m_document; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_html;
    QColor m_top;
    QColor m_bottom;
    QTextDocument* m_document;
};

} // namespace client
