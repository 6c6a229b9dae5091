// The database layer under load: 100,000 lessons written through a record set in one transaction, then
// read back through a four-table join. The same rows are also written through one prepared SQLite
// statement into a second database of the same schema, so that the layer's cost shows side by side
// with the engine's own (write_ratio = record set / prepared statement).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "benchclock.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace {

// Writes the same kLessons rows twice, through a bare SQLite statement and through a record set,
// and then reads the second database back through a join. Each writer gets its own new database
// from freshDatabase, so neither is slowed by the other's rows. The two write loops derive their
// values from i with the same formulas and must be changed together, or the ratios compare
// different work. Both row counts are checked against kLessons, and a mismatch marks the run as
// failed.
constexpr int kLessons = 100000;

// The indexes on UROKI are declared before any lesson is inserted, so both writers pay for keeping
// them up to date. The lookup tables are filled here too, outside the spans that the counters
// report.
void makeSchema(dao::Database& db) {
    for (const char* sql : {
             "CREATE TABLE SPPREP ([IDP] COUNTER, [IDK] INTEGER, [IDA] INTEGER, [IP] SMALLINT, [MEMO] STRING(50), "
             "[FAMIO] STRING(255))",
             "CREATE INDEX PrimaryKey ON SPPREP (IDP) WITH PRIMARY",
             "CREATE TABLE SPGRUP ([IDG] COUNTER, [IDO] INTEGER, [MEMO] STRING(50), [NAIM] STRING(30))",
             "CREATE INDEX PrimaryKey ON SPGRUP (IDG) WITH PRIMARY",
             "CREATE TABLE SPPRED ([IDD] COUNTER, [NAIM] STRING(255))",
             "CREATE INDEX PrimaryKey ON SPPRED (IDD) WITH PRIMARY",
             "CREATE TABLE UROKI ([ID] COUNTER, [DAT] DATETIME, [UR] SMALLINT, [IDP] INTEGER, [IDG] INTEGER, "
             "[IDGG] BYTE, [IDA] INTEGER, [IDD] INTEGER, [IDN] INTEGER, [IDR] INTEGER, [ZP] BIT, [MORE] BIT, "
             "[IDI] INTEGER, [IDNN] INTEGER, [IDU] INTEGER, [DT] DATETIME, [HAND] BIT)",
             "CREATE INDEX IDA ON UROKI (IDA)",
             "CREATE INDEX IDG ON UROKI (IDG)",
             "CREATE INDEX IDP ON UROKI (IDP)",
             "CREATE INDEX IDR ON UROKI (IDR)",
             "CREATE INDEX PrimaryKey ON UROKI (ID) WITH PRIMARY",
             "CREATE INDEX Zapret ON UROKI (ZP DESC, DAT)",
         })
        db.Execute(QString::fromLatin1(sql));
    // The counts 60, 40 and 80 equal the moduli used for IDP, IDG and IDD in the lessons. The join
    // is an inner one, so a lesson whose id had no lookup row would vanish from the result. With
    // counters running from 1, the last lesson (i = 99999) refers to teacher 40, group 40 and
    // subject 80, which exist.
    db.BeginTrans();
    for (int i = 1; i <= 60; ++i)
        db.Execute(QStringLiteral("INSERT INTO SPPREP (FAMIO) VALUES (?)"),
                   {QStringLiteral("Преподаватель %1").arg(i)});
    for (int i = 1; i <= 40; ++i)
        db.Execute(QStringLiteral("INSERT INTO SPGRUP (NAIM) VALUES (?)"), {QStringLiteral("Группа %1").arg(i)});
    for (int i = 1; i <= 80; ++i)
        db.Execute(QStringLiteral("INSERT INTO SPPRED (NAIM) VALUES (?)"), {QStringLiteral("Предмет %1").arg(i)});
    db.CommitTrans();
}

// Creates the file, then reopens it in exclusive mode through the same object, so both writers
// work on a database opened in the same way. The caller owns the result and must keep the folder
// of path alive for as long as the database is open.
std::unique_ptr<dao::Database> freshDatabase(const QString& path) {
    auto db = dao::CreateDatabase(path);
    db->Close();
    db->Open(path, dao::dbExclusive);
    makeSchema(*db);
    return db;
}

// The same rows as the record set writes (dates as day serials, booleans as -1/0), through one
// prepared statement bound and stepped per row: what SQLite itself needs for them.
Span writePrepared(dao::Database& db) {
    // The raw handle bypasses the record set layer; it still belongs to db and is not closed here.
    sqlite3* h = db.handle();
    // Started before BEGIN and read after COMMIT, so the span includes preparing the statement and
    // committing, as the record set's span includes its own transaction.
    const Stopwatch t;
    // IMMEDIATE takes the write lock at once instead of at the first insert.
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, HAND) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    const double start = vb::ToSerial(QDate(2026, 9, 1));
    // Parameters are numbered from 1 in the order of the column list. For i = 125 the row is day
    // start + 5, UR 6, IDP 6, IDG 6, IDGG 2, IDA 26, IDD 46 and IDN 126.
    for (int i = 0; i < kLessons; ++i) {
        sqlite3_bind_double(st, 1, start + i % 120);
        sqlite3_bind_int(st, 2, 1 + i % 6);
        sqlite3_bind_int(st, 3, 1 + i % 60);
        sqlite3_bind_int(st, 4, 1 + i % 40);
        sqlite3_bind_int(st, 5, i % 3);
        sqlite3_bind_int(st, 6, 1 + i % 50);
        sqlite3_bind_int(st, 7, 1 + i % 80);
        sqlite3_bind_int(st, 8, 1 + i % 500);
        sqlite3_bind_int(st, 9, 0);
        sqlite3_bind_int(st, 10, 0);
        sqlite3_bind_int(st, 11, -1);
        // A failed step ends the loop but not the function: the rows written so far are still
        // committed, and the caller notices the shortage by counting them.
        if (sqlite3_step(st) != SQLITE_DONE) break;
        // A statement that has been stepped must be reset before it can be bound again. Reset
        // keeps the old bindings, which does no harm as the eleven parameters are bound anew for
        // each row.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    return t.elapsed();
}

