// Fetching a page, against a one-answer peer written here on 127.0.0.1 (bounded by a short
// time-out, never beyond this machine).
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "httppeer.h"
#include "platform/mail/mail.h"

namespace {

TEST(HttpGet, PageBodyAndTypeOn200) {
    HttpPeer peer(
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 19\r\nConnection: close\r\n\r\n"
        "<p>Привет</p>");
    const mail::HttpResult r = mail::HttpGet(peer.url("/page"), 5);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(QString::fromUtf8(r.body), QStringLiteral("<p>Привет</p>"));
}

TEST(HttpGet, ErrorStatusIsAFailureWithTheStatus) {
    HttpPeer peer("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
    const mail::HttpResult r = mail::HttpGet(peer.url("/missing"), 5);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.error, QStringLiteral("ответ сервера 404"));
}

TEST(HttpGet, OnlyWebAddressesAreFetched) {
    const mail::HttpResult r = mail::HttpGet(QStringLiteral("file:///etc/hostname"), 5);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.body.isEmpty());
}

// A port of this machine where nothing listens.
int closedPort() {
    int port = 0;
    const int s = ListenOnLoopback(port);
    close(s);
    return port;
}

// The library's own reasons are English ("Could not resolve host: …", "Failed to connect …"): the user reads the
// program's Russian words, naming the server where it helps.
TEST(HttpGet, FailuresAreToldInRussian) {
    const QString closed = QStringLiteral("http://127.0.0.1:%1/page").arg(closedPort());
    const struct {
        QString url;
        QString error;
    } cases[] = {
        {closed, QStringLiteral("не удалось подключиться: сервер 127.0.0.1 не отвечает")},
        {QStringLiteral("file:///etc/hostname"),
         QStringLiteral("адрес указывает на способ связи, который не поддерживается")},
        {QStringLiteral("http://[::1"), QStringLiteral("адрес записан с ошибкой")},
    };
    for (const auto& c : cases) {
        const mail::HttpResult r = mail::HttpGet(c.url, 5);
        EXPECT_FALSE(r.ok) << c.url.toStdString();
        EXPECT_EQ(r.error, c.error) << c.url.toStdString();
    }
}

TEST(TransferErrorText, EveryKnownReasonIsRussianAndNamesTheServer) {
    const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    // The codes a letter or a page meets: name lookup, connection, time-out, protection, login, the answer.
    for (int code : {1, 3, 5, 6, 7, 9, 22, 23, 26, 27, 28, 35, 47, 52, 55, 56, 60, 64, 67, 77, 78, 99}) {
        const QString text = mail::TransferErrorText(code, QStringLiteral("smtp.example.org"));
        QString words = text;
        words.remove(QStringLiteral("smtp.example.org"));
        EXPECT_FALSE(words.contains(latinWord)) << code << " " << text.toStdString();
        EXPECT_FALSE(text.isEmpty()) << code;
    }
    EXPECT_EQ(mail::TransferErrorText(6, QStringLiteral("www.ammyy.com")),
              QStringLiteral("не найден сервер www.ammyy.com (нет подключения к Интернету или адрес указан неверно)"));
    EXPECT_EQ(mail::TransferErrorText(67, QStringLiteral("smtp.example.org")),
              QStringLiteral("сервер smtp.example.org отклонил имя пользователя или пароль"));
    EXPECT_EQ(mail::TransferErrorText(99, QString()), QStringLiteral("ошибка сети (код 99)"));
}

}  // namespace
