#include "prelim_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../common/tests/run_program.h"
#include "library.h"
#include "name_notice.h"
#include "plan_adjust.h"
#include "plan_check.h"
#include "prelim_test_util.h"
#include "recording_host.h"
#include "resultpath.h"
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
  std::string unreached;  // UTF-8: the message after each run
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
      {"status", Options(1, 0, 0, 2, 0, "0.000"),
       "Không tính được tọa độ gần đúng của 1 điểm mới, đầu tiên: S (điểm số 5). 0 điểm giữ tọa "
       "độ gần đúng cũ của tệp .XY; 1 điểm ghi tọa độ 0: hãy nhập tọa độ gần đúng cho các điểm "
       "này vào tệp .XY trước khi bình sai."},
      {"closures", Options(0.9999, 2, 1, 1, 10, "0.0000"),
       "Không tính được tọa độ gần đúng của 1 điểm mới, đầu tiên: N6 (điểm số 6). 0 điểm giữ "
       "tọa độ gần đúng cũ của tệp .XY; 1 điểm ghi tọa độ 0: hãy nhập tọa độ gần đúng cho các "
       "điểm này vào tệp .XY trước khi bình sai. " +
           test::NamesCutNotice(1, "LongName5")},  // a known point of the header table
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
    // Each run names the point it could not reach, once its results are saved.
    ASSERT_EQ(host.messages.size(), 2u);
    for (const RecordingHost::Message& m : host.messages) EXPECT_EQ(Tcvn3ToUtf8(m.text), c.unreached);
    EXPECT_EQ(host.progress, (std::vector<int>{20, 20}));
  }
}

// Runs the preliminary computation on `lines` saved as `name` in a fresh
// folder and gives the text of its result file `result`; empty where the
// run failed.
std::string RunOn(const std::vector<std::string>& lines, const std::string& name, const std::string& result) {
  ScratchDir dir;
  EngineState state;
  RecordingHost host;
  FixedJobClock clock;
  PrelimModel model;
  const bool ok = RunPreliminaryComputation(model, state, host, dir.Write(name, Lines(lines)), clock).ok;
  EXPECT_TRUE(ok) << Lines(lines);
  return ok ? ReadAll(dir.Path(result)) : std::string();
}

