/*
 * Lays the page out as a grid of label, control and optional note rows. load copies the settings
 * into the controls, and store writes the controls back. The labels are created empty and
 * collected in m_labels, and retranslateUi fills them by position. Because of this, the order of
 * the addRow calls, the order of the appended notes and the order of the texts list must match one
 * to one. Colours travel as "$"-prefixed hex text in the settings and as QColor in the two
 * ColorBox controls.
 */
#include "client/forms/settings/SettingsBasicPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/core/ClientConvert.h"
#include "client/core/ClientGlobals.h"
#include "client/core/SkyvaneSettings.h"
#include "client/forms/alarms/AlarmSound.h"
#include "client/forms/settings/ColorBox.h"
#include "client/visual/Color32.h"

namespace client {

namespace {

// Shown in front of each VIP choice and removed again by store, so the settings hold only the part
// after it, e.g. "4".
const QString VipPrefix = QStringLiteral("VIP-Mode ");

QString programFolder()
{
    // Both the wav list and ChosenWavFile look in this folder.
    return QCoreApplication::applicationDirPath();
}

} // namespace

SettingsBasicPage::SettingsBasicPage(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Each call appends its label to m_labels, so the label's index equals its row, which is also
    // its index in retranslateUi's texts. An extra widget goes in column 2, left-aligned.
    auto addRow = [&](QWidget* control, QWidget* extra = nullptr) {
        auto* label = new QLabel(this);
        label->setBuddy(control);
        m_labels << label;
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2, Qt::AlignLeft);
        ++row;
    };
    // Creates a checkbox with the given object name and no text; the row's label carries the
    // caption.
    auto check = [this](const char* name) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    cbLoadLastProject = check("cbLoadLastProject");
    cbAutoDial = check("cbAutoDial");
    cbLanguage = new QComboBox(this);
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    cbShowSplash = check("cbShowSplash");
    CBAlarmSound = check("CBAlarmSound");
    CBAlarmWav = new QComboBox(this);
    CBAlarmWav->setObjectName(QStringLiteral("CBAlarmWav"));
    btnPlaySound = new QPushButton(this);
    btnPlaySound->setObjectName(QStringLiteral("btnPlaySound"));
    btnPlaySound->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    CBAlarmDialog = check("CBAlarmDialog");
    CBAlarmSoundLoop = check("CBAlarmSoundLoop");
    CBLoginMode = check("CBLoginMode");
    CBFetchAll = check("CBFetchAll");
    edAutoDelSeconds = new QLineEdit(this);
    edAutoDelSeconds->setObjectName(QStringLiteral("edAutoDelSeconds"));
    edAutoDelSeconds->setMaximumWidth(60);
    ColorBoxSingle = new ColorBox(this);
    ColorBoxSingle->setObjectName(QStringLiteral("ColorBoxSingle"));
    ColorBoxGroup = new ColorBox(this);
    ColorBoxGroup->setObjectName(QStringLiteral("ColorBoxGroup"));
    cbShowZarnServerConnectError = check("cbShowZarnServerConnectError");
    CBDblKlickGotoLift = check("CBDblKlickGotoLift");
    cbUseDestCall = check("cbUseDestCall");
    cbVipMode = new QComboBox(this);
    cbVipMode->setObjectName(QStringLiteral("cbVipMode"));
    // Only these two modes are listed up front; load appends any other value found in the
    // settings.
    cbVipMode->addItems({VipPrefix + QLatin1Char('1'), VipPrefix + QLatin1Char('4')});
    btnDatabaseScript = new QPushButton(this);
    btnDatabaseScript->setObjectName(QStringLiteral("btnDatabaseScript"));
    // The button is hidden but is still placed in the grid below the last row.
    btnDatabaseScript->setVisible(false);

    // Labels in the order retranslateUi() fills them.
    addRow(cbLoadLastProject);
    addRow(cbAutoDial);
    addRow(cbLanguage);
    addRow(cbShowSplash);
    addRow(CBAlarmSound);
    addRow(CBAlarmWav, btnPlaySound);
    addRow(CBAlarmDialog);
    addRow(CBAlarmSoundLoop);
    addRow(CBLoginMode);
    auto* fetchNote = new QLabel(this);
    addRow(CBFetchAll, fetchNote);
    auto* secondsNote = new QLabel(this);
    addRow(edAutoDelSeconds, secondsNote);
    addRow(ColorBoxSingle);
    addRow(ColorBoxGroup);
    addRow(cbShowZarnServerConnectError);
    auto* dblClickNote = new QLabel(this);
    addRow(CBDblKlickGotoLift, dblClickNote);
    addRow(cbUseDestCall);
    addRow(cbVipMode);
    // The 17 row labels take texts 0 to 16. These three notes follow them, so they take texts 17,
    // 18 and 19 in this exact order.
    m_labels << fetchNote << secondsNote << dblClickNote;
    // The index row now equals 17, one past the last addRow, so the hidden button sits below every
    // row.
    grid->addWidget(btnDatabaseScript, row, 0, 1, 1, Qt::AlignLeft);
    // The empty column 3 and the row after the button take all spare space, so the controls keep
    // their natural size at the top left.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row + 1, 1);
    retranslateUi();
}

