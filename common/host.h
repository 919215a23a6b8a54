// What code without a window needs of the user interface. The windows implement
// it; tests use a recording fake. A job never blocks on a dialog inside the
// engine: it asks the host.
#pragma once

#include <string>

namespace qv {

class Host {
 public:
  virtual ~Host() = default;
  // Texts are TCVN3 bytes. An empty caption means the program title.
  virtual void ShowMessage(const std::string& text, const std::string& caption = {}) = 0;
  virtual void SetProgress(int value) = 0;              // progress bar 0..100
  virtual void SetIterationPanel(const std::string& text) = 0;  // status panel 5
};

// A host that does nothing; the default for headless runs.
class NullHost : public Host {
 public:
  void ShowMessage(const std::string&, const std::string& = {}) override {}
  void SetProgress(int) override {}
  void SetIterationPanel(const std::string&) override {}
};

}  // namespace qv
