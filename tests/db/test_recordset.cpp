// Record sets: moving, finding, seeking, editing, and the names of their fields.
#include "dbfixture.h"
#include "foreignsql.h"
#include "platform/db/db_internal.h"

using namespace dbtest;

namespace {

class RsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        makeStageOne();
        // Holidays, out of key order.
        const int rows[][2] = {{7, 1}, {1, 1}, {8, 3}, {1, 5}, {9, 5}, {4, 11}, {1, 5}};
        auto rs = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenTable);
        for (const auto& r : rows) {
            rs->AddNew();
            (*rs)[QStringLiteral("DAY")] = r[0];
            (*rs)[QStringLiteral("MN")] = r[1];
            (*rs)[QStringLiteral("NAIM")] = QStringLiteral("%1.%2").arg(r[0]).arg(r[1]);
            rs->Update();
        }
    }
    QStringList walk(dao::Recordset& rs, const char* field = "NAIM") {
        QStringList out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out << rs.value(QString::fromLatin1(field)).toString();
        return out;
    }
};

}  // namespace

TEST_F(RsTest, MovesBofEofPositionsAndBookmarks) {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI ORDER BY IDH"), dao::dbOpenDynaset);
    EXPECT_EQ(rs->RecordCount(), 7);
    EXPECT_FALSE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(errorOf([&] { rs->value(0); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), 3021);
    rs->MoveLast();
    EXPECT_EQ(rs->value(QStringLiteral("naim")).toString(), QStringLiteral("1.5"));
    const qint64 last = rs->Bookmark();
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);
    rs->setAbsolutePosition(2);
    EXPECT_EQ(rs->value(QStringLiteral("NAIM")).toString(), QStringLiteral("8.3"));
    rs->setBookmark(last);
    EXPECT_EQ(rs->AbsolutePosition(), 6);
    rs->Move(-3);
    EXPECT_EQ(rs->AbsolutePosition(), 3);

    auto empty = db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI WHERE MN = 12"), dao::dbOpenSnapshot);
    EXPECT_TRUE(empty->Bof());
    EXPECT_TRUE(empty->Eof());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(errorOf([&] { empty->MoveFirst(); }), 3021);
}

// Without a current index a table's rows come in the order they were added, whatever order its indexes keep
// (the row keys are read from the smallest index, which holds them in its own order).
TEST_F(RsTest, ATableWithoutACurrentIndexWalksItsRowsInTheOrderTheyWereAdded) {
    auto rs = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenTable);
    EXPECT_EQ(walk(*rs).join(u' '), QStringLiteral("7.1 1.1 8.3 1.5 9.5 4.11 1.5"));
    rs->MoveFirst();
    rs->MoveNext();
    rs->Delete();
    rs->AddNew();
    (*rs)[QStringLiteral("DAY")] = 2;
    (*rs)[QStringLiteral("MN")] = 1;
    (*rs)[QStringLiteral("NAIM")] = QStringLiteral("2.1");
    rs->Update();
    auto again = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenTable);
    EXPECT_EQ(walk(*again).join(u' '), QStringLiteral("7.1 8.3 1.5 9.5 4.11 1.5 2.1"));
    again->MoveLast();
    EXPECT_EQ(again->value(QStringLiteral("NAIM")).toString(), QStringLiteral("2.1"));
}

TEST_F(RsTest, SeekOnATwoFieldIndex) {
    auto rs = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenTable);
    EXPECT_EQ(errorOf([&] { rs->Seek(QStringLiteral("="), 5, 1); }), 3019);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    EXPECT_EQ(walk(*rs).join(u' '), QStringLiteral("1.1 7.1 8.3 1.5 1.5 9.5 4.11"));
    struct Case {
        const char* op;
        QVariantList keys;
        const char* found;  // nullptr: no match
    } cases[] = {
        {"=", {5, 1}, "1.5"},   {"=", {5, 2}, nullptr}, {">=", {5, 2}, "9.5"}, {">", {5, 1}, "9.5"},
        {"<", {5, 1}, "8.3"},   {"<=", {5, 1}, "1.5"},  {"=", {11}, "4.11"},   {">", {11, 4}, nullptr},
        {"<", {1, 1}, nullptr}, {"=", {3, 8}, "8.3"},   {">=", {12}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.keys[0].toInt()));
        rs->SeekKeys(QString::fromLatin1(c.op), c.keys);
        EXPECT_EQ(rs->NoMatch(), c.found == nullptr);
        if (c.found) {
            EXPECT_EQ(rs->value(QStringLiteral("NAIM")).toString(), QString::fromLatin1(c.found));
        }
    }
    // After a Seek the set walks on in index order.
    rs->Seek(QStringLiteral("="), 3, 8);
    rs->MoveNext();
    EXPECT_EQ(rs->value(QStringLiteral("DAY")), QVariant(1));
    // A record added through the set takes its place in the index.
    rs->AddNew();
    (*rs)[QStringLiteral("MN")] = 2;
    (*rs)[QStringLiteral("DAY")] = 23;
    (*rs)[QStringLiteral("NAIM")] = QStringLiteral("23.2");
    rs->Update();
    rs->Seek(QStringLiteral(">"), 1);
    EXPECT_EQ(rs->value(QStringLiteral("NAIM")).toString(), QStringLiteral("23.2"));
    // Rows written by SQL meanwhile are seen at the next Seek.
    db->Execute(QStringLiteral("INSERT INTO HOLI (DAY, MN, NAIM) VALUES (31, 12, '31.12')"));
    rs->Seek(QStringLiteral("="), 12, 31);
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(errorOf([&] { rs->setIndex(QStringLiteral("Nope")); }), 3800);
    auto dyn = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenDynaset);
    EXPECT_EQ(errorOf([&] { dyn->Seek(QStringLiteral("="), 1); }), 3251);
}

