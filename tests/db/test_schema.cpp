// Tables, columns and indexes as the program's opening routine creates and verifies them.
#include "dbfixture.h"
#include "foreignsql.h"

using namespace dbtest;
using dao::DbError;

namespace {

struct TypeCase {
    const char* table;
    const char* column;
    int type, size, attributes;
};

}  // namespace

TEST_F(DbTest, StageOneTablesReadBackJetTypesSizesAndAttributes) {
    makeStageOne();
    const TypeCase cases[] = {
        {"RASP", "IDR", dao::dbLong, 4, 17},    {"UROKI", "IDP", dao::dbLong, 4, 1},
        {"UROKI", "UR", dao::dbInteger, 2, 1},  {"UROKI", "IDGG", dao::dbByte, 1, 1},
        {"UROKI", "ZP", dao::dbBoolean, 1, 1},  {"SPNAGR", "UR_DAY", dao::dbSingle, 4, 1},
        {"UROKI", "DAT", dao::dbDate, 8, 1},    {"LAST", "KOM", dao::dbText, 50, 2},
        {"SPKAUD", "MEMO", dao::dbText, 20, 2}, {"ZAPR", "ID", dao::dbLong, 4, 1},
        {"SPNAGR", "IN", dao::dbLong, 4, 1},    {"HOLI", "DAY", dao::dbByte, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const dao::TableDef td = db->TableDefs[QString::fromLatin1(c.table).toLower()];
        const dao::Field& f = td.Fields[QString::fromLatin1(c.column).toLower()];
        EXPECT_EQ(f.Name, QString::fromLatin1(c.column));
        EXPECT_EQ(f.Type, c.type);
        EXPECT_EQ(f.Size, c.size);
        EXPECT_EQ(f.Attributes, c.attributes);
    }
    EXPECT_EQ(db->TableDefs.Count(), 15);
    EXPECT_EQ(db->TableDefs.names().first(), QStringLiteral("RASP"));
    for (const QString& n : db->TableDefs.names())
        EXPECT_FALSE(n.startsWith(QStringLiteral("_jet_"))) << n.toStdString();

    // Column order as created.
    const dao::TableDef uroki = db->TableDefs[QStringLiteral("UROKI")];
    QStringList cols;
    for (const auto& f : uroki.Fields) cols << f.Name;
    EXPECT_EQ(cols.join(u','), QStringLiteral("ID,DAT,UR,IDP,IDG,IDGG,IDA,IDD,IDN,IDR,ZP,MORE"));

    // Indexes keep their per-table names, field strings and options.
    QStringList idx;
    for (const auto& i : uroki.Indexes) idx << i.Name + u'=' + i.Fields + (i.Primary ? QStringLiteral("!") : QString());
    EXPECT_EQ(idx.join(u' '), QStringLiteral("IDA=+IDA IDG=+IDG IDP=+IDP IDR=+IDR PrimaryKey=+ID! Zapret=-ZP;+DAT"));
    // A copy: a definition read from TableDefs owns what its lists hand out, and this one is a temporary.
    const dao::Index holi = db->TableDefs[QStringLiteral("HOLI")].Indexes[QStringLiteral("primarykey")];
    EXPECT_EQ(holi.Fields, QStringLiteral("+MN;+DAY"));
    EXPECT_FALSE(holi.Primary);
    EXPECT_EQ(db->TableDefs[QStringLiteral("LAST")].Indexes[QStringLiteral("DAT")].Fields, QStringLiteral("+DAT"));
    EXPECT_EQ(db->TableDefs[QStringLiteral("DAY_OFF")].Indexes[QStringLiteral("DAT")].Fields, QStringLiteral("+DAT"));
}

TEST_F(DbTest, MetadataSurvivesReopening) {
    makeStageOne();
    db->Close();
    db = dao::OpenDatabase(path(), true);
    const dao::TableDef t = db->TableDefs[QStringLiteral("SPNAGR")];
    EXPECT_EQ(t.Fields[QStringLiteral("MEMO")].Size, 50);
    EXPECT_EQ(t.Fields[QStringLiteral("IDN")].Attributes, 17);
    EXPECT_EQ(t.Indexes[0].Name, QStringLiteral("PrimaryKey"));
}

TEST_F(DbTest, PrimaryKeysAndUniqueIndexesRefuseDuplicates) {
    makeStageOne();
    db->Execute(QStringLiteral("INSERT INTO MONTH (MN, NAIM) VALUES (1, 'Январь')"));
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO MONTH (MN, NAIM) VALUES (1, 'Ещё')")); }), 3022);
    // HOLI's PrimaryKey is an ordinary index: two holidays on one day are stored.
    db->Execute(QStringLiteral("INSERT INTO HOLI (DAY, MN, NAIM) VALUES (1, 5, 'a')"));
    db->Execute(QStringLiteral("INSERT INTO HOLI (DAY, MN, NAIM) VALUES (1, 5, 'b')"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM HOLI")), 2);
    // ZAPR has no key: the same ID twice is fine.
    db->Execute(QStringLiteral("INSERT INTO ZAPR (ID) VALUES (7)"));
    EXPECT_NO_THROW(db->Execute(QStringLiteral("INSERT INTO ZAPR (ID) VALUES (7)")));
    // A second primary index and a second index of the same name are refused.
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("CREATE INDEX PK2 ON SPKAF (NAIM) WITH PRIMARY")); }), 3283);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("CREATE INDEX IDA ON UROKI (IDP)")); }), 3375);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("CREATE UNIQUE INDEX U ON ZAPR (ID)")); }), 3022);
    EXPECT_FALSE(db->TableDefs[QStringLiteral("ZAPR")].Indexes.contains(QStringLiteral("U")));
}

