// qjob: runs an engine job without any window, the way its dialog does: the
// options are copied into the engine, the file's syntax check runs, and only a
// clean file goes on to the job. Messages go to stderr, the check report to
// stdout, both in UTF-8; the result files are exactly those the dialog leaves.
//
// Test and measurement tooling: built next to the program and its library,
// never installed.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checkline.h"
#include "engine_state.h"
#include "host.h"
#include "job.h"
#include "level_check.h"
#include "level_jobs.h"
#include "library.h"
#include "numtext.h"
#include "plan_adjust.h"
#include "plan_check.h"
#include "plan_design.h"
#include "prelim_run.h"
#include "report.h"
#include "tcvn3.h"
#ifdef QUORVIL_WITH_TRANSFORM
#include "plane_check.h"
#include "plane_transform.h"
#include "resultpath.h"
#include "spatial_transform.h"
#include "savejob.h"
#include "textfile.h"
#include "zone_transform.h"
#endif

namespace {

using qv::EngineOptions;
using qv::EngineState;

// ---------------------------------------------------------------------------
// Jobs: one line each. A job without a function only checks its file.

using CheckFn = int (*)(EngineState&, const std::string&, std::string&);
using JobFn = qv::JobResult (*)(EngineState&, qv::Library&, qv::Host&, const std::string&,
                                qv::JobClock&);

// The horizontal jobs run only after the check with the .XY file.
int CheckPlanNetworkWithXY(EngineState& s, const std::string& path, std::string& report) {
  return qv::CheckPlanNetworkFile(s, path, report, true);
}
int CheckPlanDesignWithXY(EngineState& s, const std::string& path, std::string& report) {
  return qv::CheckPlanDesignFile(s, path, report, true);
}

// The plain horizontal checks; option xy=1 adds the .XY check.
bool gCheckXY = false;
int CheckPlanNetwork(EngineState& s, const std::string& path, std::string& report) {
  return gCheckXY ? qv::CheckPlanNetworkFile(s, path, report, true)
                  : qv::CheckPlanNetworkFile(s, path, report);
}
int CheckPlanDesign(EngineState& s, const std::string& path, std::string& report) {
  return gCheckXY ? qv::CheckPlanDesignFile(s, path, report, true)
                  : qv::CheckPlanDesignFile(s, path, report);
}

// The preliminary computation keeps its tables in a model of its own.
qv::JobResult RunPreliminary(EngineState& s, qv::Library&, qv::Host& host, const std::string& path,
                             qv::JobClock& clock) {
  qv::PrelimModel model;
  return qv::RunPreliminaryComputation(model, s, host, path, clock);
}

#ifdef QUORVIL_WITH_TRANSFORM
// The transformations: their settings as their dialogs hold them, checks whose
// message boxes become the printed report, and the report saved as the main
// window saves it (<BASE>.TC beside the data file).
struct TransformSettings {
  int mode = 0;                        // zone: 0 X,Y to X,Y; 1 X,Y to B,L; 2 B,L to X,Y
  std::string system = "VN 2000";      // zone: reference system
  qv::ZoneSettings zones;              // zone: KoTC1 KoTC2 HoTC1 HoTC2
  int method = qv::kPlaneHelmert;      // plane: method code 2, 3, 6 or 10
  bool fixScale = false;               // plane Helmert: scale held at 1
};
TransformSettings gTransform;

class CollectingHost : public qv::NullHost {
 public:
  std::string text;
  void ShowMessage(const std::string& t, const std::string&) override {
    if (!text.empty()) text += "\r\n";
    text += t;
  }
};

int CheckZoneTool(EngineState&, const std::string& path, std::string& report) {
  CollectingHost host;
  const int errors = qv::CheckZoneTransformFile(gTransform.mode, path, host);
  report = host.text;
  return errors;
}
int CheckPlaneTool(EngineState&, const std::string& path, std::string& report) {
  return qv::CheckPlaneTransformFile(report, gTransform.method, path);
}
int CheckSpatialTool(EngineState&, const std::string& path, std::string& report) {
  CollectingHost host;
  const int errors = qv::CheckSpatialTransformFile(path, host);
  report = host.text;
  return errors;
}

// The report's file, <BASE>.TC, is found as the job starts, before the data is
// read, and held: nothing done to the path while the job computes moves the
// report, and the data is read through the folder found, so that the report
// is computed from the file beside it. A file that cannot be written is told
// as the main window tells it.
qv::JobResult ReportNotWritten(qv::Host& host, const qv::PendingFiles& files, const std::string& target) {
  return qv::JobFailed(host, qv::T("Không ghi được tệp: ") + qv::PathForMessage(target) +
                                 qv::SaveFailureNote(files.Failure()));
}
bool ReachTransformReport(qv::Host& host, const std::string& path, qv::PendingFiles& files,
                          std::string& target, std::vector<std::string>& lines, qv::JobResult& failure) {
  const qv::ResultPathResult r = qv::ResultPath(path, "TC");
  if (!r.Ok()) {
    failure = qv::JobFailed(host, r.Message);
    return false;
  }
  target = r.Path;
  files.Input(path);
  if (!files.Reach(target)) {
    failure = ReportNotWritten(host, files, target);
    return false;
  }
  if (files.Read(path, lines)) return true;
  failure = qv::JobFailed(host, qv::ReadRefusalMessage(path, files.ReadFailed()));
  return false;
}
// The notice of values written with fewer decimals or as stars comes after
// the report is saved, as in the dialogs.
qv::JobResult SaveTransformReport(qv::Host& host, qv::PendingFiles& files, const std::string& target,
                                  const std::string& report, double seconds,
                                  const std::string& notice) {
  files.Add(target, report);
  if (!files.Commit()) return ReportNotWritten(host, files, target);
  if (!files.Notice().empty()) host.ShowMessage(files.Notice());
  return qv::JobSaved(host, seconds, target, notice);
}
// A failed transformation has shown its message already.
qv::JobResult TransformFailed(const qv::TransformJobResult& r) {
  qv::JobResult failed;
  failed.message = r.Message;
  return failed;
}

qv::JobResult RunZoneTool(EngineState& s, qv::Library&, qv::Host& host, const std::string& path,
                          qv::JobClock& clock) {
  const double start = clock.MonotonicSeconds();
  qv::PendingFiles files;
  std::string target;
  std::vector<std::string> lines;
  if (qv::JobResult failure; !ReachTransformReport(host, path, files, target, lines, failure)) return failure;
  const qv::ZoneTransformResult r =
      qv::ComputeZoneTransformLines(gTransform.mode, gTransform.system, lines, gTransform.zones, s);
  if (!r.Ok) return qv::JobFailed(host, r.Message);
  return SaveTransformReport(host, files, target, r.Report, clock.MonotonicSeconds() - start, r.Notice);
}
qv::JobResult RunPlaneTool(EngineState& s, qv::Library& lib, qv::Host& host,
                           const std::string& path, qv::JobClock& clock) {
  const int kind = gTransform.method == qv::kPlaneAffine1   ? 1
                   : gTransform.method == qv::kPlaneAffine2 ? 2
                   : gTransform.method == qv::kPlaneAffine3 ? 3
                                                            : 0;
  qv::PendingFiles files;
  std::string target;
  std::vector<std::string> lines;
  if (qv::JobResult failure; !ReachTransformReport(host, path, files, target, lines, failure)) return failure;
  const qv::TransformJobResult r =
      kind == 0 ? qv::TransformPlaneHelmertLines(gTransform.fixScale ? qv::kFixedScaleWeight : 0,
                                                 lines, s, lib, host, clock)
                : qv::TransformPlaneAffineLines(kind, lines, s, lib, host, clock);
  if (!r.Ok) return TransformFailed(r);
  std::printf("iterations: %d\n", static_cast<int>(r.Iterations));
  return SaveTransformReport(host, files, target, r.Report, r.Seconds, r.Notice);
}
qv::JobResult RunSpatialTool(EngineState& s, qv::Library& lib, qv::Host& host,
                             const std::string& path, qv::JobClock& clock) {
  qv::PendingFiles files;
  std::string target;
  std::vector<std::string> lines;
  if (qv::JobResult failure; !ReachTransformReport(host, path, files, target, lines, failure)) return failure;
  const qv::TransformJobResult r = qv::TransformSpatial7ParamLines(lines, s, lib, host, clock);
  if (!r.Ok) return TransformFailed(r);
  std::printf("iterations: %d\n", static_cast<int>(r.Iterations));
  return SaveTransformReport(host, files, target, r.Report, r.Seconds, r.Notice);
}

// A whole-number setting limited to the values listed.
bool SetChoice(int& field, const std::string& text, std::initializer_list<int> allowed) {
  const double v = qv::LeadingValue(text);
  if (!qv::IsNumeric(text)) return false;
  for (int a : allowed) {
    if (v == a) {
      field = a;
      return true;
    }
  }
  return false;
}
bool SetReal(double& field, const std::string& text) {
  if (!qv::IsNumeric(text)) return false;
  field = qv::LeadingValue(text);
  return true;
}
#endif

struct JobEntry {
  const char* name;
  CheckFn check;
  JobFn run;
};

const JobEntry kJobs[] = {
    {"check-level", qv::CheckLevelNetworkFile, nullptr},
    {"check-level-design", qv::CheckLevelDesignFile, nullptr},
    {"adjust-level", qv::CheckLevelNetworkFile, qv::AdjustLevellingNetwork},
    {"design-level", qv::CheckLevelDesignFile, qv::DesignLevellingNetwork},
    {"adjust-plan", CheckPlanNetworkWithXY, qv::AdjustHorizontalNetwork},
    {"design-plan", CheckPlanDesignWithXY, qv::DesignHorizontalNetwork},
    {"check-plan", CheckPlanNetwork, nullptr},
    {"check-plan-design", CheckPlanDesign, nullptr},
    {"prelim", CheckPlanNetwork, RunPreliminary},
#ifdef QUORVIL_WITH_TRANSFORM
    {"zone", CheckZoneTool, RunZoneTool},
    {"plane", CheckPlaneTool, RunPlaneTool},
    {"spatial", CheckSpatialTool, RunSpatialTool},
#endif
};

// ---------------------------------------------------------------------------
// Options, named as the engine's globals.

struct OptionEntry {
  const char* name;
  std::function<bool(EngineOptions&, const std::string&)> set;
};

std::function<bool(EngineOptions&, const std::string&)> Whole(int32_t EngineOptions::*field) {
  return [field](EngineOptions& o, const std::string& text) {
    const double v = qv::LeadingValue(text);
    if (!qv::IsNumeric(text) || !qv::IsWhole32(v)) return false;
    o.*field = static_cast<int32_t>(v);
    return true;
  };
}

std::function<bool(EngineOptions&, const std::string&)> Real(double EngineOptions::*field) {
  return [field](EngineOptions& o, const std::string& text) {
    if (!qv::IsNumeric(text)) return false;
    o.*field = qv::LeadingValue(text);
    return true;
  };
}

const std::vector<OptionEntry>& Options() {
  static const std::vector<OptionEntry> options = {
      {"NetworkType", Whole(&EngineOptions::NetworkType)},
      {"AdjustMethod", Whole(&EngineOptions::AdjustMethod)},
      {"DeviationLimit", Real(&EngineOptions::DeviationLimit)},
      {"ScaleFactorK0", Real(&EngineOptions::ScaleFactorK0)},
      {"ProjectionHeight", Real(&EngineOptions::ProjectionHeight)},
      {"HC_Elip", Whole(&EngineOptions::HC_Elip)},
      {"HC_MP", Whole(&EngineOptions::HC_MP)},
      {"dcKieuLuoi", Whole(&EngineOptions::dcKieuLuoi)},
      {"dcDonVi_H", Real(&EngineOptions::dcDonVi_H)},
      {"dcDonVi_hh", Real(&EngineOptions::dcDonVi_hh)},
      {"nDecimal",
       [](EngineOptions& o, const std::string& text) {
         o.nDecimal = text;
         return true;
       }},
#ifdef QUORVIL_WITH_TRANSFORM
      {"mode",
       [](EngineOptions&, const std::string& t) {
         return SetChoice(gTransform.mode, t, {0, 1, 2});
       }},
      {"system",
       [](EngineOptions&, const std::string& t) {
         gTransform.system = t;
         return true;
       }},
      {"KoTC1",
       [](EngineOptions&, const std::string& t) { return SetReal(gTransform.zones.KoTC1, t); }},
      {"KoTC2",
       [](EngineOptions&, const std::string& t) { return SetReal(gTransform.zones.KoTC2, t); }},
      {"HoTC1",
       [](EngineOptions&, const std::string& t) { return SetReal(gTransform.zones.HoTC1, t); }},
      {"HoTC2",
       [](EngineOptions&, const std::string& t) { return SetReal(gTransform.zones.HoTC2, t); }},
      {"method",
       [](EngineOptions&, const std::string& t) {
         return SetChoice(gTransform.method, t, {2, 3, 6, 10});
       }},
      {"fixscale",
       [](EngineOptions&, const std::string& t) {
         int v = 0;
         if (!SetChoice(v, t, {0, 1})) return false;
         gTransform.fixScale = v == 1;
         return true;
       }},
#endif
  };
  return options;
}

// The system clock, with the printed time and date fixed when asked for, so
// that two runs give the same report.
class ToolClock : public qv::SystemJobClock {
 public:
  std::optional<std::string> time, date;
  std::string WallTimeText() override { return time ? *time : SystemJobClock::WallTimeText(); }
  std::string DateText() override { return date ? *date : SystemJobClock::DateText(); }
};

class StderrHost : public qv::Host {
 public:
  void ShowMessage(const std::string& text, const std::string& caption) override {
    if (!caption.empty()) std::fprintf(stderr, "%s: ", qv::Tcvn3ToUtf8(caption).c_str());
    std::fprintf(stderr, "%s\n", qv::Tcvn3ToUtf8(text).c_str());
    last_ = text;
  }
  // Whether the last message shown was `text`: a job's failure is printed once.
  bool Showed(const std::string& text) const { return last_ == text; }
  void SetProgress(int) override {}
  void SetIterationPanel(const std::string&) override {}

