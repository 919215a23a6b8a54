// Where a save goes and what it trusts on the way: each link of a path judged
// on the very link then read, folders included; the folder the walk found kept
// whatever is done to the path meanwhile; a file planted in a folder all may write,
// the job's input and two results that are one file refused; another job's
// save never undone; access read again at the replace; a job stopped by an
// exception put back; a drop-box folder; a system with no random numbers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "resultpath.h"
#include "save_fixture.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace savetest;

// The link the walk judged is the link it reads. The owner's link to the
// team's report, in his own folder; just after the walk judged it, another
// link of his, to his private notes, takes its name (swapped with it, or
// renamed over it): the save writes the report all the same, never the notes.
TEST_F(TextFileTest, TheLinkJudgedIsTheLinkFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the users of a shared folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  struct Case {
    const char* name;
    const char* saved;    // the path saved, from the team folder
    const char* judged;   // the owner's link the walk judges
    const char* to;       // where it leads
    const char* planted;  // what the other link leads to
    bool exchange;        // swapped; else renamed over the owner's link
  } cases[] = {
      {"the file's link, swapped", "NET.DC", "NET.DC", "../store/NET.DC", "../home/notes", true},
      {"the file's link, renamed over", "NET.DC", "NET.DC", "../store/NET.DC", "../home/notes", false},
      {"a folder's link, swapped", "out/notes", "out", "../store", "../home", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = dir_ / std::to_string(&c - cases), team = base / "team";
    ASSERT_TRUE(MakeFolder(base, 0711, 0, 0));
    ASSERT_TRUE(MakeFolder(team, 0755, kOwner, kTeam));
    ASSERT_TRUE(MakeFolder(base / "store", 0755, kOwner, kTeam));
    ASSERT_TRUE(MakeFolder(base / "home", 0700, kOwner, kOwner));
    const std::string report = (base / "store/NET.DC").string(), storeNotes = (base / "store/notes").string(),
                      notes = (base / "home/notes").string();
    ASSERT_NO_FATAL_FAILURE(MakeFile(report, "earlier report\r\n", 0644, kOwner, kTeam));
    ASSERT_NO_FATAL_FAILURE(MakeFile(storeNotes, "team notes\r\n", 0644, kOwner, kTeam));
    ASSERT_NO_FATAL_FAILURE(MakeFile(notes, "private notes\r\n", 0600, kOwner, kOwner));
    ASSERT_NO_FATAL_FAILURE(MakeLink(team / c.judged, c.to, kOwner));
    ASSERT_NO_FATAL_FAILURE(MakeLink(team / "planted", c.planted, kOwner));
    const int status = RunAs(kOwnerUser, team, [&] {
      bool noExchange = false;
      const ActAt swap("link-judged", 1, [&] {
        if (!c.exchange)
          (void)::rename("planted", c.judged);
        else if (::renameat2(AT_FDCWD, "planted", AT_FDCWD, c.judged, RENAME_EXCHANGE) != 0)
          noExchange = errno == EINVAL || errno == ENOSYS;
      });
      SaveFailure why;
      const bool saved = WriteFileAtomic(c.saved, "new text\r\n", &why);
      if (noExchange) return 98;
      return ActAt::Ran() ? Outcome(saved, why) : 99;
    });
    if (status == 98) {
      std::printf("[  SKIPPED ] %s: this file system swaps no names\n", c.name);
      continue;
    }
    ASSERT_NE(status, 99) << "the walk judged no link";
    ASSERT_EQ(LinkText(team / c.judged), c.planted) << "the other link did not take the name";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Read(notes), "private notes\r\n");
    const bool fileLink = std::string(c.judged) == "NET.DC";
    EXPECT_EQ(Read(fileLink ? report : storeNotes), "new text\r\n");
    EXPECT_EQ(Names(base / "home"), std::set<std::string>{"notes"});
    EXPECT_TRUE(SaveNamesIn(base / "store").empty());
  }
}

