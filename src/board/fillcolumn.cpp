// The cells' contents read from the database: a column's lessons, the main timetable behind a current one and the
// bans, the heads' day hints and holiday marks, a workload's underline and the information strip's counters, all
// written into the model. Painting is boardgrid.cpp; the strip's labels are laid out in infostrip.cpp.
#include "board/fillcolumn.h"

#include <QHash>
#include <cmath>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace board {

namespace {

// Doubles as a marker: ResetColumn puts this text in the tip of each shown cell, and ShowLesson
// compares against it to learn whether a lesson has already been written there. Change the text in
// this one place only, or the comparisons stop matching.
const QString kNoLesson = QStringLiteral("Нет занятия. ");
const QChar CR(13);

// Null reads as 0 here, and the code below takes a key of 0 as "none": no stream, no subgroup, no
// object.
qint32 Num(const QVariant& v) { return v.isNull() ? 0 : static_cast<qint32>(v.toLongLong()); }
QString Txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
bool Flag(const QVariant& v) { return !v.isNull() && v.toLongLong() != 0; }

// An empty name counts as contained.
bool Holds(const QString& text, const QString& part) { return part.isEmpty() || text.contains(part); }

// Indexed by kind in the same order as Rec::object. Nothing checks the index here, so callers must
// bring the kind into 0..2 first: FillColumnFromDb clamps it and DayHint returns early.
const char* const kKeyColumn[] = {"IDP", "IDG", "IDA"};

// One lesson or ban row of the column's query.
struct Rec {
    qint32 id = 0, ur = 0, idp = 0, idg = 0, idgg = 0, ida = 0, idd = 0, idn = 0, idr = 0, idnn = 0, idi = 0;
    bool zp = false, more = false;
    QDate dat;
    QString famio, kaudi, predmet, naim, n;
    qint32 object(int kind) const { return kind == 0 ? idp : kind == 1 ? idg : ida; }
};

// Pass names as false for the ban query: it selects UROKI.* alone and joins none of the tables the
// five name fields come from.
Rec Read(const dao::Recordset& rs, bool names) {
    Rec r;
    r.id = Num(rs.value(QStringLiteral("ID")));
    r.ur = Num(rs.value(QStringLiteral("UR")));
    r.idp = Num(rs.value(QStringLiteral("IDP")));
    r.idg = Num(rs.value(QStringLiteral("IDG")));
    r.idgg = Num(rs.value(QStringLiteral("IDGG")));
    r.ida = Num(rs.value(QStringLiteral("IDA")));
    r.idd = Num(rs.value(QStringLiteral("IDD")));
    r.idn = Num(rs.value(QStringLiteral("IDN")));
    r.idr = Num(rs.value(QStringLiteral("IDR")));
    r.idnn = Num(rs.value(QStringLiteral("IDNN")));
    r.idi = Num(rs.value(QStringLiteral("IDI")));
    r.zp = Flag(rs.value(QStringLiteral("ZP")));
    r.more = Flag(rs.value(QStringLiteral("MORE")));
    r.dat = rs.value(QStringLiteral("DAT")).toDate();
    if (names) {
        r.famio = Txt(rs.value(QStringLiteral("FAMIO")));
        r.kaudi = Txt(rs.value(QStringLiteral("KAUDI")));
        r.predmet = Txt(rs.value(QStringLiteral("PREDMET")));
        r.naim = Txt(rs.value(QStringLiteral("naim")));
        r.n = Txt(rs.value(QStringLiteral("n")));
    }
    return r;
}

// The lessons and bans of one object on a date (and, in the current view, on the reference date behind
// it), every name by a left join. Current-timetable rows (IDR 0) come before the main timetable's. The date, the
// reference date and the object are bound (LessonParams): every column of a kind asks in the same words, which the
// database layer translates once. On the main timetable only the shown version's rows are shown, and asking for
// that version lets the engine go straight to the date's lessons (by version and date) instead of reading every
// lesson of the group, teacher or classroom for the whole year.
QString LessonQuery(int kind, bool withReference) {
    QString sql =
        QStringLiteral("SELECT UROKI.*, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.NAIM AS PREDMET, SPGRUP.NAIM AS naim, ");
    // Both forms must open as many brackets as there are joins closed after them: five with the
    // lesson type (two closed here, three in the common part), three without. The form without
    // types still supplies an empty n, so Read can ask for that field either way.
    if (ShowTipZ)
        sql += QStringLiteral(
            "SPTIPZ.SHNAME AS n FROM (((((UROKI LEFT JOIN SPNAGR ON SPNAGR.IDN = UROKI.IDN) LEFT JOIN SPTIPZ ON "
            "SPTIPZ.IDZ = SPNAGR.IDZ) ");
    else
        sql += QStringLiteral("'' AS n FROM (((UROKI ");
    sql += QStringLiteral(
        "LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) "
        "LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG ");
    // Either form takes exactly three parameters in the order date, reference date or version,
    // object. With a reference date the versions are not filtered here, so rows of other versions
    // come back as well and FillColumnFromDb drops them.
    sql += QStringLiteral("WHERE ((UROKI.DAT = ?)");
    sql += withReference ? QStringLiteral(" OR (UROKI.DAT = ?)") : QStringLiteral(" AND (UROKI.IDR = ?)");
    // The order by IDR matters beyond tidiness: ShowMainLesson compares its caption with the one
    // ShowLesson left in the cell and asks whether the row is split, so the current lessons have
    // to be in place first.
    sql += QStringLiteral(") AND (UROKI.") + QLatin1String(kKeyColumn[kind]) +
           QStringLiteral(" = ?) ORDER BY UROKI.IDR, UROKI.ID;");
    return sql;
}

// A null reference must go together with withReference being false in LessonQuery; otherwise a
// version would be bound where a date is expected, or the reverse.
QVariantList LessonParams(qint32 id, const QDate& date, const QDate* reference, int version) {
    QVariantList params{date};
    if (reference)
        params << *reference;
    else
        params << version;
    params << id;
    return params;
}

// What the fill knows about the column it fills.
struct Column {
    Column(BoardModel& model, int column) : m(model), c(column) {}
    BoardModel& m;
    int c = 0, kind = 0;
    qint32 id = 0;
    QDate date, reference;
    int version = 0;              // the main timetable shown, or the project behind a current date
    int lines = 2;                // KolPgr
    QHash<int, QString> streams;  // the main timetable's stream caption per row and line

