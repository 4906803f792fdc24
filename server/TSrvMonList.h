#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "server/MonItemTarget.h"

class TCampusScan;
class TTcpDaemon;
class TTcpSrvClient;

// The subscriptions of one kind of monitor item: which clients watch which
// controller, keyed by the identifier's decimal text.
//
// The service routes the MON commands and a leaving client here and fans the
// bus messages out through ForEachItem. Creating the items, polling and the
// alive watchdog belong to the subscription work (Add, Remove, Refresh); until
// it lands the lists stay empty.
class TSrvMonList : public QObject
{
    Q_OBJECT
public:
    enum ListKind { Lifts = 0, Keypads = 1, Groups = 2, Escalators = 4 };

    TSrvMonList(int kind, TCampusScan* campus, TTcpDaemon* window, QObject* parent = nullptr);
    ~TSrvMonList() override;

    int Kind() const { return m_kind; }

    // MON ... START / STOP / REFRESH of a client.
    virtual void Add(const QString& lliText, TTcpSrvClient* client);
    virtual void Remove(const QString& lliText, TTcpSrvClient* client);
    virtual void Refresh(const QString& lliText, TTcpSrvClient* client);
    // Everything of a client that leaves, last entry first.
    void RemoveClient(TTcpSrvClient* client);

    // Calls handler for every item of the controller, in order.
    void ForEachItem(const QString& lliText, const std::function<void(MonItemTarget&)>& handler);
    // The keys as comma text.
    QString GetKeys() const;

    virtual void SetAliveTimeout(int ms) { m_aliveTimeout = ms; }
    int AliveTimeout() const { return m_aliveTimeout; }

protected:
    using Items = std::vector<std::unique_ptr<MonItemTarget>>;

    int m_kind;
    TCampusScan* m_campus;
    TTcpDaemon* m_window;
    int m_aliveTimeout = 0;
    std::map<QString, Items> m_entries;
};
