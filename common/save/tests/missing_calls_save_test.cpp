// Saves on the disks surveyors carry their data on, where a call the save
// uses is missing: USB sticks formatted FAT or exFAT keep no owner or mode a
// file can be given, take no rename flags, no hard links and no extended
// attributes; a network folder (sshfs) takes no rename flags and shows each
// name of a file as a file of its own. Each disk is played on the test's own
// folder by making those calls fail in a child process (and, for the network
// folder, by a link that makes a file apart), and, where a FUSE driver for FAT
// or exFAT is installed and may mount, tried on a real one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "resultpath.h"
#include "save_fixture.h"
#include "savejob.h"
#include "tcvn3.h"
#include "textfile.h"

namespace {

// How this process's links behave (set in a child only).
enum class Links { kReal, kApart, kNoProc };
Links gLinks = Links::kReal;

}  // namespace

// This test's links: the system's own, unless a child plays a disk whose
// links differ. The save's calls come here, as the program is linked.
extern "C" int linkat(int olddir, const char* oldpath, int newdir, const char* newpath, int flags) {
  if (gLinks == Links::kApart) return qv::savetest::LinkApart(olddir, oldpath, newdir, newpath, flags);
  // No /proc (or a held file with no name left): a descriptor is linked by
  // no path.
  if (gLinks == Links::kNoProc && std::string_view(oldpath).rfind("/proc/", 0) == 0) {
    errno = ENOENT;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_linkat, olddir, oldpath, newdir, newpath, flags));
}

// How much room this process's disk shows: what it has, unless a child plays
// a full disk (set in a child only). The save's look at a disk's room comes
// here, as the program is linked.
bool gNoRoom = false;
extern "C" int fstatvfs(int fd, struct statvfs* disk) {
  struct statfs fs {};
  if (::syscall(SYS_fstatfs, fd, &fs) != 0) return -1;
  *disk = {};
  disk->f_bsize = static_cast<unsigned long>(fs.f_bsize);
  disk->f_frsize = static_cast<unsigned long>(fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize);
  disk->f_blocks = fs.f_blocks;
  disk->f_bfree = gNoRoom ? 0 : fs.f_bfree;
  disk->f_bavail = gNoRoom ? 0 : fs.f_bavail;
  disk->f_files = fs.f_files;
  disk->f_ffree = disk->f_favail = fs.f_ffree;
  disk->f_namemax = static_cast<unsigned long>(fs.f_namelen);
  return 0;
}

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace savetest;

// What a disk lacks, one flag each.
enum Lacks : unsigned {
  kModes = 1,           // fchmod ENOSYS, fchown EPERM (fusefat)
  kModesRefused = 2,    // fchmod EPERM (FAT or exFAT as the kernel mounts them)
  kXattrs = 4,          // every extended attribute, ACLs and the saves' mark: EOPNOTSUPP
  kRenameFlags = 8,     // renameat2 with flags: EINVAL
  kLinks = 16,          // linkat: EPERM
  kLinksApart = 32,     // a second name shows as a file of its own (sshfs)
  kAclsRefused = 64,    // setting or removing an ACL: EPERM, reading one: ENODATA
                        // (fusefat to the user who mounted it)
};

// Makes this child's disk lack what `lacks` says. False where the system lets
// no test make a call fail.
bool Lack(unsigned lacks) {
  bool ok = true;
  if (lacks & kModes) ok = ok && FailCall(SYS_fchmod, ENOSYS) && FailCall(SYS_fchown, EPERM);
  if (lacks & kModesRefused) ok = ok && FailCall(SYS_fchmod, EPERM);
  if (lacks & kXattrs)
    for (const long nr : std::initializer_list<long>{SYS_fsetxattr, SYS_fgetxattr, SYS_flistxattr, SYS_fremovexattr, SYS_getxattr,
                          SYS_lgetxattr, SYS_setxattr, SYS_lsetxattr, SYS_removexattr, SYS_lremovexattr, 464L})
      ok = ok && FailCall(nr, EOPNOTSUPP);
  if (lacks & kAclsRefused)
    ok = ok && FailCall(SYS_fsetxattr, EPERM) && FailCall(SYS_fremovexattr, EPERM) &&
         FailCall(SYS_fgetxattr, ENODATA) && FailCall(SYS_flistxattr, EOPNOTSUPP);
  if (lacks & kRenameFlags) ok = ok && FailCall(SYS_renameat2, EINVAL, 4);
  if (lacks & kLinks) ok = ok && FailCall(SYS_linkat, EPERM);
  if (lacks & kLinksApart) gLinks = Links::kApart;
  return ok;
}

