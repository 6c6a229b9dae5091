// The board's model (see boardmodel.h): its columns, cells, view state and the operations that change what it
// shows. It stays one file because those operations share the model's private layout of columns and cells, and
// split apart they would each need that layout opened to them.
#include "board/boardmodel.h"

#include <algorithm>
#include <cmath>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"

namespace board {

namespace {

const QString kUser = QStringLiteral("User");

// A stored whole number within the range of its kind; a damaged one takes the default (and the usage log a line).
void readInt(const QString& key, int def, int lowest, int highest, int& value) {
    value = IntSetting(kUser, key, def, lowest, highest);
}
constexpr int kByte = 255;
constexpr int kInteger = 32767;

// A stored flag: "True", "False" or a number (non-zero is true).
void readBool(const QString& key, bool def, bool& value) { value = BoolSetting(kUser, key, def); }

// Gives the word form that readBool accepts; StateValues and ViewKey store the flags through it.
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

}  // namespace

// ---- Dates ----

QDate DayToDate(int day) { return vb::DateFromSerial(day); }
int DateToDay(const QDate& date) { return static_cast<int>(vb::ToSerial(date)); }
QDate StoredBoardDate() { return DateSetting(kUser, QStringLiteral("Cur_data"), QDate::currentDate()); }
QDate CycleFirst() { return DayToDate(kCycleStart); }
// The last day is included: two weeks end at kCycleStart + 13. A zero or negative week count is
// treated as one week, so the last day never falls before the first.
QDate CycleLast(int kolNed) { return DayToDate(kCycleStart + 7 * std::max(1, kolNed) - 1); }

// An invalid date becomes the first day of the cycle, and a date outside it moves to the nearer
// end. Callers can therefore subtract kCycleStart from the result to get a scroll position.
QDate ClampToCycle(const QDate& date, int kolNed) {
    QDate d = date.isValid() ? date : CycleFirst();
    if (d < CycleFirst()) d = CycleFirst();
    if (d > CycleLast(kolNed)) d = CycleLast(kolNed);
    return d;
}

// ---- Cells and columns ----

QString BoardCell::text(int line, int item) const {
    const size_t i = static_cast<size_t>(item) * 20 + static_cast<size_t>(line);
    return i < texts_.size() ? texts_[i] : QString();
}

void BoardCell::setText(int line, int item, const QString& value) {
    // A position outside the 20 lines or 6 items is dropped without a trace. The check comes
    // before the allocation, so such a call leaves the cell as it was.
    if (line < 0 || line >= 20 || item < 0 || item >= 6) return;
    // 120 is 6 items of 20 lines. The space is taken at the first write, so a cell without texts
    // carries no strings.
    if (texts_.empty()) texts_.resize(120);
    texts_[static_cast<size_t>(item) * 20 + static_cast<size_t>(line)] = value;
}

// A tag that is not a number counts as kind 0. The tag "-1" that AddColumn sets does parse and
// comes back as -1, so callers must be ready for a negative kind.
int BoardColumn::kind() const {
    bool ok = false;
    const int k = kindTag.toInt(&ok);
    return ok ? k : 0;
}

// Returns 0 when nothing is chosen or the position lies past the list, so a caller needs no check
// of its own before asking.
qint32 BoardColumn::objectKey() const {
    return listIndex >= 0 && listIndex < objects.size() ? objects[listIndex].id : 0;
}

QString KindLetter(int kind) {
    if (kind < 0 || kind > 2) return {};
    // A letter from TermLetter wins, and the built-in one is used when that is empty. The range
    // check above keeps both arrays from being read at kind 3 or -1, which give an empty letter.
    const QString letter = TermLetter[kind];
    if (!letter.isEmpty()) return letter;
    static const char* const kLetters[] = {"П", "Г", "А"};
    return QString::fromUtf8(kLetters[kind]);
}

QString BoardCaption(int number, const QString* projectText) {
    QString caption = QStringLiteral("Планшет занятий ") + QString::number(number);
    if (projectText) caption += QStringLiteral(", ") + *projectText;
    return caption;
}

// ---- Layout ----

int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// Columns 9 to 29 stand for lessons 0 to 20, and the rest take their width from the tables.
// Columns from 30 on skip those 21 places, so column 30 reads entry 9. With tipZ there is one
// column more, which is why kDivOn has an entry that kDivOff lacks.
QList<int> WorkloadColumnWidths(int listWidth, bool tipZ, int kolUr, bool nulUr) {
    // Divisors with tipZ on and off and the minimum widths of the columns outside the lesson numbers.
    static const int kDivOn[] = {0, 10, 20, 33, 13, 20, 20, 20, 20, 20, 20, 15, 0, 0, 0, 0, 14};
    static const int kDivOff[] = {0, 9, 15, 30, 12, 19, 19, 19, 19, 19, 19, 14, 0, 0, 0, 0};
    static const int kMin[] = {0, 1400, 660, 340, 900, 500, 500, 500, 0, 740, 500, 990, 0, 0, 0, 0, 900};
    const int columns = tipZ ? 38 : 37;
    const int lessons = nulUr ? kolUr + 1 : kolUr;
    QList<int> widths;
    for (int p = 0; p < columns; ++p) {
        int w = 0;
        if (p >= 9 && p <= 29) {
            const int lesson = p - 9;
            // The lesson columns share one part of the list width: 15000 / 15 * 4 * 1.4 * 0.8 is
            // 4480, which makes 560 for each of 8 lessons.
            w = lessons > 0 ? RoundEven(listWidth / 15.0 * 4 * 1.4 * 0.8 / lessons) : 0;
            if (w < 200) w = 200;
            // This must follow the minimum of 200, or the columns of lessons that are not in use
            // would be widened from 0 and show up. Lesson 0 has a width only with nulUr.
            if (lesson > kolUr || (lesson == 0 && !nulUr)) w = 0;
        } else {
            const int t = p < 9 ? p : p - 21;
            const int divisor = tipZ ? kDivOn[t] : kDivOff[t];
            // A divisor of 0 means no width. Those entries also have 0 in kMin, so the minimum
            // below does not bring the column back.
            w = divisor > 0 ? RoundEven(static_cast<double>(listWidth) / divisor) : 0;
            if (w < kMin[t]) w = kMin[t];
        }
        widths << w;
    }
    return widths;
}

// Works out all positions from the input alone, in order: column widths, row heights, the number
// of bands that fit, then what stands below the last band. Later values build on earlier ones, so
// the steps can't be swapped freely.
BoardLayout ComputeLayout(const LayoutInput& in) {
    BoardLayout l;
    l.CellGap = 10;
    if (in.vkg > 0) {
        // With a width of 12555 and 6 columns, ColW is 12000 / 6 = 2000 and CellW is 1980, a gap
        // being taken off on both sides. The test for zero guards the division.
        l.ColW = RoundEven((in.W - 300 - 255) / in.vkg);
        l.CellW = l.ColW - 2 * l.CellGap;
    }
    if (in.KolPgr > 0) {
        // Taken from the rounded ColW, not from the window width: a ColW of 2000 with two
        // subgroups gives 1000, and 980 for the cell inside.
        l.SubColW = RoundEven(static_cast<double>(l.ColW) / in.KolPgr);
        l.SubCellW = l.SubColW - 2 * l.CellGap;
    }
    l.cellH = in.UrVer ? 255 : 480;
    l.rowStep = in.UrVer ? 240 : 480;
    // One band with its rows and gaps: four rows of 480 give (480 + 10) * 4 + 315 + 40 = 2315.
    l.BandH = (l.cellH + l.CellGap) * in.UrVid + 315 + 4 * l.CellGap;
    const int band = RoundEven(l.BandH);
    // Counts whole bands by integer division: 7000 of free height over a band of 2315 gives 3. The
    // next line keeps at least one band even in a window too low for it.
    l.fit = band > 0 ? RoundEven(in.H - in.frameTop) / band : 1;
    if (l.fit <= 0) l.fit = 1;
    // The arrangement asked for is cut to what fits: 4 bands with room for 3 become 3, while 2
    // stay 2. The model's own vkv is not changed here.
    l.vkv = (in.vkv > l.fit || l.fit == 1) ? l.fit : in.vkv;
    // The last band counts with its rows only, the ones before it with their full height. Two
    // bands of 2315 with four rows of 480 give 2315 + 1920 = 4235.
    const double base = (l.vkv - 1) * l.BandH + in.UrVid * l.rowStep;
    l.base = RoundEven(base);
    const double top = base + 1135 + (in.InfVid ? 810 + in.panelExtra : 0);
    // The list needs at least 500 below top; at exactly that height it is still 300 high. When it
    // does not fit, its position, size and columns keep the values they had in a fresh
    // BoardLayout.
    l.listFits = !(in.H < top + 500);
    if (l.listFits) {
        l.listTop = RoundEven(top + 245);
        l.listWidth = RoundEven(in.W - 100);
        l.listHeight = RoundEven(in.H - top - 200);
        l.listColumns = WorkloadColumnWidths(l.listWidth, in.tipZ, in.KolUr, in.NulUr);
    }
    // Kept apart from listFits, so the list's geometry is worked out even while InfNag has it
    // switched off.
    l.listVisible = l.listFits && in.InfNag;
    l.barTop = RoundEven(base + 1040);
    l.barWidth = RoundEven(in.W - 2270);
    l.buttonsLeft = l.barWidth;
    l.panelVisible = in.InfVid && in.H >= base + 1900 + in.panelExtra;
    l.panelHeight = 850 + in.panelExtra;
    l.panelTop = RoundEven(base + 1295);
    return l;
}

// ---- Clamps ----

void ClampRows(int& kolUr, bool nulUr, int& urVid, int& urCur) {
    // kolUr has to be settled first, because the limits of urVid and urCur come from it. Its
    // minimum of 4 also keeps the two limits of urVid from crossing.
    kolUr = std::clamp(kolUr, 4, 20);
    const int z = nulUr ? 1 : 0;
    if (urVid < 4) urVid = 4;
    if (urVid > kolUr + z) urVid = kolUr + z;
    // The cell scheme holds ten rows.
    if (urVid > kMaxRows) urVid = kMaxRows;
    const int first = nulUr ? 0 : 1;
    if (urCur < first) urCur = first;
    // The last row shown must not pass the last lesson: with 8 lessons and 4 rows the first row is
    // at most 5, giving 5 to 8. As urVid is already limited, this bound can't fall below first.
    if (urCur > kolUr + 1 - urVid) urCur = kolUr + 1 - urVid;
}

int ClampCursor(int nv, int vkd, int urVid, int kolPgr) {
    const int rows = std::min(urVid, kMaxRows);
    const int lines = std::min(kolPgr, kMaxLines);
    const int last = (vkd - 1) * 100 + (rows - 1) * 10 + lines - 1;
    // Comparing with last is not enough, since row and line are digits inside the index. With 6
    // columns, 4 rows and 2 lines, last is 531, yet 45 is row 4 and does not exist. A bad cursor
    // goes to cell 0, not to the nearest cell.
    if (nv < 0 || nv > last || CellRow(nv) >= rows || CellLine(nv) >= lines) return 0;
    return nv;
}

// ---- The model ----

BoardModel::BoardModel() : cells_(kMaxColumns), columns_(kMaxColumns) {
    // The callbacks set here are defaults that make the model work by itself; an owner may replace
    // them. Others, such as status and dayHint, are tested before use.
    objectSource = [](int kind) { return BoardObjects(kind); };
    columnFiller = [](BoardModel& m, int c) {
        // The empty column: every shown row holds one cell across the whole column.
        for (int r = 0; r < kMaxRows; ++r)
            for (int l = 0; l < kMaxLines; ++l) {
                // The filler resets what a cell shows but leaves CellSel alone, so the marks of a
                // selection survive a refill.
                BoardCell& x = m.cell(c, r, l);
                x.CellKey.fill(0);
                x.CellColor = kEmptyCell;
                x.CellOsn = false;
                x.CellBan.fill(false);
                x.BanReason.fill(0);
                for (QString& t : x.BanText) t.clear();
                x.caption.clear();
                x.toolTip.clear();
                x.foreColor = 0;
                x.bold = x.underline = false;
                x.clearTexts();
                x.visible = r < m.UrVid && l == 0;
            }
    };
    weekOf = [](const QDate& d, bool main) { return NomNed(d, main); };
    // The milliseconds are cut off, so 12:00:05.700 becomes 12:00:05.000 and times are compared in
    // whole seconds.
    clock = [] {
        const QDateTime now = QDateTime::currentDateTime();
        return now.addMSecs(-now.time().msec());
    };
    LastActivated = ActivatedAt = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    barLarge = vkd;
}

// A column's 100 cells are made at the first access, so columns that are not used cost nothing.
// Only the column part is clamped, so the index must not be negative; code that may hold nv at -1
// tests it first.
BoardCell& BoardModel::cell(int index) {
    const int c = std::clamp(CellColumn(index), 0, kMaxColumns - 1);
    std::vector<BoardCell>& column = cells_[static_cast<size_t>(c)];
    if (column.empty()) column.resize(100);
    return column[static_cast<size_t>(index % 100)];
}

// Even a read through a const model may have to make the column's cells, which is why it goes
// through the other overload.
const BoardCell& BoardModel::cell(int index) const { return const_cast<BoardModel*>(this)->cell(index); }

BoardColumn& BoardModel::column(int index) {
    // The holder is kept outside columns_, so it has to be recognised before the clamp, which
    // would otherwise turn it into an ordinary column.
    if (index == kHolder) return holder_;
    return columns_[static_cast<size_t>(std::clamp(index, 0, kMaxColumns - 1))];
}

const BoardColumn& BoardModel::column(int index) const { return const_cast<BoardModel*>(this)->column(index); }

// Loops over lines use this value, not KolPgr itself, so that the line stays a valid part of the
// cell index.
int BoardModel::kolPgr() const { return std::clamp(KolPgr, 1, kMaxLines); }

void BoardModel::notifyChanged() {
    if (changed) changed();
}

void BoardModel::AddColumn(int c) {
    if (c < 0 || c >= kMaxColumns) return;
    // "-1" matches no real kind, so the next ShowDay or Hrono sees a tag different from the
    // holder's and loads the object list of the new column.
    column(c).kindTag = QStringLiteral("-1");
    for (int r = kMaxRows - 1; r >= 0; --r)
        for (int l = 0; l < kolPgr(); ++l) cell(c, r, l).visible = true;
    // Holds the highest column index reached, not a count; SelectCells adds one when it walks the
    // columns.
    if (ColsCreated < c) ColsCreated = c;
}

void BoardModel::CreateLines(int kolPgrNow) {
    if (LinesCreated == 0) LinesCreated = 2;
    const int lines = std::clamp(kolPgrNow, 1, kMaxLines);
    if (LinesCreated >= lines) return;
    for (int l = LinesCreated; l < lines; ++l)
        for (int r = 0; r < kMaxRows; ++r)
            for (int c = 0; c < vkd; ++c) cell(c, r, l).visible = true;
    LinesCreated = lines;
}

void BoardModel::Cm1_Fill(int index, int kind) {
    BoardColumn& col = column(index);
    // In the period view the heads of the columns show week numbers written by weekLabel, so only
    // the holder's head takes the kind letter there.
    if (!periodView || index == kHolder) {
        SkipOnError([&] {
            col.headCaption = KindLetter(kind);
            static const char* const kWhose[] = {"преподавателя", "группы", "аудитории"};
            col.headToolTip = QStringLiteral("Расписание ");
            if (kind >= 0 && kind <= 2) col.headToolTip += QString::fromUtf8(kWhose[kind]);
        });
    }
    col.objects.clear();
    // The old position means nothing in the new list, so every caller has to choose an entry
    // afterwards. The list is emptied before the source is asked, so a failing source can't leave
    // objects of the former kind.
    col.listIndex = -1;
    SkipOnError([&] { col.objects = objectSource(kind); });
}

void BoardModel::SelectEntry(int index, int entry) {
    BoardColumn& col = column(index);
    // An entry outside the list becomes -1 and the click still runs, so the column is refilled as
    // one without an object.
    col.listIndex = (entry >= 0 && entry < col.objects.size()) ? entry : -1;
    Cm1_Click(index);
}

void BoardModel::Cm1_Click(int index) {
    // The flag swallows a single click and resets itself. Code that sets it around direct changes
    // must clear it afterwards if no click came, or the next real choice is lost.
    if (SkipComboClick) {
        SkipComboClick = false;
        return;
    }
    if (index == kHolder) {
        const int entry = holder_.listIndex;
        // A choice in the holder is handed to each shown column, which checks it against its own
        // list. The lists must therefore be of the holder's kind before this runs.
        for (int c = 0; c < vkd; ++c) SkipOnError([&] { SelectEntry(c, entry); });
        if (periodView && holder_.listIndex >= 0)
            SkipOnError([&] {
                if (dayHint) dayHint(*this, kHolder, holder_.objectKey(), holder_.kind());
            });
        return;
    }
    FillColumn(index);
}

// Gathers the values by which a fill is recognised as still current; the closing true marks the
// record as valid. A change of anything not listed here goes unnoticed, so keepFilled must not be
// used after such a change.
BoardModel::FilledFor BoardModel::filledFor(int c) const {
    const BoardColumn& col = column(c);
    return {col.date, col.objectKey(), col.kind(),    UrCur,      UrVid,   kolPgr(),
            nv,       SelEnd,          mainTimetable, periodView, OneCell, true};
}

void BoardModel::FillColumn(int c, bool keepFilled) {
    const bool tracked = c >= 0 && c < kMaxColumns;
    if (tracked && keepFilled && filled_[c].valid && filled_[c] == filledFor(c)) return;
    SkipOnError([&] {
        if (columnFiller) columnFiller(*this, c);
    });
    ++fills;
    // Recorded after the filler has run. A later call with keepFilled returns early only while the
    // column's date, object, cursor and the other recorded values are the same.
    if (tracked) filled_[c] = filledFor(c);
    notifyChanged();
}

void BoardModel::Метка2_MouseDown(int index, bool leftButton) {
    // Only a head that shows a kind letter: the columns of the day view, the holder of the period view.
    if ((index == kHolder) != periodView) return;
    BoardColumn& col = column(index);
    col.kindTag = TagToggled(col.kindTag, leftButton ? 1 : 2, 0);
    const int kind = col.kind();
    qint32 key = 0;
    // The lesson's object of the new kind is at kind + 1: teacher 1, group 2, classroom 3. It is
    // read before the lists are reloaded, and only for a single selected cell, so that the new
    // list can open on the same lesson's object.
    if (OneCell && nv >= 0 && (periodView || CellColumn(nv) == index)) key = cell(nv).CellKey[kind + 1];
    Cm1_Fill(index, kind);
    if (key > 0)
        for (int i = 0; i < col.objects.size(); ++i)
            if (col.objects[i].id == key) {
                // Here key turns from an object's id into its position: id 57 found at entry 3
                // leaves 3. A key of 0, when there was no lesson to follow, selects the first
                // entry.
                key = i;
                break;
            }
    // The columns get their new lists before SelectEntry on the holder, because that call hands
    // its position on to them.
    if (index == kHolder)
        for (int c = 0; c < vkd; ++c) {
            column(c).kindTag = col.kindTag;
            SkipOnError([&] { Cm1_Fill(c, kind); });
        }
    if (col.objects.size() >= key + 1) {
        SelectEntry(index, key);
    } else {
        SelectEntry(index, static_cast<int>(col.objects.size()) - 1);
        if (col.listIndex < 0 && index != kHolder) FillColumn(index);
    }
}

void BoardModel::Метка2_DblClick(int index) {
    if (periodView || index == kHolder || index < 0 || index >= vkd) return;
    const BoardColumn& col = column(index);
    SkipOnError([&] {
        if (holder_.kindTag != col.kindTag) {
            holder_.kindTag = col.kindTag;
            Cm1_Fill(kHolder, holder_.kind());
        }
    });
    // The holder's position is set without its click: ShowDay lays the columns out from it.
    const int entry = col.listIndex;
    // A column on entry 7 puts the holder on 7, and ShowDay then starts the board with that
    // object, or further back if too few follow it.
    holder_.listIndex = holder_.objects.size() >= entry + 1 ? entry : static_cast<int>(holder_.objects.size()) - 1;
    ShowDay(false);
}

void BoardModel::All_Ref() {
    for (int c = 0; c < vkd; ++c) FillColumn(c);
    // The holder's object key is a full 32-bit key here, also above 32767.
    if (periodView && !holder_.objects.isEmpty() && holder_.listIndex >= 0)
        SkipOnError([&] {
            if (dayHint) dayHint(*this, kHolder, holder_.objectKey(), holder_.kind());
        });
}

void BoardModel::SelectCellsQuietly(int a, int b) {
    std::function<void(const QString&)> keep;
    // Swapping with an empty function silences SelectCells without copying the callback. It is put
    // back on the exception path too, or the status line would stay silent from then on.
    keep.swap(status);
    try {
        SelectCells(a, b);
    } catch (...) {
        status.swap(keep);
        throw;
    }
    status.swap(keep);
}

int BoardModel::MarkedCells() const {
    int count = 0;
    for (int c = 0; c < vkd; ++c)
        for (int r = 0; r < UrVid; ++r)
            for (int l = 0; l < kolPgr(); ++l)
                if (cell(CellIndex(c, r, l)).CellSel) ++count;
    return count;
}

void BoardModel::SelectCells(int a, int b) {
    if (a < 0) a = 0;
    if (b < 0) b = a;
    // The row is left out of these keys, so that columns and lines form one order and rows are
    // compared separately. Cell 121 gives 101, whatever its row.
    const int kA = CellColumn(a) * 100 + CellLine(a);
    const int kB = CellColumn(b) * 100 + CellLine(b);
    const int kMin = std::min(kA, kB);
    int kMax = std::max(kA, kB);
    auto shown = [&](int idx) {
        return CellColumn(idx) < vkd && CellRow(idx) < UrVid && CellLine(idx) < kolPgr() && cell(idx).visible;
    };
    // When both ends are undivided cells, the range takes in every line of its last column. From
    // column 1 to 3 with two lines, kMax grows from 300 to 301, so divided cells in between are
    // marked whole.
    if (kMin % 10 == 0 && kMax % 10 == 0 && !shown(a + 1) && !shown(b + 1)) kMax += kolPgr() - 1;
    const int rMin = std::min(CellRow(a), CellRow(b));
    const int rMax = std::max(CellRow(a), CellRow(b));
    int count = 0;
    // Walks the columns and lines made earlier as well as those shown now, so that marks left in
    // hidden cells are cleared.
    const int columns = std::max(ColsCreated + 1, vkd);
    for (int c = 0; c < columns && c < kMaxColumns; ++c)
        for (int r = 0; r < kMaxRows; ++r)
            for (int l = 0; l < std::max(LinesCreated, kolPgr()); ++l) {
                const int idx = CellIndex(c, r, l);
                const int k = c * 100 + l;
                BoardCell& x = cell(idx);
                x.underline = false;
                x.busyColor = -1;
                // A single cell is matched exactly. Without the last condition the widened kMax
                // would take in the other lines of its row as well.
                const bool outside = r < rMin || r > rMax || k < kMin || k > kMax || (a == b && idx != a);
                if (outside) {
                    // With SelAdd the marks outside the range stay, and the visible ones are
                    // counted, so OneCell and the status speak of the whole selection.
                    if (SelAdd) {
                        if (x.CellSel && shown(idx)) ++count;
                    } else {
                        x.CellSel = false;
                    }
                } else if (shown(idx)) {
                    x.CellSel = true;
                    ++count;
                }
            }
    // Метка2_MouseDown and УстановитьПГА follow the cursor's lesson only while this is true.
    OneCell = count == 1;
    if (status) status(QStringLiteral("Выделено ячеек: ") + QString::number(count));
    if (ShowPodch && highlightNagr) SkipOnError([&] { highlightNagr(*this, cell(a).CellKey[0]); });
    notifyChanged();
}

void BoardModel::followCursor() {
    if (showCounts) SkipOnError([&] { showCounts(*this); });
    if (restartNagrTimer) SkipOnError(restartNagrTimer);
}

void BoardModel::Метка3_MouseDown(int row, bool ctrl) {
    SelAdd = ctrl;
    nv = row * 10;
    // Every subgroup line of the last column too, as of the others.
    SelEnd = (vkd - 1) * 100 + row * 10 + kolPgr() - 1;
    SelectCells(nv, SelEnd);
    followCursor();
}

void BoardModel::Рамка1_MouseDown(int c, bool ctrl) {
    SelAdd = ctrl;
    nv = c * 100;
    // Column 3 with 4 rows and 2 lines gives the range 300 to 331.
    SelEnd = c * 100 + (UrVid - 1) * 10 + kolPgr() - 1;
    SelectCells(nv, SelEnd);
    followCursor();
}

void BoardModel::Метка4_Click() {
    SelAdd = false;
    nv = 0;
    SelEnd = (vkd - 1) * 100 + (UrVid - 1) * 10 + kolPgr() - 1;
    SelectCells(nv, SelEnd);
    followCursor();
}

void BoardModel::Комбо2_GotFocus() {
    selFocused = true;
    notifyChanged();
}

void BoardModel::Комбо2_LostFocus() {
    // Without the callback, losing the focus counts at once. If boardActive answers false,
    // selFocused is kept and the selection holds its focused colour.
    bool board = true;
    SkipOnError([&] {
        if (boardActive) board = boardActive();
    });
    if (!board) return;
    selFocused = false;
    notifyChanged();
}

qint32 BoardModel::BackColor(int index) const {
    const BoardCell& x = cell(index);
    if (!x.CellSel) return x.CellColor;
    return selFocused ? kSelFocused : kSelUnfocused;
}

void BoardModel::Cm1_GotFocus(int index) {
    const BoardColumn& col = column(index);
    // A chooser shows in the day view for a column, in the period view for the top bar.
    const bool shown = (index == kHolder) == periodView;
    if (!shown || col.objects.isEmpty() || col.listIndex < 0 || col.listIndex >= col.objects.size() ||
        col.hint.isEmpty())
        return;
    if (status) status(col.objects[col.listIndex].shown.trimmed() + QStringLiteral(": ") + col.hint);
}

void BoardModel::Cm1_DragDrop(int index, const BoardModel* from) {
    // A lesson dragged from another board is the cursor cell of that board.
    const BoardModel& src = from ? *from : *this;
    const int c = src.nv >= 0 ? CellColumn(src.nv) : 0;
    // Kind and partner are read before any column changes. On a drop within the same board the
    // source is this model, and follow would otherwise overwrite what is being read.
    const int k = src.column(c).kind();
    // The cursor column's kind decides: a teacher's lesson leads to its group, any other to its teacher.
    const qint32 partner = src.nv >= 0 ? src.cell(src.nv).CellKey[k > 0 ? 1 : 2] : 0;
    const int newKind = k > 0 ? 0 : 1;
    if (partner <= 0) return;
    auto follow = [&](int i) {
        SkipOnError([&] {
            BoardColumn& col = column(i);
            col.kindTag = QString::number(newKind);
            Cm1_Fill(i, newKind);
            for (int e = 0; e < col.objects.size(); ++e)
                if (col.objects[e].id == partner) {
                    SelectEntry(i, e);
                    break;
                }
        });
    };
    if (index == kHolder) {
        for (int i = 0; i < vkd; ++i) follow(i);
    } else if (index >= 0 && index < vkd) {
        follow(index);
    }
    notifyChanged();
}

void BoardModel::weekLabel(int index) {
    BoardColumn& col = column(index);
    SkipOnError([&] {
        const int week = weekOf ? weekOf(col.date, mainTimetable) : 1;
        col.headCaption = QString::number(week);
        col.headToolTip = QStringLiteral("Неделя: ") + QString::number(week);
    });
    if (holidayMark) SkipOnError([&] { holidayMark(*this, index); });
}

void BoardModel::kindLetter(int index) {
    BoardColumn& col = column(index);
    // A column that has no kind yet has the tag "-1" and gets the letter of kind 0 instead of an
    // empty head.
    const int k = col.kind();
    col.headCaption = KindLetter(k < 0 ? 0 : k);
}

void BoardModel::ShowDay(bool datesOnly) {
    periodView = false;
    if (mainTimetable) holder_.date = ClampToCycle(holder_.date, KolNed);
    weekLabel(kHolder);
    barLarge = vkd;
    // Only the date changes here, and each column keeps its object; ViewKey uses this when it
    // switches timetables. The other branch lays the objects out anew from the holder's position.
    if (datesOnly) {
        for (int i = 0; i < vkd; ++i) {
            column(i).date = holder_.date;
            FillColumn(i);
        }
    } else {
        const int entries = static_cast<int>(holder_.objects.size());
        int first = std::max(0, entries - vkd);
        // While PolosaPos is -1, Полоса_Change ignores changes of the bar, so setting its limit
        // and value does not scroll the board.
        PolosaPos = -1;
        barMax = first;
        first = holder_.listIndex;
        // The last page is kept full: with 30 objects and 6 columns, a holder on 27 starts the
        // board at 24. With fewer objects than columns it starts at 0.
        if (first + vkd > entries) first = entries - vkd;
        if (first < 0) first = 0;
        PolosaPos = first;
        barValue = first;
        for (int i = 0; i < vkd; ++i) {
            SkipOnError([&] {
                BoardColumn& col = column(i);
                kindLetter(i);
                col.date = holder_.date;
                // The list is loaded only where the kind differs. Loading sets listIndex to -1, so
                // such a column goes on to SelectEntry below.
                if (col.kindTag != holder_.kindTag) {
                    col.kindTag = holder_.kindTag;
                    Cm1_Fill(i, col.kind());
                }
                if (col.listIndex == first + i)
                    FillColumn(i);
                else if (col.objects.size() >= first + i + 1)
                    SelectEntry(i, first + i);
                else {
                    col.listIndex = -1;
                    FillColumn(i);
                }
            });
        }
    }
    if (holidayMark) SkipOnError([&] { holidayMark(*this, kHolder); });
    notifyChanged();
}

void BoardModel::Hrono() {
    barLarge = vkd;
    // Set before Cm1_Fill is called, as that method decides by this flag whose head takes the kind
    // letter.
    periodView = true;
    const int c = nv >= 0 ? CellColumn(nv) : 0;
    SkipOnError([&] {
        if (column(c).kindTag != holder_.kindTag) {
            holder_.kindTag = QString::number(column(c).kind());
            Cm1_Fill(kHolder, holder_.kind());
        }
    });
    kindLetter(kHolder);
    // Covers the direct change of the holder's position and the hint. It has to be off again
    // before the column loop, where the first SelectEntry would otherwise be swallowed.
    SkipComboClick = true;
    SkipOnError([&] {
        const int entry = column(c).listIndex;
        holder_.listIndex = (entry >= 0 && entry < holder_.objects.size()) ? entry : -1;
        if (dayHint) dayHint(*this, kHolder, holder_.objectKey(), holder_.kind());
    });
    SkipComboClick = false;
    if (!holder_.date.isValid()) holder_.date = QDate::currentDate();
    if (mainTimetable) {
        const int days = 7 * std::max(1, KolNed);
        // A cycle shorter than the board can't be scrolled, so it starts at its first day with a
        // bar of length 0.
        if (days < vkd) {
            holder_.date = CycleFirst();
            PolosaPos = -1;
            barMax = 0;
            PolosaPos = 0;
            barValue = 0;
        } else {
            if (holder_.date < CycleFirst()) holder_.date = CycleFirst();
            // The last column must still be inside the cycle: with 14 days and 6 columns the
            // latest start is kCycleStart + 8, which is also barMax.
            if (holder_.date > DayToDate(kCycleStart + days - vkd)) holder_.date = DayToDate(kCycleStart + days - vkd);
            PolosaPos = -1;
            barMax = days - vkd;
            PolosaPos = DateToDay(holder_.date) - kCycleStart;
            barValue = PolosaPos;
        }
    } else {
        PolosaPos = -1;
        // Without the cycle's limits the bar rests in the middle, at 28 of 56. Полоса_Change puts
        // it back there after every move, so there is room to scroll either way.
        barMax = 56;
        PolosaPos = 28;
        barValue = 28;
    }
    for (int i = 0; i < vkd; ++i) {
        SkipOnError([&] {
            BoardColumn& col = column(i);
            col.date = holder_.date.addDays(i);
            if (col.kindTag != holder_.kindTag) {
                col.kindTag = holder_.kindTag;
                Cm1_Fill(i, col.kind());
            }
            weekLabel(i);
            if (col.listIndex == holder_.listIndex)
                FillColumn(i);
            else
                SelectEntry(i, holder_.listIndex);
        });
    }
    if (holidayMark) SkipOnError([&] { holidayMark(*this, kHolder); });
    notifyChanged();
}

void BoardModel::Полоса_Change(int value) {
    barValue = value;
    if (PolosaPos == value || PolosaPos == -1) return;
    // The cursor is looked for again among the marks that move along. During a scroll by key, the
    // cursor and the marks stay where they are.
    if (!KeyScroll) nv = -1;
    const int delta = value - PolosaPos;
    int count = 0;
    const int lines = kolPgr();
    auto clearMarks = [&](int j) {
        for (int r = 0; r < UrVid; ++r)
            for (int l = 0; l < lines; ++l) cell(j, r, l).CellSel = false;
    };
    auto copyMarks = [&](int src, int j) {
        for (int r = 0; r < UrVid; ++r)
            for (int l = 0; l < lines; ++l) {
                const bool mark = cell(src, r, l).CellSel;
                cell(j, r, l).CellSel = mark;
                if (mark) {
                    ++count;
                    // The first mark met becomes the cursor, so it stays on a selected lesson
                    // after the move.
                    if (nv == -1) nv = CellIndex(j, r, l);
                }
            }
    };
    for (int n = 0; n < vkd; ++n) {
        // The order keeps a source column from being overwritten before it is read. With a step of
        // 2 to the right, column 0 takes from 2 and 1 from 3, going left to right; a negative step
        // goes from right to left.
        const int j = delta > 0 ? n : vkd - 1 - n;
        const int src = j + delta;
        const bool inside = src >= 0 && src < vkd;
        SkipOnError([&] {
            BoardColumn& col = column(j);
            if (periodView) {
                if (!inside) {
                    if (!KeyScroll) clearMarks(j);
                    // The column has no neighbour to take from, so its date moves by the same step
                    // and its week label is worked out again.
                    col.date = col.date.addDays(delta);
                    weekLabel(j);
                } else {
                    if (!KeyScroll) copyMarks(src, j);
                    const BoardColumn& from = column(src);
                    col.headCaption = from.headCaption;
                    col.headToolTip = from.headToolTip;
                    col.headRed = from.headRed;
                    col.date = from.date;
                }
                FillColumn(j);
            } else if (!inside) {
                if (col.kind() != holder_.kind()) {
                    col.kindTag = holder_.kindTag;
                    Cm1_Fill(j, col.kind());
                }
                if (!KeyScroll) clearMarks(j);
                // barValue already holds the new first entry, so column j shows the object j
                // places after it.
                SelectEntry(j, barValue + j);
            } else {
                const BoardColumn& from = column(src);
                if (from.kind() != col.kind()) {
                    col.kindTag = from.kindTag;
                    Cm1_Fill(j, col.kind());
                }
                if (!KeyScroll) copyMarks(src, j);
                SelectEntry(j, from.listIndex);
            }
        });
    }
    if (periodView) {
        holder_.date = column(0).date;
        // The bar goes back to the middle, and PolosaPos takes the same value below, so the next
        // step is measured from 28.
        if (!mainTimetable) barValue = 28;
    }
    OneCell = count < 2;
    if (nv == -1) {
        // All marks left the board, so the cursor goes to the side where they went out: the first
        // column after scrolling forward, the last after scrolling back.
        nv = CellIndex(delta < 1 ? vkd - 1 : 0, 0, 0);
        SelEnd = nv;
        cell(nv).CellSel = true;
        count = 1;
    }
    PolosaPos = barValue;
    if (status) status(QStringLiteral("Выделено ячеек: ") + QString::number(count));
    // The cursor may now stand on another lesson, or on another cell: the panel under the board and the workload
    // list describe the cell the commands act on.
    followCursor();
    notifyChanged();
}

void BoardModel::Верт_Change(int value) {
    vertValue = value;
    // The numbers follow the first lesson: a value of 3 numbers the rows 3, 4, 5 and so on, and
    // UrCur becomes 3.
    for (int r = 0; r < kMaxRows; ++r) rowNumbers[static_cast<size_t>(r)] = value + r;
    UrCur = rowNumbers[0];
    if (!SkipVertChange) All_Ref();
    notifyChanged();
}

void BoardModel::Вид_Click(int index) {
    // Drops the marks of the columns beyond the new last one; without any mark left the cursor comes back
    // onto the board one column to the left.
    auto dropColumns = [&](int oldVkd) {
        // Uses the vkd that reshape has already lowered, and clears the columns between it and the
        // old count, so that no mark stays in a hidden cell.
        for (int c = oldVkd - 1; c >= vkd; --c)
            for (int r = 0; r < UrVid; ++r)
                for (int l = 0; l < kolPgr(); ++l) cell(c, r, l).CellSel = false;
        const int count = MarkedCells();
        if (count > 0) {
            if (status) status(QStringLiteral("Выделено ячеек: ") + QString::number(count));
        } else {
            nv -= 100;
            if (nv < 0) nv = 0;
            // One column to the left is not enough when a whole band goes. From 12 to 6 columns,
            // cursor 1021 becomes 921 and then 521, keeping its row and line.
            if (CellColumn(nv) > vkd - 1) nv = CellIndex(vkd - 1, CellRow(nv), CellLine(nv));
            SelEnd = nv;
            SelectCells(nv, SelEnd);
        }
    };
    auto rebuild = [&] {
        if (periodView)
            Hrono();
        else
            ShowDay(false);
    };
    auto addColumns = [&](int oldVkd) {
        for (int i = oldVkd; i < vkd; ++i)
            if (ColsCreated < i + 1) AddColumn(i);
    };
    const int oldVkd = vkd;
    // One more or one fewer of the days shown (vkg) or of the weeks (vkv), where the board has room for it; the
    // columns dropped lose their marks and the cursor comes back, as with one column fewer.
    auto reshape = [&](int& count, int step, bool room) {
        if (room) {
            count += step;
            vkd = vkg * vkv;
        }
        if (step < 0)
            dropColumns(oldVkd);
        else
            addColumns(oldVkd);
        rebuild();
    };
    switch (index) {
        case 0: reshape(vkg, -1, vkg > 1); break;
        // The limits, 50 for vkg, 10 for vkv and kMaxShownColumns for their product, are the ones
        // LoadState applies to stored values.
        case 1: reshape(vkg, 1, !((vkg + 1) * vkv > kMaxShownColumns || vkg >= 50)); break;
        case 2: InfVid = !InfVid; break;
        case 3: InfNag = !InfNag; break;
        case 4: UrVer = !UrVer; break;
        case 5:
            // Four rows are the least, as in ClampRows.
            if (UrVid > 4) --UrVid;
            // Going from 6 rows to 5, a cursor on 51 moves up to 41. The end of the range is
            // tested separately, because either of them may stand on the dropped row.
            if (CellRow(nv) > UrVid - 1) {
                nv -= 10;
                SelectCells(nv, SelEnd);
            }
            if (CellRow(SelEnd) > UrVid - 1) {
                SelEnd -= 10;
                SelectCells(nv, SelEnd);
            }
            break;
        case 6:
            if (UrVid < kMaxRows && UrVid < KolUr + (NulUr ? 1 : 0)) ++UrVid;
            break;
        case 7: reshape(vkv, -1, vkv > 1); break;
        case 8: reshape(vkv, 1, !((vkv + 1) * vkg > kMaxShownColumns || vkv >= 10)); break;
        default: return;
    }
    // Indexes 0 and 1 have already filled their columns in rebuild.
    if (index >= 2) All_Ref();
    notifyChanged();
}

void BoardModel::День_Change(int k, const QDate& shown, bool keepFilled) {
    QDate d = shown.isValid() ? shown : QDate::currentDate();
    if (mainTimetable) {
        d = ClampToCycle(d, KolNed);
        if (k != kHolder && periodView) {
            const int days = 7 * std::max(1, KolNed);
            // Here d is the date of column k, so the board starts at d - k. With 14 days, 6
            // columns and k = 2, d may lie from kCycleStart + 2 to kCycleStart + 10.
            if (d.addDays(-k) < CycleFirst()) d = DayToDate(kCycleStart + k);
            if (d.addDays(-k + vkd - 1) > CycleLast(KolNed)) d = DayToDate(kCycleStart + days + k - vkd);
            // Tested a second time because the line above may push the start before the cycle when
            // the cycle is shorter than the board; the first day then wins.
            if (d.addDays(-k) < CycleFirst()) d = DayToDate(kCycleStart + k);
        }
    }
    column(k).date = d;
    if (k == kHolder) {
        for (int i = 0; i < vkd; ++i) {
            column(i).date = d;
            FillColumn(i, keepFilled);
        }
        weekLabel(kHolder);
    } else {
        for (int i = 0; i < vkd; ++i) {
            // The other columns are dated by their distance from the changed one, so the days stay
            // consecutive whichever picker was used.
            column(i).date = d.addDays(i - k);
            weekLabel(i);
            FillColumn(i, keepFilled);
        }
        holder_.date = column(0).date;
    }
    if (periodView && mainTimetable) {
        // Switches off Полоса_Change while the bar is moved to the new first day; otherwise the
        // change would scroll columns that already have their dates.
        PolosaPos = -1;
        barValue = DateToDay(column(0).date) - kCycleStart;
        PolosaPos = barValue;
    }
    // Written after the limits were applied, so the tag holds the date in use, which may differ
    // from the one picked.
    column(k).dateTag = column(k).date.toString(kDateFormat);
    if (holidayMark) SkipOnError([&] { holidayMark(*this, kHolder); });
    notifyChanged();
}

bool BoardModel::ViewKey(const QString& key, const QDate& workingDate) {
    if (key == QLatin1String("keyHrono")) {
        Hrono();
    } else if (key == QLatin1String("keyDay")) {
        // The day view takes its date from the holder, so the date of the cursor's column is put
        // there first.
        holder_.date = column(nv >= 0 ? CellColumn(nv) : 0).date;
        ShowDay(false);
    } else if (key == QLatin1String("keyRas") || key == QLatin1String("keyCur")) {
        mainTimetable = key == QLatin1String("keyRas");
        SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("Osn"), boolText(mainTimetable)); });
        SkipOnError([&] { holder_.date = mainTimetable ? OsnDate(column(0).date) : workingDate; });
        if (periodView)
            Hrono();
        else
            ShowDay(true);
    } else if (key == QLatin1String("keyR1") || key == QLatin1String("keyR2")) {
        AssignMode = key == QLatin1String("keyR1");
        ModeChosen = true;
    } else {
        // A key of no known kind changes nothing, and the result tells the caller that it was not
        // handled.
        return false;
    }
    return true;
}

