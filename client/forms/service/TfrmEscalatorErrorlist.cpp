/*
 * Shows an escalator's operating data as sixteen read-only check boxes and its error table as text
 * lines, both filled from replies that AddIOReply decodes. Showing the dialog clears the table,
 * asks the link for the error registers and starts a timer that asks for the operating data every
 * RefreshOpDataMs; hiding stops the timer. A reply is sorted by its first register: the
 * operating-data register sets the boxes, and any other reply is read as part of the error table.
 * The link is fetched from the MonitorSource on each request, so with no link nothing is sent.
 */
#include "client/forms/service/TfrmEscalatorErrorlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "client/core/ClientConvert.h"
#include "client/core/ClientGlobals.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/forms/FormTools.h"

namespace client {

namespace {

constexpr int OpDataRows = 8;
constexpr int PairCount = 3;
// Register i of a reply at 4 + 8 i, its value four characters behind it.
constexpr int FirstPairAt = 4;
constexpr int PairLength = 8;
constexpr int GroupLength = 4;

// A group that is not a hexadecimal number counts as 0.
int hexGroup(const QString& Hex, int At)
{
    // The '$' prefix makes the four characters read as hexadecimal, so the group "0A1F" gives
    // 2591.
    return ClientConvert::StrToIntDef(QString(QLatin1Char('$') + Hex.mid(At, GroupLength)), 0);
}

} // namespace

QStringList TfrmEscalatorErrorlist::OpDataItems()
{
    return {tr("res"),
            tr("Ready to start"),
            tr("Continuous operation"),
            tr("Automatic operation"),
            tr("Direction change operation"),
            tr("RSKM"),
            tr("\"UP\" Direction"),
            tr("\"DOWN\" Direction"),
            tr("Engineer on Site"),
            tr("Local mode"),
            tr("Remote mode"),
            tr("Star operation"),
            tr("Delta operation"),
            tr("Regulated drive operation"),
            tr("Line operation"),
            tr("ROIN")};
}

TfrmEscalatorErrorlist::TfrmEscalatorErrorlist(MonitorSource Monitor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_monitor(std::move(Monitor))
{
    setObjectName(QStringLiteral("frmEscalatorErrorlist"));
    setWindowTitle(tr("Orvane Escalator"));
    applyFormColor(this, ThemeColor);

    // Read-only: the boxes show the escalator's state, a click changes nothing.
    m_clbOpData = new QListWidget(this);
    m_clbOpData->setObjectName(QStringLiteral("clbOpData"));
    m_clbOpData->setSelectionMode(QAbstractItemView::NoSelection);
    m_clbOpData->setFocusPolicy(Qt::NoFocus);
    m_clbOpData->setFlow(QListView::TopToBottom);
    m_clbOpData->setWrapping(true);
    m_clbOpData->setResizeMode(QListView::Adjust);
    m_clbOpData->setUniformItemSizes(true);
    m_clbOpData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_clbOpData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const QString& text : OpDataItems()) {
        auto* item = new QListWidgetItem(text, m_clbOpData);
        // Only enabled: the items can be neither checked by a click nor selected.
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    // Two columns of eight: the list is exactly as high as eight rows.
    const int rowHeight = m_clbOpData->sizeHintForRow(0);
    const int columnWidth = m_clbOpData->sizeHintForColumn(0) + 24;
    m_clbOpData->setGridSize(QSize(columnWidth, rowHeight));
    const int frame = 2 * m_clbOpData->frameWidth();
    // A fixed height of eight rows makes the top-to-bottom flow wrap after the eighth item, so the
    // sixteen items fall into two columns of the uniform grid size.
    m_clbOpData->setFixedSize(2 * columnWidth + frame + 4, OpDataRows * rowHeight + frame + 4);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setMinimumHeight(180);

    m_btnRefresh = new QPushButton(tr("Refresh Error Table"), this);
    m_btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    m_btnRefresh->setAutoDefault(false);
    connect(m_btnRefresh, &QPushButton::clicked, this, &TfrmEscalatorErrorlist::btnRefreshClick);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TmrRefreshOpData"));
    m_timer->setInterval(RefreshOpDataMs);
    connect(m_timer, &QTimer::timeout, this, &TfrmEscalatorErrorlist::TmrRefreshOpDataTimer);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnRefresh);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Operational Data:"), this));
    layout->addWidget(m_clbOpData);
    layout->addWidget(new QLabel(tr("Error Table:"), this));
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);
}

