#include "newtext.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "resultpath.h"
#include "savereason.h"
#include "tcvn3.h"

namespace qv::newtext {

namespace {

constexpr int kTokenTries = 100;  // tokens drawn before a name is given up
constexpr std::string_view kTempEnd = ".tmp";
constexpr size_t kNameMax = NAME_MAX;

// Whether the file `name` of the folder `dir` bears the mark of a save's own
// text. A file that cannot be opened to be read is taken as unmarked: kept.
bool Marked(int dir, const std::string& name) {
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  char value[8];
  const bool marked = ::fgetxattr(fd, kMark, value, sizeof value) >= 0;
  ::close(fd);
  return marked;
}

// The folder part of `path` (without its last name) opened as a path, and
// the last name: for names given whole, as copies in the user's own folders
// are.
int OpenParent(const std::string& path, std::string& name) {
  const size_t slash = path.rfind('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

const char* const kMark = "user.quorvil.newtext";

std::string Hash(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  char out[kHashSize + 1];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

bool IsToken(std::string_view s) {
  return s.size() == kTokenSize &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int OpenFolder(int dir) { return ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

bool SyncFolder(int dir, int fileFd) {
  const int fd = OpenFolder(dir);
  if (fd < 0) {
    // A folder its user may write but not read (a drop box): the names made
    // in it are flushed with the rest of its disk.
    if ((errno == EACCES || errno == EPERM) && fileFd >= 0) return ::syncfs(fileFd) == 0;
    return false;
  }
  // Some file systems flush their folders with no word; they say EINVAL.
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  KeepingErrno([&] { ::close(fd); });
  return ok;
}

int WriteError(int fd, int error, size_t bytes) {
  if (error != EPERM && error != EIO) return error;
  struct statvfs disk {};
  if (::fstatvfs(fd, &disk) != 0) return error;
  // Root may fill the blocks kept for it too.
  const unsigned long long blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
  const unsigned long long size = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
  return blocks * size < std::max<unsigned long long>(bytes, 1) ? ENOSPC : error;
}

bool WriteAll(int fd, std::string_view content) {
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t put = ::write(fd, p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      errno = WriteError(fd, errno, left);
      return false;
    }
    p += put;
    left -= static_cast<size_t>(put);
  }
  return true;
}

bool WriteInPlace(int fd, std::string_view content) {
  struct stat before {};
  bool ok = ::fstat(fd, &before) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
  if (ok) SaveStep("inplace-write");
  ok = ok && WriteAll(fd, content);
  if (ok) SaveStep("inplace-truncate");
  if (ok && ::ftruncate(fd, static_cast<off_t>(content.size())) != 0) {
    // The file is open for writing: no right is missing. A disk that cuts no
    // file to length (FAT through fusefat) says EPERM.
    if (errno == EPERM) errno = EOPNOTSUPP;
    ok = false;
  }
  if (ok) SaveStep("inplace-fsync");
  if (ok && ::fsync(fd) != 0) {
    errno = WriteError(fd, errno, content.size());
    ok = false;
  }
  KeepingErrno([&] {
    struct stat after {};
    if (before.st_mode != 0 && ::fstat(fd, &after) == 0) {
      const mode_t cleared = before.st_mode & ~after.st_mode & (S_ISUID | S_ISGID);
      if (cleared != 0) (void)::fchmod(fd, (after.st_mode & 07777) | cleared);
    }
  });
  return ok;
}

bool NewToken(std::string& token) {
  // Straight from the system's random source each time: a generator seeded
  // once would let anyone who saw one name work out the seed, and so every
  // later name, and take those names first. A byte past the largest multiple
  // of 62 is drawn again, so that every letter is as likely.
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr unsigned kCount = sizeof kChars - 1, kLimit = 256 / kCount * kCount;
  token.clear();
  while (token.size() < kTokenSize) {
    unsigned char bytes[32];
    ssize_t got = ::getrandom(bytes, sizeof bytes, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // A kernel without the call: its device. A name anyone could foretell
      // is never made: with neither, there is no token.
      const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
      got = fd >= 0 ? ::read(fd, bytes, sizeof bytes) : -1;
      const int error = got == 0 ? EIO : errno;
      if (fd >= 0) ::close(fd);
      if (got <= 0) {
        token.clear();
        errno = error;
        return false;
      }
    }
    for (ssize_t k = 0; k < got && token.size() < kTokenSize; ++k)
      if (bytes[k] < kLimit) token += kChars[bytes[k] % kCount];
  }
  return true;
}

Fresh WithFreshToken(const std::function<bool(const std::string& token)>& attempt) {
  for (int tries = 0; tries < kTokenTries; ++tries) {
    std::string token;
    if (!NewToken(token)) return Fresh::kNoRandom;
    if (attempt(token)) return Fresh::kDone;
    if (errno != EEXIST) return Fresh::kFailed;
  }
  errno = EEXIST;
  return Fresh::kAllTaken;
}

bool TooLongBeside(std::string_view base, std::string_view end) {
  return base.size() + 1 + kTokenSize + end.size() > kNameMax;
}

std::string StemBeside(const std::string& base) {
  // Copies' names are the longest a save gives beside a file (".earlier").
  return TooLongBeside(base, ".earlier") ? "qv-" + Hash(base) + "." : base + ".";
}

std::string TempName(const std::string& stem, const std::string& token) {
  return "." + stem + token + std::string(kTempEnd);
}

bool SplitName(std::string_view name, std::string_view start, std::string_view end, std::string& stem,
               std::string& token) {
  if (name.size() <= start.size() + kTokenSize + end.size() + 1 || name.substr(0, start.size()) != start ||
      name.substr(name.size() - end.size()) != end)
    return false;
  const std::string_view rest = name.substr(start.size(), name.size() - start.size() - end.size());
  token = std::string(rest.substr(rest.size() - kTokenSize));
  stem = std::string(rest.substr(0, rest.size() - kTokenSize));
  return IsToken(token) && stem.size() > 1 && stem.back() == '.';
}

bool SplitTempName(std::string_view name, std::string& stem, std::string& token) {
  return SplitName(name, ".", kTempEnd, stem, token);
}

int WriteNew(const Place& place, const std::string& stem, mode_t mode, const std::function<bool(int)>& give,
             std::string_view bytes, const std::function<bool(int)>& finish, const char* steps, std::string& temp,
             NewFile& how) {
  int fd = -1;
  const Fresh named = WithFreshToken([&](const std::string& token) {
    temp = TempName(stem, token);
    fd = ::openat(place.dir, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return fd >= 0;
  });
  if (named != Fresh::kDone) {
    temp.clear();
    how = named == Fresh::kNoRandom ? NewFile::kNoRandom : NewFile::kNoName;
    return -1;
  }
  // Marked at once: a save stopped from here on leaves a file a later save
  // knows for its own. A file system that keeps no mark leaves it unmarked,
  // and it is then kept.
  (void)::fsetxattr(fd, kMark, "1", 1, 0);
  struct stat made {};
  (void)::fstat(fd, &made);
  // Removed where it still holds this file: the name is a fresh one of the
  // save's own, but someone who can write the folder may have put another
  // file under it.
  auto drop = [&] {
    std::string kept;
    ::close(fd);
    (void)RemoveOwn(place.dir, temp, made, TempNames(stem), kept);
    temp.clear();
  };
  auto step = [steps](const char* what) {
    const std::string name = std::string(steps) + "-" + what;
    SaveStep(name.c_str());
  };
  how = NewFile::kNotGiven;
  bool ok = false;
  try {
    ok = give(fd);
    if (ok) {
      how = NewFile::kNotWritten;
      step("write");
      ok = WriteAll(fd, bytes) && finish(fd);
    }
    // Whole on disk before it takes any name that counts.
    if (ok) step("fsync");
  } catch (...) {
    drop();
    throw;
  }
  // A disk that writes behind (a network folder) tells of a full disk here.
  if (ok && ::fsync(fd) != 0) {
    errno = WriteError(fd, errno, bytes.size());
    ok = false;
  }
  if (!ok) {
    KeepingErrno(drop);
    return -1;
  }
  how = NewFile::kMade;
  return fd;
}

Namer TempNames(const std::string& stem) {
  return [stem](const std::string& token) { return TempName(stem, token); };
}

void Unmark(int fd) { (void)::fremovexattr(fd, kMark); }

bool RenameFree(int dir, const std::string& from, const std::string& to) {
  if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that takes no rename flags (FAT and exFAT through FUSE,
  // network folders): no rename there leaves a name alone that holds a file.
  // The nearest: `to` is looked at just before a plain rename, so that only a
  // file put under it in that instant is lost to it. A second name and the
  // removal of the first would not do: some such disks take no hard links,
  // and a network folder shows a file's second name as another file.
  if (!Holds(dir, to, nullptr)) {
    if (errno == EBUSY) errno = EEXIST;
    return false;
  }
  SaveStep("rename-free");
  return ::renameat(dir, from.c_str(), dir, to.c_str()) == 0;
}

bool MoveAside(int dir, const std::string& name, const Namer& fresh, std::string& kept) {
  kept = name;
  std::string aside;
  bool linked = false;
  const Fresh moved = WithFreshToken([&](const std::string& token) {
    aside = fresh(token);
    if (RenameFree(dir, name, aside)) return true;
    if (errno == ENOENT || errno == EEXIST) return false;
    // A disk that renames nothing (a failing one): the file gets the fresh
    // name as a second name, and the first goes while it still holds it.
    if (::linkat(dir, name.c_str(), dir, aside.c_str(), 0) != 0) return false;
    linked = true;
    return true;
  });
  if (moved != Fresh::kDone) return false;
  kept = aside;
  if (linked) {
    struct stat a {};
    if (::fstatat(dir, aside.c_str(), &a, AT_SYMLINK_NOFOLLOW) == 0 && Holds(dir, name, &a)) {
      SaveStep("first-name-unlink");
      (void)::unlinkat(dir, name.c_str(), 0);
    }
  }
  return true;
}

Took RemoveOwn(int dir, const std::string& name, const struct stat& own, const Namer& fresh, std::string& kept,
               bool onlyAnotherName, const Namer* others) {
  kept.clear();
  if (dir < 0) {
    std::string last;
    const int parent = OpenParent(name, last);
    if (parent < 0) return Took::kFailed;
    const Took took = RemoveOwn(parent, last, own, fresh, kept, onlyAnotherName, others);
    KeepingErrno([&] { ::close(parent); });
    if (!kept.empty()) kept = name.substr(0, name.size() - last.size()) + kept;
    return took;
  }
  std::string aside;
  if (!MoveAside(dir, name, fresh, aside)) return errno == ENOENT ? Took::kNone : Took::kFailed;
  SaveStep("took-aside");
  struct stat moved {};
  if (Holds(dir, aside, &own, &moved) && (!onlyAnotherName || moved.st_nlink > 1)) {
    SaveStep("own-unlink");
    if (::unlinkat(dir, aside.c_str(), 0) == 0 || errno == ENOENT) return Took::kRemoved;
    // It stays, under its name again where it can, so that what the caller
    // says of the name is true; the error is what is said.
    const int error = errno;
    if (!RenameFree(dir, aside, name)) kept = aside;
    errno = error;
    return Took::kFailed;
  }
  // Another file: it goes back under its name, never over one put there
  // since, or to a name of the kind `others` makes; otherwise it stays where
  // it is now, and the caller says where.
  if (others) {
    (void)MoveAside(dir, aside, *others, kept);
    return Took::kOther;
  }
  SaveStep("give-back");
  if (!RenameFree(dir, aside, name)) kept = aside;
  return Took::kOther;
}

bool TidyTemp(int dir, const std::string& shown, const std::string& name, const std::string& stem,
              const std::string& path, const struct stat* file,
              const std::function<bool(const struct stat&)>& paired, const std::function<bool(uid_t)>& mayWrite,
              std::string& text) {
  struct stat left {};
  if (::fstatat(dir, name.c_str(), &left, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISREG(left.st_mode) || (file && SameFile(left, *file))) return false;
  // Where the earlier file of a stopped save has its copy's name too, the one
  // name that goes.
  const bool pair = left.st_nlink == 2 && paired(left);
  const std::string leftover = PathForMessage(shown + name);
  // A file of other names is no save's new text, whatever it bears.
  const bool saves = pair || (left.st_nlink == 1 && Marked(dir, name));
  const std::string unknown = T("Tệp ") + leftover + T(" mang tên tệp tạm của lần ghi tệp ") + PathForMessage(path) +
                              T(" nhưng không rõ là của lần ghi nào: chương trình giữ nguyên, không xoá tệp này");
  if (left.st_uid != ::geteuid()) {
    if (file && mayWrite(left.st_uid))
      AddLines(text, saves ? T("Một lần ghi tệp ") + PathForMessage(path) +
                                 T(" bị ngắt giữa chừng đã để lại tệp tạm của người dùng khác: ") + leftover
                           : unknown);
    return false;
  }
  if (!saves) {
    AddLines(text, unknown);
    return false;
  }
  std::string kept;
  switch (RemoveOwn(dir, name, left, TempNames(stem), kept, pair)) {
    case Took::kRemoved:
    case Took::kNone:
      return true;
    case Took::kOther:
      // Another file was put under the name since it was looked at: it is
      // theirs, back under its name or where `kept` says.
      if (!kept.empty())
        AddLines(text, T("Tệp vừa được đặt vào tên ") + leftover + T(" nay ở: ") + PathForMessage(shown + kept));
      return false;
    case Took::kFailed:
      break;
  }
  AddLines(text, T("Một lần ghi tệp ") + PathForMessage(path) +
                     T(" bị ngắt giữa chừng đã để lại tệp tạm không xoá được: ") + leftover);
  return false;
}

}  // namespace qv::newtext
