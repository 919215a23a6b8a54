// Printing the drawing to scale and its full preview: the sheet of the plot layout
// mapped onto the printer's page (or the drawing picture) and drawn by the drawing's
// own redraw, clipped to the plot area. The view of the drawing window is changed
// for this and put back from the drawing's PrintView by RestorePlotView.
#pragma once

#include <QPrinter>
#include <QRect>
#include <QTransform>

#include <string>

#include "drawing.h"
#include "plot_layout.h"

namespace qv::draw {

// The printer printing goes to, for the whole program, as the system's current
// printer is: the default installed printer, or a PDF file when there is none.
QPrinter& PlotPrinter();
// Its page in printer pixels and its name ("PDF" for a PDF file).
PrinterPage PlotPrinterPage(QPrinter& printer);

// The plot layout of the drawing's PlotSettings on `printer`, reading the drawing's
// extents, limits, PrintView and DefPoint1/DefPoint2. Returns PlotLayoutProblem.
std::string ComputePlotLayout(Drawing& d, QPrinter& printer);

// Maps `view` onto an output of `width` x `height` pixels (the height already less
// the two rows left out): screen size, centre and aspect, the current view, the zoom
// divisor and the pan origin. The virtual space is left as it is, so the virtual
// records stay valid whatever the output's proportions.
void MapViewOntoOutput(DisplayState& s, int width, int height, const ViewRecord& view);

// Maps `view` onto a page of `width` x `height` pixels at its exact scale. The redraw
// reaches pixels from the virtual records through a whole zoom divisor, which, taken
// straight for the page, would round the printed scale by an amount that depends on
// the size of the virtual space (the drawing's extents). So the virtual space is
// first widened as the redraw would widen it, then the view is mapped onto a grid of
// logical pixels whose divisor is whole and at least 2, each half a page pixel or
// finer where the virtual space is fine enough; the returned transform takes that
// grid onto the page's pixels, so that the view fills the page at exactly
// height / view.Height pixels to the world unit. The screen geometry left in
// `d.Display` is the logical grid's.
QTransform MapViewOntoPage(Drawing& d, int width, int height, const ViewRecord& view);

// The pixel rectangle between two world corners of the current mapping, as the clip
// of printing and of the preview takes it: the pixels of all four edges included,
// each where the redraw puts what lies on that edge (through the virtual space).
QRect WorldRectToPixels(const DisplayState& s, double minX, double minY, double maxX,
                        double maxY);

// Why the drawing's plot layout cannot be printed or previewed, empty when it can:
// the problem of PlotLayoutProblem, or a print scale whose sheet the drawing cannot
// be mapped onto. The drawing is drawn through its virtual space, whole numbers over
// the window it was built on, at its finest 5 times that window and at most
// kMaxVrtFactor times it. A sheet so small that one whole number of the finest space
// would be larger on the paper than a pixel of the screen (1/96 inch), where the
// drawing window itself stops zooming in, or so large that the largest space cannot
// hold it, is refused with the message of a sheet without size.
std::string PlotOutputProblem(const Drawing& d);

// Prints the sheet on `printer` (its output file when it prints to a file): black and
// white swapped in the palette, on white paper, clipped to the plot area. The palette
// and the picture's background colour are put back however printing ends; the view is
// not (RestorePlotView does it). Returns an empty text when the page was printed (or,
// printed to a file, what its save tells besides), otherwise the message telling why
// nothing (or not all) was printed. A layout that cannot be printed
// (PlotOutputProblem) opens no page and writes no file. An output file is saved as
// every file is (PrintSavingFile): one that could not be written keeps what it held,
// is named in the message with the reason and let go: the printer is left without an
// output file, so the next print asks for one.
std::string PrintDrawingToPlotter(Drawing& d, QPrinter& printer);

// The full preview in the drawing picture: the sheet widened to the picture's
// proportions, the drawing clipped to the sheet and the plot area, the sheet outlined
// in red. Returns the message when the layout cannot be shown (nothing is drawn).
std::string PreviewPlot(Drawing& d);

// The drawing picture back on the view of PrintView, redrawn.
void RestorePlotView(Drawing& d);

}  // namespace qv::draw
