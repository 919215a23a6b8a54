/*
 * Draws settlement and displacement sheets into a drawing: a profile sets the chosen points side
 * by side and draws one line per cycle, while a chart plots one point's value against the cycles'
 * times. Every value is measured against cycle 1, the base. RangeOfPoints sets ValueTop, which
 * SheetY reads, and DrawSheetHeader lowers SheetBaseline, so each sheet first computes its depth,
 * then draws its header, then maps values onto paper. RunDeformationDrawing reads and checks the
 * configuration and every cycle file into a copy of the analysis. It asks before replacing
 * anything, then resets the drawing, draws all sheets and only then stores the copy back.
 */
#include "deformation_sheets.h"

#include <algorithm>
#include <cmath>

#include "entity_routines.h"
#include "jobinput.h"
#include "numtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

using draw::AddLineEnt;
using draw::AddPolylineEnt;
using draw::AddTextEnt;

namespace {

// Layers and line types of the sheets. Layer names compare without regard to case.
const char* const kFrame = "KHUNG";
const char* const kFrameText = "khung";
const char* const kContinuous = "CONTINUOUS";
const char* const kDotted = "ChamCham";
const char* const kRowLines = "KeNgang";
const char* const kColumnLines = "KeDoc";
const char* const kTitleStyle = "vnarialh";
const char* const kSmallStyle = "vnarial";
// Colour 256 means the layer's colour, so the per-cycle colours below are capped at 255 and none
// of them turns into it.
constexpr int16_t kByLayer = 256;

}  // namespace

// ---------------------------------------------------------------------------
// Values and ranges

bool DeformationSheets::Value(bool displacement, int32_t i, int32_t j, double& v) const {
  const auto& cycles = Cycles(displacement);
  if (i < 1 || static_cast<size_t>(i) >= cycles.size()) return false;
  const DeformationCycle& c = cycles[static_cast<size_t>(i)];
  // Cycle 1 is the base, so each value is the change since the base, and the base's own value is 0
  // at every point it holds.
  const DeformationCycle& base = cycles[1];
  if (!c.Has(j) || !base.Has(j)) return false;
  if (!displacement) {
    v = c.Value(j) - base.Value(j);
    return true;
  }
  const double dx = c.Value(j) - base.Value(j);
  const double dy = c.ValueY(j) - base.ValueY(j);
  const double q = std::sqrt(dx * dx + dy * dy);
  const double alpha = IntoTurn(AzimuthOf(dy, dx));
  // A point without a direction is drawn by its displacement along X, as one
  // with the direction north.
  const double direction = a_.Direction(a_.CyclePointNames[static_cast<size_t>(j)]).value_or(0);
  // The displacement projected on the direction, negated. When the azimuth equals the direction, v
  // = -q, so a move of 0.02 along the direction is plotted 0.02 below the zero line; a move at
  // right angles gives 0.
  v = -q * std::cos(alpha - direction);
  return true;
}

double DeformationSheets::RangeOfPoints(bool displacement, int32_t n,
                                        const std::vector<int32_t>& points) {
  // A sentinel above any expected value. If it survives, no point had a value and the result falls
  // back to 0.
  const double start = displacement ? 999999 : 99999;
  double smallest = start;
  // SheetY reads ValueTop, so this must run before any value is placed on a sheet; CanDrawSheet
  // overwrites it as well.
  ValueTop = 0;
  // Cycle 1 is skipped because its values against itself are all 0.
  for (int32_t i = 2; i <= n; ++i) {
    for (int32_t j : points) {
      double v = 0;
      if (!Value(displacement, i, j, v)) continue;
      ValueTop = std::max(ValueTop, v);
      smallest = std::min(smallest, v);
    }
  }
  if (smallest == start) smallest = 0;
  return -smallest;
}

