// The drawing window: a menu bar, the drawing picture, a toolbar and a status bar
// of four panels, both docked at the bottom edge. Its menus, toolbar and panels
// start the commands of the command core; the picture forwards the mouse and the
// keyboard to it. The window holds its drawing and command state for its whole
// life; closing it shows the main window again.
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
  // leaves no command running.
  void ShowZoomedToExtents();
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
  using SaveFileHandler = std::function<QString(QWidget* parent, const QString& filter)>;
  void SetMessageHandler(MessageHandler handler);
  void SetSaveFileHandler(SaveFileHandler handler);
  // The zoom factor typed in the option palette (none: no number there).
  void SetPaletteZoomFactor(std::function<std::optional<double>()> source);
  // What ending the program does (the default quits the application).
  void SetEndProgram(std::function<void()> end);

 protected:
  void closeEvent(QCloseEvent* event) override;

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
  void OpenDialog(std::string_view form);
  void SaveDxf();
  void StartPrint();
  void RedrawPicture();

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
  std::function<std::optional<double>()> zoomFactor_;
  std::function<void()> endProgram_;
};

}  // namespace qv
