#include "knownfile.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "jobinput.h"
#include "textfile.h"

namespace qv {

void KnownFile::Set(std::string path, std::string bytes) {
  path_ = std::move(path);
  bytes_ = std::move(bytes);
}

void KnownFile::Read(const std::string& path) {
  // Read as every data file is read: a pipe put in its place is not waited on,
  // a file too large for data is refused.
  std::string bytes;
  ReadRefusal why;
  if (!path.empty() && ReadDataBytes(path, bytes, why)) {
    Set(path, std::move(bytes));
  } else {
    Clear();
  }
}

void KnownFile::Clear() {
  path_.clear();
  bytes_.reset();
}

KnownFile::Now KnownFile::Look(const std::string& path, std::string& now) const {
  if (!bytes_ || path != path_) return Now::kSame;
  // A file as large as the known text is read whole, however large that is.
  const off_t limit = std::max(kLargestDataFile, static_cast<off_t>(bytes_->size()));
  ReadRefusal why;
  if (!ReadDataBytes(path, now, why, {limit, true})) {
    // Grown past what may be read, the file holds more than the window knows:
    // it was written since. Anything else that cannot be read loses nothing
    // to a save.
    return why.error == EFBIG ? Now::kNewerUnread : Now::kSame;
  }
  return now == *bytes_ ? Now::kSame : Now::kNewer;
}

std::optional<std::string> KnownFile::NewerBytes(const std::string& path) const {
  std::string now;
  if (Look(path, now) != Now::kNewer) return std::nullopt;
  return now;
}

bool KnownFile::Newer(const std::string& path) const {
  std::string now;
  return Look(path, now) != Now::kSame;
}

}  // namespace qv
