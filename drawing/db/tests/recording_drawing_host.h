// A drawing host for tests: records messages, status texts and the program's end;
// fonts, printer and clock are set by the test.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drawing_host.h"

namespace qv::draw {

class RecordingDrawingHost : public DrawingHost {
 public:
  void ShowMessage(const std::string& text, const std::string& = {}) override {
    messages.push_back(text);
  }
  void SetProgress(int) override {}
  void SetIterationPanel(const std::string&) override {}
  void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
  bool ScreenHasFont(const std::string& face) override { return !missingFonts.count(face); }
  bool PrinterHasFont(const std::string& face) override { return !missingFonts.count(face); }
  std::optional<PrinterPage> CurrentPrinter() override { return printer; }
  void EndProgram() override { ++programEnds; }
  double SecondsSinceMidnight() override { return clock; }

  std::vector<std::string> messages;
  std::vector<std::string> statusTexts;
  int programEnds = 0;
  std::set<std::string> missingFonts;
  std::optional<PrinterPage> printer = PrinterPage{"PDF", 794, 1123, 15, 15};
  double clock = 0;
};

}  // namespace qv::draw
