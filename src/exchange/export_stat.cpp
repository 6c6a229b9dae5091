// The statistics export's counts and writes: the stand-in files' paths, the student counts by specialty and course,
// the rows written into the 2-НК and 1-техникум tables and their CSV copies. The window is frmExport.cpp; the
// 76-КД-с form is export_76kds.cpp.
#include "export_stat.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <functional>
#include <memory>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"

namespace exportstat {

namespace {

// Ceiling of a count, the largest value of a signed 16-bit integer: a set of 40000 rows is
// reported as 32767.
constexpr int kMaxCount = 32767;

// Ends in WHERE, so a condition must follow it. Both joins are inner: a student whose group is not
// found, or whose group has no specialty row, is left out of every count.
const QString kFrom = QStringLiteral(
    " FROM (SPGRUP INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) INNER JOIN SPSTUD ON SPGRUP.IDG = SPSTUD.IDG WHERE ");

// The year folder is the current calendar year, read at each call, so the path moves on at New
// Year: in 2030 the 2-НК file is looked for under micc/2nk/2030. Nothing here checks that the file
// exists.
QString standInPath(const QString& program, const QString& file) {
    return shell::InAppPath(QStringLiteral("micc/") + program + u'/' + QString::number(QDate::currentDate().year()) +
                            u'/' + file);
}

// Shows the error and returns normally, so the caller still has to turn the failure into its own
// result.
void unhandled(const vb::RuntimeError& e) {
    ui::MsgBox(QStringLiteral("Необработанная ошибка: ") + QString::number(e.number()) + u' ' + e.description(),
               ui::vbExclamation);
}

// Asked once per run at the first row that exists; true to replace it and every later one.
bool confirmReplace(bool& asked) {
    // The flag belongs to the exporter that passes it, which starts each run with false. Only a
    // Yes sets it; after a No it stays false and the exporter has to end the run.
    if (asked) return true;
    const int answer = ui::MsgBox(QStringLiteral("Сведения об образавательном учереждении были занесены ранее. "
                                                 "Экспорт может заменить ранее внесенные сведения.\r\nПродолжить? "),
                                  ui::vbYesNo);
    if (answer != ui::vbYes) return false;
    asked = true;
    return true;
}

// How writing one row ended.
enum class RowWrite { Written, Stopped, Failed };

// Writes one row of a target table: a new row through `fill`, or, when a row with its key is already there
// (error 3022), that row as `existingSql` finds it with `key`, after the run's one question; `fill` is told
// whether it writes over a found row. Any other error is shown and ends the row.
RowWrite writeOrReplace(dao::Database& target, const QString& table, const QString& existingSql,
                        const QList<QVariant>& key, bool& asked,
                        const std::function<void(dao::Recordset&, bool replacing)>& fill) {
    // Turns true at most once, so the loop makes no more than two passes: try a new row, then
    // write over the found one. A 3022 met while already editing is handled as any other error.
    // For a row that exists `fill` runs twice, and so do the count queries inside it.
    bool editing = false;
    std::unique_ptr<dao::Recordset> rs;
    for (;;) {
        try {
            // Opened only when nothing is held: on the second pass `rs` is already the set found
            // by `existingSql`, and reopening the table would lose the position on that row.
            if (!rs) rs = target.OpenRecordset(table, dao::dbOpenTable);
            if (editing)
                rs->Edit();
            else
                rs->AddNew();
            fill(*rs, editing);
            rs->Update();
            return RowWrite::Written;
        } catch (const vb::RuntimeError& e) {
            if (e.number() == 3022 && !editing) {
                try {
                    // The pending new row is dropped before the set is exchanged for the one
                    // holding the existing row. This comes before the question, so a lookup that
                    // fails is shown as an error and the user is not asked about it.
                    rs->CancelUpdate();
                    rs = target.OpenRecordset(existingSql, dao::dbOpenDynaset, key);
                } catch (const vb::RuntimeError& e2) {
                    unhandled(e2);
                    return RowWrite::Failed;
                }
                editing = true;
                // A No leaves before `Edit` is reached, so the found row keeps its old values.
                if (!confirmReplace(asked)) return RowWrite::Stopped;
                continue;
            }
            // Errors thrown inside `fill` end here too, before `Update`, so a half-filled row is
            // not stored by this function.
            unhandled(e);
            return RowWrite::Failed;
        }
    }
}

// The specialty codes of the program's database that are not Null, in table order; none when the table cannot
// be read (the error is handed to the caller).
QList<QVariant> specialtyCodes() {
    QList<QVariant> codes;
    // Codes are not made distinct: one that stands in two SPOTD rows comes back twice and is
    // exported twice.
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT KOD FROM SPOTD;"), dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QVariant kod = rs->value(0);
        if (!kod.isNull()) codes << kod;
    }
    return codes;
}

// One value as a field of a semicolon-separated line; Null becomes an empty field.
QString csvValue(const QVariant& v) {
    if (v.isNull()) return {};
    QString text;
    switch (v.typeId()) {
        case QMetaType::QDateTime: {
            // A time of exactly midnight is taken as a plain date and written without the time.
            const QDateTime dt = v.toDateTime();
            text = dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                            : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            break;
        }
        // True is written as -1, the same form the count queries compare POL and FINAL with.
        case QMetaType::Bool: text = v.toBool() ? QStringLiteral("-1") : QStringLiteral("0"); break;
        default: text = v.toString();
    }
    // Checked on the finished text, whatever type it came from. Inner quotes are doubled before
    // the outer pair is added: a;"b" becomes "a;""b""".
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

}  // namespace

QString Db2NKPath() { return standInPath(QStringLiteral("2nk"), QStringLiteral("db2nk.db")); }
QString Db1TehPath() { return standInPath(QStringLiteral("1-tehnikum"), QStringLiteral("data_2k.db")); }

// Counts from the current position onwards and leaves the set moved, so the caller cannot go on
// reading from where it was. No set at all counts as 0.
int podschet_strok_v_op(dao::Recordset* rs) {
    if (!rs) return 0;
    int n = 0;
    try {
        for (; !rs->Eof() && n < kMaxCount; rs->MoveNext()) ++n;
    } catch (const vb::RuntimeError&) {
        // The rows read so far are counted; the step that failed is named in the usage log.
        LogPassedError();
    }
    return n;
}

// `tip` picks the condition, and each `?` takes its value from `params` in the same order: tip 3
// with year 2 binds the code first, then 2. Tips 4 and 5 ignore `kodSpec`, so the 76-КД-с form
// passes an empty one; the year matters only to tips 3, 4 and 5, and the other callers pass 0.
int dannie_po_specialnosti(const QVariant& kodSpec, int kurs, int tip) {
    // The specialty code and the year are bound, so a code holding a quote counts like any other.
    QString where;
    QVariantList params;
    switch (tip) {
        case 1: where = QStringLiteral("SPOTD.KOD=?"), params = {kodSpec}; break;
        case 2: where = QStringLiteral("SPOTD.KOD=? AND SPGRUP.IDF=2"), params = {kodSpec}; break;
        case 3: where = QStringLiteral("SPOTD.KOD=? AND SPGRUP.KURS=?"), params = {kodSpec, kurs}; break;
        case 4: where = QStringLiteral("SPGRUP.KURS=? AND SPGRUP.IDF=2"), params = {kurs}; break;
        case 5: where = QStringLiteral("SPGRUP.KURS=?"), params = {kurs}; break;
        case 6: where = QStringLiteral("SPOTD.KOD=? AND SPSTUD.POL=-1"), params = {kodSpec}; break;
        case 7: where = QStringLiteral("SPOTD.KOD=? AND SPGRUP.FINAL=-1"), params = {kodSpec}; break;
        case 8: where = QStringLiteral("SPOTD.KOD=? AND SPGRUP.FINAL=-1 AND SPGRUP.IDF=1"), params = {kodSpec}; break;
        case 9:
            where = QStringLiteral("SPOTD.KOD=? AND SPSTUD.POL=-1 AND SPGRUP.IDF=1 AND SPGRUP.FINAL=-1"),
            params = {kodSpec};
            break;
        // An unknown tip gives 0 without touching the database or showing a message.
        default: return 0;
    }
    try {
        // Thrown inside the try so that a closed database is reported by the same message as a
        // failed query.
        if (!DB) throw vb::RuntimeError(3420, QStringLiteral("База данных не открыта"));
        auto rs =
            DB->OpenRecordset(QStringLiteral("SELECT SPSTUD.IDS") + kFrom + where + u';', dao::dbOpenSnapshot, params);
        return podschet_strok_v_op(rs.get());
    } catch (const vb::RuntimeError& e) {
        // The error stops here: the caller receives 0 and carries on with it.
        ui::MsgBox(
            QStringLiteral("Ошибка обращения к базе данных: ") + QString::number(e.number()) + u' ' + e.description(),
            ui::vbExclamation + ui::vbOKOnly);
        return 0;
    }
}

// Only updates: a missing row for this `okpo` is not created and still counts as success. False
// means that an error was shown.
bool export_T_INSTITUTION(dao::Database& target, qint64 okpo) {
    try {
        auto rs = target.OpenRecordset(QStringLiteral("SELECT * FROM T_INSTITUTION WHERE OKPO=?;"), dao::dbOpenDynaset,
                                       {okpo});
        if (rs->Eof()) return true;
        auto setting = [](const char* name) { return rsRasp ? rsRasp->value(QString::fromLatin1(name)) : QVariant(); };
        rs->Edit();
        rs->setValue(QStringLiteral("pole1"), setting("DIR_FIO"));
        rs->setValue(QStringLiteral("pole2"), setting("OTV_D"));
        rs->setValue(QStringLiteral("pole3"), setting("OTV_FIO"));
        rs->setValue(QStringLiteral("pole5"), QDate::currentDate());
        rs->setValue(QStringLiteral("Post"), setting("ADR"));
        rs->Update();
        return true;
    } catch (const vb::RuntimeError& e) {
        unhandled(e);
        return false;
    }
}

// Writes two T_DATA rows for each specialty code. A failed row is remembered in the result and the
// run goes on; a refused replacement ends it at once, and the rows already written are not undone
// here.
RunResult Export2NKRows(dao::Database& target, qint64 okpo) {
    RunResult result = RunResult::Done;
    bool asked = false;
    QList<QVariant> codes;
    try {
        codes = specialtyCodes();
    } catch (const vb::RuntimeError& e) {
        unhandled(e);
        return RunResult::DoneWithErrors;
    }
    for (const QVariant& kod : codes) {
        // The number is both the STRK of the row and the year of study whose students GR1 and GR2
        // count.
        for (const int str : {2, 1}) {
            // A row found again is replaced whole, the key columns included.
            const RowWrite w = writeOrReplace(
                target, QStringLiteral("T_DATA"),
                QStringLiteral("SELECT * FROM T_DATA WHERE OKPO=? AND VO=1 AND RAZDEL_ID=1 AND STRK=? AND SPEC=?;"),
                {okpo, str, kod.toString()}, asked, [&](dao::Recordset& rs, bool) {
                    rs.setValue(QStringLiteral("OKPO"), okpo);
                    rs.setValue(QStringLiteral("VO"), 1);
                    rs.setValue(QStringLiteral("RAZDEL_ID"), 1);
                    rs.setValue(QStringLiteral("STRK"), str);
                    rs.setValue(QStringLiteral("SPEC"), kod.toString());
                    const int inYear = dannie_po_specialnosti(kod, str, 3);
                    rs.setValue(QStringLiteral("GR1"), inYear);
                    rs.setValue(QStringLiteral("GR2"), inYear);
                    rs.setValue(QStringLiteral("GR3"), dannie_po_specialnosti(kod, str, 4));
                    double total = 0;
                    // Years 1 to 6 go to GR4 to GR9, hence the offset of 3. Counts of 25, 20, 18,
                    // 0, 0 and 0 give 63 in GR10.
                    for (int year = 1; year <= 6; ++year) {
                        const int n = dannie_po_specialnosti(kod, year, 3);
                        rs.setValue(QStringLiteral("GR%1").arg(year + 3), n);
                        total += n;
                    }
                    rs.setValue(QStringLiteral("GR10"), total);
                    // Tips 2, 6 and 7 do not look at the year, so both rows of a code get the same
                    // three values.
                    rs.setValue(QStringLiteral("GR11"), dannie_po_specialnosti(kod, 0, 2));
                    rs.setValue(QStringLiteral("GR12"), dannie_po_specialnosti(kod, 0, 6));
                    rs.setValue(QStringLiteral("GR18"), dannie_po_specialnosti(kod, 0, 7));
                });
            if (w == RowWrite::Stopped) return RunResult::Stopped;
            if (w == RowWrite::Failed) result = RunResult::DoneWithErrors;
        }
    }
    return result;
}

// Works row number by row number, reading the codes afresh for each, while the one `asked` flag
// covers all four: a Yes given in row 2 also holds for rows 3, 5 and 6.
RunResult Export1TehRows(dao::Database& target, qint64 okpo) {
    RunResult result = RunResult::Done;
    bool asked = false;
    for (const int row : {2, 3, 5, 6}) {
        QList<QVariant> codes;
        try {
            codes = specialtyCodes();
        } catch (const vb::RuntimeError& e) {
            unhandled(e);
            result = RunResult::DoneWithErrors;
            continue;
        }
        bool rowFailed = false;
        for (const QVariant& kod : codes) {
            const RowWrite w = writeOrReplace(
                target, QStringLiteral("T1"),
                QStringLiteral(
                    "SELECT * FROM T1 WHERE ID_Object=? AND ID_VO=1 AND ID_Section=1 AND ID_Row=? AND SPEC=?;"),
                {okpo, row, kod.toString()}, asked, [&](dao::Recordset& rs, bool replacing) {
                    // Replacing keeps the key columns as they are.
                    if (!replacing) {
                        rs.setValue(QStringLiteral("ID_Object"), okpo);
                        rs.setValue(QStringLiteral("ID_VO"), 1);
                        rs.setValue(QStringLiteral("ID_Section"), 1);
                        rs.setValue(QStringLiteral("ID_Row"), row);
                    }
                    rs.setValue(QStringLiteral("SPEC"), kod.toString());
                    // Rows 2 and 5 get no counts; when such a row is replaced, its p1 and P2 stay
                    // as they were.
                    if (row == 3 || row == 6) {
                        // Tip 9 is tip 8 with POL=-1 added, so P2 counts a part of the students in
                        // p1.
                        rs.setValue(QStringLiteral("p1"), dannie_po_specialnosti(kod, 0, 8));
                        rs.setValue(QStringLiteral("P2"), dannie_po_specialnosti(kod, 0, 9));
                    }
                });
            if (w == RowWrite::Stopped) return RunResult::Stopped;
            rowFailed = w == RowWrite::Failed;
            // A failure ends this row number; the next one is still exported.
            if (rowFailed) break;
        }
        if (rowFailed) result = RunResult::DoneWithErrors;
    }
    return result;
}

bool WriteTablesCsv(dao::Database& target, const QStringList& tables) {
    // The copies go beside the target database file, each named after its table: T1 becomes
    // T1.csv.
    const QString folder = QFileInfo(target.Name()).absolutePath();
    bool all = true;
    for (const QString& table : tables) {
        const QString path = QDir(folder).filePath(table + QStringLiteral(".csv"));
        // Stays empty on success; a database error and a file error both leave their text here for
        // the one check below.
        QString why;
        try {
            auto rs = target.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + u';', dao::dbOpenSnapshot);
            // The heading is written even when the table has no rows.
            QString text = rs->fieldNames().join(u';') + QStringLiteral("\r\n");
            for (; !rs->Eof(); rs->MoveNext()) {
                QStringList values;
                for (int i = 0; i < rs->FieldCount(); ++i) values << csvValue(rs->value(i));
                text += values.join(u';') + QStringLiteral("\r\n");
            }
            QStringEncoder cp1251("windows-1251");
            const QByteArray bytes = cp1251(text);
            // Opened only after the whole table has been read and encoded, so an error in reading
            // leaves an earlier copy untouched.
            QFile file(path);
            // The flush brings out a failure of the buffered write, such as a full disk, while it
            // can still be reported; on closing it would pass unnoticed.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
                !file.flush())
                why = file.errorString();
        } catch (const vb::RuntimeError& e) {
            why = QString::number(e.number()) + u' ' + e.description();
        }
        // The copy is beside the export, not the export itself: the run goes on, and says it had errors.
        if (!why.isEmpty()) {
            // `WriteLog` also makes this text the current command, under which errors passed over
            // later are logged.
            WriteLog(QStringLiteral("Не записан файл ") + QDir::toNativeSeparators(path) + QStringLiteral(": ") + why);
            all = false;
        }
    }
    return all;
}

}  // namespace exportstat
