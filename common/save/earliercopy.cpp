#include "earliercopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fileaccess.h"
#include "newtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"

namespace qv {

const char* gVarTmpForTest = nullptr;
void (*gFolderListedForTest)(const std::string& folder) = nullptr;

namespace earlier {

namespace {

using newtext::Hash;
using newtext::IsToken;
using newtext::kHashSize;
using newtext::kTokenSize;
using newtext::OpenFolder;
using newtext::SyncFolder;
using newtext::StemBeside;
using newtext::TempName;
using newtext::WithFreshToken;
using newtext::Fresh;

constexpr std::string_view kCopyEnd = ".earlier";
constexpr size_t kNameMax = NAME_MAX;

// What every name of a file's copies or temporary files begins with, up to the
// token: beside the file, its own name; in the user's own folders, its name and
// its folder's hash, as those folders hold copies of files of every folder. A
// name too long for that gives way to a hash of it, which only the folder's
// listing turns back into the name.
bool HashedBeside(std::string_view base) { return newtext::TooLongBeside(base, kCopyEnd); }
bool HashedOwn(std::string_view base) {
  return base.size() + 1 + kHashSize + 1 + kTokenSize + kCopyEnd.size() > kNameMax;
}

std::string StemOwn(const std::string& folderKey, const std::string& base) {
  return HashedOwn(base) ? "qv-" + Hash(folderKey + "/" + base) + "." : base + "." + Hash(folderKey) + ".";
}

// The folder as a whole path, for messages (the user may not know the current
// folder) and for keys: where the folder held open is now.
std::string WholeFolder(const Place& place) {
  std::string whole(PATH_MAX, '\0');
  const ssize_t got = ::readlink(access::HeldPath(place.dir).c_str(), whole.data(), whole.size());
  if (got > 0 && static_cast<size_t>(got) < whole.size()) {
    whole.resize(static_cast<size_t>(got));
    return whole;
  }
  // No /proc: the way the walk came, from the current folder. Its text names
  // real folders and ".." alone (a link's text stands for the link), so read
  // as the system reads it, it is the path /proc would give.
  std::string way = place.folder;
  if (way.empty() || way.front() != '/') {
    if (::getcwd(whole.data(), whole.size()) == nullptr) return place.folder.empty() ? "." : place.folder;
    way = whole.c_str() + ("/" + way);
  }
  way = std::filesystem::path(way).lexically_normal().string();
  if (way.size() > 1 && way.back() == '/') way.pop_back();
  return way;
}

// What the disk of the folder open as `dir` (of status `st`) is known by,
// whichever device it is mounted through this time.
std::string DiskOf(int dir, const struct statx& st) {
  char text[2 * 16 + 8];
  // The kernel's own encoding of a device number, which some file systems
  // report as their id.
  const uint64_t major = st.stx_dev_major, minor = st.stx_dev_minor;
  const uint64_t device = (minor & 0xff) | (major << 8) | ((minor & ~0xffull) << 12);
  struct statfs fs {};
  uint32_t id[2] = {0, 0};
  if (::fstatfs(dir, &fs) == 0) std::memcpy(id, &fs.f_fsid, sizeof id);
  const uint64_t fsid = id[0] | static_cast<uint64_t>(id[1]) << 32;
  if (fsid != 0 && fsid != device) {
    std::snprintf(text, sizeof text, "id%016llx", static_cast<unsigned long long>(fsid));
    return text;
  }
  // The file system's UUID, asked through a descriptor that may read the
  // folder (not one opened as a path).
  struct Uuid {
    uint8_t size;
    uint8_t bytes[16];
  } uuid{};
  constexpr unsigned long kGetUuid = _IOR(0x15, 0, Uuid);
  if (const int fd = OpenFolder(dir); fd >= 0) {
    const bool got = ::ioctl(fd, kGetUuid, &uuid) == 0 && uuid.size <= sizeof uuid.bytes;
    ::close(fd);
    if (got && std::any_of(uuid.bytes, uuid.bytes + uuid.size, [](uint8_t b) { return b != 0; })) {
      std::string hex = "uuid";
      for (size_t k = 0; k < uuid.size; ++k) {
        std::snprintf(text, sizeof text, "%02x", uuid.bytes[k]);
        hex += text;
      }
      return hex;
    }
  }
  return "dev" + std::to_string(major) + ":" + std::to_string(minor);
}

// The file's folder as the user's own folders know it: by what the folder is,
// not by its path, so that a copy stays with its folder when that is renamed
// or moved on its disk, and is never taken for a file of another folder that
// comes to bear the old path. The disk is known by what stays the same
// whichever device it is mounted through (a loop device, a USB disk, device
// mapper): the id its file system reports (ext4 and btrfs make it from their
// UUID, btrfs one for each subvolume; tmpfs and overlay have one of their
// own); where that id is none or the device number again (xfs, vfat), the
// UUID the file system reports for a folder its user may read (xfs does);
// else the device number, which a remount may change. On the disk, the
// folder's inode, and its birth time, which tells a new folder from a removed
// one whose inode number it got. A disk that keeps no birth times (ext4 made
// with 128-byte inodes, many network file systems) cannot tell them apart:
// there the folder's whole path is part of the key too, and a copy is named
// only while its folder keeps its path.
std::string FolderKey(const Place& place) {
  struct statx st {};
  if (::statx(place.dir, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0) return WholeFolder(place);
  std::string key = DiskOf(place.dir, st) + ":" + std::to_string(st.stx_ino) + ":";
  if (st.stx_mask & STATX_BTIME)
    return key + std::to_string(st.stx_btime.tv_sec) + "." + std::to_string(st.stx_btime.tv_nsec);
  return key + WholeFolder(place);
}

// A name of a copy split at its token: "<stem><token>.earlier". False for
// any other name.
bool SplitCopyName(std::string_view name, std::string& stem, std::string& token) {
  return newtext::SplitName(name, "", kCopyEnd, stem, token);
}

// Flushes the folder `folder` names (the user's own folders, and those above
// them, are reached by their paths).
bool SyncFolderPath(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool ok = SyncFolder(dir);
  KeepingErrno([&] { ::close(dir); });
  return ok;
}

// Makes `folder` (without its final "/") unless it exists, 0700, and flushes
// its parent so that the new folder outlives a power cut.
bool MakeFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0) return errno == EEXIST;
  const size_t slash = folder.rfind('/');
  (void)SyncFolderPath(slash == 0 ? "/" : folder.substr(0, slash));
  return true;
}

// Whether `folder` is a folder of the user's own that no one else may make
// names in: not a link, theirs, and no one but they and root may write it.
bool IsOwnFolder(const std::string& folder) {
  struct stat st {};
  std::string acl;
  if (::lstat(folder.c_str(), &st) != 0 || !access::ReadAcl(folder, acl)) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || access::OthersMayWrite(::geteuid(), st, acl)) {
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
  if (gFolderListedForTest) gFolderListedForTest(VarTmp());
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

// The user's own folders that exist, where copies are looked for: the state
// folder, then those under /var/tmp (`varTmp`, /var/tmp listed once).
std::vector<std::string> OwnFolders(const std::vector<std::string>& varTmp) {
  std::vector<std::string> folders;
  const std::string state = StateFolder();
  if (!state.empty() && IsOwnFolder(state.substr(0, state.size() - 1))) folders.push_back(state);
  folders.insert(folders.end(), varTmp.begin(), varTmp.end());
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

// A folder of the user's own under /var/tmp, made where there is none; `own`
// those this save has found there already (see OwnVarTmpFolders), and any it
// makes. False (errno set) when /var/tmp takes no folder of theirs.
bool MakeVarTmpFolder(std::string& folder, std::vector<std::string>& own) {
  const std::string plain = VarTmp() + VarTmpName();
  folder = plain + "/";
  if (MakeFolder(plain) && IsOwnFolder(plain)) return true;
  // Someone else holds the plain name (a folder, a file or a link of theirs).
  const auto standIn = std::find_if(own.begin(), own.end(), [&](const std::string& f) {
    return f != folder && IsOwnFolder(f.substr(0, f.size() - 1));
  });
  if (standIn != own.end()) {
    folder = *standIn;
    return true;
  }
  const Fresh made = WithFreshToken([&](const std::string& token) {
    const std::string standIn = plain + "-" + token;
    folder = standIn + "/";
    if (::mkdir(standIn.c_str(), 0700) != 0) return false;
    (void)SyncFolderPath(VarTmp());
    return IsOwnFolder(standIn);
  });
  if (made != Fresh::kDone) {
    // Said as the folder tried first: a stand-in's name that was never made
    // would name nothing, and another each time.
    folder = plain + "/";
    return false;
  }
  own.push_back(folder);
  return true;
}

// A name of a save's found in a folder: a copy or a temporary file.
struct Listed {
  std::string name;  // in the folder
  std::string stem, token;
  bool temp = false;
};

// A folder as a survey found it, listed once.
struct Listing {
  int dir = -1;        // the folder, open as a path; the survey's own
  std::string shown;   // as messages name it, with its final "/"
  bool own = false;    // one of the user's own folders
  struct stat st {};   // beside a file: what the folder is
  std::string key;     // beside a file: FolderKey
  std::vector<Listed> names;
  // Beside a file: the stems that stand for names of the folder too long to
  // begin their copies' names, and those names; of copies beside the file and
  // of copies in the user's own folders.
  std::map<std::string, std::string> besideStems, ownStems;
};

// Lists `l` once: its copies and temporary files, and, beside a file, the
// names long enough to be hashed in them. A folder its user may write but not
// read (a drop box) cannot be listed: nothing is found there.
void List(Listing& l) {
  if (gFolderListedForTest) gFolderListedForTest(l.shown);
  const int fd = OpenFolder(l.dir);
  if (fd < 0) return;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view name = entry->d_name;
    Listed x;
    x.temp = newtext::SplitTempName(name, x.stem, x.token);
    if (x.temp || SplitCopyName(name, x.stem, x.token)) {
      x.name = name;
      l.names.push_back(std::move(x));
    }
    if (l.own || !HashedOwn(name)) continue;
    const std::string base(name);
    l.ownStems.emplace(StemOwn(l.key, base), base);
    if (HashedBeside(base)) l.besideStems.emplace(StemBeside(base), base);
  }
  ::closedir(d);
  std::sort(l.names.begin(), l.names.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
}

// A copy a survey found, as it is now, and the file of the folder `beside`
// that it is a copy of.
struct Found {
  const Listing* in;
  const Listed* listed;
  std::string file;  // a name in the folder `beside`
  struct stat st {};
  std::string Shown() const { return in->shown + listed->name; }
};

// The name in the folder `beside` of the file that the copy `x` of the folder
// `in` is a copy of; empty for a file of another folder.
std::string FileOf(const Listing& beside, const Listing& in, const Listed& x) {
  const std::map<std::string, std::string>& hashed = in.own ? beside.ownStems : beside.besideStems;
  if (const auto it = hashed.find(x.stem); it != hashed.end()) return it->second;
  if (!in.own) return x.stem.substr(0, x.stem.size() - 1);
  const std::string suffix = "." + Hash(beside.key) + ".";
  if (x.stem.size() > suffix.size() && x.stem.compare(x.stem.size() - suffix.size(), suffix.size(), suffix) == 0)
    return x.stem.substr(0, x.stem.size() - suffix.size());
  return {};
}

// Whether the user `uid` may write the file `name` of the folder `dir` (status
// `st`). Its owner and root may whatever its ACL, which is then not read:
// without /proc on a kernel older than 6.13, it cannot be for a file the user
// may not read, and what a notice says must not hang on that.
bool MayWriteFile(uid_t uid, int dir, const std::string& name, const struct stat& st) {
  if (uid == 0 || uid == st.st_uid) return true;
  std::string acl;
  return access::ReadAcl(dir, name, acl) && access::MayWrite(uid, st, acl);
}

// Whether the file of status `st`, found in `in` as `x`, has its other name
// there as the save's name of the other kind (a temporary file's for a copy,
// a copy's for a temporary file) of the same file: a save stopped just after
// the new file took the name leaves the earlier file under both its copy's
// and the new file's temporary name, until the temporary name goes.
bool PairedName(const Listing& in, const Listed& x, const struct stat& st, bool otherIsCopy) {
  if (in.own) return false;
  for (const Listed& other : in.names) {
    if (other.temp == otherIsCopy || other.stem != x.stem) continue;
    if (Holds(in.dir, other.name, &st)) return true;
  }
  return false;
}

// Whether `copy` may be taken for a copy of the file `name` of the folder
// `dir` (status `st`): a regular file of one name, unless it is the file
// itself (a save of several files stopped before it replaced this one); in the
// user's own folders, only their own; beside the file, one that belongs to a
// user who may write the file, so that no one else can have a file named as
// its earlier text.
bool Counts(const Found& copy, int dir, const std::string& name, const struct stat& st) {
  // Another file's name; or a save's copy that still has its temporary name
  // too (see PairedName).
  if (!SameFile(copy.st, st) && copy.st.st_nlink != 1 &&
      !(copy.st.st_nlink == 2 && PairedName(*copy.in, *copy.listed, copy.st, false)))
    return false;
  if (copy.in->own) return copy.st.st_uid == ::geteuid();
  return MayWriteFile(copy.st.st_uid, dir, name, st);
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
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

// A file of a stopped job and what the job's copies say of it.
struct Member {
  std::string file;  // as the message names it
  std::string copy;
  bool replaced;     // the copy is not the file itself
  timespec changed;  // when the file last changed (its ctime)
};
struct Job {
  std::vector<Member> members;
  std::optional<timespec> stopped;  // none when it replaced none of them
};

}  // namespace

struct Survey::Data {
  std::vector<Listing> folders;  // beside the files, then the user's own
  std::vector<std::string> varTmp;  // the user's own under /var/tmp
  ~Data() {
    for (const Listing& l : folders) ::close(l.dir);
  }
  Listing* Beside(const Place& place) {
    struct stat st {};
    if (::fstat(place.dir, &st) != 0) return nullptr;
    for (Listing& l : folders)
      if (!l.own && SameFile(l.st, st)) return &l;
    return nullptr;
  }

  // The copies, as they are now, that the survey found beside the files of
  // the folder `beside` and in the user's own folders for them.
  std::vector<Found> CopiesFor(const Listing& beside) const {
    std::vector<Found> found;
    for (const Listing& in : folders) {
      if (!in.own && &in != &beside) continue;
      for (const Listed& x : in.names) {
        if (x.temp) continue;
        Found f{&in, &x, FileOf(beside, in, x)};
        if (f.file.empty() || f.file.find('/') != std::string::npos) continue;
        if (::fstatat(in.dir, x.name.c_str(), &f.st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(f.st.st_mode))
          continue;
        found.push_back(std::move(f));
      }
    }
    return found;
  }
};

namespace {

// The job of `token` that stopped midway over the file `place` (status `st`,
// named `path`) and the other files of its folder, as `found` tells it. It
// stopped no earlier than its replaced files' copies lost their last other
// name, which was after it had named every file it had not replaced yet.
Job JobOf(const std::string& token, const std::vector<Found>& found, const std::string& path,
          const Place& place, const struct stat& st) {
  Job job;
  auto replacedAt = [&job](const struct stat& copy) {
    if (!job.stopped || Before(copy.st_ctim, *job.stopped)) job.stopped = copy.st_ctim;
  };
  bool thisReplaced = false;
  for (const Found& f : found) {
    if (f.listed->token != token) continue;
    if (f.file == place.name) {
      if (!SameFile(f.st, st) && Counts(f, place.dir, place.name, st)) {
        thisReplaced = true;
        replacedAt(f.st);
      }
      continue;
    }
    struct stat other {};
    if (::fstatat(place.dir, f.file.c_str(), &other, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(other.st_mode) ||
        !Counts(f, place.dir, f.file, other))
      continue;
    const bool itself = SameFile(f.st, other);
    if (!itself) replacedAt(f.st);
    job.members.push_back({place.folder + f.file, f.Shown(), !itself, other.st_ctim});
  }
  if (!thisReplaced) job.members.insert(job.members.begin(), {path, {}, false, st.st_ctim});
  return job;
}

// What a stopped job did to each of its files: where the earlier text of each
// file it replaced is, and which files it did not replace. A file not
// replaced holds its earlier text only while nothing has changed it since: a
// later save may have written it in place.
void TellJob(std::string& text, const Job& job) {
  if (!job.stopped) return;  // it replaced none of them: nothing to tell
  for (const Member& m : job.members)
    if (m.replaced) AddLines(text, LeftLine(m.file, m.copy));
  for (const Member& m : job.members)
    if (!m.replaced && !Before(*job.stopped, m.changed))
      AddLines(text, T("Lần ghi bị ngắt đó chưa thay tệp ") + PathForMessage(m.file) +
                        T("; tệp này vẫn giữ nội dung trước đó."));
}

}  // namespace

Survey::Survey(const std::vector<Place>& places) : data_(new Data) {
  for (const Place& place : places) {
    struct stat st {};
    if (::fstat(place.dir, &st) != 0 || data_->Beside(place)) continue;
    Listing l;
    l.dir = ::fcntl(place.dir, F_DUPFD_CLOEXEC, 0);
    if (l.dir < 0) continue;
    l.shown = place.folder;
    l.st = st;
    l.key = FolderKey(place);
    List(l);
    data_->folders.push_back(std::move(l));
  }
  data_->varTmp = OwnVarTmpFolders();
  for (const std::string& own : OwnFolders(data_->varTmp)) {
    Listing l;
    l.own = true;
    l.shown = own;
    l.dir = ::open(own.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (l.dir < 0) continue;
    List(l);
    data_->folders.push_back(std::move(l));
  }
}

Survey::~Survey() { delete data_; }

std::string Survey::Notice(const std::string& path, const Place& place, const struct stat& st) const {
  const Listing* beside = data_->Beside(place);
  if (!beside) return {};
  const std::vector<Found> found = data_->CopiesFor(*beside);
  std::string text;
  std::vector<std::string> tokens;
  for (const Found& f : found) {
    if (f.file != place.name || !Counts(f, place.dir, place.name, st)) continue;
    if (!SameFile(f.st, st)) AddLines(text, LeftLine(path, f.Shown()));
    if (std::find(tokens.begin(), tokens.end(), f.listed->token) == tokens.end())
      tokens.push_back(f.listed->token);
  }
  // A save of several files stopped midway: what it did to each of them.
  for (const std::string& token : tokens) TellJob(text, JobOf(token, found, path, place, st));
  return text;
}

std::string Survey::Tidy(const std::string& path, const Place& place, const struct stat* st) {
  Listing* beside = data_->Beside(place);
  if (!beside) return {};
  const std::string stem = StemBeside(place.name);
  const newtext::Namer temps = newtext::TempNames(stem);
  // Second names a stopped job left on a file it had not replaced: the file
  // itself, removed by its owner's saves only, and only while it keeps its
  // own name.
  if (st && st->st_uid == ::geteuid()) {
    std::erase_if(beside->names, [&](const Listed& x) {
      std::string kept;
      return !x.temp && x.stem == stem && Holds(beside->dir, x.name, st) &&
             newtext::RemoveOwn(beside->dir, x.name, *st, CopyNames(stem), kept, true, &temps) ==
                 newtext::Took::kRemoved;
    });
  }
  std::string text;
  // Temporary files of this file's saves: beside it, and those of its copies
  // in the user's own folders (see newtext::TidyTemp).
  auto mayWrite = [&](uid_t uid) { return st && MayWriteFile(uid, place.dir, place.name, *st); };
  auto tidy = [&](Listing& l, const std::string& tempStem) {
    std::erase_if(l.names, [&](const Listed& x) {
      if (!x.temp || x.stem != tempStem) return false;
      auto paired = [&](const struct stat& left) { return PairedName(l, x, left, true); };
      return newtext::TidyTemp(l.dir, l.shown, x.name, tempStem, path, st, paired, mayWrite, text);
    });
  };
  tidy(*beside, stem);
  const std::string ownStem = StemOwn(beside->key, place.name);
  for (Listing& l : data_->folders)
    if (l.own) tidy(l, ownStem);
  return text;
}

namespace {

// Gives the file `from` (a name in `dir`; or, with `move` false, the file
// open as `fd`) the copy's name `stem` + `token` + ".earlier" in `dir`, never
// over a file of that name: EEXIST when it is taken. `move`: the name `from`
// goes (a temporary file, renamed as newtext::RenameFree renames); otherwise
// the very file held open gets one more name, through /proc. Never by the
// name `from`: what a name holds by the time it is linked may be another
// program's file, and a link, once made, gives that file a copy's name.
// Without /proc, or where the file has no name left, ENOENT: its earlier text
// is then written from the bytes the save holds.
bool NameCopy(int dir, const std::string& from, int fd, const std::string& stem, const std::string& token,
              bool move, std::string& copy) {
  const std::string name = stem + token + std::string(kCopyEnd);
  SaveStep("copy-link");
  const bool named =
      move ? newtext::RenameFree(dir, from, name)
           : ::linkat(AT_FDCWD, access::HeldPath(fd).c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  if (named) copy = name;
  return named;
}

// Whether `named`, the status of the name a link of the file held open just
// made, is that file on a disk that shows each name of a file as a file of its
// own (sshfs gives each name its own inode number, and one link each): the
// held file, of status `held` now and `before` the link, has no more links
// than before, which a disk that shows links always gives it, and the name is
// a regular file of one link and the held file's size, times, owner and mode.
bool LinkShownApart(const struct stat& before, const struct stat& held, const struct stat& named) {
  return held.st_nlink <= before.st_nlink && S_ISREG(named.st_mode) && named.st_nlink == 1 &&
         named.st_dev == held.st_dev && named.st_size == held.st_size && named.st_mode == held.st_mode &&
         named.st_uid == held.st_uid && named.st_gid == held.st_gid &&
         named.st_mtim.tv_sec == held.st_mtim.tv_sec && named.st_mtim.tv_nsec == held.st_mtim.tv_nsec;
}

// Writes a copy of `bytes` in `place`'s folder as `stem` + `token`: made for
// its maker alone, given `access` (which may then open it to those who may
// read the file), written, flushed, named and its name flushed, and `held`
// open. kMade; kTaken (the name is someone's); or kNowhere with errno, the
// folder taking no copy.
CopyResult CopyIn(const Place& place, const std::string& stem, const std::string& token,
                  std::string_view bytes, const std::function<bool(int)>& access, std::string& copy,
                  struct stat& made, Held& held) {
  using newtext::NewFile;
  std::string temp;
  NewFile how = NewFile::kMade;
  // Made 0600: whatever the folder's default ACL hands down gives no one any
  // right until the copy has the file's own access.
  auto give = [&access](int fd) {
    SaveStep("copy-access");
    return access(fd);
  };
  const int fd =
      newtext::WriteNew(place, stem, 0600, give, bytes, [](int) { return true; }, "copy", temp, how);
  if (fd < 0) return how == NewFile::kNoRandom ? CopyResult::kNoRandom : CopyResult::kNowhere;
  const bool named = ::fstat(fd, &made) == 0 && NameCopy(place.dir, temp, -1, stem, token, true, copy);
  // Named as a copy, it is earlier text, no save's temporary new text: the
  // mark goes, so that no later save removes it unsaid whatever name a
  // failure moves it to.
  if (named) newtext::Unmark(fd);
  std::string kept;
  if (!named) {
    const bool taken = errno == EEXIST;
    KeepingErrno([&] {
      ::close(fd);
      (void)newtext::RemoveOwn(place.dir, temp, made, newtext::TempNames(stem), kept);
    });
    return taken ? CopyResult::kTaken : CopyResult::kNowhere;
  }
  // The close still says what a network folder found writing the copy out.
  const int keep = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (::close(fd) != 0 || !SyncFolder(place.dir)) {
    if (keep >= 0) ::close(keep);
    const newtext::Namer temps = newtext::TempNames(stem);
    KeepingErrno([&] { (void)newtext::RemoveOwn(place.dir, copy, made, CopyNames(stem), kept, false, &temps);
    });
    copy.clear();
    return CopyResult::kNowhere;
  }
  held = Held(keep);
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
  struct stat made {};
  Held held;
  const CopyResult result = CopyIn(own, stem, token, bytes, access::MakePrivate, name, made, held);
  KeepingErrno([&] { ::close(own.dir); });
  if (result == CopyResult::kMade) copy = {-1, folder + name, folder + name, stem, made, std::move(held)};
  return result;
}

}  // namespace

void Held::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

newtext::Namer CopyNames(const std::string& stem) {
  return [stem](const std::string& token) { return stem + token + std::string(kCopyEnd); };
}

newtext::Took RemoveCopy(Copy& copy, std::string& kept) {
  kept.clear();
  if (copy.Empty()) return newtext::Took::kNone;
  const newtext::Namer temps = newtext::TempNames(copy.stem);
  const newtext::Took took =
      newtext::RemoveOwn(copy.dir, copy.name, copy.st, CopyNames(copy.stem), kept, false, &temps);
  copy = {};
  return took;
}

bool LinkCopy(const Place& place, int fd, const struct stat& st, const std::string& token,
              std::string& copy, std::string& other) {
  other.clear();
  const std::string stem = StemBeside(place.name);
  struct stat before {};
  if (::fstat(fd, &before) != 0 || !NameCopy(place.dir, place.name, fd, stem, token, false, copy)) return false;
  SaveStep("copy-linked");
  if (Holds(place.dir, copy, &st)) return true;
  // A disk whose second names show no identity (a network folder): no later
  // look by identity could tell the copy for what it is, so it is no copy.
  // Nothing can tell the name just made from a file another program put
  // under it since; the nearest is a look at what it holds just before its
  // removal, which goes only where that is the held file as far as this disk
  // shows it. The earlier text is then written from the bytes the save holds.
  // Both are looked at as the disk holds them now: a network folder's client
  // shows the held file as it last fetched it, and the new name as the
  // server has it, and a change of the file's mode on the server a moment
  // ago would set the two apart.
  struct stat held {}, named {};
  if (errno == EBUSY && access::FreshStatus(fd, place.dir, place.name, held) &&
      access::StatusNow(place.dir, copy, named) && LinkShownApart(before, held, named)) {
    SaveStep("copy-unlink-apart");
    if (::unlinkat(place.dir, copy.c_str(), 0) == 0) {
      copy.clear();
      errno = EOPNOTSUPP;
      return false;
    }
    // The name this save just made stays: the caller says so, and why.
    return false;
  }
  // Not the file that is locked (another file took the name it was linked
  // by, or the name could not be looked at): never taken for its earlier
  // text. The name goes where it is a second name of the locked file, judged
  // by that file; anything else goes to a temporary name, which no later save
  // takes for a copy, and is said.
  const newtext::Namer temps = newtext::TempNames(stem);
  if (newtext::RemoveOwn(place.dir, copy, st, temps, other, true, &temps) != newtext::Took::kOther) other.clear();
  if (other.empty()) copy.clear();
  errno = EBUSY;
  return false;
}

CopyResult Survey::MakeCopy(const Place& place, const struct stat& st, const std::string& acl,
                            std::string_view bytes, const std::string& token, bool beside, Copy& copy,
                            std::vector<Refused>& tried) {
  const std::string& base = place.name;
  tried.clear();
  // Beside the file, with the file's own access.
  if (beside) {
    std::string name;
    struct stat made {};
    Held held;
    const CopyResult besideResult = CopyIn(
        place, StemBeside(base), token, bytes,
        [&](int fd) { return access::GiveAccessOf(fd, st, acl) || access::MakePrivate(fd); }, name, made, held);
    if (besideResult == CopyResult::kMade)
      copy = {place.dir, name, place.folder + name, StemBeside(base), made, std::move(held)};
    if (besideResult != CopyResult::kNowhere) return besideResult;
    // Any reason at all, a full disk included, sends the copy on to the next
    // place: a save the user may make is never stopped by one place.
    // Kept before the folder's name is read, which may set errno.
    const int error = errno;
    tried.push_back({WholeFolder(place), error});
  }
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
  const bool made = MakeVarTmpFolder(varTmp, data_->varTmp);
  const CopyResult result = own(varTmp, made);
  if (result != CopyResult::kNowhere) return result;
  errno = EACCES;
  return CopyResult::kNowhere;
}

}  // namespace earlier
}  // namespace qv
