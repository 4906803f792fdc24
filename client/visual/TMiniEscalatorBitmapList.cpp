/*
 * Builds the overview escalator's picture from a shared list of artwork. Compose() picks the entry
 * by drive and copies it as 32-bit ARGB. It then swaps the three key colours pixel by pixel for
 * black and for the colours ArrowColor() and StatusColor() give the state. Finally it writes the
 * optional texts at fixed rows in an 8-point strip font. A missing entry is warned about once per
 * list and yields a null image.
 */
#include "client/visual/TMiniEscalatorBitmapList.h"

#include <QFontMetrics>
#include <QPainter>

#include "client/core/ClientLog.h"
#include "client/visual/PictureFont.h"
#include "client/visual/SkyvaneFonts.h"

namespace client {

namespace {

constexpr QRgb Black = 0xFF000000u;

QFont textFont()
{
    PictureFont font;
    font.Name = QString::fromLatin1(SkyvaneFonts::StripFamily);
    font.SetSize(8);
    return font.toQFont();
}

void drawCentred(QPainter& painter, int width, int row, const QString& text)
{
    // An empty text draws nothing, so Compose can pass either text empty.
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(painter.font());
    // Example: width 100 and a text 40 pixels wide start at column 30; a text wider than the
    // picture starts at a negative column and is clipped on both sides.
    const int left = (width - metrics.horizontalAdvance(text)) / 2;
    // The row is the text's top, while drawText wants the baseline.
    painter.drawText(left, row + metrics.ascent(), text);
}

} // namespace

TMiniEscalatorBitmapList::TMiniEscalatorBitmapList(QObject* parent) : TBitmap32List(parent) {}

TColor32 TMiniEscalatorBitmapList::ArrowColor(TEscalatorDrive Drive)
{
    // The stop, and any value outside the cases, falls through to the last colour.
    switch (Drive) {
    case TEscalatorDrive::edUp:
        return 0xFF00FF00u;
    case TEscalatorDrive::edDown:
        return 0xFFFF0000u;
    case TEscalatorDrive::edStop:
        break;
    }
    return 0xFF000000u;
}

TColor32 TMiniEscalatorBitmapList::StatusColor(TEscalatorStatus Status)
{
    // Only esFailure changes the status colour; every other status shares one colour.
    return Status == TEscalatorStatus::esFailure ? 0xFFFF0000u : 0xFFFFFFFFu;
}

QImage TMiniEscalatorBitmapList::Compose(TEscalatorStatus Status, TEscalatorDrive Drive, const QString& TopText,
                                         const QString& BottomText) const
{
    // Any drive other than up or down shows the stopped sign.
    const int index = Drive == TEscalatorDrive::edUp     ? EntryUp
                      : Drive == TEscalatorDrive::edDown ? EntryDown
                                                         : EntryStopped;
    if (index >= count() || bitmap(index).isNull()) {
        // m_reported is mutable so that this const method can warn only once per list.
        if (!m_reported)
            qCWarning(lcClientVisual).noquote() << QStringLiteral("Bitmap %1 not in %2").arg(index).arg(objectName());
        m_reported = true;
        return QImage();
    }
    // Edits the converted copy, never the shared artwork; Format_ARGB32 makes each scan line a row
    // of QRgb.
    QImage picture = bitmap(index).convertToFormat(QImage::Format_ARGB32);
    const QRgb arrow = ArrowColor(Drive).argb();
    const QRgb status = StatusColor(Status).argb();
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Only exact matches, alpha included, are replaced; every other pixel keeps its
            // artwork colour.
            if (line[x] == KeyOutline)
                line[x] = Black;
            else if (line[x] == KeyArrow)
                line[x] = arrow;
            else if (line[x] == KeyStatus)
                line[x] = status;
        }
    }
    // Without texts the painter is never opened.
    if (TopText.isEmpty() && BottomText.isEmpty())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(textFont());
    painter.setPen(QColor(Qt::black));
    drawCentred(painter, picture.width(), TopTextRow, TopText);
    drawCentred(painter, picture.width(), BottomTextRow, BottomText);
    return picture;
}

} // namespace client
