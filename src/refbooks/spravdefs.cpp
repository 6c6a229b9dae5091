// The reference book window's tables by kind: titles, columns, list queries, tool bar buttons, Действия entries
// and filters. Data only; the queries built from a filter and the rows read are in sprmodel.cpp.
#include "spravdefs.h"

#include <vector>

#include "data/globals.h"
#include "data/reportlist.h"

namespace {

constexpr int L = 0, R = 1, C = 2;                     // alignment
constexpr int Txt = 0, Num = 1, Dat = 2;               // sort rule
// Every definition starts with this empty column, so the columns of a kind count from 1. The
// caption numbers and SortCol in BuildSprDefinition depend on that shift.
constexpr SprColumnDef kKey = {"", "", 0, 0, L, Txt};  // position 0

// A column lists its caption, the field of the query, the width divisor, the least width, the
// alignment and the sort rule. The field has to match a name the query yields, so renaming an
// alias in the SQL means changing the column too.
struct KindDef {
    const char* sql;  // the fixed query; null where the window builds it at every fill
    std::vector<SprColumnDef> columns;
};

// Captions 8 and 9 of the workload are made from KolNed when the definition is built.
const KindDef kWorkload = {nullptr,
                           {
                               {"Преподаватель", "FAMIO", 8, 1400, L, Txt},
                               {"Группа", "GRUP", 16, 660, L, Txt},
                               {"П/г", "IDGG", 30, 340, C, Num},
                               {"Дисциплина", "PREDMET", 12, 900, L, Txt},
                               {"Аудитория", "KAUDI", 16, 740, C, Txt},
                               {"Тип аудитории", "TAUD", 12, 990, L, Txt},
                               {"Всего, час.", "CHSEM", 18, 500, C, Num},
                               {"План", "CH2", 18, 500, C, Num},
                               {"Факт", "NAZNA2", 18, 500, C, Num},
                               {"Начало", "DATNN", 18, 990, C, Dat},
                               {"Окончание", "DATKK", 18, 990, C, Dat},
                               {"С другими дисциплинами", "WITHD2", 24, 500, L, Txt},
                               {"Практика", "PRAKT2", 24, 500, L, Txt},
                               {"Только в тек.расп.", "Po_Zam2", 24, 500, L, Txt},
                               {"Тип занятия", "TIPZ", 24, 500, L, Txt},
                               {"Примечание", "MEMO", 10, 660, L, Txt},
                               {"Номер связанной нагрузки", "IDNN", 0, 0, L, Num},
                               {"Номер в БД", "IDN", 0, 0, L, Num},
                           }};

// The query is a bare table name, not a SELECT, so code working on SprSQL cannot count on finding
// a SELECT or an ORDER BY in it.
const KindDef kSpecialties = {"SPOTD",
                              {
                                  {"Код", "Kod", 8, 100, L, Txt},
                                  {"Наименование специальности", "Naim", 4, 100, L, Txt},
                                  {"Сокращение", "Sokr", 8, 100, L, Dat},
                                  {"ID", "IDO", 0, 0, L, Txt},
                              }};

// The outer joins keep a group that has no teacher, room, specialty, type or kind of study.
// Several joined tables have a NAIM, hence the alias GR and the qualified names in the columns.
// SPEC joins with &, which turns a Null into empty text: a missing code leaves just the name after
// TRIM, and a missing specialty an empty cell. The sort key uses +, which passes a Null on, so
// groups without a specialty all share a Null key.
const KindDef kGroups = {
    "SELECT SPGRUP.*, SPOTD.*, SPPREP.*, SPKAUD.*, SPTIPG.*, SPVID.*, [SPGRUP]![NAIM] AS GR, "
    "TRIM(\"\" & [SPOTD]![KOD] & \" \" & [SPOTD]![NAIM]) AS SPEC, IIF([SPGRUP]![FINAL],\"Да\",\"Нет\") AS FIN "
    "FROM (((SPKAUD RIGHT JOIN (SPGRUP LEFT JOIN SPPREP ON SPGRUP.IDP = SPPREP.IDP) ON SPKAUD.IDA = SPGRUP.IDA) "
    "LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) LEFT JOIN SPTIPG ON SPGRUP.IDF = SPTIPG.IDF) LEFT JOIN SPVID ON "
    "SPGRUP.IDV = SPVID.IDV ORDER BY [SPOTD]![Sokr]+[SPGRUP]![NAIM];",
    {
        {"Специальность", "SPEC", 6, 100, L, Txt},
        {"Курс", "KURS", 16, 100, C, Num},
        {"Группа", "GR", 8, 100, L, Txt},
        {"Аудитория", "KAUDI", 10, 100, L, Txt},
        {"Количество, чел.", "kolStud", 8, 100, L, Txt},
        {"Кл. руководитель", "FAMIO", 8, 100, L, Txt},
        {"Вид обучения", "SPVID.NAIM", 10, 100, L, Txt},
        {"Тип группы", "SPTIPG.NAIM", 10, 100, L, Txt},
        {"Выпускная", "FIN", 16, 100, C, Txt},
        {"Начало", "DATNN", 16, 100, C, Dat},
        {"Окончание", "DATKK", 16, 100, C, Dat},
        {"Примечание", "SPGRUP.MEMO", 8, 100, L, Txt},
        {"ID", "IDG", 0, 0, L, Num},
    }};

// The joins point to SPPREP, so a teacher without a department or room is still listed. NAIM here
// is the name of the department.
const KindDef kTeachers = {
    "SELECT SPPREP.*, SPKAF.*, SPKAUD.* FROM SPKAUD RIGHT JOIN (SPKAF RIGHT JOIN SPPREP ON "
    "SPKAF.IDK = SPPREP.IDK) ON SPKAUD.IDA = SPPREP.IDA ORDER BY SPPREP.FAMIO;",
    {
        {"Таб. №", "TABNOM", 8, 50, L, Txt},
        {"Фамилия И.О.", "FAMIO", 8, 50, L, Txt},
        {"Кафедра", "NAIM", 8, 50, L, Txt},
        {"Аудитория", "KAUDI", 8, 50, L, Txt},
        {"Адрес", "ADRESS", 8, 50, L, Txt},
        {"Телефон", "PHONE", 8, 50, L, Txt},
        {"Примечание", "SPPREP.MEMO", 4.5, 50, L, Txt},
        {"ID", "IDP", 0, 0, L, Num},
    }};

// The times are built as text with minutes and seconds padded to two digits, while the hour is
// not: five past eight gives "8:05:00". Compared as text, "10:00:00" would come before it, so
// these two columns carry the Dat rule. KOL2 shows a blank for a room with no capacity entered.
const KindDef kClassrooms = {
    "SELECT SPKAUD.*, SPAUD.*, iif(KOL IS NULL,\" \",KOL) AS KOL2, "
    "CSTR(HOUR(TIM1))+\":\"+right(\"00\"+CSTR(MINUTE(TIM1)),2)+\":\"+right(\"00\"+CSTR(SECOND(TIM1)),2) AS TIM11, "
    "CSTR(HOUR(TIM2))+\":\"+right(\"00\"+CSTR(MINUTE(TIM2)),2)+\":\"+right(\"00\"+CSTR(SECOND(TIM2)),2) AS TIM22 "
    "FROM SPAUD RIGHT JOIN SPKAUD ON SPAUD.IDT = SPKAUD.IDT ORDER BY SPKAUD.KAUDI;",
    {
        {"Аудитория", "KAUDI", 8, 100, L, Txt},
        {"Тип аудитории", "NAIM", 5, 100, L, Txt},
        {"Вместимость, чел.", "KOL2", 8, 100, L, Num},
        {"Время открытия", "TIM11", 8, 100, C, Dat},
        {"Время закрытия", "TIM22", 8, 100, C, Dat},
        {"Примечание", "MEMO", 5, 100, R, Txt},
        {"ID", "IDA", 0, 0, L, Num},
    }};

const KindDef kClassroomTypes = {"SELECT SPAUD.* FROM SPAUD ORDER BY SPAUD.NAIM;",
                                 {
                                     {"Наименование", "NAIM", 4, 100, L, Txt},
                                     {"Сокращение", "SOKR", 8, 100, L, Txt},
                                     {"ID", "IDT", 0, 0, L, Num},
                                 }};

// MEMO holds the full name of the subject here, whereas in the other tables with this field it is
// shown as a note.
const KindDef kSubjects = {"SELECT SPPRED.* FROM SPPRED ORDER BY SPPRED.NAIM;",
                           {
                               {"Код", "KOD", 8, 100, L, Txt},
                               {"Наименование", "NAIM", 4, 100, L, Txt},
                               {"Полное наименование", "MEMO", 3, 150, L, Txt},
                               {"ID", "IDD", 0, 0, L, Num},
                           }};

const KindDef kDepartments = {"SELECT SPKAF.* FROM SPKAF ORDER BY SPKAF.NAIM;",
                              {
                                  {"Наименование", "NAIM", 4, 100, L, Txt},
                                  {"ID", "IDK", 0, 0, L, Num},
                              }};

// MONTH is bracketed in the join because Access SQL also has a function of that name. Both tables
// have a NAIM, so the columns name the table. Ordering by the month number gives the order of the
// calendar, not of the alphabet.
const KindDef kHolidays = {
    "SELECT HOLI.*, MONTH.* FROM HOLI LEFT JOIN [MONTH] ON HOLI.MN = MONTH.MN ORDER BY HOLI.MN, "
    "HOLI.DAY;",
    {
        {"День", "DAY", 8, 100, C, Num},
        {"Месяц", "MONTH.NAIM", 8, 100, C, Txt},
        {"Наименование", "HOLI.NAIM", 4, 100, L, Txt},
        {"ID", "IDH", 0, 0, L, Num},
    }};

// RABD means something only for a reason that takes the whole day. With ALLDAY and RABDAY set the
// row shows "Да" and "Да", with ALLDAY alone "Да" and "Нет", and without ALLDAY "Нет" and an empty
// cell, whatever RABDAY holds.
const KindDef kBanReasons = {
    "SELECT SPPRIH.*, IIf([ALLDAY],\"Да\",\"Нет\") AS ALLD, "
    "IIF([ALLDAY],IIf([RABDAY],\"Да\",\"Нет\"),\"\") AS RABD FROM SPPRIH ORDER BY SPPRIH.IDI;",
    {
        {"Наименование", "NAIM", 4, 120, L, Txt},
        {"Табель", "TABEL", 8, 70, L, Txt},
        {"Весь день", "ALLD", 8, 100, L, Txt},
        {"Рабочий день", "RABD", 8, 100, L, Txt},
        {"ID", "IDI", 0, 0, L, Num},
    }};

// The query built by the window has to yield both IDUR, which is shown, and IDUR1, which fills the
// last column.
const KindDef kLessonTimes = {nullptr,
                              {
                                  {"Номер пары", "IDUR", 4, 120, L, Txt},
                                  {"Время", "NAIM", 2, 270, L, Txt},
                                  {"IDUR", "IDUR1", 0, 0, L, Num},
                              }};

const KindDef kLessonTypes = {"SELECT SPTIPZ.* FROM SPTIPZ ORDER BY SPTIPZ.NAIM;",
                              {
                                  {"Наименование", "NAIM", 3, 250, L, Txt},
                                  {"Краткое наименование", "shname", 4, 250, L, Txt},
                                  {"Примечание", "MEMO", 3, 250, L, Txt},
                                  {"ID", "IDZ", 0, 0, L, Num},
                              }};

const KindDef kGroupTypes = {"SELECT SPTIPG.* FROM SPTIPG ORDER BY SPTIPG.NAIM;",
                             {
                                 {"Наименование", "NAIM", 4, 250, L, Txt},
                                 {"Примечание", "MEMO", 2, 250, L, Txt},
                                 {"ID", "IDF", 0, 0, L, Num},
                             }};

// The query built by the window has to supply POL1 as a name of its own; the stored field is POL,
// which the student rules compare with 0 and -1.
const KindDef kStudents = {nullptr,
                           {
                               {"Фамилия", "FAM", 8, 500, L, Txt},
                               {"Имя", "IM", 12, 500, L, Txt},
                               {"Отчество", "OTCH", 12, 400, L, Txt},
                               {"Группа", "NAIM", 10, 250, L, Txt},
                               {"П/г", "IDGG", 18, 250, C, Num},
                               {"Пол", "POL1", 18, 500, C, Txt},
                               {"Дата рождения", "D_R", 8, 500, C, Dat},
                               {"Удостоверение личности", "DOC", 8, 500, L, Txt},
                               {"Примечание", "MEMO", 8, 0, L, Txt},
                               {"ID", "IDS", 0, 0, L, Txt},
                           }};

// FW is stored from 0 and shown from 1. Joining it to 0 as text guards against a Null: Null gives
// "0", so week 1 is shown, and 3 gives "03", so week 4. IDR is listed twice, once as the visible
// number and once as the last column, where the other tables keep their key.
const KindDef kProjects = {
    "SELECT SPRASP.*, IIf([SPRASP].[DEY],\"Да\",\"Нет\") AS DEY1, CBYTE(0 & FW)+1 AS FW1 FROM "
    "SPRASP ORDER BY SPRASP.IDR;",
    {
        {"№ п.п", "IDR", 18, 500, L, Num},
        {"Начало", "DAT1", 10, 800, C, Dat},
        {"Окончание", "DAT2", 10, 800, C, Dat},
        {"Примечание", "MEMO", 5, 1000, L, Txt},
        {"Начать с недели", "FW1", 10, 250, C, Num},
        {"Действует", "DEY1", 10, 250, L, Txt},
        {"IDR", "IDR", 0, 0, L, Txt},
    }};

const KindDef kKindsOfStudy = {"SELECT SPVID.* FROM SPVID ORDER BY SPVID.IDV;",
                               {
                                   {"Наименование", "NAIM", 4, 250, L, Txt},
                                   {"Примечание", "MEMO", 2, 250, L, Txt},
                                   {"ID", "IDV", 0, 0, L, Num},
                               }};

const KindDef* kindDef(int kind) {
    // The position in the array is the kind number used throughout, also by the rules of the
    // record editor, so an entry may be added at the end but not inserted. Kinds 11 and 13 have no
    // table here and stay null.
    static const KindDef* const defs[18] = {&kWorkload,       &kSpecialties, &kGroups,      &kTeachers, &kClassrooms,
                                            &kClassroomTypes, &kSubjects,    &kDepartments, &kHolidays, &kBanReasons,
                                            &kLessonTimes,    nullptr,       &kLessonTypes, nullptr,    &kGroupTypes,
                                            &kStudents,       &kProjects,    &kKindsOfStudy};
    // A kind outside 0 to 17 gives null just as the two gaps do, so callers need only one test.
    return kind >= 0 && kind < 18 ? defs[kind] : nullptr;
}

// The last value marks a separator; keyPlac has an empty caption too but is not one. The keys are
// matched by exact case in SprButtonShown, so "KeySep6" with its capital K has to be spelled the
// same in both places. The array size comes from SprButtonCount, which has to grow along with the
// list.
const SprButtonDef kButtons[SprButtonCount] = {
    {"keyAdd", "Новая строка (Insert)", false},
    {"keyEdit", "Изменить (открыть) (Enter)", false},
    {"keyCopy", "Копировать строку (F9)", false},
    {"keyDel", "Удалить строку (Delete)", false},
    {"keySep1", "", true},
    {"keyImp", "Импорт", false},
    {"keyCopyTo", "Копировать на группы...", false},
    {"keyNagrLock", "Связать/разорвать нагрузки (Ctrl+Delete)", false},
    {"keyAllDay", "Удалить всю нагрузку", false},
    {"keySep2", "", true},
    {"keyAnl", "Анализ нагрузки", false},
    {"keyJur", "Журнал занятий (Ctrl+F9)", false},
    {"keySep3", "", true},
    {"keyPlac", "", false},
    {"keySep5", "", true},
    {"keyIndRasp", "Индивидуальное расписание", false},
    {"KeySep6", "", true},
};

}  // namespace

