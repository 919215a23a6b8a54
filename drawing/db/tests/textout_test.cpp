/*
 * Tests text output: the justification code names in both directions, the expansion of marked
 * character codes, the origin chosen for each justification, and DrawApiText on a FakeCanvas whose
 * text calls are read back as strings. The fake measures each character as 5 pixels wide, so the
 * widths below are five times the character count.
 */
#include "textout.h"

#include <gtest/gtest.h>

#include "fake_canvas.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

// Every code in the table maps to its name and back. A code not in the table gives an empty name,
// and names are matched by their exact bytes, so a case change or an unknown name gives 0.
TEST(JustifyNames, BothWaysOverTheTable) {
  const struct {
    int code;
    const char* name;
  } table[] = {{17, "Trái"},       {33, "Phải"},       {9, "Giữa"},         {65, "Tâm"},
               {129, "Fit"},       {257, "Align"},     {18, "Dưới-Trái"},   {66, "Dưới-Tâm"},
               {34, "Dưới-Phải"},  {24, "Giữa-Trái"},  {72, "Giữa-Tâm"},    {40, "Giữa-Phải"},
               {20, "Trên-Trái"},  {68, "Trên-Tâm"},   {36, "Trên-Phải"}};
  for (const auto& row : table) {
    EXPECT_EQ(JustifyCodeToName(row.code), T(row.name)) << row.code;
    EXPECT_EQ(JustifyNameToCode(T(row.name)), row.code) << row.name;
  }
  EXPECT_EQ(JustifyCodeToName(0), "");
  EXPECT_EQ(JustifyCodeToName(16), "");
  EXPECT_EQ(JustifyNameToCode(T("tâm")), 0);  // case counts
  EXPECT_EQ(JustifyNameToCode("FIT"), 0);
  EXPECT_EQ(JustifyNameToCode(""), 0);
}

