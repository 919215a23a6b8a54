#include "plot_print.h"

#include <QPainter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

#include "display.h"
#include "printfile.h"
#include "qt_canvas.h"
#include "resultpath.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

constexpr Rgb kPaper = MakeRgb(255, 255, 255);
constexpr Rgb kSheetOutline = MakeRgb(255, 0, 0);

ViewRecord SheetView(const PlotSettingsRecord& p) {
  return {p.SheetCentreX, p.SheetCentreY, p.SheetWidth, p.SheetHeight};
}

// The view printed on a page of `width` x `height` pixels: the sheet, widened about
// its lower-left corner (where the plot area starts) by what the paper size lacks.
// The layout measures the printer's page with 567 twips to the centimetre, 0.0125 %
// more than the true 1440 / 2.54, so its paper, and the sheet with it, comes out that
// much short of the page it is mapped onto; widened, a printed millimetre is a true
// one.
// The plot area's lower-left corner lies on the page's, and a fitted area reaches the
// page's far side too: a line on those edges (a frame around the drawing) would be
// inked half off the page. So the sheet's lower-left corner is put one page pixel in
// from the page's, and a fitted sheet, whose scale is whatever fills the page, is
// widened by two pixels more: every edge of the area then lies a pixel inside the
// page, more than the half pixel the redraw's rounding may move a line.
ViewRecord PageView(const PlotSettingsRecord& p, int width, int height) {
  ViewRecord v = SheetView(p);
  double widen = 1;
  if (p.Units == 5 || p.Units == 6) widen = 567 / (1440 / 2.54);  // a paper the layout measured
  if (p.Fit == -1 && width > 2 && height > 2)
    widen *= std::max(width / (width - 2.0), height / (height - 2.0));
  v.CentreX += v.Width * (widen - 1) / 2;
  v.CentreY += v.Height * (widen - 1) / 2;
  v.Width *= widen;
  v.Height *= widen;
  const double pagePixel = v.Height / std::max(1, height);
  v.CentreX -= pagePixel;
  v.CentreY -= pagePixel;
  return v;
}

QRect SheetPixels(const DisplayState& s, const PlotSettingsRecord& p) {
  return WorldRectToPixels(s, p.SheetCentreX - p.SheetWidth / 2, p.SheetCentreY - p.SheetHeight / 2,
                           p.SheetCentreX + p.SheetWidth / 2, p.SheetCentreY + p.SheetHeight / 2);
}

QRect AreaPixels(const DisplayState& s, const PlotSettingsRecord& p) {
  return WorldRectToPixels(s, p.AreaCentreX - p.AreaWidth / 2, p.AreaCentreY - p.AreaHeight / 2,
                           p.AreaCentreX + p.AreaWidth / 2, p.AreaCentreY + p.AreaHeight / 2);
}

// Puts a value back when the scope ends, however it ends.
template <typename T>
class Restore {
 public:
  explicit Restore(T& value) : value_(value), saved_(value) {}
  ~Restore() { value_ = saved_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& value_;
  T saved_;
};

}  // namespace

QPrinter& PlotPrinter() {
  // Made on first use (it needs the application object) and kept for the program's
  // life, as the system's current printer is.
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    if (QPrinterInfo::defaultPrinter().isNull()) p->setOutputFormat(QPrinter::PdfFormat);
    return p;
  }();
  return *printer;
}

PrinterPage PlotPrinterPage(QPrinter& printer) {
  PrinterPage page;
  page.deviceName = printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty()
                        ? std::string("PDF")
                        : T(printer.printerName().toStdString());
  page.printableWidth = printer.width();
  page.printableHeight = printer.height();
  page.twipsPerPixelX = 1440.0 / std::max(1, printer.logicalDpiX());
  page.twipsPerPixelY = 1440.0 / std::max(1, printer.logicalDpiY());
  return page;
}

std::string ComputePlotLayout(Drawing& d, QPrinter& printer) {
  return ComputePlotLayout(d.PlotSettings, PlotSourcesOf(d, PlotPrinterPage(printer)));
}

void MapViewOntoOutput(DisplayState& s, int width, int height, const ViewRecord& view) {
  s.ScreenWidth = std::max(1, width);
  s.ScreenHeight = std::max(1, height);
  s.ScreenCentreX = Nearest(s.ScreenWidth / 2.0);
  s.ScreenCentreY = Nearest(s.ScreenHeight / 2.0);
  s.AspectRatio = static_cast<float>(static_cast<double>(s.ScreenHeight) / s.ScreenWidth);
  s.CurrentView = view;
  s.SetPanForView();
}

