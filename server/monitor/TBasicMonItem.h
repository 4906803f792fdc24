#pragma once

#include <memory>

#include <QByteArray>
#include <QByteArrayView>
#include <QPointer>
#include <QString>

#include "server/monitor/MonItemTarget.h"
#include "server/service/TTcpSrvClient.h"

namespace server {

class TTcpDaemon;

// One line of the protocol assembled on the stack: the items send many short
// lines to many clients, and none of them needs a heap buffer of its own.
class MonLine
{
public:
    static constexpr int Capacity = 400;

    MonLine& operator<<(QByteArrayView text);
    MonLine& operator<<(char c);
    MonLine& num(qint64 value);
    MonLine& unum(quint64 value);
    // upper-case hexadecimal, zero-padded to digits
    MonLine& hex(quint64 value, int digits);
    QByteArrayView view() const { return QByteArrayView(m_data, m_size); }
    int size() const { return m_size; }

private:
    char m_data[Capacity];
    int m_size = 0;
};

// One client watching one controller: the part common to the lift, group,
// escalator and keypad items. Sends the item's lines and keeps its liveness.
class TBasicMonItem : public MonItemTarget
{
public:
    // prefix: the words in front of every line of the item behind the
    // identifier, such as " MON "
    TBasicMonItem(int lli, TTcpDaemon* window, TTcpSrvClient* client, QByteArrayView prefix);
    ~TBasicMonItem() override;

    int Lli() const { return m_lli; }
    QString LliText() const { return QString::number(m_lli); }
    TTcpSrvClient* Client() const { return m_client.data(); }
    qint64 LastTick() const { return m_lastTick; }
    bool Alive() const { return m_alive; }
    bool NotAliveSent() const { return m_notAliveSent; }
    int FloorOffset() const { return m_floorOffset; }
    void SetFloorOffset(int offset) { m_floorOffset = offset; }

    // The item's prefix and text as one line to the client, copied to the
    // traffic log; nothing when the client is not connected. Inside
    // BeginLines/EndLines the line waits for EndLines.
    virtual void SendLine(QByteArrayView text);
    void BeginLines() override;
    void EndLines() override;
    void EndLinesSharing(QByteArray& lastLines) override;
    void AliveTick(qint64 tick) override;
    virtual void SetAlive(bool value);
    // Marks every value as to be sent again.
    virtual void Reset() = 0;
    // The item with its state as it is, for client.
    virtual std::unique_ptr<TBasicMonItem> Clone(TTcpSrvClient* client) const = 0;
    // Whether other holds this item's state, whatever its client: handed the
    // same values from now on, both send the same lines. anyTick: whatever
    // their last alive ticks are.
    bool SameState(const TBasicMonItem& other, bool anyTick = false) const;
    // Whether the item was neither handed a message nor found silent since it
    // was made: then its last tick is the moment it was made.
    bool Untouched() const { return !m_touched; }
    void SetLastTick(qint64 tick) { m_lastTick = tick; }
    // Ends BeginLines with the collected lines handed back, not sent.
    QByteArray TakeLines();

    // Finished lines to a client as an item sends them, each line copied to
    // the window's traffic log; nothing when the client is not connected.
    static void WriteLines(TTcpSrvClient* client, TTcpDaemon* window, const QByteArray& lines);
    // The same for a sender of many clients, which asks the window once
    // whether it wants the traffic log.
    static void WriteLines(TTcpSrvClient* client, TTcpDaemon* window, const QByteArray& lines, bool logTraffic);

protected:
    TBasicMonItem(const TBasicMonItem& other) = default;
    // Clone's part of the base: the copy goes to client and collects nothing.
    void ClonedFor(TTcpSrvClient* client);
    // SameState's part of an item class; other is of the same class.
    virtual bool SameValues(const TBasicMonItem& other) const = 0;

    // Finished lines (each with its CR LF) to a connected client; the bytes
    // may be shared with the other subscribers of the controller.
    virtual void WriteLine(const QByteArray& lines);
    void BaseAliveTick(qint64 tick);
    void BaseSetAlive(bool value)
    {
        m_alive = value;
        m_touched = true;
    }

    int m_lli;
    const QByteArray* m_linePrefix; // "<lli><prefix>", shared by every item of the controller
    QPointer<TTcpSrvClient> m_client;
    TTcpDaemon* m_window;
    qint64 m_lastTick = 0;
    bool m_alive = false;
    bool m_notAliveSent = false;
    bool m_touched = false;
    int m_floorOffset = 0;
    // between BeginLines and EndLines; the lines wait in one buffer for all items
    bool m_collecting = false;
};

} // namespace server
