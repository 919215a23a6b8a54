// What a window last read from, or wrote to, the file it shows. Another window
// of the program, or another program, may write that file afterwards; the
// window then must not write its older text over the newer one unasked.
#pragma once

#include <optional>
#include <string>

namespace qv {

class KnownFile {
 public:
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
  // the same bytes (a file written again unchanged), and for a path that no
  // longer names a file that can be read: a save then makes it anew and loses
  // nothing.
  std::optional<std::string> NewerBytes(const std::string& path) const;

 private:
  std::string path_;
  std::optional<std::string> bytes_;
};

}  // namespace qv
