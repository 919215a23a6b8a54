// Closures of rounds of angles at a station, of triangles and of fixed angles,
// with one angle of a round wrong, whatever the order the round is listed in.
// Every expected figure is summed here, in whole hundredths of a second, from
// the angles as the data file gives them.
#include "prelim_coords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "prelim_test_util.h"
#include "report.h"
#include "tcvn3.h"

namespace qv {
namespace {

using namespace testing_prelim;

constexpr int64_t kTurn = 360LL * 3600 * 100;  // hundredths of a second
constexpr int64_t kHalfTurn = kTurn / 2;

// "d m s.ss" in hundredths of a second.
int64_t Hundredths(const std::string& dms) {
  int d = 0, m = 0;
  double s = 0;
  EXPECT_EQ(std::sscanf(dms.c_str(), "%d %d %lf", &d, &m, &s), 3) << dms;
  return (static_cast<int64_t>(d) * 3600 + m * 60) * 100 + std::llround(s * 100);
}

std::string Dms(int64_t h) {
  char text[64];
  std::snprintf(text, sizeof text, "%lld %lld %05.2f", static_cast<long long>(h / 360000),
                static_cast<long long>(h / 6000 % 60), static_cast<double>(h % 6000) / 100);
  return text;
}

// Seconds as the report writes them: two decimals, no sign on a zero.
std::string Seconds(int64_t h) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", h < 0 ? "-" : "", static_cast<long long>(std::llabs(h) / 100),
                static_cast<long long>(std::llabs(h) % 100));
  return text;
}

struct Angle {
  int left, station, right;
  const char* value;
};

// A triangle by its three names in alphabetical order, and its interior
// angles as sums of measured angles: +k or -k for angle k (1-based), plus
// whole turns (an outer angle read as a full turn minus it is -k and 1 turn).
struct Triangle {
  const char* names;
  std::vector<int> terms;
  int turns;
};

// A round's angles, listed in every order in turn, and its misclosure: the
// sum of its angles taken clockwise once round (an angle written the other
// way, or a whole beside its parts, as a full turn less it), less a full
// turn. A whole listed among them beside a round is no term of it.
struct Round {
  const char* station;
  std::vector<int> angles;  // 1-based
  std::vector<int> otherWay = {};
  std::vector<int> aside = {};
};

// A fixed angle: the measured angle (1-based) from `from` to `to` at a known
// station; the known points' coordinates are the network's.
struct Fixed {
  const char *from, *station, *to;
  int angle;
};

struct Network {
  std::vector<std::string> head;  // title to the last name line
  std::vector<Angle> angles;
  std::vector<std::string> sides;
  std::vector<Round> rounds;
  std::vector<Triangle> triangles;
  std::vector<Fixed> fixed;
  std::map<std::string, std::pair<double, double>> known;
};

// Known A (1000, 1000) and B (1000, 1600), new C (1500, 1300) and D
// (600, 1350); a round of three at A with (D, A, C) 10" too large, outside
// the one triangle A-B-C, whose angles at B and C are outer angles.
Network RoundOfThreeAtKnownA(bool dKnown) {
  Network n;
  n.head = {"Vong A", dKnown ? "5 4 0 1 3" : "5 4 0 2 2", "5 0.5 0.5 1 10000", "3 1000.0000 1000.0000",
            "4 1000.0000 1600.0000"};
  if (dKnown) n.head.push_back("2 600.0000 1350.0000");
  for (const char* name : {"C", "D", "A", "B"}) n.head.push_back(name);
  n.angles = {{1, 3, 4, "59 02 10.48"},
              {4, 3, 2, "48 48 50.67"},
              {2, 3, 1, "252 09 08.85"},
              {1, 4, 3, "300 57 49.52"},
              {3, 1, 4, "298 04 20.95"}};
  n.sides = {"1 3 1 583.0952", "2 4 1 583.0952", "3 3 2 531.5073", "4 4 2 471.6991"};
  n.rounds = {{"A", {1, 2, 3}}};
  // At A from C to B; at B and at C outer angles.
  n.triangles = {{"A B C", {1, -4, -5}, 2}};
  n.known = {{"A", {1000, 1000}}, {"B", {1000, 1600}}};
  if (dKnown) {
    n.fixed = {{"B", "A", "D", 2}};
    n.known["D"] = {600, 1350};
  }
  return n;
}

