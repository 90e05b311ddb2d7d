/*
 * Tests Valor, which holds nothing, a number or a text, and conv's number helpers: lenient reading
 * of text (val), half-even rounding, number-to-text (str), pattern formatting (format) and checked
 * or clamped conversion to integers. Most tests are row tables, with the input and the expected
 * result traced on failure. Two tests check round trips: the text of a Valor number, and str's
 * output, must both read back through val to the same number.
 */
#include "core/conv.h"
#include "core/valor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iomanip>
#include <limits>

// ---- Valor ----

TEST(Valor, UnsetZeroAndEmptyTextAreThreeDifferentValues)
{
    // Default construction is unset, and a null QString makes an empty text. They are kept apart
    // from the number 0.
    const Valor unset, zero(0), empty{QString()};
    EXPECT_TRUE(unset.isUnset());
    EXPECT_FALSE(unset == zero);
    EXPECT_FALSE(unset == empty);
    EXPECT_FALSE(zero == empty);
    EXPECT_TRUE(unset == Valor::unset());
    // Unset has toNumber 0 and toText "" (first Conversions row), yet it equals neither 0 nor "".
    EXPECT_FALSE(unset == 0);
    EXPECT_FALSE(unset == "");
    // isEmpty holds for both unset and empty text, so only isUnset tells them apart.
    EXPECT_TRUE(unset.isEmpty());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(zero.isEmpty());
}

TEST(Valor, NumbersCompareByValueTextsExactlyAndNeverWithEachOther)
{
    EXPECT_TRUE(Valor(388) == Valor(388.0));
    EXPECT_TRUE(Valor(388) == 388);
    EXPECT_TRUE(Valor("JEB") == Valor(QStringLiteral("JEB")));
    EXPECT_FALSE(Valor("JEB") == Valor("jeb"));
    EXPECT_FALSE(Valor("JEB") == Valor(388));
    // A text never equals a number, even one that reads as the same value.
    EXPECT_FALSE(Valor("388") == Valor(388));
    EXPECT_FALSE(Valor("388") == 388);
    EXPECT_FALSE(Valor(388) == "388");
}

