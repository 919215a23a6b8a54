#include "hatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "block_ops.h"
#include "display.h"
#include "fake_canvas.h"
#include "test_entities.h"

namespace qv::draw {
namespace {

using Pts = std::vector<std::pair<double, double>>;

class HatchTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(test::StartOnPicture(d, canvas, 200, 200));
  }
  int32_t AddPolyline(const Pts& v, bool closed = true) { return test::AddPolyline(d, v, closed, 3); }
  int32_t AddSquare(double lo, double hi) { return AddPolyline({{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}); }
  int32_t AddLine(double x1, double y1, double x2, double y2) { return test::AddLine(d, x1, y1, x2, y2); }
  int32_t AddCircle(double x, double y, double r) { return test::AddCircle(d, x, y, r); }
  int32_t AddArc(double r, double start, double end) { return test::AddArc(d, r, start, end); }
  // The spacing is always 10 drawing units, and HatchSelection receives this local angle, which
  // defaults to one radian.
  void Hatch(const std::vector<int32_t>& boundary, double angle = 1) {
    for (const int32_t e : boundary) ASSERT_TRUE(AddToSelection(d, e));
    HatchSelection(d, 10.0, angle, counter);
  }
  // The hatch lines of block `name`, each checked to lie in the block.
  std::vector<LineRecord> LinesOf(const std::string& name) {
    // Block indices start at 1. A missing name fails the check and returns an empty list, so later
    // size checks fail without indexing an invalid block.
    const int32_t b = d.FindBlock(name);
    EXPECT_GE(b, 1) << name;
    std::vector<LineRecord> out;
    if (b < 1) return out;
    // The block's entity range is inclusive at both ends.
    for (int32_t j = d.Blocks[b].FirstEntity; j <= d.Blocks[b].LastEntity; ++j) {
      const EntityHeader& h = d.BlockEntities[j];
      EXPECT_EQ(h.Kind, kLine);
      EXPECT_EQ(h.LineType, kLinetypeByLayer);
      EXPECT_EQ(h.Color, kColorByLayer);
      EXPECT_EQ(h.Layer, d.CurrentLayer);
      out.push_back(d.Lines[h.Index]);
    }
    return out;
  }

  Drawing d;
  FakeCanvas canvas{400, 200};
  int32_t counter = 0;
};

// True when p lies on the border of the square [lo, hi] by [lo, hi] within 1e-9: on a vertical
// side with y in range, or on a horizontal side with x in range. For example, on 0..100 the point
// (0, 50) passes and (50, 50) fails.
bool OnSquare(const Point3D& p, double lo, double hi) {
  constexpr double eps = 1e-9;
  const bool inX = p.X > lo - eps && p.X < hi + eps, inY = p.Y > lo - eps && p.Y < hi + eps;
  return (inY && (std::abs(p.X - lo) < eps || std::abs(p.X - hi) < eps)) ||
         (inX && (std::abs(p.Y - lo) < eps || std::abs(p.Y - hi) < eps));
}

TEST_F(HatchTest, SquareIsFilledByLinesTenApartAtOneRadian) {
  const int32_t square = AddSquare(0, 100);
  d.InsertParams.InsertRotation = 0.5;  // left over from a Rotate
  // Neither this leftover rotation nor the x scale may reach the hatch's INSERT, which is checked
  // below to have rotation 0 and scales of 1.
  d.InsertParams.InsertScaleX = 3;
  Hatch({square});

  const std::vector<LineRecord> lines = LinesOf("_X1");
  // Across the hatch direction the square spans 100 times (sin 1 + cos 1), about 138.2, which at a
  // spacing of 10 leaves room for the 13 lines expected.
  ASSERT_EQ(lines.size(), 13u);
  // Signed distance of each line from the origin, across the hatch direction.
  const double nx = -std::sin(1.0), ny = std::cos(1.0);
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(k);
    const LineRecord& l = lines[k];
    EXPECT_NEAR(std::atan2(l.P2.Y - l.P1.Y, l.P2.X - l.P1.X), 1.0, 1e-12);
    EXPECT_TRUE(OnSquare(l.P1, 0, 100)) << l.P1.X << " " << l.P1.Y;
    EXPECT_TRUE(OnSquare(l.P2, 0, 100)) << l.P2.X << " " << l.P2.Y;
    if (k > 0) {
      const LineRecord& p = lines[k - 1];
      // The lines come out in order of rising signed distance, each exactly 10 beyond the one
      // before it.
      EXPECT_NEAR((l.P1.X * nx + l.P1.Y * ny) - (p.P1.X * nx + p.P1.Y * ny), 10, 1e-9);
    }
  }
  // The boundary stays, unselected; its turned copy is left erased; the lines live
  // only in the block, shown by one INSERT at (0, 0).
  EXPECT_EQ(d.Entities[square].Status, kVisible);
  ASSERT_EQ(d.EntityCount(), square + 2);
  EXPECT_EQ(d.Entities[square + 1].Kind, kPolyline);
  EXPECT_EQ(d.Entities[square + 1].Status, kErased);
  const EntityHeader& ins = d.Entities[square + 2];
  ASSERT_EQ(ins.Kind, kInsert);
  EXPECT_EQ(ins.Status, kVisible);
  EXPECT_EQ(ins.Layer, d.CurrentLayer);
  const InsertRecord& r = d.Inserts[ins.Index];
  EXPECT_EQ(r.BlockIndex, d.FindBlock("_X1"));
  EXPECT_EQ(r.InsPoint.X, 0);
  EXPECT_EQ(r.InsPoint.Y, 0);
  EXPECT_EQ(r.Rotation, 0);
  EXPECT_EQ(r.ScaleX, 1);
  EXPECT_EQ(r.ScaleY, 1);
  const BlockRecord& blk = d.Blocks[r.BlockIndex];
  EXPECT_EQ(blk.BasePoint.X, 0);
  EXPECT_EQ(blk.BasePoint.Y, 0);
  EXPECT_EQ(d.Params.CurrentBlockName, "_X1");
  // The scan's crossing list is left empty after the hatch.
  EXPECT_EQ(d.IntersPointCount(), 0);
  EXPECT_EQ(d.Selection.SelectionCount(), 0);

