// Each construct of the Jet dialect, translated and run on the fixture database.
#include "platform/compat/vberror.h"
#include "platform/jetsql/jetsql.h"
#include "testdb.h"

#include <gtest/gtest.h>

using namespace jettest;

namespace {

// Rows as "a|b;c|d" (Null as NULL) so that a case reads as one line.
QString render(const QList<Row>& rows) {
    // Values go through QVariant::toString, so True reads as -1 and a date as its day number, such
    // as 36410, where the result holds numbers. A row of 5 and Null followed by a row of 7 and x
    // gives 5|NULL;7|x. No rows give the empty text, and so does one row with one empty text.
    QStringList out;
    for (const Row& r : rows) {
        QStringList vals;
        // Null is asked for before the conversion because a null QVariant converts to an empty
        // text. Without the test, the rows ИС and Null of SPOTD.SOKR would read "ИС;", and the
        // cases that tell + from & by their treatment of Null would prove nothing.
        for (const QVariant& v : r) vals << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        out << vals.join(u'|');
    }
    return out.join(u';');
}

// One entry of the case tables. The fields are plain pointers to literals, so the tables need no
// Qt object before the tests start; expectCases converts them with fromUtf8, which the Russian
// texts depend on. An entry that leaves out its last field gets a null names pointer, and its
// column names are then not compared.
struct Case {
    // Printed by SCOPED_TRACE beside a failure. All entries of a table pass through the same
    // assertions, so the line of the assertion does not tell which entry failed, and this label
    // does.
    const char* what;
    const char* jet;
    // Either rows in the form render() gives, or the word ERROR, a blank and the beginning of the
    // expected message. "ERROR 3085" accepts whatever follows the number, while a longer text also
    // pins the wording, so an entry is as strict as the part it spells out. An empty text expects
    // a statement that succeeds without rows.
    const char* rows;
    const char* names = nullptr;  // the result column names, when the case is about them
};

// The results rest on the fixture's rows, so a change of the fixture means a change here. Dates
// come out as day numbers: 7 September 1999 is 36410 and 14 October 2026 is 46309, while & writes
// a date as 06.09.1999. Columns of the same name from two tables are told apart by their table,
// SPNAGR.IDP|SPPREP.IDP, but one table's column taken twice stays DAT|DAT. A cross-tab with a list
// keeps the order of the list and gives a value that no row has, here 99, a column of Nulls.
const Case kCases[] = {
    {"date literal", "SELECT ID FROM UROKI WHERE DAT=#09/07/1999# ORDER BY ID", "1001;1002"},
    {"date literal with commas", "SELECT ID FROM UROKI WHERE DAT=#09,07,1999# ORDER BY ID", "1001;1002"},
    {"date literal with dots, a two-digit year", "SELECT ID FROM UROKI WHERE DAT=#09.07.99# ORDER BY ID", "1001;1002"},
    {"date literal year first, with dashes", "SELECT ID FROM UROKI WHERE DAT=#1999-09-07# ORDER BY ID", "1001;1002"},
    {"date literal compared as a range",
     "SELECT ID FROM UROKI WHERE DAT BETWEEN #10/01/2026# AND #10/14/2026# AND ZP=False ORDER BY ID",
     "1004;1005;1006;1008"},
    {"True is -1", "SELECT ID FROM UROKI WHERE ZP=True ORDER BY ID", "1003;1009"},
    {"False is 0, -1 compares with True", "SELECT Count(*) FROM UROKI WHERE ZP=False AND (ZP=-1)=False", "7"},
    {"True as a value", "SELECT True, False FROM RASP", "-1|0"},
    {"double-quoted text", "SELECT IDG FROM SPGRUP WHERE NAIM=\"ИС-11\"", "5"},
    {"a text equal to a column name stays a text", "SELECT IDG FROM SPGRUP WHERE NAIM=\"NAIM\"", ""},
    {"single-quoted text", "SELECT IDG FROM SPGRUP WHERE NAIM='ЭК-31'", "7"},
    {"text compares without regard to case", "SELECT IDG FROM SPGRUP WHERE NAIM=\"ис-11\"", "5"},
    {"& reads Null as empty", "SELECT \"a\" & SOKR & \"b\" AS s FROM SPOTD ORDER BY IDO", "aИСb;ab"},
    {"& turns numbers into text", "SELECT 0 & KOL AS s FROM SPKAUD ORDER BY IDA", "025;0"},
    {"& with a date gives the short date", "SELECT \"с \" & DAT1 AS s FROM SPRASP WHERE IDR=1", "с 06.09.1999"},
    {"+ on texts gives Null with a Null side", "SELECT SOKR + \"x\" AS s FROM SPOTD ORDER BY IDO", "ИСx;NULL"},
    {"+ on numbers adds", "SELECT CH + NAZNA AS s FROM SPNAGR WHERE IDN=5", "30"},
    {"+ on a text and a number", "SELECT \"2\" + 3 AS s FROM RASP", "5"},
    {"/ divides exactly, \\ and Mod", "SELECT 7/2, 7\\2, 7 Mod 3, 2^3 FROM RASP", "3.5|3|1|8"},
    {"[T]![C] and T!C", "SELECT [SPGRUP]![NAIM], SPGRUP!IDG FROM SPGRUP WHERE IDG=5", "ИС-11|5", "NAIM|IDG"},
    {"[T.C] in one pair of brackets", "SELECT [SPNAGR.CHSEM]-[CUR] AS OST FROM SPNAGR WHERE IDN=5", "32", "OST"},
    {"bracketed alias with special characters", "SELECT Count(UROKI.ID) AS [Count-ID] FROM UROKI", "9", "Count-ID"},
    {"bracketed alias with a double quote", "SELECT Count(UROKI.ID) AS [Count \"ID\"] FROM UROKI", "9", "Count \"ID\""},
    {"Jet's generated derived-table alias",
     "SELECT Count(*) AS N FROM (SELECT DISTINCT IDP FROM UROKI) AS [%$##@_Alias]", "2"},
    {"IIf over a Boolean column", "SELECT IIf([FINAL],\"Да\",\"Нет\") AS F FROM SPGRUP ORDER BY IDG", "Нет;Да"},
    {"IIf nested", "SELECT IIf([ALLDAY],IIf([RABDAY],\"Да\",\"Нет\"),\"\") AS R FROM SPPRIH ORDER BY IDI", "Нет;Да;"},
    {"IsNull and Not IsNull", "SELECT IDO FROM SPOTD WHERE IsNull(SOKR) OR (IDO=3 AND NOT IsNull(SOKR)) ORDER BY IDO",
     "3;4"},
    {"IsNull as a value is -1/0", "SELECT IsNull(SOKR) FROM SPOTD ORDER BY IDO", "0;-1"},
    {"Is Null / Is Not Null", "SELECT IDA FROM SPKAUD WHERE KOL Is Null", "6"},
    {"Nz", "SELECT Nz(SOKR,\"-\"), Nz(KOD) FROM SPOTD ORDER BY IDO", "ИС|09.02.07;-|38.02.01"},
    {"Val", "SELECT Val(\"12abc\"), Val(0 & KOL), Val(\" 1.5\") FROM SPKAUD ORDER BY IDA", "12|25|1.5;12|0|1.5"},
    {"Trim, LTrim, RTrim", "SELECT Trim(\"  a  \"), LTrim(\"  a \"), RTrim(\" a  \") FROM RASP", "a|a | a"},
    {"Len, Left, Right, Mid, InStr, UCase, LCase",
     "SELECT Len(FAMIO), Left(FAMIO,3), Right(FAMIO,4), Mid(FAMIO,2,3), InStr(FAMIO,\"и.и\"), UCase(FAMIO), "
     "LCase(FAMIO) FROM SPPREP WHERE IDP=12",
     "11|Ива|И.И.|ван|8|ИВАНОВ И.И.|иванов и.и."},
    {"Len of Null", "SELECT Len(SOKR), Len(\"\" & SOKR) FROM SPOTD WHERE IDO=4", "NULL|0"},
    {"Format of dates and numbers", "SELECT Format(DAT1,\"dd/mm/yyyy\"), Format(1.5,\"0.00\") FROM SPRASP WHERE IDR=1",
     "06.09.1999|1,50"},
    {"Year, Month, Day, Weekday",
     "SELECT Year(DAT), Month(DAT), Day(DAT), Weekday(DAT), Weekday(DAT,2) FROM UROKI WHERE ID=1001", "1999|9|7|3|2"},
    {"Hour, Minute, Second", "SELECT Hour(TIM1), Minute(TIM1), Second(TIM1) FROM SPKAUD WHERE IDA=5", "9|0|0"},
    {"DateSerial, DateDiff, DateAdd",
     "SELECT DateSerial(2026,10,14), DateDiff(\"d\",#10/01/2026#,#10/14/2026#), DateAdd(\"m\",1,#01/31/2026#), "
     "DateDiff(\"m\",#09/01/2026#,#12/31/2026#) FROM RASP",
     "46309|13|46081|3"},
    {"CStr, CLng, CInt, CByte, CDbl, Int, Abs",
     "SELECT CStr(5) & \"x\", CLng(2.5), CLng(3.5), CInt(\"12\"), CByte(0 & FW), CDbl(\"1.5\"), Int(-1.5), Abs(-3) "
     "FROM RASP",
     "5x|2|4|12|1|1.5|-2|3"},
    {"more date functions",
     "SELECT DatePart(\"q\",#10/14/2026#), DatePart(\"w\",#10/14/2026#,2), DateAdd(\"d\",-1,#03/01/2026#), "
     "DateAdd(\"yyyy\",1,#02/29/2028#), DateDiff(\"ww\",#10/10/2026#,#10/12/2026#), DateSerial(2026,13,1) FROM RASP",
     "4|3|46081|47177|1|46388"},
    {"text functions",
     "SELECT InStr(3,\"abcabc\",\"B\"), Str(5), Str(-5), Space(2) & \"x\", Chr(65), Mid(\"abcdef\",3) FROM RASP",
     "5| 5|-5|  x|A|cdef"},
    {"number functions",
     "SELECT Round(2.5), Round(3.5), Round(1.25,1), Fix(-1.5), Sgn(-3), Sgn(0), CBool(5), CDate(\"14.10.2026\") FROM "
     "RASP",
     "2|4|1.2|-1|-1|0|-1|46309"},
    {"square root and the clock", "SELECT Sqr(9), Year(Date())>=2026, Now()>=Date() FROM RASP", "3|-1|-1"},
    {"CLng out of range fails", "SELECT CByte(300) FROM RASP", "ERROR Переполнение"},
    {"CLng of the Null idiom", "SELECT CLng(0 & K_UR) FROM SPNAGR WHERE IDN=5", "0"},
    {"First and Last", "SELECT First(ID), Last(ID) FROM (SELECT ID FROM UROKI ORDER BY ID)", "1001|1009"},
    {"aggregates with a blank before the parenthesis",
     "SELECT Count (*), Sum (CH), Max(CH), Min(CH), Avg(CH) FROM SPNAGR WHERE IDNN=7", "2|30|15|15|15"},
    {"DISTINCT", "SELECT DISTINCT IDP FROM UROKI ORDER BY IDP", "12;14"},
    {"DISTINCTROW", "SELECT DISTINCTROW IDG FROM SPGRUP ORDER BY IDG", "5;7"},
    {"TOP n", "SELECT TOP 2 ID FROM UROKI ORDER BY ID DESC", "1009;1008"},
    {"parenthesised joins, LEFT and INNER",
     "SELECT UROKI.ID, SPGRUP.NAIM FROM (UROKI LEFT JOIN SPGRUP ON UROKI.IDG=SPGRUP.IDG) INNER JOIN SPPREP ON "
     "UROKI.IDP=SPPREP.IDP WHERE UROKI.DAT=#09/14/1999#",
     "1003|NULL"},
    {"RIGHT JOIN",
     "SELECT SPOTD.SOKR, SPGRUP.NAIM FROM SPOTD RIGHT JOIN SPGRUP ON SPOTD.IDO=SPGRUP.IDO ORDER BY SPGRUP.IDG",
     "ИС|ИС-11;NULL|ЭК-31"},
    {"RIGHT JOIN of a parenthesised join",
     "SELECT SPKAUD.KAUDI, SPGRUP.NAIM FROM SPKAUD RIGHT JOIN (SPGRUP LEFT JOIN SPPREP ON SPGRUP.IDP = SPPREP.IDP) ON "
     "SPKAUD.IDA = SPGRUP.IDA ORDER BY SPGRUP.NAIM",
     "101|ИС-11;NULL|ЭК-31"},
    {"comma join", "SELECT SPGRUP.NAIM as g FROM SPNAGR,SPGRUP WHERE IDN=8 and SPNAGR.IDG=SPGRUP.IDG", "ЭК-31", "g"},
    {"HAVING", "SELECT IDP, Count(ID) AS N FROM UROKI GROUP BY IDP HAVING Count(ID)>1", "12|8"},
    {"GROUP BY with HAVING on a group column",
     "SELECT SPNAGR.IDG, Sum(SPNAGR.CH) AS [Sum-CH] From SPNAGR GROUP BY SPNAGR.IDG HAVING (((SPNAGR.IDG)=5))", "5|35"},
    {"derived table without an alias", "SELECT Count(*) AS N FROM (SELECT DISTINCT IDP FROM UROKI)", "2"},
    {"alias used again in the same list", "SELECT Count(ID) AS CNT, [CNT]*2 AS CNT2 FROM UROKI", "9|18", "CNT|CNT2"},
    {"alias used again in a later alias", "SELECT [CH]*2 AS CH2, CLng(0 & CH2)+1 AS X FROM SPNAGR WHERE IDN=5",
     "40|41"},
    {"derived column named by the inner table",
     "SELECT UROKI.IDP FROM (SELECT DISTINCT UROKI.IDP FROM UROKI) AS g ORDER BY UROKI.IDP", "12;14", "IDP"},
    {"derived column by the inner table through two levels",
     "select sum(c) AS S, idp from (select count(c) as c, UROKI.dat, idp from (SELECT distinct UROKI.DAT, UROKI.IDP, "
     "(UROKI.IDnn) AS c From UROKI Where IDR=0 and IDNN>0) group by UROKI.dat, idp) group by idp",
     "1|12;1|14"},
    {"ORDER BY inside a UNION ALL branch and after it",
     "SELECT ID AS X FROM UROKI WHERE ID<1003 ORDER BY ID DESC UNION ALL SELECT IDP FROM SPPREP ORDER BY UROKI.ID",
     "12;14;1001;1002"},
    {"UNION removes duplicates", "SELECT IDP FROM UROKI UNION SELECT IDP FROM SPPREP", "12;14"},
    {"the same column twice",
     "SELECT SPNAGR.IDP, SPPREP.IDP FROM SPPREP INNER JOIN SPNAGR ON SPPREP.IDP = SPNAGR.IDP WHERE SPNAGR.IDN=5",
     "12|12", "SPNAGR.IDP|SPPREP.IDP"},
    {"the same column of one table twice keeps its name", "SELECT UROKI.DAT, UROKI.DAT FROM UROKI WHERE ID=1001",
     "36410|36410", "DAT|DAT"},
    {"T.* lists with a shared column name",
     "SELECT SPKAUD.*, SPAUD.* FROM SPAUD INNER JOIN SPKAUD ON SPAUD.IDT = SPKAUD.IDT WHERE SPKAUD.IDA=5",
     "5|2|Компьютерный|0|25|0.375|NULL|101|2|Компьютерный класс|К|0",
     "IDA|SPKAUD.IDT|MEMO|IA|KOL|TIM1|TIM2|KAUDI|SPAUD.IDT|NAIM|SOKR|IT"},
    {"an unnamed expression", "SELECT IDG*2, IDG FROM SPGRUP WHERE IDG=5", "10|5", "Expr1000|IDG"},
    {"reserved words as names", "SELECT [LAST].REC, LAST.ONE, LAST.IDUR FROM [LAST]", "1|0|1001"},
    {"MONTH, DAY and IN",
     "SELECT MONTH.NAIM, HOLI.DAY, SPNAGR.IN FROM MONTH, HOLI, SPNAGR WHERE MONTH.MN=HOLI.MN AND HOLI.DAY=4 AND "
     "SPNAGR.IDN=5",
     "Ноябрь|4|0"},
    {"names in another letter case", "select famio, Idp from spprep where IDP=12", "Иванов И.И.|12", "FAMIO|IDP"},
    {"a closing semicolon and blanks", "  SELECT IDG FROM SPGRUP WHERE IDG=5 ; ", "5"},
    {"LIKE with * and ?, any case",
     "SELECT FAMIO FROM SPPREP WHERE FAMIO LIKE \"иван*\" OR FAMIO LIKE \"?ЕТРОВ*\" ORDER BY IDP",
     "Иванов И.И.;петров П.П."},
    {"NOT LIKE", "SELECT FAMIO FROM SPPREP WHERE FAMIO NOT LIKE \"*.И.\"", "петров П.П."},
    {"IN list", "SELECT IDG FROM SPGRUP WHERE IDG IN (5, 6) ", "5"},
    {"subquery", "SELECT FAMIO FROM SPPREP WHERE IDP IN (SELECT IDP FROM UROKI WHERE IDG=7)", "петров П.П."},
    {"an unknown function", "SELECT Foo(1) FROM RASP", "ERROR 3085"},
    {"one parenthesis too many",
     "SELECT SPNAGR.* From SPNAGR Where (((SPNAGR.Po_Zam) = True) And ((SPNAGR.PRAKT) = True) AND ((SPNAGR.IDG)=5) "
     "ORDER BY SPNAGR.IDG;",
     "ERROR 3075"},
    {"an unknown name is a parameter to Jet", "SELECT tr5 FROM SPPRED", "ERROR no such column: tr5"},
    {"no such table", "SELECT * FROM NOSUCH", "ERROR 3078"},
    {"no such table in a join", "SELECT SPGRUP.NAIM FROM SPGRUP INNER JOIN NOSUCH ON SPGRUP.IDG=NOSUCH.IDG",
     "ERROR no such table: NOSUCH"},
    {"cross-tab with a list of pivot values",
     "TRANSFORM Count(ID) AS C SELECT IDP FROM UROKI WHERE IDR=0 GROUP BY IDP PIVOT IDA IN (5, 6, 99)",
     "12|4|NULL|NULL;14|NULL|1|NULL", "IDP|5|6|99"},
    {"cross-tab over the months",
     "TRANSFORM Count(UROKI.ID) AS CNT1 SELECT UROKI.IDP, Count(UROKI.ID) AS CNT FROM UROKI WHERE IDR=0 AND ZP=False "
     "GROUP BY UROKI.IDP PIVOT Month([uroki]![dat])",
     "12|4|4;14|1|1", "IDP|CNT|10"},
    {"cross-tab over dates names the columns dd_mm_yyyy",
     "TRANSFORM Count(UROKI.ID) AS CNT1 SELECT UROKI.IDG, Count(UROKI.ID) AS CNT From UROKI, spgrup Where "
     "spgrup.idg=uroki.idg and UROKI.IDR=0 GROUP BY UROKI.IDG PIVOT UROKI.DAT",
     "5|4|1|2|1;7|1|NULL|1|NULL", "IDG|CNT|01_10_2026|14_10_2026|15_10_2026"},
    {"cross-tab over a text",
     "TRANSFORM Sum(CH) SELECT SPNAGR.IDP FROM SPNAGR INNER JOIN SPGRUP ON SPNAGR.IDG=SPGRUP.IDG GROUP BY SPNAGR.IDP "
     "PIVOT SPGRUP.NAIM",
     "12|35|NULL;14|NULL|15", "IDP|ИС-11|ЭК-31"},
    {"an ambiguous name fails as in Jet", "SELECT IDP FROM SPNAGR INNER JOIN SPGRUP ON SPNAGR.IDG=SPGRUP.IDG",
     "ERROR ambiguous column name: IDP"},
};

// Jet's functions at their edges: Null in, the kinds of value each takes, the intervals of the date functions,
// and the argument errors Jet reports.
const Case kFunctionEdges[] = {
    {"+ of a number and a number text; Null on either side",
     "SELECT 1.5 + \"2\", Null + 1, \"a\" + Null, 2 + 3 FROM RASP", "3.5|NULL|NULL|5"},
    {"\\ and Mod round both sides first", "SELECT 7.5 \\ 2, -7 Mod 3, 8 Mod 2.5, 5 \\ Null, Null Mod 2 FROM RASP",
     "4|-1|0|NULL|NULL"},
    {"Null on the left of \\, on the right of Mod, under ^; LIKE of Null and of a number",
     "SELECT Null \\ 2, 2 Mod Null, Null ^ 2, Null Like \"a\", \"a\" Like Null, 12 Like \"1*\" FROM RASP",
     "NULL|NULL|NULL|NULL|NULL|-1"},
    {"\\ by zero", "SELECT 1 \\ 0 FROM RASP", "ERROR Деление на ноль"},
    {"Mod by zero", "SELECT 1 Mod 0.4 FROM RASP", "ERROR Деление на ноль"},
    {"^ with a fraction and with Null", "SELECT 4^0.5, 2^Null FROM RASP", "2|NULL"},
    {"Val of Null, of a number, of an exponent", "SELECT Val(Null), Val(2.5), Val(\"1e2\") FROM RASP", "NULL|2.5|100"},
    {"Right past the length, of a number, of Null", "SELECT Right(\"abc\",5), Right(12345,2), Right(Null,1) FROM RASP",
     "abc|45|NULL"},
    {"Right with a Null length", "SELECT Right(\"abc\",Null) FROM RASP", "ERROR Недопустимое использование пустого"},
    {"Right with a negative length", "SELECT Right(\"abc\",-1) FROM RASP", "ERROR Недопустимый вызов процедуры"},
    {"InStr of an empty text, past the end, in a number, in Null",
     "SELECT InStr(2,\"abc\",\"\"), InStr(5,\"abc\",\"a\"), InStr(1,12345,34), InStr(1,Null,\"a\"), "
     "InStr(\"abc\",\"x\"), InStr(4,\"abc\",\"\") FROM RASP",
     "2|0|3|NULL|0|0"},
    {"InStr from 0", "SELECT InStr(0,\"abc\",\"a\") FROM RASP", "ERROR Недопустимый вызов процедуры"},
    {"UCase and LCase of Null and numbers", "SELECT UCase(Null), LCase(1.5), UCase(12) FROM RASP", "NULL|1,5|12"},
    {"Format of Null, of a text, without a mask, of a time",
     "SELECT Format(Null,\"0\"), Format(\"abc\",\"0.0\"), Format(1.5), Format(DAT1), "
     "Format(#10/14/2026 10:30:00#,\"hh:nn\") FROM SPRASP WHERE IDR=1",
     "NULL|abc|1,5|06.09.1999|10:30"},
    {"date parts of Null", "SELECT Year(Null), Hour(Null), Weekday(Null), DatePart(\"d\",Null) FROM RASP",
     "NULL|NULL|NULL|NULL"},
    {"Weekday's first day: the system's (Monday), Saturday",
     "SELECT Weekday(#10/14/2026#,0), Weekday(#10/14/2026#,7), Weekday(#10/14/2026#,Null) FROM RASP", "3|5|4"},
    {"Weekday with no such first day", "SELECT Weekday(#10/14/2026#,8) FROM RASP",
     "ERROR Недопустимый вызов процедуры"},
    {"DateSerial of two-digit years, day 0, Null",
     "SELECT DateSerial(26,1,1), DateSerial(99,12,31), DateSerial(2026,1,0), DateSerial(Null,1,1) FROM RASP",
     "46023|36525|46022|NULL"},
    {"DateDiff by weeks, quarters, years, hours, minutes, seconds",
     "SELECT DateDiff(\"w\",#10/01/2026#,#10/15/2026#), DateDiff(\"q\",#01/15/2026#,#10/14/2026#), "
     "DateDiff(\"yyyy\",#12/31/2025#,#01/01/2026#), DateDiff(\"h\",#10/14/2026 08:30:00#,#10/14/2026 10:00:00#), "
     "DateDiff(\"n\",#10/14/2026 08:30:00#,#10/14/2026 10:00:00#), "
     "DateDiff(\"s\",#10/14/2026 08:30:00#,#10/14/2026 08:31:15#), DateDiff(\"d\",Null,#10/14/2026#) FROM RASP",
     "2|3|1|2|90|75|NULL"},
    {"DateDiff by calendar weeks starting Sunday or Monday",
     "SELECT DateDiff(\"ww\",#10/11/2026#,#10/12/2026#), DateDiff(\"ww\",#10/11/2026#,#10/12/2026#,2) FROM RASP",
     "0|1"},
    {"DateDiff by no such interval", "SELECT DateDiff(\"x\",#10/11/2026#,#10/12/2026#) FROM RASP",
     "ERROR Недопустимый вызов процедуры"},
    {"DateAdd by weeks, quarters, hours, minutes, seconds; Null",
     "SELECT DateAdd(\"ww\",1,#10/14/2026#), DateAdd(\"q\",1,#10/14/2026#), Hour(DateAdd(\"h\",2,#10/14/2026#)), "
     "Minute(DateAdd(\"n\",90,#10/14/2026#)), Second(DateAdd(\"s\",75,#10/14/2026#)), DateAdd(\"d\",Null,#10/14/2026#) "
     "FROM RASP",
     "46316|46401|2|30|15|NULL"},
    {"DateAdd by no such interval", "SELECT DateAdd(\"x\",1,#10/12/2026#) FROM RASP",
     "ERROR Недопустимый вызов процедуры"},
    {"DatePart of every interval",
     "SELECT DatePart(\"yyyy\",#10/14/2026 10:30:15#), DatePart(\"m\",#10/14/2026 10:30:15#), "
     "DatePart(\"y\",#10/14/2026 10:30:15#), DatePart(\"d\",#10/14/2026 10:30:15#), "
     "DatePart(\"w\",#10/14/2026 10:30:15#), DatePart(\"ww\",#10/14/2026 10:30:15#), "
     "DatePart(\"h\",#10/14/2026 10:30:15#), DatePart(\"n\",#10/14/2026 10:30:15#), "
     "DatePart(\"s\",#10/14/2026 10:30:15#), DatePart(\"ww\",#10/17/2026#), DatePart(\"ww\",#10/18/2026#) FROM RASP",
     "2026|10|287|14|4|42|10|30|15|42|43"},
    {"DatePart by no such interval", "SELECT DatePart(\"x\",#10/12/2026#) FROM RASP",
     "ERROR Недопустимый вызов процедуры"},
    {"Time() is a fraction of a day", "SELECT Time()<1, Time()>=0 FROM RASP", "-1|-1"},
    {"CStr of Null, a date, a date with a time, a fraction, a text",
     "SELECT CStr(Null), CStr(#10/14/2026#), CStr(#10/14/2026 10:30:00#), CStr(1.5), CStr(\"x\") FROM RASP",
     "NULL|14.10.2026|14.10.2026 10:30:00|1,5|x"},
    {"conversions of Null", "SELECT CLng(Null), CDbl(Null), CDate(Null), CBool(Null) FROM RASP", "NULL|NULL|NULL|NULL"},
    {"CBool of texts and zero", "SELECT CBool(\"True\"), CBool(\"0\"), CBool(0), CBool(\"Ложь\") FROM RASP",
     "-1|0|0|0"},
    {"CInt past its range", "SELECT CInt(32768) FROM RASP", "ERROR Переполнение"},
    {"CLng of a text that is no number", "SELECT CLng(\"abc\") FROM RASP",
     "ERROR Data type mismatch in criteria expression."},
    {"Int, Fix, Sgn, Sqr of Null; Sgn of a fraction",
     "SELECT Int(Null), Fix(2.7), Sgn(2.5), Sqr(Null), Int(-2) FROM RASP", "NULL|2|1|NULL|-2"},
    {"Sqr of a negative number", "SELECT Sqr(-1) FROM RASP", "ERROR Недопустимый вызов процедуры"},
    {"Round to even at the digit asked; Null", "SELECT Round(2.345,2), Round(1.5,Null), Round(Null) FROM RASP",
     "2.34|2|NULL"},
    {"Str of a fraction, of a negative fraction, of Null", "SELECT Str(1.5), Str(-0.5), Str(Null) FROM RASP",
     " 1.5|-0.5|NULL"},
    {"Space of Null", "SELECT Space(Null) FROM RASP", "NULL"},
    {"Space of a negative count", "SELECT Space(-1) FROM RASP", "ERROR Недопустимый вызов процедуры"},
    {"First and Last of no rows", "SELECT First(ID), Last(ID) FROM UROKI WHERE ID=0", "NULL|NULL"},
    {"& with a date and a time, a fraction", "SELECT \"x\" & #10/14/2026 10:30:00#, \"x\" & 1.5 FROM RASP",
     "x14.10.2026 10:30:00|x1,5"},
};

// The dialect's less common forms: literals, operators, parenthesised and EXISTS queries, and the statements Jet
// refuses with the number it gives them.
const Case kDialectEdges[] = {
    {"date literals: ISO, two-digit years, a 12-hour clock, a date with a time",
     "SELECT #2026-10-14#, #10/14/26#, #10/14/99#, Hour(#2:30 PM#), Hour(#12:00 AM#), Minute(#10/14/2026 9:05#), "
     "Hour(#10/14/2026 12:15 PM#), Hour(#10/14/2026 2:15 pm#) FROM RASP",
     "46309|46309|36447|14|0|5|12|14"},
    {"a time past the clock", "SELECT #25:00# FROM RASP", "ERROR 3075 Синтаксическая ошибка в дате"},
    {"numbers with exponents", "SELECT 1.5e2, 2E-1, 1.5e+2 FROM RASP", "150|0.2|150"},
    {"a date of letters", "SELECT #aa/bb/cc# FROM RASP", "ERROR 3075 Синтаксическая ошибка в дате"},
    {"a date with an hour and no minutes", "SELECT #10/14/2026 10# FROM RASP",
     "ERROR 3075 Синтаксическая ошибка в дате"},
    {"a time with minutes past the hour", "SELECT #10/14/2026 10:61# FROM RASP",
     "ERROR 3075 Синтаксическая ошибка в дате"},
    {"a date without its closing mark", "SELECT #10/14/2026 FROM RASP", "ERROR 3075 Синтаксическая ошибка в дате"},
    {"=<, => and >< read as <=, >= and <>", "SELECT 1 FROM RASP WHERE 2 =< 3 AND 3 => 2 AND 2 >< 3", "1"},
    {"== is no operator", "SELECT 1 FROM RASP WHERE 1 == 1", "ERROR 3075 Синтаксическая ошибка"},
    {"a character that is no operator", "SELECT 1 @ 2 FROM RASP", "ERROR 3075 Синтаксическая ошибка"},
    {"a query in parentheses", "(SELECT IDG FROM SPGRUP WHERE IDG=5)", "5"},
    {"a union in parentheses", "(SELECT IDG FROM SPGRUP UNION SELECT 1 FROM RASP)", "1;5;7"},
    {"XOR, EQV, IMP, Not and a negated parenthesis",
     "SELECT True XOR False, True EQV False, False IMP False, True IMP False, Not True, -(1) FROM RASP",
     "-1|0|-1|0|0|-1"},
    {"a power of a signed number", "SELECT 2^-1, 2^+2 FROM RASP", "0.5|4"},
    {"EXISTS with a correlated query",
     "SELECT NAIM FROM SPGRUP WHERE EXISTS (SELECT * FROM UROKI WHERE UROKI.IDG=SPGRUP.IDG AND UROKI.IDR=0) "
     "ORDER BY IDG",
     "ИС-11;ЭК-31"},
    {"NOT EXISTS", "SELECT NAIM FROM SPGRUP WHERE NOT EXISTS (SELECT * FROM UROKI WHERE UROKI.IDG=SPGRUP.IDG AND IDR=1)",
     "ЭК-31"},
    {"a join without its kind", "SELECT * FROM SPGRUP JOIN SPOTD ON SPGRUP.IDO=SPOTD.IDO", "ERROR 3131"},
    {"a call without its closing parenthesis", "SELECT Left(\"abc\",2 FROM RASP", "ERROR 3075 Пропущена скобка"},
    {"Trim with two arguments", "SELECT Trim(\"a\",\"b\") FROM RASP", "ERROR 3075 Неверное число аргументов"},
    {"InStr with one argument", "SELECT InStr(\"a\") FROM RASP", "ERROR 3075 Неверное число аргументов"},
    {"a cross-tab without GROUP BY", "TRANSFORM Count(ID) SELECT IDP FROM UROKI PIVOT IDA", "ERROR 3122 Перекрёстный запрос"},
    {"a cross-tab over Yes/No values listed; Null heads its column <>",
     "TRANSFORM Count(ID) SELECT IDP FROM UROKI WHERE IDR=0 GROUP BY IDP PIVOT ZP IN (True, False, Null)",
     "12|1|4|NULL;14|NULL|1|NULL", "IDP|-1|0|<>"},
    {"a cross-tab over listed texts",
     "TRANSFORM Count(UROKI.ID) SELECT UROKI.IDP FROM UROKI INNER JOIN SPGRUP ON UROKI.IDG=SPGRUP.IDG WHERE IDR=0 "
     "GROUP BY UROKI.IDP PIVOT SPGRUP.NAIM IN (\"ИС-11\", \"ЭК-31\")",
     "12|4|NULL;14|NULL|1", "IDP|ИС-11|ЭК-31"},
    {"a cross-tab over a computed list value",
     "TRANSFORM Count(ID) SELECT IDP FROM UROKI GROUP BY IDP PIVOT IDA IN (1+1)", "ERROR 3000 Эта конструкция SQL"},
    {"UPDATE of two tables at once",
     "UPDATE SPGRUP INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO SET SPGRUP.NAIM = 'a', SPOTD.SOKR = 'b'",
     "ERROR 3000 Эта конструкция SQL"},
    {"UPDATE of a column of no table", "UPDATE SPGRUP SET NOSUCH.NAIM = 'a'", "ERROR 3073 Операция требует"},
    {"NOT IN a list and a query",
     "SELECT IDG FROM SPGRUP WHERE IDG NOT IN (5) OR IDP NOT IN (SELECT IDP FROM UROKI WHERE IDG=7) ORDER BY IDG",
     "5;7"},
    {"a Null is not in a query's list, nor out of it",
     "SELECT IDG FROM SPGRUP WHERE IDP NOT IN (SELECT IDP FROM UROKI WHERE IDG=5)", ""},
    {"Is Not Null, Like and In as values",
     "SELECT KOL Is Not Null, KAUDI Like \"*1\", IDA In (5, 7), IDA Not In (5) FROM SPKAUD ORDER BY IDA",
     "-1|-1|-1|0;0|0|0|-1"},
    {"BETWEEN and NOT BETWEEN, in a condition and as values",
     "SELECT IDG, IDG BETWEEN 1 AND 5, NOT (IDG BETWEEN 1 AND 5) FROM SPGRUP WHERE IDG NOT BETWEEN 6 AND 6 ORDER BY IDG",
     "5|-1|0;7|0|-1"},
    {"AND and OR as values", "SELECT (IDG=5) AND (IDG>1), (IDG=5) OR (IDG=9) FROM SPGRUP ORDER BY IDG", "-1|-1;0|0"},
    {"a date plus or minus days stays a date; two dates' difference is a number",
     "SELECT \"\" & (DAT1 + 1), \"\" & (DAT1 - 1), \"\" & (DAT1 - DAT1), \"\" & (1 + DAT1) FROM SPRASP WHERE IDR=1",
     "07.09.1999|05.09.1999|0|07.09.1999"},
    {"Replace and ChrW", "SELECT Replace(\"abcabc\",\"b\",\"x\"), ChrW(1046) FROM RASP", "axcaxc|Ж"},
    {"Format with too many arguments", "SELECT Format(1,2,3,4,5) FROM RASP", "ERROR 3075 Неверное число аргументов"},
    {"a cross-tab over listed dates",
     "TRANSFORM Count(ID) SELECT IDP FROM UROKI WHERE IDR=0 GROUP BY IDP PIVOT DAT IN (#10/14/2026#, #10/01/2026#)",
     "12|3|1;14|1|NULL", "IDP|14_10_2026|01_10_2026"},
    {"DELETE through a join naming no table of it", "DELETE X.* FROM UROKI, SPGRUP WHERE UROKI.IDG=SPGRUP.IDG",
     "ERROR 3128 Укажите таблицу"},
    {"DELETE through a join naming no table at all", "DELETE * FROM UROKI, SPGRUP WHERE UROKI.IDG=SPGRUP.IDG",
     "ERROR 3128 Укажите таблицу"},
    {"DELETE through an inner join naming no table at all",
     "DELETE * FROM UROKI INNER JOIN SPGRUP ON UROKI.IDG=SPGRUP.IDG WHERE SPGRUP.NAIM=\"ЭК-31\"",
     "ERROR 3128 Укажите таблицу"},
};

// Names through aliases, derived tables and an outer query; the kind of value an expression gives (a date stays
// a date through the functions that return one); cross-tabs over numbers; arguments counted.
const Case kNamesAndKinds[] = {
    {"a table's alias names its columns", "SELECT G.NAIM, G.IDG FROM SPGRUP AS G WHERE G.IDG=5", "ИС-11|5", "NAIM|IDG"},
    {"a derived table's alias", "SELECT D.IDP FROM (SELECT DISTINCT IDP FROM UROKI) AS D ORDER BY D.IDP DESC",
     "14;12"},
    {"[T.C] naming a derived table's column called so",
     "SELECT [SPPREP.IDP] FROM (SELECT SPNAGR.IDP, SPPREP.IDP FROM SPPREP INNER JOIN SPNAGR ON SPPREP.IDP = "
     "SPNAGR.IDP WHERE SPNAGR.IDN=8)",
     "14"},
    {"a name only the outer query has",
     "SELECT NAIM FROM SPGRUP WHERE EXISTS (SELECT * FROM SPOTD WHERE SPOTD.IDO=SPGRUP.IDO AND KURS=3)", "ЭК-31"},
    {"an outer query's date inside a subquery stays a date",
     "SELECT (SELECT \"\" & DAT1 FROM SPOTD WHERE IDO=3) FROM SPRASP WHERE IDR=1", "06.09.1999"},
    {"an unknown table under an alias", "SELECT X.IDG FROM SPGRUP INNER JOIN NOSUCH AS X ON SPGRUP.IDG=X.IDG",
     "ERROR no such table: NOSUCH"},
    {"a union ordered descending", "SELECT IDG FROM SPGRUP UNION SELECT IDP FROM SPPREP ORDER BY IDG DESC",
     "14;12;7;5"},
    {"TOP in the first branch of a union", "SELECT TOP 1 IDP FROM SPPREP UNION ALL SELECT IDG FROM SPGRUP WHERE IDG=7",
     "12;7"},
    {"ALL before the select list", "SELECT ALL IDG FROM SPGRUP ORDER BY IDG", "5;7"},
    {"TOP n PERCENT is refused", "SELECT TOP 50 PERCENT ID FROM UROKI", "ERROR 3000 Эта конструкция SQL"},
    {"functions that give a date: & writes the date",
     "SELECT \"\" & DateSerial(2026,10,14), \"\" & DateAdd(\"d\",1,DAT1), \"\" & Nz(DAT1,0), \"\" & "
     "IIf(IDR=1,DAT1,DAT2), \"\" & CDate(\"14.10.2026\"), \"\" & (DAT1 - 1), CStr(DateAdd(\"m\",1,DAT1)), "
     "Format(DateSerial(2026,1,2)) FROM SPRASP WHERE IDR=1",
     "14.10.2026|07.09.1999|06.09.1999|06.09.1999|14.10.2026|05.09.1999|06.10.1999|02.01.2026"},
    {"Min, Max, First and Last of dates are dates",
     "SELECT \"\" & Max(DAT1), \"\" & Min(DAT2), \"\" & First(DAT1), \"\" & Last(DAT2) FROM SPRASP",
     "06.09.1999|19.09.1999|06.09.1999|19.09.1999"},
    {"a time alone: & and CStr write the time, Format without a mask too",
     "SELECT \"\" & #10:30#, CStr(#10:30:15#), Format(#22:05:00#) FROM RASP", "10:30:00|10:30:15|22:05:00"},
    {"computed texts compare without regard to case",
     "SELECT IDG FROM SPGRUP WHERE UCase(NAIM) = \"ис-11\" OR Left(NAIM,2) & \"\" = \"эк\" ORDER BY IDG", "5;7"},
    {"+ of values whose kind is known only when read",
     "SELECT IIf(IDG=5,\"a\",2) + \"b\", IIf(IDG=5,1,\"b\") + 1, IsNull(NAIM) + 1, CBool(1) + 1 FROM SPGRUP WHERE "
     "IDG=5",
     "ab|2|1|0"},
    {"XOR keeps the row where exactly one side holds", "SELECT IDG FROM SPGRUP WHERE (IDG=5) XOR (KURS>0)", "7"},
    {"EQV keeps the row where both sides agree", "SELECT IDG FROM SPGRUP WHERE (IDG=5) EQV (KURS>0)", "5"},
    {"IMP fails only where true implies false", "SELECT IDG FROM SPGRUP WHERE (IDG=5) IMP (KURS=3)", "7"},
    {"NOT LIKE as a value", "SELECT KAUDI Not Like \"*1\" FROM SPKAUD ORDER BY IDA", "0;-1"},
    {"Format of a whole number with a mask", "SELECT Format(KOL,\"000\"), Format(7,\"0.00\") FROM SPKAUD WHERE IDA=5",
     "025|7,00"},
    {"DateDiff by day of year, DateAdd by weekday and day of year",
     "SELECT DateDiff(\"y\",#10/01/2026#,#10/14/2026#), DateAdd(\"w\",1,#10/14/2026#), "
     "DateAdd(\"y\",1,#10/14/2026#), DateDiff(\"ww\",#10/11/2026#,#10/12/2026#,Null), "
     "DatePart(\"ww\",#10/18/2026#,Null) FROM RASP",
     "13|46310|46310|0|43"},
    {"a number written from its point", "SELECT .5 + 1, .25 FROM RASP", "1.5|0.25"},
    {"CInt below its range", "SELECT CInt(-32769) FROM RASP", "ERROR Переполнение"},
    {"CLng past its range", "SELECT CLng(3000000000) FROM RASP", "ERROR Переполнение"},
    {"a cross-tab counting rows with *",
     "TRANSFORM Count(*) SELECT IDP FROM UROKI WHERE IDR=0 GROUP BY IDP PIVOT IDA",
     "12|1|4|NULL;14|NULL|NULL|1", "IDP|0|5|6"},
    {"a cross-tab over fractional values names them in the local way",
     "TRANSFORM Sum(CH) SELECT IDP FROM SPNAGR GROUP BY IDP PIVOT UR_DAY", "12|15|20;14|15|NULL", "IDP|1|1,5"},
    {"a cross-tab over listed fractions",
     "TRANSFORM Sum(CH) SELECT IDP FROM SPNAGR GROUP BY IDP PIVOT UR_DAY IN (1.5, 2)", "12|20|NULL;14|NULL|NULL",
     "IDP|1,5|2"},
    {"UPDATE through a join of a column of no table", "UPDATE SPGRUP INNER JOIN SPOTD ON SPGRUP.IDO=SPOTD.IDO SET "
     "NOSUCH.NAIM='a'", "ERROR 3073 Операция требует"},
    {"UPDATE through a join of a derived table's column",
     "UPDATE SPGRUP INNER JOIN (SELECT DISTINCT IDO FROM SPOTD) AS D ON SPGRUP.IDO=D.IDO SET D.IDO = 1",
     "ERROR 3073 Операция требует"},
};

// A function called with a number of arguments it does not take.
const Case kArgumentCounts[] = {
    {"IIf with two", "SELECT IIf(1,2) FROM RASP", "ERROR 3075 Неверное число аргументов функции в выражении запроса «IIf»"},
    {"IsNull with two", "SELECT IsNull(1,2) FROM RASP", "ERROR 3075 Неверное число аргументов функции в выражении запроса «IsNull»"},
    {"Nz with none", "SELECT Nz() FROM RASP", "ERROR 3075 Неверное число аргументов функции в выражении запроса «Nz»"},
    {"Nz with three", "SELECT Nz(1,2,3) FROM RASP", "ERROR 3075 Неверное число аргументов функции в выражении запроса «Nz»"},
    {"Left with one", "SELECT Left(\"a\") FROM RASP", "ERROR 3075 Неверное число аргументов функции в выражении запроса «Left»"},
    {"CStr with two", "SELECT CStr(1,2) FROM RASP", "ERROR 3075 Неверное число аргументов функции в выражении запроса «CStr»"},
    {"Date with one", "SELECT Date(1) FROM RASP", "ERROR 3075 Неверное число аргументов функции в выражении запроса «Date»"},
    {"InStr with five", "SELECT InStr(1,\"a\",\"b\",1,2) FROM RASP", "ERROR 3075 Неверное число аргументов функции в выражении запроса «InStr»"},
    {"Count with two", "SELECT Count(ID, IDP) FROM UROKI", "ERROR 3075 Неверное число аргументов функции в выражении запроса «Count»"},
};

// Forms met less often: a memo column beside texts, Null inside "&", the date literal's refused parts, OUTER
// joins, Null in each argument of the date functions, the bounds of the conversions.
const Case kRarerForms[] = {
    {"a memo joins texts with + and &, a Null memo gives Null to + and nothing to &",
     "SELECT MEMO + MEMO, MEMO + \"x\", \"x\" & MEMO, IIf(IDA=5,MEMO,KAUDI) + \"!\" FROM SPKAUD ORDER BY IDA",
     "КомпьютерныйКомпьютерный|Компьютерныйx|xКомпьютерный|Компьютерный!;NULL|NULL|x|102!"},
    {"& reads a Null literal as empty", "SELECT \"a\" & Null & \"b\", Null & Null FROM RASP", "ab|"},
    {"Format with the first day of the week and of the year", "SELECT Format(#10/14/2026#,\"dd.mm\",2,2) FROM RASP",
     "14.10"},
    {"Format with no argument", "SELECT Format() FROM RASP", "ERROR 3075 Неверное число аргументов"},
    {"a morning hour with AM, seconds with a 12-hour clock",
     "SELECT Hour(#9:30 AM#), Second(#10/14/2026 9:30:15 PM#), Hour(#10/14/2026 9:30:15 PM#) FROM RASP", "9|15|21"},
    {"a date whose year is no number", "SELECT #10/14/xx# FROM RASP", "ERROR 3075 Синтаксическая ошибка в дате"},
    {"a time of four parts", "SELECT #10:30:15:20# FROM RASP", "ERROR 3075 Синтаксическая ошибка в дате"},
    {"a time with seconds past the minute", "SELECT #10:30:60# FROM RASP", "ERROR 3075 Синтаксическая ошибка в дате"},
    {"LEFT OUTER JOIN and RIGHT OUTER JOIN",
     "SELECT SPGRUP.NAIM, SPOTD.SOKR FROM SPGRUP LEFT OUTER JOIN SPOTD ON SPGRUP.IDO=SPOTD.IDO ORDER BY SPGRUP.IDG",
     "ИС-11|ИС;ЭК-31|NULL"},
    {"RIGHT OUTER JOIN",
     "SELECT SPOTD.SOKR, SPGRUP.NAIM FROM SPOTD RIGHT OUTER JOIN SPGRUP ON SPOTD.IDO=SPGRUP.IDO ORDER BY SPGRUP.IDG",
     "ИС|ИС-11;NULL|ЭК-31"},
    {"a cross-tab over a union",
     "TRANSFORM Count(ID) SELECT IDP FROM UROKI GROUP BY IDP UNION SELECT IDP FROM UROKI GROUP BY IDP PIVOT IDA",
     "ERROR 3075"},
    {"a sign before a column", "SELECT -IDG, +IDG, -(-IDG) FROM SPGRUP WHERE IDG=5", "-5|5|5"},
    {"Null in each place of DateAdd and DateDiff",
     "SELECT DateAdd(Null,1,#10/14/2026#), DateAdd(\"d\",1,Null), DateDiff(Null,#10/14/2026#,#10/15/2026#), "
     "DateDiff(\"d\",#10/14/2026#,Null), DatePart(Null,#10/14/2026#), DateSerial(2026,Null,1), DateSerial(2026,1,Null) "
     "FROM RASP",
     "NULL|NULL|NULL|NULL|NULL|NULL|NULL"},
    {"InStr with Null in its second and third place",
     "SELECT InStr(1,\"abc\",Null), InStr(Null,\"abc\",\"a\") FROM RASP", "NULL|NULL"},
    {"a year of four digits and a year 100 stay as written",
     "SELECT Year(DateSerial(100,1,1)), Year(DateSerial(1930,1,1)) FROM RASP", "100|1930"},
    {"CByte below zero", "SELECT CByte(-1) FROM RASP", "ERROR Переполнение"},
    {"CByte, CInt and Int of Null", "SELECT CByte(Null), CInt(Null), Int(Null) FROM RASP", "NULL|NULL|NULL"},
    {"Str of a large number", "SELECT Str(1e16), Str(-2.5) FROM RASP", " 1e+16|-2.5"},
    {"a column no table has, named by its table", "SELECT SPGRUP.NOSUCH FROM SPGRUP",
     "ERROR no such column: SPGRUP.NOSUCH"},
    {"DELETE from a derived table alone", "DELETE * FROM (SELECT IDG FROM SPGRUP)", "ERROR 3128 Укажите таблицу"},
    {"DELETE through a join naming its derived table",
     "DELETE D.* FROM SPOTD, (SELECT IDG FROM SPGRUP) AS D WHERE SPOTD.IDO=D.IDG", "ERROR 3128 Укажите таблицу"},
};

// The last few forms: a memo where a text is expected, Null where a mask or a first day is expected, the
// comparison mode of InStr, aggregates the dialect has but the translation does not, and names and numbers the
// reader refuses.
const Case kLastForms[] = {
    {"Nz of a memo gives the empty text, not 0", "SELECT \"[\" & Nz(ADRESS) & \"]\" FROM SPPREP ORDER BY IDP",
     "[];[]"},
    {"a memo and a text joined with +", "SELECT Nz(ADRESS) + FAMIO, FAMIO + ADRESS FROM SPPREP WHERE IDP=12",
     "Иванов И.И.|NULL"},
    {"InStr with the comparison mode", "SELECT InStr(1,\"abc\",\"b\",1), InStr(2,\"abcb\",\"b\",0) FROM RASP",
     "2|2"},
    {"StDev is refused", "SELECT StDev(IDG) FROM SPGRUP", "ERROR 3000 Эта конструкция SQL"},
    {"Var is refused", "SELECT Var(IDG) FROM SPGRUP", "ERROR 3000 Эта конструкция SQL"},
    {"Format with a Null mask", "SELECT Format(1.5,Null), Format(DAT1,Null) FROM SPRASP WHERE IDR=1",
     "1,5|06.09.1999"},
    {"date parts and numbers of Null", "SELECT Month(Null), Day(Null), Minute(Null), Second(Null), Fix(Null), "
     "Sgn(Null) FROM RASP", "NULL|NULL|NULL|NULL|NULL|NULL"},
    {"Weekday with a first day below Sunday", "SELECT Weekday(#10/14/2026#,-1) FROM RASP",
     "ERROR Недопустимый вызов процедуры"},
    {"DatePart of the weekday from Monday and from Null",
     "SELECT DatePart(\"w\",#10/14/2026#,2), DatePart(\"w\",#10/14/2026#,Null) FROM RASP", "3|4"},
    {"a cross-tab's listed values in parentheses",
     "TRANSFORM Count(ID) SELECT IDP FROM UROKI WHERE IDR=0 GROUP BY IDP PIVOT IDA IN ((5), (6))",
     "12|4|NULL;14|NULL|1", "IDP|5|6"},
    {"a cross-tab over dates with a listed text",
     "TRANSFORM Count(ID) SELECT IDP FROM UROKI WHERE IDR=0 GROUP BY IDP PIVOT DAT IN (\"x\")", "12|NULL;14|NULL",
     "IDP|x"},
    {"a date whose day is no number", "SELECT #10/xx/2026# FROM RASP", "ERROR 3075 Синтаксическая ошибка в дате"},
    {"a date literal with nothing between its signs", "SELECT ID FROM UROKI WHERE DAT >= ## ",
     "ERROR 3075 Синтаксическая ошибка в дате"},
    {"a date literal of blanks", "SELECT ID FROM UROKI WHERE DAT <= #  #", "ERROR 3075 Синтаксическая ошибка в дате"},
    {"UPDATE of a derived table", "UPDATE (SELECT * FROM SPGRUP) SET NAIM = 'a'", "ERROR 3073 Операция требует обновляемого запроса"},
    {"UPDATE setting a value that is no column", "UPDATE SPGRUP SET 1 = 2", "ERROR 3075 Синтаксическая ошибка"},
    {"a name of four parts", "SELECT SPGRUP.NAIM.X.Y FROM SPGRUP",
     "ERROR 3075 Синтаксическая ошибка (пропущен оператор) в выражении запроса «.Y FROM SPGRUP»"},
    {"Count of * and more", "SELECT Count(*, 1) FROM UROKI",
     "ERROR 3075 Синтаксическая ошибка (пропущен оператор) в выражении запроса «*, 1) FROM UROKI»"},
    {"aliases naming each other", "SELECT B + 1 AS A, A + 1 AS B FROM RASP",
     "ERROR 3000 Циклическая ссылка через псевдоним «A»"},
    {"a query in parentheses with its own order", "(SELECT IDG FROM SPGRUP ORDER BY IDG DESC)", "7;5"},
    {"all the columns of a table named with !", "SELECT Count(*) FROM (SELECT SPGRUP!* FROM SPGRUP)", "2"},
    {"a number with an exponent mark and no exponent", "SELECT 2e FROM RASP",
     "ERROR 3075 Синтаксическая ошибка (пропущен оператор) в выражении запроса «e FROM RASP»"},
    {"a number with an exponent sign and no exponent", "SELECT 2e+ FROM RASP",
     "ERROR 3075 Синтаксическая ошибка (пропущен оператор) в выражении запроса «e+ FROM RASP»"},
    {"a name neither a subquery nor its outer query has", "SELECT (SELECT NOSUCH FROM SPOTD WHERE IDO=3) FROM RASP",
     "ERROR no such column: NOSUCH"},
    {"a table neither a subquery nor its outer query has", "SELECT (SELECT X.NOSUCH FROM SPOTD WHERE IDO=3) FROM RASP",
     "ERROR no such column: X.NOSUCH"},
    {"an unknown name in brackets", "SELECT [Мой столбец] FROM RASP", "ERROR no such column: Мой столбец"},
    {"a derived table's column named by the column it came from",
     "SELECT D.NAIM FROM (SELECT SPGRUP.NAIM AS N, IDG FROM SPGRUP) AS D ORDER BY D.IDG", "ИС-11;ЭК-31"},
    {"a derived table's column named by the derived table, its table and column",
     "SELECT Q.SPGRUP.NAIM FROM SPOTD, (SELECT SPGRUP.NAIM, IDG FROM SPGRUP) AS Q WHERE SPOTD.IDO=3 ORDER BY Q.IDG",
     "ИС-11;ЭК-31"},
    {"a derived table's column named by the derived table, another name and the column",
     "SELECT Q.X.NAIM FROM (SELECT NAIM, IDG FROM SPGRUP) AS Q ORDER BY Q.IDG", "ИС-11;ЭК-31"},
    {"IIf of a text and a memo joined with +", "SELECT IIf(IDP=12, FAMIO, ADRESS) + \"!\" FROM SPPREP ORDER BY IDP",
     "Иванов И.И.!;NULL"},
    {"a moment less its day is under a day", "SELECT Now() - Date() < 1, Now() - Date() >= 0 FROM RASP", "-1|-1"},
    {"Nz of a number column gives 0", "SELECT Nz(KOL) FROM SPKAUD ORDER BY IDA", "25;0"},
    {"LCase of Null", "SELECT LCase(Null), LCase(SOKR) FROM SPOTD ORDER BY IDO", "NULL|ис;NULL|NULL"},
    {"& reads as empty a Null whose kind is known only when read, and a Null date",
     "SELECT \"a\" & IIf(IDG=5, Null, IDG), \"b\" & DateAdd(\"d\", 1, Null) FROM SPGRUP ORDER BY IDG", "a|b;a7|b"},
    {"UPDATE through a join of a column neither table has",
     "UPDATE SPGRUP INNER JOIN SPOTD ON SPGRUP.IDO=SPOTD.IDO SET NOSUCH = 'a'", "ERROR 3073 Операция требует"},
    {"TOP without a number", "SELECT TOP IDG FROM SPGRUP",
     "ERROR 3075 Синтаксическая ошибка (пропущен оператор) в выражении запроса «TOP IDG FROM SPGRUP»"},
};

// A call the dialect refuses (here Left with one argument), met deep inside any construct, refuses the whole
// statement with its own message: no construct passes over it or turns it into another error.
const struct {
    // Names the place in the statement where the refused call stands. SCOPED_TRACE prints it,
    // since the assertion in the loop is the same for the whole table.
    const char* what;
    // There is no field for the expected result: the entries share one expected message, held by
    // the test that runs them. A new entry must therefore break the rule with Left and one
    // argument, and contain no other error that could be met first.
    const char* jet;
} kRefusalsInside[] = {
    {"in a test for Null", "SELECT IDG FROM SPGRUP WHERE NAIM & Left(NAIM) IS NOT NULL"},
    {"on the right of NOT LIKE", "SELECT Count(*) FROM SPGRUP WHERE NAIM NOT LIKE Left(NAIM)"},
    {"in BETWEEN", "SELECT IDG FROM SPGRUP WHERE IDG NOT BETWEEN 1 AND Left(NAIM)"},
    {"in an IN list", "SELECT IDG FROM SPGRUP WHERE IDG IN (1, Left(NAIM))"},
    {"left of IN a query", "SELECT IDG FROM SPGRUP WHERE Left(NAIM) NOT IN (SELECT IDP FROM UROKI)"},
    {"inside an IN query", "SELECT IDG FROM SPGRUP WHERE IDG IN (SELECT Left(NAIM) FROM SPGRUP)"},
    {"under NOT as a condition and as a value", "SELECT NOT Left(NAIM) FROM SPGRUP WHERE NOT Left(NAIM)"},
    {"a sign before it", "SELECT -Left(NAIM) FROM SPGRUP"},
    {"on the right of AND and OR as values", "SELECT IDG AND Left(NAIM), IDG OR Left(NAIM) FROM SPGRUP"},
    {"on the right of AND and OR as conditions", "SELECT IDG FROM SPGRUP WHERE IDG=5 OR IDG=7 AND Left(NAIM)"},
    {"on the right of XOR", "SELECT IDG XOR Left(NAIM) FROM SPGRUP"},
    {"on the right of EQV", "SELECT IDG EQV Left(NAIM) FROM SPGRUP"},
    {"on the right of IMP", "SELECT IDG IMP Left(NAIM) FROM SPGRUP"},
    {"compared", "SELECT IDG FROM SPGRUP WHERE NAIM = Left(NAIM)"},
    {"in Nz", "SELECT Nz(Left(NAIM)) FROM SPGRUP"},
    {"in CStr", "SELECT CStr(Left(NAIM)) FROM SPGRUP"},
    {"in Format", "SELECT Format(Left(NAIM)) FROM SPGRUP"},
    {"in the mask of Format", "SELECT Format(IDG, Left(NAIM)) FROM SPGRUP"},
    {"in an aggregate", "SELECT Sum(Left(NAIM)) FROM SPGRUP"},
    {"in ORDER BY", "SELECT IDG FROM SPGRUP ORDER BY Left(NAIM) DESC"},
    {"in a union's second branch", "SELECT IDG FROM SPGRUP UNION ALL SELECT Left(NAIM) FROM SPGRUP"},
    {"in a cross-tab's cell", "TRANSFORM Sum(Left(NAIM)) SELECT IDP FROM SPGRUP GROUP BY IDP PIVOT IDG IN (5, 7)"},
    {"in a cross-tab's pivot", "TRANSFORM Count(IDG) SELECT IDP FROM SPGRUP GROUP BY IDP PIVOT Left(NAIM)"},
    {"in an UPDATE's value", "UPDATE SPGRUP SET NAIM = \"x\" & Left(NAIM) WHERE IDG=5"},
    {"in an INSERT's values", "INSERT INTO SPKAF (NAIM) VALUES (Left(\"x\"))"},
};

// Runs each case on the fixture and compares its rows (or its error's beginning) and its column names.
template <size_t N>
void expectCases(const Case (&cases)[N]) {
    // One database serves the whole table, so an entry must leave the data as it found it. The
    // UPDATE and DELETE entries of these tables fit because they are expected to fail; a write
    // that should succeed belongs in WritesChangeTheRightRows, where every statement gets its own
    // database.
    TestDb db;
    for (const Case& c : cases) {
        // The label holds until the end of this round of the loop, so it is also attached to a
        // failure that is reported before one of the early jumps to the next entry.
        SCOPED_TRACE(c.what);
        // Names and error are declared inside the loop, so an entry starts with both empty. A
        // message left over from the entry before could otherwise fail a good statement, or
        // satisfy an entry that expects an error.
        QStringList names;
        QString error;
        // A refusal comes back as text in error and not as an exception, which lets errors of the
        // translation (3075 and the like) and errors of the database ("no such column") be
        // compared in the same way.
        const QList<Row> rows = db.jet(QString::fromUtf8(c.jet), &names, &error);
        const QString expected = QString::fromUtf8(c.rows);
        // The prefix decides how the entry is judged. Its blank is part of it, and the six
        // characters are cut off by mid(6) below: "ERROR 3078" leaves "3078" to look for. Changing
        // the prefix means changing that number too.
        if (expected.startsWith(QLatin1String("ERROR "))) {
            // Only the beginning is compared, so the entry may stop after the number or go on into
            // the wording. A statement that succeeds leaves the message empty, and an empty
            // message does not start with the expected text, so an unexpected success fails here
            // as well.
            EXPECT_TRUE(error.startsWith(expected.mid(6))) << error.toStdString();
            // Rows and column names have no meaning after an expected error, so a names field in
            // such an entry would not be looked at.
            continue;
        }
        // A case that fails leaves the next ones to run.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // EXPECT_TRUE records the failure and goes on, so this jump is needed: without it the same
        // entry would fail again on its missing rows and names and hide the real message among
        // them.
        if (!error.isEmpty()) continue;
        // Both sides become std::string so that a mismatch is printed as readable text. The
        // comparison covers the order of the rows too, which is why entries that return several
        // rows mostly carry an ORDER BY.
        EXPECT_EQ(render(rows).toStdString(), expected.toStdString());
        // Names are compared when the entry gives them, which it does where naming is the point,
        // as with the alias "Count-ID", the generated Expr1000 or the headings of a cross-tab.
        if (c.names) {
            // The left side is a std::string, so this compares characters and not pointers. The
            // order of the names counts: a cross-tab whose pivot columns came in another order
            // would fail here, even if its cells happened to agree.
            EXPECT_EQ(names.join(u'|').toStdString(), c.names);
        }
    }
}

}  // namespace

