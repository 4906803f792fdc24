// View file benchmark of the operators' client: the real Skyvane program,
// offscreen, starts on a project whose last view is a custom view file, once
// per case: files within the 16 MiB cap that ask for much (many pictures,
// large minimum sizes, a wide text strip, repeated properties) and views as
// large as the bounds let through, beside an empty view. A stop request
// (SIGTERM) goes out as soon as the project begins to open. Per case it
// prints the seconds until the view is shown or refused, the seconds from
// the stop request to the program's end and its exit code, and the
// program's peak resident memory. --skyvane runs another build's program
// (an older one, for its figures), under --timeout and --memory-limit so a
// case that runs away ends; --campus-changed has the project bring the view
// up to a new campus description first, as it does after a bus scan.
//
// The later cases are views as operators make them and hostile views that
// must stay quiet: they keep the program running once the view is shown or
// refused and send the stop request only then, after a hold in which the
// program's CPU time is counted (from /proc/<pid>/stat) and its resident
// memory read. A row of large lifts as the editor drops them is held a few
// seconds, and again with its lifts moving: the project then connects to the
// real ZarnServer on the stand-in bus with the largest campus, whose lifts the
// view shows, for --live-seconds. One picture of each class at --size, and
// 9,999 nested views or overview boxes left idle for --idle-seconds.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include "bench/BenchCampus.h"

