// The converter's document work on a long table: filling, shaping and writing
// a table of 9999 data rows (the most a reader stages) as Office Open XML.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "wordops.h"

namespace {

// Host for the session whose yield, message and open-document callbacks do nothing, so none of
// them adds work to the timings.
class QuietHost : public qv::wordconv::ConverterHost {
 public:
  void Yield() override {}
  void ShowMessage(const std::string&) override {}
  void OpenDocument(const std::string&) override {}
};

void BuildLongTable(qv::wordconv::WordSession& s, int rows) {
  using namespace qv::wordconv;
  // Clears the staged rows first. BuildLongTable may run again on the same session, and rows left
  // from a longer run would otherwise remain.
  ResetTableRows(s.Rows);
  s.OpenWordDocument(false);
  s.WriteParagraph("Title", 1);
  TableRow& format = StageRow(s.Rows, 0);
  // Row 0 is staged apart from the data rows: cell 1 gets "1" and cells 2..7 get "2". Data rows
  // use indices 1..rows.
  for (int j = 1; j <= 7; ++j) format.Cell[static_cast<size_t>(j)] = j == 1 ? "1" : "2";
  for (int i = 1; i <= rows; ++i) {
    TableRow& row = StageRow(s.Rows, i);
    row.Cell[1] = std::to_string(i);
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'P');
    row.Cell[2] = name;
    for (int j = 3; j <= 7; ++j) row.Cell[static_cast<size_t>(j)] = "1234.567";
  }
  s.AddTable(1, rows, 7, s.Rows);
  s.FormatHeaderRows(1);
  // Walks groups of three rows from row 2 (2-4, 5-7, ...), stopping when a full group no longer
  // fits. For 1000 rows the last group is 998-1000, giving 333 groups. Each group merges column 1
  // and sets inside borders over columns 1..7.
  for (int r = 2; r + 2 <= rows; r += 3) {
    s.MergeCells(r, 1, r + 2, 1);
    s.SetInsideBorders(r, 1, r + 2, 7);
  }
}

void BM_BuildTable(benchmark::State& state) {
  QuietHost host;
  for (auto _ : state) {
    // A new session in each iteration, so every timed build starts from an empty document.
    qv::wordconv::WordSession s(host);
    BuildLongTable(s, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(s.LastTable());
  }
}
BENCHMARK(BM_BuildTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteDocx(benchmark::State& state) {
  QuietHost host;
  qv::wordconv::WordSession s(host);
  // The table is built once, before the timing loop, so only WriteDocx is measured.
  BuildLongTable(s, static_cast<int>(state.range(0)));
  // The process id in the name keeps runs in parallel from writing the same temporary file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("document_bench_" + std::to_string(::getpid()) + ".DOC")).string();
  for (auto _ : state) {
    if (!qv::wordconv::WriteDocx(s.Doc(), path)) state.SkipWithError("cannot write");
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteDocx)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
