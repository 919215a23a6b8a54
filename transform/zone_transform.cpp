/*
 * Checks a zone-transformation point file and computes its report. CheckZoneTransformLines
 * validates the two meridian lines and each point line up to the first line with fewer than two
 * fields, and reports only the first fault through the host. ComputeZoneTransformLines reads both
 * central meridians and writes table 1. It then takes each point through a latitude and a
 * longitude measured from a central meridian, using GaussToGeodetic and GeodeticToGauss, and adds
 * one table 2 row per point. Any range fault or failed projection stops it with a message naming
 * the 1-based line. The FieldRecorder `fit` formats values into fixed cells and gathers what did
 * not fit into the result's Notice.
 */
#include "zone_transform.h"

#include <cmath>

#include "resultpath.h"

#include "apptitle.h"
#include "checkline.h"
#include "jobinput.h"
#include "numtext.h"
#include "projection.h"
#include "report.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

namespace {

// Added to y in the file and in the output. It is subtracted before the inverse projection and
// added back after the forward one.
constexpr double kZoneFalseEasting = 500000;
const std::string kCrLf = "\r\n";
const std::string kIndent = "     ";  // every report line starts with 5 blanks

// Field k (from 1) of a split line, the empty text past its end.
std::string_view Field(const std::vector<std::string>& fields, int count, int k) {
  // fields is indexed by k directly, so element 0 is never returned. The view points into `fields`
  // and is only good until the next SplitDataLine call on that vector, which is why callers copy a
  // name into a std::string.
  if (k < 1 || k > count || static_cast<size_t>(k) >= fields.size()) return {};
  return fields[static_cast<size_t>(k)];
}

double FieldValue(const std::vector<std::string>& fields, int count, int k) {
  return LeadingValue(Field(fields, count, k));
}

// Reads fields first, first+1 and first+2 as degrees, minutes and seconds. For example, first = 3
// takes B from fields 3 to 5, and first = 6 takes L from fields 6 to 8.
double FieldAngle(const std::vector<std::string>& fields, int count, int first) {
  return DmsToRadians(FieldValue(fields, count, first), FieldValue(fields, count, first + 1),
                      FieldValue(fields, count, first + 2));
}

// Angles as they can be: a central meridian or a longitude within ±180°, a
// latitude within ±90°; a point at most 9° from the central meridian of its
// zone, where the projection's series still hold (a y typed with an extra digit
// or with its zone number lands tens of degrees away).
constexpr double kDegree = 3600 / kRho;

// |a| within `degrees`; a bound written exactly (90 0 0) passes despite rounding.
bool Within(double a, double degrees) { return std::fabs(a) <= degrees * kDegree * (1 + 1e-12); }

std::string LineText(size_t index) { return T("Dòng ") + std::to_string(index + 1); }

std::string MeridianFault(double L0) {
  if (Within(L0, 180)) return {};
  return T(": kinh tuyến trục phải trong khoảng từ -180 đến 180 độ!");
}

// Latitude is tested first, so only one fault is reported. Passing L = 0 tests the latitude alone.
std::string LatitudeLongitudeFault(std::string_view name, double B, double L) {
  if (!Within(B, 90))
    return T(": điểm ") + std::string(name) + T(" có vĩ độ B ngoài khoảng từ -90 đến 90 độ!");
  if (!Within(L, 180))
    return T(": điểm ") + std::string(name) + T(" có kinh độ L ngoài khoảng từ -180 đến 180 độ!");
  return {};
}

// A longitude difference taken in (-180°, 180°]: a point across the 180°
// meridian from its zone's central meridian lies a few degrees from it, not
// nearly a whole turn.
double LongitudeDifference(double dl) {
  const double half = 180 * kDegree;
  // std::remainder gives a value in [-180°, 180°]. For example, 350° becomes -10° and 190° becomes
  // -170°. An exact -180° is lifted to 180° so that the range is half-open.
  double r = std::remainder(dl, 2 * half);
  if (r <= -half) r += 2 * half;
  return r;
}

// l: longitude from the zone's central meridian, already taken in (-180°, 180°].
std::string OffsetFault(std::string_view name, double l) {
  if (Within(l, 9)) return {};
  return T(": điểm ") + std::string(name) +
         T(" cách kinh tuyến trục quá 9 độ, ngoài phạm vi công thức chiếu còn đúng!");
}

// The report under construction: lines end with CR LF; centred lines sit in
// the table width after the indent.
class Report {
 public:
  // width_ is the table width used for centring. Every line goes into text_ with CR LF appended.
  explicit Report(int width) : width_(width) {}
  void Line(std::string_view text) {
    text_.append(text);
    text_.append(kCrLf);
  }
  void Heading() { Line("\t"); }
  void Centred(std::string_view text) { Line(kIndent + AlignText(2, width_, text)); }
  // Moves the text out, so the report is taken once, at the end.
  std::string Take() { return std::move(text_); }

