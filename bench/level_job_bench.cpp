// The levelling adjustment from data file to result files: a synthetic network
// of 5 000 points and 10 000 height differences (a grid of levelling lines with
// some diagonals, four known corners, a few check routes), read, solved,
// reported and listed to the last line of the height list.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "engine_state.h"
#include "host.h"
#include "level_jobs.h"
#include "library.h"
#include "textfile.h"

namespace {

constexpr int kRows = 50, kCols = 100;  // 5 000 points
constexpr int kDiffs = 10000;

// Point numbers run row by row from 1; the corners are known.
int Number(int r, int c) { return r * kCols + c + 1; }

std::string NetworkFile() {
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 0.002);
  auto height = [](int p) { return 100 + 0.001 * (p % 977) + 0.0005 * (p / kCols); };
  std::string diffs;
  int count = 0;
  auto add = [&](int a, int b, double length) {
    ++count;
    for (const std::string& field :
         {std::to_string(count), std::to_string(a), std::to_string(b),
          std::to_string(height(b) - height(a) + noise(rng)), std::to_string(length)}) {
      diffs += field;
      diffs += ' ';
    }
    diffs += "\r\n";
  };
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      if (c + 1 < kCols) add(Number(r, c), Number(r, c + 1), 1.0);
      if (r + 1 < kRows) add(Number(r, c), Number(r + 1, c), 1.2);
    }
  }
  for (int r = 0; count < kDiffs; r = (r + 1) % (kRows - 1)) {
    add(Number(r, count % (kCols - 1)), Number(r + 1, count % (kCols - 1) + 1), 1.5);
  }

  const int corners[4] = {Number(0, 0), Number(0, kCols - 1), Number(kRows - 1, 0),
                          Number(kRows - 1, kCols - 1)};
  std::string out = "Synthetic levelling grid\r\n";
  out += std::to_string(kDiffs);
  out += ' ';
  out += std::to_string(kRows * kCols - 4);
  out += " 4 20\r\n";
  for (int p : corners) {
    out += std::to_string(p);
    out += ' ';
    out += std::to_string(height(p));
    out += "\r\n";
  }
  for (int p = 1; p <= kRows * kCols; ++p) {
    out += 'P';
    out += std::to_string(p);
    out += "\r\n";
  }
  out += diffs;
  // Check routes along the first rows, 40 points each (3 columns per point number).
  for (int r = 0; r < 20; ++r) {
    char line[8];
    std::snprintf(line, sizeof line, "%3d", r + 1);
    std::string route = line;
    for (int c = 0; c < 40; ++c) {
      std::snprintf(line, sizeof line, "%3d", Number(0, 0) + c + (r % 5));
      route += line;
    }
    out += route + "\r\n";
  }
  return out;
}

void LevellingAdjustmentJob(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "level_bench_XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string input = dir + "/grid.txt";
  qv::WriteFileAtomic(input, NetworkFile());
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
