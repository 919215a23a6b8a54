/*
 * Fits plane transformations between the old and new coordinates of common points read from text
 * lines, applies them to the further points and builds a text report of three tables. A job checks
 * the lines for its method, loads the common points into the engine state's point arrays (index 0
 * kept free, and filled with the centroid by the affine job) and hands them to a solver. Both
 * solvers iterate: each pass clears the normal matrix, adds two weighted observation rows per
 * point through the library's ptcR, eliminates with KhuGauss and adds the corrections to the
 * parameters until they settle or 100 passes are spent. PrepareSystem must run before any AddRow
 * or Eliminate, because it sets the unknown count, the work row and the profile those calls read.
 * The job fills a PlaneReportData for BuildPlaneReport, whose FieldRecorder message becomes the
 * result's notice.
 */
#include "plane_transform.h"

#include <algorithm>
#include <cmath>

#include "apptitle.h"
#include "numtext.h"
#include "plane_check.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"

namespace qv {

namespace {

constexpr int kReportWidth76 = 76;
// Matches the coordinate table's cells: 1+3+1+8+1 for number and name, then 13+1+12+1 for each of
// the two systems, which is 14+27+27 = 68.
constexpr int kTableWidth = 68;
// A solver that spends every pass without converging leaves its counter at 101, which it returns.
constexpr int kMaxSolveIterations = 100;

// One row of a coordinate table.
struct PlaneRow {
  std::string Number, Name;
  // x and y are the old system, X and Y the new one.
  double x = 0, y = 0, X = 0, Y = 0;
};

// One line of the parameter table; Pattern is the number format handed to the field recorder for
// Value.
struct ParameterRow {
  std::string Name;
  double Value = 0;
  std::string Pattern;
};

// What a plane report shows; the frame is the same for every method.
struct PlaneReportData {
  std::string Title;
  // The common points as read, not reduced to their centroid.
  std::vector<PlaneRow> Common;
  // Only the affine job sets this; the Helmert report has no centroid row.
  bool HasCentroid = false;
  PlaneRow Centroid;
  std::vector<ParameterRow> Parameters;
  double Sigma = 0;
  // The further points, each with its old coordinates and the computed new ones.
  std::vector<PlaneRow> Transformed;
};

void CoordinateTableHead(CentredReport& rep) {
  rep.Centred(Repeat('=', kTableWidth));
  // Each system's 26 columns are split below into 13 for X, 1 for the bar and 12 for Y.
  rep.Centred(Join({"|", Blanks(3), "|", Blanks(8), "|", CellC(26, T("Tọa độ trong hệ cũ")), "|",
                    CellC(26, T("Tọa độ trong hệ mới")), "|"}));
  rep.Centred(Join({"|", CellC(3, "STT"), "|", CellC(8, T("Tên điểm")), "|", Repeat('-', 26), "|",
                    Repeat('-', 26), "|"}));
  rep.Centred(Join({"|", Blanks(3), "|", Blanks(8), "|", CellC(13, "X"), "|", CellC(12, "Y"), "|",
                    CellC(13, "X"), "|", CellC(12, "Y"), "|"}));
  rep.Centred(Repeat('=', kTableWidth));
}

std::string CoordinateCells(FieldRecorder& fit, const PlaneRow& row, const std::string& fmt,
                            int table) {
  auto cell = [&](int width, double v, const char* axis, bool newSystem) {
    // The lambda names the field (axis, system, point and table) for the recorder to use in its
    // message.
    return fit(1, width, v, fmt, [&] { return CoordinateWhat(axis, newSystem, row.Name, table); });
  };
  return Join({cell(13, row.x, "X", false), "|", cell(12, row.y, "Y", false), "|",
               cell(13, row.X, "X", true), "|", cell(12, row.Y, "Y", true), "|"});
}

void CoordinateRows(CentredReport& rep, FieldRecorder& fit, const std::vector<PlaneRow>& rows,
                    const std::string& fmt, int table) {
  for (const PlaneRow& row : rows)
    rep.Centred(Join({"|", CellC(3, row.Number), "|", fit.Name(8, row.Name), "|",
                      CoordinateCells(fit, row, fmt, table)}));
}

std::string BuildPlaneReport(const PlaneReportData& d, const std::string& fmt,
                             FieldRecorder& fit) {
  CentredReport rep(kReportWidth76);
  rep.Marker();
  rep.Centred(d.Title);
  rep.Centred(Repeat('-', static_cast<int>(d.Title.size())));
  rep.Marker();
  rep.Centred(T("Bảng 1 - Tọa độ các điểm trùng"));
  rep.Centred(Repeat('-', 30));
  CoordinateTableHead(rep);
  CoordinateRows(rep, fit, d.Common, fmt, 1);
  if (d.HasCentroid) {
    rep.Centred(Repeat('-', kTableWidth));
    // A 12-wide cell stands in for the number and name cells and the bar between them (3+1+8), so
    // the coordinate cells stay aligned with the rows above.
    rep.Centred(Join({"|", CellC(12, T("Trọng tâm ")), "|", CoordinateCells(fit, d.Centroid, fmt, 1)}));
  }
  rep.Centred(Repeat('=', kTableWidth));

  // The parameters are numbered from 1 in the first column, whatever their index in the solution
  // vector.
  ParameterTableHead(rep);
  for (size_t r = 0; r < d.Parameters.size(); ++r)
    rep.Centred(Join({"|", CellC(7, std::to_string(r + 1)), "|", CellC(12, d.Parameters[r].Name),
                      "|",
                      fit(1, 20, d.Parameters[r].Value, d.Parameters[r].Pattern,
                          [&] { return T("tham số ") + std::string(TrimBlanks(d.Parameters[r].Name)); }),
                      "|"}));
  ParameterTableFoot(rep, d.Sigma);

  rep.Marker();
  rep.Centred(T("Bảng 3 - Thành quả tọa độ tính chuyển"));
  rep.Centred(Repeat('-', 37));
  CoordinateTableHead(rep);
  CoordinateRows(rep, fit, d.Transformed, fmt, 3);
  rep.Centred(Repeat('=', kTableWidth));
  rep.Empty();
  rep.Empty();
  ReportClosing(rep);
  return rep.Take();
}

// The work row 0..u with indices 1..u+1, the profile of a full triangle; false
// when the profile is refused.
bool PrepareSystem(int32_t u, EngineState& state, Library& lib, int32_t& size) {
  state.NumUnknowns = u;
  state.EquationIndex.assign(static_cast<size_t>(u) + 1, 0);
  state.EquationCoefficients.assign(static_cast<size_t>(u) + 1, 0.0);
  // Position i of the work row goes to column i+1, so unknowns 1..u sit at positions 0..u-1 and
  // position u feeds column u+1, the constant term.
  for (int32_t i = 0; i <= u; ++i) state.EquationIndex[static_cast<size_t>(i)] = i + 1;
  const ProfileResult profile = state.BuildProfileIndex(0, lib);
  size = profile.size;
  return profile.ok;
}

// Accumulates the current work row, with this weight, into the normal matrix through the profile;
// ptcR reads NumUnknowns+1 columns, so the row must include its constant term.
void AddRow(double weight, EngineState& state, Library& lib) {
  lib.ptcR(weight, state.NumUnknowns + 1, state.EquationIndex.data(),
           state.EquationCoefficients.data(), state.ProfileIndex.data(), state.NormalMatrix.data());
}

// [pvv] of the elimination; false when the system is singular or the solution
// is not finite.
bool Eliminate(EngineState& state, Library& lib, double& pvv) {
  pvv = lib.KhuGauss(state.NumUnknowns, state.ProfileIndex.data(), state.NormalMatrix.data());
  if (!std::isfinite(pvv)) return false;
  // Every correction 1..NumUnknowns is checked as well, not just pvv.
  for (int32_t r = 1; r <= state.NumUnknowns; ++r)
    if (!std::isfinite(state.SolutionValue(r))) return false;
  return true;
}

// Term t (1..10) of the polynomials: 1, x, y, x², y², xy, x³, y³, x²y, xy².
void Terms(double x, double y, double* terms) {
  // Index 0 is left unused so that term t sits at index t; callers pass an array of 11.
  terms[1] = 1;
  terms[2] = x;
  terms[3] = y;
  terms[4] = x * x;
  terms[5] = y * y;
  terms[6] = x * y;
  terms[7] = x * x * x;
  terms[8] = y * y * y;
  terms[9] = x * x * y;
  terms[10] = x * y * y;
}

// Sums only the first K terms. For K = 3: X = p1 + p3·x + p5·y and Y = p2 + p4·x + p6·y.
void AffinePoint(int K, const std::vector<double>& p, double x, double y, double& X, double& Y) {
  double terms[11];
  Terms(x, y, terms);
  X = 0;
  Y = 0;
  for (int t = 1; t <= K; ++t) {
    X += p[static_cast<size_t>(2 * t - 1)] * terms[t];
    Y += p[static_cast<size_t>(2 * t)] * terms[t];
  }
}

int32_t SolveAffine(int K, int16_t n, std::vector<double>& parameters,
                    const std::vector<double>& weights, EngineState& state, Library& lib) {
  const int32_t u = 2 * K;
  parameters.assign(static_cast<size_t>(u) + 1, 0.0);
  std::vector<double> previous(static_cast<size_t>(u) + 1, 0.0);
  int32_t size = 0;
  if (!PrepareSystem(u, state, lib, size)) return 0;
  // These checks run after PrepareSystem, so NumUnknowns and the work row are already set even
  // when the input is refused.
  if (n < 1 || weights.size() <= static_cast<size_t>(n) ||
      state.KnownX.size() <= static_cast<size_t>(n) ||
      state.KnownY.size() <= static_cast<size_t>(n) ||
      state.CoordX.size() <= static_cast<size_t>(n) ||
      state.CoordY.size() <= static_cast<size_t>(n))
    return 0;

  std::vector<double>& coef = state.EquationCoefficients;
  double pvv = 0;
  int32_t j = 1;
  for (; j <= kMaxSolveIterations; ++j) {
    // Zeroed each pass because the rows are rebuilt around the current parameters, not added to
    // the previous pass.
    state.NormalMatrix.assign(static_cast<size_t>(size) + 1, 0.0);
    for (int k = 1; k <= n; ++k) {
      double terms[11];
      Terms(state.KnownX[k], state.KnownY[k], terms);
      // X row on the odd parameters, then Y row on the even ones.
      for (int axis = 0; axis < 2; ++axis) {
        // Each row sets only K coefficients and the constant, so stale entries from the other axis
        // must be cleared. For K = 3 and axis 0, positions 0, 2, 4 (unknowns 1, 3, 5) get 1, x, y;
        // for axis 1, positions 1, 3, 5.
        std::fill(coef.begin(), coef.end(), 0.0);
        double model = 0;
        for (int t = 1; t <= K; ++t) {
          coef[static_cast<size_t>(2 * t - 2 + axis)] = terms[t];
          model += parameters[static_cast<size_t>(2 * t - 1 + axis)] * terms[t];
        }
        // The constant term is the misclosure: the model at the current parameters less the
        // observed new coordinate.
        coef[static_cast<size_t>(u)] = model - (axis == 0 ? state.CoordX[k] : state.CoordY[k]);
        AddRow(weights[k], state, lib);
      }
    }
    if (!Eliminate(state, lib, pvv)) return 0;
    // A provisional value; on success it is replaced below by the unit-weight error.
    state.UnitWeightSigma = pvv;
    bool converged = true;
    for (int32_t r = 1; r <= u; ++r) {
      double& p = parameters[static_cast<size_t>(r)];
      p += state.SolutionValue(r);
      if (!std::isfinite(p)) return 0;
      // Converged only when every parameter moved by less than 1 since the previous pass; previous
      // starts at zero, so after the first pass this compares the parameters themselves.
      if (!(std::fabs(p - previous[static_cast<size_t>(r)]) < 1)) converged = false;
    }
    if (converged) break;
    previous = parameters;
  }
  state.UnitWeightSigma = UnitWeightError(pvv, 2, weights, n, u);
  return j;
}

// The common points of the file, as the plane jobs read them into the tables.
int16_t ReadCommonPoints(const std::vector<std::string>& lines, EngineState& state,
                         std::vector<double>& weights) {
  const int16_t n = ReadCount16(lines.at(0)).value_or(0);
  // One slot more than points, so points occupy 1..n and index 0 stays free for the centroid.
  const size_t size = static_cast<size_t>(std::max<int16_t>(n, 0)) + 1;
  state.PointNames.assign(size, std::string());
  state.CoordX.assign(size, 0.0);
  state.CoordY.assign(size, 0.0);
  state.KnownX.assign(size, 0.0);
  state.KnownY.assign(size, 0.0);
  weights.assign(size, 0.0);
  std::vector<std::string> fields;
  for (int k = 1; k <= n; ++k) {
    const int count = SplitDataLine(lines.at(static_cast<size_t>(k)), fields);
    state.PointNames[k] = FixedPointName(FieldAt(fields, count, 2));
    state.KnownX[k] = FieldNumber(fields, count, 3);
    state.KnownY[k] = FieldNumber(fields, count, 4);
    state.CoordX[k] = FieldNumber(fields, count, 5);
    state.CoordY[k] = FieldNumber(fields, count, 6);
    // The weight is field 7 when present, otherwise 1.
    weights[k] = count > 6 ? FieldNumber(fields, count, 7) : 1.0;
  }
  return n;
}

// The rows of the common points, each with its name as the file gives it (the
// report cuts a long one and says so).
std::vector<PlaneRow> CommonRows(const std::vector<std::string>& lines, const EngineState& state,
                                 int16_t n) {
  std::vector<PlaneRow> rows;
  std::vector<std::string> fields;
  for (int k = 1; k <= n; ++k) {
    const int count = SplitDataLine(lines.at(static_cast<size_t>(k)), fields);
    // The name is taken from the line again, not from PointNames, so the report gets it uncut.
    rows.push_back({std::to_string(k), std::string(FieldAt(fields, count, 2)), state.KnownX[k],
                    state.KnownY[k], state.CoordX[k], state.CoordY[k]});
  }
  return rows;
}

// The further points (after the common points and their count line), each
// carried by `carry`(x, y, X, Y).
template <class Carry>
std::vector<PlaneRow> TransformedRows(const std::vector<std::string>& lines, int16_t n,
                                      Carry carry) {
  std::vector<PlaneRow> rows;
  // The further points' count sits on the line right after the n point lines; without that line
  // there are no further points.
  const size_t countLine = static_cast<size_t>(n) + 1;
  const int16_t m = countLine < lines.size() ? ReadCount16(lines[countLine]).value_or(0) : 0;
  std::vector<std::string> fields;
  for (int i = 1; i <= m; ++i) {
    const int count = SplitDataLine(lines.at(countLine + static_cast<size_t>(i)), fields);
    PlaneRow row;
    row.Number = std::to_string(i);
    row.Name = std::string(FieldAt(fields, count, 2));
    row.x = FieldNumber(fields, count, 3);
    row.y = FieldNumber(fields, count, 4);
    // The carry may alter x and y while it works but must leave them as they came, since they are
    // shown as the old coordinates.
    carry(row.x, row.y, row.X, row.Y);
    rows.push_back(std::move(row));
  }
  return rows;
}

TransformJobResult AffineJob(int32_t kind, const std::vector<std::string>& lines,
                             EngineState& state, Library& lib, Host& host, JobClock& clock,
                             double start) {
  static constexpr int32_t kCodes[] = {kPlaneAffine1, kPlaneAffine2, kPlaneAffine3};
  // kind is checked before it indexes kCodes, where kind k selects entry k-1.
  if (kind < 1 || kind > 3)
    return FailTransform(host, T("Phương pháp Affine không hợp lệ: ") + std::to_string(kind));
  std::string checkReport;
  // A nonzero result from the plane check for this method's code ends the job with the
  // changed-file message.
  if (CheckPlaneTransformLines(checkReport, kCodes[kind - 1], lines) != 0)
    return FailTransform(host, DataFileChangedMessage());

  std::vector<double> weights;
  const int16_t n = ReadCommonPoints(lines, state, weights);
  std::vector<double>* arrays[] = {&state.KnownX, &state.KnownY, &state.CoordX, &state.CoordY};
  // The centroid: the mean shifted by 0.00001 in every coordinate.
  for (std::vector<double>* a : arrays) {
    double sum = 0;
    for (int k = 1; k <= n; ++k) sum += (*a)[k];
    (*a)[0] = sum / n + 0.00001;
    // Index 0 is excluded from the sum and the shift, so it keeps the centroid. Example: KnownX
    // 100 and 200 give a centroid of 150.00001 and reduced values of -50.00001 and 49.99999.
    for (int k = 1; k <= n; ++k) (*a)[k] -= (*a)[0];
  }

  TransformJobResult result;
  int32_t iterations = 0;
  try {
    switch (kind) {
      case 1:
        iterations = SolveAffine1(n, result.Parameters, weights, state, lib);
        break;
      case 2:
        iterations = SolveAffine2(n, result.Parameters, weights, state, lib);
        break;
      default:
        iterations = SolveAffine3(n, result.Parameters, weights, state, lib);
        break;
    }
  } catch (const LibraryError& e) {
    return FailTransform(host, e.what());
  }
  if (iterations == 0) return FailTransform(host, UndeterminedParametersMessage());
  // Undoes the reduction, so the common-point table shows the coordinates as read (back to 100 and
  // 200 in the example above).
  for (std::vector<double>* a : arrays)
    for (int k = 1; k <= n; ++k) (*a)[k] += (*a)[0];

  // The term count for each order: 3, 6 or 10 terms, that is 6, 12 or 20 parameters.
  const int K = kind == 1 ? 3 : kind == 2 ? 6 : 10;
  PlaneReportData d;
  d.Title = T("Kết quả tính chuyển tọa độ phẳng theo phương pháp Affine ") + std::to_string(kind);
  d.Common = CommonRows(lines, state, n);
  d.HasCentroid = true;
  d.Centroid = {"", "", state.KnownX[0], state.KnownY[0], state.CoordX[0], state.CoordY[0]};
  // Starts at 1 because index 0 of the solution vector is unused; the parameters are listed as
  // U(1)..U(2K).
  for (size_t r = 1; r < result.Parameters.size(); ++r)
    d.Parameters.push_back(
        {"U(" + std::to_string(r) + ")", result.Parameters[r], "0.0000000  "});
  d.Sigma = state.UnitWeightSigma;
  const double x0 = state.KnownX[0], y0 = state.KnownY[0];
  const double X0 = state.CoordX[0], Y0 = state.CoordY[0];
  d.Transformed = TransformedRows(lines, n, [&](double& x, double& y, double& X, double& Y) {
    // Further points are reduced by the old centroid before the polynomial, which was fitted on
    // reduced coordinates, and the new centroid is added to the result.
    x -= x0;
    y -= y0;
    AffinePoint(K, result.Parameters, x, y, X, Y);
    X += X0;
    Y += Y0;
    // Restores x and y so that the row keeps the old coordinates as read.
    x += x0;
    y += y0;
  });

  result.Ok = true;
  FieldRecorder fit;
  result.Report = BuildPlaneReport(d, ValidNDecimal(state.Options.nDecimal), fit);
  result.Notice = fit.Message();
  result.Iterations = iterations;
  result.Seconds = clock.MonotonicSeconds() - start;
  return result;
}

TransformJobResult HelmertJob(double scaleWeight, const std::vector<std::string>& lines,
                              EngineState& state, Library& lib, Host& host, JobClock& clock,
                              double start) {
  std::string checkReport;
  if (CheckPlaneTransformLines(checkReport, kPlaneHelmert, lines) != 0)
    return FailTransform(host, DataFileChangedMessage());

  std::vector<double> weights;
  const int16_t n = ReadCommonPoints(lines, state, weights);
  // These are only initial values; the solver sets its own start values.
  double Xo = 0, Yo = 0, m = 1, phi = 0;
  int32_t iterations = 0;
  try {
    iterations = SolveHelmert2D(scaleWeight, n, Xo, Yo, m, phi, weights, state, lib);
  } catch (const LibraryError& e) {
    return FailTransform(host, e.what());
  }
  if (iterations == 0) return FailTransform(host, UndeterminedParametersMessage());

  TransformJobResult result;
  // Index 0 is left unused so that the layout is 1-based like the affine parameters.
  result.Parameters = {0, Xo, Yo, phi, m};
  PlaneReportData d;
  d.Title = T("Kết quả tính chuyển tọa độ phẳng theo phương pháp Helmert");
  d.Common = CommonRows(lines, state, n);
  d.Parameters = {{"Xo", Xo, "0.0000000  "},
                  {"Yo", Yo, "0.0000000  "},
                  {"Goc phi", phi * kRho, "0.0000000\" "},
                  {"m ", m, "0.0000000  "}};
  d.Sigma = state.UnitWeightSigma;
  // Helmert works on the coordinates as read, so the further points are not reduced.
  d.Transformed = TransformedRows(lines, n, [&](double& x, double& y, double& X, double& Y) {
    HelmertPoint(Xo, Yo, m, phi, x, y, X, Y);
  });

  result.Ok = true;
  FieldRecorder fit;
  result.Report = BuildPlaneReport(d, ValidNDecimal(state.Options.nDecimal), fit);
  result.Notice = fit.Message();
  result.Iterations = iterations;
  result.Seconds = clock.MonotonicSeconds() - start;
  return result;
}

}  // namespace

int32_t SolveAffine1(int16_t n, std::vector<double>& parameters, const std::vector<double>& weights,
                     EngineState& state, Library& lib) {
  return SolveAffine(3, n, parameters, weights, state, lib);
}

int32_t SolveAffine2(int16_t n, std::vector<double>& parameters, const std::vector<double>& weights,
                     EngineState& state, Library& lib) {
  return SolveAffine(6, n, parameters, weights, state, lib);
}

int32_t SolveAffine3(int16_t n, std::vector<double>& parameters, const std::vector<double>& weights,
                     EngineState& state, Library& lib) {
  return SolveAffine(10, n, parameters, weights, state, lib);
}

void HelmertPoint(double Xo, double Yo, double m, double phi, double x, double y, double& X,
                  double& Y) {
  const double c = std::cos(phi), s = std::sin(phi);
  X = Xo + m * (x * c - y * s);
  Y = Yo + m * (x * s + y * c);
}

int32_t SolveHelmert2D(double scaleWeight, int16_t n, double& Xo, double& Yo, double& m,
                       double& phi, const std::vector<double>& weights, EngineState& state,
                       Library& lib) {
  int32_t size = 0;
  if (!PrepareSystem(4, state, lib, size)) return 0;
  if (n < 2 || weights.size() <= static_cast<size_t>(n) ||
      state.KnownX.size() <= static_cast<size_t>(n) ||
      state.KnownY.size() <= static_cast<size_t>(n) ||
      state.CoordX.size() <= static_cast<size_t>(n) ||
      state.CoordY.size() <= static_cast<size_t>(n))
    return 0;

  // The start rotation: the direction from common point 1 to 2 in the new system
  // less the same direction in the old one, each in [0, 2π).
  const auto direction = [](const std::vector<double>& X, const std::vector<double>& Y) {
    return IntoTurn(AzimuthOf(Y[2] - Y[1], X[2] - X[1]));
  };
  Xo = 0;
  Yo = 0;
  m = 1;
  // Needs points 1 and 2, hence the n >= 2 check above.
  phi = direction(state.CoordX, state.CoordY) - direction(state.KnownX, state.KnownY);
  double previous[4] = {0, 0, 0, 0};  // Xo, Yo, φ, m

  std::vector<double>& coef = state.EquationCoefficients;
  double pvv = 0;
  int32_t j = 1;
  for (; j <= kMaxSolveIterations; ++j) {
    state.NormalMatrix.assign(static_cast<size_t>(size) + 1, 0.0);
    // The rows are linearised at the current phi, m, Xo and Yo; the columns are the partial
    // derivatives with respect to Xo, Yo, phi and m, and the fifth entry is the misclosure.
    const double c = std::cos(phi), s = std::sin(phi);
    for (int k = 1; k <= n; ++k) {
      const double x = state.KnownX[k], y = state.KnownY[k];
      const double turnedX = x * c - y * s, turnedY = x * s + y * c;
      // Five entries, matching the work row of u+1 = 5 set up by PrepareSystem(4).
      coef = {1, 0, -m * turnedY, turnedX, Xo + m * turnedX - state.CoordX[k]};
      AddRow(weights[k], state, lib);
      coef = {0, 1, m * turnedX, turnedY, Yo + m * turnedY - state.CoordY[k]};
      AddRow(weights[k], state, lib);
    }
    // Added after all the rows and before elimination, so a large weight pulls m's correction
    // toward zero and keeps m at its start value of 1.
    state.NormalMatrix[static_cast<size_t>(state.ProfileIndex[4])] += scaleWeight;
    if (!Eliminate(state, lib, pvv)) return 0;
    state.UnitWeightSigma = pvv;
    Xo += state.SolutionValue(1);
    Yo += state.SolutionValue(2);
    phi += state.SolutionValue(3);
    m += state.SolutionValue(4);
    if (!std::isfinite(Xo) || !std::isfinite(Yo) || !std::isfinite(phi) || !std::isfinite(m))
      return 0;
    // The shifts must settle to within 0.0005, the angle's change after scaling by kRho likewise,
    // and the scale's to within 0.00001.
    const bool converged =
        std::fabs(Xo - previous[0]) <= 0.0005 && std::fabs(Yo - previous[1]) <= 0.0005 &&
        std::fabs(phi - previous[2]) * kRho <= 0.0005 && std::fabs(m - previous[3]) <= 0.00001;
    if (converged) break;
    previous[0] = Xo;
    previous[1] = Yo;
    previous[2] = phi;
    previous[3] = m;
  }
  // A held scale is no parameter of the solution: three remain.
  state.UnitWeightSigma = UnitWeightError(pvv, 2, weights, n, scaleWeight > 0 ? 3 : 4);
  return j;
}

TransformJobResult TransformPlaneAffine(int32_t kind, const std::string& dataFile,
                                        EngineState& state, Library& lib, Host& host,
                                        JobClock& clock) {
  // RunOnDataFile supplies the file's lines and the start time; the reported Seconds run from that
  // start.
  return RunOnDataFile(dataFile, host, clock,
                       [&](const std::vector<std::string>& lines, double start) {
                         return AffineJob(kind, lines, state, lib, host, clock, start);
                       });
}

TransformJobResult TransformPlaneAffineLines(int32_t kind, const std::vector<std::string>& lines,
                                             EngineState& state, Library& lib, Host& host,
                                             JobClock& clock) {
  // The clock starts at the call, since there is no file to read.
  return AffineJob(kind, lines, state, lib, host, clock, clock.MonotonicSeconds());
}

TransformJobResult TransformPlaneHelmert(double scaleWeight, const std::string& dataFile,
                                         EngineState& state, Library& lib, Host& host,
                                         JobClock& clock) {
  return RunOnDataFile(dataFile, host, clock,
                       [&](const std::vector<std::string>& lines, double start) {
                         return HelmertJob(scaleWeight, lines, state, lib, host, clock, start);
                       });
}

TransformJobResult TransformPlaneHelmertLines(double scaleWeight,
                                              const std::vector<std::string>& lines,
                                              EngineState& state, Library& lib, Host& host,
                                              JobClock& clock) {
  return HelmertJob(scaleWeight, lines, state, lib, host, clock, clock.MonotonicSeconds());
}

}  // namespace qv
