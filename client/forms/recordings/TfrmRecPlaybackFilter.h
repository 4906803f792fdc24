#pragma once

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVBoxLayout;

namespace client {

// Picks the controller events that make up the playback's own search filter,
// one by one or as a predefined set, and writes them as the search filter's
// entry "1" of VktRecording.ini.
class TfrmRecPlaybackFilter : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmRecPlaybackFilter(QWidget* parent = nullptr);

    bool Loaded() const { return m_loaded; }
    const QStringList& EventSets() const { return m_eventSets; }

    // Reads the events and sets on the first show.
    void FormShow();
    // "All", "Nothing" or a set (radio item i + 2).
    void rgPredefinedEventFiltersClick(int Index);
    void btnOKClick();

    QListWidget* clbEventTypes() const { return m_events; }
    QButtonGroup* rgPredefinedEventFilters() const { return m_sets; }
    QPushButton* btnOK() const { return m_ok; }
    QPushButton* btnCancel() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void addSetButton(int Index, const QString& Text);
    void eventChecked(QListWidgetItem* Item);
    void retranslateUi();

    QListWidget* m_events;
    QGroupBox* m_setBox;
    QVBoxLayout* m_setLayout;
    QButtonGroup* m_sets;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QStringList m_eventSets;
    bool m_loaded = false;
    bool m_settingChecks = false;
};

} // namespace client
