#include "textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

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

namespace {

// The folder part of a path, with its final "/", or "" for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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

// The file a save of `path` must replace: `path` itself, or, when it is a
// symbolic link, the file the last link of its chain names (a relative link
// is read from the link's own folder), so that the link stays a link and the
// file it names gets the bytes. A name that does not exist yet is the file to
// create. False for a chain too long to follow (a loop among others).
bool ResolveTarget(const std::string& path, std::string& target) {
  constexpr int kMaxLinks = 40;  // the kernel's own bound for one lookup
  target = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string next(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t got = ::readlink(target.c_str(), next.data(), next.size());
    // A link that changed under us is followed once more.
    if (got < 0 || static_cast<size_t>(got) >= next.size()) continue;
    next.resize(static_cast<size_t>(got));
    target = !next.empty() && next.front() == '/' ? next : FolderOf(target) + next;
  }
  errno = ELOOP;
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

// What a save of one file met, in system terms.
SaveFailure FailureOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return {SaveReason::kNoPermission, error};
    case EROFS:
      return {SaveReason::kReadOnly, error};
    case ENOSPC:
    case EDQUOT:
      return {SaveReason::kNoSpace, error};
    case EISDIR:
    case ELOOP:
      return {SaveReason::kNotRegularFile, error};
    case ENOENT:
    case ENOTDIR:
      return {SaveReason::kNoFolder, error};
    default:
      return {SaveReason::kSystem, error};
  }
}

// How a save opens an existing target: never through a link (the chain was
// followed already), and without waiting on a FIFO or taking a terminal.
constexpr int kOpenFlags = O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

enum class TempResult {
  kWritten,
  kFolderRefused,  // the folder made no temporary file
  kCannotCarry,    // the new file could not have the earlier one's owner, group and ACL
  kFailed,
};

// Writes `content` whole to a new temporary file beside `target`. A temporary
// file that is to replace an earlier file (`earlier`, open as `earlierFd`)
// first takes on its owner, group and ACL: a file that could not carry them
// all (a user cannot give a file away, nor to a group they are no member of)
// would take the earlier file from its owner or its group, so it is removed
// before any byte is written and kCannotCarry tells the caller to write in
// place. The bytes go before the mode: a write by an ordinary user clears the
// set-user and set-group bits, and the mode then puts them back.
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
    if (::fstat(fd, &made) != 0 || !same() || !ReadAcl(earlierFd, acl) || !SetAcl(fd, acl)) {
      result = TempResult::kCannotCarry;
      ok = false;
    }
  }
  ok = ok && WriteAll(fd, content);
  if (ok && earlier) ok = ::fchmod(fd, earlier->st_mode & 07777) == 0;
  // A result must be whole on disk before it replaces the earlier one.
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
  bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, content) &&
            ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
  const int error = errno;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) != mode) (void)::fchmod(fd, mode);
  errno = error;
  return ok;
}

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
    case SaveReason::kSystem:
      break;
  }
  return T("lỗi hệ thống số ") + std::to_string(failure.error);
}

std::string SaveFailureNote(const SaveFailure& failure) {
  if (failure.reason == SaveReason::kNone) return {};
  return " (" + SaveReasonText(failure) + ")";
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
    if (!e.backup.empty()) ::unlink(e.backup.c_str());
    if (e.fd >= 0) ::close(e.fd);
    e.temp.clear();
    e.backup.clear();
    e.fd = -1;
  }
}

bool PendingFiles::Commit() {
  failed_.clear();
  failure_ = {};
  auto failWith = [this](const Entry& e, SaveFailure why) {
    // Messages name the file as the caller named it, a link included.
    failed_ = e.path;
    failure_ = why;
    // Put back what has been replaced: the earlier file, its earlier bytes, or
    // no file.
    for (Entry& done : entries_) {
      if (!done.replaced) continue;
      if (done.inPlace) {
        (void)WriteInPlace(done.fd, done.earlier, done.mode);
      } else if (!done.backup.empty()) {
        if (::rename(done.backup.c_str(), done.target.c_str()) == 0) done.backup.clear();
      } else {
        ::unlink(done.target.c_str());
      }
      done.replaced = false;
    }
    Discard();
    errno = why.error;
    return false;
  };
  auto fail = [&failWith](const Entry& e) { return failWith(e, FailureOf(errno)); };
  // A file written in place keeps its earlier bytes, read through the file
  // itself, to put back when the job fails.
  auto toInPlace = [](Entry& e) {
    if (!e.temp.empty()) ::unlink(e.temp.c_str());
    e.temp.clear();
    e.inPlace = true;
    const int fd = ::open(e.target.c_str(), kOpenFlags | O_RDONLY);
    if (fd < 0) return false;
    struct stat reading {}, writing {};
    const bool ok = ::fstat(fd, &reading) == 0 && ::fstat(e.fd, &writing) == 0 &&
                    reading.st_dev == writing.st_dev && reading.st_ino == writing.st_ino &&
                    ReadAll(fd, e.earlier);
    const int error = errno;
    ::close(fd);
    errno = ok ? 0 : (error ? error : EACCES);
    return ok;
  };
  // Every file is written where its name finally leads, past any links. A save
  // does what writing that file directly would be allowed to do: an existing
  // file is opened for writing first (not truncated), so that one its user may
  // not write, or a name that leads to no regular file, is refused before
  // anything changes. A file is written in place, its earlier bytes kept to be
  // put back, when its folder refuses a temporary file or when the new file
  // could not stay its owner's, its group's and its ACL's, or when it has other
  // names.
  for (Entry& e : entries_) {
    if (e.path.empty()) return failWith(e, {SaveReason::kNoFolder, ENOENT});
    if (!ResolveTarget(e.path, e.target)) return fail(e);
    struct stat st {};
    const bool exists = ::lstat(e.target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(e);
    if (exists) {
      // A folder, a FIFO, a device or a socket is never replaced, nor opened
      // where opening could block or act on a device.
      if (!S_ISREG(st.st_mode))
        return failWith(e, {SaveReason::kNotRegularFile, S_ISDIR(st.st_mode) ? EISDIR : 0});
      e.fd = ::open(e.target.c_str(), kOpenFlags | O_WRONLY);
      if (e.fd < 0) {
        // Flags (immutable, append-only) and permission bits that let nobody
        // write make a read-only file.
        if (errno == EPERM || (errno == EACCES && (st.st_mode & 0222) == 0))
          return failWith(e, {SaveReason::kReadOnly, errno});
        return fail(e);
      }
      struct stat opened {};
      if (::fstat(e.fd, &opened) != 0) return fail(e);
      // Another file put in its place meanwhile.
      if (!S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
        return failWith(e, {SaveReason::kNotRegularFile, 0});
      st = opened;
      e.mode = st.st_mode & 07777;
      // A file with other names (hard links) is one file under all of them: a
      // direct write changes it for every name, a rename would part them.
      if (st.st_nlink > 1) {
        if (!toInPlace(e)) return fail(e);
        continue;
      }
    }
    switch (WriteTemp(e.target, e.fd, exists ? &st : nullptr, e.content, e.temp)) {
      case TempResult::kWritten:
        continue;
      case TempResult::kFolderRefused:
        if (e.fd < 0 || (errno != EACCES && errno != EPERM)) return fail(e);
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
        if (::link(e.target.c_str(), backup.c_str()) == 0) e.backup = backup;
      }
      if (e.backup.empty() && !toInPlace(e)) return fail(e);
    }
    if (!e.inPlace) {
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
  for (Entry& e : entries_) e.replaced = false;
  Discard();
  return true;
}

}  // namespace qv
