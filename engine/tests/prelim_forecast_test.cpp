#include "prelim_forecast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prelim_routes.h"
#include "prelim_test_util.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {
namespace {

using namespace testing_prelim;

// Known A(3) B(4) C(5) D(6), new P1(1) P2(2): A-B-P1-P2-C-D along a grid,
// sides of 200 m, angles 180°, 90°, 270°, 90°; the angle at P1 and the side
// P2-C as given.
std::string Traverse(const std::string& angleAtP1, const std::string& sideP2C = "200.000") {
  return Lines({"Tuyen", "4 3 0 2 4", "5 0.3 0.2 1", "3 1000.000 0.000", "4 1000.000 1000.000",
                "5 1200.000 1400.000", "6 1400.000 1400.000", "P1", "P2", "A", "B", "C", "D",
                "1  3 4 1 180 00 00.00", "2  4 1 2 " + angleAtP1, "3  1 2 5 270 00 00.00", "4  2 5 6 90 00 00.00",
                "1  4 1 200.000", "2  1 2 200.000", "3  2 5 " + sideP2C, "  1  3  4  1  2  5  6"});
}

// The lines of route 1 after its closure lines: the forecast block.
std::vector<std::string> Forecast(const std::string& data, float sigma, int64_t tolerance) {
  PrelimModel m;
  LoadModel(m, data);
  m.State.SigmaAngle = sigma;
  m.State.Tolerance = tolerance;
  for (int32_t p = 1; p <= m.State.NumPoints; ++p) m.BuildDirectionSets(p);
  ReportWriter w;
  CheckRoute(m, w, 1);
  std::vector<std::string> lines = Utf8Lines(w.Text());
  std::vector<std::string> block;
  bool in = false;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {  // the closing dash line left out
    in = in || lines[i] == "\t";
    if (in) block.push_back(lines[i]);
  }
  return block;
}

std::string Heading(const std::string& utf8) { return Tcvn3ToUtf8(AlignText(2, 75, T(utf8))); }
std::string Left90(const std::string& utf8) { return Tcvn3ToUtf8(AlignText(0, 90, T("         " + utf8))); }

TEST(ForecastTest, OneWrongAngleIsNamedByItsStation) {
  struct Case {
    const char* angle;
    const char* line;
  };
  // Turning the rest of the traverse back about P1 closes it (t = 600 / 0.005).
  const std::vector<Case> cases = {
      {"90 30 00.00", "Sai góc :B_P1_P2  [s.s.t.d 1/ 120000] (+0do 30.3' )"},
      {"90 42 00.00", "Sai góc :B_P1_P2  [s.s.t.d 1/ 120000] (+0do 42.3' )"},
      {"88 45 00.00", "Sai góc :B_P1_P2  [s.s.t.d 1/ 120000] (-1do 15.3' )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const std::vector<std::string> block = Forecast(Traverse(c.angle), 5, 15000);
    // The pair (B, P1) explains the closure with no error at B: it counts,
    // unlisted, so the two-angle search writes nothing.
    const std::vector<std::string> expected = {"\t", Heading("Dự báo"), Heading(std::string(14, '-')),
                                               Left90(c.line)};
    EXPECT_EQ(block, expected);
  }
}

TEST(ForecastTest, AngleTogetherWithASide) {
  // 0°42′ at P1 and P2-C measured 0.5 m long: no single angle closes it.
  const std::vector<std::string> block = Forecast(Traverse("90 42 00.00", "200.500"), 5, 15000);
  ASSERT_GE(block.size(), 7u);
  EXPECT_EQ(block[3], Left90("1.Sai góc :B_P1_P2 |  (0 độ 42' )"));
  // B-P1 is parallel to P2-C, so it explains the side error too, up to the
  // 0°42′ by which the search turns it.
  EXPECT_EQ(block[4], Left90("   Sai cạnh : B_P1  [s.s.t.d 1/98304] (-)"));
  EXPECT_EQ(block[5], Left90("2.Sai góc :B_P1_P2 |  (0 độ 42' )"));
  EXPECT_EQ(block[6], Left90("   Sai cạnh : P2_C  [s.s.t.d 1/600500] (-)"));
  const std::vector<std::string> minus = Forecast(Traverse("88 45 00.00", "200.500"), 5, 15000);
  ASSERT_GE(minus.size(), 4u);
  EXPECT_EQ(minus[3], Left90("1.Sai góc :B_P1_P2 |  (-1 độ 15' )"));
}

TEST(ForecastTest, WrongSideAndTwoAngles) {
  // Angles right, P2-C 0.5 m long: the azimuth closes, the coordinates do not.
  const std::vector<std::string> block = Forecast(Traverse("90 00 00.00", "200.500"), 5, 15000);
  const std::vector<std::string> expected = {
      "\t",
      Heading("Dự báo"),
      Heading(std::string(14, '-')),
      Left90("1.Sai cạnh : B_P1  [s.s.t.d 1/120100] (-)"),
      Left90("2.Sai cạnh : P2_C  [s.s.t.d 1/120100] (-)"),
      // P2 shifted 0.5 m east by turning P1-P2 (200 m) by 0.1432°.
      Left90("1.Sai 2 góc: B_P1_P2   0.1432 độ"),
      Left90("             P1_P2_C   -0.1432 độ === 1:960802"),
  };
  EXPECT_EQ(block, expected);

  // Nothing to find: a tolerance no hypothesis reaches.
  const std::vector<std::string> none = Forecast(Traverse("90 00 00.00", "200.500"), 5, 1000000000);
  const std::vector<std::string> notFound = {"\t", Heading("Dự báo"), Heading(std::string(14, '-')),
                                             Left90("       *** Không tìm được cạnh sai !"),
                                             Tcvn3ToUtf8(AlignText(0, 75, T("               *** Không tìm được 2 góc sai")))};
  EXPECT_EQ(none, notFound);
}

TEST(ForecastTest, OpenEndTraverse) {
  const std::string data =
      Lines({"Tuyen", "3 3 0 2 3", "20 0.3 0.2 1", "3 1000.000 0.000", "4 1000.000 1000.000",
             "5 1200.000 1400.000", "P1", "P2", "A", "B", "C", "1  3 4 1 180 00 00.00", "2  4 1 2 90 30 00",
             "3  1 2 5 270 00 00.00", "1  4 1 200.000", "2  1 2 200.000", "3  2 5 200.000", "  1  3  4  1  2  5 -1"});
  // Turning about P1 keeps the distance to the end: t = 600 / 0.1.
  const std::vector<std::string> expected = {"\t", Heading("Dự báo"), Heading(std::string(14, '-')),
                                             Left90("Sai góc :B_P1_P2  [s.s.t.d 1/ 6000]"),
                                             Left90("       *** Không tìm được cạnh sai !")};
  EXPECT_EQ(Forecast(data, 20, 2500), expected);
}

TEST(ForecastTest, LongTraverseBeyondSeventyFivePoints) {
  // A straight traverse of 90 stations 100 m apart, one angle 0°30' off.
  const int stations = 90;
  const int n = stations + 4;  // A, stations, C, D... numbered: 1..stations new, then A B C D
  const int a = stations + 1, b = stations + 2, c = stations + 3, d = stations + 4;
  std::vector<std::string> lines = {"Dai", std::to_string(stations + 2) + " " + std::to_string(stations + 1) +
                                               " 0 " + std::to_string(stations) + " 4",
                                    "5 0.3 0.2 1"};
  const auto y = [](int k) { return std::to_string(100 * k) + ".000"; };  // k-th point east
  lines.push_back(std::to_string(a) + " 1000.000 0.000");
  lines.push_back(std::to_string(b) + " 1000.000 100.000");
  lines.push_back(std::to_string(c) + " 1000.000 " + y(stations + 2));
  lines.push_back(std::to_string(d) + " 1000.000 " + y(stations + 3));
  for (int p = 1; p <= n; ++p) lines.push_back(std::string("Q").append(std::to_string(p)));
  // Route points in order: A, B, 1..stations, C, D.
  std::vector<int> route = {a, b};
  for (int p = 1; p <= stations; ++p) route.push_back(p);
  route.push_back(c);
  route.push_back(d);
  int running = 0;
  for (size_t i = 1; i + 1 < route.size(); ++i) {
    const std::string value = route[i] == 45 ? "180 30 00.00" : "180 00 00.00";
    lines.push_back(std::to_string(++running) + "  " + std::to_string(route[i - 1]) + " " +
                    std::to_string(route[i]) + " " + std::to_string(route[i + 1]) + " " + value);
  }
  running = 0;
  for (size_t i = 1; i + 2 < route.size(); ++i)
    lines.push_back(std::to_string(++running) + "  " + std::to_string(route[i]) + " " +
                    std::to_string(route[i + 1]) + " 100.000");
  std::string routeLine = "  1";
  for (int p : route) routeLine += AlignText(1, 3, std::to_string(p));
  lines.push_back(routeLine);

  const std::vector<std::string> block = Forecast(Lines(lines), 5, 15000);
  ASSERT_GE(block.size(), 4u);
  EXPECT_EQ(block[3], Left90("Sai góc :Q44_Q45_Q46  [s.s.t.d 1/ 1820000] (+0do 30.3' )"));
}

}  // namespace
}  // namespace qv
