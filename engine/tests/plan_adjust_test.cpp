#include "plan_adjust.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../common/tests/run_program.h"
#include "level_check.h"
#include "level_jobs.h"
#include "name_notice.h"
#include "plan_check.h"
#include "plan_design.h"
#include "plan_tables.h"
#include "plan_test_util.h"
#include "prelim_run.h"
#include "recording_host.h"
#include "renumber_util.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {
namespace {

using namespace plantest;

constexpr double kRhoTest = 206264.806247096;
constexpr double kPiTest = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// An independent least-squares adjustment of a data file: its own reader, its
// own observation equations with analytic derivatives, dense normal equations
// in long double, Gauss-Newton to a fixed point. Points are numbered as the
// file numbers them (0-based). The datum: the known points held fixed at their
// given coordinates (constrained: their unknowns take no part in the rows), or
// the translation and rotation conditions of weight 1e9 over the datum points
// (free network without azimuths).

struct Options {
  bool free = false;
  double k0 = 1, H0 = 0;
  int elip = 0, mp = 0;
};

struct Obs {
  enum Kind { Angle, Distance, Azimuth } kind;
  int p = 0, q = 0, r = 0;  // angle: left, station, right; others: from, to
  double value = 0, weight = 0;
};

struct Net {
  int A = 0, D = 0, Z = 0, M = 0, K = 0, N = 0;
  std::vector<std::string> names;  // trimmed, cut to 8
  std::vector<double> H, X, Y;     // heights; given or approximate coordinates
  std::vector<int> knownNumbers;   // 0-based point numbers, in known-line order
  std::vector<Obs> obs;
};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

Net ReadNet(const std::string& dataPath, const std::string& xyPath) {
  const std::vector<std::string> lines = Lines(ReadAll(dataPath));
  Net n;
  std::vector<std::string> w = Words(lines[1]);
  n.A = std::stoi(w[0]);
  n.D = std::stoi(w[1]);
  n.Z = std::stoi(w[2]);
  n.M = std::stoi(w[3]);
  n.K = std::stoi(w[4]);
  n.N = n.M + n.K;
  w = Words(lines[2]);
  const double P = std::stod(w[0]), a = std::stod(w[1]) / 100, b = std::stod(w[2]) / 100;
  n.names.resize(n.N);
  n.H.assign(n.N, 0);
  n.X.assign(n.N, 0);
  n.Y.assign(n.N, 0);
  size_t l = 3;
  for (int k = 0; k < n.K; ++k, ++l) {
    w = Words(lines[l]);
    const int p = std::stoi(w[0]) - 1;
    n.knownNumbers.push_back(p);
    n.X[p] = std::stod(w[1]);
    n.Y[p] = std::stod(w[2]);
  }
  for (int p = 0; p < n.N; ++p, ++l) {
    w = Words(lines[l]);
    n.names[p] = w[0].substr(0, 8);
    if (w.size() > 1) n.H[p] = std::stod(w[1]);
  }
  auto weight = [&](const std::vector<std::string>& f, size_t sigmaField, double fallback) {
    const double sigma = f.size() > sigmaField ? std::stod(f[sigmaField]) : fallback;
    return (P / sigma) * (P / sigma);
  };
  auto radians = [](const std::vector<std::string>& f, size_t first) {
    return (std::stod(f[first]) * 3600 + std::stod(f[first + 1]) * 60 + std::stod(f[first + 2])) /
           kRhoTest;
  };
  for (int i = 0; i < n.A; ++i, ++l) {
    w = Words(lines[l]);
    n.obs.push_back({Obs::Angle, std::stoi(w[1]) - 1, std::stoi(w[2]) - 1, std::stoi(w[3]) - 1,
                     radians(w, 4), weight(w, 7, P)});
  }
  for (int i = 0; i < n.D; ++i, ++l) {
    w = Words(lines[l]);
    const double S = std::stod(w[3]);
    n.obs.push_back({Obs::Distance, std::stoi(w[1]) - 1, std::stoi(w[2]) - 1, 0, S,
                     weight(w, 4, a + b * S / 1000)});
  }
  for (int i = 0; i < n.Z; ++i, ++l) {
    w = Words(lines[l]);
    n.obs.push_back({Obs::Azimuth, std::stoi(w[1]) - 1, std::stoi(w[2]) - 1, 0, radians(w, 3),
                     weight(w, 6, P)});
  }
  const std::vector<std::string> xy = Lines(ReadAll(xyPath));
  for (int j = 0; j < n.M; ++j) {
    w = Words(xy[j]);
    const int p = std::stoi(w[0]) - 1;
    n.X[p] = std::stod(w[1]);
    n.Y[p] = std::stod(w[2]);
  }
  return n;
}

// The azimuth from P to Q in [0, 2π), and an angle as the "d m s" fields of
// a data line: computed here, apart from the program's routines.
double AzimuthFromTo(double xP, double yP, double xQ, double yQ) {
  const double a = std::atan2(yQ - yP, xQ - xP);
  return a < 0 ? a + 2 * kPiTest : a;
}

std::string DmsFields(double a) {
  double s = a * kRhoTest;
  const int d = static_cast<int>(s / 3600);
  s -= d * 3600;
  const int m = static_cast<int>(s / 60);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d %d %.5f", d, m, s - m * 60);
  return buf;
}

double Wrap(double d) {  // into (-π, π]
  while (d > kPiTest) d -= 2 * kPiTest;
  while (d <= -kPiTest) d += 2 * kPiTest;
  return d;
}

// The measured distance reduced to the ellipsoid and the projection plane.
double Reduced(const Options& o, double S, double Ha, double Hb, double Ya, double Yb) {
  double result = S;
  if (o.elip != 0) {
    const double Hm = o.elip == 1 ? Ha : (Ha + Hb) / 2;
    result += -(Hm - o.H0) * S / 6372000.0;
  }
  if (o.mp != 0 && (o.k0 == 1 || o.k0 == 0.9999 || o.k0 == 0.9996)) {
    const double q = std::fabs((Ya + Yb) / 2 - 500000.0) / 6372000.0;
    result += S * ((o.k0 - 1) + o.k0 * 0.5 * q * q);
  }
  return result;
}

struct Row {
  std::vector<std::pair<int, long double>> coef;  // unknown, coefficient
  long double residual = 0;                       // computed - observed
  long double weight = 0;
};

// The observation rows at coordinates u (u[2p] = X, u[2p+1] = Y).
std::vector<Row> ObservationRows(const Net& n, const Options& o,
                                 const std::vector<long double>& u) {
  std::vector<Row> rows;
  auto az = [&](int p, int q, long double* g) {  // azimuth p->q and its gradient (Xp, Yp, Xq, Yq)
    const long double dX = u[2 * q] - u[2 * p], dY = u[2 * q + 1] - u[2 * p + 1];
    const long double S2 = dX * dX + dY * dY;
    g[0] = dY / S2;
    g[1] = -dX / S2;
    g[2] = -dY / S2;
    g[3] = dX / S2;
    return std::atan2(dY, dX);
  };
  for (const Obs& ob : n.obs) {
    Row r;
    r.weight = ob.weight;
    if (ob.kind == Obs::Distance) {
      const long double dX = u[2 * ob.q] - u[2 * ob.p], dY = u[2 * ob.q + 1] - u[2 * ob.p + 1];
      const long double S = std::sqrt(dX * dX + dY * dY);
      const double reduced =
          Reduced(o, ob.value, n.H[ob.p], n.H[ob.q], static_cast<double>(u[2 * ob.p + 1]),
                  static_cast<double>(u[2 * ob.q + 1]));
      r.residual = S - reduced;
      r.coef = {
          {2 * ob.p, -dX / S}, {2 * ob.p + 1, -dY / S}, {2 * ob.q, dX / S}, {2 * ob.q + 1, dY / S}};
    } else if (ob.kind == Obs::Azimuth) {
      long double g[4];
      const long double a = az(ob.p, ob.q, g);
      r.residual = kRhoTest * Wrap(static_cast<double>(a) - ob.value);
      r.coef = {{2 * ob.p, kRhoTest * g[0]},
                {2 * ob.p + 1, kRhoTest * g[1]},
                {2 * ob.q, kRhoTest * g[2]},
                {2 * ob.q + 1, kRhoTest * g[3]}};
    } else {
      long double gl[4], gr[4];
      const long double left = az(ob.q, ob.p, gl), right = az(ob.q, ob.r, gr);
      r.residual = kRhoTest * Wrap(static_cast<double>(right - left) - ob.value);
      r.coef = {{2 * ob.r, kRhoTest * gr[2]},           {2 * ob.r + 1, kRhoTest * gr[3]},
                {2 * ob.p, -kRhoTest * gl[2]},          {2 * ob.p + 1, -kRhoTest * gl[3]},
                {2 * ob.q, kRhoTest * (gr[0] - gl[0])}, {2 * ob.q + 1, kRhoTest * (gr[1] - gl[1])}};
    }
    rows.push_back(r);
  }
  return rows;
}

// The datum rows at u; `inDatum` holds one flag per known line.
std::vector<Row> DatumRows(const Net& n, const Options& o, const std::vector<int>& inDatum,
                           const std::vector<long double>& u) {
  std::vector<Row> rows;
  if (!o.free) return rows;  // the known points are held, not observed
  // Translation in X and Y, and the rotation with the coordinates reduced to
  // the mean of all points as read, the scale divisor from the datum points.
  double cx = 0, cy = 0, q = 0;
  for (int p = 0; p < n.N; ++p) {
    cx += n.X[p];
    cy += n.Y[p];
  }
  cx /= n.N;
  cy /= n.N;
  int k = 0;
  for (size_t t = 0; t < n.knownNumbers.size(); ++t) {
    if (!inDatum[t]) continue;
    const double x = n.X[n.knownNumbers[t]] - cx, y = n.Y[n.knownNumbers[t]] - cy;
    q += x * x + y * y;
    ++k;
  }
  const double s = std::sqrt(q) / (k + 1e-12);
  Row tx, ty, rot;
  tx.weight = ty.weight = rot.weight = 1e9;
  for (size_t t = 0; t < n.knownNumbers.size(); ++t) {
    if (!inDatum[t]) continue;
    const int p = n.knownNumbers[t];
    const long double dx = u[2 * p] - n.X[p], dy = u[2 * p + 1] - n.Y[p];
    tx.coef.push_back({2 * p, 1});
    tx.residual += dx;
    ty.coef.push_back({2 * p + 1, 1});
    ty.residual += dy;
    const double x = n.X[p] - cx, y = n.Y[p] - cy;
    rot.coef.push_back({2 * p, y / s});
    rot.coef.push_back({2 * p + 1, -x / s});
    rot.residual += (y * dx - x * dy) / s;
  }
  rows = {tx, ty};
  if (n.Z == 0) rows.push_back(rot);
  return rows;
}

// Inverse of a symmetric positive definite matrix (Gauss-Jordan).
std::vector<std::vector<long double>> Inverse(std::vector<std::vector<long double>> a) {
  const size_t n = a.size();
  std::vector<std::vector<long double>> inv(n, std::vector<long double>(n, 0));
  for (size_t i = 0; i < n; ++i) inv[i][i] = 1;
  for (size_t i = 0; i < n; ++i) {
    size_t piv = i;
    for (size_t r = i + 1; r < n; ++r) {
      if (std::fabs(a[r][i]) > std::fabs(a[piv][i])) piv = r;
    }
    std::swap(a[i], a[piv]);
    std::swap(inv[i], inv[piv]);
    const long double d = a[i][i];
    for (size_t c = 0; c < n; ++c) {
      a[i][c] /= d;
      inv[i][c] /= d;
    }
    for (size_t r = 0; r < n; ++r) {
      if (r == i) continue;
      const long double f = a[r][i];
      if (f == 0) continue;
      for (size_t c = 0; c < n; ++c) {
        a[r][c] -= f * a[i][c];
        inv[r][c] -= f * inv[i][c];
      }
    }
  }
  return inv;
}

struct Reference {
  std::vector<double> X, Y, Mx, My;  // by 0-based point number
  double m0 = 0;
};

Reference Adjust(const Net& n, const Options& o, const std::vector<int>& inDatum) {
  const size_t m = 2 * static_cast<size_t>(n.N);
  std::vector<long double> u(m);
  for (int p = 0; p < n.N; ++p) {
    u[2 * p] = n.X[p];
    u[2 * p + 1] = n.Y[p];
  }
  // Unknowns held at their given values: a unit diagonal alone, no correction.
  std::vector<bool> held(m, false);
  if (!o.free) {
    for (int p : n.knownNumbers) held[2 * p] = held[2 * p + 1] = true;
  }
  // The normal matrix at v and its right-hand side; [pvv] at v.
  auto normals = [&](const std::vector<long double>& v, std::vector<long double>& b,
                     long double& pvv) {
    std::vector<Row> rows = ObservationRows(n, o, v);
    for (const Row& r : DatumRows(n, o, inDatum, v)) rows.push_back(r);
    std::vector<std::vector<long double>> N(m, std::vector<long double>(m, 0));
    b.assign(m, 0);
    pvv = 0;
    for (const Row& r : rows) {
      pvv += r.weight * r.residual * r.residual;
      for (const auto& [i, ci] : r.coef) {
        if (held[i]) continue;
        b[i] -= r.weight * ci * r.residual;
        for (const auto& [j, cj] : r.coef) {
          if (!held[j]) N[i][j] += r.weight * ci * cj;
        }
      }
    }
    for (size_t i = 0; i < m; ++i) {
      if (held[i]) N[i][i] = 1;
    }
    return N;
  };
  long double pvv = 0;
  std::vector<long double> b;
  for (int it = 0; it < 40; ++it) {
    const std::vector<std::vector<long double>> Q = Inverse(normals(u, b, pvv));
    long double largest = 0;
    for (size_t i = 0; i < m; ++i) {
      long double dx = 0;
      for (size_t j = 0; j < m; ++j) dx += Q[i][j] * b[j];
      u[i] += dx;
      largest = std::max(largest, std::fabs(dx));
    }
    if (largest < 1e-11) break;
  }
  // The cofactors where the program takes them: a free network's known points
  // keep their given coordinates while it iterates and receive their
  // correction once, at the end, so its observation rows stand at the given
  // known points.
  std::vector<long double> at = u;
  for (int p : n.knownNumbers) {
    at[2 * p] = n.X[p];
    at[2 * p + 1] = n.Y[p];
  }
  long double unused = 0;
  const std::vector<std::vector<long double>> Q = Inverse(normals(at, b, unused));
  const int datumRows = 2 + (n.Z == 0 ? 1 : 0) + (n.D == 0 ? 1 : 0);
  const int f = o.free ? n.A + n.D + n.Z - 2 * n.N + datumRows : n.A + n.D + n.Z - 2 * n.M;
  Reference ref;
  ref.m0 = static_cast<double>(std::sqrt(pvv / f));
  for (int p = 0; p < n.N; ++p) {
    ref.X.push_back(static_cast<double>(u[2 * p]));
    ref.Y.push_back(static_cast<double>(u[2 * p + 1]));
    const long double qx = held[2 * p] ? 0 : Q[2 * p][2 * p];
    const long double qy = held[2 * p] ? 0 : Q[2 * p + 1][2 * p + 1];
    ref.Mx.push_back(ref.m0 * static_cast<double>(std::sqrt(qx)));
    ref.My.push_back(ref.m0 * static_cast<double>(std::sqrt(qy)));
  }
  return ref;
}

// Σ w·v² of the observations and the datum rows at coordinates u.
long double WeightedSquares(const Net& n, const Options& o, const std::vector<int>& inDatum,
                            const std::vector<long double>& u) {
  long double pvv = 0;
  for (const Row& r : ObservationRows(n, o, u)) pvv += r.weight * r.residual * r.residual;
  for (const Row& r : DatumRows(n, o, inDatum, u)) pvv += r.weight * r.residual * r.residual;
  return pvv;
}

// The file's point number (0-based) of every internal index 1..N of the state,
// found by name (element 0 unused).
std::vector<int> FileNumbers(const EngineState& s, const Net& n) {
  std::map<std::string, int> byName;
  for (int p = 0; p < n.N; ++p) byName[n.names[p]] = p;
  std::vector<int> numbers(static_cast<size_t>(s.NumPoints()) + 1, -1);
  for (int32_t i = 1; i <= s.NumPoints(); ++i) {
    const auto it = byName.find(Trim(s.PointNames[i]));
    if (it != byName.end()) numbers[i] = it->second;
  }
  return numbers;
}

// The datum flags the adjustment ended with, one per known line (all 1 for a
// constrained network).
std::vector<int> FinalDatum(const EngineState& s, const Net& n, const Options& o) {
  std::vector<int> inDatum(static_cast<size_t>(n.K), 1);
  if (o.free) {
    for (int k = 0; k < n.K; ++k) inDatum[static_cast<size_t>(k)] = s.DatumFlags[k];
  }
  return inDatum;
}

// ---------------------------------------------------------------------------
// The fixtures, with the options of their golden reports.

struct Fixture {
  const char* stem;
  Options options;
  double deviationLimit;
  // A free network's known points keep their given coordinates while the new
  // points iterate, and take their shift from the last solution alone: the
  // result is least squares to second order in those shifts. `misfit` is a
  // known-point line given off on purpose, `fitted` the same point where it
  // fits its observations; `pvvTolerance` bounds Σ w·v² against m0²·f.
  const char* misfit;
  const char* fitted;
  double pvvTolerance;
  const char* longName = nullptr;  // the file's one name longer than 8 characters
};

const Fixture kFixtures[] = {
    // VN 2000, 3-degree zone, both distance reductions; own sigmas on some lines;
    // an angle that closes across north; a side between two known points.
    {"constrained", {false, 0.9999, 0, 2, 1}, 0, nullptr, nullptr, 1e-6, "DC4LONGNAME"},
    // Free network: one known point left out of the datum by its file, one
    // whose given coordinates are 24 mm off and leaves the datum.
    {"free", {true, 1, 0, 0, 0}, 10, "4 1020.019 1849.986", "4 1020.000 1850.000", 1e-4},
};

void SetOptions(EngineState& s, const Fixture& f, const std::string& nDecimal = "0.000") {
  s.Options = EngineOptions{};
  s.Options.NetworkType = 2;
  s.Options.AdjustMethod = f.options.free ? 1 : 2;
  s.Options.DeviationLimit = f.deviationLimit;
  s.Options.ScaleFactorK0 = f.options.k0;
  s.Options.ProjectionHeight = f.options.H0;
  s.Options.HC_Elip = f.options.elip;
  s.Options.HC_MP = f.options.mp;
  s.Options.nDecimal = nDecimal;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class PlanAdjustTest : public ::testing::Test {
 protected:
  Library lib_{QUORVIL_LIB_DIR};
  RecordingHost host_;
  EngineState state_;
  ScratchDir dir_;
  FixedJobClock clock_;
};

TEST_F(PlanAdjustTest, GoldenReportsAndCoordinateLists) {
  clock_.Time = "08:30:15";
  clock_.Date = "11/06/2024";
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.stem);
    SetOptions(state_, f);
    host_ = RecordingHost();
    const std::string data = dir_.CopyFixture(f.stem);
    const JobResult r = AdjustHorizontalNetwork(state_, lib_, host_, data, clock_);
    ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
    EXPECT_EQ(r.reportPath, dir_.Path(Upper(f.stem) + ".BS"));
    for (const char* ext : {"BS", "OXY"}) {
      EXPECT_EQ(ReadAll(dir_.Path(Upper(f.stem) + "." + ext)),
                ReadAll(FixturePath(std::string(f.stem) + ".expected." + ext)))
          << ext;
    }
    ASSERT_EQ(host_.messages.size(), f.longName ? 1u : 0u);
    if (f.longName) EXPECT_EQ(Tcvn3ToUtf8(host_.messages[0].text), test::NamesCutNotice(1, f.longName));
  }
}

