#include "geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing.h"
#include "recording_drawing_host.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

TEST(GeometryTest, DirectionAngleAndItsText) {
  const struct {
    Point3D p, q;
    double angle;
  } cases[] = {
      {{0, 0}, {0, 0}, kDrawThreeHalfPi},
      {{5, 5}, {5, 5}, kDrawThreeHalfPi},
      {{0, 0}, {1, 0}, 0},
      {{0, 0}, {-1, 0}, 3.14159265358979},
      {{0, 0}, {0, 1}, kDrawHalfPi},
      {{0, 0}, {0, -1}, kDrawThreeHalfPi},
      {{1, 1}, {2, 2}, kDrawPi / 4},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DirectionAngle(c.p, c.q), c.angle, 1e-15) << c.q.X << "," << c.q.Y;
  }

  const double a = 359.9999999 * kDrawPi / 180;
  EXPECT_EQ(DirectionAngleText({0, 0}, {std::cos(a), std::sin(a)}), "00^ 00' 00.00\"");
  const double c = (89 + 59.0 / 60 + 59.996 / 3600) * kDrawPi / 180;
  EXPECT_EQ(DirectionAngleText({0, 0}, {std::cos(c), std::sin(c)}), "90^ 00' 00.00\"");
  const double d = (12 + 34.0 / 60 + 59.999 / 3600) * kDrawPi / 180;
  EXPECT_EQ(DirectionAngleText({0, 0}, {std::cos(d), std::sin(d)}), "12^ 35' 00.00\"");
  EXPECT_EQ(DirectionAngleText({0, 0}, {1, 0}), "00^ 00' 00.00\"");
  const double b = (123 + 30.0 / 60 + 15.25 / 3600) * kDrawPi / 180;
  EXPECT_EQ(DirectionAngleText({1, 1}, {1 + 2 * std::cos(b), 1 + 2 * std::sin(b)}),
            "123^ 30' 15.25\"");
}

TEST(GeometryTest, PerpendicularAndPolarPoints) {
  Point3D r{7, 7, 7};
  EXPECT_EQ(PerpendicularPointMinus({0, 0}, {10, 0}, r, 2), 1);
  EXPECT_NEAR(r.X, 10, 1e-5);
  EXPECT_NEAR(r.Y, 2, 1e-5);
  EXPECT_EQ(r.Z, 7);
  EXPECT_EQ(PerpendicularPointPlus({0, 0}, {10, 0}, r, 2), 1);
  EXPECT_NEAR(r.X, 10, 1e-5);
  EXPECT_NEAR(r.Y, -2, 1e-5);
  r = {7, 7, 7};
  EXPECT_EQ(PerpendicularPointMinus({3, 3}, {3, 3}, r, 2), 0);
  EXPECT_EQ(PerpendicularPointPlus({3, 3}, {3, 3}, r, 2), 0);
  EXPECT_EQ(r.X, 7);
  EXPECT_EQ(r.Y, 7);

  // The direction is held in single precision: 1000 units away the point may be off
  // by up to about 0.00024, no more.
  const double exact = 1.0;  // radians: the direction from q toward p turned by +0.25
  Point3D polar, rotated;
  const Point3D q{100, 200}, p{100 + std::cos(exact - 0.25), 200 + std::sin(exact - 0.25)};
  PolarFromPoint(p, q, 1000, 0.25, polar);
  EXPECT_NEAR(polar.X, q.X + 1000 * std::cos(exact), 2.4e-4);
  EXPECT_NEAR(polar.Y, q.Y + 1000 * std::sin(exact), 2.4e-4);
  RotateAroundPoint(p, q, 1000, -0.25, rotated);
  EXPECT_NEAR(rotated.X, polar.X, 1e-9);
  EXPECT_NEAR(rotated.Y, polar.Y, 1e-9);

  Point3D s{1, 1, 1};
  PointBeyond({0, 0}, {3, 4}, s, 5);
  EXPECT_NEAR(s.X, 6, 1e-12);
  EXPECT_NEAR(s.Y, 8, 1e-12);
  PointBeyond({3, 4}, {3, 4}, s, 5);
  EXPECT_NEAR(s.X, 6, 1e-12);

  Point3D f{9, 9};
  EXPECT_EQ(FootOfPerpendicular({0, 0}, {10, 0}, {4, 5}, f), kTrue);
  EXPECT_NEAR(f.X, 4, 1e-12);
  EXPECT_NEAR(f.Y, 0, 1e-12);
  f = {9, 9};
  EXPECT_EQ(FootOfPerpendicular({1, 1}, {1, 1}, {4, 5}, f), kFalse);
  EXPECT_EQ(f.X, 9);
}

