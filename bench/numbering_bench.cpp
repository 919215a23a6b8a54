// The adjustments from data file to report on the same networks numbered row
// by row and at random: time, peak memory and profile size. A random
// numbering must cost about what the row-by-row one costs. Every run is a
// child process of its own, so that its peak memory is its own alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine_state.h"
#include "host.h"
#include "level_jobs.h"
#include "library.h"
#include "plan_adjust.h"
#include "synthetic_networks.h"

namespace {

namespace fs = std::filesystem;
using qvbench::Numbering;

struct Outcome {
  int ok = 0;
  double seconds = 0;
  double profile = 0;  // elements of the normal matrix
};

// Runs `job` in a child process and reports its time, its processor time
// (steadier than the wall time on a busy machine), its peak resident memory
// and the profile it solved.
void RunInChild(benchmark::State& state, const std::function<Outcome()>& job) {
  Outcome o;
  double maxrssMB = 0, cpuSeconds = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const Outcome mine = job();
      const ssize_t written = write(fds[1], &mine, sizeof mine);
      _exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
    }
    close(fds[1]);
    o = Outcome{};
    const ssize_t got = read(fds[0], &o, sizeof o);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (pid < 0 || got != static_cast<ssize_t>(sizeof o) || !o.ok) {
      state.SkipWithError("the job failed");
      return;
    }
    state.SetIterationTime(o.seconds);
    maxrssMB = static_cast<double>(usage.ru_maxrss) / 1024;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  state.counters["cpu_s"] = cpuSeconds;
  state.counters["maxrss_MB"] = maxrssMB;
  state.counters["profile"] = o.profile;
  state.counters["profile_MB"] = o.profile * sizeof(double) / (1 << 20);
}

fs::path ScratchFolder(const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("qv_numbering_bench_" + std::to_string(getpid()) + "_" + name);
  fs::create_directories(dir);
  return dir;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Levelling grids of rows × cols points, two height differences per point.
void LevellingByNumbering(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
  const Numbering numbering = state.range(2) != 0 ? Numbering::Random : Numbering::RowByRow;
  const fs::path dir = ScratchFolder("level");
  const std::string input = (dir / "grid.txt").string();
  std::ofstream(input, std::ios::binary) << qvbench::LevellingGridFile(rows, cols, numbering, false);
  RunInChild(state, [&] {
    qv::Library lib;  // next to the benchmark executable
    qv::NullHost host;
    qv::EngineState s;
    s.Options.AdjustMethod = 2;
    s.Options.dcKieuLuoi = 2;
    const auto t0 = std::chrono::steady_clock::now();
    const qv::JobResult r = qv::AdjustLevellingNetwork(s, lib, host, input);
    return Outcome{r.ok ? 1 : 0, Seconds(t0), static_cast<double>(s.NormalMatrix.size())};
  });
  fs::remove_all(dir);
  state.counters["points"] = rows * cols;
}

// Parallel traverses of 2 000 and 8 000 new points (both ends of every traverse known).
void HorizontalByNumbering(benchmark::State& state) {
  const int traverses = static_cast<int>(state.range(0));
  const int perTraverse = static_cast<int>(state.range(1));
  const Numbering numbering = state.range(2) != 0 ? Numbering::Random : Numbering::RowByRow;
  const qvbench::PlanFiles net =
      qvbench::TraverseNetworkFiles(traverses, perTraverse, 5, numbering);
  const fs::path dir = ScratchFolder("plan");
  const std::string input = (dir / "traverses.txt").string();
  std::ofstream(input, std::ios::binary) << net.data;
  std::ofstream((dir / "TRAVERSES.XY").string(), std::ios::binary) << net.xy;
  RunInChild(state, [&] {
    qv::Library lib;
    qv::NullHost host;
    qv::EngineState s;
    s.Options.NetworkType = 2;
    s.Options.AdjustMethod = 2;
    const auto t0 = std::chrono::steady_clock::now();
    const qv::JobResult r = qv::AdjustHorizontalNetwork(s, lib, host, input);
    return Outcome{r.ok ? 1 : 0, Seconds(t0), static_cast<double>(s.NormalMatrix.size())};
  });
  fs::remove_all(dir);
  state.counters["new_points"] = net.newPoints;
}

BENCHMARK(LevellingByNumbering)
    ->ArgNames({"rows", "cols", "random"})
    ->ArgsProduct({{50}, {100}, {0, 1}})
    ->ArgsProduct({{100}, {200}, {0, 1}})
    ->ArgsProduct({{200}, {250}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(HorizontalByNumbering)
    ->ArgNames({"traverses", "per_traverse", "random"})
    ->ArgsProduct({{20}, {102}, {0, 1}})
    ->ArgsProduct({{40}, {202}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
