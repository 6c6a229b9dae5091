// The change journal: groups, Undo and Redo.
#include <sqlite3.h>

#include <QRandomGenerator>
#include <QScopeGuard>

#include "calc_fixture.h"
#include "current/calc.h"
#include "current/undo.h"
#include "data/journal.h"
#include "data/status.h"

namespace {

class JournalTest : public CalcDb {
protected:
    void SetUp() override {
        CalcDb::SetUp();
        setRasp("DATNT", QDate(2026, 9, 1));
        setRasp("DATKT", QDate(2026, 12, 31));
        setRasp("DATR", QDate(2026, 10, 1));
        OpenJournal();
        ResetUndoRedo();
        idn_ = addWorkload(3, 4, 40, QDate(2026, 9, 1), QDate(2026, 12, 31));
    }
    void TearDown() override {
        CloseRs(rsLast);
        CalcDb::TearDown();
    }

    // A record set on a new lesson of the workload row, not yet written.
    std::unique_ptr<dao::Recordset> newLesson(QDate d, int ur) {
        auto rs = DB->OpenRecordset("UROKI", dao::dbOpenTable);
        rs->AddNew();
        rs->setValue("DAT", d);
        rs->setValue("UR", ur);
        rs->setValue("IDN", idn_);
        rs->setValue("IDP", 3);
        rs->setValue("IDG", 4);
        rs->setValue("IDR", 0);
        rs->setValue("ZP", false);
        rs->setValue("MORE", false);
        return rs;
    }

    // What the board's assign command does: one lesson, one journal row.
    int assign(QDate d, int ur, const QString& kom = "назначение занятия") {
        BeginJournalGroup();
        auto rs = newLesson(d, ur);
        const int id = rs->value("ID").toInt();
        JournalAppend(*rs, 1, kom, true);
        rs->Update();
        После_действия();
        return id;
    }

    void cancel(const QList<int>& ids) {
        BeginJournalGroup();
        for (int id : ids) {
            auto rs = DB->OpenRecordset("SELECT * FROM UROKI WHERE ID=?", dao::dbOpenDynaset, {id});
            JournalAppend(*rs, 0, "отмену занятия", true);
            rs->Delete();
        }
        После_действия();
    }

    // One command that moves several lessons to another classroom: one group, one changed row per lesson.
    void replaceClassrooms(const QList<int>& ids, int ida) {
        BeginJournalGroup();
        for (int id : ids) {
            auto rs = DB->OpenRecordset("SELECT * FROM UROKI WHERE ID=?", dao::dbOpenDynaset, {id});
            JournalAppend(*rs, 2, "замену аудитории", false);
            rs->Edit();
            rs->setValue("IDA", ida);
            rs->Update();
        }
        После_действия();
    }
    void replaceClassroom(int id, int ida) { replaceClassrooms({id}, ida); }

    // Every row of a table, every column, in the order of their keys.
    static QList<QVariantList> table(const QString& name) {
        QList<QVariantList> out;
        auto rs = DB->OpenRecordset("SELECT * FROM [" + name + "] ORDER BY ID", dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QVariantList row;
            for (int i = 0; i < rs->FieldCount(); ++i) row << rs->value(i);
            out << row;
        }
        return out;
    }

    QList<int> lessonIds() {
        QList<int> out;
        auto rs = DB->OpenRecordset("SELECT ID FROM UROKI ORDER BY ID", dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) out << rs->value(0).toInt();
        return out;
    }

    QList<bool> markers() {
        QList<bool> out;
        auto rs = DB->OpenRecordset("SELECT [ONE] FROM [LAST] ORDER BY ID", dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) out << rs->value(0).toBool();
        return out;
    }

    // The file closed and opened again, as a new start opens it.
    void reopenFile() {
        CloseRs(rsLast);
        CloseRs(rsRasp);
        DB->Close();
        DB = dao::OpenDatabase(path_, true);
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        OpenJournal();
        ResetUndoRedo();
    }

    QVariantList lessonRow(int id) {
        QVariantList out;
        auto rs = DB->OpenRecordset("SELECT * FROM UROKI WHERE ID=?", dao::dbOpenSnapshot, {id});
        for (const QString& c : LessonColumns()) out << rs->value(c);
        return out;
    }

    int idn_ = 0;
};

}  // namespace

