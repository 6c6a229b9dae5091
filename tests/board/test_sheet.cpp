// The workload sheet printed from the board's workload list: the template's four lesson columns widened for
// longer days or lesson 0, the rows as the list shows them, the borders, the first free file name, the
// question without a template and the closing message. With RASP_SHOTS set to a folder, the workbooks are also left
// there to be looked at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <memory>

#include "board/workload.h"
#include "board/workloadsheet.h"
#include "data/globals.h"
#include "data/status.h"
#include "override.h"
#include "platform/compat/vb.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "testutil.h"

using namespace board;

namespace {

const QString kTemplate = QStringLiteral("Лист нагрузки (шаблон).xlsx");

void recordOpen(const QString&) {}

class WorkloadSheet : public ::testing::Test {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> kolUrKept_{KolUr};
    testutil::Override<bool> nulUrKept_{NulUr};

protected:
    void SetUp() override {
        QDir().mkpath(dir_.file(QStringLiteral("Шаблоны")));
        QDir().mkpath(dir_.file(QStringLiteral("Документы")));
        QFile::copy(testutil::fixturesDir() + QStringLiteral("/../../resources/Шаблоны/") + kTemplate,
                    dir_.file(QStringLiteral("Шаблоны/") + kTemplate));
        shell::setOpenRecorder(&recordOpen);
        KolUr = 4;
        NulUr = false;
        list.setColumnCount(WorkloadColumnCount(false));
    }
    // A list row: the leading texts, lesson n's column reading "L<n>", and the end date with its start in the tip.
    void addRow(const QString& teacher) {
        auto* item = new QTreeWidgetItem(&list);
        const QStringList lead{"00050", teacher, "Г1", "0", "Физика", "8", "4", "40", "36"};
        for (int c = 0; c < lead.size(); ++c) item->setText(c, lead[c]);
        for (int n = 0; n <= 20; ++n) item->setText(kWorkloadLessonColumn + n, QStringLiteral("L%1").arg(n));
        item->setText(30, QStringLiteral("Лекционная"));
        item->setText(31, QStringLiteral("3"));
        item->setText(32, QStringLiteral("31.12.2026"));
        item->setToolTip(32, QStringLiteral("Начало: 01.09.2026"));
    }
    static void keep(const QString& file, const QString& name) {
        const QString shots = qEnvironmentVariable("RASP_SHOTS");
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        QFile::remove(shots + u'/' + name);
        QFile::copy(file, shots + u'/' + name);
    }
    struct Book {
        std::unique_ptr<xl::Application> app = std::make_unique<xl::Application>();
        xl::Worksheet* ws = nullptr;
        explicit Book(const QString& path) {
            if (!path.isEmpty()) ws = app->Workbooks().Open(path)->ActiveSheet();
        }
        // Numbers as the sheet shows them, dates included.
        QString text(int r, int c) const {
            const xl::CellValue v = ws->valueAt(r, c);
            if (auto s = std::get_if<QString>(&v)) return *s;
            if (auto d = std::get_if<double>(&v)) {
                if (*d > 40000) return vb::DateFromSerial(*d).toString(QStringLiteral("dd.MM.yyyy"));
                return QString::number(*d);
            }
            return {};
        }
        bool merged(int r1, int c1, int r2, int c2) const {
            const auto& m = ws->merges();
            return std::find(m.begin(), m.end(), xl::Rect{r1, c1, r2, c2}) != m.end();
        }
        int edge(int r, int c, int index) const { return ws->Cells(r, c).Borders(index).Weight(); }
    };

