#include "textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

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

// Writes `content` whole to a new temporary file beside `target`. When `target`
// is a file already, the temporary file takes its permission bits, and its
// owner and group where the system lets us (a user cannot give a file away, and
// that alone does not stop a save). The bytes go first: a write by an ordinary
// user clears the set-user and set-group bits, as changing the owner may, and
// the mode then puts them back. `refused` tells that the folder made no
// temporary file.
bool WriteTemp(const std::string& target, std::string_view content, std::string& temp,
               bool& refused) {
  struct stat earlier {};
  const bool replaces = ::lstat(target.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode);
  const int fd = CreateTempIn(FolderOf(target), temp, replaces ? (earlier.st_mode & 0666) : 0666);
  refused = fd < 0;
  if (fd < 0) return false;
  bool ok = WriteAll(fd, content);
  if (ok && replaces) {
    struct stat made {};
    if (::fstat(fd, &made) == 0 && (made.st_uid != earlier.st_uid || made.st_gid != earlier.st_gid))
      (void)::fchown(fd, earlier.st_uid, earlier.st_gid);
    ok = ::fchmod(fd, earlier.st_mode & 07777) == 0;
  }
  // A result must be whole on disk before it replaces the earlier one.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    const int error = errno;
    ::unlink(temp.c_str());
    temp.clear();
    errno = error;
  }
  return ok;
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

bool WriteFileAtomic(const std::string& path, std::string_view content) {
  PendingFiles files;
  files.Add(path, std::string(content));
  return files.Commit();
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
  auto fail = [this](const Entry& e) {
    const int error = errno;
    // Messages name the file as the caller named it, a link included.
    failed_ = e.path;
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
    errno = error;
    return false;
  };
  // Every file is written where its name finally leads, past any links. A save
  // does what writing that file directly would be allowed to do: an existing
  // file is opened for writing first (not truncated), so that one its user may
  // not write is refused before anything changes. When its folder refuses a
  // temporary file, the file itself is written in place, its earlier bytes
  // kept to be put back.
  for (Entry& e : entries_) {
    if (e.path.empty() || !ResolveTarget(e.path, e.target)) return fail(e);
    struct stat st {};
    if (::lstat(e.target.c_str(), &st) == 0) {
      // A folder in a target's place cannot be replaced.
      if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return fail(e);
      }
      if (S_ISREG(st.st_mode)) {
        e.mode = st.st_mode & 07777;
        e.fd = ::open(e.target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (e.fd < 0) return fail(e);
      }
    }
    bool refused = false;
    if (WriteTemp(e.target, e.content, e.temp, refused)) continue;
    if (!refused || e.fd < 0 || (errno != EACCES && errno != EPERM)) return fail(e);
    if (!ReadFileBytes(e.target, e.earlier)) return fail(e);
    e.inPlace = true;
  }
  const bool several = entries_.size() > 1;
  for (Entry& e : entries_) {
    if (e.inPlace) {
      // A write that stops halfway is undone with the others.
      e.replaced = true;
      if (!WriteInPlace(e.fd, e.content, e.mode)) return fail(e);
      continue;
    }
    struct stat st {};
    if (several && ::lstat(e.target.c_str(), &st) == 0) {
      // A second name for the earlier file, so that it can be put back.
      std::string backup;
      const int fd = CreateTempIn(FolderOf(e.target), backup);
      if (fd >= 0) {
        ::close(fd);
        ::unlink(backup.c_str());
        if (::link(e.target.c_str(), backup.c_str()) == 0) e.backup = backup;
      }
    }
    if (::rename(e.temp.c_str(), e.target.c_str()) != 0) return fail(e);
    e.temp.clear();
    e.replaced = true;
  }
  for (Entry& e : entries_) e.replaced = false;
  Discard();
  return true;
}

}  // namespace qv
