// Settlement and displacement profiles and time charts: every sheet line of a
// configuration file becomes one sheet of the drawing, stacked downward from
// SheetBaseline. Drawing units are millimetres on paper, Y up. No Qt: the sheets
// are added to the drawing database through the entity routines and shown by the
// caller (zoom to the extents) once all are in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "deformation.h"
#include "drawing.h"

namespace qv {

class DeformationSheets {
 public:
  DeformationSheets(const DeformationAnalysis& analysis, draw::Drawing& drawing)
      : a_(analysis), d_(drawing) {}

  // Set by the drawing run before each sheet.
  std::string SheetTitle;
  double VerticalScale = 1;    // VS, scale denominator of values
  double HorizontalScale = 1;  // HS, scale denominator of positions
  double SheetBaseline = 0;    // B: where the next piece goes; only decreases
  // Kept per sheet (per point in a chart).
  double SheetLeft = 0, SheetRight = 0;  // L, R: horizontal axis ends
  double ValueTop = 0;                   // T: largest value shown, metres, >= 0

  // One sheet each, for the names of a sheet line, over cycles 1..n of the
  // mode's cycle array (cycle 1 the base). False with a message (TCVN3) when the
  // sheet cannot be drawn sensibly (a vertical axis of absurd length); the drawing
  // is then incomplete and must not be shown.
  bool DrawSettlementProfile(int32_t n, const std::vector<std::string>& names, std::string& message);
  bool DrawDisplacementProfile(int32_t n, const std::vector<std::string>& names,
                               std::string& message);
  bool DrawSettlementChart(int32_t n, const std::vector<std::string>& names, std::string& message);
  bool DrawDisplacementChart(int32_t n, const std::vector<std::string>& names,
                             std::string& message);

  // Whether the sheet (charts: every chart) of a sheet line can be drawn: the
  // check each of the four drawing operations makes, without drawing anything.
  bool CanDrawSheet(bool charts, bool displacement, int32_t n, const std::vector<std::string>& names,
                    std::string& message);

  // The most scale ticks one vertical axis may carry.
  static constexpr double kMaxTicks = 2000;

 private:
  double SheetY(double v) const { return (v - ValueTop) / VerticalScale * 1000 + SheetBaseline; }
  double SheetX(double d) const { return d / HorizontalScale * 1000; }
  // The value of point j in cycle i; false when cycle i or cycle 1 lacks it.
  bool Value(bool displacement, int32_t i, int32_t j, double& v) const;
  // T := the largest value of cycles 2..n at the points (at least 0); returns the depth.
  double RangeOfPoints(bool displacement, int32_t n, const std::vector<int32_t>& points);
  double TimeSpan(bool displacement, int32_t n);
  void DrawSheetHeader(const std::string& kind, const std::string& firstCycleName);
  void DrawAxisArrow(const std::string& label, double m, double nFrom, double eFrom, double nTo,
                     double eTo);
  void DrawScaleTicks(double y0, double depth);
  bool CheckDepth(double depth, std::string& message) const;
  // The length of the vertical axis of a profile of the points, of a chart of point j.
  double ProfileDepth(bool displacement, int32_t n, const std::vector<int32_t>& points);
  double ChartDepth(bool displacement, int32_t n, int32_t j);
  std::vector<int32_t> PointsOf(const std::vector<std::string>& names) const;
  bool DrawProfile(bool displacement, int32_t n, const std::vector<std::string>& names,
                   std::string& message);
  bool DrawChart(bool displacement, int32_t n, const std::vector<std::string>& names,
                 std::string& message);
  const std::vector<DeformationCycle>& Cycles(bool displacement) const {
    return displacement ? a_.CoordinateCycles : a_.HeightCycles;
  }

  const DeformationAnalysis& a_;
  draw::Drawing& d_;
};

// The drawing run of the dialog's second (profiles) and third (charts) tab.
struct DrawingRunInput {
  int32_t Mode = 1;      // 1 settlement, 2 displacement
  bool Charts = false;   // false: profiles
  std::string ConfigPath;   // trimmed by the caller
  std::string ConfigText;   // TCVN3, lines joined by CR LF
  bool ConfigTextEdited = false;  // only an edited text is written to the file
  std::string ProgramFolder;      // where acad.lin is
  // Asked once the configuration has proved drawable, before the file is written
  // and the drawing reset; false leaves both as they are. Unset: true.
  std::function<bool()> MayReplace;
};

// Reads the configuration (the edited text, else the file) and its cycle files
// and checks every sheet; then resets the drawing, loads the line types, creates
// the layers and styles and draws every sheet. True when the drawing is complete
// and should be shown (zoomed to its extents). False when there was nothing to
// draw, MayReplace refused, or a message (through the host) said why not: the
// drawing, the configuration file and the analysis are then as they were.
bool RunDeformationDrawing(const DrawingRunInput& in, DeformationAnalysis& analysis,
                           draw::Drawing& drawing, Host& host);

}  // namespace qv
