// Linking workload rows into one stream and detaching them from it. The selection decides which: rows not
// all in one stream are linked (other streams they belong to come along whole), rows all in one stream are
// detached, and a stream is never left with a single row.
#include <QSet>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lists.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"
#include "refbooks/rowcommands.h"
#include "refbooks/rowselection.h"

namespace {

using Record = QHash<QString, QVariant>;

// Reads the database, not the list, so nullopt means the row has been deleted since the list was
// filled. Field names are kept in upper case whatever case the table uses, so a lookup must ask
// for them in capitals.
std::optional<Record> workloadRow(qint32 idn) {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPNAGR WHERE IDN=?;"), dao::dbOpenSnapshot, {idn});
    if (rs->Eof()) return std::nullopt;
    Record r;
    for (const QString& f : rs->fieldNames()) r.insert(f.toUpper(), rs->value(f));
    return r;
}

double number(const Record& r, const char* field) { return vb::Val0(r.value(QString::fromLatin1(field))); }

// Two values of a flag or date differ only when both are given.
bool differs(const Record& a, const Record& b, const char* field) {
    const QVariant x = a.value(QString::fromLatin1(field)), y = b.value(QString::fromLatin1(field));
    // A blank on either side counts as agreement: a row without a start date links with one that
    // has it.
    if (IsBlank(x) || IsBlank(y)) return false;
    if (x.typeId() == y.typeId()) return x != y;
    return ValueNumber(x) != ValueNumber(y);
}

// IDT, IDA and CHSEM must be equal as numbers, flags and dates may be blank on one side, and CH
// counts only when ref has NO_CALC set. CHSEM 36 against 34 refuses the row; DATNN given in one
// row alone does not. The CH test reads NO_CALC from ref alone, so swapping the arguments can
// change the answer.
bool agrees(const Record& ref, const Record& row) {
    for (const char* f : {"IDT", "IDA", "CHSEM"})
        if (number(ref, f) != number(row, f)) return false;
    for (const char* f : {"DATNN", "DATKK", "NO_CALC", "PO_ZAM", "PRAKT", "WITHD"})
        if (differs(ref, row, f)) return false;
    if (number(ref, "NO_CALC") != 0 && number(ref, "CH") != number(row, "CH")) return false;
    return true;
}

qint32 groupStudents(qint32 idg) {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT kolStud FROM SPGRUP WHERE IDG=?;"), dao::dbOpenSnapshot, {idg});
    return rs->Eof() ? 0 : qint32(vb::Val0(rs->value(0)));
}

// Whether the row, or any row of its stream, has lessons placed in any timetable.
bool hasPlacedLessons(const SelectedRow& row) {
    // The row's own lessons also settle the case of a row outside any stream. The join then covers
    // the other rows of the stream, selected or not.
    if (CountRows(QStringLiteral("UROKI"), QStringLiteral("IDN"), row.key) > 0) return true;
    if (row.stream <= 0) return false;
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT Count(UROKI.ID) AS n FROM UROKI INNER JOIN SPNAGR ON "
                                               "UROKI.IDN = SPNAGR.IDN WHERE SPNAGR.IDNN=?;"),
                                dao::dbOpenSnapshot, {row.stream});
    return !rs->Eof() && vb::Val0(rs->value(0)) > 0;
}

}  // namespace

// Candidates are tried in the order given, with one count query each. The fallback takes the
// larger of the highest key and the highest stream number: keys up to 120 and streams up to 95
// give 121.
qint32 FreeStreamNumber(const QList<qint32>& candidates) {
    for (qint32 c : candidates)
        if (c > 0 && StreamSize(c) == 0) return c;
    auto rs =
        DB->OpenRecordset(QStringLiteral("SELECT Max(IDN) AS a, Max(IDNN) AS b FROM SPNAGR;"), dao::dbOpenSnapshot);
    const double top = rs->Eof() ? 0 : std::max(vb::Val0(rs->value(0)), vb::Val0(rs->value(1)));
    return qint32(top) + 1;
}

