// The horizontal adjustment from file to report on a synthetic network of
// parallel traverses joined by tie sides, numbered along the traverses: the
// data file and its .XY are written first, then the whole job runs and its
// phases are timed through the host (progress 20 after reading, 50 before the
// inverse, 80 after it), the report being what follows 80. The normal
// equations and the elimination of one iteration are timed apart afterwards
// on the state the job left.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "driver.h"
#include "engine_state.h"
#include "library.h"
#include "plan_adjust.h"
#include "report.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Records when the job reaches each progress value and iteration.
class TimingHost : public qv::Host {
 public:
  Clock::time_point at20, at50, at80;
  int iterations = 0;
  void ShowMessage(const std::string&, const std::string&) override {}
  void SetProgress(int value) override {
    if (value == 20) at20 = Clock::now();
    if (value == 50) at50 = Clock::now();
    if (value == 80) at80 = Clock::now();
  }
  void SetIterationPanel(const std::string&) override { ++iterations; }
};

struct Synthetic {
  std::string data, xy;
  int newPoints = 0;
};

// `traverses` traverses of `perTraverse` points along X, 400 m apart; both ends
// of every traverse are known; a tie side joins neighbouring traverses every
// `tieEvery` points; the first leg of every fifth traverse has an azimuth.
Synthetic MakeNetwork(int traverses, int perTraverse, int tieEvery) {
  std::mt19937 rng(20240611);
  std::normal_distribution<double> angleNoise(0, 2.0), sideNoise(0, 0.004), approxNoise(0, 0.5);
  const double rho = 206264.806247096, pi = 3.14159265358979323846;
  const int N = traverses * perTraverse;
  // Point numbers of the file: traverse by traverse, along each traverse.
  auto number = [&](int t, int c) { return t * perTraverse + c + 1; };
  std::vector<double> X(N + 1), Y(N + 1);
  std::vector<bool> known(N + 1, false);
  for (int t = 0; t < traverses; ++t) {
    for (int c = 0; c < perTraverse; ++c) {
      const int p = number(t, c);
      X[p] = 2000000 + 300.0 * c + 15 * std::sin(0.9 * c + t);
      Y[p] = 500000 + 400.0 * t + 20 * std::cos(1.1 * c - t);
      known[p] = c == 0 || c == perTraverse - 1;
    }
  }
  std::vector<std::vector<int>> around(N + 1);
  std::vector<std::pair<int, int>> sides;
  auto link = [&](int a, int b) {
    sides.push_back({a, b});
    around[a].push_back(b);
    around[b].push_back(a);
  };
  for (int t = 0; t < traverses; ++t) {
    for (int c = 0; c + 1 < perTraverse; ++c) link(number(t, c), number(t, c + 1));
    if (t + 1 < traverses) {
      for (int c = tieEvery; c + 1 < perTraverse; c += tieEvery)
        link(number(t, c), number(t + 1, c));
    }
  }
  auto az = [&](int a, int b) {
    const double v = std::atan2(Y[b] - Y[a], X[b] - X[a]);
    return v < 0 ? v + 2 * pi : v;
  };
  auto dms = [&](double a) {
    a = std::fmod(a + 4 * pi, 2 * pi);
    double s = a * rho;
    const int d = static_cast<int>(s / 3600);
    s -= d * 3600.0;
    const int m = static_cast<int>(s / 60);
    s -= m * 60.0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d %02d %05.2f", d, m, s);
    return std::string(buf);
  };

  std::string angles, distances, azimuths;
  int numAngles = 0, numAzimuths = 0;
  char buf[160];
  for (int p = 1; p <= N; ++p) {
    std::vector<int> n = around[p];
    std::sort(n.begin(), n.end(), [&](int a, int b) { return az(p, a) < az(p, b); });
    for (size_t e = 0; e + 1 < n.size(); ++e) {
      const double v = az(p, n[e + 1]) - az(p, n[e]) + angleNoise(rng) / rho;
      std::snprintf(buf, sizeof buf, "%d  %d %d %d %s\r\n", ++numAngles, n[e], p, n[e + 1],
                    dms(v).c_str());
      angles += buf;
    }
  }
  for (size_t d = 0; d < sides.size(); ++d) {
    const auto [a, b] = sides[d];
    std::snprintf(buf, sizeof buf, "%zu  %d %d %.3f\r\n", d + 1, a, b,
                  std::hypot(X[b] - X[a], Y[b] - Y[a]) + sideNoise(rng));
    distances += buf;
  }
  for (int t = 0; t < traverses; t += 5) {
    const int a = number(t, 0), b = number(t, 1);
    std::snprintf(buf, sizeof buf, "%d  %d %d %s\r\n", ++numAzimuths, a, b,
                  dms(az(a, b) + angleNoise(rng) / rho).c_str());
    azimuths += buf;
  }

  Synthetic s;
  const int K = 2 * traverses;
  s.newPoints = N - K;
  std::snprintf(buf, sizeof buf, "%d %zu %d %d %d\r\n", numAngles, sides.size(), numAzimuths,
                s.newPoints, K);
  s.data = "Synthetic traverses\r\n";
  s.data += buf;
  s.data += "2 0.3 0.2 1\r\n";
  for (int p = 1; p <= N; ++p) {
    if (!known[p]) continue;
    std::snprintf(buf, sizeof buf, "%d %.3f %.3f\r\n", p, X[p], Y[p]);
    s.data += buf;
  }
  for (int p = 1; p <= N; ++p) {
    s.data += 'P';
    s.data += std::to_string(p);
    s.data += "\r\n";
  }
  s.data += angles + distances + azimuths;
  for (int p = 1; p <= N; ++p) {
    if (known[p]) continue;
    std::snprintf(buf, sizeof buf, " %d            %.3f   %.3f   1 \r\n", p,
                  X[p] + approxNoise(rng), Y[p] + approxNoise(rng));
    s.xy += buf;
  }
  return s;
}

