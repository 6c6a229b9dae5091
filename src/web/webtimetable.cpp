// The main and the current timetable pages (bp…, cp…): one page per teacher, group and classroom, one block of
// days for the period, one row per lesson number and one column per subgroup.
#include <QHash>
#include <cmath>
#include <vector>

#include "current/calc.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "webcells.h"
#include "webrun.h"

namespace web {

namespace {

// Tested separately when a kind's lessons are opened, when slotsOf is asked and when a row is
// built, so it has to keep one value through a section. A switch to false halfway would leave rows
// looking into maps that were never filled.
bool g_perSlot = false;

// The left joins keep a lesson whose teacher, room, subject, group or type has no matching row.
// The text ends with a space because each reader appends its own "Where" directly.
const QString kLessonSelect = QStringLiteral(
    "SELECT UROKI.*, SPOTD.Sokr, SPGRUP.NAIM, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.NAIM AS PREDMET, trim(\"\" & "
    "SPGRUP.NAIM) as GR, SPTIPZ.shname as shname FROM ((((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT "
    "JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON "
    "UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) LEFT JOIN SPNAGR ON SPNAGR.IDN=UROKI.IDN) "
    "LEFT JOIN SPTIPZ ON SPNAGR.IDZ=SPTIPZ.IDZ ");
// IDGG comes first so that the front lesson of a slot has the lowest value, which lessonCells
// relies on. It ends the statement with its semicolon, so nothing may be appended after it.
const QString kSlotOrder = QStringLiteral("UROKI.IDGG, UROKI.IDP, UROKI.IDG, UROKI.IDA, UROKI.IDD;");

// One lesson of a slot as its cell needs it.
struct SlotLesson {
    // 0 puts the whole slot of a group page into one wide cell; 1 and up is the number of the
    // subgroup column.
    int idgg = 0;
    int idg = 0;
    // Positions 0 and 1 share the first line of the cell, position 2 stands after the line break.
    WebLink links[3];
};
using Slot = std::vector<SlotLesson>;

// The section's choices: which lessons, which days, which page names.
struct TimetableKind {
    // Compared with UROKI.IDR; the current and the one-day pages use 0.
    int version = 0;
    // A day serial. Day index 0 means this date throughout the class.
    double firstDay = 0;
    int days = 0;
    bool current = false;  // real dates, the day cell with its date, no week blocks
    QString linkPrefix;    // the pages that a lesson's teacher, group and classroom links open
};

int whole(const QVariant& v) { return static_cast<int>(vb::Val0(v)); }

// The rows of a day: the first and the last lesson number over every lesson of the version, at least 1 to 4.
void lessonRange(int version, int& first, int& last) {
    // The range is taken over the version and not over one object, so all pages of a section have
    // the same rows. A highest number of 6 and no lesson 0 gives rows 1 to 6; a highest number of
    // 2 with a lesson 0 gives rows 0 to 4.
    const QString v = QString::number(version);
    last = whole(GetFieldValue(QStringLiteral("SELECT Max(UROKI.UR) AS [Max-UR] From UROKI WHERE (((UROKI.IDR)=") + v +
                                   QStringLiteral(") AND ((UROKI.ZP)=False));"),
                               QStringLiteral("[Max-UR]")));
    if (last < 4) last = 4;
    first = whole(GetFieldValue(QStringLiteral("SELECT Count(UROKI.ID) AS [CountID] From UROKI WHERE (((UROKI.IDR)=") +
                                    v + QStringLiteral(") AND ((UROKI.UR)=0));"),
                                QStringLiteral("[CountID]"))) > 0
                ? 0
                : 1;
}

// The lesson-time texts by lesson number and group, read once.
QHash<QPair<int, int>, QString> lessonTimes() {
    // If the read fails, the map keeps what it had by then, and numberCell shows the bare lesson
    // number where no text is found.
    QHash<QPair<int, int>, QString> times;
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT IDUR, IDG, NAIM FROM UR_TIME;"), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QPair<int, int> key(whole(rs->value(0)), whole(rs->value(1)));
            // With several rows for one lesson number and group, the first one read wins.
            if (!times.contains(key)) times.insert(key, rs->value(2).toString());
        }
    });
    return times;
}