namespace {

// When the stop request goes out: as the project begins to open, or once the
// view is shown or refused and held for a while, idle or with live lifts.
enum class Hold { None, Shown, Idle, Live };

struct Case
{
    QString name;
    QByteArray view;
    Hold hold = Hold::None;
};

QByteArray viewOf(const QByteArray& blocks)
{
    return "object MainElevatorBox: TElevatorScrollBox\r\n  Width = 1000\r\n  Height = 660\r\n" + blocks + "end\r\n";
}

// A view as the editor saves the main view, in a window that shows it at 1000 x 660.
QByteArray editorViewOf(const QByteArray& blocks)
{
    return "object MainElevatorBox: TElevatorScrollBox\r\n  Left = 0\r\n  Top = 0\r\n  Width = 1000\r\n"
           "  Height = 660\r\n  BackBitmapTop = 22\r\n  BmlCabin1Door = CabinBitmapsOneDoor\r\n"
           "  BmlCabin2Door = CabinBitmapsTwoDoors\r\n  BmlButton = BmlButton\r\n"
           "  NameLabelFont.Charset = DEFAULT_CHARSET\r\n  NameLabelFont.Color = clWhite\r\n"
           "  NameLabelFont.Height = -11\r\n  NameLabelFont.Name = 'Tahoma'\r\n"
           "  NameLabelFont.Style = [fsBold]\r\n" +
           blocks + "end\r\n";
}

QByteArray minimalPictures(int count)
{
    return QByteArray("  object TMiniElevatorImage\r\n  end\r\n").repeated(count);
}

// Overview boxes that each look different (a name of their own), in rows of
// perRow, or stacked in one place (perRow 0), where every one is drawn.
QByteArray namedBoxes(int count, int width, int height, int perRow, const QList<int>& liftIds = {})
{
    QByteArray blocks;
    for (int i = 0; i < count; ++i) {
        const int x = perRow ? (i % perRow) * (width + 4) : 0;
        const int y = perRow ? 22 + (i / perRow) * (height + 4) : 22;
        blocks += "  object TMiniElevatorImage\r\n    Left = " + QByteArray::number(x) +
                  "\r\n    Top = " + QByteArray::number(y) + "\r\n    ControlName = 'Lift " + QByteArray::number(i) +
                  "'\r\n    width = " + QByteArray::number(width) + "\r\n    height = " + QByteArray::number(height) +
                  "\r\n";
        if (!liftIds.isEmpty())
            blocks += "    LiftID = " + QByteArray::number(liftIds.value(i)) + "\r\n";
        blocks += "  end\r\n";
    }
    return blocks;
}

// One large lift picture as the editor writes it into a view file when a
// group is dropped from the project tree (Left, size and margins, the group
// controller's call buttons, the floors of a four-floor lift), with its fields
// to fill in.
constexpr char DroppedLift[] = R"(  object TElevatorImage
    Left = {LEFT}
    Top = 22
    EnableDrag = True
    ControlName = '{NAME}'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    TxtLayerName.UseParentColor = False
    TxtLayerName.Color = -16777089
    TxtLayerName.Font.Charset = DEFAULT_CHARSET
    TxtLayerName.Font.Color = clWhite
    TxtLayerName.Font.Height = -13
    TxtLayerName.Font.Name = 'Arial'
    TxtLayerName.Font.Style = [fsBold]
    TxtLayerName.Left = 0
    TxtLayerName.Top = 0
    TxtLayerName.Width = {WIDTH}
    TxtLayerName.Height = 20
    TxtLayerName.Text = '{NAME}'
    TxtLayerName.RaiseRect = 20
    TxtLayerName.TextOffset = {SPACELEFT}
    TxtLayerName.TextLength = {TEXTLENGTH}
    TxtLayerName.TxtBGColor = -16777089
    TxtLayerName.Visible = True
    NameVisible = True
    MonitorType = 'NEW'
    Angle = 0
    Align = alLeft
    width = {WIDTH}
    height = 638
    LiftID = {LIFTID}
    LiftType = {LIFTTYPE}
    SikState = []
    RealPos = 0
    RealPosFloor.Strings = (
      '0'
      '3000'
      '6000'
      '9000')
    Direction = dtNone
    DirectionEAZ = dtNone
    EGFloorIndex = 0
    Floor = 0
    EAZText = '0'
    FloorTextA.Strings = (
      '0'
      '1'
      '2'
      '3')
    FloorTextB.Strings = (
      '0'
      '1'
      '2'
      '3')
    ButtonConfig.Strings = (
      '{CALLS0}'
      '{CALLS1}'
      '{CALLS2}'
      '{CALLS3}')
    GrpOffs = 0
    GrpOffsPos = 0
    IsForeign = False
    SpaceLeft = {SPACELEFT}
    SpaceRight = {SPACERIGHT}
    SpaceTop = 60
    SpaceBottom = 40
    ZoomLevel = 2
    ColorBG = -5723992
    FloorLineThick = False
    FloorTextOpt.Font.Charset = DEFAULT_CHARSET
    FloorTextOpt.Font.Color = clWindowText
    FloorTextOpt.Font.Height = -15
    FloorTextOpt.Font.Name = 'Tahoma'
    FloorTextOpt.Font.Style = []
    FloorTextOpt.ShaftLeft = False
    FloorTextOpt.ShaftRight = False
    FloorTextOpt.ShaftCenterLeft = {CENTERLEFT}
    FloorTextOpt.ShaftCenterRight = {CENTERRIGHT}
    FloorTextOpt.RenderQuality = 4
    Style = stNone
    FixedFloors = 0
    FixedFloorZero = 0
    FloorFactor = 1.000000000000000000
    RealDeadBottom = 0
    RealDeadTop = 0
    MaxEtagePos = 9000
    MaxEtageIndex = 4
    MaxEGPos = 0
    MaxEGIndex = 0
    MaxShiftPos = 0
    MaxShiftIndex = 0
    MaxEtagePosShifted = 9000
    ViewFloorPos = False
    ViewShaftEx = False
    ViewShaftExAuto = False
    ShowMode = smNormal
    CabinBitmaps = CabinBitmapsOneDoor
    CabinState = []
    AnimatedInterval = 20
    ButtonBitmaps = BmlButton
    ButtonOpt.IDRPosShaft = True
    ButtonOpt.ADRPosShaft = True
    ButtonOpt.PosIDR_A = 3
    ButtonOpt.PosIDR_B = 0
    ButtonOpt.PosADR_AUP = {POSUP}
    ButtonOpt.PosADR_ADN = {POSDOWN}
    ButtonOpt.PosADR_BUP = 0
    ButtonOpt.PosADR_BDN = 0
    ButtonOpt.TextDoorA = 'A'
    ButtonOpt.TextDoorB = 'B'
    ButtonOpt.AutoSize = True
    ButtonOpt.AutoIDRA = True
    ButtonOpt.AutoIDRB = False
    ButtonOpt.AutoADRA1 = {CALLCOLUMNS}
    ButtonOpt.AutoADRA2 = {CALLCOLUMNS}
    ButtonOpt.AutoADRB1 = False
    ButtonOpt.AutoADRB2 = False
    TxtLayerEAZ.UseParentColor = False
    TxtLayerEAZ.Color = -16777216
    TxtLayerEAZ.Font.Charset = DEFAULT_CHARSET
    TxtLayerEAZ.Font.Color = clYellow
    TxtLayerEAZ.Font.Height = -19
    TxtLayerEAZ.Font.Name = 'SkyvaneArial'
    TxtLayerEAZ.Font.Style = [fsBold]
    TxtLayerEAZ.Left = {SPACELEFT}
    TxtLayerEAZ.Top = 35
    TxtLayerEAZ.Width = {TEXTLENGTH}
    TxtLayerEAZ.Height = 22
    TxtLayerEAZ.Text = '0'
    TxtLayerEAZ.RaiseRect = 0
    TxtLayerEAZ.TextOffset = 0
    TxtLayerEAZ.TextLength = 0
    TxtLayerEAZ.TxtBGColor = -16777216
    TxtLayerEAZ.Visible = True
    TxtLayerStatus.UseParentColor = False
    TxtLayerStatus.Font.Charset = DEFAULT_CHARSET
    TxtLayerStatus.Font.Color = clWhite
    TxtLayerStatus.Font.Height = -13
    TxtLayerStatus.Font.Name = 'SkyvaneArial'
    TxtLayerStatus.Font.Style = []
    TxtLayerStatus.RenderQuality = 0
    TxtLayerStatus.Left = 0
    TxtLayerStatus.Top = -20
    TxtLayerStatus.Width = {WIDTH}
    TxtLayerStatus.Height = 20
    TxtLayerStatus.Text = '------'
    TxtLayerStatus.RaiseRect = 20
    TxtLayerStatus.TextOffset = {SPACELEFT}
    TxtLayerStatus.TextLength = {TEXTLENGTH}
    TxtLayerStatus.Visible = True
    TxtLayerSHK.Font.Charset = DEFAULT_CHARSET
    TxtLayerSHK.Font.Color = clBlack
    TxtLayerSHK.Font.Height = -19
    TxtLayerSHK.Font.Name = 'SkyvaneArial'
    TxtLayerSHK.Font.Style = [fsBold]
    TxtLayerSHK.Left = {SPACELEFT}
    TxtLayerSHK.Top = -40
    TxtLayerSHK.Width = {TEXTLENGTH}
    TxtLayerSHK.Height = 20
    TxtLayerSHK.Text = #229#229#229#229#229
    TxtLayerSHK.RaiseRect = 0
    TxtLayerSHK.TextOffset = 0
    TxtLayerSHK.TextLength = 0
    TxtLayerSHK.Visible = True
  end
)";

