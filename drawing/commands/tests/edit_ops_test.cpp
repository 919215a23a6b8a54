/*
 * Tests for the editing operations on a Drawing: transforming, moving, copying, scaling, rotating,
 * dividing, measuring and offsetting entities. The fixture starts a drawing on a 400 x 200 fake
 * canvas and builds entities through the shared test helpers. It selects entities by writing the
 * selection list and each header's status directly. Results are read back through each header's
 * Index into the per-kind record arrays (Lines, Circles, Arcs, Polylines with Vertices, Points).
 * Entities are numbered so that EntityCount() is the newest, which lets the tests find copies and
 * added points as the numbers just after a given entity.
 */
#include "edit_ops.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "display.h"
#include "fake_canvas.h"
#include "geometry.h"
#include "test_entities.h"

namespace qv::draw {
namespace {

class EditOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT_TRUE in SetUp ends the test before its body runs if the drawing cannot be started on
    // the canvas.
    ASSERT_TRUE(test::StartOnPicture(d, canvas, 190, 90));
  }
  int32_t AddLine(double x1, double y1, double x2, double y2) { return test::AddLine(d, x1, y1, x2, y2); }
  int32_t AddCircle(double x, double y, double r) { return test::AddCircle(d, x, y, r); }
  int32_t AddArc(double r, double start, double end) { return test::AddArc(d, r, start, end); }
  int32_t AddText(int32_t rotation) {
    // The text is defined on layer 1 with a continuous linetype before it is added, in the same
    // way the insert tests below define their inserts.
    d.DefObjToLayer(kText, 1, kLinetypeContinuous, 256);
    // CurrentText is cleared first so no field from an earlier text carries into this one.
    d.CurrentText = {};
    d.CurrentText.Text = "A";
    d.CurrentText.Height = 1;
    d.CurrentText.Rotation = rotation;
    d.AddEnt(kText, 1);
    // AddEnt appends, so the count is the number of the text just added.
    return d.EntityCount();
  }
  int32_t AddPolyline(const test::Pts& v, bool closed) { return test::AddPolyline(d, v, closed); }
  std::vector<std::pair<double, double>> VerticesOf(int32_t e) const {
    const PolylineRecord& p = d.Polylines[d.Entities[e].Index];
    std::vector<std::pair<double, double>> out;
    // A polyline's vertices are the inclusive range FirstVertex..LastVertex in the shared Vertices
    // array; only X and Y are returned.
    for (int32_t k = p.FirstVertex; k <= p.LastVertex; ++k) {
      out.emplace_back(d.Vertices[k].X, d.Vertices[k].Y);
    }
    return out;
  }
  void Select(std::vector<int32_t> entities) {
    d.Selection.Clear();
    for (int32_t e : entities) {
      d.Selection.SelectionList.push_back(e);
      // Both the list and each header's status are set, so the two agree as they would after a
      // real selection.
      d.Entities[e].Status = kSelected;
    }
  }
  // The POINT entities added after entity `after`.
  std::vector<std::pair<double, double>> PointsAfter(int32_t after) const {
    std::vector<std::pair<double, double>> out;
    // Every entity after `after` is checked to be a POINT before its coordinates are read.
    for (int32_t e = after + 1; e <= d.EntityCount(); ++e) {
      EXPECT_EQ(d.Entities[e].Kind, kPoint);
      const Point3D& p = d.Points[d.Entities[e].Index];
      out.emplace_back(p.X, p.Y);
    }
    return out;
  }

  Drawing d;
  FakeCanvas canvas{400, 200};
};

