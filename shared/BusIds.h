#pragma once

#include <array>
#include <cstddef>

// The numbers of the bus kernel's jobs, of the messages on the bus and of the
// codes inside them, shared by the server and the stand-in bus so that each
// number is named in one place. Each list is one vocabulary: a number appears in it once (checked
// below), while the same number may mean something else in another list.

// Jobs the kernel runs for one controller (knl_StartZarnJob). A report of a
// job carries the job's number as its record kind.
#define ZARN_BUS_JOBS(X)                                                                                               \
    X(FetchErrorList, 2)        /* errpub.dat to the temporary folder */                                               \
    X(FetchGroupDescription, 3) /* ginstdsc.dat of a group controller */                                               \
    X(FetchLiftDescription, 4)  /* sinstdsc.dat of a lift controller */                                                \
    X(Download, 12)             /* a controller file to custom.dat */                                                  \
    X(Upload, 20)               /* custom.dat to a controller file */                                                  \
    X(StartBrief, 25)                                                                                                  \
    X(StopBrief, 26)                                                                                                   \
    X(StartState, 30)                                                                                                  \
    X(StopState, 31)                                                                                                   \
    X(StartEvents, 32)                                                                                                 \
    X(StopEvents, 33)                                                                                                  \
    X(Probe, 34) /* is a module at this identifier? */                                                                 \
    X(StartGroupMode, 36)                                                                                              \
    X(StopGroupMode, 37)                                                                                               \
    X(SetTime, 52)                                                                                                     \
    X(CounterCommand, 53) /* a CounterCommand message in the payload */                                                \
    X(StartLandingCallLocks, 56)                                                                                       \
    X(StartCarCallLocks, 57)                                                                                           \
    X(StopCarCallLocks, 58)                                                                                            \
    X(StopLandingCallLocks, 59)                                                                                        \
    X(CallMaskCarA, 60)                                                                                                \
    X(CallMaskDownA, 61)                                                                                               \
    X(CallMaskDownAToo, 62) /* the same down calls as 61 */                                                            \
    X(CallMaskUpA, 63)                                                                                                 \
    X(CallMaskCarB, 64)                                                                                                \
    X(CallMaskDownB, 65)                                                                                               \
    X(CallMaskDownBToo, 66) /* the same down calls as 65 */                                                            \
    X(CallMaskUpB, 67)                                                                                                 \
    X(StartKeypad, 70)                                                                                                 \
    X(StopKeypad, 71)                                                                                                  \
    X(DataBlock, 88) /* one data block of a generic interface or escalator */                                          \
    X(Recording, 91)                                                                                                   \
    X(RecordingState, 101)                                                                                             \
    X(StartEscalator, 103)                                                                                             \
    X(StopEscalator, 104)

// Message ids: the first 16 bits of a message to a controller, the id of a
// report in its record, and the module ids of the module records.
#define ZARN_BUS_MESSAGES(X)                                                                                           \
    X(ErrorListFetched, 1)                                                                                             \
    X(GroupDescriptionFetched, 3)                                                                                      \
    X(LiftDescriptionFetched, 4)                                                                                       \
    X(TransferResult, 11) /* end of a download or upload */                                                            \
    X(KeypadDisplay, 107)                                                                                              \
    X(KeypadKey, 112)                                                                                                  \
    X(DebugText, 140) /* module */                                                                                     \
    X(DebugKey, 141)                                                                                                   \
    X(Brief, 201)                                                                                                      \
    X(DoorState, 202)                                                                                                  \
    X(CarState, 203)                                                                                                   \
    X(SystemStatus, 204)                                                                                               \
    X(Position, 206)                                                                                                   \
    X(CallMask, 211)                                                                                                   \
    X(CallEvent, 212)                                                                                                  \
    X(RepeatStates, 302)                                                                                               \
    X(Counters, 303)                                                                                                   \
    X(RecordingCommand, 306)                                                                                           \
    X(RecordingState, 308)                                                                                             \
    X(GroupMode, 312)                                                                                                  \
    X(Call, 322)                                                                                                       \
    X(Function, 337)         /* a BusFunction code in byte 7 */                                                        \
    X(SpecialModeState, 338) /* module */                                                                              \
    X(SpecialMode, 339)                                                                                                \
    X(RegisterRead, 340) /* three 16-bit register numbers of an escalator, high byte first */                          \
    X(NoNewEvent, 344)                                                                                                 \
    X(Event, 346)                                                                                                      \
    X(CounterCommand, 347) /* a BusCounterCommand code at byte 6 */                                                    \
    X(FloorLock, 357)                                                                                                  \
    X(FloorLockState, 358)                                                                                             \
    X(DestCall, 368)                                                                                                   \
    X(DestCallResponse, 369) /* module */                                                                              \
    X(EscalatorState, 370)                                                                                             \
    X(ForeignStop, 480) /* a generic interface ends its brief reports */                                               \
    X(ModuleFound, 497) /* answer to the probe */                                                                      \
    X(DataBlock, 511)

