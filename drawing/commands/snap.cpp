/*
 * Finds an object snap point near the cursor for the snap modes, which are given as a number read
 * as bits, including the crossing of two entities for the intersection mode. FindSnapPoint walks
 * the quadtree nodes whose box holds the cursor and hit-tests each visible or selected entity
 * against the aperture around the cursor. Each mode that is set then proposes a point on the first
 * entity that yields one. IntersectTwoEntities pairs the first entity hit with each later one. The
 * world point found is written back with its screen position, and CurrentEntity, which the loop
 * overwrites for each candidate, is restored on every return.
 */
#include "snap.h"

#include <cmath>

#include "geometry.h"
#include "numtext.h"
#include "textroutines.h"

namespace qv::draw {
namespace {

// The modes' text read as a number; 0 when it holds none.
double LeadingNumber(std::string_view text) {
  // Infinite or NaN values fall back to 0, which turns snapping off in FindSnapPoint.
  const double v = LeadingValue(text);
  return std::isfinite(v) ? v : 0;
}

bool Finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

bool InAperture(const Drawing& d, const VrtRect& aperture, const Point3D& p) {
  // A point with a non-finite coordinate is never inside, so it is rejected before it is turned
  // into virtual coordinates.
  if (!Finite(p.X, p.Y)) return false;
  return PointInRect(aperture, d.Display.WorldToVrtX(p.X), d.Display.WorldToVrtY(p.Y));
}

// An arc is reduced to the circle it lies on, so a crossing found with it may fall outside the
// arc's sweep.
CircleRecord CircleOf(const Drawing& d, const EntityHeader& h) {
  if (h.Kind == kArc) {
    const ArcRecord& a = d.Arcs[h.Index];
    return {a.Centre, a.Radius};
  }
  return d.Circles[h.Index];
}

bool IsRound(const EntityHeader& h) { return h.Kind == kCircle || h.Kind == kArc; }

// The polyline's segments in vertex order; the closing side is not one of them.
template <typename Visit>
void ForEachSegment(const Drawing& d, const EntityHeader& h, Visit visit) {
  const PolylineRecord& p = d.Polylines[h.Index];
  for (int32_t i = p.FirstVertex; i < p.LastVertex; ++i) {
    // visit returns false to end the walk early; callers return !ok so that the walk stops at the
    // first hit.
    if (!visit(LineRecord{d.Vertices[i], d.Vertices[i + 1]})) return;
  }
}

// First hit of a segment pair within both segments and inside the aperture.
bool CrossingInAperture(const Drawing& d, const VrtRect& aperture, const LineRecord& a,
                        const LineRecord& b, Point3D& out) {
  Point3D p;
  int32_t code = 0;
  IntersectLineLine(a, b, p, code);
  // Only code 3 is accepted; any other code gives no point, even when p was filled.
  if (code != 3 || !InAperture(d, aperture, p)) return false;
  out = p;
  return true;
}

// P1 when inside the aperture, else P2 when inside it.
bool PairInAperture(const Drawing& d, const VrtRect& aperture, const Point3D& p1,
                    const Point3D& p2, Point3D& out) {
  // P1 is tried first, so when both points lie in the aperture, P2 is ignored.
  if (InAperture(d, aperture, p1)) {
    out = p1;
    return true;
  }
  if (InAperture(d, aperture, p2)) {
    out = p2;
    return true;
  }
  return false;
}

}  // namespace

void IntersectTwoEntities(const Drawing& d, const VrtRect& aperture, const EntityHeader& first,
                          const EntityHeader& second, double& x, double& y, int16_t& found) {
  // x and y are written only when a point is found; every path that finds none leaves found false
  // and x and y as they were.
  found = kFalse;
  Point3D hit;
  bool ok = false;
  // Each kind pair is handled in one order only: line before polyline, line or polyline before
  // round. FindSnapPoint repeats the call with the entities swapped to reach the other order.
  if (first.Kind == kLine && second.Kind == kLine) {
    Point3D p;
    int32_t code = 0;
    IntersectLineLine(d.Lines[first.Index], d.Lines[second.Index], p, code);
    // Crossing within both segments: taken even outside the aperture.
    if (code == 3 && Finite(p.X, p.Y)) {
      hit = p;
      ok = true;
    }
  } else if (first.Kind == kLine && second.Kind == kPolyline) {
    const LineRecord& line = d.Lines[first.Index];
    ForEachSegment(d, second, [&](const LineRecord& seg) {
      ok = CrossingInAperture(d, aperture, line, seg, hit);
      return !ok;
    });
  } else if (first.Kind == kLine && IsRound(second)) {
    Point3D p1, p2;
    if (IntersectLineCircle(d.Lines[first.Index], CircleOf(d, second), p1, p2) == kTrue)
      ok = PairInAperture(d, aperture, p1, p2, hit);
  } else if (first.Kind == kPolyline && second.Kind == kPolyline) {
    // The inner walk returning false ends only its own loop; the outer lambda then returns !ok, so
    // the whole search stops at the first hit.
    ForEachSegment(d, first, [&](const LineRecord& outer) {
      ForEachSegment(d, second, [&](const LineRecord& inner) {
        ok = CrossingInAperture(d, aperture, outer, inner, hit);
        return !ok;
      });
      return !ok;
    });
  } else if (first.Kind == kPolyline && IsRound(second)) {
    // Every crossing inside the aperture is taken in turn: the last one stands.
    const CircleRecord circle = CircleOf(d, second);
    ForEachSegment(d, first, [&](const LineRecord& seg) {
      Point3D p1, p2;
      if (IntersectLineCircle(seg, circle, p1, p2) == kTrue) {
        if (InAperture(d, aperture, p1)) {
          hit = p1;
          ok = true;
        }
        if (InAperture(d, aperture, p2)) {
          hit = p2;
          ok = true;
        }
      }
      return true;
    });
  } else if (IsRound(first) && IsRound(second) &&
             !(first.Kind == kArc && second.Kind == kCircle)) {
    // An arc takes part as its whole circle.
    Point3D p1, p2;
    // Circle with circle, circle with arc and arc with arc are handled here; an arc first with a
    // circle second comes through the swapped call as circle with arc.
    if (IntersectCircleCircle(CircleOf(d, first), CircleOf(d, second), p1, p2) == kTrue)
      ok = PairInAperture(d, aperture, p1, p2, hit);
  }
  if (!ok) return;
  x = hit.X;
  y = hit.Y;
  found = kTrue;
}

int16_t FindSnapPoint(Drawing& d, std::string_view currentCommand, float& x, float& y,
                      std::string_view modes, double& wx, double& wy, double& wz) {
  const double modeValue = LeadingNumber(modes);
  // A mode value of 0, which includes text with no number, disables snapping, and so does the Zoom
  // command.
  if (modeValue == 0 || currentCommand == "Zoom") return kFalse;
  const int32_t bits = Nearest(modeValue);
  const DisplayState& s = d.Display;
  const int32_t px = Nearest(x), py = Nearest(y);
  const VrtRect aperture = Aperture(d, px, py);
  const int32_t cursorVx = s.ScreenToVrtX(px), cursorVy = s.ScreenToVrtY(py);
  const EntityHeader saved = d.CurrentEntity;
  int hits = 0;
  EntityHeader first;

  const Quadtree& tree = s.Quads;
  // The bound is inclusive, so nodes 0 through QuadCount are tried; only nodes whose Active is -1
  // and whose box holds the cursor are searched.
  for (int32_t n = 0; n <= tree.QuadCount(); ++n) {
    const QuadNode& node = tree.Quads[n];
    if (node.Active != -1 || !PointInRect(node.Box(), cursorVx, cursorVy)) continue;
    for (const int32_t e : node.Ents) {
      if (e < 1 || e > d.EntityCount()) continue;
      // CurrentEntity is overwritten for each candidate and restored from saved before every
      // return.
      d.CurrentEntity = d.Entities[e];
      const EntityHeader h = d.CurrentEntity;
      if (h.Status != kVisible && h.Status != kSelected) continue;
      if (EntityHitTest(d, "Single", aperture) != kTrue) continue;

      // Later modes overwrite earlier ones on the same entity.
      Point3D p{wx, wy, wz};
      bool snapped = false;
      if (bits & kSnapIntersection) {
        // Intersection needs two hits: the first entity hit is only remembered, and the modes
        // below may still snap on it. Each later hit is intersected with it, in both argument
        // orders.
        if (++hits == 1) {
          first = h;
        } else {
          int16_t found = kFalse;
          IntersectTwoEntities(d, aperture, first, h, p.X, p.Y, found);
          if (found != kTrue) IntersectTwoEntities(d, aperture, h, first, p.X, p.Y, found);
          snapped = snapped || found == kTrue;
        }
      }
      if ((bits & kSnapCentre) && IsRound(h)) {
        p = h.Kind == kArc ? d.Arcs[h.Index].Centre : d.Circles[h.Index].Centre;
        snapped = true;
      }
      if (bits & kSnapMid) {
        if (h.Kind == kLine) {
          const LineRecord& l = d.Lines[h.Index];
          p = {(l.P1.X + l.P2.X) / 2, (l.P1.Y + l.P2.Y) / 2, (l.P1.Z + l.P2.Z) / 2};
          snapped = true;
        } else if (h.Kind == kPolyline) {
          const Point3D& a = s.HitSegmentStart;
          const Point3D& b = s.HitSegmentEnd;
          p = {(a.X + b.X) / 2, (a.Y + b.Y) / 2, (a.Z + b.Z) / 2};
          snapped = true;
        } else if (h.Kind == kArc) {
          const ArcRecord& a = d.Arcs[h.Index];
          double m = (a.StartAngle + a.EndAngle) / 2;
          // An arc whose end angle is not above its start wraps through 0. For an arc from 350° to
          // 10°, the average is 180°, and taking away pi gives 0°, its true middle.
          if (!(a.EndAngle > a.StartAngle)) m -= kDrawPi;
          const Point3D east{a.Centre.X + 1, a.Centre.Y, 0};
          // Only X and Y are copied back, so p keeps the Z it had before.
          Point3D r = p;
          PolarFromPoint(east, a.Centre, a.Radius, m, r);
          p.X = r.X;
          p.Y = r.Y;
          snapped = true;
        }
      }
      if (bits & kSnapEnd) {
        auto nearerIsFirst = [&](double x1, double y1, double x2, double y2) {
          // Distances are measured in screen pixels from the float cursor x, y.
          return std::hypot(x1 - x, y1 - y) < std::hypot(x2 - x, y2 - y);
        };
        if (h.Kind == kLine) {
          const LineRecord& l = d.Lines[h.Index];
          const VrtLine& v = s.VrtLines[h.Index];
          p = nearerIsFirst(s.VrtToScreenX(v.X1), s.VrtToScreenY(v.Y1), s.VrtToScreenX(v.X2),
                            s.VrtToScreenY(v.Y2))
                  ? l.P1
                  : l.P2;
          snapped = true;
        } else if (h.Kind == kPolyline) {
          // This relies on HitSegmentStart and HitSegmentEnd and their pixel forms describing the
          // polyline segment just hit; nothing in this file sets them.
          p = nearerIsFirst(s.HitSegmentStartPx.X, s.HitSegmentStartPx.Y, s.HitSegmentEndPx.X,
                            s.HitSegmentEndPx.Y)
                  ? s.HitSegmentStart
                  : s.HitSegmentEnd;
          snapped = true;
        } else if (h.Kind == kArc) {
          const ArcRecord& a = d.Arcs[h.Index];
          const Point3D cursor{s.ScreenToWorldX(px), s.ScreenToWorldY(py), 0};
          const double theta = DirectionAngle(a.Centre, cursor);
          // Both angles from the start are wrapped into 0 to 360 degrees, and the start is taken
          // while the cursor lies in the first half of the sweep. Example: start 0°, end 90°,
          // cursor at 30° gives sweep 90 and along 30; since 45 > 30, the start is taken. A cursor
          // at 300°, outside the arc, gives along 300 and the end.
          const double along =
              RealMod(theta - a.StartAngle + kDrawTwoPi, kDrawTwoPi) * 180 / kDrawPi;
          const double sweep =
              RealMod(a.EndAngle - a.StartAngle + kDrawTwoPi, kDrawTwoPi) * 180 / kDrawPi;
          const double end = sweep / 2 > along ? a.StartAngle : a.EndAngle;
          p = {a.Centre.X + a.Radius * std::cos(end), a.Centre.Y + a.Radius * std::sin(end), 0};
          snapped = true;
        }
      }
      if (bits & kSnapInsertion) {
        if (h.Kind == kInsert) {
          p = d.Inserts[h.Index].InsPoint;
          snapped = true;
        } else if (h.Kind == kText) {
          const TextRecord& t = d.Texts[h.Index];
          // Two justify codes take InsPoint; any other code takes AlignPoint.
          p = (t.Justify == 129 || t.Justify == 257) ? t.InsPoint : t.AlignPoint;
          snapped = true;
        }
      }
      if ((bits & kSnapNode) && h.Kind == kPoint) {
        p = d.Points[h.Index];
        snapped = true;
      }
      // A point that is not a number would throw the cursor off the drawing.
      if (!snapped || !Finite(p.X, p.Y)) continue;
      wx = p.X;
      wy = p.Y;
      // A non-finite Z leaves the caller's wz unchanged.
      if (std::isfinite(p.Z)) wz = p.Z;
      // The cursor is moved onto the screen position of the snap point.
      x = static_cast<float>(s.WorldToScreenX(wx));
      y = static_cast<float>(s.WorldToScreenY(wy));
      d.CurrentEntity = saved;
      return kTrue;
    }
  }
  d.CurrentEntity = saved;
  return kFalse;
}

}  // namespace qv::draw
