// The pieces that the horizontal adjustment report (.BS) and the horizontal
// design report (.DCX) share: the parameter block, the known-point table, the
// coordinate table with Mx, My, Mp, the relative positions of neighbouring
// points and the accuracy summary. Both reports are read back line by line by
// the report converter, so every fixed line here is exact to the character.
//
// The writers read the engine state a solution left behind: the adjusted (or
// planned) coordinates restored from the centroid, the cofactors in
// NormalMatrix with ProfileIndex, UnitWeightSigma, and the neighbour lists
// sorted by azimuth.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine_state.h"
#include "library.h"
#include "report.h"

namespace qv {

enum class PlanReport { Adjustment, Design };

// The weakest figures, found while the coordinate and relative-position
// tables are written. Point 0 and pair (0, 0) mean that no candidate counted.
struct WeakestFigures {
  int32_t point = 0;
  double mp = 0;
  // Smallest T; on equal T the later pair counts. T is held as a double, so
  // it never overflows, however tiny Ms is.
  int32_t sideFrom = 0, sideTo = 0;
  double T = 9999999;
  // Largest M(a) above 0; on equal values the earlier pair counts.
  int32_t azimuthFrom = 0, azimuthTo = 0;
  double ma = 0;
};

// The pieces appended in order.
template <class... Pieces>
std::string Cat(const Pieces&... pieces) {
  std::string out;
  (out.append(std::string_view(pieces)), ...);
  return out;
}

// A table row: "|" before the first cell, between the cells and after the last.
std::string Cells(std::initializer_list<std::string_view> cells);

// PointNames(i) as its 8-character cell (8 blanks for a slot without a name).
std::string PlanName(const EngineState& s, int32_t i);

// The distance accuracy a + b·S as the parameter block prints it: a in mm and
// b in mm/km, whole numbers, "a+bppm" centred in 8 columns (8 "*" when longer).
// `a` in metres, `b` in metres per kilometre.
std::string DistanceAccuracyText(double a, double b);

// The relative accuracy cell of a side, "1/" and the denominator T rounded to
// hundreds (the hundreds right-aligned in 5 columns, then "00").
std::string RelativeAccuracyCell(double T);

// Marker, the parameter heading and its rule, the items of the report kind
// (the adjustment adds the coordinate system, projection height, method and
// distance reductions) and the closing rule: a 30-column block, centred.
void WritePlanParameterBlock(ReportWriter& w, const EngineState& s, PlanReport kind);

// What the parameter block lists when no engine state holds it.
struct PlanParameters {
  int64_t points = 0, knownPoints = 0, newPoints = 0;
  int64_t angles = 0, distances = 0, azimuths = 0;
  double sigmaAngle = 0;               // seconds of arc
  double distanceA = 0, distanceB = 0; // metres, metres per kilometre
};

// The adjustment's block for a network read from its data file (the
// preliminary computation): the method line names methods 1 and 2 only.
void WritePlanParameterBlock(ReportWriter& w, const PlanParameters& p, const EngineOptions& o);

// Table "Số liệu khởi tính": the given coordinates of the known points.
void WriteKnownPointsTable(ReportWriter& w, const EngineState& s, PlanReport kind);

// The coordinates with Mx, My, Mp: every point of a free adjustment, the new
// points otherwise. The list stops at the first point whose X cofactor is not
// positive. Updates the weakest point.
void WriteCoordinateTable(ReportWriter& w, const EngineState& s, PlanReport kind,
                          WeakestFigures& weakest);

// Table "Tương hỗ vị trí điểm": every neighbour pair from both ends, over the
// neighbour lists (linear in the number of pairs). Pairs of two held known
// points of a constrained network print dashes for Ms, Ms/S and M(a). Uses the
// work row. Updates the weakest side and azimuth.
void WriteRelativePositionTable(ReportWriter& w, EngineState& s, Library& lib,
                                WeakestFigures& weakest);

// Marker and the accuracy summary, a block of 60 (adjustment) or 56 (design)
// columns. A figure without a candidate shows "--------" as its name and
// "----" as its value.
void WriteAccuracySummary(ReportWriter& w, const EngineState& s, const WeakestFigures& weakest,
                          PlanReport kind);

}  // namespace qv