QTransform MapViewOntoPage(Drawing& d, int width, int height, const ViewRecord& view) {
  DisplayState& s = d.Display;
  MapViewOntoOutput(s, width, height, view);
  GrowVrtSpaceToView(d);
  // The view's centre is the page's middle, between two pixels where the page has an
  // even number of them (no whole pixel is needed here: the transform is exact).
  const double pageCentreX = width / 2.0, pageCentreY = height / 2.0;
  const double pagePixel = view.Height / s.ScreenHeight;  // world units per page pixel
  const double vrtPerWorld = s.VrtExtentY / (s.VrtFactor * s.VrtWindow.Height / 2);
  const double exact = pagePixel * vrtPerWorld;  // virtual units per page pixel
  if (!std::isfinite(exact) || !(exact > 0) || !(pagePixel > 0)) return {};
  const int32_t divisor =
      static_cast<int32_t>(std::clamp(std::floor(exact / 2), 2.0, 1073741824.0));
  const double logicalPixel = divisor / vrtPerWorld;  // world units per logical pixel
  const double k = logicalPixel / pagePixel;          // page pixels per logical pixel
  // Rounded down, so that the logical view never reaches beyond the page's view (and
  // out of the virtual space just made to hold it).
  const int logicalWidth = static_cast<int>(std::max(1.0, std::floor(s.ScreenWidth / k)));
  const int logicalHeight = static_cast<int>(std::max(1.0, std::floor(s.ScreenHeight / k)));
  const ViewRecord logical{view.CentreX, view.CentreY, logicalWidth * logicalPixel,
                           logicalHeight * logicalPixel};
  MapViewOntoOutput(s, logicalWidth, logicalHeight, logical);
  QTransform toPage;
  toPage.translate(pageCentreX, pageCentreY);
  toPage.scale(k, k);
  toPage.translate(-s.ScreenCentreX, -s.ScreenCentreY);
  return toPage;
}

