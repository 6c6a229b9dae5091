// The hours-taught windows on the sample institution, for the working date's month and academic year: they fill,
// their totals rows are the sums of their columns where the reports add them up, and each of their eight prints
// reads back with its titles, captions and rows. With RASP_SHOTS set to a folder the prints are copied there.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/reportkind.h"
#include "data/reportlist.h"
#include "data/workingdate.h"
#include "override.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "reports/frmPFA.h"
#include "reports/frmPFM.h"
#include "reports/frmPFT.h"
#include "reports/frmPFY.h"
#include "reports/hoursprint.h"
#include "sampledb.h"
#include "settings/frmUrDial.h"
#include "terms.h"

namespace {

// Fixture for the windows' tests on the sample database. It adds the check of a totals row to what
// SampleDb sets up.
class SampleHours : public SampleDb {
protected:
    // A fatal failure in SetUp makes googletest skip the test's body, so no window is opened on a
    // database that was not built.
    void SetUp() override { ASSERT_TRUE(built_); }

    // Every column from `from` on whose totals-row cell is a number is the sum of the rows above.
    static void expectColumnSums(const QTreeWidget* lv, int from, const char* what) {
        // The last row is taken as the totals row. An empty list gives -1 and a lone totals row 0,
        // and both fail the next check. That ASSERT leaves just this helper; the calling test goes
        // on.
        const int last = lv->topLevelItemCount() - 1;
        ASSERT_GT(last, 0) << what;
        int checked = 0;
        for (int c = from; c < lv->columnCount(); ++c) {
            const QString total = lv->topLevelItem(last)->text(c).trimmed();
            // A blank total marks a column the report does not add up.
            if (total.isEmpty()) continue;
            double sum = 0;
            for (int r = 0; r < last; ++r) sum += ValueNumber(lv->topLevelItem(r)->text(c).trimmed());
            // The sums are compared exactly, without a tolerance.
            EXPECT_EQ(ValueNumber(total), sum) << what << ", column " << c;
            ++checked;
        }
        // Without this a totals row left wholly blank would pass, as each column would have been
        // skipped.
        EXPECT_GT(checked, 0) << what;
    }
};

}  // namespace

TEST_F(SampleHours, TheMonthlyStatementAddsUp) {
    frmPFM w;
    EXPECT_EQ(w.MonthEnd.month(), WorkingDate().month());
    // The window has its month from construction, but the test fills the lists by Ref before
    // reading them.
    w.Ref();
    const QTreeWidget* lv = w.summary();
    ASSERT_GT(lv->topLevelItemCount(), 1);
    EXPECT_EQ(lv->topLevelItem(lv->topLevelItemCount() - 1)->text(1), "ИТОГО:");
    expectColumnSums(lv, 3, "teachers");
    // Columns of zeros add up too, so the sums alone would not show that the month has lessons.
    EXPECT_GT(ValueNumber(lv->topLevelItem(lv->topLevelItemCount() - 1)->text(4)), 0) << "no hours in the month";

    // The click on the second label switches the summary to groups. No Ref follows, so the click
    // must refill the same list that lv points to.
    w.Метка2_MouseDown(1);
    EXPECT_GT(w.SummaryColumns.expandedCount(), 0);
    expectColumnSums(lv, 3, "groups");
    // A group's breakdown by teacher adds up too.
    for (int r = 0; r < lv->topLevelItemCount() - 1 && w.breakdown()->topLevelItemCount() == 0; ++r) {
        // Selecting a row is what fills the breakdown. The loop goes on to the next group until
        // one has rows, and stops before the totals row.
        w.summary()->clearSelection();
        w.summary()->topLevelItem(r)->setSelected(true);
    }
    // If no group had a breakdown, the list is still empty here and the helper fails on its row
    // count.
    expectColumnSums(w.breakdown(), 3, "a group's teachers");
}

TEST_F(SampleHours, HoursByClassroomAddUp) {
    frmPFA w;
    w.Ref();
    const QTreeWidget* lv = w.summary();
    ASSERT_GT(lv->topLevelItemCount(), 1);
    expectColumnSums(lv, 3, "teachers");
    // The switch to groups must again refill the list without a Ref.
    w.Метка2_MouseDown(1);
    expectColumnSums(lv, 3, "groups");
}