 private:
  int width_;
  std::string text_;
};

// Shorthand for AlignText mode 2 in a cell `width` wide, the same alignment as Report::Centred.
std::string C(int width, std::string_view text) { return AlignText(2, width, text); }
std::string Rule(int width, char ch) { return std::string(static_cast<size_t>(width), ch); }

// Table 1's projection-zone cell: 3° zones carry 0.9999, 6° zones 0.9996.
std::string ZoneWidthCell(double k) {
  // Exact comparisons: any other scale factor gives an empty cell, leaving that column out of the
  // row.
  if (k == 0.9999) return C(12, T("3 độ")) + " | ";
  if (k == 0.9996) return C(12, T("6 độ")) + " | ";
  return {};
}

// x of a zone's plane: within the plane x of the poles, whole metres towards
// zero, so that every x inside the printed bounds is taken.
std::string NorthingFault(std::string_view name, double x, std::string_view systemName,
                          double k0, double projectionHeight) {
  const double pole = PoleNorthing(systemName, k0, projectionHeight);
  if (!std::isfinite(pole)) return {};  // the projection refuses the zone itself
  // The bound is the pole's plane x floored to whole metres. For example, with a pole at 1000.7
  // the printed bound is 1000, and an x of 1000.5 is refused.
  if (std::fabs(x) <= std::floor(pole)) return {};
  const std::string bound = FormatNumber(std::floor(pole), "0");
  return T(": điểm ") + std::string(name) + T(" có tọa độ x ngoài khoảng từ -") + bound +
         T(" đến ") + bound + " m!";
}

// Ok stays false and Report stays empty. Only Message is set.
ZoneTransformResult Failure(std::string message) {
  ZoneTransformResult r;
  r.Message = std::move(message);
  return r;
}

}  // namespace

double DmsToRadians(double degrees, double minutes, double seconds) {
  // kRho converts arc-seconds to radians. Each part keeps its own sign: (-10, 30, 0) gives -36000
  // + 1800 = -34200″, which is -9.5°, not -10.5°.
  return (degrees * 3600 + minutes * 60 + seconds) / kRho;
}

int CheckZoneTransformFile(int mode, const std::string& dataFile, Host& host) {
  std::vector<std::string> lines;
  if (ReadRefusal why; !ReadDataFile(dataFile, lines, why)) {
    host.ShowMessage(ReadRefusalMessage(dataFile, why));
    return 1;
  }
  return CheckZoneTransformLines(mode, lines, host);
}

