// A piece of the change journal or of the lesson journal (what a print reads five hundred rows at a time, and the
// list as the user scrolls) is read from its own rows outwards: the engine's work for the same rows does not grow
// with the reference tables they name. Read through the list's right joins as written, every piece went through
// every teacher, department and room type once for each of its rows, so that a large institution's journal print
// cost more a row than a small one's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "journaldb.h"
#include "journals/journalrows.h"
#include "journals/selectrules.h"

namespace {

constexpr int kRows = 40;
qint64 g_steps = 0;
void countStep() { ++g_steps; }

}  // namespace

TEST_F(JournalDb, APieceOfAJournalCostsTheEngineNoMoreWithLargerReferenceTables) {
    DB->BeginTrans();
    for (int i = 0; i < kRows; ++i) {
        const QVariantList values{QDate(2020, 9, 1).addDays(i % 10), 1 + i % 4, 1 + i % 2, 1 + i % 2, 1 + i % 2};
        exec(
            "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
            "VALUES (?, ?, ?, ?, 0, ?, 1, 0, 0, False, False)",
            values);
        exec(
            "INSERT INTO LAST (IDUR, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, KOM, REC, ONE, CALC) "
            "VALUES (0, ?, ?, ?, ?, 0, ?, 1, 0, 0, False, False, '', 1, True, False)",
            values);
    }
    DB->CommitTrans();
    const struct {
        const char* journal;
        std::function<std::unique_ptr<JournalReader>()> make;
    } cases[] = {
        {"the change journal", [] { return std::make_unique<ChangeLogReader>(); }},
        {"the lesson journal", [] { return std::make_unique<LessonJournalReader>(SelectListSQL(QString())); }},
    };
    // The engine's steps for the journal's rows read as one piece.
    const auto steps = [](JournalReader& reader) {
        g_steps = 0;
        DB->SetProgressStep(1, &countStep);
        bool atEnd = false;
        const QList<JournalRow> rows = reader.copy(0, kRows, atEnd);
        DB->SetProgressStep(0, nullptr);
        EXPECT_EQ(rows.size(), kRows);
        EXPECT_TRUE(atEnd);
        return g_steps;
    };
    qint64 small[2] = {};
    for (int k = 0; k < 2; ++k) {
        const std::unique_ptr<JournalReader> reader = cases[k].make();
        small[k] = steps(*reader);
    }
    // Two thousand teachers, departments and room types more, none of them named by a row.
    DB->BeginTrans();
    for (int i = 10; i < 2010; ++i) {
        exec("INSERT INTO SPPREP (IDP, FAMIO) VALUES (?, ?)", {i, QString("Преподаватель %1").arg(i)});
        exec("INSERT INTO SPKAF (IDK, NAIM) VALUES (?, ?)", {i, QString("Кафедра %1").arg(i)});
        exec("INSERT INTO SPAUD (IDT, NAIM) VALUES (?, ?)", {i, QString("Тип %1").arg(i)});
    }
    DB->CommitTrans();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(cases[k].journal);
        const std::unique_ptr<JournalReader> reader = cases[k].make();
        const qint64 large = steps(*reader);
        EXPECT_LT(large, small[k] * 3 / 2)
            << small[k] << " engine steps with two teachers, " << large << " with two thousand more";
    }
}
