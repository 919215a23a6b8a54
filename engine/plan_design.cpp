/*
 * Designs a horizontal network: the planned values of its angles, distances and azimuths are
 * computed from the point coordinates read from the design file and its .XY file, the design
 * solution is run on them, and the report goes to <BASE>.DCX. RunPlanDesign calls, in order,
 * LoadPlanPoints, PlanObservations, the neighbour sort, the solution between ReduceToCentroid and
 * RestoreFromCentroid, and then the report tables. The report is built in memory and committed as
 * a pending result only once it is complete. DesignHorizontalNetwork wraps the run and turns
 * library and memory failures into a failed job.
 */
#include "plan_design.h"

#include <cmath>
#include <new>
#include <vector>

#include "driver.h"
#include "numtext.h"
#include "plan_adjust.h"
#include "plan_file.h"
#include "plan_tables.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textroutines.h"
#include "savejob.h"

namespace qv {

namespace {

// Record numbers printed as labels of the table rows, with no decimals.
std::string Num0(double v) { return FormatNumber(v, "0"); }

// One extreme of a kind of planned observation: the record that holds it (0
// while no record has replaced the start value) and its value.
struct Extreme {
  // Stays 0 when no value of the kind passes its start value, because the comparisons in Update
  // are strict.
  int32_t record = 0;
  double value = 0;
};

struct DesignExtremes {
  // The minima start above any value they can meet (angles and azimuths are in [0, 2π)) and the
  // maxima start at 0, so the first record normally replaces both.
  Extreme minAngle{0, 360}, maxAngle{0, 0};
  Extreme minDistance{0, 9999360}, maxDistance{0, 0};
  Extreme minAzimuth{0, 360}, maxAzimuth{0, 0};
  // Sum of planned lengths over NumDistances; the distance table prints it.
  double meanLength = 0;
};

// Ties keep the earlier record: for values 5, 3, 3 in records 1..3, the minimum stays record 2.
void Update(Extreme& smallest, Extreme& largest, int32_t record, double value) {
  if (value < smallest.value) smallest = {record, value};
  if (value > largest.value) largest = {record, value};
}

// Azimuth from point p to point q, in [0, 2π).
double PlannedAzimuth(const EngineState& s, int32_t p, int32_t q) {
  const double dX = s.CoordX[static_cast<size_t>(q)] - s.CoordX[static_cast<size_t>(p)];
  const double dY = s.CoordY[static_cast<size_t>(q)] - s.CoordY[static_cast<size_t>(p)];
  return IntoTurn(AzimuthOf(dY, dX));
}

// Exact comparison, used to refuse an observation whose direction is undefined and whose length
// would be 0.
bool SamePlace(const EngineState& s, int32_t p, int32_t q) {
  return s.CoordX[static_cast<size_t>(p)] == s.CoordX[static_cast<size_t>(q)] &&
         s.CoordY[static_cast<size_t>(p)] == s.CoordY[static_cast<size_t>(q)];
}

std::string SamePlaceMessage(const EngineState& s, int32_t p, int32_t q, int64_t line) {
  return T("Hai điểm ") + s.TrimmedPointName(p) + T(" và ") + s.TrimmedPointName(q) +
         T(" của trị đo thiết kế ở dòng ") + std::to_string(line) +
         T(" có cùng tọa độ: cạnh thiết kế dài 0 m.");
}

std::string BadWeightMessage(int64_t line) {
  return T("Trọng số của cạnh thiết kế ở dòng ") + std::to_string(line) +
         T(" không hợp lệ: sai số đo cạnh phải là số dương.");
}

// The planned observations: values from the coordinates as read, weights of
// their kind, neighbour links and the extremes. Empty text or the message.
std::string PlanObservations(EngineState& s, const PlanFile& file, const std::vector<int32_t>& map,
                             DesignExtremes& ext) {
  // Weights are relative to the prior sigma: angles and azimuths get 1, and a distance gets (P /
  // its sigma)².
  const double P = s.PriorSigma;
  PlanObservationSteps steps;
  // The lambdas capture s, ext and sum by reference; they are only called inside
  // LoadPlanObservations below, before this function returns.
  steps.angle = [&](AngleObs& o, const PlanAngle&, int32_t a, int64_t line) -> std::string {
    if (SamePlace(s, o.Station, o.Left)) return SamePlaceMessage(s, o.Station, o.Left, line);
    if (SamePlace(s, o.Station, o.Right)) return SamePlaceMessage(s, o.Station, o.Right, line);
    // The angle runs from the left direction to the right one, wrapped into one turn: azimuths of
    // 350° (left) and 10° (right) give 20°.
    o.Value = IntoTurn(PlannedAzimuth(s, o.Station, o.Right) - PlannedAzimuth(s, o.Station, o.Left));
    o.Weight = 1;
    Update(ext.minAngle, ext.maxAngle, a, o.Value);
    return {};
  };
  double sum = 0;
  steps.distance = [&](DistanceObs& o, const PlanDistance&, int32_t d,
                       int64_t line) -> std::string {
    if (SamePlace(s, o.From, o.To)) return SamePlaceMessage(s, o.From, o.To, line);
    const double dX = s.CoordX[static_cast<size_t>(o.To)] - s.CoordX[static_cast<size_t>(o.From)];
    const double dY = s.CoordY[static_cast<size_t>(o.To)] - s.CoordY[static_cast<size_t>(o.From)];
    o.Value = std::sqrt(dX * dX + dY * dY);
    // A and B were already divided by 100 by the check. With A = 0.01, B = 0.02 and a 1000 m line,
    // sigma = 0.02 + 0.01 = 0.03; with P = 5 the weight is (5 / 0.03)² ≈ 27778.
    const double sigma = s.DistanceSigmaB * o.Value / 1000 + s.DistanceSigmaA;
    o.Weight = (P / sigma) * (P / sigma);
    // A zero sigma gives an infinite weight and a NaN sigma gives a NaN weight; both refuse the
    // line.
    if (!(std::isfinite(o.Weight) && o.Weight > 0)) return BadWeightMessage(line);
    Update(ext.minDistance, ext.maxDistance, d, o.Value);
    sum += o.Value;
    return {};
  };
  steps.azimuth = [&](AzimuthObs& o, const PlanAzimuth&, int32_t z, int64_t line) -> std::string {
    if (SamePlace(s, o.From, o.To)) return SamePlaceMessage(s, o.From, o.To, line);
    o.Value = PlannedAzimuth(s, o.From, o.To);
    o.Weight = 1;
    Update(ext.minAzimuth, ext.maxAzimuth, z, o.Value);
    return {};
  };
  std::string fault = LoadPlanObservations(s, file, map, steps);
  // The 1e-12 keeps a design without distances at a mean of 0 instead of dividing by zero. Three
  // lengths summing to 1500 m give about 500 m. The mean is computed even when a step refused a
  // line, but the caller then discards it.
  ext.meanLength = sum / (s.NumDistances + 1e-12);
  return fault;
}

// ---------------------------------------------------------------------------
// The design tables of the planned observations.

void PlannedAngleTable(ReportWriter& w, const EngineState& s, const DesignExtremes& ext) {
  w.TableHeading(T(": Ký hiệu và giá trị góc thiết kế"), 39);
  w.Rule('=', 57);
  w.Centred(T("|     |         Ký  hiệu  góc          |  Góc thiết kế  |"));
  w.Centred("| T T |--------------------------------|----------------|");
  w.Centred(T("|     |   Trái   |   Giữa   |   Phải   |    o   '   \"   |"));
  w.Centred("|=====|==========|==========|==========|================|");
  // The Min and Max rows below reuse this row for the record held in ext.
  auto row = [&](const std::string& label, int32_t a) {
    const AngleObs& o = s.AngleObservations[static_cast<size_t>(a)];
    w.Centred(Cells({AlignText(2, 5, label), Cat(" ", PlanName(s, o.Left), " "),
                     Cat(" ", PlanName(s, o.Station), " "), Cat(" ", PlanName(s, o.Right), " "),
                     Cat("   ", AngleToDMS2(" ", o.Value), " ")}));
  };
  for (int32_t a = 1; a <= s.NumAngles; ++a) row(Num0(a), a);
  w.Centred("|-----|----------|----------|----------|----------------|");
  row("Min", ext.minAngle.record);
  row("Max", ext.maxAngle.record);
  w.Rule('=', 57);
}

void PlannedDistanceTable(ReportWriter& w, const EngineState& s, const DesignExtremes& ext) {
  const std::string nDec = ValidNDecimal(s.Options.nDecimal);
  w.TableHeading(T(": Ký hiệu và giá trị cạnh thiết kế"), 40);
  w.Rule('=', 51);
  w.Centred(T("|      |      Ký hiệu cạnh       | Cạnh thiết kế  |"));
  w.Centred("|  TT  |-------------------------|----------------|");
  w.Centred(T("|      |    Đầu     |    Cuối    |      (m)       |"));
  w.Centred("|======|============|============|================|");
  auto row = [&](const std::string& label, int32_t d) {
    const DistanceObs& o = s.DistanceObservations[static_cast<size_t>(d)];
    // The value goes through the report's field recorder in a width of 9 with nDecimal decimals.
    // The lambda names the value in the job message if it does not fit.
    w.Centred(Cells({AlignText(2, 6, label), Cat("  ", PlanName(s, o.From), "  "),
                     Cat("  ", PlanName(s, o.To), "  "),
                     Cat("    ",
                         w.Fields()(1, 9, o.Value, nDec,
                                    [&] { return s.OfSide("cạnh thiết kế", o.From, o.To); }),
                         "   ")}));
  };
  for (int32_t d = 1; d <= s.NumDistances; ++d) row(Num0(d), d);
  w.Centred("|------|------------|------------|----------------|");
  row("Min", ext.minDistance.record);
  row("Max", ext.maxDistance.record);
  w.Centred("|--------------------------------|----------------|");
  w.Centred(Cells({AlignText(2, 32, T("Chiều dài cạnh trung bình")),
                   Cat("    ",
                       w.Fields()(1, 9, ext.meanLength, nDec,
                                  [] { return T("chiều dài cạnh trung bình"); }),
                       "   ")}));
  w.Rule('=', 51);
}

void PlannedAzimuthTable(ReportWriter& w, const EngineState& s, const DesignExtremes& ext) {
  w.TableHeading(T(": Ký hiệu và giá trị phương vị thiết kế"), 45);
  w.Rule('=', 52);
  w.Centred(T("|       |    Ký hiệu phương vị    | Ph/vị thiết kế |"));
  w.Centred("|  TT   |-------------------------|----------------|");
  w.Centred(T("|       |    Đầu     |    Cuối    |   o   '   \"    |"));
  w.Centred("|=======|============|============|================|");
  auto row = [&](const std::string& label, int32_t z) {
    const AzimuthObs& o = s.AzimuthObservations[static_cast<size_t>(z)];
    w.Centred(Cells({AlignText(2, 7, label), Cat(" ", AlignText(2, 10, PlanName(s, o.From)), " "),
                     Cat(" ", AlignText(2, 10, PlanName(s, o.To)), " "),
                     Cat(" ", AlignText(2, 14, AngleToDMS2(" ", o.Value)), " ")}));
  };
  for (int32_t z = 1; z <= s.NumAzimuths; ++z) row(Num0(z), z);
  w.Centred("|-------|------------|------------|----------------|");
  row("Min", ext.minAzimuth.record);
  row("Max", ext.maxAzimuth.record);
  w.Rule('=', 52);
}

// Restores the distance-reduction options when the job ends, however it ends.
class ReductionsOff {
 public:
  // Saves HC_Elip and HC_MP and zeroes them for the job. The destructor puts them back on every
  // return path and on exceptions. Copying is deleted so that only one object restores them.
  explicit ReductionsOff(EngineOptions& o) : o_(o), elip_(o.HC_Elip), mp_(o.HC_MP) {
    o_.HC_Elip = 0;
    o_.HC_MP = 0;
  }
  ~ReductionsOff() {
    o_.HC_Elip = elip_;
    o_.HC_MP = mp_;
  }
  ReductionsOff(const ReductionsOff&) = delete;
  ReductionsOff& operator=(const ReductionsOff&) = delete;