void HorizontalAdjustmentFromFile(benchmark::State& state) {
  const int traverses = static_cast<int>(state.range(0));
  const int perTraverse = static_cast<int>(state.range(1));
  const Synthetic net = MakeNetwork(traverses, perTraverse, 5);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qv_plan_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string data = (dir / "traverses.txt").string();
  std::ofstream(data, std::ios::binary) << net.data;
  std::ofstream((dir / "TRAVERSES.XY").string(), std::ios::binary) << net.xy;

  qv::Library lib;
  qv::EngineState s;
  double reading = 0, iterating = 0, inverse = 0, report = 0, build = 0, eliminate = 0;
  int iterations = 0;
  for (auto _ : state) {
    s = qv::EngineState{};
    s.Options.NetworkType = 2;
    s.Options.AdjustMethod = 2;
    TimingHost host;
    const Clock::time_point t0 = Clock::now();
    const qv::JobResult r = qv::AdjustHorizontalNetwork(s, lib, host, data);
    const Clock::time_point end = Clock::now();
    if (!r) {
      state.SkipWithError("adjustment failed");
      break;
    }
    using std::chrono::duration;
    reading += duration<double>(host.at20 - t0).count();
    iterating += duration<double>(host.at50 - host.at20).count();
    inverse += duration<double>(host.at80 - host.at50).count();
    report += duration<double>(end - host.at80).count();
    iterations = host.iterations;

    // One iteration's normal equations and elimination, apart.
    qv::NullHost quiet;
    qv::Driver driver(s, lib, quiet);
    const qv::ProfileResult profile = s.BuildProfileIndex(1, lib);
    Clock::time_point t = Clock::now();
    if (!profile || !driver.BuildNormalEquations(profile.size)) {
      state.SkipWithError("normal equations refused");
      break;
    }
    build += Since(t);
    t = Clock::now();
    lib.KhuGauss(s.NumUnknowns, s.ProfileIndex.data(), s.NormalMatrix.data());
    eliminate += Since(t);
  }
  std::filesystem::remove_all(dir);

  using benchmark::Counter;
  state.counters["new_points"] = net.newPoints;
  state.counters["unknowns"] = s.NumUnknowns;
  state.counters["profile"] = static_cast<double>(s.NormalMatrix.size());
  state.counters["profile_MB"] =
      static_cast<double>(s.NormalMatrix.size()) * sizeof(double) / (1 << 20);
  state.counters["iterations"] = iterations;
  state.counters["read_s"] = Counter(reading, Counter::kAvgIterations);
  state.counters["solve_s"] = Counter(iterating, Counter::kAvgIterations);
  state.counters["normals_s"] = Counter(build, Counter::kAvgIterations);
  state.counters["eliminate_s"] = Counter(eliminate, Counter::kAvgIterations);
  state.counters["inverse_s"] = Counter(inverse, Counter::kAvgIterations);
  state.counters["report_s"] = Counter(report, Counter::kAvgIterations);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// 2 000 and 8 000 new points (the ends of every traverse are known).
BENCHMARK(HorizontalAdjustmentFromFile)
    ->Args({20, 102})
    ->Args({40, 202})
    ->ArgNames({"traverses", "per_traverse"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
