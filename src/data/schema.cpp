// The database schema as data: the tables of both stages, their columns, indexes, keys and first rows, and the SQL
// made from them. Nothing here opens a file; openbd.cpp creates, verifies and upgrades files from these lists.
#include "schema.h"

#include <array>

namespace schema {

namespace {

// Column makers: the type fixes the code, size and attribute value.
constexpr Column Counter(const char* n, Mark m) { return {n, dbLong, 4, dbCounterAttr, m}; }
// `init` is text even for a numeric column, and it may be a marker beginning with "@", as in MNJ's
// "@ChasUr", so it cannot be taken as a ready number. A null `init` means the column names no
// first value, which is not the same as the empty text "".
constexpr Column Long(const char* n, Mark m, const char* init = nullptr) { return {n, dbLong, 4, 1, m, init}; }
constexpr Column Integer(const char* n, Mark m, const char* init = nullptr) { return {n, dbInteger, 2, 1, m, init}; }
constexpr Column Byte(const char* n, Mark m, const char* init = nullptr) { return {n, dbByte, 1, 1, m, init}; }
constexpr Column Bool(const char* n, Mark m, const char* init = nullptr) { return {n, dbBoolean, 1, 1, m, init}; }
constexpr Column Single(const char* n, Mark m) { return {n, dbSingle, 4, 1, m}; }
constexpr Column Date(const char* n, Mark m) { return {n, dbDate, 8, 1, m}; }
// The size goes into the SQL as the column's length, so Text("NAIM", 20, F) becomes [NAIM]
// STRING(20).
constexpr Column Text(const char* n, int size, Mark m, const char* init = nullptr) {
    return {n, dbText, size, dbVariableField, m, init};
}
// Size 0 is never written out: createTableSqlOf puts a length in brackets for dbText only.
constexpr Column Memo(const char* n, Mark m) { return {n, dbMemo, 0, 0, m}; }

// The mark decides which list a column comes out in. createdColumns takes F and M, addedColumnList
// takes A, and S columns are in neither but are repeated in kSized. Only completeScript ignores
// the marks and writes every column at once.
constexpr Mark F = Mark::File;
constexpr Mark A = Mark::Added;
constexpr Mark S = Mark::Sized;
constexpr Mark M = Mark::Made;

// ---- Stage one ----

constexpr Column RASP_cols[] = {
    Counter("IDR", F),
    Date("DATNT", F),
    Date("DATKT", F),
    Byte("FW", F),
    Bool("SelKab", F),
    Bool("LockOR", F),
    Date("DATR", F),
    Integer("VEROS", F),
    Byte("KN", A, "2"),
    Byte("DN", A, "6"),
    Byte("URMAX", A, "4"),
    Byte("MAXAV", A, "4"),
    Byte("MINAV", A, "1"),
    Byte("MAXPGG", A, "2"),
    Bool("URNUL", A, "0"),
    Bool("PrZap", A, "-1"),
    Text("NAIM", 100, A, ""),
    Text("DIR_D", 50, A, ""),
    Text("DIR_FIO", 50, A, ""),
    Text("OTV_D", 50, A, ""),
    Text("OTV_FIO", 50, A, ""),
    Bool("DIR_P", A, "0"),
    Bool("OTV_P", A, "0"),
    Bool("TIME_P", A, "0"),
    Bool("DEL_STR", A, "-1"),
    Byte("RD_SC", A, "4"),
    Byte("URPR_DAY", A, "0"),
    Long("REF", A, "0"),
    Long("appMajor", A, "0"),
    Long("appMinor", A, "0"),
    Long("appRevision", A, "0"),
    Bool("AREF", A, "-1"),
    Integer("ASEC", A, "10"),
    Bool("ULAST", A, "-1"),
    Integer("UDAY", A, "14"),
    Bool("NO_CALC", A, "0"),
    Text("ADR", 255, A, ""),
    Bool("AUD_GR", A, "0"),
    Byte("MNJ", A, "@ChasUr"),
    Bool("NewRaspMetod", A, "0"),
};
// In an index's field list "+" means ascending, "-" descending, and ";" parts the columns.
// creationScript makes these indexes right after a table that has only its F columns, so an index
// listed here may name F columns only; one on an A or S column would fail there.
constexpr Index RASP_idx[] = {{"PrimaryKey", "+IDR"}};

constexpr Column SPAUD_cols[] = {
    Counter("IDT", F),
    Text("NAIM", 20, F),
    Text("SOKR", 2, F),
    Integer("IT", F),
};
constexpr Index SPAUD_idx[] = {{"PrimaryKey", "+IDT"}};

constexpr Column SPGRUP_cols[] = {
    Counter("IDG", F), Long("IDO", F),   Text("MEMO", 50, F), Long("IDA", F),      Long("IDP", F),
    Integer("IG", F),  Long("IDF", A),   Integer("KURS", A),  Long("IDV", A),      Bool("FINAL", A),
    Date("DATNN", A),  Date("DATKK", A), Long("kolStud", A),  Text("NAIM", 30, S),
};
constexpr Index SPGRUP_idx[] = {{"PrimaryKey", "+IDG"}};

constexpr Column SPKAUD_cols[] = {
    Counter("IDA", F), Long("IDT", F),  Text("MEMO", 20, F), Integer("IA", F),
    Long("KOL", A),    Date("TIM1", A), Date("TIM2", A),     Text("KAUDI", 10, S),
};
constexpr Index SPKAUD_idx[] = {{"PrimaryKey", "+IDA"}};

constexpr Column SPNAGR_cols[] = {
    Counter("IDN", F),   Long("IDP", F),       Long("IDG", F),    Long("IDD", F),     Long("IDT", F),
    Long("IDA", F),      Integer("CHSEM", F),  Date("DATNN", F),  Date("DATKK", F),   Integer("CH", F),
    Byte("IDGG", F),     Integer("NAZNA", F),  Bool("Po_Zam", F), Integer("K_UR", F), Long("IN", F),
    Text("MEMO", 50, F), Integer("CZP", F),    Integer("CDO", F), Integer("CUR", F),  Single("UR_DAY", F),
    Integer("CPL", F),   Bool("PRAKT", A),     Bool("WITHD", A),  Integer("CZPD", A), Integer("PRAKD", A),
    Integer("CURP", A),  Single("UR_DAYP", A), Long("IDZ", A),    Long("IDNN", A),    Bool("NO_CALC", A),
};
constexpr Index SPNAGR_idx[] = {{"PrimaryKey", "+IDN"}};

// Only IDO is marked F, so creationScript makes this table with the counter alone: CREATE TABLE
// SPOTD ([IDO] COUNTER);. The three texts are described again in kSized, and their sizes have to
// agree in both places.
constexpr Column SPOTD_cols[] = {
    Counter("IDO", F),
    Text("KOD", 10, S),
    Text("SOKR", 30, S),
    Text("NAIM", 100, S),
};
constexpr Index SPOTD_idx[] = {{"PrimaryKey", "+IDO"}};

// As with SPOTD, the table starts with its counter only; KOD, MEMO and TRUD come through
// addedColumnList and NAIM through kSized.
constexpr Column SPPRED_cols[] = {
    Counter("IDD", F), Text("KOD", 20, A), Text("MEMO", 255, A), Long("TRUD", A), Text("NAIM", 255, S),
};
constexpr Index SPPRED_idx[] = {{"PrimaryKey", "+IDD"}};

constexpr Column SPPREP_cols[] = {
    Counter("IDP", F),     Long("IDK", F),    Long("IDA", F),        Integer("IP", F),      Text("MEMO", 50, F),
    Text("TABNOM", 10, A), Memo("ADRESS", A), Text("PHONE", 255, A), Text("FAMIO", 255, S),
};
constexpr Index SPPREP_idx[] = {{"PrimaryKey", "+IDP"}};

constexpr Column UROKI_cols[] = {
    Counter("ID", F), Date("DAT", F),  Integer("UR", F), Long("IDP", F), Long("IDG", F),  Byte("IDGG", F),
    Long("IDA", F),   Long("IDD", F),  Long("IDN", F),   Long("IDR", F), Bool("ZP", F),   Bool("MORE", F),
    Long("IDI", A),   Long("IDNN", A), Long("IDU", A),   Date("DT", A),  Bool("HAND", A),
};
// "Zapret" is the one index with a descending part: "-ZP;+DAT" becomes (ZP DESC, DAT). The order
// of the parts is the order of the index's columns, so swapping them makes a different index.
constexpr Index UROKI_idx[] = {
    {"IDA", "+IDA"}, {"IDG", "+IDG"}, {"IDP", "+IDP"}, {"IDR", "+IDR"}, {"PrimaryKey", "+ID"}, {"Zapret", "-ZP;+DAT"},
};

// The columns of UROKI plus IDUR, KOM, REC, ONE and CALC. ID is this table's own counter, so it is
// not the ID of a UROKI row. A column added to UROKI does not appear here or in ZAPR by itself;
// the three lists are written out separately.
constexpr Column LAST_cols[] = {
    Counter("ID", F), Long("IDUR", F),    Date("DAT", F), Integer("UR", F), Long("IDP", F),  Long("IDG", F),
    Byte("IDGG", F),  Long("IDA", F),     Long("IDD", F), Long("IDN", F),   Long("IDR", F),  Bool("ZP", F),
    Bool("MORE", F),  Text("KOM", 50, F), Byte("REC", F), Bool("ONE", F),   Bool("CALC", F), Long("IDI", A),
    Long("IDNN", A),  Long("IDU", A),     Date("DT", A),  Bool("HAND", A),
};
constexpr Index LAST_idx[] = {
    {"DAT", "+DAT"}, {"IDA", "+IDA"}, {"IDG", "+IDG"}, {"IDP", "+IDP"}, {"IDR", "+IDR"}, {"PrimaryKey", "+ID"},
};

// The index on DAT is an ordinary one, so the schema itself does not stop a date from being
// entered twice.
constexpr Column DAY_OFF_cols[] = {Date("DAT", F)};
constexpr Index DAY_OFF_idx[] = {{"DAT", "+DAT"}};

constexpr Column HOLI_cols[] = {
    Counter("IDH", F),
    Byte("DAY", F),
    Byte("MN", F),
    Text("NAIM", 50, F),
};
// Named like a primary key, but an ordinary index: two holidays may fall on one day.
constexpr Index HOLI_idx[] = {{"PrimaryKey", "+MN;+DAY"}};

// MN is a plain byte and not a counter, so whoever inserts a row must supply the number, and the
// primary key refuses a repeated one.
constexpr Column MONTH_cols[] = {Byte("MN", F), Text("NAIM", 15, F)};
constexpr Index MONTH_idx[] = {{"PrimaryKey", "+MN"}};

constexpr Column SPKAF_cols[] = {Counter("IDK", F), Text("NAIM", 50, F)};
constexpr Index SPKAF_idx[] = {{"PrimaryKey", "+IDK"}};

// A copy of the bans: the lesson's key is kept as a plain number, so no counter here.
constexpr Column ZAPR_cols[] = {
    Long("ID", F),  Date("DAT", F),  Integer("UR", F), Long("IDP", F), Long("IDG", F),  Byte("IDGG", F),
    Long("IDA", F), Long("IDD", F),  Long("IDN", F),   Long("IDR", F), Bool("ZP", F),   Bool("MORE", F),
    Long("IDI", A), Long("IDNN", A), Long("IDU", A),   Date("DT", A),  Bool("HAND", A),
};
// No index here is called PrimaryKey and none covers ID, so the schema does not keep the copied
// numbers unique.
constexpr Index ZAPR_idx[] = {{"IDA", "+IDA"}, {"IDG", "+IDG"}, {"IDP", "+IDP"}};

// ---- Stage two ----

constexpr Column SPTIPZ_cols[] = {
    Counter("IDZ", M),
    Text("NAIM", 50, M),
    Text("MEMO", 150, M),
    Text("shname", 255, A),
};
// First rows are one flat run of texts, cut into rows by the number of M columns: here three, IDZ,
// NAIM and MEMO. The added column shname has no value in the run. A new M column needs a value in
// every row, or all the later values shift by one place.
constexpr const char* SPTIPZ_rows[] = {
    "1", "Лекция",   "",  //
    "2", "Практика", "",  //
    "3", "Семинар",  "",
};

constexpr Column SPTIPG_cols[] = {Counter("IDF", M), Text("NAIM", 50, M), Text("MEMO", 150, M)};
constexpr const char* SPTIPG_rows[] = {
    "1", "Бюджет",    "",  //
    "2", "Внебюджет", "",
};

constexpr Column SPPRIH_cols[] = {
    Counter("IDI", M), Text("NAIM", 50, M), Text("TABEL", 2, M), Bool("ALLDAY", M), Bool("RABDAY", M),
};
// Five texts make a row: IDI, NAIM, TABEL, ALLDAY, RABDAY. Truth values are written "-1" and "0",
// so row 4 reads as code "К" with both flags set, and row 5 as code "О" with ALLDAY set and RABDAY
// clear.
constexpr const char* SPPRIH_rows[] = {
    "1",  "Иная причина, пожелание",
    "",   "0",
    "0",  //
    "2",  "Нетрудоспособность (болезнь)",
    "Б",  "-1",
    "0",  //
    "3",  "Методический день",
    "",   "-1",
    "-1",  //
    "4",  "Командировка служебная",
    "К",  "-1",
    "-1",  //
    "5",  "Очередной отпуск",
    "О",  "-1",
    "0",  //
    "6",  "Учебный отпуск",
    "ОУ", "-1",
    "0",  //
    "7",  "Административный отпуск",
    "А",  "-1",
    "0",  //
    "8",  "Прогул",
    "П",  "-1",
    "0",  //
    "9",  "Занятость в др. группах",
    "",   "0",
    "0",  //
    "10", "Превышение по графику",
    "",   "0",
    "0",
};

// No counter and no primary key: kKeys gives DAT and IDG an ordinary index each, so the same pair
// can be stored more than once.
constexpr Column DAY_PR_cols[] = {Date("DAT", M), Long("IDG", M)};

// The one stage two table with no index at all: it has no entry in kKeys or kSpeed.
constexpr Column UR_TIME_cols[] = {Long("IDUR", M), Text("NAIM", 50, M), Long("IDG", A)};

constexpr Column SPSTUD_cols[] = {
    Counter("IDS", M), Text("FAM", 50, M), Text("IM", 50, M), Text("OTCH", 50, M), Long("IDG", M),
    Byte("IDGG", M),   Bool("POL", M),     Date("D_R", M),    Text("DOC", 100, M), Text("MEMO", 100, M),
};

constexpr Column SPRASP_cols[] = {
    Counter("IDR", M), Date("DAT1", M), Date("DAT2", M), Text("MEMO", 50, M), Bool("DEY", M), Byte("FW", M),
};
// "@DATNT" and "@DATKT" are markers bearing the names of two RASP date columns. DAT1 and DAT2 are
// dates, so the markers have to be replaced by real dates before the row is stored.
constexpr const char* SPRASP_rows[] = {"1", "@DATNT", "@DATKT", "(по умолчанию)", "0", "0"};

constexpr Column USERS_cols[] = {Counter("IDU", M), Text("NAIM", 50, M), Byte("ROLE", M), Text("PSSW", 15, M)};
// ROLE counts from 0 while IDU counts from 1, so the two must not be confused: the row with IDU 3
// has ROLE 2.
constexpr const char* USERS_rows[] = {
    "1", "Администратор", "0", "",  //
    "2", "Диспетчер",     "1", "",  //
    "3", "Пользователь",  "2", "",
};

constexpr Column SPVID_cols[] = {Counter("IDV", M), Text("NAIM", 50, M), Text("MEMO", 255, M)};
constexpr const char* SPVID_rows[] = {
    "1", "Очное обучение",
    "",  //
    "2", "Очно-заочное (вечернее) обучение",
    "",  //
    "3", "Заочное обучение",
    "",  //
    "4", "Экстернат",
    "",
};

// Each entry holds the name, columns, indexes and first rows. The order here is the order of the
// statements in both scripts and of the names in allTableNames.
const Table kStageOne[] = {
    {"RASP", RASP_cols, RASP_idx, {}},          {"SPAUD", SPAUD_cols, SPAUD_idx, {}},
    {"SPGRUP", SPGRUP_cols, SPGRUP_idx, {}},    {"SPKAUD", SPKAUD_cols, SPKAUD_idx, {}},
    {"SPNAGR", SPNAGR_cols, SPNAGR_idx, {}},    {"SPOTD", SPOTD_cols, SPOTD_idx, {}},
    {"SPPRED", SPPRED_cols, SPPRED_idx, {}},    {"SPPREP", SPPREP_cols, SPPREP_idx, {}},
    {"UROKI", UROKI_cols, UROKI_idx, {}},       {"LAST", LAST_cols, LAST_idx, {}},
    {"DAY_OFF", DAY_OFF_cols, DAY_OFF_idx, {}}, {"HOLI", HOLI_cols, HOLI_idx, {}},
    {"MONTH", MONTH_cols, MONTH_idx, {}},       {"SPKAF", SPKAF_cols, SPKAF_idx, {}},
    {"ZAPR", ZAPR_cols, ZAPR_idx, {}},
};

// The index place is left empty for every table of this stage; their indexes are listed in kKeys,
// and completeScript writes them from there.
const Table kStageTwo[] = {
    {"SPTIPZ", SPTIPZ_cols, {}, SPTIPZ_rows}, {"SPTIPG", SPTIPG_cols, {}, SPTIPG_rows},
    {"SPPRIH", SPPRIH_cols, {}, SPPRIH_rows}, {"DAY_PR", DAY_PR_cols, {}, {}},
    {"UR_TIME", UR_TIME_cols, {}, {}},        {"SPSTUD", SPSTUD_cols, {}, {}},
    {"SPRASP", SPRASP_cols, {}, SPRASP_rows}, {"USERS", USERS_cols, {}, USERS_rows},
    {"SPVID", SPVID_cols, {}, SPVID_rows},
};

// Every table that has an A column must be named here, since addedColumnList walks this list and
// not the tables. A name that is in neither stage would break it, because it uses findTable's
// result without a null check.
constexpr const char* kAddedOrder[] = {"UROKI", "LAST",   "ZAPR",   "SPPREP", "SPGRUP", "SPNAGR",
                                       "RASP",  "SPKAUD", "SPPRED", "SPTIPZ", "UR_TIME"};

// One entry for each column marked S, with the same size as in the column list. The last value
// asks for an ordinary index on the column, which only SPPREP.FAMIO has.
constexpr SizedColumn kSized[] = {
    {"SPOTD", "KOD", 10, false},    {"SPOTD", "SOKR", 30, false},   {"SPKAUD", "KAUDI", 10, false},
    {"SPGRUP", "NAIM", 30, false},  {"SPPRED", "NAIM", 255, false}, {"SPOTD", "NAIM", 100, false},
    {"SPPREP", "FAMIO", 255, true},
};

// With `primary` true the index is named PrimaryKey and made WITH PRIMARY; otherwise it takes the
// column's name. That is why DAY_PR can have two entries without a clash of names.
constexpr Key kKeys[] = {
    {"SPPRIH", "IDI", true}, {"SPTIPZ", "IDZ", true},  {"USERS", "IDU", true},
    {"SPTIPG", "IDF", true}, {"SPVID", "IDV", true},   {"SPSTUD", "IDS", true},
    {"SPRASP", "IDR", true}, {"DAY_PR", "DAT", false}, {"DAY_PR", "IDG", false},
};

// Here the third text is ready SQL, with columns parted by commas and no "+" or "-" signs, because
// plainIndexSql copies it unchanged. The name must differ from the table's other indexes: UROKI
// already has one called IDR.
constexpr SpeedIndex kSpeed[] = {
    {"LAST", "IDUR", "IDUR"},
    {"UROKI", "IDR_DAT", "IDR, DAT"},
    {"UROKI", "IDN_IDR", "IDN, IDR"},
};

}  // namespace

std::span<const Table> stageOne() { return kStageOne; }
std::span<const Table> stageTwo() { return kStageTwo; }

QStringList allTableNames() {
    QStringList names;
    for (const Table& t : kStageOne) names << QString::fromLatin1(t.name);
    for (const Table& t : kStageTwo) names << QString::fromLatin1(t.name);
    return names;
}

// The result points into the static tables, so it stays valid for the whole run and must not be
// deleted. Case does not matter ("uroki" finds UROKI), and an unknown name gives null, which
// callers have to expect.
const Table* findTable(const QString& name) {
    // The braces copy two spans, which are only views, so &t is the address of the real table and
    // not of a temporary.
    for (std::span<const Table> list : {stageOne(), stageTwo()})
        for (const Table& t : list)
            if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const Column* findColumn(const Table& table, const QString& column) {
    for (const Column& c : table.columns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Keeps the order of the column list. A and S columns are left out, so for SPOTD the result is IDO
// alone.
QList<const Column*> createdColumns(const Table& table) {
    QList<const Column*> out;
    for (const Column& c : table.columns)
        if (c.mark == Mark::File || c.mark == Mark::Made) out << &c;
    return out;
}

QList<AddedColumns> addedColumnList() {
    QList<AddedColumns> out;
    for (const char* name : kAddedOrder) {
        // The entry keeps the name as spelled in kAddedOrder; its columns follow in the order of
        // the table's own list.
        AddedColumns entry{name, {}};
        for (const Column& c : findTable(QLatin1String(name))->columns)
            if (c.mark == Mark::Added) entry.columns << &c;
        out << entry;
    }
    return out;
}

std::span<const SizedColumn> sizedColumnList() { return kSized; }

// The list counts from 0, so month n is element n - 1: March, month 3, is element 2. It is built
// once, on the first call, and the same list is returned afterwards.
const QStringList& monthNames() {
    static const QStringList names = {
        QStringLiteral("Январь"),   QStringLiteral("Февраль"), QStringLiteral("Март"),   QStringLiteral("Апрель"),
        QStringLiteral("Май"),      QStringLiteral("Июнь"),    QStringLiteral("Июль"),   QStringLiteral("Август"),
        QStringLiteral("Сентябрь"), QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь"),
    };
    return names;
}

std::span<const Key> keyList() { return kKeys; }
std::span<const SpeedIndex> speedIndexes() { return kSpeed; }

// The word's place in the array is the DAO type code, so words may not be moved or dropped; an
// empty word stands for a code this schema has no use for. The names are shifted against DAO's:
// dbInteger is the 16-bit SMALLINT and dbLong is INTEGER.
QString typeWord(int typeCode, int attr) {
    static const char* const words[] = {"COUNTER", "BIT",      "BYTE", "SMALLINT", "INTEGER", "",    "SINGLE",
                                        "",        "DATETIME", "",     "STRING",   "",        "MEMO"};
    // Must come before the lookup: a counter has the same type code as a Long, and only the
    // attribute tells them apart. Otherwise IDR would be made as a plain INTEGER that does not
    // number itself.
    if (attr == dbCounterAttr) return QStringLiteral("COUNTER");
    if (typeCode < 0 || typeCode >= static_cast<int>(std::size(words))) return QString();
    return QString::fromLatin1(words[typeCode]);
}

namespace {

// Builds the statement from whichever columns it is given, so both scripts share it. DAY_OFF gives
// CREATE TABLE DAY_OFF ([DAT] DATETIME);.
QString createTableSqlOf(const Table& table, const QList<const Column*>& columns) {
    QString body;
    for (const Column* c : columns) {
        // The brackets let a column bear a name that is also an SQL word, such as IN in SPNAGR.
        body += u'[' + QLatin1String(c->name) + QStringLiteral("] ") + typeWord(c->type, c->attr);
        if (c->type == dbText) body += u'(' + QString::number(c->size) + u')';
        body += QStringLiteral(", ");
    }
    // With no columns there is nothing to create, and the empty text tells the caller so;
    // creationScript skips it.
    if (body.size() <= 1) return QString();
    // Takes off the ", " left after the last column.
    body.chop(2);
    return QStringLiteral("CREATE TABLE ") + QLatin1String(table.name) + QStringLiteral(" (") + body +
           QStringLiteral(");");
}

// For column lists that are already SQL, unlike createIndexSql, which translates the signs. The
// IDR_DAT entry gives CREATE INDEX IDR_DAT ON UROKI (IDR, DAT);.
QString plainIndexSql(const char* table, const char* name, const char* columns, bool primary) {
    return QStringLiteral("CREATE INDEX ") + QLatin1String(name) + QStringLiteral(" ON ") + QLatin1String(table) +
           QStringLiteral(" (") + QLatin1String(columns) + u')' +
           (primary ? QStringLiteral(" WITH PRIMARY") : QString()) + u';';
}

}  // namespace

QString createTableSql(const Table& table) { return createTableSqlOf(table, createdColumns(table)); }

// Turns the signed field list into SQL: HOLI's "+MN;+DAY" becomes (MN, DAY). An empty result means
// the index had no fields, and both scripts then leave it out.
QString createIndexSql(const Table& table, const Index& index) {
    QString cols;
    for (const QString& piece : QString::fromLatin1(index.fields).split(u';')) {
        // Only "-" is tested for, so a field without any sign counts as ascending.
        if (piece.contains(u'-'))
            cols += QString(piece).remove(u'-') + QStringLiteral(" DESC, ");
        else
            cols += QString(piece).remove(u'+') + QStringLiteral(", ");
    }
    if (cols.size() <= 1) return QString();
    cols.chop(2);
    const QString name = QLatin1String(index.name);
    // The primary key is recognised by the index's name alone, so renaming a "PrimaryKey" entry
    // silently turns it into an ordinary index. HOLI is excepted by its table name.
    const bool primary =
        name.contains(QLatin1String("PrimaryKey")) && QLatin1String(table.name) != QLatin1String("HOLI");
    return QStringLiteral("CREATE INDEX ") + name + QStringLiteral(" ON ") + QLatin1String(table.name) +
           QStringLiteral(" (") + cols + u')' + (primary ? QStringLiteral(" WITH PRIMARY") : QString()) +
           QStringLiteral(";");
}

// Stage one only, and only its F columns; the A and S columns, stage two and the first rows are
// not in it. Each table comes before its indexes, because CREATE INDEX needs the table to exist.
QStringList creationScript() {
    QStringList script;
    for (const Table& t : kStageOne) {
        const QString create = createTableSql(t);
        if (!create.isEmpty()) script << create;
        for (const Index& i : t.indexes) {
            const QString idx = createIndexSql(t, i);
            if (!idx.isEmpty()) script << idx;
        }
    }
    return script;
}

// The whole structure in one go, with all columns whatever their mark. Tables of both stages come
// before the indexes from kSized, kKeys and kSpeed, which refer to them. It makes structure only:
// the first rows are not included.
QStringList completeScript() {
    QStringList script;
    const auto everyColumn = [](const Table& t) {
        QList<const Column*> columns;
        for (const Column& c : t.columns) columns << &c;
        return columns;
    };
    for (const Table& t : kStageOne) {
        script << createTableSqlOf(t, everyColumn(t));
        for (const Index& i : t.indexes) {
            const QString idx = createIndexSql(t, i);
            if (!idx.isEmpty()) script << idx;
        }
    }
    for (const Table& t : kStageTwo) script << createTableSqlOf(t, everyColumn(t));
    // Adds just one statement, the index FAMIO on SPPREP; the sizes need no step of their own,
    // since the columns were already made at full size above.
    for (const SizedColumn& s : kSized)
        if (s.indexed) script << plainIndexSql(s.table, s.column, s.column, false);
    // Supplies the indexes that the stage two tables do not carry themselves; the entry for USERS
    // gives CREATE INDEX PrimaryKey ON USERS (IDU) WITH PRIMARY;.
    for (const Key& k : kKeys)
        script << plainIndexSql(k.table, k.primary ? "PrimaryKey" : k.column, k.column, k.primary);
    for (const SpeedIndex& x : kSpeed) script << plainIndexSql(x.table, x.name, x.columns, false);
    return script;
}

}  // namespace schema
