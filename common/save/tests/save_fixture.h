// What the tests of saves share: a fresh folder for each test, the users of a
// shared project folder (throwaway ids that root plays), ACLs in the system's
// bytes, the names a save leaves beside a file, seams that stop a save or act
// at one of its steps, and system calls made to fail.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../../tests/temp_folder.h"
#include "newtext.h"
#include "savejob.h"
#include "textfile.h"

namespace qv::savetest {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  size_t EntryCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  test::TempFolder folder_{"qv_textfile"};
  const fs::path& dir_ = folder_.Dir();
  // The user's own folder for copies of earlier text, a fresh one: saves in
  // place whose folder takes no new file keep their copies there.
  test::TempFolder state_{"qv_state"};
  const bool stateSet_ = ::setenv("XDG_STATE_HOME", state_.Dir().c_str(), 1) == 0;
};

// A second name made as a network folder (sshfs) shows it: a file of its
// own with the first's bytes, mode and times, one link each. Made by the
// system's own calls, past any a test plays in its place.
inline int LinkApart(int olddir, const char* oldpath, int newdir, const char* newpath, int flags) {
  const auto sys = [](long nr, long a, long b, long c, long d = 0) { return ::syscall(nr, a, b, c, d); };
  const int from = static_cast<int>(sys(SYS_openat, olddir, reinterpret_cast<long>(oldpath),
                                        O_RDONLY | O_CLOEXEC | ((flags & AT_SYMLINK_FOLLOW) ? 0 : O_NOFOLLOW)));
  if (from < 0) return -1;
  struct stat st {};
  int to = -1;
  bool ok = sys(SYS_newfstatat, from, reinterpret_cast<long>(""), reinterpret_cast<long>(&st), AT_EMPTY_PATH) == 0 &&
            (to = static_cast<int>(sys(SYS_openat, newdir, reinterpret_cast<long>(newpath),
                                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777))) >= 0;
  char buf[65536];
  for (off_t at = 0; ok;) {
    const ssize_t got = ::pread(from, buf, sizeof buf, at);
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ok = qv::newtext::WriteAll(to, std::string_view(buf, static_cast<size_t>(got)));
    at += got;
  }
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ok = ok && sys(SYS_fchmod, to, st.st_mode & 07777, 0) == 0 && ::futimens(to, times) == 0;
  const int error = errno;
  ::close(from);
  if (to >= 0) ::close(to);
  errno = error;
  return ok ? 0 : -1;
}

