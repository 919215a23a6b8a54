// Syntax checks of the levelling network file and the levelling design file.
// Each returns the number of wrong lines (0: the job may run) and fills
// `report` with the check report (TCVN3, CR LF). As a side effect they set
// NetworkTitle and, when the counts line is sound, NumHeightDiffs,
// NumNewPoints, NumKnownPoints and PriorSigma.
#pragma once

#include <string>

#include "engine_state.h"

namespace qv {

int CheckLevelNetworkFile(EngineState& state, const std::string& path, std::string& report);
int CheckLevelDesignFile(EngineState& state, const std::string& path, std::string& report);

}  // namespace qv