 private:
  EngineOptions& o_;
  int32_t elip_, mp_;
};

JobResult RunPlanDesign(EngineState& s, Library& lib, Host& host, const std::string& inputPath,
                        const JobStart& start) {
  const ResultPathResult dcx = ResultPath(inputPath, "DCX");
  if (!dcx.Ok()) return JobFailed(host, dcx.Message);
  PendingFiles results;
  // The result path is claimed before anything is read; on refusal the failure prepared by
  // ReachJobResults is returned.
  if (JobResult failure; !ReachJobResults(host, results, inputPath, {dcx.Path}, failure)) return failure;

  PlanFile file;
  std::string message;
  if (!ReadPlanFile(inputPath, PlanFileKind::Design, true, file, message, ReadThrough(results))) {
    return JobFailed(host, message);
  }
  // A design holds its known points and plans plane distances.
  s.Options.NetworkType = 2;
  s.Options.AdjustMethod = 2;
  // Declared before the first early return that follows, so the saved values are restored
  // whichever failure ends the job.
  const ReductionsOff reductionsOff(s.Options);
  Driver driver(s, lib, host);
  ReportWriter w;
  std::vector<int32_t> map;
  // This must run first: it fills the coordinates, the point map and fresh neighbour lists that
  // PlanObservations uses. Passing w.Fields() lets cut or clashing point names reach the final job
  // message.
  if (std::string fault = LoadPlanPoints(s, driver, file, map, w.Fields()); !fault.empty()) {
    return JobFailed(host, fault);
  }
  DesignExtremes ext;
  if (std::string fault = PlanObservations(s, file, map, ext); !fault.empty()) {
    return JobFailed(host, fault);
  }
  host.SetProgress(20);
  // Runs only after every accepted observation has added its neighbour links.
  SortNeighboursByAzimuth(lib, s.NumPoints(), s.NeighbourLists, s.CoordX, s.CoordY);

  // Coordinates are restored before the result is tested, so a failed solution still leaves them
  // as read.
  ReduceToCentroid(s);
  const SolveResult solved = driver.RunDesignSolution();
  RestoreFromCentroid(s);
  if (!solved) return JobFailed(host, solved.message);

  s.EnsureWorkRow(7);
  w.TitleBlock(T("Thành quả tính toán thiết kế lưới mặt bằng"), s.NetworkTitle);
  WritePlanParameterBlock(w, s, PlanReport::Design);
  WriteKnownPointsTable(w, s, PlanReport::Design);
  // Filled by the coordinate table, then read by the relative position table and the accuracy
  // summary, so these three calls must keep this order.
  WeakestFigures weakest;
  WriteCoordinateTable(w, s, PlanReport::Design, weakest);
  WriteRelativePositionTable(w, s, lib, weakest);
  if (s.NumAngles > 0) PlannedAngleTable(w, s, ext);
  if (s.NumDistances > 0) PlannedDistanceTable(w, s, ext);
  if (s.NumAzimuths > 0) PlannedAzimuthTable(w, s, ext);
  WriteAccuracySummary(w, s, weakest, PlanReport::Design);
  w.Empty();
  // Footer returns the elapsed seconds since start, which JobSaved reports to the host.
  const double seconds = w.Footer(68, 1, start);

  results.Add(dcx.Path, w.Text());
  if (JobResult failure; !CommitJobResults(host, results, failure)) return failure;
  // The message gathered by the field recorder (too-wide values, cut names) is passed to the host
  // with the saved path.
  return JobSaved(host, seconds, dcx.Path, w.Fields().Message());
}

}  // namespace

JobResult DesignHorizontalNetwork(EngineState& state, Library& lib, Host& host,
                                  const std::string& inputPath, JobClock& clock) {
  // Created before the try block, so the footer's timing covers the reading step as well.
  // Exceptions other than the two caught here propagate to the caller.
  const JobStart start(clock);
  try {
    return RunPlanDesign(state, lib, host, inputPath, start);
  } catch (const LibraryError& e) {
    return JobFailed(host, e.what());
  } catch (const std::bad_alloc&) {
    return JobFailed(host, T("Không đủ bộ nhớ để tính lưới này."));
  }
}

}  // namespace qv
