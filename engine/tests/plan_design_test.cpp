/*
 * Tests of DesignHorizontalNetwork. One test compares the report with a golden file, and another
 * checks that renumbering the points changes only the order of its rows. Others check the figures
 * of one report against each other, compare a design with the adjustment of the same network at
 * the adjusted coordinates, and check that failing inputs leave an earlier report untouched. Each
 * test gets its own library, recording host, engine state, scratch folder and fixed clock through
 * the fixture.
 */
#include "plan_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "name_notice.h"
#include "plan_adjust.h"
#include "plan_test_util.h"
#include "renumber_util.h"
#include "recording_host.h"
#include "tcvn3.h"

namespace qv {
namespace {

using namespace plantest;

// Seconds of arc per radian, so the azimuth errors of SideErrors come out in seconds.
constexpr double kRhoTest = 206264.806247096;

// Splits at whitespace; an empty or blank line gives an empty vector, so indexing its result needs
// a line that has the words.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// Each TEST_F builds these members afresh, so state and files never carry over between tests.
class PlanDesignTest : public ::testing::Test {
 protected:
  Library lib_{QUORVIL_LIB_DIR};
  RecordingHost host_;
  EngineState state_;
  ScratchDir dir_;
  FixedJobClock clock_;
};

TEST_F(PlanDesignTest, GoldenReport) {
  // A fixed time keeps the report's header byte-equal to the golden file.
  clock_.Time = "08:30:15";
  // The caller's reduction options do not reach a design and are kept.
  state_.Options.HC_Elip = 2;
  state_.Options.HC_MP = 1;
  state_.Options.ScaleFactorK0 = 0.9999;
  const JobResult r =
      DesignHorizontalNetwork(state_, lib_, host_, dir_.CopyFixture("design"), clock_);
  ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
  EXPECT_EQ(r.reportPath, dir_.Path("DESIGN.DCX"));
  EXPECT_EQ(ReadAll(dir_.Path("DESIGN.DCX")), ReadAll(FixturePath("design.expected.DCX")));
  EXPECT_EQ(state_.Options.HC_Elip, 2);
  EXPECT_EQ(state_.Options.HC_MP, 1);
  // Exactly one notice, naming one point name cut to fit.
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(Tcvn3ToUtf8(host_.messages[0].text), test::NamesCutNotice(1, "TRAMTHIETKE5"));
  EXPECT_EQ(host_.iterationPanel, std::vector<std::string>{"1"});
}

// Randomly renumbered copies of the golden design print the same rows, every
// digit included, in the order of the new numbering (see the adjustment's
// test of the same name).
TEST_F(PlanDesignTest, RandomlyRenumberedCopiesPrintTheSameDigits) {
  clock_.Time = "08:30:15";
  const std::string data = ReadAll(FixturePath("design.txt"));
  // The fourth and fifth counts of the data's count line give the size of the random numbering, so
  // every point gets a new number.
  const std::vector<int64_t> head = renumber::Counts(renumber::SplitText(data)[1]);
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("numbering " + std::to_string(seed));
    const std::vector<int32_t> number =
        renumber::RandomNumbering(static_cast<int32_t>(head[3] + head[4]), seed);
    WriteAll(dir_.Path("NET.XY"), renumber::RenumberXY(ReadAll(FixturePath("design.xy")), number));
    WriteAll(dir_.Path("net.txt"), renumber::RenumberPlanFile(data, number));
    // Set again for each seed so every run starts from the golden test's options.
    state_.Options.HC_Elip = 2;
    state_.Options.HC_MP = 1;
    state_.Options.ScaleFactorK0 = 0.9999;
    ASSERT_TRUE(DesignHorizontalNetwork(state_, lib_, host_, dir_.Path("net.txt"), clock_).ok);
    renumber::ExpectSameRows(ReadAll(dir_.Path("NET.DCX")),
                             ReadAll(FixturePath("design.expected.DCX")));
  }
}

TEST_F(PlanDesignTest, ReportIsInternallyConsistent) {
  // Five decimals make the printed figures fine enough for the 1e-5 check below.
  state_.Options.nDecimal = "0.00000";
  const JobResult r =
      DesignHorizontalNetwork(state_, lib_, host_, dir_.CopyFixture("design"), clock_);
  ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
  const std::string report = ReadAll(dir_.Path("DESIGN.DCX"));
  const auto coordinates = TableAfter(report, kCoordinateRule);
  ASSERT_EQ(coordinates.size(), static_cast<size_t>(state_.NumNewPoints));
  for (const auto& c : coordinates) {
    // Columns 4 and 5 hold the two error components and column 6 their combined error, e.g.
    // 0.00300 and 0.00400 must print 0.00500.
    ASSERT_EQ(c.size(), 7u);
    EXPECT_NEAR(std::stod(c[6]), std::hypot(std::stod(c[4]), std::stod(c[5])), 1e-5) << c[1];
  }
  const std::vector<RelativeRow> rows = RelativeRows(report);
  ExpectPairsAgree(rows);
}

// Standard errors of a side p-q from the cofactors: distance (metres) and azimuth (seconds).
void SideErrors(const EngineState& s, int32_t p, int32_t q, double& ms, double& ma) {
  // Propagates Q through the gradients of distance and azimuth with respect to Xp, Yp, Xq, Yq,
  // whose unknowns are 2p-1, 2p, 2q-1, 2q. For dX=0, dY=100, gs is {0,-1,0,1} and ga is
  // {rho/100,0,-rho/100,0}.
  const double dX = s.CoordX[q] - s.CoordX[p], dY = s.CoordY[q] - s.CoordY[p];
  const double S2 = dX * dX + dY * dY, S = std::sqrt(S2);
  const int32_t u[4] = {2 * p - 1, 2 * p, 2 * q - 1, 2 * q};
  const double gs[4] = {-dX / S, -dY / S, dX / S, dY / S};
  const double ga[4] = {kRhoTest * dY / S2, -kRhoTest * dX / S2, -kRhoTest * dY / S2,
                        kRhoTest * dX / S2};
  double qs = 0, qa = 0;
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      const double c = Cofactor(s, u[a], u[b]);
      qs += gs[a] * c * gs[b];
      qa += ga[a] * c * ga[b];
    }
  }
  // Cofactors are unitless, so m0 scales both errors into metres and seconds.
  ms = s.UnitWeightSigma * std::sqrt(qs);
  ma = s.UnitWeightSigma * std::sqrt(qa);
}