double DeformationSheets::TimeSpan(bool displacement, int32_t n) {
  const auto& cycles = Cycles(displacement);
  double earliest = cycles[1].Time, latest = cycles[1].Time;
  for (int32_t i = 2; i <= n; ++i) {
    earliest = std::min(earliest, cycles[static_cast<size_t>(i)].Time);
    latest = std::max(latest, cycles[static_cast<size_t>(i)].Time);
  }
  // Half a month of margin before the earliest cycle and one month after the latest: times 100 and
  // 112 give L = 99.5 and R = 113.
  SheetLeft = earliest - 0.5;
  SheetRight = latest + 1;
  return SheetRight - SheetLeft;
}

double DeformationSheets::ProfileDepth(bool displacement, int32_t n,
                                       const std::vector<int32_t>& points) {
  // Depth in paper millimetres is the range scaled by VS plus a fixed margin. For example, a range
  // of 0.03 with VS 1 gives 30 + 4 = 34 for settlement.
  return RangeOfPoints(displacement, n, points) * 1000 / VerticalScale + (displacement ? 5 : 4);
}

double DeformationSheets::ChartDepth(bool displacement, int32_t n, int32_t j) {
  return RangeOfPoints(displacement, n, {j}) * 1000 / VerticalScale + 5;
}

std::vector<int32_t> DeformationSheets::PointsOf(const std::vector<std::string>& names) const {
  std::vector<int32_t> points(names.size());
  for (size_t j = 0; j < names.size(); ++j) points[j] = a_.FindPoint(names[j]);
  return points;
}

bool DeformationSheets::CanDrawSheet(bool charts, bool displacement, int32_t n,
                                     const std::vector<std::string>& names, std::string& message) {
  const std::vector<int32_t> points = PointsOf(names);
  // A profile has one vertical axis for all its points; charts have one axis per point, so each
  // point is checked on its own.
  if (!charts) return CheckDepth(ProfileDepth(displacement, n, points), message);
  for (int32_t j : points) {
    if (!CheckDepth(ChartDepth(displacement, n, j), message)) return false;
  }
  return true;
}

bool DeformationSheets::CheckDepth(double depth, std::string& message) const {
  // isfinite rejects an infinite or undefined depth. With a tick every 5 units and at most 2000
  // ticks, the axis may be 10000 long, so a depth of 10005 fails.
  if (std::isfinite(depth) && depth / 5 <= kMaxTicks) return true;
  message = T("Tỷ lệ đứng 1/") + GeneralNumber(VerticalScale) +
            T(" quá lớn so với độ lún, chuyển dịch của các điểm: trục đứng dài quá ") +
            FormatNumber(kMaxTicks * 5, "0") + T(" mm.");
  return false;
}

// ---------------------------------------------------------------------------
// Pieces shared by the sheets

void DeformationSheets::DrawSheetHeader(const std::string& kind, const std::string& firstCycleName) {
  // This is the centre of the horizontal axis, so SheetLeft and SheetRight must be set before the
  // header is drawn.
  const double cx = SheetX((SheetLeft + SheetRight) / 2);
  const std::string title = kind + " - " + std::string(TrimBlanks(SheetTitle));
  double& b = SheetBaseline;
  AddTextEnt(d_, title, "4", kTitleStyle, T("Tâm"), kFrame, kFrame, kByLayer, 0, b, cx);
  b -= 6;
  const double c = static_cast<double>(title.size());
  // The underline is 3 units wide per byte of the title, centred on the sheet.
  AddLineEnt(d_, kFrame, kContinuous, kByLayer, b - 1, cx - 1.5 * c, b - 1, cx + 1.5 * c);
  AddTextEnt(d_, T("So với chu kỳ ") + firstCycleName, "3", kTitleStyle, T("Tâm"), kFrame, kFrame,
             kByLayer, 0, b, cx);
  b -= 6;
  const auto scale = [](double s) { return AlignText(1, 7, FormatNumber(s, s < 1 ? "0.0" : "0")); };
  AddTextEnt(d_, T("Tỷ lệ đứng:    1/") + scale(VerticalScale), "2", kTitleStyle, T("Giữa"), kFrame,
             kFrame, kByLayer, 0, b, cx);
  b -= 4;
  AddTextEnt(d_, T("Tỷ lệ ngang: 1/") + scale(HorizontalScale), "2", kTitleStyle, T("Giữa"), kFrame,
             kFrame, kByLayer, 0, b, cx);
  // The header lowers the baseline by 24 in all; the sheet's zero line is placed from the lowered
  // value.
  b -= 8;
}

