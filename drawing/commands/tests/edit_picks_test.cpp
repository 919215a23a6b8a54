// The click protocols of Trim, Extend, Break and Offset, driven through the command
// core with presses and releases in pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "command_fakes.h"
#include "commands.h"
#include "fake_canvas.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

// A 400 x 200 picture showing one drawing unit per pixel, world (0, 0) at its centre.
class EditPicksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.Display.SetScreenGeometry(400, 200);
    d.Display.Picture = &canvas;
    ASSERT_TRUE(d.InitKestDrawing());
    for (const double c : {-1.0, 1.0}) {
      d.DefObjToLayer(kPoint, 1, kLinetypeContinuous, 256);
      d.DefPoint1 = {190 * c, 90 * c, 0};
      d.AddEnt(kPoint, 0);
    }
    ZoomCmd(d, "Extents");
    d.Display.CurrentView = {0, 0, 400, 200};
    d.Display.SetPanForView();
  }
  void Start(std::string_view item) {
    const MenuStarter* s = FindMenuStarter(item);
    ASSERT_NE(s, nullptr) << item;
    core.StartMenuItem(*s);
  }
  // A left click (press and release) on the pixel of the world point (x, y).
  void Click(double x, double y) {
    const float px = static_cast<float>(d.Display.WorldToScreenX(x));
    const float py = static_cast<float>(d.Display.WorldToScreenY(y));
    core.MouseMove(0, 0, px, py);
    core.MouseDown(kLeftButton, 0, px, py);
    core.MouseUp(kLeftButton, 0, px, py);
  }
  int32_t AddLine(double x1, double y1, double x2, double y2) {
    d.DefObjToLayer(kLine, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {x1, y1, 0};
    d.DefPoint2 = {x2, y2, 0};
    d.AddEnt(kLine, 1);
    return d.EntityCount();
  }
  // The edges as a box selection leaves them.
  void SelectEdges(std::initializer_list<int32_t> edges) {
    for (int32_t e : edges) {
      d.Selection.SelectionList.push_back(e);
      d.Entities[e].Status = kSelected;
    }
    core.State.CommandOption = "Select Object";
  }
  void ExpectLine(int32_t e, double x1, double y1, double x2, double y2) {
    ASSERT_LE(e, d.EntityCount());
    ASSERT_EQ(d.Entities[e].Kind, kLine);
    const LineRecord& l = d.Lines[d.Entities[e].Index];
    EXPECT_NEAR(l.P1.X, x1, 1e-9);
    EXPECT_NEAR(l.P1.Y, y1, 1e-9);
    EXPECT_NEAR(l.P2.X, x2, 1e-9);
    EXPECT_NEAR(l.P2.Y, y2, 1e-9);
  }

  Drawing d;
  FakeCanvas canvas{400, 200};
  RecordingPanels panels;
  RecordingPalette palette;
  RecordingDialogs dialogs;
  CommandCore core{d, &panels, &palette, &dialogs};
};

TEST_F(EditPicksTest, TrimAndExtendPickTargetAfterTargetAgainstTheSameEdges) {
  const int32_t left = AddLine(30, -50, 30, 50), right = AddLine(70, -50, 70, 50);
  const int32_t a = AddLine(0, 0, 100, 0), b = AddLine(0, 20, 100, 20);
  Start("mnuModifyTrim");
  SelectEdges({left, right});
  Click(50, 0);
  EXPECT_EQ(d.Entities[a].Status, kErased);
  ExpectLine(b + 1, 70, 0, 100, 0);
  ExpectLine(b + 2, 0, 0, 30, 0);
  // A miss, then the next target: each click is picked where it falls.
  Click(50, 60);
  Click(50, 20);
  EXPECT_EQ(d.Entities[b].Status, kErased);
  ExpectLine(b + 3, 70, 20, 100, 20);
  ExpectLine(b + 4, 0, 20, 30, 20);
  EXPECT_EQ(core.State.ClickCount, 0);
  EXPECT_EQ(d.Selection.SelectionCount(), 2);

  // Extend the right piece of the first target back to the left edge.
  d.Entities[left].Status = kVisible;
  d.Selection.Clear();
  Start("mnuModifyExtend");
  SelectEdges({left});
  Click(75, 0);
  EXPECT_EQ(d.Entities[b + 1].Status, kErased);
  ExpectLine(d.EntityCount(), 30, 0, 100, 0);
}

TEST_F(EditPicksTest, OffsetByThePaletteDistanceOnTheSecondClick) {
  const struct {
    const char* box;
    double y;      // of the line offset
    double wantY;  // of the copy; NaN: no copy
  } cases[] = {{"10", -70, -60}, {"-10", -35, -45}, {"0", 0, 0}, {"abc", 35, NAN}, {"", 70, NAN}};
  Start("mnuModifyOffset");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    palette.boxes[0] = c.box;
    const int32_t line = AddLine(0, c.y, 100, c.y);
    Click(50, c.y);
    EXPECT_EQ(d.Entities[line].Status, kSelected);
    // The second click's place does not matter.
    Click(-150, 90);
    EXPECT_EQ(d.Entities[line].Status, kVisible);
    EXPECT_EQ(d.Selection.SelectionCount(), 0);
    EXPECT_EQ(core.State.ClickCount, 0);
    if (std::isnan(c.wantY)) {
      EXPECT_EQ(d.EntityCount(), line);
      EXPECT_EQ(d.StatusMessage, T("Khoảng cách phải là một số"));
    } else {
      ASSERT_EQ(d.EntityCount(), line + 1);
      ExpectLine(line + 1, 0, c.wantY, 100, c.wantY);
      EXPECT_EQ(d.Params.OffsetDistance, c.wantY - c.y);
    }
  }
  // Nothing picked: the second click offsets nothing.
  palette.boxes[0] = "2";
  const int32_t count = d.EntityCount();
  Click(-100, 50);
  Click(-100, 50);
  EXPECT_EQ(d.EntityCount(), count);
  EXPECT_EQ(core.State.ClickCount, 0);
}

TEST_F(EditPicksTest, BreakOnlySelects) {
  const int32_t line = AddLine(0, 0, 100, 0);
  Start("mnuModifyBreak");
  Click(50, 0);
  EXPECT_EQ(d.Entities[line].Status, kSelected);
  EXPECT_EQ(d.EntityCount(), line);
  ExpectLine(line, 0, 0, 100, 0);
}

}  // namespace
}  // namespace qv::draw
