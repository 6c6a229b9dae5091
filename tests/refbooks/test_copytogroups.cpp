// Copying workload rows and lesson times to other groups through the multi-level chooser: where copies go,
// what they hold, the link option, the recount of the target groups, and a failed copy that writes nothing.
#include <QCheckBox>
#include <QRadioButton>

#include "current/calc.h"
#include "refbooks/rowselection.h"
#include "rowcmd_fixture.h"
#include "settings/VibNom.h"

class CopyTest : public RowCmd {
    // What SetUp sets of these, and the chooser hands back, is put back as the test found it.
    testutil::Override<int> vibTipKept_{VibTip};
    testutil::Override<qint32> vibKolKept_{VibKol};
    testutil::Override<QList<qint32>> vibIdsKept_{VibIDs};
    testutil::Override<bool> vibSvyazKept_{VibSvyaz};

protected:
    void SetUp() override {
        RowCmd::SetUp();
        InstallVibNom();
        VibTip = 0;
        VibKol = 0;
        VibIDs.clear();
        VibSvyaz = false;
        idp = teacher("Смирнова А.А.");
        g11 = group("ИС-11");
        g12 = group("ИС-12");
        g13 = group("ИС-13");
        g14 = group("ИС-14");
        setRasp("DATNT", QDate(2026, 9, 1));
        setRasp("DATKT", QDate(2026, 12, 31));
    }
    // A workload row of a whole term with stale planned lessons and placed and done figures.
    int source(int idg, int stream = 0) {
        const int idn = workload({idp, idg, idd, idt, 72, 99, 4, stream});
        DB->Execute("UPDATE SPNAGR SET DATNN=?, DATKK=?, K_UR=2, CUR=3, CPL=5, CZP=1 WHERE IDN=?",
                    {QDate(2026, 9, 1), QDate(2026, 12, 31), idn});
        return idn;
    }
    // The chooser's answer: its level `level` (1 specialties, 2 groups) with the `ticked` boxes, and the link option.
    static ui::Answer chooser(int level, const QStringList& ticked, bool link = false) {
        return ui::dialog([=](QDialog* d) {
            auto* v = static_cast<VibNom*>(d);
            v->option(level)->click();
            for (auto* b : v->boxes(level)) b->setChecked(ticked.contains(b->text()));
            if (link) v->linkBox()->setChecked(true);
            v->OKButton_Click();
            return d->result();
        });
    }
    // Runs the copy on the selected keys: the chooser at level 2 with `ticked` groups (and the link option),
    // then the answers.
    QStringList run(frmSPRAV& w, const QList<int>& keys, const QStringList& ticked, bool link,
                    std::initializer_list<ui::Answer> answers) {
        w.Ref();
        select(w, w.Спр, keys);
        ui::Script s{chooser(2, ticked, link)};
        for (const auto& a : answers) s.add(a);
        CopyToGroups(w, w.Спр);
        return s.messages();
    }
    int rowsOf(int idg) { return count("SELECT * FROM SPNAGR WHERE IDG=?", {idg}); }
    int idp = 0, g11 = 0, g12 = 0, g13 = 0, g14 = 0;
};

TEST_F(CopyTest, OneRowGoesOnlyToTheTickedGroupsWithFreshFigures) {
    const int idn = source(g11);
    auto w = open(0);
    const QStringList m = run(*w, {idn}, {"ИС-12", "ИС-13"}, false, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0],
              "Сейчас произойдет копирование выделенных Вами строк нагрузки на учебные группы: ИС-12, ИС-13. "
              "После нажатия \"Да\" это будет невозможно отменить. Копировать?");
    EXPECT_EQ(m[1], "Создано строк: 2.");
    EXPECT_EQ(rowsOf(g11), 1);
    EXPECT_EQ(rowsOf(g12), 1);
    EXPECT_EQ(rowsOf(g13), 1);
    EXPECT_EQ(rowsOf(g14), 0);
    EXPECT_EQ(StatusText(), "Готово");
    auto copies = DB->OpenRecordset("SELECT * FROM SPNAGR WHERE IDN<>? ORDER BY IDG", dao::dbOpenSnapshot, {idn});
    for (; !copies->Eof(); copies->MoveNext()) {
        EXPECT_EQ(copies->value("IDP").toInt(), idp);
        EXPECT_EQ(copies->value("CHSEM").toInt(), 72);
        EXPECT_EQ(copies->value("IDNN").toInt(), 0);
        for (const char* f : {"NAZNA", "K_UR", "CUR", "CPL", "CZP"}) EXPECT_EQ(copies->value(f).toInt(), 0) << f;
        // Planned lessons recounted for the target group, not taken over.
        EXPECT_NE(copies->value("CH").toInt(), 99);
    }
    const int ch12 = value("SELECT CH AS v FROM SPNAGR WHERE IDG=?", {g12}).toInt();
    CalcHours(0);
    EXPECT_EQ(value("SELECT CH AS v FROM SPNAGR WHERE IDG=?", {g12}).toInt(), ch12);
    // The source's own figures are untouched.
    EXPECT_EQ(value("SELECT NAZNA AS v FROM SPNAGR WHERE IDN=?", {idn}).toInt(), 4);
}

