// Elementary least-squares computations: observation rows, the normal matrix in
// profile (skyline) storage, its elimination and the elements of its inverse.
//
// Nothing here keeps state between calls. Local scratch arrays live only for the
// duration of one call.

#include "taveko30.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = kPi + kPi;

// A pivot that has lost all but this fraction of its column's original diagonal
// is taken as zero: the normal matrix is singular (rank-deficient up to rounding).
// Rounding in a singular column leaves about h * 1e-16 of the diagonal (h the
// column height); well-posed networks, even weakly determined ones mixing 1e9
// datum weights with ordinary observations, keep far more than this.
constexpr double kPivotTolerance = 1e-12;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Pos = int64_t;  // positions in N; products and sums of 32-bit values stay exact

// First row stored in column c: rows top..c are inside the profile.
inline int32_t Top(const int32_t* prof, int32_t c) { return c - (prof[c + 1] - prof[c]) + 1; }

// Position in N of the element (r, c), r <= c, inside the profile.
inline Pos At(const int32_t* prof, int32_t r, int32_t c) { return Pos{prof[c]} + c - r; }

inline bool Inside(const int32_t* prof, int32_t r, int32_t c) {
  return r > c + prof[c] - prof[c + 1];
}

// Azimuth from (x1, y1) to (x2, y2): clockwise from north (X), in [0, 2pi).
inline double Azimuth(double dx, double dy) {
  return std::fmod(std::atan2(dy, dx) + kTwoPi, kTwoPi);
}

// An angle difference brought into (-pi, pi]; values already there are unchanged.
inline double ReduceHalfTurn(double d) {
  if (d > kPi || d <= -kPi) {
    d = std::fmod(d, kTwoPi);
    if (d > kPi) {
      d -= kTwoPi;
    } else if (d <= -kPi) {
      d += kTwoPi;
    }
  }
  return d;
}

// Exchange sort of the first m entries by index, ascending; the coefficients
// travel with their indices and equal indices keep their order.
void SortObservationRow(int32_t m, int32_t* idx, double* coef) {
  for (int32_t p = 0; p + 1 < m; ++p) {
    for (int32_t q = p + 1; q < m; ++q) {
      if (idx[q] < idx[p]) {
        const int32_t ti = idx[p];
        idx[p] = idx[q];
        idx[q] = ti;
        const double tc = coef[p];
        coef[p] = coef[q];
        coef[q] = tc;
      }
    }
  }
}

// Sum of a[-t] * b[t], t = 0..len-1: a runs down a stored column (which is laid
// out from the diagonal upward), b runs up a dense vector. Four partial sums
// keep the additions from waiting on one another.
inline double DotDown(const double* a, const double* b, Pos len) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  Pos t = 0;
  for (; t + 4 <= len; t += 4) {
    s0 += a[-t] * b[t];
    s1 += a[-t - 1] * b[t + 1];
    s2 += a[-t - 2] * b[t + 2];
    s3 += a[-t - 3] * b[t + 3];
  }
  for (; t < len; ++t) s0 += a[-t] * b[t];
  return (s0 + s1) + (s2 + s3);
}

template <class T>
std::unique_ptr<T[]> Scratch(Pos size) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(size)]());
}

// Writes the 4 coordinate entries and the free term of a row between points i
// and j, then sorts the coordinate entries.
double FinishTwoPointRow(int32_t i, int32_t j, int32_t obsCol, double ci1, double ci2,
                         double cj1, double cj2, double l, int32_t* idx, double* coef) {
  idx[0] = 2 * i - 1;
  coef[0] = ci1;
  idx[1] = 2 * i;
  coef[1] = ci2;
  idx[2] = 2 * j - 1;
  coef[2] = cj1;
  idx[3] = 2 * j;
  coef[3] = cj2;
  idx[4] = obsCol + 1;
  coef[4] = l;
  SortObservationRow(4, idx, coef);
  return l;
}

}  // namespace