TEST_F(DbTest, TableDefinitionInterfaceCreatesAndExtendsTables) {
    dao::TableDef td = db->CreateTableDef(QStringLiteral("SPTIPZ"));
    dao::Field id = td.CreateField(QStringLiteral("IDZ"), dao::dbLong, 4);
    id.Attributes = dao::dbAutoIncrField | dao::dbFixedField;
    td.Fields.Append(id);
    td.Fields.Append(td.CreateField(QStringLiteral("NAIM"), dao::dbText, 50));
    td.Fields.Append(td.CreateField(QStringLiteral("ALLDAY"), dao::dbBoolean));
    EXPECT_EQ(errorOf([&] { td.Fields.Append(td.CreateField(QStringLiteral("naim"), dao::dbText, 5)); }), 3191);
    db->TableDefs.Append(td);
    ASSERT_TRUE(db->TableDefs.contains(QStringLiteral("sptipz")));
    EXPECT_EQ(db->TableDefs[QStringLiteral("SPTIPZ")].Fields[QStringLiteral("IDZ")].Attributes, 17);
    EXPECT_EQ(db->TableDefs[QStringLiteral("SPTIPZ")].Fields[QStringLiteral("NAIM")].Attributes, dao::dbVariableField);

    auto rs = db->OpenRecordset(QStringLiteral("SPTIPZ"), dao::dbOpenDynaset);
    rs->AddNew();
    (*rs)[QStringLiteral("NAIM")] = QStringLiteral("Лекция");
    rs->Update();

    // Appending a field to a stored table adds the column; old rows read Null (a Boolean reads false).
    dao::TableDef stored = db->TableDefs[QStringLiteral("SPTIPZ")];
    stored.Fields.Append(stored.CreateField(QStringLiteral("shname"), dao::dbText, 255));
    stored.Fields.Append(stored.CreateField(QStringLiteral("ADRESS"), dao::dbMemo));
    stored.Fields.Append(stored.CreateField(QStringLiteral("RABDAY"), dao::dbBoolean));
    EXPECT_EQ(stored.Fields.Count(), 6);
    const dao::Field memo = db->TableDefs[QStringLiteral("SPTIPZ")].Fields[QStringLiteral("ADRESS")];
    EXPECT_EQ(memo.Type, dao::dbMemo);
    EXPECT_EQ(memo.Size, 0);
    auto again = db->OpenRecordset(QStringLiteral("SPTIPZ"));
    EXPECT_TRUE(again->value(QStringLiteral("SHNAME")).isNull());
    EXPECT_EQ(again->value(QStringLiteral("RABDAY")), QVariant(false));
    // A stored Memo takes more than 255 characters.
    again->Edit();
    (*again)[QStringLiteral("ADRESS")] = QString(1000, u'д');
    again->Update();
    EXPECT_EQ(again->value(QStringLiteral("ADRESS")).toString().size(), 1000);

    // A field without a name or without a type is refused; a text given no size holds 50 characters.
    dao::TableDef codes = db->CreateTableDef(QStringLiteral("KODY"));
    EXPECT_EQ(errorOf([&] { codes.Fields.Append(codes.CreateField(QStringLiteral(" "), dao::dbText, 5)); }), 3292);
    EXPECT_EQ(errorOf([&] { codes.Fields.Append(dao::Field{QStringLiteral("X")}); }), 3292);
    codes.Fields.Append(dao::Field{QStringLiteral("KOD"), dao::dbText});
    codes.Fields.Append(codes.CreateField(QStringLiteral("NAIM"), dao::dbText));
    db->TableDefs.Append(codes);
    for (const char* name : {"KOD", "NAIM"})
        EXPECT_EQ(db->TableDefs[QStringLiteral("KODY")].Fields[QString::fromLatin1(name)].Size, 50) << name;
    EXPECT_EQ(db->TableDefs[QStringLiteral("KODY")].Fields.Count(), 2);
    // A text of more than 255 characters added to a stored table is refused as well, and adds nothing.
    dao::TableDef kody = db->TableDefs[QStringLiteral("KODY")];
    EXPECT_EQ(errorOf([&] { kody.Fields.Append(kody.CreateField(QStringLiteral("OPIS"), dao::dbText, 300)); }), 3292);
    EXPECT_EQ(db->TableDefs[QStringLiteral("KODY")].Fields.Count(), 2);
}

