// The horizontal jobs compute from the files in the folder their results go
// to: the data file and the .XY beside it, and the preliminary computation's
// earlier .XY, are read through the folder found as the job starts.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "folder_swap.h"
#include "library.h"
#include "plan_adjust.h"
#include "plan_design.h"
#include "prelim_run.h"
#include "prelim_test_util.h"
#include "recording_host.h"
#include "report.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using testing_prelim::kUnreachedTraverse;
using testing_prelim::ReadAll;

std::string PlanFixture(const std::string& name) {
  return ReadAll(std::string(QUORVIL_FIXTURES) + "/plan/" + name);
}

// The data file `data` with its title line replaced by "Other".
std::string Retitled(const std::string& data) { return "Other" + data.substr(data.find("\r\n")); }

// The report holds `title` as its centred title line.
bool HasTitle(const std::string& report, const std::string& title) {
  return report.find("\r\n" + AlignText(2, kReportWidth, title) + "\r\n") != std::string::npos;
}

// X and Y of the point named `name` in a coordinate list (.OXY).
std::vector<double> ListedPoint(const std::string& list, const std::string& name) {
  for (const std::string& line : SplitLines(list)) {
    std::istringstream in(line);
    std::string number, named;
    double x = 0, y = 0;
    if (in >> number >> named >> x >> y && named == name) return {x, y};
  }
  return {};
}

struct Job {
  const char* name;
  std::function<JobResult(Host&, const std::string&)> run;
  std::string data, xy;     // p's network and its .XY
  std::string unreachable;  // a result's name
  // Checks p's results, in the folder that holds p's network.
  std::function<void(const fs::path&)> expect;
};

class PlanJobFolders : public ::testing::Test {
 protected:
  Library lib_{QUORVIL_LIB_DIR};
  FixedJobClock clock_;
  PrelimModel model_;
  // The typed coordinates of P1 and P2 of kUnreachedTraverse.
  const std::string typed_ = " 1 1000.500 1199.000 0\r\n 2 999.700 1400.800 0\r\n";
  const std::vector<Job> jobs_ = {
      // The adjustment shares the 12 mm that the sides exceed the chord B-C
      // among them: P1 and P2 at 200 m and 400 m from B along it.
      {"adjustment",
       [this](Host& host, const std::string& path) {
         EngineState state;
         state.Options.AdjustMethod = 2;
         return AdjustHorizontalNetwork(state, lib_, host, path, clock_);
       },
       kUnreachedTraverse, typed_, "NET.BS",
       [](const fs::path& folder) {
         const std::string list = ReadAll((folder / "NET.OXY").string());
         const std::vector<double> p1 = ListedPoint(list, "P1"), p2 = ListedPoint(list, "P2");
         ASSERT_EQ(p1.size(), 2u) << list;
         ASSERT_EQ(p2.size(), 2u) << list;
         EXPECT_NEAR(p1[0], 1000, 1e-3);
         EXPECT_NEAR(p1[1], 1200, 1e-3);
         EXPECT_NEAR(p2[0], 1000, 1e-3);
         EXPECT_NEAR(p2[1], 1400, 1e-3);
         EXPECT_TRUE(HasTitle(ReadAll((folder / "NET.BS").string()), "Thang"));
       }},
      // No step reaches P1 or P2: they keep the coordinates of the earlier .XY.
      {"preliminary computation",
       [this](Host& host, const std::string& path) {
         const EngineState state;
         return RunPreliminaryComputation(model_, state, host, path, clock_);
       },
       kUnreachedTraverse, typed_, "NET.KL",
       [](const fs::path& folder) {
         EXPECT_EQ(ReadAll((folder / "NET.XY").string()),
                   " 1            1000.500      1199.000       0 \r\n"
                   " 2            999.700       1400.800       0 \r\n");
         EXPECT_TRUE(HasTitle(ReadAll((folder / "NET.KL").string()), "Thang"));
       }},
      // The design's accuracies follow the planned coordinates of its .XY: the
      // same as those of a run on p's files alone.
      {"design",
       [this](Host& host, const std::string& path) {
         EngineState state;
         return DesignHorizontalNetwork(state, lib_, host, path, clock_);
       },
       PlanFixture("design.txt"), PlanFixture("design.xy"), "NET.DCX",
       [this](const fs::path& folder) {
         const test::TempFolder alone("qv_plan_alone");
         ASSERT_TRUE(WriteFileAtomic(alone.Path("net.txt"), PlanFixture("design.txt")));
         ASSERT_TRUE(WriteFileAtomic(alone.Path("NET.XY"), PlanFixture("design.xy")));
         RecordingHost host;
         EngineState state;
         ASSERT_TRUE(DesignHorizontalNetwork(state, lib_, host, alone.Path("net.txt"), clock_).ok);
         EXPECT_EQ(ReadAll((folder / "NET.DCX").string()), ReadAll(alone.Path("NET.DCX")));
       }},
  };
  test::TempFolder folder_{"qv_plan_folders"};
};