TEST(Valor, Conversions)
{
    // toInt rounds half to even (2.5 → 2, 3.5 → 4, 0.5 → 0). Texts are read as val reads them, so
    // " 12abc" gives 12 and "abc" gives 0.
    struct Row { Valor v; double number; long long whole; const char* text; };
    const Row rows[] = {
        {Valor(), 0, 0, ""},
        {Valor(9600), 9600, 9600, "9600"},
        {Valor(0.5), 0.5, 0, "0.5"},
        {Valor(2.5), 2.5, 2, "2.5"},
        {Valor(3.5), 3.5, 4, "3.5"},
        {Valor(-12.25), -12.25, -12, "-12.25"},
        {Valor(0.1 + 0.2), 0.1 + 0.2, 0, "0.3"},
        {Valor(123456789012345.0), 123456789012345.0, 123456789012345LL, "123456789012345"},
        {Valor(" 12abc"), 12, 12, " 12abc"},
        {Valor("abc"), 0, 0, "abc"},
        {Valor("2.5"), 2.5, 2, "2.5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_DOUBLE_EQ(r.v.toNumber(), r.number);
        EXPECT_EQ(r.v.toInt(), r.whole);
        EXPECT_EQ(r.v.toText(), QString::fromUtf8(r.text));
    }
}

TEST(Valor, NumberTextReadsBackToTheSameNumber)
{
    for (double n : {9600.0, 0.5, -0.001, 1e-5, 220.5, 1.0 / 3}) {
        const Valor v(n);
        // The tolerance is relative (1e-14), so the text must keep about 15 significant digits.
        // 0.1 + 0.2 comes out as "0.3", not all 17 digits.
        EXPECT_NEAR(conv::val(v.toText()), n, std::fabs(n) * 1e-14) << n;
    }
}

// ---- val ----

TEST(Conv, ValReadsLeniently)
{
    struct Row { const char* text; double v; };
    // Blanks anywhere are skipped (" 1 2" → 12, "- 7" → -7). Reading stops at the first character
    // that cannot continue the number ("1.2.3" → 1.2, "12,5" → 12). D also starts an exponent, and
    // an exponent with no digits is dropped ("1e+" → 1). &H means hex and &O octal. Hex of up to
    // four digits is taken as a signed 16-bit value (&H8000 → -32768), while &H10000 gives 65536
    // and &HFFFFFFFF gives -1.
    const Row rows[] = {
        {"", 0}, {"abc", 0}, {",", 0}, {".", 0}, {"-", 0}, {"+", 0}, {"E5", 0},
        {"12", 12}, {" 1 2", 12}, {"\t1\r\n2 ", 12}, {"- 7", -7}, {"-7", -7}, {"+7", 7},
        {"12abc", 12}, {"1.2.3", 1.2}, {"1.", 1}, {".5", 0.5}, {"-.25", -0.25},
        {"12,5", 12}, {"1.5e3", 1500}, {"1.5E+3", 1500}, {"25e-2", 0.25}, {"1D2", 100},
        {"1d-1", 0.1}, {"1e", 1}, {"1e+", 1}, {"3e2x", 300}, {"1 e 2", 100},
        {"&HFF", 255}, {"&hff", 255}, {"&H ff", 255}, {"&H7FFF", 32767}, {"&H8000", -32768},
        {"&HFFFF", -1}, {"&H10000", 65536}, {"&HFFFFFFFF", -1}, {"&HFG", 15}, {"&H", 0},
        {"&O17", 15}, {"&o17", 15}, {"&O178", 15}, {"&O177777", -1}, {"&X1", 0},
        {"1,03", 1}, {" 03", 3}, {"256", 256},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(conv::val(QString::fromUtf8(r.text)), r.v) << '"' << r.text << '"';
}

TEST(Conv, ValOfHugeExponents)
{
    // Overflow reads as infinity, and underflow as 0.
    EXPECT_TRUE(std::isinf(conv::val("1e999")));
    EXPECT_EQ(conv::val("1e-999"), 0.0);
}

// ---- roundHalfEven ----

TEST(Conv, RoundHalfEven)
{
    struct Row { double x; long long r; };
    // 0.49999999999999994 is the largest double below 0.5. Rounding by floor(x + 0.5) would give 1
    // here, because the sum rounds to 1.0.
    const Row rows[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {-0.5, 0},
        {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {0, 0}, {7, 7}, {255.5, 256}, {254.5, 254},
        {0.49999999999999994, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(conv::roundHalfEven(r.x), r.r) << r.x;
    // NaN gives 0 rather than an undefined conversion.
    EXPECT_EQ(conv::roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
}

// ---- str ----

TEST(Conv, StrWritesAsNumberToTextDoes)
{
    struct Row { double x; const char* text; };
    // Zero and positive numbers get a leading space, and negatives get '-'. No 0 goes before the
    // point, -0.0 prints as " 0", and up to 15 significant digits are kept. From 1e15 up, and
    // below 1e-4, the exponent form is used with a sign and two digits (" 1E+15", " 1E-05").
    const Row rows[] = {
        {5, " 5"}, {-5, "-5"}, {0, " 0"}, {-0.0, " 0"}, {0.5, " .5"}, {-0.25, "-.25"},
        {12.25, " 12.25"}, {9600, " 9600"}, {255, " 255"}, {1.0 / 3, " .333333333333333"},
        {0.1 + 0.2, " .3"}, {123456789012345.0, " 123456789012345"}, {1e15, " 1E+15"},
        {0.0001, " .0001"}, {0.00001, " 1E-05"}, {-1.5e-7, "-1.5E-07"}, {13.7998046875, " 13.7998046875"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(conv::str(r.x), QString::fromUtf8(r.text)) << r.x;
}

TEST(Conv, StrReadsBackThroughVal)
{
    // val skips str's leading space and reads its "E+15" and "E-05" exponents.
    for (double x : {0.5, -0.25, 12.25, 1e-5, 1e15, -123.456})
        EXPECT_DOUBLE_EQ(conv::val(conv::str(x)), x) << x;
}

// ---- format ----

TEST(Conv, FormatPatterns)
{
    struct Row { double x; const char* pattern; const char* text; };
    // '0' forces a digit and '#' shows one only when needed, so 0.5 with "#.0" gives ".5". Whole
    // digits beyond the pattern are kept (123.456 → "123.46"). Ties round away from zero (2.5 → 3,
    // -2.5 → -3), unlike roundHalfEven. 1.005 and 2.675 round up although their nearest doubles
    // lie just below the tie. A negative number that rounds to zero loses its sign (-0.04 →
    // "0.0").
    const Row rows[] = {
        {0.5, "#.0", ".5"}, {12.34, "#.0", "12.3"}, {0, "#.0", ".0"},
        {1.31, "00.00", "01.31"}, {123.456, "00.00", "123.46"}, {0, "00.00", "00.00"},
        {12.3456, "#0.000", "12.346"}, {0.0004, "#0.000", "0.000"}, {0.0005, "#0.000", "0.001"},
        {12.6, "###0", "13"}, {0.4, "###0", "0"}, {123456, "###0", "123456"},
        {2.5, "0", "3"}, {3.5, "0", "4"}, {-2.5, "0", "-3"}, {0.5, "0", "1"},
        {1.005, "0.00", "1.01"}, {2.675, "0.00", "2.68"}, {1.0049, "0.00", "1.00"},
        {9.96, "##0.0", "10.0"}, {99.95, "##0.0", "100.0"}, {999.9999, "####0.000", "1000.000"},
        {-12.3456, "##0.0", "-12.3"}, {-0.25, "0.0", "-0.3"}, {-0.04, "0.0", "0.0"},
        {1234567.891, "####0.000", "1234567.891"}, {1e20, "0", "100000000000000000000"},
        {0.000123, "0.0000", "0.0001"}, {1.5, "#.##", "1.5"}, {220, "0", "220"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(conv::format(r.x, QString::fromUtf8(r.pattern), QLatin1Char('.')),
                  QString::fromUtf8(r.text))
            << r.x << " " << r.pattern;
}

TEST(Conv, FormatUsesTheGivenDecimalSeparator)
{
    // The third argument replaces '.' in the output.
    EXPECT_EQ(conv::format(1.31, "00.00", QLatin1Char(',')), "01,31");
    EXPECT_EQ(conv::format(0.5, "#.0", QLatin1Char(',')), ",5");
    // Without a comma in the pattern, no grouping is done.
    EXPECT_EQ(conv::format(1234.5, "0.0", QLatin1Char(',')), "1234,5");   // no grouping
}

TEST(Conv, FormatWithoutSeparatorUsesTheUsersOne)
{
    const QChar sep = conv::decimalSeparator();
    // The default separator is whatever conv::decimalSeparator() returns.
    EXPECT_EQ(conv::format(1.31, "00.00"), QStringLiteral("01") + sep + QStringLiteral("31"));
}

TEST(Conv, FormatGroupsWholeDigitsByThreeWhenThePatternDoes)
{
    struct Row { double x; const char* pattern; const char* text; };
    // A comma in the pattern groups every three whole digits, including digits beyond the pattern
    // (8388608 with "000,000" gives "8,388,608"). The fourth argument is the grouping character.
    const Row rows[] = {
        {0, "000,000", "000,000"}, {5, "000,000", "000,005"}, {5, "0,000,000", "0,000,005"},
        {8388608, "000,000", "8,388,608"}, {16777215, "000,000", "16,777,215"},
        {4194304, "0,000,000", "4,194,304"}, {999999, "0,000,000", "0,999,999"},
        {123456, "000,000", "123,456"}, {1234, "000,000", "001,234"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(conv::format(r.x, QString::fromUtf8(r.pattern), QLatin1Char('.'), QLatin1Char(',')),
                  QString::fromUtf8(r.text))
            << r.x << " " << r.pattern;
    // The separator is the one given (the user's where none is).
    EXPECT_EQ(conv::format(4194304, "000,000", QLatin1Char(','), QLatin1Char('.')), "4.194.304");
    EXPECT_EQ(conv::format(5, "000,000"), QStringLiteral("000") + conv::thousandsSeparator() + QStringLiteral("005"));
}

// ---- checked conversions to integers ----

TEST(Conv, InteiroGivesTheRoundedNumberOnlyWhenItFits)
{
    using conv::Arredonda;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // inteiro rounds by the mode and then checks the range, giving nullopt when the result is
    // outside [min, max] or x is not finite. For example, 10.9 truncates to 10, which fits, but
    // rounds half away to 11, which does not. 2^63 exceeds LLONG_MAX, while -2^63 equals
    // LLONG_MIN.
    struct Row { double x; long long min, max; Arredonda a; std::optional<long long> out; };
    const Row rows[] = {
        {-2.7, -10, 10, Arredonda::Trunca, -2},
        {-2.7, -10, 10, Arredonda::Piso, -3},
        {2.1, -10, 10, Arredonda::Teto, 3},
        {2.5, -10, 10, Arredonda::MeioPar, 2},
        {3.5, -10, 10, Arredonda::MeioPar, 4},
        {2.5, -10, 10, Arredonda::MeioLonge, 3},
        {-2.5, -10, 10, Arredonda::MeioLonge, -3},
        {10.9, -10, 10, Arredonda::Trunca, 10},
        {10.9, -10, 10, Arredonda::MeioLonge, std::nullopt},
        {-10.5, -10, 10, Arredonda::Piso, std::nullopt},
        {-0.0, 0, 0, Arredonda::Trunca, 0},
        {2147483648.0, INT_MIN, INT_MAX, Arredonda::Trunca, std::nullopt},
        {2147483647.0, INT_MIN, INT_MAX, Arredonda::Trunca, 2147483647LL},
        {-2147483648.0, INT_MIN, INT_MAX, Arredonda::Trunca, -2147483648LL},
        {9223372036854775808.0, LLONG_MIN, LLONG_MAX, Arredonda::Trunca, std::nullopt},
        {-9223372036854775808.0, LLONG_MIN, LLONG_MAX, Arredonda::Trunca, LLONG_MIN},
        {1e19, LLONG_MIN, LLONG_MAX, Arredonda::Piso, std::nullopt},
        {-1e19, LLONG_MIN, LLONG_MAX, Arredonda::Piso, std::nullopt},
        {1e308, INT_MIN, INT_MAX, Arredonda::Trunca, std::nullopt},
        {inf, LLONG_MIN, LLONG_MAX, Arredonda::Trunca, std::nullopt},
        {-inf, LLONG_MIN, LLONG_MAX, Arredonda::Trunca, std::nullopt},
        {nan, LLONG_MIN, LLONG_MAX, Arredonda::Trunca, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << " in [" << r.min << ", " << r.max << "] mode " << int(r.a));
        EXPECT_EQ(conv::inteiro(r.x, r.min, r.max, r.a), r.out);
    }
}

TEST(Conv, InteiroLimitadoHoldsAnyNumberWithinItsRange)
{
    using conv::Arredonda;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row { double x; long long min, max; long long out; };
    // inteiroLimitado clamps to [min, max] instead of failing, and NaN gives the fallback (7
    // here). 9223372036854775807.0 is the double 2^63, so it clamps to LLONG_MAX.
    const Row rows[] = {
        {5.9, 0, 10, 5},         {-5.9, 0, 10, 0},        {11, 0, 10, 10},
        {1e308, 0, 255, 255},    {-1e308, 0, 255, 0},     {inf, -3, 3, 3},
        {-inf, -3, 3, -3},       {nan, -3, 3, 7},         {-1e19, INT_MIN, INT_MAX, INT_MIN},
        {1e19, LLONG_MIN, LLONG_MAX, LLONG_MAX},          {-1e19, LLONG_MIN, LLONG_MAX, LLONG_MIN},
        {9223372036854775807.0, LLONG_MIN, LLONG_MAX, LLONG_MAX},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << " in [" << r.min << ", " << r.max << "]");
        EXPECT_EQ(conv::inteiroLimitado(r.x, r.min, r.max, Arredonda::Trunca, 7), r.out);
    }
}

TEST(Conv, ModuloWrapsAnyFiniteNumberExactly)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Row { double x; long long m; long long out; };
    // The result lies in [0, m) after rounding down, so -1 and -0.5 both give 65535, and 65537.9
    // gives 1. Non-finite input, and m of 0, give 0.
    const Row rows[] = {
        {0, 65536, 0},           {65535, 65536, 65535},     {65536, 65536, 0},
        {65537.9, 65536, 1},     {-1, 65536, 65535},        {-0.5, 65536, 65535},
        {-65536, 65536, 0},      {-0.0, 65536, 0},
        // 5e18 = 76293945312500 * 65536 exactly; 2^63 and 2^64 are multiples of 65536
        {5e18, 65536, 0},        {5e18 + 65536 * 3.0, 65536, 0},
        {9223372036854775808.0, 65536, 0},                 {18446744073709551616.0, 65536, 0},
        // 10^19 = 2^19 * 5^19; near it doubles lie 2048 apart
        {1e19, 65536, 0},        {1e19 + 2048, 65536, 2048},
        {1e308, 65536, 0},       {-1e308, 65536, 0},
        {inf, 65536, 0},         {-inf, 65536, 0},          {std::nan(""), 65536, 0},
        {7, 0, 0},
    };
    for (const Row& r : rows) {
        // Twenty digits show large doubles exactly in the trace.
        SCOPED_TRACE(testing::Message() << std::setprecision(20) << r.x << " mod " << r.m);
        EXPECT_EQ(conv::modulo(r.x, r.m), r.out);
    }
}
