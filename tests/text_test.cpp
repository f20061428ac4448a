// The readings of a field as a number, the two roundings and the display patterns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text.h"

namespace {

using velmora::checked16;
using velmora::int16;
using velmora::num;
using velmora::parse_number;
using velmora::Pattern;
using velmora::RangeError;
using velmora::round_even;
using velmora::show;
using velmora::text;
using velmora::text_of;

// Either side of the point may be empty, but not both, and a leading blank, a sign and an exponent
// are taken. Leading zeros do not mean octal: "007" is 7.
TEST(ParseNumber, AcceptsDecimalNumbers) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"0", 0},         {"12", 12},       {"-3", -3}, {"+4", 4},   {"1.5", 1.5},
        {".5", 0.5},      {"-.5", -0.5},    {"5.", 5},  {" 12", 12}, {"1e3", 1000},
        {"2.5E-1", 0.25}, {"-0.35", -0.35}, {"007", 7},
    };
    for (const auto& c : cases) {
        auto v = parse_number(c.text);
        // Stops here on a refusal, because the next line dereferences the optional.
        ASSERT_TRUE(v.has_value()) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(*v, c.value) << '"' << c.text << '"';
    }
}

// The whole text has to be a number: "12%" and "1.2.3" begin with one and are still refused.
// Hexadecimal, infinity and nan are refused too, although the C library's strtod would take them.
TEST(ParseNumber, RefusesEverythingElse) {
    for (const char* t : {"", " ", "NA", "12%", "0x10", "inf", "-inf", "nan", "1.2.3", "-", ".",
                          "+", "1e", "e5", "+-1", "1 2", "Win", "1,5"})
        EXPECT_FALSE(parse_number(t).has_value()) << '"' << t << '"';
}

// num never uses the front part of a text: "38.96%" gives 0, not 38.96, so a field shown as a
// percentage cannot be read back through it.
TEST(Num, ReadsTextThatIsNotANumberAsZero) {
    EXPECT_EQ(num(""), 0);
    EXPECT_EQ(num("NA"), 0);
    EXPECT_EQ(num("38.96%"), 0);
    EXPECT_EQ(num("Blackjack!"), 0);
    EXPECT_DOUBLE_EQ(num("-0.35"), -0.35);
    EXPECT_DOUBLE_EQ(num("6.0"), 6.0);
}

TEST(Int16, HalvesGoToTheEvenNeighbour) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"0.5", 0},         {"1.5", 2},           {"2.5", 2},       {"3.5", 4},
        {"-0.5", 0},        {"-1.5", -2},         {"-2.5", -2},     {"2.4999", 2},
        {"2.5001", 3},      {"-7", -7},           {"32767", 32767}, {"-32768", -32768},
        {"32767.4", 32767}, {"-32768.5", -32768}, {"1e2", 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int16(c.text), c.value) << '"' << c.text << '"';
}

// The two ends differ because of the tie rule: 32767.5 goes to the even 32768 and is out, while at
// the lower end it takes -32768.51, just past the tie, to reach -32769.
TEST(Int16, ThrowsOutsideTheRange) {
    for (const char* t : {"32768", "-32769", "32767.5", "-32768.51", "100000", "1e6"})
        EXPECT_THROW(int16(t), RangeError) << '"' << t << '"';
}

// RangeError is kept for numbers that do not fit; a blank or a word is 0, as with num.
TEST(Int16, ReadsTextThatIsNotANumberAsZero) {
    EXPECT_EQ(int16(""), 0);
    EXPECT_EQ(int16("NA"), 0);
}

// The low 32 bits of 1LL << 40 are all zero, so a value narrowed before the check would pass as 0.
// The argument has to stay wide until it is compared.
TEST(Checked16, KeepsTheRangeAndThrowsBeyondIt) {
    EXPECT_EQ(checked16(32767), 32767);
    EXPECT_EQ(checked16(-32768), -32768);
    EXPECT_EQ(checked16(0), 0);
    EXPECT_THROW(checked16(32768), RangeError);
    EXPECT_THROW(checked16(-32769), RangeError);
    EXPECT_THROW(checked16(1LL << 40), RangeError);
}

