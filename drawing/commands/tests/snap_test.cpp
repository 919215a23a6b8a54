#include "snap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "../../db/tests/recording_drawing_host.h"
#include "fake_canvas.h"

namespace qv::draw {
namespace {

// A drawing on a 400 x 200 picture, shown at its extents before each search.
class SnapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.Display.SetScreenGeometry(400, 200);
    d.Display.Picture = &canvas;
    ASSERT_TRUE(d.InitKestDrawing());
  }
  int32_t Line(double x1, double y1, double x2, double y2) {
    d.DefObjToLayer(kLine, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {x1, y1, 3};
    d.DefPoint2 = {x2, y2, 5};
    d.AddEnt(kLine, mode);
    return d.EntityCount();
  }
  int32_t Circle(double x, double y, double r) {
    d.DefObjToLayer(kCircle, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {x, y, 0};
    d.DefPoint2 = {x + r, y, 0};
    d.AddEnt(kCircle, 0);
    return d.EntityCount();
  }
  // Arc about (cx, cy) of radius r from angle a to angle e (anticlockwise).
  int32_t Arc(double cx, double cy, double r, double a, double e) {
    d.DefObjToLayer(kArc, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {cx, cy, 0};
    d.DefPoint0 = {cx + r * std::cos(a), cy + r * std::sin(a), 0};
    d.DefPoint2 = {cx + r * std::cos(e), cy + r * std::sin(e), 0};
    d.AddEnt(kArc, 0);
    return d.EntityCount();
  }
  int32_t Polyline(std::initializer_list<Point3D> vertices, bool closed = false) {
    d.DefObjToLayer(kPolyline, 1, kLinetypeContinuous, 256);
    d.AddEnt(kPolyline, 0);
    const int32_t e = d.EntityCount();
    for (const Point3D& v : vertices) {
      d.DefPoint1 = v;
      d.AddEnt(kVertex, 0);
    }
    d.AddEnt(kSeqEnd, 0);
    if (closed) d.Entities[e].Flags = 1;
    return e;
  }
  int32_t Node(double x, double y) {
    d.DefObjToLayer(kPoint, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {x, y, 7};
    d.AddEnt(kPoint, mode);
    return d.EntityCount();
  }
  int32_t Text(double x, double y, int16_t justify) {
    d.DefObjToLayer(kText, 1, kLinetypeContinuous, 256);
    d.CurrentText.AlignPoint = {x, y, 0};
    d.CurrentText.InsPoint = {x, y, 0};
    d.CurrentText.Justify = justify;
    d.CurrentText.Height = 20;
    d.CurrentText.WidthFactor = 1;
    d.CurrentText.Text = "AB";
    d.AddEnt(kText, 0);
    return d.EntityCount();
  }
  void Show() { ZoomCmd(d, "Extents"); }
  int mode = 0;  // 1: added as a command adds, after the last rebuild

  // Snap with the cursor on the pixel of a world point; the point found, if any.
  std::optional<Point3D> Snap(double x, double y, int modes, std::string_view command = "Line") {
    return SnapAtPixel(d.Display.WorldToScreenX(x), d.Display.WorldToScreenY(y),
                       std::to_string(modes), command);
  }
  std::optional<Point3D> SnapAtPixel(float px, float py, const std::string& modes,
                                     std::string_view command = "Line") {
    const EntityHeader before = d.CurrentEntity;
    Point3D w{-1, -2, -3};
    const float x0 = px, y0 = py;
    const int16_t r = FindSnapPoint(d, command, px, py, modes, w.X, w.Y, w.Z);
    EXPECT_EQ(d.CurrentEntity.Index, before.Index);
    EXPECT_EQ(d.CurrentEntity.Kind, before.Kind);
    EXPECT_TRUE(host.messages.empty());
    if (r != kTrue) {
      EXPECT_EQ(r, kFalse);
      EXPECT_EQ(px, x0);
      EXPECT_EQ(py, y0);
      EXPECT_EQ(w.X, -1);
      EXPECT_EQ(w.Y, -2);
      EXPECT_EQ(w.Z, -3);
      return std::nullopt;
    }
    EXPECT_EQ(px, d.Display.WorldToScreenX(w.X));
    EXPECT_EQ(py, d.Display.WorldToScreenY(w.Y));
    return w;
  }

  RecordingDrawingHost host;
  Drawing d{&host};
  FakeCanvas canvas{400, 200};
};

void ExpectAt(const std::optional<Point3D>& p, double x, double y) {
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->X, x, 1e-9);
  EXPECT_NEAR(p->Y, y, 1e-9);
}
// Names the line of the case that fails.
#define EXPECT_SNAP(p, x, y)   \
  do {                         \
    SCOPED_TRACE("");          \
    ExpectAt((p), (x), (y));   \
  } while (0)

TEST_F(SnapTest, CrossingLinesByModes) {
  Line(0, 0, 100, 100);
  Line(0, 100, 100, 0);
  Show();
  EXPECT_SNAP(Snap(51, 50, 8), 50, 50);
  // End point comes before the crossing: the first line hit gives its nearer end.
  const auto p = Snap(51, 50, 1 + 8);
  EXPECT_SNAP(p, 100, 100);
  EXPECT_EQ(p->Z, 5);
  EXPECT_SNAP(Snap(49, 50, 1 + 8), 0, 0);
  const auto mid = Snap(51, 50, 2);
  EXPECT_SNAP(mid, 50, 50);
  EXPECT_EQ(mid->Z, 4);
}

TEST_F(SnapTest, CrossingOutsideTheApertureOfTwoLinesUnderIt) {
  Line(0, 0, 100, 2);
  Line(0, 2, 100, 0);
  Show();
  EXPECT_SNAP(Snap(90, 1, 8), 50, 1);
}

TEST_F(SnapTest, NothingToSnap) {
  Line(0, 0, 100, 100);
  Show();
  EXPECT_FALSE(Snap(50, 50, 0).has_value());
  EXPECT_FALSE(Snap(50, 50, 1, "Zoom").has_value());  // every zoom and the pan
  EXPECT_FALSE(Snap(50, 50, 64 + 128 + 256).has_value());
  EXPECT_FALSE(Snap(50, 50, 4 + 16 + 512).has_value());  // no such point on a line
  EXPECT_FALSE(Snap(20, 80, 1).has_value());             // nothing under the cursor
  EXPECT_FALSE(SnapAtPixel(200, 100, "abc").has_value());
  EXPECT_SNAP(SnapAtPixel(d.Display.WorldToScreenX(40), d.Display.WorldToScreenY(40), "2.4"),
           50, 50);
}

TEST_F(SnapTest, OnlyVisibleOrSelectedEntities) {
  Line(0, 0, 100, 100);
  Show();
  const struct {
    uint8_t status;
    bool snaps;
  } cases[] = {{kErased, false}, {kHidden, false}, {kFrozen, false}, {kSelected, true},
               {kVisible, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    d.Entities[1].Status = c.status;
    EXPECT_EQ(Snap(30, 30, 2).has_value(), c.snaps);
  }
}

TEST_F(SnapTest, PointsOfEachKind) {
  Line(0, 0, 100, 0);
  Circle(150, 50, 20);
  Node(60, 60);
  const int32_t text = Text(80, 80, 0);  // left: its frame starts at the alignment point
  Polyline({{0, 100, 0}, {50, 140, 0}, {100, 100, 0}});
  Show();
  EXPECT_SNAP(Snap(170, 50, 4), 150, 50);
  EXPECT_SNAP(Snap(60, 60, 512), 60, 60);
  // A text is under the cursor when a corner of the aperture is inside its frame.
  EXPECT_SNAP(Snap(81, 81, 16), 80, 80);
  TextRecord& t = d.Texts[d.Entities[text].Index];
  t.InsPoint = {70, 75, 0};
  for (const int16_t fitOrAlign : {129, 257}) {
    t.Justify = fitOrAlign;
    EXPECT_SNAP(Snap(81, 81, 16), 70, 75);
  }
  // Node over insertion point over end point on one entity.
  EXPECT_SNAP(Snap(60, 60, 512 + 16 + 1), 60, 60);
  // Polyline: midpoint and nearer end of the segment under the cursor.
  EXPECT_SNAP(Snap(60, 132, 2), 75, 120);
  EXPECT_SNAP(Snap(60, 132, 1), 50, 140);
  // Equal pixel distance to both ends of a line: the second end.
  const int32_t a = d.Display.WorldToScreenX(0), b = d.Display.WorldToScreenX(100);
  EXPECT_SNAP(SnapAtPixel((a + b) / 2.0f, d.Display.WorldToScreenY(0), "1"), 100, 0);
}

TEST_F(SnapTest, ArcEndsAndMidpoint) {
  // Quarter arc from 0 to 90 degrees about (50, 50), radius 40.
  Arc(50, 50, 40, 0, 1.5707963267948966);
  Show();
  const double c45 = 40 * std::cos(0.7853981633974483);
  EXPECT_SNAP(Snap(50 + 40 * std::cos(0.3), 50 + 40 * std::sin(0.3), 1), 90, 50);
  EXPECT_SNAP(Snap(50 + 40 * std::cos(1.2), 50 + 40 * std::sin(1.2), 1), 50, 90);
  const auto m = Snap(50 + 40 * std::cos(1.2), 50 + 40 * std::sin(1.2), 2);
  ASSERT_TRUE(m.has_value());
  EXPECT_NEAR(m->X, 50 + c45, 1e-5);
  EXPECT_NEAR(m->Y, 50 + c45, 1e-5);
  EXPECT_SNAP(Snap(50, 90, 4), 50, 50);
}

TEST_F(SnapTest, IntersectionsOfRoundEntities) {
  Line(0, 50, 100, 50);
  Circle(50, 50, 30);
  Show();
  EXPECT_SNAP(Snap(80.5, 50, 8), 80, 50);
  EXPECT_SNAP(Snap(19.5, 50, 8), 20, 50);
  // A tangent line gives nothing.
  d.Lines[1] = {{0, 80, 0}, {100, 80, 0}};
  Show();
  EXPECT_FALSE(Snap(50, 80, 8).has_value());
}

TEST_F(SnapTest, CircleAndArcCrossOutsideTheArcsSpan) {
  Circle(0, 0, 50);
  // The arc's circle meets the first circle at (40, +-30); the arc stops about a
  // unit short of the upper crossing.
  Arc(80, 0, 50, 1.5707963267948966, 2.48);
  Show();
  EXPECT_SNAP(Snap(40, 30.5, 8), 40, 30);
}

TEST_F(SnapTest, ConcentricAndNestedCirclesGiveNoPoint) {
  Circle(50, 50, 30);
  Circle(50, 50, 30);
  Circle(50, 50, 29.9);
  Circle(50.02, 50, 29.95);
  Show();
  EXPECT_FALSE(Snap(80, 50, 8).has_value());
  for (int32_t a = 1; a <= 4; ++a) {
    for (int32_t b = 1; b <= 4; ++b) {
      double x = 7, y = 7;
      int16_t found = kTrue;
      IntersectTwoEntities(d, Aperture(d, 0, 0), d.Entities[a], d.Entities[b], x, y, found);
      EXPECT_EQ(found, kFalse);
      EXPECT_EQ(x, 7);
      EXPECT_EQ(y, 7);
    }
  }
}

TEST_F(SnapTest, PolylinePairsAndTheClosingSide) {
  // The square's closing side runs from (0, 100) down to (0, 0).
  Polyline({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, true);
  Polyline({{-20, 50, 0}, {20, 50, 0}});
  Show();
  EXPECT_FALSE(Snap(0.5, 50, 8).has_value());
  d.Vertices[5] = {80, 50, 0};
  d.Vertices[6] = {120, 50, 0};
  Show();
  EXPECT_SNAP(Snap(100.5, 50, 8), 100, 50);
}

TEST_F(SnapTest, LaterHitsAreIntersectedWithTheFirst) {
  // All three pass under the cursor near (50, 50); the second never meets the
  // first within its length, the third crosses the first at (50, 50).
  // Added after the rebuild, they are visited in the order they were added.
  Node(0, 0);
  Node(100, 100);
  Show();
  mode = 1;
  Line(0, 50, 100, 50);
  Line(49, 50.4, 0, 100);
  Line(50, 0, 50, 100);
  EXPECT_SNAP(Snap(50.3, 50.3, 8), 50, 50);
  // Pairs in the other order are not intersected.
  double x = 0, y = 0;
  int16_t found = kTrue;
  d.Lines[3] = {{0, 0, 0}, {100, 100, 0}};
  IntersectTwoEntities(d, Aperture(d, 0, 0), d.Entities[3], d.Entities[5], x, y, found);
  EXPECT_EQ(found, kTrue);
  Polyline({{0, 0, 0}, {100, 100, 0}});
  IntersectTwoEntities(d, Aperture(d, 0, 0), d.Entities[6], d.Entities[3], x, y, found);
  EXPECT_EQ(found, kFalse);
}

}  // namespace
}  // namespace qv::draw