// What three saves in a row of a job of two files say, each on its line: "1"
// where it saved, then its notice, then every name of `d` but the two files
// (the job's copies go to the user's own folder when none fits beside).
std::string ThreeSaves(const fs::path& d, const fs::path& state) {
  std::string said;
  for (int run = 1; run <= 3; ++run) {
    PendingFiles files;
    files.Add((d / "NET.DC").string(), "report " + std::to_string(run) + "\r\n");
    files.Add((d / "NET.HHH").string(), "list " + std::to_string(run) + "\r\n");
    said += files.Commit() ? "1" : "0 " + SaveReasonText(files.Failure());
    said += "|" + files.Notice() + "|";
    for (const std::string& name : Names(d))
      if (name != "NET.DC" && name != "NET.HHH") said += " " + name;
    if (fs::exists(state))
      for (const auto& entry : fs::recursive_directory_iterator(state))
        if (entry.is_regular_file()) said += " " + entry.path().filename().string();
    said += "\n";
  }
  return said;
}
constexpr char kThreeSaved[] = "1||\n1||\n1||\n";

void ExpectLastTexts(const fs::path& d) {
  EXPECT_EQ(Read((d / "NET.DC").string()), "report 3\r\n");
  EXPECT_EQ(Read((d / "NET.HHH").string()), "list 3\r\n");
}

// Each missing call, alone and as each disk lacks them together: three saves
// in a row each put their texts in place, say nothing besides, and leave
// nothing but the results; none widens the file's access.
TEST_F(TextFileTest, ThreeSavesInARowOnADiskThatLacksACall) {
  const struct {
    const char* disk;
    unsigned lacks;
  } cases[] = {
      {"modes that cannot be set (ENOSYS), owners (EPERM)", kModes},
      {"modes refused (EPERM)", kModesRefused},
      {"no extended attributes", kXattrs},
      {"no rename flags", kRenameFlags},
      {"no hard links", kLinks},
      {"second names shown apart", kLinksApart},
      {"ACLs refused", kAclsRefused},
      {"FAT through fusefat", kModes | kXattrs | kRenameFlags | kLinks},
      {"FAT through fusefat, for the user who mounted it", kModes | kAclsRefused | kRenameFlags | kLinks},
      {"exFAT through exfat-fuse", kXattrs | kRenameFlags | kLinks},
      {"FAT as the kernel mounts it", kModesRefused | kXattrs | kRenameFlags | kLinks},
      {"a network folder through sshfs", kRenameFlags | kLinksApart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disk);
    const fs::path d = dir_ / c.disk;
    fs::create_directory(d);
    const fs::path state = state_.Dir() / c.disk;
    const ChildSaid child = InChild([&] {
      ::setenv("XDG_STATE_HOME", state.c_str(), 1);
      if (!Lack(c.lacks)) ::_exit(98);
      return ThreeSaves(d, state);
    });
    if (child.status == 98) GTEST_SKIP() << "this system lets no test make a call fail";
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(Tcvn3ToUtf8(child.text), kThreeSaved);
    ExpectLastTexts(d);
    // Access no wider than the first save gave: made for its maker alone, a
    // new text keeps the earlier file's bits where the disk takes them.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((d / "NET.DC").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & ~(0666 & ~mask) & 07777, 0u) << std::oct << st.st_mode;
  }
}

