#include "plan_check.h"

#include <cstddef>
#include <cstdint>
#include <set>

#include "checkline.h"
#include "jobinput.h"
#include "numtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

namespace {

// Sections in file order; Routes holds every line after the azimuths.
enum Section { kTitle, kCounts, kAccuracy, kKnown, kNames, kAngles, kDistances, kAzimuths, kRoutes };


std::string Num(double v) { return GeneralNumber(v); }

// Field i of a split line is there and is a number.
bool NumericField(const std::vector<std::string>& f, int count, int i) {
  return i >= 1 && i <= count && static_cast<size_t>(i) < f.size() &&
         IsNumeric(f[static_cast<size_t>(i)]);
}

double FieldValue(const std::vector<std::string>& f, int i) {
  return i >= 1 && static_cast<size_t>(i) < f.size() ? LeadingValue(f[static_cast<size_t>(i)]) : 0;
}

// The accuracy line: the angle sigma is the unit weight's and must be positive;
// the distance coefficients, when the file has distances, must give every
// distance a positive sigma.
std::string CheckAccuracyLine(int count, const std::vector<std::string>& f, int64_t distances) {
  std::string msgs = CheckDataLine(count, f, 4);
  if (count < 4) return msgs;
  if (NumericField(f, count, 1) && !(FieldValue(f, 1) > 0)) {
    msgs += CheckMessage(T(" - Phần tử 1: Sai số đo góc <= 0"));
  }
  if (distances > 0 && NumericField(f, count, 2) && NumericField(f, count, 3)) {
    const double a = FieldValue(f, 2), b = FieldValue(f, 3);
    if (a < 0) msgs += CheckMessage(T(" - Phần tử 2 = ") + Num(a) + " < 0");
    if (b < 0) msgs += CheckMessage(T(" - Phần tử 3 = ") + Num(b) + " < 0");
    if (a == 0 && b == 0) msgs += CheckMessage(T(" - Phần tử 2, 3: Sai số đo cạnh a = b = 0"));
  }
  // The diagram takes its scale as a whole number.
  msgs += CheckWholeField(f, count, 5);
  return msgs;
}

// A point number the common limit test let through must be a whole number of
// at least 1 (a number above the limit is reported already).
std::string CheckPointField(const std::vector<std::string>& f, int count, int i, double limit) {
  if (!NumericField(f, count, i)) return {};
  const double v = FieldValue(f, i);
  if (v < 1) return CheckMessage(T(" - Sai số hiệu điểm (") + Num(v) + " < 1)");
  if (!(v > limit) && !IsWhole32(v)) {
    return CheckMessage(T(" - Sai số hiệu điểm (") + Num(v) + T(" không phải số nguyên)"));
  }
  return {};
}

// A point field that names a valid point number (whole, 1..limit).
bool ValidPoint(const std::vector<std::string>& f, int count, int i, double limit) {
  if (!NumericField(f, count, i)) return false;
  const double v = FieldValue(f, i);
  return v >= 1 && v <= limit && IsWhole32(v);
}

// A measured angle or azimuth: degrees below 360, minutes and seconds below 60.
void SetAngleLimits(LineLimits& lim) {
  lim.DegreeLimit = 360;
  lim.MinuteLimit = 60;
  lim.SecondLimit = 60;
}

// Degrees and minutes of a measured angle or azimuth, from field `first`: the
// jobs and the editor take them as whole numbers; seconds keep their decimals.
std::string CheckWholeDegreesMinutes(const std::vector<std::string>& f, int count, int first) {
  return CheckWholeField(f, count, first) + CheckWholeField(f, count, first + 1);
}

// An own sigma, when the line gives one, must be positive.
std::string CheckOwnSigma(const std::vector<std::string>& f, int count, int i,
                          const char* what) {
  if (!NumericField(f, count, i) || FieldValue(f, i) > 0) return {};
  return CheckMessage(T(" - Phần tử ") + std::to_string(i) + T(": Sai số đo ") + T(what) +
                      " <= 0");
}

}  // namespace

