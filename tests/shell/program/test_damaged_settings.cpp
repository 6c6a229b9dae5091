// A settings file edited by hand or damaged: every number, yes/no value, date and row of flags the start reads holds a word, `inf`,
// `nan` or a number outside its range. The program starts on the sample as usual, each setting at its default, and
// the usage log names each damaged setting once.
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "data/globals.h"
#include "data/settingvalues.h"
#include "override.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "settings/frmOptions.h"
#include "shell/frmMain.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

class DamagedSettings : public ProgramOnSample {};

// The usage log's lines that begin with `text` after their date.
int logLines(const QString& logger, const QString& text) {
    int n = 0;
    for (const QString& line : QString::fromUtf8(testutil::readFile(logger)).split(u'\n'))
        if (line.contains(QStringLiteral("): ") + text)) ++n;
    return n;
}

// «Да» clicked on the page «Интерфейс», its tab clicked first.
void chooseYesFirst(frmOptions& o) {
    QTest::mouseClick(o.tbsOptions, Qt::LeftButton, {}, o.tbsOptions->tabRect(2).center());
    ASSERT_TRUE(QTest::qWaitFor([&o] { return o.Option4[0]->isVisible(); }, 10000));
    // On its round mark: the rest of the row the layout gives the button takes no click.
    QTest::mouseClick(o.Option4[0], Qt::LeftButton, {}, QPoint(7, o.Option4[0]->height() / 2));
    EXPECT_TRUE(o.Option4[0]->isChecked());
}

}  // namespace

TEST_F(DamagedSettings, EveryNumberTheStartReadsDamagedGivesTheDefaultsAndOneLogLineEach) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } damaged[] = {
        // Read at the start and by the main window.
        {"User", "Uvelpech", "может"},
        {"User", "AppClose", "nan"},
        {"User", "Show Tips at Startup", "7"},
        {"User", "RDf", "inf"},
        {"User", "ShZ", "нет"},
        {"User", "ShU", "nan"},
        {"User", "ShC", "-inf"},
        {"User", "IsOurHelp", "1e9"},
        {"Settings", "MainLeft", "левее"},
        {"Settings", "MainTop", "inf"},
        {"Settings", "MainWidth", "nan"},
        {"Settings", "MainHeight", "1e300"},
        {"Settings", "MainState", "5"},
        {"Settings", "Tool0", "да"},
        {"Settings", "Tool1", "inf"},
        {"Settings", "StBar", "nan"},
        // Read by the first board.
        {"User", "tipZ", "nan"},
        {"User", "Osn", "основное"},
        {"User", "Hrono", "inf"},
        {"User", "UrVid", "abc"},
        {"User", "UrCur", "300"},
        {"User", "UrVer", "nan"},
        {"User", "InfVid", "inf"},
        {"User", "InfNag", "может"},
        {"User", "vkd", "-1"},
        {"User", "vkv", "abc"},
        {"User", "vkg", "inf"},
        {"User", "NagrOsnView", "пять"},
        {"User", "NagrTekView", "9"},
        {"User", "NagrOsnView2", "nan"},
        {"User", "NV", "1e6"},
        {"User", "Tip", "5"},
        {"User", "ListIndex", "nan"},
        {"User", "Cur_data", "31.02.2020"},
        {"User", "ReQ", "да"},
        {"Settings", "BrowserWidth", "шире"},
    };
    QByteArray ini;
    for (const char* section : {"User", "Settings"}) {
        ini += QByteArray("[") + section + "]\n";
        for (const auto& d : damaged)
            if (QByteArray(d.section) == section) ini += QByteArray(d.key).replace(" ", "%20") + '=' + d.value + '\n';
    }
    const QString file = dir_->file(QStringLiteral("повреждённые настройки.ini"));
    testutil::writeFile(file, ini);
    const QString logger = dir_->file(QStringLiteral("logger"));
    QFile::remove(logger);
    settings::setStorePath(file);
    const testutil::Override<bool> printBig(PrintBig, true);
    const testutil::Override<int> badExit(BadExit, 1);
    const testutil::Override<int> msgDefBtn(MsgDefBtn, 0);
    const testutil::Override<bool> showZan(ShowZan, false);
    {
        Program p(true);
        ASSERT_NE(p.main, nullptr);
        EXPECT_TRUE(p.main->isVisible());
        frmDocument* board = p.board();
        ASSERT_NE(board, nullptr);
        // The defaults: a clean close before, no bigger print, the usual answer to questions; the board's one week
        // of six days in one band, with its information and workload strips, the main timetable by the day.
        EXPECT_EQ(BadExit, 0);
        EXPECT_FALSE(PrintBig);
        EXPECT_EQ(MsgDefBtn, 256);
        EXPECT_TRUE(ShowZan && ShowPodch && QuickFind);
        const board::BoardModel& m = board->model;
        EXPECT_EQ(m.vkv, 1);
        EXPECT_EQ(m.vkd, 6);
        EXPECT_EQ(m.UrCur, 1);
        EXPECT_FALSE(m.UrVer);
        EXPECT_TRUE(m.InfVid && m.InfNag);
        EXPECT_EQ(m.NagrOsnView, 0);
        EXPECT_EQ(m.NagrTekView, 0);
        EXPECT_FALSE(m.NagrOsnView2);
        EXPECT_EQ(m.nv, 0);
        EXPECT_TRUE(m.periodView && m.mainTimetable);
        // A second board reads the same settings; the log has had them.
        QTest::keyClick(p.main, Qt::Key_F2);
        QCoreApplication::processEvents();
    }
    for (const auto& d : damaged) {
        const QString line = QStringLiteral("Параметр ") + QString::fromUtf8(d.section) + u'\\' +
                             QString::fromUtf8(d.key) + QStringLiteral(" не прочитан (\"") +
                             QString::fromUtf8(d.value) + u'"';
        EXPECT_EQ(logLines(logger, line), 1) << d.key;
    }
    settings::setStorePath(dir_->file(QStringLiteral("settings.ini")));
}

