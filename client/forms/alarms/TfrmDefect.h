#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace client {

class AlarmSound;

// The critical-failure notice: which lift (and group) failed and how. It stands
// on top of every window while it is up, is not modal, and goes with its OK
// button, which also silences the alarm; the failure rows stay.
class TfrmDefect : public QDialog
{
    Q_OBJECT

public:
    // Sound: the alarm's sound that OK stops; may be null.
    explicit TfrmDefect(AlarmSound* Sound, QWidget* parent = nullptr);

    // Fills the labels; "Group: " and its name only with a group. A hidden
    // notice is centred on its parent window and shown on top; one already up
    // is updated where it stands.
    void ShowFailure(const QString& LiftName, const QString& Text, const QString& GroupName);
    // Back to a normal window, hidden.
    void HideNotice();

    // The caption the notice draws itself, where a window manager's title bar would be.
    QLabel* lbCaption() const { return m_lbCaption; }
    QLabel* lbAufzug() const { return m_lbAufzug; }
    QLabel* lbGruppe() const { return m_lbGruppe; }
    QLabel* lbError() const { return m_lbError; }
    QPushButton* BitBtn1() const { return m_bitBtn1; }

public slots:
    void BitBtn1Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape is no way around the OK button: it would hide the notice and leave the sound on.
    void reject() override;

private:
    void setStayOnTop(bool On);
    void retranslateUi();

    QPointer<AlarmSound> m_sound;
    QLabel* m_lbCaption = nullptr;
    QLabel* m_liftCaption = nullptr;
    QLabel* m_groupCaption = nullptr;
    QLabel* m_lbAufzug = nullptr;
    QLabel* m_lbGruppe = nullptr;
    QLabel* m_lbError = nullptr;
    QPushButton* m_bitBtn1 = nullptr;
};

} // namespace client
