// The settings row of a database file read in one place: the limits the working state loads, the week length the
// totals count with. A value stored past a byte, a word, `inf` or `nan` is damaged: the program takes the value a new
// file starts with and the usage log names the column and what it held, once; nothing stored is the same default
// without a word.
#include <sqlite3.h>

#include <QFile>
#include <cmath>
#include <functional>

#include "calc_fixture.h"
#include "current/calc.h"
#include "current/workingstate.h"
#include "data/settingvalues.h"
#include "override.h"
#include "rawsettingsrow.h"

namespace {

class SettingsRow : public CalcDb {
    testutil::Override<int> avtoUrPoKept_{AvtoUrPo}, avtoUrSKept_{AvtoUrS}, kolPgrKept_{KolPgr};
    testutil::Override<bool> nulUrKept_{NulUr};

protected:
    void TearDown() override {
        CloseRs(rsLast);
        CalcDb::TearDown();
    }
    void storeRaw(const char* column, const char* literal) { testutil::StoreRawInSettingsRow(column, literal); }
    QString log() const { return QString::fromUtf8(testutil::readFile(dir_.file("logger"))); }
};

}  // namespace

TEST_F(SettingsRow, EachLimitStoredDamagedIsTheDefaultOfANewFileAndLoggedOnce) {
    const struct {
        const char* column;
        const char* good;  // a value within its range, stored between the cases
        std::function<int()> used;
        int fallback;
        const char* told;  // the default as the log line names it
    } limits[] = {
        {"DN", "5", [] { return KolDn; }, 6, "6"},
        {"KN", "3", [] { return KolNed; }, 2, "2"},
        {"URMAX", "8", [] { return KolUr; }, 4, "4"},
        {"MAXAV", "6", [] { return AvtoUrPo; }, 4, "4"},
        {"MINAV", "2", [] { return AvtoUrS; }, 1, "1"},
        {"MAXPGG", "3", [] { return KolPgr; }, 2, "2"},
        {"MNJ", "1", [] { return ChasUr; }, 2, "2"},
        {"URNUL", "-1", [] { return int(NulUr); }, 0, "False"},
    };
    const struct {
        const char* literal;  // as SQL stores it
        const char* shown;    // as the log line shows it; nullptr: nothing stored, no line
        bool flag;            // damaged for a yes/no column too
    } damaged[] = {
        {"'abc'", "abc", true}, {"300", "300", false},  {"261", "261", false}, {"'inf'", "inf", true},
        {"9e999", "inf", true}, {"'nan'", "nan", true}, {"-3", "-3", false},   {"''", nullptr, true},
        {"NULL", nullptr, true},
    };
    for (const auto& l : limits)
        for (const auto& d : damaged) {
            if (QByteArray(l.column) == "URNUL" && !d.flag) continue;  // any number is a yes or a no
            SCOPED_TRACE(std::string(l.column) + "=" + d.literal);
            ForgetToldSettings();
            QFile::remove(dir_.file("logger"));
            storeRaw(l.column, l.good);
            LoadWorkingState();
            ASSERT_NE(l.used(), l.fallback) << "the good value is read";
            storeRaw(l.column, d.literal);
            LoadWorkingState();
            EXPECT_EQ(l.used(), l.fallback);
            const QString line = QStringLiteral("Параметр RASP\\") + QString::fromLatin1(l.column) +
                                 QStringLiteral(" не прочитан (\"") + QString::fromLatin1(d.shown ? d.shown : "") +
                                 QStringLiteral("\"), взято значение по умолчанию ") + QString::fromLatin1(l.told);
            const QString text = log();
            EXPECT_EQ(text.count(line), d.shown ? 1 : 0) << text.toStdString();
            EXPECT_EQ(text.count(QStringLiteral("Параметр RASP\\")), d.shown ? 1 : 0) << text.toStdString();
            storeRaw(l.column, l.good);
        }
}

// A limit stored within a byte but outside what the program takes (a week of three days, nine weeks, fifty lessons a
// day, one subgroup) is brought to what it takes with a line of the usage log, never in silence.
TEST_F(SettingsRow, ALimitOutsideWhatTheProgramTakesIsLogged) {
    const struct {
        const char* column;
        const char* stored;
        std::function<int()> used;
        int expected;
        const char* told;  // the end of the log line
    } cases[] = {
        {"DN", "3", [] { return KolDn; }, 6, "взято значение по умолчанию 6"},
        {"KN", "9", [] { return KolNed; }, 2, "взято значение по умолчанию 2"},
        {"URMAX", "50", [] { return KolUr; }, 20, "взято значение 20"},
        {"URMAX", "2", [] { return KolUr; }, 4, "взято значение 4"},
        {"MAXPGG", "1", [] { return KolPgr; }, 2, "взято значение 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + "=" + c.stored);
        ForgetToldSettings();
        QFile::remove(dir_.file("logger"));
        storeRaw(c.column, c.stored);
        LoadWorkingState();
        EXPECT_EQ(c.used(), c.expected);
        const QString line = QStringLiteral("Параметр RASP\\") + QString::fromLatin1(c.column) +
                             QStringLiteral(" не прочитан (\"") + QString::fromLatin1(c.stored) +
                             QStringLiteral("\"), ") + QString::fromUtf8(c.told);
        EXPECT_EQ(log().count(line), 1) << log().toStdString();
        storeRaw(c.column, "NULL");
    }
}

// The totals count the elapsed days of a five-day week one less than of a six-day one; a week length stored damaged
// counts as the six days the working state takes, with the log line, not as the figure it begins with.
TEST_F(SettingsRow, TheTotalsCountADamagedWeekLengthAsSixDays) {
    setRasp("DATNT", QDate(2026, 9, 1));
    setRasp("DATKT", QDate(2026, 12, 31));
    setRasp("DATR", QDate(2026, 10, 15));
    const int idn = addWorkload(3, 4, 120, QDate(2026, 9, 1), QDate(2026, 12, 31));
    for (int j = 0; j < 20; ++j) addLesson(idn, QDate(2026, 9, 1).addDays(j), 1, 0, false, 3, 4);
    const auto plannedBy = [&](const char* literal) {
        storeRaw("DN", literal);
        CalcItogi(0, 0, 0);
        return workload(idn, "CPL").toInt();
    };
    const int six = plannedBy("6"), five = plannedBy("5");
    ASSERT_NE(six, five);
    for (const char* literal : {"'5 дней'", "'abc'", "261", "'inf'", "'nan'", "-5"}) {
        SCOPED_TRACE(literal);
        ForgetToldSettings();
        QFile::remove(dir_.file("logger"));
        EXPECT_EQ(plannedBy(literal), six);
        EXPECT_EQ(log().count(QStringLiteral("Параметр RASP\\DN не прочитан (")), 1) << log().toStdString();
    }
}
