// The shell's one drawing window: made when a drawing is first shown, then kept for
// the main window's life. The network diagram and the deformation drawings draw into
// its database and show it through the hook.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "frmchuyendich.h"

namespace qv {

class frmRA2005;
class frmVPORT;

class ShellDrawingWindow : public QObject {
  Q_OBJECT

 public:
  // Owned by `main` (a child object); the window itself has no owner, so hiding the
  // main window leaves it shown.
  explicit ShellDrawingWindow(frmRA2005& main);
  ~ShellDrawingWindow() override;

  // The window, made on first use with its option palette.
  frmVPORT& Window();
  bool IsMade() const { return window_ != nullptr; }
  // The main window hidden, the drawing window shown zoomed to its extents with no
  // command running.
  void ShowDrawing();
  // What the deformation dialog and the network diagram action use.
  DeformationDrawingWindow Hook();

 private:
  frmRA2005& main_;
  std::unique_ptr<frmVPORT> window_;
};

// The main window's drawing window (the one object, made on the first call).
ShellDrawingWindow& DrawingWindowOf(frmRA2005& main);

}  // namespace qv
