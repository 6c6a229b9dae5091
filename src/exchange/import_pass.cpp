// The check pass and the import pass over loaded rows: names resolved to keys, cells converted and checked,
// duplicates tested, rows written with bound values, and the result texts. Loading the rows is the readers' work.
#include "exchange/import_pass.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <cmath>

#include "current/calc.h"
#include "data/diskfull.h"
#include "data/globals.h"
#include "data/lognote.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace imp {

namespace {

const int kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Lookups of names are cached for the pass: no lookup table is the imported table, so a pass never changes
// what a name finds.
class Lookups {
public:
    qint32 key(const ImportColumn& c, const QString& name) {
        const QString k = c.lookTable + u'\x1f' + c.lookField + u'\x1f' + c.field + u'\x1f' + name;
        auto it = cache_.constFind(k);
        if (it != cache_.constEnd()) return *it;
        const QString sql = QStringLiteral("SELECT * FROM ") + c.lookTable + QStringLiteral(" WHERE (Trim(") +
                            c.lookTable + u'.' + c.lookField + QStringLiteral(")=?);");
        qint32 v = 0;
        try {
            v = vb::CLng(vb::Val0(GetFieldValue(sql, c.field, {name})));
        } catch (...) {
            // A number beyond the range of whole numbers names no row.
            v = 0;
        }
        cache_.insert(k, v);
        return v;
    }

private:
    QHash<QString, qint32> cache_;
};

// A subgroup cell as the duplicate tests compare it: empty counts as subgroup 0.
QVariant subgroupParam(const QString& cell) {
    return cell.trimmed().isEmpty() ? QVariant(0) : QVariant(cell.trimmed());
}

QString cellOf(const ImportSet& set, const ImportRow& row, const QString& field) {
    const int i = set.indexOfField(field);
    return i >= 0 ? row.cells.value(i) : QString();
}

// A date as the Russian locale writes it; the common form is read here at once, any other text is left
// to the database's own reading.
QDate russianDate(const QString& text) {
    QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
    return d;
}

// A workload row as its duplicate test sees it: teacher, group, subject, lesson type and subgroup (empty as 0).
// The names of the row are compared through the keys its lookups stored.
QString workloadKey(const QVariant& idp, const QVariant& idg, const QVariant& idd, const QVariant& idz,
                    const QVariant& idgg) {
    return QStringLiteral("%1/%2/%3/%4/%5")
        .arg(vb::Val0(idp))
        .arg(vb::Val0(idg))
        .arg(vb::Val0(idd))
        .arg(vb::Val0(idz))
        .arg(vb::Val0(idgg));
}
QString workloadKey(dao::Recordset& rs) {
    return workloadKey(rs.value(QStringLiteral("IDP")), rs.value(QStringLiteral("IDG")),
                       rs.value(QStringLiteral("IDD")), rs.value(QStringLiteral("IDZ")),
                       rs.value(QStringLiteral("IDGG")));
}

// A student as the full comparison sees him: the texts without regard to letter case, the group by its key,
// the subgroup with empty as 0, the sex and the birth date.
QString studentKey(const QString& fam, const QString& doc, const QString& im, const QString& otch, const QVariant& idg,
                   const QVariant& idgg, bool female, const QDate& born) {
    return QStringList{fam.toLower(),
                       doc.toLower(),
                       im.toLower(),
                       otch.toLower(),
                       QString::number(vb::Val0(idg)),
                       QString::number(vb::Val0(idgg)),
                       female ? QStringLiteral("1") : QStringLiteral("0"),
                       born.toString(Qt::ISODate)}
        .join(u'\x1f');
}

// What the duplicate tests compare with, read once per pass; the import pass adds each row it writes.
struct Known {
    QSet<QString> workloads;
    QSet<QString> docs;
    QSet<QString> students;
};

QString studentKey(dao::Recordset& rs) {
    const QDate d = vb::DayDate(rs.value(QStringLiteral("D_R")));
    return studentKey(rs.value(QStringLiteral("FAM")).toString(), rs.value(QStringLiteral("DOC")).toString(),
                      rs.value(QStringLiteral("IM")).toString(), rs.value(QStringLiteral("OTCH")).toString(),
                      rs.value(QStringLiteral("IDG")), rs.value(QStringLiteral("IDGG")),
                      rs.value(QStringLiteral("POL")).toBool(), d);
}

void storedStudents(Known& known) {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPSTUD;"), dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString doc = rs->value(QStringLiteral("DOC")).toString();
        if (!doc.trimmed().isEmpty()) known.docs.insert(doc.toLower());
        known.students.insert(studentKey(*rs));
    }
}