// Each job's folder p exchanged in one step with q, another network's (its
// title "Other", and an empty .XY that no job can run on), just after the job
// found its results' folder and before it read its data, or once it has read
// its data file: p's results are computed from p's files, and land beside
// them; q's files stay as they were, without results.
TEST_F(PlanJobFolders, EachFolderHoldsTheResultsOfItsOwnNetwork) {
  for (const bool found : {true, false}) {
    for (const Job& job : jobs_) {
      SCOPED_TRACE(std::string(job.name) + (found ? ", swapped once found" : ", swapped computing"));
      const fs::path base = folder_.Dir() / (std::string(job.name) + (found ? " found" : ""));
      const fs::path p = base / "p", q = base / "q";
      fs::create_directories(p);
      fs::create_directories(q);
      ASSERT_TRUE(WriteFileAtomic((p / "net.txt").string(), job.data));
      ASSERT_TRUE(WriteFileAtomic((p / "NET.XY").string(), job.xy));
      ASSERT_TRUE(WriteFileAtomic((q / "net.txt").string(), Retitled(job.data)));
      ASSERT_TRUE(WriteFileAtomic((q / "NET.XY").string(), ""));

      const JobResult r = test::RunWithFoldersSwapped(
          found, p, q, [&](Host& host) { return job.run(host, (p / "net.txt").string()); });
      EXPECT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
      // p's folder is now named q, and q's p.
      job.expect(q);
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(p)) names.push_back(entry.path().filename().string());
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"NET.XY", "net.txt"}));
      EXPECT_EQ(ReadAll((p / "net.txt").string()), Retitled(job.data));
      EXPECT_EQ(ReadAll((p / "NET.XY").string()), "");
    }
  }
}

// A result that cannot be written where its path leads fails the job as it
// starts, before it reads its data or computes, with the message its save
// would give.
TEST_F(PlanJobFolders, AnUnreachableResultFailsBeforeTheJobComputes) {
  for (const Job& job : jobs_) {
    SCOPED_TRACE(job.name);
    const fs::path dir = folder_.Dir() / job.name;
    fs::create_directories(dir);
    ASSERT_TRUE(WriteFileAtomic((dir / "net.txt").string(), job.data));
    ASSERT_TRUE(WriteFileAtomic((dir / "NET.XY").string(), job.xy));
    fs::create_symlink("gone/A", dir / job.unreachable);
    RecordingHost host;
    const JobResult r = job.run(host, (dir / "net.txt").string());
    EXPECT_FALSE(r.ok);
    const std::string result = (dir / job.unreachable).string();
    EXPECT_EQ(r.message,
              T("Không ghi được tệp kết quả: ") + PathForMessage(result) + T(" (không có thư mục chứa tệp)"));
    EXPECT_TRUE(host.progress.empty());
    EXPECT_EQ(ReadAll((dir / "NET.XY").string()), job.xy);
  }
}

}  // namespace
}  // namespace qv
