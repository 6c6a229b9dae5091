// Every SQL text of the program (the corpus fixture) translates and runs on the full schema.
#include "corpus.h"
#include "platform/compat/vberror.h"
#include "platform/jetsql/jetsql.h"
#include "testdb.h"

#include <gtest/gtest.h>

using namespace jettest;

namespace {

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
Outcome run(TestDb& db, const QString& jetSql)
{
    Outcome o;
    try {
        o.sql = jetsql::translate(jetSql, db).sql;
        o.translated = true;
    } catch (const vb::RuntimeError& e) {
        o.error = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        return o;
    }
    db.exec(QStringLiteral("SAVEPOINT corpus"));
    QString err;
    o.rows = db.query(o.sql, &o.names, &err);
    o.changes = db.changes();
    db.exec(QStringLiteral("ROLLBACK TO corpus"));
    db.exec(QStringLiteral("RELEASE corpus"));
    o.ran = err.isEmpty();
    o.error = err;
    return o;
}

// The texts to run for an entry (most have one).
QStringList variants(const CorpusEntry& e)
{
    QString sql = e.sql;
    if (e.kind == QLatin1String("CRITERIA")) sql = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(e.recordSet, sql);
    if (e.id == QLatin1String("P01-094")) {
        // The operator is "=" for one position and ">" for the other.
        return {QString(sql).replace(QStringLiteral("=="), QStringLiteral("=")),
                QString(sql).replace(QStringLiteral("=="), QStringLiteral(">"))};
    }
    return {sql};
}

}  // namespace

TEST(JetCorpus, EveryStatementOnTheProgramsDatabaseTranslatesAndRuns)
{
    const QList<CorpusEntry> entries = corpus();
    ASSERT_EQ(entries.size(), 512);
    TestDb db;
    int ddl = 0, outside = 0, ran = 0, storedDefs = 0, expectedFailures = 0;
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
        if (!e.storedQueryName.isEmpty()) {
            db.setStoredQuery(e.storedQueryName, e.sql);
            ++storedDefs;
        }
        for (const QString& sql : variants(e)) {
            Outcome o = run(db, sql);
            if (e.id == QLatin1String("P06-059")) {
                // One "(" too many: Jet refuses the text, so must the translation.
                ++expectedFailures;
                if (o.translated) failures << e.id + QStringLiteral(": expected a syntax error, got ") + o.sql;
                continue;
            }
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
            if (o.ran) ++ran;
            else failures << e.id + QStringLiteral(": ") + o.error + QStringLiteral("\n    jet: ") + sql;
        }
    }
    EXPECT_EQ(ddl, 53);
    EXPECT_EQ(outside, 12);
    EXPECT_GE(storedDefs, 15);
    EXPECT_EQ(expectedFailures, 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures:\n" << failures.join(u'\n').toStdString();
    std::printf("corpus: %d statements ran, %d DDL and %d outside-database entries skipped, %d stored-query texts\n",
                ran, ddl, outside, storedDefs);
}

// A score column chosen by class level: only TRUD exists, any other name is unknown to the engine.
TEST(JetCorpus, UnknownScoreColumnFails)
{
    TestDb db;
    for (const CorpusEntry& e : corpus()) {
        if (e.id != QLatin1String("P07-021") && e.id != QLatin1String("P07-023")) continue;
        Outcome ok = run(db, e.sql);
        EXPECT_TRUE(ok.ran) << ok.error.toStdString();
        Outcome bad = run(db, QString(e.sql).replace(QStringLiteral("TRUD"), QStringLiteral("tr5")));
        EXPECT_FALSE(bad.ran) << e.id.toStdString();
        EXPECT_TRUE(bad.error.contains(QLatin1String("no such column"))) << bad.error.toStdString();
    }
}