void LinkNagr(frmSPRAV& w, QTreeWidget* list) {
    if (w.def.Kind != 0) return;
    // With the focus on another widget of the window, the command only calls Ref and links
    // nothing.
    if (QWidget* f = w.focusWidget(); f && f != w.Спр && f != w.Спр2) {
        w.Ref();
        return;
    }
    const auto cancel = [&] {
        SetStatusText(QStringLiteral("Операция отменена."));
        list->setFocus();
    };
    const int ask = ui::vbYesNo + MsgDefBtn;

    const QList<SelectedRow> rows = SelectedRows(w.def, list);
    const int selected = int(rows.size());
    int linked = 0;
    qint32 firstStream = 0;
    QSet<qint32> streams;
    // Two figures decide the direction. Streams 7, 7, 7 give three linked rows and one number, so
    // they are detached; 7, 7, 0 has an unlinked row and 7, 7, 9 has two numbers, so both of these
    // are linked.
    for (const SelectedRow& r : rows) {
        if (r.stream > 0) ++linked;
        if (r.stream != 0) {
            if (firstStream == 0) firstStream = r.stream;
            streams.insert(r.stream);
        }
    }
    const bool allInOne = selected > 0 && linked == selected && streams.size() == 1;
    // A lone row outside a stream has nothing to be linked to or detached from.
    if (selected == 0 || (selected == 1 && linked == 0)) {
        ui::MsgBox(QStringLiteral("Выделите строки, которые необходимо связать, либо одну или несколько ранее "
                                  "связанных строк, которые нужно рассоединить."),
                   ui::vbOKOnly + ui::vbExclamation);
        cancel();
        return;
    }

    bool link = false;
    try {
        // The check above turned away a lone row outside a stream, so this row is in one and link
        // stays false.
        if (selected == 1) {
            if (ui::MsgBox(QStringLiteral("Отсоединить нагрузку от связанных нагрузок?"), ask + ui::vbQuestion) !=
                ui::vbYes)
                return cancel();
        } else {
            const int size = StreamSize(firstStream);
            if (allInOne) {
                // Taking 2 rows out of a stream of 5 and dissolving all 5 are worded differently.
                // The size comes from the database, as the stream may have rows outside the
                // selection.
                const QString verb = linked < size ? QStringLiteral("Отсоединить") : QStringLiteral("Рассоединить");
                if (ui::MsgBox(verb + QStringLiteral(" связанные нагрузки?"), ask + ui::vbQuestion) != ui::vbYes)
                    return cancel();
            } else {
                link = true;
                if (ui::MsgBox(QStringLiteral("Связать выделенные нагрузки?"), ask + ui::vbQuestion) != ui::vbYes)
                    return cancel();
                // Merging moves whole streams, rows outside the selection included, hence a second
                // question.
                if (streams.size() >= 2 &&
                    ui::MsgBox(QStringLiteral("Выделено несколько связанных в разные связи нагрузок. Связать воедино?"),
                               ask + ui::vbExclamation) != ui::vbYes)
                    return cancel();
            }
        }

        // One warning serves the whole selection, so the loop ends at the first row with lessons.
        // It comes before any write, so declining changes nothing.
        for (const SelectedRow& r : rows) {
            if (!hasPlacedLessons(r)) continue;
            const QString text =
                QStringLiteral("По выделенным нагрузкам имеются назначенные ") +
                Term(QStringLiteral("учебные занятия")) + QStringLiteral(" (см. Журнал занятий). ") +
                (link ? QStringLiteral("Связывание") : QStringLiteral("Рассоединение")) +
                QStringLiteral(
                    " нагрузок может привести к нежелательным последствиям, например, к неправильному "
                    "подсчету количества выполненных часов. Рекомендуется в справочнике нагрузки создать "
                    "дополнительные аналогичные нагрузки с другими параметрами связывания. Продолжить?");
            if (ui::MsgBox(text, ask + ui::vbExclamation) != ui::vbYes) return cancel();
            break;
        }

        if (link) {
            // A new stream takes the first row's key, unless another stream still carries that number (its
            // head was detached): joining that stream would be wrong, so an unused number is taken.
            qint32 stream = firstStream;
            if (stream == 0) {
                QList<qint32> keys;
                for (const SelectedRow& r : rows) keys << r.key;
                stream = FreeStreamNumber(keys);
            }
            // The parameters to agree with are those of the first row still there: a row deleted since the list
            // was read has none, and would refuse the link for parameters no row has.
            std::optional<Record> first;
            // The condition tests whether a record was found, not what it holds.
            for (const SelectedRow& r : rows)
                if ((first = workloadRow(r.key))) break;
            const Record ref = first.value_or(Record());
            // Only rows for a whole group add people. A first row for a group of 25 and another
            // for a group of 20 make 45; the loop below meets the first row again, and comparing
            // IDG keeps it from being counted twice.
            qint32 students = number(ref, "IDGG") == 0 ? groupStudents(qint32(number(ref, "IDG"))) : 0;
            for (const SelectedRow& r : rows) {
                const std::optional<Record> rec = workloadRow(r.key);
                if (!rec) continue;
                // Every row is compared before the first write, so one that disagrees stops the
                // link with nothing changed.
                if (!agrees(ref, *rec)) {
                    ui::MsgBox(QStringLiteral("Связывание не выполнено, так как связываемые нагрузки должны иметь "
                                              "одинаковые параметры (количество часов, период выполнения и др.), за "
                                              "исключением параметров: ") +
                                   Term(QStringLiteral("преподаватель, группа, подгруппа, дисциплина.")) +
                                   QStringLiteral(" Занятия всех связанных нагрузок проводятся в одной аудитории в "
                                                  "одно и то же время."),
                               ui::vbOKOnly + ui::vbExclamation);
                    return cancel();
                }
                if (number(*rec, "IDGG") == 0 && number(*rec, "IDG") != number(ref, "IDG"))
                    students += groupStudents(qint32(number(*rec, "IDG")));
            }
            // Without a room there is no capacity to compare. A room that is not found counts as 0
            // places, so any students raise the question; 30 students in a room for 30 raise none.
            if (const qint32 ida = qint32(number(ref, "IDA")); ida > 0) {
                auto rs = DB->OpenRecordset(QStringLiteral("SELECT KOL FROM SPKAUD WHERE IDA=?;"), dao::dbOpenSnapshot,
                                            {ida});
                const qint32 capacity = rs->Eof() ? 0 : qint32(vb::Val0(rs->value(0)));
                if (capacity < students &&
                    ui::MsgBox(QStringLiteral("Общее количество человек для связываемых нагрузок (") +
                                   QString::number(students) +
                                   QStringLiteral(" чел.) больше, чем вместимость выбранной аудитории (") +
                                   QString::number(capacity) +
                                   QStringLiteral(" чел.). Связать выделенные нагрузки? \"Да\" - связать, \"Нет\" - "
                                                  "отменить."),
                               ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) != ui::vbYes)
                    return cancel();
            }
            InTransaction([&] {
                // With target 7 and selected rows of streams 0, 7 and 9, the first is updated by
                // its key, the second is left alone, and all rows numbered 9 move over. A second
                // selected row of stream 9 repeats an update that no longer matches anything.
                for (const SelectedRow& r : rows) {
                    if (r.stream < 1)
                        DB->Execute(QStringLiteral("UPDATE SPNAGR SET IDNN=? WHERE IDN=?;"), {stream, r.key});
                    else if (r.stream != stream)
                        DB->Execute(QStringLiteral("UPDATE SPNAGR SET IDNN=? WHERE IDNN=?;"), {stream, r.stream});
                }
            });
            // Counts the whole stream after the commit, so the figure can exceed the number of
            // selected rows.
            SetStatusText(QStringLiteral("Связано нагрузок: ") + QString::number(StreamSize(stream)));
        } else {
            InTransaction([&] {
                for (const SelectedRow& r : rows)
                    if (r.key > 0) DB->Execute(QStringLiteral("UPDATE SPNAGR SET IDNN=0 WHERE IDN=?;"), {r.key});
                // Has to follow the loop inside the same transaction, because the count must see
                // the rows just detached. Taking 2 rows out of 3 leaves 1, which is cleared too;
                // taking 1 leaves a stream of 2.
                if (StreamSize(firstStream) == 1)
                    DB->Execute(QStringLiteral("UPDATE SPNAGR SET IDNN=0 WHERE IDNN=?;"), {firstStream});
            });
            SetStatusText(QStringLiteral("Рассоединено нагрузок: ") + QString::number(selected));
        }
    } catch (const std::exception& e) {
        // Nothing of the link or unlink stays written; the user learns why.
        ui::MsgBox(QStringLiteral("Произошла ошибка базы данных: ") + ErrorText(e), ui::vbOKOnly + ui::vbCritical);
        return cancel();
    }
    // Reached only when the write went through; the cancelled paths leave without calling Ref.
    w.Ref();
    list->setFocus();
}
