// The main timetable with the objects as rows shows every word it prints: the approval head with a long
// institution name, and the narrow cells of subgroup lessons with their lesson types and teachers. Checked on
// the saved workbook's cells with the program's own reader, and, where LibreOffice is installed, cell by cell
// on the PDF that LibreOffice makes of the workbook.
#include <QRegularExpression>

#include "data/lvexcel.h"
#include "print/printgrid.h"
#include "print/printrows.h"
#include "pdfcells.h"
#include "print_fixture.h"

using printtest::Book;

namespace {

const QDate kMonday(1999, 9, 6);  // Monday of reference week 1

// As long as the settings row takes.
const QString kInstitution = QStringLiteral(
    "Областное государственное бюджетное профессиональное образовательное учреждение «Аграрный колледж»");

QStringList words(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

}  // namespace

class RowsFit : public PrintDb {
protected:
    void SetUp() override {
        PrintDb::SetUp();
        smallInstitution();
        setRasp("DIR_P", true);
        setRasp("DIR_D", "Директор");
        setRasp("NAIM", kInstitution);
        setRasp("DIR_FIO", "А.В. Константинопольская");
        addSubject("Иностранный язык");          // 3
        addSubject("Информатика");               // 4
        addTeacher("Константинопольская А.В.");  // 3
        addGroup("ИС-21");
        addWorkload(1);
        DB->Execute("UPDATE SPTIPZ SET shname='Пр' WHERE IDZ=2");
        DB->Execute("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDZ, CH) VALUES (71, 3, 1, 3, 2, 10)");
        DB->Execute("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDZ, CH) VALUES (72, 2, 1, 4, 2, 10)");
        // Monday's first lesson in two subgroups, Tuesday's for the whole group.
        DB->Execute("UPDATE UROKI SET IDN=71 WHERE ID=?", {add({kMonday, 1, 3, 1, 1, 1, 3, 1})});
        DB->Execute("UPDATE UROKI SET IDN=72 WHERE ID=?", {add({kMonday, 1, 2, 1, 2, 2, 4, 1})});
        add({kMonday.addDays(1), 1, 1, 1, 0, 1, 1, 1});
    }
    // The print with groups as rows, or the board's grid print.
    QString print(bool grid = false) {
        PrintChoice c;
        c.PrnIDR = 1;
        c.PrnTip = 1;
        c.types = true;
        ui::Script s{ui::button(ui::vbOK)};
        return grid ? Print_Grid(c) : Print_Osn(c);
    }
    static QStringList gridMustShow() {
        return {QStringLiteral("Иностранный язык (Пр)"), QStringLiteral("Информатика (Пр)"),
                QStringLiteral("Константинопольская А.В.")};
    }
    // The texts that must show whole: the approval head's lines and the subgroup lessons' subjects with their
    // types and their teachers.
    static QStringList mustShow() {
        return {QStringLiteral("УТВЕРЖДАЮ"),
                QStringLiteral("Директор ") + kInstitution,
                QStringLiteral("_____________________ (А.В. Константинопольская)"),
                QStringLiteral("Иностранный язык (Пр)"),
                QStringLiteral("Информатика (Пр)"),
                QStringLiteral("Константинопольская А.В."),
                QStringLiteral("Математика ()")};
    }
};

// Without LibreOffice: every text that must show stands in a cell that holds it, by the program's own measure,
// whole: it fits on one line of the cell's width (or of the merged area's), or the cell wraps, no word of it is
// wider than the cell, and its rows are as high as its lines.
static void ExpectWholeInTheirCells(const QString& file, const QStringList& mustShow) {
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    QStringList found;
    for (int r = 1; r <= 60; ++r)
        for (int c = 1; c <= 40; ++c) {
            const QString text = b.text(r, c);
            if (!mustShow.contains(text)) continue;
            SCOPED_TRACE(text.toStdString());
            found << text;
            const xl::Rect area = b.mergeAt(r, c);
            ASSERT_EQ(area.r1, r);
            ASSERT_EQ(area.c1, c);
            double width = 0, height = 0;
            for (int k = area.c1; k <= area.c2; ++k) width += b.ws->columnWidth(k);
            for (int k = area.r1; k <= area.r2; ++k) height += b.ws->rowHeight(k);
            const xl::Style& st = b.ws->styleOf(r, c);
            const int lines = WrappedLines(text, width, st.fontSize);
            if (lines == 1 && !st.wrap) continue;  // on one line of its own width
            EXPECT_TRUE(st.wrap);
            for (const QString& word : words(text))
                EXPECT_EQ(WrappedLines(word, width, st.fontSize), 1) << word.toStdString() << " is wider than the cell";
            EXPECT_GE(st.fontSize, 5);
            EXPECT_GE(height, lines * st.fontSize * 1.2);
        }
    found.removeDuplicates();
    found.sort();
    QStringList all = mustShow;
    all.sort();
    EXPECT_EQ(found, all);
}

TEST_F(RowsFit, EveryPrintedTextFitsItsCellOrWrapsBetweenWordsWithTheHeightItNeeds) {
    const QString file = print();
    ExpectWholeInTheirCells(file, mustShow());
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    // The approval head stays right-aligned at the right edge of the table's first page (the two weeks go over
    // two pages across; the first ends with column 14, Wednesday of week 1).
    for (int r = 1; r <= 4; ++r) {
        const xl::Rect area = b.mergeAt(r, 1);
        EXPECT_EQ(area.c2, 14) << r;
        EXPECT_EQ(b.ws->Cells(r, 1).HorizontalAlignment(), xl::xlRight) << r;
    }
}

// The board's print of the main timetable as a grid of groups gives a subgroup half of the group's column: its
// subject with the lesson type and its teacher show whole there too.
TEST_F(RowsFit, TheGridPrintsSubgroupLessonsWholeInTheirHalfColumns) {
    ExpectWholeInTheirCells(print(true), gridMustShow());
}

// With LibreOffice: the PDF of the workbook shows every cell's text whole at a place of its own (a word cut in its
// cell does not pass for being whole elsewhere), in the rows print and in the grid print.
TEST_F(RowsFit, ThePdfOfThePrintShowsEveryCellWholeAtItsPlace) {
    const QStringList files = {print(), print(true)};
    for (const QString& f : files) ASSERT_FALSE(f.isEmpty());
    std::vector<pdfcells::Pdf> pdfs = pdfcells::readAll(files);
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "rows" : "grid");
        pdfcells::Pdf& pdf = pdfs[size_t(i)];
        if (!pdf.why.isEmpty()) GTEST_SKIP() << pdf.why.toStdString();
        EXPECT_EQ(pdfcells::missing(files[i], pdf), QStringList()) << pdf.text.toStdString();
    }
}
