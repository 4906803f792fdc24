/*
 * Mirrors one keypad display of 80 cells for a client. A text line goes out only for a range whose
 * cells actually changed, and a cursor line goes out on every SetCursor. The custom characters
 * only translate codes 0..7 at write time and send nothing themselves. Reset blanks the display
 * and the custom characters but leaves the cursor as it is.
 */
#include "server/monitor/TKeypadMonItem.h"

#include <cstring>

#include "shared/ProtocolWords.h"

namespace server {

TKeypadMonItem::TKeypadMonItem(int lli, TTcpDaemon* window, TTcpSrvClient* client)
    : TBasicMonItem(lli, window, client, QByteArray(" ") + ProtocolWords::Keypad + ' ')
{
    Reset();
}

void TKeypadMonItem::Reset()
{
    m_display.fill(' ');
    m_customChars.fill(' ');
}

std::unique_ptr<TBasicMonItem> TKeypadMonItem::Clone(TTcpSrvClient* client) const
{
    std::unique_ptr<TKeypadMonItem> copy(new TKeypadMonItem(*this));
    copy->ClonedFor(client);
    return copy;
}

bool TKeypadMonItem::SameValues(const TBasicMonItem& other) const
{
    const auto& o = static_cast<const TKeypadMonItem&>(other);
    return m_display == o.m_display && m_customChars == o.m_customChars && m_cursor == o.m_cursor;
}

void TKeypadMonItem::SetCursor(int pos)
{
    // This sends even when pos equals the current cursor, because no comparison is made.
    m_cursor = pos;
    MonLine line;
    line << ProtocolWords::Cur << ' ';
    line.num(pos);
    SendLine(line.view());
}

void TKeypadMonItem::SetCustomChar(int index, int code)
{
    if (index >= 0 && index < 8)
        m_customChars[index] = char(code);
}

void TKeypadMonItem::SetDisplayText(int first, int last, const QByteArray& text)
{
    // Ranges outside 0..79 or text shorter than the range are dropped. Text past the range is
    // ignored.
    if (first < 0 || last >= Cells || last < first || text.size() < last - first + 1)
        return;
    const int count = last - first + 1;
    char cells[Cells];
    for (int i = 0; i < count; ++i) {
        const quint8 c = quint8(text[i]);
        // Codes below 8 take the custom character kept at this moment. A later SetCustomChar does
        // not rewrite cells already shown.
        cells[i] = c < 8 ? m_customChars[c] : char(c);
    }
    // Writing "ABCD" to cells 0..3 twice sends one line; the second call finds equal cells and
    // returns.
    if (std::memcmp(cells, m_display.data() + first, size_t(count)) == 0)
        return;
    std::memcpy(m_display.data() + first, cells, size_t(count));
    MonLine line;
    line << ProtocolWords::Txt << ' ';
    line.num(first) << ' ';
    line.num(last) << ' ';
    // Each cell becomes two hex digits, so "AB" is written as 4142.
    for (int i = 0; i < count; ++i)
        line.hex(quint8(cells[i]), 2);
    SendLine(line.view());
}

} // namespace server
