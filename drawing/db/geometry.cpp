#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing_host.h"
#include "numtext.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv::draw {

namespace {

Point3D Swapped(const Point3D& p) { return {p.Y, p.X, p.Z}; }

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Direction reduced into [0, 2pi) and held in single precision, as the polar
// routines keep it.
float ReducedDirection(double a) { return static_cast<float>(RealMod(a, kDrawTwoPi)); }

void Polar(const Point3D& q, double s, float theta, Point3D& r) {
  const double t = theta;
  r.X = q.X + s * std::cos(t);
  r.Y = q.Y + s * std::sin(t);
}

}  // namespace

int32_t NearestInt32(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(r);
}

double Distance2D(const Point3D& p, const Point3D& q) {
  const double dx = q.X - p.X, dy = q.Y - p.Y;
  return std::sqrt(dx * dx + dy * dy);
}

double FloatMod(double a, double b) { return RealMod(a, b); }

double DirectionAngle(const Point3D& p, const Point3D& q) {
  return FloatMod(AzimuthOf(q.Y - p.Y, q.X - p.X) + kDrawTwoPi, kDrawTwoPi);
}

std::string DirectionAngleText(const Point3D& p, const Point3D& q) {
  const double a = DirectionAngle(p, q) * 180 / kDrawPi;
  double degrees = std::trunc(a);
  const double b = (a - degrees) * 60;
  double minutes = std::trunc(b);
  std::string seconds = FormatNumber((b - minutes) * 60, "00.00");
  // Seconds a hair below a whole minute round up to 60: carry them into the
  // minutes and the degrees, so that the text never shows 60 of either.
  if (seconds.rfind("60", 0) == 0) {
    seconds = "00.00";
    if (++minutes == 60) {
      minutes = 0;
      if (++degrees == 360) degrees = 0;
    }
  }
  return FormatNumber(degrees, "00") + "^ " + FormatNumber(minutes, "00") + "' " + seconds + "\"";
}

void PolarFromPoint(const Point3D& p, const Point3D& q, double s, double angle, Point3D& r) {
  Polar(q, s, ReducedDirection(DirectionAngle(p, q) + angle + kDrawThreePi), r);
}

void RotateAroundPoint(const Point3D& p, const Point3D& q, double s, double angle, Point3D& r) {
  Polar(q, s, ReducedDirection(DirectionAngle(p, q) - angle + kDrawThreePi), r);
}

int PerpendicularPointMinus(const Point3D& a, const Point3D& b, Point3D& r, double d) {
  if (Distance2D(a, b) == 0) return 0;
  PolarFromPoint(a, b, d, kDrawThreeHalfPi, r);
  return 1;
}

int PerpendicularPointPlus(const Point3D& a, const Point3D& b, Point3D& r, double d) {
  if (Distance2D(a, b) == 0) return 0;
  PolarFromPoint(a, b, d, kDrawHalfPi, r);
  return 1;
}

void PointBeyond(const Point3D& q, const Point3D& r, Point3D& s, double d) {
  const double len = Distance2D(q, r);
  if (len == 0) return;
  s.X = r.X + d * (r.X - q.X) / len;
  s.Y = r.Y + d * (r.Y - q.Y) / len;
}

int16_t FootOfPerpendicular(const Point3D& p, const Point3D& q, const Point3D& r, Point3D& f) {
  if (Distance2D(p, q) == 0) return kFalse;
  const double a = DirectionAngle(p, r);
  const double b = DirectionAngle(q, p);
  const double phi = RealMod(a - b + kDrawTwoPi, kDrawTwoPi);
  const double along = Distance2D(p, r) * std::cos(phi);
  f.X = p.X + along * std::cos(b);
  f.Y = p.Y + along * std::sin(b);
  return kTrue;
}

