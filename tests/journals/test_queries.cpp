// The problem list and the substitution journal read from a small database.
#include <gtest/gtest.h>

#include "data/globals.h"
#include "data/lookups.h"
#include "journaldb.h"
#include "journals/journalqueries.h"
#include "platform/db/db.h"

namespace {

// Monday of the first week of the main timetable's cycle; main lessons are stored under dates from
// here on, not under calendar dates.
const QDate kMonday(1999, 9, 6);

}  // namespace

TEST_F(JournalDb, ProblemListReadsTheLessonsAndOnlyTheBansOfItsOwnTimetable) {
    // Workload 1 asks for classroom 1 and type 1. Lesson 2 names this workload but sits in
    // classroom 2, so it breaks both rules and gives two rows.
    exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDT, IDA) VALUES (1, 1, 1, 1, 1, 1)");
    lesson(kMonday, 1, 1, 1, 0, 1);            // no classroom
    lesson(kMonday, 2, 1, 1, 2, 1, false, 1);  // not the mandatory classroom, other type
    // Must give no row: the ban on its group belongs to project 2, and only project 1 is loaded.
    lesson(kMonday, 3, 2, 2, 1, 1);
    lesson(kMonday, 3, 2, 0, 0, 2, true);             // a ban of project 2 on the same day
    // Lesson number 255 covers the whole day, so this one ban adds a last row to both lessons of
    // teacher 1.
    lesson(kMonday, 255, 0, 1, 0, 1, true, 0, 0, 2);  // a whole-day teacher ban of project 1
    const QList<ProblemRow> rows = LoadProblems(kMonday, 1);
    QStringList got;
    for (const ProblemRow& r : rows) got << r.cells.join('|') + " " + r.text;
    EXPECT_EQ(got, (QStringList{
                       "ИС-11|1|0|Математика|Иванов| Занятие вне аудитории",
                       "ИС-11|1|0|Математика|Иванов| Запрет у преподавателя: Нетрудоспособность (болезнь)",
                       "ИС-11|2|0|Математика|Иванов|202 Занятие не в обязательной аудитории",
                       "ИС-11|2|0|Математика|Иванов|202 Занятие в аудитории другого типа",
                       "ИС-11|2|0|Математика|Иванов|202 Запрет у преподавателя: Нетрудоспособность (болезнь)",
                   }));
}

TEST_F(JournalDb, SubstitutionJournalPairsEachDateAndNotesDatesWithoutAProject) {
    const QDate d1(2024, 3, 4), d2(2024, 3, 5);  // Monday and Tuesday of week 1
    exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {QDate(2024, 3, 4), QDate(2024, 3, 5)});
    // The project's dates were changed by plain SQL, so values cached before must be dropped.
    InvalidateProjectCache();
    exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, DATNN, DATKK) VALUES (1, 1, 1, 1, ?, ?)",
         {QDate(2024, 1, 1), QDate(2024, 6, 30)});
    // Main lessons (project 1) go under the cycle dates, the current ones (project 0) under the
    // calendar dates; the pairing joins the two.
    const QDate r1 = OsnDate(d1), r2 = OsnDate(d2);
    lesson(r1, 1, 1, 1, 1, 1, false, 1);  // kept
    lesson(d1, 1, 1, 1, 1, 0, false, 1);
    lesson(r2, 2, 1, 1, 1, 1, false, 1);  // teacher changed
    lesson(d2, 2, 1, 2, 1, 0, false, 1);
    lesson(r2, 3, 1, 1, 1, 1, false, 0);  // no workload row: left out
    QStringList notes;
    // The range runs one day past the project's end, so the last note must be about 6 March.
    const auto rows = LoadSubstitutions(d1, QDate(2024, 3, 6), [&notes](const QString& s) { notes << s; });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].date, d2);
    EXPECT_EQ(rows[0].weekday, "Вт");
    EXPECT_EQ(rows[0].row.group, "ИС-11");
    EXPECT_EQ(rows[0].row.ur, 2);
    EXPECT_EQ(rows[0].row.main.teacher, "Иванов");
    EXPECT_EQ(rows[0].row.current.teacher, "Петров");
    EXPECT_EQ(notes.last(), "06.03.2024: действующее основное расписание не найдено.");
}
