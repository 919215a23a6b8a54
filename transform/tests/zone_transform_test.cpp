/*
 * Tests the zone transformation: ComputeZoneTransformLines takes the meridian lines and point
 * lines, fills a report and the engine options, and on failure returns a message and an empty
 * report. CheckZoneTransformLines and CheckZoneTransformFile report only the first fault, through
 * a RecordingHost. The tests compare whole reports or single rows of Table 2 found by PointRow,
 * parse cells against PROJ references, and check each refusal message. The last test runs the
 * zone, plane and spatial checks and jobs on fixture files, with and without a UTF-8 byte-order
 * mark, and requires identical outcomes.
 */
#include "zone_transform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../../common/tests/temp_folder.h"
#include "../../engine/tests/recording_host.h"
#include "plane_check.h"
#include "plane_transform.h"
#include "report_lines.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "spatial_transform.h"
#include "textfile.h"

namespace qv {
namespace {

// The row of point k in Table 2 (the rows follow the fourth rule line).
std::string PointRow(const std::vector<std::string>& lines, int k) {
  // Only Table 2's rule line starts with five spaces and then "|---|"; Table 1's starts with
  // fifteen spaces, so it never matches. With k = 1 this gives the first point's row; .at throws
  // std::out_of_range if the report has fewer lines than asked for.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("     |---|", 0) == 0) return lines.at(i + static_cast<size_t>(k));
  // With no Table 2 at all, an empty row makes the caller's comparison fail instead of the lookup
  // throwing.
  return {};
}

// One point is moved in plane coordinates from the zone of 105° to that of 107°45', both zones
// with scale 0.9999, at heights 0 and 500 m. The whole report is checked line by line.
TEST(ZoneTransformTest, ZoneChangeReport) {
  EngineState state;
  state.Options.nDecimal = "0.0000";
  // The order is scale of zone 1, scale of zone 2, height of zone 1, height of zone 2, as Table
  // 1's columns show (0.0 and 500.0).
  const ZoneSettings zones{0.9999, 0.9999, 0, 500};
  // The first two lines are the central meridians in degrees, minutes and seconds; each later line
  // is a running number, a name and the coordinates.
  const ZoneTransformResult r = ComputeZoneTransformLines(
      kZoneXYToXY, "VN 2000", {"105 0 0", "107 45 0", "1 P1 2300000 550000"}, zones, state);
  // The message is TCVN3 text, turned into UTF-8 so a failure prints readably.
  ASSERT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
  const std::vector<std::string> expected = {
      "\t",
      "                           Kết quả tính chuyển múi tọa độ                      ",
      "                           ------------------------------                      ",
      "",
      "                               Hệ quy chiếu: VN 2000                           ",
      "\t",
      "                                Bảng 1 - Các tham số                           ",
      "               ======================================================          ",
      "               | STT |   Tham số      | Múi thứ nhất | Múi thứ hai  |          ",
      "               |-----|----------------|--------------|--------------|          ",
      "               |  1  |Kinh tuyến trục | 105 00 00.00 | 107 45 00.00 |          ",
      "               |  2  |Độ cao mặt chiếu|     0.0      |     500.0    |          ",
      "               |  3  |Múi chiếu       |     3 độ     |     3 độ     |          ",
      "               ======================================================          ",
      "\t",
      "                       Bảng 2 - Thành quả tọa độ tính chuyển                   ",
      "     ==========================================================================",
      "     |   |        |        Múi thứ nhất         |         Múi thứ hai         |",
      "     |STT|Tên điểm|--------------|--------------|--------------|--------------|",
      "     |   |        |      X       |      Y       |      X       |      Y       |",
      "     |---|--------|--------------|--------------|--------------|--------------|",
      "     | 1 |P1      |  2300000.0000|   550000.0000|  2301768.3436|   263652.1115|",
      "     ==========================================================================",
      "",
      "",
      "                          Ngày . . . tháng . . . năm . . .                     ",
      "               *** Tính theo chương trình Quorvil 3.0 for Windows ***          ",
      "               ------------------------------------------------------          ",
  };
  EXPECT_EQ(ReportLines(r.Report), expected);
  // Zone 2 is used last, so its scale 0.9999 and height 500 stay in the options.
  EXPECT_EQ(state.Options.ScaleFactorK0, 0.9999);
  EXPECT_EQ(state.Options.ProjectionHeight, 500);
}

// One point per mode; the zone left in the options is the last one used.
TEST(ZoneTransformTest, PointRowsOfTheThreeModes) {
  struct Case {
    int mode;
    const char* system;
    ZoneSettings zones;
    std::vector<std::string> lines;
    // The precision pattern sets the decimals of x and y, four for "0.0000" and three for "0.000";
    // angles are printed with one more decimal of seconds, five for "0.0000".
    const char* nDecimal;
    const char* row;
    // For BL to XY and for XY to XY the expected values are zone 2's. For XY to BL they are zone
    // 1's, the only zone with plane coordinates: 0.9999 and 0, not 1 and 30.
    double k0After, heightAfter;
  } cases[] = {
      // 21°, 1°30' east of the central meridian, both ways.
      {kZoneBLToXY, "VN 2000", {1, 0.9999, 30, 0}, {"0 0 0", "106 0 0", "1 A 21 0 0 107 30 0"}, "0.0000",
       "     | 1 |A       | 21 00 00.00000|107 30 00.00000|  2323576.2586|   655953.3364|",
       0.9999, 0},
      // cct -d 6 +proj=tmerc +algo=poder_engsager +a=6378137 +es=0.00669438 +k_0=0.9999
      //   +lon_0=106 takes 107°20'15.8", 21°10'30.4" to 138916.149914, 2342816.461536.
      {kZoneXYToBL, "VN 2000", {0.9999, 1, 0, 30}, {"106 0 0", "0 0 0", "1 A 2342816.4615 638916.1499"}, "0.0000",
       "     | 1 |A       |  2342816.4615|   638916.1499| 21 10 30.40000|107 20 15.80000|",
       0.9999, 0},
      // Out of a zone and back into the same one: within 0.2 mm.
      {kZoneXYToXY, "UTM", {0.9996, 0.9996, 120, 120}, {"105 0 0", "105 0 0", "7 B 2500000.123 390000.568"},
       "0.000", "     | 1 |B       |   2500000.123|    390000.568|   2500000.123|    390000.568|",
       0.9996, 120},
  };
  // A fresh EngineState for each case, so options left by one case cannot pass for the next one's
  // result.
  for (const Case& c : cases) {
    EngineState state;
    state.Options.nDecimal = c.nDecimal;
    const ZoneTransformResult r = ComputeZoneTransformLines(c.mode, c.system, c.lines, c.zones, state);
    ASSERT_TRUE(r.Ok) << c.mode;
    EXPECT_EQ(PointRow(ReportLines(r.Report), 1), c.row) << c.mode;
    EXPECT_EQ(state.Options.ScaleFactorK0, c.k0After) << c.mode;
    EXPECT_EQ(state.Options.ProjectionHeight, c.heightAfter) << c.mode;
  }
}

// Table 1 shows the zone width only for 3° and 6° zones, its rules under those
// of the rows above whatever the table width.
// A zone whose central meridian lies near 180°: the longitude difference is
// taken across the meridian, so a point a few degrees away is transformed like
// any other. References from PROJ 9.1.1, the command line above each case
// (input "longitude latitude 0 0" in degrees, output easting, northing).
TEST(ZoneTransformTest, AcrossThe180thMeridian) {
  // Each case gives its zone-2 x and y. The expected y adds 500000 m to the PROJ easting, for
  // example -322785.528912 + 500000 = 177214.471088. The input y of the third case likewise is
  // 155770.7591 + 500000.
  struct Case {
    int mode;
    const char* system;
    ZoneSettings zones;
    std::vector<std::string> lines;
    double x2, y2;  // zone 2, y with the false easting
  } cases[] = {
      // echo "-179 21 0 0" | cct -d 6 +proj=tmerc +algo=poder_engsager +a=6378137
      //   +es=0.00669438 +k_0=0.9999 +lon_0=179   -> 207951.607794  2324145.603620
      {kZoneBLToXY, "VN 2000", {1, 0.9999, 0, 0}, {"0 0 0", "179 0 0", "1 A 21 0 0 -179 0 0"},
       2324145.603620, 707951.607794},
      // echo "178 15 0 0" | cct -d 6 +proj=tmerc +algo=poder_engsager +a=6378245
      //   +es=0.0066934216 +k_0=1 +lon_0=-179   -> -322785.528912  1661207.833470
      {kZoneBLToXY, "HN 1972", {1, 1, 0, 0}, {"0 0 0", "-179 0 0", "1 B 15 0 0 178 0 0"},
       1661207.833470, 177214.471088},
      // The same point, L = -179.5°, B = 21.175°, out of the zone of 179° into that of -177°:
      // echo "-179.5 21.175 0 0" | cct -d 6 +proj=tmerc +algo=poder_engsager +a=6378137
      //   +es=0.00669438 +k_0=0.9999 +lon_0=179    -> 155770.759100  2342954.955226
      //   ... +lon_0=-177                           -> -259657.173702  2344265.445350
      {kZoneXYToXY, "VN 2000", {0.9999, 0.9999, 0, 0},
       {"179 0 0", "-177 0 0", "1 C 2342954.9552 655770.7591"}, 2344265.445350, 240342.826298},
  };
  for (const Case& c : cases) {
    EngineState state;
    state.Options.nDecimal = "0.0000";
    const ZoneTransformResult r =
        ComputeZoneTransformLines(c.mode, c.system, c.lines, c.zones, state);
    ASSERT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
    const std::string row = PointRow(ReportLines(r.Report), 1);
    // Stars fill a cell whose value does not fit its width, so a row with any star would not parse
    // as numbers below.
    ASSERT_EQ(row.find('*'), std::string::npos) << row;
    // The last two cells of the row: x and y in zone 2.
    const size_t end = row.rfind('|');
    const size_t mid = row.rfind('|', end - 1);
    const size_t begin = row.rfind('|', mid - 1);
    // One millimetre of tolerance, because the report rounds to four decimals while the references
    // have six.
    EXPECT_NEAR(std::stod(row.substr(begin + 1, mid - begin - 1)), c.x2, 0.001) << row;
    EXPECT_NEAR(std::stod(row.substr(mid + 1, end - mid - 1)), c.y2, 0.001) << row;
  }
}

// Zone widths follow the scale factor: with UTM, 0.9996 in zone 1 shows as 6° and 0.9999 in zone 2
// as 3°. The same holds in all three modes.
TEST(ZoneTransformTest, ZoneWidthRowOfTableOne) {
  const std::vector<std::string> lines = {"105 0 0", "108 0 0"};
  for (int mode : {kZoneXYToXY, kZoneXYToBL, kZoneBLToXY}) {
    EngineState state;
    const ZoneTransformResult r =
        ComputeZoneTransformLines(mode, "UTM", lines, {0.9996, 0.9999, 0, 0}, state);
    ASSERT_TRUE(r.Ok);
    const std::vector<std::string> text = ReportLines(r.Report);
    // Column positions are counted in characters, not bytes, because the Vietnamese letters
    // earlier in each row take several UTF-8 bytes, and the two rows have different letters.
    std::u32string meridians, widths;
    for (const std::string& line : text) {
      if (line.find("Kinh tuyến trục") != std::string::npos) meridians = Utf8ToU32(line);
      if (line.find("Múi chiếu") != std::string::npos) widths = Utf8ToU32(line);
    }
    ASSERT_FALSE(widths.empty()) << mode;
    EXPECT_NE(widths.find(U"6 độ     |     3 độ"), std::u32string::npos) << mode;
    // Every vertical rule of the meridian row must fall in the same character column in the width
    // row.
    for (size_t i = 0; i < meridians.size(); ++i) {
      if (meridians[i] == U'|') {
        EXPECT_EQ(widths.at(i), U'|') << "mode " << mode << " column " << i;
      }
    }
  }
  // HN 1972 with scale 1 in both zones matches neither width, and the report then leaves out the
  // width row entirely.
  EngineState state;
  const ZoneTransformResult r =
      ComputeZoneTransformLines(kZoneXYToXY, "HN 1972", lines, {1, 1, 0, 0}, state);
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(Tcvn3ToUtf8(r.Report).find("Múi chiếu"), std::string::npos);
}

// A hundred points, then a line of only spaces and a tab, then a point Q that must not be read.
TEST(ZoneTransformTest, PointsEndAtAShortLineAndRunningNumbersOverflow) {
  std::vector<std::string> lines = {"105 0 0", "105 0 0"};
  for (int k = 1; k <= 100; ++k) lines.push_back("1 P" + std::to_string(k) + " 2300000 500000");
  lines.push_back("   \t ");
  lines.push_back("1 Q 2300000 500000");
  EngineState state;
  const ZoneTransformResult r =
      ComputeZoneTransformLines(kZoneXYToXY, "HN 1972", lines, {1, 1, 0, 0}, state);
  ASSERT_TRUE(r.Ok);
  const std::vector<std::string> text = ReportLines(r.Report);
  // The running-number cell holds two digits between spaces, so 99 fits and 100 is shown as "***".
  EXPECT_EQ(PointRow(text, 99).substr(0, 18), "     | 99|P99     ");
  EXPECT_EQ(PointRow(text, 100).substr(0, 18), "     |***|P100    ");
  // Row 101 is already the table's closing rule, so Q after the blank line never reached the
  // report.
  EXPECT_EQ(PointRow(text, 101).substr(0, 7), "     ==");
}

TEST(ZoneTransformTest, RefusesWhatItCannotCompute) {
  // Each refusal leaves Ok false and the report empty. Point lines are counted from 1, so the
  // message names both the line and the point. In the sixth case, y 5500000 minus the 500000 m
  // false easting puts B 5000 km from the meridian, well over 9°. The x bound in the message
  // follows the scale factor: 10000965 m for 0.9999, and 10001965 m with the default settings.
  struct Case {
    int mode;
    const char* system;
    std::vector<std::string> lines;
    ZoneSettings zones;
    const char* message;
  } cases[] = {
      {kZoneXYToXY, "VN2000", {"105 0 0", "107 0 0"}, {}, "Hệ quy chiếu không hợp lệ: VN2000"},
      {kZoneXYToXY, "VN 2000", {"105 0 0"}, {}, "Tệp thiếu dòng kinh tuyến trục của hai múi"},
      {3, "VN 2000", {"105 0 0", "107 0 0"}, {}, "Kiểu tính chuyển không hợp lệ"},
      // A scale factor never set cannot carry a point out of its zone.
      {kZoneXYToBL, "UTM", {"105 0 0", "107 0 0", "1 A 2300000 500000"}, {0, 0, 0, 0},
       "Dòng 3: không tính chuyển được điểm A"},
      // Absurd values and the typos that make them: refused, naming the point.
      {kZoneXYToXY, "VN 2000", {"1e308 0 0", "107 0 0"}, {},
       "Dòng 1: kinh tuyến trục phải trong khoảng từ -180 đến 180 độ!"},
      {kZoneXYToXY, "VN 2000", {"105 0 0", "107 0 0", "1 A 2300000 550000", "2 B 2300000 5500000"},
       {}, "Dòng 4: điểm B cách kinh tuyến trục quá 9 độ, ngoài phạm vi công thức chiếu còn đúng!"},
      {kZoneXYToBL, "VN 2000", {"105 0 0", "107 0 0", "1 A 2300000 48550000"}, {},
       "Dòng 3: điểm A cách kinh tuyến trục quá 9 độ, ngoài phạm vi công thức chiếu còn đúng!"},
      // x beyond the plane x of the poles (for VN 2000 and 0.9999 10000965.5327 m:
      // echo "0 90 0 0" | cct -d 6 +proj=tmerc +algo=poder_engsager +a=6378137
      //   +es=0.00669438 +k_0=0.9999 +lon_0=0   -> 0.000000  10000965.532715).
      {kZoneXYToBL, "VN 2000", {"105 0 0", "107 0 0", "1 P1 20000000 500000"},
       {0.9999, 1, 0, 0},
       "Dòng 3: điểm P1 có tọa độ x ngoài khoảng từ -10000965 đến 10000965 m!"},
      {kZoneXYToXY, "VN 2000", {"105 0 0", "107 0 0", "1 A 0 500000", "2 B -10000966 500000"},
       {0.9999, 0.9999, 0, 0},
       "Dòng 4: điểm B có tọa độ x ngoài khoảng từ -10000965 đến 10000965 m!"},
      {kZoneXYToBL, "VN 2000", {"105 0 0", "107 0 0", "1 A 1e300 550000"}, {},
       "Dòng 3: điểm A có tọa độ x ngoài khoảng từ -10001965 đến 10001965 m!"},
      {kZoneXYToXY, "VN 2000", {"105 0 0", "117 0 0", "1 A 2300000 500000"}, {},
       "Dòng 3: điểm A cách kinh tuyến trục quá 9 độ, ngoài phạm vi công thức chiếu còn đúng!"},
      {kZoneBLToXY, "VN 2000", {"105 0 0", "107 0 0", "1 A 21 0 0 125 0 0"}, {},
       "Dòng 3: điểm A cách kinh tuyến trục quá 9 độ, ngoài phạm vi công thức chiếu còn đúng!"},
      {kZoneBLToXY, "VN 2000", {"105 0 0", "107 0 0", "1 A 91 0 0 107 0 0"}, {},
       "Dòng 3: điểm A có vĩ độ B ngoài khoảng từ -90 đến 90 độ!"},
  };
  for (const Case& c : cases) {
    EngineState state;
    const ZoneTransformResult r = ComputeZoneTransformLines(c.mode, c.system, c.lines, c.zones, state);
    // All three outcomes are checked for every case, so a refusal that still fills the report
    // fails too.
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Report.empty());
    EXPECT_EQ(Tcvn3ToUtf8(r.Message), c.message);
  }
}

// A check returns 0 and says nothing when the file passes, or returns 1 with exactly one message.
// Faults on the meridian lines and on point lines are worded differently. The bounds are
// inclusive: B = -90° with L = -180° passes.
TEST(ZoneTransformCheckTest, FirstFaultOfTheFile) {
  struct Case {
    int mode;
    std::vector<std::string> lines;
    const char* message;  // empty: the file passes
  } cases[] = {
      {kZoneXYToXY, {"105 0 0", "107 0 0"}, ""},
      {kZoneXYToXY, {"105 0", "107 0 0"}, "Dòng 1:\r\n - Nhập thiếu số"},
      {kZoneXYToBL, {"105 0 0", "107 0 0 x"}, "Dòng 2:\r\n - Phần tử 4 phải là số"},
      {kZoneXYToXY, {"105 0 0"}, "Dòng 2: thiếu kinh tuyến trục!"},
      {kZoneXYToXY, {"105 0 0", "107 0 0", "1 P1 2300000"}, "Dòng 3: nhập thiếu số!"},
      {kZoneBLToXY, {"105 0 0", "107 0 0", "1 P1 21 0 0 107 30"}, "Dòng 3: nhập thiếu số!"},
      {kZoneXYToXY, {"105 0 0", "107 0 0", "1 P1 2300000 x5"}, "Dòng 3:\r\n -Phần tử 4 phải là số!"},
      {kZoneXYToBL, {"105 0 0", "107 0 0", "A P1 2300000 550000 1 x"},
       "Dòng 3:\r\n -Phần tử 6 phải là số!"},
      // Angles outside what they can be.
      {kZoneXYToXY, {"105 0 0", "1e308 0 0"},
       "Dòng 2: kinh tuyến trục phải trong khoảng từ -180 đến 180 độ!"},
      {kZoneBLToXY, {"105 0 0", "107 0 0", "1 P1 91 0 0 107 30 0"},
       "Dòng 3: điểm P1 có vĩ độ B ngoài khoảng từ -90 đến 90 độ!"},
      {kZoneBLToXY, {"105 0 0", "107 0 0", "1 P1 1e40 0 0 107 30 0"},
       "Dòng 3: điểm P1 có vĩ độ B ngoài khoảng từ -90 đến 90 độ!"},
      {kZoneBLToXY, {"105 0 0", "107 0 0", "1 P1 21 0 0 285 0 0"},
       "Dòng 3: điểm P1 có kinh độ L ngoài khoảng từ -180 đến 180 độ!"},
      {kZoneBLToXY, {"105 0 0", "107 0 0", "1 P1 -90 0 0 -180 0 0"}, ""},
      // Nothing after the first short line is read.
      {kZoneXYToXY, {"105 0 0", "107 0 0", "1 P1 2300000 550000", "", "1 P2 x"}, ""},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    const int result = CheckZoneTransformLines(c.mode, c.lines, host);
    // An empty expected message marks a file that passes.
    if (*c.message == '\0') {
      EXPECT_EQ(result, 0) << c.lines.back();
      EXPECT_TRUE(host.messages.empty());
    } else {
      // A failing file must yield exactly one message, the first fault, and not one for each bad
      // line.
      EXPECT_EQ(result, 1) << c.message;
      ASSERT_EQ(host.messages.size(), 1u) << c.message;
      EXPECT_EQ(Tcvn3ToUtf8(host.messages[0].text), c.message);
    }
  }
}

// A missing file gives the same message from the check and from the computation: "Không có tệp: "
// followed by the path as PathForMessage prints it.
TEST(ZoneTransformCheckTest, ReadsTheNamedFile) {
  const test::TempFolder folder("qv_zone");
  const std::string missing = folder.Path("zone_none.txt");
  const std::string shown = Tcvn3ToUtf8(PathForMessage(missing));  // as the message names it
  RecordingHost host;
  EXPECT_EQ(CheckZoneTransformFile(kZoneXYToXY, missing, host), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(Tcvn3ToUtf8(host.messages[0].text), "Không có tệp: " + shown);
  EngineState state;
  EXPECT_EQ(Tcvn3ToUtf8(ComputeZoneTransform(kZoneXYToXY, "UTM", missing, {}, state).Message),
            "Không có tệp: " + shown);

  const std::string path = folder.Path("zone_file.txt");
  // The file has CRLF line ends and the same input as ZoneChangeReport, so the first point row
  // must equal that test's row.
  ASSERT_TRUE(WriteFileAtomic(path, "105 0 0\r\n107 45 0\r\n1 P1 2300000 550000\r\n"));
  EXPECT_EQ(CheckZoneTransformFile(kZoneXYToXY, path, host), 0);
  // The same state serves both runs; the precision is set only before the computation that has to
  // print four decimals.
  state.Options.nDecimal = "0.0000";
  const ZoneTransformResult r =
      ComputeZoneTransform(kZoneXYToXY, "VN 2000", path, {0.9999, 0.9999, 0, 500}, state);
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(PointRow(ReportLines(r.Report), 1),
            "     | 1 |P1      |  2300000.0000|   550000.0000|  2301768.3436|   263652.1115|");
}

// What the checks that speak through message boxes said.
std::string Said(const RecordingHost& host) {
  // Each message is followed by a newline, so an empty result means no message at all.
  std::string said;
  for (const RecordingHost::Message& m : host.messages) said += m.text + "\n";
  return said;
}

// A file a Windows editor saved as UTF-8 begins with a byte-order mark: each
// transformation's check and job read it as the same file without it.
TEST(TransformFilesTest, AByteOrderMarkIsReadAsNothing) {
  const test::TempFolder folder("qv_zone_mark");
  const std::string fixtures = QUORVIL_TRANSFORM_FIXTURES;
  // The plane and spatial jobs need the library from the build's directory; the zone runs do not
  // use it.
  Library lib(QUORVIL_LIB_DIR);
  struct Outcome {
    int check = -1;
    std::string checkReport, report;
    // The defaulted comparison covers the check's result, its messages and the report, so a
    // byte-order mark that changed any one of them fails the test.
    bool operator==(const Outcome&) const = default;
  };
  using Run = std::function<Outcome(const std::string& path)>;
  // Each call builds a Run that keeps its own copies of mode, system and zone settings.
  const auto zone = [](int mode, const char* system, ZoneSettings zones) -> Run {
    return [=](const std::string& path) {
      RecordingHost host;
      EngineState state;
      Outcome o;
      o.check = CheckZoneTransformFile(mode, path, host);
      o.checkReport = Said(host);
      o.report = ComputeZoneTransform(mode, system, path, zones, state).Report;
      return o;
    };
  };
  // A failed job fails the test here, and its report is still returned so the Outcome can be
  // compared.
  const auto job = [](const TransformJobResult& r) {
    EXPECT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
    return r.Report;
  };
  const struct {
    const char* file;
    Run run;
  } cases[] = {
      {"zone_xy_xy.txt", zone(kZoneXYToXY, "VN 2000", {0.9999, 0.9999, 0, 250})},
      {"zone_bl_xy.txt", zone(kZoneBLToXY, "UTM", {0.9996, 0.9996, 0, 120.5})},
      {"plane_points.txt",
       [&](const std::string& path) {
         RecordingHost host;
         EngineState state;
         Outcome o;
         // The plane check writes its messages into checkReport itself, not through the host.
         o.check = CheckPlaneTransformFile(o.checkReport, kPlaneAffine3, path);
         // Both plane jobs read the same file, and their reports are joined into one.
         o.report = job(TransformPlaneAffine(3, path, state, lib, host)) +
                    job(TransformPlaneHelmert(0, path, state, lib, host));
         return o;
       }},
      {"spatial_points.txt",
       [&](const std::string& path) {
         RecordingHost host;
         EngineState state;
         Outcome o;
         o.check = CheckSpatialTransformFile(path, host);
         o.checkReport = Said(host);
         o.report = job(TransformSpatial7Param(path, state, lib, host));
         return o;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string content;
    ASSERT_TRUE(ReadFileBytes(fixtures + "/" + c.file, content));
    // Both copies go into the same temporary folder, so the two names differ only in their
    // content.
    const std::string plain = folder.Path("plain.txt"), marked = folder.Path("marked.txt");
    ASSERT_TRUE(WriteFileAtomic(plain, content));
    // The three bytes EF BB BF are the UTF-8 byte-order mark.
    ASSERT_TRUE(WriteFileAtomic(marked, "\xEF\xBB\xBF" + content));
    const Outcome expected = c.run(plain);
    // The plain file has to pass and give a report, so two equal failures cannot count as a match.
    EXPECT_EQ(expected.check, 0);
    EXPECT_FALSE(expected.report.empty());
    EXPECT_TRUE(c.run(marked) == expected);
  }
}

}  // namespace
}  // namespace qv
