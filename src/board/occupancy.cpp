// The occupancy overlay on the model: where the cursor lesson's teacher, group, classroom or classroom type is busy
// or banned, the busy cells' tips, and what the square's clicks and drag start. The square widget is picsquare.cpp.
#include "board/occupancy.h"

#include "board/fillcolumn.h"
#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace board {

namespace {

// The fraction is dropped, and the 64-bit result leaves range checks to the caller before it
// narrows the value.
qint64 Number(const QVariant& v) { return static_cast<qint64>(vb::Val0(v)); }
QString Txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Indexed by kind: 0 teacher, 1 group, 2 classroom. PicMouseDown relies on the same order when it
// reads CellKey[kind + 1]. Kind 3, the classroom type, has no column here and takes the path
// through ShowTypeBusy.
const char* const kKeyColumn[] = {"IDP", "IDG", "IDA"};
const char* const kKindWord[] = {"преподавателя", "группы", "аудитории", "типа аудиторий"};
// Tool tip items of a busy cell while the column is painted, in this order.
const char* const kMarkers[] = {"А: ", "Д: ", "П: ", "Г: "};
// Paired by position with kMarkers, so both arrays must keep the same length and order.
const char* const kMarkerFields[] = {"KAUDI", "PREDMET", "FAMIO", "NAIM"};

// The version the shown timetable's lessons carry: the board's main timetable, or 0 for the current one.
int ShownVersion(const BoardModel& m) { return m.mainTimetable ? BoardVersion(StoredVersion()) : 0; }

// The row of a lesson number among the rows shown; -1 outside them (a whole-day ban, 255, is never shown).
int ShownRow(const BoardModel& m, qint64 ur) {
    // With UrCur 1, UrVid 8 and kMaxRows at least 8, lesson 3 is row 2 and lesson 9 gives -1.
    // Callers must skip -1 before they address a cell.
    return ur >= m.UrCur && ur < m.UrCur + m.UrVid && ur - m.UrCur < kMaxRows ? static_cast<int>(ur - m.UrCur) : -1;
}

void Status(BoardModel& m, int kind, qint32 id) {
    if (kind < 0 || kind > 3 || id <= 0 || !m.status) return;
    QString name;
    // A failed name lookup leaves the name empty, and the status line is still written.
    SkipOnError([&] { name = Txt(GetNaim(kind, id)); });
    m.status(QStringLiteral("Занятость ") + Term(QString::fromUtf8(kKindWord[kind])) + QStringLiteral(": ") + name);
}

// A lesson adds to a cell's tool tip only what the cell does not list yet.
void AddLessonTip(BoardCell& x, const dao::Recordset& rs) {
    QString t = x.toolTip;
    for (size_t i = 0; i < std::size(kMarkers); ++i) {
        const QString item = QString::fromUtf8(kMarkers[i]) + Txt(rs.value(QString::fromLatin1(kMarkerFields[i])));
        // The marker is part of the text searched for, so equal words from different fields count
        // as different items. After a lesson with group 1A, a second one that differs just in
        // group 1B adds "Г: 1B, " and nothing else. The trailing comma stays until BusyCellText
        // runs with mode 1.
        if (!t.contains(item)) t += item + QStringLiteral(", ");
    }
    x.toolTip = t;
}

void ShowTypeBusy(BoardModel& m, qint32 idt, int col) {
    const int rooms = RoomsOfType(idt);
    // A type without classrooms is never full.
    if (rooms <= 0) return;
    for (const auto& [ur, taken] : RoomsTaken(idt, m.column(col).date, ShownVersion(m))) {
        const int row = ShownRow(m, ur);
        // The type is busy at a lesson number once all its classrooms are taken: with 3 rooms, 2
        // taken paints nothing and 3 paints every subgroup line of the row.
        if (taken < rooms || row < 0) continue;
        for (int l = 0; l < m.kolPgr(); ++l) m.cell(col, row, l).busyColor = kBusy;
    }
}

}  // namespace

int RoomsOfType(qint32 idt) {
    // A type without classrooms forms no group, so the query returns no row for it rather than a
    // row with 0.
    return static_cast<int>(Number(GetFieldValue(
        QStringLiteral("SELECT SPKAUD.IDT, Count(SPKAUD.IDA) AS [CH] From SPKAUD GROUP BY SPKAUD.IDT HAVING "
                       "(((SPKAUD.IDT)=") +
            QString::number(idt) + QStringLiteral("));"),
        QStringLiteral("CH"))));
}

