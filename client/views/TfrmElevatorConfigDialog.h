#pragma once

#include <functional>
#include <utility>
#include <optional>

#include <QDialog>
#include <QList>
#include <QPointer>

#include "client/visual/PictureFont.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace client {

class ColorComboBox;
class TElevatorScrollBox;
class TMonitorImage;

// The dialogs the settings dialog asks the user through. Tests put their own
// in place, so that no platform dialog opens; an empty member uses the
// platform's.
struct ConfigDialogChoosers
{
    // Nothing when the user cancelled.
    std::function<std::optional<TColor>(QWidget* Parent, TColor Initial)> Color;
    std::function<std::optional<PictureFont>(QWidget* Parent, const PictureFont& Initial)> Font;
    // The chosen file's full path; '' when the user cancelled.
    std::function<QString(QWidget* Parent)> Picture;
};

// Styles one view: the container itself on the first tab, and on each further
// tab the look of every ticked picture of one kind among the container's own.
// Every change applies at once; there is nothing to cancel. Each showing fills
// the controls anew from the container and its pictures as they are then.
class TfrmElevatorConfigDialog : public QDialog
{
    Q_OBJECT
public:
    enum Tab { TabContainer, TabElevator, TabCampus, TabEscalator, TabCampusEscalator };

    explicit TfrmElevatorConfigDialog(QWidget* parent = nullptr);
    ~TfrmElevatorConfigDialog() override;

    // For every dialog of the process; returns the choosers it replaces.
    static ConfigDialogChoosers SetChoosers(ConfigDialogChoosers Value);

    // The container and the clicked picture (none: the container itself) of
    // the next showing.
    void SetCallingParent(TElevatorScrollBox* Container, TMonitorImage* Picture);
    TElevatorScrollBox* CallingContainer() const { return m_callingContainer; }
    TMonitorImage* CallingPicture() const { return m_callingPicture; }
    bool Filling() const { return m_filling; }
    void FormShow();

    QTabWidget* PageControl = nullptr;
    QPushButton* btnOK = nullptr;

    // --- "Elevator-Container"
    QLineEdit* edContTitleText = nullptr;
    QCheckBox* CBContShowTitle = nullptr;
    QPushButton* btnContTitleFont = nullptr;
    ColorComboBox* CBContColorTitle = nullptr;
    ColorComboBox* CBContColor = nullptr;
    QPushButton* cbContSetBitmap = nullptr;
    QCheckBox* CBContStretchBitmap = nullptr;
    QCheckBox* CBContBorder = nullptr;
    QCheckBox* cbContBitmapAsFile = nullptr;
    QLineEdit* edContBitmapAsFile = nullptr;
    QListWidget* lbContViewMode = nullptr;

    // --- "Elevator-Image"
    QListWidget* clbEleSelected = nullptr;
    ColorComboBox* CBEleColor = nullptr;
    ColorComboBox* CBEleShaftColor = nullptr;
    ColorComboBox* CBEleRopeColor = nullptr;
    ColorComboBox* CBEleSHKColor = nullptr;
    ColorComboBox* CBEleFloorlineColor = nullptr;
    ColorComboBox* CBEleBaseFloorColor = nullptr;
    QPushButton* btnEleFloorlineFont = nullptr;
    ColorComboBox* CBEleTitleColor = nullptr;
    QPushButton* btnEleTitleFont = nullptr;
    QLineEdit* edEleAngle = nullptr;
    QSlider* tbEleAngle = nullptr;
    QLineEdit* edEleTitleText = nullptr;
    QComboBox* comboEleTitleBorder = nullptr;
    QComboBox* comboEleStatusBorder = nullptr;
    QComboBox* comboEleZoomlevel = nullptr;
    QCheckBox* CBEleThickFloorLines = nullptr;
    QCheckBox* CBEleShowShaftHeight = nullptr;
    QLineEdit* edEleBaseFloor = nullptr;

    // --- "Elevator-Campus-Image"
    QListWidget* clbCampusSelected = nullptr;
    ColorComboBox* CBCampusTitleColor = nullptr;
    ColorComboBox* CBCampusNoneColor = nullptr;
    ColorComboBox* CBCampusUpColor = nullptr;
    ColorComboBox* CBCampusDownColor = nullptr;
    QPushButton* btnCampusTitleFont = nullptr;
    QPushButton* btnCampusFont = nullptr;
    QCheckBox* CBCampusShowTitle = nullptr;
    QComboBox* comboCampusTitleBorder = nullptr;
    QLineEdit* edCampusWidth = nullptr;
    QLineEdit* edCampusHeight = nullptr;
    QLineEdit* edCampusTitleText = nullptr;
    QLineEdit* edCampusAngle = nullptr;
    QSlider* tbCampusAngle = nullptr;
    QLineEdit* edCampusBorderwidth = nullptr;
    QRadioButton* rbCampusDirection = nullptr;
    QRadioButton* rbCampusState = nullptr;
    QRadioButton* rbCampusCurrentFloor = nullptr;
    QRadioButton* rbCampusTitle = nullptr;
    QRadioButton* rbCampusNothing = nullptr;

