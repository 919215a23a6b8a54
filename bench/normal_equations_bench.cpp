// Forms, eliminates and inverts the normal equations of synthetic networks:
// a levelling grid and a chain of braced quadrilaterals, numbered row by row
// (narrow profile) or shuffled (profile close to the full triangle).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "driver.h"
#include "engine_state.h"
#include "library.h"

namespace {

using qv::EngineState;

// The numeric values are passed as the first benchmark argument and cast back to Kind in
// NormalEquations.
enum Kind { kLevellingGrid = 0, kQuadrilateralChain = 1 };

// Internal index of each point: new points 1..nNew (row by row, or shuffled),
// known points after them.
std::vector<int32_t> Numbering(int32_t points, const std::vector<bool>& known, bool shuffled) {
  // New points are collected in grid order and, when shuffled, permuted with a fixed seed so every
  // run numbers them alike. The new points are numbered 1..nNew and the known points follow in
  // grid order. For example, with 4 points of which grid point 1 is known, unshuffled: 0→1, 2→2,
  // 3→3, 1→4.
  std::vector<int32_t> order;
  for (int32_t g = 0; g < points; ++g) {
    if (!known[g]) order.push_back(g);
  }
  if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(12345));
  std::vector<int32_t> index(points, 0);
  int32_t next = 1;
  for (int32_t g : order) index[g] = next++;
  for (int32_t g = 0; g < points; ++g) {
    if (known[g]) index[g] = next++;
  }
  return index;
}

// A square grid of levelling lines with its four corners known.
EngineState LevellingGrid(int32_t unknowns, bool shuffled) {
  // The columns are the rounded square root and the rows round up, so the grid may hold slightly
  // more points than asked. For 1000: cols = 32, rows = 1031 / 32 = 32, giving 1024 points, 4
  // known and 1020 new. For 50000 the grid is 224 x 224 = 50176 points.
  const int32_t cols = static_cast<int32_t>(std::lround(std::sqrt(unknowns)));
  const int32_t rows = (unknowns + cols - 1) / cols;
  const int32_t points = rows * cols;
  std::vector<bool> known(points, false);
  known[0] = known[cols - 1] = known[points - cols] = known[points - 1] = true;
  const std::vector<int32_t> index = Numbering(points, known, shuffled);

  EngineState s;
  s.Options.NetworkType = 1;
  s.Options.AdjustMethod = 2;
  s.Options.dcKieuLuoi = 2;
  s.NumKnownPoints = 4;
  s.NumNewPoints = points - 4;
  // Heights are indexed by the 1-based internal number, so slot 0 is unused. New points start 0.01
  // above the height the observations fit; known points are exact.
  s.Heights.assign(points + 1, 0);
  auto height = [&](int32_t g) { return 100 + 0.01 * (g / cols) + 0.02 * (g % cols); };
  for (int32_t g = 0; g < points; ++g) s.Heights[index[g]] = height(g) + (known[g] ? 0 : 0.01);
  // The empty entry at index 0 keeps observations 1-based. That is why the counts are size minus
  // one.
  s.HeightDiffObservations.assign(1, {});
  for (int32_t g = 0; g < points; ++g) {
    // Each point links to its east neighbour unless it is in the last column, and to the point one
    // row on unless it is in the last row. -1 marks an absent neighbour. The observed value is the
    // exact height difference. A 32 x 32 grid yields 2 * 32 * 31 = 1984 observations.
    for (int32_t h : {g % cols + 1 < cols ? g + 1 : -1, g + cols < points ? g + cols : -1}) {
      if (h < 0) continue;
      s.HeightDiffObservations.push_back({index[g], index[h], height(h) - height(g), 1.0});
    }
  }
  s.NumHeightDiffs = static_cast<int32_t>(s.HeightDiffObservations.size()) - 1;
  return s;
}

