#pragma once

#include <QColor>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace client {

class ColorBox;
class SkyvaneSettings;

// The settings dialog's page "Basic Settings": start-up, alarm, language,
// colours and the switches of the main window.
class SettingsBasicPage : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsBasicPage(QWidget* parent = nullptr);

    // Fills every control from the file; a missing key shows the dialog's default.
    void load(const SkyvaneSettings& settings);
    void store(SkyvaneSettings& settings) const;

    // The seconds of the edit; SkyvaneSettings::DefaultAutoDeleteSeconds when it is no number.
    int AutoDeleteSeconds() const;
    // A colour of the file ("$" + hexadecimal TColor32) as the screen shows it,
    // opaque whatever alpha was stored; a text that is no number gives Default.
    static QColor ColorFromText(const QString& Text, quint32 Default);
    // The screen colour as the file holds it: "$" + eight digits, alpha $FF.
    static QString ColorToText(const QColor& Color);

    // The names of the program folder's "*.wav" files, lower-cased; Current is
    // chosen when listed, else the first.
    void FillAlarmWav(const QString& Current);
    // The program folder + the chosen sound, '' when the file is not there.
    QString ChosenWavFile() const;
    void retranslateUi();

    QCheckBox* cbLoadLastProject = nullptr;
    QCheckBox* cbAutoDial = nullptr;
    QComboBox* cbLanguage = nullptr;
    QCheckBox* cbShowSplash = nullptr;
    QCheckBox* CBAlarmSound = nullptr;
    QComboBox* CBAlarmWav = nullptr;
    QPushButton* btnPlaySound = nullptr;
    QCheckBox* CBAlarmDialog = nullptr;
    QCheckBox* CBAlarmSoundLoop = nullptr;
    QCheckBox* CBLoginMode = nullptr;
    QCheckBox* CBFetchAll = nullptr;
    QLineEdit* edAutoDelSeconds = nullptr;
    ColorBox* ColorBoxSingle = nullptr;
    ColorBox* ColorBoxGroup = nullptr;
    QCheckBox* cbShowZarnServerConnectError = nullptr;
    QCheckBox* CBDblKlickGotoLift = nullptr;
    QCheckBox* cbUseDestCall = nullptr;
    QComboBox* cbVipMode = nullptr;
    QPushButton* btnDatabaseScript = nullptr;

private:
    QList<QLabel*> m_labels;
};

} // namespace client
