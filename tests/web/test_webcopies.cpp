// The style sheets and pictures a run copies from the template folder into the site: what the log says when one of
// them cannot be copied, and that the pages are written all the same.
#include <QDir>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>

#include "data/status.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "web/frmPrintW.h"
#include "web_fixture.h"

namespace {

void ignoreOpen(const QString&) {}

class WebCopiesTest : public WebDb {
protected:
    void SetUp() override {
        WebDb::SetUp();
        setRasp("DATR", QDate(2026, 9, 7));
        shell::setOpenRecorder(&ignoreOpen);
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("www_pub"), QStringLiteral("1000000"));
    }
};

// The template folder without its pictures, or a site whose own file or folder stands where a copy must go: the
// log names what could not be copied (under the site's folder, not the hidden one the run first writes to), the run
// writes its pages and ends with errors, and the user's file or folder in the way stays as it was.
TEST_F(WebCopiesTest, ACopyThatFailsIsLoggedAndThePagesAreStillWritten) {
    const QString copyError = QStringLiteral("Возникла ошибка при копировании файлов: ");
    const struct {
        const char* name;
        std::function<void()> make;
        QString line;         // the copy error's line after its words: what failed, named where the user knows it
        const char* kept;     // the user's entry in the way, under the site, that stays
        bool sheetCopied;     // and the index page written after it
    } cases[] = {
        {"no pictures folder among the templates", [this] { QDir(tpl(QStringLiteral("images"))).removeRecursively(); },
         QStringLiteral("76 Папка не найдена: ") + QDir::toNativeSeparators(tpl(QStringLiteral("images"))), "", true},
        {"a folder of the user's named as a style sheet",
         [this] {
             QDir().mkpath(site(QStringLiteral("style.css")));
             testutil::writeFile(site(QStringLiteral("style.css/мой.txt")), "моё");
         },
         QStringLiteral("75 Не удалось заменить файл ") + QDir::toNativeSeparators(site(QStringLiteral("style.css"))),
         "style.css/мой.txt", false},
        {"a file of the user's named as a pictures' folder",
         [this] {
             QDir().mkpath(tpl(QStringLiteral("images/кнопки")));
             testutil::writeFile(tpl(QStringLiteral("images/кнопки/вперёд.gif")), "GIF89a");
             QDir().mkpath(site(QStringLiteral("images")));
             testutil::writeFile(site(QStringLiteral("images/кнопки")), "моё");
         },
         QStringLiteral("75 Не удалось создать папку ") +
             QDir::toNativeSeparators(site(QStringLiteral("images/кнопки"))),
         "images/кнопки", true},
        {"a file of the user's named as the site's pictures folder",
         [this] { testutil::writeFile(site(QStringLiteral("images")), "моё"); },
         QStringLiteral("75 Не удалось создать папку ") + QDir::toNativeSeparators(site(QStringLiteral("images"))),
         "images", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(site(QString())).removeRecursively();
        QDir().mkpath(site(QString()));
        QDir(tpl(QString())).removeRecursively();
        webtest::copyTree(webtest::shippedTemplates(), tpl(QString()));
        c.make();
        const QByteArray kept = *c.kept ? testutil::readFile(site(QString::fromUtf8(c.kept))) : QByteArray();
        frmPrintW w;
        w.show();
        ui::Script script{ui::button(ui::vbOK)};
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        EXPECT_EQ(script.messages(), QStringList{QStringLiteral("Создание веб-страниц завершено.")});
        const QStringList log = w.Text2->toPlainText().split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(log.size(), 4) << log.join(u'\n').toStdString();
        EXPECT_EQ(log[0], copyError + c.line);
        EXPECT_EQ(log.mid(1), QStringList({QStringLiteral("Создание страниц-списков..."),
                                           QStringLiteral("Прежний веб-сайт заменяется новым; остановить создание "
                                                          "уже нельзя."),
                                           QStringLiteral("Завершено с ошибками.")}));
        EXPECT_EQ(StatusText(), QStringLiteral("Создание веб-страниц завершено с ошибками."));
        EXPECT_TRUE(webtest::readPage(site(QStringLiteral("bp.htm"))).contains(QStringLiteral("</html>"),
                                                                              Qt::CaseInsensitive));
        EXPECT_EQ(QFileInfo::exists(site(QStringLiteral("index.htm"))), c.sheetCopied);
        EXPECT_EQ(QFileInfo(site(QStringLiteral("style.css"))).isFile(), c.sheetCopied);
        if (*c.kept) {
            EXPECT_EQ(testutil::readFile(site(QString::fromUtf8(c.kept))), kept);
        }
        EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral(".~raspisanie.*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}

}  // namespace