TEST_F(RsTest, FindWithTheProgramsCriteria) {
    db->Execute(QStringLiteral("INSERT INTO SPPREP (IDK) VALUES (1)"));
    db->Execute(QStringLiteral("INSERT INTO SPPREP (IDK) VALUES (2)"));
    db->Execute(QStringLiteral("INSERT INTO UROKI (IDG, UR, ZP) VALUES (5, 1, True)"));
    db->Execute(QStringLiteral("INSERT INTO UROKI (IDG, UR, ZP) VALUES (5, 255, True)"));
    db->Execute(QStringLiteral("INSERT INTO UROKI (IDG, UR, ZP) VALUES (5, 2, True)"));

    auto prep = db->OpenRecordset(QStringLiteral("SPPREP"), dao::dbOpenTable);
    prep->FindFirst(QStringLiteral("IDP=2"));
    ASSERT_FALSE(prep->NoMatch());
    EXPECT_EQ(prep->value(QStringLiteral("IDK")), QVariant(2));
    prep->FindFirst(QStringLiteral("IDP=12"));
    EXPECT_TRUE(prep->NoMatch());
    EXPECT_EQ(prep->value(QStringLiteral("IDK")), QVariant(2));  // the position stays

    auto holi = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenDynaset);
    holi->FindFirst(QStringLiteral("DAY=1 AND MN=5"));
    ASSERT_FALSE(holi->NoMatch());
    const qint64 first = holi->Bookmark();
    holi->FindNext(QStringLiteral("DAY=1 AND MN=5"));
    ASSERT_FALSE(holi->NoMatch());
    EXPECT_NE(holi->Bookmark(), first);
    holi->FindNext(QStringLiteral("DAY=1 AND MN=5"));
    EXPECT_TRUE(holi->NoMatch());
    holi->FindLast(QStringLiteral("[NAIM] Like '1.*' AND Not MN = 5"));
    EXPECT_EQ(holi->value(QStringLiteral("NAIM")).toString(), QStringLiteral("1.1"));

    auto bans =
        db->OpenRecordset(QStringLiteral("SELECT * FROM UROKI WHERE ZP = True ORDER BY UR DESC"), dao::dbOpenDynaset);
    bans->FindFirst(QStringLiteral("(IDG=5 AND (UR=2 OR UR=255))"));
    EXPECT_EQ(bans->value(QStringLiteral("UR")), QVariant(255));
    bans->FindNext(QStringLiteral("(IDG=5 AND (UR=2 OR UR=255))"));
    EXPECT_EQ(bans->value(QStringLiteral("UR")), QVariant(2));
    bans->FindFirst(QStringLiteral("ZP = True AND DAT Is Null AND UR In (1, 3)"));
    EXPECT_EQ(bans->value(QStringLiteral("UR")), QVariant(1));
    EXPECT_NE(errorOf([&] { bans->FindFirst(QStringLiteral("NOPE = 1")); }), 0);
    // A criterion with functions runs as SQL on the set's table.
    holi->FindFirst(QStringLiteral("Len(NAIM) = 4 AND Left(NAIM, 1) = \"4\""));
    ASSERT_FALSE(holi->NoMatch());
    EXPECT_EQ(holi->value(QStringLiteral("NAIM")).toString(), QStringLiteral("4.11"));
}

TEST_F(RsTest, DeleteWhileWalkingAndTwoSetsEditingAtOnce) {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI WHERE MN < 11 ORDER BY IDH"), dao::dbOpenDynaset);
    while (!rs->Eof()) {
        if (rs->value(QStringLiteral("MN")).toInt() == 1) {
            rs->Delete();
            EXPECT_EQ(errorOf([&] { rs->value(0); }), 3167);
        }
        rs->MoveNext();
    }
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM HOLI")), 5);

    // Two sets over the same table: each edit is stored and each set reads the other's.
    auto a = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenTable);
    auto b = db->OpenRecordset(QStringLiteral("SELECT IDH, NAIM, DAY & '.' & MN AS Dat FROM HOLI ORDER BY IDH"),
                               dao::dbOpenDynaset);
    a->Edit();
    b->Edit();
    (*a)[QStringLiteral("NAIM")] = QStringLiteral("из a");
    (*b)[QStringLiteral("NAIM")] = QStringLiteral("из b");
    EXPECT_EQ(errorOf([&] { (*b)[QStringLiteral("Dat")] = QStringLiteral("x"); }), 3164);
    a->Update();
    EXPECT_EQ(b->value(QStringLiteral("NAIM")).toString(), QStringLiteral("из b"));  // its own pending edit
    b->Update();
    EXPECT_EQ(a->value(QStringLiteral("NAIM")).toString(), QStringLiteral("из b"));
    b->MoveNext();
    b->Edit();
    (*b)[QStringLiteral("NAIM")] = QStringLiteral("второй");
    b->Update();
    a->MoveNext();
    EXPECT_EQ(a->value(QStringLiteral("NAIM")).toString(), QStringLiteral("второй"));
    // A row deleted through the other set reads as deleted.
    b->Delete();
    EXPECT_EQ(errorOf([&] { a->value(QStringLiteral("NAIM")); }), 3167);

    auto snap = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenSnapshot);
    EXPECT_EQ(errorOf([&] { snap->Edit(); }), 3027);
    auto grouped = db->OpenRecordset(QStringLiteral("SELECT MN, Count(*) AS N FROM HOLI GROUP BY MN"));
    EXPECT_FALSE(grouped->Updatable());
    EXPECT_EQ(errorOf([&] { grouped->AddNew(); }), 3027);
    EXPECT_EQ(errorOf([&] { a->Update(); }), 3020);
}

// A change the engine makes without telling each row (a table emptied at once) is seen by a set that has read its
// rows, as a change it tells row by row is.
TEST_F(RsTest, ASetSeesAChangeTheEngineMadeWithoutTellingItsRows) {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI ORDER BY IDH"), dao::dbOpenDynaset);
    ASSERT_FALSE(rs->Eof());
    EXPECT_FALSE(rs->value(QStringLiteral("NAIM")).isNull());
    EXPECT_FALSE(rs->value(QStringLiteral("NAIM")).isNull());  // now from what the set keeps
    db->Execute(QStringLiteral("DELETE FROM HOLI"));
    EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("NAIM")); }), 3167);
}

// Rows another statement deleted stay in a set that read them before, and a search passes over them, the first
// time it meets them and again once they are known to be gone; a field of one still reads as deleted.
TEST_F(RsTest, SearchesPassOverRowsDeletedElsewhere) {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI ORDER BY IDH"), dao::dbOpenDynaset);
    ASSERT_EQ(rs->RecordCount(), 7);
    db->Execute(QStringLiteral("DELETE FROM HOLI WHERE DAY = 1"));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        rs->FindFirst(QStringLiteral("MN = 5"));
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->value(QStringLiteral("NAIM")).toString(), QStringLiteral("9.5"));
        rs->FindNext(QStringLiteral("MN = 5"));
        EXPECT_TRUE(rs->NoMatch());
        rs->FindLast(QStringLiteral("MN < 5"));
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->value(QStringLiteral("NAIM")).toString(), QStringLiteral("8.3"));
    }
    rs->MoveFirst();
    rs->MoveNext();  // the row 1.1
    EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("NAIM")); }), 3167);
    EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("DAY")); }), 3167);
}

