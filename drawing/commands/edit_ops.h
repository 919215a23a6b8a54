// The store operations behind the editing commands: move, copy, rotate and scale
// of single entities and of the selection, and the points that divide or measure a
// line or polyline. They change world records only (copies and new points are
// added with Mode 1, so they join quadtree node 0); redrawing and the virtual
// records of changed entities are the caller's. CurrentEntity and the work values
// are overwritten as scratch.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "drawing.h"

namespace qv::draw {

// Scales the entity's world record about `base` by the factors, then turns it about
// `base` by `angle` (radians, anticlockwise). Circles and arcs take factorY alone,
// so they stay circular; Z never changes.
void TransformEntity(Drawing& d, const EntityHeader& header, const Point3D& base, double angle,
                     double factorX, double factorY);
// Shifts the entity's world record by (dx, dy).
void MoveEntity(Drawing& d, const EntityHeader& header, double dx, double dy);

// Whether TransformEntity (or MoveEntity) would leave the entity with numbers the
// drawing can hold: every coordinate, size and angle finite, a circle's or arc's
// radius with a finite square (as the drawing files need it), an insert's scales
// within the 32-bit floats its display keeps them in. Nothing is changed.
bool TransformKeepsNumbers(const Drawing& d, const EntityHeader& header, const Point3D& base,
                           double angle, double factorX, double factorY);
bool MoveKeepsNumbers(const Drawing& d, const EntityHeader& header, double dx, double dy);
// The same for every selected entity.
bool SelectionTransformKeepsNumbers(const Drawing& d, const Point3D& base, double angle,
                                    double factorX, double factorY);

void ScaleSelection(Drawing& d, const Point3D& base, double factorX, double factorY);
void RotateSelection(Drawing& d, const Point3D& base, double angle);
// A shift that would leave a selected entity with a number the drawing cannot hold
// (see MoveKeepsNumbers) moves nothing and answers false.
bool MoveSelection(Drawing& d, double dx, double dy);

// Adds a copy of the entity as a new entity; the new header is `header` (kind,
// flags, layer, line type, colour) with its own index and the layer's status.
void CopyEntity(Drawing& d, const EntityHeader& header);
// Replaces every selected entity in the selection list by a new copy of it; the
// sources get status 1, or 0 with `eraseSource`. DefPoint1 and DefPoint2 keep
// their X and Y.
void CopySelection(Drawing& d, bool eraseSource);

// The world records of some entities as they stand now (a polyline's vertices and an
// insert's attributes with them), to be put back in place later: a Move, Copy,
// Scale or Rotate left before its last click leaves its sources as they were.
class KeptRecords {
 public:
  void Keep(const Drawing& d, const EntityHeader& header);
  void PutBack(Drawing& d) const;

 private:
  template <typename R>
  using Kept = std::vector<std::pair<int32_t, R>>;
  Kept<LineRecord> lines_;
  Kept<Point3D> points_, vertices_;
  Kept<CircleRecord> circles_;
  Kept<TextRecord> texts_;
  Kept<ArcRecord> arcs_;
  Kept<InsertRecord> inserts_;
  Kept<AttdefRecord> attdefs_;
  Kept<AttribRecord> attribs_;
  Kept<PolylineRecord> polylines_;
};

// The points every `length` from p1 toward p2 (appended to `points`) and what is
// left of the segment after the last one. A length of 0 or less gives no points
// and leaves the whole segment.
void MeasurePoints(double length, const Point3D& p1, const Point3D& p2,
                   std::vector<Point3D>& points, double& remainder);
// LINE: n - 1 points dividing it into n equal parts; POLYLINE: points every
// (its length / n) along it. Other kinds, or n < 1: nothing. The points are POINT
// entities on the current layer, line type and colour.
void DivideEntity(Drawing& d, const EntityHeader& header, int32_t n);
// The length of a LINE, or of a POLYLINE along its sides (the closing side too
// when closed); 0 for other kinds.
double PathLength(const Drawing& d, const EntityHeader& header);
// Points every `length` along a LINE or POLYLINE from its first point, running on
// from side to side of a polyline (its closing side too when closed). A length of
// 0 or less adds nothing; a side of length 0 is passed over.
void MeasureEntity(Drawing& d, const EntityHeader& header, double length);

// Adds the offset copy of CurrentEntity at `distance` (>= 0): side 1 to the left
// of a LINE or of a POLYLINE's vertex order and outward for a CIRCLE or ARC, -1 to
// the right and inward, 0 a copy on top (no POLYLINE copy). Polyline corners are
// the crossings of neighbouring offset sides; where two sides run parallel the
// shared vertex moves square to them. An inward ARC offset beyond its radius makes
// no copy; a CIRCLE's new radius is the absolute value. The copy is the last
// entity added; CurrentEntity is left holding the target's header.
void OffsetEntity(Drawing& d, int32_t side, double distance);

}  // namespace qv::draw
