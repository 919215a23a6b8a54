// The spatial seven-parameter transformation of Cartesian coordinates.
//
//   line 1          n            number of common points, at least 3 (split at blanks)
//   lines 2..n+1    no name X Y Z X' Y' Z' [weight]     old, then new coordinates
//   line n+2        m            number of points to transform
//   lines n+3..     no name X Y Z                       old coordinates
//
// On coordinates reduced to their centroids (x old, x' new) the model is
//   x' = x + Xo + m·x + eZ·y − eY·z
//   y' = y + Yo + m·y − eZ·x + eX·z
//   z' = z + Zo + m·z + eY·x − eX·y
// with the parameters p1..p7 = Xo, Yo, Zo, eX, eY, eZ (radians), m (scale
// correction), solved by weighted least squares in the engine's tables with the
// library's ptcR and KhuGauss. A weight is 1 when absent, 0 leaves the point
// out, and a negative one is refused by the check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_state.h"
#include "host.h"
#include "library.h"
#include "plane_common.h"
#include "report.h"

namespace qv {

// Checks the file at `dataFile` and shows its first fault through the host:
// returns 0 when the file passes, 1 after a message. Counts are 16-bit.
int CheckSpatialTransformFile(const std::string& dataFile, Host& host);
int CheckSpatialTransformLines(const std::vector<std::string>& lines, Host& host);

// Solves and transforms the points of a file that passes the check and returns
// the report (reads state.Options.nDecimal). A file that no longer passes the
// check, common points that do not determine the parameters and a missing
// library end the job with a message through the host and no report.
TransformJobResult TransformSpatial7Param(const std::string& dataFile, EngineState& state,
                                          Library& lib, Host& host,
                                          JobClock& clock = DefaultJobClock());
TransformJobResult TransformSpatial7ParamLines(const std::vector<std::string>& lines,
                                               EngineState& state, Library& lib, Host& host,
                                               JobClock& clock = DefaultJobClock());

// Expects KnownX/KnownY/KnownH (old) and CoordX/CoordY/Heights (new) to hold
// the centroid-reduced common points 1..n and weights 1..n; leaves p1..p7 in
// parameters(1..7), sets NumUnknowns and UnitWeightSigma and returns the number
// of the iteration that ended the solution (101 when 100 did not converge), or 0
// when there is no solution.
int32_t SolveSpatial7Param(int16_t n, std::vector<double>& parameters,
                           const std::vector<double>& weights, EngineState& state, Library& lib);

// The model applied to one reduced point with parameters p1..p7.
void Spatial7ParamPoint(const std::vector<double>& p, double x, double y, double z, double& X,
                        double& Y, double& Z);

}  // namespace qv
