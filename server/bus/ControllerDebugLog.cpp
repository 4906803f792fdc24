/*
 * Keeps the lines of the controller debug page and emits changed after each edit.
 */
#include "server/bus/ControllerDebugLog.h"

namespace server {

QString ControllerDebugLog::appendToLastLine(const QString& text)
{
    // An empty page first gets an empty line, so the text always has a line to join.
    if (m_lines.isEmpty())
        m_lines.append(QString());
    m_lines.last() += text;
    emit changed();
    return m_lines.last();
}

void ControllerDebugLog::addLine(const QString& line)
{
    if (m_lines.size() > MaxLines)
        m_lines.removeFirst();
    m_lines.append(line);
    emit changed();
}

void ControllerDebugLog::clear()
{
    m_lines.clear();
    emit changed();
}

} // namespace server