int CheckZoneTransformLines(int mode, const std::vector<std::string>& lines, Host& host) {
  // Prefixes the 1-based line number and returns 1, so every fault can end the check with `return
  // fault(...)`.
  auto fault = [&host](size_t index, const std::string& text) {
    host.ShowMessage(T("Dòng ") + std::to_string(index + 1) + text);
    return 1;
  };
  std::vector<std::string> fields;
  for (size_t i = 0; i < 2; ++i) {
    if (i >= lines.size()) return fault(i, T(": thiếu kinh tuyến trục!"));
    const int n = SplitDataLine(lines[i], fields);
    // Each of the first two lines must pass the general line check for three values before its
    // meridian is range-checked.
    const std::string text = CheckDataLine(n, fields, 3);
    if (!text.empty()) return fault(i, ":" + text);
    if (std::string bad = MeridianFault(FieldAngle(fields, n, 1)); !bad.empty())
      return fault(i, bad);
  }
  // Mode 2 needs label, name and six angle parts (8 fields). The x, y modes need label, name, x
  // and y (4 fields).
  const int minimum = mode == kZoneBLToXY ? 8 : 4;
  for (size_t i = 2; i < lines.size(); ++i) {
    const int n = SplitDataLine(lines[i], fields);
    // Same end-of-points rule as in the compute loop, so lines after a short line are never
    // checked.
    if (n < 2) break;
    if (n < minimum) return fault(i, T(": nhập thiếu số!"));
    // Only fields 3 onward must be numeric. The label and the name are free text.
    for (int k = 3; k <= n; ++k) {
      if (!IsNumeric(Field(fields, n, k)))
        return fault(i, ":" + kCrLf + T(" -Phần tử ") + std::to_string(k) + T(" phải là số!"));
    }
    // Only geodetic input can be range-checked here. Ranges of x and y need the projection and are
    // checked while computing.
    if (mode == kZoneBLToXY) {
      const std::string bad = LatitudeLongitudeFault(Field(fields, n, 2), FieldAngle(fields, n, 3),
                                                     FieldAngle(fields, n, 6));
      if (!bad.empty()) return fault(i, bad);
    }
  }
  return 0;
}

ZoneTransformResult ComputeZoneTransform(int mode, std::string_view systemName,
                                         const std::string& dataFile,
                                         const ZoneSettings& zones, EngineState& state) {
  std::vector<std::string> lines;
  if (ReadRefusal why; !ReadDataFile(dataFile, lines, why)) return Failure(ReadRefusalMessage(dataFile, why));
  return ComputeZoneTransformLines(mode, systemName, lines, zones, state);
}

