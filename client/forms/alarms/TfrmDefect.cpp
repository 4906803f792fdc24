/*
 * The window is a frameless, non-modal failure notice that draws its own caption, red-to-white
 * background and edge. ShowFailure fills the labels and, only when the notice is hidden, sets it
 * to stay on top, sizes, centres and shows it; HideNotice hides it and then clears the stay-on-top
 * flag. The OK button and Escape both stop the shared AlarmSound, when it still exists, and hide
 * the notice. A left press on the caption label starts a move of the window, in place of a title
 * bar.
 */
#include "client/forms/alarms/TfrmDefect.h"

#include <QEvent>
#include <QMouseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "client/forms/alarms/AlarmSound.h"
#include "client/forms/FormTools.h"

namespace client {

namespace {

// Without border icons: the OK button is the only way out. A window manager
// may put its buttons on any title bar it draws, whatever the window asks for,
// so the notice draws its caption itself.
constexpr Qt::WindowFlags NoticeFlags = Qt::Dialog | Qt::FramelessWindowHint;

// Every label made here is 1.2 times its default point size; name may be null when no object name
// is needed.
QLabel* makeLabel(QWidget* parent, const char* name, bool bold)
{
    auto* label = new QLabel(parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(bold);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

} // namespace

TfrmDefect::TfrmDefect(AlarmSound* Sound, QWidget* parent) : QDialog(parent, NoticeFlags), m_sound(Sound)
{
    setObjectName(QStringLiteral("frmDefect"));
    // Not modal: the rest of the program stays usable while a notice is up.
    setModal(false);

    m_lbCaption = new QLabel(this);
    m_lbCaption->setObjectName(QStringLiteral("lbCaption"));
    QFont captionFont = m_lbCaption->font();
    captionFont.setBold(true);
    m_lbCaption->setFont(captionFont);
    // White stands out on the red top of the background.
    m_lbCaption->setStyleSheet(QStringLiteral("color: white;"));
    // The caption is where a notice is taken to be moved.
    m_lbCaption->installEventFilter(this);
    m_liftCaption = makeLabel(this, nullptr, false);
    m_groupCaption = makeLabel(this, nullptr, false);
    m_lbAufzug = makeLabel(this, "lbAufzug", true);
    m_lbGruppe = makeLabel(this, "lbGruppe", true);
    m_lbError = makeLabel(this, "lbError", true);
    m_lbError->setAlignment(Qt::AlignCenter);
    m_lbError->setWordWrap(true);
    QFont errorFont = m_lbError->font();
    // On top of makeLabel's factor: 1.2 × 1.3, about 1.56 times the default size.
    errorFont.setPointSizeF(errorFont.pointSizeF() * 1.3);
    m_lbError->setFont(errorFont);
    m_bitBtn1 = new QPushButton(this);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_bitBtn1->setDefault(true);
    m_bitBtn1->setMinimumWidth(90);
    connect(m_bitBtn1, &QPushButton::clicked, this, &TfrmDefect::BitBtn1Click);

    auto* names = new QGridLayout;
    names->addWidget(m_groupCaption, 0, 0);
    names->addWidget(m_lbGruppe, 0, 1);
    names->addWidget(m_liftCaption, 1, 0);
    names->addWidget(m_lbAufzug, 1, 1);
    // The name column takes all the spare width; the captions keep theirs.
    names->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 6, 18, 14);
    layout->addWidget(m_lbCaption);
    layout->addSpacing(8);
    layout->addLayout(names);
    layout->addSpacing(8);
    layout->addWidget(m_lbError, 1);
    layout->addSpacing(8);
    layout->addWidget(m_bitBtn1, 0, Qt::AlignHCenter);
    setMinimumSize(340, 170);
    retranslateUi();
}

void TfrmDefect::retranslateUi()
{
    setWindowTitle(tr("Skyvane - Critical Failure"));
    // A frameless window shows no title, so the caption label repeats it.
    m_lbCaption->setText(windowTitle());
    m_liftCaption->setText(tr("Lift: "));
    m_groupCaption->setText(tr("Group: "));
    m_bitBtn1->setText(tr("OK"));
}

void TfrmDefect::ShowFailure(const QString& LiftName, const QString& Text, const QString& GroupName)
{
    // An empty GroupName hides the whole group line.
    const bool group = !GroupName.isEmpty();
    m_groupCaption->setVisible(group);
    m_lbGruppe->setVisible(group);
    m_lbGruppe->setText(GroupName);
    m_lbAufzug->setText(LiftName);
    m_lbError->setText(Text);
    // A notice already up keeps its place and its flags, since changing flags would hide it; it is
    // only brought to the front.
    if (isVisible()) {
        raise();
        return;
    }
    // Set while still hidden, before show.
    setStayOnTop(true);
    // Fits the new texts before centring, so the centred size is the real one.
    adjustSize();
    centreOnMainForm(this);
    show();
    raise();
}

void TfrmDefect::HideNotice()
{
    hide();
    // Cleared after hiding, where a flag change has no shown window to hide.
    setStayOnTop(false);
}

void TfrmDefect::BitBtn1Click()
{
    // QPointer gives null once the sound object is gone, so a deleted sound is skipped.
    if (m_sound)
        m_sound->Stop();
    HideNotice();
}

void TfrmDefect::reject()
{
    // Escape goes the same way as OK, so it stops the sound too.
    BitBtn1Click();
}

void TfrmDefect::setStayOnTop(bool On)
{
    // Called only while hidden: new flags hide a shown window.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != On)
        setWindowFlag(Qt::WindowStaysOnTopHint, On);
}

void TfrmDefect::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Red at the top, where the caption is, fading to white at the bottom.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(Qt::red));
    gradient.setColorAt(1, QColor(Qt::white));
    painter.fillRect(rect(), gradient);
    // No window frame around it: its own edge.
    painter.setPen(QColor(Qt::darkRed));
    // Shrunk by a pixel so the right and bottom lines fall inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QDialog::paintEvent(event);
}

bool TfrmDefect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lbCaption && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle()) {
        // The window manager moves the window; returning true keeps the press from the label.
        windowHandle()->startSystemMove();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmDefect::changeEvent(QEvent* event)
{
    // A language change sets all the texts again, the drawn caption with them.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

} // namespace client
