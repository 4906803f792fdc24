#pragma once

#include <memory>

#include <QFile>
#include <QString>
#include <QTest>

#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"

namespace client {

// The link a project opens to its server on loopback, with the parser that
// works its lines, for the tests that run against the real server.
class MonitorLink
{
public:
    static std::unique_ptr<TMonitorModul> open(quint16 port)
    {
        auto link = std::make_unique<TMonitorModul>(QStringLiteral("127.0.0.1"), QString::number(port), 0, 3000,
                                                    TMonitorStateEvent(), 1);
        new TMonitorParser(link.get());
        return link;
    }
    // Whether the server took the link's log-in within the time.
    static bool waitReady(const TMonitorModul& link, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&link] { return link.State().testFlag(TMonitorState::msReady); }, timeoutMs);
    }
    // Asks the server for its campus description and waits until the link has
    // written it to fileName.
    static bool fetchCampusXml(TMonitorModul& link, const QString& fileName, int timeoutMs = 60000)
    {
        return link.RequestCampusXml(fileName, false) &&
               QTest::qWaitFor([&] { return QFile::exists(fileName) && link.CampusXmlFile().isEmpty(); }, timeoutMs);
    }
    // The same over a link of its own, closed again before it returns.
    static bool fetchCampusXml(quint16 port, const QString& fileName)
    {
        const std::unique_ptr<TMonitorModul> link = open(port);
        return waitReady(*link) && fetchCampusXml(*link, fileName);
    }
};

} // namespace client
