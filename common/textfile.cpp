#include "textfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "resultpath.h"
#include "tcvn3.h"

namespace qv {

std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  size_t start = 0;
  const size_t n = content.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = content[i];
    if (c != '\n' && c != '\r') continue;
    lines.emplace_back(content.substr(start, i - start));
    if (c == '\r' && i + 1 < n && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.emplace_back(content.substr(start));
  return lines;
}

bool ReadFileBytes(const std::string& path, std::string& content) {
  content.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  if (st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      content.clear();
      return false;
    }
    if (got == 0) break;
    content.append(buf, static_cast<size_t>(got));
  }
  ::close(fd);
  return true;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::string content;
  if (!ReadFileBytes(path, content)) {
    lines.clear();
    return false;
  }
  lines = SplitLines(content);
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void (*gSaveStepForTest)(const char* step) = nullptr;

namespace {

void Step(const char* name) {
  if (gSaveStepForTest) gSaveStepForTest(name);
}

// The folder part of a path, with its final "/", or "" for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder part as a name the system opens ("." for a bare name).
std::string OpenableFolderOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  return folder.empty() ? std::string(".") : folder;
}

// A temporary name CreateTempIn makes: ".qv", ten letters or digits, ".tmp".
bool IsTempName(std::string_view name) {
  if (name.size() != 17 || name.substr(0, 3) != ".qv" || name.substr(13) != ".tmp") return false;
  return std::all_of(name.begin() + 3, name.begin() + 13,
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Flushes a folder's entries to disk, so that a name made in it survives a
// power cut.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// A new, empty file of a short hidden name in `folder`, opened for writing; -1
// when none can be made. The name stays far below the file system's limit
// whatever the target's name. Mode 0666 lets the process umask give a new file
// the same permissions as a file written directly; `mode` narrows that for a
// file that replaces a more private one, so that its bytes are never readable
// by more users than the earlier file's were.
int CreateTempIn(const std::string& folder, std::string& temp, mode_t mode = 0666) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 gen(seed());
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + ".qv";
    for (int k = 0; k < 10; ++k) temp += kChars[pick(gen)];
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  temp.clear();
  return -1;
}

// Whether a save may follow the link `link` (its lstat in `st`): in a sticky
// folder that others may write, anyone there could have planted it, so only a
// link of the user's own or of the folder's owner is followed, as the system's
// guard for such folders does for programs that open through links.
bool MayFollow(const std::string& link, const struct stat& st) {
  struct stat folder {};
  if (::stat(OpenableFolderOf(link).c_str(), &folder) != 0) return true;
  if (!(folder.st_mode & S_ISVTX) || !(folder.st_mode & (S_IWGRP | S_IWOTH))) return true;
  return st.st_uid == ::geteuid() || st.st_uid == folder.st_uid;
}

// The file a save of `path` must replace: `path` itself, or, when it is a
// symbolic link, the file the last link of its chain names (a relative link
// is read from the link's own folder), so that the link stays a link and the
// file it names gets the bytes. A name that does not exist yet is the file to
// create. False, with the reason, for a chain too long to follow (a loop among
// others) and for a link that MayFollow refuses, wherever in the chain.
bool ResolveTarget(const std::string& path, std::string& target, SaveFailure& why) {
  constexpr int kMaxLinks = 40;  // the kernel's own bound for one lookup
  target = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (!MayFollow(target, st)) {
      why = {SaveReason::kForeignLink, EACCES, {}};
      return false;
    }
    std::string next(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t got = ::readlink(target.c_str(), next.data(), next.size());
    // A link that changed under us is followed once more.
    if (got < 0 || static_cast<size_t>(got) >= next.size()) continue;
    next.resize(static_cast<size_t>(got));
    target = !next.empty() && next.front() == '/' ? next : FolderOf(target) + next;
  }
  why = {SaveReason::kNotRegularFile, ELOOP, {}};
  return false;
}

// Writes all of `content` at the file offset of `fd`.
bool WriteAll(int fd, std::string_view content) {
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t put = ::write(fd, p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += put;
    left -= static_cast<size_t>(put);
  }
  return true;
}

// The ACL a file carries beyond its permission bits, as the system stores it.
constexpr char kAclName[] = "system.posix_acl_access";

// The ACL of the file open as `fd`: empty when it has none (or its file system
// keeps none). False when it cannot be read.
bool ReadAcl(int fd, std::string& acl) {
  for (;;) {
    acl.clear();
    const ssize_t size = ::fgetxattr(fd, kAclName, nullptr, 0);
    if (size < 0) return errno == ENODATA || errno == ENOTSUP;
    acl.resize(static_cast<size_t>(size));
    const ssize_t got = ::fgetxattr(fd, kAclName, acl.data(), acl.size());
    if (got >= 0) {
      acl.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // an ACL that grew meanwhile is read again
  }
}

// Gives the file open as `fd` exactly the ACL `acl`: none when it is empty (a
// new file may have taken one from its folder's default ACL).
bool SetAcl(int fd, const std::string& acl) {
  if (!acl.empty()) return ::fsetxattr(fd, kAclName, acl.data(), acl.size(), 0) == 0;
  return ::fremovexattr(fd, kAclName) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// The file open as `fd`, whole, from its start.
bool ReadAll(int fd, std::string& content) {
  content.clear();
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buf, sizeof buf, at);
    if (got < 0) {
      if (errno == EINTR) continue;
      content.clear();
      return false;
    }
    if (got == 0) return true;
    content.append(buf, static_cast<size_t>(got));
    at += got;
  }
}

// Gives the temporary file `fd` the user.* extended attributes of the file
// open as `from` (notes other programs keep on a file). False when one cannot
// be read or set.
bool CopyUserAttributes(int from, int fd) {
  std::string names;
  for (;;) {
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    names.assign(static_cast<size_t>(size), '\0');
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<size_t>(got));
      break;
    }
    if (errno != ERANGE) return false;
  }
  for (size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.rfind("user.", 0) != 0) continue;
    std::string value;
    for (;;) {
      const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
      if (size < 0) return false;
      value.assign(static_cast<size_t>(size), '\0');
      const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
      if (got >= 0) {
        value.resize(static_cast<size_t>(got));
        break;
      }
      if (errno != ERANGE) return false;
    }
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

// What a save of one file met, in system terms.
SaveFailure FailureOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return {SaveReason::kNoPermission, error, {}};
    case EROFS:
      return {SaveReason::kReadOnly, error, {}};
    case ENOSPC:
    case EDQUOT:
      return {SaveReason::kNoSpace, error, {}};
    case EISDIR:
    case ELOOP:
      return {SaveReason::kNotRegularFile, error, {}};
    case ENOENT:
    case ENOTDIR:
      return {SaveReason::kNoFolder, error, {}};
    case ENAMETOOLONG:
      return {SaveReason::kNameTooLong, error, {}};
    default:
      return {SaveReason::kSystem, error, {}};
  }
}

