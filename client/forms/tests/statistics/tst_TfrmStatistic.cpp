// The statistics window on a real project tree and a real embedded database:
// the controller's statistic file as the window takes it in and draws it, the
// recording-based charts from call rows written as the recorder writes them,
// the dialog that deletes calls, printing, and pictures for a person to look at.
#include <memory>

#include <unistd.h>

#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QDateEdit>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "client/core/ClientGlobals.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/database/TEleDB.h"
#include "client/core/tests/EleDbFixture.h"
#include "client/core/recording/VktStatistic.h"
#include "client/core/tests/StsBuilder.h"
#include "client/forms/statistics/StatisticChartView.h"
#include "client/forms/statistics/TfrmStatistic.h"
#include "client/forms/statistics/TfrmStatisticDelete.h"
#include "client/views/TElevatorTree.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// The same bus port is given to the database in init and to every call row written below, so the
// window finds the rows under the bus it was set to.
constexpr int Port = 2000;
constexpr int Group = 272;
// Direction codes as the call rows and the statistic file builder take them; the builder is also
// given 0, which none of these names stands for.
constexpr int Up = 1;
constexpr int Down = 2;
constexpr int CarCall = 4;

// Group 272 (KOB 1, floors E, 1, 2, 3) with lifts 256 and 257 (257 serves the
// floors from 1 on); single lift 512 with 70 floors in its file, more than a
// lift can have; escalator KOB 4.
QByteArray campusXml()
{
    // Seventy floors, more than the 64 the window accepts for a lift, so the tests can check that
    // the floor count it keeps is capped.
    QByteArray floors512;
    for (int floor = 0; floor < 70; ++floor)
        floors512 +=
            QStringLiteral("    <FLOOR Nr=\"%1\" EAZText=\"L%1\" RelPos=\"%2\" RufeProg=\"1\" DoorProg=\"1\" />\n")
                .arg(floor)
                .arg(floor * 3000)
                .toLatin1();
    // One floor list is shared by the group and both of its lifts; lift 257 still shows these four
    // starting from the group's " 1" (see liftAndGroupFloors).
    const QByteArray groupFloors = R"(    <FLOOR Nr="0" EAZText=" E" RelPos="0" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="1" EAZText=" 1" RelPos="3000" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="2" EAZText=" 2" RelPos="6000" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="3" EAZText=" 3" RelPos="9000" RufeProg="1" DoorProg="1" />
)";
    return R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <GROUP NeuronId="0100A3C4D501" KOB="1" GroupMembers="2" KOFloor="0" Anlage-Text="Tower" Auftrag-Text="ORD-1" FriendlyName="Tower Group">
)" + groupFloors +
           R"(    <GROUPLIFT NeuronId="0100A3C4D510" KOB="1" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="Tower A" Auftrag-Text="ORD-1-A" FriendlyName="Tower A">
)" + groupFloors +
           R"(    </GROUPLIFT>
    <GROUPLIFT NeuronId="0100A3C4D511" KOB="1" VKT-Nr="1" DoorCount="1" KOFloor="0" GroupOffset="1" Anlage-Text="Tower B" Auftrag-Text="ORD-1-B" FriendlyName="Tower B">
)" + groupFloors +
           R"(    </GROUPLIFT>
  </GROUP>
  <SINGLELIFT NeuronId="0200A3C4D520" KOB="2" VKT-Nr="0" DoorCount="1" KOFloor="0" Anlage-Text="Goods" Auftrag-Text="ORD-2" FriendlyName="Goods Lift">
)" + floors512 +
           R"(  </SINGLELIFT>
  <ESCALATOR KOB="4" Anlage-Text="Mall" Auftrag-Text="" TYP="1" GENERICTYP="0" FriendlyName="Mall Up" />
</CAMPUS>
)";
}

// Every row and date edit in these tests falls in March 2024, so a day number alone decides what a
// date range keeps.
QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second));
}

} // namespace

class tst_TfrmStatistic : public QObject
{
    Q_OBJECT

private slots:
    // Runs once: the campus tree is loaded a single time and shared by all tests, while the
    // database and the window are made again for each test in init.
    void initTestCase();
    void init();
    void cleanup();

    void controllerFile();
    void badFilesChangeNothingOrDrop();
    void anotherLiftClearsTheControllerCharts();
    void liftAndGroupFloors();
    void slaveTabsFollowTheMasterTab();
    void recordingCharts_data();
    void recordingCharts();
    void deleteDialog_data();
    void deleteDialog();
    void printAndPictures();
    void followsTheLanguage();
    void lateReplyKeepsTheRecordingPageKind();
    void openFromFileReadsOnlyARegularFile_data();
    void openFromFileReadsOnlyARegularFile();
    void saveReplacesTheFileWhole();

private:
    // The chart lays itself out, and lets the items of the chart drawn before
    // go, once the events are worked off.
    static bool picture(QWidget* widget, const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return !Screenshots::save(widget, name).isEmpty();
    }
    QList<qreal> drawn(int series = 0) const { return m_window->VKTChart()->values().value(series); }
    void showVktKind(int master, int slave);
    int callCount() const;

