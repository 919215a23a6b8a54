// The ranges of the drawing window's number boxes: each value as it can be and be
// stored, so that a box refuses, with the range, what would be drawn, kept or
// zoomed as another number.
#pragma once

#include <cfloat>

#include "numtext.h"

namespace qv::draw {

// A size (a text height, a radius): above 0, and within the 32-bit floats that
// text styles hold heights in, both ways: a larger one makes extents no view can
// show, a smaller one than the least normal float becomes 0 or keeps few digits.
inline BoxNumberRule SizeRule() {
  BoxNumberRule r;
  r.min = 0;
  r.minExcluded = true;
  r.max = FLT_MAX;
  r.minMagnitude = FLT_MIN;
  return r;
}

// A value stored as a 32-bit float (a text's width factor, a style's height): 0,
// or a magnitude the float keeps with its full seven digits.
inline BoxNumberRule FloatRule() {
  BoxNumberRule r;
  r.min = -FLT_MAX;
  r.max = FLT_MAX;
  r.minMagnitude = FLT_MIN;
  return r;
}

// A scale factor (an insert's, the Scale command's): not 0, which would collapse
// what it scales, and one an insert's scale can be: the display keeps those in
// 32-bit floats.
inline BoxNumberRule ScaleRule() {
  BoxNumberRule r = FloatRule();
  r.notZero = true;
  return r;
}

// An angle in degrees that turns something (the Rotate command, an insert's
// rotation, an arc's start and end): at most a million degrees either way. Taken to
// radians and back in double precision such an angle keeps far more than its whole
// degrees (about 1e-11 of a degree at the ends); at 1e15 degrees not even the
// degree survives.
inline BoxNumberRule AngleRule() {
  BoxNumberRule r;
  r.min = -1e6;
  r.max = 1e6;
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