// Every link of the path is judged, a folder's as much as the file's. From
// his own folder the owner saves NET.DC, which his own links lead on to
// X/out/NET.DC, or saves that path itself; a member may put his link to a
// private folder of the owner's in the place of X/out where X is a team
// folder or a sticky one: the save is refused, whether it meets that link by
// its own name, through the owner's link, or through a chain of his links.
// Where X/out could have been put there by no one else (any link in a folder
// only the owner may write), it is followed; in a team folder or a sticky one,
// no link is, whoever made it.
TEST_F(TextFileTest, EveryLinkOnThePathIsJudged) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the users of a shared folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  enum Way { kByPath, kThroughLink, kThroughChain, kAbsolute };
  struct Case {
    const char* name;
    const char* folder;  // X: "team" (02775), "sticky" (01777 of root's) or "own" (the owner's 0755)
    uid_t outBy;         // who made X/out
    Way way;
    bool followed;
  } cases[] = {
      {"a member's link, named in the path", "team", kMate, kByPath, false},
      {"a member's link, reached through the owner's", "team", kMate, kThroughLink, false},
      {"a member's link, reached through a chain of the owner's", "team", kMate, kThroughChain, false},
      {"a member's link in a sticky folder of root's", "sticky", kMate, kThroughLink, false},
      {"the owner's own link in a team folder", "team", kOwner, kByPath, false},
      {"root's link in a team folder", "team", 0, kThroughLink, false},
      {"the owner's own link in a sticky folder of root's", "sticky", kOwner, kThroughLink, false},
      {"root's link in a sticky folder of root's", "sticky", 0, kThroughChain, false},
      {"the owner's own link, absolute, in his own folder", "own", kOwner, kAbsolute, true},
      {"a member's link in a folder only the owner may write", "own", kMate, kByPath, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = dir_ / std::to_string(&c - cases), own = base / "own", secret = base / "home/secret";
    ASSERT_TRUE(MakeFolder(base, 0711, 0, 0));
    ASSERT_TRUE(MakeFolder(own, 0755, kOwner, kTeam));
    ASSERT_TRUE(MakeFolder(base / "team", 02775, kOwner, kTeam));
    ASSERT_TRUE(MakeFolder(base / "sticky", 01777, 0, 0));
    ASSERT_TRUE(MakeFolder(base / "home", 0700, kOwner, kOwner));
    ASSERT_TRUE(MakeFolder(secret, 0700, kOwner, kOwner));
    const std::string notes = (secret / "NET.DC").string(), x = c.folder;
    ASSERT_NO_FATAL_FAILURE(MakeFile(notes, "private notes\r\n", 0600, kOwner, kOwner));
    ASSERT_NO_FATAL_FAILURE(
        MakeLink(base / x / "out", c.way == kAbsolute ? secret.string() : "../home/secret", c.outBy));
    const std::string out = (x == "own" ? "" : "../" + x + "/") + "out/NET.DC";
    std::string saved = out;
    if (c.way == kThroughLink) {
      ASSERT_NO_FATAL_FAILURE(MakeLink(own / "NET.DC", out, kOwner));
      saved = "NET.DC";
    } else if (c.way == kThroughChain) {
      ASSERT_NO_FATAL_FAILURE(MakeLink(own / "NET.DC", "hop/NET.DC", kOwner));
      ASSERT_NO_FATAL_FAILURE(MakeLink(own / "hop", "../" + x + "/out", kOwner));
      saved = "NET.DC";
    }
    const std::set<std::string> before = Names(own);
    const int status = RunAs(
        kOwnerUser, own,
        [&] {
          SaveFailure why;
          return Outcome(WriteFileAtomic(saved, "new report\r\n", &why), why);
        },
        c.way == kAbsolute ? dir_ : fs::path());
    if (status == kNotLetThrough) {
      std::printf("[  SKIPPED ] %s: the owner cannot pass a folder above TMPDIR, and this system gives "
                  "no test a mount of its own to let him through\n", c.name);
      continue;
    }
    EXPECT_EQ(status, c.followed ? 0 : Refused(SaveReason::kForeignLink));
    EXPECT_EQ(Read(notes), c.followed ? "new report\r\n" : "private notes\r\n");
    EXPECT_EQ(Names(secret), std::set<std::string>{"NET.DC"});
    EXPECT_EQ(Names(own), before);
  }
}

// A refused link says where it leads, so that the user can run the job on
// that path: its text as read, in the message's letters. Any user can see
// this, in a folder of his anyone may write.
TEST_F(TextFileTest, ARefusedLinkSaysWhereItLeads) {
  const fs::path open = dir_ / "open", link = open / "NET.DC";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::all);
  fs::create_symlink("../Kết quả/NET.DC", link);
  SaveFailure why;
  EXPECT_FALSE(WriteFileAtomic(link.string(), "new report\r\n", &why));
  EXPECT_EQ(why.reason, SaveReason::kForeignLink);
  EXPECT_EQ(SaveReasonText(why), T("liên kết ") + PathForMessage(link.string()) +
                                     T(" nằm trong thư mục người khác cũng ghi được; liên kết này dẫn tới: "
                                       "../Kết quả/NET.DC"));
  EXPECT_EQ(Names(open), std::set<std::string>{"NET.DC"});
}