namespace {

// Numbers and texts both come back as text, so the row number 1 compares equal to "1". Other
// values, empty cells among them, give an empty string.
QString cellText(const xl::Worksheet* ws, int r, int c) {
    const xl::CellValue v = ws->valueAt(r, c);
    if (auto d = std::get_if<double>(&v)) return QString::number(*d);
    if (auto t = std::get_if<QString>(&v)) return *t;
    return {};
}

// Prints the list with the focus and reads the new workbook back.
std::unique_ptr<xl::Application> printAndRead(HoursFrame& w, QTreeWidget* lv, const QString& docs, QString& name) {
    // The print chooses its own file name, so the new workbook is found by comparing the folder
    // before and after.
    const QStringList before = QDir(docs).entryList(QDir::Files);
    w.show();
    lv->setFocus();
    {
        // The answers are queued before the print starts, in the order they are needed: first OK
        // in the settings dialog, then OK in the message box. The cast relies on the first dialog
        // being frmUrDial.
        ui::Script s{ui::dialog([](QDialog* d) {
                         static_cast<frmUrDial*>(d)->OKButton_Click();
                         return 1;
                     }),
                     ui::button(ui::vbOK)};
        w.bPrint_click();
    }
    const QStringList after = QDir(docs).entryList(QDir::Files);
    for (const QString& f : after)
        if (!before.contains(f)) name = f;
    // When no file appeared, an application without a workbook is returned and name stays empty.
    // The caller must check name before it asks for the active workbook.
    auto app = std::make_unique<xl::Application>();
    if (name.isEmpty()) return app;
    app->Workbooks().Open(docs + "/" + name);
    // QFile::copy does not overwrite, so a print of the same name already in that folder stays as
    // it was.
    if (const QByteArray shots = qgetenv("RASP_SHOTS"); !shots.isEmpty())
        QFile::copy(docs + "/" + name, QString::fromLocal8Bit(shots) + "/" + name);
    return app;
}

}  // namespace