// The everyday forms. True is stored as -1, so SELECT True, False gives -1|0 and a comparison used
// as a value does the same. Adding a month to 31 January 2026 stops at the last day of February,
// day number 46081, and a year added to 29 February 2028 gives 28 February 2029, 47177. CLng
// rounds halves to the even number: 2.5 gives 2 and 3.5 gives 4. Int(-1.5) goes down to -2, where
// Fix(-1.5) cuts to -1.
TEST(JetConstructs, TranslateAndRun) { expectCases(kCases); }

TEST(JetConstructs, FunctionsAtTheirEdges) { expectCases(kFunctionEdges); }

// Two-digit years fall on both sides of 2000: #10/14/26# is 46309, in 2026, and #10/14/99# is
// 36447, in 1999. On the 12-hour clock 12:00 AM is hour 0, 12:15 PM hour 12 and 2:15 pm hour 14. A
// group whose IDP is Null passes neither IN nor NOT IN of a query, as the comparison with Null is
// itself Null. A cross-tab heads the column of a listed Null with <>, and one over Yes/No values
// with -1 and 0.
TEST(JetConstructs, DialectEdges) { expectCases(kDialectEdges); }

// A date must keep its kind through functions, aggregates and subqueries, because & and CStr write
// by kind: "" & DateAdd("d",1,DAT1) has to read 07.09.1999 and not 36410. The logic cases use that
// KURS>0 holds for groups 5 and 7: (IDG=5) XOR (KURS>0) is true on one side only for group 7, and
// EQV keeps group 5. CBool(1) + 1 is -1 + 1 = 0. A fractional pivot value heads its column with a
// decimal comma, 1,5.
TEST(JetConstructs, NamesAndKinds) { expectCases(kNamesAndKinds); }

