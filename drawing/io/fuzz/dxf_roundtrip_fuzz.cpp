// libFuzzer driver: any bytes read as a drawing file (DWG when they start with
// "AC1009", otherwise DXF, ASCII or binary), written as DXF and read back: the file
// written reads whole, without a message, and gives the same entities.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dwgreader.h"
#include "dxfreader.h"
#include "dxfwriter.h"
#include "roundtrip_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qv::draw::NullDrawingHost host;
  qv::draw::Drawing a(&host), b(&host);
  a.InitKestDrawing();
  if (bytes.substr(0, 6) == "AC1009") qv::draw::ReadDwgBytes(a, bytes);
  else qv::draw::ReadDxfBytes(a, bytes, "fuzz.dxf");
  const std::string written = qv::draw::BuildDxfR14({0, 0, 1, 1}, a);
  b.InitKestDrawing();
  const qv::draw::DxfReadResult r = qv::draw::ReadDxfBytes(b, written, "written.dxf");
  if (!r.complete || !r.message.empty()) {
    std::fprintf(stderr, "the written file does not read clean: %s\n", r.message.c_str());
    std::abort();
  }
  const std::string diff = qv::draw::testing::RoundTripDifference(a, b);
  if (!diff.empty()) {
    std::fprintf(stderr, "read back otherwise: %s\n", diff.c_str());
    std::abort();
  }
  return 0;
}