    // --- "Escalator-Image"
    QListWidget* clbEscSelected = nullptr;
    QLineEdit* edEscTitleText = nullptr;
    ColorComboBox* CBEscalatorTitleColor = nullptr;
    QPushButton* btnEscalatorTitleFont = nullptr;
    QCheckBox* CBEscalatorShowTitle = nullptr;
    QCheckBox* CBEscalatorShowStatus = nullptr;
    QComboBox* comboEscalatorTitleBorder = nullptr;
    QLineEdit* edEscalatorWidth = nullptr;
    QLineEdit* edEscalatorHeight = nullptr;
    QLineEdit* edEscalatorUpdate = nullptr;
    QLineEdit* edEscalatorAngle = nullptr;
    QSlider* tbEscalatorAngle = nullptr;
    QPushButton* btnDefaultVisual1 = nullptr;
    QPushButton* btnDefaultVisual2 = nullptr;
    QPushButton* btnDefaultVisual3 = nullptr;

    // --- "Escalator-Campus-Image"
    QListWidget* clbCampusEscSelected = nullptr;
    QLineEdit* edCampusEscTitleText = nullptr;
    ColorComboBox* CBCampusEscTitleColor = nullptr;
    QPushButton* btnCampusEscTitleFont = nullptr;
    QCheckBox* CBCampusEscShowTitle = nullptr;
    QComboBox* comboCampusEscTitleBorder = nullptr;
    QLineEdit* edCampusEscWidth = nullptr;
    QLineEdit* edCampusEscHeight = nullptr;
    QLineEdit* edCampusEscAngle = nullptr;
    QSlider* tbCampusEscAngle = nullptr;
    QLineEdit* edCampusEscMargin = nullptr;
    QLineEdit* edCampusEscTopTxt = nullptr;
    QLineEdit* edCampusEscBottomTxt = nullptr;
    QPushButton* btnCampusEscDefaultVisual1 = nullptr;
    QPushButton* btnCampusEscDefaultVisual2 = nullptr;
    QPushButton* btnCampusEscRepaint = nullptr;

    // The fonts the font buttons start from: each button keeps the last one
    // chosen or filled in, as a font dialog of its own would.
    PictureFont ContTitleFont;
    PictureFont EleFloorlineFont;
    PictureFont EleTitleFont;
    PictureFont CampusTitleFont;
    PictureFont CampusFont;
    PictureFont EscalatorTitleFont;
    PictureFont CampusEscTitleFont;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void keepSourceTexts();
    void retranslateUi();
    QWidget* buildContainerTab();
    QWidget* buildElevatorTab();
    QWidget* buildCampusTab();
    QWidget* buildEscalatorTab();
    QWidget* buildCampusEscalatorTab();
    void connectContainerTab();
    void connectElevatorTab();
    void connectCampusTab();
    void connectEscalatorTab();
    void connectCampusEscalatorTab();

    // The controls that every picture tab has for its pictures' name strip,
    // turn and size (null where a tab has none), with the tab's list.
    struct PictureTab
    {
        QListWidget* List = nullptr;
        QList<QPointer<TMonitorImage>>* Items = nullptr;
        QLineEdit* TitleText = nullptr;
        ColorComboBox* TitleColor = nullptr;
        QPushButton* TitleFontButton = nullptr;
        PictureFont* TitleFont = nullptr;
        QComboBox* TitleBorder = nullptr;
        QCheckBox* ShowTitle = nullptr;
        QLineEdit* Angle = nullptr;
        QSlider* AngleBar = nullptr;
        QLineEdit* Width = nullptr;
        QLineEdit* Height = nullptr;
    };
    PictureTab pictureTab(Tab Which);
    // Applies to every ticked picture of the tab, top first; nothing while the
    // controls are filled.
    void forEachTicked(const PictureTab& Controls, const std::function<void(TMonitorImage*)>& Apply);
    void connectPictureTab(const PictureTab& Controls);
    // The font chosen goes to every ticked picture, which then places its layers anew.
    void connectFontButton(const PictureTab& Controls, QPushButton* Button, PictureFont* Kept,
                           const std::function<void(TMonitorImage*, const PictureFont&)>& Apply);

    void FillControls();
    void fillContainerTab();
    void fillPictureTab(const PictureTab& Controls, TMonitorImage* Source);
    // The tab's list from the container's own pictures of that kind, the
    // calling picture ticked; returns the picture the tab's fields show.
    TMonitorImage* fillList(QListWidget* List, QList<QPointer<TMonitorImage>>& Items,
                            const std::function<bool(TMonitorImage*)>& OfKind);
    void fillElevatorTab(TMonitorImage* Source);
    void fillCampusTab(TMonitorImage* Source);
    void fillEscalatorTab(TMonitorImage* Source);
    void fillCampusEscalatorTab(TMonitorImage* Source);

    void cbContSetBitmapClick();
    void cbContBitmapAsFileClick(bool Checked);
    void CBContColorChange(TColor Color);

    // The ticked pictures of a tab, top first.
    QList<TMonitorImage*> ticked(const QListWidget* List, const QList<QPointer<TMonitorImage>>& Items) const;
    std::optional<PictureFont> chooseFont(PictureFont& Kept);
    ConfigDialogChoosers choosers() const;

    QPointer<TElevatorScrollBox> m_callingContainer;
    QPointer<TMonitorImage> m_callingPicture;
    bool m_filling = false;
    QList<QPointer<TMonitorImage>> m_elevators;
    QList<QPointer<TMonitorImage>> m_campusLifts;
    QList<QPointer<TMonitorImage>> m_escalators;
    QList<QPointer<TMonitorImage>> m_campusEscalators;
    QList<std::pair<QPointer<QWidget>, QString>> m_sourceTexts;
    QStringList m_tabSources;
    QStringList m_showModeSources;
};

} // namespace client
