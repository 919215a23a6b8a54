#include "spatial_transform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../common/tests/read_only_folder.h"
#include "../../common/tests/run_program.h"
#include "../../common/tests/temp_folder.h"
#include "../../engine/tests/recording_host.h"
#include "least_squares_reference.h"
#include "numtext.h"
#include "report_lines.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {
namespace {

// The parameter rows of Bảng 2: name and printed value.
// Runs qjob's spatial job on the data file `base`.txt, with `options` after the
// file, as an ordinary user (root's power to write past permissions taken away);
// what it prints on standard error goes to `err`, `base`.err when empty. The
// status std::system gives.
int RunQjobSpatialOn(const std::string& base, const std::string& options = {},
                     std::string err = {}) {
  if (err.empty()) err = base + ".err";
  return test::RunProgram(
      test::Arguments({std::string(QUORVIL_LIB_DIR) + "/qjob", "spatial", base + ".txt"}, options),
      {"", err}, test::RunAs::OrdinaryUser);
}

// The bytes of the file at `path`; empty when there is none.
std::string Contents(const std::string& path) {
  std::string bytes;
  ReadFileBytes(path, bytes);
  return bytes;
}

// Writes `lines` as the data file `base`.txt.
bool WriteData(const std::vector<std::string>& lines, const std::string& base) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return WriteFileAtomic(base + ".txt", text);
}

// Writes `lines` as the data file `base`.txt and runs qjob's spatial job on it.
int RunQjobSpatial(const std::vector<std::string>& lines, const std::string& base,
                   const std::string& options = {}) {
  return WriteData(lines, base) ? RunQjobSpatialOn(base, options) : -1;
}

std::vector<std::pair<std::string, std::string>> ParameterRows(const std::string& report) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::vector<std::string> cells;
  for (const std::string& line : ReportLines(report))
    if (SplitFields(line, "|", cells) == 5 && IsNumeric(cells[2]))
      rows.emplace_back(cells[3].substr(0, cells[3].find_last_not_of(' ') + 1),
                        cells[4].substr(0, cells[4].find_last_not_of(' ') + 1));
  return rows;
}

// Bảng 3 rows read back: old X Y Z, new X Y Z.
std::vector<std::vector<double>> TransformedRows(const std::string& report) {
  std::vector<std::vector<double>> rows;
  bool inTable3 = false;
  std::vector<std::string> cells;
  for (const std::string& line : ReportLines(report)) {
    if (line.find("Bảng 3") != std::string::npos) inTable3 = true;
    if (inTable3 && SplitFields(line, "|", cells) == 10 && IsNumeric(cells[4])) {
      std::vector<double> row;
      for (int k = 4; k <= 9; ++k) row.push_back(LeadingValue(cells[k]));
      rows.push_back(row);
    }
  }
  return rows;
}

// Known parameters in the coordinate-frame convention: shifts (m), rotations
// (seconds of arc), scale correction.
constexpr double kShift[3] = {-191.9, -39.3, -111.45};
constexpr double kRotation[3] = {-1.2, 0.8, -2.5};
constexpr double kScaleCorrection = 3.5e-6;

void KnownTransform(const double in[3], double out[3]) {
  const double ex = kRotation[0] / kRho, ey = kRotation[1] / kRho, ez = kRotation[2] / kRho;
  const double s = kScaleCorrection, x = in[0], y = in[1], z = in[2];
  out[0] = x + kShift[0] + s * x + ez * y - ey * z;
  out[1] = y + kShift[1] + s * y - ez * x + ex * z;
  out[2] = z + kShift[2] + s * z + ey * x - ex * y;
}

std::string Coords(const double v[3]) {
  return FormatNumber(v[0], "0.00000000") + " " + FormatNumber(v[1], "0.00000000") + " " +
         FormatNumber(v[2], "0.00000000");
}

