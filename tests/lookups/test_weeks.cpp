// The week of the cycle, the reference calendar, the active project and the SQL date text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "data/globals.h"
#include "data/lookups.h"
#include "override.h"
#include "data/workingdate.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "schemadb.h"

namespace {

double serial(int y, int m, int d) { return vb::ToSerial(QDate(y, m, d)); }

// A project starting on Wednesday 2 September 2026; its anchor week begins on Monday 31 August.
ProjectSpan project(int fw) { return ProjectSpan{1, fw, serial(2026, 9, 2), serial(2027, 6, 30)}; }

}  // namespace

TEST(WeekCycle, WeekOfARealOrReferenceDate) {
    const struct {
        const char* what;
        double d;
        bool reference;
        int fw;
        int kolNed;
        int week;
    } cases[] = {
        {"Thursday 10 Sep", serial(2026, 9, 10), false, 0, 2, 2},
        {"Monday 14 Sep", serial(2026, 9, 14), false, 0, 2, 1},
        {"Thursday 10 Sep, FW 1", serial(2026, 9, 10), false, 1, 2, 1},
        {"Monday 14 Sep, FW 1", serial(2026, 9, 14), false, 1, 2, 2},
        {"the first day itself", serial(2026, 9, 2), false, 0, 2, 1},
        {"anchor week with FW = KolNed - 1", serial(2026, 9, 1), false, 2, 3, 3},
        {"Sunday before the anchor counts back", serial(2026, 8, 30), false, 0, 2, 2},
        {"a week before the anchor", serial(2026, 8, 24), false, 0, 2, 2},
        {"two weeks before the anchor", serial(2026, 8, 17), false, 0, 2, 1},
        {"four-week cycle, week 4", serial(2026, 9, 21) + 0.75, false, 0, 4, 4},
        {"FW beyond the cycle is taken off once only", serial(2026, 9, 10), false, 3, 2, 3},
        {"one-week cycle", serial(2026, 9, 10), false, 0, 1, 1},
        {"one-week cycle, reference date", 36430, true, 0, 1, 1},
        {"reference 36409", 36409, true, 0, 2, 1},
        {"reference 36416", 36416, true, 0, 2, 2},
        {"reference 36422 (Sunday of week 2)", 36422, true, 0, 2, 2},
        {"reference 36430: no reduction to the cycle", 36430, true, 0, 2, 4},
        {"no cycle length at all", serial(2026, 9, 10), false, 0, 0, 1},
        {"a date no calendar holds", std::numeric_limits<double>::infinity(), false, 0, 2, 1},
        {"no number at all", std::nan(""), false, 0, 2, 1},
        {"a date thirty thousand years on", 1.1e7, false, 0, 2, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(NomNed(c.d, c.reference, project(c.fw), c.kolNed), c.week) << c.what;
}

TEST(WeekCycle, ReferenceDateKeepsWeekdayAndWeek) {
    const struct {
        const char* what;
        double d;
        int kolNed;
        double reference;
    } cases[] = {
        {"Monday of week 1 (anchor)", serial(2026, 8, 31), 2, 36409},
        {"Monday of week 1 (next cycle)", serial(2026, 9, 14), 2, 36409},
        {"Sunday of week 2", serial(2026, 9, 13), 2, 36422},
        {"Thursday of week 2", serial(2026, 9, 10), 2, 36419},
        {"a time of day is dropped", serial(2026, 9, 10) + 0.4, 2, 36419},
        {"one-week cycle maps into 6..12 Sep 1999", serial(2026, 9, 13), 1, 36415},
    };
    for (const auto& c : cases) EXPECT_EQ(OsnDate(c.d, project(0), c.kolNed), c.reference) << c.what;
    for (double d = serial(2026, 8, 1); d < serial(2026, 10, 1); ++d) {
        const double r = OsnDate(d, project(0), 2);
        EXPECT_EQ(vb::DateFromSerial(r).dayOfWeek(), vb::DateFromSerial(d).dayOfWeek());
        EXPECT_EQ(NomNed(r, true, project(0), 2), NomNed(d, false, project(0), 2));
    }
}

TEST(WeekCycle, ProjectsOnTheDatabase) {
    SchemaDb db;
    testutil::Override k(KolNed, 2);
    db.exec(QStringLiteral("DELETE FROM SPRASP;"));
    const QDate start(2026, 9, 2), end(2027, 6, 30);
    // The first project counts from week 1, the second (same dates) from week 2, the third is not active.
    const QString insert = QStringLiteral("INSERT INTO SPRASP (DAT1, DAT2, DEY, FW, MEMO) VALUES (?, ?, ?, ?, ?);");
    db.exec(insert, {start, end, true, 0, QStringLiteral("первый")});
    db.exec(insert, {start, end, true, 1, QStringLiteral("второй")});
    db.exec(insert, {QDate(2026, 1, 1), QDate(2028, 1, 1), false, 1, QStringLiteral("не действует")});
    auto idrOf = [](const char* memo) {
        return GetFieldValue(QStringLiteral("SELECT IDR FROM SPRASP WHERE MEMO = ?;"), QStringLiteral("IDR"),
                             {QString::fromUtf8(memo)})
            .toInt();
    };
    const int first = idrOf("первый"), second = idrOf("второй");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    rsRasp->Edit();
    rsRasp->setValue(QStringLiteral("DATNT"), QDate(2027, 8, 4));  // a Wednesday: anchor Monday 2 Aug 2027
    rsRasp->setValue(QStringLiteral("DATKT"), QDate(2027, 12, 31));
    rsRasp->Update();

    int fw = -1;
    QDate d1, d2;
    EXPECT_EQ(GetProject(QDate(2026, 9, 10), fw, d1, d2), first);  // two active projects: the lower IDR decides
    EXPECT_EQ(fw, 0);
    EXPECT_EQ(d1, start);
    EXPECT_EQ(d2, end);
    EXPECT_EQ(NomNed(QDate(2026, 9, 10)), 2);
    EXPECT_EQ(NomNed(QDate(2026, 9, 14)), 1);
    EXPECT_EQ(OsnDate(QDate(2026, 9, 13)), QDate(1999, 9, 19));
    EXPECT_EQ(OsnDate(vb::ToSerial(QDate(2026, 9, 14))), 36409);
    EXPECT_EQ(NomNed(36416.0, true), 2);

    // No active project covers the date: the current timetable's period stands in, FW taken as 0.
    EXPECT_EQ(GetProject(QDate(2027, 8, 20), fw, d1, d2), 0);
    EXPECT_EQ(fw, 0);
    EXPECT_EQ(d1, QDate(2027, 8, 4));
    EXPECT_EQ(d2, QDate(2027, 12, 31));
    EXPECT_EQ(NomNed(QDate(2027, 8, 9)), 2);
    EXPECT_EQ(NomNed(QDate(2027, 7, 26)), 2);  // backwards through the cycle

    // Any write to SPRASP through DB is seen at once, also inside a transaction and after its rollback.
    db.exec(QStringLiteral("UPDATE SPRASP SET DEY = False WHERE IDR = ?;"), {first});
    EXPECT_EQ(NomNed(QDate(2026, 9, 10)), 1);  // project 2 with FW 1 now decides
    DB->BeginTrans();
    db.exec(QStringLiteral("UPDATE SPRASP SET FW = 0 WHERE IDR = ?;"), {second});
    EXPECT_EQ(NomNed(QDate(2026, 9, 10)), 2);
    DB->Rollback();
    EXPECT_EQ(NomNed(QDate(2026, 9, 10)), 1);
    InvalidateProjectCache();
    EXPECT_EQ(NomNed(QDate(2026, 9, 10)), 1);
    // A write through a record set is seen as well.
    {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPRASP WHERE IDR = %1;").arg(second),
                                    dao::dbOpenDynaset);
        rs->Edit();
        rs->setValue(QStringLiteral("FW"), 0);
        rs->Update();
    }
    EXPECT_EQ(NomNed(QDate(2026, 9, 10)), 2);
    // The file written by another connection while it was closed, and opened again: the projects are read anew.
    const QString path = DB->Name();
    DB->Close();
    {
        dao::Database other;
        other.Open(path, dao::dbExclusive);
        other.Execute(QStringLiteral("UPDATE SPRASP SET FW = 1 WHERE IDR = ?;"), {second});
    }
    DB->Open(path, dao::dbExclusive);
    EXPECT_EQ(NomNed(QDate(2026, 9, 10)), 1);

    // A closed database: the neutral values.
    DB->Close();
    EXPECT_EQ(NomNed(QDate(2026, 9, 10)), 1);
    EXPECT_EQ(OsnDate(vb::ToSerial(QDate(2026, 9, 10))), 36412);  // week 1 as the neutral week
    EXPECT_THROW(GetProject(QDate(2026, 9, 10), fw, d1, d2), std::exception);
}

TEST(WeekCycle, AProjectWithAnUnreadableDateSpoilsOnlyTheDatesItCovers) {
    SchemaDb db;
    testutil::Override k(KolNed, 2);
    // Values the program never writes itself (another tool may): the layer's type checks are taken off.
    ASSERT_EQ(
        sqlite3_exec(DB->handle(),
                     "DROP TRIGGER IF EXISTS \"_jet_chk_SPRASP_i\"; DROP TRIGGER IF EXISTS \"_jet_chk_SPRASP_u\";",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    const struct {
        const char* what;
        const char* dat1;  // SQLite values of the spoilt project (lower IDR, FW 1)
        const char* dat2;
        QDate date;
        int week;  // 2: the sound project (FW 0) decides; 1: the spoilt one's error
    } cases[] = {
        {"a start that is no date", "'не дата'", "46631", QDate(2026, 9, 10), 2},
        {"an empty start", "NULL", "46631", QDate(2026, 9, 10), 2},
        {"an empty end", "46267", "NULL", QDate(2026, 9, 10), 2},
        {"an end that is no date, before the start", "46631", "'не дата'", QDate(2026, 9, 10), 2},
        {"an end that is no date, after the start", "46267", "'не дата'", QDate(2026, 9, 10), 1},
    };
    for (const auto& c : cases) {
        db.exec(QStringLiteral("DELETE FROM SPRASP;"));
        const QString insert = QStringLiteral("INSERT INTO SPRASP (DAT1, DAT2, DEY, FW) VALUES (?, ?, True, ?);");
        db.exec(insert, {QDate(2026, 9, 2), QDate(2027, 6, 30), 1});
        db.exec(insert, {QDate(2026, 9, 2), QDate(2027, 6, 30), 0});
        const QString spoil = QStringLiteral(
                                  "UPDATE SPRASP SET DAT1 = %1, DAT2 = %2 WHERE IDR = (SELECT Min(IDR) FROM "
                                  "SPRASP);")
                                  .arg(QString::fromUtf8(c.dat1), QString::fromUtf8(c.dat2));
        ASSERT_EQ(sqlite3_exec(DB->handle(), spoil.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(NomNed(c.date), c.week) << c.what;
        // Monday 14 September is week 1 of the sound project, week 2 of the spoilt one.
        if (c.week == 2) {
            EXPECT_EQ(OsnDate(QDate(2026, 9, 13)), QDate(1999, 9, 19)) << c.what;
            EXPECT_EQ(NomNed(QDate(2026, 9, 14)), 1) << c.what;
        }
    }
}

TEST(Dates, SqlDateIsMonthDayYearWithSlashesWhateverTheLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // dd.MM.yyyy
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        {QDate(2026, 3, 5), "03/05/2026"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59)), "12/31/2026"},
        {vb::ToSerial(QDate(2026, 3, 5)) + 0.75, "03/05/2026"},
        {36409, "09/06/1999"},
        {QStringLiteral("05.03.2026"), "03/05/2026"},
        {QVariant(), ""},
        {QStringLiteral("не дата"), ""},
        {QDate(99, 12, 31), ""},  // years the engine reads otherwise
        {QDate(10000, 1, 1), ""},
        {std::nan(""), ""},
        {5e6, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SqlDate(c.value), QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(SqlDate(QDate(2026, 3, 5)), QStringLiteral("03/05/2026"));
    EXPECT_EQ(SqlDate(46086.0), QStringLiteral("03/05/2026"));
    QLocale::setDefault(saved);
}

// The working date is the settings row's; without one the caller's stand-in is used.
TEST(Dates, WorkingDateIsTheSettingsRowsOrTheStandIn) {
    SchemaDb db;
    const QDate standIn(2026, 1, 15);
    const struct {
        const char* what;
        QVariant datr;
        QDate date;
    } cases[] = {
        {"a working date", QDateTime(QDate(2026, 9, 8), QTime(0, 0)), QDate(2026, 9, 8)},
        {"a working date with a time", QDateTime(QDate(2026, 9, 8), QTime(14, 30)), QDate(2026, 9, 8)},
        {"no working date", QVariant(), standIn},
    };
    for (const auto& c : cases) {
        rsRasp->Edit();
        rsRasp->setValue(QStringLiteral("DATR"), c.datr);
        rsRasp->Update();
        EXPECT_EQ(WorkingDate(standIn), c.date) << c.what;
    }
    auto rows = std::move(rsRasp);
    EXPECT_EQ(WorkingDate(standIn), standIn) << "no settings row";
    rsRasp = std::move(rows);
}

// A value the settings row refuses (no date for the working date) is not stored: the row keeps its value and takes the
// next write, and the usage log names the step that wrote.
TEST(Dates, AValueTheSettingsRowRefusesLeavesItAsItWasAndIsLogged) {
    SchemaDb db;
    const QString logger = QFileInfo(db.path()).absolutePath() + QStringLiteral("/logger");
    ASSERT_TRUE(StoreInSettingsRow(QStringLiteral("DATR"), QDate(2026, 9, 8)));
    QFile::remove(logger);
    EXPECT_FALSE(StoreInSettingsRow(QStringLiteral("DATR"), QStringLiteral("не дата")));
    EXPECT_EQ(WorkingDate(QDate()), QDate(2026, 9, 8));
    const QString log = QString::fromUtf8(testutil::readFile(logger));
    EXPECT_TRUE(log.contains(QStringLiteral("Пропущена ошибка")) && log.contains(QStringLiteral("test_weeks.cpp")))
        << log.toStdString();
    EXPECT_TRUE(StoreInSettingsRow(QStringLiteral("DATR"), QDate(2026, 9, 9)));
    EXPECT_EQ(WorkingDate(QDate()), QDate(2026, 9, 9));
}

TEST(Dates, WeekdayNames) {
    const char* names[] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(DayNameByNum(i), QString::fromUtf8(names[i]));
        // 7 Sep 2026 is a Monday.
        EXPECT_EQ(DayName(QDate(2026, 9, 7 + i)), QString::fromUtf8(names[i]));
        EXPECT_EQ(DayName(36409.0 + i + 0.5), QString::fromUtf8(names[i]));
    }
    EXPECT_EQ(DayNameByNum(-1), QString());
    EXPECT_EQ(DayNameByNum(7), QString());
    EXPECT_EQ(DayName(QDate()), QString());
    EXPECT_EQ(DayName(std::nan("")), QString());
}

// A week shift another tool stored as a text: a number in it counts (its blanks aside), any other text is the
// project's error, raised where its dates decide; the week of a day it covers is then taken as week 1.
TEST(WeekCycle, AWeekShiftStoredAsATextCountsOnlyWhenItIsANumber) {
    SchemaDb db;
    testutil::Override k(KolNed, 2);
    // Values the program never writes itself (another tool may): the layer's type checks are taken off.
    ASSERT_EQ(
        sqlite3_exec(DB->handle(),
                     "DROP TRIGGER IF EXISTS \"_jet_chk_SPRASP_i\"; DROP TRIGGER IF EXISTS \"_jet_chk_SPRASP_u\";",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    const struct {
        const char* fw;  // the SQLite value
        int shift;       // -1: the project's error
        int week;        // of Monday 14 September 2026
        int error = 13;  // the error when the shift is -1
        const char* also = nullptr;  // another value of the row spoilt as well
    } cases[] = {
        {"char(160) || '1' || char(160)", 1, 2},  // a figure pasted with its non-breaking spaces
        {"'первая'", -1, 1},
        // A shift the week number cannot hold is no shift at all: the dates it covers give the error.
        {"300", -1, 1, 6},
        {"-1", -1, 1, 6},
        // A row spoilt twice tells the first of its errors, not the last.
        {"300", -1, 1, 6, "DAT2 = 'не дата'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fw);
        db.exec(QStringLiteral("DELETE FROM SPRASP;"));
        db.exec(QStringLiteral("INSERT INTO SPRASP (DAT1, DAT2, DEY, FW) VALUES (?, ?, True, 0);"),
                {QDate(2026, 9, 2), QDate(2027, 6, 30)});
        const QByteArray also = c.also ? ", " + QByteArray(c.also) : QByteArray();
        ASSERT_EQ(sqlite3_exec(DB->handle(), ("UPDATE SPRASP SET FW = " + QByteArray(c.fw) + also + ";").constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        int fw = -1;
        QDate d1, d2;
        if (c.shift >= 0) {
            EXPECT_GT(GetProject(QDate(2026, 9, 14), fw, d1, d2), 0);
            EXPECT_EQ(fw, c.shift);
        } else {
            try {
                GetProject(QDate(2026, 9, 14), fw, d1, d2);
                ADD_FAILURE() << "no error";
            } catch (const vb::RuntimeError& e) {
                EXPECT_EQ(e.number(), c.error);
                EXPECT_EQ(e.description(), c.error == 13 ? QStringLiteral("Несоответствие типов")
                                                         : QStringLiteral("Переполнение"));
            }
        }
        EXPECT_EQ(NomNed(QDate(2026, 9, 14)), c.week);
    }
}