// The stored workload rows, read once per pass; the import pass adds each row it writes.
QSet<QString> storedWorkloads() {
    QSet<QString> keys;
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT IDP, IDG, IDD, IDZ, IDGG FROM SPNAGR;"), dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext())
        keys.insert(workloadKey(rs->value(0), rs->value(1), rs->value(2), rs->value(3), rs->value(4)));
    return keys;
}

// The table's own duplicate test; true when the row may go on.
bool tableTest(const ImportSet& set, const ImportRow& row, dao::Recordset& rs, const Known& known) {
    const auto cell = [&](const char* field) { return cellOf(set, row, QString::fromLatin1(field)); };
    switch (set.kind) {
        case BookWorkload: return !known.workloads.contains(workloadKey(rs));
        case BookGroups:
            return RecCount(QStringLiteral("SELECT * FROM SPGRUP WHERE ((SPGRUP.NAIM)=?) AND ((SPGRUP.IDO)=?);"),
                            {rs.value(QStringLiteral("NAIM")), rs.value(QStringLiteral("IDO"))}) <= 0;
        case BookRooms:
            return vb::Val0(GetFieldValue(QStringLiteral("select IDA from SPKAUD where Trim(KAUDI)=?;"),
                                          QStringLiteral("IDA"), {cell("KAUDI").trimmed()})) <= 0;
        case BookHolidays: {
            const int month = int(std::lround(vb::Val0(GetFieldValue(
                QStringLiteral("SELECT * FROM MONTH WHERE ((MONTH.NAIM)=?);"), QStringLiteral("MN"), {cell("MN")}))));
            if (month < 1 || month > 12) return false;
            const QString dayText = cell("DAY");
            const double day = vb::Val(dayText);
            if (day < 1 || day > kMonthDays[month - 1] || vb::NumText(day) != dayText) return false;
            return RecCount(QStringLiteral("SELECT * FROM HOLI WHERE ((HOLI.DAY)=?) AND ((HOLI.MN)=?);"),
                            {int(day), month}) <= 0;
        }
        case BookStudents: {
            const QString doc = cell("DOC");
            if (!doc.trimmed().isEmpty() && known.docs.contains(doc.toLower())) return false;
            const QDate born = russianDate(cell("D_R").trimmed());
            // Without a readable birth date no stored student can match.
            if (!born.isValid()) return true;
            return !known.students.contains(studentKey(cell("FAM"), doc, cell("IM"), cell("OTCH"),
                                                       rs.value(QStringLiteral("IDG")), subgroupParam(cell("IDGG")),
                                                       YesNoCell(cell("POL").trimmed()), born));
        }
        default: return true;
    }
}

// A value of a column that may be empty, which the column cannot take: the row is written without it.
void noteLeftEmpty(const ImportColumn& c, const QString& value) {
    LogNote(QStringLiteral("Импорт: значение «%1» столбца «%2» не записано (%3); строка записана без него.")
                .arg(value.left(1000), c.caption, vb::CurrentError().text()));
}

