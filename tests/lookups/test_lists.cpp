// Reference lists: the list definitions on the full schema, the fillers, the name lookup and single-value
// lookups.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "override.h"
#include "platform/db/db.h"
#include "schemadb.h"

namespace {

// Reads through the global database, so a SchemaDb must be alive. A mistyped statement or field
// does not throw here: it yields the empty text, whose toInt() is 0.
QVariant one(const QString& sql, const QString& field) { return GetFieldValue(sql, field); }

// A full-schema database with a few rows in every reference table, shared by the tests of this suite.
class Lists : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, and the order of the inserts matters: the room
    // type must exist before the room that looks up its key, and the rooms, department and
    // specialty before the teacher and group that point at them. The tests share these rows, so
    // one that changes them has to put them back.
    static void SetUpTestSuite() {
        db_ = new SchemaDb;
        auto exec = [](const char* sql, const QVariantList& params = {}) { db_->exec(QString::fromUtf8(sql), params); };
        exec("INSERT INTO SPKAF (NAIM) VALUES ('Информатики');");
        exec("INSERT INTO SPAUD (NAIM) VALUES ('Лекционная');");
        exec("INSERT INTO SPOTD (KOD, SOKR, NAIM) VALUES ('09.02.07', 'ИС', 'Информационные системы');");
        // The empty KOD is the case where the list shows the name alone, without a code and the
        // two spaces after it.
        exec("INSERT INTO SPOTD (KOD, SOKR, NAIM) VALUES ('', 'Б', 'Бухучёт');");
        exec("INSERT INTO SPKAUD (KAUDI, MEMO, IDT) VALUES ('101', 'большая', ?);",
             {one("SELECT IDT FROM SPAUD", "IDT")});
        // No MEMO: the list must show a bare "205", with no trailing separator.
        exec("INSERT INTO SPKAUD (KAUDI, MEMO, IDT) VALUES ('205', NULL, 0);");
        exec("INSERT INTO SPPREP (FAMIO, IDK, IDA) VALUES ('Петров П.П.', ?, ?);",
             {one("SELECT IDK FROM SPKAF", "IDK"), one("SELECT Max(IDA) AS m FROM SPKAUD", "m")});
        // The columns left out are needed elsewhere: MEMO stays null for the empty-field lookup,
        // and IDK is overwritten in the department-key test.
        exec("INSERT INTO SPPREP (FAMIO) VALUES ('Иванов И.И.');");
        exec("INSERT INTO SPGRUP (NAIM, IDO) VALUES ('ПР-21', ?);", {one("SELECT Min(IDO) AS m FROM SPOTD", "m")});
        // Lower case on purpose. By character code the capital П of ПР-21 would sort ahead of и,
        // so this group comes first only if the order ignores letter case.
        exec("INSERT INTO SPGRUP (NAIM) VALUES ('ис-11');");
        exec("INSERT INTO SPPRED (NAIM) VALUES ('Математика');");
        // The date literals are month/day/year: 2 September 2026 to 30 June 2027, which the list
        // shows as 02.09.2026-30.06.2027.
        exec("INSERT INTO SPRASP (DAT1, DAT2, DEY, FW, MEMO) VALUES (#09/02/2026#, #06/30/2027#, True, 0, 'осень');");
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    static SchemaDb* db_;
};
SchemaDb* Lists::db_ = nullptr;

}  // namespace

