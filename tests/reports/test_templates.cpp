// The workbook templates under resources/Шаблоны are written by tools/gen_templates: run again, it writes each
// of them as committed, cell by cell (value and look), with the same merges, row heights, column widths and page
// settings, and writes no template that is not committed.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/xl/style.h"
#include "platform/xl/workbook.h"

namespace {

// RASP_SOURCE_DIR has to be defined as a string literal, because it is joined to the path at
// compile time.
QString templatesDir() { return QStringLiteral(RASP_SOURCE_DIR "/resources/Шаблоны"); }

// Makes values comparable as text without losing their type: a text gets quotes, so the number 1
// and the text "1" differ. Numbers are written with 15 digits, which hides differences beyond
// them.
QString cellText(const xl::CellValue& v) {
    if (auto d = std::get_if<double>(&v)) return QString::number(*d, 'g', 15);
    if (auto s = std::get_if<QString>(&v)) return u'"' + *s + u'"';
    if (auto b = std::get_if<bool>(&v)) return *b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return QStringLiteral("(empty)");
}

QString styleText(const xl::Style& s) {
    auto line = [](const xl::BorderLine& b) { return QStringLiteral("%1/%2").arg(b.kind).arg(b.color); };
    // Each arg call fills the lowest places still open, so the calls must follow the numbering:
    // six single calls take %1 to %6, the call with five strings %7 to %11, and the last four %12
    // to %15. A style property that is not written here is not compared.
    return QStringLiteral("font %1 %2%3%4 fill %5/%6 borders %7 %8 %9 %10 format %11 align %12/%13%14 rotation %15")
        .arg(s.fontName)
        .arg(s.fontSize)
        .arg(s.bold ? " bold" : "")
        .arg(s.italic ? " italic" : "")
        .arg(s.pattern)
        .arg(s.fgColor)
        .arg(line(s.left), line(s.top), line(s.right), line(s.bottom), s.numberFormat)
        .arg(s.hAlign)
        .arg(s.vAlign)
        .arg(s.wrap ? " wrap" : "")
        .arg(s.rotation);
}

// What differs between two sheets, one line each, at most `limit` lines.
QStringList differences(const xl::Worksheet& want, const xl::Worksheet& got, int limit = 12) {
    QStringList out;
    auto say = [&](const QString& where, const QString& a, const QString& b) {
        // Past the limit further differences are dropped, but the comparison runs to its end.
        if (out.size() < limit) out << where + QStringLiteral(": committed ") + a + QStringLiteral(", written ") + b;
    };
    if (want.Name() != got.Name()) say(QStringLiteral("sheet name"), want.Name(), got.Name());
    if (!(want.PageSetup() == got.PageSetup())) say(QStringLiteral("page setup"), QString(), QString());
    // Sorts a copy by corner cells, so the order in which the merges are stored does not count as
    // a difference.
    auto sorted = [](std::vector<xl::Rect> m) {
        std::sort(m.begin(), m.end(), [](const xl::Rect& a, const xl::Rect& b) {
            return std::tie(a.r1, a.c1, a.r2, a.c2) < std::tie(b.r1, b.c1, b.r2, b.c2);
        });
        return m;
    };
    // The message gives just the number of areas, so equal numbers there mean that the areas lie
    // elsewhere.
    const auto wm = sorted(want.merges()), gm = sorted(got.merges());
    if (wm != gm)
        say(QStringLiteral("merges"), QString::number(wm.size()) + QStringLiteral(" areas"),
            QString::number(gm.size()) + QStringLiteral(" areas"));
    // The larger extent of the two sheets is walked, so a cell that exists in one of them is
    // compared with an empty one in the other.
    const int rows = std::max(want.lastUsedRow(), got.lastUsedRow());
    const int cols = std::max(want.lastUsedColumn(), got.lastUsedColumn());
    for (int c = 1; c <= cols; ++c)
        if (want.columnWidth(c) != got.columnWidth(c))
            say(QStringLiteral("width of column ") + xl::ColumnLetters(c), QString::number(want.columnWidth(c)),
                QString::number(got.columnWidth(c)));
    for (int r = 1; r <= rows; ++r) {
        if (want.rowHeight(r) != got.rowHeight(r))
            say(QStringLiteral("height of row %1").arg(r), QString::number(want.rowHeight(r)),
                QString::number(got.rowHeight(r)));
        for (int c = 1; c <= cols; ++c) {
            const QString at = xl::ColumnLetters(c) + QString::number(r);
            const QString a = cellText(want.valueAt(r, c)), b = cellText(got.valueAt(r, c));
            if (a != b) say(at, a, b);
            // The look is compared for empty cells too, since borders and fills often lie on them.
            const QString sa = styleText(want.styleOf(r, c)), sb = styleText(got.styleOf(r, c));
            if (sa != sb) say(at + QStringLiteral(" look"), sa, sb);
        }
    }
    return out;
}

TEST(Templates, TheGeneratorWritesEveryCommittedTemplateAsCommitted) {
    // The generator is expected in the bin folder beside the folder of the test program.
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/gen_templates");
    ASSERT_TRUE(QFileInfo(tool).isExecutable()) << tool.toStdString();
    QTemporaryDir out;
    QProcess gen;
    gen.start(tool, {out.path()});
    // Waits up to five minutes. A generator that never started or is still running gives false.
    ASSERT_TRUE(gen.waitForFinished(300000));
    // The exit code means something only after a normal exit, so this is checked first.
    ASSERT_EQ(gen.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();

    // Both lists are sorted by name, so they can be compared directly.
    const QStringList committed = QDir(templatesDir()).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    const QStringList written = QDir(out.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    // A mismatch of names does not stop the test: templates present on both sides are still
    // compared below.
    EXPECT_EQ(written, committed);
    // Guards against a wrong or nearly empty folder, where the loop would have little or nothing
    // to compare.
    ASSERT_GT(committed.size(), 30);
    for (const QString& name : committed) {
        if (!written.contains(name)) continue;
        SCOPED_TRACE(name.toStdString());
        // The two workbooks have the same file name and are opened in separate applications.
        xl::Application want, got;
        xl::Workbook* a = want.Workbooks().Open(templatesDir() + u'/' + name);
        xl::Workbook* b = got.Workbooks().Open(out.path() + u'/' + name);
        // The loop uses one index for both workbooks, so their sheet counts must agree first.
        ASSERT_EQ(a->SheetCount(), b->SheetCount());
        EXPECT_EQ(a->activeIndex(), b->activeIndex());
        for (int i = 1; i <= a->SheetCount(); ++i) {
            const QStringList diff = differences(*a->Worksheets(i), *b->Worksheets(i));
            EXPECT_TRUE(diff.isEmpty()) << "sheet " << i << ":\n  " << diff.join(QStringLiteral("\n  ")).toStdString();
        }
    }
}

}  // namespace