// A design of a constrained network at its adjusted coordinates, with the same
// weights and the adjustment's m0 as the angle sigma, expects the accuracy the
// adjustment found.
TEST_F(PlanDesignTest, MatchesTheAdjustmentItPlans) {
  // The constrained fixture without its own sigmas, so that every weight follows
  // from the accuracy line.
  const std::vector<std::string> lines = Lines(ReadAll(dir_.CopyFixture("constrained")));
  const std::vector<std::string> counts = Words(lines[1]);
  const int A = std::stoi(counts[0]), D = std::stoi(counts[1]), Z = std::stoi(counts[2]);
  const int M = std::stoi(counts[3]), K = std::stoi(counts[4]), N = M + K;
  // Angles start after the title, count and accuracy lines, the K known-point lines and the N name
  // lines.
  const size_t firstAngle = 3 + static_cast<size_t>(K + N);
  std::string data;
  for (size_t l = 0; l < lines.size(); ++l) {
    std::string line = lines[l];
    // Wraps for lines before firstAngle, but then the first test already picks 0 and i is not
    // read.
    const size_t i = l - firstAngle;
    // Keeps each angle's seven words, each distance's four and each azimuth's six, dropping any
    // own sigma. Other lines pass unchanged.
    const size_t keep = l < firstAngle          ? 0
                        : i < size_t(A)         ? 7
                        : i < size_t(A + D)     ? 4
                        : i < size_t(A + D + Z) ? 6
                                                : 0;
    if (keep != 0) {
      const std::vector<std::string> w = Words(line);
      line.clear();
      for (size_t k = 0; k < keep; ++k) line += (k ? " " : "") + w[k];
    }
    data += line + "\r\n";
  }
  WriteAll(dir_.Path("net.txt"), data);
  WriteAll(dir_.Path("NET.XY"), ReadAll(dir_.Path("CONSTRAINED.XY")));
  state_.Options.AdjustMethod = 2;
  state_.Options.ScaleFactorK0 = 0.9999;
  state_.Options.HC_Elip = 2;
  state_.Options.HC_MP = 1;
  ASSERT_TRUE(AdjustHorizontalNetwork(state_, lib_, host_, dir_.Path("net.txt"), clock_).ok);
  // A copy, because the design below overwrites state_.
  const EngineState adjusted = state_;

  // The design: angle sigma m0, a and b scaled alike; planned coordinates = adjusted.
  const std::vector<std::string> accuracy = Words(lines[2]);
  const double P = std::stod(accuracy[0]), m0 = adjusted.UnitWeightSigma;
  char line3[160];
  // P, a and b are scaled by m0/P so the angle weight stays 1 and distance weights keep their
  // ratio. For example, P=2, a=1.5 and m0=1 give a=0.75.
  std::snprintf(line3, sizeof line3, "%.17g %.17g %.17g 1", m0, std::stod(accuracy[1]) * m0 / P,
                std::stod(accuracy[2]) * m0 / P);
  std::string design;
  for (size_t l = 0; l < lines.size(); ++l)
    design += (l == 2 ? std::string(line3) : Lines(data)[l]) + "\r\n";
  std::map<std::string, int> number;  // trimmed name -> point number
  // Keys are name-line names cut to 8 characters, matching the engine's names after Trim.
  // lines[2+K+p] is the p-th name line.
  for (int p = 1; p <= N; ++p) number[Words(lines[2 + K + p])[0].substr(0, 8)] = p;
  std::string xy;
  for (int32_t i = 1; i <= adjusted.NumNewPoints; ++i) {
    char row[160];
    // at() throws for a name not found, which fails the test.
    std::snprintf(row, sizeof row, "%d %.9f %.9f\r\n", number.at(Trim(adjusted.PointNames[i])),
                  adjusted.CoordX[i], adjusted.CoordY[i]);
    xy += row;
  }
  WriteAll(dir_.Path("plan.txt"), design);
  WriteAll(dir_.Path("PLAN.XY"), xy);
  ASSERT_TRUE(DesignHorizontalNetwork(state_, lib_, host_, dir_.Path("plan.txt"), clock_).ok);
  const EngineState& planned = state_;
  ASSERT_EQ(planned.NumNewPoints, adjusted.NumNewPoints);

  for (int32_t i = 1; i <= planned.NumNewPoints; ++i) {
    ASSERT_EQ(planned.PointNames[i], adjusted.PointNames[i]);
    // The X and Y unknowns of new point i.
    for (int32_t c : {2 * i - 1, 2 * i}) {
      const double a = std::sqrt(Cofactor(adjusted, c, c)) * adjusted.UnitWeightSigma;
      const double d = std::sqrt(Cofactor(planned, c, c)) * planned.UnitWeightSigma;
      // Relative tolerance of 0.1% of the adjusted standard error.
      EXPECT_NEAR(d, a, 1e-3 * a) << Trim(planned.PointNames[i]) << " unknown " << c;
    }
  }
  size_t sides = 0;
  for (int32_t p = 1; p <= planned.NumPoints(); ++p) {
    // The walk starts at entry 1, so entry 0 of each list is not taken as a neighbour.
    for (size_t e = 1; e < planned.NeighbourLists[p].size(); ++e) {
      const int32_t q = planned.NeighbourLists[p][e];
      // A side between two held points has no unknowns to compare.
      if (p > planned.NumNewPoints && q > planned.NumNewPoints) continue;  // both held
      double msA, maA, msD, maD;
      SideErrors(adjusted, p, q, msA, maA);
      SideErrors(planned, p, q, msD, maD);
      EXPECT_NEAR(msD, msA, 1e-3 * msA) << p << "-" << q;
      EXPECT_NEAR(maD, maA, 1e-3 * maA) << p << "-" << q;
      ++sides;
    }
  }
  // Guards against the loop passing because it compared nothing.
  EXPECT_GT(sides, 20u);
}

