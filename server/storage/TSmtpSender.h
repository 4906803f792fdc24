#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QThread;

namespace server {

// Sends one mail through an SMTP server. The delivery runs on a thread of its
// own, so a slow or dead mail server never holds up the bus or the clients;
// finished reports the outcome on the sender's thread.
//
// With a user name the log-in only happens over TLS (STARTTLS on smtp://,
// or an smtps:// server); the password goes nowhere else. Header texts lose
// their CR and LF, so a name cannot add header lines.
class TSmtpSender : public QObject
{
    Q_OBJECT
public:
    explicit TSmtpSender(QObject* parent = nullptr);
    // Cancels a delivery still running and waits for its thread.
    ~TSmtpSender() override;

    // server: host, host:port, smtp://host[:port] or smtps://host[:port];
    // recipients separated by ';'; attachment: a file to attach, or empty.
    // One mail per sender; a second call while one runs is refused.
    void Send(const QString& server, const QString& user, const QString& password, const QString& from,
              const QString& recipients, const QString& subject, const QString& body, const QString& attachment);

    bool isRunning() const;
    // Limits of one delivery (seconds); tests shorten them.
    void setTimeouts(int connectSeconds, int totalSeconds);

    // A text as it goes into a header line: CR and LF become blanks.
    static QString headerText(const QString& text);

signals:
    // error is empty when the server took the mail.
    void finished(const QString& error);

private:
    struct State;
    std::shared_ptr<State> m_state;
    QThread* m_thread = nullptr;
    int m_connectTimeout = 30;
    int m_totalTimeout = 120;
};

} // namespace server