// The folder the walk found is the folder the save writes in, whatever is
// done to the path meanwhile. The owner's job of two results in out is held
// after the walk, before its first byte or
// between its renames; a member then renames out and puts his link to a
// private folder of the owner's in its place. Every result lands whole in the
// folder the walk found, and the private folder is as it was.
TEST_F(TextFileTest, ASaveWritesInTheFolderItsWalkFound) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the users of a shared folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  struct Case {
    const char* step;
    int nth;
  } cases[] = {{"temp-write", 1}, {"rename", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("held at ") + c.step + " " + std::to_string(c.nth));
    const fs::path base = dir_ / std::to_string(&c - cases), team = base / "team", out = team / "out",
                   secret = base / "home/secret";
    ASSERT_TRUE(MakeFolder(base, 0711, 0, 0));
    ASSERT_TRUE(MakeFolder(team, 02775, kOwner, kTeam));
    ASSERT_TRUE(MakeFolder(out, 02775, kOwner, kTeam));
    ASSERT_TRUE(MakeFolder(base / "home", 0700, kOwner, kOwner));
    ASSERT_TRUE(MakeFolder(secret, 0700, kOwner, kOwner));
    ASSERT_NO_FATAL_FAILURE(MakeFile((out / "NET.DC").string(), "earlier report\r\n", 0664, kOwner, kTeam));
    ASSERT_NO_FATAL_FAILURE(MakeFile((secret / "NET.DC").string(), "private notes\r\n", 0600, kOwner, kOwner));
    HeldSave job(c.nth, c.step, [&] {
      const gid_t groups[] = {kTeam};
      if (::chdir(team.c_str()) != 0 || ::setgroups(1, groups) != 0 || ::setresgid(kOwner, kOwner, kOwner) != 0 ||
          ::setresuid(kOwner, kOwner, kOwner) != 0)
        return false;
      PendingFiles files;
      files.Add("out/NET.DC", "new report\r\n");
      files.Add("out/NET.HHH", "new list\r\n");
      return files.Commit();
    });
    ASSERT_TRUE(job.Held());
    ASSERT_EQ(RunAs(kMateUser, team, [] {
                return ::rename("out", "out.old") == 0 && ::symlink("../home/secret", "out") == 0 ? 0 : 1;
              }),
              0);
    job.Release();
    EXPECT_TRUE(job.Saved());
    const fs::path found = team / "out.old";
    EXPECT_EQ(Read((found / "NET.DC").string()), "new report\r\n");
    EXPECT_EQ(Read((found / "NET.HHH").string()), "new list\r\n");
    EXPECT_EQ(Names(found), (std::set<std::string>{"NET.DC", "NET.HHH"}));
    EXPECT_EQ(Read((secret / "NET.DC").string()), "private notes\r\n");
    EXPECT_EQ(Names(secret), std::set<std::string>{"NET.DC"});
  }
}