// Builds the pages of one section. Lessons go from the database into a map keyed by day index and
// lesson number, lessonRows turns that map into table rows, and finishPage of the run writes the
// result. An instance serves either all(), with one page per object, or oneDay(), with one page
// per kind. It keeps a reference to the run, which must outlive it.
class TimetablePages {
public:
    TimetablePages(WebRun& run, const TimetableKind& kind) : run_(run), tk_(kind) {
        // At least one column, since table() divides by this number and the cells use it as their
        // colspan.
        P_ = KolPgr > 0 ? KolPgr : 1;
        lessonRange(tk_.version, first_, last_);
        // Without the option the map stays empty and the database is not asked.
        if (run_.format.lessonTimes) times_ = lessonTimes();
    }

    void all() {
        for (int kind = 0; kind < 3; ++kind) {
            // The list is read to its end before any page is made, because its size is the maximum
            // of the progress bar.
            std::vector<std::pair<int, QString>> objects;
            // A read that fails (written to the usage log) leaves pages out or bare: the run cannot end as a success.
            if (!SkipOnError([&] {
                    // This query sorts by the object's key, and takeObject depends on that order.
                    auto rs = DB->OpenRecordset(run_.KindPageSql[kind], dao::dbOpenSnapshot);
                    for (; !rs->Eof(); rs->MoveNext())
                        objects.emplace_back(whole(rs->value(QStringLiteral("ID") + run_.KindLetter[kind])),
                                             rs->value(run_.KindNameField[kind]).toString());
                }))
                run_.AllOk = false;
            run_.setProgress(0, static_cast<int>(objects.size()));
            run_.Repaint();
            // The lessons of every object of the kind in one pass, read beside the object list (both in key order):
            // a page costs what its own lessons cost, however many lessons the others have.
            std::unique_ptr<dao::Recordset> lessons;
            // When this read fails the pages are still written, with empty lesson cells, and the
            // run ends as one with errors.
            if (!g_perSlot) {
                SkipOnError([&] { lessons = DB->OpenRecordset(periodSql(kind, false), dao::dbOpenSnapshot); });
                if (!lessons) run_.AllOk = false;
            }
            for (const auto& [key, name] : objects) {
                QHash<QPair<int, int>, Slot> bySlot;
                // The record set only moves forwards, so objects must be taken in rising key
                // order, each of them once.
                if (lessons) SkipOnError([&] { bySlot = takeObject(*lessons, kind, key); });
                page(kind, key, name, bySlot);
                // finishPage repaints, and that is where a stop request is picked up; the page
                // just written is the last one.
                if (run_.Stopped) return;
            }
        }
    }

