#include "level_jobs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../../common/tests/run_program.h"
#include "../../common/tests/temp_folder.h"
#include "driver.h"
#include "folder_swap.h"
#include "level_check.h"
#include "name_notice.h"
#include "numtext.h"
#include "recording_host.h"
#include "renumber_util.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(QUORVIL_FIXTURES) + "/level/";

std::string Bytes(const std::string& path) {
  std::string content;
  EXPECT_TRUE(ReadFileBytes(path, content)) << path;
  return content;
}

// A data file written as the user's editor saves it: TCVN3, CR LF.
std::string DataFile(std::string_view utf8) {
  std::string out;
  for (char c : T(utf8)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The report holds `utf8` as one centred line.
bool HasCentred(const std::string& report, std::string_view utf8) {
  return report.find(AlignText(2, kReportWidth, T(utf8)) + "\r\n") != std::string::npos;
}

class LevelJobTest : public ::testing::Test {
 protected:
  test::TempFolder folder_{"qv_level_jobs"};
  const fs::path& dir_ = folder_.Dir();

  void SetUp() override {
    clock_.Time = "08:15:00";
    clock_.Date = "21/03/2024";
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Put(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(WriteFileAtomic(Path(name), bytes));
    return Path(name);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs the check as the dialog does and, when the file is clean, the job.
  JobResult Adjust(const std::string& path) {
    std::string report;
    EXPECT_EQ(CheckLevelNetworkFile(state_, path, report), 0) << Tcvn3ToUtf8(report);
    return AdjustLevellingNetwork(state_, lib_, host_, path, clock_);
  }
  JobResult Design(const std::string& path) {
    std::string report;
    EXPECT_EQ(CheckLevelDesignFile(state_, path, report), 0) << Tcvn3ToUtf8(report);
    return DesignLevellingNetwork(state_, lib_, host_, path, clock_);
  }

  EngineState state_;
  Library lib_{QUORVIL_LIB_DIR};
  RecordingHost host_;
  FixedJobClock clock_;
};

// Every line of a report: empty, a heading marker, or centred in exactly 80.
void ExpectReportFrame(const std::string& report) {
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
  size_t pos = 0;
  int n = 0;
  while (pos < report.size()) {
    const size_t end = report.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos);
    const std::string line = report.substr(pos, end - pos);
    ++n;
    EXPECT_TRUE(line.empty() || line == "\t" || line.size() == 80u)
        << "line " << n << " [" << Tcvn3ToUtf8(line) << "]";
    EXPECT_EQ(line.find('\n'), std::string::npos) << "line " << n;
    pos = end + 2;
  }
}

// ---------------------------------------------------------------------------
// Whole reports against golden files checked by hand.

struct GoldenCase {
  const char* input;
  bool design;
  int32_t method, kind;
  double unitH, unitHH, limit;
  const char* nDecimal;
  const char* dcGolden;
  const char* hhhGolden;  // nullptr: the job writes no height list
  const char* longName = nullptr;  // the file's one name longer than 8 characters
};

const GoldenCase kGoldenCases[] = {
    // Constrained, kilometres, metres.
    {"constrained.txt", false, 2, 2, 1, 1, 0, "0.000", "constrained_dc.golden",
     "constrained_hhh.golden"},
    // Free with a deviation limit, station counts, millimetres; routes that wrap,
    // lack a leg and exceed their tolerance; a flag-0 known point; a long name.
    {"free.txt", false, 1, 1, 1000, 1000, 0.010, "0.0000", "free_dc.golden", "free_hhh.golden",
     "LONGNAME123"},
    // Design, kind 3 (weights 1/L²), m0 = 2 mm.
    {"design.txt", true, 2, 3, 1, 1, 0, "0.000", "design_dc.golden", nullptr},
};

TEST_F(LevelJobTest, ReportsMatchGoldenFilesByteForByte) {
  for (const GoldenCase& c : kGoldenCases) {
    SCOPED_TRACE(c.input);
    host_ = RecordingHost();
    state_.Options.AdjustMethod = c.method;
    state_.Options.dcKieuLuoi = c.kind;
    state_.Options.dcDonVi_H = c.unitH;
    state_.Options.dcDonVi_hh = c.unitHH;
    state_.Options.DeviationLimit = c.limit;
    state_.Options.nDecimal = c.nDecimal;
    const std::string input = Put("net.txt", Bytes(kFixtures + c.input));
    fs::remove(Path("NET.DC"));
    fs::remove(Path("NET.HHH"));

    const JobResult r = c.design ? Design(input) : Adjust(input);
    ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
    EXPECT_EQ(r.seconds, 0);  // the fixed clock does not move; still a success
    EXPECT_EQ(r.reportPath, Path("NET.DC"));
    ASSERT_EQ(host_.messages.size(), c.longName ? 1u : 0u);
    if (c.longName) EXPECT_EQ(Tcvn3ToUtf8(host_.messages[0].text), test::NamesCutNotice(1, c.longName));
    EXPECT_EQ(host_.progress, (std::vector<int>{20, 50, 80}));
    EXPECT_EQ(host_.iterationPanel.back(), c.design ? "1" : "4");

    const std::string dc = Bytes(Path("NET.DC"));
    ExpectReportFrame(dc);
    EXPECT_EQ(dc, Bytes(kFixtures + c.dcGolden));
    if (c.hhhGolden) {
      EXPECT_EQ(Bytes(Path("NET.HHH")), Bytes(kFixtures + c.hhhGolden));
    } else {
      EXPECT_FALSE(fs::exists(Path("NET.HHH")));
    }
  }
}

// The adjustment does not depend on how the user numbered the points: randomly
// renumbered copies of the golden networks print the same rows, every digit
// included, only in the order and under the running numbers of the new
// numbering. (Their solutions are eliminated in another order; none of the
// printed values sits on a rounding half, where the last digit could turn.)
TEST_F(LevelJobTest, RandomlyRenumberedCopiesPrintTheSameDigits) {
  for (const GoldenCase& c : kGoldenCases) {
    int reordered = 0;
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(std::string(c.input) + ", numbering " + std::to_string(seed));
      host_ = RecordingHost();
      state_.Options.AdjustMethod = c.method;
      state_.Options.dcKieuLuoi = c.kind;
      state_.Options.dcDonVi_H = c.unitH;
      state_.Options.dcDonVi_hh = c.unitHH;
      state_.Options.DeviationLimit = c.limit;
      state_.Options.nDecimal = c.nDecimal;
      const std::string original = Bytes(kFixtures + c.input);
      const std::vector<int64_t> head = renumber::Counts(renumber::SplitText(original)[1]);
      const std::vector<int32_t> number =
          renumber::RandomNumbering(static_cast<int32_t>(head[1] + head[2]), seed);
      const std::string input =
          Put("net.txt", renumber::RenumberLevelFile(original, number, c.design));
      const JobResult r = c.design ? Design(input) : Adjust(input);
      ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
      EXPECT_EQ(host_.iterationPanel.back(), c.design ? "1" : "4");
      if (!state_.PointPosition.empty()) ++reordered;
      renumber::ExpectSameRows(Bytes(Path("NET.DC")), Bytes(kFixtures + c.dcGolden));
      if (c.hhhGolden) {
        renumber::ExpectSameRows(Bytes(Path("NET.HHH")), Bytes(kFixtures + c.hhhGolden));
      }
    }
    // The copies exercise the engine's own order of the unknowns.
    EXPECT_GT(reordered, 0) << c.input;
  }
}

TEST_F(LevelJobTest, ConstrainedReportShowsTheExpectedFigures) {
  state_.Options.AdjustMethod = 2;
  state_.Options.dcKieuLuoi = 2;
  ASSERT_TRUE(Adjust(Put("net.txt", Bytes(kFixtures + "constrained.txt"))).ok);
  const std::string dc = Bytes(Path("NET.DC"));
  EXPECT_TRUE(HasCentred(dc, "|  1 |P       |      10.997   |     3.0  |"));
  EXPECT_TRUE(HasCentred(dc, "|  1 |A       |P       |    1.000|    1.00 |  -3.0 |    0.997|"));
  EXPECT_TRUE(HasCentred(dc, "|  2 |P       |B       |    1.006|    1.00 |  -3.0 |    1.003|"));
  EXPECT_TRUE(HasCentred(dc, "Sai số trọng số đơn vị Mh =   4.24 mm/Km"));
  EXPECT_TRUE(HasCentred(dc, "Chiều dài tuyến đo   [S]    = 2.000(Km)"));
  EXPECT_TRUE(HasCentred(dc, "Sai số khép          Wh     =  -6.0(mm)"));
  EXPECT_TRUE(HasCentred(dc, "Sai số khép giới hạn Wh(gh) =  28.3(mm)"));
  EXPECT_NE(Bytes(Path("NET.HHH")).find(T("Số điểm:  3\r\n")), std::string::npos);
}

TEST_F(LevelJobTest, LoopClosureUsesTheDirectionOfTravel) {
  // A -> P -> Q -> A; the last leg is measured from A to Q, against the travel.
  const std::string input = Put("loop.txt", DataFile("Loop\n"
                                                     "3 2 1 20\n"
                                                     "1 100.000\n"
                                                     "A\nP\nQ\n"
                                                     "1 1 2 0.500 1.2\n"
                                                     "2 2 3 0.300 1.3\n"
                                                     "3 1 3 0.796 1.5\n"
                                                     "  1  1  2  3  1\n"));
  ASSERT_TRUE(Adjust(input).ok);
  const std::string dc = Bytes(Path("LOOP.DC"));
  EXPECT_TRUE(HasCentred(dc, "Tổng số đoạn đo      N      =    3     "));
  EXPECT_TRUE(HasCentred(dc, "Chiều dài tuyến đo   [S]    = 4.000(Km)"));
  EXPECT_TRUE(HasCentred(dc, "Sai số khép          Wh     =  -4.0(mm)"));
  EXPECT_TRUE(HasCentred(dc, "Sai số khép giới hạn Wh(gh) =  40.0(mm)"));
  EXPECT_EQ(dc.find(T("A        - P        :")), std::string::npos);  // within tolerance
}

// A route closes on the given heights of its benchmarks, in a free adjustment
// (which moves them) as in a constrained one: A 10 m and B 12 m joined through
// P by 1.000 and 1.010 m miss by 12 - 10 - 2.010 = -10 mm.
TEST_F(LevelJobTest, RouteClosuresUseTheGivenHeightsInBothMethods) {
  const std::string input = Put("bench.txt", DataFile("Benchmarks\n"
                                                       "2 1 2 20\n"
                                                       "1 10.0000\n"
                                                       "2 12.0000\n"
                                                       "A\nB\nP\n"
                                                       "1 1 3 1.00000 1\n"
                                                       "2 3 2 1.01000 1\n"
                                                       "  1  1  3  2\n"));
  for (int method : {2, 1}) {
    SCOPED_TRACE(method);
    state_.Options.AdjustMethod = method;
    ASSERT_TRUE(Adjust(input).ok);
    const std::string dc = Bytes(Path("BENCH.DC"));
    EXPECT_TRUE(HasCentred(dc, "Sai số khép          Wh     = -10.0(mm)"));
    EXPECT_TRUE(HasCentred(dc, "Sai số khép giới hạn Wh(gh) =  28.3(mm)"));
  }
}

// A route whose last name fills its line: the block still ends with the
// remaining line, which holds only the indent.
TEST_F(LevelJobTest, RouteNamesEndWithTheRemainingLine) {
  const std::string input = Put("route.txt", DataFile("Route\n"
                                                       "5 4 1 20\n"
                                                       "1 100.000\n"
                                                       "AAAAAAA\nBBBBBBBB\nCCCCCCCC\nDDDDDDDD\nE\n"
                                                       "1 1 2 0.500 1.0\n"
                                                       "2 2 3 0.300 1.0\n"
                                                       "3 3 4 0.200 1.0\n"
                                                       "4 4 5 0.100 1.0\n"
                                                       "5 5 1 -1.104 1.0\n"
                                                       "  1  1  2  3  4  5\n"));
  ASSERT_TRUE(Adjust(input).ok);
  const std::string dc = Bytes(Path("ROUTE.DC"));
  auto block = [](std::string_view utf8) {
    return AlignText(2, kReportWidth, AlignText(0, 56, T(utf8))) + "\r\n";
  };
  const std::string lines = "\r\n" + block("1.Tuyến: AAAAAAA_BBBBBBBB_CCCCCCCC_DDDDDDDD_E") +
                            block("         ") +
                            AlignText(2, kReportWidth, T("Tổng số đoạn đo      N      =    4     ")) +
                            "\r\n";
  EXPECT_NE(dc.find(lines), std::string::npos) << Tcvn3ToUtf8(dc);
}

TEST_F(LevelJobTest, NetworkKindAndUnitsChangeWeightsAndPrinting) {
  // A(10 m) -> P -> B(12 m) over legs of 1 and 4: a closure of -10 mm shared by the weights.
  const char* metres =
      "Kinds\n2 1 2 20\n1 10.000\n3 12.000\nA\nP\nB\n"
      "1 1 2 1.000 1\n2 2 3 1.010 4\n  1  1  2  3\n";
  const char* millimetres =
      "Kinds\n2 1 2 20\n1 10000\n3 12000\nA\nP\nB\n"
      "1 1 2 1000 1\n2 2 3 1010 4\n  1  1  2  3\n";
  struct Case {
    int32_t kind;
    const char* file;
    double unit;
    const char* heightRow;
    const char* secondLeg;
    const char* routeLength;
    const char* unitWeight;
  } cases[] = {
      // Station counts: weights 1/n, whole counts centred, "Trạm".
      {1, metres, 1, "|  1 |P       |      10.998   |",
       "|  2 |P       |B       |    1.010|    4    |  -8.0 |    1.002|",
       "Tổng số trạm đo      [n]    =   5(Trạm)", "Sai số trọng số đơn vị Mh =   4.47 mm/Trạm"},
      // Kilometres: weights 1/L.
      {2, metres, 1, "|  1 |P       |      10.998   |",
       "|  2 |P       |B       |    1.010|    4.00 |  -8.0 |    1.002|",
       "Chiều dài tuyến đo   [S]    = 5.000(Km)", "Sai số trọng số đơn vị Mh =   4.47 mm/Km"},
      // Weights 1/L²: the long leg takes 16/17 of the closure.
      {3, metres, 1, "|  1 |P       |      10.999   |",
       "|  2 |P       |B       |    1.010|    4.00 |  -9.4 |    1.001|",
       "Chiều dài tuyến đo   [S]    = 5.000(Km)", "Sai số trọng số đơn vị Mh =   2.43 mm/Km"},
      // The same network written in millimetres.
      {2, millimetres, 1000, "|  1 |P       |      10.998   |",
       "|  2 |P       |B       |    1.010|    4.00 |  -8.0 |    1.002|",
       "Chiều dài tuyến đo   [S]    = 5.000(Km)", "Sai số trọng số đơn vị Mh =   4.47 mm/Km"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " / " + std::to_string(c.unit));
    state_.Options.dcKieuLuoi = c.kind;
    state_.Options.dcDonVi_H = state_.Options.dcDonVi_hh = c.unit;
    ASSERT_TRUE(Adjust(Put("k.txt", DataFile(c.file))).ok);
    const std::string dc = Bytes(Path("K.DC"));
    EXPECT_NE(dc.find(T(c.heightRow)), std::string::npos);
    EXPECT_TRUE(HasCentred(dc, c.secondLeg));
    EXPECT_TRUE(HasCentred(dc, c.routeLength));
    EXPECT_TRUE(HasCentred(dc, c.unitWeight));
    EXPECT_TRUE(HasCentred(dc, "|  1 |A       |      10.000   |"));
    EXPECT_TRUE(HasCentred(dc, "Sai số khép          Wh     = -10.0(mm)"));
  }
}

TEST_F(LevelJobTest, DatumOfAFreeNetworkFollowsTheDeviationLimit) {
  const std::string input = Put("net.txt", Bytes(kFixtures + "free.txt"));
  state_.Options.dcKieuLuoi = 1;
  state_.Options.dcDonVi_H = state_.Options.dcDonVi_hh = 1000;
  auto shiftSum = [&](std::initializer_list<int32_t> known) {
    double sum = 0;
    for (int32_t k : known) {
      sum += state_.Heights[static_cast<size_t>(state_.NumNewPoints + k)] - state_.KnownH[static_cast<size_t>(k)];
    }
    return sum;
  };
  // Known points in file order: BM2, BM1, BM3 (30 mm off), Mốc4 (flag 0).
  state_.Options.AdjustMethod = 1;
  state_.Options.DeviationLimit = 0;
  ASSERT_TRUE(Adjust(input).ok);
  EXPECT_NEAR(shiftSum({1, 2, 3, 4}), 0, 1e-7);  // without a limit the flag is ignored
  EXPECT_EQ(Bytes(Path("NET.DC")).find(T("Tiêu chuẩn đánh giá độ lệch")), std::string::npos);

  state_.Options.DeviationLimit = 0.010;
  ASSERT_TRUE(Adjust(input).ok);
  EXPECT_EQ(state_.DatumFlags, (std::vector<int32_t>{1, 1, 0, 0}));  // BM3 rejected, Mốc4 by its flag
  EXPECT_NEAR(shiftSum({1, 2}), 0, 1e-7);

  state_.Options.AdjustMethod = 2;  // constrained: every known height held, flag or not
  ASSERT_TRUE(Adjust(input).ok);
  EXPECT_NEAR(shiftSum({1}), 0, 1e-6);
  EXPECT_NEAR(shiftSum({4}), 0, 1e-6);
  EXPECT_NE(Bytes(Path("NET.DC")).find(T("5.Phương pháp tính:P.thuộc")), std::string::npos);
}

// Two points left in the datum of a free network shift by equal and opposite
// amounts (the datum keeps their sum at zero). The first of them in file order
// leaves the datum, whichever of the two rounding makes the larger: random
// networks of ten points whose known points are 8 (out of the datum by its
// flag), 6 and 2, in that order.
TEST_F(LevelJobTest, EqualDatumShiftsRejectTheFirstPoint) {
  std::mt19937 rng(49);
  std::normal_distribution<double> noise(0, 0.001);
  std::uniform_real_distribution<double> offset(0.008, 0.03);
  for (int trial = 0; trial < 49; ++trial) {
    SCOPED_TRACE("network " + std::to_string(trial));
    double height[11];
    for (int p = 1; p <= 10; ++p) height[p] = 100 + 10 * std::generate_canonical<double, 53>(rng);
    std::vector<std::pair<int, int>> legs;
    for (int p = 1; p < 10; ++p) legs.emplace_back(p, p + 1);
    while (legs.size() < 16) {
      const int a = 1 + static_cast<int>(rng() % 10), b = 1 + static_cast<int>(rng() % 10);
      if (a != b) legs.emplace_back(a, b);
    }
    char buf[96];
    std::string file = "Net\n" + std::to_string(legs.size()) + " 7 3 20\n";
    // Point 6 given too high or too low, point 2 the other way.
    const double off = (rng() % 2 ? 1 : -1) * offset(rng);
    for (const auto& [p, given] : {std::pair{8, height[8]}, {6, height[6] + off}, {2, height[2] - off}}) {
      std::snprintf(buf, sizeof buf, "%d %.4f%s\n", p, given, p == 8 ? " 0" : "");
      file += buf;
    }
    for (int p = 1; p <= 10; ++p) file += "P" + std::to_string(p) + "\n";
    int j = 0;
    for (const auto& [a, b] : legs) {
      std::snprintf(buf, sizeof buf, "%d %d %d %.4f %.1f\n", ++j, a, b,
                    height[b] - height[a] + noise(rng), 0.5 + (rng() % 20) / 10.0);
      file += buf;
    }
    state_ = EngineState();
    state_.Options.AdjustMethod = 1;
    state_.Options.DeviationLimit = 0.001;
    state_.Options.dcKieuLuoi = 2;
    const JobResult r = Adjust(Put("net.txt", DataFile(file)));
    ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
    EXPECT_EQ(state_.DatumFlags, (std::vector<int32_t>{0, 0, 1}));
    // Point 2 alone holds the datum and keeps its given height.
    EXPECT_NEAR(state_.Heights[static_cast<size_t>(state_.NumNewPoints + 3)], state_.KnownH[3], 1e-6);
  }
}

// A loop that closes exactly (0.1 + 0.2 = 0.3, in binary only up to rounding)
// leaves [pvv] at rounding level: the report takes the unit-weight error from
// the header's K, as for a network without redundancy, and mH from it. A loop
// that misses by 1 mm is estimated from its residuals.
TEST_F(LevelJobTest, ExactlyClosingLoopTakesTheHeadersK) {
  const struct {
    const char* what;
    const char* known;  // the known line
    const char* diffs;  // the three height differences A->B, B->C, A->C
    double unit;        // dcDonVi_H and dcDonVi_hh
    int32_t method;
    const char* mh;     // UTF-8: the unit-weight line's value
  } cases[] = {
      {"metres, constrained", "1 100.000", "0.1 0.2 0.3", 1, 2, " 20.00"},
      {"metres at height 0, free", "1 0", "0.1 0.2 0.3", 1, 1, " 20.00"},
      {"millimetres, constrained", "1 1234567", "100 200 300", 1000, 2, " 20.00"},
      {"high benchmark, constrained", "1 2468.135", "0.1 0.2 0.3", 1, 2, " 20.00"},
      {"1 mm misclosure", "1 100.000", "0.1 0.2 0.301", 1, 2, "  0.58"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream dh(c.diffs);
    std::string ab, bc, ac;
    dh >> ab >> bc >> ac;
    const std::string file = std::string("Loop\n3 2 1 20\n") + c.known + "\nA\nB\nC\n1 1 2 " + ab +
                             " 1.0\n2 2 3 " + bc + " 1.0\n3 1 3 " + ac + " 1.0\n";
    state_ = EngineState();
    state_.Options.AdjustMethod = c.method;
    state_.Options.dcKieuLuoi = 2;
    state_.Options.dcDonVi_H = state_.Options.dcDonVi_hh = c.unit;
    const JobResult r = Adjust(Put("loop.txt", DataFile(file)));
    ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
    const std::string dc = Bytes(Path("LOOP.DC"));
    EXPECT_TRUE(HasCentred(dc, std::string("Sai số trọng số đơn vị Mh = ") + c.mh + " mm/Km"))
        << Tcvn3ToUtf8(dc);
    // mH of B and C: √q · Mh, q = 2/3 for both in the constrained loop.
    if (c.method == 2) {
      const double mH = std::sqrt(2.0 / 3.0) * std::stod(c.mh);
      EXPECT_NE(dc.find("|  1 |B       |"), std::string::npos);
      EXPECT_NE(dc.find(AlignText(1, 8, FormatNumber(mH, "0.0")) + "  |"), std::string::npos)
          << Tcvn3ToUtf8(dc);
    }
  }
}

// ---------------------------------------------------------------------------
// Approximate heights

// The sweeps as the method states them: all records, sweep after sweep.
bool SweepAsStated(EngineState& s) {
  const int32_t numNew = s.NumNewPoints;
  std::vector<bool> known(static_cast<size_t>(s.NumPoints()) + 1, true);
  for (int32_t p = 1; p <= numNew; ++p) known[p] = false, s.Heights[p] = -10000;
  int32_t found = 0;
  if (found >= numNew) return true;
  for (int32_t sweep = 1; sweep <= numNew * 10; ++sweep) {
    for (int32_t j = 1; j <= s.NumHeightDiffs; ++j) {
      const HeightDiffObs& o = s.HeightDiffObservations[j];
      if (known[o.From] && !known[o.To]) {
        s.Heights[o.To] = s.Heights[o.From] + o.Dh, known[o.To] = true, ++found;
      }
      if (known[o.To] && !known[o.From]) {
        s.Heights[o.From] = s.Heights[o.To] - o.Dh, known[o.From] = true, ++found;
      }
      if (found >= numNew) return true;
    }
  }
  return false;
}

TEST(ComputeApproxHeights, GivesTheHeightsOfTheStatedSweeps) {
  std::mt19937 rng(2024);
  for (int trial = 0; trial < 300; ++trial) {
    EngineState s;
    const int32_t N = 2 + static_cast<int32_t>(rng() % 30);
    s.NumKnownPoints = 1 + static_cast<int32_t>(rng() % 3);
    s.NumNewPoints = N - s.NumKnownPoints;
    s.Heights.assign(static_cast<size_t>(N) + 1, 0);
    for (int32_t p = s.NumNewPoints + 1; p <= N; ++p) s.Heights[p] = 100 + p;
    s.HeightDiffObservations.assign(1, {});
    if (trial % 10 == 0) {
      // A chain listed from its far end: one new point per sweep.
      for (int32_t p = 1; p < N; ++p) s.HeightDiffObservations.insert(s.HeightDiffObservations.begin() + 1, {p, p + 1, 0.5 * p, 1});
    } else {
      const int count = static_cast<int>(rng() % (2 * N));
      for (int k = 0; k < count; ++k) {
        const int32_t a = 1 + static_cast<int32_t>(rng() % N);
        const int32_t b = 1 + static_cast<int32_t>(rng() % N);
        if (a != b) s.HeightDiffObservations.push_back({a, b, (rng() % 2001) / 1000.0 - 1, 1});
      }
    }
    s.NumHeightDiffs = static_cast<int32_t>(s.HeightDiffObservations.size()) - 1;
    EngineState expected = s;
    RecordingHost host;
    const bool ok = ComputeApproxHeights(s, host);
    ASSERT_EQ(ok, SweepAsStated(expected)) << "trial " << trial;
    ASSERT_EQ(s.Heights, expected.Heights) << "trial " << trial;
    ASSERT_EQ(host.messages.size(), ok ? 0u : 1u);
  }
}

TEST(ComputeApproxHeights, SucceedsAtOnceWithoutNewPoints) {
  EngineState s;
  s.NumKnownPoints = 2;
  s.Heights = {0, 5, 7};
  s.HeightDiffObservations.assign(1, {});
  RecordingHost host;
  EXPECT_TRUE(ComputeApproxHeights(s, host));
  EXPECT_EQ(s.Heights, (std::vector<double>{0, 5, 7}));
}

// ---------------------------------------------------------------------------
// Failures: a message, no result file, earlier results untouched.

TEST_F(LevelJobTest, FailedRunsWriteNothingAndKeepEarlierResults) {
  const char* chain = "Net\n2 1 2 5\n1 10.0\n3 12.0\nA\nP\nB\n1 1 2 1.0 1\n2 2 3 1.0 1\n";
  struct Case {
    const char* name;
    std::string file;
    std::function<void(EngineState&, Library&)> setup;
    std::string message;  // the message shown, or its beginning
    bool checked = true;  // the file passes its check
    bool design = false;
  } cases[] = {
      {"new point without height difference",
       "Net\n1 2 1 5\n1 10.0\nA\nP\nQ\n1 1 2 1.0 1\n", {},
       T("Thiếu điều kiện, không tính được độ cao gần đúng!")},
      {"free network without datum",
       "Net\n2 1 2 5\n1 10.0 0\n3 12.0 0\nA\nP\nB\n1 1 2 1.0 1\n2 2 3 1.0 1\n",
       [](EngineState& s, Library&) {
         s.Options.AdjustMethod = 1;
         s.Options.DeviationLimit = 0.01;
       },
       SingularSystemMessage()},
      {"missing library", chain,
       [](EngineState&, Library& lib) { lib.SetLibraryFolder("/nonexistent/qv"); },
       T("Không nạp được thư viện /nonexistent/qv/libtaveko30.so")},
      {"point number changed after the check",
       "Net\n2 1 2 5\n1 10.0\n3 12.0\nA\nP\nB\n1 1 2 1.0 1\n2 2 9 1.0 1\n", {},
       T("Số liệu ở dòng 9 "), false},
      {"file ends early", "Net\n3 1 2 5\n1 10.0\n3 12.0\nA\nP\nB\n1 1 2 1.0 1\n2 2 3 1.0 1\n",
       {}, T("Tệp số liệu kết thúc trước khi đọc đủ số liệu (thiếu dòng 10)"), false},
      {"design point without line", "Net\n1 2 1 2\n1 10.0\nA\nP\nQ\n1 1 2 1.0\n", {},
       SingularSystemMessage(), true, true},
      // K or m0 not above 0 would make every tolerance or error 0 or negative.
      {"closure coefficient 0 after the check", "Net\n2 1 2 0\n1 10.0\n3 12.0\nA\nP\nB\n1 1 2 1.0 1\n2 2 3 1.0 1\n",
       {}, T("Số liệu ở dòng 2 "), false},
      {"design m0 below 0 after the check", "Net\n1 1 1 -2\n1 10.0\nA\nP\n1 1 2 1.0\n", {},
       T("Số liệu ở dòng 2 "), false, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_ = EngineState();
    host_ = RecordingHost();
    lib_.SetLibraryFolder(QUORVIL_LIB_DIR);
    if (c.setup) c.setup(state_, lib_);
    const std::string input = Put("net.txt", DataFile(c.file));
    Put("NET.DC", "old report");
    Put("NET.HHH", "old list");
    std::string report;
    const int errors = c.design ? CheckLevelDesignFile(state_, input, report)
                                : CheckLevelNetworkFile(state_, input, report);
    EXPECT_EQ(errors == 0, c.checked);
    const JobResult r = c.design ? DesignLevellingNetwork(state_, lib_, host_, input, clock_)
                                 : AdjustLevellingNetwork(state_, lib_, host_, input, clock_);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0].text, r.message);
    EXPECT_EQ(r.message.substr(0, c.message.size()), c.message) << Tcvn3ToUtf8(r.message);
    EXPECT_EQ(Bytes(Path("NET.DC")), "old report");
    EXPECT_EQ(Bytes(Path("NET.HHH")), "old list");
    EXPECT_EQ(Files(), (std::vector<std::string>{"NET.DC", "NET.HHH", "net.txt"}));
  }
}

TEST_F(LevelJobTest, RefusedPathsAndUnwritableListsFail) {
  const std::string file = Bytes(kFixtures + "constrained.txt");
  // A file name without an extension has no result name.
  const JobResult noDot = AdjustLevellingNetwork(state_, lib_, host_, Put("net", file), clock_);
  EXPECT_FALSE(noDot.ok);
  EXPECT_EQ(noDot.message.rfind(T("Tên tệp không có phần mở rộng: "), 0), 0u);

  // The list cannot replace a folder of its name: the job fails and the report
  // of an earlier run stays as it was, byte for byte.
  Put("NET.DC", "earlier report\r\n");
  fs::create_directory(Path("NET.HHH"));
  const JobResult r = AdjustLevellingNetwork(state_, lib_, host_, Put("net.txt", file), clock_);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, T("Không ghi được tệp kết quả: ") + PathForMessage(Path("NET.HHH")) +
                           T(" (tên này không dẫn tới một tệp thông thường)"));
  EXPECT_TRUE(fs::is_directory(Path("NET.HHH")));
  EXPECT_EQ(Bytes(Path("NET.DC")), "earlier report\r\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"NET.DC", "NET.HHH", "net", "net.txt"}));
}

// A result that is the job's own data file under another name (a symbolic or a
// hard link) is refused before anything is written: the data stays whole.
TEST_F(LevelJobTest, AResultThatIsTheDataFileIsRefused) {
  const std::string file = Bytes(kFixtures + "constrained.txt");
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    for (const std::string& name : Files()) fs::remove(Path(name));
    const std::string input = Put("net.txt", file);
    if (symbolic)
      fs::create_symlink("net.txt", Path("NET.DC"));
    else
      fs::create_hard_link(input, Path("NET.DC"));
    const JobResult r = AdjustLevellingNetwork(state_, lib_, host_, input, clock_);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, T("Không ghi được tệp kết quả: ") + PathForMessage(Path("NET.DC")) +
                             T(" (tệp kết quả chính là tệp dữ liệu của lần chạy này)"));
    EXPECT_EQ(Bytes(input), file);
    EXPECT_EQ(Files(), (std::vector<std::string>{"NET.DC", "net.txt"}));
  }
}

