#include "savejob.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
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
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "earliercopy.h"
#include "interrupted_save.h"
#include "../../tests/read_only_folder.h"
#include "resultpath.h"
#include "../../tests/run_program.h"
#include "save_fixture.h"
#include "tcvn3.h"
#include "../../tests/temp_folder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace savetest;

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
      EXPECT_FALSE(IsSaveName(entry.path().filename().string())) << entry.path();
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
      {"another user's 0666 file in a sticky folder all may write", 01777, 0, 0, kStranger, kStranger,
       0666, "", "", mate, true, SaveReason::kForeignFile, true},
      {"another user's 0644 file in a sticky folder all may write", 01777, 0, 0, kStranger, kStranger, 0644,
       "", "", mate, true, SaveReason::kForeignFile, true},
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
      EXPECT_FALSE(IsSaveName(entry.path().filename().string())) << entry.path();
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
      EXPECT_FALSE(IsSaveName(entry.path().filename().string())) << entry.path();
  }
  // What a message says after the file's name.
  EXPECT_EQ(SaveFailureNote({SaveReason::kNotRegularFile, 0}),
            T(" (tên này không dẫn tới một tệp thông thường)"));
  EXPECT_EQ(SaveFailureNote({SaveReason::kNoSpace, ENOSPC}), T(" (ổ đĩa hết chỗ trống)"));
  EXPECT_EQ(SaveFailureNote({SaveReason::kSystem, EIO}), T(" (ổ đĩa báo lỗi đọc ghi)"));
  // No reason the disks people use give (a FAT or exFAT stick, a network
  // folder) is said by its number, by a save or by a reader.
  for (const int error : {ENOSYS, EOPNOTSUPP, EINVAL, EPERM, EXDEV, ENOSPC, EDQUOT, EROFS, EIO, ENAMETOOLONG,
                          EMLINK, ENOTCONN, ESTALE}) {
    SCOPED_TRACE(error);
    ReadRefusal refusal;
    refusal.error = error;
    const std::string save = SaveFailureNote(FailureOf(error)), read = ReadRefusalText(refusal);
    EXPECT_EQ(save.find(T("lỗi hệ thống số")), std::string::npos) << Tcvn3ToUtf8(save);
    EXPECT_EQ(read.find(T("lỗi hệ thống số")), std::string::npos) << Tcvn3ToUtf8(read);
  }
  EXPECT_EQ(SaveFailureNote(FailureOf(EDQUOT)), T(" (hết phần chỗ trống dành cho người dùng này trên ổ đĩa)"));
  EXPECT_EQ(SaveFailureNote(FailureOf(ENOSYS)), T(" (ổ đĩa không hỗ trợ thao tác này)"));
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

// ---------------------------------------------------------------------------
// Saves stopped, made at once, on a full disk, through planted links.

