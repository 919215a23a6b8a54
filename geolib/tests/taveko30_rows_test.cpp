// Observation rows, datum rows, distance and azimuth.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "taveko30.h"

namespace {

// Seconds of arc per radian, so angle and azimuth free terms and their coefficients come out in
// seconds.
constexpr double kRho = 206264.806247096;
constexpr double kDeg = M_PI / 180.0;
constexpr double kSec = M_PI / (180.0 * 3600.0);

// Every slot starts at -7, so a -7 left just past a row's last entry shows that nothing was
// written beyond it.
struct Row {
  std::vector<int32_t> idx = std::vector<int32_t>(8, -7);
  std::vector<double> coef = std::vector<double>(8, -7.0);
};

// Points placed by azimuth (degrees) and distance from a station at index 1.
struct Plane {
  // Slot 0 is unused and points 1..5 are available; X is north and Y east, so a point at azimuth
  // 90 deg lies due east of the station.
  std::vector<double> X = std::vector<double>(6, 0.0), Y = std::vector<double>(6, 0.0);
  Plane() {
    X[1] = 2301234.5;
    Y[1] = 512345.25;
  }
  void Place(int32_t p, double azDeg, double dist) {
    X[p] = X[1] + dist * std::cos(azDeg * kDeg);
    Y[p] = Y[1] + dist * std::sin(azDeg * kDeg);
  }
};

// Each coefficient of a row is the derivative of its free term by the
// coordinate of the unknown it belongs to (unknown 2p-1: X(p), 2p: Y(p)).
void ExpectCoefficientsAreDerivatives(const std::function<double(Plane&, Row&)>& form,
                                      Plane plane, int entries, double relTol) {
  // The plane is taken by value, so the nudges below never reach the caller's copy.
  Row row;
  form(plane, row);
  for (int e = 0; e < entries; ++e) {
    const int32_t unknown = row.idx[e];
    // Unknown 2p-1 is X(p) and 2p is Y(p): unknowns 5 and 6 both give p = 3, and the odd one
    // selects X.
    const int32_t p = (unknown + 1) / 2;
    std::vector<double>& coord = unknown % 2 ? plane.X : plane.Y;
    const double saved = coord[p], plus = saved + 1e-3, minus = saved - 1e-3;
    // The nudged rows go into a separate row, so the coefficients under test in row stay as first
    // computed.
    Row scratch;
    coord[p] = plus;
    const double up = form(plane, scratch);
    coord[p] = minus;
    const double down = form(plane, scratch);
    coord[p] = saved;
    // The step is measured as plus - minus rather than taken as 2e-3, because near 2.3e6 the
    // stored nudges are not exactly 1e-3 each.
    const double numeric = (up - down) / (plus - minus);
    EXPECT_NEAR(row.coef[e], numeric, relTol * std::fabs(numeric) + 1e-9) << "entry " << e;
  }
}

TEST(AngleRow, LayoutFreeTermAndCoefficients) {
  // Station k = 1, left point i = 3 at 350 deg, right point j = 2 at 10 deg.
  Plane pl;
  pl.Place(3, 350.0, 1500.0);
  pl.Place(2, 10.0, 2400.0);
  Row row;
  // Point 3 is obsCol 9, so the free term goes under unknown 10; with 10 deg - 350 deg = -340 deg
  // raised to 20 deg, l = rho * 4" / rho = 4 seconds.
  const double l = A_goc(kRho, 3, 1, 2, 9, 20.0 * kDeg - 4.0 * kSec, row.idx.data(),
                         row.coef.data(), pl.X.data(), pl.Y.data());
  EXPECT_NEAR(l, 4.0, 1e-6);  // computed angle 20 deg, not -340 deg
  // After sorting, station 1 holds unknowns 1 and 2, right point 2 holds 3 and 4, and left point 3
  // holds 5 and 6.
  EXPECT_EQ(std::vector<int32_t>(row.idx.begin(), row.idx.begin() + 7),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 10}));
  EXPECT_EQ(row.coef[6], l);
  EXPECT_EQ(row.idx[7], -7);  // nothing written past the row
  // Station entries balance the two sight entries.
  EXPECT_EQ(row.coef[0], -(row.coef[4] + row.coef[2]));
  EXPECT_EQ(row.coef[1], -(row.coef[5] + row.coef[3]));

  ExpectCoefficientsAreDerivatives(
      [](Plane& p, Row& r) {
        // A different observed angle shifts only the free term by a constant, which leaves the
        // derivatives unchanged.
        return A_goc(kRho, 3, 1, 2, 9, 20.0 * kDeg, r.idx.data(), r.coef.data(), p.X.data(),
                     p.Y.data());
      },
      pl, 6, 1e-6);
}