TEST_F(RsTest, FieldsByNameCaseAndQualifiedNames) {
    db->Execute(QStringLiteral("INSERT INTO SPKAF (NAIM) VALUES ('Кафедра')"));
    db->Execute(QStringLiteral("INSERT INTO SPPREP (IDK, MEMO) VALUES (1, 'Преподаватель')"));
    db->Execute(QStringLiteral("INSERT INTO SPAUD (NAIM) VALUES ('Тип')"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT SPPREP.*, SPKAF.* FROM SPPREP INNER JOIN SPKAF ON SPPREP.IDK = "
                                               "SPKAF.IDK"),
                                dao::dbOpenSnapshot);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("SPPREP.IDK")), QVariant(1));
    EXPECT_EQ(rs->value(QStringLiteral("spkaf.idk")), QVariant(1));
    EXPECT_EQ(rs->value(QStringLiteral("[SPKAF.NAIM]")).toString(), QStringLiteral("Кафедра"));
    EXPECT_EQ(rs->value(QStringLiteral("memo")).toString(), QStringLiteral("Преподаватель"));
    EXPECT_EQ(rs->value(QStringLiteral("SPPREP.MEMO")).toString(), QStringLiteral("Преподаватель"));
    EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("NOPE")); }), 3265);
    const int i = rs->fieldIndex(QStringLiteral("SPKAF.NAIM"));
    ASSERT_GE(i, 0);
    EXPECT_EQ((*rs)[i].toString(), QStringLiteral("Кафедра"));
    EXPECT_EQ(rs->fieldInfo(i).Type, dao::dbText);
    EXPECT_EQ(rs->fieldInfo(i).Size, 50);

    // Unknown names in SQL read as parameters; missing tables have their own number.
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("SELECT NOPE FROM SPKAF")); }), 3061);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM NOPE WHERE 1=1")); }), 3078);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("NOPE")); }), 3078);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("DELETE FROM NOPE")); }), 3078);
}

TEST_F(RsTest, DynasetOverATableEditsByRowEvenWithoutAKey) {
    // UR_TIME-like: no key column; rows are found again by their row identity.
    db->Execute(QStringLiteral("CREATE TABLE UR_TIME ([IDUR] INTEGER, [NAIM] STRING(50))"));
    db->Execute(QStringLiteral("INSERT INTO UR_TIME (IDUR, NAIM) VALUES (1, '8:30')"));
    db->Execute(QStringLiteral("INSERT INTO UR_TIME (IDUR, NAIM) VALUES (1, '8:30')"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM UR_TIME WHERE IDUR = 1"), dao::dbOpenDynaset);
    ASSERT_TRUE(rs->Updatable());
    rs->MoveLast();
    rs->Edit();
    (*rs)[QStringLiteral("NAIM")] = QStringLiteral("9:00");
    rs->Update();
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM UR_TIME WHERE NAIM = '9:00'")), 1);
    rs->AddNew();
    (*rs)[QStringLiteral("IDUR")] = 2;
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 2);
}

TEST_F(RsTest, SeekOnADescendingIndexWithDates) {
    // Zapret "-ZP;+DAT": true is -1, so lessons (0) come before bans, then by date.
    const struct {
        bool zp;
        QDate dat;
    } rows[] = {
        {false, QDate(2026, 9, 2)}, {true, QDate(2026, 9, 3)}, {true, QDate(2026, 9, 1)}, {false, QDate(2026, 9, 1)}};
    auto rs = db->OpenRecordset(QStringLiteral("UROKI"), dao::dbOpenTable);
    for (const auto& r : rows) {
        rs->AddNew();
        (*rs)[QStringLiteral("ZP")] = r.zp;
        (*rs)[QStringLiteral("DAT")] = r.dat;
        rs->Update();
    }
    rs->setIndex(QStringLiteral("Zapret"));
    QStringList order;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        order << QStringLiteral("%1:%2")
                     .arg(rs->value(QStringLiteral("ZP")).toBool())
                     .arg(rs->value(QStringLiteral("DAT")).toDate().day());
    EXPECT_EQ(order.join(u' '), QStringLiteral("0:1 0:2 1:1 1:3"));
    rs->Seek(QStringLiteral(">="), true, QDate(2026, 9, 2));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->value(QStringLiteral("DAT")).toDate(), QDate(2026, 9, 3));
    rs->Seek(QStringLiteral("="), false);
    EXPECT_EQ(rs->value(QStringLiteral("DAT")).toDate(), QDate(2026, 9, 1));
    // Changing a key moves the record to its new place; it stays the current one.
    rs->Edit();
    (*rs)[QStringLiteral("ZP")] = true;
    rs->Update();
    EXPECT_EQ(rs->value(QStringLiteral("DAT")).toDate(), QDate(2026, 9, 1));
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->MovePrevious();
    EXPECT_EQ(rs->value(QStringLiteral("ZP")), QVariant(true));
    EXPECT_EQ(rs->value(QStringLiteral("DAT")).toDate(), QDate(2026, 9, 1));
}

// A statement of the engine's own SQL: its rows come back, its parameters are bound in order, its errors are the
// layer's errors, and record sets already open see what it wrote, a table emptied at once too.
TEST_F(RsTest, AStatementOfTheEnginesOwnSqlReadsAndWritesAsTheLayerDoes) {
    const QList<QVariantList> rows = db->ExecuteNative(
        QStringLiteral("WITH m(mn, n) AS (SELECT MN, count(*) FROM HOLI WHERE DAY >= ?1 GROUP BY MN) "
                       "SELECT mn, n FROM m ORDER BY mn"),
        {4});
    EXPECT_EQ(rows, (QList<QVariantList>{{1, 1}, {3, 1}, {5, 1}, {11, 1}}));

    auto rs = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenTable);
    ASSERT_EQ(walk(*rs).size(), 7);
    EXPECT_TRUE(db->ExecuteNative(QStringLiteral("UPDATE HOLI SET NAIM = 'x' || NAIM WHERE DAY = ?"), {9}).isEmpty());
    EXPECT_EQ(db->RecordsAffected(), 1);
    EXPECT_TRUE(walk(*rs).contains(QStringLiteral("x9.5")));
    db->ExecuteNative(QStringLiteral("DELETE FROM HOLI"));
    rs->Requery();
    EXPECT_TRUE(rs->Eof());

    EXPECT_EQ(errorOf([&] { db->ExecuteNative(QStringLiteral("SELECT * FROM NOSUCH")); }), 3078);
    EXPECT_EQ(errorOf([&] { db->ExecuteNative(QStringLiteral("SELECT ?1 + ?2"), {1}); }), 3061);
}

