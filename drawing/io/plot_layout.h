// The print layout: from the plot settings, the printer's page and the part of the
// drawing chosen for printing, the paper size, the plot area and the sheet (the
// paper expressed in drawing units, placed over the drawing). Plain computations;
// the plot dialog, the previews and printing use them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "drawing.h"

namespace qv::draw {

// Everything the layout reads besides the settings.
struct PlotLayoutSources {
  std::optional<PrinterPage> printer;  // none: device name and paper stay as they are
  PrintViewRecord printView;
  double extMinX = 0, extMaxX = 0, extMinY = 0, extMaxY = 0;  // drawing extents
  double limMinX = 0, limMaxX = 0, limMinY = 0, limMaxY = 0;  // drawing limits
  Point3D corner1, corner2;  // the picked window (any two opposite corners)
};

// Fills the device name and paper size (Units 5 inch, 6 mm; other units keep the
// paper), the plot area (by AreaMode; another mode keeps it) and the sheet (Fit -1
// fitted around the area in the paper's proportions, Fit 0 at the scale
// PrintUnits : DrawingUnits, another Fit keeps it), the sheet's lower-left corner
// on the area's (less the offsets). A sheet that cannot be computed (no paper, a
// PrintUnits of 0) is set to no size rather than divided by zero.
// Returns PlotLayoutProblem of the result: empty when the sheet can be printed.
std::string ComputePlotLayout(PlotSettingsRecord& s, const PlotLayoutSources& src);
// What the layout reads of the drawing: its PrintView, extents and limits, and
// DefPoint1/DefPoint2 as the window's corners; the printer's page is the one given.
PlotLayoutSources PlotSourcesOf(const Drawing& d, std::optional<PrinterPage> printer);
// The layout of the drawing's PlotSettings on its host's current printer.
std::string ComputePlotLayout(Drawing& d);

// Why the settings cannot be printed or previewed (TCVN3 message), empty when they
// can: a paper, plot area or sheet without size, or a print scale of 0.
std::string PlotLayoutProblem(const PlotSettingsRecord& s);

// A change of paper unit (5 inch, 6 mm) converts PrintUnits with it; DrawingUnits
// stays. The unit already set, or any other unit, changes nothing.
void ChangePlotUnits(PlotSettingsRecord& s, int32_t units);

// The texts of the two scale boxes: with fitting, the scale fitting produced
// (PaperHeight : SheetHeight), otherwise PrintUnits : DrawingUnits; four decimals,
// no digit before the point below 1 (".5000").
std::pair<std::string, std::string> PlotScaleTexts(const PlotSettingsRecord& s);

// The two outlines of the sketch window, in its own pixels (y down): the sheet
// centred, taking 90 % of the window in its tighter direction, and the plot area
// standing on the sheet's lower-left corner (x1, y1 is that corner's left/top
// value as the rectangle is drawn: the area spans x1..x2 and y2..y1).
struct PlotSketch {
  double sheetX1 = 0, sheetY1 = 0, sheetX2 = 0, sheetY2 = 0;
  double areaX1 = 0, areaY1 = 0, areaX2 = 0, areaY2 = 0;
};
// None when the sheet has no height or the window no size: nothing is drawn.
std::optional<PlotSketch> PlotPreviewSketch(const PlotSettingsRecord& s, double innerWidth,
                                            double innerHeight);

// Swaps white and black in palette entries 1..256 (white entities print black);
// entry 0 is left alone. Applying it twice gives the palette back.
void SwapBlackAndWhite(std::array<uint32_t, 257>& palette);

// Holds the palette swapped for printing and puts it back when it ends, however
// printing ends.
class PrintPaletteSwap {
 public:
  explicit PrintPaletteSwap(std::array<uint32_t, 257>& palette)
      : palette_(palette), saved_(palette) {
    SwapBlackAndWhite(palette_);
  }
  ~PrintPaletteSwap() { palette_ = saved_; }
  PrintPaletteSwap(const PrintPaletteSwap&) = delete;
  PrintPaletteSwap& operator=(const PrintPaletteSwap&) = delete;

 private:
  std::array<uint32_t, 257>& palette_;
  std::array<uint32_t, 257> saved_;
};

}  // namespace qv::draw
