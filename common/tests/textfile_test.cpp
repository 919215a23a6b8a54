#include "textfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "read_only_folder.h"
#include "temp_folder.h"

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
  size_t EntryCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  test::TempFolder folder_{"qv_textfile"};
  const fs::path& dir_ = folder_.Dir();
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

// A save reaches the file the user means and keeps what that file is: through
// symbolic links (absolute, relative to the link's folder, chained) the file
// the last link names is replaced in its own folder and the links stay links;
// a replaced file keeps its permission bits, and its owner where the system
// allows (root here); a new file gets the umask's mode. A save may do what a
// direct write of the file may: a file its user may not write is left alone
// (root may write it), and a file in a folder that takes no new file is
// written in place. A failure changes neither the link nor the file it names
// and names the path as it was given. No temporary file is ever left behind.
TEST_F(TextFileTest, SavesReachTheFileMeantAndKeepWhatItIs) {
  const bool root = ::geteuid() == 0;
  constexpr uid_t kOther = 65534;  // the owner of "another user's" files, as root
  const std::string earlier = "earlier\r\n";
  struct Want {
    std::string path;                  // under the case's folder
    std::optional<std::string> bytes;  // nullopt: no file there
    mode_t mode = 0;                   // permission bits; 0: not checked
    bool link = false;                 // still a symbolic link (lstat)
    bool foreign = false;              // owned by kOther, when run as root
  };
  struct Case {
    const char* name;
    // Makes the case's files in its folder `d`.
    std::function<void(const fs::path& d)> make;
    std::vector<std::string> saved;  // written in one job, "new <path>" each
    std::string locked;              // a folder that cannot be written meanwhile
    std::string failed;              // the path the failure names; empty: success
    std::vector<Want> want;
    bool asUser = false;  // saved without root's power to write past permissions
  };
  auto file = [&](const fs::path& p, mode_t mode = 0644, bool foreign = false) {
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(WriteFileAtomic(p.string(), earlier));
    if (foreign && root) {
      ASSERT_EQ(::chown(p.c_str(), kOther, kOther), 0);
    }
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
  };
  auto link = [](const fs::path& p, const std::string& to) {
    fs::create_directories(p.parent_path());
    fs::create_symlink(to, p);
  };
  const Case cases[] = {
      {"absolute link",
       [&](const fs::path& d) {
         file(d / "other/NET.DC", 0640);
         link(d / "NET.DC", (d / "other/NET.DC").string());
       },
       {"NET.DC"}, "", "",
       {{"other/NET.DC", "new NET.DC", 0640}, {"NET.DC", "new NET.DC", 0, true}}},
      {"relative link, read from the link's folder",
       [&](const fs::path& d) {
         file(d / "other/NET.DC");
         link(d / "sub/NET.DC", "../other/NET.DC");
       },
       {"sub/NET.DC"}, "", "",
       {{"other/NET.DC", "new sub/NET.DC", 0644}, {"sub/NET.DC", "new sub/NET.DC", 0, true}}},
      {"chain of links",
       [&](const fs::path& d) {
         file(d / "other/NET.DC", 0600);
         link(d / "NET.DC", "sub/A");
         link(d / "sub/A", (d / "other/B").string());
         link(d / "other/B", "NET.DC");
       },
       {"NET.DC"}, "", "",
       {{"other/NET.DC", "new NET.DC", 0600},
        {"NET.DC", "new NET.DC", 0, true},
        {"sub/A", "new NET.DC", 0, true},
        {"other/B", "new NET.DC", 0, true}}},
      {"link to a file not yet there",
       [&](const fs::path& d) {
         fs::create_directories(d / "other");
         link(d / "NET.DC", "other/NEW.DC");
       },
       {"NET.DC"}, "", "",
       {{"other/NEW.DC", "new NET.DC", 0644}, {"NET.DC", "new NET.DC", 0, true}}},
      {"link to a read-only file in a folder that cannot be written",
       [&](const fs::path& d) {
         file(d / "other/NET.DC", 0444);
         link(d / "NET.DC", "other/NET.DC");
       },
       {"NET.DC"}, "other", "NET.DC",
       {{"other/NET.DC", earlier, 0444}, {"NET.DC", earlier, 0, true}}},
      {"link into a folder that cannot be written, to a file that can",
       [&](const fs::path& d) {
         file(d / "other/NET.DC", 0640);
         link(d / "NET.DC", "other/NET.DC");
       },
       {"NET.DC"}, "other", "",
       {{"other/NET.DC", "new NET.DC", 0640}, {"NET.DC", "new NET.DC", 0, true}}},
      {"file in a folder that cannot be written",
       [&](const fs::path& d) { file(d / "locked/NET.DC", 0600); },
       {"locked/NET.DC"}, "locked", "",
       {{"locked/NET.DC", "new locked/NET.DC", 0600}}},
      {"read-only file",
       [&](const fs::path& d) { file(d / "NET.DC", 0444); },
       {"NET.DC"}, "", "NET.DC",
       {{"NET.DC", earlier, 0444}}, true},
      {"read-only file, saved by root where root may write it",
       [&](const fs::path& d) { file(d / "NET.DC", 0444); },
       {"NET.DC"}, "", root ? "" : "NET.DC",
       {{"NET.DC", root ? "new NET.DC" : earlier, 0444}}},
      {"links in a loop",
       [&](const fs::path& d) {
         link(d / "NET.DC", "NET.HHH");
         link(d / "NET.HHH", "NET.DC");
       },
       {"NET.DC"}, "", "NET.DC",
       {{"NET.DC", std::nullopt, 0, true}, {"NET.HHH", std::nullopt, 0, true}}},
      {"private file of another owner",
       [&](const fs::path& d) { file(d / "NET.DC", 0600, true); },
       {"NET.DC"}, "", "",
       {{"NET.DC", "new NET.DC", 0600, false, true}}},
      // An ordinary user's own program keeps its set-id bits (a write clears them).
      {"set-id program, of another owner as root",
       [&](const fs::path& d) { file(d / "run", 06754, true); },
       {"run"}, "", "",
       {{"run", "new run", 06754, false, true}}},
      {"new file", [](const fs::path&) {}, {"NEW.DC"}, "", "", {{"NEW.DC", "new NEW.DC", 0644}}},
      {"a job's result files, one a link",
       [&](const fs::path& d) {
         file(d / "other/NET.DC", 0600);
         link(d / "NET.DC", (d / "other/NET.DC").string());
         file(d / "NET.HHH", 0640, true);
       },
       {"NET.DC", "NET.HHH", "NET.KL"}, "", "",
       {{"other/NET.DC", "new NET.DC", 0600},
        {"NET.DC", "new NET.DC", 0, true},
        {"NET.HHH", "new NET.HHH", 0640, false, true},
        {"NET.KL", "new NET.KL", 0644}}},
      {"a job's result files, the second new in a folder that cannot be written",
       [&](const fs::path& d) {
         file(d / "other/NET.DC", 0600);
         link(d / "NET.DC", (d / "other/NET.DC").string());
         file(d / "locked/NET.HHH");
       },
       {"NET.DC", "locked/NET.KL"}, "locked", "locked/NET.KL",
       {{"other/NET.DC", earlier, 0600},
        {"NET.DC", earlier, 0, true},
        {"locked/NET.HHH", earlier, 0644},
        {"locked/NET.KL", std::nullopt}}},
      {"a job's result files, the second read-only",
       [&](const fs::path& d) {
         file(d / "NET.DC");
         file(d / "locked/NET.HHH", 0444);
       },
       {"NET.DC", "locked/NET.HHH"}, "locked", "locked/NET.HHH",
       {{"NET.DC", earlier, 0644}, {"locked/NET.HHH", earlier, 0444}}},
      {"a job's result files, one in a folder that cannot be written",
       [&](const fs::path& d) {
         file(d / "NET.DC");
         file(d / "locked/NET.HHH", 0640);
       },
       {"NET.DC", "locked/NET.HHH"}, "locked", "",
       {{"NET.DC", "new NET.DC", 0644}, {"locked/NET.HHH", "new locked/NET.HHH", 0640}}},
  };
  const mode_t umaskBefore = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directories(d);
    c.make(d);
    PendingFiles files;
    for (const std::string& s : c.saved) files.Add((d / s).string(), "new " + s);
    bool ok = false;
    {
      test::ReadOnlyFolder locked(c.locked.empty() ? "" : (d / c.locked).string());
      std::optional<test::AsOrdinaryUser> user;
      if (c.asUser) user.emplace();
      ok = files.Commit();
    }
    EXPECT_EQ(ok, c.failed.empty());
    EXPECT_EQ(files.FailedPath(), c.failed.empty() ? "" : (d / c.failed).string());
    for (const Want& w : c.want) {
      SCOPED_TRACE(w.path);
      const fs::path p = d / w.path;
      struct stat st {};
      EXPECT_EQ(::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode), w.link);
      std::string read;
      EXPECT_EQ(ReadFileBytes(p.string(), read), w.bytes.has_value());
      if (w.bytes) {
        EXPECT_EQ(read, *w.bytes);
      }
      if (w.mode == 0 || ::stat(p.c_str(), &st) != 0) continue;
      EXPECT_EQ(st.st_mode & 07777, w.mode) << std::oct << (st.st_mode & 07777);
      if (w.foreign && root) {
        EXPECT_EQ(st.st_uid, kOther);
        EXPECT_EQ(st.st_gid, kOther);
      }
    }
    for (const auto& entry : fs::recursive_directory_iterator(d))
      EXPECT_NE(entry.path().filename().string().rfind(".qv", 0), 0u) << entry.path();
  }
  ::umask(umaskBefore);
}

