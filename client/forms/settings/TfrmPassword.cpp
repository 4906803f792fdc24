/*
 * A password entry dialog with two masked line edits and an OK button in a grid. OK accepts only
 * when both entries are equal; otherwise it shows a message and the dialog stays open. Password()
 * reads the first edit, which after acceptance equals the second.
 */
#include "client/forms/settings/TfrmPassword.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "client/core/ClientGlobals.h"
#include "client/forms/FormTools.h"

namespace client {

TfrmPassword::TfrmPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    // No border icons: the dialog ends through its button (or Esc).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_label1 = new QLabel(this);
    m_label2 = new QLabel(this);
    m_edit1 = new QLineEdit(this);
    m_edit2 = new QLineEdit(this);
    for (QLineEdit* edit : {m_edit1, m_edit2}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(180);
    }
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button, OK is triggered by Enter in either edit, so Enter runs the same
    // check.
    m_ok->setDefault(true);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_label1, 0, 0);
    layout->addWidget(m_edit1, 0, 1);
    layout->addWidget(m_label2, 1, 0);
    layout->addWidget(m_edit2, 1, 1);
    layout->addWidget(m_ok, 2, 1, Qt::AlignRight);
    connect(m_ok, &QPushButton::clicked, this, &TfrmPassword::BitBtn1Click);
    FormCreate();
}

QString TfrmPassword::Password() const
{
    return m_edit1->text();
}

void TfrmPassword::FormCreate()
{
    retranslateUi();
    applyFormColor(this, ThemeColor);
}

void TfrmPassword::retranslateUi()
{
    setWindowTitle(tr("Password-Input"));
    m_label1->setText(tr("Password :"));
    m_label2->setText(tr("Repeat Password :"));
    m_ok->setText(tr("OK"));
}

void TfrmPassword::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TfrmPassword::BitBtn1Click()
{
    // The comparison is exact and case-sensitive. Two empty entries are equal, so an empty
    // password is accepted.
    if (m_edit1->text() != m_edit2->text()) {
        QMessageBox::information(this, windowTitle(), tr("Passwords are not identically !"));
        return;
    }
    accept();
}

} // namespace client
