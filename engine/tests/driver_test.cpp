#include "driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "recording_host.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {
namespace {

// ---------------------------------------------------------------------------
// Dense reference solutions, independent of the profile solver.

std::vector<double> SolveDense(std::vector<std::vector<double>> A, std::vector<double> b) {
  const size_t n = b.size();
  for (size_t i = 0; i < n; ++i) {
    size_t p = i;
    for (size_t r = i + 1; r < n; ++r) {
      if (std::fabs(A[r][i]) > std::fabs(A[p][i])) p = r;
    }
    std::swap(A[i], A[p]);
    std::swap(b[i], b[p]);
    for (size_t r = i + 1; r < n; ++r) {
      const double f = A[r][i] / A[i][i];
      for (size_t c = i; c < n; ++c) A[r][c] -= f * A[i][c];
      b[r] -= f * b[i];
    }
  }
  std::vector<double> x(n);
  for (size_t i = n; i-- > 0;) {
    double s = b[i];
    for (size_t c = i + 1; c < n; ++c) s -= A[i][c] * x[c];
    x[i] = s / A[i][i];
  }
  return x;
}

// Weighted least squares of residuals r(x) by Gauss-Newton with a numerical
// Jacobian; returns x and [pvv].
template <class Residuals>
std::vector<double> GaussNewton(std::vector<double> x, const std::vector<double>& w,
                                Residuals residuals, double& pvv) {
  for (int it = 0; it < 20; ++it) {
    const std::vector<double> r0 = residuals(x);
    std::vector<std::vector<double>> J(r0.size(), std::vector<double>(x.size()));
    for (size_t j = 0; j < x.size(); ++j) {
      const double h = 1e-4;
      std::vector<double> xp = x, xm = x;
      xp[j] += h;
      xm[j] -= h;
      const std::vector<double> rp = residuals(xp), rm = residuals(xm);
      for (size_t i = 0; i < r0.size(); ++i) J[i][j] = (rp[i] - rm[i]) / (2 * h);
    }
    std::vector<std::vector<double>> A(x.size(), std::vector<double>(x.size(), 0));
    std::vector<double> b(x.size(), 0);
    for (size_t i = 0; i < r0.size(); ++i) {
      for (size_t a = 0; a < x.size(); ++a) {
        b[a] -= w[i] * J[i][a] * r0[i];
        for (size_t c = 0; c < x.size(); ++c) A[a][c] += w[i] * J[i][a] * J[i][c];
      }
    }
    const std::vector<double> dx = SolveDense(A, b);
    for (size_t j = 0; j < x.size(); ++j) x[j] += dx[j];
  }
  pvv = 0;
  const std::vector<double> r = residuals(x);
  for (size_t i = 0; i < r.size(); ++i) pvv += w[i] * r[i] * r[i];
  return x;
}

bool AllFinite(const std::vector<double>& v) {
  for (double d : v) {
    if (!std::isfinite(d)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------

TEST(SetSystemSize, CountsEquationsUnknownsAndDatum) {
  struct Case {
    int type, method, angles, distances, azimuths;
    int32_t equations, unknowns, defect;
  };
  // 3 new and 2 known points; levelling networks have 6 height differences.
  const Case cases[] = {
      {1, 1, 0, 0, 0, 6, 5, 1},         {1, 2, 0, 0, 0, 8, 5, 0},
      {2, 1, 7, 4, 2, 13, 10, 2},       // azimuths and distances: two translations
      {2, 1, 7, 0, 2, 9, 10, 3},        // azimuths, no distances: + scale
      {2, 1, 7, 4, 0, 11, 10, 3},       // distances, no azimuths: + rotation
      {2, 1, 7, 0, 0, 7, 10, 4},        // angles only: + rotation and scale
      {2, 2, 7, 4, 2, 17, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.method << "/" << c.angles << "/"
                                    << c.distances << "/" << c.azimuths);
    EngineState s;
    s.Options.NetworkType = c.type;
    s.Options.AdjustMethod = c.method;
    s.NumNewPoints = 3;
    s.NumKnownPoints = 2;
    s.NumHeightDiffs = 6;
    s.NumAngles = c.angles;
    s.NumDistances = c.distances;
    s.NumAzimuths = c.azimuths;
    s.DatumFlags = {0, 0, 0};
    Library lib(QUORVIL_LIB_DIR);
    NullHost host;
    Driver(s, lib, host).SetSystemSize();
    EXPECT_EQ(s.NumEquations, c.equations);
    EXPECT_EQ(s.NumUnknowns, c.unknowns);
    EXPECT_EQ(s.DatumDefect, c.defect);
    const std::vector<int32_t> flags = c.method == 1 ? std::vector<int32_t>{1, 1}
                                                     : std::vector<int32_t>{0, 0, 0};
    EXPECT_EQ(s.DatumFlags, flags);
  }
}

TEST(DistanceCorrections, ReducesToEllipsoidAndPlane) {
  struct Case {
    int hcElip;
    double k0, result;
    const char* ellipsoidText;
    const char* planeText;
  };
  const Case cases[] = {
      {2, 1.0, 1000.040, " -10.0", "   50.0"},
      {2, 0.9999, 1000 - 0.010 - 0.050005, " -10.0", "  -50.0"},
      {2, 0.9995, 999.990, " -10.0", " ----- "},
      {0, 0.9996, 1000 + 1000 * (-0.0004 + 0.9996 * 0.5e-4), " ---- ", " -350.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k0);
    EngineState s;
    s.Options.HC_Elip = c.hcElip;
    s.Options.HC_MP = 1;
    s.Options.ScaleFactorK0 = c.k0;
    s.Options.ProjectionHeight = 20;
    s.Heights = {0, 70.00, 97.44};  // mean 83.72: 63.72 above the projection surface
    s.CoordY = {500000, 63700, 63740};  // coordinates reduced to the centroid in element 0
    s.CoordX = {0, 0, 0};
    Library lib(QUORVIL_LIB_DIR);
    NullHost host;
    std::string e, p;
    EXPECT_NEAR(Driver(s, lib, host).DistanceCorrections(1, 2, 1000, &e, &p), c.result, 1e-9);
    EXPECT_EQ(e, c.ellipsoidText);
    EXPECT_EQ(p, c.planeText);
  }
}

TEST(NeighbourLists, LinkAndSortByAzimuth) {
  std::vector<std::vector<int32_t>> lists = {{0}, {1}, {2}, {3}, {4}};
  EXPECT_EQ(LinkNeighbours(1, 2, lists), -1);
  EXPECT_EQ(lists[1], (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(lists[2], (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(LinkNeighbours(1, 2, lists), 1);
  EXPECT_EQ(LinkNeighbours(2, 1, lists), 1);
  EXPECT_EQ(lists[1], (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(lists[2], (std::vector<int32_t>{2, 1}));
  LinkNeighbours(1, 3, lists);
  LinkNeighbours(1, 4, lists);

  // From point 1: point 2 due west, 3 due east, 4 due south.
  const std::vector<double> X = {0, 0, 0, 0, -10};
  const std::vector<double> Y = {0, 0, -10, 10, 0};
  Library lib(QUORVIL_LIB_DIR);
  SortNeighboursByAzimuth(lib, 4, lists, X, Y);
  EXPECT_EQ(lists[1], (std::vector<int32_t>{1, 3, 4, 2}));
  EXPECT_EQ(lists[2], (std::vector<int32_t>{2, 1}));
}

// ---------------------------------------------------------------------------
// Levelling: new points 1..3, known points 4 and 5.

struct LevellingFixture {
  EngineState s;
  Library lib{QUORVIL_LIB_DIR};
  RecordingHost host;
  Driver driver{s, lib, host};

  static constexpr double kTrue[6] = {0, 12.345, 13.1, 11.8, 10.0, 14.2};

  explicit LevellingFixture(int method) {
    s.Options.NetworkType = 1;
    s.Options.AdjustMethod = method;
    s.Options.dcKieuLuoi = 2;
    s.NumNewPoints = 3;
    s.NumKnownPoints = 2;
    s.PriorSigma = 20;
    s.PointNames = {"", "A1      ", "A2      ", "A3      ", "MOC1    ", "MOC2    "};
    // Approximate heights of the new points a few centimetres off; known ones as given.
    s.Heights = {0, kTrue[1] + 0.03, kTrue[2] - 0.05, kTrue[3] + 0.01, kTrue[4], kTrue[5]};
    s.KnownH = {0, kTrue[4], kTrue[5]};
    struct L {
      int32_t from, to;
      double noise, length;
    };
    const L lines[] = {{4, 1, 0.004, 1.2}, {1, 2, -0.003, 0.8}, {2, 5, 0.002, 1.5},
                       {1, 3, 0.001, 0.9}, {3, 5, -0.004, 2.1}, {2, 3, 0.003, 1.1}};
    s.NumHeightDiffs = 6;
    s.HeightDiffObservations.assign(1, {});
    for (const L& l : lines) {
      s.HeightDiffObservations.push_back(
          {l.from, l.to, kTrue[l.to] - kTrue[l.from] + l.noise, l.length});
    }
    driver.SetSystemSize();
  }

  // Least squares with point `fixed` held at its given height, by a dense solve.
  std::vector<double> Reference(int32_t fixed, double& pvv) const {
    std::vector<int32_t> column(6, -1);
    int32_t m = 0;
    for (int32_t p = 1; p <= 5; ++p) {
      if (p != fixed && !(s.Options.AdjustMethod == 2 && p > 3)) column[p] = m++;
    }
    std::vector<double> x0(m), w;
    for (int32_t p = 1; p <= 5; ++p) {
      if (column[p] >= 0) x0[column[p]] = s.Heights[p];
    }
    for (int32_t i = 1; i <= 6; ++i) w.push_back(1 / s.HeightDiffObservations[i].Length);
    auto residuals = [&](const std::vector<double>& x) {
      std::vector<double> r;
      for (int32_t i = 1; i <= 6; ++i) {
        const HeightDiffObs& o = s.HeightDiffObservations[i];
        auto h = [&](int32_t p) { return column[p] >= 0 ? x[column[p]] : s.Heights[p]; };
        r.push_back(h(o.To) - h(o.From) - o.Dh);
      }
      return r;
    };
    const std::vector<double> x = GaussNewton(x0, w, residuals, pvv);
    std::vector<double> h = s.Heights;
    for (int32_t p = 1; p <= 5; ++p) {
      if (column[p] >= 0) h[p] = x[column[p]];
    }
    return h;
  }
};

TEST(LevellingAdjustment, ConstrainedAndFreeMatchDenseSolutions) {
  for (int method : {2, 1}) {
    SCOPED_TRACE(method == 2 ? "constrained" : "free");
    LevellingFixture f(method);
    double pvv = 0;
    std::vector<double> expected = f.Reference(method == 2 ? 0 : 4, pvv);
    if (method == 1) {
      // The free datum: the corrections of the two known points sum to zero.
      const double shift = -((expected[4] - f.s.KnownH[1]) + (expected[5] - f.s.KnownH[2])) / 2;
      for (int32_t p = 1; p <= 5; ++p) expected[p] += shift;
    }
    const SolveResult r = f.driver.RunAdjustment();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.converged);
    for (int32_t p = 1; p <= 5; ++p) EXPECT_NEAR(f.s.Heights[p], expected[p], 1e-7) << p;
    const double dof = method == 2 ? 3 : 2;
    EXPECT_NEAR(f.s.UnitWeightSigma, std::sqrt(pvv / dof), 1e-9);
    // A linear network: four solutions of the same system, added once.
    EXPECT_EQ(f.host.iterationPanel, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(f.host.progress, (std::vector<int>{50, 80}));
    // The cofactor of point 1 is the inverse's diagonal: a positive number.
    EXPECT_GT(f.s.NormalElement(1, 1), 0);
    if (method == 2) {
      // The known points are held: exactly as given, without error of their own.
      for (int32_t k = 1; k <= 2; ++k) {
        EXPECT_EQ(f.s.Heights[3 + k], f.s.KnownH[k]) << k;
        EXPECT_EQ(f.s.NormalElement(3 + k, 3 + k), 0) << k;
      }
    }
  }
}

TEST(LevellingAdjustment, WithoutRedundancyFallsBackToPriorSigmaInMetres) {
  LevellingFixture f(2);
  // The open chain 4→1→2→3: 3 equations + 2 known - 5 unknowns = 0.
  f.s.NumHeightDiffs = 3;
  f.s.HeightDiffObservations.resize(4);
  f.s.HeightDiffObservations[3].To = 3;
  f.driver.SetSystemSize();
  ASSERT_TRUE(f.driver.RunAdjustment().ok);
  EXPECT_DOUBLE_EQ(f.s.UnitWeightSigma, 0.020);  // header K = 20 mm
}

TEST(LevellingAdjustment, SingularSystemsAreReportedAndApplyNothing) {
  struct Case {
    const char* name;
    int method;
    void (*spoil)(EngineState&);
  };
  const Case cases[] = {
      {"point 3 reached by no observation", 2,
       [](EngineState& s) {
         s.NumHeightDiffs = 3;
         s.HeightDiffObservations.resize(4);
       }},
      {"free network without datum points", 1, [](EngineState& s) { s.DatumFlags = {0, 0}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevellingFixture f(c.method);
    c.spoil(f.s);
    const std::vector<double> before = f.s.Heights;
    for (const SolveResult& r : {f.driver.RunDesignSolution(), f.driver.RunAdjustment()}) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.message, SingularSystemMessage());
    }
    EXPECT_EQ(f.s.Heights, before);
    EXPECT_TRUE(AllFinite(f.s.Heights));
    EXPECT_TRUE(f.host.progress.empty());
  }
}

TEST(LevellingAdjustment, DatumRefinementDropsTheWorstPointsButKeepsTwo) {
  struct Case {
    std::vector<double> offsets;  // error of each known point's given height, metres
    std::vector<int32_t> flags;   // datum flags after the refinement
  };
  const Case cases[] = {
      {{0, 0, 0, 0.05}, {1, 1, 1, 0}},
      {{0, 0.05, -0.08}, {1, 1, 0}},  // two bad points, but only one may go
      {{0, 0.005, 0}, {1, 1, 1}},     // within the limit
  };
  for (const Case& c : cases) {
    const int32_t K = static_cast<int32_t>(c.offsets.size());
    auto make = [&](EngineState& s) {
      s.Options.NetworkType = 1;
      s.Options.AdjustMethod = 1;
      s.Options.dcKieuLuoi = 1;
      s.NumNewPoints = 2;
      s.NumKnownPoints = K;
      s.Heights = {0, 5.0, 6.0};
      for (int32_t k = 0; k < K; ++k) s.Heights.push_back(3.0 + k + c.offsets[k]);
      s.HeightDiffObservations = {{}, {1, 2, 1.0, 1}};
      for (int32_t k = 0; k < K; ++k) {
        s.HeightDiffObservations.push_back({3 + k, 1, 5.0 - (3.0 + k), 1});
        s.HeightDiffObservations.push_back({3 + k, 2, 6.0 - (3.0 + k), 1});
      }
      s.NumHeightDiffs = 1 + 2 * K;
    };
    LevellingFixture refined(1), direct(1);
    make(refined.s);
    make(direct.s);
    refined.s.Options.DeviationLimit = 0.01;
    refined.driver.SetSystemSize();
    ASSERT_TRUE(refined.driver.RunAdjustment().ok);
    EXPECT_EQ(refined.s.DatumFlags, c.flags);
    // The same as adjusting with that datum from the start.
    direct.driver.SetSystemSize();
    direct.s.DatumFlags = c.flags;
    ASSERT_TRUE(direct.driver.RunAdjustment().ok);
    for (int32_t p = 1; p <= 2 + K; ++p) EXPECT_NEAR(refined.s.Heights[p], direct.s.Heights[p], 1e-9);
  }
}

// A levelling datum needs one point: the refinement runs up to K - 2 times even
// when the file has already taken points out of the datum, and never clears the
// last datum point.
TEST(LevellingAdjustment, DatumRefinementCountsEveryKnownPoint) {
  struct Case {
    const char* name;
    std::vector<double> offsets;  // error of each known point's given height, metres
    std::vector<int32_t> fileFlags;
    int cleared;                  // datum points the refinement takes out
  };
  const Case cases[] = {
      // The two datum points are 11 mm apart: each is 5.5 mm from the datum.
      {"one refinement of three points, one out by the file", {0, 0.011, 0}, {1, 1, 0}, 1},
      {"within the limit", {0, 0.009, 0}, {1, 1, 0}, 0},
      {"two known points: no refinement", {0, 0.011}, {1, 1}, 0},
      {"four known points, two out by the file", {0, 0.011, 0, 0}, {1, 1, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t K = static_cast<int32_t>(c.offsets.size());
    LevellingFixture f(1);
    EngineState& s = f.s;
    s.Options.dcKieuLuoi = 1;
    s.Options.DeviationLimit = 0.005;
    s.NumNewPoints = 2;
    s.NumKnownPoints = K;
    s.Heights = {0, 5.0, 6.0};
    for (int32_t k = 0; k < K; ++k) s.Heights.push_back(3.0 + k + c.offsets[k]);
    s.HeightDiffObservations = {{}, {1, 2, 1.0, 1}};
    for (int32_t k = 0; k < K; ++k) {
      s.HeightDiffObservations.push_back({3 + k, 1, 5.0 - (3.0 + k), 1});
      s.HeightDiffObservations.push_back({3 + k, 2, 6.0 - (3.0 + k), 1});
    }
    s.NumHeightDiffs = 1 + 2 * K;
    f.driver.SetSystemSize();
    s.DatumFlags = c.fileFlags;
    ASSERT_TRUE(f.driver.RunAdjustment().ok);
    int cleared = 0;
    for (int32_t k = 0; k < K; ++k) {
      if (c.fileFlags[k] == 0) {
        EXPECT_EQ(s.DatumFlags[k], 0) << k;
      }
      cleared += c.fileFlags[k] != 0 && s.DatumFlags[k] == 0;
    }
    EXPECT_EQ(cleared, c.cleared);
    if (c.cleared == 1) {
      // The first of two equal shifts is the one taken out.
      EXPECT_EQ(s.DatumFlags[0], 0);
      EXPECT_EQ(s.DatumFlags[1], 1);
    }
  }
}

// ---------------------------------------------------------------------------
// Horizontal: a braced quadrilateral, new points 1 and 2, known points 3 and 4.

struct QuadFixture {
  EngineState s;
  Library lib{QUORVIL_LIB_DIR};
  RecordingHost host;
  Driver driver{s, lib, host};
  std::vector<double> trueX = {0, 1900.0, 1950.0, 1000.0, 1000.0};
  std::vector<double> trueY = {0, 1050.0, 1980.0, 1000.0, 2000.0};

  double Azimuth(const std::vector<double>& X, const std::vector<double>& Y, int32_t a,
                 int32_t b) const {
    double az = std::atan2(Y[b] - Y[a], X[b] - X[a]);
    return az < 0 ? az + 2 * std::numbers::pi : az;
  }
  double Angle(const std::vector<double>& X, const std::vector<double>& Y, const AngleObs& o) const {
    double t = Azimuth(X, Y, o.Station, o.Right) - Azimuth(X, Y, o.Station, o.Left);
    return t < 0 ? t + 2 * std::numbers::pi : t;
  }

  explicit QuadFixture(int method) {
    s.Options.NetworkType = 2;
    s.Options.AdjustMethod = method;
    s.NumNewPoints = 2;
    s.NumKnownPoints = 2;
    s.PriorSigma = 2;
    s.PointNames = {"", "N1      ", "N2      ", "K3      ", "K4      "};
    s.Heights.assign(5, 0);
    s.KnownX = {0, trueX[3], trueX[4]};
    s.KnownY = {0, trueY[3], trueY[4]};
    const double noise[] = {1.5, -2.0, 0.7, -1.1, 2.4, -0.3, 1.0, -1.8};  // seconds
    // At each corner the two angles between its three directions taken clockwise.
    s.AngleObservations.assign(1, {});
    int a = 0;
    for (int32_t station = 1; station <= 4; ++station) {
      std::vector<int32_t> others;
      for (int32_t p = 1; p <= 4; ++p) {
        if (p != station) others.push_back(p);
      }
      std::sort(others.begin(), others.end(), [&](int32_t l, int32_t r) {
        return Azimuth(trueX, trueY, station, l) < Azimuth(trueX, trueY, station, r);
      });
      for (int e = 0; e < 2; ++e) {
        AngleObs o{others[e], station, others[e + 1], 0, 1};
        o.Value = Angle(trueX, trueY, o) + noise[a++] / kRho;
        s.AngleObservations.push_back(o);
      }
    }
    s.NumAngles = 8;
    const int32_t sides[5][2] = {{1, 2}, {1, 3}, {2, 4}, {1, 4}, {2, 3}};
    const double dnoise[] = {0.004, -0.006, 0.003, 0.005, -0.002};
    s.DistanceObservations.assign(1, {});
    for (int i = 0; i < 5; ++i) {
      const int32_t f = sides[i][0], t = sides[i][1];
      const double d = std::hypot(trueX[t] - trueX[f], trueY[t] - trueY[f]);
      s.DistanceObservations.push_back({f, t, d + dnoise[i], std::pow(2 / 0.005, 2)});
    }
    s.NumDistances = 5;
    // Approximate coordinates decimetres off.
    s.CoordX = {0, trueX[1] + 0.3, trueX[2] - 0.4, trueX[3], trueX[4]};
    s.CoordY = {0, trueY[1] - 0.25, trueY[2] + 0.35, trueY[3], trueY[4]};
    driver.SetSystemSize();
  }

  // Least squares of the new points with the known points fixed.
  std::vector<double> Reference(double& pvv) const {
    std::vector<double> w;
    for (int32_t i = 1; i <= s.NumAngles; ++i) w.push_back(s.AngleObservations[i].Weight);
    for (int32_t i = 1; i <= s.NumDistances; ++i) w.push_back(s.DistanceObservations[i].Weight);
    auto residuals = [&](const std::vector<double>& x) {
      std::vector<double> X = trueX, Y = trueY;
      X[1] = x[0], Y[1] = x[1], X[2] = x[2], Y[2] = x[3];
      std::vector<double> r;
      for (int32_t i = 1; i <= s.NumAngles; ++i) {
        double d = Angle(X, Y, s.AngleObservations[i]) - s.AngleObservations[i].Value;
        r.push_back(std::remainder(d, 2 * std::numbers::pi) * kRho);
      }
      for (int32_t i = 1; i <= s.NumDistances; ++i) {
        const DistanceObs& o = s.DistanceObservations[i];
        r.push_back(std::hypot(X[o.To] - X[o.From], Y[o.To] - Y[o.From]) - o.Value);
      }
      return r;
    };
    return GaussNewton({s.CoordX[1], s.CoordY[1], s.CoordX[2], s.CoordY[2]}, w, residuals, pvv);
  }
};

TEST(HorizontalAdjustment, ConvergesToTheLeastSquaresSolution) {
  QuadFixture f(2);
  double pvv = 0;
  const std::vector<double> expected = f.Reference(pvv);
  const SolveResult r = f.driver.RunAdjustment();
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(r.converged);
  EXPECT_GE(r.iterations, 2);
  EXPECT_LE(r.iterations, 5);
  EXPECT_EQ(f.host.iterationPanel.back(), std::to_string(r.iterations));
  EXPECT_NEAR(f.s.CoordX[1], expected[0], 1e-6);
  EXPECT_NEAR(f.s.CoordY[1], expected[1], 1e-6);
  EXPECT_NEAR(f.s.CoordX[2], expected[2], 1e-6);
  EXPECT_NEAR(f.s.CoordY[2], expected[3], 1e-6);
  // The known points stay where they are given.
  EXPECT_NEAR(f.s.CoordX[3], f.trueX[3], 1e-6);
  EXPECT_NEAR(f.s.CoordY[4], f.trueY[4], 1e-6);
  // 13 observations + 4 pseudo-observations - 8 unknowns. The known points held by
  // large weights give a little way (micrometres), which lowers [pvv] by a few ppm.
  EXPECT_NEAR(f.s.UnitWeightSigma, std::sqrt(pvv / 9), 2e-5);
}

TEST(HorizontalAdjustment, TheConvergedSolutionIsAddedToo) {
  // With a coarse tolerance the loop stops while the last correction is still
  // measurable: the final update must add it to the new points as well.
  QuadFixture f(2);
  double pvv = 0;
  const std::vector<double> expected = f.Reference(pvv);
  const SolveResult r = f.driver.RunAdjustment(0.05);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(r.converged);
  EXPECT_EQ(r.iterations, 2);
  EXPECT_NEAR(f.s.CoordX[1], expected[0], 1e-6);
  EXPECT_NEAR(f.s.CoordY[1], expected[1], 1e-6);
  EXPECT_NEAR(f.s.CoordX[2], expected[2], 1e-6);
  EXPECT_NEAR(f.s.CoordY[2], expected[3], 1e-6);
}

TEST(HorizontalAdjustment, ReportsNonConvergenceAfterTheLastIteration) {
  QuadFixture f(2);
  const SolveResult r = f.driver.RunAdjustment(kConvergenceTolerance, 1);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.iterations, 1);
  EXPECT_EQ(f.host.iterationPanel, std::vector<std::string>{"1"});
  // The one solution was added once: the points moved to about the true place.
  EXPECT_NEAR(f.s.CoordX[1], f.trueX[1], 0.02);
  EXPECT_NEAR(f.s.CoordY[2], f.trueY[2], 0.02);
}

TEST(HorizontalAdjustment, FreeNetworkMeetsItsDatumConditions) {
  QuadFixture f(1);
  // Reduced to the centroid as the adjustment job does.
  for (int32_t p = 1; p <= 4; ++p) f.s.CoordX[p] -= 1500, f.s.CoordY[p] -= 1500;
  f.s.CoordY[0] = 1500;
  const std::vector<double> X0 = f.s.CoordX, Y0 = f.s.CoordY;
  const SolveResult r = f.driver.RunAdjustment();
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(r.converged);
  EXPECT_EQ(f.s.DatumDefect, 3);
  // Translations and rotation of the datum points sum to zero.
  double sx = 0, sy = 0, rot = 0;
  for (int32_t p = 3; p <= 4; ++p) {
    const double dx = f.s.CoordX[p] - X0[p], dy = f.s.CoordY[p] - Y0[p];
    sx += dx, sy += dy, rot += Y0[p] * dx - X0[p] * dy;
  }
  EXPECT_NEAR(sx, 0, 1e-7);
  EXPECT_NEAR(sy, 0, 1e-7);
  EXPECT_NEAR(rot, 0, 1e-4);
}

// A horizontal datum needs two points: it never drops below them, however far
// off they are.
TEST(HorizontalAdjustment, DatumRefinementKeepsTwoPoints) {
  struct Case {
    const char* name;
    std::vector<int32_t> fileFlags;
  };
  // Either way two points stay in the datum.
  const Case cases[] = {
      {"one of three out by the file: no refinement", {0, 1, 1}},
      {"three in the datum: one refinement", {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Point 2 becomes a known point too; point 3 is given 30 mm off.
    QuadFixture f(1);
    f.s.NumNewPoints = 1;
    f.s.NumKnownPoints = 3;
    f.s.CoordX[2] = f.trueX[2];
    f.s.CoordY[2] = f.trueY[2];
    f.s.CoordX[3] += 0.030;
    for (int32_t p = 1; p <= 4; ++p) f.s.CoordX[p] -= 1500, f.s.CoordY[p] -= 1500;
    f.s.CoordY[0] = 1500;
    f.s.Options.DeviationLimit = 5;
    f.driver.SetSystemSize();
    f.s.DatumFlags = c.fileFlags;
    ASSERT_TRUE(f.driver.RunAdjustment().ok);
    EXPECT_EQ(std::count(f.s.DatumFlags.begin(), f.s.DatumFlags.end(), 1), 2);
    if (c.fileFlags[0] == 0) {
      EXPECT_EQ(f.s.DatumFlags, c.fileFlags);
    }
  }
}

TEST(HorizontalAdjustment, CoincidentPointsEndTheJobNamingThem) {
  QuadFixture f(2);
  f.s.CoordX[2] = f.s.CoordX[4];
  f.s.CoordY[2] = f.s.CoordY[4];
  const std::vector<double> X = f.s.CoordX;
  const SolveResult r = f.driver.RunAdjustment();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("N2"), std::string::npos);
  EXPECT_NE(r.message.find("K4"), std::string::npos);
  EXPECT_EQ(f.s.CoordX, X);
}

}  // namespace
}  // namespace qv
