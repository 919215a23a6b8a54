#include "prelim_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "prelim_coords.h"
#include "prelim_test_util.h"
#include "report.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {
namespace {

using namespace testing_prelim;


double Dms(double d, double m, double s) { return kPi * (d + m / 60 + s / 3600) / 180; }

// Twelve new points named P1..P12 and the given observation and route lines.
std::string TwelvePoints(const std::string& counts, const std::vector<std::string>& rest) {
  std::vector<std::string> lines = {"  Net  ", counts, "5 0.3 0.2 1"};
  for (int p = 1; p <= 12; ++p) lines.push_back(std::string("P").append(std::to_string(p)));
  lines.insert(lines.end(), rest.begin(), rest.end());
  return Lines(lines);
}

TEST(PrelimModelTest, RouteLinesSelectKindPointsAndTitle) {
  struct Case {
    const char* line;
    int32_t kind, n;
    std::vector<int32_t> pts;  // Pts(0..)
    const char* names;
  };
  const std::vector<Case> cases = {
      {"  1 10  1  2  3 11 12", kTraverseBothEnds, 4, {10, 1, 2, 3, 11, 12, 0, 0}, "P10_P1_P2_P3_P11_P12"},
      {"  1  5  6  7  8 -1", kTraverseStartOnly, 3, {5, 6, 7, 8, -1, 0, 0}, "P5_P6_P7_P8"},
      {"  1  5  6  7  8 -2", kTraverseFree, 4, {0, 5, 6, 7, 8, -2, 0}, "P5_P6_P7_P8"},
      {"  1  5  6  7  8 -4", kIntersectionChain, 4, {5, 6, 7, 8, -4, 0, 0}, "P5_P6_P7_P8"},
      {"  1  5  6  7  0 -4", kIntersectionChain, 4, {0, 5, 6, 7, 0, -4, 0}, "P5_P6_P7"},
      {"  1  5  6  7  0  8", kListedPoints, 4, {0, 5, 6, 7, 0, 8, 0}, "P5_P6_P7_P8"},
      {"  1  5  6  7  0 -1", kListedFour, 4, {0, 5, 6, 7, 0, -1, 0}, "P5_P6_P7"},
      {"  1  5  6  7  8 -3", kTraverseBothEnds, 0, {5, 6, 7, 8, -3, 0, 0}, "P5_P6_P7_P8"},
      // One trailing blank changes nothing; two add an empty last field.
      {"  1  5  6  7  8 -1 ", kTraverseStartOnly, 3, {5, 6, 7, 8, -1, 0, 0}, "P5_P6_P7_P8"},
      {"  1  5  6  7  8 -1  ", kTraverseBothEnds, 0, {5, 6, 7, 8, -1, 0, 0, 0}, "P5_P6_P7_P8"},
      {"  1 -1 -2 -3", kTraverseBothEnds, 0, {-1, -2, -3, 0, 0}, ""},
  };
  std::vector<std::string> routes;
  for (const Case& c : cases) routes.push_back(c.line);
  // A short line ends the routes, whatever follows.
  routes.push_back("  1  2");
  routes.push_back("  1  5  6  7  8 -1");

  PrelimModel m;
  LoadModel(m, TwelvePoints("0 0 0 12 0", routes));
  ASSERT_EQ(m.State.NumRoutes, static_cast<int32_t>(cases.size()));
  ASSERT_EQ(m.Routes.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    const PrelimRoute& r = m.Routes[i];
    EXPECT_EQ(r.RouteType, cases[i].kind);
    EXPECT_EQ(r.NumRoutePts, cases[i].n);
    EXPECT_EQ(r.Pts, cases[i].pts);
    EXPECT_EQ(r.Legs.size(), r.Pts.size());
    const std::string title = std::to_string(i + 1) + ".Tuyến :" + cases[i].names;
    // Without any name the title loses its ":".
    EXPECT_EQ(Tcvn3ToUtf8(r.Title), cases[i].names[0] ? title : title.substr(0, title.size() - 1));
  }
}

TEST(PrelimModelTest, ReadsHeaderObservationsAndDefaults) {
  PrelimModel m;
  LoadModel(m, Lines({"   Luoi A  ", "2 1 1 1 2", "4.5 0.3 0.2 1", "2 100 200", "3 300.5 400", "N1   12.5",
                      "K2", "K3", "1  2 1 3 46 30 10", "2  3 1 2 10 0 0 2.5", "1  1 2 150.25",
                      "1  2 3 90 15 30 3"}),
            0.9999);
  EXPECT_EQ(m.State.Title, "Luoi A");
  EXPECT_EQ(m.State.NumPoints, 3);
  EXPECT_EQ(m.State.NumNew, 1);
  EXPECT_EQ(m.State.NumKnown, 2);
  EXPECT_FLOAT_EQ(m.State.SigmaAngle, 4.5f);
  EXPECT_EQ(m.State.K0, 0.9999f);
  EXPECT_DOUBLE_EQ(m.State.MeanY, 300);
  EXPECT_EQ(m.Points[2].Status, kKnownPoint);
  EXPECT_EQ(m.Points[1].Status, kNoCoordinates);
  EXPECT_EQ(m.Points[1].Name, "N1");
  EXPECT_FLOAT_EQ(m.Points[1].Height, 12.5f);
  ASSERT_EQ(m.Angles.size(), 2u);
  // Degrees and minutes are whole numbers: the check refuses 45.6 before the
  // model reads the file (plan_check_test).
  EXPECT_DOUBLE_EQ(m.Angles[0].Value, Dms(46, 30, 10));
  EXPECT_EQ(m.Angles[0].Sigma, 1.0f);
  EXPECT_EQ(m.Angles[1].Sigma, 2.5f);
  EXPECT_DOUBLE_EQ(m.Sides[0].Length, 150.25);
  EXPECT_EQ(m.Sides[0].Sigma, 1.0f);
  EXPECT_DOUBLE_EQ(m.Azimuths[0].Value, Dms(90, 15, 30));
  EXPECT_EQ(m.Azimuths[0].Sigma, 3.0f);
}

TEST(PrelimModelTest, AnglesMakeSetsOfTheirTargetsInTheOrderOfTheirNumbers) {
  PrelimModel m;
  LoadModel(m, TwelvePoints("5 0 0 12 0", {"1  1 4 2 100 0 0", "2  2 4 3 120 0 0", "3  3 4 1 140 0 3",
                                           "4  1 5 2 10 0 0", "5  6 5 7 20 0 0"}));
  for (int32_t p = 1; p <= 12; ++p) m.BuildDirectionSets(p);

  // Each target once, read clockwise from the lowest one.
  const PrelimPoint& s = m.Points[4];
  ASSERT_EQ(s.NumDirections(), 3);
  EXPECT_EQ(s.NumSets, 1);
  const std::vector<int32_t> targets = {1, 2, 3};
  const std::vector<double> values = {0, Dms(100, 0, 0), Dms(220, 0, 0)};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(s.Directions[i].Target, targets[i]);
    EXPECT_NEAR(s.Directions[i].Value, values[i], 1e-12);
    EXPECT_EQ(s.Directions[i].SetNo, 1);
  }
  // Angles sharing no point make separate sets, each starting at 0, numbered
  // by their lowest targets.
  const PrelimPoint& t = m.Points[5];
  EXPECT_EQ(t.NumSets, 2);
  ASSERT_EQ(t.NumDirections(), 4);
  EXPECT_EQ(t.Directions[0].Target, 1);
  EXPECT_EQ(t.Directions[0].SetNo, 1);
  EXPECT_EQ(t.Directions[2].Target, 6);
  EXPECT_EQ(t.Directions[2].Value, 0);
  EXPECT_EQ(t.Directions[3].SetNo, 2);

