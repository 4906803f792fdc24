#pragma once

#include <QFile>
#include <QList>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/buscore/buscore.h"

namespace buscore {

class SimCampus;
struct KernelPost;

// Settings of the kernel: `buscore.ini` in the server's settings folder, read
// anew by every open.
struct KernelSettings
{
    QString scenario;   // scenario file; empty = the built-in demo campus
    double speed = 1.0; // simulated time runs this many times faster than real time
    quint64 seed = 0;
    bool seedGiven = false;
    QString journal;     // file that gets one line per call; empty = none
    bool udpLog = false; // copies of every packet go out by UDP
    QString udpHost;
    quint16 udpGetPort = 0; // packets received from the bus
    quint16 udpPutPort = 0; // packets sent to the bus

    static QString path();
    static KernelSettings read();
};

// The library's one kernel: the entry points of the C table land here. Calls come
// from the server's thread; the simulation and every report run on the kernel's
// own thread, which delivers reports outside the lock so a receiver may call back.
class BusKernel
{
public:
    static BusKernel& instance();
    ~BusKernel();

    int openKernel(int reserved, KNL_HWND window, int comPort);
    void closeKernel();
    void setTmpFilePath(const char* folder);
    int registerZarnModule(KNL_HWND window, const uint16_t* moduleIds, int count);
    int sendZarnMessage(uint16_t lli, int mode, const uint8_t* buffer, int length);
    int startZarnJob(int reserved, uint16_t lli, int jobNumber, int mode, const uint8_t* payload, int payloadLength);
    int getFileXferInProgress();
    void setNotifyRaw(int on);
    int putBlockRaw(const uint8_t* buffer, int length);
    void setUseModem(int on);
    int sendModemCommandDirect(const char* text);
    int modemDial(const char* number);
    void modemHangup();
    void cancelDialAnswer();

private:
    BusKernel() = default;
    void ensureSettings();
    void journal(const QByteArray& line);
    // Whether calls are journalled: the frequent calls build their line only then.
    bool journaling();
    void wake();
    void run(std::stop_token stop);
    void stopThread(std::unique_lock<std::mutex>& lock);
    void deliver(const KernelPost& post, KNL_HWND target, KNL_HWND moduleTarget);
    void openUdpLog();
    void closeUdpLog();
    void copyPacket(const QByteArray& packet, bool received) const;

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::jthread m_thread;
    bool m_open = false;
    KNL_HWND m_target = nullptr;
    KNL_HWND m_moduleTarget = nullptr;

    KernelSettings m_settings;
    bool m_settingsRead = false;
    QFile m_journal;

    std::unique_ptr<SimCampus> m_campus;
    QString m_campusKey;
    QString m_tmpFolder;
    int m_udpSocket = -1;
    quint32 m_udpAddress = 0; // IPv4, host order
};

} // namespace buscore