// A design the job cannot solve says why and leaves an earlier report alone.
TEST_F(PlanDesignTest, FailuresWriteNothing) {
  // Two new and two known points with three planned distances. Both cases share this head and
  // differ only in their distances and .XY.
  const std::string head =
      "Plan\r\n2 3 0 2 2\r\n2 0.5 0.5 1\r\n3 1000 1000\r\n4 1000 2000\r\n"
      "A\r\nB\r\nK1\r\nK2\r\n2  4 3 1\r\n1  3 1 4\r\n";
  const struct {
    const char* what;
    std::string data, xy, message;
  } cases[] = {
      // B is planned with one distance only.
      {"singular", head + "1  3 1\r\n2  1 4\r\n3  3 2\r\n", "1 1400 1300\r\n2 700 1600\r\n",
       SingularSystemMessage()},
      // B planned on top of K1.
      {"same place", head + "1  3 1\r\n2  1 4\r\n3  3 2\r\n", "1 1400 1300\r\n2 1000 1000\r\n",
       T("Hai điểm K1 và B của trị đo thiết kế ở dòng 14 có cùng tọa độ: cạnh thiết kế dài 0 m.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(dir_.Path("plan.txt"), c.data);
    WriteAll(dir_.Path("PLAN.XY"), c.xy);
    // Seeded so the check below shows the failing job wrote no report.
    WriteAll(dir_.Path("PLAN.DCX"), "earlier report");
    // A fresh host per case, so the one expected message belongs to this case.
    RecordingHost host;
    const JobResult r = DesignHorizontalNetwork(state_, lib_, host, dir_.Path("plan.txt"), clock_);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(ReadAll(dir_.Path("PLAN.DCX")), "earlier report");
  }
}

}  // namespace
}  // namespace qv