TEST(DistanceRow, LayoutFreeTermAndCoefficients) {
  Plane pl;
  pl.Place(2, 237.5, 10000.0);
  Row row;
  // Point 2 is 10000 m from point 1 and observed as 9999.95 m, so l = 10000 - 9999.95 = 0.05; the
  // unsorted unknowns 3, 4, 1, 2 come back as 1..4.
  const double l = A_canh(2, 1, 4, 9999.95, row.idx.data(), row.coef.data(), pl.X.data(),
                          pl.Y.data());
  EXPECT_NEAR(l, 0.05, 1e-8);
  EXPECT_EQ(std::vector<int32_t>(row.idx.begin(), row.idx.begin() + 5),
            (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(row.coef[4], l);
  EXPECT_EQ(row.idx[5], -7);
  ExpectCoefficientsAreDerivatives(
      [](Plane& p, Row& r) {
        return A_canh(2, 1, 4, 9999.95, r.idx.data(), r.coef.data(), p.X.data(), p.Y.data());
      },
      pl, 4, 1e-6);
}

TEST(AzimuthRow, LayoutFreeTermAndCoefficients) {
  Plane pl;
  pl.Place(2, 123.25, 3000.0);
  Row row;
  // Observing 3" more than the computed azimuth gives l = -3".
  const double l = A_pvi(kRho, 1, 2, 4, 123.25 * kDeg + 3.0 * kSec, row.idx.data(),
                         row.coef.data(), pl.X.data(), pl.Y.data());
  EXPECT_NEAR(l, -3.0, 1e-6);
  EXPECT_EQ(std::vector<int32_t>(row.idx.begin(), row.idx.begin() + 5),
            (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(row.coef[4], l);
  ExpectCoefficientsAreDerivatives(
      [](Plane& p, Row& r) {
        return A_pvi(kRho, 1, 2, 4, 123.25 * kDeg, r.idx.data(), r.coef.data(), p.X.data(),
                     p.Y.data());
      },
      pl, 4, 1e-6);
}

// Free terms of angles and azimuths are small differences across north, not
// whole turns; elsewhere they are the plain difference.
TEST(AngleAndAzimuthRows, FreeTermsAcrossNorth) {
  struct Case {
    double computedDeg;  // direction of point 2 from point 1
    double observed;     // radians
    double freeTerm;     // seconds
  } cases[] = {
      {360.0 - 2.0 / 3600.0, 5.0 * kSec, -7.0},
      {5.0 / 3600.0, 2 * M_PI - 2.0 * kSec, 7.0},
      {100.0, 100.0 * kDeg - 10.0 * kSec, 10.0},
      {200.0, 30.0 * kDeg, 170.0 * 3600.0},
      {10.0, 200.0 * kDeg, 170.0 * 3600.0},
  };
  for (const Case& c : cases) {
    Plane pl;
    pl.Place(2, c.computedDeg, 5000.0);
    pl.Place(3, 0.0, 4000.0);  // left point due north: the angle equals the azimuth
    Row row;
    EXPECT_NEAR(A_pvi(kRho, 1, 2, 4, c.observed, row.idx.data(), row.coef.data(), pl.X.data(),
                      pl.Y.data()),
                c.freeTerm, 1e-4)
        << c.computedDeg;
    EXPECT_NEAR(A_goc(kRho, 3, 1, 2, 6, c.observed, row.idx.data(), row.coef.data(),
                      pl.X.data(), pl.Y.data()),
                c.freeTerm, 1e-4)
        << c.computedDeg;
  }
}

TEST(HeightDifferenceRow, SortedWithFreeTermLast) {
  const std::vector<double> H = {0, 0, 12.5, 0, 0, 20.0};
  Row row;
  // l = H[2] - H[5] - h = 12.5 - 20 + 7.25 = -0.25; only the first two entries are sorted, so the
  // free-term index 8 stays in slot 2.
  const double l = A_chcao(5, 2, 7, -7.25, row.idx.data(), row.coef.data(), H.data());
  EXPECT_EQ(l, -0.25);
  EXPECT_EQ(std::vector<int32_t>(row.idx.begin(), row.idx.begin() + 4),
            (std::vector<int32_t>{2, 5, 8, -7}));
  EXPECT_EQ(std::vector<double>(row.coef.begin(), row.coef.begin() + 3),
            (std::vector<double>{1.0, -1.0, l}));
}

TEST(DatumRows, EntriesPerKnownPointAndFreeTerm) {
  // Two new points, then three known points 3, 4, 5; point 4 is out of the datum.
  const std::vector<int32_t> w = {1, 0, 1};
  const std::vector<double> X = {0, 0, 0, 30.0, 40.0, -50.0};
  const std::vector<double> Y = {0, 0, 0, -6.0, 8.0, 10.0};
  const double s = 2.0;
  // Point 3 takes unknowns 5 and 6, point 4 takes 7 and 8, point 5 takes 9 and 10; the trailing -7
  // checks that slot 7 is not written.
  const std::vector<int32_t> horizontalIdx = {5, 6, 7, 8, 9, 10, 11, -7};
  struct Case {
    const char* name;
    std::function<double(int32_t*, double*)> form;
    std::vector<int32_t> idx;
    std::vector<double> coef;
  } cases[] = {
      {"height", [&](int32_t* i, double* c) { return A_tudo_dc(w.data(), 2, 3, 10, i, c); },
       {3, 4, 5, 11, -7}, {1, 0, 1, 0}},
      {"shift X", [&](int32_t* i, double* c) { return A_tudo_1(w.data(), 2, 3, 10, i, c); },
       horizontalIdx, {1, 0, 0, 0, 1, 0, 0}},
      {"shift Y", [&](int32_t* i, double* c) { return A_tudo_2(w.data(), 2, 3, 10, i, c); },
       horizontalIdx, {0, 1, 0, 0, 0, 1, 0}},
      {"rotation",
       [&](int32_t* i, double* c) {
         return A_tudo_3(w.data(), 2, 3, 10, i, c, X.data(), Y.data(), s);
       },
       horizontalIdx, {-3, -15, 0, 0, 5, 25, 0}},
      {"scale",
       [&](int32_t* i, double* c) {
         return A_tudo_4(w.data(), 2, 3, 10, i, c, X.data(), Y.data(), s);
       },
       horizontalIdx, {15, -3, 0, 0, -25, 5, 0}},
  };
  for (const Case& k : cases) {
    Row row;
    EXPECT_EQ(k.form(row.idx.data(), row.coef.data()), 0.0) << k.name;
    EXPECT_EQ(std::vector<int32_t>(row.idx.begin(), row.idx.begin() + k.idx.size()), k.idx)
        << k.name;
    EXPECT_EQ(std::vector<double>(row.coef.begin(), row.coef.begin() + k.coef.size()), k.coef)
        << k.name;
  }
}

// Distance and azimuth as the drawing and every row compute them: atan2 + 2pi
// reduced by fmod with 2pi = pi + pi, pi the double nearest to it.
TEST(DistanceAzimuth, QuadrantsAxesAndSamePoint) {
  const double twoPi = M_PI + M_PI;
  struct Case {
    double dx, dy;
  } cases[] = {{3, 4}, {-3, 4}, {-3, -4}, {3, -4}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, 0}};
  for (const Case& c : cases) {
    const std::vector<double> X = {0, 1000.0, 1000.0 + c.dx}, Y = {0, 2000.0, 2000.0 + c.dy};
    double S = -1, A = -1;
    EXPECT_EQ(dSA(1, 2, &S, &A, X.data(), Y.data()), 1);
    EXPECT_EQ(S, std::sqrt(c.dx * c.dx + c.dy * c.dy));
    EXPECT_EQ(A, std::fmod(std::atan2(c.dy, c.dx) + twoPi, twoPi)) << c.dx << "," << c.dy;
    EXPECT_GE(A, 0.0);
    EXPECT_LT(A, twoPi);
  }
  const std::vector<double> X = {0, 5.5}, Y = {0, -7.25};
  double S = -1, A = -1;
  // For a point to itself, atan2(0, 0) is 0 and fmod(2pi, 2pi) is 0, so both the distance and the
  // azimuth are 0.
  dSA(1, 1, &S, &A, X.data(), Y.data());
  EXPECT_EQ(S, 0.0);
  EXPECT_EQ(A, 0.0);
}

TEST(AngleAndAzimuthRows, SightToTheStationItselfHasNoCoefficients) {
  Plane pl;
  pl.Place(2, 45.0, 100.0);
  pl.X[3] = pl.X[1];
  pl.Y[3] = pl.Y[1];
  Row row;
  // A zero distance from the station to point 3 makes s2 = 0, so all four coordinate coefficients
  // are NaN.
  A_pvi(kRho, 1, 3, 4, 0.0, row.idx.data(), row.coef.data(), pl.X.data(), pl.Y.data());
  for (int e = 0; e < 4; ++e) EXPECT_TRUE(std::isnan(row.coef[e]));
  A_goc(kRho, 3, 1, 2, 6, 0.0, row.idx.data(), row.coef.data(), pl.X.data(), pl.Y.data());
  // Only the left point coincides with the station, yet after sorting slot 0 holds the station's X
  // entry -(c0 + c2), which inherits that NaN.
  EXPECT_TRUE(std::isnan(row.coef[0]));
}

}  // namespace
