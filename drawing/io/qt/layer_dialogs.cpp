/*
 * Handles no layer forms: OpenLayerDialog returns false for every name it is given.
 */
#include "drawing_dialogs.h"

namespace qv::draw {

bool OpenLayerDialog(std::string_view, DrawingDialogContext&) { return false; }

}  // namespace qv::draw
