// The substitution sheet of one date: the differences between current and main timetable found lesson by lesson,
// and the sheet written from them. The other timetable prints live in files of their own.
#include "printlz.h"

#include <algorithm>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/xl/workbook.h"
#include "printchoice.h"
#include "printvalues.h"
#include "shell/printframe.h"

namespace {

// Subgroups 0 (the whole group) to 10.
constexpr int kSlots = 11;

// One subgroup's lesson on one side of the comparison. Zero ids and empty texts mean that there is
// no lesson.
struct Slot {
    qint32 idp = 0, idd = 0, ida = 0;
    QString teacher, subject, room;
    // Only the ids are compared, so a lesson whose texts alone differ, such as the lesson type
    // added to the subject, yields no row.
    bool differs(const Slot& o) const { return idp != o.idp || idd != o.idd || ida != o.ida; }
};

// The lessons being compared for one group and lesson number. SubstitutionRows reuses a single
// Block, so print must empty it before the next lessons are stored.
struct Block {
    std::array<Slot, kSlots> side[2];  // 0 main, 1 current
    QString group;
    int ur = 0;

    void store(const LzLesson& l, int top) {
        // The index is clamped to stay inside the array: with top = 2, subgroup 5 lands in slot 2.
        Slot& s = side[l.main ? 0 : 1][std::clamp(l.idgg, 0, top)];
        s = {l.idp, l.idd, l.ida, l.teacher, l.subject, l.room};
    }

    // Appends the block's rows and empties its slots.
    void print(std::vector<LzRow>& rows, int kolPgr, int top) {
        // These point into side, so they hold only until the slots are emptied at the end. Both
        // are set together, which is why testing the first for null is enough.
        const Slot* before[2] = {nullptr, nullptr};  // the differing subgroup printed last in this block
        for (int s = 0; s <= top; ++s) {
            const Slot& m = side[0][s];
            const Slot& c = side[1][s];
            if (!m.differs(c)) continue;
            // Two differences share a row when neither side would get a second teacher. With
            // kolPgr = 2, a main lesson of subgroup 1 against a current lesson of subgroup 2 gives
            // one row, with 1 on the left and 2 on the right. Above two subgroups each difference
            // has its own row.
            const bool newRow = !before[0] || kolPgr > 2 || (!before[0]->teacher.isEmpty() && !m.teacher.isEmpty()) ||
                                (!before[1]->teacher.isEmpty() && !c.teacher.isEmpty());
            if (newRow) rows.push_back({group, QString::number(ur)});
            // rows.back() is this block's row, because the first difference in a block always
            // starts a new one.
            LzRow& row = rows.back();
            const Slot* sides[2] = {&m, &c};
            for (int k = 0; k < 2; ++k) {
                const Slot& x = *sides[k];
                // Columns 2 to 5 hold the main side and 6 to 9 the current one: subgroup, subject,
                // teacher, room. A side without a teacher gets no subgroup number, and appending
                // keeps what an earlier subgroup put in a shared row.
                if (!x.teacher.isEmpty()) row[2 + 4 * k] += QString::number(s);
                row[3 + 4 * k] += x.subject;
                row[4 + 4 * k] += x.teacher;
                row[5 + 4 * k] += x.room;
            }
            before[0] = &m;
            before[1] = &c;
        }
        side[0].fill(Slot{});
        side[1].fill(Slot{});
    }
};

}  // namespace

// Depends on the order set by lessonsQuery: by group, lesson number and subgroup, with the main
// lesson ahead of the current one. Equal pairs yield nothing, and a lesson found on one side only
// leaves the other side's cells blank.
std::vector<LzRow> SubstitutionRows(const std::vector<LzLesson>& lessons, int kolPgr) {
    // The sheet has eleven subgroup slots; a larger subgroup count is compared in the last of them.
    const int top = std::clamp(kolPgr, 0, kSlots - 1);
    std::vector<LzRow> rows;
    Block block;
    LzLesson last;
    last.main = true;
    for (const LzLesson& l : lessons) {
        // Only a current lesson directly after a main one can join its block, so a block holds at
        // most one lesson of each timetable.
        const bool joins = !l.main && last.main && !(last.idg > 0 && (l.idg != last.idg || l.ur != last.ur));
        // Printing comes before storing, while group and ur still belong to the finished block.
        // For the very first lesson the slots are empty and no row is added.
        if (!joins) block.print(rows, kolPgr, top);
        block.store(l, top);
        block.group = l.group;
        block.ur = l.ur;
        last = l;
    }
    // The last block has no following lesson to trigger its print.
    if (!lessons.empty()) block.print(rows, kolPgr, top);
    return rows;
}

