#pragma once

#include <QDialog>
#include <QPointer>

#include "client/core/MonitorPictures.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace client {

class TSchedTable;

// The week days and the time of one schedule row ("Select Day of Week"). The
// day list is bound to the row's EXE_DAY: a check changes the row at once. The
// time goes into EXE_TIME when the dialog is closed with OK, and only a time
// the server can read; another one keeps the dialog open with the reason.
class TfrmDaySelect : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDaySelect(QWidget* parent = nullptr);

    // Binds the dialog to Row of Table and shows it modally; unbound again
    // when it returns. True when closed with OK.
    bool Execute(TSchedTable* Table, int Row);

    void ApplyThemeColor(TColor Color);

    // --- Handlers
    void lbDowClickCheck(QListWidgetItem* Item);
    void btnOKClick();

    // --- Components
    QListWidget* lbDow() const { return m_lbDow; }
    QLineEdit* edTime() const { return m_edTime; }
    QLabel* lbRefusal() const { return m_lbRefusal; }
    QPushButton* btnOK() const { return m_btnOK; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    // The names of the database module's language; the English ones without it.
    void applyDayNames();
    void showRow();

    QPointer<TSchedTable> m_table;
    int m_row = -1;
    QListWidget* m_lbDow = nullptr;
    QLineEdit* m_edTime = nullptr;
    QLabel* m_lbTime = nullptr;
    QLabel* m_lbFormat = nullptr;
    QLabel* m_lbRefusal = nullptr;
    QPushButton* m_btnOK = nullptr;
};

} // namespace client
