// The prints of the fulfilment report and of the workload analysis, read back from the saved workbooks: the
// totals row, the chosen columns and their borders, the file names and the messages on the way. Each print is
// started as the user starts it: Печать on the main window's tool bar, the report window in front.
#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>

#include "data/lvexcel.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "pfdb.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "printbook.h"
#include "reports/frmAnl.h"
#include "sampledb.h"
#include "settings/frmUrDial.h"
#include "shell/frmMain.h"

namespace {

QStringList g_opened;
void recordOpen(const QString& path) { g_opened << path; }

using namespace printbook;

// The chooser closed with OK, after the stored choice became `flags` when they are given.
ui::Answer chooser(const QString& flags = QString()) { return flags.isEmpty() ? chooserOk() : chooserStores(flags); }

// A main window with the report window in front of another child window, which prints nothing: a print that
// reaches no window, or the wrong one, makes no workbook.
class MainWindow {
public:
    ~MainWindow() { close(); }
    // A window of kind W put into a new main window as its commands put their windows in, and in front.
    template <class W>
    W& open() {
        main_ = std::make_unique<frmMain>();
        main_->setAttribute(Qt::WA_DeleteOnClose, false);
        // Active, as the desktop makes it: the window behind and the report window are activated as they come.
        testutil::showActive(main_.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        main_->showChild(new ChildWindow(QStringLiteral("frmBehind")));
        auto* w = new W;
        main_->showChild(w);
        EXPECT_TRUE(QTest::qWaitFor([&] { return main_->ActiveChild() == w && w->isVisible(); }, 10000));
        return *w;
    }
    // A click on the main window's tool bar button whose tip is "Печать".
    void clickPrint() {
        QWidget* button = nullptr;
        for (QAction* a : main_->tbToolBar->actions())
            if (a->isVisible() && a->toolTip() == QStringLiteral("Печать")) {
                ASSERT_EQ(button, nullptr) << "two buttons are tipped Печать";
                button = main_->tbToolBar->widgetForAction(a);
            }
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The main window and its child windows go before the database they read.
    void close() { main_.reset(); }

private:
    std::unique_ptr<frmMain> main_;
};

void copyTemplates(const QString& appDir) {
    const QString from = testutil::fixturesDir() + "/../../resources/Шаблоны";
    QDir().mkpath(appDir + "/Шаблоны");
    for (const QString& f : QDir(from).entryList({"Анализ*.xlsx"}, QDir::Files))
        QFile::copy(from + "/" + f, appDir + "/Шаблоны/" + f);
    QDir().mkpath(appDir + "/Документы");
}

class PfPrint : public PfDb {
protected:
    void SetUp() override {
        PfDb::SetUp();
        copyTemplates(dir_.path());
        g_opened.clear();
        shell::setOpenRecorder(&recordOpen);
        SetStatusText("");
    }
    void TearDown() override {
        main_.close();
        PfDb::TearDown();
    }
    QString docs(const QString& name) const { return dir_.file("Документы/" + name); }

    MainWindow main_;
};

}  // namespace

TEST_F(PfPrint, TheSummaryAddsDecimalCommasAndKeepsTheChosenColumns) {
    exec("UPDATE SPNAGR SET UR_DAY=2.5 WHERE IDN=10");
    exec("UPDATE SPNAGR SET UR_DAY=3.5 WHERE IDN=20");
    exec("UPDATE SPNAGR SET UR_DAY=0 WHERE IDN<>10 AND IDN<>20");
    frmPF& w = main_.open<frmPF>();
    w.summary()->setFocus();
    {
        ui::Script s{chooser(), ui::button(ui::vbOK)};
        main_.clickPrint();
        EXPECT_EQ(s.messages(), QStringList{"Печатная форма анализа выполнения нагрузки выполнена и сохранена в файле "
                                            "\"Анализ выполнения по преподавателям.xlsx\"."});
    }
    Book b(docs("Анализ выполнения по преподавателям.xlsx"));
    EXPECT_EQ(b.ws->Name(), "По преподавателям");
    EXPECT_EQ(b.text(2, 1), "по преподавателям на 20.10.2022 г. (четверг) Неделя " +
                                QString::number(NomNed(QDate(2022, 10, 20), false)) + ".");
    EXPECT_EQ(b.at(3, 1).toDouble(), 2);
    EXPECT_EQ(b.text(4, 2), "Преподаватель");
    EXPECT_EQ(b.text(4, 14), "Отклонение, +,-");
    EXPECT_EQ(b.text(4, 15), "");  // the template's spare columns are gone
    const int r = 4 + w.summary()->topLevelItemCount() + 1;
    EXPECT_EQ(b.text(r, 2), "Итого:");
    EXPECT_EQ(b.at(r, 11).toDouble(), 6);  // 2,50 + 3,50
    EXPECT_EQ(b.at(r, 3).toDouble(), 108 + 70 + 10);
    EXPECT_EQ(b.at(r, 7).toDouble(), vb::RoundHalfEven(b.at(r, 4).toDouble() / b.at(r, 3).toDouble() * 100, 0));
    EXPECT_TRUE(b.framed(r, 14));
    EXPECT_EQ(g_opened.size(), 1);

    // Without columns 2 to 12 ticked: number, name and the last deviation remain, all framed.
    {
        ui::Script s{chooser("1000000000001"), ui::button(ui::vbOK)};
        main_.clickPrint();
    }
    Book c(docs("Анализ выполнения по преподавателям (1).xlsx"));
    EXPECT_EQ(c.text(4, 2), "Преподаватель");
    EXPECT_EQ(c.text(4, 3), "Отклонение, +,-");
    EXPECT_EQ(c.text(4, 4), "");
    EXPECT_EQ(c.text(r, 2), "Итого:");
    EXPECT_TRUE(c.framed(r, 3));
    EXPECT_FALSE(c.framed(r, 4));
}

// Two or more rows picked in the list (Ctrl and a click) print alone, numbered from 1, with their own totals row.
TEST_F(PfPrint, TwoOrMoreRowsPickedPrintAlone) {
    frmPF& w = main_.open<frmPF>();
    QTreeWidget* lv = w.summary();
    ASSERT_GE(lv->topLevelItemCount(), 3);
    // A row is clicked where it shows: it runs on past the list's right edge.
    const auto shown = [lv](int row) {
        return lv->visualItemRect(lv->topLevelItem(row)).intersected(lv->viewport()->rect()).center();
    };
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, shown(0));
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, Qt::ControlModifier, shown(2));
    ASSERT_EQ(lv->selectedItems().size(), 2);
    const QString first = lv->topLevelItem(0)->text(1), third = lv->topLevelItem(2)->text(1);
    {
        ui::Script s{chooser(), ui::button(ui::vbOK)};
        main_.clickPrint();
    }
    Book b(docs("Анализ выполнения по преподавателям.xlsx"));
    EXPECT_EQ(b.at(5, 1).toDouble(), 1);
    EXPECT_EQ(b.text(5, 2), first);
    EXPECT_EQ(b.at(6, 1).toDouble(), 2);
    EXPECT_EQ(b.text(6, 2), third);
    EXPECT_EQ(b.text(7, 2), "Итого:");
    EXPECT_EQ(b.at(7, 3).toDouble(),
              ValueNumber(lv->topLevelItem(0)->text(2)) + ValueNumber(lv->topLevelItem(2)->text(2)));
    EXPECT_EQ(b.text(8, 2), "");
}

