// The import's column sets by reference-table kind (captions, target fields, lookups, required and new cells) and
// the target columns' types read from the open file. Reading rows and writing them are the other import_ files.
#include "exchange/import_columns.h"

#include "data/globals.h"
#include "data/reportlist.h"
#include "data/utils.h"
#include "platform/db/db.h"

namespace imp {

namespace {

// Indexed directly by kind, so the order of the names is fixed: entry 2 is SPGRUP, entry 17 is
// SPVID. Entries 13 and 16 are empty because no table is imported for these kinds. Entry 11 has a
// table name although ImportColumnSet gives no column set for it.
const char* const kTables[18] = {"SPNAGR", "SPOTD", "SPGRUP", "SPPREP", "SPKAUD",  "SPAUD",
                                 "SPPRED", "SPKAF", "HOLI",   "SPPRIH", "UR_TIME", "USERS",
                                 "SPTIPZ", "",      "SPTIPG", "SPSTUD", "",        "SPVID"};

// One column of a set as it is written in the tables below. The rows are brace lists filled by
// position, so adding or moving a member here means changing the rows as well; check and sortKind
// are neighbouring ints and would swap without a compile error.
struct Row {
    const char* caption;
    double width;
    int align;
    const char* field;
    const char* lookTable;
    const char* lookField;
    int check;
    int sortKind;
};

// Decodes the literals as UTF-8, which the Cyrillic captions need. The type and size of the target
// column stay 0 here; ReadTargetTypes fills them once the table's definition can be read.
ImportColumn column(const Row& r) {
    ImportColumn c;
    c.caption = QString::fromUtf8(r.caption);
    c.width = r.width;
    c.align = r.align;
    c.field = QString::fromUtf8(r.field);
    c.lookTable = QString::fromUtf8(r.lookTable);
    c.lookField = QString::fromUtf8(r.lookField);
    c.check = r.check;
    c.sortKind = r.sortKind;
    return c;
}

QList<ImportColumn> columns(std::initializer_list<Row> rows) {
    QList<ImportColumn> out;
    for (const Row& r : rows) out.append(column(r));
    return out;
}

// Builds the full set of 16 columns first, completes two captions by position, and then drops the
// plan column if it is not wanted. The plan column and the last column both name CH as their
// target, so the field name alone does not tell them apart; the caption does.
QList<ImportColumn> workload(bool check1, int kolNed) {
    const QString weeks = QString::number(kolNed) + QStringLiteral(" нед.");
    QList<ImportColumn> set = columns({
        {"Преподаватель", 7.5, 0, "IDP", "SPPREP", "FAMIO", 1, 0},
        {"Группа", 14, 0, "IDG", "SPGRUP", "NAIM", 1, 0},
        {"П/г", 30, 2, "IDGG", "", "", 0, 1},
        {"Дисциплина", 12, 0, "IDD", "SPPRED", "NAIM", 1, 0},
        {"Аудитория", 16, 2, "IDA", "SPKAUD", "KAUDI", 0, 0},
        {"Тип аудитории", 12, 0, "IDT", "SPAUD", "NAIM", 1, 0},
        {"Всего, час.", 18, 2, "CHSEM", "", "", 1, 1},
        {"План в ", 12.5, 0, "CH", "", "", 0, 0},
        {"Начало", 12.5, 2, "DATNN", "", "", 1, 2},
        {"Окончание", 12.5, 2, "DATKK", "", "", 1, 2},
        {"С другими дисциплинами", 24, 0, "WITHD", "", "", 0, 0},
        {"Практика", 24, 0, "PRAKT", "", "", 0, 0},
        {"Только в тек.расп.", 24, 0, "Po_Zam", "", "", 0, 0},
        {"Тип занятия", 14, 0, "IDZ", "SPTIPZ", "NAIM", 1, 0},
        {"Примечание", 14, 0, "MEMO", "", "", 0, 0},
        {"Часов в ", 7, 0, "CH", "", "", 0, 0},
    });
    // The positions 7 and 15 are those of "План в " and "Часов в " in the list above and must
    // follow any change to it. With kolNed 2 the captions become "План в 2 нед." and "Часов в 2
    // нед.".
    set[7].caption += weeks;
    set[15].caption += weeks;
    // Removing the column must come after the captions are completed: it leaves 15 columns and
    // moves "Часов в " from position 15 to 14, so the index used above would then lie past the
    // end.
    if (!check1) set.removeAt(7);
    return set;
}

// Gives the columns in list order, with captions not yet passed through TermArray. Outside the
// workload set sortKind is -1. A kind without a case gives an empty list, but ImportColumnSet
// turns such kinds away before calling this.
QList<ImportColumn> columnsOf(int kind, bool check1, int kolNed) {
    switch (kind) {
        case BookWorkload: return workload(check1, kolNed);
        case BookSpecialties:
            return columns({{"Код", 8, 0, "KOD", "", "", 2, -1},
                            {"Наименование специальности", 4, 0, "NAIM", "", "", 2, -1},
                            {"Сокращение", 8, 0, "SOKR", "", "", 2, -1}});
        case BookGroups:
            // The speciality is matched by its code (SPOTD.KOD), not by its name, unlike most
            // lookups here. In each looked-up column the target field is also the name of the key
            // in the looked-up table, here IDO, and ReadDatabaseImport builds its statements on
            // that.
            return columns({{"Специальность", 3, 0, "IDO", "SPOTD", "KOD", 1, -1},
                            {"Курс", 10, 0, "KURS", "", "", 0, -1},
                            {"Группа", 10, 0, "NAIM", "", "", 2, -1},
                            {"Аудитория", 10, 0, "IDA", "SPKAUD", "KAUDI", 0, -1},
                            {"Кл. руководитель", 10, 0, "IDP", "SPPREP", "FAMIO", 0, -1},
                            {"Вид обучения", 7, 0, "IDV", "SPVID", "NAIM", 0, -1},
                            {"Тип группы", 7, 0, "IDF", "SPTIPG", "NAIM", 0, -1},
                            {"Выпускной", 7, 0, "FINAL", "", "", 0, -1},
                            {"Начало", 7, 0, "DATNN", "", "", 0, -1},
                            {"Окончание", 7, 0, "DATKK", "", "", 0, -1},
                            {"Примечание", 7, 0, "MEMO", "", "", 0, -1},
                            {"Количество, чел.", 7, 0, "kolStud", "", "", 0, -1}});
        case BookTeachers:
            return columns({{"Таб. №", 4, 0, "TABNOM", "", "", 0, -1},
                            {"Фамилия И.О.", 4, 0, "FAMIO", "", "", 2, -1},
                            {"Кафедра", 4, 0, "IDK", "SPKAF", "NAIM", 0, -1},
                            {"Аудитория", 5, 0, "IDA", "SPKAUD", "KAUDI", 0, -1},
                            {"Адрес", 4, 0, "ADRESS", "", "", 0, -1},
                            {"Телефон", 4, 0, "PHONE", "", "", 0, -1},
                            {"Примечание", 5, 0, "MEMO", "", "", 0, -1}});
        case BookRooms:
            return columns({{"Аудитория", 8, 0, "KAUDI", "", "", 2, -1},
                            {"Тип аудитории", 4, 0, "IDT", "SPAUD", "NAIM", 1, -1},
                            {"Вместимость, чел.", 4, 0, "KOL", "", "", 0, -1},
                            {"Открытие", 4, 0, "TIM1", "", "", 0, -1},
                            {"Закрытие", 4, 0, "TIM2", "", "", 0, -1},
                            {"Примечание", 4, 0, "MEMO", "", "", 0, -1}});
        case BookRoomTypes:
            return columns(
                {{"Наименование", 4, 0, "NAIM", "", "", 1, -1}, {"Сокращение", 8, 0, "SOKR", "", "", 2, -1}});
        case BookSubjects:
            return columns({{"Код", 4, 0, "KOD", "", "", 0, -1},
                            {"Наименование", 4, 0, "NAIM", "", "", 2, -1},
                            {"Полное наименование", 4, 0, "MEMO", "", "", 0, -1},
                            {"Трудность", 6, 0, "TRUD", "", "", 0, -1}});
        case BookDepartments: return columns({{"Наименование", 4, 0, "NAIM", "", "", 2, -1}});
        case BookHolidays:
            // The file holds the month as a name, which is looked up in MONTH.NAIM; the target MN
            // takes its key. The day is a plain value without a lookup.
            return columns({{"День", 8, 2, "DAY", "", "", 1, -1},
                            {"Месяц", 8, 2, "MN", "MONTH", "NAIM", 1, -1},
                            {"Наименование", 4, 0, "NAIM", "", "", 0, -1}});
        case BookBanReasons:
            return columns({{"Наименование", 4, 0, "NAIM", "", "", 2, -1},
                            {"Табель", 8, 0, "TABEL", "", "", 0, -1},
                            {"Весь день", 8, 0, "ALLDAY", "", "", 0, -1},
                            {"Рабочий день", 8, 0, "RABDAY", "", "", 0, -1}});
        case BookLessonTimes: {
            QList<ImportColumn> set = columns({{"Группа", 4, 0, "IDG", "SPGRUP", "NAIM", 1, -1},
                                               {"Номер пары", 4, 0, "IDUR", "", "", 2, -1},
                                               {"Время", 2, 0, "NAIM", "", "", 1, -1}});
            set[0].caption = Term(set[0].caption);
            return set;
        }
        case BookLessonTypes:
            return columns({{"Наименование", 3, 0, "NAIM", "", "", 2, -1},
                            {"Краткое наименование", 4, 0, "shname", "", "", 1, -1},
                            {"Примечание", 3, 0, "MEMO", "", "", 0, -1}});
        case BookGroupTypes:
        case BookStudyKinds:
            return columns(
                {{"Наименование", 4, 0, "NAIM", "", "", 2, -1}, {"Примечание", 4, 0, "MEMO", "", "", 0, -1}});
        case BookStudents:
            return columns({{"Фамилия", 3, 0, "FAM", "", "", 1, -1},
                            {"Имя", 10, 0, "IM", "", "", 1, -1},
                            {"Отчество", 10, 0, "OTCH", "", "", 1, -1},
                            {"Группа", 10, 0, "IDG", "SPGRUP", "NAIM", 1, -1},
                            {"П/г", 10, 0, "IDGG", "", "", 0, -1},
                            {"Пол", 12, 0, "POL", "", "", 0, -1},
                            {"Дата рождения", 7, 0, "D_R", "", "", 0, -1},
                            {"Удостоверение личности", 10, 0, "DOC", "", "", 0, -1},
                            {"Примечание", 10, 0, "MEMO", "", "", 0, -1}});
        default: return {};
    }
}

}  // namespace

// Compares the whole caption, letter case included, and returns the first match or -1. The
// captions compared are those after TermArray and after the week count was added, so a literal
// from the tables above may not match.
int ImportSet::indexOf(const QString& caption) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].caption == caption) return i;
    return -1;
}

