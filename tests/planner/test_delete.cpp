// Deleting a main timetable: what the answers and the scope take, the journal group and its Undo, the
// placed counts, and a failure that leaves everything as it was.
#include <sqlite3.h>

#include "current/calc.h"
#include "current/undo.h"
#include "data/longcommand.h"
#include "data/status.h"
#include "override.h"
#include "planner/delosn.h"
#include "planner_fixture.h"
#include "platform/compat/vb.h"
#include "platform/db/bulkwrite.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "rowsbetweenturns.h"

using planner::Scope;

namespace {

const QString kProject = QStringLiteral("1*. осень");

class Deletion : public PlannerDb {
public:
    void SetUp() override {
        PlannerDb::SetUp();
        seed();
    }

    // Groups 1 and 2 of specialties 1 and 2, and project 1's rows: of group 1 a lesson placed by the
    // builder, one placed by hand and a ban; of group 2 a lesson; a ban of the teacher alone. Project 2
    // has one lesson. The journal is empty.
    void seed() {
        resetData();
        CloseRs(rsLast);
        OpenJournal();
        ResetUndoRedo();
        basics();
        is2 = group("ИС-2", 2);
        w1 = item(ivanov, is1, lecture, math, 6);
        w2 = item(ivanov, is2, lecture, math, 6);
        const QDate monday = vb::DateFromSerial(vb::kMainCycleStart);
        autoLesson = addLesson(w1, monday, 1, 1, false, ivanov, is1, r101);
        handLesson = addLesson(w1, monday.addDays(1), 2, 1, false, ivanov, is1, r101);
        DB->Execute("UPDATE UROKI SET HAND = True WHERE ID = ?;", {handLesson});
        groupBan = addLesson(0, monday, 3, 1, true, 0, is1, 0);
        otherLesson = addLesson(w2, monday, 2, 1, false, ivanov, is2, r101);
        teacherBan = addLesson(0, monday, 4, 1, true, ivanov, 0, 0);
        otherProject = addLesson(w1, monday, 1, 2, false, ivanov, is1, r101);
        CalcNazna(1, 0);
    }

    QList<int> remaining() {
        QList<int> ids;
        auto rs = DB->OpenRecordset("SELECT ID FROM UROKI ORDER BY ID", dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) ids << rs->value(0).toInt();
        return ids;
    }
    int nazna(int idn) { return value("SPNAGR", "NAZNA", "IDN", idn).toInt(); }

    // The dialogue answered Yes to the question and the confirmation, the three kinds as given.
    QStringList run(const Scope& scope, const QString& scopeText, bool automatic, bool byHand, bool bans) {
        const auto yn = [](bool b) { return ui::button(b ? ui::vbYes : ui::vbNo); };
        ui::Script s{ui::button(ui::vbYes), yn(automatic),       yn(byHand), yn(bans),
                     ui::button(ui::vbYes), ui::button(ui::vbOK)};
        planner::AskDelOsnRasp(kProject, 1, scope, scopeText);
        EXPECT_EQ(s.unanswered(), 0u);
        return s.messages();
    }

    int is2 = 0, w1 = 0, w2 = 0;
    int autoLesson = 0, handLesson = 0, groupBan = 0, otherLesson = 0, teacherBan = 0, otherProject = 0;
};

}  // namespace

TEST_F(Deletion, TheDialogueAsksInOrder) {
    const QStringList asked = run({}, "по всем группам", true, true, false);
    EXPECT_EQ(asked, (QStringList{"Удалить проект основного расписания: \"1*. осень\" по всем группам?",
                                  "Удалять занятия, назначенные автоматически?",
                                  "Удалять занятия, назначенные вручную?", "Удалять запреты?",
                                  "Подтвердите удаление проекта основного расписания: \"1*. осень\". Удалить?",
                                  "Основное расписание удалено."}));
}

TEST_F(Deletion, WhatTheAnswersAndTheScopeTake) {
    struct Case {
        const char* name;
        Scope scope;
        bool automatic, byHand, bans;
        std::function<QList<int>(Deletion&)> left;
    };
    const std::vector<Case> cases = {
        {"everything, all groups", {}, true, true, true, [](Deletion& t) { return QList<int>{t.otherProject}; }},
        {"automatic only",
         {},
         true,
         false,
         false,
         [](Deletion& t) {
             return QList<int>{t.handLesson, t.groupBan, t.teacherBan, t.otherProject};
         }},
        {"by hand only",
         {},
         false,
         true,
         false,
         [](Deletion& t) {
             return QList<int>{t.autoLesson, t.groupBan, t.otherLesson, t.teacherBan, t.otherProject};
         }},
        // Bans of a teacher belong to no group and stay with a scope of chosen groups.
        {"group 1, everything", chosenScope(2, {1}), true, true, true,
         [](Deletion& t) {
             return QList<int>{t.otherLesson, t.teacherBan, t.otherProject};
         }},
        {"specialty 2, everything", chosenScope(1, {2}), true, true, true,
         [](Deletion& t) {
             return QList<int>{t.autoLesson, t.handLesson, t.groupBan, t.teacherBan, t.otherProject};
         }},
        {"nothing",
         {},
         false,
         false,
         false,
         [](Deletion& t) {
             return QList<int>{t.autoLesson, t.handLesson, t.groupBan, t.otherLesson, t.teacherBan, t.otherProject};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        Scope scope = c.scope;
        if (scope.ScopeKind == 2) scope.ScopeIDs[1] = is1;
        const QStringList asked = run(scope, "по выбранным", c.automatic, c.byHand, c.bans);
        EXPECT_EQ(asked.last(), "Основное расписание удалено.");
        EXPECT_EQ(remaining(), c.left(*this));
        const int gone = 6 - static_cast<int>(c.left(*this).size());
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), gone);
    }
}