// A job that fails once its files are replaced (here its folder's flush) puts
// every earlier text back on such a disk too, and leaves nothing of its own.
TEST_F(TextFileTest, AFailedJobPutsItsEarlierTextsBackOnADiskThatLacksACall) {
  const struct {
    const char* disk;
    unsigned lacks;
  } cases[] = {
      {"FAT through fusefat", kModes | kXattrs | kRenameFlags | kLinks},
      {"a network folder through sshfs", kRenameFlags | kLinksApart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disk);
    const fs::path d = dir_ / c.disk;
    fs::create_directory(d);
    const std::string report = (d / "NET.DC").string(), list = (d / "NET.HHH").string();
    ASSERT_TRUE(WriteFileAtomic(report, "earlier report\r\n"));
    ASSERT_TRUE(WriteFileAtomic(list, "earlier list\r\n"));
    const ChildSaid child = InChild([&] {
      if (!Lack(c.lacks)) ::_exit(98);
      ActAt flush("folder-fsync", 1, [] {
        if (!FailCall(SYS_fsync, EIO)) ::_exit(98);
      });
      PendingFiles files;
      files.Add(report, "new report\r\n");
      files.Add(list, "new list\r\n");
      const bool saved = files.Commit();
      return std::string(saved ? "saved" : "") + "|" + SaveReasonText(files.Failure()) + "|" + files.Notice();
    });
    if (child.status == 98) GTEST_SKIP() << "this system lets no test make a call fail";
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(Tcvn3ToUtf8(child.text), "|ổ đĩa báo lỗi đọc ghi|");
    EXPECT_EQ(Read(report), "earlier report\r\n");
    EXPECT_EQ(Read(list), "earlier list\r\n");
    EXPECT_EQ(Names(d), (std::set<std::string>{"NET.DC", "NET.HHH"}));
  }
}

// How a save opens a folder to list or flush it: the flags of that open alone.
constexpr uint32_t kFolderOpen = O_RDONLY | O_CLOEXEC | O_DIRECTORY;

