#include "prelim_forecast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

// The same without D: a route oriented at its start only, the angle at P1 30'
// too large.
std::string OpenEnd() {
  return Lines({"Tuyen", "3 3 0 2 3", "20 0.3 0.2 1", "3 1000.000 0.000", "4 1000.000 1000.000",
                "5 1200.000 1400.000", "P1", "P2", "A", "B", "C", "1  3 4 1 180 00 00.00", "2  4 1 2 90 30 00",
                "3  1 2 5 270 00 00.00", "1  4 1 200.000", "2  1 2 200.000", "3  2 5 200.000",
                "  1  3  4  1  2  5 -1"});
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
  // The error is written to the tenth of a minute, 59.998' carrying into a degree.
  const std::vector<Case> cases = {
      {"90 30 00.00", "Sai góc :B_P1_P2  [s.s.t.d 1/ 120000] (+0do 30.0' )"},
      {"90 42 00.00", "Sai góc :B_P1_P2  [s.s.t.d 1/ 120000] (+0do 42.0' )"},
      {"88 45 00.00", "Sai góc :B_P1_P2  [s.s.t.d 1/ 120000] (-1do 15.0' )"},
      {"90 59 59.90", "Sai góc :B_P1_P2  [s.s.t.d 1/ 120000] (+1do 0.0' )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const std::vector<std::string> block = Forecast(Traverse(c.angle), 5, 15000);
    // The pair (B, P1) explains the closure with no error at B: one wrong
    // angle, not two, so the two-angle search finds none.
    const std::vector<std::string> expected = {"\t", Heading("Dự báo"), Heading(std::string(14, '-')),
                                               Left90(c.line),
                                               Tcvn3ToUtf8(AlignText(0, 75, T("               *** Không tìm được 2 góc sai")))};
    EXPECT_EQ(block, expected);
  }
}

TEST(ForecastTest, AngleTogetherWithASide) {
  // 0°42′ at P1 and P2-C measured 0.5 m long: no single angle closes it.
  const std::vector<std::string> block = Forecast(Traverse("90 42 00.00", "200.500"), 5, 15000);
  ASSERT_GE(block.size(), 7u);
  // The side measured long comes first. B-P1 is parallel to P2-C, so it
  // explains the side error too, up to the 0°42′ by which the search turns it.
  EXPECT_EQ(block[3], Left90("1.Sai góc :B_P1_P2 |  (0 độ 42' )"));
  EXPECT_EQ(block[4], Left90("   Sai cạnh : P2_C  [s.s.t.d 1/600500] (-)"));
  EXPECT_EQ(block[5], Left90("2.Sai góc :B_P1_P2 |  (0 độ 42' )"));
  EXPECT_EQ(block[6], Left90("   Sai cạnh : B_P1  [s.s.t.d 1/98304] (-)"));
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

// A tolerance that no hypothesis reaches: each search says it found nothing.
TEST(ForecastTest, AnAngleSearchThatFindsNothingSaysSo) {
  const std::string noAngle = Left90("       *** Không tìm được góc sai !");
  const std::string noTwoAngles = Tcvn3ToUtf8(AlignText(0, 75, T("               *** Không tìm được 2 góc sai")));
  const std::string noSide = Left90("       *** Không tìm được cạnh sai !");
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {Traverse("90 30 00.00"), {noAngle, noTwoAngles}},
      {OpenEnd(), {noAngle, noSide}},
  };
  for (const auto& [data, lines] : cases) {
    std::vector<std::string> expected = {"\t", Heading("Dự báo"), Heading(std::string(14, '-'))};
    expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_EQ(Forecast(data, 5, 1000000000), expected);
  }
}

TEST(ForecastTest, OpenEndTraverse) {
  const std::string data = OpenEnd();
  // Turning about P1 keeps the distance to the end: t = 600 / 0.001, and the
  // turn is the 30' by which the angle was raised.
  const std::vector<std::string> expected = {"\t", Heading("Dự báo"), Heading(std::string(14, '-')),
                                             Left90("Sai góc :B_P1_P2  [s.s.t.d 1/ 600000] (+0do 30.0' )"),
                                             Left90("       *** Không tìm được cạnh sai !")};
  EXPECT_EQ(Forecast(data, 20, 2500), expected);
}

// The ratio t of a forecast line, "[s.s.t.d 1/ t]" or "=== 1:t".
int64_t RatioOf(const std::string& line, const std::string& marker = "1/") {
  const size_t at = line.find(marker);
  return at == std::string::npos ? -1 : std::stoll(line.substr(at + marker.size()));
}

// The lines after the first one name other hypotheses, less and less likely.
void ExpectRankedAfterTheFirst(const std::vector<std::string>& lines, const std::string& marker = "1/") {
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_LE(RatioOf(lines[i], marker), RatioOf(lines[i - 1], marker)) << lines[i];
}

// A closed traverse A B P1 P2 P3 B A of 2" angles (T = 50000 / 2): B at
// 1500, 1200, P1 at 1700, 1650, P2 at 2150, 1700, P3 at 2050, 1250, the
// angle at P2 raised by 25", 30" or 60". The station B lies on the carried end:
// a turn about it cannot be judged, and the search goes on past it.
TEST(ForecastTest, ClosedTraverseNamesTheWrongAngle) {
  struct Case {
    const char* angleAtP2;
    const char* minutes;
  };
  const std::vector<Case> cases = {{"71 08 16.60", "0.4"}, {"71 08 21.60", "0.5"}, {"71 08 51.60", "1.0"}};
  const std::vector<const char*> sides = {"492.4429", "452.7693", "460.9772", "552.2681"};
  float total = 0;  // [S], summed as the route sums it
  for (const char* s : sides) total = static_cast<float>(total + std::stod(s));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angleAtP2);
    const std::string data =
        Lines({"Khep kin", "5 4 0 3 2", "2 0.1 0.1 1", "1 1000 1000", "2 1500 1200", "A", "B", "P1", "P2", "P3",
               "1 1 2 3 224 14 09.97", "2 2 3 4 120 18 09.65", std::string("3 3 4 5 ") + c.angleAtP2,
               "4 4 5 2 107 43 23.65", "5 5 2 1 196 36 25.13", std::string("1 2 3 ") + sides[0],
               std::string("2 3 4 ") + sides[1], std::string("3 4 5 ") + sides[2], std::string("4 5 2 ") + sides[3],
               "  1  1  2  3  4  5  2  1"});
    const std::vector<std::string> block = Forecast(data, 2, 25000);
    ASSERT_GE(block.size(), 5u);
    // Turned back about P2 the traverse closes to well under the 5 mm floor.
    EXPECT_EQ(block[3], Left90("Sai góc :P1_P2_P3  [s.s.t.d 1/ " + std::to_string(std::llround(total / 0.005)) +
                               "] (+0do " + c.minutes + "' )"));
    const std::vector<std::string> named(block.begin() + 3, block.end() - 1);
    for (const std::string& line : named) EXPECT_NE(line.find("Sai góc :"), std::string::npos) << line;
    ExpectRankedAfterTheFirst(named);
    EXPECT_EQ(block.back(), Tcvn3ToUtf8(AlignText(0, 75, T("               *** Không tìm được 2 góc sai"))));
  }
}

