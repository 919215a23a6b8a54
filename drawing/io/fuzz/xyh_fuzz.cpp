// libFuzzer driver: the input read as a file's lines; the first line is the
// template, every further line a point line; the points parsed are then drawn.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textfile.h"
#include "xyh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> lines =
      qv::LinesOfFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (lines.empty()) return 0;
  std::vector<std::string> names{""}, codes{""};
  std::vector<double> xs{0}, ys{0}, hs{0};
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string name, code;
    double x, y, h, s, hmn, hl, hr, hvl;
    qv::draw::LineInPutSectionXYH(lines[0], lines[i], name, s, x, y, h, code, hmn, hl, hr, hvl);
    qv::draw::LineInPutXYH(lines[0], lines[i], name, x, y, h, code);
    names.push_back(name), codes.push_back(code), xs.push_back(x), ys.push_back(y), hs.push_back(h);
  }
  qv::draw::NullDrawingHost host;
  qv::draw::Drawing d(&host);
  d.InitKestDrawing();
  qv::draw::MakePntsEntsFromXYH(d, 1, 2, lines[0], 1, 1, names, xs, ys, hs, codes,
                                static_cast<int32_t>(lines.size()));
  return 0;
}
