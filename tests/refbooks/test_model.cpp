// The list model of the reference books: definitions, queries, stream colours and totals, sort keys and the
// workload footer, driven without a window.
#include <QTreeWidget>

#include "data/reportlist.h"
#include "refbooks/sprmodel.h"
#include "refbooks_fixture.h"

namespace {

// Collects the texts of column j, counted from 0, where 0 is the sort key. A row with no such
// column gives an empty text rather than an error.
QStringList column(const QList<SprRow>& rows, int j) {
    QStringList out;
    for (const SprRow& r : rows) out << r.cells.value(j);
    return out;
}
// Gives the palette index of each row in reading order; -1 stands for a row outside any stream.
QList<int> colours(const QList<SprRow>& rows) {
    QList<int> out;
    for (const SprRow& r : rows) out << r.color;
    return out;
}

// Adds the subject and room type that the workload rows refer to. The base set-up must come first,
// as both are stored in its database.
class Model : public RefDb {
protected:
    void SetUp() override {
        RefDb::SetUp();
        idd = subject("Математика");
        idt = roomType("Лекционная");
    }
    int idd = 0, idt = 0;
};

}  // namespace

TEST(Definitions, EveryKindWithAWindowHasConsistentColumnsAndTheTitles) {
    // KolNed goes into some captions when a definition is built, so it is held at 2 here.
    testutil::Override<int> kolNedKept(KolNed, 2);
    for (int kind = 0; kind <= 17; ++kind) {
        const SprDefinition d = BuildSprDefinition(kind);
        // These two kinds have no definition: building one gives Kind -1. SprTitle still answers
        // for both, with a title for 11 and an empty text for 13.
        if (kind == 11 || kind == 13) {
            EXPECT_FALSE(SprHasDefinition(kind));
            EXPECT_EQ(d.Kind, -1);
            continue;
        }
        ASSERT_TRUE(SprHasDefinition(kind)) << kind;
        // n() is the index of the last column, not the number of columns. With column 0, which has
        // no caption or field, each list has n + 1 entries; one entry short and every later column
        // would take its neighbour's settings.
        const int n = d.n();
        EXPECT_EQ(d.ColFields.size(), n + 1) << kind;
        EXPECT_EQ(d.ColWidthDiv.size(), n + 1) << kind;
        EXPECT_EQ(d.ColMinWidth.size(), n + 1) << kind;
        EXPECT_EQ(d.ColAlign.size(), n + 1) << kind;
        EXPECT_EQ(d.ColSortKind.size(), n + 1) << kind;
        EXPECT_EQ(d.ColCaptions[0].toString(), "") << kind;
        EXPECT_EQ(d.ColFields[0], "") << kind;
        // The record key never shows.
        EXPECT_EQ(d.ColWidthDiv[n].toDouble(), 0) << kind;
        EXPECT_EQ(d.ColMinWidth[n].toInt(), 0) << kind;
        // Sort columns count from 1 and the lists from 0, so 1 means the blank key column and 2
        // the first visible one.
        EXPECT_EQ(d.SortCol, kind == 10 ? 2 : 1) << kind;
    }
    const QStringList titles = {"Нагрузка",           "Специальности",
                                "Учебные группы",     "Преподаватели",
                                "Аудитории",          "Типы аудиторий",
                                "Дисциплины",         "Кафедры",
                                "Праздничные дни",    "Причины запретов",
                                "Время занятий",      "Пользователи",
                                "Типы занятий",       "",
                                "Типы групп",         "Студенты",
                                "Проекты расписаний", "Виды обучения"};
    for (int kind = 0; kind <= 17; ++kind) EXPECT_EQ(SprTitle(kind), titles[kind]);
}