    BoardCell& cell(int row, int line) { return m.cell(c, row, line); }
    bool split(int row) { return lines > 1 && cell(row, 1).visible; }
};

QString TypeSuffix(const Rec& r) { return ShowTipZ ? QStringLiteral("    ") + r.n : QString(); }

// The caption a single (not stream) lesson has in a column of the kind.
QString PlainCaption(int kind, const Rec& r) {
    // ShowMainLesson rebuilds this caption for the main timetable's lesson and compares the whole
    // string with the cell's, so spacing and line break count. For a teacher column with group
    // 10А, room 12 and Физика it gives "10А   12", a line break, then "Физика".
    const QString t = TypeSuffix(r);
    switch (kind) {
        case 0: return r.naim + QStringLiteral("   ") + r.kaudi + CR + r.predmet + t;
        case 1: return r.famio + QStringLiteral("   ") + r.kaudi + CR + r.predmet + t;
        default: return r.famio + QStringLiteral(" ") + r.naim + CR + r.predmet + t;
    }
}

// Adds one member of a stream to a caption built the way a stream lesson is shown.
void AddStreamMember(int kind, const Rec& r, QString& caption) {
    const QString t = TypeSuffix(r);
    // The first member writes the subject and what the stream shares, with its own name on the
    // second line; later members only add their names. In a teacher column groups 10А and 10Б give
    // "Физика   12", a line break, then "10А 10Б".
    if (caption.isEmpty()) {
        switch (kind) {
            case 0: caption = r.predmet + t + QStringLiteral("   ") + r.kaudi + CR + r.naim; break;
            case 1: caption = r.predmet + t + QStringLiteral("   ") + r.kaudi + CR + r.famio; break;
            default: caption = r.predmet + t + QStringLiteral("   ") + r.naim + CR + r.famio; break;
        }
        return;
    }
    // In a classroom column both the teacher and the group may repeat from one member to the next,
    // so each is added only when the caption does not hold it yet.
    switch (kind) {
        case 0: caption += QStringLiteral(" ") + r.naim; break;
        case 1: caption += QStringLiteral(" ") + r.famio; break;
        default:
            if (!Holds(caption, r.famio)) caption += QStringLiteral(" ") + r.famio;
            if (!Holds(caption, r.naim)) caption += QStringLiteral(" ") + r.naim;
            break;
    }
}

// A lesson of the shown timetable.
void ShowLesson(Column& col, int row, int line, const Rec& r) {
    BoardCell& x = col.cell(row, line);
    // The positions are relied on elsewhere: MarkBans reads 1 + kind for teacher, group and
    // classroom, HighlightNagr reads 0 and 5, and AcceptsDrop takes a positive 5 as "there is a
    // lesson". For a stream the member read last leaves its keys here.
    x.CellKey = {r.idn, r.idp, r.idg, r.ida, r.idd, r.id};
    // The texts of a row's lines are kept with the row's first line.
    BoardCell& texts = col.cell(row, 0);
    texts.setText(line, 0, r.naim);
    texts.setText(line, 1, QString::number(r.idgg));
    texts.setText(line, 2, r.famio);
    texts.setText(line, 3, ShowTipZ ? r.predmet + QStringLiteral(" (") + r.n + QStringLiteral(")") : r.predmet);
    texts.setText(line, 4, r.kaudi);
    texts.setText(line, 5, r.more ? QStringLiteral("Занятие сверх нагрузки") : QString());
    if (col.kind == 1 && r.idgg > 0)
        for (int l = 1; l < col.lines; ++l) col.cell(row, l).visible = true;
    // The members of a stream arrive as separate rows for the same cell, so caption and tip are
    // built up member by member, while an ordinary lesson simply sets its caption.
    if (r.idnn > 0) {
        AddStreamMember(col.kind, r, x.caption);
        // Only the first member finds the marker text and swaps it for the heading; the following
        // ones append after it.
        if (x.toolTip == kNoLesson) x.toolTip = QStringLiteral("Поточное занятие: ");
        x.toolTip += r.famio + QStringLiteral(", ") + r.naim + QStringLiteral("-") + QString::number(r.idgg) +
                     QStringLiteral(", ") + r.kaudi + QStringLiteral(", ") + r.predmet +
                     (ShowTipZ ? QStringLiteral(", ") + r.n : QString()) + QStringLiteral(" | ");
        x.foreColor = Colors[0];
    } else {
        x.caption = PlainCaption(col.kind, r);
    }
    // In the current view a lesson starts out bold, and ShowMainLesson takes the bold away when
    // the main timetable holds the same caption. What stays bold is what differs from the main
    // timetable.
    x.bold = !col.m.mainTimetable;
    x.CellColor = kLessonCell;
    // Comes after the stream branch because it overrides both the stream's colour and the tip
    // gathered so far. Otherwise a leftover marker text is removed, so that a cell with a lesson
    // does not claim to have none.
    if (r.more) {
        x.foreColor = kBeyondNorm;
        x.toolTip = QStringLiteral("Занятие сверх нагрузки. ");
    } else if (x.toolTip == kNoLesson) {
        x.toolTip.clear();
    }
}

// A lesson of the main timetable behind a current-timetable cell.
void ShowMainLesson(Column& col, int row, int line, const Rec& r) {
    BoardCell& x = col.cell(row, line);
    // Main-timetable texts follow the shown ones in the same cell: with 2 lines, entries 0 and 1
    // hold the shown lessons and 2 and 3 the main ones, so subgroup 2 of the main timetable lands
    // in entry 3. ShowCounts reads them back by the same sum.
    const int slot = col.lines + line;
    BoardCell& texts = col.cell(row, 0);
    texts.setText(slot, 0, r.naim);
    texts.setText(slot, 1, QString::number(r.idgg));
    texts.setText(slot, 2, r.famio);
    texts.setText(slot, 3, ShowTipZ ? r.predmet + QStringLiteral(" (") + r.n + QStringLiteral(")") : r.predmet);
    texts.setText(slot, 4, r.kaudi);
    const QString t = TypeSuffix(r);
    QString tip = QStringLiteral("Осн.расп.: ");
    switch (col.kind) {
        case 0: tip += r.naim + QStringLiteral(", ") + r.kaudi; break;
        case 1: tip += r.famio + QStringLiteral(", ") + r.kaudi; break;
        default: tip += r.famio + QStringLiteral(", ") + r.naim; break;
    }
    tip += QStringLiteral(", ") + r.predmet + t + QStringLiteral(". ");
    if (x.caption == PlainCaption(col.kind, r)) x.bold = false;
    x.toolTip += tip;
    if (col.kind == 1) {
        if (r.idgg == 0 && col.split(row)) {
            for (int l = 1; l < col.lines; ++l) {
                BoardCell& y = col.cell(row, l);
                y.toolTip += tip;
                y.CellColor = kMainSlot;
                y.CellOsn = true;
            }
        } else if (r.idgg > 0 && !x.visible) {
            // The subgroup's own line is hidden when the current timetable has not split the row,
            // so its tip is also given to the first line, which the user can point at.
            col.cell(row, 0).toolTip += tip;
        }
    }
    if (r.idnn > 0) {
        QString& stream = col.streams[row * 10 + line];
        AddStreamMember(col.kind, r, stream);
        if (stream == x.caption) x.bold = false;
    }
    // Set even when a current lesson occupies the cell, so the colour alone does not mean the slot
    // is free; AcceptsDrop also looks at the lesson key.
    x.CellColor = kMainSlot;
    x.CellOsn = true;
}

QString ReasonText(qint32 idi) {
    if (idi == 0) return QStringLiteral("Причина не указана");
    return Txt(
        GetFieldValue(QStringLiteral("SELECT * FROM SPPRIH WHERE ((SPPRIH.IDI)=?);"), QStringLiteral("NAIM"), {idi}));
}

QString Whose(int kind) {
    switch (kind) {
        case 0: return Term(QStringLiteral("преподавателя"));
        case 1: return Term(QStringLiteral("группы"));
        default: return QStringLiteral("аудитории");
    }
}

// The bans of the shown timetable on the column's date. One query bounded by the date and the shown rows,
// in the order of their keys, so that the ban met last is the one entered last. The bounds are bound: every column
// asks in the same words, which the database layer translates once.
void MarkBans(Column& col) {
    if (!DB) return;
    BoardModel& m = col.m;
    // The upper bound is exclusive: with UrCur 2 and UrVid 4 the shown lesson numbers are 2 to 5.
    const int first = m.UrCur, past = m.UrCur + m.UrVid;
    auto rs = DB->OpenRecordset(
        QStringLiteral("SELECT UROKI.* FROM UROKI WHERE (UROKI.ZP = True) AND (UROKI.DAT = ?) AND (UROKI.IDR = ?) AND "
                       "(((UROKI.UR >= ?) AND (UROKI.UR < ?)) OR (UROKI.UR = 255)) ORDER BY UROKI.ID;"),
        dao::dbOpenSnapshot, {col.date, m.mainTimetable ? col.version : 0, first, past});
    for (; !rs->Eof(); rs->MoveNext()) {
        const Rec r = Read(*rs, false);
        // A lesson number becomes a row by subtracting the first one shown: with UrCur 2, a ban on
        // lesson 5 falls on row 3. A number of 255 covers all the shown rows instead.
        int from = r.ur - first, to = r.ur - first;
        if (r.ur == 255) from = 0, to = m.UrVid - 1;
        // A ban on the column's own object marks the cells whether or not they hold a lesson. The
        // reason kept is that of the last ban met, while the tips add up.
        if (r.object(col.kind) == col.id) {
            for (int row = from; row <= to; ++row) {
                QString reason;
                // Should the lookup of the reason fail, the ban is still marked, only with an
                // empty reason.
                SkipOnError([&] { reason = ReasonText(r.idi); });
                // A split group row needs the mark on each of its lines; otherwise only the first
                // line is on show.
                const int lines = col.kind == 1 && col.split(row) ? col.lines : 1;
                for (int l = 0; l < lines; ++l) {
                    BoardCell& x = col.cell(row, l);
                    x.BanReason[col.kind] = r.idi;
                    x.BanText[col.kind] = reason;
                    x.CellBan[col.kind] = true;
                    x.CellColor = kBanned;
                    x.foreColor = kRed;
                    x.toolTip += QStringLiteral("Запрет у ") + Whose(col.kind) + QStringLiteral(": ") + reason +
                                 QStringLiteral(". ");
                }
            }
        }
        // The same ban row may also concern the other two parties of a lesson shown here, such as
        // its teacher in a group column. That turns the text red and extends the tip but leaves
        // the back colour alone.
        for (int row = from; row <= to; ++row)
            for (int k = 0; k < 3; ++k) {
                if (k == col.kind) continue;
                const qint32 banned = r.object(k);
                for (int l = 0; l < col.lines; ++l) {
                    BoardCell& x = col.cell(row, l);
                    const qint32 shown = x.CellKey[static_cast<size_t>(1 + k)];
                    // Without the test for a positive key, an empty cell's 0 would match a ban row
                    // that names no object of that kind.
                    if (shown <= 0 || shown != banned) continue;
                    QString reason;
                    SkipOnError([&] { reason = ReasonText(r.idi); });
                    x.CellBan[k] = true;
                    x.BanReason[k] = r.idi;
                    x.BanText[k] = reason;
                    x.foreColor = kRed;
                    x.toolTip +=
                        QStringLiteral("Запрет у ") + Whose(k) + QStringLiteral(": ") + EndSentence(reason) + u' ';
                    break;
                }
            }
    }
}

void ResetColumn(BoardModel& m, int c) {
    for (int r = 0; r < kMaxRows; ++r)
        for (int l = 0; l < kMaxLines; ++l) {
            BoardCell& x = m.cell(c, r, l);
            const bool shown = r < m.UrVid;
            // Only the first line of a row starts visible; ShowLesson opens the others when it
            // meets a subgroup.
            x.visible = shown && l == 0;
            x.busyColor = -1;
            // Rows below the shown ones are hidden and lose the overlay colour, but their keys and
            // texts stay. CellSel is left alone in every row, since the selection is put right
            // after the fill.
            if (!shown) continue;
            x.underline = false;
            x.caption.clear();
            x.toolTip = kNoLesson;
            x.foreColor = kButtonText;
            x.bold = false;
            x.CellColor = kEmptyCell;
            x.CellOsn = false;
            x.CellBan.fill(false);
            x.BanReason.fill(0);
            for (QString& t : x.BanText) t.clear();
            x.CellKey.fill(0);
            x.clearTexts();
        }
}

}  // namespace

