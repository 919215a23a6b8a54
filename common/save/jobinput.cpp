// A job reads its data through the folders its save holds, so that what it
// computes from is what lies where its results go.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "jobinput.h"
#include "savejob.h"
#include "savewalk.h"
#include "tcvn3.h"
#include "textfile.h"

namespace qv {

namespace {

// The refusal of a walk, as a reader tells it.
ReadRefusal RefusalOf(const SaveFailure& why) {
  ReadRefusal r;
  r.error = why.error;
  if (why.reason == SaveReason::kForeignLink) r.said = SaveReasonText(why);
  return r;
}

}  // namespace

bool PendingFiles::Read(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  readFailed_ = {};
  const Place* reached = ReachedPlace(path);
  Place beside;
  if (!reached) {
    if (!walks_) walks_ = std::make_unique<Walks>();
    SaveFailure why;
    // The file's own name is walked too: a link there is judged as the save
    // judges one.
    if (!WalkToFile(path, beside, why, walks_.get())) {
      readFailed_ = RefusalOf(why);
      errno = readFailed_.error;
      return false;
    }
  }
  const Place& at = reached ? *reached : beside;
  // What the walk found under the name, looked at once more: the read below
  // opens the name, and a link put there in between would lead it elsewhere.
  struct stat judged {};
  const bool there = ::fstatat(at.dir, at.name.c_str(), &judged, AT_SYMLINK_NOFOLLOW) == 0;
  struct stat st {};
  bool ok = ReadLinesAt(at.dir, at.name, lines, &st, &readFailed_);
  if (ok && (!there || !SameFile(st, judged))) {
    lines.clear();
    ok = false;
    readFailed_ = {};
    readFailed_.error = EBUSY;
    readFailed_.said = T("một chương trình khác đã thay tệp trong lúc đọc");
  }
  if (beside.dir >= 0) KeepingErrno([&beside] { ::close(beside.dir); });
  if (ok && path == input_) {
    inputSt_ = st;
    haveInput_ = true;
  }
  if (!ok) errno = readFailed_.error;
  return ok;
}

bool ReadDataFile(const std::string& path, std::vector<std::string>& lines, ReadRefusal& why) {
  why = {};
  if (path.empty()) {
    lines.clear();
    why.error = ENOENT;
    return false;
  }
  PendingFiles files;
  if (files.Read(path, lines)) return true;
  why = files.ReadFailed();
  return false;
}

}  // namespace qv
