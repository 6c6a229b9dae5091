#include "journalrows.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <algorithm>
#include <functional>

#include "current/calc.h"
#include "data/globals.h"
#include "data/lessonlist.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/syscolor.h"
#include "refbooks/sprmodel.h"

namespace {

// A row's cell text: line breaks inside a value become one blank each.
QString cellText(const QVariant& v) {
    QString t = ValueText(v);
    if (t.contains(QLatin1String("\r\n"))) t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return t;
}

// The positions of the named fields in a query's result; throws when the result lacks one.
QList<int> fieldPositions(const dao::Recordset& rs, const QStringList& names) {
    QList<int> at;
    for (const QString& name : names) {
        const int i = rs.fieldIndex(name);
        if (i < 0) throw dao::DbError(3265, QStringLiteral("Элемент не найден в коллекции: ") + name);
        at << i;
    }
    return at;
}

// The lesson columns the lesson journal and the change-log viewer share (sub-items 2..13), then `more`.
QStringList lessonFields(const QStringList& more) {
    return QStringList{"DAT",   "URT",        "FAMIO",      "GRUP",       "IDGG",  "SPPRED.NAIM",
                       "KAUDI", "SPAUD.NAIM", "SPKAF.NAIM", "SPOTD.NAIM", "TRASP", "TZAP"} +
           more;
}

// Fills sub-items 2..13 of a lesson row: the date as the journals show it, the other columns as text.
// Returns the lesson's date.
QDate lessonCells(const dao::Recordset& rs, const QList<int>& at, int idrAt, JournalRow& row) {
    const QVariant dat = rs.value(at[0]);
    const QDate d = vb::DayDate(dat);
    const bool main = vb::Val0(rs.value(idrAt)) > 0;
    row.cells[2] = main && d.isValid() ? MainDateText(d) : cellText(dat);
    for (int i = 1; i < 12; ++i) row.cells[i + 2] = cellText(rs.value(at[i]));
    return main ? QDate() : d;
}

}  // namespace

QString MainDateText(const QDate& d) {
    const qint64 k = qint64(vb::ToSerial(d) - vb::kMainCycleStart) / 7 + 1;
    return QStringLiteral(" Нед.") + QString::number(k) + QStringLiteral(", ") + QString::number(vb::WeekdayMon(d)) +
           QStringLiteral(" д.") + vb::Format(QVariant(d), QStringLiteral("ddd"));
}

namespace {

// Appends to `out` the lesson journal's rows of an open lesson-list query, numbered by `number`.
void readLessonRows(dao::Recordset& rs, JournalFill& out, const std::function<int()>& number) {
    const QList<int> at = fieldPositions(rs, lessonFields({"UROKI.ID", "IDR", "MORE"}));
    const QColor beyondNorm(176, 96, 176);  // 0xB060B0
    QHash<QDate, QString> tips;             // a term has few dates and many lessons on each
    for (; !rs.Eof(); rs.MoveNext()) {
        JournalRow row;
        row.cells = QStringList(15, QString());
        row.cells[1] = QString::number(number());
        const QDate current = lessonCells(rs, at, at[13], row);
        row.cells[14] = cellText(rs.value(at[12]));
        if (current.isValid()) {
            auto tip = tips.constFind(current);
            if (tip == tips.constEnd())
                tip = tips.insert(current, QString::number(NomNed(current)) + QStringLiteral(" нед., ") +
                                               DayName(current) + QStringLiteral("."));
            row.dateTip = *tip;
        }
        if (rs.value(at[14]).toBool()) {
            row.color = beyondNorm;
            row.colorFrom = 2;
        }
        out.rows << std::move(row);
    }
}

void requireDatabase() {
    if (!DB) throw dao::DbError(3420, QStringLiteral("Объект недействителен или больше не существует."));
}

}  // namespace

JournalFill ReadLessonJournal(const QString& sql) {
    JournalFill out;
    try {
        requireDatabase();
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
        readLessonRows(*rs, out, [&out] { return int(out.rows.size()) + 1; });
    } catch (...) {
        out.failed = true;
    }
    return out;
}

