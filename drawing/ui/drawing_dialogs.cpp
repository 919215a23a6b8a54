#include "drawing_dialogs.h"

namespace qv::draw {

bool OpenDrawingDialog(std::string_view form, DrawingDialogContext& ctx) {
  return OpenCommandDialog(form, ctx) || OpenLayerDialog(form, ctx);
}

}  // namespace qv::draw