// The criteria FindFirst and its kin evaluate on the rows a set holds, on one row of every kind of value:
// arithmetic, each comparison, Jet's three-valued AND/OR/NOT with Null, BETWEEN, IN, LIKE, literals, names, and
// the texts that are no criterion.
TEST(Criteria, EvaluateOnARow) {
    const QHash<QString, QVariant> row = {
        {QStringLiteral("IDG"), 5},
        {QStringLiteral("NAIM"), QStringLiteral("ИС-11")},
        {QStringLiteral("KOL"), QVariant()},
        {QStringLiteral("DAT"), 36410.0},  // 07.09.1999
        {QStringLiteral("NUMTEXT"), QStringLiteral("12")},
        {QStringLiteral("Q"), QStringLiteral("it's")},
        {QStringLiteral("NOTE"), QStringLiteral("n")},
        {QStringLiteral("SPGRUP.IDG"), 7},
        {QStringLiteral("Count-ID"), 3},
    };
    const auto field = [&](const QString& name) { return row.value(name); };
    struct Case { const char* criteria; int expected; };  // 1 matches, 0 does not, otherwise the error number
    const Case cases[] = {
        {"IDG + 1 = 6", 1},
        {"IDG - 1 = 4", 1},
        {"IDG * 2 = 10", 1},
        {"IDG / 2 = 2.5", 1},
        {"IDG Mod 3 = 2", 1},
        {"-IDG = -5", 1},
        {"+IDG = 5", 1},
        {"NAIM & 'x' = 'ИС-11x'", 1},
        {"KOL & 'x' = 'x'", 1},
        {"'a' + \"b\" = 'ab'", 1},
        {"KOL + 1 = 1", 0},
        {"IDG <> 4", 1},
        {"IDG < 6", 1},
        {"IDG > 5", 0},
        {"IDG <= 5", 1},
        {"IDG >= 6", 0},
        {"NUMTEXT = 12", 1},
        {"NUMTEXT > 9", 1},    // a text that reads as a number compares with a number as one
        {"NAIM = 5", 0},
        {"DAT = #09/07/1999#", 1},
        {"DAT = #9-7-1999#", 1},
        {"DAT < #09,08,1999#", 1},
        {"DAT = #1999-09-07#", 1},       // the query's literals: ISO, two-digit years, times, AM/PM
        {"DAT = #9/7/99#", 1},
        {"DAT < #09/07/1999 12:00#", 1},
        {"DAT = #09/07/1999 12:00 AM#", 1},
        {"DAT > #09/06/1999 11:59:59 PM#", 1},
        {"Q = 'it''s'", 1},
        {"1.5e1 = 15 AND 2E-1 = 0.2 AND .5 = 0.5", 1},
        {"IDG = 5.0", 1},
        {"TRUE AND NOT FALSE", 1},
        {"KOL = NULL", 0},
        {"KOL IS NULL AND IDG IS NOT NULL", 1},
        {"KOL = 1 OR IDG = 5", 1},      // Null OR True is True
        {"KOL = 1 AND IDG = 5", 0},     // Null AND True is Null
        {"NOT (KOL = 1 AND IDG = 4)", 1},  // Null AND False is False
        {"NOT (KOL = 1 OR IDG = 4)", 0},   // Null OR False is Null, and so is its NOT
        {"NOT (IDG = 4 OR KOL = 1)", 0},
        {"NOT -KOL", 0},
        {"NUMTEXT", 1},
        {"IDG BETWEEN 1 AND 5", 1},
        {"IDG BETWEEN 6 AND 9", 0},
        {"IDG NOT BETWEEN 1 AND 4", 1},
        {"KOL BETWEEN 1 AND 2", 0},
        {"KOL NOT BETWEEN 1 AND 2", 0},
        {"IDG IN (1, 2)", 0},
        {"IDG NOT IN (1, 2)", 1},
        {"IDG IN (Null, 5)", 1},
        {"KOL NOT IN (1, 2)", 0},
        {"NAIM LIKE 'ис*'", 1},
        {"NAIM NOT LIKE 'ЭК*'", 1},
        {"KOL LIKE '*'", 0},
        {"NOTE = 'n'", 1},            // a name that begins with NOT is a name
        {"[SPGRUP].[IDG] = 7 AND SPGRUP!IDG = 7", 1},
        {"[Count-ID] = 3", 1},
        {"NAIM > 5 AND 5 < NAIM", 1},  // a text that reads as no number comes after every number
        {"NAIM > KOL", 0},
        {"5E+0 = 5 AND 5e-0 = 5", 1},
        {"KOL & NAIM = NAIM", 1},     // a Null joined to a text adds nothing
        {"IDG + KOL = 5", 0},
        {"IDG BETWEEN KOL AND 9", 0},
        {"IDG NOT BETWEEN 1 AND KOL", 0},
        {"NAIM LIKE KOL", 0},
        {"IDG = 5 OR KOL = 1", 1},
        {"KOL = 1 AND IDG = 4", 0},
        {"NUMTEXT + 1 = 13", 1},        // a text that reads as a number adds as one
        {"NUMTEXT + IDG = 17 AND IDG + NUMTEXT = 17", 1},
        {"NOT (KOL = 1 OR IDG = 5)", 0},   // Null OR True is True
        {"99999999999999999999 > IDG", 1},  // a whole number past the longest integer reads as a fraction
        {"NAIM OR IDG = 4", 0},              // a text that reads as no number is no truth
        {"IDG - NAIM = 1", 3464},
        {"[IDG = 5", 3077},
        {"1e = 1", 3077},
        {"IDG / 0 = 1", 11},
        {"NAIM * 2 = 1", 3464},
        {"-NAIM = 1", 3464},
        {"DAT = #13/45/1999#", 3077},
        {"DAT = #09/07#", 3077},
        {"DAT = #09/07/1999", 3077},
        {"1.2.3 = 1", 3077},
        {"Q = 'it", 3077},
        {"IDG IN 1", 3077},
        {"IDG IN (1, 2", 3077},
        {"IDG IS 5", 3077},
        {"IDG BETWEEN 1 5", 3077},
        {"(IDG = 5", 3077},
        {"IDG =", 3077},
        {"IDG = 5 ANDX", 3077},
        {"[IDG = 5", 3077},
        {"IDG = $", 3077},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criteria);
        int got = -1;
        try {
            got = dao::detail::Criterion(QString::fromUtf8(c.criteria)).matches(field) ? 1 : 0;
        } catch (const dao::DbError& e) {
            got = e.number();
        }
        EXPECT_EQ(got, c.expected);
    }
}

