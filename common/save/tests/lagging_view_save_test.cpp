// Saves through a view of the disk that lags behind it, as a network folder's
// client keeps one (sshfs shows a file's attributes as it last fetched them,
// for up to 20 s, whatever the server's owner changed meanwhile; FUSE's
// kernel cache keeps them a second). The owner makes NET.DC private on the
// server a moment before a save. Played on the test's own folder by calls
// that answer from such a view (below), alone and as a network folder that
// takes no rename flags and shows a file's second name as a file of its own;
// and, where this machine's ssh server can be reached through an sshfs mount
// of its own, on a real one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "save_fixture.h"
#include "savejob.h"
#include "tcvn3.h"
#include "textfile.h"

namespace {

// The view this process's calls answer from (set in a child only): a
// regular file's mode as the kernel last cached it, and as the network
// folder's client last fetched it. Looks answer the kernel's; a look that
// asks past the kernel's cache (statx with AT_STATX_FORCE_SYNC) the
// client's; an open makes the client fetch the file's attributes again (as
// sshfs does); a change of mode made through the view is seen at once. A
// file that no descriptor holds may be forgotten by the view and given
// another identity when it is found again (a FUSE client numbers the files
// it knows, and numbers one anew once the kernel let it go): played as a
// file renamed while this process holds it nowhere.
bool gLagging = false;
std::map<std::pair<dev_t, ino_t>, mode_t> gKernelView, gClientView;
std::map<std::pair<dev_t, ino_t>, ino_t> gRenumbered;
// A second name shows as a file of its own (set in a child only).
bool gLinksApart = false;

std::pair<dev_t, ino_t> Key(const struct stat& st) { return {st.st_dev, st.st_ino}; }

// The mode a look answers for the file of true status `st`.
mode_t Viewed(const struct stat& st, bool forced) {
  const auto key = Key(st);
  if (!gClientView.count(key)) gClientView[key] = st.st_mode;
  if (forced || !gKernelView.count(key)) gKernelView[key] = gClientView[key];
  return gKernelView[key];
}

long Sys(long nr, long a, long b, long c, long d = 0, long e = 0) { return ::syscall(nr, a, b, c, d, e); }

// The identity a look answers for the file of true identity `key`.
ino_t Numbered(const std::pair<dev_t, ino_t>& key) {
  const auto it = gRenumbered.find(key);
  return it == gRenumbered.end() ? key.second : it->second;
}

int Looked(long result, struct stat* st) {
  if (result == 0 && gLagging && S_ISREG(st->st_mode)) {
    st->st_mode = Viewed(*st, false);
    st->st_ino = Numbered(Key(*st));
  }
  return static_cast<int>(result);
}

int Opened(int fd, int flags) {
  struct stat st {};
  if (fd >= 0 && gLagging && !(flags & O_PATH) &&
      Sys(SYS_newfstatat, fd, reinterpret_cast<long>(""), reinterpret_cast<long>(&st), AT_EMPTY_PATH) == 0 &&
      S_ISREG(st.st_mode)) {
    gClientView[Key(st)] = st.st_mode;
  }
  return fd;
}

// Renames as the system does; a file renamed that no descriptor of this
// process holds is numbered anew.
int Renamed(int from, const char* fromName, int to, const char* toName, unsigned flags) {
  struct stat st {};
  const bool regular =
      gLagging && Sys(SYS_newfstatat, from, reinterpret_cast<long>(fromName), reinterpret_cast<long>(&st),
                      AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  const int result = static_cast<int>(Sys(SYS_renameat2, from, reinterpret_cast<long>(fromName), to,
                                          reinterpret_cast<long>(toName), static_cast<long>(flags)));
  if (result != 0 || !regular) return result;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat held {};
    if (Sys(SYS_newfstatat, AT_FDCWD, reinterpret_cast<long>(fd.path().c_str()), reinterpret_cast<long>(&held), 0) ==
            0 &&
        Key(held) == Key(st))
      return result;
  }
  gRenumbered[Key(st)] = Numbered(Key(st)) + 1000000000;
  return result;
}


}  // namespace

