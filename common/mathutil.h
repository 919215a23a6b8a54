// Small numeric helpers shared by the engine and the drawing code.
#pragma once

namespace qv {

// The larger of two values, `a` on a tie. Used with a small positive floor as
// `b`, it keeps a division by a misfit finite.
inline double MaxOfVariants(double a, double b) { return a < b ? b : a; }
// The smaller of two values, `a` on a tie.
inline double MinOfVariants(double a, double b) { return b < a ? b : a; }

}  // namespace qv
