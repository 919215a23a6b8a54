// What every part of a save shares: why a save was refused, in the user's
// words; the seam tests stop or hold a save at; what tells two files apart,
// and the one look a save takes at a name before it acts on it.
// The save's folder is layered one way: these reasons at the bottom, then who
// may write what (fileaccess.h), the walk to a file's folder with its link
// rule (savewalk.h), the new text's temporary files and the removal of the
// save's own names (newtext.h), how a file takes a name (putname.h), the
// copies of a file's earlier text (earliercopy.h), and the job of saving
// result files on top (savejob.h), with its reading of the job's data through
// the folders it holds (jobinput.cpp).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <string>
#include <utility>

namespace qv {

// Why a save was refused.
enum class SaveReason {
  kNone,
  kNoPermission,    // the user may not write the file, or make one in its folder
  kReadOnly,        // a read-only file (its permission bits or flags) or disk
  kNoSpace,         // the disk, or the user's share of it, is full
  kNotRegularFile,  // the name leads to a folder, a FIFO, a device, a socket or
                    // a loop of links
  kNoFolder,        // a folder of the path does not exist
  kBusy,            // another run, or another program, holds the file locked
                    // (error EWOULDBLOCK), or put another file under its name
                    // or the save's temporary name meanwhile (EBUSY)
  kFolderBusy,      // another run, or another program, holds locked the
                    // folder a new file is to be made in
  kForeignLink,     // a link that stands in a folder others may write
  kNameTooLong,     // a name longer than the file system allows
  kNoCopy,          // no place took a copy of the file's earlier text
  kNoRead,          // a file written in place that its user may not read
                    // (EACCES), or too large to hold in memory (EFBIG), so
                    // its earlier text cannot be kept
  kForeignFile,     // another user's file in a sticky folder anyone may write
  kIsInput,         // the result is the file the job reads its data from
  kSameResult,      // two results of one job are one file
  kNoRandom,        // the system gives no random numbers to name files with
  kNamesTaken,      // every name tried for a new file was taken
  kAccessNotKept,   // the disk keeps no permission a file can be given, and
                    // the one it gives every file would let someone read or
                    // write the new file who may not do so to the earlier one
  kSystem,          // any other error of the system
};
struct SaveFailure {
  SaveFailure() = default;
  SaveFailure(SaveReason r, int e, std::string n = {}) : reason(r), error(e), notice(std::move(n)) {}
  SaveReason reason = SaveReason::kNone;
  int error = 0;  // the system's error number behind it, 0 when none
  // TCVN3, whatever the outcome: what the user must be told besides, one line
  // each: copies of a file's earlier text that interrupted saves left; where
  // another program's file that the save found under one of its names is
  // kept; after a failure, a file that could not be put back and where its
  // earlier text is kept, and where the new text is when another program gave
  // it a name. Empty when there is nothing to tell.
  std::string notice;
  // TCVN3, with kNoCopy: the places a copy was tried in, each with why it
  // took none; with kForeignLink: the link, as the walk reached it.
  std::string tried;
  // TCVN3, with kForeignLink: where the link leads, its text as read; empty
  // when it could not be read.
  std::string leadsTo;
  // With kAccessNotKept: the rights (permission bits) the disk gives the new
  // file that the earlier file gave no one.
  mode_t widened = 0;
};
// What the system's error number `error` means for a save, in the user's terms.
SaveFailure FailureOf(int error);
// TCVN3: the reason of a refused save, in words ("không có quyền ghi", ...).
std::string SaveReasonText(const SaveFailure& failure);
// TCVN3: what a refused save's message puts after the file's name: the reason
// in brackets, after a blank, then the notice on lines of its own. Empty when
// nothing failed.
std::string SaveFailureNote(const SaveFailure& failure);

// Adds the lines of `lines` to `text`, a line each, each not there yet: a
// notice says a thing once, though a job's files may name the same copies.
void AddLines(std::string& text, const std::string& lines);

// Tests only: called with a step's name just before each step of a save that
// changes the disk, after the look (Holds) that step hangs on, and once a job
// has reached a result's folder ("reached"), so that a test can stop or hold a
// save there, change the folder between the look and the act that follows it,
// or act on the paths.
extern void (*gSaveStepForTest)(const char* step);
inline void SaveStep(const char* name) {
  if (gSaveStepForTest) gSaveStepForTest(name);
}

inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The one look a save takes at a name before it acts on it by what the name
// holds: whether the name `name` of the folder `dir` (O_PATH is enough) holds
// the file of status `file` (with `file` null: no file at all), by what the
// file is, never through a link. `now`, when given, gets what the name holds
// (zeroed where it holds nothing). False where it holds another file (errno
// EBUSY), or none, or cannot be looked at (errno as the system says).
bool Holds(int dir, const std::string& name, const struct stat* file, struct stat* now = nullptr);

// Runs `clean` (closing, removing what a failed step made) and leaves errno as
// it was before: the reason of a failure outlives the clean-up after it.
template <class Clean>
void KeepingErrno(Clean&& clean) {
  const int error = errno;
  clean();
  errno = error;
}

}  // namespace qv