// This test's calls: the system's own, unless a child plays a lagging view.
// The save's calls come here, as the program is linked.
extern "C" int fstat(int fd, struct stat* st) {
  return Looked(Sys(SYS_newfstatat, fd, reinterpret_cast<long>(""), reinterpret_cast<long>(st), AT_EMPTY_PATH),
                st);
}
extern "C" int fstatat(int dir, const char* path, struct stat* st, int flags) {
  return Looked(Sys(SYS_newfstatat, dir, reinterpret_cast<long>(path), reinterpret_cast<long>(st), flags), st);
}
extern "C" int statx(int dir, const char* path, int flags, unsigned mask, struct statx* x) {
  const int result = static_cast<int>(
      Sys(SYS_statx, dir, reinterpret_cast<long>(path), flags, static_cast<long>(mask), reinterpret_cast<long>(x)));
  if (result != 0 || !gLagging || !S_ISREG(x->stx_mode)) return result;
  struct stat st {};
  st.st_dev = makedev(x->stx_dev_major, x->stx_dev_minor);
  st.st_ino = x->stx_ino;
  st.st_mode = x->stx_mode;
  x->stx_mode = static_cast<uint16_t>(Viewed(st, (flags & AT_STATX_FORCE_SYNC) != 0));
  x->stx_ino = Numbered(Key(st));
  return 0;
}
extern "C" int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const long mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, int) : 0;
  va_end(args);
  return Opened(static_cast<int>(Sys(SYS_openat, dir, reinterpret_cast<long>(path), flags, mode)), flags);
}
extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const long mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, int) : 0;
  va_end(args);
  return Opened(static_cast<int>(Sys(SYS_openat, AT_FDCWD, reinterpret_cast<long>(path), flags, mode)), flags);
}
extern "C" int renameat2(int from, const char* fromName, int to, const char* toName, unsigned flags) {
  return Renamed(from, fromName, to, toName, flags);
}
extern "C" int renameat(int from, const char* fromName, int to, const char* toName) {
  return Renamed(from, fromName, to, toName, 0);
}
extern "C" int fchmod(int fd, mode_t mode) {
  const int result = static_cast<int>(Sys(SYS_fchmod, fd, mode, 0));
  struct stat st {};
  if (result == 0 && gLagging &&
      Sys(SYS_newfstatat, fd, reinterpret_cast<long>(""), reinterpret_cast<long>(&st), AT_EMPTY_PATH) == 0) {
    gKernelView.erase(Key(st));
    gClientView.erase(Key(st));
  }
  return result;
}
extern "C" int linkat(int olddir, const char* oldpath, int newdir, const char* newpath, int flags) {
  if (gLinksApart) return qv::savetest::LinkApart(olddir, oldpath, newdir, newpath, flags);
  return static_cast<int>(Sys(SYS_linkat, olddir, reinterpret_cast<long>(oldpath), newdir,
                              reinterpret_cast<long>(newpath), flags));
}

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace savetest;

// A save of NET.DC as its owner makes it private on the server: a moment
// before the save, or as the save keeps its earlier text.
struct Case {
  const char* name;
  const char* changeAt;  // the step at which the owner changes the mode; none:
                         // before the save
  const char* stopAt;    // the step at which the save is killed; none: it ends
  const char* failFrom;  // the step from which every removal of a name fails
                         // with an I/O error; none: no removal fails
  bool saved;            // how a save that ends ends
  enum { kBoth, kOwnDisk, kNetwork } on;  // the disks whose save has the step
};
const Case kCases[] = {
    {"killed as its temporary file is written", nullptr, "copy-link", nullptr, false, Case::kBoth},
    {"killed once the earlier text's copy is named", nullptr, "rename", nullptr, false, Case::kBoth},
    {"run to its end", nullptr, nullptr, nullptr, true, Case::kBoth},
    {"made private as the save keeps the earlier text, killed once its copy is named", "copy-link", "rename",
     nullptr, false, Case::kBoth},
    {"made private as the save keeps the earlier text, run to its end", "copy-link", nullptr, nullptr, true,
     Case::kBoth},
    {"its copy's removal failing", nullptr, nullptr, "copy-unlink", true, Case::kBoth},
    {"the removal of the temporary name of the earlier file failing", nullptr, nullptr, "exchanged", true,
     Case::kOwnDisk},
    {"the removal of the second name the disk shows apart failing", nullptr, nullptr, "copy-unlink-apart", false,
     Case::kNetwork},
};

