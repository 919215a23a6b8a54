/*
 * Tries the command dialogs first, then the layer dialogs, by form name.
 */
#include "drawing_dialogs.h"

namespace qv::draw {

OpenedDialog OpenDrawingDialog(std::string_view form, DrawingDialogContext& ctx) {
  if (const OpenedDialog opened = OpenCommandDialog(form, ctx)) return opened;
  return OpenLayerDialog(form, ctx);
}

}  // namespace qv::draw
