// The published properties of the pictures in the text form of view files:
// names, defaults, order, and reading back what was written.
#include <QtTest>

#include "client/visual/Color32.h"
#include "client/visual/TElevatorControl.h"
#include "client/visual/TEscalatorControl.h"
#include "client/visual/TTextLayer.h"

using namespace client;

namespace {

// Supplies TElevatorControl with the ElevatorImage kind, so the text reader and writer treat it as
// a lift picture.
class LiftPicture : public TElevatorControl
{
public:
    Kind imageKind() const override { return Kind::ElevatorImage; }
};

// Supplies TEscalatorControl with the EscalatorImage kind for the same reason.
class EscalatorPicture : public TEscalatorControl
{
public:
    Kind imageKind() const override { return Kind::EscalatorImage; }
};

// Collects the property names from written lines by taking the text before the first " = " and
// trimming it, so "  Left = 16" gives "Left". Lines with no " = ", or with it at the start, add
// nothing, so list items such as "    '0'" are skipped.
QStringList names(const QStringList& lines)
{
    QStringList result;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(QLatin1String(" = "));
        if (at > 0)
            result << line.left(at).trimmed();
    }
    return result;
}

} // namespace

// Checks how ComponentText writes pictures as view-file text, parses that text, and applies it
// back: which values are written, in what order, and how read errors are reported.
class tst_ViewProperties : public QObject
{
    Q_OBJECT

private slots:
    void freshEscalatorPicture();
    void storedOnlyWhenNotDefault();
    void liftPictureRoundTrip();
    void readsThePlatformForms_data();
    void readsThePlatformForms();
    void reportsWhatItCannotRead_data();
    void reportsWhatItCannotRead();
};

// Only geometry and the name are set, so the expected text shows every value a fresh escalator
// picture writes. The name layer takes its width of 120 and its text from the picture.
void tst_ViewProperties::freshEscalatorPicture()
{
    EscalatorPicture picture;
    picture.setGeometry(16, 24, 120, 135);
    // Quotes inside a name are doubled in the written string, which gives 'Mall ''Up'''.
    picture.SetControlName("Mall 'Up'");
    const QString text = ComponentText::writeComponent(picture, "EscalatorImage1", "TEscalatorImage");
    const QString expected = "object EscalatorImage1: TEscalatorImage\n"
                             "  Left = 16\n"
                             "  Top = 24\n"
                             "  EnableDrag = True\n"
                             "  ControlName = 'Mall ''Up'''\n"
                             "  Font.Charset = DEFAULT_CHARSET\n"
                             "  Font.Color = clWindowText\n"
                             "  Font.Height = -11\n"
                             "  Font.Name = 'Tahoma'\n"
                             "  Font.Style = []\n"
                             "  TxtLayerName.UseParentColor = False\n"
                             "  TxtLayerName.Color = -16777089\n"
                             "  TxtLayerName.Font.Charset = DEFAULT_CHARSET\n"
                             "  TxtLayerName.Font.Color = clWhite\n"
                             "  TxtLayerName.Font.Height = -13\n"
                             "  TxtLayerName.Font.Name = 'Arial'\n"
                             "  TxtLayerName.Font.Style = [fsBold]\n"
                             "  TxtLayerName.Left = 0\n"
                             "  TxtLayerName.Top = 0\n"
                             "  TxtLayerName.Width = 120\n"
                             "  TxtLayerName.Height = 20\n"
                             "  TxtLayerName.Text = 'Mall ''Up'''\n"
                             "  TxtLayerName.RaiseRect = 0\n"
                             "  TxtLayerName.TextOffset = 0\n"
                             "  TxtLayerName.TextLength = 0\n"
                             "  TxtLayerName.TxtBGColor = -16777089\n"
                             "  TxtLayerName.Visible = True\n"
                             "  NameVisible = True\n"
                             "  MonitorType = 'NEW'\n"
                             "  Angle = 0\n"
                             "  width = 120\n"
                             "  height = 135\n"
                             "  EscalatorID = 0\n"
                             "  EscalatorStatus = esOK\n"
                             "  EscalatorDrive = edStop\n"
                             "  EscalatorTyp = 0\n"
                             "  GenericTyp = 0\n"
                             "end";
    // The whole text is compared, so any change to a default, a property name or the order of
    // properties fails here.
    QCOMPARE(text, expected);
}

