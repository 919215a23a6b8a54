// Survey-cycle files and the settlement and displacement tables.
#include "deformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../common/tests/temp_folder.h"
#include "../../engine/tests/recording_host.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(QUORVIL_FIXTURES) + "/";

// A text as the program writes it: TCVN3 with CR LF.
std::string Tcvn(std::string_view utf8) {
  std::string out;
  for (char c : T(utf8)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A golden file is kept as UTF-8 with LF, so that it can be read and checked by eye.
std::string Golden(const std::string& name) {
  std::string content;
  EXPECT_TRUE(ReadFileBytes(kFixtures + name, content)) << name;
  return Tcvn(content);
}

class RecordingView : public ReportSink {
 public:
  void SetViewText(const std::string& t) override { text = t, ++sets; }
  void AppendViewText(const std::string& t) override { text += t; }
  std::string text = "old";
  int sets = 0;
};

class DeformationTest : public ::testing::Test {
 protected:
  test::TempFolder folder_{"qv_deformation"};
  const fs::path& dir_ = folder_.Dir();

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Put(const std::string& name, std::string_view utf8) {
    EXPECT_TRUE(WriteFileAtomic(Path(name), mark_ + Tcvn(utf8)));
    return Path(name);
  }
  // A height list as the levelling adjustment writes it, with the user's cycle name.
  std::string Heights(const std::string& file, const std::string& name, const std::string& date,
                      const std::vector<std::pair<std::string, double>>& points) {
    std::string s = "Chu kỳ:    " + name + "\nSố điểm:  " + std::to_string(points.size()) +
                    "\nNgày đo:   " + date + "\n";
    int i = 0;
    for (const auto& [n, h] : points) {
      char line[80];
      std::snprintf(line, sizeof line, "%4d    %-8s %14.4f\n", ++i, n.c_str(), h);
      s += line;
    }
    return Put(file, s);
  }
  std::string Coordinates(const std::string& file, const std::string& name,
                          const std::string& date,
                          const std::vector<std::tuple<std::string, double, double>>& points) {
    std::string s = "Chu kỳ:    " + name + "\nSố điểm:  " + std::to_string(points.size()) +
                    "\nNgày đo:   " + date + "\n";
    int i = 0;
    for (const auto& [n, x, y] : points) {
      char line[96];
      std::snprintf(line, sizeof line, "%4d   %-8s %13.4f %13.4f\n", ++i, n.c_str(), x, y);
      s += line;
    }
    return Put(file, s);
  }

  // The cycles of settlement_three_cycles.golden (its groups are the test's).
  TableRunFiles SettlementThreeCycles() {
    TableRunFiles f;
    f.Base = Heights("1.HHH", "I", "01/01/2009", {{"M1", 5.0}, {"M2", 6.0}, {"M3", 7.0}});
    f.Previous = Heights("2.HHH", "II", "01/04/2009", {{"M1", 4.9970}, {"M2", 5.9990}});
    f.Current = Heights("3.HHH", "III", "16/07/2009",
                        {{"M1", 4.9950}, {"M2", 5.9984}, {"M3", 7.0030}});
    return f;
  }
  // The files of displacement_two_cycles.golden.
  TableRunFiles DisplacementTwoCycles() {
    TableRunFiles f;
    f.Base = Coordinates("1.OXY", "1", "01/05/2009",
                         {{"P1", 1000, 2000}, {"P2", 1100, 2100}, {"P3", 1200, 2200}});
    f.Current = Coordinates("2.OXY", "2", "01/06/2009",
                            {{"P1", 1000, 2000.010}, {"P2", 1099.997, 2100.004}, {"P3", 1200.002, 2200},
                             {"P4", 5, 5}});
    // P1 30.00 (30 degrees), P2 45.30 (45 degrees 30 minutes), P3 0.00 (no direction).
    f.Group = Put("dir.txt", "P1 30.00\nP2 45.30\nP3 0.00\n\nP1 P2 P3\n");
    return f;
  }

  DeformationAnalysis d_;
  RecordingView view_;
  RecordingHost host_;
  std::string mark_;  // put before every file, as a Windows editor may
};

// ---------------------------------------------------------------------------
// Cycle files

TEST_F(DeformationTest, CycleNameDateAndPoints) {
  struct Case {
    const char* line1;
    bool coordinates;
    const char* name;
  };
  const Case cases[] = {
      {"Chu kỳ:    3", false, "3"},   {"Chu kỳ:    II", false, "II"},
      {"Chu kỳ:    II", true, "0"},   {"Chu kỳ:\t2.5", true, "2.5"},
      {"Chu kỳ:    3", true, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1);
    const std::string path =
        Put("c.txt", std::string(c.line1) + "\nSố điểm: 2\nNgày đo:   01/06/2009\n"
                                            "1 P1 10.5 20.5\n2 P2 -1000 5\n\nmore text\n");
    d_.ClearPointTable();
    d_.SizeHeightCycles(3);
    d_.SizeCoordinateCycles(3);
    std::string message;
    ASSERT_TRUE(c.coordinates ? d_.ReadCoordinateCycleFile(1, path, message)
                              : d_.ReadHeightCycleFile(1, path, message));
    const DeformationCycle& cy = (c.coordinates ? d_.CoordinateCycles : d_.HeightCycles)[1];
    EXPECT_EQ(cy.Name, c.name);
    EXPECT_EQ(cy.DateText, "01/06/2009");
    EXPECT_DOUBLE_EQ(cy.Time, 1.0 / 30 + 6 + 12 * 2009);
    // The list ends at the empty line; -1000 is a point the cycle lacks.
    ASSERT_EQ(d_.CyclePointCount(), 2);
    EXPECT_TRUE(cy.Has(1));
    EXPECT_DOUBLE_EQ(cy.Value(1), 10.5);
    if (c.coordinates) {
      EXPECT_DOUBLE_EQ(cy.ValueY(1), 20.5);
    }
    EXPECT_FALSE(cy.Has(2));
  }
}

TEST_F(DeformationTest, PointTableGrowsOverCycles) {
  d_.SizeHeightCycles(3);
  std::string m;
  ASSERT_TRUE(d_.ReadHeightCycleFile(1, Heights("a", "1", "1-5-2009", {{"A", 1}, {"B", 2}}), m));
  ASSERT_TRUE(d_.ReadHeightCycleFile(2, Heights("b", "2", "1/6/2009", {{"C", 3}, {"B", 4}}), m));
  EXPECT_EQ(d_.CyclePointNames, (std::vector<std::string>{"", "A", "B", "C"}));
  EXPECT_EQ(d_.HeightCycles[1].DateText, "1/5/2009");
  EXPECT_FALSE(d_.HeightCycles[1].Has(3));  // grown when cycle 2 added C
  EXPECT_FALSE(d_.HeightCycles[2].Has(1));
  EXPECT_DOUBLE_EQ(d_.HeightCycles[2].Value(2), 4);
  EXPECT_EQ(d_.FindPoint("b"), 0);  // names compare with case
}

TEST_F(DeformationTest, BadCycleFilesAreRefusedWithTheirLine) {
  struct Case {
    const char* content;
    bool coordinates;
    const char* message;
  };
  const Case cases[] = {
      {"Chu kỳ: 1\nSố điểm: 1\n", false, "không phải là tệp chu kỳ"},
      {"Chu kỳ: 1\nSố điểm: 1\nNgày đo: 01/06/xx\n1 A 1\n", false, "dòng 3: thiếu ngày đo"},
      {"Chu kỳ: 1\nSố điểm: 1\nNgày đo:\n1 A 1\n", false, "dòng 3: thiếu ngày đo"},
      {"Chu kỳ: 1\nSố điểm: 2\nNgày đo: 01/06/2009\n1 A 1\n2 B\n", false, "dòng 5: thiếu độ cao"},
      {"Chu kỳ: 1\nSố điểm: 1\nNgày đo: 01/06/2009\n1 A 1,5\n", false, "dòng 4: độ cao không"},
      {"Chu kỳ: 1\nSố điểm: 1\nNgày đo: 01/06/2009\n1 A 1 2\n2 B 1\n", true, "dòng 5: thiếu tọa độ"},
      {"Chu kỳ: 1\nSố điểm: 1\nNgày đo: 01/06/2009\n1 A 1 y\n", true, "dòng 4: tọa độ không"},
  };
  d_.SizeHeightCycles(3);
  d_.SizeCoordinateCycles(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string path = Put("bad.HHH", c.content);
    std::string message;
    EXPECT_FALSE(c.coordinates ? d_.ReadCoordinateCycleFile(1, path, message)
                               : d_.ReadHeightCycleFile(1, path, message));
    EXPECT_NE(Tcvn3ToUtf8(message).find(c.message), std::string::npos) << Tcvn3ToUtf8(message);
    EXPECT_EQ(d_.CyclePointCount(), 0);
  }
  std::string message;
  EXPECT_FALSE(d_.ReadHeightCycleFile(1, Path("none.HHH"), message));
  EXPECT_EQ(Tcvn3ToUtf8(message),
            "Không đọc được tệp: " + Tcvn3ToUtf8(PathForMessage(Path("none.HHH"))));
}

// ---------------------------------------------------------------------------
// Settlement

TEST_F(DeformationTest, SettlementTableOfTwoCyclesIsTheGolden) {
  TableRunFiles f;
  f.Base = Heights("base.HHH", "1", "01/05/2009", {{"A", 10.0}, {"B", 20.0}});
  f.Current = Heights("cur.HHH", "2", "01/06/2009", {{"B", 19.998}, {"C", 30.0}});
  ASSERT_TRUE(d_.ComputeSettlementParameters(f, view_, host_));
  EXPECT_EQ(view_.text, Golden("settlement_two_cycles.golden"));
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(DeformationTest, SettlementOfThreeCyclesWithGroupsIsTheGolden) {
  TableRunFiles f = SettlementThreeCycles();
  f.Group = Put("group.txt", "");
  f.GroupText = T("  \r\nM3 M1\r\nM4\r\n \t\r\nM2 M2  ");
  f.GroupTextEdited = true;
  ASSERT_TRUE(d_.ComputeSettlementParameters(f, view_, host_));
  EXPECT_EQ(view_.text, Golden("settlement_three_cycles.golden"));
  // The edited text went to the group file, blanks trimmed, empty first line kept.
  std::string group;
  ASSERT_TRUE(ReadFileBytes(f.Group, group));
  EXPECT_EQ(group, T("\r\nM3 M1\r\nM4\r\n \t\r\nM2 M2"));
}

// The statistics rows of one column, as (mean, largest, smallest, range) of S.
std::vector<std::string> StatisticsS(const std::string& table) {
  std::vector<std::string> out;
  for (const std::string& line : SplitLines(table)) {
    const std::string row(TrimBlanks(line));
    for (const char* label : {"Trung bình:", "Lớn nhất  :", "Nhỏ nhất  :", "Độ lệch   :"}) {
      if (row.find(T(label)) == std::string::npos) continue;
      std::vector<std::string> cells;
      SplitFields(row, "|", cells);
      out.push_back(std::string(TrimBlanks(cells[3])));
    }
  }
  return out;
}

TEST_F(DeformationTest, SettlementStatisticsTakeTheExtremeOfLargerMagnitude) {
  struct Case {
    std::vector<double> settlementsMm;
    std::vector<std::string> stats;
  };
  const Case cases[] = {
      {{-5, -3, -1}, {"-3.0", "-5.0", "-1.0", "-4.0"}},
      {{5, -3}, {"1.0", "5.0", "-3.0", "8.0"}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, double>> base, cur;
    for (size_t i = 0; i < c.settlementsMm.size(); ++i) {
      const std::string n = std::string("P") + std::to_string(i + 1);
      base.push_back({n, 100});
      cur.push_back({n, 100 + c.settlementsMm[i] / 1000});
    }
    TableRunFiles f;
    f.Base = Heights("b.HHH", "1", "01/05/2009", base);
    f.Current = Heights("c.HHH", "2", "01/06/2009", cur);
    ASSERT_TRUE(d_.ComputeSettlementParameters(f, view_, host_));
    EXPECT_EQ(StatisticsS(view_.text), c.stats);
  }
}

TEST_F(DeformationTest, SettlementSpeedOverEqualTimesOverflowsItsCell) {
  TableRunFiles f;
  f.Base = Heights("b.HHH", "1", "01/05/2009", {{"A", 1}});
  f.Current = Heights("c.HHH", "2", "01/05/2009", {{"A", 1.0001}});
  ASSERT_TRUE(d_.ComputeSettlementParameters(f, view_, host_));
  EXPECT_NE(view_.text.find("|    0.1|******|"), std::string::npos);
}

TEST_F(DeformationTest, RunsWithoutBaseOrCurrentOrWithABadFileLeaveTheView) {
  TableRunFiles f;
  f.Base = Heights("b.HHH", "1", "01/05/2009", {{"A", 1}});
  EXPECT_FALSE(d_.ComputeSettlementParameters(f, view_, host_));
  EXPECT_TRUE(host_.messages.empty());
  f.Current = Put("c.HHH", "Chu kỳ: 2\n");
  EXPECT_FALSE(d_.ComputeSettlementParameters(f, view_, host_));
  EXPECT_FALSE(d_.ComputeDisplacementParameters(f, view_, host_));
  EXPECT_EQ(host_.messages.size(), 2u);
  // An unedited group text leaves the group file alone; a missing one is reported.
  f.Current = Heights("c.HHH", "2", "01/06/2009", {{"A", 1}});
  f.Group = Path("missing.txt");
  f.GroupText = T("A");
  EXPECT_FALSE(d_.ComputeSettlementParameters(f, view_, host_));
  EXPECT_FALSE(fs::exists(f.Group));
  EXPECT_EQ(view_.text, "old");
  EXPECT_EQ(Tcvn3ToUtf8(host_.messages.back().text),
            "Không đọc được tệp: " + Tcvn3ToUtf8(PathForMessage(f.Group)));
}

// ---------------------------------------------------------------------------
// Displacement

// Cycle and group files that a Windows editor saved with a byte-order mark
// give the tables of the same files without it.
TEST_F(DeformationTest, AByteOrderMarkIsReadAsNothing) {
  mark_ = "\xEF\xBB\xBF";
  TableRunFiles h = SettlementThreeCycles();
  // The group file's first line is empty: the mark alone must not make it a group.
  h.Group = Put("group.txt", "\nM3 M1\nM4\n \t\nM2 M2");
  ASSERT_TRUE(d_.ComputeSettlementParameters(h, view_, host_));
  EXPECT_EQ(view_.text, Golden("settlement_three_cycles.golden"));

  ASSERT_TRUE(d_.ComputeDisplacementParameters(DisplacementTwoCycles(), view_, host_));
  EXPECT_EQ(view_.text, Golden("displacement_two_cycles.golden"));
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(DeformationTest, DisplacementWithDirectionsAndGroupsIsTheGolden) {
  ASSERT_TRUE(d_.ComputeDisplacementParameters(DisplacementTwoCycles(), view_, host_));
  EXPECT_EQ(view_.text, Golden("displacement_two_cycles.golden"));
  EXPECT_DOUBLE_EQ(d_.Direction("P2"), (45 * 3600 + 30 * 60) / kRho);
  EXPECT_EQ(d_.Direction("P4"), 0);
}

TEST_F(DeformationTest, DisplacementOfThreeCyclesIsTheGolden) {
  TableRunFiles f;
  f.Base = Coordinates("1.OXY", "1", "01/01/2009", {{"K1", 500, 600}, {"K2", 700, 800}});
  f.Previous = Coordinates("2.OXY", "2", "01/03/2009", {{"K1", 500.002, 600.001}});
  f.Current = Coordinates("3.OXY", "3", "01/05/2009",
                          {{"K1", 500.004, 599.998}, {"K2", 700.001, 800.001}});
  // A group file whose first line is empty: a directions table without rows.
  f.Group = Put("g.txt", "");
  f.GroupText = T("\r\nK2 K1");
  f.GroupTextEdited = true;
  ASSERT_TRUE(d_.ComputeDisplacementParameters(f, view_, host_));
  EXPECT_EQ(view_.text, Golden("displacement_three_cycles.golden"));
}

// A displacement of 3 mm north and 3 mm west of the file's coordinates lies a hair
// short of 315 degrees: its direction prints as whole degrees, not as 60 seconds.
TEST_F(DeformationTest, DisplacementDirectionCarriesSecondsThatRoundTo60) {
  TableRunFiles f;
  f.Base = Coordinates("1.OXY", "1", "01/01/2009", {{"K1", 500, 600}});
  f.Current = Coordinates("2.OXY", "2", "01/02/2009", {{"K1", 500.003, 599.997}});
  ASSERT_TRUE(d_.ComputeDisplacementParameters(f, view_, host_));
  EXPECT_NE(view_.text.find("|   3.0|  -3.0|   4.2|315 00 00.00|"), std::string::npos) << view_.text;
  EXPECT_EQ(view_.text.find("60.00"), std::string::npos);
}

TEST_F(DeformationTest, DirectionLineWithoutItsDirectionIsReported) {
  TableRunFiles f;
  f.Base = Coordinates("1.OXY", "1", "01/01/2009", {{"K1", 500, 600}});
  f.Current = Coordinates("2.OXY", "2", "01/02/2009", {{"K1", 500, 600}});
  f.Group = Put("g.txt", "K1 10.00\nK2\n\nK1\n");
  EXPECT_FALSE(d_.ComputeDisplacementParameters(f, view_, host_));
  EXPECT_EQ(view_.text, "old");
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(Tcvn3ToUtf8(host_.messages[0].text).find("dòng 2: thiếu hướng"), std::string::npos);
}

// A direction is degrees and minutes as d.mm: a decimal comma, minutes of 60 or more
// and a fraction are refused with a message naming the file and the line, and no
// table is shown; the same line mended gives the tables.
TEST_F(DeformationTest, DirectionThatIsNoDegreesAndMinutesIsRefusedWithItsLine) {
  TableRunFiles f;
  f.Base = Coordinates("1.OXY", "1", "01/01/2009", {{"K1", 500, 600}, {"K2", 700, 800}});
  f.Current = Coordinates("2.OXY", "2", "01/02/2009", {{"K1", 500.004, 600}, {"K2", 700, 800.002}});
  const std::string decimal = ": cần một số, dùng dấu chấm \".\" làm dấu thập phân.";
  const std::string minutes =
      ": cần độ và phút dạng độ.phút, số phút (hai chữ số sau dấu chấm) nhỏ hơn 60.";
  const struct {
    const char* typed;
    const std::string& why;
  } cases[] = {{"90,15", decimal}, {"45.75", minutes}, {"1/2", decimal}, {"-10.60", minutes}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    host_.messages.clear();
    view_ = RecordingView();
    f.Group = Put("g.txt", std::string("K1 10.00\nK2 ") + c.typed + "\n\nK1 K2\n");
    EXPECT_FALSE(d_.ComputeDisplacementParameters(f, view_, host_));
    EXPECT_EQ(view_.text, "old");
    EXPECT_EQ(view_.sets, 0);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(Tcvn3ToUtf8(host_.messages[0].text),
              "Tệp " + Tcvn3ToUtf8(PathForMessage(f.Group)) + ", dòng 2, hướng chuyển dịch" + c.why);
  }
  host_.messages.clear();
  f.Group = Put("g.txt", "K1 10.00\nK2 45.59\n\nK1 K2\n");
  ASSERT_TRUE(d_.ComputeDisplacementParameters(f, view_, host_));
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(view_.sets, 1);
  EXPECT_DOUBLE_EQ(d_.Direction("K2"), (45 * 3600 + 59 * 60) / kRho);
}

}  // namespace
}  // namespace qv
