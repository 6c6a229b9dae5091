// The lesson cell markup: the four link kinds read from a lesson row of the timetable pages' slot query, and
// the openings of a filled and of an empty cell.
#include "platform/db/db.h"
#include "web/webcells.h"
#include "web_fixture.h"

using namespace web;

namespace {

// Both strings are compared whole, so the attribute order, the letter case of TD and the unquoted
// class=nul are part of the expected markup. The argument goes straight into colspan. Neither
// string closes its cell; the empty one already holds its &nbsp; while the filled one waits for
// its links.
TEST(CellMarkup, OpeningsOfFilledAndEmptyCells) {
    EXPECT_EQ(TdUrStr(3),
              QStringLiteral("<TD onmouseover=\"this.style.backgroundColor='#FFDF93'\" "
                             "onmouseout=\"this.style.backgroundColor='#FFCF63'\" class=\"ur\" nowrap colspan=\"3\">"));
    EXPECT_EQ(TdNulStr(1), QStringLiteral("<TD class=nul nowrap colspan=\"1\">&nbsp;"));
}

class CellLinksTest : public WebDb {
protected:
    // The tests name the rows by number, so they rely on tables that start empty and number from
    // 1: the teachers become 1 and 2 in the order of insertion, and the group, classroom and
    // subject each become 1. These numbers come back in the links, as in bp2.htm for the second
    // teacher.
    void SetUp() override {
        WebDb::SetUp();
        DB->Execute("INSERT INTO SPPREP (FAMIO) VALUES ('Иванов И.И.');");
        DB->Execute("INSERT INTO SPPREP (FAMIO) VALUES ('Петров & Сидоров');");
        // The spaces around the name must be gone from the link. The lesson query gives the name
        // twice, as stored in NAIM and trimmed in GR.
        DB->Execute("INSERT INTO SPGRUP (NAIM, IDO) VALUES (' ИСП-11 ', 0);");
        DB->Execute("INSERT INTO SPKAUD (KAUDI, MEMO) VALUES ('101', '');");
        DB->Execute("INSERT INTO SPPRED (NAIM) VALUES ('Физика <лаб>');");
        // The lesson types are updated, not inserted, so rows 1 and 2 must already exist after
        // WebDb::SetUp. Otherwise no row changes and the short name "лек" is not found.
        DB->Execute("UPDATE SPTIPZ SET shname='лек' WHERE IDZ=1;");
        DB->Execute("UPDATE SPTIPZ SET shname=Null WHERE IDZ=2;");
        // IDN is given explicitly because it names the journal page. Load 56 leads to type 1, with
        // a short name, and load 57 to type 2, whose short name is Null.
        DB->Execute("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDZ) VALUES (56, 1, 1, 1, 1);");
        DB->Execute("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDZ) VALUES (57, 1, 1, 1, 2);");
    }