void DeformationSheets::DrawAxisArrow(const std::string& label, double m, double nFrom,
                                      double eFrom, double nTo, double eTo) {
  // Angle from +Y (n) toward +X (e).
  double a = 0;
  // Only rightward, upward and downward axes get an arrow; any other pair of ends returns without
  // drawing.
  if (nFrom == nTo && eFrom < eTo) {
    a = 90;
  } else if (eFrom == eTo && nFrom < nTo) {
    a = 0;
  } else if (eFrom == eTo && nFrom > nTo) {
    a = 180;
  } else {
    return;
  }
  const auto un = [](double deg) { return std::cos(deg * kPi / 180); };
  const auto ue = [](double deg) { return std::sin(deg * kPi / 180); };
  // b lies m back from the tip, and s1 and s2 sit m/3 to either side of it. The four lines outline
  // a triangle from s1 and s2 to the tip, with its base passing through b.
  const double bn = nTo - m * un(a), be = eTo - m * ue(a);
  const double s1n = bn + m / 3 * un(a + 90), s1e = be + m / 3 * ue(a + 90);
  const double s2n = bn + m / 3 * un(a - 90), s2e = be + m / 3 * ue(a - 90);
  AddLineEnt(d_, kFrame, kFrame, kByLayer, bn, be, s1n, s1e);
  AddLineEnt(d_, kFrame, kFrame, kByLayer, nTo, eTo, s1n, s1e);
  AddLineEnt(d_, kFrame, kFrame, kByLayer, bn, be, s2n, s2e);
  AddLineEnt(d_, kFrame, kFrame, kByLayer, nTo, eTo, s2n, s2e);
  // The label goes m beyond the tip, in the same direction.
  AddTextEnt(d_, label, "2", kTitleStyle, T("Giữa"), kFrame, kFrame, kByLayer, 0,
             nTo + m * un(a), eTo + m * ue(a));
}

// Labels of the distance below the zero line, every 5 units down to the axis end.
void DeformationSheets::DrawScaleTicks(double y0, double depth) {
  const double xl = SheetX(SheetLeft);
  double t = y0;
  // As a do-while, the zero label is drawn even for a depth under 5. A depth of 23 gives the
  // labels 00, 05, 10, 15 and 20.
  do {
    AddTextEnt(d_, FormatNumber(y0 - t, "00"), "1.5", kSmallStyle, T("Giữa-Phải"), kFrameText,
               kFrame, kByLayer, 0, t, xl - 1);
    AddLineEnt(d_, kFrame, kFrame, kByLayer, t, xl - 0.5, t, xl);
    t -= 5;
  } while (t >= y0 - depth);
}

// ---------------------------------------------------------------------------
// Profiles