// Walking back with FindPrevious and MovePrevious, the position after a delete, and the calls a set refuses:
// an unknown bookmark, a position or a Seek comparison out of range, a table-type set on what is no table.
TEST_F(RsTest, BackwardsSearchesAndRefusedPositions) {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI ORDER BY IDH"), dao::dbOpenDynaset);
    EXPECT_EQ(rs->Type(), dao::dbOpenDynaset);
    EXPECT_EQ(rs->Name(), QStringLiteral("SELECT * FROM HOLI ORDER BY IDH"));
    rs->MoveLast();
    rs->FindPrevious(QStringLiteral("DAY = 1"));
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->value(QStringLiteral("NAIM")).toString(), QStringLiteral("1.5"));
    EXPECT_EQ(rs->AbsolutePosition(), 3);  // not the last row itself, though it matches
    rs->FindPrevious(QStringLiteral("DAY = 1"));
    EXPECT_EQ(rs->value(QStringLiteral("NAIM")).toString(), QStringLiteral("1.1"));
    rs->FindPrevious(QStringLiteral("DAY = 1"));
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->AbsolutePosition(), 1);

    // After a delete, MovePrevious goes to the row before the deleted one.
    rs->setAbsolutePosition(3);
    rs->Delete();
    rs->MovePrevious();
    EXPECT_EQ(rs->value(QStringLiteral("NAIM")).toString(), QStringLiteral("8.3"));
    rs->MoveFirst();
    rs->Delete();
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());

    EXPECT_EQ(errorOf([&] { rs->setBookmark(987654); }), 3159);
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePosition(99); }), 3001);
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePosition(-1); }), 3001);

    auto table = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenTable);
    table->setIndex(QStringLiteral("PrimaryKey"));
    EXPECT_EQ(table->Index(), QStringLiteral("PrimaryKey"));
    EXPECT_EQ(errorOf([&] { table->Seek(QStringLiteral("<>"), 1); }), 3001);
    db->CreateQueryDef(QStringLiteral("Q1"), QStringLiteral("SELECT * FROM HOLI"));
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("Q1"), dao::dbOpenTable); }), 3219);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI"), dao::dbOpenTable); }), 3219);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("NOSUCH"), dao::dbOpenTable); }), 3078);
}

// A field read through its reference converts as Jet's do: dates from serials, true as -1, whole numbers rounded.
TEST_F(RsTest, FieldReferencesConvertTheirValues) {
    db->Execute(QStringLiteral("INSERT INTO UROKI (DAT, UR, ZP) VALUES (#09/07/1999#, 3, True)"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT DAT, DAT + 0.5 AS NOON, UR, UR / 2 AS HALF, ZP FROM UROKI"),
                                dao::dbOpenSnapshot);
    EXPECT_EQ(rs->Fields(QStringLiteral("UR")).Name(), QStringLiteral("UR"));
    EXPECT_EQ(rs->Fields(QStringLiteral("UR")).Type(), dao::dbInteger);
    EXPECT_EQ(rs->Fields(QStringLiteral("UR")).Size(), 2);
    EXPECT_EQ((*rs)[QStringLiteral("DAT")].toDate(), QDate(1999, 9, 7));
    EXPECT_EQ((*rs)[QStringLiteral("DAT")].toDouble(), 36410.0);
    EXPECT_EQ((*rs)[QStringLiteral("NOON")].toDateTime(), QDateTime(QDate(1999, 9, 7), QTime(12, 0)));
    EXPECT_EQ((*rs)[QStringLiteral("HALF")].toLongLong(), 2);  // 1.5 rounds to even
    EXPECT_EQ((*rs)[QStringLiteral("ZP")].toDouble(), -1.0);
    EXPECT_EQ((*rs)[QStringLiteral("ZP")].toInt(), -1);
    EXPECT_TRUE((*rs)[QStringLiteral("ZP")].toBool());
    EXPECT_EQ((*rs)[QStringLiteral("ZP")].toLongLong(), -1);
    // Whole numbers read as they are, in either form.
    EXPECT_EQ((*rs)[QStringLiteral("UR")].toLongLong(), 3);
    EXPECT_EQ((*rs)[QStringLiteral("UR")].toDouble(), 3.0);
    EXPECT_EQ((*rs)[QStringLiteral("UR")].toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addDays(3));
    // A No reads as 0 in every form; a text reads as yes or no only when it says one of them.
    db->Execute(QStringLiteral("INSERT INTO UROKI (UR, ZP) VALUES (4, False)"));
    auto no =
        db->OpenRecordset(QStringLiteral("SELECT ZP, 'Истина' AS YES, 'может быть' AS MAYBE FROM UROKI WHERE UR = 4"),
                          dao::dbOpenSnapshot);
    EXPECT_EQ((*no)[QStringLiteral("ZP")].toDouble(), 0.0);
    EXPECT_EQ((*no)[QStringLiteral("ZP")].toLongLong(), 0);
    EXPECT_FALSE((*no)[QStringLiteral("ZP")].toBool());
    EXPECT_TRUE((*no)[QStringLiteral("YES")].toBool());
    EXPECT_EQ(errorOf([&] { (*no)[QStringLiteral("MAYBE")].toBool(); }), 13);

    // A record added with no value set takes the columns' defaults.
    auto holi = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenDynaset);
    holi->AddNew();
    holi->Update();
    holi->setBookmark(holi->LastModified());
    EXPECT_TRUE(holi->value(QStringLiteral("NAIM")).isNull());
    holi->Edit();
    holi->setValue(3, QStringLiteral("пусто"));
    holi->Update();
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM HOLI WHERE NAIM='пусто'")), 1);
}