TEST_F(PfPrint, TheDetailOfOneTeacherIsNamedAfterHim) {
    exec("UPDATE SPPREP SET FAMIO='Кузнецов \"мл.\"/совм.' WHERE IDP=17");
    frmPF& w = main_.open<frmPF>();
    w.summary()->clearSelection();
    rowOf(w.summary(), 14, "17")->setSelected(true);
    w.breakdown()->setFocus();
    {
        ui::Script s{chooser(), ui::button(ui::vbOK)};
        main_.clickPrint();
    }
    Book b(docs("Анализ выполнения по преподавателям.xlsx"));
    // The sheet's name loses what a sheet cannot be named with; the title keeps the name whole.
    EXPECT_EQ(b.ws->Name(), "Кузнецов \"мл.\"совм.");
    EXPECT_TRUE(b.text(2, 1).startsWith("по преподавателю Кузнецов \"мл.\"/совм. на 20.10.2022 г. (четверг)"))
        << b.text(2, 1).toStdString();
    EXPECT_EQ(b.text(4, 31), "Примечание");
    EXPECT_EQ(b.text(6, 2), "Итого:");
    EXPECT_EQ(b.text(6, 3), "");
    EXPECT_EQ(b.at(6, 8).toDouble(), 10);
}

// The detail's rows are as high as their wrapped texts ("Компьютерный класс" in the narrow classroom type
// column), so that no text runs over the rows beside it.
TEST_F(PfPrint, TheDetailsRowsAreAsHighAsTheirWrappedTexts) {
    frmPF& w = main_.open<frmPF>();
    w.summary()->clearSelection();
    rowOf(w.summary(), 14, "1")->setSelected(true);
    w.breakdown()->setFocus();
    {
        ui::Script s{chooser(), ui::button(ui::vbOK)};
        main_.clickPrint();
    }
    const QString file = docs("Анализ выполнения по преподавателям.xlsx");
    if (const QByteArray keep = qgetenv("RASP_KEEP_PRINTS"); !keep.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(keep) + "/detail.xlsx");
        QFile::copy(file, QString::fromLocal8Bit(keep) + "/detail.xlsx");
    }
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    int type = 0;
    for (int c = 1; c <= 31 && !type; ++c)
        if (b.text(4, c) == "Тип аудитории") type = c;
    ASSERT_GT(type, 0);
    int wrapped = 0;
    for (int r = 5; !b.text(r, 1).isEmpty(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(b.ws->styleOf(r, type).wrap);
        const double points = b.ws->styleOf(r, type).fontSize;
        const int lines = WrappedLines(b.text(r, type), b.ws->columnWidth(type), points);
        if (lines < 2) continue;
        ++wrapped;
        EXPECT_GE(b.ws->rowHeight(r), lines * points * 1.2) << b.text(r, type).toStdString();
    }
    EXPECT_GT(wrapped, 0) << "a classroom type wider than its column";
}

