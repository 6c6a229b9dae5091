// Both builders end to end on the sample institution: composing project 1 over its hand-made timetable, the
// sample's rules kept, one Undo back to the hand-made lessons, the same rows from a second run, completing
// one group, and how tidy the groups' days are before and after the post-pass.
#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <iostream>
#include <memory>
#include <tuple>

#include "current/undo.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "invariants.h"
#include "planner/builder.h"
#include "planner/oldbuilder.h"
#include "planner/postpass.h"
#include "planner/steps.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "sampledb.h"

namespace {

struct Protocol : planner::Host {
    QStringList lines;
    void AddProtocolLine(const QString& line, int) override { lines << line; }
};

// A lesson row without its key and stamp.
using Row = std::tuple<int, double, int, int, int, int, int, int, int>;  // IDG DAT UR IDN IDP IDA IDD IDGG IDR

QList<Row> rows(const QString& where = QStringLiteral("TRUE")) {
    QList<Row> out;
    auto rs = DB->OpenRecordset(
        "SELECT IDG, DAT, UR, IDN, IDP, IDA, IDD, IDGG, IDR FROM UROKI WHERE IDR=1 AND "
        "ZP=False AND " +
            where + " ORDER BY ID",
        dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext())
        out << Row{rs->value(0).toInt(), vb::ToSerial(rs->value(1).toDateTime()),
                   rs->value(2).toInt(), rs->value(3).toInt(),
                   rs->value(4).toInt(), rs->value(5).toInt(),
                   rs->value(6).toInt(), rs->value(7).toInt(),
                   rs->value(8).toInt()};
    return out;
}

QList<Row> sorted(QList<Row> r) {
    std::sort(r.begin(), r.end());
    return r;
}

int count(const QString& sql) { return GetFieldValue(sql, "n").toInt(); }

}  // namespace

class SampleRun : public SampleDb {
protected:
    void SetUp() override {
        ASSERT_TRUE(built_);
        rsRasp->Edit();
        rsRasp->setValue("NewRaspMetod", true);
        rsRasp->Update();
    }

    using Entry = planner::RunEnd (*)(int, int, const planner::Scope&, planner::Host&);
    // One run of a builder on project 1, every question answered Yes and the closing message OK.
    planner::RunEnd run(int DoSost, const planner::Scope& scope = {}, Entry entry = &planner::s3) {
        ui::Script s{ui::button(ui::vbOK)};
        protocol.lines.clear();
        const planner::RunEnd end = entry(DoSost, 1, scope, protocol);
        EXPECT_EQ(s.messages(), QStringList{"Расписание составлено и сохранено."})
            << protocol.lines.join('\n').toStdString();
        return end;
    }
    void expectSampleRules() {
        EXPECT_EQ(count("SELECT Count(*) AS n FROM UROKI WHERE IDR=1 AND ZP=False"), 990);
        const QStringList broken = checkSampleClashes(1);
        EXPECT_TRUE(broken.isEmpty()) << broken.join("\n").toStdString();
        EXPECT_EQ(count("SELECT Count(*) AS n FROM SPNAGR WHERE Nz(NAZNA,0)<>Nz(CH,0)"), 0);
        EXPECT_EQ(count("SELECT Count(*) AS n FROM (SELECT IDN FROM UROKI WHERE IDR=1 AND ZP=False GROUP BY IDN, DAT "
                        "HAVING Count(*)>1)"),
                  0);
    }

    // The search and the post-pass of builder b on the sample, with the figures before and after.
    void tidies(planner::Builder& b, const char* name);

    Protocol protocol;
};

// The search and the post-pass of each builder on the sample's arrays, in the weekly rotation's order and in the
// order of the search's second pass; the figures are printed for the record.
TEST_F(SampleRun, PostPassTidiesTheGroupsDays) {
    for (const bool old : {false, true})
        for (const qint64 firstPass : {-1, 0}) {
            SCOPED_TRACE(testing::Message() << old << " " << firstPass);
            const std::unique_ptr<planner::Builder> made =
                old ? std::make_unique<planner::OldBuilder>(0, 1, planner::Scope{}, protocol)
                    : std::make_unique<planner::Builder>(0, 1, planner::Scope{}, protocol);
            made->setFirstPassLimit(firstPass);
            tidies(*made, old ? (firstPass ? "s3_old" : "s3_old, second pass") : (firstPass ? "s3" : "s3, second pass"));
        }
}