// A job's results land in the folder it read its data from, and are computed
// from the network there, whatever is done to the path: its folder p exchanged
// in one step with q, another network's, just after the job found its
// results' folder and before it read its data, or while it computes. q's
// network, its earlier list, and the file elsewhere that q's report is a link
// to, keep their text; p's results are those of an undisturbed run, P's
// height in the list that of p's network (A 10.000 + 1.000, less half the
// closure 10 + 1.000 + 1.006 - 12.000: 10.997; q's B at 12.100 gives 11.047).
TEST_F(LevelJobTest, ResultsLandInTheFolderTheJobStartedIn) {
  struct Case {
    const char* name;
    const char* input;
    int (*check)(EngineState&, const std::string&, std::string&);
    JobResult (*job)(EngineState&, Library&, Host&, const std::string&, JobClock&);
    std::vector<std::string> results;
  } cases[] = {
      {"adjustment", "constrained.txt", CheckLevelNetworkFile, AdjustLevellingNetwork, {"NET.DC", "NET.HHH"}},
      {"design", "design.txt", CheckLevelDesignFile, DesignLevellingNetwork, {"NET.DC"}},
  };
  // Checked first, as the dialog does.
  const auto run = [&](const Case& c, Host& host, const fs::path& input) {
    EngineState state;
    std::string report;
    EXPECT_EQ(c.check(state, input.string(), report), 0) << Tcvn3ToUtf8(report);
    return c.job(state, lib_, host, input.string(), clock_);
  };
  for (const bool found : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (found ? ", swapped once found" : ", swapped computing"));
      const fs::path base = dir_ / (std::string(c.name) + (found ? "-found" : ""));
      const fs::path p = base / "p", q = base / "q", keep = base / "keep", alone = base / "alone";
      for (const fs::path& d : {p, q, keep, alone}) fs::create_directories(d);
      const std::string data = Bytes(kFixtures + c.input);
      // q's own network: another title, and B 0.100 m higher.
      std::string other = "Other" + data.substr(data.find("\r\n"));
      if (const size_t b = other.find("\r\n3 12.000\r\n"); b != std::string::npos)
        other.replace(b + 4, 6, "12.100");
      ASSERT_TRUE(WriteFileAtomic((p / "NET.TXT").string(), data));
      ASSERT_TRUE(WriteFileAtomic((alone / "NET.TXT").string(), data));
      ASSERT_TRUE(WriteFileAtomic((q / "NET.TXT").string(), other));
      ASSERT_TRUE(WriteFileAtomic((q / "NET.HHH").string(), "q's list\r\n"));
      ASSERT_TRUE(WriteFileAtomic((keep / "A.DC").string(), "q's report\r\n"));
      fs::create_symlink("../keep/A.DC", q / "NET.DC");

      RecordingHost undisturbed;
      ASSERT_TRUE(run(c, undisturbed, alone / "NET.TXT").ok);

      const JobResult r =
          test::RunWithFoldersSwapped(found, p, q, [&](Host& host) { return run(c, host, p / "NET.TXT"); });
      EXPECT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
      // p's folder is now named q, and q's p.
      for (const std::string& name : c.results)
        EXPECT_EQ(Bytes((q / name).string()), Bytes((alone / name).string())) << name;
      if (c.results.size() > 1) {
        const std::string list = Bytes((q / "NET.HHH").string());
        EXPECT_NE(list.find("10.997\r\n"), std::string::npos) << list;
        EXPECT_EQ(list.find("11.047"), std::string::npos) << list;
      }
      EXPECT_EQ(Bytes((p / "NET.TXT").string()), other);
      EXPECT_EQ(Bytes((p / "NET.HHH").string()), "q's list\r\n");
      EXPECT_TRUE(fs::is_symlink(p / "NET.DC"));
      EXPECT_EQ(Bytes((keep / "A.DC").string()), "q's report\r\n");
    }
  }
}