// These entries spell the message out to its end, so the function named in «» is checked along
// with the refusal. Where a function takes a range of counts, both sides of it are tried: Nz works
// with one or two arguments in the other tables and is refused here with none and with three.
// InStr works with two to four; five are refused here, one in kDialectEdges.
TEST(JetConstructs, ArgumentCounts) { expectCases(kArgumentCounts); }

// Null meets + and & in the same row here: for the second room MEMO + "x" is Null but "x" & MEMO
// is x. Clock parts stop before 60, so #10:30:60# is refused and not carried into the next minute.
// DateSerial(100,1,1) stays in the year 100, where kFunctionEdges has 99 read as 1999, so the
// widening of short years ends below three digits. CByte(-1) overflows, as the type begins at 0.
TEST(JetConstructs, RarerForms) { expectCases(kRarerForms); }

// The syntax errors quote the statement from the point where reading stopped. SPGRUP.NAIM.X.Y is
// read up to its third part, so the quote begins with .Y, and 2e is read as the number 2 with "e
// FROM RASP" left over. Nz without a substitute goes by the kind of its column: the empty text for
// the memo ADRESS, 0 for the number KOL. Two aliases that name each other, A as B + 1 and B as A +
// 1, must end in error 3000 and not in endless expansion.
TEST(JetConstructs, LastForms) { expectCases(kLastForms); }