// The calls a record set refuses, each with the number Jet gives it.
TEST_F(RsTest, RefusedCallsCarryJetNumbers) {
    auto table = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenTable);
    auto snapshot = db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI"), dao::dbOpenSnapshot);
    auto none = db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI WHERE DAY=99"), dao::dbOpenDynaset);
    auto closed = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenDynaset);
    closed->Close();
    EXPECT_FALSE(closed->isOpen());
    table->setIndex(QStringLiteral("PrimaryKey"));
    struct Case { const char* what; std::function<void()> call; int error; };
    const Case cases[] = {
        {"a move in a set of no rows", [&] { none->Move(1); }, 3021},
        {"the last change of a set that made none", [&] { table->LastModified(); }, 3021},
        {"a field past the end", [&] { table->value(table->FieldCount()); }, 3265},
        {"a field set past the end", [&] { table->setValue(-1, 1); }, 3265},
        {"a field set without Edit", [&] { table->setValue(QStringLiteral("DAY"), 1); }, 3020},
        {"AddNew on a snapshot", [&] { snapshot->AddNew(); }, 3027},
        {"more keys than the index has", [&] { table->Seek(QStringLiteral("="), 1, 2, 3); }, 3001},
        {"a seek with no key", [&] { table->SeekKeys(QStringLiteral("="), {}); }, 3001},
        {"a command opened as a set", [&] { db->OpenRecordset(QStringLiteral("DELETE * FROM HOLI")); }, 3219},
        {"a parameter left unfilled", [&] { db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI WHERE DAY=?")); },
         3061},
        {"a move on a closed set", [&] { closed->MoveNext(); }, 3420},
        {"an index chosen on a dynaset", [&] { none->setIndex(QStringLiteral("PrimaryKey")); }, 3251},
        {"an index the table has not", [&] { table->setIndex(QStringLiteral("NOPE")); }, 3800},
        {"a delete on a snapshot", [&] { snapshot->Delete(); }, 3027},
        {"the last record of a set of no rows", [&] { none->MoveLast(); }, 3021},
        {"a field by a position past the end", [&] { (*table)[table->FieldCount()]; }, 3265},
        {"the description of a field before the first", [&] { table->fieldInfo(-1); }, 3265},
        {"a command read for its keys", [&] { db->ReadKeys(QStringLiteral("DELETE * FROM HOLI")); }, 3219},
        {"keys read with a parameter left unfilled",
         [&] { db->ReadKeys(QStringLiteral("SELECT IDH FROM HOLI WHERE DAY=?")); }, 3061},
        {"the next record of a set of no rows", [&] { none->MoveNext(); }, 3021},
        {"the previous record of a set of no rows", [&] { none->MovePrevious(); }, 3021},
        {"a field before the first", [&] { table->value(-1); }, 3265},
        {"a field set at a position past the last", [&] { table->setValue(table->FieldCount(), 1); }, 3265},
        {"a field by a position before the first", [&] { (*table)[-1]; }, 3265},
        {"the description of a field past the end", [&] { table->fieldInfo(table->FieldCount()); }, 3265},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.what;
    EXPECT_EQ(table->EditMode(), dao::dbEditNone);
    EXPECT_EQ(table->FieldCount(), table->fieldNames().size());
    EXPECT_EQ(table->fieldNames().first(), QStringLiteral("IDH"));
    EXPECT_EQ(walk(*table).size(), 7);  // nothing refused changed a row
}

// A dynaset over the rows of one table edits them; one whose rows are made by DISTINCT, a grouping or a union does
// not (Jet's 3027), whatever the table's name is written as.
TEST_F(RsTest, ADynasetEditsOnlyRowsOfOneTable) {
    const struct {
        const char* sql;
        bool editable;
    } cases[] = {
        {"SELECT * FROM HOLI WHERE DAY = 1", true},
        {"SELECT H.* FROM [HOLI] AS H ORDER BY H.IDH", true},
        {"SELECT NAIM, DAY FROM HOLI H WHERE H.MN = 3;", true},
        {"SELECT TOP 2 * FROM HOLI ORDER BY IDH DESC", true},
        {"SELECT DISTINCT DAY, MN FROM HOLI", false},
        {"SELECT MN, Count(*) AS N FROM HOLI GROUP BY MN", false},
        {"SELECT DAY FROM HOLI UNION SELECT MN FROM HOLI", false},
        // A quote inside a text, and a group or a join inside a sub-query, leave the rows those of one table.
        {"SELECT * FROM HOLI WHERE NAIM <> 'it''s' AND MN = 11", true},
        {"SELECT * FROM HOLI WHERE MN IN (SELECT MN FROM HOLI GROUP BY MN HAVING Count(*) > 1) ORDER BY IDH", true},
        {"SELECT A.NAIM FROM HOLI AS A INNER JOIN HOLI AS B ON A.IDH = B.IDH", false},
        {"SELECT A.NAIM FROM HOLI AS A, HOLI AS B WHERE A.IDH = B.IDH", false},
        {"SELECT * FROM HolidaysOfTheUser WHERE DAY = 1", false},
    };
    db->CreateQueryDef(QStringLiteral("HolidaysOfTheUser"), QStringLiteral("SELECT * FROM HOLI"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        auto rs = db->OpenRecordset(QString::fromUtf8(c.sql), dao::dbOpenDynaset);
        ASSERT_FALSE(rs->Eof());
        if (!c.editable) {
            EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3027);
            continue;
        }
        const qint64 mark = rs->Bookmark();
        rs->Edit();
        (*rs)[QStringLiteral("NAIM")] = QStringLiteral("правка");
        rs->Update();
        rs->setBookmark(mark);
        EXPECT_EQ(rs->value(QStringLiteral("NAIM")).toString(), QStringLiteral("правка"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM HOLI WHERE NAIM = 'правка'")), 5);
}

// A query's record sets take their columns as the table and the values are at each opening, though the layer keeps
// the columns of the words it has seen: a column dropped and made again with another type, a computed column typed
// by each set's own first value.
TEST_F(RsTest, EachOpeningShowsTheColumnsAsTheTableAndTheValuesAreNow) {
    const QString note = QStringLiteral("SELECT HOLI.NOTE FROM HOLI;");
    for (const int type : {dao::dbLong, dao::dbText, dao::dbDouble}) {
        dao::TableDef td = db->TableDefs[QStringLiteral("HOLI")];
        if (td.Fields.contains(QStringLiteral("NOTE")))
            db->Execute(QStringLiteral("ALTER TABLE HOLI DROP COLUMN NOTE;"));
        td = db->TableDefs[QStringLiteral("HOLI")];
        td.Fields.Append(td.CreateField(QStringLiteral("NOTE"), type, type == dao::dbText ? 20 : 0));
        auto rs = db->OpenRecordset(note, dao::dbOpenSnapshot);
        EXPECT_EQ(rs->Fields(QStringLiteral("NOTE")).Type(), type);
    }

    // The first row is of month 1: its text when the month asked is 1, its day otherwise.
    const QString computed = QStringLiteral(
        "SELECT IIf(HOLI.MN = ?, 'день ' & HOLI.DAY, HOLI.DAY) AS X FROM HOLI "
        "ORDER BY HOLI.MN, HOLI.DAY;");
    const struct {
        int month;
        int type;
    } cases[] = {{1, dao::dbText}, {99, dao::dbLong}, {1, dao::dbText}};
    for (const auto& c : cases) {
        auto rs = db->OpenRecordset(computed, dao::dbOpenSnapshot, {c.month});
        EXPECT_EQ(rs->Fields(QStringLiteral("X")).Type(), c.type) << c.month;
    }
}

// A row added with no field set still goes in, every field empty; the next one with a value set takes it.
TEST_F(RsTest, ARowAddedWithNoFieldSetGoesInEmpty) {
    db->Execute(QStringLiteral("CREATE TABLE N ([A] INTEGER, [B] TEXT(10), [F] BIT)"));
    auto rs = db->OpenRecordset(QStringLiteral("N"), dao::dbOpenTable);
    rs->AddNew();
    rs->Update();
    rs->AddNew();
    rs->setValue(QStringLiteral("B"), QStringLiteral("вторая"));
    rs->Update();
    rs->AddNew();
    rs->Update();
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM N")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM N WHERE A Is Null AND B Is Null")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM N WHERE B = 'вторая' AND A Is Null")), 1);
    auto check = db->OpenRecordset(QStringLiteral("SELECT F FROM N"), dao::dbOpenSnapshot);
    for (; !check->Eof(); check->MoveNext()) EXPECT_FALSE(check->value(QStringLiteral("F")).toBool());
}

// With the current row just deleted, each move and search starts from its place: the row after it is the next one,
// the row before it the previous one, and a search forward looks at the row after it first.
TEST_F(RsTest, MovesAndSearchesFromADeletedCurrentRowStartAtItsPlace) {
    const auto ids = [&] {
        QList<int> out;
        auto rs = db->OpenRecordset(QStringLiteral("SELECT IDH FROM HOLI ORDER BY IDH"), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) out << rs->value(0).toInt();
        return out;
    }();
    ASSERT_EQ(ids.size(), 7);  // DAY: 7, 1, 8, 1, 9, 4, 1
    const struct {
        const char* name;
        std::function<void(dao::Recordset&)> step;
        int id;  // the current row's IDH after the step
    } cases[] = {
        {"next", [](dao::Recordset& rs) { rs.MoveNext(); }, ids[3]},
        {"previous", [](dao::Recordset& rs) { rs.MovePrevious(); }, ids[1]},
        {"one forward", [](dao::Recordset& rs) { rs.Move(1); }, ids[3]},
        {"two forward", [](dao::Recordset& rs) { rs.Move(2); }, ids[4]},
        {"one back", [](dao::Recordset& rs) { rs.Move(-1); }, ids[1]},
        {"search forward", [](dao::Recordset& rs) { rs.FindNext(QStringLiteral("DAY = 1")); }, ids[3]},
        {"search back", [](dao::Recordset& rs) { rs.FindPrevious(QStringLiteral("DAY = 1")); }, ids[1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->BeginTrans();
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI ORDER BY IDH"), dao::dbOpenDynaset);
        rs->Move(2);
        ASSERT_EQ(rs->value(QStringLiteral("IDH")).toInt(), ids[2]);
        rs->Delete();
        EXPECT_EQ(rs->AbsolutePosition(), -1);
        c.step(*rs);
        EXPECT_FALSE(rs->NoMatch());
        EXPECT_EQ(rs->value(QStringLiteral("IDH")).toInt(), c.id);
        rs.reset();
        db->Rollback();
    }
}

// Rows added through a table-type set take their place in the current index as the engine orders it: an empty key
// before every value, two empty keys equal and ordered by the next field; a seek passes over the empty keys.
TEST_F(DbTest, EmptyKeysComeFirstInAnIndexAndASeekPassesThem) {
    db->Execute(QStringLiteral("CREATE TABLE N ([ID] COUNTER, [K] INTEGER, [S] TEXT(10))"));
    db->Execute(QStringLiteral("CREATE INDEX KS ON N (K, S)"));
    auto rs = db->OpenRecordset(QStringLiteral("N"), dao::dbOpenTable);
    rs->setIndex(QStringLiteral("KS"));
    const QVariant none;
    const QVariantList rows[] = {{2, QStringLiteral("b")}, {none, QStringLiteral("a")}, {1, none},
                                 {none, none},              {1, QStringLiteral("a")}};
    for (const QVariantList& r : rows) {
        rs->AddNew();
        rs->setValue(QStringLiteral("K"), r[0]);
        rs->setValue(QStringLiteral("S"), r[1]);
        rs->Update();
    }
    QStringList order;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        order << rs->value(QStringLiteral("K")).toString() + u'/' + rs->value(QStringLiteral("S")).toString();
    EXPECT_EQ(order, (QStringList{"/", "/a", "1/", "1/a", "2/b"}));
    // The engine's own order, read again, is the same.
    auto again = db->OpenRecordset(QStringLiteral("N"), dao::dbOpenTable);
    again->setIndex(QStringLiteral("KS"));
    QStringList read;
    for (; !again->Eof(); again->MoveNext())
        read << again->value(QStringLiteral("K")).toString() + u'/' + again->value(QStringLiteral("S")).toString();
    EXPECT_EQ(read, order);
    rs->Seek(QStringLiteral(">="), 1);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_TRUE(rs->value(QStringLiteral("S")).isNull());
    EXPECT_EQ(rs->value(QStringLiteral("K")).toInt(), 1);
    rs->Seek(QStringLiteral("<"), 1);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->value(QStringLiteral("S")).toString(), QStringLiteral("a"));
    EXPECT_TRUE(rs->value(QStringLiteral("K")).isNull());
}

// A table-type set whose table another statement changed meanwhile still shows that change after its own edit,
// addition or deletion: its own write does not pass for having caught up with the table.
TEST_F(RsTest, ATableSetsOwnWriteDoesNotHideAChangeMadeBesideIt) {
    const struct {
        const char* name;
        std::function<void(dao::Recordset&)> write;
        int rows;  // rows the set walks afterwards
    } cases[] = {
        {"an edit",
         [](dao::Recordset& rs) {
             rs.Edit();
             rs.setValue(QStringLiteral("NAIM"), QStringLiteral("правка"));
             rs.Update();
         },
         8},
        {"an addition",
         [](dao::Recordset& rs) {
             rs.AddNew();
             rs.setValue(QStringLiteral("DAY"), 3);
             rs.setValue(QStringLiteral("MN"), 3);
             rs.Update();
         },
         9},
        {"a deletion", [](dao::Recordset& rs) { rs.Delete(); }, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->BeginTrans();
        auto rs = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenTable);
        rs->setIndex(QStringLiteral("PrimaryKey"));
        ASSERT_EQ(walk(*rs).size(), 7);
        rs->MoveFirst();
        db->Execute(QStringLiteral("INSERT INTO HOLI (DAY, MN, NAIM) VALUES (2, 2, 'рядом')"));
        c.write(*rs);
        const QStringList names = walk(*rs);
        EXPECT_EQ(names.size(), c.rows);
        EXPECT_TRUE(names.contains(QStringLiteral("рядом")));
        rs.reset();
        db->Rollback();
    }
}

// A set still held when its database is closed refuses every call as a closed set does, and goes away quietly.
TEST_F(RsTest, ASetOfAClosedDatabaseRefusesItsCalls) {
    auto dynaset = db->OpenRecordset(QStringLiteral("SELECT * FROM HOLI ORDER BY IDH"), dao::dbOpenDynaset);
    auto table = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenTable);
    db->Close();
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"a move", [&] { dynaset->MoveNext(); }},
        {"a field", [&] { dynaset->value(QStringLiteral("NAIM")); }},
        {"an edit", [&] { dynaset->Edit(); }},
        {"a search", [&] { dynaset->FindFirst(QStringLiteral("DAY = 1")); }},
        {"an index", [&] { table->setIndex(QStringLiteral("PrimaryKey")); }},
        {"a new row", [&] { table->AddNew(); }},
        {"a deletion", [&] { table->Delete(); }},
        {"reading again", [&] { table->Requery(); }},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), 3420) << c.what;
    EXPECT_FALSE(dynaset->isOpen());
    EXPECT_FALSE(table->isOpen());
    dynaset.reset();
    table.reset();
}

