// Opening a board at a journal row, and the chooser's filter of reference rows.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "data/boardobjects.h"
#include "data/gotodoc.h"
#include "data/reportlist.h"
#include "platform/settings/settings.h"
#include "reportdb.h"

namespace {

// Counts the board openings GoToDoc asks for through LoadNewDocHook. SetUp resets it, so a test
// may compare it with 0 or with an earlier reading.
int boardsAsked = 0;
void countBoard() { ++boardsAsked; }

QString user(const char* key) { return settings::GetSetting("User", key, "<none>"); }

}  // namespace

// Fixture for GoToDoc: a database with a few groups, teachers and classrooms, a journal list
// holding at most one row, and a hook that counts board requests instead of opening a board.
class GoToDocTest : public ReportDb {
    // What SetUp and the test set of this is put back as the test found it.
    testutil::Override<bool> docPosKept_{DocPos};

protected:
    void SetUp() override {
        ReportDb::SetUp();
        // Groups, teachers and rooms go in out of alphabetical order, so the sorted order expected
        // later cannot come from the order of insertion.
        for (const char* g : {"П-12", "П-11", "А-1"}) exec("INSERT INTO SPGRUP (NAIM) VALUES (?)", {QString(g)});
        for (const char* p : {"Петров", "Иванов"}) exec("INSERT INTO SPPREP (FAMIO) VALUES (?)", {QString(p)});
        exec("INSERT INTO SPKAUD (KAUDI, MEMO) VALUES ('202', 'лаб')");
        exec("INSERT INTO SPKAUD (KAUDI, MEMO) VALUES ('101', '')");
        // The column order must match the texts array in row(): date 2, lesson 3, teacher 4, group
        // 5, subgroup 6, room 8. Column 7 stays blank.
        InitLV(&lv, {"", "1", "Дата", "Урок", "Преподаватель", "Группа", "П/г", "7", "Ауд"},
               {0, 0, 0, 0, 0, 0, 0, 0, 0});
        boardsAsked = 0;
        LoadNewDocHook = countBoard;
        // Starts as true because a successful GoToDoc clears it; a value still true afterwards
        // shows that nothing was opened.
        DocPos = true;
    }
    void TearDown() override {
        // The hook is a global, so it is cleared here to keep later tests from calling this
        // counter.
        LoadNewDocHook = nullptr;
        ReportDb::TearDown();
    }

    // One journal row, selected.
    void row(const QString& date, const QString& lesson, const QString& teacher, const QString& group,
             const QString& subgroup, const QString& room) {
        lv.clear();
        auto* item = new QTreeWidgetItem(&lv);
        const QString texts[] = {"", "", date, lesson, teacher, group, subgroup, "", room};
        for (int i = 0; i < 9; ++i) item->setText(i, texts[i]);
        lv.setCurrentItem(item);
    }

    QTreeWidget lv;
};

TEST_F(GoToDocTest, BoardObjectsInTheBoardsOrder) {
    auto names = [](int kind) {
        QStringList out;
        // Joining both fields checks the stored name and the shown text at once: room 202 shows
        // its memo after two spaces, while 101 with an empty memo shows the number alone.
        for (const BoardObject& o : BoardObjects(kind)) out << o.name + "|" + o.shown;
        return out;
    };
    EXPECT_EQ(names(0), QStringList({"Иванов|Иванов", "Петров|Петров"}));
    EXPECT_EQ(names(1), QStringList({"А-1|А-1", "П-11|П-11", "П-12|П-12"}));
    EXPECT_EQ(names(2), QStringList({"101|101", "202|202  лаб"}));
    EXPECT_EQ(BoardObjectIndex(BoardObjects(1), " П-12 "), 2);
    // A name that is not found gives the size of the list, here 3, one past the last valid index.
    EXPECT_EQ(BoardObjectIndex(BoardObjects(1), "п-12"), 3);  // letter case counts
}

