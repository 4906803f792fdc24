/*
 * Edits the week days and time of one row of a TSchedTable in a modal dialog. Execute binds the
 * table and row, loads the row's day mask into seven checkable items and its time into the edit,
 * runs the dialog and unbinds again. Each tick of a day writes the changed mask to the row at
 * once, so the days are kept even when the dialog is closed without OK. The time is only written
 * by OK, after SchedulerRules::CheckTime accepts it. Day captions are reloaded from EleDB each
 * time the dialog is shown.
 */
#include "client/forms/scheduler/TfrmDaySelect.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/database/TEleDB.h"
#include "client/core/database/TSchedTable.h"
#include "client/forms/FormTools.h"
#include "client/core/SchedulerRules.h"
#include "client/forms/scheduler/TfrmScheduler.h"

namespace client {

namespace {

// Bit d of EXE_DAY stands for list item d, so the seven days use bits 0..6; mask 5 ticks the first
// and third items.
constexpr int DayCount = 7;
// Rows per column of the wrapped list: with seven days, four rows give columns of 4 and 3.
constexpr int DayRows = 4;
const QString DayField = QStringLiteral("EXE_DAY");
const QString TimeField = QStringLiteral("EXE_TIME");

} // namespace

// On top as the scheduler it is opened from: a modal dialog below that
// window would block the program unseen.
TfrmDaySelect::TfrmDaySelect(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmDaySelect"));
    applyFormColor(this, ThemeColor);

    // Two columns: Monday to Thursday, then Friday to Sunday.
    m_lbDow = new QListWidget(this);
    m_lbDow->setObjectName(QStringLiteral("lbDow"));
    m_lbDow->setFlow(QListView::TopToBottom);
    m_lbDow->setWrapping(true);
    m_lbDow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lbDow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // English names fill the items until showEvent loads the database names; a missing entry gives
    // ''.
    const QStringList names = TEleDB::EnglishDayNames.split(QLatin1Char(','));
    for (int day = 0; day < DayCount; ++day) {
        auto* item = new QListWidgetItem(names.value(day), m_lbDow);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Each grid cell is one row plus 4 pixels high and at least 110 wide. The list is fixed to
    // exactly two columns and four rows plus frame, so wrapping gives 4 + 3 without scroll bars; a
    // row hint of 20 gives a cell 24 high and a list 4*24 + frame + 4 high.
    const int rowHeight = m_lbDow->sizeHintForRow(0) + 4;
    const int columnWidth = qMax(m_lbDow->sizeHintForColumn(0) + 40, 110);
    m_lbDow->setGridSize(QSize(columnWidth, rowHeight));
    const int frame = 2 * m_lbDow->frameWidth();
    m_lbDow->setFixedSize(2 * columnWidth + frame + 4, DayRows * rowHeight + frame + 4);
    // itemChanged also fires on check changes made in code, which is why showRow and applyDayNames
    // block the list's signals.
    connect(m_lbDow, &QListWidget::itemChanged, this, &TfrmDaySelect::lbDowClickCheck);

    m_lbTime = new QLabel(this);
    m_edTime = new QLineEdit(this);
    m_edTime->setObjectName(QStringLiteral("edTime"));
    // Same 16-character limit as the EXE_TIME edit in the schedule grid.
    m_edTime->setMaxLength(16);
    m_lbTime->setBuddy(m_edTime);
    m_lbFormat = new QLabel(this);
    m_lbRefusal = new QLabel(this);
    m_lbRefusal->setObjectName(QStringLiteral("lbRefusal"));
    m_lbRefusal->setStyleSheet(QStringLiteral("color: #b00000"));
    m_lbRefusal->setWordWrap(true);
    m_lbRefusal->hide();

    m_btnOK = new QPushButton(this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmDaySelect::btnOKClick);

    auto* time = new QHBoxLayout;
    time->addWidget(m_lbTime);
    time->addWidget(m_edTime);
    time->addWidget(m_lbFormat);
    time->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lbDow, 0, Qt::AlignHCenter);
    layout->addLayout(time);
    layout->addWidget(m_lbRefusal);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    retranslateUi();
}

void TfrmDaySelect::retranslateUi()
{
    setWindowTitle(tr("Select Day of Week"));
    m_lbTime->setText(tr("Time:"));
    m_lbFormat->setText(tr("(hh:mm)"));
    m_btnOK->setText(tr("OK"));
}

void TfrmDaySelect::ApplyThemeColor(TColor Color)
{
    applyFormColor(this, Color);
}

bool TfrmDaySelect::Execute(TSchedTable* Table, int Row)
{
    m_table = Table;
    m_row = Row;
    // A refusal shown in an earlier run is hidden again.
    m_lbRefusal->hide();
    showRow();
    const bool ok = exec() == QDialog::Accepted;
    // Unbound after exec, so item changes and OK outside an Execute call write nothing;
    // lbDowClickCheck and btnOKClick both check m_table.
    m_table = nullptr;
    m_row = -1;
    return ok;
}

void TfrmDaySelect::applyDayNames()
{
    // Without EleDB the English names are used; a list with fewer than seven names leaves the
    // remaining captions as they were.
    const QStringList names = (EleDB ? EleDB->DayNames() : TEleDB::EnglishDayNames).split(QLatin1Char(','));
    // Unbound while the captions change: the row keeps its days.
    const QSignalBlocker unbound(m_lbDow);
    for (int day = 0; day < DayCount && day < names.size(); ++day)
        m_lbDow->item(day)->setText(names.at(day));
}

void TfrmDaySelect::showRow()
{
    // With no table bound, every day shows unticked and the time is empty.
    const int mask = m_table ? m_table->Value(m_row, DayField).toInt() : 0;
    {
        const QSignalBlocker unbound(m_lbDow);
        for (int day = 0; day < DayCount; ++day)
            m_lbDow->item(day)->setCheckState(mask & (1 << day) ? Qt::Checked : Qt::Unchecked);
    }
    m_edTime->setText(m_table ? m_table->Value(m_row, TimeField).toString() : QString());
}

void TfrmDaySelect::lbDowClickCheck(QListWidgetItem* Item)
{
    if (!m_table || !Item)
        return;
    // The mask is reread from the row instead of kept, so bits set elsewhere survive. With mask 5,
    // unticking item 2 clears bit 4 and gives 5 & ~4 = 1.
    int mask = m_table->Value(m_row, DayField).toInt();
    const int bit = 1 << m_lbDow->row(Item);
    mask = Item->checkState() == Qt::Checked ? mask | bit : mask & ~bit;
    m_table->SetValue(m_row, DayField, mask);
}

void TfrmDaySelect::btnOKClick()
{
    if (m_table) {
        const QString time = m_edTime->text();
        // Any refusal from CheckTime is shown as the time refusal; the dialog stays open with the
        // text selected for retyping.
        if (SchedulerRules::CheckTime(time) != SchedulerRules::Refusal::None) {
            m_lbRefusal->setText(TfrmScheduler::RefusalText(SchedulerRules::Refusal::Time));
            m_lbRefusal->show();
            m_edTime->setFocus();
            m_edTime->selectAll();
            return;
        }
        // An unchanged time is not written, so the row stays untouched.
        if (time != m_table->Value(m_row, TimeField).toString())
            m_table->SetValue(m_row, TimeField, time);
    }
    accept();
}

void TfrmDaySelect::showEvent(QShowEvent* event)
{
    // Captions are reloaded before each show, so a change of day names since the last run takes
    // effect.
    applyDayNames();
    QDialog::showEvent(event);
}

void TfrmDaySelect::changeEvent(QEvent* event)
{
    // retranslateUi does not cover the day captions; they follow at the next show.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

} // namespace client
