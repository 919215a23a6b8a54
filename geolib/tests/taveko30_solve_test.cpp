// Normal equations in profile storage: assembly, elimination, inverse, updates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "taveko30.h"

namespace {

constexpr double kRho = 206264.806247096;
constexpr double kGuard = 12345.678;
constexpr int kGuards = 8;

using Dense = std::vector<std::vector<double>>;

// A normal matrix in profile storage built the way a job builds it: column tops
// from the observation rows, then every row added with its weight. N carries a
// few guard values past its last element to catch stray writes.
struct System {
  int32_t n = 0;
  std::vector<int32_t> prof;
  std::vector<double> N;
  std::vector<std::vector<int32_t>> rowIdx;
  std::vector<std::vector<double>> rowCoef;
  std::vector<double> rowWeight;

  explicit System(int32_t unknowns) : n(unknowns) {}

  void Add(double w, std::vector<int32_t> idx, std::vector<double> coef) {
    rowIdx.push_back(std::move(idx));
    rowCoef.push_back(std::move(coef));
    rowWeight.push_back(w);
  }

  void AddRow(double w, const int32_t* idx, const double* coef, int m) {
    Add(w, std::vector<int32_t>(idx, idx + m), std::vector<double>(coef, coef + m));
  }

  // fullTriangle: every column stored from row 1, as the transformations do.
  void Build(bool fullTriangle = false) {
    std::vector<int32_t> top(n + 2);
    for (int32_t c = 0; c <= n + 1; ++c) top[c] = fullTriangle ? 1 : c;
    if (!fullTriangle) {
      for (std::vector<int32_t> idx : rowIdx) fiR(static_cast<int32_t>(idx.size()), n, idx.data(), top.data());
    }
    prof.assign(n + 3, 0);
    prof[1] = 1;
    for (int32_t c = 1; c <= n; ++c) prof[c + 1] = prof[c] + c - top[c] + 1;
    prof[n + 2] = prof[n + 1] + n + 1;
    N.assign(prof[n + 2] + kGuards, 0.0);
    std::fill(N.begin() + prof[n + 2], N.end(), kGuard);
    for (size_t r = 0; r < rowIdx.size(); ++r) {
      ptcR(rowWeight[r], static_cast<int32_t>(rowIdx[r].size()), rowIdx[r].data(),
           rowCoef[r].data(), prof.data(), N.data());
    }
  }

  int32_t Top(int32_t c) const { return c - (prof[c + 1] - prof[c]) + 1; }
  bool Inside(int32_t r, int32_t c) const { return r >= Top(c); }
  double& At(int32_t r, int32_t c) { return N[prof[c] + c - r]; }
  double X(int32_t r) const { return N[prof[n + 2] - r]; }

  // The augmented matrix (n + 1 square, 1-based) with zeros outside the profile.
  Dense ToDense() const {
    Dense a(n + 2, std::vector<double>(n + 2, 0.0));
    for (int32_t c = 1; c <= n + 1; ++c) {
      for (int32_t r = Top(c); r <= c; ++r) a[r][c] = a[c][r] = N[prof[c] + c - r];
    }
    return a;
  }

  bool GuardsIntact() const {
    return std::all_of(N.begin() + prof[n + 2], N.end(), [](double v) { return v == kGuard; });
  }
};

// Inverse of the leading n x n block (1-based) by Gauss-Jordan with partial pivoting.
Dense DenseInverse(const Dense& a, int n) {
  Dense m(n + 1, std::vector<double>(2 * n + 1, 0.0));
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) m[r][c] = a[r][c];
    m[r][n + r] = 1.0;
  }
  for (int c = 1; c <= n; ++c) {
    int best = c;
    for (int r = c + 1; r <= n; ++r) {
      if (std::fabs(m[r][c]) > std::fabs(m[best][c])) best = r;
    }
    std::swap(m[c], m[best]);
    const double p = m[c][c];
    for (int k = 1; k <= 2 * n; ++k) m[c][k] /= p;
    for (int r = 1; r <= n; ++r) {
      if (r == c) continue;
      const double f = m[r][c];
      for (int k = 1; k <= 2 * n; ++k) m[r][k] -= f * m[c][k];
    }
  }
  Dense inv(n + 1, std::vector<double>(n + 1, 0.0));
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) inv[r][c] = m[r][n + c];
  }
  return inv;
}