// How a save opens an existing target: never through a link (the chain was
// followed already), and without waiting on a FIFO or taking a terminal.
constexpr int kOpenFlags = O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

enum class TempResult {
  kWritten,
  kFolderRefused,  // the folder made no temporary file
  kCannotCarry,    // the new file could not have the earlier one's owner, group, ACL and notes
  kFailed,
};

// Writes `content` whole to a new temporary file beside `target`. A temporary
// file that is to replace an earlier file (`earlier`, open as `earlierFd`)
// first takes on its owner, group, ACL and user.* attributes: a file that could
// not carry them all (a user cannot give a file away, nor to a group they are
// no member of) would take the earlier file from its owner or its group, so it
// is removed before any byte is written and kCannotCarry tells the caller to
// write in place. The bytes go before the mode: a write by an ordinary user
// clears the set-user and set-group bits, and the mode then puts them back.
TempResult WriteTemp(const std::string& target, int earlierFd, const struct stat* earlier,
                     std::string_view content, std::string& temp) {
  const int fd = CreateTempIn(FolderOf(target), temp, earlier ? (earlier->st_mode & 0666) : 0666);
  if (fd < 0) return TempResult::kFolderRefused;
  TempResult result = TempResult::kWritten;
  bool ok = true;
  if (earlier) {
    struct stat made {};
    std::string acl;
    auto same = [&made, earlier] {
      return made.st_uid == earlier->st_uid && made.st_gid == earlier->st_gid;
    };
    if (::fstat(fd, &made) == 0 && !same()) (void)::fchown(fd, earlier->st_uid, earlier->st_gid);
    if (::fstat(fd, &made) != 0 || !same() || !ReadAcl(earlierFd, acl) || !SetAcl(fd, acl) ||
        !CopyUserAttributes(earlierFd, fd)) {
      result = TempResult::kCannotCarry;
      ok = false;
    }
  }
  if (ok) Step("temp-write");
  ok = ok && WriteAll(fd, content);
  if (ok && earlier) ok = ::fchmod(fd, earlier->st_mode & 07777) == 0;
  // A result must be whole on disk before it replaces the earlier one.
  if (ok) Step("temp-fsync");
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    const int error = errno;
    ::unlink(temp.c_str());
    temp.clear();
    errno = error;
    if (result == TempResult::kWritten) result = TempResult::kFailed;
  }
  return result;
}