TEST_F(DbTest, ColumnRebuildOfTheUpgradeRuns) {
    // The resize of a text column: add NAME2, copy, drop the index and the old column, add it again, copy back.
    db->Execute(QStringLiteral("CREATE TABLE SPPREP ([IDP] COUNTER, [FAMIO] STRING(20))"));
    db->Execute(QStringLiteral("CREATE INDEX FAMIO ON SPPREP (FAMIO);"));
    db->Execute(QStringLiteral("INSERT INTO SPPREP (FAMIO) VALUES ('  Иванов И.И. ')"));
    EXPECT_NE(errorOf([&] { db->Execute(QStringLiteral("ALTER TABLE SPPREP DROP COLUMN FAMIO2;")); }), 0);
    dao::TableDef td = db->TableDefs[QStringLiteral("SPPREP")];
    td.Fields.Append(td.CreateField(QStringLiteral("FAMIO2"), dao::dbText, 255));
    db->Execute(QStringLiteral("UPDATE SPPREP SET  SPPREP.FAMIO2 = Trim([SPPREP]![FAMIO]);"));
    // An indexed column cannot be dropped before its index.
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("ALTER TABLE SPPREP DROP COLUMN FAMIO;")); }), 3280);
    db->Execute(QStringLiteral("ALTER TABLE SPPREP DROP CONSTRAINT   FAMIO;"));
    db->Execute(QStringLiteral("ALTER TABLE SPPREP DROP COLUMN FAMIO;"));
    td = db->TableDefs[QStringLiteral("SPPREP")];
    td.Fields.Append(td.CreateField(QStringLiteral("FAMIO"), dao::dbText, 255));
    db->Execute(QStringLiteral("UPDATE SPPREP SET  SPPREP.FAMIO = Trim([SPPREP]![FAMIO2]);"));
    db->Execute(QStringLiteral("ALTER TABLE SPPREP DROP COLUMN FAMIO2;"));
    db->Execute(QStringLiteral("CREATE INDEX FAMIO ON SPPREP (FAMIO);"));
    td = db->TableDefs[QStringLiteral("SPPREP")];
    EXPECT_EQ(td.Fields.Count(), 2);
    EXPECT_EQ(td.Fields[1].Name, QStringLiteral("FAMIO"));
    EXPECT_EQ(td.Fields[1].Size, 255);
    EXPECT_TRUE(td.Indexes.contains(QStringLiteral("FAMIO")));
    auto rs = db->OpenRecordset(QStringLiteral("SPPREP"));
    EXPECT_EQ(rs->value(QStringLiteral("FAMIO")).toString(), QStringLiteral("Иванов И.И."));
    // The size check follows the new size.
    db->Execute(QStringLiteral("INSERT INTO SPPREP (FAMIO) VALUES (?)"), {QString(200, u'я')});
}

