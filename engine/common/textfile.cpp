/*
 * Reads a regular file whole into bytes and splits it into lines, tests whether a path is a
 * regular file, and writes a file through a uniquely named temporary that is renamed over the
 * target. ReadLines chains ReadFileBytes and SplitLines. Reads and writes retry after EINTR, and
 * each failure path closes the descriptor.
 */
#include "textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace qv {

std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  size_t start = 0;
  const size_t n = content.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = content[i];
    if (c != '\n' && c != '\r') continue;
    lines.emplace_back(content.substr(start, i - start));
    // A CR immediately followed by LF is one line end, so "a\r\nb" gives "a" and "b" with no empty
    // line between them.
    if (c == '\r' && i + 1 < n && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Only an unterminated tail adds a line: "a\n" gives one line, and empty content gives none.
  if (start < n) lines.emplace_back(content.substr(start));
  return lines;
}

bool ReadFileBytes(const std::string& path, std::string& content) {
  content.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // A directory or other non-regular file is refused even when open succeeds.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // The size only sizes the reservation: the loop reads until read returns 0, whatever the file
  // holds by then.
  if (st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      content.clear();
      return false;
    }
    if (got == 0) break;
    content.append(buf, static_cast<size_t>(got));
  }
  ::close(fd);
  return true;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::string content;
  if (!ReadFileBytes(path, content)) {
    lines.clear();
    return false;
  }
  lines = SplitLines(content);
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteFileAtomic(const std::string& path, std::string_view content) {
  if (path.empty()) return false;
  // The temporary file is created with O_EXCL and mode 0666 so that the process umask
  // gives the finished file the same permissions as a file written directly.
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 gen(seed());
  // sizeof kChars counts the terminating NUL, hence the -2 to get the last letter's index.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".tmp";
    for (int k = 0; k < 6; ++k) temp += kChars[pick(gen)];
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name clash retries with a fresh suffix; any other open error ends at once.
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = true;
  const char* p = content.data();
  size_t left = content.size();
  while (ok && left > 0) {
    const ssize_t put = ::write(fd, p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      p += put;
      left -= static_cast<size_t>(put);
    }
  }
  // A report must be whole on disk before it replaces the earlier one.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  // On any failure the temporary is removed and the file at path is left as it was.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace qv
