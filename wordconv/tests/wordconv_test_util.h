// A recording stand-in for the converter's window.
#pragma once

#include <string>
#include <vector>

#include "tcvn3.h"
#include "wordops.h"

namespace qv::wordconv::test {

// Stands in for ConverterHost by recording instead of acting: it counts yields, keeps each message
// turned from TCVN3 into UTF-8, and keeps every path it is asked to open.
struct RecordingHost : ConverterHost {
  int yields = 0;
  std::vector<std::string> messages;  // UTF-8
  std::vector<std::string> opened;
  void Yield() override { ++yields; }
  void ShowMessage(const std::string& text) override { messages.push_back(Tcvn3ToUtf8(text)); }
  void OpenDocument(const std::string& path) override { opened.push_back(path); }
};

inline std::string Utf8(const std::u32string& s) { return ToUtf8(s); }

}  // namespace qv::wordconv::test
