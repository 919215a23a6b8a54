// Recording fakes of the drawing window's ports for the command tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands.h"

namespace qv::draw {

// Keeps only the last text set on each panel number.
class RecordingPanels : public StatusPanels {
 public:
  void SetPanelText(int panel, const std::string& text) override { panels[panel] = text; }
  std::map<int, std::string> panels;
};

class RecordingPalette : public OptionPalette {
 public:
  void Show(const std::string& caption) override { captions.push_back(caption); }
  void ShowSelect() override { ++selects; }
  // An index never set comes back as an empty string, not nullopt, and is added to boxes.
  std::optional<std::string> BoxText(int index) override { return boxes[index]; }
  std::string StyleText() override { return style; }
  std::string JustifyText() override { return justify; }
  void SetBoxText(int index, const std::string& text) override { boxes[index] = text; }
  std::vector<std::string> captions;
  std::map<int, std::string> boxes;
  std::string style, justify;
  int selects = 0;
};

class RecordingDialogs : public CommandDialogs {
 public:
  // Records the form, then runs onOpen before returning, so a test can change the drawing as the
  // dialog would before the caller reads it.
  bool Open(std::string_view form) override {
    opened.emplace_back(form);
    if (onOpen) onOpen(form);
    return confirms;
  }
  std::function<void(std::string_view)> onOpen;  // what the dialog does
  bool confirms = true;                          // closed by its OK
  void PlotCommand(std::string_view option) override { plots.emplace_back(option); }
  // Counts calls so a test can check how many times the drawing was restored.
  void RestoreDrawing() override { ++restores; }
  std::vector<std::string> opened, plots;
  int restores = 0;
};

}  // namespace qv::draw
