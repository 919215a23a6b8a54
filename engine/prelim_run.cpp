/*
 * Runs the preliminary check of a plane network. It reads the plan file, writes the check report
 * (.KL) and writes approximate coordinates of the non-known points (.XY).
 * RunPreliminaryComputation wraps Run and turns an out-of-memory failure into a job failure. Run
 * resolves both result paths, reads the file while keeping its raw lines, and writes the header
 * blocks. It then reads the coordinates of the earlier .XY, calls CheckNetwork, and commits both
 * results together. CheckNetwork clears the shared PrelimModel on entry and, through ModelReset,
 * again on every exit, so no state survives between runs.
 */
#include "prelim_run.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "checkline.h"
#include "numtext.h"
#include "plan_tables.h"
#include "prelim_coords.h"
#include "prelim_routes.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

namespace {

// Empties the model however the run ends.
class ModelReset {
 public:
  ModelReset(PrelimModel& m, double k0) : m_(m), k0_(k0) {}
  // Clears the model in the destructor, so an exception thrown between the network steps still
  // leaves the model empty.
  ~ModelReset() { m_.ResetNetworkModel(k0_); }
  // Copying is deleted so each guard resets the model exactly once.
  ModelReset(const ModelReset&) = delete;
  ModelReset& operator=(const ModelReset&) = delete;