LessonJournalReader::LessonJournalReader(const QString& sql) : sql_(sql) {
    static const QString head = LessonListSelect();
    if (!sql.startsWith(head)) {
        whole_ = true;
        return;
    }
    try {
        requireDatabase();
        // The query's conditions and order with the key alone, over those of the outer joins its conditions and order
        // name, written from the lessons outwards: a term's lessons are listed in a blink, where their every column of
        // eight tables takes seconds and hundreds of megabytes. Each join meets one row at most (the tables' keys), so
        // the joins left out change no row of the list.
        const QString tail = sql.mid(head.size());
        const auto named = [&tail](const char* table) {
            const QString t = QLatin1String(table);
            return tail.contains(t + u'.', Qt::CaseInsensitive) || tail.contains(t + u'!', Qt::CaseInsensitive) ||
                   tail.contains(u'[' + t + u']', Qt::CaseInsensitive);
        };
        const bool kaf = named("SPKAF"), otd = named("SPOTD"), aud = named("SPAUD");
        QString from = QStringLiteral("UROKI");
        const auto join = [&from](const QString& on) {
            from = u'(' + from + QStringLiteral(" LEFT JOIN ") + on + u')';
        };
        if (kaf || named("SPPREP")) join(QStringLiteral("SPPREP ON SPPREP.IDP = UROKI.IDP"));
        if (otd || named("SPGRUP")) join(QStringLiteral("SPGRUP ON UROKI.IDG = SPGRUP.IDG"));
        if (aud || named("SPKAUD")) join(QStringLiteral("SPKAUD ON UROKI.IDA = SPKAUD.IDA"));
        if (otd) join(QStringLiteral("SPOTD ON SPGRUP.IDO = SPOTD.IDO"));
        if (kaf) join(QStringLiteral("SPKAF ON SPKAF.IDK = SPPREP.IDK"));
        if (aud) join(QStringLiteral("SPAUD ON SPAUD.IDT = SPKAUD.IDT"));
        if (named("SPPRED")) join(QStringLiteral("SPPRED ON UROKI.IDD = SPPRED.IDD"));
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT UROKI.ID FROM ") + from + u' ' + tail, dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) keys_ << rs->value(0).toLongLong();
    } catch (...) {
        // Read whole, where the query's own failure, if it has one, is reported.
        keys_.clear();
        whole_ = true;
    }
}

JournalFill LessonJournalReader::next(int rows) {
    JournalFill out;
    if (whole_) {
        whole_ = false;
        return ReadLessonJournal(sql_);
    }
    // A part's keys are read in pieces of a bounded size, so that the sort's and the print's read of the rest holds
    // one piece's columns at a time.
    constexpr qsizetype kPiece = 1000;
    try {
        requireDatabase();
        while (!atEnd() && out.rows.size() < rows) {
            const qsizetype n = std::min({kPiece, keys_.size() - done_, qsizetype(rows) - out.rows.size()});
            QStringList listed;
            listed.reserve(n);
            for (qsizetype i = done_; i < done_ + n; ++i) listed << QString::number(keys_[i]);
            // The piece's lessons are picked before the joins, as the change log's part is.
            QString sql = LessonListSelect();
            sql.replace(QStringLiteral(" RIGHT JOIN UROKI ON "),
                        QStringLiteral(" RIGHT JOIN (SELECT * FROM UROKI WHERE UROKI.ID IN (") + listed.join(u',') +
                            QStringLiteral(")) AS UROKI ON "));
            auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
            JournalFill piece;
            readLessonRows(*rs, piece, [] { return 0; });
            // Back into the query's order, numbered by their place in it; a lesson removed since the keys were read
            // leaves no row.
            QHash<qint64, QList<JournalRow>> byKey;
            for (JournalRow& r : piece.rows) byKey[r.cells[14].toLongLong()] << std::move(r);
            for (qsizetype i = done_; i < done_ + n; ++i) {
                auto it = byKey.find(keys_[i]);
                if (it == byKey.end() || it->isEmpty()) continue;
                JournalRow r = it->takeFirst();
                r.cells[1] = QString::number(i + 1);
                out.rows << std::move(r);
            }
            done_ += n;
        }
    } catch (...) {
        out.failed = true;
        done_ = keys_.size();
    }
    return out;
}

