// A folder whose files cannot be made or replaced while this lives, for tests of
// writes that must fail. Its permissions allow no writing; a test run as root
// (whom permissions do not stop, as in CI) checks files as an ordinary user
// meanwhile. The folder above it is opened to that user so that the read-only
// folder, not the way to it, is what stops a write. An empty folder name does
// nothing.
#pragma once

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace qv::test {

class ReadOnlyFolder {
 public:
  ReadOnlyFolder(std::string folder, std::string above)
      : folder_(std::move(folder)), above_(std::move(above)) {
    if (folder_.empty()) return;
    struct stat st {};
    if (::stat(above_.c_str(), &st) == 0) {
      aboveMode_ = st.st_mode & 07777;
      ::chmod(above_.c_str(), aboveMode_ | S_IROTH | S_IXOTH);
    }
    ::chmod(folder_.c_str(), S_IRUSR | S_IXUSR | S_IROTH | S_IXOTH);
    if (::geteuid() == 0) {
      // Of no group of root's either: a member of the file's group would be ruled
      // by the group's bits, which the read-only folder leaves empty.
      ::setfsgid(65534);
      ::setfsuid(65534);
      asUser_ = true;
    }
  }
  ~ReadOnlyFolder() {
    if (folder_.empty()) return;
    if (asUser_) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
    ::chmod(folder_.c_str(), S_IRWXU);
    if (aboveMode_ != static_cast<mode_t>(-1)) ::chmod(above_.c_str(), aboveMode_);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  std::string folder_, above_;
  mode_t aboveMode_ = static_cast<mode_t>(-1);
  bool asUser_ = false;
};

}  // namespace qv::test
