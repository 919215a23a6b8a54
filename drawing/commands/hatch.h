// Hatching: the area the selected entities enclose filled with parallel LINEs,
// kept as a block "_X" and a running number and inserted at (0, 0).
#pragma once

#include <cstdint>

#include "drawing.h"

namespace qv::draw {

// Fills the selection with LINEs `spacing` apart at `angle` radians from the X axis.
// Turned copies of the boundary are cut by horizontal scan lines (the crossings of
// each line paired from left to right); the copies stay behind erased. The lines
// become the block named by the next `hatchCounter` whose "_X" name is free (its
// base point (0, 0), left in CurrentBlockName), inserted unscaled and unturned at
// (0, 0) on the current layer, by layer. `angle` is set to 0 when lines were made.
// Empties the selection and IntersPoints; redraws.
void HatchSelection(Drawing& d, double spacing, double& angle, int32_t& hatchCounter);

// Appends to IntersPoints the crossings of the horizontal line y = DefPoint1.Y with
// the entity: a LINE's, each side of a POLYLINE's (its closing side last), both of
// a CIRCLE's (left first). Ends on the line and other kinds give none.
void HatchScanLine(Drawing& d, const EntityHeader& header);

}  // namespace qv::draw