 private:
  PrelimModel& m_;
  double k0_;
};

void ParameterBlock(ReportWriter& w, const PlanFile& f, const EngineOptions& o) {
  PlanParameters p;
  // The two counts are summed in 64 bits, so two large 32-bit counts cannot overflow.
  p.points = static_cast<int64_t>(f.NumNewPoints) + f.NumKnownPoints;
  p.knownPoints = f.NumKnownPoints;
  p.newPoints = f.NumNewPoints;
  p.angles = f.NumAngles;
  p.distances = f.NumDistances;
  p.azimuths = f.NumAzimuths;
  p.sigmaAngle = f.SigmaAngle;
  p.distanceA = f.DistanceA / 100;
  p.distanceB = f.DistanceB / 100;
  WritePlanParameterBlock(w, p, o);
}

// The name of point p as the report's header table takes it: field 1 of its
// name line split at blanks only.
std::string HeaderName(const PlanFile& f, const std::vector<std::string>& raw, int32_t p) {
  std::string name;
  const int64_t index = static_cast<int64_t>(f.NumKnownPoints) + 2 + p;
  if (index >= 0 && index < static_cast<int64_t>(raw.size())) {
    // The name is taken from fields[1]; a split giving no more than one entry leaves the name
    // empty.
    std::vector<std::string> fields(1);
    SplitFields(raw[static_cast<size_t>(index)], " ", fields);
    name = fields.size() > 1 ? fields[1] : std::string();
  } else if (p >= 1 && p <= static_cast<int32_t>(f.Points.size())) {
    name = f.Points[static_cast<size_t>(p) - 1].Name;
  }
  return name;
}

void InitialDataTable(ReportWriter& w, const PlanFile& f, const std::vector<std::string>& raw,
                      const std::string& nDec) {
  w.Marker();
  w.Centred(T("Số liệu khởi tính"));
  w.Rule('-', 17);
  w.Rule('=', 45);
  w.Centred(T("|    |        |         T ọ a  đ ộ          |"));
  w.Centred(T("| TT |Tên điểm|-----------------------------|"));
  w.Centred("|    |        |     X(m)     |     Y(m)     |");
  w.Centred("|====|======================================|");
  // Rows are numbered 1, 2, … in the order of the known points in the file, not by point number.
  int64_t k = 0;
  for (const PlanKnownPoint& known : f.Known) {
    ++k;
    // Cut or padded to 8 characters; the notice tells of a name cut.
    const std::string name = w.Fields().Name(8, HeaderName(f, raw, known.Number));
    std::string row = "|";
    row += AlignText(2, 4, std::to_string(k));
    row += '|';
    row += name;
    row += '|';
    // Each coordinate cell gets a description naming the coordinate and the trimmed point name,
    // built only when it is called.
    auto of = [&](const char* what) {
      return [&, what] { return T(what) + T(" của điểm ") + std::string(TrimBlanks(name)); };
    };
    row += w.Fields()(1, 14, known.X, nDec, of("tọa độ X"));
    row += '|';
    row += w.Fields()(1, 14, known.Y, nDec, of("tọa độ Y"));
    row += '|';
    w.Centred(row);
  }
  w.Rule('=', 45);
  w.Empty();
}

// What the user is told of the new points the run could not reach; empty
// when it reached them all.
std::string NotReachedMessage(const ApproxCoordinates& a) {
  if (a.NotReached == 0) return {};
  std::string first = T("điểm số ") + std::to_string(a.FirstNotReached);
  if (!a.FirstName.empty()) first = a.FirstName + " (" + first + ")";
  std::string text = T("Không tính được tọa độ gần đúng của ") + std::to_string(a.NotReached) +
                     T(" điểm mới, đầu tiên: ") + first + ". " + std::to_string(a.Kept) +
                     T(" điểm giữ tọa độ gần đúng cũ của tệp .XY");
  // With 4 points not reached and 1 kept, the text says 3 points were written with zero
  // coordinates.
  if (a.Kept < a.NotReached) {
    text += "; " + std::to_string(a.NotReached - a.Kept) +
            T(" điểm ghi tọa độ 0: hãy nhập tọa độ gần đúng cho các điểm này vào tệp .XY "
              "trước khi bình sai.");
  } else {
    text += '.';
  }
  return text;
}

JobResult Run(PrelimModel& model, const EngineState& state, Host& host, const std::string& dataPath,
              JobClock& clock) {
  const JobStart start(clock);
  // Both result paths are resolved before anything is read; a failure ends the job with the path's
  // message.
  const ResultPathResult kl = ResultPath(dataPath, "KL");
  if (!kl.Ok()) return JobFailed(host, kl.Message);
  const ResultPathResult xy = ResultPath(dataPath, "XY");
  if (!xy.Ok()) return JobFailed(host, xy.Message);
  PendingFiles results;
  if (JobResult failure; !ReachJobResults(host, results, dataPath, {xy.Path, kl.Path}, failure))
    return failure;

  PlanFile file;
  std::string message;
  // The header's name table splits the name lines at blanks only: the lines
  // read once for the file are kept for it.
  std::vector<std::string> raw;
  // Reads through the pending results and, only on success, copies the lines into raw for
  // HeaderName.
  const DataReader keep = [&results, &raw](const std::string& path, std::vector<std::string>& lines,
                                           ReadRefusal& why) {
    if (!ReadThrough(results)(path, lines, why)) return false;
    raw = lines;
    return true;
  };
  if (!ReadPlanFile(dataPath, PlanFileKind::Network, false, file, message, keep)) return JobFailed(host, message);
  host.SetProgress(20);

  // The relative tolerance is 50000 / accuracy for most accuracies.
  if (!(static_cast<float>(file.SigmaAngle) > 0))
    return JobFailed(host, T("Sai số đo góc (dòng 3 của tệp số liệu) phải lớn hơn 0."));

  const std::string nDec = ValidNDecimal(state.Options.nDecimal);
  ReportWriter w;
  w.TitleBlock(T("Kết quả tính kiểm tra lưới mặt bằng"), file.Title);
  ParameterBlock(w, file, state.Options);
  InitialDataTable(w, file, raw, nDec);
  // Coordinates the user typed or kept in the .XY for points no step reaches
  // must survive the run that replaces it.
  ReadRefusal refused;
  // Read before CheckNetwork and through the pending results, because this run's .XY replaces the
  // earlier one.
  const std::vector<PlanXYPoint> earlier = EarlierApproxCoordinates(xy.Path, file, ReadThrough(results), refused);
  // Only a real refusal fails the job; a missing .XY gives no earlier coordinates.
  if (refused.error != 0) return JobFailed(host, ReadRefusalMessage(xy.Path, refused));
  ApproxCoordinates approx = CheckNetwork(model, state.Options, file, earlier, w);
  w.Empty();
  // The footer is written before the report text is taken, so the saved report includes it.
  const double seconds = w.Footer(57, 3, start);

  results.Add(xy.Path, std::move(approx.Text));
  results.Add(kl.Path, w.Text());
  // The notice is built only after both files are committed; a failed commit returns its own
  // result.
  if (JobResult failure; !CommitJobResults(host, results, failure)) return failure;
  std::string notice = NotReachedMessage(approx);
  // A notice about cut fields is appended to the not-reached notice, separated by one blank.
  if (std::string fields = w.Fields().Message(); !fields.empty()) {
    notice = notice.empty() ? std::move(fields) : notice + " " + fields;
  }
  return JobSaved(host, seconds, kl.Path, std::move(notice));
}

}  // namespace

