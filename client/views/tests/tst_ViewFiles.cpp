// Custom views as files: a view arranged from the project tree written, read
// back and written again; the views of project.dat made, renamed and deleted;
// a background named by a file; the rewrite of every view when the campus
// description changes; and files that are not what they claim to be.
#include <memory>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "client/core/tests/FakeClientUi.h"
#include "client/views/TBmpScrollBox.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TElevatorTreeModel.h"
#include "client/views/ViewFiles.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/EscalatorArtwork.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TButtonOpt.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorImage.h"
#include "client/visual/TTextLayer.h"
#include "shared/IniFile.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

const QString Data = QStringLiteral(ZARN_VIEWS_DATA);

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The warnings logged while it exists.
class WarningLog
{
public:
    WarningLog()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QString all() const { return lines.join(QLatin1Char('\n')); }
    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // QtInfoMsg sorts above the warnings.
        if (s_current && (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg))
            s_current->lines.append(text);
    }
    static inline WarningLog* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// The artwork lists of the main window, found by their names.
struct Artwork
{
    std::unique_ptr<TCabinBitmapList> oneDoor{CabinArtwork::oneDoor(nullptr)};
    std::unique_ptr<TCabinBitmapList> twoDoors{CabinArtwork::twoDoors(nullptr)};
    std::unique_ptr<TBitmap32List> buttons{ButtonArtwork::make(nullptr)};
    std::unique_ptr<TEscalatorBitmapList> escalators{EscalatorArtwork::escalators(nullptr)};
    std::unique_ptr<TMiniEscalatorBitmapList> arrows{EscalatorArtwork::arrows(nullptr)};

    void give(TElevatorScrollBox& box) const
    {
        box.SetBmlCabin1Door(oneDoor.get());
        box.SetBmlCabin2Door(twoDoors.get());
        box.SetBmlButton(buttons.get());
        box.SetBmlEscalator(escalators.get());
        box.SetBmlMiniEscalator(arrows.get());
    }
};

TTreeNodeData* nodeNamed(const TElevatorTree& tree, const QString& name)
{
    for (TTreeNodeData* node : tree.Model()->AllNodes()) {
        if (TElevatorTree::NodeText(node) == name)
            return node;
    }
    return nullptr;
}

template <class Picture> QList<Picture*> picturesIn(const TElevatorScrollBox& box)
{
    QList<Picture*> found;
    for (QObject* child : box.ClientWidget()->children()) {
        if (auto* picture = qobject_cast<Picture*>(child))
            found.append(picture);
    }
    return found;
}

// Lifts in a row as the view editor drops them: far past 16384 pixels, as
// many as an operator drops from the largest campus and the view bound lets
// through.
constexpr int RowOfLargeLifts = 600;

// A campus of groups of eight lifts, each lift named after its place in the
// campus; the lifts differ in floors, door sides and calls, and so in width.
QByteArray campusOfGroups(int groups)
{
    QByteArray xml = "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\n"
                     "<CAMPUS created=\"01.03.2024 10:00:00\">\n";
    for (int g = 0; g < groups; ++g) {
        const QByteArray kob = QByteArray::number(g + 1);
        const int floors = 2 + g % 5;
        xml += "  <GROUP KOB=\"" + kob + "\" GroupMembers=\"8\" KOFloor=\"0\" Anlage-Text=\"G" + kob +
               "\" FriendlyName=\"Group " + kob + "\">\n";
        for (int f = 0; f < floors; ++f)
            xml += "    <FLOOR Nr=\"" + QByteArray::number(f) + "\" EAZText=\"" + QByteArray::number(f) +
                   "\" RelPos=\"" + QByteArray::number(3000 * f) + "\" RufeProg=\"" +
                   QByteArray::number(f == 0 ? 1 : (f == floors - 1 ? 2 : 4)) + "\" DoorProg=\"3\" />\n";
        for (int l = 0; l < 8; ++l) {
            const QByteArray name = "L" + QByteArray::number(g * 8 + l);
            xml += "    <GROUPLIFT KOB=\"" + kob + "\" VKT-Nr=\"" + QByteArray::number(l) + "\" DoorCount=\"" +
                   QByteArray::number(1 + (l + g) % 2) + "\" KOFloor=\"0\" GroupOffset=\"0\" Anlage-Text=\"" + name +
                   "\" FriendlyName=\"" + name + "\">\n";
            for (int f = 0; f < floors; ++f)
                xml += "      <FLOOR Nr=\"" + QByteArray::number(f) + "\" EAZText=\"" + QByteArray::number(f) +
                       "\" RelPos=\"" + QByteArray::number(3000 * f) + "\" RufeProg=\"0\" DoorProg=\"" +
                       QByteArray::number(1 + (l + f) % 3) + "\" />\n";
            xml += "    </GROUPLIFT>\n";
        }
        xml += "  </GROUP>\n";
    }
    return xml + "</CAMPUS>\n";
}

// The pictures of a view in the order of the file, each with its lift and
// where it stands.
QStringList placesOf(const TElevatorScrollBox& box)
{
    QStringList places;
    for (QObject* child : box.ClientWidget()->children()) {
        if (auto* picture = qobject_cast<TElevatorImage*>(child))
            places << QStringLiteral("%1 (%2) at %3,%4 %5x%6")
                          .arg(picture->ControlName())
                          .arg(picture->LiftID())
                          .arg(picture->x())
                          .arg(picture->y())
                          .arg(picture->width())
                          .arg(picture->height());
    }
    return places;
}

// The project folder of the tests: campus.xml, project.dat with the sections of
// views 1 and 3, and a background picture.
struct Project
{
    QTemporaryDir dir;
    TElevatorTree tree;
    Artwork artwork;

    bool open(const QString& campus = QStringLiteral("campus.xml"))
    {
        // A floor plan's place: stripes the pictures stand on.
        QImage back(880, 450, QImage::Format_RGB32);
        back.fill(QColor(214, 230, 214));
        for (int y = 0; y < back.height(); y += 40)
            for (int x = 0; x < back.width(); ++x)
                back.setPixel(x, y, qRgb(120, 160, 120));
        return dir.isValid() && QFile::copy(Data + QStringLiteral("/project.dat"), path("project.dat")) &&
               QFile::setPermissions(path("project.dat"), QFile::ReadOwner | QFile::WriteOwner) &&
               QFile::copy(Data + QLatin1Char('/') + campus, path("campus.xml")) && back.save(path("back.png")) &&
               tree.LoadCampusXml(dir.path());
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Two large lifts of the group, a nested view with an overview box of the
    // single lift and both escalator pictures, over a background by file.
    void arrange(TElevatorScrollBox& box)
    {
        artwork.give(box);
        box.setObjectName(QStringLiteral("MainElevatorBox"));
        box.resize(900, 480);
        box.SetBaseFolder(tree.GetProjectPath());
        box.SetNameLabelText(QStringLiteral("Custom View"));
        box.SetBackBitmapFile(QStringLiteral("back.png"));
        box.SetUpdating(true);
        box.InsertNode(&tree, nodeNamed(tree, QStringLiteral("Group North")), 0, 0);
        box.SetUpdating(false);
        TElevatorScrollBox* nested = box.AddSubBox(420, 40);
        nested->resize(440, 300);
        nested->SetNameLabelText(QStringLiteral("Annex & Mall"));
        nested->SetNameLabelColor(TColor(0x000080));
        nested->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
        nested->InsertNode(&tree, nodeNamed(tree, QStringLiteral("Annex")), 10, 30);
        TTreeNodeData* escalator = nodeNamed(tree, QStringLiteral("Mall Up"));
        nested->AddEscalatorImage(&tree, escalator, 120, 40, 1, 0);
        nested->AddMiniEscalatorImage(&tree, escalator, 300, 30, 1, 0);
    }
};

} // namespace

