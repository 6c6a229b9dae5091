// The monthly hours per group printed from a small database and read back: a block per group with its
// lines, day hours and totals, groups without lines left out, and the file and sheet names.
#include <QFileInfo>

#include "print_fixture.h"
#include "reports/repfg.h"

using namespace tstest;

namespace {

class MonthlyHours : public PrintDb {
protected:
    void SetUp() override {
        PrintDb::SetUp();
        DB->Execute("INSERT INTO SPOTD (KOD, NAIM, SOKR) VALUES ('09.02.07', 'Информационные системы', 'ИС')");
        spec = int(DB->OpenRecordset("SELECT Max(IDO) FROM SPOTD", dao::dbOpenSnapshot)->value(0).toInt());
        teacher = addTeacher(QStringLiteral("Андреев А.А."), 1);
        for (const char* s : {"Математика", "Физика", "Химия"})
            DB->Execute("INSERT INTO SPPRED (NAIM) VALUES (?)", {QString::fromUtf8(s)});
        a = addGroup(QStringLiteral("ИС-11"), QVariant(), spec);
        b = addGroup(QStringLiteral("ИС-12"), QVariant(), spec);
        empty = addGroup(QStringLiteral("ИС-10"), QVariant(), spec);
        for (int d = 1; d <= 3; ++d) line[d] = addLine(a, d, d == 2 ? 1 : 0);
        other = addLine(b, 1, 0);
    }

    int addLine(int idg, int idd, int subgroup) {
        const int idn = addWorkload(teacher, idg, 40, QDate(2024, 9, 1), QDate(2024, 12, 31));
        DB->Execute("UPDATE SPNAGR SET IDD=?, IDGG=? WHERE IDN=?", {idd, subgroup, idn});
        return idn;
    }

    QString print(const ChooserSelection& who = {}) {
        ui::Script s{ui::button(ui::vbOK)};
        repfg::Print(9, QStringLiteral("Сентябрь"), QStringLiteral(" 2024 "), who);
        return s.messages().value(0);
    }

    int spec = 0, teacher = 0, a = 0, b = 0, empty = 0, other = 0;
    int line[4] = {};
};

}  // namespace

TEST_F(MonthlyHours, EachGroupGetsItsBlockWithDayHoursLineTotalsAndATotalsRow) {
    ChasUr = 2;
    addLesson(line[1], QDate(2024, 9, 3), 1, 0, false, teacher, a);
    addLesson(line[1], QDate(2024, 9, 3), 2, 0, false, teacher, a);
    addLesson(line[3], QDate(2024, 9, 30), 1, 0, false, teacher, a);
    addLesson(line[3], QDate(2024, 9, 10), 1, 0, true, teacher, a);   // a ban
    addLesson(line[3], QDate(2024, 9, 11), 1, 1, false, teacher, a);  // a main-timetable project
    addLesson(line[3], QDate(2024, 10, 1), 1, 0, false, teacher, a);  // the next month
    addLesson(other, QDate(2024, 9, 3), 1, 0, false, teacher, b);
    EXPECT_EQ(print(),
              QStringLiteral("Печатная форма отчета выполнена и сохранена в файле \"Учет часов 9.2024.xlsx\"."));
    EXPECT_EQ(StatusText(), QStringLiteral("Печатная форма отчета выполнена."));
    Book book(docs("Учет часов 9.2024.xlsx"));
    EXPECT_EQ(book.names(), QStringList({"9 2024"}));
    const xl::Worksheet* ws = book.first();
    // ИС-10 has no lines and no block; ИС-11 begins at row 1 with three lines.
    EXPECT_EQ(text(ws, 1, 1), QStringLiteral("Фактическое выполнение учебной нагрузки за Сентябрь  2024  г."));
    EXPECT_EQ(text(ws, 2, 1), QStringLiteral("Группа: ИС-11, специальность: Информационные системы."));
    EXPECT_EQ(at(ws, 5, 1), QVariant(1.0));
    EXPECT_EQ(text(ws, 5, 2), QStringLiteral("Математика"));
    EXPECT_EQ(at(ws, 6, 3), QVariant(1.0));
    EXPECT_EQ(text(ws, 5, 4), QStringLiteral("Андреев А.А."));
    EXPECT_EQ(at(ws, 5, 7), QVariant(4.0));
    EXPECT_EQ(at(ws, 5, 36), QVariant(4.0));
    EXPECT_EQ(at(ws, 6, 36), QVariant(0.0));
    EXPECT_EQ(at(ws, 7, 34), QVariant(2.0));
    EXPECT_EQ(at(ws, 7, 14), QVariant());
    EXPECT_EQ(at(ws, 7, 35), QVariant());
    // Totals in row R + n + 4 = 8: every day, 0 included.
    EXPECT_EQ(text(ws, 8, 1), QStringLiteral("Итого:"));
    EXPECT_EQ(at(ws, 8, 7), QVariant(4.0));
    EXPECT_EQ(at(ws, 8, 5), QVariant(0.0));
    EXPECT_EQ(at(ws, 8, 35), QVariant(0.0));
    EXPECT_EQ(at(ws, 8, 36), QVariant(6.0));
    // The next group begins at R + 9 = 10 with its own header copy.
    EXPECT_EQ(text(ws, 10, 1), QStringLiteral("Фактическое выполнение учебной нагрузки за Сентябрь  2024  г."));
    EXPECT_EQ(text(ws, 11, 1), QStringLiteral("Группа: ИС-12, специальность: Информационные системы."));
    EXPECT_EQ(at(ws, 13, 5), QVariant(1.0));  // the day numbers of its header
    EXPECT_EQ(at(ws, 14, 1), QVariant(1.0));
    EXPECT_EQ(at(ws, 14, 7), QVariant(2.0));
    EXPECT_EQ(at(ws, 15, 36), QVariant(2.0));
    // The header copy prepared after the last group went.
    EXPECT_EQ(at(ws, 17, 1), QVariant());
    EXPECT_EQ(at(ws, 20, 5), QVariant());

    print();
    EXPECT_TRUE(QFileInfo::exists(docs("Учет часов 9.2024 (1).xlsx")));
}

TEST_F(MonthlyHours, WithNoGroupPrintedTheTemplatesHeaderStays) {
    // Only the group without workload lines is chosen.
    print({2, 1, {0, empty}});
    Book book(docs("Учет часов 9.2024.xlsx"));
    const xl::Worksheet* ws = book.first();
    EXPECT_EQ(text(ws, 1, 1), QStringLiteral("Фактическое выполнение учебной нагрузки"));
    EXPECT_EQ(text(ws, 3, 2), QStringLiteral("Дисциплина"));
    EXPECT_EQ(at(ws, 4, 5), QVariant(1.0));
    EXPECT_EQ(at(ws, 8, 1), QVariant());
}

TEST_F(MonthlyHours, AMissingTemplateIsAskedAbout) {
    QFile::remove(dir_.file("Шаблоны/Факт по группам за месяц (шаблон).xlsx"));
    ui::Script s{ui::button(ui::vbNo)};
    repfg::Print(9, QStringLiteral("Сентябрь"), QStringLiteral("2024"), {});
    EXPECT_EQ(s.messages(),
              QStringList({"Шаблон табеля не найден! Он должен находиться в файле \"Факт по группам за месяц "
                           "(шаблон).xlsx\" в папке \"Шаблоны\". Выполнить печать без шаблона?"}));
}