TEST_F(EditOpsTest, TransformScalesThenTurnsEachKind) {
  const Point3D origin{0, 0, 0};
  // Scale 2 about the origin doubles the circle and its distance.
  const int32_t c1 = AddCircle(5, 0, 1);
  // The arguments are the entity, the base point, the turn in radians, then the X and Y factors.
  TransformEntity(d, d.Entities[c1], origin, 0, 2, 2);
  const CircleRecord& r1 = d.Circles[d.Entities[c1].Index];
  EXPECT_DOUBLE_EQ(r1.Radius, 2);
  EXPECT_DOUBLE_EQ(r1.Centre.X, 10);
  EXPECT_DOUBLE_EQ(r1.Centre.Y, 0);
  // Unequal factors keep a circle round with the Y factor.
  const int32_t c2 = AddCircle(1, 1, 2);
  // Factors 3 and 1 move the centre from (1, 1) to (3, 1), but the radius follows the Y factor and
  // stays 2.
  TransformEntity(d, d.Entities[c2], origin, 0, 3, 1);
  EXPECT_DOUBLE_EQ(d.Circles[d.Entities[c2].Index].Radius, 2);
  EXPECT_DOUBLE_EQ(d.Circles[d.Entities[c2].Index].Centre.X, 3);

  // Arc angles turn and stay within [0, 2pi).
  const struct {
    double start, end, angle, wantStart, wantEnd;
  } arcs[] = {
      {5, 6, 1, 6, 7 - kDrawTwoPi},
      {0.5, 1, -1, kDrawTwoPi - 0.5, 0},
  };
  for (const auto& a : arcs) {
    const int32_t e = AddArc(3, a.start, a.end);
    TransformEntity(d, d.Entities[e], origin, a.angle, 1, 1);
    const ArcRecord& r = d.Arcs[d.Entities[e].Index];
    EXPECT_NEAR(r.StartAngle, a.wantStart, 1e-9) << a.start;
    EXPECT_NEAR(r.EndAngle, a.wantEnd, 1e-9) << a.start;
    EXPECT_NEAR(r.Radius, 3, 1e-12);
  }

  // Text rotation in tenths of a degree.
  const struct {
    int32_t rotation;
    double angle;
    int32_t want;
  } texts[] = {{0, 1.5707963267949, 900}, {900, -kDrawPi / 4, 450}};
  for (const auto& t : texts) {
    const int32_t e = AddText(t.rotation);
    TransformEntity(d, d.Entities[e], origin, t.angle, 1, 1);
    EXPECT_EQ(d.Texts[d.Entities[e].Index].Rotation, t.want);
  }

  // A polyline turns every vertex about the base; Z is left alone.
  const int32_t p = AddPolyline({{2, 1}, {3, 1}}, false);
  d.Vertices[d.Polylines[d.Entities[p].Index].FirstVertex].Z = 7;
  // Turning a quarter turn about (1, 1): (2, 1) is 1 right of the base and goes to 1 above it, (1,
  // 2); (3, 1) goes to (1, 3).
  TransformEntity(d, d.Entities[p], {1, 1, 0}, kDrawHalfPi, 1, 1);
  const auto v = VerticesOf(p);
  EXPECT_NEAR(v[0].first, 1, 1e-12);
  EXPECT_NEAR(v[0].second, 2, 1e-12);
  EXPECT_NEAR(v[1].first, 1, 1e-12);
  EXPECT_NEAR(v[1].second, 3, 1e-12);
  EXPECT_EQ(d.Vertices[d.Polylines[d.Entities[p].Index].FirstVertex].Z, 7);
}

TEST_F(EditOpsTest, InsertCarriesItsAttributes) {
  BlockRecord b;
  b.Name = "B";
  b.Flags = 2;
  d.Blocks.push_back(b);
  d.DefObjToLayer(kInsert, 1, kLinetypeContinuous, 256);
  d.DefPoint1 = {1, 0, 0};
  // The new block is the last one, so its index is the block count after the push.
  d.InsertParams.InsertBlockIndex = static_cast<int16_t>(d.BlockCount());
  d.InsertParams.InsertScaleX = d.InsertParams.InsertScaleY = 1;
  d.AddEnt(kInsert, 1);
  const int32_t ins = d.EntityCount();
  d.CurrentAttrib = {};
  d.CurrentAttrib.AlignPoint = {2, 0, 0};
  d.CurrentAttrib.Height = 1;
  d.AddEnt(kAttrib, 1);
  // The sequence end closes the insert's run of attributes.
  d.AddEnt(kSeqEnd, 1);

  // Scaling by 2 and 3 takes the insert point (1, 0) to (2, 0) and the attribute's (2, 0) to (4,
  // 0). The move of (1, 1) then gives (3, 1) and (5, 1). The attribute's height 1 follows the Y
  // factor to 3.
  TransformEntity(d, d.Entities[ins], {0, 0, 0}, 0, 2, 3);
  MoveEntity(d, d.Entities[ins], 1, 1);
  const InsertRecord& r = d.Inserts[d.Entities[ins].Index];
  EXPECT_DOUBLE_EQ(r.InsPoint.X, 3);
  EXPECT_DOUBLE_EQ(r.ScaleY, 3);
  EXPECT_DOUBLE_EQ(d.Attribs[1].AlignPoint.X, 5);
  EXPECT_DOUBLE_EQ(d.Attribs[1].AlignPoint.Y, 1);
  EXPECT_DOUBLE_EQ(d.Attribs[1].Height, 3);

  // The copy takes its own attributes, closed by their sequence end.
  Select({ins});
  // The copy gets a fresh attribute record at index 2 instead of sharing record 1, and it keeps
  // the moved positions.
  CopySelection(d, false);
  const InsertRecord& copy = d.Inserts[d.Entities[d.EntityCount()].Index];
  EXPECT_EQ(copy.FirstAttrib, 2);
  EXPECT_EQ(copy.LastAttrib, 2);
  EXPECT_DOUBLE_EQ(copy.InsPoint.X, 3);
  EXPECT_DOUBLE_EQ(d.Attribs[2].AlignPoint.X, 5);
}

