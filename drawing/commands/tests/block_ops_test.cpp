/*
 * Checks MakeBlockFromSelection against a drawing set up the same way for each test: a lone point,
 * an older block "WALL", and three fresh entities selected in order. Refused names must leave the
 * block lists, the selection and the block-definition flag as they were, with exactly one status
 * message. An accepted name must copy the selected headers into a new block record at the end of
 * the list, erase them from the drawing, and empty the selection.
 */
#include "block_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../db/tests/recording_drawing_host.h"
#include "display.h"
#include "fake_canvas.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

// Each test gets a new Drawing wired to a recording host and a 400 by 200 fake canvas.
class BlockOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Matches the canvas size so that pixel and world mapping line up with the FakeCanvas.
    d.Display.SetScreenGeometry(400, 200);
    d.Display.Picture = &canvas;
    // An ASSERT in SetUp stops the test before any of the checks run.
    ASSERT_TRUE(d.InitKestDrawing());
    d.DefObjToLayer(kPoint, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {-190, -90, 0};
    d.AddEnt(kPoint, 0);
    // Fits the view to what exists so far, the point at (-190, -90), before the block and the
    // three entities are added.
    ZoomCmd(d, "Extents");
    // An older block "WALL" of one line.
    d.CurrentBlock = {};
    d.CurrentBlock.Name = "WALL";
    // Entities added between kBlock and kEndBlk go into the "WALL" definition and not into the
    // drawing.
    d.AddEnt(kBlock, 1);
    AddLine(0, 0, 1, 0);
    d.AddEnt(kEndBlk, 1);
    // Three entities to turn into a block: a line, a circle and a point.
    AddLine(10, 10, 30, 10);
    d.DefObjToLayer(kCircle, 1, kLinetypeContinuous, 5);
    d.DefPoint1 = {20, 20, 0};
    d.DefPoint2 = {20, 25, 0};
    // DefPoint2 lies 5 units above the centre, so the circle spans x from 15 to 25 and y from 15
    // to 25.
    d.AddEnt(kCircle, 1);
    d.DefObjToLayer(kPoint, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {40, 40, 0};
    d.AddEnt(kPoint, 1);
    // Entity numbers are 1-based and EntityCount is the last one, so this selects the line, the
    // circle and the point, in that order.
    for (int32_t e = d.EntityCount() - 2; e <= d.EntityCount(); ++e) ASSERT_TRUE(AddToSelection(d, e));
  }
  void AddLine(double x1, double y1, double x2, double y2) {
    d.DefObjToLayer(kLine, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {x1, y1, 0};
    d.DefPoint2 = {x2, y2, 0};
    d.AddEnt(kLine, 1);
  }

  RecordingDrawingHost host;
  Drawing d{&host};
  FakeCanvas canvas{400, 200};
};

TEST_F(BlockOpsTest, RefusedNameKeepsTheSelectionAndErasesNothing) {
  const struct {
    std::string name;
    std::string prompt;
  } cases[] = {
      {"", "Chưa có tên khối, đối tượng vẫn được chọn"},
      {"*PAPER_SPACE", "Không dùng được tên khối *PAPER_SPACE, đối tượng vẫn được chọn"},
      {"*MODEL_SPACE", "Không dùng được tên khối *MODEL_SPACE, đối tượng vẫn được chọn"},
      {"WALL", "Khối WALL đã có, đối tượng vẫn được chọn"},
      // Names the DXF file would take as another block's, or as one of its own.
      {"wall", "Tên khối wall trùng với khối WALL khi ghi ra tệp DXF, đối tượng vẫn được chọn"},
      {"*U1", "Không dùng được tên khối *U1, đối tượng vẫn được chọn"},
      {"*Model_Space", "Không dùng được tên khối *Model_Space, đối tượng vẫn được chọn"},
      {"W\tALL", "Khối W\tALL đã có, đối tượng vẫn được chọn"},
      {"w all", "Tên khối w all trùng với khối W\tALL khi ghi ra tệp DXF, đối tượng vẫn được chọn"},
  };
  // A block whose name holds a TAB, which the file writes as a blank.
  d.CurrentBlock = {};
  // The file writes the TAB as a blank, so "w all" in the cases above collides with this block
  // once case is ignored.
  d.CurrentBlock.Name = "W\tALL";
  d.AddEnt(kBlock, 0);
  d.AddEnt(kEndBlk, 0);
  // A snapshot taken after "W\tALL" is added, so no refused case may add a block or a block
  // entity.
  const int32_t blocks = d.BlockCount(), blockEntities = d.BlockEntityCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that a refusal shows exactly one message.
    host.statusTexts.clear();
    EXPECT_FALSE(MakeBlockFromSelection(d, c.name));
    EXPECT_EQ(d.StatusMessage, T(c.prompt));
    ASSERT_EQ(host.statusTexts.size(), 1u);
    EXPECT_EQ(host.statusTexts[0], T(c.prompt));
    EXPECT_EQ(d.BlockCount(), blocks);
    EXPECT_EQ(d.BlockEntityCount(), blockEntities);
    EXPECT_EQ(d.InBlockDef, kFalse);
    ASSERT_EQ(d.Selection.SelectionCount(), 3);
    for (int32_t s = 1; s <= 3; ++s)
      EXPECT_EQ(d.Entities[d.Selection.SelectionList[s]].Status, kSelected);
  }
}