TEST(GeometryTest, LineIntersections) {
  Point3D x{-1, -1, 5};
  EXPECT_EQ(IntersectLines({0, 0}, {2, 2}, {4, 0}, {2, 2}, x), kTrue);
  EXPECT_EQ(x.X, 2);  // segments meeting at their second ends give that point exactly
  EXPECT_EQ(x.Y, 2);
  EXPECT_EQ(x.Z, 5);
  EXPECT_EQ(IntersectLines({0, 0}, {10, 0}, {5, -5}, {5, 5}, x), kTrue);
  EXPECT_NEAR(x.X, 5, 1e-9);
  EXPECT_NEAR(x.Y, 0, 1e-9);

  x = {-1, -1};
  const struct {
    Point3D a, b, c, d;
  } none[] = {
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}},         // parallel
      {{0, 0}, {1, 0}, {1, 1}, {0, 1}},         // parallel, opposite directions
      {{0, 0}, {0, 0}, {0, 1}, {1, 1}},         // zero length
      {{0, 0}, {1, 1e-13}, {0, 1}, {-1, 1}},    // nearly parallel across the half-turn seam
  };
  for (const auto& c : none) {
    EXPECT_EQ(IntersectLines(c.a, c.b, c.c, c.d, x), kFalse) << c.b.Y << " " << c.d.X;
  }
  EXPECT_EQ(x.X, -1);

  // Segments on x + y = 1 and x - y = 0 meet at (0.5, 0.5).
  const struct {
    LineRecord l1, l2;
    int32_t code;
  } codes[] = {
      {{{0, 1}, {1, 0}}, {{0, 0}, {1, 1}}, 3},
      {{{0, 1}, {0.25, 0.75}}, {{0, 0}, {1, 1}}, 2},
      {{{0, 1}, {1, 0}}, {{0, 0}, {0.25, 0.25}}, 1},
      {{{0, 1}, {0.25, 0.75}}, {{0, 0}, {0.25, 0.25}}, 0},
      {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, 0},  // parallel
  };
  for (const auto& c : codes) {
    Point3D p{9, 9};
    int32_t code = -1;
    IntersectLineLine(c.l1, c.l2, p, code);
    EXPECT_EQ(code, c.code) << c.l1.P2.X << " " << c.l2.P2.X;
    if (c.code == 0 && c.l1.P2.Y == 0) {
      EXPECT_EQ(p.X, 0);
      EXPECT_EQ(p.Y, 0);
    } else {
      EXPECT_NEAR(p.X, 0.5, 1e-12);
      EXPECT_NEAR(p.Y, 0.5, 1e-12);
    }
  }
}

// Segments that meet at an end point meet there exactly, whichever ends they share
// and whatever rounding the sine rule leaves; a vertex of a polyline is then a
// crossing for snaps and trims.
TEST(GeometryTest, SegmentsSharingAnEndPointMeetThere) {
  const struct {
    LineRecord l1, l2;
    Point3D at;
  } cases[] = {
      {{{0.1, 0.7}, {3.3, 9.1}}, {{3.3, 9.1}, {-4.7, 2.9}}, {3.3, 9.1}},  // P2 = P1
      {{{1000.37, 500.21}, {1012.9, 517.3}},
       {{1000.37, 500.21}, {990.1, 533}},
       {1000.37, 500.21}},  // P1 = P1
      {{{587412.31, 2318745.87}, {587500.02, 2318800.4}},
       {{587300.5, 2318900.66}, {587500.02, 2318800.4}},
       {587500.02, 2318800.4}},                                  // P2 = P2, map coordinates
      {{{0, 0}, {10, 0}}, {{5, 0}, {5, 7}}, {5, 0}},            // T: an end inside the other
  };
  for (const auto& c : cases) {
    Point3D p{9, 9};
    int32_t code = -1;
    IntersectLineLine(c.l1, c.l2, p, code);
    EXPECT_EQ(code, 3) << c.at.X;
    EXPECT_EQ(p.X, c.at.X);
    EXPECT_EQ(p.Y, c.at.Y);
  }
  // Random pairs through a common vertex: every one is found, at the vertex itself.
  uint64_t seed = 88172645463325252ull;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<double>(seed % 2000001) / 1000.0 - 1000.0;
  };
  int misses = 0;
  for (int i = 0; i < 2000; ++i) {
    const Point3D v{500000 + next(), 2300000 + next()};
    const Point3D a{v.X + next(), v.Y + next()}, b{v.X + next(), v.Y + next()};
    const LineRecord l1 = i % 2 ? LineRecord{a, v} : LineRecord{v, a};
    const LineRecord l2 = i % 3 ? LineRecord{v, b} : LineRecord{b, v};
    Point3D p;
    int32_t code = 0;
    IntersectLineLine(l1, l2, p, code);
    if (code == 0) continue;  // parallel by chance
    if (code != 3 || p.X != v.X || p.Y != v.Y) ++misses;
  }
  EXPECT_EQ(misses, 0);
}