// The adjustment does not depend on how the user numbered the points: randomly
// renumbered copies of the golden networks (data file and .XY) print the same
// rows, every digit included, in the order of the new numbering. (Their
// solutions are eliminated in another order; none of the printed values sits
// on a rounding half, where the last digit could turn.)
TEST_F(PlanAdjustTest, RandomlyRenumberedCopiesPrintTheSameDigits) {
  clock_.Time = "08:30:15";
  clock_.Date = "11/06/2024";
  for (const Fixture& f : kFixtures) {
    const std::string stem = f.stem;
    const std::string data = ReadAll(FixturePath(stem + ".txt"));
    const std::vector<int64_t> head = renumber::Counts(renumber::SplitText(data)[1]);
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(stem + ", numbering " + std::to_string(seed));
      const std::vector<int32_t> number =
          renumber::RandomNumbering(static_cast<int32_t>(head[3] + head[4]), seed);
      WriteAll(dir_.Path("NET.XY"),
               renumber::RenumberXY(ReadAll(FixturePath(stem + ".xy")), number));
      WriteAll(dir_.Path("net.txt"), renumber::RenumberPlanFile(data, number));
      SetOptions(state_, f);
      const JobResult r =
          AdjustHorizontalNetwork(state_, lib_, host_, dir_.Path("net.txt"), clock_);
      ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
      EXPECT_EQ(Tcvn3ToUtf8(r.notice), f.longName ? test::NamesCutNotice(1, f.longName) : "");
      for (const char* ext : {"BS", "OXY"}) {
        SCOPED_TRACE(ext);
        renumber::ExpectSameRows(ReadAll(dir_.Path(std::string("NET.") + ext)),
                                 ReadAll(FixturePath(stem + ".expected." + ext)));
      }
    }
  }
}