// Runs in a fixed order: blank the cells, read the lessons, mark the bans, mark the head, mend the
// selection, then underline and refresh the strip. Each later stage reads what the earlier ones
// wrote. The stages are wrapped separately, so that a failure in one does not stop the next. The
// top bar's element is turned away because it has no cells.
void FillColumnFromDb(BoardModel& m, int c) {
    if (c == kHolder || c < 0 || c >= kMaxColumns) return;
    SkipOnError([&] { ResetColumn(m, c); });
    BoardColumn& head = m.column(c);
    // Without a valid selected object the cells stay blank, yet the head mark, the selection and
    // the strip below are still brought up to date.
    const bool chosen = !head.objects.isEmpty() && head.listIndex >= 0 && head.listIndex < head.objects.size();
    if (!chosen) {
        head.hint.clear();
    } else {
        Column col(m, c);
        col.id = head.objectKey();
        // The kind becomes an index into kKeyColumn and the ban arrays, so a tag of "3" is taken
        // as 2 and "-1" as 0.
        col.kind = std::clamp(head.kind(), 0, 2);
        col.date = head.date;
        col.lines = m.kolPgr();
        SkipOnError([&] {
            // On the main timetable the version is the one whose lessons are shown, and the global
            // DocIDR is refreshed on the way. On a current date it is the project whose main
            // lessons appear behind the current ones; the other values GetProject hands back are
            // not used.
            if (m.mainTimetable) {
                DocIDR = StoredVersion();
                col.version = BoardVersion(DocIDR);
            } else {
                int fw = 0;
                QDate d1, d2;
                col.version = GetProject(col.date, fw, d1, d2);
            }
        });
        SkipOnError([&] { col.reference = OsnDate(col.date); });
        // This pointer decides both the form of the query and its second parameter, which keeps
        // the two in step.
        const QDate* reference = m.mainTimetable ? nullptr : &col.reference;
        const QString sql = LessonQuery(col.kind, reference != nullptr);
        const QVariantList params = LessonParams(col.id, col.date, reference, col.version);
        if (!m.periodView && m.dayHint) SkipOnError([&] { m.dayHint(m, c, col.id, col.kind); });
        std::unique_ptr<dao::Recordset> rs;
        SkipOnError([&] {
            if (DB) rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, params);
        });
        // Covers a missing connection as well as a query that failed; only the former is reported.
        // The column stays blank and none of the stages below run.
        if (!rs) {
            if (!DB)
                ui::MsgBox(QStringLiteral("Нет соединения с базой данных. Перезапустите программу."), ui::vbCritical);
            return;
        }
        SkipOnError([&] {
            for (; !rs->Eof(); rs->MoveNext()) {
                const Rec r = Read(*rs, true);
                // Drops lessons scrolled out of view, and with them the whole-day rows numbered
                // 255, which MarkBans reads by its own query.
                if (r.ur < m.UrCur || r.ur >= m.UrCur + m.UrVid) continue;
                const int row = r.ur - m.UrCur;
                const int line = col.kind == 1 && r.idgg != 0 ? r.idgg - 1 : 0;
                if (line < 0 || line >= col.lines) continue;
                // The current view's query returns both dates in all versions, so a row counts as
                // current only with version 0 on the column's own date, and as the main lesson
                // behind it only with the project's version on the reference date. Bans are
                // excluded from both.
                const bool shown = !r.zp && (m.mainTimetable ? r.idr == col.version : r.idr == 0 && r.dat == col.date);
                if (shown) SkipOnError([&] { ShowLesson(col, row, line, r); });
                if (!m.mainTimetable && r.idr == col.version && !r.zp && r.dat == col.reference)
                    SkipOnError([&] { ShowMainLesson(col, row, line, r); });
            }
        });
        rs.reset();
        SkipOnError([&] { MarkBans(col); });
    }
    if (m.holidayMark) SkipOnError([&] { m.holidayMark(m, c); });
    // The selection keeps to the cells that are still shown.
    SkipOnError([&] {
        // Only a cursor on a subgroup line of this column can have lost its cell in the refill; a
        // first line within the shown rows is always visible.
        if (m.nv < 0 || CellColumn(m.nv) != c || CellLine(m.nv) == 0) return;
        if (m.OneCell) {
            if (!m.cell(m.nv).visible) {
                // Falls back to the first line of the same row, for example from 231 to 230. The
                // marks, the cursor and SelEnd have to move together, or the selection would name
                // a hidden cell.
                m.nv -= CellLine(m.nv);
                m.forEachMadeCell([](BoardCell& x) { x.CellSel = false; });
                m.cell(m.nv).CellSel = true;
                m.SelEnd = m.nv;
            }
        } else {
            m.nv -= CellLine(m.nv);
            // Add mode keeps the marks made earlier while the range is applied again from the
            // moved cursor; it is switched off again straight after.
            m.SelAdd = true;
            m.SelectCells(m.nv, m.SelEnd);
            m.SelAdd = false;
        }
    });
    // ResetColumn removed the underlines in this column, so they are worked out again from the
    // cursor's workload, even when the cursor stands in another column.
    if (m.nv >= 0 && ShowPodch && m.highlightNagr) SkipOnError([&] { m.highlightNagr(m, m.cell(m.nv).CellKey[0]); });
    // The strip and the workload panel describe the cursor's cell, so they are refreshed only when
    // its column was the one refilled.
    if (m.nv >= 0 && CellColumn(m.nv) == c && m.OneCell) {
        if (m.showCounts) SkipOnError([&] { m.showCounts(m); });
        if (m.restartNagrTimer) SkipOnError([&] { m.restartNagrTimer(); });
    }
}

