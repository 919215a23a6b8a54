// The ranges of the drawing window's number boxes: each value as it can be and be
// stored, so that a box refuses, with the range, what would be drawn, kept or
// zoomed as another number.
#pragma once

#include <cfloat>

#include "numtext.h"

namespace qv::draw {

// A size (a text height, a radius): above 0, and within the 32-bit floats that
// text styles hold heights in; a larger one makes extents no view can show.
inline BoxNumberRule SizeRule() {
  BoxNumberRule r;
  r.min = 0;
  r.minExcluded = true;
  r.max = FLT_MAX;
  return r;
}

// A value stored as a 32-bit float (a text's width factor).
inline BoxNumberRule FloatRule() {
  BoxNumberRule r;
  r.min = -FLT_MAX;
  r.max = FLT_MAX;
  return r;
}

// A scale factor (an insert's, the Scale command's): not 0, which would collapse
// what it scales.
inline BoxNumberRule ScaleRule() {
  BoxNumberRule r;
  r.notZero = true;
  return r;
}

// A text rotation in degrees, stored as whole tenths of a degree in 32 bits.
inline BoxNumberRule RotationRule() {
  BoxNumberRule r;
  r.min = -214748364.8;
  r.max = 214748364.7;
  return r;
}

// The zoom factor of Phóng to and Thu nhỏ: above 0, and no more than a thousandfold
// a step, beyond which one click leaves the drawing out of reach of the view.
inline BoxNumberRule ZoomFactorRule() {
  BoxNumberRule r;
  r.min = 0;
  r.minExcluded = true;
  r.max = 1000;
  return r;
}

}  // namespace qv::draw
