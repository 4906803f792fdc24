#pragma once

#include <functional>

#include <QDialog>

class QLabel;
class QPushButton;

namespace client {

// The About window. Besides the version it hides two service windows: three
// double-clicks within 3000 ms, on the picture or the version label in any
// mix, open the server debugger (the third on the picture) or the database
// monitor (the third on the label) and close the window. Once the third
// double-click came too late, further ones count from the same first one, so
// nothing opens until the window is shown again.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    // Millisecond tick count; it wraps at 2^32 as the measure expects.
    using TickSource = std::function<quint32()>;

    static constexpr quint32 HiddenWindowMs = 3000;

    explicit TfrmAbout(QWidget* parent = nullptr, TickSource ticks = {});

public slots:
    void Image1DblClick();
    void lbVersionDblClick();

signals:
    // The picture's third double-click: the server debugger window.
    void debugWindowRequested();
    // The version label's third double-click: the database monitor.
    void databaseMonitorRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    // The count both double-clicks share; true when the hidden window is due.
    bool countDoubleClick();
    void retranslateUi();

    TickSource m_ticks;
    int ClickCount = 0;
    quint32 FirstClickTime = 0;
    quint32 ThirdClickTime = 0;

    QLabel* Image1 = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* lbCompileTime = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace client
