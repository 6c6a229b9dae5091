// Fetching a page, against a one-answer peer written here on 127.0.0.1 (bounded by a short
// time-out, never beyond this machine).
#include <gtest/gtest.h>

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

}  // namespace
