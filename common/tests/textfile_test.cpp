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

}  // namespace
}  // namespace qv