// The coordinates, m0 and the standard errors agree with the independent
// adjustment of the same file (known points that fit their observations).
TEST_F(PlanAdjustTest, AgreesWithAnIndependentAdjustment) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.stem);
    SetOptions(state_, f);
    const std::string data = dir_.CopyFixture(f.stem);
    if (f.misfit) {
      std::string text = ReadAll(data);
      ASSERT_NE(text.find(f.misfit), std::string::npos);
      text.replace(text.find(f.misfit), std::string(f.misfit).size(), f.fitted);
      WriteAll(data, text);
    }
    ASSERT_TRUE(AdjustHorizontalNetwork(state_, lib_, host_, data, clock_).ok);

    const Net net = ReadNet(data, dir_.Path(Upper(f.stem) + ".XY"));
    const Reference ref = Adjust(net, f.options, FinalDatum(state_, net, f.options));
    EXPECT_NEAR(state_.UnitWeightSigma, ref.m0, 1e-6 * ref.m0);

    const std::vector<int> number = FileNumbers(state_, net);
    const int32_t listed = f.options.free ? state_.NumPoints() : state_.NumNewPoints;
    for (int32_t i = 1; i <= state_.NumPoints(); ++i) {
      const std::string name = Trim(state_.PointNames[i]);
      const int p = number[i];
      ASSERT_GE(p, 0) << name;
      EXPECT_NEAR(state_.CoordX[i], ref.X[p], 1e-6) << name;
      EXPECT_NEAR(state_.CoordY[i], ref.Y[p], 1e-6) << name;
      if (i > listed) continue;
      const double m0 = state_.UnitWeightSigma;
      const double Mx = m0 * std::sqrt(Cofactor(state_, 2 * i - 1, 2 * i - 1));
      const double My = m0 * std::sqrt(Cofactor(state_, 2 * i, 2 * i));
      EXPECT_NEAR(Mx, ref.Mx[p], 1e-6 * ref.Mx[p]) << name;
      EXPECT_NEAR(My, ref.My[p], 1e-6 * ref.My[p]) << name;
      EXPECT_NEAR(std::hypot(Mx, My), std::hypot(ref.Mx[p], ref.My[p]),
                  1e-6 * std::hypot(ref.Mx[p], ref.My[p]))
          << name;
    }
  }
}