TEST(JetConstructs, ARefusedCallInsideAnyConstructRefusesTheStatement) {
    // One database is enough for the loop because the statements are all expected to be refused.
    // The two queries after the loop rely on this sharing: they look at what the UPDATE and the
    // INSERT of the table left behind.
    TestDb db;
    for (const auto& c : kRefusalsInside) {
        SCOPED_TRACE(c.what);
        // Fresh for every statement, so a message from the one before cannot stand in for a
        // refusal that did not happen.
        QString error;
        // The rows are dropped and the names not asked for: the message alone decides here.
        db.jet(QString::fromUtf8(c.jet), nullptr, &error);
        // The expected text runs on to the name of the function, so it also fails when an
        // enclosing construct answers for itself. Sum(Left(NAIM)), for example, has to report Left
        // and not Sum, and the IN query has to pass the message of its inner SELECT on unchanged.
        EXPECT_TRUE(error.startsWith(QStringLiteral("3075 Неверное число аргументов функции в выражении запроса «Left»")))
            << error.toStdString();
    }
    // The UPDATE of the table would have put a text beginning with x into group 5. Both names as
    // the fixture has them show that the refusal came before any row was written.
    EXPECT_EQ(render(db.query(QStringLiteral("SELECT NAIM FROM SPGRUP ORDER BY IDG"))), QStringLiteral("ИС-11;ЭК-31"));
    // The fixture has one row in SPKAF, so a count of 2 would mean that the refused INSERT had
    // added its row all the same.
    EXPECT_EQ(render(db.query(QStringLiteral("SELECT Count(*) FROM SPKAF"))), QStringLiteral("1"));
}

