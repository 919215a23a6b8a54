// The lines of a transformation report for the tests that read them back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tcvn3.h"

namespace qv {

// The report's lines in UTF-8, split at CR LF; text after the last CR LF fails.
inline std::vector<std::string> ReportLines(const std::string& report) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t pos; (pos = report.find("\r\n", start)) != std::string::npos; start = pos + 2)
    lines.push_back(Tcvn3ToUtf8(report.substr(start, pos - start)));
  EXPECT_EQ(start, report.size()) << "text after the last CR LF";
  return lines;
}

}  // namespace qv
