// Drawings of nested blocks, 10 wide and 2..7 deep (each block inserts the one before
// ten times): read from DXF, zoomed to their extents, and a click on their first
// square. The work follows the file's size (ten inserts more per level), not the
// number of squares the nesting multiplies out to (ten times more per level).
#include <benchmark/benchmark.h>

#include <string>

#include "display.h"
#include "dxfreader.h"
#include "fake_canvas.h"

namespace {

using namespace qv::draw;

constexpr int kWidth = 10;

// L1 a closed unit square; Lk ten inserts of L(k-1) in a row, along x and along y in
// turn; the model holds one insert of the deepest block.
std::string NestedDxf(int depth) {
  std::string f = "  0\nSECTION\n  2\nBLOCKS\n";
  f += "  0\nBLOCK\n  2\nL1\n 10\n0\n 20\n0\n";
  f += "  0\nLWPOLYLINE\n  8\n0\n 70\n1\n 10\n0\n 20\n0\n 10\n1\n 20\n0\n 10\n1\n 20\n1\n 10\n0\n 20\n1\n";
  f += "  0\nENDBLK\n";
  double sizeX = 1, sizeY = 1;
  for (int k = 2; k <= depth; ++k) {
    const bool alongX = k % 2 == 0;
    f += "  0\nBLOCK\n  2\nL" + std::to_string(k) + "\n 10\n0\n 20\n0\n";
    for (int i = 0; i < kWidth; ++i) {
      const double x = alongX ? i * 1.5 * sizeX : 0, y = alongX ? 0 : i * 1.5 * sizeY;
      f += "  0\nINSERT\n  8\n0\n  2\nL" + std::to_string(k - 1) + "\n 10\n" + std::to_string(x) + "\n 20\n" +
           std::to_string(y) + "\n";
    }
    f += "  0\nENDBLK\n";
    double& size = alongX ? sizeX : sizeY;
    size = (kWidth - 1) * 1.5 * size + size;
  }
  f += "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  f += "  0\nINSERT\n  8\n0\n  2\nL" + std::to_string(depth) + "\n 10\n0\n 20\n0\n";
  f += "  0\nENDSEC\n  0\nEOF\n";
  return f;
}

struct Nested {
  FakeCanvas screen{1600, 962};
  Drawing d;
  std::string dxf;
  explicit Nested(int depth) : dxf(NestedDxf(depth)) {
    screen.Record = false;
    d.Display.SetScreenSize(1600, 962);
    d.Display.Picture = &screen;
  }
  void Load() {
    d.InitKestDrawing();
    ReadDxfBytes(d, dxf, "nested.dxf");
  }
  bool Pick() {
    const bool hit = SelectEntities(d, "Single", Aperture(d, d.Display.WorldToScreenX(0),
                                                         d.Display.WorldToScreenY(0))) != kFalse;
    ClearSelection(d);
    return hit;
  }
};

void Count(benchmark::State& state, const Nested& n) {
  double squares = 1;
  for (int k = 2; k <= state.range(0); ++k) squares *= kWidth;
  state.counters["file_bytes"] = static_cast<double>(n.dxf.size());
  state.counters["squares"] = squares;
}

void BM_NestedBlocksLoad(benchmark::State& state) {
  Nested n(static_cast<int>(state.range(0)));
  for (auto _ : state) n.Load();
  Count(state, n);
}
BENCHMARK(BM_NestedBlocksLoad)->DenseRange(2, 7)->Unit(benchmark::kMillisecond);

// Zoom to the extents: extents, conversion, quadtree and the redraw (which draws at
// most what the screen's pixels can show).
void BM_NestedBlocksZoomExtents(benchmark::State& state) {
  Nested n(static_cast<int>(state.range(0)));
  n.Load();
  for (auto _ : state) ZoomCmd(n.d, "Extents");
  Count(state, n);
}
BENCHMARK(BM_NestedBlocksZoomExtents)->DenseRange(2, 7)->Unit(benchmark::kMillisecond);

void BM_NestedBlocksPick(benchmark::State& state) {
  Nested n(static_cast<int>(state.range(0)));
  n.Load();
  ZoomCmd(n.d, "Extents");
  if (!n.Pick()) state.SkipWithError("the first square was not picked");
  for (auto _ : state) benchmark::DoNotOptimize(n.Pick());
  Count(state, n);
}
BENCHMARK(BM_NestedBlocksPick)->DenseRange(2, 7)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
