// The accuracy design of a planned horizontal network: report <BASE>.DCX from
// the design file and the planned coordinates of its new points in <BASE>.XY.
//
// Every planned observation takes its value from the coordinates and the
// weight of its kind (angles and azimuths 1, distances from a + b·S); the
// network is solved once with the known points held, and the report's figures
// come from the cofactor matrix. The job is always a constrained solution
// without distance reductions, whatever the options say; the reduction
// options are left as they were afterwards. It refuses, with a message and no
// report, a file that fails its check, a point map that does not name every
// point once, two points of a planned observation at the same place, a weight
// that is not a finite positive number and a network the planned observations
// do not determine.
#pragma once

#include <cstdint>
#include <string>

#include "engine_state.h"
#include "host.h"
#include "job.h"
#include "library.h"
#include "report.h"

namespace qv {

JobResult DesignHorizontalNetwork(EngineState& state, Library& lib, Host& host,
                                  const std::string& inputPath,
                                  JobClock& clock = DefaultJobClock());

}  // namespace qv
