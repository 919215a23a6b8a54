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
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver.h"
#include "engine_state.h"
#include "library.h"
#include "plan_adjust.h"
#include "report.h"
#include "synthetic_networks.h"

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

void HorizontalAdjustmentFromFile(benchmark::State& state) {
  const int traverses = static_cast<int>(state.range(0));
  const int perTraverse = static_cast<int>(state.range(1));
  const qvbench::PlanFiles net =
      qvbench::TraverseNetworkFiles(traverses, perTraverse, 5, qvbench::Numbering::RowByRow);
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