// A monitoring network of 8 new and 3 known points with sides of `side`
// metres (a 3 by 4 grid with diagonals), 2" angles between successive
// neighbours at every point and 1 mm + 1 ppm distances, both with a fixed
// pattern of noise; the third known point is given 4 mm north and 5 mm west of
// where the observations put it. Coordinates from (x0, y0); `zone` is written
// in front of every Y. Returns the data file; the .XY goes to `xy`.
std::string ShortSidedNetwork(double side, double x0, double y0, double zone, std::string& xy) {
  struct P {
    const char* name;
    double x, y;
    bool known;
  };
  const double k = side / 30;
  std::vector<P> pts = {{"K1", 0, 0, true},   {"N1", 2, 31, false},  {"N2", -3, 60, false},
                        {"K2", 1, 92, true},  {"N3", 30, -2, false}, {"N4", 29, 29, false},
                        {"N5", 32, 61, false}, {"N6", 31, 90, false}, {"N7", 61, 3, false},
                        {"N8", 59, 33, false}, {"K3", 62, 58, true}};
  for (P& p : pts) p.x = x0 + p.x * k, p.y = y0 + p.y * k;
  const std::vector<std::pair<int, int>> sides = {
      {1, 2},  {2, 3}, {3, 4},  {5, 6}, {6, 7}, {7, 8}, {9, 10}, {10, 11}, {1, 5}, {5, 9}, {2, 6},
      {6, 10}, {3, 7}, {7, 11}, {4, 8}, {2, 5}, {6, 9}, {3, 6},  {7, 10},  {4, 7}, {8, 11}};
  auto az = [&](int p, int q) {
    const double a = std::atan2(pts[q - 1].y - pts[p - 1].y, pts[q - 1].x - pts[p - 1].x);
    return a < 0 ? a + 2 * kPiTest : a;
  };
  auto dms = [](double a) {
    const long long cs = std::llround(a * kRhoTest * 100);  // hundredths of a second
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld %02lld %02lld.%02lld", cs / 360000, cs / 6000 % 60,
                  cs / 100 % 60, cs % 100);
    return std::string(buf);
  };
  std::vector<std::vector<int>> around(pts.size() + 1);
  for (const auto& [a, b] : sides) {
    around[a].push_back(b);
    around[b].push_back(a);
  }
  std::string angles;
  int numAngles = 0;
  for (int p = 1; p <= static_cast<int>(pts.size()); ++p) {
    std::sort(around[p].begin(), around[p].end(),
              [&](int a, int b) { return az(p, a) < az(p, b); });
    for (size_t e = 0; e + 1 < around[p].size(); ++e) {
      const int l = around[p][e], r = around[p][e + 1];
      const double noise = 1.5 * ((numAngles + 1) * 7 % 9 - 4) / 4 / kRhoTest;
      angles += std::to_string(++numAngles) + "  " + std::to_string(l) + " " + std::to_string(p) +
                " " + std::to_string(r) + " " +
                dms(std::fmod(az(p, r) - az(p, l) + 4 * kPiTest, 2 * kPiTest) + noise) + "\r\n";
    }
  }
  char buf[128];
  std::string text = "Short sides\r\n" + std::to_string(numAngles) + " " +
                     std::to_string(sides.size()) + " 0 8 3\r\n2 0.1 0.1 1 10000\r\n";
  xy.clear();
  for (size_t i = 0; i < pts.size(); ++i) {
    const P& p = pts[i];
    if (p.known) {
      const bool off = std::string(p.name) == "K3";
      std::snprintf(buf, sizeof buf, "%zu %.4f %.4f\r\n", i + 1, p.x + (off ? 0.004 : 0),
                    zone + p.y - (off ? 0.005 : 0));
      text += buf;
    } else {
      std::snprintf(buf, sizeof buf, "%zu %.4f %.4f\r\n", i + 1, p.x + 0.05 * (i % 3 - 1.0),
                    zone + p.y - 0.03 * (i % 2 * 2 - 1.0));
      xy += buf;
    }
  }
  for (const P& p : pts) text += std::string(p.name) + "\r\n";
  text += angles;
  for (size_t d = 0; d < sides.size(); ++d) {
    const auto [a, b] = sides[d];
    const double noise = 0.0008 * (static_cast<double>((d + 1) * 5 % 7) - 3) / 3;
    std::snprintf(buf, sizeof buf, "%zu  %d %d %.4f\r\n", d + 1, a, b,
                  std::hypot(pts[b - 1].x - pts[a - 1].x, pts[b - 1].y - pts[a - 1].y) + noise);
    text += buf;
  }
  return text;
}

// The new points, m0 and the standard errors equal those of the independent
// adjustment with the known points held; `zone` is added to its Y.
void ExpectHeldAdjustment(const EngineState& s, const Net& net, const Reference& ref,
                          double zone) {
  EXPECT_NEAR(s.UnitWeightSigma, ref.m0, 1e-6 * ref.m0);
  const std::vector<int> number = FileNumbers(s, net);
  for (int32_t i = 1; i <= s.NumNewPoints; ++i) {
    const int p = number[i];
    ASSERT_GE(p, 0) << Trim(s.PointNames[i]);
    SCOPED_TRACE(net.names[p]);
    EXPECT_NEAR(s.CoordX[i], ref.X[p], 1e-6);
    EXPECT_NEAR(s.CoordY[i], ref.Y[p] + zone, 1e-6);
    const double m0 = s.UnitWeightSigma;
    EXPECT_NEAR(m0 * std::sqrt(Cofactor(s, 2 * i - 1, 2 * i - 1)), ref.Mx[p], 1e-6 * ref.Mx[p]);
    EXPECT_NEAR(m0 * std::sqrt(Cofactor(s, 2 * i, 2 * i)), ref.My[p], 1e-6 * ref.My[p]);
  }
}

// Short sides and precise distances outweigh no hold on the known points: they
// are listed exactly as given, with no accuracy of their own, and the new points
// and m0 are those of an adjustment that holds them (sides of 30 and 25 m, a
// known point that fits the observations 6 mm worse than the others).
TEST_F(PlanAdjustTest, ShortSidedNetworkHoldsItsKnownPoints) {
  const Options local{false, 0, 0, 0, 0};
  for (double side : {30.0, 25.0}) {
    SCOPED_TRACE(side);
    std::string xy;
    WriteAll(dir_.Path("short.txt"), ShortSidedNetwork(side, 1000, 2000, 0, xy));
    WriteAll(dir_.Path("SHORT.XY"), xy);
    state_.Options = EngineOptions{};
    state_.Options.NetworkType = 2;
    state_.Options.AdjustMethod = 2;
    state_.Options.ScaleFactorK0 = 0;
    state_.Options.nDecimal = "0.0000";
    const JobResult r =
        AdjustHorizontalNetwork(state_, lib_, host_, dir_.Path("short.txt"), clock_);
    ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);

    const Net net = ReadNet(dir_.Path("short.txt"), dir_.Path("SHORT.XY"));
    ExpectHeldAdjustment(state_, net, Adjust(net, local, FinalDatum(state_, net, local)), 0);
    // The list carries the known points' lines as the data file gives them.
    const std::string data = ReadAll(dir_.Path("short.txt"));
    const std::string list = ReadAll(dir_.Path("SHORT.OXY"));
    for (int32_t k = 1; k <= 3; ++k) {
      const int32_t i = state_.NumNewPoints + k;
      EXPECT_EQ(state_.CoordX[i], state_.KnownX[k]);
      EXPECT_EQ(state_.CoordY[i], state_.KnownY[k]);
      EXPECT_EQ(state_.NormalElement(2 * i - 1, 2 * i - 1), 0);
      const std::vector<std::string> given = Words(Lines(data)[2 + k]);
      EXPECT_NE(list.find(PlanName(state_, i) + " " + AlignText(1, 13, given[1]) + " " +
                          AlignText(1, 13, given[2]) + "\r\n"),
                std::string::npos)
          << given[1] << " " << given[2];
    }
  }
  EXPECT_TRUE(host_.messages.empty());
}

// Y written with its zone number in front (18 561 310.77 for 561 310.77): the
// projection reduction counts from the zone's central meridian, and the
// adjustment is that of the network without the zone number, plus it.
TEST_F(PlanAdjustTest, ZoneNumberInYGivesTheNetworkWithoutItPlusTheZone) {
  const Options hn72{false, 1, 0, 0, 1};
  const double zone = 18000000;
  std::string xy, zoneXY;
  const std::string data = ShortSidedNetwork(30, 2300000, 561310.7715, 0, xy);
  WriteAll(dir_.Path("plain.txt"), data);
  WriteAll(dir_.Path("PLAIN.XY"), xy);
  WriteAll(dir_.Path("zone.txt"), ShortSidedNetwork(30, 2300000, 561310.7715, zone, zoneXY));
  WriteAll(dir_.Path("ZONE.XY"), zoneXY);
  ASSERT_NE(zoneXY.find(" 18561341."), std::string::npos);  // N1, 31 m east of K1

  state_.Options = EngineOptions{};
  state_.Options.NetworkType = 2;
  state_.Options.AdjustMethod = 2;
  state_.Options.ScaleFactorK0 = 1;
  state_.Options.HC_MP = 1;
  const JobResult r = AdjustHorizontalNetwork(state_, lib_, host_, dir_.Path("zone.txt"), clock_);
  ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
  EXPECT_TRUE(host_.messages.empty());
  const Net net = ReadNet(dir_.Path("plain.txt"), dir_.Path("PLAIN.XY"));
  ExpectHeldAdjustment(state_, net, Adjust(net, hn72, FinalDatum(state_, net, hn72)), zone);
}

