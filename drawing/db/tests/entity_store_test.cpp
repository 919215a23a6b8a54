#include <gtest/gtest.h>

#include "display.h"
#include "drawing.h"
#include "recording_drawing_host.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

constexpr double kHalfPiForTest = 1.570796326794895;

class EntityStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(d.InitKestDrawing()); }

  void AddLine(double x1, double y1, double x2, double y2, int layer = 1) {
    d.DefObjToLayer(kLine, layer, 2, 256);
    d.DefPoint1 = {x1, y1, 0};
    d.DefPoint2 = {x2, y2, 0};
    d.AddEnt(kLine, 0);
  }

  RecordingDrawingHost host;
  Drawing d{&host};
};

TEST_F(EntityStoreTest, PolylineOwnsTheVerticesBetweenItsHeaderAndSeqend) {
  AddLine(0, 0, 1, 1);
  d.DefObjToLayer(kPolyline, 1, 2, 256);
  d.CurrentEntity.Flags = 1;
  d.AddEnt(kPolyline, 0);
  for (double x : {0.0, 10.0, 10.0}) {
    d.DefPoint1 = {x, x * 2, 3};
    d.AddEnt(kVertex, 0);
  }
  d.AddEnt(kSeqEnd, 0);
  ASSERT_EQ(d.PolylineCount(), 1);
  EXPECT_EQ(d.Polylines[1].FirstVertex, 1);
  EXPECT_EQ(d.Polylines[1].LastVertex, 3);
  EXPECT_EQ(d.VertexCount(), 3);
  EXPECT_DOUBLE_EQ(d.Vertices[3].Z, 3);
  ASSERT_EQ(d.EntityCount(), 2);
  EXPECT_EQ(d.Entities[2].Kind, kPolyline);
  EXPECT_EQ(d.Entities[2].Flags, 1);
  EXPECT_EQ(d.Entities[2].Index, 1);

  // A polyline closed at once owns no vertex.
  d.DefObjToLayer(kPolyline, 1, 2, 256);
  d.AddEnt(kPolyline, 0);
  d.AddEnt(kSeqEnd, 0);
  EXPECT_EQ(d.Polylines[2].FirstVertex, 4);
  EXPECT_EQ(d.Polylines[2].LastVertex, 3);
}

TEST_F(EntityStoreTest, StatusFollowsTheLayerFlags) {
  d.SetLayer("Off", 2, -3, kLayerOn);
  d.SetLayer("Frozen", 2, 3, kLayerOn | kLayerFrozen);
  d.SetLayer("OffFrozen", 2, -3, kLayerFrozen);
  const struct {
    const char* layer;
    uint8_t status;
  } cases[] = {{"0", kVisible}, {"Off", kHidden}, {"Frozen", kFrozen}, {"OffFrozen", kHidden}};
  for (const auto& c : cases) {
    AddLine(0, 0, 1, 1, d.GetOrAddLayer(c.layer));
    EXPECT_EQ(d.Entities[d.EntityCount()].Status, c.status) << c.layer;
    EXPECT_EQ(d.CurrentEntity.Status, c.status) << c.layer;
  }
}