TEST_F(PfPrint, MessagesOnTheWay) {
    frmPF& w = main_.open<frmPF>();
    w.picker()->setFocus();
    {
        ui::Script s{ui::button(ui::vbOK)};
        main_.clickPrint();
        EXPECT_EQ(s.messages(), QStringList{"Выберите таблицу для печати (щелкните в нее мышью)."});
    }
    w.summary()->setFocus();
    {
        ui::Script s{chooserCancel()};
        main_.clickPrint();
    }
    EXPECT_EQ(StatusText(), "Печатная форма не создана.");
    QDir(dir_.file("Шаблоны")).removeRecursively();
    {
        ui::Script s{chooser(), ui::button(ui::vbNo)};
        main_.clickPrint();
        EXPECT_EQ(s.messages(),
                  QStringList{"Шаблон анализа выполнения не найден! Он должен находиться в файле \"Анализ "
                              "выполнения (сводный) (шаблон).xlsx\" в папке \"Шаблоны\". Выполнить "
                              "печать без шаблона?"});
    }
    EXPECT_TRUE(QDir(dir_.file("Документы")).isEmpty());
}

// The workload-analysis button of the fulfilment window opens the analysis of the kind the window shows: a
// click on the mode label steps teachers, groups, classrooms, and each opens its own analysis.
TEST_F(PfPrint, TheAnalysisButtonOpensTheAnalysisOfTheShownKind) {
    InstallFulfilmentReports();  // the main window opens the analysis by its name, as the program has it
    frmPF& w = main_.open<frmPF>();
    QLabel* label = w.modeLabel();
    ASSERT_TRUE(label->isVisible());
    QWidget* button = w.toolBar()->widgetForAction(w.toolButton("keyAnl"));
    ASSERT_TRUE(button && button->isVisible());
    for (int i = 0; i < 3; ++i) {
        const int m = w.mode();
        SCOPED_TRACE(m);
        QTest::mouseClick(button, Qt::LeftButton);
        frmMain* main = frmMain::instance();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dynamic_cast<frmAnl*>(main->ActiveChild()) != nullptr; }, 10000));
        auto* anl = dynamic_cast<frmAnl*>(main->ActiveChild());
        EXPECT_EQ(anl->Mode, m);
        anl->parentWidget()->close();  // the analysis window's frame, as its close button does
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->ActiveChild() == &w; }, 10000));
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_NE(w.mode(), m);
    }
}

TEST_F(PfPrint, TheAnalysisPrintKeepsTheChosenColumnsAndTakesTheNextFreeName) {
    testutil::Override<int> tipAnlKept(TipAnl, 1);
    QFile(docs("Анализ нагрузки групп.xlsx")).open(QIODevice::WriteOnly);
    QFile(docs("Анализ нагрузки групп (1).xlsx")).open(QIODevice::WriteOnly);
    frmAnl& w = main_.open<frmAnl>();
    ASSERT_EQ(w.list()->topLevelItemCount(), 3);
    {
        ui::Script s{chooser("10101"), ui::button(ui::vbOK)};
        main_.clickPrint();
        EXPECT_EQ(s.messages(), QStringList{"Печатная форма анализа нагрузки выполнена и сохранена в файле \"Анализ "
                                            "нагрузки групп (2).xlsx\"."});
    }
    Book b(docs("Анализ нагрузки групп (2).xlsx"));
    EXPECT_EQ(b.ws->Name(), "Группы");
    EXPECT_EQ(b.text(1, 1), "Анализ нагрузки групп");
    EXPECT_EQ((QStringList{b.text(3, 1), b.text(3, 2), b.text(3, 3), b.text(3, 4), b.text(3, 5)}),
              (QStringList{"№", "Группа", "Кол-во часов", "Среднедневная нагрузка, час.", ""}));
    EXPECT_EQ(b.at(4, 1).toDouble(), 1);
    // The figures are the list's texts.
    EXPECT_EQ(b.text(4, 4), w.list()->topLevelItem(0)->text(5));
    for (int c = 1; c <= 4; ++c) EXPECT_TRUE(b.framed(6, c)) << c;
    EXPECT_FALSE(b.framed(6, 5));

    QDir(dir_.file("Шаблоны")).removeRecursively();
    ui::Script s{chooser(), ui::button(ui::vbNo)};
    main_.clickPrint();
    EXPECT_EQ(s.messages(), QStringList{"Шаблон анализа нагрузки не найден! Он должен находиться в файле \"Анализ "
                                        "нагрузки (шаблон).xlsx\" в папке \"Шаблоны\". Выполнить печать без шаблона?"});
    ui::Script c{chooserCancel()};
    main_.clickPrint();
    EXPECT_EQ(StatusText(), "Печатная форма не создана.");
}

