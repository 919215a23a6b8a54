// libFuzzer driver: any bytes as the groups of a binary DXF file (after the 22-byte
// sentinel, which the driver puts in front).
#include <cstddef>
#include <cstdint>
#include <string>

#include "dxfreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (qv::draw::DetectReadingMode(bytes) != qv::draw::ReadingMode::Binary)
    bytes.insert(0, std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));
  qv::draw::NullDrawingHost host;
  qv::draw::Drawing d(&host);
  d.InitKestDrawing();
  qv::draw::ReadDxfBytes(d, bytes, "fuzz.dxf");
  return 0;
}
