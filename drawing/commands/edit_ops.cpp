/*
 * Edits the world records of drawing entities: it moves, scales, turns, copies and offsets them,
 * and it adds POINT entities that divide or measure lines and polylines. A check pass (the
 * KeepsNumbers functions) runs the same point arithmetic on copies, so a caller can refuse an edit
 * before anything changes. The selection helpers walk the 1-based Selection.SelectionList and use
 * CurrentEntity as scratch. New entities are built by filling the drawing's Def* work values or
 * Current* records and then calling AddEnt. KeptRecords saves records by index so they can be
 * written back later.
 */
#include "edit_ops.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "display.h"
#include "geometry.h"

namespace qv::draw {
namespace {

// Scaled about base, then turned about it by +angle, in full double precision: a
// scale alone must leave a point on the axis it lay on.
void TurnPoint(const Point3D& base, double angle, double fx, double fy, Point3D& p) {
  // Example: base (1,0), fx 2, fy 1, point (3,0) gives x 4, y 0, so with angle 0 the point lands
  // at (5,0). With angle pi/2, the point (1,0) about (0,0) goes to about (0,1).
  const double x = (p.X - base.X) * fx, y = (p.Y - base.Y) * fy;
  if (angle == 0) {
    p.X = base.X + x;
    p.Y = base.Y + y;
    return;
  }
  const double c = std::cos(angle), s = std::sin(angle);
  p.X = base.X + x * c - y * s;
  p.Y = base.Y + x * s + y * c;
}

// Text rotation is kept in tenths of a degree.
int32_t TurnedRotation(int32_t rotation, double angle) {
  // Radians become tenths of a degree and are added to the stored value. Example: angle pi/2 and
  // rotation 100 give 900 + 100 = 1000, rounded by NearestInt32.
  return NearestInt32(angle / kDrawPi * 180 * 10 + rotation);
}

// A direction angle turned, back into [0, 2pi).
double TurnedDirection(double direction, double angle) {
  // fmod keeps the sign of its first argument, so a negative sum must be lifted by one turn.
  // Example: direction -1, angle 0 gives fmod -1, and the result is 2pi - 1, about 5.283.
  double a = std::fmod(direction + angle, kDrawTwoPi);
  if (a < 0) a += kDrawTwoPi;
  return a;
}

// Attributes are walked only when BlockIndex is valid, the block's Flags have the bit 2 set, and
// FirstAttrib is above 0.
bool HasAttributes(const Drawing& d, const InsertRecord& r) {
  return d.IsBlockIndex(r.BlockIndex) && (d.Blocks[r.BlockIndex].Flags & 2) != 0 &&
         r.FirstAttrib > 0;
}

// Layer, line type and colour are set once from the current values. Each AddEnt then reads only X
// and Y from DefPoint1, so the Z of the given points is not used.
void AddPoints(Drawing& d, const std::vector<Point3D>& points) {
  d.DefObjToLayer(kPoint, d.CurrentLayer, d.CurrentLinetype, static_cast<int16_t>(d.CurrentColor));
  for (const Point3D& p : points) {
    d.DefPoint1.X = p.X;
    d.DefPoint1.Y = p.Y;
    d.AddEnt(kPoint, 1);
  }
}

}  // namespace

// Every kind runs its points through the same TurnPoint. Sizes take the factors directly: circle
// and arc radii and text heights use factorY, and text width uses factorX. Arc directions and
// rotations take only the angle, because a scale does not turn anything.
void TransformEntity(Drawing& d, const EntityHeader& header, const Point3D& base, double angle,
                     double factorX, double factorY) {
  const int32_t i = header.Index;
  auto turn = [&](Point3D& p) { TurnPoint(base, angle, factorX, factorY, p); };
  switch (header.Kind) {
    case kLine:
      turn(d.Lines[i].P1);
      turn(d.Lines[i].P2);
      break;
    case kPoint:
      turn(d.Points[i]);
      break;
    case kCircle:
      turn(d.Circles[i].Centre);
      d.Circles[i].Radius *= factorY;
      break;
    case kArc: {
      ArcRecord& a = d.Arcs[i];
      turn(a.Centre);
      a.Radius *= factorY;
      a.StartAngle = TurnedDirection(a.StartAngle, angle);
      a.EndAngle = TurnedDirection(a.EndAngle, angle);
      break;
    }
    case kText: {
      TextRecord& t = d.Texts[i];
      turn(t.AlignPoint);
      turn(t.InsPoint);
      t.Rotation = TurnedRotation(t.Rotation, angle);
      t.Height *= factorY;
      t.Width *= factorX;
      break;
    }
    case kInsert: {
      InsertRecord& r = d.Inserts[i];
      turn(r.InsPoint);
      // Insert rotation is kept in radians and added as is. Text and attribute rotation go through
      // TurnedRotation in tenths of a degree.
      r.Rotation += angle;
      r.ScaleX *= factorX;
      r.ScaleY *= factorY;
      if (HasAttributes(d, r)) {
        // Only each attribute's AlignPoint is turned, and attribute width is not scaled. Attdefs
        // below are handled the same way.
        for (int32_t k = r.FirstAttrib; k <= r.LastAttrib; ++k) {
          AttribRecord& t = d.Attribs[k];
          turn(t.AlignPoint);
          t.Rotation = TurnedRotation(t.Rotation, angle);
          t.Height *= factorY;
        }
      }
      break;
    }
    case kAttdef: {
      AttdefRecord& t = d.Attdefs[i];
      turn(t.AlignPoint);
      t.Rotation = TurnedRotation(t.Rotation, angle);
      t.Height *= factorY;
      break;
    }
    case kPolyline:
      // Vertices FirstVertex through LastVertex inclusive are turned in place.
      for (int32_t k = d.Polylines[i].FirstVertex; k <= d.Polylines[i].LastVertex; ++k) {
        turn(d.Vertices[k]);
      }
      break;
    default:
      break;
  }
}

// Only positions change here. Sizes, angles and rotations are left as they are.
void MoveEntity(Drawing& d, const EntityHeader& header, double dx, double dy) {
  const int32_t i = header.Index;
  auto shift = [&](Point3D& p) {
    p.X += dx;
    p.Y += dy;
  };
  switch (header.Kind) {
    case kLine:
      shift(d.Lines[i].P1);
      shift(d.Lines[i].P2);
      break;
    case kPoint:
      shift(d.Points[i]);
      break;
    case kCircle:
      shift(d.Circles[i].Centre);
      break;
    case kArc:
      shift(d.Arcs[i].Centre);
      break;
    case kText:
      shift(d.Texts[i].AlignPoint);
      shift(d.Texts[i].InsPoint);
      break;
    case kInsert: {
      InsertRecord& r = d.Inserts[i];
      shift(r.InsPoint);
      if (HasAttributes(d, r)) {
        for (int32_t k = r.FirstAttrib; k <= r.LastAttrib; ++k) shift(d.Attribs[k].AlignPoint);
      }
      break;
    }
    case kAttdef:
      shift(d.Attdefs[i].AlignPoint);
      break;
    case kPolyline:
      for (int32_t k = d.Polylines[i].FirstVertex; k <= d.Polylines[i].LastVertex; ++k) {
        shift(d.Vertices[k]);
      }
      break;
    default:
      break;
  }
}

namespace {

// Z is checked too, although the edits never change it.
bool FinitePoint(const Point3D& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }
// The square is tested as well as the value. Example: radius 1e200 is finite, but its square
// overflows, so it fails.
bool FiniteRadius(double r) { return std::isfinite(r * r); }
bool InsertScale(double s) {
  // The scale must fit a float without overflow or going below FLT_MIN. Example: 1e-40 fails,
  // while 0 and 1e-30 pass.
  return std::isfinite(s) && std::fabs(s) <= FLT_MAX && (s == 0 || std::fabs(s) >= FLT_MIN);
}

// What TransformEntity and MoveEntity would make of the entity, told by `to` (a
// point moved as they move it) and the factors and angle that change sizes.
template <typename To>
bool KeepsNumbers(const Drawing& d, const EntityHeader& header, To to, double angle, double fx,
                  double fy) {
  // Each case mirrors the matching case in TransformEntity and MoveEntity. Every point goes
  // through `to`, and every size is multiplied by the same factor the edit would apply.
  const int32_t i = header.Index;
  switch (header.Kind) {
    case kLine:
      return to(d.Lines[i].P1) && to(d.Lines[i].P2);
    case kPoint:
      return to(d.Points[i]);
    case kCircle:
      return to(d.Circles[i].Centre) && FiniteRadius(d.Circles[i].Radius * fy);
    case kArc:
      return to(d.Arcs[i].Centre) && FiniteRadius(d.Arcs[i].Radius * fy) &&
             std::isfinite(d.Arcs[i].StartAngle + angle) && std::isfinite(d.Arcs[i].EndAngle + angle);
    case kText: {
      const TextRecord& t = d.Texts[i];
      return to(t.AlignPoint) && to(t.InsPoint) && std::isfinite(t.Height * fy) && std::isfinite(t.Width * fx);
    }
    case kInsert: {
      const InsertRecord& r = d.Inserts[i];
      if (!to(r.InsPoint) || !InsertScale(r.ScaleX * fx) || !InsertScale(r.ScaleY * fy) ||
          !std::isfinite(r.Rotation + angle))
        return false;
      if (HasAttributes(d, r))
        for (int32_t k = r.FirstAttrib; k <= r.LastAttrib; ++k)
          if (!to(d.Attribs[k].AlignPoint) || !std::isfinite(d.Attribs[k].Height * fy)) return false;
      return true;
    }
    case kAttdef:
      return to(d.Attdefs[i].AlignPoint) && std::isfinite(d.Attdefs[i].Height * fy);
    case kPolyline:
      for (int32_t k = d.Polylines[i].FirstVertex; k <= d.Polylines[i].LastVertex; ++k)
        if (!to(d.Vertices[k])) return false;
      return true;
    default:
      return true;
  }
}

}  // namespace

bool TransformKeepsNumbers(const Drawing& d, const EntityHeader& header, const Point3D& base,
                           double angle, double factorX, double factorY) {
  // p is taken by value, so the turn is worked on a copy and the drawing stays untouched.
  const auto to = [&](Point3D p) {
    TurnPoint(base, angle, factorX, factorY, p);
    return FinitePoint(p);
  };
  return KeepsNumbers(d, header, to, angle, factorX, factorY);
}

bool MoveKeepsNumbers(const Drawing& d, const EntityHeader& header, double dx, double dy) {
  const auto to = [&](Point3D p) {
    p.X += dx;
    p.Y += dy;
    return FinitePoint(p);
  };
  // With angle 0 and factors 1, the size checks only confirm that the current radii, heights,
  // widths and scales are already valid.
  return KeepsNumbers(d, header, to, 0, 1, 1);
}

bool SelectionTransformKeepsNumbers(const Drawing& d, const Point3D& base, double angle,
                                    double factorX, double factorY) {
  // Stops at the first selected entity that would fail. The list is 1-based, from 1 to
  // SelectionCount inclusive.
  for (int32_t k = 1; k <= d.Selection.SelectionCount(); ++k)
    if (!TransformKeepsNumbers(d, d.Entities[d.Selection.SelectionList[k]], base, angle, factorX, factorY))
      return false;
  return true;
}

// No number check is made here. Entities are changed in selection order, and CurrentEntity ends up
// holding the last one's header.
void ScaleSelection(Drawing& d, const Point3D& base, double factorX, double factorY) {
  for (int32_t k = 1; k <= d.Selection.SelectionCount(); ++k) {
    d.CurrentEntity = d.Entities[d.Selection.SelectionList[k]];
    TransformEntity(d, d.CurrentEntity, base, 0, factorX, factorY);
  }
}

void RotateSelection(Drawing& d, const Point3D& base, double angle) {
  for (int32_t k = 1; k <= d.Selection.SelectionCount(); ++k) {
    d.CurrentEntity = d.Entities[d.Selection.SelectionList[k]];
    TransformEntity(d, d.CurrentEntity, base, angle, 1, 1);
  }
}

// Every entity is checked before any is moved, so a failure leaves the whole selection unmoved
// rather than half-shifted.
bool MoveSelection(Drawing& d, double dx, double dy) {
  for (int32_t k = 1; k <= d.Selection.SelectionCount(); ++k)
    if (!MoveKeepsNumbers(d, d.Entities[d.Selection.SelectionList[k]], dx, dy)) return false;
  for (int32_t k = 1; k <= d.Selection.SelectionCount(); ++k) {
    d.CurrentEntity = d.Entities[d.Selection.SelectionList[k]];
    MoveEntity(d, d.CurrentEntity, dx, dy);
  }
  return true;
}

void CopyEntity(Drawing& d, const EntityHeader& source) {
  // Adding overwrites CurrentEntity, which callers often pass here.
  const EntityHeader header = source;
  const int32_t i = header.Index;
  d.CurrentEntity = header;
  switch (header.Kind) {
    case kLine:
      d.DefPoint1.X = d.Lines[i].P1.X;
      d.DefPoint1.Y = d.Lines[i].P1.Y;
      d.DefPoint2.X = d.Lines[i].P2.X;
      d.DefPoint2.Y = d.Lines[i].P2.Y;
      d.AddEnt(kLine, 1);
      break;
    case kPoint:
      d.DefPoint1.X = d.Points[i].X;
      d.DefPoint1.Y = d.Points[i].Y;
      d.AddEnt(kPoint, 1);
      break;
    case kCircle: {
      const CircleRecord c = d.Circles[i];
      d.DefPoint1.X = c.Centre.X;
      d.DefPoint1.Y = c.Centre.Y;
      // DefPoint2 is placed one radius above the centre, keeping its own Z, so it marks the radius
      // for the new circle.
      d.DefPoint2 = {c.Centre.X, c.Centre.Y + c.Radius, d.DefPoint2.Z};
      d.AddEnt(kCircle, 1);
      break;
    }
    case kArc: {
      const ArcRecord a = d.Arcs[i];
      d.DefPoint1.X = a.Centre.X;
      d.DefPoint1.Y = a.Centre.Y;
      // The arc's end points are found by turning the point one radius to the right of the centre
      // by each angle. Example: centre (0,0), radius 2, StartAngle 0 and EndAngle pi/2 give (2,0)
      // and about (0,2).
      const Point3D centre{a.Centre.X, a.Centre.Y, 0};
      Point3D start{a.Centre.X + a.Radius, a.Centre.Y, 0};
      Point3D end = start;
      TurnPoint(centre, a.StartAngle, 1, 1, start);
      TurnPoint(centre, a.EndAngle, 1, 1, end);
      d.DefPoint0 = start;
      d.DefPoint2 = end;
      d.AddEnt(kArc, 1);
      break;
    }
    case kText:
      d.CurrentText = d.Texts[i];
      d.AddEnt(kText, 1);
      break;
    case kAttdef:
      d.CurrentAttdef = d.Attdefs[i];
      d.AddEnt(kAttdef, 1);
      break;
    case kInsert: {
      // The record is copied into a local before any AddEnt, so the values used do not depend on
      // d.Inserts while new entities are added.
      const InsertRecord r = d.Inserts[i];
      d.DefPoint1.X = r.InsPoint.X;
      d.DefPoint1.Y = r.InsPoint.Y;
      d.InsertParams.InsertRotation = r.Rotation;
      d.InsertParams.InsertScaleX = r.ScaleX;
      d.InsertParams.InsertScaleY = r.ScaleY;
      d.InsertParams.InsertBlockIndex = static_cast<int16_t>(r.BlockIndex);
      d.AddEnt(kInsert, 1);
      // The copied attributes and their closing SeqEnd are added only when the source has
      // attributes. An insert without them gets no SeqEnd.
      if (HasAttributes(d, r)) {
        for (int32_t k = r.FirstAttrib; k <= r.LastAttrib; ++k) {
          d.CurrentAttrib = d.Attribs[k];
          d.AddEnt(kAttrib, 1);
        }
        d.AddEnt(kSeqEnd, 1);
      }
      break;
    }
    case kPolyline: {
      const PolylineRecord p = d.Polylines[i];
      // A polyline copy is its header, one VERTEX per source vertex taken from DefPoint1, and then
      // a SeqEnd.
      d.AddEnt(kPolyline, 1);
      for (int32_t k = p.FirstVertex; k <= p.LastVertex; ++k) {
        d.DefPoint1.X = d.Vertices[k].X;
        d.DefPoint1.Y = d.Vertices[k].Y;
        d.AddEnt(kVertex, 1);
      }
      d.AddEnt(kSeqEnd, 1);
      break;
    }
    default:
      break;
  }
}

void CopySelection(Drawing& d, bool eraseSource) {
  // CopyEntity overwrites DefPoint1 and DefPoint2, so their X and Y are saved here and written
  // back after the loop.
  const double x1 = d.DefPoint1.X, y1 = d.DefPoint1.Y;
  const double x2 = d.DefPoint2.X, y2 = d.DefPoint2.Y;
  for (int32_t k = 1; k <= d.Selection.SelectionCount(); ++k) {
    const int32_t e = d.Selection.SelectionList[k];
    d.CurrentEntity = d.Entities[e];
    // The source's status is set to kVisible just before the copy is made. It is set to kErased
    // only after the copy, and only with eraseSource.
    d.Entities[e].Status = kVisible;
    CopyEntity(d, d.CurrentEntity);
    if (eraseSource) d.Entities[e].Status = kErased;
    // EntityCount() is the index of the last entity added, so the selection now names that new
    // entity instead of the source.
    d.Selection.SelectionList[k] = d.EntityCount();
  }
  d.DefPoint1.X = x1;
  d.DefPoint1.Y = y1;
  d.DefPoint2.X = x2;
  d.DefPoint2.Y = y2;
}

namespace {

template <typename R>
void KeepRecord(std::vector<std::pair<int32_t, R>>& kept, const std::vector<R>& from, int32_t i) {
  // Index 0 and indexes past the end are skipped, so a header with a bad index keeps nothing.
  if (i >= 1 && static_cast<size_t>(i) < from.size()) kept.emplace_back(i, from[static_cast<size_t>(i)]);
}

template <typename R>
void PutRecordsBack(const std::vector<std::pair<int32_t, R>>& kept, std::vector<R>& to) {
  for (const auto& [i, r] : kept)
    if (static_cast<size_t>(i) < to.size()) to[static_cast<size_t>(i)] = r;
}

}  // namespace

void KeptRecords::Keep(const Drawing& d, const EntityHeader& header) {
  const int32_t i = header.Index;
  switch (header.Kind) {
    case kLine: KeepRecord(lines_, d.Lines, i); break;
    case kPoint: KeepRecord(points_, d.Points, i); break;
    case kCircle: KeepRecord(circles_, d.Circles, i); break;
    case kArc: KeepRecord(arcs_, d.Arcs, i); break;
    case kText: KeepRecord(texts_, d.Texts, i); break;
    case kAttdef: KeepRecord(attdefs_, d.Attdefs, i); break;
    case kInsert:
      // The insert's index is checked against InsertCount before its attribute range is read.
      // Starting at max(FirstAttrib, 1) keeps index 0 out.
      if (i < 1 || i > d.InsertCount()) break;
      KeepRecord(inserts_, d.Inserts, i);
      for (int32_t k = std::max(d.Inserts[i].FirstAttrib, 1); k <= d.Inserts[i].LastAttrib; ++k)
        KeepRecord(attribs_, d.Attribs, k);
      break;
    case kPolyline:
      if (i < 1 || i > d.PolylineCount()) break;
      KeepRecord(polylines_, d.Polylines, i);
      // The same guard applies to polylines, so a polyline outside PolylineCount keeps neither its
      // header nor its vertices.
      for (int32_t k = std::max(d.Polylines[i].FirstVertex, 1); k <= d.Polylines[i].LastVertex; ++k)
        KeepRecord(vertices_, d.Vertices, k);
      break;
    default:
      break;
  }
}

void KeptRecords::PutBack(Drawing& d) const {
  // Every kept list is written back. A record kept more than once is written in the order it was
  // kept, so the last copy wins.
  PutRecordsBack(lines_, d.Lines);
  PutRecordsBack(points_, d.Points);
  PutRecordsBack(circles_, d.Circles);
  PutRecordsBack(arcs_, d.Arcs);
  PutRecordsBack(texts_, d.Texts);
  PutRecordsBack(attdefs_, d.Attdefs);
  PutRecordsBack(inserts_, d.Inserts);
  PutRecordsBack(attribs_, d.Attribs);
  PutRecordsBack(polylines_, d.Polylines);
  PutRecordsBack(vertices_, d.Vertices);
}

void MeasurePoints(double length, const Point3D& p1, const Point3D& p2,
                   std::vector<Point3D>& points, double& remainder) {
  const double dist = Distance2D(p1, p2);
  // !(length > 0) also catches NaN. A zero-length segment has no direction, so the whole distance
  // is returned as the remainder.
  if (!(length > 0) || dist == 0) {
    remainder = dist;
    return;
  }
  // Example: dist 10 and length 3 give count 3, points at 3, 6 and 9 along the unit direction, and
  // remainder 10 - 9 = 1. Z is set to 0.
  const auto count = static_cast<int64_t>(std::floor(dist / length));
  const double ux = (p2.X - p1.X) / dist, uy = (p2.Y - p1.Y) / dist;
  for (int64_t i = 1; i <= count; ++i) {
    const double s = static_cast<double>(i) * length;
    points.push_back({p1.X + s * ux, p1.Y + s * uy, 0});
  }
  remainder = dist - static_cast<double>(count) * length;
}

void DivideEntity(Drawing& d, const EntityHeader& source, int32_t n) {
  const EntityHeader header = source;
  // n below 1 returns before any division by n.
  if (n < 1) return;
  if (header.Kind == kLine) {
    const LineRecord l = d.Lines[header.Index];
    std::vector<Point3D> points;
    for (int32_t i = 1; i < n; ++i) {
      // Example: n 4 puts points at t 0.25, 0.5 and 0.75 along the line, which is n - 1 points.
      const double t = static_cast<double>(i) / n;
      points.push_back({l.P1.X + (l.P2.X - l.P1.X) * t, l.P1.Y + (l.P2.Y - l.P1.Y) * t, 0});
    }
    AddPoints(d, points);
  } else if (header.Kind == kPolyline) {
    // A polyline of path length 12 with n 3 is measured every 4 units.
    MeasureEntity(d, header, PathLength(d, header) / n);
  }
}

double PathLength(const Drawing& d, const EntityHeader& header) {
  if (header.Kind == kLine) return Distance2D(d.Lines[header.Index].P1, d.Lines[header.Index].P2);
  if (header.Kind != kPolyline) return 0;
  const PolylineRecord p = d.Polylines[header.Index];
  double length = 0;
  // Sums the sides between neighbouring vertices. The side back to the first vertex is added only
  // when Flags is exactly 1 and there are at least two vertices.
  for (int32_t k = p.FirstVertex; k < p.LastVertex; ++k) {
    length += Distance2D(d.Vertices[k], d.Vertices[k + 1]);
  }
  if (header.Flags == 1 && p.LastVertex > p.FirstVertex) {
    length += Distance2D(d.Vertices[p.LastVertex], d.Vertices[p.FirstVertex]);
  }
  return length;
}

void MeasureEntity(Drawing& d, const EntityHeader& source, double length) {
  const EntityHeader header = source;
  // Also rejects NaN and negative lengths before any points are worked out.
  if (!(length > 0)) return;
  std::vector<Point3D> points;
  double remainder = 0;
  if (header.Kind == kLine) {
    const LineRecord l = d.Lines[header.Index];
    MeasurePoints(length, l.P1, l.P2, points, remainder);
  } else if (header.Kind == kPolyline) {
    const PolylineRecord p = d.Polylines[header.Index];
    const bool closed = header.Flags == 1;
    std::vector<std::pair<Point3D, Point3D>> sides;
    for (int32_t k = p.FirstVertex; k < p.LastVertex; ++k) {
      sides.emplace_back(d.Vertices[k], d.Vertices[k + 1]);
    }
    if (closed && p.LastVertex > p.FirstVertex) {
      sides.emplace_back(d.Vertices[p.LastVertex], d.Vertices[p.FirstVertex]);
    }
    double carry = 0;
    for (const auto& [from, to] : sides) {
      // A side of length 0 has no direction to run on along; what is carried
      // goes on to the next side.
      if (Distance2D(from, to) == 0) continue;
      // Start `carry` before the side, so the first point falls length - carry
      // after its first vertex.
      Point3D start = from;
      if (carry > 0) PointBeyond(to, from, start, carry);
      // The remainder of each side becomes the next side's carry. Example: length 10 and a first
      // side of 25 give points at 10 and 20 with carry 5, so the next point falls 5 after the next
      // side's first vertex.
      MeasurePoints(length, start, to, points, carry);
    }
  } else {
    return;
  }
  AddPoints(d, points);
}

namespace {

// The side a->b moved by `dist` to the left (side 1) or right (otherwise). A side
// of length 0 stays where it is.
LineRecord OffsetSide(const Point3D& a, const Point3D& b, int32_t side, double dist) {
  LineRecord l{a, b};
  const double len = Distance2D(a, b);
  if (len == 0) return l;
  // The left normal of a->b.
  const double k = (side == 1 ? dist : -dist) / len;
  // (-dy, dx) scaled by dist/len is the left normal of length dist. Example: a (0,0), b (10,0),
  // side 1, dist 2 gives k 0.2 and a shift of (0,2). Any side other than 1 shifts to the right.
  const double nx = -(b.Y - a.Y) * k, ny = (b.X - a.X) * k;
  l.P1.X += nx;
  l.P1.Y += ny;
  l.P2.X += nx;
  l.P2.Y += ny;
  return l;
}

// Where two neighbouring offset sides meet; when they run parallel the shared
// vertex moved square to the first side (a side of no length gives way to the other).
Point3D OffsetCorner(const LineRecord& first, const LineRecord& second) {
  // A zero-length first side has no line to cross, so the second side's start is used.
  if (Distance2D(first.P1, first.P2) == 0) return second.P1;
  Point3D x;
  // Any result from IntersectLines other than kFalse is taken as a crossing at x. Otherwise the
  // first side's end is used.
  if (IntersectLines(first.P1, first.P2, second.P1, second.P2, x) != kFalse) return x;
  return first.P2;
}

}  // namespace

void OffsetEntity(Drawing& d, int32_t side, double distance) {
  // The header is copied because DefObjToLayer, AddEnt and CopyEntity may overwrite CurrentEntity.
  // It is put back at the end.
  const EntityHeader target = d.CurrentEntity;
  const int32_t i = target.Index;
  switch (target.Kind) {
    case kLine: {
      const LineRecord l = d.Lines[i];
      // Side 0 uses distance 0, so the copy lies on the source line. Layer, line type and colour
      // come from the target, not the current values.
      const LineRecord o = OffsetSide(l.P1, l.P2, side, side == 0 ? 0 : distance);
      d.DefObjToLayer(kLine, target.Layer, target.LineType, target.Color);
      d.DefPoint1.X = o.P1.X;
      d.DefPoint1.Y = o.P1.Y;
      d.DefPoint2.X = o.P2.X;
      d.DefPoint2.Y = o.P2.Y;
      d.AddEnt(kLine, 1);
      break;
    }
    case kPolyline: {
      if (side == 0) break;
      const PolylineRecord p = d.Polylines[i];
      const bool closed = target.Flags == 1;
      // n is the vertex count. A polyline with fewer than two vertices has no side and gets no
      // copy.
      const int32_t n = p.LastVertex - p.FirstVertex + 1;
      if (n < 2) break;
      std::vector<LineRecord> sides;
      for (int32_t k = p.FirstVertex; k < p.LastVertex; ++k) {
        sides.push_back(OffsetSide(d.Vertices[k], d.Vertices[k + 1], side, distance));
      }
      // The closing side is always offset, but it is used only for the first and last corners of a
      // closed polyline.
      const LineRecord closing =
          OffsetSide(d.Vertices[p.LastVertex], d.Vertices[p.FirstVertex], side, distance);
      std::vector<Point3D> corners;
      // An open polyline keeps the offset ends of its first and last sides, so corners have one
      // entry per vertex. A closed one meets the closing side at both ends.
      corners.push_back(closed ? OffsetCorner(closing, sides.front()) : sides.front().P1);
      for (size_t k = 0; k + 1 < sides.size(); ++k) {
        corners.push_back(OffsetCorner(sides[k], sides[k + 1]));
      }
      corners.push_back(closed ? OffsetCorner(sides.back(), closing) : sides.back().P2);
      d.DefObjToLayer(kPolyline, target.Layer, target.LineType, target.Color);
      // DefObjToLayer sets up the new header, and the closed flag is copied onto it before AddEnt.
      if (closed) d.CurrentEntity.Flags = 1;
      d.AddEnt(kPolyline, 1);
      for (const Point3D& c : corners) {
        d.DefPoint1.X = c.X;
        d.DefPoint1.Y = c.Y;
        d.AddEnt(kVertex, 1);
      }
      d.AddEnt(kSeqEnd, 1);
      break;
    }
    case kCircle: {
      const CircleRecord c = d.Circles[i];
      // Example: radius 5, side -1, distance 8 gives r -3. DefPoint2 then sits 3 below the centre,
      // so the new circle's radius is 3.
      const double r = side == 1 ? c.Radius + distance : c.Radius - (side == 0 ? 0 : distance);
      d.DefObjToLayer(kCircle, target.Layer, target.LineType, target.Color);
      d.DefPoint1.X = c.Centre.X;
      d.DefPoint1.Y = c.Centre.Y;
      d.DefPoint2 = {c.Centre.X, c.Centre.Y + r, d.DefPoint2.Z};
      d.AddEnt(kCircle, 1);
      break;
    }
    case kArc: {
      const double r =
          side == 1 ? d.Arcs[i].Radius + distance : d.Arcs[i].Radius - (side == 0 ? 0 : distance);
      // An arc has no inside-out: beyond its centre there is nothing to copy.
      if (!(r > 0)) break;
      CopyEntity(d, target);
      // CopyEntity leaves the new arc's header in CurrentEntity. Its radius is changed after it
      // was added, so EntToVrt rebuilds its virtual record from the new world record.
      d.Arcs[d.CurrentEntity.Index].Radius = r;
      EntToVrt(d, d.CurrentEntity);
      break;
    }
    default:
      break;
  }
  d.CurrentEntity = target;
}

}  // namespace qv::draw
