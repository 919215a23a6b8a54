// The preliminary computation of a horizontal network: checks a data file
// before any adjustment and writes the check report <BASE>.KL (network
// characteristics, known points, closures of rounds of angles, triangles,
// fixed angles, traverses and intersection chains, gross-error forecasts) and
// the approximate coordinates of the new points <BASE>.XY.
//
// The job runs on a file that passed its syntax check; it reads the file
// through ReadPlanFile and still refuses, with a message, a file that changed
// since. Both results are built in memory and written only when complete, so a
// failed run leaves earlier results untouched.
#pragma once

#include <cstdint>
#include <string>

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

// The check sections of the report for a file already read: the model is
// emptied, filled, worked on and emptied again. Returns the .XY contents.
std::string CheckNetwork(PrelimModel& model, const EngineOptions& options, const PlanFile& file,
                         ReportWriter& w);

// The job. Options read: ScaleFactorK0, ProjectionHeight, AdjustMethod,
// HC_Elip, HC_MP, nDecimal. The progress bar is set to 20 once the file has
// been read. On success the result names the .KL report.
JobResult RunPreliminaryComputation(PrelimModel& model, const EngineState& state, Host& host,
                                    const std::string& dataPath, JobClock& clock = DefaultJobClock());

}  // namespace qv