// SprListDef gives three parts for a kind: 0 is the query, 1 the name of the key field, 2 the name
// of the shown field. Each query is opened directly and its rows are compared with what FillList
// put into the control.
TEST_F(Lists, EveryListKindRunsOnTheFullSchema) {
    int withQuery = 0;
    for (int kind = 0; kind <= 23; ++kind) {
        const QString sql = SprListDef(kind, 0).toString();
        if (sql.isEmpty()) continue;
        ++withQuery;
        SCOPED_TRACE(kind);
        // Declared outside the assertion, because ASSERT_NO_THROW runs its statement in a block of
        // its own.
        std::unique_ptr<dao::Recordset> rs;
        ASSERT_NO_THROW(rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot)) << sql.toStdString();
        EXPECT_TRUE(rs->hasField(SprListDef(kind, 1).toString()));
        EXPECT_TRUE(rs->hasField(SprListDef(kind, 2).toString()));
        EXPECT_FALSE(rs->Eof()) << "every list has rows in this fixture";

        // The filler shows the same rows, each with its key as the datum.
        QComboBox combo;
        FillList(&combo, kind, false);
        ASSERT_EQ(combo.count(), RecCount(sql));
        // A QComboBox selects the first item added to an empty box by itself, so -1 means the
        // filler took that selection off again.
        EXPECT_EQ(combo.currentIndex(), -1);
        // The record set stands on its first row after opening, and the row and the item index
        // advance together, so this checks the order as well as the content.
        for (int i = 0; !rs->Eof(); rs->MoveNext(), ++i) {
            EXPECT_EQ(combo.itemText(i), rs->value(SprListDef(kind, 2).toString()).toString());
            EXPECT_EQ(combo.itemData(i).toInt(), rs->value(SprListDef(kind, 1).toString()).toInt());
        }
    }
    // A kind that lost its query would be skipped silently by the continue above; the fixed count
    // of 16 out of 24 catches that.
    EXPECT_EQ(withQuery, 16);
}

