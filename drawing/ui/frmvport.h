// The drawing window: a menu bar, the drawing picture, a toolbar and a status bar
// of four panels, both docked at the bottom edge. Its menus, toolbar and panels
// start the commands of the command core; the picture forwards the mouse and the
// keyboard to it. The window holds its drawing and command state for its whole
// life; closing it asks about changes not yet saved, hides the windows it owns and
// shows the main window again.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "commands.h"
#include "drawing.h"
#include "drawing_dialogs.h"
#include "uihooks.h"

class QAction;
class QLabel;
class QToolBar;

namespace qv {

class picVPORT;

class frmVPORT : public QMainWindow {
  Q_OBJECT

 public:
  // `mainWindow` (not owned) is shown again when this window closes.
  explicit frmVPORT(QWidget* mainWindow = nullptr);
  ~frmVPORT() override;

  // The window's drawing (made with the window, InitKestDrawing done).
  draw::Drawing& Database();
  draw::CommandCore& Core();
  picVPORT* Picture();
  // Shows the window (maximised, modeless), zooms to the drawing's extents and
  // ends the running command: the palette and the windows it owns are put away and
  // status panel 2 is empty. The drawing counts as shown anew: status panel 3 names
  // its current layer, and it has no changes and no file yet.
  void ShowZoomedToExtents();
  // Whether the drawing differs from what it was when shown or last saved: what a
  // save would write now is compared with what it would have written then, so every
  // edit a DXF file keeps counts, and an edit undone by hand does not. The header's
  // extents do not count: they are the view's measure of the drawing, and zooms,
  // redraws and prints move them.
  bool HasUnsavedChanges() const;
  // Asked before the drawing shown goes, closed or replaced by a new one. The clicks
  // of the running command are given up first, so that a Move, Copy, Scale or Rotate
  // left before its last click puts the drawing back as it was. When it has
  // unsaved changes, the question Ghi / Không ghi / Hủy. True when it may go (no
  // changes, the window not shown, saved, or Không ghi); false keeps it (Hủy, or a
  // save that did not happen). The question says what follows: the window closes, or
  // (`replaced`) a new drawing takes this one's place in it.
  bool MayDiscardDrawing(bool replaced = false);
  // The option palette the starters show (not owned; null: none).
  void SetOptionPalette(draw::OptionPalette* palette);

  // A click on status panel 1..4 (also reachable from outside the window).
  void sbStatusBar_PanelClick(int panel);
  // Text of status panel 1..4 (TCVN3 bytes).
  void SetPanelText(int panel, const std::string& text);
  QString PanelText(int panel) const;

  // Desktop services the window uses; the defaults are the desktop's own boxes.
  // Tests and the shell put their own in.
  using MessageHandler = std::function<void(QWidget* parent, const QString& caption, const QString& text)>;
  // The save dialog (see AskSaveFileName): the name to write, `suffix` added to a
  // name typed without an extension before the replacing of a file is asked about.
  using SaveFileHandler =
      std::function<QString(QWidget* parent, const QString& filter, const QString& suffix)>;
  // The question about unsaved changes at closing: Ghi, Không ghi or Hủy.
  using SaveAnswer = qv::SaveAnswer;
  using SaveQuestionHandler =
      std::function<SaveAnswer(QWidget* parent, const QString& caption, const QString& text)>;
  void SetMessageHandler(MessageHandler handler);
  void SetSaveFileHandler(SaveFileHandler handler);
  void SetSaveQuestionHandler(SaveQuestionHandler handler);
  // What closing does to bring the main window back (the default shows it).
  void SetShowMainWindow(std::function<void()> show);
  // The zoom factor taken from the option palette (DrawingHost::TakePaletteZoomFactor).
  void SetPaletteZoomFactor(std::function<draw::PaletteNumber()> source);
  // What ending the program does (the default quits the application).
  void SetEndProgram(std::function<void()> end);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class WindowHost;
  class WindowPanels;
  class WindowDialogs;
  class PaletteForwarder;
  friend class WindowHost;

  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  void MenuItem(std::string_view item);
  void ToolbarButton(std::string_view key);
  // True when the dialog was confirmed (OpenedDialog).
  bool OpenDialog(std::string_view form);
  void SaveDxf();
  // The save dialog's answer, ".dxf" added to a name without an extension; empty
  // when the user gave no name. An existing file of that name has been asked about.
  QString AskDxfName();
  // Writes the drawing to `path`; it then counts as saved there.
  bool WriteDrawing(const QString& path);
  size_t ContentDigest() const;
  void MarkSaved();
  // The drawing as shown is taken down only before the first thing the user does
  // with it (a command, a click, a key): showing a large drawing costs no extra DXF text.
  void MarkShown();
  void TakeShownDigest();
  void StartPrint();
  void RedrawPicture();
  // What the dialogs and the printing steps work on: this window's drawing, command
  // state, redraw and save dialog.
  draw::DrawingDialogContext DialogContext();
  // Closes or hides the windows this window owns (palette, text box, snap dialog).
  void PutAwayOwnedWindows();

  QPointer<QWidget> mainWindow_;
  std::unique_ptr<WindowHost> host_;
  std::unique_ptr<draw::Drawing> drawing_;
  std::unique_ptr<WindowPanels> panels_;
  std::unique_ptr<WindowDialogs> dialogs_;
  std::unique_ptr<PaletteForwarder> palette_;
  std::unique_ptr<draw::CommandCore> core_;
  picVPORT* picture_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QAction* zoomPrevious_ = nullptr;
  std::array<QLabel*, 4> panelLabels_{};
  MessageHandler message_;
  SaveFileHandler saveFile_;
  SaveQuestionHandler saveQuestion_;
  std::function<void()> showMainWindow_;
  // The drawing as shown or last saved (a digest of its DXF text) and its file.
  size_t savedDigest_ = 0;
  bool shownDigestPending_ = true;
  QString savedPath_;
  bool shownBefore_ = false;
  std::function<draw::PaletteNumber()> zoomFactor_;
  std::function<void()> endProgram_;
};

}  // namespace qv