TEST_F(DbTest, DdlErrorsCarryJetNumbersAndChangeNothing) {
    makeTypes();
    struct Case {
        const char* sql;
        int error;
    } cases[] = {
        {"CREATE TABLE T ([X] INTEGER)", 3010},
        {"CREATE TABLE U ([X] WIDGET)", 3292},
        {"CREATE TABLE U ([X] STRING(300))", 3292},
        {"CREATE TABLE U ([X] INTEGER", 3290},
        {"CREATE INDEX I ON NOPE (X)", 3078},
        {"CREATE INDEX I ON T (NOPE)", 3265},
        {"ALTER TABLE T DROP CONSTRAINT NOPE", 3371},
        {"ALTER TABLE T ADD COLUMN L INTEGER", 3380},
        {"ALTER TABLE T DROP COLUMN NOPE", 3265},
        {"DROP TABLE NOPE", 3078},
        {"DROP INDEX NOPE ON T", 3371},
        {"CREATE TABLE U ([X] INTEGER, [x] LONG)", 3191},
        {"CREATE TABLE _jet_mine ([X] INTEGER)", 3290},
        {"CREATE TABLE U ([X] INTEGER REFERENCES V (A, B", 3292},
        {"CREATE TABLE U ([X] TEXT(0))", 3292},
        {"CREATE INDEX I ON T (L) WITH PRIMARY OR IGNORE NULL", 3290},
        {"ALTER TABLE T ADD COLUMN Z TEXT(300)", 3293},
        {"DROP VIEW T", 3295},
        // Constraints alone make no table; a blank name; a quote never closed after the statement; index options
        // run together without AND with an unknown one among them; an index dropped without its table.
        {"CREATE TABLE U (CONSTRAINT PK PRIMARY KEY ([X]))", 3290},
        {"CREATE TABLE [ ] ([X] INTEGER)", 3290},
        {"CREATE TABLE U ([X] INTEGER) 'x", 3290},
        {"CREATE INDEX I ON T (L) WITH DISALLOW NULL IGNORE NULL SORTED", 3290},
        {"DROP INDEX I T", 3295},
        // A structure statement of its first word alone, after blanks or not; a statement of blanks only.
        {"CREATE", 3290},
        {"  DROP", 3295},
        {"   ", 3129},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf([&] { db->Execute(QString::fromUtf8(c.sql)); }), c.error) << c.sql;
    EXPECT_FALSE(db->TableDefs.contains(QStringLiteral("U")));
    EXPECT_EQ(db->TableDefs[QStringLiteral("T")].Fields.Count(), 9);

    // A table-level constraint makes a named index; DROP TABLE removes the table and its metadata.
    db->Execute(
        QStringLiteral("CREATE TABLE U ([A] INTEGER, [B] STRING(10), CONSTRAINT PrimaryKey PRIMARY KEY ([A], [B]))"));
    EXPECT_EQ(db->TableDefs[QStringLiteral("U")].Indexes[QStringLiteral("PrimaryKey")].Fields, QStringLiteral("+A;+B"));
    EXPECT_TRUE(db->TableDefs[QStringLiteral("U")].Indexes[0].Primary);
    db->Execute(QStringLiteral("DROP TABLE U"));
    EXPECT_FALSE(db->TableDefs.contains(QStringLiteral("U")));
    db->Execute(QStringLiteral("CREATE TABLE U ([A] INTEGER)"));
    EXPECT_EQ(db->TableDefs[QStringLiteral("U")].Indexes.Count(), 0);
}

