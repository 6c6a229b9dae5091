// Bulk writes: many rows in a few statements, checked as single writes are, written whole or not at all.
#include <sqlite3.h>
#include <QDate>
#include <functional>

#include "dbfixture.h"
#include "platform/db/bulkwrite.h"

using namespace dbtest;

namespace {

const QStringList kColumns{QStringLiteral("L"), QStringLiteral("I"), QStringLiteral("B"),
                           QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("TX")};

// `n` good rows: L the row's number, I minus it, B its last byte, F every other row, D a day apart, TX "r<n>".
QList<QVariantList> goodRows(int n) {
    QList<QVariantList> rows;
    for (int k = 0; k < n; ++k)
        rows << QVariantList{k, -k, k % 256, k % 2 == 1, QDate(2024, 1, 1).addDays(k), QStringLiteral("r%1").arg(k)};
    return rows;
}

}  // namespace

// A value that a single write refuses refuses the whole batch with the same error, wherever it stands (here in the
// last of 250 rows, the third statement), and nothing of the batch is written; the same for an update.
TEST_F(DbTest, ABulkWriteRefusesWhatASingleWriteRefusesAndWritesNothing) {
    makeTypes();
    struct Case {
        int column;  // in kColumns
        QVariant value;
        int error;
    } cases[] = {
        {5, QStringLiteral("abcdef"), 3163},
        {2, 256, 3349},
        {2, -1, 3349},
        {1, 40000, 3349},
        {0, 3e9, 3349},
        {0, QStringLiteral("abc"), 3421},
        {4, QStringLiteral("x"), 3421},
    };
    dao::InsertRows(*db, QStringLiteral("T"), kColumns, goodRows(3));
    for (const Case& c : cases) {
        QList<QVariantList> rows = goodRows(250);
        rows.last()[c.column] = c.value;
        EXPECT_EQ(errorOf([&] { dao::InsertRows(*db, QStringLiteral("T"), kColumns, rows); }), c.error) << c.error;
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 3);
        QList<QVariantList> updates;
        for (int id = 1; id <= 3; ++id)
            updates << QVariantList{id, 7, 7, 7, true, QDate(2025, 1, 1), QStringLiteral("u")};
        updates.last()[1 + c.column] = c.value;
        EXPECT_EQ(errorOf([&] { dao::UpdateRows(*db, QStringLiteral("T"), QStringLiteral("ID"), kColumns, updates); }),
                  c.error);
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE L = 7")), 0);
    }
    // The table's own checks are on again for every other write.
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO T (B) VALUES (300)")); }), 3349);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("UPDATE T SET I = 99999")); }), 3349);
    EXPECT_EQ(errorOf([&] { dao::InsertRows(*db, QStringLiteral("T"), {QStringLiteral("NOPE")}, {{1}}); }), 3265);
    // A row with a value missing or one too many is refused, not written with its values under other columns.
    for (const int change : {-1, 1}) {
        QList<QVariantList> rows = goodRows(5);
        if (change < 0)
            rows[3].removeLast();
        else
            rows[3] << 1;
        EXPECT_EQ(errorOf([&] { dao::InsertRows(*db, QStringLiteral("T"), kColumns, rows); }), 3061) << change;
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 3);
    }
}

// The rows take consecutive keys from the one returned, store as a record set stores them, are seen by a record set
// opened before, and an update sets each row by its key.
TEST_F(DbTest, ABulkWriteStoresRowsAsSingleWritesDo) {
    makeTypes();
    auto rs = db->OpenRecordset(QStringLiteral("T"), dao::dbOpenTable);
    rs->AddNew();
    rs->setValue(QStringLiteral("L"), 99);
    rs->Update();
    const qint64 first = dao::InsertRows(*db, QStringLiteral("T"), kColumns, goodRows(250));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(db->RecordsAffected(), 250);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE ID = L + 2 AND I = -L AND TX = 'r' & L")), 250);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE F = True")), 125);
    auto row = db->OpenRecordset(QStringLiteral("SELECT * FROM T WHERE ID = 251"), dao::dbOpenSnapshot);
    EXPECT_EQ(row->value(QStringLiteral("D")).toDateTime().date(), QDate(2024, 1, 1).addDays(249));
    EXPECT_EQ(row->value(QStringLiteral("F")), QVariant(true));
    EXPECT_EQ(rs->RecordCount(), 251);

    dao::UpdateRows(
        *db, QStringLiteral("T"), QStringLiteral("ID"), {QStringLiteral("L"), QStringLiteral("TX")},
        {{2, 1000, QStringLiteral("a")}, {251, 1001, QStringLiteral("b")}, {9999, 1002, QStringLiteral("c")}});
    EXPECT_EQ(db->RecordsAffected(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE (ID = 2 AND L = 1000 AND TX = 'a') OR "
                                   "(ID = 251 AND L = 1001 AND TX = 'b')")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE L >= 1000")), 2);
}

