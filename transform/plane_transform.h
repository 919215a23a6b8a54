// Plane transformations from the common points of a plane point file (see
// plane_check.h): the affine polynomials of first, second and third order on
// coordinates reduced to their centroids, and the Helmert similarity on the
// coordinates as read. Each job solves by weighted least squares in the engine's
// tables (point arrays, work row, normal matrix in a full-triangle profile) with
// the library's ptcR and KhuGauss, carries the further points of the file and
// returns its report.
//
// A job expects a file that passes the plane check for its method; a file that
// does not (changed or removed since), common points that do not determine the
// parameters, and a missing library end the job with a message through the host
// and no report.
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

// Added to the scale's diagonal element, this holds the Helmert scale at 1.
inline constexpr double kFixedScaleWeight = 1e18;

// kind 1, 2 or 3: Affine 1 (6 parameters), Affine 2 (12), Affine 3 (20).
// Reads state.Options.nDecimal.
TransformJobResult TransformPlaneAffine(int32_t kind, const std::string& dataFile,
                                        EngineState& state, Library& lib, Host& host,
                                        JobClock& clock = DefaultJobClock());
TransformJobResult TransformPlaneAffineLines(int32_t kind, const std::vector<std::string>& lines,
                                             EngineState& state, Library& lib, Host& host,
                                             JobClock& clock = DefaultJobClock());

// scaleWeight 0 solves the scale, kFixedScaleWeight holds it at 1.
TransformJobResult TransformPlaneHelmert(double scaleWeight, const std::string& dataFile,
                                         EngineState& state, Library& lib, Host& host,
                                         JobClock& clock = DefaultJobClock());
TransformJobResult TransformPlaneHelmertLines(double scaleWeight,
                                              const std::vector<std::string>& lines,
                                              EngineState& state, Library& lib, Host& host,
                                              JobClock& clock = DefaultJobClock());

// The affine solvers. They expect KnownX/KnownY (old) and CoordX/CoordY (new) to
// hold the centroid-reduced common points 1..n and weights 1..n; they leave
// p1..pu in parameters(1..u) (parameters(2t-1) multiplies term t of X, (2t) of Y,
// terms 1, x, y, x², y², xy, x³, y³, x²y, xy²), set NumUnknowns and
// UnitWeightSigma (over the observations of the points of positive weight less
// the parameters solved), and return the number of the iteration that ended the
// solution (101 when 100 did not converge), or 0 when there is no solution.
int32_t SolveAffine1(int16_t n, std::vector<double>& parameters, const std::vector<double>& weights,
                     EngineState& state, Library& lib);
int32_t SolveAffine2(int16_t n, std::vector<double>& parameters, const std::vector<double>& weights,
                     EngineState& state, Library& lib);
int32_t SolveAffine3(int16_t n, std::vector<double>& parameters, const std::vector<double>& weights,
                     EngineState& state, Library& lib);

// The Helmert solver on the common points 1..n as read (n at least 2): the start
// values are its own; returns as the affine solvers. phi in radians, counted
// from the X (north) axis toward Y. A positive scaleWeight holds the scale, so
// that three parameters are solved.
int32_t SolveHelmert2D(double scaleWeight, int16_t n, double& Xo, double& Yo, double& m,
                       double& phi, const std::vector<double>& weights, EngineState& state,
                       Library& lib);

// X = Xo + m·(x·cos φ − y·sin φ), Y = Yo + m·(x·sin φ + y·cos φ).
void HelmertPoint(double Xo, double Yo, double m, double phi, double x, double y, double& X,
                  double& Y);

}  // namespace qv