// Gives 0 while the rsRasp recordset does not exist.
int StoredVersion() { return rsRasp ? Num(vb::Val0(rsRasp->value(QStringLiteral("VEROS")))) : 0; }

// ---- Head marks ----

QString DayHintText(double x) {
    // One decimal, a half to the even digit: 0.25 is 0.2 and 0.75 is 0.8.
    const double tenths = std::nearbyint(x * 10.0);
    return QStringLiteral("Рекомендуется в день: ") + vb::Format(tenths / 10.0, QStringLiteral("#0.0")) +
           QStringLiteral(" час.");
}

void DayHint(BoardModel& m, int index, qint32 id, int kind) {
    if (kind < 0 || kind > 2) return;
    const QString c = QLatin1String(kKeyColumn[kind]);
    // The two views add up different fields: CH is still a total that has to be spread over the
    // cycle, whereas the sum of UR_DAY is shown as it stands.
    const QString sum = m.mainTimetable ? QStringLiteral("CH") : QStringLiteral("UR_DAY");
    const QString sql = QStringLiteral("SELECT SPNAGR.") + c + QStringLiteral(", Sum(SPNAGR.") + sum +
                        QStringLiteral(") AS [Sum-") + sum + QStringLiteral("] From SPNAGR GROUP BY SPNAGR.") + c +
                        QStringLiteral(" HAVING (((SPNAGR.") + c + QStringLiteral(")=") + QString::number(id) +
                        QStringLiteral("));");
    const double total = vb::Val0(GetFieldValue(sql, QStringLiteral("[Sum-") + sum + QStringLiteral("]")));
    double x = total;
    // Spreads the total over weeks and days, then multiplies by ChasUr: a total of 24 with 2
    // weeks, 6 days and a factor of 2 gives 4.0. The lower limit of 1 keeps unset counts from
    // dividing by zero.
    if (m.mainTimetable) x = total / std::max(1, KolNed) / std::max(1, KolDn) * ChasUr;
    BoardColumn& col = m.column(index);
    col.hint = DayHintText(x);
    // The status bar follows the hint of the object list that has the focus.
    if (!m.focusedControl || !m.status) return;
    // The hint is stored before this point because Cm1_GotFocus puts it in the status bar. With no
    // focus at all the bar is left as it is; another list's focus changes nothing either.
    const int focus = m.focusedControl();
    if (focus == -2) return;
    if (focus == -1) {
        m.status(QStringLiteral("Готово"));
    } else if (focus == index) {
        m.Cm1_GotFocus(index);
    }
}