TEST(JetConstructs, WritesChangeTheRightRows) {
    // One statement that writes, with two independent measures of its effect: how many rows it
    // touched and what a query finds afterwards. Unlike Case it has no label; the statement itself
    // serves as the trace.
    struct Write {
        const char* jet;
        // Counts the rows written, not the rows whose value became different. The second UPDATE
        // below gives group 7 the name ЭК-31 that it already has, and 2 is still expected.
        int changes;
        const char* check;  // a plain SQLite query
        // In the form of render(), without the ERROR prefix of the case tables: these statements
        // must succeed, and a text beginning with ERROR would be compared as rows.
        const char* rows;
    };
    // The first two entries differ in how they treat a Null SOKR. With a bare + the name of group
    // 7 becomes Null; with the IIf the missing prefix is replaced by an empty text and ЭК-31
    // survives. Several entries spell one DELETE in different ways (UROKI.*, UROKI!*, the bare
    // table name), and each must remove the 3 rows with IDR>0 and leave 6 of 9. The date written
    // to DAY_OFF is month first: #01/07/2027# is 7 January, stored as 46394.
    const Write writes[] = {
        {"UPDATE SPGRUP INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO SET SPGRUP.NAIM = [SPOTD]![SOKR]+\" "
         "\"+[SPGRUP]![NAIM];",
         2, "SELECT NAIM FROM SPGRUP ORDER BY IDG", "ИС ИС-11;NULL"},
        {"UPDATE SPGRUP INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO SET SPGRUP.NAIM = iif(\"\" & "
         "[SPOTD].[SOKR]=\"\",\"\", [SPOTD].[SOKR]+\" \")+[SPGRUP].[NAIM];",
         2, "SELECT NAIM FROM SPGRUP ORDER BY IDG", "ИС ИС-11;ЭК-31"},
        {"UPDATE [LAST] SET [LAST].IDUR = 1234 WHERE (((LAST.IDUR)=1001));", 1, "SELECT IDUR FROM LAST", "1234"},
        {"UPDATE SPGRUP SET SPGRUP.KURS = Val(LEFT([SPGRUP]![NAIM],1));", 2, "SELECT KURS FROM SPGRUP ORDER BY IDG",
         "0;0"},
        {"UPDATE SPNAGR SET SPNAGR.IN = 0, SPNAGR.CZP = CH+1 WHERE IDN=5", 1, "SELECT CZP FROM SPNAGR WHERE IDN=5",
         "21"},
        {"DELETE UROKI.* From UROKI, spnagr where UROKI.idn=spnagr.idn and spnagr.idnn=7;", 3,
         "SELECT ID FROM UROKI WHERE IDNN=7", ""},
        {"DELETE UROKI.* From UROKI where idr>0;", 3, "SELECT Count(*) FROM UROKI", "6"},
        {"DELETE * FROM DAY_PR WHERE ((DAY_PR.IDG)=5)", 1, "SELECT Count(*) FROM DAY_PR", "0"},
        {"Delete DAY_OFF.DAT From DAY_OFF;", 1, "SELECT Count(*) FROM DAY_OFF", "0"},
        {"DELETE UROKI.* FROM UROKI INNER JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG WHERE SPGRUP.NAIM=\"ЭК-31\"", 1,
         "SELECT Count(*) FROM UROKI WHERE IDG=7", "0"},
        {"INSERT INTO ZAPR SELECT UROKI.* FROM UROKI WHERE ZP=True", 2, "SELECT ID, DAT, UR, IDI FROM ZAPR ORDER BY ID",
         "1003|36417|255|2;1009|46309|255|1"},
        {"INSERT INTO SPKAF (NAIM) VALUES (\"Математики\")", 1, "SELECT NAIM FROM SPKAF ORDER BY IDK",
         "Информатики;Математики"},
        {"DELETE UROKI!* FROM UROKI WHERE IDR>0", 3, "SELECT Count(*) FROM UROKI", "6"},
        {"DELETE UROKI FROM UROKI WHERE IDR>0", 3, "SELECT Count(*) FROM UROKI", "6"},
        {"INSERT INTO SPKAF (SPKAF.IDK, SPKAF!NAIM) VALUES (7, 'Физики'), (8, 'Химии')", 2,
         "SELECT IDK, NAIM FROM SPKAF ORDER BY IDK", "1|Информатики;7|Физики;8|Химии"},
        // Result columns that do not all name columns of the table go to its columns by position.
        {"INSERT INTO SPKAF SELECT IDG, NAIM FROM SPGRUP WHERE IDG=5", 1, "SELECT IDK, NAIM FROM SPKAF ORDER BY IDK",
         "1|Информатики;5|ИС-11"},
        {"INSERT INTO DAY_OFF (DAT) VALUES (#01/07/2027#)", 1, "SELECT DAT FROM DAY_OFF ORDER BY DAT", "46310;46394"},
        {"UPDATE SPGRUP AS G SET G.KURS = 2 WHERE G.IDG=5", 1, "SELECT KURS FROM SPGRUP ORDER BY IDG", "2;3"},
        {"DELETE * FROM DAY_PR AS D WHERE D.IDG=5", 1, "SELECT Count(*) FROM DAY_PR", "0"},
        {"UPDATE SPGRUP INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO SET SOKR = 'x' WHERE SPGRUP.IDG=7", 1,
         "SELECT SOKR FROM SPOTD ORDER BY IDO", "ИС;x"},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.jet);
        // A new database for every statement, because the expected rows assume the untouched
        // fixture. With a shared one, the second DELETE of the rows with IDR>0 would find nothing
        // left and report 0 changes where 3 are expected.
        TestDb db;
        QString error;
        // Neither rows nor names are wanted from a write. The error is, since it explains a
        // failure better than a wrong count would.
        db.jet(QString::fromUtf8(w.jet), nullptr, &error);
        // ASSERT leaves the whole test at the first statement that is refused, so the entries
        // after it are not run. expectCases differs here: it records the failure and goes on.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The count catches what the check query cannot. After the DELETE for IDNN=7 a query for
        // those rows comes back empty even if the whole of UROKI has been emptied; the count of 3
        // rules that out.
        EXPECT_EQ(db.changes(), w.changes);
        // The check goes through query() with SQLite's own SQL and not through jet(), so a mistake
        // in the translation cannot hide itself by also changing how the result is read.
        EXPECT_EQ(render(db.query(QString::fromUtf8(w.check))), QString::fromUtf8(w.rows));
    }
}

