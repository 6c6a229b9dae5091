// The print dialog's stored choices, its dispatch table and the grid print's arithmetic.
#include <gtest/gtest.h>

#include <QFile>

#include "data/settingvalues.h"
#include "platform/settings/settings.h"
#include "print/gridgeometry.h"
#include "print/printchoice.h"
#include "testutil.h"

// Each stored choice of the print dialog as the settings reader reads it: what the dialog writes reads back, a kind or
// period taken to the nearest whole number; a word, `inf`, `nan` or a number out of the choice's range is damaged and
// gives the dialog's own default with one line of the usage log naming the setting; nothing stored gives the default
// without a word.
TEST(PrintSettings, StoredChoicesReadByTheSettingsReaderAndDamagedOnesAreTheDefaultsAndLogged) {
    testutil::TempAppDir dir;
    struct Case {
        const char* key;
        const char* stored;
        int reads;    // the choice read: a kind, a period, or 1 and 0 for yes and no
        bool logged;  // damaged: the default, and a line of the usage log
    };
    // The fallback differs by key: 1 for LZ_RD and LZ_PGA, 0 for the others, so "abc" reads as 1
    // under LZ_RD but as 0 under LZ_DATPO. Fractions are rounded, not cut: 1.6 gives kind 2 and
    // 1.4 gives period 1.
    const Case cases[] = {
        {"LZ_RD", "0", 0, false},       {"LZ_RD", "1", 1, false},        {"LZ_RD", "abc", 1, true},
        {"LZ_RD", "inf", 1, true},      {"LZ_RD", "nan", 1, true},       {"LZ_RD", "", 1, false},
        {"LZ_PGA", "0", 0, false},      {"LZ_PGA", "1.6", 2, false},     {"LZ_PGA", "5", 1, true},
        {"LZ_PGA", "-1", 1, true},      {"LZ_PGA", "x", 1, true},        {"LZ_PGA", "300", 1, true},
        {"LZ_PGA", "inf", 1, true},     {"LZ_PGA", "", 1, false},        {"LZ_DNP", "2", 2, false},
        {"LZ_DNP", "1.4", 1, false},    {"LZ_DNP", "3", 0, true},        {"LZ_DNP", "-2", 0, true},
        {"LZ_DNP", "nan", 0, true},     {"LZ_DATPO", "1", 1, false},     {"LZ_DATPO", "abc", 0, true},
        {"TEKR_DATPO", "1", 1, false},  {"TEKR_DATPO", "-inf", 0, true}, {"zapret", "1", 1, false},
        {"zapret", "2", 0, true},       {"zapret", "да", 0, true},       {"zapret", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // Makes the reader forget which settings it has already reported, so a key that was
        // damaged in an earlier case gets its line again.
        ForgetToldSettings();
        QFile::remove(dir.file("logger"));
        // All six keys are cleared, not just the tested one: a damaged value left by an earlier
        // case would add its own line and break the last check.
        for (const char* key : {"LZ_RD", "LZ_PGA", "LZ_DNP", "LZ_DATPO", "TEKR_DATPO", "zapret"})
            settings::DeleteSetting("User", key);
        settings::SaveSetting("User", c.key, QString::fromUtf8(c.stored));
        const QString key = QString::fromLatin1(c.key);
        // The argument selects the main mode, in which LZ_DATPO and zapret are read; TEKR_DATPO is
        // read in the current mode.
        const PrintDialogSettings s = ReadPrintDialogSettings(key != "TEKR_DATPO");
        const int read = key == "LZ_RD"        ? int(s.timetable)
                         : key == "LZ_PGA"     ? s.PrnTip
                         : key == "LZ_DNP"     ? s.PrnPer
                         : key == "zapret"     ? int(s.bans)
                                               : int(s.horizontal);
        EXPECT_EQ(read, c.reads);
        const QString log = QString::fromUtf8(testutil::readFile(dir.file("logger")));
        EXPECT_EQ(log.count(QStringLiteral("Параметр User\\") + key + QStringLiteral(" не прочитан (\"") +
                            QString::fromUtf8(c.stored) + QStringLiteral("\"), взято значение по умолчанию")),
                  c.logged ? 1 : 0)
            << log.toStdString();
        // Counts the opening word of a report whatever key it names, so a second report about
        // another setting fails here.
        EXPECT_EQ(log.count(QStringLiteral("Параметр ")), c.logged ? 1 : 0) << "no other setting told";
    }
}

TEST(PrintSettings, DefaultsAndTheBansOfTheMainModeOnly) {
    testutil::TempAppDir dir;
    PrintDialogSettings s = ReadPrintDialogSettings(true);
    EXPECT_TRUE(s.timetable);
    EXPECT_EQ(s.PrnTip, 1);
    EXPECT_EQ(s.PrnPer, 0);
    EXPECT_FALSE(s.horizontal);
    EXPECT_FALSE(s.bans);

    settings::SaveSetting("User", "zapret", "1");
    settings::SaveSetting("User", "LZ_DATPO", "1");
    // The two layout keys get opposite values, so the result shows which of them each mode read.
    settings::SaveSetting("User", "TEKR_DATPO", "0");
    settings::SaveSetting("User", "LZ_RD", "0");
    s = ReadPrintDialogSettings(true);
    EXPECT_TRUE(s.bans);
    EXPECT_TRUE(s.horizontal);
    EXPECT_FALSE(s.timetable);
    // zapret still holds 1, but the current mode does not take it over.
    s = ReadPrintDialogSettings(false);
    EXPECT_FALSE(s.bans);
    EXPECT_FALSE(s.horizontal);
    for (const char* bad : {"да", "", "2"}) {
        settings::SaveSetting("User", "zapret", bad);
        EXPECT_FALSE(ReadPrintDialogSettings(true).bans) << bad;
    }

    // "Печать" in the current mode stores its own layout key and no bans.
    PrintDialogSettings w;
    w.timetable = true;
    w.horizontal = true;
    w.PrnTip = 2;
    w.PrnPer = 1;
    WritePrintDialogSettings(false, w);
    EXPECT_EQ(settings::GetSetting("User", "LZ_RD"), "1");
    EXPECT_EQ(settings::GetSetting("User", "TEKR_DATPO"), "1");
    EXPECT_EQ(settings::GetSetting("User", "LZ_DATPO"), "1");
    EXPECT_EQ(settings::GetSetting("User", "LZ_PGA"), "2");
    EXPECT_EQ(settings::GetSetting("User", "LZ_DNP"), "1");
    // The loop above left "2" under zapret; writing in the current mode replaces it with 0.
    EXPECT_EQ(settings::GetSetting("User", "zapret"), "0");
}

// In the main mode timetable has no influence: a horizontal layout gives Prep for kind 0 and Osn
// for the others, and any other layout gives Grid. In the current mode a false timetable gives LZ
// whatever the rest says; otherwise only a horizontal layout of kind 1 or 2 leaves Grid for
// OsnTek.
TEST(PrintDispatch, ModeWhatKindAndLayoutChooseTheForm) {
    struct Case {
        bool main, timetable;
        int tip;
        bool horizontal;
        PrintForm form;
    };
    const Case cases[] = {
        {false, false, 1, false, PrintForm::LZ},   {false, false, 0, true, PrintForm::LZ},
        {false, true, 0, false, PrintForm::Grid},  {false, true, 0, true, PrintForm::Grid},
        {false, true, 1, false, PrintForm::Grid},  {false, true, 2, false, PrintForm::Grid},
        {false, true, 1, true, PrintForm::OsnTek}, {false, true, 2, true, PrintForm::OsnTek},
        {true, true, 0, true, PrintForm::Prep},    {true, false, 0, true, PrintForm::Prep},
        {true, true, 1, true, PrintForm::Osn},     {true, false, 2, true, PrintForm::Osn},
        {true, true, 0, false, PrintForm::Grid},   {true, false, 1, false, PrintForm::Grid},
        {true, true, 2, false, PrintForm::Grid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DispatchPrint(c.main, c.timetable, c.tip, c.horizontal), c.form)
            << c.main << c.timetable << c.tip << c.horizontal;
}

TEST(GridGeometry, SheetDaysBlocksAndObjectLimit) {
    PrintChoice c;
    c.PrnTip = 1;
    c.date = QDate(2026, 9, 10);  // a Thursday
    struct Case {
        int idr, per;
        const char* days;
        int tip, kolPgr, rdsc;
        int P, N;
        QDate d1;
        int A, B, R, X;
    };
    // The last case is the reference cycle: PrnIDR 2 ignores the date and takes 2 * 7 = 14 days
    // from 6 September 1999. R is raised to at least 1, so 0 and -3 become 1. Three subgroups give
    // B = 2 * 3 + 1 = 7 for kind 1 but leave it at 5 for kind 2. X is how many blocks fit beside
    // the left columns within Excel's 16384: (16384 - 4) / 7 = 2340.
    const Case cases[] = {
        {0, 0, "6", 1, 2, 4, 0, 1, QDate(2026, 9, 10), 3, 5, 4, 3276},
        {0, 1, "6", 1, 2, 4, 1, 6, QDate(2026, 9, 7), 4, 5, 4, 3276},
        {0, 2, "10", 0, 2, 4, 1, 10, QDate(2026, 9, 10), 4, 5, 4, 3276},
        {0, 2, "", 2, 3, 0, 1, 0, QDate(2026, 9, 10), 4, 5, 1, 3276},
        {2, 0, "6", 1, 3, -3, 1, 14, QDate(1999, 9, 6), 4, 7, 1, 2340},
    };
    for (const Case& k : cases) {
        c.PrnIDR = k.idr;
        c.PrnPer = k.per;
        c.days = QString::fromLatin1(k.days);
        c.PrnTip = k.tip;
        const GridGeometry g = GridFrame(c, 6, 2, k.kolPgr, k.rdsc);
        EXPECT_EQ(g.P, k.P);
        EXPECT_EQ(g.N, k.N);
        EXPECT_EQ(g.D1, k.d1);
        // For N = 0 this puts D2 one day before D1, an empty range.
        EXPECT_EQ(g.D2, k.d1.addDays(k.N - 1));
        EXPECT_EQ(g.A, k.A);
        EXPECT_EQ(g.B, k.B);
        EXPECT_EQ(g.R, k.R);
        EXPECT_EQ(g.X, k.X);
    }
}

TEST(GridGeometry, SlotRowsFollowOneFormulaOnBothSheets) {
    GridGeometry day;
    SetGridSlots(day, 6, true);
    EXPECT_EQ(day.M, 6);
    EXPECT_EQ(day.f, 0);
    EXPECT_EQ(day.L, 7);
    EXPECT_EQ(day.slotRow(0, 0), 8);
    EXPECT_EQ(day.slotRow(0, 1), 10);
    // On the day sheet a band is a header row and two rows per slot, 1 + 2 * 7 = 15, so the second
    // header is 7 + 15 = 22.
    EXPECT_EQ(day.headerRow(1), 22);
    EXPECT_EQ(day.slotRow(1, 0), 23);
    EXPECT_EQ(day.blockColumn(2), 14);
    // Ten objects at four to a band need three bands; no objects still give one.
    EXPECT_EQ(day.bands(10), 3);
    EXPECT_EQ(day.bands(0), 1);

    GridGeometry period;
    period.P = 1;
    period.A = 4;
    SetGridSlots(period, 3, false);
    EXPECT_EQ(period.M, 4);
    EXPECT_EQ(period.L, 4);
    EXPECT_EQ(period.slotRow(0, 1), 8);
    // Bands of the period sheet have no header of their own: two earlier bands take 2 * 8 rows and
    // the three lessons before lesson 4 take 6, which gives row 30.
    EXPECT_EQ(period.slotRow(2, 4), 8 + 2 * 8 + 6);
    // One header row serves all bands here, so the index does not matter.
    EXPECT_EQ(period.headerRow(3), 6);
    EXPECT_EQ(period.blockColumn(0), 5);
}

TEST(GridGeometry, DateConditionAndPrintedDays) {
    PrintChoice c;
    c.PrnPer = 0;
    c.date = QDate(2026, 9, 10);
    GridGeometry g = GridFrame(c, 5, 1, 2, 4);
    EXPECT_EQ(GridDateCondition(g), "((UROKI.DAT) = #09/10/2026#) And ");
    c.PrnPer = 2;
    c.days = "10";
    g = GridFrame(c, 5, 1, 2, 4);
    EXPECT_EQ(GridDateCondition(g), "((UROKI.DAT) >= #09/10/2026#) And ((UROKI.DAT) <= #09/19/2026#) And ");
    // Ten days from a Thursday with five study days: Thu, Fri, then Mon..Fri of the next week.
    const int expected[10] = {0, 1, -1, -1, 2, 3, 4, 5, 6, -1};
    // The index counts printed days only, and -1 marks a day off: Saturday and Sunday are skipped,
    // so Monday, four days after the Thursday, has index 2.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(PrintedDayIndex(g, g.D1.addDays(i), 5), expected[i]) << i;
}
