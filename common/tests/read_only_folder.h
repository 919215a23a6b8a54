// Writes that must fail as they would for an ordinary user, whoever runs the
// tests. Permission bits do not stop root, so as root these take away only its
// power to write past them (CAP_DAC_OVERRIDE) and keep its power to read and
// search anywhere: the checkout, the build tree and the fixtures stay readable
// wherever they are, in a folder only root may enter included. Run as an
// ordinary user, nothing but the permission bits is changed.
#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

namespace qv::test {

namespace capabilities {

struct Sets {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};
inline bool Get(Sets& s) { return ::syscall(SYS_capget, &s.header, s.data) == 0; }
inline bool Set(Sets& s) { return ::syscall(SYS_capset, &s.header, s.data) == 0; }
constexpr __u32 kOverride = 1u << CAP_DAC_OVERRIDE;  // in data[0]

}  // namespace capabilities

// While this lives, the calling thread writes only where the permission bits
// let its user write. Capabilities belong to a thread: a write made by another
// thread meanwhile keeps root's power.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    capabilities::Sets s;
    if (::geteuid() != 0 || !capabilities::Get(s) || !(s.data[0].effective & capabilities::kOverride))
      return;
    s.data[0].effective &= ~capabilities::kOverride;
    dropped_ = capabilities::Set(s);
  }
  ~AsOrdinaryUser() {
    capabilities::Sets s;
    if (!dropped_ || !capabilities::Get(s)) return;
    s.data[0].effective |= capabilities::kOverride;
    capabilities::Set(s);
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  bool dropped_ = false;
};

// A folder in which no file can be made, removed or renamed while this lives
// (mode 0555, then its earlier mode again), for tests of writes that must fail;
// files already in it keep their own modes. An empty folder name does nothing.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    struct stat st {};
    if (folder_.empty() || ::stat(folder_.c_str(), &st) != 0) return;
    mode_ = st.st_mode & 07777;
    ::chmod(folder_.c_str(), 0555);
    user_.emplace();
  }
  ~ReadOnlyFolder() {
    user_.reset();
    if (mode_ != kNone) ::chmod(folder_.c_str(), mode_);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  static constexpr mode_t kNone = static_cast<mode_t>(-1);
  std::string folder_;
  mode_t mode_ = kNone;
  std::optional<AsOrdinaryUser> user_;
};

}  // namespace qv::test