// A save killed at each of its steps in turn, through a temporary file and in
// place (a file with a second name), alone and in a job: afterwards each file
// holds its whole earlier text or its whole new text, or a copy beside it
// holds its whole earlier text. Opening either file of the job names every
// such copy (a job stopped between its files tells which it replaced), and so
// does the next save, which works as usual, keeps them, and leaves no other
// name of ours. A whole save flushes the folder after its last rename, before
// any copy goes.
TEST_F(TextFileTest, ASaveKilledAtAnyStepLosesNothing) {
  const std::string earlierReport = "earlier report, longer than the new one\r\n",
                    earlierList = "earlier list, also longer\r\n";
  struct Case {
    const char* name;
    bool secondName;  // NET.DC has a hard link of the user's: written in place
    bool withList;    // NET.HHH saved in the same job
  } cases[] = {
      {"through a temporary file", false, false},
      {"in place", true, false},
      {"a job, one in place", true, true},
      {"a job through temporary files", false, true},
  };
  for (const Case& c : cases) {
    int steps = -1;
    for (int k = 1; steps < 0 || k <= steps; ++k) {
      SCOPED_TRACE(std::string(c.name) + ", stopped at step " + std::to_string(k));
      const fs::path d = dir_ / (std::to_string(&c - cases) + "_" + std::to_string(k));
      fs::create_directory(d);
      const std::string report = (d / "NET.DC").string(), list = (d / "NET.HHH").string(),
                        link = (d / "NET.DC.mine").string();
      ASSERT_TRUE(WriteFileAtomic(report, earlierReport));
      if (c.withList) ASSERT_TRUE(WriteFileAtomic(list, earlierList));
      if (c.secondName) ASSERT_EQ(::link(report.c_str(), link.c_str()), 0);
      auto save = [&](const std::string& tag) {
        PendingFiles files;
        if (c.withList) files.Add(list, tag + " list\r\n");
        files.Add(report, tag + " report\r\n");
        const bool ok = files.Commit();
        return std::make_pair(ok, files.Notice());
      };
      if (steps < 0) {
        // A whole save in a copy of the setting counts the steps.
        const fs::path whole = dir_ / (std::to_string(&c - cases) + "_whole");
        fs::copy(d, whole, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        if (c.secondName) {
          fs::remove(whole / "NET.DC.mine");
          fs::create_hard_link(whole / "NET.DC", whole / "NET.DC.mine");
        }
        gStepNames.clear();
        gSaveStepForTest = [](const char* step) { gStepNames.push_back(step); };
        PendingFiles files;
        if (c.withList) files.Add((whole / "NET.HHH").string(), "new list\r\n");
        files.Add((whole / "NET.DC").string(), "new report\r\n");
        const bool ok = files.Commit();
        gSaveStepForTest = nullptr;
        ASSERT_TRUE(ok);
        steps = static_cast<int>(gStepNames.size());
        ASSERT_GT(steps, 1);
        const auto& names = gStepNames;
        const auto lastRename = std::find(names.rbegin(), names.rend(), "rename");
        const auto flush = std::find(names.begin(), names.end(), "folder-fsync");
        const auto firstUnlink = std::find(names.begin(), names.end(), "copy-unlink");
        if (lastRename != names.rend()) {
          EXPECT_LE(lastRename.base() - names.begin(), flush - names.begin()) << "no flush after the last rename";
          EXPECT_LE(flush - names.begin(), firstUnlink - names.begin()) << "a copy went before the flush";
        }
      }
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        StopSavesAt(k, nullptr);
        ::_exit(save("new").first ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

      struct File {
        std::string path, earlier, now;
        std::vector<std::string> copies = {};
      };
      std::vector<File> files{{report, earlierReport, "new report\r\n"}};
      if (c.withList) files.push_back({list, earlierList, "new list\r\n"});
      std::vector<std::string> kept;
      for (File& f : files) {
        const std::string read = Read(f.path);
        f.copies = CopiesOf(f.path);
        for (const std::string& copy : f.copies) EXPECT_EQ(Read(copy), f.earlier) << copy;
        EXPECT_TRUE(read == f.earlier || read == f.now || !f.copies.empty())
            << "neither whole text, and no copy: " << read;
        kept.insert(kept.end(), f.copies.begin(), f.copies.end());
      }
      if (c.secondName) EXPECT_EQ(Read(link), Read(report));
      // Opening a file names its copies; opening one the job has not replaced
      // yet names the copies of those it has.
      for (const File& f : files) {
        const std::string opened = EarlierCopiesNotice(f.path);
        const bool untouched = Read(f.path) == f.earlier && f.copies.empty();
        for (const std::string& copy : untouched ? kept : f.copies)
          EXPECT_NE(opened.find(PathForMessage(copy)), std::string::npos) << opened;
        if (f.copies.empty() && (!untouched || kept.empty())) EXPECT_EQ(opened, "");
      }
      // The next save names the copies, keeps them, and works as usual.
      const auto [ok, notice] = save("next");
      ASSERT_TRUE(ok);
      EXPECT_EQ(Read(report), "next report\r\n");
      EXPECT_EQ(notice.empty(), kept.empty()) << notice;
      for (const File& f : files) {
        for (const std::string& copy : f.copies) {
          EXPECT_NE(notice.find(PathForMessage(copy)), std::string::npos) << notice;
          EXPECT_NE(EarlierCopiesNotice(f.path).find(PathForMessage(copy)), std::string::npos);
        }
      }
      struct stat st {};
      ASSERT_EQ(::stat(report.c_str(), &st), 0);
      EXPECT_EQ(st.st_nlink, c.secondName ? 2u : 1u);
      if (c.secondName) EXPECT_EQ(Read(link), "next report\r\n");
      for (const auto& entry : fs::directory_iterator(d)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(!IsSaveName(name) || std::find(kept.begin(), kept.end(), entry.path().string()) != kept.end())
            << name;
      }
    }
  }
}

// Two saves of one file at once: while one holds the file (stopped at its
// first step once it has opened it), the other waits a few seconds and is refused as busy, changing
// nothing; a save that waits while the first one finishes then writes its
// own whole text, never a mix of both.
TEST_F(TextFileTest, TwoSavesAtOnceGiveOneWholeText) {
  for (const bool secondName : {false, true}) {
    SCOPED_TRACE(secondName ? "in place" : "through a temporary file");
    const fs::path d = dir_ / (secondName ? "in_place" : "temp");
    fs::create_directory(d);
    const std::string report = (d / "NET.DC").string();
    const std::string earlier = "earlier report, the longest text of all three\r\n",
                      first = "first run's report, longer\r\n", second = "second run\r\n";
    ASSERT_TRUE(WriteFileAtomic(report, earlier));
    if (secondName) fs::create_hard_link(report, d / "NET.DC.mine");
    for (const bool waitsItOut : {false, true}) {
      HeldSave firstRun(2, nullptr, [&] { return WriteFileAtomic(report, first); });
      ASSERT_TRUE(firstRun.Held());  // the first run holds the file now
      SaveFailure why;
      bool ok = false;
      if (!waitsItOut) {
        ok = WriteFileAtomic(report, second, &why);
        EXPECT_FALSE(ok);
        EXPECT_EQ(why.reason, SaveReason::kBusy);
        EXPECT_EQ(SaveReasonText(why), T("tệp đang bị một lần chạy khác hay một chương trình khác khoá"));
        EXPECT_EQ(Read(report), earlier);
        firstRun.Release();
      } else {
        std::thread secondRun([&] { ok = WriteFileAtomic(report, second, &why); });
        firstRun.Release();
        secondRun.join();
        EXPECT_TRUE(ok) << SaveFailureNote(why);
      }
      EXPECT_TRUE(firstRun.Saved());
      EXPECT_EQ(Read(report), waitsItOut ? second : first);
      ASSERT_TRUE(WriteFileAtomic(report, earlier));
    }
    EXPECT_TRUE(CopiesIn(d).empty());
  }
}

// On a disk left almost full, a job whose file written in place runs out of
// space puts every earlier file back whole, freeing the space its new files
// took first. A copy of the earlier text that does not fit beside its file
// goes to the user's own folder, and the save goes on; where that disk is
// full too, the save is refused before anything changes, naming each place
// and why it took no copy.
TEST_F(TextFileTest, AFullDiskPutsEveryEarlierFileBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small disk";
  const fs::path disk = dir_ / "disk";
  fs::create_directory(disk);
  if (::mount("qvdisk", disk.c_str(), "tmpfs", 0, "size=512k,mode=0755") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk.string()};
  const std::string report = (disk / "NET.DC").string(), list = (disk / "NET.HHH").string();
  const std::string earlierReport(3 * 4096 + 123, 'r'), earlierList(2 * 4096 + 45, 'l');
  const fs::path fullState = disk / "state", fullVarTmp = disk / "vartmp";
  enum Outcome { kPutBack, kSaved, kNoPlace };
  struct Case {
    const char* name;
    size_t leftKiB;               // free space after the filler
    bool listInPlace;             // NET.HHH has a second name too
    size_t reportSize, listSize;  // of the new texts
    bool ownFoldersFull;          // the user's own folders are on the full disk too
    Outcome outcome;
  } cases[] = {
      // The shorter new report frees blocks that the list's new text then
      // takes: the report can come back only after the list has.
      {"both in place, the new list does not fit", 32, true, 100, 64 * 1024, false, kPutBack},
      {"the list replaced, the new report does not fit", 24, false, 64 * 1024, 100, false, kPutBack},
      {"the copy does not fit beside the file", 4, false, 100, 100, false, kSaved},
      {"no space at all beside the files", 0, true, 100, 100, false, kSaved},
      {"no space in the user's folders either", 0, true, 100, 100, true, kNoPlace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(disk)) fs::remove_all(entry.path());
    ASSERT_TRUE(WriteFileAtomic(report, earlierReport));
    ASSERT_TRUE(WriteFileAtomic(list, earlierList));
    ASSERT_EQ(::link(report.c_str(), (disk / "NET.DC.mine").c_str()), 0);  // written in place
    if (c.listInPlace) ASSERT_EQ(::link(list.c_str(), (disk / "NET.HHH.mine").c_str()), 0);
    if (c.ownFoldersFull) {
      fs::create_directory(fullVarTmp);
      ::setenv("XDG_STATE_HOME", fullState.c_str(), 1);
      gVarTmpForTest = fullVarTmp.c_str();
    }
    {
      // Fills the disk up to what the case leaves.
      const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
      ASSERT_GE(fd, 0);
      const std::string block(4096, 'f');
      while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
      }
      ::close(fd);
      const size_t full = static_cast<size_t>(fs::file_size(disk / "filler"));
      fs::resize_file(disk / "filler", full > c.leftKiB * 1024 ? full - c.leftKiB * 1024 : 0);
    }
    PendingFiles files;
    files.Add(report, std::string(c.reportSize, 'n'));
    files.Add(list, std::string(c.listSize, 'h'));
    const bool saved = files.Commit();
    ::setenv("XDG_STATE_HOME", state_.Dir().c_str(), 1);
    gVarTmpForTest = nullptr;
    EXPECT_EQ(files.Notice(), "");  // every earlier file was put back, or no copy is left
    if (c.outcome == kSaved) {
      EXPECT_TRUE(saved) << SaveFailureNote(files.Failure());
      EXPECT_EQ(Read(report), std::string(c.reportSize, 'n'));
      EXPECT_EQ(Read(list), std::string(c.listSize, 'h'));
    } else {
      EXPECT_FALSE(saved);
      EXPECT_EQ(files.Failure().reason, c.outcome == kPutBack ? SaveReason::kNoSpace : SaveReason::kNoCopy);
      EXPECT_TRUE(Read(report) == earlierReport) << "the report is not its whole earlier text";
      EXPECT_TRUE(Read(list) == earlierList) << "the list is not its whole earlier text";
    }
    if (c.outcome == kNoPlace) {
      const std::string reason = SaveReasonText(files.Failure()), full = T(" (ổ đĩa hết chỗ trống)");
      for (const fs::path& place : {disk, fullState / "quorvil/earlier/", fullVarTmp / ("quorvil-0/")})
        EXPECT_NE(reason.find(PathForMessage(place.string()) + full), std::string::npos) << reason;
    }
    for (const auto& entry : fs::recursive_directory_iterator(disk))
      EXPECT_FALSE(IsSaveName(entry.path().filename().string())) << entry.path();
    for (const auto& entry : fs::recursive_directory_iterator(state_.Dir()))
      EXPECT_FALSE(IsSaveName(entry.path().filename().string())) << entry.path();
  }
}

// A save through a temporary file keeps the file's user.* attributes, as it
// keeps its ACL; a name too long for the system is refused in words.
TEST_F(TextFileTest, UserAttributesStayAndLongNamesAreRefusedInWords) {
  const std::string path = (dir_ / "NET.DC").string();
  ASSERT_TRUE(WriteFileAtomic(path, "earlier\r\n"));
  if (::setxattr(path.c_str(), "user.checked", "yes", 3, 0) != 0) {
    std::printf("[  SKIPPED ] user attributes: the file system keeps none here\n");
  } else {
    struct stat before {}, after {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_TRUE(WriteFileAtomic(path, "new\r\n"));
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written in place
    char value[8] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.checked", value, sizeof value), 3);
    EXPECT_STREQ(value, "yes");
  }
  SaveFailure why;
  EXPECT_FALSE(WriteFileAtomic((dir_ / std::string(256, 'N')).string(), "x", &why));
  EXPECT_EQ(why.reason, SaveReason::kNameTooLong);
  EXPECT_EQ(SaveReasonText(why), T("tên tệp quá dài"));
}

// ---------------------------------------------------------------------------
// Copies of a file's earlier text: who may read them, which count, where they go.

// A file no copy belongs to, made anew: opening it and saving it again name none.
void ExpectNoCopyNamedFor(const std::string& path) {
  ASSERT_TRUE(WriteFileAtomic(path, "another file\r\n"));
  EXPECT_EQ(EarlierCopiesNotice(path), "") << path;
  SaveFailure why;
  ASSERT_TRUE(WriteFileAtomic(path, "another file, again\r\n", &why));
  EXPECT_EQ(why.notice, "") << path;
}

// A copy is named at every save and opening of the file it was taken from,
// also after a save replaced that file (a new inode), and never for another
// file, though it may get the same inode number once the first is removed.
TEST_F(TextFileTest, ACopyStaysNamedForItsOwnFileAlone) {
  const std::string a = (dir_ / "a.txt").string(), b = (dir_ / "b.txt").string();
  ASSERT_TRUE(WriteFileAtomic(a, "earlier\r\n"));
  ASSERT_NO_FATAL_FAILURE(test::InterruptSave(a, "cut\r\n"));
  const std::vector<std::string> copies = CopiesOf(a);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(Read(copies[0]), "earlier\r\n");
  for (const char* text : {"second\r\n", "third\r\n"}) {
    struct stat before {}, after {};
    ASSERT_EQ(::stat(a.c_str(), &before), 0);
    SaveFailure why;
    ASSERT_TRUE(WriteFileAtomic(a, text, &why));
    ASSERT_EQ(::stat(a.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced through a rename
    EXPECT_NE(why.notice.find(PathForMessage(copies[0])), std::string::npos) << why.notice;
    EXPECT_NE(EarlierCopiesNotice(a).find(PathForMessage(copies[0])), std::string::npos);
  }
  fs::remove(a);
  ExpectNoCopyNamedFor(b);
  EXPECT_TRUE(fs::exists(copies[0]));
}

// A file whose folder takes no new file (here 0555) is written in place, its
// copy kept in the user's own folders: their state folder, or, for a user with
// no home folder, a folder of theirs under /var/tmp. Only when neither takes
// it is the save refused, saying where a copy was tried.
TEST_F(TextFileTest, ASaveInALockedFolderKeepsItsCopyInTheUsersOwnFolder) {
  const fs::path locked = dir_ / "locked", noHome = dir_ / "nohome", varTmp = dir_ / "vartmp",
                 closedTmp = dir_ / "closedtmp";
  for (const fs::path& p : {locked, noHome, varTmp, closedTmp}) fs::create_directory(p);
  ASSERT_EQ(::chmod(varTmp.c_str(), 01777), 0);
  const std::string report = (locked / "SP.TC").string();
  ASSERT_TRUE(WriteFileAtomic(report, "earlier\r\n"));
  ASSERT_EQ(::chmod(report.c_str(), 0644), 0);
  struct stat before {}, after {};
  ASSERT_EQ(::stat(report.c_str(), &before), 0);
  // While it lives, the user has no state folder, and a home folder that
  // cannot be made (its folder is locked), and saves as an ordinary user.
  struct Homeless {
    Homeless(const std::string& home, const std::string& state) : state_(state) {
      const char* saved = std::getenv("HOME");
      home_ = saved ? saved : "";
      ::unsetenv("XDG_STATE_HOME");
      ::setenv("HOME", home.c_str(), 1);
    }
    ~Homeless() {
      ::setenv("HOME", home_.c_str(), 1);
      ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
    }
    std::string home_, state_;
    const test::AsOrdinaryUser user;
  };
  const std::string home = (noHome / "user").string();  // never made
  SaveFailure saved, refused;
  bool ok = false, notOk = true;
  {
    const test::ReadOnlyFolder a(locked.string()), b(noHome.string()), c(closedTmp.string());
    const Homeless homeless(home, state_.Dir().string());
    gVarTmpForTest = varTmp.c_str();
    ok = WriteFileAtomic(report, "new\r\n", &saved);
    gVarTmpForTest = closedTmp.c_str();
    notOk = WriteFileAtomic(report, "newer\r\n", &refused);
    gVarTmpForTest = nullptr;
  }
  EXPECT_TRUE(ok) << SaveFailureNote(saved);
  EXPECT_EQ(Read(report), "new\r\n");
  ASSERT_EQ(::stat(report.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0644u);
  const fs::path own = varTmp / ("quorvil-" + std::to_string(::geteuid()));
  struct stat ownSt {};
  ASSERT_EQ(::lstat(own.c_str(), &ownSt), 0);
  EXPECT_EQ(ownSt.st_mode & 07777, 0700u);
  EXPECT_TRUE(fs::is_empty(own));  // the copy went once the new text was on disk

  EXPECT_FALSE(notOk);
  EXPECT_EQ(refused.reason, SaveReason::kNoCopy);
  const std::string reason = SaveReasonText(refused);
  for (const fs::path& place : {fs::canonical(locked), noHome / "user/.local/state/quorvil/earlier", closedTmp})
    EXPECT_NE(reason.find(PathForMessage(place.string())), std::string::npos) << reason;
  EXPECT_EQ(Read(report), "new\r\n");

  // /var/tmp is everyone's: another user may take the name of the user's own
  // folder there first. The save then keeps its copy in a folder of the
  // user's that no one could name beforehand, and names it while it stays.
  const std::string ownName = "quorvil-" + std::to_string(::geteuid());
  struct Taken {
    const char* name;
    std::function<void(const fs::path&)> take;
  } takers[] = {
      {"a folder open to all", [](const fs::path& at) {
         fs::create_directory(at);
         ::chmod(at.c_str(), 0777);
         if (::geteuid() == 0) (void)::chown(at.c_str(), 65534, 65534);
       }},
      {"a link to a folder of someone else's", [&](const fs::path& at) { fs::create_directory_symlink(noHome, at); }},
  };
  for (const Taken& t : takers) {
    SCOPED_TRACE(t.name);
    const fs::path shared = dir_ / ("shared_tmp_" + std::to_string(&t - takers));
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    t.take(shared / ownName);
    const std::string earlier = Read(report);
    std::string named;
    SaveFailure next;
    bool nextOk = false;
    {
      const test::ReadOnlyFolder a(locked.string()), b(noHome.string());
      const Homeless homeless(home, state_.Dir().string());
      gVarTmpForTest = shared.c_str();
      test::InterruptSave(report, "cut\r\n", true);
      named = EarlierCopiesNotice(report);
      nextOk = WriteFileAtomic(report, "taken\r\n", &next);
      gVarTmpForTest = nullptr;
    }
    EXPECT_TRUE(nextOk) << SaveFailureNote(next);
    EXPECT_EQ(Read(report), "taken\r\n");
    std::vector<fs::path> standIns;
    for (const auto& entry : fs::directory_iterator(shared))
      if (entry.path().filename() != ownName) standIns.push_back(entry.path());
    ASSERT_EQ(standIns.size(), 1u);
    struct stat standIn {};
    ASSERT_EQ(::lstat(standIns[0].c_str(), &standIn), 0);
    EXPECT_TRUE(S_ISDIR(standIn.st_mode) && (standIn.st_mode & 07777) == 0700 && standIn.st_uid == ::geteuid());
    const std::vector<std::string> kept = CopiesIn(standIns[0]);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Read(kept[0]), earlier);
    for (const std::string& notice : {named, next.notice})
      EXPECT_NE(notice.find(PathForMessage(kept[0])), std::string::npos) << notice;
    EXPECT_TRUE(fs::is_empty(noHome));  // nothing went through the link
  }
}

// A copy kept in the user's own folder belongs to its file's folder, not to
// the folder's path: it is named for the file after the folder is renamed,
// and never for a file of a new folder that takes the old name.
TEST_F(TextFileTest, ACopyInTheUsersFolderFollowsItsFolder) {
  const fs::path job = dir_ / "c2job", renamed = dir_ / "c2job-2024";
  fs::create_directory(job);
  const std::string report = (job / "SP.TC").string();
  ASSERT_TRUE(WriteFileAtomic(report, "first project\r\n"));
  {
    const test::ReadOnlyFolder locked(job.string());
    const test::AsOrdinaryUser user;
    ASSERT_NO_FATAL_FAILURE(test::InterruptSave(report, "cut\r\n", true));
  }
  const std::vector<std::string> kept = CopiesIn(state_.Dir() / "quorvil/earlier");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Read(kept[0]), "first project\r\n");
  fs::rename(job, renamed);
  const std::string moved = (renamed / "SP.TC").string();
  EXPECT_NE(EarlierCopiesNotice(moved).find(PathForMessage(kept[0])), std::string::npos);
  fs::create_directory(job);
  ExpectNoCopyNamedFor(report);
  SaveFailure why;
  ASSERT_TRUE(WriteFileAtomic(moved, "first project, mended\r\n", &why));
  EXPECT_NE(why.notice.find(PathForMessage(kept[0])), std::string::npos) << why.notice;
}

// A disk image attached to a loop device, and mounted, while this lives.
class LoopDisk {
 public:
  // Attaches `image` to a free loop device; false when none can be had here.
  bool Attach(const std::string& image) {
    std::string out;
    if (test::RunProgramReading({"losetup", "-f", "--show", image}, out) != 0) return false;
    device_ = out.substr(0, out.find('\n'));
    return device_.rfind("/dev/", 0) == 0;
  }
  bool Mount(const std::string& image, const std::string& at) { return Attach(image) && MountAttached(at); }
  // Mounts the disk attached at `at`.
  bool MountAttached(const std::string& at) {
    if (::mount(device_.c_str(), at.c_str(), "ext4", 0, nullptr) != 0) return false;
    at_ = at;
    return true;
  }
  const std::string& Device() const { return device_; }
  ~LoopDisk() {
    if (!at_.empty()) ::umount2(at_.c_str(), 0);
    if (!device_.empty()) (void)test::RunProgram({"losetup", "-d", device_});
  }

 private:
  std::string device_, at_;
};

ino_t InodeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A copy kept in the user's own folder is named for its file on any disk: once
// the disk is mounted again through another loop device (another device
// number), and on a disk that keeps no birth times (ext4 with 128-byte
// inodes) too. A new folder that gets a removed folder's inode is not told of
// that folder's copy.
TEST_F(TextFileTest, ACopyInTheUsersFolderIsNamedOnAnyDisk) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to attach and mount loop devices";
  struct Case {
    const char* name;
    const char* inodeSize;
  } cases[] = {{"a disk with birth times", "256"}, {"a disk without birth times", "128"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string n = std::to_string(&c - cases);
    const fs::path image = dir_ / ("disk" + n + ".img"), disk = dir_ / ("disk" + n), job = disk / "job",
                   gone = disk / "gone", other = disk / "other";
    const std::string report = (job / "SP.TC").string();
    const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_TRUE(fd >= 0 && ::ftruncate(fd, 8 << 20) == 0);
    ::close(fd);
    if (test::RunProgram({"mkfs.ext4", "-q", "-F", "-I", c.inodeSize, image.string()}) != 0)
      GTEST_SKIP() << "mkfs.ext4 cannot make a disk here";
    fs::create_directory(disk);
    // A copy of SP.TC in each folder, kept in the user's own folder.
    auto interrupted = [this](const fs::path& folder, const std::string& text) {
      fs::create_directory(folder);
      const std::string file = (folder / "SP.TC").string();
      if (!WriteFileAtomic(file, text)) return std::string();
      {
        const test::ReadOnlyFolder locked(folder.string());
        const test::AsOrdinaryUser user;
        test::InterruptSave(file, "cut\r\n", true);
      }
      std::string made;
      for (const std::string& copy : CopiesIn(state_.Dir() / "quorvil/earlier"))
        if (Read(copy) == text) made = copy;
      return made;
    };
    std::string kept, firstDevice;
    dev_t mounted = 0;
    {
      LoopDisk first;
      if (!first.Mount(image.string(), disk.string())) GTEST_SKIP() << "cannot mount a loop device here";
      firstDevice = first.Device();
      kept = interrupted(job, "project " + n + "\r\n");
      ASSERT_FALSE(kept.empty());
      struct stat st {};
      ASSERT_EQ(::stat(job.c_str(), &st), 0);
      mounted = st.st_dev;
      const std::string goneCopy = interrupted(gone, "removed project " + n + "\r\n");
      ASSERT_FALSE(goneCopy.empty());
      const ino_t goneInode = InodeOf(gone);
      fs::remove_all(gone);
      fs::create_directory(other);
      EXPECT_EQ(InodeOf(other), goneInode) << "the new folder did not get the removed one's inode";
      ExpectNoCopyNamedFor((other / "SP.TC").string());
      EXPECT_TRUE(fs::exists(goneCopy));
    }
    // The disk comes back through another device. Other runs take and free
    // loop devices meanwhile: each one that would be the first again is held.
    std::vector<std::unique_ptr<LoopDisk>> held;
    auto second = std::make_unique<LoopDisk>();
    ASSERT_TRUE(second->Attach(image.string()));
    while (second->Device() == firstDevice) {
      ASSERT_LT(held.size(), 8u) << "the loop devices keep giving " << firstDevice;
      held.push_back(std::move(second));
      second = std::make_unique<LoopDisk>();
      ASSERT_TRUE(second->Attach(image.string()));
    }
    ASSERT_TRUE(second->MountAttached(disk.string()));
    struct stat st {};
    ASSERT_EQ(::stat(job.c_str(), &st), 0);
    EXPECT_NE(st.st_dev, mounted);
    const std::string opened = EarlierCopiesNotice(report);
    EXPECT_NE(opened.find(PathForMessage(kept)), std::string::npos) << opened;
  }
}

// Runs `job` in a child process that is killed at its `stopAt`-th step named
// `stopName`; false when it was not killed there.
bool StopJob(int stopAt, const char* stopName, const std::function<bool()>& job) {
  const pid_t child = ::fork();
  if (child == 0) {
    StopSavesAt(stopAt, stopName);
    ::_exit(job() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

// A save of files that did not exist yet, stopped before one of its temporary
// files took its file's name, leaves nothing for long: the next save of the
// files removes it, whether the file exists by then or not.
TEST_F(TextFileTest, TheNextSaveRemovesWhatAStoppedFirstSaveLeft) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // of the stopped job, in order
    int stopAt;                      // its rename stopped at
  } cases[] = {
      {"a file alone", {"NET.DC"}, 1},
      {"a job stopped between its files", {"NET.HHH", "NET.DC"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directory(d);
    auto job = [&](const std::string& tag) {
      PendingFiles files;
      for (const std::string& f : c.files) files.Add((d / f).string(), tag + " " + f + "\r\n");
      return files.Commit();
    };
    ASSERT_TRUE(StopJob(c.stopAt, "rename", [&] { return job("first"); }));
    ASSERT_FALSE(fs::exists(d / "NET.DC"));
    size_t left = 0;
    for (const auto& entry : fs::directory_iterator(d)) left += IsSaveName(entry.path().filename().string());
    ASSERT_EQ(left, 1u) << "the stopped save left no temporary file";
    ASSERT_TRUE(job("next"));
    for (const std::string& f : c.files) EXPECT_EQ(Read((d / f).string()), "next " + f + "\r\n");
    for (const auto& entry : fs::directory_iterator(d))
      EXPECT_FALSE(IsSaveName(entry.path().filename().string())) << entry.path();
  }
}

// A job stopped between its files is told whole from either file, whatever
// the length of their names: the copy of the file it replaced, and that it
// did not replace the other. Names near the system's limit get hashed copy
// names, which only the folder's listing turns back into the file's name.
TEST_F(TextFileTest, AStoppedJobIsToldWholeWhateverTheLengthOfItsNames) {
  for (const size_t length : {size_t{6}, size_t{250}}) {
    SCOPED_TRACE("names of " + std::to_string(length) + " bytes");
    const fs::path d = dir_ / std::to_string(length);
    fs::create_directory(d);
    const std::string list = (d / (std::string(length - 4, 'L') + ".HHH")).string(),
                      report = (d / (std::string(length - 3, 'R') + ".DC")).string();
    ASSERT_TRUE(WriteFileAtomic(list, "earlier list\r\n"));
    ASSERT_TRUE(WriteFileAtomic(report, "earlier report\r\n"));
    ASSERT_TRUE(StopJob(2, "rename", [&] {
      PendingFiles files;
      files.Add(list, "new list\r\n");
      files.Add(report, "new report\r\n");
      return files.Commit();
    }));
    ASSERT_EQ(Read(list), "new list\r\n");
    ASSERT_EQ(Read(report), "earlier report\r\n");
    std::string copy;
    for (const std::string& c : CopiesIn(d))
      if (Read(c) == "earlier list\r\n") copy = c;
    ASSERT_FALSE(copy.empty());
    const std::string left = T("Một lần ghi tệp ") + PathForMessage(list) +
                             T(" đã bị ngắt giữa chừng; nội dung trước đó của tệp còn giữ ở: ") +
                             PathForMessage(copy),
                      untouched = T("Lần ghi bị ngắt đó chưa thay tệp ") + PathForMessage(report) +
                                  T("; tệp này vẫn giữ nội dung trước đó.");
    for (const std::string& opened : {list, report}) {
      const std::string notice = EarlierCopiesNotice(opened);
      EXPECT_NE(notice.find(left), std::string::npos) << "opening " << opened.size() << ": " << notice;
      EXPECT_NE(notice.find(untouched), std::string::npos) << "opening " << opened.size() << ": " << notice;
    }
  }
}

// A save reads each folder once, whatever its notices need: a job of two
// files beside many others, whose stopped run left copies to tell of, lists
// their folder once and the user's folders under /var/tmp once, at its first
// run and when it replaces both; so does the opening of a file.
std::map<std::string, int> gListed;
TEST_F(TextFileTest, ASaveListsEachFolderOnce) {
  const fs::path d = dir_ / "many", varTmp = dir_ / "vartmp";
  fs::create_directory(d);
  fs::create_directory(varTmp);
  for (int k = 0; k < 2000; ++k) {
    const int fd = ::open((d / ("P" + std::to_string(k) + ".DC")).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  const std::string list = (d / "NET.HHH").string(), report = (d / "NET.DC").string();
  auto job = [&](const std::string& tag) {
    PendingFiles files;
    files.Add(list, tag + " list\r\n");
    files.Add(report, tag + " report\r\n");
    return files.Commit() && !files.Notice().empty();
  };
  ASSERT_TRUE(WriteFileAtomic(list, "earlier list\r\n"));
  ASSERT_TRUE(WriteFileAtomic(report, "earlier report\r\n"));
  ASSERT_TRUE(StopJob(2, "rename", [&] { return job("stopped"); }));
  gVarTmpForTest = varTmp.c_str();
  const fs::path own = varTmp / ("quorvil-" + std::to_string(::geteuid()));
  fs::create_directory(own);
  ASSERT_EQ(::chmod(own.c_str(), 0700), 0);
  gFolderListedForTest = [](const std::string& folder) { ++gListed[fs::path(folder).lexically_normal().string()]; };
  const std::string folder = (d / "").lexically_normal().string(), tmp = (varTmp / "").lexically_normal().string();
  struct Run {
    const char* name;
    std::function<bool()> run;
  } runs[] = {
      {"a job that finds copies to tell of", [&] { return job("next"); }},
      {"a job that replaces both", [&] {
         PendingFiles files;
         files.Add(list, "last list\r\n");
         files.Add(report, "last report\r\n");
         return files.Commit();
       }},
      {"opening a file", [&] { return !EarlierCopiesNotice(list).empty(); }},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    gListed.clear();
    EXPECT_TRUE(r.run());
    EXPECT_EQ(gListed[folder], 1);
    EXPECT_EQ(gListed[tmp], 1);
  }
  gFolderListedForTest = nullptr;
  gVarTmpForTest = nullptr;
}

// Two jobs over the same results, neither of which exists yet: while the first
// is held between its two renames, the second waits for it rather than
// writing between them, so that both results come from one job.
TEST_F(TextFileTest, TwoJobsThatFindNoResultsNeverMix) {
  const std::string report = (dir_ / "NET.DC").string(), list = (dir_ / "NET.HHH").string();
  auto job = [&](const std::string& network) {
    PendingFiles files;
    files.Add(list, network + " list\r\n");
    files.Add(report, network + " report\r\n");
    return files.Commit();
  };
  HeldSave first(2, "rename", [&] { return job("earlier"); });
  ASSERT_TRUE(first.Held());  // the first job has renamed its list
  bool ok = false;
  std::thread second([&] { ok = job("edited"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  first.Release();
  second.join();
  EXPECT_TRUE(first.Saved());
  // The second job saves once the first is done, or, on a machine so busy
  // that the first outlasts its wait, is refused as busy.
  const std::string network = ok ? "edited" : "earlier";
  EXPECT_EQ(Read(list), network + " list\r\n");
  EXPECT_EQ(Read(report), network + " report\r\n");
}

// Someone who sees a job's first copy knows its token, and may take the name
// its next copy would get. The job then keeps every file again under a new
// token, so that its copies still tell of each other, and leaves the taken
// name alone. Here the job is stopped at its second rename: opening the file
// it had not replaced names the other one's copy.
std::string gPlantIn;
TEST_F(TextFileTest, AJobWhoseCopyNameIsTakenKeepsAllItsFilesUnderAnotherToken) {
  const std::string report = (dir_ / "NET.DC").string(), list = (dir_ / "NET.HHH").string();
  ASSERT_TRUE(WriteFileAtomic(report, "earlier report\r\n"));
  ASSERT_TRUE(WriteFileAtomic(list, "earlier list\r\n"));
  gPlantIn = dir_.string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    gSaveStepForTest = [](const char* step) {
      static int links = 0, renames = 0;
      if (std::string_view(step) == "rename" && ++renames == 2) ::kill(::getpid(), SIGKILL);
      if (std::string_view(step) != "copy-link" || ++links != 2) return;
      // The list's copy is named: its token goes to the report's copy name.
      for (const std::string& copy : CopiesIn(gPlantIn)) {
        const std::string name = fs::path(copy).filename().string();
        const std::string token = name.substr(std::string("NET.HHH.").size(), 10);
        std::FILE* f = std::fopen((gPlantIn + "/NET.DC." + token + ".earlier").c_str(), "wb");
        if (f) std::fputs("planted\r\n", f);
        if (f) std::fclose(f);
      }
    };
    PendingFiles files;
    files.Add(list, "new list\r\n");
    files.Add(report, "new report\r\n");
    ::_exit(files.Commit() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the job did not reach its second rename: " << status;
  std::string planted;
  std::vector<std::string> kept;
  for (const std::string& copy : CopiesIn(dir_)) {
    if (Read(copy) == "planted\r\n")
      planted = copy;  // left as it was
    else
      kept.push_back(copy);
  }
  ASSERT_FALSE(planted.empty());
  ASSERT_EQ(kept.size(), 2u);  // the list's copy and the report's second name, of one token
  const auto tokenOf = [](const std::string& copy) {
    const std::string name = fs::path(copy).filename().string();
    return name.substr(name.size() - 18, 10);
  };
  EXPECT_EQ(tokenOf(kept[0]), tokenOf(kept[1]));
  EXPECT_NE(tokenOf(kept[0]), tokenOf(planted));
  EXPECT_EQ(Read(list), "new list\r\n");
  EXPECT_EQ(Read(report), "earlier report\r\n");
  const std::string opened = EarlierCopiesNotice(report);
  EXPECT_NE(opened.find(T("Lần ghi bị ngắt đó chưa thay tệp ") + PathForMessage(report)), std::string::npos)
      << opened;
}

// No one can foretell a save's names: each token is drawn from the system's
// random source, not from a generator whose state a process and its children
// share (or that one seen name gives away).
std::string Token() {
  std::string token;
  EXPECT_TRUE(newtext::NewToken(token));
  return token;
}

TEST(SaveNames, TokensShareNoSeed) {
  (void)Token();  // a generator would be seeded by now
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string token = Token();
    ::_exit(::write(fds[1], token.data(), token.size()) == static_cast<ssize_t>(token.size()) ? 0 : 1);
  }
  const std::string mine = Token();
  std::string theirs(mine.size(), '\0');
  ASSERT_EQ(::read(fds[0], theirs.data(), theirs.size()), static_cast<ssize_t>(theirs.size()));
  ::waitpid(child, nullptr, 0);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_NE(mine, theirs);
  std::set<std::string> drawn;
  for (int k = 0; k < 1000; ++k) drawn.insert(Token());
  EXPECT_EQ(drawn.size(), 1000u);
}

// A copy of a file's earlier text is readable by exactly those who may read the
// file: a member's save, written in place and killed once it kept the earlier
// text, leaves a copy that a group member the file's ACL shuts out, and a user
// the folder's default ACL names, cannot read, while the owner can. The owner's
// next save names it, as a copy a user who may write the file made.
TEST_F(TextFileTest, ACopyIsReadableByThoseWhoMayReadTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as other users";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  // rw for the owner and for kMate by name, nothing for the group (kStranger is in
  // it) and the others.
  const std::string shutOut =
      AclBytes({{0x01, 6, kAnyone}, {0x02, 6, kMate}, {0x04, 0, kAnyone}, {0x10, 6, kAnyone}, {0x20, 0, kAnyone}});
  const std::string peekDefault = AclBytes(
      {{0x01, 7, kAnyone}, {0x02, 5, kPeek}, {0x04, 7, kAnyone}, {0x10, 7, kAnyone}, {0x20, 0, kAnyone}});
  if (::setxattr(dir_.c_str(), "system.posix_acl_default", peekDefault.data(), peekDefault.size(), 0) != 0 ||
      ::removexattr(dir_.c_str(), "system.posix_acl_default") != 0)
    GTEST_SKIP() << "the file system keeps no ACL";
  struct Case {
    const char* name;
    std::string acl;         // of NET.DC
    std::string defaultAcl;  // of the folder
  } cases[] = {
      {"an ACL that shuts part of the group out", shutOut, ""},
      {"a folder's default ACL that names a user", "", peekDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directory(d);
    ASSERT_EQ(::chown(d.c_str(), kOwner, kTeam), 0);
    ASSERT_EQ(::chmod(d.c_str(), 02775), 0);
    if (!c.defaultAcl.empty())
      ASSERT_EQ(::setxattr(d.c_str(), "system.posix_acl_default", c.defaultAcl.data(), c.defaultAcl.size(), 0), 0);
    const std::string report = (d / "NET.DC").string();
    ASSERT_TRUE(WriteFileAtomic(report, "earlier report\r\n"));
    ASSERT_EQ(::removexattr(report.c_str(), "system.posix_acl_access") == 0 || errno == ENODATA, true);
    ASSERT_EQ(::chown(report.c_str(), kOwner, kTeam), 0);
    ASSERT_EQ(::chmod(report.c_str(), 0660), 0);
    if (!c.acl.empty())
      ASSERT_EQ(::setxattr(report.c_str(), "system.posix_acl_access", c.acl.data(), c.acl.size(), 0), 0);
    // kMate may write the file: by name, or as a member of its group.
    const int killed = RunAs(kMate, kMate, {kTeam}, d, [] {
      test::InterruptSave("NET.DC", "cut\r\n");
      return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(killed, 0);
    const std::vector<std::string> copies = CopiesOf(report);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Read(copies[0]), "earlier report\r\n");
    struct Reader {
      const char* who;
      uid_t uid;
      std::vector<gid_t> groups;
    } readers[] = {{"the owner", kOwner, {kTeam}},
                   {"the member who saved", kMate, {kTeam}},
                   {"another member", kStranger, {kTeam}},
                   {"a user the default ACL names", kPeek, {}}};
    const std::string copyName = fs::path(copies[0]).filename().string();
    for (const Reader& r : readers) {
      auto canRead = [&](const std::string& name) {
        return RunAs(r.uid, r.uid, r.groups, d, [&] {
          const int fd = ::open(name.c_str(), O_RDONLY);
          return fd >= 0 ? 0 : 1;
        }) == 0;
      };
      EXPECT_EQ(canRead(copyName), canRead("NET.DC")) << r.who;
    }
    if (!c.acl.empty()) {
      const int status = RunAs(kOwner, kOwner, {kTeam}, d, [&] {
        SaveFailure why;
        if (!WriteFileAtomic("NET.DC", "owner's report\r\n", &why)) return 2;
        return why.notice.find(PathForMessage(copyName)) != std::string::npos ? 0 : 1;
      });
      EXPECT_EQ(status, 0) << "the owner's save does not name the member's copy";
    }
  }
}

// Only copies the program made count: in a shared sticky folder, files another
// user planted under names shaped as the file's copies (one of them a link to
// the owner's private file) are never named, at a save or an opening, and
// take nothing from a save.
TEST_F(TextFileTest, CopiesAnotherUserPlantedAreNotNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play two users";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string report = (shared / "NET.DC").string(), list = (shared / "NET.HHH").string(),
                    notes = (shared / "notes").string();
  for (const std::string& p : {report, list, notes}) {
    ASSERT_TRUE(WriteFileAtomic(p, "the owner's\r\n"));
    ASSERT_EQ(::chown(p.c_str(), kOwner, kOwner), 0);
  }
  ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);
  const int planted = RunAs(kStranger, kStranger, {}, shared, [] {
    for (int n = 0; n < 999; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, "NET.DC.forge%05d.earlier", n);
      std::FILE* f = std::fopen(name, "wb");
      if (!f) return 1;
      if (n == 0) std::fputs("FORGED heights\r\n", f);
      std::fclose(f);
    }
    return ::symlink("notes", "NET.HHH.linkedAAAA.earlier") == 0 ? 0 : 2;
  });
  ASSERT_EQ(planted, 0);
  const int status = RunAs(kOwner, kOwner, {}, shared, [] {
    PendingFiles files;
    files.Add("NET.HHH", "new list\r\n");
    files.Add("NET.DC", "new report\r\n");
    if (!files.Commit()) return 10 + static_cast<int>(files.Failure().reason);
    if (!files.Notice().empty()) return 2;
    return EarlierCopiesNotice("NET.DC").empty() && EarlierCopiesNotice("NET.HHH").empty() ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Read(report), "new report\r\n");
  EXPECT_EQ(Read(list), "new list\r\n");
  EXPECT_EQ(Read(notes), "the owner's\r\n");
  EXPECT_EQ(CopiesIn(shared).size(), 1000u);  // the planted names, left as they were
}

}  // namespace
}  // namespace qv