class SpatialTransformTest : public ::testing::Test {
 protected:
  SpatialTransformTest() : lib(QUORVIL_LIB_DIR) { state.Options.nDecimal = "0.0000"; }
  // Common points around a point of the Earth's surface, new coordinates made by
  // `carry`, and two points to transform.
  template <class Carry>
  std::vector<std::string> File(Carry carry, int count = 6) {
    std::vector<std::string> lines = {std::to_string(count)};
    for (int k = 1; k <= count; ++k) {
      const double old[3] = {-1620000 + 15000 * std::cos(1.7 * k),
                             5730000 + 12000 * std::sin(2.3 * k), 2300000 + 800.5 * k * k - 9000};
      double made[3];
      carry(old, made);
      lines.push_back(std::to_string(k) + " HN" + std::to_string(k) + " " + Coords(old) + " " +
                      Coords(made));
    }
    lines.push_back("2");
    lines.push_back("1 P1 " + Coords(kFurther[0]));
    lines.push_back("2 P2 " + Coords(kFurther[1]));
    return lines;
  }
  static constexpr double kFurther[2][3] = {{-1615432.1, 5728765.432, 2301234.567},
                                            {-1625000, 5735000, 2295000}};
  EngineState state;
  Library lib;
  RecordingHost host;
};

TEST_F(SpatialTransformTest, RecoversKnownRotationsAndScaleAndCarriesTheShifts) {
  const TransformJobResult r = TransformSpatial7ParamLines(File(KnownTransform), state, lib, host);
  ASSERT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
  EXPECT_EQ(r.Iterations, 2);
  const auto rows = ParameterRows(r.Report);
  ASSERT_EQ(rows.size(), 7u);
  const char* names[] = {"Xo", "Yo", "Zo", "eX", "eY", "eZ", "m"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(rows[i].first, names[i]);
  // Both systems reduced to their own centroids: the shifts stay in the centroids.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(LeadingValue(rows[i].second), 0, 1e-8);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(LeadingValue(rows[3 + i].second), kRotation[i], 1e-6);
  EXPECT_NEAR(LeadingValue(rows[6].second), 1 + kScaleCorrection, 1e-10);
  EXPECT_NEAR(r.Parameters[7], kScaleCorrection, 1e-12);

  const auto printed = TransformedRows(r.Report);
  ASSERT_EQ(printed.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    double expected[3];
    KnownTransform(kFurther[i], expected);
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(printed[i][a], kFurther[i][a], 0.00005);
      EXPECT_NEAR(printed[i][3 + a], expected[a], 0.00005 + 1e-6);
    }
  }
}

TEST_F(SpatialTransformTest, IdenticalCoordinatesGiveTheIdentity) {
  const auto same = [](const double in[3], double out[3]) {
    for (int a = 0; a < 3; ++a) out[a] = in[a];
  };
  const TransformJobResult r = TransformSpatial7ParamLines(File(same), state, lib, host);
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(r.Iterations, 1);
  const auto rows = ParameterRows(r.Report);
  ASSERT_EQ(rows.size(), 7u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rows[i].second, "0.0000000000") << i;
  EXPECT_EQ(rows[6].second, "1.0000000000");
  bool sigmaLine = false;
  for (const std::string& line : ReportLines(r.Report))
    sigmaLine |= line.find("Sai số trung phương trọng số đơn vị: 0.0000 ") != std::string::npos;
  EXPECT_TRUE(sigmaLine);
}

