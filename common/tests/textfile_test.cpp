#include "textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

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

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qv_textfile_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  size_t EntryCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
};

TEST_F(TextFileTest, WritesReadsAndReplacesByteForByte) {
  const std::string path = (dir_ / "NET.DC").string();
  std::string content = "K\xD5t\r\nline 2\n";
  content += '\0';
  content += "\xFF end";
  ASSERT_TRUE(WriteFileAtomic(path, "old report that is longer than the new one\r\n"));
  ASSERT_TRUE(WriteFileAtomic(path, content));
  std::string read;
  ASSERT_TRUE(ReadFileBytes(path, read));
  EXPECT_EQ(read, content);
  EXPECT_EQ(EntryCount(), 1u);  // no temporary file left behind

  std::vector<std::string> lines;
  ASSERT_TRUE(ReadLines(path, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"K\xD5t", "line 2", std::string("\0\xFF end", 6)}));

  ASSERT_TRUE(WriteFileAtomic(path, ""));
  ASSERT_TRUE(ReadFileBytes(path, read));
  EXPECT_EQ(read, "");
}

TEST_F(TextFileTest, PermissionsFollowTheUmask) {
  const mode_t old = ::umask(022);
  const std::string path = (dir_ / "a.txt").string();
  const bool written = WriteFileAtomic(path, "x");
  ::umask(old);
  ASSERT_TRUE(written);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(TextFileTest, FailuresLeaveNothingBehind) {
  EXPECT_FALSE(WriteFileAtomic((dir_ / "missing" / "a.txt").string(), "x"));
  const fs::path sub = dir_ / "sub";
  fs::create_directory(sub);
  EXPECT_FALSE(WriteFileAtomic(sub.string(), "x"));  // a folder cannot be replaced by a file
  EXPECT_EQ(EntryCount(), 1u);
  EXPECT_TRUE(fs::is_directory(sub));

  std::string read = "stale";
  EXPECT_FALSE(ReadFileBytes((dir_ / "none").string(), read));
  EXPECT_EQ(read, "");
  EXPECT_FALSE(ReadFileBytes(sub.string(), read));
  std::vector<std::string> lines{"stale"};
  EXPECT_FALSE(ReadLines((dir_ / "none").string(), lines));
  EXPECT_TRUE(lines.empty());

  EXPECT_FALSE(FileExists(sub.string()));
  EXPECT_FALSE(FileExists((dir_ / "none").string()));
  ASSERT_TRUE(WriteFileAtomic((dir_ / "f").string(), "x"));
  EXPECT_TRUE(FileExists((dir_ / "f").string()));
}

// A job's result files are replaced together or not at all.
TEST_F(TextFileTest, PendingFilesReplaceAllOrNone) {
  const std::string a = (dir_ / "NET.DC").string(), b = (dir_ / "NET.HHH").string();
  ASSERT_TRUE(WriteFileAtomic(a, "earlier report\r\n"));
  struct Case {
    const char* name;
    std::string second;    // path of the second file
    std::string failed;    // the target named by the failure, empty on success
  };
  const fs::path folder = dir_ / "FOLDER.HHH";
  fs::create_directory(folder);
  const Case cases[] = {
      {"second target is a folder", folder.string(), folder.string()},
      {"second folder is missing", (dir_ / "none" / "NET.HHH").string(),
       (dir_ / "none" / "NET.HHH").string()},
      {"both written", b, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = EntryCount();
    PendingFiles files;
    files.Add(a, "new report\r\n");
    files.Add(c.second, "new list\r\n");
    const bool ok = files.Commit();
    std::string read;
    ASSERT_TRUE(ReadFileBytes(a, read));
    if (c.failed.empty()) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(read, "new report\r\n");
      ASSERT_TRUE(ReadFileBytes(b, read));
      EXPECT_EQ(read, "new list\r\n");
      EXPECT_EQ(EntryCount(), before + 1);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(files.FailedPath(), c.failed);
      EXPECT_EQ(read, "earlier report\r\n");
      EXPECT_EQ(EntryCount(), before);  // no temporary file left behind
    }
  }
  EXPECT_TRUE(fs::is_directory(folder));
}

// Temporary files have short names of their own: a target whose name takes the
// whole limit is written.
TEST_F(TextFileTest, LongestNamesAreWritten) {
  const std::string name(255, 'N');
  PendingFiles files;
  files.Add((dir_ / name).string(), "x");
  files.Add((dir_ / (name.substr(0, 251) + ".HHH")).string(), "y");
  ASSERT_TRUE(files.Commit());
  EXPECT_TRUE(WriteFileAtomic((dir_ / name).string(), "z"));
  EXPECT_EQ(EntryCount(), 2u);
}

}  // namespace
}  // namespace qv
