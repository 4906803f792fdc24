/*
 * Writes one event entry to up to two logs: a fixed-width file per lift inside a folder, and one
 * file shared by all lifts. Write takes the event name from the optional name callback and writes
 * the per-lift file first, because that file supplies the sequence number. It then writes the
 * all-lifts line with that number, using a lift id read from BRIGHTMOOR.ID in the program folder
 * when that file exists.
 */
#include "server/storage/LiftLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "shared/IniFile.h"
#include "shared/Win1252.h"

namespace server {

namespace {

// Every line of a per-lift file is this long while its numbers fit their widths;
// the last sequence number is read from this far before the end.
constexpr int LiftLineLength = 76;

// For example, padded(42, 5) gives "00042"; a value wider than digits is kept whole, not cut.
QByteArray padded(int value, int digits)
{
    return QByteArray::number(value).rightJustified(digits, '0');
}

// For example, 10 gives "0A".
QByteArray hex2(int value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(2, '0');
}

// Left-justified in exactly width characters.
QByteArray fixedText(const QString& text, int width)
{
    return Win1252::fromUnicode(text).left(width).leftJustified(width, ' ');
}

} // namespace

bool LiftLog::wanted() const
{
    // True when the path names an existing folder or a shared file name is set.
    return (!m_path.isEmpty() && QFileInfo(m_path).isDir()) || !m_file.isEmpty();
}

QByteArray LiftLog::liftLine(int seq, const Entry& entry, const QString& eventName)
{
    // 74 characters, which with CR LF makes the 76 of LiftLineLength, as long as every number fits
    // its width.
    return padded(seq, 5) + ' ' + padded(entry.b0, 5) + ' ' +
           entry.time.toString(QStringLiteral("dd.MM hh:mm:ss:zzz")).toLatin1() + ' ' + padded(entry.code, 4) + ' ' +
           fixedText(eventName, 25) + ' ' + padded(entry.b1, 2) + ' ' + padded(entry.b2, 3) + ' ' + hex2(entry.b3) +
           ' ' + hex2(entry.b4);
}

QByteArray LiftLog::allLiftsLine(const QString& liftId, int seq, const Entry& entry, const QString& eventName)
{
    return Win1252::fromUnicode(liftId) + ' ' + padded(entry.code, 4) + ' ' +
           entry.time.toString(QStringLiteral("hhmmss ddMMyyyy")).toLatin1() + " 001 00000" + padded(seq, 12) + ' ' +
           fixedText(eventName, 80);
}

void LiftLog::Write(const Entry& entry) const
{
    try {
        const QString eventName = m_eventName ? m_eventName(entry.code) : QString();
        // Stays 0 when there is no per-lift folder or its file could not be written.
        int seq = 0;
        if (!m_path.isEmpty())
            seq = writeLiftFile(entry, eventName);
        if (m_file.isEmpty())
            return;
        QString liftId = entry.lliHex;
        const QString idFile = QDir(m_programFolder).filePath(QStringLiteral("BRIGHTMOOR.ID"));
        if (!m_programFolder.isEmpty() && QFile::exists(idFile))
            liftId = IniFile(idFile).readString(QStringLiteral("LLI"), entry.lliHex, entry.lliHex);
        QFile file(m_file);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(allLiftsLine(liftId, seq, entry, eventName) + "\r\n");
    } catch (...) {
    }
}

int LiftLog::writeLiftFile(const Entry& entry, const QString& eventName) const
{
    const QDir folder(m_path);
    const QString path =
        QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("LOGF_") + entry.neuronId + QStringLiteral(".dat")));
    // The neuron id may come from an edited campus file: the log stays in its folder.
    if (QFileInfo(path).path() != QDir::cleanPath(folder.absolutePath()))
        return 0;
    QFile file(path);
    int seq = 0;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadWrite))
            return 0;
        // An existing file whose last number cannot be read starts again at 1.
        seq = 1;
        // Reads the first five characters of the last line; "00041 …" gives 42.
        if (file.size() >= LiftLineLength && file.seek(file.size() - LiftLineLength)) {
            bool ok = false;
            const int last = file.read(5).toInt(&ok);
            if (ok)
                seq = last + 1;
        }
        // Opened ReadWrite, not Append, so the write has to be placed at the end by hand.
        file.seek(file.size());
    } else if (!file.open(QIODevice::WriteOnly)) {
        return 0;
    }
    file.write(liftLine(seq, entry, eventName) + "\r\n");
    return seq;
}

} // namespace server