// Accuracies near 5, 10, 15, 30 or 60 (within 1 or 2) take fixed tolerances; any other takes
// 50000/m rounded. For example, m = 20 gives 2500 and m = 9 gives 10000. A zero or NaN accuracy
// gives INT64_MAX, and a negative one gives INT64_MIN.
int64_t ToleranceFor(float sigmaAngle) {
  const double m = sigmaAngle;
  if (std::fabs(m - 5) < 1) return 15000;
  if (std::fabs(m - 10) < 2) return 10000;
  if (std::fabs(m - 15) < 2) return 4000;
  if (std::fabs(m - 30) < 2) return 2500;
  if (std::fabs(m - 60) < 2) return 1000;
  const double t = std::nearbyint(50000 / m);
  if (!(t < 9.2e18)) return INT64_MAX;
  if (!(t > -9.2e18)) return INT64_MIN;
  return static_cast<int64_t>(t);
}

std::string ApproxCoordinateLine(int32_t point, double x, double y, int32_t status) {
  std::string line;
  // Each item starts in the next print zone of 14 columns after the previous one.
  // A number is written with a blank before and after its digits.
  const auto put = [&line](const std::string& item, bool number) {
    // Padding goes to the next multiple of 14 strictly beyond the current length. " 12 " (4
    // characters) is padded to 14. An item that ends exactly at 14 pushes the next one to column
    // 28.
    if (!line.empty()) line.resize((line.size() / 14 + 1) * 14, ' ');
    if (number) line += ' ';
    line += item;
    if (number) line += ' ';
  };
  put(std::to_string(point), true);
  put(FormatNumber(x, "0.000"), false);
  put(FormatNumber(y, "0.000"), false);
  put(std::to_string(status), true);
  return line;
}

std::vector<PlanXYPoint> EarlierApproxCoordinates(const std::string& xyPath, const PlanFile& file,
                                                  const DataReader& read, ReadRefusal& refused) {
  // Cleared first, so a caller sees error 0 whenever nothing was refused.
  refused = {};
  const int64_t n = static_cast<int64_t>(file.NumNewPoints) + file.NumKnownPoints;
  std::vector<PlanXYPoint> earlier;
  // No new points, or a point count outside 1..INT32_MAX, gives no earlier coordinates.
  if (file.NumNewPoints <= 0 || n <= 0 || n > INT32_MAX) return earlier;
  std::vector<std::string> lines;
  try {
    if (ReadRefusal why; !read(xyPath, lines, why)) {
      if (!NothingThere(why)) refused = why;
      return earlier;
    }
    // Indexed by point number 1..n; slot 0 is unused, and Number 0 marks a point without kept
    // coordinates.
    earlier.assign(static_cast<size_t>(n) + 1, PlanXYPoint{});
  } catch (const std::exception&) {  // too large to hold: as good as none
    return {};
  }
  std::vector<bool> known(static_cast<size_t>(n) + 1, false);
  for (const PlanKnownPoint& k : file.Known) {
    if (k.Number >= 1 && k.Number <= n) known[static_cast<size_t>(k.Number)] = true;
  }
  std::vector<std::string> f;
  // Only the first NumNewPoints lines are considered; lines beyond them are ignored.
  const size_t wanted = std::min(lines.size(), static_cast<size_t>(file.NumNewPoints));
  for (size_t j = 0; j < wanted; ++j) {
    // Fields 1 to 3 must be number, X and Y; a shorter or non-numeric line is skipped.
    if (SplitDataLine(lines[j], f) < 3 || !IsNumeric(f[1]) || !IsNumeric(f[2]) ||
        !IsNumeric(f[3])) {
      continue;
    }
    const double number = LeadingValue(f[1]), x = LeadingValue(f[2]), y = LeadingValue(f[3]);
    // The number must be a whole 32-bit value within 1..n to index the table.
    if (!IsWhole32(number) || number < 1 || number > static_cast<double>(n)) continue;
    const size_t p = static_cast<size_t>(number);
    // Kept coordinates are written with status 0: only what the .XY check then
    // takes for coordinates is kept.
    if (known[p] || earlier[p].Number != 0 || ApproxCoordinatesMissing(x, y, false)) continue;
    earlier[p] = {static_cast<int32_t>(p), x, y};
  }
  return earlier;
}

