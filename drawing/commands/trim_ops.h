// Trim, extend and break: the editing operations that work on one target entity
// (a LINE or POLYLINE) against the cutting edges or boundaries selected before it.
//
// Both read their target from the selection as a single pick leaves it: the last
// entry of the selection list is the target and leaves the list; the entries before
// it are the edges (LINE, POLYLINE, CIRCLE, ARC; other kinds cut nothing) and stay
// selected for the next pick. For a polyline target the segment the pick hit is
// Display.PolylineHitSegment.
//
// Points on a segment are ordered by their parameter along it (0 at its first point,
// 1 at its second), so a segment running in any direction orders its points, and
// every point found counts, wherever it lies. Results are added with Mode 1 and
// the drawing picture, when there is one, is painted again where the target and the
// results lie; a replaced entity is erased (status 0) and stays in the store. CurrentEntity and the work values are
// overwritten as scratch.
#pragma once

#include <cstdint>

#include "drawing.h"

namespace qv::draw {

// Cuts away the part of the target between the cutting edges on either side of the
// click (x, y). A LINE becomes the pieces before the backward cut and after the
// forward cut; an open POLYLINE likewise; a closed POLYLINE becomes one open
// POLYLINE running from the forward cut around the ring to the backward cut (the
// search for either cut goes on across the closing side). Pieces no longer than
// 1e-9 (LINE) or 1e-6 (POLYLINE) are not made. With nothing to cut, or only one cut
// point on a closed ring, the target is left as it was, deselected.
void TrimEntity(Drawing& d, double x, double y);

// Lengthens the target to the nearest boundary beyond one of its ends, counting
// only boundary points outside the target. A LINE is replaced by a new LINE from
// the boundary point to its other end; the end that moves is the one nearer the
// click. An open POLYLINE keeps its identity and moves its first vertex (the hit
// segment lies in its first half) or its last. A closed POLYLINE has no end and
// does not change. The target is deselected in every case.
void ExtendEntity(Drawing& d, double x, double y);

// Break only selects its entity: nothing changes.
void BreakEntity(Drawing& d, double x1, double y1, double x2, double y2);

}  // namespace qv::draw