 private:
  std::string last_;
};

// TCVN3 text with CR LF line ends, as UTF-8 with LF for the terminal.
std::string ForTerminal(const std::string& tcvn3) {
  std::string out;
  for (char c : qv::Tcvn3ToUtf8(tcvn3)) {
    if (c != '\r') out += c;
  }
  return out;
}

int Usage() {
  std::fprintf(stderr,
               "usage: qjob <job> <file> [option=value ...]\n"
               "Runs an engine job headless, as its dialog does: the check first, the job only\n"
               "on a clean file. Test and measurement tool; it is not installed.\n"
               "jobs:");
  for (const JobEntry& j : kJobs) std::fprintf(stderr, " %s", j.name);
  std::fprintf(stderr, "\noptions:");
  for (const OptionEntry& o : Options()) std::fprintf(stderr, " %s", o.name);
  std::fprintf(stderr,
               "\n         time=hh:mm:ss date=dd/mm/yyyy (fixed report times, for comparisons)\n"
               "         xy=1 (check-plan, check-plan-design: also check the .XY file)\n"
               "DeviationLimit is in the engine's unit (metres for levelling networks).\n"
               "exit status: 0 done, 1 the check found errors, 2 the job failed, 64 usage.\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string_view jobName = argv[1];
  const std::string path = argv[2];
  const JobEntry* job = nullptr;
  for (const JobEntry& j : kJobs) {
    if (jobName == j.name) job = &j;
  }
  if (!job) {
    std::fprintf(stderr, "qjob: unknown job '%s'\n", argv[1]);
    return Usage();
  }

  EngineState state;
  ToolClock clock;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "qjob: expected option=value, got '%s'\n", argv[i]);
      return Usage();
    }
    const std::string name = arg.substr(0, eq), value = arg.substr(eq + 1);
    if (name == "time") {
      clock.time = value;
      continue;
    }
    if (name == "date") {
      clock.date = value;
      continue;
    }
    if (name == "xy") {
      gCheckXY = value == "1";
      continue;
    }
    bool known = false, ok = false;
    for (const OptionEntry& o : Options()) {
      if (name == o.name) {
        known = true;
        ok = o.set(state.Options, value);
      }
    }
    if (!known || !ok) {
      std::fprintf(stderr, "qjob: %s option '%s'\n", known ? "bad value for" : "unknown",
                   argv[i]);
      return Usage();
    }
  }

  std::string report;
  const int errors = job->check(state, path, report);
  std::printf("%s\n", ForTerminal(report).c_str());
  if (errors != 0) return 1;
  if (!job->run) return 0;

  qv::Library lib;
  StderrHost host;
  const qv::JobResult result = job->run(state, lib, host, path, clock);
  if (!result) {
    if (host.Showed(result.message))
      std::fprintf(stderr, "qjob: %s failed\n", job->name);
    else
      std::fprintf(stderr, "qjob: %s failed: %s\n", job->name, qv::Tcvn3ToUtf8(result.message).c_str());
    return 2;
  }
  std::printf("%s: %s (%.3f s)\n", job->name, result.reportPath.c_str(), result.seconds);
  return 0;
}
