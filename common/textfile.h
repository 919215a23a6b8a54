// Reading and writing the system's text files byte for byte.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

namespace earlier {
class Survey;
}  // namespace earlier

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
  kForeignLink,     // a link another user made in a folder others may write
  kNameTooLong,     // a name longer than the file system allows
  kNoCopy,          // no place took a copy of the file's earlier text
  kNoRead,          // a file written in place that its user may not read, so
                    // its earlier text cannot be kept
  kSystem,          // any other error of the system
};
struct SaveFailure {
  SaveFailure() = default;
  SaveFailure(SaveReason r, int e, std::string n = {}) : reason(r), error(e), notice(std::move(n)) {}
  SaveReason reason = SaveReason::kNone;
  int error = 0;  // the system's error number behind it, 0 when none
  // TCVN3, whatever the outcome: what the user must be told besides, one line
  // each: copies of a file's earlier text that interrupted saves left, and
  // after a failure, a file that could not be put back and where its earlier
  // text is kept. Empty when there is nothing to tell.
  std::string notice;
  // TCVN3, with kNoCopy: the places a copy was tried in, each with why it
  // took none.
  std::string tried;
};
// TCVN3: the reason of a refused save, in words ("không có quyền ghi", ...).
std::string SaveReasonText(const SaveFailure& failure);
// TCVN3: what a refused save's message puts after the file's name: the reason
// in brackets, after a blank, then the notice on lines of its own. Empty when
// nothing failed.
std::string SaveFailureNote(const SaveFailure& failure);

// TCVN3: names the copies of `path`'s earlier text that interrupted saves left
// (one line each) and, for a save of several files stopped midway, which of
// them it replaced; for a window that opens the file. Empty when there are none.
std::string EarlierCopiesNotice(const std::string& path);

// Tests only: called with a step's name just before each step of a save that
// changes the disk, so that a test can stop or hold a save there.
extern void (*gSaveStepForTest)(const char* step);
// Tests only: the folder that stands for /var/tmp, when not null.
extern const char* gVarTmpForTest;
// Tests only: called with a folder's name (as messages name it) each time a
// save or an opening lists that folder.
extern void (*gFolderListedForTest)(const std::string& folder);

// Writes `content` to `path` as one job of one file (see PendingFiles).
// `failure`, when given, tells why a save was refused, and carries the notice.
bool WriteFileAtomic(const std::string& path, std::string_view content,
                     SaveFailure* failure = nullptr);

// The result files of one job, replaced all together or not at all. A save
// does what writing each file directly may do, and keeps whose file it is:
// - Where: a name that is a symbolic link (or a chain of them) writes the file
//   the last link names, and the link stays. In a folder others may write,
//   sticky or not, only a link of the user's, of the folder's owner or of
//   root is followed.
// - Refused before anything changes: a name that leads to no regular file (a
//   FIFO, a device, a socket, a folder), a file its user may not write, a file
//   another run is saving (each file is locked, the folder of one that does
//   not exist yet in its stead, all in one order, and waited for a few
//   seconds).
// - How: each new text is written whole to a hidden temporary file beside its
//   file, which then takes the file's name. It is made for its maker alone
//   and has the file's owner, group and ACL before its first byte. A file is written in place, its
//   inode and names kept, where the new file could not carry its owner, group,
//   ACL and user.* attributes, where its folder takes no new file or refuses
//   the rename, or where it has other names (hard links).
// - Earlier text: before a file is written in place, or before the first file
//   of a job of several is replaced, each file's earlier text is kept whole on
//   disk in a copy that no one may read who may not read the file (see
//   earliercopy.h); a save that can keep none is refused before anything
//   changes. The copies go once every new text and name is flushed to disk.
// - Stopped midway (killed, the power cut), each file holds its whole earlier
//   or new text, or its earlier text is in a copy. The program never removes
//   such a copy: every later save and opening of the file names it in the
//   notice, and what that save did to the job's other files. The next save of
//   the file removes the temporary files a stopped save left.
// - A failure puts back every file already replaced, last first; one that
//   cannot be put back is named in the notice with where its earlier text is.
// - A new file gets the permissions the umask (or the folder's default ACL)
//   gives.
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
    std::string path, target, content;  // target: `path` past its links
    int fd = -1;               // the existing target, open for writing, locked
    struct stat st {};         // its status when locked
    std::string temp;          // the new text, whole on disk, to take the name
    bool inPlace = false;      // written through `fd` instead
    std::string earlier;       // in place: the file's bytes before
    std::string copy;          // the earlier text kept on disk while saving
    bool copyIsName = false;   // `copy` is a second name of the earlier file
    bool replaced = false;
    bool keep = false;         // `copy` holds earlier text that was not put back
  };
  // The steps of Commit, in order; each false (with errno, or `refusal_`) on
  // failure.
  bool Lock();
  bool Open(Entry& e);
  bool LockInOrder(std::chrono::steady_clock::time_point deadline);
  bool Moved(bool& moved);
  void Unlock();
  std::string LeftoverCopies(const earlier::Survey& survey) const;
  std::string TidyLeftovers(earlier::Survey& survey);
  bool Write(Entry& e);
  bool Keep(Entry& e);
  bool KeepAll();
  bool Replace(Entry& e);
  bool Flush();
  bool Fail(const Entry& e);
  void Restore();
  void Discard();
  // Helpers of the steps.
  bool Refuse(const Entry& e, SaveFailure why);
  bool ToInPlace(Entry& e);
  bool CopyEarlier(Entry& e, const std::string& token);

  std::vector<Entry> entries_;
  std::vector<int> folderLocks_;  // folders of files that do not exist yet, locked
  std::string token_;  // the names of this save's copies share it
  std::string failed_;
  SaveFailure failure_;
  SaveFailure refusal_;  // set by a step that refuses for a reason of its own
};

}  // namespace qv
