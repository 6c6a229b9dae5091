// The main-timetable window: its refusals, questions and compaction offer, the builder it chooses, the
// group scope and the protocol.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>

#include "data/openers.h"
#include "diskfull.h"
#include "override.h"
#include "planner/frmOsnRasp.h"
#include "planner_fixture.h"
#include "platform/ui/ui.h"

namespace {

const QString M1 = QStringLiteral(
    "Операции с основным расписанием запрещены. Снимите флажок в окне: \"Сервис, "
    "Параметры\", чтобы разрешить их.");
const QString M2 = QStringLiteral(
    "Не выбран проект расписания. Добавьте в справочнике проектов новый проект, выберите "
    "его в списке проектов в этом окне, после чего повторите операцию. (расписание не "
    "составлено)");
const QString M3 = QStringLiteral(
    "Неверный номер проекта расписания (он дожен быть больше 0). Добавьте в справочнике "
    "проектов новый проект, выберите его в списке проектов в этом окне, после чего "
    "повторите операцию. (расписание не составлено)");
const QString M6 = QStringLiteral(
    "Для стабильной работы приложения рекомендуем вам выполнить сжатие базы данных. Это "
    "займет немного времени.\n\nВыполнить сейчас?");
const QStringList kStartLines{"Расчет основного расписания начат.",
                              "Идет проверка таблиц базы данных и подготовка массивов."};
// A run that places and saves everything.
const QStringList kRunLines =
    kStartLines + QStringList{"Подготовка данных успешно завершена.", "Идет расчет основного расписания.",
                              "Расчет успешно завершен.", "Идет распределение аудиторий.",
                              "Сохранение основного расписания."};
const QString kSaved = QStringLiteral("Расписание составлено и сохранено.");

class Dialog : public PlannerDb {
protected:
    void SetUp() override {
        PlannerDb::SetUp();
        basics();
        row = item(ivanov, is1, lecture, math, 6);
        DB->Execute("INSERT INTO SPRASP (IDR, DAT1, DAT2, DEY, FW, MEMO) VALUES (2, ?, ?, False, 0, 'весна');",
                    {QDate(2027, 1, 1), QDate(2027, 6, 30)});
        frmOsnRasp::compactDatabase = [this] { ++compactions; };
    }
    void TearDown() override {
        frmOsnRasp::compactDatabase = nullptr;
        PlannerDb::TearDown();
    }
    // A window that is not deleted when it closes: it lives on the test's stack.
    std::unique_ptr<frmOsnRasp> window() {
        auto w = std::make_unique<frmOsnRasp>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
    void choose(frmOsnRasp& w, int project) {
        w.Cm1->setCurrentIndex(w.Cm1->findData(project));
        w.Cm1_Click();
    }
    int veros() { return GetFieldValue("SELECT VEROS FROM RASP", "VEROS").toInt(); }
    int compactions = 0;
    int row = 0;
};

}  // namespace

TEST_F(Dialog, LockedMainTimetableRefusesTheCommandsAndOk) {
    setRasp("LockOR", true);
    auto w = window();
    w->show();
    choose(*w, 2);
    for (int index = 0; index < 3; ++index) {
        ui::Script s{ui::button(ui::vbOK)};
        w->Command1_Click(index);
        EXPECT_EQ(s.messages(), QStringList{M1}) << index;
        EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
    }
    ui::Script s{ui::button(ui::vbOK)};
    w->OKButton_Click();
    EXPECT_EQ(s.messages(), QStringList{M1});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(veros(), 1);
    EXPECT_EQ(compactions, 0);
}

TEST_F(Dialog, MissingOrInvalidProjectIsRefused) {
    struct Case {
        const char* name;
        const char* sql;
        QString message;
    };
    for (const Case& c : {Case{"project 0", "UPDATE SPRASP SET IDR = 0 WHERE IDR = 1;", M3},
                          Case{"no project", "DELETE FROM SPRASP;", M2}}) {
        SCOPED_TRACE(c.name);
        DB->Execute(QString::fromLatin1(c.sql));
        auto w = window();
        if (QByteArray(c.name) == "project 0") choose(*w, 0);
        for (int index = 0; index < 3; ++index) {
            ui::Script s{ui::button(ui::vbOK)};
            w->Command1_Click(index);
            EXPECT_EQ(s.messages(), QStringList{c.message}) << index;
        }
        EXPECT_EQ(veros(), 1);
    }
    // With no project OK leaves the version in use and still recounts the placed lessons.
    DB->Execute("DELETE FROM SPRASP;");
    DB->Execute("UPDATE SPNAGR SET NAZNA = 9;");
    auto w = window();
    w->show();
    ui::Script s;
    w->OKButton_Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(veros(), 1);
    EXPECT_EQ(GetFieldValue("SELECT Max(NAZNA) AS n FROM SPNAGR", "n").toInt(), 0);
}

TEST_F(Dialog, ComposeAsksOnlyWhenTheProjectHasLessons) {
    // Bans alone: no question; the builder runs and compaction is offered.
    addLesson(0, QDate(1999, 9, 6), 1, 1, true, ivanov, 0, 0);
    auto w = window();
    {
        ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbNo)};
        w->Command1_Click(0);
        EXPECT_EQ(s.messages(), (QStringList{kSaved, M6}));
        EXPECT_EQ(s.asked()[1].style, ui::vbYesNo + ui::vbQuestion);
        EXPECT_EQ(OsnProtokol, kRunLines.join("\r\n") + "\r\n");
        EXPECT_EQ(compactions, 0);
    }
    // A lesson: the question; No writes nothing more and offers no compaction.
    addLesson(row, QDate(1999, 9, 7), 1, 1, false, ivanov, is1, r101);
    DB->Execute("UPDATE SPPREP SET IP = 0;");
    setRasp("VEROS", 2);
    ui::Script s{ui::button(ui::vbNo)};
    w->Command1_Click(0);
    EXPECT_EQ(s.messages(), QStringList{"Проект основного расписания: \"" + w->Cm1->currentText() +
                                        "\" уже существует. Если Вы нажмете \"Да\", то основное расписание по всем "
                                        "группам будет полностью удалено и заменено на новое. Составить основное "
                                        "расписание?"});
    EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    EXPECT_TRUE(w->Cm1->currentText().startsWith("1*. "));
    EXPECT_EQ(w->Text2->toPlainText(), "");
    EXPECT_EQ(value("SPPREP", "IP", "IDP", ivanov).toInt(), 0);
    EXPECT_EQ(veros(), 1);  // the project is in use even though the user declined
    EXPECT_EQ(compactions, 0);
}

