// The network diagram of a 2025-point network built into the drawing window and
// shown there zoomed to its extents (offscreen): what the user waits for after the
// diagram button.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <clocale>

#include "drawing.h"
#include "frmsubpallet.h"
#include "frmvport.h"
#include "grid_network.h"
#include "library.h"
#include "network_diagram.h"

namespace {

void BM_NetworkDiagramShownInWindow(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const qv::PlanFile file = qv::bench::GridNetwork(side);
  qv::Library lib;
  qv::frmVPORT window;
  qv::draw::AttachOptionPalette(window);
  window.resize(1280, 800);
  for (auto _ : state) {
    qv::DiagramData data;
    data.DiagramScale = 10000;
    qv::ReadDiagramData(file, lib, data);
    qv::ComputeDiagramFrame(data);
    qv::BuildNetworkDiagram(data, window.Database(), lib);
    window.ShowZoomedToExtents();
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.Database().EntityCount());
  }
  state.counters["points"] = side * side;
  state.counters["entities"] = window.Database().EntityCount();
}
// 45 x 45 = 2025 points.
BENCHMARK(BM_NetworkDiagramShownInWindow)->Arg(45)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
