#pragma once

#include <array>

#include <QString>
#include <QStringList>

#include "client/core/MonitorPictureDetails.h"
#include "client/visual/PublishedProperties.h"

namespace client {

class TButtonLayer;
class TElevatorImage;

// The call buttons of a large lift picture: where their columns stand, which
// columns the automatic layout places, the door labels, and the table of button
// layers built from the picture's per-floor button configuration. Owned by its
// picture.
class TButtonOpt : public Persistent
{
public:
    static constexpr int MaxFloors = 64;
    // Per floor: car call A, car call B, landing up A, landing down A, landing up
    // B, landing down B, landing up/down A, landing up/down B.
    static constexpr int SlotsPerFloor = 8;
    // Button columns, from ButtonX's point of view.
    enum Column { ColIDR_A, ColIDR_B, ColADR_AUP, ColADR_ADN, ColADR_BUP, ColADR_BDN, ColumnCount };

    explicit TButtonOpt(TElevatorImage* picture);
    ~TButtonOpt() override;

    TButtonOpt(const TButtonOpt&) = delete;
    TButtonOpt& operator=(const TButtonOpt&) = delete;

    bool IDRPosShaft() const { return m_idrPosShaft; }
    void SetIDRPosShaft(bool Value);
    bool ADRPosShaft() const { return m_adrPosShaft; }
    void SetADRPosShaft(bool Value);
    int PosIDR_A() const { return m_pos[ColIDR_A]; }
    void SetPosIDR_A(int Value) { setPosition(ColIDR_A, Value); }
    int PosIDR_B() const { return m_pos[ColIDR_B]; }
    void SetPosIDR_B(int Value) { setPosition(ColIDR_B, Value); }
    int PosADR_AUP() const { return m_pos[ColADR_AUP]; }
    void SetPosADR_AUP(int Value) { setPosition(ColADR_AUP, Value); }
    int PosADR_ADN() const { return m_pos[ColADR_ADN]; }
    void SetPosADR_ADN(int Value) { setPosition(ColADR_ADN, Value); }
    int PosADR_BUP() const { return m_pos[ColADR_BUP]; }
    void SetPosADR_BUP(int Value) { setPosition(ColADR_BUP, Value); }
    int PosADR_BDN() const { return m_pos[ColADR_BDN]; }
    void SetPosADR_BDN(int Value) { setPosition(ColADR_BDN, Value); }
    QString TextDoorA() const { return m_textDoorA; }
    void SetTextDoorA(const QString& Value);
    QString TextDoorB() const { return m_textDoorB; }
    void SetTextDoorB(const QString& Value);
    bool AutoSize() const { return m_autoSize; }
    // On: lays the columns out at once.
    void SetAutoSize(bool Value);
    bool AutoIDRA() const { return m_auto[ColIDR_A]; }
    void SetAutoIDRA(bool Value) { setAuto(ColIDR_A, Value); }
    bool AutoIDRB() const { return m_auto[ColIDR_B]; }
    void SetAutoIDRB(bool Value) { setAuto(ColIDR_B, Value); }
    bool AutoADRA1() const { return m_auto[ColADR_AUP]; }
    void SetAutoADRA1(bool Value) { setAuto(ColADR_AUP, Value); }
    bool AutoADRA2() const { return m_auto[ColADR_ADN]; }
    void SetAutoADRA2(bool Value) { setAuto(ColADR_ADN, Value); }
    bool AutoADRB1() const { return m_auto[ColADR_BUP]; }
    void SetAutoADRB1(bool Value) { setAuto(ColADR_BUP, Value); }
    bool AutoADRB2() const { return m_auto[ColADR_BDN]; }
    void SetAutoADRB2(bool Value) { setAuto(ColADR_BDN, Value); }

    // Frees every button and builds them again from one configuration word per
    // floor (floor 0 first): bit 0 door A, bit 1 door B, bit 4 no car call,
    // bits 16..31 the landing calls (1 down, 2 up, 3 one up/down button, 4 up
    // and down). Lines that are no number, lines past the 64th and a picture
    // without button artwork give no buttons. Then the floors are repainted,
    // which places the buttons.
    void BuildButtons(const QStringList& ButtonConfig);
    // The left x of a button column in the picture.
    int ButtonX(int Column) const;
    // Places the columns the automatic switches name next to the shaft, sets
    // the picture's side margins to fit them and the floor names' size to the
    // zoom level.
    void AutoLayout();

    // The button in a slot; null for an empty slot or a floor outside the table.
    TButtonLayer* Button(int Floor, int Slot) const;
    // The slot of a button kind for door 0 (A) or 1 (B); -1 for another door.
    static int SlotOf(int Door, TButtonType Kind);
    // The column a slot's buttons stand in (up/down buttons share the up column).
    static Column ColumnOf(int Slot);
    // Whether door A's labels belong to that column.
    static bool IsDoorAColumn(Column column);
    int ButtonCount() const;

    // Copies the published values of Other; the buttons stay this one's.
    void Assign(const TButtonOpt& Other);

    QList<PropertyInfo> publishedProperties() override;

private:
    void setPosition(Column column, int value);
    void setAuto(Column column, bool value);
    void freeButtons();
    void repaint();

    TElevatorImage* m_picture;
    bool m_idrPosShaft = false;
    bool m_adrPosShaft = false;
    std::array<int, ColumnCount> m_pos{};
    std::array<bool, ColumnCount> m_auto{};
    QString m_textDoorA;
    QString m_textDoorB;
    bool m_autoSize = false;
    std::array<std::array<TButtonLayer*, SlotsPerFloor>, MaxFloors> m_buttons{};
};

} // namespace client