// Σ w·v² = m0²·f on the adjusted coordinates; Mp² = Mx² + My² in the report;
// every pair of neighbours appears from both ends with the same figures and
// opposite azimuths.
TEST_F(PlanAdjustTest, ReportsAreInternallyConsistent) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.stem);
    SetOptions(state_, f, "0.00000");
    const std::string data = dir_.CopyFixture(f.stem);
    const JobResult r = AdjustHorizontalNetwork(state_, lib_, host_, data, clock_);
    ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
    const EngineState& s = state_;

    const Net net = ReadNet(data, dir_.Path(Upper(f.stem) + ".XY"));
    const std::vector<int> number = FileNumbers(s, net);
    std::vector<long double> u(2 * static_cast<size_t>(net.N));
    for (int32_t i = 1; i <= s.NumPoints(); ++i) {
      ASSERT_GE(number[i], 0);
      u[2 * static_cast<size_t>(number[i])] = s.CoordX[i];
      u[2 * static_cast<size_t>(number[i]) + 1] = s.CoordY[i];
    }
    const long double pvv = WeightedSquares(net, f.options, FinalDatum(s, net, f.options), u);
    const double dof = s.NumEquations + s.DatumDefect - s.NumUnknowns;
    EXPECT_NEAR(static_cast<double>(pvv), s.UnitWeightSigma * s.UnitWeightSigma * dof,
                f.pvvTolerance * static_cast<double>(pvv));

    const std::string report = ReadAll(dir_.Path(Upper(f.stem) + ".BS"));
    const auto coordinates = TableAfter(report, kCoordinateRule);
    ASSERT_EQ(coordinates.size(),
              static_cast<size_t>(f.options.free ? s.NumPoints() : s.NumNewPoints));
    for (const auto& c : coordinates) {
      ASSERT_EQ(c.size(), 7u);
      const double Mx = std::stod(c[4]), My = std::stod(c[5]), Mp = std::stod(c[6]);
      EXPECT_NEAR(Mp, std::hypot(Mx, My), 1e-5) << c[1];
    }

    const std::vector<RelativeRow> rows = RelativeRows(report);
    size_t pairs = 0;
    for (int32_t i = 1; i <= s.NumPoints(); ++i) pairs += s.NeighbourLists[i].size() - 1;
    ASSERT_EQ(rows.size(), pairs);
    ExpectPairsAgree(rows);
  }
}

// A free network of five known points, one of them given 30 mm off: only that
// point is judged unstable against a limit of 5 mm.
TEST_F(PlanAdjustTest, FreeNetworkFlagsTheShiftedKnownPoint) {
  struct P {
    const char* name;
    double x, y;
    bool known;
  };
  const std::vector<P> pts = {
      {"G1", 1000, 1000, true},  {"G2", 1050, 1900, true},  {"G3", 1900, 1950, true},
      {"G4", 1850, 1000, true},  {"G5", 1450, 2300, true},  {"N1", 1300, 1350, false},
      {"N2", 1600, 1400, false}, {"N3", 1350, 1700, false}, {"N4", 1650, 1750, false}};
  const size_t shifted = 2;  // G3
  const std::vector<std::pair<int, int>> sides = {{0, 5}, {5, 6}, {6, 3}, {5, 7}, {7, 1}, {6, 8},
                                                  {8, 2}, {7, 8}, {5, 8}, {6, 7}, {0, 3}, {1, 4},
                                                  {4, 2}, {8, 4}, {7, 4}, {0, 7}, {3, 8}};
  auto az = [&](size_t p, size_t q) { return AzimuthFromTo(pts[p].x, pts[p].y, pts[q].x, pts[q].y); };
  // Angles at every point between its successive neighbours.
  std::vector<std::vector<size_t>> around(pts.size());
  for (const auto& [a, b] : sides) {
    around[a].push_back(b);
    around[b].push_back(a);
  }
  std::string angles;
  int numAngles = 0;
  for (size_t p = 0; p < pts.size(); ++p) {
    std::sort(around[p].begin(), around[p].end(),
              [&](size_t a, size_t b) { return az(p, a) < az(p, b); });
    for (size_t e = 0; e + 1 < around[p].size(); ++e) {
      const size_t l = around[p][e], r = around[p][e + 1];
      angles += std::to_string(++numAngles) + "  " + std::to_string(l + 1) + " " +
                std::to_string(p + 1) + " " + std::to_string(r + 1) + " " +
                DmsFields(std::fmod(az(p, r) - az(p, l) + 4 * kPiTest, 2 * kPiTest)) + "\r\n";
    }
  }
  std::string text = "Five known points\r\n" + std::to_string(numAngles) + " " +
                     std::to_string(sides.size()) + " 0 4 5\r\n2 0.2 0.2 1\r\n";
  for (size_t p = 0; p < 5; ++p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%zu %.3f %.3f\r\n", p + 1,
                  pts[p].x + (p == shifted ? 0.030 : 0), pts[p].y);
    text += buf;
  }
  for (const P& p : pts) text += std::string(p.name) + "\r\n";
  text += angles;
  for (size_t d = 0; d < sides.size(); ++d) {
    const auto [a, b] = sides[d];
    char buf[96];
    std::snprintf(buf, sizeof buf, "%zu  %d %d %.5f\r\n", d + 1, a + 1, b + 1,
                  std::hypot(pts[b].x - pts[a].x, pts[b].y - pts[a].y));
    text += buf;
  }
  std::string xy;
  for (size_t p = 5; p < pts.size(); ++p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%zu %.3f %.3f\r\n", p + 1, pts[p].x + 0.3, pts[p].y - 0.2);
    xy += buf;
  }
  const std::string data = dir_.Path("five.txt");
  WriteAll(data, text);
  WriteAll(dir_.Path("FIVE.XY"), xy);

  state_.Options.NetworkType = 2;
  state_.Options.AdjustMethod = 1;
  state_.Options.DeviationLimit = 5;
  const JobResult r = AdjustHorizontalNetwork(state_, lib_, host_, data, clock_);
  ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
  const auto rows = TableAfter(ReadAll(dir_.Path("FIVE.BS")),
                               "|====|========|=======|=======|=======|===============|");
  ASSERT_EQ(rows.size(), 5u);
  for (const auto& c : rows) {
    ASSERT_EQ(c.size(), 6u);
    const bool bad = c[1] == pts[shifted].name;
    EXPECT_EQ(c[5], bad ? T("Không ổn định") : T("ổn định")) << c[1];
    if (bad) {
      EXPECT_NEAR(std::stod(c[4]), 30.0, 0.2);
    }
  }
}

// An azimuth A-P and an angle P-A-Q observed as 0 whose adjusted values lie
// just west of north: the tables print them in [0°, 360°), as the adjusted
// coordinates give them, whether 0 was typed as 0 or as 360.
TEST_F(PlanAdjustTest, AdjustedAnglesAndAzimuthsNearNorthLieInOneTurn) {
  // P and Q lie 2.06" and 3.09" west of north from A; the sides fix them.
  const double x[] = {0, 2000, 3000, 1000, 1000, 2600};
  const double y[] = {0, 999.99, 999.97, 1000, 2000, 1900};
  auto az = [&](int p, int q) { return AzimuthFromTo(x[p], y[p], x[q], y[q]); };
  auto angle = [&](int l, int st, int r) {
    return DmsFields(std::fmod(az(st, r) - az(st, l) + 2 * kPiTest, 2 * kPiTest));
  };
  std::string sides;
  const std::pair<int, int> measured[] = {{3, 1}, {4, 1}, {5, 1}, {3, 2}, {4, 2}, {5, 2}, {1, 2}};
  int d = 0;
  for (const auto& [a, b] : measured) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d %d %d %.5f\r\n", ++d, a, b, std::hypot(x[b] - x[a], y[b] - y[a]));
    sides += buf;
  }
  for (const char* zero : {"0 00 00.00", "360 00 00.00"}) {
    SCOPED_TRACE(zero);
    WriteAll(dir_.Path("north.txt"),
             "North\r\n3 7 1 2 3\r\n2 0.1 0.1 1\r\n3 1000 1000\r\n4 1000 2000\r\n5 2600 1900\r\n"
             "P\r\nQ\r\nA\r\nB\r\nC\r\n1 1 3 2 " + std::string(zero) + "\r\n2 4 3 1 " +
                 angle(4, 3, 1) + "\r\n3 2 5 4 " + angle(2, 5, 4) +
                 "\r\n" + sides + "1 3 1 " + zero + "\r\n");
    WriteAll(dir_.Path("NORTH.XY"), "1 2000.1 1000.1\r\n2 3000.1 1000.1\r\n");
    state_.Options = EngineOptions{};
    state_.Options.NetworkType = 2;
    state_.Options.AdjustMethod = 2;
    const JobResult r = AdjustHorizontalNetwork(state_, lib_, host_, dir_.Path("north.txt"), clock_);
    ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
    // Internal points: P 1, Q 2, then A, B, C.
    const auto adjusted = [&](int32_t p, int32_t q) {
      return AzimuthFromTo(state_.CoordX[p], state_.CoordY[p], state_.CoordX[q], state_.CoordY[q]) * kRhoTest;
    };
    const std::string report = ReadAll(dir_.Path("NORTH.BS"));
    const auto angles =
        TableAfter(report, "|====|========|========|========|============|=======|============|");
    const auto azimuths = TableAfter(report, "|=====|==========|==========|==============|=======|==============|");
    ASSERT_EQ(angles.size(), 3u);
    ASSERT_EQ(azimuths.size(), 1u);
    const std::string angle = angles[0][6], azimuth = azimuths[0][5];
    EXPECT_EQ(angle.substr(0, 6), "359 59");
    EXPECT_NEAR(DmsSeconds(angle), adjusted(3, 2) - adjusted(3, 1) + 360 * 3600, 0.006);
    EXPECT_EQ(azimuth.substr(0, 6), "359 59");
    EXPECT_NEAR(DmsSeconds(azimuth), adjusted(3, 1), 0.006);
  }
}

