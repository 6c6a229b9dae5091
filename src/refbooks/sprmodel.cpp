// What a reference book window computes without the window: its filter's queries, the rows with sort keys and
// stream colours, the workload totals and footer texts. The window (frmSPRAV) only shows them.
#include "sprmodel.h"

#include <QColor>
#include <QHash>
#include <QTreeWidget>
#include <algorithm>

#include "data/globals.h"
#include "data/lessonlist.h"
#include "data/reportlist.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace {

QString num(qint64 x) { return QString::number(x); }

// A figure of a record read as a number, Null as 0.
double figure(dao::Recordset& rs, int index) { return index < 0 ? 0.0 : ValueNumber(rs.value(index)); }

// Each addition to a sum is taken to the nearest whole number, halves to the even one.
void addTo(qint32& sum, double x) {
    // Rounding happens at every step, not at the end: 0.5 added twice to 0 gives 0 both times, and
    // 3 plus 0.5 gives 4. A total can therefore depend on the order in which the rows are read.
    try {
        sum = vb::CLng(double(sum) + x);
    } catch (...) {
        // A sum past the range of whole numbers keeps what it had; such hours are no real workload.
    }
}

}  // namespace

// ---- Queries ----

QString WorkloadJoin() {
    // The RIGHT JOIN and the final LEFT JOIN keep a workload row without a classroom or lesson
    // type; the INNER JOINs drop a row whose other keys match nothing. The text ends in a blank
    // because callers append WHERE directly.
    return QStringLiteral(
        "FROM (SPPREP INNER JOIN (SPPRED INNER JOIN (SPAUD INNER JOIN (SPGRUP INNER JOIN (SPKAUD RIGHT JOIN SPNAGR "
        "ON SPKAUD.IDA = SPNAGR.IDA) ON (SPGRUP.IDG = SPNAGR.IDG) AND (SPGRUP.IDG = SPNAGR.IDG) AND (SPGRUP.IDG = "
        "SPNAGR.IDG)) ON (SPAUD.IDT = SPNAGR.IDT) AND (SPAUD.IDT = SPNAGR.IDT)) ON (SPPRED.IDD = SPNAGR.IDD) AND "
        "(SPPRED.IDD = SPNAGR.IDD)) ON (SPPREP.IDP = SPNAGR.IDP) AND (SPPREP.IDP = SPNAGR.IDP)) LEFT JOIN SPTIPZ ON "
        "SPNAGR.IDZ = SPTIPZ.IDZ ");
}

QString WorkloadSelect(int M, bool linked) {
    // CH2 and NAZNA2 are already multiplied by M, while SPNAGR.* also brings the raw CH and NAZNA.
    // With CH 3 and M 2 the list shows 6. In the main variant 0 & Null makes the text "0", so an
    // empty count becomes 0; in the linked one Null times M stays Null.
    return QStringLiteral(
               "SELECT SPNAGR.*, SPPRED.NAIM AS PREDMET, [SPGRUP]![NAIM] AS GRUP, SPGRUP.NAIM, "
               "SPPREP.FAMIO, SPKAUD.KAUDI, SPAUD.NAIM AS TAUD, [CH]*") +
           num(M) + (linked ? QStringLiteral(" AS CH2, [NAZNA]*") : QStringLiteral(" AS CH2, CLNG(0 & [NAZNA])*")) +
           num(M) +
           QStringLiteral(
               " AS NAZNA2, IIf([po_zam],\"Да\",\"Нет\") AS Po_Zam2, IIf([PRAKT],\"Да\",\"Нет\") AS PRAKT2, "
               "IIf([WITHD],\"Да\",\"Нет\") AS WITHD2, SPTIPZ.NAIM AS TIPZ ");
}

QString WorkloadSQL(int view, std::optional<qint32> key, int M) {
    if (!key) return QStringLiteral("SELECT SPNAGR.* FROM SPNAGR WHERE ((SPNAGR.IDN)=0);");
    static const char* const columns[] = {"IDP", "IDG", "IDA"};
    // A view outside 0..2 falls back to the teacher's column, so the array is never read out of
    // bounds.
    const QString column = QString::fromLatin1(columns[view >= 0 && view <= 2 ? view : 0]);
    return WorkloadSelect(M, false) + WorkloadJoin() + QStringLiteral("WHERE (((SPNAGR.") + column +
           QStringLiteral(")=") + num(*key) + QStringLiteral("));");
}

QString LinkedSQL(qint64 stream, int M) {
    return WorkloadSelect(M, true) + WorkloadJoin() + QStringLiteral("WHERE ((SPNAGR.IDNN)=") + num(stream) +
           QStringLiteral(");");
}

