// Pictures of the plot dialog, its sketch window and the full preview of a small
// drawing, and the messages of a refused scale and of a print file that cannot be
// written, drawn without a display. Usage: quorvil_plot_screenshot <out-dir>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <clocale>
#include <cmath>
#include <cstdio>

#include "apptitle.h"
#include "commands.h"
#include "display.h"
#include "drawing_dialogs.h"
#include "frmplotconfig.h"
#include "plot_print.h"
#include "qt_canvas.h"
#include "tcvn3.h"
#include "uihooks.h"

using namespace qv::draw;

namespace {

// Keeps the drawing's messages, as the drawing window would show them.
class MessageHost : public NullDrawingHost {
 public:
  void ShowMessage(const std::string& text, const std::string& = {}) override { last = text; }
  std::string last;
};

// The program's message box with `tcvn3` in it.
bool SaveMessage(const std::string& tcvn3, const QString& file) {
  const auto box = qv::NewMessageBox(nullptr, QString::fromLatin1(qv::AppTitle.data(), qv::AppTitle.size()),
                                     QString::fromStdString(qv::Tcvn3ToUtf8(tcvn3)));
  box->show();
  box->adjustSize();
  return box->grab().save(file);
}

void Line(Drawing& d, double x1, double y1, double x2, double y2, int16_t color = 256) {
  d.DefObjToLayer(kLine, 1, kLinetypeContinuous, color);
  d.DefPoint1 = {x1, y1, 0};
  d.DefPoint2 = {x2, y2, 0};
  d.AddEnt(kLine, 0);
}

void Circle(Drawing& d, double x, double y, double r, int16_t color) {
  d.DefObjToLayer(kCircle, 1, kLinetypeContinuous, color);
  d.DefPoint1 = {x, y, 0};
  d.DefPoint2 = {x + r, y, 0};
  d.AddEnt(kCircle, 0);
}

// A site plan of sorts: a grid, a few circles and a traverse.
void FillDrawing(Drawing& d) {
  for (int i = 0; i <= 20; ++i) {
    Line(d, i * 10, 0, i * 10, 150, 8);
    if (i <= 15) Line(d, 0, i * 10, 200, i * 10, 8);
  }
  for (int i = 0; i < 6; ++i) Circle(d, 30 + i * 28, 40 + 12 * std::sin(i), 6, static_cast<int16_t>(1 + i));
  const double px[] = {15, 60, 95, 140, 185, 170, 110, 40, 15};
  const double py[] = {20, 35, 80, 60, 110, 140, 125, 130, 20};
  for (int i = 0; i + 1 < 9; ++i) Line(d, px[i], py[i], px[i + 1], py[i + 1]);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(out);

  MessageHost host;
  Drawing d(&host);
  if (!d.InitKestDrawing()) return 1;
  QImage image(640, 482, QImage::Format_RGB32);
  QtCanvas picture(&image);
  d.Display.Picture = &picture;
  d.Display.BackColor = MakeRgb(0, 0, 0);
  d.Display.SetScreenSize(640, 482);
  FillDrawing(d);
  ZoomCmd(d, "Extents");
  CommandCore core(d, nullptr, nullptr, nullptr);
  DrawingDialogContext ctx{d, core, nullptr, {}};

  const ViewRecord& v = d.Display.CurrentView;
  d.PrintView = {v.CentreX, v.CentreY, v.Height, v.Width};
  core.State.CurrentCommand = "Plot";
  core.State.CommandOption = "Show";
  d.DefPoint1 = {40, 30, 0};
  d.DefPoint2 = {160, 100, 0};
  bool ok = image.save(out + QStringLiteral("/plot-drawing.png"));

  {
    FrmPlotConfig dialog(ctx, PlotPrinter());
    dialog.show();
    ok = dialog.grab().save(out + QStringLiteral("/plot-dialog.png")) && ok;
    dialog.optPlotParameters[3]->click();  // the picked window
    dialog.ChkFit->click();                 // at a scale
    dialog.optUnits[0]->click();            // in inches
    ok = dialog.grab().save(out + QStringLiteral("/plot-dialog-scale.png")) && ok;
    dialog.ChkFit->click();  // fitted again for the previews
    FrmPreview sketch(d.PlotSettings, &dialog);
    sketch.show();
    ok = sketch.grab().save(out + QStringLiteral("/plot-sketch.png")) && ok;
  }
  {
    // A scale whose sheet the drawing cannot be drawn on: refused, the dialog open.
    const PlotSettingsRecord kept = d.PlotSettings;
    FrmPlotConfig dialog(ctx, PlotPrinter());
    dialog.show();
    dialog.ChkFit->click();
    dialog.txtPrintUnits->setText(QStringLiteral("1e30"));
    dialog.txtPrintUnits->setModified(true);
    host.last.clear();
    dialog.cmdPrint->click();
    ok = !host.last.empty() && dialog.isVisible() && ok;
    ok = dialog.grab().save(out + QStringLiteral("/plot-dialog-refused-scale.png")) && ok;
    ok = SaveMessage(host.last, out + QStringLiteral("/plot-message-refused-scale.png")) && ok;
    d.PlotSettings = kept;
  }
  ok = PreviewPlot(d).empty() && ok;
  ok = image.save(out + QStringLiteral("/plot-preview.png")) && ok;
  // The printed page of the same layout, as a PDF file.
  PlotPrinter().setOutputFormat(QPrinter::PdfFormat);
  PlotPrinter().setOutputFileName(out + QStringLiteral("/plot-page.pdf"));
  ok = PrintDrawingToPlotter(d, PlotPrinter()).empty() && ok;
  RestorePlotView(d);
  // A print to a file in a folder that is not there: the file is named with the reason.
  PlotPrinter().setOutputFileName(out + QString::fromUtf8("/bản in chưa có/lưới khống chế.pdf"));
  const std::string failed = PrintDrawingToPlotter(d, PlotPrinter());
  ok = !failed.empty() && SaveMessage(failed, out + QStringLiteral("/plot-message-print-file.png")) && ok;
  RestorePlotView(d);
  d.Display.Picture = nullptr;
  if (!ok) std::fprintf(stderr, "a picture could not be made\n");
  return ok ? 0 : 1;
}