// Several values are moved off their defaults to show that only some of them are written. Enabled
// and ExtendedState stay out even though they were changed.
void tst_ViewProperties::storedOnlyWhenNotDefault()
{
    LiftPicture picture;
    picture.SetEnabled(false);
    picture.SetExtendedState(TExtendedState::esAlert);
    picture.setTransparent(true);
    picture.setTransparentColor(TColor(0xFFFFFE));
    picture.SetAlign(TAlign::alLeft);
    picture.SetShowHint(true);
    picture.SetCursorId(-21);
    picture.setScale(1.5);
    const QStringList lines = ComponentText::writeProperties(picture, 0);
    const QStringList written = names(lines);
    QVERIFY(!written.contains("Enabled"));
    QVERIFY(!written.contains("ExtendedState"));
    QVERIFY(!written.contains("Width"));
    QVERIFY(lines.contains("Transparent = True"));
    QVERIFY(lines.contains("TransparentColor = 16777214"));
    QVERIFY(lines.contains("Align = alLeft"));
    QVERIFY(lines.contains("ShowHint = True"));
    QVERIFY(lines.contains("Cursor = crHandPoint"));
    // Scale is written with eighteen decimal places.
    QVERIFY(lines.contains("Scale = 1.500000000000000000"));
    // Defaults stay out: anchors, tab order, visibility, size to bitmap.
    for (const char* name : {"Anchors", "TabOrder", "TabStop", "Visible", "AutoSize", "DragCursor", "BitmapAlign",
                             "ScaleMode", "Constraints.MaxHeight"})
        QVERIFY2(!written.contains(name), name);

    // The picture's own properties in their order, the lift's behind them.
    const QStringList order{"Left",        "Top",     "EnableDrag", "ControlName",  "Font.Charset", "NameVisible",
                            "MonitorType", "Angle",   "width",      "height",       "LiftID",       "LiftType",
                            "SikState",    "RealPos", "Direction",  "DirectionEAZ", "EGFloorIndex", "Floor",
                            "EAZText",     "GrpOffs", "GrpOffsPos", "IsForeign"};
    // indexOf gives -1 for a name that is missing, and -1 is never above last, so each listed name
    // must be present and must come after the one before it.
    qsizetype last = -1;
    for (const QString& name : order) {
        const qsizetype at = written.indexOf(name);
        QVERIFY2(at > last, qPrintable(name));
        last = at;
    }
    // Empty lists are not written.
    QVERIFY(!written.contains("RealPosFloor.Strings"));
}

