#pragma once

// The program's debugger window while a test has it installed: the parser hands
// it the server's log lines, so a log line the test sends behind a reply shows
// that the reply has been parsed.
#include <QByteArray>
#include <QStringList>
#include <QTest>

#include "client/core/MonitorWindows.h"
#include "tests/support/LineServer.h"

namespace client {

class ParsedMarks : public AbstractDebugWindow
{
public:
    ~ParsedMarks() override { uninstall(); }

    void install()
    {
        MonitorWindows windows = monitorWindows();
        windows.frmDebug = this;
        setMonitorWindows(windows);
    }
    // Out of the program's windows, and what it took is forgotten.
    void uninstall()
    {
        if (monitorWindows().frmDebug == this) {
            MonitorWindows windows = monitorWindows();
            windows.frmDebug = nullptr;
            setMonitorWindows(windows);
        }
        m_lines.clear();
    }

    // Sends line to the program, then a mark, and waits for the mark: lines
    // are parsed one after the other, so once the mark is in, so is the line.
    bool reply(LineServer& server, const QByteArray& line)
    {
        server.sendLine(line);
        const QByteArray mark = QByteArray::number(++m_marks).toHex().toUpper();
        server.sendLine("SERVERMSG " + mark);
        return QTest::qWaitFor([&] { return m_lines.contains(QStringLiteral("NEWLINE") + QLatin1String(mark)); },
                               10000);
    }

    void AddLogLine(const QString& Text) override { m_lines << Text; }
    void SetModemLog(const QString&) override {}

private:
    QStringList m_lines;
    int m_marks = 0;
};

} // namespace client