// Two rows of points along the chain, each quadrilateral braced by its diagonals;
// the two end pairs are known. Distances on every side, angles between the
// neighbouring directions at every point.
EngineState QuadrilateralChain(int32_t unknowns, bool shuffled) {
  // Each station holds two points, 2i and 2i+1, with at least two stations. For 1000 this gives
  // 250 stations, 500 points and 496 new points.
  const int32_t stations = std::max(unknowns / 4, 2);
  const int32_t points = 2 * stations;
  std::vector<bool> known(points, false);
  known[0] = known[1] = known[points - 2] = known[points - 1] = true;
  const std::vector<int32_t> index = Numbering(points, known, shuffled);

  std::vector<double> X(points), Y(points);
  for (int32_t i = 0; i < stations; ++i) {
    for (int32_t side = 0; side < 2; ++side) {
      X[2 * i + side] = 1000.0 * side + 37.0 * std::sin(0.7 * i + side);
      Y[2 * i + side] = 500000.0 + 1000.0 * i + 53.0 * std::cos(1.3 * i + side);
    }
  }
  std::vector<std::vector<int32_t>> neighbours(points);
  std::vector<std::pair<int32_t, int32_t>> sides;
  auto link = [&](int32_t a, int32_t b) {
    sides.push_back({a, b});
    neighbours[a].push_back(b);
    neighbours[b].push_back(a);
  };
  // Each station gets its rung. Between neighbouring stations come two rails and two diagonals.
  // That makes stations + 4 * (stations - 1) sides, so 1246 for 250 stations.
  for (int32_t i = 0; i < stations; ++i) {
    link(2 * i, 2 * i + 1);
    if (i + 1 < stations) {
      link(2 * i, 2 * i + 2);
      link(2 * i + 1, 2 * i + 3);
      link(2 * i, 2 * i + 3);
      link(2 * i + 1, 2 * i + 2);
    }
  }

  EngineState s;
  s.Options.NetworkType = 2;
  s.Options.AdjustMethod = 2;
  s.NumKnownPoints = 4;
  s.NumNewPoints = points - 4;
  s.PriorSigma = 2;
  s.CoordX.assign(points + 1, 0);
  s.CoordY.assign(points + 1, 0);
  s.Heights.assign(points + 1, 0);
  for (int32_t g = 0; g < points; ++g) {
    // New points start 0.05 off their true position in each coordinate; known points are exact.
    s.CoordX[index[g]] = X[g] + (known[g] ? 0 : 0.05);
    s.CoordY[index[g]] = Y[g] - (known[g] ? 0 : 0.05);
  }
  // Direction from a to b, from atan2 against the x axis, moved into [0, 2π) so directions can be
  // sorted.
  auto azimuth = [&](int32_t a, int32_t b) {
    const double t = std::atan2(Y[b] - Y[a], X[b] - X[a]);
    return t < 0 ? t + 2 * 3.141592653589793 : t;
  };
  s.AngleObservations.assign(1, {});
  for (int32_t g = 0; g < points; ++g) {
    // Neighbours are sorted by direction and one angle is taken between each consecutive pair. A
    // point with k neighbours gives k - 1 angles, and the angle that wraps past 2π is not
    // observed.
    std::vector<int32_t> n = neighbours[g];
    std::sort(n.begin(), n.end(),
              [&](int32_t a, int32_t b) { return azimuth(g, a) < azimuth(g, b); });
    for (size_t e = 0; e + 1 < n.size(); ++e) {
      double v = azimuth(g, n[e + 1]) - azimuth(g, n[e]);
      if (v < 0) v += 2 * 3.141592653589793;
      s.AngleObservations.push_back({index[n[e]], index[g], index[n[e + 1]], v, 1});
    }
  }
  s.DistanceObservations.assign(1, {});
  for (auto [a, b] : sides) {
    // Each side is observed once, with its exact length.
    s.DistanceObservations.push_back(
        {index[a], index[b], std::hypot(X[b] - X[a], Y[b] - Y[a]), 160000});
  }
  s.NumAngles = static_cast<int32_t>(s.AngleObservations.size()) - 1;
  s.NumDistances = static_cast<int32_t>(s.DistanceObservations.size()) - 1;
  return s;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The three arguments are kind, requested unknowns and a nonzero flag for shuffled numbering.
// SetSystemSize runs once before the loop. Each iteration then rebuilds the profile and normal
// equations, eliminates and inverts, timing each phase separately. Any refusal or non-finite
// result marks the run failed and stops it.
void NormalEquations(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const int32_t unknowns = static_cast<int32_t>(state.range(1));
  const bool shuffled = state.range(2) != 0;
  EngineState s = kind == kLevellingGrid ? LevellingGrid(unknowns, shuffled)
                                         : QuadrilateralChain(unknowns, shuffled);
  qv::Library lib;
  qv::NullHost host;
  qv::Driver driver(s, lib, host);
  driver.SetSystemSize();

  double build = 0, solve = 0, invert = 0;
  int64_t size = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const qv::ProfileResult profile = s.BuildProfileIndex(1, lib);
    if (!profile) {
      state.SkipWithError("profile refused");
      return;
    }
    size = profile.size;
    if (!driver.BuildNormalEquations(profile.size)) {
      state.SkipWithError("normal equations refused");
      return;
    }
    build += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    // A non-finite return value is taken to mean the system is singular.
    const double pvv = lib.KhuGauss(s.NumUnknowns, s.ProfileIndex.data(), s.NormalMatrix.data());
    solve += Seconds(t0);
    if (!std::isfinite(pvv)) {
      state.SkipWithError("singular");
      return;
    }
    t0 = std::chrono::steady_clock::now();
    if (!driver.InvertNormalMatrix(s.NumUnknowns)) {
      state.SkipWithError("inverse not finite");
      return;
    }
    invert += Seconds(t0);
  }
  using benchmark::Counter;
  state.counters["unknowns"] = s.NumUnknowns;
  state.counters["profile"] = static_cast<double>(size);
  // The profile size in doubles, as MiB. For example, 1,000,000 entries is 8,000,000 / 1,048,576 =
  // 7.63.
  state.counters["profile_MB"] = static_cast<double>(size) * sizeof(double) / (1 << 20);
  // kAvgIterations divides each phase's summed time by the iteration count, which Cases fixes at
  // 1.
  state.counters["build_s"] = Counter(build, Counter::kAvgIterations);
  state.counters["solve_s"] = Counter(solve, Counter::kAvgIterations);
  state.counters["invert_s"] = Counter(invert, Counter::kAvgIterations);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is the peak of the
  // whole process, so it also includes the cases run earlier.
  state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// For each kind, row-by-row numbering runs at 1000, 10000 and 50000 unknowns, and shuffled
// numbering only at 1000 and 5000. That makes ten cases, each run once.
void Cases(benchmark::internal::Benchmark* b) {
  for (int kind : {kLevellingGrid, kQuadrilateralChain}) {
    for (int unknowns : {1000, 10000, 50000}) b->Args({kind, unknowns, 0});
    for (int unknowns : {1000, 5000}) b->Args({kind, unknowns, 1});
  }
  b->ArgNames({"kind", "unknowns", "shuffled"});
  b->Unit(benchmark::kMillisecond);
  b->Iterations(1);
}

BENCHMARK(NormalEquations)->Apply(Cases);

}  // namespace

BENCHMARK_MAIN();
