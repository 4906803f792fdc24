/*
 * Dialog that helps pick an action variable id. Spin boxes for KOB (0–255), controller (0–7) and
 * signal (0–15) are packed by signalVariableId into an id shown in bold below them. Prepare loads
 * an existing id into the boxes with their signals blocked, so the id stays as given. Any later
 * change to a box recomputes m_id from all three, and Id() returns that value once the dialog
 * closes.
 */
#include "server/widgets/TfrmActionVarID.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace server {

TfrmActionVarID::TfrmActionVarID(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Help for choosing  ID"));
    setMinimumWidth(440);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Normally, the ID must be unique and should be serially numbered starting "
                                           "from 1.  However, for GLT-Messages (VKT-Message 146), this Number must be "
                                           "special, you can calculate this ID here:"),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* form = new QFormLayout;
    m_kob = new QSpinBox(this);
    m_kob->setRange(0, 255);
    m_vkt = new QSpinBox(this);
    m_vkt->setRange(0, 7);
    m_signal = new QSpinBox(this);
    m_signal->setRange(0, 15);
    form->addRow(QStringLiteral("KOB (0-255)"), m_kob);
    form->addRow(QStringLiteral("VKT (0-7 ; 0=A,1=B...)"), m_vkt);
    form->addRow(QStringLiteral("Signal-Number (0-15)"), m_signal);
    layout->addLayout(form);
    auto* hint = new QLabel(
        QStringLiteral("(an VKT-Input must be programmed with x34F2, where x is the signal-number 0-F)"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_lbId = new QLabel(this);
    QFont bold = m_lbId->font();
    bold.setBold(true);
    m_lbId->setFont(bold);
    layout->addWidget(m_lbId);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Any of the three value changes recomputes the id from all boxes, not just the one that
    // changed.
    connect(m_kob, &QSpinBox::valueChanged, this, &TfrmActionVarID::edActVarKobChange);
    connect(m_vkt, &QSpinBox::valueChanged, this, &TfrmActionVarID::edActVarVktChange);
    connect(m_signal, &QSpinBox::valueChanged, this, &TfrmActionVarID::edActVarSignalChange);
    // Shows the initial id of 0 before Prepare is called.
    showId();
}

// Sets bit 20 and places the signal in bits 16–19, KOB in bits 8–15 and the controller in bits
// 0–3; each input is masked to its field width. Example: kob 2, controller 1, signal 3 gives
// 0x100000|0x30000|0x200|0x1 = 0x130201 = 1245697.
int TfrmActionVarID::signalVariableId(int kob, int controller, int signal)
{
    return 0x100000 | ((signal & 0xF) << 16) | ((kob & 0xFF) << 8) | (controller & 0xF);
}

void TfrmActionVarID::Prepare(int id)
{
    // Setting the three values must not turn a free variable's id into a
    // signal id: the id stays as given until the operator changes a value.
    m_id = id;
    const QSignalBlocker kob(m_kob);
    const QSignalBlocker vkt(m_vkt);
    const QSignalBlocker signal(m_signal);
    // Reads the fields back from the same bit positions without checking bit 20, so any id fills
    // the boxes. QSpinBox clamps values outside its range; a controller field of 12, for example,
    // shows as 7.
    m_kob->setValue((id >> 8) & 0xFF);
    m_vkt->setValue(id & 0xF);
    m_signal->setValue((id >> 16) & 0xF);
    showId();
}

void TfrmActionVarID::edActVarKobChange()
{
    computeId();
}

void TfrmActionVarID::edActVarVktChange()
{
    computeId();
}

void TfrmActionVarID::edActVarSignalChange()
{
    computeId();
}

// Overwrites any id given to Prepare as soon as the operator changes a value.
void TfrmActionVarID::computeId()
{
    m_id = signalVariableId(m_kob->value(), m_vkt->value(), m_signal->value());
    showId();
}

void TfrmActionVarID::showId()
{
    m_lbId->setText(QStringLiteral("Your ID is : ") + QString::number(m_id));
}

} // namespace server
