// Survey-cycle files and the settlement and displacement tables.
#include "deformation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../common/tests/not_data.h"
#include "../../common/tests/temp_folder.h"
#include "../../engine/tests/recording_host.h"
#include "deformation_sheets.h"
#include "drawing.h"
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
    // P1 30.00 (30 degrees), P2 45.30 (45 degrees 30 minutes), P3 0.00 (north).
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
}

// Every file a run reads (the cycles of a table run, its group file, a drawing
// run's configuration and the cycles it names) is read as a job reads its
// data. Names that are no such file are said to be what they are, a FIFO never
// waited on, a file of 40 GB (sparse) refused by its size, one of too many
// lines by its lines; a link a teammate put in the team's folder (anyone may
// write it) is refused for the link, whether it leads to the user's private
// file or to nothing. Nothing of such a file is computed, shown or drawn.
TEST_F(DeformationTest, EveryFileARunReadsIsReadAsAJobReadsItsData) {
  const std::string base = Heights("base.HHH", "1", "01/05/2009", {{"A", 10.0}, {"B", 20.0}});
  const std::string current = Heights("cur.HHH", "2", "01/06/2009", {{"A", 9.998}, {"B", 19.999}});
  // The user's own files in a private folder, each a good file of its kind.
  const fs::path priv = dir_ / "riêng", team = dir_ / "nhóm";
  fs::create_directory(priv);
  fs::permissions(priv, fs::perms::owner_all);
  fs::create_directory(team);
  fs::permissions(team, fs::perms::all);
  fs::copy_file(base, priv / "NET.HHH");
  fs::copy_file(base, priv / "base.HHH");
  fs::copy_file(current, priv / "cur.HHH");
  const std::string config = Put("matcat.txt", "200\n1000\n2\nbase.HHH\ncur.HHH\nS:A B\n");
  fs::copy_file(config, priv / "NET.CFG");
  ASSERT_TRUE(WriteFileAtomic((priv / "NET.TXT").string(), "A B\r\n"));
  const auto shown = [](const std::string& path) { return Tcvn3ToUtf8(PathForMessage(path)); };
  // A teammate's link in the team's folder to `target`: the jobs' reason.
  const auto teammates = [&](const char* name, const fs::path& target) {
    const fs::path link = team / name;
    fs::create_symlink(target, link);
    return test::NotData{link.string(), "liên kết " + shown(link.string()) +
                                            " nằm trong thư mục người khác cũng ghi được; liên kết này dẫn tới: " +
                                            shown(target.string())};
  };
  const std::string many = Path("nhieu.txt");
  { std::ofstream(many, std::ios::binary) << std::string(kMostDataLines + 1, '\n'); }
  std::vector<test::NotData> names = test::MakeNotData(Path("lon.txt"), Path("ong.txt"), Path("thumuc.txt"), "");
  ASSERT_EQ(names.size(), 3u);
  names.push_back({many, "tệp có quá nhiều dòng: " + std::to_string(kMostDataLines + 1) +
                             " dòng, tệp dữ liệu không được quá " + std::to_string(kMostDataLines) + " dòng"});
  names.push_back(teammates("NET.HHH", priv / "NET.HHH"));
  names.push_back(teammates("NET.TXT", priv / "NET.TXT"));
  names.push_back(teammates("NET.CFG", priv / "NET.CFG"));
  names.push_back(teammates("KHONG.HHH", priv / "KHONG.HHH"));
  names.push_back({Path("none.txt"), ""});

  draw::NullDrawingHost drawingHost;
  draw::Drawing drawing(&drawingHost);
  ASSERT_TRUE(drawing.InitKestDrawing());
  // Each reader given `path`: false when nothing was computed, shown or drawn.
  const struct Reader {
    const char* what;
    const char* own;  // a good file of its kind in the user's private folder
    std::function<bool(const std::string& path)> read;
  } readers[] = {
      {"a table run's base cycle", "NET.HHH",
       [&](const std::string& path) {
         TableRunFiles f;
         f.Base = path;
         f.Current = current;
         return d_.ComputeSettlementParameters(f, view_, host_) || view_.text != "old";
       }},
      {"a table run's group file", "NET.TXT",
       [&](const std::string& path) {
         TableRunFiles f;
         f.Base = base;
         f.Current = current;
         f.Group = path;
         return d_.ComputeSettlementParameters(f, view_, host_) || view_.text != "old";
       }},
      {"a drawing run's configuration", "NET.CFG",
       [&](const std::string& path) {
         DrawingRunInput in;
         in.ConfigPath = path;
         in.ProgramFolder = QUORVIL_BIN_DIR;
         return RunDeformationDrawing(in, d_, drawing, host_) || drawing.EntityCount() != 0;
       }},
      {"a cycle the configuration names", "cur.HHH",
       [&](const std::string& path) {
         DrawingRunInput in;
         in.ConfigPath = Put("cycles.txt", "200\n1000\n2\nbase.HHH\n" +
                                               fs::path(path).lexically_relative(dir_).string() + "\nS:A B\n");
         in.ProgramFolder = QUORVIL_BIN_DIR;
         return RunDeformationDrawing(in, d_, drawing, host_) || drawing.EntityCount() != 0;
       }},
  };
  for (const Reader& reader : readers) {
    for (const test::NotData& n : names) {
      SCOPED_TRACE(std::string(reader.what) + ": " + n.path);
      host_.messages.clear();
      view_.text = "old";
      ASSERT_TRUE(drawing.InitKestDrawing());
      EXPECT_FALSE(reader.read(n.path));
      EXPECT_EQ(host_.messages.size(), 1u);
      if (host_.messages.empty()) continue;
      EXPECT_EQ(Tcvn3ToUtf8(host_.messages.back().text),
                n.reason.empty() ? "Không có tệp: " + shown(n.path)
                                 : "Không đọc được tệp: " + shown(n.path) + " (" + n.reason + ")");
    }
  }
  // The same files of the user's own, read as before.
  host_.messages.clear();
  for (const Reader& reader : readers) EXPECT_TRUE(reader.read((priv / reader.own).string())) << reader.what;
  EXPECT_TRUE(host_.messages.empty()) << Tcvn3ToUtf8(host_.messages.empty() ? "" : host_.messages[0].text);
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

// The statistics rows of a table's cell `cell` (3: S of the first column, 4: its
// V, 5 and 6 those of the second), as (mean, largest, smallest, range).
std::vector<std::string> Statistics(const std::string& table, size_t cell = 3) {
  std::vector<std::string> out;
  for (const std::string& line : SplitLines(table)) {
    const std::string row(TrimBlanks(line));
    for (const char* label : {"Trung bình:", "Lớn nhất  :", "Nhỏ nhất  :", "Độ lệch   :"}) {
      if (row.find(T(label)) == std::string::npos) continue;
      std::vector<std::string> cells;
      SplitFields(row, "|", cells);
      out.push_back(std::string(TrimBlanks(cells.at(cell))));
    }
  }
  return out;
}

// The cells after the name of the first row of the point `name` (heights, then
// the columns' S and V, or the displacement cells), blanks trimmed.
std::vector<std::string> RowCells(const std::string& table, const std::string& name) {
  for (const std::string& line : SplitLines(table)) {
    std::vector<std::string> cells;
    const int n = SplitFields(TrimBlanks(line), "|", cells);
    if (n < 3 || TrimBlanks(cells[3]) != name) continue;
    std::vector<std::string> out;
    for (int i = 4; i < n; ++i) out.push_back(std::string(TrimBlanks(cells[i])));
    return out;
  }
  return {};
}

TEST_F(DeformationTest, SettlementStatisticsTakeTheExtremeOfLargerMagnitude) {
  struct Case {
    std::vector<double> settlementsMm;
    std::vector<std::string> stats;
  };
  // The extremes start from the first value, also beyond a hundred metres: a
  // range of -0.5 between -100001.0 and -100001.5 (the rest too wide for
  // their cells).
  const Case cases[] = {
      {{-5, -3, -1}, {"-3.0", "-5.0", "-1.0", "-4.0"}},
      {{5, -3}, {"1.0", "5.0", "-3.0", "8.0"}},
      {{-100001.0, -100001.5}, {"*******", "*******", "*******", "-0.5"}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, double>> base, cur;
    for (size_t i = 0; i < c.settlementsMm.size(); ++i) {
      const std::string n = std::string("P") + std::to_string(i + 1);
      base.push_back({n, 1000});
      cur.push_back({n, 1000 + c.settlementsMm[i] / 1000});
    }
    TableRunFiles f;
    f.Base = Heights("b.HHH", "1", "01/05/2009", base);
    f.Current = Heights("c.HHH", "2", "01/06/2009", cur);
    ASSERT_TRUE(d_.ComputeSettlementParameters(f, view_, host_));
    EXPECT_EQ(Statistics(view_.text), c.stats);
  }
}

// Cycles a day apart across a month's end count the same months (31/30 + 1 and
// 1/30 + 2), and a cycle can be dated before the one it is compared with: no
// velocity is taken over such an interval. Its cells and statistics stay empty,
// the settlements keep theirs, and a message names both cycles and their dates.
// A column over a sound interval keeps its velocities.
TEST_F(DeformationTest, NoVelocityOverAnIntervalOfZeroOrLess) {
  const std::string why =
      ": khoảng thời gian tính theo tháng (ngày/30 + tháng + 12 x năm) không lớn hơn 0, tốc "
      "độ lún V/thg giữa hai chu kỳ để trống.";
  struct Case {
    const char* what;
    const char* baseDate;
    const char* previousDate;  // empty: two cycles
    const char* currentDate;
    std::vector<std::string> cellsOfA;  // heights, then S and V of each column
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"a day apart",
       "31/01/2025",
       "",
       "01/02/2025",
       {"10.0000", "9.9980", "-2.0", ""},
       {"Chu kỳ I (31/01/2025) và chu kỳ III (01/02/2025)" + why}},
      {"dated out of order",
       "01/06/2009",
       "",
       "01/05/2009",
       {"10.0000", "9.9980", "-2.0", ""},
       {"Chu kỳ I (01/06/2009) và chu kỳ III (01/05/2009)" + why}},
      {"the previous cycle on the current one's day",
       "01/01/2009",
       "16/07/2009",
       "16/07/2009",
       {"10.0000", "10.0000", "9.9980", "-2.0", "-0.3", "-2.0", ""},
       {"Chu kỳ II (16/07/2009) và chu kỳ III (16/07/2009)" + why}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_.messages.clear();
    TableRunFiles f;
    f.Base = Heights("1.HHH", "I", c.baseDate, {{"A", 10}, {"B", 20}});
    if (*c.previousDate)
      f.Previous = Heights("2.HHH", "II", c.previousDate, {{"A", 10}, {"B", 20}});
    f.Current = Heights("3.HHH", "III", c.currentDate, {{"A", 9.998}, {"B", 19.995}});
    ASSERT_TRUE(d_.ComputeSettlementParameters(f, view_, host_));
    EXPECT_EQ(RowCells(view_.text, "A"), c.cellsOfA);
    EXPECT_EQ(view_.text.find('*'), std::string::npos);
    // The column over the empty interval: S from -2.0 and -5.0, no V.
    const size_t last = *c.previousDate ? 5 : 3;
    EXPECT_EQ(Statistics(view_.text, last),
              (std::vector<std::string>{"-3.5", "-5.0", "-2.0", "-3.0"}));
    EXPECT_EQ(Statistics(view_.text, last + 1), (std::vector<std::string>{"", "", "", ""}));
    if (*c.previousDate) {
      // -2.0 and -5.0 mm over 6.5 months (+ 0.00001): -0.31 and -0.77.
      EXPECT_EQ(Statistics(view_.text, 4),
                (std::vector<std::string>{"-0.5", "-0.8", "-0.3", "-0.5"}));
    }
    std::vector<std::string> said;
    for (const auto& m : host_.messages) said.push_back(Tcvn3ToUtf8(m.text));
    EXPECT_EQ(said, c.said);
  }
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
  EXPECT_EQ(Tcvn3ToUtf8(host_.messages.back().text), "Không có tệp: " + Tcvn3ToUtf8(PathForMessage(f.Group)));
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
  EXPECT_DOUBLE_EQ(d_.Direction("P2").value(), (45 * 3600 + 30 * 60) / kRho);
  EXPECT_EQ(d_.Direction("P4"), std::nullopt);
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

// A direction of 0.00 is north: 10 mm north is 10.0 along it and 0.0 across,
// 10 mm east 0.0 along and 10.0 across. A point that did not move has no
// direction of its own (an empty cell) and 0.0 along and across a chosen one;
// a point the direction lines do not list has dashes.
TEST_F(DeformationTest, NorthIsADirectionAndAPointThatDidNotMoveHasNone) {
  TableRunFiles f;
  f.Base = Coordinates("1.OXY", "1", "01/01/2009",
                       {{"N", 500, 600}, {"E", 700, 800}, {"S", 900, 100}, {"F", 300, 400}});
  f.Current = Coordinates(
      "2.OXY", "2", "01/02/2009",
      {{"N", 500.010, 600}, {"E", 700, 800.010}, {"S", 900, 100}, {"F", 300, 400}});
  f.Group = Put("g.txt", "N 0.00\nE 0\nS 30.00\n\nN E S F\n");
  ASSERT_TRUE(d_.ComputeDisplacementParameters(f, view_, host_));
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(d_.Direction("N"), 0.0);
  EXPECT_EQ(d_.Direction("F"), std::nullopt);
  const std::string groupTable = view_.text.substr(view_.text.rfind(T("Chuyển dịch ngang")));
  const std::vector<std::vector<std::string>> rows = {
      {"10.0", "0.0", "10.0", "0 00 00.00", "10.0", "0.0"},
      {"0.0", "10.0", "10.0", "90 00 00.00", "0.0", "10.0"},
      {"0.0", "0.0", "0.0", "", "0.0", "0.0"},
      {"0.0", "0.0", "0.0", "", "------", "------"},
  };
  const char* names[] = {"N", "E", "S", "F"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RowCells(groupTable, names[i]), rows[i]) << names[i];
  // The table of all points, before any direction is read.
  EXPECT_EQ(RowCells(view_.text, "S"),
            (std::vector<std::string>{"0.0", "0.0", "0.0", "", "------", "------"}));
}

// Points are matched by name: a cycle list that names one point twice (two
// names cut alike by an adjustment) is refused, naming the point, its two lines
// and the file, and no table is shown.
TEST_F(DeformationTest, ACycleNamingOnePointTwiceIsRefused) {
  for (const bool coordinates : {false, true}) {
    SCOPED_TRACE(coordinates);
    host_.messages.clear();
    TableRunFiles f;
    const std::string body = coordinates
                                 ? "1 MOC-2024 10 20\n2 MOC-2025 30 40\n3 MOC-2024 11 21\n"
                                 : "1 MOC-2024 10\n2 MOC-2025 30\n3 MOC-2024 11\n";
    f.Base = coordinates ? Coordinates("1.OXY", "1", "01/01/2009", {{"MOC-2024", 10, 20}})
                         : Heights("1.HHH", "1", "01/01/2009", {{"MOC-2024", 10}});
    f.Current = Put("twice.txt", "Chu kỳ: 2\nSố điểm: 3\nNgày đo: 01/02/2009\n" + body);
    EXPECT_FALSE(coordinates ? d_.ComputeDisplacementParameters(f, view_, host_)
                             : d_.ComputeSettlementParameters(f, view_, host_));
    EXPECT_EQ(view_.text, "old");
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(Tcvn3ToUtf8(host_.messages[0].text),
              "Tệp " + Tcvn3ToUtf8(PathForMessage(f.Current)) +
                  ", dòng 6: điểm MOC-2024 đã có ở dòng 4; mỗi điểm chỉ được ghi một lần trong "
                  "tệp chu kỳ.");
  }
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
  EXPECT_DOUBLE_EQ(d_.Direction("K2").value(), (45 * 3600 + 59 * 60) / kRho);
}

}  // namespace
}  // namespace qv
