// Marking the lessons beyond the norm at every opening: set-based, with the result of the row-by-row recount.
#include <gtest/gtest.h>


#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "current/calc.h"
#include "failnextupdate.h"
#include "current/workingstate.h"
#include "data/globals.h"
#include "platform/db/db.h"
#include "sampledb.h"

namespace {

// What the marking writes, as the file stores it: each workload row's placed count and each lesson's mark, by key.
QStringList marks() {
    QStringList rows;
    for (const char* sql : {"SELECT 'SPNAGR', IDN, quote(NAZNA) FROM SPNAGR ORDER BY IDN",
                            "SELECT 'UROKI', ID, quote(MORE) FROM UROKI ORDER BY ID"}) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(DB->handle(), sql, -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            rows << QStringLiteral("%1 %2 %3")
                        .arg(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                        .arg(sqlite3_column_int64(st, 1))
                        .arg(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        sqlite3_finalize(st);
    }
    return rows;
}

void openAs(const QString& path) {
    CloseProgramDatabase();
    DB = dao::OpenDatabase(path, true);
}

// The recount every lesson operation makes, row after row.
void markRowByRow() {
    QList<int> keys;
    for (auto rs = DB->OpenRecordset("SELECT IDN FROM SPNAGR ORDER BY IDN", dao::dbOpenSnapshot); !rs->Eof();
         rs->MoveNext())
        keys << rs->value(0).toInt();
    DB->BeginTrans();
    for (const int idn : keys) SetMore(idn, 1);
    DB->CommitTrans();
}

// A term beside the sample's data: 80 groups of 15 workload rows with norms of 6 to 24 hours, and seven lessons on
// each study day of the two-week cycle of project 1.
void addTerm() {
    DB->BeginTrans();
    QList<int> rows;
    auto nagr = DB->OpenRecordset("SPNAGR", dao::dbOpenTable);
    for (int g = 0; g < 80; ++g)
        for (int k = 0; k < 15; ++k) {
            nagr->AddNew();
            rows << nagr->value("IDN").toInt();
            nagr->setValue("IDP", 1 + (g + k) % 20);
            nagr->setValue("IDG", 1 + g % 10);
            nagr->setValue("CHSEM", 60);
            nagr->setValue("CH", 6 + 2 * ((g + k) % 10));
            nagr->setValue("DATNN", QDate(2026, 9, 1));
            nagr->setValue("DATKK", QDate(2026, 12, 31));
            nagr->Update();
        }
    auto uroki = DB->OpenRecordset("SELECT * FROM UROKI WHERE ID=0", dao::dbOpenDynaset);
    for (int g = 0; g < 80; ++g)
        for (int day = 0; day < 14; ++day) {
            if (day % 7 == 6) continue;
            for (int ur = 1; ur <= 7; ++ur) {
                uroki->AddNew();
                uroki->setValue("DAT", QDate(1999, 9, 6).addDays(day));
                uroki->setValue("UR", ur);
                uroki->setValue("IDN", rows[g * 15 + (day * ur + g) % 15]);
                uroki->setValue("IDG", 1 + g % 10);
                uroki->setValue("IDR", 1);
                uroki->setValue("ZP", false);
                uroki->setValue("MORE", false);
                uroki->Update();
            }
        }
    DB->CommitTrans();
}

// Marks, counts and norms left in every state a file can hold them in: stale marks and counts, empty ones, a mark
// stored as 1, bans, lessons of no workload row, of the current timetable, of another project and beyond the cycle.
void stir() {
    for (const char* sql : {
             "UPDATE SPNAGR SET CH = CH - 10 WHERE IDN MOD 3 = 0",
             "UPDATE SPNAGR SET CH = Null WHERE IDN MOD 7 = 0",
             "UPDATE SPNAGR SET NAZNA = Null WHERE IDN MOD 5 = 0",
             "UPDATE SPNAGR SET NAZNA = 99 WHERE IDN MOD 11 = 0",
             "UPDATE UROKI SET MORE = True WHERE ID MOD 4 = 0",
             "UPDATE UROKI SET MORE = Null WHERE ID MOD 13 = 0",
             "UPDATE UROKI SET MORE = 1 WHERE ID MOD 17 = 0",
             "UPDATE UROKI SET ZP = True WHERE ID MOD 9 = 0",
             "UPDATE UROKI SET IDN = 999999 WHERE ID MOD 23 = 0",
             "UPDATE UROKI SET IDR = 2 WHERE ID MOD 29 = 0",
             "UPDATE UROKI SET DAT = DAT + 21 WHERE ID MOD 31 = 0",
         })
        DB->Execute(QString::fromLatin1(sql));
}

}  // namespace

class BeyondNorm : public SampleDb {};

// Both ways on the same file give the same counts and marks, row for row, on the sample and on a term beside it.
TEST_F(BeyondNorm, TheSetBasedMarkingGivesTheRowByRowResult) {
    ASSERT_TRUE(built_);
    QTemporaryDir copies;
    const QString original = PathBD;
    const struct {
        const char* what;
        void (*prepare)();
    } cases[] = {{"the sample", [] {}}, {"a term beside it", &addTerm}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openAs(original);
        c.prepare();
        stir();
        const QStringList stirred = marks();
        const QString rowByRow = copies.filePath(QStringLiteral("%1-rows.db").arg(c.what));
        const QString setBased = copies.filePath(QStringLiteral("%1-set.db").arg(c.what));
        DB->CopyTo(rowByRow);
        DB->CopyTo(setBased);

        openAs(rowByRow);
        markRowByRow();
        const QStringList expected = marks();
        openAs(setBased);
        MarkBeyondNorm();
        const QStringList got = marks();

        ASSERT_EQ(got.size(), expected.size());
        int differing = 0;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i], expected[i]);
            differing += got[i] != stirred[i];
        }
        // The marking had work to do: counts and marks were put right, lessons beyond the norm marked.
        EXPECT_GT(differing, 100);
        EXPECT_GT(expected.filter(QRegularExpression("^UROKI \\d+ -1$")).size(), 20);
        // Marking again finds nothing to change.
        MarkBeyondNorm();
        EXPECT_EQ(marks(), got);
    }
    openAs(original);
}

