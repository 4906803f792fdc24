#pragma once

#include <array>

#include <QString>

#include "client/core/MonitorPictures.h"

namespace client {

// Texts and colours of an operating mode as the client shows it.
struct TStatusTxt
{
    QString Text;      // long text: overview box status and tooltip, special mode, escalator "OK"
    QString ShortText; // short text: status line of a large lift picture, escalator "FAIL"
    TColor32 BkColor = 0;
    TColor TextColor = 0;
    TColor32 MiniBkColor = 0;   // blink colour of an overview lift box
    TColor32 MiniTextColor = 0; // title colour of an escalator failure tooltip
};

// A status table indexed by a mode number. The controllers' values reach the client
// unchecked, so a number without a row reads the first row ("normal") instead of
// memory behind the table.
template <int N> class TStatusTable
{
public:
    static constexpr int Count = N;

    const TStatusTxt& operator[](int index) const { return (index >= 0 && index < N) ? m_rows[index] : m_rows[0]; }
    static constexpr int size() { return N; }

    void set(int index, const TStatusTxt& row)
    {
        if (index >= 0 && index < N)
            m_rows[index] = row;
    }

private:
    std::array<TStatusTxt, N> m_rows{};
};

// Index: special mode of "CAMPUS CUSBRIEF".
extern TStatusTable<10> SpecialModeTxt;
// Index: status word and $1F.
extern TStatusTable<18> LiftModeTxt;
// Index: TEscalatorStatus.
extern TStatusTable<2> EscalatorStateTxt;

// Fills the three tables with the texts of the current language; called at start
// and after every change of language.
void InitStatusTexts();

} // namespace client
