// Naming of result files: every result file of every job is named by this one
// function. Paths are file-system bytes (UTF-8), not TCVN3.
#pragma once

#include <string>
#include <string_view>

namespace qv {

struct ResultPathResult {
  std::string Path;     // empty when the input is refused
  std::string Message;  // TCVN3: why the input is refused
  bool Ok() const { return !Path.empty(); }
};

// The input path up to and including the last "." of its file name, followed by
// `ext`, with the file name upper-cased (ASCII and Vietnamese letters); the
// folders stay as they are, so the result lands next to its input. Refused when
// the file name has no "." or when the result would be the input itself.
ResultPathResult ResultPath(std::string_view inputPath, std::string_view ext);

// Upper case of a UTF-8 file name: ASCII letters and the Vietnamese letters;
// every other byte, valid UTF-8 or not, is kept.
std::string UpperFileName(std::string_view utf8);

// A path shown inside a TCVN3 message: characters TCVN3 cannot hold become "?".
std::string PathForMessage(std::string_view utf8Path);

}  // namespace qv