TEST_F(Deletion, ChosenGroupsGoUnderOneMarkerAndOneUndoBringsThemBack) {
    ASSERT_EQ(nazna(w1), 2);
    ASSERT_EQ(nazna(w2), 1);
    static int refills = 0;
    setRefFormsHook([] { ++refills; });
    run(chosenScope(2, {is1}), "по группам: ИС-1", true, true, false);
    setRefFormsHook(nullptr);
    EXPECT_EQ(refills, 1);  // the board in front shows the deletion at once
    EXPECT_EQ(remaining(), (QList<int>{groupBan, otherLesson, teacherBan, otherProject}));
    auto rs = DB->OpenRecordset("SELECT IDUR, REC, KOM, [ONE], CALC, IDG FROM [LAST] ORDER BY ID", dao::dbOpenSnapshot);
    QList<int> journalled;
    QSet<bool> markers;
    for (; !rs->Eof(); rs->MoveNext()) {
        journalled << rs->value("IDUR").toInt();
        EXPECT_EQ(rs->value("REC").toInt(), 0);
        EXPECT_EQ(rs->value("KOM").toString(), "удаление основного расписани (вер.1)");
        EXPECT_TRUE(rs->value("CALC").toBool());
        EXPECT_EQ(rs->value("IDG").toInt(), is1);
        markers << rs->value("ONE").toBool();
    }
    EXPECT_EQ(journalled, (QList<int>{autoLesson, handLesson}));
    EXPECT_EQ(markers.size(), 1);
    EXPECT_EQ(nazna(w1), 0);
    EXPECT_EQ(nazna(w2), 1);
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить удаление основного расписани (вер.1)");

    UndoLast();
    EXPECT_EQ(
        GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR = 1 AND IDG = ? AND ZP = False", "n", {is1}).toInt(),
        2);
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR = 1 AND HAND = True", "n").toInt(), 1);
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI", "n").toInt(), 6);
}

// Lessons that stay keep counting: a deletion of bans, or of the lessons placed by hand, recounts the
// placed lessons rather than clearing them.
TEST_F(Deletion, PlacedCountsFollowWhatIsLeft) {
    run({}, "по всем группам", false, false, true);
    EXPECT_EQ(remaining(), (QList<int>{autoLesson, handLesson, otherLesson, otherProject}));
    EXPECT_EQ(nazna(w1), 2);
    EXPECT_EQ(nazna(w2), 1);
    run({}, "по всем группам", false, true, false);
    EXPECT_EQ(nazna(w1), 1);
    EXPECT_EQ(nazna(w2), 1);
}

TEST_F(Deletion, NothingDeletedLeavesTheJournalAlone) {
    testutil::Override<bool> jurOneKept(JurOne, false);
    run({}, "по всем группам", false, false, false);
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), 0);
    EXPECT_FALSE(JurOne);
    EXPECT_EQ(UndoRedo().undoCaption, "Нельзя отменить");
    EXPECT_EQ(nazna(w1), 2);
}

TEST_F(Deletion, CurrentTimetableLessonsAskFirstAndNoEndsTheDialogue) {
    addLesson(w1, QDate(2026, 9, 7), 1, 0, false, ivanov, is1, r101);
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbNo)};
    planner::AskDelOsnRasp(kProject, 1, {}, "по всем группам");
    EXPECT_EQ(s.messages().last(),
              "В текущем расписании имеются назначенные занятия. Все равно удалить занятия в "
              "основном расписании?");
    EXPECT_EQ(s.asked().back().style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    EXPECT_EQ(remaining().size(), 7);
}