// The same closed traverse with 60" too much at P1 and at P3: the two-angle
// search lists that pair first, 0.0167° at each station, before pairs that
// explain the closure less well.
TEST(ForecastTest, ClosedTraverseListsTheWrongPairFirst) {
  const double x[] = {0, 1000, 1500, 1700, 2150, 2050};
  const double y[] = {0, 1000, 1200, 1650, 1700, 1250};
  const int route[] = {1, 2, 3, 4, 5, 2, 1};
  std::vector<std::string> lines = {"Khep kin", "5 4 0 3 2", "2 0.1 0.1 1", "1 1000 1000", "2 1500 1200",
                                    "A", "B", "P1", "P2", "P3"};
  for (int i = 1; i <= 5; ++i)
    lines.push_back(std::to_string(i) + " " + std::to_string(route[i - 1]) + " " + std::to_string(route[i]) + " " +
                    std::to_string(route[i + 1]) + " " +
                    AngleFields(x, y, route[i - 1], route[i], route[i + 1], i == 2 || i == 4 ? 60 : 0));
  for (int i = 1; i <= 4; ++i) {
    const int a = route[i], b = route[i + 1];
    char side[64];
    std::snprintf(side, sizeof side, "%d %d %d %.4f", i, a, b, std::hypot(x[b] - x[a], y[b] - y[a]));
    lines.push_back(side);
  }
  lines.push_back("  1  1  2  3  4  5  2  1");
  const std::vector<std::string> block = Forecast(Lines(lines), 2, 25000);
  std::vector<std::string> pairs;  // the second line of each listed pair
  size_t first = 0;
  for (size_t i = 0; i < block.size(); ++i) {
    if (block[i].find("Sai 2 góc") == std::string::npos) continue;
    if (pairs.empty()) first = i;
    ASSERT_LT(i + 1, block.size());
    pairs.push_back(block[i + 1]);
  }
  ASSERT_GE(pairs.size(), 2u);
  EXPECT_EQ(block[first], Left90("1.Sai 2 góc: B_P1_P2   0.0167 độ"));
  EXPECT_EQ(block[first + 1].rfind(std::string(9 + 13, ' ') + "P2_P3_B   0.0167 độ === 1:", 0), 0u) << block[first + 1];
  ExpectRankedAfterTheFirst(pairs, "1:");
}

