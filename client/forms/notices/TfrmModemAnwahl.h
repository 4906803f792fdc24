#pragma once

#include <QDialog>

#include "client/core/MonitorWindows.h"

class QLabel;
class QPushButton;

namespace client {

// The notice that a modem could not dial: the protocol parser puts the
// server's error text into it and shows it; OK closes it.
class TfrmModemAnwahl : public QDialog, public AbstractModemNotice
{
    Q_OBJECT

public:
    explicit TfrmModemAnwahl(QWidget* parent = nullptr);

    void ShowText(const QString& Text) override;

public slots:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QLabel* lbText = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

} // namespace client