TEST(Definitions, WorkloadCaptionsCarryTheCycleWhenBuilt) {
    testutil::Override<int> kolNedKept(KolNed, 2);
    const SprDefinition two = BuildSprDefinition(0);
    // Changed after the first definition was built: its captions keep saying 2 weeks, while one
    // built now says 4. A window must build its definition again to follow a change of the cycle.
    KolNed = 4;
    EXPECT_EQ(two.ColCaptions[8].toString(), "План в 2 нед., час.");
    EXPECT_EQ(two.ColCaptions[9].toString(), "Факт в 2 нед., час.");
    EXPECT_EQ(BuildSprDefinition(0).ColCaptions[8].toString(), "План в 4 нед., час.");
    // The stream number stands just before the record key, which is the last column.
    EXPECT_EQ(two.ColFields[17], "IDNN");
    EXPECT_EQ(two.ColFields[18], "IDN");
    EXPECT_EQ(two.n(), 18);
}

TEST(Definitions, ButtonsEntriesAndFiltersByKind) {
    struct Case {
        int kind;
        QStringList shown;
    };
    const QStringList common = {"keyAdd", "keyEdit", "keyCopy", "keyDel"};
    const Case cases[] = {
        {0, common + QStringList{"keySep1", "keyImp", "keyCopyTo", "keyNagrLock", "keyAllDay", "keySep2", "keyAnl",
                                 "keyJur", "keySep3", "keyPlac"}},
        {10, common + QStringList{"keySep1", "keyImp", "keyCopyTo"}},
        {15, common + QStringList{"keySep1", "keyImp", "keySep5", "keyIndRasp", "KeySep6"}},
        {16, common},
        {3, common + QStringList{"keySep1", "keyImp"}},
    };
    // The visible buttons are gathered in the order of SprButtons, so a changed order fails as
    // well as a missing or extra button. Separators are entries of their own.
    for (const Case& c : cases) {
        QStringList shown;
        for (int i = 0; i < SprButtonCount; ++i)
            if (SprButtonShown(QString::fromLatin1(SprButtons()[i].key), c.kind))
                shown << QString::fromLatin1(SprButtons()[i].key);
        EXPECT_EQ(shown, c.shown) << c.kind;
    }
    // Entries 1 to 5 show for all three kinds tried, 6 to 10 for the workload alone, and 11 for
    // the students alone.
    for (int entry = 1; entry <= 11; ++entry) {
        EXPECT_EQ(SprMenuEntryShown(entry, 0), entry <= 10) << entry;
        EXPECT_EQ(SprMenuEntryShown(entry, 15), entry <= 5 || entry == 11) << entry;
        EXPECT_EQ(SprMenuEntryShown(entry, 16), entry <= 5) << entry;
    }
    // The workload has a label and one combo box, the lesson times a combo box without the label;
    // the students also use the second box, and the classrooms have no first one.
    EXPECT_TRUE(SprFilter(0).label && SprFilter(0).combo0 && !SprFilter(0).combo1);
    EXPECT_TRUE(!SprFilter(10).label && SprFilter(10).combo0);
    EXPECT_TRUE(SprFilter(15).combo1);
    EXPECT_FALSE(SprFilter(4).combo0);
}