TEST_F(JournalTest, AssignUndoRedo) {
    const int first = assign(QDate(2026, 9, 7), 1);
    const int second = assign(QDate(2026, 9, 7), 2);
    EXPECT_EQ(markers(), (QList<bool>{true, false}));  // neighbouring commands carry opposite markers
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить назначение занятия");
    EXPECT_TRUE(UndoRedo().undoEnabled);
    EXPECT_FALSE(UndoRedo().redoEnabled);

    UndoLast();  // takes back only the second
    EXPECT_EQ(lessonIds(), QList<int>{first});
    EXPECT_EQ(StatusText(), "Последнее действие отменено.");
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить назначение занятия");
    EXPECT_EQ(UndoRedo().redoCaption, "Вернуть назначение занятия");
    EXPECT_TRUE(UndoRedo().redoEnabled);

    UndoLast();
    EXPECT_TRUE(lessonIds().isEmpty());
    EXPECT_EQ(UndoRedo().undoCaption, "Нельзя отменить");
    EXPECT_FALSE(UndoRedo().undoEnabled);

    UndoLast();  // nothing left: no change, Redo keeps its state
    EXPECT_EQ(StatusText(), "Последнее действие не было отменено.");
    EXPECT_TRUE(UndoRedo().redoEnabled);

    RedoLast();  // the older group comes first, under a new ID the journal now points at
    const QList<int> ids = lessonIds();
    ASSERT_EQ(ids.size(), 1);
    EXPECT_GT(ids[0], second);
    auto last = DB->OpenRecordset("SELECT IDUR FROM [LAST] ORDER BY ID", dao::dbOpenSnapshot);
    EXPECT_EQ(last->value(0).toInt(), ids[0]);
    EXPECT_EQ(StatusText(), "Действие возвращено.");
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить назначение занятия");
    EXPECT_EQ(UndoRedo().redoCaption, "Вернуть назначение занятия");
    RedoLast();
    EXPECT_EQ(lessonIds().size(), 2);
    EXPECT_EQ(UndoRedo().redoCaption, "Нельзя вернуть");
    EXPECT_FALSE(UndoRedo().redoEnabled);
    RedoLast();
    EXPECT_EQ(StatusText(), "Действие не было возвращено.");
    EXPECT_EQ(lessonIds().size(), 2);
}

TEST_F(JournalTest, ReplacementRoundTripsAllSixteenColumns) {
    const int id = assign(QDate(2026, 9, 7), 1);
    DB->Execute("UPDATE UROKI SET IDA=5, IDD=6, IDGG=1, IDI=2, IDNN=7, IDU=8, DT=?, HAND=True WHERE ID=?",
                {QDateTime(QDate(2026, 9, 1), QTime(10, 30)), id});
    const QVariantList before = lessonRow(id);
    replaceClassroom(id, 9);
    const QVariantList changed = lessonRow(id);
    EXPECT_NE(before, changed);
    UndoLast();
    EXPECT_EQ(lessonRow(id), before);
    EXPECT_EQ(UndoRedo().redoCaption, "Вернуть замену аудитории");
    RedoLast();
    EXPECT_EQ(lessonRow(id), changed);
    UndoLast();
    EXPECT_EQ(lessonRow(id), before);
}

TEST_F(JournalTest, CancellationOfThreeIsUndoneInReverseOrderUnderNewIds) {
    const int a = assign(QDate(2026, 9, 7), 1), b = assign(QDate(2026, 9, 7), 2), c = assign(QDate(2026, 9, 7), 3);
    cancel({a, b, c});
    EXPECT_TRUE(lessonIds().isEmpty());
    UndoLast();
    const QList<int> ids = lessonIds();
    ASSERT_EQ(ids.size(), 3);
    EXPECT_GT(ids[0], c);
    // The third lesson came back first.
    auto rs = DB->OpenRecordset("SELECT UR FROM UROKI ORDER BY ID", dao::dbOpenSnapshot);
    QList<int> urs;
    for (; !rs->Eof(); rs->MoveNext()) urs << rs->value(0).toInt();
    EXPECT_EQ(urs, (QList<int>{3, 2, 1}));
    // Every journal row about a lesson follows it to its new ID, in the earlier groups too.
    auto orphan =
        DB->OpenRecordset("SELECT Count(*) FROM [LAST] WHERE IDUR NOT IN (SELECT ID FROM UROKI)", dao::dbOpenSnapshot);
    EXPECT_EQ(orphan->value(0).toInt(), 0);
    EXPECT_EQ(UndoRedo().redoCaption, "Вернуть отмену занятия");
    RedoLast();
    EXPECT_TRUE(lessonIds().isEmpty());
}

TEST_F(JournalTest, CommandAfterUndoCutsTheRedoTail) {
    assign(QDate(2026, 9, 7), 1);
    assign(QDate(2026, 9, 7), 2);
    UndoLast();
    assign(QDate(2026, 9, 8), 4);
    EXPECT_EQ(markers(), (QList<bool>{true, false}));  // opposite to the last remaining row
    EXPECT_FALSE(UndoRedo().redoEnabled);
    UndoLast();
    UndoLast();
    assign(QDate(2026, 9, 9), 5);  // from before the first row everything goes
    EXPECT_EQ(markers(), QList<bool>{true});
}

