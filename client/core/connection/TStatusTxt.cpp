/*
 * Holds the three status tables that overview boxes, large lift pictures and escalator tooltips
 * read by mode number, and fills them with translated texts. The source texts are marked with
 * QT_TRANSLATE_NOOP under the context "uMonitorModulTxt" so translation tools collect them, but
 * nothing is translated until InitStatusTexts runs. That function looks up each text in the
 * current language and overwrites every row, which is why it can simply be called again after a
 * language change. Each table row's position is the mode number it stands for, so rows must not be
 * reordered or dropped.
 */
#include "client/core/connection/TStatusTxt.h"

#include <QCoreApplication>

namespace client {

TStatusTable<10> SpecialModeTxt;
TStatusTable<18> LiftModeTxt;
TStatusTable<2> EscalatorStateTxt;

namespace {

// One colour scheme per mode; its fields map one to one, in this order, onto the colour fields of
// TStatusTxt in translated.
struct Scheme
{
    TColor32 bkColor;
    TColor textColor;
    TColor32 miniBkColor;
    TColor32 miniTextColor;
};

// The untranslated long and short texts of one mode with its colours.
struct Row
{
    const char* text;
    const char* shortText;
    Scheme colours;
};

// Colour schemes of the lift modes: back, text, blink colour, tooltip title.
constexpr Scheme Grey{0xFF7F7F7Fu, 0xFFFFFF, 0xFF7F7F7Fu, 0xFFFFFFFFu};
constexpr Scheme RedAlarm{0xFFFF0000u, 0x00FFFF, 0xFFFF0000u, 0xFFFFFFFFu};
constexpr Scheme RedWarning{0xFFFF0000u, 0x00FFFF, 0xFFFFFF00u, 0xFF000000u};
constexpr Scheme Blue{0xFF0000FFu, 0xFFFFFF, 0xFFFFFF00u, 0xFF000000u};
constexpr Scheme CyanWarning{0xFF00FFFFu, 0x000080, 0xFFFFFF00u, 0xFF000000u};
constexpr Scheme Cyan{0xFF00FFFFu, 0x000080, 0xFF00FFFFu, 0xFF7F0000u};
constexpr Scheme Black{0xFF000000u, 0xFFFFFF, 0xFF000000u, 0xFFFFFFFFu};
constexpr Scheme EscalatorFailure{0xFFFF0000u, 0xFFFFFF, 0xFFFF0000u, 0xFFFFFFFFu};

// Row n is lift mode n, and the table has as many rows as LiftModeTxt because InitStatusTexts
// indexes this array by that table's size. Trailing spaces belong to the lookup key, so changing
// them breaks existing translations.
constexpr Row LiftModeRows[18] = {
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Normal "), QT_TRANSLATE_NOOP("uMonitorModulTxt", "Normal"), Grey},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "System-Stop"), QT_TRANSLATE_NOOP("uMonitorModulTxt", "SYS.STOP"), RedAlarm},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Emergency Halt"), QT_TRANSLATE_NOOP("uMonitorModulTxt", "EM.HLT"),
     RedAlarm},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Inspection"), QT_TRANSLATE_NOOP("uMonitorModulTxt", "INSP."), Blue},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "AUX "), QT_TRANSLATE_NOOP("uMonitorModulTxt", "AUX"), Blue},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "LSU "), QT_TRANSLATE_NOOP("uMonitorModulTxt", "LSU"), RedAlarm},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Fire "), QT_TRANSLATE_NOOP("uMonitorModulTxt", "FIRE"), RedAlarm},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Fireman "), QT_TRANSLATE_NOOP("uMonitorModulTxt", "FIREMAN"), CyanWarning},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Overload "), QT_TRANSLATE_NOOP("uMonitorModulTxt", "OVERLOAD"),
     CyanWarning},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Full Load"), QT_TRANSLATE_NOOP("uMonitorModulTxt", "FULL"), CyanWarning},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Lift Off "), QT_TRANSLATE_NOOP("uMonitorModulTxt", "Lift Off"), Black},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Car-Prio "), QT_TRANSLATE_NOOP("uMonitorModulTxt", "Car-Prio"), Cyan},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Landing-Prio"), QT_TRANSLATE_NOOP("uMonitorModulTxt", "Land.Prio"), Cyan},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Land.Calls Off"), QT_TRANSLATE_NOOP("uMonitorModulTxt", "LC Off"), Cyan},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Calibration"), QT_TRANSLATE_NOOP("uMonitorModulTxt", "CALIBR"), RedWarning},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Evacuation"), QT_TRANSLATE_NOOP("uMonitorModulTxt", "EVAC"), RedAlarm},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Parking "), QT_TRANSLATE_NOOP("uMonitorModulTxt", "Parking"), Cyan},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "VIP-Mode"), QT_TRANSLATE_NOOP("uMonitorModulTxt", "VIP"), Cyan},
};

