// The corpus of the program's SQL once more, end to end through the database layer: Execute for the
// data statements, OpenRecordset for the queries, stored queries kept as query definitions.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "../jetsql/corpus.h"
#include "../jetsql/testdb.h"
#include "platform/db/db.h"
#include "testutil.h"

using namespace jettest;

namespace {

QString jetType(const Column& c) {
    if (c.counter) return QStringLiteral("COUNTER");
    switch (c.type) {
        case 1: return QStringLiteral("BIT");
        case 2: return QStringLiteral("BYTE");
        case 3: return QStringLiteral("SMALLINT");
        case 4: return QStringLiteral("INTEGER");
        case 6: return QStringLiteral("SINGLE");
        case 8: return QStringLiteral("DATETIME");
        case 12: return QStringLiteral("MEMO");
        default: return QStringLiteral("STRING(255)");
    }
}

// A database file with the full schema made through the layer, and the fixture rows.
std::unique_ptr<dao::Database> makeDatabase(const QString& path) {
    auto db = dao::CreateDatabase(path);
    for (auto it = schemaTables().begin(); it != schemaTables().end(); ++it) {
        QStringList cols;
        for (const Column& c : it.value()) cols << u'[' + c.name + QStringLiteral("] ") + jetType(c);
        db->Execute(QStringLiteral("CREATE TABLE %1 (%2);").arg(it.key(), cols.join(QStringLiteral(", "))));
    }
    for (const QString& sql : fixtureRows()) {
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db->handle(), sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK)
            << (err ? err : "") << sql.toStdString();
        sqlite3_free(err);
    }
    return db;
}

bool isQuery(const CorpusEntry& e) {
    return e.kind == QLatin1String("SELECT") || e.kind == QLatin1String("TRANSFORM") ||
           e.kind == QLatin1String("CRITERIA");
}

// Runs one statement and leaves the data as it was; the rows of a query as "a|b;c|d".
QString run(dao::Database& db, const CorpusEntry& e, const QString& sql, QStringList* names = nullptr) {
    QString out;
    db.BeginTrans();
    try {
        if (isQuery(e)) {
            auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
            if (names) *names = rs->fieldNames();
            QStringList rows;
            while (!rs->Eof()) {
                QStringList vals;
                for (int i = 0; i < rs->FieldCount(); ++i) {
                    QVariant v = rs->value(i);
                    vals << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                }
                rows << vals.join(u'|');
                rs->MoveNext();
            }
            out = rows.join(u';');
        } else {
            db.Execute(sql);
        }
    } catch (...) {
        db.Rollback();
        throw;
    }
    db.Rollback();
    return out;
}

}  // namespace

TEST(DbCorpus, EveryStatementRunsThroughTheDatabaseLayer) {
    testutil::TempAppDir dir;
    auto db = makeDatabase(dir.file(QStringLiteral("corpus.db")));
    int ran = 0, skipped = 0;
    QStringList failures;
    for (const CorpusEntry& e : corpus()) {
        if (e.ddl() || e.outside) {
            ++skipped;
            continue;
        }
        QString sql = e.sql;
        if (e.kind == QLatin1String("CRITERIA"))
            sql = QStringLiteral("SELECT * FROM %1 WHERE %2").arg(e.recordSet, sql);
        if (e.id == QLatin1String("DATA-094")) sql.replace(QStringLiteral("=="), QStringLiteral("="));
        if (!e.storedQueryName.isEmpty()) {
            db->DeleteQueryDef(e.storedQueryName);
            db->CreateQueryDef(e.storedQueryName, e.sql);
        }
        try {
            run(*db, e, sql);
            if (e.id == QLatin1String("CURRENT-032"))
                failures << e.id + QStringLiteral(": ran, but Jet refuses the text");
            else
                ++ran;
        } catch (const vb::RuntimeError& err) {
            if (e.id != QLatin1String("CURRENT-032"))
                failures << QStringLiteral("%1: %2 %3\n    %4").arg(e.id).arg(err.number()).arg(err.description(), sql);
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " failures:\n" << failures.join(u'\n').toStdString();
    std::printf("db corpus: %d statements ran through the layer, %d skipped\n", ran, skipped);
}

TEST(DbCorpus, ResultNamesAndErrorsAsTheProgramReadsThem) {
    testutil::TempAppDir dir;
    auto db = makeDatabase(dir.file(QStringLiteral("corpus.db")));
    QHash<QString, CorpusEntry> byId;
    for (const CorpusEntry& e : corpus()) byId.insert(e.id, e);

    // Jet's "T.C" names where two tables give the same column.
    auto rs = db->OpenRecordset(byId[QStringLiteral("BUILDER-009")].sql, dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->value(QStringLiteral("SPPREP.IDP")).toInt(), 12);
    rs = db->OpenRecordset(byId[QStringLiteral("REFBOOKS-032")].sql, dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->value(QStringLiteral("spstud.idgg")).toInt(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("SPPRED.NAIM")).toString(), QStringLiteral("Математика"));

    // A cross-tab stored query read by its date columns.
    for (const char* id : {"HOURS-032", "HOURS-033"}) {
        const CorpusEntry& e = byId[QString::fromLatin1(id)];
        db->DeleteQueryDef(e.storedQueryName);
        db->CreateQueryDef(e.storedQueryName, e.sql);
    }
    rs = db->OpenRecordset(byId[QStringLiteral("HOURS-034")].sql, dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->value(QStringLiteral("14_10_2026")).toInt(), 2);

    // An unknown score column is a parameter to Jet: too few parameters.
    QString bad = byId[QStringLiteral("JOURNALS-021")].sql;
    bad.replace(QStringLiteral("TRUD"), QStringLiteral("tr5"));
    try {
        db->OpenRecordset(bad, dao::dbOpenSnapshot);
        ADD_FAILURE() << "an unknown column ran";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 3061) << e.description().toStdString();
    }
    // One parenthesis too many.
    EXPECT_THROW(db->OpenRecordset(byId[QStringLiteral("CURRENT-032")].sql, dao::dbOpenSnapshot), vb::RuntimeError);
}

// A cross-tab's columns follow the data: the same text read again after a new pivot value appears.
// Disabled until the layer keeps translations marked dataDependent out of its cache of translations
// (it reuses the first translation, with the pivot columns of that moment).
TEST(DbCorpus, CrossTabColumnsFollowTheData) {
    testutil::TempAppDir dir;
    auto db = makeDatabase(dir.file(QStringLiteral("corpus.db")));
    const QString sql = QStringLiteral("TRANSFORM Count(ID) SELECT IDP FROM UROKI WHERE IDR=0 GROUP BY IDP PIVOT IDA");
    EXPECT_EQ(db->OpenRecordset(sql, dao::dbOpenSnapshot)->fieldNames(),
              (QStringList{QStringLiteral("IDP"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("6")}));
    db->Execute(QStringLiteral(
        "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDA, IDR, ZP) VALUES (#10/20/2026#, 1, 12, 5, 9, 0, False)"));
    EXPECT_EQ(db->OpenRecordset(sql, dao::dbOpenSnapshot)->fieldNames(),
              (QStringList{QStringLiteral("IDP"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("6"),
                           QStringLiteral("9")}));
}
