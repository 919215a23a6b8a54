// What a window last read from, or wrote to, the file it shows. Another window
// of the program, or another program, may write that file afterwards; the
// window then must not write its older text over the newer one unasked.
#pragma once

#include <optional>
#include <string>

#include "textfile.h"

namespace qv {

class KnownFile {
 public:
  // The file is read as every file a user names is read (ReadDataBytes): a
  // link followed only where a save would follow it, a file larger than a
  // data file or of more lines than a data file may hold refused (EFBIG).

  // The window has read `bytes` from `path`, or written them there.
  void Set(std::string path, std::string bytes);
  // The bytes `path` holds now are the known ones: taken before the window
  // reads the file, so that a file written in between counts as newer than the
  // window's text, never the other way round. A path that names no file that
  // can be read leaves nothing known.
  void Read(const std::string& path);
  void Clear();

  // The bytes `path` holds now, when it is the file known and they differ from
  // the known ones: the file was written since. Nothing for another file, for
  // the same bytes (a file written again unchanged), for a path that no longer
  // names a file that can be read (a save then makes it anew and loses
  // nothing), and for a file grown too large to be read (see Newer).
  std::optional<std::string> NewerBytes(const std::string& path) const;
  // Whether the file was written since: newer bytes, or a file grown past the
  // bound of a data file and larger than the known bytes, which cannot be read
  // but is surely not what the window knows. A save asks before it writes
  // over either.
  bool Newer(const std::string& path) const;

 private:
  enum class Now { kSame, kNewer, kNewerUnread };
  Now Look(const std::string& path, std::string& now) const;

  std::string path_;
  std::optional<std::string> bytes_;
};

}  // namespace qv
