// Modal windows over the program's stay-on-top windows: a box or dialog that
// opens while such a window is shown stays on top itself, so no window the
// operator must answer opens behind the keypad, the scheduler or the file
// window. Offscreen there is no window manager: the flags it would read are
// checked, on the widget and on the window it maps.
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QWindow>
#include <QtTest>

#include "client/forms/TMainForm.h"
#include "client/forms/notices/ModalWindowsOnTop.h"
#include "client/forms/notices/TfrmAbout.h"
#include "client/forms/projects/TfrmNewProject.h"
#include "client/forms/recordings/TfrmRecPlayback.h"
#include "client/forms/service/TfrmKeypad.h"
#include "client/forms/settings/ColorBox.h"
#include "client/forms/settings/SettingsBasicPage.h"
#include "client/forms/settings/TfrmEinstellungen.h"
#include "client/forms/statistics/TfrmStatistic.h"
#include "client/views/ColorComboBox.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TfrmElevatorConfigDialog.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SkyvaneFixture.h"

using namespace client;

namespace {

// What a modal window showed of the stay-on-top flag: on the widget and on its window.
struct Shown
{
    bool widget = false;
    bool window = false;
};

Shown shownOf(const QWidget& modal)
{
    return {modal.windowFlags().testFlag(Qt::WindowStaysOnTopHint),
            modal.windowHandle() && modal.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint)};
}

// Runs dialog modally: what it showed once it was shown, before it was closed.
Shown execAndLook(QDialog& dialog)
{
    Shown shown;
    ModalAnswers<QDialog> look([&shown](QDialog& open) {
        shown = shownOf(open);
        open.done(QDialog::Rejected);
    });
    dialog.exec();
    return shown;
}

// A window of the program that stays on top, as the keypad and the file window do.
QWidget* makeTopWindow()
{
    auto* top = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    top->setWindowTitle(QStringLiteral("Keypad"));
    top->resize(200, 150);
    return top;
}

} // namespace

class tst_ModalWindowsOnTop : public QObject
{
    Q_OBJECT

private slots:
    void modalWindows_data();
    void modalWindows();
    void flagGoesWithTheTopWindows();
    void aboutOverTheKeypad();
    void filesAndColoursInQtsDialogs_data();
    void filesAndColoursInQtsDialogs();
};

void tst_ModalWindowsOnTop::modalWindows_data()
{
    QTest::addColumn<QString>("topWindow");
    QTest::addColumn<bool>("ownFlag");
    QTest::addColumn<bool>("onTop");

    QTest::newRow("box of a window below a stay-on-top window") << "shown" << false << true;
    QTest::newRow("no stay-on-top window") << "none" << false << false;
    QTest::newRow("stay-on-top window hidden") << "hidden" << false << false;
    QTest::newRow("stay-on-top window minimised") << "minimised" << false << false;
    QTest::newRow("dialog on top by itself, alone") << "none" << true << true;
}

void tst_ModalWindowsOnTop::modalWindows()
{
    QFETCH(QString, topWindow);
    QFETCH(bool, ownFlag);
    QFETCH(bool, onTop);
    ModalWindowsOnTop filter;
    QWidget below;
    below.resize(640, 480);
    below.show();
    std::unique_ptr<QWidget> top;
    if (topWindow != QLatin1String("none")) {
        top.reset(makeTopWindow());
        top->show();
        if (topWindow == QLatin1String("hidden"))
            top->hide();
        else if (topWindow == QLatin1String("minimised"))
            top->showMinimized();
    }

    // A box as Qt's static functions make one, and a dialog as exec() shows it.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Statistic"), QStringLiteral("busy"), QMessageBox::Ok,
                    &below);
    const Shown boxShown = execAndLook(box);
    QDialog dialog(&below, ownFlag ? Qt::Dialog | Qt::WindowStaysOnTopHint : Qt::Dialog);
    dialog.resize(200, 100);
    const Shown dialogShown = execAndLook(dialog);

    QCOMPARE(boxShown.widget, onTop && !ownFlag);
    QCOMPARE(boxShown.window, onTop && !ownFlag);
    QCOMPARE(dialogShown.widget, onTop);
    QCOMPARE(dialogShown.window, onTop);
}