TEST_F(Lists, ShownTextsOfTheComposedLists) {
    QComboBox combo;
    FillList(&combo, 2, false);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("101  большая"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("205"));
    FillList(&combo, 7, false);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Бухучёт"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("09.02.07  Информационные системы"));
    FillList(&combo, 1, false);  // Russian order, letter case ignored
    EXPECT_EQ(combo.itemText(0), QStringLiteral("ис-11"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("ПР-21"));
    FillList(&combo, 20, false);
    // Only the end of the last item is compared; what stands before the asterisk is left open.
    const QString last = combo.itemText(combo.count() - 1);
    EXPECT_TRUE(last.endsWith(QStringLiteral("*. 02.09.2026-30.06.2027 осень"))) << last.toStdString();
}

// Two different answers: a kind outside 0 to 23 gives a null value, while a known kind without a
// query, or a part past the third, gives a valid empty text.
TEST_F(Lists, DefinitionPartsOutsideTheTable) {
    EXPECT_TRUE(SprListDef(-1, 0).isNull());
    EXPECT_TRUE(SprListDef(24, 0).isNull());
    EXPECT_EQ(SprListDef(12, 0), QVariant(QStringLiteral("")));
    EXPECT_EQ(SprListDef(0, 3), QVariant(QStringLiteral("")));
    EXPECT_EQ(SprListDef(22, 0), QVariant(QStringLiteral("SELECT naim,idg from spgrup order by naim;")));
    EXPECT_EQ(SprListDef(6, 1), QVariant(QStringLiteral("mn")));
}

TEST_F(Lists, FixedListsAndTheKeepFlag) {
    // The length of list 10 follows KolPgr: 3 gives the items 0, 1, 2 and 3, so four in all.
    testutil::Override k(KolPgr, 3);
    QComboBox combo;
    FillList(&combo, 10, false);
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("0 (группа полностью)"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(combo.itemData(i).toInt(), i);
    EXPECT_EQ(combo.itemText(3), QStringLiteral("3"));

    // Kept items keep their keys; the added items get theirs.
    QListWidget list;
    // Two fills of three items with the keep flag make six. The keys start again with the second
    // batch, hence i % 3: item 3 has key 0, item 5 has key 2.
    FillList(&list, 16, true);
    FillList(&list, 16, true);
    ASSERT_EQ(list.count(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list.item(i)->data(Qt::UserRole).toInt(), i % 3);
    EXPECT_EQ(list.item(5)->text(), QStringLiteral("Пользователь"));
    FillList(&list, 16, false);
    EXPECT_EQ(list.count(), 3);

    // This list carries texts without keys, so the datum must be invalid, not 0. The combo still
    // held list 10 with its keys, so a leftover item would show.
    FillList(&combo, 19, false);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Женский"));
    EXPECT_FALSE(combo.itemData(1).isValid());
    // Kind 122 lies far beyond the range of SprListDef, yet FillList serves it, with the item's
    // position as its key.
    FillList(&combo, 122, false);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Форма ОКУД 0504421"));
    EXPECT_EQ(combo.itemData(1).toInt(), 1);

    // A kind without a list clears the control and adds nothing.
    FillList(&combo, 12, false);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(Lists, ListViewGroups) {
    testutil::Override k(KolPgr, 2);
    QTreeWidget view;
    view.setColumnCount(2);
    // The text goes into column 0 and the key, as text, into column 1.
    FillLVGroups(&view, 10);
    ASSERT_EQ(view.topLevelItemCount(), 3);
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("0 (группа полностью)"));
    EXPECT_EQ(view.topLevelItem(2)->text(1), QStringLiteral("2"));
    // Emptied by hand, so the count of 1 below does not tell whether FillLVGroups clears the view
    // itself.
    view.clear();
    FillLVGroups(&view, 8);
    ASSERT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("Математика"));
    EXPECT_EQ(view.topLevelItem(0)->text(1), one("SELECT IDD FROM SPPRED", "IDD").toString());
}

TEST_F(Lists, ChooserTextAndKeys) {
    testutil::Override k(KolPgr, 2);
    // Six stale entries, more than the result needs, so that any left over would show in the
    // comparison.
    QList<qint32> ids{7, 7, 7, 7, 7, 7};
    EXPECT_EQ(FillChoice(10, ids), QStringLiteral("0 (группа полностью)/*/1/*/2"));
    // The ids get one entry more than there are texts. For this fixed list the extra one is 0; for
    // a list read from a query, as below, it repeats the last key.
    EXPECT_EQ(ids, (QList<qint32>{0, 1, 2, 0}));

    ids = {};
    EXPECT_EQ(FillChoice(1, ids), QStringLiteral("ис-11/*/ПР-21"));
    const qint32 is11 = one("SELECT IDG FROM SPGRUP WHERE NAIM='ис-11'", "IDG").toInt();
    const qint32 pr21 = one("SELECT IDG FROM SPGRUP WHERE NAIM='ПР-21'", "IDG").toInt();
    EXPECT_EQ(ids, (QList<qint32>{is11, pr21, pr21}));

    // A list without rows, and a kind without a query, leave the ids as they were.
    ids = {5, 6};
    EXPECT_EQ(FillChoice(12, ids), QString());
    EXPECT_EQ(ids, (QList<qint32>{5, 6}));
}

TEST_F(Lists, ChooserKeysAreNotCutToSixteenBits) {
    // 70000 does not fit sixteen bits: cut to them it would become 70000 - 65536 = 4464.
    db_->exec(QStringLiteral("INSERT INTO SPVID (IDV, NAIM) VALUES (70000, 'Заочная (большой ключ)');"));
    QList<qint32> ids;
    const QStringList texts = FillChoice(21, ids).split(QStringLiteral("/*/"));
    const int at = static_cast<int>(texts.indexOf(QStringLiteral("Заочная (большой ключ)")));
    // Must stop the test here: a missing text gives -1, which cannot index the ids below.
    ASSERT_GE(at, 0);
    EXPECT_EQ(ids.size(), texts.size() + 1);
    EXPECT_EQ(ids[at], 70000);
    // This insert runs outside a transaction, so the row is deleted by hand to leave the shared
    // table as it was.
    db_->exec(QStringLiteral("DELETE FROM SPVID WHERE IDV = 70000;"));
}

TEST_F(Lists, NameLookup) {
    const qint32 petrov = one("SELECT IDP FROM SPPREP WHERE FAMIO='Петров П.П.'", "IDP").toInt();
    const qint32 room101 = one("SELECT IDA FROM SPKAUD WHERE KAUDI='101'", "IDA").toInt();
    EXPECT_EQ(GetNaim(0, petrov), QVariant(QStringLiteral("Петров П.П.")));
    // The third argument names another column to read instead of the name.
    EXPECT_EQ(GetNaim(0, petrov, QStringLiteral("IDK")).toInt(), one("SELECT IDK FROM SPKAF", "IDK").toInt());
    EXPECT_EQ(GetNaim(2, room101), QVariant(QStringLiteral("101  большая")));
    // Kinds 13 and 14 answer with a key rather than a name: the type of a room, then the room of a
    // teacher.
    EXPECT_EQ(GetNaim(13, room101), one("SELECT IDT FROM SPAUD", "IDT").toInt());
    EXPECT_EQ(GetNaim(14, petrov).toInt(), one("SELECT Max(IDA) AS m FROM SPKAUD", "m").toInt());
    EXPECT_EQ(GetNaim(6, 3), QVariant(QStringLiteral("Март")));

    // A missing row: the empty text for names, 0 for numbers.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})
        EXPECT_EQ(GetNaim(kind, 999999), QVariant(QStringLiteral(""))) << kind;
    for (int kind = 11; kind <= 18; ++kind) EXPECT_EQ(GetNaim(kind, 999999), QVariant(0)) << kind;
    // No key, or a kind without a lookup: an empty value.
    EXPECT_FALSE(GetNaim(0, 0).isValid());
    // The key is a real one, so the invalid value comes from the kind: 19 has a list in FillList
    // but no lookup here.
    EXPECT_FALSE(GetNaim(19, petrov).isValid());
    EXPECT_EQ(GetNaim(10, 1), QVariant(QStringLiteral("")));
}

TEST_F(Lists, SingleValueLookups) {
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPPREP;")), 2);
    // The bound text is in lower case while the row has capitals. SQLite's own NOCASE folds ASCII
    // letters only, so the match on Cyrillic depends on the database layer.
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPPREP WHERE FAMIO = ?;"), {QStringLiteral("иванов и.и.")}), 1);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPPREP WHERE IDP = -1;")), 0);
    // A statement that cannot run counts as 0 rows instead of throwing, so a caller cannot tell it
    // from an empty result.
    EXPECT_EQ(RecCount(QStringLiteral("SELEC * FROM")), 0);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM NOSUCHTABLE;")), 0);

    const QString ivanov = QStringLiteral("SELECT * FROM SPPREP WHERE FAMIO = 'Иванов И.И.';");
    EXPECT_EQ(GetFieldValue(ivanov, QStringLiteral("famio")), QVariant(QStringLiteral("Иванов И.И.")));
    // Null means the row was found and its field is empty. A missing column, a missing row and a
    // broken statement give the empty text instead, as the next checks show.
    EXPECT_TRUE(GetFieldValue(ivanov, QStringLiteral("MEMO")).isNull());  // an empty field
    EXPECT_EQ(GetFieldValue(ivanov, QStringLiteral("NOSUCH")), QVariant(QStringLiteral("")));
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT * FROM SPPREP WHERE IDP = -1;"), QStringLiteral("FAMIO")),
              QVariant(QStringLiteral("")));
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELEC"), QStringLiteral("FAMIO")), QVariant(QStringLiteral("")));
}

