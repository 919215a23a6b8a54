// Timing of the report view on a large report, drawn offscreen: loading the
// text, formatting its headings and changing the font size; and the main
// window's Tệp > Mở tệp of the largest files it is given.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "frmluoimatbang.h"
#include "mainwindow.h"
#include "reportview.h"
#include "tcvn3.h"
#include "textfile.h"
#include "uihooks.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "quorvil_bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: at exit Qt's own globals may go first.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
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

// The most memory the process has held so far (VmHWM), in MB.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024;
    }
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

// Tệp > Mở tệp in the main window, shown offscreen, of: a 63 MB file of one
// line (refused: longer than the view lays out), a file of one line as long
// as the view shows, and one of as many lines as a data file may hold. The
// peak memory is the process's: the cases run from the least to the most, and
// the last two are best run each on its own (--benchmark_filter).
enum class Opened { kOneLine63Mb, kOneLineAtViewBound, kLinesAtBound };
// `editor`: Tệp > Mở tệp of the network editor, which shows a file its check
// refuses as text.
void BM_Open(benchmark::State& state, Opened opened, bool editor) {
  App();
  QTemporaryDir dir;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  const std::string path = (dir.path() + QStringLiteral("/TEP.TXT")).toStdString();
  {
    std::ofstream file(path, std::ios::binary);
    switch (opened) {
      case Opened::kOneLine63Mb:
        file << std::string(size_t{63} << 20, 'a');
        break;
      case Opened::kOneLineAtViewBound:
        file << std::string(qv::ReportView::kLongestShownLine, 'a');
        break;
      case Opened::kLinesAtBound:
        for (size_t i = 0; i < qv::kMostDataLines; ++i) file << "  P" << i % 1000 << " 1.5\r\n";
    }
  }
  int refused = 0;
  qv::UiHooks hooks;
  hooks.openFileName = [&path](QWidget*, const QString&, const QString&) { return QString::fromStdString(path); };
  hooks.message = [&refused](QWidget*, const QString&, const QString&) { ++refused; };
  hooks.saveQuestion = [](QWidget*, const QString&, const QString&) { return qv::SaveAnswer::Discard; };
  qv::frmRA2005 window(hooks);
  qv::InstallPlanEditor(window);
  window.Load();
  window.resize(1000, 700);
  window.show();
  qv::frmLuoiMatBang* plan = nullptr;
  if (editor) {
    window.mnuLuoiMatBang->trigger();
    plan = window.findChild<qv::frmLuoiMatBang*>();
  }
  QCoreApplication::processEvents();
  for (auto _ : state) {
    if (plan) {
      plan->FileOpen();
    } else {
      window.FileOpen();
    }
    QCoreApplication::processEvents();
  }
  state.counters["refused"] = refused > 0;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK_CAPTURE(BM_Open, main_window_one_line_63MB, Opened::kOneLine63Mb, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, main_window_one_line_at_view_bound, Opened::kOneLineAtViewBound, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, editor_one_line_63MB, Opened::kOneLine63Mb, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, main_window_lines_at_data_bound, Opened::kLinesAtBound, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Open, editor_lines_at_data_bound, Opened::kLinesAtBound, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