// A banded SPD system whose column heights vary, with one column reaching row 1
// (a closing line) so that the rows of the profile are not contiguous.
System RandomSkyline(int32_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coef(-1.0, 1.0);
  std::uniform_int_distribution<int> reach(0, 6);
  System s(n);
  for (int32_t c = 1; c <= n; ++c) {
    const int32_t lo = std::max(1, c - reach(rng));
    std::vector<int32_t> idx;
    std::vector<double> cf;
    for (int32_t r = lo; r <= c; r += 1 + (r % 2)) {
      idx.push_back(r);
      cf.push_back(coef(rng));
    }
    if (idx.back() != c) {
      idx.push_back(c);
      cf.push_back(coef(rng));
    }
    idx.push_back(n + 1);
    cf.push_back(coef(rng));
    s.Add(1.0 + coef(rng) * 0.5, idx, cf);
    s.Add(2.0, {c, n + 1}, {1.0, coef(rng)});  // keeps the matrix well conditioned
  }
  s.Add(0.7, {1, n - 3, n + 1}, {0.8, -0.6, 0.3});
  s.Build();
  return s;
}

TEST(KhuGaussGanZen, WorkedTwoByTwo) {
  std::vector<int32_t> prof = {0, 1, 2, 4, 7};
  std::vector<double> N = {0, 4, 3, 2, 5, -1, -2};
  EXPECT_DOUBLE_EQ(KhuGauss(2, prof.data(), N.data()), 4.0);
  EXPECT_DOUBLE_EQ(N[2], 2.0);  // reduced (2, 2)
  EXPECT_DOUBLE_EQ(N[4], 4.0);  // [pvv]
  EXPECT_DOUBLE_EQ(N[5], 0.0);  // x2
  EXPECT_DOUBLE_EQ(N[6], 0.5);  // x1

  std::vector<double> work(3, 0.0);
  EXPECT_EQ(GanZen(2, work.data(), prof.data(), N.data()), 1);
  EXPECT_DOUBLE_EQ(N[1], 0.375);
  EXPECT_DOUBLE_EQ(N[2], 0.5);
  EXPECT_DOUBLE_EQ(N[3], -0.25);
  EXPECT_DOUBLE_EQ(N[4], 4.0);
  EXPECT_DOUBLE_EQ(N[6], 0.5);
}

TEST(KhuGaussGanZen, NoUnknownsChangesNothing) {
  std::vector<int32_t> prof = {0, 1, 2};
  std::vector<double> N = {0, 7.5, kGuard};
  EXPECT_EQ(KhuGauss(0, prof.data(), N.data()), 7.5);
  EXPECT_EQ(GanZen(0, nullptr, prof.data(), N.data()), 1);
  EXPECT_EQ(N, (std::vector<double>{0, 7.5, kGuard}));
}