TEST_F(GoToDocTest, SettingsForARow) {
    struct Case {
        const char* what;
        QString date, lesson, teacher, group, subgroup, room;
        QString urCur;  // stored before; empty: none
        QString listIndex, nv, tip, curData, osn, firstLesson;
    };
    // The expected NV values fit day column * 100 + shown row * 10 + 1 for subgroup 2. With four
    // lessons shown, lesson 12 is taken as 8, the first shown becomes 5, and subgroup 2 gives 3 *
    // 10 + 1 = 31. With UrCur 3, lesson 4 is in row 1, giving 10; lesson 2 moves the first shown
    // lesson back to 2, giving 0.
    const Case cases[] = {
        {"group wins, current timetable", "15.03.2024", "3", "Иванов", "П-12", "0", "101", "", "2", "20", "1",
         "15.03.2024", "False", "1"},
        {"teacher, lesson above KolUr, subgroup 2", "15.03.2024", "12", "Петров", "", "2", "", "", "1", "31", "0",
         "15.03.2024", "False", "5"},
        {"main timetable week 1 Wednesday", " Нед.1, 3 д.Ср", "1", "", "А-1", "", "", "", "0", "0", "1", "08.09.1999",
         "True", "1"},
        {"main timetable week 2 Thursday", " Нед.2, 4 д.Чт", "0", "", "А-1", "", "", "", "0", "200", "1", "14.09.1999",
         "True", "1"},
        {"lesson before the first shown", "15.03.2024", "2", "Иванов", "", "", "", "3", "0", "0", "0", "15.03.2024",
         "False", "2"},
        {"lesson after the last shown", "15.03.2024", "8", "Иванов", "", "", "", "3", "0", "30", "0", "15.03.2024",
         "False", "5"},
        {"lesson within the rows shown", "15.03.2024", "4", "Иванов", "", "1", "", "3", "0", "10", "0", "15.03.2024",
         "False", "3"},
        // A subgroup the timetable no longer keeps (the settings allow fewer now) opens on the whole group.
        {"subgroup beyond those kept", "15.03.2024", "4", "Иванов", "", "5", "", "3", "0", "10", "0", "15.03.2024",
         "False", "3"},
        // No date in the row: the board keeps its own first date.
        {"no date shown", "", "4", "Иванов", "", "", "", "3", "0", "10", "0", "<none>", "False", "3"},
    };
    for (const Case& c : cases) {
        settings::DeleteSetting("User", "UrCur");
        settings::DeleteSetting("User", "Cur_data");
        if (!c.urCur.isEmpty()) settings::SaveSetting("User", "UrCur", c.urCur);
        // The previous GoToDoc left this false, so it has to be set again for the check below to
        // mean anything.
        DocPos = true;
        row(c.date, c.lesson, c.teacher, c.group, c.subgroup, c.room);
        const int before = boardsAsked;
        GoToDoc(&lv);
        EXPECT_EQ(boardsAsked, before + 1) << c.what;
        EXPECT_FALSE(DocPos) << c.what;
        EXPECT_EQ(user("ListIndex"), c.listIndex) << c.what;
        EXPECT_EQ(user("NV"), c.nv) << c.what;
        EXPECT_EQ(user("Tip"), c.tip) << c.what;
        EXPECT_EQ(user("Cur_data"), c.curData) << c.what;
        EXPECT_EQ(user("Osn"), c.osn) << c.what;
        EXPECT_EQ(user("UrCur"), c.firstLesson) << c.what;
        EXPECT_EQ(user("Hrono"), "True") << c.what;
    }
}

TEST_F(GoToDocTest, NothingWithoutARowOrWithoutTheObjectList) {
    lv.clear();
    GoToDoc(&lv);
    row("15.03.2024", "1", "Иванов", "", "", "");
    // Clearing the selection leaves the current item in place, so this shows that a current but
    // unselected row is not enough.
    lv.clearSelection();
    GoToDoc(&lv);
    EXPECT_EQ(user("ListIndex"), "<none>");

    row("15.03.2024", "1", "Иванов", "", "", "");
    // With the database closed the object list cannot be read; neither setting may be written and
    // DocPos must stay true.
    DB->Close();
    GoToDoc(&lv);
    EXPECT_EQ(user("ListIndex"), "<none>");
    EXPECT_EQ(user("NV"), "<none>");
    EXPECT_EQ(boardsAsked, 0);
    EXPECT_TRUE(DocPos);
}