// A function that refuses its argument on some row (a division by zero, a length below nothing) stops the reading
// where it meets that row: the call fails with the function's own words, and the set keeps its place.
TEST_F(RsTest, AFunctionRefusingARowFailsTheReadingWithItsWords) {
    auto holi = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenDynaset);
    holi->FindFirst(QStringLiteral("NAIM = '8.3'"));
    ASSERT_FALSE(holi->NoMatch());
    const qint64 mark = holi->Bookmark();
    const QString byZero = QStringLiteral("Деление на ноль");
    const QString badArgument = QStringLiteral("Недопустимый вызов процедуры или аргумент");
    QStringList texts;
    const struct {
        const char* name;
        std::function<void()> read;
        QString said;
    } cases[] = {
        {"a search by a function", [&] { holi->FindFirst(QStringLiteral("Right(NAIM, DAY - 2) = '1'")); }, badArgument},
        {"a search backwards", [&] { holi->FindLast(QStringLiteral("10 \\ (DAY - 1) > 0")); }, byZero},
        {"keys", [&] { db->ReadKeys(QStringLiteral("SELECT IDH FROM HOLI WHERE 10 \\ (DAY - 1) > 0")); }, byZero},
        {"keys with their texts",
         [&] { db->ReadKeys(QStringLiteral("SELECT IDH, Right(NAIM, DAY - 2) FROM HOLI"), texts); }, badArgument},
        {"the column heads of a crosstab",
         [&] {
             db->OpenRecordset(
                 QStringLiteral("TRANSFORM Count(*) AS N SELECT MN FROM HOLI GROUP BY MN PIVOT 10 \\ (DAY - 1)"));
         },
         byZero},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.read();
            ADD_FAILURE() << "read";
        } catch (const dao::DbError& e) {
            EXPECT_TRUE(e.description().contains(c.said)) << e.description().toStdString();
        }
        EXPECT_EQ(holi->Bookmark(), mark);
        EXPECT_EQ(holi->value(QStringLiteral("NAIM")).toString(), QStringLiteral("8.3"));
    }
    // A search whose function every row takes finds its row.
    holi->FindFirst(QStringLiteral("Mid(NAIM, 2) = '.11'"));
    ASSERT_FALSE(holi->NoMatch());
    EXPECT_EQ(holi->value(QStringLiteral("NAIM")).toString(), QStringLiteral("4.11"));
}

