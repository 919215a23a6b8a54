// The host of a drawing the shell builds without the drawing window: its messages go
// to the main window, and ending the program goes through the shell's hook.
#pragma once

#include <string>

#include "drawing_host.h"
#include "shellservices.h"
#include "uihooks.h"

namespace qv {

class ShellDrawingHost : public draw::NullDrawingHost {
 public:
  ShellDrawingHost(ShellServices& shell, UiHooks& hooks) : shell_(shell), hooks_(hooks) {}
  void ShowMessage(const std::string& text, const std::string& caption = {}) override {
    shell_.ShowMessage(text, caption);
  }
  void EndProgram() override {
    if (hooks_.endProgram) hooks_.endProgram();
  }

 private:
  ShellServices& shell_;
  UiHooks& hooks_;
};

}  // namespace qv