    testutil::TempAppDir dir_;
    QTreeWidget list;
};

TEST_F(WorkloadSheet, TheRowsFillTheTemplatesColumnsWidenedForTheLessonsOfTheDay) {
    struct Case {
        int kolUr;
        bool nulUr;
        int first;    // lesson number of column J
        int columns;  // of the data, A onwards
    } cases[] = {{4, false, 1, 17}, {4, true, 0, 18}, {6, false, 1, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kolUr * 10 + c.nulUr);
        list.clear();
        addRow(QStringLiteral("Иванов"));
        addRow(QStringLiteral("Петров"));
        KolUr = c.kolUr;
        NulUr = c.nulUr;
        ui::Script s{ui::button(ui::vbOK)};
        const QString file = PrintNagrSheet(list);
        ASSERT_FALSE(file.isEmpty());
        keep(file, QStringLiteral("sheet-%1%2.xlsx").arg(c.kolUr).arg(c.nulUr ? "-0" : ""));
        Book b(file);
        ASSERT_NE(b.ws, nullptr);
        EXPECT_EQ(b.ws->Name(), QStringLiteral("Нагрузка"));
        const int lessons = c.columns - 13;
        // Heads: the title across every column, the lessons' head across the lesson columns, their numbers.
        EXPECT_TRUE(b.merged(1, 1, 1, c.columns));
        EXPECT_TRUE(b.merged(3, 10, 3, 9 + lessons));
        for (int i = 0; i < lessons; ++i) EXPECT_EQ(b.text(4, 10 + i), QString::number(c.first + i));
        EXPECT_EQ(b.text(3, c.columns - 3), QStringLiteral("Аудитория"));
        EXPECT_EQ(b.text(3, c.columns), QStringLiteral("Начало"));
        // The rows from row 5, in the list's order.
        QStringList row5{"1", "Иванов", "Г1", "0", "Физика", "8", "4", "40", "36"};
        for (int i = 0; i < lessons; ++i) row5 << QStringLiteral("L%1").arg(c.first + i);
        row5 << "Лекционная"
             << "3"
             << "31.12.2026"
             << "01.09.2026"
             << "";
        for (int col = 1; col <= c.columns + 1; ++col) EXPECT_EQ(b.text(5, col), row5[col - 1]) << col;
        EXPECT_EQ(b.text(6, 1), QStringLiteral("2"));
        EXPECT_EQ(b.text(6, 2), QStringLiteral("Петров"));
        EXPECT_EQ(b.text(7, 1), QString());
        // Framed: a medium outline round the rows, thin lines inside.
        EXPECT_EQ(b.edge(5, 1, xl::xlEdgeTop), xl::xlMedium);
        EXPECT_EQ(b.edge(6, c.columns, xl::xlEdgeRight), xl::xlMedium);
        EXPECT_EQ(b.edge(5, 1, xl::xlEdgeBottom), xl::xlThin);
        EXPECT_TRUE(b.ws->Cells(5, 5).WrapText());
        EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Печатная форма листа нагрузка выполнена и сохранена в "
                                                           "файле \"") +
                                            QFileInfo(file).fileName() + QStringLiteral("\".")});
        EXPECT_EQ(StatusText(), QStringLiteral("Печатная форма листа нагрузка выполнена."));
    }
}

TEST_F(WorkloadSheet, EarlierPrintsAreKeptAndAnEmptyListIsStillSaved) {
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK), ui::button(ui::vbOK)};
    QStringList names;
    for (int i = 0; i < 3; ++i) names << QFileInfo(PrintNagrSheet(list)).fileName();
    EXPECT_EQ(names, (QStringList{"Лист нагрузки.xlsx", "Лист нагрузки (1).xlsx", "Лист нагрузки (2).xlsx"}));
    EXPECT_EQ(
        s.messages().value(2),
        QStringLiteral("Печатная форма листа нагрузка выполнена и сохранена в файле \"Лист нагрузки (2).xlsx\"."));
    Book b(dir_.file(QStringLiteral("Документы/Лист нагрузки (2).xlsx")));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(5, 1), QString());
    EXPECT_NE(b.ws->Cells(5, 1).Borders(xl::xlEdgeTop).LineStyle(), xl::xlContinuous);
}

TEST_F(WorkloadSheet, WithoutTheTemplateTheUserDecides) {
    QFile::remove(dir_.file(QStringLiteral("Шаблоны/") + kTemplate));
    addRow(QStringLiteral("Иванов"));
    ui::Script no{ui::button(ui::vbNo)};
    EXPECT_EQ(PrintNagrSheet(list), QString());
    EXPECT_EQ(no.messages(),
              QStringList{"Шаблон листа нагрузки не найден! Он должен находиться в файле \"Лист нагрузки "
                          "(шаблон).xlsx\" в папке \"Шаблоны\". Выполнить печать без шаблона?"});
    EXPECT_EQ(no.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    EXPECT_TRUE(QDir(dir_.file(QStringLiteral("Документы"))).entryList(QDir::Files).isEmpty());
    ui::Script yes{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    Book b(PrintNagrSheet(list));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(5, 2), QStringLiteral("Иванов"));
}

}  // namespace
