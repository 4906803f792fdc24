/*
 * A modal dialog lists event names read from the playback filter ini file and lets the user check
 * them one by one or through radio buttons: two fixed ones ("All", "Nothing") and one per named
 * set read from the same file. Pressing OK writes the checked names back through
 * PlaybackFilters::WriteUserFilter. The file is read once, on the first show, because FormShow is
 * guarded by m_loaded. m_settingChecks marks check changes the code makes itself, so eventChecked
 * clears the radio choice only when the user edits a check by hand. Set buttons take radio ids
 * from 2 upward, and id i reads its positions from m_eventSets at i - 2.
 */
#include "client/forms/recordings/TfrmRecPlaybackFilter.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/database/TEleDB.h"
#include "client/core/recording/PlaybackFilters.h"
#include "client/forms/FormTools.h"
#include "shared/IniFile.h"

namespace client {

namespace {
// Fixed radio ids; the sets read from the file take ids 2, 3 and so on after these two.
constexpr int AllItem = 0;
constexpr int NothingItem = 1;
} // namespace

TfrmRecPlaybackFilter::TfrmRecPlaybackFilter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRecPlaybackFilter"));
    setModal(true);
    resize(560, 480);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    m_events = new QListWidget(this);
    m_events->setObjectName(QStringLiteral("clbEventTypes"));
    lists->addWidget(m_events, 2);
    m_setBox = new QGroupBox(this);
    m_setBox->setObjectName(QStringLiteral("rgPredefinedEventFilters"));
    m_setLayout = new QVBoxLayout(m_setBox);
    m_sets = new QButtonGroup(this);
    // Both fixed buttons start with empty text, which retranslateUi fills in, looking them up by
    // these same ids.
    addSetButton(AllItem, QString());
    addSetButton(NothingItem, QString());
    m_setLayout->addStretch();
    lists->addWidget(m_setBox, 1);
    layout->addLayout(lists);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, &TfrmRecPlaybackFilter::btnOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_sets, &QButtonGroup::idClicked, this, &TfrmRecPlaybackFilter::rgPredefinedEventFiltersClick);
    connect(m_events, &QListWidget::itemChanged, this, &TfrmRecPlaybackFilter::eventChecked);
    applyFormColor(this, ThemeColor);
    retranslateUi();
}

void TfrmRecPlaybackFilter::addSetButton(int Index, const QString& Text)
{
    auto* button = new QRadioButton(Text, m_setBox);
    button->setObjectName(QStringLiteral("rgPredefinedEventFilters%1").arg(Index));
    m_sets->addButton(button, Index);
    // The layout position equals the id, so each new set button lands just before the stretch
    // added after the fixed two. For example, id 2 goes in at position 2 and pushes the stretch to
    // 3, keeping the stretch last.
    m_setLayout->insertWidget(Index, button);
}

void TfrmRecPlaybackFilter::showEvent(QShowEvent* event)
{
    // The list is filled before the base class shows the dialog, so it never appears empty on its
    // first show.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmRecPlaybackFilter::FormShow()
{
    // Later shows keep the list and whatever checks the user left.
    if (m_loaded)
        return;
    m_loaded = true;
    const QString path = PlaybackFilters::IniPath();
    // With no ini file, the list stays empty and only "All" and "Nothing" exist; m_loaded is
    // already set, so nothing is retried on later shows.
    if (!QFile::exists(path))
        return;
    const IniFile ini(path);
    // Creating and checking the items emits itemChanged; the flag keeps eventChecked from treating
    // this as a user edit.
    m_settingChecks = true;
    for (const QString& text : PlaybackFilters::ReadEventItems(ini)) {
        auto* item = new QListWidgetItem(text, m_events);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_settingChecks = false;
    for (const PlaybackFilters::EventSet& set : PlaybackFilters::ReadEventSets(ini)) {
        // The id is the number of sets read so far plus 2, so the first set gets id 2 and sits at
        // m_eventSets index 0.
        addSetButton(int(m_eventSets.size()) + 2, set.Name);
        m_eventSets << set.Positions;
    }
}

void TfrmRecPlaybackFilter::rgPredefinedEventFiltersClick(int Index)
{
    m_settingChecks = true;
    const int count = m_events->count();
    QList<int> checked;
    // "Nothing" and any id with no stored set leave checked empty, so every item ends up
    // unchecked.
    if (Index == AllItem) {
        for (int n = 0; n < count; ++n)
            checked << n;
    } else if (Index >= 2 && Index - 2 < m_eventSets.size()) {
        // For example, id 3 reads m_eventSets.at(1), and EventSetItems turns those positions into
        // item indices below count.
        checked = PlaybackFilters::EventSetItems(m_eventSets.at(Index - 2), count);
    }
    for (int n = 0; n < count; ++n)
        m_events->item(n)->setCheckState(checked.contains(n) ? Qt::Checked : Qt::Unchecked);
    m_settingChecks = false;
}

void TfrmRecPlaybackFilter::eventChecked(QListWidgetItem* Item)
{
    Q_UNUSED(Item);
    if (m_settingChecks)
        return;
    // A hand-made choice is no longer the set the radio names.
    clearChoice(m_sets);
}

void TfrmRecPlaybackFilter::btnOKClick()
{
    QStringList checked;
    for (int n = 0; n < m_events->count(); ++n) {
        if (m_events->item(n)->checkState() == Qt::Checked)
            checked << m_events->item(n)->text();
    }
    QString error;
    // The third argument is true when every item is checked (say 12 of 12). A failed write is only
    // logged, and the dialog still accepts.
    if (!PlaybackFilters::WriteUserFilter(PlaybackFilters::IniPath(), checked, checked.size() == m_events->count(),
                                          &error))
        qCWarning(lcClientDb) << "VktRecording.ini not written:" << error;
    // The radio selection is cleared so the next open shows none, while the items keep their
    // checks.
    clearChoice(m_sets);
    accept();
}

void TfrmRecPlaybackFilter::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TfrmRecPlaybackFilter::retranslateUi()
{
    setWindowTitle(tr("Filter-Dialog"));
    m_setBox->setTitle(tr("Predefined Filters"));
    m_sets->button(AllItem)->setText(tr("All"));
    m_sets->button(NothingItem)->setText(tr("Nothing"));
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
}

} // namespace client
