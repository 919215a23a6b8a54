/*
 * Checks TrimEntity and ExtendEntity by building each case in the fixture's drawing and reading
 * back what they add. Prepare adds the edges and marks them selected, then adds the target last,
 * so it ends the selection list as a pick leaves it. For a polyline target, Prepare also gives the
 * hit side as a vertex number. After the call, Added turns every LINE or POLYLINE past a given
 * entity number into a point list, which ExpectPieces compares in order, and
 * ExpectEdgesStaySelected checks that only the target left the selection.
 */
#include "trim_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "display.h"
#include "fake_canvas.h"
#include "geometry.h"
#include "test_entities.h"

namespace qv::draw {
namespace {

using Pts = std::vector<std::pair<double, double>>;

// An edge or boundary: a LINE or POLYLINE through the points, or a CIRCLE / ARC
// (centre, radius, start and end angle).
struct Edge {
  // Only LineEdge, CircleEdge and ArcEdge build an Edge; the two polyline kinds are written out
  // with their points, and r, start and end matter only to circles and arcs.
  enum Kind { kLineEdge, kOpenEdge, kClosedEdge, kCircleEdge, kArcEdge } kind;
  Pts points;
  double r = 0, start = 0, end = 0;
};
Edge LineEdge(double x1, double y1, double x2, double y2) {
  return {Edge::kLineEdge, {{x1, y1}, {x2, y2}}};
}
// points holds just the centre; start and end stay 0.
Edge CircleEdge(double x, double y, double r) { return {Edge::kCircleEdge, {{x, y}}, r}; }
Edge ArcEdge(double x, double y, double r, double start, double end) {
  return {Edge::kArcEdge, {{x, y}}, r, start, end};
}

// The target: a LINE (two points, not a polyline) or a POLYLINE.
struct Target {
  // For a LINE target only points[0] and points[1] are read, and closed matters only when polyline
  // is set.
  Pts points;
  bool polyline = false;
  bool closed = false;
};

class TrimOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two point entities at (-190, -90) and (190, 90) fix the view on the 400 x 200 canvas and
    // take the first entity numbers, so each case's entities come after them; a failed start ends
    // the test here.
    ASSERT_TRUE(test::StartOnPicture(d, canvas, 190, 90));
  }
  int32_t AddPolyline(const Pts& v, bool closed) { return test::AddPolyline(d, v, closed); }
  int32_t Add(const Edge& g) {
    // Every kind reads its first point here, so each Edge needs at least one point, a polyline
    // included.
    const double x = g.points[0].first, y = g.points[0].second;
    switch (g.kind) {
      case Edge::kLineEdge:
        d.DefObjToLayer(kLine, 1, kLinetypeContinuous, 256);
        d.DefPoint1 = {x, y, 0};
        d.DefPoint2 = {g.points[1].first, g.points[1].second, 0};
        d.AddEnt(kLine, 1);
        break;
      case Edge::kOpenEdge:
      case Edge::kClosedEdge:
        // Answers the number the POLYLINE header got, taken before its vertices and end marker are
        // added, not the count after them.
        return AddPolyline(g.points, g.kind == Edge::kClosedEdge);
      case Edge::kCircleEdge:
        d.DefObjToLayer(kCircle, 1, kLinetypeContinuous, 256);
        d.DefPoint1 = {x, y, 0};
        // A circle is given by its centre and a point on it, here straight above at radius r.
        d.DefPoint2 = {x, y + g.r, 0};
        d.AddEnt(kCircle, 1);
        break;
      case Edge::kArcEdge:
        d.DefObjToLayer(kArc, 1, kLinetypeContinuous, 256);
        d.DefPoint1 = {x, y, 0};
        // Unlike test::AddArc, the arc's end points are placed around (x, y), so arcs off the
        // origin can be built; the angles are in radians.
        d.DefPoint0 = {x + g.r * std::cos(g.start), y + g.r * std::sin(g.start), 0};
        d.DefPoint2 = {x + g.r * std::cos(g.end), y + g.r * std::sin(g.end), 0};
        d.AddEnt(kArc, 1);
        break;
    }
    return d.EntityCount();
  }
  // Selects the edges, then picks the target as a single pick leaves it (its hit
  // segment counted from its first side); answers the target's entity number.
  int32_t Prepare(const std::vector<Edge>& edges, const Target& t, int32_t hitSide) {
    // Clearing first means edges left from earlier cases in the same drawing cut nothing here.
    d.Selection.Clear();
    for (const Edge& g : edges) {
      const int32_t e = Add(g);
      d.Selection.SelectionList.push_back(e);
      d.Entities[e].Status = kSelected;
    }
    // The target is pushed after the edges because TakeTarget takes the last selection entry as
    // the target.
    const int32_t target =
        t.polyline ? AddPolyline(t.points, t.closed)
                   : Add(LineEdge(t.points[0].first, t.points[0].second, t.points[1].first,
                                  t.points[1].second));
    d.Selection.SelectionList.push_back(target);
    d.Entities[target].Status = kSelected;
    // A pick leaves the target as the current entity, so it is copied in as well.
    d.CurrentEntity = d.Entities[target];
    if (t.polyline) {
      // The hit segment is a vertex number that the trim and extend code read back against
      // FirstVertex; hitSide 1 on kSquare is the side from (10, 0) to (10, 10).
      d.Display.PolylineHitSegment = d.Polylines[d.Entities[target].Index].FirstVertex + hitSide;
    }
    return target;
  }
  // The LINEs and POLYLINEs added after entity `after`, as point lists.
  std::vector<Pts> Added(int32_t after, bool& allOpen) const {
    std::vector<Pts> out;
    allOpen = true;
    // Entities numbered up to `after` are skipped; vertices, end markers and other kinds in the
    // range add no piece.
    for (int32_t e = after + 1; e <= d.EntityCount(); ++e) {
      const EntityHeader& h = d.Entities[e];
      if (h.Kind == kLine) {
        const LineRecord& l = d.Lines[h.Index];
        out.push_back({{l.P1.X, l.P1.Y}, {l.P2.X, l.P2.Y}});
      } else if (h.Kind == kPolyline) {
        // A single POLYLINE with nonzero flags, such as a closed one, makes allOpen false.
        allOpen = allOpen && h.Flags == 0;
        const PolylineRecord& p = d.Polylines[h.Index];
        Pts v;
        for (int32_t k = p.FirstVertex; k <= p.LastVertex; ++k) {
          v.emplace_back(d.Vertices[k].X, d.Vertices[k].Y);
        }
        out.push_back(v);
      }
    }
    return out;
  }
  void ExpectPieces(const std::vector<Pts>& got, const std::vector<Pts>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].size(), want[i].size()) << "piece " << i;
      for (size_t k = 0; k < got[i].size(); ++k) {
        EXPECT_NEAR(got[i][k].first, want[i][k].first, 1e-9) << "piece " << i << " point " << k;
        EXPECT_NEAR(got[i][k].second, want[i][k].second, 1e-9) << "piece " << i << " point " << k;
      }
    }
  }
  void ExpectEdgesStaySelected(size_t edges) {
    // The count equals the edges alone only if the target left the list; entries are read from
    // index 1.
    ASSERT_EQ(d.Selection.SelectionCount(), static_cast<int32_t>(edges));
    for (int32_t k = 1; k <= d.Selection.SelectionCount(); ++k) {
      EXPECT_EQ(d.Entities[d.Selection.SelectionList[k]].Status, kSelected);
    }
  }

  Drawing d;
  FakeCanvas canvas{400, 200};
};