bool DeformationSheets::DrawProfile(bool displacement, int32_t n,
                                    const std::vector<std::string>& names, std::string& message) {
  const auto& cycles = Cycles(displacement);
  const size_t count = names.size();
  const std::vector<int32_t> points = PointsOf(names);

  // Points stand 10 units apart at 10, 20 and so on, and the axis runs from half a spacing before
  // the first to half after the last: 3 points give L = 5 and R = 35.
  SheetLeft = 5;
  SheetRight = (static_cast<double>(count) + 0.5) * 10;
  // The depth comes before the header and SheetY because it sets ValueTop, and the check must fail
  // before anything is drawn.
  const double depth = ProfileDepth(displacement, n, points);
  if (!CheckDepth(depth, message)) return false;
  DrawSheetHeader(T(displacement ? "Mặt cắt chuyển dịch" : "Mặt cắt lún"), cycles[1].Name);
  // Taken after the header, so the zero line sits below it.
  const double y0 = SheetY(0);
  const double xl = SheetX(SheetLeft);
  const double cx = SheetX((SheetLeft + SheetRight) / 2);
  const auto xOf = [&](size_t j) { return SheetX(10 * static_cast<double>(j + 1)); };

  // Per column, the highest and lowest plotted y. Both start at the zero line, so each column line
  // reaches it.
  std::vector<double> top(count, y0), bottom(count, y0);
  for (int32_t i = 2; i <= n; ++i) {
    // Both lists start with one element of 0 ahead of the vertices, so a size below 3 means fewer
    // than two points to join; such a cycle gets no line and no name.
    std::vector<double> ys{0}, xs{0};
    for (size_t j = 0; j < count; ++j) {
      double v = 0;
      if (!Value(displacement, i, points[j], v)) continue;
      const double y = SheetY(v), x = xOf(j);
      ys.push_back(y);
      xs.push_back(x);
      if (y >= y0) {
        top[j] = std::max(top[j], y);
      } else {
        bottom[j] = std::min(bottom[j], y);
      }
      AddLineEnt(d_, kRowLines, kDotted, kByLayer, y, xl, y, x);
    }
    if (ys.size() < 3) continue;
    const auto colour = static_cast<int16_t>(std::min<int32_t>(i, 255));
    AddPolylineEnt(d_, kFrame, kContinuous, colour, 0, ys, xs);
    // The cycle's name goes 5 units right of its last vertex.
    AddTextEnt(d_, cycles[static_cast<size_t>(i)].Name, "2", kTitleStyle, T("Giữa"), kFrameText,
               kFrame, colour, 0, ys.back(), xs.back() + 5);
  }
  for (size_t j = 0; j < count; ++j) {
    AddLineEnt(d_, kColumnLines, kDotted, kByLayer, top[j], xOf(j), bottom[j], xOf(j));
  }
  const double xr = SheetX(SheetRight);
  AddLineEnt(d_, kFrame, kFrame, kByLayer, y0, xl, y0, xr);
  DrawAxisArrow("X", 2, y0, xl, y0, xr);
  // The vertical axis runs from the baseline under the header down to the axis end.
  AddLineEnt(d_, kFrame, kFrame, kByLayer, SheetBaseline, xl, y0 - depth, xl);
  DrawAxisArrow("S", 2, y0, xl, y0 - depth, xl);
  for (size_t j = 0; j < count; ++j) {
    AddTextEnt(d_, names[j], "1.5", kSmallStyle, T("Tâm"), kFrameText, kFrame, kByLayer, 0, y0 + 1,
               xOf(j));
    AddLineEnt(d_, kFrame, kFrame, kByLayer, y0 + 0.5, xOf(j), y0, xOf(j));
  }
  DrawScaleTicks(y0, depth);

  double& b = SheetBaseline;
  // The time legend starts 5 units under the axis end, with one line per cycle every 2 2/3 units.
  // The baseline ends on the last line, and the run then adds a gap of 10.
  b = y0 - depth - 5;
  const std::string when = T("Thời gian đo:");
  AddTextEnt(d_, when, "2.5", kTitleStyle, T("Tâm"), kFrame, kFrame, kByLayer, 0, b, cx);
  AddLineEnt(d_, kFrame, kContinuous, kByLayer, b - 0.2, cx - 13, b - 0.2, cx + 13);
  for (int32_t i = 1; i <= n; ++i) {
    b -= 2 + 2.0 / 3;
    const DeformationCycle& c = cycles[static_cast<size_t>(i)];
    AddTextEnt(d_,
               std::to_string(i) + T(". Chu kỳ ") + AlignText(2, 3, c.Name) + ": " +
                   AlignText(1, 10, c.DateText),
               "2", kSmallStyle, T("Tâm"), kFrame, kFrame, kByLayer, 0, b, cx);
  }
  return true;
}

