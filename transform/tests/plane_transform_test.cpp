#include "plane_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../../engine/tests/recording_host.h"
#include "least_squares_reference.h"
#include "numtext.h"
#include "report_lines.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {
namespace {

// Rows of the parameter table: its 43 characters without the centring blanks.
std::vector<std::string> ParameterRows(const std::string& report) {
  std::vector<std::string> rows;
  std::vector<std::string> cells;
  for (const std::string& line : ReportLines(report)) {
    if (SplitFields(line, "|", cells) == 5 && IsNumeric(cells[2]))
      rows.push_back(line.substr(16, line.size() - 16 - 17));
  }
  return rows;
}

// Bảng 3 rows (point number, old, new) of a report, read back as numbers.
struct ReadRow {
  double x, y, X, Y;
};
std::vector<ReadRow> TransformedRows(const std::string& report) {
  std::vector<ReadRow> rows;
  bool inTable3 = false;
  std::vector<std::string> cells;
  for (const std::string& line : ReportLines(report)) {
    if (line.find("Bảng 3") != std::string::npos) inTable3 = true;
    if (!inTable3) continue;
    const int n = SplitFields(line, "|", cells);
    if (n == 8 && IsNumeric(cells[4]))
      rows.push_back({LeadingValue(cells[4]), LeadingValue(cells[5]), LeadingValue(cells[6]),
                      LeadingValue(cells[7])});
  }
  return rows;
}

struct Point {
  double x, y, X, Y;
};

// A plane point file of the common points and the points to transform.
std::vector<std::string> PlaneFile(const std::vector<Point>& common,
                                   const std::vector<Point>& further, const char* weight = "") {
  std::vector<std::string> lines = {std::to_string(common.size())};
  int k = 0;
  for (const Point& p : common)
    ++k, lines.push_back(std::to_string(k) + " C" + std::to_string(k) + " " + GeneralNumber(p.x) +
                         " " + GeneralNumber(p.y) + " " + GeneralNumber(p.X) + " " +
                         GeneralNumber(p.Y) + weight);
  lines.push_back(std::to_string(further.size()));
  k = 0;
  for (const Point& p : further)
    ++k, lines.push_back(std::to_string(k) + " P" + std::to_string(k) + " " + GeneralNumber(p.x) +
                         " " + GeneralNumber(p.y));
  return lines;
}

class PlaneTransformTest : public ::testing::Test {
 protected:
  PlaneTransformTest() : lib(QUORVIL_LIB_DIR) { state.Options.nDecimal = "0.00000"; }
  EngineState state;
  Library lib;
  RecordingHost host;
};

// Old points within a few thousand metres of the origin, carried by PROJ's 2D
// Helmert with a shift of (100, -200), a rotation of 1° from X toward Y and a
// scale of 1.0001. PROJ turns the other way, hence theta = -3600:
//   cct -d 9 +proj=helmert +x=100 +y=-200 +s=1.0001 +theta=-3600
// (input "x y 0 0" per line; cct 9.1.1).
const std::vector<Point> kProjCommon = {
    {1000, 2000, 1065.039376570, 1817.349511530},
    {3500.5, -1200.25, 3621.266199132, -1339.088944882},
    {-2500, 1800, -2431.286672835, 1556.270444672},
    {4200, 3900, 4231.709064145, 3773.103388758},
    {-1500.75, -3000.5, -1348.300298539, -3226.537331748},
};
const std::vector<Point> kProjFurther = {
    {1234.567, -2345.678, 1375.444226963, -2524.006954279},
    {-3000, 2500, -2943.478418973, 2247.506744781},
};

TEST_F(PlaneTransformTest, HelmertRecoversKnownParametersAndAgreesWithProj) {
  const TransformJobResult r =
      TransformPlaneHelmertLines(0, PlaneFile(kProjCommon, kProjFurther), state, lib, host);
  ASSERT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(r.Iterations, 2);
  const std::vector<std::string> expected = {
      "|   1   |     Xo     |       100.0000000  |",
      "|   2   |     Yo     |      -200.0000000  |",
      "|   3   |  Goc phi   |      3600.0000000\" |",
      "|   4   |     m      |         1.0001000  |",
  };
  EXPECT_EQ(ParameterRows(r.Report), expected);
  const std::vector<std::string> lines = ReportLines(r.Report);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      Blanks(16) + "Sai số trung phương trọng số đơn vị: 0.0000" + Blanks(17)),
            lines.end());

  // The model with the solved parameters against PROJ, and the printed rows.
  const std::vector<ReadRow> printed = TransformedRows(r.Report);
  ASSERT_EQ(printed.size(), kProjFurther.size());
  for (size_t i = 0; i < kProjFurther.size(); ++i) {
    const Point& p = kProjFurther[i];
    double X = 0, Y = 0;
    HelmertPoint(r.Parameters[1], r.Parameters[2], r.Parameters[4], r.Parameters[3], p.x, p.y, X,
                 Y);
    EXPECT_NEAR(X, p.X, 1e-6);
    EXPECT_NEAR(Y, p.Y, 1e-6);
    EXPECT_EQ(printed[i].x, p.x);
    EXPECT_NEAR(printed[i].X, p.X, 0.000005 + 1e-9);
    EXPECT_NEAR(printed[i].Y, p.Y, 0.000005 + 1e-9);
  }
}