    QTemporaryDir m_folder;
    std::unique_ptr<TElevatorTree> m_tree;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TfrmStatistic> m_window;
};

void tst_TfrmStatistic::initTestCase()
{
    // Application data goes into the temporary folder, and the C locale keeps the number and date
    // texts the tests compare the same on every machine.
    useTestAppData(m_folder.path());
    QLocale::setDefault(QLocale::c());
    InitStatusTexts();
    QFile campus(m_folder.filePath("campus.xml"));
    QVERIFY(campus.open(QIODevice::WriteOnly));
    campus.write(campusXml());
    campus.close();
    m_tree = std::make_unique<TElevatorTree>();
    // The tree is given the folder, ending in a separator, into which campus.xml was just written.
    QVERIFY(m_tree->LoadCampusXml(m_folder.path() + QLatin1Char('/')));
    // Lift 512 must be in the tree; controllerFile and later tests rely on its 70 floors.
    QVERIFY(m_tree->FindLiftNode(512));
}

void tst_TfrmStatistic::init()
{
    // Each test gets a new, empty database, so counts such as callCount start from the rows that
    // test writes.
    m_database = std::make_unique<TestDatabase>();
    QVERIFY(m_database->isValid());
    QString error;
    QVERIFY2(CreateEleDB()->Connect(2, m_database->path(), QStringLiteral("SYSDBA"), QString(), &error),
             qPrintable(error));
    // The window reads recorded calls for this bus, so it has to be set before the window is made.
    EleDB->SetBus(Port, QString());
    // The window is built on the shared tree; the tree outlives it because it is only released at
    // the end of the run.
    m_window = std::make_unique<TfrmStatistic>(MonitorSource(), m_tree.get());
    m_window->resize(1000, 650);
}

void tst_TfrmStatistic::cleanup()
{
    // Undoes init in reverse order: the window goes first, while the database connection it may
    // use still exists, then the connection, then the database.
    m_window.reset();
    FreeEleDB();
    m_database.reset();
}

void tst_TfrmStatistic::showVktKind(int master, int slave)
{
    // Page 1 holds the controller charts; each master tab has its own slave tabs, and the pair
    // picks the kind that slaveTabsFollowTheMasterTab lists.
    m_window->PageControl()->setCurrentIndex(1);
    m_window->Tab_Master()->setCurrentIndex(master);
    m_window->Tab_Slave()->setCurrentIndex(slave);
}

int tst_TfrmStatistic::callCount() const
{
    // Counts every row of the call table, landing and car calls alike, as deleteDialog needs.
    return EleDbRows(EleDB->ConnectionName()).scalar(QStringLiteral("SELECT COUNT(*) FROM CALLLIST")).toInt();
}

