// Deleting reference rows: the refusals of each table with their exact texts, the questions of a run, the
// cascades and recounts that follow a deletion, and the reference-change counter.
#include "current/calc.h"
#include "diskfull.h"
#include "rowcmd_fixture.h"

namespace {

// One row of the refusal table: data that forbids a deletion and what the user must read.
// RefusesWithTheTablesOwnText runs once for each such row.
struct RefusalCase {
    const char* name;
    // Passed to open() to choose which reference book the window shows; it has to be the book that
    // lists the rows of the table below.
    int kind;
    // Builds the data and returns the key of the row to delete.
    std::function<int(RowCmd*)> build;
    // The table and key column are spliced into the SQL text, while the key itself is bound as a
    // parameter. The query checks that the refused row is still in the database.
    const char* table;
    const char* keyColumn;
    // The whole expected text in UTF-8. Null when the case doesn't spell the text out; the test
    // then compares just the ending of the message.
    const char* message;
};

}  // namespace

// The using declarations make the fixture's helpers public here, because the builders in kRefusals
// are lambdas outside the class and call them through a pointer. A builder that needs another
// RowCmd helper needs it listed here too.
class DelRowsTest : public RowCmd {
public:
    using RowCmd::add;
    using RowCmd::group;
    using RowCmd::idd;
    using RowCmd::idt;
    using RowCmd::lesson;
    using RowCmd::setRasp;
    using RowCmd::teacher;
    using RowCmd::workload;
    using RowCmd::workloadAt;
    // Adds a teacher with a tab number and returns the key. Refusal texts may show that number, so
    // these cases can't do without it.
    int tabTeacher(const QString& tab, const QString& name) {
        return add("SPPREP", "IDP", {{"TABNOM", tab}, {"FAMIO", name}, {"IDK", 0}, {"IDA", 0}});
    }

    // Runs DelRows on the selected keys with the answers; returns the messages asked.
    QStringList run(frmSPRAV& w, const QList<int>& keys, std::initializer_list<ui::Answer> answers,
                    QTreeWidget* lv = nullptr) {
        // No list given means the window's main list, which is what the tests here work on.
        lv = lv ? lv : w.Спр;
        select(w, lv, keys);
        // The script has to exist before DelRows starts, since it supplies the answers to the
        // questions asked during the call.
        ui::Script s(answers);
        DelRows(w, lv);
        // Copied out because the script ends with this method, while tests go on to check the
        // button styles of the questions.
        asked = s.asked();
        return s.messages();
    }
    // The questions of the latest run, overwritten by the next one. It runs parallel to the
    // returned messages: asked[1] is the question whose text is m[1].
    std::vector<ui::Question> asked;
};

