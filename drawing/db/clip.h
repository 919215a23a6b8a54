// Clipping a segment to an axis-parallel box, and whether any part of it lies in
// the box. The box is given by two opposite corners in any order and is closed.
#pragma once

#include <cstdint>

namespace qv::draw {

// kTrue when a part of the segment lies in the box; its ends are then replaced by
// those of that part. kFalse leaves them as they were. A segment that only touches
// the box's left/right (or top/bottom) edge from outside is rejected.
int16_t ClipSegmentToBox(double bx1, double by1, double bx2, double by2, double& x1, double& y1,
                         double& x2, double& y2);
// kTrue exactly when ClipSegmentToBox would; the segment is never changed.
int16_t SegmentMeetsBox(double bx1, double by1, double bx2, double by2, double x1, double y1,
                        double x2, double y2);

}  // namespace qv::draw