bool DeformationSheets::DrawSettlementProfile(int32_t n, const std::vector<std::string>& names,
                                              std::string& message) {
  return DrawProfile(false, n, names, message);
}

bool DeformationSheets::DrawDisplacementProfile(int32_t n, const std::vector<std::string>& names,
                                                std::string& message) {
  return DrawProfile(true, n, names, message);
}

// ---------------------------------------------------------------------------
// Charts

bool DeformationSheets::DrawChart(bool displacement, int32_t n,
                                  const std::vector<std::string>& names, std::string& message) {
  const auto& cycles = Cycles(displacement);
  // All charts of a sheet line share one time axis, whose ends come from the times of cycles 1..n.
  TimeSpan(displacement, n);
  DrawSheetHeader(T(displacement ? "Biểu đồ chuyển dịch" : "Biểu đồ độ lún"), cycles[1].Name);
  const double xl = SheetX(SheetLeft), xr = SheetX(SheetRight);
  for (const std::string& name : names) {
    // A name missing from the point table gives 0, for which Value is always false, so that chart
    // is skipped.
    const int32_t j = a_.FindPoint(name);
    // Recomputed per point, because each chart sets its own ValueTop and SheetBaseline has moved
    // below the previous chart.
    const double depth = ChartDepth(displacement, n, j);
    if (!CheckDepth(depth, message)) return false;
    const double y0 = SheetY(0);
    std::vector<double> ys{0}, xs{0};
    // Cycle 1 is included, which plots the base at 0 at its own time.
    for (int32_t i = 1; i <= n; ++i) {
      double v = 0;
      if (!Value(displacement, i, j, v)) continue;
      const double y = SheetY(v), x = SheetX(cycles[static_cast<size_t>(i)].Time);
      ys.push_back(y);
      xs.push_back(x);
      AddLineEnt(d_, kColumnLines, kDotted, kByLayer, y0, x, y, x);
      AddLineEnt(d_, kRowLines, kDotted, kByLayer, y, xl, y, x);
    }
    // With fewer than two values the whole chart, axes included, is left out and the baseline does
    // not move.
    if (ys.size() < 3) continue;
    AddPolylineEnt(d_, kFrame, kContinuous, kByLayer, 0, ys, xs);
    AddTextEnt(d_, name, "2", kTitleStyle, T("Giữa"), kFrameText, kFrame, kByLayer, 0, ys.back(),
               xs.back() + 5);
    AddLineEnt(d_, kFrame, kFrame, kByLayer, y0, xl, y0, xr);
    DrawAxisArrow("T", 2, y0, xl, y0, xr);
    AddLineEnt(d_, kFrame, kFrame, kByLayer, SheetBaseline, xl, y0 - depth, xl);
    DrawAxisArrow("S", 2, y0, xl, y0 - depth, xl);
    DrawScaleTicks(y0, depth);
    for (int32_t i = 1; i <= n; ++i) {
      const DeformationCycle& c = cycles[static_cast<size_t>(i)];
      const size_t slash = c.DateText.find('/');
      const double x = SheetX(c.Time);
      // Each tick label is the date text after its first slash; a date without a slash gets an
      // empty label.
      AddTextEnt(d_, slash == std::string::npos ? std::string() : c.DateText.substr(slash + 1),
                 "1.5", kSmallStyle, T("Tâm"), kFrameText, kFrame, kByLayer, 0, y0 + 1, x);
      AddLineEnt(d_, kFrame, kFrame, kByLayer, y0 + 0.5, x, y0, x);
    }
    // The next chart starts 10 units under this chart's axis end.
    SheetBaseline = y0 - depth - 10;
  }
  return true;
}

bool DeformationSheets::DrawSettlementChart(int32_t n, const std::vector<std::string>& names,
                                            std::string& message) {
  return DrawChart(false, n, names, message);
}