extern "C" {

int32_t ptcR(double w, int32_t m, const int32_t* idx, const double* coef, const int32_t* prof,
             double* N) {
  for (int32_t a = 0; a < m; ++a) {
    for (int32_t b = a; b < m; ++b) {
      int32_t r = idx[a];
      int32_t c = idx[b];
      // Rows are sorted; should two entries come out of order, the pair still
      // belongs to the symmetric element (min, max), never to another column.
      if (r > c) {
        const int32_t t = r;
        r = c;
        c = t;
      }
      if (Inside(prof, r, c)) N[At(prof, r, c)] += coef[a] * coef[b] * w;
    }
  }
  return 1;
}

int32_t fiR(int32_t m, int32_t last, int32_t* idx, int32_t* top) {
  for (int32_t p = 0; p + 1 < m; ++p) {
    for (int32_t q = p + 1; q < m; ++q) {
      if (idx[q] < idx[p]) {
        const int32_t t = idx[p];
        idx[p] = idx[q];
        idx[q] = t;
      }
    }
  }
  for (int32_t t = 0; t < m; ++t) {
    const int32_t c = idx[t];
    if (c <= last && idx[0] < top[c]) top[c] = idx[0];
  }
  return 1;
}

// Column-by-column (active column) elimination of the augmented system. Every
// element (r, c) receives the same updates as in row-by-row Gauss elimination
// without row scaling (only the order of the additions differs), so the stored
// state is that of the eliminated system: element (r, c), r < c, holds the
// reduced row r, (c, c) the pivot. Each column reads only columns to its left,
// inside their profiles, so the work follows the profile and not n^2.
double KhuGauss(int32_t n, const int32_t* prof, double* N) {
  if (n <= 0) return N[prof[1]];
  const int32_t rhs = n + 1;

  // g[p] = element (p, c) / pivot p for the column c being reduced.
  std::unique_ptr<double[]> g = Scratch<double>(Pos{n} + 2);
  if (!g) return kNaN;

  for (int32_t c = 1; c <= rhs; ++c) {
    const Pos diag = prof[c];
    const Pos base = diag + c;  // element (r, c) at N[base - r]
    const int32_t top = Top(prof, c);
    for (int32_t r = top; r < c; ++r) {
      const Pos colR = Pos{prof[r]} + r;  // element (p, r) at N[colR - p]
      const int32_t topR = Top(prof, r);
      const int32_t p0 = topR > top ? topR : top;
      const double s = N[base - r] - DotDown(N + (colR - p0), g.get() + p0, r - p0);
      N[base - r] = s;
      g[r] = s / N[prof[r]];
    }
    const double original = N[diag];
    const double pivot = original - DotDown(N + (base - top), g.get() + top, c - top);
    N[diag] = pivot;
    if (c <= n && !(pivot > kPivotTolerance * original)) return kNaN;
  }

  // Back substitution by columns: x_r sits where b_r was, x = -N^-1 b.
  const Pos solution = prof[n + 2];  // x_r at N[solution - r]
  for (int32_t r = 1; r <= n; ++r) N[solution - r] = -N[solution - r];
  for (int32_t k = n; k >= 1; --k) {
    const double xk = N[solution - k] / N[prof[k]];
    N[solution - k] = xk;
    const Pos base = Pos{prof[k]} + k;
    for (int32_t r = Top(prof, k); r < k; ++r) N[solution - r] -= N[base - r] * xk;
  }
  return N[prof[rhs]];
}

// Elements of the inverse Q inside the profile, row by row from the last:
//   Q(i, j) = -sum_k U(i, k) Q(k, j) / U(i, i),          j > i,
//   Q(i, i) = 1 / U(i, i) - sum_k U(i, k) Q(i, k) / U(i, i),
// the sums over the columns k > i whose profile holds row i. Every Q(k, j) so
// needed lies inside the profile and was written in an earlier pass.
int32_t GanZen(int32_t n, double* work, const int32_t* prof, double* N) {
  if (n <= 0) return 1;

  // cols: the columns k > i whose profile reaches row i, highest first. Going from
  // row i + 1 to row i, columns whose top is i + 1 leave and column i + 1 joins
  // when it reaches above its diagonal. u holds U(i, k) in the same order; work
  // gathers sum_k Q(j, k) U(i, k) for the same columns.
  std::unique_ptr<int32_t[]> cols = Scratch<int32_t>(n);
  std::unique_ptr<double[]> u = Scratch<double>(n);
  if (!cols || !u) return 0;
  int32_t m = 0;

  for (int32_t i = n; i >= 1; --i) {
    const double d = N[prof[i]];
    if (d == 0.0) return 0;

    int32_t kept = 0;
    for (int32_t a = 0; a < m; ++a) {
      if (Top(prof, cols[a]) <= i) cols[kept++] = cols[a];
    }
    m = kept;
    if (i < n && Top(prof, i + 1) <= i) cols[m++] = i + 1;

    for (int32_t a = 0; a < m; ++a) {
      u[a] = N[At(prof, i, cols[a])];
      work[a] = 0.0;
    }

    // work = Q(cols, cols) * u, reading each stored column k once: its rows in
    // cols below k give both the upper and the mirrored lower contributions.
    for (int32_t a = 0; a < m; ++a) {
      const int32_t k = cols[a];
      const Pos base = Pos{prof[k]} + k;
      const double uk = u[a];
      double s0 = 0.0, s1 = 0.0;
      int32_t b = a + 1;
      for (; b + 2 <= m; b += 2) {
        const double q0 = N[base - cols[b]];
        const double q1 = N[base - cols[b + 1]];
        s0 += q0 * u[b];
        s1 += q1 * u[b + 1];
        work[b] += q0 * uk;
        work[b + 1] += q1 * uk;
      }
      if (b < m) {
        const double q0 = N[base - cols[b]];
        s0 += q0 * u[b];
        work[b] += q0 * uk;
      }
      work[a] += N[prof[k]] * uk + (s0 + s1);
    }

    double s = 0.0;
    for (int32_t a = m - 1; a >= 0; --a) {
      const double q = -work[a] / d;
      s += u[a] * q;
      N[At(prof, i, cols[a])] = q;
    }
    N[prof[i]] = 1.0 / d - s / d;
  }
  return 1;
}

double Qff(int32_t m, const int32_t* idx, const double* f, const int32_t* prof, const double* N) {
  double sum = 0.0;
  for (int32_t a = 0; a < m; ++a) {
    for (int32_t b = 0; b < m; ++b) {
      const int32_t r = idx[a] < idx[b] ? idx[a] : idx[b];
      const int32_t c = idx[a] < idx[b] ? idx[b] : idx[a];
      const double q = Inside(prof, r, c) ? N[At(prof, r, c)] : 0.0;
      sum += f[a] * q * f[b];
    }
  }
  return sum;
}

int32_t dhctd(int32_t n, const int32_t* prof, const double* N, double* X, double* Y) {
  const Pos solution = prof[n + 2];
  for (int32_t p = 1; p <= n / 2; ++p) {
    X[p] += N[solution - (2 * Pos{p} - 1)];
    Y[p] += N[solution - 2 * Pos{p}];
  }
  return 1;
}

int32_t dhcdc(int32_t n, const int32_t* prof, const double* N, double* H) {
  const Pos solution = prof[n + 2];
  for (int32_t p = 1; p <= n; ++p) H[p] += N[solution - p];
  return 1;
}

double A_goc(double rho, int32_t i, int32_t k, int32_t j, int32_t obsCol, double beta,
             int32_t* idx, double* coef, const double* X, const double* Y) {
  const double dx1 = X[i] - X[k], dy1 = Y[i] - Y[k];
  const double dx2 = X[j] - X[k], dy2 = Y[j] - Y[k];
  const double s1 = dx1 * dx1 + dy1 * dy1;
  const double s2 = dx2 * dx2 + dy2 * dy2;
  // A sight to a point at the station itself has no direction: its coefficients
  // are NaN, which the elimination reports as a singular system.
  const double c0 = s1 > 0.0 ? rho * dy1 / s1 : kNaN;
  const double c1 = s1 > 0.0 ? -rho * dx1 / s1 : kNaN;
  const double c2 = s2 > 0.0 ? -rho * dy2 / s2 : kNaN;
  const double c3 = s2 > 0.0 ? rho * dx2 / s2 : kNaN;

  double theta = Azimuth(dx2, dy2) - Azimuth(dx1, dy1);
  if (theta < 0.0) theta += kTwoPi;
  // A computed angle just under a full turn against one observed just over zero
  // is a small difference, not a full turn.
  const double l = rho * ReduceHalfTurn(theta - beta);

  idx[0] = 2 * i - 1;
  coef[0] = c0;
  idx[1] = 2 * i;
  coef[1] = c1;
  idx[2] = 2 * j - 1;
  coef[2] = c2;
  idx[3] = 2 * j;
  coef[3] = c3;
  idx[4] = 2 * k - 1;
  coef[4] = -(c0 + c2);
  idx[5] = 2 * k;
  coef[5] = -(c1 + c3);
  idx[6] = obsCol + 1;
  coef[6] = l;
  SortObservationRow(6, idx, coef);
  return l;
}

double A_canh(int32_t i, int32_t j, int32_t obsCol, double S, int32_t* idx, double* coef,
              const double* X, const double* Y) {
  const double dx = X[j] - X[i], dy = Y[j] - Y[i];
  const double a = Azimuth(dx, dy);
  const double ca = std::cos(a), sa = std::sin(a);
  const double l = std::sqrt(dx * dx + dy * dy) - S;
  return FinishTwoPointRow(i, j, obsCol, -ca, -sa, ca, sa, l, idx, coef);
}

double A_pvi(double rho, int32_t i, int32_t j, int32_t obsCol, double A, int32_t* idx,
             double* coef, const double* X, const double* Y) {
  const double dx = X[j] - X[i], dy = Y[j] - Y[i];
  const double s2 = dx * dx + dy * dy;
  const double cy = s2 > 0.0 ? rho * dy / s2 : kNaN;
  const double cx = s2 > 0.0 ? rho * dx / s2 : kNaN;
  const double l = rho * ReduceHalfTurn(Azimuth(dx, dy) - A);
  return FinishTwoPointRow(i, j, obsCol, cy, -cx, -cy, cx, l, idx, coef);
}

double A_chcao(int32_t i, int32_t j, int32_t obsCol, double h, int32_t* idx, double* coef,
               const double* H) {
  const double l = H[j] - H[i] - h;
  idx[0] = i;
  coef[0] = -1.0;
  idx[1] = j;
  coef[1] = 1.0;
  idx[2] = obsCol + 1;
  coef[2] = l;
  SortObservationRow(2, idx, coef);
  return l;
}

double A_tudo_dc(const int32_t* w, int32_t start, int32_t count, int32_t obsCol, int32_t* idx,
                 double* coef) {
  for (int32_t t = 0; t < count; ++t) {
    idx[t] = start + 1 + t;
    coef[t] = w[t];
  }
  idx[count] = obsCol + 1;
  coef[count] = 0.0;
  return 0.0;
}

}  // extern "C"

