// Translation speed of the Jet SQL dialect: a long report query with derived tables and a UNION ALL,
// and a cross-tab (its pivot values come from a fixed list here).
#include <benchmark/benchmark.h>

#include <QHash>

#include "platform/jetsql/jetsql.h"

namespace {

// Measures how long jetsql::translate takes to turn two fixed query texts into its result; no
// query is executed and no database is opened. The translator asks a SchemaInfo for columns,
// types, stored queries and pivot values, and this class answers from a table held in memory.
// Table names are looked up in upper case, so the keys must be upper case too, and the spgrup of
// the cross-tab finds SPGRUP. An unknown table has no columns and, except for the names DAT and
// NAIM, column type 0.
class Schema : public jetsql::SchemaInfo {
public:
    QStringList columns(const QString& table) const override { return tables_.value(table.toUpper()); }
    int columnType(const QString& table, const QString& column) const override {
        if (column.compare(QLatin1String("DAT"), Qt::CaseInsensitive) == 0) return 8;
        if (column.compare(QLatin1String("NAIM"), Qt::CaseInsensitive) == 0) return 10;
        return columns(table).isEmpty() ? 0 : 4;
    }
    // No name is a stored query, so the names in the texts can only be tables or aliases.
    std::optional<QString> storedQuery(const QString&) const override { return std::nullopt; }
    // Ignores the query it is given and returns 30 values, 46296.0 to 46325.0, so the cross-tab's
    // pivot list has the same length in each run.
    QList<QVariant> firstColumn(const QString&, const QList<QVariant>&) const override {
        QList<QVariant> v;
        for (int i = 1; i <= 30; ++i) v << QVariant(46295.0 + i);
        return v;
    }

private:
    QHash<QString, QStringList> tables_ = {
        {QStringLiteral("UROKI"),
         QStringLiteral("ID,DAT,UR,IDP,IDG,IDGG,IDA,IDD,IDN,IDR,ZP,MORE,IDI,IDNN,IDU,DT,HAND").split(u',')},
        {QStringLiteral("SPNAGR"),
         QStringLiteral("IDN,IDP,IDG,IDD,IDT,IDA,CHSEM,DATNN,DATKK,CH,IDGG,NAZNA,Po_Zam,K_UR,IN,MEMO,CZP,CDO,CUR,UR_"
                        "DAY,CPL,PRAKT,WITHD,CZPD,PRAKD,CURP,UR_DAYP,IDZ,IDNN,NO_CALC")
             .split(u',')},
        {QStringLiteral("SPPREP"), QStringLiteral("IDP,IDK,IDA,IP,MEMO,TABNOM,ADRESS,PHONE,FAMIO").split(u',')},
        {QStringLiteral("SPGRUP"),
         QStringLiteral("IDG,IDO,MEMO,IDA,IDP,IG,IDF,KURS,IDV,FINAL,DATNN,DATKK,kolStud,NAIM").split(u',')},
    };
};

// Exercises name resolution as well as length: idnn stands without a table and is found only in
// SPNAGR, the outer SELECT names SPPREP although its source is g, and OST is computed from aliases
// of the same SELECT written in another case.
const QString kReport = QStringLiteral(
    "select SPPREP.IDP as idd, SPPREP.FAMIO, Sum(g.[Sum-CHSEM1]) AS [Sum-CHSEM], Sum(g.[Sum-CUR1]) AS [Sum-CUR] ,"
    "[SUM-CHSEM]-[SUM-CUR] AS OST, Sum(g.[Sum-CPL1]) AS [Sum-CPL], [Sum-CUR]-[Sum-CPL] AS OTK from (SELECT SPPREP.IDP, "
    "SPPREP.FAMIO, Sum(SPNAGR.CHSEM) AS [Sum-CHSEM1], Sum(SPNAGR.CUR) AS [Sum-CUR1],Sum(SPNAGR.CPL) AS [Sum-CPL1], "
    "idnn "
    "FROM SPPREP LEFT JOIN SPNAGR ON SPPREP.IDP = SPNAGR.IDP where (idnn=0 or isnull(idnn)) GROUP BY SPPREP.IDP, "
    "SPPREP.FAMIO,idnn ORDER BY SPPREP.FAMIO union all SELECT distinct SPPREP.IDP, SPPREP.FAMIO, (SPNAGR.CHSEM) AS "
    "[Sum-CHSEM1], (SPNAGR.CUR) AS [Sum-CUR1],(SPNAGR.CPL) AS [Sum-CPL1], idnn FROM SPPREP LEFT JOIN SPNAGR ON "
    "SPPREP.IDP = SPNAGR.IDP where (idnn>0 and not isnull(idnn)) GROUP BY SPPREP.IDP, SPPREP.FAMIO,SPNAGR.CHSEM, "
    "(SPNAGR.CUR), (SPNAGR.CPL), idnn) as g GROUP BY SPPREP.IDP, SPPREP.FAMIO");

// Mixes the spelling of table and column names and uses month-first # date literals, both of which
// the translator has to handle.
const QString kCrossTab = QStringLiteral(
    "TRANSFORM Count(UROKI.ID) AS CNT1 SELECT UROKI.IDG, Count(UROKI.ID) AS CNT From UROKI, spgrup Where "
    "spgrup.idg=uroki.idg and (((UROKI.IDP) = 12) And ((UROKI.dat) <= #10/31/2026# And (UROKI.dat) >= #10/01/2026#) "
    "And ((UROKI.IDR) = 0) And ((UROKI.ZP) = False)) GROUP BY UROKI.IDG PIVOT UROKI.DAT;");

void BM_TranslateReport(benchmark::State& state) {
    // Built outside the loop, so filling its table is not part of the measured time.
    Schema schema;
    for (auto _ : state) benchmark::DoNotOptimize(jetsql::translate(kReport, schema));
}
BENCHMARK(BM_TranslateReport);

void BM_TranslateCrossTab(benchmark::State& state) {
    Schema schema;
    for (auto _ : state) benchmark::DoNotOptimize(jetsql::translate(kCrossTab, schema));
}
BENCHMARK(BM_TranslateCrossTab);

}  // namespace

// The library's own main is enough, as there is no database or window to prepare.
BENCHMARK_MAIN();