// The first command after a start cuts the earlier run's whole journal, a slice of keys at a time: a journal of
// several slices goes whole, and only the rows after the first.
TEST_F(JournalTest, AJournalOfManySlicesIsCutWholeByTheFirstCommandAfterAStart) {
    assign(QDate(2026, 9, 7), 1);
    DB->ExecuteNative(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
        "INSERT INTO \"LAST\" (IDUR, DAT, UR, REC, KOM, \"ONE\", CALC) "
        "SELECT 0, 46272, 1, 1, 'назначение занятия', x % 2, 0 FROM n;");
    const QVariantList first = table("LAST").first();
    reopenFile();
    assign(QDate(2026, 9, 9), 5);
    const QList<QVariantList> journal = table("LAST");
    ASSERT_EQ(journal.size(), 2) << "rows of the earlier run left after the cut";
    EXPECT_EQ(journal.first(), first);
}

// A file opened again: the journal stands on its first row with both commands unavailable, and whether its rows were
// in effect or undone when the earlier run ended is not in the file, so none of them is taken back or applied again.
// The next command cuts every row after the first; Undo then takes back that command and stops.
TEST_F(JournalTest, RowsOfAnEarlierRunAreNeverTakenBackOrAppliedAgain) {
    const struct {
        const char* name;
        int undoneBeforeTheEnd;  // how many of the earlier run's three groups were undone before it ended
        int lessonsAtTheEnd;
    } cases[] = {{"all in effect", 0, 1}, {"the cancellation undone", 1, 2}, {"everything undone", 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DB->Execute("DELETE FROM UROKI");
        DB->Execute("DELETE FROM [LAST]");
        rsLast->Requery();
        ResetUndoRedo();
        const int a = assign(QDate(2026, 9, 7), 1);
        assign(QDate(2026, 9, 7), 2);
        cancel({a});
        for (int i = 0; i < c.undoneBeforeTheEnd; ++i) UndoLast();
        ASSERT_EQ(lessonIds().size(), c.lessonsAtTheEnd);
        const QList<QVariantList> lessonsAtTheEnd = table("UROKI");

        reopenFile();
        EXPECT_EQ(JournalPosition(), table("LAST").first().first().toLongLong());  // the first row
        UndoLast();
        RedoLast();
        EXPECT_EQ(table("UROKI"), lessonsAtTheEnd);

        assign(QDate(2026, 9, 8), 3);  // cuts the rest of the earlier run
        EXPECT_EQ(markers().size(), 2);
        EXPECT_EQ(UndoRedo().undoCaption, "Отменить назначение занятия");
        UndoLast();
        EXPECT_EQ(table("UROKI"), lessonsAtTheEnd);
        EXPECT_EQ(UndoRedo().undoCaption, "Нельзя отменить");
        EXPECT_FALSE(UndoRedo().undoEnabled);
        EXPECT_EQ(UndoRedo().redoCaption, "Вернуть назначение занятия");
        UndoLast();  // the earlier run's row stays as it is
        EXPECT_EQ(StatusText(), "Последнее действие не было отменено.");
        EXPECT_EQ(table("UROKI"), lessonsAtTheEnd);
        RedoLast();
        EXPECT_EQ(lessonIds().size(), c.lessonsAtTheEnd + 1);
        EXPECT_FALSE(UndoRedo().redoEnabled);
    }
}

// A Redo of lessons a bulk command added (one statement puts the whole run back) whose restored lessons do not match
// the journal (here the file drops one of them) is undone whole: no lesson of the run stays, the journal keeps its
// old keys, and the next Redo, once the file takes them, puts back every one.
TEST_F(JournalTest, ARedoOfABulkRunWhoseLessonsDoNotMatchTheJournalLeavesNothingOfIt) {
    BeginJournalGroup();
    for (int ur = 1; ur <= 3; ++ur) {
        auto rs = newLesson(QDate(2026, 9, 8), ur);
        JournalAppend(*rs, 1, "создание занятий", false);  // a bulk command's rows: no recount of their own
        rs->Update();
    }
    После_действия();
    UndoLast();
    ASSERT_TRUE(lessonIds().isEmpty());
    const QList<QVariantList> journal = table("LAST");
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           "CREATE TEMP TRIGGER drop_second BEFORE INSERT ON UROKI WHEN NEW.UR = 2 "
                           "BEGIN SELECT RAISE(IGNORE); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    RedoLast();
    EXPECT_EQ(StatusText(), "Действие не было возвращено.");
    EXPECT_TRUE(lessonIds().isEmpty());
    EXPECT_EQ(table("LAST"), journal);
    EXPECT_EQ(DB->transactionLevel(), 0);
    EXPECT_EQ(UndoRedo().redoCaption, "Вернуть создание занятий");
    ASSERT_EQ(sqlite3_exec(DB->handle(), "DROP TRIGGER temp.drop_second;", nullptr, nullptr, nullptr), SQLITE_OK);
    RedoLast();
    EXPECT_EQ(StatusText(), "Действие возвращено.");
    EXPECT_EQ(lessonIds().size(), 3);
    auto orphan =
        DB->OpenRecordset("SELECT Count(*) FROM [LAST] WHERE IDUR NOT IN (SELECT ID FROM UROKI)", dao::dbOpenSnapshot);
    EXPECT_EQ(orphan->value(0).toInt(), 0);
}

TEST_F(JournalTest, FailedUndoLeavesLessonsAndJournalAsTheyWere) {
    const int a = assign(QDate(2026, 9, 7), 1);
    const int b = assign(QDate(2026, 9, 7), 2);
    replaceClassroom(b, 9);
    cancel({a});
    // The replaced lesson vanished behind the journal's back: its row cannot be reversed.
    DB->Execute("DELETE FROM UROKI WHERE ID=?", {b});
    DB->Execute("UPDATE [LAST] SET [ONE]=[ONE] WHERE ID=0");
    UndoLast();  // the cancellation comes back
    EXPECT_EQ(lessonIds().size(), 1);
    const auto journalBefore = markers();
    const auto lessonsBefore = lessonIds();
    UndoLast();  // the replacement fails: nothing of it stays
    EXPECT_EQ(StatusText(), "Последнее действие не было отменено.");
    EXPECT_EQ(lessonIds(), lessonsBefore);
    EXPECT_EQ(markers(), journalBefore);
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить замену аудитории");
    RedoLast();  // the position did not move: Redo applies the cancellation again
    EXPECT_EQ(StatusText(), "Действие возвращено.");
    EXPECT_TRUE(lessonIds().isEmpty());
}

// A failure half way through a group, after its first rows were already reversed: everything of the group is put
// back as it was, no transaction stays open, and the journal position stays where it stood, so that the next
// Undo or Redo takes the same group and no step is taken twice.
TEST_F(JournalTest, AFailureHalfWayThroughAGroupLeavesNothingOfItAndNoTransactionOpen) {
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "Redo" : "Undo");
        DB->Execute("DELETE FROM UROKI");
        DB->Execute("DELETE FROM [LAST]");
        rsLast->Requery();
        ResetUndoRedo();
        const int a = assign(QDate(2026, 9, 7), 1);
        const int b = assign(QDate(2026, 9, 7), 2);
        replaceClassrooms({a, b}, 9);
        if (redo) {
            UndoLast();
            ASSERT_EQ(StatusText(), "Последнее действие отменено.");
        }
        // The lesson of the row walked second vanished behind the journal's back: Undo walks the group from its
        // last row (lesson b) back to its first (lesson a), Redo the other way round.
        DB->Execute("DELETE FROM UROKI WHERE ID=?", {redo ? b : a});
        const QList<QVariantList> lessons = table("UROKI"), journal = table("LAST");
        ASSERT_EQ(lessons.size(), 1);
        const qint64 position = JournalPosition();
        const UndoRedoState commands = UndoRedo();

        redo ? RedoLast() : UndoLast();
        EXPECT_EQ(StatusText(), redo ? "Действие не было возвращено." : "Последнее действие не было отменено.");
        EXPECT_EQ(DB->transactionLevel(), 0);
        EXPECT_EQ(table("UROKI"), lessons);  // the row walked first is as it was
        EXPECT_EQ(table("LAST"), journal);
        EXPECT_EQ(JournalPosition(), position);
        EXPECT_EQ(UndoRedo().undoCaption, commands.undoCaption);
        EXPECT_EQ(UndoRedo().redoCaption, commands.redoCaption);
        // What is written next stays written: no transaction of the failed walk swallows it.
        const int c = assign(QDate(2026, 9, 8), 3);
        reopenFile();
        EXPECT_TRUE(lessonIds().contains(c));
    }
}

