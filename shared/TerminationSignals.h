#pragma once

#include <QObject>
#include <QStringList>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the event loop, so a
// program ends as when its window closes (the session's end on the desktop
// it was made for) and writes and closes what it holds.
//
// The signals are blocked in every thread and read from a signal descriptor:
// the database client library installs handlers of its own at its first
// attachment, and a signal delivered to one of its threads breaks that
// thread's waits and leaves the library hanging in the next detach. A SIGHUP
// that is ignored at start (nohup) stays ignored.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // Blocks the signals in the calling thread and so in every thread it
    // starts afterwards: call first in main, before any thread exists.
    static void blockInAllThreads();

    // Starts a program outside this one's session, as QProcess::startDetached
    // does, but with the signal mask this program started with: a blocked
    // SIGTERM would be inherited through exec, and the program could then be
    // stopped only by force.
    static bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder);

    // True while a termination signal waits to be read: work that runs long
    // without returning to the event loop asks, and stops, so that the signal
    // is answered at once when it returns.
    static bool pending();

    // Signals that arrived before it existed are read at once; create it once
    // start-up (and with it the database's first attachment) is over.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested();

private:
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