// Whether `name` is one the save makes: a hidden temporary file (".NET.DC.<token>.tmp")
// or a copy of a file's earlier text ("NET.DC.<token>.earlier").
inline bool IsSaveName(const std::string& name) {
  auto ends = [&name](std::string_view end) {
    return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  return (name.front() == '.' && ends(".tmp")) || ends(".earlier");
}

// Users and groups of a shared project folder, by number: they need not exist.
constexpr uid_t kOwner = 61001, kMate = 61002, kStranger = 61003;
constexpr gid_t kTeam = 61100;
// A user named only in a folder's default ACL.
constexpr uid_t kPeek = 61004;

// The exit status of a child that could not be let through to the folder it
// was to reach by its absolute path (see ReachByPath).
constexpr int kNotLetThrough = 101;

// In a child still root, its groups already those of the user `uid`: lets that
// user reach the folder `dir` by its absolute path. Where a folder above `dir`
// lets the user through no further (a TMPDIR inside a private folder), the
// child takes mounts of its own, in which that folder is an empty one anyone
// may pass that holds only the way down to `dir`, and `dir` is itself; nothing
// changes on disk, nor for any other process. False when the system gives the
// child no mounts of its own.
inline bool ReachByPath(const fs::path& dir, uid_t uid) {
  // The first folder on the way whose next name the user cannot look up, looked
  // for as that user.
  fs::path passed = "/", blocked;
  if (::setresuid(static_cast<uid_t>(-1), uid, static_cast<uid_t>(-1)) != 0) return false;
  for (const fs::path& name : dir.relative_path()) {
    struct stat st {};
    if (::stat((passed / name).c_str(), &st) != 0) {
      blocked = passed;
      break;
    }
    passed /= name;
  }
  if (::setresuid(static_cast<uid_t>(-1), 0, static_cast<uid_t>(-1)) != 0) return false;
  if (blocked.empty()) return true;
  if (blocked == "/") return false;
  // `dir` is held open once the child has mounts of its own (one held before
  // is of the mounts it left, which cannot be bound here), before the empty
  // folder hides it.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return false;
  const int held = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  bool let = held >= 0 && ::mount("tmpfs", blocked.c_str(), "tmpfs", 0, "mode=0755") == 0;
  fs::path way = blocked;
  for (const fs::path& name : dir.lexically_relative(blocked)) {
    way /= name;
    let = let && ::mkdir(way.c_str(), 0755) == 0 && ::chmod(way.c_str(), 0755) == 0;
  }
  const std::string heldPath = "/proc/self/fd/" + std::to_string(held);
  let = let && ::mount(heldPath.c_str(), dir.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
  if (held >= 0) ::close(held);
  return let;
}

// The exit status of a child that could not make the throwaway users known
// (see KnowTheUsers).
constexpr int kUsersUnknown = 102;

// Makes the throwaway users above known to this process's user database, each
// with a private group of his own and the owner and the member in kTeam, as a
// system that knows its users by name would: a mount namespace of its own
// shows /etc/passwd and /etc/group with them added. With `ownersGroupAlso`
// (names, comma-separated), the owner's private group lists those users as
// members too. For a child process of root's, before it changes user. False
// where it cannot.
inline bool KnowTheUsers(const std::string& ownersGroupAlso = {}) {
  std::string dir = (fs::temp_directory_path() / "qv_users_XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) return false;
  auto extend = [](const std::string& from, const std::string& to, const std::string& lines) {
    std::string text;
    if (!ReadFileBytes(from, text)) return false;
    if (!text.empty() && text.back() != '\n') text += '\n';
    return WriteFileAtomic(to, text + lines) && ::chmod(to.c_str(), 0644) == 0;
  };
  const std::string passwd = dir + "/passwd", group = dir + "/group";
  // Each user has a private group of his own, named as he is.
  std::string users, groups, team = "qvteam:x:" + std::to_string(kTeam) + ":";
  for (const auto& [name, uid] : {std::pair{"qvowner", kOwner}, {"qvmate", kMate}, {"qvstranger", kStranger},
                                  {"qvpeek", kPeek}}) {
    const std::string id = std::to_string(uid);
    users += std::string(name) + ":x:" + id + ":" + id + "::/nonexistent:/usr/sbin/nologin\n";
    groups += std::string(name) + ":x:" + id + ":" + (uid == kOwner ? ownersGroupAlso : "") + "\n";
    if (uid == kOwner || uid == kMate) team += std::string(team.back() == ':' ? "" : ",") + name;
  }
  const bool known = extend("/etc/passwd", passwd, users) && extend("/etc/group", group, groups + team + "\n") &&
                     ::unshare(CLONE_NEWNS) == 0 &&
                     ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                     ::mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) == 0 &&
                     ::mount(group.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) == 0;
  // The mounts keep the files they show.
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return known;
}

// Starts `save` in a child process as user `uid` of group `gid`, also a member
// of `groups`, in the folder `folder`; the child's id, or -1. The child enters
// the folder before it changes user, so `save` reaches it by bare names even
// when a folder above (a TMPDIR inside a private folder) lets no other user
// through. Its exit status is what `save` returns; 100 when it could not
// become the user. A folder `reach`, when given, is what `save` names by its
// absolute path: see ReachByPath (the status is kNotLetThrough where it cannot
// be reached). With `known`, the child knows the throwaway users by name (see
// KnowTheUsers; the status is kUsersUnknown where it cannot).
inline pid_t StartAs(uid_t uid, gid_t gid, std::vector<gid_t> groups, const fs::path& folder,
                     const std::function<int()>& save, const fs::path& reach = {}, bool known = false) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (known && !KnowTheUsers()) ::_exit(kUsersUnknown);
  if (::chdir(folder.c_str()) != 0 || ::setgroups(groups.size(), groups.data()) != 0 ||
      ::setresgid(gid, gid, gid) != 0)
    ::_exit(100);
  if (!reach.empty() && !ReachByPath(reach, uid)) ::_exit(kNotLetThrough);
  if (::setresuid(uid, uid, uid) != 0) ::_exit(100);
  ::_exit(save());
}

// Runs `save` as StartAs does and waits for it: its result is the child's exit
// status (-1 when it could not run, or was killed).
inline int RunAs(uid_t uid, gid_t gid, std::vector<gid_t> groups, const fs::path& folder,
                 const std::function<int()>& save, const fs::path& reach = {}, bool known = false) {
  const pid_t child = StartAs(uid, gid, std::move(groups), folder, save, reach, known);
  if (child < 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A POSIX ACL as the system stores it: {tag, permissions, id} entries, sorted.
inline std::string AclBytes(std::initializer_list<std::array<uint32_t, 3>> entries) {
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
inline const std::string kMateAcl =
    AclBytes({{0x01, 6, kAnyone}, {0x02, 6, kMate}, {0x04, 6, kAnyone}, {0x10, 6, kAnyone}, {0x20, 4, kAnyone}});

// Whether the file system under `d` keeps ACLs.
inline bool KeepsAcls(const fs::path& d) {
  const std::string acl = AclBytes({{0x01, 7, kAnyone}, {0x04, 5, kAnyone}, {0x20, 5, kAnyone}});
  return ::setxattr(d.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) == 0 &&
         ::removexattr(d.c_str(), "system.posix_acl_default") == 0;
}

inline std::string AclOf(const std::string& path, const char* name = "system.posix_acl_access") {
  std::string acl(1024, '\0');
  const ssize_t got = ::lgetxattr(path.c_str(), name, acl.data(), acl.size());
  acl.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return acl;
}

inline std::string Read(const std::string& path) {
  std::string bytes;
  return ReadFileBytes(path, bytes) ? bytes : "<unreadable>";
}

// The copies of earlier text the folder `d` holds (the save's own names).
inline std::vector<std::string> CopiesIn(const fs::path& d) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(d)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 8 && name.substr(name.size() - 8) == ".earlier") found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The copies beside the file `path` that hold its earlier text: those that are
// not the file itself.
inline std::vector<std::string> CopiesOf(const std::string& path) {
  const fs::path file(path);
  const std::string start = file.filename().string() + ".";
  std::vector<std::string> found;
  for (const std::string& copy : CopiesIn(file.parent_path())) {
    const std::string name = fs::path(copy).filename().string();
    if (name.rfind(start, 0) == 0 && name.size() == start.size() + 10 + 8 &&
        !fs::equivalent(copy, path))
      found.push_back(copy);
  }
  return found;
}

// The step at which a forked save stops: the `stopAt`-th step (of those named
// `stopName`, when set) kills the process (as a power cut or kill -9 would),
// or holds it there until a byte comes through `holdFd`, after one went out
// through `heldFd`.
inline int gSteps = 0, gStopAt = 0, gHeldFd = -1, gHoldFd = -1;
inline const char* gStopName = nullptr;
inline std::vector<std::string> gStepNames;
inline void StopAtStep(const char* step) {
  if (gStopName && std::string_view(step) != gStopName) return;
  if (++gSteps != gStopAt) return;
  if (gHoldFd < 0) ::kill(::getpid(), SIGKILL);
  char c = 'h';
  (void)!::write(gHeldFd, &c, 1);
  (void)!::read(gHoldFd, &c, 1);
}
// Makes this process's saves stop at their `stopAt`-th step (of those named
// `stopName`, when given), as StopAtStep does.
inline void StopSavesAt(int stopAt, const char* stopName) {
  gSteps = 0;
  gStopAt = stopAt;
  gStopName = stopName;
  gSaveStepForTest = StopAtStep;
}

// A save run in a child process and held at its `stopAt`-th step (of those
// named `stopName`, when given) until Release().
class HeldSave {
 public:
  HeldSave(int stopAt, const char* stopName, const std::function<bool()>& save) {
    if (::pipe(held_) != 0 || ::pipe(hold_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      gHeldFd = held_[1];
      gHoldFd = hold_[0];
      StopSavesAt(stopAt, stopName);
      ::_exit(save() ? 0 : 1);
    }
    // Only the child's ends stay open: a child that ends unheld is seen.
    ::close(held_[1]);
    ::close(hold_[0]);
    held_[1] = hold_[0] = -1;
  }
  ~HeldSave() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    for (const int fd : {held_[0], held_[1], hold_[0], hold_[1]})
      if (fd >= 0) ::close(fd);
  }
  HeldSave(const HeldSave&) = delete;
  HeldSave& operator=(const HeldSave&) = delete;

  // Waits until the save is held; false when it ended (or never ran) first.
  bool Held() {
    char c = 0;
    return child_ > 0 && ::read(held_[0], &c, 1) == 1;
  }
  void Release() { (void)!::write(hold_[1], "g", 1); }
  // Waits for the save to end: whether it ended by itself, saying it saved.
  bool Saved() {
    int status = 0;
    const bool waited = child_ > 0 && ::waitpid(child_, &status, 0) == child_;
    child_ = -1;
    return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  int held_[2] = {-1, -1}, hold_[2] = {-1, -1};
  pid_t child_ = -1;
};

// A user as a process of theirs runs: their id, primary group and other groups.
struct User {
  const char* who;
  uid_t uid;
  gid_t gid;
  std::vector<gid_t> groups;
};
inline const User kRootUser{"root", 0, 0, {}};
inline const User kOwnerUser{"the owner", kOwner, kOwner, {kTeam}};
inline const User kMateUser{"a member", kMate, kMate, {kTeam}};
inline const User kStrangerUser{"a stranger", kStranger, kStranger, {}};

inline int RunAs(const User& u, const fs::path& folder, const std::function<int()>& run,
                 const fs::path& reach = {}, bool known = false) {
  return savetest::RunAs(u.uid, u.gid, u.groups, folder, run, reach, known);
}

// A folder of the owner `uid`:`gid` with `mode` and, when given, an ACL and a
// default ACL. False where the file system keeps no ACL.
inline bool MakeFolder(const fs::path& d, mode_t mode, uid_t uid, gid_t gid, const std::string& acl = "",
                const std::string& defaultAcl = "") {
  fs::create_directories(d);
  if (::chown(d.c_str(), uid, gid) != 0 || ::chmod(d.c_str(), mode) != 0) return false;
  if (!acl.empty() && ::setxattr(d.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    return false;
  return defaultAcl.empty() ||
         ::setxattr(d.c_str(), "system.posix_acl_default", defaultAcl.data(), defaultAcl.size(), 0) == 0;
}

// The file `path` holding `text`, of `uid`:`gid`, with `mode` and exactly the
// ACL `acl` (none when empty, whatever its folder's default ACL gives).
inline void MakeFile(const std::string& path, const std::string& text, mode_t mode, uid_t uid, gid_t gid,
              const std::string& acl = "") {
  ASSERT_TRUE(WriteFileAtomic(path, text)) << path;
  ASSERT_TRUE(::removexattr(path.c_str(), "system.posix_acl_access") == 0 || errno == ENODATA) << path;
  ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  if (!acl.empty()) {
    ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0) << path;
  }
}

// A child's exit status that tells a save's outcome: 0 when it saved, else
// 10 plus the reason it was refused.
inline int Outcome(bool saved, const SaveFailure& why) { return saved ? 0 : 10 + static_cast<int>(why.reason); }
inline int Refused(SaveReason reason) { return 10 + static_cast<int>(reason); }

// The symbolic link `path` to `to`, as the user `uid` made it.
inline void MakeLink(const fs::path& path, const std::string& to, uid_t uid) {
  fs::create_symlink(to, path);
  ASSERT_EQ(::lchown(path.c_str(), uid, uid), 0) << path;
}

// What a child wrote to the pipe end `fd` until it closed its end; `fd` is
// closed then.
inline std::string ReadPipe(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0 || (got < 0 && errno == EINTR);)
    if (got > 0) text.append(buf, static_cast<size_t>(got));
  ::close(fd);
  return text;
}

// What a child process ran by InChild ended with: its exit status (-1 where
// it did not exit) and the text it gave back.
struct ChildSaid {
  int status = -1;
  std::string text;
};
// Runs `run` in a child process and gives back the text it returns; `run` may
// end the child itself with a status of its own.
inline ChildSaid InChild(const std::function<std::string()>& run) {
  ChildSaid said;
  int out[2];
  if (::pipe(out) != 0) return said;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    ::_exit(newtext::WriteAll(out[1], run()) ? 0 : 96);
  }
  ::close(out[1]);
  said.text = ReadPipe(out[0]);
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) said.status = WEXITSTATUS(status);
  return said;
}

inline std::set<std::string> Names(const fs::path& d) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(d)) names.insert(entry.path().filename().string());
  return names;
}

