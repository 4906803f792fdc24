/*
 * Drives the bus kernel's modem and keeps the state of the current call. Every action catches
 * std::exception from the kernel and writes it to the log instead of passing it on. dial,
 * cancelDial and sendCommand switch the modem on first through setInUse, which sends the init
 * string once. The pauses after commands go through the injected sleeper. passState and the
 * hang-up flag stop a hang-up the server already reported from reaching the clients twice.
 */
#include "server/bus/ModemLink.h"

#include <QFile>

#include "server/bus/BusKernel.h"
#include "server/service/DurationText.h"
#include "shared/Win1252.h"

namespace server {

ModemLink::ModemLink(BusKernel* kernel, std::function<void(int ms)> sleep, std::function<void(const QString&)> log,
                     QObject* parent)
    : QObject(parent), m_kernel(kernel), m_sleep(std::move(sleep)), m_log(std::move(log))
{
}

void ModemLink::setInit(const QString& init)
{
    const QByteArray trimmed = Win1252::fromUnicode(init.trimmed());
    // An empty or blank init string stays empty, so setInUse then sends nothing and does not wait.
    m_init = trimmed.isEmpty() ? QByteArray() : trimmed + "\r\n";
}

void ModemLink::wait(int ms)
{
    m_sleep(ms);
}

void ModemLink::setInUse(bool use)
{
    // Repeating the current value does nothing, so the init string goes out only on a real switch
    // to on.
    if (use == m_inUse)
        return;
    try {
        m_kernel->setUseModem(use);
        // m_inUse changes only after setUseModem returned. A throwing call leaves the old value,
        // and the next call tries again.
        m_inUse = use;
        if (use && !m_init.isEmpty()) {
            m_kernel->sendModemCommandDirect(m_init);
            m_log(QStringLiteral("Modem-Init:") + Win1252::toUnicode(m_init));
            wait(m_commandWaitMs);
        }
    } catch (const std::exception& e) {
        m_log(QString::fromUtf8(e.what()));
    }
}

void ModemLink::dial(const QByteArray& number)
{
    setInUse(true);
    QString busId = Win1252::toUnicode(number);
    // Commas and 'm' are stripped before the bus id is cut. For example, "0,1234m56789012" becomes
    // "0123456789012", and the bus id keeps "456789012".
    busId.remove(QLatin1Char(','));
    busId.remove(QLatin1Char('m'));
    m_busIdText = busId;
    m_dialledNumber = busId;
    if (m_busIdText.size() > 9)
        m_busIdText = m_busIdText.right(9);
    // A new call starts with no hang-up reported, so the kernel's next line-down state passes.
    m_hangupReported = false;
    try {
        m_kernel->modemDial(number);
    } catch (const std::exception& e) {
        m_log(QString::fromUtf8(e.what()));
    }
}

void ModemLink::cancelDial()
{
    m_busIdText.clear();
    setInUse(true);
    try {
        m_kernel->cancelDialAnswer();
    } catch (const std::exception& e) {
        m_log(QString::fromUtf8(e.what()));
    }
}

void ModemLink::sendCommand(const QByteArray& command)
{
    setInUse(true);
    try {
        m_kernel->sendModemCommandDirect(command + "\r\n");
        wait(m_commandWaitMs);
    } catch (const std::exception& e) {
        m_log(QString::fromUtf8(e.what()));
    }
}

void ModemLink::hangUp(int waitMs)
{
    try {
        m_kernel->modemHangup();
        wait(waitMs);
    } catch (const std::exception& e) {
        m_log(QString::fromUtf8(e.what()));
    }
}

bool ModemLink::passState(quintptr state, bool fromKernel)
{
    // After noteHangupReported, the kernel's first state 0 is held back once and the flag cleared,
    // so a later 0 passes again. Any nonzero state also clears the flag.
    if (fromKernel && state == 0 && m_hangupReported) {
        m_hangupReported = false;
        return false;
    }
    if (state != 0)
        m_hangupReported = false;
    return true;
}

void ModemLink::forgetCall()
{
    m_connectTime = QDateTime();
    m_dialledNumber.clear();
}

void ModemLink::writeLog()
{
    // All three are needed, and forgetCall clears the connect time and the number, so once a call
    // is forgotten nothing is logged.
    if (m_logFile.isEmpty() || !m_connectTime.isValid() || m_dialledNumber.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString format = QStringLiteral("dd.MM.yy hh:mm:ss");
    const QString line = m_dialledNumber + ',' + m_connectTime.toString(format) + ',' + now.toString(format) + ',' +
                         formatDuration(m_connectTime.secsTo(now)) + QStringLiteral("\r\n");
    QFile file(m_logFile);
    // The file is opened for appending and created if absent; if it cannot be opened, the line is
    // skipped.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(Win1252::fromUnicode(line));
}

} // namespace server
