// Syntax checks of the horizontal network data file and design file, with the
// optional check of the approximate coordinates in the .XY file beside them.
// Each returns the number of wrong lines (0: the job may run) and fills
// `report` with the check report (TCVN3, CR LF). As side effects they set
// NetworkTitle and, when line 2 is sound, NumAngles, NumDistances,
// NumAzimuths, NumNewPoints and NumKnownPoints, and, when line 3 is sound,
// PriorSigma, DistanceSigmaA, DistanceSigmaB (both / 100) and GridSpacing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine_state.h"
#include "plan_file.h"

namespace qv {

int CheckPlanNetworkFile(EngineState& state, const std::string& path, std::string& report,
                         bool withXY = false);
int CheckPlanDesignFile(EngineState& state, const std::string& path, std::string& report,
                        bool withXY = false);

// The check on the lines of a data or design file already read (`path` names
// it, for the .XY path). `xy` null: no .XY check; otherwise it is asked for the
// .XY lines when the file names at least one new point, and says why it could
// not read them.
int CheckPlanLines(PlanFileKind kind, EngineState& state, const std::string& path,
                   const std::vector<std::string>& lines, const DataReader* xy,
                   std::string& report);

}  // namespace qv