// The unit-weight error is [pvv] over the observations of the common points of
// positive weight less the seven parameters; [pvv] comes from the file's numbers
// by a projection onto the model's columns. The point of weight 0 is 0.5 m off,
// to no effect.
TEST_F(SpatialTransformTest, UnitWeightErrorCountsThePointsOfPositiveWeight) {
  for (const int weightless : {0, 4}) {
    SCOPED_TRACE(weightless);
    int k = 0;
    std::vector<std::string> lines = File([&](const double in[3], double out[3]) {
      KnownTransform(in, out);
      ++k;
      out[0] += 0.02 * std::sin(3.1 * k) + (k == weightless ? 0.5 : 0);
      out[1] += 0.02 * std::cos(1.7 * k);
      out[2] += 0.015 * std::sin(2.3 * k);
    });
    if (weightless) lines[static_cast<size_t>(weightless)] += " 0";

    const int n = 6;
    std::vector<std::vector<double>> old(n, std::vector<double>(3)), made = old;
    std::vector<double> w;
    std::vector<std::string> fields;
    for (int i = 0; i < n; ++i) {
      const int count = SplitDataLine(lines[static_cast<size_t>(i) + 1], fields);
      for (int a = 0; a < 3; ++a) {
        old[i][a] = LeadingValue(fields[static_cast<size_t>(3 + a)]);
        made[i][a] = LeadingValue(fields[static_cast<size_t>(6 + a)]);
      }
      w.push_back(count > 8 ? LeadingValue(fields[9]) : 1.0);
    }
    for (auto* v : {&old, &made})
      for (int a = 0; a < 3; ++a) {
        double mean = 0;
        for (int i = 0; i < n; ++i) mean += (*v)[i][a] / n;
        for (int i = 0; i < n; ++i) (*v)[i][a] -= mean;
      }
    // x' - x = Xo + m·x + eZ·y - eY·z, and so on, on the centred coordinates.
    std::vector<std::vector<double>> rows;
    std::vector<double> l, pw;
    for (int i = 0; i < n; ++i) {
      const double x = old[i][0], y = old[i][1], z = old[i][2];
      rows.push_back({1, 0, 0, 0, -z, y, x});
      rows.push_back({0, 1, 0, z, 0, -x, y});
      rows.push_back({0, 0, 1, -y, x, 0, z});
      for (int a = 0; a < 3; ++a) l.push_back(made[i][a] - old[i][a]), pw.push_back(w[i]);
    }
    const int observations = 3 * (n - (weightless ? 1 : 0));
    const double expected =
        std::sqrt(test::WeightedResidualSquares(rows, l, pw) / (observations - 7));
    ASSERT_GT(expected, 0.005);

    const TransformJobResult r = TransformSpatial7ParamLines(lines, state, lib, host);
    ASSERT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
    EXPECT_NEAR(state.UnitWeightSigma, expected, 1e-5 * expected);
    bool printed = false;
    for (const std::string& line : ReportLines(r.Report))
      printed |= line.find("Sai số trung phương trọng số đơn vị: " +
                           FormatNumber(expected, "0.0000") + " ") != std::string::npos;
    EXPECT_TRUE(printed);
  }
}

TEST_F(SpatialTransformTest, UndeterminedParametersEndTheJobWithAMessage) {
  // Common points on one straight line leave the rotation about it free.
  const std::vector<std::string> collinear = {
      "3", "1 A 0 0 0 1 1 1", "2 B 10 20 30 11 21 31", "3 C 20 40 60 21 41 61", "1", "1 P 5 5 5"};
  const TransformJobResult r = TransformSpatial7ParamLines(collinear, state, lib, host);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Report.empty());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, UndeterminedParametersMessage());
}

// Where the "|" of each line of a report (TCVN3, CR LF) stand.
std::vector<std::vector<size_t>> BarPositions(const std::string& report) {
  std::vector<std::vector<size_t>> bars(1);
  size_t column = 0;
  for (char c : report) {
    if (c == '\n') {
      bars.emplace_back();
      column = 0;
      continue;
    }
    if (c == '|') bars.back().push_back(column);
    ++column;
  }
  return bars;
}

