#include "prelim_run.h"

#include <cmath>
#include <new>
#include <vector>

#include "numtext.h"
#include "plan_tables.h"
#include "prelim_coords.h"
#include "prelim_routes.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

namespace {

// Empties the model however the run ends.
class ModelReset {
 public:
  ModelReset(PrelimModel& m, double k0) : m_(m), k0_(k0) {}
  ~ModelReset() { m_.ResetNetworkModel(k0_); }
  ModelReset(const ModelReset&) = delete;
  ModelReset& operator=(const ModelReset&) = delete;

 private:
  PrelimModel& m_;
  double k0_;
};

void ParameterBlock(ReportWriter& w, const PlanFile& f, const EngineOptions& o) {
  PlanParameters p;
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

// The name of point p as the report's header table shows it: field 1 of its
// name line split at blanks only, cut or padded to 8 characters.
std::string HeaderName(const PlanFile& f, const std::vector<std::string>& raw, int32_t p) {
  std::string name;
  const int64_t index = static_cast<int64_t>(f.NumKnownPoints) + 2 + p;
  if (index >= 0 && index < static_cast<int64_t>(raw.size())) {
    std::vector<std::string> fields(1);
    SplitFields(raw[static_cast<size_t>(index)], " ", fields);
    name = fields.size() > 1 ? fields[1] : std::string();
  } else if (p >= 1 && p <= static_cast<int32_t>(f.Points.size())) {
    name = f.Points[static_cast<size_t>(p) - 1].Name;
  }
  name = name.substr(0, 8);
  name.resize(8, ' ');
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
  int64_t k = 0;
  for (const PlanKnownPoint& known : f.Known) {
    ++k;
    std::string row = "|";
    row += AlignText(2, 4, std::to_string(k));
    row += '|';
    row += HeaderName(f, raw, known.Number);
    row += '|';
    auto of = [&](const char* what) {
      return [&, what] {
        return T(what) + T(" của điểm ") +
               std::string(TrimBlanks(HeaderName(f, raw, known.Number)));
      };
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

JobResult Run(PrelimModel& model, const EngineState& state, Host& host, const std::string& dataPath,
              JobClock& clock) {
  const JobStart start(clock);
  const ResultPathResult kl = ResultPath(dataPath, "KL");
  if (!kl.Ok()) return JobFailed(host, kl.Message);
  const ResultPathResult xy = ResultPath(dataPath, "XY");
  if (!xy.Ok()) return JobFailed(host, xy.Message);

  PlanFile file;
  std::string message;
  if (!ReadPlanFile(dataPath, PlanFileKind::Network, false, file, message)) return JobFailed(host, message);
  // The header's name table splits the name lines at blanks only.
  std::vector<std::string> raw;
  if (!ReadLines(dataPath, raw)) raw.clear();
  host.SetProgress(20);

  // The relative tolerance is 50000 / accuracy for most accuracies.
  if (!(static_cast<float>(file.SigmaAngle) > 0))
    return JobFailed(host, T("Sai số đo góc (dòng 3 của tệp số liệu) phải lớn hơn 0."));

  const std::string nDec = ValidNDecimal(state.Options.nDecimal);
  ReportWriter w;
  w.TitleBlock(T("Kết quả tính kiểm tra lưới mặt bằng"), file.Title);
  ParameterBlock(w, file, state.Options);
  InitialDataTable(w, file, raw, nDec);
  const std::string approx = CheckNetwork(model, state.Options, file, w);
  w.Empty();
  const double seconds = w.Footer(57, 3, start);

  PendingFiles results;
  results.Add(xy.Path, approx);
  results.Add(kl.Path, w.Text());
  if (JobResult failure; !CommitJobResults(host, results, failure)) return failure;
  return JobSaved(host, seconds, kl.Path, w.Fields().Message());
}

}  // namespace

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

std::string CheckNetwork(PrelimModel& model, const EngineOptions& options, const PlanFile& file,
                         ReportWriter& w) {
  const ModelReset reset(model, options.ScaleFactorK0);
  model.ResetNetworkModel(options.ScaleFactorK0);
  model.ReadNetworkFile(file);
  PrelimState& s = model.State;
  s.Tolerance = ToleranceFor(s.SigmaAngle);
  model.ReduceSides(options);
  const int32_t n = s.NumPoints;
  for (int32_t i = 1; i <= n; ++i) model.BuildDirectionSets(i);
  for (int32_t i = 1; i <= n; ++i) TriangleClosures(model, w, i);
  for (int32_t i = 1; i <= n; ++i) FixedAngleClosures(model, w, i);
  for (int32_t i = 1; i <= n; ++i) StationClosure(model, w, i);

  if (s.NumRoutes > 0) {
    w.Marker();
    w.Line(AlignText(2, 75, T("Kiểm tra sai số khép tọa độ")));
    w.Line(AlignText(2, 75, std::string(27, '=')));
    for (int32_t r = 1; r <= s.NumRoutes; ++r) CheckRoute(model, w, r);
  }

  model.AzimuthsFromKnownPoints();
  model.OrientDirectionSets();
  for (int32_t i = 1; i <= n; ++i) model.AttachSides(i);
  PropagatePolar(model);
  model.AddSideDirections();
  ComputeByDistances(model);

  std::string approx;
  for (int32_t p = 1; p <= n; ++p) {
    const PrelimPoint& point = model.Points[static_cast<size_t>(p)];
    if (point.Status == kKnownPoint) continue;
    const bool computed = point.Status == kComputed && std::isfinite(point.X) && std::isfinite(point.Y);
    approx += ApproxCoordinateLine(p, computed ? point.X : 0, computed ? point.Y : 0, computed ? 1 : 0);
    approx += "\r\n";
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
