// Where another user's link may lead a save, where a job's results land, what
// a save that fails after its replace leaves, and the reasons saves give: each
// the true one, with a lock, a lease, or no /proc.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "earliercopy.h"
#include "fileaccess.h"
#include "resultpath.h"
#include "save_fixture.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace savetest;

// Runs `run` in a child process in `folder`: as `uid`:`gid` where this test
// runs as root (`reach` as RunAs has it), else as the caller. Its result is
// the child's exit status.
int RunIn(uid_t uid, gid_t gid, const fs::path& folder, const std::function<int()>& run,
          const fs::path& reach = {}) {
  if (::geteuid() == 0) return RunAs(uid, gid, {}, folder, run, reach);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(::chdir(folder.c_str()) == 0 ? run() : 100);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A link in a folder others may write leads a save nowhere, whoever made it
// and wherever it leads: anyone who may write the folder may have put it
// there, or moved it in (a rename keeps who made it). In the owner's team
// folder T (02775) a member may put a folder of his own (its write bits off or
// not), holding his links to the owner's private files, in the place of the
// owner's project folder; link to what the saver may write but he may not
// reach; move the owner's own link to his private file in from elsewhere, a
// sticky folder of root's too (it stops others from moving links out, not in);
// in a user's own folder, that user may link to a file of root's alone that
// root's job then saves; and an ACL may let a member write the owner's own
// folder whose bits say only the owner and his private group may. A link in
// the saver's own folder (its group his private group or not) and a
// teammate's file without links are written as ever.
TEST_F(TextFileTest, ALinkOthersMayHavePutLeadsNowhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play the users of a shared folder";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const char* const kPrivate = "private\r\n";
  struct Case {
    const char* name;
    const User& saver;
    std::function<void(const fs::path& base)> make;  // the folders and links
    std::vector<std::string> saved;                   // from base/team
    std::vector<std::string> written;                 // from base: hold the new text
    SaveReason refused;                               // kNone: saved
    bool acl = false;                                 // needs a file system that keeps ACLs
  } cases[] = {
      {"a member's folder in place of the owner's, with his links to the owner's private files", kOwnerUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "team/proj", 02775, kMate, kTeam));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/proj/NET.DC", "../../home/NET.DC", kMate));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/proj/NET.HHH", "../../home/NET.HHH", kMate));
       },
       {"proj/NET.DC", "proj/NET.HHH"}, {}, SaveReason::kForeignLink},
      {"the same, the member's folder with its write bits off", kOwnerUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "team/proj", 0755, kMate, kTeam));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/proj/NET.DC", "../../home/NET.DC", kMate));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/proj/NET.HHH", "../../home/NET.HHH", kMate));
         ASSERT_EQ(::chmod((b / "team/proj").c_str(), 0555), 0);
       },
       {"proj/NET.DC", "proj/NET.HHH"}, {}, SaveReason::kForeignLink},
      {"a member's folder in place of the owner's, his link standing for a private folder", kOwnerUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "team/proj", 02775, kMate, kTeam));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/proj/out", "../../home", kMate));
       },
       {"proj/out/NET.DC", "proj/out/NET.HHH"}, {}, SaveReason::kForeignLink},
      {"a member's links to a 0666 file and into a 0777 folder inside the owner's private one", kOwnerUser,
       [](const fs::path& b) {
         ASSERT_NO_FATAL_FAILURE(MakeFile((b / "home/open.DC").string(), "private\r\n", 0666, kOwner, kOwner));
         ASSERT_TRUE(MakeFolder(b / "home/open", 0777, kOwner, kOwner));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/NET.DC", "../home/open.DC", kMate));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/out", "../home/open", kMate));
       },
       {"NET.DC", "out/NEW.HHH"}, {}, SaveReason::kForeignLink},
      {"the owner's own link to his private file, moved in by a member", kOwnerUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "team/elsewhere", 02775, kOwner, kTeam));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/elsewhere/shortcut", "../../home/NET.DC", kOwner));
         ASSERT_EQ(::rename((b / "team/elsewhere/shortcut").c_str(), (b / "team/NET.DC").c_str()), 0);
       },
       {"NET.DC"}, {}, SaveReason::kForeignLink},
      {"the owner's link in his own folder to a file of root's alone, saved by root", kRootUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "team/proj", 0755, kOwner, kOwner));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/proj/NET.DC", "../../root/NET.DC", kOwner));
       },
       {"proj/NET.DC"}, {}, SaveReason::kForeignLink},
      {"a member's link in a sticky folder to a file of his the owner would fill", kOwnerUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "team/tmp", 01777, 0, 0));
         ASSERT_NO_FATAL_FAILURE(MakeFile((b / "team/tmp/his.DC").string(), "his\r\n", 0666, kMate, kMate));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/tmp/NET.DC", "his.DC", kMate));
       },
       {"tmp/NET.DC"}, {}, SaveReason::kForeignLink},
      {"a member's link to results he may write himself", kOwnerUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "store", 02775, kOwner, kTeam));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/NET.DC", "../store/NET.DC", kMate));
       },
       {"NET.DC"}, {}, SaveReason::kForeignLink},
      {"the owner's own link in his own folder", kOwnerUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "team/mine", 0755, kOwner, kTeam));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/mine/NET.DC", "../../home/NET.DC", kOwner));
       },
       {"mine/NET.DC"}, {"home/NET.DC"}, SaveReason::kNone},
      {"the owner's own link in his own 0775 folder of his private group", kOwnerUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "team/mine", 0775, kOwner, kOwner));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/mine/NET.DC", "../../home/NET.DC", kOwner));
       },
       {"mine/NET.DC"}, {"home/NET.DC"}, SaveReason::kNone},
      {"the owner's own link in a sticky folder of root's", kOwnerUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "team/tmp", 01777, 0, 0));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/tmp/NET.DC", "../../home/NET.DC", kOwner));
       },
       {"tmp/NET.DC"}, {}, SaveReason::kForeignLink},
      {"the owner's own link in his team folder, moved by a member into a sticky folder of root's", kOwnerUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "team/tmp", 01777, 0, 0));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/shortcut", "../../home/NET.DC", kOwner));
         ASSERT_EQ(RunAs(kMateUser, b / "team", [] { return ::rename("shortcut", "tmp/NET.DC") == 0 ? 0 : 1; }),
                   0);
       },
       {"tmp/NET.DC"}, {}, SaveReason::kForeignLink},
      {"the owner's own link in his own 0755 folder of his private group, an ACL letting a member write",
       kOwnerUser,
       [](const fs::path& b) {
         ASSERT_TRUE(MakeFolder(b / "team/mine", 0755, kOwner, kOwner,
                                AclBytes({{0x01, 7, kAnyone}, {0x02, 7, kMate}, {0x04, 5, kAnyone},
                                          {0x10, 7, kAnyone}, {0x20, 5, kAnyone}})));
         ASSERT_NO_FATAL_FAILURE(MakeLink(b / "team/mine/NET.DC", "../../home/NET.DC", kOwner));
       },
       {"mine/NET.DC"}, {}, SaveReason::kForeignLink, true},
      {"a member over a teammate's results the group may write", kMateUser,
       [](const fs::path& b) {
         ASSERT_NO_FATAL_FAILURE(MakeFile((b / "team/NET.DC").string(), "earlier\r\n", 0664, kOwner, kTeam));
       },
       {"NET.DC"}, {"team/NET.DC"}, SaveReason::kNone},
  };
  const bool acls = KeepsAcls(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.acl && !acls) {
      std::printf("[  SKIPPED ] %s: the file system keeps no ACL\n", c.name);
      continue;
    }
    const fs::path base = dir_ / std::to_string(&c - cases);
    ASSERT_TRUE(MakeFolder(base, 0711, 0, 0));
    ASSERT_TRUE(MakeFolder(base / "team", 02775, kOwner, kTeam));
    ASSERT_TRUE(MakeFolder(base / "home", 0700, kOwner, kOwner));
    ASSERT_TRUE(MakeFolder(base / "root", 0700, 0, 0));
    const std::vector<std::string> guarded = {"home/NET.DC", "home/NET.HHH", "root/NET.DC", "home/open.DC",
                                              "team/tmp/his.DC"};
    for (const std::string& name : guarded) {
      const uid_t who = name.rfind("root", 0) == 0 ? 0 : kOwner;
      if (name.find('/', 5) == std::string::npos)
        ASSERT_NO_FATAL_FAILURE(MakeFile((base / name).string(), kPrivate, 0600, who, who));
    }
    ASSERT_NO_FATAL_FAILURE(c.make(base));
    std::map<std::string, std::string> before;
    for (const std::string& name : guarded) before[name] = Read((base / name).string());
    const int status = RunAs(
        c.saver, base / "team",
        [&] {
          PendingFiles files;
          for (const std::string& name : c.saved) files.Add(name, "new " + name + "\r\n");
          const bool saved = files.Commit();
          return Outcome(saved, files.Failure());
        },
        {}, true);
    if (status == kUsersUnknown) GTEST_SKIP() << "this system lets no test name its throwaway users";
    EXPECT_EQ(status, c.refused == SaveReason::kNone ? 0 : Refused(c.refused));
    for (size_t k = 0; k < c.written.size(); ++k)
      EXPECT_EQ(Read((base / c.written[k]).string()), "new " + c.saved[k] + "\r\n") << c.written[k];
    for (const std::string& name : guarded) {
      if (std::find(c.written.begin(), c.written.end(), name) != c.written.end()) continue;
      EXPECT_EQ(Read((base / name).string()), before[name]) << name;
    }
    for (const std::string& name : Names(base / "home"))
      EXPECT_TRUE(name == "NET.DC" || name == "NET.HHH" || name.rfind("open", 0) == 0) << name;
    if (fs::exists(base / "home/open")) EXPECT_TRUE(fs::is_empty(base / "home/open"));
  }
}

