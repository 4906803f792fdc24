#pragma once

#include <QDialog>

#include "client/core/MonitorPictures.h"

class QCheckBox;
class QDateEdit;
class QDialogButtonBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace client {

// "Delete Statistic": deletes the recorded landing calls, car calls or both of
// the project's bus, all of them or those up to a chosen day.
class TfrmStatisticDelete : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmStatisticDelete(QWidget* parent = nullptr);

    void ApplyThemeColor(TColor Color);
    void retranslateUi();

    QCheckBox* cbLandingCalls() const { return m_landingCalls; }
    QCheckBox* cbCarCalls() const { return m_carCalls; }
    QRadioButton* rbAll() const { return m_all; }
    QRadioButton* rbUpTo() const { return m_upTo; }
    QDateEdit* DTTo() const { return m_dtTo; }
    QPushButton* btnOK() const;

public slots:
    void btnOKClick();

private:
    void updateOk();

    QCheckBox* m_landingCalls = nullptr;
    QCheckBox* m_carCalls = nullptr;
    QGroupBox* m_range = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_upTo = nullptr;
    QDateEdit* m_dtTo = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace client