// Failures: the job says why, writes nothing and leaves earlier results alone.
TEST_F(PlanAdjustTest, FailuresWriteNothing) {
  struct Case {
    const char* what;
    std::string data, xy;
    bool singular = false;
    const char* message = nullptr;  // UTF-8, when the case names its message
  };
  const std::string head =
      "Net\r\n3 3 0 2 2\r\n2 0.3 0.2 1\r\n3 1000 1000\r\n4 1000 2000\r\n"
      "A\r\nB\r\nK1\r\nK2\r\n";
  const std::string angles = "1  4 3 1 300 57 50\r\n2  3 1 4 59 2 10\r\n3  1 4 3 300 0 0\r\n";
  const std::string sides = "1  3 1 500\r\n2  1 4 1100\r\n3  3 2 700\r\n";
  const std::string xy = "1 1400 1300\r\n2 700 1600\r\n";
  const Case cases[] = {
      // B is observed by one distance only: its position is undetermined.
      {"singular", head + angles + sides, xy, true},
      {"point twice in the .XY", head + angles + sides, "1 1400 1300\r\n1 700 1600\r\n"},
      {".XY short of a point", head + angles + sides, "1 1400 1300\r\n"},
      {"own sigma 0", head + angles + "1  3 1 500 0\r\n2  1 4 1100\r\n3  3 2 700\r\n", xy},
      // The message names the point at fault, not two known points.
      {".XY point beyond any place on the Earth", head + angles + sides,
       "1 1e300 1300\r\n2 700 1600\r\n", false,
       "Tọa độ gần đúng của điểm A (X = 1E+300, Y = 1300) trong tệp .XY không dùng được: "
       "|X| và |Y| không được lớn hơn 100000000 m."},
      {"a = b = 0",
       "Net\r\n3 3 0 2 2\r\n2 0 0 1\r\n" + head.substr(head.find("3 1000")) + angles + sides, xy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(dir_.Path("net.txt"), c.data);
    WriteAll(dir_.Path("NET.XY"), c.xy);
    WriteAll(dir_.Path("NET.BS"), "earlier report");
    WriteAll(dir_.Path("NET.OXY"), "earlier list");
    RecordingHost host;
    state_.Options.AdjustMethod = 2;
    const JobResult r = AdjustHorizontalNetwork(state_, lib_, host, dir_.Path("net.txt"), clock_);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.empty());
    if (c.singular) {
      EXPECT_EQ(r.message, SingularSystemMessage());
    }
    if (c.message) {
      EXPECT_EQ(Tcvn3ToUtf8(r.message), c.message);
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, r.message);
    EXPECT_EQ(ReadAll(dir_.Path("NET.BS")), "earlier report");
    EXPECT_EQ(ReadAll(dir_.Path("NET.OXY")), "earlier list");
  }

  // A report that cannot replace a folder of its name: the coordinate list,
  // written first, stays as it was.
  {
    SetOptions(state_, kFixtures[0]);
    const std::string data = dir_.CopyFixture("constrained");
    WriteAll(dir_.Path("CONSTRAINED.OXY"), "earlier list");
    fs::create_directory(dir_.Path("CONSTRAINED.BS"));
    RecordingHost host;
    const JobResult r = AdjustHorizontalNetwork(state_, lib_, host, data, clock_);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message,
              T("Không ghi được tệp kết quả: ") + PathForMessage(dir_.Path("CONSTRAINED.BS")) +
                  T(" (tên này không dẫn tới một tệp thông thường)"));
    EXPECT_EQ(ReadAll(dir_.Path("CONSTRAINED.OXY")), "earlier list");
    fs::remove(dir_.Path("CONSTRAINED.BS"));
    fs::remove(dir_.Path("CONSTRAINED.OXY"));
  }

  // A library that cannot be bound ends the job the same way.
  SetOptions(state_, kFixtures[0]);
  const std::string data = dir_.CopyFixture("constrained");
  Library missing(dir_.Path("no-library-here"));
  RecordingHost host;
  EXPECT_FALSE(AdjustHorizontalNetwork(state_, missing, host, data, clock_).ok);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_FALSE(fs::exists(dir_.Path("CONSTRAINED.BS")));
  EXPECT_FALSE(fs::exists(dir_.Path("CONSTRAINED.OXY")));
}

// An iteration limit that is reached: the results are written, then the user
// is told that the adjustment did not converge.
TEST_F(PlanAdjustTest, UnfinishedIterationIsWrittenAndReported) {
  SetOptions(state_, kFixtures[0]);
  const std::string data = dir_.CopyFixture("constrained");
  const JobResult r = AdjustHorizontalNetwork(state_, lib_, host_, data, clock_, 0.0001, 1);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(fs::exists(dir_.Path("CONSTRAINED.BS")));
  EXPECT_TRUE(fs::exists(dir_.Path("CONSTRAINED.OXY")));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].text.find(T("chưa hội tụ")), std::string::npos);
  EXPECT_EQ(host_.iterationPanel, std::vector<std::string>{"1"});
  // The message names the new point that the last solution moved most.
  int32_t moving = 0;
  double most = 0;
  for (int32_t p = 1; p <= state_.NumNewPoints; ++p) {
    const double moved = std::hypot(state_.SolutionValue(2 * p - 1), state_.SolutionValue(2 * p));
    if (moved > most) most = moved, moving = p;
  }
  ASSERT_GT(most, 0.0001);
  EXPECT_NE(host_.messages[0].text.find(T("điểm ") + state_.TrimmedPointName(moving) +
                                        T(" vẫn dịch chuyển ")),
            std::string::npos)
      << Tcvn3ToUtf8(host_.messages[0].text);
}

// ---------------------------------------------------------------------------
// Values too wide for their cells: the jobs of the levelling and horizontal
// networks run on a fixture (plan/<stem> with its .xy, level/<file>) whose lines
// may be replaced, with qjob's options.

struct WideRun {
  const char* job;      // qjob's name: adjust-plan, design-plan, adjust-level, design-level, prelim
  const char* fixture;  // plan/<stem> or level/<file>
  std::vector<std::pair<std::string, std::string>> replaced;  // line of the fixture -> typed
  const char* options;
  std::string before = "";  // put before the data file and the .XY, as an editor may
};

void SetOption(EngineOptions& o, const std::string& option) {
  const std::string key = option.substr(0, option.find('='));
  const std::string text = option.substr(option.find('=') + 1);
  if (key == "nDecimal") o.nDecimal = text;
  const double value = std::atof(text.c_str());
  if (key == "AdjustMethod") o.AdjustMethod = static_cast<int32_t>(value);
  if (key == "DeviationLimit") o.DeviationLimit = value;
  if (key == "ScaleFactorK0") o.ScaleFactorK0 = value;
  if (key == "ProjectionHeight") o.ProjectionHeight = value;
  if (key == "HC_Elip") o.HC_Elip = static_cast<int32_t>(value);
  if (key == "HC_MP") o.HC_MP = static_cast<int32_t>(value);
  if (key == "dcKieuLuoi") o.dcKieuLuoi = static_cast<int32_t>(value);
  if (key == "dcDonVi_H") o.dcDonVi_H = value;
  if (key == "dcDonVi_hh") o.dcDonVi_hh = value;
}

bool IsLevelJob(const WideRun& c) { return std::string(c.job).find("level") != std::string::npos; }