class tst_ViewFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void writtenReadAndWrittenAgain();
    void handlersComeFromTheShownView();
    void viewsOfTheProject();
    void unwritableProjectFileChangesNothing();
    void backgroundByFile();
    void newCampusRewritesEveryView();
    void refreshKeepsTheButtonColumns_data();
    void refreshKeepsTheButtonColumns();
    void badViewFiles_data();
    void badViewFiles();
    void viewThatReadingRefusesIsNotWritten_data();
    void viewThatReadingRefusesIsNotWritten();
    void viewWeighedByItsFileAlone_data();
    void viewWeighedByItsFileAlone();
    void pictureAtTheSizeBound_data();
    void pictureAtTheSizeBound();
    void rowOfLargeLiftsKeepsItsOrder();
    void placeLeftOutKeepsTheFileOrder_data();
    void placeLeftOutKeepsTheFileOrder();
    void idleViewDoesNotRepaint_data();
    void idleViewDoesNotRepaint();
};

void tst_ViewFiles::initTestCase()
{
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    // The refusals' figures as an English desktop groups them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_ViewFiles::writtenReadAndWrittenAgain()
{
    Project project;
    QVERIFY(project.open());
    TElevatorScrollBox box;
    project.arrange(box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QString file = project.path("CustomView1.dfm");
    QVERIFY(SaveViewFile(&box, file, false));
    const QByteArray written = readAll(file);
    if (qEnvironmentVariableIsSet("ZARN_WRITE_GOLDEN"))
        writeAll(Data + QStringLiteral("/golden.dfm"), written);
    QCOMPARE(QString::fromLatin1(written), QString::fromLatin1(readAll(Data + QStringLiteral("/golden.dfm"))));
    QVERIFY(!Screenshots::save(&box, QStringLiteral("1-arranged")).isEmpty());

    // Read into an empty view: the same classes in the same places, the same
    // properties, and written again the same bytes. (An overview picture
    // turns see-through when its angle is set, also when it is read: that
    // line comes with the first reading.)
    TElevatorScrollBox read;
    project.artwork.give(read);
    read.setObjectName(QStringLiteral("MainElevatorBox"));
    QVERIFY(LoadViewFile(&read, file, false));
    AttachViewHandlers(&read, ViewHandlers::of(read), project.tree.GetProjectPath());
    read.SetUpdating(false);
    read.show();
    QVERIFY(QTest::qWaitForWindowExposed(&read));
    QCOMPARE(picturesIn<TElevatorImage>(read).size(), 2);
    const QList<TElevatorScrollBox*> nested = picturesIn<TElevatorScrollBox>(read);
    QCOMPARE(nested.size(), 1);
    QCOMPARE(picturesIn<TMiniElevatorImage>(*nested[0]).size(), 1);
    QCOMPARE(picturesIn<TEscalatorImage>(*nested[0]).size(), 1);
    QCOMPARE(picturesIn<TMiniEscalatorImage>(*nested[0]).size(), 1);
    const auto withoutSeeThrough = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("\\r\\n *Transparent = True")));
    };
    const QString dump = ViewFileText(&read);
    if (qEnvironmentVariableIsSet("ZARN_WRITE_GOLDEN"))
        writeAll(QDir::temp().filePath("read.dfm"), dump.toLatin1());
    QCOMPARE(withoutSeeThrough(dump), withoutSeeThrough(QString::fromLatin1(written)));
    const QString again = project.path("again.dfm");
    QVERIFY(SaveViewFile(&read, again, false));
    QCOMPARE(QString::fromLatin1(readAll(again)), dump);
    TElevatorScrollBox third;
    project.artwork.give(third);
    third.setObjectName(QStringLiteral("MainElevatorBox"));
    QVERIFY(LoadViewFile(&third, again, false));
    third.show();
    QVERIFY(QTest::qWaitForWindowExposed(&third));
    QCOMPARE(ViewFileText(&third), dump);

    QCOMPARE(read.grab().toImage(), box.grab().toImage());
    QVERIFY(!Screenshots::save(&read, QStringLiteral("2-read-back")).isEmpty());

    // Only the text form.
    QVERIFY(!SaveViewFile(&read, again, true));
    TElevatorScrollBox raw;
    QString error;
    QVERIFY(!LoadViewFile(&raw, file, true, &error));
    QVERIFY(raw.ClientWidget()->findChildren<TMonitorImage*>().isEmpty());
}

