#include "textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qv {

std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  size_t start = 0;
  const size_t n = content.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = content[i];
    if (c != '\n' && c != '\r') continue;
    lines.emplace_back(content.substr(start, i - start));
    if (c == '\r' && i + 1 < n && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.emplace_back(content.substr(start));
  return lines;
}

std::string_view WithoutByteOrderMark(std::string_view content) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (content.substr(0, kMark.size()) == kMark) content.remove_prefix(kMark.size());
  return content;
}

std::vector<std::string> LinesOfFile(std::string_view content) {
  return SplitLines(WithoutByteOrderMark(content));
}

bool ReadAll(int fd, std::string& content) {
  content.clear();
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buf, sizeof buf, at);
    if (got < 0) {
      if (errno == EINTR) continue;
      content.clear();
      return false;
    }
    if (got == 0) return true;
    content.append(buf, static_cast<size_t>(got));
    at += got;
  }
}

bool ReadFileBytes(const std::string& path, std::string& content) {
  return ReadFileBytesAt(AT_FDCWD, path, content);
}

bool ReadFileBytesAt(int dir, const std::string& name, std::string& content, struct stat* st) {
  content.clear();
  // Opened without waiting: a FIFO or a device put under the name is refused
  // below, never waited on.
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat own {};
  struct stat& status = st ? *st : own;
  bool ok = ::fstat(fd, &status) == 0;
  if (ok && !S_ISREG(status.st_mode)) {
    ok = false;
    errno = EINVAL;
  }
  if (ok && status.st_size > 0) content.reserve(static_cast<size_t>(status.st_size));
  ok = ok && ReadAll(fd, content);
  const int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  return ReadLinesAt(AT_FDCWD, path, lines);
}

bool ReadLinesAt(int dir, const std::string& name, std::vector<std::string>& lines, struct stat* st) {
  std::string content;
  if (!ReadFileBytesAt(dir, name, content, st)) {
    lines.clear();
    return false;
  }
  lines = LinesOfFile(content);
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace qv
