// A job reads its data through the folders its save holds, so that what it
// computes from is what lies where its results go.
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "savejob.h"
#include "savewalk.h"
#include "textfile.h"

namespace qv {

bool PendingFiles::Read(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  const Place* reached = ReachedPlace(path);
  Place beside;
  if (!reached) {
    if (!walks_) walks_ = std::make_unique<Walks>();
    SaveFailure why;
    if (!WalkToFolder(path, beside, why, walks_.get())) return false;
  }
  const Place& at = reached ? *reached : beside;
  struct stat st {};
  const bool ok = ReadLinesAt(at.dir, at.name, lines, &st);
  if (beside.dir >= 0) KeepingErrno([&beside] { ::close(beside.dir); });
  if (ok && path == input_) {
    inputSt_ = st;
    haveInput_ = true;
  }
  return ok;
}

}  // namespace qv
