// Where an insert puts its block's entities in the virtual space. Block entities are
// held in their block's own virtual space (around the block window's centre, in
// units of that window); a placement carries them into the drawing's: scaled about
// the block's origin, turned (anticlockwise as seen), then moved to the insert's
// virtual point. Inserts nested in a block compose their placement with the outer
// one, so a nested block lands where the outer insert takes it.
#pragma once

#include <cstdint>

#include "display_state.h"
#include "geometry.h"

namespace qv::draw {

class Drawing;

struct BlockPlacement {
  int32_t X = 0, Y = 0;          // the insert's virtual point (drawing space)
  double Rotation = 0;           // radians
  double ScaleX = 1, ScaleY = 1; // block-local virtual units to drawing units
  double InsScaleX = 1, InsScaleY = 1;  // the insert's own scales (world)
  int Depth = 0;                 // nesting level, bounded against self-inserting blocks

  // A block-local virtual point in the drawing's virtual space. Unturned, the scaling
  // alone (nested blocks place millions of points).
  void Place(int32_t& x, int32_t& y) const {
    if (Rotation == 0) {
      x = NearestInt32(x * ScaleX);
      y = NearestInt32(y * ScaleY);
    } else {
      RotateScalePoint(0, 0, Rotation, ScaleX, ScaleY, x, y);
    }
    x = Add(x, X);
    y = Add(y, Y);
  }
  static int32_t Add(int64_t a, int64_t b) {
    const int64_t s = a + b;
    return s > INT32_MAX ? INT32_MAX : (s < INT32_MIN ? INT32_MIN : static_cast<int32_t>(s));
  }
};

inline constexpr int kMaxBlockNesting = 16;

// The extent of a block's entities in its own virtual space, computed the first time
// it is asked for after the block's entities were converted; null for an index that
// names no block (or a block that inserts itself, while its extent is computed).
const BlockVrtExtent* BlockExtentOf(Drawing& d, int32_t block);
// A virtual box holding all that a block of extent `e` draws when placed by `p`:
// the extent's box turned and scaled when the scales are equal, else the square
// around the insert's point that its reach allows. False when the block has nothing
// with an extent.
bool PlacedBlockBound(const BlockVrtExtent& e, const BlockPlacement& p, VrtRect& box);

// The placement of a drawing's insert (its virtual record) or of an insert nested in
// a block placed by `outer` (its virtual record in the outer block's space). False
// when the block index names no block.
bool PlaceInsert(const Drawing& d, const VrtInsert& v, BlockPlacement& p);
bool PlaceNestedInsert(const Drawing& d, const VrtInsert& n, const BlockPlacement& outer,
                       BlockPlacement& p);

}  // namespace qv::draw
