/*
 * Computes the print layout from the plot settings. The paper size comes from the printer's page,
 * and the plot area from the chosen mode. The sheet is then either fitted around the area in the
 * paper's proportions or scaled by PrintUnits : DrawingUnits, and placed on the area's lower-left
 * corner. ComputePlotLayout fills a PlotSettingsRecord in that order and ends by checking the
 * result with PlotLayoutProblem, while PlotSourcesOf gathers what it reads from a Drawing. The
 * other functions serve the dialog and printing: unit conversion, scale-box texts, the preview
 * sketch and the black/white palette swap.
 */
#include "plot_layout.h"

#include <cmath>

#include "numtext.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0;

// NaN, infinities, zero and negative values all count as no size.
bool HasSize(double v) { return std::isfinite(v) && v > 0; }

void SetArea(PlotSettingsRecord& s, double minX, double maxX, double minY, double maxY) {
  s.AreaCentreX = (minX + maxX) / 2;
  s.AreaCentreY = (minY + maxY) / 2;
  s.AreaHeight = maxY - minY;
  s.AreaWidth = maxX - minX;
}

// A scale box value with four decimals and no leading zero below 1.
std::string ScaleText(double v) {
  std::string t = FormatNumber(v, "0.0000");
  // "0.5000" loses its first character and becomes ".5000"; "-0.2500" loses the zero after the
  // sign and becomes "-.2500".
  if (t.rfind("0.", 0) == 0) t.erase(0, 1);
  else if (t.rfind("-0.", 0) == 0) t.erase(1, 1);
  return t;
}

}  // namespace

std::string ComputePlotLayout(PlotSettingsRecord& s, const PlotLayoutSources& src) {
  if (src.printer) {
    const PrinterPage& p = *src.printer;
    s.DeviceName = p.deviceName;
    // The height leaves out two pixel rows, as the page mapping of printing does.
    const double heightCm = (p.printableHeight - 2) * p.twipsPerPixelY / 567;
    const double widthCm = p.printableWidth * p.twipsPerPixelX / 567;
    // Units 5 stores inches (cm / 2.54) and Units 6 millimetres (cm * 10); any other unit leaves
    // the paper as it was.
    if (s.Units == 5) {
      s.PaperHeight = static_cast<float>(heightCm / 2.54);
      s.PaperWidth = static_cast<float>(widthCm / 2.54);
    } else if (s.Units == 6) {
      s.PaperHeight = static_cast<float>(heightCm * 10);
      s.PaperWidth = static_cast<float>(widthCm * 10);
    }
  }

  switch (s.AreaMode) {
    case 0:
      s.AreaCentreX = src.printView.CentreX;
      s.AreaCentreY = src.printView.CentreY;
      s.AreaHeight = src.printView.Height;
      s.AreaWidth = src.printView.Width;
      break;
    // SetArea takes the bounds as given, so inverted extents or limits give a negative size, which
    // PlotLayoutProblem then reports.
    case 1: SetArea(s, src.extMinX, src.extMaxX, src.extMinY, src.extMaxY); break;
    case 2: SetArea(s, src.limMinX, src.limMaxX, src.limMinY, src.limMaxY); break;
    case 3:
      s.AreaCentreX = (src.corner1.X + src.corner2.X) / 2;
      s.AreaCentreY = (src.corner1.Y + src.corner2.Y) / 2;
      // fabs lets the two picked corners be either pair of opposite corners.
      s.AreaHeight = std::fabs(src.corner2.Y - src.corner1.Y);
      s.AreaWidth = std::fabs(src.corner2.X - src.corner1.X);
      break;
    default: break;
  }

  const bool paper = HasSize(s.PaperWidth) && HasSize(s.PaperHeight);
  if (s.Fit == -1) {
    if (paper) {
      // f is the paper's height over its width; the sheet grows in one direction only so it covers
      // the area in the paper's proportions. Paper 20 × 30 gives f = 1.5, and an area of 100 × 100
      // fails 100 >= 150, so the sheet height becomes 150 and the width stays 100.
      const double f = static_cast<double>(s.PaperHeight) / s.PaperWidth;
      s.SheetHeight = s.AreaHeight;
      s.SheetWidth = s.AreaWidth;
      if (s.AreaHeight >= s.AreaWidth * f) s.SheetWidth = s.AreaHeight / f;
      else s.SheetHeight = s.AreaWidth * f;
    } else {
      s.SheetHeight = s.SheetWidth = 0;
    }
  } else if (s.Fit == 0) {
    if (s.PrintUnits != 0) {
      // e is drawing units per print unit: PrintUnits 1 and DrawingUnits 100 turn a paper width of
      // 210 into a sheet width of 21000.
      const double e = static_cast<double>(s.DrawingUnits) / s.PrintUnits;
      s.SheetHeight = s.PaperHeight * e;
      s.SheetWidth = s.PaperWidth * e;
    } else {
      s.SheetHeight = s.SheetWidth = 0;
    }
  } else {
    // Any other Fit keeps the sheet and its centre untouched and only checks them.
    return PlotLayoutProblem(s);
  }
  // The centre is the area's left edge plus half the sheet, less the offset, so the sheet's
  // lower-left corner sits on the area's lower-left corner.
  s.SheetCentreX = s.AreaCentreX - s.AreaWidth / 2 + s.SheetWidth / 2 - s.OffsetX;
  s.SheetCentreY = s.AreaCentreY - s.AreaHeight / 2 + s.SheetHeight / 2 - s.OffsetY;
  return PlotLayoutProblem(s);
}

