// The preliminary computation of a horizontal network from its data file to
// the .KL report and the .XY list: a grid of 1 500 points (30 rows of 50, six
// columns of known points) with about 8 000 angles and sides and 100 route
// lines (95 traverses between known points, 5 traverses oriented at both ends
// with a gross angle error each). Beside it, stations that observe many
// directions, whose angles between directions are found once per station:
// rounds of 2 000, 8 000 and 20 000 directions whose ring points also
// observe their neighbours, a station observing a closed round of 400 angles and
// nothing else, one of 20 000 angles each measured twice, and a station
// whose 48 layers of two directions are each joined by an angle to both of
// the next, so that very many chains of angles join the first layer to the
// last. Last, the network of 8 000 new points the adjustment is timed on
// (40 traverses of 200 new points joined by tie sides).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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
#include "synthetic_networks.h"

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

// One run of the preliminary computation of `content` per iteration.
void RunNetwork(benchmark::State& state, const std::string& name, const std::string& content) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qv_prelim_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / (name + ".txt")).string();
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

void BM_PreliminaryComputation(benchmark::State& state) { RunNetwork(state, "grid", Network()); }
BENCHMARK(BM_PreliminaryComputation)->Unit(benchmark::kMillisecond);

// Points by their coordinates, 1-based; the angle lines are written from them.
struct Layout {
  std::vector<double> x{0}, y{0};
  std::vector<std::string> angles, sides;

  int Add(double px, double py) {
    x.push_back(px);
    y.push_back(py);
    return static_cast<int>(x.size()) - 1;
  }
  // The clockwise angle at s from l to r, in whole hundredths of a second.
  void Angle(int l, int s, int r) {
    const double pi = std::acos(-1.0);
    double deg = (std::atan2(y[r] - y[s], x[r] - x[s]) - std::atan2(y[l] - y[s], x[l] - x[s])) * 180 / pi;
    if (deg < 0) deg += 360;
    const long long h = std::llround(deg * 360000) % (360LL * 360000);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%zu  %d %d %d %lld %lld %.2f", angles.size() + 1, l, s, r, h / 360000,
                  h / 6000 % 60, static_cast<double>(h % 6000) / 100);
    angles.push_back(buf);
  }
  void Side(int a, int b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%zu  %d %d %.3f", sides.size() + 1, a, b, std::hypot(x[b] - x[a], y[b] - y[a]));
    sides.push_back(buf);
  }
  // Points 1 and 2 are the known ones.
  std::string File() const {
    const int n = static_cast<int>(x.size()) - 1;
    char buf[96];
    std::string out = "Mot tram nhieu huong\r\n";
    out += std::to_string(angles.size()) + " " + std::to_string(sides.size()) + " 0 " + std::to_string(n - 2) +
           " 2\r\n5 0.3 0.2 1\r\n";
    for (int p = 1; p <= 2; ++p) {
      std::snprintf(buf, sizeof buf, "%d %.3f %.3f\r\n", p, x[static_cast<size_t>(p)], y[static_cast<size_t>(p)]);
      out += buf;
    }
    for (int p = 1; p <= n; ++p) out.append("T").append(std::to_string(p)).append("\r\n");
    for (const auto* section : {&angles, &sides})
      for (const std::string& l : *section) out += l + "\r\n";
    return out;
  }
};

// Station 1 with a closed round of `count` directions to points on a circle
// about it, the first of them known, each angle measured `times` times; with
// `neighbours`, every ring point also observes the angles to its two
// neighbours and the sides are measured.
std::string Round(int count, bool neighbours, int times = 1) {
  Layout net;
  const double pi = std::acos(-1.0);
  const int s = net.Add(2300000, 560000);
  std::vector<int> ring;
  for (int i = 0; i < count; ++i)
    ring.push_back(net.Add(2300000 + 500 * std::cos(2 * pi * i / count), 560000 + 500 * std::sin(2 * pi * i / count)));
  const auto at = [&](int i) { return ring[static_cast<size_t>((i + count) % count)]; };
  for (int k = 0; k < times; ++k)
    for (int i = 0; i < count; ++i) net.Angle(at(i), s, at(i + 1));
  if (neighbours) {
    for (int i = 0; i < count; ++i) {
      net.Angle(at(i - 1), at(i), s);
      net.Angle(s, at(i), at(i + 1));
      net.Side(s, at(i));
      net.Side(at(i), at(i + 1));
    }
  }
  return net.File();
}

void BM_PrelimRoundOf2000DirectionsObservedFromTheRing(benchmark::State& state) {
  RunNetwork(state, "ring", Round(2000, true));
}
BENCHMARK(BM_PrelimRoundOf2000DirectionsObservedFromTheRing)->Unit(benchmark::kMillisecond);

void BM_PrelimRoundOf8000DirectionsObservedFromTheRing(benchmark::State& state) {
  RunNetwork(state, "ring", Round(8000, true));
}
BENCHMARK(BM_PrelimRoundOf8000DirectionsObservedFromTheRing)->Unit(benchmark::kMillisecond);

void BM_PrelimRoundOf20000DirectionsObservedFromTheRing(benchmark::State& state) {
  RunNetwork(state, "ring", Round(20000, true));
}
BENCHMARK(BM_PrelimRoundOf20000DirectionsObservedFromTheRing)->Unit(benchmark::kMillisecond);

void BM_PrelimStationWithARoundOf400Angles(benchmark::State& state) {
  RunNetwork(state, "round", Round(400, false));
}
BENCHMARK(BM_PrelimStationWithARoundOf400Angles)->Unit(benchmark::kMillisecond);

void BM_PrelimStationWithARoundOf20000AnglesMeasuredTwice(benchmark::State& state) {
  RunNetwork(state, "round", Round(20000, false, 2));
}
BENCHMARK(BM_PrelimStationWithARoundOf20000AnglesMeasuredTwice)->Unit(benchmark::kMillisecond);

// Station 1 and 48 layers of two directions, each direction joined by an
// angle to both directions of the next layer.
void BM_PrelimStationWithLayersOfDirections(benchmark::State& state) {
  Layout net;
  const int s = net.Add(2300000, 560000);
  std::vector<int> layers;
  for (int k = 0; k < 96; ++k) {
    const double a = (3.0 * k + (k % 2 == 0 ? 0 : 1)) * std::acos(-1.0) / 180;
    layers.push_back(net.Add(2300000 + 400 * std::cos(a), 560000 + 400 * std::sin(a)));
  }
  for (int k = 0; k + 2 < 96; k += 2)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) net.Angle(layers[static_cast<size_t>(k + i)], s, layers[static_cast<size_t>(k + 2 + j)]);
  RunNetwork(state, "layers", net.File());
}
BENCHMARK(BM_PrelimStationWithLayersOfDirections)->Unit(benchmark::kMillisecond);

void BM_PrelimTraversesOf8000NewPoints(benchmark::State& state) {
  RunNetwork(state, "traverses", qvbench::TraverseNetworkFiles(40, 202, 5, qvbench::Numbering::RowByRow).data);
}
BENCHMARK(BM_PrelimTraversesOf8000NewPoints)->Unit(benchmark::kMillisecond);

}  // namespace