TEST_F(DbTest, StoredQueriesAreKeptByNameAndServeAsSources) {
    makeTypes();
    db->Execute(QStringLiteral("INSERT INTO T (L, TX) VALUES (5, 'пять')"));
    db->Execute(QStringLiteral("INSERT INTO T (L, TX) VALUES (7, 'семь')"));
    db->CreateQueryDef(QStringLiteral("Big"), QStringLiteral("SELECT L, TX FROM T WHERE L > 6"));
    EXPECT_EQ(errorOf([&] { db->CreateQueryDef(QStringLiteral("BIG"), QStringLiteral("SELECT 1")); }), 3012);
    EXPECT_EQ(db->QueryDefs[QStringLiteral("big")].SQL, QStringLiteral("SELECT L, TX FROM T WHERE L > 6"));
    auto rs = db->OpenRecordset(QStringLiteral("big"));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("TX")).toString(), QStringLiteral("семь"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Big")), 1);
    db->DeleteQueryDef(QStringLiteral("Big"));
    EXPECT_NO_THROW(db->DeleteQueryDef(QStringLiteral("Big")));
    EXPECT_EQ(db->QueryDefs.Count(), 0);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("Big")); }), 3078);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM Big")); }), 3078);
}

// A schema made in one batch stands whole or not at all: a statement that fails half way leaves none of the batch's
// tables, in the file or in the catalog, and the batch takes only statements that make something.
TEST_F(DbTest, ASchemaBatchStandsWholeOrNotAtAll) {
    const QStringList batch = {QStringLiteral("CREATE TABLE A1 (X LONG, Y TEXT(10))"),
                               QStringLiteral("CREATE INDEX X ON A1 (X)"), QStringLiteral("CREATE TABLE A2 (Z LONG)")};
    EXPECT_EQ(errorOf([&] { db->ExecuteSchema(batch + QStringList{QStringLiteral("CREATE TABLE A1 (W LONG)")}); }),
              3010);
    for (const char* table : {"A1", "A2"}) {
        EXPECT_FALSE(db->TableDefs.contains(QString::fromLatin1(table))) << table;
        EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(table)); }), 3078) << table;
    }
    EXPECT_EQ(errorOf([&] { db->ExecuteSchema({QStringLiteral("DROP TABLE T")}); }), 3290);

    db->ExecuteSchema(batch);
    ASSERT_TRUE(db->TableDefs.contains(QStringLiteral("A1")));
    EXPECT_EQ(db->TableDefs[QStringLiteral("A1")].Fields.Count(), 2);
    EXPECT_EQ(db->TableDefs[QStringLiteral("A1")].Indexes.Count(), 1);
    db->Execute(QStringLiteral("INSERT INTO A2 (Z) VALUES (1)"));
}

