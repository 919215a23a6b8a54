#include "plan_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "../../common/tests/temp_folder.h"
#include "resultpath.h"
#include "tcvn3.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class PlanFileTest : public ::testing::Test {
 protected:
  test::TempFolder folder_{"qv_plan_file"};
  const fs::path& dir_ = folder_.Dir();

  std::string Write(const std::string& content, const std::string& name) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

};

// Points 1 and 2 new, 3 and 4 known; CR LF and LF line ends mixed.
const std::string kNetwork =
    "L\xb8i th\xad\r\n"  // TCVN3 bytes kept as they are
    "2 2 1 2 2\r\n"
    "2 1.5 0.5 1 5000\r\n"
    "3 1000.000 2000.000\r\n"
    "4\t1500.000 2600.000   0\n"
    "Pointname9   12.5\r\n"
    "P2\r\n"
    "A3\r\n"
    "\r\n"
    "1  3 1 2 45 30 15.50\r\n"
    "2  1 2 4 359 59 59.99 2.5\r\n"
    "1  3 1 812.345\r\n"
    "2  1 2 500.000 0.02\r\n"
    "1  4 3 220 10 05.00 3\r\n"
    "  1  3  1  2  4 -1   \r\n"
    "\r\n"
    " 12\r\n";

TEST_F(PlanFileTest, ReadsEveryFieldOfADataFile) {
  const std::string path = Write(kNetwork, "net.dat");
  Write(" 1            812.500       96.250         1 \r\n2 700 -100\r\n9 9 9\r\n", "NET.XY");

  PlanFile f;
  std::string message;
  ASSERT_TRUE(ReadPlanFile(path, PlanFileKind::Network, true, f, message)) << Tcvn3ToUtf8(message);
  EXPECT_EQ(f.Title, "L\xb8i th\xad");
  EXPECT_EQ(f.NumAngles, 2);
  EXPECT_EQ(f.NumDistances, 2);
  EXPECT_EQ(f.NumAzimuths, 1);
  EXPECT_EQ(f.NumNewPoints, 2);
  EXPECT_EQ(f.NumKnownPoints, 2);
  EXPECT_EQ(f.SigmaAngle, 2);
  EXPECT_EQ(f.DistanceA, 1.5);  // as written: centimetres
  EXPECT_EQ(f.DistanceB, 0.5);
  EXPECT_EQ(f.GridSpacing, 1);
  EXPECT_EQ(f.DiagramScale, 5000);

  ASSERT_EQ(f.Known.size(), 2u);
  EXPECT_EQ(f.Known[0].Number, 3);
  EXPECT_EQ(f.Known[0].X, 1000);
  EXPECT_EQ(f.Known[0].Y, 2000);
  EXPECT_FALSE(f.Known[0].DatumFlag.has_value());
  EXPECT_TRUE(f.Known[0].InDatum());
  EXPECT_EQ(f.Known[1].Number, 4);
  EXPECT_EQ(f.Known[1].Y, 2600);
  EXPECT_EQ(f.Known[1].DatumFlag, 0);
  EXPECT_FALSE(f.Known[1].InDatum());

  ASSERT_EQ(f.Points.size(), 4u);
  EXPECT_EQ(f.Points[0].Name, "Pointname9");
  EXPECT_EQ(f.Points[0].Name8(), "Pointnam");
  EXPECT_EQ(f.Points[0].Height, 12.5);
  EXPECT_EQ(f.Points[1].Name8(), "P2      ");
  EXPECT_FALSE(f.Points[1].Height.has_value());
  EXPECT_EQ(f.Points[3].Name8(), "        ");  // an empty name line

  ASSERT_EQ(f.Angles.size(), 2u);
  EXPECT_EQ(f.Angles[0].Left, 3);
  EXPECT_EQ(f.Angles[0].Station, 1);
  EXPECT_EQ(f.Angles[0].Right, 2);
  EXPECT_EQ(f.Angles[0].Seconds, 15.5);
  EXPECT_FALSE(f.Angles[0].Sigma.has_value());
  // (d·3600 + m·60 + s) / 206264.806247096, the values computed apart.
  EXPECT_DOUBLE_EQ(f.Angles[0].Radians(), 0.7941999557779933);
  EXPECT_DOUBLE_EQ(f.Angles[1].Radians(), 6.283185258698229);
  EXPECT_EQ(f.Angles[1].Sigma, 2.5);

  ASSERT_EQ(f.Distances.size(), 2u);
  EXPECT_EQ(f.Distances[0].From, 3);
  EXPECT_EQ(f.Distances[0].To, 1);
  EXPECT_EQ(f.Distances[0].Length, 812.345);
  EXPECT_FALSE(f.Distances[0].Sigma.has_value());
  EXPECT_EQ(f.Distances[1].Sigma, 0.02);

  ASSERT_EQ(f.Azimuths.size(), 1u);
  EXPECT_EQ(f.Azimuths[0].From, 4);
  EXPECT_EQ(f.Azimuths[0].To, 3);
  EXPECT_DOUBLE_EQ(f.Azimuths[0].Radians(), 3.842657477158244);
  EXPECT_EQ(f.Azimuths[0].Sigma, 3);

  // Route lines as written: trailing blanks and empty lines kept.
  ASSERT_EQ(f.RouteLines.size(), 3u);
  EXPECT_EQ(f.RouteLines[0], "  1  3  1  2  4 -1   ");
  EXPECT_EQ(f.RouteLines[1], "");
  EXPECT_EQ(f.RouteLines[2], " 12");

  // The first NumNewPoints lines of the .XY file.
  ASSERT_EQ(f.ApproxPoints.size(), 2u);
  EXPECT_EQ(f.ApproxPoints[0].Number, 1);
  EXPECT_EQ(f.ApproxPoints[0].X, 812.5);
  EXPECT_EQ(f.ApproxPoints[0].Y, 96.25);
  EXPECT_EQ(f.ApproxPoints[1].Number, 2);
  EXPECT_EQ(f.ApproxPoints[1].Y, -100);

  // Without the flag the .XY file is not read.
  ASSERT_TRUE(ReadPlanFile(path, PlanFileKind::Network, false, f, message));
  EXPECT_TRUE(f.ApproxPoints.empty());
  EXPECT_EQ(f.Angles.size(), 2u);
}