// Processes the columns of one row into the new row of rs; returns the verdict. `unstorable` tells that a
// required column could not take its value: the row would be written without it, so it is not written.
bool processRow(const ImportSet& set, const ImportRow& row, dao::Recordset& rs, Lookups& lookups, int& group,
                const Known& known, bool& unstorable) {
    bool verdict = true;
    unstorable = false;
    for (int i = 0; i < set.columns.size(); ++i) {
        const ImportColumn& c = set.columns[i];
        const QString cell = row.cells.value(i);
        const QString value = cell.trimmed();
        if (value.isEmpty()) {
            if (c.check >= 1) verdict = false;
            continue;
        }
        if (!c.lookField.isEmpty()) {
            QString name = value;
            // A group's specialty is named by its code, the part before the first blank.
            if (set.kind == BookGroups && i == 0) name = value.section(u' ', 0, 0).trimmed();
            const qint32 key = lookups.key(c, name);
            try {
                rs.setValue(c.field, key);
            } catch (...) {
                // A checked column refuses the row (and says so); an unchecked one stays empty, as an unknown name
                // does, and the log says which value went.
                if (c.check >= 1)
                    unstorable = true;
                else
                    noteLeftEmpty(c, value);
            }
            if (key == 0 && (c.check >= 1 || (set.kind == BookGroups && i == 0))) verdict = false;
            if (set.kind == BookWorkload && i == 0 && set.check1) {
                try {
                    rs.setValue(QStringLiteral("NO_CALC"), true);
                } catch (...) {
                    LogPassedError();
                }
            }
            if (set.kind == BookWorkload && i == 1) group = key;
        } else {
            try {
                if (c.fieldType == dao::dbBoolean)
                    rs.setValue(c.field, YesNoCell(value));
                else if (c.fieldType == dao::dbDate && russianDate(value).isValid())
                    rs.setValue(c.field, russianDate(value));
                else
                    rs.setValue(c.field, value);
            } catch (...) {
                // A value the column cannot take is not stored; the verdict stands, but a required column left
                // without its value keeps the row from being written. A row written without it is logged.
                if (c.check >= 1)
                    unstorable = true;
                else
                    noteLeftEmpty(c, value);
            }
        }
        if (c.check == 2 && verdict) {
            QString sql = QStringLiteral("SELECT * FROM ") + set.table + QStringLiteral(" WHERE ((") + set.table +
                          u'.' + c.field + QStringLiteral(")=?)");
            QVariantList params{cell};
            if (set.kind == BookLessonTimes && c.field == u"IDUR") {
                sql += QStringLiteral(" AND IDG=?");
                params.append(rs.value(QStringLiteral("IDG")));
            }
            const QVariant found = GetFieldValue(sql + u';', c.field, params);
            if (!found.isNull() && found.toString() == cell) verdict = false;
        }
    }
    if (!tableTest(set, row, rs, known)) verdict = false;
    return verdict;
}

// The keys on which a row repeats an earlier one of the list, one per rule: each column that must be new,
// for holidays the day with the month, for lesson times the group with the lesson number (a number repeats
// only within its group).
QList<QString> repeatKeys(const ImportSet& set, const ImportRow& row) {
    const auto cell = [&](const char* field) { return row.cells.value(set.indexOfField(QString::fromLatin1(field))); };
    QList<QString> keys;
    if (set.kind == BookLessonTimes) {
        keys.append(cell("IDG") + u'\x1f' + cell("IDUR"));
        return keys;
    }
    for (int i = 0; i < set.columns.size(); ++i)
        keys.append(set.columns[i].check == 2 ? QStringLiteral("1") + row.cells.value(i) : QString());
    if (set.kind == BookHolidays) keys.append(cell("DAY") + u'\x1f' + cell("MN"));
    return keys;
}

const QString kRemove = QStringLiteral("удалить");

// The usage log's line for a value written cut: the table and column, both lengths and the whole text (at most a
// screenful of it: a longer one is no name the user typed).
QString cutNote(const ImportSet& set, int column, const QString& whole) {
    constexpr int kShown = 1000;
    const ImportColumn& c = set.columns[column];
    return QStringLiteral(
               "Импорт: значение столбца \"%1\" длиной %2 знаков записано в поле %3.%4 обрезанным до %5 "
               "знаков; полностью: \"%6\"")
        .arg(c.caption)
        .arg(whole.size())
        .arg(set.table, c.field)
        .arg(c.fieldSize)
        .arg(whole.size() > kShown ? whole.left(kShown) + QStringLiteral("…") : whole);
}

// Nothing of the pass reaches the file: the whole transaction is undone and no row is counted as imported.
PassResult abandonedPass(const vb::CaughtError& why) {
    try {
        if (DB->transactionLevel() > 0) DB->Rollback();
    } catch (...) {
        // Tidying up after the failure being handled, whose own error is the one that counts.
    }
    PassResult result;
    result.commitError = why.text();
    result.diskFull = IsDiskFull(why);
    return result;
}

}  // namespace

