// Timing of the report view on a large report, drawn offscreen: loading the
// text, formatting its headings and changing the font size.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

#include "reportview.h"
#include "tcvn3.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "quorvil_bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

std::string LargeReport(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    if (i % 50 == 0) text += "\t\r\n";
    text += qv::T("  Điểm ") + std::to_string(i) + qv::T("   1234.567   5678.901   ư ơ đ ộ\r\n");
  }
  return text;
}

void BM_ViewLoadFormatResize(benchmark::State& state) {
  App();
  const std::string text = LargeReport(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    qv::ReportView view;
    view.resize(1000, 700);
    view.SetTcvn3Text(text);
    view.FormatHeadings();
    view.ApplyPointSize(14);
    benchmark::DoNotOptimize(view.document()->blockCount());
  }
  state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ViewLoadFormatResize)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
