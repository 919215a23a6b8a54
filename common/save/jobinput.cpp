// A job reads its data through the folders its save holds, so that what it
// computes from is what lies where its results go.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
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

// Reads the file that `name` names in the folder `at` holds, as the walk
// found it: what was found under the name is looked at once more, as the read
// opens the name, and a link put there in between would lead it elsewhere.
// `read` reads it (the status of the very file read into its `st`).
bool ReadWalked(const Place& at, ReadRefusal& failed, struct stat& st,
                const std::function<bool(int dir, const std::string& name, struct stat* st, ReadRefusal* why)>& read) {
  struct stat judged {};
  const bool there = ::fstatat(at.dir, at.name.c_str(), &judged, AT_SYMLINK_NOFOLLOW) == 0;
  st = {};
  if (!read(at.dir, at.name, &st, &failed)) return false;
  if (!there || !SameFile(st, judged)) {
    failed = {};
    failed.error = EBUSY;
    failed.said = T("một chương trình khác đã thay tệp trong lúc đọc");
    return false;
  }
  return true;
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
  struct stat st {};
  bool ok = ReadWalked(at, readFailed_, st, [&lines](int dir, const std::string& name, struct stat* s,
                                                      ReadRefusal* why) {
    return ReadLinesAt(dir, name, lines, s, why);
  });
  if (!ok) lines.clear();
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

bool ReadDataBytes(const std::string& path, std::string& content, ReadRefusal& why, ReadBound bound) {
  why = {};
  content.clear();
  if (path.empty()) {
    why.error = ENOENT;
    return false;
  }
  Place at;
  SaveFailure refused;
  if (!WalkToFile(path, at, refused)) {
    why = RefusalOf(refused);
    errno = why.error;
    return false;
  }
  struct stat st {};
  bool ok = ReadWalked(at, why, st, [&content, &bound](int dir, const std::string& name, struct stat* s,
                                                       ReadRefusal* failed) {
    return ReadFileBytesAt(dir, name, content, s, failed, bound.bytes) &&
           (!bound.lines || WithinLineBound(content, failed));
  });
  KeepingErrno([&at] { ::close(at.dir); });
  if (!ok) {
    content.clear();
    errno = why.error;
  }
  return ok;
}

}  // namespace qv
