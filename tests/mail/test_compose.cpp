// The letter as it leaves the program: headers, the body in its code page, the attached files,
// and what the SMTP transfer is told.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "mimereader.h"
#include "platform/mail/mail.h"
#include "testutil.h"

namespace {

const QString kBody = QStringLiteral("Программа: тест\r\nФИО пользователя: Иванов Иван\r\nТекст сообщения: \r\nстрока");

QString koi8(const QByteArray& bytes) { return QStringDecoder("KOI8-R").decode(bytes); }

TEST(ComposeMessage, PlainLetterCarriesKoi8BodyAndEncodedSubject) {
    mail::Message m;
    m.from = QStringLiteral("sender@example.org");
    m.to = QStringLiteral("support@example.org");
    m.subject = QStringLiteral("Ливорта-расписание");
    m.textBody = kBody;
    m.date = QDateTime(QDate(2026, 3, 2), QTime(10, 5), Qt::UTC);
    const mail::Composed c = mail::ComposeMessage(m);
    EXPECT_TRUE(c.attached.isEmpty());
    EXPECT_TRUE(c.unreadable.isEmpty());

    const mimetest::Letter l = mimetest::read(c.mime);
    EXPECT_EQ(l.top.header("From"), "<sender@example.org>");
    EXPECT_EQ(l.top.header("To"), "<support@example.org>");
    EXPECT_EQ(mimetest::decodeWords(l.top.header("Subject")), QStringLiteral("Ливорта-расписание"));
    EXPECT_EQ(l.top.header("Date"), "02 Mar 2026 10:05:00 +0000");
    EXPECT_EQ(l.top.header("MIME-Version"), "1.0");
    EXPECT_EQ(l.top.header("Content-Type"), "text/plain; charset=\"koi8-r\"");
    // The body's bytes are KOI8-R: one byte a letter, and they read back as the text.
    EXPECT_EQ(l.top.body, QStringEncoder("KOI8-R").encode(kBody));
    EXPECT_EQ(koi8(l.top.body), kBody);
    // Every line of the letter ends in CR LF and stays short.
    for (const QByteArray& line : c.mime.split('\n')) {
        if (line.isEmpty()) continue;
        EXPECT_TRUE(line.endsWith('\r')) << line.constData();
        EXPECT_LE(line.size(), 78) << line.constData();
    }
}

// A code page the system cannot encode in: the body is not lost or garbled, it goes in UTF-8 and the letter says so.
TEST(ComposeMessage, AnUnknownCodePageSendsTheBodyInUtf8) {
    mail::Message m;
    m.from = QStringLiteral("sender@example.org");
    m.to = QStringLiteral("support@example.org");
    m.subject = QStringLiteral("Проба");
    m.textBody = kBody;
    m.charset = "x-rasp-no-such-page";
    const mimetest::Letter l = mimetest::read(mail::ComposeMessage(m).mime);
    EXPECT_EQ(l.top.header("Content-Type"), "text/plain; charset=\"utf-8\"");
    EXPECT_EQ(QString::fromUtf8(l.top.body), kBody);
}

TEST(ComposeMessage, AttachmentsInOrderBase64AndUnreadableLeftOut) {
    testutil::TempAppDir dir;
    QByteArray binary;
    for (int i = 0; i < 1000; ++i) binary += char(i % 256);
    testutil::writeFile(dir.file("отчёт.bin"), binary);
    testutil::writeFile(dir.file("logger"), "01.02.2026 (10:00:00): Запуск\n\r\n");
    const QString unreadableDir = dir.file("папка");  // a folder cannot be read as a file
    QDir().mkdir(unreadableDir);

    mail::Message m;
    m.from = "a@example.org";
    m.to = "b@example.org";
    m.subject = "Test";
    m.textBody = kBody;
    m.attachments = {dir.file("отчёт.bin"), QString(), dir.file("нет такого"), unreadableDir, dir.file("logger")};
    const mail::Composed c = mail::ComposeMessage(m, "BOUNDARY-1");
    EXPECT_EQ(c.attached, (QStringList{dir.file("отчёт.bin"), dir.file("logger")}));
    ASSERT_EQ(c.unreadable.size(), 2);
    EXPECT_TRUE(c.unreadable[0].startsWith(dir.file("нет такого") + ": "));
    EXPECT_TRUE(c.unreadable[1].startsWith(unreadableDir + ": "));

    const mimetest::Letter l = mimetest::read(c.mime);
    EXPECT_EQ(l.top.header("Subject"), "Test");
    EXPECT_EQ(l.top.header("Content-Type"), "multipart/mixed; boundary=\"BOUNDARY-1\"");
    ASSERT_EQ(l.parts.size(), 3);
    EXPECT_EQ(l.parts[0].header("Content-Type"), "text/plain; charset=\"koi8-r\"");
    EXPECT_EQ(koi8(l.parts[0].body), kBody);
    EXPECT_EQ(l.parts[1].header("Content-Transfer-Encoding"), "base64");
    EXPECT_TRUE(l.parts[1].header("Content-Disposition").startsWith("attachment; filename="));
    EXPECT_EQ(mimetest::decodeWords(l.parts[1].header("Content-Disposition").mid(21).chopped(1)),
              QStringLiteral("отчёт.bin"));
    EXPECT_EQ(l.parts[1].body, binary);
    EXPECT_EQ(l.parts[2].header("Content-Disposition"), "attachment; filename=\"logger\"");
    EXPECT_EQ(l.parts[2].body, QByteArray("01.02.2026 (10:00:00): Запуск\n\r\n"));
    EXPECT_TRUE(c.mime.endsWith("--BOUNDARY-1--\r\n"));
}

TEST(ComposeMessage, LongCyrillicHeaderFoldsIntoShortWords) {
    const QString subject = QString(QStringLiteral("Очень длинная тема письма в поддержку ")).repeated(3);
    const QByteArray h = mail::EncodeHeaderWord(subject);
    for (const QByteArray& line : h.split('\n')) EXPECT_LE(line.size(), 76);
    EXPECT_EQ(mimetest::decodeWords(h), subject);
    EXPECT_EQ(mail::EncodeHeaderWord(QStringLiteral("Plain subject")), "Plain subject");
}

// A character outside the basic plane (an emoji) where a word of the folded header ends goes whole into the next
// word: each word decodes on its own, and the subject reads as typed.
TEST(ComposeMessage, AHeaderWordNeverEndsInsideACharacter) {
    for (const QString& subject : {QStringLiteral("Расписание1😀 готово"), QStringLiteral("😀").repeated(13),
                                   QStringLiteral("Тема 😀😀😀😀 и ещё 😀 текст")}) {
        SCOPED_TRACE(subject.toStdString());
        const QByteArray h = mail::EncodeHeaderWord(subject);
        QString joined;
        for (const QByteArray& line : h.split('\n')) {
            EXPECT_LE(line.size(), 76);
            const QString word = mimetest::decodeWords(line.trimmed());
            EXPECT_FALSE(word.contains(QChar::ReplacementCharacter)) << line.toStdString();
            EXPECT_FALSE(word.contains(u'?')) << line.toStdString();
            joined += word;
        }
        EXPECT_EQ(joined, subject);
        EXPECT_EQ(mimetest::decodeWords(h), subject);
    }
}

// A line break or a tab in a subject or an attached file's name (a file may be named so) goes encoded: it never ends
// the header early and starts another of its own (a hidden copy to someone), and the text reads back as it was.
TEST(ComposeMessage, ALineBreakInASubjectOrAFileNameMakesNoHeaderOfItsOwn) {
    testutil::TempAppDir dir;
    const QString named = dir.file("report\r\nBcc: copy@example.org\t.txt");
    testutil::writeFile(named, "text");
    mail::Message m;
    m.from = "a@example.org";
    m.to = "b@example.org";
    m.subject = "Report\r\nBcc: copy@example.org";
    m.textBody = kBody;
    m.attachments = {named};
    const mail::Composed c = mail::ComposeMessage(m, "BOUNDARY-1");
    ASSERT_EQ(c.attached, QStringList{named});
    EXPECT_FALSE(c.mime.contains("\nBcc:")) << c.mime.constData();
    const mimetest::Letter l = mimetest::read(c.mime);
    EXPECT_FALSE(l.top.headers.contains("bcc"));
    EXPECT_EQ(mimetest::decodeWords(l.top.header("Subject")), m.subject);
    ASSERT_EQ(l.parts.size(), 2);
    EXPECT_FALSE(l.parts[1].headers.contains("bcc"));
    EXPECT_EQ(mimetest::decodeWords(l.parts[1].header("Content-Disposition").mid(21).chopped(1)),
              QFileInfo(named).fileName());
}

TEST(SmtpOptions, TlsRequiredAndCertificateChecked) {
    struct Case {
        int port;
        const char* url;
    } cases[] = {{465, "smtps://smtp.example.org:465"},
                 {587, "smtp://smtp.example.org:587"},
                 {0, "smtps://smtp.example.org:465"}};
    for (const Case& c : cases) {
        const mail::SmtpOptions o =
            mail::MakeSmtpOptions(mail::SmtpConfig{QStringLiteral(" smtp.example.org "), c.port,
                                                   QStringLiteral("box@example.org"), QStringLiteral("пароль")},
                                  QStringLiteral("box@example.org"), QStringLiteral("help@example.org"));
        EXPECT_EQ(o.url, c.url);
        EXPECT_TRUE(o.requireTls);
        EXPECT_TRUE(o.verifyPeer);
        EXPECT_EQ(o.user, "box@example.org");
        EXPECT_EQ(o.password, QStringLiteral("пароль").toUtf8());
        EXPECT_EQ(o.mailFrom, "<box@example.org>");
        EXPECT_EQ(o.recipients, QList<QByteArray>{"<help@example.org>"});
        EXPECT_GT(o.connectTimeout, 0);
        EXPECT_GT(o.stallTime, 0);
    }
}

}  // namespace
