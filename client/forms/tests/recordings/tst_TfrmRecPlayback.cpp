/*
 * Tests the recording playback window, its search-filter dialog and its time-frame dialog against
 * a fresh embedded test database for each test function. init writes the filter INI, connects the
 * global EleDB, creates the window with its filter dialog and replaces the engine's feed with a
 * lambda that collects every fed line in m_fed; cleanup deletes the window, frees EleDB and
 * removes the INI, so no test sees another's rows or filter edits. Rows come either from
 * RECORDINGLIST, inserted by insertRows and opened by openDay, or from text files loaded with
 * LoadTextFile, which replace the day's rows until "Close File". The assertions then read the
 * window's labels, grids and the fed lines.
 */
#include <QtTest>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>

#include "client/core/ClientGlobals.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/database/TEleDB.h"
#include "client/core/database/TRecordCursor.h"
#include "client/core/recording/PlaybackFilters.h"
#include "client/core/recording/TRecPlaybackEngine.h"
#include "client/core/recording/TVktRecSnapshot.h"
#include "client/core/recording/VktRecordingTools.h"
#include "client/core/tests/VktRecordingBuilder.h"
#include "client/forms/recordings/TfrmRecDateRange.h"
#include "client/forms/recordings/TfrmRecPlayback.h"
#include "client/forms/recordings/TfrmRecPlaybackFilter.h"
#include "shared/IniFile.h"
#include "shared/Win1252.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// Used both for the PORT column of inserted rows and for EleDB->SetBus in init, so the rows and
// the bus carry the same port.
constexpr int Port = 2000;

// Encodes as Windows-1252 and truncates any earlier content; if the open fails, QVERIFY returns
// from this helper and marks the test failed.
void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Win1252::fromUnicode(text));
}

// Splits on CRLF and skips empty parts, so "a\r\nb\r\n" gives two lines; an unopenable file gives
// an empty list, so the size checks fail instead of reading garbage.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Three events, then two sets of one-based event positions: "Errors=2,99" checks only EV_ERROR,
// and 99 lies past the three events. Pre-filter and search entries read "English;German;line", and
// an entry without a line keeps every row.
const char* const FilterIni = "[EVENTS]\r\n1=EV_MSG\r\n19=EV_ERROR;VKT Error-List entry\r\n20=EV_STATS;Statistic "
                              "recording\r\n"
                              "[EVENTS_FILTERS]\r\nErrors=2,99\r\nStats and messages=1,3\r\n"
                              "[PREFILTER]\r\n0=All rows;Alle Zeilen\r\n1=No door;Keine Tuer;0,REC_TXT,*DOOR*\r\n"
                              "[FILTER2]\r\n0=No search;Keine Suche\r\n1=User;Benutzer;1,REC_EXT2,*\r\n"
                              "2=Errors;Fehler;1O,REC_EXT2,EV_ERROR\r\n";

// A converted controller recording: its rows carry the monitor lines and the
// event name as columns 4 and 5.
QString convertedFile()
{
    // Position 4200 is what the snapshot page shows in fileSearchAndClose after a fed row is
    // drawn.
    TVktRecSnapshot snapshot(257);
    snapshot.State.PositionMm = 4200;
    snapshot.State.DriveState = 2;
    QString state;
    SnapshotToText(snapshot, state);
    // %1 completes the seconds, so row 3 is stamped 08:00:03.000; %2 is n padded to two digits,
    // appended to the message; column 4 is "MON FLOOR n+1" and column 5 the event name.
    const QString row =
        QStringLiteral("\"10.03.26 08:00:0%1.000\",\"257\",\"MSG_VKTREC 0105000000%2 %3\",\"%4\",\"%5\"\r\n");
    QString text;
    // Row 3 carries "ev_error" in lower case, yet the Errors search still matches it alongside row
    // 1.
    const QStringList events{"EV_MSG", "EV_ERROR", "EV_STATS", "ev_error", "EV_MSG"};
    for (int n = 0; n < events.size(); ++n)
        text += row.arg(n)
                    .arg(n, 2, 10, QLatin1Char('0'))
                    .arg(state)
                    .arg(QStringLiteral("MON FLOOR %1").arg(n + 1))
                    .arg(events.at(n));
    return text;
}

} // namespace