void tst_TfrmStatistic::controllerFile()
{
    // Before any file is read, the floor count comes from the tree, and only reading is possible
    // because there is nothing to save yet.
    m_window->RefreshStatistic(512, true);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Statistic Lift : Goods Lift"));
    // The tree's 70 floors end at the 64 a lift can have.
    QCOMPARE(m_window->FloorCount(), 63);
    QVERIFY(m_window->ReadItem()->isEnabled());
    QVERIFY(!m_window->SaveItem()->isEnabled());

    // A file for floors 0 to 3: each floor gets 10 + floor up calls at hour 8 and 20 + floor down
    // calls at hour 9, so a chart that sums the hours shows those numbers per floor.
    QByteArray file = StsBuilder::file(3);
    for (int floor = 0; floor <= 3; ++floor) {
        StsBuilder::hourly(file, floor, Up, 8, 10 + floor);
        StsBuilder::hourly(file, floor, Down, 9, 20 + floor);
    }
    const QString sts = m_folder.filePath(QStringLiteral("lift512.sts"));
    {
        QFile out(sts);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    showVktKind(1, 0);
    QCOMPARE(m_window->ChartKind(), 103);
    // The floor count now comes from the file (3, the top floor's index, for four floors L0 to
    // L3), and a valid read time is what enables saving.
    QVERIFY(m_window->OpenFromFile(sts));
    QCOMPARE(m_window->FloorCount(), 3);
    QVERIFY(m_window->ReadTime().isValid());
    QVERIFY(m_window->SaveItem()->isEnabled());
    QCOMPARE(m_window->VKTChart()->title(), QStringLiteral("Landing Calls over Floors"));
    QVERIFY(m_window->VKTChart()->subTitle().startsWith(QLatin1String("VKT: Goods Lift  (")));
    QCOMPARE(m_window->VKTChart()->categories(), QStringList({"L0", "L1", "L2", "L3"}));
    // No up call at the top floor, no down call at floor 0.
    QCOMPARE(drawn(0), QList<qreal>({10, 11, 12, 0}));
    // The up series drops floor 3's 13 and the down series drops floor 0's 20, so each is zero at
    // the end where that call cannot exist.
    QCOMPARE(drawn(1), QList<qreal>({0, 21, 22, 23}));

    // "Save to File" writes the file as it came.
    const QString saved = m_folder.filePath(QStringLiteral("saved.sts"));
    QVERIFY(m_window->SaveToFile(saved));
    QFile back(saved);
    QVERIFY(back.open(QIODevice::ReadOnly));
    // The bytes saved must equal the bytes read, unchanged.
    QCOMPARE(back.readAll(), file);
}

void tst_TfrmStatistic::badFilesChangeNothingOrDrop()
{
    m_window->RefreshStatistic(512, true);
    showVktKind(0, 0);
    QByteArray file = StsBuilder::file(2);
    StsBuilder::hourly(file, 1, 0, 8, 5);
    // A good file sets the state the rest of this test compares against: floor 1's five calls in
    // the chart for master tab 0.
    m_window->StatisticReceived(nullptr, QStringLiteral("FILE"), file);
    QCOMPARE(drawn(), QList<qreal>({0, 5, 0}));
    const QDateTime read = m_window->ReadTime();

    // Not a statistic file, or no file: everything stays as it is.
    QByteArray other = StsBuilder::file(1);
    // Three inputs the window does not take as a statistic: one with byte 12 changed, one with
    // byte 3 zeroed, and the first 95 bytes only.
    other[12] = 0x02;
    QByteArray noMagic = StsBuilder::file(1);
    noMagic[3] = 0;
    for (const QByteArray& bad : {other, noMagic, file.left(95)})
        m_window->StatisticReceived(nullptr, QStringLiteral("FILE"), bad);
    // A reply that is not FILE, with no data, counts as no file at all.
    m_window->StatisticReceived(nullptr, QStringLiteral("BUSY"), QByteArray());
    QCOMPARE(drawn(), QList<qreal>({0, 5, 0}));
    // The chart and the read time still show the file read first.
    QCOMPARE(m_window->ReadTime(), read);

    // A statistic file that cannot be taken in leaves the charts empty.
    QByteArray tooManyFloors = StsBuilder::file(64);
    StsBuilder::hourly(tooManyFloors, 1, 0, 8, 5);
    // A well-formed file with 64 floors is over the window's limit: the window drops the earlier
    // file, so nothing is left to save, and the floor count falls back to the tree's 63.
    m_window->StatisticReceived(nullptr, QStringLiteral("FILE"), tooManyFloors);
    QVERIFY(!m_window->ReadTime().isValid());
    QVERIFY(!m_window->SaveItem()->isEnabled());
    QCOMPARE(m_window->FloorCount(), 63);
    // With 63 as the top floor index the chart has 64 categories, all of them zero.
    QCOMPARE(drawn().size(), 64);
    QCOMPARE(drawn().count(0.0), 64);

    m_window->StatisticReceived(nullptr, QStringLiteral("FILE"), file);
    // A good file followed by the same file one byte short: this time the short file drops the
    // data, unlike the 95-byte piece earlier, which left everything as it was.
    m_window->StatisticReceived(nullptr, QStringLiteral("FILE"), file.left(file.size() - 1));
    QCOMPARE(drawn(), QList<qreal>({0, 0, 0}));
}

void tst_TfrmStatistic::anotherLiftClearsTheControllerCharts()
{
    // The download is replaced by a stub that records what was asked and keeps the callback, so
    // the test decides when the reply arrives and what it carries.
    TfrmStatistic::DownloadDone reply;
    QList<int> asked;
    m_window->SetStartDownload(
        [&](int lli, int item, const TfrmStatistic::DownloadDone& callback, const QString&, QString*) {
            asked << lli << item;
            reply = callback;
            return true;
        });
    QByteArray file = StsBuilder::file(3);
    StsBuilder::counters(file, 7, 0, 0, 0);
    showVktKind(6, 0);
    m_window->RefreshStatistic(256, true);
    m_window->ReadItem()->trigger();
    // The read asks for lift 256 and item 2, with no second request.
    QCOMPARE(asked, QList<int>({256, 2}));
    reply(nullptr, QStringLiteral("FILE"), file, QString());
    // Master tab 6 draws the four counters, and the file set only the first of them, to 7.
    QCOMPARE(drawn(), QList<qreal>({7, 0, 0, 0}));

    // Another lift: nothing of the first one's file is shown.
    m_window->RefreshStatistic(257, false);
    // Moving to another lift clears the chart and the saved file, even though the refresh passed
    // false.
    QCOMPARE(drawn(), QList<qreal>({0, 0, 0, 0}));
    QVERIFY(!m_window->SaveItem()->isEnabled());

    // A reply that comes after the switch belongs to the lift it was asked for.
    m_window->RefreshStatistic(256, false);
    m_window->ReadItem()->trigger();
    m_window->RefreshStatistic(257, false);
    // The reply comes back for 256 after the window has moved on to 257; it is dropped, so the
    // chart stays empty and there is still no read time.
    reply(nullptr, QStringLiteral("FILE"), file, QString());
    QCOMPARE(drawn(), QList<qreal>({0, 0, 0, 0}));
    QVERIFY(!m_window->ReadTime().isValid());

    // The escalator behind a controller-0 id is no lift: nothing changes.
    QVERIFY(m_tree->FindLiftNode(0x400));
    m_window->RefreshStatistic(0x400, true);
    // The call for the escalator's id leaves the window where it was, still on lift 257.
    QCOMPARE(m_window->CurrentLLI(), 257);

    // A group keeps no statistic file.
    m_window->RefreshStatistic(Group, false);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Statistic Group : Tower Group"));
    // A group has no controller file, so read and clear are both disabled.
    QVERIFY(!m_window->ReadItem()->isEnabled());
    QVERIFY(!m_window->ClearItem()->isEnabled());
}

void tst_TfrmStatistic::liftAndGroupFloors()
{
    showVktKind(0, 0);
    // 257 serves the group's floors from 1 on: its floor 0 is the group's " 1".
    m_window->RefreshStatistic(257, true);
    // Lift 257 serves three of the group's four floors, so the fourth category of its chart is
    // empty.
    QCOMPARE(m_window->VKTChart()->categories(), QStringList({" 1", " 2", " 3", ""}));
    m_window->RefreshStatistic(256, true);
    QCOMPARE(m_window->VKTChart()->categories(), QStringList({" E", " 1", " 2", " 3"}));
}

void tst_TfrmStatistic::slaveTabsFollowTheMasterTab()
{
    m_window->RefreshStatistic(256, true);
    m_window->PageControl()->setCurrentIndex(1);
    // For each master tab, the slave tab captions and the chart kind each slave shows, numbered
    // 101 to 112 across the tabs in order.
    const QList<QPair<QStringList, QList<int>>> expected{
        {{"Floors", "Time"}, {101, 102}},
        {{"Floors", "Time"}, {103, 104}},
        {{"Floors", "Time", "Time [High Resoulution]"}, {105, 106, 107}},
        {{"Floors"}, {108}},
        {{"Floors"}, {109}},
        {{"Duration", "Counter"}, {110, 111}},
        {{"Accumulated"}, {112}},
    };
    QCOMPARE(m_window->Tab_Master()->count(), expected.size());
    for (int master = 0; master < expected.size(); ++master) {
        m_window->Tab_Master()->setCurrentIndex(master);
        QStringList captions;
        QList<int> kinds;
        // Each slave tab is selected in turn, so the kind checked is the one that selection
        // produces.
        for (int slave = 0; slave < m_window->Tab_Slave()->count(); ++slave) {
            m_window->Tab_Slave()->setCurrentIndex(slave);
            captions << m_window->Tab_Slave()->tabText(slave);
            kinds << m_window->ChartKind();
        }
        QCOMPARE(captions, expected.at(master).first);
        QCOMPARE(kinds, expected.at(master).second);
        // Going back to slave 0 has to bring back that tab's first kind, so a master tab carries
        // no earlier slave choice over.
        m_window->Tab_Slave()->setCurrentIndex(0);
        QCOMPARE(m_window->ChartKind(), expected.at(master).second.first());
    }
    // The high-resolution drives: a bar per five minutes.
    m_window->Tab_Master()->setCurrentIndex(2);
    m_window->Tab_Slave()->setCurrentIndex(2);
    // A day in five-minute slots is 24 * 60 / 5 = 288 bars; slot 103 starts at 103 * 5 = 515
    // minutes, that is 08:35.
    QCOMPARE(m_window->VKTChart()->categories().size(), 288);
    QCOMPARE(m_window->VKTChart()->categories().at(103), QStringLiteral("08:35"));
    // A label per slot has no room: at 90 degrees each needs a line's height,
    // or it is cut to an ellipsis. What stands along the bottom fits it.
    m_window->resize(900, 620);
    // The label check below needs a real layout, so the window is shown at a fixed size and the
    // kind is selected again after showing it.
    m_window->show();
    m_window->Tab_Master()->setCurrentIndex(2);
    m_window->Tab_Slave()->setCurrentIndex(2);
    QCOMPARE(m_window->ChartKind(), 107);
    QChart* chart = m_window->VKTChart()->chart();
    // The plot area only gets a width once the chart has been laid out, so the test waits for it.
    QTRY_VERIFY(chart->plotArea().width() > 0);
    QVERIFY(picture(m_window.get(), QStringLiteral("drives-high-resolution")));
    int shown = 0;
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal)) {
        if (!axis->isVisible() || !axis->labelsVisible())
            continue;
        int labels = 0;
        if (auto* bars = qobject_cast<QBarCategoryAxis*>(axis))
            labels = bars->count();
        else if (auto* hours = qobject_cast<QCategoryAxis*>(axis))
            labels = hours->count();
        // Each label shown on a horizontal axis, turned to stand upright, takes one line height of
        // width, so all of them side by side must fit in the plot width.
        QVERIFY2(labels * QFontMetrics(axis->labelsFont()).height() <= chart->plotArea().width(),
                 qPrintable(QString::number(labels)));
        shown += labels;
    }
    // At least one horizontal axis must show labels, so the loop cannot pass by skipping every
    // axis.
    QVERIFY(shown > 0);
}

