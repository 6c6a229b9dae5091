// Values as Jet keeps them: sizes and ranges, booleans, dates, counters, text order and comparison.
#include <QDate>
#include <QDateTime>
#include <functional>

#include "dbfixture.h"
#include "platform/compat/vb.h"
#include "platform/db/db_internal.h"

using namespace dbtest;

// All the cases write into one pending new row, so a refused assignment must leave that row open
// for the next one. The row is then saved and read back. The second half sends refused values
// through SQL and counts the rows to show that none of those inserts left one behind.
TEST_F(DbTest, SizesAndRangesAreEnforcedThroughRecordSetsAndSql) {
    makeTypes();
    auto rs = db->OpenRecordset(QStringLiteral("T"), dao::dbOpenTable);
    rs->AddNew();
    // An error of 0 marks a value that is accepted. TX holds five characters, so "abcde" fits and
    // "abcdef" gives 3163. A number outside the column's range gives 3349; a text that is no
    // number, the empty one included, gives 3421. In B and L the accepted value comes last, and
    // the checks after the save rely on that.
    struct Case {
        const char* field;
        QVariant value;
        int error;
    } cases[] = {
        {"TX", QStringLiteral("abcdef"), 3163},
        {"TX", QStringLiteral("abcde"), 0},
        {"B", 256, 3349},
        {"B", -1, 3349},
        {"B", 255, 0},
        {"I", 40000, 3349},
        {"I", -32768, 0},
        {"L", 3e9, 3349},
        {"L", QStringLiteral("abc"), 3421},
        {"L", QStringLiteral(""), 3421},
        {"L", QStringLiteral("12"), 0},
        {"D", QStringLiteral("x"), 3421},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { (*rs)[QString::fromLatin1(c.field)] = c.value; }), c.error) << c.field;
    rs->Update();
    rs->MoveFirst();
    // L took the text "12" last, and it comes back as the number 12, so the column converts a
    // numeric text instead of keeping it.
    EXPECT_EQ(rs->value(QStringLiteral("L")), QVariant(12));
    EXPECT_EQ(rs->value(QStringLiteral("B")), QVariant(255));

    // The same limits hold for SQL, with the same numbers.
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO T (TX) VALUES ('abcdef')")); }), 3163);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO T (B) VALUES (300)")); }), 3349);
    // The row saved above gives this UPDATE something to act on.
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("UPDATE T SET I = 99999")); }), 3349);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (?)"), {QStringLiteral("x")}); }),
              3421);
    // The three refused inserts added nothing; the one row is the one saved through the record
    // set.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 1);
}