// Every builder takes a RowCmd pointer, as the struct is declared before DelRowsTest, and casts it
// down. The cast holds because the test passes its own this, a DelRefusal. Test names come from
// the position in this table, so a row inserted in the middle renames those after it.
const RefusalCase kRefusals[] = {
    {"teacher with lessons, named by the bare tab number", 3,
     [](RowCmd* t) {
         auto* d = static_cast<DelRowsTest*>(t);
         const int idp = d->tabTeacher("12", "Смирнова А.А.");
         d->lesson(0, 0, true, idp, 0);
         return idp;
     },
     "SPPREP", "IDP",
     "Невозможно удалить преподавателя 12, так как имеются занятия или запреты преподавателя в расписании."},
    {"teacher in the workload", 3,
     [](RowCmd* t) {
         auto* d = static_cast<DelRowsTest*>(t);
         const int idp = d->tabTeacher("12", "Смирнова А.А.");
         d->workload({idp, d->group("А-1"), d->idd, d->idt});
         return idp;
     },
     "SPPREP", "IDP",
     "Невозможно удалить преподавателя \"Таб.№12 Смирнова А.А.\", так как он обнаружен в справочнике "
     "нагрузки."},
    {"class teacher of a group", 3,
     [](RowCmd* t) {
         auto* d = static_cast<DelRowsTest*>(t);
         // The teacher has a tab number, yet the expected text gives the name alone, unlike the
         // workload refusal above, which puts "Таб.№12" before the name.
         const int idp = d->tabTeacher("7", "Петров П.П.");
         d->add("SPGRUP", "IDG", {{"NAIM", "А-1"}, {"IDP", idp}});
         return idp;
     },
     "SPPREP", "IDP",
     "Невозможно удалить преподавателя \"Петров П.П.\", так как он обнаружен в справочнике групп в графе "
     "\"Классный руководитель\"."},
    {"specialty in use, a blank before the comma", 1,
     [](RowCmd* t) {
         // The blank between the closing quote and the comma is part of the expected text; tidying
         // it here would make the comparison fail.
         auto* d = static_cast<DelRowsTest*>(t);
         const int ido = d->add("SPOTD", "IDO", {{"KOD", "01"}, {"NAIM", "Право"}});
         d->add("SPGRUP", "IDG", {{"NAIM", "А-1"}, {"IDO", ido}});
         return ido;
     },
     "SPOTD", "IDO", "Невозможно удалить специальность \"Право\" , так как она используется в справочнике групп."},
    {"group with bans only", 2,
     [](RowCmd* t) {
         auto* d = static_cast<DelRowsTest*>(t);
         const int idg = d->group("ИС-11");
         d->lesson(0, 1, true, 0, idg);
         return idg;
     },
     "SPGRUP", "IDG", "Невозможно удалить группу \"ИС-11\", так как имеются занятия или запреты группы в расписании."},
    {"workload row whose stream partner has lessons", 0,
     [](RowCmd* t) {
         auto* d = static_cast<DelRowsTest*>(t);
         const int idp = d->teacher("Смирнова А.А.");
         const int g = d->group("ИС-11");
         // Rows 40 and 41 share the stream number 40. The lesson is created with 41 and then given
         // IDNN 40, and the row to delete is 40, so the refusal has to be found through the stream
         // and not through the lesson's own row.
         d->workloadAt(40, {idp, g, d->idd, d->idt, 72, 36, 0, 40});
         d->workloadAt(41, {idp, d->group("ИС-12"), d->idd, d->idt, 72, 36, 0, 40});
         // A lesson of the stream carries the stream's number.
         const int id = d->lesson(41, 1, false, idp, 0);
         DB->Execute("UPDATE UROKI SET IDNN=40 WHERE ID=?", {id});
         return 40;
     },
     "SPNAGR", "IDN",
     "Невозможно удалить нагрузку: ИС-11 - Смирнова А.А. - Математика, так как такие занятия имеются в "
     "расписании."},
    {"project in use, before its lessons", 16,
     [](RowCmd* t) {
         auto* d = static_cast<DelRowsTest*>(t);
         // Project 1 is made the default and a lesson is added as well. The expected text names
         // the default project, which fixes the order of the two checks.
         d->setRasp("VEROS", 1);
         d->lesson(0, 1, false);
         return 1;
     },
     "SPRASP", "IDR", "Невозможно удалить проект расписания \"1\", так как данный проект выбран по умолчанию."},
    {"ban reason in use", 9,
     [](RowCmd* t) {
         auto* d = static_cast<DelRowsTest*>(t);
         // The reason with key 1 isn't added here, so the fixture's database must already hold it.
         // Its name is not repeated in the case, hence the null message.
         d->add("UROKI", "ID", {{"DAT", QDate(2026, 9, 7)}, {"UR", 1}, {"IDR", 0}, {"ZP", true}, {"IDI", 1}});
         return 1;
     },
     "SPPRIH", "IDI", nullptr},
};

