#include "fileaccess.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "savereason.h"

namespace qv::access {

namespace {

constexpr char kAclName[] = "system.posix_acl_access";

// The system's ACL: a version word, then {tag, permissions, id} entries sorted
// by tag (and by id within a tag), little-endian.
constexpr uint32_t kAclVersion = 2;
enum Tag : uint16_t {
  kUserObj = 0x01,
  kUser = 0x02,
  kGroupObj = 0x04,
  kGroup = 0x08,
  kMask = 0x10,
  kOther = 0x20,
};
constexpr uint32_t kNoId = 0xFFFFFFFF;
constexpr uint16_t kRead = 4, kWrite = 2, kReadWrite = kRead | kWrite;

struct Entry {
  uint16_t tag = 0;
  uint16_t perm = 0;
  uint32_t id = kNoId;
};

uint32_t Get(const std::string& bytes, size_t at, int size) {
  uint32_t v = 0;
  for (int k = 0; k < size; ++k)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
  return v;
}

void Put(std::string& bytes, uint32_t v, int size) {
  for (int k = 0; k < size; ++k) bytes += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// The entries of `acl`; those the permission bits make when it is empty.
std::optional<std::vector<Entry>> Entries(const std::string& acl, mode_t mode) {
  std::vector<Entry> entries;
  if (acl.empty()) {
    entries.push_back({kUserObj, static_cast<uint16_t>((mode >> 6) & 7), kNoId});
    entries.push_back({kGroupObj, static_cast<uint16_t>((mode >> 3) & 7), kNoId});
    entries.push_back({kOther, static_cast<uint16_t>(mode & 7), kNoId});
    return entries;
  }
  if (acl.size() < 4 || (acl.size() - 4) % 8 != 0 || Get(acl, 0, 4) != kAclVersion) return std::nullopt;
  for (size_t at = 4; at < acl.size(); at += 8)
    entries.push_back({static_cast<uint16_t>(Get(acl, at, 2)), static_cast<uint16_t>(Get(acl, at + 2, 2)),
                       Get(acl, at + 4, 4)});
  return entries;
}

std::string Bytes(std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
  });
  std::string bytes;
  Put(bytes, kAclVersion, 4);
  for (const Entry& e : entries) {
    Put(bytes, e.tag, 2);
    Put(bytes, e.perm, 2);
    Put(bytes, e.id, 4);
  }
  return bytes;
}

uint16_t MaskOf(const std::vector<Entry>& entries) {
  for (const Entry& e : entries)
    if (e.tag == kMask) return e.perm;
  return 7;
}

// Whether `uid` is a member of `gid`, as the user database says; a user it
// does not know is a member of no group.
bool InGroup(uid_t uid, gid_t gid) {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found) return false;
  if (pw.pw_gid == gid) return true;
  std::vector<gid_t> groups(64);
  for (;;) {
    int n = static_cast<int>(groups.size());
    if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) >= 0) {
      groups.resize(static_cast<size_t>(n));
      break;
    }
    if (n <= static_cast<int>(groups.size())) return false;
    groups.resize(static_cast<size_t>(n));
  }
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Whether `gid` is the private group of the user `uid`: his primary group,
// named as he is, that no other user has as his primary group or is a member
// of, as the user database says. A user or group it does not know has none.
bool PrivateGroup(uid_t uid, gid_t gid) {
  std::vector<char> buf(16384), groupBuf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found || pw.pw_gid != gid) return false;
  group gr{};
  group* foundGroup = nullptr;
  if (::getgrgid_r(gid, &gr, groupBuf.data(), groupBuf.size(), &foundGroup) != 0 || !foundGroup ||
      std::string_view(gr.gr_name) != pw.pw_name)
    return false;
  for (char** member = gr.gr_mem; member && *member; ++member)
    if (std::string_view(*member) != pw.pw_name) return false;
  bool alone = true;
  ::setpwent();
  while (const passwd* other = ::getpwent()) {
    if (other->pw_gid == gid && other->pw_uid != uid) {
      alone = false;
      break;
    }
  }
  ::endpwent();
  return alone;
}

}  // namespace