// A job's results named in one folder land in the folder its first walk
// found: the folder renamed while the first result's link is read, and
// another made under its name, the second lands beside the first.
TEST_F(TextFileTest, AJobsResultsLandInOneFolder) {
  const fs::path proj = dir_ / "proj", moved = dir_ / "proj.x";
  fs::create_directory(proj);
  fs::create_symlink("report.txt", proj / "NET.DC");
  PendingFiles files;
  files.Add((proj / "NET.DC").string(), "new report\r\n");
  files.Add((proj / "NET.HHH").string(), "new list\r\n");
  const ActAt swap("link-judged", 1, [&] {
    fs::rename(proj, moved);
    fs::create_directory(proj);
  });
  EXPECT_TRUE(files.Commit()) << SaveFailureNote(files.Failure());
  ASSERT_TRUE(ActAt::Ran());
  EXPECT_EQ(Read((moved / "report.txt").string()), "new report\r\n");
  EXPECT_EQ(Read((moved / "NET.HHH").string()), "new list\r\n");
  EXPECT_TRUE(fs::is_empty(proj));
}

// Where another program acts in the test below: at the `nth` step named
// `step` it renames its file over NET.DC; in a job, a folder put in NET.HHH's
// place just before its rename makes the job fail there.
struct OtherProgram {
  const char* step;
  int nth, seen, renames;
  bool job, ran;
  fs::path theirs, path, list;
};
OtherProgram gOther;

