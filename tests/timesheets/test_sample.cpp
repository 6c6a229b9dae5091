// The sample institution's month printed in both timesheet layouts and as monthly hours for every group, and
// read back: sheet names, period cells, a teacher's hours against the lessons of the database, totals.
// With RASP_SHOTS set to a folder, the workbooks are also left there to be looked at.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "print_fixture.h"
#include "reports/repfg.h"
#include "reports/tabelprint.h"
#include "sampledb.h"

using namespace tstest;

namespace {

class SampleMonth : public SampleDb {
protected:
    static void SetUpTestSuite() {
        SampleDb::SetUpTestSuite();
        const QString from = QStringLiteral(RASP_SOURCE_DIR) + "/resources/Шаблоны";
        QDir().mkpath(dir_->file("Шаблоны"));
        QDir().mkpath(dir_->file("Документы"));
        for (const QString& f : QDir(from).entryList({"*.xlsx"}, QDir::Files))
            QFile::copy(from + "/" + f, dir_->file("Шаблоны/" + f));
    }
    void SetUp() override {
        ASSERT_TRUE(built_);
        shell::setOpenRecorder([](const QString&) {});
        // The month of the first lesson of the current timetable.
        const QVariant first = GetFieldValue("SELECT Min(DAT) AS D FROM UROKI WHERE IDR=0 AND ZP=False", "D");
        ASSERT_TRUE(first.isValid() && !first.isNull());
        // An aggregate of dates comes back as the day number.
        const QDate d = first.typeId() == QMetaType::QDateTime ? first.toDateTime().date()
                                                               : vb::DateFromSerial(vb::Val0(first));
        month = tabel::CalendarMonth(d.month(), d.year());
    }
    static void keep(const QString& file) {
        const QString shots = qEnvironmentVariable("RASP_SHOTS");
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        QFile::remove(shots + "/" + QFileInfo(file).fileName());
        QFile::copy(file, shots + "/" + QFileInfo(file).fileName());
    }
    QString saved(const ui::Script& s) const {
        const QString m = s.messages().value(0);
        const qsizetype a = m.indexOf(u'"'), b = m.lastIndexOf(u'"');
        return dir_->file("Документы/" + m.mid(a + 1, b - a - 1));
    }
    // The teacher with most lessons in the month and the lessons a timesheet counts for him: each lesson
    // outside a stream, each stream once per date and lesson number.
    std::pair<QString, int> busiestTeacher() const {
        auto rs = DB->OpenRecordset(
            "SELECT IDP, Count(*) AS N FROM UROKI WHERE IDR=0 AND ZP=False AND DAT>=? AND DAT<? GROUP BY IDP "
            "ORDER BY Count(*) DESC, IDP",
            dao::dbOpenSnapshot, {month.d1, month.d2});
        if (rs->Eof()) {
            ADD_FAILURE() << "no lessons from " << month.text().toStdString();
            return {};
        }
        const int idp = rs->value("IDP").toInt();
        const int plain = RecCount(
            "SELECT ID FROM UROKI WHERE IDR=0 AND ZP=False AND DAT>=? AND DAT<? AND IDP=? AND "
            "(IDNN Is Null OR IDNN=0)",
            {month.d1, month.d2, idp});
        const int streams = RecCount(
            "SELECT DISTINCT DAT, UR, IDNN FROM UROKI WHERE IDR=0 AND ZP=False AND DAT>=? AND "
            "DAT<? AND IDP=? AND IDNN>0",
            {month.d1, month.d2, idp});
        return {GetNaim(0, idp).toString(), plain + streams};
    }

    tabel::Period month;
};

int rowOf(const xl::Worksheet* ws, int column, const QString& value) {
    for (int r = 1; r <= ws->lastUsedRow(); ++r)
        if (text(ws, r, column) == value) return r;
    return 0;
}

}  // namespace

TEST_F(SampleMonth, FormT13ListsEveryTeacherWithTheHoursOfTheDatabase) {
    ui::Script s{ui::button(ui::vbOK)};
    tabel::PrintT13(month, {});
    const QString file = saved(s);
    keep(file);
    Book book(file);
    const QStringList names = book.names();
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names[0], month.text() + " Итого");
    EXPECT_EQ(names[1], month.text() + " Не указан");  // a sheet name holds 31 characters
    const xl::Worksheet* ws = book.first();
    EXPECT_EQ(text(ws, 9, 27), vb::DateText(month.d1));
    EXPECT_EQ(text(ws, 9, 29), vb::DateText(month.last()));
    const auto [name, lessons] = busiestTeacher();
    ASSERT_GT(lessons, 0);
    const int r = rowOf(ws, 3, name);
    ASSERT_GT(r, 0) << name.toStdString();
    EXPECT_EQ(at(ws, r + 1, 22), QVariant(double(lessons * ChasUr)));
    const int teachers = RecCount("SELECT IDP FROM SPPREP");
    EXPECT_EQ(at(ws, 18 + 2 * (teachers - 1), 2), QVariant(double(teachers)));
}

TEST_F(SampleMonth, FormOkudListsTheSameHours) {
    ui::Script s{ui::button(ui::vbOK)};
    tabel::PrintOKUD(month, {});
    const QString file = saved(s);
    keep(file);
    Book book(file);
    EXPECT_EQ(book.names(), QStringList({month.text()}));
    const xl::Worksheet* ws = book.first();
    EXPECT_EQ(text(ws, 4, 72), vb::DateText(month.d1));
    const auto [name, lessons] = busiestTeacher();
    const int r = rowOf(ws, 1, name);
    ASSERT_GT(r, 0) << name.toStdString();
    EXPECT_EQ(at(ws, r, 172), QVariant(double(lessons * ChasUr)));
}

TEST_F(SampleMonth, MonthlyHoursOfAllGroupsAddUpToEveryLessonRowOfTheMonth) {
    ui::Script s{ui::button(ui::vbOK)};
    repfg::Print(month.d1.month(), QStringLiteral("Месяц"), QString::number(month.d1.year()), {});
    const QString file = saved(s);
    keep(file);
    EXPECT_EQ(QFileInfo(file).fileName(),
              QStringLiteral("Учет часов %1.%2.xlsx").arg(month.d1.month()).arg(month.d1.year()));
    Book book(file);
    EXPECT_EQ(book.names(), QStringList({QStringLiteral("%1 %2").arg(month.d1.month()).arg(month.d1.year())}));
    const xl::Worksheet* ws = book.first();
    double total = 0;
    int blocks = 0;
    for (int r = 1; r <= ws->lastUsedRow(); ++r)
        if (text(ws, r, 1) == QStringLiteral("Итого:")) {
            total += at(ws, r, 36).toDouble();
            ++blocks;
        }
    // Lesson rows of groups with workload lines, each counted in its own line.
    const int rows = RecCount(
        "SELECT UROKI.ID FROM ((UROKI INNER JOIN SPNAGR ON UROKI.IDN = SPNAGR.IDN) INNER JOIN "
        "SPPRED ON SPNAGR.IDD = SPPRED.IDD) INNER JOIN SPPREP ON SPNAGR.IDP = SPPREP.IDP WHERE "
        "UROKI.IDR=0 AND UROKI.ZP=False AND UROKI.DAT>=? AND UROKI.DAT<? AND "
        "UROKI.IDG = SPNAGR.IDG",
        {month.d1, month.d2});
    EXPECT_GT(blocks, 1);
    EXPECT_EQ(total, double(rows * ChasUr));
}
