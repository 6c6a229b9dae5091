// The database layer under load: 100,000 lessons written through a record set in one transaction, then
// read back through a four-table join.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "platform/db/db.h"

namespace {

constexpr int kLessons = 100000;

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

void BM_WriteAndJoin(benchmark::State& state) {
    double writeSeconds = 0, readSeconds = 0;
    qint64 checksum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = dao::CreateDatabase(dir.path() + QStringLiteral("/bench.db"));
        db->Close();
        db->Open(dir.path() + QStringLiteral("/bench.db"), dao::dbExclusive);
        makeSchema(*db);
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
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
        writeSeconds = t.nsecsElapsed() / 1e9;

        t.restart();
        auto q = db->OpenRecordset(
            QStringLiteral("SELECT UROKI.ID, UROKI.DAT, UROKI.UR, SPPREP.FAMIO, SPGRUP.NAIM, SPPRED.NAIM FROM ((UROKI "
                           "INNER JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) INNER JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) "
                           "INNER JOIN SPPRED ON UROKI.IDD = SPPRED.IDD ORDER BY UROKI.DAT, UROKI.UR"),
            dao::dbOpenSnapshot);
        for (; !q->Eof(); q->MoveNext()) {
            checksum += q->value(QStringLiteral("ID")).toInt() + q->value(QStringLiteral("UR")).toInt();
            checksum += q->value(QStringLiteral("FAMIO")).toString().size();
            checksum += q->value(QStringLiteral("SPGRUP.NAIM")).toString().size();
            benchmark::DoNotOptimize(q->value(QStringLiteral("DAT")));
        }
        readSeconds = t.nsecsElapsed() / 1e9;
        if (q->RecordCount() != kLessons) state.SkipWithError("the join lost rows");
    }
    state.counters["write_s"] = writeSeconds;
    state.counters["read_s"] = readSeconds;
    state.counters["checksum"] = double(checksum);
}
BENCHMARK(BM_WriteAndJoin)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