    // The lesson row as the timetable pages read it.
    std::unique_ptr<dao::Recordset> lesson(int idp, int ida, int idn) {
        // One lesson at a time stays in the table, so the record the recordset opens on is the one
        // just inserted.
        DB->Execute("DELETE FROM UROKI;");
        DB->Execute(
            "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
            "VALUES (#09/06/1999#, 1, ?, 1, 0, ?, 1, ?, 1, False, False);",
            {idp, ida, idn});
        // The left joins keep the lesson even when a number has no match. With IDA 0 the row still
        // comes back, with KAUDI Null. The date, lesson number, IDR and ZP in the filter repeat
        // the inserted values; changing one side alone gives an empty recordset.
        return DB->OpenRecordset(
            "SELECT UROKI.*, SPOTD.Sokr, SPGRUP.NAIM, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.NAIM AS PREDMET, "
            "trim(\"\" & SPGRUP.NAIM) as GR, SPTIPZ.shname as shname FROM ((((((UROKI LEFT JOIN SPPREP ON "
            "UROKI.IDP = SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) LEFT JOIN SPPRED ON UROKI.IDD = "
            "SPPRED.IDD) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) "
            "LEFT JOIN SPNAGR ON SPNAGR.IDN=UROKI.IDN) LEFT JOIN SPTIPZ ON SPNAGR.IDZ=SPTIPZ.IDZ Where "
            "(((UROKI.IDR) = 1) And ((UROKI.DAT) = #09/06/1999#) And ((UROKI.ZP) = False) AND ((UROKI.IDp)=" +
                QString::number(idp) +
                ") AND ((UROKI.UR)=1))ORDER BY UROKI.IDGG, UROKI.IDP, UROKI.IDG, UROKI.IDA, UROKI.IDD;",
            dao::dbOpenSnapshot);
    }
};

// The position ends up in the class (3 gives z3). For kinds 0 to 2 the address is the prefix, a
// letter for the kind and the row's number: "b", p and 1 give bp1.htm. Kind 3 takes j and the
// load's number instead. The text stays plain, while the markup has it escaped.
TEST_F(CellLinksTest, EachKindLinksItsPage) {
    auto rs = lesson(1, 1, 57);
    ASSERT_FALSE(rs->Eof());
    const struct {
        int kind;
        int position;
        const char* prefix;
        bool types;
        const char* text;
        const char* markup;
    } cases[] = {
        {0, 3, "b", false, "Иванов И.И.",
         "<a class=\"z3\" href=\"bp1.htm\" title=\"Расписание преподавателя\">Иванов И.И.</a>"},
        {1, 1, "c", false, "ИСП-11", "<a class=\"z1\" href=\"cg1.htm\" title=\"Расписание группы\">ИСП-11</a>"},
        {2, 2, "b", false, "101", "<a class=\"z2\" href=\"ba1.htm\" title=\"Расписание аудитории\">101</a>"},
        // The journal whatever the prefix; a type without a short name leaves empty brackets.
        {3, 3, "c", true, "Физика <лаб> ()",
         "<a class=\"z3\" href=\"j57.htm\" title=\"Журнал занятий\">Физика &lt;лаб&gt; ()</a>"},
        {3, 1, "b", false, "Физика <лаб>",
         "<a class=\"z1\" href=\"j57.htm\" title=\"Журнал занятий\">Физика &lt;лаб&gt;</a>"},
    };
    for (const auto& c : cases) {
        const auto link = CellLinks(*rs, c.kind, c.position, QString::fromLatin1(c.prefix), c.types);
        ASSERT_TRUE(link.has_value()) << c.kind;
        EXPECT_EQ(link->text, QString::fromUtf8(c.text)) << c.kind;
        EXPECT_EQ(link->markup, QString::fromUtf8(c.markup)) << c.kind;
    }
    // A kind just outside 0 to 3 on either side gives no value instead of a link.
    EXPECT_FALSE(CellLinks(*rs, 4, 1, QStringLiteral("b"), false).has_value());
    EXPECT_FALSE(CellLinks(*rs, -1, 1, QStringLiteral("b"), false).has_value());
}

// Load 56 has type 1, so the brackets hold its short name, unlike those of load 57 in the cases
// above.
TEST_F(CellLinksTest, TheLessonTypesShortNameFollowsTheSubject) {
    auto rs = lesson(1, 1, 56);
    const auto link = CellLinks(*rs, LinkSubject, 3, QStringLiteral("b"), true);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->markup,
              QStringLiteral("<a class=\"z3\" href=\"j56.htm\" title=\"Журнал занятий\">Физика &lt;лаб&gt; (лек)</a>"));
}

TEST_F(CellLinksTest, AnAmpersandIsEscapedInTheMarkupOnly) {
    auto rs = lesson(2, 1, 57);
    const auto link = CellLinks(*rs, LinkTeacher, 1, QStringLiteral("b"), false);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->text, QStringLiteral("Петров & Сидоров"));
    EXPECT_EQ(link->markup, QStringLiteral("<a class=\"z1\" href=\"bp2.htm\" title=\"Расписание преподавателя\">"
                                           "Петров &amp; Сидоров</a>"));
}

// Number 0 matches no classroom, so the name is Null and the text comes out empty. The link is
// still made, with the lesson's own number 0 in the address.
TEST_F(CellLinksTest, ALessonWithoutClassroomLinksPageZero) {
    auto rs = lesson(1, 0, 57);
    const auto link = CellLinks(*rs, LinkClassroom, 2, QStringLiteral("b"), false);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->text, QString());
    EXPECT_EQ(link->markup, QStringLiteral("<a class=\"z2\" href=\"ba0.htm\" title=\"Расписание аудитории\"></a>"));
}

}  // namespace
