#include "earliercopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "fileaccess.h"
#include "resultpath.h"
#include "tcvn3.h"

namespace qv {

const char* gVarTmpForTest = nullptr;

namespace earlier {

namespace {

constexpr size_t kTokenSize = 10;
constexpr std::string_view kCopyEnd = ".earlier", kTempEnd = ".tmp";
constexpr size_t kNameMax = NAME_MAX;

std::string BaseOf(const std::string& path) { return path.substr(FolderOf(path).size()); }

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
std::string StemBeside(const std::string& base) {
  if (base.size() + 1 + kTokenSize + kCopyEnd.size() <= kNameMax) return base + ".";
  return "qv-" + Hash(base) + ".";
}
std::string StemOwn(const std::string& folderKey, const std::string& base) {
  if (base.size() + 1 + 16 + 1 + kTokenSize + kCopyEnd.size() <= kNameMax)
    return base + "." + Hash(folderKey) + ".";
  return "qv-" + Hash(folderKey + "/" + base) + ".";
}
std::string TempName(const std::string& stem, const std::string& token) {
  return "." + stem + token + std::string(kTempEnd);
}

// The target's folder as the user's own folders know it: the same whatever
// path led to it.
std::string FolderKey(const std::string& target) {
  char* real = ::realpath(OpenableFolderOf(target).c_str(), nullptr);
  if (!real) return OpenableFolderOf(target);
  std::string key = real;
  std::free(real);
  return key;
}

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
bool MakeFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0) return errno == EEXIST;
  const size_t slash = folder.rfind('/');
  (void)SyncFolder(slash == 0 ? "/" : folder.substr(0, slash));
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

// A folder of the user's own for copies whose file's folder takes none, with
// its final "/".
struct OwnFolder {
  std::string path;
  bool whole;  // made with every missing folder above it
};

// The user's own folders, in the order they are tried: their state folder
// (state, not runtime or cache: it must outlive a power cut and no cache
// cleaner may empty it), then a folder of theirs under /var/tmp, for users
// with no home folder. /var/tmp is everyone's: that folder alone is made
// there, and used only when it is the user's and private.
std::vector<OwnFolder> OwnFolders() {
  std::vector<OwnFolder> folders;
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
    base = std::string(pw->pw_dir) + "/.local/state";
  }
  if (!base.empty()) folders.push_back({base + "/quorvil/earlier/", true});
  folders.push_back({std::string(gVarTmpForTest ? gVarTmpForTest : "/var/tmp") + "/quorvil-" +
                         std::to_string(::geteuid()) + "/",
                     false});
  return folders;
}

// Makes the own folder `folder` where it is missing. True when it is then a
// folder of the user's own.
bool MakeOwnFolder(const OwnFolder& folder) {
  const std::string path = folder.path.substr(0, folder.path.size() - 1);
  if (folder.whole) {
    for (size_t slash = 1; (slash = path.find('/', slash)) != std::string::npos; ++slash)
      if (!MakeFolder(path.substr(0, slash))) return false;
  }
  return MakeFolder(path) && IsOwnFolder(path);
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
};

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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string OpenableFolderOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  return folder.empty() ? std::string(".") : folder;
}

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems flush their folders with no word; they say EINVAL.
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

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

std::string NewToken() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
  std::string token;
  for (size_t k = 0; k < kTokenSize; ++k) token += kChars[pick(gen)];
  return token;
}