// Sets many unusual values, writes them, parses the text, applies it to a fresh picture, and
// expects the copy to write the same text again.
void tst_ViewProperties::liftPictureRoundTrip()
{
    LiftPicture picture;
    picture.setGeometry(5, 6, 90, 400);
    // A quote, a non-ASCII letter and CR LF all go into the name. The expected line shows quotes
    // doubled and the other characters written as #codes outside the quoted parts.
    picture.SetControlName(QString::fromUtf8("Aufzug 'A' \u00d6st\r\nNord"));
    picture.SetLiftID(528);
    picture.SetLiftType(TLiftType::ltGroupLift);
    // Each set member is one bit at its enum index; the text lists the members by name.
    picture.SetSikState(TSikStates((1u << int(TSikState::sikNH)) | (1u << int(TSikState::sikTC))));
    picture.SetRealPos(4200);
    picture.SetRealPosFloor({"0", "4200", "8700"});
    picture.SetDirection(TDirection::dtUpDown);
    picture.SetFloorText(0, {" E", " 1", " 2"});
    picture.SetFloorText(1, {"E", "", "2"});
    picture.SetButtonConfig({"65539", "16", "262161"});
    picture.SetGrpOffs(2);
    picture.SetGrpOffsPos(3300);
    picture.SetIsForeign(true);
    picture.SetAngle(90);
    picture.SetNameVisible(false);
    picture.SetEnableDrag(false);
    PictureFont font;
    font.Name = "Verdana";
    font.Height = -15;
    font.Color = clNavy;
    font.Style = PictureFont::fsItalic | PictureFont::fsUnderline;
    picture.SetFont(font);
    picture.TxtLayerName()->SetColor(0xFF102030u);
    picture.TxtLayerName()->SetRaiseRect(-20);
    picture.setMinimumWidth(40);

    const QString text = ComponentText::writeComponent(picture, "Lift1", "TElevatorImage");
    // Strings lists are written one item per indented line, with the closing bracket on the last
    // item.
    QVERIFY(text.contains("ControlName = 'Aufzug ''A'' '#214'st'#13#10'Nord'"));
    QVERIFY(text.contains("  RealPosFloor.Strings = (\n    '0'\n    '4200'\n    '8700')"));
    QVERIFY(text.contains("SikState = [sikNH, sikTC]"));
    QVERIFY(text.contains("Font.Style = [fsItalic, fsUnderline]"));
    QVERIFY(text.contains("Font.Color = clNavy"));

    QString error;
    // On failure parse returns no node and fills error, which becomes the failure message.
    const auto node = ComponentText::parse(text, &error);
    QVERIFY2(node, qPrintable(error));
    QCOMPARE(node->name, QStringLiteral("Lift1"));
    QCOMPARE(node->className, QStringLiteral("TElevatorImage"));
    LiftPicture copy;
    QStringList errors;
    ComponentText::applyProperties(copy, *node, &errors);
    QCOMPARE(errors, QStringList());
    // Writing the copy must reproduce the text exactly, which shows that every written property is
    // read back.
    QCOMPARE(ComponentText::writeComponent(copy, "Lift1", "TElevatorImage"), text);
    QCOMPARE(copy.ControlName(), picture.ControlName());
    // Reading ControlName also sets the name layer's text.
    QCOMPARE(copy.TxtLayerName()->Text(), picture.ControlName());
    QCOMPARE(copy.SikState(), picture.SikState());
    // An empty entry in the middle of a list survives the round trip.
    QCOMPARE(copy.FloorTextB(), QStringList({"E", "", "2"}));
    QCOMPARE(copy.Font(), font);
    QCOMPARE(copy.geometry(), QRect(5, 6, 90, 400));
    QVERIFY(copy.isTransparent());
    QVERIFY(!copy.NameVisible());
    // NameVisible being false also hides the name layer after reading.
    QVERIFY(!copy.TxtLayerName()->isVisible());
    QCOMPARE(copy.minimumWidth(), 40);
}

// Rows in the forms the platform itself writes, each with the values the picture must hold after
// applying them. Unset columns carry the fresh picture's defaults.
void tst_ViewProperties::readsThePlatformForms_data()
{
    QTest::addColumn<QString>("properties");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<int>("liftId");
    QTest::addColumn<QStringList>("floorTextA");
    QTest::addColumn<TColor32>("nameColor");
    QTest::addColumn<int>("fontHeight");

    // #39 adds a quote, '+' joins the next string, and #9 adds a tab, giving "A'BC\t". $210 is
    // hexadecimal 0x210, which is 528.
    QTest::newRow("codes and continued strings") << "ControlName = 'A'#39'B' +\n    'C'#9\n  LiftID = $210"
                                                 << "A'BC\t" << 528 << QStringList() << TColor32(0xFF00007Fu) << -11;
    // 4278190335 is 0xFF0000FF written unsigned. Font.Size is a size in points that becomes a
    // negative height, 12 giving -16.
    QTest::newRow("list without Strings, unsigned colour, size in points")
        << "FloorTextA = ('x' 'y')\n  TxtLayerName.Color = 4278190335\n  Font.Size = 12"
        << "" << 0 << QStringList{"x", "y"} << TColor32(0xFF0000FFu) << -16;
    // Extreme heights are limited to -PictureFont::MaxHeight instead of being taken as they are.
    QTest::newRow("font height at the end of int")
        << "Font.Height = -2147483648"
        << "" << 0 << QStringList() << TColor32(0xFF00007Fu) << -PictureFont::MaxHeight;
    // An extreme point size is limited the same way.
    QTest::newRow("font size at the end of int")
        << "Font.Size = 2147483647"
        << "" << 0 << QStringList() << TColor32(0xFF00007Fu) << -PictureFont::MaxHeight;
    // -16776961 is the signed form of 0xFF0000FF, so it gives the same colour as the unsigned row.
    // Property names match in any case.
    QTest::newRow("names ignore case") << "controlname = 'n'\n  LIFTID = -1\n  txtlayername.color = -16776961"
                                       << "n" << -1 << QStringList() << TColor32(0xFF0000FFu) << -11;
}

