// The levelling adjustment from data file to result files: a synthetic network
// of 5 000 points and 10 000 height differences (a grid of levelling lines with
// some diagonals, four known corners, a few check routes), read, solved,
// reported and listed to the last line of the height list.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine_state.h"
#include "host.h"
#include "level_jobs.h"
#include "library.h"
#include "synthetic_networks.h"
#include "savejob.h"
#include "textfile.h"

namespace {

constexpr int kRows = 50, kCols = 100;  // 5 000 points, 10 000 height differences

void LevellingAdjustmentJob(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "level_bench_XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string input = dir + "/grid.txt";
  qv::WriteFileAtomic(input, qvbench::LevellingGridFile(kRows, kCols,
                                                          qvbench::Numbering::RowByRow, true));
  qv::Library lib;  // next to the benchmark executable
  qv::NullHost host;
  for (auto _ : state) {
    qv::EngineState s;
    s.Options.AdjustMethod = 2;
    s.Options.dcKieuLuoi = 2;
    const qv::JobResult r = qv::AdjustLevellingNetwork(s, lib, host, input);
    if (!r.ok) state.SkipWithError("the adjustment failed");
    benchmark::DoNotOptimize(r.seconds);
  }
  fs::remove_all(dir);
}

BENCHMARK(LevellingAdjustmentJob)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