TEST_F(PlaneTransformTest, HelmertWithFixedScaleIsTheRigidLeastSquaresFit) {
  const TransformJobResult r = TransformPlaneHelmertLines(
      kFixedScaleWeight, PlaneFile(kProjCommon, kProjFurther), state, lib, host);
  ASSERT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
  EXPECT_EQ(ParameterRows(r.Report).at(3), "|   4   |     m      |         1.0000000  |");

  // The rigid fit in closed form: rotation from the centred sums, then the shift.
  double mx = 0, my = 0, mX = 0, mY = 0;
  for (const Point& p : kProjCommon) mx += p.x, my += p.y, mX += p.X, mY += p.Y;
  const double n = static_cast<double>(kProjCommon.size());
  mx /= n, my /= n, mX /= n, mY /= n;
  double sCos = 0, sSin = 0;
  for (const Point& p : kProjCommon) {
    const double x = p.x - mx, y = p.y - my, X = p.X - mX, Y = p.Y - mY;
    sCos += x * X + y * Y;
    sSin += x * Y - y * X;
  }
  const double phi = std::atan2(sSin, sCos);
  EXPECT_NEAR(r.Parameters[3], phi, 1e-12);
  EXPECT_NEAR(r.Parameters[4], 1.0, 1e-12);
  EXPECT_NEAR(r.Parameters[1], mX - (mx * std::cos(phi) - my * std::sin(phi)), 1e-6);
  EXPECT_NEAR(r.Parameters[2], mY - (mx * std::sin(phi) + my * std::cos(phi)), 1e-6);
}