// A table with a trigger of its own in the file keeps it for a bulk write: only the layer's checks are left to the
// program's checking. (A trigger of the connection's temporary schema fires whatever the switch says.)
TEST_F(DbTest, ABulkWriteKeepsTheProgramsOwnTriggers) {
    makeTypes();
    db->Execute(QStringLiteral("CREATE TABLE W ([ID] COUNTER, [N] INTEGER)"));
    sqlite3_exec(db->handle(),
                 "CREATE TRIGGER seen AFTER INSERT ON \"T\" BEGIN INSERT INTO \"W\" (\"N\") VALUES (NEW.\"L\"); "
                 "END;",
                 nullptr, nullptr, nullptr);
    dao::InsertRows(*db, QStringLiteral("T"), kColumns, goodRows(120));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM W")), 120);
    // Its checks stay on with it: a value that does not fit is refused as always.
    QList<QVariantList> rows = goodRows(2);
    rows.last()[2] = 300;
    EXPECT_EQ(errorOf([&] { dao::InsertRows(*db, QStringLiteral("T"), kColumns, rows); }), 3349);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM W")), 120);
}

// Several bulk writes under one switch of the checks: each is still checked and stored as alone, the checks are on
// again once the switch ends, and a table with a trigger of its own keeps the switch from turning anything off.
TEST_F(DbTest, BulkWritesUnderOneSwitchOfTheChecksAreCheckedAsAloneAndLeaveTheChecksOn) {
    makeTypes();
    {
        const dao::BulkChecksOff checks(*db, {QStringLiteral("T")});
        dao::InsertRows(*db, QStringLiteral("T"), kColumns, goodRows(30));
        dao::UpdateRows(*db, QStringLiteral("T"), QStringLiteral("ID"), {QStringLiteral("L")}, {{1, 500}, {30, 501}});
        EXPECT_EQ(db->RecordsAffected(), 2);
        QList<QVariantList> rows = goodRows(2);
        rows.last()[2] = 300;
        EXPECT_EQ(errorOf([&] { dao::InsertRows(*db, QStringLiteral("T"), kColumns, rows); }), 3349);
        EXPECT_EQ(
            errorOf([&] {
                dao::UpdateRows(*db, QStringLiteral("T"), QStringLiteral("ID"), {QStringLiteral("I")}, {{2, 1e6}});
            }),
            3349);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 30);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE L >= 500")), 2);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO T (B) VALUES (300)")); }), 3349);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("UPDATE T SET I = 99999")); }), 3349);

    db->Execute(QStringLiteral("CREATE TABLE W ([ID] COUNTER, [N] INTEGER)"));
    sqlite3_exec(db->handle(),
                 "CREATE TRIGGER seen AFTER INSERT ON \"T\" BEGIN INSERT INTO \"W\" (\"N\") VALUES (NEW.\"L\"); "
                 "END;",
                 nullptr, nullptr, nullptr);
    {
        const dao::BulkChecksOff checks(*db, {QStringLiteral("W"), QStringLiteral("T")});
        dao::InsertRows(*db, QStringLiteral("T"), kColumns, goodRows(5));
        dao::InsertRows(*db, QStringLiteral("W"), {QStringLiteral("N")}, {{1}});
    }
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM W")), 6);
}

// A column set to one value for every row: the value is checked once as a single write checks it (a value that does
// not fit writes nothing), NULLs take it too, the rows already holding it are not counted, and the table's own
// checks are on again afterwards.
TEST_F(DbTest, AColumnSetForEveryRowIsCheckedOnceAndSkipsTheRowsThatHoldIt) {
    makeTypes();
    QList<QVariantList> rows = goodRows(30);
    for (int k = 0; k < 10; ++k) rows[k][2] = 0;   // B already 0
    for (int k = 10; k < 15; ++k) rows[k][2] = QVariant();  // B empty
    dao::InsertRows(*db, QStringLiteral("T"), kColumns, rows);
    EXPECT_EQ(errorOf([&] { dao::SetColumn(*db, QStringLiteral("T"), QStringLiteral("B"), 256); }), 3349);
    EXPECT_EQ(errorOf([&] { dao::SetColumn(*db, QStringLiteral("T"), QStringLiteral("TX"), QStringLiteral("abcdef")); }),
              3163);
    EXPECT_EQ(errorOf([&] { dao::SetColumn(*db, QStringLiteral("T"), QStringLiteral("NOPE"), 0); }), 3265);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE B = 0")), 10);
    dao::SetColumn(*db, QStringLiteral("T"), QStringLiteral("B"), 0);
    EXPECT_EQ(db->RecordsAffected(), 20);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE B = 0")), 30);
    dao::SetColumn(*db, QStringLiteral("T"), QStringLiteral("B"), 0);
    EXPECT_EQ(db->RecordsAffected(), 0);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("UPDATE T SET B = 300")); }), 3349);
}