TEST_F(Dialog, CompleteAlwaysAsks) {
    auto w = window();
    choose(*w, 2);
    ui::Script s{ui::button(ui::vbNo)};
    w->Command1_Click(1);
    EXPECT_EQ(s.messages(), QStringList{"Досоставить основное расписание в проекте: \"" + w->Cm1->currentText() +
                                        "\" по всем группам?\n(Все назначенные ранее занятия останутся на своих "
                                        "местах)"});
    EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    EXPECT_EQ(w->Text2->toPlainText(), "");
}

TEST_F(Dialog, CompactionFollowsEveryDeletionDialogue) {
    auto w = window();
    for (const bool accept : {false, true}) {
        ui::Script s{ui::button(ui::vbNo), ui::button(accept ? ui::vbYes : ui::vbNo)};
        w->Command1_Click(2);
        EXPECT_EQ(s.messages(),
                  (QStringList{
                      "Удалить проект основного расписания: \"" + w->Cm1->currentText() + "\" по всем группам?", M6}));
    }
    EXPECT_EQ(compactions, 1);
}

// A command that the disk of the file had no room for says so and offers no compaction, which needs room for a
// whole copy of the file: composing, whose disk fills up when the protocol shows the save, and deleting, on a disk
// full from the start.
TEST_F(Dialog, ACommandTheDiskHadNoRoomForOffersNoCompaction) {
    addLesson(row, QDate(1999, 9, 6), 1, 1, false, ivanov, is1, r101);
    auto w = window();
    w->show();
    std::optional<testutil::DiskFullAfter> full;
    QObject::connect(w->Text2, &QPlainTextEdit::textChanged, w.get(), [&] {
        if (!full && w->Text2->toPlainText().endsWith("Сохранение основного расписания.")) full.emplace(1024);
    });
    const QString room = "Недостаточно места на диске, где находится файл базы данных «" + DB->Name() + "». ";
    const QString again = " Освободите место на диске и повторите.";
    const struct {
        const char* name;
        int button;
        bool fullAtOnce;
        std::vector<int> answers;  // the last one for the message
        QString message;
    } cases[] = {
        {"compose",
         0,
         false,
         {ui::vbYes, ui::vbOK},
         room + "Расписание не сохранено: база данных осталась такой, какой была до составления." + again},
        {"compose on a disk full from the start",
         0,
         true,
         {ui::vbYes, ui::vbOK},
         room + "Расписание не сохранено: база данных осталась такой, какой была до составления." + again},
        {"delete",
         2,
         true,
         {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbNo, ui::vbYes, ui::vbOK},
         room + "Основное расписание не удалено." + again},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Script s;
        for (const int a : c.answers) s.add(ui::button(a));
        if (c.fullAtOnce) full.emplace(1024);
        QTest::mouseClick(w->Command1[c.button], Qt::LeftButton);
        full.reset();
        ASSERT_EQ(static_cast<size_t>(s.messages().size()), c.answers.size()) << s.messages().join('\n').toStdString();
        EXPECT_EQ(s.messages().last(), c.message);
        EXPECT_EQ(s.unanswered(), 0u);
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=1", "n").toInt(), 1);
        EXPECT_TRUE(w->Command1[0]->isEnabled());
        // The protocol ends on the reason, whenever the disk filled.
        if (c.button == 0) {
            EXPECT_TRUE(w->Text2->toPlainText().trimmed().endsWith(
                "Расписание не сохранено: недостаточно места на диске. База данных осталась такой, какой была до "
                "составления."))
                << w->Text2->toPlainText().toStdString();
        }
    }
    EXPECT_EQ(compactions, 0);
}

