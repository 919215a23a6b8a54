// Reading the system's text files byte for byte. Writing them is a save's job
// (save/savejob.h).
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Splits file content at CR LF, LF or CR; a final line end gives no extra line.
std::vector<std::string> SplitLines(std::string_view content);
// Whole file as bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& content);
// The same for the file `name` names from the folder open as `dir` (O_PATH is
// enough; AT_FDCWD for the current one), a link followed; `st`, when given,
// gets the status of the very file read. False (errno set) when it cannot be
// read or is no regular file.
bool ReadFileBytesAt(int dir, const std::string& name, std::string& content, struct stat* st = nullptr);
// A file's content as its reader takes it: a UTF-8 byte-order mark at its
// start (Windows editors write one) is read as nothing. Every reader of a file
// the user gives takes it through here, the line readers by LinesOfFile.
std::string_view WithoutByteOrderMark(std::string_view content);
// A file's lines as its reader takes them: WithoutByteOrderMark, then SplitLines.
std::vector<std::string> LinesOfFile(std::string_view content);
// The file's lines (LinesOfFile); false when it cannot be read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
// The same for the file `name` names from the folder open as `dir`, read as
// ReadFileBytesAt reads it.
bool ReadLinesAt(int dir, const std::string& name, std::vector<std::string>& lines,
                 struct stat* st = nullptr);
// How a computation reads a file it takes its data from: the lines of the
// file `path` names, as LinesOfFile gives them; false when it cannot be read.
using LinesReader = std::function<bool(const std::string& path, std::vector<std::string>& lines)>;
bool FileExists(const std::string& path);
// The file open as `fd`, whole, from its start; false (errno set) when it
// cannot be read.
bool ReadAll(int fd, std::string& content);

}  // namespace qv