QRect WorldRectToPixels(const DisplayState& s, double minX, double minY, double maxX,
                        double maxY) {
  // Through the virtual space with its whole zoom divisor, as the redraw places the
  // entities: a point straight from the world may round to the pixel beside theirs.
  const auto px = [&s](double x) { return s.VrtToScreenX(s.WorldToVrtX(x)); };
  const auto py = [&s](double y) { return s.VrtToScreenY(s.WorldToVrtY(y)); };
  const int x1 = px(minX), y1 = py(minY);  // lower edge
  const int x2 = px(maxX), y2 = py(maxY);  // upper edge
  // Every edge included, so that an entity lying on the rectangle's right edge is
  // drawn as one on its left edge is: columns x1..x2, rows y2..y1.
  return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

std::string PlotOutputProblem(const Drawing& d) {
  const PlotSettingsRecord& p = d.PlotSettings;
  if (std::string problem = PlotLayoutProblem(p); !problem.empty()) return problem;
  const DisplayState& s = d.Display;
  const WindowRecord& w = s.VrtWindow;
  if (!(w.Height > 0 && w.Width > 0 && std::isfinite(w.Height) && std::isfinite(w.Width)))
    return {};  // no virtual space built yet: nothing drawn to map
  // One whole number of the finest virtual space, in millimetres on the paper.
  const double finest = 5 * w.Height / 2 / std::max<int32_t>(1, s.VrtExtentY);
  const double paperMm = p.Units == 5 ? p.PaperHeight * 25.4 : p.PaperHeight;
  const double finestOnPaper = finest / p.SheetHeight * paperMm;
  // The largest virtual space, as it is tested for holding a view.
  const double cx = (w.Min.X + w.Max.X) / 2, cy = (w.Min.Y + w.Max.Y) / 2;
  const double k = kMaxVrtFactor + 0.01;
  const bool held = std::fabs(p.SheetCentreX - cx) + p.SheetWidth / 2 <= k * w.Width / 2 &&
                    std::fabs(p.SheetCentreY - cy) + p.SheetHeight / 2 <= k * w.Height / 2;
  if (finestOnPaper <= 25.4 / 96 && held) return {};
  return T("Tỷ lệ in không hợp lệ: trang in không có kích thước.");
}

std::string PrintDrawingToPlotter(Drawing& d, QPrinter& printer) {
  const PlotSettingsRecord& p = d.PlotSettings;
  if (std::string problem = PlotOutputProblem(d); !problem.empty()) return problem;
  DisplayState& s = d.Display;
  PrintPaletteSwap swap(d.ColorPalette);  // white entities print black
  Restore<uint32_t> back(s.BackColor);
  s.BackColor = kPaper;  // the redraw clears what it draws on: the paper stays white

  printer.setDocName(QStringLiteral("Quorvil"));
  bool opened = false;
  const PrintedFile printed = PrintSavingFile(printer, [&] {
    QtCanvas page(&printer);
    QPainter& painter = page.Painter();
    opened = painter.isActive();
    if (!opened) return false;

    // The drawing through the exact mapping, clipped in the pixels it is drawn in. A
    // line on the plot area's edge is drawn on the edge's pixel, which a printer inks
    // half a pixel of its own either side: the clip takes in one page pixel beyond
    // every edge, so that what lies on the edge prints whole.
    const ViewRecord view = PageView(p, page.Width(), page.Height() - 2);
    const QTransform toPage = MapViewOntoPage(d, page.Width(), page.Height() - 2, view);
    painter.setWorldTransform(toPage);
    const QRect area = AreaPixels(s, p);
    const double pagePixel = toPage.m11() > 0 ? 1 / toPage.m11() : 1;  // in drawn pixels
    painter.setClipRect(QRectF(area.left() - pagePixel, area.top() - pagePixel,
                               area.right() - area.left() + 2 * pagePixel,
                               area.bottom() - area.top() + 2 * pagePixel));
    Redraw(d, page);
    painter.resetTransform();
    painter.setClipping(false);
    return painter.end();
  });
  if (printed.done) return printed.notice;
  if (!printed.file.empty()) {
    // A file that could not be written is not tried again by the next print, which
    // asks for a name instead.
    printer.setOutputFileName(QString());
    return T("Không in được bản vẽ: không ghi được tệp: ") + PathForMessage(printed.file) + printed.note;
  }
  if (!opened) return T("Không in được bản vẽ: không mở được máy in hoặc tệp in.");
  return T("In bản vẽ không thành công: máy in không nhận trang in.");
}

std::string PreviewPlot(Drawing& d) {
  const PlotSettingsRecord& p = d.PlotSettings;
  DisplayState& s = d.Display;
  if (std::string problem = PlotOutputProblem(d); !problem.empty()) return problem;
  Canvas* picture = s.Picture;
  if (!picture) return {};

  // The sheet widened to the picture's proportions, less a pixel. The last column is
  // left out as the last two rows are, so that a sheet as wide as the picture still
  // shows what lies on its right edge; and the sheet spans a pixel less than that,
  // since the middle of an odd number of pixels is taken at a whole one, which moves
  // the sheet by half a pixel, and its far edge must stay on the picture.
  const int width = std::max(1, picture->Width() - 1), height = std::max(1, picture->Height() - 2);
  const double perPixel =
      std::max(p.SheetWidth / std::max(1, width - 1), p.SheetHeight / std::max(1, height - 1));
  const ViewRecord view{p.SheetCentreX, p.SheetCentreY, perPixel * width, perPixel * height};
  MapViewOntoOutput(s, width, height, view);
  GrowVrtSpaceToView(d);  // the redraw then keeps the mapping the clip is taken in
  picture->Clear(s.BackColor);

  const QRect sheet = SheetPixels(s, p);
  auto* qt = dynamic_cast<QtCanvas*>(picture);
  if (qt) qt->Painter().setClipRect(QRect(0, 0, picture->Width(), picture->Height()) & sheet & AreaPixels(s, p));
  Redraw(d, *picture);
  if (qt) qt->Painter().setClipping(false);

  const DrawMode mode = picture->GetDrawMode();
  const Rgb pen = picture->GetPenColor();
  picture->SetDrawMode(DrawMode::Copy);
  picture->SetPen(PenStyle::Solid, kSheetOutline);
  picture->Rectangle(sheet.left(), sheet.bottom(), sheet.right(), sheet.top());
  picture->SetPen(PenStyle::Solid, pen);
  picture->SetDrawMode(mode);
  return {};
}

void RestorePlotView(Drawing& d) {
  DisplayState& s = d.Display;
  const PrintViewRecord& v = d.PrintView;
  const ViewRecord view{v.CentreX, v.CentreY, v.Width, v.Height};
  if (Canvas* picture = s.Picture) {
    MapViewOntoOutput(s, picture->Width(), picture->Height() - 2, view);
    Redraw(d, *picture);
  } else {
    MapViewOntoOutput(s, s.PictureWidth, s.PictureHeight - 2, view);
  }
}

}  // namespace qv::draw
