#pragma once

#include <functional>

#include <QPointer>

#include "client/core/MonitorPictures.h"
#include "client/views/TBmpScrollBox.h"
#include "client/visual/Color32.h"
#include "client/visual/PictureFont.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorBitmapList.h"

class QLabel;

namespace client {

class AbstractElevatorTree;
class TBitmap32List;
class TButtonOpt;
class TCabinBitmapList;
class TEscalatorControl;
class TEscalatorImage;
class TMiniElevatorImage;
class TMiniEscalatorImage;
class TfrmElevatorConfigDialog;
struct TFloorData;
struct TTreeNodeData;

// Whether lifts and single escalators dropped from the tree become large
// pictures or overview pictures.
enum class TDDInsertMode { ddInsertEleImage, ddInsertMiniEleImage };

// A mouse press on the name strip, in the strip's coordinates.
using TMouseEvent =
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;

// A right click asking for a menu at MousePos (client coordinates of the
// view); a handler that sets Handled keeps the platform's own menu away.
using TContextPopupEvent = std::function<void(QObject* Sender, QPoint MousePos, bool& Handled)>;

// One view of the client: a scroll box with a name strip along its top edge
// and the lift and escalator pictures of a project tree node, made here from
// the node's records (InsertNode) or dropped here from the tree or from
// another view. It hands its pictures the artwork lists it is given and keeps
// the large lift pictures on one vertical scale (UpdateLayoutMaxima). Views
// nest: a view may hold further views.
class TElevatorScrollBox : public TBmpScrollBox, public AbstractImageContainer
{
    Q_OBJECT
public:
    // Large lift pictures line up left to right, a group's overview boxes this far apart.
    static constexpr int MiniLiftSpacing = 42;
    // An escalator folder's pictures stand in rows of this many, this far apart.
    static constexpr int EscalatorsPerRow = 6;
    static constexpr int EscalatorColumnWidth = 140;
    static constexpr int EscalatorRowHeight = 155;

    explicit TElevatorScrollBox(QWidget* parent = nullptr);
    ~TElevatorScrollBox() override;

    // --- AbstractImageContainer: the direct children, in the order of the controls
    QList<AbstractMonitorImage*> monitorImages() override;
    QList<AbstractImageContainer*> nestedContainers() override;

    // --- Name strip
    QLabel* NameLabel() const { return m_nameLabel; }
    TColor NameLabelColor() const { return m_nameLabelColor; }
    void SetNameLabelColor(TColor Value);
    PictureFont NameLabelFont() const { return m_nameLabelFont; }
    void SetNameLabelFont(const PictureFont& Value);
    QString NameLabelText() const { return m_nameLabelText; }
    // Shown as it is: a name never becomes markup.
    void SetNameLabelText(const QString& Value);
    int NameLabelHeight() const { return m_nameLabelHeight; }
    // Moves the background down by the height, also while the strip is hidden.
    void SetNameLabelHeight(int Value);
    bool NameLabelVisible() const { return m_nameLabelVisible; }
    void SetNameLabelVisible(bool Value);
    TMouseEvent OnLabelClick() const { return m_onLabelClick; }
    void SetOnLabelClick(TMouseEvent Value) { m_onLabelClick = std::move(Value); }

    // --- Artwork lists handed to new pictures; not owned
    TCabinBitmapList* BmlCabin1Door() const { return m_bmlCabin1Door; }
    void SetBmlCabin1Door(TCabinBitmapList* Value) { m_bmlCabin1Door = Value; }
    TCabinBitmapList* BmlCabin2Door() const { return m_bmlCabin2Door; }
    void SetBmlCabin2Door(TCabinBitmapList* Value) { m_bmlCabin2Door = Value; }
    TBitmap32List* BmlButton() const { return m_bmlButton; }
    void SetBmlButton(TBitmap32List* Value) { m_bmlButton = Value; }
    TEscalatorBitmapList* BmlEscalator() const { return m_bmlEscalator; }
    void SetBmlEscalator(TEscalatorBitmapList* Value) { m_bmlEscalator = Value; }
    TMiniEscalatorBitmapList* BmlMiniEscalator() const { return m_bmlMiniEscalator; }
    void SetBmlMiniEscalator(TMiniEscalatorBitmapList* Value) { m_bmlMiniEscalator = Value; }

    // --- Settings for new pictures
    TShowMode ShowMode() const { return m_showMode; }
    // Also gives the mode to every large lift picture here; the maxima stay.
    void SetShowMode(TShowMode Value);
    TDDInsertMode DDInsertMode() const { return m_ddInsertMode; }
    void SetDDInsertMode(TDDInsertMode Value) { m_ddInsertMode = Value; }
    TColor32 BGColorSingle() const { return m_bgColorSingle; }
    void SetBGColorSingle(TColor32 Value) { m_bgColorSingle = Value; }
    TColor32 BGColorGroup() const { return m_bgColorGroup; }
    void SetBGColorGroup(TColor32 Value) { m_bgColorGroup = Value; }
    TButtonPressEvent OnButtonPress;
    TNameClickEvent OnNameClick;
    // Given to the lift pictures, those of nested views too.
    TNotifyEvent OnDblClick;
    // A mouse press on the view itself, not on one of its pictures or nested
    // views; in client coordinates.
    TMouseEvent OnMouseDown;
    TContextPopupEvent OnContextPopup;

