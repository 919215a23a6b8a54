// The preliminary computation of a horizontal network from its data file to
// the .KL report and the .XY list: a grid of 1 500 points (30 rows of 50, six
// columns of known points) with about 8 000 angles and sides and 100 route
// lines (95 traverses between known points, 5 traverses oriented at both ends
// with a gross angle error each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine_state.h"
#include "host.h"
#include "prelim_run.h"
#include "report.h"

namespace {

constexpr int kRows = 30, kCols = 50;
constexpr int kKnownCols[] = {0, 10, 20, 30, 40, 49};

bool KnownColumn(int c) {
  for (int k : kKnownCols)
    if (k == c) return true;
  return false;
}

int Number(int row, int col) { return row * kCols + col + 1; }

std::string Field3(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", v);
  return buf;
}

std::string Network() {
  std::vector<std::string> known, names, angles, sides, routes;
  char buf[128];
  int diagonals = 817;  // brings the observations to 8 000
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const int p = Number(r, c);
      names.push_back(std::string("G").append(std::to_string(p)));
      if (KnownColumn(c)) {
        std::snprintf(buf, sizeof buf, "%d %.3f %.3f", p, 1000.0 + 100 * r, 500000.0 + 100 * c);
        known.push_back(buf);
      }
      // Angles W-N, N-E, E-S at every station that has both neighbours.
      const int w = c > 0 ? Number(r, c - 1) : 0, e = c + 1 < kCols ? Number(r, c + 1) : 0;
      const int n = r + 1 < kRows ? Number(r + 1, c) : 0, s = r > 0 ? Number(r - 1, c) : 0;
      const int pairs[3][2] = {{w, n}, {n, e}, {e, s}};
      for (const auto& pr : pairs) {
        if (pr[0] == 0 || pr[1] == 0) continue;
        // A gross error at column 15 of the five oriented traverses.
        const bool gross = r < 5 && c == 15 && pr[0] == n;
        std::snprintf(buf, sizeof buf, "%zu  %d %d %d %s", angles.size() + 1, pr[0], p, pr[1],
                      gross ? "90 10 00.00" : "90 00 00.00");
        angles.push_back(buf);
      }
      const int targets[3] = {e, n, (e != 0 && n != 0 && diagonals-- > 0) ? Number(r + 1, c + 1) : 0};
      for (int t : targets) {
        if (t == 0) continue;
        std::snprintf(buf, sizeof buf, "%zu  %d %d %s", sides.size() + 1, p, t,
                      t == Number(r + 1, c + 1) ? "141.421" : "100.000");
        sides.push_back(buf);
      }
    }
  }
  // Traverses between known points along the rows whose numbers fit 3 characters.
  for (int r = 0; r < 19; ++r) {
    for (size_t k = 0; k + 1 < std::size(kKnownCols); ++k) {
      std::string line = Field3(static_cast<int>(routes.size() + 1));
      for (int c = kKnownCols[k]; c <= kKnownCols[k + 1]; ++c) line += Field3(Number(r, c));
      routes.push_back(line + " -2");
    }
  }
  for (int r = 0; r < 5; ++r) {
    std::string line = Field3(static_cast<int>(routes.size() + 1)) + Field3(Number(r + 1, 10));
    for (int c = 10; c <= 20; ++c) line += Field3(Number(r, c));
    routes.push_back(line + Field3(Number(r + 1, 20)));
  }

  std::string out = "Luoi thu toc do\r\n";
  out += std::to_string(angles.size()) + " " + std::to_string(sides.size()) + " 0 " +
         std::to_string(kRows * kCols - known.size()) + " " + std::to_string(known.size()) + "\r\n";
  out += "5 0.3 0.2 1\r\n";
  for (const auto* section : {&known, &names, &angles, &sides, &routes})
    for (const std::string& l : *section) out += l + "\r\n";
  return out;
}

void BM_PreliminaryComputation(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qv_prelim_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "grid.txt").string();
  const std::string content = Network();
  std::ofstream(path, std::ios::binary) << content;

  qv::EngineState engine;
  engine.Options.ScaleFactorK0 = 0.9999;
  engine.Options.HC_MP = 1;
  qv::NullHost host;
  qv::FixedJobClock clock;
  qv::PrelimModel model;
  for (auto _ : state) {
    const qv::JobResult r = qv::RunPreliminaryComputation(model, engine, host, path, clock);
    if (!r.ok) state.SkipWithError("the preliminary computation failed");
  }
  state.counters["lines"] = static_cast<double>(std::count(content.begin(), content.end(), '\n'));
  if (!std::getenv("QV_KEEP")) fs::remove_all(dir);
}
BENCHMARK(BM_PreliminaryComputation)->Unit(benchmark::kMillisecond);

}  // namespace
