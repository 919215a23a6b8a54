// The dialogs of the drawing window and its printing, reached by form name from the
// command core's dialog port. Each dialog exchanges its values through the drawing
// (CurrentBlockName, InsertParams, DefPoint1, the tables) and the command core
// (snap flags, the running command), then asks the window to redraw when it changed
// what is shown.
#pragma once

#include <QString>

#include <functional>
#include <string_view>

class QWidget;

namespace qv::draw {

class Drawing;
class CommandCore;
class LinetypeStage;

struct DrawingDialogContext {
  Drawing& drawing;
  CommandCore& core;
  QWidget* owner = nullptr;       // the drawing window
  std::function<void()> redraw;   // redraws the picture (may be empty in tests)
  // The window's save dialog: the name of a file to write, `suffix` added to a name
  // typed without an extension, its replacing asked about; empty when the user gave
  // none. Unset: the desktop's file dialog.
  std::function<QString(QWidget* parent, const QString& filter, const QString& suffix)> saveFileName = {};
  // Set while a dialog that opens the line-type chooser is open (the layer table
  // editor, the entity properties): line types the chooser loads from a file wait
  // there for that dialog's OK (layer_dialogs.h).
  LinetypeStage* linetypeStage = nullptr;
};

// What became of a dialog opened by its form name. As a truth value: whether the
// program has a dialog of that name.
struct OpenedDialog {
  bool available = false;
  // Closed by its OK (or left open beside the drawing, as the snap dialog and the
  // text box are); false after Cancel, Esc or the close box.
  bool confirmed = false;
  explicit operator bool() const { return available; }
};

// Opens the dialog with the form name ("FrmLayerCtrl", "FrmText", ...): modal, except
// the snap dialog, which stays open beside the drawing.
OpenedDialog OpenDrawingDialog(std::string_view form, DrawingDialogContext& ctx);

// The print menu's start: the command "Plot" at the step "Show", the current view
// kept as the drawing's PrintView (put back after printing and previewing), the
// extents recomputed, the view's corners as the default plot window; then the
// plot dialog.
void StartPlotCommand(DrawingDialogContext& ctx);
// The printing steps the commands reach ("Show", ...), and putting the drawing's
// view back after a print preview.
void RunPlotCommand(std::string_view option, DrawingDialogContext& ctx);
void RestoreDrawingAfterPlot(DrawingDialogContext& ctx);

// The groups behind OpenDrawingDialog; each answers "not available" for a form it
// does not own.
OpenedDialog OpenCommandDialog(std::string_view form, DrawingDialogContext& ctx);  // text, blocks, snap, colours, text styles
OpenedDialog OpenLayerDialog(std::string_view form, DrawingDialogContext& ctx);    // layers, line types, properties

}  // namespace qv::draw
