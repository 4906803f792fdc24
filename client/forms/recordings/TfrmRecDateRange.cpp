/*
 * Modal dialog that asks which part of a day the playback covers and keeps the answer in three
 * fields, read afterwards through TimeFrom, TimeTo and FromDayOn. The fields start as the whole
 * day and change only when the button is pressed. Closing the dialog any other way leaves them as
 * they were. "complete day" stores 00:00:00 to 23:59:59 whatever the pickers show. The other two
 * choices take the pickers' times.
 */
#include "client/forms/recordings/TfrmRecDateRange.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/forms/FormTools.h"

namespace client {

TfrmRecDateRange::TfrmRecDateRange(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRecDateRange"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* grid = new QGridLayout(m_group);
    m_completeDay = new QRadioButton(m_group);
    m_timeRange = new QRadioButton(m_group);
    m_allFromDayOn = new QRadioButton(m_group);
    // Preselected to match the fields' starting values, so pressing the button at once keeps the
    // whole day.
    m_completeDay->setChecked(true);
    m_picker1 = new QTimeEdit(QTime(0, 0), m_group);
    m_picker1->setObjectName(QStringLiteral("DateTimePicker1"));
    m_picker2 = new QTimeEdit(QTime(23, 59, 59), m_group);
    m_picker2->setObjectName(QStringLiteral("DateTimePicker2"));
    // Seconds are shown because the whole-day end, 23:59:59, needs them.
    for (QTimeEdit* picker : {m_picker1, m_picker2})
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    grid->addWidget(m_completeDay, 0, 0, 1, 3);
    grid->addWidget(m_timeRange, 1, 0);
    grid->addWidget(m_picker1, 1, 1);
    grid->addWidget(m_picker2, 1, 2);
    grid->addWidget(m_allFromDayOn, 2, 0, 1, 3);
    layout->addWidget(m_group);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("Button1"));
    // The default button, so Enter confirms the dialog.
    m_button->setDefault(true);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    connect(m_button, &QPushButton::clicked, this, &TfrmRecDateRange::Button1Click);
    applyFormColor(this, ThemeColor);
    retranslateUi();
}

void TfrmRecDateRange::Button1Click()
{
    if (m_completeDay->isChecked()) {
        m_timeFrom = QTime(0, 0);
        m_timeTo = QTime(23, 59, 59);
    } else {
        // The picker times are taken as shown, in whatever order they stand; "all from this day
        // on" also takes them.
        m_timeFrom = m_picker1->time();
        m_timeTo = m_picker2->time();
    }
    m_fromDayOn = m_allFromDayOn->isChecked();
    accept();
}

void TfrmRecDateRange::changeEvent(QEvent* event)
{
    // Captions follow a language switch at run time; the base class still gets the event.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TfrmRecDateRange::retranslateUi()
{
    setWindowTitle(tr("Rec. Playback Timeframe"));
    m_group->setTitle(tr("Timeframe:"));
    m_completeDay->setText(tr("complete day (00:00:00 - 23:59:59)"));
    m_timeRange->setText(tr("from - to"));
    m_allFromDayOn->setText(tr("All Recording from this Day on"));
    m_button->setText(tr("OK"));
}

} // namespace client