// The flag added for a stay-on-top window goes when the window has gone; a
// window that shows without modality is left as it is.
void tst_ModalWindowsOnTop::flagGoesWithTheTopWindows()
{
    ModalWindowsOnTop filter;
    QWidget below;
    below.show();
    std::unique_ptr<QWidget> top(makeTopWindow());
    top->show();

    QMessageBox box(QMessageBox::Warning, QStringLiteral("Files"), QStringLiteral("busy"), QMessageBox::Ok, &below);
    QVERIFY(execAndLook(box).window);
    top->hide();
    const Shown again = execAndLook(box);
    QVERIFY(!again.widget);
    QVERIFY(!again.window);

    top->show();
    QWidget notice(&below, Qt::Dialog);
    notice.show();
    QVERIFY(!notice.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The operator opens "Info" with the keypad open: the About box shows above it.
void tst_ModalWindowsOnTop::aboutOverTheKeypad()
{
    SkyvaneFixture fixture;
    fixture.writeSettings({QStringLiteral("ShowZarnServerConnectError=0")});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    TfrmKeypad* keypad = fixture.program()->frmKeypad();
    keypad->ShowKeypad(512, QStringLiteral("Annex"));
    QTRY_VERIFY(keypad->isVisible());

    Shown shown;
    bool keypadShown = false;
    ModalAnswers<TfrmAbout> look([&](TfrmAbout& about) {
        shown = shownOf(about);
        keypadShown = keypad->isVisible();
        QVERIFY(!Screenshots::save(&about, QStringLiteral("about-over-the-keypad")).isEmpty());
        about.accept();
    });
    form->TBXItemInfoClick();
    QCOMPARE(look.answered, 1);
    QVERIFY(keypadShown);
    QVERIFY(shown.widget);
    QVERIFY(shown.window);
}

void tst_ModalWindowsOnTop::filesAndColoursInQtsDialogs_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char* dialog :
         {"statistics: open", "statistics: save", "playback: load", "playback: save", "new project: controller file",
          "view settings: picture", "view settings: colour", "settings: colour"})
        QTest::newRow(dialog) << QString::fromLatin1(dialog);
}

// The desktop's own file and colour dialogs are no windows of the program, so
// the rule above does not reach them: every window asks for Qt's.
void tst_ModalWindowsOnTop::filesAndColoursInQtsDialogs()
{
    QFETCH(QString, dialog);
    SkyvaneFixture fixture;
    fixture.writeSettings({QStringLiteral("ShowZarnServerConnectError=0")});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    SkyvaneProgram* program = fixture.program();

    QList<bool> qtDialogs;
    ModalAnswers<QFileDialog> files([&qtDialogs](QFileDialog& open) {
        qtDialogs << open.testOption(QFileDialog::DontUseNativeDialog);
        open.reject();
    });
    ModalAnswers<QColorDialog> colours([&qtDialogs](QColorDialog& open) {
        qtDialogs << open.testOption(QColorDialog::DontUseNativeDialog);
        open.reject();
    });

    TElevatorScrollBox container;
    TfrmElevatorConfigDialog viewSettings;
    viewSettings.SetCallingParent(&container, nullptr);
    if (dialog.startsWith(QLatin1String("view settings")))
        viewSettings.show();

    if (dialog == QLatin1String("statistics: open"))
        program->frmStatistic()->TBXItemOpenClick();
    else if (dialog == QLatin1String("statistics: save"))
        program->frmStatistic()->TBXItemSaveClick();
    else if (dialog == QLatin1String("playback: load"))
        program->frmRecPlayback()->TBXItemLoadFileClick();
    else if (dialog == QLatin1String("playback: save"))
        program->frmRecPlayback()->TBXItemSaveFileClick();
    else if (dialog == QLatin1String("new project: controller file"))
        program->frmNewProject()->OpenQrx(program->frmNewProject());
    else if (dialog == QLatin1String("view settings: picture"))
        viewSettings.cbContSetBitmap->click();
    else if (dialog == QLatin1String("view settings: colour"))
        emit viewSettings.CBContColor->activated(0);
    else if (dialog == QLatin1String("settings: colour"))
        program->frmEinstellungen()->BasicPage()->ColorBoxSingle->click();
    else
        QFAIL("no such dialog");

    QCOMPARE(qtDialogs, QList<bool>{true});
}

QTEST_MAIN(tst_ModalWindowsOnTop)
#include "tst_ModalWindowsOnTop.moc"
