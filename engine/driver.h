// The least-squares driver: turns the network held in an EngineState into a
// solution with the computation library, and reports progress to the host.
//
// Failures:
// - numerical and data faults (a singular normal matrix, coincident points in a
//   row, a weight that is not a finite non-negative number, a profile too large)
//   come back as a result with ok = false and a message (TCVN3) for the job to
//   show; no non-finite value is ever written into the coordinates or heights;
// - a library that cannot be opened or lacks a function throws LibraryError from
//   any routine that calls it; the job catches it and shows its message.
// In both cases the job writes no result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine_state.h"
#include "host.h"
#include "library.h"
#include "report.h"

namespace qv {

inline constexpr double kDatumWeight = 1e9;  // datum conditions of a free network
inline constexpr double kEarthRadius = 6372000.0;
inline constexpr double kFalseEasting = 500000.0;
// Y may carry its zone number in front of the easting (18 561 310.77 in zone
// 18): the zone's millions are dropped before the distance is taken.
inline constexpr double kZoneNumberUnit = 1000000.0;

// Distance (metres) of an easting Y from its zone's central meridian, Y with or
// without its zone number: the one reduction of the adjustment and the
// preliminary computation.
double DistanceFromCentralMeridian(double Y);

// Horizontal adjustments iterate until no new point moves more than this (metres).
inline constexpr double kConvergenceTolerance = 0.0001;
inline constexpr int kMaxIterations = 10;
// A levelling network is linear; its adjustment solves the same system this often.
inline constexpr int kLevellingIterations = 4;

struct DriverStatus {
  bool ok = true;
  std::string message;  // TCVN3, when !ok
  explicit operator bool() const { return ok; }
};

struct SolveResult {
  bool ok = false;
  std::string message;     // TCVN3, when !ok
  int iterations = 0;      // solutions of the iteration loop (what status panel 5 shows)
  bool converged = false;  // horizontal: the tolerance was reached; levelling and designs: true
  explicit operator bool() const { return ok; }
};

// Appends b to lists[a] when absent and a to lists[b] when absent. Returns the
// position of a in lists[b] when it was there already, -1 when it was appended.
// Lists that do not exist yet are created holding their own point.
int32_t LinkNeighbours(int32_t a, int32_t b, std::vector<std::vector<int32_t>>& lists);

// Orders elements 1.. of lists[p], p = 1..numPoints, by the azimuth from point p
// (the library's dSA on X, Y), by exchange: an element moves only past a
// strictly greater azimuth. Element 0 stays.
void SortNeighboursByAzimuth(Library& lib, int32_t numPoints,
                             std::vector<std::vector<int32_t>>& lists,
                             const std::vector<double>& X, const std::vector<double>& Y);

class Driver {
 public:
  Driver(EngineState& state, Library& lib, Host& host) : s_(state), lib_(lib), host_(host) {}

  // NumEquations, NumUnknowns, DatumDefect and (free networks) DatumFlags, all 1,
  // from the header counts, NetworkType and AdjustMethod.
  void SetSystemSize();

  // Measured distance a-b reduced to the ellipsoid (HC_Elip) and the projection
  // plane (HC_MP with k0 exactly 1, 0.9999 or 0.9996). The texts, when asked for,
  // give the two corrections in millimetres as the reports print them.
  // `fields`, when given, records a correction shortened to fit its text.
  double DistanceCorrections(int32_t a, int32_t b, double S, std::string* ellipsoidText = nullptr,
                             std::string* planeText = nullptr, FieldRecorder* fields = nullptr);

  // NormalMatrix dimensioned 0..size afresh and filled with every observation row
  // and the datum of a free network. A constrained network holds its known
  // points as given: their unknowns enter no row, so the new points are solved
  // with the known ones as constants and the known points' corrections are 0.
  DriverStatus BuildNormalEquations(int32_t size);

  // The adjustment: order of the columns and profile, iterations, datum
  // refinement of a free network, final update of coordinates or heights,
  // unit-weight error, cofactors. A levelling network's iterations all use the
  // one solution of its linear system, built and eliminated once.
  // A [pvv] at rounding level counts as 0: the unit-weight error is then the
  // a-priori one, as without redundancy.
  // Horizontal networks iterate until no new point moves more than `tolerance`
  // metres, at most `maxIterations` times; a result with converged = false is
  // still a solution (the job writes it and says it did not converge).
  SolveResult RunAdjustment(double tolerance = kConvergenceTolerance,
                            int maxIterations = kMaxIterations);
  // The design: order of the columns and profile, one solution, not applied;
  // UnitWeightSigma = PriorSigma; cofactors.
  SolveResult RunDesignSolution();

  // With a tolerance: horizontal networks return -1 when no new-point correction
  // exceeds it, else add the corrections to the new points and return 0;
  // levelling networks return 0 and change nothing. Without: the solution is
  // added to every height or to X and Y of every point; returns 0.
  int32_t ApplySolution(std::optional<double> tolerance = std::nullopt);

  // Largest shift of a point still in the datum (metres levelling, millimetres
  // horizontal); that point leaves the datum when the shift exceeds
  // DeviationLimit. Of shifts equal within a relative 1e-9 the first point's
  // counts. 0 when no point is in the datum.
  double RejectWorstDatumPoint();

  // Cofactors of the eliminated matrix inside the profile; fails when one is not
  // finite. The known points of a constrained network have none: theirs are 0.
  DriverStatus InvertNormalMatrix(int32_t n);

 private:
  DriverStatus Fail(std::string message) const;
  DriverStatus CoincidentPoints(int32_t a, int32_t b) const;
  DriverStatus BadWeight(int32_t a, int32_t b) const;
  bool SameCoordinates(int32_t a, int32_t b) const;
  // Elimination with the test of [pvv] and of the solution for finiteness.
  DriverStatus Eliminate(double& pvv);
  void ApplyToKnownPoints();
  // The first unknown of the known points held in a constrained network
  // (NumUnknowns + 1 when none is held).
  int32_t FirstHeldUnknown() const;
  // Entries 0..m-1 of the work row: the coefficients of the held unknowns set
  // to 0, so that the row joins the new points only.
  void DropHeldUnknowns(int32_t m);
  // The diagonal of every held unknown, which no row reaches, set to 1.
  void HoldKnownPoints();
  // Sum over the observations of w·m², m the size of the numbers their free
  // terms are computed from: the scale of the rounding in [pvv].
  double RoundingScale() const;

  EngineState& s_;
  Library& lib_;
  Host& host_;
};

// The message of a singular normal matrix (TCVN3).
std::string SingularSystemMessage();

}  // namespace qv
