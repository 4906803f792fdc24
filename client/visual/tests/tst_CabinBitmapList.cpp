#include <QTest>

#include "client/core/MonitorPictureDetails.h"
#include "client/visual/TCabinBitmapList.h"

using namespace client;

namespace {

using S = TCabinState;

constexpr QRgb Magenta = TCabinBitmapList::KeyMagenta;
constexpr QRgb DarkMagenta = TCabinBitmapList::KeyDarkMagenta;
constexpr QRgb DarkRed = TCabinBitmapList::KeyDarkRed;
constexpr QRgb CabinColour = 0xFF3366AAu;
// Backgrounds of the two bases, so a composed cabin tells which base it came from.
constexpr QRgb Base0 = 0xFF808080u;
constexpr QRgb Base1 = 0xFF404040u;
constexpr int ListSize = 34;

// A list whose entry i carries the three key colours in column i (magenta in
// row 0, dark magenta in row 1, dark red in row 2) and no other key: a composed
// cabin shows in column i whether entry i was laid on and how it was recoloured.
QList<QImage> keyColumns(int count)
{
    QList<QImage> list;
    for (int i = 0; i < count; ++i) {
        QImage entry(ListSize, 3, QImage::Format_ARGB32);
        entry.fill(i == 0 ? Base0 : i == 1 ? Base1 : 0xFF123456u);
        entry.setPixel(i, 0, Magenta);
        entry.setPixel(i, 1, DarkMagenta);
        entry.setPixel(i, 2, DarkRed);
        list << entry;
    }
    return list;
}

QChar colourName(QRgb pixel, QRgb background)
{
    if (pixel == background)
        return QLatin1Char('.');
    switch (pixel) {
    case 0xFFFFFFFFu:
        return QLatin1Char('W');
    case 0xFF000000u:
        return QLatin1Char('K');
    case 0xFF00FF00u:
        return QLatin1Char('G');
    case 0xFFFF0000u:
        return QLatin1Char('R');
    case 0xFFFFFF00u:
        return QLatin1Char('Y');
    case 0xFF00FFFFu:
        return QLatin1Char('C');
    case CabinColour:
        return QLatin1Char('c');
    case 0x00FFFFFFu:
        return QLatin1Char('t');
    case DarkRed:
        return QLatin1Char('r');
    default:
        return QLatin1Char('?');
    }
}

// "base0 0:ctr 4:C.." : the base the cabin came from, then every column that
// differs from that base's background with its three rows.
QString describe(const QImage& cabin)
{
    if (cabin.isNull())
        return QStringLiteral("empty");
    const QRgb background = cabin.pixel(ListSize - 1, 0);
    QStringList parts{background == Base0 ? QStringLiteral("base0") : QStringLiteral("base1")};
    for (int x = 0; x < cabin.width(); ++x) {
        QString rows;
        for (int y = 0; y < 3; ++y)
            rows += colourName(cabin.pixel(x, y), background);
        if (rows != QStringLiteral("..."))
            parts << QStringLiteral("%1:%2").arg(x).arg(rows);
    }
    return parts.join(QLatin1Char(' '));
}

QStringList& visualLog()
{
    static QStringList lines;
    return lines;
}

void captureVisualLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QByteArray(context.category) == "client.visual")
        visualLog() << message;
}

} // namespace

class tst_CabinBitmapList : public QObject
{
    Q_OBJECT
private slots:
    void compose_data();
    void compose();
    void missingEntryGivesPartialCabinAndOneLogLine();
};

