#include "earliercopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fileaccess.h"
#include "resultpath.h"
#include "tcvn3.h"

namespace qv {

const char* gVarTmpForTest = nullptr;

namespace earlier {

namespace {

constexpr size_t kTokenSize = 10;
constexpr int kTokenTries = 100;  // tokens drawn before a name is given up
constexpr std::string_view kCopyEnd = ".earlier", kTempEnd = ".tmp";
constexpr size_t kNameMax = NAME_MAX;


// Sixteen hex digits of FNV-1a: names a folder, or a name too long to repeat.
std::string Hash(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

bool IsToken(std::string_view s) {
  return s.size() == kTokenSize && std::all_of(s.begin(), s.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) != 0;
         });
}

// What every name of a file's copies or temporary files begins with, up to the
// token: beside the file, its own name; in the user's own folders, its name and
// its folder's hash, as those folders hold copies of files of every folder.
std::string StemOwn(const std::string& folderKey, const std::string& base) {
  if (base.size() + 1 + 16 + 1 + kTokenSize + kCopyEnd.size() <= kNameMax)
    return base + "." + Hash(folderKey) + ".";
  return "qv-" + Hash(folderKey + "/" + base) + ".";
}
std::string TempName(const std::string& stem, const std::string& token) {
  return "." + stem + token + std::string(kTempEnd);
}

// The target's folder as a whole path, for messages: the user may not know the
// current folder.
std::string WholeFolder(const Place& place) {
  char buf[PATH_MAX];
  const std::string proc = "/proc/self/fd/" + std::to_string(place.dir);
  const ssize_t got = ::readlink(proc.c_str(), buf, sizeof buf);
  if (got <= 0 || static_cast<size_t>(got) >= sizeof buf) return place.folder.empty() ? "." : place.folder;
  return std::string(buf, static_cast<size_t>(got));
}

// The target's folder as the user's own folders know it: by what the folder
// is (its disk, inode and birth), not by its path, so that a copy stays with
// its folder when that is renamed or moved, and is never taken for a file of
// another folder that comes to bear the old path. The birth tells a new
// folder from a removed one whose inode number it got.
}  // namespace
std::string FolderKey(const Place& place) {
  struct statx st {};
  if (::statx(place.dir, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0)
    return WholeFolder(place);
  const bool born = (st.stx_mask & STATX_BTIME) != 0;
  return std::to_string(st.stx_dev_major) + ":" + std::to_string(st.stx_dev_minor) + ":" +
         std::to_string(st.stx_ino) + ":" + std::to_string(born ? st.stx_btime.tv_sec : 0) + "." +
         std::to_string(born ? st.stx_btime.tv_nsec : 0);
}

namespace {
// A name of a copy split at its token: "<stem><token>.earlier". False for any
// other name.
bool SplitCopyName(std::string_view name, std::string& stem, std::string& token) {
  if (name.size() <= kTokenSize + kCopyEnd.size() + 1 ||
      name.substr(name.size() - kCopyEnd.size()) != kCopyEnd)
    return false;
  const std::string_view rest = name.substr(0, name.size() - kCopyEnd.size());
  token = std::string(rest.substr(rest.size() - kTokenSize));
  stem = std::string(rest.substr(0, rest.size() - kTokenSize));
  return IsToken(token) && stem.size() > 1 && stem.back() == '.';
}

// Makes `folder` (without its final "/") unless it exists, 0700, and flushes
// its parent so that the new folder outlives a power cut.
bool SyncPath(const std::string& folder);
bool MakeFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0) return errno == EEXIST;
  const size_t slash = folder.rfind('/');
  (void)SyncPath(slash == 0 ? "/" : folder.substr(0, slash));
  return true;
}

// Whether `folder` is a folder of the user's own that no one else may enter:
// not a link, theirs, 0700.
bool IsOwnFolder(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

// The user's own folders for copies whose file's folder takes none, each with
// its final "/", in the order they are tried: their state folder (state, not
// runtime or cache: it must outlive a power cut and no cache cleaner may empty
// it), then a folder of theirs under /var/tmp, for users with no home folder.
// /var/tmp is everyone's: quorvil-<uid> is used only when it is the user's and
// private; where someone else holds that name, a folder of the user's with a
// name no one can foretell (quorvil-<uid>-<token>) stands in for it.
std::string StateFolder() {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
    base = std::string(pw->pw_dir) + "/.local/state";
  }
  return base.empty() ? base : base + "/quorvil/earlier/";
}
std::string VarTmp() { return std::string(gVarTmpForTest ? gVarTmpForTest : "/var/tmp") + "/"; }
std::string VarTmpName() { return "quorvil-" + std::to_string(::geteuid()); }

// The user's folders under /var/tmp that exist and are their own: the plain
// one, then those made in its stead.
std::vector<std::string> OwnVarTmpFolders() {
  std::vector<std::string> folders;
  const std::string stem = VarTmpName() + "-";
  if (IsOwnFolder(VarTmp() + VarTmpName())) folders.push_back(VarTmp() + VarTmpName() + "/");
  std::vector<std::string> standIns;
  if (DIR* d = ::opendir(VarTmp().c_str())) {
    while (const dirent* entry = ::readdir(d)) {
      const std::string_view name = entry->d_name;
      if (name.size() == stem.size() + kTokenSize && name.substr(0, stem.size()) == stem &&
          IsToken(name.substr(stem.size())) && IsOwnFolder(VarTmp() + std::string(name)))
        standIns.push_back(VarTmp() + std::string(name) + "/");
    }
    ::closedir(d);
  }
  std::sort(standIns.begin(), standIns.end());
  folders.insert(folders.end(), standIns.begin(), standIns.end());
  return folders;
}

// The user's own folders that exist, where copies are looked for.
std::vector<std::string> OwnFolders() {
  std::vector<std::string> folders;
  const std::string state = StateFolder();
  if (!state.empty() && IsOwnFolder(state.substr(0, state.size() - 1))) folders.push_back(state);
  for (std::string& folder : OwnVarTmpFolders()) folders.push_back(std::move(folder));
  return folders;
}

// Makes the state folder with every missing folder above it. False (errno
// set) when it is then no folder of the user's own.
bool MakeStateFolder(const std::string& folder) {
  const std::string path = folder.substr(0, folder.size() - 1);
  for (size_t slash = 1; (slash = path.find('/', slash)) != std::string::npos; ++slash)
    if (!MakeFolder(path.substr(0, slash))) return false;
  return MakeFolder(path) && IsOwnFolder(path);
}

// A folder of the user's own under /var/tmp, made where there is none. False
// (errno set) when /var/tmp takes no folder of theirs.
bool MakeVarTmpFolder(std::string& folder) {
  const std::string plain = VarTmp() + VarTmpName();
  folder = plain + "/";
  if (MakeFolder(plain) && IsOwnFolder(plain)) return true;
  // Someone else holds the plain name (a folder, a file or a link of theirs).
  if (const std::vector<std::string> own = OwnVarTmpFolders(); !own.empty()) {
    folder = own.front();
    return true;
  }
  const Fresh made = WithFreshToken([&](const std::string& token) {
    const std::string standIn = plain + "-" + token;
    folder = standIn + "/";
    if (::mkdir(standIn.c_str(), 0700) != 0) return false;
    (void)SyncPath(VarTmp());
    return IsOwnFolder(standIn);
  });
  return made == Fresh::kDone;
}

// A copy or a file it was found for.
struct Found {
  std::string copy;   // where the copy is
  std::string stem;   // of its name
  std::string token;
  bool own = false;   // in one of the user's own folders
  struct stat st {};  // of the copy
};

// Every name in `folder` (with its final "/") shaped as a copy's, that is a
// regular file and no link.
std::vector<Found> CopiesIn(const std::string& folder, bool own) {
  std::vector<Found> found;
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return found;
  const int dfd = ::dirfd(d);
  while (const dirent* entry = ::readdir(d)) {
    Found f;
    if (!SplitCopyName(entry->d_name, f.stem, f.token)) continue;
    if (::fstatat(dfd, entry->d_name, &f.st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(f.st.st_mode))
      continue;
    f.copy = folder + entry->d_name;
    f.own = own;
    found.push_back(std::move(f));
  }
  ::closedir(d);
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.copy < b.copy; });
  return found;
}

