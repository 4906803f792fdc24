#pragma once

#include <QDialog>
#include <QPointer>

#include "client/core/database/DatabaseTrace.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace client {

class TEleDB;

// The database monitor: a non-modal window listing what the client's database
// module sent to the database, newest at the bottom, while it keeps sending.
// It shows the module that exists when the window is shown (or Reattach runs),
// and says so when there is none; a module going away leaves it empty.
class TDatabaseMonitorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TDatabaseMonitorDialog(QWidget* parent = nullptr);

    // Lists the trace of the current EleDB, or shows that there is none.
    void Reattach();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void attach(TEleDB* db);
    void appendEntry(const DatabaseTrace::Entry& entry);
    void clearTrace();
    void retranslateUi();

    QPointer<TEleDB> m_db;
    QLabel* m_status = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace client
