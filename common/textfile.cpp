#include "textfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "earliercopy.h"
#include "fileaccess.h"
#include "resultpath.h"
#include "tcvn3.h"

namespace qv {

namespace earlier {
// Until a save works through the folders it holds open: its steps by path.
std::string OpenableFolderOf(const std::string& path);
bool SyncFolder(const std::string& folder);
int CreateTemp(const std::string& target, std::string& temp, mode_t mode);
}  // namespace earlier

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

using earlier::FolderOf;
using earlier::OpenableFolderOf;
using earlier::SaveStep;
using earlier::SyncFolder;
using earlier::WriteAll;

// Whether a save may follow the link `link` (its lstat in `st`): in a folder
// that users besides the saver may write, sticky or not, anyone of them could
// have planted it to send the save into a file of the saver's, so only a link
// of the saver's own, of the folder's owner or of root is followed (the
// system's own guard covers sticky folders alone, and may be off).
bool MayFollow(const std::string& link, const struct stat& st) {
  const uid_t me = ::geteuid();
  if (st.st_uid == me || st.st_uid == 0) return true;
  const std::string folderPath = OpenableFolderOf(link);
  struct stat folder {};
  std::string acl;
  if (::stat(folderPath.c_str(), &folder) != 0 || !access::ReadAcl(folderPath + "/.", acl)) return false;
  return st.st_uid == folder.st_uid || !access::OthersMayWrite(me, folder, acl);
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
// file that is to replace an earlier file (`earlier`, open as `earlierFd`) is
// made for its maker alone (0600: a folder's default ACL then hands no one any
// right either), then takes on the earlier file's owner, group, ACL and user.*
// attributes, so that at no instant can anyone open it whom the earlier file
// shuts out: a descriptor opened then would read, or write, the new text once
// it has the file's name. A file that could not carry them all (a user cannot
// give a file away, nor to a group they are no member of) would take the
// earlier file from its owner or its group, so it is removed before any byte
// is written and kCannotCarry tells the caller to write in place. The bytes go
// before the mode: a write by an ordinary user clears the set-user and
// set-group bits, and the mode then puts them back. A new file gets from the
// start the access it will keep.
TempResult WriteTemp(const std::string& target, int earlierFd, const struct stat* earlier,
                     std::string_view content, std::string& temp) {
  const int fd = earlier::CreateTemp(target, temp, earlier ? 0600 : 0666);
  if (fd < 0) return TempResult::kFolderRefused;
  TempResult result = TempResult::kWritten;
  bool ok = true;
  if (earlier) {
    struct stat made {};
    std::string acl;
    auto same = [&made, earlier] {
      return made.st_uid == earlier->st_uid && made.st_gid == earlier->st_gid;
    };
    SaveStep("temp-owner");
    if (::fstat(fd, &made) == 0 && !same()) (void)::fchown(fd, earlier->st_uid, earlier->st_gid);
    bool carried = ::fstat(fd, &made) == 0 && same() && access::ReadAcl(earlierFd, acl);
    if (carried) SaveStep("temp-acl");
    carried = carried && access::SetAcl(fd, acl);
    if (carried) SaveStep("temp-attributes");
    carried = carried && CopyUserAttributes(earlierFd, fd);
    if (!carried) {
      result = TempResult::kCannotCarry;
      ok = false;
    }
  }
  if (ok) SaveStep("temp-write");
  ok = ok && WriteAll(fd, content);
  if (ok && earlier) SaveStep("temp-mode");
  if (ok && earlier) ok = ::fchmod(fd, earlier->st_mode & 07777) == 0;
  // A result must be whole on disk before it replaces the earlier one.
  if (ok) SaveStep("temp-fsync");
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
  if (ok) SaveStep("inplace-write");
  ok = ok && WriteAll(fd, content);
  if (ok) SaveStep("inplace-truncate");
  ok = ok && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0;
  if (ok) SaveStep("inplace-fsync");
  ok = ok && ::fsync(fd) == 0;
  const int error = errno;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) != mode) (void)::fchmod(fd, mode);
  errno = error;
  return ok;
}

