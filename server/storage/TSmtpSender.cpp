/*
 * Builds one SMTP mail from the arguments of Send and delivers it with libcurl on a QThread, then
 * reports the error text through finished on the sender's thread; the text is empty when the
 * server took the mail. Send turns the server text into a URL, strips CR and LF from every header
 * text, puts each address in angle brackets, and refuses early through a queued finished when a
 * delivery runs or no host or recipient is set. The Mail value is copied into the thread's lambda.
 * A shared State carries the cancel flag and the error text between the worker and the object, so
 * the worker never touches the sender itself. The destructor sets cancel, which the progress
 * callback turns into an abort, and then waits for the thread.
 */
#include "server/storage/TSmtpSender.h"

#include <atomic>
#include <mutex>

#include <curl/curl.h>

#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

namespace server {

Q_LOGGING_CATEGORY(lcServerMail, "server.mail")

namespace {

// Everything one delivery needs, already as UTF-8 bytes. The worker thread gets a copy of it, so
// it holds no QString of the caller.
struct Mail
{
    QByteArray url;
    QByteArray user;
    QByteArray password;
    QByteArray from;
    QList<QByteArray> recipients;
    QList<QByteArray> headers;
    QByteArray body;
    QByteArray attachment;
    // These are long because the libcurl timeout options take a long.
    long connectTimeout = 30;
    long totalTimeout = 120;
};

void initCurlOnce()
{
    // curl_global_init must run once, before the first curl_easy_init; call_once gives that even
    // when two senders start at the same moment.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Non-ASCII header text as an RFC 2047 word.
QByteArray encodedWord(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // For example, "Lift 3" has no byte of 0x80 or above and goes out unchanged, while a subject
    // with "ü" has two such UTF-8 bytes, so the whole subject becomes one B-encoded word.
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return "=?UTF-8?B?" + utf8.toBase64() + "?=";
    }
    return utf8;
}

int abortCheck(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // libcurl calls this now and then, even while it waits on a silent server. A nonzero return
    // makes curl_easy_perform stop with an abort error, so setting the flag ends a delivery that
    // is stuck.
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

QString deliver(const Mail& mail, std::atomic<bool>* cancel)
{
    CURL* curl = curl_easy_init();
    // Nothing has been allocated yet, so an early return leaks nothing.
    if (!curl)
        return QStringLiteral("The mail library cannot start");
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* recipients = nullptr;
    for (const QByteArray& r : mail.recipients)
        recipients = curl_slist_append(recipients, r.constData());
    curl_slist* headers = nullptr;
    for (const QByteArray& h : mail.headers)
        headers = curl_slist_append(headers, h.constData());

    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* text = curl_mime_addpart(mime);
    // The body is the text part; quoted-printable keeps non-ASCII UTF-8 text within SMTP's line
    // rules.
    curl_mime_data(text, mail.body.constData(), size_t(mail.body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    // There is a second MIME part only when an attachment path was given; its bytes go out
    // base64-encoded.
    if (!mail.attachment.isEmpty()) {
        curl_mimepart* file = curl_mime_addpart(mime);
        curl_mime_filedata(file, mail.attachment.constData());
        curl_mime_encoder(file, "base64");
    }

    curl_easy_setopt(curl, CURLOPT_URL, mail.url.constData());
    if (!mail.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, mail.user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, mail.password.constData());
        // The log-in never travels in clear: no TLS, no mail.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mail.from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    // On an SMTP transfer with a MIME body, this list gives the header lines of the message
    // itself.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Without this, the timeouts could use signals, which does not work on a thread other than the
    // main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, mail.connectTimeout);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, mail.totalTimeout);
    // Progress reporting is off by default. Without this line abortCheck is never called and
    // cancel has no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortCheck);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);

    const CURLcode result = curl_easy_perform(curl);
    QString error;
    if (result != CURLE_OK) {
        error = QString::fromUtf8(curl_easy_strerror(result));
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        // The buffer's detail is added only when it says more than the generic text for the code.
        if (!detail.isEmpty() && detail != error)
            error += QStringLiteral(": ") + detail;
    }
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return error;
}

} // namespace

// The object and the running worker each hold this State. The worker writes error; the finished
// handler reads it only after the thread has ended, so the two never touch it at the same time.
struct TSmtpSender::State
{
    std::atomic<bool> cancel{false};
    QString error;
};

TSmtpSender::TSmtpSender(QObject* parent) : QObject(parent), m_state(std::make_shared<State>()) {}

TSmtpSender::~TSmtpSender()
{
    if (m_thread) {
        m_state->cancel = true;
        // The thread is disconnected first, so the finished handler cannot emit into an object
        // that is being destroyed. wait then blocks until the abort check has stopped the
        // transfer.
        m_thread->disconnect(this);
        m_thread->wait();
        delete m_thread;
    }
}

QString TSmtpSender::headerText(const QString& text)
{
    QString result = text;
    // CRLF is replaced first, so "a\r\nb" becomes "a b" with one blank, not two.
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

bool TSmtpSender::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

void TSmtpSender::setTimeouts(int connectSeconds, int totalSeconds)
{
    m_connectTimeout = connectSeconds;
    m_totalTimeout = totalSeconds;
}

void TSmtpSender::Send(const QString& server, const QString& user, const QString& password, const QString& from,
                       const QString& recipients, const QString& subject, const QString& body,
                       const QString& attachment)
{
    if (m_thread) {
        // Even a refusal reaches the caller through a queued finished, after Send has returned,
        // just as a real delivery does.
        QMetaObject::invokeMethod(
            this, [this] { emit finished(QStringLiteral("A mail is already being sent")); }, Qt::QueuedConnection);
        return;
    }
    Mail mail;
    const QString host = server.trimmed();
    mail.url = (host.contains(QLatin1String("://")) ? host : QStringLiteral("smtp://") + host).toUtf8();
    mail.user = user.toUtf8();
    mail.password = password.toUtf8();
    const QString sender = headerText(from).trimmed();
    mail.from = ('<' + sender + '>').toUtf8();
    QStringList to;
    // "a@x; ;b@y" gives two recipients: empty pieces are skipped, so stray separators cost
    // nothing.
    for (const QString& r : recipients.split(QLatin1Char(';'))) {
        const QString address = headerText(r).trimmed();
        if (!address.isEmpty()) {
            to << address;
            mail.recipients << ('<' + address + '>').toUtf8();
        }
    }
    // The To header lists the bare addresses joined by ", ", while the envelope list holds the
    // bracketed forms.
    mail.headers << "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8()
                 << "From: " + sender.toUtf8() << "To: " + to.join(QStringLiteral(", ")).toUtf8()
                 << "Subject: " + encodedWord(headerText(subject));
    mail.body = body.toUtf8();
    if (!attachment.isEmpty())
        mail.attachment = QFileInfo(attachment).absoluteFilePath().toUtf8();
    mail.connectTimeout = m_connectTimeout;
    mail.totalTimeout = m_totalTimeout;

    // The checks come after the mail is built, and on a failure no thread starts; the cause still
    // arrives through finished.
    if (host.isEmpty() || mail.recipients.isEmpty()) {
        const QString error =
            host.isEmpty() ? QStringLiteral("No SMTP server is set") : QStringLiteral("No recipient is set");
        QMetaObject::invokeMethod(
            this, [this, error] { emit finished(error); }, Qt::QueuedConnection);
        return;
    }

    initCurlOnce();
    std::shared_ptr<State> state = m_state;
    // The lambda captures the State pointer and the Mail by value; the worker fills in the error
    // text when deliver returns.
    m_thread = QThread::create([state, mail] { state->error = deliver(mail, &state->cancel); });
    // The sender is the context object, so this handler runs on the sender's thread, queued from
    // the worker.
    connect(m_thread, &QThread::finished, this, [this] {
        qCDebug(lcServerMail) << "mail delivery ended" << m_state->error;
        emit finished(m_state->error);
    });
    m_thread->start();
}

} // namespace server
