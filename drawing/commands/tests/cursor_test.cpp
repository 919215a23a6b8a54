#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "snap.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

using CursorTest = CoreTest;

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(CursorTest, MarkFollowsTheCursorByStepAndLeavesAtTheEdges) {
  const struct {
    std::string_view item;
    uint16_t osnap;
    int pointer;
    std::vector<std::string> mark;  // what stands with the cursor at pixel (200, 100)
  } cases[] = {
      {"MnuDrawLine", 0, kCrossPointer,
       {"Rectangle 194 94 207 107", "Line 200 0 200 200", "Line 0 100 400 100"}},
      {"mnuModifyMove", 0, kArrowPointer, {"Rectangle 194 94 207 107"}},
      {"MnuDrawLine", kSnapEnd, kArrowPointer, {}},  // no crosshair while snapping
      {"MnuDrawArc", 0, kCrossPointer, {}},
      {"mnuViewPan", 0, kArrowPointer, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.osnap));
    core.OsnapFlags = c.osnap;
    Start(c.item);
    canvas.Reset();
    Move(-150, 50);
    Move(0, 0);
    EXPECT_EQ(core.MousePointer, c.pointer);
    std::vector<std::string> standing;
    for (const std::string& f : XorResidue(canvas)) standing.push_back(f.substr(f.find("| ") + 2));
    std::sort(standing.begin(), standing.end());
    std::vector<std::string> want = c.mark;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(standing, want);
    // Within 6 pixels of an edge the mark goes; back inside it comes again.
    for (const double x : {-194.0, 0.0}) {
      Move(x, 0);
      if (!c.mark.empty()) EXPECT_EQ(d.Display.CursorMark.X, x < 0 ? -1000 : 200);
    }
    Move(0, 94);  // pixel y 6
    EXPECT_TRUE(XorResidue(canvas).empty());
  }
}

TEST_F(CursorTest, XorFiguresLeaveOnlyWhatTheCommandsDrew) {
  Start("MnuDrawLine");
  canvas.Reset();
  Move(-20, -20);
  Click(0, 0);
  for (const double x : {10.0, 20.0, -197.0, 30.0}) Move(x, 40);
  Click(30, 40);  // the line is added and drawn; the rubber line and crosshair go
  std::vector<std::string> left = XorResidue(canvas);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(EndsWith(left[0], "| Line 200 100 230 60")) << left[0];

  // A box dragged each way over nothing (a selection is highlighted in the mode in
  // force), ended away from every mark.
  Button("Erase");
  Drag(-150, -60, -100, -20);
  Drag(150, 60, 100, 20);
  Move(0, 95);
  EXPECT_EQ(XorResidue(canvas), left);

  // A snap marker shown and left behind when the cursor moves off the entity.
  core.OsnapFlags = kSnapEnd;
  Start("MnuDrawCircle");
  Move(29, 39);
  EXPECT_EQ(d.Display.SnapMark.X, 230);
  EXPECT_EQ(d.Display.SnapMark.Y, 60);
  EXPECT_EQ(panels.panels[1], "30.000 , 40.000");
  Move(-100, 50);
  EXPECT_EQ(d.Display.SnapMark.X, -1000);
  EXPECT_EQ(XorResidue(canvas), left);
}

TEST_F(CursorTest, RubberEndsOnTheSnapPoint) {
  AddLine(0, 0, 40, 30);
  core.OsnapFlags = kSnapEnd;
  Start("MnuDrawLine");
  Click(-50, -50);
  Move(38, 29);
  EXPECT_EQ(d.Display.RubberAnchor.X2, 240);
  EXPECT_EQ(d.Display.RubberAnchor.Y2, 70);
  EXPECT_EQ(panels.panels[1], "40.000 , 30.000");
}

TEST_F(CursorTest, CircleAndArcRubber) {
  Start("MnuDrawCircle");
  Click(0, 0);
  canvas.Reset();
  Move(25, 0);
  EXPECT_EQ(palette.boxes[0], "25.000");  // pixels, in the coordinate format
  EXPECT_EQ(canvas.Only("Ellipse"), std::vector<std::string>{"Ellipse 175 75 225 125"});

  Start("MnuDrawArc");
  Click(0, 0);
  canvas.Reset();
  Move(10, 0);
  EXPECT_TRUE(canvas.Only("Arc").empty());  // only the centre-to-cursor line
  Click(10, 0);
  Move(0, 10);
  // The rubber arc starts on the radial of the second click.
  EXPECT_EQ(canvas.Only("Arc"), std::vector<std::string>{"Arc 190 90 210 110 210 100 200 90"});
  EXPECT_EQ(palette.boxes[0], "10.000");
}

TEST_F(CursorTest, DynamicZoomBoxKeepsItsLeftEdgeAndTheScreensShape) {
  Start("mnuViewZoomDynamic");
  Click(0, 0);
  EXPECT_EQ(d.Display.DynamicZoomState, "DynamicWindowMove");
  Click(0, 0);
  ASSERT_EQ(d.Display.DynamicZoomState, "DynamicWindowResize");
  const PixelBox before = d.Display.RubberAnchor;
  Move(0, 0);
  const int32_t width = d.Display.DynWindowWidth;
  Move(d.Display.ScreenToWorldLength(10), 0);
  EXPECT_EQ(d.Display.DynWindowWidth, width + 20);
  EXPECT_EQ(d.Display.RubberAnchor.X1, before.X1);
  EXPECT_EQ(d.Display.DynWindowHeight, Nearest(0.5 * d.Display.DynWindowWidth));
}

}  // namespace
}  // namespace qv::draw
