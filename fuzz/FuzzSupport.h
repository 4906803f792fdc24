#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

// What every fuzz target shares: a quiet Qt with an application object, and a
// scratch folder for the readers that only take a file name.
namespace FuzzSupport {

inline void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Call from LLVMFuzzerInitialize: the readers log every bad input, which would
// drown the fuzzer's own output and slow it down many times over.
inline void init(int* argc, char*** argv)
{
    qInstallMessageHandler(quietMessages);
    static QCoreApplication app(*argc, *argv);
}

inline QByteArrayView view(const uint8_t* data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A file of this process in the temporary folder, written anew for each input.
inline QString scratchFile(const char* name)
{
    return QDir::temp().filePath(
        QStringLiteral("zarn-fuzz-%1-%2").arg(QCoreApplication::applicationPid()).arg(QString::fromLatin1(name)));
}

inline bool writeFile(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), bytes.size()) == bytes.size();
}

// Takes the inputs apart: a byte, a little-endian word, a run of bytes; past
// the end everything reads as 0 or empty.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    quint8 byte() { return atEnd() ? 0 : quint8(m_bytes[m_pos++]); }
    quint16 word() { return quint16(byte() | (byte() << 8)); }
    QByteArrayView take(qsizetype count)
    {
        const qsizetype n = qBound<qsizetype>(0, count, m_bytes.size() - m_pos);
        const QByteArrayView part = m_bytes.sliced(m_pos, n);
        m_pos += n;
        return part;
    }
    QByteArrayView rest() { return take(m_bytes.size() - m_pos); }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

} // namespace FuzzSupport
