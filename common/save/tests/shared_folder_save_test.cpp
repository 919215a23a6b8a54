// Saves in a folder that several users share: what each of them may open while
// a save runs, whose links and leftovers a save trusts, and what its notices
// say after others wrote the files. Only root can play the users, so every
// test here skips for an ordinary user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "newtext.h"
#include "resultpath.h"
#include "save_fixture.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace savetest;


// What `u` may open the entry `name` of `folder` for: kReads, kWrites, both
// or neither. Nothing is written.
constexpr int kReads = 1, kWrites = 2;
int Opens(const User& u, const fs::path& folder, const std::string& name) {
  return RunAs(u, folder, [&name] {
    int opens = 0;
    for (const int how : {O_RDONLY, O_WRONLY}) {
      const int fd = ::open(name.c_str(), how | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) continue;
      ::close(fd);
      opens |= how == O_RDONLY ? kReads : kWrites;
    }
    return opens;
  });
}

// A new file of a save (the temporary file that takes the file's name, a copy
// of its earlier text) opens at no instant for a user the file shuts out. The
// save is stopped after every system call it makes, and at each stop such a
// user tries to open every name in the folder, for reading and for writing.
// The file ends with the new text, its owner, group, mode and ACL as they were.
TEST_F(TextFileTest, NoOneTheFileShutsOutOpensANewFileOfTheSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the users of a shared folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  if (!KeepsAcls(dir_)) GTEST_SKIP() << "the file system keeps no ACL";
  // rw for the owner and for kMate by name, nothing for the group (kStranger
  // is in it) and the others.
  const std::string mateOnly =
      AclBytes({{0x01, 6, kAnyone}, {0x02, 6, kMate}, {0x04, 0, kAnyone}, {0x10, 6, kAnyone}, {0x20, 0, kAnyone}});
  // A folder kPeek may enter, whose new files name him rw.
  const std::string peekEnters =
      AclBytes({{0x01, 7, kAnyone}, {0x02, 5, kPeek}, {0x04, 7, kAnyone}, {0x10, 7, kAnyone}, {0x20, 0, kAnyone}});
  const std::string peekDefault =
      AclBytes({{0x01, 7, kAnyone}, {0x02, 6, kPeek}, {0x04, 7, kAnyone}, {0x10, 7, kAnyone}, {0x20, 0, kAnyone}});
  const User shutOutMember{"a member the file's ACL shuts out", kStranger, kStranger, {kTeam}};
  struct Case {
    const char* name;
    mode_t folderMode;  // of kOwner:kTeam
    std::string folderAcl, defaultAcl;
    mode_t mode;  // of NET.DC, kOwner:kTeam
    std::string acl;
    User saver, watcher;  // the watcher may not open NET.DC
    bool replaced;        // through a temporary file, not written in place
  } cases[] = {
      {"an ACL that shuts part of the group out", 02775, "", "", 0660, mateOnly, kOwnerUser, shutOutMember,
       true},
      {"the same file, written in place with a copy by the user the ACL names", 02775, "", "", 0660, mateOnly,
       kMateUser, shutOutMember, false},
      {"a folder whose default ACL names a user", 02770, peekEnters, peekDefault, 0660, "", kOwnerUser,
       {"the user the default ACL names", kPeek, kPeek, {}}, true},
      // Not set-group-id: a new file takes its maker's primary group.
      {"a file of another group than its owner's primary one", 0775, "", "", 0640, "", kOwnerUser,
       {"a member of the owner's primary group", kMate, kMate, {kOwner}}, true},
  };
  // A team's usual umask: it takes nothing from what a new file is made with.
  struct Umask {
    mode_t before = ::umask(002);
    ~Umask() { ::umask(before); }
  } umask;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / std::to_string(&c - cases);
    ASSERT_TRUE(MakeFolder(d, c.folderMode, kOwner, kTeam, c.folderAcl, c.defaultAcl));
    const std::string report = (d / "NET.DC").string();
    ASSERT_NO_FATAL_FAILURE(MakeFile(report, "earlier report\r\n", c.mode, kOwner, kTeam, c.acl));
    struct stat before {}, after {};
    ASSERT_EQ(::stat(report.c_str(), &before), 0);
    const std::string aclBefore = AclOf(report);
    const int allowed = Opens(c.watcher, d, "NET.DC");
    ASSERT_EQ(allowed & kReads, 0) << c.watcher.who << " may read the file";

    // The save stops at its first instruction, then after each system call.
    const pid_t saver = StartAs(c.saver.uid, c.saver.gid, c.saver.groups, d, [] {
      if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) return 99;
      ::raise(SIGSTOP);
      return WriteFileAtomic("NET.DC", "new report\r\n") ? 0 : 1;
    });
    ASSERT_GT(saver, 0);
    struct Reap {
      pid_t pid;
      ~Reap() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    } reap{saver};
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 99) GTEST_SKIP() << "cannot trace a save here (under a debugger?)";
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    ASSERT_EQ(::ptrace(PTRACE_SETOPTIONS, saver, nullptr,
                       reinterpret_cast<void*>(static_cast<intptr_t>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL))),
              0);
    int calls = 0, pass = 0;  // pass: a signal of the save's own, passed on
    unsigned long long call = 0;  // the number of the system call being made
    std::string leak;
    for (;;) {
      ASSERT_EQ(::ptrace(PTRACE_SYSCALL, saver, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(pass))), 0)
          << std::strerror(errno);
      pass = 0;
      ASSERT_EQ(::waitpid(saver, &status, 0), saver);
      if (WIFEXITED(status) || WIFSIGNALED(status)) break;
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        pass = WSTOPSIG(status);
        continue;
      }
      __ptrace_syscall_info info{};
      if (::ptrace(PTRACE_GET_SYSCALL_INFO, saver, reinterpret_cast<void*>(sizeof info), &info) > 0 &&
          info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        call = info.entry.nr;
        continue;
      }
      ++calls;
      if (!leak.empty()) continue;  // the first is told
      for (const auto& entry : fs::directory_iterator(d)) {
        const std::string name = entry.path().filename().string();
        const int opens = Opens(c.watcher, d, name) & ~allowed;
        if (opens == 0) continue;
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
        leak = std::string(c.watcher.who) + " opened " + name + (opens & kReads ? " for reading" : " for writing") +
               " after the save's system call " + std::to_string(calls) + " (number " + std::to_string(call) +
               "): mode " + mode + ", owner " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) +
               (AclOf(entry.path().string()).empty() ? ", no ACL" : ", an ACL");
        break;
      }
    }
    reap.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_GT(calls, 0);
    EXPECT_EQ(leak, "");

    EXPECT_EQ(Read(report), "new report\r\n");
    ASSERT_EQ(::stat(report.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode) << std::oct << after.st_mode;
    EXPECT_EQ(AclOf(report), aclBefore);
    EXPECT_EQ(Opens(c.watcher, d, "NET.DC"), allowed);
    for (const auto& entry : fs::directory_iterator(d))
      EXPECT_FALSE(IsSaveName(entry.path().filename().string())) << entry.path();
  }
}