TEST(Queries, TextsOfTheFilteredKinds) {
    EXPECT_EQ(LessonTimesSQL(7),
              "SELECT UR_TIME.*, iif(idur=0,-1,idur) as IDUR1 FROM UR_TIME where idg=7 ORDER BY UR_TIME.IDUR;");
    // With no group chosen the times of group 0 are listed, so this list does not come up empty
    // for want of a choice, unlike the students and the workload.
    EXPECT_EQ(LessonTimesSQL(std::nullopt),
              "SELECT UR_TIME.*, iif(idur=0,-1,idur) as IDUR1 FROM UR_TIME where idg=0 ORDER BY UR_TIME.IDUR;");
    // With no group chosen the query asks for key 0, which yields an empty list but still opens.
    EXPECT_EQ(StudentsSQL(std::nullopt, 0), "SELECT SPSTUD.* FROM SPSTUD WHERE ((SPSTUD.IDS)=0);");
    EXPECT_EQ(StudentsSQL(4, 0),
              "SELECT SPSTUD.*, SPGRUP.NAIM, IIf([SPSTUD].[POL],\"Ж\",\"М\") AS POL1 FROM SPSTUD INNER JOIN SPGRUP ON "
              "SPSTUD.IDG = SPGRUP.IDG WHERE (((SPSTUD.IDG)=4) ) ORDER BY SPGRUP.NAIM, SPSTUD.FAM, SPSTUD.IM, "
              "SPSTUD.OTCH;");
    // The second argument is not IDGG itself: 0 sets no condition, and 1 asks for IDGG = 0.
    EXPECT_EQ(StudentsSQL(4, 1),
              "SELECT SPSTUD.*, SPGRUP.NAIM, IIf([SPSTUD].[POL],\"Ж\",\"М\") AS POL1 FROM SPSTUD INNER JOIN SPGRUP ON "
              "SPSTUD.IDG = SPGRUP.IDG WHERE (((SPSTUD.IDG)=4)  AND ((SPSTUD.IDGG)=0)) ORDER BY SPGRUP.NAIM, "
              "SPSTUD.FAM, SPSTUD.IM, SPSTUD.OTCH;");
    EXPECT_EQ(WorkloadSQL(0, std::nullopt, 2), "SELECT SPNAGR.* FROM SPNAGR WHERE ((SPNAGR.IDN)=0);");
    // The first argument picks the field the second is compared with; 2 filters by IDA, the
    // classroom.
    EXPECT_TRUE(WorkloadSQL(2, 9, 2).endsWith("LEFT JOIN SPTIPZ ON SPNAGR.IDZ = SPTIPZ.IDZ WHERE (((SPNAGR.IDA)=9));"));
    // The third argument is the number of weeks by which planned and placed hours are multiplied.
    // Joining 0 in front of NAZNA turns Null into the text 0 and leaves a number such as 10 as
    // 010, which converts back to 10.
    EXPECT_TRUE(WorkloadSQL(1, 9, 3).contains("[CH]*3 AS CH2, CLNG(0 & [NAZNA])*3 AS NAZNA2"));
    // The linked rows use NAZNA as it is, so a Null stays Null and the cell comes out empty.
    EXPECT_TRUE(LinkedSQL(12, 2).contains("[CH]*2 AS CH2, [NAZNA]*2 AS NAZNA2"));
    EXPECT_TRUE(LinkedSQL(12, 2).endsWith("WHERE ((SPNAGR.IDNN)=12);"));
}

