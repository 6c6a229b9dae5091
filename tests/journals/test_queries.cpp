// The problem list and the substitution journal read from a small database.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <limits>

#include "data/globals.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "journaldb.h"
#include "journals/journalqueries.h"
#include "platform/db/db.h"

namespace {

const QDate kMonday(1999, 9, 6);

}  // namespace

TEST_F(JournalDb, ProblemListReadsTheLessonsAndOnlyTheBansOfItsOwnTimetable) {
    exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDT, IDA) VALUES (1, 1, 1, 1, 1, 1)");
    lesson(kMonday, 1, 1, 1, 0, 1);            // no classroom
    lesson(kMonday, 2, 1, 1, 2, 1, false, 1);  // not the mandatory classroom, other type
    lesson(kMonday, 3, 2, 2, 1, 1);
    lesson(kMonday, 3, 2, 0, 0, 2, true);             // a ban of project 2 on the same day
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
    InvalidateProjectCache();
    exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, DATNN, DATKK) VALUES (1, 1, 1, 1, ?, ?)",
         {QDate(2024, 1, 1), QDate(2024, 6, 30)});
    const QDate r1 = OsnDate(d1), r2 = OsnDate(d2);
    lesson(r1, 1, 1, 1, 1, 1, false, 1);  // kept
    lesson(d1, 1, 1, 1, 1, 0, false, 1);
    lesson(r2, 2, 1, 1, 1, 1, false, 1);  // teacher changed
    lesson(d2, 2, 1, 2, 1, 0, false, 1);
    lesson(r2, 3, 1, 1, 1, 1, false, 0);  // no workload row: left out
    QStringList notes;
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

// The substitution journal compares its dates one at a time, each a progress point of the long command that reads
// it (a print reads five hundred rows at once, tens of dates of a large institution, which held the window a
// quarter of a second): the event loop turns between the dates.
TEST_F(JournalDb, SubstitutionJournalTurnsTheLoopBetweenItsDates) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    const QDate first(2024, 3, 4), last(2024, 3, 16);  // two weeks of six study days
    exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {first, last});
    InvalidateProjectCache();
    exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, DATNN, DATKK) VALUES (1, 1, 1, 1, ?, ?)",
         {QDate(2024, 1, 1), QDate(2024, 6, 30)});
    int dates = 0;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        if (d.dayOfWeek() == 7) continue;
        ++dates;
        lesson(OsnDate(d), 1, 1, 1, 1, 1, false, 1);
        lesson(d, 1, 1, 2, 1, 0, false, 1);  // the teacher changed
    }
    int turns = 0;
    QList<ZamJournalRow> rows;
    {
        const LongCommand busy;
        SubstitutionReader reader(first, last, {});
        const QMetaObject::Connection awake = QObject::connect(QAbstractEventDispatcher::instance(),
                                                               &QAbstractEventDispatcher::awake, [&turns] { ++turns; });
        rows = reader.next(std::numeric_limits<int>::max());
        QObject::disconnect(awake);
    }
    EXPECT_EQ(rows.size(), dates);
    EXPECT_GE(turns, dates - 1);
}