// count large lifts in a row, as the editor drops groups of eight into a
// view of 1000 x 660: aligned left, each placed after the last, the first of
// a group its controller with the call buttons and wide margins on the left,
// the last one with a wide margin on the right. The editor sizes a picture
// by its lift's button and door columns; the widths here run over 113 to
// 153 pixels, those of operators' rows of real groups (the stand-in campus
// has no floors and would give narrower ones). The lift ids are liftIds,
// groups of eight in a row.
QByteArray droppedLifts(int count, const QList<int>& liftIds)
{
    QByteArray blocks;
    int left = 0;
    for (int i = 0; i < count; ++i) {
        const int member = i % 8;
        const bool controller = member == 0;
        const int width = 113 + (i * 7) % 41;
        const int spaceLeft = controller ? 84 : 17;
        const int spaceRight = member == 7 ? 27 : 3;
        const int id = liftIds.value(i);
        const QList<std::pair<QByteArray, QByteArray>> fields{
            {"{LEFT}", QByteArray::number(left)},
            {"{NAME}", "VKT-" + QByteArray(1, char('A' + member))},
            {"{WIDTH}", QByteArray::number(width)},
            {"{SPACELEFT}", QByteArray::number(spaceLeft)},
            {"{SPACERIGHT}", QByteArray::number(spaceRight)},
            {"{TEXTLENGTH}", QByteArray::number(width - spaceLeft - spaceRight)},
            {"{LIFTID}", QByteArray::number(controller ? (id & ~0xF) | 0x10 : id)},
            {"{LIFTTYPE}", controller ? "ltGroupController" : "ltGroupLift"},
            {"{CALLS0}", controller ? "$10001" : "$00001"},
            {"{CALLS1}", controller ? "$40001" : "$00001"},
            {"{CALLS2}", controller ? "$40001" : "$00001"},
            {"{CALLS3}", controller ? "$20001" : "$00001"},
            {"{CENTERLEFT}", controller ? "True" : "False"},
            {"{CENTERRIGHT}", member == 7 ? "True" : "False"},
            {"{POSUP}", controller ? "43" : "0"},
            {"{POSDOWN}", controller ? "26" : "0"},
            {"{CALLCOLUMNS}", controller ? "True" : "False"},
        };
        QByteArray block(DroppedLift);
        for (const auto& [field, value] : fields)
            block.replace(field, value);
        blocks += block.replace("\n", "\r\n");
        left += width;
    }
    return blocks;
}