// Two rows are written: the first fills TX, F, D and S, the second only D, which shows what F
// holds when nobody sets it. The values are then read back through a snapshot and matched again in
// SQL, where the stored form shows.
TEST_F(DbTest, TextStaysTextBooleansAreMinusOneDatesAreSerials) {
    makeTypes();
    auto rs = db->OpenRecordset(QStringLiteral("T"));
    rs->AddNew();
    (*rs)[QStringLiteral("TX")] = QStringLiteral("0012");
    (*rs)[QStringLiteral("F")] = true;
    (*rs)[QStringLiteral("D")] = QDate(1999, 9, 6);
    (*rs)[QStringLiteral("S")] = 1.5;
    rs->Update();
    rs->AddNew();
    (*rs)[QStringLiteral("D")] = QDateTime(QDate(2026, 12, 11), QTime(9, 30));
    rs->Update();

    // ORDER BY ID brings the rows back in the order they were added, which the MoveNext below
    // depends on.
    auto q = db->OpenRecordset(QStringLiteral("SELECT TX, F, D, S FROM T ORDER BY ID"), dao::dbOpenSnapshot);
    EXPECT_EQ(q->value(QStringLiteral("TX")), QVariant(QStringLiteral("0012")));
    EXPECT_EQ(q->value(QStringLiteral("F")), QVariant(true));
    // The same field gives true as a value but -1 as a number, so code that does arithmetic on a
    // boolean must expect -1, not 1.
    EXPECT_EQ((*q)[QStringLiteral("F")].toInt(), -1);
    // The lower-case "f" finds column F: field names are matched without regard to case.
    EXPECT_TRUE((*q)[QStringLiteral("f")].toBool());
    EXPECT_EQ(q->value(QStringLiteral("D")).toDateTime(), QDateTime(QDate(1999, 9, 6), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(q->value(QStringLiteral("S")).toDouble(), 1.5);
    q->MoveNext();
    EXPECT_EQ(q->value(QStringLiteral("F")), QVariant(false));  // not written: false
    EXPECT_EQ(q->value(QStringLiteral("D")).toDateTime(), QDateTime(QDate(2026, 12, 11), QTime(9, 30)));

    // What is stored: -1 and the day serial, so Jet SQL compares with True and date literals.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE F = -1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE F = True")), 1);
    // The literal is month first: 09/06 is 6 September, the date written above, and its serial is
    // the 36409 of the next check.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE D = #09/06/1999#")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE D = 36409")), 1);
    // A query with a ? and no value given for it fails with 3061; it does not run with Null in its
    // place.
    EXPECT_EQ(errorOf([&] { count(QStringLiteral("SELECT Count(*) FROM T WHERE D = ?")); }), 3061);
    // A QDate passed as a parameter must reach the query as the stored serial, or it would not
    // match the row.
    auto p =
        db->OpenRecordset(QStringLiteral("SELECT ID FROM T WHERE D = ?"), dao::dbOpenSnapshot, {QDate(1999, 9, 6)});
    EXPECT_EQ(p->RecordCount(), 1);
    // '12' does not find "0012": the two are compared as texts, though as numbers they would be
    // equal.
    auto tx = db->OpenRecordset(QStringLiteral("SELECT ID FROM T WHERE TX = '12'"), dao::dbOpenSnapshot);
    EXPECT_EQ(tx->RecordCount(), 0);
}

// A date value written into a text column becomes the text the language gives it: the time is kept beside the
// date, a time alone stays a time, a midnight is the date alone; the same through a record set and through SQL.
TEST_F(DbTest, ADateWrittenToTextKeepsItsTime) {
    db->Execute(QStringLiteral("CREATE TABLE N ([ID] COUNTER, [M] MEMO)"));
    // Serial day 0 is 30.12.1899, so a value on that day counts as a time alone and gives
    // "17:30:00" without a date. The hour has no leading zero, while minutes and seconds keep
    // theirs: 9:05:03.
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 11), QTime(9, 5, 3)), "11.12.2026 9:05:03"},
        {QDateTime(QDate(2026, 12, 11), QTime(0, 0)), "11.12.2026"},
        {QDateTime(QDate(1899, 12, 30), QTime(17, 30)), "17:30:00"},
        {QDate(2026, 12, 11), "11.12.2026"},
    };
    auto rs = db->OpenRecordset(QStringLiteral("N"), dao::dbOpenTable);
    for (const auto& c : cases) {
        rs->AddNew();
        (*rs)[QStringLiteral("M")] = c.value;
        rs->Update();
    }
    auto q = db->OpenRecordset(QStringLiteral("SELECT M FROM N ORDER BY ID"), dao::dbOpenSnapshot);
    for (const auto& c : cases) {
        EXPECT_EQ(q->value(QStringLiteral("M")).toString(), QString::fromUtf8(c.text)) << c.text;
        q->MoveNext();
    }
    // CStr in SQL must give the same texts as the column did. The literals are month first, so
    // #12/11/2026# is 11 December and comes out as 11.12.2026.
    auto s = db->OpenRecordset(QStringLiteral("SELECT CStr(#12/11/2026 09:05:03#) AS A, CStr(#12/11/2026#) AS B"),
                               dao::dbOpenSnapshot);
    EXPECT_EQ(s->value(QStringLiteral("A")).toString(), QStringLiteral("11.12.2026 9:05:03"));
    EXPECT_EQ(s->value(QStringLiteral("B")).toString(), QStringLiteral("11.12.2026"));
}