void tst_TfrmStatistic::recordingCharts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lli");
    QTest::addColumn<bool>("range");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QList<QList<qreal>>>("values");

    const QStringList floors{" E", " 1", " 2", " 3"};
    // The three series are up, down and both; the group's rows give floor 0 two up calls, and
    // floor 2 one up call and one down call.
    QTest::newRow("1 landing calls per floor")
        << 1 << Group << false << floors << QList<QList<qreal>>{{2, 0, 1, 0}, {0, 0, 1, 0}, {2, 0, 2, 0}};
    // Hourly series keep only the hours that had calls, in order: up at 8 (two) and 9 (one), down
    // at 23 (one).
    QTest::newRow("2 landing calls per hour")
        << 2 << Group << false << QStringList() << QList<QList<qreal>>{{2, 1}, {1}, {2, 1, 1}};
    // Waiting times are averaged per floor and shown as whole numbers: floor 0 up (10 + 21) / 2
    // gives 15, and floor 2 in both directions (30 + 40) / 2 gives 35.
    QTest::newRow("3 waiting per floor") << 3 << Group << false << floors
                                         << QList<QList<qreal>>{{15, 0, 30, 0}, {0, 0, 40, 0}, {15, 0, 35, 0}};
    QTest::newRow("4 waiting per time") << 4 << Group << false << QStringList()
                                        << QList<QList<qreal>>{{10, 21, 30, 40}};
    // The last value of each landing call row picks the answering lift: 0, 2, 0 and 2 give A two
    // calls, B none and C two.
    QTest::newRow("5 per answering lift")
        << 5 << Group << false << QStringList({"VKT-A", "VKT-B", "VKT-C"}) << QList<QList<qreal>>{{2, 0, 2}};
    // Lift 256's car calls go to floors 1, 3 and 3, at hours 8, 8 and 10.
    QTest::newRow("6 car calls per floor")
        << 6 << 256 << false << QStringList({" E", " 1", " 2", " 3"}) << QList<QList<qreal>>{{0, 1, 0, 2}};
    QTest::newRow("7 car calls per hour") << 7 << 256 << false << QStringList() << QList<QList<qreal>>{{2, 1}};
    // The recorder keeps a group's landing calls under the group's id: its lifts show them.
    QTest::newRow("1 landing calls of a group lift")
        << 1 << 256 << false << floors << QList<QList<qreal>>{{2, 0, 1, 0}, {0, 0, 1, 0}, {2, 0, 2, 0}};
    QTest::newRow("4 waiting per time of a group lift")
        << 4 << 256 << false << QStringList() << QList<QList<qreal>>{{10, 21, 30, 40}};
    QTest::newRow("5 per answering lift of a group lift")
        << 5 << 256 << false << QStringList({"VKT-A", "VKT-B", "VKT-C"}) << QList<QList<qreal>>{{2, 0, 2}};
    // 2 March alone: "To:" counts its whole day, up to the call at 23:30.
    QTest::newRow("1 with the range of one day")
        << 1 << Group << true << floors << QList<QList<qreal>>{{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}};
}