class DelRefusal : public DelRowsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DelRefusal, RefusesWithTheTablesOwnText) {
    const RefusalCase& c = GetParam();
    {
        // The data must be built before the window opens, because the list is read at that moment;
        // a row added later would need Ref() before it could be selected.
        const int key = c.build(this);
        auto w = open(c.kind);
        // Yes confirms the deletion, OK closes the refusal.
        const QStringList m = run(*w, {key}, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
        // An assertion that stops the test, since the lines below index m[1] and asked[1].
        ASSERT_EQ(m.size(), 2);
        EXPECT_EQ(m[0], "Удалить выделенную строку?");
        if (c.message) {
            EXPECT_EQ(m[1], QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(m[1].endsWith("\", так как она используется в планшете занятий.")) << m[1].toStdString();
        }
        // One row selected: an OK button alone, no question about the rest.
        EXPECT_EQ(asked[1].style, ui::vbOKOnly + ui::vbExclamation);
        EXPECT_EQ(count(QString("SELECT * FROM %1 WHERE %2=?").arg(c.table, c.keyColumn), {key}), 1);
        EXPECT_EQ(StatusText(), "Удалено строк: 0");
        // The reference-change counter moves when something was deleted; a run that ends in a
        // refusal must leave it as it was.
        EXPECT_EQ(SprVer, 0);
    }
}

// The index serves as the name because GoogleTest accepts letters, digits and underscores in
// parameter names, and the descriptions hold blanks and commas.
INSTANTIATE_TEST_SUITE_P(Tables, DelRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(DelRowsTest, AfterOneDeletionTwoRefusalsBothAskAboutTheRest) {
    const int idp = teacher("Смирнова А.А.");
    const int a = group("А-1"), b = group("Б-1"), c = group("В-1");
    add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "8:30"}, {"IDG", a}});
    add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "9:00"}, {"IDG", b}});
    // Groups b and c are held by the workload while a is free, so one run over a, b, c gives one
    // deletion followed by two refusals.
    workload({idp, b, idd, idt});
    workload({idp, c, idd, idt});
    // One step below the counter's highest value: the first deletion brings it to 30000 and the
    // next one to 0.
    SprVer = 29999;
    auto w = open(2);
    // The first Yes confirms the run, the other two answer the refusals of b and c. The question
    // about the rest is put for c too, although no row follows it.
    const QStringList m = run(*w, {a, b, c}, {ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes)});
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0], "Удалить выделенные строки?");
    const QString rest = "\r\n\r\nУдалить остальные выделенные строки?";
    EXPECT_EQ(m[1], "Невозможно удалить группу \"Б-1\", так как она используется в справочнике нагрузки." + rest);
    EXPECT_EQ(m[2], "Невозможно удалить группу \"В-1\", так как она используется в справочнике нагрузки." + rest);
    // With several rows selected the refusal becomes a Yes/No question with a default button set,
    // in place of the lone OK of a single row.
    EXPECT_EQ(asked[1].style, ui::vbYesNo + ui::vbExclamation + MsgDefBtn);
    // The group went with its lesson times; the others' stay.
    EXPECT_EQ(count("SELECT * FROM SPGRUP"), 2);
    EXPECT_EQ(count("SELECT * FROM UR_TIME WHERE IDG=?", {a}), 0);
    EXPECT_EQ(count("SELECT * FROM UR_TIME WHERE IDG=?", {b}), 1);
    EXPECT_EQ(StatusText(), "Удалено строк: 1");
    EXPECT_EQ(SprVer, 30000);
    // The list is refilled with the row at the first position selected alone.
    EXPECT_EQ(w->Спр->topLevelItemCount(), 2);
    EXPECT_EQ(w->Спр->selectedItems().size(), 1);

    // The next run that deletes wraps the counter to 0; No to a refusal stops before the next row.
    const int d = group("Г-1");
    // Group d was added after the list was last filled, so the list has to be read again before d
    // can be selected.
    w->Ref();
    // No at the refusal of b ends the run: c brings no message and d, which could have been
    // deleted, stays. Nothing was deleted, so the counter remains at 30000.
    const QStringList again = run(*w, {b, c, d}, {ui::button(ui::vbYes), ui::button(ui::vbNo)});
    EXPECT_EQ(again.size(), 2);
    EXPECT_EQ(count("SELECT * FROM SPGRUP WHERE IDG=?", {d}), 1);
    EXPECT_EQ(SprVer, 30000);
    EXPECT_EQ(StatusText(), "Удалено строк: 0");
    run(*w, {d}, {ui::button(ui::vbYes)});
    EXPECT_EQ(SprVer, 0);
}