// A write the file refuses half way through Undo or Redo (a rule another program left in it): the lessons, the
// journal and its position stay as they were, no transaction stays open, the usage log keeps why, and once the file
// takes the write again the same Undo or Redo goes through.
TEST_F(JournalTest, AWriteTheFileRefusesDuringUndoOrRedoLeavesEverythingUntilItIsTakenAgain) {
    setLogClock([] { return QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)); });
    const auto clockBack = qScopeGuard([] { setLogClock(nullptr); });
    // One command's rows without a recount of their own, as a bulk command writes them.
    const auto bulk = [&] {
        QList<int> ids;
        BeginJournalGroup();
        for (int ur = 1; ur <= 3; ++ur) {
            auto rs = newLesson(QDate(2026, 9, 8), ur);
            ids << rs->value("ID").toInt();
            JournalAppend(*rs, 1, "создание занятий", false);
            rs->Update();
        }
        После_действия();
        return ids;
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // the commands, and the Undo that leaves something to Redo
        const char* refused;           // the statement the file refuses
        bool redo;
    } cases[] = {
        // The lesson put back has an earlier journal row: every row about it is repointed by one statement.
        {"Undo of a cancellation", [&] { cancel({assign(QDate(2026, 9, 7), 1)}); }, "UPDATE ON [LAST]", false},
        {"Undo of an assignment", [&] { assign(QDate(2026, 9, 7), 1); }, "DELETE ON UROKI", false},
        {"Redo of a bulk run put back", [&] { bulk(), UndoLast(); }, "INSERT ON UROKI", true},
        {"Redo of a bulk run repointed", [&] { bulk(), UndoLast(); }, "UPDATE ON [LAST]", true},
        // A later group is about one of the run's lessons: the run's rows are repointed one lesson at a time.
        {"Redo of a bulk run a later group refers to",
         [&] {
             replaceClassroom(bulk()[1], 9);
             UndoLast();
             UndoLast();
         },
         "UPDATE ON [LAST]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DB->Execute("DELETE FROM UROKI");
        DB->Execute("DELETE FROM [LAST]");
        rsLast->Requery();
        ResetUndoRedo();
        c.before();
        const QList<QVariantList> lessons = table("UROKI"), journal = table("LAST");
        const qint64 position = JournalPosition();
        const QString fail = c.redo ? "Действие не было возвращено." : "Последнее действие не было отменено.";
        const QString done = c.redo ? "Действие возвращено." : "Последнее действие отменено.";
        ASSERT_EQ(sqlite3_exec(DB->handle(),
                               (QByteArray("CREATE TEMP TRIGGER refuse BEFORE ") + c.refused +
                                " BEGIN SELECT RAISE(ABORT, 'locked'); END;")
                                   .constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const int logged = QString::fromUtf8(testutil::readFile(dir_.file("logger"))).count("шаг undo.cpp:");
        WriteLog(QString::fromUtf8(c.name));
        c.redo ? RedoLast() : UndoLast();
        EXPECT_EQ(StatusText(), fail);
        EXPECT_EQ(table("UROKI"), lessons);
        EXPECT_EQ(table("LAST"), journal);
        EXPECT_EQ(JournalPosition(), position);
        EXPECT_EQ(DB->transactionLevel(), 0);
        EXPECT_EQ(QString::fromUtf8(testutil::readFile(dir_.file("logger"))).count("шаг undo.cpp:"), logged + 1);
        ASSERT_EQ(sqlite3_exec(DB->handle(), "DROP TRIGGER temp.refuse;", nullptr, nullptr, nullptr), SQLITE_OK);
        c.redo ? RedoLast() : UndoLast();
        EXPECT_EQ(StatusText(), done);
        EXPECT_NE(table("UROKI"), lessons);
    }
}

TEST_F(JournalTest, UndoRecountsTheWorkload) {
    // A lesson before the working date counts in CUR; its undo recounts it away.
    assign(QDate(2026, 9, 7), 1);
    CalcItogi(0, 0, 0);
    EXPECT_EQ(workload(idn_, "CUR").toInt(), 2);
    UndoLast();
    EXPECT_EQ(workload(idn_, "CUR").toInt(), 0);
    RedoLast();
    EXPECT_EQ(workload(idn_, "CUR").toInt(), 2);
}

// Redo of a group of added lessons: runs of rows that need no recount of their own come back together,
// the others one at a time; either way the lessons come back in journal order, each under the next
// new ID, and every journal row about a lesson, in other groups too, follows it.
TEST_F(JournalTest, RedoOfAddedLessonsGivesNewIdsInJournalOrder) {
    struct Row {
        int ur;
        bool ban;
        bool calc;
        QDate dat;
    };
    const QDate before(2026, 9, 7), after(2026, 10, 5);
    const struct Case {
        const char* name;
        QList<Row> rows;
        bool laterReplacement;  // a later group refers to the second lesson
    } cases[] = {
        {"a run of plain lessons",
         {{1, false, false, before}, {2, false, false, before}, {3, true, false, before}, {4, false, false, after}},
         false},
        {"runs broken by a recounted ban and a recounted lesson",
         {{1, false, false, before},
          {2, false, false, before},
          {3, true, false, after},
          {4, false, false, before},
          {5, false, true, before},
          {6, false, false, before},
          {7, false, false, before}},
         false},
        {"a run whose lesson a later group changed",
         {{1, false, false, before}, {2, false, false, before}, {3, false, false, before}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DB->Execute("DELETE FROM UROKI");
        DB->Execute("DELETE FROM [LAST]");
        rsLast->Requery();
        BeginJournalGroup();
        QList<int> added;
        auto rs = DB->OpenRecordset("UROKI", dao::dbOpenTable);
        for (const Row& r : c.rows) {
            rs->AddNew();
            rs->setValue("DAT", r.dat);
            rs->setValue("UR", r.ur);
            rs->setValue("IDN", idn_);
            rs->setValue("IDP", 3);
            rs->setValue("IDG", 4);
            rs->setValue("IDR", 0);
            rs->setValue("ZP", r.ban);
            added << rs->value("ID").toInt();
            JournalAppend(*rs, 1, "составление основного расписания", r.calc);
            rs->Update();
        }
        После_действия();
        if (c.laterReplacement) replaceClassroom(added[1], 9);
        const qint64 highest = added.last();

        if (c.laterReplacement) UndoLast();
        UndoLast();
        ASSERT_TRUE(lessonIds().isEmpty());
        RedoLast();
        EXPECT_EQ(StatusText(), "Действие возвращено.");
        EXPECT_EQ(UndoRedo().undoCaption, "Отменить составление основного расписания");
        QList<int> expected;
        for (int i = 0; i < c.rows.size(); ++i) expected << int(highest) + 1 + i;
        EXPECT_EQ(lessonIds(), expected);
        auto journal = DB->OpenRecordset("SELECT * FROM [LAST] WHERE REC=1 ORDER BY ID", dao::dbOpenSnapshot);
        for (int i = 0; !journal->Eof(); journal->MoveNext(), ++i) {
            ASSERT_LT(i, expected.size());
            EXPECT_EQ(journal->value("IDUR").toInt(), expected[i]);
            QVariantList row;
            for (const QString& col : LessonColumns()) row << journal->value(col);
            EXPECT_EQ(lessonRow(expected[i]), row) << i;
            EXPECT_EQ(lessonRow(expected[i])[9], QVariant(c.rows[i].ban)) << i;  // ZP
        }
        auto orphan = DB->OpenRecordset("SELECT Count(*) FROM [LAST] WHERE IDUR NOT IN (SELECT ID FROM UROKI)",
                                        dao::dbOpenSnapshot);
        EXPECT_EQ(orphan->value(0).toInt(), 0);
        if (c.laterReplacement) {
            RedoLast();  // finds the changed lesson under its new ID
            EXPECT_EQ(StatusText(), "Действие возвращено.");
            EXPECT_EQ(lessonRow(expected[1])[4], QVariant(9));  // IDA
        }
    }
}

// Seeded random sequences of journalled commands (one lesson assigned, a bulk run of lessons and bans such as
// building or creating a timetable writes, cancellations, classroom changes), Undo, Redo and the file opened again,
// against a plain model: after every step the lessons are the state after the command the journal stands on, and
// Undo and Redo are offered exactly when the model has a state to go to.
TEST_F(JournalTest, RandomSequencesOfCommandsUndoAndRedoFollowThePlainModel) {
    const auto lessonsSeen = [] {
        QStringList out;
        auto rs = DB->OpenRecordset("SELECT DAT, UR, IDN, IDP, IDG, IDGG, IDA, IDD, IDI, IDR, ZP, MORE, HAND FROM UROKI "
                                    "ORDER BY DAT, UR, IDP, IDG, IDA, IDR, ZP, IDN",
                                    dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList row;
            for (int i = 0; i < rs->FieldCount(); ++i) row << rs->value(i).toString();
            out << row.join(u',');
        }
        return out;
    };
    struct Model {
        QList<QStringList> states;
        int position = 0, floor = 0;
        bool undoable() const { return position > floor; }
        bool redoable() const { return position + 1 < states.size(); }
    };
    const QDate days[] = {QDate(2026, 9, 7), QDate(2026, 9, 8), QDate(2026, 10, 5), QDate(2026, 10, 6)};
    const char* bulkTexts[] = {"составление основного расписания", "создание текущего расписания",
                               "удаление текущего расписания"};
    for (quint32 seed = 1; seed <= 24; ++seed) {
        DB->Execute("DELETE FROM UROKI");
        DB->Execute("DELETE FROM [LAST]");
        rsLast->Requery();
        ResetUndoRedo();
        QRandomGenerator r(seed);
        Model model;
        model.states << lessonsSeen();
        QStringList steps;
        for (int n = 0; n < 30; ++n) {
            const QList<int> ids = lessonIds();
            const int what = int(r.bounded(100));
            const qint64 journalBefore = JournalPosition();
            const int rowsBefore = table("LAST").size();
            bool journalled = true;
            if (what < 18 && ids.size() < 12) {
                const QDate d = days[r.bounded(4)];
                const int ur = 1 + int(r.bounded(6));
                steps << QString("назначить %1 %2").arg(d.toString("dd.MM")).arg(ur);
                assign(d, ur);
            } else if (what < 32 && ids.size() < 12) {
                // One command's rows without a recount of their own: lessons of the current timetable or of the
                // main timetable's first project, and bans of a teacher, a group or a classroom among them.
                const QString kom = QString::fromUtf8(bulkTexts[r.bounded(3)]);
                const int count = 2 + int(r.bounded(3));
                steps << QString("%1 (%2 строк)").arg(kom).arg(count);
                BeginJournalGroup();
                auto rs = DB->OpenRecordset("UROKI", dao::dbOpenTable);
                for (int i = 0; i < count; ++i) {
                    const bool ban = r.bounded(3) == 0;
                    const int object = int(r.bounded(3));
                    rs->AddNew();
                    rs->setValue("DAT", days[r.bounded(4)]);
                    rs->setValue("UR", 1 + int(r.bounded(6)));
                    rs->setValue("IDN", ban ? 0 : idn_);
                    rs->setValue("IDP", ban && object != 0 ? 0 : 3);
                    rs->setValue("IDG", ban && object != 1 ? 0 : 4);
                    rs->setValue("IDA", ban && object == 2 ? 7 : 0);
                    rs->setValue("IDR", !ban && r.bounded(4) == 0 ? 1 : 0);
                    rs->setValue("ZP", ban);
                    rs->setValue("MORE", false);
                    JournalAppend(*rs, 1, kom, false);
                    rs->Update();
                }
                После_действия();
            } else if (what < 46 && !ids.isEmpty()) {
                QList<int> chosen;
                for (int i = 0, k = 1 + int(r.bounded(3)); i < k; ++i) {
                    const int id = ids[r.bounded(ids.size())];
                    if (!chosen.contains(id)) chosen << id;
                }
                steps << QString("отменить %1 занятия").arg(chosen.size());
                cancel(chosen);
            } else if (what < 58 && !ids.isEmpty()) {
                QList<int> chosen{ids[r.bounded(ids.size())]};
                const int other = ids[r.bounded(ids.size())];
                if (!chosen.contains(other)) chosen << other;
                const int ida = 10 + int(r.bounded(3));
                steps << QString("заменить аудиторию %1 занятий на %2").arg(chosen.size()).arg(ida);
                replaceClassrooms(chosen, ida);
            } else if (what < 78) {
                journalled = false;
                steps << "Отменить";
                UndoLast();
                if (model.undoable()) --model.position;
            } else if (what < 96) {
                journalled = false;
                steps << "Вернуть";
                RedoLast();
                if (model.redoable()) ++model.position;
            } else {
                journalled = false;
                steps << "закрыть и открыть файл";
                reopenFile();
                model.states.resize(model.position + 1);
                model.floor = model.position;
            }
            if (journalled && (JournalPosition() != journalBefore || table("LAST").size() != rowsBefore)) {
                model.states.resize(model.position + 1);
                model.states << lessonsSeen();
                ++model.position;
            }
            const QString trace = QString("seed %1: %2").arg(seed).arg(steps.join(" | "));
            ASSERT_EQ(lessonsSeen(), model.states[model.position]) << trace.toStdString();
            ASSERT_EQ(UndoRedo().undoEnabled, model.undoable()) << trace.toStdString();
            ASSERT_EQ(UndoRedo().redoEnabled, model.redoable()) << trace.toStdString();
        }
    }
}

// With the change journal not open (a file that failed to open, or closed), Undo and Redo say they did nothing and
// touch no lesson.
TEST_F(JournalTest, WithoutAnOpenJournalUndoAndRedoSayTheyDidNothing) {
    assign(QDate(2026, 9, 7), 1);
    const QList<QVariantList> lessons = table("UROKI");
    CloseRs(rsLast);
    ASSERT_FALSE(rsLast);
    UndoLast();
    EXPECT_EQ(StatusText(), "Последнее действие не было отменено.");
    EXPECT_EQ(table("UROKI"), lessons);
    RedoLast();
    EXPECT_EQ(StatusText(), "Действие не было возвращено.");
    EXPECT_EQ(table("UROKI"), lessons);
    OpenJournal();
}

// What a window that refreshes offers again of the Undo and Redo it offered before: only what the journal at its
// position can still take back or apply again. Rows of an earlier run are never offered, and a journal moved past
// its last row or closed offers nothing.
TEST_F(JournalTest, UndoAndRedoOfferedAgainOnlyWhatTheJournalStillHolds) {
    const struct {
        const char* name;
        std::function<void()> place;  // puts the journal where the case needs it
        bool undo;
        bool redo;
    } cases[] = {
        {"this run's rows, one undone", [] {}, true, true},
        {"an earlier run's rows, one undone", [this] { reopenFile(); }, false, false},
        {"past the last row", [] { RestoreJournalPosition(-1); }, false, false},
        {"no journal open", [] { CloseRs(rsLast); }, false, false},
    };
    const UndoRedoState offered{QStringLiteral("Отменить"), true, QStringLiteral("Вернуть"), true};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!rsLast) OpenJournal();
        DB->Execute("DELETE FROM UROKI");
        DB->Execute("DELETE FROM [LAST]");
        rsLast->Requery();
        assign(QDate(2026, 9, 7), 1);
        assign(QDate(2026, 9, 7), 2, "назначение второго");
        UndoLast();
        c.place();
        ReofferUndoRedo(offered);
        EXPECT_EQ(UndoRedo().undoEnabled, c.undo);
        EXPECT_EQ(UndoRedo().undoCaption, c.undo ? "Отменить назначение занятия" : "Нельзя отменить");
        EXPECT_EQ(UndoRedo().redoEnabled, c.redo);
        EXPECT_EQ(UndoRedo().redoCaption, c.redo ? "Вернуть назначение второго" : "Нельзя вернуть");
        if (!rsLast) {
            EXPECT_EQ(JournalPosition(), -1);
        }
    }
    if (!rsLast) OpenJournal();
}

// One command's rows without a recount of their own, lessons and then a ban of the group from the working date on:
// Redo puts the lessons back together and the ban on its own, recounting the bans of the group's workload.
TEST_F(JournalTest, RedoOfLessonsAndABanFromTheWorkingDateRecountsTheBan) {
    const auto czp = [&] { return workload(idn_, "CZP").toInt(); };
    CalcItogi(0, 0, 0);
    ASSERT_EQ(czp(), 0);
    BeginJournalGroup();
    for (int ur = 1; ur <= 2; ++ur) {
        auto rs = newLesson(QDate(2026, 9, 8), ur);
        JournalAppend(*rs, 1, "назначение с запретом", false);
        rs->Update();
    }
    auto ban = newLesson(QDate(2026, 10, 5), 3);
    ban->setValue("IDN", 0);
    ban->setValue("IDP", 0);
    ban->setValue("ZP", true);
    JournalAppend(*ban, 1, "назначение с запретом", false);
    ban->Update();
    ban.reset();
    После_действия();
    CalcItogi(0, 4, 1);
    ASSERT_EQ(czp(), 1);
    UndoLast();
    ASSERT_TRUE(lessonIds().isEmpty());
    ASSERT_EQ(czp(), 0);
    RedoLast();
    EXPECT_EQ(StatusText(), "Действие возвращено.");
    EXPECT_EQ(lessonIds().size(), 3);
    EXPECT_EQ(czp(), 1);
}

// A ban of the current timetable from the working date on, put in or taken off by a command that recounts nothing of
// its own: Undo and Redo recount the bans of its teacher's, group's or classroom's workload rows as they take it back
// or apply it again. A ban before the working date leaves the count as it was.
TEST_F(JournalTest, UndoAndRedoOfABanRecountTheBansOfItsObject) {
    const int idn = addWorkload(3, 4, 40, QDate(2026, 9, 1), QDate(2026, 12, 31), 7);
    const struct {
        const char* object;
        int idp, idg, ida, kind, key;
    } objects[] = {{"a teacher", 3, 0, 0, 0, 3}, {"a group", 0, 4, 0, 1, 4}, {"a classroom", 0, 0, 7, 2, 7}};
    const auto czp = [&] { return workload(idn, "CZP").toInt(); };
    for (const auto& o : objects) {
        SCOPED_TRACE(o.object);
        for (const QDate d : {QDate(2026, 10, 5), QDate(2026, 9, 21)}) {
            const bool counted = d >= QDate(2026, 10, 1);
            DB->Execute("DELETE FROM UROKI");
            DB->Execute("DELETE FROM [LAST]");
            rsLast->Requery();
            ResetUndoRedo();
            CalcItogi(0, 0, 0);
            ASSERT_EQ(czp(), 0);
            // The ban put in, journalled without a recount of its own; the command recounts its object.
            BeginJournalGroup();
            auto rs = DB->OpenRecordset("UROKI", dao::dbOpenTable);
            rs->AddNew();
            rs->setValue("DAT", d);
            rs->setValue("UR", 2);
            rs->setValue("IDN", 0);
            rs->setValue("IDP", o.idp);
            rs->setValue("IDG", o.idg);
            rs->setValue("IDA", o.ida);
            rs->setValue("IDR", 0);
            rs->setValue("ZP", true);
            rs->setValue("MORE", false);
            JournalAppend(*rs, 1, "назначение запрета", false);
            rs->Update();
            rs.reset();
            После_действия();
            CalcItogi(0, o.key, o.kind);
            const int with = counted ? 1 : 0;
            ASSERT_EQ(czp(), with);
            UndoLast();
            EXPECT_EQ(StatusText(), "Последнее действие отменено.");
            EXPECT_TRUE(lessonIds().isEmpty());
            EXPECT_EQ(czp(), 0);
            RedoLast();
            EXPECT_EQ(StatusText(), "Действие возвращено.");
            EXPECT_EQ(lessonIds().size(), 1);
            EXPECT_EQ(czp(), with);
            // Taken off again by a command of its own: Undo puts it back and counts it.
            BeginJournalGroup();
            auto gone = DB->OpenRecordset("SELECT * FROM UROKI WHERE ID=?", dao::dbOpenDynaset, {lessonIds().value(0)});
            JournalAppend(*gone, 0, "снятие запрета", false);
            gone->Delete();
            gone.reset();
            После_действия();
            CalcItogi(0, o.key, o.kind);
            ASSERT_EQ(czp(), 0);
            UndoLast();
            EXPECT_EQ(lessonIds().size(), 1);
            EXPECT_EQ(czp(), with);
        }
    }
}