// Makes the file open as `fd` hold exactly `content`, on disk, keeping the file
// (its links, owner and mode: an ordinary user's write clears set-id bits,
// which are put back where the system lets us).
bool WriteInPlace(int fd, std::string_view content, mode_t mode) {
  bool ok = ::lseek(fd, 0, SEEK_SET) == 0;
  if (ok) Step("inplace-write");
  ok = ok && WriteAll(fd, content);
  if (ok) Step("inplace-truncate");
  ok = ok && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0;
  if (ok) Step("inplace-fsync");
  ok = ok && ::fsync(fd) == 0;
  const int error = errno;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) != mode) (void)::fchmod(fd, mode);
  errno = error;
  return ok;
}

// The user's own folder for copies of earlier text whose file's folder takes
// no new file, with its final "/": $XDG_STATE_HOME/quorvil/earlier/ (or
// ~/.local/state/...). State, not runtime or cache: it must outlive a power
// cut and must not be what a cache cleaner empties. Made 0700 when `make`;
// false when it is not a folder of the user's own.
bool OwnCopyFolder(std::string& folder, bool make) {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* pw = ::getpwuid(::geteuid());
      if (!pw || !pw->pw_dir || pw->pw_dir[0] != '/') return false;
      home = pw->pw_dir;
    }
    base = std::string(home) + "/.local/state";
  }
  folder = base + "/quorvil/earlier/";
  if (make) {
    for (size_t slash = 1; (slash = folder.find('/', slash)) != std::string::npos; ++slash) {
      const std::string part = folder.substr(0, slash);
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

// The beginnings of the names of a file's copies of earlier text: beside the
// file, and in the user's own folder (there the device tells files apart too).
std::string CopyPrefixBeside(const std::string& target, ino_t ino) {
  return FolderOf(target) + ".qv-" + std::to_string(ino) + "-";
}
std::string CopyPrefixOwn(const std::string& own, dev_t dev, ino_t ino) {
  return own + std::to_string(dev) + "-" + std::to_string(ino) + "-";
}
constexpr std::string_view kCopyEnd = ".earlier";

// The copies of earlier text that exist for the file `target` (dev, ino).
std::vector<std::string> EarlierCopies(const std::string& target, dev_t dev, ino_t ino) {
  std::vector<std::string> found;
  auto scan = [&found](const std::string& prefix) {
    const std::string folder = OpenableFolderOf(prefix), start = prefix.substr(FolderOf(prefix).size());
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    while (const dirent* entry = ::readdir(d)) {
      const std::string_view name = entry->d_name;
      if (name.size() > start.size() + kCopyEnd.size() && name.substr(0, start.size()) == start &&
          name.substr(name.size() - kCopyEnd.size()) == kCopyEnd)
        found.push_back(FolderOf(prefix) + std::string(name));
    }
    ::closedir(d);
  };
  scan(CopyPrefixBeside(target, ino));
  if (std::string own; OwnCopyFolder(own, false)) scan(CopyPrefixOwn(own, dev, ino));
  std::sort(found.begin(), found.end());
  return found;
}

// One line for each copy an interrupted save of `path` left.
std::string LeftCopiesText(const std::string& path, const std::vector<std::string>& copies) {
  std::string text;
  for (const std::string& copy : copies) {
    if (!text.empty()) text += "\n";
    text += T("Một lần ghi tệp ") + PathForMessage(path) +
            T(" đã bị ngắt giữa chừng; nội dung trước đó của tệp còn giữ ở: ") +
            PathForMessage(copy);
  }
  return text;
}

void AddLine(std::string& text, const std::string& line) {
  if (line.empty()) return;
  if (!text.empty()) text += "\n";
  text += line;
}

// How long a save waits for a file another run is saving.
constexpr std::chrono::milliseconds kLockWait{3000};

}  // namespace

std::string SaveReasonText(const SaveFailure& failure) {
  switch (failure.reason) {
    case SaveReason::kNone:
      return {};
    case SaveReason::kNoPermission:
      return T("không có quyền ghi");
    case SaveReason::kReadOnly:
      return failure.error == EROFS ? T("ổ đĩa chỉ đọc") : T("tệp chỉ đọc");
    case SaveReason::kNoSpace:
      return T("ổ đĩa hết chỗ trống");
    case SaveReason::kNotRegularFile:
      return T("tên này không dẫn tới một tệp thông thường");
    case SaveReason::kNoFolder:
      return T("không có thư mục chứa tệp");
    case SaveReason::kBusy:
      return T("tệp đang được một lần chạy khác ghi");
    case SaveReason::kForeignLink:
      return T("liên kết do người dùng khác đặt trong thư mục dùng chung");
    case SaveReason::kNameTooLong:
      return T("tên tệp quá dài");
    case SaveReason::kSystem:
      break;
  }
  return T("lỗi hệ thống số ") + std::to_string(failure.error);
}

std::string SaveFailureNote(const SaveFailure& failure) {
  if (failure.reason == SaveReason::kNone) return {};
  std::string note = " (" + SaveReasonText(failure) + ")";
  if (!failure.notice.empty()) note += "\n" + failure.notice;
  return note;
}

std::string EarlierCopiesNotice(const std::string& path) {
  std::string target;
  SaveFailure ignored;
  if (path.empty() || !ResolveTarget(path, target, ignored)) return {};
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return LeftCopiesText(path, EarlierCopies(target, st.st_dev, st.st_ino));
}

bool WriteFileAtomic(const std::string& path, std::string_view content, SaveFailure* failure) {
  PendingFiles files;
  files.Add(path, std::string(content));
  const bool ok = files.Commit();
  if (failure) *failure = files.Failure();
  return ok;
}

PendingFiles::~PendingFiles() { Discard(); }

void PendingFiles::Add(std::string path, std::string content) {
  Entry e;
  e.path = std::move(path);
  e.content = std::move(content);
  entries_.push_back(std::move(e));
}

void PendingFiles::Discard() {
  for (Entry& e : entries_) {
    if (!e.temp.empty()) ::unlink(e.temp.c_str());
    if (!e.keep) {
      if (!e.backup.empty()) {
        Step("backup-unlink");
        ::unlink(e.backup.c_str());
      }
      if (!e.copy.empty()) {
        Step("copy-unlink");
        ::unlink(e.copy.c_str());
      }
    }
    if (e.fd >= 0) ::close(e.fd);  // and the lock with it
    e.temp.clear();
    e.backup.clear();
    e.copy.clear();
    e.fd = -1;
  }
}

// Writes the earlier bytes of `e` whole to a copy on disk before its first
// byte is overwritten: beside it, or where its folder takes no new file, in
// the user's own folder. The copy is made under a temporary name and linked to
// its own name only once whole, so a copy the program names is always whole.
bool PendingFiles::MakeCopy(Entry& e) {
  std::string own;
  std::string folder = FolderOf(e.target), prefix = CopyPrefixBeside(e.target, e.ino), temp;
  int fd = CreateTempIn(folder, temp, 0600);
  if (fd < 0 && (errno == EACCES || errno == EPERM)) {
    if (!OwnCopyFolder(own, true)) return false;
    folder = own;
    prefix = CopyPrefixOwn(own, e.dev, e.ino);
    fd = CreateTempIn(folder, temp, 0600);
  }
  if (fd < 0) return false;
  bool ok = true;
  if (own.empty()) {
    // Beside the file, the copy is readable by no more users than the file.
    struct stat made {};
    (void)::fchown(fd, static_cast<uid_t>(-1), e.gid);
    mode_t mode = e.mode & 0666;
    if (::fstat(fd, &made) != 0 || made.st_gid != e.gid) mode &= ~static_cast<mode_t>(070);
    ok = ::fchmod(fd, mode) == 0;
  }
  if (ok) Step("copy-write");
  ok = ok && WriteAll(fd, e.earlier);
  if (ok) Step("copy-fsync");
  ok = ok && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  for (int n = 1; ok && n < 1000; ++n) {
    const std::string name = prefix + std::to_string(n) + std::string(kCopyEnd);
    Step("copy-link");
    if (::link(temp.c_str(), name.c_str()) == 0) {
      e.copy = name;
      break;
    }
    if (errno != EEXIST) ok = false;
  }
  const int error = errno;
  ::unlink(temp.c_str());
  if (!ok || e.copy.empty()) {
    errno = error ? error : EEXIST;
    return false;
  }
  SyncFolder(OpenableFolderOf(e.copy));
  return true;
}

// Opens every existing target for writing and locks it, in the order of their
// identities, so that two jobs that share files never wait on each other in a
// circle. A run that held a lock may have replaced the file meanwhile: then
// the names are looked up again.
bool PendingFiles::OpenAndLock() {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  auto fail = [this](const Entry& e, SaveFailure why) {
    failed_ = e.path;
    why.notice = failure_.notice;
    failure_ = why;
    errno = why.error;
    return false;
  };
  for (;;) {
    for (Entry& e : entries_) {
      if (e.path.empty()) return fail(e, {SaveReason::kNoFolder, ENOENT, {}});
      SaveFailure why;
      if (!ResolveTarget(e.path, e.target, why)) return fail(e, why);
      struct stat st {};
      const bool exists = ::lstat(e.target.c_str(), &st) == 0;
      if (!exists && errno != ENOENT) return fail(e, FailureOf(errno));
      if (!exists) continue;
      // A folder, a FIFO, a device or a socket is never replaced, nor opened
      // where opening could block or act on a device.
      if (!S_ISREG(st.st_mode))
        return fail(e, {SaveReason::kNotRegularFile, S_ISDIR(st.st_mode) ? EISDIR : 0, {}});
      e.fd = ::open(e.target.c_str(), kOpenFlags | O_WRONLY);
      if (e.fd < 0) {
        // Flags (immutable, append-only) and permission bits that let nobody
        // write make a read-only file.
        if (errno == EPERM || (errno == EACCES && (st.st_mode & 0222) == 0))
          return fail(e, {SaveReason::kReadOnly, errno, {}});
        return fail(e, FailureOf(errno));
      }
      struct stat opened {};
      if (::fstat(e.fd, &opened) != 0) return fail(e, FailureOf(errno));
      // Another file put in its place meanwhile.
      if (!S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
        return fail(e, {SaveReason::kNotRegularFile, 0, {}});
      e.dev = opened.st_dev;
      e.ino = opened.st_ino;
      e.mode = opened.st_mode & 07777;
      e.gid = opened.st_gid;
    }
    std::vector<Entry*> order;
    for (Entry& e : entries_) {
      if (e.fd >= 0) order.push_back(&e);
    }
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
      return a->dev != b->dev ? a->dev < b->dev : a->ino < b->ino;
    });
    const Entry* last = nullptr;
    for (Entry* e : order) {
      // One file named twice is locked once: a second lock of ours would wait
      // on the first.
      if (last && last->dev == e->dev && last->ino == e->ino) continue;
      last = e;
      while (::flock(e->fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) break;  // a file system without locks
        if (std::chrono::steady_clock::now() >= deadline)
          return fail(*e, {SaveReason::kBusy, EWOULDBLOCK, {}});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    bool moved = false;
    for (Entry& e : entries_) {
      std::string target;
      SaveFailure why;
      struct stat st {};
      if (!ResolveTarget(e.path, target, why)) return fail(e, why);
      const bool exists = ::lstat(target.c_str(), &st) == 0;
      if (target != e.target || exists != (e.fd >= 0) ||
          (exists && (st.st_dev != e.dev || st.st_ino != e.ino)))
        moved = true;
    }
    if (!moved) return true;
    for (Entry& e : entries_) {
      if (e.fd >= 0) ::close(e.fd);
      e.fd = -1;
    }
  }
}

bool PendingFiles::Commit() {
  failed_.clear();
  failure_ = {};
  auto note = [this](const std::string& line) { AddLine(failure_.notice, line); };
  auto failWith = [this, &note](const Entry& e, SaveFailure why) {
    // Messages name the file as the caller named it, a link included.
    failed_ = e.path;
    why.notice = failure_.notice;
    failure_ = why;
    // The job's new files go first: on a full disk they hold the space the
    // earlier bytes need.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->temp.empty()) continue;
      ::unlink(it->temp.c_str());
      it->temp.clear();
    }
    // Put back what has been replaced, last first: the earlier file, its
    // earlier bytes, or no file. Each restore is checked; earlier text that
    // could not be put back stays where it is kept, and the user is told.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      Entry& done = *it;
      if (!done.replaced) continue;
      done.replaced = false;
      bool back = true;
      std::string kept;
      if (done.inPlace) {
        back = WriteInPlace(done.fd, done.earlier, done.mode);
        kept = done.copy;
        if (back && !done.copy.empty() && ::unlink(done.copy.c_str()) == 0) done.copy.clear();
      } else if (!done.backup.empty()) {
        back = ::rename(done.backup.c_str(), done.target.c_str()) == 0;
        kept = done.backup;
        if (back) done.backup.clear();
      } else {
        ::unlink(done.target.c_str());
      }
      if (back) continue;
      done.keep = true;
      std::string line = T("Không đặt lại được tệp ") + PathForMessage(done.path);
      if (!kept.empty())
        line += T("; nội dung trước đó của tệp còn giữ ở: ") + PathForMessage(kept);
      note(line);
    }
    Discard();
    errno = why.error;
    return false;
  };
  auto fail = [&failWith](const Entry& e) { return failWith(e, FailureOf(errno)); };
  // A file written in place keeps its earlier bytes, read through the file
  // itself, to put back when the job fails, and a whole copy of them on disk
  // before its first byte is overwritten.
  auto toInPlace = [this](Entry& e) {
    if (!e.temp.empty()) ::unlink(e.temp.c_str());
    e.temp.clear();
    e.inPlace = true;
    const int fd = ::open(e.target.c_str(), kOpenFlags | O_RDONLY);
    if (fd < 0) return false;
    struct stat reading {};
    const bool ok = ::fstat(fd, &reading) == 0 && reading.st_dev == e.dev &&
                    reading.st_ino == e.ino && ReadAll(fd, e.earlier);
    const int error = errno;
    ::close(fd);
    errno = ok ? 0 : (error ? error : EACCES);
    return ok && MakeCopy(e);
  };
  if (!OpenAndLock()) {
    Discard();
    return false;
  }
  // Every file is written where its name finally leads, past any links. A save
  // does what writing that file directly would be allowed to do: an existing
  // file is opened for writing first (not truncated), so that one its user may
  // not write, or a name that leads to no regular file, is refused before
  // anything changes. A file is written in place, its earlier bytes kept to be
  // put back, when its folder refuses a temporary file or when the new file
  // could not stay its owner's, its group's and its ACL's, or when it has other
  // names.
  for (Entry& e : entries_) {
    if (e.fd < 0) {
      switch (WriteTemp(e.target, -1, nullptr, e.content, e.temp)) {
        case TempResult::kWritten:
          continue;
        default:
          return fail(e);
      }
    }
    // A copy of the earlier text that an interrupted save left is named, and
    // left for the user.
    note(LeftCopiesText(e.path, EarlierCopies(e.target, e.dev, e.ino)));
    struct stat st {};
    if (::fstat(e.fd, &st) != 0) return fail(e);
    if (st.st_nlink > 1) {
      // The hidden names an interrupted save of ours left beside the file are
      // no names of the user's: they go, so that the file is replaced as
      // usual. (We hold its lock: no save of ours is using them now.)
      if (DIR* d = ::opendir(OpenableFolderOf(e.target).c_str())) {
        const int dfd = ::dirfd(d);
        while (const dirent* entry = ::readdir(d)) {
          struct stat other {};
          if (IsTempName(entry->d_name) &&
              ::fstatat(dfd, entry->d_name, &other, AT_SYMLINK_NOFOLLOW) == 0 &&
              S_ISREG(other.st_mode) && other.st_dev == e.dev && other.st_ino == e.ino)
            ::unlinkat(dfd, entry->d_name, 0);
        }
        ::closedir(d);
      }
      if (::fstat(e.fd, &st) != 0) return fail(e);
    }
    // A file with other names (hard links) is one file under all of them: a
    // direct write changes it for every name, a rename would part them.
    if (st.st_nlink > 1) {
      if (!toInPlace(e)) return fail(e);
      continue;
    }
    switch (WriteTemp(e.target, e.fd, &st, e.content, e.temp)) {
      case TempResult::kWritten:
        continue;
      case TempResult::kFolderRefused:
        if (errno != EACCES && errno != EPERM) return fail(e);
        break;
      case TempResult::kCannotCarry:
        break;
      case TempResult::kFailed:
        return fail(e);
    }
    if (!toInPlace(e)) return fail(e);
  }
  const bool several = entries_.size() > 1;
  for (Entry& e : entries_) {
    if (!e.inPlace && several && e.fd >= 0) {
      // A second name for the earlier file, so that it can be put back; without
      // one, the file is written in place.
      std::string backup;
      const int fd = CreateTempIn(FolderOf(e.target), backup);
      if (fd >= 0) {
        ::close(fd);
        ::unlink(backup.c_str());
        Step("backup-link");
        if (::link(e.target.c_str(), backup.c_str()) == 0) e.backup = backup;
      }
      if (e.backup.empty() && !toInPlace(e)) return fail(e);
    }
    if (!e.inPlace) {
      Step("rename");
      if (::rename(e.temp.c_str(), e.target.c_str()) == 0) {
        e.temp.clear();
        e.replaced = true;
        continue;
      }
      // A folder with the sticky bit refuses a rename over another user's
      // file, which its user may still write.
      if (e.fd < 0 || (errno != EPERM && errno != EACCES)) return fail(e);
      if (!e.backup.empty() && ::unlink(e.backup.c_str()) == 0) e.backup.clear();
      if (!toInPlace(e)) return fail(e);
    }
    // A write that stops halfway is undone with the others.
    e.replaced = true;
    if (!WriteInPlace(e.fd, e.content, e.mode)) return fail(e);
  }
  // Every new text is whole on disk: the copies of the earlier ones may go.
  for (Entry& e : entries_) e.replaced = false;
  Discard();
  return true;
}

}  // namespace qv
