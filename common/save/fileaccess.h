// Who may read or write a file: its POSIX ACL as the system stores it, and the
// access a save gives the files it makes for another file's text.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace qv::access {

// Reads a value whose size may change between asking and reading (an extended
// attribute, or their list): `get(buffer, size)` is called as fgetxattr is,
// with no buffer first to learn the size. False (errno set) when it fails.
bool ReadSized(const std::function<ssize_t(void*, size_t)>& get, std::string& value);

// The ACL of the file open as `fd` beyond its permission bits, in the system's
// own bytes: empty when it has none (or its file system keeps none). False when
// it cannot be read.
bool ReadAcl(int fd, std::string& acl);
// The same for the file `path` names (not through a last link).
bool ReadAcl(const std::string& path, std::string& acl);
// The name by which the file or folder open as `fd` (O_PATH included) is
// reached again, whatever names it has now: its entry in /proc.
std::string HeldPath(int fd);

// The status of the file open as `fd` as its disk holds it now, past the
// kernel's cache of a FUSE disk's attributes (kept up to a second), through
// that very descriptor. False (errno set) when it cannot be looked at.
bool StatusNow(int fd, struct stat& st);
// The same for the entry `name` of the folder open as `dir`, not through a
// link.
bool StatusNow(int dir, const std::string& name, struct stat& st);
// The status of the file open as `fd` (named `name` in the folder `dir`) as
// its disk holds it now, for judging who may read a copy of it: the file is
// opened anew first, as a network folder's client fetches a file's attributes
// again when it is opened and otherwise shows them as it last fetched them
// (sshfs for up to 20 s, whatever the server's owner changed meanwhile).
// Through /proc, or by its name where /proc is missing; where it cannot be
// opened so (no right to read or write it, or its name holds another file
// now), the descriptor held is looked at as it is. False (errno set) when it
// cannot be looked at.
bool FreshStatus(int fd, int dir, const std::string& name, struct stat& st);

// The same for the entry `name` of the folder open as `dir` (O_PATH is
// enough), not through a link; "" for the folder itself. Where /proc is
// missing, by its name in the folder; on a kernel older than 6.13 the entry is
// opened for reading instead: false then for one its user may not read.
bool ReadAcl(int dir, const std::string& name, std::string& acl);
// Gives the file open as `fd` exactly the ACL `acl`: none when it is empty (a
// new file may have taken one from its folder's default ACL, and a file system
// that keeps no ACL has none to remove).
bool SetAcl(int fd, const std::string& acl);

// Whether the user `uid` may write the file of status `st` and ACL `acl` (as
// ReadAcl gives it): its owner and root may; others as its ACL or permission
// bits let them, their groups looked up in the system's user database.
bool MayWrite(uid_t uid, const struct stat& st, const std::string& acl);

// Whether a user other than `me` and root may make or replace names in the
// folder of status `st` and ACL `acl` (as ReadAcl gives it): its owner, whatever
// its mode says, as he may change the mode at any time; anyone its ACL names
// with the right to write; its group, or a group its ACL names, where they may
// write, unless that group is `me`'s own private group (his primary group,
// named as he is, with no other member), which systems that give each user a
// group of his own and a umask of 002 put on every folder he makes; others
// where their bits let them.
bool OthersMayWrite(uid_t me, const struct stat& st, const std::string& acl);

// Gives the new, still empty file open as `fd`, made by this process, the
// access of the file of status `st` and ACL `acl`: no user or group may read or
// write it who may not read or write that file, and whatever the folder's
// default ACL handed down is gone. Where its owner and group can be those of the
// file, it takes the file's ACL and permission bits as they are; otherwise an
// ACL names the file's owner and group and keeps every other entry's effective
// rights. Where the file system keeps no ACL and the owner or group cannot be
// the file's, it is left to its maker alone (0600). False when none of this
// could be done.
bool GiveAccessOf(int fd, const struct stat& st, const std::string& acl);

// Leaves the new file open as `fd` to its maker alone: 0600 and no ACL.
bool MakePrivate(int fd);

// Whether setting a file's mode, owner or ACL failed with `error` because its
// file system keeps none a file can be given: FAT and exFAT, whose files all
// carry the mount's owner and mode (ENOSYS, EOPNOTSUPP, or EPERM where the
// kernel mounts them), and some network folders.
bool NotKeptByDisk(int error);
// The rights the permission bits of `made` give that those of `like` do not
// (no set-id or sticky bit: a file that lacks one grants less).
mode_t Widened(const struct stat& made, const struct stat& like);
// Gives the file open as `fd`, made by this process, the permission bits
// `mode`, which grant no one more than the file of status `like` does. Where
// its disk keeps no mode a file can be given (see NotKeptByDisk), the file
// keeps the bits its disk gives every file: true where they grant no one a
// right `like` does not. Otherwise false, errno set, and `widened`, where the
// disk's bits would grant more, those rights.
bool SetMode(int fd, mode_t mode, const struct stat& like, mode_t* widened = nullptr);

}  // namespace qv::access
