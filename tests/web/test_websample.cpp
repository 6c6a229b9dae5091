// The site published from the sample institution with every section, in both encodings: the number of pages of
// each kind, every page readable in the character set it declares, and every link naming a page of the site.
#include <QDirIterator>
#include <QRegularExpression>
#include <QStringDecoder>

#include "../common/sampledb.h"
#include "platform/shell/shell.h"
#include "web/webpage.h"
#include "web/webrun.h"
#include "web_fixture.h"

namespace {

void ignoreOpen(const QString&) {}

class WebSample : public SampleDb {
protected:
    void SetUp() override {
        ASSERT_TRUE(built_);
        shell::setOpenRecorder(&ignoreOpen);
        web::setClock([] { return QDateTime(QDate(2024, 9, 5), QTime(14, 30)); });
        webtest::copyTree(webtest::shippedTemplates(), dir_->file(QStringLiteral("Веб-шаблоны")));
    }
    void TearDown() override { web::setClock(nullptr); }

    // Publishes every section into a folder of its own; returns the folder.
    QString publish(int encoding) {
        const QString folder = QStringLiteral("www%1").arg(encoding);
        QDir().mkpath(dir_->file(folder));
        web::RunChoices c;
        c.folderText = folder;
        c.encoding = encoding;
        c.checks = {1, 1, 1, 1, 1, 1, 1};
        c.workDate = DatUr;
        web::RunView view;
        view.addLog = [this](const QString& line) { log_ += line + u'\n'; };
        web::WebRun run(c, view);
        run.Command1_Click();
        EXPECT_TRUE(run.AllOk) << log_.toStdString();
        // RASP_WEB_OUT keeps the site for a look in a browser.
        const QString out = qEnvironmentVariable("RASP_WEB_OUT");
        if (!out.isEmpty()) webtest::copyTree(dir_->file(folder), out + QStringLiteral("/sample-") + folder);
        return dir_->file(folder);
    }
    QString log_;
};

TEST_F(WebSample, EveryPageOfBothEncodingsDecodesAndEveryLinkNamesAPageOfTheSite) {
    for (int encoding : {0, 1}) {
        SCOPED_TRACE(encoding);
        const QString site = publish(encoding);
        QSet<QString> names;
        QDirIterator it(site, {QStringLiteral("*.htm")}, QDir::Files);
        while (it.hasNext()) names.insert(QFileInfo(it.next()).fileName());

        const auto count = [&](const QString& pattern) {
            const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
            int n = 0;
            for (const QString& name : names) n += re.match(name).hasMatch() ? 1 : 0;
            return n;
        };
        EXPECT_EQ(count(QStringLiteral("[bcv][pga]\\.htm")), 9);
        EXPECT_EQ(count(QStringLiteral("h[pga]\\.htm")), 3);
        EXPECT_EQ(count(QStringLiteral("b[pga]\\d+\\.htm")), 127);
        EXPECT_EQ(count(QStringLiteral("c[pga]\\d+\\.htm")), 127);
        EXPECT_EQ(count(QStringLiteral("v[pga]\\d+\\.htm")), 127);
        EXPECT_EQ(count(QStringLiteral("j\\d+\\.htm")), 351);
        EXPECT_TRUE(names.contains(QStringLiteral("index.htm")));
        EXPECT_EQ(names.size(), 9 + 3 + 3 * 127 + 351 + 1);

        const QString charset = encoding == 0 ? QStringLiteral("windows-1251") : QStringLiteral("utf-8");
        const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        const QRegularExpression keyZero(QRegularExpression::anchoredPattern(QStringLiteral("[bcvj][pga]?0\\.htm")));
        QStringList missing;
        for (const QString& name : names) {
            const QByteArray bytes = testutil::readFile(site + u'/' + name);
            const QString head = QString::fromLatin1(bytes.left(400)).toLower();
            ASSERT_TRUE(head.contains(QStringLiteral("charset=") + charset)) << name.toStdString();
            QStringDecoder decoder(encoding == 0 ? "windows-1251" : "utf-8", QStringDecoder::Flag::Stateless);
            const QString text = decoder.decode(bytes);
            ASSERT_FALSE(decoder.hasError()) << name.toStdString();
            ASSERT_FALSE(text.contains(QChar::ReplacementCharacter)) << name.toStdString();
            for (auto m = href.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                if (target == QLatin1String("style.css") || names.contains(target)) continue;
                if (keyZero.match(target).hasMatch()) continue;  // a lesson without teacher, group or classroom
                missing << name + QStringLiteral(" → ") + target;
            }
        }
        missing.removeDuplicates();
        EXPECT_TRUE(missing.isEmpty()) << missing.mid(0, 20).join(u'\n').toStdString();
    }
}

}  // namespace