// The chooser used to add the focused row's group to the choice, so a selected row of another group was also
// copied into the focused row's group, which nobody ticked.
TEST_F(CopyTest, RowsOfTwoGroupsGoNowhereUnticked) {
    const int a = source(g11), b = source(g14);
    auto w = open(0);
    const QStringList m = run(*w, {a, b}, {"ИС-12", "ИС-13"}, false, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    EXPECT_EQ(m.value(1), "Создано строк: 4.");
    EXPECT_EQ(rowsOf(g11), 1);
    EXPECT_EQ(rowsOf(g14), 1);
    EXPECT_EQ(rowsOf(g12), 2);
    EXPECT_EQ(rowsOf(g13), 2);
}

TEST_F(CopyTest, TheLinkOptionPutsSourceAndCopiesInOneNewStream) {
    const int idn = source(g11);
    auto w = open(0);
    run(*w, {idn}, {"ИС-12", "ИС-13"}, true, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    EXPECT_EQ(count("SELECT * FROM SPNAGR WHERE IDNN=?", {idn}), 3);

    // A source already in stream 57 brings its copies there and stays as it is.
    const int linked = source(g11, 57);
    run(*w, {linked}, {"ИС-14"}, true, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    EXPECT_EQ(count("SELECT * FROM SPNAGR WHERE IDNN=57 AND IDG=?", {g14}), 1);
    EXPECT_EQ(idnn(linked), 57);
}

// The copy's new stream must not take a number that another stream still carries.
TEST_F(CopyTest, ALinkedCopyOfADetachedHeadStartsAStreamOfItsOwn) {
    const int head = source(g11);
    const int partner = source(g12, head), partner2 = source(g13, head);
    auto w = open(0);
    run(*w, {head}, {"ИС-14"}, true, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    const int stream = idnn(head);
    EXPECT_NE(stream, head);
    EXPECT_EQ(count("SELECT * FROM SPNAGR WHERE IDNN=?", {stream}), 2);
    EXPECT_EQ(count("SELECT * FROM SPNAGR WHERE IDNN=?", {head}), 2);
    EXPECT_EQ(idnn(partner), head);
    EXPECT_EQ(idnn(partner2), head);
}

// A copy that cannot be written leaves nothing of the run, the source's stream included, and says why.
TEST_F(CopyTest, AFailedCopyWritesNothingAndSaysWhy) {
    const int idn = source(g11);
    refuse(QString("CREATE TRIGGER no_copy BEFORE INSERT ON SPNAGR WHEN NEW.IDG = %1 BEGIN "
                   "SELECT RAISE(ABORT, 'группа закрыта'); END;")
               .arg(g13));
    auto w = open(0);
    const QStringList m = run(*w, {idn}, {"ИС-12", "ИС-13"}, true, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[1].startsWith("Строки не были скопированы: ")) << m[1].toStdString();
    EXPECT_TRUE(m[1].contains("группа закрыта")) << m[1].toStdString();
    EXPECT_EQ(count("SELECT * FROM SPNAGR"), 1);
    EXPECT_EQ(idnn(idn), 0);
    EXPECT_EQ(StatusText(), "Строки не были скопированы.");
}

TEST_F(CopyTest, NoToTheQuestionAndCancelInTheChooserWriteNothing) {
    const int idn = source(g11);
    auto w = open(0);
    run(*w, {idn}, {"ИС-12"}, false, {ui::button(ui::vbNo)});
    EXPECT_EQ(StatusText(), "Строки не были скопированы.");
    select(*w, w->Спр, {idn});
    {
        ui::Script s{ui::dialog([](QDialog* d) {
            // The chooser reopens at the level and ticks last confirmed.
            auto* v = static_cast<VibNom*>(d);
            EXPECT_EQ(v->selectedLevel(), 2);
            v->CancelButton_Click();
            return d->result();
        })};
        CopyToGroups(*w, w->Спр);
    }
    EXPECT_EQ(StatusText(), "Готово");
    EXPECT_EQ(count("SELECT * FROM SPNAGR"), 1);
}

TEST_F(CopyTest, SubgroupsSkipTheSourcesOwn) {
    KolPgr = 2;
    const int idn = source(g11);
    DB->Execute("UPDATE SPNAGR SET IDGG=1 WHERE IDN=?", {idn});
    EXPECT_EQ(InTransaction([&] { return CopyWorkloadRows({idn}, 3, 3, {0, 0, 1, 2}, false); }), 2);
    EXPECT_EQ(count("SELECT * FROM SPNAGR WHERE IDG=? AND IDGG IN (0, 2)", {g11}), 2);
}

TEST_F(CopyTest, LessonTimesOverwriteOrAdd) {
    add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "8:30-10:00"}, {"IDG", g11}});
    add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "9:00-10:30"}, {"IDG", g12}});
    auto w = open(10);
    w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findData(g11));
    const QStringList m = run(*w, {1}, {"ИС-12", "ИС-13"}, false, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(
        m[0].startsWith("Сейчас произойдет копирование выделенных Вами строк времени занятий на учебные "
                        "группы: "));
    EXPECT_EQ(m[1], "Создано строк: 2.");
    EXPECT_EQ(value("SELECT NAIM AS v FROM UR_TIME WHERE IDUR=1 AND IDG=?", {g12}).toString(), "8:30-10:00");
    EXPECT_EQ(value("SELECT NAIM AS v FROM UR_TIME WHERE IDUR=1 AND IDG=?", {g13}).toString(), "8:30-10:00");
    EXPECT_EQ(count("SELECT * FROM UR_TIME WHERE IDG=?", {g12}), 1);
    EXPECT_EQ(count("SELECT * FROM UR_TIME WHERE IDG=?", {g14}), 0);
}