namespace {

// Horizontal datum row: entries 2t and 2t + 1 for known point t (point
// start + 1 + t), then the free term with coefficient 0.
template <class Coefficients>
double HorizontalDatumRow(int32_t start, int32_t count, int32_t obsCol, int32_t* idx,
                          double* coef, Coefficients coefficients) {
  for (int32_t t = 0; t < count; ++t) {
    const int32_t p = start + 1 + t;
    idx[2 * t] = 2 * p - 1;
    idx[2 * t + 1] = 2 * p;
    coefficients(t, p, coef[2 * t], coef[2 * t + 1]);
  }
  idx[2 * count] = obsCol + 1;
  coef[2 * count] = 0.0;
  return 0.0;
}

}  // namespace

extern "C" {

double A_tudo_1(const int32_t* w, int32_t start, int32_t count, int32_t obsCol, int32_t* idx,
                double* coef) {
  return HorizontalDatumRow(start, count, obsCol, idx, coef,
                            [&](int32_t t, int32_t, double& cx, double& cy) {
                              cx = w[t];
                              cy = 0.0;
                            });
}

double A_tudo_2(const int32_t* w, int32_t start, int32_t count, int32_t obsCol, int32_t* idx,
                double* coef) {
  return HorizontalDatumRow(start, count, obsCol, idx, coef,
                            [&](int32_t t, int32_t, double& cx, double& cy) {
                              cx = 0.0;
                              cy = w[t];
                            });
}

double A_tudo_3(const int32_t* w, int32_t start, int32_t count, int32_t obsCol, int32_t* idx,
                double* coef, const double* X, const double* Y, double s) {
  return HorizontalDatumRow(start, count, obsCol, idx, coef,
                            [&](int32_t t, int32_t p, double& cx, double& cy) {
                              cx = w[t] * Y[p] / s;
                              cy = -(w[t] * X[p]) / s;
                            });
}

double A_tudo_4(const int32_t* w, int32_t start, int32_t count, int32_t obsCol, int32_t* idx,
                double* coef, const double* X, const double* Y, double s) {
  return HorizontalDatumRow(start, count, obsCol, idx, coef,
                            [&](int32_t t, int32_t p, double& cx, double& cy) {
                              cx = w[t] * X[p] / s;
                              cy = w[t] * Y[p] / s;
                            });
}

int32_t dSA(int32_t i, int32_t j, double* S, double* A, const double* X, const double* Y) {
  const double dx = X[j] - X[i], dy = Y[j] - Y[i];
  *S = std::sqrt(dy * dy + dx * dx);
  *A = Azimuth(dx, dy);
  return 1;
}

}  // extern "C"
