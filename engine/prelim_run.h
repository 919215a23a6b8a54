// The preliminary computation of a horizontal network: checks a data file
// before any adjustment and writes the check report <BASE>.KL (network
// characteristics, known points, closures of rounds of angles, triangles,
// fixed angles, traverses and intersection chains, gross-error forecasts) and
// the approximate coordinates of the new points <BASE>.XY.
//
// The job runs on a file that passed its syntax check; it reads the file
// through ReadPlanFile, and the earlier .XY, in the folders of its results as
// found when it starts, and still refuses, with a message, a file that changed
// since. Both results are built in memory and written only when complete, so a
// failed run leaves earlier results untouched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_state.h"
#include "host.h"
#include "job.h"
#include "plan_file.h"
#include "prelim_model.h"
#include "report.h"

namespace qv {

// Denominator T of the relative tolerance 1/T for an angle accuracy of
// `sigmaAngle` seconds (> 0).
int64_t ToleranceFor(float sigmaAngle);

// One line of the .XY file (without its line end): the point number, X, Y and
// the status (1 computed, 0 not computed) in print zones of 14 columns.
std::string ApproxCoordinateLine(int32_t point, double x, double y, int32_t status);

// The approximate coordinates of the new points, as the run writes them.
struct ApproxCoordinates {
  std::string Text;            // the .XY contents
  int32_t NotReached = 0;      // new points the run computed no coordinates for
  int32_t Kept = 0;            // of those, points written with earlier coordinates
  int32_t FirstNotReached = 0; // point number of the first of them; 0 when none
  std::string FirstName;       // its name, whole (two names may be cut alike), trimmed
};

// The coordinates that an earlier .XY file (`xyPath`, about to be replaced)
// gave the new points of `file`: element p for point number p, with Number p
// when the file gave the point an X and a Y that a line of status 0 holds as
// coordinates (ApproxCoordinatesMissing: not both 0), and Number 0 otherwise.
// The lines are taken as the adjustment takes them: the first NumNewPoints
// lines, each naming its point by field 1. A missing file gives nothing, a
// line that is not three numbers naming a new point gives nothing for that
// line, and the first line naming a point wins. The file is read through
// `read`; one that is there and cannot be read (no regular file, too large, a
// link not followed) gives nothing and its reason in `refused` (error 0
// otherwise), so that the job does not drop coordinates it could not see.
std::vector<PlanXYPoint> EarlierApproxCoordinates(const std::string& xyPath, const PlanFile& file,
                                                  const DataReader& read, ReadRefusal& refused);

// The check sections of the report for a file already read: the model is
// emptied, filled, worked on and emptied again. A new point the run cannot
// reach keeps its `earlier` coordinates (indexed as EarlierApproxCoordinates
// gives them) with status 0, or is written as 0 without them.
ApproxCoordinates CheckNetwork(PrelimModel& model, const EngineOptions& options,
                               const PlanFile& file, const std::vector<PlanXYPoint>& earlier,
                               ReportWriter& w);

// The job. Options read: ScaleFactorK0, ProjectionHeight, AdjustMethod,
// HC_Elip, HC_MP, nDecimal. The progress bar is set to 20 once the file has
// been read. On success the result names the .KL report; when new points could
// not be reached, the user is told once the results are saved how many, how
// many kept the coordinates of the earlier .XY, and which came first.
JobResult RunPreliminaryComputation(PrelimModel& model, const EngineState& state, Host& host,
                                    const std::string& dataPath, JobClock& clock = DefaultJobClock());

}  // namespace qv
