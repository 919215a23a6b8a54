// Routes of the preliminary computation: traverses carried through the
// measured angles and sides and closed on the known points, chains of linear
// intersections, their report lines, and the linear intersection itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "prelim_model.h"
#include "report.h"

namespace qv {

// A point with coordinates and its measured distance to the point sought.
struct IntersectionCentre {
  double X = 0, Y = 0;
  double Distance = 0;
};

// The point at the given distances from two or three centres. With two, the
// solution to the right of the direction from the first centre to the second;
// with three, of the two solutions the one whose distance to the third centre
// fits best (the second one on a tie). False when the circles of the first two
// do not meet or the centres coincide; never a non-finite point.
bool LinearIntersection(std::span<const IntersectionCentre> centres, double& X, double& Y);

// A closure shorter than this (metres) is exact: far below any measurement,
// it is only the rounding of the carried coordinates.
inline constexpr double kExactClosureLimit = 1e-6;

// Relative closure 1/T of a route: T = [S] / fs to the nearest whole number,
// then to the nearest hundred, halves up. An exact closure gives
// kExactClosure (met by any tolerance); figures beyond 64 bits saturate.
int64_t RelativeClosureFor(double totalLength, double closure);

// Writes route r (1..NumRoutes) into the report: its title lines, its
// computation and closures, the forecasts, the closing dash line.
void CheckRoute(PrelimModel& model, ReportWriter& w, int32_t r);

// The traverse steps of CheckRoute.
void ComputeTraverse(PrelimModel& model, ReportWriter& w, int32_t r);
void ComputeCoordinateClosure(PrelimModel& model, ReportWriter& w, int32_t r);
void ComputeAzimuthClosure(PrelimModel& model, ReportWriter& w, int32_t r);

// Gives point p the coordinates (x, y) and status "computed" when both are
// finite; a known point is never changed. False when nothing was set.
bool SetComputedPoint(PrelimModel& model, int32_t p, double x, double y);

// Text left-aligned in `width` (a run of "*" when longer), after 9 blanks.
std::string IndentedLine(int width, const std::string& text);

}  // namespace qv