    // The one-day pages: every object of a kind on one page, one block of lesson rows each.
    void oneDay() {
        const QDate day = vb::DateFromSerial(tk_.firstDay);
        // Qt counts Monday as 1 and Sunday as 7, the list starts at 0: a Wednesday is 3 and takes
        // entry 2.
        const QString dayName = run_.DayAbbr[day.dayOfWeek() - 1];
        // One step for each kind, made by finishPage.
        run_.setProgress(0, 3);
        run_.Repaint();
        for (int kind = 0; kind < 3; ++kind) {
            const QString& letter = run_.KindLetter[kind];
            // Comes before any value is set, because it replaces the whole list of page values.
            run_.startPage();
            run_.PageValues[3] =
                QStringLiteral("<title>Расписание на день: ") + run_.KindByPlural[kind] + QStringLiteral("</title>");
            run_.PageValues[4] =
                QStringLiteral("<h1>Расписание на день ") + run_.KindByPlural[kind] +
                QStringLiteral("</h1>\r\n<ul class=zg><li class=zgr>") + day.toString(QStringLiteral("dd.MM.yyyy")) +
                u' ' + dayName + QStringLiteral("</li>") +
                (KolNed > 1 ? QStringLiteral("<li>Неделя ") + QString::number(NomNed(day)) + QStringLiteral("</li>")
                            : QString()) +
                QStringLiteral("</ul>");
            // The links carry the kind's letter without a key, since this page stands for all
            // objects of the kind; page() adds the key.
            run_.PageValues[5] = u'h' + letter;
            run_.PageValues[6] = u'c' + letter;
            run_.PageValues[7] = u'b' + letter;
            run_.PageValues[8] = u'v' + letter;
            QString rows = QStringLiteral("<tr><td align=center class=hd width=\"2%\">") + run_.KindTitle[kind] +
                           QStringLiteral("</td><td class=hd width=\"2%\">") + Term(QStringLiteral("Пара")) +
                           QStringLiteral("</td> <td align=right class=hd width=\"100%\" colspan=\"") +
                           QString::number(P_) + QStringLiteral("\">&nbsp;</td></tr>");
            const bool listed = SkipOnError([&] {
                auto rs = DB->OpenRecordset(run_.KindListSql[kind], dao::dbOpenSnapshot);
                // The flag is tested before every object because the repaint inside the loop can
                // set it.
                for (; !rs->Eof() && !run_.Stopped; rs->MoveNext()) {
                    // One page holds every object of the kind: the window is painted on the way.
                    run_.Repaint();
                    const int key = whole(rs->value(QStringLiteral("ID") + letter));
                    const QString cell = QStringLiteral("<a class=hd href=\"c") + letter +
                                         Html(rs->value(QStringLiteral("ID") + letter).toString()) +
                                         QStringLiteral(".htm\" title=\"Текущее расписание на неделю\">") +
                                         Html(rs->value(run_.KindNameField[kind]).toString()) + QStringLiteral("</a>");
                    // The block is appended only once it is complete, so an object whose reading
                    // fails is left out whole and the others follow. Day index 0 is the only one,
                    // as the period is a single day.
                    if (!SkipOnError([&] { rows += separator() + lessonRows(kind, key, 0, cell, slotsOf(kind, key)); }))
                        run_.AllOk = false;
                }
            });
            // A list that breaks off still gives a page with the objects read so far, but the run
            // no longer counts as a success.
            if (!listed) run_.AllOk = false;
            run_.PageValues[2] = rows;
            // After a stop the rows may be incomplete, so this page is not written. The test after
            // finishPage catches a stop asked for during its repaint.
            if (run_.Stopped) return;
            run_.finishPage(u'h' + letter);
            if (run_.Stopped) return;
        }
    }

private:
    QString separator() const {
        // The two extra columns are the head cell and the lesson number.
        return QStringLiteral("<TR><td align=right class=hd0 colspan=\"") + QString::number(P_ + 2) +
               QStringLiteral("\">&nbsp;</td></TR>\r\n");
    }

    QHash<QPair<int, int>, Slot> slotsOf(int kind, int key) {
        // In per-slot mode the map stays empty, since lessonRows then queries each slot itself.
        return g_perSlot ? QHash<QPair<int, int>, Slot>() : readPeriod(kind, key);
    }

    // The lesson rows of one day of an object, the first one opened by `headCell`.
    QString lessonRows(int kind, int key, int day, const QString& headCell,
                       const QHash<QPair<int, int>, Slot>& bySlot) {
        QString rows;
        for (int u = first_; u <= last_; ++u) {
            rows += QStringLiteral("<TR>");
            // The head cell stands in the first row only and spans the rest: lessons 0 to 4 need a
            // rowspan of 5. Repeating it in a later row would push that row's cells to the right.
            if (u == first_)
                rows += QStringLiteral("<TD align=center class=hd rowspan=\"") + QString::number(last_ - first_ + 1) +
                        QStringLiteral("\">") + headCell + QStringLiteral("</TD>");
            // A slot without lessons is missing from the map; value() then returns an empty slot
            // and adds nothing.
            const Slot slot = g_perSlot ? readSlot(kind, key, day, u) : bySlot.value({day, u});
            rows += numberCell(u, slot) + lessonCells(kind, slot) + QStringLiteral("</TR>");
        }
        return rows;
    }

    QString sectionLetter() const { return tk_.current ? QStringLiteral("c") : QStringLiteral("b"); }

    void page(int kind, int key, const QString& name, const QHash<QPair<int, int>, Slot>& bySlot) {
        const QString& letter = run_.KindLetter[kind];
        const QString id = QString::number(key);
        run_.startPage();
        // If building the table fails, the value stays empty as startPage left it, and the page is
        // written with its headings and links only.
        if (!SkipOnError([&] { run_.PageValues[2] = table(kind, key, bySlot); })) run_.AllOk = false;
        const QString shown = Html(name);
        run_.PageValues[3] = (tk_.current ? QStringLiteral("<title>Текущее расписание: ")
                                          : QStringLiteral("<title>Основное расписание: ")) +
                             Term(run_.KindTitle[kind]) + QStringLiteral(": ") + shown + QStringLiteral("</title>");
        run_.PageValues[4] =
            QStringLiteral("<h1>") + run_.KindTitle[kind] + QStringLiteral(": ") + shown + QStringLiteral("</h1>");
        // The one-day page exists once per kind, so its link has no key, while the other three
        // lead to this object's own pages. Group 12 gets "hg", "cg12", "bg12" and "vg12".
        run_.PageValues[5] = u'h' + letter;
        run_.PageValues[6] = u'c' + letter + id;
        run_.PageValues[7] = u'b' + letter + id;
        run_.PageValues[8] = u'v' + letter + id;
        run_.finishPage(sectionLetter() + letter + id);
    }

