#pragma once

#include <QDialog>
#include <QTime>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace client {

// Picks the part of a day whose recorded rows the playback reads: the whole
// day, a time range within it, or everything from that day on.
class TfrmRecDateRange : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRecDateRange(QWidget* parent = nullptr);

    QTime TimeFrom() const { return m_timeFrom; }
    QTime TimeTo() const { return m_timeTo; }
    bool FromDayOn() const { return m_fromDayOn; }

    // The button: reads the choice into the three fields and closes.
    void Button1Click();

    QRadioButton* CompleteDay() const { return m_completeDay; }
    QRadioButton* TimeRange() const { return m_timeRange; }
    QRadioButton* AllFromDayOn() const { return m_allFromDayOn; }
    QTimeEdit* DateTimePicker1() const { return m_picker1; }
    QTimeEdit* DateTimePicker2() const { return m_picker2; }
    QPushButton* Button1() const { return m_button; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QGroupBox* m_group;
    QRadioButton* m_completeDay;
    QRadioButton* m_timeRange;
    QRadioButton* m_allFromDayOn;
    QTimeEdit* m_picker1;
    QTimeEdit* m_picker2;
    QPushButton* m_button;
    QTime m_timeFrom{0, 0};
    QTime m_timeTo{23, 59, 59};
    bool m_fromDayOn = false;
};

} // namespace client