void BoardModel::УстановитьПГА(int tip) {
    qint32 key = 0;
    if (OneCell && nv >= 0) key = cell(nv).CellKey[static_cast<size_t>(std::clamp(tip + 1, 0, 5))];
    // Only the period view follows the cursor's object. The day view starts from the first one.
    if (!periodView) key = 0;
    holder_.kindTag = QString::number(tip);
    Cm1_Fill(kHolder, tip);
    int position = 0;
    if (key > 0) {
        position = -1;
        for (int i = 0; i < holder_.objects.size(); ++i)
            if (holder_.objects[i].id == key) {
                position = i;
                break;
            }
        // A lesson's object that is no longer listed: the first object.
        if (position < 0) position = 0;
    }
    for (int c = 0; c < vkd; ++c) {
        column(c).kindTag = QString::number(tip);
        Cm1_Fill(c, tip);
    }
    if (periodView) {
        if (holder_.objects.isEmpty()) return;
        SelectEntry(kHolder, std::min<int>(position, static_cast<int>(holder_.objects.size()) - 1));
    } else {
        // Cm1_Fill has left the holder without a position, and ShowDay takes that as a start at
        // entry 0.
        ShowDay(false);
    }
    notifyChanged();
}

// ---- Stored state ----

void BoardModel::readCursorAndViews() {
    readInt(QStringLiteral("NV"), 0, 0, kInteger, nv);
    // vkd, UrVid and the number of lines must be set before this, as the stored cursor is checked
    // against them.
    nv = ClampCursor(nv, vkd, UrVid, kolPgr());
    // Old marks go first, so that the cursor's cell is the only one marked and OneCell below is
    // true.
    forEachMadeCell([](BoardCell& x) { x.CellSel = false; });
    cell(nv).CellSel = true;
    SelEnd = nv;
    OneCell = true;
    readBool(QStringLiteral("Hrono"), true, periodView);
    readBool(QStringLiteral("Osn"), true, mainTimetable);
    AssignMode = true;
}

