/*
 * Checks the date-serial conversions, rounding, text-to-number reading, pattern matching and mask
 * formatting declared by the included compat headers, through tables of inputs with their expected
 * results. A loop feeds the rows of a table to one function and adds the input or a label to the
 * failure message, so a broken row can be told from its neighbours. The tests share no state of
 * their own and can run in any order. Many rows pin down behaviour that differs from the usual C++
 * or Qt conversions, such as ties going to the even number, true counting as -1 and a comma as the
 * decimal mark.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"

using namespace vb;

TEST(DateSerial, BothWays) {
    struct Case { double serial; QDate date; int weekdayMon; };
    // Serials count days from 30.12.1899, which is 0. The first two rows lie 13 days apart, 36409
    // and 36422, just as 6 and 19 September do. Weekdays here run from Monday as 1 to Sunday as 7.
    const Case cases[] = {
        {36409, QDate(1999, 9, 6), 1},    // first day of the main-timetable cycle, a Monday
        {36422, QDate(1999, 9, 19), 7},   // the Sunday of the second week
        {1, QDate(1899, 12, 31), 7},
        {0, QDate(1899, 12, 30), 6},
        {46367, QDate(2026, 12, 11), 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateFromSerial(c.serial), c.date) << c.serial;
        EXPECT_EQ(ToSerial(c.date), c.serial) << c.date.toString().toStdString();
        EXPECT_EQ(WeekdayMon(c.date), c.weekdayMon);
    }
    // With vbSunday the count starts a day earlier than in WeekdayMon: the same Sunday is 1 here
    // and 7 above, the same Monday 2 instead of 1.
    EXPECT_EQ(Weekday(QDate(1999, 9, 19), vbSunday), 1);
    EXPECT_EQ(Weekday(QDate(1999, 9, 6), vbSunday), 2);
}

// Date-times made from serials are kept for the next asking: hundreds of them, asked again in another order, are
// each still their own.
TEST(DateSerial, ManyDateTimesAskedAgainAreEachTheirOwn) {
    // Index i counts quarters of a day from 6 September 1999: i = 5 is one whole day and one
    // quarter, so 7 September at 06:00, serial 36410.25. Quarters are exact in binary, so plain
    // equality is enough.
    const auto expected = [](int i) { return QDateTime(QDate(1999, 9, 6).addDays(i / 4), QTime(6 * (i % 4), 0)); };
    for (const int step : {1, 7, -1})
        for (int n = 0; n < 500; ++n) {
            // Whatever the step, i takes each value from 0 to 499 once. Step 7 shares no factor
            // with 500, so it jumps about without repeating (n = 72 gives 504 % 500 = 4), and step
            // -1 runs backwards from 499.
            const int i = step > 0 ? (n * step) % 500 : 499 - n;
            // An assertion that ends the test at the first mismatch, since one mixed-up entry
            // could otherwise print hundreds of failures.
            ASSERT_EQ(DateTimeFromSerial(36409 + i / 4.0), expected(i)) << i << " step " << step;
        }
}

TEST(DateSerial, TimeFraction) {
    struct Case { QDateTime when; double serial; };
    const Case cases[] = {
        {QDateTime(QDate(2026, 12, 11), QTime(18, 0, 0)), 46367.75},
        // Before 30.12.1899 the fraction counts away from zero: 18:00 on day -1 is -1.75, not -0.25.
        {QDateTime(QDate(1899, 12, 29), QTime(18, 0, 0)), -1.75},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ToSerial(c.when), c.serial) << c.serial;
        EXPECT_EQ(DateTimeFromSerial(c.serial), c.when) << c.serial;
        // The day is found by cutting the fraction towards zero: -1.75 gives day -1, 29.12.1899.
        // Rounding down would give day -2, a day too early.
        EXPECT_EQ(DateFromSerial(c.serial), c.when.date()) << c.serial;
    }
}

// A date read back from the database comes as a date-time (a field of a date column), a number (an aggregate
// or an expression over dates), a text (an expression that formats it) or nothing; every form gives its day.
TEST(DateSerial, ReadFromWhatAFieldHolds) {
    struct Case {
        const char* what;
        QVariant value;
        // An empty optional means that the field holds no date, which must stay distinct from
        // serial 0, a real day.
        std::optional<double> serial;
    };
    // A time of day survives in a date-time (18:00 gives .75) and in a number, but is dropped from
    // date text: "05.03.2024 10:00:00" gives the whole 45356.
    const Case cases[] = {
        {"date-time", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 45356},
        {"date-time with a time", QDateTime(QDate(2024, 3, 5), QTime(18, 0)), 45356.75},
        {"date", QDate(2024, 3, 5), 45356},
        {"double", 45356.5, 45356.5},
        {"integer", 45356, 45356},
        {"long integer", qlonglong(45356), 45356},
        {"day 0 as a number", 0, 0},
        {"date text", QString("05.03.2024"), 45356},
        {"short date text", QString("5.3.24"), 45356},
        // Two digits of a year from 30 on are of the last century.
        {"short date text of the last century", QString("05.03.45"), ToSerial(QDate(1945, 3, 5))},
        {"short date text of 2029", QString("1.1.29"), ToSerial(QDate(2029, 1, 1))},
        {"date text with a time", QString("05.03.2024 10:00:00"), 45356},
        {"ISO date text", QString("2024-03-05"), 45356},
        {"number text", QString(" 45356 "), 45356},
        {"number text with a comma", QString("45356,5"), 45356.5},
        {"null", QVariant(), std::nullopt},
        {"typed null", QVariant(QMetaType::fromType<QDateTime>()), std::nullopt},
        {"invalid date-time", QDateTime(), std::nullopt},
        {"invalid date", QDate(), std::nullopt},
        {"empty text", QString(""), std::nullopt},
        {"blank text", QString("   "), std::nullopt},
        {"not a date", QString("abc"), std::nullopt},
        {"bytes of no number", QVariant(QByteArray("abc")), std::nullopt},
        {"bytes of a number", QVariant(QByteArray("45356")), 45356},
    };
    for (const auto& c : cases) {
        const auto serial = ReadDaySerial(c.value);
        EXPECT_EQ(serial.has_value(), c.serial.has_value()) << c.what;
        // The check above does not stop the test on a mismatch, so both sides are tested again
        // before either optional is dereferenced.
        if (serial && c.serial) {
            EXPECT_DOUBLE_EQ(*serial, *c.serial) << c.what;
        }
        // DaySerial turns "no date" into 0, so its result alone cannot tell an empty field from
        // day 0.
        EXPECT_DOUBLE_EQ(DaySerial(c.value), c.serial.value_or(0)) << c.what;
        // DayDate does keep the two apart: no date gives a null QDate, while the number 0 gives
        // 30.12.1899.
        EXPECT_EQ(DayDate(c.value), c.serial ? DateFromSerial(*c.serial) : QDate()) << c.what;
    }
}

TEST(Rounding, HalfToEven) {
    struct Case { double x; qint32 expected; };
    // Only exact ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.5001 is past
    // the tie and gives 3.
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (const auto& c : cases) EXPECT_EQ(CLng(c.x), c.expected) << c.x;
    // To two places the tie is judged in hundredths: 1500.5 goes to the even 1500, and 1501.5 in
    // the next line to 1502.
    EXPECT_DOUBLE_EQ(RoundHalfEven(15.005, 2), 15.0);
    EXPECT_DOUBLE_EQ(RoundHalfEven(15.015, 2), 15.02);
    // Whole numbers stay as they are, except rounded to tens or hundreds.
    EXPECT_DOUBLE_EQ(RoundHalfEven(7, 2), 7);
    EXPECT_DOUBLE_EQ(RoundHalfEven(-3, 0), -3);
    // Negative places round to the left of the decimal mark: 1250 is 12.5 hundreds and goes to 12,
    // 1350 is 13.5 hundreds and goes to 14.
    EXPECT_DOUBLE_EQ(RoundHalfEven(1250, -2), 1200);
    EXPECT_DOUBLE_EQ(RoundHalfEven(1350, -2), 1400);
    // 3e9 is above the 32-bit limit of 2147483647 and 40000 above the 16-bit limit of 32767; both
    // must raise an error rather than wrap round.
    EXPECT_THROW(CLng(3e9), RuntimeError);
    EXPECT_THROW(CInt(40000.0), RuntimeError);
    EXPECT_EQ(CLng(QVariant(QStringLiteral("2,5"))), 2);
    EXPECT_EQ(CLng(QVariant(true)), -1);
}

TEST(NumberReading, ValAndZeroPrefix) {
    struct Case { const char* text; double expected; };
    // Val reads as far as the text still makes a number and gives 0 if nothing does. Blanks are
    // skipped even between digits, so "1 2" is 12. Only a point is a decimal mark, so "4,5" stops
    // at the comma, and "12.3.4" stops at its second point.
    const Case cases[] = {{"12abc", 12}, {"", 0}, {"abc", 0}, {"  3.5 ", 3.5}, {"-7", -7}, {"1 2", 12},
                          {"1e3", 1000}, {"4,5", 4}, {".5", 0.5}, {"12.3.4", 12.3}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_DOUBLE_EQ(Val0(QVariant()), 0);
    EXPECT_DOUBLE_EQ(Val0(QVariant(QString())), 0);
    EXPECT_DOUBLE_EQ(Val0(QVariant(QStringLiteral("17"))), 17);
    EXPECT_DOUBLE_EQ(Val0(QVariant(42)), 42);
}

TEST(NumberReading, CBool) {
    EXPECT_TRUE(CBool(QStringLiteral("True")));
    EXPECT_TRUE(CBool(QStringLiteral("true")));
    EXPECT_FALSE(CBool(QStringLiteral("False")));
    EXPECT_TRUE(CBool(QStringLiteral("1")));
    EXPECT_FALSE(CBool(QStringLiteral("0")));
    EXPECT_TRUE(CBool(-1));
    // Text that is neither a known word nor a number raises an error instead of counting as false.
    EXPECT_THROW(CBool(QStringLiteral("maybe")), RuntimeError);
}

TEST(LikeOperator, Patterns) {
    struct Case { const char* s; const char* pattern; bool expected; };
    // The pattern must cover the whole text. A star stands for any run of characters, even an
    // empty one, a question mark for one character, # for one digit, and brackets for one
    // character from a list, or outside it after "!". So "*[!0-9a-z@._+-]*" is true as soon as one
    // character falls outside the list. Case counts: "б" is not in [А-Я].
    const Case cases[] = {
        // the e-mail checks of the support letter
        {"user@mail.ru", "*@*.*", true},
        {"user.mail.ru", "*@*.*", false},
        {"a@b@c.ru", "*@*@*", true},
        {"user@mail.ru", "*[!0-9a-z@._+-]*", false},
        {"юзер@mail.ru", "*[!0-9a-z@._+-]*", true},
        {"user@mail.", "*[@.]", true},
        {".user@mail.ru", "[@.]*", true},
        {"user@mail..ru", "*..*", true},
        {"user@mail.ru", "?*@?*.*?", true},
        {"@mail.ru", "?*@?*.*?", false},
        {"a1b", "?#?", true},
        {"ab", "?#?", false},
        {"abc", "?#?", false},
        {"Б", "[А-Я]", true},
        {"б", "[А-Я]", false},
        {"x", "[!a-c]", true},
        {"b", "[!a-c]", false},
        {"", "*", true},
        {"abc", "a*c", true},
        {"abc", "a*b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Like(QString::fromUtf8(c.s), QString::fromUtf8(c.pattern)), c.expected) << c.s << " " << c.pattern;
    EXPECT_THROW(Like(QStringLiteral("a"), QStringLiteral("[a")), RuntimeError);
}

TEST(Formatting, Masks) {
    const QDate d(1999, 9, 6);
    struct Case { QVariant v; const char* mask; const char* expected; };
    // Number masks round ties away from zero, unlike CLng and RoundHalfEven: 2.25 under "#0.0"
    // gives 2,3 and -1.25 gives -1,3. "mm" means the month in a date but minutes after "hh".
    const Case cases[] = {
        {d, "dd.mm.yyyy", "06.09.1999"},
        {d, "mm/dd/yyyy", "09/06/1999"},
        {d, "dd/mm/yyyy", "06/09/1999"},
        {d, "dddd", "понедельник"},
        {QDateTime(d, QTime(8, 5)), "hh:mm", "08:05"},
        {36409.0, "dd.mm.yyyy", "06.09.1999"},
        {2.25, "#0.0", "2,3"},
        {2.25, "#0.00", "2,25"},
        {0.5, "#0.0", "0,5"},
        {7.0, "#0.00", "7,00"},
        {-1.25, "0.0", "-1,3"},
        {3.0, "00", "03"},
        {1234.5, "0.##", "1234,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.v, QString::fromUtf8(c.mask)).toStdString(), c.expected) << c.mask;
    EXPECT_EQ(Format(QVariant(), QStringLiteral("#0.0")), QString());
    EXPECT_EQ(NumText(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(NumText(12), QStringLiteral("12"));
}

// Every part a date mask can name, each width, and the escape; a number mask's grouping and bare point; text
// given where a date or a number is expected; a number under time parts alone; no mask at all.
TEST(Formatting, EveryDatePartAndTextInput) {
    // The day, month, hour, minute and second are all below ten, so a one-letter part and its
    // padded two-letter form give different text.
    const QDateTime when(QDate(1999, 9, 6), QTime(8, 5, 7));
    struct Case { QVariant v; const char* mask; const char* expected; };
    // A backslash makes the next mask character literal, and one at the very end prints itself.
    // Thousands are parted by a no-break space. "0." keeps its comma with no digit after it, while
    // "0.#" drops it. A value that rounds to zero loses its minus. Text that cannot be read as the
    // mask needs comes back unchanged.
    const Case cases[] = {
        {when, "d.m.yy", "6.9.99"},
        {when, "ddd", "пн"},
        {when, "mmmm", "сентябрь"},
        {when, "h:nn:ss", "8:05:07"},
        {when, "hh:mm:s", "08:05:7"},
        {when, "h:n", "8:5"},
        {when, "\\d\\m dd", "dm 06"},
        {when, "dd\\", "06\\"},
        {QString("05.03.2024"), "yyyy-mm-dd", "2024-03-05"},
        {QString("not a date"), "dd.mm", "not a date"},
        {QString("3,5"), "0.00", "3,50"},
        {QString("3.5"), "0.00", "3,50"},
        {QString("abc"), "0.0", "abc"},
        {QString("abc"), "", "abc"},
        {2.5, "", "2,5"},
        {1234567.0, "#,##0", "1\u00A0234\u00A0567"},
        {999.0, "#,##0", "999"},
        {5.0, "0.", "5,"},
        {0.25, "#.##", ",25"},
        {-0.001, "0.00", "0,00"},
        {7.0, "(0)", "(7)"},
        {7.0, "шт", "шт"},
        {5.0, "0.#", "5"},
        // A number under a mask of time parts alone is a date serial too.
        {0.5, "hh:nn", "12:00"},
        {0.5 + 61.0 / 86400, "n:ss", "1:01"},
        {0.5 + 61.0 / 86400, "ss", "01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.v, QString::fromUtf8(c.mask)).toStdString(), c.expected) << c.mask;
    const QString shortMonth = Format(when, QStringLiteral("mmm"));
    // Only the beginning is compared, so the short name passes with or without a closing point.
    EXPECT_TRUE(shortMonth.startsWith(QStringLiteral("сент"))) << shortMonth.toStdString();
}

// QTime cannot hold 24:00, so the carry has to move the date as well. The serial below is about
// nine microseconds short of midnight.
TEST(DateSerial, FractionRoundingToMidnightCarriesToTheNextDay) {
    // A fraction a hair below one day rounds to 24:00, which is the next day's midnight.
    EXPECT_EQ(DateTimeFromSerial(36409.9999999999), QDateTime(QDate(1999, 9, 7), QTime(0, 0)));
    EXPECT_EQ(DateTimeFromSerial(36409.5), QDateTime(QDate(1999, 9, 6), QTime(12, 0)));
}

TEST(NumberReading, ConversionBoundsAndTypes) {
    struct Case { QVariant v; std::optional<qint32> expected; int error; };
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // literal. Numeric text is trimmed and accepts either decimal mark, and then rounds like a
    // number: "3.5" gives 4.
    const Case cases[] = {
        {2147483647.0, 2147483647, 0},
        {-2147483648.0, -2147483647 - 1, 0},
        {2147483647.5, std::nullopt, errOverflow},   // rounds to even: 2147483648
        {-2147483649.0, std::nullopt, errOverflow},
        {std::nan(""), std::nullopt, errOverflow},
        {QString(" 2,5 "), 2, 0},
        {QString("3.5"), 4, 0},
        {QString("abc"), std::nullopt, errTypeMismatch},
        {true, -1, 0},
        {false, 0, 0},
        {QVariant(), std::nullopt, 94},
    };
    for (const auto& c : cases) {
        if (c.expected) {
            EXPECT_EQ(CLng(c.v), *c.expected) << c.v.toString().toStdString();
            continue;
        }
        // The error is caught by hand because its number matters too: overflow, mismatch and null
        // must be told apart, which EXPECT_THROW would not show.
        try {
            CLng(c.v);
            ADD_FAILURE() << "no error for " << c.v.toString().toStdString();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error) << c.v.toString().toStdString();
        }
    }
    EXPECT_EQ(CInt(32767.0), 32767);
    EXPECT_EQ(CInt(-32768.0), -32768);
    // The limit applies after rounding: 32767.5 is a tie that goes to the even 32768, one too
    // many.
    EXPECT_THROW(CInt(32767.5), RuntimeError);
    EXPECT_THROW(CInt(-32769.0), RuntimeError);
    EXPECT_THROW(CInt(std::nan("")), RuntimeError);
}

TEST(NumberReading, ValExponentsAndSigns) {
    struct Case { const char* text; double expected; };
    // The exponent may be marked by e or d in either case, and counts only if digits follow: "3e+"
    // is 3. Only the digits 0 to 9 are read, so "2e1٣" stops after the exponent 1 and gives 20.
    const Case cases[] = {{"+5", 5},     {"1e-2", 0.01}, {"1E+2", 100}, {"2d3", 2000}, {"2D-1", 0.2},
                          {"3e", 3},     {"3e+", 3},     {"3ex", 3},    {"-", 0},      {" - 4 . 5", -4.5},
                          {"\t7\r\n", 7}, {"١٢", 0}, {"1e٣", 1}, {"2e1٣", 20}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
    struct Case0 { QVariant v; double expected; };
    // Text is read as if a zero stood before it, so "-3" becomes "0-3", stops at the minus and
    // gives 0, though Val reads "-7" as -7. Real numbers keep their sign. The long integer
    // -9007199254740993 has no exact double and lands on the neighbour ending in 2.
    const Case0 cases0[] = {{true, -1}, {false, 0}, {QVariant(), 0}, {7, 7}, {qlonglong(8), 8}, {2.5, 2.5},
                            {QString("12x"), 12}, {QString(""), 0}, {QString("-3"), 0},
                            {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
                            {qlonglong(-9007199254740993LL), -9007199254740992.0},
                            {QVariant(QMetaType::fromType<int>()), 0}, {QVariant(QMetaType::fromType<qlonglong>()), 0},
                            {QVariant(QMetaType::fromType<double>()), 0}};
    for (const auto& c : cases0) EXPECT_DOUBLE_EQ(Val0(c.v), c.expected) << c.v.toString().toStdString();
}

TEST(Formatting, NumTextOfLargeAndSmallNumbers) {
    EXPECT_EQ(NumText(-12), QStringLiteral("-12"));
    // Very large and very small numbers switch to exponent form, where the decimal mark is still a
    // comma.
    EXPECT_EQ(NumText(1e20), QStringLiteral("1e+20"));
    EXPECT_EQ(NumText(1.5e-7), QStringLiteral("1,5e-07"));
    EXPECT_EQ(NumText(0.1), QStringLiteral("0,1"));
}

TEST(NumberReading, CBoolOfRussianWordsCommasAndNonNumbers) {
    EXPECT_TRUE(CBool(QStringLiteral("Истина")));
    EXPECT_FALSE(CBool(QStringLiteral(" Ложь ")));
    EXPECT_TRUE(CBool(QStringLiteral("0,5")));
    EXPECT_FALSE(CBool(QStringLiteral("0,0")));
    EXPECT_FALSE(CBool(0.0));
    EXPECT_TRUE(CBool(QVariant(true)));
    // Null raises an error here, whereas Val0 reads it as 0.
    EXPECT_THROW(CBool(QVariant()), RuntimeError);
    EXPECT_THROW(CBool(QDate(2024, 1, 1)), RuntimeError);
    // Infinity and not-a-number read as numbers elsewhere, but no yes/no value is written so.
    for (const char* text : {"inf", "-inf", "INF", "nan", "NaN", "1e999"})
        EXPECT_THROW(CBool(QString::fromLatin1(text)), RuntimeError) << text;
    EXPECT_THROW(CBool(std::numeric_limits<double>::infinity()), RuntimeError);
    EXPECT_THROW(CBool(std::numeric_limits<double>::quiet_NaN()), RuntimeError);
}

TEST(LikeOperator, ListEdges) {
    struct Case { const char* s; const char* pattern; bool expected; };
    // A "]" is also an ordinary list character right after "!", so "[!]]" means one character
    // other than "]". The last rows show that leftover text or a missing character makes the match
    // fail.
    const Case cases[] = {
        {"]", "[]]", true},      // a ']' first in the list is one of its characters
        {"-", "[a-]", true},     // a '-' before the closing bracket is itself
        {"b", "[a-]", false},
        {"x", "[!]]", true},
        {"5", "#", true},
        {"x", "#", false},
        {"ab", "a", false},
        {"", "?", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Like(QString::fromUtf8(c.s), QString::fromUtf8(c.pattern)), c.expected) << c.s << " " << c.pattern;
    // A negated list left open raises the same error type as a plain one.
    EXPECT_THROW(Like(QStringLiteral("a"), QStringLiteral("[!a")), RuntimeError);
}