// A row whose group, teacher or classroom has since been deleted opens no board, rather than an empty one.
TEST_F(GoToDocTest, NothingForAnObjectThatNoLongerExists) {
    // The first two cases also name a room that exists: a missing group or teacher must not fall
    // back to the next object in the row.
    const struct {
        const char* what;
        QString teacher, group, room;
    } cases[] = {{"group", "Иванов", "Х-99", "101"},
                 {"teacher", "Сидоров", "", "101"},
                 {"classroom", "", "", "303"},
                 {"no object at all", "", " ", ""}};
    // No reset is needed between cases, since none of them may write a setting, ask for a board or
    // clear DocPos.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        row("15.03.2024", "1", c.teacher, c.group, "", c.room);
        GoToDoc(&lv);
        EXPECT_EQ(boardsAsked, 0);
        EXPECT_EQ(user("ListIndex"), "<none>");
        EXPECT_TRUE(DocPos);
    }
}

// Runs on the base fixture, as no list widget is needed. Each case filters the same three records
// and compares the answers in IDN order.
TEST_F(ReportDb, FiltrRecTable) {
    exec("INSERT INTO SPNAGR (IDG) VALUES (9)");
    exec("INSERT INTO SPNAGR (IDG) VALUES (Null)");
    exec("INSERT INTO SPNAGR (IDG) VALUES (5)");
    // The alias supplies the IDO column that kind 1 looks up; the second recordset has the same
    // rows without it.
    auto rs = DB->OpenRecordset("SELECT IDN AS IDO, IDG FROM SPNAGR ORDER BY IDN", dao::dbOpenSnapshot);
    auto noIdo = DB->OpenRecordset("SELECT IDG FROM SPNAGR ORDER BY IDN", dao::dbOpenSnapshot);

    struct Case {
        int kind;
        int count;
        QList<qint32> ids;  // element 0 unused
        QVariant value;
        bool noIdoColumn;
        QList<bool> pass;  // per record: IDO 1/IDG 9, IDO 2/IDG Null, IDO 3/IDG 5
    };
    // Kind 1 matches IDO and kind 2 IDG against the listed ids, while kind 3 compares the passed
    // value, so its answer is the same for every record. The count limits the search, not the
    // list's length: with count 0, id 1 is listed yet record 1 fails. A count larger than the list
    // lets every row pass, even IDG 5 when only 9 is listed.
    const Case cases[] = {
        {0, 0, {0}, {}, false, {true, true, true}},
        {1, 0, {0, 1}, {}, false, {false, false, false}},
        {1, 2, {0, 3, 1}, {}, false, {true, false, true}},
        {2, 2, {0, 5, 9}, {}, false, {true, false, true}},
        {2, 1, {0, 0}, {}, false, {false, true, false}},  // Null reads 0
        {3, 2, {0, 4, 7}, 7, false, {true, true, true}},
        {3, 2, {0, 4, 7}, 8, false, {false, false, false}},
        {3, 1, {0, 0}, {}, false, {true, true, true}},           // no value compares as 0
        {3, 1, {0, 4}, {}, false, {false, false, false}},
        {3, 1, {0, 4}, "четыре", false, {true, true, true}},     // a value that is no number passes
        {7, 2, {0, 1, 2}, {}, false, {false, false, false}},
        {1, 1, {0, 99}, {}, true, {true, true, true}},  // no IDO column: the test fails, the row passes
        {2, 3, {0, 9}, {}, false, {true, true, true}},  // fewer keys than counted
    };
    for (const Case& c : cases) {
        dao::Recordset& set = c.noIdoColumn ? *noIdo : *rs;
        // The cases share the recordsets, and the loop below leaves them at the end, so each case
        // must rewind first.
        set.MoveFirst();
        QList<bool> got;
        for (; !set.Eof(); set.MoveNext()) got << FiltrRec(set, c.kind, c.count, c.ids, c.value);
        EXPECT_EQ(got, c.pass) << "kind " << c.kind << " count " << c.count;
    }
}