// A file another program puts under a result's name while a save writes is
// kept: the save stops as busy, and a job that fails puts back only what it
// made. Another file renamed over the name between the save's look and open,
// at its rename (over a file, and where there was none), or while a failing
// job puts the file back (the earlier file, or no file) stays under the name;
// the earlier text of a file the save had kept is in a copy its notice
// names; nothing else of the save's stays.
TEST_F(TextFileTest, AFileAnotherProgramPutsUnderTheNameIsKept) {
  struct Case {
    const char* name;
    const char* step;
    int nth;
    bool existing;  // NET.DC exists before the save
    bool job;       // a job of NET.DC and NET.HHH that fails at NET.HHH
  } cases[] = {
      {"between the look and the open", "open", 1, true, false},
      {"at the rename over the file", "rename", 1, true, false},
      {"at the rename where there was no file", "rename", 1, false, false},
      {"while a failing job puts the earlier file back", "restore", 1, true, true},
      {"while a failing job removes its new file", "new-unlink", 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directory(d);
    gOther = {c.step, c.nth, 0, 0, c.job, false, d / "theirs", d / "NET.DC", d / "NET.HHH"};
    if (c.existing) ASSERT_TRUE(WriteFileAtomic(gOther.path.string(), "earlier\r\n"));
    ASSERT_TRUE(WriteFileAtomic(gOther.theirs.string(), "theirs\r\n"));
    PendingFiles files;
    files.Add(gOther.path.string(), "new\r\n");
    if (c.job) files.Add(gOther.list.string(), "new list\r\n");
    gSaveStepForTest = [](const char* step) {
      const std::string_view at = step;
      if (gOther.job && at == "rename" && ++gOther.renames == 2) fs::create_directory(gOther.list);
      if (at == gOther.step && ++gOther.seen == gOther.nth) {
        fs::rename(gOther.theirs, gOther.path);
        gOther.ran = true;
      }
    };
    const bool saved = files.Commit();
    gSaveStepForTest = nullptr;
    ASSERT_TRUE(gOther.ran);
    EXPECT_FALSE(saved);
    EXPECT_EQ(files.Failure().reason, SaveReason::kBusy);
    EXPECT_EQ(Read(gOther.path.string()), "theirs\r\n");
    if (c.job) fs::remove(gOther.list);
    // Where the save had kept the earlier text, that copy is now its one
    // place: it stays, named.
    const std::vector<std::string> copies = CopiesIn(d);
    if (c.existing && std::string_view(c.step) != "open") {
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(Read(copies.front()), "earlier\r\n");
      EXPECT_NE(files.Notice().find(fs::path(copies.front()).filename().string()), std::string::npos)
          << files.Notice();
      fs::remove(copies.front());
    } else {
      EXPECT_TRUE(copies.empty());
    }
    EXPECT_TRUE(SaveNamesIn(d).empty());
  }
}

// Another program that changes a result's name while a save writes, removes,
// moves back or frees a name loses nothing: the save acts only on a file it
// finds, by what the file is, to be its own. Each recipe holds the save at a
// step (between a look and the act that follows it, or just after an act) and
// there changes the folder, as a teammate's exchange loop or another program
// of the user's would; some make the disk fail from a step on. Afterwards the
// save says it saved only where NET.DC holds its new text; every text put in
// the folder is still there, under as many names, under a name the notice
// gives where it is one of the save's hidden names; the earlier text of NET.DC
// is in NET.DC or in a file the notice names, a failed save that did not put
// it back says so, and a done save keeps no copy of it but one it could not
// look at; a failed save's new text
// is under no name of the save's, and under any other the notice gives;
// opening NET.DC names no other text as its earlier one; a failed save gives
// its true reason (busy where the name changed); and the user's next save
// keeps and names what the first had to leave under its names.
struct Change {
  const char* step;  // the step the change is made at
  enum What {
    kExchange,
    kRenameOnto,
    kLinkedOnto,  // `from`, which has a second name `from`.also, renamed onto `to`
    kFailRenames,
    kFailFlush,
    kFailLooks,   // every look at a name's status fails from then on
  } what;
  const char* from = "";  // a file of the folder
  const char* to = "";    // the name it goes to; "copy": the save's copy;
                          // "temp": the save's first temporary name
};
// What becomes of NET.DC's earlier text.
enum class Earlier {
  kKept,   // in NET.DC, or in a file the notice names
  kTaken,  // the change itself took it away
  kGone,   // a done save's copy of it went with the save
};
struct Recipe {
  const char* name;
  bool existing;  // NET.DC holds the earlier text before the save
  bool job;       // a job of NET.DC and NET.HHH whose NET.HHH cannot be replaced
  std::vector<Change> changes;
  SaveReason reason;  // kNone: saved
  Earlier earlier = Earlier::kKept;
  const char* told = "";   // what the notice must say besides (UTF-8)
  bool twoNames = false;   // NET.DC has a second name: written in place
  bool neverNamed = false;  // NET.DC holds no text of another program's at any step
};
const Recipe* gRecipe = nullptr;
std::set<std::string> gRecipeDone;
int gJobRenames = 0;
std::string gRecipeTemp;  // the save's first temporary name, once seen
bool gOthersNamed = false;  // NET.DC held a text of another program's at a step

void MakeRecipeChange(const char* step) {
  const std::string_view at = step;
  for (const char* theirs : {"mine\r\n", "theirs\r\n"}) gOthersNamed = gOthersNamed || Read("NET.DC") == theirs;
  if (gRecipe->job && at == "rename" && ++gJobRenames == 2) fs::create_directory("NET.HHH");
  for (const Change& c : gRecipe->changes) {
    const std::string key = std::string(c.step) + c.from + c.to;
    if (at != c.step || gRecipeDone.count(key)) continue;
    gRecipeDone.insert(key);
    std::string to = c.to;
    if (to == "copy") {
      const std::vector<std::string> copies = CopiesIn(".");
      if (copies.empty()) ::_exit(97);
      to = copies.front();
    }
    if (to == "temp") {
      for (const std::string& name : Names("."))
        if (gRecipeTemp.empty() && name.rfind(".NET.DC.", 0) == 0 && IsSaveName(name)) gRecipeTemp = name;
      if (gRecipeTemp.empty()) ::_exit(97);
      to = gRecipeTemp;
    }
    switch (c.what) {
      case Change::kExchange:
        (void)::renameat2(AT_FDCWD, c.from, AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
        break;
      case Change::kRenameOnto:
      case Change::kLinkedOnto:
        (void)::rename(c.from, to.c_str());
        break;
      case Change::kFailRenames:
        if (!FailCall(SYS_renameat2, EIO)) ::_exit(98);
        break;
      case Change::kFailFlush:
        if (!FailCall(SYS_fsync, EIO)) ::_exit(98);
        break;
      case Change::kFailLooks:
        if (!FailCall(SYS_newfstatat, EIO)) ::_exit(98);
        break;
    }
  }
}

// Runs each of `recipes` in a folder of its own under `dir` and checks what it
// left, as said above. False where this system lets no test make a call fail.
bool RunRecipes(const fs::path& dir, const std::vector<Recipe>& recipes) {
  const std::map<std::string, std::string> theirs = {
      {"mine", "mine\r\n"}, {"v1", "version 1\r\n"}, {"v2", "version 2\r\n"}, {"x", "theirs\r\n"}};
  for (const Recipe& r : recipes) {
    SCOPED_TRACE(r.name);
    const fs::path d = dir / std::to_string(&r - recipes.data());
    fs::create_directory(d);
    if (r.existing) EXPECT_TRUE(WriteFileAtomic((d / "NET.DC").string(), "earlier\r\n"));
    if (r.twoNames) fs::create_hard_link(d / "NET.DC", d / "NET.DC.mine");
    // What must stay in the folder, and under how many names.
    std::map<std::string, size_t> texts;
    for (const Change& c : r.changes)
      if (theirs.count(c.from)) {
        EXPECT_TRUE(WriteFileAtomic((d / c.from).string(), theirs.at(c.from)));
        if (c.what == Change::kLinkedOnto) fs::create_hard_link(d / c.from, d / (std::string(c.from) + ".also"));
        texts[theirs.at(c.from)] = c.what == Change::kLinkedOnto ? 2 : 1;
      }
    const ChildSaid child = InChild([&] {
      if (::chdir(d.c_str()) != 0) ::_exit(99);
      gRecipe = &r;
      gRecipeTemp.clear();
      gOthersNamed = false;
      gSaveStepForTest = MakeRecipeChange;
      PendingFiles files;
      files.Add("NET.DC", "new\r\n");
      if (r.job) files.Add("NET.HHH", "new list\r\n");
      const bool saved = files.Commit();
      const bool saysLocked = SaveReasonText(files.Failure()).find(T("khoá")) != std::string::npos;
      return std::string(saved ? "1" : "0") + static_cast<char>('a' + static_cast<int>(files.Failure().reason)) +
             static_cast<char>('a' + gRecipeDone.size()) + (gOthersNamed ? "1" : "0") + (saysLocked ? "1" : "0") +
             files.Notice();
    });
    if (child.status == 98) return false;
    EXPECT_EQ(child.status, 0) << "the save's child failed";
    const std::string& said = child.text;
    if (said.size() < 5) {
      ADD_FAILURE() << "the save's child said nothing";
      continue;
    }
    const bool saved = said[0] == '1';
    EXPECT_EQ(saved, r.reason == SaveReason::kNone);
    EXPECT_EQ(said[1] - 'a', static_cast<int>(r.reason)) << "the reason a save gives";
    EXPECT_EQ(static_cast<size_t>(said[2] - 'a'), r.changes.size()) << "changes made";
    if (r.neverNamed) EXPECT_EQ(said[3], '0') << "NET.DC held another program's file during the save";
    // No recipe locks anything: a save that another program's file stopped
    // says so, never that the file was locked.
    EXPECT_EQ(said[4], '0') << "the reason speaks of a lock";
    const std::string notice = said.substr(5);
    const std::string report = (d / "NET.DC").string();
    // A save says it saved only where the name holds its new text.
    if (saved) EXPECT_EQ(Read(report), "new\r\n");
    if (r.job && fs::is_directory(d / "NET.HHH")) fs::remove(d / "NET.HHH");
    // Where each text is, by the names of the folder.
    auto holding = [&d](const std::string& text) {
      std::vector<std::string> names;
      for (const std::string& name : Names(d))
        if (Read((d / name).string()) == text) names.push_back(name);
      return names;
    };
    auto findable = [&](const std::string& text, const std::string& told, bool named, size_t names = 0) {
      const std::vector<std::string> at = holding(text);
      EXPECT_FALSE(at.empty()) << text << " is gone";
      if (names > 0) EXPECT_EQ(at.size(), names) << text << " lost a name";
      for (const std::string& name : at) {
        const bool hidden = name.front() == '.';
        if ((hidden || named) && name != "NET.DC" && name != "NET.DC.mine")
          EXPECT_NE(told.find(name), std::string::npos)
              << text << " is in " << name << ", which the notice does not give:\n"
              << told;
      }
    };
    for (const auto& [text, names] : texts) findable(text, notice, false, names);
    if (r.existing && r.earlier == Earlier::kKept) findable("earlier\r\n", notice, true);
    if (r.earlier == Earlier::kGone) EXPECT_TRUE(holding("earlier\r\n").empty()) << "a done save kept the earlier text";
    EXPECT_NE(notice.find(T(r.told)), std::string::npos) << notice;
    if (!saved) {
      // A failed save leaves none of its new texts under a name of its own,
      // and names any other that holds it.
      for (const std::string& name : holding("new\r\n")) {
        EXPECT_FALSE(IsSaveName(name)) << name << " holds the save's new text";
        if (name != "NET.DC" && name != "NET.DC.mine")
          EXPECT_NE(notice.find(name), std::string::npos) << "the new text is in " << name << ", unsaid:\n" << notice;
      }
      // It leaves NET.DC's earlier text in it, or says it did not.
      if (r.existing && Read(report) != "earlier\r\n")
        EXPECT_TRUE(notice.find(T("Không đặt lại được tệp NET.DC")) != std::string::npos ||
                    notice.find(T("Tên NET.DC nay mang ")) != std::string::npos)
            << notice;
    }
    // What the next save must keep: all but what NET.DC holds.
    if (r.existing && r.earlier == Earlier::kKept) texts["earlier\r\n"] = 0;
    std::erase_if(texts, [&](const auto& text) { return Read(report) == text.first; });
    // An opening of NET.DC takes no other text for its earlier one.
    for (const std::string& copy : CopiesIn(d))
      if (EarlierCopiesNotice(report).find(fs::path(copy).filename().string()) != std::string::npos)
        EXPECT_EQ(Read(copy), "earlier\r\n") << copy << " is named as NET.DC's earlier text";
    // The user's next save keeps and names what the first had to leave.
    SaveFailure why;
    EXPECT_TRUE(WriteFileAtomic(report, "later\r\n", &why));
    for (const auto& [text, names] : texts) findable(text, why.notice, false, names);
  }
  return true;
}

TEST_F(TextFileTest, ASaveRemovesAndPutsBackOnlyWhatIsItsOwn) {
  using C = Change;
  const std::vector<Recipe> recipes = {
      {"a teammate exchanges his file with the name at each rename",
       true, false, {{"rename", C::kExchange, "mine", "NET.DC"}, {"exchange-back", C::kExchange, "mine", "NET.DC"}},
       SaveReason::kBusy},
      {"the same, and once more as the save takes its temporary name aside",
       true, false,
       {{"rename", C::kExchange, "mine", "NET.DC"},
        {"exchange-back", C::kExchange, "mine", "NET.DC"},
        {"took-aside", C::kExchange, "mine", "NET.DC"}},
       SaveReason::kBusy},
      {"a file renamed onto the copy's name as a job that then fails replaces the file",
       true, true, {{"rename", C::kRenameOnto, "x", "copy"}}, SaveReason::kBusy},
      {"another program renames its versions onto the name at each rename",
       true, false, {{"rename", C::kRenameOnto, "v1", "NET.DC"}, {"exchange-back", C::kRenameOnto, "v2", "NET.DC"}},
       SaveReason::kBusy},
      {"another program renames its file onto the name of a new file a failed save removes",
       false, false, {{"folder-fsync", C::kFailFlush}, {"took-aside", C::kRenameOnto, "x", "NET.DC"}},
       FailureOf(EIO).reason},
      {"a file renamed onto the copy's name as a done save removes it",
       true, false, {{"copy-unlink", C::kRenameOnto, "x", "copy"}}, SaveReason::kNone, Earlier::kGone},
      {"another program's file renamed onto the name, and the exchange back failing",
       true, false, {{"rename", C::kRenameOnto, "x", "NET.DC"}, {"exchange-back", C::kFailRenames}},
       SaveReason::kBusy},
      {"the same at the put-back of a failed job",
       true, true, {{"restore", C::kRenameOnto, "x", "NET.DC"}, {"exchange-back", C::kFailRenames}},
       SaveReason::kBusy},
      {"a teammate exchanges his file with the name at the put-back of a failed job and at its undoing",
       true, true,
       {{"restore", C::kExchange, "mine", "NET.DC"}, {"exchange-back", C::kExchange, "mine", "NET.DC"}},
       SaveReason::kBusy, Earlier::kTaken, "một chương trình khác đã dời nội dung trước đó của tệp đi nơi khác"},
      {"a file renamed onto the copy's name before the put-back of a failed job",
       true, true, {{"restore", C::kRenameOnto, "x", "copy"}}, SaveReason::kBusy, Earlier::kTaken},
      {"a file renamed onto the temporary name as the earlier file comes out under it",
       true, false, {{"exchanged", C::kRenameOnto, "x", "temp"}}, SaveReason::kNone, Earlier::kGone},
      {"a file of two names renamed onto the copy's name as the save makes it",
       true, false, {{"copy-linked", C::kLinkedOnto, "x", "copy"}}, SaveReason::kNone, Earlier::kGone},
      {"no look at a name works once a done save, written in place, takes its copy aside",
       true, false, {{"took-aside", C::kFailLooks}}, SaveReason::kNone, Earlier::kKept, "", true},
      {"another program's file renamed onto the name of a file written in place, as it is written",
       true, false, {{"inplace-write", C::kRenameOnto, "x", "NET.DC"}}, SaveReason::kBusy, Earlier::kKept, "", true},
      {"a teammate's file under the temporary name, and a second one put there as the save gives the first back",
       true, false, {{"temp-write", C::kExchange, "mine", "temp"}, {"give-back", C::kRenameOnto, "v2", "temp"}},
       SaveReason::kBusy},
  };
  if (!RunRecipes(dir_, recipes)) GTEST_SKIP() << "this system lets no test make a call fail";
}

// The save is done only where the file's name holds its new text. A teammate's
// program puts a file of its own under the save's hidden temporary name
// (exchanging the two names, or renaming its file onto it) the moment that
// name appears, or between the save's look at it and the rename; NET.DC
// exists, or not yet. The save fails as busy: NET.DC holds its earlier text,
// or still none, and where the teammate acted before the look it never held
// his file, not even for a moment; his file is kept, named; the new text,
// where his exchange gave it his file's name, is named too.
TEST_F(TextFileTest, ASaveIsDoneOnlyWhereTheNameHoldsItsNewText) {
  using C = Change;
  std::vector<std::string> names;
  std::vector<Recipe> recipes;
  for (const char* step : {"temp-write", "rename"})
    for (const C::What what : {C::kExchange, C::kRenameOnto})
      for (const bool existing : {false, true})
        names.push_back(std::string(what == C::kExchange ? "exchanged with" : "renamed onto") +
                        " the temporary name at the step " + step + (existing ? ", over an earlier file" : ""));
  for (const char* step : {"temp-write", "rename"})
    for (const C::What what : {C::kExchange, C::kRenameOnto})
      for (const bool existing : {false, true})
        recipes.push_back({names[recipes.size()].c_str(), existing, false,
                           {{step, what, what == C::kExchange ? "mine" : "x", "temp"}}, SaveReason::kBusy,
                           Earlier::kKept, "", false, std::string_view(step) == "temp-write"});
  if (!RunRecipes(dir_, recipes)) GTEST_SKIP() << "this system lets no test make a call fail";
}

// A save's last look, after its last flush, decides what it says. A
// teammate's program exchanges its file onto NET.DC, or renames its file onto
// the name, while the save flushes the folder, for a new NET.DC and a
// replaced one: the save is not done but busy; his file stays under the name,
// said; the new text, where the exchange gave it his file's name, is named
// there; the earlier text of a replaced NET.DC stays in its copy, named. In a
// job, the other file is put back, or, new, goes.
TEST_F(TextFileTest, ASavesLastLookDecidesWhatItSays) {
  using C = Change;
  const char* const theirs = "Tệp mà một chương trình khác vừa đặt vào tên NET.DC vẫn mang tên đó";
  std::vector<std::string> names;
  std::vector<Recipe> recipes;
  for (const C::What what : {C::kExchange, C::kRenameOnto})
    for (const bool existing : {false, true})
      names.push_back(std::string(what == C::kExchange ? "a teammate's file exchanged" : "a file renamed") +
                      " onto " + (existing ? "a replaced" : "a new") + " file's name as the save flushes");
  for (const C::What what : {C::kExchange, C::kRenameOnto})
    for (const bool existing : {false, true})
      recipes.push_back({names[recipes.size()].c_str(), existing, false,
                         {{"folder-fsync", what, what == C::kExchange ? "mine" : "x", "NET.DC"}}, SaveReason::kBusy,
                         Earlier::kKept, theirs});
  if (!RunRecipes(dir_, recipes)) GTEST_SKIP() << "this system lets no test make a call fail";

  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "a job that replaces two files" : "a job of two new files");
    const fs::path d = dir_ / (existing ? "job-replacing" : "job-new");
    fs::create_directory(d);
    const std::string report = (d / "NET.DC").string(), list = (d / "NET.HHH").string(),
                      mine = (d / "mine").string();
    if (existing) {
      ASSERT_TRUE(WriteFileAtomic(report, "earlier\r\n"));
      ASSERT_TRUE(WriteFileAtomic(list, "earlier list\r\n"));
    }
    ASSERT_TRUE(WriteFileAtomic(mine, "mine\r\n"));
    PendingFiles files;
    files.Add(report, "new\r\n");
    files.Add(list, "new list\r\n");
    bool saved = false;
    {
      ActAt teammate("folder-fsync", 1, [&] {
        EXPECT_EQ(::renameat2(AT_FDCWD, mine.c_str(), AT_FDCWD, report.c_str(), RENAME_EXCHANGE), 0);
      });
      saved = files.Commit();
      EXPECT_TRUE(ActAt::Ran());
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(files.Failure().reason, SaveReason::kBusy);
    EXPECT_EQ(files.Failure().error, EBUSY);
    EXPECT_EQ(Read(report), "mine\r\n");
    EXPECT_EQ(Read(mine), "new\r\n");
    EXPECT_EQ(Read(list), existing ? "earlier list\r\n" : "<unreadable>");
    const std::string& notice = files.Notice();
    EXPECT_NE(notice.find(T("Tệp mà một chương trình khác vừa đặt vào tên ") + PathForMessage(report) + T(" vẫn mang tên đó")),
              std::string::npos)
        << notice;
    EXPECT_NE(notice.find(T(" mà lần ghi này đã viết nay ở: ") + PathForMessage(mine)), std::string::npos) << notice;
    const std::vector<std::string> copies = CopiesIn(d);
    EXPECT_EQ(copies.size(), existing ? 1u : 0u);
    for (const std::string& copy : copies) {
      EXPECT_EQ(Read(copy), "earlier\r\n");
      EXPECT_NE(notice.find(T("Tên ") + PathForMessage(report) +
                            T(" nay mang tệp của một chương trình khác; nội dung trước đó của tệp còn giữ ở: ") +
                            PathForMessage(copy)),
                std::string::npos)
          << notice;
    }
    EXPECT_EQ(SaveNamesIn(d).size(), copies.size());
  }
}

// Where the exchange that hands another program's file back fails too, that
// file stays under the save's temporary name: the notice says so, and the
// save leaves it there, never removing it with its own names.
TEST_F(TextFileTest, AnotherProgramsFileThatCannotGoBackIsNamed) {
  const std::string path = (dir_ / "NET.DC").string(), theirs = (dir_ / "theirs").string();
  ASSERT_TRUE(WriteFileAtomic(path, "earlier\r\n"));
  ASSERT_TRUE(WriteFileAtomic(theirs, "theirs\r\n"));
  const ChildSaid child = InChild([&] {
    static std::string from, to;
    from = theirs;
    to = path;
    gSaveStepForTest = [](const char* step) {
      const std::string_view at = step;
      if (at == "rename") (void)::rename(from.c_str(), to.c_str());
      if (at == "exchange-back" && !FailCall(SYS_renameat2, EIO)) ::_exit(98);
    };
    SaveFailure why;
    if (WriteFileAtomic(path, "new\r\n", &why)) ::_exit(1);
    return SaveFailureNote(why);
  });
  if (child.status == 98) GTEST_SKIP() << "this system lets no test make a rename fail";
  ASSERT_EQ(child.status, 0) << "the save reported done";
  const std::string& note = child.text;
  // Their file has one of the save's hidden names now, and the notice gives it.
  std::string kept;
  for (const std::string& name : Names(dir_))
    if (IsSaveName(name) && Read((dir_ / name).string()) == "theirs\r\n") kept = name;
  ASSERT_FALSE(kept.empty()) << "their file is gone";
  EXPECT_NE(note.find(T("Tệp mà một chương trình khác vừa đặt vào tên ")), std::string::npos) << note;
  EXPECT_NE(note.find(kept), std::string::npos) << note;
}

// A save of one file that fails after its replace leaves the earlier text in
// the file, or in a copy the message and the next opening name: its folder's
// flush failing after the rename (EIO), or root giving the file to another
// user while the save waits before the rename. A second fault while a job
// puts its files back keeps the copy of every file not back.
TEST_F(TextFileTest, ASaveThatFailsAfterItsReplaceKeepsTheEarlierText) {
  struct Case {
    const char* name;
    std::vector<std::string> saved;
    bool twoNames;        // NET.DC has a second name: written in place
    const char* failAt;   // the step from which every flush fails
    bool chown;           // root gives NET.DC away at the rename
    bool restoreThrows;   // every restore step throws
  } cases[] = {
      {"the folder's flush after the rename", {"NET.DC"}, false, "folder-fsync", false, false},
      {"the file's flush, written in place", {"NET.DC"}, true, "inplace-fsync", false, false},
      {"the file given away before the rename", {"NET.DC"}, false, nullptr, true, false},
      {"a job whose restore throws", {"NET.DC", "NET.HHH"}, false, "folder-fsync", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.chown && ::geteuid() != 0) {
      std::printf("[  SKIPPED ] %s: needs root to give the file away\n", c.name);
      continue;
    }
    const fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directory(d);
    if (c.chown) {
      fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
      ASSERT_TRUE(MakeFolder(d, 0755, kOwner, kOwner));
    }
    for (const std::string& name : c.saved) {
      ASSERT_NO_FATAL_FAILURE(MakeFile((d / name).string(), "earlier " + name + "\r\n", 0644, ::geteuid(),
                                       ::getegid()));
      if (c.chown) {
        ASSERT_EQ(::chown((d / name).c_str(), kOwner, kOwner), 0);
      }
    }
    if (c.twoNames) fs::create_hard_link(d / "NET.DC", d / "KEEP.DC");
    auto job = [&] {
      PendingFiles files;
      for (const std::string& name : c.saved) files.Add(name, "new " + name + "\r\n");
      const bool saved = files.Commit();
      return saved ? 0 : 1;
    };
    int status = -1;
    if (c.chown) {
      // The save, the owner's, stops itself at the rename; root then gives
      // the file away and lets it go on.
      const pid_t child = StartAs(kOwner, kOwner, {}, d, [&] {
        gSaveStepForTest = [](const char* step) {
          if (std::string_view(step) == "rename") ::kill(::getpid(), SIGSTOP);
        };
        return job();
      });
      ASSERT_GT(child, 0);
      int wstatus = 0;
      ASSERT_EQ(::waitpid(child, &wstatus, WUNTRACED), child);
      ASSERT_TRUE(WIFSTOPPED(wstatus));
      ASSERT_EQ(::chown((d / "NET.DC").c_str(), kMate, kMate), 0);
      ::kill(child, SIGCONT);
      ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
      status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    } else {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (::chdir(d.c_str()) != 0) ::_exit(99);
        static const char* failAt;
        static bool restoreThrows;
        failAt = c.failAt;
        restoreThrows = c.restoreThrows;
        gSaveStepForTest = [](const char* step) {
          if (failAt && std::string_view(step) == failAt && !FailCall(SYS_fsync, EIO)) ::_exit(98);
          if (failAt && std::string_view(step) == failAt) failAt = nullptr;
          if (restoreThrows && std::string_view(step) == "restore") throw std::bad_alloc();
        };
        try {
          ::_exit(job());
        } catch (const std::bad_alloc&) {
          ::_exit(2);
        }
      }
      int wstatus = 0;
      ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
      status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
      if (status == 98) GTEST_SKIP() << "this system lets no test make a flush fail";
    }
    EXPECT_NE(status, 0) << "a save reported done";
    // Each file holds its earlier text, or the next opening names a copy
    // that does.
    for (const std::string& name : c.saved) {
      const std::string path = (d / name).string(), earlierText = "earlier " + name + "\r\n";
      if (Read(path) == earlierText) continue;
      EXPECT_EQ(Read(path), "new " + name + "\r\n") << name;
      const std::vector<std::string> copies = CopiesOf(path);
      ASSERT_EQ(copies.size(), 1u) << name;
      EXPECT_EQ(Read(copies.front()), earlierText) << name;
      const std::string notice = EarlierCopiesNotice(path);
      EXPECT_NE(notice.find(fs::path(copies.front()).filename().string()), std::string::npos) << notice;
    }
    if (!c.restoreThrows) {
      EXPECT_EQ(Read((d / "NET.DC").string()), "earlier NET.DC\r\n");
    }
    if (c.chown) {
      struct stat st {};
      ASSERT_EQ(::stat((d / "NET.DC").c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, kMate) << "root's chown was lost";
    }
  }
}

// A job of new files that fails after its renames, and cannot remove them
// either (the folder's flush and every removal failing), names each file it
// leaves: none stays unsaid.
TEST_F(TextFileTest, NewFilesAFailedJobCannotRemoveAreNamed) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::chdir(dir_.c_str()) != 0) ::_exit(99);
    gSaveStepForTest = [](const char* step) {
      const std::string_view at = step;
      if (at == "folder-fsync" && !FailCall(SYS_fsync, EIO)) ::_exit(98);
      if (at == "new-unlink" && !FailCall(SYS_unlinkat, EIO)) ::_exit(98);
    };
    PendingFiles files;
    files.Add("NET.DC", "new report\r\n");
    files.Add("NET.HHH", "new list\r\n");
    if (files.Commit()) ::_exit(1);
    for (const char* name : {"NET.DC", "NET.HHH"})
      if (files.Notice().find(T("Không xoá được tệp mới ") + name + T(" mà lần ghi không trọn này đã tạo")) ==
          std::string::npos)
        ::_exit(2);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 98) GTEST_SKIP() << "this system lets no test make a flush fail";
  EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 1 ? "reported done" : "a file left unnamed");
  EXPECT_EQ(Read((dir_ / "NET.DC").string()), "new report\r\n");
  EXPECT_EQ(Read((dir_ / "NET.HHH").string()), "new list\r\n");
}

