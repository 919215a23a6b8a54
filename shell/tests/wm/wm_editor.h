// The main window and the network editor as the user opens them under the window
// manager.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "frmluoimatbang.h"
#include "mainwindow.h"
#include "../../../desktop/tests/wait_for.h"

namespace qv::test {

// Shows `window` maximised, as the program shows its main window, and waits until
// the window manager has made it the active window: a user opens a menu only once
// the window is there, and a window opened from it before it is mapped may be left
// behind it.
inline ::testing::AssertionResult ShowMaximizedActive(QWidget& window) {
  window.showMaximized();
  return WaitFor([&window] { return QApplication::activeWindow() == &window; },
                 "the main window to be the active window");
}

// Shows the main window maximised and opens the network editor from its menu on
// `file` (empty: no file). The editor once the window manager has made it the
// active window; null, with the test failed saying why, when it does not come or
// is not made active.
inline frmLuoiMatBang* OpenEditorActive(frmRA2005& w, const std::string& file) {
  EXPECT_TRUE(ShowMaximizedActive(w));
  w.CurrentDataFile() = file;
  w.mnuLuoiMatBang->trigger();
  auto* editor = w.findChild<frmLuoiMatBang*>();
  EXPECT_NE(editor, nullptr) << "the network editor did not open";
  if (!editor) return nullptr;
  const auto active = WaitFor([&] { return QApplication::activeWindow() == editor; },
                              "the network editor to be the active window");
  EXPECT_TRUE(active);
  return active ? editor : nullptr;
}

}  // namespace qv::test
