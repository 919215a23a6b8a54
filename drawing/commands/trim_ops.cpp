#include "trim_ops.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "display.h"
#include "geometry.h"

namespace qv::draw {
namespace {

constexpr double kLinePieceMin = 1e-9;
constexpr double kPolylinePieceMin = 1e-6;

// Which crossings of a segment's line with an edge count: those within both the
// segment and the edge (trim), or within the edge and outside the segment (extend).
enum class Crossings : int32_t { kOutside = 2, kWithin = 3 };

// A crossing found on a segment; t is its parameter along the segment.
struct Cut {
  Point3D p;
  double t = 0;
};

// The parameter of (x, y) projected on the segment's line: 0 at P1, 1 at P2; 0 for a
// segment of no length.
double ParamOf(const LineRecord& s, double x, double y) {
  const double dx = s.P2.X - s.P1.X, dy = s.P2.Y - s.P1.Y;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) return 0;
  return ((x - s.P1.X) * dx + (y - s.P1.Y) * dy) / len2;
}

bool Counts(Crossings mode, double t) {
  return mode == Crossings::kWithin ? (t >= 0 && t <= 1) : (t < 0 || t > 1);
}

void LineCrossing(const LineRecord& seg, const LineRecord& edge, Crossings mode,
                  std::vector<Cut>& out) {
  Point3D p;
  int32_t code = 0;
  IntersectLineLine(seg, edge, p, code);
  if (code == static_cast<int32_t>(mode)) out.push_back({p, ParamOf(seg, p.X, p.Y)});
}

void CurveCrossing(const LineRecord& seg, const Point3D& p, Crossings mode,
                   std::vector<Cut>& out) {
  const double t = ParamOf(seg, p.X, p.Y);
  if (Counts(mode, t)) out.push_back({{p.X, p.Y, 0}, t});
}

// The crossings of the segment's line with one edge entity.
void EdgeCrossings(const Drawing& d, const LineRecord& seg, const EntityHeader& edge,
                   Crossings mode, std::vector<Cut>& out) {
  const int32_t i = edge.Index;
  switch (edge.Kind) {
    case kLine:
      if (i >= 1 && i <= d.LineCount()) LineCrossing(seg, d.Lines[i], mode, out);
      break;
    case kPolyline: {
      if (i < 1 || i > d.PolylineCount()) break;
      const PolylineRecord& p = d.Polylines[i];
      if (p.FirstVertex < 1 || p.LastVertex > d.VertexCount()) break;
      for (int32_t k = p.FirstVertex; k < p.LastVertex; ++k) {
        LineCrossing(seg, {d.Vertices[k], d.Vertices[k + 1]}, mode, out);
      }
      if (edge.Flags == 1 && p.LastVertex > p.FirstVertex) {
        LineCrossing(seg, {d.Vertices[p.LastVertex], d.Vertices[p.FirstVertex]}, mode, out);
      }
      break;
    }
    case kCircle: {
      if (i < 1 || i > d.CircleCount()) break;
      Point3D p1, p2;
      if (IntersectLineCircle(seg, d.Circles[i], p1, p2) == kFalse) break;
      CurveCrossing(seg, p1, mode, out);
      CurveCrossing(seg, p2, mode, out);
      break;
    }
    case kArc: {
      if (i < 1 || i > d.ArcCount()) break;
      Point3D p1, p2;
      uint8_t flags = 0;
      IntersectLineArc(seg, d.Arcs[i], p1, p2, flags);
      if (flags & 1) CurveCrossing(seg, p1, mode, out);
      if (flags & 2) CurveCrossing(seg, p2, mode, out);
      break;
    }
    default:
      break;
  }
}

// The crossings of the segment with every edge (the selection), in order along it.
std::vector<Cut> SegmentCrossings(const Drawing& d, const LineRecord& seg, Crossings mode) {
  std::vector<Cut> out;
  for (int32_t k = 1; k <= d.Selection.SelectionCount(); ++k) {
    const int32_t e = d.Selection.SelectionList[k];
    if (e >= 1 && e <= d.EntityCount()) EdgeCrossings(d, seg, d.Entities[e], mode, out);
  }
  std::stable_sort(out.begin(), out.end(), [](const Cut& a, const Cut& b) { return a.t < b.t; });
  return out;
}

// Takes the target (the last pick) out of the selection; 0 when there is none.
int32_t TakeTarget(Drawing& d) {
  SelectionSet& s = d.Selection;
  if (s.SelectionCount() < 1) return 0;
  const int32_t target = s.SelectionList.back();
  s.SelectionList.pop_back();
  s.SelectionShown = std::min(s.SelectionShown, s.SelectionCount());
  return target >= 1 && target <= d.EntityCount() ? target : 0;
}

// The picture area an entity covers, to be painted again once the trim or extend
// has changed the drawing (so that what it removed goes and what crosses it stays).
void Touch(Drawing& d, const EntityHeader& h, PixelBox& area) {
  if (d.Display.Picture) UnitePixels(area, EntityPixelBox(d, h));
}

void AddLine(Drawing& d, const EntityHeader& like, const Point3D& a, const Point3D& b, PixelBox& area) {
  d.DefObjToLayer(kLine, like.Layer, like.LineType, like.Color);
  d.DefPoint1.X = a.X;
  d.DefPoint1.Y = a.Y;
  d.DefPoint2.X = b.X;
  d.DefPoint2.Y = b.Y;
  d.AddEnt(kLine, 1);
  Touch(d, d.CurrentEntity, area);
}

// Whether two points are one to the rounding of their coordinates (a cut through a
// vertex is found on both sides that meet there, a hair apart).
bool Coincide(const Point3D& p, const Point3D& q) {
  const double scale = std::max({1.0, std::fabs(p.X), std::fabs(p.Y)});
  return Distance2D(p, q) <= 1e-12 * scale;
}

// An open polyline through the points, with the target's layer, line type and
// colour; a point that coincides with the one before it is left out. False (nothing
// added) when it is not longer than `minLength`.
bool AddPiece(Drawing& d, const EntityHeader& like, const std::vector<Point3D>& points,
              double minLength, PixelBox& area) {
  std::vector<Point3D> kept;
  double length = 0;
  for (const Point3D& p : points) {
    if (!kept.empty()) {
      if (Coincide(kept.back(), p)) continue;
      length += Distance2D(kept.back(), p);
    }
    kept.push_back(p);
  }
  if (!(length > minLength)) return false;
  d.DefObjToLayer(kPolyline, like.Layer, like.LineType, like.Color);
  d.AddEnt(kPolyline, 1);
  const EntityHeader header = d.CurrentEntity;
  for (const Point3D& p : kept) {
    d.DefPoint1.X = p.X;
    d.DefPoint1.Y = p.Y;
    d.AddEnt(kVertex, 1);
  }
  d.AddEnt(kSeqEnd, 1);
  Touch(d, header, area);
  return true;
}

// Trims a LINE; false when no edge crosses it.
bool TrimLine(Drawing& d, int32_t target, double x, double y, PixelBox& area) {
  const EntityHeader h = d.Entities[target];
  if (h.Index < 1 || h.Index > d.LineCount()) return false;
  const LineRecord l = d.Lines[h.Index];
  const std::vector<Cut> cuts = SegmentCrossings(d, l, Crossings::kWithin);
  if (cuts.empty()) return false;
  const double tc = std::clamp(ParamOf(l, x, y), 0.0, 1.0);
  const Cut* back = nullptr;
  const Cut* forward = nullptr;
  for (const Cut& c : cuts) {
    if (c.t < tc) back = &c;
    if (c.t > tc && !forward) forward = &c;
  }
  d.Entities[target].Status = kErased;
  Touch(d, h, area);
  bool added = false;
  if (forward && Distance2D(forward->p, l.P2) > kLinePieceMin) {
    AddLine(d, h, forward->p, l.P2, area);
    added = true;
  }
  if (back && Distance2D(l.P1, back->p) > kLinePieceMin) {
    AddLine(d, h, l.P1, back->p, area);
    added = true;
  }
  if (!added) d.Entities[target].Status = kVisible;
  return true;
}

// A cut on a polyline: `segment` counts the sides from the first (0), `u` is the
// position along the whole polyline (segment + parameter).
struct ChainCut {
  Point3D p;
  int32_t segment = 0;
  double u = 0;
};

// The side nearest the click, for a pick that left no usable hit segment.
int32_t NearestSide(const Drawing& d, int32_t first, int32_t sides, int32_t n, double x,
                    double y) {
  int32_t best = 0;
  double bestDist = INFINITY;
  for (int32_t j = 0; j < sides; ++j) {
    const LineRecord s{d.Vertices[first + j], d.Vertices[first + (j + 1) % n]};
    const double t = std::clamp(ParamOf(s, x, y), 0.0, 1.0);
    const Point3D f{s.P1.X + (s.P2.X - s.P1.X) * t, s.P1.Y + (s.P2.Y - s.P1.Y) * t, 0};
    const double dist = Distance2D(f, {x, y, 0});
    if (dist < bestDist) {
      bestDist = dist;
      best = j;
    }
  }
  return best;
}

// Trims a POLYLINE; false when no edge crosses it.
bool TrimPolyline(Drawing& d, int32_t target, double x, double y, PixelBox& area) {
  const EntityHeader h = d.Entities[target];
  if (h.Index < 1 || h.Index > d.PolylineCount()) return false;
  const PolylineRecord pl = d.Polylines[h.Index];
  const int32_t f0 = pl.FirstVertex, l0 = pl.LastVertex;
  if (f0 < 1 || l0 > d.VertexCount() || l0 - f0 < 1) return false;
  const int32_t n = l0 - f0 + 1;
  const bool closed = h.Flags == 1;
  const int32_t sides = closed ? n : n - 1;
  auto side = [&](int32_t j) {
    return LineRecord{d.Vertices[f0 + j], d.Vertices[f0 + (j + 1) % n]};
  };

  int32_t hit = d.Display.PolylineHitSegment - f0;
  if (hit < 0 || hit >= sides) hit = NearestSide(d, f0, sides, n, x, y);
  const double uc = hit + std::clamp(ParamOf(side(hit), x, y), 0.0, 1.0);

  // The sides are searched outward from the hit side, each at most once, so a long
  // polyline costs only the sides between the click and its cuts. A ring's search
  // goes on across its closing side, around to the far part of the hit side.
  std::vector<std::optional<std::vector<Cut>>> found(static_cast<size_t>(sides));
  auto crossings = [&](int32_t j) -> const std::vector<Cut>& {
    std::optional<std::vector<Cut>>& c = found[static_cast<size_t>(j)];
    if (!c) c = SegmentCrossings(d, side(j), Crossings::kWithin);
    return *c;
  };
  const double tc = uc - hit;
  std::optional<ChainCut> back, forward;
  for (int32_t step = 0; step <= (closed ? sides : hit) && !back; ++step) {
    const int32_t j = ((hit - step) % sides + sides) % sides;
    const std::vector<Cut>& cuts = crossings(j);
    // The nearest is the last one on the side, within the part the search enters.
    for (auto c = cuts.rbegin(); c != cuts.rend(); ++c) {
      const bool inPart = step == 0 ? c->t < tc : (step == sides ? c->t > tc : true);
      if (inPart) {
        back = ChainCut{c->p, j, j + c->t};
        break;
      }
    }
  }
  for (int32_t step = 0; step <= (closed ? sides : sides - 1 - hit) && !forward; ++step) {
    const int32_t j = (hit + step) % sides;
    for (const Cut& c : crossings(j)) {
      const bool inPart = step == 0 ? c.t > tc : (step == sides ? c.t < tc : true);
      if (inPart) {
        forward = ChainCut{c.p, j, j + c.t};
        break;
      }
    }
  }
  if (!back && !forward) return false;

  d.Entities[target].Status = kErased;
  Touch(d, h, area);
  bool added = false;
  if (closed) {
    // One piece from the forward cut around the ring to the backward cut. A ring
    // crossed at one place only has no part between two cuts: it stays.
    if (back && forward && !Coincide(back->p, forward->p)) {
      int32_t m = ((back->segment - forward->segment) % n + n) % n;
      if (m == 0 && forward->u > back->u) m = n;
      std::vector<Point3D> piece{forward->p};
      for (int32_t k = 1; k <= m; ++k) piece.push_back(d.Vertices[f0 + (forward->segment + k) % n]);
      piece.push_back(back->p);
      added = AddPiece(d, h, piece, kPolylinePieceMin, area);
    }
  } else {
    if (forward) {
      std::vector<Point3D> piece{forward->p};
      for (int32_t k = f0 + forward->segment + 1; k <= l0; ++k) piece.push_back(d.Vertices[k]);
      added = AddPiece(d, h, piece, kPolylinePieceMin, area);
    }
    if (back) {
      std::vector<Point3D> piece;
      for (int32_t k = f0; k <= f0 + back->segment; ++k) piece.push_back(d.Vertices[k]);
      piece.push_back(back->p);
      added = AddPiece(d, h, piece, kPolylinePieceMin, area) || added;
    }
  }
  if (!added) d.Entities[target].Status = kVisible;
  return true;
}

// The nearest boundary points beyond each end of the segment.
void NearestBeyond(const std::vector<Cut>& cuts, const Cut*& beyond1, const Cut*& beyond2) {
  beyond1 = beyond2 = nullptr;
  for (const Cut& c : cuts) {
    if (c.t < 0) beyond1 = &c;
    if (c.t > 1 && !beyond2) beyond2 = &c;
  }
}

void ExtendLine(Drawing& d, int32_t target, double x, double y, PixelBox& area) {
  const EntityHeader h = d.Entities[target];
  if (h.Index < 1 || h.Index > d.LineCount()) return;
  const LineRecord l = d.Lines[h.Index];
  const std::vector<Cut> cuts = SegmentCrossings(d, l, Crossings::kOutside);
  const Cut *near1, *near2;
  NearestBeyond(cuts, near1, near2);
  // The end nearer the click moves, and only to a boundary on its own side.
  const bool first = ParamOf(l, x, y) < 0.5;
  const Cut* to = first ? near1 : near2;
  if (!to) return;
  Touch(d, h, area);
  d.Entities[target].Status = kErased;
  if (first)
    AddLine(d, h, to->p, l.P2, area);
  else
    AddLine(d, h, l.P1, to->p, area);
}

void ExtendPolyline(Drawing& d, int32_t target, PixelBox& area) {
  const EntityHeader h = d.Entities[target];
  if (h.Flags == 1 || h.Index < 1 || h.Index > d.PolylineCount()) return;
  const PolylineRecord pl = d.Polylines[h.Index];
  const int32_t f0 = pl.FirstVertex, l0 = pl.LastVertex;
  if (f0 < 1 || l0 > d.VertexCount() || l0 - f0 < 1) return;
  const bool start = d.Display.PolylineHitSegment < (f0 + l0) / 2;
  const int32_t moving = start ? f0 : l0;
  const LineRecord seg = start ? LineRecord{d.Vertices[f0 + 1], d.Vertices[f0]}
                               : LineRecord{d.Vertices[l0 - 1], d.Vertices[l0]};
  const std::vector<Cut> cuts = SegmentCrossings(d, seg, Crossings::kOutside);
  const Cut *near1, *near2;
  NearestBeyond(cuts, near1, near2);
  if (!near2) return;
  Touch(d, h, area);
  d.Vertices[moving] = {near2->p.X, near2->p.Y, 0};
  EntToVrt(d, h);
  Touch(d, h, area);
}

}  // namespace

void TrimEntity(Drawing& d, double x, double y) {
  const int32_t target = TakeTarget(d);
  if (target == 0) return;
  PixelBox area = kNoPixels;
  bool handled = false;
  if (d.Entities[target].Kind == kLine) handled = TrimLine(d, target, x, y, area);
  if (d.Entities[target].Kind == kPolyline) handled = TrimPolyline(d, target, x, y, area);
  // Nothing to cut (or a kind that is not cut): the target goes back to the drawing
  // as a pickable entity.
  if (!handled) d.Entities[target].Status = kVisible;
  RedrawArea(d, area);
}

void ExtendEntity(Drawing& d, double x, double y) {
  const int32_t target = TakeTarget(d);
  if (target == 0) return;
  d.Entities[target].Status = kVisible;
  PixelBox area = kNoPixels;
  if (d.Entities[target].Kind == kLine) ExtendLine(d, target, x, y, area);
  if (d.Entities[target].Kind == kPolyline) ExtendPolyline(d, target, area);
  RedrawArea(d, area);
}

void BreakEntity(Drawing& d, double x1, double y1, double x2, double y2) {
  (void)d;
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
}

}  // namespace qv::draw
