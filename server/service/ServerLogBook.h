#pragma once

#include <functional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTime>

namespace server {

// The rules of the server's log page: the server log and the traffic log share
// one page, which is cleared when it grows beyond a size; while the log switch
// is on, every logged line also goes to every client as SERVERMSG. The page
// itself is whatever listens to lineAdded and cleared.
class ServerLogBook : public QObject
{
    Q_OBJECT
public:
    explicit ServerLogBook(QObject* parent = nullptr);

    void setDeleteLogSize(int characters) { m_deleteLogSize = characters; }
    int deleteLogSize() const { return m_deleteLogSize; }
    // "Log Traffic": traffic lines are shown on the page.
    void setLogTraffic(bool on) { m_logTraffic = on; }
    bool logTraffic() const { return m_logTraffic; }
    // START_LOG / STOP_LOG: every logged line goes to the clients.
    void setLogSwitch(bool on) { m_logSwitch = on; }
    bool logSwitch() const { return m_logSwitch; }
    void setClock(std::function<QTime()> clock) { m_clock = std::move(clock); }

    void addServerLog(const QString& text);
    void addTrafficLog(const QString& text);
    void clear();
    qsizetype pageSize() const { return m_pageSize; }

    // "SERVERMSG " + the line's bytes as upper-case hex + CR LF
    static QByteArray serverMessage(const QString& line);

signals:
    void lineAdded(const QString& line);
    void cleared();
    // A SERVERMSG line (CR LF included) for every client.
    void serverMessageReady(const QByteArray& line);

private:
    QString add(const QString& text, bool show, bool send);

    int m_deleteLogSize = 10240;
    bool m_logTraffic = false;
    bool m_logSwitch = false;
    qsizetype m_pageSize = 0;
    std::function<QTime()> m_clock;
};

} // namespace server
