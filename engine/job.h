// What every network job hands back to the dialog that started it.
//
// A job either writes all of its result files and succeeds, or shows its
// message through the host, leaves every earlier result file as it was and
// fails. The elapsed time is never the failure signal: a job can succeed in 0
// seconds.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv {

struct JobResult {
  bool ok = false;
  double seconds = 0;      // elapsed seconds of a successful run
  std::string reportPath;  // the report to load (UTF-8 file-system path), on success
  std::string message;     // TCVN3: the message shown, on failure
  // TCVN3: on success, what the user was told after the results were saved
  // (values written with fewer decimals or as stars); empty when all fitted.
  std::string notice;
  explicit operator bool() const { return ok; }
};

// Shows `message` (TCVN3) and returns the failure that carries it.
inline JobResult JobFailed(Host& host, std::string message) {
  host.ShowMessage(message);
  JobResult r;
  r.message = std::move(message);
  return r;
}

// Shows which result file could not be written and why.
inline JobResult ResultNotWritten(Host& host, const PendingFiles& files) {
  return JobFailed(host, T("Không ghi được tệp kết quả: ") + PathForMessage(files.FailedPath()) +
                             SaveFailureNote(files.Failure()));
}

// As a job starts, before it reads its data: notes its input and finds the
// folders of its result files, which hold until the results are saved there,
// whatever is done to the paths while the job computes; the job then reads its
// data through them (ReadThrough). Where one cannot be reached, shows why as
// the save would and returns false.
inline bool ReachJobResults(Host& host, PendingFiles& files, const std::string& input,
                            std::initializer_list<std::string> results, JobResult& failure) {
  files.Input(input);
  for (const std::string& path : results) {
    if (!files.Reach(path)) {
      failure = ResultNotWritten(host, files);
      return false;
    }
  }
  return true;
}

// How a job reads its data once ReachJobResults has found its folders: through
// them (see PendingFiles::Read), so that its results are computed from the
// files that lie where they are written.
inline DataReader ReadThrough(PendingFiles& files) {
  return [&files](const std::string& path, std::vector<std::string>& lines, ReadRefusal& why) {
    if (files.Read(path, lines)) return true;
    why = files.ReadFailed();
    return false;
  };
}

// Writes every result file of a job, all or none; on failure shows which file
// could not be written and why, and returns false.
// A copy of a result's earlier text that an interrupted save left is named
// either way.
inline bool CommitJobResults(Host& host, PendingFiles& files, JobResult& failure) {
  if (files.Commit()) {
    if (!files.Notice().empty()) host.ShowMessage(files.Notice());
    return true;
  }
  failure = ResultNotWritten(host, files);
  return false;
}

// A job whose results are saved: tells the user, once, of the values its
// fields could not hold at full decimals (nothing when every value fitted).
inline JobResult JobSaved(Host& host, double seconds, std::string reportPath, std::string notice) {
  if (!notice.empty()) host.ShowMessage(notice);
  JobResult r;
  r.ok = true;
  r.seconds = seconds;
  r.reportPath = std::move(reportPath);
  r.notice = std::move(notice);
  return r;
}

}  // namespace qv