TEST(JetConstructs, StatementKindsAndParameters) {
    // The database is handed to translate() as well as asked to run the result, so that the names
    // in the statement are resolved against the same tables that the translated SQL then meets.
    TestDb db;
    auto t = jetsql::translate(QStringLiteral("SELECT * FROM SPGRUP WHERE NAIM=? AND IDG>?"), db);
    EXPECT_EQ(t.kind, jetsql::StatementKind::Select);
    // The caller binds values by position, so the count must equal the number of question marks in
    // the Jet text, here one for NAIM and one for IDG.
    EXPECT_EQ(t.parameterCount, 2);
    // The translation follows from the statement and the table definitions alone. The cross-tabs
    // in the tests below report true instead, because their columns come from the rows present at
    // that moment.
    EXPECT_FALSE(t.dataDependent);
    // The name is bound in small letters while the table holds ИС-11, so the row is found only if
    // text comparison without regard to case also applies to bound values and not just to
    // literals. The second value, 1, is below both group numbers and excludes neither.
    EXPECT_EQ(render(db.query(t.sql, nullptr, nullptr, {QStringLiteral("ис-11"), 1})),
              QStringLiteral("5|3|NULL|5|12|0|1|1|1|0|NULL|NULL|25|ИС-11"));
    // A parameter inside an alias used again is still one parameter.
    t = jetsql::translate(QStringLiteral("SELECT IDG+? AS X, X*2 AS Y FROM SPGRUP WHERE IDG=?"), db);
    // X is used again inside Y. If its expression were copied with a new question mark of its own,
    // the count would be 3, and the 5 meant for the WHERE would be bound in the wrong place.
    EXPECT_EQ(t.parameterCount, 2);
    // The first value goes to both uses of X: with IDG 5 and a parameter of 1, X is 5 + 1 = 6 and
    // Y is 6 * 2 = 12.
    EXPECT_EQ(render(db.query(t.sql, nullptr, nullptr, {1, 5})), QStringLiteral("6|12"));
    // From here on statements are translated without being run, so the DELETE of the whole SPGRUP
    // leaves the shared database as it was. The kind is what tells a caller whether rows or a
    // count of changes will come back.
    EXPECT_EQ(jetsql::translate(QStringLiteral("UPDATE SPGRUP SET IG=0"), db).kind, jetsql::StatementKind::Update);
    EXPECT_EQ(jetsql::translate(QStringLiteral("DELETE * FROM SPGRUP"), db).kind, jetsql::StatementKind::Delete);
    EXPECT_EQ(jetsql::translate(QStringLiteral("INSERT INTO SPKAF (NAIM) VALUES ('x')"), db).kind,
              jetsql::StatementKind::Insert);
    // Called directly, translate() reports a refusal by throwing vb::RuntimeError, where jet()
    // hands back a message. DROP is a statement outside the four kinds checked above and must not
    // slip through as if it were plain SQLite.
    EXPECT_THROW(jetsql::translate(QStringLiteral("DROP TABLE SPGRUP"), db), vb::RuntimeError);
    // The text never closes, so the rest of the statement, FROM included, would be swallowed into
    // it. That has to be an error and not a shorter statement.
    EXPECT_THROW(jetsql::translate(QStringLiteral("SELECT \"unclosed FROM SPGRUP"), db), vb::RuntimeError);
    // No reading of 13/45 gives a date: 45 is neither a month nor a day, so trying the parts in
    // the other order does not help either.
    EXPECT_THROW(jetsql::translate(QStringLiteral("SELECT * FROM UROKI WHERE DAT=#13/45/2026#"), db), vb::RuntimeError);
}

