#include "plan_file.h"

#include <cerrno>
#include <cstddef>
#include <utility>

#include "engine_state.h"
#include "numtext.h"
#include "plan_check.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

namespace {

// One line split at runs of blanks and TABs; a field the line does not hold
// reads as empty, so a short line never reads beyond its fields.
class Fields {
 public:
  explicit Fields(const std::string& line) : f_(1) { count_ = SplitFields(line, " \t", f_, true); }
  int Count() const { return count_; }
  bool Has(int i) const { return i >= 1 && i <= count_ && static_cast<size_t>(i) < f_.size(); }
  const std::string& Text(int i) const {
    static const std::string kEmpty;
    return Has(i) ? f_[static_cast<size_t>(i)] : kEmpty;
  }
  double Value(int i) const { return LeadingValue(Text(i)); }
  int32_t Whole(int i) const { return ToInt32(Value(i)).value_or(0); }
  std::optional<double> Optional(int i) const {
    return Has(i) ? std::optional<double>(Value(i)) : std::nullopt;
  }

 private:
  std::vector<std::string> f_;
  int count_ = 0;
};

double DmsToRadians(double d, double m, double s) { return (d * 3600 + m * 60 + s) / kRho; }

// Degrees, minutes, seconds and the optional own sigma of a measured angle or
// azimuth, from field `first` on.
template <class Measured>
void ReadMeasuredAngle(const Fields& r, int first, Measured& o) {
  o.Degrees = r.Value(first);
  o.Minutes = r.Value(first + 1);
  o.Seconds = r.Value(first + 2);
  o.Sigma = r.Optional(first + 3);
}

// Reads the sections from the lines the check has just passed.
void ParsePlanLines(PlanFileKind kind, const std::vector<std::string>& lines, PlanFile& file) {
  const bool network = kind == PlanFileKind::Network;
  size_t next = 0;
  // The check guarantees every counted line; the guard keeps a read in range.
  auto take = [&]() -> const std::string& {
    static const std::string kEmpty;
    return next < lines.size() ? lines[next++] : kEmpty;
  };

  file.Title = take();
  {
    const Fields c(take());
    file.NumAngles = c.Whole(1);
    file.NumDistances = c.Whole(2);
    file.NumAzimuths = c.Whole(3);
    file.NumNewPoints = c.Whole(4);
    file.NumKnownPoints = c.Whole(5);
  }
  {
    const Fields a(take());
    file.SigmaAngle = a.Value(1);
    file.DistanceA = a.Value(2);
    file.DistanceB = a.Value(3);
    file.GridSpacing = a.Value(4);
    file.DiagramScale = a.Optional(5);
  }
  for (int32_t k = 0; k < file.NumKnownPoints; ++k) {
    const Fields r(take());
    file.Known.push_back({r.Whole(1), r.Value(2), r.Value(3), r.Optional(4)});
  }
  for (int32_t p = 0; p < file.NumPoints(); ++p) {
    const Fields r(take());
    PlanPointName name;
    name.Name = r.Text(1);
    // A design's check does not test the height, and the design reads none.
    if (network) name.Height = r.Optional(2);
    file.Points.push_back(std::move(name));
  }
  for (int32_t i = 0; i < file.NumAngles; ++i) {
    const Fields r(take());
    PlanAngle a;
    a.Left = r.Whole(2);
    a.Station = r.Whole(3);
    a.Right = r.Whole(4);
    if (network) ReadMeasuredAngle(r, 5, a);
    file.Angles.push_back(a);
  }
  for (int32_t i = 0; i < file.NumDistances; ++i) {
    const Fields r(take());
    PlanDistance d;
    d.From = r.Whole(2);
    d.To = r.Whole(3);
    if (network) {
      d.Length = r.Value(4);
      d.Sigma = r.Optional(5);
    }
    file.Distances.push_back(d);
  }
  for (int32_t i = 0; i < file.NumAzimuths; ++i) {
    const Fields r(take());
    PlanAzimuth z;
    z.From = r.Whole(2);
    z.To = r.Whole(3);
    if (network) ReadMeasuredAngle(r, 4, z);
    file.Azimuths.push_back(z);
  }
  if (network) {
    while (next < lines.size()) file.RouteLines.push_back(take());
  }
}

}  // namespace

std::string PlanPointName::Name8() const {
  std::string name = Name.substr(0, 8);
  name.resize(8, ' ');
  return name;
}

bool ApproxCoordinatesMissing(double x, double y, bool computed) {
  return !computed && x == 0 && y == 0;
}

double PlanAngle::Radians() const { return DmsToRadians(Degrees, Minutes, Seconds); }
double PlanAzimuth::Radians() const { return DmsToRadians(Degrees, Minutes, Seconds); }

bool ReadPlanFile(const std::string& path, PlanFileKind kind, bool withXY, PlanFile& file,
                  std::string& message, const DataReader& read) {
  file = PlanFile{};
  message.clear();
  std::vector<std::string> lines;
  if (ReadRefusal why; path.empty() || !read(path, lines, why)) {
    if (path.empty()) why.error = ENOENT;
    message = ReadRefusalMessage(path, why);
    return false;
  }

  // The check and the parse see the same bytes of both files.
  std::vector<std::string> xyLines;
  const DataReader loader = [&xyLines, &read](const std::string& xyPath, std::vector<std::string>& loaded,
                                              ReadRefusal& why) {
    if (!read(xyPath, loaded, why)) return false;
    xyLines = loaded;
    return true;
  };
  EngineState scratch;
  std::string report;
  if (CheckPlanLines(kind, scratch, path, lines, withXY ? &loader : nullptr, report) != 0) {
    message = std::move(report);
    return false;
  }

  ParsePlanLines(kind, lines, file);
  if (withXY) {
    const size_t wanted = static_cast<size_t>(file.NumNewPoints);
    for (size_t j = 0; j < wanted && j < xyLines.size(); ++j) {
      const Fields r(xyLines[j]);
      file.ApproxPoints.push_back({r.Whole(1), r.Value(2), r.Value(3)});
    }
  }
  return true;
}

}  // namespace qv
