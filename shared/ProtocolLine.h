#pragma once

#include <deque>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QQueue>

// Pure helpers for the text line protocol between the server and its clients:
// cutting a line into words and cutting a byte stream into lines.
namespace ProtocolLine {

// Every reader may look at words 0..6 without checking the count.
constexpr qsizetype MinWords = 7;

// Cuts a line (without its CR LF) at every single blank: two blanks in a row give
// an empty word, a leading blank an empty first word, a trailing blank no extra
// word. The result is padded with empty words to at least MinWords entries.
QList<QByteArray> split(QByteArrayView line);

// A word buffer larger than this is not reused by splitInto for a shorter word.
constexpr qsizetype ReusedWordCapacity = 4096;

// The same words written over those already in `words`, reusing their buffers:
// once the words have grown to their usual lengths a line is split without an
// allocation. Copies of the words taken before stay as they were (implicit sharing).
void splitInto(QByteArrayView line, QList<QByteArray>& words);

} // namespace ProtocolLine

// Collects received bytes and hands out complete lines. Only CR LF ends a line;
// a lone CR or LF is part of the line's text. Lines come out without their CR LF,
// empty lines included, so the owner can count them as the protocol asks.
//
// A line longer than maxLineLength bytes (CR LF not counted) is refused: the
// framer reports the overflow and takes no further bytes, and the owner drops the
// connection. Lines completed before the overflowing one can still be taken.
class LineFramer
{
public:
    // Larger than the hex text of the largest file a transfer carries in one line.
    static constexpr qsizetype DefaultMaxLineLength = 16 * 1024 * 1024;

    explicit LineFramer(qsizetype maxLineLength = DefaultMaxLineLength);

    qsizetype maxLineLength() const { return m_maxLineLength; }
    void setMaxLineLength(qsizetype maxLineLength) { m_maxLineLength = maxLineLength; }

    // Adds received bytes; false once the cap was exceeded (now or before).
    bool feed(QByteArrayView bytes);
    bool overflowed() const { return m_overflowed; }

    bool hasLine() const { return !m_lines.empty(); }
    // The oldest complete line; an empty array when there is none.
    QByteArray takeLine();

    // The bytes received behind the last complete line (no CR LF yet); taken
    // when the peer closes the connection.
    QByteArray takePending();

    void clear();

private:
    qsizetype m_maxLineLength;
    QByteArray m_pending;
    qsizetype m_scanFrom = 0; // where the search for the next CR LF resumes
    // a queue that gives back its memory as it is taken: one read may bring thousands of lines
    std::deque<QByteArray> m_lines;
    bool m_overflowed = false;
};