// A BMP file of width x height pixels in one colour, 8 bits a pixel, run-length
// encoded: a few kilobytes for tens of millions of pixels.
QByteArray runLengthBmp(int width, int height)
{
    QByteArray rows;
    for (int y = 0; y < height; ++y) {
        for (int left = width; left > 0; left -= 255) {
            rows += char(std::min(left, 255));
            rows += char(1);
        }
        rows += QByteArray("\0\0", 2);
    }
    rows += QByteArray("\0\1", 2);
    QByteArray palette(256 * 4, '\0');
    palette[4] = char(0x60);
    palette[5] = char(0xA0);
    palette[6] = char(0x60);
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    const quint32 offset = 14 + 40 + quint32(palette.size());
    QByteArray file = "BM" + le32(offset + quint32(rows.size())) + le32(0) + le32(offset);
    file += le32(40) + le32(quint32(width)) + le32(quint32(height)) + QByteArray("\1\0\x08\0", 4) + le32(1) +
            le32(quint32(rows.size())) + le32(2835) + le32(2835) + le32(256) + le32(0);
    return file + palette + rows;
}

// Nested views, each with an embedded background of width x height pixels.
QByteArray viewsWithBackgrounds(int count, int width, int height)
{
    const QByteArray bmp = runLengthBmp(width, height);
    QByteArray length(4, '\0');
    for (int i = 0; i < 4; ++i)
        length[i] = char((quint32(bmp.size()) >> (8 * i)) & 0xFF);
    const QByteArray hex = (length + bmp).toHex().toUpper();
    QByteArray blocks;
    for (int i = 0; i < count; ++i) {
        blocks += "  object TElevatorScrollBox\r\n    Left = " + QByteArray::number(10 + 300 * i) +
                  "\r\n    Top = 30\r\n    Width = 280\r\n    Height = 300\r\n    BackBitmap.Data = {\r\n";
        for (qsizetype at = 0; at < hex.size(); at += 64)
            blocks += "      " + hex.mid(at, 64) + "\r\n";
        blocks += "    }\r\n  end\r\n";
    }
    return blocks;
}

// One picture of a class, drawn narrow but with a minimum size each way.
QByteArray pictureAtMinimum(const QByteArray& className, int size)
{
    return "  object " + className + "\r\n    Width = 10\r\n    Constraints.MinWidth = " + QByteArray::number(size) +
           "\r\n    Constraints.MinHeight = " + QByteArray::number(size) + "\r\n  end\r\n";
}

QByteArray emptyViews(int count)
{
    return QByteArray("  object TElevatorScrollBox\r\n  end\r\n").repeated(count);
}

