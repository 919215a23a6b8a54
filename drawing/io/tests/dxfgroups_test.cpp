/*
 * Tests the DXF group reader and the number writer that DXF files use. ReadAll runs a
 * DxfGroupReader over bytes in the mode DetectReadingMode picks and collects each code and value
 * until Next returns false. It then copies the finished reader out, so a test can ask it about
 * truncation, errors and position. The ASCII tests feed CR LF and LF texts, cut files and bad
 * codes. The binary tests build files from the 22-byte sentinel with Bin and Put: a code byte, or
 * 0xFF and a 16-bit code, then a value laid out by the code's range.
 */
#include "dxfgroups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dxfnumber.h"
#include "numtext.h"

namespace qv::draw {
namespace {

struct Group {
  int code;
  std::string value;
  bool operator==(const Group&) const = default;
};

// The value view is copied into a std::string for each group. The reader is copied into out after
// the loop, so its Truncated, Error and Position reflect the end of the read.
std::vector<Group> ReadAll(std::string_view bytes, DxfGroupReader* out = nullptr) {
  DxfGroupReader r(bytes, DetectReadingMode(bytes));
  std::vector<Group> groups;
  int code;
  std::string_view value;
  while (r.Next(code, value)) groups.push_back({code, std::string(value)});
  if (out) *out = r;
  return groups;
}

// A number line puts a blank in the sign place and a blank after the digits. So 7 gives " 7 ", -7
// gives "-7 ", -0.0 gives " 0 " with no minus, and a value near 90.00000000000006 gives "
// 90.0000000000001 " at 15 significant digits.
TEST(DxfNumber, SameTextAsGeneralNumberAndSignPlace) {
  const double values[] = {0,      1,       -1,      7,           90.00000000000006, 0.1f,  1e-20,
                           -1.5e20, 123456789012345.0, 1e15,  0.000001234, 2.5, -0.75,
                           1e-15,  9.999999999999999e14, 3.14159265358979, 1e308, 5e-324};
  for (double v : values) {
    std::string s;
    AppendDxfReal(s, v);
    EXPECT_EQ(s, GeneralNumber(v)) << v;
  }
  std::string line;
  AppendDxfNumberLine(line, 7);
  AppendDxfNumberLine(line, -7);
  AppendDxfNumberLine(line, -0.0);
  AppendDxfNumberLine(line, 90 * (3.141592653589793 / 2) * 2 / 3.14159265358979);
  EXPECT_EQ(line, " 7 -7  0  90.0000000000001 ");
}

// The largest doubles round to 15 digits past the largest double: they are cut to
// the 15 digits below, so that what is written reads back as a finite number.
TEST(DxfNumber, LargestDoublesReadBackFinite) {
  for (double v : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                   std::nextafter(1.79769313486231e308, HUGE_VAL)}) {
    std::string s;
    AppendDxfReal(s, v);
    EXPECT_EQ(s, v < 0 ? "-1.79769313486231E+308" : "1.79769313486231E+308");
    EXPECT_TRUE(std::isfinite(LeadingValue(s))) << s;
  }
  std::string s;
  AppendDxfReal(s, 1.79769313486231e308);  // below them: as GeneralNumber
  EXPECT_EQ(s, GeneralNumber(1.79769313486231e308));
}

TEST(DxfGroups, AsciiLinesEndWithCrLfOrLf) {
  // Both line ends may mix in one text, and a value keeps its trailing blank ("HEADER "). The 999
  // group's value is empty, and a last line with no line end is still read without truncation.
  const std::string text = "  0\r\nSECTION\r\n  2\nHEADER \n999\r\n\r\n  0\nEOF";
  DxfGroupReader r("", ReadingMode::Ascii);
  const auto g = ReadAll(text, &r);
  EXPECT_EQ(g, (std::vector<Group>{{0, "SECTION"}, {2, "HEADER "}, {999, ""}, {0, "EOF"}}));
  EXPECT_FALSE(r.Truncated());
  EXPECT_TRUE(r.Error().empty());
}

TEST(DxfGroups, AsciiEndsCleanlyOnCutOrBadCode) {
  DxfGroupReader r("", ReadingMode::Ascii);
  // A code line with no value line after it ends the read as truncated, keeping the complete
  // groups before it.
  EXPECT_EQ(ReadAll("  0\nLINE\n 10\n", &r), (std::vector<Group>{{0, "LINE"}}));
  EXPECT_TRUE(r.Truncated());
  // "xx" is not a code, so reading stops with an error and Position reports 3, the line of the bad
  // code.
  EXPECT_EQ(ReadAll("  0\nLINE\nxx\n1\n", &r), (std::vector<Group>{{0, "LINE"}}));
  EXPECT_FALSE(r.Error().empty());
  EXPECT_EQ(r.Position(), 3u);
  EXPECT_EQ(ReadAll("99999\nA\n", &r).size(), 0u);  // beyond 16 bits
  EXPECT_FALSE(r.Error().empty());
  EXPECT_EQ(ReadAll("  0\nEOF\n\n\n", &r).size(), 1u);  // blank lines after the end
  EXPECT_TRUE(r.Error().empty());
}

std::string Bin() { return std::string("AutoCAD Binary DXF\r\n\x1a\0", 22); }
template <typename V>
void Put(std::string& s, V v) {
  char b[sizeof(V)];
  std::memcpy(b, &v, sizeof(V));
  s.append(b, sizeof(V));
}

// A text one byte short of the sentinel is taken as ASCII. In the binary file, 0xFF is followed by
// a 16-bit code, and group 1004 takes a length byte and writes its bytes as upper-case hex.
TEST(DxfGroups, BinaryValuesByTypeRange) {
  EXPECT_EQ(DetectReadingMode(std::string("AutoCAD Binary DX")), ReadingMode::Ascii);
  std::string b = Bin();
  b += '\0';
  b += std::string("SECTION\0", 8);
  b += '\x0a';
  Put(b, 1.5);
  b += '\x3e';
  Put<int16_t>(b, -7);
  b += '\xff';
  Put<int16_t>(b, 1071);
  Put<int32_t>(b, 123456789);
  b += '\xff';
  Put<int16_t>(b, 1000);
  b += std::string("xdata\0", 6);
  b += '\xff';
  Put<int16_t>(b, 1040);
  Put(b, -2.25);
  b += '\x69';  // 105: a handle text
  b += std::string("1F\0", 3);
  b += '\x5a';  // 90: 32-bit
  Put<int32_t>(b, -5);
  b += '\xff';
  Put<int16_t>(b, 1004);
  b += '\x02';
  b += "\xab\x01";
  b += '\xff';
  // Code 5000 has no range, so no value bytes are read, and the expected value repeats the
  // previous group's "AB01".
  Put<int16_t>(b, 5000);  // a code of no range: no value
  b += '\x01';
  b += std::string("t\xe0\0", 3);  // TCVN3 bytes unchanged
  DxfGroupReader r("", ReadingMode::Ascii);
  const auto g = ReadAll(b, &r);
  EXPECT_EQ(g, (std::vector<Group>{{0, "SECTION"},
                                   {10, "1.5"},
                                   {62, "-7"},
                                   {1071, "123456789"},
                                   {1000, "xdata"},
                                   {1040, "-2.25"},
                                   {105, "1F"},
                                   {90, "-5"},
                                   {1004, "AB01"},
                                   {5000, "AB01"},
                                   {1, "t\xe0"}}));
  EXPECT_FALSE(r.Truncated());
}

TEST(DxfGroups, BinaryCutInsideAGroupEnds) {
  // Each cut falls inside one group: a real with three of its eight bytes, a string with no
  // terminating zero, a 0xFF escape with no code, and a 16-bit group with no value.
  const std::string cuts[] = {Bin() + '\x0a' + "abc", Bin() + std::string("\0SECT", 5), Bin() + '\xff',
                              Bin() + '\x3e'};
  for (const auto& b : cuts) {
    DxfGroupReader r("", ReadingMode::Ascii);
    EXPECT_TRUE(ReadAll(b, &r).empty());
    EXPECT_TRUE(r.Truncated());
  }
}

}  // namespace
}  // namespace qv::draw

namespace qv::draw {
namespace {

// Over many values of every magnitude: the same text as the program's general number.
TEST(DxfNumber, AgreesWithGeneralNumberEverywhere) {
  // A xorshift generator with shifts 13, 7 and 17 gives a repeatable sequence for each run.
  uint64_t state = 88172645463325252ull;
  for (int i = 0; i < 200000; ++i) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    double v;
    if (i % 2) {
      std::memcpy(&v, &state, sizeof v);  // any bit pattern
      if (!std::isfinite(v)) continue;
    } else {
      // Even steps give values below 100000 with three decimals, and they are negative when i is a
      // multiple of 4. Odd steps reinterpret the generator's bits as a double and skip NaN and
      // infinities.
      v = static_cast<double>(state % 100000000) / 1000.0 * ((i % 4) ? 1 : -1);  // survey-like values
    }
    std::string s;
    AppendDxfReal(s, v);
    // ASSERT stops at the first mismatch, so one wrong value does not print up to 200000 failures.
    ASSERT_EQ(s, GeneralNumber(v)) << v;
  }
}

}  // namespace
}  // namespace qv::draw
