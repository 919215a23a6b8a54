// The network editor as the user opens it under the window manager.
#pragma once

#include <QApplication>

#include <string>

#include "frmluoimatbang.h"
#include "mainwindow.h"
#include "../x_display.h"

namespace qv::test {

// Shows the main window maximised and opens the network editor from its menu on
// `file` (empty: no file). The editor once the window manager has made it the
// active window; null when it does not come or is not made active.
inline frmLuoiMatBang* OpenEditorActive(frmRA2005& w, const std::string& file) {
  w.showMaximized();
  w.CurrentDataFile() = file;
  w.mnuLuoiMatBang->trigger();
  auto* editor = w.findChild<frmLuoiMatBang*>();
  if (!editor || !Pump([&] { return QApplication::activeWindow() == editor; }, 5000)) return nullptr;
  return editor;
}

}  // namespace qv::test