TEST_F(DelRowsTest, KindsOfStudyOneToFourOnlyWarn) {
    const int fifth = add("SPVID", "IDV", {{"NAIM", "Экстернат"}});
    // The protected kinds have keys 1 to 4. The added one must lie above them, or the test would
    // not show a deletion that goes through.
    ASSERT_GE(fifth, 5);
    auto w = open(17);
    const QString first = value("SELECT NAIM AS v FROM SPVID WHERE IDV=1").toString();
    // Three rows are selected, yet the two refusals have an OK button alone and the run goes on by
    // itself to the third row. This differs from the usual refusal, which asks about the rest.
    const QStringList m = run(*w, {1, 2, fifth}, {ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)});
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[1], "\"" + first +
                        "\" нельзя удалять из справочника, так как будет нарушена возможность экспорта данных в "
                        "программы государственной отчетности.");
    EXPECT_EQ(asked[1].style, ui::vbOKOnly + ui::vbExclamation);
    EXPECT_EQ(asked[2].style, ui::vbOKOnly + ui::vbExclamation);
    EXPECT_EQ(count("SELECT * FROM SPVID WHERE IDV<5"), count("SELECT * FROM SPVID WHERE IDV<5 AND IDV>0"));
    EXPECT_EQ(count("SELECT * FROM SPVID WHERE IDV IN (1, 2)"), 2);
    EXPECT_EQ(count("SELECT * FROM SPVID WHERE IDV=?", {fifth}), 0);
    EXPECT_EQ(StatusText(), "Удалено строк: 1");
}

TEST_F(DelRowsTest, DeletingALinkedRowReleasesALonePartner) {
    const int idp = teacher("Смирнова А.А.");
    const int g1 = group("А-1"), g2 = group("Б-1"), g3 = group("В-1");
    // Two streams, told apart by the last field: 120 joins a pair and 130 joins three rows. Taking
    // one row from each shows when the stream number is cleared.
    workloadAt(120, {idp, g1, idd, idt, 72, 36, 0, 120});
    workloadAt(121, {idp, g2, idd, idt, 72, 36, 0, 120});
    workloadAt(130, {idp, g1, idd, idt, 72, 36, 0, 130});
    workloadAt(131, {idp, g2, idd, idt, 72, 36, 0, 130});
    workloadAt(132, {idp, g3, idd, idt, 72, 36, 0, 130});
    auto w = open(0);
    run(*w, {120}, {ui::button(ui::vbYes)});
    EXPECT_EQ(count("SELECT * FROM SPNAGR WHERE IDN=120"), 0);
    // Row 121 is the last of its stream, and a stream of one is no stream, so its IDNN goes to 0.
    EXPECT_EQ(idnn(121), 0);
    // Without 131 the rows 130 and 132 still form a stream, so both keep the number 130.
    run(*w, {131}, {ui::button(ui::vbYes)});
    EXPECT_EQ(idnn(130), 130);
    EXPECT_EQ(idnn(132), 130);
    EXPECT_EQ(StatusText(), "Удалено строк: 1");
}

