/*
 * Tests of the number text helpers declared in numtext.h, each function tried against a table of
 * cases. LeadingValue and IsNumeric read numbers from text. ReadBoxNumber checks a typed box
 * against a BoxNumberRule, and BoxNumberRefusal words the matching BoxNumberFault. ToInt32 and
 * LeadingWhole round to 32 bits, and FormatNumber, NumberCell and GeneralNumber turn doubles into
 * text. Expected messages are written as UTF-8 literals and passed through T, so they are compared
 * as the TCVN3 bytes the functions return.
 */
#include "numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "tcvn3.h"

namespace qv {
namespace {

// NaN is only ever an input in these tables, since EXPECT_EQ against a NaN expected value could
// never pass.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reading skips leading blanks and takes a sign or a bare point, and stops at the first character
// that cannot continue the number. So "1,5" gives 1, "0x10" gives 0, and an exponent with no
// digits ("1e", "1e+") is dropped while the mantissa stands. Text with no number gives 0.
// Underflow gives 0 and overflow gives a signed infinity, even when the exponent itself is too
// long for any integer.
TEST(LeadingValue, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {" 12.5abc", 12.5}, {"\t-3", -3},  {"+2", 2},      {"-.5", -0.5},  {"  5.", 5},
      {"1.5E2", 150},     {"1e3x", 1000}, {"1e", 1},     {"1e+", 1},     {"2e-3", 0.002},
      {"1,5", 1},         {"12 34", 12},  {"abc", 0},    {"", 0},        {".", 0},
      {"-", 0},           {"0x10", 0},    {"&H10", 0},   {"1e-400", 0},  {"1e400", kInf},
      {"-1e400", -kInf},  {"1e999999999999999999", kInf},
  };
  // The text is shown in quotes so that the empty and blank cases can be told apart in a failure.
  for (const auto& c : cases) EXPECT_EQ(LeadingValue(c.text), c.value) << "'" << c.text << "'";
}

// The whole text must be one number: blanks around it are allowed (" 12 "), but not inside ("1 2",
// "- 1"). Unlike LeadingValue, a value beyond a double ("1e400") is refused rather than read as
// infinity.
TEST(IsNumeric, AcceptsPlainNumbersOnly) {
  for (const char* yes : {"0", "12", "-12", "+12", "1.5", ".5", "5.", " 12 ", "1e5", "1E+5",
                          "-1.5e-3", "007"})
    EXPECT_TRUE(IsNumeric(yes)) << "'" << yes << "'";
  for (const char* no : {"", " ", "1,000", "&H10", "$5", "1.2.3", "1e", "e5", "12a", ".", "-",
                         "+-1", "1 2", "1e400", "1d5", "1e5.5", "- 1"})
    EXPECT_FALSE(IsNumeric(no)) << "'" << no << "'";
}

// The rule of every number box: one number or a refusal saying why.
TEST(ReadBoxNumber, TakesOneNumberOrSaysWhyNot) {
  using K = BoxNumberKind;
  using F = BoxNumberFault;
  // A rule written {} is the default kind with no bounds, and {K::Real, true} lets blank text
  // through. The empty field is true only in that blank-and-allowed case, and value stays 0 for
  // every refusal.
  const struct {
    const char* text;
    BoxNumberRule rule;
    F fault;
    double value;
    bool empty;
  } cases[] = {
      {"25.5", {}, F::None, 25.5, false},
      {"  -2.5e1 ", {}, F::None, -25, false},
      {"5.0", {}, F::None, 5, false},
      {".5", {}, F::None, 0.5, false},
      {"25,5", {}, F::NotNumber, 0, false},  // a decimal comma
      {"1/2", {}, F::NotNumber, 0, false},
      {"abc", {}, F::NotNumber, 0, false},
      {"2.5 mm", {}, F::NotNumber, 0, false},
      {"1.2.3", {}, F::NotNumber, 0, false},
      {"1e400", {}, F::NotNumber, 0, false},  // beyond a double
      {"", {}, F::NotNumber, 0, false},
      {"   ", {}, F::NotNumber, 0, false},
      {"", {K::Real, true}, F::None, 0, true},
      {"  ", {K::Whole, true}, F::None, 0, true},
      {"abc", {K::Real, true}, F::NotNumber, 0, false},
      {"12", {K::Whole}, F::None, 12, false},
      {"-3.0", {K::Whole}, F::None, -3, false},
      {"2.5", {K::Whole}, F::NotWhole, 0, false},
      {"3e9", {K::Whole}, F::TooLarge, 0, false},  // beyond 32 bits
      {"-2147483649", {K::Whole}, F::TooLarge, 0, false},
      {"2147483647", {K::Whole}, F::None, 2147483647, false},
      {"2,5", {K::Whole}, F::NotNumber, 0, false},
      {"90.15", {K::DegreesMinutes}, F::None, 90.15, false},
      {"45.59", {K::DegreesMinutes}, F::None, 45.59, false},
      {"-45.3", {K::DegreesMinutes}, F::None, -45.3, false},
      {"45.75", {K::DegreesMinutes}, F::Minutes, 0, false},  // 75 minutes
      {"4.6", {K::DegreesMinutes}, F::Minutes, 0, false},    // 60 minutes, stored a hair below
      {"12.60", {K::DegreesMinutes}, F::Minutes, 0, false},
      {"90,15", {K::DegreesMinutes}, F::NotNumber, 0, false},
  };
  // A BoxNumber converts to true exactly when its fault is None, so that conversion is checked
  // against the fault for every case.
  for (const auto& c : cases) {
    const BoxNumber n = ReadBoxNumber(c.text, c.rule);
    EXPECT_EQ(n.fault, c.fault) << '"' << c.text << '"';
    EXPECT_EQ(static_cast<bool>(n), c.fault == F::None) << c.text;
    EXPECT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.empty, c.empty) << c.text;
  }
}

