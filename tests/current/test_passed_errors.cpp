// Steps whose failure the program passes over leave their trace in the usage log: the cut of the redo tail at the
// start of a command, the week offset stored for a new current timetable, the marking of lessons beyond a
// workload's norm, the recount of a workload's lessons per week, the journal read again for Undo and Redo,
// the week of the cycle of a day, the rebuild of days off and practice days, the totals and the period of a workload
// row, the count of its lessons in the main timetable, and the search for an active project that overlaps.
#include <sqlite3.h>

#include <QRegularExpression>

#include "calc_fixture.h"
#include "current/calc.h"
#include "current/tekrasp.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "data/status.h"
#include "platform/compat/vb.h"

namespace {

class PassedErrors : public CalcDb, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        CalcDb::SetUp();
        setLogClock([] { return QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)); });
    }
    void TearDown() override {
        setLogClock(nullptr);
        CloseRs(rsLast);
        CalcDb::TearDown();
    }
    // A failure planted in the file: every `what` on `table` is refused by the engine.
    void refuse(const char* what, const char* table) {
        const QByteArray sql = QByteArray("CREATE TEMP TRIGGER planted_") + what + "_" + table + " BEFORE " + what +
                               " ON main." + table + " BEGIN SELECT RAISE(ABORT, 'planted failure'); END;";
        ASSERT_EQ(sqlite3_exec(DB->handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    QString log() const { return QString::fromUtf8(testutil::readFile(dir_.file("logger"))); }
    // A term, and a working date within it, from which the recounts take their periods.
    void setTerm() {
        setRasp("DATNT", QDate(2010, 9, 1));
        setRasp("DATKT", QDate(2010, 12, 31));
        setRasp("DATR", QDate(2010, 10, 15));
    }
};

}  // namespace

TEST_P(PassedErrors, AStepPassedOverLeavesOneLineNamingItsCommandAndPlace) {
    struct Case {
        const char* command;
        const char* file;  // the source file of the step passed over
        std::function<void()> plantAndRun;
    };
    const Case cases[] = {
        {"Журнал: новая команда после отмены", "journal.cpp",
         [this] {
             // Two journal rows, the position on the first: the second is the redo tail a new command cuts.
             addLesson(0, QDate(2010, 9, 6), 1);
             DB->Execute("INSERT INTO [LAST] (IDUR, REC, KOM, [ONE], CALC) VALUES (1, 1, 'назначение', True, False);");
             DB->Execute("INSERT INTO [LAST] (IDUR, REC, KOM, [ONE], CALC) VALUES (1, 0, 'удаление', False, False);");
             OpenJournal();
             refuse("DELETE", "LAST");
             BeginJournalGroup();
             EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), 2);
         }},
        {"Текущее расписание: начальная неделя", "tekrasp.cpp",
         [this] {
             refuse("UPDATE", "RASP");
             StoreWeekOffset(1, QDate(2010, 9, 1), QDate(2010, 12, 31));
         }},
        {"Отметка занятий сверх нормы", "calc.cpp",
         [this] {
             const int idn = addWorkload(1, 1, 2, QDate(2010, 9, 1), QDate(2010, 12, 31));
             for (int j = 0; j < 3; ++j) addLesson(idn, QDate(2010, 9, 6 + j), 1);
             refuse("UPDATE", "UROKI");
             SetMore(idn, 0);
         }},
        {"Отметка занятий сверх нормы: все сверх нормы", "calc.cpp",
         [this] {
             // A workload of no hours: its one lesson is beyond the norm, and that write is refused.
             const int idn = addWorkload(1, 1, 0, QDate(2010, 9, 1), QDate(2010, 12, 31));
             addLesson(idn, QDate(2010, 9, 6), 1);
             refuse("UPDATE", "UROKI");
             SetMore(idn, 0);
             EXPECT_EQ(moreFlags(idn), QList<bool>{false});
         }},
        {"Отметка занятий сверх нормы: последние", "calc.cpp",
         [this] {
             // The lessons within the norm are written; the mark of those beyond it is refused.
             const int idn = addWorkload(1, 1, 2, QDate(2010, 9, 1), QDate(2010, 12, 31));
             for (int j = 0; j < 3; ++j) addLesson(idn, QDate(2010, 9, 6 + j), 1);
             ASSERT_EQ(sqlite3_exec(DB->handle(),
                                    "CREATE TEMP TRIGGER planted_beyond BEFORE UPDATE ON main.UROKI WHEN NEW.MORE <> 0 "
                                    "BEGIN SELECT RAISE(ABORT, 'planted failure'); END;",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             SetMore(idn, 0);
             EXPECT_EQ(moreFlags(idn), (QList<bool>{false, false, false}));
         }},
        {"Отметка занятий сверх нормы в основном расписании", "calc.cpp",
         [this] {
             const int idn = addWorkload(1, 1, 72, QDate(2010, 9, 1), QDate(2010, 12, 31));
             addLesson(idn, vb::DateFromSerial(vb::kMainCycleStart), 1, 1);
             refuse("UPDATE", "UROKI");
             SetMore(idn, 1);
             EXPECT_EQ(moreFlags(idn, 1), QList<bool>{false});
         }},
        {"Период нагрузки: окончание", "calc.cpp",
         [this] {
             // The row has its first day; only the write of its last one is refused.
             setTerm();
             const int idn = addWorkload(1, 1, 72, QDate(2010, 9, 1), QDate());
             refuse("UPDATE", "SPNAGR");
             FillWorkloadPeriods();
             EXPECT_TRUE(workload(idn, "DATKK").isNull());
         }},
        {"Пересчет часов нагрузки", "calc.cpp",
         [this] {
             // Two rows whose lessons per week are out of date: the first write is refused and ends the pass.
             for (int i = 0; i < 2; ++i) addWorkload(1, 1, 72, QDate(2010, 9, 1), QDate(2010, 12, 31));
             refuse("UPDATE", "SPNAGR");
             CalcHours(0);
         }},
        {"Журнал: команды после сжатия", "journal.cpp",
         [] {
             // The journal's table gone behind the program's back: Undo and Redo offer nothing, and say why.
             OpenJournal();
             DB->Execute("DROP TABLE [LAST];");
             UndoRedoState offered;
             offered.redoEnabled = true;
             ReofferUndoRedo(offered);
             EXPECT_FALSE(UndoRedo().redoEnabled);
         }},
        {"Неделя цикла", "lookups.cpp",
         [] {
             DB->Execute("DROP TABLE SPRASP;");
             InvalidateProjectCache();
             EXPECT_EQ(NomNed(QDate(2010, 9, 13)), 1);
         }},
        {"Пересчет часов с неверным числом часов", "calc.cpp",
         [this] {
             // A row of negative hours whose count over its one day falls below what the figure holds ends the pass
             // there (a count far above the hours is held at them): the row counted before it keeps its new figure.
             const int before = addWorkload(1, 1, 72, QDate(2010, 9, 1), QDate(2010, 12, 31));
             const int bad = addWorkload(1, 1, -32767, QDate(2010, 9, 6), QDate(2010, 9, 6));
             CalcHours(0);
             EXPECT_GT(workload(before, "CH").toInt(), 0);
             EXPECT_EQ(workload(bad, "CH").toInt(), 0);
         }},
        {"Выходные дни", "calc.cpp",
         [this] {
             setTerm();
             refuse("INSERT", "DAY_OFF");
             FillDayOff();
             EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM DAY_OFF", "n").toInt(), 0);
         }},
        {"Дни практики", "calc.cpp",
         [this] {
             addWorkload(1, 1, 72, QDate(2010, 9, 6), QDate(2010, 9, 10), 0, true);
             refuse("INSERT", "DAY_PR");
             FillDayPr(0);
             EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM DAY_PR", "n").toInt(), 0);
         }},
        {"Итоги нагрузки", "calc.cpp",
         [this] {
             // The row is being written when the engine refuses it: the edit is taken back, not left open.
             setTerm();
             const int idn = addWorkload(1, 1, 72, QDate(2010, 9, 1), QDate(2010, 12, 31));
             addLesson(idn, QDate(2010, 9, 6), 1, 0, false, 1, 1);
             refuse("UPDATE", "SPNAGR");
             CalcItogi(idn, 0, 0);
             EXPECT_TRUE(workload(idn, "CUR").isNull() || workload(idn, "CUR").toInt() == 0);
         }},
        {"Итоги нагрузки без столбца", "calc.cpp",
         [this] {
             // A column of the totals another program dropped from the workload: no row is recounted, and the
             // usage log names the column.
             setTerm();
             const int idn = addWorkload(1, 1, 72, QDate(2010, 9, 1), QDate(2010, 12, 31));
             addLesson(idn, QDate(2010, 9, 6), 1, 0, false, 1, 1);
             DB->Execute("ALTER TABLE SPNAGR DROP COLUMN CZPD;");
             CalcItogi(idn, 0, 0);
             EXPECT_TRUE(workload(idn, "CUR").isNull() || workload(idn, "CUR").toInt() == 0);
             EXPECT_EQ(DB->transactionLevel(), 0);
             EXPECT_TRUE(log().contains("CZPD")) << log().toStdString();
         }},
        {"Период нагрузки", "calc.cpp",
         [this] {
             setTerm();
             const int idn = addWorkload(1, 1, 72, QDate(), QDate());
             refuse("UPDATE", "SPNAGR");
             FillWorkloadPeriods();
             EXPECT_TRUE(workload(idn, "DATNN").isNull());
         }},
        {"Назначено в основном расписании", "calc.cpp",
         [this] {
             const int idn = addWorkload(1, 1, 72, QDate(2010, 9, 1), QDate(2010, 12, 31));
             addLesson(idn, QDate(2010, 9, 6), 1, 1);
             refuse("UPDATE", "SPNAGR");
             CalcNazna(1, 0);
             EXPECT_EQ(StatusText(), "Произошла ошибка при подсчете назначенных занятий в основном расписании.");
         }},
        {"Проект в работе", "calc.cpp",
         [] {
             // A settings row without the project in use (a file of an older version): the first project serves.
             DB->Execute("UPDATE RASP SET VEROS = 3;");
             CloseRs(rsRasp);
             DB->Execute("ALTER TABLE RASP DROP COLUMN VEROS;");
             rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
             EXPECT_EQ(GetVeros(), 1);
         }},
        {"Действующий проект", "tekrasp.cpp",
         [] {
             DB->Execute("DROP TABLE SPRASP;");
             int other = -1;
             FindActiveProject(1, other);
         }},
    };
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.command);
    WriteLog(QString::fromUtf8(c.command));
    c.plantAndRun();
    const QString text = log();
    const QRegularExpression line(QStringLiteral("Пропущена ошибка \\(команда \"%1\", шаг %2:\\d+\\): ")
                                      .arg(QRegularExpression::escape(QString::fromUtf8(c.command)),
                                           QRegularExpression::escape(QString::fromLatin1(c.file))));
    EXPECT_EQ(text.count(line), 1) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Steps, PassedErrors, ::testing::Range(0, 19));