// Lesson times copied by specialty: every group of the ticked specialty but the source's own takes the chosen
// times, lesson 0 among them; the question names the choice.
TEST_F(CopyTest, LessonTimesGoToTheGroupsOfATickedSpecialtyLessonZeroToo) {
    const int ido = add("SPOTD", "IDO", {{"NAIM", "Информатика"}});
    add("SPOTD", "IDO", {{"NAIM", "Экономика"}});
    DB->Execute("UPDATE SPGRUP SET IDO=? WHERE IDG IN (?, ?, ?)", {ido, g11, g12, g13});
    add("UR_TIME", "IDUR", {{"IDUR", 0}, {"NAIM", "7:45-8:30"}, {"IDG", g11}});
    add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "8:30-10:00"}, {"IDG", g11}});
    add("UR_TIME", "IDUR", {{"IDUR", 2}, {"NAIM", "10:10-11:40"}, {"IDG", g11}});
    auto w = open(10);
    w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findData(g11));
    w->Ref();
    select(*w, w->Спр, {-1, 1});
    ui::Script s{chooser(1, {"Информатика"}), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    CopyToGroups(*w, w->Спр);
    EXPECT_EQ(s.messages(),
              (QStringList{"Сейчас произойдет копирование выделенных Вами строк времени занятий на паралели: "
                           "Информатика. После нажатия \"Да\" это будет невозможно отменить. Копировать?",
                           "Создано строк: 4."}));
    for (int g : {g12, g13}) {
        EXPECT_EQ(value("SELECT NAIM AS v FROM UR_TIME WHERE IDUR=0 AND IDG=?", {g}).toString(), "7:45-8:30");
        EXPECT_EQ(value("SELECT NAIM AS v FROM UR_TIME WHERE IDUR=1 AND IDG=?", {g}).toString(), "8:30-10:00");
        EXPECT_EQ(count("SELECT * FROM UR_TIME WHERE IDG=?", {g}), 2);
    }
    EXPECT_EQ(count("SELECT * FROM UR_TIME WHERE IDG=?", {g14}), 0);
    EXPECT_EQ(count("SELECT * FROM UR_TIME WHERE IDG=?", {g11}), 3);
}

