// The names a save makes beside the files it writes, and the copies of a
// file's earlier text that it keeps on disk until the new text is: where they
// go, who may read them, and how a later save or opening finds them again.
//
// A copy of the file NET.DC is NET.DC.<token>.earlier beside it, visible to
// the user. Where the folder takes no new file, it goes to a folder of the
// user's own: $XDG_STATE_HOME/quorvil/earlier (~/.local/state/...), else
// /var/tmp/quorvil-<uid>, named NET.DC.<hash of the file's folder>.<token>.earlier.
// A name too long for that gets qv-<hash> in place of the file's name.
// All copies of one save share its token, so that a save of several files
// stopped midway can be told whole from any one of them.
// Temporary files are hidden: .NET.DC.<token>.tmp.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "textfile.h"

namespace qv::earlier {

inline void SaveStep(const char* name) {
  if (gSaveStepForTest) gSaveStepForTest(name);
}

// The folder part of a path with its final "/", or "" for a bare name; and as
// a name the system opens ("." for a bare name).
std::string FolderOf(const std::string& path);
std::string OpenableFolderOf(const std::string& path);
// Flushes a folder's entries to disk, so that names made, replaced or removed
// in it survive a power cut. False (errno set) on an error of the disk.
bool SyncFolder(const std::string& folder);
// Writes all of `content` at the file offset of `fd`.
bool WriteAll(int fd, std::string_view content);

// A fresh random token of ten letters and digits.
std::string NewToken();

// A new, empty temporary file of a save of `target`, beside it, open for
// writing; -1 (errno set) when the folder takes none. Its name is short
// whatever the length of the target's.
int CreateTemp(const std::string& target, std::string& temp, mode_t mode);

// Makes `copy` a second name of `target` (the file of status `st`, which the
// caller holds locked), as the copy of its earlier text, with `token` where
// that name is free. False (errno set) when the folder takes no link.
bool LinkCopy(const std::string& target, const struct stat& st, const std::string& token,
              std::string& copy);

enum class CopyResult { kMade, kFailed, kNowhere };
// Writes `bytes`, the earlier text of `target` (status `st`, ACL `acl`), whole
// and flushed to a copy that no one may read who may not read the file: beside
// it, else in the user's own folders. kFailed (errno set) for an error of the
// disk; kNowhere when no place took it, `tried` then naming the places (TCVN3).
CopyResult MakeCopy(const std::string& target, const struct stat& st, const std::string& acl,
                    std::string_view bytes, const std::string& token, std::string& copy,
                    std::string& tried);

// TCVN3, a line each: the copies of the earlier text of `target` (status `st`,
// named `path` by the caller) that interrupted saves left, and, for a save of
// several files stopped midway, which of its files it replaced and which not.
// Only a regular file that belongs to a user who may write the file (in the
// user's own folders: to the user) counts as a copy.
std::string Notice(const std::string& path, const std::string& target, const struct stat& st);

// Removes what interrupted saves of `target` (status `st`, locked by the
// caller) left that holds no earlier text: its temporary files, and copies
// that are the file itself (a save of several files stopped before it replaced
// this one). TCVN3: names what could not be removed.
std::string Tidy(const std::string& path, const std::string& target, const struct stat& st);

}  // namespace qv::earlier