// Every fixed query, and the filtered ones with a choice, open on the schema and yield every field their
// columns name, with the cell texts the lists show.
TEST_F(Model, EveryKindsQueryYieldsItsFields) {
    // The records are stored in order of dependence, each key being passed to the records that
    // refer to it.
    const int ido = add("SPOTD", "IDO", {{"KOD", "09.02"}, {"NAIM", "Программирование"}, {"SOKR", "ПР"}});
    const int idk = add("SPKAF", "IDK", {{"NAIM", "Информатики"}});
    const int ida = add("SPKAUD", "IDA",
                        {{"KAUDI", "101"},
                         {"IDT", idt},
                         {"TIM1", QDateTime(QDate(1899, 12, 30), QTime(8, 5, 0))},
                         {"TIM2", QDateTime(QDate(1899, 12, 30), QTime(17, 30, 9))}});
    const int idp = add("SPPREP", "IDP", {{"FAMIO", "Иванов И.И."}, {"IDK", idk}, {"IDA", ida}});
    const int idg =
        add("SPGRUP", "IDG", {{"NAIM", "ПР-11"}, {"IDO", ido}, {"IDA", ida}, {"IDP", idp}, {"FINAL", true}});
    add("HOLI", "IDH", {{"DAY", 1}, {"MN", 1}, {"NAIM", "Новый год"}});
    add("SPSTUD", "IDS", {{"FAM", "Петров"}, {"IM", "Пётр"}, {"IDG", idg}, {"IDGG", 1}, {"POL", true}});
    add("UR_TIME", "IDUR", {{"IDUR", 0}, {"NAIM", "8:00"}, {"IDG", 0}});
    workload({idp, idg, idd, idt});

    for (int kind = 0; kind <= 17; ++kind) {
        if (!SprHasDefinition(kind)) continue;
        const SprDefinition d = BuildSprDefinition(kind);
        QString sql = d.SprSQL;
        // These three kinds depend on a filter, so the query is built with a choice; the others
        // run the query in their definition.
        if (kind == 0) sql = WorkloadSQL(0, idp, 2);
        if (kind == 10) sql = LessonTimesSQL(std::nullopt);
        if (kind == 15) sql = StudentsSQL(idg, 0);
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
        ASSERT_FALSE(rs->Eof()) << kind;
        // Starts at 1 because column 0 has no field. A field name misspelt in a definition would
        // give a negative index here.
        for (int j = 1; j <= d.n(); ++j) EXPECT_GE(rs->fieldIndex(d.ColFields[j]), 0) << kind << " " << j;
    }

    // Reads a list the way a window does and returns the cells of its first row, or none if there
    // are no rows.
    const auto cells = [&](int kind, const QString& sql) {
        return ReadSprRows(BuildSprDefinition(kind), sql, false, 1, 2).rows.value(0).cells;
    };
    const QStringList room = cells(4, BuildSprDefinition(4).SprSQL);
    // The hour has no leading zero while minutes and seconds do, and the column left unset reads
    // as one space.
    EXPECT_EQ(room.mid(1, 5), (QStringList{"101", "Лекционная", " ", "8:05:00", "17:30:09"}));
    const QStringList grp = cells(2, BuildSprDefinition(2).SprSQL);
    EXPECT_EQ(grp[1], "09.02 Программирование");
    EXPECT_EQ(grp[9], "Да");
    const QStringList stud = cells(15, StudentsSQL(idg, 0));
    EXPECT_EQ(stud.mid(4, 3), (QStringList{"ПР-11", "1", "Ж"}));
    const QStringList project = cells(16, BuildSprDefinition(16).SprSQL);
    EXPECT_EQ(project[5], "1");
    EXPECT_EQ(project[6], "Нет");
    const QList<SprRow> reasons = ReadSprRows(BuildSprDefinition(9), BuildSprDefinition(9).SprSQL, false, 1, 2).rows;
    EXPECT_EQ(reasons[0].cells.mid(3, 2), (QStringList{"Нет", ""}));   // a reason for part of the day
    EXPECT_EQ(reasons[2].cells.mid(3, 2), (QStringList{"Да", "Да"}));  // a working day off
    // The record stored as lesson 0 gets key -1 from the query.
    EXPECT_EQ(cells(10, LessonTimesSQL(std::nullopt))[3], "-1");
}

