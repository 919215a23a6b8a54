#include "prelim_routes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "prelim_test_util.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {
namespace {

using namespace testing_prelim;

TEST(LinearIntersectionTest, SolutionsAndDegenerateCases) {
  struct Case {
    std::vector<IntersectionCentre> centres;
    bool ok;
    double x, y;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      // To the right of A -> B.
      {{{0, 0, 60}, {100, 0, 80}}, true, 36, 48},
      {{{100, 0, 80}, {0, 0, 60}}, true, 36, -48},
      // The third centre picks the other solution.
      {{{0, 0, 60}, {100, 0, 80}, {36, -100, 52}}, true, 36, -48},
      {{{0, 0, 60}, {100, 0, 80}, {36, 100, 52}}, true, 36, 48},
      // Circles that do not meet.
      {{{0, 0, 10}, {100, 0, 80}}, false, 0, 0},
      {{{0, 0, 200}, {100, 0, 80}}, false, 0, 0},
      // Coincident centres, a zero distance, points on one line.
      {{{5, 5, 10}, {5, 5, 10}}, false, 0, 0},
      {{{0, 0, 0}, {100, 0, 100}}, true, 0, 0},
      // The cosine comes out a hair above 1 here.
      {{{0.1, 0.2, 0.2}, {0.4, 0.6, 0.3}}, true, 0.1 + 0.2 * 0.6, 0.2 + 0.2 * 0.8},
      {{{0, 0, nan}, {100, 0, 80}}, false, 0, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    double x = -1, y = -1;
    EXPECT_EQ(LinearIntersection(cases[i].centres, x, y), cases[i].ok);
    if (cases[i].ok) {
      EXPECT_NEAR(x, cases[i].x, 1e-9);
      EXPECT_NEAR(y, cases[i].y, 1e-9);
    } else {
      EXPECT_EQ(x, -1);
    }
  }
}

TEST(RelativeClosureTest, NearestHundredHalvesUp) {
  EXPECT_EQ(RelativeClosureFor(149, 1), 100);
  EXPECT_EQ(RelativeClosureFor(150, 1), 200);
  EXPECT_EQ(RelativeClosureFor(960, 1), 1000);
  EXPECT_EQ(RelativeClosureFor(600, 0), kExactClosure);
  EXPECT_EQ(RelativeClosureFor(1e9, 1e-12), kExactClosure);
  EXPECT_EQ(RelativeClosureFor(1e15, 1e-5), kExactClosure);  // beyond 64 bits
}

// Known A(3) B(4) C(5) D(6), new P1(1) P2(2): A-B-P1-P2-C-D along a grid,
// sides of 200 m, angles 180°, 90°, 270°, 90°.
std::string Traverse(const std::string& angleAtP1, const std::string& sideBP1 = "200.000",
                     const std::string& route = "  1  3  4  1  2  5  6", bool withSideP2C = true) {
  std::vector<std::string> lines = {"Tuyen", withSideP2C ? "4 3 0 2 4" : "4 2 0 2 4", "5 0.3 0.2 1",
                                    "3 1000.000 0.000", "4 1000.000 1000.000", "5 1200.000 1400.000",
                                    "6 1400.000 1400.000", "P1", "P2", "A", "B", "C", "D",
                                    "1  3 4 1 180 00 00.00", "2  4 1 2 " + angleAtP1, "3  1 2 5 270 00 00.00",
                                    "4  2 5 6 90 00 00.00", "1  4 1 " + sideBP1, "2  1 2 200.000"};
  if (withSideP2C) lines.push_back("3  2 5 200.000");
  lines.push_back(route);
  return Lines(lines);
}

// Runs the network's directions and route 1 into a report; returns its lines.
std::vector<std::string> RunRoute(PrelimModel& m, const std::string& data, float sigma = 5) {
  LoadModel(m, data);
  m.State.SigmaAngle = sigma;
  m.State.Tolerance = 15000;
  for (int32_t p = 1; p <= m.State.NumPoints; ++p) m.BuildDirectionSets(p);
  ReportWriter w;
  CheckRoute(m, w, 1);
  return Utf8Lines(w.Text());
}

TEST(TraverseTest, AzimuthClosureOfARaisedAngle) {
  PrelimModel m;
  const auto lines = RunRoute(m, Traverse("90 00 15.00"));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "     1.Tuyến : A_B_P1_P2_C_D");
  EXPECT_EQ(lines[2], Pad75("         Chiều dài tuyến:   [S]= 600.0     Số cạnh = 3"));
  EXPECT_EQ(lines[3], Pad75("         Khép phương vị :   Wb = 15.00\"  W(g/h) = 20.00\""));
  // Sharing -fβ over the four angles turns the sides by -3.75″, +7.5″ and
  // +3.75″ from their true azimuths: east, north, east.
  const double s = 200 * kPi / 180 / 3600;
  EXPECT_NEAR(m.Routes[0].ClosureX, 3.75 * s - 3.75 * s, 1e-6);
  EXPECT_NEAR(m.Routes[0].ClosureY, 7.5 * s, 1e-6);
  EXPECT_EQ(lines.back(), "     " + std::string(65, '-'));
  EXPECT_EQ(lines.size(), 7u);  // no forecast: 1/T is about 1:80000
  // The new points keep the carried coordinates.
  EXPECT_EQ(m.Points[1].Status, kComputed);
  EXPECT_NEAR(m.Points[2].X, 1200, 1e-6);
  EXPECT_NEAR(m.Points[2].Y, 1200 + s * 15, 1e-9);
}

TEST(TraverseTest, ExactClosureHasNoRatio) {
  PrelimModel m;
  const auto lines = RunRoute(m, Traverse("90 00 00.00"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], Pad75("                            fp = 0.000    fs/[S] = 0"));
  EXPECT_EQ(m.Routes[0].RelativeClosure, kExactClosure);
}

TEST(TraverseTest, ClosureNearNorthIsNotAFullCircle) {
  PrelimModel m;
  const auto lines = RunRoute(m, Traverse("89 59 50.00"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], Pad75("         Khép phương vị :   Wb = -10.00\"  W(g/h) = 20.00\""));
  EXPECT_NEAR(m.Routes[0].AzimuthClosure, -10 * kPi / 180 / 3600, 1e-12);
}

TEST(TraverseTest, FreeTraverseTurnsOntoTheKnownChord) {
  PrelimModel m;
  // B-P1-P2-C straight east, each side measured 4 mm long.
  const std::string data =
      Lines({"Thang", "2 3 0 2 2", "5 0.3 0.2 1", "3 1000.000 1000.000", "4 1000.000 1600.000", "P1", "P2", "B",
             "C", "1  3 1 2 180 00 00.00", "2  1 2 4 180 00 00.00", "1  3 1 200.004", "2  1 2 200.004",
             "3  2 4 200.004", "  1  3  1  2  4 -2"});
  const auto lines = RunRoute(m, data);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "     1.Tuyến : B_P1_P2_C");
  EXPECT_EQ(lines[2], Pad75("         Chiều dài tuyến:   [S]= 600.0     Số cạnh = 3"));
  EXPECT_EQ(lines[3], Pad75("         Khép đường chéo:   fs = 0.012  fs/[S] = 1/50000"));
  EXPECT_NEAR(m.Points[1].X, 1000, 1e-9);
  EXPECT_NEAR(m.Points[1].Y, 1200.004, 1e-9);
  EXPECT_NEAR(m.Points[2].Y, 1400.008, 1e-9);
}