// A round of four at known A, listed clockwise, 10" too large in all, with
// nothing else measured but the sides.
Network RoundOfFourAtKnownA() {
  Network n;
  n.head = {"Vong A4", "4 3 0 3 2", "5 0.5 0.5 1 10000", "4 1000.0000 1000.0000", "5 1600.0000 1100.0000",
            "C", "D", "E", "A", "B"};
  n.angles = {{5, 4, 1, "72 24 27.27"}, {1, 4, 2, "79 41 52.55"}, {2, 4, 3, "100 18 17.45"},
              {3, 4, 5, "107 35 32.73"}};
  n.sides = {"1 4 1 707.1068", "2 4 2 632.4555", "3 4 3 707.1068"};
  n.rounds = {{"A", {1, 2, 3, 4}}};
  return n;
}

// New P (1000, 1000) with a round of four: K1 (1100, 1000) north, Q1
// (1100, 1100), Q2 (1000, 1100) east and K2 (900, 900); new Q2 with a round of
// three: P, K1, Q1. Every angle is a whole number of degrees.
Network RoundsAtNewPoints() {
  Network n;
  n.head = {"Vong P", "11 0 0 3 2", "5 0.5 0.5 1 10000", "4 1100.0000 1000.0000", "5 900.0000 900.0000",
            "P", "Q1", "Q2", "K1", "K2"};
  n.angles = {{4, 1, 2, "45 00 00.00"},   {2, 1, 3, "45 00 00.00"},  {3, 1, 5, "135 00 00.00"},
              {5, 1, 4, "135 00 00.00"},  {2, 4, 1, "90 00 00.00"},  {3, 4, 1, "45 00 00.00"},
              {1, 2, 4, "45 00 00.00"},   {3, 2, 1, "45 00 00.00"},  {1, 3, 4, "45 00 00.00"},
              {4, 3, 2, "45 00 00.00"},   {2, 3, 1, "270 00 00.00"}};
  n.rounds = {{"P", {1, 2, 3, 4}}, {"Q2", {9, 10, 11}}};
  n.triangles = {
      {"K1 P Q1", {1, 5, 7}, 0},
      // At Q2, from P to Q1, the two angles lying between, not a full turn
      // less (Q1, Q2, P) round the far side.
      {"P Q1 Q2", {2, 8, 9, 10}, 0},
      // At P the two angles inside the triangle, not the two others.
      {"K1 P Q2", {1, 2, 6, 9}, 0},
      // At K1 the difference of two angles.
      {"K1 Q1 Q2", {5, -6, 8, 7, 10}, 0},
  };
  return n;
}

// Known A (1000, 1000) and C (1000, 1800), new S, B, D. At S a round of
// four, D, C, B, A clockwise, the angle from B to C written the other way
// round, (B, S, C).
Network RoundWithAnAngleWrittenTheOtherWay() {
  Network n;
  n.head = {"Vong S", "6 6 0 3 2", "2 0.3 0.2 1 5000", "1 1000.000 1000.000", "2 1000.000 1800.000",
            "A", "C", "S", "B", "D"};
  n.angles = {{5, 3, 2, "130 44 25.49"}, {4, 3, 2, "315 02 05.69"}, {4, 3, 1, "44 57 47.86"},
              {1, 3, 5, "139 19 52.34"}, {3, 1, 2, "46 28 07.68"},  {1, 2, 3, "43 36 10.15"}};
  n.sides = {"1 1 3 551.725", "2 2 3 580.000", "3 3 4 800.250", "4 3 5 400.500", "5 1 5 894.427",
             "6 2 4 565.685"};
  n.rounds = {{"S", {1, 2, 3, 4}, {2}}};
  // At S, from C to A, (C, B) as a full turn less (B, S, C), then (B, A).
  n.triangles = {{"A C S", {5, 6, -2, 3}, 1}};
  return n;
}