// A result that cannot be written where its path leads as the job starts
// fails then, before the data is read, with the message its save would give.
TEST_F(LevelJobTest, AnUnreachableResultFailsBeforeTheJobComputes) {
  const std::string input = Put("net.txt", Bytes(kFixtures + "constrained.txt"));
  fs::create_symlink("gone/A.DC", Path("NET.DC"));
  const JobResult r = AdjustLevellingNetwork(state_, lib_, host_, input, clock_);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, T("Không ghi được tệp kết quả: ") + PathForMessage(Path("NET.DC")) +
                           T(" (không có thư mục chứa tệp)"));
  EXPECT_TRUE(host_.progress.empty());
  EXPECT_EQ(Files(), (std::vector<std::string>{"NET.DC", "net.txt"}));
}

// Result names as long as the file system allows are written, whatever the
// temporary files are called.
TEST_F(LevelJobTest, LongInputNamesGetBothResults) {
  const std::string stem(251, 'n');  // the result names take 255 bytes
  const std::string input = Put(stem + ".txt", Bytes(kFixtures + "constrained.txt"));
  ASSERT_TRUE(AdjustLevellingNetwork(state_, lib_, host_, input, clock_).ok);
  std::string upper(251, 'N');
  EXPECT_TRUE(fs::is_regular_file(Path(upper + ".DC")));
  EXPECT_TRUE(fs::is_regular_file(Path(upper + ".HHH")));
  EXPECT_EQ(Files().size(), 3u);
}