// At "0.00000" a geocentric X of -1 578 294.818 m needs 14 characters where its
// cell has 13: it keeps the four decimals that fit, as does every coordinate of
// the report (Y and Z in 12), each column in its place. The report is complete and the notice
// that comes with it names the first value shortened; qjob saves the report,
// prints the notice and ends with status 0.
TEST_F(SpatialTransformTest, CoordinatesTooWideForTheirCellsKeepTheDecimalsThatFit) {
  const std::string source = std::string(QUORVIL_TRANSFORM_FIXTURES) + "/spatial_points.txt";
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadLines(source, lines));
  const std::string P1 = "1 P1 -1615432.100 5728765.432 2301234.567";
  ASSERT_EQ(lines[7], P1);
  lines[7] = "1 P1 -1578294.818 5728765.432 2301234.567";

  state.Options.nDecimal = "0.000";
  const TransformJobResult fitting = TransformSpatial7ParamLines(lines, state, lib, host);
  ASSERT_TRUE(fitting.Ok);
  // Only the fixture's long name of a point to transform is cut.
  const std::string nameCut =
      "1 tên điểm dài hơn 8 ký tự được ghi 8 ký tự đầu (cột quá hẹp); đầu tiên: DIEMMOI_10, "
      "ghi DIEMMOI_.";
  EXPECT_EQ(Tcvn3ToUtf8(fitting.Notice), nameCut);
  state.Options.nDecimal = "0.00000";
  const TransformJobResult r = TransformSpatial7ParamLines(lines, state, lib, host);
  ASSERT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
  EXPECT_TRUE(host.messages.empty());  // the caller shows the notice once it has saved

  bool found = false;
  for (const std::string& line : ReportLines(r.Report))
    found |= line.find("| 1 |P1      |-1578294.8180|5728765.4320|2301234.5670|-1578570.5849|") !=
             std::string::npos;
  EXPECT_TRUE(found) << Tcvn3ToUtf8(r.Report);
  EXPECT_EQ(BarPositions(r.Report), BarPositions(fitting.Report));
  // Every coordinate: five common points, the centroid and two further points,
  // six each.
  EXPECT_EQ(Tcvn3ToUtf8(r.Notice),
            "48 giá trị được ghi với ít chữ số thập phân hơn (ô quá hẹp); đầu tiên: tọa độ X "
            "trong hệ cũ của điểm HN01, bảng 1 = -1621904.81800, ghi -1621904.8180. " + nameCut);

  const test::TempFolder scratch("qv_spatial");
  const std::string folder = scratch.Dir().string();
  const int status = RunQjobSpatial(lines, folder + "/spatial_wide", "nDecimal=0.00000");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string saved, printed;
  ASSERT_TRUE(ReadFileBytes(folder + "/SPATIAL_WIDE.TC", saved));
  EXPECT_EQ(BarPositions(saved), BarPositions(fitting.Report));
  ASSERT_TRUE(ReadFileBytes(folder + "/spatial_wide.err", printed));
  EXPECT_EQ(printed, Tcvn3ToUtf8(r.Notice) + "\n");
}

// Data that are numbers can still carry a point past the largest double: one
// at the end of the range with the fixture's slight scale gain, or one at 1e308
// once a common point's lost X (typed 0) has made the scale 7.9 and the
// rotations millions of seconds. The job stops on the first such value in the
// report's order, naming it; no report comes back, and qjob leaves the
// earlier .TC as it was and ends with status 2.
TEST_F(SpatialTransformTest, ResultsThatAreNotFiniteEndTheJobAndKeepTheEarlierReport) {
  std::vector<std::string> fixture;
  ASSERT_TRUE(ReadLines(std::string(QUORVIL_TRANSFORM_FIXTURES) + "/spatial_points.txt", fixture));
  struct OverflowCase {
    const char* name;
    std::vector<std::pair<size_t, std::string>> replaced;  // line index, new text
    const char* message;
  };
  const OverflowCase cases[] = {
      {"LARGEST",
       {{7, "1 P1 1.7976931348623157e308 5728765.432 2301234.567"}},
       "Kết quả tính không phải là số hữu hạn (tràn số): tọa độ X trong hệ mới của điểm P1, "
       "bảng 3. Không tính chuyển được; hãy kiểm tra lại số liệu."},
      {"LOST_X",
       {{1, "1 HN01 -1621904.818 5732390.895 2316968.423 0 5732338.521 2316892.145"},
        {8, "2 DIEMMOI_10 1e308 1e308 1e308"}},
       "Kết quả tính không phải là số hữu hạn (tràn số): tọa độ X trong hệ mới của điểm "
       "DIEMMOI_10, bảng 3. Không tính chuyển được; hãy kiểm tra lại số liệu."},
  };
  const test::TempFolder scratch("qv_spatial");
  const std::string folder = scratch.Dir().string();
  for (const OverflowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = fixture;
    for (const auto& [index, text] : c.replaced) lines.at(index) = text;
    RecordingHost caseHost;
    const TransformJobResult r = TransformSpatial7ParamLines(lines, state, lib, caseHost);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Report.empty());
    ASSERT_EQ(caseHost.messages.size(), 1u);
    EXPECT_EQ(Tcvn3ToUtf8(caseHost.messages[0].text), c.message);
    EXPECT_EQ(r.Message, caseHost.messages[0].text);

    const std::string base = folder + "/OVERFLOW_" + c.name;
    const std::string earlier = "earlier report\r\n", tc = base + ".TC";
    ASSERT_TRUE(WriteFileAtomic(tc, earlier));
    const int status = RunQjobSpatial(lines, base);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string printed, kept;
    ASSERT_TRUE(ReadFileBytes(base + ".err", printed));
    EXPECT_EQ(printed, std::string(c.message) + "\nqjob: spatial failed\n");
    ASSERT_TRUE(ReadFileBytes(tc, kept));
    EXPECT_EQ(kept, earlier);
  }
}

