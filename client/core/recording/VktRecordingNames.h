#pragma once

#include <array>
#include <cstddef>

namespace client {

// Names the controller uses in its recording for its internal states. They are controller terms and are
// shown untranslated. Some tables start at an index other than 0 because the controller numbers those
// states that way; an index outside a table has no name.
template <int First, std::size_t N> struct TVktNameTable
{
    std::array<const char*, N> Names;

    static constexpr int first = First;
    static constexpr int last = First + int(N) - 1;

    constexpr bool contains(int index) const { return index >= first && index <= last; }
    // The caller checks contains() first.
    constexpr const char* operator[](int index) const { return Names[std::size_t(index - First)]; }
};

inline constexpr TVktNameTable<0, 6> DriveStateNames{
    {"DRIVE_REST", "DRIVE_START", "DRIVE_DRIVE", "DRIVE_LANDING", "DRIVE_BRAKING", "DRIVE_STOP"}};

inline constexpr TVktNameTable<0, 8> DoorSetNames{
    {"none > ", "A > ", "B > ", "A,B > ", "C > ", "A,C > ", "B,C > ", "A,B,C > "}};

inline constexpr TVktNameTable<0, 8> DoorCommandNames{
    {"NO-OP", "CLOSE", "OPEN", "STOP", "RESET", "ASSUME GS", "DOORS-2-DRIVE", "NODE-RESET"}};

inline constexpr TVktNameTable<0, 3> DoorLetterNames{{"A=", "B=", "C="}};

inline constexpr TVktNameTable<0, 6> DoorStateNames{{"STOPPED", "CLOSING", "OPENING", "OPEN", "CLOSED", "ERROR"}};

inline constexpr TVktNameTable<30, 12> DriveRequestNames{{"RQST", "START", "REVISE", "ABORT", "REV_STOP", "INSP_UP",
                                                          "INSP_UP-FAST", "INSP_DOWN", "INSP_DOWN-FAST", "RUCK_UP",
                                                          "RUCK_DOWN", "REV_OFF"}};

inline constexpr TVktNameTable<20, 4> RequestAnswerNames{{"NOCOM", "GRANT", "REFUSE", "COMPLETE"}};

inline constexpr TVktNameTable<0, 12> CallStateNames{{"CALL_WAIT", "CALL_RQST", "CALL_REFUSE", "CALL_WAITDOOR",
                                                      "CALL_BUSY", "CALL_NEW_RQST", "CALL_OVERRIDE", "CALL_APPROACH",
                                                      "CALL_LANDING", "CALL_LANDED", "CALL_END", "CALL_CANCEL"}};

inline constexpr TVktNameTable<0, 9> DriveManagerStateNames{{"DRVM_NO_ORD", "DRVM_RQSTD", "DRVM_READY", "DRVM_REVISE_S",
                                                             "DRVM_START", "DRVM_APPROACH", "DRVM_DRIVE",
                                                             "DRVM_REVISE_D", "DRVM_FINISH"}};

inline constexpr TVktNameTable<0, 15> VktModeNames{
    {"NORMAL", "NOTHALT", "INSPECTION", "RUCKHOLUNG", "LSU", "UEBERLAST", "CALIBRATION", "SYSTEM-STOP", "PRIO-INNEN",
     "PRIO-AUSSEN", "FERNABSCHALTUNG", "AUSSEN-STEUERUNG-AUS", "BRANDFALL", "VOLLAST", "EVACUATION"}};

} // namespace client