  // The lookups answer with the first direction towards a target.
  double v = 0;
  int32_t set = 0;
  ASSERT_TRUE(m.FindDirection(4, 2, v, set));
  EXPECT_NEAR(v, Dms(100, 0, 0), 1e-12);
  // The angle as measured, not a full turn minus the rest of the round, which
  // v(2) - v(1) + 2π would give (99° 59′ 57″).
  PrelimAngleQuery q{1, 4, 2, 0};
  ASSERT_TRUE(m.AngleAtStation(q));
  EXPECT_NEAR(q.Value, Dms(100, 0, 0), 1e-12);
  // From 1 to 3 the two angles lying between, not a full turn less the
  // third, which lies round the far side and carries the round's 3″.
  PrelimAngleQuery outer{1, 4, 3, 0};
  ASSERT_TRUE(m.AngleAtStation(outer));
  EXPECT_NEAR(outer.Value, Dms(220, 0, 0), 1e-12);
  // From 3 to 1 nothing else lies between: the angle as measured.
  PrelimAngleQuery back{3, 4, 1, 0};
  ASSERT_TRUE(m.AngleAtStation(back));
  EXPECT_NEAR(back.Value, Dms(140, 0, 3), 1e-12);
  PrelimAngleQuery other{6, 5, 2, 0};  // different sets
  EXPECT_FALSE(m.AngleAtStation(other));
  PrelimAngleQuery outside{1, 99, 2, 0};
  EXPECT_FALSE(m.AngleAtStation(outside));

