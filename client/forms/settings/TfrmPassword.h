#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace client {

// Asks for a new password twice. It closes with OK only when both entries are
// the same; Esc or the window's close leave it rejected, and then no password
// was given.
class TfrmPassword : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPassword(QWidget* parent = nullptr);

    // The password entered; meaningful only after the dialog was accepted.
    QString Password() const;

    QLineEdit* Edit1() const { return m_edit1; }
    QLineEdit* Edit2() const { return m_edit2; }
    QPushButton* BitBtn1() const { return m_ok; }

public slots:
    void BitBtn1Click();

protected:
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void retranslateUi();

    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLineEdit* m_edit1 = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace client
