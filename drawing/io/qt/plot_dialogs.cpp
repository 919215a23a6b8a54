/*
 * Both plot entry points accept their arguments and do nothing.
 */
#include "drawing_dialogs.h"

namespace qv::draw {

void RunPlotCommand(std::string_view, DrawingDialogContext&) {}
void RestoreDrawingAfterPlot(DrawingDialogContext&) {}

}  // namespace qv::draw
