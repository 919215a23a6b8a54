#include <algorithm>
#include <vector>

#include "command_dialogs.h"
#include "commands.h"
#include "drawing.h"
#include "drawing_dialogs.h"

namespace qv::draw {

namespace {

bool SameStyles(const std::vector<TextStyleRecord>& a, const std::vector<TextStyleRecord>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const TextStyleRecord& x, const TextStyleRecord& y) {
                      return x.Name == y.Name && x.FontName == y.FontName &&
                             x.Height == y.Height && x.WidthFactor == y.WidthFactor;
                    });
}

void Redraw(DrawingDialogContext& ctx) {
  if (ctx.redraw) ctx.redraw();
}

// The colour chooser over the core's ChosenColor, which the opener presets and
// reads back (the Format menu: the current colour, with the by-layer swatch set).
// True when a colour was chosen.
bool ChooseCoreColour(DrawingDialogContext& ctx) {
  const auto palette = ctx.drawing.ColorPalette;
  // A preset outside 0..256 is shown as the nearest number; Cancel keeps it as it was.
  int32_t chosen = std::clamp<int32_t>(ctx.core.ChosenColor, 0, 256);
  const bool confirmed = ChooseColor(ctx.drawing, chosen, ctx.owner, ctx.core.ChoosingLayerColor);
  if (confirmed) ctx.core.ChosenColor = chosen;
  if (palette != ctx.drawing.ColorPalette) Redraw(ctx);
  return confirmed;
}

// True when "Chấp nhận" handed the dialog's edits over.
bool EditTextStyles(DrawingDialogContext& ctx) {
  const std::vector<TextStyleRecord> before = ctx.drawing.TextStyles;
  int32_t chosen = ctx.core.ChosenTextStyle;
  bool applied = false;
  {
    FrmTextStyle dialog(ctx.drawing, chosen, ctx.owner);
    dialog.exec();
    applied = dialog.Applied();
  }
  ctx.core.ChosenTextStyle = chosen;
  if (!SameStyles(before, ctx.drawing.TextStyles)) Redraw(ctx);
  return applied;
}

}  // namespace

OpenedDialog OpenCommandDialog(std::string_view form, DrawingDialogContext& ctx) {
  // The text box and the snap dialog stay open; the text style dialog hands its
  // edits over on "Chấp nhận", which leaves it open.
  bool confirmed = true;
  if (form == "FrmText") {
    ShowTextBox(ctx.drawing, ctx.core, ctx.owner);
  } else if (form == "FrmBlocks") {
    FrmBlocks dialog(ctx.drawing, ctx.owner);
    confirmed = dialog.exec() == QDialog::Accepted;
  } else if (form == "FrmBlockMake") {
    FrmBlockMake dialog(ctx.drawing, ctx.owner);
    confirmed = dialog.exec() == QDialog::Accepted;
  } else if (form == "FrmOSnapMode") {
    ShowSnapDialog(ctx.core, ctx.owner);
  } else if (form == "FrmColorPallette") {
    confirmed = ChooseCoreColour(ctx);
  } else if (form == "FrmTextStyle") {
    confirmed = EditTextStyles(ctx);
  } else if (form == "frmNewStr") {
    ctx.core.NewNameResult = AskNewName(ctx.core.NewNameMode, ctx.core.NewNameResult, ctx.owner);
    confirmed = !ctx.core.NewNameResult.empty();  // Huỷ bỏ answers no name
  } else {
    return {};
  }
  return {true, confirmed};
}

}  // namespace qv::draw