void tst_ViewProperties::readsThePlatformForms()
{
    QFETCH(QString, properties);
    QFETCH(QString, controlName);
    QFETCH(int, liftId);
    QFETCH(QStringList, floorTextA);
    QFETCH(TColor32, nameColor);
    QFETCH(int, fontHeight);

    QString error;
    // Each row's properties are wrapped in a minimal object block before parsing.
    const auto node = ComponentText::parse("object Lift: TElevatorImage\n  " + properties + "\nend\n", &error);
    QVERIFY2(node, qPrintable(error));
    LiftPicture picture;
    QStringList errors;
    ComponentText::applyProperties(picture, *node, &errors);
    QCOMPARE(errors, QStringList());
    QCOMPARE(picture.ControlName(), controlName);
    QCOMPARE(picture.LiftID(), liftId);
    QCOMPARE(picture.FloorTextA(), floorTextA);
    QCOMPARE(picture.TxtLayerName()->Color(), nameColor);
    QCOMPARE(picture.Font().Height, fontHeight);
}

void tst_ViewProperties::reportsWhatItCannotRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parseError");
    QTest::addColumn<QStringList>("applyErrors");

    // Errors are collected in line order and reading goes on after each bad line. LiftID is
    // reported twice, once for a string and once for 9999999999, which is out of range.
    QTest::newRow("unknown property and bad values")
        << "object L: TElevatorImage\n  Colour = 1\n  LiftType = ltEscalator\n  LiftID = 'x'\n  Font.Bold = True\n"
           "  SikState = [sikXY]\n  LiftID = 9999999999\nend"
        << "" << QStringList{"unknown property Colour",    "invalid value for LiftType", "invalid value for LiftID",
                             "unknown property Font.Bold", "invalid value for SikState", "invalid value for LiftID"};
    // A nested object becomes a child node. The parent's own properties are empty, so applying the
    // parent reports nothing.
    QTest::newRow("nested components are kept")
        << "object Box: TElevatorScrollBox\n  object L: TElevatorImage\n    LiftID = 1\n  end\nend"
        << "" << QStringList();
    // Parse failures give a message that names the line or the class, and no node.
    QTest::newRow("unterminated string") << "object L: T\n  ControlName = 'abc\nend"
                                         << "unterminated string at line 2" << QStringList();
    QTest::newRow("missing end") << "object L: T\n  LiftID = 1\n"
                                 << "'end' missing for T" << QStringList();
    QTest::newRow("text behind the end") << "object L: T\nend\nobject M: T\nend"
                                         << "text after the component's end" << QStringList();
}

// LiftID starts at 5, so a LiftID that failed to read leaves 5 in place. Only applying the nested
// child sets it to 1.
void tst_ViewProperties::reportsWhatItCannotRead()
{
    QFETCH(QString, text);
    QFETCH(QString, parseError);
    QFETCH(QStringList, applyErrors);

    QString error;
    const auto node = ComponentText::parse(text, &error);
    QCOMPARE(error, parseError);
    if (!parseError.isEmpty()) {
        QVERIFY(!node);
        return;
    }
    QVERIFY(node);
    LiftPicture picture;
    picture.SetLiftID(5);
    QStringList errors;
    ComponentText::applyProperties(picture, *node, &errors);
    QCOMPARE(errors, applyErrors);
    // The parent is applied first and the child afterwards, which shows the child's LiftID came
    // from the child node alone.
    if (!node->children.isEmpty()) {
        QCOMPARE(node->children.size(), 1);
        QCOMPARE(node->children[0].className, QStringLiteral("TElevatorImage"));
        ComponentText::applyProperties(picture, node->children[0], &errors);
        QCOMPARE(picture.LiftID(), 1);
    } else {
        QCOMPARE(picture.LiftID(), 5);
    }
}

QTEST_MAIN(tst_ViewProperties)
#include "tst_ViewProperties.moc"