    // The lessons of the period: of one object (its key bound to the one text of the section, read and prepared
    // once), or of every object of the kind in key order.
    QString periodSql(int kind, bool oneObject) const {
        // The last day is included, hence the minus one: 14 days run from firstDay to firstDay +
        // 13. Without a single object the key becomes the first sort field, which keeps each
        // object's rows together for takeObject. Both forms end in the same slot order, so cells
        // come out alike.
        const QString key = QStringLiteral("UROKI.ID") + run_.KindLetter[kind];
        return kLessonSelect + QStringLiteral("Where (((UROKI.IDR) = ") + QString::number(tk_.version) +
               QStringLiteral(") And ((UROKI.DAT) >= #") + SqlDate(tk_.firstDay) +
               QStringLiteral("#) And ((UROKI.DAT) <= #") + SqlDate(tk_.firstDay + tk_.days - 1) +
               QStringLiteral("#) And ((UROKI.ZP) = False)") +
               (oneObject ? QStringLiteral(" AND ((") + key + QStringLiteral(")=?))ORDER BY ")
                          : QStringLiteral(")ORDER BY ") + key + QStringLiteral(", ")) +
               QStringLiteral("UROKI.DAT, UROKI.UR, ") + kSlotOrder;
    }

    // The lesson at the record set's row into its slot, by day index and lesson number.
    void addLesson(QHash<QPair<int, int>, Slot>& bySlot, dao::Recordset& rs, int kind) {
        // Rounding down drops a time of day stored with the date. With firstDay 45000, a lesson at
        // 45002.25 gets index 2.
        const int day = static_cast<int>(std::floor(vb::DaySerial(rs.value(QStringLiteral("DAT")))) - tk_.firstDay);
        // The slot is created by its first lesson, and later ones are added behind it, so the
        // order of the query is kept within the slot.
        bySlot[{day, whole(rs.value(QStringLiteral("UR")))}].push_back(lesson(rs, kind));
    }

    // The lessons of the object over the period.
    QHash<QPair<int, int>, Slot> readPeriod(int kind, int key) {
        QHash<QPair<int, int>, Slot> bySlot;
        // The key is bound to the "?" of the statement. A failure here is not caught in this
        // method; oneDay handles it for the object concerned.
        auto rs = DB->OpenRecordset(periodSql(kind, true), dao::dbOpenSnapshot, {key});
        for (; !rs->Eof(); rs->MoveNext()) addLesson(bySlot, *rs, kind);
        return bySlot;
    }

    // The object's lessons from the kind's ordered record set: rows of lower keys (objects not listed) are passed
    // over, and the set is left at the next object's first row.
    QHash<QPair<int, int>, Slot> takeObject(dao::Recordset& rs, int kind, int key) {
        QHash<QPair<int, int>, Slot> bySlot;
        const QString field = QStringLiteral("ID") + run_.KindLetter[kind];
        // Example: the listed keys are 3 and 7, the rows have keys 3, 3, 5, 7. The call for 3
        // takes two rows and stops at 5; the call for 7 passes over 5 and takes the last row. An
        // object without lessons stops at once and moves nothing.
        for (; !rs.Eof(); rs.MoveNext()) {
            const int rowKey = whole(rs.value(field));
            if (rowKey > key) break;
            if (rowKey == key) addLesson(bySlot, rs, kind);
        }
        return bySlot;
    }