// A file and what its copies say of it.
struct Member {
  std::string file;  // as the message names it
  std::string copy;
  bool replaced;     // the copy is not the file itself
  timespec changed;  // when the file last changed (its ctime)
};

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// Whether `copy` may be taken for a copy of the file of status `st`: in the
// user's own folders, only their own; beside the file, one that belongs to a
// user who may write the file, so that no one else can have a file named as
// its earlier text.
bool Trusted(const Found& copy, const std::string& file, const struct stat& st) {
  if (copy.own) return copy.st.st_uid == ::geteuid();
  std::string acl;
  if (!access::ReadAcl(file, acl)) return false;
  return access::MayWrite(copy.st.st_uid, st, acl);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string LeftLine(const std::string& file, const std::string& copy) {
  std::string line = T("Một lần ghi tệp ") + PathForMessage(file) +
                     T(" đã bị ngắt giữa chừng; nội dung trước đó của tệp còn giữ ở: ") +
                     PathForMessage(copy);
  // The program's Open dialog does not show hidden folders.
  bool hidden = false;
  for (size_t at = 0; at < copy.size();) {
    const size_t end = std::min(copy.find('/', at), copy.size());
    const std::string_view part(copy.data() + at, end - at);
    hidden = hidden || (end < copy.size() && part.size() > 1 && part[0] == '.' && part != "..");
    at = end + 1;
  }
  if (hidden)
    line += T(" (thư mục ẩn: gõ cả đường dẫn này vào ô tên tệp của hộp mở tệp)");
  return line;
}

void AddLine(std::string& text, const std::string& line) {
  if (line.empty()) return;
  if (!text.empty()) text += "\n";
  text += line;
}

}  // namespace