TEST_F(BlockOpsTest, SelectionBecomesTheBlockAndLeavesTheDrawing) {
  const int32_t first = d.EntityCount() - 2;
  const int32_t before = d.BlockEntityCount();
  // Line type 3 should become the block's LineType.
  d.CurrentLinetype = 3;
  // Only X and Y of this point give the base point; its Z of 7 gives way to CurrentBlock's Z of 4.
  d.DefPoint1 = {10, 10, 7};
  d.CurrentBlock.BasePoint.Z = 4;
  ASSERT_TRUE(MakeBlockFromSelection(d, "DOOR"));

  const int32_t b = d.FindBlock("DOOR");
  // The new block is appended, so it is the last one.
  ASSERT_EQ(b, d.BlockCount());
  const BlockRecord& blk = d.Blocks[b];
  EXPECT_EQ(blk.BasePoint.X, 10);
  EXPECT_EQ(blk.BasePoint.Y, 10);
  EXPECT_EQ(blk.BasePoint.Z, 4);
  EXPECT_EQ(blk.Color, kColorByLayer);
  EXPECT_EQ(blk.LineType, 3);
  EXPECT_EQ(blk.Flags, 1);
  // Block entities are appended after the existing ones, so the three take numbers before+1 to
  // before+3.
  EXPECT_EQ(blk.FirstEntity, before + 1);
  EXPECT_EQ(blk.LastEntity, before + 3);
  // The headers go over unchanged, in selection order, sharing the world records.
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(d.BlockEntities[before + 1 + k].Kind, d.Entities[first + k].Kind);
    EXPECT_EQ(d.BlockEntities[before + 1 + k].Index, d.Entities[first + k].Index);
    EXPECT_EQ(d.BlockEntities[before + 1 + k].Color, d.Entities[first + k].Color);
    EXPECT_EQ(d.Entities[first + k].Status, kErased);
  }
  // The window spans the selected extents: min X 10 from the line's start, max Y 40 from the
  // point, which lies above the circle's top at 25.
  EXPECT_EQ(blk.Window.Min.X, 10);
  EXPECT_EQ(blk.Window.Max.Y, 40);
  EXPECT_EQ(d.Selection.SelectionCount(), 0);
  EXPECT_EQ(d.InBlockDef, kFalse);
  // Erasing the three entities reports the deletion count in the status bar.
  EXPECT_NE(std::find(host.statusTexts.begin(), host.statusTexts.end(), T("Xóa 3 đối tượng")),
            host.statusTexts.end());
  // A second block of the same name is refused.
  EXPECT_FALSE(MakeBlockFromSelection(d, "DOOR"));
}

}  // namespace
}  // namespace qv::draw