QList<Case> cases(const QList<int>& largestCampusLifts, int rowLifts, int pictureSize)
{
    QList<Case> list;
    list.append({QStringLiteral("empty view"), viewOf({})});
    list.append({QStringLiteral("460,000 minimal pictures"), viewOf(minimalPictures(460000))});
    list.append({QStringLiteral("20,000 minimal pictures"), viewOf(minimalPictures(20000))});
    list.append({QStringLiteral("3 pictures, minimum 16000x16000"),
                 viewOf(QByteArray("  object TMiniElevatorImage\r\n    Constraints.MinHeight = 16000\r\n"
                                   "    Constraints.MinWidth = 16000\r\n  end\r\n")
                            .repeated(3))});
    list.append({QStringLiteral("status strip 100000x2000"),
                 viewOf("  object TElevatorImage\r\n    TxtLayerStatus.AutoWidth = False\r\n"
                        "    TxtLayerStatus.Width = 100000\r\n    TxtLayerStatus.Height = 2000\r\n"
                        "    TxtLayerStatus.Text = 'Out of service'\r\n  end\r\n")});
    // One picture and 1,150,000 lines that set one property again and again.
    list.append(
        {QStringLiteral("1,150,000 property lines"),
         viewOf("  object TMiniElevatorImage\r\n" + QByteArray("    Left = 1\r\n").repeated(1150000) + "  end\r\n")});
    list.append({QStringLiteral("largest campus: 2,032 boxes 100x62"),
                 viewOf(namedBoxes(2032, 100, 62, 40, largestCampusLifts))});
    list.append({QStringLiteral("9,999 boxes (the number bound)"), viewOf(namedBoxes(9999, 40, 62, 100))});
    // With their name strips just below the pixel bound.
    list.append(
        {QStringLiteral("1,800 boxes 256x256 stacked (the pixel bound)"), viewOf(namedBoxes(1800, 256, 256, 0))});
    list.append({QStringLiteral("name strip 16384x7900 (the pixel bound)"),
                 viewOf("  object TMiniElevatorImage\r\n    ControlName = 'Wide'\r\n"
                        "    TxtLayerName.AutoWidth = False\r\n    TxtLayerName.Width = 16384\r\n"
                        "    TxtLayerName.Height = 7900\r\n  end\r\n")});
    list.append({QStringLiteral("3 views, backgrounds 8192x4096"), viewOf(viewsWithBackgrounds(3, 8192, 4096))});
    // Views as operators make them, and hostile ones that must stay small and quiet.
    const QByteArray row = editorViewOf(droppedLifts(rowLifts, largestCampusLifts));
    list.append({QStringLiteral("%L1 large lifts in a row, as dropped").arg(rowLifts), row, Hold::Shown});
    list.append({QStringLiteral("%L1 large lifts in a row, live").arg(rowLifts), row, Hold::Live});
    for (const char* className : {"TElevatorImage", "TMiniElevatorImage", "TEscalatorImage", "TMiniEscalatorImage"})
        list.append({QStringLiteral("%1, width 10, minimum %2").arg(QLatin1StringView(className)).arg(pictureSize),
                     viewOf(pictureAtMinimum(className, pictureSize)), Hold::Shown});
    list.append({QStringLiteral("9,999 nested empty views, idle"), viewOf(emptyViews(9999)), Hold::Idle});
    list.append({QStringLiteral("9,999 boxes, idle"), viewOf(namedBoxes(9999, 40, 62, 100)), Hold::Idle});
    return list;
}

struct Outcome
{
    double shownSeconds = -1; // until the view was shown or refused
    double endSeconds = -1;   // from the stop request to the end
    int exitCode = -1;        // -1: killed by a signal
    int signal = 0;
    long peakKb = 0;
    double heldSeconds = -1; // from the view shown or refused to the stop request
    double heldCpuSeconds = -1;
    long heldRssKb = -1; // resident at the stop request
    bool refused = false;
    bool stoppedByForce = false;
};

// User and system time of a running process, from /proc/<pid>/stat; -1 when
// it cannot be read.
double cpuSeconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which may hold blanks: state is the
    // first, utime the 12th and stime the 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

long residentKb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    benchWriteFile(path, bytes);
}

