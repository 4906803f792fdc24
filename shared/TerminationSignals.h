#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the event loop, so the
// recorder closes as when its window closes (the session's end on the desktop
// it was made for) and writes what it holds.
//
// The signals are blocked in every thread and read from a signal descriptor:
// delivered to a thread of the database client library, a signal breaks that
// thread's waits and leaves the library hanging in the next detach.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // Blocks the signals in the calling thread and so in every thread it
    // starts afterwards: call first in main, before any thread exists.
    static void blockInAllThreads();

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested();

private:
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
