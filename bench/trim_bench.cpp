// Trimming a long polyline (a contour of many vertices) against two cutting lines
// near the click. The search for the cuts walks outward from the clicked side and
// stops at the nearest ones; the time left is the store taking the kept vertices
// into the new pieces (Mode 1: world and virtual records, quadtree node 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "drawing.h"
#include "trim_ops.h"

namespace {

using namespace qv::draw;

int32_t AddLine(Drawing& d, double x1, double y1, double x2, double y2) {
  d.DefObjToLayer(kLine, 1, kLinetypeContinuous, 256);
  d.DefPoint1 = {x1, y1, 0};
  d.DefPoint2 = {x2, y2, 0};
  d.AddEnt(kLine, 0);
  return d.EntityCount();
}

// A wavy contour of `vertices` vertices along x, one unit apart.
int32_t AddContour(Drawing& d, int32_t vertices, bool closed) {
  d.DefObjToLayer(kPolyline, 1, kLinetypeContinuous, 256);
  d.CurrentEntity.Flags = closed ? 1 : 0;
  d.AddEnt(kPolyline, 0);
  const int32_t e = d.EntityCount();
  for (int32_t i = 0; i < vertices; ++i) {
    d.DefPoint1 = {static_cast<double>(i), std::sin(i * 0.1), 0};
    d.AddEnt(kVertex, 0);
  }
  d.AddEnt(kSeqEnd, 0);
  return e;
}

void BM_TrimLongPolyline(benchmark::State& state) {
  const auto vertices = static_cast<int32_t>(state.range(0));
  const bool closed = state.range(1) != 0;
  const double mid = vertices / 2;
  for (auto _ : state) {
    state.PauseTiming();
    auto d = std::make_unique<Drawing>();
    d->InitKestDrawing();
    const int32_t left = AddLine(*d, mid - 10.5, -5, mid - 10.5, 5);
    const int32_t right = AddLine(*d, mid + 10.5, -5, mid + 10.5, 5);
    const int32_t target = AddContour(*d, vertices, closed);
    for (const int32_t e : {left, right, target}) {
      d->Selection.SelectionList.push_back(e);
      d->Entities[e].Status = kSelected;
    }
    d->CurrentEntity = d->Entities[target];
    d->Display.PolylineHitSegment =
        d->Polylines[d->Entities[target].Index].FirstVertex + static_cast<int32_t>(mid);
    state.ResumeTiming();
    TrimEntity(*d, mid + 0.5, std::sin(mid * 0.1));
    benchmark::DoNotOptimize(d->EntityCount());
  }
}
BENCHMARK(BM_TrimLongPolyline)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
