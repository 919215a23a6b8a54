/*
 * Tests the text and angle routines: splitting data lines into fields by a delimiter string or
 * fixed widths, padding text to a width, counting a pattern, real remainders, bringing angles into
 * one turn, azimuths from coordinate differences, angles written as degrees, minutes and seconds,
 * and points beside a direction. Each test runs a table of inputs against expected outputs. The
 * field splitters fill a vector from index 1 and leave index 0 to the caller, and both return the
 * field count.
 */
#include "textroutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qv {
namespace {

// One row of the split table; `fields` lists the expected fields from index 1 on.
struct SplitCase {
  std::string text;
  std::string delimiters;
  bool normalise;
  std::vector<std::string> fields;
};

// Without normalising, the delimiter string is matched as a whole: "A \tB" splits at " \t" while
// "A\t\tB" does not. With normalising, each character separates and runs merge, as in "1/2-3 4"
// with " /-". Empty text still gives one empty field.
TEST(SplitFields, CasesOfDataLines) {
  const SplitCase cases[] = {
      {"", " \t", true, {""}},
      {"   ", " \t", true, {""}},
      {"  12   AB  ", " \t", true, {"12", "AB"}},
      {"A\t\tB", " \t", true, {"A", "B"}},
      {"A\t\tB", " \t", false, {"A\t\tB"}},
      {"A \tB", " \t", false, {"A", "B"}},
      {"a,,b,", ",", false, {"a", "", "b", ""}},
      {"a , b", ",", false, {"a ", "b"}},
      {"1/2-3 4", " /-", true, {"1", "2", "3", "4"}},
      {"x %% y%%z", "%%", false, {"x ", "y", "z"}},
      {"a%b", "%%", false, {"a%b"}},
      {"  a b  ", "", false, {"a b"}},        // empty delimiter: no endless search
      {"a  b", "  ", true, {"a", "b"}},       // repeated first character when normalising
  };
  for (const auto& c : cases) {
    std::vector<std::string> f;
    // Checks the return value and the vector together: n fields need n + 1 entries, with entry 0
    // empty for a fresh vector.
    const int n = SplitFields(c.text, c.delimiters, f, c.normalise);
    SCOPED_TRACE("text '" + c.text + "' delimiters '" + c.delimiters + "'");
    ASSERT_EQ(n, static_cast<int>(c.fields.size()));
    ASSERT_EQ(f.size(), c.fields.size() + 1);
    EXPECT_EQ(f[0], "");
    for (size_t k = 0; k < c.fields.size(); ++k) EXPECT_EQ(f[k + 1], c.fields[k]) << "field " << k + 1;
  }
}

// A reused vector of 5 entries shrinks to 3: the old "z" and "w" above the new fields go, and
// "keep" stays at index 0.
TEST(SplitFields, KeepsElementZeroAndDropsOldFieldsAbove) {
  std::vector<std::string> f = {"keep", "x", "y", "z", "w"};
  EXPECT_EQ(SplitFields("p q", " ", f), 2);
  EXPECT_EQ(f, (std::vector<std::string>{"keep", "p", "q"}));
}

// Each "\t " pair is one separator when normalising, and the trailing pair adds no field, so
// 200000 copies give exactly 200000 fields, the last at index 200000.
TEST(SplitFields, LongLineIsSplitInOnePass) {
  std::string line;
  for (int k = 0; k < 200000; ++k) line += "12.345\t ";
  std::vector<std::string> f;
  ASSERT_EQ(SplitFields(line, " \t", f, true), 200000);
  EXPECT_EQ(f[200000], "12.345");
}

// Chunks of `width` are cut from the left and blanks are dropped: "  1  2 10" at width 3 gives "
// 1", "  2", " 10", so 1, 2 and 10. A short last chunk is kept, as "d" of "abcd". The erase
// removes entry 0 before the comparison.
TEST(SplitFixedWidth, CutsRouteLines) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> fields;
  } cases[] = {
      {"  1  2 10", 3, {"1", "2", "10"}},
      {"", 3, {""}},
      {"abc", 3, {"abc"}},
      {"abcd", 3, {"abc", "d"}},
      {"ab", 0, {"a", "b"}},  // a width below 1 counts as 1
  };
  for (const auto& c : cases) {
    std::vector<std::string> f;
    ASSERT_EQ(SplitFixedWidth(c.text, c.width, f), static_cast<int>(c.fields.size())) << c.text;
    f.erase(f.begin());
    EXPECT_EQ(f, c.fields) << c.text;
  }
}

