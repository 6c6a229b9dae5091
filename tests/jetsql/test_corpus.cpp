// Every SQL text of the program (the corpus fixture) translates and runs on the full schema.
#include "corpus.h"
#include "platform/compat/vberror.h"
#include "platform/jetsql/jetsql.h"
#include "testdb.h"

#include <gtest/gtest.h>

using namespace jettest;

namespace {

// The two flags tell where a statement stopped. With `translated` false, `error` is the number and
// description from the translator and `sql`, `rows` and `names` stay empty. With `translated` true
// and `ran` false, `error` is the database's message and `sql` shows the text it was given.
struct Outcome {
    bool translated = false;
    bool ran = false;
    QString error;
    QString sql;
    QList<Row> rows;
    QStringList names;
    int changes = 0;
};

// Translates and runs one statement, leaving the database as it was.
Outcome run(TestDb& db, const QString& jetSql) {
    Outcome o;
    try {
        o.sql = jetsql::translate(jetSql, db).sql;
        o.translated = true;
    } catch (const vb::RuntimeError& e) {
        o.error = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        return o;
    }
    // The savepoint lets an action query really change the tables and still leave the fixture rows
    // intact for the next statement. ROLLBACK TO undoes the changes but keeps the savepoint open,
    // so RELEASE must follow to remove it.
    db.exec(QStringLiteral("SAVEPOINT corpus"));
    QString err;
    o.rows = db.query(o.sql, &o.names, &err);
    // Taken before the rollback, straight after the statement whose count is wanted.
    o.changes = db.changes();
    db.exec(QStringLiteral("ROLLBACK TO corpus"));
    db.exec(QStringLiteral("RELEASE corpus"));
    o.ran = err.isEmpty();
    o.error = err;
    return o;
}

// The texts to run for an entry (most have one).
QStringList variants(const CorpusEntry& e) {
    QString sql = e.sql;
    // A criteria entry is only a condition, so it is wrapped to become a statement: `A=1` on
    // record set `T` gives `SELECT * FROM T WHERE A=1`. The two-argument `arg` fills both places
    // in one pass, so a percent sign followed by a digit inside the condition is left alone.
    if (e.kind == QLatin1String("CRITERIA")) sql = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(e.recordSet, sql);
    // `replace` changes the string in place, so each text is made from its own copy of `sql`.
    if (e.id == QLatin1String("DATA-094")) {
        // The operator is "=" for one position and ">" for the other.
        return {QString(sql).replace(QStringLiteral("=="), QStringLiteral("=")),
                QString(sql).replace(QStringLiteral("=="), QStringLiteral(">"))};
    }
    return {sql};
}

// What a statement gives on the fixture rows: the named result columns ("" for all) or the rows changed.
struct Expect {
    const char* id;
    // Comma-separated, matched without regard to case; their order here is the order of the cells
    // in `rows`. Null where only `changes` is compared.
    const char* columns;
    // Cells are joined by "|" and rows by ";", in the order the statement returns them, so a
    // changed sort order fails the comparison too. An empty string stands for no rows.
    const char* rows;
    // -1 means compare the rows; 0 or more means compare the number of changed rows instead.
    int changes = -1;
};

// Each id must be met exactly once among the statements run, because the test compares its count
// of checks with the size of this table. An id that matches nothing, or one whose entry has two
// variants, breaks that equality.
const Expect kExpected[] = {
    {"DATA-051", "NAIM", "Май"},
    {"DATA-072", "PRO", "1*. 06.09.1999-19.09.1999 Основное;2. 06.09.1999-19.09.1999 Второе"},
    {"DATA-075", "n", "06.09.1999 - 19.09.1999;06.09.1999 - 19.09.1999"},
    {"DATA-092", nullptr, nullptr, 7},
    {"SETTINGS-001", "", "46266"},
    {"SETTINGS-007", "g", "ИС-11"},
    // Null + text is Null, and Null sorts first.
    {"REFBOOKS-001", "GR,SPEC,FIN", "ЭК-31|38.02.01 Экономика|Да;ИС-11|09.02.07 Информационные системы|Нет"},
    {"REFBOOKS-003", "KAUDI,KOL2,TIM11", "101|25|9:00:00;102| |NULL"},
    {"REFBOOKS-008", "ALLD,RABD", "Да|Нет;Да|Да;Нет|"},
    {"REFBOOKS-014", "DEY1,FW1", "Да|2;Нет|1"},
    {"REFBOOKS-022", "Count-ID", "7"},
    {"REFBOOKS-026", "ID,TRASP,TZAP,URT,GRUP,SPKAUD.MEMO",
     "1001|Основное (вер.1)|Занятие|2|ИС-11|Компьютерный;1002|Основное (вер.1)|Занятие|3|ИС-11|Компьютерный;"
     "1008|Текущее|Занятие|2|ИС-11|Компьютерный;1004|Текущее|Занятие|2|ИС-11|Компьютерный;"
     "1005|Текущее|Занятие|3|ИС-11|Компьютерный;1007|Текущее|Занятие|1|ИС-11|Компьютерный"},
    {"REFBOOKS-032", "ID,spstud.idgg,SPGRUP.NAIM,SPPRED.NAIM,DAT",
     "1001|1|ИС-11|Математика|36410;1002|1|ИС-11|Физика|36410"},
    {"BOARD-001", "s", "№1, 06.09.1999-19.09.1999, Основное"},
    {"CONTENTS-017", "FAMIO,SPKAF.NAIM,SPPREP.IDA,KAUDI,SPKAUD.MEMO,SPAUD.NAIM,IDG",
     "Иванов И.И.|Информатики|5|101|Компьютерный|Компьютерный класс|5"},
    {"CONTENTS-018", "", "12|Иванов И.И.|2|70|35"},
    {"CONTENTS-024", "IDG,Count-IDN,Sum-CHSEM,Sum-CUR,OST,OTK,NAZNA2", "5|2|70|12|58|2|50"},
    {"PANEL-004", "", "5|2;6|1;8|1"},
    {"PANEL-007", "IDN,PREDMET,OTDELENIE,Count-ID", "5|Математика|ИС|2;6|Физика|ИС|1"},
    {"BUILDER-009", "SPPREP.IDP,SPNAGR.IDP", "12|12;14|14"},
    {"BUILDER-017", "", "5|2;7|1"},
    {"CURRENT-019", nullptr, nullptr, 1},
    {"CURRENT-022", "SPNAGR.IDN,Count-ID,Count-IDP", "5|1|1;6|NULL|NULL"},
    {"CURRENT-038", nullptr, nullptr, 3},
    {"JOURNALS-012", "IDN,CH2,NAZNA2,POTOK,TIPZ,OST", "5|40|20|Нет|Лекция|20;8|30|10|Да|Практика|20"},
    {"JOURNALS-022", "", "46309;46310"},
    {"FULFIL-005", "", "12|Иванов И.И.|70|12|58|10|2|2.5|50;14|петров П.П.|30|2|28|2|0|1|10"},
    {"FULFIL-007", "idd,AUD,OST", "5|101 Компьютерный|58;6|102|28"},
    {"FULFIL-009", "IDN,Count-ID", ""},
    {"HOURS-001", "FAMIO,CNT,CNTI2,5,6", "Иванов И.И.|4|8|4|NULL;петров П.П.|1|2|NULL|1"},
    {"HOURS-007", "", "12|4;14|1"},
    {"HOURS-013", "", "12|Иванов И.И.|4|8|3|1;14|петров П.П.|1|2|NULL|1"},
    {"HOURS-024", "SPPREP_1.FAMIO,UROKI.IDP", ""},
    {"HOURS-029", "", "12|4|1|2|1"},
    {"HOURS-030", "GRP,CNT,CNTI2,01_10_2026,14_10_2026,15_10_2026", "ИС-11|4|8|1|2|1"},
    {"TIMESHEETS-005", "", "1|46296|12;2|46309|12;1|46310|12"},
    {"TIMESHEETS-009", "", "1|Б|-1|0|1"},
    {"EXCHANGE-013", "COUNT", "1"},
    {"SAMPLE-004", nullptr, nullptr, 2},
};

// Writes Null as a word so that it differs from an empty text: "Нет|" ends in an empty cell, "102|
// |NULL" in a Null.
QString cell(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

// The named columns of the rows, "a|b;c|d".
QString pick(const Outcome& o, const QString& columns) {
    QList<int> idx;
    if (columns.isEmpty()) {
        for (int i = 0; i < o.names.size(); ++i) idx << i;
    } else {
        // The first column with a matching name wins when the result has several.
        for (const QString& c : columns.split(u',')) {
            int k = -1;
            for (int i = 0; i < o.names.size() && k < 0; ++i)
                if (o.names[i].compare(c, Qt::CaseInsensitive) == 0) k = i;
            // The message is returned as if it were the result, so the caller's comparison fails
            // and shows which name is absent. This happens even with no rows, so an entry that
            // expects "" still proves that its columns exist.
            if (k < 0) return QStringLiteral("no column ") + c + QStringLiteral(" in ") + o.names.join(u'|');
            idx << k;
        }
    }
    QStringList rows;
    for (const Row& r : o.rows) {
        QStringList vals;
        for (int i : idx) vals << cell(r.value(i));
        // Two rows (5, 2) and (6, 1) become "5|2;6|1".
        rows << vals.join(u'|');
    }
    return rows.join(u';');
}

}  // namespace

TEST(JetCorpus, EveryStatementOnTheProgramsDatabaseTranslatesAndRuns) {
    const QList<CorpusEntry> entries = corpus();
    // Stops the test at once on another corpus size, since the exact counts at the end depend on
    // it.
    ASSERT_EQ(entries.size(), 512);
    TestDb db;
    int ddl = 0, outside = 0, ran = 0, storedDefs = 0, expectedFailures = 0, checked = 0, duplicateReads = 0,
        readsChecked = 0;
    QStringList failures;
    for (const CorpusEntry& e : entries) {
        if (e.ddl()) {
            ++ddl;
            continue;
        }
        if (e.outside) {
            ++outside;
            continue;
        }
        // The definition is set before the entry itself runs and stays set for the entries after
        // it, so here the corpus order matters.
        if (!e.storedQueryName.isEmpty()) {
            db.setStoredQuery(e.storedQueryName, e.sql);
            ++storedDefs;
        }
        for (const QString& sql : variants(e)) {
            Outcome o = run(db, sql);
            if (e.id == QLatin1String("CURRENT-032")) {
                // One "(" too many: Jet refuses the text, so must the translation.
                ++expectedFailures;
                // Only a successful translation is a failure here. The entry then skips the
                // remaining checks and counts neither as run nor as failed.
                if (o.translated) failures << e.id + QStringLiteral(": expected a syntax error, got ") + o.sql;
                continue;
            }
            // Setting this variable to any value prints each text, its translation and at most
            // three result rows.
            if (qEnvironmentVariableIsSet("JETSQL_CORPUS_DUMP")) {
                std::printf("== %s\n%s\n-> %s\n", qPrintable(e.id), qPrintable(sql), qPrintable(o.sql));
                std::printf("   cols: %s\n   rows: %d changes: %d %s\n", qPrintable(o.names.join(u'|')),
                            static_cast<int>(o.rows.size()), o.changes, qPrintable(o.error));
                for (int i = 0; i < std::min<int>(3, o.rows.size()); ++i) {
                    QStringList vals;
                    for (const auto& v : o.rows[i]) vals << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                    std::printf("   %s\n", qPrintable(vals.join(u'|')));
                }
            }
            for (const Expect& x : kExpected) {
                if (e.id != QLatin1String(x.id)) continue;
                ++checked;
                // Both sides of the row comparison are UTF-8: `toStdString` encodes the picked
                // text that way, and the table's column names are decoded from it.
                if (x.changes >= 0)
                    EXPECT_EQ(o.changes, x.changes) << x.id;
                else
                    EXPECT_EQ(pick(o, QString::fromUtf8(x.columns)).toStdString(), x.rows) << x.id;
            }
            // Every name the code reads is a result column ("T.C" may also read a unique column C).
            if (o.ran && !o.names.isEmpty()) {
                // Skipped for statements without result columns, such as action queries, and for
                // failed ones, which are reported below.
                for (const QString& r : e.reads) {
                    auto has = [&](const QString& n) {
                        for (const QString& c : o.names)
                            if (c.compare(n, Qt::CaseInsensitive) == 0) return true;
                        return false;
                    };
                    ++readsChecked;
                    // The part after the last dot: "SPKAF.NAIM" gives "NAIM".
                    const QString plain = r.section(u'.', -1);
                    if (has(r) || (r.contains(u'.') && has(plain))) continue;
                    // Read by the plain name although two tables give that column: Jet names both "T.C"
                    // and the record set's lookup decides.
                    if (has(QStringLiteral("UROKI.") + r)) {
                        ++duplicateReads;
                        continue;
                    }
                    // Collected instead of asserted, so that one run reports every failing entry.
                    failures << QStringLiteral("%1: reads %2, the result has %3").arg(e.id, r, o.names.join(u'|'));
                }
            }
            // Counts texts, not entries: an entry with two variants adds two.
            if (o.ran)
                ++ran;
            else
                failures << e.id + QStringLiteral(": ") + o.error + QStringLiteral("\n    jet: ") + sql;
        }
    }
    EXPECT_EQ(ddl, 52);
    EXPECT_EQ(outside, 12);
    EXPECT_GE(storedDefs, 15);
    EXPECT_EQ(expectedFailures, 1);
    // Catches a table row whose id was never reached, which would otherwise pass unnoticed.
    EXPECT_EQ(checked, static_cast<int>(std::size(kExpected)));
    EXPECT_EQ(duplicateReads, 2);  // CONTENTS-015 IDG, JOURNALS-002 IDGG
    // Keeps the name check from passing merely because few names were compared.
    EXPECT_GT(readsChecked, 800);
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures:\n" << failures.join(u'\n').toStdString();
    std::printf(
        "corpus: %d statements ran (%d checked for their result, %d names read checked), %d DDL and %d "
        "outside-database entries skipped, %d stored-query texts\n",
        ran, checked, readsChecked, ddl, outside, storedDefs);
}

// A score column chosen by class level: only TRUD exists, any other name is unknown to the engine.
TEST(JetCorpus, UnknownScoreColumnFails) {
    TestDb db;
    for (const CorpusEntry& e : corpus()) {
        if (e.id != QLatin1String("JOURNALS-021") && e.id != QLatin1String("JOURNALS-023")) continue;
        // The unchanged text must run first, so that the failure below can come only from the
        // replaced name.
        Outcome ok = run(db, e.sql);
        EXPECT_TRUE(ok.ran) << ok.error.toStdString();
        Outcome bad = run(db, QString(e.sql).replace(QStringLiteral("TRUD"), QStringLiteral("tr5")));
        EXPECT_FALSE(bad.ran) << e.id.toStdString();
        // `ran` is also false when translation fails. This message comes from the database, so it
        // shows that the translator let the unknown name through and the engine refused it.
        EXPECT_TRUE(bad.error.contains(QLatin1String("no such column"))) << bad.error.toStdString();
    }
}

// Cut short anywhere, a statement gives a Jet error, never a crash or another kind of failure.
TEST(JetCorpus, TruncatedTextsFailCleanly) {
    TestDb db;
    for (const CorpusEntry& e : corpus()) {
        // All definitions are set before any text is cut, so the corpus order does not matter in
        // this test.
        if (!e.storedQueryName.isEmpty()) db.setStoredQuery(e.storedQueryName, e.sql);
    }
    int tried = 0;
    for (const CorpusEntry& e : corpus()) {
        // The length limit bounds the work, as each text is translated once per cut: 700
        // characters give 234 cuts, at 0, 3, up to 699.
        if (e.ddl() || e.outside || e.sql.size() > 700) continue;
        // Starts with the empty text and never reaches the full one. Criteria entries are cut as
        // they stand, without the SELECT that `variants` puts around them.
        for (int n = 0; n < e.sql.size(); n += 3) {
            ++tried;
            // Nothing is run on the database. A cut that still translates is accepted as well;
            // only an exception of another type counts as a failure, and the loop goes on after
            // it.
            try {
                jetsql::translate(e.sql.left(n), db);
            } catch (const vb::RuntimeError&) {
            } catch (...) {
                ADD_FAILURE() << e.id.toStdString() << " cut at " << n << ": not a Jet error";
            }
        }
    }
    // Fails if the filters above leave too few texts for the test to mean anything.
    EXPECT_GT(tried, 10000);
}