TEST_F(DelRowsTest, DeletingAWorkloadRowRecountsItsGroup) {
    const int idp = teacher("Смирнова А.А.");
    const int g = group("А-1");
    setRasp("DATNT", QDate(2026, 9, 1));
    setRasp("DATKT", QDate(2026, 12, 31));
    // 99 is a marker put into CH that the recount is expected to replace. If it is still there
    // after the deletion, no recount reached the row.
    const int keep = workload({idp, g, idd, idt, 72, 99});
    const int gone = workload({idp, g, idd, idt, 72, 99});
    // The update has no WHERE, so both rows get the dates of the term set above.
    DB->Execute("UPDATE SPNAGR SET DATNN=?, DATKK=?", {QDate(2026, 9, 1), QDate(2026, 12, 31)});
    auto w = open(0);
    run(*w, {gone}, {ui::button(ui::vbYes)});
    const int ch = value("SELECT CH AS v FROM SPNAGR WHERE IDN=?", {keep}).toInt();
    EXPECT_NE(ch, 99);
    // A recount made directly must give the same CH again. This proves that the deletion left the
    // right figure, not merely one different from 99.
    CalcHours(g);
    EXPECT_EQ(value("SELECT CH AS v FROM SPNAGR WHERE IDN=?", {keep}).toInt(), ch);
}

// A deleted holiday gives its day back to the workload: the planned lessons follow the new days off.
TEST_F(DelRowsTest, DeletingAHolidayRecountsPlannedLessons) {
    const int idp = teacher("Смирнова А.А.");
    const int g = group("А-1");
    setRasp("DATNT", QDate(2026, 9, 1));
    setRasp("DATKT", QDate(2026, 12, 31));
    // 4 November falls between 1 September and 31 December, so the holiday lies within the dates
    // of the workload row.
    const int holiday = add("HOLI", "IDH", {{"DAY", 4}, {"MN", 11}, {"NAIM", "День единства"}});
    const int idn = workload({idp, g, idd, idt, 72, 99});
    DB->Execute("UPDATE SPNAGR SET DATNN=?, DATKK=?", {QDate(2026, 9, 1), QDate(2026, 12, 31)});
    auto w = open(8);
    run(*w, {holiday}, {ui::button(ui::vbYes)});
    EXPECT_EQ(count("SELECT * FROM HOLI"), 0);
    // The day off that belongs to the holiday must go too, not just the row in HOLI.
    EXPECT_EQ(count("SELECT * FROM DAY_OFF WHERE DAT=?", {QDate(2026, 11, 4)}), 0);
    const int ch = value("SELECT CH AS v FROM SPNAGR WHERE IDN=?", {idn}).toInt();
    EXPECT_NE(ch, 99);
    // Called with 0 and not with a group's key, as the holiday row names no group. The result must
    // match what the deletion has already stored.
    CalcHours(0);
    EXPECT_EQ(value("SELECT CH AS v FROM SPNAGR WHERE IDN=?", {idn}).toInt(), ch);
}

TEST_F(DelRowsTest, LessonTimesNeedAChosenGroupAndLessonZeroIsKeyMinusOne) {
    const int g = group("А-1");
    // Both rows are lesson 0, one of the group and one with IDG 0. A deletion by lesson number
    // alone would take both, which the last check would catch.
    add("UR_TIME", "IDUR", {{"IDUR", 0}, {"NAIM", "7:45"}, {"IDG", g}});
    add("UR_TIME", "IDUR", {{"IDUR", 0}, {"NAIM", "7:30"}, {"IDG", 0}});
    auto w = open(10);
    // With no group chosen in the box the command must delete nothing, even with Yes ready as the
    // answer: both rows are counted afterwards.
    w->Cm1[0]->setCurrentIndex(-1);
    w->Ref();
    run(*w, {-1}, {ui::button(ui::vbYes)});
    EXPECT_EQ(count("SELECT * FROM UR_TIME"), 2);
    w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findData(g));
    w->Ref();
    // Once the group is chosen the list shows its own lesson times, one row here; the time with
    // IDG 0 is not among them.
    ASSERT_EQ(w->Спр->topLevelItemCount(), 1);
    // The row stored with IDUR 0 is selected by the key -1, so the command has to turn -1 back
    // into 0 before it deletes.
    run(*w, {-1}, {ui::button(ui::vbYes)});
    EXPECT_EQ(count("SELECT * FROM UR_TIME WHERE IDG=?", {g}), 0);
    EXPECT_EQ(count("SELECT * FROM UR_TIME WHERE IDG=0"), 1);
}

