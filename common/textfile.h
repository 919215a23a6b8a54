// Reading and writing the system's text files byte for byte.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// Splits file content at CR LF, LF or CR; a final line end gives no extra line.
std::vector<std::string> SplitLines(std::string_view content);
// Whole file as bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& content);
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
bool FileExists(const std::string& path);
// Why a save was refused.
enum class SaveReason {
  kNone,
  kNoPermission,    // the user may not write the file, or make one in its folder
  kReadOnly,        // a read-only file (its permission bits or flags) or disk
  kNoSpace,         // the disk, or the user's share of it, is full
  kNotRegularFile,  // the name leads to a folder, a FIFO, a device, a socket or
                    // a loop of links
  kNoFolder,        // a folder of the path does not exist
  kBusy,            // another run holds the file while it saves it
  kForeignLink,     // a link another user made in a shared sticky folder
  kNameTooLong,     // a name longer than the file system allows
  kSystem,          // any other error of the system
};
struct SaveFailure {
  SaveFailure() = default;
  SaveFailure(SaveReason r, int e, std::string n = {}) : reason(r), error(e), notice(std::move(n)) {}
  SaveReason reason = SaveReason::kNone;
  int error = 0;  // the system's error number behind it, 0 when none
  // TCVN3, whatever the outcome: what the user must be told besides, one line
  // each: copies of a file's earlier text that an interrupted save left, and,
  // after a failure, a file that could not be put back and where its earlier
  // text is kept. Empty when there is nothing to tell.
  std::string notice;
};
// TCVN3: the reason of a refused save, in words ("không có quyền ghi", ...).
std::string SaveReasonText(const SaveFailure& failure);
// TCVN3: what a refused save's message puts after the file's name: the reason
// in brackets, after a blank, then the notice on lines of its own. Empty when
// nothing failed.
std::string SaveFailureNote(const SaveFailure& failure);

// TCVN3: names the copies of `path`'s earlier text that interrupted saves left
// (one line each), for a window that opens the file; empty when there are none.
std::string EarlierCopiesNotice(const std::string& path);

// Tests only: called with a step's name just before each step of a save that
// changes the disk, so that a test can stop or hold a save there.
extern void (*gSaveStepForTest)(const char* step);

// Writes to a temporary file in the same folder and renames it over `path` only
// when complete, so a failure leaves an earlier file untouched. A `path` that is
// a symbolic link (or a chain of them) writes the file the last link names, in
// that file's folder, and the link stays. A save does what writing the file
// directly would be allowed to do, and keeps whose file it is:
// - an existing file its user may not write is not replaced;
// - a replaced file keeps its permission bits, owner, group and ACL; where the
//   new file could not carry all of them (a user cannot give a file away), or
//   where its folder takes no new file or refuses the rename (a sticky folder),
//   or where the file has other names (hard links), the file is written in
//   place, its inode and links kept, and its earlier bytes put back when that
//   write fails. Its earlier bytes are first written whole to a copy on disk
//   (beside it, ".qv-<inode>-<n>.earlier", or, where its folder takes no new
//   file, in the user's own folder $XDG_STATE_HOME/quorvil/earlier), removed
//   only once the new bytes are on disk; a save whose copy cannot be made is
//   refused before anything changes. A copy that an interrupted save left is
//   never removed: every later save of the file names it in the notice;
// - the program's own leftover names (hidden temporary files) do not count as
//   the file's other names;
// - a replaced file keeps its user.* extended attributes;
// - each existing file is locked (flock) for the whole save, all in one order;
//   a file another run is saving is waited for a few seconds, then refused;
// - in a sticky folder that others may write, a link is followed only when it
//   belongs to the user or to the folder's owner;
// - a name that leads to no regular file (a FIFO, a device, a socket, a folder)
//   is refused and left as it is;
// - a new file gets the permissions the umask (or the folder's default ACL)
//   gives.
// `failure`, when given, tells why a save was refused, and carries the notice.
bool WriteFileAtomic(const std::string& path, std::string_view content,
                     SaveFailure* failure = nullptr);

// The result files of one job, replaced all together or not at all. Commit
// writes every file, as WriteFileAtomic does, to a temporary file in its
// target's folder (a short name of its own, whatever the length of the target's
// name) and renames them over their targets only when every one is complete; a
// target that cannot be replaced puts back the targets already replaced (a file
// written in place gets its earlier bytes), so a failure leaves every earlier
// file as it was. Targets their user may not write, and names that lead to no
// regular file, are found before anything is replaced. On failure the job's
// temporary files go first (freeing their space), then the replaced targets
// are put back, last first; one that still cannot be put back is named in the
// notice with where its earlier text is kept. Temporary files are never left
// behind, unless the process is killed.
class PendingFiles {
 public:
  PendingFiles() = default;
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;
  ~PendingFiles();

  void Add(std::string path, std::string content);
  bool Commit();
  // The target that could not be written, after a failed Commit, as it was
  // added (the link's name, not the file it leads to).
  const std::string& FailedPath() const { return failed_; }
  // Why it could not be written.
  const SaveFailure& Failure() const { return failure_; }
  // TCVN3: what to tell the user after Commit, even a successful one (see
  // SaveFailure::notice); empty when nothing.
  const std::string& Notice() const { return failure_.notice; }

 private:
  struct Entry {
    std::string path, target, content, temp, backup;  // target: `path` past its links
    std::string copy;       // the on-disk copy of `earlier`
    bool keep = false;      // `copy` or `backup` holds earlier text that was not put back
    int fd = -1;            // the existing target, open for writing, locked
    dev_t dev = 0;          // its identity
    ino_t ino = 0;
    mode_t mode = 0;        // its permission bits
    gid_t gid = 0;          // its group
    bool inPlace = false;   // written through `fd`, `earlier` its bytes before
    std::string earlier;
    bool replaced = false;
  };
  void Discard();
  bool OpenAndLock();
  bool MakeCopy(Entry& e);
  std::vector<Entry> entries_;
  std::string failed_;
  SaveFailure failure_;
};

}  // namespace qv