// A route of 2" angles from A, B through P1..P4 to the known C, without a
// closing direction ([S] about 2442 m, T = 25000): the angle at P2 off by
// 60" or 25" is named first with its error, the distance from P2 to the end
// being kept to well under a millimetre.
TEST(ForecastTest, PreciseRouteToAKnownPointNamesTheWrongAngle) {
  // A, B, C known; P1..P4 new (points 1..7).
  const double x[] = {0, 1000, 1500, 3760, 1900, 2380, 2850, 3300};
  const double y[] = {0, 1000, 1200, 1800, 1480, 1580, 1450, 1640};
  const int route[] = {1, 2, 4, 5, 6, 7, 3};
  struct Case {
    double extraAtP2;
    const char* error;
  };
  for (const Case& c : {Case{60, "+0do 1.0"}, Case{25, "+0do 0.4"}, Case{-60, "-0do 1.0"}}) {
    SCOPED_TRACE(c.extraAtP2);
    std::vector<std::string> lines = {"Tuyen", "5 5 0 4 3", "2 0.1 0.1 1", "1 1000 1000", "2 1500 1200",
                                      "3 3760 1800", "A", "B", "C", "P1", "P2", "P3", "P4"};
    for (int i = 1; i <= 5; ++i)
      lines.push_back(std::to_string(i) + " " + std::to_string(route[i - 1]) + " " + std::to_string(route[i]) + " " +
                      std::to_string(route[i + 1]) + " " +
                      AngleFields(x, y, route[i - 1], route[i], route[i + 1], i == 3 ? c.extraAtP2 : 0));
    float total = 0;
    for (int i = 1; i <= 5; ++i) {
      const int a = route[i], b = route[i + 1];
      char side[32];
      std::snprintf(side, sizeof side, "%.4f", std::hypot(x[b] - x[a], y[b] - y[a]));
      lines.push_back(std::to_string(i) + " " + std::to_string(a) + " " + std::to_string(b) + " " + side);
      total = static_cast<float>(total + std::stod(side));
    }
    lines.push_back("  1  1  2  4  5  6  7  3 -1");
    const std::vector<std::string> block = Forecast(Lines(lines), 2, 25000);
    ASSERT_GE(block.size(), 5u);
    EXPECT_EQ(block[3], Left90("Sai góc :P1_P2_P3  [s.s.t.d 1/ " + std::to_string(std::llround(total / 0.001)) + "] (" +
                               c.error + "' )"));
    const std::vector<std::string> named(block.begin() + 3, block.end() - 1);
    ExpectRankedAfterTheFirst(named);
    EXPECT_EQ(block.back(), Left90("       *** Không tìm được cạnh sai !"));
  }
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
  EXPECT_EQ(block[3], Left90("Sai góc :Q44_Q45_Q46  [s.s.t.d 1/ 1820000] (+0do 30.0' )"));
}

}  // namespace
}  // namespace qv