// Each family of Jet type words, column and table constraints, and the index options make what they name; the
// statements the layer cannot take fail with the number Jet gives them and change nothing.
TEST_F(DbTest, DdlTypeWordsConstraintsAndIndexOptions) {
    db->Execute(QStringLiteral("CREATE TABLE OTHER ([X] LONG)"));
    db->Execute(QStringLiteral(
        "CREATE TABLE W ([A] AUTOINCREMENT, [B] SHORT NOT NULL, [C] TINYINT NULL, [D] YESNO, [E] REAL, [F] MONEY, "
        "[G] TIMESTAMP, \"H\" VARCHAR(30) CONSTRAINT HU UNIQUE, `I` NOTE, [J] NUMERIC(10,2), "
        "[K] CHAR(5) REFERENCES OTHER (X), [L] INTEGER4, CONSTRAINT FK FOREIGN KEY ([L]) REFERENCES OTHER ([X]), "
        "UNIQUE ([E] DESC, [F] ASC));"));
    const dao::TableDef w = db->TableDefs[QStringLiteral("W")];
    struct Col { const char* name; int type, size; };
    const Col cols[] = {{"A", dao::dbLong, 4},    {"B", dao::dbInteger, 2}, {"C", dao::dbByte, 1},
                        {"D", dao::dbBoolean, 1}, {"E", dao::dbSingle, 4},  {"F", dao::dbCurrency, 8},
                        {"G", dao::dbDate, 8},    {"H", dao::dbText, 30},   {"I", dao::dbMemo, 0},
                        {"J", dao::dbDouble, 8},  {"K", dao::dbText, 5},    {"L", dao::dbLong, 4}};
    ASSERT_EQ(w.Fields.Count(), int(std::size(cols)));
    for (const auto& c : cols) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w.Fields[QString::fromLatin1(c.name)].Type, c.type);
        EXPECT_EQ(w.Fields[QString::fromLatin1(c.name)].Size, c.size);
    }
    EXPECT_EQ(w.Fields[QStringLiteral("A")].Attributes & dao::dbAutoIncrField, dao::dbAutoIncrField);
    EXPECT_EQ(w.Indexes.Count(), 2);  // references make no index
    EXPECT_TRUE(w.Indexes[QStringLiteral("HU")].Unique);
    EXPECT_EQ(w.Indexes[QStringLiteral("HU")].Fields, QStringLiteral("+H"));
    EXPECT_EQ(w.Indexes[QStringLiteral("EF")].Fields, QStringLiteral("-E;+F"));
    EXPECT_NE(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO W (C) VALUES (1)")); }), 0);  // B is NOT NULL

    db->Execute(QStringLiteral("CREATE INDEX IX ON W (L) WITH DISALLOW NULL AND IGNORE NULL"));
    db->Execute(QStringLiteral("ALTER TABLE W ADD CONSTRAINT WK UNIQUE ([C])"));
    db->Execute(QStringLiteral("ALTER TABLE W ADD COLUMN M TEXT(10) CONSTRAINT MK UNIQUE"));
    const dao::TableDef again = db->TableDefs[QStringLiteral("W")];
    EXPECT_TRUE(again.Indexes[QStringLiteral("IX")].Required);
    EXPECT_TRUE(again.Indexes[QStringLiteral("IX")].IgnoreNulls);
    EXPECT_FALSE(again.Indexes[QStringLiteral("IX")].Unique);
    EXPECT_TRUE(again.Indexes[QStringLiteral("WK")].Unique);
    EXPECT_EQ(again.Indexes[QStringLiteral("WK")].Fields, QStringLiteral("+C"));
    EXPECT_TRUE(again.Indexes[QStringLiteral("MK")].Unique);
    EXPECT_EQ(again.Fields[QStringLiteral("M")].Size, 10);
    db->Execute(QStringLiteral("DROP INDEX IX ON W;"));
    EXPECT_FALSE(db->TableDefs[QStringLiteral("W")].Indexes.contains(QStringLiteral("IX")));

    // A primary key on the column itself, and one over two columns without a constraint's name.
    db->Execute(QStringLiteral("CREATE TABLE P1 ([A] INTEGER PRIMARY KEY, [B] TEXT(5))"));
    db->Execute(QStringLiteral("CREATE TABLE P2 ([A] INTEGER, [B] INTEGER, PRIMARY KEY ([A], [B]))"));
    for (const char* table : {"P1", "P2"}) {
        const dao::TableDef p = db->TableDefs[QString::fromLatin1(table)];
        ASSERT_EQ(p.Indexes.Count(), 1) << table;
        EXPECT_TRUE(p.Indexes[0].Primary) << table;
    }
    EXPECT_EQ(db->TableDefs[QStringLiteral("P2")].Indexes[0].Fields, QStringLiteral("+A;+B"));
    db->Execute(QStringLiteral("INSERT INTO P2 (A, B) VALUES (1, 2)"));
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO P2 (A, B) VALUES (1, 2)")); }), 3022);

    struct Case { const char* sql; int error; };
    const Case cases[] = {
        {"CREATE TABLE V ([X] INTEGER, CONSTRAINT C1 CHECK (X > 0))", 3289},
        {"CREATE TABLE V ([X] INTEGER CONSTRAINT C1 PRIMARY, [Y] INTEGER)", 3292},
        {"CREATE TABLE V ([X] INTEGER CONSTRAINT C1 FOREIGN KEY X)", 3292},
        {"CREATE TABLE V ([X] INTEGER, [Y] COUNTER, [Z] IDENTITY)", 3292},
        {"CREATE TABLE V ([X] INTEGER REFERENCES OTHER (X, ", 3292},
        {"CREATE TABLE 'V' ([X] INTEGER)", 3290},
        {"CREATE TABLE V ([X] INTEGER NOT)", 3292},
        {"CREATE TABLE V ('X' INTEGER)", 3292},
        {"CREATE TABLE V ([X INTEGER)", 3290},
        {"CREATE TABLE V ([X] TEXT('a'))", 3292},
        {"CREATE TABLE V ([X] TEXT(0))", 3292},
        {"CREATE TABLE _jet_v ([X] INTEGER)", 3290},
        {"CREATE INDEX I ON W (L) WITH NOTHING", 3290},
        {"CREATE INDEX I ON W (L) EXTRA", 3290},
        {"ALTER TABLE W ADD COLUMN N COUNTER", 3000},
        {"ALTER TABLE W ALTER COLUMN C LONG", 3293},
        {"ALTER TABLE W RENAME TO W2", 3293},
        {"ALTER TABLE W ADD CONSTRAINT Q CHECK (C > 0)", 3293},
        {"DROP W", 3295},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf([&] { db->Execute(QString::fromUtf8(c.sql)); }), c.error) << c.sql;
    EXPECT_FALSE(db->TableDefs.contains(QStringLiteral("V")));
    EXPECT_EQ(db->TableDefs[QStringLiteral("W")].Fields.Count(), 13);
}