void SettingsBasicPage::retranslateUi()
{
    const QStringList texts{tr("Load last opened  project:"),
                            tr("Dial immediately after open a modem-project:"),
                            tr("Language :"),
                            tr("Show Splash-Screen on startup:"),
                            tr("Alarmsound critical  failures :"),
                            tr("Alarmsound : "),
                            tr("Show Popup-Window on critical failures:"),
                            tr("Repeat Alarmsound :"),
                            tr("Use built-in User-Administration"),
                            tr("Recording: Do fetch ALL records "),
                            tr("Auto-Delete last critical events after :"),
                            tr("Default Color Single-Lift :"),
                            tr("Default Color Group-Lift :"),
                            tr("Show Zarn-Server Connection-Error Dialog"),
                            tr("Doubleclick in \"Campus-Lift\" = \"goto Lift\" first"),
                            tr("Use Destination Call"),
                            tr("VIP-Mode:"),
                            tr("(do not set this on slow networks)"),
                            tr("seconds") + QStringLiteral("   ") + tr("(0 = do NOT auto-delete )"),
                            tr("(Double-Click also shows Lift-Details)")};
    // Bounded by both sizes, so a mismatch leaves surplus labels untouched instead of indexing
    // past either list.
    for (int i = 0; i < m_labels.size() && i < texts.size(); ++i)
        m_labels[i]->setText(texts[i]);
    btnPlaySound->setText(tr("Play"));
    btnDatabaseScript->setText(tr("Database-Script"));
}

QColor SettingsBasicPage::ColorFromText(const QString& Text, quint32 Default)
{
    // The text is parsed by ClientConvert::StrToIntDef, with Default (cast to int) as its
    // fallback. The result is cast back to quint32 to build the TColor32.
    const TColor32 color(quint32(ClientConvert::StrToIntDef(Text, int(Default))));
    // Colours written before the dialog existed carry alpha 0; the box shows the colour itself.
    return toQColor(TColor32(color.argb() | 0xFF000000u));
}

QString SettingsBasicPage::ColorToText(const QColor& Color)
{
    // The colour is first taken as an opaque rgb value, so the written text does not depend on the
    // alpha the QColor carried.
    const TColor32 color = fromRgb(Color.rgb() | 0xFF000000u);
    // The field is at least six upper-case hex digits, zero-padded. For example, 0xABC gives
    // "$000ABC".
    return QLatin1Char('$') + QStringLiteral("%1").arg(color.argb(), 6, 16, QLatin1Char('0')).toUpper();
}

