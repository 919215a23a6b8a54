// Gross-error forecasts: when a traverse does not close within its tolerances,
// each search removes one supposed error (an angle, a side, an angle and a
// side, two angles) from the carried traverse and lists the hypotheses whose
// remaining relative closure reaches the network's tolerance. The searches
// only read the route.
#pragma once

#include <cstdint>
#include <string>

#include "prelim_model.h"
#include "report.h"

namespace qv {

// t = [S] / max(misfit, floor) to the nearest whole number (ties to even),
// saturating at the limits of 64 bits.
int64_t RelativeAgreement(double totalLength, double misfit, double floor);

// Decides which searches run for route r (after its closures) and writes the
// forecast heading.
void ForecastGrossErrors(PrelimModel& model, ReportWriter& w, int32_t r);

// Each search lists the hypotheses it accepts likeliest first (the one that
// leaves the least unexplained first) and says so when it accepts none; a
// station or pair it cannot judge is passed over. A wrong angle's error is
// written in whole degrees and minutes, (g - G) x 60, rounded to a tenth
// (to whole minutes where a wrong side goes with it).
void FindWrongAngleOpenEnd(const PrelimModel& model, ReportWriter& w, int32_t r);
void FindWrongSide(const PrelimModel& model, ReportWriter& w, int32_t r);
// One wrong angle; when none explains the closure, a wrong angle together
// with a wrong side.
void FindOneWrongAngle(const PrelimModel& model, ReportWriter& w, int32_t r);
void FindTwoWrongAngles(const PrelimModel& model, ReportWriter& w, int32_t r);

}  // namespace qv
