/*
 * Tests how LiftLog formats and writes event lines: one file per lift, named after its neuron id
 * and carrying a running sequence number, plus an optional log for all lifts that names each lift
 * from an id-file entry. entry() supplies a fixed event whose fields show up in each column, and
 * lines() reads a log back split at LF.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "server/storage/LiftLog.h"

using namespace server;

namespace {

// Fixed fields let each column be checked: the time carries 45 ms so the millisecond column shows
// 045, and b3 and b4 print as the hex AB and 0C.
LiftLog::Entry entry(int code, int b1 = 3)
{
    LiftLog::Entry e;
    e.neuronId = QStringLiteral("0200B4C5E601");
    e.b0 = 7;
    e.time = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    e.code = code;
    e.b1 = b1;
    e.b2 = 12;
    e.b3 = 0xAB;
    e.b4 = 0x0C;
    e.lliHex = QStringLiteral("0200");
    return e;
}

// Returns an empty list when the file can't be opened and drops the empty piece after a final LF;
// any CR stays on its line.
QList<QByteArray> lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> all = file.readAll().split('\n');
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

} // namespace

// The per-lift log files and the all-lifts log.
class tst_LiftLog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void lineLayout();
    void sequenceRunsOnInTheFile();
    void unreadableLastSequenceRestartsAtOne();
    void allLiftsLogTakesIdsFromTheIdFile();
    void wantedOnlyWithAFolderOrAFile();
    void neuronIdCannotLeaveTheFolder();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    LiftLog m_log;
};

void tst_LiftLog::init()
{
    // Each test gets a new folder and a fresh LiftLog, and only code 17 has an event name.
    m_dir = std::make_unique<QTemporaryDir>();
    m_log = LiftLog();
    m_log.setEventNames([](int code) { return code == 17 ? QStringLiteral("Door fault") : QString(); });
}

void tst_LiftLog::lineLayout()
{
    const QByteArray line = LiftLog::liftLine(0, entry(17), QStringLiteral("Door fault"));
    // The columns are the sequence in five digits, b0, day and month, the time with milliseconds,
    // the code in four digits, the padded name, then b1, b2 in three digits, and b3 and b4 in hex.
    QCOMPARE(line, QByteArray("00000 00007 05.03 14:07:09:045 0017 Door fault                03 012 AB 0C"));
    // A line is 74 bytes plus CRLF, 76 in all, and a 40-character name is cut to keep that length.
    QCOMPARE(line.size() + 2, 76);
    // A name longer than its column is cut.
    QCOMPARE(LiftLog::liftLine(1, entry(17), QString(40, u'x')).size() + 2, 76);
    // The all-lifts line holds the lift id, the code, the time and date without separators, a
    // 17-digit sequence (12 here) and the name padded with 70 spaces.
    QCOMPARE(LiftLog::allLiftsLine(QStringLiteral("0200"), 12, entry(17), QStringLiteral("Door fault")),
             QByteArray("0200 0017 140709 05032024 001 00000000000000012 Door fault") + QByteArray(70, ' '));
}

void tst_LiftLog::sequenceRunsOnInTheFile()
{
    // With the trailing slash here and none in the next test, both give the same file name.
    m_log.setPath(m_dir->path() + '/');
    m_log.Write(entry(17));
    m_log.Write(entry(10));
    m_log.Write(entry(11));
    const QList<QByteArray> written = lines(m_dir->filePath(QStringLiteral("LOGF_0200B4C5E601.dat")));
    QCOMPARE(written.size(), 3);
    QVERIFY(written[0].startsWith("00000 "));
    QVERIFY(written[1].startsWith("00001 "));
    QVERIFY(written[2].startsWith("00002 "));
    for (const QByteArray& line : written)
        QCOMPARE(line.size() + 1, 76); // split at LF: the CR stays
}

void tst_LiftLog::unreadableLastSequenceRestartsAtOne()
{
    const QString path = m_dir->filePath(QStringLiteral("LOGF_0200B4C5E601.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The last line holds no readable sequence, so the next line written gets 00001.
    file.write("short\r\n");
    file.close();
    m_log.setPath(m_dir->path());
    m_log.Write(entry(17));
    const QList<QByteArray> written = lines(path);
    QCOMPARE(written.size(), 2);
    QVERIFY(written[1].startsWith("00001 "));
}

void tst_LiftLog::allLiftsLogTakesIdsFromTheIdFile()
{
    const QString all = m_dir->filePath(QStringLiteral("all.log"));
    m_log.setFile(all);
    m_log.setProgramFolder(m_dir->path());
    m_log.Write(entry(17)); // no id file, no lift folder: sequence 0
    QFile id(m_dir->filePath(QStringLiteral("BRIGHTMOOR.ID")));
    QVERIFY(id.open(QIODevice::WriteOnly));
    id.write("[LLI]\r\n0200=HALL-7\r\n");
    id.close();
    // The id file is found in the program folder; once it and a lift folder are set, lines name
    // the lift HALL-7 and the sequence counts 0, then 1.
    m_log.setPath(m_dir->path());
    m_log.Write(entry(17));
    m_log.Write(entry(17));
    const QList<QByteArray> written = lines(all);
    QCOMPARE(written.size(), 3);
    QVERIFY(written[0].startsWith("0200 0017 140709 05032024 001 00000000000000000 Door fault"));
    QVERIFY(written[1].startsWith("HALL-7 0017 140709 05032024 001 00000000000000000 "));
    QVERIFY(written[2].startsWith("HALL-7 0017 140709 05032024 001 00000000000000001 "));
}

void tst_LiftLog::wantedOnlyWithAFolderOrAFile()
{
    QVERIFY(!m_log.wanted());
    // A folder that does not exist doesn't make the log wanted.
    m_log.setPath(m_dir->filePath(QStringLiteral("missing/")));
    QVERIFY(!m_log.wanted());
    m_log.setPath(m_dir->path());
    QVERIFY(m_log.wanted());
    m_log.setPath({});
    m_log.setFile(m_dir->filePath(QStringLiteral("all.log")));
    QVERIFY(m_log.wanted());
}

void tst_LiftLog::neuronIdCannotLeaveTheFolder()
{
    QDir(m_dir->path()).mkdir(QStringLiteral("logs"));
    m_log.setPath(m_dir->filePath(QStringLiteral("logs/")));
    LiftLog::Entry e = entry(17);
    // An id made of slashes and dots writes nothing, neither inside the folder nor two levels up.
    e.neuronId = QStringLiteral("/../../x");
    m_log.Write(e);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x.dat"))));
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("logs"))).entryList(QDir::Files).isEmpty());
    e.neuronId = QStringLiteral("0200B4C5E601");
    // A plain id still writes, showing that the log is active and that only the bad id was turned
    // away.
    m_log.Write(e);
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("logs"))).entryList(QDir::Files),
             QStringList{QStringLiteral("LOGF_0200B4C5E601.dat")});
}

QTEST_GUILESS_MAIN(tst_LiftLog)
#include "tst_LiftLog.moc"
