#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

class QTimer;
class TXMLTag;

namespace server {

class BusKernel;

// One controller that answered the scan's probe.
struct TExistingModul
{
    enum ModuleType { Controller = 0, Generic = 1, Escalator = 2 };

    QString NeuronId;
    int Lli = 0;
    bool IsGroup = false;
    int GroupMembers = 0;
    int Type = Controller;
    int TimeoutMs = 0;
    // Requests made so far.
    int Attempts = 0;
    bool Done = false;
    // Data blocks of a generic interface or an escalator, by block index.
    int CurrentBlock = 0;
    QMap<int, QByteArray> Blocks;

    int kob() const { return (Lli >> 8) & 0xFF; }
};

// Finds the controllers on the bus and writes campus.xml from what they
// report. Driven by its phase timer and by the kernel's job results, which the
// campus model hands on; every wait is a timer, so the scan never runs the
// message loop itself and may be deleted (deleteLater) at any time.
class TCampusBusScan : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        int retryLimit = 2;
        int moduleIntervalMs = 90000; // phase 3 when no module is left to wait for
        int loopIntervalMs = 10000;   // phase 2, one controller letter per tick
        int startIntervalMs = 3000;   // phases 0 and 1
        int repeat = 4;               // OPT_SCANREPEAT
        int delayMs = 35;             // OPT_DELAYEDSCAN: between couplers
        int maxVkt = 0;               // OPT_SCANMAXVKT: 0..7 = A..H
        int maxKob = 128;             // OPT_SCANMAXKOB
        bool hrwReset = true;         // OPT_SCANHRWRESET
        bool modemAllowed = false;
        // Waits of the scan itself; tests shorten them.
        int passPauseMs = 500;
        int resultDelayMs = 50;
        int blockDelayMs = 20;
        int controllerTimeoutMs = 90000;
        int genericTimeoutMs = 25000;
        int escalatorTimeoutMs = 5000;
    };

    using Message = std::function<void(const QString&)>;
    using Done = std::function<void()>;
    // The database row of a controller found (identifier, name, neuron id).
    using LiftRow = std::function<void(int lli, const QString& name, const QString& neuronId)>;

    TCampusBusScan(const QString& tmpFolder, BusKernel* kernel, const Settings& settings, Done done, Message message,
                   QObject* parent = nullptr);
    ~TCampusBusScan() override;

    void setLiftRowHandler(LiftRow handler) { m_liftRow = std::move(handler); }

    // Starts a scan that writes fileName.
    void Start(const QString& fileName);
    QString FileName() const { return m_fileName; }
    int Phase() const { return m_phase; }
    bool Finished() const { return m_finished; }
    const std::vector<std::unique_ptr<TExistingModul>>& Modules() const { return m_modules; }

    // Kernel results, by their result kind: 497 module found, 3 / 4 file
    // fetched, 511 data block.
    void ModuleFound(QByteArrayView record);
    void FileFetched(QByteArrayView record);
    void DataBlock(QByteArrayView record);

signals:
    // Text for the file progress display while a controller file is fetched
    // ("%d%%" stands for the percentage).
    void progressCaption(const QString& text);

private:
    void PhaseTimer();
    void runTick();
    void finish();
    void startPhaseTimer(int ms);
    void probe(int lli);
    void nextCoupler();
    bool RequestModule(TExistingModul* module);
    void requestBlock(TExistingModul* module, int index);
    TExistingModul* findModule(int lli) const;
    void message(const QString& text) const;

    QString m_tmpFolder;
    BusKernel* m_kernel;
    Settings m_settings;
    Done m_done;
    Message m_message;
    LiftRow m_liftRow;

    QString m_fileName;
    std::unique_ptr<TXMLTag> m_root;
    std::vector<std::unique_ptr<TExistingModul>> m_modules;
    int m_phase = 0;
    int m_interval = 0;
    int m_letterIndex = 0;
    int m_moduleIndex = 0;
    bool m_finished = false;

    // Coupler loop of phase 2: pass and coupler of the next probe.
    bool m_loopRunning = false;
    int m_pass = 0;
    int m_kob = 1;

    // The generic interface whose next block the block timer asks for.
    int m_blockLli = -1;
    int m_nextBlock = 0;

    QTimer* m_phaseTimer;
    QTimer* m_kobTimer;
    QTimer* m_blockTimer;
};

} // namespace server
