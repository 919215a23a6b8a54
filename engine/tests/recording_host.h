// A host for tests: records every message, progress value and status text.
#pragma once

#include <functional>
#include <string>
#include <utility>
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

// A host that acts the first time a job shows its progress, which it does once
// it has read its data.
class ActingHost : public RecordingHost {
 public:
  std::function<void()> act;
  void SetProgress(int value) override {
    RecordingHost::SetProgress(value);
    if (act) std::exchange(act, nullptr)();
  }
};

}  // namespace qv