TfrmEscalatorErrorlist::~TfrmEscalatorErrorlist()
{
    // The registry is read as a copy, changed and written back, and only when it still names this
    // dialog, so a newer dialog registered in its place is kept.
    if (monitorWindows().frmEscalatorErrorlist == this) {
        MonitorWindows windows = monitorWindows();
        windows.frmEscalatorErrorlist = nullptr;
        setMonitorWindows(windows);
    }
}

TMonitorModul* TfrmEscalatorErrorlist::connection() const
{
    // An empty source gives no link, and the callers then send nothing.
    return m_monitor ? m_monitor() : nullptr;
}

void TfrmEscalatorErrorlist::ShowModal()
{
    exec();
}

void TfrmEscalatorErrorlist::btnRefreshClick()
{
    // Replies only append lines, so the table is cleared before the new read starts.
    m_memo->clear();
    if (TMonitorModul* monitor = connection())
        monitor->ReadEscalatorErrors(m_currentLli, FirstErrorRegister);
}

void TfrmEscalatorErrorlist::TmrRefreshOpDataTimer()
{
    if (TMonitorModul* monitor = connection())
        monitor->ReadEscalatorOpData(m_currentLli);
}

void TfrmEscalatorErrorlist::AddIOReply(const QString& Hex)
{
    // With the layout of FirstPairAt, PairLength and GroupLength, register 0 is read from
    // characters 4 to 7 and its value from 8 to 11, register 1 from 12 and 16, and register 2 from
    // 20 and 24; a full reply is 28 characters long.
    int registers[PairCount];
    int values[PairCount];
    for (int i = 0; i < PairCount; ++i) {
        registers[i] = hexGroup(Hex, FirstPairAt + i * PairLength);
        values[i] = hexGroup(Hex, FirstPairAt + i * PairLength + GroupLength);
    }
    // Only the first pair's value is used here: its bit i checks item i, so a value of 0x0006
    // checks "Ready to start" and "Continuous operation".
    if (registers[0] == OpDataRegister) {
        for (int bit = 0; bit < m_clbOpData->count(); ++bit)
            m_clbOpData->item(bit)->setCheckState((values[0] >> bit) & 1 ? Qt::Checked : Qt::Unchecked);
        return;
    }
    if (registers[0] == FirstErrorRegister)
        addLine(tr("Start Reading..."));
    for (int i = 0; i < PairCount; ++i) {
        // A zero register or a zero value carries no error bit and adds no line.
        if (registers[i] == 0 || values[i] == 0)
            continue;
        for (int bit = 0; bit < 16; ++bit) {
            if (!((values[i] >> bit) & 1))
                continue;
            // Each register holds sixteen error numbers; a register below the
            // table gives the number's 32-bit pattern.
            const quint32 number = quint32((registers[i] - FirstErrorRegister) * 16 + bit);
            // The number is written in upper-case hexadecimal of at least two digits: 19 becomes
            // "E-13" and 5 becomes "E-05".
            addLine(QStringLiteral("E-") + QStringLiteral("%1").arg(number, 2, 16, QLatin1Char('0')).toUpper());
        }
    }
    // The end marker comes only with the reply whose third register is the table's last one.
    if (registers[2] == LastErrorRegister)
        addLine(tr("Reading Finished."));
}

void TfrmEscalatorErrorlist::addLine(const QString& Text)
{
    m_memo->appendPlainText(Text);
}

void TfrmEscalatorErrorlist::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // ShowModal runs exec(), so this refresh and the timer start each time the dialog opens.
    btnRefreshClick();
    m_timer->start();
}

void TfrmEscalatorErrorlist::hideEvent(QHideEvent* event)
{
    // The timer is stopped first, so no read goes out while the dialog is hidden.
    m_timer->stop();
    QDialog::hideEvent(event);
}

} // namespace client