    // The lessons of one slot with a query of their own (the straightforward reading, kept for comparison).
    Slot readSlot(int kind, int key, int day, int ur) {
        Slot slot;
        // Uses the same select, filters and slot order as periodSql, so that both ways of reading
        // can be compared cell by cell.
        const QString sql = kLessonSelect + QStringLiteral("Where (((UROKI.IDR) = ") + QString::number(tk_.version) +
                            QStringLiteral(") And ((UROKI.DAT) = #") + SqlDate(tk_.firstDay + day) +
                            QStringLiteral("#) And ((UROKI.ZP) = False) AND ((UROKI.ID") + run_.KindLetter[kind] +
                            QStringLiteral(")=") + QString::number(key) + QStringLiteral(") AND ((UROKI.UR)=") +
                            QString::number(ur) + QStringLiteral("))ORDER BY ") + kSlotOrder;
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) slot.push_back(lesson(*rs, kind));
        return slot;
    }

    SlotLesson lesson(dao::Recordset& rs, int kind) {
        SlotLesson l;
        l.idgg = whole(rs.value(QStringLiteral("IDGG")));
        l.idg = whole(rs.value(QStringLiteral("IDG")));
        // Reads down the three arrays for one kind: for kind 1 the values are 3, 2 and 0.
        const int lines[3] = {run_.CellLine1[kind], run_.CellLine2[kind], run_.CellLine3[kind]};
        // CellLinks counts positions from 1, the array from 0. Where it returns nothing, the link
        // keeps its default value.
        for (int pos = 0; pos < 3; ++pos)
            if (auto link = CellLinks(rs, lines[pos], pos + 1, tk_.linkPrefix, run_.ShowTypes)) l.links[pos] = *link;
        return l;
    }

    QString table(int kind, int key, const QHash<QPair<int, int>, Slot>& bySlot) {
        const QString P = QString::number(P_);
        const QString daySeparator = separator();
        const QString header = QStringLiteral(
                                   "<tr><td align=right class=hd width=\"2%\">День</td><td class=hd "
                                   "width=\"2%\">") +
                               Term(QStringLiteral("Пара")) + QStringLiteral("</td> <td align=right class=hd ");
        QString rows;
        // Only group pages have a row of subgroup numbers above the days.
        if (kind == 1) {
            rows += QStringLiteral(
                "<tr><td align=right class=hd width=\"2%\">&nbsp;</td><td class=hd "
                "width=\"2%\">&nbsp;</td>");
            // The first two columns take 2% each and the subgroups share the other 96% in whole
            // numbers: 2 subgroups get 48% each, 5 get 19%.
            for (int s = 1; s <= P_; ++s)
                rows += QStringLiteral("<td align=center class=hd colspan=\"1\" width=\"") + QString::number(96 / P_) +
                        QStringLiteral("%\">") + QString::number(s) + QStringLiteral("</td>");
            rows += QStringLiteral("</tr>");
        }
        // The current timetable has this header once at the top; the main timetable repeats it at
        // the start of every week below.
        if (tk_.current) rows += header + QStringLiteral("colspan=\"") + P + QStringLiteral("\">&nbsp;</td></tr>");
        for (int i = 0; i < tk_.days; ++i) {
            const QDate date = vb::DateFromSerial(tk_.firstDay + i);
            QString dayText = run_.DayAbbr[date.dayOfWeek() - 1];
            if (tk_.current) {
                rows += daySeparator;
                dayText = date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("<br>") + dayText;
                // Adds the week of the cycle when there is more than one, as in "Пн-2".
                if (KolNed > 1) dayText += u'-' + QString::number(NomNed(date));
            } else {
                // The first day needs no separator, because the week header ends with a spacer row
                // of its own.
                if (i > 0) rows += daySeparator;
                // Weeks are counted from the first day of the period: with two weeks, index 0
                // opens week 1 and index 7 opens week 2.
                if (i % 7 == 0)
                    rows += header + QStringLiteral("width=\"100%\" colspan=\"") + P + QStringLiteral("\">") +
                            (KolNed > 1 ? QStringLiteral("Неделя ") + QString::number(i / 7 + 1)
                                        : QStringLiteral("&nbsp;")) +
                            QStringLiteral("</td></tr><TR><td align=right class=hd0 colspan=\"") +
                            QString::number(P_ * KolNed + 2) + QStringLiteral("\">&nbsp;</td></TR>\r\n");
            }
            rows += lessonRows(kind, key, i, dayText, bySlot);
        }
        return rows;
    }

    QString numberCell(int u, const Slot& slot) const {
        const QString open = QStringLiteral("<TD align=center class=hd>");
        // Times are stored by group, and the group is known only from a lesson, so an empty slot
        // shows the plain number. When several groups share the slot, the first lesson's group
        // decides.
        if (!slot.empty() && run_.format.lessonTimes) {
            const QString time = times_.value({u, slot.front().idg});
            if (!time.isEmpty())
                return open + BrInHTML(time, QString::number(u) + QStringLiteral(" Пара:")) + QStringLiteral("</TD>");
        }
        return open + QString::number(u) + QStringLiteral("</TD>");
    }

    // The links of one position, each name once in a run of equal names.
    static QString linksOf(const std::vector<const SlotLesson*>& lessons, int pos) {
        QString out;
        // Starts empty, so leading lessons without a text at this position add nothing. Only
        // neighbours are compared: the names A, A, B, A come out as A B A.
        QString last;
        for (const SlotLesson* l : lessons)
            if (l->links[pos].text != last) {
                out += l->links[pos].markup + u' ';
                last = l->links[pos].text;
            }
        return out;
    }

    static QString cell(const std::vector<const SlotLesson*>& lessons, int span) {
        if (lessons.empty()) return TdNulStr(span) + QStringLiteral("</TD>");
        // Each link is followed by a space; the inner trim removes the one before the line break,
        // the outer trim the one at the end. The break stays even when the third position is
        // empty.
        const QString content =
            ((linksOf(lessons, 0) + linksOf(lessons, 1)).trimmed() + QStringLiteral("<BR>") + linksOf(lessons, 2))
                .trimmed();
        return TdUrStr(span) + content + QStringLiteral("</TD>");
    }

    QString lessonCells(int kind, const Slot& slot) const {
        if (slot.empty()) return TdNulStr(P_) + QStringLiteral("</TD>");
        // Lessons are sorted by idgg, so a front value above 0 means that no lesson of the slot is
        // for the whole group. With two subgroups, values 1 and 2 give two cells, while 0 and 2
        // give one cell across both columns.
        if (kind == 1 && slot.front().idgg > 0) {
            QString cells;
            for (int s = 1; s <= P_; ++s) {
                // Holds pointers into the slot, which stays unchanged until the cell's text has
                // been made.
                std::vector<const SlotLesson*> part;
                for (const SlotLesson& l : slot)
                    if (l.idgg == s) part.push_back(&l);
                cells += cell(part, 1);
            }
            return cells;
        }
        std::vector<const SlotLesson*> all;
        for (const SlotLesson& l : slot) all.push_back(&l);
        return cell(all, P_);
    }

    WebRun& run_;
    TimetableKind tk_;
    int P_ = 1;
    int first_ = 1;
    int last_ = 4;
    // Keyed by lesson number and group; empty unless lesson times are shown.
    QHash<QPair<int, int>, QString> times_;
};

}  // namespace