bool ReadSized(const std::function<ssize_t(void*, size_t)>& get, std::string& value) {
  // A value that changes between asking its size and reading it is asked
  // again; a size of 0 asks nothing, so a value that grew from nothing is too.
  constexpr int kTries = 8;
  for (int tries = 0; tries < kTries; ++tries) {
    value.clear();
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return false;
    if (size == 0) return true;
    value.resize(static_cast<size_t>(size));
    const ssize_t got = get(value.data(), value.size());
    if (got >= 0 && static_cast<size_t>(got) <= value.size()) {
      value.resize(static_cast<size_t>(got));
      return true;
    }
    if (got < 0 && errno != ERANGE) return false;
  }
  value.clear();
  errno = EAGAIN;
  return false;
}

namespace {

// The ACL that `get` (fgetxattr or lgetxattr, bound to its file) reads: none
// where the file has none or its file system keeps none.
bool ReadAclWith(const std::function<ssize_t(void*, size_t)>& get, std::string& acl) {
  if (ReadSized(get, acl)) return true;
  acl.clear();
  return errno == ENODATA || errno == ENOTSUP || errno == ENOSYS;
}

// The ACL of the entry `name` of the folder open as `dir` (O_PATH is enough),
// not through a link, as getxattr reads it.
ssize_t GetXattrAt(int dir, const std::string& name, void* into, size_t size) {
  // The call's number, shared by every architecture but Alpha (calls added
  // since Linux 5.1 are numbered alike); older C libraries do not name it.
  constexpr long kGetXattrAt = 464;
  struct {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
  } args{reinterpret_cast<uintptr_t>(into), static_cast<uint32_t>(size), 0};
  return ::syscall(kGetXattrAt, dir, name.c_str(), AT_SYMLINK_NOFOLLOW, kAclName, &args, sizeof args);
}

}  // namespace

bool ReadAcl(int fd, std::string& acl) {
  return ReadAclWith([fd](void* into, size_t size) { return ::fgetxattr(fd, kAclName, into, size); }, acl);
}

bool ReadAcl(const std::string& path, std::string& acl) {
  return ReadAclWith(
      [&path](void* into, size_t size) { return ::lgetxattr(path.c_str(), kAclName, into, size); }, acl);
}

std::string HeldPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

namespace {

// What statx gave, as stat gives it.
void FromStatx(const struct statx& x, struct stat& st) {
  st = {};
  st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
  st.st_ino = x.stx_ino;
  st.st_mode = x.stx_mode;
  st.st_nlink = x.stx_nlink;
  st.st_uid = x.stx_uid;
  st.st_gid = x.stx_gid;
  st.st_rdev = makedev(x.stx_rdev_major, x.stx_rdev_minor);
  st.st_size = static_cast<off_t>(x.stx_size);
  st.st_blksize = static_cast<blksize_t>(x.stx_blksize);
  st.st_blocks = static_cast<blkcnt_t>(x.stx_blocks);
  st.st_atim = {x.stx_atime.tv_sec, x.stx_atime.tv_nsec};
  st.st_mtim = {x.stx_mtime.tv_sec, x.stx_mtime.tv_nsec};
  st.st_ctim = {x.stx_ctime.tv_sec, x.stx_ctime.tv_nsec};
}

// The entry `name` of `dir` (with AT_EMPTY_PATH and "": `dir` itself), asked
// of its file system now. A kernel without statx: as stat answers.
bool LookNow(int dir, const char* name, int flags, struct stat& st) {
  struct statx x {};
  if (::statx(dir, name, flags | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &x) == 0) {
    FromStatx(x, st);
    return true;
  }
  if (errno != ENOSYS) return false;
  return ::fstatat(dir, name, &st, flags) == 0;
}

}  // namespace

bool StatusNow(int fd, struct stat& st) { return LookNow(fd, "", AT_EMPTY_PATH, st); }

bool StatusNow(int dir, const std::string& name, struct stat& st) {
  return LookNow(dir, name.c_str(), AT_SYMLINK_NOFOLLOW, st);
}

