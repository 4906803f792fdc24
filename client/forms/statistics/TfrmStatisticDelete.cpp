/*
 * Dialog that asks which recorded calls to delete (landing calls, car calls or both) and whether
 * to delete all of them or only those up to a chosen day. The constructor builds the widgets and
 * wires them: the check boxes drive updateOk, and OK runs btnOKClick. updateOk keeps OK disabled
 * until at least one kind of call is checked. btnOKClick asks for confirmation, hands the choice
 * to the global EleDB and then closes the dialog as accepted.
 */
#include "client/forms/statistics/TfrmStatisticDelete.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "client/core/database/TEleDB.h"
#include "client/forms/FormTools.h"

namespace client {

TfrmStatisticDelete::TfrmStatisticDelete(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatisticDelete"));
    m_landingCalls = new QCheckBox(this);
    m_landingCalls->setObjectName(QStringLiteral("cbLandingCalls"));
    m_carCalls = new QCheckBox(this);
    m_carCalls->setObjectName(QStringLiteral("cbCarCalls"));
    m_range = new QGroupBox(this);
    m_all = new QRadioButton(m_range);
    m_all->setObjectName(QStringLiteral("rbAll"));
    m_all->setChecked(true);
    m_upTo = new QRadioButton(m_range);
    m_upTo->setObjectName(QStringLiteral("rbUpTo"));
    // The day starts at yesterday, so a plain "up to" keeps today's calls.
    m_dtTo = new QDateEdit(QDate::currentDate().addDays(-1), m_range);
    m_dtTo->setObjectName(QStringLiteral("DTTo"));
    m_dtTo->setCalendarPopup(true);
    auto* rangeLayout = new QGridLayout(m_range);
    rangeLayout->addWidget(m_all, 0, 0, 1, 2);
    rangeLayout->addWidget(m_upTo, 1, 0);
    rangeLayout->addWidget(m_dtTo, 1, 1);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TfrmStatisticDelete::btnOKClick);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_landingCalls, &QCheckBox::toggled, this, &TfrmStatisticDelete::updateOk);
    connect(m_carCalls, &QCheckBox::toggled, this, &TfrmStatisticDelete::updateOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_landingCalls);
    layout->addWidget(m_carCalls);
    layout->addWidget(m_range);
    layout->addWidget(m_buttons);
    retranslateUi();
    // Both boxes start unchecked and toggled only fires on a change, so this call is what disables
    // OK at first.
    updateOk();
}

void TfrmStatisticDelete::retranslateUi()
{
    setWindowTitle(tr("Delete Statistic"));
    m_landingCalls->setText(tr("Landing-Calls"));
    m_carCalls->setText(tr("Car-Calls"));
    m_range->setTitle(tr("Select a Date-Range"));
    m_all->setText(tr("Delete all Calls"));
    m_upTo->setText(tr("Delete  Calls <="));
}

void TfrmStatisticDelete::ApplyThemeColor(TColor Color)
{
    applyFormColor(this, Color);
}

QPushButton* TfrmStatisticDelete::btnOK() const
{
    return m_buttons->button(QDialogButtonBox::Ok);
}

void TfrmStatisticDelete::updateOk()
{
    btnOK()->setEnabled(m_landingCalls->isChecked() || m_carCalls->isChecked());
}

void TfrmStatisticDelete::btnOKClick()
{
    // The slot is public and can be called directly, so it repeats updateOk's rule instead of
    // relying on the disabled button.
    if (!m_landingCalls->isChecked() && !m_carCalls->isChecked())
        return;
    if (QMessageBox::question(this, windowTitle(), tr(" Do you really want to delete this calls ?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // DeleteCalls takes car calls before landing calls, the reverse of the widget order. With no
    // EleDB nothing is deleted, yet the dialog still accepts.
    if (EleDB)
        EleDB->DeleteCalls(m_carCalls->isChecked(), m_landingCalls->isChecked(),
                           m_upTo->isChecked() ? m_dtTo->date() : QDate());
    accept();
}

} // namespace client