// In a folder that users besides the saver and root may write (through its
// group or others bits, or an ACL, or as its owner, whatever its mode), sticky
// or not, any of them could have put a symbolic link there to a file the saver
// may write: such a link is not followed, whoever made it, nor in a sticky
// folder of the saver's or root's, where others may still move a link in. Such
// a link leaves the file it leads to as it was, the save says why, naming the
// link and where it leads, and leaves nothing behind. Where no one else may write the folder, a
// link is followed.
TEST_F(TextFileTest, ALinkPlantedInASharedFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the users of a shared folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const bool acls = KeepsAcls(dir_);
  struct Folder {
    const char* name;
    mode_t mode;
    uid_t uid;
    gid_t gid;
    std::string acl;
  };
  const Folder sticky{"a sticky folder of root's that all may write", 01777, 0, 0, ""},
      ownSticky{"a sticky folder of the owner's that all may write", 01777, kOwner, kOwner, ""},
      team{"the owner's folder his group may write", 02775, kOwner, kTeam, ""},
      byAcl{"the owner's folder an ACL lets a member write", 0755, kOwner, kTeam,
            AclBytes({{0x01, 7, kAnyone}, {0x02, 7, kMate}, {0x04, 5, kAnyone}, {0x10, 7, kAnyone},
                      {0x20, 5, kAnyone}})},
      own{"the owner's folder only he may write", 0755, kOwner, kTeam, ""},
      mates{"a member's folder no one may write", 0555, kMate, kMate, ""};
  enum Target { kNotes, kSecret };  // the owner's private notes, a file of root's alone
  struct Case {
    const Folder& folder;
    const User& saver;
    const char* linkBy;
    uid_t linkOwner;
    Target to;
    bool followed;
  } cases[] = {
      {sticky, kOwnerUser, "a member", kMate, kNotes, false},
      {sticky, kOwnerUser, "a member", kMate, kSecret, false},
      {sticky, kOwnerUser, "the saver", kOwner, kNotes, false},
      {sticky, kOwnerUser, "the folder's owner", 0, kNotes, false},
      {sticky, kRootUser, "a member", kMate, kNotes, false},
      {sticky, kRootUser, "a member", kMate, kSecret, false},
      {sticky, kRootUser, "the saver", 0, kSecret, false},
      {ownSticky, kOwnerUser, "the saver", kOwner, kNotes, false},
      {ownSticky, kOwnerUser, "a member", kMate, kNotes, false},
      {ownSticky, kRootUser, "the folder's owner", kOwner, kSecret, false},
      {team, kOwnerUser, "a member", kMate, kNotes, false},
      {team, kOwnerUser, "a member", kMate, kSecret, false},
      {team, kOwnerUser, "the saver", kOwner, kNotes, false},
      {team, kOwnerUser, "root", 0, kNotes, false},
      {team, kRootUser, "a member", kMate, kNotes, false},
      {team, kRootUser, "the folder's owner", kOwner, kSecret, false},
      {team, kRootUser, "the folder's owner", kOwner, kNotes, false},
      {team, kRootUser, "the saver", 0, kSecret, false},
      {byAcl, kOwnerUser, "a member", kMate, kNotes, false},
      {byAcl, kOwnerUser, "the saver", kOwner, kNotes, false},
      {own, kOwnerUser, "a member", kMate, kNotes, true},
      {own, kOwnerUser, "the saver", kOwner, kNotes, true},
      {own, kRootUser, "the folder's owner", kOwner, kSecret, false},
      {mates, kOwnerUser, "the saver", kOwner, kNotes, false},
      {mates, kOwnerUser, "root", 0, kNotes, false},
  };
  const char* const kEarlierNotes = "private notes\r\n";
  const char* const kEarlierSecret = "root's secret\r\n";
  for (const Case& c : cases) {
    const std::string name = std::string(c.folder.name) + ", saved by " + c.saver.who + ", a link of " +
                             c.linkBy + " to " + (c.to == kNotes ? "the owner's notes" : "root's file");
    SCOPED_TRACE(name);
    if (!acls && !c.folder.acl.empty()) {
      std::printf("[  SKIPPED ] %s: the file system keeps no ACL\n", name.c_str());
      continue;
    }
    const fs::path base = dir_ / std::to_string(&c - cases), shared = base / "shared", home = base / "home",
                   rootOnly = base / "root";
    ASSERT_TRUE(MakeFolder(base, 0711, 0, 0));
    ASSERT_TRUE(MakeFolder(shared, c.folder.mode, c.folder.uid, c.folder.gid, c.folder.acl));
    ASSERT_TRUE(MakeFolder(home, 0700, kOwner, kOwner));
    ASSERT_TRUE(MakeFolder(rootOnly, 0700, 0, 0));
    const std::string notes = (home / "notes").string(), secret = (rootOnly / "secret").string();
    ASSERT_NO_FATAL_FAILURE(MakeFile(notes, kEarlierNotes, 0600, kOwner, kOwner));
    ASSERT_NO_FATAL_FAILURE(MakeFile(secret, kEarlierSecret, 0600, 0, 0));
    // Named from the shared folder, so that the save need not pass through the
    // folders above the test's own, which may be private to the caller.
    const std::string link = (shared / "NET.DC").string();
    fs::create_symlink(c.to == kNotes ? "../home/notes" : "../root/secret", link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    const std::string to = LinkText(link);
    const int status = RunAs(c.saver, shared, [&] {
      SaveFailure why;
      if (WriteFileAtomic("NET.DC", "new report\r\n", &why)) return 0;
      // The refusal names the link, where it stands and where it leads.
      if (why.reason == SaveReason::kForeignLink &&
          SaveReasonText(why) !=
              T("liên kết NET.DC nằm trong thư mục người khác cũng ghi được; liên kết này dẫn tới: ") + to)
        return 1;
      return 10 + static_cast<int>(why.reason);
    });
    EXPECT_EQ(status, c.followed ? 0 : 10 + static_cast<int>(SaveReason::kForeignLink));
    const bool notesWritten = c.followed && c.to == kNotes, secretWritten = c.followed && c.to == kSecret;
    EXPECT_EQ(Read(notes), notesWritten ? "new report\r\n" : kEarlierNotes);
    EXPECT_EQ(Read(secret), secretWritten ? "new report\r\n" : kEarlierSecret);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
  }
}

// Only copies a save made count: a name shaped as a copy of NET.DC that is a
// second name of another file of the owner's (a hard link another user
// planted) is no copy, though its file belongs to a user who may write
// NET.DC. No save or opening names it, whoever runs it, and the file it names
// keeps its text.
TEST_F(TextFileTest, AHardLinkUnderACopysNameIsNotNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the users of a shared folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderUid;
    gid_t folderGid;
    mode_t notesMode;  // of NET.TXT, the owner's, which the planter may link
    User planter;
  } cases[] = {
      {"the owner's folder his group may write, a member's link", 02775, kOwner, kTeam, 0664, kMateUser},
      {"the owner's sticky folder all may write, a stranger's link to a file all may write", 01777, kOwner, kTeam, 0666,
       {"a stranger", kStranger, kStranger, {}}},
  };
  const std::string planted = "NET.DC.abcdefghij.earlier", notesText = "the owner's notes\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / std::to_string(&c - cases);
    ASSERT_TRUE(MakeFolder(d, c.folderMode, c.folderUid, c.folderGid));
    const std::string report = (d / "NET.DC").string(), notes = (d / "NET.TXT").string();
    ASSERT_NO_FATAL_FAILURE(MakeFile(report, "earlier report\r\n", 0664, kOwner, kTeam));
    ASSERT_NO_FATAL_FAILURE(MakeFile(notes, notesText, c.notesMode, kOwner, kTeam));
    ASSERT_EQ(RunAs(c.planter, d, [&] { return ::link("NET.TXT", planted.c_str()) == 0 ? 0 : 1; }), 0);
    for (const User* by : {&kOwnerUser, &kMateUser, &kRootUser}) {
      SCOPED_TRACE(std::string("saved by ") + by->who);
      const std::string text = std::string("report of ") + by->who + "\r\n";
      const int status = RunAs(*by, d, [&] {
        SaveFailure why;
        if (!WriteFileAtomic("NET.DC", text, &why)) return 10 + static_cast<int>(why.reason);
        if (!why.notice.empty()) return 1;
        return EarlierCopiesNotice("NET.DC").empty() ? 0 : 2;
      });
      EXPECT_EQ(status, 0) << "1: the save named it; 2: the opening did";
      EXPECT_EQ(Read(report), text);
    }
    EXPECT_EQ(Read(notes), notesText);
    EXPECT_TRUE(fs::equivalent(d / planted, notes));
  }
}

