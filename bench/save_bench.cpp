// A job of two result files saved beside many other files: its first run,
// which makes them, and a run that replaces them, in a folder of 100 000
// other files and in one of none. A save reads its folder once, so the two
// differ by that one listing only.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "savejob.h"
#include "textfile.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder beside `others` other files, removed at the end.
class Folder {
 public:
  explicit Folder(int others) {
    std::string name = (fs::temp_directory_path() / "qv_save_bench_XXXXXX").string();
    if (::mkdtemp(name.data())) dir_ = name;
    for (int k = 0; k < others && !dir_.empty(); ++k) {
      const int fd = ::open((dir_ / ("P" + std::to_string(k) + ".DC")).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    }
  }
  ~Folder() {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

bool Save(const fs::path& dir, const std::string& text) {
  qv::PendingFiles files;
  files.Add((dir / "NET.HHH").string(), "list " + text);
  files.Add((dir / "NET.DC").string(), "report " + text);
  return files.Commit();
}

void BM_FirstSave(benchmark::State& state) {
  const Folder folder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(folder.Dir() / "NET.HHH");
    fs::remove(folder.Dir() / "NET.DC");
    state.ResumeTiming();
    if (!Save(folder.Dir(), "first\r\n")) state.SkipWithError("the save failed");
  }
}
BENCHMARK(BM_FirstSave)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ReplacingSave(benchmark::State& state) {
  const Folder folder(static_cast<int>(state.range(0)));
  Save(folder.Dir(), "earlier\r\n");
  for (auto _ : state)
    if (!Save(folder.Dir(), "again\r\n")) state.SkipWithError("the save failed");
}
BENCHMARK(BM_ReplacingSave)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
