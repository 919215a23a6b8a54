// The steps of the drawing window's Plot command: the plot dialog, the full preview,
// printing, and the view put back afterwards.
#include <QFileDialog>

#include "commands.h"
#include "display.h"
#include "drawing_dialogs.h"
#include "frmplotconfig.h"
#include "plot_print.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

void EndCommand(CommandState& state) {
  state.CurrentCommand = "End";
  state.CommandOption.clear();
}

// A PDF printer without an output file asks for one; false when none was chosen.
bool HasOutputFile(QPrinter& printer, const DrawingDialogContext& ctx) {
  if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
    return true;
  const QString path =
      ctx.saveFileName ? ctx.saveFileName(ctx.owner, QStringLiteral("*.pdf (*.pdf)"), QStringLiteral("pdf"))
                       : QFileDialog::getSaveFileName(ctx.owner, QString::fromUtf8("In bản vẽ"), QString(),
                                                      QStringLiteral("*.pdf"));
  if (path.isEmpty()) return false;
  printer.setOutputFileName(path);
  return true;
}

// The picture shows another view than the one kept when printing started: the
// full preview's.
bool ShowsPreview(const Drawing& d) {
  const ViewRecord& v = d.Display.CurrentView;
  const PrintViewRecord& p = d.PrintView;
  if (!(p.Width > 0 && p.Height > 0)) return false;
  return v.CentreX != p.CentreX || v.CentreY != p.CentreY || v.Width != p.Width ||
         v.Height != p.Height;
}

void Print(DrawingDialogContext& ctx) {
  Drawing& d = ctx.drawing;
  QPrinter& printer = PlotPrinter();
  if (!HasOutputFile(printer, ctx)) return;
  const std::string failure = PrintDrawingToPlotter(d, printer);
  if (!failure.empty()) d.Host().ShowMessage(failure);
}

}  // namespace

void StartPlotCommand(DrawingDialogContext& ctx) {
  Drawing& d = ctx.drawing;
  CommandState& state = ctx.core.State;
  state.CurrentCommand = "Plot";
  state.CommandOption = "Show";
  d.Status(T("Mở tệp"));
  const ViewRecord& v = d.Display.CurrentView;
  d.PrintView = {v.CentreX, v.CentreY, v.Height, v.Width};
  CalcDrawingExt(d);
  d.DefPoint1.X = v.CentreX - v.Width / 2;
  d.DefPoint1.Y = v.CentreY - v.Height / 2;
  d.DefPoint2.X = v.CentreX + v.Width / 2;
  d.DefPoint2.Y = v.CentreY + v.Height / 2;
  RunPlotCommand(state.CommandOption, ctx);
}

void RunPlotCommand(std::string_view option, DrawingDialogContext& ctx) {
  CommandState& state = ctx.core.State;
  std::string step(option);
  // "Show" comes back with the step the dialog left ("Cancel" when it was closed by
  // "Thoát in", Esc or its close box).
  for (;;) {
    state.CommandOption = step;
    if (step != "Show") break;
    {
      FrmPlotConfig dialog(ctx, PlotPrinter());
      dialog.exec();
    }
    step = state.CommandOption;
  }
  Drawing& d = ctx.drawing;
  if (step == "Cancel") {
    // Leaving from a full preview (a toolbar button brought the dialog back) shows
    // the drawing as it was, not the sheet.
    if (ShowsPreview(d)) RestorePlotView(d);
    EndCommand(state);
  } else if (step == "Preview") {
    const std::string problem = PreviewPlot(d);
    if (!problem.empty()) d.Host().ShowMessage(problem);
  } else if (step == "Plot") {
    Print(ctx);
    RestoreDrawingAfterPlot(ctx);
    EndCommand(state);
  }
  // Any other step ("PlotWindow", "PartialPreview") waits for the mouse or a
  // toolbar button.
}

void RestoreDrawingAfterPlot(DrawingDialogContext& ctx) { RestorePlotView(ctx.drawing); }

}  // namespace qv::draw