// A process that holds the file `path` under a read lease (as file servers
// take them) until asked to let it go, or for good.
class Lease {
 public:
  Lease(const std::string& path, bool letGo) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      static int fd = -1;
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      struct sigaction on {};
      on.sa_handler = letGo ? +[](int) { (void)::fcntl(fd, F_SETLEASE, F_UNLCK); } : SIG_IGN;
      ::sigaction(SIGIO, &on, nullptr);
      const char taken = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &taken, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char taken = 'n';
    held_ = child_ > 0 && ::read(ready[0], &taken, 1) == 1 && taken == 'y';
    ::close(ready[0]);
  }
  ~Lease() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  bool Held() const { return held_; }

 private:
  pid_t child_ = -1;
  bool held_ = false;
};

// Every reason a save gives is the true one. A lock another user holds on a
// folder or a file the saver may not write at all does not make it "busy";
// a lock on the folder of a new file is the folder's. A read lease is waited
// for as a lock: a save goes through once it is let go, and is busy while it
// is held, never "system error 11".
TEST_F(TextFileTest, EveryReasonIsTheTrueOne) {
  const bool root = ::geteuid() == 0;
  if (root) fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  enum Hold { kFolderLock, kFileLock, kLeaseLetGo, kLeaseHeld };
  struct Case {
    const char* name;
    Hold hold;
    bool existing;     // NET.DC exists (else a new file is saved)
    bool saverMayNot;  // the saver, the owner, may not write the folder nor the file
    SaveReason refused;
  } cases[] = {
      {"a reader's lock on a folder the saver may not write", kFolderLock, false, true,
       SaveReason::kNoPermission},
      {"a reader's lock on a file the saver may not write", kFileLock, true, true, SaveReason::kNoPermission},
      {"a reader's lock on the folder of a new file", kFolderLock, false, false, SaveReason::kFolderBusy},
      {"a reader's lock on the file", kFileLock, true, false, SaveReason::kBusy},
      {"a read lease let go when asked", kLeaseLetGo, true, false, SaveReason::kNone},
      {"a read lease held", kLeaseHeld, true, false, SaveReason::kBusy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.saverMayNot && !root) {
      std::printf("[  SKIPPED ] %s: needs root to play the users\n", c.name);
      continue;
    }
    const fs::path d = dir_ / std::to_string(&c - cases);
    const uid_t saver = root ? kOwner : ::geteuid();
    ASSERT_TRUE(MakeFolder(d, 0755, c.saverMayNot ? kMate : saver, c.saverMayNot ? kMate : ::getegid()));
    const std::string path = (d / "NET.DC").string();
    if (c.existing) {
      ASSERT_NO_FATAL_FAILURE(
          MakeFile(path, "earlier\r\n", 0644, c.saverMayNot ? kMate : saver, c.saverMayNot ? kMate : ::getegid()));
    }
    const int fd = ::open(c.hold == kFolderLock ? d.c_str() : path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::unique_ptr<Lease> lease;
    if (c.hold == kLeaseLetGo || c.hold == kLeaseHeld) {
      lease = std::make_unique<Lease>(path, c.hold == kLeaseLetGo);
      if (!lease->Held()) {
        ::close(fd);
        std::printf("[  SKIPPED ] %s: this file system takes no lease\n", c.name);
        continue;
      }
    } else {
      ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    }
    auto save = [] {
      SaveFailure why;
      const bool saved = WriteFileAtomic("NET.DC", "new\r\n", &why);
      return Outcome(saved, why);
    };
    const int status = RunIn(saver, saver, d, save);
    ::close(fd);
    EXPECT_EQ(status, c.refused == SaveReason::kNone ? 0 : Refused(c.refused));
    EXPECT_EQ(Read(path), c.refused == SaveReason::kNone ? "new\r\n" : c.existing ? "earlier\r\n" : "<unreadable>");
  }
  EXPECT_EQ(SaveReasonText({SaveReason::kFolderBusy, EWOULDBLOCK}),
            T("thư mục chứa tệp đang bị một lần chạy khác hay một chương trình khác khoá"));
}

// A file written in place (it has a second name) whose earlier text is too
// large to hold in memory is refused with that reason before a byte of it is
// read or written, never as a numbered system error.
TEST_F(TextFileTest, AFileTooLargeToKeepInMemoryIsRefusedWithItsReason) {
  const std::string path = (dir_ / "NET.DC").string();
  ASSERT_TRUE(WriteFileAtomic(path, "earlier\r\n"));
  // Sparse: it takes no room on the disk.
  if (::truncate(path.c_str(), kLargestDrawingFile + 1) != 0) GTEST_SKIP() << "this disk takes no such file";
  fs::create_hard_link(path, dir_ / "KEEP.DC");
  SaveFailure why;
  EXPECT_FALSE(WriteFileAtomic(path, "new\r\n", &why));
  EXPECT_EQ(why.reason, SaveReason::kNoRead);
  EXPECT_EQ(SaveReasonText(why), T("tệp quá lớn để đọc vào bộ nhớ và giữ bản sao nội dung trước đó"));
  EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(kLargestDrawingFile) + 1);
  std::string start(9, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::read(fd, start.data(), start.size()), 9);
  ::close(fd);
  EXPECT_EQ(start, "earlier\r\n");
  EXPECT_TRUE(SaveNamesIn(dir_).empty());
}