void BoardModel::placeRows() {
    ClampRows(KolUr, NulUr, UrVid, UrCur);
    // Only the row numbers and UrCur are to change here; without the flag each column would be
    // refilled before its object is known.
    SkipVertChange = true;
    vertMin = NulUr ? 0 : 1;
    // With 8 lessons and 4 rows the highest first row is 5, the same limit that ClampRows uses for
    // UrCur.
    vertMax = KolUr + 1 - UrVid;
    Верт_Change(UrCur);
    SkipVertChange = false;
}

void BoardModel::readObject(Stored& s) const {
    s.date = StoredBoardDate();
    readInt(QStringLiteral("Tip"), 0, 0, 2, s.kind);
    // Negative values are let through because StateValues writes -1 when nothing is chosen; the
    // next line turns them into the first entry.
    readInt(QStringLiteral("ListIndex"), 0, -kInteger, kInteger, s.listIndex);
    if (s.listIndex < 0) s.listIndex = 0;
}

BoardModel::Stored BoardModel::LoadState(bool badExit) {
    Stored s;
    int storedVkd = 6;
    readInt(QStringLiteral("UrVid"), 4, 0, kByte, UrVid);
    readInt(QStringLiteral("UrCur"), 1, 0, kByte, UrCur);
    readBool(QStringLiteral("UrVer"), false, UrVer);
    readBool(QStringLiteral("InfVid"), true, InfVid);
    readBool(QStringLiteral("InfNag"), true, InfNag);
    readInt(QStringLiteral("vkd"), 6, 0, kByte, storedVkd);
    readInt(QStringLiteral("vkv"), 1, 0, kByte, vkv);
    // The stored vkd serves as the default, so settings that hold only a total number of columns
    // open as one band of that many.
    readInt(QStringLiteral("vkg"), storedVkd, 0, kByte, vkg);
    if (badExit) {
        vkv = 1;
        vkg = 6;
    }
    // A hand-edited arrangement beyond what the view options allow is held inside them.
    vkg = std::clamp(vkg, 1, 50);
    // The number of bands gives way before the number of days: vkv is lowered step by step, and
    // vkg is cut only if a single band is still too wide.
    vkv = std::clamp(vkv, 1, 10);
    while (vkv > 1 && vkv * vkg > kMaxShownColumns) --vkv;
    if (vkg * vkv > kMaxShownColumns) vkg = kMaxShownColumns;
    vkd = vkv * vkg;
    ColsCreated = kDesignedColumns;
    for (int c = kDesignedColumns; c < vkd; ++c) AddColumn(c);
    readInt(QStringLiteral("NagrOsnView"), 0, 0, 3, NagrOsnView);
    readInt(QStringLiteral("NagrTekView"), 0, 0, 4, NagrTekView);
    if (NagrOsnView < 0 || NagrOsnView > 3) NagrOsnView = 0;
    if (NagrTekView < 0 || NagrTekView > 4) NagrTekView = 0;
    readBool(QStringLiteral("NagrOsnView2"), false, NagrOsnView2);
    CreateLines(KolPgr);
    layout.CellW = 1860;
    layout.ColW = 1950;
    layout.SubCellW = 925;
    layout.SubColW = 975;
    TipZanyat = -1;
    readCursorAndViews();
    placeRows();
    readObject(s);
    // Asks for the raw text, because readBool gives the default for a missing value and can't show
    // that nothing was stored.
    s.osnStored = !settings::GetSetting(kUser, QStringLiteral("Osn"), QString()).isEmpty();
    return s;
}