// Returns the first column with this target field, or -1. In the larger workload set CH is the
// target of two columns, and "CH" gives 7, the plan column; in the smaller set it gives 14, the
// hours column.
int ImportSet::indexOfField(const QString& field) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The range check guards the array access, so kTables must have an entry for each kind up to
// BookStudyKinds. A kind outside the range gives a null string, which isEmpty treats like the
// empty entries.
QString ImportTable(int kind) {
    return kind >= 0 && kind <= BookStudyKinds ? QString::fromLatin1(kTables[kind]) : QString();
}

bool Check1FromSetting(const QString& value) {
    bool ok = false;
    // The text is read as a number after trimming, so " 1 " and "01" also tick the box, while "",
    // "2" and "True" leave it unticked.
    const int v = value.trimmed().toInt(&ok);
    return ok && v == 1;
}

std::optional<ImportSet> ImportColumnSet(int kind, bool check1, int kolNed) {
    // This test comes before the table and the columns are looked up, so the code below works with
    // a kind that has both. The users' table is turned away here even though ImportTable names it.
    if (kind < 0 || kind > BookStudyKinds || kind == BookUsers || kind == 13 || kind == kRefusedKind)
        return std::nullopt;
    ImportSet set;
    set.kind = kind;
    set.table = ImportTable(kind);
    set.check1 = check1;
    set.columns = columnsOf(kind, check1, kolNed);
    // TermArray takes and returns a variant list, so the captions are passed as a list and put
    // back by position. Header texts in a source file are therefore compared with the replaced
    // captions, not with the literals above.
    QVariantList captions;
    for (const ImportColumn& c : set.columns) captions.append(c.caption);
    const QVariantList termed = TermArray(captions, 0).toList();
    // The double bound keeps the original captions for the tail if the returned list is shorter
    // than the set.
    for (int i = 0; i < set.columns.size() && i < termed.size(); ++i) set.columns[i].caption = termed[i].toString();
    return set;
}

void ReadTargetTypes(ImportSet& set) {
    // Cleared before anything can return or throw, so a set read earlier against another file does
    // not keep old types. 0 then means unknown for the code that uses them.
    for (ImportColumn& c : set.columns) {
        c.fieldType = 0;
        c.fieldSize = 0;
    }
    try {
        // The order matters: the pointer is tested before it is used, and TableDefs is asked only
        // on an open database. Any failed test leaves the types unknown and is not an error.
        if (!DB || !DB->isOpen() || set.table.isEmpty() || !DB->TableDefs.contains(set.table)) return;
        const dao::TableDef def = DB->TableDefs[set.table];
        for (ImportColumn& c : set.columns) {
            // A target the table lacks keeps 0 and 0 while the other columns are still read.
            if (c.field.isEmpty() || !def.Fields.contains(c.field)) continue;
            const dao::Field& f = def.Fields[c.field];
            c.fieldType = f.Type;
            c.fieldSize = f.Size;
        }
    } catch (...) {
        // The error is logged and not passed on. Columns read before it keep their types, the rest
        // stay unknown.
        LogPassedError();
    }
}

}  // namespace imp