// A save removes only the temporary files its own user left, and names
// another user's leftover only where it would take that user's copy for the
// file's: where that user may write the file. In a sticky folder, a temporary
// file's name planted by a user who may not write NET.DC stays, and no one's
// save names it; the leftover of a user the file's ACL lets write it stays for
// the owner's and root's saves, which name it, and goes at that user's own
// where it bears the mark of a save's text; a file of his under such a name
// without the mark is no save's: kept, and named to him too, and to no one as
// a stopped save's.
// (The ACL names him: the user database knows none of these users' groups.)
TEST_F(TextFileTest, ASaveRemovesOnlyItsOwnUsersLeftovers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the users of a shared folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  if (!KeepsAcls(dir_)) GTEST_SKIP() << "the file system keeps no ACL";
  // How a run's notice names the leftover.
  enum Named { kUnnamed, kAsAStoppedSaves, kAsNoKnownSaves };
  struct Run {
    const User& by;
    bool stays;
    Named named;
  };
  struct Case {
    const char* name;
    User leftBy;
    bool marked;            // as a save marks its temporary files
    std::vector<Run> runs;  // in turn
  } cases[] = {
      {"a stranger's name", {"a stranger", kStranger, kStranger, {}}, true,
       {{kOwnerUser, true, kUnnamed}, {kRootUser, true, kUnnamed}, {kMateUser, true, kUnnamed}}},
      {"the leftover of a user the ACL lets write the file", kMateUser, true,
       {{kOwnerUser, true, kAsAStoppedSaves}, {kRootUser, true, kAsAStoppedSaves}, {kMateUser, false, kUnnamed}}},
      {"a file of that user's that no save wrote", kMateUser, false,
       {{kOwnerUser, true, kAsNoKnownSaves}, {kRootUser, true, kAsNoKnownSaves}, {kMateUser, true, kAsNoKnownSaves}}},
  };
  const std::string left = ".NET.DC.abcdefghij.tmp", leftText = "half a report";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / std::to_string(&c - cases);
    ASSERT_TRUE(MakeFolder(d, 01777, kOwner, kTeam));
    ASSERT_NO_FATAL_FAILURE(MakeFile((d / "NET.DC").string(), "earlier report\r\n", 0664, kOwner, kTeam, kMateAcl));
    for (const Run& r : c.runs) {
      SCOPED_TRACE(std::string("saved by ") + r.by.who);
      // Each run meets the leftover, whatever the run before did to it.
      if (!fs::exists(d / left)) {
        ASSERT_EQ(RunAs(c.leftBy, d, [&] {
                    std::FILE* f = std::fopen(left.c_str(), "wbx");
                    const bool marked = !c.marked || (f && ::fsetxattr(fileno(f), newtext::kMark, "1", 1, 0) == 0);
                    return f && marked && std::fputs(leftText.c_str(), f) >= 0 && std::fclose(f) == 0 ? 0 : 1;
                  }),
                  0);
      }
      const std::string text = std::string("report of ") + r.by.who + "\r\n";
      const int status = RunAs(r.by, d, [&] {
        SaveFailure why;
        if (!WriteFileAtomic("NET.DC", text, &why)) return 10 + static_cast<int>(why.reason);
        if (why.notice.empty()) return 0;
        if (why.notice.find(PathForMessage(left)) == std::string::npos) return 9;
        if (why.notice.find(T("bị ngắt giữa chừng")) != std::string::npos) return 1;
        return why.notice.find(T("không rõ là của lần ghi nào")) != std::string::npos ? 2 : 9;
      });
      EXPECT_EQ(status, static_cast<int>(r.named))
          << "1: the notice names the leftover as a stopped save's; 2: as no known save's; 9: it says something else";
      EXPECT_EQ(Read((d / "NET.DC").string()), text);
      EXPECT_EQ(Read((d / left).string()), r.stays ? leftText : "<unreadable>");
    }
  }
}

