// libFuzzer driver: any bytes as an ASCII DXF file (a leading binary sentinel is
// cut off so that the ASCII reader always runs).
#include <cstddef>
#include <cstdint>
#include <string>

#include "dxfreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (qv::draw::DetectReadingMode(bytes) == qv::draw::ReadingMode::Binary) bytes[0] = 'a';
  qv::draw::NullDrawingHost host;
  qv::draw::Drawing d(&host);
  d.InitKestDrawing();
  qv::draw::ReadDxfBytes(d, bytes, "fuzz.dxf");
  return 0;
}