// The names a save makes (temporary files, copies) that `d` holds.
inline std::vector<std::string> SaveNamesIn(const fs::path& d) {
  std::vector<std::string> found;
  for (const std::string& name : Names(d))
    if (IsSaveName(name)) found.push_back(name);
  return found;
}

inline std::string LinkText(const fs::path& p) {
  std::error_code ec;
  const fs::path to = fs::read_symlink(p, ec);
  return ec ? "<no link>" : to.string();
}

// Runs an action at the `nth` step named `name` of the saves this process
// makes, until it goes.
inline std::function<void()> gAct;
inline std::string gActStep;
inline int gActAt = 0, gActSeen = 0;
inline void ActAtStep(const char* step) {
  if (gActStep != step || ++gActSeen != gActAt) return;
  gAct();
}
class ActAt {
 public:
  ActAt(const char* name, int nth, std::function<void()> act) {
    gAct = std::move(act);
    gActStep = name;
    gActAt = nth;
    gActSeen = 0;
    gSaveStepForTest = ActAtStep;
  }
  ~ActAt() {
    gSaveStepForTest = nullptr;
    gAct = nullptr;
  }
  ActAt(const ActAt&) = delete;
  ActAt& operator=(const ActAt&) = delete;
  // Whether the action ran.
  static bool Ran() { return gActSeen >= gActAt; }
};

