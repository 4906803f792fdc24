#pragma once

#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Notes which of the six call masks of every lift arrive in one client's
// stream of server lines ("<lli> MON CALLI <floor> A|B ..." and
// "<lli> MON CALLA <floor> A|B UP|DOWN ..."). It runs in the reader that
// paces the client's socket, so it never copies or splits the stream: it
// looks only at the lines around each "MON CALL", keeps one byte per lift id,
// and stops looking once every lift has all six.
class CallMaskCheck
{
public:
    explicit CallMaskCheck(const QList<int>& lliIds);

    // data: the next bytes of the stream, cut anywhere.
    void note(QByteArrayView data);
    // Lifts whose six call masks did not all arrive.
    int liftsMissing() const { return m_liftsMissing; }

private:
    void noteLines(QByteArrayView lines);
    void noteLine(QByteArrayView line);

    static constexpr unsigned char AllMasks = 0x3F;
    std::vector<unsigned char> m_masks; // by lift id; ids not asked for count as complete
    int m_liftsMissing = 0;
    QByteArray m_cut; // the start of a line the last data ended in
};