// How a child finds the system: /proc mounted, none, or none on a kernel
// older than 6.13 (which reads no attribute of a name in a folder held open).
enum class Proc { kMounted, kNone, kNoneOldKernel };

// What `say` returns, run in a child process as `u` in `folder`, knowing the
// throwaway users, with /proc as `proc` has it; nothing where the system lets
// no test take /proc or the newer call away.
std::optional<std::string> SaidAs(Proc proc, const User& u, const fs::path& folder,
                                  const std::function<std::string()>& say) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    const bool noProc = proc != Proc::kMounted;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        (noProc && (::mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || ::access("/proc/self/fd", F_OK) == 0)) ||
        !KnowTheUsers() || (proc == Proc::kNoneOldKernel && !FailCall(464 /* getxattrat */, ENOSYS)))
      ::_exit(99);
    if (::chdir(folder.c_str()) != 0 || ::setgroups(u.groups.size(), u.groups.data()) != 0 ||
        ::setresgid(u.gid, u.gid, u.gid) != 0 || ::setresuid(u.uid, u.uid, u.uid) != 0)
      ::_exit(100);
    const std::string said = say();
    ::_exit(newtext::WriteAll(out[1], said) ? 0 : 101);
  }
  ::close(out[1]);
  const std::string said = ReadPipe(out[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 99)
    return std::nullopt;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child could not become " << u.who;
  return said;
}