void tst_CabinBitmapList::compose_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("animating");
    QTest::addColumn<int>("doorCount");
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<QString>("expected");

    const auto st = [](TCabinStates states) { return int(states.toInt()); };
    const QList<int> none{0, 0, 0};

    QTest::newRow("closed: the base in the cabin colour") << 0 << false << 1 << none << "base0 0:ctr";
    QTest::newRow("locked takes entry 1") << st(S::csDoorLocked) << false << 1 << none << "base1 1:ctr";
    QTest::newRow("arrows") << st(S::csArrowUp | S::csArrowDown) << false << 1 << none << "base0 0:ctr 2:G.. 3:R..";
    QTest::newRow("landing and brake: cyan frame mark")
        << st(S::csLanding | S::csBrake) << false << 1 << none << "base0 0:ctr 4:C..";
    QTest::newRow("landing over out of group")
        << st(S::csOutOfGroup | S::csLanding) << false << 1 << none << "base0 0:ctr 4:Y..";
    QTest::newRow("opening A: green motion") << st(S::csOpeningDoorA) << false << 1 << none << "base0 0:ctr 10:WKG";
    QTest::newRow("closing A: red motion") << st(S::csClosingDoorA) << false << 1 << none << "base0 0:ctr 11:WKR";
    QTest::newRow("opening before closing")
        << st(S::csOpeningDoorA | S::csClosingDoorA) << false << 1 << none << "base0 0:ctr 10:WKG";
    QTest::newRow("open A hides its motion, not its light barrier")
        << st(S::csOpenDoorA | S::csClosingDoorA | S::csLightInterruptDoorA) << false << 1 << none
        << "base0 0:ctr 6:WK. 9:KY.";
    QTest::newRow("light barrier needs a door flag")
        << st(S::csLightInterruptDoorA) << false << 1 << none << "base0 0:ctr";
    QTest::newRow("animating: frames in place of motion") << st(S::csOpeningDoorA | S::csClosingDoorB) << true << 2
                                                          << QList<int>{22, 29, 0} << "base0 0:ctr 22:WK. 29:WK.";
    QTest::newRow("animating without frames: no motion") << st(S::csOpeningDoorA) << true << 1 << none << "base0 0:ctr";
    QTest::newRow("half-open A: second frame")
        << st(S::csHalfOpenDoorA | S::csLightInterruptDoorA) << false << 1 << none << "base0 0:ctr 9:KY. 22:WK.";
    QTest::newRow("door B only with two doors")
        << st(S::csOpenDoorB | S::csOpeningDoorB | S::csLightInterruptDoorB) << false << 1 << none << "base0 0:ctr";
    QTest::newRow("door B with two doors")
        << st(S::csOpenDoorB | S::csLightInterruptDoorB) << false << 2 << none << "base0 0:ctr 7:WK. 14:KY.";
    QTest::newRow("closing B: red motion") << st(S::csClosingDoorB) << false << 2 << none << "base0 0:ctr 13:WKR";
    QTest::newRow("two doors: half-open C draws nothing")
        << st(S::csHalfOpenDoorC) << false << 2 << none << "base0 0:ctr";
    QTest::newRow("three doors: door C") << st(S::csHalfOpenDoorC | S::csOpeningDoorC | S::csLightInterruptDoorC)
                                         << false << 3 << none << "base0 0:ctr 15:KY. 16:WKG 31:WK.";
    QTest::newRow("ASV driving in and out")
        << st(S::csASVDrivingIn | S::csASVDrivingOut) << false << 1 << none << "base0 0:ctr 18:YK. 19:YK.";
    QTest::newRow("ASV out") << st(S::csASVOut) << false << 1 << none << "base0 0:ctr 20:YK.";
    QTest::newRow("ASV out flush wins") << st(S::csASVOut | S::csASVOutBuendig) << false << 1 << none
                                        << "base0 0:ctr 20:GK.";
    QTest::newRow("error mark") << st(S::csError | S::csDoorLocked) << false << 1 << none << "base1 1:ctr 5:R..";
}

void tst_CabinBitmapList::compose()
{
    QFETCH(int, state);
    QFETCH(bool, animating);
    QFETCH(int, doorCount);
    QFETCH(QList<int>, frames);
    QFETCH(QString, expected);

    TCabinBitmapList list;
    list.setObjectName(QStringLiteral("Keys"));
    list.setBitmaps(keyColumns(ListSize));
    list.SetDoorCount(doorCount);
    list.SetDoorA_AnimStart(21);
    list.SetDoorB_AnimStart(27);
    list.SetDoorC_AnimStart(30);
    const QImage cabin =
        list.Compose(TCabinStates::fromInt(quint32(state)), animating, frames[0], frames[1], frames[2], CabinColour);
    QCOMPARE(cabin.format(), QImage::Format_ARGB32);
    QCOMPARE(describe(cabin), expected);
}

void tst_CabinBitmapList::missingEntryGivesPartialCabinAndOneLogLine()
{
    visualLog().clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureVisualLog);

    TCabinBitmapList list;
    list.setObjectName(QStringLiteral("ShortList"));
    list.setBitmaps(keyColumns(6));
    // The arrow is laid on, the missing motion entry ends the cabin before the
    // error mark that the list does have.
    const TCabinStates state = S::csArrowUp | S::csOpeningDoorA | S::csError;
    QStringList cabins;
    for (int tick = 0; tick < 5; ++tick)
        cabins << describe(list.Compose(state, false, 0, 0, 0, CabinColour));
    // Without a base there is nothing to show.
    cabins << describe(list.Compose(S::csDoorLocked, false, 0, 0, 0, CabinColour));
    list.setBitmaps(keyColumns(1));
    cabins << describe(list.Compose(S::csDoorLocked, false, 0, 0, 0, CabinColour));

    qInstallMessageHandler(previous);
    QCOMPARE(cabins, QStringList({"base0 0:ctr 2:G..", "base0 0:ctr 2:G..", "base0 0:ctr 2:G..", "base0 0:ctr 2:G..",
                                  "base0 0:ctr 2:G..", "base1 1:ctr", "empty"}));
    QCOMPARE(visualLog(), QStringList({"Bitmap 10 not in ShortList", "Bitmap 1 not in ShortList"}));
}

QTEST_MAIN(tst_CabinBitmapList)
#include "tst_CabinBitmapList.moc"