void tst_ViewFiles::handlersComeFromTheShownView()
{
    Project project;
    QVERIFY(project.open());
    TElevatorScrollBox arranged;
    project.arrange(arranged);
    const QString file = project.path("CustomView1.dfm");
    QVERIFY(SaveViewFile(&arranged, file, false));

    // The main window's handlers, kept by the view it shows.
    QStringList calls;
    TElevatorScrollBox shown;
    project.artwork.give(shown);
    shown.OnButtonPress = [&](TElevatorImage*, Qt::MouseButton, int, int, TButtonType, bool&, bool&, bool&) {
        calls << "button";
    };
    shown.OnNameClick = [&](TMonitorImage* sender, Qt::MouseButton, Qt::KeyboardModifiers) {
        calls << "name " + sender->ControlName();
    };
    shown.OnDblClick = [&](TMonitorImage* sender) { calls << "double " + sender->ControlName(); };
    shown.SetOnLabelClick([&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { calls << "label"; });
    shown.OnMouseDown = [&](QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        calls << QStringLiteral("down %1 %2,%3").arg(sender == &shown ? "main" : "nested").arg(x).arg(y);
    };
    shown.OnContextPopup = [&](QObject*, QPoint, bool& handled) {
        calls << "popup";
        handled = true;
    };
    project.tree.LoadCustomView(&shown, project.tree.NewCustomView());
    QVERIFY(picturesIn<TElevatorImage>(shown).isEmpty()); // a new view has no file yet
    TTreeNodeData* lobby = nodeNamed(project.tree, QStringLiteral("Lobby"));
    project.tree.LoadCustomView(&shown, lobby);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    TElevatorScrollBox* nested = picturesIn<TElevatorScrollBox>(shown).value(0);
    QVERIFY(nested);
    QCOMPARE(nested->BaseFolder(), project.tree.GetProjectPath());

    TElevatorImage* lift = picturesIn<TElevatorImage>(shown).value(0);
    TMiniElevatorImage* box = picturesIn<TMiniElevatorImage>(*nested).value(0);
    TEscalatorImage* escalator = picturesIn<TEscalatorImage>(*nested).value(0);
    QVERIFY(lift->OnButtonPress && lift->OnNameClick && !lift->OnDblClick);
    lift->OnNameClick(lift, Qt::LeftButton, {});
    box->OnNameClick(box, Qt::LeftButton, {});
    box->OnDblClick(box);
    escalator->OnNameClick(escalator, Qt::LeftButton, {});
    QTest::mouseClick(nested->NameLabel(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(nested->viewport(), Qt::LeftButton, {}, QPoint(400, 250));
    QTest::mouseClick(shown.viewport(), Qt::LeftButton, {}, QPoint(880, 400));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(870, 410), shown.viewport()->mapToGlobal(QPoint(870, 410)));
    QApplication::sendEvent(shown.viewport(), &menu);
    QCOMPARE(calls, (QStringList{"name North A", "name Annex", "double Annex", "name Mall Up", "label",
                                 "down nested 400,250", "down main 880,400", "popup"}));
}

void tst_ViewFiles::viewsOfTheProject()
{
    Project project;
    QVERIFY(project.open());
    TElevatorTree& tree = project.tree;

    // Sections 1 and 3 are taken: the new view is number 2, without a file.
    TTreeNodeData* made = tree.NewCustomView();
    QVERIFY(made && made->Kind == TNodeKind::nkCustomView);
    QCOMPARE(TElevatorTree::NodeText(made), QStringLiteral("unbenannt 2"));
    QCOMPARE(made->View->FileName, project.path("CustomView2.dfm"));
    QCOMPARE(tree.NodeParent(made)->Kind, TNodeKind::nkViewRoot);
    QVERIFY(!QFile::exists(made->View->FileName));
    QCOMPARE(IniFile(project.path("project.dat")).readString("CustomView2", "NAME"), QStringLiteral("unbenannt 2"));

    TElevatorScrollBox box;
    project.arrange(box);
    QVERIFY(tree.SaveCustomView(&box, made));
    QVERIFY(QFile::exists(made->View->FileName));
    QVERIFY(!tree.SaveCustomView(&box, tree.ProjectNode()));

    tree.RenameCustomView(made, QStringLiteral("Entrance 'B'"));
    QCOMPARE(TElevatorTree::NodeText(made), QStringLiteral("Entrance 'B'"));
    QCOMPARE(IniFile(project.path("project.dat")).readString("CustomView2", "NAME"), QStringLiteral("Entrance 'B'"));

    // Read anew, the tree lists it under its name.
    TElevatorTree again;
    QVERIFY(again.LoadCampusXml(project.dir.path()));
    QVERIFY(nodeNamed(again, QStringLiteral("Entrance 'B'")));

    // Delete: only a custom view; its section, file and node go.
    QVERIFY(!tree.DeleteCustomView(nullptr));
    QVERIFY(!tree.DeleteCustomView(tree.ProjectNode()));
    QVERIFY(!tree.DeleteCustomView(nodeNamed(tree, QStringLiteral("Views"))));
    const QString file = made->View->FileName;
    QVERIFY(tree.DeleteCustomView(made));
    QVERIFY(!QFile::exists(file));
    QVERIFY(!IniFile(project.path("project.dat")).sectionExists("CustomView2"));
    QVERIFY(!nodeNamed(tree, QStringLiteral("Entrance 'B'")));
    QVERIFY(nodeNamed(tree, QStringLiteral("Lobby")) && nodeNamed(tree, QStringLiteral("Roof")));

    // Without a view root there is nothing to add to.
    TElevatorTree empty;
    QCOMPARE(empty.NewCustomView(), nullptr);
}

// project.dat taken by something no write replaces (a folder: root writes
// everywhere else): each change is refused in the error box, and the tree and
// the files stay as they were.
void tst_ViewFiles::unwritableProjectFileChangesNothing()
{
    Project project;
    QVERIFY(project.open());
    TElevatorTree& tree = project.tree;
    TTreeNodeData* lobby = nodeNamed(tree, QStringLiteral("Lobby"));
    QVERIFY(lobby);
    TElevatorScrollBox box;
    project.arrange(box);
    QVERIFY(tree.SaveCustomView(&box, lobby));
    const QString lobbyFile = lobby->View->FileName;
    const qsizetype nodes = tree.Model()->AllNodes().size();
    QVERIFY(QFile::remove(project.path("project.dat")));
    QVERIFY(QDir(project.dir.path()).mkdir(QStringLiteral("project.dat")));
    FakeClientUi ui;
    WarningLog log;

    QCOMPARE(tree.NewCustomView(), nullptr);
    QCOMPARE(ui.errorBoxes.size(), 1);
    QVERIFY(ui.errorBoxes.last().contains(QLatin1String("project.dat")));
    QCOMPARE(tree.Model()->AllNodes().size(), nodes);

    tree.RenameCustomView(lobby, QStringLiteral("Hall"));
    QCOMPARE(ui.errorBoxes.size(), 2);
    QCOMPARE(TElevatorTree::NodeText(lobby), QStringLiteral("Lobby"));

    QVERIFY(!tree.DeleteCustomView(lobby));
    QCOMPARE(ui.errorBoxes.size(), 3);
    QCOMPARE(nodeNamed(tree, QStringLiteral("Lobby")), lobby);
    QVERIFY(QFile::exists(lobbyFile));
    QCOMPARE(tree.Model()->AllNodes().size(), nodes);
}

void tst_ViewFiles::backgroundByFile()
{
    Project project;
    QVERIFY(project.open());
    TElevatorScrollBox box;
    project.arrange(box);
    // An embedded picture as well: the file's name wins, the data is not written.
    QImage embedded(8, 8, QImage::Format_RGB32);
    embedded.fill(Qt::red);
    box.SetBackBitmap(embedded);
    box.SetBackBitmapFile(QStringLiteral("back.png"));
    TTreeNodeData* lobby = nodeNamed(project.tree, QStringLiteral("Lobby"));
    QVERIFY(project.tree.SaveCustomView(&box, lobby));
    const QByteArray text = readAll(lobby->View->FileName);
    QVERIFY(text.contains("BackBitmapFile = 'back.png'"));
    QVERIFY(!text.contains("BackBitmap.Data"));
    // Shown again at once.
    QCOMPARE(box.BackgroundBitmap().size(), QSize(880, 450));

    TElevatorScrollBox shown;
    project.artwork.give(shown);
    shown.SetColor(TColor(0x808000));
    project.tree.LoadCustomView(&shown, lobby);
    QCOMPARE(shown.BackgroundBitmap().size(), QSize(880, 450));

    // Moved away: the stored colour only.
    QVERIFY(QFile::rename(project.path("back.png"), project.path("elsewhere.png")));
    TElevatorScrollBox without;
    project.artwork.give(without);
    project.tree.LoadCustomView(&without, lobby);
    QVERIFY(without.BackgroundBitmap().isNull() || without.BackgroundBitmap().size().isEmpty());
    QCOMPARE(without.Color(), box.Color());
    QCOMPARE(without.BackBitmapFile(), QStringLiteral("back.png"));
}

void tst_ViewFiles::newCampusRewritesEveryView()
{
    Project project;
    QVERIFY(project.open());
    TElevatorScrollBox box;
    project.arrange(box);
    // The operator's own look: a colour, a switched-on column, a place.
    TElevatorImage* first = picturesIn<TElevatorImage>(box).value(0);
    first->SetColorShaft(0xFF102030u);
    picturesIn<TElevatorImage>(box).value(1)->ButtonOpt()->SetAutoADRA2(true);
    TElevatorScrollBox* nested = picturesIn<TElevatorScrollBox>(box).value(0);
    nested->move(430, 50);
    TTreeNodeData* lobby = nodeNamed(project.tree, QStringLiteral("Lobby"));
    TTreeNodeData* roof = nodeNamed(project.tree, QStringLiteral("Roof"));
    QVERIFY(project.tree.SaveCustomView(&box, lobby));
    // A second view whose file broke: left as it is, not written over by what was read of it.
    const QByteArray broken = readAll(lobby->View->FileName).left(900);
    QVERIFY(writeAll(roof->View->FileName, broken));
    // A view of a lift the campus no longer holds keeps its floors.
    QByteArray stray = readAll(lobby->View->FileName);
    stray.replace("LiftID = 512", "LiftID = 2816");
    QVERIFY(writeAll(project.path("CustomView4.dfm"), stray));
    IniFile ini(project.path("project.dat"));
    ini.writeString("CustomView4", "NAME", "Stray");
    QVERIFY(ini.save());

    // The controller's floor table changed: a fourth floor, other positions and words.
    QVERIFY(QFile::remove(project.path("campus.xml")));
    QVERIFY(QFile::copy(Data + QStringLiteral("/campus-new.xml"), project.path("campus.xml")));
    TElevatorTree tree;
    QStringList progress;
    WarningLog log;
    QVERIFY(tree.LoadCampusXml(project.dir.path(), QString(),
                               [&](TElevatorTree*, const QString& name) { progress << name; }));
    // Every view with a file, each named once.
    QCOMPARE(progress, (QStringList{"Lobby", "Roof", "Stray"}));
    QVERIFY2(log.all().contains("is left as it is"), qPrintable(log.all()));
    QCOMPARE(readAll(roof->View->FileName), broken);
    QCOMPARE(IniFile(project.path("project.dat")).readString("GENERAL", "VIEWCAMPUSUPDATE"),
             QStringLiteral("02.03.2024 08:00:00"));

    TElevatorScrollBox read;
    project.artwork.give(read);
    QVERIFY(LoadViewFile(&read, lobby->View->FileName, false));
    const QList<TElevatorImage*> lifts = picturesIn<TElevatorImage>(read);
    QCOMPARE(lifts.size(), 2);
    for (TElevatorImage* lift : lifts) {
        QCOMPARE(lift->RealPosFloor(), (QStringList{"0", "3000", "6200", "9400"}));
        QCOMPARE(lift->FloorTextA(), (QStringList{"E", "1", "2", "3"}));
    }
    // The group controller's picture takes the group's words, the other lift its own doors.
    TElevatorImage* controller = lifts[0]->LiftType() == TLiftType::ltGroupController ? lifts[0] : lifts[1];
    TElevatorImage* member = controller == lifts[0] ? lifts[1] : lifts[0];
    QCOMPARE(controller->ButtonConfig(), (QStringList{"$10001", "$40001", "$40003", "$20001"}));
    QCOMPARE(member->ButtonConfig(), (QStringList{"$00003", "$00002", "$00001", "$00001"}));
    // Shaft zones are no part of a view file; the refresh fills them from the floors.
    QVERIFY(controller->Zones(3).isEmpty());
    RefreshViewImages(&tree, &read);
    QCOMPARE(controller->Zones(3), (QList<QPair<int, int>>{{9600, 10100}}));
    // Up and down seen on the group's words: both landing columns at both
    // doors. The other lift has no landing calls of its own: nothing is
    // switched on for them, and what the operator switched on stays.
    const TButtonOpt* calls = controller->ButtonOpt();
    QVERIFY(calls->AutoIDRA() && calls->AutoADRA1() && calls->AutoADRA2());
    QVERIFY(calls->AutoIDRB() && calls->AutoADRB1() && calls->AutoADRB2());
    QVERIFY(member->ButtonOpt()->AutoIDRA() && member->ButtonOpt()->AutoIDRB());
    QVERIFY(!member->ButtonOpt()->AutoADRA1() && member->ButtonOpt()->AutoADRA2());
    // Place, size and colours kept.
    TElevatorImage* before = picturesIn<TElevatorImage>(box).value(0);
    QCOMPARE(controller->ColorShaft(), TColor32(0xFF102030u));
    QCOMPARE(controller->ColorBG(), before->ColorBG());
    TElevatorScrollBox* readNested = picturesIn<TElevatorScrollBox>(read).value(0);
    QCOMPARE(readNested->geometry(), QRect(430, 50, 440, 300));
    QCOMPARE(readNested->NameLabelColor(), TColor(0x000080));
    TMiniElevatorImage* annex = picturesIn<TMiniElevatorImage>(*readNested).value(0);
    QCOMPARE(annex->RealPosFloor(), (QStringList{"0", "3300"}));
    TEscalatorImage* escalator = picturesIn<TEscalatorImage>(*readNested).value(0);
    QCOMPARE(escalator->EscalatorTyp(), 2);
    QCOMPARE(escalator->GenericTyp(), 5);

    // The stray lift's box kept its floors.
    TElevatorScrollBox strayView;
    project.artwork.give(strayView);
    QVERIFY(LoadViewFile(&strayView, project.path("CustomView4.dfm"), false));
    TMiniElevatorImage* strayBox = picturesIn<TMiniElevatorImage>(*picturesIn<TElevatorScrollBox>(strayView)[0])[0];
    QCOMPARE(strayBox->LiftID(), 2816);
    QCOMPARE(strayBox->RealPosFloor(), (QStringList{"0", "3300"}));

    // The same campus again: nothing is rewritten.
    const QByteArray rewritten = readAll(lobby->View->FileName);
    progress.clear();
    TElevatorTree same;
    QVERIFY(same.LoadCampusXml(project.dir.path(), QString(),
                               [&](TElevatorTree*, const QString& name) { progress << name; }));
    QVERIFY(progress.isEmpty());
    QCOMPARE(readAll(lobby->View->FileName), rewritten);
}

void tst_ViewFiles::refreshKeepsTheButtonColumns_data()
{
    // The landing calls of the three floors of the group.
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("down calls only") << QStringList{"1", "1", "1"};
    QTest::newRow("up calls only") << QStringList{"2", "2", "2"};
    QTest::newRow("one up/down button") << QStringList{"3", "3", "3"};
    QTest::newRow("up, both, down") << QStringList{"2", "4", "1"};
}

// A view saved from the tree and brought up to the same campus again keeps
// the button columns its pictures had, and so their width.
void tst_ViewFiles::refreshKeepsTheButtonColumns()
{
    QFETCH(QStringList, calls);
    Project project;
    QVERIFY(project.open());
    QByteArray campus = readAll(project.path("campus.xml"));
    const QByteArray group = "FriendlyName=\"Group North\"";
    qsizetype at = campus.indexOf(group);
    QVERIFY(at > 0);
    for (const QString& call : calls) {
        at = campus.indexOf("RufeProg=\"", at) + 10;
        campus[at] = call.at(0).toLatin1();
    }
    QVERIFY(writeAll(project.path("campus.xml"), campus));
    TElevatorTree tree;
    QVERIFY(tree.LoadCampusXml(project.dir.path()));

    TElevatorScrollBox box;
    project.artwork.give(box);
    box.resize(900, 480);
    box.SetUpdating(true);
    box.InsertNode(&tree, nodeNamed(tree, QStringLiteral("Group North")), 0, 0);
    box.SetUpdating(false);
    const auto columnsOf = [](const TElevatorScrollBox& view) {
        QStringList list;
        for (const TElevatorImage* lift : picturesIn<TElevatorImage>(view)) {
            const TButtonOpt* b = lift->ButtonOpt();
            list << QStringLiteral("%1:%2%3%4%5%6%7 %8")
                        .arg(lift->LiftID())
                        .arg(int(b->AutoIDRA()))
                        .arg(int(b->AutoIDRB()))
                        .arg(int(b->AutoADRA1()))
                        .arg(int(b->AutoADRA2()))
                        .arg(int(b->AutoADRB1()))
                        .arg(int(b->AutoADRB2()))
                        .arg(lift->width());
        }
        return list;
    };
    const QStringList built = columnsOf(box);
    QCOMPARE(built.size(), 2);

    const QString file = project.path("columns.dfm");
    QVERIFY(SaveViewFile(&box, file, false));
    TElevatorScrollBox read;
    project.artwork.give(read);
    QVERIFY(LoadViewFile(&read, file, false));
    QCOMPARE(columnsOf(read), built);
    RefreshViewImages(&tree, &read);
    QCOMPARE(columnsOf(read), built);
}

void tst_ViewFiles::badViewFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<int>("pictures"); // what was read stays

    const QByteArray golden = readAll(Data + QStringLiteral("/golden.dfm"));
    const qsizetype second = golden.indexOf("object TElevatorImage", golden.indexOf("object TElevatorImage") + 1);
    QTest::newRow("truncated") << golden.left(second + 400) << false << "'end' missing" << 2;
    QByteArray unknownClass = golden;
    unknownClass.insert(second, "  object Knob: TButton\n    Caption = 'x'\n  end\n");
    QTest::newRow("unknown class") << unknownClass << false << "Class TButton not found" << 1;
    QByteArray unknownProperty = golden;
    unknownProperty.insert(golden.indexOf("\n") + 1, "  Flavour = 3\n  OnDblClick = MainElevatorBoxDblClick\n");
    QTest::newRow("unknown property, a handler") << unknownProperty << true << "unknown property Flavour" << 5;
    QByteArray deep;
    for (int i = 0; i < 1000; ++i)
        deep += "object TElevatorScrollBox\n";
    deep += QByteArray("end\n").repeated(1000);
    QTest::newRow("nested 1000 deep") << deep << false << "nested deeper than 32" << 0;
    // Nested views at every depth together: the golden view holds one, and
    // each of the nested views here holds one more.
    const auto nestedViews = [&](int pairs, int singles) {
        QByteArray views = golden;
        views.insert(second, QByteArray("  object TElevatorScrollBox\r\n  end\r\n").repeated(singles) +
                                 QByteArray("  object TElevatorScrollBox\r\n    object TElevatorScrollBox\r\n"
                                            "    end\r\n  end\r\n")
                                     .repeated(pairs));
        return views;
    };
    QTest::newRow("256 nested views") << nestedViews(127, 1) << true << "" << 5;
    // Places at the bound, nested as deep as a file may nest: the sums of
    // the places pass the int range, the view still shows.
    QByteArray farChain = "object V: TElevatorScrollBox\r\n";
    for (int i = 0; i < 30; ++i)
        farChain += "object TElevatorScrollBox\r\n  Left = 1073741824\r\n  Top = -1073741824\r\n";
    farChain += "object TMiniElevatorImage\r\n  Left = 1073741824\r\n  Top = 1073741824\r\nend\r\n" +
                QByteArray("end\r\n").repeated(31);
    QTest::newRow("nested views at the farthest places") << farChain << true << "" << 1;
    // A far place widens the view, and a top-aligned picture with it: weighed
    // as the layout would stretch it, the view is refused.
    const QByteArray stretched = "object V: TElevatorScrollBox\r\n"
                                 "  object TMiniElevatorImage\r\n    Align = alTop\r\n    Height = 62\r\n  end\r\n"
                                 "  object TMiniElevatorImage\r\n    Left = 1000000000\r\n  end\r\nend\r\n";
    QTest::newRow("far place, top-aligned picture") << stretched << false << "MB a view may take" << 0;
    QTest::newRow("257 nested views") << nestedViews(128, 0) << false << "more than the 256 nested views" << 0;
    QByteArray large = golden;
    large.insert(golden.indexOf("\n") + 1, "  NameLabelText = '" + QByteArray(17 * 1024 * 1024, 'x') + "'\n");
    QTest::newRow("several MB") << large << false << "cannot be read" << 0;
    QByteArray hex = golden;
    hex.insert(golden.indexOf("\n") + 1, "  BackBitmap.Data = {\n    0A1G}\n");
    QTest::newRow("broken hex block") << hex << false << "bad hexadecimal data" << 0;
    // A picture whose header names a size no memory holds.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = char(0xFF);
    bmp[19] = char(0xFF);
    bmp[20] = 0x7F;
    bmp[22] = char(0xFF);
    bmp[23] = char(0xFF);
    bmp[24] = 0x7F;
    bmp[26] = 1;
    bmp[28] = 24;
    QByteArray huge = golden;
    huge.insert(golden.indexOf("\n") + 1, "  BackBitmap.Data = {" + bmp.toHex().toUpper() + "}\n");
    QTest::newRow("embedded picture too large") << huge << true << "invalid value for BackBitmap.Data" << 5;
    // Sizes and places no screen has: each is ignored and told, the rest of the view loads.
    QByteArray hugePicture = golden;
    hugePicture.replace("    width = 146\r\n    height = 458", "    width = 2147483647\r\n    height = 2147483647");
    QTest::newRow("picture of 2147483647 squared")
        << hugePicture << true << "TElevatorImage: width = 2147483647 lies beyond 7168" << 5;
    QByteArray farView = golden;
    farView.replace("    Left = 420\r\n    Top = 40\r\n    Width = 440",
                    "    Left = 420\r\n    Top = -1073741825\r\n    Width = 1000000");
    farView.replace("      width = 40\r\n", "      width = 40\r\n      Constraints.MinHeight = 99999\r\n");
    QTest::newRow("nested view and box beyond")
        << farView << true << "TElevatorScrollBox: Top = -1073741825 lies beyond 1073741824" << 5;
    // The text strips' places and sizes are bounded as the pictures' are.
    QByteArray wideStrip = golden;
    wideStrip.replace("    TxtLayerStatus.Width = 146\r\n    TxtLayerStatus.Height = 20",
                      "    TxtLayerStatus.Width = 100000\r\n    TxtLayerStatus.Height = 2000");
    QTest::newRow("strip beyond") << wideStrip << true
                                  << "TElevatorImage: TxtLayerStatus.Width = 100000 lies beyond 7168" << 5;
    // Beyond what a view may hold, a view is refused before anything of it is
    // made, whatever the file's size: a minimal picture takes 36 bytes.
    QByteArray crowded = golden;
    crowded.insert(second, QByteArray("  object TMiniElevatorImage\r\n  end\r\n").repeated(460000));
    QTest::newRow("460,000 pictures") << crowded << false << "pictures and views, more than the" << 0;
    // Each within the size bound, together beyond what a view may take.
    QByteArray spacious = golden;
    spacious.insert(second, QByteArray("  object TMiniElevatorImage\r\n    Constraints.MinHeight = 7168\r\n"
                                       "    Constraints.MinWidth = 7168\r\n  end\r\n")
                                .repeated(3));
    QTest::newRow("three pictures 7168 squared at least") << spacious << false << "(4 overview lift boxes take 1," << 0;
    QByteArray largeStrip = golden;
    for (const QByteArray strip : {"Name", "EAZ", "Status", "SHK"}) {
        const qsizetype at = largeStrip.indexOf("TxtLayer" + strip + ".Width = ");
        largeStrip.insert(at, "TxtLayer" + strip + ".Width = 7168\r\n    TxtLayer" + strip + ".Height = 7168\r\n    ");
    }
    QTest::newRow("four strips 7168 squared") << largeStrip << false << "large lift pictures take" << 0;
    // Margins only the last of which a picture keeps, and the last at the
    // bound: a see-through lift twice as wide as the bound.
    const QByteArray margins = QByteArray("    SpaceLeft = 7168\r\n    SpaceRight = 7168\r\n").repeated(1000);
    const QByteArray wide = "object V: TElevatorScrollBox\r\n  object TElevatorImage\r\n" + margins +
                            "    Transparent = True\r\n    Constraints.MinHeight = 7168\r\n  end\r\nend\r\n";
    QTest::newRow("margins at the bound") << wide << false << "(1 large lift pictures take 1," << 0;
    QTest::newRow("list in a list") << QByteArray("object V: TElevatorScrollBox\n  X.Strings = ((('a')))\nend\n")
                                    << false << "list inside a list" << 0;
    QTest::newRow("no view") << QByteArray("object L: TElevatorImage\nend\n") << false << "no view" << 0;
    QTest::newRow("not a component") << QByteArray("\x89PNG\r\n") << false << "'object' expected" << 0;
}

void tst_ViewFiles::badViewFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, loads);
    QFETCH(QString, logged);
    QFETCH(int, pictures);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("CustomView1.dfm"));
    QVERIFY(writeAll(file, text));
    Artwork artwork;
    FakeClientUi ui;
    TElevatorScrollBox box;
    artwork.give(box);
    WarningLog log;
    QCOMPARE(LoadViewFile(&box, file, false), loads);
    QVERIFY2(log.all().contains(logged), qPrintable(log.all()));
    // A failed read is shown once, naming the file; what was read stays in the view.
    QCOMPARE(ui.errorBoxes.size(), loads ? 0 : 1);
    if (!loads)
        QVERIFY2(ui.errorBoxes[0].contains(file), qPrintable(ui.errorBoxes[0]));
    QCOMPARE(box.ClientWidget()->findChildren<TMonitorImage*>().size(), pictures);
    QCOMPARE(readAll(file), text);
    // Nothing read lies beyond the bound, and the view shows and draws as read.
    for (TMonitorImage* picture : box.ClientWidget()->findChildren<TMonitorImage*>()) {
        for (int i = 0; i < picture->layerCount(); ++i) {
            if (const auto* strip = dynamic_cast<const TTextLayer*>(picture->layer(i)))
                QVERIFY(qAbs(strip->Left()) <= MaxViewCoordinate && qAbs(strip->Top()) <= MaxViewCoordinate &&
                        strip->Width() <= MaxPictureSide && strip->Height() <= MaxPictureSide);
        }
    }
    // The name strips and client areas follow what the pictures span.
    for (QWidget* control : box.ClientWidget()->findChildren<QWidget*>()) {
        if (!qobject_cast<TMonitorImage*>(control) && !qobject_cast<TElevatorScrollBox*>(control))
            continue;
        const QRect place = control->geometry();
        QVERIFY2(qAbs(place.left()) <= MaxViewPlace && qAbs(place.top()) <= MaxViewPlace &&
                     place.width() <= MaxViewCoordinate && place.height() <= MaxViewCoordinate,
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                .arg(QString::fromLatin1(control->metaObject()->className()))
                                .arg(place.left())
                                .arg(place.top())
                                .arg(place.width())
                                .arg(place.height())));
    }
    box.resize(900, 480);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(!box.grab().isNull());
}

