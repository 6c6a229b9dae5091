// The journal prints as they come out on paper: each one, filled with the long names a college has, made into
// a PDF by LibreOffice, and every cell of the saved sheet read back whole at a place of its own.
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include "journaldb.h"
#include "journals/frmLAST.h"
#include "journals/frmListZam.h"
#include "journals/frmOsnNagr.h"
#include "journals/frmUROKI.h"
#include "journals/journalprint.h"
#include "pdfcells.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "settings/frmUrDial.h"

namespace {

void ignoreOpen(const QString&) {}

ui::Answer chooserOk() {
    return ui::dialog([](QDialog* d) {
        static_cast<frmUrDial*>(d)->OKButton_Click();
        return 1;
    });
}

void fill(QTreeWidget* list, const QList<QStringList>& rows) {
    list->clear();
    for (QStringList cells : rows) {
        cells.prepend(QString());
        list->addTopLevelItem(new QTreeWidgetItem(cells));
    }
}

class JournalPdf : public JournalDb {
protected:
    void SetUp() override {
        JournalDb::SetUp();
        const QString from = testutil::fixturesDir() + "/../../resources/Шаблоны";
        QDir().mkpath(dir_.file("Шаблоны"));
        for (const char* name : {"Журнал неназначенных (шаблон).xlsx", "Журнал занятий (шаблон).xlsx",
                                 "Журнал изменений (шаблон).xlsx", "Журнал замен (шаблон).xlsx"})
            ASSERT_TRUE(QFile::copy(from + "/" + name, dir_.file(QString("Шаблоны/") + name))) << name;
        QDir().mkpath(dir_.file("Документы"));
        shell::setOpenRecorder(&ignoreOpen);
    }
    QString docs(const QString& name) const { return dir_.file("Документы/" + name); }
};

}  // namespace

// The lesson journal, the change journal, the register of unassigned workload and the substitution journal:
// every header and every cell of every row stands whole in the PDF, however long the classroom type, the
// department or the subject.
TEST_F(JournalPdf, EveryCellOfEveryJournalPrintStandsWholeInItsPdf) {
    const QString longType = "Общего пользования", longDept = "Землеустроительный факультет";
    const QString subject = "Основы программирования (Лек)", teacher = "Константинопольская А.В.";
    QStringList files;
    {
        frmUROKI w;
        fill(w.list(), {{"1", "14.09.2020", "1", teacher, "ИСП-11", "0", subject, "Лаборатория 305", longType,
                         longDept, "Информационные системы и программирование", "Основное", "Занятие", "17"},
                        {"2", "15.09.2020", "2", "Черных А.В.", "Б 11", "1", "География", "101", "Лекционная",
                         "Кафедра общеобразовательных дисциплин", "Банковское дело", "Текущее", "Замена", "18"}});
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        w.bPrint_click();
        files << docs("Журнал занятий.xlsx");
    }
    {
        frmLAST w;
        // Тип, Дата, Пара, Преподаватель, Группа, П/г, Дисциплина, Аудитория, Тип аудитории, Кафедра,
        // Специальность, Расписание, Тип записи.
        QStringList cells{"+", "14.09.2020", "1", teacher, "ИСП-11", "0", subject, "Лаборатория 305", longType,
                          longDept, "Информационные системы и программирование", "Основное", "Занятие"};
        fill(w.list(), {cells});
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        w.bPrint_click();
        files << docs("Журнал изменений.xlsx");
    }
    {
        frmOsnNagr w;
        QStringList cells{teacher, "ИСП-11", "0",          subject, "Лаборатория 305", longType,
                          "72",    "36",     "2",          "+34",   "01.09.2020",      "31.12.2020",
                          "Нет",   "Нет",    "Нет",        "Поток 3"};
        fill(w.list(), {cells});
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        w.bPrint_click();
        files << docs("Журнал неназначенных.xlsx");
    }
    {
        frmListZam w;
        w.picker(0)->setDate(QDate(2020, 9, 14));
        w.picker(1)->setDate(QDate(2020, 9, 15));
        fill(w.list(), {{"14.09.2020", "1", "Пн", "ИСП-11", "1", "0", subject, teacher, "Лаборатория 305", "0",
                         "Информационные технологии в профессиональной деятельности (Пр)", "Черных А.В.", "101"},
                        {"15.09.2020", "1", "Вт", "ИСП-11", "2", "0", subject, teacher, "305", "0", "", "", ""}});
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
        w.bPrint_click();
        files << docs("Журнал замен уроков.xlsx");
        // The cancelled lesson's side says so; the changed lesson's side stays as the list has it.
        xl::Application app;
        const xl::Worksheet* ws = app.Workbooks().Open(files.last())->ActiveSheet();
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(pdfcells::cellText(ws, 7, 10), "0");
        EXPECT_EQ(pdfcells::cellText(ws, 7, 11), "занятие отменено");
        EXPECT_EQ(pdfcells::cellText(ws, 6, 11), "Информационные технологии в профессиональной деятельности (Пр)");
    }
    for (const QString& f : files) ASSERT_TRUE(QFile::exists(f)) << f.toStdString();
    std::vector<pdfcells::Pdf> pdfs = pdfcells::readAll(files);
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(QFileInfo(files[i]).fileName().toStdString());
        pdfcells::Pdf& pdf = pdfs[size_t(i)];
        if (!pdf.why.isEmpty()) GTEST_SKIP() << pdf.why.toStdString();
        EXPECT_EQ(pdfcells::missing(files[i], pdf), QStringList()) << pdf.text.toStdString();
    }
}