PlotLayoutSources PlotSourcesOf(const Drawing& d, std::optional<PrinterPage> printer) {
  PlotLayoutSources src;
  src.printer = std::move(printer);
  src.printView = d.PrintView;
  const DisplayState& v = d.Display;
  src.extMinX = v.ExtMinX;
  src.extMaxX = v.ExtMaxX;
  src.extMinY = v.ExtMinY;
  src.extMaxY = v.ExtMaxY;
  src.limMinX = v.LimMinX;
  src.limMaxX = v.LimMaxX;
  src.limMinY = v.LimMinY;
  src.limMaxY = v.LimMaxY;
  src.corner1 = d.DefPoint1;
  src.corner2 = d.DefPoint2;
  return src;
}

std::string ComputePlotLayout(Drawing& d) {
  return ComputePlotLayout(d.PlotSettings, PlotSourcesOf(d, d.Host().CurrentPrinter()));
}

std::string PlotLayoutProblem(const PlotSettingsRecord& s) {
  // Checks run in order and the first failure is returned, so missing paper is reported before a
  // missing area.
  if (!HasSize(s.PaperWidth) || !HasSize(s.PaperHeight))
    return T("Khổ giấy của máy in không có kích thước, không in được.");
  if (!HasSize(s.AreaWidth) || !HasSize(s.AreaHeight))
    return T("Vùng in không có kích thước (bản vẽ rỗng, giới hạn chưa đặt hoặc hai góc cửa sổ "
             "trùng nhau), không in được.");
  if (s.Fit == 0 && s.PrintUnits == 0)
    return T("Tỷ lệ in không hợp lệ: đơn vị in bằng 0.");
  if (!HasSize(s.SheetWidth) || !HasSize(s.SheetHeight))
    return T("Tỷ lệ in không hợp lệ: trang in không có kích thước.");
  return {};
}

void ChangePlotUnits(PlotSettingsRecord& s, int32_t units) {
  if (units == s.Units) return;  // choosing the unit already set converts nothing
  if (units == 5) {
    s.Units = 5;
    // Millimetres to inches divides by 25.4, so a PrintUnits of 25.4 becomes 1.
    s.PrintUnits = static_cast<float>(s.PrintUnits / 10.0 / 2.54);
  } else if (units == 6) {
    s.Units = 6;
    s.PrintUnits = static_cast<float>(s.PrintUnits * 2.54 * 10);
  }
}

std::pair<std::string, std::string> PlotScaleTexts(const PlotSettingsRecord& s) {
  // With fitting, the scale shown is the paper height against the sheet height that fitting
  // produced.
  if (s.Fit == -1) return {ScaleText(s.PaperHeight), ScaleText(s.SheetHeight)};
  return {ScaleText(s.PrintUnits), ScaleText(s.DrawingUnits)};
}

std::optional<PlotSketch> PlotPreviewSketch(const PlotSettingsRecord& s, double innerWidth,
                                            double innerHeight) {
  if (!HasSize(innerWidth) || !HasSize(innerHeight)) return std::nullopt;
  // k is drawing units per pixel, taken as the larger of the height and width ratios so the sheet
  // fits both ways; dividing by 0.9 leaves a 10 % margin.
  double k = s.SheetHeight / innerHeight;
  // A sheet of zero, negative or NaN height gives no k and no sketch.
  if (!HasSize(k)) return std::nullopt;
  if (s.SheetWidth / innerWidth > k) k = s.SheetWidth / innerWidth;
  k /= 0.9;
  // A width ratio that overflows to infinity stops here rather than producing zero-size
  // rectangles.
  if (!std::isfinite(k)) return std::nullopt;
  PlotSketch r;
  r.sheetX1 = innerWidth / 2 - s.SheetWidth / k / 2;
  r.sheetY1 = innerHeight / 2 - s.SheetHeight / k / 2;
  r.sheetX2 = r.sheetX1 + s.SheetWidth / k;
  r.sheetY2 = r.sheetY1 + s.SheetHeight / k;
  r.areaX1 = r.sheetX1;
  // In y-down pixels, the area starts at the sheet's bottom edge and extends upward, so areaY2 is
  // smaller than areaY1.
  r.areaY1 = r.sheetY2;
  r.areaX2 = r.sheetX1 + s.AreaWidth / k;
  r.areaY2 = r.sheetY2 - s.AreaHeight / k;
  return r;
}

void SwapBlackAndWhite(std::array<uint32_t, 257>& palette) {
  // The loop starts at 1, so entry 0 is never swapped.
  for (size_t i = 1; i < palette.size(); ++i) {
    if (palette[i] == kWhite) palette[i] = kBlack;
    else if (palette[i] == kBlack) palette[i] = kWhite;
  }
}

}  // namespace qv::draw
