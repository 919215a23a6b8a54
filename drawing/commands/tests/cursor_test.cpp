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
    Move(-150, 50);
    Move(0, 0);
    EXPECT_EQ(core.MousePointer, c.pointer);
    std::vector<std::string> standing = OverlayFigures(core);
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
    EXPECT_TRUE(OverlayFigures(core).empty());
  }
}

// The transient figures are never drawn into the picture: it only ever receives
// the drawing, in copy mode; what the commands no longer show is simply gone.
TEST_F(CursorTest, FiguresStayOffThePictureAndGoWithTheirStep) {
  Start("MnuDrawLine");
  canvas.Reset();
  Move(-20, -20);
  Click(0, 0);
  for (const double x : {10.0, 20.0, -197.0, 30.0}) Move(x, 40);
  EXPECT_TRUE(canvas.Only("Line").empty());
  const std::vector<std::string> rubber = OverlayFigures(core);
  EXPECT_NE(std::find(rubber.begin(), rubber.end(), "Line 200 100 230 60"), rubber.end());
  Click(30, 40);  // the line is added; the rubber line goes with the finished figure
  EXPECT_EQ(canvas.Only("Line"), std::vector<std::string>{"Line 200 100 230 60"});
  Move(0, 95);
  EXPECT_TRUE(OverlayFigures(core).empty());

  // A box dragged each way over nothing, ended away from every mark.
  Button("Erase");
  Drag(-150, -60, -100, -20);
  Drag(150, 60, 100, 20);
  Move(0, 95);
  EXPECT_TRUE(OverlayFigures(core).empty());

  // A snap marker shown, and gone when the cursor moves off the entity.
  core.OsnapFlags = kSnapEnd;
  Start("MnuDrawCircle");
  Move(29, 39);
  EXPECT_EQ(d.Display.SnapMark.X, 230);
  EXPECT_EQ(d.Display.SnapMark.Y, 60);
  EXPECT_EQ(panels.panels[1], "30.000 , 40.000");
  EXPECT_EQ(OverlayFigures(core), (std::vector<std::string>{"Line 230 40 230 80", "Line 210 60 250 60"}));
  Move(-100, 50);
  EXPECT_EQ(d.Display.SnapMark.X, -1000);
  EXPECT_TRUE(OverlayFigures(core).empty());
  EXPECT_TRUE(canvas.Only("Mode Xor").empty());
}

// The pan of the View menu and of the toolbar runs as the zoom command: with a snap
// mode on, it shows neither a snap marker nor a mark at the cursor, and moves the
// view by the way between its two clicks as made, never from a snapped point.
TEST_F(CursorTest, PanNeitherSnapsNorMarksTheCursor) {
  AddLine(0, 0, 40, 30);
  core.OsnapFlags = kSnapEnd;
  for (const bool toolbar : {false, true}) {
    SCOPED_TRACE(toolbar ? "toolbar" : "View menu");
    OneToOne();
    if (toolbar)
      Button("ZoomPan");
    else
      Start("mnuViewPan");
    ASSERT_EQ(core.State.CurrentCommand, "Zoom");
    Move(38, 29);  // two pixels from the line's end
    EXPECT_EQ(d.Display.SnapMark.X, -1000);
    EXPECT_EQ(core.MousePointer, kArrowPointer);
    EXPECT_TRUE(OverlayFigures(core).empty());
    Click(38, 29);
    Move(48, 27);
    Click(48, 27);
    // The content dragged 10 right and 2 down: the view goes 10 left and 2 up.
    EXPECT_EQ(d.Display.CurrentView.CentreX, -10);
    EXPECT_EQ(d.Display.CurrentView.CentreY, 2);
  }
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
  const auto only = [this](std::string_view verb) {
    std::vector<std::string> out;
    for (const std::string& f : OverlayFigures(core))
      if (f.compare(0, verb.size(), verb) == 0) out.push_back(f);
    return out;
  };
  Start("MnuDrawCircle");
  Click(0, 0);
  Move(25, 0);
  EXPECT_EQ(palette.boxes[0], "25.000");  // pixels, in the coordinate format
  EXPECT_EQ(only("Ellipse"), std::vector<std::string>{"Ellipse 175 75 225 125"});
  Click(25, 0);  // the circle is added; its rubber goes
  EXPECT_TRUE(only("Ellipse").empty());
  EXPECT_EQ(canvas.Only("Ellipse").size(), 1u);

  Start("MnuDrawArc");
  Click(0, 0);
  Move(10, 0);
  EXPECT_TRUE(only("Arc").empty());  // only the centre-to-cursor line
  Click(10, 0);
  Move(0, 10);
  // The rubber arc starts on the radial of the second click.
  EXPECT_EQ(only("Arc"), std::vector<std::string>{"Arc 190 90 210 110 210 100 200 90"});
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
