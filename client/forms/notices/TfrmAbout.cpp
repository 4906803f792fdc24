/*
 * Shows the program's picture, version and build time, and hides two service windows behind
 * repeated double-clicks. The picture and the version label pass their events through the dialog's
 * event filter, which sends a double-click to Image1DblClick or lbVersionDblClick. Both feed the
 * one counter in countDoubleClick, so clicks on either widget add up. Each show resets that
 * counter through FormShow, and time comes from the TickSource, measured by unsigned 32-bit
 * subtraction.
 */
#include "client/forms/notices/TfrmAbout.h"

#include <chrono>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/forms/FormTools.h"
#include "client/forms/notices/NoticeArtwork.h"

namespace client {

namespace {

// The monotonic clock in milliseconds, cut to 32 bits like a system tick count.
quint32 systemTicks()
{
    using namespace std::chrono;
    // Wraps about every 49.7 days; the unsigned difference in countDoubleClick still spans a wrap,
    // e.g. a first tick of 4294967000 and a third of 200 give 496.
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

// An empty TickSource falls back to systemTicks, so a caller can pass its own clock.
TfrmAbout::TfrmAbout(QWidget* parent, TickSource ticks)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ticks(ticks ? std::move(ticks) : TickSource(systemTicks))
{
    setObjectName(QStringLiteral("frmAbout"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(NoticeArtwork::splash()));
    // QLabel has no double-click signal, so the dialog filters the picture's and the version
    // label's events itself.
    Image1->installEventFilter(this);
    lbVersion = new QLabel(this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->installEventFilter(this);
    lbCompileTime = new QLabel(this);
    lbCompileTime->setObjectName(QStringLiteral("lbCompileTime"));

    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lbVersion);
    texts->addWidget(lbCompileTime);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(texts, 1);
    bottom->addWidget(m_ok, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Runs last because retranslateUi writes into m_ok, which must already exist.
    FormCreate();
}

void TfrmAbout::Image1DblClick()
{
    if (!countDoubleClick())
        return;
    emit debugWindowRequested();
    accept();
}

void TfrmAbout::lbVersionDblClick()
{
    if (!countDoubleClick())
        return;
    emit databaseMonitorRequested();
    accept();
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    FormShow();
    centreOnMainForm(this);
    QDialog::showEvent(event);
}

void TfrmAbout::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Image1)
            Image1DblClick();
        else if (watched == lbVersion)
            lbVersionDblClick();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::FormCreate()
{
    // Only the caption and the button are translated: the labels carry the
    // version, which reads the same in every language.
    retranslateUi();
    applyFormColor(this, ThemeColor);
    lbVersion->setText(versionLabelText());
    lbCompileTime->setText(compileTimeLabelText());
}

void TfrmAbout::FormShow()
{
    // Before the first show ClickCount is 0, which the switch ignores, so double-clicks only count
    // once the window has been shown.
    ClickCount = 1;
}

bool TfrmAbout::countDoubleClick()
{
    switch (ClickCount) {
    case 1:
        ClickCount = 2;
        FirstClickTime = m_ticks();
        break;
    case 2:
        ClickCount = 3;
        break;
    case 3:
        ThirdClickTime = m_ticks();
        break;
    default:
        break;
    }
    // Unsigned on purpose: at the second double-click ThirdClickTime is older
    // than FirstClickTime, and the difference wraps far past the limit.
    if (ClickCount == 3 && quint32(ThirdClickTime - FirstClickTime) <= HiddenWindowMs) {
        ClickCount = 1;
        return true;
    }
    return false;
}

void TfrmAbout::retranslateUi()
{
    setWindowTitle(tr("Info about Skyvane"));
    m_ok->setText(tr("OK"));
}

} // namespace client
