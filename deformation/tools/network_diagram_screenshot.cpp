// Draws the network diagram of a horizontal network file through the Qt canvas
// into PNG files (the whole sheet, its full print preview, and zoomed in on the
// middle) and prints it fitted to a page from its extents into a PDF file, as Tệp >
// In bản vẽ... offers it ("Extend", "Vừa khít"), without a display.
// Usage: quorvil_network_diagram_screenshot <out-dir> [data-file [design]]
// Without a file it draws the engine's sample network; its .XY must lie beside it
// under the upper-cased name.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <string>

#include "display.h"
#include "library.h"
#include "network_diagram.h"
#include "plot_print.h"
#include "qt_canvas.h"
#include "tcvn3.h"

namespace {

class PrintHost : public qv::Host {
 public:
  void ShowMessage(const std::string& text, const std::string& = {}) override {
    std::fprintf(stderr, "%s\n", qv::Tcvn3ToUtf8(text).c_str());
  }
  void SetProgress(int) override {}
  void SetIterationPanel(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  std::string path;
  if (argc > 2) {
    path = argv[2];
  } else {
    // The sample network, copied with its .XY under the name the diagram looks for.
    const QString sample = QStringLiteral(QUORVIL_SAMPLE_NETWORK);
    path = (out + QStringLiteral("/sample.txt")).toStdString();
    QFile::remove(QString::fromStdString(path));
    QFile::remove(out + QStringLiteral("/SAMPLE.XY"));
    QFile::copy(sample, QString::fromStdString(path));
    QFile::copy(sample.left(sample.size() - 3) + QStringLiteral("xy"),
                out + QStringLiteral("/SAMPLE.XY"));
  }
  const qv::PlanFileKind kind =
      argc > 3 ? qv::PlanFileKind::Design : qv::PlanFileKind::Network;

  QImage image(1200, 900, QImage::Format_RGB32);
  qv::draw::QtCanvas canvas(&image);
  qv::draw::Drawing d;
  d.Display.SetScreenSize(1200, 902);
  d.Display.Picture = &canvas;
  qv::Library lib;
  PrintHost host;
  const auto outcome = qv::DrawNetworkDiagram(
      path, kind, d, lib, host,
      [](const std::string&, const std::string&, const std::string&) {
        return std::optional<std::string>("10000");
      });
  if (outcome != qv::DiagramOutcome::Drawn) return 1;
  qv::draw::ZoomCmd(d, "Extents");
  image.save(out + QStringLiteral("/network_diagram.png"));
  // The print menu's start without its dialog: the view kept, the extents fitted.
  const qv::draw::ViewRecord& v = d.Display.CurrentView;
  d.PrintView = {v.CentreX, v.CentreY, v.Height, v.Width};
  qv::draw::CalcDrawingExt(d);
  d.PlotSettings.AreaMode = 1;
  d.PlotSettings.Fit = -1;
  QPrinter& printer = qv::draw::PlotPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(out + QStringLiteral("/network_diagram_page.pdf"));
  std::string problem = qv::draw::ComputePlotLayout(d, printer);
  if (problem.empty()) problem = qv::draw::PreviewPlot(d);
  if (problem.empty()) {
    image.save(out + QStringLiteral("/network_diagram_preview.png"));
    problem = qv::draw::PrintDrawingToPlotter(d, printer);
  }
  qv::draw::RestorePlotView(d);
  if (!problem.empty()) {
    host.ShowMessage(problem);
    return 1;
  }
  qv::draw::ZoomCmd(d, "Plus", 600, 450);
  qv::draw::ZoomCmd(d, "Plus", 600, 450);
  image.save(out + QStringLiteral("/network_diagram_zoomed.png"));
  return 0;
}