// The folders a job's first walk found hold for the whole job, also after it
// waited for a lock: while another run holds NET.DC, replaces it and then
// someone puts a folder of his, with files of his, in the place of proj, the
// job that waited writes its results in the folder it found, and his files
// keep their text.
TEST_F(TextFileTest, AfterAWaitAJobStaysInTheFoldersItFound) {
  const fs::path proj = dir_ / "proj", found = dir_ / "proj.old";
  fs::create_directory(proj);
  ASSERT_TRUE(WriteFileAtomic((proj / "NET.DC").string(), "earlier report\r\n"));
  ASSERT_TRUE(WriteFileAtomic((dir_ / "other").string(), "the other run's report\r\n"));
  const int holder = ::open((proj / "NET.DC").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  HeldSave job(1, "lock-wait", [&] {
    ::close(holder);  // the lock stays the test's alone
    PendingFiles files;
    files.Add((proj / "NET.DC").string(), "new report\r\n");
    files.Add((proj / "NET.HHH").string(), "new list\r\n");
    return files.Commit();
  });
  ASSERT_TRUE(job.Held());
  // The run that holds the lock puts its own new file in place.
  fs::rename(dir_ / "other", proj / "NET.DC");
  fs::rename(proj, found);
  fs::create_directory(proj);
  for (const char* name : {"NET.DC", "NET.HHH"}) ASSERT_TRUE(WriteFileAtomic((proj / name).string(), "his\r\n"));
  ::close(holder);
  job.Release();
  EXPECT_TRUE(job.Saved());
  EXPECT_EQ(Read((found / "NET.DC").string()), "new report\r\n");
  EXPECT_EQ(Read((found / "NET.HHH").string()), "new list\r\n");
  EXPECT_EQ(Read((proj / "NET.DC").string()), "his\r\n");
  EXPECT_EQ(Read((proj / "NET.HHH").string()), "his\r\n");
  EXPECT_EQ(Names(proj), (std::set<std::string>{"NET.DC", "NET.HHH"}));
}

// A job reaches its results' folder as it starts, and its results land there
// whatever is done to the path while it computes: its folder p exchanged with
// q in one step, p's link to its folder pointed at q, or p renamed away and q
// put in its place. q holds the earlier list of another network and a link to
// a file of its own elsewhere: neither changes, nor does q gain a name.
TEST_F(TextFileTest, AJobSavesInTheFolderItReachedAsItStarted) {
  struct Case {
    const char* name;
    const char* found;   // where p's folder is once the path is changed
    const char* theirs;  // where q's folder is
    std::function<void(const fs::path& base)> act;
  };
  const Case cases[] = {
      {"p and q exchanged", "q", "p",
       [](const fs::path& base) {
         ASSERT_EQ(::renameat2(AT_FDCWD, (base / "p").c_str(), AT_FDCWD, (base / "q").c_str(), RENAME_EXCHANGE), 0);
       }},
      {"p's link pointed at q", "p.real", "q",
       [](const fs::path& base) {
         fs::create_symlink("q", base / "p.new");
         fs::rename(base / "p.new", base / "p");
       }},
      {"p renamed away, q in its place", "p.old", "p",
       [](const fs::path& base) {
         fs::rename(base / "p", base / "p.old");
         fs::rename(base / "q", base / "p");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = dir_ / std::to_string(&c - cases), keep = base / "keep";
    fs::create_directories(base / "q");
    fs::create_directory(keep);
    if (&c == &cases[1]) {
      fs::create_directory(base / "p.real");
      fs::create_directory_symlink("p.real", base / "p");
    } else {
      fs::create_directory(base / "p");
    }
    ASSERT_TRUE(WriteFileAtomic((base / "p/NET.TXT").string(), "p's network\r\n"));
    ASSERT_TRUE(WriteFileAtomic((base / "q/NET.HHH").string(), "q's list\r\n"));
    ASSERT_TRUE(WriteFileAtomic((keep / "A.DC").string(), "q's own report\r\n"));
    fs::create_symlink("../keep/A.DC", base / "q/NET.DC");

    PendingFiles files;
    files.Input((base / "p/NET.TXT").string());
    for (const char* name : {"NET.DC", "NET.HHH"})
      ASSERT_TRUE(files.Reach((base / "p" / name).string())) << SaveFailureNote(files.Failure());
    ASSERT_NO_FATAL_FAILURE(c.act(base));
    files.Add((base / "p/NET.DC").string(), "p's report\r\n");
    files.Add((base / "p/NET.HHH").string(), "p's list\r\n");
    EXPECT_TRUE(files.Commit()) << SaveFailureNote(files.Failure());

    const fs::path found = base / c.found, theirs = base / c.theirs;
    EXPECT_EQ(Read((found / "NET.DC").string()), "p's report\r\n");
    EXPECT_EQ(Read((found / "NET.HHH").string()), "p's list\r\n");
    EXPECT_EQ(Names(found), (std::set<std::string>{"NET.DC", "NET.HHH", "NET.TXT"}));
    EXPECT_EQ(Read((theirs / "NET.HHH").string()), "q's list\r\n");
    EXPECT_TRUE(fs::is_symlink(theirs / "NET.DC"));
    EXPECT_EQ(Read((keep / "A.DC").string()), "q's own report\r\n");
    EXPECT_EQ(Names(theirs), (std::set<std::string>{"NET.DC", "NET.HHH"}));
    EXPECT_EQ(Names(keep), std::set<std::string>{"A.DC"});
  }
}

// The input is the file its path named as the job started: a second name of
// it among the results is refused after p and q are exchanged too, and the
// input keeps its text.
TEST_F(TextFileTest, TheInputIsTheFileNamedAsTheJobStarted) {
  const fs::path p = dir_ / "p", q = dir_ / "q";
  fs::create_directory(p);
  fs::create_directory(q);
  ASSERT_TRUE(WriteFileAtomic((p / "NET.TXT").string(), "p's network\r\n"));
  ASSERT_TRUE(WriteFileAtomic((q / "NET.TXT").string(), "q's network\r\n"));
  fs::create_hard_link(p / "NET.TXT", p / "NET.DC");
  PendingFiles files;
  files.Input((p / "NET.TXT").string());
  ASSERT_TRUE(files.Reach((p / "NET.DC").string()));
  ASSERT_EQ(::renameat2(AT_FDCWD, p.c_str(), AT_FDCWD, q.c_str(), RENAME_EXCHANGE), 0);
  files.Add((p / "NET.DC").string(), "p's report\r\n");
  EXPECT_FALSE(files.Commit());
  EXPECT_EQ(files.Failure().reason, SaveReason::kIsInput) << SaveFailureNote(files.Failure());
  EXPECT_EQ(Read((q / "NET.TXT").string()), "p's network\r\n");
  EXPECT_EQ(Read((p / "NET.TXT").string()), "q's network\r\n");
}

// A result whose folder cannot be reached fails as the job starts, as its
// save would, and the job then writes nothing.
TEST_F(TextFileTest, AResultFolderThatCannotBeReachedFailsAtOnce) {
  const std::string report = (dir_ / "NET.DC").string(), lost = (dir_ / "none/NET.HHH").string();
  {
    PendingFiles files;
    ASSERT_TRUE(files.Reach(report));
    EXPECT_FALSE(files.Reach(lost));
    EXPECT_EQ(files.FailedPath(), lost);
    EXPECT_EQ(files.Failure().reason, SaveReason::kNoFolder);
  }
  PendingFiles atSave;
  atSave.Add(lost, "list\r\n");
  EXPECT_FALSE(atSave.Commit());
  EXPECT_EQ(atSave.Failure().reason, SaveReason::kNoFolder);
  EXPECT_EQ(EntryCount(), 0u);
}

// In a folder anyone may write, sticky or not, a file of neither the saver nor the
// folder's owner may have been planted to receive the result, and be held open
// by the one who planted it: the owner's first save there (his umask shutting
// everyone else out) is refused, and so is root's, and what the stranger holds
// reads nothing. In a sticky team folder that only the group may write, a
// member still saves the owner's file.
TEST_F(TextFileTest, AFilePlantedInAFolderAllMayWriteIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the users of a shared folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderUid;
    const User& planter;  // who made NET.DC, empty
    mode_t fileMode;
    const User& saver;
    bool saved;
  } cases[] = {
      {"a stranger's file in root's folder all may write, saved by the owner", 01777, 0, kStrangerUser, 0666,
       kOwnerUser, false},
      {"the same, saved by root", 01777, 0, kStrangerUser, 0666, kRootUser, false},
      {"a stranger's file in root's folder all may write, not sticky", 0777, 0, kStrangerUser, 0666, kOwnerUser,
       false},
      {"the owner's file in his sticky team folder, saved by a member", 03775, kOwner, kOwnerUser, 0664, kMateUser,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / std::to_string(&c - cases);
    ASSERT_TRUE(MakeFolder(d, c.folderMode, c.folderUid, kTeam));
    const mode_t mode = c.fileMode;
    ASSERT_EQ(RunAs(c.planter, d, [mode] {
                const int fd = ::open("NET.DC", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
                return fd >= 0 && ::fchmod(fd, mode) == 0 && ::close(fd) == 0 ? 0 : 1;
              }),
              0);
    // What the planter holds open: any descriptor of that file reads as his.
    const std::string report = (d / "NET.DC").string();
    const int held = ::open(report.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct stat before {}, after {};
    ASSERT_EQ(::fstat(held, &before), 0);
    const int status = RunAs(c.saver, d, [] {
      ::umask(077);
      SaveFailure why;
      const bool saved = WriteFileAtomic("NET.DC", "new report\r\n", &why);
      return Outcome(saved, why);
    });
    char byte = 0;
    const ssize_t got = ::pread(held, &byte, 1, 0);
    ::close(held);
    ASSERT_EQ(::stat(report.c_str(), &after), 0);
    EXPECT_EQ(Names(d), std::set<std::string>{"NET.DC"});
    if (c.saved) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(Read(report), "new report\r\n");
      continue;
    }
    EXPECT_EQ(status, Refused(SaveReason::kForeignFile));
    EXPECT_EQ(got, 0) << "the planted file was written";
    EXPECT_EQ(Read(report), "");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, c.planter.uid);
  }
  EXPECT_EQ(SaveReasonText({SaveReason::kForeignFile, EACCES}),
            T("tệp của người dùng khác trong thư mục ai cũng ghi được"));
}

// No result is the job's own input, nor another result of the job, whatever
// names lead there: a symbolic link, a second name (hard link), a path with
// "." in it, a link to a file not made yet. The job is refused before anything
// changes: every file keeps its text, no name is made, none is left behind.
TEST_F(TextFileTest, NoResultIsTheInputOrAnotherResult) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& d)> make;  // beside NET.TXT, the input
    std::vector<std::string> results;
    std::string input;  // empty: none named
    SaveReason reason;
  };
  auto link = [](const char* to, const char* name) {
    return [to, name](const fs::path& d) { fs::create_symlink(to, d / name); };
  };
  auto hardLink = [](const char* to, const char* name) {
    return [to, name](const fs::path& d) { fs::create_hard_link(d / to, d / name); };
  };
  auto report = [](const fs::path& d) { ASSERT_TRUE(WriteFileAtomic((d / "NET.DC").string(), "earlier report\r\n")); };
  const Case cases[] = {
      {"the result a link to the input", link("NET.TXT", "NET.DC"), {"NET.DC"}, "NET.TXT", SaveReason::kIsInput},
      {"the result a second name of the input", hardLink("NET.TXT", "NET.DC"), {"NET.DC"}, "NET.TXT",
       SaveReason::kIsInput},
      {"the input named through a link", link("NET.TXT", "DATA.TXT"), {"NET.TXT"}, "DATA.TXT",
       SaveReason::kIsInput},
      {"the input the second result of two, the first new", link("NET.TXT", "NET.DC"), {"NET.HHH", "NET.DC"},
       "NET.TXT", SaveReason::kIsInput},
      {"a result a link to another",
       [&](const fs::path& d) {
         report(d);
         fs::create_symlink("NET.DC", d / "NET.HHH");
       },
       {"NET.DC", "NET.HHH"}, "", SaveReason::kSameResult},
      {"a result a second name of another",
       [&](const fs::path& d) {
         report(d);
         fs::create_hard_link(d / "NET.DC", d / "NET.HHH");
       },
       {"NET.DC", "NET.HHH"}, "", SaveReason::kSameResult},
      {"one new result named twice", [](const fs::path&) {}, {"NET.DC", "./NET.DC"}, "", SaveReason::kSameResult},
      {"a link to a result not made yet", link("NET.DC", "NET.HHH"), {"NET.DC", "NET.HHH"}, "",
       SaveReason::kSameResult},
  };
  const std::string data = "the job's data\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directory(d);
    ASSERT_TRUE(WriteFileAtomic((d / "NET.TXT").string(), data));
    ASSERT_NO_FATAL_FAILURE(c.make(d));
    const std::set<std::string> names = Names(d);
    std::vector<std::string> texts;
    for (const std::string& name : names) texts.push_back(Read((d / name).string()));
    PendingFiles files;
    for (const std::string& result : c.results) files.Add((d / result).string(), "new " + result + "\r\n");
    if (!c.input.empty()) files.Input((d / c.input).string());
    EXPECT_FALSE(files.Commit());
    EXPECT_EQ(files.Failure().reason, c.reason) << SaveFailureNote(files.Failure());
    EXPECT_EQ(Names(d), names);
    std::vector<std::string> after;
    for (const std::string& name : names) after.push_back(Read((d / name).string()));
    EXPECT_EQ(after, texts);
    EXPECT_EQ(Read((d / "NET.TXT").string()), data);
  }
}

