#include "savewalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "fileaccess.h"

namespace qv {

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

// In a folder that users besides the saver may write, sticky or not, any of
// them could have planted a link to send the save into a file of the saver's:
// only a link of the saver's own, of the folder's owner or of root is
// followed there (the system's own guard covers sticky folders alone, and may
// be off).
bool MayFollowLink(int dir, const struct stat& link, SaveFailure& why) {
  const uid_t me = ::geteuid();
  if (link.st_uid == me || link.st_uid == 0) return true;
  struct stat folder {};
  std::string acl;
  if (::fstat(dir, &folder) != 0 || !access::ReadAcl(dir, "", acl)) {
    why = FailureOf(errno);
    return false;
  }
  if (link.st_uid == folder.st_uid || !access::OthersMayWrite(me, folder, acl)) return true;
  why = {SaveReason::kForeignLink, EACCES, {}};
  return false;
}

namespace {

constexpr int kMaxLinks = 40;  // the kernel's own bound for one lookup
constexpr int kPathFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// A folder descriptor that closes itself.
class Held {
 public:
  explicit Held(int fd = -1) : fd_(fd) {}
  ~Held() { Reset(-1); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Puts the names of `text` before those still to walk; a final "/" leaves an
// empty name, which asks for a folder.
void PushNames(const std::string& text, std::deque<std::string>& names) {
  std::deque<std::string> parts;
  size_t at = text.front() == '/' ? 1 : 0;
  for (;;) {
    const size_t slash = text.find('/', at);
    parts.push_back(text.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  names.insert(names.begin(), parts.begin(), parts.end());
}

// The text of the link open as `fd`.
bool ReadLink(int fd, const struct stat& st, std::string& text) {
  for (size_t size = static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1;; size *= 2) {
    text.assign(size, '\0');
    const ssize_t got = ::readlinkat(fd, "", text.data(), text.size());
    if (got < 0) return false;
    if (static_cast<size_t>(got) < text.size()) {
      text.resize(static_cast<size_t>(got));
      return true;
    }
  }
}

}  // namespace

bool WalkToFile(const std::string& path, earlier::Place& place, SaveFailure& why) {
  place = {};
  if (path.empty()) {
    why = FailureOf(ENOENT);
    return false;
  }
  const bool absolute = path.front() == '/';
  Held folder(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) {
    why = FailureOf(errno);
    return false;
  }
  std::string shown = absolute ? "/" : "";
  std::deque<std::string> names;
  PushNames(path, names);
  for (int links = 0; !names.empty();) {
    const std::string name = names.front();
    names.pop_front();
    const bool last = names.empty();
    if (name.empty() || name == ".") {
      // "a//b" and "a/./b" stay in the folder; a path that ends there names it.
      if (!last) continue;
      why = FailureOf(EISDIR);
      return false;
    }
    // The entry is opened, not looked at by name: what is judged below is
    // what is read and entered.
    Held entry(::openat(folder.Get(), name.c_str(), kPathFlags));
    struct stat st {};
    if (entry.Get() < 0 || ::fstat(entry.Get(), &st) != 0) {
      if (errno == ENOENT && last) {
        place.dir = folder.Release();
        place.folder = shown;
        place.name = name;
        return true;
      }
      why = FailureOf(errno);
      return false;
    }
    if (S_ISLNK(st.st_mode)) {
      std::string text;
      if (++links > kMaxLinks) {
        why = FailureOf(ELOOP);
        return false;
      }
      if (!MayFollowLink(folder.Get(), st, why)) return false;
      earlier::SaveStep("link-judged");
      if (!ReadLink(entry.Get(), st, text)) {
        why = FailureOf(errno);
        return false;
      }
      if (text.empty()) {
        why = FailureOf(ENOENT);
        return false;
      }
      if (text.front() == '/') {
        folder.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() < 0) {
          why = FailureOf(errno);
          return false;
        }
        shown = "/";
      }
      PushNames(text, names);
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      if (last) {
        why = FailureOf(EISDIR);
        return false;
      }
      folder.Reset(entry.Release());
      shown += name + "/";
      continue;
    }
    if (!last) {
      why = FailureOf(ENOTDIR);
      return false;
    }
    place.dir = folder.Release();
    place.folder = shown;
    place.name = name;
    return true;
  }
  why = FailureOf(EISDIR);  // a path of "/" alone
  return false;
}

}  // namespace qv
