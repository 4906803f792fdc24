#pragma once

// The real ZarnServer on the stand-in bus kernel's demo campus, as the client's
// end-to-end tests run it: the quick scan of the campus's few nodes, and the
// campus description the server hands a client, for the test's project.
#include <QTemporaryDir>
#include <QTest>

#include "client/core/tests/MonitorLink.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorTree.h"
#include "tests/support/ServerProcess.h"

namespace client {

class DemoCampusServer : public ServerProcess
{
public:
    // ZarnServer.ini with the quick scan after the given keys, on the
    // database at path when one is given.
    void writeDemoIni(const QStringList& defaultKeys = {}, const QString& database = {})
    {
        if (database.isEmpty())
            writeIni(defaultKeys + demoScan());
        else
            writeIniOnDatabase(database, defaultKeys + demoScan());
    }

    // Starts the server, waits until it takes connections and fetches its
    // campus description. False when either fails, with the server's output
    // shown: a server that does not come up says why only there.
    bool startWithCampus(int timeoutMs = 20000)
    {
        QTemporaryDir folder;
        const QString campusFile = folder.filePath(QStringLiteral("campus.xml"));
        const bool started = startListening(timeoutMs) && MonitorLink::fetchCampusXml(port, campusFile);
        if (!started) {
            qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(output().right(8000));
            return false;
        }
        m_campusXml = SkyvaneFixture::read(campusFile);
        return !m_campusXml.isEmpty();
    }

    QByteArray campusXml() const { return m_campusXml; }

    // The text the device tree shows for the group or lift lli, as a
    // project's LastView names it; empty when the campus has no such node.
    QString nodeText(int lli) const
    {
        QTemporaryDir folder;
        SkyvaneFixture::write(folder.filePath(QStringLiteral("campus.xml")), m_campusXml);
        SkyvaneFixture::write(folder.filePath(QStringLiteral("project.dat")), "[GENERAL]\r\nProjectName=x\r\n");
        TElevatorTree tree;
        if (!tree.LoadCampusXml(folder.path()))
            return QString();
        const TTreeNodeData* node = tree.FindGroupNode(lli);
        if (!node)
            node = tree.FindLiftNode(lli);
        return node ? TElevatorTree::NodeText(node) : QString();
    }

private:
    QByteArray m_campusXml;
};

} // namespace client