// Each slot runs between init and cleanup, so m_window, m_filter and EleDB are fresh in every test
// function.
class tst_TfrmRecPlayback : public QObject
{
    Q_OBJECT

private:
    // Given to the program as COMMON_APPDATA in initTestCase, so the settings folder, the filter
    // INI and the written files all land in this temporary folder.
    QTemporaryDir m_appData;
    std::unique_ptr<TestDatabase> m_database;
    // Created in init and deleted in cleanup; m_filter is created with it as parent and is never
    // deleted on its own.
    TfrmRecPlayback* m_window = nullptr;
    TfrmRecPlaybackFilter* m_filter = nullptr;
    // Every line the engine feeds, in feed order, filled by the feed set in init.
    QStringList m_fed;

    QString iniPath() const { return PlaybackFilters::IniPath(); }

    // Answers the next modal dialog with Button once it shows; counts the dialogs.
    int m_dialogs = 0;
    // The timer lives as the dialog's child and polls every 5 ms without stopping, so it accepts
    // each later showing as well, even one inside a modal loop; two activations of search item 1
    // therefore count two.
    void answerDialogs(QDialog* dialog)
    {
        // The dialog's own timer: it goes with the window of the test that made it.
        auto* timer = new QTimer(dialog);
        connect(timer, &QTimer::timeout, dialog, [this, dialog] {
            if (dialog->isVisible()) {
                ++m_dialogs;
                dialog->accept();
            }
        });
        timer->start(5);
    }

    // Rows are spaced 100 ms from 08:00 today, and their text cycles MON FLOOR 0 to 9; 20 rows run
    // up to 08:00:01.900 and pass floor 9 twice.
    void insertRows(int count)
    {
        // Passing false fetches the connection EleDB opened without opening another one.
        QSqlQuery query(QSqlDatabase::database(EleDB->ConnectionName(), false));
        query.prepare(
            QStringLiteral("INSERT INTO RECORDINGLIST (PORT,BUSID,LLI,REC_TS,REC_ID,REC_TXT) VALUES (?,0,?,?,1,?)"));
        const QDateTime start(QDate::currentDate(), QTime(8, 0));
        for (int n = 0; n < count; ++n) {
            query.addBindValue(Port);
            query.addBindValue(257);
            query.addBindValue(start.addMSecs(n * 100));
            query.addBindValue(QStringLiteral("MON FLOOR %1").arg(n % 10));
            // A failed insert returns from this helper only; the test is marked failed but the
            // caller carries on.
            QVERIFY(query.exec());
        }
    }

    // Opens today from midnight to the next midnight, then tells the window the list is shown and
    // gives it the row count, in that order.
    void openDay()
    {
        const QDateTime day(QDate::currentDate(), QTime(0, 0));
        QVERIFY(EleDB->OpenRecordingList(nullptr, day, day.addDays(1)));
        m_window->RecordingListShown();
        m_window->SetQueryCount(EleDB->q_recordinglist()->RecordCount());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before anything reads the settings folder, which is created below under it.
        qputenv("COMMON_APPDATA", QFile::encodeName(m_appData.path()));
        AppDataDir = m_appData.path();
        qunsetenv("FIREBIRD");
        LanguageCode = QStringLiteral("en");
        QDir().mkpath(SkyvaneSettings::folder());
        // Status texts are set up once for the whole run.
        InitStatusTexts();
    }