// A save never undoes another's. Job A (NET.DC, which exists, and NET.HHH,
// which does not) is held at its second rename, NET.DC already replaced; its
// rename then fails (a folder has taken NET.HHH's name), and it puts NET.DC
// back. Job B, which saves NET.DC alone meanwhile, saves once A has ended or is
// refused as busy: never told it saved while NET.DC holds another text.
std::string gBlockIn;
TEST_F(TextFileTest, ASaveNeverUndoesAnothers) {
  const std::string report = (dir_ / "NET.DC").string(), list = (dir_ / "NET.HHH").string();
  const std::string earlier = "earlier report\r\n", a = "job A's report\r\n", b = "job B's report\r\n";
  ASSERT_TRUE(WriteFileAtomic(report, earlier));
  gBlockIn = list;
  HeldSave jobA(0, nullptr, [&] {
    // Held at the second rename; then a folder that holds a file takes the
    // name, which no file can be renamed over.
    const ActAt block("rename", 2, [] {
      char c = 'h';
      (void)!::write(gHeldFd, &c, 1);
      (void)!::read(gHoldFd, &c, 1);
      ::mkdir(gBlockIn.c_str(), 0755);
      const int fd = ::open((gBlockIn + "/KEEP").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    });
    PendingFiles files;
    files.Add(report, a);
    files.Add(list, "job A's list\r\n");
    return files.Commit();
  });
  ASSERT_TRUE(jobA.Held());
  ASSERT_EQ(Read(report), a);
  bool savedB = false;
  SaveFailure whyB;
  std::thread jobB([&] { savedB = WriteFileAtomic(report, b, &whyB); });
  // Time for B to reach A's file; the outcome holds however far it got.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  jobA.Release();
  jobB.join();
  EXPECT_FALSE(jobA.Saved());
  if (savedB) {
    EXPECT_EQ(Read(report), b);
  } else {
    EXPECT_EQ(whyB.reason, SaveReason::kBusy) << SaveFailureNote(whyB);
    EXPECT_EQ(Read(report), earlier);
  }
  EXPECT_TRUE(fs::is_directory(list));
  EXPECT_EQ(SaveNamesIn(dir_), std::vector<std::string>{});
}

// A change made to the file's access while the save writes stands: the new
// file takes the mode and owner the file has just before the replace, not
// those it had when the save began.
TEST_F(TextFileTest, AccessIsReadAgainAtTheReplace) {
  const bool root = ::geteuid() == 0;
  if (root) fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  struct Case {
    const char* name;
    bool asOwner;      // saved by the owner in a process of his; else by this one
    uid_t fileUid;     // whose file NET.DC is (kOwner stands for this user when not root)
    const char* change;  // "chmod": to 0600; "chown": to kMate:kTeam
    bool needsRoot;
    const char* step = "temp-write";  // where the change is made
    bool twoNames = false;  // NET.DC has a second name, so is written in place
  } cases[] = {
      {"the user's own file, made private", false, 0, "chmod", false},
      {"a user's file saved by root, made private", false, kOwner, "chmod", true},
      {"a user's file saved by root, given to another", false, kOwner, "chown", true},
      {"the owner's file saved by him, made private", true, kOwner, "chmod", true},
      {"the user's own file, made private in the last instant before the rename", false, 0, "chmod", false,
       "rename"},
      {"the user's own file of two names, made private while written in place", false, 0, "chmod", false,
       "inplace-write", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && !root) {
      std::printf("[  SKIPPED ] %s: needs root to play the users\n", c.name);
      continue;
    }
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directory(d);
    if (root) {
      ASSERT_EQ(::chown(d.c_str(), c.fileUid, c.fileUid), 0);
    }
    const std::string path = (d / "NET.DC").string();
    ASSERT_TRUE(WriteFileAtomic(path, "earlier report\r\n"));
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    if (root) {
      ASSERT_EQ(::chown(path.c_str(), c.fileUid, c.fileUid), 0);
    }
    if (c.twoNames) {
      ASSERT_EQ(::link(path.c_str(), (d / "KEEP.DC").c_str()), 0);
    }
    const bool chown = std::string(c.change) == "chown";
    auto save = [&] {
      // By its bare name: the save runs in d, and the owner may not pass a
      // folder above it.
      const ActAt change(c.step, 1, [&] {
        if (chown)
          (void)::chown("NET.DC", kMate, kTeam);
        else
          (void)::chmod("NET.DC", 0600);
      });
      SaveFailure why;
      const bool saved = WriteFileAtomic("NET.DC", "new report\r\n", &why);
      return ActAt::Ran() ? Outcome(saved, why) : 99;
    };
    int status = 0;
    if (c.asOwner) {
      status = RunAs(kOwnerUser, d, save);
    } else {
      const fs::path here = fs::current_path();
      fs::current_path(d);
      status = save();
      fs::current_path(here);
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Read(path), "new report\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, chown ? 0644u : 0600u) << std::oct << st.st_mode;
    if (root) {
      EXPECT_EQ(st.st_uid, chown ? kMate : c.fileUid);
    }
    EXPECT_TRUE(SaveNamesIn(d).empty());
  }
}

// An exception (here no memory) at any step after the first file's new text
// is written puts every file back: Commit passes it on, and each file holds
// its earlier text, whether replaced by a rename or written in place. No
// temporary file is left, nor a copy that no notice names, and the next save
// finds no lock held.
TEST_F(TextFileTest, AnExceptionPutsEveryFileBack) {
  struct Case {
    const char* step;
    int nth;
    bool secondName;  // NET.DC has another name, so is written in place
  } cases[] = {
      {"rename", 1, false},       {"rename", 2, false},       {"folder-fsync", 1, false},
      {"inplace-truncate", 1, true}, {"rename", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("thrown at ") + c.step + " " + std::to_string(c.nth) +
                 (c.secondName ? ", NET.DC written in place" : ""));
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directory(d);
    const std::string report = (d / "NET.DC").string(), list = (d / "NET.HHH").string();
    ASSERT_TRUE(WriteFileAtomic(report, "earlier report\r\n"));
    ASSERT_TRUE(WriteFileAtomic(list, "earlier list\r\n"));
    if (c.secondName) fs::create_hard_link(report, d / "NET.BAK");
    bool threw = false;
    {
      const ActAt fail(c.step, c.nth, [] { throw std::bad_alloc(); });
      PendingFiles files;
      files.Add(report, "new report, longer than the earlier one\r\n");
      files.Add(list, "new list\r\n");
      try {
        files.Commit();
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      EXPECT_TRUE(ActAt::Ran());
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(Read(report), "earlier report\r\n");
    EXPECT_EQ(Read(list), "earlier list\r\n");
    if (c.secondName) {
      EXPECT_TRUE(fs::equivalent(report, d / "NET.BAK"));
    }
    const std::string notice = EarlierCopiesNotice(report) + "\n" + EarlierCopiesNotice(list);
    for (const std::string& name : SaveNamesIn(d)) {
      EXPECT_NE(name.front(), '.') << "temporary file left: " << name;
      EXPECT_NE(notice.find(PathForMessage(name)), std::string::npos) << "a copy no notice names: " << name;
    }
    SaveFailure why;
    EXPECT_TRUE(WriteFileAtomic(report, "next report\r\n", &why)) << SaveFailureNote(why);
  }
}

// A drop-box folder, which its users may write but not read: the owner's job
// makes its results there, then saves over them, and both saves succeed with
// nothing left beside the files; a job of his stopped between its files is
// told of at his next opening.
TEST_F(TextFileTest, ADropBoxFolderTakesAJobAndItsNextSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play a user of a drop-box folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  for (const mode_t mode : {0733, 01733}) {
    SCOPED_TRACE(mode == 0733 ? "0733" : "1733");
    const fs::path d = dir_ / std::to_string(mode);
    ASSERT_TRUE(MakeFolder(d, mode, 0, 0));
    // The owner's own folder, where his saves keep the copies the drop box
    // takes none of: by its absolute path, as the system names it to him.
    const fs::path state = dir_ / ("state-" + std::to_string(mode));
    ASSERT_TRUE(MakeFolder(state, 0700, kOwner, kOwner));
    auto asOwner = [&](const std::function<int()>& run) {
      return RunAs(
          kOwnerUser, d,
          [&] {
            ::setenv("XDG_STATE_HOME", state.c_str(), 1);
            return run();
          },
          dir_);
    };
    for (const char* run : {"first", "second"}) {
      SCOPED_TRACE(std::string(run) + " save");
      const std::string text = run;
      const int status = asOwner([&] {
        PendingFiles files;
        files.Add("NET.DC", text + " report\r\n");
        files.Add("NET.HHH", text + " list\r\n");
        const bool saved = files.Commit();
        return Outcome(saved, files.Failure());
      });
      if (status == kNotLetThrough)
        GTEST_SKIP() << "the owner cannot pass a folder above TMPDIR to his own, and this system gives no "
                        "test a mount of its own to let him through";
      EXPECT_EQ(status, 0);
      EXPECT_EQ(Read((d / "NET.DC").string()), text + " report\r\n");
      EXPECT_EQ(Read((d / "NET.HHH").string()), text + " list\r\n");
      EXPECT_EQ(Names(d), (std::set<std::string>{"NET.DC", "NET.HHH"}));
    }
    const int status = asOwner([] {
      SaveFailure why;
      const bool saved = WriteFileAtomic("NET.DC", "third report\r\n", &why);
      return Outcome(saved, why);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Read((d / "NET.DC").string()), "third report\r\n");
    EXPECT_EQ(Names(d), (std::set<std::string>{"NET.DC", "NET.HHH"}));
    // A job stopped between its files keeps its copies where the owner's
    // next opening finds them: in his own folder, not in the drop box.
    const int killed = asOwner([] {
      StopSavesAt(2, "inplace-write");  // killed as it begins to write its second file
      PendingFiles files;
      files.Add("NET.DC", "fourth report\r\n");
      files.Add("NET.HHH", "fourth list\r\n");
      files.Commit();
      return 0;
    });
    ASSERT_EQ(killed, -1) << "the job was not stopped";
    EXPECT_EQ(Read((d / "NET.DC").string()), "fourth report\r\n");
    EXPECT_EQ(Read((d / "NET.HHH").string()), "second list\r\n");
    EXPECT_EQ(Names(d), (std::set<std::string>{"NET.DC", "NET.HHH"}));
    // Both files were given copies before the first was written: the story
    // names both.
    EXPECT_EQ(asOwner([&] {
                const std::string notice = EarlierCopiesNotice("NET.DC");
                int named = 0;
                for (const char* file : {"NET.DC", "NET.HHH"}) {
                  const std::string line = T("Một lần ghi tệp ") + PathForMessage(file) +
                                           T(" đã bị ngắt giữa chừng; nội dung trước đó của tệp còn giữ ở: ") +
                                           PathForMessage(state.string());
                  named += notice.find(line) != std::string::npos;
                }
                return named == 2 ? 0 : 1;
              }),
              0);
  }
}

// Makes the system give this process no random numbers: getrandom fails as on
// a kernel without it, and /dev/urandom gives no byte. False when this system
// does not let it.
bool NoRandomHere(const std::string& emptyFile) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount(emptyFile.c_str(), "/dev/urandom", nullptr, MS_BIND, nullptr) != 0 || !FailCall(SYS_getrandom, ENOSYS))
    return false;
  // Seen to hold.
  unsigned char byte = 0;
  if (::getrandom(&byte, 1, 0) != -1 || errno != ENOSYS) return false;
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  const bool none = fd >= 0 && ::read(fd, &byte, 1) == 0;
  if (fd >= 0) ::close(fd);
  return none;
}

// Names no one can foretell come from the system's random source: where it
// gives none, a save is refused before anything changes, and says why; it
// never names a file with what others could work out, nor is stopped.
TEST_F(TextFileTest, NoRandomNumbersNoSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to take the random source away";
  const std::string empty = (dir_ / "empty").string();
  ASSERT_TRUE(WriteFileAtomic(empty, ""));
  struct Case {
    const char* name;
    std::vector<std::string> saved;
    bool secondName;  // NET.DC has another name, so is written in place
  } cases[] = {
      {"an existing file", {"NET.DC"}, false},
      {"a new file", {"NEW.DC"}, false},
      {"a file written in place", {"NET.DC"}, true},
      {"a job of an existing file and a new one", {"NET.DC", "NEW.DC"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directory(d);
    const std::string report = (d / "NET.DC").string();
    ASSERT_TRUE(WriteFileAtomic(report, "earlier report\r\n"));
    if (c.secondName) fs::create_hard_link(report, d / "NET.BAK");
    const std::set<std::string> before = Names(d);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!NoRandomHere(empty)) ::_exit(99);
      PendingFiles files;
      for (const std::string& name : c.saved) files.Add((d / name).string(), "new " + name + "\r\n");
      const bool saved = files.Commit();
      ::_exit(Outcome(saved, files.Failure()));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the save was stopped: " << status;
    if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "this system lets no test take the random source away";
    EXPECT_EQ(WEXITSTATUS(status), Refused(SaveReason::kNoRandom));
    EXPECT_EQ(Read(report), "earlier report\r\n");
    EXPECT_EQ(Names(d), before);
  }
  EXPECT_EQ(SaveReasonText({SaveReason::kNoRandom, 0}), T("hệ thống không cho số ngẫu nhiên để đặt tên tệp tạm"));
}

}  // namespace
}  // namespace qv