// Without /proc (some containers and chroots) a save ends as it does with it
// and says the same: through another user's link that may be followed, in a
// folder the saver may list or only pass; and, refused over a job of the
// owner's stopped between its renames, naming the copy that job left and the
// file it did not replace, where the saver may write that file but not read
// it, and naming the file's folder by its whole path and true reason where
// no place takes a copy. A kernel older than 6.13 must say the same too, but
// for a folder its user may not list, whose access only /proc or the newer
// call reads.
TEST_F(TextFileTest, WithoutProcASaveEndsAsWithIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount over /proc in a namespace of its own";
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  struct Case {
    const char* name;
    const User& saver;
    uid_t linkMaker;     // of team/NET.DC, which leads to store/NET.DC
    mode_t jobMode;      // of the stopped job's files, team/NET.HHH and team/REP.DC
    uid_t teamOwner;     // of the team folder once the job stopped
    mode_t teamMode;     // and its mode
    const char* saved;   // from the team folder
    SaveReason outcome;
    bool namesCopy;      // says where the stopped job left NET.HHH's earlier text
    bool oldKernelToo;
  } cases[] = {
      {"the owner through a member's link in his own folder", kOwnerUser, kMate, 0664, kOwner, 0755, "NET.DC",
       SaveReason::kNone, true, true},
      {"the owner through root's link in a folder of root's he may not list", kOwnerUser, 0, 0664, 0, 0711,
       "NET.DC", SaveReason::kNone, false, false},
      {"a member who may write the job's file but not read it", kMateUser, kOwner, 0620, kOwner, 02775, "REP.DC",
       SaveReason::kNoRead, true, true},
      {"a member whose copy no place takes", kMateUser, kOwner, 0664, kOwner, 02755, "NET.HHH",
       SaveReason::kNoCopy, true, true},
  };
  std::string varTmpText;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = dir_ / std::to_string(&c - cases), team = base / "team", store = base / "store";
    ASSERT_TRUE(MakeFolder(base, 0711, 0, 0));
    ASSERT_TRUE(MakeFolder(team, 02775, kOwner, kTeam));
    ASSERT_TRUE(MakeFolder(store, 02775, kOwner, kTeam));
    ASSERT_NO_FATAL_FAILURE(MakeFile((store / "NET.DC").string(), "earlier\r\n", 0664, kOwner, kTeam));
    ASSERT_NO_FATAL_FAILURE(MakeLink(team / "NET.DC", "../store/NET.DC", c.linkMaker));
    // The member's own folder under /var/tmp takes no copy either.
    const fs::path varTmp = base / "vartmp";
    ASSERT_TRUE(MakeFolder(varTmp, 0755, 0, 0));
    ASSERT_TRUE(MakeFolder(varTmp / ("quorvil-" + std::to_string(kMate)), 0500, kMate, kMate));
    varTmpText = varTmp.string();  // outlives the case, as the saves read it
    gVarTmpForTest = varTmpText.c_str();
    for (const char* name : {"NET.HHH", "REP.DC"})
      ASSERT_NO_FATAL_FAILURE(MakeFile((team / name).string(), "earlier\r\n", c.jobMode, kOwner, kTeam));
    ASSERT_EQ(RunAs(kOwnerUser, team, [] {
                StopSavesAt(2, "rename");
                PendingFiles files;
                files.Add("NET.HHH", "stopped list\r\n");
                files.Add("REP.DC", "stopped report\r\n");
                return files.Commit() ? 0 : 1;
              }),
              -1);
    const std::vector<std::string> copies = CopiesOf((team / "NET.HHH").string());
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_EQ(::chown(team.c_str(), c.teamOwner, kTeam), 0);
    ASSERT_EQ(::chmod(team.c_str(), c.teamMode), 0);
    auto say = [&c] {
      SaveFailure why;
      const bool saved = WriteFileAtomic(c.saved, "new\r\n", &why);
      return std::to_string(Outcome(saved, why)) + SaveFailureNote(why) + "\n--\n" + EarlierCopiesNotice("NET.HHH");
    };
    const std::optional<std::string> withProc = SaidAs(Proc::kMounted, c.saver, team, say);
    if (!withProc) GTEST_SKIP() << "this system lets no test name its throwaway users";
    EXPECT_EQ(withProc->substr(0, withProc->find_first_of(" \n")),
              std::to_string(c.outcome == SaveReason::kNone ? 0 : Refused(c.outcome)));
    EXPECT_EQ(withProc->find(fs::path(copies.front()).filename().string()) != std::string::npos, c.namesCopy)
        << *withProc;
    if (c.outcome == SaveReason::kNoCopy) {
      EXPECT_NE(withProc->find(PathForMessage(team.string()) + " (" + T("không có quyền ghi") + ")"), std::string::npos)
          << *withProc;
    }
    for (const Proc proc : {Proc::kNone, Proc::kNoneOldKernel}) {
      const char* const without = proc == Proc::kNone ? "without /proc" : "without /proc on an older kernel";
      if (proc == Proc::kNoneOldKernel && !c.oldKernelToo) continue;
      const std::optional<std::string> said = SaidAs(proc, c.saver, team, say);
      if (!said) {
        std::printf("[  SKIPPED ] %s: this system lets no test save %s\n", c.name, without);
        continue;
      }
      EXPECT_EQ(*said, *withProc) << without;
    }
    if (c.outcome == SaveReason::kNone) {
      EXPECT_EQ(Read((store / "NET.DC").string()), "new\r\n");
    }
  }
  gVarTmpForTest = nullptr;
}