// Every failure of a job of two files is said by its first cause, in words:
// an I/O error as a disk error, never as a missing right, also where a later
// call fails otherwise (fusefat refuses to cut a file to length, which a save
// written in place does); a disk that answers a full disk with another error
// (fusefat EPERM to a write, sshfs EIO to the flush of a file written
// behind) as full where it shows no room. Nothing is replaced, and nothing
// is said of a file that was not put back. A report with a second name is
// written in place.
TEST_F(TextFileTest, AFailureIsSaidByItsFirstCause) {
  const std::string kNewReport(4321, 'r');
  const unsigned kFat = kModes | kXattrs | kRenameFlags | kLinks, kSshfs = kRenameFlags | kLinksApart;
  const struct {
    const char* what;
    unsigned lacks;
    const char* step;  // the faults come at the first step of this name
    std::function<bool()> fault;
    bool noRoom;
    const char* said;
    bool inPlace = false;
  } cases[] = {
      {"FAT: the folder cannot be opened to be listed", kFat, "open",
       [] { return FailCallWith(SYS_openat, EIO, 2, kFolderOpen) && FailCall(SYS_ftruncate, EPERM); }, false,
       "ổ đĩa báo lỗi đọc ghi"},
      {"FAT: the folder cannot be opened to be flushed", kFat, "folder-fsync",
       [] { return FailCallWith(SYS_openat, EIO, 2, kFolderOpen) && FailCall(SYS_ftruncate, EPERM); }, false,
       "ổ đĩa báo lỗi đọc ghi"},
      {"FAT full: a write finds no room", kFat, "temp-write",
       [&] { return FailCallWith(SYS_write, EPERM, 2, static_cast<uint32_t>(kNewReport.size())); }, true,
       "ổ đĩa hết chỗ trống"},
      {"a network folder full: the flush of a file written behind", kSshfs, "temp-fsync",
       [] { return FailCall(SYS_fsync, EIO); }, true, "ổ đĩa hết chỗ trống"},
      {"a network folder with room: a write fails", kSshfs, "temp-write",
       [&] { return FailCallWith(SYS_write, EIO, 2, static_cast<uint32_t>(kNewReport.size())); }, false,
       "ổ đĩa báo lỗi đọc ghi"},
      {"a network folder full: the flush of a file written in place", 0, "inplace-fsync",
       [] { return FailCall(SYS_fsync, EIO); }, true, "ổ đĩa hết chỗ trống", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path d = dir_ / c.what;
    fs::create_directory(d);
    const std::string report = (d / "NET.DC").string(), list = (d / "NET.HHH").string();
    ASSERT_TRUE(WriteFileAtomic(report, "earlier report\r\n"));
    ASSERT_TRUE(WriteFileAtomic(list, "earlier list\r\n"));
    std::set<std::string> names = {"NET.DC", "NET.HHH"};
    if (c.inPlace) {
      ASSERT_EQ(::link(report.c_str(), (d / "second").c_str()), 0);
      names.insert("second");
    }
    const ChildSaid child = InChild([&] {
      if (!Lack(c.lacks)) ::_exit(98);
      ActAt fault(c.step, 1, [&] {
        gNoRoom = c.noRoom;
        if (!c.fault()) ::_exit(98);
      });
      PendingFiles files;
      files.Add(report, kNewReport);
      files.Add(list, "new list\r\n");
      const bool saved = files.Commit();
      return std::string(ActAt::Ran() ? "" : "no fault ") + (saved ? "saved" : "") + "|" +
             SaveReasonText(files.Failure()) + "|" + files.Notice();
    });
    if (child.status == 98) GTEST_SKIP() << "this system lets no test make a call fail";
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(Tcvn3ToUtf8(child.text), std::string("|") + c.said + "|");
    EXPECT_EQ(Read(report), "earlier report\r\n");
    EXPECT_EQ(Read(list), "earlier list\r\n");
    EXPECT_EQ(Names(d), names);
  }
}

// A file written in place (it has a second name) on a disk that cuts no file
// to length (fusefat): where the earlier bytes, written back, make the file
// whole again, it is back and its copy goes, and only the refused cut is
// said; where they cannot (the new text was longer), the file is said not to
// be back, with its copy, which holds its earlier text.
TEST_F(TextFileTest, AFileIsSaidNotPutBackOnlyWhereItLacksItsEarlierText) {
  const std::string earlier = "earlier report, of some length\r\n";
  const struct {
    const char* what;
    std::string text;
    bool back;
  } cases[] = {
      {"a shorter new text", "new\r\n", true},
      {"a longer new text", earlier + "and more\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path d = dir_ / c.what;
    fs::create_directory(d);
    const std::string path = (d / "NET.DC").string(), second = (d / "second").string();
    ASSERT_TRUE(WriteFileAtomic(path, earlier));
    ASSERT_EQ(::link(path.c_str(), second.c_str()), 0);
    const ChildSaid child = InChild([&] {
      ActAt fault("inplace-truncate", 1, [] {
        if (!FailCall(SYS_ftruncate, EPERM)) ::_exit(98);
      });
      SaveFailure why;
      const bool saved = WriteFileAtomic(path, c.text, &why);
      return std::string(saved ? "saved" : "") + "|" + SaveReasonText(why) + "|" + why.notice;
    });
    if (child.status == 98) GTEST_SKIP() << "this system lets no test make a call fail";
    EXPECT_EQ(child.status, 0);
    const std::vector<std::string> copies = CopiesOf(path);
    std::string notice;
    if (!c.back) {
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(Read(copies.front()), earlier);
      notice = "Không đặt lại được tệp " + Tcvn3ToUtf8(PathForMessage(path)) +
               "; nội dung trước đó của tệp còn giữ ở: " + Tcvn3ToUtf8(PathForMessage(copies.front()));
    } else {
      EXPECT_EQ(Read(path), earlier);
      EXPECT_EQ(Names(d), (std::set<std::string>{"NET.DC", "second"}));
    }
    EXPECT_EQ(Tcvn3ToUtf8(child.text), "|ổ đĩa không hỗ trợ thao tác này|" + notice);
  }
}

// Where the bits a disk gives every file would let someone read or write the
// new file who may not do so to the earlier one, the save stops before
// anything changes and says which right it could not keep.
TEST_F(TextFileTest, ASaveThatWouldWidenAFilesAccessStopsAndSaysWhichRight) {
  const std::string path = (dir_ / "NET.DC").string();
  ASSERT_TRUE(WriteFileAtomic(path, "earlier\r\n"));
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);  // its owner may write it, not read it
  const ChildSaid child = InChild([&] {
    if (!Lack(kModes)) ::_exit(98);
    SaveFailure why;
    const bool saved = WriteFileAtomic(path, "new\r\n", &why);
    return std::string(saved ? "saved" : "") + std::to_string(static_cast<int>(why.reason)) + "|" +
           SaveReasonText(why);
  });
  if (child.status == 98) GTEST_SKIP() << "this system lets no test make a call fail";
  EXPECT_EQ(Tcvn3ToUtf8(child.text),
            std::to_string(static_cast<int>(SaveReason::kAccessNotKept)) +
                "|ổ đĩa không giữ được quyền truy cập của tệp: tệp ghi lên ổ này sẽ cho chủ tệp quyền đọc, mà "
                "tệp trước đó không cho");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(Read(path), "earlier\r\n");
  EXPECT_EQ(Names(dir_), std::set<std::string>{"NET.DC"});
}

// Where the earlier file cannot be linked through the descriptor the save
// holds, its copy is never made by linking its name: another program that
// puts its own file under the name just then never has that file named as
// the earlier text, nor given a second name.
TEST_F(TextFileTest, AFilePutUnderTheNameAsTheCopyIsMadeIsNeverLinkedAsTheCopy) {
  const std::string path = (dir_ / "NET.DC").string(), theirs = (dir_ / "theirs").string();
  ASSERT_TRUE(WriteFileAtomic(path, "earlier\r\n"));
  ASSERT_TRUE(WriteFileAtomic(theirs, "theirs\r\n"));
  const ChildSaid child = InChild([&] {
    gLinks = Links::kNoProc;
    ActAt put("copy-link", 1, [&] { (void)::rename(theirs.c_str(), path.c_str()); });
    SaveFailure why;
    const bool saved = WriteFileAtomic(path, "new\r\n", &why);
    return std::string(saved ? "saved" : "") + "|" + why.notice;
  });
  EXPECT_EQ(child.status, 0);
  // Their file keeps the name and no other.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(Read(path), "theirs\r\n");
  // What the save kept as the earlier text holds it.
  for (const std::string& copy : CopiesIn(dir_)) EXPECT_EQ(Read(copy), "earlier\r\n") << copy;
  for (const std::string& name : Names(dir_)) {
    if (name != "NET.DC") {
      EXPECT_NE(Read((dir_ / name).string()), "theirs\r\n") << name;
    }
  }
  EXPECT_EQ(child.text.find(".tmp"), std::string::npos) << Tcvn3ToUtf8(child.text);
}

// A disk mounted through a FUSE driver for FAT or exFAT, where one is
// installed and this system lets it mount: the same three saves there.
class FuseDisk {
 public:
  FuseDisk(const fs::path& image, const fs::path& mount, const std::vector<std::string>& make,
           const std::vector<std::string>& mountCommand, off_t size = 64 << 20)
      : mount_(mount) {
    fs::create_directories(mount);
    {
      const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      if (fd < 0 || ::ftruncate(fd, size) != 0) {
        why_ = "could not make a disk image";
        if (fd >= 0) ::close(fd);
        return;
      }
      ::close(fd);
    }
    if (Run(make) != 0) {
      why_ = "could not format the disk image";
      return;
    }
    if (Run(mountCommand) != 0) {
      why_ = "the driver could not mount it here";
      return;
    }
    struct statfs fs {};
    constexpr long kFuse = 0x65735546;
    mounted_ = ::statfs(mount.c_str(), &fs) == 0 && fs.f_type == kFuse;
    if (!mounted_) why_ = "the driver said it mounted the disk, but it is not there";
  }
  ~FuseDisk() {
    if (!mounted_) return;
    if (Run({"fusermount", "-u", mount_.string()}) != 0 && Run({"fusermount3", "-u", mount_.string()}) != 0)
      (void)::umount2(mount_.c_str(), MNT_DETACH);
  }
  FuseDisk(const FuseDisk&) = delete;
  FuseDisk& operator=(const FuseDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

  // The program `command` names, from the system's folders; empty where none.
  static std::string Find(const std::string& command) {
    for (const char* folder : {"/usr/bin/", "/usr/sbin/", "/bin/", "/sbin/", "/usr/local/bin/", "/usr/local/sbin/"})
      if (::access((folder + command).c_str(), X_OK) == 0) return folder + command;
    return {};
  }

 private:
  // Runs `argv` (its program found by Find), its output unshown: its exit
  // status, -1 where it could not be run.
  static int Run(const std::vector<std::string>& argv) {
    const std::string program = Find(argv.front());
    if (program.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      ::execv(program.c_str(), args.data());
      ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  fs::path mount_;
  bool mounted_ = false;
  std::string why_;
};

TEST_F(TextFileTest, ThreeSavesInARowOnAFuseFatOrExfatDisk) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse this user may open";
  const struct {
    const char* disk;
    const char* driver;
    std::vector<std::string> make;
  } drivers[] = {
      {"FAT", "fusefat", {"mkfs.vfat"}},
      {"exFAT", "mount.exfat-fuse", {"mkfs.exfat"}},
  };
  std::string skipped;
  int tried = 0;
  for (const auto& d : drivers) {
    SCOPED_TRACE(d.disk);
    if (FuseDisk::Find(d.driver).empty() || FuseDisk::Find(d.make.front()).empty()) {
      skipped += std::string(" ") + d.disk + ": " + d.driver + " or " + d.make.front() + " is not installed;";
      continue;
    }
    const fs::path image = dir_ / (std::string(d.disk) + ".img"), mount = dir_ / d.disk;
    std::vector<std::string> make = d.make;
    make.push_back(image.string());
    std::vector<std::string> command = {d.driver, image.string(), mount.string()};
    if (std::string_view(d.driver) == "fusefat") command.insert(command.end(), {"-o", "rw+"});
    const FuseDisk disk(image, mount, make, command);
    if (!disk.Mounted()) {
      skipped += std::string(" ") + d.disk + ": " + disk.Why() + ";";
      continue;
    }
    ++tried;
    const fs::path state = state_.Dir() / d.disk;
    const ChildSaid child = InChild([&] {
      ::setenv("XDG_STATE_HOME", state.c_str(), 1);
      return ThreeSaves(mount, state);
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(Tcvn3ToUtf8(child.text), kThreeSaved);
    ExpectLastTexts(mount);
  }
  if (tried == 0) GTEST_SKIP() << "no FUSE FAT or exFAT disk to save on:" << skipped;
  if (!skipped.empty()) std::printf("not tried:%s\n", skipped.c_str());
}

// A full FAT disk through fusefat, whose driver answers a write that finds
// no room with EPERM: the save says the disk is full, and the file keeps its
// earlier text.
TEST_F(TextFileTest, ASaveOnAFullFuseFatDiskSaysTheDiskIsFull) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse this user may open";
  if (FuseDisk::Find("fusefat").empty() || FuseDisk::Find("mkfs.vfat").empty())
    GTEST_SKIP() << "fusefat or mkfs.vfat is not installed";
  const fs::path image = dir_ / "FAT.img", mount = dir_ / "FAT";
  const FuseDisk disk(image, mount, {"mkfs.vfat", image.string()},
                      {"fusefat", image.string(), mount.string(), "-o", "rw+"}, 2 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  const std::string path = (mount / "NET.DC").string();
  ASSERT_TRUE(WriteFileAtomic(path, "earlier\r\n"));
  const int fill = ::open((mount / "FILL").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fill, 0);
  const std::string block(4096, 'f');
  while (::write(fill, block.data(), block.size()) > 0) {
  }
  ::close(fill);
  SaveFailure why;
  EXPECT_FALSE(WriteFileAtomic(path, std::string(8192, 'n'), &why));
  EXPECT_EQ(Tcvn3ToUtf8(SaveReasonText(why)), "ổ đĩa hết chỗ trống");
  EXPECT_EQ(Read(path), "earlier\r\n");
  EXPECT_EQ(Names(mount), (std::set<std::string>{"FILL", "NET.DC"}));
}

}  // namespace
}  // namespace qv