bool SprHasDefinition(int kind) { return kindDef(kind) != nullptr; }


// Turns the rows of a KindDef into parallel lists in which one index means the same column
// everywhere. For a kind without a table the result is a default definition, with neither columns
// nor a query.
SprDefinition BuildSprDefinition(int kind) {
    SprDefinition d;
    const KindDef* k = kindDef(kind);
    if (!k) return d;
    d.Kind = kind;
    QVariantList captions;
    // Every list gets exactly one entry per column. A list filled elsewhere or skipped here would
    // shift against the others. Captions are Cyrillic and are read as UTF-8.
    auto add = [&](const SprColumnDef& col) {
        captions << QString::fromUtf8(col.caption);
        d.ColFields << QString::fromLatin1(col.field);
        d.ColWidthDiv << col.div;
        d.ColMinWidth << col.min;
        d.ColAlign << col.align;
        d.ColSortKind << col.sort;
    };
    add(kKey);
    for (const SprColumnDef& col : k->columns) add(col);
    // Position 8 is the plan and 9 the fact, counted with the key column at 0. With KolNed 2 the
    // first reads "План в 2 нед., час.". The number is fixed when the definition is built, so
    // after a change of KolNed it has to be built again.
    if (kind == 0) {
        const QString weeks = QString::number(KolNed);
        captions[8] = QStringLiteral("План в ") + weeks + QStringLiteral(" нед., час.");
        captions[9] = QStringLiteral("Факт в ") + weeks + QStringLiteral(" нед., час.");
    }
    // Comes after the workload captions are replaced, so that they pass through TermArray as well.
    d.ColCaptions = TermArray(captions).toList();
    // An empty SprSQL is the sign of a kind whose query the window builds itself: workload, lesson
    // times and students.
    if (k->sql) d.SprSQL = QString::fromUtf8(k->sql);
    // Lesson times start sorted by the time in column 2, the other kinds by their first real
    // column. Position 0 is the key column.
    d.SortCol = kind == 10 ? 2 : 1;
    return d;
}