void SettingsBasicPage::load(const SkyvaneSettings& settings)
{
    using Of = SkyvaneSettings::DefaultOf;
    cbLoadLastProject->setChecked(settings.loadLastProject(Of::Dialog));
    cbAutoDial->setChecked(settings.autoDial(Of::Dialog));
    cbShowSplash->setChecked(settings.showSplash());
    CBAlarmSound->setChecked(settings.alarmSoundInit(Of::Dialog));
    CBAlarmDialog->setChecked(settings.alarmDialog());
    CBAlarmSoundLoop->setChecked(settings.alarmSoundLoop());
    // loginMode is a number, and any non-zero value ticks the box.
    CBLoginMode->setChecked(settings.loginMode(Of::Dialog) != 0);
    CBFetchAll->setChecked(settings.dbFetchAll());
    edAutoDelSeconds->setText(QString::number(settings.autoDeleteCritEvents()));
    // The fallback colours apply only when the stored text is not a number.
    ColorBoxSingle->setColor(ColorFromText(settings.defaultColorSingle(Of::Dialog), 0xFFC0DCC0u));
    ColorBoxGroup->setColor(ColorFromText(settings.defaultColorGroup(Of::Dialog), 0xFFA6CAF0u));
    cbShowZarnServerConnectError->setChecked(settings.showConnectError());
    CBDblKlickGotoLift->setChecked(settings.campusDoubleClickGotoLift());
    cbUseDestCall->setChecked(settings.useDestCall());
    // A stored mode that is not listed is appended as a new item. For example, "2" becomes a third
    // item "VIP-Mode 2", so store writes it back unchanged.
    const QString vip = VipPrefix + settings.vipMode().trimmed();
    if (cbVipMode->findText(vip) < 0)
        cbVipMode->addItem(vip);
    cbVipMode->setCurrentIndex(cbVipMode->findText(vip));
    FillAlarmWav(settings.alarmWav());

    // Blocks cbLanguage's signals until load returns, so clearing and refilling the list emits no
    // index changes.
    const QSignalBlocker blocker(cbLanguage);
    cbLanguage->clear();
    cbLanguage->addItems(AvailableLanguages());
    const QString current = CurrentLanguage();
    // The lookup tries the exact name first, then its first two characters (e.g. "pt_BR" tries
    // "pt"), then "en". If even "en" is missing, index -1 leaves nothing selected.
    int index = cbLanguage->findText(current);
    if (index < 0)
        index = cbLanguage->findText(current.left(2));
    // A system language without a catalogue is shown in English.
    if (index < 0)
        index = cbLanguage->findText(QStringLiteral("en"));
    cbLanguage->setCurrentIndex(index);
}

void SettingsBasicPage::store(SkyvaneSettings& settings) const
{
    settings.setShowSplash(cbShowSplash->isChecked());
    settings.setLoadLastProject(cbLoadLastProject->isChecked());
    settings.setAutoDial(cbAutoDial->isChecked());
    settings.setShowConnectError(cbShowZarnServerConnectError->isChecked());
    // The language is stored as the combo's text, which is empty when nothing is selected.
    settings.setLanguage(cbLanguage->currentText());
    settings.setAlarmSoundInit(CBAlarmSound->isChecked());
    settings.setAlarmSoundLoop(CBAlarmSoundLoop->isChecked());
    settings.setAlarmDialog(CBAlarmDialog->isChecked());
    settings.setAlarmWav(CBAlarmWav->currentText());
    settings.setLoginMode(CBLoginMode->isChecked());
    settings.setDbFetchAll(CBFetchAll->isChecked());
    // Text that is not a number stores the default seconds, not the typed text.
    settings.setAutoDeleteCritEvents(AutoDeleteSeconds());
    settings.setDefaultColorSingle(ColorToText(ColorBoxSingle->color()));
    settings.setDefaultColorGroup(ColorToText(ColorBoxGroup->color()));
    settings.setCampusDoubleClickGotoLift(CBDblKlickGotoLift->isChecked());
    settings.setUseDestCall(cbUseDestCall->isChecked());
    QString vip = cbVipMode->currentText();
    // Removes every occurrence of the prefix, so "VIP-Mode 4" stores "4".
    vip.remove(VipPrefix);
    settings.setVipMode(vip);
}

int SettingsBasicPage::AutoDeleteSeconds() const
{
    bool ok = false;
    // The text is trimmed first, so " 30 " gives 30. An empty text or "30s" fails and gives the
    // default. A signed text such as "-5" is accepted as it is.
    const int seconds = edAutoDelSeconds->text().trimmed().toInt(&ok);
    return ok ? seconds : SkyvaneSettings::DefaultAutoDeleteSeconds;
}

void SettingsBasicPage::FillAlarmWav(const QString& Current)
{
    // The list is rebuilt from the folder on each call, so a removed file disappears from it.
    CBAlarmWav->clear();
    const QStringList files =
        QDir(programFolder()).entryList({QStringLiteral("*.wav")}, QDir::Files | QDir::Readable, QDir::Unsorted);
    for (const QString& file : files)
        CBAlarmWav->addItem(file.toLower());
    // MatchFixedString compares without case, so a stored "Alarm.WAV" finds the lower-cased
    // "alarm.wav".
    const int index = CBAlarmWav->findText(Current, Qt::MatchFixedString);
    // An unknown name selects the first file. An empty folder leaves no selection, so store then
    // writes an empty name.
    CBAlarmWav->setCurrentIndex(index >= 0 ? index : (CBAlarmWav->count() > 0 ? 0 : -1));
}

QString SettingsBasicPage::ChosenWavFile() const
{
    // The list shows names lower-cased; the file keeps its own spelling.
    return AlarmSound::FindWavFile(programFolder(), CBAlarmWav->currentText());
}

} // namespace client
