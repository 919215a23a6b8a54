// How a save writes a file's new text: the hidden temporary file beside the
// file, the random tokens that name what a save makes, the flush of a folder's
// names, and the one way a save removes a name it made or moved, or frees one
// of its names from a file that is not its own.
//
// A temporary file is hidden, .NET.DC.<token>.tmp, and is marked as a save's
// own text from the moment it is made, so that a later save removes what a
// stopped one left and nothing else: another program's file that a save had
// to leave under such a name, or any file put there, carries no mark and is
// kept and named. A file system that keeps no mark has every leftover kept
// and named; none is lost.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "savewalk.h"

namespace qv::newtext {

constexpr size_t kTokenSize = 10;  // letters and digits of a token
constexpr size_t kHashSize = 16;   // hex digits of a hash in a name

// Sixteen hex digits of FNV-1a: names a folder, or a name too long to repeat.
std::string Hash(std::string_view text);
// Whether `s` is a token a save draws.
bool IsToken(std::string_view s);

// The folder open as `dir` (O_PATH is enough) opened again to be read: to
// list, lock or flush it. -1 (errno set) where its user may not read it.
int OpenFolder(int dir);
// Flushes the names of the folder `dir` to disk, so that names made, replaced
// or removed in it survive a power cut. A folder its user may write but not
// read cannot be opened to be flushed: then the whole disk of `fileFd` (a file
// of that folder, open) is. False (errno set) on an error of the disk.
bool SyncFolder(int dir, int fileFd = -1);
// The error `error` that a write of `bytes` bytes to the disk of `fd` (any
// descriptor of it, O_PATH too) failed with, as the user is to hear it: some
// disks answer a write that finds no room with another error (FAT through
// fusefat says EPERM, a network folder through sshfs EIO); where the disk
// then shows fewer free bytes than the write needed, ENOSPC.
int WriteError(int fd, int error, size_t bytes);
// Writes all of `content` at the file offset of `fd`.
bool WriteAll(int fd, std::string_view content);
// Makes the file open as `fd` hold exactly `content`, on disk, keeping the file
// (its links, owner and mode: an ordinary user's write clears set-id bits,
// which are put back; any other change to the mode meanwhile stands).
bool WriteInPlace(int fd, std::string_view content);

// A fresh random token of ten letters and digits, drawn from the system's
// random source. False (errno set) when there is none to draw from.
bool NewToken(std::string& token);
// What came of trying names with fresh tokens.
enum class Fresh {
  kDone,
  kFailed,    // the attempt failed for a reason of its own (errno set)
  kAllTaken,  // every token drawn found a name taken
  kNoRandom,  // no token could be drawn
};
// Runs `attempt` with a fresh token until it takes names no one has: while it
// fails with EEXIST, another token is drawn, a bounded number of times.
Fresh WithFreshToken(const std::function<bool(const std::string& token)>& attempt);

// Whether a name of `base`'s saves, up to `end` after a token, would be too
// long for the file system: such names take a hash in place of `base`.
bool TooLongBeside(std::string_view base, std::string_view end);
// What the names a save makes beside the file `name` begin with, up to their
// token (the name itself, or a hash of a name too long to repeat).
std::string StemBeside(const std::string& name);
// The hidden temporary name of `stem` and `token`.
std::string TempName(const std::string& stem, const std::string& token);
// A name "<start><stem><token><end>" split at its token. False for any other
// name.
bool SplitName(std::string_view name, std::string_view start, std::string_view end, std::string& stem,
               std::string& token);
// A temporary name split at its token.
bool SplitTempName(std::string_view name, std::string& stem, std::string& token);

// How a save makes the fresh names it moves a name aside to, from a token.
using Namer = std::function<std::string(const std::string& token)>;
// The hidden temporary names of `stem`.
Namer TempNames(const std::string& stem);

// A new file of `place`'s folder with a hidden temporary name of its own (its
// name in `temp`), made with `mode` (0600: for its maker alone) and marked as
// a save's own text, that `give` then gives its access, that gets `bytes`,
// then `finish` (its mode), and is flushed; open for reading and writing. -1
// when it was not made whole (`how` says at which point; errno set), the file
// then removed. The writing and flushing steps are named to the save-step
// seam after `steps` ("temp", "copy").
enum class NewFile {
  kMade,
  kNoName,      // the folder took no new file (errno), or every name was taken
                // (EEXIST)
  kNoRandom,    // no name could be drawn
  kNotGiven,    // `give` failed
  kNotWritten,  // the bytes, the mode or the flush failed
};
int WriteNew(const Place& place, const std::string& stem, mode_t mode, const std::function<bool(int)>& give,
             std::string_view bytes, const std::function<bool(int)>& finish, const char* steps, std::string& temp,
             NewFile& how);
// The extended attribute that marks a save's own text; never carried from
// one file to another.
extern const char* const kMark;
// Takes the mark off the file open as `fd`, once it has taken the name that
// makes it a result: a later save never takes it for a leftover of its own.
void Unmark(int fd);

// What a name of a folder held when a save removed it, or freed it.
enum class Took {
  kRemoved,  // the save's own file, removed
  kNone,     // no file
  kOther,    // another file: back under the name, or, where the name was
             // taken meanwhile, kept under `kept`
  kFailed,   // the name could not be moved or removed (errno set)
};
// The one way a save removes one of its names, or a name it gave a file: the
// name `name` of the folder `dir` (a whole path with `dir` -1) is moved in one
// step to a fresh name `fresh` makes (never over a file), and what moved is
// looked at by its identity. Where it is `own` (and, with `onlyAnotherName`,
// still has a name besides), that name is removed (where the removal fails,
// it goes back under `name`: kFailed); anything else goes back under `name`,
// or, with `others` (off a name that later saves take for a copy of a file's
// earlier text), to a name `others` makes. Where it could not go there, it
// stays under the fresh name: `kept` then gives where it is (a name of the
// folder; with `dir` -1, a whole path).
Took RemoveOwn(int dir, const std::string& name, const struct stat& own, const Namer& fresh, std::string& kept,
               bool onlyAnotherName = false, const Namer* others = nullptr);
// Frees the name `name` of the folder `dir` (one that later saves take for
// one of their own) from a file that is not the save's: moved in one step to
// a fresh name `fresh` makes (a temporary name: the file bears no mark, so no
// later save removes it, nor takes it for a file's earlier text). `kept` is then its name in
// the folder; false (errno set) where it could not be moved, `kept` then
// `name`. Moved as RenameFree moves a name; where the disk renames nothing (a
// failing disk), the file gets the fresh name as a second name, and `name`
// goes while it still holds that file.
bool MoveAside(int dir, const std::string& name, const Namer& fresh, std::string& kept);
// Renames `from` to `to` in the folder `dir`, never over a file: false with
// EEXIST where `to` holds one. On a disk that takes no rename flags, `to` is
// looked at just before a plain rename (see newtext.cpp).
bool RenameFree(int dir, const std::string& from, const std::string& to);

// What a later save does with a temporary file `name` it finds in the folder
// `dir` (messages name it `shown`), left of a save of the file `path`
// (status `file`, null when there is none): `paired(st)` tells whether the
// temporary file, of status `st`, is a second name of a copy of that file's
// earlier text; `mayWrite(uid)` whether a user may write the file. A file of
// the user's own that bears the mark, or that is the paired name of a copy, is
// removed; one of the user's own with no mark, or with other names, is kept
// and named; another user's is named where that user may write the file, and
// otherwise left alone unsaid: it may be anything of theirs. A second name of
// the file itself is left alone. TCVN3 lines added to `text`. True when the
// name is gone.
bool TidyTemp(int dir, const std::string& shown, const std::string& name, const std::string& stem,
              const std::string& path, const struct stat* file,
              const std::function<bool(const struct stat&)>& paired, const std::function<bool(uid_t)>& mayWrite,
              std::string& text);

}  // namespace qv::newtext
