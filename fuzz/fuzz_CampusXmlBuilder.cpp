// The campus.xml builder on what a controller reports about itself: the first
// byte picks the kind of controller, two bytes give its identifier, the rest
// is its file (a generic interface's blocks come as index, length, bytes).
// Whatever the controller sent, the file written must read back.
#include <QMap>
#include <QStringList>

#include "fuzz/FuzzSupport.h"
#include "server/campus/CampusXmlBuilder.h"
#include "shared/CampusXmlReader.h"
#include "shared/XmlTree.h"
#include "shared/TXMLParser.h"
#include "shared/Win1252.h"

using namespace server;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::Reader in(FuzzSupport::view(data, size));
    const quint8 kind = in.byte() % 4;
    const int lli = in.word();
    TXMLTag root(nullptr, QStringLiteral("CAMPUS"));
    QList<CampusXmlBuilder::LiftRow> rows;
    const CampusXmlBuilder::Message message = [](const QString&) {};
    switch (kind) {
    case 0:
        CampusXmlBuilder::addGroup(&root, in.rest(), lli, message, &rows);
        break;
    case 1:
        CampusXmlBuilder::addSingleLift(&root, in.rest(), lli, message, &rows);
        break;
    case 2: {
        QMap<int, QByteArray> blocks;
        while (!in.atEnd()) {
            const int index = in.byte();
            blocks.insert(index, in.take(in.byte()).toByteArray());
        }
        CampusXmlBuilder::addForeignLift(&root, blocks, lli, message);
        break;
    }
    default:
        CampusXmlBuilder::addEscalator(&root, in.rest(), lli, message);
        break;
    }
    QStringList lines;
    TXMLParser().WriteTag(&root, lines, true, 0);
    const CampusXmlResult result = CampusXmlReader::parse(Win1252::fromUnicode(lines.join(QStringLiteral("\r\n"))));
    if (!result.ok)
        __builtin_trap();
    return 0;
}
