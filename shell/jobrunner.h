// The one way every job window runs a job on a data file: the options go into
// the engine, the file's syntax check runs and its report is shown, a file with
// errors comes up in the main window for correction, and only a clean file goes
// on to the job, whose report then fills the main window's view.
#pragma once

#include <functional>
#include <string>

#include "engine_state.h"
#include "host.h"
#include "job.h"
#include "library.h"
#include "shellservices.h"
#include "shellsettings.h"

namespace qv {

struct JobSteps {
  // Copies the window's options into the settings mirrors and the engine
  // options. Empty: nothing is copied (a check that takes the options as they are).
  std::function<void(ShellSettings&, EngineOptions&)> copyOptions;
  // The syntax check of the input file: the number of wrong lines and the report.
  std::function<int(EngineState&, const std::string& path, std::string& report)> check;
  // The job, run only when the check found no error. Empty: the check alone.
  std::function<JobResult(EngineState&, Library&, Host&, const std::string& path)> job;
  // Shows the check report (TCVN3) in the window's report box.
  std::function<void(const std::string& report)> showReport;
  // A file with errors is loaded into the main window's view for correction
  // (only when it exists).
  bool showInputOnErrors = true;
};

enum class JobOutcome {
  Kept,         // the user kept the view's unsaved text: nothing ran
  Refused,      // a box of the window held no number it could take: nothing ran
  CheckFailed,  // the check found errors; no job ran
  Checked,      // the check found none and there was no job to run
  JobFailed,    // the job told the user why it ended without its report
  Done,         // the job wrote its report, which the view now shows
};

// Runs the steps on `inputPath` against the main window. A command whose job
// would replace the view's text, or whose check must read the edits of the input
// file the view shows, first asks about the view's unsaved changes (see
// MayStartOn); a check alone asks only before it loads the input for correction.
// On success the view
// holds the report with its headings formatted, panel 1 names it, panel 2 holds
// the seconds; after a failure the view and panels 1, 2 and 5 are as they were.
// The progress bar is shown (at 1) only while the job runs, and hidden however
// the job ends.
JobOutcome RunJob(ShellServices& shell, const std::string& inputPath, const JobSteps& steps);

// The engine options that only mirror settings (number format, distance
// reductions, levelling kind and units) copied from the settings.
void CopySettingsToEngine(const ShellSettings& settings, EngineOptions& options);

// Whether a command on `inputPath` may start: one that runs a job replaces the
// view's text whatever its check finds, and a check must read the edits of the
// input file the view shows; both ask about the view's unsaved changes first
// (Ghi saves them, so that the command reads what the user sees). False: the
// user kept the text, and nothing runs.
bool MayStartOn(ShellServices& shell, const std::string& inputPath, bool runsJob);

// Loads an existing input file into the main window's view for correction and
// makes it the shown file, after asking about the view's unsaved changes; a
// missing file loads nothing and asks nothing.
void ShowInputForCorrection(ShellServices& shell, const std::string& inputPath);

}  // namespace qv