TEST_F(DbTest, CounterIsKnownAfterAddNewAndNeverReused) {
    makeTypes();
    auto rs = db->OpenRecordset(QStringLiteral("T"), dao::dbOpenDynaset);
    for (int i = 1; i <= 3; ++i) {
        rs->AddNew();
        EXPECT_EQ(rs->value(QStringLiteral("ID")), QVariant(i));
        (*rs)[QStringLiteral("L")] = i * 10;
        rs->Update();
    }
    // LastModified leads to the row saved last, the third, whose L is 3 * 10.
    rs->setBookmark(rs->LastModified());
    EXPECT_EQ(rs->value(QStringLiteral("L")), QVariant(30));
    // With row 3 gone the largest key left is 2, yet the next AddNew must show 4: the number of a
    // deleted row is not handed out again.
    db->Execute(QStringLiteral("DELETE FROM T WHERE ID = 3"));
    rs->AddNew();
    EXPECT_EQ(rs->value(QStringLiteral("ID")), QVariant(4));
    // A cancelled AddNew does not use up its number. The 4 shown here goes to the insert made
    // after the database is reopened.
    rs->CancelUpdate();
    rs->Close();
    db->Close();
    db = dao::OpenDatabase(path(), true);
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (1)"));
    // Only keys 1 and 2 were stored when the file was closed, so getting 4 shows that the counter
    // is kept in the file and not worked out from the largest key.
    EXPECT_EQ(count(QStringLiteral("SELECT Max(ID) FROM T")), 4);
    auto again = db->OpenRecordset(QStringLiteral("T"));
    again->AddNew();
    EXPECT_EQ(again->value(QStringLiteral("ID")), QVariant(5));
    // The opening routine writes first rows with their keys given.
    again->CancelUpdate();
    again->AddNew();
    (*again)[QStringLiteral("ID")] = 10;
    again->Update();
    again->AddNew();
    EXPECT_EQ(again->value(QStringLiteral("ID")), QVariant(11));
    again->CancelUpdate();
    // The key of a stored record cannot be changed.
    again->MoveFirst();
    // A key can be given while a row is being added, as 10 was above, but once the row is stored
    // assigning to it gives 3164.
    again->Edit();
    EXPECT_EQ(errorOf([&] { (*again)[QStringLiteral("ID")] = 99; }), 3164);
}

