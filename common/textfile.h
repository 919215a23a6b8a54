// Reading the system's text files byte for byte. Writing them is a save's job
// (save/savejob.h).
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The largest file read as data: a network, a coordinate list, a report, a
// cycle or group file, a line-type or colour table. Far larger than any of
// them ever is (a network of 100 000 points takes a few megabytes), it keeps
// a reader from taking the machine's memory for a file that cannot be data.
constexpr off_t kLargestDataFile = off_t{64} << 20;
// The same for a drawing (DXF, DWG), whose files run much larger.
constexpr off_t kLargestDrawingFile = off_t{1} << 30;
// The most lines a data file read as lines may hold. Each line is held on its
// own, in many times the bytes of a short line: a file within the bound above
// made of empty lines would take gigabytes. Far more than any data file holds
// (a network of 100 000 points has a few hundred thousand lines), it keeps a
// reader's lines within a few times the largest data file.
constexpr size_t kMostDataLines = size_t{4} << 20;

// Why a file could not be read, as the read found it.
struct ReadRefusal {
  int error = 0;     // the system's error number; EFBIG: larger than `limit`;
                     // EINVAL with `type`: no regular file; ENOMEM: its reader
                     // ran out of memory
  mode_t type = 0;   // what the name led to (S_IFMT bits), 0 where unknown
  off_t size = 0;    // with EFBIG, the file's size as found
  off_t limit = 0;   // with EFBIG, the bound it passed
  size_t lines = 0;  // with EFBIG, where the file has more lines than
                     // kMostDataLines: how many it has
  std::string said;  // TCVN3: the reason in full where whoever refused the
                     // file gave one (a link it may not follow)
};
// TCVN3: the reason in words ("là một thư mục, không phải tệp", ...).
std::string ReadRefusalText(const ReadRefusal& why);
// Nothing is under the name (or no folder holds it): the one refusal that a
// reader may say as a missing file.
bool NothingThere(const ReadRefusal& why);
// TCVN3: what a reader tells the user of the data file `path` it could not
// read: "Không có tệp: NAME" where nothing is there, else "Không đọc được
// tệp: NAME (reason)".
std::string ReadRefusalMessage(const std::string& path, const ReadRefusal& why);

// Splits file content at CR LF, LF or CR; a final line end gives no extra line.
std::vector<std::string> SplitLines(std::string_view content);
// Whole file as bytes; false when it cannot be read (`why`, when given, says
// why). A file larger than `limit` is refused before a byte of it is read.
bool ReadFileBytes(const std::string& path, std::string& content, ReadRefusal* why = nullptr,
                   off_t limit = kLargestDataFile);
// The same for the file `name` names from the folder open as `dir` (O_PATH is
// enough; AT_FDCWD for the current one), a link followed; `st`, when given,
// gets the status of the very file read. False (errno set, `why` filled when
// given) when it cannot be read, is no regular file (never waited on: a FIFO
// or a device is not opened in a way that waits) or is larger than `limit`.
bool ReadFileBytesAt(int dir, const std::string& name, std::string& content, struct stat* st = nullptr,
                     ReadRefusal* why = nullptr, off_t limit = kLargestDataFile);
// A file's content as its reader takes it: a UTF-8 byte-order mark at its
// start (Windows editors write one) is read as nothing. Every reader of a file
// the user gives takes it through here, the line readers by LinesOfFile.
std::string_view WithoutByteOrderMark(std::string_view content);
// A file's lines as its reader takes them: WithoutByteOrderMark, then SplitLines.
std::vector<std::string> LinesOfFile(std::string_view content);
// The file's lines (LinesOfFile); false when it cannot be read (the reason:
// ReadLinesAt from AT_FDCWD).
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
// The same for the file `name` names from the folder open as `dir`, read as
// ReadFileBytesAt reads it; a file of more than kMostDataLines lines is
// refused (EFBIG, with `lines`) before they are split;
// lines that take more memory than there is are refused (ENOMEM).
bool ReadLinesAt(int dir, const std::string& name, std::vector<std::string>& lines,
                 struct stat* st = nullptr, ReadRefusal* why = nullptr);
// The lines of `content` as LinesOfFile gives them: refused (EFBIG, with
// `lines`) where it holds more than kMostDataLines, counted before any is
// held, and (ENOMEM) where they take more memory than there is.
bool LinesOfData(std::string_view content, std::vector<std::string>& lines, ReadRefusal* why = nullptr);
// True where `content` holds at most kMostDataLines lines as LinesOfFile
// would split it; else false, with EFBIG and the count in `why`.
bool WithinLineBound(std::string_view content, ReadRefusal* why = nullptr);
// How a computation reads a file it takes its data from: the lines of the
// file `path` names, as LinesOfFile gives them; false when it cannot be read.
using LinesReader = std::function<bool(const std::string& path, std::vector<std::string>& lines)>;
// The same for a reader that tells why it could not read: `why` gets the
// reason (see ReadRefusalMessage).
using DataReader = std::function<bool(const std::string& path, std::vector<std::string>& lines, ReadRefusal& why)>;
bool FileExists(const std::string& path);
// The file open as `fd`, whole, from its start; false (errno set) when it
// cannot be read, or (EFBIG) where it holds more than `limit` bytes: a file
// another program grows while it is read is not followed without end.
bool ReadAll(int fd, std::string& content, off_t limit);

}  // namespace qv
