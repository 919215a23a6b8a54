#include "prelim_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "plan_check.h"
#include "prelim_test_util.h"
#include "recording_host.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {
namespace {

using namespace testing_prelim;

std::string Fixture(const std::string& name) { return ReadAll(std::string(QUORVIL_FIXTURES) + "/prelim/" + name); }

TEST(PrelimRunTest, ToleranceFromTheAngleAccuracy) {
  const std::vector<std::pair<float, int64_t>> cases = {
      {4, 12500}, {5.5f, 15000}, {7, 7143}, {11, 10000}, {12, 4167}, {13, 3846},
      {14, 4000}, {20, 2500},    {30, 2500}, {45, 1111}, {60, 1000},  {9.5367431640625e-07f, 52428800000}};
  for (const auto& [sigma, t] : cases) EXPECT_EQ(ToleranceFor(sigma), t) << sigma;
}

TEST(PrelimRunTest, ApproxCoordinateLineInPrintZones) {
  EXPECT_EQ(ApproxCoordinateLine(5, 812.5, 96.25, 1), " 5            812.500       96.250         1 ");
  EXPECT_EQ(ApproxCoordinateLine(12, 0, 0, 0), " 12           0.000         0.000          0 ");
  EXPECT_EQ(ApproxCoordinateLine(7, -2300149.9916, 560399.9954, 1),
            " 7            -2300149.992  560399.995     1 ");
  // An item that fills its zone still leaves a blank before the next one.
  EXPECT_EQ(ApproxCoordinateLine(1, 1234567890.125, 2, 1),
            std::string(" 1") + std::string(12, ' ') + "1234567890.125" + std::string(14, ' ') + "2.000" +
                std::string(9, ' ') + " 1 ");
}

struct GoldenCase {
  const char* name;  // fixture file name without ".txt"; results upper-cased
  EngineOptions options;
};

EngineOptions Options(double k0, int elip, int mp, int method, double height, const char* nDecimal) {
  EngineOptions o;
  o.ScaleFactorK0 = k0;
  o.HC_Elip = elip;
  o.HC_MP = mp;
  o.AdjustMethod = method;
  o.ProjectionHeight = height;
  o.nDecimal = nDecimal;
  return o;
}

// The reports below were checked line by line against the report layout; the
// figures of the second one were recomputed independently.
TEST(PrelimRunTest, ReportsMatchTheirCheckedCopies) {
  const std::vector<GoldenCase> cases = {
      {"status", Options(1, 0, 0, 2, 0, "0.000")},
      {"closures", Options(0.9999, 2, 1, 1, 10, "0.0000")},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    std::string upper = c.name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string path = dir.Write(std::string(c.name) + ".txt", Fixture(std::string(c.name) + ".txt"));
    EngineState state;
    state.Options = c.options;
    RecordingHost host;
    FixedJobClock clock;
    clock.Time = "08:15:00";
    PrelimModel model;
    for (int run = 0; run < 2; ++run) {  // the model is emptied: a second run gives the same
      const JobResult r = RunPreliminaryComputation(model, state, host, path, clock);
      ASSERT_TRUE(r.ok);
      EXPECT_EQ(r.reportPath, dir.Path(upper + ".KL"));
      EXPECT_EQ(ReadAll(dir.Path(upper + ".KL")), Fixture(upper + ".KL"));
      EXPECT_EQ(ReadAll(dir.Path(upper + ".XY")), Fixture(upper + ".XY"));
      EXPECT_EQ(model.State.NumPoints, 0);
      EXPECT_TRUE(model.Points.empty());
    }
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.progress, (std::vector<int>{20, 20}));
  }
}

TEST(PrelimRunTest, PointWithoutCoordinatesIsReportedByTheXYCheck) {
  ScratchDir dir;
  const std::string path = dir.Write("status.txt", Fixture("status.txt"));
  EngineState state;
  RecordingHost host;
  PrelimModel model;
  ASSERT_TRUE(RunPreliminaryComputation(model, state, host, path).ok);
  // Traverse points P1 and P2, polar point Q, three-distance point R computed;
  // S, measured by angles only, not.
  const std::vector<std::string> xy = SplitLines(ReadAll(dir.Path("STATUS.XY")));
  ASSERT_EQ(xy.size(), 5u);
  const std::vector<char> status = {'1', '1', '1', '1', '0'};
  for (size_t i = 0; i < xy.size(); ++i) EXPECT_EQ(xy[i][43], status[i]) << xy[i];

  std::string report;
  EXPECT_EQ(CheckPlanNetworkFile(state, path, report, true), 1);
  EXPECT_NE(Tcvn3ToUtf8(report).find("Dòng 5:\r\n - Điểm 5: thiếu tọa độ gần đúng"), std::string::npos)
      << Tcvn3ToUtf8(report);
  EXPECT_EQ(CheckPlanNetworkFile(state, path, report), 0);
}

