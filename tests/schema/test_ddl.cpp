/*
 * Checks the schema tables and the SQL built from them purely as text and lists, without opening a
 * database. Two helpers look a table up by name and collect its index statements, and the tests
 * compare the results with literal statements, so a change in a column's type, width or position
 * shows up as a string difference. The later tests cover the lists used to bring older files up to
 * date and the rows that new tables start with. Expected orders are part of the contract here,
 * since whole lists are compared.
 */
#include <gtest/gtest.h>

#include "data/schema.h"

namespace {

const schema::Table& table(const char* name) {
    const schema::Table* t = schema::findTable(QString::fromLatin1(name));
    EXPECT_NE(t, nullptr) << name;
    return *t;
}

// Keeps the order in which the table lists its indexes, so a comparison with the result checks
// that order as well as the text.
QStringList indexSql(const char* name) {
    QStringList out;
    const schema::Table& t = table(name);
    for (const schema::Index& i : t.indexes) out << schema::createIndexSql(t, i);
    return out;
}

}  // namespace

TEST(SchemaDdl, StatementsReadExactlyAsTheEngineDialectWants) {
    EXPECT_EQ(schema::createTableSql(table("SPAUD")),
              "CREATE TABLE SPAUD ([IDT] COUNTER, [NAIM] STRING(20), [SOKR] STRING(2), [IT] SMALLINT);");
    EXPECT_EQ(indexSql("SPAUD"), QStringList{"CREATE INDEX PrimaryKey ON SPAUD (IDT) WITH PRIMARY;"});
    // HOLI's index is named PrimaryKey but carries no WITH PRIMARY, unlike the one on SPAUD above.
    EXPECT_EQ(indexSql("HOLI"), QStringList{"CREATE INDEX PrimaryKey ON HOLI (MN, DAY);"});
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(indexSql("UROKI"), (QStringList{
                                     "CREATE INDEX IDA ON UROKI (IDA);",
                                     "CREATE INDEX IDG ON UROKI (IDG);",
                                     "CREATE INDEX IDP ON UROKI (IDP);",
                                     "CREATE INDEX IDR ON UROKI (IDR);",
                                     "CREATE INDEX PrimaryKey ON UROKI (ID) WITH PRIMARY;",
                                     "CREATE INDEX Zapret ON UROKI (ZP DESC, DAT);",
                                 }));
}

// SPOTD shows the split best: its statement has just IDO, while KOD, SOKR and NAIM come from the
// sized-column list. ZAPR differs from UROKI in ID, a plain INTEGER instead of a COUNTER.
TEST(SchemaDdl, NewFileGetsOnlyTheFileColumnsOfEachTable) {
    const struct {
        const char* table;
        const char* sql;
    } cases[] = {
        {"RASP",
         "CREATE TABLE RASP ([IDR] COUNTER, [DATNT] DATETIME, [DATKT] DATETIME, [FW] BYTE, [SelKab] BIT, "
         "[LockOR] BIT, [DATR] DATETIME, [VEROS] SMALLINT);"},
        {"UROKI",
         "CREATE TABLE UROKI ([ID] COUNTER, [DAT] DATETIME, [UR] SMALLINT, [IDP] INTEGER, [IDG] INTEGER, "
         "[IDGG] BYTE, [IDA] INTEGER, [IDD] INTEGER, [IDN] INTEGER, [IDR] INTEGER, [ZP] BIT, [MORE] BIT);"},
        {"ZAPR",
         "CREATE TABLE ZAPR ([ID] INTEGER, [DAT] DATETIME, [UR] SMALLINT, [IDP] INTEGER, [IDG] INTEGER, "
         "[IDGG] BYTE, [IDA] INTEGER, [IDD] INTEGER, [IDN] INTEGER, [IDR] INTEGER, [ZP] BIT, [MORE] BIT);"},
        {"LAST",
         "CREATE TABLE LAST ([ID] COUNTER, [IDUR] INTEGER, [DAT] DATETIME, [UR] SMALLINT, [IDP] INTEGER, "
         "[IDG] INTEGER, [IDGG] BYTE, [IDA] INTEGER, [IDD] INTEGER, [IDN] INTEGER, [IDR] INTEGER, [ZP] BIT, "
         "[MORE] BIT, [KOM] STRING(50), [REC] BYTE, [ONE] BIT, [CALC] BIT);"},
        {"SPOTD", "CREATE TABLE SPOTD ([IDO] COUNTER);"},
        {"SPNAGR",
         "CREATE TABLE SPNAGR ([IDN] COUNTER, [IDP] INTEGER, [IDG] INTEGER, [IDD] INTEGER, [IDT] INTEGER, "
         "[IDA] INTEGER, [CHSEM] SMALLINT, [DATNN] DATETIME, [DATKK] DATETIME, [CH] SMALLINT, [IDGG] BYTE, "
         "[NAZNA] SMALLINT, [Po_Zam] BIT, [K_UR] SMALLINT, [IN] INTEGER, [MEMO] STRING(50), [CZP] SMALLINT, "
         "[CDO] SMALLINT, [CUR] SMALLINT, [UR_DAY] SINGLE, [CPL] SMALLINT);"},
        {"DAY_OFF", "CREATE TABLE DAY_OFF ([DAT] DATETIME);"},
    };
    for (const auto& c : cases) EXPECT_EQ(schema::createTableSql(table(c.table)), QString::fromUtf8(c.sql)) << c.table;
}