// The results of the job: report first, then the list when it writes one.
std::vector<std::string> ResultNames(const WideRun& c) {
  const std::string job = c.job;
  if (job == "adjust-plan") return {"NET.BS", "NET.OXY"};
  if (job == "design-plan") return {"NET.DCX"};
  if (job == "adjust-level") return {"NET.DC", "NET.HHH"};
  if (job == "prelim") return {"NET.KL", "NET.XY"};
  return {"NET.DC"};
}

// Writes the fixture as net.txt (and NET.XY) in `dir`.
std::string WriteWideInput(const ScratchDir& dir, const WideRun& c) {
  const std::string source = std::string(QUORVIL_FIXTURES) + "/" + c.fixture;
  std::string data = ReadAll(IsLevelJob(c) ? source : source + ".txt");
  for (const auto& [line, typed] : c.replaced) {
    const size_t at = data.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    if (at != std::string::npos) data.replace(at, line.size(), typed);
  }
  WriteAll(dir.Path("net.txt"), c.before + data);
  if (!IsLevelJob(c)) WriteAll(dir.Path("NET.XY"), c.before + ReadAll(source + ".xy"));
  return dir.Path("net.txt");
}

JobResult RunWide(const ScratchDir& dir, const WideRun& c, const std::string& nDecimal,
                  Library& lib, RecordingHost& host, JobClock& clock) {
  const std::string data = WriteWideInput(dir, c);
  EngineState state;
  std::istringstream options(c.options);
  for (std::string option; options >> option;) SetOption(state.Options, option);
  state.Options.nDecimal = nDecimal;
  state.Options.NetworkType = IsLevelJob(c) ? 1 : 2;
  const std::string job = c.job;
  if (job == "adjust-plan") return AdjustHorizontalNetwork(state, lib, host, data, clock);
  if (job == "design-plan") return DesignHorizontalNetwork(state, lib, host, data, clock);
  if (job == "adjust-level") return AdjustLevellingNetwork(state, lib, host, data, clock);
  if (job == "prelim") {
    PrelimModel model;
    return RunPreliminaryComputation(model, state, host, data, clock);
  }
  return DesignLevellingNetwork(state, lib, host, data, clock);
}

// Where the "|" of each line stand.
std::vector<std::vector<size_t>> BarPositions(const std::string& text) {
  std::vector<std::vector<size_t>> bars;
  for (const std::string& line : Lines(text)) {
    bars.emplace_back();
    for (size_t k = line.find('|'); k != std::string::npos; k = line.find('|', k + 1))
      bars.back().push_back(k);
  }
  return bars;
}

// A value too wide for its cell at "0.00000" is written with the decimals that
// fit, rounded from the value, in a cell of the same width: every line keeps
// its columns, the job saves its results and then says once how many cells
// were shortened, naming the first with its full value and what was written.
TEST_F(PlanAdjustTest, ValuesTooWideForTheirCellsKeepTheDecimalsThatFit) {
  const std::string highlands = std::to_string(1.4338 * kEarthRadius / 1056.89);
  struct Case {
    const char* what;
    WideRun run;
    const char* row;    // UTF-8: part of the row, with the shortened cell between its bars
    int shortened;      // cells written with fewer decimals
    const char* first;  // UTF-8: the first of them, as the message names it
    const char* longName = nullptr;  // the file's one name longer than 8 characters
  };
  const Case cases[] = {
      {"horizontal adjustment: a measured side of 1 056.89 m",
       {"adjust-plan", "plan/constrained", {},
        "AdjustMethod=2 ScaleFactorK0=0.9999 HC_Elip=2 HC_MP=1"},
       "|DC1     |DC3     |1056.8900|", 6,
       "cạnh đo DC1 - DC3 = 1056.89000, ghi 1056.8900", "DC4LONGNAME"},
      {"horizontal adjustment: an ellipsoid correction of -1 433.8 mm",
       {"adjust-plan",
        "plan/constrained",
        {{"DC1        25.3", "DC1        " + highlands}, {"DC3     ", "DC3      " + highlands}},
        "AdjustMethod=2 ScaleFactorK0=0.9999 HC_Elip=2 HC_MP=0"},
       "|1056.8900| -1434|", 7, "cạnh đo DC1 - DC3 = 1056.89000, ghi 1056.8900", "DC4LONGNAME"},
      {"horizontal design: a planned side of 1 029.56 m",
       {"design-plan", "plan/design", {}, ""},
       "|  P2        |  B         |    1029.5630   |", 5,
       "cạnh thiết kế P2 - B = 1029.56301, ghi 1029.5630", "TRAMTHIETKE5"},
      {"levelling adjustment: a leg of -125.2174 m",
       {"adjust-level", "level/constrained.txt",
        {{"1 10.000", "1 1000.000"}, {"3 12.000", "3 875.795"}, {"1 1 2 1.000 1", "1 1 2 -125.2174 1"}},
        "AdjustMethod=2 dcKieuLuoi=2"},
       "|A       |P       |-125.2174|", 2, "chênh cao đo của cạnh A - P = -125.21740, ghi -125.2174"},
      {"levelling design: an mH of 100.8138 mm",
       {"design-level", "level/design.txt", {{"4 2 2 2", "4 2 2 81.2861"}},
        "AdjustMethod=2 dcKieuLuoi=3"},
       "|N1      |               |100.8138  |", 1,
       "sai số mH của điểm N1 = 100.81383, ghi 100.8138"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHost fitting;
    ASSERT_TRUE(RunWide(dir_, c.run, "0.000", lib_, fitting, clock_).ok);
    const std::vector<std::string> names = ResultNames(c.run);
    std::vector<std::string> fitted;
    for (const std::string& name : names) fitted.push_back(ReadAll(dir_.Path(name)));

    RecordingHost host;
    const JobResult r = RunWide(dir_, c.run, "0.00000", lib_, host, clock_);
    ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
    const std::string report = ReadAll(dir_.Path(names[0]));
    EXPECT_NE(report.find(T(c.row)), std::string::npos) << Tcvn3ToUtf8(report);
    for (size_t k = 0; k < names.size(); ++k)
      EXPECT_EQ(BarPositions(ReadAll(dir_.Path(names[k]))), BarPositions(fitted[k])) << names[k];

    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, r.notice);
    EXPECT_EQ(Tcvn3ToUtf8(r.notice),
              std::to_string(c.shortened) +
                  " giá trị được ghi với ít chữ số thập phân hơn (ô quá hẹp); đầu tiên: " +
                  c.first + "." + (c.longName ? " " + test::NamesCutNotice(1, c.longName) : ""));
  }
}

// A coordinate or a measurement typed with digits too many is no reason to
// refuse the job: it saves its results (replacing the earlier ones), the
// iteration that did not converge names the point that kept moving, and the
// cells that even without decimals cannot hold a value print stars and are
// named. The headless runner prints the same and ends with status 0.
TEST_F(PlanAdjustTest, AMistypedValueIsSavedAndPointedOut) {
  struct Case {
    const char* what;
    WideRun run;
    const char* moving;   // UTF-8: the point the non-convergence names, or nullptr
    const char* starred;  // UTF-8: the first starred cell as the message names it, or nullptr
  };
  const Case cases[] = {
      {"known X 2 345 000 typed 23 450 000, constrained",
       {"adjust-plan", "plan/constrained", {{"2 2345000.000 563000.000", "2 23450000.000 563000.000"}},
        "AdjustMethod=2 ScaleFactorK0=0.9999 HC_Elip=2 HC_MP=1"},
       "DC1", "sai số Ms của cạnh DC3 - DC2 = "},
      {"known Y typed with a digit too many, constrained",
       {"adjust-plan", "plan/constrained", {{"5 2346200.000 564500.000", "5 2346200.000 5645000.000"}},
        "AdjustMethod=2"},
       "DC2", "sai số Ms của cạnh DC3 - DC2 = "},
      {"known X typed 10 times too large, free",
       {"adjust-plan", "plan/free", {{"4 1020.019 1849.986", "4 10200.019 1849.986"}},
        "AdjustMethod=1 DeviationLimit=10"},
       "Đ2", "độ lệch Qx của điểm K1 = "},
      {"height difference typed 1000 times too large",
       {"adjust-level", "level/free.txt", {{"1 1 2 511 10", "1 1 2 511000 10"}},
        "AdjustMethod=1 DeviationLimit=0.010 dcKieuLuoi=1 dcDonVi_H=1000 dcDonVi_hh=1000"},
       nullptr, "sai số khép của tuyến 3 = "},
  };
  const std::string qjob = std::string(QUORVIL_LIB_DIR) + "/qjob";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> results = ResultNames(c.run);
    for (const std::string& name : results) WriteAll(dir_.Path(name), "earlier " + name);

    RecordingHost host;
    const JobResult r = RunWide(dir_, c.run, "0.000", lib_, host, clock_);
    ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
    for (const std::string& name : results)
      EXPECT_EQ(ReadAll(dir_.Path(name)).rfind("earlier", 0), std::string::npos) << name;
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, r.notice);
    const std::string message = Tcvn3ToUtf8(r.notice);
    if (c.moving) {
      EXPECT_EQ(message.rfind(std::string("Bình sai chưa hội tụ sau 10 lần lặp: điểm ") + c.moving +
                                  " vẫn dịch chuyển ",
                              0),
                0u)
          << message;
    } else {
      EXPECT_EQ(message.find("chưa hội tụ"), std::string::npos) << message;
    }
    const size_t stars = message.find(" giá trị không vừa ô kể cả khi bỏ hết chữ số thập phân, "
                                      "ghi thành dấu *; đầu tiên: ");
    ASSERT_NE(stars, std::string::npos) << message;
    EXPECT_NE(message.find(c.starred, stars), std::string::npos) << message;

    for (const std::string& name : results) WriteAll(dir_.Path(name), "earlier " + name);
    const int status = test::RunProgram(
        test::Arguments({qjob, c.run.job, dir_.Path("net.txt")}, c.run.options),
        {"", dir_.Path("stderr.txt")});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(dir_.Path("stderr.txt")), message + "\n");
    for (const std::string& name : results)
      EXPECT_EQ(ReadAll(dir_.Path(name)).rfind("earlier", 0), std::string::npos) << name;
  }
}