// The unit-weight error is [pvv] over the observations of the common points of
// positive weight less the parameters the method solves: 4 for a Helmert, 3
// with its scale held, 2K for an affine method. [pvv] comes from the file's
// numbers by an independent fit of the same model: the rigid fit in closed form
// for the held scale, a projection onto the model's columns for the others.
// The point of weight 0 is 0.5 m off, to no effect.
TEST_F(PlaneTransformTest, UnitWeightErrorCountsWhatEachMethodSolves) {
  struct Case {
    const char* what;
    int kind;  // 0 Helmert, 1..3 Affine
    bool fixedScale;
    int points;
    int weightless;  // the common point of weight 0; 0 for none
  };
  const Case cases[] = {
      {"Helmert", 0, false, 5, 0},
      {"Helmert, a point of weight 0", 0, false, 5, 3},
      {"Helmert, scale held", 0, true, 5, 0},
      {"Helmert, scale held, two points", 0, true, 2, 0},
      {"Helmert, scale held, a point of weight 0", 0, true, 4, 2},
      {"Affine 1, a point of weight 0", 1, false, 5, 4},
      {"Affine 2, a point of weight 0", 2, false, 8, 1},
      {"Affine 3, a point of weight 0", 3, false, 12, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Point> common;
    const double turn = 3600 / kRho, scale = 1.0001;
    for (int k = 1; k <= c.points; ++k) {
      const double x = 2300000 + 700 * std::cos(1.3 * k) + 31.7 * k;
      const double y = 560000 + 900 * std::sin(2.1 * k);
      const double off = k == c.weightless ? 0.5 : 0;
      common.push_back({x, y,
                        100 + scale * (x * std::cos(turn) - y * std::sin(turn)) +
                            0.02 * std::sin(3.1 * k) + off,
                        -200 + scale * (x * std::sin(turn) + y * std::cos(turn)) +
                            0.02 * std::cos(1.7 * k)});
    }
    std::vector<std::string> lines = PlaneFile(common, {{2300100, 560100, 0, 0}});
    if (c.weightless) lines[static_cast<size_t>(c.weightless)] += " 0";

    // The file's numbers, reduced to their means.
    std::vector<double> x, y, X, Y, w;
    std::vector<std::string> fields;
    for (int k = 1; k <= c.points; ++k) {
      const int n = SplitDataLine(lines[static_cast<size_t>(k)], fields);
      x.push_back(LeadingValue(fields[3])), y.push_back(LeadingValue(fields[4]));
      X.push_back(LeadingValue(fields[5])), Y.push_back(LeadingValue(fields[6]));
      w.push_back(n > 6 ? LeadingValue(fields[7]) : 1.0);
    }
    for (std::vector<double>* v : {&x, &y, &X, &Y}) {
      double mean = 0;
      for (double a : *v) mean += a / c.points;
      for (double& a : *v) a -= mean;
    }
    double pvv = 0;
    int solved = 0;
    if (c.fixedScale) {
      // The weighted rigid fit: centred on the weighted means, turned by the
      // angle of the weighted cross sums.
      double W = 0, mx = 0, my = 0, mX = 0, mY = 0;
      for (int k = 0; k < c.points; ++k)
        W += w[k], mx += w[k] * x[k], my += w[k] * y[k], mX += w[k] * X[k], mY += w[k] * Y[k];
      mx /= W, my /= W, mX /= W, mY /= W;
      double sCos = 0, sSin = 0;
      for (int k = 0; k < c.points; ++k) {
        sCos += w[k] * ((x[k] - mx) * (X[k] - mX) + (y[k] - my) * (Y[k] - mY));
        sSin += w[k] * ((x[k] - mx) * (Y[k] - mY) - (y[k] - my) * (X[k] - mX));
      }
      const double phi = std::atan2(sSin, sCos);
      for (int k = 0; k < c.points; ++k) {
        const double vx = (x[k] - mx) * std::cos(phi) - (y[k] - my) * std::sin(phi) - (X[k] - mX);
        const double vy = (x[k] - mx) * std::sin(phi) + (y[k] - my) * std::cos(phi) - (Y[k] - mY);
        pvv += w[k] * (vx * vx + vy * vy);
      }
      solved = 3;
    } else {
      // X = a + c·x - d·y, Y = b + d·x + c·y for a Helmert; the polynomials of
      // order 1, 2, 3 in x and y (in km) for the affine methods.
      std::vector<std::vector<double>> rows;
      std::vector<double> l, pw;
      for (int k = 0; k < c.points; ++k) {
        const double u = x[k] / 1000, v = y[k] / 1000;
        if (c.kind == 0) {
          rows.push_back({1, 0, u, -v});
          rows.push_back({0, 1, v, u});
        } else {
          const std::vector<double> terms = {1, u, v, u * u, v * v, u * v,
                                             u * u * u, v * v * v, u * u * v, u * v * v};
          const size_t K = c.kind == 1 ? 3 : c.kind == 2 ? 6 : 10;
          std::vector<double> rowX(2 * K, 0.0), rowY(2 * K, 0.0);
          for (size_t t = 0; t < K; ++t) rowX[2 * t] = terms[t], rowY[2 * t + 1] = terms[t];
          rows.push_back(rowX);
          rows.push_back(rowY);
        }
        l.push_back(X[k]), l.push_back(Y[k]);
        pw.push_back(w[k]), pw.push_back(w[k]);
      }
      pvv = test::WeightedResidualSquares(rows, l, pw);
      solved = static_cast<int>(rows[0].size());
    }
    const int observations = 2 * (c.points - (c.weightless ? 1 : 0));
    const double expected = std::sqrt(pvv / (observations - solved));
    ASSERT_GT(expected, 0.005);

    const TransformJobResult r =
        c.kind == 0 ? TransformPlaneHelmertLines(c.fixedScale ? kFixedScaleWeight : 0, lines,
                                                 state, lib, host)
                    : TransformPlaneAffineLines(c.kind, lines, state, lib, host);
    ASSERT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
    EXPECT_NEAR(state.UnitWeightSigma, expected, 1e-5 * expected);
    const std::vector<std::string> reportLines = ReportLines(r.Report);
    EXPECT_NE(std::find(reportLines.begin(), reportLines.end(),
                        Blanks(16) + "Sai số trung phương trọng số đơn vị: " +
                            FormatNumber(expected, "0.0000") + Blanks(17)),
              reportLines.end());
  }
}

TEST_F(PlaneTransformTest, DoublingEveryWeightScalesOnlyTheUnitWeightError) {
  // Noisy common points, so that the unit-weight error is not 0.
  std::vector<Point> common = kProjCommon;
  for (size_t i = 0; i < common.size(); ++i) common[i].X += (i % 2 ? 0.013 : -0.008);
  auto run = [&](const char* weight, auto job) {
    const TransformJobResult r = job(PlaneFile(common, kProjFurther, weight));
    EXPECT_TRUE(r.Ok);
    return std::make_pair(r.Parameters, state.UnitWeightSigma);
  };
  const std::function<TransformJobResult(const std::vector<std::string>&)> jobs[] = {
      [&](const std::vector<std::string>& l) {
        return TransformPlaneHelmertLines(0, l, state, lib, host);
      },
      [&](const std::vector<std::string>& l) {
        return TransformPlaneAffineLines(1, l, state, lib, host);
      },
  };
  for (const auto& job : jobs) {
    const auto [p1, sigma1] = run("", job);
    const auto [p2, sigma2] = run(" 2", job);
    ASSERT_EQ(p1.size(), p2.size());
    for (size_t i = 1; i < p1.size(); ++i) EXPECT_NEAR(p1[i], p2[i], 1e-9 * (1 + std::fabs(p1[i])));
    EXPECT_GT(sigma1, 0.001);
    EXPECT_NEAR(sigma2, sigma1 * std::sqrt(2.0), 1e-9);
  }
}

// Exact polynomials of each order. On centred points the solver returns their
// coefficients in the order of the terms (odd parameters X, even ones Y); the
// job, which centres the points itself, carries a further point onto the
// polynomial.
TEST_F(PlaneTransformTest, AffineMethodsReproduceTheirPolynomials) {
  // Coefficients of 1, x, y, x², y², xy, x³, y³, x²y, xy².
  const double cX[10] = {15, 1.0002, -0.003, 2e-6, -1e-6, 3e-6, 1e-9, -2e-9, 3e-9, -1e-9};
  const double cY[10] = {-8, 0.004, 0.9995, -1e-6, 4e-6, 2e-6, -2e-9, 1e-9, 2e-9, 3e-9};
  const auto poly = [&](int K, double x, double y, double& X, double& Y) {
    const double t[10] = {1, x, y, x * x, y * y, x * y, x * x * x, y * y * y, x * x * y, x * y * y};
    X = 0, Y = 0;
    for (int i = 0; i < K; ++i) X += cX[i] * t[i], Y += cY[i] * t[i];
  };
  // 14 points spread over about 2 km around the origin, off any low-order curve.
  std::vector<Point> centred;
  for (int k = 0; k < 14; ++k)
    centred.push_back({700 * std::cos(1.3 * k) + 31.7 * k - 200, 900 * std::sin(2.1 * k), 0, 0});
  const std::vector<Point> further = {{5123.4, 7654.3, 0, 0}, {4200, 8900, 0, 0}};
  for (int kind = 1; kind <= 3; ++kind) {
    const int K = kind == 1 ? 3 : kind == 2 ? 6 : 10;
    const int16_t n = static_cast<int16_t>(centred.size());
    state.KnownX.assign(n + 1, 0.0), state.KnownY.assign(n + 1, 0.0);
    state.CoordX.assign(n + 1, 0.0), state.CoordY.assign(n + 1, 0.0);
    for (int k = 1; k <= n; ++k) {
      const Point& p = centred[k - 1];
      state.KnownX[k] = p.x, state.KnownY[k] = p.y;
      poly(K, p.x, p.y, state.CoordX[k], state.CoordY[k]);
    }
    std::vector<double> parameters;
    const std::vector<double> weights(n + 1, 1.0);
    const auto solve = kind == 1 ? SolveAffine1 : kind == 2 ? SolveAffine2 : SolveAffine3;
    ASSERT_EQ(solve(n, parameters, weights, state, lib), 2) << kind;
    EXPECT_EQ(state.NumUnknowns, 2 * K);
    ASSERT_EQ(parameters.size(), static_cast<size_t>(2 * K + 1));
    for (int t = 1; t <= K; ++t) {
      EXPECT_NEAR(parameters[2 * t - 1], cX[t - 1], 1e-7 * std::fabs(cX[t - 1])) << kind << t;
      EXPECT_NEAR(parameters[2 * t], cY[t - 1], 1e-7 * std::fabs(cY[t - 1])) << kind << t;
    }

    std::vector<Point> common = centred;
    for (Point& p : common) {
      p.x += 5000, p.y += 8000;
      poly(K, p.x, p.y, p.X, p.Y);
    }
    const TransformJobResult r =
        TransformPlaneAffineLines(kind, PlaneFile(common, further), state, lib, host);
    ASSERT_TRUE(r.Ok) << kind << Tcvn3ToUtf8(r.Message);
    EXPECT_EQ(ParameterRows(r.Report).size(), static_cast<size_t>(2 * K));
    EXPECT_LT(state.UnitWeightSigma, 1e-6) << kind;
    const std::vector<ReadRow> printed = TransformedRows(r.Report);
    ASSERT_EQ(printed.size(), further.size());
    for (size_t i = 0; i < further.size(); ++i) {
      double X = 0, Y = 0;
      poly(K, further[i].x, further[i].y, X, Y);
      EXPECT_NEAR(printed[i].X, X, 0.000005 + 1e-7) << kind;
      EXPECT_NEAR(printed[i].Y, Y, 0.000005 + 1e-7) << kind;
    }
  }
}

TEST_F(PlaneTransformTest, AffineIterationsAndIdentity) {
  // Identical coordinates: p3 = p6 = 1, everything else 0 (up to the shifts
  // that the centroids' extra 0.00001 leaves); the unit step of p3 and p6 in the
  // first iteration asks for a second one.
  std::vector<Point> common = {
      {100, 200, 0, 0}, {350, -120, 0, 0}, {-250, 180, 0, 0}, {420, 390, 0, 0}};
  struct ScaleCase {
    double scale;
    int32_t iterations;
  };
  for (const ScaleCase& c : {ScaleCase{1, 2}, ScaleCase{1.001, 2}, ScaleCase{0.999, 1}}) {
    for (Point& p : common) p.X = c.scale * p.x, p.Y = c.scale * p.y;
    const TransformJobResult r =
        TransformPlaneAffineLines(1, PlaneFile(common, {{1, 1, 0, 0}}), state, lib, host);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Iterations, c.iterations) << c.scale;
    const double expected[] = {0, 0, 0, c.scale, 0, 0, c.scale};
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(r.Parameters[i], expected[i], 1e-7) << i;
  }
}

