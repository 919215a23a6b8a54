// The point file of the plane transformations and its syntax check.
//
//   line 1          n            number of common points (count lines split at blanks)
//   lines 2..n+1    no name x y X Y [weight]    old x, y and new X, Y (X north, Y east)
//   line n+2        m            number of points to transform
//   lines n+3..     no name x y  old x, y
//
// Point lines split at runs of blanks and TABs; fields from the third on must be
// numbers, and a weight (1 when absent; 0 leaves the point out) not negative.
// Counts are 16-bit: a count outside -32768..32767 is an error of its line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Method codes: each is the least number of common points its method needs.
enum PlaneMethodCode : int32_t {
  kPlaneHelmert = 2,
  kPlaneAffine1 = 3,
  kPlaneAffine2 = 6,
  kPlaneAffine3 = 10,
};

// Checks the file at `dataFile` for the method whose code is `minimum` (any other
// code tests no minimum). Returns the number of errors; `report` receives the
// check report (TCVN3, CR LF) in every case.
int32_t CheckPlaneTransformFile(std::string& report, int32_t minimum, const std::string& dataFile);

// The same on the lines of a file already read.
int32_t CheckPlaneTransformLines(std::string& report, int32_t minimum,
                                 const std::vector<std::string>& lines);

}  // namespace qv