// ---------------------------------------------------------------------------
// The headless runner

TEST_F(LevelJobTest, QjobChecksThenRunsTheJobLikeTheDialog) {
  const std::string qjob = std::string(QUORVIL_LIB_DIR) + "/qjob";
  const std::string input = Put("net.txt", Bytes(kFixtures + "constrained.txt"));
  const test::Output out{Path("out.txt"), Path("err.txt")};
  const auto run = [&out](const std::vector<std::string>& args) {
    return test::ExitCode(test::RunProgram(args, out));
  };
  EXPECT_EQ(run({qjob, "adjust-level", input, "AdjustMethod=2", "dcKieuLuoi=2", "nDecimal=0.000",
                 "time=08:15:00", "date=21/03/2024"}),
            0)
      << Bytes(Path("err.txt"));
  EXPECT_NE(Bytes(Path("out.txt")).find("Tổng số dòng lỗi cú pháp: 0"), std::string::npos);
  EXPECT_EQ(Bytes(Path("NET.DC")), Bytes(kFixtures + "constrained_dc.golden"));
  EXPECT_EQ(Bytes(Path("NET.HHH")), Bytes(kFixtures + "constrained_hhh.golden"));

  // A file with errors: the check report, status 1, no job.
  const std::string bad = Put("bad.txt", DataFile("Bad\n1 1 1 5\n1 x\nA\nP\n1 1 2 1.0 1\n"));
  EXPECT_EQ(run({qjob, "adjust-level", bad}), 1);
  EXPECT_NE(Bytes(Path("out.txt")).find("Dòng 3:"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("BAD.DC")));

  // Line 2 with K or m0 not above 0: the check refuses it and neither job runs.
  const struct {
    const char* job;
    const char* file;
    const char* message;
  } refused[] = {
      {"adjust-level", "Bad\n1 1 1 -2\n1 10.0\nA\nP\n1 1 2 1.0 1\n",
       "Phần tử 4: Hệ số sai số khép giới hạn <= 0"},
      {"adjust-level", "Bad\n1 1 1 0\n1 10.0\nA\nP\n1 1 2 1.0 1\n",
       "Phần tử 4: Hệ số sai số khép giới hạn <= 0"},
      {"design-level", "Bad\n1 1 1 -2\n1 10.0\nA\nP\n1 1 2 1.0\n",
       "Phần tử 4: Sai số trọng số đơn vị <= 0"},
      {"design-level", "Bad\n1 1 1 0\n1 10.0\nA\nP\n1 1 2 1.0\n",
       "Phần tử 4: Sai số trọng số đơn vị <= 0"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.job) + " " + c.file);
    const std::string sigma = Put("sigma.txt", DataFile(c.file));
    EXPECT_EQ(run({qjob, c.job, sigma}), 1);
    EXPECT_NE(Bytes(Path("out.txt")).find(c.message), std::string::npos) << Bytes(Path("out.txt"));
    EXPECT_FALSE(fs::exists(Path("SIGMA.DC")));
    EXPECT_FALSE(fs::exists(Path("SIGMA.HHH")));
  }

  // A job that fails: its message on stderr, status 2.
  const std::string lone = Put("lone.txt", DataFile("Lone\n1 2 1 5\n1 10.0\nA\nP\nQ\n1 1 2 1.0 1\n"));
  EXPECT_EQ(run({qjob, "adjust-level", lone}), 2);
  EXPECT_NE(Bytes(Path("err.txt")).find("Thiếu điều kiện, không tính được độ cao gần đúng!"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(Path("LONE.DC")));
}

}  // namespace
}  // namespace qv
