// The network diagram of a large horizontal network: reading the observations
// into neighbour lists, the frame, and every entity of the sheet and the network.
#include <benchmark/benchmark.h>

#include "drawing.h"
#include "grid_network.h"
#include "library.h"
#include "network_diagram.h"

namespace {

void BM_NetworkDiagram(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const qv::PlanFile file = qv::bench::GridNetwork(side);
  qv::Library lib;
  qv::draw::Drawing drawing;
  for (auto _ : state) {
    qv::DiagramData data;
    data.DiagramScale = 10000;
    qv::ReadDiagramData(file, lib, data);
    qv::ComputeDiagramFrame(data);
    qv::BuildNetworkDiagram(data, drawing, lib);
    benchmark::DoNotOptimize(drawing.EntityCount());
  }
  state.counters["points"] = side * side;
  state.counters["entities"] = drawing.EntityCount();
}
// 45 x 45 = 2025 points.
BENCHMARK(BM_NetworkDiagram)->Arg(45)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