QString GroupTotalsSQL(qint32 group, int M) {
    const QString m = num(M), k = num(group);
    // The first half is DISTINCT: two subgroup rows of one subject with CHSEM 34 and equal CH and
    // NAZNA give one row, so 34 hours and not 68; with 34 and 36 both stay. UNION ALL then adds
    // the whole-group rows (idgg=0) without merging equal ones. The names c and n come from the
    // first half, and MakeFooter looks the fields up by them.
    return QStringLiteral("select * from ( ") + QStringLiteral("SELECT  distinct ch*") + m +
           QStringLiteral(" as c, spnagr.idd, chsem  ,NAZNA*") + m + QStringLiteral(" as n ") + WorkloadJoin() +
           QStringLiteral("WHERE (((SPNAGR.") + QStringLiteral("IDG") + QStringLiteral(")=") + k +
           QStringLiteral(")) and idgg>0 ") + QStringLiteral("order by  spnagr.idd ") +
           QStringLiteral("union all SELECT   ch*") + m + QStringLiteral(", spnagr.idd,chsem ,NAZNA*") + m +
           QStringLiteral(" ") + WorkloadJoin() + QStringLiteral("WHERE (((SPNAGR.") + QStringLiteral("IDG") +
           QStringLiteral(")=") + k + QStringLiteral(")) and idgg=0 ") + QStringLiteral("order by  spnagr.idd)");
}

QString LessonTimesSQL(std::optional<qint32> group) {
    // IDUR1 turns lesson number 0 into -1, but the order still follows the raw IDUR.
    return QStringLiteral("SELECT UR_TIME.*, iif(idur=0,-1,idur) as IDUR1 FROM UR_TIME where idg=") +
           num(group.value_or(0)) + QStringLiteral(" ORDER BY UR_TIME.IDUR;");
}

QString StudentsSQL(std::optional<qint32> group, int subgroupEntry) {
    if (!group) return QStringLiteral("SELECT SPSTUD.* FROM SPSTUD WHERE ((SPSTUD.IDS)=0);");
    QString sql = QStringLiteral("SELECT SPSTUD.*, SPGRUP.NAIM, IIf([SPSTUD].[POL],\"Ж\",\"М\") AS POL1 ") +
                  QStringLiteral("FROM SPSTUD INNER JOIN SPGRUP ON SPSTUD.IDG = SPGRUP.IDG ") +
                  QStringLiteral("WHERE (((SPSTUD.IDG)=") + num(*group) + QStringLiteral(") ");
    // Entries 0 and -1 add no condition, so both list the whole group; entry 3 asks for IDGG = 2.
    // The bracket opened after WHERE is still open here and is closed on return, with or without
    // this condition.
    if (subgroupEntry > 0) sql += QStringLiteral(" AND ((SPSTUD.IDGG)=") + num(subgroupEntry - 1) + QStringLiteral(")");
    return sql + QStringLiteral(") ") + QStringLiteral("ORDER BY SPGRUP.NAIM, SPSTUD.FAM, SPSTUD.IM, SPSTUD.OTCH;");
}

QString JournalSQL(const QString& column, qint32 key, int osnIdr) {
    // The column name goes into the query as it stands, so it must be a field of UROKI.
    return LessonListSelect() + QStringLiteral(" WHERE ((((UROKI.IDR)=") + num(osnIdr) +
           QStringLiteral(") OR ((UROKI.IDR)=0)) AND ((UROKI.ZP)=FALSE) AND ((UROKI.") + column + QStringLiteral(")=") +
           num(key) + QStringLiteral(")) ORDER BY UROKI.IDR DESC, UROKI.DAT, UROKI.UR;");
}

// ---- Rows ----

QString SprCellText(const QVariant& v) {
    QString t = ValueText(v);
    if (t.contains(QLatin1String("\r\n"))) t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    return t;
}