// Where the user's own state folder cannot be made, copies go to a folder of
// theirs under /var/tmp, which is listed once in a save however many copies
// it keeps there: a job of three files in a folder its user may write but not
// list, so written in place with their copies in the user's own folders.
std::map<std::string, int> gListed;
TEST_F(TextFileTest, VarTmpIsListedOncePerSave) {
  const bool root = ::geteuid() == 0;
  const uid_t user = root ? kOwner : ::geteuid();
  const gid_t group = root ? kOwner : ::getegid();
  if (root) fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const fs::path box = dir_ / "box", varTmp = dir_ / "vartmp", blocked = dir_ / "blocked";
  ASSERT_TRUE(MakeFolder(box, 0755, user, group));
  ASSERT_TRUE(MakeFolder(varTmp, 0755, user, group));
  ASSERT_NO_FATAL_FAILURE(MakeFile(blocked.string(), "a file, no folder\r\n", 0644, user, group));
  // Another's name in the plain folder's place: a stand-in folder is made.
  ASSERT_NO_FATAL_FAILURE(MakeFile((varTmp / ("quorvil-" + std::to_string(user))).string(), "taken\r\n", 0644,
                                   user, group));
  const std::vector<std::string> names = {"NET.DC", "NET.HHH", "NET.KQ"};
  for (const std::string& name : names)
    ASSERT_NO_FATAL_FAILURE(MakeFile((box / name).string(), "earlier\r\n", 0644, user, group));
  ASSERT_EQ(::chmod(box.c_str(), 0333), 0);
  ASSERT_EQ(::setenv("XDG_STATE_HOME", (blocked / "state").c_str(), 1), 0);
  gVarTmpForTest = varTmp.c_str();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "the stand-in folder made" : "the stand-in folder found");
    const int status = RunIn(user, group, box, [&] {
      gListed.clear();
      gFolderListedForTest = [](const std::string& folder) {
        ++gListed[fs::path(folder).lexically_normal().string()];
      };
      PendingFiles files;
      for (const std::string& name : names) files.Add(name, "new\r\n");
      const bool saved = files.Commit();
      return (saved ? 0 : 100) + gListed[(varTmp / "").lexically_normal().string()];
    }, dir_);
    if (status == kNotLetThrough) GTEST_SKIP() << "this system lets no other user reach the test's folder";
    EXPECT_EQ(status, 1);
  }
  gVarTmpForTest = nullptr;
}