QString ChangeLogSQL(qint64 after, qint64 through) {
    // The part's journal rows are picked before the joins: the engine would otherwise go through the whole journal
    // for each part to find them behind the outer joins. Journal order, so the list reads as the changes were made.
    QString sql = LessonListSelect(QStringLiteral("LAST"),
                                   QStringLiteral(", IIf([REC]=0,\"-\",IIF([REC]=1,\"+\",\"?\")) AS RECC")) +
                  QStringLiteral("ORDER BY LAST.ID;");
    sql.replace(QStringLiteral(" RIGHT JOIN LAST ON "),
                QStringLiteral(" RIGHT JOIN (SELECT * FROM LAST WHERE ((LAST.ID)>%1 And (LAST.ID)<=%2)) AS LAST ON ")
                    .arg(after)
                    .arg(through));
    return sql;
}

namespace {
// Appends the change-log rows of the keys after..through to `out`.
void readChangeLog(qint64 after, qint64 through, JournalFill& out) {
    if (!DB) throw dao::DbError(3420, QStringLiteral("Объект недействителен или больше не существует."));
    auto rs = DB->OpenRecordset(ChangeLogSQL(after, through), dao::dbOpenSnapshot);
    const QList<int> at = fieldPositions(*rs, lessonFields({"LAST.ID", "IDR", "REC", "RECC"}));
    const QColor grey = ui::ColorOf(ui::SystemColour(17), QGuiApplication::palette());  // greyed text
    for (; !rs->Eof(); rs->MoveNext()) {
        JournalRow row;
        row.cells = QStringList(17, QString());
        row.cells[1] = cellText(rs->value(at[15]));
        lessonCells(*rs, at, at[13], row);
        row.cells[16] = cellText(rs->value(at[12]));
        // A removed lesson is shown greyed.
        if (vb::Val0(rs->value(at[14])) == 0) row.color = grey;
        out.rows << std::move(row);
    }
}
}  // namespace

ChangeLogReader::ChangeLogReader() {
    after_ = -1;  // without a file the first `next` reports the fault
    try {
        if (!DB) return;
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT Min(ID) AS a, Max(ID) AS b, Count(*) AS n FROM LAST;"),
                                    dao::dbOpenSnapshot);
        if (rs->Eof()) return;
        after_ = qint64(vb::Val0(rs->value(0))) - 1;
        last_ = qint64(vb::Val0(rs->value(1)));
        total_ = qint64(vb::Val0(rs->value(2)));
    } catch (...) {
        // The first `next` meets the same fault and reports it.
        after_ = -1;
        last_ = 0;
    }
}

JournalFill ChangeLogReader::next(int rows) {
    JournalFill out;
    try {
        // Keys run on with few gaps; where a stretch of them was deleted, the step grows until rows come.
        qint64 step = std::max(rows, 1);
        while (!atEnd() && out.rows.size() < rows) {
            const qint64 through = std::min(last_, after_ + step);
            const qsizetype before = out.rows.size();
            readChangeLog(after_, through, out);
            after_ = through;
            if (out.rows.size() - before < step / 2) step *= 2;
        }
    } catch (...) {
        out.failed = true;
        after_ = last_;
    }
    return out;
}

// ---- The register of unassigned workload ----

RegisterProject RegisterProjectOf(std::optional<int> idr, const QVariant& dat1, const QVariant& dat2,
                                  const QString& memo) {
    RegisterProject p;
    p.caption = QStringLiteral("Журнал неназначенных занятий");
    if (!idr) {
        p.first = QDate(2001, 1, 1);
        p.last = QDate(2200, 1, 1);
        return p;
    }
    const QDate day0(1899, 12, 30);
    p.first = vb::DayDate(dat1);
    p.last = vb::DayDate(dat2);
    if (!p.first.isValid()) p.first = day0;
    if (!p.last.isValid()) p.last = day0;
    // A project without an end date is open-ended.
    if (p.last.year() < 2000) p.last = QDate(2270, 1, 1);
    p.caption += QStringLiteral(". Проект ") + QString::number(*idr);
    if (!memo.trimmed().isEmpty()) p.caption += QStringLiteral(": ") + memo;
    return p;
}

RegisterProject ReadRegisterProject() {
    const int v = GetVeros();
    auto rs = DB->OpenRecordset(
        QStringLiteral("SELECT * FROM SPRASP WHERE ((SPRASP.IDR)=") + QString::number(v) + QStringLiteral(");"),
        dao::dbOpenSnapshot);
    if (rs->Eof()) return RegisterProjectOf(std::nullopt, {}, {}, {});
    const QVariant memo = rs->value(QStringLiteral("Memo"));
    return RegisterProjectOf(int(vb::Val0(rs->value(QStringLiteral("IDR")))), rs->value(QStringLiteral("DAT1")),
                             rs->value(QStringLiteral("DAT2")), memo.isNull() ? QString() : memo.toString());
}