// The settings, project and view of one run under appData. The project's
// server is serverPort on this machine; 0: port 1, where none answers.
void writeInstallation(const QString& appData, const QString& database, const QByteArray& campus,
                       const QByteArray& view, bool campusChanged, quint16 serverPort)
{
    const QString client = appData + QStringLiteral("/Brightmoor/Skyvane-Client");
    const QString project = client + QStringLiteral("/data/Bench");
    QDir().mkpath(project);
    const QString db = appData + QStringLiteral("/ele.fdb");
    QFile::remove(db);
    if (!QFile::copy(database, db)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(database));
        std::exit(1);
    }
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    writeFile(client + QStringLiteral("/Skyvane.ini"),
              "[GENERAL]\r\nLoginMode=0\r\nSHOWSPLASH=0\r\nLOADLASTPROJECT=1\r\nLASTPROJECT=Bench\r\n"
              "ShowZarnServerConnectError=0\r\nDB=" +
                  db.toLocal8Bit() + "\r\nDB_USER=SYSDBA\r\n");
    // The campus stamp the view was last brought up to: the same one, and the
    // view is shown as it is; another one, and the project reads it first to
    // bring it up to the campus, and writes it again.
    writeFile(project + QStringLiteral("/project.dat"),
              "[GENERAL]\r\nProjectName=Bench\r\nLastView=5Bench View\r\nVIEWCAMPUSUPDATE=" +
                  QByteArray(campusChanged ? "earlier" : "bench") +
                  "\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" + QByteArray::number(serverPort ? serverPort : 1) +
                  "\r\nDB-CONNECTION=" + db.toLocal8Bit() + "\r\n\r\n[CustomView1]\r\nNAME=Bench View\r\n");
    writeFile(project + QStringLiteral("/campus.xml"), campus);
    writeFile(project + QStringLiteral("/CustomView1.dfm"), view);
}