// Mode 0 pads on the right, mode 1 on the left and mode 2 on both sides. For centring, 47 spare
// blanks put 24 on the left, while 45 put 22 on the left. Text longer than the width becomes that
// many asterisks, and a width of 0 or less gives "".
TEST(AlignText, ModesWidthsAndTies) {
  const std::string t33(33, 'x'), t35(35, 'y');
  EXPECT_EQ(AlignText(2, 80, t33), std::string(24, ' ') + t33 + std::string(23, ' '));
  EXPECT_EQ(AlignText(2, 80, t35), std::string(22, ' ') + t35 + std::string(23, ' '));
  EXPECT_EQ(AlignText(2, 6, "ab"), "  ab  ");
  EXPECT_EQ(AlignText(1, 6, "12.5"), "  12.5");
  EXPECT_EQ(AlignText(0, 6, "12.5"), "12.5  ");
  EXPECT_EQ(AlignText(3, 6, "123456"), "123456");
  EXPECT_EQ(AlignText(2, 6, "ABCDEFG"), "******");
  EXPECT_EQ(AlignText(3, 0, "x"), "");
  EXPECT_EQ(AlignText(1, -5, ""), "");
  EXPECT_EQ(Blanks(3), "   ");
  EXPECT_EQ(Blanks(-2), "");
}

// Matches may overlap: "aaaa" holds "aa" at 0, 1 and 2, so 3. An empty pattern counts 0.
TEST(CountOccurrences, CountsOverlappingMatches) {
  EXPECT_EQ(CountOccurrences("\r\nabc", "\r\n"), 1);
  EXPECT_EQ(CountOccurrences("abc", "\r\n"), 0);
  EXPECT_EQ(CountOccurrences("aaaa", "aa"), 3);
  EXPECT_EQ(CountOccurrences("a\r\nb\r\nc", "\r\n"), 2);
  EXPECT_EQ(CountOccurrences("abc", ""), 0);
}

// The result keeps the sign of the dividend, so -7.5 and 2 give -1.5, not 0.5.
TEST(RealMod, TruncatesTowardZero) {
  EXPECT_DOUBLE_EQ(RealMod(7.5, 2), 1.5);
  EXPECT_DOUBLE_EQ(RealMod(-7.5, 2), -1.5);
  EXPECT_DOUBLE_EQ(RealMod(-1 + kTwoPi, kTwoPi), kTwoPi - 1);
  // Far beyond 32 bits: still a remainder, no undefined conversion.
  const double r = RealMod(1e20, kTwoPi);
  EXPECT_TRUE(std::isfinite(r));
  EXPECT_LT(std::fabs(r), kTwoPi);
}

// A station's chained directions span several turns either way; every one of
// them comes into [0, 2π), and the usual case keeps its old bits.
TEST(IntoTurn, AnyAngleComesIntoOneTurn) {
  // -1e-17 must give 0, not a value that rounds to 2π, so the [0, 2π) check also holds at the
  // edge.
  const double cases[][2] = {
      {0, 0},
      {1, 1},
      {-1, kTwoPi - 1},
      {kTwoPi, 0},
      {-kTwoPi, 0},
      {-kTwoPi - 1, kTwoPi - 1},
      {-3 * kTwoPi + 0.25, 0.25},
      {5 * kTwoPi + 0.5, 0.5},
      {-1e-17, 0},
  };
  for (const auto& c : cases) {
    const double r = IntoTurn(c[0]);
    EXPECT_NEAR(r, c[1], 1e-12) << c[0];
    EXPECT_TRUE(r >= 0 && r < kTwoPi) << c[0];
  }
  for (const double a : {-6.0, -0.3, 0.0, 0.7, 3.1, 6.2, 9.0})
    EXPECT_EQ(IntoTurn(a), RealMod(a + kTwoPi, kTwoPi)) << a;
}