// Counts distinct classrooms per lesson number: three groups of a stream sharing one room at
// lesson 2 count as 1. Bans are left out by ZP, and `except` leaves out one lesson by its ID, so
// its own room does not count against it unless another lesson also holds that room. Lesson
// numbers with no room taken are absent from the map. An error ends the reading and returns what
// was collected so far.
std::map<int, int> RoomsTaken(qint32 idt, const QDate& date, int version, qint32 except) {
    std::map<int, int> taken;
    if (!DB) return taken;
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(
            QStringLiteral("SELECT g.UR, Count(g.IDA) AS [CH] FROM (SELECT DISTINCT UROKI.UR, UROKI.IDA "
                           "FROM SPAUD INNER JOIN (SPKAUD INNER JOIN UROKI ON SPKAUD.IDA = UROKI.IDA) ON SPAUD.IDT = "
                           "SPKAUD.IDT Where ((SPKAUD.IDT)=") +
                QString::number(idt) + QStringLiteral(") AND (((UROKI.DAT) = #") + SqlDate(date) +
                QStringLiteral("#) And ((UROKI.IDR) = ") + QString::number(version) +
                QStringLiteral(") And ((UROKI.ZP) = False) And ((UROKI.ID) <> ?))) AS g GROUP BY g.UR ORDER BY g.UR;"),
            dao::dbOpenSnapshot, {except});
        // Grouping by UR gives one record per lesson number, so plain assignment loses nothing.
        for (; !rs->Eof(); rs->MoveNext())
            taken[static_cast<int>(Number(rs->value(QStringLiteral("UR"))))] =
                static_cast<int>(Number(rs->value(QStringLiteral("CH"))));
    });
    return taken;
}

// Brackets the painting of a column: mode 0 empties the tips before the lookups, mode 1 finishes
// them afterwards. Other modes do nothing.
void BusyCellText(BoardModel& m, int col, int mode) {
    if (mode != 0 && mode != 1) return;
    for (int r = 0; r < m.UrVid && r < kMaxRows; ++r)
        for (int l = 0; l < m.kolPgr(); ++l) {
            QString& t = m.cell(col, r, l).toolTip;
            if (mode == 0) {
                t.clear();
                continue;
            }
            // Turns the working text into the shown one: "А: 12, Г: 1A, " becomes "12, 1A". The
            // markers must survive until all lessons are added, because AddLessonTip uses them to
            // recognise repeats.
            if (t.size() > 1 && t.endsWith(QStringLiteral(", "))) t.chop(2);
            for (const char* marker : kMarkers) t.remove(QString::fromUtf8(marker));
        }
}

// Paints on top of what the column already shows and clears nothing, which lets BusyLookup call it
// once per member of a stream. A database error stops the painting, but the status line is still
// set.
void ShowBusy(BoardModel& m, int kind, qint32 id, int col, int pg) {
    if (kind == 3) {
        SkipOnError([&] { ShowTypeBusy(m, id, col); });
        Status(m, kind, id);
        return;
    }
    if (kind < 0 || kind > 2 || !DB) return;
    SkipOnError([&] {
        // For subgroup 2 the filter takes lessons of subgroup 2 and those of the whole group (IDGG
        // 0), while lessons of subgroup 1 are left out. With `pg` 0 there is no filter.
        const QString subgroup = pg > 0 ? QStringLiteral("(((UROKI.IDGG)=0) OR ((UROKI.IDGG)=") + QString::number(pg) +
                                              QStringLiteral(")) AND ")
                                        : QString();
        const QString sql = QStringLiteral(
                                "SELECT UROKI.*, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.Naim AS PREDMET, SPGRUP.NAIM, "
                                "SPOTD.SOKR, SPPRIH.NAIM AS PRZ FROM (((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = "
                                "SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) LEFT JOIN SPPRED ON UROKI.IDD "
                                "= SPPRED.IDD) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON "
                                "SPGRUP.IDO = SPOTD.IDO) LEFT JOIN SPPRIH ON UROKI.IDI = SPPRIH.IDI WHERE ") +
                            subgroup + QStringLiteral("((UROKI.IDR) = ") + QString::number(ShownVersion(m)) +
                            QStringLiteral(") AND ((UROKI.DAT) = #") + SqlDate(m.column(col).date) +
                            QStringLiteral("#) AND ((UROKI.") + QLatin1String(kKeyColumn[kind]) + QStringLiteral(")=") +
                            QString::number(id) + QStringLiteral(") ORDER BY UROKI.ID;");
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int row = ShownRow(m, Number(rs->value(QStringLiteral("UR"))));
            if (row < 0) continue;
            if (Number(rs->value(QStringLiteral("ZP"))) != 0) {
                // A lesson in the row outweighs a ban whichever comes first.
                if (m.cell(col, row, 0).busyColor == kBusy) continue;
                for (int l = 0; l < m.kolPgr(); ++l) m.cell(col, row, l).busyColor = kBusyBan;
                continue;
            }
            for (int l = 0; l < m.kolPgr(); ++l) {
                BoardCell& x = m.cell(col, row, l);
                x.busyColor = kBusy;
                AddLessonTip(x, *rs);
            }
        }
    });
    Status(m, kind, id);
}