int16_t IntersectLines(const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d,
                       Point3D& x) {
  if (Distance2D(a, b) == 0 || Distance2D(c, d) == 0) return kFalse;
  const double a1 = DirectionAngle(a, b);
  const double a2 = DirectionAngle(c, d);
  const double a3 = DirectionAngle(b, d);
  // Parallel, also for directions on either side of the half-turn seam (one near 0,
  // the other near pi), which would otherwise give a far or infinite point.
  const double gap = std::fabs(FloatMod(a1, kDrawPi) - FloatMod(a2, kDrawPi));
  if (gap < 1e-10 || kDrawPi - gap < 1e-10) return kFalse;
  const double f = FloatMod(a3 - a1 + kDrawTwoPi, kDrawTwoPi);
  const double g = FloatMod(a2 - a3 + kDrawThreePi, kDrawTwoPi);
  const double t = Distance2D(b, d) * std::sin(g) / std::sin(kDrawPi - g - f);
  const double px = b.X + t * std::cos(a1);
  const double py = b.Y + t * std::sin(a1);
  if (!Finite(px, py)) return kFalse;
  x.X = px;
  x.Y = py;
  return kTrue;
}

void PointFromTwoDistances(const Point3D& p1, const Point3D& p2, Point3D& x, double d1, double d2,
                           int16_t& failed, DrawingHost* host) {
  const double d = Distance2D(p1, p2);
  if (d1 < 0 || d2 < 0) {
    if (host) host->ShowMessage(T(" Giá trị cạnh không được âm"));
    failed = -1;
    return;
  }
  if (std::fabs(d1 + d2) < d || std::fabs(d1 - d2) > d) {
    if (host) host->ShowMessage(T(" Giá trị các cạnh không tạo thành 1 tam giác"));
    failed = -1;
    return;
  }
  if (d1 == 0) {  // then d2 = d: the point is p1 itself
    x.X = p1.X;
    x.Y = p1.Y;
    failed = 0;
    return;
  }
  if (d == 0) {  // one centre, equal distances: no single point
    failed = -1;
    return;
  }
  // Rounding can push the cosine of a touching pair just past +-1.
  const double c = std::clamp((d1 * d1 + d * d - d2 * d2) / 2 / d1 / d, -1.0, 1.0);
  const double angleAtP1 = AzimuthOf(std::sqrt(1 - c * c), c);
  const double theta =
      RealMod(DirectionAngle(p2, p1) + angleAtP1 + kDrawThreePi, kDrawTwoPi);
  const double px = p1.X + d1 * std::cos(theta);
  const double py = p1.Y + d1 * std::sin(theta);
  if (!Finite(px, py)) {
    failed = -1;
    return;
  }
  x.X = px;
  x.Y = py;
  failed = 0;
}

void TransformPointAboutBase(const Point3D& base, double angle, double factorX, double factorY,
                             Point3D& target) {
  const double x = (target.X - base.X) * factorX + base.X;
  const double y = (target.Y - base.Y) * factorY + base.Y;
  // The turn is made on exchanged axes, where -angle is +angle on the real ones.
  const Point3D b{base.Y, base.X, 0};
  const Point3D t{y, x, 0};
  Point3D r = t;
  PolarFromPoint(t, b, Distance2D(b, t), -angle, r);
  target.X = r.Y;
  target.Y = r.X;
}

void RotateScalePoint(int32_t baseX, int32_t baseY, double angle, double scaleX, double scaleY,
                      int32_t& x, int32_t& y) {
  const Point3D b{static_cast<double>(baseX), static_cast<double>(baseY), 0};
  const Point3D s{x * scaleX, y * scaleY, 0};
  Point3D r;
  RotateAroundPoint(s, b, Distance2D(b, s), angle, r);
  x = NearestInt32(r.X);
  y = NearestInt32(r.Y);
}