// qjob saves its report as the main window does, through the one save routine,
// doing what a direct write of the report may do (run as an ordinary user): an
// earlier .TC that is a symbolic link into another folder gets the report in
// the file it names and stays a link; an earlier .TC of mode 0600 keeps it; one
// of mode 0444 is left as it was, with a message naming it and saying why; the
// user's own .TC in a folder of mode 0555 is written in place.
TEST_F(SpatialTransformTest, QjobWritesTheFileAnEarlierReportLinksToAndKeepsItsMode) {
  namespace fs = std::filesystem;
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadLines(std::string(QUORVIL_TRANSFORM_FIXTURES) + "/spatial_points.txt", lines));
  const TransformJobResult r = TransformSpatial7ParamLines(lines, state, lib, host);
  ASSERT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
  struct Case {
    const char* name;
    bool linked;  // the earlier .TC a link to reports/KEPT.TC
    mode_t mode;  // of the earlier file
    bool locked;  // its folder of mode 0555 while qjob runs
    bool saved;
  };
  const Case cases[] = {{"LINKED", true, 0644, false, true},
                        {"PRIVATE", false, 0600, false, true},
                        {"READ_ONLY", false, 0444, false, false},
                        {"IN_A_READ_ONLY_FOLDER", false, 0644, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempFolder scratch("qv_qjob_save");
    const fs::path folder = scratch.Dir() / "data";
    fs::create_directories(folder);
    fs::create_directories(scratch.Dir() / "reports");
    const std::string base = (folder / c.name).string(), tc = base + ".TC";
    const std::string file = c.linked ? (scratch.Dir() / "reports/KEPT.TC").string() : tc;
    ASSERT_TRUE(WriteFileAtomic(file, "earlier report\r\n"));
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    if (c.linked) fs::create_symlink(file, tc);
    ASSERT_TRUE(WriteData(lines, base));

    const std::string err = scratch.Path("qjob.err");
    int status = 0;
    {
      // A report written in place in a folder that takes no new file keeps its
      // earlier text meanwhile in the user's own folder: here, the scratch one.
      ::setenv("XDG_STATE_HOME", scratch.Path("state").c_str(), 1);
      const test::ReadOnlyFolder locked(c.locked ? folder.string() : std::string());
      status = RunQjobSpatialOn(base, "nDecimal=0.0000", err);
      ::unsetenv("XDG_STATE_HOME");
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.saved ? 0 : 2);
    std::string saved, printed;
    ASSERT_TRUE(ReadFileBytes(file, saved));
    EXPECT_EQ(saved, c.saved ? r.Report : "earlier report\r\n");
    ASSERT_TRUE(ReadFileBytes(err, printed));
    if (!c.saved) {
      const std::string said =
          "Không ghi được tệp: " + Tcvn3ToUtf8(PathForMessage(tc)) + " (tệp chỉ đọc)";
      EXPECT_EQ(printed, said + "\nqjob: spatial failed\n");
    }
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_NE(entry.path().filename().string().rfind(".qv", 0), 0u) << entry.path();
    struct stat st {};
    ASSERT_EQ(::lstat(tc.c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), c.linked);
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
  }
}

