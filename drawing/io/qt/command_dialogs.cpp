/*
 * Opens the dialogs that drawing commands ask for by form name, working on the context's drawing
 * and shared core state. OpenCommandDialog sends each known name to its dialog or helper and
 * reports whether it knew the name. The colour and text-style helpers compare the drawing before
 * and after the dialog and call the context's redraw callback only when something changed.
 */
#include <algorithm>
#include <vector>

#include "command_dialogs.h"
#include "commands.h"
#include "drawing.h"
#include "drawing_dialogs.h"

namespace qv::draw {

namespace {

bool SameStyles(const std::vector<TextStyleRecord>& a, const std::vector<TextStyleRecord>& b) {
  // The four-iterator std::equal makes tables of different lengths compare unequal instead of
  // reading past the end of b.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const TextStyleRecord& x, const TextStyleRecord& y) {
                      // Only name, font, height and width factor are compared, so a change in any
                      // other field causes no redraw.
                      return x.Name == y.Name && x.FontName == y.FontName &&
                             x.Height == y.Height && x.WidthFactor == y.WidthFactor;
                    });
}

void Redraw(DrawingDialogContext& ctx) {
  // The redraw callback is optional; an empty one is skipped.
  if (ctx.redraw) ctx.redraw();
}

// The Format menu's colour item: the by-layer swatch shows the current layer's
// colour, the current colour is preset and the confirmed one becomes current.
void ChooseCurrentColour(DrawingDialogContext& ctx) {
  Drawing& d = ctx.drawing;
  if (d.IsLayerIndex(d.CurrentLayer)) {
    // The colour is clamped to 0..256 so it indexes the palette in range; entry 256 is set before
    // the palette is copied, so that change alone triggers no redraw.
    const int32_t layerColour =
        std::clamp<int32_t>(d.Layers[static_cast<size_t>(d.CurrentLayer)].Color, 0, 256);
    d.ColorPalette[256] = d.ColorPalette[static_cast<size_t>(layerColour)];
  }
  const auto palette = d.ColorPalette;
  ctx.core.ChosenColor = std::clamp<int32_t>(d.CurrentColor, 0, 256);
  ChooseColor(d, ctx.core.ChosenColor, ctx.owner);
  d.CurrentColor = ctx.core.ChosenColor;
  if (palette != d.ColorPalette) Redraw(ctx);
}

void EditTextStyles(DrawingDialogContext& ctx) {
  const std::vector<TextStyleRecord> before = ctx.drawing.TextStyles;
  // The dialog writes the chosen style into a local, which is copied back after the dialog is
  // destroyed at the end of the block.
  int32_t chosen = ctx.core.ChosenTextStyle;
  {
    FrmTextStyle dialog(ctx.drawing, chosen, ctx.owner);
    dialog.exec();
  }
  ctx.core.ChosenTextStyle = chosen;
  if (!SameStyles(before, ctx.drawing.TextStyles)) Redraw(ctx);
}

}  // namespace

bool OpenCommandDialog(std::string_view form, DrawingDialogContext& ctx) {
  if (form == "FrmText") {
    ShowTextBox(ctx.drawing, ctx.owner);
  } else if (form == "FrmBlocks") {
    FrmBlocks dialog(ctx.drawing, ctx.owner);
    dialog.exec();
  } else if (form == "FrmBlockMake") {
    FrmBlockMake dialog(ctx.drawing, ctx.owner);
    dialog.exec();
  } else if (form == "FrmOSnapMode") {
    ShowSnapDialog(ctx.core, ctx.owner);
  } else if (form == "FrmColorPallette") {
    ChooseCurrentColour(ctx);
  } else if (form == "FrmTextStyle") {
    EditTextStyles(ctx);
  } else if (form == "frmNewStr") {
    ctx.core.NewNameResult = AskNewName(ctx.core.NewNameMode, ctx.core.NewNameResult, ctx.owner);
  } else {
    // An unknown name returns false and opens nothing.
    return false;
  }
  return true;
}

}  // namespace qv::draw