// Gives the first of SprButtonCount entries of a static array: the caller walks it by that count
// and does not free it.
const SprButtonDef* SprButtons() { return kButtons; }

bool SprButtonShown(const QString& key, int kind) {
    // The separators are listed together with the buttons they set off, so hiding a group does not
    // leave a lone line on the bar.
    static const QStringList workloadOnly = {
        QStringLiteral("keyNagrLock"), QStringLiteral("keyAllDay"), QStringLiteral("keySep2"), QStringLiteral("keyAnl"),
        QStringLiteral("keyJur"),      QStringLiteral("keySep3"),   QStringLiteral("keyPlac")};
    static const QStringList studentsOnly = {QStringLiteral("keySep5"), QStringLiteral("keyIndRasp"),
                                             QStringLiteral("KeySep6")};
    if (key == QLatin1String("keySep1") || key == QLatin1String("keyImp")) return kind != 16;
    if (key == QLatin1String("keyCopyTo")) return kind == 0 || kind == 10;
    if (workloadOnly.contains(key)) return kind == 0;
    if (studentsOnly.contains(key)) return kind == 15;
    // Reached by the add, edit, copy and delete buttons, which suit every table, but also by any
    // key not named above: a new button appears for all kinds until it is given a condition.
    return true;
}

bool SprMenuEntryShown(int entry, int kind) {
    // Entries count from 1. The first five serve every table, 6 to 10 the workload and 11 the
    // students; 0 and anything above 11 are never shown.
    if (entry >= 1 && entry <= 5) return true;
    if (entry >= 6 && entry <= 10) return kind == 0;
    if (entry == 11) return kind == 15;
    return false;
}

SprFilterDef SprFilter(int kind) {
    // The three kinds with a filter are the same ones whose KindDef has a null query, since a
    // fixed query has no place for the filter. A filter for another kind therefore also needs its
    // query built by the window.
    switch (kind) {
        case 0: return {true, true, false};
        case 10: return {false, true, false};
        case 15: return {true, true, true};
        default: return {};
    }
}