bool DeformationSheets::DrawDisplacementChart(int32_t n, const std::vector<std::string>& names,
                                              std::string& message) {
  return DrawChart(true, n, names, message);
}

// ---------------------------------------------------------------------------
// The drawing run

namespace {

// The last field of a line split at blanks.
std::string LastField(const std::string& line) {
  std::vector<std::string> f(1);
  const int n = SplitFields(line, " ", f);
  // As each call in this file reads it, SplitFields fills the fields from index 1 and returns
  // their count, so this is the last field.
  return f[static_cast<size_t>(n)];
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // The slash is kept so that a cycle file name can be appended directly; a path without a slash
  // gives an empty folder, and the name is used as given.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool RunDeformationDrawing(const DrawingRunInput& in, DeformationAnalysis& analysis,
                           draw::Drawing& drawing, Host& host) {
  if (in.Mode != 1 && in.Mode != 2) return false;
  const bool displacement = in.Mode == 2;
  if (in.ConfigPath.empty()) return false;

  // Everything is read and checked before anything changes: a configuration that
  // cannot be drawn leaves the drawing on the screen, the file and the cycles as
  // they were. An edited text is checked as it will be written.
  const std::string& path = in.ConfigPath;
  const std::string source =
      in.ConfigTextEdited ? T("Khung văn bản") : T("Tệp ") + PathForMessage(path);
  // Shows the message through the host and returns false.
  const auto fail = [&](const std::string& message) {
    host.ShowMessage(message);
    return false;
  };
  const auto lineFault = [&](size_t line, const char* why) {
    return fail(source + T(", dòng ") + std::to_string(line) + ": " + T(why));
  };
  // The edited text is trimmed here, and this same text is written later, so the lines checked are
  // the lines saved.
  const std::string edited(in.ConfigTextEdited ? TrimBlanks(in.ConfigText) : std::string_view());
  std::vector<std::string> lines;
  if (in.ConfigTextEdited) {
    lines = SplitLines(edited);
  } else if (ReadRefusal why; !ReadDataFile(path, lines, why)) {
    return fail(ReadRefusalMessage(path, why));
  }
  if (lines.size() < 3) {
    return fail(source + T(" thiếu tỷ lệ đứng, tỷ lệ ngang hoặc số chu kỳ (3 dòng đầu)."));
  }
  const std::string vs = LastField(lines[0]), hs = LastField(lines[1]), cn = LastField(lines[2]);
  if (!IsNumeric(vs) || !(LeadingValue(vs) > 0)) return lineFault(1, "tỷ lệ đứng phải là số dương.");
  if (!IsNumeric(hs) || !(LeadingValue(hs) > 0)) return lineFault(2, "tỷ lệ ngang phải là số dương.");
  const double cycleCount = IsNumeric(cn) ? LeadingValue(cn) : 0;
  // The negated test also rejects NaN. The count must leave one file line per cycle: 5 lines with
  // a count of 3 fail, because only 2 lines follow.
  if (!(cycleCount >= 1) || cycleCount != std::floor(cycleCount) ||
      cycleCount > static_cast<double>(lines.size() - 3)) {
    return lineFault(3, "số chu kỳ phải là số nguyên dương, mỗi chu kỳ một dòng tên tệp ở sau.");
  }
  const auto n = static_cast<int32_t>(cycleCount);

  // Fresh cycles and point table; the directions of the last displacement table
  // run stay, attached to their points by name.
  DeformationAnalysis fresh = analysis;
  fresh.ClearPointTable();
  if (displacement) {
    fresh.SizeCoordinateCycles(n);
  } else {
    fresh.SizeHeightCycles(n);
  }
  const std::string folder = FolderOf(path);
  for (int32_t i = 1; i <= n; ++i) {
    std::string name(TrimBlanks(lines[static_cast<size_t>(i) + 2]));
    // Backslashes become slashes, and the TCVN3 name becomes a UTF-8 path relative to the
    // configuration's folder.
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string cyclePath = folder + Tcvn3ToUtf8(name);
    std::string message;
    const bool ok = displacement ? fresh.ReadCoordinateCycleFile(i, cyclePath, message)
                                 : fresh.ReadHeightCycleFile(i, cyclePath, message);
    if (!ok) return fail(message);
  }

  DeformationSheets sheets(fresh, drawing);
  sheets.VerticalScale = LeadingValue(vs);
  sheets.HorizontalScale = LeadingValue(hs);
  struct Sheet {
    std::string title;
    std::vector<std::string> names;
  };
  std::vector<Sheet> sheetLines;
  // Sheet lines start right after the n file lines and end at the first blank line; k + 1 is the
  // 1-based line number used in messages.
  for (size_t k = static_cast<size_t>(n) + 3; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.find_first_not_of(" \t") == std::string::npos) break;
    std::vector<std::string> parts(1);
    const int p = SplitFields(line, ":", parts);
    if (p < 2) return lineFault(k + 1, "thiếu dấu \":\" giữa tên mặt cắt và các điểm.");
    std::vector<std::string> f(1);
    const int c = SplitFields(parts[2], " ", f);
    // The text before the colon is the title, and the blank-separated fields after it are the
    // point names.
    Sheet sheet{std::string(TrimBlanks(parts[1])), {f.begin() + 1, f.begin() + 1 + c}};
    std::string message;
    // Each sheet is checked now, so a bad one stops the run before anything is written or drawn.
    if (!sheets.CanDrawSheet(in.Charts, displacement, n, sheet.names, message)) return fail(message);
    sheetLines.push_back(std::move(sheet));
  }