void HolidayMark(BoardModel& m, int index) {
    BoardColumn& col = m.column(index);
    col.headRed = false;
    col.dateToolTip.clear();
    // In the period view each column carries its own date; in the day view the one date belongs to
    // the top bar, so only its head can be marked.
    const bool dated = m.periodView ? index < kHolder : index == kHolder;
    if (!dated || !col.date.isValid()) return;
    // Qt counts Monday as 1 and Sunday as 7, so with KolDn at 6 only Sunday turns red.
    if (col.date.dayOfWeek() > KolDn) col.headRed = true;
    // Main-timetable dates stand for places in the reference cycle, so calendar holidays are
    // looked up for current dates only.
    if (!m.mainTimetable) {
        const std::optional<QString> name = HolidayName(col.date.day(), col.date.month());
        if (name) {
            col.headRed = true;
            col.dateToolTip = *name;
        }
    }
}

// ---- Highlight ----

void HighlightNagr(BoardModel& m, qint32 idn) {
    if (idn <= 0 || !DB) return;
    // The first pass also clears underlines that do not match, and later ones only add theirs.
    // That is how all the workloads of a stream end up underlined together.
    auto pass = [&](qint32 key, bool first) {
        const int columns = std::min(kMaxColumns, std::max(m.vkd, m.ColsCreated + 1));
        for (int c = 0; c < columns; ++c)
            for (int i = 0; i < 100; ++i) {
                BoardCell& x = m.cell(c * 100 + i);
                // The lesson key is tested as well, so a cell without a lesson is never
                // underlined.
                if (x.CellKey[5] > 0 && x.CellKey[0] == key)
                    x.underline = true;
                else if (first)
                    x.underline = false;
            }
    };
    const qint32 idnn = Num(vb::Val0(
        GetFieldValue(QStringLiteral("SELECT * FROM SPNAGR WHERE ((SPNAGR.IDN)=?);"), QStringLiteral("IDNN"), {idn})));
    // A workload outside any stream needs just one pass, with clearing.
    if (idnn <= 0) {
        pass(idn, true);
        return;
    }
    bool first = true;
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPNAGR WHERE ((SPNAGR.IDNN)=?) ORDER BY SPNAGR.IDN;"),
                                    dao::dbOpenSnapshot, {idnn});
        for (; !rs->Eof(); rs->MoveNext()) {
            pass(Num(rs->value(QStringLiteral("IDN"))), first);
            first = false;
        }
    });
}