// Special modes share one text for both fields.
constexpr const char* SpecialModeTexts[10] = {
    "",
    QT_TRANSLATE_NOOP("uMonitorModulTxt", "Rescue-Drive"),
    QT_TRANSLATE_NOOP("uMonitorModulTxt", "Start-Delay"),
    QT_TRANSLATE_NOOP("uMonitorModulTxt", "Boarding"),
    QT_TRANSLATE_NOOP("uMonitorModulTxt", "Safety-Operation"),
    QT_TRANSLATE_NOOP("uMonitorModulTxt", "Intrusion §8-Line"),
    QT_TRANSLATE_NOOP("uMonitorModulTxt", "Loading-Mode"),
    QT_TRANSLATE_NOOP("uMonitorModulTxt", "Fire"),
    QT_TRANSLATE_NOOP("uMonitorModulTxt", "Car-Priority"),
    QT_TRANSLATE_NOOP("uMonitorModulTxt", "Sluice"),
};

// Row 0 is the normal state and row 1 the failure, matching the index of EscalatorStateTxt.
constexpr Row EscalatorRows[2] = {
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Normal "), QT_TRANSLATE_NOOP("uMonitorModulTxt", "Normal"), Grey},
    {QT_TRANSLATE_NOOP("uMonitorModulTxt", "Escalator Failure"), QT_TRANSLATE_NOOP("uMonitorModulTxt", "Failure"),
     EscalatorFailure},
};

// An empty source text yields an empty QString without a lookup, so special mode 0 shows nothing
// in any language.
QString tr(const char* text)
{
    if (!*text)
        return QString();
    return QCoreApplication::translate("uMonitorModulTxt", text);
}

// Translates both texts and copies the four colours unchanged.
TStatusTxt translated(const Row& row)
{
    return TStatusTxt{tr(row.text),          tr(row.shortText),       row.colours.bkColor,
                      row.colours.textColor, row.colours.miniBkColor, row.colours.miniTextColor};
}

} // namespace

void InitStatusTexts()
{
    for (int i = 0; i < SpecialModeTxt.size(); ++i) {
        // Both the long and the short field get the same translated text.
        const QString text = tr(SpecialModeTexts[i]);
        // Row 0, meaning no special mode, gets its own back colour; every other special mode
        // shares one scheme.
        if (i == 0)
            SpecialModeTxt.set(i, TStatusTxt{text, text, 0xFFFFFFFFu, clBlack, 0xFF7F7F7Fu, 0xFFFFFFFFu});
        else
            SpecialModeTxt.set(i, TStatusTxt{text, text, 0xFFFFFF00u, clBlack, 0xFF7F7F7Fu, 0xFFFFFFFFu});
    }
    // Each of the three loops runs to its table's size(), so each source array must be at least
    // that long.
    for (int i = 0; i < EscalatorStateTxt.size(); ++i)
        EscalatorStateTxt.set(i, translated(EscalatorRows[i]));
    for (int i = 0; i < LiftModeTxt.size(); ++i)
        LiftModeTxt.set(i, translated(LiftModeRows[i]));
}

} // namespace client