// What a notice says of a file stays true. The owner's job of two files is
// killed between them: NET.DC replaced, its earlier text in a copy, NET.HHH
// not yet, the job's second name on it. Then a member saves the files, in
// place (the folder is sticky, the files are the owner's), and cannot remove
// that second name: from then on no notice says that NET.HHH still holds its
// earlier text, and NET.DC's copy is named still.
TEST_F(TextFileTest, ANoticeStaysTrueOnceAnotherUserWritesTheFiles) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the users of a shared folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path d = dir_ / "shared";
  ASSERT_TRUE(MakeFolder(d, 01777, kOwner, kTeam));
  const std::string report = (d / "NET.DC").string(), list = (d / "NET.HHH").string();
  ASSERT_NO_FATAL_FAILURE(MakeFile(report, "earlier report\r\n", 0664, kOwner, kTeam));
  ASSERT_NO_FATAL_FAILURE(MakeFile(list, "earlier list\r\n", 0664, kOwner, kTeam));
  const int killed = RunAs(kOwnerUser, d, [] {
    StopSavesAt(2, "rename");  // killed at its second rename
    PendingFiles files;
    files.Add("NET.DC", "owner's report\r\n");
    files.Add("NET.HHH", "owner's list\r\n");
    files.Commit();
    return 0;
  });
  ASSERT_EQ(killed, -1) << "the owner's job was not killed";
  ASSERT_EQ(Read(report), "owner's report\r\n");
  ASSERT_EQ(Read(list), "earlier list\r\n");
  const std::vector<std::string> copies = CopiesOf(report);
  ASSERT_EQ(copies.size(), 1u);
  const std::string copy = fs::path(copies[0]).filename().string();
  const std::string untrue =
      T("Lần ghi bị ngắt đó chưa thay tệp ") + PathForMessage("NET.HHH") + T("; tệp này vẫn giữ nội dung trước đó.");
  // True until someone writes NET.HHH.
  ASSERT_EQ(RunAs(kMateUser, d, [&] { return EarlierCopiesNotice("NET.DC").find(untrue) != std::string::npos ? 0 : 1; }),
            0);
  const std::vector<std::vector<std::string>> runs = {{"NET.HHH"}, {"NET.DC"}, {"NET.DC", "NET.HHH"}};
  for (const auto& saved : runs) {
    std::string names;
    for (const std::string& s : saved) names += s + " ";
    SCOPED_TRACE("the member saves " + names);
    const int status = RunAs(kMateUser, d, [&] {
      PendingFiles files;
      for (const std::string& s : saved) files.Add(s, "member's " + s + "\r\n");
      if (!files.Commit()) return 10 + static_cast<int>(files.Failure().reason);
      const std::string opened = EarlierCopiesNotice("NET.DC");
      if ((files.Notice() + "\n" + opened + "\n" + EarlierCopiesNotice("NET.HHH")).find(untrue) != std::string::npos)
        return 1;
      if (opened.find(PathForMessage(copy)) == std::string::npos) return 2;
      const bool savesReport = std::find(saved.begin(), saved.end(), "NET.DC") != saved.end();
      return savesReport && files.Notice().find(PathForMessage(copy)) == std::string::npos ? 3 : 0;
    });
    EXPECT_EQ(status, 0) << "1: a notice says NET.HHH holds its earlier text; 2: opening NET.DC does not name "
                            "its copy; 3: saving it does not";
    for (const std::string& s : saved) EXPECT_EQ(Read((d / s).string()), "member's " + s + "\r\n");
  }
  EXPECT_EQ(Read(copies[0]), "earlier report\r\n");
}