namespace {

// Each puts in a view what a file read back would not show.
using Arrange = void (*)(TElevatorScrollBox& box);

void embedLargeBackground(TElevatorScrollBox& box)
{
    TElevatorScrollBox* nested = box.AddSubBox(10, 10);
    QImage plan(16384, 8192, QImage::Format_Mono);
    plan.fill(0);
    nested->SetBackBitmap(plan);
}

void addPicturesBeyondTheNumber(TElevatorScrollBox& box)
{
    for (qint64 i = 0; i <= MaxViewPictures; ++i)
        new TMiniElevatorImage(box.ClientWidget());
}

// Drawn only when shown, over the whole of each nested view.
void stretchBackgrounds(TElevatorScrollBox& box)
{
    for (int i = 0; i < 6; ++i) {
        TElevatorScrollBox* nested = box.AddSubBox(10, 10);
        nested->resize(MaxPictureSide, MaxPictureSide);
        QImage tile(2, 2, QImage::Format_RGB32);
        tile.fill(Qt::gray);
        nested->SetBackBitmap(tile);
        nested->SetStretch(true);
    }
}

// The background sizes of the view and its nested views.
QList<QSize> backgroundsOf(const TElevatorScrollBox& box)
{
    QList<QSize> sizes{box.BackBitmap().size()};
    for (const TElevatorScrollBox* nested : box.ClientWidget()->findChildren<TElevatorScrollBox*>())
        sizes << nested->BackBitmap().size();
    return sizes;
}

} // namespace

