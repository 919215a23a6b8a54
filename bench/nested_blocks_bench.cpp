// Drawings of nested blocks, 10 wide and 2..8 deep (each block inserts the one before
// ten times): read from DXF, measured and indexed at their extents, drawn there, and
// a click on their first square. Reading, measuring and picking follow the file's
// size (ten inserts more per level), not the number of squares the nesting multiplies
// out to (ten times more per level); the redraw follows what the screen can show of
// them.
#include <benchmark/benchmark.h>

#include <QImage>

#include <memory>
#include <string>

#include "display.h"
#include "dxfreader.h"
#include "fake_canvas.h"
#include "qt_canvas.h"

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
  Drawing d;
  std::string dxf;
  explicit Nested(int depth) : dxf(NestedDxf(depth)) { d.Display.SetScreenSize(1600, 962); }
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
BENCHMARK(BM_NestedBlocksLoad)->DenseRange(2, 8)->Unit(benchmark::kMillisecond);

// Zoom to the extents without a picture: extents, conversion and the quadtree.
void BM_NestedBlocksExtents(benchmark::State& state) {
  Nested n(static_cast<int>(state.range(0)));
  n.Load();
  for (auto _ : state) ZoomCmd(n.d, "Extents");
  Count(state, n);
}
BENCHMARK(BM_NestedBlocksExtents)->DenseRange(2, 8)->Unit(benchmark::kMillisecond);

// The redraw at the extents, on the recording canvas (counting) and on the Qt canvas
// over an image: it draws what the screen shows, blocks within a pixel by one entity.
void RedrawExtents(benchmark::State& state, Canvas& canvas) {
  Nested n(static_cast<int>(state.range(0)));
  n.Load();
  ZoomCmd(n.d, "Extents");
  for (auto _ : state) Redraw(n.d, canvas);
  Count(state, n);
}
void BM_NestedBlocksRedraw(benchmark::State& state) {
  FakeCanvas canvas(1600, 962);
  canvas.Record = false;
  RedrawExtents(state, canvas);
  state.counters["calls"] = static_cast<double>(canvas.Count) / state.iterations();
}
BENCHMARK(BM_NestedBlocksRedraw)->DenseRange(2, 8)->Unit(benchmark::kMillisecond);
void BM_NestedBlocksRedrawQtImage(benchmark::State& state) {
  QImage image(1600, 962, QImage::Format_RGB32);
  QtCanvas canvas(&image);
  RedrawExtents(state, canvas);
}
BENCHMARK(BM_NestedBlocksRedrawQtImage)->DenseRange(2, 8)->Unit(benchmark::kMillisecond);

void BM_NestedBlocksPick(benchmark::State& state) {
  Nested n(static_cast<int>(state.range(0)));
  n.Load();
  ZoomCmd(n.d, "Extents");
  FakeCanvas screen(1600, 962);
  screen.Record = false;
  Redraw(n.d, screen);  // the picks search the nodes on the screen
  if (!n.Pick()) state.SkipWithError("the first square was not picked");
  for (auto _ : state) benchmark::DoNotOptimize(n.Pick());
  Count(state, n);
}
BENCHMARK(BM_NestedBlocksPick)->DenseRange(2, 8)->Unit(benchmark::kMicrosecond);

}  // namespace