// ---- Information strip ----

void ShowCounts(BoardModel& m) {
    InfoStrip& s = m.strip;
    for (QString& t : s.caption) t.clear();
    for (QString& t : s.toolTip) t.clear();
    s.label32Visible = false;
    for (QString& t : s.boxCaption) t.clear();
    for (QString& t : s.boxToolTip) t.clear();
    s.boxVisible.fill(false);
    // The strip has been emptied by now, so a selection of several cells, or no cursor, leaves it
    // blank.
    if (!m.OneCell || m.nv < 0) return;
    const BoardCell& x = m.cell(m.nv);
    const int l = CellLine(m.nv);
    const int lines = m.kolPgr();
    const BoardCell& base = m.cell(m.nv - l);  // holds the texts of every line of the row
    s.caption[0] = m.mainTimetable ? QStringLiteral("Основное:") : QStringLiteral("Текущее:");
    // Elements 1 to 5 take the cursor line's group, subgroup, teacher, subject and classroom; the
    // note on excess workload goes to 26.
    for (int i = 0; i < 5; ++i) s.caption[1 + i] = s.toolTip[1 + i] = base.text(l, i);
    s.foreColor[26] = kBeyondNorm;
    s.caption[26] = base.text(l, 5);
    if (!m.mainTimetable) {
        s.caption[7] = QStringLiteral("Основное:");
        if (x.CellOsn) {
            int k = -1;
            const bool subLine = m.cell(m.nv - l + 1).visible;
            if (subLine && vb::Val(base.text(lines + l, 1)) == l + 1) k = lines + l;
            // The test for an empty text is needed because an entry never written would also read
            // as 0 and pass for a whole-group lesson.
            if (!base.text(lines, 1).isEmpty() && vb::Val(base.text(lines, 1)) == 0) k = lines;
            if (k >= 0) {
                for (int i = 0; i < 5; ++i) s.caption[8 + i] = s.toolTip[8 + i] = base.text(k, i);
            } else {
                // No single main lesson fits the cell, which happens when the main timetable
                // splits a row that the current one does not. The subgroups are then offered as
                // numbered boxes.
                bool any = false;
                for (int j = 0; j < lines; ++j) {
                    const QString g = base.text(lines + j, 1);
                    if (!g.isEmpty() && vb::Val(g) != 0) any = true;
                }
                if (any)
                    for (int i = 0; i < lines && i < 10; ++i) {
                        // A box appears for each line, but only a subgroup that has a main lesson
                        // gets a number and a tip, so a blank box shows a subgroup that is free
                        // there.
                        s.boxVisible[static_cast<size_t>(i)] = true;
                        const BoardCell& y = base;
                        if (vb::Val(y.text(lines + i, 1)) == i + 1) {
                            s.boxCaption[static_cast<size_t>(i)] = QString::number(i + 1);
                            s.boxToolTip[static_cast<size_t>(i)] = y.text(lines + i, 0) + QStringLiteral(", ") +
                                                                   y.text(lines + i, 2) + QStringLiteral(", ") +
                                                                   y.text(lines + i, 4) + QStringLiteral(", ") +
                                                                   y.text(lines + i, 3) + QStringLiteral(".");
                        }
                    }
            }
        }
    }
    s.caption[27] = QStringLiteral("Запреты:");
    for (int k = 0; k < 3; ++k)
        if (x.CellBan[static_cast<size_t>(k)]) {
            // Elements 28, 29 and 30 stand for teacher, group and classroom; the letter shows who
            // is banned and the tip carries the reason.
            s.foreColor[static_cast<size_t>(28 + k)] = kRed;
            s.caption[static_cast<size_t>(28 + k)] = KindLetter(k);
            s.toolTip[static_cast<size_t>(28 + k)] = x.BanText[static_cast<size_t>(k)];
        }
    s.caption[20] = QStringLiteral("Всего:");
    s.caption[22] = QStringLiteral("План:");
    s.caption[24] = QStringLiteral("Факт:");
}

