/*
 * Tests the command steps that run on a single click once something is picked or selected: Divide,
 * Measure, Block and Hatch, driven through the CoreTest fixture's command core. Selected puts
 * entities in the selection and sets the command as a finished selection would, so the next Click
 * runs the step. ExpectEnded checks that the core has gone back to "End" with no option and no
 * count. Divide and Measure read the first palette box and add points along the picked line. Block
 * takes its name and base point from a dialog stub, and Hatch names each block from a counter kept
 * in the core state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "display.h"
#include "fake_canvas.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

class EditStepsTest : public CoreTest {
 protected:
  // The command as the mouse-up leaves it after the selection of `entities`.
  void Selected(const std::string& command, const std::vector<int32_t>& entities) {
    for (const int32_t e : entities) ASSERT_TRUE(AddToSelection(d, e));
    // Both the command and its option take the command's name, and ClickCount is reset so the
    // coming click is the step's first.
    core.State.CurrentCommand = core.State.CommandOption = command;
    core.State.ClickCount = 0;
  }
  void ExpectEnded() {
    EXPECT_EQ(core.State.CurrentCommand, "End");
    EXPECT_EQ(core.State.CommandOption, "");
    EXPECT_EQ(core.State.ClickCount, 0);
  }
};

TEST_F(EditStepsTest, DivideAndMeasureThePickedEntity) {
  const struct {
    const char* item;
    std::string box;
    double clickX;  // on the line from (0, y) to (10, y) at 5; elsewhere nothing is picked
    std::vector<double> want;
    const char* prompt;
  } cases[] = {
      {"mnuModifyDivide", "4", 5, {2.5, 5, 7.5}, "4 phần"},
      {"mnuModifyDivide", "0", 5, {}, "0 phần"},
      {"mnuModifyDivide", "4", 100, {}, "4 phần"},
      {"mnuModifyMeasure", "3", 5, {3, 6, 9}, "Chiều dài =3"},
      {"mnuModifyMeasure", "2.5", 5, {2.5, 5, 7.5, 10}, "Chiều dài =2.5"},
      {"mnuModifyMeasure", "0", 5, {}, "Chiều dài =0"},
      // A mistyped value that would bury the line under points adds none.
      {"mnuModifyDivide", "1e9", 5, {}, "Quá nhiều điểm (hơn 100000), không chia đối tượng"},
      {"mnuModifyMeasure", "0.00001", 5, {}, "Quá nhiều điểm (hơn 100000), không chia đối tượng"},
  };
  double y = -100;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.box);
    y += 20;
    const int32_t line = AddLine(0, y, 10, y);
    core.StartMenuItem(*FindMenuStarter(c.item));
    palette.boxes[0] = c.box;
    Click(c.clickX, y);
    ASSERT_EQ(d.EntityCount(), line + static_cast<int32_t>(c.want.size()));
    for (size_t k = 0; k < c.want.size(); ++k) {
      const EntityHeader& h = d.Entities[line + 1 + static_cast<int32_t>(k)];
      ASSERT_EQ(h.Kind, kPoint);
      EXPECT_DOUBLE_EQ(d.Points[h.Index].X, c.want[k]);
      EXPECT_EQ(d.Points[h.Index].Y, y);
    }
    EXPECT_EQ(d.StatusMessage, T(c.prompt));
    EXPECT_EQ(core.State.CommandOption, "");
    EXPECT_EQ(core.State.ClickCount, 0);
    EXPECT_EQ(d.Selection.SelectionCount(), 0);
    EXPECT_EQ(d.Entities[line].Status, kVisible);
    // The step is emptied: a further click does nothing.
    Click(5, y);
    EXPECT_EQ(d.EntityCount(), line + static_cast<int32_t>(c.want.size()));
  }
}

TEST_F(EditStepsTest, BlockClickOpensTheDialogThenMakesTheBlock) {
  const int32_t a = AddLine(0, 0, 10, 0), b = AddLine(0, 5, 10, 5);
  // The stub answers only the block dialog, as its OK button would, setting the name and the base
  // point that the block then takes.
  dialogs.onOpen = [&](std::string_view form) {
    if (form != "FrmBlockMake") return;
    d.Params.CurrentBlockName = "B1";
    d.DefPoint1 = {2, 3, 0};
  };
  Selected("Block", {a, b});
  Click(50, 50);
  ExpectEnded();
  ASSERT_EQ(dialogs.opened, std::vector<std::string>{"FrmBlockMake"});
  const int32_t blk = d.FindBlock("B1");
  ASSERT_GE(blk, 1);
  EXPECT_EQ(d.Blocks[blk].BasePoint.X, 2);
  EXPECT_EQ(d.Blocks[blk].BasePoint.Y, 3);
  // A difference of 1 between the inclusive ends means both selected lines went into the block,
  // and the originals are left erased.
  EXPECT_EQ(d.Blocks[blk].LastEntity - d.Blocks[blk].FirstEntity, 1);
  EXPECT_EQ(d.Entities[a].Status, kErased);
  EXPECT_EQ(d.Entities[b].Status, kErased);

  // The dialog left the same name again: nothing moves and the selection stays.
  const int32_t c = AddLine(0, 9, 10, 9);
  Selected("Block", {c});
  Click(50, 50);
  ExpectEnded();
  EXPECT_EQ(d.StatusMessage, T("Khối B1 đã có, đối tượng vẫn được chọn"));
  // BlockCount still equal to the first block's index shows that no second block was added under
  // the taken name.
  EXPECT_EQ(d.BlockCount(), blk);
  ASSERT_EQ(d.Selection.SelectionCount(), 1);
  EXPECT_EQ(d.Entities[c].Status, kSelected);
}

TEST_F(EditStepsTest, HatchClickHatchesAndEndsTheCommand) {
  // Each pass draws a circle from DefPoint1 and DefPoint2, selects it and clicks anywhere.
  // HatchCounter names the blocks, so they come out as _X1 and then _X2.
  for (const char* name : {"_X1", "_X2"}) {
    SCOPED_TRACE(name);
    d.DefObjToLayer(kCircle, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {0, 0, 0};
    d.DefPoint2 = {0, 40, 0};
    d.AddEnt(kCircle, 1);
    Selected("Hatch", {d.EntityCount()});
    Click(-150, 80);
    ExpectEnded();
    EXPECT_GE(d.FindBlock(name), 1);
    EXPECT_EQ(d.Entities[d.EntityCount()].Kind, kInsert);
  }
  EXPECT_EQ(core.State.HatchCounter, 2);
}

}  // namespace
}  // namespace qv::draw
