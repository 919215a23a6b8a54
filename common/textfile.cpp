/*
 * Reads data files into memory and splits them into lines, with bounds so that a file that cannot
 * be data never takes the machine's memory, and puts each refusal into TCVN3-encoded words.
 * ReadFileBytesAt opens without blocking, refuses anything but a regular file within the byte
 * limit, and reads with ReadAll, which also stops a file that grows past the limit during the
 * read. ReadLinesAt then hands the bytes to LinesOfData, which counts lines with WithinLineBound
 * before SplitLines holds any. Every failure is carried in a ReadRefusal, which ReadRefusalText
 * and ReadRefusalMessage turn into a message.
 */
#include "textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "diskerror.h"
#include "resultpath.h"
#include "tcvn3.h"

namespace qv {

// A CR directly followed by LF ends one line, because the LF is skipped, and a lone CR or LF ends
// a line. So "a\r\r\nb" gives "a", "", "b". A final part with no line end is added only when it is
// non-empty, so "a\n" gives one line and "" gives none.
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
  // Only a mark at the very start is removed, and only once. For content shorter than three bytes,
  // substr gives a shorter view, so a mark cut short stays as data.
  if (content.substr(0, kMark.size()) == kMark) content.remove_prefix(kMark.size());
  return content;
}

std::vector<std::string> LinesOfFile(std::string_view content) {
  return SplitLines(WithoutByteOrderMark(content));
}

// pread reads from an explicit offset, so the file is read from its start wherever the descriptor
// stands. With a limit of 100, a 100-byte file passes (100 > 100 - 0 is false) and the next
// pread's 0 ends it. A limit of 99 is refused on the first chunk.
bool ReadAll(int fd, std::string& content, off_t limit) {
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
    if (got > limit - at) {
      content.clear();
      content.shrink_to_fit();
      errno = EFBIG;
      return false;
    }
    content.append(buf, static_cast<size_t>(got));
    at += got;
  }
}

bool ReadFileBytes(const std::string& path, std::string& content, ReadRefusal* why, off_t limit) {
  return ReadFileBytesAt(AT_FDCWD, path, content, nullptr, why, limit);
}

bool ReadFileBytesAt(int dir, const std::string& name, std::string& content, struct stat* st, ReadRefusal* why,
                     off_t limit) {
  content.clear();
  struct stat own {};
  struct stat& status = st ? *st : own;
  // The caller's stat is cleared first, so a failed open leaves no stale status in it.
  status = {};
  ReadRefusal failure;
  // Opened without waiting: a FIFO or a device put under the name is refused
  // below, never waited on.
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  bool ok = fd >= 0 && ::fstat(fd, &status) == 0;
  if (fd < 0) {
    failure.error = errno;
    // A socket cannot be opened at all: say what it is all the same.
    struct stat there {};
    // fstatat follows a link, like the open. A non-regular file that failed to open is named by
    // its type, while `error` keeps the open's errno. A name with nothing under it leaves `type`
    // 0, which is what NothingThere tests.
    if (::fstatat(dir, name.c_str(), &there, 0) == 0 && !S_ISREG(there.st_mode)) failure.type = there.st_mode & S_IFMT;
  } else if (!ok) {
    failure.error = errno;
  } else if (!S_ISREG(status.st_mode)) {
    ok = false;
    failure.error = EINVAL;
    failure.type = status.st_mode & S_IFMT;
  } else if (status.st_size > limit) {
    ok = false;
    failure.error = EFBIG;
    failure.size = status.st_size;
    failure.limit = limit;
  } else {
    if (status.st_size > 0) content.reserve(static_cast<size_t>(status.st_size));
    ok = ReadAll(fd, content, limit);
    if (!ok) {
      failure.error = errno;
      if (errno == EFBIG) {
        // It grew past the bound while it was read.
        struct stat now {};
        // The size reported is at least limit + 1, so a file that shrank after passing the bound
        // never shows a size within it.
        failure.size = ::fstat(fd, &now) == 0 ? std::max(now.st_size, limit + 1) : limit + 1;
        failure.limit = limit;
      }
    }
  }
  if (fd >= 0) ::close(fd);
  if (ok) return true;
  content.clear();
  if (why) *why = failure;
  // errno is set again from the recorded failure, since close may have changed it.
  errno = failure.error;
  return false;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  return ReadLinesAt(AT_FDCWD, path, lines);
}

