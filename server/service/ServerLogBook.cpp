/*
 * Formats timestamped log lines, counts the characters the page holds and reports each line
 * through signals. When the count passes the limit, the page is cleared before the next line goes
 * in. Server lines are always shown; traffic lines are shown only when Log Traffic is on.
 */
#include "server/service/ServerLogBook.h"

#include <QLoggingCategory>

#include "shared/ProtocolWords.h"
#include "shared/Win1252.h"

namespace server {

Q_LOGGING_CATEGORY(lcServerLog, "server.log")
Q_LOGGING_CATEGORY(lcTrafficLog, "server.traffic")

ServerLogBook::ServerLogBook(QObject* parent) : QObject(parent), m_clock([] { return QTime::currentTime(); }) {}

QByteArray ServerLogBook::serverMessage(const QString& line)
{
    // Lines travel hex-encoded from their Windows-1252 bytes, so "A:" becomes "413A".
    return QByteArray(ProtocolWords::ServerMsg) + ' ' + Win1252::fromUnicode(line).toHex().toUpper() + "\r\n";
}

void ServerLogBook::addServerLog(const QString& text)
{
    const QString line = add(text, true, m_logSwitch);
    qCInfo(lcServerLog).noquote() << line;
}

void ServerLogBook::addTrafficLog(const QString& text)
{
    if (!m_logTraffic && !m_logSwitch)
        return;
    const QString line = add(text, m_logTraffic, m_logSwitch);
    qCDebug(lcTrafficLog).noquote() << line;
}

void ServerLogBook::clear()
{
    m_pageSize = 0;
    emit cleared();
}

QString ServerLogBook::add(const QString& text, bool show, bool send)
{
    // The check runs before the new line is counted. The page can therefore exceed the limit by
    // one line, and it is cleared on the following add.
    if (m_pageSize > m_deleteLogSize)
        clear();
    const QString line = m_clock().toString(QStringLiteral("hh:mm:ss,zzz")) + QLatin1Char(':') + text;
    if (show) {
        // one line break per page line
        m_pageSize += line.size() + 1;
        emit lineAdded(line);
    }
    if (send)
        emit serverMessageReady(serverMessage(line));
    return line;
}

} // namespace server
