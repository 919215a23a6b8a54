// Saving a job's result files: all together or not at all, each where its
// path led, keeping whose file it is.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "savereason.h"
#include "textfile.h"

namespace qv {

namespace earlier {
class Survey;
}  // namespace earlier
class Walks;
struct Place;

// TCVN3: names the copies of `path`'s earlier text that interrupted saves left
// (one line each) and, for a save of several files stopped midway, which of
// them it replaced; for a window that opens the file. Empty when there are none.
std::string EarlierCopiesNotice(const std::string& path);

// Writes `content` to `path` as one job of one file (see PendingFiles).
// `failure`, when given, tells why a save was refused, and carries the notice.
// `input`, when given, is the file the result was computed from: never written.
bool WriteFileAtomic(const std::string& path, std::string_view content,
                     SaveFailure* failure = nullptr, const std::string& input = {});

// The result files of one job, replaced all together or not at all. A save
// does what writing each file directly may do, and keeps whose file it is:
// - Where: each path is walked once as savewalk.h says, to a folder held open
//   for the whole job, and every step names its file through that folder
//   (after a wait for a lock too). A path reached as the job starts is walked
//   then, so that nothing done to it while the job computes moves its result;
//   any other path is walked as the save begins. A name that is a symbolic
//   link writes the file the last link names, and the link stays.
// - Refused before anything changes: a link that stands in a folder others may
//   write, sticky or not (the refusal says where it leads), a name that leads
//   to no regular file (a FIFO, a device, a socket, a folder), a file its user
//   may not write, a new file in a folder its user may not write, in a folder
//   anyone may write a file of neither the user nor the folder's owner, the
//   job's input file, two results that are one file, a file another run or
//   program is saving (a lock or a lease; waited for a few seconds first) or
//   put under the name meanwhile.
// - Two saves never mix: each file is locked, the folder of one that does not
//   exist yet in its stead, all in one order (waited for a few seconds), and
//   each new file is locked once written, before it takes its name; every
//   lock is held until the job has ended, so a second job never sees a file
//   of a job that may still be put back.
// - How: each new text is written whole to a hidden temporary file beside its
//   file, which then takes the file's name: exchanged with it in one step,
//   where the file system can, so that another program's file put under the
//   name meanwhile comes out, goes back and is kept; for a file that does not
//   exist yet, never over one that does. The save holds the new file open,
//   and looks at what the temporary name holds before, and the name after
//   (putname.h): it is done only where the name holds its new text; another
//   file found under either is never left under the name, the save is busy
//   and says where that file and the new text are. A file written in place is
//   looked at in the same way after its write. The new file is made for its
//   maker alone and has the file's owner, group and ACL before its first
//   byte, and its access is looked at again just before it takes the name;
//   the file's access is taken as its disk holds it, never as a network
//   folder's client may still show it (fileaccess.h, FreshStatus).
//   A file is written in place, its inode and names kept, where the new file
//   could not carry its owner, group, ACL and user.* attributes, where its
//   folder takes no new file or refuses the rename, where its user may not
//   list its folder (a drop box: no later save could find what this one left
//   there), or where it has other names (hard links).
// - Earlier text: before anything is replaced, each existing file's earlier
//   text is kept whole on disk until the job has ended: a second name of the
//   file where it is replaced by a rename and its disk gives the file held
//   open one that shows it (not FAT, exFAT or sshfs, nor without /proc), else
//   a copy written from its bytes that no one may read who may not read the
//   file as its disk holds it then (see earliercopy.h); a save that can keep
//   none is refused before anything changes. The copies go once every new text
//   and name is flushed to disk, and a last look after that flush finds each
//   name the save put in place, new or replaced, holding its new text. Where
//   another program put a file of its own under one meanwhile, the save is
//   not done: it fails as busy, keeps that file under the name and says so,
//   says where the new text went, keeps the earlier text's copy and names it,
//   and puts back the job's other files.
// - Stopped midway (killed, the power cut), each file holds its whole earlier
//   or new text, or its earlier text is in a copy. The program never removes
//   such a copy: every later save and opening of the file names it in the
//   notice, and what that save did to the job's other files. The next save of
//   a file removes the temporary files its user's stopped saves left, those
//   that bear a save's mark (see newtext.h); any other file under such a name
//   is kept and named.
// - Whatever fails after the first replace (an error, an exception) puts back
//   every file already replaced, last first, only where its name still holds
//   this save's file and the copy still the earlier file (an exchange again);
//   one that cannot be put back is named in the notice with where its earlier
//   text is, and its copy stays; a new file that cannot be removed is named,
//   and so, at once and as the save's own, with the reason, is a copy or a
//   temporary name of its own that it cannot remove.
//   Every name a save removes or frees is first moved aside in one step and
//   looked at (newtext::RemoveOwn): another program's file found under it is
//   kept and named. A copy goes only where the file's name holds the earlier
//   file, or, once the save is done, the new one.
// - A new file gets the permissions the umask (or the folder's default ACL)
//   gives. On a disk that keeps no owner, mode or ACL a file can be given (FAT
//   and exFAT), a new text keeps those the disk gives every file where they
//   grant no one more than the earlier file's did; otherwise the save stops
//   (kAccessNotKept) before anything changes.
class PendingFiles {
 public:
  PendingFiles();
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;
  ~PendingFiles();