// Параметры shows the stored choices as the program read them and changes the program's own only on OK: opened over
// a damaged yes/no setting and left by Отмена, the program answers its questions as it did before.
TEST_F(DamagedSettings, TheSettingsDialogChangesTheProgramOnlyOnOK) {
    const QString file = dir_->file(QStringLiteral("повреждённый ответ.ini"));
    testutil::writeFile(file, "[User]\nRDf=inf\n");
    settings::setStorePath(file);
    // A database of the test's own: OK writes the settings row.
    const StartOn own(dir_->file(QStringLiteral("ответы.db")));
    ASSERT_TRUE(own.ready());
    const testutil::Override<int> msgDefBtn(MsgDefBtn, 0);
    const testutil::Override<bool> defDa(DefDa, true);
    {
        Program p(true);
        ASSERT_NE(p.main, nullptr);
        ASSERT_EQ(MsgDefBtn, 256);
        // Opens Параметры from the menu, lets `act` work the shown dialog with clicks; what «Да» by default showed.
        const auto options = [&p](const std::function<QPushButton*(frmOptions&)>& act) {
            bool yesShown = true;
            ui::Script s{ui::dialog([&](QDialog* d) {
                auto* o = dynamic_cast<frmOptions*>(d);
                if (!o) return int(QDialog::Rejected);
                d->setAttribute(Qt::WA_ShowModal, true);
                d->show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
                yesShown = o->Option4[0]->isChecked();
                QTest::mouseClick(act(*o), Qt::LeftButton);
                EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, 10000));
                return d->result();
            })};
            EXPECT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Параметры...")}));
            EXPECT_EQ(s.asked().size(), 1u);
            return yesShown;
        };
        EXPECT_FALSE(options([](frmOptions& o) { return o.cmdCancel; }));
        EXPECT_EQ(MsgDefBtn, 256);
        EXPECT_FALSE(DefDa);
        // «Да» chosen and left by Отмена: still «Нет» first.
        options([](frmOptions& o) {
            chooseYesFirst(o);
            return o.cmdCancel;
        });
        EXPECT_EQ(MsgDefBtn, 256);
        // Taken by OK, it is the program's.
        options([](frmOptions& o) {
            chooseYesFirst(o);
            return o.cmdOK;
        });
        EXPECT_EQ(MsgDefBtn, 0);
        EXPECT_TRUE(DefDa);
        EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), QStringLiteral("RDf")), QStringLiteral("1"));
    }
    settings::setStorePath(dir_->file(QStringLiteral("settings.ini")));
}

// Nothing stored for the interface page's preferences: the main window starts with its defaults, and OK on Параметры
// left as it opened stores those very values, so that the program shows after OK what it showed before.
TEST_F(DamagedSettings, OkOnAnUntouchedDialogStoresThePreferencesTheMainWindowShows) {
    const QString file = dir_->file(QStringLiteral("без настроек.ini"));
    testutil::writeFile(file, "");
    settings::setStorePath(file);
    const StartOn own(dir_->file(QStringLiteral("нетронутые.db")));
    ASSERT_TRUE(own.ready());
    const testutil::Override<bool> showZan(ShowZan, !kShowZanDefault), showPodch(ShowPodch, !kShowPodchDefault),
        quickFind(QuickFind, !kQuickFindDefault);
    {
        Program p(true);
        ASSERT_NE(p.main, nullptr);
        const struct {
            const char* key;
            const char* caption;
            bool shown;  // as the main window took it
        } preferences[] = {
            {"ShZ", "Показывать занятость при выборе нагрузок", ShowZan},
            {"ShU", "Подчеркивать занятия при выделении ячейки", ShowPodch},
            {"ShC", "Быстрый поиск в открывающихся списках", QuickFind},
        };
        for (const auto& pref : preferences)
            ASSERT_EQ(settings::GetSetting(QStringLiteral("User"), QString::fromLatin1(pref.key)), QString())
                << pref.key;
        ui::Script s{ui::dialog([&](QDialog* d) {
            auto* o = dynamic_cast<frmOptions*>(d);
            if (!o) return int(QDialog::Rejected);
            d->setAttribute(Qt::WA_ShowModal, true);
            d->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            QTest::mouseClick(o->cmdOK, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, 10000));
            return d->result();
        })};
        ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Параметры...")}));
        ASSERT_EQ(s.asked().size(), 1u);
        for (const auto& pref : preferences) {
            SCOPED_TRACE(pref.caption);
            EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), QString::fromLatin1(pref.key)),
                      pref.shown ? QStringLiteral("1") : QStringLiteral("0"));
        }
        EXPECT_EQ(ShowZan, preferences[0].shown);
        EXPECT_EQ(ShowPodch, preferences[1].shown);
        EXPECT_EQ(QuickFind, preferences[2].shown);
    }
    settings::setStorePath(dir_->file(QStringLiteral("settings.ini")));
}