// qjob finds the folder of its report as the job starts, before it reads the
// data or computes: a report that cannot be written there fails the job with
// the message of its save, not with what computing would have said (common
// points on one line leave the parameters undetermined).
TEST(SpatialTransformQjobTest, AnUnreachableReportFailsBeforeTheJobComputes) {
  const test::TempFolder dir("qv_qjob_reach");
  const std::string base = dir.Path("gps");
  std::filesystem::create_symlink("gone/A.TC", dir.Path("GPS.TC"));
  const int status = RunQjobSpatial(
      {"3", "1 A 0 0 0 1 1 1", "2 B 10 20 30 11 21 31", "3 C 20 40 60 21 41 61", "1", "1 P 5 5 5"}, base);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::string printed;
  ASSERT_TRUE(ReadFileBytes(base + ".err", printed));
  const std::string said = "Không ghi được tệp: " + Tcvn3ToUtf8(PathForMessage(dir.Path("GPS.TC"))) +
                           " (không có thư mục chứa tệp)";
  EXPECT_EQ(printed, said + "\nqjob: spatial failed\n");
}

// qjob reads its data through the folder its report was found in: the
// project folder p exchanged in one step with q, another project's, by another
// program just before qjob's first opening of the data file (its check) or its
// second (the job's), each folder's report, where it has one, is computed from
// the points beside it, and one of them has it.
TEST(SpatialTransformQjobTest, EachFolderReportsThePointsBesideIt) {
  namespace fs = std::filesystem;
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadLines(std::string(QUORVIL_TRANSFORM_FIXTURES) + "/spatial_points.txt", lines));
  ASSERT_EQ(lines.at(7).substr(0, 5), "1 P1 ");
  std::vector<std::string> others = lines;
  others[7] = "1 FROMQ " + lines[7].substr(5);
  for (const int at : {1, 2}) {
    SCOPED_TRACE("swapped at opening " + std::to_string(at));
    const test::TempFolder scratch("qv_qjob_swap");
    const fs::path p = scratch.Dir() / "p", q = scratch.Dir() / "q";
    fs::create_directories(p);
    fs::create_directories(q);
    ASSERT_TRUE(WriteData(lines, (p / "net").string()));
    ASSERT_TRUE(WriteData(others, (q / "net").string()));
    // Named through a descriptor the program inherits: the loader splits its
    // list of libraries at blanks, which a checkout's path may hold.
    const int library = ::open(QUORVIL_SWAP_AT_OPENING, O_RDONLY);
    ASSERT_GE(library, 0);
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("QV_SWAP_NAME", "net.txt", 1);
    ::setenv("QV_SWAP_AT", std::to_string(at).c_str(), 1);
    ::setenv("QV_SWAP_A", p.c_str(), 1);
    ::setenv("QV_SWAP_B", q.c_str(), 1);
    // Loaded after the sanitizers' runtime in a sanitizer build.
    ::setenv("ASAN_OPTIONS", (asan + ":verify_asan_link_order=0").c_str(), 1);
    ::setenv("LD_PRELOAD", ("/proc/self/fd/" + std::to_string(library)).c_str(), 1);
    const int status = test::RunProgram(
        {std::string(QUORVIL_LIB_DIR) + "/qjob", "spatial", (p / "net.txt").string()},
        {"", scratch.Path("err.txt")});
    ::close(library);
    ::unsetenv("LD_PRELOAD");
    for (const char* name : {"QV_SWAP_NAME", "QV_SWAP_AT", "QV_SWAP_A", "QV_SWAP_B"}) ::unsetenv(name);
    if (asan.empty()) {
      ::unsetenv("ASAN_OPTIONS");
    } else {
      ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << Contents(scratch.Path("err.txt"));
    // The folders were swapped.
    EXPECT_NE(Contents((p / "net.txt").string()).find("FROMQ"), std::string::npos);
    int reports = 0;
    for (const fs::path& folder : {p, q}) {
      const std::string report = Contents((folder / "NET.TC").string());
      if (report.empty()) continue;
      ++reports;
      const bool fromQ = Contents((folder / "net.txt").string()).find("FROMQ") != std::string::npos;
      EXPECT_NE(report.find(fromQ ? "|FROMQ   |" : "|P1      |"), std::string::npos) << folder;
      EXPECT_EQ(report.find(fromQ ? "|P1      |" : "|FROMQ   |"), std::string::npos) << folder;
    }
    EXPECT_EQ(reports, 1);
  }
}