// The set-based marking failed by the engine (here its first write to the workload) is undone whole, the usage log
// says so, and the row-by-row recount gives the marks it would have given.
TEST_F(BeyondNorm, AMarkingTheEngineFailsIsUndoneLoggedAndDoneRowByRow) {
    ASSERT_TRUE(built_);
    QTemporaryDir copies;
    const QString original = PathBD;
    openAs(original);
    stir();
    const QString rowByRow = copies.filePath(QStringLiteral("rows.db"));
    const QString failing = copies.filePath(QStringLiteral("failing.db"));
    DB->CopyTo(rowByRow);
    DB->CopyTo(failing);
    openAs(rowByRow);
    markRowByRow();
    const QStringList expected = marks();

    openAs(failing);
    ASSERT_TRUE(testutil::RefuseNextUpdates("SPNAGR"));
    const qint64 logBefore = QFileInfo(dir_->file("logger")).size();
    MarkBeyondNorm();
    EXPECT_EQ(testutil::UpdatesToRefuse(), 0) << "the set-based marking never reached the workload";
    EXPECT_EQ(DB->transactionLevel(), 0);
    EXPECT_EQ(marks(), expected);
    QFile log(dir_->file("logger"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(logBefore);
    const QString added = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(added.contains(QStringLiteral("Отметка занятий сверх нормы: ")) &&
                added.contains(QStringLiteral("сбой записи")) &&
                added.contains(QStringLiteral("(пересчет по строкам нагрузки)")))
        << added.toStdString();
    openAs(original);
}