TEST(GeometryTest, CircleAndArcIntersections) {
  Point3D p1{-9, -9}, p2{-9, -9};
  EXPECT_EQ(IntersectCircleCircle({{0, 0}, 5}, {{6, 0}, 5}, p1, p2), kTrue);
  EXPECT_NEAR(p1.X, 3, 1e-9);
  EXPECT_NEAR(p1.Y, 4, 1e-9);
  EXPECT_NEAR(p2.X, 3, 1e-9);
  EXPECT_NEAR(p2.Y, -4, 1e-9);
  p1 = p2 = {-9, -9};
  EXPECT_EQ(IntersectCircleCircle({{0, 0}, 5}, {{10, 0}, 5}, p1, p2), kFalse);  // touching
  EXPECT_EQ(IntersectCircleCircle({{0, 0}, 5}, {{0, 0}, 5}, p1, p2), kFalse);   // one circle
  EXPECT_EQ(p1.X, -9);

  // Inside each other: no point; the reason is shown only when a host is given.
  RecordingDrawingHost host;
  EXPECT_EQ(IntersectCircleCircle({{0, 0}, 5}, {{1, 0}, 1}, p1, p2), kFalse);
  EXPECT_EQ(IntersectCircleCircle({{0, 0}, 5}, {{1, 0}, 1}, p1, p2, &host), kFalse);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], T(" Giá trị các cạnh không tạo thành 1 tam giác"));

  // Line and circle: the far crossing (seen from the line's first end) first.
  const CircleRecord circle{{0, 0}, 5};
  EXPECT_EQ(IntersectLineCircle({{-10, 3}, {10, 3}}, circle, p1, p2), kTrue);
  EXPECT_NEAR(p1.X, 4, 1e-9);
  EXPECT_NEAR(p1.Y, 3, 1e-9);
  EXPECT_NEAR(p2.X, -4, 1e-9);
  EXPECT_NEAR(p2.Y, 3, 1e-9);
  // The foot of the perpendicular is the line's first end: along the line's direction.
  EXPECT_EQ(IntersectLineCircle({{0, 3}, {10, 3}}, circle, p1, p2), kTrue);
  EXPECT_NEAR(p1.X, 4, 1e-9);
  EXPECT_NEAR(p2.X, -4, 1e-9);
  p1 = {-9, -9};
  EXPECT_EQ(IntersectLineCircle({{-10, 5}, {10, 5}}, circle, p1, p2), kFalse);  // tangent
  EXPECT_EQ(IntersectLineCircle({{1, 1}, {1, 1}}, circle, p1, p2), kFalse);
  EXPECT_EQ(p1.X, -9);

  // The upper half of the circle, from 0 to pi.
  const ArcRecord arc{{0, 0}, 5, 0, kDrawPi};
  EXPECT_EQ(IsAngleOnArc(arc, {5, 0}), kTrue);     // start included
  EXPECT_EQ(IsAngleOnArc(arc, {-5, 0}), kFalse);   // end excluded
  EXPECT_EQ(IsAngleOnArc(arc, {0, -5}), kFalse);
  EXPECT_EQ(IsAngleOnArc({{0, 0}, 5, 1, 1}, {5, 0}), kFalse);  // an empty span
  uint8_t flags = 9;
  IntersectLineArc({{-10, 3}, {10, 3}}, arc, p1, p2, flags);
  EXPECT_EQ(flags, 3);
  IntersectLineArc({{3, -10}, {3, 10}}, arc, p1, p2, flags);  // p1 (3, 4) on, p2 (3, -4) off
  EXPECT_EQ(flags, 1);
  IntersectLineArc({{-10, 9}, {10, 9}}, arc, p1, p2, flags);
  EXPECT_EQ(flags, 0);
}

TEST(GeometryTest, PointFromTwoDistances) {
  RecordingDrawingHost host;
  Point3D x{-9, -9};
  int16_t failed = 5;
  // A right angle at the first point has an answer too.
  PointFromTwoDistances({0, 0}, {3, 0}, x, 4, 5, failed, &host);
  EXPECT_EQ(failed, 0);
  EXPECT_NEAR(x.X, 0, 1e-9);
  EXPECT_NEAR(x.Y, 4, 1e-9);
  // Touching from inside: the cosine may round past 1, the point is still found.
  PointFromTwoDistances({0, 0}, {0.1, 0}, x, 0.3, 0.2, failed, &host);
  EXPECT_EQ(failed, 0);
  EXPECT_NEAR(x.X, 0.3, 1e-9);
  EXPECT_NEAR(x.Y, 0, 1e-6);
  PointFromTwoDistances({0, 0}, {3, 0}, x, 0, 3, failed, &host);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(x.X, 0);
  EXPECT_EQ(x.Y, 0);
  EXPECT_TRUE(host.messages.empty());

  x = {-9, -9};
  PointFromTwoDistances({0, 0}, {3, 0}, x, -1, 3, failed, &host);
  EXPECT_EQ(failed, -1);
  PointFromTwoDistances({0, 0}, {10, 0}, x, 1, 2, failed, &host);
  EXPECT_EQ(failed, -1);
  failed = 0;
  PointFromTwoDistances({1, 1}, {1, 1}, x, 2, 2, failed, &host);  // no single point
  EXPECT_EQ(failed, -1);
  EXPECT_EQ(x.X, -9);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], T(" Giá trị cạnh không được âm"));
  EXPECT_EQ(host.messages[1], T(" Giá trị các cạnh không tạo thành 1 tam giác"));
}