SprRows ReadSprRows(const SprDefinition& def, const QString& sql, bool workload, int sortCol, int M) {
    SprRows out;
    if (!DB) return out;
    std::unique_ptr<dao::Recordset> rs;
    try {
        rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
    } catch (...) {
        LogPassedError();
        return out;
    }
    // Set once the query is open, so an empty list can be told from a failed one. It stays true
    // when a later record cannot be read.
    out.opened = true;
    const int n = def.n();
    // Field positions once per query: a field the query lacks leaves its cells empty.
    QList<int> at(n + 1, -1);
    for (int j = 1; j <= n; ++j) at[j] = rs->fieldIndex(def.ColFields.value(j));
    // sortCol is one more than the column's position: 3 sorts by the field of column 2. Position 0
    // is no field, and a value out of range gives no field, which leaves the text part of the key
    // blank.
    const int keyField = sortCol >= 2 && sortCol - 1 <= n ? at[sortCol - 1] : -1;
    const int streamAt = rs->fieldIndex(QStringLiteral("IDNN"));
    const int chsemAt = rs->fieldIndex(QStringLiteral("CHSEM"));
    const int chAt = rs->fieldIndex(QStringLiteral("CH"));
    const int naznaAt = rs->fieldIndex(QStringLiteral("NAZNA"));

    // The colour of each stream met so far, by its number: rows of a stream share the colour of its first row.
    QHash<qint64, int> streamColor;
    int turn = 0;
    try {
        for (; !rs->Eof(); rs->MoveNext()) {
            SprRow row;
            row.order = int(out.rows.size());
            row.cells.reserve(n + 1);
            row.cells << QString();
            for (int j = 1; j <= n; ++j) row.cells << (at[j] < 0 ? QString() : SprCellText(rs->value(at[j])));
            if (workload) {
                const double s = streamAt < 0 ? 0.0 : vb::Val0(rs->value(streamAt));
                const qint64 stream = qint64(s);
                bool counts = true;
                // A row with stream 0 belongs to no stream: it keeps colour -1 and always counts.
                // Of three rows in stream 7 only the first read adds its hours; the others just
                // take its colour, even when they are not next to each other.
                if (stream > 0) {
                    const auto it = streamColor.constFind(stream);
                    if (it != streamColor.constEnd()) {
                        row.color = *it;
                        counts = false;
                    } else {
                        row.color = turn;
                        streamColor.insert(stream, turn);
                        // The ninth stream gets colour 0 again, so a colour alone does not
                        // identify a stream.
                        turn = (turn + 1) % 8;
                    }
                }
                if (counts) {
                    addTo(out.sums.total, figure(*rs, chsemAt));
                    // These are the raw fields, hence the factor M here; taking CH2 or NAZNA2
                    // instead would multiply twice. CHSEM is added without it.
                    addTo(out.sums.plan, figure(*rs, chAt) * M);
                    addTo(out.sums.fact, figure(*rs, naznaAt) * M);
                }
                // With sortCol 1 the keys stay empty and equal, so OrderByKey leaves the query's
                // order unchanged.
                if (sortCol != 1) {
                    const QString text = keyField < 0 ? QString() : SprCellText(rs->value(keyField));
                    // Fixed widths make a text comparison work for numbers: padded with zeros,
                    // stream 12 sorts before 100. The stream comes first to keep its rows
                    // together, and the text orders rows only within one stream. Numbers in the
                    // text part still compare as text, 10 before 9.
                    row.cells[0] =
                        vb::Format(s, QStringLiteral("000000000000000.000")) + text.left(100).leftJustified(100, u' ');
                }
            }
            out.rows << std::move(row);
        }
    } catch (...) {
        // A record that cannot be read ends the fill; the rows read so far stay, and the usage log says why the list
        // is short.
        LogPassedError();
    }
    return out;
}

void OrderByKey(QList<SprRow>& rows) {
    // Every row needs a cell 0, which ReadSprRows always supplies. Rows with equal keys stay in
    // the query's order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SprRow& a, const SprRow& b) { return dao::compareText(a.cells[0], b.cells[0]) < 0; });
}

// The lowest byte is red, so 0x0000FF is pure red and 0xFF0000 pure blue.
QColor PaletteColor(qint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

void ShowRows(QTreeWidget* lv, const QList<SprRow>& rows) {
    if (!lv) return;
    lv->setUpdatesEnabled(false);
    // Clearing deletes the old items, so pointers to them must not be used after this call.
    lv->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const SprRow& r : rows) {
        auto* item = new QTreeWidgetItem(r.cells);
        // Colour -1 leaves the item in the list's default colour; the check also keeps the index
        // inside the eight entries used.
        if (r.color >= 0 && r.color < 8) {
            const QColor c = PaletteColor(Colors[r.color]);
            for (int j = 1; j < r.cells.size(); ++j) item->setForeground(j, c);
        }
        items << item;
    }
    // From here the tree owns the items.
    lv->addTopLevelItems(items);
    lv->setUpdatesEnabled(true);
}

// ---- Workload footer ----

WorkloadFooter MakeFooter(int view, const WorkloadSums& sums, std::optional<qint32> group, int M, int N) {
    WorkloadFooter f;
    f.planCaption = QStringLiteral("План в ") + num(N) + QStringLiteral(" нед., час.:");
    f.factCaption = QStringLiteral("Факт в ") + num(N) + QStringLiteral(" нед., час.:");
    if (view != 1) {
        f.total = num(sums.total);
        f.plan = num(sums.plan);
        f.fact = num(sums.fact);
        return f;
    }
    // The passed sums are not used for a group: they count each subgroup's row, while the group's
    // own query merges equal ones.
    WorkloadSums g;
    if (group && DB) {
        try {
            auto rs = DB->OpenRecordset(GroupTotalsSQL(*group, M), dao::dbOpenSnapshot);
            const int c = rs->fieldIndex(QStringLiteral("c"));
            const int chsem = rs->fieldIndex(QStringLiteral("chsem"));
            const int n = rs->fieldIndex(QStringLiteral("n"));
            for (; !rs->Eof(); rs->MoveNext()) {
                // The query has already multiplied c and n by M. If reading fails part way, the
                // figures added so far are kept and shown.
                addTo(g.total, figure(*rs, chsem));
                addTo(g.fact, figure(*rs, n));
                addTo(g.plan, figure(*rs, c));
            }
        } catch (...) {
            LogPassedError();
        }
    }
    const qint32 limit = N * 36;
    f.total = num(g.total);
    f.fact = num(g.fact);
    f.plan = num(g.plan) + QStringLiteral(" (") + num(limit) + QStringLiteral(")");
    // Reaching the limit is still allowed: with N = 2 it is 72, so 72 stays blue and 73 turns red.
    f.planRed = g.plan > limit;
    return f;
}