bool FreshStatus(int fd, int dir, const std::string& name, struct stat& st) {
  constexpr int kFlags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  auto open = [&](int how) {
    const int again = ::open(HeldPath(fd).c_str(), how | kFlags);
    if (again >= 0 || errno != ENOENT) return again;
    return ::openat(dir, name.c_str(), how | kFlags | O_NOFOLLOW);
  };
  int again = open(O_RDONLY);
  if (again < 0 && (errno == EACCES || errno == EPERM)) again = open(O_WRONLY);
  struct stat held {};
  const bool opened = again >= 0 && StatusNow(again, st) && ::fstat(fd, &held) == 0 && SameFile(held, st);
  if (again >= 0) ::close(again);
  // Not opened anew (no right to, or no /proc and the name holds another
  // file now): the descriptor held, past the kernel's cache.
  return opened || StatusNow(fd, st);
}

bool ReadAcl(int dir, const std::string& name, std::string& acl) {
  // A descriptor opened only as a path takes no fgetxattr: its entry in
  // /proc stands for the folder itself.
  const std::string path = HeldPath(dir) + (name.empty() ? "" : "/" + name);
  const bool ok =
      name.empty()
          ? ReadAclWith([&path](void* into, size_t size) { return ::getxattr(path.c_str(), kAclName, into, size); },
                        acl)
          : ReadAcl(path, acl);
  if (ok || errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return ok;
  // No /proc (some containers and chroots): the entry by its name in the
  // folder held open, which, as through /proc, needs no right to read it
  // (Linux 6.13 on). Whether a copy counts, or a link is followed, must not
  // hang on the user's right to read a file or list a folder.
  const std::string entry = name.empty() ? "." : name;
  if (ReadAclWith([dir, &entry](void* into, size_t size) { return GetXattrAt(dir, entry, into, size); }, acl))
    return true;
  // An older kernel, or one that forbids the call: the folder or file itself,
  // opened to be read, never through a link nor where opening could act on a
  // device.
  struct stat st {};
  if (::fstatat(dir, name.empty() ? "." : name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    acl.clear();
    return true;  // a link or a special file: its ACL guards nothing here
  }
  const int fd = ::openat(dir, name.empty() ? "." : name.c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = ReadAcl(fd, acl);
  KeepingErrno([&] { ::close(fd); });
  return read;
}

bool SetAcl(int fd, const std::string& acl) {
  if (!acl.empty()) return ::fsetxattr(fd, kAclName, acl.data(), acl.size(), 0) == 0;
  if (::fremovexattr(fd, kAclName) == 0 || errno == ENODATA) return true;
  // A disk that keeps no ACL may refuse even to remove none (fusefat says
  // EPERM to its user): judged by what the file now has.
  if (!NotKeptByDisk(errno)) return false;
  const int error = errno;
  std::string now;
  if (ReadAcl(fd, now) && now.empty()) return true;
  errno = error;
  return false;
}

bool NotKeptByDisk(int error) { return error == ENOSYS || error == EOPNOTSUPP || error == EPERM; }

mode_t Widened(const struct stat& made, const struct stat& like) {
  return made.st_mode & ~like.st_mode & 0777;
}

bool SetMode(int fd, mode_t mode, const struct stat& like, mode_t* widened) {
  if (widened) *widened = 0;
  if (::fchmod(fd, mode) == 0) return true;
  if (!NotKeptByDisk(errno)) return false;
  // The disk's own bits stand: judged by what the file now is.
  const int error = errno;
  struct stat made {};
  if (::fstat(fd, &made) != 0) return false;
  const mode_t more = Widened(made, like);
  if (more == 0) return true;
  if (widened) *widened = more;
  errno = error;
  return false;
}

bool MayWrite(uid_t uid, const struct stat& st, const std::string& acl) {
  if (uid == 0 || uid == st.st_uid) return true;
  const auto entries = Entries(acl, st.st_mode);
  if (!entries) return false;
  const uint16_t mask = MaskOf(*entries);
  for (const Entry& e : *entries)
    if (e.tag == kUser && e.id == uid) return (e.perm & mask & kWrite) != 0;
  // As the system decides: a user in any group the file names is judged by
  // those entries alone, and only a user in none of them by the others' bits.
  bool member = false;
  for (const Entry& e : *entries) {
    if (e.tag != kGroupObj && e.tag != kGroup) continue;
    const gid_t gid = e.tag == kGroupObj ? st.st_gid : static_cast<gid_t>(e.id);
    if (!InGroup(uid, gid)) continue;
    member = true;
    if ((e.perm & mask & kWrite) != 0) return true;
  }
  if (member) return false;
  for (const Entry& e : *entries)
    if (e.tag == kOther) return (e.perm & kWrite) != 0;
  return false;
}

bool OthersMayWrite(uid_t me, const struct stat& st, const std::string& acl) {
  auto other = [me](uid_t uid) { return uid != me && uid != 0; };
  if (other(st.st_uid)) return true;
  const auto entries = Entries(acl, st.st_mode);
  if (!entries) return true;  // an ACL we cannot read is taken at its worst
  const uint16_t mask = MaskOf(*entries);
  for (const Entry& e : *entries) {
    switch (e.tag) {
      case kUser:
        if (other(static_cast<uid_t>(e.id)) && (e.perm & mask & kWrite)) return true;
        break;
      case kGroupObj:
      case kGroup: {
        const gid_t gid = e.tag == kGroupObj ? st.st_gid : static_cast<gid_t>(e.id);
        if ((e.perm & mask & kWrite) && !PrivateGroup(me, gid)) return true;
        break;
      }
      case kOther:
        if (e.perm & kWrite) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

bool MakePrivate(int fd) { return SetAcl(fd, {}) && ::fchmod(fd, 0600) == 0; }

bool GiveAccessOf(int fd, const struct stat& st, const std::string& acl) {
  struct stat made {};
  // Root can hand the file to the earlier file's owner; a user can give it the
  // file's group when they belong to it.
  if (::fstat(fd, &made) == 0 && (made.st_uid != st.st_uid || made.st_gid != st.st_gid)) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  }
  if (::fstat(fd, &made) != 0) return false;
  if (made.st_uid == st.st_uid && made.st_gid == st.st_gid) {
    if (!acl.empty()) return SetAcl(fd, acl);
    return SetAcl(fd, {}) && SetMode(fd, st.st_mode & 0666, st);
  }
  const auto entries = Entries(acl, st.st_mode);
  if (!entries) return MakePrivate(fd);
  // Every entry with the rights it has in effect on the file (no execution):
  // the file's owner and group become named entries where the new file is
  // another's or of another group, and the mask lets each entry's rights through.
  const uint16_t mask = MaskOf(*entries);
  std::vector<Entry> out;
  uint16_t ownerPerm = 0, groupPerm = 0;
  for (const Entry& e : *entries) {
    const uint16_t perm = e.perm & kReadWrite;
    switch (e.tag) {
      case kUserObj:
        ownerPerm = perm;
        break;
      case kUser:
        if (e.id != st.st_uid && e.id != made.st_uid)
          out.push_back({kUser, static_cast<uint16_t>(perm & mask), e.id});
        break;
      case kGroupObj:
        groupPerm |= perm & mask;
        break;
      case kGroup:
        if (e.id == st.st_gid)
          groupPerm |= perm & mask;
        else
          out.push_back({kGroup, static_cast<uint16_t>(perm & mask), e.id});
        break;
      case kOther:
        out.push_back({kOther, perm, kNoId});
        break;
      default:
        break;
    }
  }
  // The maker read the file to copy it.
  out.push_back({kUserObj, kReadWrite, kNoId});
  if (made.st_uid != st.st_uid) out.push_back({kUser, ownerPerm, static_cast<uint32_t>(st.st_uid)});
  if (made.st_gid == st.st_gid) {
    out.push_back({kGroupObj, groupPerm, kNoId});
  } else {
    out.push_back({kGroupObj, 0, kNoId});
    out.push_back({kGroup, groupPerm, static_cast<uint32_t>(st.st_gid)});
  }
  uint16_t classPerm = 0;
  for (const Entry& e : out)
    if (e.tag == kUser || e.tag == kGroupObj || e.tag == kGroup) classPerm |= e.perm;
  out.push_back({kMask, classPerm, kNoId});
  const std::string bytes = Bytes(std::move(out));
  if (::fsetxattr(fd, kAclName, bytes.data(), bytes.size(), 0) == 0) return true;
  // A file system that keeps no ACL.
  return MakePrivate(fd);
}

}  // namespace qv::access
