#pragma once

#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

class TXMLTag;

namespace server {

// Turns what the controllers report about themselves into the elements of
// campus.xml: the installation file of a group controller (GID) or of a lift
// controller (SID), the data blocks of a generic lift interface and the data
// block of an escalator. Values that would run past the controller's data are
// limited, with a message.
namespace CampusXmlBuilder {

using Message = std::function<void(const QString&)>;

// A lift or group row the database keeps for every controller found.
struct LiftRow
{
    int lli = 0;
    QString name;
    QString neuronId;
};

// Bytes a file must hold: the 24-byte block header and the data read from it.
constexpr int HeaderSize = 24;
constexpr int GidDataSize = 1375;
constexpr int SidDataSize = 505;
constexpr int MaxGroupMembers = 8;
constexpr int MaxFloorIndex = 63;
// A generic interface reports floors in blocks 12..59.
constexpr int FirstGenericBlock = 10;
constexpr int LastGenericBlock = 59;
constexpr int MaxGenericFloorIndex = LastGenericBlock - 12;

// "Group (<installation text>)", else "Group (<order text>)", else "Group (N.Id <neuron id>)".
QString groupFriendlyName(const QString& anlage, const QString& auftrag, const QString& neuronId);
// The neuron id of 6 bytes as 12 upper-case hex digits.
QString neuronIdText(QByteArrayView bytes);

// Appends a GROUP with its floors and members for the group controller lli.
// False (and nothing appended) when the file is too short.
bool addGroup(TXMLTag* root, QByteArrayView file, int lli, const Message& message, QList<LiftRow>* rows);
// Appends a SINGLELIFT with its floors; false when the file is too short.
bool addSingleLift(TXMLTag* root, QByteArrayView file, int lli, const Message& message, QList<LiftRow>* rows);
// Appends the SINGLELIFT of a generic interface from its blocks 10..59 (each
// block's data by index; missing or short blocks read as zeros).
void addForeignLift(TXMLTag* root, const QMap<int, QByteArray>& blocks, int lli, const Message& message);
// Appends an ESCALATOR from its data block 0.
void addEscalator(TXMLTag* root, QByteArrayView data, int lli, const Message& message);

} // namespace CampusXmlBuilder

} // namespace server