// A failing statement undoes the row's whole deletion and ends the run with the error.
TEST_F(DelRowsTest, AnUnexpectedErrorUndoesTheRowAndEndsTheRun) {
    const int a = group("А-1"), b = group("Б-1");
    add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "8:30"}, {"IDG", a}});
    // The trigger refuses the deletion of lesson times, which go together with their group. Group
    // a has such a time, so its deletion fails part of the way through.
    refuse("CREATE TRIGGER no_times BEFORE DELETE ON UR_TIME BEGIN SELECT RAISE(ABORT, 'заблокировано'); END;");
    auto w = open(2);
    const QStringList m = run(*w, {a, b}, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    // Two messages mean that the run stopped at a: b has no lesson times and would have been
    // deleted had the run gone on.
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[1].startsWith("Произошла непредвиденная ошибка: ")) << m[1].toStdString();
    EXPECT_TRUE(m[1].endsWith(" Строка не удалена.")) << m[1].toStdString();
    // Both the group and its time must be there. If just one of them were, the parts of the
    // deletion would not be undone together.
    EXPECT_EQ(count("SELECT * FROM SPGRUP"), 2);
    EXPECT_EQ(count("SELECT * FROM UR_TIME"), 1);
    EXPECT_EQ(StatusText(), "Удалено строк: 0");
}