// The eliminated state, the solution, [pvv] and the inverse inside the profile
// all agree with dense computations on the same matrix.
TEST(KhuGaussGanZen, SkylineMatchesDenseComputation) {
  const int32_t n = 30;
  System s = RandomSkyline(n, 11);
  const Dense a = s.ToDense();
  const Dense inv = DenseInverse(a, n);

  // Dense Gauss elimination of the augmented upper triangle, rows not scaled.
  Dense u = a;
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n + 1; ++j) {
      const double f = u[i][j] / u[i][i];
      for (int k = j; k <= n + 1; ++k) u[j][k] -= f * u[i][k];
    }
  }

  const double pvv = KhuGauss(n, s.prof.data(), s.N.data());
  double btQb = 0.0;
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) btQb += a[r][n + 1] * inv[r][c] * a[c][n + 1];
  }
  EXPECT_NEAR(pvv, a[n + 1][n + 1] - btQb, 1e-12 * a[n + 1][n + 1]);
  for (int32_t c = 1; c <= n; ++c) {
    for (int32_t r = s.Top(c); r <= c; ++r) {
      EXPECT_NEAR(s.At(r, c), u[r][c], 1e-12 * std::sqrt(a[r][r] * a[c][c])) << r << "," << c;
    }
    double x = 0.0;
    for (int k = 1; k <= n; ++k) x -= inv[c][k] * a[k][n + 1];
    EXPECT_NEAR(s.X(c), x, 1e-12 * (1.0 + std::fabs(x))) << c;
  }
  const std::vector<double> rhs(s.N.begin() + s.prof[n + 1], s.N.begin() + s.prof[n + 2]);

  std::vector<double> work(n + 1, 0.0);
  EXPECT_EQ(GanZen(n, work.data(), s.prof.data(), s.N.data()), 1);
  for (int32_t c = 1; c <= n; ++c) {
    for (int32_t r = s.Top(c); r <= c; ++r) {
      EXPECT_NEAR(s.At(r, c), inv[r][c], 1e-12 * std::sqrt(inv[r][r] * inv[c][c]))
          << r << "," << c;
    }
  }
  EXPECT_EQ(std::vector<double>(s.N.begin() + s.prof[n + 1], s.N.begin() + s.prof[n + 2]), rhs);
  EXPECT_EQ(s.N[0], 0.0);
  EXPECT_TRUE(s.GuardsIntact());

  // f'Qf with all pairs inside the profile, and with one pair outside, which
  // counts as zero in both orders.
  const int32_t above = s.Top(n) - 1;  // first row without storage in column n
  ASSERT_TRUE(s.Inside(1, n - 3));
  ASSERT_GE(above, 1);
  struct Case {
    std::vector<int32_t> idx;
    bool pairOutside;
  } cases[] = {{{1, n - 3}, false}, {{above, n}, true}, {{}, false}};
  for (const Case& k : cases) {
    const int32_t m = static_cast<int32_t>(k.idx.size());
    std::vector<double> f = {0.3, -1.1};
    double want = 0.0;
    for (int32_t p = 0; p < m; ++p) {
      for (int32_t q = 0; q < m; ++q) {
        const int32_t r = std::min(k.idx[p], k.idx[q]), c = std::max(k.idx[p], k.idx[q]);
        if (s.Inside(r, c)) want += f[p] * inv[r][c] * f[q];
      }
    }
    double all = 0.0;
    for (int32_t p = 0; p < m; ++p) {
      for (int32_t q = 0; q < m; ++q) all += f[p] * inv[k.idx[p]][k.idx[q]] * f[q];
    }
    EXPECT_NEAR(Qff(m, k.idx.data(), f.data(), s.prof.data(), s.N.data()), want, 1e-12);
    EXPECT_EQ(std::fabs(all - want) > 1e-6, k.pairOutside) << all - want;
  }
}

TEST(Ptcr, AddsWeightedPairsInsideTheProfileOnly) {
  // n = 3; column 3 holds rows 2..3 only, so the pair (1, 3) has no storage.
  std::vector<int32_t> prof = {0, 1, 2, 4, 6, 10};
  std::vector<double> N(10 + kGuards, 0.0);
  std::fill(N.begin() + 10, N.end(), kGuard);
  const int32_t idx[] = {1, 3, 4};
  const double coef[] = {2.0, -1.0, 0.5};
  EXPECT_EQ(ptcR(3.0, 3, idx, coef, prof.data(), N.data()), 1);
  const std::vector<double> want = {0, 12, 0, 0, 3, 0, 0.75, -1.5, 0, 3};
  EXPECT_EQ(std::vector<double>(N.begin(), N.begin() + 10), want);
  ptcR(3.0, 0, idx, coef, prof.data(), N.data());
  ptcR(3.0, -2, idx, coef, prof.data(), N.data());
  EXPECT_EQ(std::vector<double>(N.begin(), N.begin() + 10), want);
  EXPECT_TRUE(std::all_of(N.begin() + 10, N.end(), [](double v) { return v == kGuard; }));
}

TEST(Fir, LowersTopsOfIndicesUpToLastAndSortsTheRow) {
  std::vector<int32_t> top = {0, 1, 2, 3, 1, 5, 6, 7, 8, 9, 10};
  std::vector<int32_t> row = {5, 9, 3, 2, 4};
  EXPECT_EQ(fiR(5, 5, row.data(), top.data()), 1);
  EXPECT_EQ(row, (std::vector<int32_t>{2, 3, 4, 5, 9}));
  // 3 and 5 come down to 2; 4 was already higher up; 9 lies above last.
  EXPECT_EQ(top, (std::vector<int32_t>{0, 1, 2, 2, 1, 2, 6, 7, 8, 9, 10}));
}