QString RegisterSQL(int chasUr, const QDate& first, const QDate& last) {
    const QString m = QString::number(chasUr);
    return QStringLiteral(
               "SELECT SPNAGR.*, SPPRED.NAIM AS PREDMET, [SPGRUP]![NAIM] AS GRUP, SPGRUP.NAIM, SPPREP.FAMIO, "
               "SPKAUD.KAUDI, SPAUD.NAIM AS TAUD, [CH]*") +
           m + QStringLiteral(" AS CH2, CLNG(0 & [NAZNA])*") + m +
           QStringLiteral(
               " AS NAZNA2, IIf([po_zam],\"Да\",\"Нет\") AS Po_Zam2, IIf([PRAKT],\"Да\",\"Нет\") AS PRAKT2, "
               "IIf([WITHD],\"Да\",\"Нет\") AS WITHD2, IIf([IDNN]>0,\"Да\",\"Нет\") AS POTOK, SPTIPZ.NAIM AS TIPZ, "
               "CLNG(0 & CH2)-CLNG(0 & NAZNA2) AS OST "
               "FROM (SPOTD INNER JOIN (SPPREP INNER JOIN (SPPRED INNER JOIN (SPAUD INNER JOIN (SPGRUP INNER JOIN "
               "(SPKAUD RIGHT JOIN SPNAGR ON SPKAUD.IDA = SPNAGR.IDA) ON SPGRUP.IDG = SPNAGR.IDG) ON SPAUD.IDT = "
               "SPNAGR.IDT) ON SPPRED.IDD = SPNAGR.IDD) ON SPPREP.IDP = SPNAGR.IDP) ON SPOTD.IDO = SPGRUP.IDO) "
               "LEFT JOIN SPTIPZ ON SPNAGR.IDZ = SPTIPZ.IDZ "
               "WHERE ((CLNG(0 & SPNAGR.CH)>CLNG(0 & [SPNAGR]![NAZNA])) AND ((SPNAGR.DATNN)<=#") +
           SqlDate(last) + QStringLiteral("#) AND ((SPNAGR.DATKK)>=#") + SqlDate(first) +
           QStringLiteral("#)) ORDER BY (SPPREP.FAMIO);");
}

QList<qint32> StreamColors(const QList<qint32>& streams, const qint32 (&palette)[8]) {
    QList<qint32> out;
    out.reserve(streams.size());
    QHash<qint32, qint32> byStream;
    int c = 0;
    for (qint32 s : streams) {
        if (s <= 0) {
            out << 0;
            continue;
        }
        auto it = byStream.find(s);
        if (it == byStream.end()) {
            it = byStream.insert(s, palette[c]);
            c = (c + 1) % 8;
        }
        out << *it;
    }
    return out;
}

JournalFill ReadRegister(int chasUr, const QDate& first, const QDate& last) {
    JournalFill out;
    QList<qint32> streams;
    try {
        if (!DB) throw dao::DbError(3420, QStringLiteral("Объект недействителен или больше не существует."));
        auto rs = DB->OpenRecordset(RegisterSQL(chasUr, first, last), dao::dbOpenSnapshot);
        const QList<int> at =
            fieldPositions(*rs, QStringList{"FAMIO",   "GRUP",   "IDGG", "PREDMET", "KAUDI", "TAUD",   "CHSEM",
                                            "CH2",     "NAZNA2", "OST",  "DATNN",   "DATKK", "WITHD2", "PRAKT2",
                                            "Po_Zam2", "POTOK",  "TIPZ", "MEMO",    "IDNN",  "IDN"});
        for (; !rs->Eof(); rs->MoveNext()) {
            JournalRow row;
            row.cells = QStringList(21, QString());
            for (int i = 0; i < 20; ++i) row.cells[i + 1] = cellText(rs->value(at[i]));
            streams << qint32(vb::Val0(rs->value(at[18])));
            out.rows << std::move(row);
        }
    } catch (...) {
        out.failed = true;
    }
    const QList<qint32> colors = StreamColors(streams, Colors);
    for (qsizetype i = 0; i < out.rows.size(); ++i)
        if (colors[i] != 0) out.rows[i].color = PaletteColor(colors[i]);
    return out;
}