  // The next hatch takes the next number.
  Hatch({square});
  EXPECT_EQ(LinesOf("_X2").size(), 13u);
  EXPECT_EQ(counter, 2);
}

// A block already named _X1, holding one line, keeps its index and its entity, and the hatch takes
// the next free name, _X2.
TEST_F(HatchTest, HatchSkipsANameAnotherBlockHolds) {
  const int32_t line = AddLine(-50, -50, -40, -40);
  ASSERT_TRUE(AddToSelection(d, line));
  d.DefPoint1 = {0, 0, 0};
  ASSERT_TRUE(MakeBlockFromSelection(d, "_X1"));
  const int32_t older = d.FindBlock("_X1");
  Hatch({AddSquare(0, 100)});
  EXPECT_EQ(d.FindBlock("_X1"), older);
  EXPECT_EQ(d.Blocks[older].LastEntity - d.Blocks[older].FirstEntity, 0);
  EXPECT_EQ(LinesOf("_X2").size(), 13u);
  // The last entity is the hatch's INSERT, and it refers to _X2, not the older _X1.
  EXPECT_EQ(d.Inserts[d.Entities[d.EntityCount()].Index].BlockIndex, d.FindBlock("_X2"));
}

TEST_F(HatchTest, BoundariesOfOtherShapes) {
  const struct {
    const char* what;
    std::function<std::vector<int32_t>(HatchTest&)> boundary;
    size_t lines;
    // Every end of a line must pass this test.
    std::function<bool(const Point3D&)> endOk;
    // Every line's midpoint must pass this one.
    std::function<bool(const Point3D&)> midOk;
  } cases[] = {
      {"circle", [](HatchTest& t) { return std::vector<int32_t>{t.AddCircle(10, 20, 30)}; }, 5,
       [](const Point3D& p) { return std::abs(std::hypot(p.X - 10, p.Y - 20) - 30) < 1e-9; },
       [](const Point3D&) { return true; }},
      {"ring of two squares",
       [](HatchTest& t) { return std::vector<int32_t>{t.AddSquare(0, 100), t.AddSquare(30, 70)}; },
       18,
       [](const Point3D& p) { return OnSquare(p, 0, 100) || OnSquare(p, 30, 70); },
       [](const Point3D& p) { return !(p.X > 30 && p.X < 70 && p.Y > 30 && p.Y < 70); }},
      {"closed by four lines",
       [](HatchTest& t) {
         // Four separate lines that meet at their ends close the same square as the polyline does,
         // and give the same 13 lines.
         return std::vector<int32_t>{t.AddLine(0, 0, 100, 0), t.AddLine(100, 0, 100, 100),
                                     t.AddLine(100, 100, 0, 100), t.AddLine(0, 100, 0, 0)};
       },
       13, [](const Point3D& p) { return OnSquare(p, 0, 100); },
       [](const Point3D&) { return true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Hatch(c.boundary(*this));
    // The block name is read back from CurrentBlockName because the counter keeps rising from case
    // to case.
    const std::vector<LineRecord> lines = LinesOf(d.Params.CurrentBlockName);
    EXPECT_EQ(lines.size(), c.lines);
    for (const LineRecord& l : lines) {
      EXPECT_TRUE(c.endOk(l.P1)) << l.P1.X << " " << l.P1.Y;
      EXPECT_TRUE(c.endOk(l.P2)) << l.P2.X << " " << l.P2.Y;
      EXPECT_TRUE(c.midOk({(l.P1.X + l.P2.X) / 2, (l.P1.Y + l.P2.Y) / 2, 0}));
    }
  }
}

// With nothing closed to fill, no block is made and the counter and the angle stay as they were.
// An empty selection leaves no copy, while a lone arc leaves one erased copy.
TEST_F(HatchTest, NothingToFillAddsNoBlock) {
  const struct {
    const char* what;
    std::vector<int32_t> (*boundary)(HatchTest&);
    int32_t copiesLeft;
  } cases[] = {
      {"empty selection", [](HatchTest&) { return std::vector<int32_t>{}; }, 0},
      {"arc only", [](HatchTest& t) { return std::vector<int32_t>{t.AddArc(50, 0, 3)}; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int32_t> boundary = c.boundary(*this);
    const int32_t entities = d.EntityCount();
    double angle = 1;
    for (const int32_t e : boundary) ASSERT_TRUE(AddToSelection(d, e));
    HatchSelection(d, 10.0, angle, counter);
    EXPECT_EQ(d.BlockCount(), 0);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(angle, 1);
    ASSERT_EQ(d.EntityCount(), entities + c.copiesLeft);
    // Every entity added during the call is left erased.
    for (int32_t e = entities + 1; e <= d.EntityCount(); ++e) EXPECT_EQ(d.Entities[e].Status, kErased);
    for (const int32_t e : boundary) EXPECT_EQ(d.Entities[e].Status, kVisible);
    EXPECT_EQ(d.Selection.SelectionCount(), 0);
  }
}

// Along the X axis the scan lines meet the boundary's vertices exactly: a line
// through a vertex gets no crossing there, and the crossing left over on that line
// is dropped rather than paired with the next line's.
TEST_F(HatchTest, ScanLineThroughAVertex) {
  // This pentagon is hatched at angle 0, giving scan lines at y = 0, 10, 20, 30 and 40. Only y =
  // 10 and y = 30 yield lines: the slanted left sides cross there at x = -10 and the right side at
  // x = 100. The line y = 20 passes through vertex (-20, 20), and y = 0 and y = 40 run along
  // sides.
  Hatch({AddPolyline({{0, 0}, {100, 0}, {100, 40}, {0, 40}, {-20, 20}})}, 0);
  const std::vector<LineRecord> lines = LinesOf("_X1");
  ASSERT_EQ(lines.size(), 2u);
  const double want[2][4] = {{-10, 10, 100, 10}, {-10, 30, 100, 30}};
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(lines[k].P1.X, want[k][0], 1e-12);
    EXPECT_EQ(lines[k].P1.Y, want[k][1]);
    EXPECT_EQ(lines[k].P2.X, want[k][2]);
    EXPECT_EQ(lines[k].P2.Y, want[k][3]);
  }
}

TEST_F(HatchTest, ScanLineCrossings) {
  // Over these polylines, y = 5 passes through bent's vertex (10, 5), so it gets no crossing,
  // while y = 4 meets bent's first side at x = 8. For closed, the closing side from (0, 10) to (0,
  // 0) adds (0, 5) after (5, 5).
  const int32_t open = AddPolyline({{0, 0}, {10, 10}, {0, 10}}, false);
  const int32_t closed = AddPolyline({{0, 0}, {10, 10}, {0, 10}}, true);
  const int32_t bent = AddPolyline({{0, 0}, {10, 5}, {0, 10}}, false);
  const struct {
    const char* what;
    int32_t entity;
    double y;
    Pts want;
  } cases[] = {
      {"line", AddLine(0, 0, 10, 20), 5, {{2.5, 5}}},
      {"line at its end", AddLine(0, 0, 10, 20), 20, {}},
      {"open polyline", open, 5, {{5, 5}}},
      {"closed polyline, its closing side last", closed, 5, {{5, 5}, {0, 5}}},
      {"through a vertex", bent, 5, {}},
      {"beside the vertex", bent, 4, {{8, 4}}},
      {"circle", AddCircle(0, 0, 5), 3, {{-4, 3}, {4, 3}}},
      {"circle at its top", AddCircle(0, 0, 5), 5, {}},
      {"arc", AddArc(5, 0, 3), 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty crossing list, with the scan height set in DefPoint1.Y. A
    // scan through a line's end, tangent to a circle's top, or over the arc yields no crossing.
    d.ClearIntersPoints();
    d.DefPoint1.Y = c.y;
    HatchScanLine(d, d.Entities[c.entity]);
    ASSERT_EQ(d.IntersPointCount(), static_cast<int32_t>(c.want.size()));
    for (size_t k = 0; k < c.want.size(); ++k) {
      // The intersection points are indexed from 1, so the k-th expected crossing is at k + 1.
      EXPECT_NEAR(d.IntersPoints[k + 1].X, c.want[k].first, 1e-12);
      EXPECT_EQ(d.IntersPoints[k + 1].Y, c.want[k].second);
    }
  }
}

}  // namespace
}  // namespace qv::draw