namespace {

// A new, empty file named `stem`'s temporary name in `folder`, open for writing.
int CreateTempNamed(const std::string& folder, const std::string& stem, std::string& temp,
                    mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + TempName(stem, NewToken());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  temp.clear();
  return -1;
}

// Gives the file `from` the copy's name `stem` + token + ".earlier" in
// `folder`, never over a file of that name: the save's token where that name
// is free, another one where it is taken (by anyone: a name taken never stops
// a save). `move`: the name `from` goes (a temporary file); otherwise it stays
// (the file itself, which the copy is a second name of).
bool NameCopy(const std::string& from, const std::string& folder, const std::string& stem,
              const std::string& token, bool move, std::string& copy) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = folder + stem + (attempt == 0 ? token : NewToken()) + std::string(kCopyEnd);
    SaveStep("copy-link");
    bool named = false;
    if (move) {
      named = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0;
      // A file system that cannot rename so: a second name, then the first goes.
      if (!named && errno == EINVAL && ::link(from.c_str(), name.c_str()) == 0) {
        ::unlink(from.c_str());
        named = true;
      }
    } else {
      named = ::link(from.c_str(), name.c_str()) == 0;
    }
    if (named) {
      copy = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

int CreateTemp(const std::string& target, std::string& temp, mode_t mode) {
  return CreateTempNamed(FolderOf(target), StemBeside(BaseOf(target)), temp, mode);
}

bool LinkCopy(const std::string& target, const struct stat& st, const std::string& token,
              std::string& copy) {
  if (!NameCopy(target, FolderOf(target), StemBeside(BaseOf(target)), token, false, copy))
    return false;
  struct stat made {};
  if (::lstat(copy.c_str(), &made) == 0 && SameFile(made, st)) return true;
  // Not the file that is locked: never taken for its earlier text.
  ::unlink(copy.c_str());
  copy.clear();
  errno = EBUSY;
  return false;
}

CopyResult MakeCopy(const std::string& target, const struct stat& st, const std::string& acl,
                    std::string_view bytes, const std::string& token, std::string& copy,
                    std::string& tried) {
  const std::string base = BaseOf(target);
  std::vector<OwnFolder> places{{FolderOf(target), false}};
  for (OwnFolder& own : OwnFolders()) places.push_back(std::move(own));
  tried.clear();
  for (size_t k = 0; k < places.size(); ++k) {
    const std::string& folder = places[k].path;
    const bool beside = k == 0;
    auto refused = [&] {
      if (!tried.empty()) tried += "; ";
      // The file's folder as a whole path: the user may not know the current one.
      tried += PathForMessage(beside ? FolderKey(target) : folder);
    };
    if (!beside && !MakeOwnFolder(places[k])) {
      refused();
      continue;
    }
    const std::string stem = beside ? StemBeside(base) : StemOwn(FolderKey(target), base);
    std::string temp;
    // Made for its maker alone: whatever the folder's default ACL hands down
    // gives no one any right until the copy has the file's own access.
    const int fd = CreateTempNamed(folder, stem, temp, 0600);
    if (fd < 0) {
      // A folder that takes no new file sends the copy on to the next place.
      if (beside && errno != EACCES && errno != EPERM && errno != EROFS) return CopyResult::kFailed;
      refused();
      continue;
    }
    const bool access = beside ? (access::GiveAccessOf(fd, st, acl) || access::MakePrivate(fd))
                               : access::MakePrivate(fd);
    bool ok = access;
    if (ok) SaveStep("copy-write");
    ok = ok && WriteAll(fd, bytes);
    if (ok) SaveStep("copy-fsync");
    ok = ok && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    ok = ok && NameCopy(temp, folder, stem, token, true, copy);
    const int error = errno;
    if (!ok) ::unlink(temp.c_str());
    if (!access) {
      refused();
      continue;
    }
    if (!ok) {
      errno = error ? error : EEXIST;
      return CopyResult::kFailed;
    }
    if (!SyncFolder(folder.empty() ? "." : folder)) {
      const int syncError = errno;
      ::unlink(copy.c_str());
      copy.clear();
      errno = syncError;
      return CopyResult::kFailed;
    }
    return CopyResult::kMade;
  }
  errno = EACCES;
  return CopyResult::kNowhere;
}

std::string Notice(const std::string& path, const std::string& target, const struct stat& st) {
  const std::string folder = FolderOf(target), base = BaseOf(target), key = FolderKey(target);
  // Beside the file, and in the user's own folders that exist.
  std::vector<Found> found = CopiesIn(folder, false);
  for (const OwnFolder& own : OwnFolders()) {
    if (!IsOwnFolder(own.path.substr(0, own.path.size() - 1))) continue;
    std::vector<Found> more = CopiesIn(own.path, true);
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
    if (!SameFile(f.st, st)) AddLine(text, LeftLine(path, f.copy));
    if (std::find(tokens.begin(), tokens.end(), f.token) == tokens.end()) tokens.push_back(f.token);
  }
  // A save of several files stopped midway: what it did to each of them.
  for (const std::string& token : tokens) {
    std::vector<Member> members;
    bool thisReplaced = false;
    for (const Found& f : found) {
      if (f.token != token) continue;
      const std::string name = fileOf(f);
      if (name == base) {
        thisReplaced = thisReplaced || !SameFile(f.st, st);
        continue;
      }
      if (name.empty() || name.find('/') != std::string::npos) continue;
      struct stat other {};
      if (::lstat((folder + name).c_str(), &other) != 0 || !S_ISREG(other.st_mode) ||
          !Trusted(f, folder + name, other))
        continue;
      members.push_back({folder + name, f.copy, !SameFile(f.st, other)});
    }
    if (members.empty()) continue;
    const bool anyReplaced =
        thisReplaced || std::any_of(members.begin(), members.end(), [](const Member& m) { return m.replaced; });
    if (!anyReplaced) continue;
    for (const Member& m : members)
      if (m.replaced) AddLine(text, LeftLine(m.file, m.copy));
    if (!thisReplaced) members.insert(members.begin(), {path, {}, false});
    for (const Member& m : members)
      if (!m.replaced)
        AddLine(text, T("Lần ghi bị ngắt đó chưa thay tệp ") + PathForMessage(m.file) +
                          T("; tệp này vẫn giữ nội dung trước đó."));
  }
  return text;
}

std::string Tidy(const std::string& path, const std::string& target, const struct stat& st) {
  const std::string base = BaseOf(target), stem = StemBeside(base);
  for (const Found& f : CopiesIn(FolderOf(target), false))
    if (f.stem == stem && SameFile(f.st, st)) ::unlink(f.copy.c_str());
  std::string text;
  // Temporary files of this file's saves: beside it, and those of its copies
  // in the user's own folders.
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
      if (::fstatat(dfd, entry->d_name, &left, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(left.st_mode)) continue;
      if (::unlinkat(dfd, entry->d_name, 0) != 0 && !SameFile(left, st))
        AddLine(text, T("Một lần ghi tệp ") + PathForMessage(path) +
                          T(" bị ngắt giữa chừng đã để lại tệp tạm không xoá được: ") +
                          PathForMessage(folder + std::string(name)));
    }
    ::closedir(d);
  };
  removeTemps(FolderOf(target), "." + stem);
  const std::string key = FolderKey(target);
  for (const OwnFolder& own : OwnFolders())
    if (IsOwnFolder(own.path.substr(0, own.path.size() - 1))) removeTemps(own.path, "." + StemOwn(key, base));
  return text;
}

}  // namespace earlier
}  // namespace qv