TEST_F(EditOpsTest, MoveSelectionShiftsEveryEntityByTheSameAmount) {
  const int32_t l = AddLine(0, 0, 1, 1);
  const int32_t p = AddPolyline({{0, 0}, {2, 0}}, false);
  Select({l, p});
  // A zero move leaves the line as it was, P2 still at (1, 1).
  MoveSelection(d, 0, 0);
  EXPECT_EQ(d.Lines[d.Entities[l].Index].P2.X, 1);
  // Preview steps then the rest of the way: the total is the click minus the base.
  MoveSelection(d, 12.5, 3);
  MoveSelection(d, 30 - 12.5, 40 - 3);
  EXPECT_EQ(d.Lines[d.Entities[l].Index].P1.X, 30);
  EXPECT_EQ(d.Lines[d.Entities[l].Index].P2.Y, 41);
  EXPECT_EQ(VerticesOf(p), (std::vector<std::pair<double, double>>{{30, 40}, {32, 40}}));
}

// What the drawing cannot hold is told before anything changes: coordinates that
// leave the range of a double, a radius whose square does, an insert's scale beyond
// or below the 32-bit floats its display keeps. A move that would make one moves
// nothing at all.
TEST_F(EditOpsTest, ResultsTheDrawingCannotHoldAreToldBeforehand) {
  const int32_t l = AddLine(0, 0, 1e300, 1);
  const int32_t c = AddCircle(0, 0, 1e150);
  BlockRecord b;
  b.Name = "B";
  d.Blocks.push_back(b);
  d.DefObjToLayer(kInsert, 1, kLinetypeContinuous, 256);
  d.DefPoint1 = {1, 0, 0};
  d.InsertParams.InsertBlockIndex = static_cast<int16_t>(d.BlockCount());
  d.InsertParams.InsertScaleX = d.InsertParams.InsertScaleY = 1e-20;
  d.AddEnt(kInsert, 1);
  const int32_t ins = d.EntityCount();
  const Point3D o{0, 0, 0};
  const struct {
    int32_t e;
    double angle, fx, fy;
    bool keeps;
  } cases[] = {
      {l, 0, 1, 1, true},      {l, 0, 1e9, 1, false}, {l, 0, 1, 1e300, true}, {l, 0, 1, -1e308, true},
      {c, 0, 1, 1, true},      {c, 0, 1, 1e10, false}, {c, 0, 1e10, 1, true}, {ins, 0, 1e20, 1e20, true},
      {ins, 0, 1e-20, 1, false}, {ins, 0, 1, 1e59, false}, {ins, 1, 1, 1, true},
  };
  for (const auto& k : cases)
    EXPECT_EQ(TransformKeepsNumbers(d, d.Entities[k.e], o, k.angle, k.fx, k.fy), k.keeps)
        << k.e << " " << k.fx << " " << k.fy;
  // DBL_MAX added to the end at 1e300 overflows, while -1e300 only brings it to 0 and takes the
  // origin end to -1e300.
  EXPECT_FALSE(MoveKeepsNumbers(d, d.Entities[l], DBL_MAX, 0));
  EXPECT_TRUE(MoveKeepsNumbers(d, d.Entities[l], -1e300, 0));

  Select({c, l});
  // One entity that cannot hold its result, here the line, is enough to fail the check for the
  // whole selection.
  EXPECT_FALSE(SelectionTransformKeepsNumbers(d, o, 0, 1e9, 1));
  // The refused move returns false and leaves every selected entity where it was, including the
  // circle that could have moved.
  EXPECT_FALSE(MoveSelection(d, DBL_MAX, 5));
  EXPECT_EQ(d.Lines[d.Entities[l].Index].P2.X, 1e300);
  EXPECT_EQ(d.Circles[d.Entities[c].Index].Centre.Y, 0);  // not moved either
  EXPECT_TRUE(MoveSelection(d, 2, 5));
  EXPECT_EQ(d.Circles[d.Entities[c].Index].Centre.Y, 5);
}