bool YesNoCell(const QString& trimmed) {
    const QString u = trimmed.toUpper();
    return u == u"ДА" || u == u"ИСТИНА" || u == u"TRUE" || u == u"Ж" || trimmed == u"1";
}

PassResult ImportRows(const ImportSet& set, ImportList& rows, bool check) {
    PassResult result;
    if (!DB || !DB->isOpen() || set.table.isEmpty()) return result;
    int selected = 0;
    for (const ImportRow& r : rows)
        if (r.selected && ++selected >= 2) break;
    const bool onlySelected = !check && selected >= 2;

    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = DB->OpenRecordset(set.table, dao::dbOpenTable);
    } catch (...) {
        LogPassedError();
        // No row can be written: the import says so, as when its commit fails, rather than that none was imported.
        if (!check) return abandonedPass(vb::CurrentError());
        return result;
    }
    Lookups lookups;
    QSet<int> groups;
    Known known;
    QList<const ImportRow*> writtenCut;  // rows written with a value cut to its column
    // One transaction holds the pass: the import pass commits it, the check pass (which writes nothing) only
    // spares the file's locking per query.
    DB->BeginTrans();
    if (set.kind == BookWorkload || set.kind == BookStudents) {
        try {
            if (set.kind == BookStudents) storedStudents(known);
            if (set.kind == BookWorkload) known.workloads = storedWorkloads();
        } catch (...) {
            LogPassedError();
        }
    }
    for (ImportRow& row : rows) {
        if (onlySelected && !row.selected) continue;
        int group = 0;
        bool verdict = false, unstorable = false, broke = false;
        try {
            rs->AddNew();
            verdict = processRow(set, row, *rs, lookups, group, known, unstorable);
        } catch (...) {
            LogPassedError();
            verdict = false;
            broke = true;
        }
        if (check) {
            try {
                rs->CancelUpdate();
            } catch (...) {
                LogPassedError();
            }
            if (verdict && !unstorable)
                ++result.accepted;
            else
                row.mark = kRemove;
            continue;
        }
        if (!verdict || unstorable) {
            try {
                rs->CancelUpdate();
            } catch (...) {
                LogPassedError();
            }
            // A row that passed its tests but cannot be stored whole, or that the file failed to test, is reported,
            // never counted as imported nor passed over as one the tests refused.
            if (verdict || broke) ++result.failedWrites;
            continue;
        }
        const QString key = set.kind == BookWorkload   ? workloadKey(*rs)
                            : set.kind == BookStudents ? studentKey(*rs)
                                                       : QString();
        const QString doc = set.kind == BookStudents ? rs->value(QStringLiteral("DOC")).toString() : QString();
        DB->BeginTrans();
        try {
            rs->Update();
            if (set.kind == BookWorkload) known.workloads.insert(key);
            if (set.kind == BookStudents) {
                known.students.insert(key);
                if (!doc.trimmed().isEmpty()) known.docs.insert(doc.toLower());
            }
            DB->CommitTrans();
            ++result.accepted;
            if (!row.uncut.isEmpty()) writtenCut.append(&row);
            if (set.kind == BookWorkload && group > 0) groups.insert(group);
        } catch (...) {
            // The row is counted as not written; why it was not is for the usage log.
            LogPassedError();
            const vb::CaughtError err = vb::CurrentError();
            try {
                if (rs->EditMode() != dao::dbEditNone) rs->CancelUpdate();
            } catch (...) {
                // Tidying up after the failure being handled, whose own error is the one that counts.
            }
            try {
                DB->Rollback();
            } catch (...) {
                // Tidying up after the failure being handled, whose own error is the one that counts.
            }
            ++result.failedWrites;
            // A disk without room takes none of the rows after it either: the pass stops and takes back what it
            // wrote, as when its commit fails.
            if (IsDiskFull(err)) {
                rs->Close();
                return abandonedPass(err);
            }
        }
    }
    rs->Close();
    if (check) {
        try {
            DB->Rollback();
        } catch (...) {
            LogPassedError();
        }
    } else {
        try {
            DB->CommitTrans();
        } catch (...) {
            return abandonedPass(vb::CurrentError());
        }
        for (const ImportRow* row : writtenCut) {
            for (auto it = row->uncut.begin(); it != row->uncut.end(); ++it) LogNote(cutNote(set, it.key(), *it));
            result.cutValues += int(row->uncut.size());
        }
        // Workload hours of each touched group, once the rows are in; a recount the disk has no room for leaves
        // the rows in and its line in the usage log.
        try {
            for (int g : groups) CalcHours(g);
        } catch (...) {
            LogPassedError();
        }
        return result;
    }
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        if (rows[i].mark == kRemove) rows.removeAt(i);
    // A row repeats when an earlier row left in the list has the same key under one rule.
    QList<QSet<QString>> seen;
    for (ImportRow& row : rows) {
        const QList<QString> keys = repeatKeys(set, row);
        if (seen.size() < keys.size()) seen.resize(keys.size());
        bool repeated = false;
        for (int k = 0; k < keys.size() && !repeated; ++k) repeated = !keys[k].isNull() && seen[k].contains(keys[k]);
        if (repeated) {
            row.mark = kRemove;
            continue;
        }
        for (int k = 0; k < keys.size(); ++k)
            if (!keys[k].isNull()) seen[k].insert(keys[k]);
    }
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        if (rows[i].mark == kRemove) {
            rows.removeAt(i);
            --result.accepted;
        }
    }
    for (const ImportRow& row : rows) result.cutValues += int(row.uncut.size());
    // A name that a column which may stay empty does not find is stored as nothing: the rows left say which.
    for (int i = 0; i < set.columns.size(); ++i) {
        const ImportColumn& c = set.columns[i];
        if (c.lookField.isEmpty() || c.check >= 1 || (set.kind == BookGroups && i == 0)) continue;
        QStringList names;
        for (const ImportRow& row : rows) {
            const QString name = row.cells.value(i).trimmed();
            if (!name.isEmpty() && !names.contains(name) && lookups.key(c, name) == 0) names.append(name);
        }
        if (!names.isEmpty()) result.notFound.append({c.caption, names});
    }
    return result;
}

