// The least-squares adjustment of a horizontal network: report <BASE>.BS and
// coordinate list <BASE>.OXY, from the network data file and the approximate
// coordinates of its new points in <BASE>.XY.
//
// The caller copies its options into state.Options (AdjustMethod,
// DeviationLimit in millimetres, ScaleFactorK0, ProjectionHeight, HC_Elip,
// HC_MP, nDecimal). The job reads both files through their syntax check and
// refuses, with a message, anything it cannot use: a file that fails the
// check, a point map that does not name every point once, a weight that is
// not a finite positive number. It iterates until no new point moves more than
// 0.1 mm (at most 10 solutions); when that is not reached the results are
// still written and the host is told so afterwards, naming the point that kept
// moving. A value too wide for its field of the report or the list is written
// with the decimals that fit (stars only when even its whole number does not),
// and the same message names the first such value; a point name longer than
// its 8 characters is written cut, and the message names the first one cut and
// the first two different names written alike. Results are built in
// memory and written only when complete, each through a temporary file, so a
// failed job leaves the results of an earlier run as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver.h"
#include "engine_state.h"
#include "host.h"
#include "job.h"
#include "library.h"
#include "plan_file.h"
#include "report.h"

namespace qv {

// Adjusts the horizontal network file at `inputPath` (UTF-8 file-system path).
// The report's times and the list's date come from `clock`.
JobResult AdjustHorizontalNetwork(EngineState& state, Library& lib, Host& host,
                                  const std::string& inputPath,
                                  JobClock& clock = DefaultJobClock());

// The same with the convergence limits of the iterations given (metres, count).
JobResult AdjustHorizontalNetwork(EngineState& state, Library& lib, Host& host,
                                  const std::string& inputPath, JobClock& clock, double tolerance,
                                  int maxIterations);

// The reading step the horizontal jobs share: the header data and
// SetSystemSize, the point tables dimensioned afresh and filled by internal
// index (new points 1..NumNewPoints in .XY order, then the known points),
// names, heights, given coordinates, the datum flags a free network's file
// clears, fresh neighbour lists and a work row of 7 entries. The observation
// records are dimensioned and left empty. `pointMap` receives the internal
// index of every point number 1..N. The names go into their 8 characters
// through `names`, the recorder of the job's report, which notes a name cut
// and names that come out alike. Returns an empty text, or the message (TCVN3)
// when the known points and the .XY lines do not name every point number 1..N
// exactly once.
std::string LoadPlanPoints(EngineState& s, Driver& driver, const PlanFile& file,
                           std::vector<int32_t>& pointMap, FieldRecorder& names);

// What a horizontal job makes of each observation once its endpoints are
// mapped: value and weight. `record` counts from 1 within its kind and `line`
// is the observation's line in the data file, counted from 1. Each returns an
// empty text or the message (TCVN3) that refuses the observation.
struct PlanObservationSteps {
  std::function<std::string(AngleObs& o, const PlanAngle& in, int32_t record, int64_t line)> angle;
  std::function<std::string(DistanceObs& o, const PlanDistance& in, int32_t record, int64_t line)>
      distance;
  std::function<std::string(AzimuthObs& o, const PlanAzimuth& in, int32_t record, int64_t line)>
      azimuth;
};

// Fills the observation records from the data file after LoadPlanPoints:
// the endpoints through `pointMap`, then the step of their kind, then the
// neighbour links of an accepted observation. Returns an empty text or the
// first message of a step.
std::string LoadPlanObservations(EngineState& s, const PlanFile& file,
                                 const std::vector<int32_t>& pointMap,
                                 const PlanObservationSteps& steps);

// Coordinates reduced to their mean (kept in element 0) while a solution runs,
// and restored afterwards (element 0 back to 0).
void ReduceToCentroid(EngineState& s);
void RestoreFromCentroid(EngineState& s);

}  // namespace qv