Q_DECLARE_METATYPE(Arrange)

void tst_ViewFiles::viewThatReadingRefusesIsNotWritten_data()
{
    QTest::addColumn<Arrange>("arrange");
    QTest::addColumn<QString>("reason");
    // An embedded picture is written uncompressed: one read from a small
    // compressed file may take more than a view file is read up to.
    QTest::newRow("embedded background") << &embedLargeBackground << "a view file is read up to";
    QTest::newRow("pictures beyond the number") << &addPicturesBeyondTheNumber << "pictures and views, more than the";
    QTest::newRow("six backgrounds stretched over 7168 squared")
        << &stretchBackgrounds << "(7 views with their backgrounds take 1,";
}

// A view that reading would refuse is not written, so the file it would
// replace stays readable (the refresh for a new campus description leaves it
// as it is), and the view keeps what it shows.
void tst_ViewFiles::viewThatReadingRefusesIsNotWritten()
{
    QFETCH(Arrange, arrange);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("CustomView1.dfm"));
    const QByteArray before = "object V: TElevatorScrollBox\r\nend\r\n";
    QVERIFY(writeAll(file, before));
    TElevatorScrollBox box;
    arrange(box);
    const qsizetype controls = box.ClientWidget()->findChildren<QWidget*>().size();
    const QList<QSize> backgrounds = backgroundsOf(box);
    QString error;
    QVERIFY(!SaveViewFile(&box, file, false, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(readAll(file), before);
    QCOMPARE(box.ClientWidget()->findChildren<QWidget*>().size(), controls);
    QCOMPARE(backgroundsOf(box), backgrounds);
}

namespace {

// A view of large lift pictures as the editor drops them: aligned left side
// by side, each as wide as its shaft (59 px at the editor's zoom level) and
// its margins, which hold the floor names and the button columns its lift
// has. Mixed: six kinds of lifts in turn, 117 to 146 px wide; else all as
// the first lift of the golden view, 146 px.
QByteArray liftRow(int count, bool mixed)
{
    struct Lift
    {
        bool namesLeft;
        QList<bool> columns; // car calls A, landing A, both directions at A, the same at door B
        int width;
        int spaceLeft;
        int spaceRight;
    };
    static const QList<Lift> lifts{
        {true, {true, true, true, false, false, false}, 146, 84, 3},
        {true, {true, false, false, true, false, false}, 117, 41, 17},
        {true, {true, true, false, false, false, false}, 129, 67, 3},
        {false, {true, true, true, false, false, false}, 122, 60, 3},
        {false, {true, true, false, true, true, false}, 142, 66, 17},
        {false, {true, true, true, true, false, false}, 136, 60, 17},
    };
    static const QList<QByteArray> columns{"AutoIDRA", "AutoADRA1", "AutoADRA2", "AutoIDRB", "AutoADRB1", "AutoADRB2"};
    const QByteArray golden = readAll(Data + QStringLiteral("/golden.dfm"));
    const qsizetype from = golden.indexOf("  object TElevatorImage");
    const qsizetype to = golden.indexOf("\r\n  end\r\n", from) + 9;
    const QByteArray first = golden.mid(from, to - from);
    QByteArray blocks;
    int left = 0;
    for (int i = 0; i < count; ++i) {
        const Lift& lift = lifts[mixed ? i % lifts.size() : 0];
        QByteArray block = first;
        block.replace("    Left = 0\r\n", "    Left = " + QByteArray::number(left) + "\r\n");
        // Its width, and the name and status strips that follow it.
        block.replace(" = 146\r\n", " = " + QByteArray::number(lift.width) + "\r\n");
        block.replace("    SpaceLeft = 84\r\n", "    SpaceLeft = " + QByteArray::number(lift.spaceLeft) + "\r\n");
        block.replace("    SpaceRight = 3\r\n", "    SpaceRight = " + QByteArray::number(lift.spaceRight) + "\r\n");
        if (!lift.namesLeft)
            block.replace("ShaftCenterLeft = True", "ShaftCenterLeft = False");
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QByteArray line = "ButtonOpt." + columns[c] + " = ";
            const qsizetype at = block.indexOf(line) + line.size();
            block.replace(at, block.indexOf("\r\n", at) - at, lift.columns[c] ? "True" : "False");
        }
        blocks += block;
        left += lift.width;
    }
    return "object MainElevatorBox: TElevatorScrollBox\r\n  Width = 1000\r\n  Height = 660\r\n" + blocks + "end\r\n";
}

} // namespace