TEST_F(EntityStoreTest, WorldRecordsOfEachKind) {
  // An unknown kind changes nothing, not even the work header.
  d.DefObjToLayer(kLine, 1, 2, 256);
  d.CurrentEntity.Index = 77;
  d.AddEnt(4, 1);
  EXPECT_EQ(d.EntityCount(), 0);
  EXPECT_EQ(d.CurrentEntity.Index, 77);
  EXPECT_EQ(d.CurrentEntity.Status, 0);

  d.DefPoint0 = {10, 0, 5};  // arc start
  d.DefPoint1 = {0, 0, 9};   // centre / line start / point
  d.DefPoint2 = {0, 3, 4};   // arc end direction only, circle's rim, line end
  d.DefObjToLayer(kLine, 1, 2, 256);
  d.AddEnt(kLine, 0);
  EXPECT_EQ(d.Lines[1].P1.Z, 9);
  EXPECT_EQ(d.Lines[1].P2.Z, 4);
  d.DefObjToLayer(kPoint, 1, 2, 256);
  d.AddEnt(kPoint, 0);
  EXPECT_EQ(d.Points[1].Z, 9);
  d.DefObjToLayer(kCircle, 1, 2, 256);
  d.AddEnt(kCircle, 0);
  EXPECT_EQ(d.Circles[1].Radius, 3);
  EXPECT_EQ(d.Circles[1].Centre.Z, 0);
  d.StatusMessage = "Arc";
  d.DefObjToLayer(kArc, 1, 2, 256);
  d.AddEnt(kArc, 0);
  EXPECT_EQ(d.Arcs[1].Radius, 10);  // the end point's distance does not count
  EXPECT_EQ(d.Arcs[1].StartAngle, 0);
  EXPECT_NEAR(d.Arcs[1].EndAngle, kHalfPiForTest, 1e-15);
  EXPECT_EQ(d.Arcs[1].Centre.Z, 0);
  ASSERT_EQ(host.statusTexts.size(), 1u);
  EXPECT_EQ(host.statusTexts[0], "Arc");
  d.CurrentText.Text = "ABC";
  d.DefObjToLayer(kText, 1, 2, 256);
  d.AddEnt(kText, 0);
  EXPECT_EQ(d.Texts[1].Text, "ABC");
  EXPECT_EQ(d.Texts[1].Justify, 17);
  d.CurrentAttdef.Tag = "TAG";
  d.DefObjToLayer(kAttdef, 1, 2, 256);
  d.AddEnt(kAttdef, 0);
  EXPECT_EQ(d.Attdefs[1].Tag, "TAG");

  const uint8_t kinds[] = {kLine, kPoint, kCircle, kArc, kText, kAttdef};
  ASSERT_EQ(d.EntityCount(), 6);
  for (int e = 1; e <= 6; ++e) {
    EXPECT_EQ(d.Entities[e].Kind, kinds[e - 1]);
    EXPECT_EQ(d.Entities[e].Index, 1);
    EXPECT_EQ(d.Entities[e].Status, kVisible);
  }
}

TEST_F(EntityStoreTest, HeaderFieldsAreRoundedAndLayersChecked) {
  d.DefObjToLayer(1.4, 2.5, 3.5, 5);
  EXPECT_EQ(d.CurrentEntity.Kind, 1);
  EXPECT_EQ(d.CurrentEntity.Layer, 2);
  EXPECT_EQ(d.CurrentEntity.LineType, 4);
  EXPECT_EQ(d.CurrentEntity.Color, 5);
  EXPECT_EQ(d.CurrentEntity.Flags, 0);
  // No layer 2 exists: the entity goes to layer "0" instead of reading past the table.
  d.AddEnt(kLine, 0);
  EXPECT_EQ(d.Entities[1].Layer, 1);
  EXPECT_EQ(d.Entities[1].Status, kVisible);
  // The header keeps kinds in five bits: a number past them names no kind rather
  // than another one (200 would otherwise read as an ARC).
  d.DefObjToLayer(200, 1, 2, 5);
  EXPECT_EQ(d.CurrentEntity.Kind, 0);
  d.DefObjToLayer(kVertex, 1, 2, 5);
  EXPECT_EQ(d.CurrentEntity.Kind, kVertex);
}

// Mode 0 stores the world record only; whoever converts such an entity on its own
// still gets its virtual record, and the full conversion gives every one of them.
TEST_F(EntityStoreTest, EntitiesStoredInModeZeroAreConvertedWhenAsked) {
  d.Display.SetScreenGeometry(800, 600);
  AddLine(0, 0, 100, 50);
  ZoomCmd(d, "Extents");
  ASSERT_EQ(d.Display.VrtLines.size(), d.Lines.size());
  const VrtLine first = d.Display.VrtLines[1];
  AddLine(0, 0, 100, 50);
  EXPECT_LT(d.Display.VrtLines.size(), d.Lines.size());
  EntToVrt(d, d.Entities[2]);
  ASSERT_EQ(d.Display.VrtLines.size(), d.Lines.size());
  EXPECT_EQ(d.Display.VrtLines[2].X1, first.X1);
  EXPECT_EQ(d.Display.VrtLines[2].Y2, first.Y2);
  EXPECT_NE(first.X1, first.X2);
}