void tst_TfrmStatistic::recordingCharts()
{
    QFETCH(int, kind);
    QFETCH(int, lli);
    QFETCH(bool, range);
    QFETCH(QStringList, categories);
    QFETCH(QList<QList<qreal>>, values);

    const EleDbRows db(EleDB->ConnectionName());
    // Landing call rows are written under the group's id, car call rows under lift 256.
    QVERIFY(db.call(Port, 0, Group, 0, Up, at(1, 8, 5), 10, 0));
    QVERIFY(db.call(Port, 0, Group, 0, Up, at(1, 8, 20), 21, 2));
    QVERIFY(db.call(Port, 0, Group, 2, Up, at(1, 9, 5), 30, 0));
    QVERIFY(db.call(Port, 0, Group, 2, Down, at(2, 23, 30), 40, 2));
    QVERIFY(db.call(Port, 0, 256, 1, CarCall, at(1, 8, 0), 12));
    QVERIFY(db.call(Port, 0, 256, 3, CarCall, at(1, 8, 30), 14));
    QVERIFY(db.call(Port, 0, 256, 3, CarCall, at(1, 10, 0), 16));
    // A row under another id, with a waiting time of 99 that no expected value contains, so none
    // of the charts may count it.
    QVERIFY(db.call(Port, 0, 0x0210, 0, Up, at(1, 8, 5), 99, 0));

    // The "To:" date is only editable while the date range is on, and both dates are set even when
    // the range is off, to show that they are then ignored.
    m_window->DateRange()->setChecked(range);
    QCOMPARE(m_window->DTTo()->isEnabled(), range);
    m_window->DTFrom()->setDate(QDate(2024, 3, 2));
    m_window->DTTo()->setDate(QDate(2024, 3, 2));
    // Recording tabs are indexed from 0 while kinds are numbered from 1.
    m_window->RecordingTabs()->setCurrentIndex(kind - 1);
    // The refresh draws the recording chart of the selected tab, which then becomes the current
    // chart.
    m_window->RefreshStatistic(lli, true);
    StatisticChartView* chart = m_window->RecordingChart(kind);
    QCOMPARE(m_window->CurrentChart(), chart);
    QCOMPARE(m_window->ChartKind(), kind);
    QCOMPARE(chart->categories(), categories);
    QCOMPARE(chart->values(), values);
    const QString name = lli == Group ? QStringLiteral("Group : Tower Group") : QStringLiteral("Lift : Tower A");
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Statistic ") + name);
    QString subTitle = name;
    if (range) {
        // The subtitle writes the range's days in the short date format of the default locale, the
        // C locale set in initTestCase.
        const QString day = QLocale().toString(QDate(2024, 3, 2), QLocale::ShortFormat);
        subTitle += QStringLiteral(" [") + day + QStringLiteral(" - ") + day + QLatin1Char(']');
    }
    QVERIFY2(chart->subTitle().startsWith(subTitle + QStringLiteral(" (")), qPrintable(chart->subTitle()));
}