int CheckPlanLines(PlanFileKind kind, EngineState& state, const std::string& path,
                   const std::vector<std::string>& lines, const DataReader* xy,
                   std::string& report) {
  const bool network = kind == PlanFileKind::Network;
  CheckReport rep(CheckReport::RuleKind::Dashes83, true);

  const std::string observed = network ? T(" đo") : T(" thiết kế");
  // Section names as the headings give them, after "k. Nhập ".
  const std::string names[kRoutes] = {
      T("tên lưới"),          T("tham số lưới"),         T("tham số độ chính xác"),
      T("tọa độ gốc"),        T("tên điểm"),             T("góc") + observed,
      T("cạnh") + observed,   T("phương vị") + observed,
  };

  // First line of each section, known once line 2 is sound; first[kRoutes] is
  // the line after the azimuths.
  int64_t first[kRoutes + 1] = {1, 2, 3, 4, 0, 0, 0, 0, 0};
  bool countsKnown = false;
  int64_t numNew = 0, numPoints = 0, numDistances = 0;
  std::set<int32_t> knownSeen;
  std::vector<std::string> f;

  const int64_t fileLines = static_cast<int64_t>(lines.size());
  int section = kKnown;
  for (int64_t n = 1; n <= fileLines; ++n) {
    const std::string& line = lines[static_cast<size_t>(n - 1)];
    if (n <= 2) {
      if (!CheckOpeningLine(rep, n, line, lines.size(), 5, 5, state.NetworkTitle, f)) {
        report = rep.Take();
        return 1;
      }
      if (n == 1) continue;
      // Whole 32-bit values, checked above.
      state.NumAngles = *ToInt32(FieldValue(f, 1));
      state.NumDistances = *ToInt32(FieldValue(f, 2));
      state.NumAzimuths = *ToInt32(FieldValue(f, 3));
      state.NumNewPoints = *ToInt32(FieldValue(f, 4));
      state.NumKnownPoints = *ToInt32(FieldValue(f, 5));
      numNew = state.NumNewPoints;
      numPoints = numNew + state.NumKnownPoints;
      numDistances = state.NumDistances;
      first[kNames] = first[kKnown] + state.NumKnownPoints;
      first[kAngles] = first[kNames] + numPoints;
      first[kDistances] = first[kAngles] + state.NumAngles;
      first[kAzimuths] = first[kDistances] + state.NumDistances;
      first[kRoutes] = first[kAzimuths] + state.NumAzimuths;
      countsKnown = true;
      continue;
    }
    if (n == 3) {
      rep.Heading(T("3. Nhập tham số độ chính xác"));
      const int count = SplitDataLine(line, f);
      const std::string msgs = CheckAccuracyLine(count, f, numDistances);
      if (!msgs.empty()) {
        rep.Error(n, msgs);
      } else {
        state.PriorSigma = FieldValue(f, 1);
        state.DistanceSigmaA = FieldValue(f, 2) / 100;
        state.DistanceSigmaB = FieldValue(f, 3) / 100;
        state.GridSpacing = FieldValue(f, 4);
      }
      continue;
    }

    // Sections that hold no line are passed over.
    while (section < kRoutes && n >= first[section + 1]) ++section;
    if (section == kRoutes && !network) break;  // a design reads nothing after its azimuths
    const bool firstOfSection = n == first[section];
    const double limitN = static_cast<double>(numPoints);
    std::string msgs;

    switch (section) {
      case kKnown: {
        if (firstOfSection) rep.Heading(T("4. Nhập tọa độ gốc"));
        const int count = SplitDataLine(line, f);
        LineLimits lim;
        lim.Limit1 = limitN;
        msgs = CheckDataLine(count, f, 3, lim);
        if (count < 3) break;
        msgs += CheckBound(f, count, 2, kCoordinateBound);
        msgs += CheckBound(f, count, 3, kCoordinateBound);
        const std::string pointMsg = CheckPointField(f, count, 1, limitN);
        msgs += pointMsg;
        if (ValidPoint(f, count, 1, limitN)) {
          const int32_t p = *ToInt32(FieldValue(f, 1));
          if (!knownSeen.insert(p).second) msgs += CheckMessage(T(" - Điểm gốc trùng: ") + Num(p));
        }
        // The datum flag: 0 or another whole number, as the editor keeps it.
        if (network) msgs += CheckWholeField(f, count, 4);
        break;
      }
      case kNames: {
        if (firstOfSection) rep.Heading(T("5. Nhập tên điểm"));
        if (!network) break;
        const int count = SplitDataLine(line, f);
        if (count >= 2 && !NumericField(f, count, 2)) {
          msgs = CheckMessage(T(" - Phần tử 2 phải là số"));
        }
        msgs += CheckBound(f, count, 2, kHeightBound);
        break;
      }
      case kAngles: {
        if (firstOfSection) rep.Heading(network ? T("6. Nhập góc đo") : T("6. Nhập góc thiết kế"));
        const int count = SplitDataLine(line, f);
        const int minimum = network ? 7 : 4;
        LineLimits lim;
        lim.Limit2 = lim.Limit3 = lim.Limit4 = limitN;
        if (network) SetAngleLimits(lim);
        msgs = CheckDataLine(count, f, minimum, lim);
        if (count < minimum) break;
        for (int i = 2; i <= 4; ++i) msgs += CheckPointField(f, count, i, limitN);
        if (network) {
          msgs += CheckWholeDegreesMinutes(f, count, 5);
          msgs += CheckOwnSigma(f, count, 8, "góc");
        }
        break;
      }
      case kDistances: {
        if (firstOfSection) {
          rep.Heading(network ? T("7. Nhập cạnh đo") : T("7. Nhập cạnh thiết kế"));
        }
        const int count = SplitDataLine(line, f);
        const int minimum = network ? 4 : 3;
        LineLimits lim;
        lim.Limit2 = lim.Limit3 = limitN;
        msgs = CheckDataLine(count, f, minimum, lim);
        if (count < minimum) break;
        for (int i = 2; i <= 3; ++i) msgs += CheckPointField(f, count, i, limitN);
        if (network) {
          if (NumericField(f, count, 4) && !(FieldValue(f, 4) > 0)) {
            msgs += CheckMessage(T(" - Phần tử 4: Chiều dài <= 0"));
          }
          msgs += CheckBound(f, count, 4, kDistanceBound);
          msgs += CheckOwnSigma(f, count, 5, "cạnh");
        }
        break;
      }
      case kAzimuths: {
        if (firstOfSection) {
          rep.Heading(network ? T("8. Nhập phương vị đo") : T("8. Nhập phương vị thiết kế"));
        }
        const int count = SplitDataLine(line, f);
        const int minimum = network ? 6 : 3;
        LineLimits lim;
        lim.Limit2 = lim.Limit3 = limitN;
        if (network) SetAngleLimits(lim);
        msgs = CheckDataLine(count, f, minimum, lim);
        if (count < minimum) break;
        for (int i = 2; i <= 3; ++i) msgs += CheckPointField(f, count, i, limitN);
        if (network) {
          msgs += CheckWholeDegreesMinutes(f, count, 4);
          msgs += CheckOwnSigma(f, count, 7, "phương vị");
        }
        break;
      }
      default: {  // route lines
        if (firstOfSection) {
          rep.Heading(T("9. Nhập điều kiện kiểm tra"));
          rep.Line(T("   (1 phần tử = 3 ký tự)"));
        }
        const int count = SplitFixedWidth(TrimTrailingBlanks(line), 3, f);
        LineLimits lim;
        lim.PointLimit = limitN;
        msgs = CheckDataLine(count, f, 1, lim);
        // Point numbers and codes are read as whole numbers; the first piece is
        // a free label.
        for (int i = 2; i <= count; ++i) msgs += CheckWholeField(f, count, i);
        // Lines of one or two pieces are no routes and pass silently.
        if (count <= 2) msgs.clear();
        break;
      }
    }
    if (!msgs.empty()) rep.Error(n, msgs);
  }

  // A file that ends before its counted sections are complete.
  const int64_t needed = countsKnown ? first[kRoutes] - 1 : 2;
  if (fileLines < needed) {
    const int64_t missingLine = fileLines + 1;
    int s = kTitle;
    while (s + 1 < kRoutes && missingLine >= first[s + 1]) ++s;
    const int64_t sectionEnd = first[s + 1] - 1;
    rep.Error(missingLine,
              CheckMessage(T(" - Tệp kết thúc trước khi nhập đủ ") + names[s] + T(" (thiếu ") +
                           std::to_string(sectionEnd - fileLines) + T(" dòng)")));
  }

  // The approximate coordinates of the new points.
  if (xy != nullptr && countsKnown && numNew > 0) {
    rep.Heading(T("10. Nhập tọa độ gần đúng"));
    const ResultPathResult xyPath = ResultPath(path, "XY");
    std::vector<std::string> xyLines;
    if (!xyPath.Ok()) {
      rep.Line(xyPath.Message);
    } else {
      rep.Line(T(" - Tên tệp: ") + PathForMessage(xyPath.Path));
    }
    ReadRefusal why;
    if (!xyPath.Ok() || !(*xy)(xyPath.Path, xyLines, why)) {
      // A name that holds something else than the file is said as what it is.
      if (xyPath.Ok())
        rep.Line(NothingThere(why) ? T("Không tìm thấy tệp tọa độ gần đúng") : ReadRefusalMessage(xyPath.Path, why));
      rep.CountLine();
      const int errors = rep.Count();
      report = rep.Take();
      return errors;
    }
    const double limitN = static_cast<double>(numPoints);
    std::set<int32_t> newSeen;
    int64_t j = 0;
    for (; j < numNew && j < static_cast<int64_t>(xyLines.size()); ++j) {
      const int count = SplitDataLine(xyLines[static_cast<size_t>(j)], f);
      LineLimits lim;
      lim.Limit1 = limitN;
      std::string msgs = CheckDataLine(count, f, 3, lim);
      if (count >= 3) {
        msgs += CheckPointField(f, count, 1, limitN);
        if (ValidPoint(f, count, 1, limitN)) {
          // Every point is placed once: by its known-point line or by one .XY line.
          const int32_t p = *ToInt32(FieldValue(f, 1));
          if (knownSeen.count(p) != 0) {
            msgs += CheckMessage(T(" - Điểm gốc trùng: ") + Num(p));
          } else if (!newSeen.insert(p).second) {
            msgs += CheckMessage(T(" - Điểm mới trùng: ") + Num(p));
          }
        }
        // Status 1 (field 4): the preliminary computation placed the point.
        const bool computed = count >= 4 && FieldValue(f, 4) == 1;
        if (msgs.empty() && ApproxCoordinatesMissing(FieldValue(f, 2), FieldValue(f, 3), computed)) {
          msgs = CheckMessage(T(" - Điểm ") + f[1] + T(": thiếu tọa độ gần đúng"));
        }
      }
      if (!msgs.empty()) rep.Error(j + 1, msgs);
    }
    if (j < numNew) {
      rep.Line(T(" - Dòng ") + std::to_string(j + 1) + T(": thiếu tọa độ gần đúng"));
      rep.Line(T(" * Số điểm thiếu tọa độ gần đúng: ") + std::to_string(numNew - j));
      rep.CountLine();
    }
  }

  const int errors = rep.Finish();
  report = rep.Take();
  return errors;
}

namespace {

int CheckPlanFile(PlanFileKind kind, EngineState& state, const std::string& path,
                  std::string& report, bool withXY) {
  std::vector<std::string> lines;
  if (ReadRefusal why; !ReadDataFile(path, lines, why)) {
    CheckReport rep(CheckReport::RuleKind::Dashes83, true);
    rep.Unreadable(path, why);
    report = rep.Take();
    return 1;
  }
  const DataReader loader = ReadDataFile;
  return CheckPlanLines(kind, state, path, lines, withXY ? &loader : nullptr, report);
}

}  // namespace

int CheckPlanNetworkFile(EngineState& state, const std::string& path, std::string& report,
                         bool withXY) {
  return CheckPlanFile(PlanFileKind::Network, state, path, report, withXY);
}

int CheckPlanDesignFile(EngineState& state, const std::string& path, std::string& report,
                        bool withXY) {
  return CheckPlanFile(PlanFileKind::Design, state, path, report, withXY);
}

}  // namespace qv
