#pragma once

// Fixtures of the recorder's tests: a fresh database file per test, a clock
// the test sets, and the campus the scripted server hands out.

#include <QByteArray>
#include <QDateTime>

#include "recorder/RecorderClock.h"
#include "shared/TextAndFileTools.h"
#include "tests/support/LineServer.h"
#include "tests/support/TestDatabase.h"

namespace recorder {

namespace RecorderTest {

// A clock that stands still until the test moves it.
class FakeClock : public RecorderClock
{
public:
    QDateTime time = QDateTime(QDate(2024, 3, 2), QTime(10, 0));
    qint64 tick = 1000000;

    QDateTime now() const override { return time; }
    qint64 ticks() const override { return tick; }
    void advance(qint64 ms)
    {
        time = time.addMSecs(ms);
        tick += ms;
    }
};

// The server's answer to the recorder's campus request.
inline void sendCampus(LineServer& server, const QByteArray& xml)
{
    server.sendLine("FILE CAMPUS.XML " + StrToHexStr(xml));
}

// A campus of one group with two lifts, a single lift, an escalator and a
// single lift on coupler 10 (id $0A01).
inline QByteArray demoCampus()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n"
        "<CAMPUS created=\"02.03.2024 10:00:00\">\r\n"
        "  <GROUP NeuronId=\"000000000001\" KOB=\"1\" GroupMembers=\"2\" KOFloor=\"1\" Anlage-Text=\"A&B\" "
        "Auftrag-Text=\"\" FriendlyName=\"Group (A&B)\">\r\n"
        "    <FLOOR Nr=\"0\" EAZText=\"00\" RelPos=\"0\" RufeProg=\"0\" DoorProg=\"1\" />\r\n"
        "    <GROUPLIFT NeuronId=\"000000000002\" KOB=\"1\" VKT-Nr=\"1\" DoorCount=\"1\" KOFloor=\"1\" "
        "GroupOffset=\"0\" Anlage-Text=\"\" Auftrag-Text=\"\" FriendlyName=\"VKT-A\">\r\n"
        "      <FLOOR Nr=\"0\" EAZText=\"00\" RelPos=\"0\" RufeProg=\"0\" DoorProg=\"1\" />\r\n"
        "    </GROUPLIFT>\r\n"
        "    <GROUPLIFT NeuronId=\"000000000003\" KOB=\"1\" VKT-Nr=\"2\" DoorCount=\"1\" KOFloor=\"1\" "
        "GroupOffset=\"0\" Anlage-Text=\"\" Auftrag-Text=\"\" FriendlyName=\"VKT-B\" />\r\n"
        "  </GROUP>\r\n"
        "  <SINGLELIFT NeuronId=\"000000000004\" KOB=\"2\" VKT-Nr=\"1\" DoorCount=\"1\" KOFloor=\"1\" "
        "Anlage-Text=\"\" Auftrag-Text=\"\" FriendlyName=\"VKT-A\" />\r\n"
        "  <ESCALATOR KOB=\"3\" Anlage-Text=\"\" Auftrag-Text=\"\" TYP=\"0\" GENERICTYP=\"0\" FriendlyName=\"ESC-3\" "
        "/>\r\n"
        "  <SINGLELIFT NeuronId=\"000000000005\" KOB=\"10\" VKT-Nr=\"1\" DoorCount=\"1\" KOFloor=\"1\" "
        "Anlage-Text=\"\" Auftrag-Text=\"\" FriendlyName=\"VKT-A\" />\r\n"
        "</CAMPUS>\r\n");
}

} // namespace RecorderTest

} // namespace recorder