// The order is fixed: empty the column's tips, paint, then finish the tips. For a teacher or group
// the workload row `idn` decides whether a whole stream is shown; classrooms and types go by `id`
// directly.
void BusyLookup(BoardModel& m, int kind, qint32 id, int col, int pg, qint32 idn) {
    BusyCellText(m, col, 0);
    const qint64 stream = kind == 0 || kind == 1
                              ? Number(GetFieldValue(QStringLiteral("SELECT * FROM SPNAGR WHERE ((SPNAGR.IDN)=") +
                                                         QString::number(idn) + ");",
                                                     QStringLiteral("IDNN")))
                              : 0;
    // On this path the objects come from the stream's workload rows and `id` is not used. Two
    // teachers sharing a stream are both painted, their busy rows adding up in one column.
    if (stream > 0) {
        // Every teacher or group of the stream; a workload row without one (no teacher yet) paints nothing.
        SkipOnError([&] {
            auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPNAGR WHERE ((SPNAGR.IDNN)=") +
                                            QString::number(stream) + QStringLiteral(") ORDER BY SPNAGR.IDN;"),
                                        dao::dbOpenSnapshot);
            for (; !rs->Eof(); rs->MoveNext()) {
                const qint64 x = Number(rs->value(kind == 0 ? QStringLiteral("idp") : QStringLiteral("IDG")));
                if (x > 0) ShowBusy(m, kind, static_cast<qint32>(x), col, pg);
            }
        });
    } else {
        ShowBusy(m, kind, id, col, pg);
    }
    BusyCellText(m, col, 1);
}

void ClearBusy(BoardModel& m) {
    // -1 stands for no overlay. Tool tips are left alone here; BusyLookup empties those of a
    // column before it paints it.
    m.forEachMadeCell([](BoardCell& x) { x.busyColor = -1; });
}

void PicMouseDown(BoardModel& m, int button, const std::function<void()>& focusGrid,
                  const std::function<void()>& popup) {
    if (focusGrid) SkipOnError(focusGrid);
    // Any failure below ends the overlay where it got to; the requested kind never outlives the call.
    SkipOnError([&] {
        if (m.nv < 0) return;
        // The selection shrinks to the cursor cell for either button, so the popup opens with that
        // cell alone selected.
        m.SelEnd = m.nv;
        m.SelectCells(m.nv, m.SelEnd);
        if (button == 2) {
            // TipZanyat is reset after the popup returns, so a kind chosen in it has to be used
            // before then.
            if (popup) popup();
            return;
        }
        if (button != 1) return;
        const BoardCell& x = m.cell(m.nv);
        // CellKey[5] is the lesson's key, and a cell without a lesson has nothing to look up.
        if (x.CellKey[5] == 0) return;
        const int col = CellColumn(m.nv);
        // With no kind requested, a column of kind 0 shows the group's occupancy and other columns
        // show the teacher's.
        if (TipZanyat < 0) TipZanyat = m.column(col).kind() == 0 ? 1 : 0;
        const int kind = TipZanyat;
        if (kind < 0 || kind > 3) return;
        // Keys stay 32-bit: an object numbered above 32767 is shown like any other.
        qint32 id = 0;
        // Teacher, group and classroom keys sit in CellKey[1] to CellKey[3], hence kind + 1. The
        // type is not among the keys read here, so it is looked up through the cell's classroom.
        if (kind == 3)
            id = static_cast<qint32>(Number(GetFieldValue(QStringLiteral("SELECT SPKAUD.* From SPKAUD WHERE "
                                                                         "((SPKAUD.IDA)=") +
                                                              QString::number(x.CellKey[3]) + QStringLiteral(");"),
                                                          QStringLiteral("IDT"))));
        else
            id = x.CellKey[static_cast<size_t>(kind + 1)];
        // A lesson without a teacher or classroom has no key for that kind, so nothing is painted.
        if (id < 1) return;
        const qint32 idn = x.CellKey[0];
        qint64 pg = 0;
        // The subgroup matters for a group's occupancy alone; for the other kinds `pg` stays 0 and
        // lessons of all subgroups are shown.
        if (kind == 1)
            pg = Number(GetFieldValue(
                QStringLiteral("SELECT SPNAGR.* From SPNAGR WHERE (((SPNAGR.IDN)=") + QString::number(idn) + "));",
                QStringLiteral("IDGG")));
        if (pg < 0 || pg > 255) return;
        // The period view repeats the lookup for each of its `vkd` columns, every one with its own
        // date. Otherwise just the clicked column is painted.
        if (m.periodView)
            for (int i = 0; i < m.vkd; ++i) BusyLookup(m, kind, id, i, static_cast<int>(pg), idn);
        else
            BusyLookup(m, kind, id, col, static_cast<int>(pg), idn);
        if (m.highlightNagr) m.highlightNagr(m, idn);
    });
    // Placed outside the guarded block so that early returns and errors also reach the reset and
    // the repaint notice.
    TipZanyat = -1;
    if (m.changed) m.changed();
}

std::optional<qint32> PicMouseMove(BoardModel& m, bool leftButton, bool ctrl) {
    // A drag starts only from a cell that holds a lesson. The answer is that lesson's key, and the
    // model's flags tell the drop that a lesson is dragged and whether Ctrl makes it a copy.
    if (!leftButton || m.nv < 0 || m.cell(m.nv).CellKey[5] <= 0) return std::nullopt;
    m.SelAdd = false;
    m.DragLesson = true;
    m.DragCopy = ctrl;
    return m.cell(m.nv).CellKey[5];
}

}  // namespace board