// A value the rule takes is the value typed, within the range and the decimals
// the box keeps; anything outside is refused, never taken as another number.
TEST(ReadBoxNumber, KeepsToTheRangeAndDecimalsOfTheBox) {
  using F = BoxNumberFault;
  // "25.50" counts as one decimal because the trailing zero adds no digit, while "0.04" is
  // TooFine. "-0" is refused by min 0 just as "-5" is.
  BoxNumberRule limit;  // a deviation limit: not below 0, tenths
  limit.min = 0;
  limit.decimals = 1;
  // minExcluded makes 0 itself fall outside, and the max keeps heights within a float, so "1e300"
  // is refused.
  BoxNumberRule size;  // a height: above 0, within a float
  size.min = 0;
  size.minExcluded = true;
  size.max = 3.4e38;
  // notZero on its own refuses only 0; negative values pass.
  BoxNumberRule scale;
  scale.notZero = true;
  // Both bounds are inclusive (0 and 256 pass). A fraction is NotWhole even inside the range
  // ("255.6"), and "1e10" is reported as OutOfRange against the rule's own bounds rather than as
  // TooLarge.
  BoxNumberRule colour{BoxNumberKind::Whole};
  colour.min = 0;
  colour.max = 256;
  // The rule is held by reference; the named rules above outlive the array.
  const struct {
    const char* text;
    const BoxNumberRule& rule;
    F fault;
    double value;
  } cases[] = {
      {"25.5", limit, F::None, 25.5},      {"25.50", limit, F::None, 25.5},
      {"0", limit, F::None, 0},            {"0.3", limit, F::None, 0.3},
      {"25.55", limit, F::TooFine, 0},     {"0.04", limit, F::TooFine, 0},
      {"-5", limit, F::OutOfRange, 0},     {"-0", limit, F::OutOfRange, 0},
      {"1e300", size, F::OutOfRange, 0},   {"0", size, F::OutOfRange, 0},
      {"-3", size, F::OutOfRange, 0},      {"2.5", size, F::None, 2.5},
      {"0", scale, F::OutOfRange, 0},      {"-0.5", scale, F::None, -0.5},
      {"256", colour, F::None, 256},       {"0", colour, F::None, 0},
      {"257", colour, F::OutOfRange, 0},   {"1e10", colour, F::OutOfRange, 0},
      {"4.5", colour, F::NotWhole, 0},     {"255.6", colour, F::NotWhole, 0},
  };
  for (const auto& c : cases) {
    const BoxNumber n = ReadBoxNumber(c.text, c.rule);
    EXPECT_EQ(n.fault, c.fault) << '"' << c.text << '"';
    EXPECT_EQ(n.value, c.value) << c.text;
  }
  // The message names only the bounds the rule sets: min alone gives "không nhỏ hơn 0",
  // minExcluded with max gives "lớn hơn … và không lớn hơn". A large bound is written in E form,
  // 3.4E+38. A Whole rule with both bounds reads "từ 0 đến 256".
  const std::string box = T("Ô X");
  EXPECT_EQ(BoxNumberRefusal(box, F::OutOfRange, limit), T("Ô X: cần một số không nhỏ hơn 0."));
  EXPECT_EQ(BoxNumberRefusal(box, F::TooFine, limit), T("Ô X: cần một số có nhiều nhất 1 chữ số sau dấu chấm \".\"."));
  EXPECT_EQ(BoxNumberRefusal(box, F::OutOfRange, size),
            T("Ô X: cần một số lớn hơn 0 và không lớn hơn 3.4E+38."));
  EXPECT_EQ(BoxNumberRefusal(box, F::OutOfRange, scale), T("Ô X: cần một số khác 0."));
  EXPECT_EQ(BoxNumberRefusal(box, F::OutOfRange, colour), T("Ô X: cần một số nguyên từ 0 đến 256."));
  // A whole number beyond 32 bits is told as too large, with the largest taken.
  EXPECT_EQ(BoxNumberRefusal(box, F::TooLarge, {BoxNumberKind::Whole}),
            T("Ô X: số quá lớn, cần một số nguyên từ -2147483648 đến 2147483647."));
}