TEST_F(Dialog, TheSettingChoosesTheBuilderForTheNextCommand) {
    // A third subgroup with more lessons than the cycle has slots: the builder for several subgroups refuses
    // it, the two-subgroup builder takes no third subgroup.
    setRasp("MaxPgg", 3);
    item(ivanov, is1, lecture, math, 49, 3);
    const QStringList refused =
        kStartLines + QStringList{
                          "В нагрузке преподавателя Иванов И.И. в группе ИС-1 по дисциплине Математика "
                          "превышено допустимое количество занятий в 2-х неделях."};
    // The two-subgroup builder places and saves the row's six lessons, and says that it left the third out.
    QStringList placed = kRunLines;
    placed.insert(placed.indexOf("Расчет успешно завершен.") + 1,
                  "Занятия подгрупп с номером больше 2 не назначены: 49 занятий по 1 строке нагрузки. Их назначает "
                  "составление расписания по нескольким подгруппам: Сервис->Параметры->Расписание->Составлять "
                  "расписание по нескольким подгруппам (>2)");
    auto w = window();
    struct Case {
        QVariant method;
        QStringList protocol;
    };
    for (const Case& c : {Case{true, refused}, Case{false, placed}, Case{QVariant(), placed}, Case{true, refused}}) {
        DB->Execute("UPDATE RASP SET NewRaspMetod = ?;", {c.method});
        DB->Execute("DELETE FROM UROKI;");
        // Complete? yes; the data error or the closing message; compact? no.
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbNo)};
        w->Command1_Click(1);
        EXPECT_EQ(w->Text2->toPlainText(), c.protocol.join('\n')) << c.method.toString().toStdString();
        EXPECT_EQ(s.messages().at(1), c.method.toBool() ? QStringLiteral("Невозможно составить расписание из-за "
                                                                         "имеющихся ошибок в базе данных.")
                                                        : kSaved);
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI", "n").toInt(), c.method.toBool() ? 0 : 6);
        EXPECT_EQ(s.messages().last(), M6);
        EXPECT_TRUE(w->Command1[0]->isEnabled());
    }
}

TEST_F(Dialog, ProjectAboveTheOldLimitIsBuilt) {
    DB->Execute("INSERT INTO SPRASP (IDR, DAT1, DEY, FW) VALUES (40000, ?, False, 0);", {QDate(2026, 9, 1)});
    auto w = window();
    choose(*w, 40000);
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbNo)};
    w->Command1_Click(1);
    EXPECT_EQ(w->Text2->toPlainText(), kRunLines.join('\n'));
    EXPECT_EQ(OsnIDR, 40000);
}

TEST_F(Dialog, DataErrorOfTheRunComesBeforeTheCompactionOffer) {
    DB->Execute("DELETE FROM SPKAUD;");
    auto w = window();
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbNo)};
    w->Command1_Click(0);
    EXPECT_EQ(s.messages(), (QStringList{"Невозможно составить расписание из-за имеющихся ошибок в базе данных.", M6}));
    EXPECT_EQ(w->Text2->toPlainText(), (kStartLines + QStringList{"Не заполнен справочник аудиторий."}).join('\n'));
}