bool ReadLinesAt(int dir, const std::string& name, std::vector<std::string>& lines, struct stat* st,
                 ReadRefusal* why) {
  std::string content;
  lines.clear();
  if (!ReadFileBytesAt(dir, name, content, st, why)) return false;
  return LinesOfData(content, lines, why);
}

// Each LF counts as a line end, and a CR counts only when no LF follows it, matching SplitLines.
// One more line counts for an unterminated tail. With the mark removed first, a mark, most - 1 CRs
// and "x" make exactly most lines and pass.
bool WithinLineBound(std::string_view content, ReadRefusal* why) {
  // The lines as SplitLines takes them, counted before any is held.
  const std::string_view text = WithoutByteOrderMark(content);
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++count;
  }
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++count;
  if (count <= kMostDataLines) return true;
  if (why) {
    *why = {};
    why->error = EFBIG;
    why->lines = count;
  }
  errno = EFBIG;
  return false;
}

bool LinesOfData(std::string_view content, std::vector<std::string>& lines, ReadRefusal* why) {
  lines.clear();
  if (!WithinLineBound(content, why)) return false;
  try {
    lines = SplitLines(WithoutByteOrderMark(content));
  } catch (const std::bad_alloc&) {
    // Lines of a file within the bound may still take more than there is.
    lines = std::vector<std::string>();
    if (why) {
      *why = ReadRefusal{};
      why->error = ENOMEM;
    }
    errno = ENOMEM;
    return false;
  }
  return true;
}

namespace {

// Whole megabytes, rounded up: a size just past the bound never reads as the bound.
std::string Megabytes(off_t bytes) {
  // For example, 40 << 30 bytes give 40960 MB, and 64 MB plus one byte gives 65 MB.
  return std::to_string((static_cast<unsigned long long>(bytes) + (1u << 20) - 1) >> 20) + " MB";
}

}  // namespace

// A reason given in full comes first, then the file type, and only then the error number. A
// non-regular file carries EINVAL or the failed open's errno, which would otherwise hide what it
// is.
std::string ReadRefusalText(const ReadRefusal& why) {
  if (!why.said.empty()) return why.said;
  if (why.type != 0) {
    switch (why.type) {
      case S_IFDIR:
        return T("là một thư mục, không phải tệp");
      case S_IFIFO:
        return T("là một đường ống (FIFO), không phải tệp");
      case S_IFCHR:
      case S_IFBLK:
        return T("là một thiết bị, không phải tệp");
      case S_IFSOCK:
        return T("là một socket, không phải tệp");
      default:
        return T("không phải tệp thông thường");
    }
  }
  switch (why.error) {
    case EFBIG:
      if (why.lines != 0)
        return T("tệp có quá nhiều dòng: ") + std::to_string(why.lines) + T(" dòng, tệp dữ liệu không được quá ") +
               std::to_string(kMostDataLines) + T(" dòng");
      return T("tệp quá lớn: ") + Megabytes(why.size) + T(", tệp dữ liệu không được quá ") + Megabytes(why.limit);
    // A reader names the right it lacks and the failing disk by what it did.
    case EACCES:
    case EPERM:
      return T("không có quyền đọc");
    case EIO:
      return T("lỗi đọc ổ đĩa");
    default:
      return DiskErrorText(why.error);
  }
}

// Only ENOENT with no type found and no reason given reads as a missing file. Every other refusal
// gets the "cannot read" form.
bool NothingThere(const ReadRefusal& why) { return why.error == ENOENT && why.type == 0 && why.said.empty(); }

std::string ReadRefusalMessage(const std::string& path, const ReadRefusal& why) {
  if (NothingThere(why)) return T("Không có tệp: ") + PathForMessage(path);
  return T("Không đọc được tệp: ") + PathForMessage(path) + " (" + ReadRefusalText(why) + ")";
}

// stat follows links, so a link to a regular file counts, and a folder or FIFO does not.
bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace qv