// A value that changes between asking its size and reading it is read again:
// one that grew from nothing is read whole, never as zero bytes; one that
// never holds still fails after a bounded number of tries.
TEST(ReadSized, AValueThatChangesIsReadAgain) {
  struct Case {
    const char* name;
    std::vector<std::string> values;  // what each call finds, the last for good
    bool read;
    std::string value;
  } cases[] = {
      {"grew from nothing: read as it was", {"", "grown"}, true, ""},
      {"grew after its size was asked", {"ab", "abcdef"}, true, "abcdef"},
      {"never holds still", {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t calls = 0;
    auto get = [&](void* into, size_t size) -> ssize_t {
      const std::string now =
          c.values.empty() ? std::string(calls + 1, 'x') : c.values[std::min(calls, c.values.size() - 1)];
      ++calls;
      if (size == 0) return static_cast<ssize_t>(now.size());
      if (now.size() > size) {
        errno = ERANGE;
        return -1;
      }
      std::memcpy(into, now.data(), now.size());
      return static_cast<ssize_t>(now.size());
    };
    std::string value = "stale";
    EXPECT_EQ(access::ReadSized(get, value), c.read);
    EXPECT_EQ(value, c.value);
  }
}

// Judges each of `cases` with `right` in a child process in which the
// throwaway users are known (`member` listed in the owner's private group,
// where given), and fails naming the first case judged wrong.
template <class Case, size_t N, class Right>
void ExpectRightForEach(const Case (&cases)[N], const std::string& member, Right right) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!KnowTheUsers(member)) ::_exit(kUsersUnknown);
    for (size_t k = 0; k < N; ++k)
      if (!right(cases[k])) ::_exit(static_cast<int>(k) + 1);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kUsersUnknown) GTEST_SKIP() << "this system lets no test name its throwaway users";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "wrong for: "
                                    << (WEXITSTATUS(status) > 0 ? cases[WEXITSTATUS(status) - 1].name : "");
}

// Who may write a file, as the system decides: a user in a group the file
// names is judged by that group's entries alone, never by the others' bits; a
// user the ACL names by the entry's rights as its mask lets them through; the
// file's owner and root whatever the bits.
TEST(MayWrite, AsTheSystemDecides) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make the throwaway users known";
  struct Case {
    const char* name;
    uid_t uid;
    mode_t mode;
    std::string acl;
    bool may;
  } cases[] = {
      {"a member, the group kept out and the others let in", kMate, 0606, "", false},
      {"a stranger, the others let in", kStranger, 0606, "", true},
      {"a member, the group let in", kMate, 0660, "", true},
      {"a member named in the ACL, his rights masked", kMate, 0640,
       AclBytes({{0x01, 6, kAnyone}, {0x02, 6, kMate}, {0x04, 4, kAnyone}, {0x10, 4, kAnyone}, {0x20, 0, kAnyone}}),
       false},
      {"a member named in the ACL, the mask letting him write", kMate, 0660,
       AclBytes({{0x01, 6, kAnyone}, {0x02, 6, kMate}, {0x04, 4, kAnyone}, {0x10, 6, kAnyone}, {0x20, 0, kAnyone}}),
       true},
      {"the owner, his own bits read-only", kOwner, 0444, "", true},
      {"root", 0, 0, "", true},
  };
  ExpectRightForEach(cases, "", [](const Case& c) {
    struct stat st {};
    st.st_uid = kOwner;
    st.st_gid = kTeam;
    st.st_mode = S_IFREG | c.mode;
    return access::MayWrite(c.uid, st, c.acl) == c.may;
  });
}

// Who besides the owner and root may write a folder, as a link in it is
// judged: the folder's owner, whatever its bits; a user or group its ACL names
// with write that the mask lets through, whatever its bits say; its group,
// unless that is the owner's private group, which it is not once the user
// database lists another member in it.
TEST(OthersMayWrite, EveryoneTheFolderAndItsUsersLetWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make the throwaway users known";
  const std::string mateMasked =
      AclBytes({{0x01, 7, kAnyone}, {0x02, 7, kMate}, {0x04, 5, kAnyone}, {0x10, 5, kAnyone}, {0x20, 5, kAnyone}});
  struct Case {
    const char* name;
    uid_t uid;
    gid_t gid;
    mode_t mode;  // as the system shows it: with an ACL, its mask in the group's bits
    std::string acl;
    bool shared;  // the owner's private group lists the member
    bool others;
  } cases[] = {
      {"his own 0775 folder of his private group", kOwner, kOwner, 0775, "", false, false},
      {"the same, the user database listing a member in his private group", kOwner, kOwner, 0775, "", true, true},
      {"his own folder of his team", kOwner, kTeam, 0775, "", false, true},
      {"his own folder of his private group, an ACL letting a member write", kOwner, kOwner, 0775,
       AclBytes({{0x01, 7, kAnyone}, {0x02, 7, kMate}, {0x04, 5, kAnyone}, {0x10, 7, kAnyone}, {0x20, 5, kAnyone}}),
       false, true},
      {"the same, an ACL letting his team write", kOwner, kOwner, 0775,
       AclBytes({{0x01, 7, kAnyone}, {0x04, 5, kAnyone}, {0x08, 7, kTeam}, {0x10, 7, kAnyone}, {0x20, 5, kAnyone}}),
       false, true},
      {"the same, the ACL's mask keeping the member from writing", kOwner, kOwner, 0755, mateMasked, false, false},
      {"the same, an ACL naming only him and root with write", kOwner, kOwner, 0775,
       AclBytes({{0x01, 7, kAnyone}, {0x02, 7, 0}, {0x02, 7, kOwner}, {0x04, 5, kAnyone}, {0x10, 7, kAnyone},
                 {0x20, 5, kAnyone}}),
       false, false},
      {"a member's folder no one may write", kMate, kMate, 0555, "", false, true},
      {"root's 0755 folder", 0, 0, 0755, "", false, false},
  };
  for (const bool shared : {false, true}) {
    ExpectRightForEach(cases, shared ? "qvmate" : "", [shared](const Case& c) {
      if (c.shared != shared) return true;
      struct stat st {};
      st.st_uid = c.uid;
      st.st_gid = c.gid;
      st.st_mode = S_IFDIR | c.mode;
      return access::OthersMayWrite(kOwner, st, c.acl) == c.others;
    });
  }
}

// A failed step's error number outlives the clean-up after it, and the
// clean-up runs.
TEST(KeepingErrno, LeavesTheErrorOfTheFailedStep) {
  errno = ENOSPC;
  bool cleaned = false;
  KeepingErrno([&] {
    cleaned = true;
    errno = EBADF;  // as a close of a descriptor already closed sets it
  });
  EXPECT_TRUE(cleaned);
  EXPECT_EQ(errno, ENOSPC);
}

}  // namespace
}  // namespace qv