// Singular systems give NaN; sound ones, including weak but well-posed ones
// that mix 1e9 datum weights with ordinary observations, do not.
TEST(KhuGaussGanZen, SingularSystemsAreReportedSoundOnesAreNot) {
  struct Case {
    const char* name;
    System system;
    bool fullTriangle;
    bool singular;
  };
  std::vector<Case> cases;
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);

  {  // unknown 2 is reached by no observation
    System s(3);
    s.Add(1.0, {1, 3, 4}, {1.0, -1.0, 0.2});
    s.Add(1.0, {1, 4}, {1.0, 0.1});
    cases.push_back({"zero column", s, false, true});
  }
  // A levelling line of 200 sections of 0.5..3 km (weight 1 / length) between
  // the known points 199 and 200, numbered last; the free datum row of weight
  // 1e9 over them leaves a last pivot near 1e-11 of its original diagonal.
  for (int flags : {0, 1}) {
    const int32_t P = 200;
    System s(P);
    std::vector<double> H(P + 1);
    for (int32_t p = 1; p <= P; ++p) H[p] = 100.0 + 50.0 * unit(rng);
    std::vector<int32_t> line = {P - 1};
    for (int32_t p = 1; p <= P - 2; ++p) line.push_back(p);
    line.push_back(P);
    int32_t idx[3];
    double coef[3];
    for (size_t t = 0; t + 1 < line.size(); ++t) {
      const int32_t i = line[t], j = line[t + 1];
      A_chcao(i, j, P, H[j] - H[i] + 0.01 * unit(rng), idx, coef, H.data());
      s.AddRow(1.0 / (0.5 + 2.5 * unit(rng)), idx, coef, 3);
    }
    const std::vector<int32_t> w = {flags, flags};
    std::vector<int32_t> didx(3);
    std::vector<double> dcoef(3);
    A_tudo_dc(w.data(), P - 2, 2, P, didx.data(), dcoef.data());
    s.Add(1e9, didx, dcoef);
    cases.push_back({flags ? "free levelling with datum" : "free levelling, datum cleared", s,
                     false, !flags});
  }
  // Affine (6 parameters) and similarity (4 parameters) from common points at
  // realistic coordinates, full triangle: collinear points fix a similarity but
  // not an affine transformation; coincident points fix neither.
  {
    const double x0 = 2301234.567, y0 = 512345.678, dx = 0.6, dy = 0.8;
    const double along[] = {0.0, 317.25, 1104.5, 2250.125};
    System affine(6), similar(4), similarCoincident(4), affineSpread(6);
    for (int t = 0; t < 4; ++t) {
      const double x = x0 + along[t] * dx, y = y0 + along[t] * dy;
      const double xs = x + 400.0 * (t % 2), ys = y - 300.0 * (t / 2);
      for (int k = 0; k < 2; ++k) {
        const int32_t o = 3 * k;
        affine.Add(1.0, {1 + o, 2 + o, 3 + o, 7}, {1.0, x, y, 0.1 * t});
        affineSpread.Add(1.0, {1 + o, 2 + o, 3 + o, 7}, {1.0, xs, ys, 0.1 * t});
      }
      similar.Add(1.0, {1, 2, 3, 4, 5}, {1.0, 0.0, x, -y, 0.3});
      similar.Add(1.0, {1, 2, 3, 4, 5}, {0.0, 1.0, y, x, -0.2});
      similarCoincident.Add(1.0, {1, 2, 3, 4, 5}, {1.0, 0.0, x0, -y0, 0.3});
      similarCoincident.Add(1.0, {1, 2, 3, 4, 5}, {0.0, 1.0, y0, x0, -0.2});
    }
    cases.push_back({"affine, collinear points", affine, true, true});
    cases.push_back({"affine, spread points", affineSpread, true, false});
    cases.push_back({"similarity, collinear points", similar, true, false});
    cases.push_back({"similarity, coincident points", similarCoincident, true, true});
  }

  for (Case& k : cases) {
    System& s = k.system;
    s.Build(k.fullTriangle);
    const double pvv = KhuGauss(s.n, s.prof.data(), s.N.data());
    EXPECT_EQ(std::isnan(pvv), k.singular) << k.name << ": " << pvv;
    EXPECT_TRUE(s.GuardsIntact()) << k.name;
  }
}