  // Walks `path` now, before the job reads its data, to the folder its result
  // goes to, and holds it: a later Add of the same text saves there whatever
  // is done to the path meanwhile. False, with FailedPath and Failure, where
  // the path is refused (see savewalk.h); nothing is written.
  bool Reach(const std::string& path);
  void Add(std::string path, std::string content);
  // The file the job reads its data from, as it is now: no result may be it.
  void Input(std::string path);
  // The lines (LinesOfFile) of the file `path` names, read whole where the
  // job's walks found it, whatever is done to the path meanwhile: a result
  // reached already from its place, any other file (the input, a file beside
  // it) walked as a save walks it (savewalk.h), through the folder held for
  // its folder: a link is followed only where the save would follow it, so
  // that a link someone else put beside the results never feeds them a file
  // its user did not mean. The input read so is, from then on, the file no
  // result may be. False when it cannot be read, with the reason in
  // ReadFailed.
  bool Read(const std::string& path, std::vector<std::string>& lines);
  // Why the last Read failed.
  const ReadRefusal& ReadFailed() const { return readFailed_; }
  bool Commit();
  // The target that could not be written, after a failed Reach or Commit, as
  // it was named (the link's name, not the file it leads to).
  const std::string& FailedPath() const { return failed_; }
  // Why it could not be written.
  const SaveFailure& Failure() const { return failure_; }
  // TCVN3: what to tell the user after Commit, even a successful one (see
  // SaveFailure::notice); empty when nothing.
  const std::string& Notice() const { return failure_.notice; }

 private:
  struct Entry;
  // The steps of Commit, in order; each false, with the reason in `refusal_`,
  // on failure.
  bool Run();
  bool Lock();
  void ClosePlaces();
  bool Open(Entry& e, std::chrono::steady_clock::time_point deadline);
  bool MayMake(const Entry& e);
  bool Distinct();
  bool LockInOrder(std::chrono::steady_clock::time_point deadline);
  bool Moved(bool& moved);
  void Unlock();
  std::string LeftoverCopies() const;
  const Place* ReachedPlace(const std::string& path) const;
  bool Write(Entry& e);
  bool KeepAll();
  bool Keep(Entry& e);
  bool Replace(Entry& e);
  bool Rename(Entry& e, int& error);
  bool Flush();
  bool LastLook();
  bool Fail(const Entry& e);
  void Restore();
  bool PutBack(Entry& e);
  void TellOthersFileAt(const Entry& e, const std::string& where, const std::string& under = {});
  void TellNewTextAt(const Entry& e);
  void KeepEarlierAt(Entry& e, const std::string& name);
  void FreeCopyName(Entry& e);
  void Discard();
  void DropTemp(Entry& e);
  void DropCopy(Entry& e);
  // A name of the save's own that it could not remove: its copy of a file's
  // earlier text, its temporary file, or a second name it gave the file.
  enum class Own { kCopy, kTemp, kName };
  void TellNotRemoved(const Entry& e, const std::string& where, Own what, int error);
  // Helpers of the steps.
  bool Refuse(const Entry& e, SaveFailure why);
  bool Stop(SaveFailure why);
  // Stops for the error errno gives, unless the step said why already.
  bool StopAtError();
  bool ToInPlace(Entry& e);
  bool ReadEarlier(Entry& e);
  bool CopyEarlier(Entry& e, const std::string& token);
  bool UnderFreshToken(const std::function<bool(const std::string& token)>& attempt);
  bool WriteTemp(Entry& e);
  bool Carry(Entry& e, int fd);
  bool CarryAgain(Entry& e);
  bool SetMode(Entry& e, int fd);

  std::vector<Entry> entries_;
  std::vector<Entry> reached_;  // reached, not added yet
  std::unique_ptr<Walks> walks_;  // the folders the job's walks reached
  std::string input_;
  ReadRefusal readFailed_;
  bool haveInput_ = false;
  struct stat inputSt_ {};  // the input as the job named it
  std::vector<int> folderLocks_;  // folders of files that do not exist yet, locked
  std::string token_;  // the names of this save's copies share it
  std::string failed_;
  bool done_ = false;  // every new text is whole on disk under its name
  SaveFailure failure_;
  SaveFailure refusal_;  // why the step that failed stopped
  std::string noted_;    // TCVN3: what the save noted on the way, said
                         // whatever its outcome
  std::unique_ptr<earlier::Survey> survey_;  // what stopped saves left beside the files
};

}  // namespace qv