void tst_TfrmStatistic::deleteDialog_data()
{
    QTest::addColumn<bool>("landing");
    QTest::addColumn<bool>("car");
    QTest::addColumn<bool>("upTo");
    QTest::addColumn<int>("left");

    // Two landing and two car calls on 1 March, the same on 3 March.
    QTest::newRow("landing calls, all") << true << false << false << 4;
    QTest::newRow("car calls, all") << false << true << false << 4;
    QTest::newRow("both, up to 2 March") << true << true << true << 4;
    QTest::newRow("both, all") << true << true << false << 0;
    QTest::newRow("car calls, up to 2 March") << false << true << true << 6;
}

void tst_TfrmStatistic::deleteDialog()
{
    QFETCH(bool, landing);
    QFETCH(bool, car);
    QFETCH(bool, upTo);
    QFETCH(int, left);

    const EleDbRows db(EleDB->ConnectionName());
    // Two days with a gap between them, so "up to 2 March" splits the rows four and four, and the
    // landing call at 23:59:59 on day 1 tests the end of that day.
    for (int day : {1, 3}) {
        QVERIFY(db.call(Port, 0, Group, 0, Up, at(day, 8), 10, 0));
        QVERIFY(db.call(Port, 0, Group, 1, Down, at(day, 23, 59, 59), 10, 0));
        QVERIFY(db.call(Port, 0, 256, 1, CarCall, at(day, 8), 10));
        QVERIFY(db.call(Port, 0, 256, 2, CarCall, at(day, 12), 10));
    }
    TfrmStatisticDelete* dialog = m_window->DeleteDialog();
    // The dialog starts with yesterday as its "To:" date, and OK stays disabled until a kind of
    // call is ticked.
    QCOMPARE(dialog->DTTo()->date(), QDate::currentDate().addDays(-1));
    QVERIFY(!dialog->btnOK()->isEnabled());
    dialog->cbLandingCalls()->setChecked(landing);
    dialog->cbCarCalls()->setChecked(car);
    QVERIFY(dialog->btnOK()->isEnabled());
    (upTo ? dialog->rbUpTo() : dialog->rbAll())->setChecked(true);
    dialog->DTTo()->setDate(QDate(2024, 3, 2));

    {
        // "No" deletes nothing.
        MessageBoxes no(QMessageBox::No);
        dialog->btnOKClick();
        // The answer No leaves all eight rows in place.
        QCOMPARE(no.texts, QStringList{QStringLiteral(" Do you really want to delete this calls ?")});
        QCOMPARE(callCount(), 8);
    }
    MessageBoxes yes(QMessageBox::Yes);
    dialog->btnOKClick();
    QVERIFY(!yes.texts.value(0).isEmpty());
    // Of eight rows: one kind, all removes four; both up to 2 March removes day 1's four; both,
    // all removes everything; car calls up to 2 March removes two.
    QCOMPARE(callCount(), left);
}