// A traverse of 10 km legs between two pairs of known points (1e9 pseudo-
// observations), with angles, distances and an azimuth observed exactly from the
// true coordinates: starting 5..10 cm away, two iterations of rows, solution
// and update bring every point back to its true position.
TEST(KhuGaussGanZen, ConstrainedTraverseRecoversTrueCoordinates) {
  const int32_t newPoints = 8, P = newPoints + 4, n = 2 * P;
  std::vector<double> trueX(P + 1), trueY(P + 1);
  // Known A, B at the start (points 9, 10), C, D at the end (11, 12).
  const int32_t A = 9, B = 10, C = 11, D = 12;
  std::vector<int32_t> path = {A, B};
  for (int32_t p = 1; p <= newPoints; ++p) path.push_back(p);
  path.push_back(C);
  path.push_back(D);
  double x = 2300000.0, y = 500000.0, az = 0.3;
  for (int32_t p : path) {
    trueX[p] = x;
    trueY[p] = y;
    x += 10000.0 * std::cos(az);
    y += 10000.0 * std::sin(az);
    az += 0.35 * std::sin(3.0 * az);
  }
  std::vector<double> X = trueX, Y = trueY;
  for (int32_t p = 1; p <= newPoints; ++p) {
    X[p] += 0.05 + 0.005 * p;
    Y[p] -= 0.1 - 0.004 * p;
  }
  auto azimuth = [&](int32_t i, int32_t j) {
    double S, a;
    dSA(i, j, &S, &a, trueX.data(), trueY.data());
    return a;
  };
  auto distance = [&](int32_t i, int32_t j) {
    double S, a;
    dSA(i, j, &S, &a, trueX.data(), trueY.data());
    return S;
  };

  for (int iteration = 0; iteration < 2; ++iteration) {
    System s(n);
    int32_t idx[7];
    double coef[7];
    for (size_t t = 1; t + 1 < path.size(); ++t) {
      const int32_t i = path[t - 1], k = path[t], j = path[t + 1];
      double beta = azimuth(k, j) - azimuth(k, i);
      if (beta < 0) beta += 2 * M_PI;
      A_goc(kRho, i, k, j, n, beta, idx, coef, X.data(), Y.data());
      s.AddRow(1.0 / (2.0 * 2.0), idx, coef, 7);  // 2" angles
    }
    for (size_t t = 1; t + 2 < path.size(); ++t) {
      const int32_t i = path[t], j = path[t + 1];
      A_canh(i, j, n, distance(i, j), idx, coef, X.data(), Y.data());
      s.AddRow(1.0 / (0.01 * 0.01), idx, coef, 5);  // 1 cm over 10 km
    }
    A_pvi(kRho, 1, 2, n, azimuth(1, 2), idx, coef, X.data(), Y.data());
    s.AddRow(1.0 / (5.0 * 5.0), idx, coef, 5);
    s.Build();
    for (int32_t c = 2 * newPoints + 1; c <= n; ++c) s.At(c, c) += 1e9;

    EXPECT_FALSE(std::isnan(KhuGauss(n, s.prof.data(), s.N.data())));
    EXPECT_EQ(dhctd(n, s.prof.data(), s.N.data(), X.data(), Y.data()), 1);
  }
  for (int32_t p = 1; p <= P; ++p) {
    EXPECT_NEAR(X[p], trueX[p], 1e-5) << p;
    EXPECT_NEAR(Y[p], trueY[p], 1e-5) << p;
  }
}

TEST(Update, SolutionIsAddedToCoordinatesAndHeights) {
  // n = 5, full triangle; x_r = r / 8 stored at N(prof(7) - r).
  const int32_t n = 5;
  std::vector<int32_t> prof(n + 3);
  prof[1] = 1;
  for (int32_t c = 1; c <= n + 1; ++c) prof[c + 1] = prof[c] + c;
  std::vector<double> N(prof[n + 2], 0.0);
  for (int32_t r = 1; r <= n; ++r) N[prof[n + 2] - r] = r / 8.0;

  std::vector<double> X = {100, 10, 20, 30}, Y = {200, 1, 2, 3};
  EXPECT_EQ(dhctd(n, prof.data(), N.data(), X.data(), Y.data()), 1);
  // Points 1 and 2 only (5 unknowns hold two whole points); element 0 unused.
  EXPECT_EQ(X, (std::vector<double>{100, 10.125, 20.375, 30}));
  EXPECT_EQ(Y, (std::vector<double>{200, 1.25, 2.5, 3}));

  std::vector<double> H = {9, 1, 1, 1, 1, 1, 9};
  EXPECT_EQ(dhcdc(n, prof.data(), N.data(), H.data()), 1);
  EXPECT_EQ(H, (std::vector<double>{9, 1.125, 1.25, 1.375, 1.5, 1.625, 9}));
}

}  // namespace
