// Reading and writing the system's text files byte for byte.
#pragma once

#include <sys/types.h>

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
// when complete, so a failure leaves an earlier file untouched. A `path` that is
// a symbolic link (or a chain of them) writes the file the last link names, in
// that file's folder, and the link stays. A replaced file keeps its permission
// bits, and its owner and group where the system allows; a new file gets the
// permissions the umask gives. A save does what writing the file directly would
// be allowed to do: an existing file its user may not write is not replaced, and
// one in a folder that takes no new file is written in place, its earlier bytes
// put back when that write fails.
bool WriteFileAtomic(const std::string& path, std::string_view content);

// The result files of one job, replaced all together or not at all. Commit
// writes every file, as WriteFileAtomic does, to a temporary file in its
// target's folder (a short name of its own, whatever the length of the target's
// name) and renames them over their targets only when every one is complete; a
// target that cannot be replaced puts back the targets already replaced (a file
// written in place gets its earlier bytes), so a failure leaves every earlier
// file as it was. Targets their user may not write are found before anything is
// replaced. Temporary files are never left behind.
class PendingFiles {
 public:
  PendingFiles() = default;
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;
  ~PendingFiles();

  void Add(std::string path, std::string content);
  bool Commit();
  // The target that could not be written, after a failed Commit, as it was
  // added (the link's name, not the file it leads to).
  const std::string& FailedPath() const { return failed_; }

 private:
  struct Entry {
    std::string path, target, content, temp, backup;  // target: `path` past its links
    int fd = -1;            // the existing target, open for writing
    mode_t mode = 0;        // its permission bits
    bool inPlace = false;   // written through `fd`, `earlier` its bytes before
    std::string earlier;
    bool replaced = false;
  };
  void Discard();
  std::vector<Entry> entries_;
  std::string failed_;
};

}  // namespace qv