bool AcceptsDrop(const BoardModel& m, int index) {
    const BoardCell& x = m.cell(index);
    const bool lesson = x.CellKey[5] > 0;
    // A selected cell, while the drag holds the focus elsewhere.
    if (x.CellSel) return !(x.CellColor == kBanned && !lesson);
    // For other cells the back colour tells the state: an empty one accepts, one with a lesson or
    // a ban does not. A main-timetable slot accepts only while no current lesson stands in it,
    // since both cases share one colour.
    if (x.CellColor == kEmptyCell) return true;
    return x.CellColor == kMainSlot && !lesson;
}

void InstallContents(BoardModel& m) {
    // The handlers capture nothing and work on the model they are given. Calling this replaces any
    // handlers set before, so a test that wants its own must set them afterwards.
    m.columnFiller = [](BoardModel& b, int c) { FillColumnFromDb(b, c); };
    m.dayHint = [](BoardModel& b, int index, qint32 id, int kind) { DayHint(b, index, id, kind); };
    m.holidayMark = [](BoardModel& b, int index) { HolidayMark(b, index); };
    m.highlightNagr = [](BoardModel& b, qint32 idn) { HighlightNagr(b, idn); };
    m.showCounts = [](BoardModel& b) { ShowCounts(b); };
}

}  // namespace board