TEST_F(EditOpsTest, CopySelectionReplacesTheSelectionByCopies) {
  const int32_t l = AddLine(0, 0, 3, 4);
  const int32_t p = AddPolyline({{0, 0}, {4, 0}, {4, 4}}, true);
  const int32_t a = AddArc(2, 1, 2);
  for (const bool erase : {false, true}) {
    SCOPED_TRACE(erase);
    Select({l, p, a});
    // The default points are set before the copy and checked after it, because the copy must leave
    // them as they were.
    d.DefPoint1 = {7, 8, 0};
    d.DefPoint2 = {9, 10, 0};
    const int32_t before = d.EntityCount();
    CopySelection(d, erase);
    ASSERT_EQ(d.EntityCount(), before + 3);
    // The expected list keeps a leading 0 entry, followed by the copies in the order their
    // originals were selected.
    EXPECT_EQ(d.Selection.SelectionList, (std::vector<int32_t>{0, before + 1, before + 2, before + 3}));
    // With erase the originals are marked erased, without it they stay visible. Either way the
    // copies become the selection.
    for (int32_t e : {l, p, a}) EXPECT_EQ(d.Entities[e].Status, erase ? kErased : kVisible);
    EXPECT_EQ(d.DefPoint1.X, 7);
    EXPECT_EQ(d.DefPoint2.Y, 10);
    const LineRecord& line = d.Lines[d.Entities[before + 1].Index];
    EXPECT_EQ(line.P2.X, 3);
    EXPECT_EQ(line.P2.Y, 4);
    // Flags 1 marks a closed polyline, so the copy stays closed.
    EXPECT_EQ(d.Entities[before + 2].Flags, 1);
    EXPECT_EQ(VerticesOf(before + 2), VerticesOf(p));
    const ArcRecord& arc = d.Arcs[d.Entities[before + 3].Index];
    EXPECT_NEAR(arc.Radius, 2, 1e-12);
    EXPECT_NEAR(arc.StartAngle, 1, 1e-12);
    EXPECT_NEAR(arc.EndAngle, 2, 1e-12);
  }
}

TEST_F(EditOpsTest, ScaleAndRotateKeepTransformedCopies) {
  const int32_t c = AddCircle(5, 0, 1);
  Select({c});
  // The original is erased, and the scale below acts on the selected copy alone.
  CopySelection(d, true);
  ScaleSelection(d, {0, 0, 0}, 2, 2);
  const CircleRecord& scaled = d.Circles[d.Entities[d.Selection.SelectionList[1]].Index];
  EXPECT_DOUBLE_EQ(scaled.Radius, 2);
  EXPECT_DOUBLE_EQ(scaled.Centre.X, 10);
  EXPECT_EQ(d.Circles[d.Entities[c].Index].Radius, 1);
  EXPECT_EQ(d.Entities[c].Status, kErased);
  RotateSelection(d, {0, 0, 0}, kDrawPi);
  // `scaled` refers to the copy's record, so a half turn about the origin moves the same centre
  // from (10, 0) to (-10, 0).
  EXPECT_NEAR(scaled.Centre.X, -10, 1e-12);
  EXPECT_DOUBLE_EQ(scaled.Radius, 2);
}

