// Both windows on the sample institution, for the working date's month and academic year: they fill, and
// their totals rows are the sums of their columns where the reports add them up.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "data/globals.h"
#include "data/reportlist.h"
#include "reports/frmPFA.h"
#include "reports/frmPFM.h"
#include "sampledb.h"

namespace {

class SampleHours : public SampleDb {
protected:
    void SetUp() override { ASSERT_TRUE(built_); }

    // Every column from `from` on whose totals-row cell is a number is the sum of the rows above.
    static void expectColumnSums(const QTreeWidget* lv, int from, const char* what) {
        const int last = lv->topLevelItemCount() - 1;
        ASSERT_GT(last, 0) << what;
        int checked = 0;
        for (int c = from; c < lv->columnCount(); ++c) {
            const QString total = lv->topLevelItem(last)->text(c).trimmed();
            if (total.isEmpty()) continue;
            double sum = 0;
            for (int r = 0; r < last; ++r) sum += ValueNumber(lv->topLevelItem(r)->text(c).trimmed());
            EXPECT_EQ(ValueNumber(total), sum) << what << ", column " << c;
            ++checked;
        }
        EXPECT_GT(checked, 0) << what;
    }
};

}  // namespace

TEST_F(SampleHours, TheMonthlyStatementAddsUp) {
    frmPFM w;
    EXPECT_EQ(w.MonthEnd.month(), DatUr.month());
    w.Ref();
    const QTreeWidget* lv = w.summary();
    ASSERT_GT(lv->topLevelItemCount(), 1);
    EXPECT_EQ(lv->topLevelItem(lv->topLevelItemCount() - 1)->text(1), "ИТОГО:");
    expectColumnSums(lv, 3, "teachers");
    EXPECT_GT(ValueNumber(lv->topLevelItem(lv->topLevelItemCount() - 1)->text(4)), 0) << "no hours in the month";

    w.Метка2_MouseDown(1);
    EXPECT_GT(w.SummaryColumns.expandedCount(), 0);
    expectColumnSums(lv, 3, "groups");
    // A group's breakdown by teacher adds up too.
    for (int r = 0; r < lv->topLevelItemCount() - 1 && w.breakdown()->topLevelItemCount() == 0; ++r) {
        w.summary()->clearSelection();
        w.summary()->topLevelItem(r)->setSelected(true);
    }
    expectColumnSums(w.breakdown(), 3, "a group's teachers");
}

TEST_F(SampleHours, HoursByClassroomAddUp) {
    frmPFA w;
    w.Ref();
    const QTreeWidget* lv = w.summary();
    ASSERT_GT(lv->topLevelItemCount(), 1);
    expectColumnSums(lv, 3, "teachers");
    w.Метка2_MouseDown(1);
    expectColumnSums(lv, 3, "groups");
}
