// Closure checks of the preliminary computation (round of angles at a
// station, triangles, angles between known points), each written as one
// report line, and the approximate coordinates of the new points by polar
// propagation and by intersection of three measured sides.
#pragma once

#include <cstdint>

#include "prelim_model.h"
#include "report.h"

namespace qv {

// The misclosure of the round of angles at the station; true when a line was written.
bool StationClosure(const PrelimModel& model, ReportWriter& w, int32_t station);
// One line per triangle with all three angles measured, at its lowest-numbered vertex.
void TriangleClosures(const PrelimModel& model, ReportWriter& w, int32_t station);
// One line per measured angle between two known points at a known station.
void FixedAngleClosures(const PrelimModel& model, ReportWriter& w, int32_t station);

// Coordinates for points reachable along directions that have both an azimuth
// and a length, each time the first such direction in point order.
void PropagatePolar(PrelimModel& model);
// Coordinates for points with three distinct neighbours that have coordinates
// and measured sides.
void ComputeByDistances(PrelimModel& model);

}  // namespace qv