// The analysis by classroom types has a taller heading row for its longer captions. The fulfilment detail
// printed with the filter button up is of the whole workload: its sheet and title name no object.
TEST_F(PfPrint, TheAnalysisOfRoomTypesAndTheWholeWorkloadsDetail) {
    {
        testutil::Override<int> tipAnlKept(TipAnl, 3);
        main_.open<frmAnl>();
        ui::Script s{chooser(), ui::button(ui::vbOK)};
        main_.clickPrint();
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages()[0].startsWith("Печатная форма анализа нагрузки выполнена и сохранена"))
            << s.messages()[0].toStdString();
    }
    {
        Book b(docs("Анализ нагрузки типов аудиторий.xlsx"));
        EXPECT_EQ(b.ws->Name(), "Типы аудиторий");
        EXPECT_DOUBLE_EQ(b.ws->Rows(3).RowHeight(), 42);
        EXPECT_DOUBLE_EQ(b.ws->Rows(4).RowHeight(), b.ws->Rows(5).RowHeight());
    }

    frmPF& w = main_.open<frmPF>();
    QAction* filter = w.toolButton("keyFiltr");
    QTest::mouseClick(w.findChild<QToolBar*>("Toolbar1")->widgetForAction(filter), Qt::LeftButton);
    ASSERT_FALSE(filter->isChecked());
    ASSERT_GT(w.breakdown()->topLevelItemCount(), 0);
    w.breakdown()->setFocus();
    {
        ui::Script s{chooser(), ui::button(ui::vbOK)};
        main_.clickPrint();
        ASSERT_EQ(s.messages().size(), 1);
    }
    Book b(docs("Анализ выполнения по преподавателям.xlsx"));
    EXPECT_EQ(b.ws->Name(), "Вся нагрузка");
    EXPECT_TRUE(b.text(2, 1).startsWith(" на 20.10.2022 г. (четверг)")) << b.text(2, 1).toStdString();
}

// ---- On the sample institution ----

class SamplePf : public SampleDb {
protected:
    void SetUp() override {
        ASSERT_TRUE(built_);
        LoadTerms();
        copyTemplates(dir_->path());
        shell::setOpenRecorder(&recordOpen);
    }

    MainWindow main_;
};

TEST_F(SamplePf, TheSummaryPrintTotalsItsColumns) {
    frmPF& w = main_.open<frmPF>();
    const QTreeWidget* lv = w.summary();
    ASSERT_GT(lv->topLevelItemCount(), 1);
    w.summary()->setFocus();
    {
        ui::Script s{chooser("1111111111111"), ui::button(ui::vbOK)};
        main_.clickPrint();
    }
    const QString file = dir_->file("Документы/Анализ выполнения по преподавателям.xlsx");
    ASSERT_TRUE(QFile::exists(file));
    Book b(file);
    const int n = lv->topLevelItemCount();
    const int r = n + 5;
    EXPECT_EQ(b.text(r, 2), "Итого:");
    for (int c = 3; c <= 14; ++c) {
        if (c == 7 || c == 10) continue;
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += ValueNumber(lv->topLevelItem(i)->text(c - 1));
        EXPECT_NEAR(b.at(r, c).toDouble(), sum, 1e-9) << c;
    }
    EXPECT_GT(b.at(r, 3).toDouble(), 0);
    EXPECT_EQ(b.at(r, 7).toDouble(), vb::RoundHalfEven(b.at(r, 4).toDouble() / b.at(r, 3).toDouble() * 100, 0));
    EXPECT_EQ(b.text(5, 2), lv->topLevelItem(0)->text(1));
}