    // The INI is rewritten and the language reset to English for each test, because the filter
    // tests rewrite key "1" and the language test switches to German.
    void init()
    {
        LanguageCode = QStringLiteral("en");
        writeFile(iniPath(), QString::fromLatin1(FilterIni));
        m_database = std::make_unique<TestDatabase>();
        QVERIFY(m_database->isValid());
        CreateEleDB();
        QString error;
        QVERIFY2(EleDB->Connect(2, m_database->path(), QStringLiteral("SYSDBA"), QString(), &error), qPrintable(error));
        EleDB->SetBus(Port, QString());
        m_window = new TfrmRecPlayback;
        m_filter = new TfrmRecPlaybackFilter(m_window);
        m_window->SetFilterDialog(m_filter);
        m_fed.clear();
        // Fed lines are collected here, so the tests check what playback would send by reading
        // m_fed.
        m_window->Engine()->SetFeed([this](const QByteArray& line) { m_fed << QString::fromLatin1(line); });
        m_window->BeginPlayback();
        m_dialogs = 0;
    }

    void cleanup()
    {
        // The window goes first, then the global database object, then the test database and the
        // INI.
        delete m_window;
        m_window = nullptr;
        FreeEleDB();
        m_database.reset();
        QFile::remove(iniPath());
    }