// Reads the stored view again without touching the number of columns or the panels, and then lays
// out the board itself. LoadState, in contrast, leaves SetUpView to its caller.
BoardModel::Stored BoardModel::Reposition() {
    Stored s;
    readInt(QStringLiteral("UrVid"), 4, 0, kByte, UrVid);
    readInt(QStringLiteral("UrCur"), 1, 0, kByte, UrCur);
    placeRows();
    readCursorAndViews();
    readObject(s);
    SetUpView(s);
    return s;
}

void BoardModel::SetUpView(const Stored& s) {
    const int c = CellColumn(nv);
    auto position = [&](BoardColumn& col) {
        const int n = static_cast<int>(col.objects.size());
        // A stored position past the end takes the last object: 12 in a list of 10 becomes 9. An
        // empty list gives -1.
        col.listIndex = n > s.listIndex ? s.listIndex : n - 1;
    };
    SkipComboClick = true;
    if (periodView) {
        holder_.date = s.date;
        holder_.dateTag = s.date.toString(kDateFormat);
        // Hrono takes kind and object from the cursor's column, so the stored ones are put there
        // and not into the holder.
        column(c).kindTag = QString::number(s.kind);
        Cm1_Fill(c, s.kind);
        position(column(c));
        SkipComboClick = false;
        Hrono();
    } else {
        column(c).date = s.date;
        column(c).dateTag = s.date.toString(kDateFormat);
        if (!holder_.date.isValid()) holder_.date = s.date;
        // ShowDay lays the columns out from the holder, so in the day view the stored kind and
        // position go there.
        holder_.kindTag = QString::number(s.kind);
        Cm1_Fill(kHolder, s.kind);
        position(holder_);
        // Must be cleared before ShowDay, or the first column that selects an entry would have its
        // click swallowed and stay unfilled.
        SkipComboClick = false;
        ShowDay(false);
    }
}