// A box whose value is kept in 32 bits refuses what would become 0 there or keep
// few digits, and says so with the range.
TEST(ReadBoxNumber, KeepsWhatA32BitFloatCanHold) {
  using F = BoxNumberFault;
  // The bounds cover a float's range. minMagnitude refuses any nonzero value smaller in magnitude
  // than 1.2e-38, as "1e-39" shows, while 0 itself stays allowed.
  BoxNumberRule single;
  single.min = -3.4e38;
  single.max = 3.4e38;
  single.minMagnitude = 1.2e-38;
  // factor copies single and adds notZero, so 0 is refused too and its message drops the "bằng 0
  // hoặc" clause.
  BoxNumberRule factor = single;
  factor.notZero = true;
  const struct {
    const char* text;
    const BoxNumberRule& rule;
    F fault;
  } cases[] = {
      {"1e-300", single, F::OutOfRange}, {"-1e-300", single, F::OutOfRange}, {"1e-39", single, F::OutOfRange},
      {"0", single, F::None},            {"1.2e-38", single, F::None},       {"-2.5", single, F::None},
      {"0", factor, F::OutOfRange},      {"1e-300", factor, F::OutOfRange},  {"1e39", factor, F::OutOfRange},
      {"1e38", factor, F::None},
  };
  // Only the fault is checked here; the values taken are covered by the tables above.
  for (const auto& c : cases) EXPECT_EQ(ReadBoxNumber(c.text, c.rule).fault, c.fault) << c.text;
  const std::string box = T("Ô X");
  EXPECT_EQ(BoxNumberRefusal(box, F::OutOfRange, single),
            T("Ô X: cần một số từ -3.4E+38 đến 3.4E+38 và bằng 0 hoặc có trị tuyệt đối không nhỏ hơn 1.2E-38."));
  EXPECT_EQ(BoxNumberRefusal(box, F::OutOfRange, factor),
            T("Ô X: cần một số từ -3.4E+38 đến 3.4E+38 và có trị tuyệt đối không nhỏ hơn 1.2E-38."));
}

// These faults do not depend on the rule, so the refusal is asked for with no rule at all. None
// gives an empty text, which callers can read as "nothing to say".
TEST(ReadBoxNumber, RefusalNamesTheBoxAndTheDecimalPoint) {
  const std::string box = T("Ô Độ lệch gh");
  EXPECT_EQ(BoxNumberRefusal(box, BoxNumberFault::NotNumber),
            T("Ô Độ lệch gh: cần một số, dùng dấu chấm \".\" làm dấu thập phân."));
  EXPECT_EQ(BoxNumberRefusal(box, BoxNumberFault::NotWhole),
            T("Ô Độ lệch gh: cần một số nguyên, không có phần thập phân."));
  EXPECT_EQ(BoxNumberRefusal(box, BoxNumberFault::Minutes),
            T("Ô Độ lệch gh: cần độ và phút dạng độ.phút, số phút (hai chữ số sau dấu chấm) nhỏ hơn 60."));
  EXPECT_EQ(BoxNumberRefusal(box, BoxNumberFault::None), "");
}