// The same observations in any order give the same report: a round of four
// at S with the angle from B to C written the other way round and the angle
// from A to D 6" too large, listed in all 24 orders, with a traverse A-S-C
// turning at S and a route line of too few points.
TEST(PrelimRunTest, TheReportIsTheSameWhateverTheOrderOfARoundsLines) {
  const std::vector<std::string> round = {"5 3 2 130 44 25.49", "4 3 2 315 02 05.69", "4 3 1 44 57 47.86",
                                          "1 3 5 139 19 58.34"};
  std::vector<size_t> order = {0, 1, 2, 3};
  std::string first;
  int runs = 0;
  do {
    std::vector<std::string> lines = {"Vong S", "6 6 0 3 2", "2 0.3 0.2 1 5000", "1 1000.000 1000.000",
                                      "2 1000.000 1800.000", "A", "C", "S", "B", "D"};
    for (size_t k = 0; k < 4; ++k) lines.push_back(std::to_string(k + 1) + "  " + round[order[k]]);
    lines.insert(lines.end(), {"5  3 1 2 46 28 07.68", "6  1 2 3 43 36 10.15", "1 1 3 551.725", "2 2 3 580.000",
                               "3 3 4 800.250", "4 3 5 400.500", "5 1 5 894.427", "6 2 4 565.685",
                               "  1  1  3  2 -2", "  2  5 -2"});
    const std::string report = RunOn(lines, "s.txt", "S.KL");
    ASSERT_FALSE(report.empty());
    if (runs++ == 0) {
      first = report;
      const std::string utf8 = Tcvn3ToUtf8(report);
      for (const char* line : {"Khép hình tam giác S_A_C, wg=0.00\"", "Khép vòng tại điểm: S, Wg=6.00",
                               "Khép đường chéo:", "Phần tử cuối = -2: cần ít nhất 2 điểm, chỉ có 1, không tính"})
        EXPECT_NE(utf8.find(line), std::string::npos) << line << "\n" << utf8;
    } else {
      EXPECT_EQ(report, first) << order[0] << order[1] << order[2] << order[3];
    }
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(runs, 24);
}

// The approximate coordinates do not depend on how the lines are listed: at
// known K1 a round K2, N4, K3 closing 10" off, each angle listed in any order
// and written either way; N4 is carried from K1 oriented on K2, its lowest
// known target, by the angle measured from K2 and the shorter of two
// measurements of the side, and N5 from N4.
TEST(PrelimRunTest, TheApproximateCoordinatesAreTheSameInAnyListing) {
  const char* angles[][4] = {{"2", "1", "4", "45 00 04.00"}, {"4", "1", "3", "45 00 03.00"},
                             {"3", "1", "2", "270 00 03.00"}, {"1", "4", "5", "200 00 00.00"}};
  const double pi = std::acos(-1.0), sec = pi / 180 / 3600;
  const double a4 = 45 * 3600 * sec + 4 * sec;  // K2 lies north of K1
  const double x4 = 2400000 + 1000 * std::cos(a4), y4 = 500000 + 1000 * std::sin(a4);
  const double a5 = a4 + pi + 200 * 3600 * sec;
  const double x5 = x4 + 800 * std::cos(a5), y5 = y4 + 800 * std::sin(a5);
  std::vector<size_t> order = {0, 1, 2, 3};
  std::string first;
  for (int form = 0; form < 16; ++form) {
    std::rotate(order.begin(), order.begin() + 1, order.end());
    if (form % 4 == 0) std::reverse(order.begin(), order.end());
    std::vector<std::string> lines = {"Vong K1", "4 3 0 2 3", "2 0.3 0.2 1 5000", "1 2400000.000 500000.000",
                                      "2 2401000.000 500000.000", "3 2400000.000 501000.000", "K1", "K2", "K3", "N4",
                                      "N5"};
    for (size_t k = 0; k < 4; ++k) {
      const auto& a = angles[order[k]];
      int d = 0, m = 0;
      double s = 0;
      std::sscanf(a[3], "%d %d %lf", &d, &m, &s);
      char text[96];
      if ((form >> order[k] & 1) == 0) {
        std::snprintf(text, sizeof text, "%zu  %s %s %s %s", k + 1, a[0], a[1], a[2], a[3]);
      } else {  // R S L and a full turn less the angle
        const long long h = 360LL * 360000 - ((d * 60LL + m) * 6000 + std::llround(s * 100));
        std::snprintf(text, sizeof text, "%zu  %s %s %s %lld %lld %.2f", k + 1, a[2], a[1], a[0], h / 360000,
                      h / 6000 % 60, static_cast<double>(h % 6000) / 100);
      }
      lines.push_back(text);
    }
    // K1-N4 measured twice: the shorter serves, listed first or last.
    if (form % 2 == 0) lines.insert(lines.end(), {"1  1 4 1000.000", "2  4 5 800.000", "3  4 1 1000.090"});
    else lines.insert(lines.end(), {"1  1 4 1000.090", "2  4 5 800.000", "3  4 1 1000.000"});
    const std::string xy = RunOn(lines, "k.txt", "K.XY");
    ASSERT_FALSE(xy.empty());
    SCOPED_TRACE(Lines(lines));
    if (first.empty()) {
      first = xy;
      int p4 = 0, p5 = 0, s4 = 0, s5 = 0;
      double xa = 0, ya = 0, xb = 0, yb = 0;
      ASSERT_EQ(std::sscanf(xy.c_str(), "%d %lf %lf %d %d %lf %lf %d", &p4, &xa, &ya, &s4, &p5, &xb, &yb, &s5), 8)
          << xy;
      EXPECT_EQ(p4, 4);
      EXPECT_NEAR(xa, x4, 6e-4);
      EXPECT_NEAR(ya, y4, 6e-4);
      EXPECT_EQ(p5, 5);
      EXPECT_NEAR(xb, x5, 6e-4);
      EXPECT_NEAR(yb, y5, 6e-4);
    } else {
      EXPECT_EQ(xy, first);
    }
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

// What the user is told after a run of kUnreachedTraverse that kept `kept` of
// its two points.
std::string UnreachedMessage(int kept) {
  std::string text = "Không tính được tọa độ gần đúng của 2 điểm mới, đầu tiên: P1 (điểm số 1). " +
                     std::to_string(kept) + " điểm giữ tọa độ gần đúng cũ của tệp .XY";
  if (kept == 2) return text + ".";
  return text + "; " + std::to_string(2 - kept) +
         " điểm ghi tọa độ 0: hãy nhập tọa độ gần đúng cho các điểm này vào tệp .XY trước khi "
         "bình sai.";
}

// Points not reached are named whole: two names alike in their first eight
// characters stay apart in the message.
TEST(PrelimRunTest, APointNotReachedIsNamedWhole) {
  std::string content = kUnreachedTraverse;
  content.replace(content.find("\r\nP1\r\n"), 6, "\r\nMOC2023AX\r\n");
  content.replace(content.find("\r\nP2\r\n"), 6, "\r\nMOC2023AY\r\n");
  ScratchDir dir;
  const std::string path = dir.Write("net.txt", content);
  EngineState state;
  RecordingHost host;
  PrelimModel model;
  ASSERT_TRUE(RunPreliminaryComputation(model, state, host, path).ok);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_NE(Tcvn3ToUtf8(host.messages[0].text).find("đầu tiên: MOC2023AX (điểm số 1)"), std::string::npos)
      << Tcvn3ToUtf8(host.messages[0].text);
}

// A chain whose first new point cannot be placed (its circles about A and B do
// not meet) places nothing from it: both new points are left, and counted.
TEST(PrelimRunTest, PointsAChainCannotReachAreAllCounted) {
  ScratchDir dir;
  const std::string path =
      dir.Write("net.txt", Lines({"Chuoi", "0 4 0 2 2", "5 0.5 1 1", "3 100.000 0.000", "4 100.000 100.000", "P1",
                                  "P2", "A", "B", "1 1 3 10.000", "2 1 4 10.000", "3 2 4 60.000", "4 2 1 100.000",
                                  "  1  3  4  1  2 -4"}));
  EngineState state;
  state.Options.ScaleFactorK0 = 0;
  RecordingHost host;
  PrelimModel model;
  const JobResult r = RunPreliminaryComputation(model, state, host, path);
  ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
  EXPECT_EQ(ReadAll(dir.Path("NET.XY")), ApproxCoordinateLine(1, 0, 0, 0) + "\r\n" + ApproxCoordinateLine(2, 0, 0, 0) + "\r\n");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(Tcvn3ToUtf8(host.messages[0].text), UnreachedMessage(0));
}

// A host that notes what the .XY held when the message came.
class PeekingHost : public RecordingHost {
 public:
  std::string xyPath, xyAtMessage;
  void ShowMessage(const std::string& text, const std::string& caption) override {
    xyAtMessage = ReadAll(xyPath);
    RecordingHost::ShowMessage(text, caption);
  }
};

// A point the run cannot reach keeps what the earlier .XY gave it, matched as
// the adjustment reads the .XY: by the point number in field 1 of its first
// NumNewPoints lines. Whatever that file holds, the run succeeds, the report is
// the same and the user is told once, after both files are saved.
TEST(PrelimRunTest, UnreachedPointsKeepTheirEarlierCoordinates) {
  const std::string keptP1 = ApproxCoordinateLine(1, 999.99, 1199.98, 0) + "\r\n";
  const std::string keptP2 = ApproxCoordinateLine(2, 1000.02, 1400.01, 0) + "\r\n";
  const std::string zeroP1 = ApproxCoordinateLine(1, 0, 0, 0) + "\r\n";
  const std::string zeroP2 = ApproxCoordinateLine(2, 0, 0, 0) + "\r\n";
  struct Case {
    const char* what;
    const char* earlier;  // nullptr: no earlier .XY
    std::string xy;       // what the run writes
    int kept;
  };
  const std::vector<Case> cases = {
      {"both, in the other order", " 2 1000.020 1400.010 0\r\n 1  999.990 1199.980 1\r\n", keptP1 + keptP2, 2},
      {"typed by hand, TABs and LF", "1\t999.99\t1199.98\n2 1000.02 1400.01", keptP1 + keptP2, 2},
      {"one written as 0", " 1 0.000 0.000 0\r\n 2 1000.02 1400.01 0\r\n", zeroP1 + keptP2, 1},
      {"on an axis", " 1 999.99 0 0\r\n 2 0 1400.01\r\n",
       ApproxCoordinateLine(1, 999.99, 0, 0) + "\r\n" + ApproxCoordinateLine(2, 0, 1400.01, 0) + "\r\n", 2},
      // Written again with status 0, the origin would read as no coordinates.
      {"computed at the origin", " 1 0 0 1\r\n 2 1000.02 1400.01 0\r\n", zeroP1 + keptP2, 1},
      {"no earlier .XY", nullptr, zeroP1 + zeroP2, 0},
      {"not an .XY", "old list", zeroP1 + zeroP2, 0},
      {"an empty file", "", zeroP1 + zeroP2, 0},
      {"fields that are not numbers", " 1 999.99x 1199.98 0\r\n 2 1000.02\r\n", zeroP1 + zeroP2, 0},
      {"a point number that is no new point", " 1.5 5 5 0\r\n 3 5 5 0\r\n", zeroP1 + zeroP2, 0},
      {"a point number outside 1..N", " 7 5 5\r\n -2 5 5\r\n", zeroP1 + zeroP2, 0},
      {"lines after the NumNewPoints-th are not read", "\r\n\r\n 1 999.99 1199.98 0\r\n", zeroP1 + zeroP2, 0},
      {"a point named twice: the first line", " 1 999.99 1199.98 0\r\n 1 5 5 0\r\n", keptP1 + zeroP2, 1},
  };
  std::string report;  // the .KL of the first case: every case writes the same
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = dir.Write("net.txt", kUnreachedTraverse);
    if (c.earlier) dir.Write("NET.XY", c.earlier);
    EngineState state;
    PeekingHost host;
    host.xyPath = dir.Path("NET.XY");
    FixedJobClock clock;
    PrelimModel model;
    const JobResult r = RunPreliminaryComputation(model, state, host, path, clock);
    ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
    EXPECT_EQ(ReadAll(dir.Path("NET.XY")), c.xy);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(Tcvn3ToUtf8(host.messages[0].text), UnreachedMessage(c.kept));
    EXPECT_EQ(r.notice, host.messages[0].text);
    EXPECT_EQ(host.xyAtMessage, c.xy);
    if (report.empty()) report = ReadAll(dir.Path("NET.KL"));
    EXPECT_EQ(ReadAll(dir.Path("NET.KL")), report);
  }
}

// With the coordinates kept, the adjustment runs: the check with the .XY passes
// and the job shares the 12 mm that the sides exceed the chord B-C among them,
// placing P1 and P2 at 200 m and 400 m from B. qjob tells the same.
TEST(PrelimRunTest, TheAdjustmentRunsOnTheKeptCoordinates) {
  ScratchDir dir;
  const std::string path = dir.Write("net.txt", kUnreachedTraverse);
  const std::string typed = " 1 1000.500 1199.000 0\r\n 2 999.700 1400.800 0\r\n";
  dir.Write("NET.XY", typed);
  EngineState state;
  state.Options.AdjustMethod = 2;
  RecordingHost host;
  PrelimModel model;
  ASSERT_TRUE(RunPreliminaryComputation(model, state, host, path).ok);
  EXPECT_EQ(ReadAll(dir.Path("NET.XY")), ApproxCoordinateLine(1, 1000.5, 1199, 0) + "\r\n" +
                                             ApproxCoordinateLine(2, 999.7, 1400.8, 0) + "\r\n");

  std::string report;
  EXPECT_EQ(CheckPlanNetworkFile(state, path, report, true), 0) << Tcvn3ToUtf8(report);
  Library lib(QUORVIL_LIB_DIR);
  RecordingHost adjustHost;
  const JobResult adjusted = AdjustHorizontalNetwork(state, lib, adjustHost, path);
  ASSERT_TRUE(adjusted.ok) << Tcvn3ToUtf8(adjusted.message);
  EXPECT_EQ(adjusted.reportPath, dir.Path("NET.BS"));
  EXPECT_EQ(state.PointNames[1], "P1      ");
  EXPECT_NEAR(state.CoordX[1], 1000, 1e-3);
  EXPECT_NEAR(state.CoordY[1], 1200, 1e-3);
  EXPECT_NEAR(state.CoordX[2], 1000, 1e-3);
  EXPECT_NEAR(state.CoordY[2], 1400, 1e-3);

  // The headless runner prints the message on its error stream and succeeds.
  dir.Write("NET.XY", typed);
  const std::string qjob = std::string(QUORVIL_LIB_DIR) + "/qjob";
  const int status = test::RunProgram({qjob, "prelim", path}, {"", dir.Path("err.txt")});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(dir.Path("err.txt")), UnreachedMessage(2) + "\n");
  EXPECT_EQ(test::RunProgram({qjob, "adjust-plan", path, "AdjustMethod=2"}), 0);
}

// A local grid: known points A (800, 0) and B (850, 950); the preliminary
// computation places G1 at the origin and G2 on the Y axis, as a point it
// computed, and the adjustment takes them. The observations are computed here
// from these coordinates, so the adjustment must give them back. A point the
// .XY marks not computed at 0 0 is still refused.
TEST(PrelimRunTest, ALocalGridWithNewPointsOnItsAxesIsAdjusted) {
  const double X[] = {0, 0, 0, 420, 800, 850}, Y[] = {0, 0, 1000, 480, 0, 950};  // by point number
  const auto az = [&](int a, int b) {
    const double t = std::atan2(Y[b] - Y[a], X[b] - X[a]) * 180 / 3.14159265358979323846;
    return t < 0 ? t + 360 : t;
  };
  const auto dms = [](double deg) {
    double d = deg < 0 ? deg + 360 : deg;
    const int whole = static_cast<int>(d);
    const int minutes = static_cast<int>((d - whole) * 60);
    const double seconds = (d - whole) * 3600 - minutes * 60;
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %.5f", whole, minutes, seconds);
    return std::string(text);
  };
  std::vector<std::string> lines = {"Luoi cuc bo", "9 7 0 3 2", "2 0.3 0.2 1", "4 800.000 0.000",
                                    "5 850.000 950.000", "G1", "G2", "G3", "A", "B"};
  const int angles[][3] = {{5, 4, 1}, {5, 4, 3}, {4, 5, 3}, {4, 5, 2}, {1, 3, 2},
                           {4, 3, 1}, {3, 1, 2}, {3, 2, 1}, {3, 2, 5}};
  int i = 0;
  for (const auto& a : angles) {
    lines.push_back(std::to_string(++i) + " " + std::to_string(a[0]) + " " + std::to_string(a[1]) +
                    " " + std::to_string(a[2]) + " " + dms(az(a[1], a[2]) - az(a[1], a[0])));
  }
  const int sides[][2] = {{4, 1}, {4, 3}, {5, 3}, {5, 2}, {1, 3}, {2, 3}, {1, 2}};
  i = 0;
  for (const auto& d : sides) {
    char length[32];
    std::snprintf(length, sizeof length, "%.5f", std::hypot(X[d[1]] - X[d[0]], Y[d[1]] - Y[d[0]]));
    lines.push_back(std::to_string(++i) + " " + std::to_string(d[0]) + " " + std::to_string(d[1]) +
                    " " + length);
  }
  ScratchDir dir;
  const std::string path = dir.Write("net.dat", Lines(lines));
  EngineState state;
  state.Options.NetworkType = 2;
  state.Options.ScaleFactorK0 = 0;
  RecordingHost host;
  PrelimModel model;
  ASSERT_TRUE(RunPreliminaryComputation(model, state, host, path).ok);
  const std::vector<std::string> xy = SplitLines(ReadAll(dir.Path("NET.XY")));
  ASSERT_EQ(xy.size(), 3u);
  for (int p = 1; p <= 3; ++p) {
    std::vector<std::string> f(1);
    ASSERT_EQ(SplitFields(xy[p - 1], " ", f), 4) << xy[p - 1];
    EXPECT_EQ(f[1], std::to_string(p));
    EXPECT_NEAR(LeadingValue(f[2]), X[p], 5e-4) << xy[p - 1];
    EXPECT_NEAR(LeadingValue(f[3]), Y[p], 5e-4) << xy[p - 1];
    EXPECT_EQ(f[4], "1") << xy[p - 1];
  }

  std::string report;
  EXPECT_EQ(CheckPlanNetworkFile(state, path, report, true), 0) << Tcvn3ToUtf8(report);
  Library lib(QUORVIL_LIB_DIR);
  const JobResult adjusted = AdjustHorizontalNetwork(state, lib, host, path);
  ASSERT_TRUE(adjusted.ok) << Tcvn3ToUtf8(adjusted.message);
  // New points take the internal indices 1..3 in .XY order, the known ones follow.
  for (int p = 1; p <= 5; ++p) {
    EXPECT_NEAR(state.CoordX[static_cast<size_t>(p)], X[p], 1e-3) << "point " << p;
    EXPECT_NEAR(state.CoordY[static_cast<size_t>(p)], Y[p], 1e-3) << "point " << p;
  }

  // G2 marked not computed, at 0 0: refused by the check and by the job, whose
  // earlier results stay.
  const std::string oxy = ReadAll(dir.Path("NET.OXY"));
  dir.Write("NET.XY", xy[0] + "\r\n" + ApproxCoordinateLine(2, 0, 0, 0) + "\r\n" + xy[2] + "\r\n");
  EXPECT_EQ(CheckPlanNetworkFile(state, path, report, true), 1);
  EXPECT_NE(Tcvn3ToUtf8(report).find("Dòng 2:\r\n - Điểm 2: thiếu tọa độ gần đúng"), std::string::npos)
      << Tcvn3ToUtf8(report);
  EXPECT_FALSE(AdjustHorizontalNetwork(state, lib, host, path).ok);
  EXPECT_EQ(ReadAll(dir.Path("NET.OXY")), oxy);
}

// A network the run reaches whole writes the list it always wrote, whatever the
// .XY beside it held, and says nothing.
TEST(PrelimRunTest, WholeNetworkWritesTheListItAlwaysWrote) {
  ScratchDir dir;
  const std::string path =
      dir.Write("constrained.txt", ReadAll(std::string(QUORVIL_FIXTURES) + "/plan/constrained.txt"));
  dir.Write("CONSTRAINED.XY", ReadAll(std::string(QUORVIL_FIXTURES) + "/plan/constrained.xy"));
  EngineState state;
  RecordingHost host;
  PrelimModel model;
  const JobResult r = RunPreliminaryComputation(model, state, host, path);
  ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
  EXPECT_EQ(ReadAll(dir.Path("CONSTRAINED.XY")), Fixture("CONSTRAINED.XY"));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(r.notice.empty());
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
  EXPECT_EQ(blocked.message,
            T("Không ghi được tệp kết quả: ") + PathForMessage(dir.Path("NET.KL")) +
                T(" (tên này không dẫn tới một tệp thông thường)"));
  EXPECT_EQ(ReadAll(dir.Path("NET.XY")), "old list");
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 4);
}

}  // namespace
}  // namespace qv