// An edit saved without a change writes nothing: where another program refuses every change of the rows, it still
// passes and keeps the set on its row; a changed value meets the refusal and the row keeps what it held.
TEST_F(RsTest, AnEditSavedWithoutAChangeWritesNothing) {
    db->Close();
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(
        path(), "CREATE TRIGGER no_edits BEFORE UPDATE ON HOLI BEGIN SELECT RAISE(ABORT, 'правки запрещены'); END;"));
    db = dao::OpenDatabase(path(), true);
    auto rs = db->OpenRecordset(QStringLiteral("HOLI"), dao::dbOpenTable);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    rs->Seek(QStringLiteral("="), 5, 9);
    ASSERT_FALSE(rs->NoMatch());
    const qint64 mark = rs->Bookmark();
    rs->Edit();
    rs->Update();
    EXPECT_EQ(rs->LastModified(), mark);
    EXPECT_EQ(rs->Bookmark(), mark);
    EXPECT_EQ(rs->EditMode(), dao::dbEditNone);
    rs->Edit();
    (*rs)[QStringLiteral("NAIM")] = QStringLiteral("правка");
    try {
        rs->Update();
        ADD_FAILURE() << "written";
    } catch (const dao::DbError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("правки запрещены"))) << e.description().toStdString();
    }
    rs->CancelUpdate();
    EXPECT_EQ(rs->value(QStringLiteral("NAIM")).toString(), QStringLiteral("9.5"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM HOLI WHERE NAIM = '9.5'")), 1);
}
