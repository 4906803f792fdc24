/*
 * Keeps one kind of monitor subscription in a map from the controller identifier's decimal text to
 * the monitor items it owns. A leaving client is removed key by key, and bus messages reach the
 * items of a single key through ForEachItem.
 */
#include "server/TSrvMonList.h"

#include <QStringList>

TSrvMonList::TSrvMonList(int kind, TCampusScan* campus, TTcpDaemon* window, QObject* parent)
    : QObject(parent), m_kind(kind), m_campus(campus), m_window(window)
{
}

TSrvMonList::~TSrvMonList() = default;

void TSrvMonList::Add(const QString& lliText, TTcpSrvClient* client)
{
    Q_UNUSED(lliText)
    Q_UNUSED(client)
}

void TSrvMonList::Remove(const QString& lliText, TTcpSrvClient* client)
{
    Q_UNUSED(lliText)
    Q_UNUSED(client)
}

void TSrvMonList::Refresh(const QString& lliText, TTcpSrvClient* client)
{
    Q_UNUSED(lliText)
    Q_UNUSED(client)
}

void TSrvMonList::RemoveClient(TTcpSrvClient* client)
{
    // The keys are copied first because Remove may erase map entries, which would invalidate an
    // iterator over m_entries. The copy is then walked from the last key to the first.
    QStringList keys;
    for (const auto& entry : m_entries)
        keys.append(entry.first);
    for (auto it = keys.crbegin(); it != keys.crend(); ++it)
        Remove(*it, client);
}

void TSrvMonList::ForEachItem(const QString& lliText, const std::function<void(MonItemTarget&)>& handler)
{
    // For an unknown key the handler is never called.
    const auto entry = m_entries.find(lliText);
    if (entry == m_entries.end())
        return;
    // by index: a handler may not add items, but keep the walk safe anyway
    for (std::size_t i = 0; i < entry->second.size(); ++i)
        handler(*entry->second[i]);
}

QString TSrvMonList::GetKeys() const
{
    QStringList keys;
    for (const auto& entry : m_entries)
        keys.append(entry.first);
    // std::map keeps the QString keys in text order, so "10" comes before "9" and the result reads
    // "10,9".
    return keys.join(QLatin1Char(','));
}
