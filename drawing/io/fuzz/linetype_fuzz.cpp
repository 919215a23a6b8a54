// libFuzzer driver: any bytes as a line-type file (*.lin), loaded twice into a
// drawing that has a text style for the text elements to find.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "drawing.h"
#include "savejob.h"
#include "textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/qv_linetype_fuzz_" + std::to_string(getpid()) + ".lin";
  if (!qv::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  qv::draw::NullDrawingHost host;
  qv::draw::Drawing d(&host);
  d.InitKestDrawing();
  qv::draw::TextStyleRecord s;
  s.Name = "STANDARD2";
  d.AddTextStyle(s);
  d.LoadLinetypeFile(path, qv::draw::MissingLinetypeFile::kKeepDrawing);
  d.LoadLinetypeFile(path, qv::draw::MissingLinetypeFile::kKeepDrawing);
  return 0;
}