TEST(JetConstructs, QuoteDoublesSingleQuotes) {
    // An apostrophe inside the text is doubled, which is how a single-quoted SQL literal writes
    // it, and the result already carries its outer quotes. Callers join it to the statement as it
    // is and must not add quotes of their own.
    EXPECT_EQ(jetsql::quote(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // A null QString gives an empty literal and not nothing at all. Otherwise WHERE NAIM= would be
    // left without a right side and the statement would not parse.
    EXPECT_EQ(jetsql::quote(QString()), QStringLiteral("''"));
    TestDb db;
    // A quoted text never leaves its literal.
    const QString evil = QStringLiteral("x' OR '1'='1");
    // Put between plain quotes, this text would end the literal after x and add a condition that
    // is true for every row, returning both groups. With its apostrophes doubled it is one long
    // name that no group has, so no rows come back.
    EXPECT_EQ(render(db.jet(QStringLiteral("SELECT IDG FROM SPGRUP WHERE NAIM=") + jetsql::quote(evil))), QString());
}

// Stored queries named in FROM are expanded when the statement is translated, cross-tabs included.
TEST(JetConstructs, StoredQueriesInFrom) {
    // The steps share this database and its stored queries pile up: Outer1 reads Pivot1, so both
    // must be defined before the statement that names Outer1 is translated. No step may change the
    // tables, as the later counts rely on the fixture's rows.
    TestDb db;
    // The stored query yields IDP twice, once from UROKI and once from SPNAGR. Those two results
    // keep their table in the name, while IDN, which occurs once among the results, stays plain.
    // The statement below depends on this naming.
    db.setStoredQuery(
        QStringLiteral("Count_UrPr"),
        QStringLiteral(
            "SELECT UROKI.IDN, UROKI.IDP, SPNAGR.IDP, Count(UROKI.ID) AS [Count-ID] FROM UROKI INNER JOIN SPNAGR ON "
            "UROKI.IDN = SPNAGR.IDN WHERE UROKI.IDR = 0 GROUP BY UROKI.IDN, UROKI.IDP, SPNAGR.IDP"));
    QStringList names;
    QString error;
    // Two ways of reaching a result column of the query are mixed here: Count_UrPr.UROKI.IDP, with
    // the query in front, and [UROKI].[IDP], which gives the table alone although UROKI itself is
    // not in this FROM. Both must lead to the column UROKI.IDP of the stored query.
    auto rows = db.jet(QStringLiteral("SELECT Count_UrPr.* From Count_UrPr WHERE (((Count_UrPr.UROKI.IDP)=12) AND "
                                      "((Count_UrPr.SPNAGR.IDP)=[UROKI].[IDP])) ORDER BY IDN"),
                       &names, &error);
    // A failure ends the test here: error and rows are used again by the later steps, and their
    // results would say little once expansion itself does not work.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The star passes on the names that the query gives its results, with the table prefix where
    // two would collide and the bracketed alias Count-ID without its brackets.
    EXPECT_EQ(names.join(u'|'), QStringLiteral("IDN|UROKI.IDP|SPNAGR.IDP|Count-ID"));
    // Teacher 12 has two loads, 5 with three lessons and 6 with one. IDP is 12 in both of its
    // columns because the lessons and their loads agree on it, which is also what the second
    // condition asks for.
    EXPECT_EQ(render(rows), QStringLiteral("5|12|12|3;6|12|12|1"));

    // Query.Table.Column where the query keeps the column under its own name: found by the table it came from.
    // A name the query does not give is an error, never a text or another column.
    const struct {
        // The entries tell a column that the query carries from one that it does not. UROKI.IDN is
        // found although the result is called plain IDN, and ORDER BY 1 sorts by the first result
        // column. The unknown name is reported with all three of its parts.
        const char* jet;
        const char* rows;  // or the error's beginning after "ERROR "
    } named[] = {
        {"SELECT Count_UrPr.UROKI.IDN FROM Count_UrPr WHERE Count_UrPr.SPNAGR.IDP=12 ORDER BY 1", "5;6"},
        {"SELECT Count_UrPr.UROKI.NOSUCH FROM Count_UrPr", "ERROR no such column: Count_UrPr.UROKI.NOSUCH"},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.jet);
        // This variable is declared outside the loop, so it is emptied by hand. An old message
        // would otherwise fail an entry that succeeds, or satisfy the one that expects an error.
        error.clear();
        rows = db.jet(QString::fromUtf8(n.jet), nullptr, &error);
        const QString expected = QString::fromUtf8(n.rows);
        // The same convention as in expectCases: six characters of prefix, then the beginning of
        // the message. It is repeated here because expectCases opens its own database, which would
        // not have the stored queries set above.
        if (expected.startsWith(QLatin1String("ERROR "))) {
            EXPECT_TRUE(error.startsWith(expected.mid(6))) << error.toStdString();
        } else {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(render(rows), expected);
        }
    }

    // A stored action query is no source of rows: named in FROM it is refused as Jet refuses it.
    db.setStoredQuery(QStringLiteral("Wipe"), QStringLiteral("DELETE * FROM SPGRUP"));
    // Emptied so that the message checked next can come from this statement alone and not from the
    // unknown column in the loop above.
    error.clear();
    db.jet(QStringLiteral("SELECT * FROM Wipe"), nullptr, &error);
    // The refusal reads as if the query did not exist, and it names Wipe, so a user sees which
    // source of the statement is meant.
    EXPECT_TRUE(error.startsWith(QStringLiteral("3078 В базе данных не найдена таблица или запрос «Wipe».")))
        << error.toStdString();
    // Wipe would delete every group if expanding it meant running it. The 2 groups still there
    // show that naming it in FROM had no effect on the data.
    EXPECT_EQ(render(db.query(QStringLiteral("SELECT Count(*) FROM SPGRUP"))), QStringLiteral("2"));

    // A cross-tab used as a table, through another stored query.
    db.setStoredQuery(QStringLiteral("Pivot1"),
                      QStringLiteral("TRANSFORM Count(UROKI.ID) AS CNT1 SELECT UROKI.IDP, Count(UROKI.ID) AS CNT FROM "
                                     "UROKI WHERE IDR=0 AND ZP=False GROUP BY UROKI.IDP PIVOT UROKI.IDA"));
    // The extra layer matters: the star here stands for columns that are not known from the text
    // of either query but come from the rows that Pivot1 counts, and they have to pass through
    // this query to the outer statement.
    db.setStoredQuery(QStringLiteral("Outer1"), QStringLiteral("SELECT * FROM Pivot1"));
    auto t = jetsql::translate(QStringLiteral("SELECT SPPREP.FAMIO, Outer1.* FROM SPPREP LEFT JOIN Outer1 ON "
                                              "SPPREP.IDP = Outer1.IDP ORDER BY SPPREP.IDP"),
                               db);
    // The mark has to travel outwards. The translated statement itself has no PIVOT, but the
    // cross-tab two queries down has fixed its columns from today's rows, so the translated text
    // is out of date once a new IDA appears in UROKI.
    EXPECT_TRUE(t.dataDependent);
    error.clear();
    // The translated text is run as it is, without another pass through the dialect, so the
    // cross-tab must by now be ordinary SQLite SQL with its columns written out.
    rows = db.query(t.sql, &names, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // IDP and CNT are the row columns of the cross-tab, 5 and 6 its pivot values turned into
    // column names. They follow FAMIO in the order in which Pivot1 yields them.
    EXPECT_EQ(names.join(u'|'), QStringLiteral("FAMIO|IDP|CNT|5|6"));
    // Teacher 12 has 4 lessons, all in room 5, and teacher 14 has 1, in room 6. A room without
    // lessons is Null and not 0, so code that adds these cells has to allow for Null.
    EXPECT_EQ(render(rows), QStringLiteral("Иванов И.И.|12|4|4|NULL;петров П.П.|14|1|NULL|1"));

    // A query naming itself is refused, not followed forever.
    db.setStoredQuery(QStringLiteral("Loop"), QStringLiteral("SELECT * FROM Loop"));
    // The refusal belongs to the translation, where stored queries are expanded, so it is
    // translate() that must throw; there is no SQL to run. Without a check for a query already
    // being expanded, Loop would be replaced by itself without end.
    EXPECT_THROW(jetsql::translate(QStringLiteral("SELECT * FROM Loop"), db), vb::RuntimeError);
}

TEST(JetConstructs, CrossTabReportsItsPivotColumns) {
    // A database without stored queries will do: the cross-tab stands in the statement itself, and
    // its pivot values are read from UROKI.
    TestDb db;
    // Without an IN list the pivot values have to be looked up in the data while the statement is
    // translated, because SQL needs its result columns written out before it runs.
    auto t = jetsql::translate(
        QStringLiteral("TRANSFORM Count(ID) SELECT IDP FROM UROKI WHERE IDR=0 GROUP BY IDP PIVOT IDA"), db);
    // The values are reported as texts, in the form they take as column names, and in ascending
    // order. The 0 is there because one lesson has no room; the cross-tab above leaves it out
    // since its condition ZP=False drops that lesson.
    EXPECT_EQ(t.pivotColumns, (QStringList{QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("6")}));
    // A caller that keeps translated statements can go by this mark: the list above holds for the
    // rows present now, and a lesson in another room would add a column.
    EXPECT_TRUE(t.dataDependent);
    // No rows: no pivot columns, the row columns stay.
    QStringList names;
    // No lesson has IDR 7, so there is no pivot value to make a column from. The statement must
    // still be valid SQL with at least the row columns, and not one with an empty list of cells.
    db.jet(QStringLiteral("TRANSFORM Count(ID) SELECT IDP FROM UROKI WHERE IDR=7 GROUP BY IDP PIVOT IDA"), &names);
    // Compared as a list and not as joined text, so an extra column with an empty name would show
    // up too.
    EXPECT_EQ(names, QStringList{QStringLiteral("IDP")});
}
