/*
 * Exercises the plot layout routines on a PlotSettingsRecord. ComputePlotLayout takes the plot
 * area from the view, the extents, the limits or a two-corner window, as AreaMode selects, and can
 * replace the paper size from a printer page according to Units. It then sizes the sheet either
 * around the area (Fit -1) or from the print-to-drawing scale (Fit 0). It returns an empty string
 * or the message PlotLayoutProblem gives. Further cases cover the scale texts, unit changes, the
 * preview sketch and the palette swap used while printing.
 */
#include "plot_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace qv::draw {
namespace {

// Paper 200 x 287 mm, the plot area given by the displayed view.
PlotSettingsRecord Paper200x287(int16_t fit) {
  // The caller chooses Fit; both scale units start at 1, a 1 : 1 scale.
  PlotSettingsRecord s;
  s.Units = 0;  // keeps the paper size set here
  s.PaperWidth = 200;
  s.PaperHeight = 287;
  s.Fit = fit;
  s.PrintUnits = 1;
  s.DrawingUnits = 1;
  return s;
}

PlotLayoutSources View(double cx, double cy, double w, double h) {
  PlotLayoutSources src;
  // The view record holds its height before its width, so w and h change places here.
  src.printView = {cx, cy, h, w};
  return src;
}

TEST(PlotLayout, SheetFitsAroundAreaOrFollowsScale) {
  struct Case {
    const char* what;
    int16_t fit;
    float drawingUnits;
    double areaW, areaH;
    double sheetW, sheetH;
  };
  // Fitting keeps the paper's 287 / 200 = 1.435 shape. A 100 x 50 area is wider than the paper, so
  // the sheet takes its width, 100 x 143.5, while a 50 x 100 area gives 69.69 x 100. At scale, the
  // sheet is the paper times DrawingUnits / PrintUnits, 200 x 287 times 0.5, whatever the area.
  const Case cases[] = {
      {"fit, wide area", -1, 1, 100, 50, 100, 143.5},
      {"fit, tall area", -1, 1, 50, 100, 100 / 1.435, 100},
      {"scale 1 : 0.5", 0, 0.5F, 100, 50, 100, 143.5},
      {"scale ignores the area", 0, 0.5F, 7, 3, 100, 143.5},
  };
  for (const Case& c : cases) {
    PlotSettingsRecord s = Paper200x287(c.fit);
    s.DrawingUnits = c.drawingUnits;
    // Area centred at (10, 20): its lower-left corner is (10 - w/2, 20 - h/2).
    EXPECT_EQ(ComputePlotLayout(s, View(10, 20, c.areaW, c.areaH)), "") << c.what;
    EXPECT_NEAR(s.SheetWidth, c.sheetW, 1e-9) << c.what;
    EXPECT_NEAR(s.SheetHeight, c.sheetH, 1e-9) << c.what;
    // The sheet's lower-left corner lies on the area's.
    EXPECT_NEAR(s.SheetCentreX - s.SheetWidth / 2, 10 - c.areaW / 2, 1e-9) << c.what;
    EXPECT_NEAR(s.SheetCentreY - s.SheetHeight / 2, 20 - c.areaH / 2, 1e-9) << c.what;
  }
}

TEST(PlotLayout, FittedScaleShownInBoxes) {
  PlotSettingsRecord s = Paper200x287(-1);
  ASSERT_EQ(ComputePlotLayout(s, View(50, 25, 100, 50)), "");
  // The 100 x 50 area centred at (50, 25) has its lower-left corner at (0, 0), so the 100 x 143.5
  // sheet is centred at (50, 71.75).
  EXPECT_NEAR(s.SheetCentreX, 50, 1e-9);
  EXPECT_NEAR(s.SheetCentreY, 71.75, 1e-9);
  // Fitted, the boxes show the paper height 287 against the sheet height 143.5, each with four
  // decimals.
  EXPECT_EQ(PlotScaleTexts(s), std::make_pair(std::string("287.0000"), std::string("143.5000")));
  s.Fit = 0;
  s.PrintUnits = 1;
  s.DrawingUnits = 0.5F;
  // At scale the boxes show PrintUnits and DrawingUnits themselves, and a value below 1 loses its
  // leading zero.
  EXPECT_EQ(PlotScaleTexts(s), std::make_pair(std::string("1.0000"), std::string(".5000")));
}

TEST(PlotLayout, AreaByMode) {
  PlotLayoutSources src = View(1, 2, 30, 40);
  src.extMinX = -10, src.extMaxX = 30, src.extMinY = 0, src.extMaxY = 20;
  src.limMinX = 0, src.limMaxX = 420, src.limMinY = 0, src.limMaxY = 297;
  src.corner1 = {8, 1, 0};
  src.corner2 = {2, 5, 0};  // any two opposite corners
  struct Case {
    uint8_t mode;
    double cx, cy, w, h;
  };
  const Case cases[] = {
      {0, 1, 2, 30, 40}, {1, 10, 10, 40, 20}, {2, 210, 148.5, 420, 297}, {3, 5, 3, 6, 4}};
  for (const Case& c : cases) {
    PlotSettingsRecord s = Paper200x287(-1);
    s.AreaMode = c.mode;
    EXPECT_EQ(ComputePlotLayout(s, src), "") << int(c.mode);
    EXPECT_EQ(s.AreaCentreX, c.cx) << int(c.mode);
    EXPECT_EQ(s.AreaCentreY, c.cy) << int(c.mode);
    EXPECT_EQ(s.AreaWidth, c.w) << int(c.mode);
    EXPECT_EQ(s.AreaHeight, c.h) << int(c.mode);
  }
}

TEST(PlotLayout, PaperFromPrinterPage) {
  PlotLayoutSources src = View(0, 0, 10, 10);
  // 1134 x 1136 pixels at 15 twips: 30 cm wide, 30 cm high once two rows are left out.
  src.printer = PrinterPage{"PDF", 1134, 1136, 15, 15};
  PlotSettingsRecord s = Paper200x287(-1);
  // Millimetres: 1134 pixels of 15 twips make 17010 twips, which is 11.8125 inches at 1440 per
  // inch, or 300 mm.
  s.Units = 6;
  ComputePlotLayout(s, src);
  EXPECT_EQ(s.DeviceName, "PDF");
  EXPECT_NEAR(s.PaperWidth, 300, 1e-4);
  EXPECT_NEAR(s.PaperHeight, 300, 1e-4);
  // Inches: the same 300 mm divided by 25.4.
  s.Units = 5;
  ComputePlotLayout(s, src);
  EXPECT_NEAR(s.PaperWidth, 30 / 2.54, 1e-5);
  s.Units = 7;  // unknown unit: the paper stays
  s.PaperWidth = 1;
  ComputePlotLayout(s, src);
  EXPECT_EQ(s.PaperWidth, 1);
}

// Whatever has no size gives a message and no sheet to print, never a division by zero.
TEST(PlotLayout, NothingToPrintGivesMessage) {
  struct Case {
    const char* what;
    int16_t fit;
    float paperW, printUnits, drawingUnits;
    uint8_t mode;
  };
  // Mode 2 meets limits left unset, mode 1 meets extents running from 1e38 down to -1e38, and mode
  // 3 meets two corners at the same point. The remaining cases have a zero scale unit or a zero
  // paper width.
  const Case cases[] = {
      {"limits never set", -1, 200, 1, 1, 2},
      {"empty drawing in extents mode", -1, 200, 1, 1, 1},
      {"window with equal corners", -1, 200, 1, 1, 3},
      {"print units 0", 0, 200, 0, 1, 0},
      {"drawing units 0", 0, 200, 1, 0, 0},
      {"paper without width, fit", -1, 0, 1, 1, 0},
      {"paper without width, scale", 0, 0, 1, 1, 0},
  };
  PlotLayoutSources src = View(5, 5, 100, 50);
  src.extMinX = src.extMinY = 1e38;  // the empty drawing's extents
  src.extMaxX = src.extMaxY = -1e38;
  src.corner1 = src.corner2 = {3, 4, 0};
  for (const Case& c : cases) {
    PlotSettingsRecord s = Paper200x287(c.fit);
    s.PaperWidth = c.paperW;
    s.PrintUnits = c.printUnits;
    s.DrawingUnits = c.drawingUnits;
    s.AreaMode = c.mode;
    const std::string problem = ComputePlotLayout(s, src);
    EXPECT_FALSE(problem.empty()) << c.what;
    // The message returned matches what PlotLayoutProblem reports for the settings left behind.
    EXPECT_EQ(problem, PlotLayoutProblem(s)) << c.what;
    EXPECT_TRUE(std::isfinite(s.SheetWidth) && std::isfinite(s.SheetHeight)) << c.what;
    EXPECT_TRUE(std::isfinite(s.SheetCentreX) && std::isfinite(s.SheetCentreY)) << c.what;
  }
}

TEST(PlotLayout, OtherFitKeepsSheet) {
  // Fit 1, neither -1 nor 0, leaves the sheet set here untouched and still gives no message.
  PlotSettingsRecord s = Paper200x287(1);
  s.SheetWidth = 7, s.SheetHeight = 9, s.SheetCentreX = 1, s.SheetCentreY = 2;
  EXPECT_EQ(ComputePlotLayout(s, View(0, 0, 10, 10)), "");
  EXPECT_EQ(s.SheetWidth, 7);
  EXPECT_EQ(s.SheetHeight, 9);
  EXPECT_EQ(s.SheetCentreX, 1);
  EXPECT_EQ(s.SheetCentreY, 2);
}

TEST(PlotLayout, UnitChangeConvertsPrintUnits) {
  PlotSettingsRecord s;
  s.Units = 6;
  s.PrintUnits = 25.4F;
  s.DrawingUnits = 3;
  // Going from millimetres (6) to inches (5) divides PrintUnits by 25.4, while DrawingUnits keeps
  // its value.
  ChangePlotUnits(s, 5);
  EXPECT_EQ(s.Units, 5);
  EXPECT_NEAR(s.PrintUnits, 1, 1e-6);
  ChangePlotUnits(s, 5);  // already inches
  EXPECT_NEAR(s.PrintUnits, 1, 1e-6);
  ChangePlotUnits(s, 6);
  EXPECT_NEAR(s.PrintUnits, 25.4, 1e-5);
  EXPECT_EQ(s.DrawingUnits, 3);
}

TEST(PlotLayout, SketchCentresSheetAtNinetyPercentAndStandsAreaOnItsCorner) {
  PlotSettingsRecord s;
  s.SheetWidth = 100;
  s.SheetHeight = 143.5;
  s.AreaWidth = 100;
  s.AreaHeight = 50;
  // Window 400 x 287: the height is the tighter direction (143.5 / 287 > 100 / 400).
  const auto k = PlotPreviewSketch(s, 400, 287);
  ASSERT_TRUE(k.has_value());
  // The height scale 0.9 x 287 / 143.5 = 1.8 is below the width scale 0.9 x 400 / 100 = 3.6, so
  // the sheet is drawn 180 x 258.3, centred.
  EXPECT_NEAR(k->sheetY2 - k->sheetY1, 0.9 * 287, 1e-9);
  EXPECT_NEAR(k->sheetX1 + k->sheetX2, 400, 1e-9);
  EXPECT_NEAR(k->sheetY1 + k->sheetY2, 287, 1e-9);
  const double scale = (k->sheetY2 - k->sheetY1) / 143.5;
  // The area is drawn at the same scale, 180 x 90, from the sheet's lower-left corner.
  EXPECT_EQ(k->areaX1, k->sheetX1);
  EXPECT_EQ(k->areaY1, k->sheetY2);  // on the lower edge (y grows downward)
  EXPECT_NEAR(k->areaX2 - k->areaX1, 100 * scale, 1e-9);
  EXPECT_NEAR(k->areaY1 - k->areaY2, 50 * scale, 1e-9);
  // A wide window: the width is tighter.
  const auto w = PlotPreviewSketch(s, 100, 1000);
  ASSERT_TRUE(w.has_value());
  // Here 0.9 x 100 / 100 = 0.9 is below 0.9 x 1000 / 143.5, so the sheet is 90 wide.
  EXPECT_NEAR(w->sheetX2 - w->sheetX1, 90, 1e-9);

  s.SheetHeight = 0;  // nothing to draw, no division by zero
  EXPECT_FALSE(PlotPreviewSketch(s, 400, 287).has_value());
  s.SheetHeight = 143.5;
  EXPECT_FALSE(PlotPreviewSketch(s, 0, 0).has_value());
}

TEST(PlotLayout, PaletteSwappedForPrintingAndRestored) {
  std::array<uint32_t, 257> palette{};
  palette[0] = 0xFFFFFF;
  palette[1] = 0xFFFFFF;
  palette[2] = 0;
  palette[3] = 0x0000FF;
  palette[256] = 0xFFFFFF;
  const auto before = palette;
  try {
    // While the swap lives, white and black change places in every entry but 0, and other colours
    // stay. Leaving the try block by the exception destroys it, which puts the palette back.
    PrintPaletteSwap swap(palette);
    EXPECT_EQ(palette[0], 0xFFFFFFu);  // entry 0 is not touched
    EXPECT_EQ(palette[1], 0u);
    EXPECT_EQ(palette[2], 0xFFFFFFu);
    EXPECT_EQ(palette[3], 0x0000FFu);
    EXPECT_EQ(palette[256], 0u);
    throw std::runtime_error("printer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(palette, before);
}

}  // namespace
}  // namespace qv::draw