// A marker is followed by up to three digits. A value over 255 or a non-digit keeps the marker and
// what follows as written, while fewer digits at the end of the text still count, so %%1 becomes
// byte 1.
TEST(ExpandCharCodes, ReplacesMarkedCodes) {
  const struct {
    const char* in;
    std::string out;
  } cases[] = {
      {"AB%%065C", "ABAC"},
      {"%%065BC", "ABC"},
      {"  plain text  ", "  plain text  "},  // no marker: exactly as stored
      {"x%%176", "x\xB0"},
      {"%%1", std::string("\x01")},
      {"a%%999b", "a%%999b"},  // no such code: kept as written
      {"a%%zz", "a%%zz"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandCharCodes(c.in), c.out) << c.in;
}

// With x 100, y 50 and a measured size of 40 by 12: right codes subtract 40 and centre codes
// subtract 20. On y, baseline codes keep 50, bottom codes subtract (12 - 10) / 2, middle codes add
// 5 and top codes add 10.
TEST(JustifiedOrigin, OriginByJustification) {
  const TextSize size{40, 12};  // cx 40, cy 12; height 10
  struct Case {
    int justify, rotation, insX, insY;
  } cases[] = {
      {17, 0, 100, 50},  {33, 0, 60, 50},   {65, 0, 80, 50},  {9, 0, 80, 55},
      {72, 0, 80, 55},   {24, 0, 100, 55},  {40, 0, 60, 55},  {18, 0, 100, 49},
      {66, 0, 80, 49},   {34, 0, 60, 49},   {20, 0, 100, 60}, {68, 0, 80, 60},
      {36, 0, 60, 60},   {20, 900, 110, 50},
      {0, 0, 7, 8},      {0, 900, 58, 143},  // outside the table: the point passed in, turned
  };
  // Rotation is in tenths of a degree. At 900 the top-left point (100, 60) turns about (100, 50)
  // to (110, 50), and the untouched (7, 8) turns to (58, 143).
  for (const auto& c : cases) {
    // The outputs start at 7 and 8 so that an unmatched justification can be seen leaving them
    // alone.
    int insX = 7, insY = 8;
    JustifiedOrigin(10, c.rotation, 100, 50, c.justify, insX, insY, size);
    EXPECT_EQ(insX, c.insX) << c.justify << "/" << c.rotation;
    EXPECT_EQ(insY, c.insY) << c.justify << "/" << c.rotation;
  }
}

TEST(DrawApiText, LeftBaselineTextDrawnAtTheAlignmentPoint) {
  FakeCanvas canvas;
  int insX = 0, insY = 0, height = 10, width = 0;
  float factor = 1;
  DrawApiText(canvas, 0x0000FF, 30, 40, insX, insY, "AB%%067", ".vnarial", 17, height, width,
              factor, 0);
  EXPECT_EQ(insX, 30);
  EXPECT_EQ(insY, 40);
  EXPECT_EQ(width, 15);  // three characters of 5 pixels
  EXPECT_EQ(canvas.Only("Text"), std::vector<std::string>{"Text 30 40 h10 w0 r0 0000FF .vnarial 'ABC'"});

  // A width factor other than 1 stretches the font; the width stays the natural one.
  canvas.Reset();
  factor = 2;
  // Right alignment, code 33, moves the origin left by the natural width: 30 - 15 = 15. The font
  // width w10 is the factor 2 times the 5-pixel average.
  DrawApiText(canvas, 0, 30, 40, insX, insY, "ABC", ".vnarial", 33, height, width, factor, 0);
  EXPECT_EQ(insX, 15);
  EXPECT_EQ(width, 15);
  EXPECT_EQ(canvas.Only("Text"), std::vector<std::string>{"Text 15 40 h10 w10 r0 000000 .vnarial 'ABC'"});
}

// Fit takes insX, insY as the first point and (100, 0) as the second, so 100 / 50 gives factor 2
// with the height kept. Align keeps the factor at 1 and scales the height instead, 10 * 100 / 50 =
// 20, and reports the distance as the width.
TEST(DrawApiText, FitStretchesAndAlignedScalesTheHeight) {
  FakeCanvas canvas;
  // Ten characters of 5 pixels: natural width 50, between points 100 pixels apart.
  int insX = 0, insY = 0, height = 10, width = 0;
  float factor = 1;
  DrawApiText(canvas, 0, 100, 0, insX, insY, "0123456789", "f", kJustifyFit, height, width,
              factor, 0);
  EXPECT_FLOAT_EQ(factor, 2);
  EXPECT_EQ(height, 10);
  EXPECT_EQ(width, 50);
  EXPECT_EQ(insX, 0);
  EXPECT_EQ(canvas.Only("Text")[0], "Text 0 0 h10 w10 r0 000000 f '0123456789'");

  canvas.Reset();
  factor = 3;
  DrawApiText(canvas, 0, 100, 0, insX, insY, "0123456789", "f", kJustifyAlign, height, width,
              factor, 0);
  EXPECT_EQ(height, 20);
  EXPECT_FLOAT_EQ(factor, 1);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(canvas.Only("Text")[0], "Text 0 0 h20 w0 r0 000000 f '0123456789'");

  // An empty text has no width to stretch: nothing is divided by zero.
  canvas.Reset();
  factor = 1;
  height = 10;
  DrawApiText(canvas, 0, 100, 0, insX, insY, "", "f", kJustifyFit, height, width, factor, 0);
  EXPECT_FLOAT_EQ(factor, 1);
  DrawApiText(canvas, 0, 100, 0, insX, insY, "", "f", kJustifyAlign, height, width, factor, 0);
  EXPECT_EQ(height, 10);
}

// When measuring fails, the call returns before any output is written or any text is drawn.
TEST(DrawApiText, AFontThatCannotBeMadeChangesNothing) {
  FakeCanvas canvas;
  canvas.FailFonts = true;
  int insX = 3, insY = 4, height = 10, width = 77;
  float factor = 1.5f;
  DrawApiText(canvas, 0, 30, 40, insX, insY, "AB", "f", 36, height, width, factor, 0);
  EXPECT_EQ(insX, 3);
  EXPECT_EQ(insY, 4);
  EXPECT_EQ(width, 77);
  EXPECT_TRUE(canvas.Only("Text").empty());
}

}  // namespace
}  // namespace qv::draw