void tst_TfrmStatistic::printAndPictures()
{
    const EleDbRows db(EleDB->ConnectionName());
    // Floor f gets f + 1 calls at consecutive hours, with floor 3 going down, so the landing chart
    // rises floor by floor.
    for (int floor = 0; floor < 4; ++floor) {
        for (int call = 0; call <= floor; ++call)
            QVERIFY(db.call(Port, 0, Group, floor, floor == 3 ? Down : Up, at(1, 8 + call), 10 + call * 5, 0));
    }
    m_window->RefreshStatistic(Group, true);
    m_window->ShowWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->RecordingTabs()->setCurrentIndex(0);
    QVERIFY(picture(m_window.get(), QStringLiteral("1-recording-landing-calls")));

    QByteArray file = StsBuilder::file(3);
    for (int floor = 0; floor <= 3; ++floor) {
        for (int hour = 6; hour < 20; ++hour) {
            // Fourteen hours of varied counts for each floor and direction, so the controller
            // pictures have bars to show.
            StsBuilder::hourly(file, floor, 0, hour, (floor + 1) * (hour % 5 + 1));
            StsBuilder::hourly(file, floor, Up, hour, hour % 3 + floor);
            StsBuilder::hourly(file, floor, Down, hour, hour % 4 + floor);
        }
    }
    // Sixteen states of 1 to 4 hours each; master tab 5 shows them with one mark per state, ending
    // in a percent sign.
    for (int state = 0; state < 16; ++state)
        StsBuilder::stateSeconds(file, state, quint32(3600 * (state % 4 + 1)));
    m_window->RefreshStatistic(256, true);
    showVktKind(1, 0);
    m_window->StatisticReceived(nullptr, QStringLiteral("FILE"), file);
    QVERIFY(picture(m_window.get(), QStringLiteral("2-controller-landing-calls")));
    showVktKind(5, 0);
    QCOMPARE(m_window->VKTChart()->marks().size(), 16);
    QVERIFY(m_window->VKTChart()->marks().first().endsWith(QLatin1String(" %")));
    QVERIFY(picture(m_window.get(), QStringLiteral("3-controller-system-states")));

    // The chart as the preview prints it.
    const QString pdf = QDir(Screenshots::folder()).filePath(QStringLiteral("4-system-states.pdf"));
    {
        // The writer is closed when this block ends, so the file is complete before it is opened
        // below.
        QPdfWriter writer(pdf);
        writer.setPageOrientation(QPageLayout::Landscape);
        QVERIFY(m_window->PrintCurrentChart(writer));
    }
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    // A PDF header and a size above 1000 bytes show that a page was written and not just an empty
    // file.
    QVERIFY(printed.size() > 1000);
    QVERIFY(printed.read(5) == "%PDF-");

    // "Print Statistic" previews the chart shown.
    QString previewTitle;
    {
        ModalAnswers<QWidget> preview(
            [&](QWidget& dialog) {
                // Only the first preview seen is handled, so the picture is taken once however
                // often the callback runs.
                if (!previewTitle.isEmpty())
                    return;
                previewTitle = dialog.windowTitle();
                dialog.resize(900, 700);
                QVERIFY(picture(&dialog, QStringLiteral("4-print-preview")));
                // Closing the preview is what lets the print call return.
                dialog.close();
            },
            50);
        m_window->TBXItemPrintClick();
    }
    QCOMPARE(previewTitle, QStringLiteral("Statistic-Preview"));

    TfrmStatisticDelete* dialog = m_window->DeleteDialog();
    dialog->cbLandingCalls()->setChecked(true);
    dialog->rbUpTo()->setChecked(true);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(picture(dialog, QStringLiteral("5-delete-dialog")));
    dialog->hide();
}