// A workload row copied by specialty goes to every other group of the ticked specialty, never to its own group
// again nor to a group of another specialty.
TEST_F(CopyTest, AWorkloadRowGoesToTheOtherGroupsOfATickedSpecialty) {
    const int ido = add("SPOTD", "IDO", {{"NAIM", "Информатика"}});
    const int other = add("SPOTD", "IDO", {{"NAIM", "Экономика"}});
    DB->Execute("UPDATE SPGRUP SET IDO=? WHERE IDG IN (?, ?, ?)", {ido, g11, g12, g13});
    DB->Execute("UPDATE SPGRUP SET IDO=? WHERE IDG=?", {other, g14});
    const int idn = source(g11);
    auto w = open(0);
    w->Ref();
    select(*w, w->Спр, {idn});
    ui::Script s{chooser(1, {"Информатика"}), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    CopyToGroups(*w, w->Спр);
    EXPECT_EQ(s.messages(),
              (QStringList{"Сейчас произойдет копирование выделенных Вами строк нагрузки на паралели: Информатика. "
                           "После нажатия \"Да\" это будет невозможно отменить. Копировать?",
                           "Создано строк: 2."}));
    EXPECT_EQ(rowsOf(g11), 1);
    EXPECT_EQ(rowsOf(g12), 1);
    EXPECT_EQ(rowsOf(g13), 1);
    EXPECT_EQ(rowsOf(g14), 0);
}

// Lesson times refused by the database part way: neither the group whose time was overwritten nor the one that
// would have gained a time keeps anything of the run, and the user is told why.
TEST_F(CopyTest, LessonTimesRefusedWriteNothing) {
    const struct {
        const char* name;
        const char* trigger;
    } cases[] = {
        {"an overwritten time",
         "CREATE TRIGGER no_time BEFORE UPDATE ON UR_TIME BEGIN "
         "SELECT RAISE(ABORT, 'группа закрыта'); END;"},
        {"an added time",
         "CREATE TRIGGER no_time BEFORE INSERT ON UR_TIME BEGIN "
         "SELECT RAISE(ABORT, 'группа закрыта'); END;"},
    };
    add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "8:30-10:00"}, {"IDG", g11}});
    add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "9:00-10:30"}, {"IDG", g12}});
    auto w = open(10);
    w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findData(g11));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        refuse(c.trigger);
        const QStringList m = run(*w, {1}, {"ИС-12", "ИС-13"}, false, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
        ASSERT_EQ(m.size(), 2);
        EXPECT_TRUE(m[1].startsWith("Строки не были скопированы: ")) << m[1].toStdString();
        EXPECT_TRUE(m[1].contains("группа закрыта")) << m[1].toStdString();
        EXPECT_EQ(value("SELECT NAIM AS v FROM UR_TIME WHERE IDUR=1 AND IDG=?", {g12}).toString(), "9:00-10:30");
        EXPECT_EQ(count("SELECT * FROM UR_TIME WHERE IDG=?", {g13}), 0);
        EXPECT_EQ(StatusText(), "Строки не были скопированы.");
        refuse("DROP TRIGGER no_time;");
    }
}

// A selected row that someone else deleted after the list was read is left out of the copy; the rows still there
// are copied and counted.
TEST_F(CopyTest, ARowDeletedSinceTheListWasReadIsLeftOut) {
    const struct {
        const char* name;
        int kind;
        std::function<QList<int>()> build;  // the two selected keys, the first of which goes
        const char* gone;
        const char* copies;  // the rows the copy made, in the groups ИС-12 and ИС-13
    } cases[] = {
        {"workload", 0,
         [this] {
             return QList<int>{source(g11), source(g11)};
         },
         "DELETE FROM SPNAGR WHERE IDN=%1", "SELECT * FROM SPNAGR WHERE IDG<>%1"},
        {"lesson times", 10,
         [this] {
             add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "8:30-10:00"}, {"IDG", g11}});
             add("UR_TIME", "IDUR", {{"IDUR", 2}, {"NAIM", "10:10-11:40"}, {"IDG", g11}});
             return QList<int>{1, 2};
         },
         "DELETE FROM UR_TIME WHERE IDUR=%1", "SELECT * FROM UR_TIME WHERE IDG<>%1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<int> keys = c.build();
        auto w = open(c.kind);
        if (c.kind == 10) w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findData(g11));
        w->Ref();
        select(*w, w->Спр, keys);
        DB->Execute(QString(c.gone).arg(keys[0]));
        ui::Script s{chooser(2, {"ИС-12", "ИС-13"}), ui::button(ui::vbYes), ui::button(ui::vbOK)};
        CopyToGroups(*w, w->Спр);
        EXPECT_EQ(s.messages().value(1), "Создано строк: 2.");
        EXPECT_EQ(count(QString(c.copies).arg(g11)), 2);
    }
}