void tst_ViewFiles::viewWeighedByItsFileAlone_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("opens");
    QTest::newRow("690 large lifts as the editor drops them") << liftRow(690, true) << true;
    // As many as an operator saves from a small window.
    QTest::newRow("250 large lifts") << liftRow(250, true) << true;
    // A lift 146 px wide, stretched to the 1080 px of a view on a full-HD
    // screen, takes about 1.5 MB: 667 take just under 1,024 MB, 668 over.
    QTest::newRow("667 large lifts") << liftRow(667, false) << true;
    QTest::newRow("668 large lifts") << liftRow(668, false) << false;
    // One stretched over what the row leaves of the view, as the inspector offers.
    QByteArray client = liftRow(600, false);
    client.replace(client.indexOf("Align = alLeft"), 14, "Align = alClient");
    QTest::newRow("600 large lifts, one of them alClient") << client << true;
}

// Whether a view opens depends on its file alone, not on the window: read in
// a small and in a maximised window alike. And what opens is written, and
// what is written opens again.
void tst_ViewFiles::viewWeighedByItsFileAlone()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("CustomView1.dfm"));
    QVERIFY(writeAll(file, text));
    Artwork artwork;
    for (const QSize window : {QSize(1000, 660), QSize(1900, 1000)}) {
        TElevatorScrollBox box;
        artwork.give(box);
        box.resize(window);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QString error;
        QCOMPARE(LoadViewFile(&box, file, false, &error), opens);
        if (!opens) {
            QVERIFY2(error.contains(QLatin1String("MB, more than the 1,024 MB a view may take (668 large lift "
                                                  "pictures take 1,0")) &&
                         error.endsWith(QLatin1String("remove pictures or make them smaller")),
                     qPrintable(error));
            QVERIFY(box.ClientWidget()->findChildren<TMonitorImage*>().isEmpty());
            continue;
        }
        const QList<TElevatorImage*> lifts = picturesIn<TElevatorImage>(box);
        QCOMPARE(lifts.size(), text.count("object TElevatorImage"));
        // As wide as the file says they are.
        for (const TElevatorImage* lift : lifts) {
            if (lift->Align() == TAlign::alLeft)
                QVERIFY2(text.contains("    width = " + QByteArray::number(lift->width()) + "\r\n"),
                         qPrintable(QString::number(lift->width())));
        }
        const QString saved = dir.filePath(QStringLiteral("saved-%1.dfm").arg(window.width()));
        QVERIFY2(SaveViewFile(&box, saved, false, &error), qPrintable(error));
        TElevatorScrollBox again;
        artwork.give(again);
        QVERIFY2(LoadViewFile(&again, saved, false, &error), qPrintable(error));
        QCOMPARE(picturesIn<TElevatorImage>(again).size(), lifts.size());
    }
}