void tst_TfrmStatistic::followsTheLanguage()
{
    m_window->RefreshStatistic(256, true);
    showVktKind(0, 0);
    ChangeLanguage(QStringLiteral("de"));
    // The scope guard puts English back even when a check below fails and ends the test early.
    auto english = qScopeGuard([] { ChangeLanguage(QStringLiteral("en")); });
    // The page text changes after the language is switched, so the first check waits for it.
    QTRY_COMPARE(m_window->PageControl()->tabText(1), QStringLiteral("Statistik der VKT"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Statistik Aufzug : Tower A"));
    QCOMPARE(m_window->Tab_Slave()->tabText(1), QStringLiteral("Zeit"));
    QCOMPARE(m_window->VKTChart()->title(), QStringLiteral("Innenrufe zu Etagen"));
    QCOMPARE(m_window->DeleteDialog()->windowTitle(), QStringLiteral("Statistik löschen"));
}

// A controller reply that comes while the recording-based page is shown is
// drawn into the controller chart with that chart's kind; the page shown keeps
// its own, so the next refresh draws it with its title.
void tst_TfrmStatistic::lateReplyKeepsTheRecordingPageKind()
{
    TfrmStatistic::DownloadDone reply;
    // This stub keeps only the callback, so the reply is sent after the page has changed.
    m_window->SetStartDownload([&](int, int, const TfrmStatistic::DownloadDone& callback, const QString&, QString*) {
        reply = callback;
        return true;
    });
    const EleDbRows db(EleDB->ConnectionName());
    QVERIFY(db.call(Port, 0, 256, 1, CarCall, at(1, 8, 0), 12));
    QByteArray file = StsBuilder::file(3);
    StsBuilder::hourly(file, 1, Up, 8, 4);
    showVktKind(1, 0);
    m_window->RefreshStatistic(256, true);
    m_window->ReadItem()->trigger();
    QVERIFY(reply);

    m_window->PageControl()->setCurrentIndex(0);
    m_window->RecordingTabs()->setCurrentIndex(5);
    QCOMPARE(m_window->ChartKind(), 6);
    // The late reply draws into the controller chart with its own kind, floor 1's four up calls,
    // while the kind shown stays that of recording tab 6.
    reply(nullptr, QStringLiteral("FILE"), file, QString());
    QCOMPARE(m_window->ChartKind(), 6);
    QCOMPARE(m_window->VKTChart()->title(), QStringLiteral("Landing Calls over Floors"));
    QCOMPARE(drawn(), QList<qreal>({0, 4, 0, 0}));

    StatisticChartView* chart = m_window->RecordingChart(6);
    // A refresh draws the recording chart shown, with its own title and lift 256's single car call
    // on floor 1.
    m_window->TBXItemRefreshClick();
    QCOMPARE(m_window->CurrentChart(), chart);
    QCOMPARE(chart->title(), QStringLiteral("Car-Calls / Floors"));
    QCOMPARE(chart->values(), (QList<QList<qreal>>{{0, 1}}));
    // Turning the date range on redraws the same chart with its title kept and the range added to
    // the subtitle.
    m_window->DateRange()->toggle();
    QCOMPARE(chart->title(), QStringLiteral("Car-Calls / Floors"));
    QVERIFY2(chart->subTitle().startsWith(QStringLiteral("Lift : Tower A [")), qPrintable(chart->subTitle()));
}

// "Open from File" reads only a regular file of a statistic's size; anything
// else changes nothing, as an unreadable file does.
void tst_TfrmStatistic::openFromFileReadsOnlyARegularFile_data()
{
    HostileFiles::addRows();
}

void tst_TfrmStatistic::openFromFileReadsOnlyARegularFile()
{
    QFETCH(HostileFiles::Kind, kind);
    // A good file is read first, so the test can see that a bad open leaves it there.
    m_window->RefreshStatistic(512, true);
    showVktKind(0, 0);
    QByteArray file = StsBuilder::file(2);
    StsBuilder::hourly(file, 1, 0, 8, 5);
    m_window->StatisticReceived(nullptr, QStringLiteral("FILE"), file);
    const QDateTime read = m_window->ReadTime();

    const QString path = m_folder.filePath(QStringLiteral("hostile.sts"));
    // Each row makes a different kind of non-regular or unreadable path, sized to the largest
    // statistic file the window accepts.
    QVERIFY(HostileFiles::make(path, kind, VktStatistic::MaxFileSize));
    QVERIFY(!m_window->OpenFromFile(path));
    QCOMPARE(drawn(), QList<qreal>({0, 5, 0}));
    QCOMPARE(m_window->ReadTime(), read);
    // Saving stays possible because the file read before is still held.
    QVERIFY(m_window->SaveItem()->isEnabled());
}

// "Save to File" puts a whole new file in place of the old one and never
// writes into the old one, so a save cut short leaves it as it was.
void tst_TfrmStatistic::saveReplacesTheFileWhole()
{
    m_window->RefreshStatistic(512, true);
    QByteArray file = StsBuilder::file(2);
    StsBuilder::hourly(file, 1, 0, 8, 5);
    m_window->StatisticReceived(nullptr, QStringLiteral("FILE"), file);

    const QString target = m_folder.filePath(QStringLiteral("kept.sts"));
    const QString other = m_folder.filePath(QStringLiteral("kept-link.sts"));
    // link() fails when the new name already exists, so both names are removed first.
    QFile::remove(target);
    QFile::remove(other);
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old statistic");
    }
    // A second name of the old file shows whether its bytes were written into.
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
    // A save that wrote into the old file in place would also change what the second name reads.
    QVERIFY(m_window->SaveToFile(target));
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), file);
    QFile old(other);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The second name still holds the old bytes, so the new content went into a new file put in
    // place of the old one.
    QCOMPARE(old.readAll(), QByteArray("the old statistic"));
}

QTEST_MAIN(tst_TfrmStatistic)
#include "tst_TfrmStatistic.moc"
