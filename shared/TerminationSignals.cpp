#include "shared/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QFile>
#include <QSocketNotifier>

namespace {

sigset_t makeTerminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    // A blocked signal is queued even when ignored: leaving an ignored SIGHUP
    // out keeps the promise of nohup.
    struct sigaction hangUp = {};
    if (sigaction(SIGHUP, nullptr, &hangUp) != 0 || hangUp.sa_handler != SIG_IGN)
        sigaddset(&set, SIGHUP);
    return set;
}

// Fixed at the first use, before a library may change a disposition.
const sigset_t& terminationSet()
{
    static const sigset_t set = makeTerminationSet();
    return set;
}

sigset_t& startMask()
{
    static sigset_t mask = [] {
        sigset_t current;
        pthread_sigmask(SIG_BLOCK, nullptr, &current);
        return current;
    }();
    return mask;
}

} // namespace

void TerminationSignals::blockInAllThreads()
{
    pthread_sigmask(SIG_BLOCK, &terminationSet(), &startMask());
}

bool TerminationSignals::pending()
{
    // Blocked in every thread, a signal stays pending for the process until
    // the descriptor reads it.
    sigset_t pending;
    if (::sigpending(&pending) != 0)
        return false;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (sigismember(&terminationSet(), signal) == 1 && sigismember(&pending, signal) == 1)
            return true;
    }
    return false;
}

bool TerminationSignals::startDetached(const QString& program, const QStringList& arguments,
                                       const QString& workingFolder)
{
    // Everything the children need is made before the fork: in a process with
    // threads, only async-signal-safe calls are allowed after it.
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words << argument.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray folder = QFile::encodeName(workingFolder);
    const sigset_t mask = startMask();

    // The grandchild reports a failed exec through the pipe; a successful
    // exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        int error = 0;
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
            error = errno;
        } else {
            const pid_t grandchild = ::fork();
            if (grandchild > 0)
                ::_exit(0);
            if (grandchild == 0) {
                ::sigprocmask(SIG_SETMASK, &mask, nullptr);
                ::execv(argv[0], argv.data());
            }
            error = errno;
        }
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    m_fd = ::signalfd(-1, &terminationSet(), SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info;
        bool any = false;
        while (::read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            any = true;
        if (any)
            emit terminationRequested();
    });
}

TerminationSignals::~TerminationSignals()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}