ApproxCoordinates CheckNetwork(PrelimModel& model, const EngineOptions& options,
                               const PlanFile& file, const std::vector<PlanXYPoint>& earlier,
                               ReportWriter& w) {
  // Declared before the explicit reset, so the model is cleared on entry and again however this
  // function ends.
  const ModelReset reset(model, options.ScaleFactorK0);
  model.ResetNetworkModel(options.ScaleFactorK0);
  model.ReadNetworkFile(file);
  PrelimState& s = model.State;
  // Derived from the accuracy that ReadNetworkFile stored, so it must follow the read.
  s.Tolerance = ToleranceFor(s.SigmaAngle);
  model.ReduceSides(options);
  const int32_t n = s.NumPoints;
  // Each pass runs over all points before the next pass begins, so direction sets exist for every
  // station before any closure is checked.
  for (int32_t i = 1; i <= n; ++i) model.BuildDirectionSets(i);
  for (int32_t i = 1; i <= n; ++i) TriangleClosures(model, w, i);
  for (int32_t i = 1; i <= n; ++i) FixedAngleClosures(model, w, i);
  for (int32_t i = 1; i <= n; ++i) StationClosure(model, w, i);

  // The route heading is written only when there are routes.
  if (s.NumRoutes > 0) {
    w.Marker();
    w.Line(AlignText(2, 75, T("Kiểm tra sai số khép tọa độ")));
    w.Line(AlignText(2, 75, std::string(27, '=')));
    for (int32_t r = 1; r <= s.NumRoutes; ++r) CheckRoute(model, w, r);
  }

  // Coordinates not fixed by the routes come from these steps, run in this fixed order after the
  // route checks.
  model.AzimuthsFromKnownPoints();
  model.OrientDirectionSets();
  for (int32_t i = 1; i <= n; ++i) model.AttachSides(i);
  PropagatePolar(model);
  model.AddSideDirections();
  ComputeByDistances(model);

  ApproxCoordinates approx;
  for (int32_t p = 1; p <= n; ++p) {
    const PrelimPoint& point = model.Points[static_cast<size_t>(p)];
    // Known points are not written; the output lists only the other points, in order of number.
    if (point.Status == kKnownPoint) continue;
    const bool computed = model.HasCoordinates(p);
    double x = 0, y = 0;
    if (computed) {
      x = point.X;
      y = point.Y;
    } else {
      // The post-increment records the number and name of the first unreached point only.
      if (approx.NotReached++ == 0) {
        approx.FirstNotReached = p;
        approx.FirstName = std::string(TrimBlanks(point.Name));
      }
      // Earlier coordinates are used only when the slot holds this exact point; otherwise the
      // point is written as 0, 0.
      if (static_cast<size_t>(p) < earlier.size() && earlier[static_cast<size_t>(p)].Number == p) {
        x = earlier[static_cast<size_t>(p)].X;
        y = earlier[static_cast<size_t>(p)].Y;
        ++approx.Kept;
      }
    }
    // Status 1 marks coordinates computed in this run; kept or zero coordinates are written with
    // status 0.
    approx.Text += ApproxCoordinateLine(p, x, y, computed ? 1 : 0);
    approx.Text += "\r\n";
  }
  return approx;
}

JobResult RunPreliminaryComputation(PrelimModel& model, const EngineState& state, Host& host,
                                    const std::string& dataPath, JobClock& clock) {
  try {
    return Run(model, state, host, dataPath, clock);
  } catch (const std::bad_alloc&) {
    model.ResetNetworkModel(state.Options.ScaleFactorK0);
    return JobFailed(host, T("Không đủ bộ nhớ để tính lưới này."));
  }
}

}  // namespace qv