// Two different names that come out alike in their 8 characters are told,
// once the results are saved, by every job that writes names into them; the
// results are those of the same file with the two names typed as written,
// which tells of no names alike. (The preliminary report names points whole
// in its closure lines: only its table of known points holds 8 characters.)
TEST_F(PlanAdjustTest, NamesWrittenAlikeAreTold) {
  struct Case {
    WideRun run;  // `replaced`: the names as typed
    const char* a;
    const char* b;
    const char* alsoCut;  // the fixture's own long name that the job writes, or nullptr
  };
  const std::pair<std::string, std::string> levelNames = {"A\r\nP\r\nB\r\n",
                                                          "MOC-2024-A\r\nP\r\nMOC-2024-B\r\n"};
  const std::vector<std::pair<std::string, std::string>> planNames = {
      {"GPS-01     20.1", "MOC2023AX  20.1"}, {"GPS-02     42.5", "MOC2023AY  42.5"}};
  const Case cases[] = {
      {{"adjust-level", "level/constrained.txt", {levelNames}, "AdjustMethod=2 dcKieuLuoi=2"},
       "MOC-2024-A", "MOC-2024-B", nullptr},
      {{"design-level", "level/design.txt",
        {{"N1\r\nN2\r\n", "MOC-2024-A\r\nMOC-2024-B\r\n"}}, "dcKieuLuoi=3"},
       "MOC-2024-A", "MOC-2024-B", nullptr},
      {{"adjust-plan", "plan/constrained", planNames, "AdjustMethod=2"}, "MOC2023AX", "MOC2023AY",
       "DC4LONGNAME"},
      // Both are known points, in the preliminary report's table.
      {{"prelim", "plan/constrained", planNames, ""}, "MOC2023AX", "MOC2023AY", nullptr},
      {{"design-plan", "plan/design", {{"P1      \r\nB       \r\nP2      \r\n",
                                        "MOC2023AX\r\nB\r\nMOC2023AY\r\n"}}, ""},
       "MOC2023AX", "MOC2023AY", "TRAMTHIETKE5"},
  };
  const auto fixedWidth = [](const WideRun& run, const std::string& text) {
    if (std::string(run.job) != "prelim") return text;
    std::string table;
    for (const std::string& line : Lines(text))
      if (line.find('|') != std::string::npos) table += line + "\n";
    return table;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run.job);
    WideRun typed8 = c.run;  // both names typed as they are written
    for (auto& [line, typed] : typed8.replaced) {
      for (const char* name : {c.a, c.b}) {
        const size_t at = typed.find(name);
        if (at != std::string::npos) typed.replace(at, std::string(name).size(), std::string(name).substr(0, 8));
      }
    }
    const std::string alsoCut = c.alsoCut ? test::NamesCutNotice(1, c.alsoCut) : "";
    RecordingHost quiet;
    const JobResult typed8Result = RunWide(dir_, typed8, "0.000", lib_, quiet, clock_);
    ASSERT_TRUE(typed8Result.ok);
    EXPECT_EQ(Tcvn3ToUtf8(typed8Result.notice), alsoCut);
    const std::vector<std::string> names = ResultNames(c.run);
    std::vector<std::string> written;
    for (const std::string& name : names) written.push_back(fixedWidth(c.run, ReadAll(dir_.Path(name))));

    RecordingHost host;
    const JobResult r = RunWide(dir_, c.run, "0.000", lib_, host, clock_);
    ASSERT_TRUE(r.ok) << Tcvn3ToUtf8(r.message);
    for (size_t k = 0; k < names.size(); ++k)
      EXPECT_EQ(fixedWidth(c.run, ReadAll(dir_.Path(names[k]))), written[k]) << names[k];
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, r.notice);
    EXPECT_EQ(Tcvn3ToUtf8(r.notice), test::NamesCutNotice(c.alsoCut ? 3 : 2, c.a) + " " +
                                         test::NamesAlikeNotice(2, c.a, c.b));
  }
}

// A data file and an .XY that a Windows editor saved as UTF-8 begin with a
// byte-order mark: every check and job reads them as the same files without
// it, results byte for byte (the preliminary computation also reads the .XY
// it replaces).
TEST_F(PlanAdjustTest, AByteOrderMarkIsReadAsNothing) {
  const WideRun runs[] = {
      {"adjust-level", "level/constrained.txt", {}, "AdjustMethod=2 dcKieuLuoi=2"},
      {"design-level", "level/design.txt", {}, "dcKieuLuoi=3"},
      {"adjust-plan", "plan/constrained", {}, "AdjustMethod=2"},
      {"design-plan", "plan/design", {}, ""},
      {"prelim", "plan/constrained", {}, ""},
  };
  for (WideRun run : runs) {
    SCOPED_TRACE(run.job);
    std::vector<std::string> results[2];
    std::string reports[2];
    int counts[2] = {};
    for (int marked = 0; marked < 2; ++marked) {
      run.before = marked ? "\xEF\xBB\xBF" : "";
      RecordingHost host;
      ASSERT_TRUE(RunWide(dir_, run, "0.000", lib_, host, clock_).ok);
      for (const std::string& name : ResultNames(run)) results[marked].push_back(ReadAll(dir_.Path(name)));
      // The check the dialog runs first, with the .XY for the horizontal jobs.
      WriteWideInput(dir_, run);
      EngineState state;
      const std::string job = run.job, data = dir_.Path("net.txt");
      std::string& report = reports[marked];
      counts[marked] = job == "adjust-level"   ? CheckLevelNetworkFile(state, data, report)
                       : job == "design-level" ? CheckLevelDesignFile(state, data, report)
                       : job == "design-plan"  ? CheckPlanDesignFile(state, data, report, true)
                                               : CheckPlanNetworkFile(state, data, report, true);
    }
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(reports[1], reports[0]);
    EXPECT_EQ(results[1], results[0]);
  }
}

TEST(PlanTablesTest, AccuracyTexts) {
  const struct {
    double T;
    const char* cell;
  } ratios[] = {{45612, "1/  45600"},   {45650, "1/  45700"},   {999, "1/   1000"},
                {9999949, "1/9999900"}, {9999950, "1/*****00"}, {1e300, "1/*****00"}};
  for (const auto& r : ratios) EXPECT_EQ(RelativeAccuracyCell(r.T), r.cell) << r.T;

  const struct {
    double a, b;  // as the file gives them: cm and cm/km
    const char* text;
  } sigmas[] = {
      {1, 1, "10+10ppm"}, {0.5, 0.5, " 5+5ppm "}, {0.3, 0.2, " 3+2ppm "}, {10, 10, "********"}};
  for (const auto& s : sigmas) EXPECT_EQ(DistanceAccuracyText(s.a / 100, s.b / 100), s.text);
}

}  // namespace
}  // namespace qv