// Halves go to the even neighbour: 2.5 → 2, 3.5 → 4. 0.49999999999999994 (the largest double below
// 0.5) gives 0 and 2.5000000000000004 gives 3, so rounding must not add 0.5 and truncate. The
// range is checked after rounding: 2147483647.5 would round to 2147483648 and is refused, while
// -2147483648.5 rounds to even -2147483648 and fits.
TEST(ToInt32, RoundsHalfToEvenAndRefusesOutOfRange) {
  struct Case {
    double v;
    std::optional<int32_t> expected;
  } cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.49999999999999994, 0},
      {2.5000000000000004, 3},
      {2147483647.4, 2147483647},
      {2147483647.5, std::nullopt},
      {2147483648.0, std::nullopt},
      {-2147483648.5, -2147483647 - 1},
      {-2147483649.0, std::nullopt},
      {1e300, std::nullopt},
      {kNaN, std::nullopt},
      {-kInf, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ToInt32(c.v), c.expected) << c.v;
  // LeadingWhole reads the number at the start, then rounds it as ToInt32 does: " 2.5 m" reads 2.5
  // and rounds to even, 2. Text with no number gives 0, and a value beyond int32 gives nullopt.
  EXPECT_EQ(LeadingWhole(" 2.5 m"), 2);
  EXPECT_EQ(LeadingWhole("abc"), 0);
  EXPECT_EQ(LeadingWhole("1e10"), std::nullopt);
}

struct FormatCase {
  double v;
  const char* pattern;
  const char* expected;
};