void SampleRun::tidies(planner::Builder& b, const char* name) {
    b.Start();
    ASSERT_TRUE(b.Prepare());
    b.Availability();
    ASSERT_EQ(b.Capacities(), planner::RunEnd::Prepared) << protocol.lines.join('\n').toStdString();
    ASSERT_EQ(b.Search(), planner::RunEnd::Placed) << protocol.lines.join('\n').toStdString();
    for (int x = 1; x <= b.data().ItemCount; ++x) EXPECT_EQ(b.data().Items(planner::ItemLeft, x), 0) << "item " << x;
    const planner::Geometry& geo = b.geometry();
    const auto saturdayFourths = [&] {
        int n = 0;
        for (int g = 1; g <= b.data().GroupCount; ++g)
            for (int day = 6; day <= geo.CycleDays; day += 6)
                for (int line = 0; line <= b.data().MaxPgg; ++line)
                    n += b.data().groupSlot(g, (day - 1) * geo.DayLessons + 4, line) != 0;
        return n;
    };
    const planner::DayShape before = planner::MeasureDays(b.data(), geo);
    const int fourthsBefore = saturdayFourths();
    planner::PostPass(b.work(), geo);
    const planner::DayShape after = planner::MeasureDays(b.data(), geo);
    const int fourthsAfter = saturdayFourths();
    std::cout << "[ sample  ] " << name << ": group days " << before.groupDays << " -> " << after.groupDays
              << ", with a gap " << before.gapDays << " -> " << after.gapDays << ", late first lesson "
              << before.lateStarts << " -> " << after.lateStarts << ", Saturday lesson 4 " << fourthsBefore << " -> "
              << fourthsAfter << "; search positions " << b.counts().positions << ", placements "
              << b.counts().placements << ", steps back " << b.counts().stepBacks << ", day jumps "
              << b.counts().dayJumps << ", teacher jumps " << b.counts().teacherJumps << "\n";
    EXPECT_LE(after.gapDays, before.gapDays);
    EXPECT_LE(after.lateStarts, before.lateStarts);
    // Fewer than an open-source generator leaves on this instance without compaction.
    EXPECT_LT(after.gapDays, 82);
    EXPECT_LT(after.lateStarts, 57);
}

TEST_F(SampleRun, ComposesUndoesAndCompletes) {
    const QList<Row> handMade = sorted(rows());
    ASSERT_EQ(handMade.size(), 990);

    EXPECT_EQ(run(0), planner::RunEnd::Placed);
    expectSampleRules();
    const QList<Row> first = rows();
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить составление основного расписания");

    // One Undo brings the hand-made timetable back, with the placed counts; Redo the built one.
    UndoLast();
    EXPECT_EQ(sorted(rows()), handMade);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM SPNAGR WHERE Nz(NAZNA,0)<>Nz(CH,0)"), 0);
    RedoLast();
    EXPECT_EQ(sorted(rows()), sorted(first));

    // The same database gives the same rows.
    EXPECT_EQ(run(0), planner::RunEnd::Placed);
    EXPECT_EQ(rows(), first);

    // Completing after one group's lessons are gone places that group only.
    const int idg = 5;
    const QList<Row> others = rows(QStringLiteral("IDG<>%1").arg(idg));
    DB->Execute("DELETE FROM UROKI WHERE IDR=1 AND IDG=?", {idg});
    EXPECT_EQ(run(1), planner::RunEnd::Placed);
    EXPECT_EQ(rows(QStringLiteral("IDG<>%1").arg(idg)), others);
    expectSampleRules();
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) AS n FROM [LAST] WHERE KOM='досоставление основного расписания' "
                                   "AND IDG<>%1")
                        .arg(idg)),
              0);
}

// The two-subgroup builder, as a new database uses it, on a sample of its own.
class OldSampleRun : public SampleRun {
protected:
    void SetUp() override {
        ASSERT_TRUE(built_);
        rsRasp->Edit();
        rsRasp->setValue("NewRaspMetod", false);
        rsRasp->Update();
    }
};

TEST_F(OldSampleRun, ComposesUndoesAndRepeats) {
    const QList<Row> handMade = sorted(rows());
    ASSERT_EQ(handMade.size(), 990);

    const int journalled = count("SELECT Nz(Max(ID),0) AS n FROM [LAST]");
    EXPECT_EQ(run(0, {}, &planner::s3_old), planner::RunEnd::Placed);
    expectSampleRules();
    const QList<Row> first = rows();
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить составление основного расписания");
    // The deletion of the hand-made lessons and the new lessons: one journal group, the new rows named by mode.
    const QString ofRun = QStringLiteral(" FROM [LAST] WHERE ID>%1").arg(journalled);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM (SELECT DISTINCT [ONE]" + ofRun + ")"), 1);
    EXPECT_EQ(count("SELECT Count(*) AS n" + ofRun + " AND REC=1 AND KOM='составление основного расписания'"), 990);
    EXPECT_EQ(count("SELECT Count(*) AS n" + ofRun + " AND REC=0"), 990);

    // One Undo brings the hand-made timetable back, with the placed counts.
    UndoLast();
    EXPECT_EQ(sorted(rows()), handMade);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM SPNAGR WHERE Nz(NAZNA,0)<>Nz(CH,0)"), 0);

    // The same database gives the same rows.
    EXPECT_EQ(run(0, {}, &planner::s3_old), planner::RunEnd::Placed);
    EXPECT_EQ(rows(), first);
}
