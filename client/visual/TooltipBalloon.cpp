/*
 * Lays out and paints the tooltip HTML of the pictures. setHtml reads the gradient colours from
 * the body tag and removes that tag, rewrites font sizes as points and "&tab" as spaces, then lays
 * the text out twice: once unbounded to measure its widest line, once at that width with bare
 * tables stretched across it. The widget is then sized to the document plus a padding on every
 * side. paintEvent draws the gradient and a border, then the document inside that padding.
 */
#include "client/visual/TooltipBalloon.h"

#include <QAbstractTextDocumentLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>

namespace client {

namespace {

// Gap in pixels between the balloon's edge and its text on every side; setHtml adds it twice to
// each dimension and paintEvent shifts the text by it once.
constexpr int Padding = 6;

// The value of attribute name inside a tag's text, quoted or not.
QString attribute(const QString& tag, const QString& name)
{
    // The name goes into the pattern as it stands, so it must hold no regex characters. Group 2
    // catches a double-quoted value and group 3 an unquoted run that stops at whitespace or '>'.
    // Example: for bgcolor="#FFFFE0" group 2 holds #FFFFE0.
    const QRegularExpression pattern(QStringLiteral("\\b%1\\s*=\\s*(\"([^\"]*)\"|([^\\s>]+))").arg(name),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return QString();
    // A quoted empty value leaves group 2 empty, so the empty group 3 is returned; no match also
    // gives an empty string, which QColor turns into an invalid colour.
    return match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
}

// A document that asks for nothing from outside: no pictures, no style sheets.
class InertDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    // Each resource request gets an empty QVariant, so image sources and linked style sheets load
    // nothing.
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

} // namespace

TooltipBalloon::TooltipBalloon(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // Together with Qt::WindowDoesNotAcceptFocus, showing the balloon leaves the keyboard focus
    // where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_document = new InertDocument(this);
    // Until a body colour is found both ends of the gradient are the palette's tooltip base, which
    // paints as a flat fill.
    m_top = m_bottom = palette().color(QPalette::ToolTipBase);
}

void TooltipBalloon::setHtml(const QString& html)
{
    m_html = html;
    QString text = html;
    // Reset on each call, so a later text without a body colour does not keep the colours of the
    // previous one.
    m_top = m_bottom = palette().color(QPalette::ToolTipBase);
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = body.match(text); match.hasMatch()) {
        const QString tag = match.captured(0);
        const QColor top(attribute(tag, QStringLiteral("bgcolor")));
        const QColor bottom(attribute(tag, QStringLiteral("gfc")));
        if (top.isValid())
            m_top = top;
        // Without gfc the bottom equals the top and the fill is flat; with gfc but no valid
        // bgcolor the top stays the palette colour.
        m_bottom = bottom.isValid() ? bottom : m_top;
        // The tag is cut out, so the document never sees these attributes; the colours live only
        // in m_top and m_bottom.
        text.remove(match.capturedStart(), match.capturedLength());
    }
    // Font sizes are points here, not the steps of plain HTML.
    static const QRegularExpression fontSize(QStringLiteral("(<font\\b[^>]*?)\\bsize\\s*=\\s*\"?(\\d+)\"?"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Example: <font size="3" color=red> becomes <font style="font-size:3pt" color=red>; the lazy
    // group keeps any attributes written before size.
    text.replace(fontSize, QStringLiteral("\\1style=\"font-size:\\2pt\""));
    // Each "&tab" becomes four non-breaking spaces, which the layout does not collapse.
    text.replace(QStringLiteral("&tab"), QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));

    m_document->setDocumentMargin(0);
    m_document->setHtml(text);
    // A text width of -1 lets every line run to its natural length, so idealWidth gives the widest
    // line.
    m_document->setTextWidth(-1);
    m_document->adjustSize();
    const qreal width = m_document->idealWidth();
    // Centred cells centre across the balloon, not only inside their own table.
    static const QRegularExpression table(QStringLiteral("<table>"), QRegularExpression::CaseInsensitiveOption);
    // Done only after measuring, because a 100% table would otherwise fill whatever width the
    // first layout chose; only a bare "<table>" tag is widened, a tag with attributes stays as
    // written.
    text.replace(table, QStringLiteral("<table width=\"100%\">"));
    m_document->setHtml(text);
    // The second layout is fixed at the measured width, so the widened tables span the balloon
    // without making it wider.
    m_document->setTextWidth(width);
    const QSizeF size = m_document->size();
    // The document's size is cut to whole pixels before the padding is added.
    resize(int(size.width()) + 2 * Padding, int(size.height()) + 2 * Padding);
    update();
}

void TooltipBalloon::showAt(const QPoint& globalPos)
{
    // The widget's top-left corner lands on globalPos.
    move(globalPos);
    show();
}

void TooltipBalloon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A vertical gradient from the top edge to the bottom edge of the widget.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_top);
    gradient.setColorAt(1, m_bottom);
    painter.fillRect(rect(), gradient);
    // The border is a darker shade of the top colour; shrinking the rectangle by one pixel keeps
    // the outline inside the widget.
    painter.setPen(m_top.darker(160));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // Moves the origin past the padding that setHtml reserved, so the text is drawn inside the
    // margin.
    painter.translate(Padding, Padding);
    m_document->drawContents(&painter);
}

} // namespace client