  // The round's misclosure: 360° 00′ 03″.
  ReportWriter w;
  EXPECT_TRUE(StationClosure(m, w, 4));
  EXPECT_FALSE(StationClosure(m, w, 5));  // two sets
  EXPECT_EQ(Tcvn3ToUtf8(w.Text()), std::string(9, ' ') + "Khép vòng tại điểm: P4, Wg=3.00" +
                                       std::string(75 - 40, ' ') + "\r\n");
}

// Known A, B, new C, D. At B a full round (C, B, A), (D, B, C), (A, B, D)
// sums to two turns, so its chained directions span more than one; the other
// stations' angles close on their own. Every angle is computed here from the
// coordinates; the case's extra seconds go on (A, B, D).
std::string RoundOfTwoTurns(double extraSeconds) {
  const double x[] = {0, 2300000, 2300000, 2300800, 2300850};
  const double y[] = {0, 560000, 561000, 560100, 560950};
  const auto text = [&](int l, int s, int r, double extra) {
    return std::to_string(l) + " " + std::to_string(s) + " " + std::to_string(r) + " " +
           AngleFields(x, y, l, s, r, extra);
  };
  return Lines({"Vong", "9 0 0 2 2", "2 0.1 0.1 1", "1 2300000 560000", "2 2300000 561000", "A", "B", "C", "D",
                "1 " + text(3, 2, 1, 0), "2 " + text(4, 2, 3, 0), "3 " + text(1, 2, 4, extraSeconds),
                "4 " + text(3, 1, 4, 0), "5 " + text(4, 1, 2, 0), "6 " + text(4, 3, 2, 0), "7 " + text(2, 3, 1, 0),
                "8 " + text(2, 4, 1, 0), "9 " + text(1, 4, 3, 0)});
}