TEST_F(Model, ThreeRowsOfOneStreamShareColourZeroCountOnceAndStandTogether) {
    const int idp = teacher("Смирнова А.А.");
    const int g1 = group("Б-1"), g2 = group("А-2"), g3 = group("В-3"), g4 = group("Г-4");
    const int first = workload({idp, g1, idd, idt, 72, 36, 10});
    // The stream's number is the key of its first row, known only once that row is stored, hence
    // the separate update.
    DB->Execute("UPDATE SPNAGR SET IDNN=? WHERE IDN=?", {first, first});
    // Stored between the stream's rows, so that the reading order breaks the stream up and the
    // sorting below has to bring it together.
    workload({idp, g4, idd, idt, 40, 20, 5});  // not linked
    workload({idp, g2, idd, idt, 72, 36, 10, first});
    workload({idp, g3, idd, idt, 72, 36, 10, first});

    const SprDefinition d = BuildSprDefinition(0);
    // Sort column 3, counted from 1, is cells[2], the group. The keys are written into cells[0]
    // here, but the rows stay in reading order until OrderByKey.
    SprRows r = ReadSprRows(d, WorkloadSQL(0, idp, 2), true, 3, 2);
    ASSERT_EQ(r.rows.size(), 4);
    EXPECT_EQ(colours(r.rows), (QList<int>{0, -1, 0, 0}));
    // The stream's three rows are taught as one, so their 72 hours count once: 72 + 40 = 112.
    // Counted per row the sum would be 256.
    EXPECT_EQ(r.sums.total, 72 + 40);
    EXPECT_EQ(r.sums.plan, (36 + 20) * 2);
    EXPECT_EQ(r.sums.fact, (10 + 5) * 2);

    OrderByKey(r.rows);
    // The unlinked row first, then the stream's rows together, each part by group.
    EXPECT_EQ(column(r.rows, 2), (QStringList{"Г-4", "А-2", "Б-1", "В-3"}));
    // The key starts with the stream number filled up with zeros to 15 digits, so as text it sorts
    // by number and a free row, with 0, comes first. The group name follows, filled up with spaces
    // to 100 characters.
    EXPECT_EQ(r.rows[1].cells[0],
              "000000000000" + QString::number(first).rightJustified(3, '0') + ",000А-2" + QString(97, ' '));
    // View 0 takes the sums gathered while reading: the plan is (36 + 20) x 2 = 112 and the fact
    // (10 + 5) x 2 = 30.
    const WorkloadFooter f = MakeFooter(0, r.sums, idp, 2, 2);
    EXPECT_EQ(f.total, "112");
    EXPECT_EQ(f.plan, "112");
    EXPECT_EQ(f.fact, "30");
    EXPECT_EQ(f.planCaption, "План в 2 нед., час.:");
    EXPECT_EQ(f.factCaption, "Факт в 2 нед., час.:");
    EXPECT_FALSE(f.planRed);
}