TEST(TraverseTest, MissingSideStopsTheRoute) {
  PrelimModel m;
  const auto lines = RunRoute(m, Traverse("90 00 15.00", "200.000", "  1  3  4  1  2  5  6", false));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "         Không tìm thấy cạnh: P2 C");
  EXPECT_EQ(m.Points[1].Status, kNoCoordinates);
  EXPECT_TRUE(m.RouteIncomplete);
}

TEST(RouteTest, ListedRouteWritesItsWrappedTitleOnly) {
  std::vector<std::string> lines = {"Ds", "0 0 0 12 0", "5 0.3 0.2 1"};
  for (int p = 1; p <= 12; ++p) lines.push_back(std::string(p < 10 ? "Point00" : "Point0").append(std::to_string(p)));
  lines.push_back("  1  1  2  3  4  5  6  7  8  9 10 11  0 12");
  PrelimModel m;
  LoadModel(m, Lines(lines));
  ReportWriter w;
  CheckRoute(m, w, 1);
  const std::vector<std::string> out = Utf8Lines(w.Text());
  const std::vector<std::string> expected = {
      "",
      "     1.Tuyến : Point001_Point002_Point003_Point004_Point005_Point006_",
      "               Point007_Point008_Point009_Point010_Point011_Point012",
      "     " + std::string(65, '-')};
  EXPECT_EQ(out, expected);
}

// The report of the one route line `route` in a network of twelve points
// P1..P12 without coordinates.
std::vector<std::string> ReportOfRoute(const std::string& route) {
  std::vector<std::string> lines = {"Ds", "0 0 0 12 0", "5 0.3 0.2 1"};
  for (int p = 1; p <= 12; ++p) lines.push_back("P" + std::to_string(p));
  lines.push_back(route);
  PrelimModel m;
  LoadModel(m, Lines(lines));
  ReportWriter w;
  CheckRoute(m, w, 1);
  return Utf8Lines(w.Text());
}

