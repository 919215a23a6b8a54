#include "textfile.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <array>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "read_only_folder.h"
#include "tcvn3.h"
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
      {"a file with a second name (hard link), alone and in a job",
       [&](const fs::path& d) {
         file(d / "NET.DC", 0640);
         fs::create_directories(d / "other");
         fs::create_hard_link(d / "NET.DC", d / "other/SAME.DC");
       },
       {"NET.DC", "NET.KL"}, "", "",
       {{"NET.DC", "new NET.DC", 0640}, {"other/SAME.DC", "new NET.DC", 0640}}},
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

// Users and groups of a shared project folder, by number: they need not exist.
constexpr uid_t kOwner = 61001, kMate = 61002, kStranger = 61003;
constexpr gid_t kTeam = 61100;

// Runs `save` in a child process as user `uid` of group `gid`, also a member of
// `groups`, in the folder `folder`; its result is the child's exit status (-1
// when it could not run). The child enters the folder before it changes user,
// so `save` reaches it by bare names even when a folder above (a TMPDIR inside
// a private folder) lets no other user through.
int RunAs(uid_t uid, gid_t gid, std::vector<gid_t> groups, const fs::path& folder,
          const std::function<int()>& save) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0 || ::setgroups(groups.size(), groups.data()) != 0 ||
        ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
      ::_exit(100);
    ::_exit(save());
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A POSIX ACL as the system stores it: {tag, permissions, id} entries, sorted.
std::string AclBytes(std::initializer_list<std::array<uint32_t, 3>> entries) {
  std::string bytes;
  auto put = [&bytes](uint32_t v, int size) {
    for (int k = 0; k < size; ++k) bytes += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  put(2, 4);  // version
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return bytes;
}
constexpr uint32_t kAnyone = 0xFFFFFFFF;
// rw for the owner, for kMate by name and for the group; r for the others.
const std::string kMateAcl =
    AclBytes({{0x01, 6, kAnyone}, {0x02, 6, kMate}, {0x04, 6, kAnyone}, {0x10, 6, kAnyone}, {0x20, 4, kAnyone}});

std::string AclOf(const std::string& path, const char* name = "system.posix_acl_access") {
  std::string acl(1024, '\0');
  const ssize_t got = ::lgetxattr(path.c_str(), name, acl.data(), acl.size());
  acl.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return acl;
}

// A save keeps whose file it is. Where the new file could not carry the earlier
// file's owner, group and ACL (a user cannot give a file away), or where the
// folder refuses the rename (the sticky bit), the file is written in place, as
// a direct write would: its inode, owner, group, mode and ACL stay. A save run
// as each user of a shared project folder, which only root can set up.
TEST_F(TextFileTest, ASaveKeepsWhoseFileItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as other users";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const bool acls = ::setxattr(dir_.c_str(), "system.posix_acl_default", kMateAcl.data(),
                               kMateAcl.size(), 0) == 0 &&
                    ::removexattr(dir_.c_str(), "system.posix_acl_default") == 0;
  struct Saver {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
  };
  const Saver owner{kOwner, kOwner, {kTeam}}, mate{kMate, kMate, {kTeam}}, outsider{kMate, kMate, {}};
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderUid;
    gid_t folderGid;
    uid_t uid;  // of NET.DC
    gid_t gid;
    mode_t mode;
    std::string acl;         // of NET.DC; empty: none
    std::string defaultAcl;  // of the folder
    Saver by;
    bool withNew;  // NET.HHH, new, saved in the same job
    SaveReason refused;
    bool inPlace;  // NET.DC keeps its inode
  };
  const Case cases[] = {
      {"a member saves the owner's report in a group folder", 0775, kOwner, kTeam, kOwner, kTeam,
       0664, "", "", mate, true, SaveReason::kNone, true},
      {"the owner saves it, of another primary group", 0775, kOwner, kTeam, kOwner, kTeam, 0664, "",
       "", owner, true, SaveReason::kNone, false},
      {"a named-user ACL, saved by the owner", 0775, kOwner, kTeam, kOwner, kTeam, 0664, kMateAcl, "",
       owner, false, SaveReason::kNone, false},
      {"a named-user ACL, saved by the user it names", 0777, kOwner, kTeam, kOwner, kTeam, 0664,
       kMateAcl, "", outsider, false, SaveReason::kNone, true},
      {"a file without an ACL in a folder with a default ACL", 0775, kOwner, kTeam, kOwner, kTeam,
       0644, "", kMateAcl, owner, true, SaveReason::kNone, false},
      {"another user's 0666 file in a sticky folder", 01777, 0, 0, kStranger, kStranger, 0666, "",
       "", mate, true, SaveReason::kNone, true},
      {"another user's 0644 file in a sticky folder", 01777, 0, 0, kStranger, kStranger, 0644, "",
       "", mate, true, SaveReason::kNoPermission, true},
      {"the owner's private file in a group folder", 0775, kOwner, kTeam, kOwner, kTeam, 0600, "",
       "", mate, false, SaveReason::kNoPermission, true},
      {"the owner's read-only file", 0775, kOwner, kTeam, kOwner, kTeam, 0444, "", "", owner, false,
       SaveReason::kReadOnly, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!acls && (!c.acl.empty() || !c.defaultAcl.empty())) {
      std::printf("[  SKIPPED ] %s: the file system keeps no ACL\n", c.name);
      continue;
    }
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directory(d);
    ASSERT_EQ(::chown(d.c_str(), c.folderUid, c.folderGid), 0);
    ASSERT_EQ(::chmod(d.c_str(), c.folderMode), 0);
    if (!c.defaultAcl.empty())
      ASSERT_EQ(::setxattr(d.c_str(), "system.posix_acl_default", c.defaultAcl.data(),
                           c.defaultAcl.size(), 0), 0);
    const std::string report = (d / "NET.DC").string(), list = (d / "NET.HHH").string();
    {
      std::FILE* f = std::fopen(report.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs("earlier\r\n", f);
      std::fclose(f);
    }
    ASSERT_EQ(::removexattr(report.c_str(), "system.posix_acl_access") == 0 || errno == ENODATA ||
                  errno == ENOTSUP, true);
    ASSERT_EQ(::chown(report.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(report.c_str(), c.mode), 0);
    if (!c.acl.empty())
      ASSERT_EQ(::setxattr(report.c_str(), "system.posix_acl_access", c.acl.data(), c.acl.size(), 0), 0);
    struct stat before {}, after {};
    ASSERT_EQ(::stat(report.c_str(), &before), 0);
    const std::string aclBefore = AclOf(report);
    const int status = RunAs(c.by.uid, c.by.gid, c.by.groups, d, [&] {
      PendingFiles files;
      if (c.withNew) files.Add("NET.HHH", "new list\r\n");
      files.Add("NET.DC", "new report\r\n");
      if (files.Commit()) return 0;
      return files.FailedPath() == "NET.DC" ? 10 + static_cast<int>(files.Failure().reason) : 99;
    });
    EXPECT_EQ(status, c.refused == SaveReason::kNone ? 0 : 10 + static_cast<int>(c.refused));
    std::string read;
    ASSERT_TRUE(ReadFileBytes(report, read));
    EXPECT_EQ(read, c.refused == SaveReason::kNone ? "new report\r\n" : "earlier\r\n");
    ASSERT_EQ(::stat(report.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode) << std::oct << after.st_mode;
    EXPECT_EQ(AclOf(report), aclBefore);
    if (c.inPlace) {
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
    if (c.withNew) {
      EXPECT_EQ(fs::exists(list), c.refused == SaveReason::kNone);
      if (fs::exists(list) && !c.defaultAcl.empty()) {
        EXPECT_FALSE(AclOf(list).empty());  // a new file takes the folder's default ACL
      }
    }
    for (const auto& entry : fs::directory_iterator(d))
      EXPECT_NE(entry.path().filename().string().rfind(".qv", 0), 0u) << entry.path();
  }
}

// A name that leads, itself or through links, to no regular file (a FIFO, a
// socket, a device, a folder) is refused before anything of the job is written,
// and left as it is; so are files their flags make read-only (as root, who
// could otherwise write them). Each refusal says why.
TEST_F(TextFileTest, RefusalsLeaveTheNameAsItIsAndSayWhy) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    std::function<bool(const std::string& target)> make;  // false: cannot be made here
    SaveReason reason;
    mode_t type;  // the kind of file left at the target
  };
  auto flagged = [](const std::string& target, int flag) {
    if (!WriteFileAtomic(target, "earlier\r\n")) return false;
    const int fd = ::open(target.c_str(), O_RDONLY);
    int flags = 0;
    const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= flag, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) ::close(fd);
    return set;
  };
  const Case cases[] = {
      {"FIFO", [](const std::string& t) { return ::mkfifo(t.c_str(), 0666) == 0; },
       SaveReason::kNotRegularFile, S_IFIFO},
      {"socket",
       [](const std::string& t) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         if (s < 0 || t.size() >= sizeof a.sun_path) return false;
         std::strcpy(a.sun_path, t.c_str());
         const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
         ::close(s);
         return bound;
       },
       SaveReason::kNotRegularFile, S_IFSOCK},
      {"device like /dev/null",
       [&](const std::string& t) { return root && ::mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       SaveReason::kNotRegularFile, S_IFCHR},
      {"folder", [](const std::string& t) { return ::mkdir(t.c_str(), 0777) == 0; },
       SaveReason::kNotRegularFile, S_IFDIR},
      {"link into a missing folder",
       [](const std::string& t) { return ::symlink("none/NET.DC", t.c_str()) == 0; },
       SaveReason::kNoFolder, S_IFLNK},
      {"immutable file", [&](const std::string& t) { return root && flagged(t, FS_IMMUTABLE_FL); },
       SaveReason::kReadOnly, S_IFREG},
      {"append-only file", [&](const std::string& t) { return root && flagged(t, FS_APPEND_FL); },
       SaveReason::kReadOnly, S_IFREG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directory(d);
    const std::string target = (d / "thing").string(), link = (d / "NET.DC").string(),
                      list = (d / "NET.HHH").string();
    if (!c.make(target)) {
      std::printf("[  SKIPPED ] %s: cannot be made %s\n", c.name, root ? "here" : "without root");
      continue;
    }
    if (!fs::is_symlink(target)) fs::create_symlink("thing", link);
    const std::string name = fs::is_symlink(target) ? target : link;
    PendingFiles files;
    files.Add(list, "new list\r\n");
    files.Add(name, "new report\r\n");
    EXPECT_FALSE(files.Commit());
    EXPECT_EQ(files.FailedPath(), name);
    EXPECT_EQ(files.Failure().reason, c.reason);
    EXPECT_FALSE(fs::exists(list));
    struct stat st {};
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    if (c.type == S_IFREG) {
      std::string read;
      EXPECT_TRUE(ReadFileBytes(target, read));
      EXPECT_EQ(read, "earlier\r\n");
      const int fd = ::open(target.c_str(), O_RDONLY);
      int flags = 0;
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~(FS_IMMUTABLE_FL | FS_APPEND_FL);  // so that the folder can be removed
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) ::close(fd);
    }
    for (const auto& entry : fs::directory_iterator(d))
      EXPECT_NE(entry.path().filename().string().rfind(".qv", 0), 0u) << entry.path();
  }
  // What a message says after the file's name.
  EXPECT_EQ(SaveFailureNote({SaveReason::kNotRegularFile, 0}),
            T(" (tên này không dẫn tới một tệp thông thường)"));
  EXPECT_EQ(SaveFailureNote({SaveReason::kNoSpace, ENOSPC}), T(" (ổ đĩa hết chỗ trống)"));
  EXPECT_EQ(SaveFailureNote({SaveReason::kSystem, EIO}), T(" (lỗi hệ thống số 5)"));
  EXPECT_EQ(SaveFailureNote({}), "");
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