// Known K1, K2, new M3, M4, M5: at M3 a round of four, M5, M4, K2, K1
// clockwise, the angle from K2 to K1 written the other way round.
Network RoundAtM3() {
  Network n;
  n.head = {"Vong M3", "4 0 0 3 2", "2 0.3 0.2 1 5000", "1 2405000.000 590000.000", "2 2405100.000 591300.000",
            "K1", "K2", "M3", "M4", "M5"};
  n.angles = {{5, 3, 4, "51 05 08.70"}, {4, 3, 2, "48 08 47.76"}, {1, 3, 2, "298 44 42.35"},
              {1, 3, 5, "199 30 45.88"}};
  n.rounds = {{"M3", {1, 2, 3, 4}, {3}}};
  return n;
}

// The points of RoundsAtNewPoints. At P the parts (K1, P, Q1), (Q1, P, Q2)
// beside the whole (K1, P, Q2); with `beyond`, also (Q2, P, K2) beyond the
// whole; with `round`, also (K2, P, K1), closing a round, which the whole
// does not enter. Q2 observes no round.
Network PartsBesideAWhole(bool beyond, bool round) {
  Network n;
  n.head = {"Ca P", round ? "11 0 0 3 2" : beyond ? "10 0 0 3 2" : "9 0 0 3 2", "5 0.5 0.5 1 10000",
            "4 1100.0000 1000.0000", "5 900.0000 900.0000", "P", "Q1", "Q2", "K1", "K2"};
  n.angles = {{4, 1, 2, "45 00 00.00"}, {2, 1, 3, "45 00 00.00"}, {4, 1, 3, "90 00 00.00"},
              {2, 4, 1, "90 00 00.00"}, {3, 4, 1, "45 00 00.00"}, {1, 2, 4, "45 00 00.00"},
              {3, 2, 1, "45 00 00.00"}, {1, 3, 4, "45 00 00.00"}, {4, 3, 2, "45 00 00.00"}};
  if (beyond) n.angles.push_back({3, 1, 5, "135 00 00.00"});
  if (round) {
    n.angles.push_back({5, 1, 4, "135 00 00.00"});
    n.rounds = {{"P", {1, 2, 3, 10, 11}, {}, {3}}};  // the whole listed among them
  } else if (beyond) {
    n.rounds = {{"P", {1, 2, 3, 10}, {3}, {10}}};  // the parts less the whole
  } else {
    n.rounds = {{"P", {1, 2, 3}, {3}}};
  }
  n.triangles = {
      {"K1 P Q1", {1, 6, 4}, 0},
      // At P, from K1 to Q2, the parts lying between, not the whole.
      {"K1 P Q2", {1, 2, 5, 8}, 0},
      {"P Q1 Q2", {2, 7, 8, 9}, 0},
      {"K1 Q1 Q2", {7, 6, 4, -5, 9}, 0},
  };
  return n;
}

struct Case {
  const char* what;
  Network network;
  std::vector<std::pair<int, int64_t>> changes;  // 1-based angle, hundredths of a second added
};

