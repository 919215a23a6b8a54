#include "savewalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>

#include "fileaccess.h"
#include "resultpath.h"

namespace qv {

bool MayFollowLink(int dir, SaveFailure& why) {
  struct stat folder {};
  std::string acl;
  if (::fstat(dir, &folder) != 0 || !access::ReadAcl(dir, "", acl)) {
    why = FailureOf(errno);
    return false;
  }
  if (!access::OthersMayWrite(::geteuid(), folder, acl)) return true;
  why = {SaveReason::kForeignLink, EACCES, {}};
  return false;
}

Walks::~Walks() {
  for (const auto& [text, folder] : folders_) ::close(folder.dir);
}

namespace {

constexpr int kMaxLinks = 40;  // the kernel's own bound for one lookup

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
  size_t at = !text.empty() && text.front() == '/' ? 1 : 0;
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

// Opens the entry `name` of the folder `dir` as it is, never through a link:
// as a folder first, which mounts an automounted share that has gone idle,
// else as whatever it is.
int OpenEntry(int dir, const std::string& name) {
  const int fd = ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 || errno != ENOTDIR) return fd;
  return ::openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

// Walks the names of `text` from `folder` (named `shown` in messages). With
// `name` null, every name is a folder's, and the walk ends in the last;
// otherwise the last is the file's, and the walk ends in its folder with
// `*name` set.
bool Walk(Held& folder, std::string& shown, const std::string& text, std::string* name, SaveFailure& why) {
  std::deque<std::string> names;
  if (!text.empty()) PushNames(text, names);
  for (int links = 0; !names.empty();) {
    const std::string next = names.front();
    names.pop_front();
    const bool last = name && names.empty();
    if (next.empty() || next == ".") {
      // "a//b" and "a/./b" stay in the folder; a path that ends there names it.
      if (!last) continue;
      why = FailureOf(EISDIR);
      return false;
    }
    // The entry is opened, not looked at by name: what is judged below is
    // what is read and entered.
    Held entry(OpenEntry(folder.Get(), next));
    struct stat st {};
    if (entry.Get() < 0 || ::fstat(entry.Get(), &st) != 0) {
      if (errno == ENOENT && last) {
        *name = next;
        return true;
      }
      why = FailureOf(errno);
      return false;
    }
    if (S_ISLNK(st.st_mode)) {
      std::string link;
      if (++links > kMaxLinks) {
        why = FailureOf(ELOOP);
        return false;
      }
      if (!MayFollowLink(folder.Get(), why)) {
        if (why.reason == SaveReason::kForeignLink) {
          why.tried = PathForMessage(shown + next);
          // Where it leads, so that the user can run the job on that path;
          // unsaid when it cannot be read.
          if (ReadLink(entry.Get(), st, link)) why.leadsTo = PathForMessage(link);
        }
        return false;
      }
      SaveStep("link-judged");
      if (!ReadLink(entry.Get(), st, link)) {
        why = FailureOf(errno);
        return false;
      }
      if (link.empty()) {
        why = FailureOf(ENOENT);
        return false;
      }
      if (link.front() == '/') {
        folder.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.Get() < 0) {
          why = FailureOf(errno);
          return false;
        }
        shown = "/";
      }
      PushNames(link, names);
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      if (last) {
        why = FailureOf(EISDIR);
        return false;
      }
      folder.Reset(entry.Release());
      shown += next + "/";
      continue;
    }
    if (!last) {
      why = FailureOf(ENOTDIR);
      return false;
    }
    *name = next;
    return true;
  }
  if (!name) return true;
  why = FailureOf(EISDIR);  // a path of "/" alone
  return false;
}

}  // namespace

bool WalkToFolder(const std::string& path, Place& place, SaveFailure& why, Walks* walks) {
  place = {};
  if (path.empty()) {
    why = FailureOf(ENOENT);
    return false;
  }
  // The folder part of the path, up to its last "/", then the file's name.
  const size_t slash = path.rfind('/');
  const std::string folderText = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  Held folder;
  std::string shown;
  const auto known = walks ? walks->folders_.find(folderText) : decltype(walks->folders_)::iterator{};
  if (walks && known != walks->folders_.end()) {
    folder.Reset(::fcntl(known->second.dir, F_DUPFD_CLOEXEC, 0));
    shown = known->second.shown;
  } else {
    const bool absolute = path.front() == '/';
    folder.Reset(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    shown = absolute ? "/" : "";
  }
  if (folder.Get() < 0) {
    why = FailureOf(errno);
    return false;
  }
  if (!walks || known == walks->folders_.end()) {
    if (!Walk(folder, shown, folderText, nullptr, why)) return false;
    if (walks) {
      const int dir = ::fcntl(folder.Get(), F_DUPFD_CLOEXEC, 0);
      if (dir < 0) {
        why = FailureOf(errno);
        return false;
      }
      walks->folders_[folderText] = {dir, shown};
    }
  }
  place.dir = folder.Release();
  place.folder = shown;
  place.name = path.substr(folderText.size());
  return true;
}

bool WalkToFile(const std::string& path, Place& place, SaveFailure& why, Walks* walks) {
  if (!WalkToFolder(path, place, why, walks)) return false;
  Held folder(place.dir);
  std::string shown = place.folder, name;
  const std::string last = place.name;
  place = {};
  if (!Walk(folder, shown, last, &name, why)) return false;
  place.dir = folder.Release();
  place.folder = shown;
  place.name = name;
  return true;
}

}  // namespace qv
