#pragma once
// Outgoing mail and web pages over libcurl: composing a MIME letter (plain text body in a
// chosen code page, files attached in base64), sending it over SMTP with TLS, and fetching
// a page over HTTP(S). The sender is an interface so that windows can be tested with a fake
// one and no test ever touches the network.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mail {

// ---- Composing ----

struct Message {
    QString from;
    QString to;
    QString subject;
    QString textBody;               // lines separated by CR LF
    QByteArray charset = "koi8-r";  // the body's code page, as the peer expects it
    QStringList attachments;        // full paths; empty entries are skipped
    QDateTime date;                 // the Date header; invalid means now
};

struct Composed {
    QByteArray mime;         // the whole letter, headers and body, CR LF line ends
    QStringList attached;    // paths actually attached, in order
    QStringList unreadable;  // "path: reason" of every file that could not be read (left out)
};

// Builds the letter. A file that cannot be read is left out and named in `unreadable`; the
// letter is still complete. `boundary` fixes the multipart boundary (a random one when empty).
Composed ComposeMessage(const Message& m, const QByteArray& boundary = {});

// A header value as RFC 2047 encoded words when it is not plain ASCII.
QByteArray EncodeHeaderWord(const QString& text);

// ---- Sending ----

struct SmtpConfig {
    QString server;    // host name of the outgoing mail server
    int port = 465;    // 465: TLS from the first byte; any other port: STARTTLS, required
    QString user;      // the sender mailbox, also the login
    QString password;  // clear text, in memory only
};

// What the SMTP transfer is told, kept apart so that it can be checked without a server.
struct SmtpOptions {
    QByteArray url;  // smtps://host:465 or smtp://host:port
    QByteArray user;
    QByteArray password;
    QByteArray mailFrom;           // "<address>"
    QList<QByteArray> recipients;  // "<address>" each
    bool requireTls = true;        // refuse to go on without TLS (CURLUSESSL_ALL)
    bool verifyPeer = true;        // check the server's certificate and host name
    long connectTimeout = 30;      // seconds to reach the server
    long stallTime = 60;           // seconds without progress before giving up
};

SmtpOptions MakeSmtpOptions(const SmtpConfig& config, const QString& from, const QString& to);

struct SendResult {
    enum Status {
        Sent,        // the server accepted the letter
        NotSet,      // the mail settings are incomplete; nothing was tried
        Connection,  // the server could not be reached (no network, wrong host, timed out)
        Refused,     // the server answered with a refusal (login, sender, recipient, content)
        Failed,      // anything else, the reason says what
    };
    Status status = Failed;
    QString reason;       // readable reason of a failure; empty when sent
    QString serverReply;  // the server's last answer line, when there was one
    bool sent() const { return status == Sent; }
};

class Sender {
public:
    virtual ~Sender() = default;
    virtual SendResult send(const SmtpConfig& config, const QString& from, const QString& to,
                            const QByteArray& mime) = 0;
};

// The real sender: one blocking libcurl SMTP transfer.
class CurlSender : public Sender {
public:
    SendResult send(const SmtpConfig& config, const QString& from, const QString& to, const QByteArray& mime) override;
    // The transfer itself, for prepared options.
    static SendResult perform(const SmtpOptions& options, const QByteArray& mime);
};

// The reason of a failed transfer in the user's words, from the transfer library's code (CURLcode);
// `host` names the server where it helps.
QString TransferErrorText(int code, const QString& host);

// ---- Web pages ----

struct HttpResult {
    bool ok = false;  // status 200 and a body received
    long status = 0;
    QByteArray body;
    QByteArray contentType;
    QString error;
};

// One blocking GET, following redirects, certificates checked, bounded in time.
HttpResult HttpGet(const QString& url, long timeoutSeconds = 20);

}  // namespace mail