TEST_F(EditOpsTest, DivideAndMeasurePlacePoints) {
  using Pts = std::vector<std::pair<double, double>>;
  const struct {
    const char* what;
    std::vector<std::pair<double, double>> vertices;  // two vertices and not closed: a LINE
    bool closed;
    bool divide;
    double value;
    Pts want;
  } cases[] = {
      {"line divided by 4", {{0, 0}, {10, 0}}, false, true, 4, {{2.5, 0}, {5, 0}, {7.5, 0}}},
      {"line divided by 1", {{0, 0}, {10, 0}}, false, true, 1, {}},
      {"line measured by 3", {{0, 0}, {10, 0}}, false, false, 3, {{3, 0}, {6, 0}, {9, 0}}},
      {"line measured by 2.5", {{0, 0}, {10, 0}}, false, false, 2.5,
       {{2.5, 0}, {5, 0}, {7.5, 0}, {10, 0}}},
      {"line measured by 0", {{0, 0}, {10, 0}}, false, false, 0, {}},
      {"line measured by -2", {{0, 0}, {10, 0}}, false, false, -2, {}},
      {"zero-length line", {{1, 1}, {1, 1}}, false, false, 1, {}},
      {"open polyline", {{0, 0}, {4, 0}, {4, 4}}, false, false, 3, {{3, 0}, {4, 2}}},
      {"closed square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true, false, 4,
       {{4, 0}, {4, 4}, {0, 4}, {0, 0}}},
      {"closed square divided", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true, true, 8,
       {{2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {0, 4}, {0, 2}, {0, 0}}},
      {"polyline measured by 0", {{0, 0}, {4, 0}, {4, 4}}, false, false, 0, {}},
      {"polyline divided by 0", {{0, 0}, {4, 0}, {4, 4}}, false, true, 0, {}},
      // The repeated vertex adds nothing and the carry of 2 goes on to the next side.
      {"zero-length side", {{0, 0}, {2, 0}, {2, 0}, {5, 0}, {5, 4}}, false, false, 3,
       {{3, 0}, {5, 1}, {5, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t e = c.vertices.size() == 2 && !c.closed
                          ? AddLine(c.vertices[0].first, c.vertices[0].second,
                                    c.vertices[1].first, c.vertices[1].second)
                          : AddPolyline(c.vertices, c.closed);
    d.CurrentEntity = d.Entities[e];
    if (c.divide) {
      // Dividing takes a whole number of parts, so the value is truncated to an int.
      DivideEntity(d, d.CurrentEntity, static_cast<int32_t>(c.value));
    } else {
      MeasureEntity(d, d.CurrentEntity, c.value);
    }
    const Pts got = PointsAfter(e);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, c.want[i].first, 1e-9) << i;
      EXPECT_NEAR(got[i].second, c.want[i].second, 1e-9) << i;
    }
  }
}

TEST_F(EditOpsTest, MeasurePointsOnTheCurrentLayerAndColour) {
  const int32_t e = AddLine(0, 0, 10, 0);
  d.CurrentLayer = d.GetOrAddLayer("MARKS");
  d.CurrentColor = 3;
  d.DefPoint1.Z = 5;
  d.CurrentEntity = d.Entities[e];
  MeasureEntity(d, d.CurrentEntity, 0.3);
  // 10 measured by 0.3 gives points at 0.3, 0.6 and so on up to 9.9, which is 33 points.
  ASSERT_EQ(d.EntityCount(), e + 33);
  EXPECT_NEAR(d.Points[d.Entities[e + 33].Index].X, 9.9, 1e-9);
  // The new points go on the current layer, the one just added and so numbered last, with the
  // current colour and DefPoint1's Z.
  EXPECT_EQ(d.Entities[e + 1].Layer, d.LayerCount());
  EXPECT_EQ(d.Entities[e + 1].Color, 3);
  EXPECT_EQ(d.Entities[e + 1].Kind, kPoint);
  EXPECT_EQ(d.Points[d.Entities[e + 1].Index].Z, 5);

  std::vector<Point3D> pts;
  double rest = -1;
  // After 3 steps of 3 along a length of 10, the remainder left is 10 - 9 = 1. It starts at -1 to
  // show that the call writes it.
  MeasurePoints(3, {0, 0, 0}, {10, 0, 0}, pts, rest);
  EXPECT_EQ(pts.size(), 3u);
  EXPECT_DOUBLE_EQ(rest, 1);
}

TEST_F(EditOpsTest, OffsetLinesAndPolylines) {
  using Pts = std::vector<std::pair<double, double>>;
  const struct {
    const char* what;
    Pts vertices;  // two vertices and not closed: a LINE
    bool closed;
    int32_t side;
    double distance;
    Pts want;  // empty: no copy
  } cases[] = {
      {"line left", {{0, 0}, {10, 0}}, false, 1, 2, {{0, 2}, {10, 2}}},
      {"line right", {{0, 0}, {10, 0}}, false, -1, 2, {{0, -2}, {10, -2}}},
      {"line on top", {{0, 0}, {10, 0}}, false, 0, 0, {{0, 0}, {10, 0}}},
      {"square inward", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 1, 1,
       {{1, 1}, {9, 1}, {9, 9}, {1, 9}}},
      {"square outward", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, -1, 1,
       {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}},
      {"open corner", {{0, 0}, {10, 0}, {10, 10}}, false, 1, 1, {{0, 1}, {9, 1}, {9, 10}}},
      // Collinear sides: the shared vertex moves square to them, not to the origin.
      {"collinear", {{0, 0}, {5, 0}, {10, 0}}, false, 1, 2, {{0, 2}, {5, 2}, {10, 2}}},
      {"polyline on top", {{0, 0}, {5, 0}, {10, 0}}, false, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool line = c.vertices.size() == 2 && !c.closed;
    const int32_t e = line ? AddLine(c.vertices[0].first, c.vertices[0].second,
                                      c.vertices[1].first, c.vertices[1].second)
                           : AddPolyline(c.vertices, c.closed);
    // The colour is set so the test can check that the copy takes the original's header colour.
    d.Entities[e].Color = 5;
    d.CurrentEntity = d.Entities[e];
    OffsetEntity(d, c.side, c.distance);
    // Offsetting adds a new entity and leaves CurrentEntity on the original.
    EXPECT_EQ(d.CurrentEntity.Index, d.Entities[e].Index);
    if (c.want.empty()) {
      EXPECT_EQ(d.EntityCount(), e);
      continue;
    }
    ASSERT_EQ(d.EntityCount(), e + 1);
    const EntityHeader& h = d.Entities[e + 1];
    EXPECT_EQ(h.Color, 5);
    Pts got;
    if (line) {
      ASSERT_EQ(h.Kind, kLine);
      const LineRecord& l = d.Lines[h.Index];
      got = {{l.P1.X, l.P1.Y}, {l.P2.X, l.P2.Y}};
    } else {
      ASSERT_EQ(h.Kind, kPolyline);
      EXPECT_EQ(h.Flags, c.closed ? 1 : 0);
      got = VerticesOf(e + 1);
    }
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, c.want[i].first, 1e-12) << i;
      EXPECT_NEAR(got[i].second, c.want[i].second, 1e-12) << i;
    }
  }
}

TEST_F(EditOpsTest, OffsetCirclesAndArcsChangeTheRadius) {
  const struct {
    bool arc;
    double radius;
    int32_t side;
    double distance;
    double want;  // 0: no copy
  } cases[] = {
      {false, 5, 1, 2, 7}, {false, 5, -1, 8, 3}, {false, 5, 0, 0, 5},
      {true, 5, 1, 2, 7},  {true, 5, -1, 2, 3},  {true, 5, -1, 8, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arc << " " << c.side * c.distance);
    const int32_t e = c.arc ? AddArc(c.radius, 1, 2) : AddCircle(0, 0, c.radius);
    d.CurrentEntity = d.Entities[e];
    OffsetEntity(d, c.side, c.distance);
    if (c.want == 0) {
      EXPECT_EQ(d.EntityCount(), e);
      continue;
    }
    ASSERT_EQ(d.EntityCount(), e + 1);
    const EntityHeader& h = d.Entities[e + 1];
    if (c.arc) {
      const ArcRecord& a = d.Arcs[h.Index];
      EXPECT_NEAR(a.Radius, c.want, 1e-12);
      EXPECT_NEAR(a.StartAngle, 1, 1e-12);
      EXPECT_NEAR(a.EndAngle, 2, 1e-12);
    } else {
      EXPECT_NEAR(d.Circles[h.Index].Radius, c.want, 1e-12);
    }
  }
}

}  // namespace
}  // namespace qv::draw