// The window asked to close while «Составить основное расписание» works (the request reaches it as the protocol
// shows each line) stays open until the run has saved its timetable; closed afterwards, it goes.
TEST_F(Dialog, AWindowAskedToCloseWhileTheRunWorksStaysUntilItEnds) {
    auto w = window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbNo)};
    QMetaObject::invokeMethod(w.get(), &QWidget::close, Qt::QueuedConnection);
    QTest::mouseClick(w->Command1[0], Qt::LeftButton, {}, w->Command1[0]->rect().center());
    EXPECT_EQ(s.messages(), (QStringList{kSaved, M6}));
    EXPECT_EQ(w->Text2->toPlainText(), kRunLines.join('\n'));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=1 AND ZP=False", "n").toInt(), 6);
    QTest::mouseClick(w->CancelButton, Qt::LeftButton, {}, w->CancelButton->rect().center());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Dialog, ScopeOptionsAndText) {
    auto w = window();
    EXPECT_EQ(w->scopeText(), "по всем группам");
    EXPECT_FALSE(w->cmdVib->isEnabled());
    EXPECT_EQ(w->rtb1->toPlainText(), "Все\n");
    // A choice another window's chooser left behind (here two teachers' keys) is not this window's scope: "Выбрать"
    // takes only what this window's own chooser gave back, nothing before it was used.
    testutil::Override<int> vibTipKept(VibTip, 2);
    testutil::Override<qint32> vibKolKept(VibKol, 1);
    testutil::Override<QList<qint32>> vibIDsKept(VibIDs, {0, is1});
    w->Выбор_Click(1);
    EXPECT_TRUE(w->cmdVib->isEnabled());
    EXPECT_EQ(w->scope().ScopeKind, 0);
    EXPECT_EQ(w->scope().ScopeCount, 0);
    EXPECT_EQ(w->scopeText(), "по всем группам");
    w->Выбор_Click(0);
    EXPECT_EQ(w->scopeText(), "по всем группам");
    EXPECT_EQ(w->scope().ScopeCount, 0);

    // The chooser: OK replaces the scope and its text, Cancel changes nothing.
    static bool confirm = true;
    // The chooser's answers below are put back when the test ends.
    testutil::Override<bool> dialOKKept(DialOK);
    testutil::Override<QString> vibTextKept(VibText);
    setVibNomHook([](const VibNomProps& props) {
        EXPECT_EQ(props.bMod, 0);
        EXPECT_FALSE(props.bPgg);
        EXPECT_FALSE(props.bSvs);
        DialOK = confirm;
        if (!confirm) return;
        VibTip = 1;
        VibKol = 2;
        VibIDs = {0, 1, 2};
        VibText = "Программирование, Сети";
    });
    w->cmdVib_Click();
    EXPECT_EQ(w->scope().ScopeKind, 1);
    EXPECT_EQ(w->scope().ScopeIDs, (QList<qint32>{0, 1, 2}));
    EXPECT_EQ(w->scopeText(), "по специальностям: Программирование, Сети");
    confirm = false;
    w->cmdVib_Click();
    EXPECT_EQ(w->scope().ScopeKind, 1);
    EXPECT_EQ(w->rtb1->toPlainText(), "Программирование, Сети");
    setVibNomHook(nullptr);

    // The own chooser's results are kept while "Все" is chosen and taken again with "Выбрать", whatever another
    // window's chooser leaves meanwhile.
    w->Выбор_Click(0);
    EXPECT_EQ(w->scope().ScopeCount, 0);
    VibTip = 2;
    VibKol = 1;
    VibIDs = {0, is1};
    w->Выбор_Click(1);
    EXPECT_EQ(w->scope().ScopeKind, 1);
    EXPECT_EQ(w->scope().ScopeCount, 2);
    EXPECT_EQ(w->scope().ScopeIDs, (QList<qint32>{0, 1, 2}));

    // A command with "Все" selected works on every group whatever was chosen before.
    w->Выбор_Click(0);
    ui::Script s{ui::button(ui::vbNo)};
    w->Command1_Click(1);
    EXPECT_TRUE(s.messages()[0].contains("\" по всем группам?"));
}

