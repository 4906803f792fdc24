/*
 * Shows a modem dial error as a non-modal notice: ShowText sets the label and shows the window,
 * and OK closes it.
 */
#include "client/forms/notices/TfrmModemAnwahl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/forms/FormTools.h"

namespace client {

TfrmModemAnwahl::TfrmModemAnwahl(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmModemAnwahl"));
    applyFormColor(this, ThemeColor);

    // Placeholder until ShowText writes the server's text.
    lbText = new QLabel(tr("Modem - Error"), this);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setAlignment(Qt::AlignCenter);
    // Long error texts wrap within the minimum size instead of widening the window.
    lbText->setWordWrap(true);

    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmModemAnwahl::BitBtn1Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    // Stretch 1 gives the label any spare height and keeps the button at the bottom.
    layout->addWidget(lbText, 1);
    layout->addLayout(buttons);
    setMinimumSize(340, 140);
    retranslateUi();
}

void TfrmModemAnwahl::ShowText(const QString& Text)
{
    lbText->setText(Text);
    // Returns at once; a second call while the window is open replaces the text in the same
    // window.
    show();
}

void TfrmModemAnwahl::BitBtn1Click()
{
    // Only hides the window; the object stays for the next ShowText.
    close();
}

void TfrmModemAnwahl::showEvent(QShowEvent* event)
{
    centreOnMainForm(this);
    QDialog::showEvent(event);
}

void TfrmModemAnwahl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TfrmModemAnwahl::retranslateUi()
{
    setWindowTitle(tr("Skyvane - ModemServer"));
    BitBtn1->setText(tr("OK"));
}

} // namespace client
