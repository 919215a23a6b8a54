// Object snap: pulls a cursor position onto a characteristic point of the entity
// under it (end point, midpoint, centre, intersection, insertion point, node).
// Every click and every mouse move of the drawing window passes through
// FindSnapPoint; it never shows a message and never yields a point that is not a
// finite number.
#pragma once

#include <cstdint>
#include <string_view>

#include "display.h"
#include "drawing.h"

namespace qv::draw {

// Bits of OsnapFlags.
enum OsnapMode : uint16_t {
  kSnapEnd = 1,
  kSnapMid = 2,
  kSnapCentre = 4,
  kSnapIntersection = 8,
  kSnapInsertion = 16,
  kSnapPerpendicular = 64,  // accepted, yields nothing
  kSnapTangent = 128,       // accepted, yields nothing
  kSnapNearest = 256,       // accepted, yields nothing
  kSnapNode = 512,
};

// Searches the entities under the aperture around the pixel (x, y) for a snap point
// of the modes given as decimal text (the text of OsnapFlags). When one is found:
// (wx, wy) and, where the mode defines it, wz hold the point, x and y its pixel, and
// the answer is kTrue. Otherwise nothing changes and the answer is kFalse. The
// command "Zoom" (every zoom and the pan) never snaps. CurrentEntity is put back
// either way.
int16_t FindSnapPoint(Drawing& d, std::string_view currentCommand, float& x, float& y,
                      std::string_view modes, double& wx, double& wy, double& wz);

// The intersection of `first` with `second` (headers read for Kind and Index)
// accepted for a snap in `aperture`: sets x, y and found = kTrue, or found = kFalse
// with x and y untouched. Pairs are ordered (LINE before POLYLINE before CIRCLE
// before ARC); a caller tries both orders.
void IntersectTwoEntities(const Drawing& d, const VrtRect& aperture, const EntityHeader& first,
                          const EntityHeader& second, double& x, double& y, int16_t& found);

}  // namespace qv::draw