// Function codes of the Function message (byte 7).
#define ZARN_BUS_FUNCTIONS(X)                                                                                          \
    X(ParkDrive, 1)                                                                                                    \
    X(RemoteOff, 7)                                                                                                    \
    X(Evacuation, 9)                                                                                                   \
    X(LandingCalls, 15)                                                                                                \
    X(DoorLock, 16)                                                                                                    \
    X(GroupMode, 17)                                                                                                   \
    X(DriveBlocking, 19)                                                                                               \
    X(PriorityDrive, 20)                                                                                               \
    X(ParkFloors, 34)                                                                                                  \
    X(CarCallPriority, 36)

// Commands of the CounterCommand message (16 bits at byte 6).
#define ZARN_BUS_COUNTER_COMMANDS(X)                                                                                   \
    X(ClearStatistics, 102)                                                                                            \
    X(KeypadFirstPage, 106)

// Operations of the KeypadDisplay report (byte 14).
#define ZARN_BUS_KEYPAD_OPS(X)                                                                                         \
    X(Text, 1)   /* column, row, length, then the characters */                                                        \
    X(Cursor, 3) /* column, row */                                                                                     \
    X(CursorOff, 5)                                                                                                    \
    X(Clear, 8)                                                                                                        \
    X(CustomChar, 11) /* the display code, then the character it stands for */

// Operations of the RecordingCommand message (byte 6).
#define ZARN_BUS_RECORDING_OPS(X)                                                                                      \
    X(Start, 1)                                                                                                        \
    X(Restart, 2)                                                                                                      \
    X(Stop, 3)

#define ZARN_BUS_ENUMERATOR(name, value) name = value,
#define ZARN_BUS_VALUE(name, value) value,

namespace BusJob {
enum Id : int { ZARN_BUS_JOBS(ZARN_BUS_ENUMERATOR) };
inline constexpr std::array all{ZARN_BUS_JOBS(ZARN_BUS_VALUE)};
} // namespace BusJob

namespace BusMessageId {
enum Id : int { ZARN_BUS_MESSAGES(ZARN_BUS_ENUMERATOR) };
inline constexpr std::array all{ZARN_BUS_MESSAGES(ZARN_BUS_VALUE)};
} // namespace BusMessageId

namespace BusFunction {
enum Id : int { ZARN_BUS_FUNCTIONS(ZARN_BUS_ENUMERATOR) };
inline constexpr std::array all{ZARN_BUS_FUNCTIONS(ZARN_BUS_VALUE)};
} // namespace BusFunction

namespace BusCounterCommand {
enum Id : int { ZARN_BUS_COUNTER_COMMANDS(ZARN_BUS_ENUMERATOR) };
inline constexpr std::array all{ZARN_BUS_COUNTER_COMMANDS(ZARN_BUS_VALUE)};
} // namespace BusCounterCommand

namespace BusKeypadOp {
enum Id : int { ZARN_BUS_KEYPAD_OPS(ZARN_BUS_ENUMERATOR) };
inline constexpr std::array all{ZARN_BUS_KEYPAD_OPS(ZARN_BUS_VALUE)};
} // namespace BusKeypadOp

namespace BusRecordingOp {
enum Id : int { ZARN_BUS_RECORDING_OPS(ZARN_BUS_ENUMERATOR) };
inline constexpr std::array all{ZARN_BUS_RECORDING_OPS(ZARN_BUS_VALUE)};
} // namespace BusRecordingOp

#undef ZARN_BUS_ENUMERATOR
#undef ZARN_BUS_VALUE

namespace BusIds {

template <std::size_t N> constexpr bool allDistinct(const std::array<int, N>& values)
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (values[i] == values[j])
                return false;
    return true;
}

static_assert(allDistinct(BusJob::all), "two jobs share a number");
static_assert(allDistinct(BusMessageId::all), "two messages share an id");
static_assert(allDistinct(BusFunction::all), "two functions share a code");
static_assert(allDistinct(BusCounterCommand::all), "two counter commands share a code");
static_assert(allDistinct(BusKeypadOp::all), "two keypad operations share a code");
static_assert(allDistinct(BusRecordingOp::all), "two recording operations share a code");

} // namespace BusIds

namespace BusJob {

// The slot a call mask keeps in the monitor items, in their order: car calls
// A and B, up calls A and B, down calls A and B; -1 for any other job.
constexpr int callMaskSlot(int job)
{
    switch (job) {
    case CallMaskCarA:
        return 0;
    case CallMaskCarB:
        return 1;
    case CallMaskUpA:
        return 2;
    case CallMaskUpB:
        return 3;
    case CallMaskDownA:
    case CallMaskDownAToo:
        return 4;
    case CallMaskDownB:
    case CallMaskDownBToo:
        return 5;
    default:
        return -1;
    }
}

constexpr bool isCallMask(int job)
{
    return job >= CallMaskCarA && job <= CallMaskUpB;
}

} // namespace BusJob