void tst_ViewFiles::pictureAtTheSizeBound_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QSize>("made"); // what the picture is without a size of its own
    QTest::newRow("large lift") << QByteArray("TElevatorImage") << QSize(0, 400);
    QTest::newRow("overview lift box") << QByteArray("TMiniElevatorImage") << TMiniElevatorImage::MadeSize;
    QTest::newRow("escalator") << QByteArray("TEscalatorImage") << TEscalatorImage::MadeSize;
    QTest::newRow("overview escalator") << QByteArray("TMiniEscalatorImage") << TMiniEscalatorImage::MadeSize;
    QTest::newRow("nested view") << QByteArray("TElevatorScrollBox") << TBmpScrollBox::MadeSize;
}

// One picture of each kind may be as large as the bound each way, and is
// shown; a size beyond is left out and told, and the picture stays as it is
// made, its drawing too.
void tst_ViewFiles::pictureAtTheSizeBound()
{
    QFETCH(QByteArray, block);
    QFETCH(QSize, made);
    Artwork artwork;
    QTemporaryDir dir;
    for (const int side : {MaxPictureSide, MaxPictureSide + 1}) {
        const QByteArray number = QByteArray::number(side);
        // A view has no minimum size.
        const QList<QByteArray> sizes =
            block == "TElevatorScrollBox"
                ? QList<QByteArray>{"Width", "Height"}
                : QList<QByteArray>{"Constraints.MinWidth", "Constraints.MinHeight", "Width", "Height"};
        QByteArray text = "object V: TElevatorScrollBox\r\n  object " + block + "\r\n    Left = 20\r\n    Top = 30\r\n";
        for (const QByteArray& size : sizes)
            text += "    " + size + " = " + number + "\r\n";
        text += "  end\r\nend\r\n";
        const QString file = dir.filePath(QStringLiteral("CustomView%1.dfm").arg(side));
        QVERIFY(writeAll(file, text));
        TElevatorScrollBox box;
        artwork.give(box);
        box.resize(900, 480);
        WarningLog log;
        QString error;
        QVERIFY2(LoadViewFile(&box, file, false, &error), qPrintable(error));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QWidget* control = nullptr;
        for (QObject* child : box.ClientWidget()->children()) {
            if (QString::fromLatin1(child->metaObject()->className()).endsWith(QLatin1String(block)))
                control = qobject_cast<QWidget*>(child);
        }
        QVERIFY(control);
        // Drawn where it shows.
        box.ClientWidget()->repaint();
        QVERIFY(!box.grab().isNull());
        auto* picture = qobject_cast<TMonitorImage*>(control);
        if (side == MaxPictureSide) {
            QVERIFY2(log.all().isEmpty(), qPrintable(log.all()));
            QCOMPARE(control->size(), QSize(side, side));
            continue;
        }
        for (const QByteArray& size : sizes)
            QVERIFY2(log.all().contains(QStringLiteral("%1 = %2 lies beyond %3 and is ignored")
                                            .arg(QString::fromLatin1(size))
                                            .arg(side)
                                            .arg(MaxPictureSide)),
                     qPrintable(log.all()));
        QVERIFY2(control->width() < 1000 && control->height() < 1000,
                 qPrintable(QStringLiteral("%1x%2").arg(control->width()).arg(control->height())));
        if (made.width() > 0)
            QCOMPARE(control->size(), made);
        if (picture)
            QVERIFY(picture->bitmap().width() < 1000 && picture->bitmap().height() < 1000);
    }
}

