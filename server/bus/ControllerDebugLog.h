#pragma once

#include <QObject>
#include <QStringList>

namespace server {

// The controller debug page: the debug texts controllers send as module
// messages, one page line per text line, at most 500 lines kept.
class ControllerDebugLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxLines = 500;

    using QObject::QObject;

    const QStringList& lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // Appends text to the last line and gives that whole line.
    QString appendToLastLine(const QString& text);
    // Adds a line, first dropping the oldest when the page holds more than MaxLines.
    void addLine(const QString& line);
    void clear();

signals:
    void changed();

private:
    QStringList m_lines;
};

} // namespace server