TEST(PrelimModelTest, RoundOverTwoTurnsGivesItsTrianglesTheirTrueMisclosure) {
  struct Case {
    double extra;
    std::vector<std::string> lines;  // after the 9 blanks
  };
  // Clockwise round B the directions run A, C, D, and each angle is written
  // the other way round: (C, B, A) spans D, (D, B, C) spans A, (A, B, D)
  // spans C. Taken clockwise once round, A-C, C-D and D-A are each a full
  // turn less one of them, so 3" on (A, B, D) is -3" on the round. The
  // interior angle of A-B-D at B, from A to D, is made of A-C and C-D lying
  // between: the 3" lie round the far side. Each triangle is named in the
  // sense in which its angle at the station opens less than a half turn, and
  // B-C-D, through the target reached twice, is written once.
  const std::vector<Case> cases = {
      {0,
       {"Khép hình tam giác C_A_B, wg=0.00\"", "Khép hình tam giác D_A_B, wg=0.00\"",
        "Khép hình tam giác C_A_D, wg=0.00\"", "Khép hình tam giác C_B_D, wg=0.00\"",
        "Khép vòng tại điểm: B, Wg=0.00"}},
      {3,
       {"Khép hình tam giác C_A_B, wg=0.00\"", "Khép hình tam giác D_A_B, wg=0.00\"",
        "Khép hình tam giác C_A_D, wg=0.00\"", "Khép hình tam giác C_B_D, wg=0.00\"",
        "Khép vòng tại điểm: B, Wg=-3.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    PrelimModel m;
    LoadModel(m, RoundOfTwoTurns(c.extra));
    for (int32_t p = 1; p <= 4; ++p) m.BuildDirectionSets(p);
    ReportWriter w;
    for (int32_t p = 1; p <= 4; ++p) TriangleClosures(m, w, p);
    for (int32_t p = 1; p <= 4; ++p) StationClosure(m, w, p);
    std::vector<std::string> expected;
    for (const std::string& l : c.lines) expected.push_back(Pad75(std::string(9, ' ') + l));
    EXPECT_EQ(Utf8Lines(w.Text()), expected);
  }
  // Every angle at B, from any pair of its directions, lies in one turn.
  PrelimModel m;
  LoadModel(m, RoundOfTwoTurns(0));
  m.BuildDirectionSets(2);
  for (const auto& [l, r, deg] : {std::tuple{4, 3, 315.0}, std::tuple{3, 4, 45.0}, std::tuple{1, 3, 41.63353933657021}}) {
    PrelimAngleQuery q{l, 2, r, 0};
    ASSERT_TRUE(m.AngleAtStation(q));
    EXPECT_NEAR(q.Value * 180 / kPi, deg, 1e-7) << l << " " << r;
  }
}

TEST(PrelimModelTest, TriangleThirdAngleFromTheOtherTwo) {
  PrelimModel m;
  // Angles at 2 (from 3 to 1) and at 3 (from 1 to 2) of triangle 1-2-3.
  LoadModel(m, TwelvePoints("2 0 0 12 0", {"1  3 2 1 60 0 0", "2  1 3 2 50 0 0"}));
  for (int32_t p = 1; p <= 12; ++p) m.BuildDirectionSets(p);
  PrelimAngleQuery q{2, 1, 3, 0};
  EXPECT_FALSE(m.AngleAtStation(q));
  ASSERT_TRUE(m.TriangleThirdAngle(q));
  EXPECT_NEAR(q.Value, Dms(70, 0, 0), 1e-12);
}

TEST(PrelimModelTest, SidesAttachOnceAndUnusedSidesAddDirections) {
  PrelimModel m;
  LoadModel(m, TwelvePoints("1 3 0 12 0", {"1  3 1 2 30 0 0", "1  1 2 100", "2  2 1 100.5", "3  5 6 70"}));
  for (int32_t p = 1; p <= 12; ++p) m.BuildDirectionSets(p);
  for (int32_t p = 1; p <= 12; ++p) m.AttachSides(p);
  const PrelimDirection& d = m.Points[1].Directions[0];
  EXPECT_EQ(d.Target, 2);
  EXPECT_EQ(d.Length, 100);
  EXPECT_EQ(d.Mark, 1);
  EXPECT_EQ(m.Sides[0].Used, 1);
  EXPECT_EQ(m.Sides[1].Used, 0);

  m.AddSideDirections();
  // The second measurement of 1-2 and the side 5-6 give each end a direction.
  ASSERT_EQ(m.Points[1].NumDirections(), 3);
  EXPECT_EQ(m.Points[1].Directions[2].Target, 2);
  EXPECT_EQ(m.Points[1].Directions[2].Length, 100.5);
  EXPECT_EQ(m.Points[1].Directions[2].SetNo, 0);
  EXPECT_EQ(m.Points[1].NumSets, 1);
  ASSERT_EQ(m.Points[2].NumDirections(), 1);
  EXPECT_EQ(m.Points[2].Directions[0].Target, 1);
  EXPECT_EQ(m.Points[6].Directions[0].Target, 5);
  // Lookups keep the first direction and the shorter side.
  double v = -1;
  int32_t set = -1;
  ASSERT_TRUE(m.FindDirection(1, 2, v, set));
  EXPECT_EQ(set, 1);
  double length = 0;
  ASSERT_TRUE(m.FindSide(2, 1, length));
  EXPECT_EQ(length, 100);
  EXPECT_FALSE(m.FindSide(1, 5, length));
}

TEST(PrelimModelTest, SidesAreReducedByHeightAndProjection) {
  struct Case {
    double k0;
    int elip, mp;
    double expected;
  };
  // Mean height 63.72 m, mean Y 63.72 km east of the central meridian.
  const std::vector<Case> cases = {
      {1, 2, 1, 1000.04},
      {1, 0, 1, 1000.05},
      {1, 1, 0, 1000 - 0.01 * 60 / 63.72},
      {0, 2, 1, 999.99},  // a local system: no plane term
      {1.0001, 0, 1, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k0);
    PrelimModel m;
    LoadModel(m, Lines({"Net", "0 1 0 0 2", "5 0.3 0.2 0", "1 0 563720", "2 1000 563720", "A   60",
                        "B   67.44", "1  1 2 1000"}),
              c.k0);
    EngineOptions o;
    o.ScaleFactorK0 = c.k0;
    o.HC_Elip = c.elip;
    o.HC_MP = c.mp;
    m.ReduceSides(o);
    EXPECT_NEAR(m.State.MeanY, 63720, 1e-9);
    // The heights are singles.
    EXPECT_NEAR(m.Sides[0].Length, c.expected, 2e-6);
  }
}

TEST(PrelimModelTest, OrientationEndsAndNeverTakesAnAzimuthFromAnotherSet) {
  PrelimModel m;
  // Known 1 and 2; station 1 has set {2, 3} (oriented through 2) and set {4, 5}
  // with no reference; station 3 measured 1 to 6.
  LoadModel(m, Lines({"Net", "3 0 0 4 2", "5 0.3 0.2 0", "1 0 0", "2 100 0", "P1", "P2", "P3", "P4", "P5", "P6",
                      "1  2 1 3 90 0 0", "2  4 1 5 45 0 0", "3  1 3 6 120 0 0"}));
  for (int32_t p = 1; p <= 6; ++p) m.BuildDirectionSets(p);
  m.AzimuthsFromKnownPoints();
  m.OrientDirectionSets();

  const auto& d1 = m.Points[1].Directions;  // set 1: 2, 3; set 2: 4, 5
  ASSERT_EQ(d1.size(), 4u);
  EXPECT_EQ(d1[0].Target, 2);
  EXPECT_EQ(d1[0].Mark, 1);
  EXPECT_EQ(d1[1].Target, 3);
  EXPECT_EQ(d1[1].Mark, 1);
  EXPECT_NEAR(d1[1].Azimuth, kPi / 2, 1e-12);
  EXPECT_EQ(d1[2].Mark, 0);
  EXPECT_EQ(d1[3].Mark, 0);
  // Station 3 took the reverse azimuth and oriented its own set.
  const auto& d3 = m.Points[3].Directions;
  EXPECT_EQ(d3[0].Target, 1);
  EXPECT_NEAR(d3[0].Azimuth, 3 * kPi / 2, 1e-12);
  EXPECT_EQ(d3[1].Mark, 1);
  EXPECT_NEAR(d3[1].Azimuth, RealMod(3 * kPi / 2 + Dms(120, 0, 0), kTwoPi), 1e-12);
}

TEST(PrelimModelTest, TrilaterationCountsDistinctNeighbours) {
  PrelimModel m;
  // R at (36, 48): the side to A measured twice, then B and C.
  LoadModel(m, Lines({"Net", "0 4 0 1 3", "5 0.3 0.2 1", "2 0 0", "3 100 0", "4 36 -100", "R", "A", "B", "C",
                      "1  1 2 60", "2  2 1 60", "3  1 3 80", "4  1 4 148"}));
  for (int32_t p = 1; p <= 4; ++p) m.AttachSides(p);
  m.AddSideDirections();
  ASSERT_EQ(m.Points[1].NumDirections(), 4);
  ComputeByDistances(m);
  EXPECT_EQ(m.Points[1].Status, kComputed);
  EXPECT_NEAR(m.Points[1].X, 36, 1e-9);
  EXPECT_NEAR(m.Points[1].Y, 48, 1e-9);
}

}  // namespace
}  // namespace qv