TEST_F(Model, TheNinthStreamReusesTheFirstColour) {
    const int idp = teacher("Смирнова А.А.");
    // Nine streams, 101 to 109, of one row each. Colours are given out in order of appearance, not
    // by stream number; there are eight, so the ninth stream starts again at 0.
    for (int s = 1; s <= 9; ++s) workload({idp, group("Г" + QString::number(s)), idd, idt, 72, 36, 0, 100 + s});
    const SprRows r = ReadSprRows(BuildSprDefinition(0), WorkloadSQL(0, idp, 2), true, 1, 2);
    EXPECT_EQ(colours(r.rows), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
    // Unsorted (sort column 1): no key is written.
    EXPECT_EQ(r.rows[0].cells[0], "");

    QTreeWidget lv;
    InitLV(&lv, BuildSprDefinition(0).ColCaptions, BuildSprDefinition(0).ColAlign);
    ShowRows(&lv, r.rows);
    // The colour is looked up at two different columns, 5 and 17, as it has to cover the row and
    // not just one cell.
    EXPECT_EQ(lv.topLevelItem(8)->foreground(5).color(), PaletteColor(Colors[0]));
    EXPECT_EQ(lv.topLevelItem(1)->foreground(17).color(), PaletteColor(Colors[1]));
}

TEST_F(Model, GroupViewPlanAgainstTheCycleLimit) {
    struct Case {
        int ch;
        QString plan;
        bool red;
    };
    // Two subgroup rows alike count once, the whole-group row counts too: (ch + ch) x 2 hours.
    for (const Case& c : {Case{20, "80 (72)", true}, Case{18, "72 (72)", false}}) {
        DB->Execute("DELETE FROM SPNAGR");
        const int idp = teacher("Т" + QString::number(c.ch));
        const int idg = group("Г" + QString::number(c.ch));
        // The last value is the subgroup: 1 and 2 are halves of the group taught the same load,
        // and 0 is the whole group.
        workload({idp, idg, idd, idt, 100, c.ch, 3, 0, 1});
        workload({idp, idg, idd, idt, 100, c.ch, 3, 0, 2});
        workload({idp, idg, idd, idt, 50, c.ch, 4, 0, 0});
        // Empty sums are passed on purpose: in view 1 the footer works out its figures from the
        // database for the given group.
        const WorkloadFooter f = MakeFooter(1, WorkloadSums{}, idg, 2, 2);
        // With 20 lessons the plan is (20 + 20) x 2 = 80, above the limit of 72 and so red. With
        // 18 it is exactly 72, which is still allowed.
        EXPECT_EQ(f.plan, c.plan);
        EXPECT_EQ(f.planRed, c.red) << c.ch;
        // The halves count once here too: 100 + 50 = 150 hours in total and (3 + 4) x 2 = 14 done.
        EXPECT_EQ(f.total, "150");
        EXPECT_EQ(f.fact, "14");
    }
    // With no group chosen the figures are 0 although the sums passed in are not, and the limit is
    // still shown.
    const WorkloadFooter none = MakeFooter(1, WorkloadSums{5, 5, 5}, std::nullopt, 2, 2);
    EXPECT_EQ(none.plan, "0 (72)");
    EXPECT_EQ(none.total, "0");
    EXPECT_FALSE(none.planRed);
}

TEST_F(Model, LessonTimesSortAsTextWithLessonZeroKeyedMinusOne) {
    // Stored out of order, so neither the order of storing nor that of the numbers can pass for
    // the expected one.
    for (int ur : {2, 10, 0, 1, 11})
        add("UR_TIME", "IDUR", {{"IDUR", ur}, {"NAIM", "время " + QString::number(ur)}, {"IDG", 0}});
    const SprDefinition d = BuildSprDefinition(10);
    QTreeWidget lv;
    InitLV(&lv, d.ColCaptions, d.ColAlign);
    ShowRows(&lv, ReadSprRows(d, LessonTimesSQL(std::nullopt), false, d.SortCol, 2).rows);
    // Sort column 2 is text(1), so its kind of sorting is found one index lower.
    SortLV(&lv, d.SortCol, false, d.ColSortKind[d.SortCol - 1], 0);
    QStringList order, keys;
    for (int i = 0; i < lv.topLevelItemCount(); ++i) {
        order << lv.topLevelItem(i)->text(1);
        keys << lv.topLevelItem(i)->text(3);
    }
    // Lesson numbers compare as text, which puts 10 and 11 before 2.
    EXPECT_EQ(order, (QStringList{"0", "1", "10", "11", "2"}));
    EXPECT_EQ(keys, (QStringList{"-1", "1", "10", "11", "2"}));
}

TEST_F(Model, EmptyPlacedCountAndLineBreaks) {
    const int idp = teacher("Смирнова А.А.");
    // Given stream number 5 so that both queries below can find the same row.
    const int idn = workload({idp, group("Г-1"), idd, idt, 72, 36, 0, 5});
    DB->Execute("UPDATE SPNAGR SET NAZNA=Null, MEMO=? WHERE IDN=?", {QStringLiteral("две\r\nстроки"), idn});
    const SprDefinition d = BuildSprDefinition(0);
    const SprRow main = ReadSprRows(d, WorkloadSQL(0, idp, 2), true, 1, 2).rows.value(0);
    // One Null, two results: the main list shows 0, while the list of linked rows leaves the cell
    // empty.
    EXPECT_EQ(main.cells[9], "0");
    // The carriage return and line feed together become one space, keeping the note on a single
    // line.
    EXPECT_EQ(main.cells[16], "две строки");
    EXPECT_EQ(ReadSprRows(d, LinkedSQL(5, 2), true, 1, 2).rows.value(0).cells[9], "");
}

// A query that fails to open is reported through the opened flag and does not throw, so a caller
// can tell a failure from a list that is merely empty.
TEST_F(Model, AQueryThatCannotOpenGivesNoRows) {
    const SprRows r = ReadSprRows(BuildSprDefinition(5), "SELECT * FROM NOSUCHTABLE", false, 1, 2);
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(r.rows.isEmpty());
}