QString CheckResultText(const PassResult& r) {
    QString s = QStringLiteral("Строк к добавлению: ") + QString::number(r.accepted);
    if (r.cutValues > 0)
        s += QStringLiteral(". Значений длиннее поля, которые будут обрезаны: ") + QString::number(r.cutValues);
    if (r.notFound.isEmpty()) return r.cutValues > 0 ? s + u'.' : s;
    // At most a few names per column: the list beside shows every row.
    constexpr int kShown = 5;
    QStringList parts;
    for (const auto& [caption, names] : r.notFound) {
        QStringList quoted;
        for (int k = 0; k < std::min<int>(kShown, names.size()); ++k) quoted << u'"' + names[k] + u'"';
        QString part = caption + u' ' + quoted.join(QStringLiteral(", "));
        if (names.size() > kShown) part += QStringLiteral(" и ещё ") + QString::number(names.size() - kShown);
        parts << part;
    }
    return s + QStringLiteral(". Не найдены в справочниках (эти поля останутся пустыми): ") +
           parts.join(QStringLiteral("; ")) + u'.';
}

QString ImportResultText(const PassResult& r) {
    if (r.diskFull) return DiskFullText(QStringLiteral("Импорт не выполнен: ничего не записано."));
    if (!r.commitError.isEmpty())
        return QStringLiteral("Импорт не выполнен: строки не удалось сохранить в базе данных (") + r.commitError +
               QStringLiteral("). Ничего не записано.");
    QString s = QStringLiteral("Импортировано строк: ") + QString::number(r.accepted) + u'.';
    if (r.failedWrites > 0) s += QStringLiteral(" Не записано из-за ошибок: ") + QString::number(r.failedWrites) + u'.';
    if (r.cutValues > 0)
        s += QStringLiteral(" Значений длиннее поля, записанных обрезанными: ") + QString::number(r.cutValues) + u'.';
    return s;
}

}  // namespace imp
