// Deleting the selected rows of a reference book: a row goes only when nothing refers to it, under the
// checks of its table; a refused row names itself and what refers to it, and the user may stop there.
#include <QTreeWidget>

#include "current/calc.h"
#include "data/diskfull.h"
#include "data/globals.h"
#include "data/lists.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"
#include "refbooks/rowcommands.h"
#include "refbooks/rowselection.h"

namespace {

// What a check asks of the database.
enum class Test {
    Count,          // rows of `table` whose `column` holds the key
    StreamLessons,  // lessons of the workload row's stream (only for a row in a stream)
    VersionInUse,   // the project is the main-timetable version in use
    Reserved,       // the kinds of study 1..4 that the state statistics rely on: a warning, never deleted
};

// How a refusal names the row.
enum class Name {
    Quoted,     // the column `caption` between double quotes
    Bare,       // the column `caption` as it is
    TabQuoted,  // "Таб.№" with the tab number, a blank and the name, between double quotes
    Workload,   // group - teacher - subject of the workload row
    KeyQuoted,  // the record key between double quotes
};

struct DelCheck {
    int kind;
    Test test;
    const char* table;
    const char* column;
    const char* opening;
    Name name;
    const char* caption;
    const char* closing;
};

// The checks of every kind, in the order they are made; the first that finds a referring row refuses.
const DelCheck kChecks[] = {
    {0, Test::StreamLessons, "UROKI", "IDNN", "Невозможно удалить нагрузку: ", Name::Workload, "",
     ", так как такие занятия имеются в расписании."},
    {0, Test::Count, "UROKI", "IDN", "Невозможно удалить нагрузку: ", Name::Workload, "",
     ", так как такие занятия имеются в расписании."},
    {1, Test::Count, "SPGRUP", "IDO", "Невозможно удалить специальность ", Name::Quoted, "Наименование специальности",
     " , так как она используется в справочнике групп."},
    {2, Test::Count, "SPNAGR", "IDG", "Невозможно удалить группу ", Name::Quoted, "Группа",
     ", так как она используется в справочнике нагрузки."},
    {2, Test::Count, "UROKI", "IDG", "Невозможно удалить группу ", Name::Quoted, "Группа",
     ", так как имеются занятия или запреты группы в расписании."},
    {3, Test::Count, "SPNAGR", "IDP", "Невозможно удалить преподавателя ", Name::TabQuoted, "",
     ", так как он обнаружен в справочнике нагрузки."},
    {3, Test::Count, "SPGRUP", "IDP", "Невозможно удалить преподавателя ", Name::Quoted, "Фамилия И.О.",
     ", так как он обнаружен в справочнике групп в графе \"Классный руководитель\"."},
    {3, Test::Count, "UROKI", "IDP", "Невозможно удалить преподавателя ", Name::Bare, "Таб. №",
     ", так как имеются занятия или запреты преподавателя в расписании."},
    {4, Test::Count, "SPNAGR", "IDA", "Невозможно удалить аудиторию ", Name::Quoted, "Аудитория",
     ", так как она используется в справочнике нагрузки."},
    {4, Test::Count, "UROKI", "IDA", "Невозможно удалить аудиторию ", Name::Quoted, "Аудитория",
     ", так как имеются учебные занятия или запреты аудитории в расписании."},
    {5, Test::Count, "SPKAUD", "IDT", "Невозможно удалить тип аудиторий ", Name::Quoted, "Наименование",
     ", так как он используется в справочнике аудиторий."},
    {5, Test::Count, "SPNAGR", "IDT", "Невозможно удалить тип аудиторий ", Name::Quoted, "Наименование",
     ", так как он используется в справочнике нагрузки."},
    {6, Test::Count, "SPNAGR", "IDD", "Невозможно удалить дисциплину ", Name::Quoted, "Наименование",
     ", так как она используется в справочнике нагрузки."},
    {6, Test::Count, "UROKI", "IDD", "Невозможно удалить дисциплину ", Name::Quoted, "Наименование",
     ", так как имеются занятия данного типа в расписании."},
    {7, Test::Count, "SPPREP", "IDK", "Невозможно удалить кафедру ", Name::Quoted, "Наименование",
     ", так как она указана в справочнике преподавателей."},
    {9, Test::Count, "UROKI", "IDI", "Невозможно удалить причину ", Name::Quoted, "Наименование",
     ", так как она используется в планшете занятий."},
    {12, Test::Count, "SPNAGR", "IDZ", "Невозможно удалить тип занятия ", Name::Quoted, "Наименование",
     ", так как он используется в справочнике нагрузки."},
    {14, Test::Count, "SPGRUP", "IDF", "Невозможно удалить тип группы ", Name::Bare, "Наименование",
     ", так как он используется в справочнике групп."},
    {16, Test::VersionInUse, "", "", "Невозможно удалить проект расписания ", Name::KeyQuoted, "",
     ", так как данный проект выбран по умолчанию."},
    {16, Test::Count, "UROKI", "IDR", "Невозможно удалить проект расписания ", Name::KeyQuoted, "",
     ", так как имеются назначенные занятия (и/или запреты), соответствующие данному проекту."},
    {17, Test::Reserved, "", "", "", Name::Quoted, "Наименование",
     " нельзя удалять из справочника, так как будет нарушена возможность экспорта данных в программы "
     "государственной отчетности."},
    {17, Test::Count, "SPGRUP", "IDV", "Невозможно удалить вид обучения ", Name::Quoted, "Наименование",
     ", так как он используется в справочнике групп."},
};

// The table and key column each kind deletes from.
struct DelTarget {
    int kind;
    const char* table;
    const char* key;
};
const DelTarget kTargets[] = {
    {0, "SPNAGR", "IDN"},  {1, "SPOTD", "IDO"},   {2, "SPGRUP", "IDG"},    {3, "SPPREP", "IDP"},
    {4, "SPKAUD", "IDA"},  {5, "SPAUD", "IDT"},   {6, "SPPRED", "IDD"},    {7, "SPKAF", "IDK"},
    {8, "HOLI", "IDH"},    {9, "SPPRIH", "IDI"},  {10, "UR_TIME", "IDUR"}, {12, "SPTIPZ", "IDZ"},
    {14, "SPTIPG", "IDF"}, {15, "SPSTUD", "IDS"}, {16, "SPRASP", "IDR"},   {17, "SPVID", "IDV"},
};

const DelTarget* targetOf(int kind) {
    for (const DelTarget& t : kTargets)
        if (t.kind == kind) return &t;
    return nullptr;
}

QString u(const char* s) { return QString::fromUtf8(s); }

QVariant workloadField(qint32 idn, const char* field) {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPNAGR WHERE IDN=?;"), dao::dbOpenSnapshot, {idn});
    return rs->Eof() ? QVariant() : rs->value(QString::fromLatin1(field));
}

// The row's name in a refusal.
QString rowName(const frmSPRAV& w, const DelCheck& c, const SelectedRow& row) {
    const QString q = QStringLiteral("\"");
    switch (c.name) {
        case Name::Quoted: return q + CellByCaption(w.def, row.item, u(c.caption)) + q;
        case Name::Bare: return CellByCaption(w.def, row.item, u(c.caption));
        case Name::TabQuoted:
            return q + QStringLiteral("Таб.№") + CellByCaption(w.def, row.item, QStringLiteral("Таб. №")) +
                   QStringLiteral(" ") + CellByCaption(w.def, row.item, QStringLiteral("Фамилия И.О.")) + q;
        case Name::KeyQuoted: return q + QString::number(row.key) + q;
        case Name::Workload: {
            const auto key = [&](const char* f) { return qint32(vb::Val0(workloadField(row.key, f))); };
            return GetNaim(ListGroups, key("IDG")).toString() + QStringLiteral(" - ") +
                   GetNaim(ListTeachers, key("IDP")).toString() + QStringLiteral(" - ") +
                   GetNaim(ListSubjects, key("IDD")).toString();
        }
    }
    return {};
}

// Whether the check finds something that refers to the row.
bool refers(const DelCheck& c, const SelectedRow& row) {
    switch (c.test) {
        case Test::Count: return CountRows(u(c.table), u(c.column), row.key) > 0;
        case Test::StreamLessons:
            return row.stream > 0 && CountRows(QStringLiteral("UROKI"), QStringLiteral("IDNN"), row.stream) > 0;
        case Test::VersionInUse: {
            auto rs = DB->OpenRecordset(QStringLiteral("SELECT RASP.VEROS FROM RASP;"), dao::dbOpenSnapshot);
            return !rs->Eof() && qint32(vb::Val0(rs->value(0))) == row.key;
        }
        case Test::Reserved: return row.key < 5;
    }
    return false;
}

// Deletes the row with what goes with it, in one transaction.
void deleteRow(const frmSPRAV& w, const SelectedRow& row, qint32 lessonGroup) {
    const int kind = w.def.Kind;
    const DelTarget* t = targetOf(kind);
    InTransaction([&] {
        const QString del = QStringLiteral("DELETE FROM ") + u(t->table) + QStringLiteral(" WHERE ") + u(t->key);
        switch (kind) {
            case 0: {
                const qint32 idg = qint32(vb::Val0(workloadField(row.key, "IDG")));
                DB->Execute(del + QStringLiteral("=?;"), {row.key});
                if (idg > 0) {
                    FillDayPr(idg);
                    CalcHours(idg);
                }
                // A stream never keeps a single member.
                if (row.stream > 0 && StreamSize(row.stream) == 1)
                    DB->Execute(QStringLiteral("UPDATE SPNAGR SET IDNN=0 WHERE IDNN=?;"), {row.stream});
                SetStatusText(QStringLiteral("Строка удалена."));
                break;
            }
            case 2:
                DB->Execute(del + QStringLiteral("=?;"), {row.key});
                DB->Execute(QStringLiteral("DELETE FROM UR_TIME WHERE IDG=?;"), {row.key});
                break;
            case 8:
                DB->Execute(del + QStringLiteral("=?;"), {row.key});
                // Planned lessons follow the days off they are counted over.
                FillDayOff();
                FillDayPr(0);
                CalcHours(0);
                break;
            case 10:
                DB->Execute(del + QStringLiteral("=? AND IDG=?;"), {row.key == -1 ? 0 : row.key, lessonGroup});
                break;
            default: DB->Execute(del + QStringLiteral("=?;"), {row.key}); break;
        }
    });
}

// Selects exactly the row at `position` (1-based) of the list; 0 selects nothing.
void selectOnly(QTreeWidget* list, int position) {
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->clearSelection();
    if (position > 0) {
        QTreeWidgetItem* item = list->topLevelItem(position - 1);
        list->setCurrentItem(item);
        item->setSelected(true);
    }
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

}  // namespace

void DelRows(frmSPRAV& w, QTreeWidget* list) {
    const int kind = w.def.Kind;
    const QList<SelectedRow> rows = SelectedRows(w.def, list);
    int remaining = int(rows.size());
    const QString question = QStringLiteral("Удалить выделенн") +
                             (remaining < 2 ? QStringLiteral("ую строку?") : QStringLiteral("ые строки?"));
    if (ui::MsgBox(question, ui::vbYesNo + ui::vbExclamation + MsgDefBtn) != ui::vbYes) {
        list->setFocus();
        return;
    }
    SetStatusText(QStringLiteral("Идет удаление строк..."));

    int deleted = 0, first = 0;
    bool changed = false;
    const std::optional<qint32> lessonGroup = kind == 10 ? w.chosenKey() : std::nullopt;
    for (const SelectedRow& row : rows) {
        if (first == 0) first = row.position;
        if (!targetOf(kind)) continue;
        if (kind == 10 && !lessonGroup) continue;  // the common lesson times are not deleted here
        try {
            const DelCheck* refusal = nullptr;
            for (const DelCheck& c : kChecks)
                if (c.kind == kind && refers(c, row)) {
                    refusal = &c;
                    break;
                }
            if (refusal) {
                const QString text = u(refusal->opening) + rowName(w, *refusal, row) + u(refusal->closing);
                if (refusal->test == Test::Reserved) {
                    ui::MsgBox(text, ui::vbOKOnly + ui::vbExclamation);
                    continue;
                }
                if (remaining > 1) {
                    if (ui::MsgBox(text + QStringLiteral("\r\n\r\nУдалить остальные выделенные строки?"),
                                   ui::vbYesNo + ui::vbExclamation + MsgDefBtn) != ui::vbYes)
                        break;
                } else {
                    ui::MsgBox(text, ui::vbOKOnly + ui::vbExclamation);
                }
                --remaining;
                continue;
            }
            deleteRow(w, row, lessonGroup.value_or(0));
            ++deleted;
            changed = true;
        } catch (const std::exception& e) {
            // The row's transaction is rolled back; the run ends rather than meet the same fault again.
            SetStatusText(QStringLiteral("Строка не удалена."));
            ui::MsgBox(CaughtErrorText(vb::CurrentError(), QStringLiteral("Строка не удалена."),
                                       QStringLiteral("Произошла непредвиденная ошибка: ") + ErrorText(e) +
                                           QStringLiteral(" Строка не удалена.")),
                       ui::vbOKOnly);
            break;
        }
    }

    SkipOnError([&] { list->setFocus(); });
    if (changed) {
        SkipOnError([&] {
            ++SprVer;
            if (SprVer > 30000) SprVer = 0;
        });
        SkipOnError([&] { w.Ref(); });
        SkipOnError([&] {
            if (list->topLevelItemCount() < first) first = list->topLevelItemCount();
        });
        SkipOnError(
            [&] { SortLV(list, w.def.SortCol, w.def.SortDesc, w.def.ColSortKind.value(w.def.SortCol - 1), 0); });
        SkipOnError([&] { selectOnly(list, first); });
    }
    SetStatusText(QStringLiteral("Удалено строк: ") + QString::number(deleted));
}