// The report lines of the three closures, in the order of the run.
std::vector<std::string> Closures(const Network& n, const std::vector<Angle>& angles) {
  std::vector<std::string> lines = n.head;
  for (size_t i = 0; i < angles.size(); ++i) {
    const Angle& a = angles[i];
    lines.push_back(std::to_string(i + 1) + " " + std::to_string(a.left) + " " + std::to_string(a.station) + " " +
                    std::to_string(a.right) + " " + a.value);
  }
  lines.insert(lines.end(), n.sides.begin(), n.sides.end());
  PrelimModel m;
  LoadModel(m, Lines(lines));
  const int32_t points = m.State.NumPoints;
  for (int32_t p = 1; p <= points; ++p) m.BuildDirectionSets(p);
  ReportWriter w;
  for (int32_t p = 1; p <= points; ++p) TriangleClosures(m, w, p);
  for (int32_t p = 1; p <= points; ++p) FixedAngleClosures(m, w, p);
  for (int32_t p = 1; p <= points; ++p) StationClosure(m, w, p);
  std::vector<std::string> out;
  for (std::string l : Utf8Lines(w.Text())) out.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
  return out;
}

std::string Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names[0] + " " + names[1] + " " + names[2];
}

TEST(PrelimClosureTest, ARoundKeepsItsMisclosureInEveryListingOrder) {
  const std::vector<Case> cases = {
      {"three at known A, 10\" too much outside the triangle", RoundOfThreeAtKnownA(false), {}},
      {"three at known A, 10\" too much inside it", RoundOfThreeAtKnownA(false), {{3, -1000}, {1, 1000}}},
      {"three at known A, 10\" too little inside it", RoundOfThreeAtKnownA(false), {{3, -1000}, {1, -1000}}},
      {"three at known A, D known too", RoundOfThreeAtKnownA(true), {}},
      {"four at known A, 10\" too much", RoundOfFourAtKnownA(), {}},
      {"four at known A, 10\" too little", RoundOfFourAtKnownA(), {{2, -2000}}},
      {"at new points, exact", RoundsAtNewPoints(), {}},
      {"at new points, in P's round, inside two triangles", RoundsAtNewPoints(), {{1, 700}}},
      {"at new points, in P's round, outside every triangle", RoundsAtNewPoints(), {{3, 700}}},
      {"at new points, in Q2's round, an outer angle too small", RoundsAtNewPoints(), {{11, -500}}},
      {"at new points, in Q2's round, inside K1-Q1-Q2 only", RoundsAtNewPoints(), {{10, 500}}},
      // 6" too large from A to D, outside the triangle; 6" too small from B to
      // C, written the other way: C to B, inside the triangle, 6" too large.
      {"S: an angle written the other way", RoundWithAnAngleWrittenTheOtherWay(), {{4, 600}}},
      {"S: the angle written the other way wrong", RoundWithAnAngleWrittenTheOtherWay(), {{2, -600}}},
      // 8" too large from M5 to M4.
      {"M3: an angle written the other way", RoundAtM3(), {{1, 800}}},
      {"parts beside a whole, exact", PartsBesideAWhole(false, false), {}},
      {"parts beside a whole, the whole 7\" too large", PartsBesideAWhole(false, false), {{3, 700}}},
      {"parts beside a whole, a part 7\" too large", PartsBesideAWhole(false, false), {{1, 700}}},
      {"parts beside a whole, an angle beyond, the whole 7\" too small", PartsBesideAWhole(true, false), {{3, -700}}},
      {"parts beside a whole, an angle beyond, a part 7\" too large", PartsBesideAWhole(true, false), {{2, 700}}},
      {"parts beside a whole in a round, the whole 7\" too large", PartsBesideAWhole(true, true), {{3, 700}}},
      {"parts beside a whole in a round, a part 7\" too small", PartsBesideAWhole(true, true), {{2, -700}}},
      {"parts beside a whole in a round, beyond the whole", PartsBesideAWhole(true, true), {{11, 700}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Network& n = c.network;
    std::vector<int64_t> h;  // the angles as measured
    std::vector<Angle> angles = n.angles;
    for (size_t k = 0; k < angles.size(); ++k) h.push_back(Hundredths(angles[k].value));
    std::vector<std::string> texts(angles.size());
    for (const auto& [k, change] : c.changes) {
      const size_t i = static_cast<size_t>(k - 1);
      h[i] += change;
      texts[i] = Dms(h[i]);
      angles[i].value = texts[i].c_str();
    }
    const auto measured = [&](int k) { return k > 0 ? h[static_cast<size_t>(k - 1)] : -h[static_cast<size_t>(-k - 1)]; };

    // What the closures must say, from the measured angles.
    std::map<std::string, std::string> rounds, triangles;
    for (const Round& r : n.rounds) {
      int64_t sum = 0;
      const auto in = [](const std::vector<int>& v, int k) { return std::count(v.begin(), v.end(), k) != 0; };
      for (int k : r.angles)
        if (!in(r.aside, k)) sum += in(r.otherWay, k) ? kTurn - measured(k) : measured(k);
      rounds[r.station] = Seconds(sum - kTurn);
    }
    for (const Triangle& t : n.triangles) {
      int64_t sum = t.turns * kTurn;
      for (int k : t.terms) sum += measured(k);
      triangles[t.names] = Seconds(sum - kHalfTurn);
    }

    // Every order of each round in turn, the others as given: the lines of
    // one round trade places.
    std::vector<std::vector<int>> orders;
    for (const Round& r : n.rounds) orders.push_back(r.angles);
    for (size_t turning = 0; turning < orders.size(); ++turning) do {
      std::vector<Angle> listed = angles;
      for (size_t i = 0; i < n.rounds.size(); ++i)
        for (size_t j = 0; j < orders[i].size(); ++j)
          listed[static_cast<size_t>(n.rounds[i].angles[j] - 1)] = angles[static_cast<size_t>(orders[i][j] - 1)];
      std::string order;
      for (const auto& o : orders)
        for (int k : o) order += std::to_string(k) + " ";
      SCOPED_TRACE("round lines in the order " + order);

      std::map<std::string, int> triangleCount, roundCount;
      int fixedCount = 0;
      static const std::regex triangle("^ {9}Khép hình tam giác (\\S+)_(\\S+)_(\\S+), wg=(\\S+)\"$");
      static const std::regex round("^ {9}Khép vòng tại điểm: (\\S+), Wg=(\\S+)$");
      static const std::regex fixed("^ {9}Góc cố định (\\S+)_(\\S+)_(\\S+), W = (\\S+)\"$");
      for (const std::string& line : Closures(n, listed)) {
        std::smatch f;
        if (std::regex_match(line, f, triangle)) {
          const std::string names = Sorted({f[1], f[2], f[3]});
          ++triangleCount[names];
          EXPECT_EQ(f[4].str(), triangles[names]) << line;
        } else if (std::regex_match(line, f, round)) {
          ++roundCount[f[1]];
          EXPECT_EQ(f[2].str(), rounds[f[1]]) << line;
        } else if (std::regex_match(line, f, fixed)) {
          ++fixedCount;
          if (n.fixed.size() != 1) {
            ADD_FAILURE() << "unexpected line: " << line;
            continue;
          }
          const Fixed& x = n.fixed[0];
          EXPECT_EQ(f[2].str(), x.station);
          // Measured minus known, the known angle from the coordinates here;
          // written the other way round, both are a full turn minus themselves.
          const auto az = [&](const char* to) {
            const auto [xs, ys] = n.known.at(x.station);
            const auto [xt, yt] = n.known.at(to);
            return std::atan2(yt - ys, xt - xs) * 180 / std::acos(-1.0) * 3600;
          };
          double known = az(x.to) - az(x.from);
          if (known < 0) known += 360 * 3600;
          double w = static_cast<double>(measured(x.angle)) / 100 - known;
          if (f[1].str() == x.to && f[3].str() == x.from) w = -w;
          else EXPECT_TRUE(f[1].str() == x.from && f[3].str() == x.to) << line;
          EXPECT_EQ(f[4].str(), Seconds(std::llround(w * 100))) << line;
        } else {
          ADD_FAILURE() << "unexpected line: " << line;
        }
      }
      // Each triangle and each round once; a fixed angle only between two points.
      for (const auto& [names, w] : triangles) EXPECT_EQ(triangleCount[names], 1) << names;
      EXPECT_EQ(triangleCount.size(), triangles.size());
      for (const auto& [station, w] : rounds) EXPECT_EQ(roundCount[station], 1) << station;
      EXPECT_EQ(fixedCount, static_cast<int>(n.fixed.size()));
    } while (std::next_permutation(orders[turning].begin(), orders[turning].end()));
  }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

using namespace testing_prelim;

// One station's angles and what each closure must say, summed here from the
// angles as measured (the first written form): +k or -k for angle k
// (1-based), plus whole turns, less a half turn for a triangle.
struct Expected {
  std::string line;  // up to the value: "Khép vòng tại điểm: K1, Wg=", ...
  std::vector<int> terms;
  int turns = 0;
  double knownSeconds = 0;  // subtracted: a fixed angle's angle from the coordinates
  bool eitherSign = false;  // three points on one line have no inside
};

struct Station {
  const char* what;
  std::vector<std::string> head;
  std::vector<Angle> angles;
  std::vector<Expected> expected;
};

// The clockwise angle at s from l to r in seconds, the points given by X and Y.
double KnownSeconds(double xl, double yl, double xs, double ys, double xr, double yr) {
  double deg = (std::atan2(yr - ys, xr - xs) - std::atan2(yl - ys, xl - xs)) * 180 / std::acos(-1.0);
  if (deg < 0) deg += 360;
  return deg * 3600;
}

// Every closure the lines give, "what it names" -> value as printed.
std::map<std::string, std::string> ClosureValues(const std::vector<std::string>& head, const std::vector<Angle>& angles) {
  Network n;
  n.head = head;
  std::map<std::string, std::string> out;
  static const std::regex value("^ *(.*[=] ?)(-?[0-9]+\\.[0-9]{2})\"?$");
  for (const std::string& l : Closures(n, angles)) {
    std::smatch f;
    EXPECT_TRUE(std::regex_match(l, f, value)) << l;
    if (!f.empty()) EXPECT_TRUE(out.emplace(f[1].str(), f[2].str()).second) << "twice: " << l;
  }
  return out;
}

TEST(PrelimClosureTest, AnAngleMeansTheSameWhicheverWayItIsWrittenAndTheClosuresStayWithinAHalfTurn) {
  const std::string k1 = "1 2400000.000 500000.000", k2 = "2 2401000.000 500000.000";
  const std::vector<Station> stations = {
      // At K1 clockwise K2, N3, N4, N5, K6; the whole K2-N4 beside its two
      // parts, both of its arcs holding other directions; K6 to K2 unmeasured.
      {"a whole beside its parts",
       {"Mot", "5 0 0 3 3", "2 0.3 0.2 1 5000", k1, k2, "6 2400173.648 499015.192", "K1", "K2", "N3", "N4", "N5", "K6"},
       {{2, 1, 3, "60 00 01.00"}, {3, 1, 4, "60 00 02.00"}, {2, 1, 4, "119 59 53.00"}, {4, 1, 5, "80 00 03.00"},
        {5, 1, 6, "80 00 04.00"}},
       {{"Góc cố định K6_K1_K2, W = ", {-1, -2, -4, -5}, 1,
         KnownSeconds(2400173.648, 499015.192, 2400000, 500000, 2401000, 500000)},
        {"Khép vòng tại điểm: K1, Wg=", {1, 2, -3}}}},
      // A round at K1 with K2 to K3 measured twice: the smaller serves.
      {"a pair measured twice",
       {"Hai", "4 0 0 1 3", "2 0.3 0.2 1 5000", k1, k2, "3 2399500.000 500866.025", "K1", "K2", "K3", "N4"},
       {{2, 1, 3, "120 00 01.00"}, {3, 1, 4, "120 00 02.00"}, {4, 1, 2, "120 00 03.00"}, {2, 1, 3, "120 00 11.00"}},
       {{"Góc cố định K2_K1_K3, W = ", {1}, 0, KnownSeconds(2401000, 500000, 2400000, 500000, 2399500, 500866.025)},
        {"Khép vòng tại điểm: K1, Wg=", {1, 2, 3}, -1}}},
      // N2 0.01" counter-clockwise of N1 on almost one line.
      {"a near and a far target",
       {"Ba", "3 0 0 3 1", "2 0.3 0.2 1 5000", k1, "K1", "N1", "N2", "N3"},
       {{2, 1, 3, "359 59 59.99"}, {2, 1, 4, "120 00 01.00"}, {4, 1, 3, "240 00 01.00"}},
       {{"Khép vòng tại điểm: K1, Wg=", {2, 3, -1}, 0}}},
      // N3 exactly on the line from K1 through K2.
      {"two targets on one line",
       {"Bon", "3 0 0 1 3", "2 0.3 0.2 1 5000", k1, "2 2400500.000 500000.000", "4 2399500.000 500866.025", "K1",
        "K2", "N3", "K4"},
       {{2, 1, 3, "0 00 00.00"}, {3, 1, 4, "120 00 00.50"}, {4, 1, 2, "240 00 01.00"}},
       {{"Khép vòng tại điểm: K1, Wg=", {1, 2, 3}, -1},
        {"Góc cố định K2_K1_K4, W = ", {1, 2}, 0, KnownSeconds(2400500, 500000, 2400000, 500000, 2399500, 500866.025)}}},
      // P4 3.5" clockwise of P3; the parts exceed the whole by 8.12".
      {"two targets 3.5\" apart",
       {"Nam", "3 0 0 1 4", "5 0.3 0.2 1", "1 2300000.0000 560000.0000", "2 2300112.7416 560790.3395",
        "3 2300581.8657 558945.6288", "4 2300206.1948 559626.3770", "P1", "P2", "P3", "P4", "P5"},
       {{3, 1, 4, "0 00 03.54"}, {3, 1, 2, "142 59 22.47"}, {4, 1, 2, "142 59 27.05"}},
       {{"Khép vòng tại điểm: P1, Wg=", {1, 3, -2}},
        {"Góc cố định P3_P1_P4, W = ", {1}, 0,
         KnownSeconds(2300581.8657, 558945.6288, 2300000, 560000, 2300206.1948, 559626.3770)},
        // From P3 to P2 the two parts lying between, not the whole.
        {"Góc cố định P3_P1_P2, W = ", {1, 3}, 0,
         KnownSeconds(2300581.8657, 558945.6288, 2300000, 560000, 2300112.7416, 560790.3395)},
        {"Góc cố định P4_P1_P2, W = ", {3}, 0,
         KnownSeconds(2300206.1948, 559626.3770, 2300000, 560000, 2300112.7416, 560790.3395)}}},
      // A round of four right angles and a redundant angle 97° wrong.
      {"a round and a wrong redundant angle",
       {"Sau", "5 0 0 3 2", "2 0.3 0.2 1 5000", "4 2300000.000 560000.000", "5 2301000.000 560000.000", "P1", "P2",
        "P3", "P4", "P5"},
       {{2, 1, 3, "90 00 00.00"}, {3, 1, 4, "90 00 00.00"}, {4, 1, 5, "90 00 00.00"}, {5, 1, 2, "90 00 00.00"},
        {3, 1, 2, "173 00 00.00"}},
       {{"Khép vòng tại điểm: P1, Wg=", {1, 2, 3, 4}, -1}}},
      // Clockwise B, A, F close together (A 0.4" after B, F 14" after A,
      // but measured 7.4" before B), C 14.5° on, D far round; the whole A-C
      // spans B and F as measured, its far side only D: it is the 14.5° whole
      // beside its parts, not the far side's 345.5°, and the round of the five
      // other angles, measured twice round, closes.
      {"a whole across targets a few seconds apart",
       {"Tam", "6 0 0 6 1", "2 0.3 0.2 1 5000", "7 2300000.000 560000.000", "S", "A", "C", "D", "B", "F", "K"},
       {{4, 1, 5, "49 00 21.37"}, {5, 1, 2, "359 59 52.60"}, {2, 1, 6, "0 00 14.11"}, {6, 1, 3, "14 33 33.98"},
        {3, 1, 4, "296 25 55.09"}, {2, 1, 3, "14 33 46.98"}},
       {{"Khép vòng tại điểm: S, Wg=", {1, 2, 3, 4, 5}, -2}}},
      // P1 between P2 and P3 on one line.
      {"three points on one line",
       {"Bay", "3 0 0 2 1", "2 0.3 0.2 1 5000", "1 2300000.000 560000.000", "P1", "P2", "P3"},
       {{2, 1, 3, "180 00 00.00"}, {1, 2, 3, "359 59 59.00"}, {2, 3, 1, "359 59 59.00"}},
       {{"Khép hình tam giác ", {1, 2, 3}, -2, 0, true}}},
  };
  for (const Station& st : stations) {
    SCOPED_TRACE(st.what);
    std::vector<int64_t> h;
    for (const Angle& a : st.angles) h.push_back(Hundredths(a.value));
    std::map<std::string, int64_t> expected;
    bool eitherSign = false;
    for (const Expected& e : st.expected) {
      int64_t sum = e.turns * kTurn - std::llround(e.knownSeconds * 100);
      for (int k : e.terms) sum += k > 0 ? h[static_cast<size_t>(k - 1)] : -h[static_cast<size_t>(-k - 1)];
      if (e.line.rfind("Khép hình", 0) == 0) sum -= kHalfTurn;
      expected[e.line] = sum;
      eitherSign = eitherSign || e.eitherSign;
    }
    // Every written form of every angle, each in two orders of the lines
    // that move with the form.
    const size_t count = st.angles.size();
    std::vector<std::string> other(count);
    for (size_t i = 0; i < count; ++i) other[i] = Dms((kTurn - h[i]) % kTurn);
    std::string first;
    for (uint32_t form = 0; form < (1u << count); ++form) {
      std::vector<Angle> written = st.angles;
      for (size_t i = 0; i < count; ++i)
        if ((form >> i & 1) != 0) written[i] = {st.angles[i].right, st.angles[i].station, st.angles[i].left, other[i].c_str()};
      std::vector<size_t> order(count);
      for (size_t i = 0; i < count; ++i) order[i] = (i + form) % count;
      for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) std::reverse(order.begin(), order.end());
        std::vector<Angle> listed;
        for (size_t i : order) listed.push_back(written[i]);
        const std::map<std::string, std::string> got = ClosureValues(st.head, listed);
        std::string all;
        for (const auto& [line, v] : got) all += line + v + "\n";
        SCOPED_TRACE("form " + std::to_string(form) + ":\n" + all);
        if (first.empty()) first = all;
        EXPECT_EQ(all, first);
        for (const auto& [line, sum] : expected) {
          const auto it = std::find_if(got.begin(), got.end(), [&](const auto& g) { return g.first.rfind(line, 0) == 0; });
          ASSERT_NE(it, got.end()) << line;
          if (eitherSign) EXPECT_EQ(it->second.substr(it->second[0] == '-' ? 1 : 0), Seconds(std::llabs(sum))) << line;
          else EXPECT_EQ(it->second, Seconds(sum)) << line;
        }
        EXPECT_EQ(got.size(), expected.size());
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace qv