    // --- Pictures
    // While set, the layout maxima wait; clearing it computes them once.
    bool Updating() const { return m_updating; }
    void SetUpdating(bool Value);
    // After the view was read from a stream.
    void Loaded();
    // Moves an existing picture here; a large lift picture takes the view's
    // mode and scale, a left-aligned one lines up after the others.
    void AddImage(TMonitorImage* Picture, const QString& Name);
    TElevatorScrollBox* AddSubBox(int X, int Y);
    // Frees one picture or nested view once control is back in the event loop
    // (it may be the picture whose menu asked for it), then shares the scale anew.
    void DeleteControl(QWidget* Control);
    // Free every picture, or every nested view, here: last first.
    void ClearImages();
    void ClearSubBoxes();

    // Makes the pictures of a tree node at (X, Y).
    void InsertNode(AbstractElevatorTree* Tree, TTreeNodeData* Node, int X, int Y);
    TElevatorImage* AddLiftImage(AbstractElevatorTree* Tree, TTreeNodeData* Node, TElevatorStyle Style);
    // The shaft zones of one floor: as the tree builds a picture, and as a view
    // file's picture is brought up to a new campus description.
    static void AddFloorZones(TElevatorImage* Picture, const TFloorData& Floor);
    // A floor's call-button word: the calls in the high half, the doors in the
    // low half (bit 4: no car call there). A lift of a group takes its group's
    // calls; a single lift's word is its own door program.
    static quint32 FloorButtonWord(const TFloorData& Floor, int OwnDoorProg, bool BelowGroupOffset, bool GroupCalls);
    // As the picture's ButtonConfig holds it: "$" and five hex digits.
    static QString ButtonWordText(quint32 Word);
    // Switches on, never off, the button columns the buttons built from these
    // floor words stand in, door by door: car calls, the landing-up column
    // (which also takes the single up/down button) and the landing-down column.
    // A picture made from the tree and one brought up to the campus again thus
    // get the same columns.
    static void SwitchOnButtonColumns(TButtonOpt* Buttons, const QList<quint32>& Words);
    TMiniElevatorImage* AddMiniLiftImage(AbstractElevatorTree* Tree, TTreeNodeData* Node, int X, int Y,
                                         TElevatorStyle Style);
    TEscalatorImage* AddEscalatorImage(AbstractElevatorTree* Tree, TTreeNodeData* Node, int X, int Y, int EscalatorTyp,
                                       int GenericTyp);
    TMiniEscalatorImage* AddMiniEscalatorImage(AbstractElevatorTree* Tree, TTreeNodeData* Node, int X, int Y,
                                               int EscalatorTyp, int GenericTyp);

    // Brings every large lift picture here to one vertical scale.
    void UpdateLayoutMaxima();

    // --- View settings
    // Made on first use and kept with the view; null until then.
    TfrmElevatorConfigDialog* ConfigDialog() const;
    // Styles this view and its pictures, starting at CallingPicture's tab (none:
    // the view's own); returns when the user closes the dialog.
    void ShowConfigDialog(TMonitorImage* CallingPicture);

    // --- Drag and drop: Source is a picture or the project tree
    bool DragOver(QObject* Source) const;
    void DragDrop(QObject* Source, int X, int Y);

    TAlign ControlAlign(QWidget* control) const override;
    QList<PropertyInfo> publishedProperties() override;

signals:
    // A drop from the project tree made these pictures here; a nested view
    // passes its own on. Nobody watches their lifts yet.
    void picturesDropped(const QList<client::TMonitorImage*>& pictures);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> childControls() const;
    void layoutNameLabel();
    void applyNameLabelLook();
    void removeControl(QWidget* control);
    // Names and places a new escalator picture of Node.
    void placeEscalator(TEscalatorControl* Picture, TTreeNodeData* Node, int X, int Y, int EscalatorTyp,
                        int GenericTyp);

    QLabel* m_nameLabel = nullptr;
    TColor m_nameLabelColor = clNavy;
    PictureFont m_nameLabelFont;
    QString m_nameLabelText;
    int m_nameLabelHeight = 22;
    bool m_nameLabelVisible = true;
    TMouseEvent m_onLabelClick;

    QPointer<TCabinBitmapList> m_bmlCabin1Door;
    QPointer<TCabinBitmapList> m_bmlCabin2Door;
    QPointer<TBitmap32List> m_bmlButton;
    QPointer<TEscalatorBitmapList> m_bmlEscalator;
    QPointer<TMiniEscalatorBitmapList> m_bmlMiniEscalator;

    TShowMode m_showMode = TShowMode::smNormal;
    TDDInsertMode m_ddInsertMode = TDDInsertMode::ddInsertEleImage;
    TColor32 m_bgColorSingle = 0xFFCFCFCFu;
    TColor32 m_bgColorGroup = 0xFFA8A8A8u;
    bool m_updating = false;
    QPointer<TfrmElevatorConfigDialog> m_configDialog;
    // Where removed controls wait to be deleted: hidden, in this window.
    QWidget* m_removed = nullptr;
};

} // namespace client
