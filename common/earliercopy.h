// The names a save makes beside the files it writes, and the copies of a
// file's earlier text that it keeps on disk until the new text is: where they
// go, who may read them, and how a later save or opening finds them again.
//
// A copy of the file NET.DC is NET.DC.<token>.earlier beside it, visible to
// the user. Where the folder takes no new file, it goes to a folder of the
// user's own: $XDG_STATE_HOME/quorvil/earlier (~/.local/state/...), else
// /var/tmp/quorvil-<uid> (or, where another user holds that name,
// /var/tmp/quorvil-<uid>-<token>), named NET.DC.<hash of what the file's
// folder is>.<token>.earlier. A name too long for that gets qv-<hash> in place
// of the file's name. All copies of one save share its token, so that a save
// of several files stopped midway can be told whole from any one of them.
// A copy has one name once its save has ended: a file with more names is
// never taken for one. Tokens come from the system's random source, so that
// no one can foretell a save's names. Temporary files are hidden:
// .NET.DC.<token>.tmp.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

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
// caller holds locked), as the copy of its earlier text, named with `token`.
// False (errno set) when the folder takes no link; EEXIST when the name is
// taken.
bool LinkCopy(const std::string& target, const struct stat& st, const std::string& token,
              std::string& copy);

enum class CopyResult { kMade, kTaken, kNowhere };
// A place that took no copy, and the system's error number that said why.
struct Refused {
  std::string place;
  int error;
};
// Writes `bytes`, the earlier text of `target` (status `st`, ACL `acl`), whole
// and flushed to a copy named with `token` that no one may read who may not
// read the file: beside it, else in the user's own folders. Whatever stops
// one place sends the copy on to the next. kTaken (errno EEXIST) when the
// name with `token` is someone else's: the caller draws another token.
// kNowhere when no place took it, `tried` then naming each place and why.
CopyResult MakeCopy(const std::string& target, const struct stat& st, const std::string& acl,
                    std::string_view bytes, const std::string& token, std::string& copy,
                    std::vector<Refused>& tried);

// TCVN3, a line each: the copies of the earlier text of `target` (status `st`,
// named `path` by the caller) that interrupted saves left, and, for a save of
// several files stopped midway, which of its files it replaced and which it
// did not (said only of a file nothing has changed since). Only a regular
// file of one name that belongs to a user who may write the file (in the
// user's own folders: to the user) counts as a copy.
std::string Notice(const std::string& path, const std::string& target, const struct stat& st);

// Removes what interrupted saves of `target` (status `st`, locked by the
// caller) left that holds no earlier text: the user's own temporary files,
// and, where the file is the user's, copies that are the file itself (a save
// of several files stopped before it replaced this one). TCVN3: names what
// could not be removed, and another user's temporary files where that user
// may write the file; anyone else's are left alone.
std::string Tidy(const std::string& path, const std::string& target, const struct stat& st);

}  // namespace qv::earlier
