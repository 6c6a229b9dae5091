// The SMTP transfer against a small peer written here: it listens on 127.0.0.1 only, serves
// one conversation and gives up after a few seconds of silence, so a test never hangs and
// never reaches beyond this machine. TLS is left out only here, the peer having no certificate.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <thread>

#include "httppeer.h"
#include "mimereader.h"
#include "platform/mail/mail.h"

namespace {

class SmtpPeer {
public:
    // refusal: the peer's answer to the login, without its line end; none accepts it.
    explicit SmtpPeer(bool acceptLogin, const char* refusal = "535 5.7.8 Authentication credentials invalid")
        : acceptLogin_(acceptLogin), refusal_(refusal) {
        listener_ = ListenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~SmtpPeer() {
        shutdown(listener_, SHUT_RDWR);
        finish();
        close(listener_);
    }
    // Waits for the conversation to end (the client's QUIT, its closing, or five silent seconds).
    void finish() {
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    // Available once the transfer has returned.
    QList<QByteArray> commands;
    QByteArray data;

private:
    void serve() {
        const int c = accept(listener_, nullptr, nullptr);
        if (c < 0) return;
        timeval tv{5, 0};
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        say(c, "220 peer ESMTP\r\n");
        QByteArray buf;
        bool inData = false;
        for (;;) {
            char chunk[4096];
            const ssize_t n = recv(c, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            buf.append(chunk, n);
            if (inData) {
                const qsizetype end = buf.indexOf("\r\n.\r\n");
                if (end < 0) continue;
                data = buf.left(end + 2);
                buf.remove(0, end + 5);
                inData = false;
                say(c, "250 2.0.0 queued\r\n");
            }
            qsizetype eol;
            bool quit = false;
            while (!inData && (eol = buf.indexOf("\r\n")) >= 0) {
                const QByteArray line = buf.left(eol);
                buf.remove(0, eol + 2);
                commands << line;
                const QByteArray verb = line.left(4).toUpper();
                if (verb == "EHLO") {
                    say(c, "250-peer\r\n250 AUTH PLAIN\r\n");
                } else if (line.toUpper().startsWith("AUTH PLAIN")) {
                    if (line.size() > 11)
                        answerLogin(c);
                    else
                        say(c, "334 \r\n");
                } else if (verb == "MAIL" || verb == "RCPT") {
                    say(c, "250 2.1.0 ok\r\n");
                } else if (verb == "DATA") {
                    say(c, "354 go ahead\r\n");
                    inData = true;
                } else if (verb == "QUIT") {
                    say(c, "221 bye\r\n");
                    quit = true;
                    break;
                } else if (commands.size() >= 2 && commands[commands.size() - 2].toUpper() == "AUTH PLAIN") {
                    answerLogin(c);  // the credentials, sent after the 334
                } else {
                    say(c, "502 5.5.2 not implemented\r\n");
                }
            }
            if (inData) {
                const qsizetype end = buf.indexOf("\r\n.\r\n");
                if (end >= 0) {
                    data = buf.left(end + 2);
                    buf.remove(0, end + 5);
                    inData = false;
                    say(c, "250 2.0.0 queued\r\n");
                }
            }
            if (quit) break;
        }
        close(c);
    }
    void answerLogin(int c) {
        say(c, acceptLogin_ ? QByteArray("235 2.7.0 accepted\r\n") : QByteArray(refusal_) + "\r\n");
    }
    static void say(int c, const QByteArray& text) { send(c, text.constData(), text.size(), MSG_NOSIGNAL); }

    bool acceptLogin_;
    const char* refusal_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

mail::SmtpOptions loopback(int port) {
    mail::SmtpOptions o = mail::MakeSmtpOptions(
        {QStringLiteral("127.0.0.1"), port, QStringLiteral("box@example.org"), QStringLiteral("secret")},
        QStringLiteral("box@example.org"), QStringLiteral("help@example.org"));
    o.url = "smtp://127.0.0.1:" + QByteArray::number(port);
    o.requireTls = false;
    o.connectTimeout = 5;
    o.stallTime = 5;
    return o;
}

QByteArray letter() {
    mail::Message m;
    m.from = "box@example.org";
    m.to = "help@example.org";
    m.subject = QStringLiteral("Тема");
    m.textBody = QStringLiteral("Текст сообщения: \r\nпроверка");
    return mail::ComposeMessage(m).mime;
}

TEST(SmtpTransfer, LetterReachesThePeerWhole) {
    SmtpPeer peer(true);
    const QByteArray mime = letter();
    const mail::SendResult r = mail::CurlSender::perform(loopback(peer.port()), mime);
    peer.finish();
    EXPECT_TRUE(r.sent()) << r.reason.toStdString();
    EXPECT_TRUE(r.reason.isEmpty());
    ASSERT_GE(peer.commands.size(), 5);
    EXPECT_TRUE(peer.commands.contains("MAIL FROM:<box@example.org>") ||
                peer.commands.contains("MAIL FROM:<box@example.org> SIZE=" + QByteArray::number(mime.size())));
    EXPECT_TRUE(peer.commands.contains("RCPT TO:<help@example.org>"));
    // The credentials went as given.
    const QByteArray plain = (QByteArray(1, 0) + "box@example.org" + QByteArray(1, 0) + "secret").toBase64();
    bool loggedIn = false;
    for (const QByteArray& c : peer.commands) loggedIn = loggedIn || c.endsWith(plain);
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(peer.data, mime);
    const mimetest::Letter l = mimetest::read(peer.data);
    EXPECT_EQ(QStringDecoder("KOI8-R").decode(l.top.body), QStringLiteral("Текст сообщения: \r\nпроверка"));
}

// A login the server refuses, for good (5xx) or for now (4xx), is the server's refusal, told with its own words; the
// letter does not go.
TEST(SmtpTransfer, RefusedLoginReportsTheServersReason) {
    for (const char* reply :
         {"535 5.7.8 Authentication credentials invalid", "454 4.7.0 Temporary authentication failure"}) {
        SCOPED_TRACE(reply);
        SmtpPeer peer(false, reply);
        const mail::SendResult r = mail::CurlSender::perform(loopback(peer.port()), letter());
        peer.finish();
        EXPECT_EQ(r.status, mail::SendResult::Refused);
        EXPECT_EQ(r.serverReply, QString::fromLatin1(reply));
        EXPECT_TRUE(r.reason.contains(QString::fromLatin1(reply))) << r.reason.toStdString();
        EXPECT_TRUE(peer.data.isEmpty());
    }
}

TEST(SmtpTransfer, NobodyListeningIsAConnectionFailure) {
    int port = 0;
    {
        SmtpPeer closed(true);  // a port that was just free on the loopback ...
        port = closed.port();
    }  // ... and is closed again
    const mail::SendResult r = mail::CurlSender::perform(loopback(port), letter());
    EXPECT_EQ(r.status, mail::SendResult::Connection);
    EXPECT_FALSE(r.reason.isEmpty());
}

// What goes to the server follows the account's settings: a server that offers no encryption where encryption is
// required gets neither the credentials nor the letter in the clear, and an account without a login sends the letter
// without one.
TEST(SmtpTransfer, TheCredentialsAndTheLetterGoOnlyAsTheSettingsAllow) {
    const struct {
        const char* what;
        bool requireTls;
        QByteArray user;
        bool sent;
    } cases[] = {
        {"encryption required, none offered", true, "box@example.org", false},
        {"no login", false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SmtpPeer peer(true);
        mail::SmtpOptions o = loopback(peer.port());
        o.requireTls = c.requireTls;
        o.verifyPeer = false;
        o.user = c.user;
        const QByteArray mime = letter();
        const mail::SendResult r = mail::CurlSender::perform(o, mime);
        peer.finish();
        EXPECT_EQ(r.sent(), c.sent) << r.reason.toStdString();
        bool authSent = false;
        for (const QByteArray& command : peer.commands) authSent = authSent || command.toUpper().startsWith("AUTH");
        EXPECT_FALSE(authSent);
        if (c.sent) {
            EXPECT_EQ(peer.data, mime);
        } else {
            EXPECT_TRUE(peer.data.isEmpty());
            EXPECT_NE(r.status, mail::SendResult::Refused);
            EXPECT_FALSE(r.reason.isEmpty());
        }
    }
}

// The letter sent as the program sends it, from the account's settings alone (a server on a port other than the one
// of an encrypted connection): encryption is always required, so a server that offers none gets neither the
// password nor the letter, and the user reads why.
TEST(SmtpTransfer, TheProgramsOwnSendingNeverGoesInTheClear) {
    SmtpPeer peer(true);
    mail::CurlSender sender;
    const mail::SendResult r =
        sender.send({QStringLiteral("127.0.0.1"), peer.port(), QStringLiteral("box@example.org"),
                     QStringLiteral("secret")},
                    QStringLiteral("box@example.org"), QStringLiteral("help@example.org"), letter());
    peer.finish();
    EXPECT_FALSE(r.sent());
    EXPECT_NE(r.status, mail::SendResult::Refused);
    EXPECT_EQ(r.reason, QStringLiteral("сервер 127.0.0.1 не поддерживает защищенное соединение")) << r.reason.toStdString();
    for (const QByteArray& command : peer.commands) {
        EXPECT_FALSE(command.toUpper().startsWith("AUTH")) << command.toStdString();
        EXPECT_FALSE(command.toUpper().startsWith("MAIL FROM")) << command.toStdString();
    }
    EXPECT_TRUE(peer.data.isEmpty());
}

}  // namespace
