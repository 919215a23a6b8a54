// Reading text files: line ends of every kind.
#include "textfile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "not_data.h"
#include "tcvn3.h"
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
  // Each is called what it is, never "no such file".
  std::vector<test::NotData> cases = test::MakeNotData("", dir.Path("fifo"), dir.Path("folder"), dir.Path("zero"));
  ASSERT_EQ(cases.size(), 3u);
  cases.push_back({dir.Path("missing"), ""});
  for (const test::NotData& c : cases) {
    std::string bytes = "earlier";
    ReadRefusal why;
    EXPECT_FALSE(ReadFileBytes(c.path, bytes, &why)) << c.path;
    EXPECT_EQ(bytes, "") << c.path;
    EXPECT_EQ(Tcvn3ToUtf8(ReadRefusalMessage(c.path, why)),
              c.reason.empty() ? "Không có tệp: " + c.path : "Không đọc được tệp: " + c.path + " (" + c.reason + ")")
        << c.path;
  }
}

// A file far larger than any data (a sparse one costs no disk) is refused by
// its size, before a byte of it is read; one at the bound is read.
TEST(ReadFileBytes, AFileLargerThanTheBoundIsRefusedUnread) {
  const test::TempFolder dir("qv_textfile");
  const std::string big = dir.Path("NET.TXT");
  ASSERT_EQ(::close(::open(big.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
  ASSERT_EQ(::truncate(big.c_str(), off_t{40} << 30), 0);
  std::string bytes;
  ReadRefusal why;
  EXPECT_FALSE(ReadFileBytes(big, bytes, &why));
  EXPECT_EQ(why.error, EFBIG);
  EXPECT_EQ(Tcvn3ToUtf8(ReadRefusalMessage(big, why)),
            "Không đọc được tệp: " + big + " (tệp quá lớn: 40960 MB, tệp dữ liệu không được quá 64 MB)");
  ASSERT_EQ(::truncate(big.c_str(), 100), 0);
  EXPECT_FALSE(ReadFileBytes(big, bytes, &why, 99));
  EXPECT_TRUE(ReadFileBytes(big, bytes, &why, 100));
  EXPECT_EQ(bytes, std::string(100, '\0'));
}

// Each line read is held on its own: a file within the size bound made of
// empty lines is refused by their count before one is held, counted as the
// lines are split (CR LF one line end, a last line without one a line).
TEST(ReadLinesAt, AFileOfMoreLinesThanAnyDataIsRefusedByTheirCount) {
  const test::TempFolder dir("qv_textfile");
  const std::string path = dir.Path("NET.TXT");
  const size_t most = kMostDataLines;
  const struct {
    std::string content;
    size_t lines;  // 0: read
  } cases[] = {
      {std::string(most + 1, '\n'), most + 1},
      {"\xEF\xBB\xBF" + std::string(most - 1, '\r') + "x", 0},
      {std::string(most, '\r') + "x", most + 1},
  };
  for (const auto& c : cases) {
    { std::ofstream(path, std::ios::binary) << c.content; }
    std::vector<std::string> lines{"earlier"};
    ReadRefusal why;
    EXPECT_EQ(ReadLinesAt(AT_FDCWD, path, lines, nullptr, &why), c.lines == 0) << c.lines;
    EXPECT_EQ(lines.size(), c.lines == 0 ? most : 0) << c.lines;
    if (c.lines == 0) continue;
    EXPECT_EQ(Tcvn3ToUtf8(ReadRefusalMessage(path, why)),
              "Không đọc được tệp: " + path + " (tệp có quá nhiều dòng: " + std::to_string(c.lines) +
                  " dòng, tệp dữ liệu không được quá 4194304 dòng)");
  }
}

}  // namespace
}  // namespace qv
