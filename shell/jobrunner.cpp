#include "jobrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <exception>

#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv {

namespace {

// Hides the progress bar when the job's scope ends, by return or by exception.
class ProgressShown {
 public:
  explicit ProgressShown(ShellServices& shell) : shell_(shell) { shell_.ShowProgress(true); }
  ~ProgressShown() { shell_.ShowProgress(false); }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;

 private:
  ShellServices& shell_;
};

// Puts panel 5 back unless the job succeeded: the engine writes the iteration
// count there while it works, also in a run that fails later.
class IterationPanelKept {
 public:
  explicit IterationPanelKept(ShellServices& shell)
      : shell_(shell), before_(shell.IterationPanel()) {}
  ~IterationPanelKept() {
    if (!keep_) shell_.SetIterationPanel(before_);
  }
  IterationPanelKept(const IterationPanelKept&) = delete;
  IterationPanelKept& operator=(const IterationPanelKept&) = delete;
  void Keep() { keep_ = true; }

 private:
  ShellServices& shell_;
  std::string before_;
  bool keep_ = false;
};

}  // namespace

void CopySettingsToEngine(const ShellSettings& s, EngineOptions& o) {
  o.nDecimal = s.nDecimal;
  o.HC_Elip = s.HC_Elip;
  o.HC_MP = s.HC_MP;
  o.dcKieuLuoi = s.dcKieuLuoi;
  o.dcDonVi_H = s.dcDonVi_H;
  o.dcDonVi_hh = s.dcDonVi_hh;
}

bool MayStartOn(ShellServices& shell, const std::string& inputPath, bool runsJob) {
  const auto same = [](const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() &&
           QDir::cleanPath(QFileInfo(QString::fromStdString(a)).absoluteFilePath()) ==
               QDir::cleanPath(QFileInfo(QString::fromStdString(b)).absoluteFilePath());
  };
  if (!runsJob && !same(shell.ShownFile(), inputPath)) return true;
  return shell.MayReplaceView();
}

void ShowInputForCorrection(ShellServices& shell, const std::string& inputPath) {
  if (inputPath.empty() || !QFileInfo(QString::fromStdString(inputPath)).isFile()) return;
  if (!shell.MayReplaceView()) return;
  if (!shell.LoadViewFile(inputPath)) return;
  shell.SetCurrentFilePanel(inputPath);
  // Shown for correction, as File > Open shows it: a copy of its earlier text
  // that an interrupted save left is named.
  if (const std::string left = EarlierCopiesNotice(inputPath); !left.empty()) shell.ShowMessage(left);
}

JobOutcome RunJob(ShellServices& shell, const std::string& inputPath, const JobSteps& steps) {
  const ViewCommand command(shell);
  if (!MayStartOn(shell, inputPath, static_cast<bool>(steps.job))) return JobOutcome::Kept;
  EngineState& engine = shell.Engine();
  if (steps.copyOptions) {
    steps.copyOptions(shell.Settings(), engine.Options);
    CopySettingsToEngine(shell.Settings(), engine.Options);
  }

  std::string report;
  const int errors = steps.check(engine, inputPath, report);
  if (steps.showReport) steps.showReport(report);
  if (errors > 0) {
    if (steps.showInputOnErrors) ShowInputForCorrection(shell, inputPath);
    return JobOutcome::CheckFailed;
  }
  if (!steps.job) return JobOutcome::Checked;

  IterationPanelKept panel5(shell);
  ProgressShown progress(shell);
  JobResult result;
  try {
    result = steps.job(engine, shell.Lib(), shell, inputPath);
  } catch (const std::exception& e) {
    // Jobs report their own failures; this is the last line for anything they
    // did not foresee, so that no half-finished run goes unnoticed.
    std::string text;
    if (!Utf8ToTcvn3(e.what(), text)) text = e.what();
    shell.ShowMessage(text);
    result = JobResult{};
  }
  if (!result.ok) return JobOutcome::JobFailed;
  panel5.Keep();

  if (shell.LoadViewFile(result.reportPath)) {
    shell.InHoaCacBang();
    shell.SetCurrentFilePanel(result.reportPath);
  }
  shell.SetElapsedPanel(result.seconds, true);
  return JobOutcome::Done;
}

}  // namespace qv