// A list or a holiday whose table the file no longer has comes up empty instead of failing the window that asks for
// it, and the failure is kept in the usage log.
TEST_F(Lists, ListsAndHolidaysWhoseTableIsGoneComeUpEmptyAndAreLogged) {
    const QString log = QFileInfo(db_->path()).absolutePath() + QStringLiteral("/logger");
    // Whatever the log holds afterwards was then written by this test.
    QFile::remove(log);
    // SQLite undoes DROP TABLE with the transaction, so the rollback gives the shared database its
    // tables back.
    DB->BeginTrans();
    db_->exec(QStringLiteral("INSERT INTO HOLI (DAY, MN, NAIM) VALUES (7, 1, 'Рождество')"));
    ASSERT_EQ(HolidayName(7, 1), std::optional<QString>(QStringLiteral("Рождество")));
    // The key is month * 100 + day: 7 January gives 1 * 100 + 7 = 107.
    ASSERT_EQ(HolidayKeys(), QSet<int>{107});
    DB->Execute(QStringLiteral("DROP TABLE SPPRED"));
    DB->Execute(QStringLiteral("DROP TABLE HOLI"));
    QComboBox combo;
    // An item from before, so that a count of 0 proves the control was cleared and not merely left
    // alone.
    combo.addItem(QStringLiteral("прежняя"));
    FillList(&combo, 8, false);
    QTreeWidget view;
    view.setColumnCount(2);
    FillLVGroups(&view, 8);
    // Holiday answers are taken while the tables are gone and compared after the rollback.
    const std::optional<QString> holiday = HolidayName(7, 1);
    const QSet<int> holidays = HolidayKeys();
    DB->Rollback();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(view.topLevelItemCount(), 0);
    EXPECT_EQ(holiday, std::nullopt);
    EXPECT_TRUE(holidays.isEmpty());
    const QString logged = QString::fromUtf8(testutil::readFile(log));
    for (const char* table : {"SPPRED", "HOLI"})
        EXPECT_TRUE(logged.contains(QStringLiteral("Пропущена ошибка")) && logged.contains(QLatin1String(table)))
            << table << ": " << logged.toStdString();
    // The tables back, the list fills again.
    FillList(&combo, 8, false);
    EXPECT_EQ(combo.count(), 1);
}

