// The main window as the program starts it, for the picture tools: the
// desktop's services, the system's controls in the program's dialog font and
// the stored settings loaded; only ending the program is left to the tool.
#pragma once

#include "mainwindow.h"
#include "startup.h"

namespace qv::tool {

struct ProgramFonts : UiFonts {
  ProgramFonts() { SetSystemUiFonts(QStringLiteral("RO Zidu Ruvuv")); }
};

inline UiHooks ToolHooks() {
  UiHooks hooks = DesktopUiHooks();
  hooks.endProgram = [] {};
  return hooks;
}

// The fonts are set before the window is made and outlive it.
struct LoadedWindow {
  LoadedWindow() {
    w.SetUiFonts(&fonts);
    w.Load();
  }
  ProgramFonts fonts;
  frmRA2005 w{ToolHooks()};
};

}  // namespace qv::tool
