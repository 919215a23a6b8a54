// A host for tests: records every message, progress value and status text.
#pragma once

#include <string>
#include <vector>

#include "host.h"

namespace qv {

class RecordingHost : public Host {
 public:
  struct Message {
    std::string text;
    std::string caption;
  };

  void ShowMessage(const std::string& text, const std::string& caption = {}) override {
    messages.push_back({text, caption});
  }
  void SetProgress(int value) override { progress.push_back(value); }
  void SetIterationPanel(const std::string& text) override { iterationPanel.push_back(text); }

  std::vector<Message> messages;
  std::vector<int> progress;
  std::vector<std::string> iterationPanel;  // every text shown in status panel 5, in order
};

}  // namespace qv
