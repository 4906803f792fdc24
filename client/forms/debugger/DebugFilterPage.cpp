/*
 * Builds the filter page's widgets and lays them out: a grid with two input fields, their check
 * boxes and a start button spanning both rows, above a read-only result box. The page runs no
 * filter of its own. It hands its widgets out through its getters, so the owning window reads the
 * fields and writes the result. Both check boxes start checked, and a double click in the result
 * box empties it through the page's event filter.
 */
#include "client/forms/debugger/DebugFilterPage.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace client {

DebugFilterPage::DebugFilterPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabFilter"));
    m_kobLabel = new QLabel(this);
    m_kob = new QLineEdit(this);
    m_kob->setObjectName(QStringLiteral("edKob"));
    m_kob->setMaximumWidth(60);
    m_messageIdLabel = new QLabel(this);
    m_messageId = new QLineEdit(this);
    m_messageId->setObjectName(QStringLiteral("edMessageId"));
    m_start = new QPushButton(this);
    m_start->setObjectName(QStringLiteral("btnStartFilter"));
    m_start->setAutoDefault(false);
    m_putGet = new QCheckBox(this);
    m_putGet->setObjectName(QStringLiteral("cbPutGet"));
    m_putGet->setChecked(true);
    m_serverMessages = new QCheckBox(this);
    m_serverMessages->setObjectName(QStringLiteral("cbServerMessages"));
    m_serverMessages->setChecked(true);
    m_result = new QPlainTextEdit(this);
    m_result->setObjectName(QStringLiteral("Memo1"));
    m_result->setReadOnly(true);
    m_result->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-width font keeps the columns of the filtered log lines aligned.
    m_result->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A double click empties the result.
    m_result->viewport()->installEventFilter(this);

    auto* fields = new QGridLayout;
    fields->addWidget(m_kobLabel, 0, 0);
    fields->addWidget(m_kob, 0, 1);
    fields->addWidget(m_putGet, 0, 2);
    fields->addWidget(m_messageIdLabel, 1, 0);
    fields->addWidget(m_messageId, 1, 1);
    fields->addWidget(m_serverMessages, 1, 2);
    // The start button spans rows 0 and 1 in column 3 and sits centred between them; the stretch
    // on column 4 takes all spare width, so the fields stay packed at the left.
    fields->addWidget(m_start, 0, 3, 2, 1, Qt::AlignVCenter);
    fields->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(fields);
    // Stretch 1 gives the result box all the spare height.
    layout->addWidget(m_result, 1);
    // The texts are set once here; the owner calls retranslateUi again on a language change.
    retranslateUi();
}

void DebugFilterPage::retranslateUi()
{
    m_kobLabel->setText(tr("KOB :"));
    m_messageIdLabel->setText(tr("Message-ID's:"));
    m_start->setText(tr("Start Filter"));
    m_putGet->setText(tr("PUT and GET"));
    m_serverMessages->setText(tr("Server-Messages"));
}

bool DebugFilterPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only a double click on the viewport counts; returning true swallows it, so the box does not
    // also act on the click itself. Every other event goes to the base class.
    if (watched == m_result->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        m_result->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace client
