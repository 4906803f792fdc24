/*
 * Builds a frameless splash window that shows itself as soon as it is constructed and is painted
 * before the constructor returns. The picture stretches to fill the upper part, with light
 * version, build-time and notice lines on black below. SetNotice repaints the notice line at once
 * because the start keeps the event loop from running.
 */
#include "client/forms/notices/TfrmSplash.h"

#include <QCoreApplication>

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "client/forms/FormTools.h"
#include "client/forms/notices/NoticeArtwork.h"

namespace client {

namespace {

// A centred label with its own text colour, readable on the black window.
QLabel* lightLabel(QWidget* parent, const char* name, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    // Without this the black palette would not be painted behind the labels.
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(NoticeArtwork::splash()));
    Image1->setScaledContents(true);
    lbVersion = lightLabel(this, "lbVersion", Qt::white);
    lbCompileTime = lightLabel(this, "lbCompileTime", QColor(0xA0, 0xA8, 0xB8));
    lbNotice = lightLabel(this, "lbNotice", QColor(0xF2, 0xC8, 0x6A));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Image1, 1);
    layout->addWidget(lbVersion);
    layout->addWidget(lbCompileTime);
    layout->addSpacing(6);
    layout->addWidget(lbNotice);
    // The picture's height plus 80 pixels for the three text lines, giving 480 by 320.
    setFixedSize(NoticeArtwork::SplashWidth, NoticeArtwork::SplashHeight + 80);
    FormCreate();
}

void TfrmSplash::SetNotice(const QString& Text)
{
    lbNotice->setText(Text);
    lbNotice->repaint();
}

void TfrmSplash::FormCreate()
{
    lbVersion->setText(versionLabelText());
    lbCompileTime->setText(compileTimeLabelText());
    centreOnDesktop(this);
    // Shows the window from inside the constructor, so creating the object is enough.
    show();
    // The start holds the main thread right after: the window must be on
    // screen and painted before that, not when the loop first runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

} // namespace client