// A named NOT NULL constraint makes the column required; the last column of a table cannot be dropped, and a
// column's counter attribute cannot change once it exists.
TEST_F(DbTest, NamedNotNullTheLastColumnAndTheCounterAttribute) {
    db->Execute(QStringLiteral("CREATE TABLE N1 ([A] INTEGER CONSTRAINT AN NOT NULL, [B] INTEGER)"));
    EXPECT_NE(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO N1 (B) VALUES (1)")); }), 0);
    db->Execute(QStringLiteral("INSERT INTO N1 (A) VALUES (1)"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM N1")), 1);
    db->Execute(QStringLiteral("ALTER TABLE N1 DROP COLUMN B"));
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("ALTER TABLE N1 DROP COLUMN A")); }), 3280);
    dao::TableDef n1 = db->TableDefs[QStringLiteral("N1")];
    EXPECT_EQ(n1.Fields.Count(), 1);
    EXPECT_EQ(errorOf([&] { n1.Fields.setAttributes(QStringLiteral("A"), dao::dbAutoIncrField); }), 3219);
    EXPECT_EQ(db->TableDefs[QStringLiteral("N1")].Fields[QStringLiteral("A")].Attributes & dao::dbAutoIncrField, 0);
}

// A column another program added to a file of this program is not in the file's catalog: the fixed or variable
// length set on it is kept all the same, and read back at the next opening.
TEST_F(DbTest, ALengthKindSetOnAColumnAnotherProgramAddedIsKept) {
    makeTypes();
    db->Close();
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(path(), "ALTER TABLE T ADD COLUMN NOTE TEXT"));
    db = dao::OpenDatabase(path(), true);
    dao::TableDef t = db->TableDefs[QStringLiteral("T")];
    ASSERT_TRUE(t.Fields.contains(QStringLiteral("NOTE")));
    const int before = t.Fields[QStringLiteral("NOTE")].Attributes;
    const int flipped = (before & dao::dbFixedField) ? dao::dbVariableField : dao::dbFixedField;
    t.Fields.setAttributes(QStringLiteral("NOTE"), flipped);
    db->Close();
    db = dao::OpenDatabase(path(), true);
    const int after = db->TableDefs[QStringLiteral("T")].Fields[QStringLiteral("NOTE")].Attributes;
    EXPECT_EQ(after & (dao::dbFixedField | dao::dbVariableField), flipped);
    EXPECT_EQ(after & ~(dao::dbFixedField | dao::dbVariableField), before & ~(dao::dbFixedField | dao::dbVariableField));
}