// The window brought back after the database check keeps its own chooser's choice for "Выбрать", as it kept it
// before.
TEST_F(Dialog, OwnChoiceComesBackWithTheWindow) {
    testutil::Override<bool> dialOKKept(DialOK);
    testutil::Override<QString> vibTextKept(VibText);
    testutil::Override<int> vibTipKept(VibTip);
    testutil::Override<qint32> vibKolKept(VibKol);
    testutil::Override<QList<qint32>> vibIDsKept(VibIDs);
    static qint32 group = 0;
    group = is1;
    setVibNomHook([](const VibNomProps&) {
        DialOK = true;
        VibTip = 2;
        VibKol = 1;
        VibIDs = {0, group};
        VibText = "ИС-1";
    });
    auto w = window();
    w->Выбор_Click(1);
    w->cmdVib_Click();
    setVibNomHook(nullptr);
    w->Выбор_Click(0);
    const QVariantMap state = w->viewState();
    w.reset();

    auto again = window();
    again->restoreView(state);
    EXPECT_EQ(again->scope().ScopeKind, 0);
    again->Выбор_Click(1);
    EXPECT_EQ(again->scope().ScopeKind, 2);
    EXPECT_EQ(again->scope().ScopeIDs, (QList<qint32>{0, is1}));
}

TEST_F(Dialog, ProtocolLinesAreAppended) {
    auto w = window();
    OsnProtokol.clear();
    w->AddProtocolLine("первая", 0);
    w->AddProtocolLine("вторая", 1);
    EXPECT_EQ(w->Text2->toPlainText(), "первая\nвторая");
    EXPECT_EQ(OsnProtokol, "первая\r\nвторая\r\n");
}

TEST_F(Dialog, OkMakesTheChosenProjectTheOneInUse) {
    addLesson(row, QDate(1999, 9, 6), 1, 2, false, ivanov, is1, r101);
    auto w = window();
    w->show();
    choose(*w, 2);
    w->OKButton_Click();
    EXPECT_EQ(veros(), 2);
    EXPECT_EQ(GetFieldValue("SELECT NAZNA FROM SPNAGR", "NAZNA").toInt(), 1);
    EXPECT_FALSE(w->isVisible());
}

// Completing for chosen groups, as the user picks them with "Выбрать": the question names the groups, and the run
// places the lessons of those groups only, leaving another group's workload to a later run.
TEST_F(Dialog, CompletingForChosenGroupsNamesThemAndPlacesOnlyTheirs) {
    const int is2 = group("ИС-2");
    const int other = item(ivanov, is2, lecture, math, 2);
    auto w = window();
    w->show();
    testutil::Override<bool> dialOKKept(DialOK);
    testutil::Override<QString> vibTextKept(VibText);
    testutil::Override<int> vibTipKept(VibTip);
    testutil::Override<qint32> vibKolKept(VibKol);
    testutil::Override<QList<qint32>> vibIDsKept(VibIDs);
    static int chosenGroup = 0;
    chosenGroup = is1;
    setVibNomHook([](const VibNomProps&) {
        DialOK = true;
        VibTip = 2;
        VibKol = 1;
        VibIDs = {0, chosenGroup};
        VibText = "ИС-1";
    });
    QTest::mouseClick(w->Выбор[1], Qt::LeftButton);
    ASSERT_TRUE(w->cmdVib->isEnabled());
    QTest::mouseClick(w->cmdVib, Qt::LeftButton);
    setVibNomHook(nullptr);
    EXPECT_EQ(w->rtb1->toPlainText(), "ИС-1");
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbNo)};
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    ASSERT_FALSE(s.messages().isEmpty());
    EXPECT_EQ(s.messages()[0], "Досоставить основное расписание в проекте: \"" + w->Cm1->currentText() +
                                   "\" по группам: ИС-1?\n(Все назначенные ранее занятия останутся на своих местах)");
    const auto placed = [](int idn) {
        return GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDN=? AND ZP=False", "n", {idn}).toInt();
    };
    EXPECT_EQ(placed(row), 6) << w->Text2->toPlainText().toStdString();
    EXPECT_EQ(placed(other), 0);
}

// A file without its table of projects (another program tidied it away): the window opens with no project chosen,
// the usage log says why, and composing is refused as with no project at all.
TEST_F(Dialog, AFileWithoutItsProjectsTableRefusesComposingAndSaysWhyInTheLog) {
    const auto passedOver = [this] {
        return QString::fromUtf8(testutil::readFile(dir_.file("logger"))).count(QStringLiteral("Пропущена ошибка"));
    };
    const int before = passedOver();
    DB->Execute("DROP TABLE SPRASP;");
    InvalidateProjectCache();
    auto w = window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_GT(passedOver(), before);
    EXPECT_EQ(w->Cm1->currentIndex(), -1);
    ui::Script s{ui::button(ui::vbOK)};
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    EXPECT_EQ(s.messages(), QStringList{M2});
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI", "n").toInt(), 0);
}