// A disk as the view plays it: whether it shows second names apart and takes
// no rename flags (sshfs), or is the test's own disk behind a lagging view.
struct Disk {
  const char* name;
  bool network;
};
const Disk kDisks[] = {{"a lagging view of a disk of its own", false},
                       {"a lagging view of a network folder", true}};

// The case a child runs, and NET.DC as the server has it.
const Case* gCase = nullptr;
std::string gOnServer;

// The owner makes NET.DC private on the server.
void MakePrivate() {
  if (::syscall(SYS_fchmodat, AT_FDCWD, gOnServer.c_str(), 0600) != 0) ::_exit(97);
}

// What happens at the save's steps in the case a child runs: the first of
// `changeAt` sees the owner's change, the first of `failFrom` the disk's
// first failing removal, the first of `stopAt` the end of the process.
void AtStep(const char* step) {
  static bool changed = false, failing = false;
  const std::string_view at = step;
  if (gCase->changeAt && !changed && at == gCase->changeAt) {
    changed = true;
    MakePrivate();
  }
  if (gCase->failFrom && !failing && at == gCase->failFrom) {
    failing = true;
    if (!FailCall(SYS_unlinkat, EIO)) ::_exit(98);
  }
  if (gCase->stopAt && at == gCase->stopAt) ::kill(::getpid(), SIGKILL);
}

// What the save `c` said, run in a child: "1" or "0" for whether it saved,
// then "|", its reason and "|" its notice; the save's own folder is `client`
// (through the view), the server's `server` (where the owner changes the
// mode). `played`: the view is played by the calls above.
ChildSaid RunCase(const Case& c, const fs::path& client, const fs::path& server, const Disk* played) {
  return InChild([&]() -> std::string {
    if (played) {
      gLagging = true;
      if (played->network) {
        gLinksApart = true;
        if (!FailCall(SYS_renameat2, EINVAL, 4)) ::_exit(98);
      }
    }
    // The client has looked at the file (a listing, an Open dialog): its
    // view holds it as it was.
    struct stat st {};
    if (::stat((client / "NET.DC").c_str(), &st) != 0 || ::fstatat(AT_FDCWD, (client / "NET.DC").c_str(), &st, 0) != 0)
      ::_exit(97);
    gCase = &c;
    gOnServer = (server / "NET.DC").string();
    if (!c.changeAt) MakePrivate();
    gSaveStepForTest = AtStep;
    PendingFiles files;
    files.Add((client / "NET.DC").string(), "new\r\n");
    const bool saved = files.Commit();
    gSaveStepForTest = nullptr;
    std::string said = std::string(saved ? "1" : "0") + "|" + SaveReasonText(files.Failure()) + "|" + files.Notice();
    if (c.failFrom || !saved) return said;
    // A later save says nothing either.
    PendingFiles later;
    later.Add((client / "NET.DC").string(), "later\r\n");
    return said + (later.Commit() ? "" : "|later failed") + later.Notice();
  });
}