std::string StemBeside(const std::string& base) {
  if (base.size() + 1 + kTokenSize + kCopyEnd.size() <= kNameMax) return base + ".";
  return "qv-" + Hash(base) + ".";
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool SyncFolder(int dir, int fileFd) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // A folder its user may write but not read (a drop box): the names made
    // in it are flushed with the rest of its disk.
    if ((errno == EACCES || errno == EPERM) && fileFd >= 0) return ::syncfs(fileFd) == 0;
    return false;
  }
  // Some file systems flush their folders with no word; they say EINVAL.
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

namespace {

// The user's own folders are named by path: no one else may enter them.
bool SyncPath(const std::string& folder) {
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool ok = SyncFolder(dir);
  const int error = errno;
  ::close(dir);
  errno = error;
  return ok;
}

}  // namespace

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
      // is never made.
      const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
      got = fd >= 0 ? ::read(fd, bytes, sizeof bytes) : -1;
      if (fd >= 0) ::close(fd);
      if (got <= 0) {
        errno = got == 0 ? EIO : errno;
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

int WriteNew(const Place& place, const std::string& stem, mode_t mode,
             const std::function<bool(int)>& give, std::string_view bytes,
             const std::function<bool(int)>& finish, const char* steps, std::string& temp,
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
  auto step = [steps](const char* what) {
    const std::string name = std::string(steps) + "-" + what;
    SaveStep(name.c_str());
  };
  how = NewFile::kNotGiven;
  bool ok = give(fd);
  if (ok) {
    how = NewFile::kNotWritten;
    step("write");
    ok = WriteAll(fd, bytes) && finish(fd);
  }
  // Whole on disk before it takes any name that counts.
  if (ok) step("fsync");
  ok = ok && ::fsync(fd) == 0;
  if (!ok) {
    const int error = errno;
    ::close(fd);
    ::unlinkat(place.dir, temp.c_str(), 0);
    temp.clear();
    errno = error;
    return -1;
  }
  how = NewFile::kMade;
  return fd;
}

namespace {

// Gives the file `from` (a name in `dir`; or, with `move` false, the file open
// as `fd`) the copy's name `stem` + `token` + ".earlier" in `dir`, never over a
// file of that name: EEXIST when it is taken. `move`: the name `from` goes (a
// temporary file); otherwise the file keeps its names and gets one more.
bool NameCopy(int dir, const std::string& from, int fd, const std::string& stem,
              const std::string& token, bool move, std::string& copy) {
  const std::string name = stem + token + std::string(kCopyEnd);
  SaveStep("copy-link");
  bool named = false;
  if (move) {
    named = ::renameat2(dir, from.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0;
    // A file system that cannot rename so: a second name, then the first goes.
    if (!named && errno == EINVAL && ::linkat(dir, from.c_str(), dir, name.c_str(), 0) == 0) {
      ::unlinkat(dir, from.c_str(), 0);
      named = true;
    }
  } else {
    // The very file held open gets the name, whatever its own name now is.
    const std::string held = "/proc/self/fd/" + std::to_string(fd);
    named = ::linkat(AT_FDCWD, held.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    if (!named && errno == ENOENT)  // no /proc: by its name, checked below
      named = ::linkat(dir, from.c_str(), dir, name.c_str(), 0) == 0;
  }
  if (named) copy = name;
  return named;
}

// Writes a copy of `bytes` in `place`'s folder as `stem` + `token`: made for
// its maker alone, given `access` (which may then open it to those who may
// read the file), written, flushed, named and its name flushed. kMade; kTaken
// (the name is someone's); or kNowhere with errno, the folder taking no copy.
CopyResult CopyIn(const Place& place, const std::string& stem, const std::string& token,
                  std::string_view bytes, const std::function<bool(int)>& access, std::string& copy) {
  std::string temp;
  NewFile how = NewFile::kMade;
  // Made 0600: whatever the folder's default ACL hands down gives no one any
  // right until the copy has the file's own access.
  auto give = [&access](int fd) {
    SaveStep("copy-access");
    return access(fd);
  };
  const int fd = WriteNew(place, stem, 0600, give, bytes, [](int) { return true; }, "copy", temp, how);
  if (fd < 0) return how == NewFile::kNoRandom ? CopyResult::kNoRandom : CopyResult::kNowhere;
  bool ok = ::close(fd) == 0;
  ok = ok && NameCopy(place.dir, temp, -1, stem, token, true, copy);
  const int error = errno;
  if (!ok) {
    ::unlinkat(place.dir, temp.c_str(), 0);
    errno = error;
    return error == EEXIST ? CopyResult::kTaken : CopyResult::kNowhere;
  }
  if (!SyncFolder(place.dir)) {
    const int syncError = errno;
    ::unlinkat(place.dir, copy.c_str(), 0);
    copy.clear();
    errno = syncError;
    return CopyResult::kNowhere;
  }
  return CopyResult::kMade;
}

// The user's own folder `folder` (a path) as a place to write in.
CopyResult CopyInOwn(const std::string& folder, const std::string& stem, const std::string& token,
                     std::string_view bytes, Copy& copy) {
  Place own;
  own.dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (own.dir < 0) return CopyResult::kNowhere;
  own.folder = folder;
  std::string name;
  const CopyResult result = CopyIn(own, stem, token, bytes, access::MakePrivate, name);
  const int error = errno;
  ::close(own.dir);
  if (result == CopyResult::kMade) copy = {-1, folder + name, folder + name};
  errno = error;
  return result;
}

}  // namespace

bool LinkCopy(const Place& place, int fd, const struct stat& st, const std::string& token,
              std::string& copy) {
  if (!NameCopy(place.dir, place.name, fd, StemBeside(place.name), token, false, copy)) return false;
  struct stat made {};
  if (::fstatat(place.dir, copy.c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(made, st))
    return true;
  // Not the file that is locked: never taken for its earlier text.
  ::unlinkat(place.dir, copy.c_str(), 0);
  copy.clear();
  errno = EBUSY;
  return false;
}

CopyResult MakeCopy(const Place& place, const struct stat& st, const std::string& acl,
                    std::string_view bytes, const std::string& token, Copy& copy,
                    std::vector<Refused>& tried) {
  const std::string& base = place.name;
  tried.clear();
  // Beside the file, with the file's own access.
  std::string beside;
  const CopyResult besideResult = CopyIn(
      place, StemBeside(base), token, bytes,
      [&](int fd) { return access::GiveAccessOf(fd, st, acl) || access::MakePrivate(fd); }, beside);
  if (besideResult == CopyResult::kMade) copy = {place.dir, beside, place.folder + beside};
  if (besideResult != CopyResult::kNowhere) return besideResult;
  // Any reason at all, a full disk included, sends the copy on to the next
  // place: a save the user may make is never stopped by one place.
  tried.push_back({WholeFolder(place), errno});
  // Then in the user's own folders, for them alone.
  const std::string stem = StemOwn(FolderKey(place), base);
  auto own = [&](const std::string& folder, bool made) {
    if (!made) {
      tried.push_back({folder, errno});
      return CopyResult::kNowhere;
    }
    const CopyResult result = CopyInOwn(folder, stem, token, bytes, copy);
    if (result == CopyResult::kNowhere) tried.push_back({folder, errno});
    return result;
  };
  if (const std::string state = StateFolder(); !state.empty()) {
    const CopyResult result = own(state, MakeStateFolder(state));
    if (result != CopyResult::kNowhere) return result;
  }
  std::string varTmp;
  const bool made = MakeVarTmpFolder(varTmp);
  const CopyResult result = own(varTmp, made);
  if (result != CopyResult::kNowhere) return result;
  errno = EACCES;
  return CopyResult::kNowhere;
}

struct Survey::Data {};
Survey::Survey(const std::vector<Place>&) : data_(nullptr) {}
Survey::~Survey() = default;

std::string Survey::Notice(const std::string& path, const Place& place, const struct stat& st) const {
  const std::string target = place.Path();
  const std::string folder = place.folder, base = place.name, key = FolderKey(place);
  // Beside the file, and in the user's own folders that exist.
  std::vector<Found> found = CopiesIn(folder, false);
  for (const std::string& own : OwnFolders()) {
    std::vector<Found> more = CopiesIn(own, true);
    found.insert(found.end(), more.begin(), more.end());
  }
  // The name of the file in this folder that a copy's stem stands for; empty
  // for a file of another folder.
  const std::string besideStem = StemBeside(base), ownStem = StemOwn(key, base),
                    ownSuffix = "." + Hash(key) + ".";
  auto fileOf = [&](const Found& f) -> std::string {
    if (f.stem == (f.own ? ownStem : besideStem)) return base;
    if (!f.own) return f.stem.substr(0, f.stem.size() - 1);
    if (f.stem.size() > ownSuffix.size() &&
        f.stem.compare(f.stem.size() - ownSuffix.size(), ownSuffix.size(), ownSuffix) == 0)
      return f.stem.substr(0, f.stem.size() - ownSuffix.size());
    return {};
  };
  std::string text;
  std::vector<std::string> tokens;
  for (const Found& f : found) {
    if (fileOf(f) != base || !Trusted(f, target, st)) continue;
    const bool itself = SameFile(f.st, st);
    if (!itself && f.st.st_nlink != 1) continue;  // another file's name: never a copy
    if (!itself) AddLine(text, LeftLine(path, f.copy));
    if (std::find(tokens.begin(), tokens.end(), f.token) == tokens.end()) tokens.push_back(f.token);
  }
  // A save of several files stopped midway: what it did to each of them. It
  // stopped no earlier than its replaced files' copies lost their last other
  // name, which was after it had named every file it had not replaced yet.
  for (const std::string& token : tokens) {
    std::vector<Member> members;
    bool thisReplaced = false;
    std::optional<timespec> stopped;
    auto replacedAt = [&stopped](const struct stat& copy) {
      if (!stopped || Before(copy.st_ctim, *stopped)) stopped = copy.st_ctim;
    };
    for (const Found& f : found) {
      if (f.token != token) continue;
      const std::string name = fileOf(f);
      if (name == base) {
        if (!SameFile(f.st, st) && f.st.st_nlink == 1) {
          thisReplaced = true;
          replacedAt(f.st);
        }
        continue;
      }
      if (name.empty() || name.find('/') != std::string::npos) continue;
      struct stat other {};
      if (::lstat((folder + name).c_str(), &other) != 0 || !S_ISREG(other.st_mode) ||
          !Trusted(f, folder + name, other))
        continue;
      const bool itself = SameFile(f.st, other);
      if (!itself && f.st.st_nlink != 1) continue;
      if (!itself) replacedAt(f.st);
      members.push_back({folder + name, f.copy, !itself, other.st_ctim});
    }
    if (!thisReplaced) members.insert(members.begin(), {path, {}, false, st.st_ctim});
    if (!stopped) continue;  // the job replaced none of them: nothing to tell
    for (const Member& m : members)
      if (m.replaced) AddLine(text, LeftLine(m.file, m.copy));
    // A file not replaced holds its earlier text only while nothing has
    // changed it since: a later save may have written it in place.
    for (const Member& m : members)
      if (!m.replaced && !Before(*stopped, m.changed))
        AddLine(text, T("Lần ghi bị ngắt đó chưa thay tệp ") + PathForMessage(m.file) +
                          T("; tệp này vẫn giữ nội dung trước đó."));
  }
  return text;
}

std::string Survey::Tidy(const std::string& path, const Place& place, const struct stat* stp) {
  if (!stp) return {};
  const struct stat& st = *stp;
  const std::string target = place.Path();
  const std::string base = place.name, stem = StemBeside(base);
  // Second names a stopped job left on a file it had not replaced: the file
  // itself, removed by its owner's saves only.
  if (st.st_uid == ::geteuid()) {
    for (const Found& f : CopiesIn(FolderOf(target), false))
      if (f.stem == stem && SameFile(f.st, st)) ::unlink(f.copy.c_str());
  }
  std::string text;
  std::string acl;
  const bool aclRead = access::ReadAcl(target, acl);
  // Temporary files of this file's saves: beside it, and those of its copies
  // in the user's own folders. Only the user's own are removed; another
  // user's is named where their copy would count, and otherwise left alone
  // unsaid: it may be anything of theirs.
  auto removeTemps = [&](const std::string& folder, const std::string& start) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return;
    const int dfd = ::dirfd(d);
    while (const dirent* entry = ::readdir(d)) {
      const std::string_view name = entry->d_name;
      if (name.size() != start.size() + kTokenSize + kTempEnd.size() ||
          name.substr(0, start.size()) != start || name.substr(name.size() - kTempEnd.size()) != kTempEnd ||
          !IsToken(name.substr(start.size(), kTokenSize)))
        continue;
      struct stat left {};
      if (::fstatat(dfd, entry->d_name, &left, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(left.st_mode) ||
          left.st_nlink != 1 || SameFile(left, st))
        continue;
      const std::string leftover = PathForMessage(folder + std::string(name));
      if (left.st_uid == ::geteuid()) {
        if (::unlinkat(dfd, entry->d_name, 0) != 0)
          AddLine(text, T("Một lần ghi tệp ") + PathForMessage(path) +
                            T(" bị ngắt giữa chừng đã để lại tệp tạm không xoá được: ") + leftover);
      } else if (aclRead && access::MayWrite(left.st_uid, st, acl)) {
        AddLine(text, T("Một lần ghi tệp ") + PathForMessage(path) +
                          T(" bị ngắt giữa chừng đã để lại tệp tạm của người dùng khác: ") + leftover);
      }
    }
    ::closedir(d);
  };
  removeTemps(FolderOf(target), "." + stem);
  const std::string key = FolderKey(place);
  for (const std::string& own : OwnFolders()) removeTemps(own, "." + StemOwn(key, base));
  return text;
}

}  // namespace earlier
}  // namespace qv
