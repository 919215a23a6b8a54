// Adding entities to the drawing database through the add protocol, as the
// network diagram and the deformation charts do (Mode 0): 70 % lines, 20 % texts,
// 10 % polylines of four vertices. Reports the heap the store holds per entity, and
// what it holds once the display has converted and indexed everything (zoom to
// the extents without a picture).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "display.h"
#include "drawing.h"

namespace {

using qv::draw::Drawing;

// Heap held: small blocks plus the large ones the allocator maps on their own.
size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void AddEntities(Drawing& d, int count, int layer) {
  for (int i = 0; i < count; ++i) {
    const double x = i % 1000, y = i / 1000;
    switch (i % 10) {
      case 7:
      case 8:
        d.DefObjToLayer(qv::draw::kText, layer, 2, 256);
        d.CurrentText.AlignPoint = {x, y, 0};
        d.CurrentText.InsPoint = {x, y, 0};
        d.CurrentText.Text = std::to_string(i % 10000);
        d.AddEnt(qv::draw::kText, 0);
        break;
      case 9:
        d.DefObjToLayer(qv::draw::kPolyline, layer, 2, 256);
        d.AddEnt(qv::draw::kPolyline, 0);
        for (int v = 0; v < 4; ++v) {
          d.DefPoint1 = {x + v, y + v * 0.5, 0};
          d.AddEnt(qv::draw::kVertex, 0);
        }
        d.AddEnt(qv::draw::kSeqEnd, 0);
        break;
      default:
        d.DefObjToLayer(qv::draw::kLine, layer, 2, 256);
        d.DefPoint1 = {x, y, 0};
        d.DefPoint2 = {x + 1, y + 1, 0};
        d.AddEnt(qv::draw::kLine, 0);
        break;
    }
  }
}

void BM_AddEnt(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double bytes = 0, displayed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto d = std::make_unique<Drawing>();
    d->InitKestDrawing();
    const int layer = d->GetOrAddLayer("LUOI");
    const size_t before = HeapInUse();
    state.ResumeTiming();
    AddEntities(*d, count, layer);
    state.PauseTiming();
    bytes = static_cast<double>(HeapInUse() - before);
    qv::draw::ZoomCmd(*d, "Extents");
    displayed = static_cast<double>(HeapInUse() - before);
    benchmark::DoNotOptimize(d->EntityCount());
    d.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_entity"] = bytes / count;
  state.counters["with_display_bytes_per_entity"] = displayed / count;
}
BENCHMARK(BM_AddEnt)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Layer lookups by name, as the charts make them for every entity.
void BM_GetOrAddLayer(benchmark::State& state) {
  Drawing d;
  d.InitKestDrawing();
  for (int i = 0; i < 50; ++i) d.GetOrAddLayer("Layer" + std::to_string(i));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.GetOrAddLayer(i % 2 ? "layer25" : "KHUNG"));
    ++i;
  }
}
BENCHMARK(BM_GetOrAddLayer);

}  // namespace

BENCHMARK_MAIN();