// A tie is judged on the number as written in decimal, not on its binary value. 2.675 is stored
// slightly below the tie, yet it goes to 2.68, since 7 is odd; 1.005 goes to 1.00, since 0 is
// even.
TEST(RoundEven, HalvesGoToTheEvenNeighbourOnTheDecimalForm) {
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    const Case cases[] = {
        {0.25, 1, 0.2},
        {0.35, 1, 0.4},
        {0.45, 1, 0.4},
        {0.75, 1, 0.8},
        {-0.25, 1, -0.2},
        {-0.75, 1, -0.8},
        {0.5, 0, 0},
        {1.5, 0, 2},
        {2.5, 0, 2},
        {-2.5, 0, -2},
        {4.457, 1, 4.5},
        {4.415, 1, 4.4},
        // 0.15 and 1.005 lie below their ties in binary; their decimal forms are ties.
        {0.15, 1, 0.2},
        {1.005, 2, 1.0},
        {1.015, 2, 1.02},
        {2.675, 2, 2.68},
        {0.44, 1, 0.4},
        {0.46, 1, 0.5},
        {-0.46, 1, -0.5},
        {12.34, 1, 12.3},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(round_even(c.value, c.decimals), c.rounded)
            << c.value << " to " << c.decimals;
}

// Unlike round_even, the patterns send a tie outwards: 2.5 shows as 3 here and rounds to 2 there.
// The percent patterns scale by 100 before rounding, so 0.00125 becomes 0.125 and shows as 0.13%.
TEST(Show, PatternsRoundHalvesAwayFromZeroOnTheDecimalForm) {
    struct Case {
        double value;
        Pattern pattern;
        const char* shown;
    };
    const Case cases[] = {
        {0.5, Pattern::Whole, "1"},
        {-0.5, Pattern::Whole, "-1"},
        {1.5, Pattern::Whole, "2"},
        {2.5, Pattern::Whole, "3"},
        {-2.5, Pattern::Whole, "-3"},
        {0.49, Pattern::Whole, "0"},
        {12, Pattern::Whole, "12"},
        {-2, Pattern::Whole, "-2"},
        {32767, Pattern::Whole, "32767"},
        {6, Pattern::OneDecimal, "6.0"},
        {1.25, Pattern::OneDecimal, "1.3"},
        {65.0 / 52, Pattern::OneDecimal, "1.3"},
        {0.25, Pattern::OneDecimal, "0.3"},
        {-1.25, Pattern::OneDecimal, "-1.3"},
        {106.0 / 52, Pattern::OneDecimal, "2.0"},
        {-0.35, Pattern::TwoDecimals, "-0.35"},
        {0.68, Pattern::TwoDecimals, "0.68"},
        {2, Pattern::TwoDecimals, "2.00"},
        {1.005, Pattern::TwoDecimals, "1.01"},
        {2.675, Pattern::TwoDecimals, "2.68"},
        {-1.005, Pattern::TwoDecimals, "-1.01"},
        {-0.865, Pattern::TwoDecimals, "-0.87"},
        {1234567.891, Pattern::TwoDecimals, "1234567.89"},
        {120.0 / 308, Pattern::Percent2, "38.96%"},
        {189.0 / 308, Pattern::Percent2, "61.36%"},
        {191.0 / 308, Pattern::Percent2, "62.01%"},
        {118.0 / 308, Pattern::Percent2, "38.31%"},
        {0.00125, Pattern::Percent2, "0.13%"},
        {1, Pattern::Percent2, "100.00%"},
        {1.0 / 11, Pattern::Percent1, "9.1%"},
        {2.0 / 11, Pattern::Percent1, "18.2%"},
        {0.5, Pattern::Percent1, "50.0%"},
        {0, Pattern::Percent1, "0.0%"},
        {0.0005, Pattern::Percent1, "0.1%"},
        {1, Pattern::Percent1, "100.0%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(c.value, c.pattern), c.shown) << c.value;
}

TEST(Show, AdvantageOfAnOddTrueCountRoundsUpFromJustBelowTheTie) {
    // The rules 4 decks, double on anything, no re-split, double after split sum to this value;
    // one point of true count then lands a hair below 0.225 in binary.
    double bse_val = 0.0;
    // The terms are added one by one because each step rounds in binary, and the result depends on
    // the order. Folding them into -0.29 could give a different double and lose the case under
    // test.
    bse_val += 0.2;
    bse_val -= 0.05;
    bse_val += 0.1;
    bse_val = bse_val + -0.54;
    double advantage = bse_val + 0.515 * 1;
    // Guards the premise: were the sum not below 0.225, the check on "0.23" would no longer show
    // that a value just under the tie rounds up.
    ASSERT_LT(advantage, 0.225);
    EXPECT_EQ(show(advantage, Pattern::TwoDecimals), "0.23");
    EXPECT_EQ(show(bse_val, Pattern::TwoDecimals), "-0.29");
}

// The sign depends on the rounded figure, not on the value: -0.4 shows as 0, while -0.5 rounds to
// -1 and keeps its minus.
TEST(Show, NegativeValueShownAsZeroHasNoMinusSign) {
    EXPECT_EQ(show(-0.4, Pattern::Whole), "0");
    EXPECT_EQ(show(-0.0, Pattern::Whole), "0");
    EXPECT_EQ(show(-0.04, Pattern::OneDecimal), "0.0");
    EXPECT_EQ(show(-0.004, Pattern::TwoDecimals), "0.00");
    EXPECT_EQ(show(-0.00001, Pattern::Percent2), "0.00%");
    EXPECT_EQ(show(-0.00001, Pattern::Percent1), "0.0%");
}

// Rounding twice is not the same as rounding once. 0.46 becomes 0.5 and then 1, though it is
// nearer to 0; 1.45 becomes the even 1.4 and then 1. Merging the two steps would change the count
// shown.
TEST(Show, TrueCountRatiosRoundedToOneDecimalThenShownWhole) {
    struct Case {
        double ratio;
        const char* shown;
    };
    const Case cases[] = {
        {0.46, "1"},   {0.44, "0"},  {0.25, "0"},  {0.75, "1"},  {0.5, "1"},  {-0.5, "-1"},
        {-0.46, "-1"}, {-0.25, "0"}, {4.457, "5"}, {4.415, "4"}, {1.45, "1"}, {-1.46, "-2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(show(round_even(c.ratio, 1), Pattern::Whole), c.shown) << c.ratio;
        // show_rounded has to agree with the two separate calls, since it stands for both steps in
        // one.
        EXPECT_EQ(show_rounded(c.ratio, 1, Pattern::Whole), c.shown) << c.ratio;
    }
}

// Values far from any a table shows, and at the edges of the magnitudes it shows most, keep the
// same rules: nothing is lost to the size of a number.
TEST(Show, VeryLargeAndVerySmallValues) {
    struct Case {
        double value;
        Pattern pattern;
        const char* shown;
    };
    // The last rows carry through every digit: 99999.995 gains a place and shows as 100000.00.
    // 0.00005 is 0.005 percent, a tie that goes up to 0.01%.
    const Case cases[] = {
        {1e20, Pattern::Whole, "100000000000000000000"},
        {-1e20, Pattern::OneDecimal, "-100000000000000000000.0"},
        {1e-300, Pattern::TwoDecimals, "0.00"},
        {-1e-300, Pattern::Whole, "0"},
        {0.000015, Pattern::TwoDecimals, "0.00"},
        {0.00005, Pattern::Percent2, "0.01%"},
        {999999999999999.875, Pattern::Whole, "1000000000000000"},
        {123456.785, Pattern::TwoDecimals, "123456.79"},
        {99999.995, Pattern::TwoDecimals, "100000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(c.value, c.pattern), c.shown) << c.value;
    // Fifteen significant digits, then zeros: the binary value's later digits never show.
    EXPECT_EQ(show(1e301, Pattern::Whole), "1" + std::string(301, '0'));
}

// The last value needs more than 32 bits, and no digit grouping is added.
TEST(Text, WholeNumbersInPlainDecimal) {
    EXPECT_EQ(text(0), "0");
    EXPECT_EQ(text(23), "23");
    EXPECT_EQ(text(-2), "-2");
    EXPECT_EQ(text(-32768), "-32768");
    EXPECT_EQ(text(1234567890123LL), "1234567890123");
}

// The fifteenth digit is rounded, not cut, so 2/3 ends in 7. The round trip at the end holds for
// numbers that fit in fifteen digits; 1/3 would come back slightly smaller.
TEST(TextOf, WholeNumbersPlainOthersToFifteenSignificantDigits) {
    EXPECT_EQ(text_of(23.0), "23");
    EXPECT_EQ(text_of(-1.0), "-1");
    EXPECT_EQ(text_of(0.0), "0");
    EXPECT_EQ(text_of(95.0), "95");
    EXPECT_EQ(text_of(0.5), "0.5");
    EXPECT_EQ(text_of(123.456), "123.456");
    EXPECT_EQ(text_of(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(text_of(2.0 / 3), "0.666666666666667");
    // What is written back reads back as the same number.
    for (double v : {11.5, -0.25, 311.0, 1e5})
        EXPECT_DOUBLE_EQ(num(text_of(v)), v);
}

} // namespace

// The shown figures are worked out from the double where its fraction lies clearly off the
// rounding's threshold: every figure the table works out must show what the text patterns show,
// ties and values a hair off them included.
TEST(Shown, FiguresShowWhatThePatternsShow) {
    using velmora::show_rounded;
    using velmora::Shown;
    using velmora::Whole;
    // The loops gather over 64,000 values. The first starts at one card because it divides by the
    // decks left; the second only multiplies by them, so it can include an empty shoe.
    std::vector<double> values;
    // True counts: running counts over the cards left of up to 8 decks, as the table divides.
    for (int r = -60; r <= 60; ++r)
        for (int m = 1; m <= 416; ++m)
            values.push_back(r / (m / 52.0));
    // The aces' surplus and the decks left.
    for (int aces = 0; aces <= 32; ++aces)
        for (int m = 0; m <= 416; ++m)
            values.push_back(aces - 4 * (m / 52.0));
    // The advantage from each rule set's expectation.
    for (double base : {-0.54, -0.64, -0.74, -0.29, -0.35})
        for (int t = -30; t <= 30; ++t)
            values.push_back(base + 0.515 * t);
    // Ties and their neighbours.
    for (double tie : {0.5, 0.45, 2.5, -2.5, 1.45, 0.05, 0.15, 0.005, 0.125, 1234.5}) {
        // nextafter moves by a single double, far below the fifteenth digit, so a neighbour has to
        // show the same figure as its tie. A shortcut that rounds the binary value directly would
        // fail here.
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(std::nextafter(tie, 1e9));
    }
    // ASSERT ends the test at the first value that differs, instead of reporting thousands of
    // them.
    for (double v : values) {
        ASSERT_EQ(Whole::of(v).text(), show(v, Pattern::Whole)) << v;
        ASSERT_EQ(Shown<1>::of(v).text(), show(v, Pattern::OneDecimal)) << v;
        ASSERT_EQ(Shown<2>::of(v).text(), show(v, Pattern::TwoDecimals)) << v;
        // With 0 decimals the value is first rounded to an even whole number, so 2.5 gives 2 here
        // and 3 from Whole::of.
        ASSERT_EQ(Whole::rounded(v, 0).text(), show_rounded(v, 0, Pattern::Whole)) << v;
        ASSERT_EQ(Whole::rounded(v, 1).text(), show_rounded(v, 1, Pattern::Whole)) << v;
        // The value used in sums has to be the figure on show, not the ratio behind it: 4.457
        // gives 5.
        ASSERT_EQ(Whole::rounded(v, 1).value(), num(show_rounded(v, 1, Pattern::Whole))) << v;
    }
}

TEST(Shown, ReadsBackOnlyTheTextsItShows) {
    using velmora::Shown;
    // The figure is held as a count of its last decimal place, so 5.8 is 58 tenths.
    EXPECT_EQ(Shown<1>::of_text("5.8")->digits, 58);
    EXPECT_EQ(Shown<2>::of_text("-0.54")->value(), -0.54);
    EXPECT_EQ(Shown<1>::of_text("0")->text(), "0"); // the starting text, before a shoe
    EXPECT_EQ(Shown<1>::of_text("0.0")->text(), "0.0");
    // Equal in value but not as figures: the starting "0" is kept apart from a computed "0.0", so
    // that each reads back as the text it came from.
    EXPECT_NE(Shown<1>::of_text("0"), Shown<1>::of_text("0.0"));
    // A text has to match the shown form exactly. "5" lacks its decimal, "5.80" has one too many,
    // and "-0.0" cannot occur because a zero is shown without a sign.
    for (const char* text : {"", "5.80", "5", "-0.0", "1e2", " 3.5", "x"})
        EXPECT_FALSE(Shown<1>::of_text(text)) << text;
    EXPECT_FALSE(velmora::Whole::of_text("-0"));
}