  // Asked only after every check has passed; a refusal returns false without a message.
  if (in.MayReplace && !in.MayReplace()) return false;
  SaveFailure why;
  if (in.ConfigTextEdited && !WriteFileAtomic(path, edited, &why)) {
    return fail(T("Không ghi được tệp: ") + PathForMessage(path) + SaveFailureNote(why));
  }
  // A notice left by the save is shown without stopping the run.
  if (!why.notice.empty()) host.ShowMessage(why.notice);

  // From here on the drawing is replaced; a failure to set it up returns false without a message.
  if (!drawing.InitKestDrawing()) return false;
  if (!drawing.LoadLinetypeFile(in.ProgramFolder + "/acad.lin")) return false;
  // The frame layer gets colour 1, and both dotted layers get colour 5.
  drawing.SetLayer(kFrame, drawing.FindLinetype(kContinuous), 1, draw::kLayerOn);
  const int32_t dotted = drawing.FindLinetype("CHAMCHAM");
  drawing.SetLayer(kRowLines, dotted, 5, draw::kLayerOn);
  drawing.SetLayer(kColumnLines, dotted, 5, draw::kLayerOn);
  drawing.CurrentStyleDef.Name = kTitleStyle;
  drawing.CurrentStyleDef.FontName = ".vnarialh";
  drawing.AddTextStyle(drawing.CurrentStyleDef);
  // The font the style "vnarial" takes when its first text is added.
  drawing.CurrentStyleDef.FontName = ".vnarial";

  // Sheets stack downward from 1000, with 10 units between them.
  sheets.SheetBaseline = 1000;
  for (const Sheet& sheet : sheetLines) {
    sheets.SheetTitle = sheet.title;
    std::string message;
    bool ok = false;
    if (in.Charts) {
      ok = displacement ? sheets.DrawDisplacementChart(n, sheet.names, message)
                        : sheets.DrawSettlementChart(n, sheet.names, message);
    } else {
      ok = displacement ? sheets.DrawDisplacementProfile(n, sheet.names, message)
                        : sheets.DrawSettlementProfile(n, sheet.names, message);
    }
    if (!ok) return fail(message);
    sheets.SheetBaseline -= 10;
  }
  // Only a complete drawing hands the new cycles and point table over to the analysis.
  analysis = std::move(fresh);
  return true;
}

}  // namespace qv