// Another program has made its own rules refuse every change to the layer's record of the tables, indexes and stored
// queries. Each change of the structure meets the refusal half way, after the engine's own change: it fails with the
// refusal's words, and the engine's change goes back with it, so the file and its record still agree.
TEST_F(DbTest, AStructureChangeWhoseRecordIsRefusedLeavesTheStructureAsItWas) {
    makeTypes();
    db->Execute(QStringLiteral("CREATE INDEX IX ON T (L)"));
    db->Execute(QStringLiteral("CREATE TABLE T2 ([A] INTEGER)"));
    db->CreateQueryDef(QStringLiteral("Q"), QStringLiteral("SELECT * FROM T"));
    db->Close();
    QByteArray refuse;
    for (const char* table : {"_jet_columns", "_jet_indexes", "_jet_queries"})
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            refuse += QByteArray("CREATE TRIGGER no_") + table + '_' + when + " BEFORE " + when + " ON " + table +
                      " BEGIN SELECT RAISE(ABORT, 'записи о таблицах не менять'); END; ";
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(path(), refuse.constData()));
    db = dao::OpenDatabase(path(), true);
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a new table", [&] { db->Execute(QStringLiteral("CREATE TABLE N ([A] INTEGER)")); }},
        {"a new column", [&] { db->Execute(QStringLiteral("ALTER TABLE T ADD COLUMN Z INTEGER")); }},
        {"a column dropped", [&] { db->Execute(QStringLiteral("ALTER TABLE T DROP COLUMN DB")); }},
        {"a new index", [&] { db->Execute(QStringLiteral("CREATE INDEX IX2 ON T (I)")); }},
        {"an index dropped", [&] { db->Execute(QStringLiteral("DROP INDEX IX ON T")); }},
        {"a table dropped", [&] { db->Execute(QStringLiteral("DROP TABLE T2")); }},
        {"a field's kind of length",
         [&] { db->TableDefs[QStringLiteral("T")].Fields.setAttributes(QStringLiteral("TX"), dao::dbFixedField); }},
        {"a new query", [&] { db->CreateQueryDef(QStringLiteral("Q2"), QStringLiteral("SELECT * FROM T2")); }},
        {"a query dropped", [&] { db->QueryDefs.Delete(QStringLiteral("Q")); }},
    };
    const auto unchanged = [&](const char* when, int mark) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(db->TableDefs.contains(QStringLiteral("N")));
        EXPECT_TRUE(db->TableDefs.contains(QStringLiteral("T2")));
        const dao::TableDef t = db->TableDefs[QStringLiteral("T")];
        EXPECT_EQ(t.Fields.Count(), 9);
        EXPECT_FALSE(t.Fields.contains(QStringLiteral("Z")));
        EXPECT_EQ(t.Fields[QStringLiteral("TX")].Attributes & dao::dbFixedField, 0);
        ASSERT_EQ(t.Indexes.Count(), 1);
        EXPECT_EQ(t.Indexes[0].Name, QStringLiteral("IX"));
        EXPECT_TRUE(db->QueryDefs.contains(QStringLiteral("Q")));
        EXPECT_FALSE(db->QueryDefs.contains(QStringLiteral("Q2")));
        // The engine's rows agree with the record: a value into the column dropped, a row into the table kept.
        db->Execute(QStringLiteral("INSERT INTO T (DB, L) VALUES (1.5, ?)"), {mark});
        db->Execute(QStringLiteral("INSERT INTO T2 (A) VALUES (?)"), {mark});
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Q WHERE L = %1 AND DB = 1.5").arg(mark)), 1);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.change();
            ADD_FAILURE() << "changed";
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), 3000);
            EXPECT_TRUE(e.description().contains(QStringLiteral("записи о таблицах не менять")))
                << e.description().toStdString();
        }
    }
    unchanged("as the connection sees it", 7);
    db->Close();
    db = dao::OpenDatabase(path(), true);
    unchanged("as the file keeps it", 8);
}
