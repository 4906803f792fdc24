/*
 * Shows the database module's trace in a non-modal window and keeps it current. attach is the one
 * place that switches modules. It drops the old module's connections, empties the box and replays
 * the trace's stored entries. It then listens for new entries, for clears and for the module's
 * destruction. Reattach runs from the constructor and from every showEvent, and takes whatever
 * EleDB holds at that moment. The Clear button empties the trace itself, not only the window.
 */
#include "client/forms/debugger/TDatabaseMonitorDialog.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/database/TEleDB.h"

namespace client {

TDatabaseMonitorDialog::TDatabaseMonitorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatabaseMonitor"));
    // The user keeps working in the other windows while the statements scroll by.
    setModal(false);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbStatus"));

    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("memTrace"));
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The window holds no more than the trace itself keeps.
    m_log->setMaximumBlockCount(DatabaseTrace::DefaultCapacity);

    m_clear = new QPushButton(this);
    m_clear->setObjectName(QStringLiteral("btnClear"));
    connect(m_clear, &QPushButton::clicked, this, &TDatabaseMonitorDialog::clearTrace);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_log, 1);
    layout->addLayout(buttons);
    resize(760, 420);

    retranslateUi();
    Reattach();
}

void TDatabaseMonitorDialog::Reattach()
{
    attach(EleDB);
}

void TDatabaseMonitorDialog::showEvent(QShowEvent* event)
{
    // EleDB comes and goes with the project, so the window looks again each time.
    Reattach();
    QDialog::showEvent(event);
}

void TDatabaseMonitorDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TDatabaseMonitorDialog::attach(TEleDB* db)
{
    // For the same module again, nothing happens. Clearing and replaying would also connect a
    // second time and show each new entry twice.
    if (m_db && m_db == db)
        return;
    if (m_db) {
        // disconnect(this) removes every connection from the module to this dialog, the destroyed
        // lambda included.
        m_db->disconnect(this);
        m_db->Trace()->disconnect(this);
    }
    m_db = db;
    m_log->clear();
    if (db) {
        // Stored entries are replayed before connecting, so each appears once. For example, three
        // stored entries give three lines, and the fourth arrives through entryAdded.
        const QList<DatabaseTrace::Entry> entries = db->Trace()->Entries();
        for (const DatabaseTrace::Entry& entry : entries)
            appendEntry(entry);
        connect(db->Trace(), &DatabaseTrace::entryAdded, this, &TDatabaseMonitorDialog::appendEntry);
        // When the trace is cleared from elsewhere, the window empties too.
        connect(db->Trace(), &DatabaseTrace::cleared, m_log, &QPlainTextEdit::clear);
        // The module is half gone by then: nothing of it may be touched.
        connect(db, &QObject::destroyed, this, [this] {
            // Nulling m_db first makes attach skip its disconnect calls on the dying module;
            // attach(nullptr) then empties the box and shows the status label.
            m_db = nullptr;
            attach(nullptr);
        });
    }
    // The status label is visible only while there is no module.
    m_status->setVisible(!db);
}

void TDatabaseMonitorDialog::appendEntry(const DatabaseTrace::Entry& entry)
{
    m_log->appendPlainText(DatabaseTrace::Format(entry));
}

void TDatabaseMonitorDialog::clearTrace()
{
    // Without a module, only the window is emptied.
    if (m_db)
        m_db->Trace()->Clear();
    m_log->clear();
}

void TDatabaseMonitorDialog::retranslateUi()
{
    setWindowTitle(tr("Database Monitor"));
    m_status->setText(tr("No database connection"));
    m_clear->setText(tr("Clear"));
    m_close->setText(tr("Close"));
}

} // namespace client