namespace {

QString lessonsQuery(const PrintChoice& c, const QDate& od, int V) {
    QString sql;
    // Both variants join spnagr, because the date limits in the condition need it even when no
    // lesson type is shown.
    if (!c.types)
        sql = QStringLiteral(
            "SELECT UROKI.*, SPOTD.Sokr, SPGRUP.NAIM, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.NAIM AS PREDMET "
            "FROM (((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) "
            "LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPOTD "
            "ON SPGRUP.IDO = SPOTD.IDO) left join spnagr on UROKI.IDN = SPNAGR.IDN  ");
    else
        sql = QStringLiteral(
            "SELECT UROKI.*, SPOTD.Sokr, SPGRUP.NAIM, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.NAIM AS "
            "PREDMET,spnagr.idz,sptipz.shname as tip "
            "FROM ((((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = "
            "SPKAUD.IDA) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) "
            "LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) left join spnagr on spnagr.idn=uroki.idn) left join sptipz "
            "on sptipz.idz=spnagr.idz  ");
    const QString d = SqlDate(c.date);
    // AND binds tighter than OR, so the DATNN and DATKK limits apply to the main timetable's
    // lessons only. Those are read on od but must be valid on the printed date, and one without a
    // spnagr row fails the limits.
    return sql + QStringLiteral("Where (((UROKI.IDR) = 0) And ((UROKI.DAT) = #") + d +
           QStringLiteral("#) And ((UROKI.ZP) = False)) Or (((UROKI.IDR) = ") + QString::number(V) +
           QStringLiteral(") And ((UROKI.DAT) = #") + SqlDate(od) +
           QStringLiteral("#) And ((UROKI.ZP) = False)) and ((SPNAGR.DATNN)<=#") + d +
           QStringLiteral("#) AND ((SPNAGR.DATKK)>=#") + d +
           QStringLiteral("#) ORDER BY SPOTD.Sokr, SPGRUP.NAIM, UROKI.UR, UROKI.IDGG, UROKI.IDR DESC;");
}

std::vector<LzLesson> readLessons(const PrintChoice& c, const QDate& od, int V) {
    std::vector<LzLesson> out;
    auto rs = DB->OpenRecordset(lessonsQuery(c, od, V), dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        LzLesson l;
        l.main = LeadingNumber(rs->value(QStringLiteral("IDR"))) > 0;
        l.idg = LeadingNumber(rs->value(QStringLiteral("IDG")));
        l.ur = LeadingNumber(rs->value(QStringLiteral("UR")));
        l.idgg = LeadingNumber(rs->value(QStringLiteral("IDGG")));
        l.idp = LeadingNumber(rs->value(QStringLiteral("IDP")));
        l.idd = LeadingNumber(rs->value(QStringLiteral("IDD")));
        l.ida = LeadingNumber(rs->value(QStringLiteral("IDA")));
        l.group = rs->value(QStringLiteral("SPGRUP.NAIM")).toString();
        l.teacher = rs->value(QStringLiteral("FAMIO")).toString();
        l.subject = rs->value(QStringLiteral("PREDMET")).toString();
        if (c.types) l.subject += QStringLiteral(" (") + rs->value(QStringLiteral("tip")).toString() + u')';
        l.room = rs->value(QStringLiteral("KAUDI")).toString();
        out.push_back(l);
    }
    return out;
}

}  // namespace

QString Print_LZ(const PrintChoice& c) {
    const QDate d = c.date;
    const QString dateText = DateText(d);
    SetStatusText(QStringLiteral("Идет создание печатной формы листа замен."));

    PrintFrameValues v;
    v.status = QStringLiteral("Идет создание печатной формы листа замен.");
    v.templateFile = QStringLiteral("Листок замены (шаблон).xlsx");
    v.templateHead = QStringLiteral("Шаблон листа замен");
    v.sheetName = dateText;
    v.baseName = QStringLiteral("Замена на ") + dateText;
    SetOutcomeTexts(v, QStringLiteral("Печатная форма листа замен"));
    v.withoutExtension = true;

    return RunPrintFrame(v, [&](xl::Application& a, PrintProgress& progress) {
        // 1. Date line.
        SkipOnError([&] {
            QString line = QStringLiteral("на ") + dateText + QStringLiteral(" г. (") + DayName(d) + u')';
            if (KolNed > 1) line += QStringLiteral(" Неделя ") + QString::number(NomNed(d));
            a.Cells(2, 1).setValue(line + u'.');
        });

        // 2-4. The lessons of both timetables on the date, compared block by block.
        std::vector<LzRow> rows;
        // If reading fails, rows stays empty and the sheet is still finished, with its date line
        // and no differences.
        SkipOnError([&] {
            const int V = LeadingNumber(RaspValue("VEROS"));
            rows = SubstitutionRows(readLessons(c, OsnDate(d), V), KolPgr);
        });
        progress.start(int(rows.size()));
        // r is the last row written: the first difference goes to row 6, and r still at 5 means
        // there were none.
        int r = 5;
        for (const LzRow& row : rows) {
            ++r;
            for (int col = 0; col < 10; ++col)
                if (!row[col].isEmpty()) SkipOnError([&] { a.Cells(r, col + 1).setValue(u'\'' + row[col]); });
            progress.step();
        }

        // 5. Borders: the whole table, then the main-timetable side on its own.
        if (r > 5) {
            SkipOnError([&] {
                // XlBorders takes no range, so the table has to be selected first.
                a.Range(a.Cells(6, 1), a.Cells(r, 10)).Select();
                XlBorders(a, 0);
            });
            SkipOnError([&] {
                a.Range(a.Cells(6, 3), a.Cells(r, 6)).Select();
                XlBorders(a, 0);
            });
        }
        // Comes after all texts are in place, and also runs when there are no differences, with
        // row 5 as both first and last row.
        SkipOnError([&] { WrapLongTexts(a, 5, r, 1, 10); });
    });
}