// Another user's file in a folder that both may write is not replaced by a save,
// though the folder would let a rename replace it; the job writes none of its
// results. Only root can give a file to another user to set this up.
TEST_F(TextFileTest, AnotherUsersFileInASharedFolderIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::all);
  const std::string theirs = (shared / "NET.DC").string(), mine = (shared / "NET.HHH").string();
  ASSERT_TRUE(WriteFileAtomic(theirs, "theirs\r\n"));
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  PendingFiles files;
  files.Add(mine, "new list\r\n");
  files.Add(theirs, "new report\r\n");
  {
    const test::AsOrdinaryUser user;
    EXPECT_FALSE(files.Commit());
  }
  EXPECT_EQ(files.FailedPath(), theirs);
  std::string read;
  ASSERT_TRUE(ReadFileBytes(theirs, read));
  EXPECT_EQ(read, "theirs\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
}

// A file written in place (its folder takes no temporary file) is whole, old or
// new: a write that stops halfway (here at the largest file size allowed) puts
// its earlier bytes back, and the job's files replaced before it come back too.
TEST_F(TextFileTest, AFileWrittenInPlaceIsWholeOldOrNew) {
  const std::string report = (dir_ / "NET.DC").string(), list = (dir_ / "locked/NET.HHH").string();
  const std::string earlierReport = "earlier report\r\n", earlierList = "earlier list\r\n";
  fs::create_directory(dir_ / "locked");
  ASSERT_TRUE(WriteFileAtomic(report, earlierReport));
  ASSERT_TRUE(WriteFileAtomic(list, earlierList));
  const std::string tooLong(4096, 'x');
  const size_t before = EntryCount();
  rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit small{1024, limit.rlim_max};
  const auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
  bool single = true, job = true;
  std::string failed;
  {
    const test::ReadOnlyFolder locked((dir_ / "locked").string());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    single = WriteFileAtomic(list, tooLong);
    PendingFiles files;
    files.Add(report, "new report\r\n");
    files.Add(list, tooLong);
    job = files.Commit();
    failed = files.FailedPath();
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  std::signal(SIGXFSZ, xfsz);
  EXPECT_FALSE(single);
  EXPECT_FALSE(job);
  EXPECT_EQ(failed, list);
  std::string read;
  ASSERT_TRUE(ReadFileBytes(report, read));
  EXPECT_EQ(read, earlierReport);
  ASSERT_TRUE(ReadFileBytes(list, read));
  EXPECT_EQ(read, earlierList);
  EXPECT_EQ(EntryCount(), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "locked"), fs::directory_iterator()), 1);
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