const Edge kAt30 = LineEdge(30, -10, 30, 10);
const Edge kAt70 = LineEdge(70, -10, 70, 10);
// With polyline false this is a LINE from (0, 0) to (100, 0), which kAt30 and kAt70 cut at
// parameters 0.3 and 0.7.
const Target kLine100{{{0, 0}, {100, 0}}};
// A cutting line x = 5 across the 10 x 10 square or U below.
const Edge kAt5 = LineEdge(5, -5, 5, 15);
const Pts kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// For "two edges, click between" the click gives parameter 0.5, so the forward cut is at 70 and
// the backward at 30; the piece after the forward cut is added first, hence (70, 0)-(100, 0)
// before (0, 0)-(30, 0).
TEST_F(TrimOpsTest, TrimCutsBetweenTheEdgesAroundTheClick) {
  // For "ring clicked before its first crossing" the click (3, 0) lies at 0.3 on side 0, before
  // the cut at (5, 0). The backward search finds nothing on side 0 or 3 and takes (5, 10) on side
  // 2, while the forward search takes (5, 0), so the piece runs (5, 0), (10, 0), (10, 10), (5,
  // 10).
  const struct {
    const char* what;
    std::vector<Edge> edges;
    Target target;
    int32_t hitSide;
    double x, y;
    std::vector<Pts> want;  // in the order added; empty: the target stays
  } cases[] = {
      {"two edges, click between", {kAt30, kAt70}, kLine100, 0, 50, 0,
       {{{70, 0}, {100, 0}}, {{0, 0}, {30, 0}}}},
      {"one edge, click on the far side", {kAt30}, kLine100, 0, 60, 0, {{{0, 0}, {30, 0}}}},
      {"no crossing", {LineEdge(30, 5, 30, 10)}, kLine100, 0, 50, 0, {}},
      {"cut at an end makes no empty piece", {kAt30, LineEdge(100, -10, 100, 10)}, kLine100, 0,
       50, 0, {{{0, 0}, {30, 0}}}},
      {"only a cut at the end", {LineEdge(100, -10, 100, 10)}, kLine100, 0, 50, 0, {}},
      // The crossing (5, -5) has X + Y = 0.
      {"crossing where X + Y is 0", {LineEdge(5, -10, 5, 10)}, Target{{{0, -5}, {10, -5}}}, 0, 8,
       -5, {{{0, -5}, {5, -5}}}},
      // A target along x + y = 0: every point has the same X + Y.
      {"target along x + y = 0", {LineEdge(-5, -20, -5, 20), LineEdge(5, -20, 5, 20)},
       Target{{{-10, 10}, {10, -10}}}, 0, 0, 0, {{{5, -5}, {10, -10}}, {{-10, 10}, {-5, 5}}}},
      {"circle edge", {CircleEdge(0, 0, 10)}, Target{{{-20, 0}, {20, 0}}}, 0, 0, 0,
       {{{10, 0}, {20, 0}}, {{-20, 0}, {-10, 0}}}},
      // Only the crossing on the upper half-arc cuts.
      {"arc edge", {ArcEdge(0, 0, 10, 0, kDrawPi)}, Target{{{0, -20}, {0, 20}}}, 0, 0, 15,
       {{{0, -20}, {0, 10}}}},
      {"closed polyline edge", {{Edge::kClosedEdge, {{20, -5}, {40, -5}, {40, 5}, {20, 5}}}},
       kLine100, 0, 30, 0, {{{40, 0}, {100, 0}}, {{0, 0}, {20, 0}}}},
      {"open U between its crossings", {kAt5}, Target{kSquare, true}, 1, 10, 5,
       {{{5, 10}, {0, 10}}, {{0, 0}, {5, 0}}}},
      {"open polyline, nearest of two earlier cuts",
       {LineEdge(5, -5, 5, 5), LineEdge(15, -5, 15, 5)},
       Target{{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, true}, 2, 25, 0, {{{0, 0}, {10, 0}, {15, 0}}}},
      {"open polyline cut through a vertex", {LineEdge(10, -5, 10, 5)},
       Target{{{0, 0}, {10, 0}, {20, 0}}, true}, 1, 15, 0, {{{0, 0}, {10, 0}}}},
      {"ring clicked between crossings", {kAt5}, Target{kSquare, true, true}, 0, 7, 0,
       {{{5, 10}, {0, 10}, {0, 0}, {5, 0}}}},
      // No backward cut before the click on the first side: the search goes on
      // across the closing side.
      {"ring clicked before its first crossing", {kAt5}, Target{kSquare, true, true}, 0, 3, 0,
       {{{5, 0}, {10, 0}, {10, 10}, {5, 10}}}},
      {"ring clicked past its last crossing", {kAt5}, Target{kSquare, true, true}, 2, 3, 10,
       {{{5, 0}, {10, 0}, {10, 10}, {5, 10}}}},
      {"ring clicked on its closing side", {kAt5}, Target{kSquare, true, true}, 3, 0, 5,
       {{{5, 0}, {10, 0}, {10, 10}, {5, 10}}}},
      {"ring clicked between two crossings on one side",
       {LineEdge(3, -5, 3, 5), LineEdge(7, -5, 7, 5)}, Target{kSquare, true, true}, 0, 5, 0,
       {{{7, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {3, 0}}}},
      {"ring crossed once", {LineEdge(5, -5, 5, 5)}, Target{kSquare, true, true}, 1, 10, 5, {}},
      {"ring touched at a corner only", {LineEdge(-3, 7, 3, 13)}, Target{kSquare, true, true}, 1,
       10, 5, {}},
  };
  // All cases share one drawing, so entities pile up; Added starts past the target, which keeps
  // earlier cases out of each result.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t target = Prepare(c.edges, c.target, c.hitSide);
    TrimEntity(d, c.x, c.y);
    bool allOpen = false;
    ExpectPieces(Added(target, allOpen), c.want);
    // Trim only adds open pieces, a ring's piece included.
    EXPECT_TRUE(allOpen);
    // An empty want means nothing was added, as when the only cut falls at the line's end: the
    // target is then set back to visible, not erased.
    EXPECT_EQ(d.Entities[target].Status, c.want.empty() ? kVisible : kErased);
    ExpectEdgesStaySelected(c.edges.size());
    EXPECT_EQ(d.IntersPointCount(), 0);
  }
}

// For "clicked near P2" the click at 8 has parameter 0.8, not below 0.5, so P2 moves to the
// nearest boundary point past parameter 1, the edge at x = 20 (parameter 2), giving (0, 0)-(20,
// 0).
TEST_F(TrimOpsTest, ExtendReachesTheNearestBoundaryBeyondTheClickedEnd) {
  const Target line10{{{0, 0}, {10, 0}}};
  const Pts row{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  const struct {
    const char* what;
    std::vector<Edge> edges;
    Target target;
    int32_t hitSide;
    double x, y;
    Pts want;  // LINE: the new line; POLYLINE: its vertices; empty: unchanged
  } cases[] = {
      {"clicked near P2", {LineEdge(-5, -5, -5, 5), LineEdge(20, -5, 20, 5)}, line10, 0, 8, 0,
       {{0, 0}, {20, 0}}},
      {"clicked near P1", {LineEdge(-5, -5, -5, 5), LineEdge(20, -5, 20, 5)}, line10, 0, 2, 0,
       {{-5, 0}, {10, 0}}},
      {"nearest of two beyond", {LineEdge(40, -5, 40, 5), LineEdge(20, -5, 20, 5)}, line10, 0, 8,
       0, {{0, 0}, {20, 0}}},
      {"no boundary on the clicked side", {LineEdge(20, -5, 20, 5)}, line10, 0, 2, 0, {}},
      {"a boundary crossing the line is no target",
       {LineEdge(5, -5, 5, 5), LineEdge(20, -5, 20, 5)}, line10, 0, 8, 0, {{0, 0}, {20, 0}}},
      {"boundary missed by the line's prolongation", {LineEdge(20, 1, 20, 5)}, line10, 0, 8, 0,
       {}},
      {"circle boundary", {CircleEdge(30, 0, 5)}, line10, 0, 8, 0, {{0, 0}, {25, 0}}},
      {"arc boundary, near half", {ArcEdge(30, 0, 5, kDrawPi / 2, 3 * kDrawPi / 2)}, line10, 0, 8,
       0, {{0, 0}, {25, 0}}},
      {"arc boundary, far half", {ArcEdge(30, 0, 5, 3 * kDrawPi / 2, kDrawPi / 2)}, line10, 0, 8,
       0, {{0, 0}, {35, 0}}},
      // The boundary point (10, -10) has X + Y = 0.
      {"boundary where X + Y is 0", {LineEdge(10, -20, 10, 0)}, Target{{{0, -10}, {5, -10}}}, 0,
       4, -10, {{0, -10}, {10, -10}}},
      {"polyline, hit in its first half", {LineEdge(-5, -5, -5, 5), LineEdge(40, -5, 40, 5)},
       Target{row, true}, 0, 5, 0, {{-5, 0}, {10, 0}, {20, 0}, {30, 0}}},
      {"polyline, hit in its second half", {LineEdge(-5, -5, -5, 5), LineEdge(40, -5, 40, 5)},
       Target{row, true}, 1, 15, 0, {{0, 0}, {10, 0}, {20, 0}, {40, 0}}},
      {"closed polyline has no end", {LineEdge(20, -5, 20, 15)}, Target{kSquare, true, true}, 2, 5,
       10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t target = Prepare(c.edges, c.target, c.hitSide);
    bool allOpen = false;
    // Entry 0 of the entities from the target onward is the target itself, read before the call so
    // an unchanged polyline can be compared with its old vertices.
    const Pts before = Added(target - 1, allOpen)[0];
    ExtendEntity(d, c.x, c.y);
    const std::vector<Pts> added = Added(target, allOpen);
    if (c.target.polyline) {
      // The polyline keeps its identity; only its end vertex moves.
      EXPECT_TRUE(added.empty());
      EXPECT_EQ(d.Entities[target].Status, kVisible);
      // The polyline's own vertices are read again in place: the moved end, or the old ones when
      // nothing should move.
      ExpectPieces(Added(target - 1, allOpen), {c.want.empty() ? before : c.want});
    } else if (c.want.empty()) {
      EXPECT_TRUE(added.empty());
      EXPECT_EQ(d.Entities[target].Status, kVisible);
    } else {
      ExpectPieces(added, {c.want});
      EXPECT_EQ(d.Entities[target].Status, kErased);
    }
    ExpectEdgesStaySelected(c.edges.size());
  }
}

TEST_F(TrimOpsTest, OtherKindsAreLeftPickable) {
  // The circle, added last, becomes the target, a kind neither operation changes.
  const int32_t edge = Add(kAt30);
  const int32_t circle = Add(CircleEdge(30, 0, 5));
  // Each pass resets the selection, since the call takes the target out of it.
  for (auto op : {&TrimEntity, &ExtendEntity}) {
    d.Selection.Clear();
    // The 0 fills the slot before the first entry, which is read from index 1, leaving edge as the
    // only edge and circle as the target.
    d.Selection.SelectionList = {0, edge, circle};
    d.Entities[edge].Status = d.Entities[circle].Status = kSelected;
    op(d, 30, 5);
    EXPECT_EQ(d.Entities[circle].Status, kVisible);
    // The count still at the circle's number shows that nothing was added.
    EXPECT_EQ(d.EntityCount(), circle);
    ExpectEdgesStaySelected(1);
  }
}

}  // namespace
}  // namespace qv::draw