TEST_F(EntityStoreTest, InsertsTakeTheirAttributes) {
  d.CurrentBlock = {};
  d.CurrentBlock.Name = "ATT";
  d.CurrentBlock.Flags = 2;
  d.AddEnt(kBlock, 0);
  d.AddEnt(kEndBlk, 0);
  d.CurrentBlock.Name = "PLAIN";
  d.CurrentBlock.Flags = 0;
  d.AddEnt(kBlock, 0);
  d.AddEnt(kEndBlk, 0);
  ASSERT_EQ(d.BlockCount(), 2);

  d.DefObjToLayer(kInsert, 1, 2, 256);
  d.DefPoint1 = {1, 2, 3};
  d.InsertParams.InsertBlockIndex = 1;
  d.InsertParams.InsertRotation = 0.5;
  d.InsertParams.InsertScaleX = 2;
  d.AddEnt(kInsert, 0);
  for (const char* tag : {"A", "B"}) {
    d.CurrentAttrib.Tag = tag;
    d.AddEnt(kAttrib, 0);
  }
  d.AddEnt(kSeqEnd, 0);
  const InsertRecord& ins = d.Inserts[1];
  EXPECT_EQ(ins.FirstAttrib, 1);
  EXPECT_EQ(ins.LastAttrib, 2);
  EXPECT_EQ(ins.BlockIndex, 1);
  EXPECT_EQ(ins.InsPoint.Z, 3);
  EXPECT_EQ(ins.Rotation, 0.5);
  EXPECT_EQ(ins.ScaleX, 2);
  EXPECT_EQ(d.Attribs[2].Tag, "B");
  EXPECT_EQ(d.EntityCount(), 1);  // the attributes have no header

  for (int16_t block : {2, 0, 99}) {  // no attribute flag, and indices naming no block
    d.DefObjToLayer(kInsert, 1, 2, 256);
    d.InsertParams.InsertBlockIndex = block;
    d.AddEnt(kInsert, 0);
    EXPECT_EQ(d.Inserts.back().FirstAttrib, 0) << block;
  }
  // A SEQEND after anything else changes nothing.
  d.DefObjToLayer(kLine, 1, 2, 256);
  d.AddEnt(kSeqEnd, 0);
  EXPECT_EQ(d.Inserts[1].LastAttrib, 2);
}

TEST_F(EntityStoreTest, BlockDefinitions) {
  AddLine(0, 0, 1, 1);
  d.CurrentBlock.Name = "B1";
  d.CurrentEntity.Status = 0;
  d.AddEnt(kBlock, 0);
  EXPECT_EQ(d.InBlockDef, kTrue);
  AddLine(0, 0, 2, 2);
  AddLine(0, 0, 3, 3);
  d.AddEnt(kEndBlk, 0);
  EXPECT_EQ(d.InBlockDef, kFalse);
  ASSERT_EQ(d.BlockCount(), 1);
  EXPECT_EQ(d.Blocks[1].Name, "B1");
  EXPECT_EQ(d.Blocks[1].FirstEntity, 1);
  EXPECT_EQ(d.Blocks[1].LastEntity, 2);
  EXPECT_EQ(d.EntityCount(), 1);
  ASSERT_EQ(d.BlockEntityCount(), 2);
  EXPECT_EQ(d.BlockEntities[2].Index, 3);   // world records share the kind's array
  EXPECT_EQ(d.BlockEntities[2].Status, 0);  // no status inside a definition
  EXPECT_EQ(d.LineCount(), 3);

  // Reserved, taken and empty names make no block; their entities belong to none.
  for (const char* name : {"*MODEL_SPACE", "*PAPER_SPACE", "B1", ""}) {
    d.CurrentBlock.Name = name;
    d.AddEnt(kBlock, 0);
    AddLine(5, 5, 6, 6);
    d.AddEnt(kEndBlk, 0);
    EXPECT_EQ(d.BlockCount(), 1) << name;
    EXPECT_EQ(d.Blocks[1].LastEntity, 2) << name;
  }
  EXPECT_EQ(d.BlockEntityCount(), 6);
  EXPECT_EQ(d.EntityCount(), 1);
}