// qjob runs no job on a file whose count is not one whole number: the check
// fails (exit 1) for the plane and the spatial files alike.
TEST(SpatialTransformCheckTest, QjobRefusesACountThatIsNotOneWholeNumber) {
  const test::TempFolder dir("qv_qjob_counts");
  const std::string spatialPoint = "1 A 1 2 3 4 5 6";
  const std::string planePoint = "1 A 100 200 1100 1200";
  for (const char* count : {"3,5", "10abc", "3/2"}) {
    SCOPED_TRACE(count);
    const std::string base = dir.Path("gps");
    EXPECT_EQ(WEXITSTATUS(RunQjobSpatial({count, spatialPoint, spatialPoint, spatialPoint, "1",
                                          "1 P 1 2 3"},
                                         base)),
              1);
    const std::string plane = dir.Path("plane");
    ASSERT_TRUE(WriteData({"3", planePoint, "2 B 300 200 1300 1200", "3 C 300 400 1300 1400",
                           count, "1 P 150 250"},
                          plane));
    EXPECT_EQ(WEXITSTATUS(test::RunProgram({std::string(QUORVIL_LIB_DIR) + "/qjob", "plane",
                                            plane + ".txt"},
                                           {"", plane + ".err"}, test::RunAs::OrdinaryUser)),
              1);
  }
}

// A negative weight is refused by the check, with its line and field, for the
// plane and the spatial files alike: qjob ends with status 1 and writes no report.
TEST(SpatialTransformCheckTest, QjobRefusesANegativeWeightAndWritesNoReport) {
  const test::TempFolder dir("qv_qjob_weights");
  const std::string spatial = dir.Path("gps"), plane = dir.Path("plane");
  ASSERT_TRUE(WriteData({"3", "1 A 1 2 3 4 5 6", "2 B 7 8 9 1 2 3", "3 C 4 6 5 3 2 1 -2", "1",
                         "1 P 1 2 3"},
                        spatial));
  ASSERT_TRUE(WriteData({"5", "1 A 1000 1000 2000.001 1999.998", "2 B 1000 2000 2000.002 3000.003",
                         "3 C 2000 2000 3000.001 3000.002", "4 D 2000 1000 2999.999 2000.001",
                         "5 E 1500 1500 2500.05 2500 -0.5", "1", "6 P 1500 1500"},
                        plane));
  const std::string qjob = std::string(QUORVIL_LIB_DIR) + "/qjob";
  EXPECT_EQ(WEXITSTATUS(test::RunProgram({qjob, "spatial", spatial + ".txt"},
                                         {spatial + ".out", spatial + ".err"},
                                         test::RunAs::OrdinaryUser)),
            1);
  EXPECT_EQ(WEXITSTATUS(test::RunProgram({qjob, "plane", plane + ".txt", "method=3"},
                                         {plane + ".out", plane + ".err"},
                                         test::RunAs::OrdinaryUser)),
            1);
  std::string said;
  ASSERT_TRUE(ReadFileBytes(spatial + ".out", said));
  EXPECT_NE(said.find("Dòng 4, phần tử 9: trọng số không được âm!"), std::string::npos) << said;
  ASSERT_TRUE(ReadFileBytes(plane + ".out", said));
  EXPECT_NE(said.find("Dòng 6, phần tử 7: trọng số không được âm!"), std::string::npos) << said;
  EXPECT_FALSE(FileExists(dir.Path("GPS.TC")));
  EXPECT_FALSE(FileExists(dir.Path("PLANE.TC")));
}

