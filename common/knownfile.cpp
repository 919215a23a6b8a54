#include "knownfile.h"

#include <sys/stat.h>

#include <utility>

#include "textfile.h"

namespace qv {

namespace {

// Only a regular file is read: opening a pipe put in its place would wait for
// a writer.
bool ReadRegularFile(const std::string& path, std::string& bytes) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ReadFileBytes(path, bytes);
}

}  // namespace

void KnownFile::Set(std::string path, std::string bytes) {
  path_ = std::move(path);
  bytes_ = std::move(bytes);
}

void KnownFile::Read(const std::string& path) {
  std::string bytes;
  if (ReadRegularFile(path, bytes)) {
    Set(path, std::move(bytes));
  } else {
    Clear();
  }
}

void KnownFile::Clear() {
  path_.clear();
  bytes_.reset();
}

std::optional<std::string> KnownFile::NewerBytes(const std::string& path) const {
  if (!bytes_ || path != path_) return std::nullopt;
  std::string now;
  if (!ReadRegularFile(path, now) || now == *bytes_) return std::nullopt;
  return now;
}

}  // namespace qv