// Adds `lines` to `text`, each line not there yet: a job's files may name the
// same copies.
void AddLines(std::string& text, const std::string& lines) {
  for (const std::string& line : SplitLines(lines)) {
    if (line.empty() || ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos) continue;
    if (!text.empty()) text += "\n";
    text += line;
  }
}

// The folder of `target` held open, and the target's name in it.
struct HeldPlace {
  explicit HeldPlace(const std::string& target) {
    place.folder = FolderOf(target);
    place.name = target.substr(place.folder.size());
    place.dir = ::open(OpenableFolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  ~HeldPlace() {
    if (place.dir >= 0) ::close(place.dir);
  }
  HeldPlace(const HeldPlace&) = delete;
  HeldPlace& operator=(const HeldPlace&) = delete;
  earlier::Place place;
};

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
    case SaveReason::kNoCopy:
      return T("không nơi nào nhận bản sao nội dung trước đó của tệp, đã thử: ") + failure.tried;
    case SaveReason::kNoRead:
      return T("không có quyền đọc tệp để giữ bản sao nội dung trước đó");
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
  if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const HeldPlace held(target);
  if (held.place.dir < 0) return {};
  const earlier::Survey survey({held.place});
  return survey.Notice(path, held.place, st);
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

bool PendingFiles::Commit() {
  failed_.clear();
  failure_ = {};
  refusal_ = {};
  if (!earlier::NewToken(token_)) {
    failure_ = FailureOf(errno);
    return false;
  }
  if (!Lock()) {
    Discard();
    return false;
  }
  std::vector<std::unique_ptr<HeldPlace>> held;
  std::vector<earlier::Place> places;
  for (const Entry& e : entries_) {
    held.push_back(std::make_unique<HeldPlace>(e.target));
    if (held.back()->place.dir >= 0) places.push_back(held.back()->place);
  }
  earlier::Survey survey(places);
  // What is said if the save fails, which puts every file back.
  failure_.notice = LeftoverCopies(survey);
  const std::string untidy = TidyLeftovers(survey);
  AddLines(failure_.notice, untidy);
  for (Entry& e : entries_)
    if (!Write(e)) return Fail(e);
  if (!KeepAll()) return false;
  for (Entry& e : entries_)
    if (!Replace(e)) return Fail(e);
  if (!Flush()) return Fail(entries_.front());
  // Every new text is whole on disk: the copies of the earlier ones may go.
  for (Entry& e : entries_) e.replaced = false;
  Discard();
  // Said as things now stand: this save has changed files that an earlier
  // stopped one had left holding their earlier text.
  failure_.notice = LeftoverCopies(survey);
  AddLines(failure_.notice, untidy);
  return true;
}

// Resolve and lock: every target is found past its links, and every existing
// one opened for writing (a file its user may not write, or a name that leads
// to no regular file, is refused here, before anything changes) and locked, in
// the order of their identities, so that two jobs that share files never wait
// on each other in a circle. A run that held a lock may have replaced the file
// meanwhile: then the names are looked up again.
bool PendingFiles::Lock() {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    for (Entry& e : entries_)
      if (!Open(e)) return false;
    if (!LockInOrder(deadline)) return false;
    bool moved = false;
    if (!Moved(moved)) return false;
    if (!moved) return true;
    Unlock();
  }
}

bool PendingFiles::Refuse(const Entry& e, SaveFailure why) {
  failed_ = e.path;
  why.notice = failure_.notice;
  failure_ = why;
  errno = why.error;
  return false;
}

bool PendingFiles::Open(Entry& e) {
  if (e.path.empty()) return Refuse(e, {SaveReason::kNoFolder, ENOENT, {}});
  SaveFailure why;
  if (!ResolveTarget(e.path, e.target, why)) return Refuse(e, why);
  struct stat st {};
  if (::lstat(e.target.c_str(), &st) != 0) return errno == ENOENT || Refuse(e, FailureOf(errno));
  // A folder, a FIFO, a device or a socket is never replaced, nor opened where
  // opening could block or act on a device.
  if (!S_ISREG(st.st_mode))
    return Refuse(e, {SaveReason::kNotRegularFile, S_ISDIR(st.st_mode) ? EISDIR : 0, {}});
  e.fd = ::open(e.target.c_str(), kOpenFlags | O_WRONLY);
  if (e.fd < 0) {
    // Flags (immutable, append-only) and permission bits that let nobody
    // write make a read-only file.
    if (errno == EPERM || (errno == EACCES && (st.st_mode & 0222) == 0))
      return Refuse(e, {SaveReason::kReadOnly, errno, {}});
    return Refuse(e, FailureOf(errno));
  }
  if (::fstat(e.fd, &e.st) != 0) return Refuse(e, FailureOf(errno));
  // Another file put in its place meanwhile.
  if (!S_ISREG(e.st.st_mode) || e.st.st_dev != st.st_dev || e.st.st_ino != st.st_ino)
    return Refuse(e, {SaveReason::kNotRegularFile, 0, {}});
  return true;
}

// A file that does not exist yet has nothing to lock: its folder is locked
// instead. A job that finds every file has them locked while it replaces
// any, and one that misses a file holds its folder, so two jobs over the same
// names never interleave, whichever of the files exist.
bool PendingFiles::LockInOrder(std::chrono::steady_clock::time_point deadline) {
  struct Lock {
    int fd;
    dev_t dev;
    ino_t ino;
    const Entry* entry;  // named when the lock cannot be had
  };
  std::vector<Lock> order;
  for (Entry& e : entries_) {
    if (e.fd >= 0) {
      order.push_back({e.fd, e.st.st_dev, e.st.st_ino, &e});
      continue;
    }
    const int fd = ::open(OpenableFolderOf(e.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat folder {};
    // A folder its user may not read cannot be locked: the files' own locks
    // are all there is then.
    if (fd < 0) continue;
    folderLocks_.push_back(fd);
    if (::fstat(fd, &folder) == 0) order.push_back({fd, folder.st_dev, folder.st_ino, &e});
  }
  std::sort(order.begin(), order.end(), [](const Lock& a, const Lock& b) {
    return a.dev != b.dev ? a.dev < b.dev : a.ino < b.ino;
  });
  const Lock* last = nullptr;
  for (const Lock& lock : order) {
    // One file or folder named twice is locked once: a second lock of ours
    // would wait on the first.
    if (last && last->dev == lock.dev && last->ino == lock.ino) continue;
    last = &lock;
    while (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) break;  // a file system without locks
      if (std::chrono::steady_clock::now() >= deadline)
        return Refuse(*lock.entry, {SaveReason::kBusy, EWOULDBLOCK, {}});
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return true;
}

void PendingFiles::Unlock() {
  for (Entry& e : entries_) {
    if (e.fd >= 0) ::close(e.fd);  // and the lock with it
    e.fd = -1;
  }
  for (const int fd : folderLocks_) ::close(fd);
  folderLocks_.clear();
}

bool PendingFiles::Moved(bool& moved) {
  moved = false;
  for (Entry& e : entries_) {
    std::string target;
    SaveFailure why;
    struct stat st {};
    if (!ResolveTarget(e.path, target, why)) return Refuse(e, why);
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (target != e.target || exists != (e.fd >= 0) ||
        (exists && (st.st_dev != e.st.st_dev || st.st_ino != e.st.st_ino)))
      moved = true;
  }
  return true;
}

// The copies interrupted saves of these files left, as things stand, for
// every file (a job's copies tell of each other).
std::string PendingFiles::LeftoverCopies(const earlier::Survey& survey) const {
  std::string text;
  for (const Entry& e : entries_) {
    struct stat st {};
    if (e.target.empty() || ::lstat(e.target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const HeldPlace held(e.target);
    if (held.place.dir >= 0) AddLines(text, survey.Notice(e.path, held.place, st));
  }
  return text;
}

// Removes what interrupted saves of these files left that holds no earlier
// text; names what it could not remove.
std::string PendingFiles::TidyLeftovers(earlier::Survey& survey) {
  std::string text;
  for (Entry& e : entries_) {
    const HeldPlace held(e.target);
    if (held.place.dir >= 0) AddLines(text, survey.Tidy(e.path, held.place, e.fd >= 0 ? &e.st : nullptr));
  }
  return text;
}

// Write: each new text whole to a temporary file beside its target, or, where
// that cannot keep whose file it is or the file has other names, the earlier
// bytes read to write it in place.
bool PendingFiles::Write(Entry& e) {
  if (e.fd < 0) return WriteTemp(e.target, -1, nullptr, e.content, e.temp) == TempResult::kWritten;
  if (::fstat(e.fd, &e.st) != 0) return false;
  // A file with other names (hard links) is one file under all of them: a
  // direct write changes it for every name, a rename would part them.
  if (e.st.st_nlink > 1) return ToInPlace(e);
  switch (WriteTemp(e.target, e.fd, &e.st, e.content, e.temp)) {
    case TempResult::kWritten:
      return true;
    case TempResult::kFolderRefused:
      if (errno != EACCES && errno != EPERM) return false;
      break;
    case TempResult::kCannotCarry:
      break;
    case TempResult::kFailed:
      return false;
  }
  return ToInPlace(e);
}

bool PendingFiles::ToInPlace(Entry& e) {
  if (!e.temp.empty()) ::unlink(e.temp.c_str());
  e.temp.clear();
  e.inPlace = true;
  // Read through a descriptor of its own: the file may be one its user may
  // write but, through another name, not open for reading.
  const int fd = ::open(e.target.c_str(), kOpenFlags | O_RDONLY);
  if (fd < 0) {
    // One may write it yet not read it: then its earlier text cannot be kept,
    // and that, not the write, is what stops the save.
    if (errno == EACCES) refusal_ = {SaveReason::kNoRead, errno, {}};
    return false;
  }
  struct stat reading {};
  const bool ok = ::fstat(fd, &reading) == 0 && reading.st_dev == e.st.st_dev &&
                  reading.st_ino == e.st.st_ino && ReadAll(fd, e.earlier);
  const int error = errno;
  ::close(fd);
  errno = ok ? 0 : (error ? error : EACCES);
  return ok;
}

// Keep: before anything is replaced, the earlier text of every file that a
// stop midway could leave neither whole earlier nor whole new. A file written
// in place gets a copy of its bytes; in a job of several files, each file to
// be replaced gets a second name, which keeps its earlier text once the new
// file takes its name. A single file replaced by a rename needs none.
// False with EEXIST when a name of the save's token is taken: the caller
// keeps every file again under another token, as a job's copies share one.
bool PendingFiles::Keep(Entry& e) {
  if (e.fd < 0) return true;
  if (e.inPlace) return CopyEarlier(e, token_);
  if (entries_.size() < 2) return true;
  if (earlier::LinkCopy(HeldPlace(e.target).place, e.st, token_, e.copy)) {
    e.copyIsName = true;
    return true;
  }
  if (errno == EEXIST) return false;
  return ToInPlace(e) && CopyEarlier(e, token_);
}

bool PendingFiles::KeepAll() {
  constexpr int kTokens = 100;
  for (int drawn = 1;; ++drawn) {
    Entry* taken = nullptr;
    for (Entry& e : entries_) {
      if (Keep(e)) continue;
      if (errno != EEXIST) return Fail(e);
      taken = &e;
      break;
    }
    if (!taken) return true;
    if (drawn == kTokens) return Fail(*taken);
    // Someone took a name of this token: none of it stays.
    for (Entry& e : entries_) {
      if (!e.copy.empty()) ::unlink(e.copy.c_str());
      e.copy.clear();
      e.copyIsName = false;
    }
    if (!earlier::NewToken(token_)) return Fail(*taken);
  }
}

bool PendingFiles::CopyEarlier(Entry& e, const std::string& token) {
  std::string acl;
  std::vector<earlier::Refused> tried;
  if (!access::ReadAcl(e.fd, acl)) return false;
  earlier::Copy copy;
  const earlier::CopyResult made = earlier::MakeCopy(HeldPlace(e.target).place, e.st, acl, e.earlier, token, copy, tried);
  e.copy = copy.name;
  switch (made) {
    case earlier::CopyResult::kMade:
      return true;
    case earlier::CopyResult::kTaken:
      errno = EEXIST;
      return false;
    case earlier::CopyResult::kNowhere:
      refusal_ = {SaveReason::kNoCopy, errno, {}};
      for (const earlier::Refused& place : tried) {
        if (!refusal_.tried.empty()) refusal_.tried += "; ";
        refusal_.tried += PathForMessage(place.place) + " (" + SaveReasonText(FailureOf(place.error)) + ")";
      }
      return false;
  }
  return false;
}

// Replace: each temporary file takes its target's name, or the file is
// written in place.
bool PendingFiles::Replace(Entry& e) {
  if (!e.inPlace) {
    SaveStep("rename");
    if (::rename(e.temp.c_str(), e.target.c_str()) == 0) {
      e.temp.clear();
      e.replaced = true;
      return true;
    }
    // A folder with the sticky bit refuses a rename over another user's
    // file, which its user may still write.
    if (e.fd < 0 || (errno != EPERM && errno != EACCES)) return false;
    // Written in place, a second name would change with the file.
    if (e.copyIsName) {
      if (::unlink(e.copy.c_str()) != 0) return false;
      e.copy.clear();
      e.copyIsName = false;
    }
    if (!ToInPlace(e)) return false;
    // The job's other copies are made: a taken name gets this copy a token
    // of its own.
    bool kept = CopyEarlier(e, token_);
    std::string token;
    for (int drawn = 1; !kept && errno == EEXIST && drawn < 100; ++drawn)
      kept = earlier::NewToken(token) && CopyEarlier(e, token);
    if (!kept) return false;
  }
  // A write that stops halfway is undone with the others.
  e.replaced = true;
  return WriteInPlace(e.fd, e.content, e.st.st_mode & 07777);
}

// Flush: the folders whose names changed, so that a save reported done stays
// done after a power cut, before any copy goes.
bool PendingFiles::Flush() {
  std::vector<std::string> folders;
  for (const Entry& e : entries_) {
    if (e.inPlace) continue;
    const std::string folder = OpenableFolderOf(e.target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) {
    SaveStep("folder-fsync");
    if (!SyncFolder(folder)) return false;
  }
  return true;
}

bool PendingFiles::Fail(const Entry& e) {
  // Messages name the file as the caller named it, a link included.
  failed_ = e.path;
  SaveFailure why = refusal_.reason != SaveReason::kNone ? refusal_ : FailureOf(errno);
  why.notice = failure_.notice;
  failure_ = why;
  Restore();
  Discard();
  errno = why.error;
  return false;
}

// Restore: the job's new files go first (on a full disk they hold the space
// the earlier bytes need), then what has been replaced is put back, last
// first: the earlier file, its earlier bytes, or no file. Each restore is
// checked; earlier text that could not be put back stays where it is kept,
// and the user is told.
void PendingFiles::Restore() {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->temp.empty()) continue;
    ::unlink(it->temp.c_str());
    it->temp.clear();
  }
  std::vector<std::string> folders;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    Entry& done = *it;
    if (!done.replaced) continue;
    done.replaced = false;
    bool back = true;
    const std::string kept = done.copy;
    if (done.inPlace) {
      back = WriteInPlace(done.fd, done.earlier, done.st.st_mode & 07777);
    } else if (done.copyIsName) {
      back = ::rename(done.copy.c_str(), done.target.c_str()) == 0;
      if (back) done.copy.clear();
    } else if (done.fd < 0) {
      ::unlink(done.target.c_str());
    } else {
      back = false;  // replaced with no copy: only a failed flush comes here
    }
    if (!done.inPlace) folders.push_back(OpenableFolderOf(done.target));
    if (back) continue;
    done.keep = true;
    std::string line = T("Không đặt lại được tệp ") + PathForMessage(done.path);
    if (!kept.empty()) line += T("; nội dung trước đó của tệp còn giữ ở: ") + PathForMessage(kept);
    AddLines(failure_.notice, line);
  }
  for (const std::string& folder : folders) (void)SyncFolder(folder);
}

void PendingFiles::Discard() {
  for (Entry& e : entries_) {
    if (!e.temp.empty()) ::unlink(e.temp.c_str());
    if (!e.keep && !e.copy.empty()) {
      SaveStep("copy-unlink");
      ::unlink(e.copy.c_str());
    }
    e.temp.clear();
    e.copy.clear();
  }
  Unlock();
}

}  // namespace qv