void BM_WriteAndJoin(benchmark::State& state) {
    Span write, prepared;
    double readSeconds = 0;
    qint64 checksum = 0;
    for (auto _ : state) {
        // The framework's clock stands still while the prepared statement runs and the second
        // database is created. The counters do not depend on it, as they come from separate
        // stopwatches.
        state.PauseTiming();
        // Declared before db so that it is destroyed after it: the database is closed by the time
        // its folder is removed.
        QTemporaryDir dir;
        {
            // The inner block destroys this database before the record set's one is created.
            auto plain = freshDatabase(dir.path() + QStringLiteral("/prepared.db"));
            prepared = writePrepared(*plain);
            if (plain->OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM UROKI"))->value(0).toInt() != kLessons)
                state.SkipWithError("the prepared statement lost rows");
        }
        auto db = freshDatabase(dir.path() + QStringLiteral("/bench.db"));
        state.ResumeTiming();

        const Stopwatch w;
        // Begun after the stopwatch starts and committed before it is read, so that write and
        // prepared cover the same stages.
        db->BeginTrans();
        auto rs = db->OpenRecordset(QStringLiteral("UROKI"), dao::dbOpenTable);
        const QDate start(2026, 9, 1);
        for (int i = 0; i < kLessons; ++i) {
            rs->AddNew();
            (*rs)[QStringLiteral("DAT")] = start.addDays(i % 120);
            (*rs)[QStringLiteral("UR")] = 1 + i % 6;
            (*rs)[QStringLiteral("IDP")] = 1 + i % 60;
            (*rs)[QStringLiteral("IDG")] = 1 + i % 40;
            (*rs)[QStringLiteral("IDGG")] = i % 3;
            (*rs)[QStringLiteral("IDA")] = 1 + i % 50;
            (*rs)[QStringLiteral("IDD")] = 1 + i % 80;
            (*rs)[QStringLiteral("IDN")] = 1 + i % 500;
            (*rs)[QStringLiteral("IDR")] = 0;
            (*rs)[QStringLiteral("ZP")] = false;
            (*rs)[QStringLiteral("HAND")] = true;
            rs->Update();
        }
        rs->Close();
        db->CommitTrans();
        write = w.elapsed();

        QElapsedTimer t;
        t.start();
        auto q = db->OpenRecordset(
            QStringLiteral("SELECT UROKI.ID, UROKI.DAT, UROKI.UR, SPPREP.FAMIO, SPGRUP.NAIM, SPPRED.NAIM FROM ((UROKI "
                           "INNER JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) INNER JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) "
                           "INNER JOIN SPPRED ON UROKI.IDD = SPPRED.IDD ORDER BY UROKI.DAT, UROKI.UR"),
            dao::dbOpenSnapshot);
        for (; !q->Eof(); q->MoveNext()) {
            // Adding up values from the row makes the loop fetch and convert fields instead of
            // merely stepping over rows. The group's name is asked for with its table, since the
            // query also returns a NAIM from SPPRED.
            checksum += q->value(QStringLiteral("ID")).toInt() + q->value(QStringLiteral("UR")).toInt();
            checksum += q->value(QStringLiteral("FAMIO")).toString().size();
            checksum += q->value(QStringLiteral("SPGRUP.NAIM")).toString().size();
            benchmark::DoNotOptimize(q->value(QStringLiteral("DAT")));
        }
        readSeconds = t.nsecsElapsed() / 1e9;
        if (q->RecordCount() != kLessons) state.SkipWithError("the join lost rows");
    }
    state.counters["write_s"] = write.wall;
    state.counters["write_cpu_s"] = write.cpu;
    state.counters["prepared_s"] = prepared.wall;
    state.counters["prepared_cpu_s"] = prepared.cpu;
    // Above 1 the record set is the slower one: 2.0 s against 0.5 s gives 4. A zero divisor yields
    // 0 instead of a division by zero.
    state.counters["write_ratio"] = prepared.wall > 0 ? write.wall / prepared.wall : 0;
    state.counters["write_cpu_ratio"] = prepared.cpu > 0 ? write.cpu / prepared.cpu : 0;
    state.counters["read_s"] = readSeconds;
    state.counters["checksum"] = double(checksum);
}
// With a single iteration all counters describe the same pass. With more, the times would be those
// of the last pass while the checksum would add up over all of them.
BENCHMARK(BM_WriteAndJoin)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