TEST_F(DbTest, CounterFollowsEveryWriteBetweenTwoAddNews) {
    makeTypes();
    // This query matches no row, so the next key cannot be taken from rows the set holds; it has
    // to follow what the table's counter has reached.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM T WHERE ID = 0"), dao::dbOpenDynaset);
    auto other = db->OpenRecordset(QStringLiteral("T"), dao::dbOpenTable);
    // Returns the key AddNew showed, read before a given key replaces it. With 20 given, the
    // result is still the 8 that was offered, while the row is stored under 20.
    const auto add = [](dao::Recordset& set, const QVariant& givenKey = {}) {
        set.AddNew();
        const QVariant key = set.value(QStringLiteral("ID"));
        if (givenKey.isValid()) set.setValue(QStringLiteral("ID"), givenKey);
        set.Update();
        return key.toInt();
    };
    EXPECT_EQ(add(*rs), 1);
    EXPECT_EQ(add(*rs), 2);
    // Each case builds on the keys used by those before it, so their order matters. Keys 1 and 2
    // are taken first; "nothing" gives 3; the SQL insert takes 4, leaving 5; the other set takes
    // 6, leaving 7; the given 20 leads to 21.
    struct Case {
        const char* between;
        std::function<void()> write;
        int next;
    } cases[] = {
        {"nothing", [] {}, 3},
        {"an SQL insert", [&] { db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (1)")); }, 5},
        {"another set's row", [&] { EXPECT_EQ(add(*other), 6); }, 7},
        {"a row with its key given", [&] { add(*rs, 20); }, 21},
        {"a rolled back insert",
         [&] {
             // The insert inside the transaction would take 22. Rollback must give the number back
             // along with the row, so the next AddNew shows 22 and not 23.
             db->BeginTrans();
             db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (2)"));
             db->Rollback();
         },
         22},
    };
    for (const auto& c : cases) {
        c.write();
        EXPECT_EQ(add(*rs), c.next) << c.between;
    }
    // The rows kept are 1 to 7, 20, 21 and 22; the rolled back one is not among them.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 10);
}

TEST_F(DbTest, TextSortsInRussianOrderIgnoringCase) {
    EXPECT_LT(dao::compareText(QStringLiteral("арбуз"), QStringLiteral("Борис")), 0);
    // By character code ё comes after я, so plain code order would put ёлка behind жук; here it
    // files between еда and жук.
    EXPECT_LT(dao::compareText(QStringLiteral("еда"), QStringLiteral("ёлка")), 0);
    EXPECT_LT(dao::compareText(QStringLiteral("ёлка"), QStringLiteral("жук")), 0);
    EXPECT_EQ(dao::compareText(QStringLiteral("ЛЕКЦИЯ"), QStringLiteral("лекция")), 0);
    // ё files with е; a word written with ё stays a different word, next to its е twin.
    EXPECT_GT(dao::compareText(QStringLiteral("всё"), QStringLiteral("все")), 0);
    // The difference between ё and е counts only when the texts are otherwise equal. Here всё is
    // taken as все, the beginning of всех, and so comes first; against все itself the ё decides.
    EXPECT_LT(dao::compareText(QStringLiteral("всё"), QStringLiteral("всех")), 0);
    EXPECT_LT(dao::compareText(QStringLiteral("10"), QStringLiteral("A")), 0);
    EXPECT_LT(dao::compareText(QStringLiteral("Zebra"), QStringLiteral("арбуз")), 0);

    db->Execute(QStringLiteral("CREATE TABLE SPTIPZ ([IDZ] COUNTER, [NAIM] STRING(50))"));
    for (const char* w : {"ёлка", "Яблоко", "арбуз", "Борис", "Елена", "лекция", "Zebra", "apple"})
        db->Execute(QStringLiteral("INSERT INTO SPTIPZ (NAIM) VALUES (?)"), {QString::fromUtf8(w)});
    auto rs = db->OpenRecordset(QStringLiteral("SELECT NAIM FROM SPTIPZ ORDER BY NAIM"), dao::dbOpenSnapshot);
    QStringList order;
    for (; !rs->Eof(); rs->MoveNext()) order << rs->value(0).toString();
    // Елена precedes ёлка because, with ё taken as е, the third letters decide: е comes before к.
    EXPECT_EQ(order.join(u' '), QStringLiteral("apple Zebra арбуз Борис Елена ёлка лекция Яблоко"));

    // Comparison with a text column ignores case, through a literal or a parameter.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM SPTIPZ WHERE NAIM = \"ЛЕКЦИЯ\"")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM SPTIPZ WHERE NAIM = 'Лекция'")), 1);
    auto p = db->OpenRecordset(QStringLiteral("SELECT IDZ FROM SPTIPZ WHERE NAIM = ?"), dao::dbOpenSnapshot,
                               {QStringLiteral("лекция")});
    EXPECT_EQ(p->RecordCount(), 1);
    // The table's index orders the same way.
    db->Execute(QStringLiteral("CREATE INDEX NAIM ON SPTIPZ (NAIM)"));
    auto t = db->OpenRecordset(QStringLiteral("SPTIPZ"), dao::dbOpenTable);
    // Choosing the index also moves to its first row: apple, not the ёлка that was inserted first.
    // Seek below searches by this index.
    t->setIndex(QStringLiteral("NAIM"));
    EXPECT_EQ(t->value(QStringLiteral("NAIM")).toString(), QStringLiteral("apple"));
    t->Seek(QStringLiteral("="), QStringLiteral("ЯБЛОКО"));
    ASSERT_FALSE(t->NoMatch());
    EXPECT_EQ(t->value(QStringLiteral("NAIM")).toString(), QStringLiteral("Яблоко"));
}

// What each column type stores for each kind of value a program hands it, and which values it refuses: the range
// of each whole-number size, rounding to even, texts in either decimal sign, dates in the forms typed and kept.
TEST(StoredValues, EachTypeTakesWhatFitsAndRefusesTheRest) {
    using namespace dao;
    const QDate day(1999, 9, 6);  // serial 36409
    struct Case { int type; QVariant in; QVariant stored; int error; };
    // Numbers are rounded half to even before the range is checked: 254.5 becomes 254 and fits a
    // byte, 255.5 becomes 256 and is refused. Dates become days plus a fraction: 10:30 is 10.5 /
    // 24 = 0.4375. Null turns into 0 in a boolean column but stays Null in a text one.
    const Case cases[] = {
        {dbBoolean, QVariant(), qlonglong(0), 0},
        {dbBoolean, QStringLiteral("true"), qlonglong(-1), 0},
        {dbBoolean, QStringLiteral(" False "), qlonglong(0), 0},
        {dbBoolean, 2, qlonglong(-1), 0},
        {dbBoolean, QStringLiteral("abc"), {}, 3421},
        {dbByte, 255, qlonglong(255), 0},
        {dbByte, 256, {}, 3349},
        {dbByte, -1, {}, 3349},
        {dbByte, 254.5, qlonglong(254), 0},
        {dbByte, 255.5, {}, 3349},
        {dbInteger, qlonglong(32768), {}, 3349},
        {dbInteger, -32768, qlonglong(-32768), 0},
        {dbInteger, QStringLiteral("3,5"), qlonglong(4), 0},
        {dbInteger, QStringLiteral("2.5"), qlonglong(2), 0},
        {dbLong, 2147483648.0, {}, 3349},
        {dbLong, std::nan(""), {}, 3349},
        {dbLong, day, qlonglong(36409), 0},
        {dbLong, true, qlonglong(-1), 0},
        {dbLong, QStringLiteral(""), {}, 3421},
        {dbSingle, 1e39, {}, 3349},
        {dbSingle, -1e39, {}, 3349},
        {dbSingle, 1.5, 1.5, 0},
        {dbDouble, 1e39, 1e39, 0},
        {dbDouble, QStringLiteral("x1"), {}, 3421},
        {dbCurrency, QStringLiteral("12,25"), 12.25, 0},
        {dbDate, QStringLiteral("06.09.1999 10:30:00"), 36409.4375, 0},
        {dbDate, QStringLiteral("06.09.1999 10:30"), 36409.4375, 0},
        {dbDate, QStringLiteral("6.9.1999"), 36409.0, 0},
        {dbDate, QStringLiteral("1999-09-06"), 36409.0, 0},
        {dbDate, QStringLiteral("1999-09-06T12:00:00"), 36409.5, 0},
        {dbDate, QStringLiteral("10:30"), 0.4375, 0},  // a time alone is a time of day 0
        {dbDate, QStringLiteral("10:30:00"), 0.4375, 0},
        {dbDate, QStringLiteral("01.01.1900"), 2.0, 0},  // the first day of 1900 written out is that day
        {dbDate, QStringLiteral("31.02.1999"), {}, 3421},
        {dbDate, 36409, 36409.0, 0},
        {dbDate, QVariantList{}, {}, 3421},
        {dbText, 2.5, QStringLiteral("2,5"), 0},
        {dbText, true, QStringLiteral("True"), 0},
        {dbText, false, QStringLiteral("False"), 0},
        {dbText, QDateTime(day, QTime(0, 0)), QStringLiteral("06.09.1999"), 0},
        {dbText, QVariant(), QVariant(), 0},
        {dbText, day, QStringLiteral("06.09.1999"), 0},
        {dbText, QStringLiteral("abcdefghij"), QStringLiteral("abcdefghij"), 0},
        {dbText, QStringLiteral("abcdefghijk"), {}, 3163},
        {dbMemo, QString(300, u'я'), QString(300, u'я'), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, %2").arg(c.type).arg(c.in.toString()).toStdString());
        // Text columns get a limit of 10, so "abcdefghij" fits and one letter more gives 3163. The
        // others get 0, and the memo of 300 letters passes with it.
        const detail::ColumnInfo col{QStringLiteral("C"), c.type, c.type == dbText ? 10 : 0, 0};
        int error = 0;
        QVariant stored;
        try {
            stored = detail::toStorage(c.in, col);
        } catch (const DbError& e) {
            error = e.number();
        }
        EXPECT_EQ(error, c.error);
        if (c.error == 0) {
            EXPECT_EQ(stored, c.stored);
            // QVariant equality compares numbers across types, so 36409 would pass for 36409.0.
            // Comparing the type as well shows that whole-number columns store integers and date
            // columns doubles.
            EXPECT_EQ(stored.typeId(), c.stored.typeId());
        }
    }
    // Unchecked (a bulk copy of rows already checked) the range passes as it is.
    EXPECT_EQ(detail::toStorage(256, {QStringLiteral("C"), dbByte, 1, 0}, false), QVariant(qlonglong(256)));
}

// The way back from storage. A value that does not suit its column, such as a text in a number or
// date column, is returned as it stands and raises no error, so a stray value can still be read.
TEST(StoredValues, ReadBackAsTheColumnTypeSays) {
    using namespace dao;
    struct Case { int type; QVariant stored; QVariant read; };
    // Whole numbers come back as int where they fit and as a 64-bit integer where they do not, as
    // 3000000000 does. Type 0, a column with no known type, follows the same rule. The date serial
    // 36409.5 is noon of 6 September 1999.
    const Case cases[] = {
        {dbBoolean, qlonglong(-1), true},
        {dbBoolean, qlonglong(0), false},
        {dbLong, 2.5, 2},
        {dbLong, qlonglong(3000000000), qlonglong(3000000000)},
        {dbLong, QStringLiteral("x"), QStringLiteral("x")},  // a text SQLite let into a number column
        {dbDouble, qlonglong(1), 1.0},
        {dbDouble, QStringLiteral("x"), QStringLiteral("x")},
        {dbDate, 36409.5, QDateTime(QDate(1999, 9, 6), QTime(12, 0))},
        {dbDate, QStringLiteral("x"), QStringLiteral("x")},
        {dbText, qlonglong(12), QStringLiteral("12")},
        {0, qlonglong(7), 7},
        {0, qlonglong(3000000000), qlonglong(3000000000)},
        {dbLong, QVariant(), QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, %2").arg(c.type).arg(c.stored.toString()).toStdString());
        const QVariant read = detail::fromStorage(c.stored, c.type);
        EXPECT_EQ(read, c.read);
        // Needed beside the equality check, since an int 7 and a 64-bit 7 compare equal as
        // QVariants.
        EXPECT_EQ(read.typeId(), c.read.typeId());
    }
}
