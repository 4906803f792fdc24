/*
 * Records, for each requested lift id, which of six call mask bits have arrived in a server byte
 * stream that is fed in arbitrary chunks. note keeps the unfinished tail of a line in m_cut and
 * completes it with the next chunk. noteLines picks out only the lines containing the marker, and
 * noteLine parses one line and sets its bit. liftsMissing falls as lifts fill up, and once it
 * reaches zero note stops looking.
 */
#include "bench/CallMaskCheck.h"

#include <algorithm>
#include <array>

namespace {

constexpr QByteArrayView CallMarker(" MON CALL");

} // namespace

CallMaskCheck::CallMaskCheck(const QList<int>& lliIds)
{
    // An empty list gives top -1 and no slots. Ids not asked for start complete, so noteLine
    // ignores them, and a repeated id is counted only once.
    const int top = lliIds.isEmpty() ? -1 : *std::max_element(lliIds.begin(), lliIds.end());
    m_masks.assign(std::size_t(top + 1), AllMasks);
    for (int lli : lliIds) {
        if (lli >= 0 && m_masks[std::size_t(lli)] == AllMasks) {
            m_masks[std::size_t(lli)] = 0;
            ++m_liftsMissing;
        }
    }
}

void CallMaskCheck::note(QByteArrayView data)
{
    if (m_liftsMissing == 0)
        return;
    if (!m_cut.isEmpty()) {
        const qsizetype end = data.indexOf('\n');
        m_cut.append(end < 0 ? data : data.first(end));
        if (end < 0)
            return;
        noteLine(m_cut);
        m_cut.resize(0); // keeps the capacity for the next cut line
        data = data.sliced(end + 1);
    }
    const qsizetype whole = data.lastIndexOf('\n') + 1;
    noteLines(data.first(whole));
    m_cut.append(data.sliced(whole));
}

// Whole lines: only those holding the marker are split into words.
void CallMaskCheck::noteLines(QByteArrayView lines)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = lines.indexOf(CallMarker, from);
        if (hit < 0)
            return;
        const qsizetype start = lines.first(hit).lastIndexOf('\n') + 1;
        qsizetype end = lines.indexOf('\n', hit);
        if (end < 0)
            end = lines.size();
        noteLine(lines.sliced(start, end - start));
        from = end;
    }
}

void CallMaskCheck::noteLine(QByteArrayView line)
{
    std::array<QByteArrayView, 6> w;
    std::size_t count = 0;
    for (QByteArrayView rest = line.trimmed(); count < w.size() && !rest.isEmpty(); ++count) {
        const qsizetype blank = rest.indexOf(' ');
        w[count] = blank < 0 ? rest : rest.first(blank);
        rest = blank < 0 ? QByteArrayView() : rest.sliced(blank + 1);
    }
    if (count < w.size() || w[1] != "MON" || (w[2] != "CALLI" && w[2] != "CALLA"))
        return;
    bool ok = false;
    const int lli = w[0].toInt(&ok);
    if (!ok || lli < 0 || std::size_t(lli) >= m_masks.size() || m_masks[std::size_t(lli)] == AllMasks)
        return;
    const int door = w[4] == "B" ? 1 : 0;
    // CALLI sets bit 0 for door A and bit 1 for door B; CALLA sets bits 2 and 3 for UP and bits 4
    // and 5 for DOWN. So "5 MON CALLA 3 B DOWN" sets bit 5.
    const int slot = w[2] == "CALLI" ? door : (w[5] == "UP" ? 2 : 4) + door;
    unsigned char& masks = m_masks[std::size_t(lli)];
    masks |= static_cast<unsigned char>(1u << slot);
    if (masks == AllMasks)
        --m_liftsMissing;
}
