// The demo's playback filters (demo/VktRecording.ini) on the rows the real
// ZarnRecorder writes while the real ZarnServer's stand-in bus stops lifts:
// which rows the playback window's "Failures" search finds in the day's rows
// shown from the database, and in those rows saved to a file and loaded again.
#include <memory>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "client/core/ClientGlobals.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/database/TEleDB.h"
#include "client/core/database/TRecordTable.h"
#include "client/core/recording/PlaybackFilters.h"
#include "client/forms/recordings/TfrmRecPlayback.h"
#include "tests/support/DayRoom.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/RecorderProcess.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// A failure as the alarm lists it, in a line the recorder stored: a lift in
// an operating mode of the failure list, a controller event, an escalator
// failure.
bool isFailure(const QString& line)
{
    static const QStringList failureModes{"1", "2", "5", "6", "14", "15"};
    const QStringList words = line.split(QLatin1Char(' '));
    if (words.value(0) != QLatin1String("CAMPUS"))
        return false;
    const QString kind = words.value(1);
    return (kind == QLatin1String("BRIEF") && words.size() == 7 && failureModes.contains(words[4])) ||
           kind == QLatin1String("EVENT") ||
           (kind == QLatin1String("ESCALATOR") && words.value(3) == QLatin1String("FAIL"));
}

// Rows of one stamp may come in any order: the texts are compared sorted.
QStringList recordingTexts(const TRecordTable& table)
{
    QStringList texts;
    for (int row = 0; row < table.RecordCount(); ++row)
        texts << table.FieldText(row, TRecordTable::REC_TXT);
    texts.sort();
    return texts;
}

} // namespace

class tst_DemoPlaybackFiltersE2E : public QObject
{
    Q_OBJECT

private slots:
    void failuresOfTheRecorder();

private:
    void search(TfrmRecPlayback* window, const QString& name)
    {
        const int index = window->TBXComboFilter2()->findText(name);
        QVERIFY2(index > 1, qPrintable(name));
        window->TBXComboFilter2()->setCurrentIndex(index);
        emit window->TBXComboFilter2()->activated(index);
    }
};

void tst_DemoPlaybackFiltersE2E::failuresOfTheRecorder()
{
    // Recording and the playback of today must fall on one day.
    QVERIFY(DayRoom::waitFor(240));
    TestDatabase database;
    QVERIFY(database.isValid());
    // The server on the database, as the demo's: controller events reach the
    // recorder only then. The group's lifts stop every few seconds.
    DemoCampusServer server;
    server.writeDemoIni({}, database.path());
    const QString scenario = server.settingsFolder() + QStringLiteral("/scenario.ini");
    QVERIFY(ServerProcess::writeDemoScenario(scenario, {{"FAULTRATE=0.3", "FAULTRATE=120"}}));
    server.writeSimulation(4, scenario);
    QVERIFY(server.startWithCampus());
    auto recorder = std::make_unique<RecorderProcess>(QStringLiteral(ZARN_RECORDER_BIN), database.path(), server.port);
    QVERIFY(recorder->start());
    const QString systemStops =
        QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE REC_TXT LIKE 'CAMPUS BRIEF % % 1 % %'");
    QTRY_VERIFY_WITH_TIMEOUT(database.count(systemStops) >= 3, 120000);
    recorder.reset();

    QStringList failures;
    for (const QVariantList& row :
         database.rows(QStringLiteral("SELECT REC_TXT FROM RECORDINGLIST ORDER BY REC_TS, REC_ID"))) {
        if (isFailure(row.value(0).toString()))
            failures << row.value(0).toString();
    }
    QVERIFY(failures.size() >= 3);
    failures.sort();

    // The client with the demo's filters.
    QTemporaryDir appData;
    qputenv("COMMON_APPDATA", QFile::encodeName(appData.path()));
    AppDataDir = appData.path();
    LanguageCode = QStringLiteral("en");
    QDir().mkpath(SkyvaneSettings::folder());
    QVERIFY(QFile::copy(QStringLiteral(DEMO_DIR "/VktRecording.ini"), PlaybackFilters::IniPath()));
    InitStatusTexts();
    CreateEleDB();
    const auto freeDatabase = qScopeGuard([] { FreeEleDB(); });
    QString error;
    QVERIFY2(EleDB->Connect(2, database.path(), QStringLiteral("SYSDBA"), QString(), &error), qPrintable(error));
    EleDB->SetBus(server.port, QString());
    auto window = std::make_unique<TfrmRecPlayback>();
    window->BeginPlayback();
    const QDateTime day(QDate::currentDate(), QTime(0, 0));
    QVERIFY(EleDB->OpenRecordingList(nullptr, day, day.addDays(1)));
    window->RecordingListShown();
    const TRecordTable* shown = EleDB->q_recordinglist();
    window->SetQueryCount(shown->RecordCount());
    const QString failuresSearch = QStringLiteral("Failures (loaded file)");

    // Over the rows shown from the database the search lists nothing, as its
    // name says; it marks the failures.
    search(window.get(), failuresSearch);
    QCOMPARE(window->TBXLabelRecordcount()->text(), QStringLiteral("0"));
    QStringList marked;
    for (int row = 0; row < shown->RecordCount(); ++row) {
        if (window->RowMatchesSearch(*shown, row))
            marked << shown->FieldText(row, TRecordTable::REC_TXT);
    }
    marked.sort();
    QCOMPARE(marked, failures);

    // The same rows saved and loaded again: the search lists every failure.
    const QString saved = appData.filePath(QStringLiteral("today.txt"));
    window->SaveToFile(saved);
    QVERIFY(window->LoadTextFile(saved));
    search(window.get(), failuresSearch);
    QCOMPARE(window->TBXLabelRecordcount()->text(), QString::number(failures.size()));
    QCOMPARE(recordingTexts(*EleDB->kbm_recordinglist_filtered()), failures);
    window->EndPlayback();
}

QTEST_MAIN(tst_DemoPlaybackFiltersE2E)
#include "tst_DemoPlaybackFiltersE2E.moc"
