// Where the entity store hands over to the display code (view transforms, virtual
// records, quadtree, redraw, extents). The store calls these at fixed points; the
// display code defines them (display_hooks.cpp).
#pragma once

#include <cstdint>

namespace qv::draw {

class Drawing;

// InitKestDrawing, after the tables and the store are reset: clear the drawing
// area, empty the virtual records, reset the virtual window, view and quadtree.
void DisplayReset(Drawing& d);
// A world record was stored: kind and its index in the kind's world array (also
// for VERTEX, ATTRIB and ATTDEF; never for POLYLINE, which has no virtual array).
// The virtual array grows to the same count; in Mode 1 the record is converted
// (for an ARC from DefPoint0 and DefPoint2 as they stand).
void DisplayRecordStored(Drawing& d, uint8_t kind, int32_t index, int mode);
// Mode 1: entity `entity` (index into Entities) joins quadtree node 0.
void DisplayEntityQueued(Drawing& d, int32_t entity);
// A block definition closed: set Blocks[block].Window (and CurrentBlock.Window)
// to its entities' extents and convert them in the block's own window.
void DisplayBlockClosed(Drawing& d, int32_t block);
// Redraw the view into the drawing area.
void DisplayRedraw(Drawing& d);
// Recompute the drawing extents.
void DisplayCalcDrawingExt(Drawing& d);

}  // namespace qv::draw