ZoneTransformResult ComputeZoneTransformLines(int mode, std::string_view systemName,
                                              const std::vector<std::string>& lines,
                                              const ZoneSettings& zones, EngineState& state) {
  if (mode < kZoneXYToXY || mode > kZoneBLToXY)
    return Failure(T("Kiểu tính chuyển không hợp lệ"));
  if (EllipsoidOfSystem(systemName).empty())
    return Failure(T("Hệ quy chiếu không hợp lệ: ") + std::string(systemName));
  // The meridian lines are not checked for field count here. The file is expected to have passed
  // CheckZoneTransformLines for the same mode.
  if (lines.size() < 2) return Failure(T("Tệp thiếu dòng kinh tuyến trục của hai múi"));

  std::vector<std::string> fields;
  int n = SplitDataLine(lines[0], fields);
  const double L01 = FieldAngle(fields, n, 1);
  n = SplitDataLine(lines[1], fields);
  const double L02 = FieldAngle(fields, n, 1);
  for (size_t i = 0; i < 2; ++i) {
    if (std::string bad = MeridianFault(i == 0 ? L01 : L02); !bad.empty())
      return Failure(LineText(i) + bad);
  }

  // Cell widths of the coordinate columns: 14 for x, y and 15 for B, L.
  const int w1 = mode == kZoneBLToXY ? 15 : 14;
  const int w2 = mode == kZoneXYToBL ? 15 : 14;
  // Table 2's inner width: number, name, and two pairs of coordinate cells with their separators.
  // With mode 0 this is 1+3+1+8+1+29+1+29+1 = 74; with either geodetic mode it is 76.
  const int W = 1 + 3 + 1 + 8 + 1 + (2 * w1 + 1) + 1 + (2 * w2 + 1) + 1;
  const char* names1[2] = {mode == kZoneBLToXY ? "B" : "X", mode == kZoneBLToXY ? "L" : "Y"};
  const char* names2[2] = {mode == kZoneXYToBL ? "B" : "X", mode == kZoneXYToBL ? "L" : "Y"};
  const std::string fmt = ValidNDecimal(state.Options.nDecimal);
  FieldRecorder fit;
  // A coordinate of table 2 in a cell of 14.
  auto F = [&](double v, const char* axis, bool second, const std::string& name) {
    // Every x and y cell is 14 wide. The description lambda names the value in the notice only if
    // it does not fit.
    return fit(1, 14, v, fmt, [&] {
      return T("tọa độ ") + axis + (second ? T(" múi thứ hai của điểm ") : T(" múi thứ nhất của điểm ")) +
             std::string(TrimBlanks(name));
    });
  };
  auto DMS = [](double v) { return AngleToDMS5(" ", v); };

  Report rep(W);
  rep.Heading();
  rep.Centred(T("Kết quả tính chuyển múi tọa độ"));
  rep.Centred(Rule(30, '-'));
  rep.Line("");
  rep.Centred(T("Hệ quy chiếu: ") + std::string(systemName));
  rep.Heading();
  rep.Centred(T("Bảng 1 - Các tham số"));
  rep.Centred(Rule(54, '='));
  rep.Centred(T("| STT |   Tham số      | Múi thứ nhất | Múi thứ hai  |"));
  rep.Centred("|-----|----------------|--------------|--------------|");
  rep.Centred(T("|  1  |Kinh tuyến trục | ") + AngleToDMS2(" ", L01) + " | " +
              AngleToDMS2(" ", L02) + " |");
  // Projection heights go in cells of 12 with one decimal, and overflow is recorded by `fit` like
  // any coordinate.
  rep.Centred(T("|  2  |Độ cao mặt chiếu| ") +
              fit(2, 12, zones.HoTC1, "0.0", [] { return T("độ cao mặt chiếu múi thứ nhất"); }) +
              " | " +
              fit(2, 12, zones.HoTC2, "0.0", [] { return T("độ cao mặt chiếu múi thứ hai"); }) +
              " |");
  if (zones.KoTC1 != 1) {
    // Modes with geodetic columns centre in a width two wider: the extra blank
    // keeps this row's rules under those of the rows above.
    const std::string P = mode == kZoneXYToXY ? T("|  3  |Múi chiếu       | ")
                                              : T(" |  3  |Múi chiếu       | ");
    rep.Centred(P + ZoneWidthCell(zones.KoTC1) + ZoneWidthCell(zones.KoTC2));
  }
  rep.Centred(Rule(54, '='));
  rep.Heading();
  rep.Centred(T("Bảng 2 - Thành quả tọa độ tính chuyển"));
  rep.Line(kIndent + Rule(W, '='));
  rep.Line(kIndent + "|" + Blanks(3) + "|" + Blanks(8) + "|" + C(2 * w1 + 1, T("Múi thứ nhất")) +
           "|" + C(2 * w2 + 1, T("Múi thứ hai")) + "|");
  const std::string dashes = Rule(w1, '-') + "|" + Rule(w1, '-') + "|" + Rule(w2, '-') + "|" +
                             Rule(w2, '-') + "|";
  rep.Line(kIndent + "|" + C(3, "STT") + "|" + C(8, T("Tên điểm")) + "|" + dashes);
  rep.Line(kIndent + "|" + Blanks(3) + "|" + Blanks(8) + "|" + C(w1, names1[0]) + "|" +
           C(w1, names1[1]) + "|" + C(w2, names2[0]) + "|" + C(w2, names2[1]) + "|");
  rep.Line(kIndent + "|" + C(3, "---") + "|" + Rule(8, '-') + "|" + dashes);

  int k = 0;
  for (size_t i = 2; i < lines.size(); ++i) {
    n = SplitDataLine(lines[i], fields);
    if (n < 2) break;
    ++k;
    const std::string name(Field(fields, n, 2));
    std::string number(1, ' ');  // the running number after one blank
    number += std::to_string(k);
    // The name is fitted into 8 columns by the recorder, which notes it if it had to be shortened.
    std::string row = kIndent + "|" + C(3, number) + "|" + fit.Name(8, name) + "|";
    bool ok = true;
    if (mode == kZoneXYToXY || mode == kZoneXYToBL) {
      const double x1 = FieldValue(fields, n, 3), y1 = FieldValue(fields, n, 4);
      row += F(x1, "X", false, name) + "|" + F(y1, "Y", false, name) + "|";
      // The state takes zone 1's settings before the inverse projection. Whichever zone is set
      // last stays in state.Options after the call.
      state.Options.ScaleFactorK0 = zones.KoTC1;
      state.Options.ProjectionHeight = zones.HoTC1;
      // Checked before GaussToGeodetic, so an x beyond the poles never reaches the inverse series.
      if (std::string bad = NorthingFault(name, x1, systemName, zones.KoTC1, zones.HoTC1);
          !bad.empty())
        return Failure(LineText(i) + bad);
      double B = 0, l = 0;
      // Removing the false easting gives the offset from zone 1's meridian. l comes back relative
      // to L01, not as an absolute longitude.
      ok = GaussToGeodetic(x1, y1 - kZoneFalseEasting, B, l, systemName, zones.KoTC1, zones.HoTC1);
      if (ok) {
        std::string bad = OffsetFault(name, l);
        // l has already passed OffsetFault, so L = 0 makes this test the latitude only.
        if (bad.empty()) bad = LatitudeLongitudeFault(name, B, 0);
        if (!bad.empty()) return Failure(LineText(i) + bad);
      }
      if (ok && mode == kZoneXYToXY) {
        state.Options.ScaleFactorK0 = zones.KoTC2;
        state.Options.ProjectionHeight = zones.HoTC2;
        // Re-refers the longitude to zone 2. For example, with L01 = 105°, L02 = 108° and l =
        // 1.5°, l2 = 105 + 1.5 - 108 = -1.5°.
        const double l2 = LongitudeDifference(l + L01 - L02);
        if (std::string bad = OffsetFault(name, l2); !bad.empty())
          return Failure(LineText(i) + bad);
        double x2 = 0, y2 = 0;
        // A false return or a non-finite x or y marks the point as failed. The row is still built,
        // but it is dropped at the `!ok` test below.
        ok = GeodeticToGauss(B, l2, x2, y2, systemName, zones.KoTC2, zones.HoTC2) &&
             std::isfinite(x2) && std::isfinite(y2);
        y2 = y2 + kZoneFalseEasting;
        row += F(x2, "X", true, name) + "|" + F(y2, "Y", true, name) + "|";
      } else if (ok) {
        row += DMS(B) + "|" + DMS(l + L01) + "|";
      }
    } else {
      const double B = FieldAngle(fields, n, 3), Lon = FieldAngle(fields, n, 6);
      // Mode 2 measures the longitude from zone 2's meridian only; L01 plays no part in the
      // computation.
      const double l = LongitudeDifference(Lon - L02);
      // The absolute ranges are tested before the 9° offset, so a mistyped latitude or longitude
      // is reported as such.
      std::string bad = LatitudeLongitudeFault(name, B, Lon);
      if (bad.empty()) bad = OffsetFault(name, l);
      if (!bad.empty()) return Failure(LineText(i) + bad);
      row += DMS(B) + "|" + DMS(Lon) + "|";
      state.Options.ScaleFactorK0 = zones.KoTC2;
      state.Options.ProjectionHeight = zones.HoTC2;
      double x2 = 0, y2 = 0;
      ok = GeodeticToGauss(B, l, x2, y2, systemName, zones.KoTC2, zones.HoTC2) &&
           std::isfinite(x2) && std::isfinite(y2);
      y2 = y2 + kZoneFalseEasting;
      row += F(x2, "X", true, name) + "|" + F(y2, "Y", true, name) + "|";
    }
    // Any failed projection ends the whole computation. Rows already built are discarded along
    // with the report.
    if (!ok)
      return Failure(T("Dòng ") + std::to_string(i + 1) + T(": không tính chuyển được điểm ") +
                     name);
    rep.Line(row);
  }

  // Closes table 2 and adds the footer, which is centred in the same width W as the tables.
  rep.Line(kIndent + Rule(W, '='));
  rep.Line("");
  rep.Line("");
  rep.Centred(T("Ngày . . . tháng . . . năm . . ."));
  rep.Centred(T("*** Tính theo chương trình ") + std::string(AppTitle) + " ***");
  rep.Centred(Rule(54, '-'));

  ZoneTransformResult result;
  result.Ok = true;
  result.Report = rep.Take();
  // Empty when every value fitted its cell.
  result.Notice = fit.Message();
  return result;
}

}  // namespace qv