TEST(SchemaDdl, CreationScriptCoversTheFifteenTablesInOrder) {
    const QStringList script = schema::creationScript();
    QStringList created;
    // Sections count from 0, so section 2 of "CREATE TABLE RASP (..." is "RASP"; index statements
    // fail the prefix test and are skipped.
    for (const QString& s : script)
        if (s.startsWith("CREATE TABLE ")) created << s.section(u' ', 2, 2);
    EXPECT_EQ(created, (QStringList{"RASP", "SPAUD", "SPGRUP", "SPKAUD", "SPNAGR", "SPOTD", "SPPRED", "SPPREP", "UROKI",
                                    "LAST", "DAY_OFF", "HOLI", "MONTH", "SPKAF", "ZAPR"}));
    // 15 tables; 12 primary keys and HOLI's plain one; five more on UROKI and on LAST, three on ZAPR, one on
    // DAY_OFF.
    EXPECT_EQ(script.size(), 15 + 13 + 5 + 5 + 3 + 1);
    EXPECT_EQ(script.filter("WITH PRIMARY").size(), 12);
}

TEST(SchemaLists, UpgradeListsFollowTheirOwnOrder) {
    QStringList added;
    // Flattens an entry to one string, such as "UR_TIME:IDG", so that table, columns and their
    // order are compared together.
    for (const auto& e : schema::addedColumnList()) {
        QStringList cols;
        for (const auto* c : e.columns) cols << QLatin1String(c->name);
        added << QLatin1String(e.table) + u':' + cols.join(u',');
    }
    EXPECT_EQ(added.size(), 11);
    // value() gives an empty string past the end, so a list that is too short fails the comparison
    // instead of stopping the run.
    EXPECT_EQ(added.value(0), "UROKI:IDI,IDNN,IDU,DT,HAND");
    EXPECT_EQ(added.value(3), "SPPREP:TABNOM,ADRESS,PHONE");
    EXPECT_EQ(added.value(5), "SPNAGR:PRAKT,WITHD,CZPD,PRAKD,CURP,UR_DAYP,IDZ,IDNN,NO_CALC");
    // One more than the commas gives the number of columns; the table prefix holds no comma.
    EXPECT_EQ(added.value(6).count(u',') + 1, 32);
    EXPECT_TRUE(added.value(6).startsWith("RASP:KN,DN,URMAX,MAXAV,MINAV,MAXPGG,URNUL,PrZap,NAIM,"));
    EXPECT_TRUE(added.value(6).endsWith(",AUD_GR,MNJ,NewRaspMetod"));
    EXPECT_EQ(added.value(10), "UR_TIME:IDG");

    QStringList sized;
    // A trailing "+" marks an indexed column: SPPREP, FAMIO, 255 and true give
    // "SPPREP.FAMIO(255)+".
    for (const auto& s : schema::sizedColumnList())
        sized << QStringLiteral("%1.%2(%3)%4").arg(s.table, s.column).arg(s.size).arg(s.indexed ? "+" : "");
    EXPECT_EQ(sized, (QStringList{"SPOTD.KOD(10)", "SPOTD.SOKR(30)", "SPKAUD.KAUDI(10)", "SPGRUP.NAIM(30)",
                                  "SPPRED.NAIM(255)", "SPOTD.NAIM(100)", "SPPREP.FAMIO(255)+"}));
    // Every sized entry matches the column definition it brings a file to.
    for (const auto& s : schema::sizedColumnList()) {
        const schema::Column* c = schema::findColumn(table(s.table), QLatin1String(s.column));
        // Must be fatal, because the next checks read through the pointer.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->mark, schema::Mark::Sized);
        EXPECT_EQ(c->size, s.size);
    }
}

TEST(SchemaLists, FirstRowsFillWholeRows) {
    int withRows = 0;
    for (const schema::Table& t : schema::stageTwo()) {
        const qsizetype cols = schema::createdColumns(t).size();
        // firstRows is one flat array, row after row, as wide as the created columns; a remainder
        // would mean a row with a missing or surplus value, shifting those after it.
        EXPECT_EQ(t.firstRows.size() % cols, 0u) << t.name;
        if (!t.firstRows.empty()) ++withRows;
    }
    EXPECT_EQ(withRows, 6);
    const schema::Table& prih = table("SPPRIH");
    EXPECT_EQ(prih.firstRows.size() / 5, 10u);
    // Row index 5 times 5 columns, plus column 1, is element 26: the name in the sixth row.
    // Element 27 is its short mark.
    EXPECT_STREQ(prih.firstRows[5 * 5 + 1], "Учебный отпуск");
    EXPECT_STREQ(prih.firstRows[5 * 5 + 2], "ОУ");
}