TEST(SpatialTransformCheckTest, FirstFaultOfTheFile) {
  const std::string common = "1 A 1 2 3 4 5 6";
  struct CheckCase {
    std::vector<std::string> lines;
    const char* message;  // empty: the file passes
  };
  const std::vector<CheckCase> cases = {
      {{}, "Dòng 1: số điểm trùng = 0!"},
      {{""}, "Dòng 1: số điểm trùng = 0!"},
      {{"abc"}, "Dòng 1, phần tử 1: phải là số nguyên!"},
      {{"2", common, common}, "Dòng 1: số điểm trùng tối thiểu phải là 3 !"},
      {{"-1"}, "Dòng 1: số điểm trùng tối thiểu phải là 3 !"},
      {{"40000"}, "Dòng 1: số điểm trùng vượt quá giới hạn -32768..32767 !"},
      {{"3", common, common}, "Dòng 4: nhập thiếu điểm trùng!"},
      {{"3", common, "2 B 1 2 3 4 5", common}, "Dòng 3: nhập thiếu số!"},
      {{"3", common, "2 B 1 2 3 x 5 6", common}, "Dòng 3, phần tử 6: phải là số!"},
      {{"3", common, common, common + " 1 w"}, "Dòng 4, phần tử 10: phải là số!"},
      // A weight cannot be negative; 0 leaves the point out, further fields are free.
      {{"3", common, common + " -0.5", common, "1", "1 P 1 2 3"},
       "Dòng 3, phần tử 9: trọng số không được âm!"},
      {{"3", common + " 0", common + " -0", common + " 2 -1", "1", "1 P 1 2 3 -1"}, ""},
      {{"3", common, common, common}, "Dòng 5: nhập thiếu điểm cần tính chuyển!"},
      {{"3", common, common, common, "0"}, "Dòng 5: số điểm cần tính chuyển = 0 !\r\n"},
      {{"3", common, common, common, "99999"},
       "Dòng 5: số điểm cần tính chuyển vượt quá giới hạn -32768..32767 !"},
      {{"3", common, common, common, "2", "1 P 1 2 3"}, "Dòng 7: nhập thiếu điểm cần tính chuyển!"},
      {{"3", common, common, common, "1", "1 P 1 2"}, "Dòng 6: nhập thiếu số!"},
      {{"3", common, common, common, "1", "1 P 1 2 3e"}, "Dòng 6, phần tử 5: phải là số!"},
      {{"3", "x y 1 2 3 4 5 6 2", common, common, "1", "1 P 1 2 3"}, ""},
      {{"3", common, common, common, "-2"}, ""},
      // Counts are read rounded: a fraction is refused.
      {{"3.5", common, common, common, "1", "1 P 1 2 3"}, "Dòng 1, phần tử 1: phải là số nguyên!"},
      {{"3", common, common, common, "0.5", "1 P 1 2 3"}, "Dòng 5, phần tử 1: phải là số nguyên!"},
      // A count is one number: never read by its leading digits.
      {{"3,5", common, common, common, "1", "1 P 1 2 3"}, "Dòng 1, phần tử 1: phải là số nguyên!"},
      {{"10abc"}, "Dòng 1, phần tử 1: phải là số nguyên!"},
      {{"3/2", common, common, common, "1", "1 P 1 2 3"}, "Dòng 1, phần tử 1: phải là số nguyên!"},
      {{"3", common, common, common, "10,5", "1 P 1 2 3"}, "Dòng 5, phần tử 1: phải là số nguyên!"},
      {{"3", common, common, common, "1abc", "1 P 1 2 3"}, "Dòng 5, phần tử 1: phải là số nguyên!"},
      // Fields after the count are not read; a TAB beside it is no part of it.
      {{"3 common points", common, common, common, "1\t", "1 P 1 2 3"}, ""},
  };
  for (const CheckCase& c : cases) {
    RecordingHost host;
    const int result = CheckSpatialTransformLines(c.lines, host);
    const std::string expected = c.message;
    EXPECT_EQ(result, expected.empty() ? 0 : 1) << c.message;
    if (expected.empty()) {
      EXPECT_TRUE(host.messages.empty());
    } else {
      ASSERT_EQ(host.messages.size(), 1u) << c.message;
      EXPECT_EQ(Tcvn3ToUtf8(host.messages[0].text), expected);
    }
  }
  RecordingHost host;
  EXPECT_EQ(CheckSpatialTransformFile("/no/such/folder/gps.txt", host), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(Tcvn3ToUtf8(host.messages[0].text), "Không có tệp: /no/such/folder/gps.txt");
}

}  // namespace
}  // namespace qv