// A teacher's department key written by another program as no whole number names no department; a figure with
// spaces round it is still the number it shows.
TEST_F(Lists, ADepartmentKeyThatIsNoWholeNumberNamesNoDepartment) {
    const qint32 ivanov = one("SELECT IDP FROM SPPREP WHERE FAMIO='Иванов И.И.'", "IDP").toInt();
    const struct {
        const char* stored;  // the SQLite value
        // The key expected from the lookup. 1e12 is whole but too large for 32 bits, and 1e400 is
        // beyond a double, so both count as no key.
        qint32 key;
    } cases[] = {{"NULL", 0}, {"'кафедра'", 0}, {"1e12", 0}, {"'1e400'", 0}, {"' 7 '", 7}, {"7", 7}};
    // Covers the dropped triggers as well as the changed keys; the rollback at the end restores
    // both.
    DB->BeginTrans();
    // Values the program never writes itself: the layer's type checks are taken off for the transaction.
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           "DROP TRIGGER IF EXISTS \"_jet_chk_SPPREP_i\"; DROP TRIGGER IF EXISTS \"_jet_chk_SPPREP_u\";",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The value is spliced in as an SQLite literal and run on the raw handle, so it bypasses
        // the layer that would otherwise convert or refuse it.
        const QByteArray sql = "UPDATE SPPREP SET IDK = " + QByteArray(c.stored) + " WHERE IDP = " +
                               QByteArray::number(ivanov) + ";";
        ASSERT_EQ(sqlite3_exec(DB->handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(GetNaim(ListDepartmentOfTeacher, ivanov), QVariant(c.key));
    }
    DB->Rollback();
}

// Without a file open, or with the file closed, the lookups and lists answer nothing instead of failing, and leave
// no error in the usage log: there is nothing to look in.
TEST(NoFile, LookupsAndListsAnswerNothing) {
    // Run for both states, so each check must hold with no database object as well as with a
    // closed one.
    const auto expectNothing = [](const char* what, const QString& log) {
        SCOPED_TRACE(what);
        EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPPREP;")), 0);
        EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT * FROM SPPREP;"), QStringLiteral("FAMIO")),
                  QVariant(QStringLiteral("")));
        EXPECT_EQ(HolidayName(7, 1), std::nullopt);
        EXPECT_TRUE(HolidayKeys().isEmpty());
        QComboBox combo;
        combo.addItem(QStringLiteral("прежняя"));
        FillList(&combo, ListTeachers, false);
        EXPECT_EQ(combo.count(), 0);
        EXPECT_FALSE(ChooseProject(&combo, 1));
        QTreeWidget view;
        FillLVGroups(&view, 8);
        EXPECT_EQ(view.topLevelItemCount(), 0);
        // The log must not even exist, which is stronger than holding no error.
        EXPECT_FALSE(QFile::exists(log)) << testutil::readFile(log).toStdString();
    };
    {
        testutil::TempAppDir dir;
        // A precondition on the tests run earlier: none may have left a database behind.
        ASSERT_FALSE(DB);
        expectNothing("no file", dir.file(QStringLiteral("logger")));
    }
    {
        SchemaDb db;
        const QString log = QFileInfo(db.path()).absolutePath() + QStringLiteral("/logger");
        // Removes anything logged while the database was set up, since the check is for the file's
        // existence.
        QFile::remove(log);
        // Unlike the first case, DB still points at an object here; it just has no file open.
        DB->Close();
        expectNothing("the file closed", log);
    }
}
