#include <gtest/gtest.h>

#include "drawing.h"
#include "recording_drawing_host.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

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

}  // namespace
}  // namespace qv::draw