// Halves go away from zero, and the doubles stored a hair below a half (1.005, 2.675) still round
// up, since the fifteen-digit text is rounded. 123456789.123456789 becomes 123456789.123457 at
// fifteen digits, then .12346 at five decimals. A result that rounds to zero carries no minus sign
// ("-0.0001" → "0.00").
TEST(FormatNumber, RoundsTheFifteenDigitFormHalfAwayFromZero) {
  const FormatCase cases[] = {
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.5, "0", "1"},
      {0.125, "0.00", "0.13"},
      {1.005, "0.00", "1.01"},
      {2.675, "0.00", "2.68"},
      {0.005, "0.00", "0.01"},
      {-0.0001, "0.00", "0.00"},
      {-0.0, "0.0", "0.0"},
      {1234.5678, "0.000", "1234.568"},
      {9.9999, "0.00", "10.00"},
      {99.996, "00.00", "100.00"},
      {123456789.123456789, "0.00000", "123456789.12346"},
      {1e16, "0", "10000000000000000"},
      {1e-20, "0.00", "0.00"},
      {0.0999999, "0.00000", "0.10000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.pattern), c.expected) << c.v << " " << c.pattern;
}

// The zeros before the point set the least number of whole digits, with the sign outside them
// ("-05"). Characters after the digits, such as trailing spaces, are copied as they stand. ".00"
// writes no whole digit for 0.5, and "0." keeps its point.
TEST(FormatNumber, PatternShapes) {
  const FormatCase cases[] = {
      {5, "00", "05"},          {-5, "00", "-05"},         {123, "00", "123"},
      {0, "00.00000", "00.00000"}, {3.14159, "00.00", "03.14"}, {7.25, "0.0 ", "7.3 "},
      {12.5, "00 ", "13 "},     {3, "0  ", "3  "},         {0.5, ".00", ".50"},
      {5, "0.", "5."},          {1.5, "0.00000", "1.50000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.pattern), c.expected) << c.v << " '" << c.pattern << "'";
  EXPECT_EQ(FormatNumber(kNaN, "0.00"), "NaN");
  EXPECT_EQ(FormatNumber(kInf, "0.00"), "Inf");
  EXPECT_EQ(FormatNumber(-kInf, "0.00"), "-Inf");
}

// A number too wide for its cell keeps the decimals that fit, rounded from the
// value (not from the text already rounded); the cell keeps its width.
TEST(NumberCell, KeepsTheDecimalsThatFit) {
  // The text is right-aligned and padded to the width. When the full pattern does not fit,
  // decimals are dropped one at a time, then the whole number alone is tried, and last the cell is
  // filled with stars. Worked case: 1056.89 in "0.00000" is 10 characters, so width 9 keeps four
  // decimals, "1056.8900".
  struct Case {
    int mode, width;
    double v;
    const char* pattern;
    const char* expected;
    CellFit fit;
  } cases[] = {
      {1, 12, 1056.89, "0.00000", "  1056.89000", CellFit::Whole},
      {1, 10, 1056.89, "0.00000", "1056.89000", CellFit::Whole},
      {1, 9, 1056.89, "0.00000", "1056.8900", CellFit::FewerDecimals},
      {2, 8, 1056.89, "0.00000", "1056.890", CellFit::FewerDecimals},
      {1, 8, -125.2174, "0.00000", "-125.217", CellFit::FewerDecimals},
      {1, 5, -125.2174, "0.00000", " -125", CellFit::FewerDecimals},
      // Rounded from the value: 0.44999 is 0.4, although its 4-decimal text 0.4500 is not.
      {1, 3, 0.44999, "0.0000", "0.4", CellFit::FewerDecimals},
      {1, 5, 2.00049, "0.00000", "2.000", CellFit::FewerDecimals},
      // A carry into a new digit takes one more decimal off.
      {1, 6, 9.99996, "0.00000", "10.000", CellFit::FewerDecimals},
      {1, 4, 9.99996, "0.00000", "10.0", CellFit::FewerDecimals},
      // Halves away from zero, no "-0".
      {1, 5, -2.345, "0.000", "-2.35", CellFit::FewerDecimals},
      {1, 4, -0.04, "0.000", " 0.0", CellFit::FewerDecimals},
      {1, 2, -0.4, "0.0", " 0", CellFit::FewerDecimals},
      // No decimals left but the whole number fits; then stars.
      {1, 6, -1433.8, "0.0", " -1434", CellFit::FewerDecimals},
      {1, 5, 12345.678, "0.000", "12346", CellFit::FewerDecimals},
      {1, 4, 12345.678, "0.000", "****", CellFit::Stars},
      {1, 13, -1578294.818, "0.00000", "-1578294.8180", CellFit::FewerDecimals},
      {1, 7, 23450000.0, "0.00000", "*******", CellFit::Stars},
      // Literal characters stay in the cell: they keep the column's layout.
      {1, 7, 12.34, "0.0 ", "  12.3 ", CellFit::Whole},
      {1, 7, -12345.67, "0.0 ", "-12346 ", CellFit::FewerDecimals},
      {1, 6, 123456.7, "0.0 ", "******", CellFit::Stars},
      {1, 5, 12.5, "0.0\"", "12.5\"", CellFit::Whole},
      {1, 4, 123.45, "0.0\"", "123\"", CellFit::FewerDecimals},
      {2, 3, 5, "00 ", "05 ", CellFit::Whole},
      {2, 3, 123, "00 ", "***", CellFit::Stars},
      // Leading zeros stay; the decimals are those after the point.
      {1, 4, 5.678, "00.00", "05.7", CellFit::FewerDecimals},
      {1, 2, 5.678, "00.00", "06", CellFit::FewerDecimals},
      {1, 2, kNaN, "0.00", "**", CellFit::Stars},
  };
  // Each case checks both the text and the CellFit reported through the pointer.
  for (const Case& c : cases) {
    CellFit fit = CellFit::Whole;
    EXPECT_EQ(NumberCell(c.mode, c.width, c.v, c.pattern, &fit), c.expected)
        << c.v << " '" << c.pattern << "' in " << c.width;
    EXPECT_EQ(fit, c.fit) << c.v << " '" << c.pattern << "' in " << c.width;
  }
}

// The first installed locale that uses a decimal comma is set for LC_NUMERIC, and all three
// results are taken while it is in force. "C" is set again before the checks, so later tests do
// not run in the comma locale. With no such locale installed, the test is skipped.
TEST(FormatNumber, IgnoresTheProcessLocale) {
  const char* chosen = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "vi_VN.UTF-8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_NUMERIC, name)) {
      chosen = name;
      break;
    }
  }
  if (!chosen) GTEST_SKIP() << "no locale with a decimal comma installed";
  const std::string formatted = FormatNumber(1234.5678, "0.000");
  const std::string general = GeneralNumber(0.25);
  const double read = LeadingValue("1.5");
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(formatted, "1234.568");
  EXPECT_EQ(general, "0.25");
  EXPECT_EQ(read, 1.5);
}

TEST(GeneralNumber, ShortestFifteenDigitText) {
  struct Case {
    double v;
    const char* expected;
  } cases[] = {
      {12, "12"},
      {7.5, "7.5"},
      {0.1 + 0.2, "0.3"},
      {-0.25, "-0.25"},
      {0, "0"},
      {-0.0, "0"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {1e-7, "0.0000001"},
      {1e-15, "0.000000000000001"},
      {1e-16, "1E-16"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {1e20, "1E+20"},
      {1.5e20, "1.5E+20"},
      {-1e-20, "-1E-20"},
      {1e100, "1E+100"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {kNaN, "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralNumber(c.v), c.expected) << c.v;
}

// Only the five patterns from "0.0" to "0.00000" are returned as given. Anything else, even "
// 0.00" with a blank, falls back to "0.000".
TEST(ValidNDecimal, KeepsTheKnownFormatsOnly) {
  for (const char* f : {"0.0", "0.00", "0.000", "0.0000", "0.00000"}) EXPECT_EQ(ValidNDecimal(f), f);
  for (const char* f : {"", "0", "0.000000", "0,00", "00.00", " 0.00"}) EXPECT_EQ(ValidNDecimal(f), "0.000") << f;
}

}  // namespace
}  // namespace qv