QList<std::pair<QString, QString>> BoardModel::StateValues() const {
    const auto number = [](int n) { return QString::number(n); };
    // Kind and position come from the holder in the period view and from column 0 in the day view;
    // for the date it is the other way round. NagrOsnView2 is written as -1 or 0, which readBool
    // takes as a number.
    return {
        {QStringLiteral("NV"), number(nv)},
        {QStringLiteral("Osn"), boolText(mainTimetable)},
        {QStringLiteral("Hrono"), boolText(periodView)},
        {QStringLiteral("Cur_data"), (periodView ? column(0).date : holder_.date).toString(kDateFormat)},
        {QStringLiteral("Tip"), periodView ? holder_.kindTag : column(0).kindTag},
        {QStringLiteral("ListIndex"), number(periodView ? holder_.listIndex : column(0).listIndex)},
        {QStringLiteral("UrVid"), number(UrVid)},
        {QStringLiteral("UrCur"), number(UrCur)},
        {QStringLiteral("UrVer"), boolText(UrVer)},
        {QStringLiteral("InfVid"), boolText(InfVid)},
        {QStringLiteral("InfNag"), boolText(InfNag)},
        {QStringLiteral("vkd"), number(vkd)},
        {QStringLiteral("vkv"), number(vkv)},
        {QStringLiteral("vkg"), number(vkg)},
        {QStringLiteral("NagrOsnView"), number(NagrOsnView)},
        {QStringLiteral("NagrTekView"), number(NagrTekView)},
        {QStringLiteral("NagrOsnView2"), NagrOsnView2 ? QStringLiteral("-1") : QStringLiteral("0")},
    };
}

void BoardModel::SaveState() const { PutState(StateValues()); }

void BoardModel::PutState(const QList<std::pair<QString, QString>>& values) {
    // Each value has its own SkipOnError, so the guard covers one write at a time and not the
    // whole list.
    for (const auto& [key, value] : values)
        SkipOnError([&] { settings::SaveSetting(kUser, key, value); });
}

}  // namespace board