int16_t IntersectLineCircle(const LineRecord& line, const CircleRecord& circle, Point3D& p1,
                            Point3D& p2) {
  const double len = Distance2D(line.P1, line.P2);
  if (len == 0) return kFalse;
  // The foot of the perpendicular by projection onto the line's direction u: a
  // tangent stays a tangent, and a foot on the line's first end keeps a direction.
  const double ux = (line.P2.X - line.P1.X) / len, uy = (line.P2.Y - line.P1.Y) / len;
  const double along = (circle.Centre.X - line.P1.X) * ux + (circle.Centre.Y - line.P1.Y) * uy;
  const Point3D foot{line.P1.X + along * ux, line.P1.Y + along * uy, 0};
  const double h = Distance2D(circle.Centre, foot);
  if (!(h < circle.Radius)) return kFalse;
  const double t = std::sqrt(circle.Radius * circle.Radius - h * h);
  // p1 beyond the foot as seen from the line's first end, p2 before it.
  const double s = along < 0 ? -t : t;
  p1.X = foot.X + s * ux;
  p1.Y = foot.Y + s * uy;
  p2.X = foot.X - s * ux;
  p2.Y = foot.Y - s * uy;
  return kTrue;
}

int16_t IsAngleOnArc(const ArcRecord& arc, const Point3D& p) {
  const double a = RealMod(DirectionAngle(arc.Centre, p) - arc.StartAngle + kDrawTwoPi, kDrawTwoPi);
  const double span = RealMod(arc.EndAngle - arc.StartAngle + kDrawTwoPi, kDrawTwoPi);
  return a < span ? kTrue : kFalse;
}

void IntersectLineArc(const LineRecord& line, const ArcRecord& arc, Point3D& p1, Point3D& p2,
                      uint8_t& flags) {
  const CircleRecord circle{arc.Centre, arc.Radius};
  if (IntersectLineCircle(line, circle, p1, p2) == kFalse) {
    flags = 0;
    return;
  }
  flags = static_cast<uint8_t>((IsAngleOnArc(arc, p1) != kFalse ? 1 : 0) +
                               (IsAngleOnArc(arc, p2) != kFalse ? 2 : 0));
}

int16_t IntersectCircleCircle(const CircleRecord& c1, const CircleRecord& c2, Point3D& p1,
                              Point3D& p2, DrawingHost* host) {
  const double d = Distance2D(c1.Centre, c2.Centre);
  if (!(d < c1.Radius + c2.Radius)) return kFalse;
  int16_t failed1 = 0, failed2 = 0;
  Point3D a = p1, b = p2;
  PointFromTwoDistances(c1.Centre, c2.Centre, a, c1.Radius, c2.Radius, failed1, host);
  PointFromTwoDistances(c2.Centre, c1.Centre, b, c2.Radius, c1.Radius, failed2, host);
  if (failed1 == -1 || failed2 == -1) return kFalse;
  p1.X = a.X;
  p1.Y = a.Y;
  p2.X = b.X;
  p2.Y = b.Y;
  return kTrue;
}

void IntersectLineLine(const LineRecord& l1, const LineRecord& l2, Point3D& p, int32_t& code) {
  Point3D x;
  if (IntersectLines(Swapped(l1.P1), Swapped(l1.P2), Swapped(l2.P1), Swapped(l2.P2), x) ==
      kFalse) {
    p.X = 0;
    p.Y = 0;
    code = 0;
    return;
  }
  p.X = x.Y;
  p.Y = x.X;
  // The sine rule lands a few units in the last place off a point both segments
  // reach: an end point within rounding of the crossing is the crossing, so that
  // segments meeting at a vertex are found to meet there, at that very point.
  const double tolerance =
      1e-9 * std::max(Distance2D(l1.P1, l1.P2), Distance2D(l2.P1, l2.P2));
  for (const Point3D* end : {&l1.P1, &l1.P2, &l2.P1, &l2.P2}) {
    if (Distance2D(p, *end) <= tolerance) {
      p.X = end->X;
      p.Y = end->Y;
      break;
    }
  }
  auto within = [&p](const LineRecord& l) {
    return (p.X - l.P1.X) * (p.X - l.P2.X) + (p.Y - l.P1.Y) * (p.Y - l.P2.Y) <= 0;
  };
  code = (within(l1) ? 1 : 0) + (within(l2) ? 2 : 0);
}

}  // namespace qv::draw