// A write the file refuses half way through the deletion: a lesson row that cannot be deleted, or the journal rows
// of the bans refused after those of the lessons were written.
TEST_F(Deletion, AFailureLeavesLessonsJournalAndMarkerAsTheyWere) {
    for (const char* refused : {"BEFORE DELETE ON UROKI", "BEFORE INSERT ON [LAST] WHEN NEW.ZP <> 0"}) {
        SCOPED_TRACE(refused);
        seed();
        ASSERT_EQ(sqlite3_exec(DB->handle(),
                               (QByteArray("CREATE TEMP TRIGGER keep ") + refused +
                                " BEGIN SELECT RAISE(ABORT, 'locked'); END;")
                                   .constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        testutil::Override<bool> jurOneKept(JurOne, true);
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                     ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK)};
        planner::AskDelOsnRasp(kProject, 1, {}, "по всем группам");
        ASSERT_EQ(sqlite3_exec(DB->handle(), "DROP TRIGGER temp.keep;", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_TRUE(s.messages().last().startsWith("Возникла непредвиденная ошибка при удалении основного расписания: "))
            << s.messages().last().toStdString();
        EXPECT_EQ(s.asked().back().style, ui::vbExclamation);
        EXPECT_EQ(remaining().size(), 6);
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), 0);
        EXPECT_TRUE(JurOne);
        EXPECT_EQ(UndoRedo().undoCaption, "Нельзя отменить");
        EXPECT_EQ(DB->transactionLevel(), 0);
    }
}

// Where the dialogue ends and what it takes: No to the first question or to the confirmation deletes nothing; Yes
// over lessons of the current timetable goes on and deletes the project's rows, leaving the current lessons.
TEST_F(Deletion, NoAtEitherEndKeepsEverythingAndYesOverCurrentLessonsGoesOn) {
    const QString first = "Удалить проект основного расписания: \"1*. осень\" по всем группам?";
    const QString current =
        "В текущем расписании имеются назначенные занятия. Все равно удалить занятия в основном расписании?";
    const QString confirm = "Подтвердите удаление проекта основного расписания: \"1*. осень\". Удалить?";
    const struct Case {
        const char* name;
        bool currentLesson;
        std::vector<int> answers;
        int asked, left;  // questions asked; UROKI rows left of the six and the current lesson
        QString last;
    } cases[] = {
        {"no to the first question", false, {ui::vbNo}, 1, 6, first},
        {"no to the confirmation", false, {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes, ui::vbNo}, 5, 6, confirm},
        {"yes over current lessons",
         true,
         {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes, ui::vbOK},
         7,
         2,
         "Основное расписание удалено."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        if (c.currentLesson) addLesson(w1, QDate(2026, 9, 7), 1, 0, false, ivanov, is1, r101);
        ui::Script s;
        for (const int a : c.answers) s.add(ui::button(a));
        planner::AskDelOsnRasp(kProject, 1, {}, "по всем группам");
        EXPECT_EQ(s.unanswered(), 0u);
        ASSERT_EQ(s.messages().size(), c.asked) << s.messages().join('\n').toStdString();
        EXPECT_EQ(s.messages().last(), c.last);
        EXPECT_EQ(s.messages().contains(current), c.currentLesson);
        EXPECT_EQ(remaining().size(), c.left);
    }
}

// A main timetable of thousands of lessons and bans deleted: the deletion is a long command, the event loop turning
// between a few hundred rows journalled and removed (counted, not timed: every progress point turns the loop here), so
// the window is painted, with its waiting text, while a large institution's timetable goes; the journal keeps the
// lessons first and then the bans, each in the order of their keys, and one Undo brings them all back.
TEST_F(Deletion, ALargeTimetableGoesAFewHundredRowsAtATime) {
    const testutil::Override<int> turnKept{LongCommandTurnMs, 0};
    const QDate monday = vb::DateFromSerial(vb::kMainCycleStart);
    dao::InsertRows(*DB, "UROKI", {"DAT", "UR", "IDN", "IDP", "IDG", "IDA", "IDR", "ZP", "HAND"}, 2400,
                    [&](qsizetype k, QVariantList& row) {
                        row << monday.addDays(k % 6) << int(1 + k % 4) << w1 << ivanov << is1 << r101 << 1
                            << (k % 5 == 0) << (k % 3 == 0);
                    });
    const int before = GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=1", "n").toInt();
    RowsBetweenTurns rows;
    const QStringList said = run(Scope{}, "по всем группам", true, true, true);
    rows.stop();
    EXPECT_EQ(said.last(), "Основное расписание удалено.");
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=1", "n").toInt(), 0);
    EXPECT_LE(rows.mostWritten(), 1100) << "rows written without a turn of the event loop";
    EXPECT_EQ(rows.painted(), QStringList{"Удаляется основное расписание."});
    // Lessons (CALC True) before bans, each run in key order.
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), before);
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST] a INNER JOIN [LAST] b ON b.ID = a.ID + 1 WHERE "
                            "(a.ZP = b.ZP AND b.IDUR < a.IDUR) OR (a.ZP=True AND b.ZP=False)",
                            "n")
                  .toInt(),
              0);
    UndoLast();
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=1", "n").toInt(), before);
}