// What was appended since a mark is withdrawn whole: headers, out of the quadtree,
// world and virtual records; records stay when block entities may use them.
TEST_F(EntityStoreTest, TakeBackToAMarkWithdrawsHeadersAndRecords) {
  d.DefObjToLayer(kLine, 1, 2, 256);
  d.AddEnt(kLine, 1);
  const Drawing::StoreMark mark = d.MarkStore();
  const size_t vrtLines = d.Display.VrtLines.size();
  d.DefObjToLayer(kLine, 1, 2, 256);
  d.AddEnt(kLine, 1);
  d.DefObjToLayer(kPolyline, 1, 2, 256);
  d.AddEnt(kPolyline, 1);
  for (double x : {0.0, 10.0}) {
    d.DefPoint1 = {x, x, 0};
    d.AddEnt(kVertex, 1);
  }
  d.AddEnt(kSeqEnd, 1);
  ASSERT_EQ(d.EntityCount(), 3);
  ASSERT_EQ(d.Display.VrtVertices.size(), 3u);
  const Drawing::StoreMark longer = d.MarkStore();
  d.TakeBackTo(mark);
  EXPECT_EQ(d.EntityCount(), 1);
  EXPECT_EQ(d.LineCount(), 1);
  EXPECT_EQ(d.PolylineCount(), 0);
  EXPECT_EQ(d.VertexCount(), 0);
  EXPECT_EQ(d.Display.VrtLines.size(), vrtLines);
  EXPECT_EQ(d.Display.VrtVertices.size(), 1u);
  for (const QuadNode& node : d.Display.Quads.Quads)
    for (const int32_t e : node.Ents) EXPECT_LE(e, 1);
  // A mark of a longer store (as of a drawing before it started anew) withdraws nothing.
  d.TakeBackTo(longer);
  EXPECT_EQ(d.EntityCount(), 1);
  EXPECT_EQ(d.LineCount(), 1);

  // A block defined since: its entities may use the newer records, which stay.
  const Drawing::StoreMark beforeBlock = d.MarkStore();
  d.CurrentBlock.Name = "B";
  d.AddEnt(kBlock, 0);
  AddLine(0, 0, 2, 2);
  d.AddEnt(kEndBlk, 0);
  AddLine(0, 0, 3, 3);
  d.TakeBackTo(beforeBlock);
  EXPECT_EQ(d.EntityCount(), 1);
  EXPECT_EQ(d.LineCount(), 3);
}

TEST_F(EntityStoreTest, EraseSelectedAndWorkLists) {
  for (int i = 0; i < 4; ++i) AddLine(i, 0, i, 1);
  d.EraseSelected();  // nothing selected: no redraw, no status text
  EXPECT_TRUE(host.statusTexts.empty());
  for (int32_t e : {1, 3, 4}) {
    d.Selection.SelectionList.push_back(e);
    d.Entities[e].Status = kSelected;
  }
  d.EraseSelected();
  ASSERT_EQ(host.statusTexts.size(), 1u);
  EXPECT_EQ(host.statusTexts[0], T("Xóa ") + "3" + T(" đối tượng"));
  const uint8_t statuses[] = {kErased, kVisible, kErased, kErased};
  for (int e = 1; e <= 4; ++e) EXPECT_EQ(d.Entities[e].Status, statuses[e - 1]) << e;
  EXPECT_EQ(d.Selection.SelectionCount(), 0);
  EXPECT_EQ(d.LineCount(), 4);  // erased entities keep their records

  d.TakeBackEntities(2);
  EXPECT_EQ(d.EntityCount(), 2);
  d.TakeBackEntities(7);
  EXPECT_EQ(d.EntityCount(), 2);

  for (int i = 0; i < 3; ++i) d.AddPolyPoint(i, i + 1, i + 2);
  EXPECT_EQ(d.PolyPointCount(), 3);
  EXPECT_EQ(d.PolyPointY[3], 3);
  d.ClearPolyPoints();
  EXPECT_EQ(d.PolyPointCount(), 0);
  d.AddIntersPoint(1, 2);
  EXPECT_EQ(d.IntersPointCount(), 1);
  EXPECT_EQ(d.IntersPoints[1].Y, 2);
  d.ClearIntersPoints();
  EXPECT_EQ(d.IntersPointCount(), 0);
}

}  // namespace
}  // namespace qv::draw
