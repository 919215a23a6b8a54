#include "savejob.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "earliercopy.h"
#include "fileaccess.h"
#include "putname.h"
#include "resultpath.h"
#include "savewalk.h"
#include "tcvn3.h"
#include "textfile.h"

namespace qv {

namespace {

using newtext::RemoveOwn;
using newtext::Took;
using newtext::WriteInPlace;
using putname::Swap;
using putname::SwapNames;

// Gives the temporary file `fd` the user.* extended attributes of the file
// open as `from` (notes other programs keep on a file). False when one cannot
// be read or set.
bool CopyUserAttributes(int from, int fd) {
  std::string names;
  if (!access::ReadSized([from](void* into, size_t size) { return ::flistxattr(from, static_cast<char*>(into), size); },
                         names))
    return errno == ENOTSUP || errno == ENOSYS;
  for (size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    // The mark of a save's own text is this save's to give, never another's.
    if (name.rfind("user.", 0) != 0 || name == newtext::kMark) continue;
    std::string value;
    if (!access::ReadSized(
            [from, &name](void* into, size_t size) { return ::fgetxattr(from, name.c_str(), into, size); },
            value))
      return false;
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

// How a save opens an existing file: never through a link (the walk followed
// the links already), and without waiting on a FIFO or taking a terminal.
constexpr int kOpenFlags = O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

// The file open as `fd` opened again for `how`: the very file, whatever name
// it now has. By its name `name` in `dir` where /proc is not there, checked.
int Reopen(int fd, int dir, const std::string& name, int how) {
  int again = ::open(access::HeldPath(fd).c_str(), how | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (again >= 0 || errno != ENOENT) return again;
  again = ::openat(dir, name.c_str(), how | kOpenFlags);
  struct stat a {}, b {};
  if (again >= 0 && (::fstat(fd, &a) != 0 || ::fstat(again, &b) != 0 || !SameFile(a, b))) {
    ::close(again);
    errno = EBUSY;
    return -1;
  }
  return again;
}

// Whether the user may list the folder open as `dir` (`may`). False (errno
// set) where the folder could not be opened for another reason than the
// user's rights (a failing disk): that, not a folder the user may not list,
// is what the save then has to say.
bool Listable(int dir, bool& may) {
  const int fd = newtext::OpenFolder(dir);
  may = fd >= 0;
  if (fd >= 0) ::close(fd);
  return may || errno == EACCES || errno == EPERM;
}

// Whether the file open as `fd`, named `name` in the folder `dir`, is still
// under that name and holds exactly `text`, read back through a descriptor of
// its own: a write that failed may have failed only after its bytes (FAT
// through fusefat refuses to cut a file to length, even to the length it has).
bool HoldsText(int fd, int dir, const std::string& name, std::string_view text) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !Holds(dir, name, &st)) return false;
  const int again = Reopen(fd, dir, name, O_RDONLY);
  if (again < 0) return false;
  std::string now;
  const bool same = ReadAll(again, now, static_cast<off_t>(text.size())) && now == text;
  ::close(again);
  return same;
}

// What the save's names beside the file at `place` begin with, and its
// hidden temporary names there.
std::string StemBeside(const Place& place) { return newtext::StemBeside(place.name); }
newtext::Namer Temps(const Place& place) { return newtext::TempNames(StemBeside(place)); }

// How long a save waits for a file another run is saving.
constexpr std::chrono::milliseconds kLockWait{3000};

// What no token could be drawn, or every name was taken, tells the user.
SaveFailure NamingFailure(bool noRandom) {
  return noRandom ? SaveFailure{SaveReason::kNoRandom, 0, {}} : SaveFailure{SaveReason::kNamesTaken, EEXIST, {}};
}

}  // namespace

std::string EarlierCopiesNotice(const std::string& path) {
  Place place;
  SaveFailure ignored;
  if (!WalkToFile(path, place, ignored)) return {};
  std::string text;
  struct stat st {};
  if (::fstatat(place.dir, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
    const earlier::Survey survey({place});
    text = survey.Notice(path, place, st);
  }
  ::close(place.dir);
  return text;
}

bool WriteFileAtomic(const std::string& path, std::string_view content, SaveFailure* failure,
                     const std::string& input) {
  PendingFiles files;
  files.Add(path, std::string(content));
  files.Input(input);
  const bool ok = files.Commit();
  if (failure) *failure = files.Failure();
  return ok;
}

struct PendingFiles::Entry {
  std::string path, content;
  Place place;               // the folder the walk found, held open, and the name
  int fd = -1;               // the existing file, open for writing, locked
  struct stat st {};         // its status when locked
  std::string acl;           // its ACL, as the new file was given it
  int tempFd = -1;           // the new file, locked from its making on
  std::string temp;          // its name until it takes the file's
  struct stat made {};       // its status
  bool inPlace = false;      // written through `fd` instead
  std::string earlier;       // in place: the file's bytes before
  earlier::Copy copy;        // the earlier text kept on disk while saving
  bool copyIsName = false;   // `copy` is a second name of the earlier file
  bool replaced = false;
  bool keep = false;         // `copy` holds earlier text that was not put back
  bool earlierMoved = false; // another program moved the earlier file off its copy's name
};

PendingFiles::PendingFiles() = default;

PendingFiles::~PendingFiles() {
  Discard();
  ClosePlaces();
}

bool PendingFiles::Reach(const std::string& path) {
  if (!walks_) walks_ = std::make_unique<Walks>();
  Entry e;
  e.path = path;
  SaveFailure why;
  if (!WalkToFile(e.path, e.place, why, walks_.get())) return Refuse(e, why);
  reached_.push_back(std::move(e));
  SaveStep("reached");
  return true;
}

const Place* PendingFiles::ReachedPlace(const std::string& path) const {
  for (const Entry& r : reached_)
    if (r.path == path) return &r.place;
  return nullptr;
}

void PendingFiles::Add(std::string path, std::string content) {
  Entry e;
  const auto reached =
      std::find_if(reached_.begin(), reached_.end(), [&path](const Entry& r) { return r.path == path; });
  if (reached != reached_.end()) {
    e = std::move(*reached);
    reached_.erase(reached);
  }
  e.path = std::move(path);
  e.content = std::move(content);
  entries_.push_back(std::move(e));
}

void PendingFiles::Input(std::string path) {
  input_ = std::move(path);
  haveInput_ = !input_.empty() && ::stat(input_.c_str(), &inputSt_) == 0;
}

bool PendingFiles::Commit() {
  done_ = false;
  failed_.clear();
  failure_ = {};
  refusal_ = {};
  noted_.clear();
  try {
    const bool ok = Run();
    AddLines(failure_.notice, noted_);
    survey_.reset();
    ClosePlaces();
    return ok;
  } catch (...) {
    // Whatever stops a job after its first replace puts back what it can and
    // keeps the copy of what it cannot: nothing goes half applied.
    try {
      Restore();
    } catch (...) {
      // A second fault while putting files back: what is not back keeps its
      // copy, which later saves and openings name.
      for (Entry& e : entries_) e.keep = e.keep || e.replaced;
    }
    Discard();
    survey_.reset();
    ClosePlaces();
    throw;
  }
}

bool PendingFiles::Run() {
  if (!Lock()) {
    Discard();
    return false;
  }
  std::vector<Place> places;
  for (const Entry& e : entries_) places.push_back(e.place);
  survey_ = std::make_unique<earlier::Survey>(places);
  // What is said if the save fails, which puts every file back.
  failure_.notice = LeftoverCopies();
  std::string untidy;
  for (Entry& e : entries_) AddLines(untidy, survey_->Tidy(e.path, e.place, e.fd >= 0 ? &e.st : nullptr));
  AddLines(failure_.notice, untidy);
  for (Entry& e : entries_)
    if (!Write(e)) return Fail(e);
  if (!KeepAll()) return false;
  for (Entry& e : entries_)
    if (!Replace(e)) return Fail(e);
  if (!Flush() || !LastLook()) return false;
  // Every new text is whole on disk under its name: the copies of the earlier
  // ones may go.
  for (Entry& e : entries_) e.replaced = false;
  done_ = true;
  Discard();
  // Said as things now stand: this save has changed files that an earlier
  // stopped one had left holding their earlier text. What the save noted on
  // the way is said after it.
  failure_.notice = LeftoverCopies();
  AddLines(failure_.notice, untidy);
  return true;
}

// Walk and lock: every path not reached as the job started is walked to its
// folder, and every existing file opened for writing (a file its user may not
// write, or a name that leads to no regular file, is refused here, before
// anything changes) and locked, in the order of their identities, so that two
// jobs that share files never wait on each other in a circle. A run that held
// a lock may have replaced the file meanwhile: then the names are opened again
// in the folders the walks found, which hold for the whole job.
bool PendingFiles::Lock() {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  // Results named in one folder land in the folder one walk found, also
  // beside those reached as the job started.
  if (!walks_) walks_ = std::make_unique<Walks>();
  for (Entry& e : entries_) {
    if (e.place.dir >= 0) continue;  // reached already
    SaveFailure why;
    if (!WalkToFile(e.path, e.place, why, walks_.get())) return Refuse(e, why);
  }
  walks_.reset();
  for (int late = 0;;) {
    for (Entry& e : entries_)
      if (!Open(e, deadline)) return false;
    if (!Distinct() || !LockInOrder(deadline)) return false;
    bool moved = false;
    if (!Moved(moved)) return false;
    if (!moved) return true;
    Unlock();
    // The run that held the lock has replaced the file and let it go: its
    // whole result is opened once more however long the wait was (a slow
    // disk may take all of it); a file replaced again is busy.
    if (std::chrono::steady_clock::now() >= deadline && late++ > 0)
      return Refuse(entries_.front(), {SaveReason::kBusy, EWOULDBLOCK, {}});
  }
}

void PendingFiles::ClosePlaces() {
  for (Entry& e : entries_) {
    if (e.place.dir >= 0) ::close(e.place.dir);
    e.place.dir = -1;
    e.copy.dir = -1;
  }
  for (Entry& e : reached_)
    if (e.place.dir >= 0) ::close(e.place.dir);
  reached_.clear();
  walks_.reset();
}

bool PendingFiles::Refuse(const Entry& e, SaveFailure why) {
  failed_ = e.path;
  why.notice = failure_.notice;
  failure_ = why;
  errno = why.error;
  return false;
}

bool PendingFiles::Stop(SaveFailure why) {
  refusal_ = why;
  errno = why.error;
  return false;
}

bool PendingFiles::StopAtError() {
  if (refusal_.reason != SaveReason::kNone) return false;
  return Stop(FailureOf(errno));
}

bool PendingFiles::Open(Entry& e, std::chrono::steady_clock::time_point deadline) {
  struct stat st {};
  if (::fstatat(e.place.dir, e.place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? MayMake(e) : Refuse(e, FailureOf(errno));
  // A link put there since the walk is another program's doing.
  if (S_ISLNK(st.st_mode)) return Refuse(e, {SaveReason::kBusy, EBUSY, {}});
  // A folder, a FIFO, a device or a socket is never replaced, nor opened where
  // opening could block or act on a device.
  if (!S_ISREG(st.st_mode))
    return Refuse(e, {SaveReason::kNotRegularFile, S_ISDIR(st.st_mode) ? EISDIR : 0, {}});
  // The job's own data, whatever names lead to it, is refused as such,
  // whether or not its user may write it.
  if (haveInput_ && SameFile(st, inputSt_)) return Refuse(e, {SaveReason::kIsInput, 0, {}});
  // In a folder anyone may write (the system's /tmp), a file of neither the
  // saver nor the folder's owner may have been planted there to receive the
  // result, and be held open by the one who planted it: it is not written,
  // whether or not the system's own guard (for sticky folders) is on. The
  // question is whether anyone at all may write the folder, not whether anyone
  // but the saver may (as for links): a teammate's file in a team folder is
  // his to save.
  struct stat folder {};
  if (::fstat(e.place.dir, &folder) != 0) return Refuse(e, FailureOf(errno));
  if ((folder.st_mode & S_IWOTH) && st.st_uid != ::geteuid() && st.st_uid != folder.st_uid)
    return Refuse(e, {SaveReason::kForeignFile, EACCES, {}});
  // A file under a lease (as file servers take them) is not opened for
  // writing until its holder lets it go: waited for as for a lock.
  SaveStep("open");
  while ((e.fd = ::openat(e.place.dir, e.place.name.c_str(), kOpenFlags | O_WRONLY)) < 0 &&
         errno == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (e.fd < 0) {
    if (errno == EWOULDBLOCK) return Refuse(e, {SaveReason::kBusy, EWOULDBLOCK, {}});
    // A link put under the name since it was looked at.
    if (errno == ELOOP) return Refuse(e, {SaveReason::kBusy, EBUSY, {}});
    // Flags (immutable, append-only) and permission bits that let nobody
    // write make a read-only file.
    if (errno == EPERM || (errno == EACCES && (st.st_mode & 0222) == 0))
      return Refuse(e, {SaveReason::kReadOnly, errno, {}});
    return Refuse(e, FailureOf(errno));
  }
  if (::fstat(e.fd, &e.st) != 0) return Refuse(e, FailureOf(errno));
  // Another program put another file under the name since it was looked at.
  if (!SameFile(e.st, st)) return Refuse(e, {SaveReason::kBusy, EBUSY, {}});
  return true;
}

// A file that does not exist yet is made only in a folder its user may write
// (judged before any lock is waited for: a lock someone holds on a folder the
// user may not write is not why the save fails).
bool PendingFiles::MayMake(const Entry& e) {
  if (::faccessat(e.place.dir, ".", W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM || errno == EROFS))
    return Refuse(e, errno == EROFS ? SaveFailure{SaveReason::kReadOnly, EROFS, {}} : FailureOf(errno));
  return true;
}
// No two results are one file, whatever links lead to them: one would be
// written over the other.
bool PendingFiles::Distinct() {
  std::vector<struct stat> folders(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (::fstat(e.place.dir, &folders[i]) != 0) return Refuse(e, FailureOf(errno));
    for (size_t j = 0; j < i; ++j) {
      const Entry& other = entries_[j];
      const bool same = e.fd >= 0 ? other.fd >= 0 && SameFile(e.st, other.st)
                                  : other.fd < 0 && SameFile(folders[i], folders[j]) &&
                                        e.place.name == other.place.name;
      if (same) return Refuse(e, {SaveReason::kSameResult, 0, {}});
    }
  }
  return true;
}

// A file that does not exist yet has nothing to lock: its folder is locked
// instead. A job that finds every file has them locked while it replaces
// any, and one that misses a file holds its folder, so two jobs over the same
// names never interleave, whichever of the files exist.
bool PendingFiles::LockInOrder(std::chrono::steady_clock::time_point deadline) {
  struct Lock {
    int fd;
    struct stat st;
    const Entry* entry;  // named when the lock cannot be had
    bool folder;
  };
  std::vector<Lock> order;
  for (Entry& e : entries_) {
    if (e.fd >= 0) {
      order.push_back({e.fd, e.st, &e, false});
      continue;
    }
    const int fd = newtext::OpenFolder(e.place.dir);
    struct stat folder {};
    // A folder its user may not read cannot be locked: the files' own locks
    // are all there is then.
    if (fd < 0) continue;
    folderLocks_.push_back(fd);
    if (::fstat(fd, &folder) == 0) order.push_back({fd, folder, &e, true});
  }
  std::sort(order.begin(), order.end(), [](const Lock& a, const Lock& b) {
    return a.st.st_dev != b.st.st_dev ? a.st.st_dev < b.st.st_dev : a.st.st_ino < b.st.st_ino;
  });
  const Lock* last = nullptr;
  bool waited = false;
  for (const Lock& lock : order) {
    // One folder named twice is locked once: a second lock of ours would
    // wait on the first.
    if (last && SameFile(last->st, lock.st)) continue;
    last = &lock;
    while (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) break;  // a file system without locks
      if (!waited) SaveStep("lock-wait");
      waited = true;
      if (std::chrono::steady_clock::now() >= deadline)
        return Refuse(*lock.entry, {lock.folder ? SaveReason::kFolderBusy : SaveReason::kBusy, EWOULDBLOCK, {}});
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return true;
}

void PendingFiles::Unlock() {
  for (Entry& e : entries_) {
    if (e.fd >= 0) ::close(e.fd);  // and the lock with it
    if (e.tempFd >= 0) ::close(e.tempFd);
    e.fd = e.tempFd = -1;
  }
  for (const int fd : folderLocks_) ::close(fd);
  folderLocks_.clear();
}

// Whether a name now holds another file than the one locked, or a file where
// there was none.
bool PendingFiles::Moved(bool& moved) {
  moved = false;
  for (Entry& e : entries_) {
    if (Holds(e.place.dir, e.place.name, e.fd >= 0 ? &e.st : nullptr)) continue;
    if (errno != EBUSY && errno != ENOENT) return Refuse(e, FailureOf(errno));
    moved = true;
  }
  return true;
}

// The copies interrupted saves of these files left, as things stand, for
// every file (a job's copies tell of each other).
std::string PendingFiles::LeftoverCopies() const {
  std::string text;
  for (const Entry& e : entries_) {
    struct stat st {};
    if (::fstatat(e.place.dir, e.place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    AddLines(text, survey_->Notice(e.path, e.place, st));
  }
  return text;
}

// Gives the new file `fd` the earlier file's owner, group, ACL and user.*
// attributes, each of them before its first byte. False when it cannot carry
// them all (a user cannot give a file away, nor to a group they are no member
// of): it would take the earlier file from its owner or its group.
bool PendingFiles::Carry(Entry& e, int fd) {
  struct stat made {};
  auto same = [&made, &e] { return made.st_uid == e.st.st_uid && made.st_gid == e.st.st_gid; };
  SaveStep("temp-owner");
  if (::fstat(fd, &made) == 0 && !same()) (void)::fchown(fd, e.st.st_uid, e.st.st_gid);
  if (::fstat(fd, &made) != 0 || !same() || !access::ReadAcl(e.fd, e.acl)) return false;
  SaveStep("temp-acl");
  if (!access::SetAcl(fd, e.acl)) return false;
  SaveStep("temp-attributes");
  return CopyUserAttributes(e.fd, fd);
}

// The earlier file's owner, group, mode and ACL as they are now, just before
// the new file takes its name: a change made to them while the save wrote
// stands. False when they cannot be read or given.
bool PendingFiles::CarryAgain(Entry& e) {
  struct stat now {};
  std::string acl;
  if (!access::FreshStatus(e.fd, e.place.dir, e.place.name, now) || !access::ReadAcl(e.fd, acl)) return false;
  if (now.st_uid == e.st.st_uid && now.st_gid == e.st.st_gid && now.st_mode == e.st.st_mode && acl == e.acl)
    return true;
  e.st = now;
  e.acl = acl;
  struct stat made {};
  if (::fstat(e.tempFd, &made) != 0) return false;
  if ((made.st_uid != now.st_uid || made.st_gid != now.st_gid) && ::fchown(e.tempFd, now.st_uid, now.st_gid) != 0)
    return false;
  return access::SetAcl(e.tempFd, acl) && SetMode(e, e.tempFd);
}

// Gives the new file `fd` the earlier file's permission bits. Where its disk
// keeps none a file can be given (FAT, exFAT), the bits it gives every file
// stand where they grant no one more than the earlier file's did; where they
// would, the save stops, saying which rights it could not keep.
bool PendingFiles::SetMode(Entry& e, int fd) {
  mode_t widened = 0;
  if (access::SetMode(fd, e.st.st_mode & 07777, e.st, &widened)) return true;
  if (widened == 0) return false;
  refusal_ = {SaveReason::kAccessNotKept, errno, {}};
  refusal_.widened = widened;
  return false;
}

// The new text whole in a new file beside its file, locked once it is written
// and flushed, before it takes the file's name, and held so until the job has
// ended: a second job that opens it by its name once it has it waits, and
// never saves over a file this job may still put back.
bool PendingFiles::WriteTemp(Entry& e) {
  const bool existing = e.fd >= 0;
  // A file to replace an earlier one is made for its maker alone (0600: a
  // folder's default ACL then hands no one any right either) and takes on the
  // earlier file's access before its first byte; the bytes go before the
  // mode, as a write by an ordinary user clears the set-user and set-group
  // bits. A new file gets from the start the access it will keep.
  auto give = [&](int fd) { return !existing || Carry(e, fd); };
  auto finish = [&](int fd) {
    if (!existing) return true;
    SaveStep("temp-mode");
    return SetMode(e, fd);
  };
  newtext::NewFile how = newtext::NewFile::kMade;
  e.tempFd = newtext::WriteNew(e.place, StemBeside(e.place), existing ? 0600 : 0666, give,
                               e.content, finish, "temp", e.temp, how);
  if (e.tempFd >= 0) {
    (void)::flock(e.tempFd, LOCK_EX | LOCK_NB);  // a new file: no one else has it
    if (::fstat(e.tempFd, &e.made) != 0) return Stop(FailureOf(errno));
    return true;
  }
  const int error = errno;
  if (refusal_.reason != SaveReason::kNone) return false;  // said already
  switch (how) {
    case newtext::NewFile::kNoRandom:
      return Stop(NamingFailure(true));
    case newtext::NewFile::kNoName:
      if (error == EEXIST) return Stop(NamingFailure(false));
      // A folder that takes no new file of this user's: written in place.
      if (existing && (error == EACCES || error == EPERM)) return ToInPlace(e);
      return Stop(FailureOf(error));
    case newtext::NewFile::kNotGiven:
      if (existing) return ToInPlace(e);
      return Stop(FailureOf(error));
    default:
      return Stop(FailureOf(error));
  }
}

// Write: each new text whole to a temporary file beside its file, or, where
// that cannot keep whose file it is or the file has other names, the earlier
// bytes read to write it in place.
bool PendingFiles::Write(Entry& e) {
  if (e.fd >= 0) {
    // The new file gets the access the file has as its disk holds it now,
    // not as a network folder's client may still show it.
    if (!access::FreshStatus(e.fd, e.place.dir, e.place.name, e.st)) return Stop(FailureOf(errno));
    // A file with other names (hard links) is one file under all of them: a
    // direct write changes it for every name, a rename would part them. In a
    // folder its user may write but not read (a drop box), no later save or
    // opening could find a copy or a temporary file left beside the file: it
    // is written in place, its earlier text kept in the user's own folders.
    if (e.st.st_nlink > 1) return ToInPlace(e);
    bool listable = false;
    if (!Listable(e.place.dir, listable)) return Stop(FailureOf(errno));
    if (!listable) return ToInPlace(e);
  }
  return WriteTemp(e);
}

bool PendingFiles::ToInPlace(Entry& e) {
  DropTemp(e);
  if (e.tempFd >= 0) ::close(e.tempFd);
  e.tempFd = -1;
  e.inPlace = true;
  return ReadEarlier(e);
}

// The earlier bytes of the file `e` holds open, into `e.earlier`.
bool PendingFiles::ReadEarlier(Entry& e) {
  // Read through a descriptor of its own: the file may be one its user may
  // write but, through another name, not open for reading.
  const int fd = Reopen(e.fd, e.place.dir, e.place.name, O_RDONLY);
  if (fd < 0) {
    // One may write it yet not read it: then its earlier text cannot be kept,
    // and that, not the write, is what stops the save.
    if (errno == EACCES) return Stop({SaveReason::kNoRead, EACCES, {}});
    return Stop(FailureOf(errno));
  }
  // Its earlier bytes are held in memory until its copy is written: a file
  // larger than any the program reads is refused before a byte of it is read
  // (and one that grows past that while read, when it does).
  struct stat st {};
  const bool small = ::fstat(fd, &st) == 0 && st.st_size <= kLargestDrawingFile;
  const bool ok = small && ReadAll(fd, e.earlier, kLargestDrawingFile);
  const int error = (small || st.st_mode == 0) ? errno : EFBIG;
  ::close(fd);
  if (ok) return true;
  if (error == EFBIG) return Stop({SaveReason::kNoRead, EFBIG, {}});
  return Stop(FailureOf(error));
}

// Keep: before anything is replaced, the earlier text of every file, so that
// whatever stops the job or fails after a replace (a stop midway, a flush
// that fails, a change to the file's access the new file cannot carry) leaves
// each file whole earlier or new, or its earlier text in a copy that is named.
// A file written in place gets a copy of its bytes; a file to be replaced
// gets a second name, which keeps its earlier text once the new file takes
// its name. The copies of a job share one token: a name of it someone else
// has taken sends every file to be kept again under another.
bool PendingFiles::KeepAll() {
  Entry* failedAt = nullptr;
  const bool kept = UnderFreshToken([&](const std::string& token) {
    token_ = token;
    for (Entry& e : entries_) {
      DropCopy(e);
      e.copyIsName = false;
    }
    for (Entry& e : entries_) {
      if (Keep(e)) continue;
      failedAt = &e;
      return false;
    }
    return true;
  });
  return kept || Fail(failedAt ? *failedAt : entries_.front());
}

// Runs `attempt` with fresh tokens until it takes names no one has (see
// WithFreshToken); false, with the reason in `refusal_`, when it cannot. A
// refusal of the attempt's own is no taken name, whatever error lies behind
// it.
bool PendingFiles::UnderFreshToken(const std::function<bool(const std::string& token)>& attempt) {
  const newtext::Fresh done = newtext::WithFreshToken([&](const std::string& token) {
    if (attempt(token)) return true;
    if (refusal_.reason != SaveReason::kNone) errno = 0;
    return false;
  });
  switch (done) {
    case newtext::Fresh::kDone:
      return true;
    case newtext::Fresh::kFailed:
      return false;
    case newtext::Fresh::kNoRandom:
      return Stop(NamingFailure(true));
    case newtext::Fresh::kAllTaken:
      return Stop(NamingFailure(false));
  }
  return false;
}

// False with EEXIST when a name of the save's token is taken.
bool PendingFiles::Keep(Entry& e) {
  if (e.fd < 0) return true;
  if (e.inPlace) return CopyEarlier(e, token_);
  std::string name, other;
  if (earlier::LinkCopy(e.place, e.fd, e.st, token_, name, other)) {
    e.copy = {e.place.dir, name, e.place.folder + name, StemBeside(e.place), e.st, {}};
    e.copyIsName = true;
    return true;
  }
  if (errno == EEXIST) return false;
  if (!other.empty()) TellOthersFileAt(e, e.place.folder + other, e.place.folder + name);
  // The second name this save just gave the file, which a network folder
  // shows as a file apart, and which could not be removed: the save stops
  // before anything changes, and says so at once.
  if (other.empty() && !name.empty()) {
    const int error = errno;
    TellNotRemoved(e, e.place.folder + name, Own::kName, error);
    return Stop(FailureOf(error));
  }
  // No second name through the descriptor held (a disk without hard links,
  // one that shows a second name as a file apart, no /proc): a copy written
  // from the earlier bytes keeps the earlier text, and the new file still
  // takes the name in one step.
  return ReadEarlier(e) && CopyEarlier(e, token_);
}

bool PendingFiles::CopyEarlier(Entry& e, const std::string& token) {
  std::string acl;
  std::vector<earlier::Refused> tried;
  // Opened to no one the file does not open to as it stands now: a change
  // of its access made on a network folder's server a moment ago counts.
  struct stat now {};
  if (!access::FreshStatus(e.fd, e.place.dir, e.place.name, now) || !access::ReadAcl(e.fd, acl))
    return Stop(FailureOf(errno));
  // A folder its user may not list takes no copy beside the file: no later
  // save could find it there. One the disk failed to open is tried all the
  // same, and says its own reason where it takes none.
  bool listable = false;
  const bool beside = !Listable(e.place.dir, listable) || listable;
  switch (survey_->MakeCopy(e.place, now, acl, e.earlier, token, beside, e.copy, tried)) {
    case earlier::CopyResult::kMade:
      return true;
    case earlier::CopyResult::kTaken:
      errno = EEXIST;
      return false;
    case earlier::CopyResult::kNoRandom:
      return Stop(NamingFailure(true));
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

// Replace: each new file takes its file's name, or the file is written in
// place.
bool PendingFiles::Replace(Entry& e) {
  if (!e.inPlace) {
    if (e.fd >= 0 && !CarryAgain(e)) return StopAtError();
    int error = 0;
    if (Rename(e, error)) {
      // A change made to the earlier file in the last instant before the
      // rename went to it, not to the new file: passed on. From now on a
      // change by the name reaches the new file itself.
      return e.fd < 0 || CarryAgain(e) || StopAtError();
    }
    if (refusal_.reason != SaveReason::kNone) return false;
    // A sticky folder refuses a rename over a file of another user (not the
    // folder's owner) that the saver may still write: it is written in place.
    if (e.fd < 0 || (error != EPERM && error != EACCES)) return Stop(FailureOf(error));
    // Written in place, a second name would change with the file.
    if (e.copyIsName) {
      std::string kept;
      // Only while the file keeps its own name besides.
      const newtext::Namer temps = Temps(e.place);
      const Took took =
          RemoveOwn(e.place.dir, e.copy.name, e.st, earlier::CopyNames(e.copy.stem), kept, true,
                    &temps);
      if (took == Took::kFailed) return Stop(FailureOf(errno));
      if (took == Took::kOther) TellOthersFileAt(e, e.place.folder + kept, e.copy.shown);
      if (took != Took::kRemoved) return Stop({SaveReason::kBusy, EBUSY, {}});
      e.copy = {};
      e.copyIsName = false;
    }
    if (!ToInPlace(e)) return false;
    // The job's other copies are made: a taken name gets this copy a token
    // of its own. A copy written from the earlier bytes holds them still.
    if (e.copy.Empty() && !CopyEarlier(e, token_)) {
      if (errno != EEXIST || refusal_.reason != SaveReason::kNone) return false;
      if (!UnderFreshToken([&](const std::string& token) { return CopyEarlier(e, token); })) return false;
    }
  }
  // A write that stops halfway is undone with the others, and so is one to a
  // file another program has taken the name from meanwhile.
  e.replaced = true;
  if (!WriteInPlace(e.fd, e.content)) return Stop(FailureOf(errno));
  return Holds(e.place.dir, e.place.name, &e.st) || Stop({SaveReason::kBusy, EBUSY, {}});
}

// The new file takes its file's name. Another program that put a file of its
// own under the name meanwhile keeps it: the two names are exchanged in one
// step, and where the name then holds another file than the new one, or what
// came out is not the file this save locked, the exchange is undone and the
// save stops as busy. For a new file, the rename never replaces a file, and
// what the name then holds must be the new one. Another file put under the
// temporary name is never put under the file's name: the save stops as busy,
// saying where its new text is now. True once the new file has the name;
// otherwise false with the refusal in `refusal_`, or with `error` for a
// rename the folder refused.
bool PendingFiles::Rename(Entry& e, int& error) {
  const int dir = e.place.dir;
  const std::string& folder = e.place.folder;
  auto busy = [&] {
    TellNewTextAt(e);
    return Stop({SaveReason::kBusy, EBUSY, {}});
  };
  auto done = [&e] {
    e.temp.clear();
    e.replaced = true;
    // A result now: never taken for a leftover of a save's.
    newtext::Unmark(e.tempFd);
    return true;
  };
  if (e.fd >= 0) {
    switch (SwapNames(dir, e.temp, e.place.name, e.st, e.made, "rename")) {
      case Swap::kDone: {
        e.replaced = true;
        // The earlier file now has the temporary name besides its copy's:
        // the temporary name goes, so that the copy is its one name.
        SaveStep("exchanged");
        std::string kept;
        // Where the copy is written from the earlier bytes, the earlier file
        // itself goes.
        const Took took = RemoveOwn(dir, e.temp, e.st, Temps(e.place), kept, e.copyIsName);
        if (took == Took::kOther) KeepEarlierAt(e, kept.empty() ? e.temp : kept);
        if (took == Took::kFailed) TellNotRemoved(e, folder + (kept.empty() ? e.temp : kept), Own::kTemp, errno);
        return done();
      }
      case Swap::kNotThere:
        // Another file is under the temporary name: it stays there, said
        // when the save's names go.
      case Swap::kOther:
        // Their file is back under the name, and the new file under the
        // temporary one, which goes with the save's other names.
        return busy();
      case Swap::kStrayed:
      case Swap::kStuck: {
        // What is under the temporary name now is the earlier file (which
        // keeps its copy's name), or a file put under a name meanwhile,
        // which stays, said, and is never removed with the save's names.
        // Where the new file has the name, it is put back with the others.
        std::string kept;
        if (RemoveOwn(dir, e.temp, e.st, Temps(e.place), kept, e.copyIsName) == Took::kOther)
          TellOthersFileAt(e, folder + (kept.empty() ? e.temp : kept));
        e.temp.clear();
        if (Holds(dir, e.place.name, &e.made)) done();
        return busy();
      }
      case Swap::kFailed:
        // The name holds no file any more: another program took it away.
        if (errno == ENOENT) return busy();
        error = errno;
        return false;
      case Swap::kNoExchange:
        break;
    }
  }
  std::string kept;
  switch (putname::PutByRename(dir, e.temp, e.place.name, e.fd >= 0 ? &e.st : nullptr, e.made, "rename",
                               Temps(e.place), kept)) {
    case putname::Moved::kDone:
      return done();
    case putname::Moved::kOther:
      // Another file came under the name with the rename, or just after it:
      // it is off the name again, said; the earlier file, which the rename
      // took the name from, goes back with the others.
      e.temp.clear();
      e.replaced = e.fd >= 0;
      TellOthersFileAt(e, folder + kept);
      return busy();
    case putname::Moved::kNotThere:
    case putname::Moved::kTaken:
      return busy();
    case putname::Moved::kFailed:
      break;
  }
  error = errno;
  return false;
}

// Where the new text is when neither the file's name nor the temporary name
// holds it (another program gave it a name of its own): said, as the system
// names the file this save holds open. Unsaid where it has no name at all.
void PendingFiles::TellNewTextAt(const Entry& e) {
  struct stat held {};
  if (e.tempFd < 0 || ::fstat(e.tempFd, &held) != 0 || held.st_nlink == 0 ||
      Holds(e.place.dir, e.place.name, &e.made) || (!e.temp.empty() && Holds(e.place.dir, e.temp, &e.made)))
    return;
  std::string where(PATH_MAX, '\0');
  const ssize_t got = ::readlink(access::HeldPath(e.tempFd).c_str(), where.data(), where.size());
  if (got <= 0 || static_cast<size_t>(got) >= where.size() || where.front() != '/') return;
  where.resize(static_cast<size_t>(got));
  AddLines(noted_, T("Nội dung mới của tệp ") + PathForMessage(e.path) + T(" mà lần ghi này đã viết nay ở: ") +
                       PathForMessage(where));
}

// Flush: the folders whose names changed, so that a save reported done stays
// done after a power cut, before any copy goes.
bool PendingFiles::Flush() {
  std::vector<struct stat> flushed;
  for (const Entry& e : entries_) {
    if (e.inPlace) continue;
    struct stat folder {};
    if (::fstat(e.place.dir, &folder) == 0 &&
        std::any_of(flushed.begin(), flushed.end(), [&](const struct stat& f) { return SameFile(f, folder); }))
      continue;
    flushed.push_back(folder);
    SaveStep("folder-fsync");
    if (!newtext::SyncFolder(e.place.dir, e.tempFd)) {
      Stop(FailureOf(errno));
      return Fail(e);
    }
  }
  return true;
}

// The last look, once every name is flushed: the save is done only where
// each name it put in place, new or replaced, holds its new text now. Another
// program that put a file of its own under a name while the save flushed
// (exchanged, or renamed onto it) makes the save fail as busy: its file is
// kept under the name, said, never moved nor put back over, and where the
// exchange gave the new text a name of that program's, that name is said too.
// The earlier text of such a name stays in its copy, which the save keeps
// and names (see Discard). The job's other files are put back, as after any
// failure; so is the earlier file of a name another program emptied. What
// another program does after this look is its own act.
bool PendingFiles::LastLook() {
  const Entry* first = nullptr;
  int error = 0;
  for (Entry& e : entries_) {
    if (Holds(e.place.dir, e.place.name, e.inPlace ? &e.st : &e.made)) continue;
    const int why = errno;
    if (!first) {
      first = &e;
      error = why;
    }
    // A name that cannot be looked at is put back as after any failure.
    if (why != EBUSY && why != ENOENT) continue;
    if (why == EBUSY) {
      TellOthersFileAt(e, e.place.folder + e.place.name);
      // A file written in place is the user's own file wherever it now is,
      // and gets its earlier bytes back.
      if (!e.inPlace) e.replaced = false;
    }
    TellNewTextAt(e);
  }
  if (!first) return true;
  Stop(error == EBUSY || error == ENOENT ? SaveFailure{SaveReason::kBusy, EBUSY, {}} : FailureOf(error));
  return Fail(*first);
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
// first: the earlier file, its earlier bytes, or no file, and only where the
// name still holds the file this save put there. Each restore is checked;
// earlier text that could not be put back stays where it is kept, and the
// user is told once every file has been seen to.
void PendingFiles::Restore() {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) DropTemp(*it);
  std::vector<const Entry*> notBack;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    Entry& done = *it;
    if (!done.replaced) continue;
    SaveStep("restore");
    bool back = true;
    if (done.inPlace) {
      // Judged by what the file holds once written, whatever step failed.
      back = WriteInPlace(done.fd, done.earlier) ||
             HoldsText(done.fd, done.place.dir, done.place.name, done.earlier);
    } else if (done.fd >= 0 && !done.copy.Empty() && done.copy.dir >= 0) {
      back = PutBack(done);
    } else if (done.fd < 0) {
      // A new file goes where the name still holds it; another program's
      // file put under the name meanwhile is kept.
      SaveStep("new-unlink");
      std::string kept;
      const Took took = RemoveOwn(done.place.dir, done.place.name, done.made, Temps(done.place), kept);
      if (took == Took::kOther && !kept.empty()) TellOthersFileAt(done, done.place.folder + kept);
      if (took == Took::kFailed) {
        // It stays: the user is told where, not left to find it.
        std::string line =
            T("Không xoá được tệp mới ") + PathForMessage(done.path) + T(" mà lần ghi không trọn này đã tạo");
        if (!kept.empty()) line += T("; tệp nay ở: ") + PathForMessage(done.place.folder + kept);
        AddLines(noted_, line);
      }
    } else {
      back = false;  // replaced with no copy: only a failed flush comes here
    }
    if (!done.inPlace) (void)newtext::SyncFolder(done.place.dir, done.tempFd);
    // Marked only once seen to: a restore that throws midway leaves this
    // file, and those after it, replaced, and so their copies kept.
    done.replaced = false;
    if (back) continue;
    done.keep = true;
    notBack.push_back(&done);
  }
  for (const Entry* e : notBack) {
    std::string line = T("Không đặt lại được tệp ") + PathForMessage(e->path);
    if (!e->copy.Empty()) line += T("; nội dung trước đó của tệp còn giữ ở: ") + PathForMessage(e->copy.shown);
    if (e->copy.Empty() && e->earlierMoved)
      line += T("; một chương trình khác đã dời nội dung trước đó của tệp đi nơi khác");
    AddLines(noted_, line);
  }
}

// Tells where another program's file, put under `e`'s name meanwhile (or
// under `under`, one of the save's names, as messages name it), is now: under
// `where`, a name of this save's that it could not leave again.
void PendingFiles::TellOthersFileAt(const Entry& e, const std::string& where, const std::string& under) {
  const std::string put = PathForMessage(under.empty() ? e.path : under), at = PathForMessage(where);
  AddLines(noted_, T("Tệp mà một chương trình khác vừa đặt vào tên ") + put +
                       (at == put ? T(" vẫn mang tên đó, chương trình không xoá tệp này") : T(" nay ở: ") + at));
}

// After the exchange, the temporary name `name` held not the earlier file of
// two names it should: either the earlier file, whose copy's name another
// program took meanwhile, which then gets a copy's name again, the copy's
// old name being freed of that program's file; or a file put under the
// temporary name, which is said.
void PendingFiles::KeepEarlierAt(Entry& e, const std::string& name) {
  const int dir = e.place.dir;
  // A copy written from the earlier bytes needs no second name of the file.
  if (!e.copyIsName || !Holds(dir, name, &e.st)) {
    TellOthersFileAt(e, e.place.folder + name, e.place.folder + e.temp);
    return;
  }
  SaveStep("keep-earlier");
  std::string copy;
  if (!newtext::MoveAside(dir, name, earlier::CopyNames(e.copy.stem), copy)) copy = name;
  FreeCopyName(e);
  e.copy.name = copy;
  e.copy.shown = e.place.folder + copy;
}

// Frees the copy's name of whatever holds it but the save's own files: the
// new file is removed, another file goes to a temporary name, said.
void PendingFiles::FreeCopyName(Entry& e) {
  const newtext::Namer temps = Temps(e.place);
  std::string kept;
  if (RemoveOwn(e.place.dir, e.copy.name, e.made, temps, kept, false, &temps) == Took::kOther)
    TellOthersFileAt(e, e.place.folder + kept, e.copy.shown);
}

// The earlier file, kept under its copy's name, back under its own name in
// place of this save's new file: the two names exchanged in one step, where
// the copy's name still holds the earlier file, and undone where what came
// out is not the new file (another program's file put under the name is
// kept). Whatever is left under the copy's name that is not the earlier file
// is moved off it, so that no later save or opening takes it for the file's
// earlier text. False where the earlier file is not back.
bool PendingFiles::PutBack(Entry& e) {
  const int dir = e.place.dir;
  // The earlier text under the copy's name: the earlier file itself, or a
  // copy written from its bytes.
  const struct stat earlierSt = e.copyIsName ? e.st : e.copy.st;
  // What is left under the copy's name that is not the earlier file goes;
  // where the earlier file went meanwhile is another program's doing.
  auto moveOff = [&] {
    FreeCopyName(e);
    e.copy = {};
    e.earlierMoved = true;
  };
  switch (SwapNames(dir, e.copy.name, e.place.name, e.made, earlierSt, "put-back")) {
    case Swap::kDone: {
      // The new file came out under the copy's name: it goes.
      SaveStep("exchanged");
      FreeCopyName(e);
      e.copy = {};
      return true;
    }
    case Swap::kNotThere:
      // Whatever holds the copy's name now is not the earlier text: never
      // said to be, nor put under the file's name.
      if (errno == EBUSY) moveOff();
      else e.copy = {};
      return false;
    case Swap::kStuck: {
      // Whatever has the copy's name now is not the earlier file: where the
      // earlier file has its name back, another program's file, which could
      // not go back, has the copy's name.
      const bool back = Holds(dir, e.place.name, &earlierSt);
      moveOff();
      return back;
    }
    case Swap::kStrayed:
      // Not back, and a file put under the name meanwhile came out under
      // the copy's name.
      moveOff();
      return false;
    case Swap::kFailed:
      // The name holds no file: the earlier file takes it as below.
      if (errno != ENOENT) return false;
      [[fallthrough]];
    case Swap::kNoExchange: {
      // The new file goes, by what it is; the earlier file then takes the
      // name, never over a file put there meanwhile.
      std::string other;
      const Took took = RemoveOwn(dir, e.place.name, e.made, Temps(e.place), other);
      if (took == Took::kOther && !other.empty()) TellOthersFileAt(e, e.place.folder + other);
      if (took != Took::kRemoved && took != Took::kNone) return false;
      const putname::Moved put =
          putname::PutByRename(dir, e.copy.name, e.place.name, nullptr, earlierSt, "put-back", Temps(e.place), other);
      if (put == putname::Moved::kOther) TellOthersFileAt(e, e.place.folder + other);
      if (put != putname::Moved::kDone) return false;
      e.copy = {};
      return true;
    }
    case Swap::kOther:
      return false;
  }
  return false;
}

// Removes the new file's temporary name where it still holds the new file.
void PendingFiles::DropTemp(Entry& e) {
  if (e.temp.empty()) return;
  std::string kept;
  const Took took = RemoveOwn(e.place.dir, e.temp, e.made, Temps(e.place), kept);
  if (took == Took::kOther)
    TellOthersFileAt(e, e.place.folder + (kept.empty() ? e.temp : kept), e.place.folder + e.temp);
  if (took == Took::kFailed) TellNotRemoved(e, e.place.folder + (kept.empty() ? e.temp : kept), Own::kTemp, errno);
  e.temp.clear();
}

// Removes the copy of the earlier text where its name still holds it.
void PendingFiles::DropCopy(Entry& e) {
  const std::string folder = e.copy.dir < 0 ? std::string() : e.place.folder, under = e.copy.shown;
  std::string kept;
  const Took took = earlier::RemoveCopy(e.copy, kept);
  if (took == Took::kOther && !kept.empty()) TellOthersFileAt(e, folder + kept, under);
  if (took == Took::kFailed) TellNotRemoved(e, kept.empty() ? under : folder + kept, Own::kCopy, errno);
}

// Says at once that a name of this save's own, `where` as messages name it,
// could not be removed, and why (the system's error `error`): the save knows
// it for its own by what it did, whatever a later look at it could tell.
void PendingFiles::TellNotRemoved(const Entry& e, const std::string& where, Own what, int error) {
  const std::string at = PathForMessage(where), file = PathForMessage(e.path);
  std::string line;
  switch (what) {
    case Own::kCopy:
      line = T("Không xoá được bản sao nội dung trước đó của tệp ") + file + T(" mà lần ghi này đã tạo: ") + at;
      break;
    case Own::kTemp:
      line = T("Không xoá được tệp tạm ") + at + T(" mà lần ghi tệp ") + file + T(" này đã tạo");
      break;
    case Own::kName:
      line = T("Không xoá được tên ") + at + T(" mà lần ghi này vừa đặt thêm cho tệp ") + file;
      break;
  }
  AddLines(noted_, line + " (" + SaveReasonText(FailureOf(error)) + ")");
}


// Discard: the save's own names go; a copy of a file's earlier text goes
// only where the file's name holds the earlier file, or, once the save is
// done, the new one. Where it holds neither (another program put a file
// there, or, in a save that failed, put the new file back under the name),
// the copy is the earlier text's one place, and stays, said.
void PendingFiles::Discard() {
  for (Entry& e : entries_) {
    DropTemp(e);
    if (!e.keep && !e.copy.Empty()) {
      const bool isNew = !e.inPlace && Holds(e.place.dir, e.place.name, &e.made);
      const bool named = Holds(e.place.dir, e.place.name, &e.st) || (done_ && isNew);
      if (named) {
        SaveStep("copy-unlink");
        DropCopy(e);
      } else {
        // Another program's file; or the new one, which another program's
        // changes to the name put back under it after this save failed.
        AddLines(noted_,
                 T("Tên ") + PathForMessage(e.path) +
                     (isNew ? T(" nay mang nội dung mới của lần ghi không trọn này")
                            : T(" nay mang tệp của một chương trình khác")) +
                     T("; nội dung trước đó của tệp còn giữ ở: ") + PathForMessage(e.copy.shown));
      }
    }
    e.copy = {};
  }
  Unlock();
}

}  // namespace qv