// A route line whose last field names no kind of route says so under its
// title; two trailing blanks make an empty last field, read as 0.
TEST(RouteTest, ALineThatSelectsNoKindSaysSo) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  1  1  2  3  4  5  6  7  8  9  0", "0"},
      {"  1  1  2  3 -3", "-3"},
      {"  1  1  2  3  4 -5", "-5"},
      {"  1  1  2  3  4 -1  ", "0"},
  };
  for (const auto& [route, code] : cases) {
    SCOPED_TRACE(route);
    const std::vector<std::string> out = ReportOfRoute(route);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[2], Pad75("         Phần tử cuối = " + code + ": không chọn loại tuyến nào, không tính"));
    EXPECT_EQ(out[3], "     " + std::string(65, '-'));
  }
}

// A traverse K1-P-K2 between two known points through a station P whose
// parts (K1, P, Q1), (Q1, P, Q2), (Q2, P, K2) lie beside the whole
// (K1, P, Q2) and close a round with (K2, P, K1). The traverse turns at P by
// the parts lying between K1 and K2, whatever the order of P's lines: an
// error in the whole or round the far side leaves its chord as it is.
TEST(RouteTest, ATraverseTurnsThroughThePartsLyingBetween) {
  const std::vector<std::pair<const char*, int>> angles = {
      {"4 1 2", 45 * 3600}, {"2 1 3", 45 * 3600}, {"4 1 3", 90 * 3600}, {"3 1 5", 135 * 3600}, {"5 1 4", 135 * 3600}};
  struct Case {
    const char* what;
    int angle;  // 0-based, 20" added
  };
  for (const Case& c : std::vector<Case>{{"a part", 1}, {"the whole", 2}, {"round the far side", 4}}) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines(angles.size());
    double between = 0;  // K1 to K2 along the parts, radians
    for (size_t k = 0; k < angles.size(); ++k) {
      const int seconds = angles[k].second + (static_cast<int>(k) == c.angle ? 20 : 0);
      lines[k] = std::string(angles[k].first) + " " + std::to_string(seconds / 3600) + " " +
                 std::to_string(seconds / 60 % 60) + " " + std::to_string(seconds % 60) + ".00";
      if (k != 2 && k != 4) between += seconds * std::acos(-1.0) / 180 / 3600;
    }
    // The chord K1-K2 carried through P less the known one.
    const double a = 100, b = 141.4214;
    const double fs = std::sqrt(a * a + b * b - 2 * a * b * std::cos(between)) - std::hypot(200.0, 100.0);
    std::vector<size_t> order = {0, 1, 2, 3, 4};
    do {
      std::vector<std::string> data = {"Tuyen P", "5 2 0 3 2", "5 0.5 0.5 1", "4 1100.0000 1000.0000",
                                       "5 900.0000 900.0000", "P", "Q1", "Q2", "K1", "K2"};
      for (size_t k = 0; k < order.size(); ++k) data.push_back(std::to_string(k + 1) + " " + lines[order[k]]);
      data.insert(data.end(), {"1 4 1 100.0000", "2 1 5 141.4214", "  1  4  1  5 -2"});
      PrelimModel m;
      const std::vector<std::string> out = RunRoute(m, Lines(data));
      ASSERT_EQ(out.size(), 5u);
      EXPECT_EQ(out[1], "     1.Tuyến : K1_P_K2");
      EXPECT_NEAR(m.Routes[0].ClosureLength, fs, 2e-5) << out[3];
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// A route that cannot be computed says why under its title: too few points
// for its kind, a point outside the network, a chain without a first point.
TEST(RouteTest, ARouteThatCannotBeComputedSaysWhy) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  2  9 -2", "Phần tử cuối = -2: cần ít nhất 2 điểm, chỉ có 1, không tính"},
      {"  1  1  2 -1", "Phần tử cuối = -1: cần ít nhất 3 điểm, chỉ có 2, không tính"},
      {"  1  1  2 -4", "Phần tử cuối = -4: cần ít nhất 3 điểm, chỉ có 2, không tính"},
      {"  1  1  2", "Phần tử cuối = 2: cần ít nhất 3 điểm, chỉ có 2, không tính"},
      {"  1  1  2 -5  4 -2", "Điểm số -5 không có trong lưới (1..12), không tính"},
      {"  1  1  2  0  4  5", "Điểm số 0 không có trong lưới (1..12), không tính"},
      {"  1 -7  2  3  4 -1", "Điểm số -7 không có trong lưới (1..12), không tính"},
      {"  1  1  2  3 -8 -4", "Điểm số -8 không có trong lưới (1..12), không tính"},
      {"  1  1  2  3  0 -4", "Phần tử áp cuối = 0: chuỗi giao hội không có điểm đầu, không tính"},
  };
  for (const auto& [route, why] : cases) {
    SCOPED_TRACE(route);
    const std::vector<std::string> out = ReportOfRoute(route);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[2], Pad75("         " + why));
    EXPECT_EQ(out[3], "     " + std::string(65, '-'));
  }
}

