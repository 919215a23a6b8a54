// libFuzzer driver: any bytes as a DWG file of release AC1009 (the version text is
// put in place so that every input reaches the tables and records).
#include <cstddef>
#include <cstdint>
#include <string>

#include "dwgreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() >= 6) bytes.replace(0, 6, "AC1009");
  qv::draw::NullDrawingHost host;
  qv::draw::Drawing d(&host);
  d.InitKestDrawing();
  qv::draw::ReadDwgBytes(d, bytes);
  return 0;
}
