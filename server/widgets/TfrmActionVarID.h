#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;

namespace server {

// Help for choosing an action variable id: a controller input signal
// (KOB, controller, signal number) gives the id of its variable.
class TfrmActionVarID : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmActionVarID(QWidget* parent = nullptr);

    // Shows an id as it is; only a change of the three values computes a new one.
    void Prepare(int id);
    int Id() const { return m_id; }
    // $100000 or signal shl 16 or KOB shl 8 or controller
    static int signalVariableId(int kob, int controller, int signal);

    QSpinBox* udActVarKob() const { return m_kob; }
    QSpinBox* udActVarVkt() const { return m_vkt; }
    QSpinBox* udActVarSignal() const { return m_signal; }
    QLabel* lbId() const { return m_lbId; }

    void edActVarKobChange();
    void edActVarVktChange();
    void edActVarSignalChange();

private:
    void computeId();
    void showId();

    int m_id = 0;
    QSpinBox* m_kob;
    QSpinBox* m_vkt;
    QSpinBox* m_signal;
    QLabel* m_lbId;
};

} // namespace server
