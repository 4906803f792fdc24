/*
 * Builds the modem-log page: a read-only, unwrapped, fixed-font log box above a row of two
 * buttons. The page only exposes its widgets; the owner connects the buttons and fills the box. A
 * double click on the box's viewport clears only the local text, through eventFilter.
 */
#include "client/forms/debugger/DebugModemLogPage.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace client {

DebugModemLogPage::DebugModemLogPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabModemLog"));
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("memoModemLog"));
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A double click empties the shown log; the server's stays.
    m_log->viewport()->installEventFilter(this);
    m_get = new QPushButton(this);
    m_get->setObjectName(QStringLiteral("btnGetModemLog"));
    m_get->setAutoDefault(false);
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("btnDeleteModemLog"));
    m_delete->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_get);
    // The stretch pushes the delete button to the far right, away from the get button.
    buttons->addStretch();
    buttons->addWidget(m_delete);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_log, 1);
    layout->addLayout(buttons);
    retranslateUi();
}

void DebugModemLogPage::retranslateUi()
{
    m_get->setText(tr("Get Modem-Log"));
    m_delete->setText(tr("Delete Modem-Log ( on Zarn-Server !!)"));
}

bool DebugModemLogPage::eventFilter(QObject* watched, QEvent* event)
{
    // The same rule as on the filter page: the double click is swallowed after clearing, and other
    // events pass on to QWidget.
    if (watched == m_log->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        m_log->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace client