TEST(PrelimRunTest, ParameterBlockFollowsTheOptions) {
  // The header's table splits name lines at blanks only: a TAB stays in the name.
  const std::string data = Lines({"Net", "0 1 0 1 2", "5 0.3 0.2 1", "2 0 0", "3 100 0", "N", "A\t5", "B",
                                  "1  2 3 100.000"});
  struct Case {
    EngineOptions options;
    std::vector<std::string> lines;  // expected in the report, block text before centring
  };
  const std::vector<Case> cases = {
      {Options(0.9999, 1, 1, 1, 0, "0.000"),
       {"  9. Hệ tọa độ       : VN 2000", "     Múi chiếu 3 độ", "     Hệ số Ko=0.9999",
        " 10. Độ cao mặt chiếu: 0(m)", " 11.Phương pháp tính: Tự do", "   - Elip: Cạnh đo một chiều",
        "   - Mặt phẳng: Có   "}},
      {Options(0.9996, 0, 0, 2, 12.5, "0.000"),
       {"     Múi chiếu 6 độ", "     Hệ số Ko=0.9996", " 10. Độ cao mặt chiếu: 13(m)",
        " 11.Phương pháp tính:Phụ thuộc", "   - Elip     : Không", "   - Mặt phẳng: Không"}},
      {Options(0, 2, 0, 2, 0, "0.000"), {"  9. Hệ tọa độ       : Cục bộ", "   - Elip: Cạnh đo hai chiều"}},
      {Options(1.0001, 0, 0, 2, 0, "0.000"), {"  9. Hệ tọa độ       : Cục bộ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.ScaleFactorK0);
    ScratchDir dir;
    const std::string path = dir.Write("net.txt", data);
    EngineState state;
    state.Options = c.options;
    RecordingHost host;
    PrelimModel model;
    ASSERT_TRUE(RunPreliminaryComputation(model, state, host, path).ok);
    const std::vector<std::string> report = Utf8Lines(ReadAll(dir.Path("NET.KL")));
    for (const std::string& l : c.lines) {
      const std::string line = Tcvn3ToUtf8(AlignText(2, 80, AlignText(0, 30, T(l))));
      EXPECT_NE(std::find(report.begin(), report.end(), line), report.end()) << l;
    }
    const std::string row = "|  1 |A\t5     |         0.000|         0.000|";
    EXPECT_NE(std::find(report.begin(), report.end(), Tcvn3ToUtf8(AlignText(2, 80, row))), report.end());
    // The new point stays without coordinates; no route heading.
    EXPECT_EQ(ReadAll(dir.Path("NET.XY")), " 1            0.000         0.000          0 \r\n");
    for (const std::string& l : report) EXPECT_EQ(l.find("Kiểm tra sai số khép"), std::string::npos);
  }
}

TEST(PrelimRunTest, FailuresLeaveEarlierResultsUntouched) {
  ScratchDir dir;
  const std::string path = dir.Write("net.txt", Fixture("status.txt"));
  dir.Write("NET.KL", "old report");
  dir.Write("NET.XY", "old list");
  EngineState state;
  PrelimModel model;

  // The file changed since its check: a wrong count line.
  dir.Write("net.txt", Lines({"Net", "x 1 0 1 2"}));
  RecordingHost host;
  EXPECT_FALSE(RunPreliminaryComputation(model, state, host, path).ok);
  ASSERT_EQ(host.messages.size(), 1u);

  // No angle accuracy: no tolerance.
  dir.Write("net.txt", Lines({"Net", "0 1 0 1 2", "0 0.3 0.2 1", "2 0 0", "3 100 0", "N", "A", "B", "1  2 3 100"}));
  RecordingHost host2;
  const JobResult r = RunPreliminaryComputation(model, state, host2, path);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(host2.messages.size(), 1u);
  EXPECT_EQ(r.message, host2.messages[0].text);

  // A missing file, and a name without "." that has no result name.
  RecordingHost host3;
  EXPECT_FALSE(RunPreliminaryComputation(model, state, host3, dir.Path("none.txt")).ok);
  EXPECT_EQ(Tcvn3ToUtf8(host3.messages.at(0).text).rfind("Không có tệp: ", 0), 0u);
  RecordingHost host4;
  EXPECT_FALSE(RunPreliminaryComputation(model, state, host4, dir.Write("noext", Fixture("status.txt"))).ok);
  EXPECT_EQ(host4.messages.size(), 1u);

  EXPECT_EQ(ReadAll(dir.Path("NET.KL")), "old report");
  EXPECT_EQ(ReadAll(dir.Path("NET.XY")), "old list");

  // A report that cannot replace a folder of its name: the list written first
  // stays as it was too.
  dir.Write("net.txt", Fixture("status.txt"));
  fs::remove(dir.Path("NET.KL"));
  fs::create_directory(dir.Path("NET.KL"));
  RecordingHost host5;
  const JobResult blocked = RunPreliminaryComputation(model, state, host5, path);
  EXPECT_FALSE(blocked.ok);
  EXPECT_EQ(blocked.message, T("Không ghi được tệp kết quả: ") + dir.Path("NET.KL"));
  EXPECT_EQ(ReadAll(dir.Path("NET.XY")), "old list");
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 4);
}

}  // namespace
}  // namespace qv