TEST(GeometryTest, TransformsOfPoints) {
  Point3D t{2, 1, 7};
  TransformPointAboutBase({1, 1, 0}, kDrawHalfPi, 1, 1, t);  // anticlockwise
  EXPECT_NEAR(t.X, 1, 1e-6);
  EXPECT_NEAR(t.Y, 2, 1e-6);
  EXPECT_EQ(t.Z, 7);
  t = {3, 2, 0};
  TransformPointAboutBase({1, 1, 0}, 0, 2, 3, t);
  EXPECT_NEAR(t.X, 5, 1e-6);
  EXPECT_NEAR(t.Y, 4, 1e-6);
  t = {1, 1, 0};
  TransformPointAboutBase({1, 1, 0}, 1, 2, 2, t);  // the base stays
  EXPECT_NEAR(t.X, 1, 1e-12);
  EXPECT_NEAR(t.Y, 1, 1e-12);

  // Virtual axes point down: a turn by -angle there is anticlockwise on screen.
  int32_t x = 200, y = 100;
  RotateScalePoint(100, 100, kDrawHalfPi, 1, 1, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 0);
  x = 10, y = 20;
  RotateScalePoint(0, 0, 0, 2.5, 0.5, x, y);  // scaled about the origin, halves to even
  EXPECT_EQ(x, 25);
  EXPECT_EQ(y, 10);
  x = 3, y = 5;
  RotateScalePoint(0, 0, 0, 0.5, 0.5, x, y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);

  EXPECT_EQ(NearestInt32(2.5), 2);
  EXPECT_EQ(NearestInt32(-3.5), -4);
  EXPECT_EQ(NearestInt32(1e12), INT32_MAX);
  EXPECT_EQ(NearestInt32(-1e12), INT32_MIN);
  EXPECT_EQ(NearestInt32(std::nan("")), 0);
}

TEST(GeometryTest, MeasureSelectedEntity) {
  Drawing d;
  ASSERT_TRUE(d.InitKestDrawing());
  auto polyline = [&d](std::initializer_list<Point3D> vertices) {
    d.DefObjToLayer(kPolyline, 1, 2, 256);
    d.AddEnt(kPolyline, 0);
    for (const Point3D& v : vertices) {
      d.DefPoint1 = v;
      d.AddEnt(kVertex, 0);
    }
    d.AddEnt(kSeqEnd, 0);
  };
  double area = -1, perimeter = -1;
  polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_EQ(d.MeasureSelectedEntity(area, perimeter), kTrue);
  EXPECT_DOUBLE_EQ(area, 100);
  EXPECT_DOUBLE_EQ(perimeter, 30);  // the closing side is not counted
  polyline({{0, 0}, {0, 10}, {10, 10}, {10, 0}});  // clockwise: the same area
  EXPECT_EQ(d.MeasureSelectedEntity(area, perimeter), kTrue);
  EXPECT_DOUBLE_EQ(area, 100);
  polyline({{5, 5}});
  EXPECT_EQ(d.MeasureSelectedEntity(area, perimeter), kTrue);
  EXPECT_EQ(area, 0);
  EXPECT_EQ(perimeter, 0);

  d.DefObjToLayer(kCircle, 1, 2, 256);
  d.DefPoint1 = {0, 0, 0};
  d.DefPoint2 = {0, 2, 0};
  d.AddEnt(kCircle, 0);
  EXPECT_EQ(d.MeasureSelectedEntity(area, perimeter), kTrue);
  EXPECT_DOUBLE_EQ(area, 4 * kDrawPi);
  EXPECT_DOUBLE_EQ(perimeter, 2 * kDrawTwoPi);

  d.DefObjToLayer(kLine, 1, 2, 256);
  d.AddEnt(kLine, 0);
  EXPECT_EQ(d.MeasureSelectedEntity(area, perimeter), kFalse);
  EXPECT_EQ(area, 0);
  EXPECT_EQ(perimeter, 0);
}

}  // namespace
}  // namespace qv::draw