// A point without coordinates places no other point and closes no route: the
// route names it under its title, carries nothing from it, and has no closure
// and no forecast; a chain leaves what would be placed from it.
TEST(RouteTest, NothingIsPlacedFromOrClosedOnAPointWithoutCoordinates) {
  // Known A, B; new P1, P2. A start-only traverse A-B-P1-P2 and sides as in a
  // survey whose end P2 was never given coordinates.
  const std::string traverse =
      Lines({"Mo", "2 2 0 2 2", "5 0.5 1 1", "3 2300000.0000 560000.0000", "4 2300200.0000 560100.0000", "P1",
             "P2", "A", "B", "1 3 4 1 206 33 54.18", "2 4 1 2 228 10 47.39", "1 4 1 250.000", "2 1 2 254.951"});
  // A local grid: P1's circles about A and B do not meet, and P2 has a side
  // only to B and to P1.
  const std::string chain = Lines({"Chuoi", "0 4 0 2 2", "5 0.5 1 1", "3 100.000 0.000", "4 100.000 100.000", "P1",
                                   "P2", "A", "B", "1 1 3 10.000", "2 1 4 10.000", "3 2 4 60.000", "4 2 1 100.000"});
  // P1 carried from A and B through the angle at B: the azimuth of A-B plus
  // the angle minus 180°, along the side B-P1.
  const double rad = std::acos(-1.0) / 180;
  const double azimuth = std::atan2(100.0, 200.0) + (206 + 33 / 60.0 + 54.18 / 3600) * rad - 180 * rad;
  const double p1x = 2300200 + 250 * std::cos(azimuth), p1y = 560100 + 250 * std::sin(azimuth);
  struct Case {
    const char* what;
    std::string data;
    std::vector<std::string> lines;  // after the title, the dash line left out
    bool p1Placed;
  };
  const std::vector<Case> cases = {
      {"a traverse oriented at its start ending on a new point", traverse + "  1  3  4  1  2 -1\r\n",
       {"         Điểm chưa có tọa độ: P2",
        Pad75("         Chiều dài tuyến:   [S]= 505.0     Số cạnh = 2")},  // 250 + 254.951
       true},
      {"a traverse between two points, one of them new", traverse + "  1  4  1  2 -2\r\n",
       {"         Điểm chưa có tọa độ: P2"}, false},
      {"a chain past a point it cannot place", chain + "  1  3  4  1  2 -4\r\n", {}, false},
      {"a chain from a new point", chain + "  1  1  4  2 -4\r\n", {"         Điểm chưa có tọa độ: P1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrelimModel m;
    std::vector<std::string> lines = RunRoute(m, c.data);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "     " + std::string(65, '-'));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end() - 1), c.lines);
    EXPECT_EQ(m.Points[1].Status, c.p1Placed ? kComputed : kNoCoordinates);
    if (c.p1Placed) {
      EXPECT_NEAR(m.Points[1].X, p1x, 1e-6);
      EXPECT_NEAR(m.Points[1].Y, p1y, 1e-6);
    }
    EXPECT_EQ(m.Points[2].Status, kNoCoordinates);
  }
}

TEST(RouteTest, IntersectionChainPlacesPointsAndClosesOnAKnownPoint) {
  // A(1) and B(2) known, N(3) new at 60 m from A and 80 m from B, K(4) known.
  const std::string data =
      Lines({"Chuoi", "0 4 0 1 3", "5 0.3 0.2 1", "1 0.000 0.000", "2 100.000 0.000", "4 -54.000 -72.000",
             "A", "B", "N", "K", "1  3 1 60.000", "2  3 2 80.000", "3  4 2 170.000", "4  4 3 150.000",
             "  1  1  2  3  4 -4"});
  PrelimModel m;
  LoadModel(m, data);
  ReportWriter w;
  CheckRoute(m, w, 1);
  EXPECT_EQ(m.Points[3].Status, kComputed);
  EXPECT_NEAR(m.Points[3].X, 36, 1e-9);
  EXPECT_NEAR(m.Points[3].Y, 48, 1e-9);
  const std::vector<std::string> expected = {"", "     1.Tuyến : A_B_N_K",
                                             Pad75("         Khép tọa độ: fx = 0.000   fy = 0.000"),
                                             Pad75(std::string(22, ' ') + "fp = 0.000"), "",
                                             "     " + std::string(65, '-')};
  EXPECT_EQ(Utf8Lines(w.Text()), expected);
}

}  // namespace
}  // namespace qv