// A row of large lifts dropped from the tree reaches far beyond any screen;
// saved, refreshed for a new campus and read again, every lift stands where
// it stood, in its order, at its size.
void tst_ViewFiles::rowOfLargeLiftsKeepsItsOrder()
{
    QTemporaryDir dir;
    const int groups = (RowOfLargeLifts + 7) / 8;
    QVERIFY(QFile::copy(Data + QStringLiteral("/project.dat"), dir.filePath("project.dat")));
    QVERIFY(QFile::setPermissions(dir.filePath("project.dat"), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(writeAll(dir.filePath("campus.xml"), campusOfGroups(groups)));
    TElevatorTree tree;
    QVERIFY(tree.LoadCampusXml(dir.path()));
    Artwork artwork;
    const auto shown = [&](TElevatorScrollBox& box) {
        artwork.give(box);
        box.setObjectName(QStringLiteral("MainElevatorBox"));
        box.resize(1000, 660);
        box.show();
        return QTest::qWaitForWindowExposed(&box);
    };
    TElevatorScrollBox box;
    QVERIFY(shown(box));
    // Whole groups as the operator drags them, the rest lift by lift.
    int dropped = 0;
    for (int g = 1; g <= groups && dropped < RowOfLargeLifts; ++g) {
        TTreeNodeData* group = nodeNamed(tree, QStringLiteral("Group %1").arg(g));
        QVERIFY(group);
        const QList<TTreeNodeData*> lifts = tree.NodeChildren(group);
        if (RowOfLargeLifts - dropped >= lifts.size()) {
            tree.SetFocusedNode(group);
            box.DragDrop(&tree, 40 * g, 30);
            dropped += int(lifts.size());
        } else {
            for (qsizetype l = 0; l < lifts.size() && dropped < RowOfLargeLifts; ++l, ++dropped) {
                tree.SetFocusedNode(lifts[l]);
                box.DragDrop(&tree, 10, 30);
            }
        }
    }
    const QStringList arranged = placesOf(box);
    QCOMPARE(arranged.size(), RowOfLargeLifts);
    const QList<TElevatorImage*> lifts = picturesIn<TElevatorImage>(box);
    int x = 0;
    for (TElevatorImage* lift : lifts) {
        QCOMPARE(lift->Align(), TAlign::alLeft);
        QCOMPARE(lift->x(), x);
        x += lift->width();
    }
    QVERIFY2(lifts.last()->x() > 16384, qPrintable(arranged.last()));

    TTreeNodeData* lobby = nodeNamed(tree, QStringLiteral("Lobby"));
    QVERIFY(tree.SaveCustomView(&box, lobby));
    TElevatorScrollBox read;
    QVERIFY(shown(read));
    tree.LoadCustomView(&read, lobby);
    QCOMPARE(placesOf(read), arranged);
    QVERIFY(tree.RefreshCustomView(lobby, {}));
    TElevatorScrollBox refreshed;
    QVERIFY(shown(refreshed));
    tree.LoadCustomView(&refreshed, lobby);
    QCOMPARE(placesOf(refreshed), arranged);
    refreshed.horizontalScrollBar()->setValue(refreshed.horizontalScrollBar()->maximum());
    QVERIFY(!Screenshots::save(&refreshed, QStringLiteral("3-row-end")).isEmpty());
}
namespace {

// Counts the paints of every widget while it exists.
class PaintCounter : public QObject
{
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void tst_ViewFiles::idleViewDoesNotRepaint_data()
{
    QTest::addColumn<QByteArray>("blocks");
    QByteArray boxes;
    for (int i = 0; i < 2000; ++i)
        boxes += "  object TMiniElevatorImage\r\n    Left = " + QByteArray::number(i % 100 * 44) +
                 "\r\n    Top = " + QByteArray::number(22 + i / 100 * 66) + "\r\n    ControlName = 'Lift " +
                 QByteArray::number(i) + "'\r\n    width = 40\r\n    height = 62\r\n  end\r\n";
    QTest::newRow("2,000 overview boxes") << boxes;
    QTest::newRow("256 nested views, stacked")
        << QByteArray("  object TElevatorScrollBox\r\n  end\r\n").repeated(int(MaxNestedViews));
}

// Once a view is shown, it paints again only when something changes: a view
// that keeps repainting takes a core while nothing happens.
void tst_ViewFiles::idleViewDoesNotRepaint()
{
    QFETCH(QByteArray, blocks);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("CustomView1.dfm"));
    QVERIFY(writeAll(file, "object MainElevatorBox: TElevatorScrollBox\r\n" + blocks + "end\r\n"));
    Artwork artwork;
    TElevatorScrollBox box;
    artwork.give(box);
    box.resize(1000, 660);
    PaintCounter counter;
    QVERIFY(LoadViewFile(&box, file, false));
    box.SetUpdating(false);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTRY_VERIFY(counter.paints > 0);
    // Settled: a while passes without a paint.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const int before = counter.paints;
            QTest::qWait(200);
            return counter.paints == before;
        },
        20000));
    const int settled = counter.paints;
    QVERIFY(!QTest::qWaitFor([&] { return counter.paints > settled; }, 1000));
}

void tst_ViewFiles::placeLeftOutKeepsTheFileOrder_data()
{
    QTest::addColumn<QByteArray>("align");
    QTest::addColumn<QByteArray>("place"); // the property that orders them
    QTest::newRow("left") << QByteArray("alLeft") << QByteArray("Left");
    QTest::newRow("right") << QByteArray("alRight") << QByteArray("Left");
    QTest::newRow("top") << QByteArray("alTop") << QByteArray("Top");
    QTest::newRow("bottom") << QByteArray("alBottom") << QByteArray("Top");
}

// Aligned pictures line up in the order of their places; one whose place
// lies beyond the bound, and is left out, stays where the file has it.
void tst_ViewFiles::placeLeftOutKeepsTheFileOrder()
{
    QFETCH(QByteArray, align);
    QFETCH(QByteArray, place);
    const bool far = align == "alRight" || align == "alBottom";
    const QList<QByteArray> places{far ? "300" : "100", "2000000000", far ? "200" : "140"};
    QByteArray text = "object V: TElevatorScrollBox\r\n";
    for (int i = 0; i < 3; ++i)
        text += "  object TMiniElevatorImage\r\n    Align = " + align + "\r\n    " + place + " = " + places[i] +
                "\r\n    ControlName = '" + QByteArray(1, char('A' + i)) + "'\r\n  end\r\n";
    text += "end\r\n";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("CustomView1.dfm"));
    QVERIFY(writeAll(file, text));
    TElevatorScrollBox box;
    box.resize(1000, 660);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    WarningLog log;
    QVERIFY(LoadViewFile(&box, file, false));
    QVERIFY2(log.all().contains("2000000000 lies beyond"), qPrintable(log.all()));
    QList<QPair<int, QString>> order;
    for (TMiniElevatorImage* picture : picturesIn<TMiniElevatorImage>(box)) {
        const int at = place == "Left" ? picture->x() : picture->y();
        order.append({far ? -at : at, picture->ControlName()});
    }
    std::sort(order.begin(), order.end());
    QStringList names;
    for (const auto& [at, name] : order)
        names << name;
    QCOMPARE(names, (QStringList{"A", "B", "C"}));
}

QTEST_MAIN(tst_ViewFiles)
#include "tst_ViewFiles.moc"