// The angle is measured from +X toward +Y: (dY 0, dX 1) gives 0, (1, 0) gives π/2 and (0, -1)
// gives π. Results run from -π/2 up to below 3π/2, so (-1, -1) is π + π/4 rather than a negative
// angle. The zero vector gives -π/2.
TEST(AzimuthOf, QuadrantsAndAxes) {
  const double q = std::atan(1.0);
  struct Case {
    double dY, dX, expected;
  } cases[] = {
      {0, 0, -kHalfPi}, {1, 0, kHalfPi}, {-1, 0, -kHalfPi}, {0, 1, 0},       {0, -1, kPi},
      {1, 1, q},        {-1, 1, -q},     {1, -1, kPi - q},  {-1, -1, kPi + q},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(AzimuthOf(c.dY, c.dX), c.expected) << c.dY << "," << c.dX;
  // Brought into one turn, the zero vector's -π/2 is 3π/2.
  EXPECT_DOUBLE_EQ(RealMod(AzimuthOf(0, 0) + kTwoPi, kTwoPi), 3 * kPi / 2);
}

// Converts to total arc seconds and divides by kRho. Each case checks that AngleToDMS2 and
// AngleToDMS5 turn this back into the same degrees, minutes and seconds.
double Radians(int d, int m, double s) { return (d * 3600.0 + m * 60.0 + s) / kRho; }

// DMS2 rounds seconds to 2 decimals and DMS5 to 5, with degrees right-aligned in 3 places. 361°
// shows as 1°. For 10°20'59.996", 2 decimals round the seconds to 60.00, which carries to 10 21
// 00.00, while 5 decimals keep 59.99600. A negative angle that carries to a full turn shows as 0
// without a sign. A negative angle under 1° keeps "-0".
TEST(AngleToDMS, Texts) {
  struct Case {
    double a;
    const char* separator;
    std::string dms2, dms5;
  } cases[] = {
      {0, " ", "  0 00 00.00", "  0 00 00.00000"},
      {Radians(5, 7, 3.25), " ", "  5 07 03.25", "  5 07 03.25000"},
      {Radians(123, 45, 6.78), " ", "123 45 06.78", "123 45 06.78000"},
      {Radians(359, 59, 59.5), " ", "359 59 59.50", "359 59 59.50000"},
      {Radians(360, 0, 0) + Radians(1, 0, 0), " ", "  1 00 00.00", "  1 00 00.00000"},
      {Radians(5, 7, 3.25), "-", "  5-07-03.25", "  5-07-03.25000"},
      {Radians(5, 7, 3.25), "::", "  5::07::03.25", "  5::07::03.25000"},
      // Seconds that round to 60 at the format's decimals carry into the minutes,
      // the minutes into the degrees, and a full turn comes back to 0.
      {Radians(10, 20, 59.996), " ", " 10 21 00.00", " 10 20 59.99600"},
      {Radians(10, 20, 59.9999996), " ", " 10 21 00.00", " 10 21 00.00000"},
      {Radians(10, 20, 59.994), " ", " 10 20 59.99", " 10 20 59.99400"},
      {Radians(105, 59, 59.996), " ", "106 00 00.00", "105 59 59.99600"},
      {Radians(89, 59, 59.9951), " ", " 90 00 00.00", " 89 59 59.99510"},
      {Radians(269, 59, 59.999), "-", "270-00-00.00", "269-59-59.99900"},
      {Radians(359, 59, 59.998), " ", "  0 00 00.00", "359 59 59.99800"},
      {Radians(359, 59, 59.999999), " ", "  0 00 00.00", "  0 00 00.00000"},
      {-Radians(44, 59, 59.997), " ", "-45 00 00.00", "-44 59 59.99700"},
      {-Radians(0, 59, 59.999), " ", " -1 00 00.00", " -0 59 59.99900"},
      {-Radians(359, 59, 59.999), " ", "  0 00 00.00", "-359 59 59.99900"},
      // A negative angle keeps one minus sign before its degrees.
      {-Radians(5, 7, 3.25), " ", " -5 07 03.25", " -5 07 03.25000"},
      {-Radians(0, 0, 30), " ", " -0 00 30.00", " -0 00 30.00000"},
      {-Radians(45, 0, 0), " ", "-45 00 00.00", "-45 00 00.00000"},
      {-Radians(123, 45, 6.78), " ", "-123 45 06.78", "-123 45 06.78000"},
      {-1e-15, " ", "  0 00 00.00", "  0 00 00.00000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AngleToDMS2(c.separator, c.a), c.dms2) << c.a;
    EXPECT_EQ(AngleToDMS5(c.separator, c.a), c.dms5) << c.a;
  }
}

// X grows north and Y east, as the eastward case shows: the point lies 10 from the second point,
// square to the line from the first point to the second. A return of 0 is checked on each case
// where it is tested.
TEST(PerpendicularPoints, RightAndLeftOfTheDirection) {
  double X = 0, Y = 0;
  EXPECT_EQ(RightPerpendicularPoint(10, 0, 0, 100, 0, X, Y), 0);
  EXPECT_NEAR(X, 100, 1e-9);
  EXPECT_NEAR(Y, 10, 1e-9);
  LeftPerpendicularPoint(10, 0, 0, 100, 0, X, Y);
  EXPECT_NEAR(X, 100, 1e-9);
  EXPECT_NEAR(Y, -10, 1e-9);
  // Heading east: right is south.
  RightPerpendicularPoint(10, 0, 0, 0, 100, X, Y);
  EXPECT_NEAR(X, -10, 1e-9);
  EXPECT_NEAR(Y, 100, 1e-9);
  // Coincident points give the second point.
  EXPECT_EQ(LeftPerpendicularPoint(10, 5, 6, 5, 6, X, Y), 0);
  EXPECT_EQ(X, 5);
  EXPECT_EQ(Y, 6);
}

}  // namespace
}  // namespace qv
