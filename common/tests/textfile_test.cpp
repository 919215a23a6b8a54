// Reading text files: line ends of every kind.
#include "textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "temp_folder.h"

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

// A data file's name may come to lead to a FIFO or a folder, put there by
// another program: it is refused at once, never waited on until a writer comes.
TEST(ReadFileBytes, OnlyARegularFileIsRead) {
  const test::TempFolder dir("qv_textfile");
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir.Path("folder").c_str(), 0700), 0);
  for (const char* name : {"fifo", "folder", "missing"}) {
    std::string bytes = "earlier";
    EXPECT_FALSE(ReadFileBytes(dir.Path(name), bytes)) << name;
    EXPECT_EQ(bytes, "") << name;
  }
}

}  // namespace
}  // namespace qv