TEST_F(PlaneTransformTest, UndeterminedParametersEndTheJobWithAMessage) {
  struct FailCase {
    const char* what;
    std::function<TransformJobResult(const std::vector<std::string>&)> job;
    std::vector<Point> common;
    const char* weight;
  };
  const std::vector<FailCase> cases = {
      {"Helmert on two coincident points",
       [&](const auto& l) { return TransformPlaneHelmertLines(0, l, state, lib, host); },
       {{10, 20, 30, 40}, {10, 20, 30, 40}},
       ""},
      {"Helmert with the scale held, on coincident points",
       [&](const auto& l) {
         return TransformPlaneHelmertLines(kFixedScaleWeight, l, state, lib, host);
       },
       {{10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}},
       ""},
      {"Helmert with every weight 0",
       [&](const auto& l) { return TransformPlaneHelmertLines(0, l, state, lib, host); },
       {{10, 20, 30, 40}, {110, 20, 130, 40}},
       " 0"},
      {"Affine 1 on collinear points",
       [&](const auto& l) { return TransformPlaneAffineLines(1, l, state, lib, host); },
       {{0, 0, 5, 5}, {100, 100, 105, 105}, {200, 200, 205, 205}, {300, 300, 305, 305}},
       ""},
      {"Affine 2 with every weight 0",
       [&](const auto& l) { return TransformPlaneAffineLines(2, l, state, lib, host); },
       {{0, 0, 5, 5},
        {100, 10, 105, 15},
        {20, 200, 25, 205},
        {300, 30, 305, 35},
        {40, 400, 45, 405},
        {500, 550, 505, 555}},
       " 0"},
  };
  for (const FailCase& c : cases) {
    host.messages.clear();
    const TransformJobResult r = c.job(PlaneFile(c.common, {{1, 1, 0, 0}}, c.weight));
    EXPECT_FALSE(r.Ok) << c.what;
    EXPECT_TRUE(r.Report.empty()) << c.what;
    ASSERT_EQ(host.messages.size(), 1u) << c.what;
    EXPECT_EQ(host.messages[0].text, UndeterminedParametersMessage()) << c.what;
  }
}

TEST_F(PlaneTransformTest, RefusesAFileThatNoLongerPassesItsCheckAndAMissingLibrary) {
  // Three common points are too few for Affine 2; the count line is missing.
  const std::vector<std::string> shortFile = {"3", "1 A 1 2 3 4", "2 B 5 6 7 8", "3 C 9 1 2 3"};
  TransformJobResult r = TransformPlaneAffineLines(2, shortFile, state, lib, host);
  EXPECT_FALSE(r.Ok);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, DataFileChangedMessage());

  r = TransformPlaneHelmert(0, "/no/such/folder/net.txt", state, lib, host);
  EXPECT_FALSE(r.Ok);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(Tcvn3ToUtf8(host.messages[1].text), "Không có tệp: /no/such/folder/net.txt");

  Library missing("/no/such/folder");
  r = TransformPlaneHelmertLines(0, PlaneFile(kProjCommon, kProjFurther), state, missing, host);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Report.empty());
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_NE(host.messages[2].text.find("/no/such/folder"), std::string::npos);
}

}  // namespace
}  // namespace qv