Outcome run(const QString& skyvane, const QString& appData, int timeoutSeconds, long memoryLimitMb, Hold hold,
            int holdSeconds)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const QByteArray program = QFile::encodeName(skyvane);
    const QByteArray runtime = QFile::encodeName(appData + QStringLiteral("/run"));
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    QFile::setPermissions(QString::fromLocal8Bit(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray data = QFile::encodeName(appData);
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::setenv("COMMON_APPDATA", data.constData(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const rlimit limit{rlim_t(memoryLimitMb) * 1024 * 1024, rlim_t(memoryLimitMb) * 1024 * 1024};
        ::setrlimit(RLIMIT_AS, &limit);
        ::execl(program.constData(), program.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);

    Outcome outcome;
    QByteArray output;
    qint64 stopAt = -1;
    qint64 heldFrom = -1;
    double cpuAtShown = -1;
    bool ended = false;
    int status = 0;
    rusage usage = {};
    while (!ended) {
        pollfd fd{out[0], POLLIN, 0};
        ::poll(&fd, 1, 50);
        char buffer[65536];
        ssize_t got;
        while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, got);
        const double now = clock.elapsed() / 1000.0;
        if (outcome.shownSeconds < 0 && (output.contains("started with the project") ||
                                         output.contains("is not shown:") || output.contains("cannot be read:"))) {
            outcome.shownSeconds = now;
            outcome.refused = !output.contains("started with the project");
        }
        // The database is attached as the project opens, before its last
        // view is shown; a view refused before that leaves the error box
        // standing, and the request comes then.
        if (hold == Hold::None && stopAt < 0 && (output.contains("Opening database") || outcome.shownSeconds >= 0)) {
            stopAt = clock.elapsed();
            ::kill(child, SIGTERM);
        }
        // Held: counted from the view shown or refused to the request.
        if (hold != Hold::None && outcome.shownSeconds >= 0 && heldFrom < 0) {
            heldFrom = clock.elapsed();
            cpuAtShown = cpuSeconds(child);
        }
        if (hold != Hold::None && heldFrom >= 0 && stopAt < 0 && clock.elapsed() - heldFrom >= holdSeconds * 1000) {
            const double cpu = cpuSeconds(child);
            outcome.heldRssKb = residentKb(child);
            stopAt = clock.elapsed();
            ::kill(child, SIGTERM);
            outcome.heldSeconds = (stopAt - heldFrom) / 1000.0;
            if (cpu >= 0 && cpuAtShown >= 0)
                outcome.heldCpuSeconds = cpu - cpuAtShown;
        }
        if (!outcome.stoppedByForce && now > timeoutSeconds) {
            ::kill(child, SIGKILL);
            outcome.stoppedByForce = true;
        }
        ended = ::wait4(child, &status, WNOHANG, &usage) == child;
    }
    ::close(out[0]);
    if (stopAt >= 0 && !outcome.stoppedByForce)
        outcome.endSeconds = (clock.elapsed() - stopAt) / 1000.0;
    outcome.peakKb = usage.ru_maxrss;
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    if (qEnvironmentVariableIsSet("BENCH_VIEWFILES_OUTPUT"))
        std::fprintf(stderr, "%s\n", output.right(2000).constData());
    return outcome;
}

// The real ZarnServer on the stand-in bus with campus, at real speed, under
// appData; its port once it listens.
quint16 startServer(QProcess& server, const QString& program, const BenchCampus& campus, const QString& appData)
{
    const quint16 port = benchFreePort();
    campus.writeServerFiles(appData, port, 1);
    server.setProcessEnvironment(benchServerEnvironment(appData));
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(program, {QStringLiteral("PORT_%1").arg(port)});
    if (!server.waitForStarted(10000))
        qFatal("cannot start %s", qPrintable(program));
    for (int attempt = 0; attempt < 100 && server.state() == QProcess::Running; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(1000))
            return port;
        QThread::msleep(100);
    }
    qFatal("the server does not listen");
}

void stopServer(QProcess& server)
{
    server.terminate();
    if (!server.waitForFinished(10000)) {
        server.kill();
        server.waitForFinished(5000);
    }
}

double loadAverage()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Starts Skyvane on view files that ask for much."));
    options.addHelpOption();
    const QCommandLineOption skyvaneOption(QStringLiteral("skyvane"), QStringLiteral("The Skyvane program to run."),
                                           QStringLiteral("path"), QStringLiteral(ZARN_BENCH_SKYVANE));
    const QCommandLineOption databaseOption(QStringLiteral("database"),
                                            QStringLiteral("An empty database that each run copies."),
                                            QStringLiteral("path"), QStringLiteral(ZARN_BENCH_ELE_FDB));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
                                           QStringLiteral("Seconds after which a run is ended by force (120)."),
                                           QStringLiteral("s"), QStringLiteral("120"));
    const QCommandLineOption memoryOption(QStringLiteral("memory-limit"),
                                          QStringLiteral("Address space a run may take, in MiB (5120)."),
                                          QStringLiteral("MiB"), QStringLiteral("5120"));
    const QCommandLineOption casesOption(
        QStringLiteral("cases"), QStringLiteral("Numbers of the cases to run, from 1 (all)."), QStringLiteral("list"));
    const QCommandLineOption changedOption(QStringLiteral("campus-changed"),
                                           QStringLiteral("The campus changed since the view was written: the "
                                                          "project brings the view up to it first."));
    const QCommandLineOption serverOption(QStringLiteral("server"),
                                          QStringLiteral("The ZarnServer of the cases with live lifts."),
                                          QStringLiteral("path"), QStringLiteral(ZARN_BENCH_SERVER));
    const QCommandLineOption rowOption(QStringLiteral("row-lifts"),
                                       QStringLiteral("Large lifts in the row as the editor drops them (600; at most "
                                                      "the largest campus's 2,032)."),
                                       QStringLiteral("n"), QStringLiteral("600"));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("Minimum width and height of the one picture of each class, "
                                                       "in pixels (11580)."),
                                        QStringLiteral("px"), QStringLiteral("11580"));
    const QCommandLineOption holdOption(QStringLiteral("hold-seconds"),
                                        QStringLiteral("Seconds a shown view of the later cases is held before the "
                                                       "stop request (5)."),
                                        QStringLiteral("s"), QStringLiteral("5"));
    const QCommandLineOption idleOption(QStringLiteral("idle-seconds"),
                                        QStringLiteral("Seconds a crowded view is left idle, its CPU time counted "
                                                       "(60)."),
                                        QStringLiteral("s"), QStringLiteral("60"));
    const QCommandLineOption liveOption(QStringLiteral("live-seconds"),
                                        QStringLiteral("Seconds of live traffic before the stop request (30)."),
                                        QStringLiteral("s"), QStringLiteral("30"));
    options.addOptions({skyvaneOption, databaseOption, timeoutOption, memoryOption, casesOption, changedOption,
                        serverOption, rowOption, sizeOption, holdOption, idleOption, liveOption});
    options.process(app);
    const QString skyvane = options.value(skyvaneOption);
    const int timeout = std::max(5, options.value(timeoutOption).toInt());
    const long memoryLimit = std::max(512L, options.value(memoryOption).toLong());
    const auto holdSeconds = [&](Hold hold) {
        const QCommandLineOption* option = hold == Hold::Idle   ? &idleOption
                                           : hold == Hold::Live ? &liveOption
                                                                : &holdOption;
        return hold == Hold::None ? 0 : std::max(1, options.value(*option).toInt());
    };

    BenchCampus largest;
    largest.couplers = 254;
    largest.liftsPerGroup = 8;
    largest.floors = 4;
    const QByteArray campus = largest.campusXml();
    const QList<Case> all =
        cases(largest.liftIds(), std::clamp(options.value(rowOption).toInt(), 1, int(largest.liftIds().size())),
              std::max(1, options.value(sizeOption).toInt()));
    QList<int> chosen;
    for (const QString& number : options.value(casesOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
        chosen.append(number.toInt());

    std::printf("Skyvane: %s%s\n", qPrintable(skyvane),
                options.isSet(changedOption) ? "; the campus changed since the view was written" : "");
    std::printf("stop request as the database is opened, else once the view is shown or refused; ended by force "
                "after %d s; address space %ld MiB\n",
                timeout, memoryLimit);
    std::printf("later cases: the stop request once the view is shown or refused and held (s), with the CPU "
                "seconds of the hold and the resident MiB at its end\n");
    std::printf("%-3s %-46s %8s %10s %10s %9s %6s %6s %8s %8s %s\n", "#", "case", "file MB", "view s", "stop->end s",
                "peak MiB", "exit", "held s", "held CPU", "RSS MiB", "view");
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!chosen.isEmpty() && !chosen.contains(int(i + 1)))
            continue;
        if (all[i].hold == Hold::Live && options.value(serverOption).isEmpty()) {
            std::printf("%-3lld %-46s no ZarnServer: --server\n", qlonglong(i + 1), qPrintable(all[i].name));
            continue;
        }
        QTemporaryDir appData;
        QTemporaryDir serverData;
        QProcess server;
        const quint16 port = all[i].hold == Hold::Live
                                 ? startServer(server, options.value(serverOption), largest, serverData.path())
                                 : 0;
        writeInstallation(appData.path(), options.value(databaseOption), campus, all[i].view,
                          options.isSet(changedOption), port);
        const double load = loadAverage();
        const int hold = holdSeconds(all[i].hold);
        const Outcome outcome = run(skyvane, appData.path(), timeout + hold, memoryLimit, all[i].hold, hold);
        if (port)
            stopServer(server);
        const QString view = outcome.stoppedByForce     ? QStringLiteral("not done, ended by force")
                             : outcome.shownSeconds < 0 ? QStringLiteral("never shown")
                             : outcome.refused          ? QStringLiteral("refused")
                                                        : QStringLiteral("shown");
        const QString exit =
            outcome.signal ? QStringLiteral("sig %1").arg(outcome.signal) : QString::number(outcome.exitCode);
        const auto figure = [](double value, int decimals) {
            return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', decimals);
        };
        std::printf("%-3lld %-46s %8.1f %10s %10s %9.0f %6s %6s %8s %8s %s (load %.1f)\n", qlonglong(i + 1),
                    qPrintable(all[i].name), all[i].view.size() / 1e6, qPrintable(figure(outcome.shownSeconds, 1)),
                    qPrintable(figure(outcome.endSeconds, 1)), outcome.peakKb / 1024.0, qPrintable(exit),
                    qPrintable(figure(outcome.heldSeconds, 0)), qPrintable(figure(outcome.heldCpuSeconds, 2)),
                    qPrintable(figure(outcome.heldRssKb < 0 ? -1 : outcome.heldRssKb / 1024.0, 0)), qPrintable(view),
                    load);
        std::fflush(stdout);
    }
    return 0;
}
