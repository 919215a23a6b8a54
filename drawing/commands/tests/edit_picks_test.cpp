// The click protocols of Trim, Extend, Break and Offset, driven through the command
// core with presses and releases in pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core_fixture.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

class EditPicksTest : public CoreTest {
 protected:
  void ExpectLine(int32_t e, double x1, double y1, double x2, double y2) {
    ASSERT_LE(e, d.EntityCount());
    ASSERT_EQ(d.Entities[e].Kind, kLine);
    const LineRecord& l = LineOf(e);
    EXPECT_NEAR(l.P1.X, x1, 1e-9);
    EXPECT_NEAR(l.P1.Y, y1, 1e-9);
    EXPECT_NEAR(l.P2.X, x2, 1e-9);
    EXPECT_NEAR(l.P2.Y, y2, 1e-9);
  }
};

TEST_F(EditPicksTest, TrimAndExtendPickTargetAfterTargetAgainstTheSameEdges) {
  const int32_t left = AddLine(30, -50, 30, 50), right = AddLine(70, -50, 70, 50);
  const int32_t a = AddLine(0, 0, 100, 0), b = AddLine(0, 20, 100, 20);
  Start("mnuModifyTrim");
  // A crossing box (dragged to the left) over both edges, clear of the targets.
  Drag(80, 45, 20, 30);
  EXPECT_EQ(d.Entities[left].Status, kSelected);
  EXPECT_EQ(d.Entities[right].Status, kSelected);
  EXPECT_EQ(core.State.CommandOption, "Select Object");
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
  ClearSelection(d);
  Start("mnuModifyExtend");
  Click(30, 40);
  EXPECT_EQ(d.Entities[left].Status, kSelected);
  Click(80, 0);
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