void setPerSlotReading(bool perSlot) { g_perSlot = perSlot; }
bool perSlotReading() { return g_perSlot; }

void MainPages(WebRun& run) {
    TimetableKind tk;
    tk.version = GetVeros();
    // A program-wide variable that keeps this value after the section; the current and the one-day
    // sections set it to 0.
    OsnIDR = tk.version;
    tk.firstDay = vb::kMainCycleStart;
    // Whole weeks of the cycle: with KolNed 2 the day indexes run from 0 to 13.
    tk.days = 7 * KolNed;
    tk.linkPrefix = QStringLiteral("b");
    TimetablePages(run, tk).all();
}

void CurrentPages(WebRun& run) {
    TimetableKind tk;
    tk.version = 0;
    OsnIDR = 0;
    // The period starts on the chosen date, whatever its weekday, so the day names are taken from
    // each date and not from the index.
    tk.firstDay = vb::ToSerial(run.choices.workDate);
    tk.days = 7 * KolNed;
    tk.current = true;
    tk.linkPrefix = QStringLiteral("c");
    TimetablePages(run, tk).all();
}

void OneDayPages(WebRun& run) {
    TimetableKind tk;
    OsnIDR = 0;
    tk.firstDay = vb::ToSerial(run.choices.workDate);
    // First and last day of the period coincide, so each object's query covers this one date and
    // all its lessons have day index 0. The version keeps its default of 0.
    tk.days = 1;
    tk.current = true;
    tk.linkPrefix = QStringLiteral("v");
    TimetablePages(run, tk).oneDay();
}

}  // namespace web