    // The time frame: whole day, a range of the two pickers, or from the day on.
    void dateRangeChoices_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<bool>("fromDayOn");
        // A complete day ignores both pickers; a range and "from this day on" both return the
        // picker times, and only the last sets the flag.
        QTest::newRow("complete day") << 0 << QTime(0, 0) << QTime(23, 59, 59) << false;
        QTest::newRow("range") << 1 << QTime(8, 15) << QTime(9, 30, 5) << false;
        QTest::newRow("from this day on") << 2 << QTime(8, 15) << QTime(9, 30, 5) << true;
    }
    void dateRangeChoices()
    {
        QFETCH(int, choice);
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(bool, fromDayOn);
        TfrmRecDateRange dialog;
        dialog.DateTimePicker1()->setTime(QTime(8, 15));
        dialog.DateTimePicker2()->setTime(QTime(9, 30, 5));
        // Indexed by the data row's choice, so choice 1 checks TimeRange.
        QRadioButton* buttons[] = {dialog.CompleteDay(), dialog.TimeRange(), dialog.AllFromDayOn()};
        buttons[choice]->setChecked(true);
        // Only the range case is shown on screen, for its screenshot.
        if (choice == 1) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            Screenshots::save(&dialog, QStringLiteral("time-frame-dialog"));
        }
        dialog.Button1()->click();
        QCOMPARE(dialog.TimeFrom(), from);
        QCOMPARE(dialog.TimeTo(), to);
        QCOMPARE(dialog.FromDayOn(), fromDayOn);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // A set checks the events it names (a position past the list is ignored);
    // OK writes key "1" of the search filter with the names it had.
    void filterDialogWritesUserFilter()
    {
        m_filter->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_filter));
        QCOMPARE(m_filter->clbEventTypes()->count(), 3);
        QCOMPARE(m_filter->clbEventTypes()->item(1)->text(), QStringLiteral("EV_ERROR (VKT Error-List entry)"));
        QCOMPARE(m_filter->clbEventTypes()->item(0)->text(), QStringLiteral("EV_MSG"));
        // Button 2 selects the Errors set: position 2 checks EV_ERROR, and 99 is ignored.
        m_filter->rgPredefinedEventFilters()->button(2)->click();
        QCOMPARE(m_filter->clbEventTypes()->item(1)->checkState(), Qt::Checked);
        QCOMPARE(m_filter->clbEventTypes()->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(m_filter->clbEventTypes()->item(2)->checkState(), Qt::Unchecked);
        Screenshots::save(m_filter, QStringLiteral("filter-dialog"));
        m_filter->btnOK()->click();
        // A single checked event is written as the same line the Errors entry of key "2" holds.
        QCOMPARE(IniFile(iniPath()).readString("FILTER2", "1"), QStringLiteral("User;Benutzer;1O,REC_EXT2,EV_ERROR"));

        // Checking by hand clears the set; every event checked is one line for all.
        m_filter->rgPredefinedEventFilters()->button(3)->click();
        QVERIFY(m_filter->rgPredefinedEventFilters()->checkedButton());
        m_filter->clbEventTypes()->item(1)->setCheckState(Qt::Checked);
        QVERIFY(!m_filter->rgPredefinedEventFilters()->checkedButton());
        m_filter->btnOK()->click();
        QCOMPARE(IniFile(iniPath()).readString("FILTER2", "1"), QStringLiteral("User;Benutzer;1,REC_EXT2,*"));
        // Other keys stay as they were.
        QCOMPARE(IniFile(iniPath()).readString("FILTER2", "2"), QStringLiteral("Errors;Fehler;1O,REC_EXT2,EV_ERROR"));
    }

    void filterDialogCreatesMissingFile()
    {
        // Without an INI there are no events and no names, so key "1" gets empty names and the
        // line for all events.
        QFile::remove(iniPath());
        TfrmRecPlaybackFilter dialog;
        dialog.show();
        QCOMPARE(dialog.clbEventTypes()->count(), 0);
        dialog.btnOK()->click();
        QCOMPARE(IniFile(iniPath()).readString("FILTER2", "1"), QStringLiteral(";;1,REC_EXT2,*"));
    }

    void filterNamesFollowTheLanguage()
    {
        QCOMPARE(m_window->TBXComboFilter2()->itemText(2), QStringLiteral("Errors"));
        // The language change rereads the names from the INI and takes the German half of each
        // "English;German" pair.
        LanguageCode = QStringLiteral("de");
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(m_window, &change);
        QCOMPARE(m_window->TBXComboFilter2()->itemText(2), QStringLiteral("Fehler"));
        QCOMPARE(m_window->TBXcomboPreFilter()->itemText(1), QStringLiteral("Keine Tuer"));
    }

    // A loaded file replaces the day's rows; the search picks and highlights rows
    // and a row picked in the results moves the list there and feeds it; "Close
    // File" returns to the day's rows.
    void fileSearchAndClose()
    {
        insertRows(3);
        openDay();
        QCOMPARE(m_window->Engine()->RecordCount(), 3);
        const QString path = m_appData.filePath("converted.txt");
        writeFile(path, convertedFile());
        // Three database rows were open; the five file rows replace them, and saving is disabled
        // while a file is shown.
        QVERIFY(m_window->LoadTextFile(path));
        QVERIFY(!m_window->TBXToolbarLoadFile()->isHidden());
        QCOMPARE(m_window->TBXLabelRecordingfile()->text(), QStringLiteral("converted.txt"));
        QVERIFY(!m_window->TBXItemSaveFile()->isEnabled());
        QCOMPARE(m_window->Engine()->RecordCount(), 5);

        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->TBXItemSearchFilter()->trigger();
        QVERIFY(m_window->Widened());
        answerDialogs(m_filter);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a
        // user's pick would emit it.
        m_window->TBXComboFilter2()->setCurrentIndex(2);
        emit m_window->TBXComboFilter2()->activated(2);
        // Search line "1O,REC_EXT2,EV_ERROR" matches rows 1 and 3, the upper- and lower-case error
        // events, giving a count of 2.
        QCOMPARE(m_window->TBXLabelRecordcount()->text(), QStringLiteral("2"));
        QCOMPARE(m_window->SearchLines(), QStringList{"1O,REC_EXT2,EV_ERROR"});
        const TRecordTable* list = EleDB->kbm_recordinglist();
        QVERIFY(m_window->RowMatchesSearch(*list, 1));
        QVERIFY(m_window->RowMatchesSearch(*list, 3));
        QVERIFY(!m_window->RowMatchesSearch(*list, 2));
        QCOMPARE(m_dialogs, 0);

        // The second result: the list moves to file row 4 and feeds it.
        m_fed.clear();
        // Result 1 is the second match, which is file row 3 counted from zero; RecNo counts from
        // one, so the engine reports 4 and feeds that row's "MON FLOOR 4".
        m_window->DBGrid_Recordinglist_Filtered()->setCurrentIndex(EleDB->kbm_recordinglist_filtered()->index(1, 0));
        QTest::mouseClick(m_window->DBGrid_Recordinglist_Filtered()->viewport(), Qt::LeftButton, {},
                          m_window->DBGrid_Recordinglist_Filtered()
                              ->visualRect(EleDB->kbm_recordinglist_filtered()->index(1, 0))
                              .center());
        QCOMPARE(m_window->Engine()->ds_recordinglist()->RecNo(), 4);
        QVERIFY(m_fed.contains(QStringLiteral("257 MON FLOOR 4")));
        QCOMPARE(m_window->TBXLabelCurrentRecord()->text(), QStringLiteral("2"));
        m_window->DrawCurrent();
        QCOMPARE(m_window->PageControl()->currentWidget(), m_window->tsVktRec());
        QCOMPARE(m_window->lbSnapPosmm()->text(), QStringLiteral("4200"));
        m_window->PageControl()->setCurrentWidget(m_window->tsEleRec());
        Screenshots::save(m_window, QStringLiteral("grid-search-highlight"));
        m_window->PageControl()->setCurrentWidget(m_window->tsVktRec());
        Screenshots::save(m_window, QStringLiteral("snapshot-page"));

        // Item 1 opens the filter dialog every time.
        emit m_window->TBXComboFilter2()->activated(1);
        emit m_window->TBXComboFilter2()->activated(1);
        QCOMPARE(m_dialogs, 2);

        // Closing the file goes back to the day's query with its three rows and empties every
        // table filled from the file.
        m_window->TBXItemCloseFile()->trigger();
        QVERIFY(m_window->TBXToolbarLoadFile()->isHidden());
        QVERIFY(!m_window->Widened());
        QVERIFY(m_window->TBXItemSaveFile()->isEnabled());
        QCOMPARE(m_window->Engine()->ds_recordinglist()->Table(), EleDB->q_recordinglist());
        QCOMPARE(m_window->Engine()->RecordCount(), 3);
        // Nothing of the file stays held: its rows go, and the rows taken from them.
        QCOMPARE(EleDB->kbm_file()->RecordCount(), 0);
        QCOMPARE(EleDB->kbm_recordinglist()->RecordCount(), 0);
        QCOMPARE(EleDB->kbm_recordinglist_filtered()->RecordCount(), 0);
    }

    // The pre-filter keeps the rows its lines pass; an entry without lines all.
    void preFilter()
    {
        const QString path = m_appData.filePath("doors.txt");
        // Only the middle row contains DOOR, so pre-filter 1, "*DOOR*" on REC_TXT, leaves two of
        // the three rows.
        writeFile(path, "\"10.03.26 08:00:00.000\",\"257\",\"MON FLOOR 1\"\r\n"
                        "\"10.03.26 08:00:01.000\",\"257\",\"MON DOOR A OPENING\"\r\n"
                        "\"10.03.26 08:00:02.000\",\"257\",\"MON FLOOR 2\"\r\n");
        QVERIFY(m_window->LoadTextFile(path));
        // Stepping through the grid by keyboard feeds the rows, the door row too
        // once playback was stopped.
        m_window->StopPlayback();
        m_window->DrawCurrent();
        m_fed.clear();
        // Key Down moves from record 1 to record 2, the door row, and feeds exactly that row.
        QTest::keyClick(m_window->DBGrid_Recordinglist(), Qt::Key_Down);
        QCOMPARE(m_window->Engine()->RecNo(), 2);
        QCOMPARE(m_fed, QStringList{"257 MON DOOR A OPENING"});

        emit m_window->TBXcomboPreFilter()->activated(1);
        QCOMPARE(EleDB->kbm_recordinglist()->RecordCount(), 2);
        QCOMPARE(m_window->Engine()->RecordCount(), 2);
        // Entry 0 has no line, so all three rows come back.
        emit m_window->TBXcomboPreFilter()->activated(0);
        QCOMPARE(EleDB->kbm_recordinglist()->RecordCount(), 3);
    }

    // A file that does not load says why in the standard error box, with the
    // line of a refused row; the file shown before stays with its rows, so its
    // pre-filter still finds them.
    void failedLoadKeepsTheShownFile_data()
    {
        // An empty content makes the row build a link to a FIFO instead of a text file.
        QTest::addColumn<QString>("content"); // empty: a link to a FIFO
        QTest::addColumn<QString>("reason");
        QTest::newRow("lift id not a number") << "\"10.03.26 08:00:00.000\",\"257\",\"MON FLOOR 1\"\r\n"
                                                 "\"10.03.26 08:00:01.000\",\"25x\",\"MON FLOOR 2\"\r\n"
                                              << "Line 2: the lift id \"25x\" is not a number";
        QTest::newRow("link to a FIFO") << QString() << "Not a regular file";
    }

    void failedLoadKeepsTheShownFile()
    {
        QFETCH(QString, content);
        QFETCH(QString, reason);
        MessageBoxes boxes;
        const QString shown = m_appData.filePath("converted.txt");
        writeFile(shown, convertedFile());
        QVERIFY(m_window->LoadTextFile(shown));

        const QString path = m_appData.filePath("refused.txt");
        if (content.isEmpty())
            QVERIFY(HostileFiles::make(path, HostileFiles::Kind::FifoLink, 0));
        else
            writeFile(path, content);
        // The failed load shows one box naming the path and the reason, while the label, the five
        // file rows and the engine's count stay as before.
        QVERIFY(!m_window->LoadTextFile(path));
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(path) && boxes.texts.first().contains(reason),
                 qPrintable(boxes.texts.first()));
        QCOMPARE(m_window->TBXLabelRecordingfile()->text(), QStringLiteral("converted.txt"));
        QCOMPARE(EleDB->kbm_file()->RecordCount(), 5);
        QCOMPARE(m_window->Engine()->RecordCount(), 5);
        // Pre-filter 1 still runs on the kept file rows and removes none of the five.
        emit m_window->TBXcomboPreFilter()->activated(1);
        QCOMPARE(m_window->Engine()->RecordCount(), 5);
    }

    // "Save to File" writes the day's rows; "Live" feeds them while it runs;
    // the saved file loads and plays the same lines.
    void saveLiveAndLoadAgain()
    {
        insertRows(20);
        openDay();
        const QString path = m_appData.filePath("saved.txt");
        m_fed.clear();
        // Queued with a zero delay, the Live click runs only once SaveToFile lets events through,
        // that is, while the save is under way; m_fed holding floor 9 shows rows were fed during
        // it.
        QTimer::singleShot(0, m_window, [this] { m_window->TBXcbLive()->click(); });
        m_window->SaveToFile(path);
        const QStringList lines = fileLines(path);
        // One line for each of the 20 rows, each starting with a quoted field.
        QCOMPARE(lines.size(), 20);
        QVERIFY(lines.first().startsWith(QLatin1Char('"')));
        QVERIFY(m_fed.contains(QStringLiteral("257 MON FLOOR 9")));
        // After the save the save toolbar is hidden again and the engine is back on the day's
        // query at record 1.
        QVERIFY(m_window->TBXToolbarSaveFile()->isHidden());
        QCOMPARE(m_window->Engine()->ds_recordinglist()->Table(), EleDB->q_recordinglist());
        QCOMPARE(m_window->Engine()->RecNo(), 1);

        // Played from the database and from the file: the same lines.
        const auto playAll = [this] {
            m_fed.clear();
            m_window->StopPlayback();
            TRecordCursor* cursor = m_window->Engine()->ds_recordinglist();
            cursor->First();
            for (int n = 1; n < m_window->Engine()->RecordCount(); ++n)
                cursor->Next();
            return m_fed;
        };
        const QStringList fromDatabase = playAll();
        QVERIFY(m_window->LoadTextFile(path));
        QCOMPARE(playAll(), fromDatabase);
    }

    void abortStopsTheSave()
    {
        // With 50 rows the abort queued below runs once the save first processes events, so at
        // least one line and fewer than 50 are written.
        insertRows(50);
        openDay();
        const QString path = m_appData.filePath("aborted.txt");
        QTimer::singleShot(0, m_window, [this] {
            QVERIFY(!m_window->TBXToolbarSaveFile()->isHidden());
            m_window->TBXItemSaveAbort()->trigger();
        });
        m_window->SaveToFile(path);
        const qsizetype written = fileLines(path).size();
        QVERIFY2(written >= 1 && written < 50, qPrintable(QString::number(written)));
    }

    // A controller recording converted as the recording window converts it:
    // stepping through its rows shows the lift's state after each record.
    void convertedRecording()
    {
        using namespace VktRecordingBuilder;
        // Seven records built in time order, one second apart; the conversion below gives one row
        // for each.
        const QByteArray records = message(1, ms(8, 0, 0), 0, 0x802A, bytes({2})) +
                                   message(1, ms(8, 0, 1), 0, 0x800F, bytes({0, 0, 0, 0x11, 0x40})) +
                                   record(8, ms(8, 0, 2), bytes({0x08, 0x05, 0x01, 2, 0, 0, 0})) +
                                   record(31, ms(8, 0, 3), bytes({0x50, 0xFB, 0xFF, 0, 0x06, 0xFF, 0xAB, 0x01})) +
                                   record(19, ms(8, 0, 4), bytes({0x85, 0, 0, 0, 0, 0, 0})) +
                                   message(1, ms(8, 0, 5), 0, 0x802A, bytes({6})) + record(9, ms(8, 0, 6), bytes({2}));
        const QString rec = m_appData.filePath("recording.bin");
        // QVERIFY needs a result, so this call resolves to a writeFile other than the void helper
        // above.
        QVERIFY(writeFile(rec, unwrapped(records).block()));
        const QString csv = m_appData.filePath("recording.txt");
        // Converted for lift 257 with today's date, as the recording window converts it.
        QVERIFY(ConvertRecordingToCsv(rec, csv, 257, {}, QDate::currentDate(), {}, {}));
        QVERIFY(m_window->LoadTextFile(csv));
        QCOMPARE(m_window->Engine()->RecordCount(), 7);
        m_window->StopPlayback();
        TRecordCursor* cursor = m_window->Engine()->ds_recordinglist();
        cursor->First();
        m_window->DrawCurrent();
        // The first row alone already gives the drive state shown.
        QCOMPARE(m_window->lbSnapDrive()->text(), QStringLiteral("DRIVE_DRIVE"));
        // Steps through the six remaining rows, drawing after each, so the labels show the state
        // after the last record.
        for (int n = 1; n < 7; ++n) {
            cursor->Next();
            m_window->DrawCurrent();
        }
        QCOMPARE(m_window->PageControl()->currentWidget(), m_window->tsVktRec());
        QCOMPARE(m_window->lbSnapDrive()->text(), QStringLiteral("DRIVE_DRIVE"));
        QCOMPARE(m_window->lbSnapPosmm()->text(), QStringLiteral("-1200"));
        QCOMPARE(m_window->lbSnapVelocity()->text(), QStringLiteral("-250"));
        QCOMPARE(m_window->lbSnapVST()->text(), QStringLiteral("AB 01"));
        QVERIFY(m_window->lbSnapLastError()->text().startsWith(QLatin1String("133 ")));
        QVERIFY(m_window->lbSnapLastError()->styleSheet().contains(QColor(Qt::darkGreen).name()));
        QCOMPARE(m_window->lbSnapLastSysStat()->text(), LiftModeTxt[3].Text);
        QCOMPARE(m_window->clbSnapSigV()->item(0)->checkState(), Qt::Checked);
        QCOMPARE(m_window->clbSnapSigV()->item(2)->checkState(), Qt::Checked);
        QCOMPARE(m_window->clbSnapSigR()->item(0)->checkState(), Qt::Checked);
        QCOMPARE(m_window->clbSnapDoor(0)->item(4)->checkState(), Qt::Checked);
        QCOMPARE(m_window->clbSnapDoor(1)->item(6)->checkState(), Qt::Checked);
        // The position from the records also reaches the feed as a monitor line.
        QVERIFY(m_fed.contains(QStringLiteral("257 MON POSMM -1200")));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        Screenshots::save(m_window, QStringLiteral("converted-recording"));
    }

    // Values of a converted row's state; labels keep what they show for a drive
    // state or lift mode past their tables, and an odd record changes nothing but
    // its own label.
    void snapshotPage()
    {
        TVktRecSnapshot snapshot(257);
        TVktSnapshotState& state = snapshot.State;
        state.DriveState = 2;
        state.LiftMode = 3;
        // The velocity and position are shown unchanged, signs included.
        state.Velocity = -1500;
        state.PositionMm = -20;
        // 0x85 is shown in decimal as "133 " and with a dark green style.
        state.LastError = 0x85;
        state.DoorAFlags2 = 0x40;
        m_window->ShowSnapshot(QStringLiteral("0105000000AA"), state);
        QCOMPARE(m_window->lbSnapDrive()->text(), QStringLiteral("DRIVE_DRIVE"));
        QCOMPARE(m_window->lbSnapVelocity()->text(), QStringLiteral("-1500"));
        QCOMPARE(m_window->lbSnapPosmm()->text(), QStringLiteral("-20"));
        QCOMPARE(m_window->lbSnapLastSysStat()->text(), LiftModeTxt[3].Text);
        QVERIFY(m_window->lbSnapLastError()->text().startsWith(QLatin1String("133 ")));
        QVERIFY(m_window->lbSnapLastError()->styleSheet().contains(QColor(Qt::darkGreen).name()));
        QCOMPARE(m_window->clbSnapDoor(1)->item(6)->checkState(), Qt::Checked);
        QVERIFY(m_window->clbSnapDoor(1)->item(6)->font().bold());

        // Drive state 6 and lift mode 18 lie past their tables, so both labels keep what they
        // showed; error 0x05 switches the style to red.
        state.DriveState = 6;
        state.LiftMode = 18;
        state.LastError = 0x05;
        m_window->ShowSnapshot(QStringLiteral("0105000000AA"), state);
        QCOMPARE(m_window->lbSnapDrive()->text(), QStringLiteral("DRIVE_DRIVE"));
        QCOMPARE(m_window->lbSnapLastSysStat()->text(), LiftModeTxt[3].Text);
        QVERIFY(m_window->lbSnapLastError()->styleSheet().contains(QColor(Qt::red).name()));

        // The message is too short: its type reads INVALID, and the new position 999 does not
        // replace -20.
        state.PositionMm = 999;
        m_window->ShowSnapshot(QStringLiteral("0105000"), state);
        QCOMPARE(m_window->lbMsgTyp()->text(), QStringLiteral("INVALID"));
        QCOMPARE(m_window->lbSnapPosmm()->text(), QStringLiteral("-20"));
    }
};

// QTEST_MAIN creates the QApplication that the windows, timers and screenshots above need.
QTEST_MAIN(tst_TfrmRecPlayback)
#include "tst_TfrmRecPlayback.moc"
