// The network editor as the user opens it under the window manager.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <string>

#include "frmluoimatbang.h"
#include "mainwindow.h"
#include "../../../desktop/tests/wait_for.h"

namespace qv::test {

// Shows the main window maximised and opens the network editor from its menu on
// `file` (empty: no file). The editor once the window manager has made it the
// active window; null, with the test failed saying why, when it does not come or
// is not made active.
inline frmLuoiMatBang* OpenEditorActive(frmRA2005& w, const std::string& file) {
  w.showMaximized();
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