// The architecture whose system calls FailCall's filter knows.
#if defined(__x86_64__)
constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t kArch = 0;
#endif
// Makes every later call `nr` of this process (a child's: it cannot be undone)
// fail with `error`, as a failing disk or an old kernel would; with `flagsArg`,
// only the calls whose argument of that number is not 0 (a rename with flags
// on a disk that takes none). False when this system does not let it.
inline bool FailCall(long nr, int error, int flagsArg = -1) {
  if (kArch == 0) return false;
  const bool flags = flagsArg >= 0;
  const uint32_t argAt =
      flags ? static_cast<uint32_t>(offsetof(seccomp_data, args) + sizeof(uint64_t) * static_cast<size_t>(flagsArg)) : 0;
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 0, static_cast<uint8_t>(flags ? 5 : 3)),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(nr), 0, static_cast<uint8_t>(flags ? 3 : 1)),
  };
  if (flags) {
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argAt));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<uint32_t>(error)));
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// Makes every later call `nr` of this process whose argument of number `arg`
// is `value` (its low 32 bits) fail with `error`: one kind of call alone (an
// open of a folder by its flags, a write by its size). False as FailCall.
inline bool FailCallWith(long nr, int error, int arg, uint32_t value) {
  if (kArch == 0) return false;
  const uint32_t argAt = static_cast<uint32_t>(offsetof(seccomp_data, args) + sizeof(uint64_t) * static_cast<size_t>(arg));
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(nr), 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argAt),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<uint32_t>(error)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

}  // namespace qv::savetest
