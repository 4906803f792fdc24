#pragma once

// The words of the text line protocol, shared by the server, the client, the
// recorder and the demo server so that each word is spelt in one place.
// Words are compared exactly and case-sensitively.
namespace ProtocolWords {

// Campus-wide requests (word 0)
inline constexpr char StartLog[] = "START_LOG";
inline constexpr char StopLog[] = "STOP_LOG";
inline constexpr char StatLog[] = "STAT_LOG";
inline constexpr char StatReset[] = "STAT_RESET";
inline constexpr char ResetKernel[] = "RESETKERNEL";
inline constexpr char ResetServer[] = "RESETSERVER";
inline constexpr char ResetFtx[] = "RESETFTX";
inline constexpr char Campus[] = "CAMPUS";
inline constexpr char Modem[] = "MODEM";
inline constexpr char SetTime[] = "SETTIME";
inline constexpr char DoAction[] = "DOACTION";
inline constexpr char ZarnCus[] = "ZARN_CUS";

// CAMPUS requests (word 1)
inline constexpr char InvalidateXml[] = "INVALIDATEXML";
inline constexpr char GetXml[] = "GETXML";
inline constexpr char StartRecvBrief[] = "START_RECV_BRIEF";
inline constexpr char StopRecvBrief[] = "STOP_RECV_BRIEF";
inline constexpr char FetchErrors[] = "FETCHERRORS";
inline constexpr char ClearErrors[] = "CLEARERRORS";
inline constexpr char SetVar[] = "SETVAR";
inline constexpr char StopEvac[] = "STOPEVAC";
inline constexpr char StartEvacNormal[] = "STARTEVACNORMAL";
inline constexpr char StartEvacEmergencyPower[] = "STARTEVACEMERGENCYPOWER";
inline constexpr char GetModemLog[] = "GETMODEMLOG";
inline constexpr char DeleteModemLog[] = "DELETEMODEMLOG";

// MODEM requests (word 1)
inline constexpr char Dial[] = "DIAL";
inline constexpr char DialCancel[] = "DIALCANCEL";
inline constexpr char Cmd[] = "CMD";
inline constexpr char Hangup[] = "HANGUP";

// Controller requests (word 0 the lift identifier, word 1 the command);
// FETCHERRORS and SETTIME above serve here as well.
inline constexpr char Mon[] = "MON";
inline constexpr char KeypadPress[] = "KEYPADPRESS";
inline constexpr char DebugPress[] = "DEBUGPRESS";
inline constexpr char CallI[] = "CALLI";
inline constexpr char CallA[] = "CALLA";
inline constexpr char CallDest[] = "CALLDEST";
inline constexpr char LockI[] = "LOCKI";
inline constexpr char LockA[] = "LOCKA";
inline constexpr char UnlockI[] = "UNLOCKI";
inline constexpr char UnlockA[] = "UNLOCKA";
inline constexpr char GroupMode[] = "GROUPMODE";
inline constexpr char RemoteOff[] = "REMOTEOFF";
inline constexpr char InnenPrio[] = "INNENPRIO";
inline constexpr char ClearStats[] = "CLEARSTATS";
inline constexpr char LandingCalls[] = "LANDINGCALLS";
inline constexpr char VipMode[] = "VIPMODE";
inline constexpr char DoorLock[] = "DOORLOCK";
inline constexpr char GoParking[] = "GOPARKING";
inline constexpr char SetParkFloor[] = "SETPARKFLOOR";
inline constexpr char Rec[] = "REC";
inline constexpr char FileGet[] = "FILEGET";
inline constexpr char FilePut[] = "FILEPUT";

// Sub-words and values of the controller requests
inline constexpr char Start[] = "START";
inline constexpr char Stop[] = "STOP";
inline constexpr char Refresh[] = "REFRESH";
inline constexpr char Group[] = "GROUP";
inline constexpr char Escalator[] = "ESCALATOR";
inline constexpr char Keypad[] = "KEYPAD";
inline constexpr char Restart[] = "RESTART";
inline constexpr char Status[] = "STATUS";
inline constexpr char On[] = "ON";
inline constexpr char Off[] = "OFF";
inline constexpr char Hard[] = "HARD";
inline constexpr char AllOff[] = "ALLOFF";
inline constexpr char Up[] = "UP";
inline constexpr char Down[] = "DOWN";
inline constexpr char VktCfg[] = "VKTCFG";

// Reports of the server (word 0, or word 1 behind a lift identifier)
inline constexpr char File[] = "FILE";
inline constexpr char FileStatus[] = "FILESTATUS";
inline constexpr char ServerMsg[] = "SERVERMSG";
inline constexpr char SetIo[] = "SETIO";

// CAMPUS reports (word 1)
inline constexpr char Brief[] = "BRIEF";
inline constexpr char CusBrief[] = "CUSBRIEF";
inline constexpr char Alive[] = "ALIVE";
inline constexpr char NotAlive[] = "NOTALIVE";
inline constexpr char Event[] = "EVENT";
inline constexpr char Var[] = "VAR";
inline constexpr char DebugMsg[] = "DEBUGMSG";
inline constexpr char DestCallResp[] = "DESTCALL_RESP";
inline constexpr char Msg[] = "MSG";
inline constexpr char Done[] = "DONE";

// DEBUGMSG sub-word (word 3): the hex text behind it starts a new line
inline constexpr char NewLine[] = "NEWLINE";

// MON reports of a lift or a group (word 2 behind the identifier and MON);
// ALIVE, NOTALIVE, CALLI, CALLA, DOORLOCK and GROUPMODE above serve here as well.
inline constexpr char Floor[] = "FLOOR";
inline constexpr char PosMm[] = "POSMM";
inline constexpr char Speed[] = "SPEED";
inline constexpr char SysStat[] = "SYSSTAT";
inline constexpr char Load[] = "LOAD";
inline constexpr char DirEaz[] = "DIREAZ";
inline constexpr char DirPhys[] = "DIRPHYS";
inline constexpr char DoorA[] = "DOORA";
inline constexpr char DoorB[] = "DOORB";
inline constexpr char DoorC[] = "DOORC";
inline constexpr char Landing[] = "LANDING";
inline constexpr char Shk[] = "SHK";
inline constexpr char MsgCar[] = "MSG_CAR";
inline constexpr char MsgDoor[] = "MSG_DOOR";
inline constexpr char MsgBrief[] = "MSG_BRIEF";
inline constexpr char Counter[] = "COUNTER";
inline constexpr char RecStatus[] = "RECSTATUS";
inline constexpr char Flock[] = "FLOCK";
inline constexpr char CallIBits[] = "CALLIBITS";
inline constexpr char CallABits[] = "CALLABITS";
inline constexpr char ParkFloors[] = "PARKFLOORS";

// Sub-words and values of the MON reports; UP, DOWN, STOP, ON, OFF and ALLOFF
// above serve here as well.
inline constexpr char LightInterrupt[] = "LIGHTINTERRUPT";
inline constexpr char Closing[] = "CLOSING";
inline constexpr char Opening[] = "OPENING";
inline constexpr char Open[] = "OPEN";
inline constexpr char Closed[] = "CLOSED";
inline constexpr char NoDirection[] = "NONE";
inline constexpr char Blink[] = "BLINK";
inline constexpr char Idr[] = "IDR"; // floor lock of the car calls
inline constexpr char Adr[] = "ADR"; // floor lock of the landing calls

// MON ESCALATOR reports (word 3); UP, DOWN and STOP above serve here as well
inline constexpr char Ok[] = "OK";
inline constexpr char Fail[] = "FAIL";
inline constexpr char Drive[] = "DRIVE";
inline constexpr char Io[] = "IO";

// KEYPAD reports (word 2 behind the identifier and KEYPAD)
inline constexpr char Cur[] = "CUR";
inline constexpr char Txt[] = "TXT";

// FILE report names (word 1)
inline constexpr char CampusXmlFile[] = "CAMPUS.XML";
inline constexpr char ModemLogFile[] = "MODEMLOG.TXT";

// FILESTATUS reports (word 1)
inline constexpr char Busy[] = "BUSY";
inline constexpr char Progress[] = "PROGRESS";
inline constexpr char Error[] = "ERROR";
inline constexpr char UploadDone[] = "UPLOADDONE";

// MODEM reports (word 1); BUSY above serves here as well
inline constexpr char Connect[] = "CONNECT";
inline constexpr char Disconnect[] = "DISCONNECT";
inline constexpr char DialError[] = "DIALERROR";
inline constexpr char NotAllowed[] = "NOT_ALLOWED";

// Sent instead of service when the server's client limit is reached
inline constexpr char MaxClientsConnected[] = "MAX_CLIENTS_CONNECTED";

// Requests the client sends to the demo server
inline constexpr char Demo[] = "DEMO";
inline constexpr char LoadXml[] = "LOADXML";
// For the demo server only; ZarnServer has no such request.
inline constexpr char CampusScan[] = "CAMPUSSCAN";

} // namespace ProtocolWords
