// Reading text files: line ends of every kind.
#include "textfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(SplitLines, AllLineEnds) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"\n", {""}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\xD5 \t\x01\r\n", {"\xD5 \t\x01"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.content), c.lines) << c.content;
}

// The mark goes only where it opens the file; elsewhere, or cut short, its
// bytes are TCVN3 letters like any other.
TEST(LinesOfFile, AByteOrderMarkAtTheStartIsReadAsNothing) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF" "1 2\r\n3", {"1 2", "3"}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "1", {"\xEF\xBB\xBF" "1"}},
      {"\xEF\xBB" "1", {"\xEF\xBB" "1"}},
      {"1\n\xEF\xBB\xBF" "2", {"1", "\xEF\xBB\xBF" "2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(LinesOfFile(c.content), c.lines) << c.content;
}

}  // namespace
}  // namespace qv