TEST_F(SampleHours, EveryPrintReadsBackWithItsTitlesCaptionsAndRows) {
    QDir().mkpath(dir_->file("Шаблоны"));
    const QString from = testutil::fixturesDir() + "/../../resources/Шаблоны";
    // The templates must lie in the sample's own folder before the first print. Specs that share a
    // template do no harm: the second copy finds the file there and changes nothing.
    for (const HoursPrintSpec& p : HoursPrints()) {
        const QString file = xl::TemplateFileName(ExpandPrintText(p.templateName, p, {}, {}, {}));
        QFile::copy(from + "/" + file, dir_->file("Шаблоны/" + file));
    }
    const QString docs = dir_->file("Документы");
    QDir().mkpath(docs);
    shell::setOpenRecorder([](const QString&) {});
    LoadTerms();

    // A few lessons of the working month given by another teacher, for the transfer report.
    {
        // Takes up to four of the earliest lessons from the first day of the working month on, of
        // project 0, with ZP off and no IDNN yet.
        auto rs = DB->OpenRecordset(
            "SELECT TOP 4 UROKI.ID, UROKI.IDP FROM UROKI WHERE UROKI.IDR=0 AND UROKI.ZP=False AND Nz(UROKI.IDNN, 0)=0 "
            "AND UROKI.DAT>=? ORDER BY UROKI.DAT, UROKI.ID",
            dao::dbOpenSnapshot, {QDate(WorkingDate().year(), WorkingDate().month(), 1)});
        // The lessons are collected before the updates begin, so the changes do not touch the rows
        // while they are being read.
        QList<std::pair<QVariant, QVariant>> lessons;
        for (; !rs->Eof(); rs->MoveNext()) lessons.append({rs->value("ID"), rs->value("IDP")});
        ASSERT_FALSE(lessons.isEmpty());
        // The new teacher is the smallest IDP other than the lesson's own. A lesson of the very
        // smallest goes to the second smallest, so the teacher changes in either case. The two
        // parameters follow the order of the question marks: idp, then id.
        for (const auto& [id, idp] : lessons)
            DB->Execute("UPDATE UROKI SET IDP = (SELECT Min(IDP) FROM SPPREP WHERE IDP <> ?) WHERE ID = ?", {idp, id});
    }

    frmPFA pfa;
    frmPFM pfm;
    // TipPFT must be 0 before frmPFT is built on the next line, as the titles expected below are
    // those by teacher.
    testutil::Override<int> tipPftKept(TipPFT, 0);
    frmPFT pft;
    frmPFY pfy;
    // Brings the up-down in step with the year the box already shows.
    pfy.yearUpDown()->setValue(pfy.yearBox()->text().toInt());
    struct Case {
        HoursFrame* w;
        QString a2;  // before the object's name, for a breakdown
        int label;   // the list's column that reads "ИТОГО:" in its totals row (0 none)
    };
    const Case cases[] = {
        {&pfa, "по преподавателям", 2}, {&pfm, "", 1}, {&pft, "по типам занятий по преподавателям", 1}, {&pfy, "", 2}};
    const Case breakdowns[] = {{&pfa, " по преподавателю: ", 2},
                               {&pfm, "о выполненных учебных часах преподавателем: ", 0},
                               {&pft, "по типам занятий по преподавателю: ", 0},
                               {&pfy, "", 0}};
    int printed = 0;
    // All four summaries are printed before the breakdowns, and each window is refilled by Ref
    // before its print.
    for (bool summary : {true, false}) {
        for (const Case& c : summary ? cases : breakdowns) {
            HoursFrame& w = *c.w;
            w.Ref();
            if (!summary) {
                w.summary()->clearSelection();
                // The breakdown is that of the selected row, so the first row is selected; its
                // name is expected in the title later.
                w.summary()->topLevelItem(0)->setSelected(true);
            }
            QTreeWidget* lv = summary ? w.summary() : w.breakdown();
            const std::string what = (w.name() + (summary ? " summary" : " breakdown")).toStdString();
            QString name;
            auto app = printAndRead(w, lv, docs, name);
            // Must come before the workbook is touched, because without a new file there is none
            // open. ws below belongs to app, which lives to the end of this round.
            ASSERT_FALSE(name.isEmpty()) << what;
            ++printed;
            const xl::Worksheet* ws = app->ActiveWorkbook()->ActiveSheet();
            EXPECT_TRUE(name.startsWith(ws->Name()) || name.contains(ws->Name())) << what;
            // The name stands in list column 1 in frmPFT and in column 2 in the other windows. A
            // summary has no object, so its title is a2 alone.
            const QString object =
                summary ? QString() : w.summary()->topLevelItem(0)->text(w.name() == "frmPFT" ? 1 : 2);
            if (w.name() == "frmPFY") {
                if (summary) {
                    EXPECT_EQ(cellText(ws, 2, 1), "за " + static_cast<frmPFY&>(w).yearLabel()->text() + " уч.г.");
                    EXPECT_EQ(cellText(ws, 6, 9), "Сентябрь") << what;
                } else {
                    // This breakdown has its own layout: captions in row 3 and rows from row 4,
                    // where list row r is sheet row 4 + r.
                    EXPECT_EQ(cellText(ws, 3, 1), "№ п.п") << what;
                    EXPECT_EQ(cellText(ws, 3, 13), "Тип записи") << what;
                    for (int r = 0; r < lv->topLevelItemCount(); ++r)
                        EXPECT_EQ(cellText(ws, 4 + r, 4), lv->topLevelItem(r)->text(4)) << what;
                    // The checks of rows 5 to 7 below do not fit this layout. The print has been
                    // counted already.
                    continue;
                }
            } else {
                EXPECT_EQ(cellText(ws, 2, 1), c.a2 + object.trimmed()) << what;
            }
            // Captions in row 5 (the block's in row 6), the rows from row 7 numbered, the totals row as the list
            // shows it.
            EXPECT_EQ(cellText(ws, 5, 2), lv->headerItem()->text(1)) << what;
            const int n = lv->topLevelItemCount();
            ASSERT_GT(n, 0) << what;
            // When the first row is already the totals row it carries no number; otherwise it is
            // numbered 1.
            EXPECT_EQ(cellText(ws, 7, 1), lv->topLevelItem(0)->text(c.label > 0 ? c.label : 1) == "ИТОГО:" ? "" : "1")
                << what;
            EXPECT_EQ(cellText(ws, 7, 2), lv->topLevelItem(0)->text(1)) << what;
            const QTreeWidgetItem* last = lv->topLevelItem(n - 1);
            if (c.label > 0) {
                EXPECT_EQ(last->text(c.label), "ИТОГО:") << what;
                // The rows start at row 7, so the last of n rows is row 6 + n: five rows fill 7 to
                // 11, the totals stand in 11 and row 12 must be empty.
                EXPECT_EQ(cellText(ws, 6 + n, c.label + 1), "ИТОГО:") << what;
                EXPECT_EQ(cellText(ws, 6 + n, 1), "") << what;
            }
            EXPECT_EQ(cellText(ws, 7 + n, 2), "") << what;
        }
    }
    // Four windows with two lists each.
    EXPECT_EQ(printed, 8);
}