// Checks what the save `c` left in `server` and said.
void Check(const Case& c, const fs::path& server, const ChildSaid& child) {
  const std::string report = (server / "NET.DC").string();
  struct stat st {};
  ASSERT_EQ(::stat(report.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "the file's own mode, as its owner set it";
  if (c.stopAt) {
    // No copy or temporary file of the file's text that anyone but its owner
    // may read.
    EXPECT_EQ(child.status, -1) << "the save was not stopped at " << c.stopAt;
    EXPECT_FALSE(SaveNamesIn(server).empty()) << "the save left nothing: not stopped where meant";
    for (const std::string& name : Names(server)) {
      ASSERT_EQ(::stat((server / name).c_str(), &st), 0) << name;
      EXPECT_EQ(st.st_mode & 077, 0u) << name << " is " << std::oct << (st.st_mode & 07777);
    }
    return;
  }
  EXPECT_EQ(child.status, 0);
  const std::string said = Tcvn3ToUtf8(child.text);
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[0] == '1', c.saved) << said;
  EXPECT_EQ(Read(report), c.saved ? (c.failFrom ? "new\r\n" : "later\r\n") : "earlier\r\n");
  EXPECT_EQ(said.find("chương trình khác"), std::string::npos) << said;
  EXPECT_EQ(said.find("không rõ"), std::string::npos) << said;
  if (!c.failFrom) {
    EXPECT_EQ(said, "1||") << "a save that ends says nothing";
    EXPECT_EQ(Names(server), std::set<std::string>{"NET.DC"});
    return;
  }
  // What the save could not remove, it names at once, as its own, with the
  // disk's reason.
  EXPECT_NE(said.find("Không xoá được"), std::string::npos) << said;
  EXPECT_NE(said.find("(ổ đĩa báo lỗi đọc ghi)"), std::string::npos) << said;
  if (!c.saved) {
    EXPECT_EQ(said.substr(0, said.find('|', 2)), "0|ổ đĩa báo lỗi đọc ghi");
  }
  for (const std::string& name : Names(server)) {
    if (name != "NET.DC") {
      EXPECT_NE(said.find(name), std::string::npos) << name << " is left unsaid:\n" << said;
    }
  }
}

TEST_F(TextFileTest, ASaveThroughALaggingViewKeepsItsCopiesPrivateAndCallsNoneOfItsFilesAnothers) {
  for (const Disk& disk : kDisks) {
    for (const Case& c : kCases) {
      if (c.on != Case::kBoth && (c.on == Case::kNetwork) != disk.network) continue;
      SCOPED_TRACE(std::string(disk.name) + ", " + c.name);
      const fs::path d = dir_ / (std::to_string(&disk - kDisks) + "-" + std::to_string(&c - kCases));
      fs::create_directory(d);
      ASSERT_TRUE(WriteFileAtomic((d / "NET.DC").string(), "earlier\r\n"));
      ASSERT_EQ(::chmod((d / "NET.DC").c_str(), 0644), 0);
      const ChildSaid child = RunCase(c, d, d, &disk);
      if (child.status == 98) GTEST_SKIP() << "this system lets no test make a call fail";
      ASSERT_NE(child.status, 97) << "the view could not be set up";
      Check(c, d, child);
    }
  }
}

// Runs `argv` with its output to `log`; its exit status, -1 where it did not
// end within `limit` (it is killed then) or could not run.
int Run(const std::vector<std::string>& argv, const fs::path& log, std::chrono::seconds limit) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out >= 0 && in >= 0) {
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (child < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// This machine's ssh server on a port of 127.0.0.1 of its own, with a key
// made for it, and the folder `server` mounted through sshfs at `client`;
// unmounted and stopped when it goes, whatever happened.
class SshfsMount {
 public:
  SshfsMount(const fs::path& work, const fs::path& server, const fs::path& client) : client_(client) {
    const char* const sshd = "/usr/sbin/sshd";
    const char* const keygen = "/usr/bin/ssh-keygen";
    const char* const sshfs = "/usr/bin/sshfs";
    for (const char* program : {sshd, keygen, sshfs})
      if (::access(program, X_OK) != 0) {
        why_ = std::string(program) + " is not installed";
        return;
      }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_ = "no /dev/fuse this user may open";
      return;
    }
    const passwd* me = ::getpwuid(::geteuid());
    if (!me) {
      why_ = "this user has no name to log in as";
      return;
    }
    // The server's privilege separation folder, which root's sshd needs.
    if (::geteuid() == 0) (void)::mkdir("/run/sshd", 0755);
    const fs::path log = work / "log";
    const std::string hostKey = (work / "host").string(), userKey = (work / "user").string();
    if (Run({keygen, "-q", "-t", "ed25519", "-N", "", "-f", hostKey}, log, std::chrono::seconds(20)) != 0 ||
        Run({keygen, "-q", "-t", "ed25519", "-N", "", "-f", userKey}, log, std::chrono::seconds(20)) != 0) {
      why_ = "ssh-keygen made no keys";
      return;
    }
    fs::copy_file(userKey + ".pub", work / "authorized_keys");
    const int port = FreePort();
    if (port <= 0) {
      why_ = "no free port on 127.0.0.1";
      return;
    }
    // Paths in quotes: the temporary folder's may hold blanks.
    const std::string config = (work / "sshd_config").string();
    if (!WriteFileAtomic(config, "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey \"" + hostKey +
                                     "\"\nAuthorizedKeysFile \"" + (work / "authorized_keys").string() + "\"" +
                                     "\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                                     "PermitRootLogin prohibit-password\nUsePAM no\nStrictModes no\n"
                                     "PidFile none\nSubsystem sftp internal-sftp\n")) {
      why_ = "could not write the server's configuration";
      return;
    }
    sshd_ = ::fork();
    if (sshd_ == 0) {
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
      }
      ::execl(sshd, sshd, "-D", "-e", "-f", config.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (sshd_ < 0 || !Listening(port)) {
      why_ = "the ssh server did not start (see " + log.string() + ")";
      return;
    }
    fs::create_directories(client);
    const std::string options = "port=" + std::to_string(port) + ",IdentityFile=\"" + userKey + "\"" +
                                ",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes,"
                                "ConnectTimeout=5";
    if (Run({sshfs, "-F", "/dev/null", "-o", options, std::string(me->pw_name) + "@127.0.0.1:" + server.string(),
             client.string()},
            log, std::chrono::seconds(30)) != 0) {
      why_ = "sshfs could not mount (see " + log.string() + ")";
      return;
    }
    struct statfs fs {};
    constexpr long kFuse = 0x65735546;
    mounted_ = ::statfs(client.c_str(), &fs) == 0 && fs.f_type == kFuse;
    if (!mounted_) why_ = "sshfs said it mounted the folder, but it is not there";
  }
  ~SshfsMount() {
    if (mounted_ && Run({"/usr/bin/fusermount3", "-u", client_.string()}, "/dev/null", std::chrono::seconds(20)) != 0 &&
        Run({"/usr/bin/fusermount", "-u", client_.string()}, "/dev/null", std::chrono::seconds(20)) != 0)
      (void)::umount2(client_.c_str(), MNT_DETACH);
    if (sshd_ > 0) {
      ::kill(sshd_, SIGTERM);
      ::waitpid(sshd_, nullptr, 0);
    }
  }
  SshfsMount(const SshfsMount&) = delete;
  SshfsMount& operator=(const SshfsMount&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }

 private:
  static int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0;
    if (s >= 0) ::close(s);
    return ok ? ntohs(a.sin_port) : -1;
  }
  // Whether the server takes connections on `port` within ten seconds.
  bool Listening(int port) const {
    for (int tries = 0; tries < 500; ++tries) {
      if (::waitpid(sshd_, nullptr, WNOHANG) != 0) return false;
      const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(port));
      const bool up = s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      if (s >= 0) ::close(s);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  fs::path client_;
  pid_t sshd_ = -1;
  bool mounted_ = false;
  std::string why_;
};

TEST_F(TextFileTest, ASaveThroughARealSshfsMountKeepsItsCopiesPrivateAndCallsNoneOfItsFilesAnothers) {
  const fs::path server = dir_ / "server", client = dir_ / "client", work = dir_ / "ssh";
  fs::create_directories(server);
  fs::create_directories(work);
  const SshfsMount mount(work, server, client);
  if (!mount.Mounted()) GTEST_SKIP() << "not tried on a real sshfs mount: " << mount.Why();
  for (const Case& c : kCases) {
    if (c.on == Case::kOwnDisk) continue;
    SCOPED_TRACE(c.name);
    const std::string folder = std::to_string(&c - kCases);
    fs::create_directory(server / folder);
    ASSERT_TRUE(WriteFileAtomic((server / folder / "NET.DC").string(), "earlier\r\n"));
    ASSERT_EQ(::chmod((server / folder / "NET.DC").c_str(), 0644), 0);
    const ChildSaid child = RunCase(c, client / folder, server / folder, nullptr);
    if (child.status == 98) GTEST_SKIP() << "this system lets no test make a call fail";
    ASSERT_NE(child.status, 97) << "the mount could not be looked at";
    Check(c, server / folder, child);
  }
}

}  // namespace
}  // namespace qv