// A disk without room for the deletion: the row stays, the run ends, and the message says that the disk is full.
// Full from the start, and full once the deletion's journal has taken its first pages.
TEST_F(DelRowsTest, ADiskWithoutRoomKeepsTheRowAndSaysSo) {
    const int a = group("А-1"), b = group("Б-1");
    auto w = open(2);
    // 1024 bytes and 12288 bytes of room. The same window and rows serve both rounds, as the first
    // round must leave them in place.
    for (const long long room : {1024LL, 12LL * 1024}) {
        SCOPED_TRACE(room);
        QStringList m;
        {
            // The limit lives in this inner block, so it is gone before the checks below query the
            // database. The messages are declared outside the block for the same reason.
            testutil::DiskFullAfter full(room);
            m = run(*w, {a, b}, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
        }
        ASSERT_EQ(m.size(), 2);
        EXPECT_EQ(m[1], "Недостаточно места на диске, где находится файл базы данных «" + DB->Name() +
                            "». Строка не удалена. Освободите место на диске и повторите.");
        EXPECT_EQ(count("SELECT * FROM SPGRUP"), 2);
        EXPECT_EQ(StatusText(), "Удалено строк: 0");
    }
}

// The window's Delete key, its tool bar and Ctrl+Delete reach the commands once the reference books are
// installed.
TEST_F(DelRowsTest, TheWindowsKeysReachTheCommandsAfterInstalling) {
    // The hooks are emptied first, so whatever the keys reach below was put there by
    // InstallRefbooks and not by the fixture.
    frmSPRAV::hooks() = {};
    InstallRefbooks();
    const int a = group("А-1"), b = group("Б-1");
    auto w = open(2);
    select(*w, w->Спр, {a});
    {
        ui::Script s{ui::button(ui::vbYes)};
        // 46 is the Delete key and the second argument holds the shift keys: 0 for none here, 2
        // for Ctrl further down.
        w->ListKeyDown(46, 0, 0);
        EXPECT_EQ(s.messages(), QStringList{"Удалить выделенную строку?"});
    }
    EXPECT_EQ(count("SELECT * FROM SPGRUP WHERE IDG=?", {a}), 0);
    select(*w, w->Спр, {b});
    {
        ui::Script s{ui::button(ui::vbYes)};
        // The tool bar finds the command by the button's key, and it must lead to the same
        // deletion as the Delete key.
        w->Toolbar1_ButtonClick("keyDel");
    }
    EXPECT_EQ(count("SELECT * FROM SPGRUP"), 0);

    const int idp = teacher("Смирнова А.А.");
    workloadAt(120, {idp, group("В-1"), idd, idt});
    workloadAt(121, {idp, group("Г-1"), idd, idt});
    auto load = open(0);
    select(*load, load->Спр, {120, 121});
    {
        ui::Script s{ui::button(ui::vbYes)};
        // In the workload, Ctrl+Delete doesn't delete the rows but joins them in a stream: 121
        // takes 120, the key of the first selected row, as its IDNN.
        load->ListKeyDown(46, 2, 0);
    }
    EXPECT_EQ(idnn(121), 120);
}

// Each kind's own deletion refused by the database mid-way: the whole row's deletion is undone (the row and
// what goes with it stay), the user reads the error and the count of deleted rows says none.
TEST_F(DelRowsTest, EachKindsDeletionRefusedMidwayLeavesTheRowWhole) {
    struct Case {
        const char* name;
        int kind;
        std::function<int()> build;  // returns the key to delete
        const char* trigger;
        // The query and the count show that the row is whole, so for a stream it looks at the link
        // as well as at the rows.
        const char* left;  // what must still be there, as a count of rows
        int leftCount;
    };
    const Case cases[] = {
        {"a workload row", 0,
         [this] {
             return workloadAt(120, {teacher("Смирнова А.А."), group("А-1"), idd, idt});
         },
         "CREATE TRIGGER no_del BEFORE DELETE ON SPNAGR BEGIN SELECT RAISE(ABORT, 'заблокировано'); END;",
         "SELECT * FROM SPNAGR WHERE IDN=120", 1},
        {"a linked row whose lone partner cannot be released", 0,
         [this] {
             const int idp = teacher("Смирнова А.А.");
             // Deleting 121 would leave 120 alone, and clearing its IDNN is the update that the
             // trigger refuses. Counting by IDNN=120 expects 2: the deleted row is back and both
             // rows are still linked.
             workloadAt(120, {idp, group("А-1"), idd, idt, 72, 36, 0, 120});
             return workloadAt(121, {idp, group("Б-1"), idd, idt, 72, 36, 0, 120});
         },
         "CREATE TRIGGER no_release BEFORE UPDATE OF IDNN ON SPNAGR BEGIN SELECT RAISE(ABORT, 'заблокировано'); "
         "END;",
         "SELECT * FROM SPNAGR WHERE IDNN=120", 2},
        {"a holiday", 8,
         [this] {
             return add("HOLI", "IDH", {{"DAY", 4}, {"MN", 11}, {"NAIM", "День единства"}});
         },
         "CREATE TRIGGER no_del BEFORE DELETE ON HOLI BEGIN SELECT RAISE(ABORT, 'заблокировано'); END;",
         "SELECT * FROM HOLI", 1},
        {"a classroom", 4, [this] { return room("101", idt); },
         "CREATE TRIGGER no_del BEFORE DELETE ON SPKAUD BEGIN SELECT RAISE(ABORT, 'заблокировано'); END;",
         "SELECT * FROM SPKAUD", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int key = c.build();
        // The trigger comes after the data is built, so it can't get in the way of the builder's
        // own statements.
        refuse(c.trigger);
        auto w = open(c.kind);
        const QStringList m = run(*w, {key}, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
        ASSERT_EQ(m.size(), 2);
        EXPECT_TRUE(m[1].contains("заблокировано")) << m[1].toStdString();
        EXPECT_TRUE(m[1].endsWith(" Строка не удалена.")) << m[1].toStdString();
        EXPECT_EQ(count(c.left), c.leftCount);
        EXPECT_EQ(StatusText(), "Удалено строк: 0");
        // The window is closed before its tables are emptied; the next case opens a new one.
        w.reset();
        // The cases share one database. The first two both insert the key 120, so the tables must
        // be emptied in between. The triggers go first, since no_del would refuse the cleaning
        // itself; IF EXISTS is needed because a case creates just one of them.
        refuse(
            "DROP TRIGGER IF EXISTS no_del; DROP TRIGGER IF EXISTS no_release; DELETE FROM SPNAGR; "
            "DELETE FROM HOLI; DELETE FROM SPKAUD; DELETE FROM SPGRUP; DELETE FROM SPPREP;");
    }
}

// A table the checks read taken away by another program after the list was read (the lessons of a stream, the
// settings row's version in use, the workload of a teacher): the row stays, and the user reads the error.
TEST_F(DelRowsTest, ATableTheChecksReadGoneKeepsTheRowAndSaysSo) {
    const int idp = teacher("Смирнова А.А.");
    workloadAt(120, {idp, group("А-1"), idd, idt, 72, 36, 0, 120});
    workloadAt(121, {idp, group("Б-1"), idd, idt, 72, 36, 0, 120});
    const int project = add("SPRASP", "IDR", {{"MEMO", "Осень"}});
    // Each case pairs a row with the table whose loss breaks its check. The row itself is in
    // another table, or in the case of the workload row the lost table is the one with the
    // lessons.
    const struct {
        int kind;
        int key;
        const char* table;
        const char* left;
    } cases[] = {
        {0, 121, "UROKI", "SELECT * FROM SPNAGR WHERE IDN=%1"},
        {16, project, "RASP", "SELECT * FROM SPRASP WHERE IDR=%1"},
        {3, idp, "SPNAGR", "SELECT * FROM SPPREP WHERE IDP=%1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The list is read and the row selected while the table is still there. DelRows is called
        // directly, as run() would leave no place between selecting and deleting for the renaming.
        auto w = open(c.kind);
        select(*w, w->Спр, {c.key});
        refuse(QString("ALTER TABLE %1 RENAME TO gone;").arg(c.table));
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
        DelRows(*w, w->Спр);
        // The name is put back before the checks, because later cases read the same tables: SPNAGR
        // is counted in the first case and taken away in the last.
        refuse(QString("ALTER TABLE gone RENAME TO %1;").arg(c.table));
        ASSERT_EQ(s.messages().size(), 2);
        EXPECT_TRUE(s.messages()[1].startsWith("Произошла непредвиденная ошибка: ")) << s.messages()[1].toStdString();
        EXPECT_EQ(count(QString(c.left).arg(c.key)), 1);
        EXPECT_EQ(StatusText(), "Удалено строк: 0");
    }
}

// The chosen group's lesson time refused by the database stays, and so do the other groups' times.
TEST_F(DelRowsTest, AGroupsLessonTimeRefusedStays) {
    const int g = group("А-1");
    // Lesson 2 is selected by the key 2, unlike lesson 0 with its key -1.
    add("UR_TIME", "IDUR", {{"IDUR", 2}, {"NAIM", "9:40"}, {"IDG", g}});
    refuse("CREATE TRIGGER no_times BEFORE DELETE ON UR_TIME BEGIN SELECT RAISE(ABORT, 'заблокировано'); END;");
    auto w = open(10);
    w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findData(g));
    // The group has to be chosen and the list read again first, otherwise the command would have
    // no group and would never reach the trigger.
    w->Ref();
    const QStringList m = run(*w, {2}, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[1].endsWith(" Строка не удалена.")) << m[1].toStdString();
    // The row must survive the refused statement, and the status line must not count it as
    // deleted.
    EXPECT_EQ(count("SELECT * FROM UR_TIME WHERE IDG=?", {g}), 1);
    EXPECT_EQ(StatusText(), "Удалено строк: 0");
}