// A file written in place keeps a copy of its earlier text first, which its
// user must read to make: a member who may write the owner's file but not read
// it is refused, saying so, and the file stays as it was.
TEST_F(TextFileTest, AUserWhoMayNotReadTheFileIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the users of a shared folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path d = dir_ / "team";
  ASSERT_TRUE(MakeFolder(d, 02775, kOwner, kTeam));
  const std::string report = (d / "NET.DC").string();
  ASSERT_NO_FATAL_FAILURE(MakeFile(report, "earlier report\r\n", 0620, kOwner, kTeam));
  struct stat before {}, after {};
  ASSERT_EQ(::stat(report.c_str(), &before), 0);
  const int status = RunAs(kMateUser, d, [] {
    SaveFailure why;
    if (WriteFileAtomic("NET.DC", "member's report\r\n", &why)) return 0;
    return 10 + static_cast<int>(why.reason);
  });
  EXPECT_EQ(status, 10 + static_cast<int>(SaveReason::kNoRead));
  EXPECT_EQ(Read(report), "earlier report\r\n");
  ASSERT_EQ(::stat(report.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtime, before.st_mtime);
  EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 1);
  EXPECT_EQ(SaveReasonText({SaveReason::kNoRead, EACCES}),
            T("không có quyền đọc tệp để giữ bản sao nội dung trước đó"));
}

}  // namespace
}  // namespace qv