// A file without the table of the bans the totals count (an older file, or one another program tidied): the
// recount stops without a message, leaves the row's figures as they were, and the usage log says where it stopped.
TEST_F(PassedErrors, TotalsWithoutTheBansTableStopAndSaySoInTheLog) {
    setTerm();
    const int idn = addWorkload(1, 1, 72, QDate(2010, 9, 1), QDate(2010, 12, 31));
    addLesson(idn, QDate(2010, 9, 6), 1, 0, false, 1, 1);
    CalcItogi(idn, 0, 0);
    const QVariant given = workload(idn, "CUR");
    ASSERT_GT(given.toInt(), 0);
    addLesson(idn, QDate(2010, 9, 7), 1, 0, false, 1, 1);
    DB->Execute("DROP TABLE ZAPR;");
    WriteLog(QStringLiteral("Итоги нагрузки"));
    CalcItogi(idn, 0, 0);
    EXPECT_EQ(workload(idn, "CUR"), given);
    EXPECT_EQ(DB->transactionLevel(), 0);
    const QRegularExpression line(
        QStringLiteral("Пропущена ошибка \\(команда \"Итоги нагрузки\", шаг calc\\.cpp:\\d+\\): .*ZAPR"));
    EXPECT_GE(log().count(line), 1) << log().toStdString();
}
