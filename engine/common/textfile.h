// Reading and writing the system's text files byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Splits file content at CR LF, LF or CR; a final line end gives no extra line.
std::vector<std::string> SplitLines(std::string_view content);
// Whole file as bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& content);
bool ReadLines(const std::string& path, std::vector<std::string>& lines);
bool FileExists(const std::string& path);
// Writes to a temporary file in the same folder and renames it over `path` only
// when complete, so a failure leaves an earlier file untouched.
bool WriteFileAtomic(const std::string& path, std::string_view content);

}  // namespace qv
