// Reads of the problem list and the substitution journal whose failure the journal passes over: each leaves one line
// in the usage log naming its command and its place, and the journal shows what the reads that worked give.
#include <sqlite3.h>

#include <QRegularExpression>

#include "data/utils.h"
#include "journaldb.h"
#include "journals/journalqueries.h"

namespace {

const QDate kMonday(1999, 9, 6);
const QDate kTuesday(2024, 3, 5);  // of week 1 of the project

class JournalPassedErrors : public JournalDb, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        JournalDb::SetUp();
        setLogClock([] { return QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)); });
        // The problem list's day: a lesson without a classroom under a whole-day ban of its teacher.
        lesson(kMonday, 1, 1, 1, 0, 1);
        lesson(kMonday, 255, 0, 1, 0, 1, true, 0, 0, 2);
        // The substitution journal's day: the main lesson's teacher and classroom changed.
        exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {QDate(2024, 3, 4), QDate(2024, 3, 8)});
        InvalidateProjectCache();
        exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, DATNN, DATKK) VALUES (1, 1, 1, 1, ?, ?)",
             {QDate(2024, 1, 1), QDate(2024, 6, 30)});
        lesson(OsnDate(kTuesday), 2, 1, 1, 1, 1, false, 1);
        lesson(kTuesday, 2, 1, 2, 2, 0, false, 1);
    }
    void TearDown() override {
        setLogClock(nullptr);
        InvalidateProjectCache();
        JournalDb::TearDown();
    }
    // A failure planted in the file behind the program's back.
    void plant(const char* sql) {
        ASSERT_EQ(sqlite3_exec(DB->handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    QString log() const { return QString::fromUtf8(testutil::readFile(dir_.file("logger"))); }
};

QStringList problems() {
    QStringList out;
    for (const ProblemRow& r : LoadProblems(kMonday, 1)) out << r.cells.join('|') + ' ' + r.text;
    return out;
}

QStringList substitutions(QStringList* notes = nullptr) {
    QStringList out;
    const auto rows = LoadSubstitutions(kTuesday, kTuesday, [notes](const QString& s) {
        if (notes) *notes << s;
    });
    for (const ZamJournalRow& r : rows)
        out << QStringList{r.row.group, QString::number(r.row.ur), r.row.main.teacher, r.row.main.room,
                           r.row.current.teacher, r.row.current.room}
                   .join('|');
    return out;
}

}  // namespace

TEST_P(JournalPassedErrors, AReadPassedOverLeavesOneLineAndTheRestOfTheJournal) {
    struct Case {
        const char* command;
        const char* planted;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Лист проблем: запреты дня", "ALTER TABLE UROKI RENAME COLUMN IDI TO IDI_gone;",
         [] {
             // The lesson's own problem stays; the ban's is not known.
             EXPECT_EQ(problems(), QStringList{"ИС-11|1|0|Математика|Иванов| Занятие вне аудитории"});
         }},
        {"Лист проблем: занятия дня", "ALTER TABLE SPNAGR RENAME TO SPNAGR_gone;",
         [] { EXPECT_EQ(problems(), QStringList()); }},
        {"Журнал замен: аудитории", "ALTER TABLE SPKAUD RENAME TO SPKAUD_gone;",
         [] { EXPECT_EQ(substitutions(), QStringList{"ИС-11|2|Иванов||Петров|"}); }},
        {"Журнал замен: группы", "ALTER TABLE SPOTD RENAME TO SPOTD_gone;",
         [] { EXPECT_EQ(substitutions(), QStringList{"|2|Иванов|101|Петров|202"}); }},
        {"Журнал замен: занятия дня", "ALTER TABLE SPNAGR RENAME TO SPNAGR_gone;",
         [] { EXPECT_EQ(substitutions(), QStringList()); }},
        {"Журнал замен: проект дня", "ALTER TABLE SPRASP RENAME TO SPRASP_gone;",
         [] {
             InvalidateProjectCache();
             QStringList notes;
             EXPECT_EQ(substitutions(&notes), QStringList());
             EXPECT_EQ(notes, QStringList{"05.03.2024: действующее основное расписание не найдено."});
         }},
    };
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.command);
    // Both journals read whole before the failure is planted.
    ASSERT_EQ(problems().size(), 2);
    ASSERT_EQ(substitutions(), QStringList{"ИС-11|2|Иванов|101|Петров|202"});
    WriteLog(QString::fromUtf8(c.command));
    plant(c.planted);
    c.run();
    const QString text = log();
    const QRegularExpression line(QStringLiteral("Пропущена ошибка \\(команда \"%1\", шаг journalqueries\\.cpp:\\d+\\): ")
                                      .arg(QRegularExpression::escape(QString::fromUtf8(c.command))));
    EXPECT_EQ(text.count(line), 1) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reads, JournalPassedErrors, ::testing::Range(0, 6));