// A design reads points only; measured values, sigmas, heights and later lines
// are not taken, even from a data file.
TEST_F(PlanFileTest, DesignReadsPointsOnly) {
  const std::string path = Write(kNetwork, "net.dat");
  PlanFile f;
  std::string message;
  ASSERT_TRUE(ReadPlanFile(path, PlanFileKind::Design, false, f, message)) << Tcvn3ToUtf8(message);
  ASSERT_EQ(f.Angles.size(), 2u);
  EXPECT_EQ(f.Angles[1].Left, 1);
  EXPECT_EQ(f.Angles[1].Right, 4);
  EXPECT_EQ(f.Angles[1].Radians(), 0);
  EXPECT_FALSE(f.Angles[1].Sigma.has_value());
  EXPECT_EQ(f.Distances[0].Length, 0);
  EXPECT_FALSE(f.Points[0].Height.has_value());
  EXPECT_TRUE(f.RouteLines.empty());
}

// A file the check refuses is not read: the message is the check report.
TEST_F(PlanFileTest, RefusesWhatTheCheckRefuses) {
  PlanFile f;
  std::string message;
  std::string bad = kNetwork;
  bad.replace(bad.find("1  3 1 2 45"), 11, "1  3 0 2 45");
  EXPECT_FALSE(ReadPlanFile(Write(bad, "bad.dat"), PlanFileKind::Network, false, f, message));
  EXPECT_NE(message.find(T("Dòng 10:\r\n - Sai số hiệu điểm (0 < 1)")), std::string::npos)
      << Tcvn3ToUtf8(message);
  EXPECT_TRUE(f.Angles.empty());
  EXPECT_EQ(f.NumAngles, 0);

  // A good data file whose .XY file is missing.
  EXPECT_FALSE(ReadPlanFile(Write(kNetwork, "net.dat"), PlanFileKind::Network, true, f, message));
  EXPECT_NE(message.find(T("Không tìm thấy tệp tọa độ gần đúng")), std::string::npos);

  const std::string none = (dir_ / "none.dat").string();
  EXPECT_FALSE(ReadPlanFile(none, PlanFileKind::Design, false, f, message));
  EXPECT_EQ(message, T("Không có tệp: ") + PathForMessage(none));
}

}  // namespace
}  // namespace qv
