/*
 * Checks and computes the spatial seven-parameter transformation of a points file held as text
 * lines. SpatialFault walks the lines once and returns the first fault as a message. The Check
 * functions show that message through the host, and SpatialJob repeats the check before it reads
 * anything, so its later indexing relies on a file that passed. SpatialJob loads the common points
 * into the EngineState coordinate vectors with the centroid in slot 0 and reduces them.
 * SolveSpatial7Param then iterates ptcR and KhuGauss on those same vectors, after which the points
 * are restored, the other points are transformed with Spatial7ParamPoint, and any non-finite value
 * is refused before BuildReport writes the three tables.
 */
#include "spatial_transform.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "apptitle.h"
#include "jobinput.h"
#include "numtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"

namespace qv {

namespace {

constexpr int kReportWidth100 = 100;
constexpr int kTableWidth = 94;
// Cap on least-squares passes: when none of the 100 converges, the solver's loop counter ends at
// 101, which is what it returns.
constexpr int kMaxSolveIterations = 100;

std::string LineLabel(size_t line) { return T("Dòng ") + std::to_string(line); }

// The first fault of the file, or the empty text.
std::string SpatialFault(const std::vector<std::string>& lines) {
  // L counts the lines consumed so far, so line index L is file line L+1. An empty file keeps n16
  // at 0 and is reported as a count of 0 below.
  size_t L = 0;
  std::optional<int16_t> n16 = 0;
  if (!lines.empty()) {
    L = 1;
    n16 = ReadCount16(lines[0]);
  }
  // The fraction test comes before the 16-bit range test, so a count such as 2.5 is named as not
  // whole rather than out of range.
  if (!lines.empty() && CountNotWhole(lines[0])) return LineLabel(1) + CountFractionMessage();
  if (!n16) return T("Dòng 1: số điểm trùng vượt quá giới hạn -32768..32767 !");
  const int n = *n16;
  if (n == 0) return T("Dòng 1: số điểm trùng = 0!");
  // Refuses every n below 3, negatives included. For example, n = 2 gives 6 < 7 and is refused, n
  // = -1 gives -3 < 7 and is refused, and n = 3 gives 9 and passes.
  if (3 * n < 7) return T("Dòng 1: số điểm trùng tối thiểu phải là 3 !");

  std::vector<std::string> fields;
  // `weightField` is the field of a weight, which cannot be negative (0: none).
  auto points = [&](int count, int minFields, int weightField,
                    const std::string& missing) -> std::string {
    // A negative or zero count runs no iteration and passes with nothing checked. This is how a
    // negative count of points to transform gets through.
    for (int k = 1; k <= count; ++k) {
      // The line that should hold point k is absent. Because L lines were consumed, it is named as
      // line L+1.
      if (L >= lines.size()) return LineLabel(L + 1) + missing;
      // L is advanced here, so LineLabel(L) in the messages below names the line just read.
      const int found = SplitDataLine(lines[L++], fields);
      if (found < minFields) return LineLabel(L) + T(": nhập thiếu số!");
      // Fields 1 and 2 (number and name) are free text. Only the fields from 3 up to the last one
      // present must be numbers.
      for (int f = 3; f <= found; ++f) {
        const std::string_view field = FieldAt(fields, found, f);
        if (!IsNumeric(field))
          return LineLabel(L) + T(", phần tử ") + std::to_string(f) + T(": phải là số!");
        // Passing weightField 0 turns this test off, since f starts at 3. Points to transform are
        // checked that way.
        if (f == weightField && LeadingValue(field) < 0)
          return LineLabel(L) + T(", phần tử ") + std::to_string(f) + NegativeWeightMessage();
      }
    }
    return {};
  };

  // A common point needs 8 fields: number, name, three old and three new coordinates. The optional
  // field 9 is its weight.
  if (std::string fault = points(n, 8, 9, T(": nhập thiếu điểm trùng!")); !fault.empty())
    return fault;
  // A file that ends after the common points lacks its points to transform: the
  // count is taken as n, so the first missing line is named.
  int m = n;
  // The count line is read only when a line remains. Otherwise m stays n and the loop below
  // reports the first missing point line.
  if (L < lines.size()) {
    const std::optional<int16_t> m16 = ReadCount16(lines[L++]);
    if (CountNotWhole(lines[L - 1])) return LineLabel(L) + CountFractionMessage();
    if (!m16)
      return LineLabel(L) + T(": số điểm cần tính chuyển vượt quá giới hạn -32768..32767 !");
    m = *m16;
    if (m == 0) return LineLabel(L) + T(": số điểm cần tính chuyển = 0 !") + "\r\n";
  }
  // Points to transform need number, name and X Y Z, and carry no weight.
  return points(m, 5, 0, T(": nhập thiếu điểm cần tính chuyển!"));
}

// One table row. For a common point, Old and New are the file's two coordinate sets. For a
// transformed point, Old is the input and New the computed result.
struct SpatialRow {
  std::string Number, Name;
  double Old[3] = {0, 0, 0}, New[3] = {0, 0, 0};
};

constexpr const char* kAxes[3] = {"X", "Y", "Z"};
// Index 0 is unused so that parameter r reads kParameterNames[r]. "m " is padded for the table
// cell and trimmed by ParameterWhat.
constexpr const char* kParameterNames[8] = {"", "Xo", "Yo", "Zo", "eX", "eY", "eZ", "m "};

// Parameter r (1..7) as the report prints it: rotations in seconds of arc,
// the scale correction as the scale factor.
double PrintedParameter(const std::vector<double>& p, int r) {
  double printed = p[static_cast<size_t>(r)];
  // Parameters 4 to 6 are rotations held in radians and are multiplied by kRho for printing.
  if (r >= 4 && r <= 6) printed *= kRho;
  // The scale correction is printed as the factor 1 + p7. For example, p7 = 0.000002 prints as
  // 1.0000020000.
  if (r == 7) printed += 1;
  return printed;
}

std::string ParameterWhat(int r) {
  return T("tham số ") + std::string(TrimBlanks(kParameterNames[r]));
}

// Builds the old X Y Z cells and then the new ones, each followed by '|'. fit prints each value
// and records any that does not fit its width, naming it with the table number for the notice.
std::string CoordinateCells(FieldRecorder& fit, const SpatialRow& row, const std::string& fmt,
                            int table) {
  // 13 + 1 + 12 + 1 + 12 = 39, the width of each system's header cell, so the columns line up with
  // CoordinateTableHead.
  static constexpr int kWidths[3] = {13, 12, 12};
  std::string cells;
  for (const bool newSystem : {false, true})
    for (int a = 0; a < 3; ++a) {
      cells += fit(1, kWidths[a], (newSystem ? row.New : row.Old)[a], fmt,
                   [&] { return CoordinateWhat(kAxes[a], newSystem, row.Name, table); });
      cells += '|';
    }
  return cells;
}

void CoordinateTableHead(CentredReport& rep) {
  // 1 + 3 + 1 + 8 + 1 + 39 + 1 + 39 + 1 = 94 = kTableWidth, the span of the rules and of every
  // row.
  rep.Centred(Repeat('=', kTableWidth));
  rep.Centred(Join({"|", Blanks(3), "|", Blanks(8), "|", CellC(39, T("Tọa độ trong hệ cũ")), "|",
                    CellC(39, T("Tọa độ trong hệ mới")), "|"}));
  rep.Centred(Join({"|", CellC(3, "STT"), "|", CellC(8, T("Tên điểm")), "|", Repeat('-', 39), "|",
                    Repeat('-', 39), "|"}));
  std::string axes = Join({"|", Blanks(3), "|", Blanks(8), "|"});
  for (int system = 0; system < 2; ++system)
    axes += Join({CellC(13, "X"), "|", CellC(12, "Y"), "|", CellC(12, "Z"), "|"});
  rep.Centred(axes);
  rep.Centred(Repeat('=', kTableWidth));
}

void CoordinateRows(CentredReport& rep, FieldRecorder& fit, const std::vector<SpatialRow>& rows,
                    const std::string& fmt, int table) {
  for (const SpatialRow& row : rows)
    rep.Centred(Join({"|", CellC(3, row.Number), "|", fit.Name(8, row.Name), "|",
                      CoordinateCells(fit, row, fmt, table)}));
}

std::string BuildReport(const std::vector<SpatialRow>& common, const SpatialRow& centroid,
                        const std::vector<double>& p, double sigma,
                        const std::vector<SpatialRow>& transformed, const std::string& fmt,
                        FieldRecorder& fit) {
  CentredReport rep(kReportWidth100);
  const std::string title = T("Kết quả tính chuyển tọa độ không gian theo mô hình 7 tham số");
  rep.Marker();
  rep.Centred(title);
  // The underline is as long as the title's text in bytes.
  rep.Centred(Repeat('-', static_cast<int>(title.size())));
  rep.Marker();
  rep.Centred(T("Bảng 1 - Tọa độ các điểm trùng"));
  rep.Centred(Repeat('-', 30));
  CoordinateTableHead(rep);
  CoordinateRows(rep, fit, common, fmt, 1);
  rep.Centred(Repeat('-', kTableWidth));
  // The centroid row merges the number and name columns: 3 + 1 + 8 = 12, so its coordinate cells
  // fall under the columns above.
  rep.Centred(Join({"|", CellC(12, T("Trọng tâm ")), "|", CoordinateCells(fit, centroid, fmt, 1)}));
  rep.Centred(Repeat('=', kTableWidth));

  ParameterTableHead(rep);
  // Parameters 1 to 7 are printed in converted form (seconds of arc, scale factor) in 20-character
  // cells with ten decimals.
  for (int r = 1; r <= 7; ++r)
    rep.Centred(Join({"|", CellC(7, std::to_string(r)), "|", CellC(12, kParameterNames[r]), "|",
                      fit(1, 20, PrintedParameter(p, r), "0.0000000000 ",
                          [r] { return ParameterWhat(r); }),
                      "|"}));
  ParameterTableFoot(rep, sigma);

  rep.Marker();
  rep.Centred(T("Bảng 3 - Thành quả tọa độ tính chuyển"));
  rep.Centred(Repeat('-', 37));
  CoordinateTableHead(rep);
  CoordinateRows(rep, fit, transformed, fmt, 3);
  rep.Centred(Repeat('=', kTableWidth));
  rep.Empty();
  ReportClosing(rep);
  return rep.Take();
}

// The first coordinate of the rows that is not a finite number, named as the
// report's notice names its cells; empty when there is none.
std::string NotFiniteCoordinate(const std::vector<SpatialRow>& rows, int table) {
  // Scans row by row, old before new and X Y Z within each, which is the order the report prints
  // them in.
  for (const SpatialRow& row : rows)
    for (const bool newSystem : {false, true})
      for (int a = 0; a < 3; ++a)
        if (!std::isfinite((newSystem ? row.New : row.Old)[a]))
          return CoordinateWhat(kAxes[a], newSystem, row.Name, table);
  return {};
}

// The first value the report would print that is not a finite number, in the
// report's order (a parameter before the points it carried); empty when there
// is none. A point far beyond the Earth, or parameters that common points in
// error made large, can overflow where the data themselves are numbers.
std::string FirstNotFinite(const std::vector<SpatialRow>& common, const SpatialRow& centroid,
                           const std::vector<double>& p, double sigma,
                           const std::vector<SpatialRow>& transformed) {
  // Keeps the report's order: table 1 points, the centroid, parameters 1 to 7, the unit-weight
  // error, then table 3. The first non-finite value found is the one named.
  std::string what = NotFiniteCoordinate(common, 1);
  if (what.empty()) what = NotFiniteCoordinate({centroid}, 1);
  for (int r = 1; what.empty() && r <= 7; ++r)
    if (!std::isfinite(PrintedParameter(p, r))) what = ParameterWhat(r);
  if (what.empty() && !std::isfinite(sigma)) what = T("sai số trung phương trọng số đơn vị");
  if (what.empty()) what = NotFiniteCoordinate(transformed, 3);
  return what;
}

TransformJobResult SpatialJob(const std::vector<std::string>& lines, EngineState& state,
                              Library& lib, Host& host, JobClock& clock, double start) {
  // A file that passed the check and has since changed is refused before any indexing. From here
  // on, n >= 3 and every point line exists.
  if (!SpatialFault(lines).empty()) return FailTransform(host, DataFileChangedMessage());

  const int16_t n = ReadCount16(lines[0]).value_or(0);
  // Slot 0 of each vector holds the centroid and slots 1..n the points, which is why the size is
  // n+1.
  const size_t size = static_cast<size_t>(n) + 1;
  // Old coordinates go into KnownX/KnownY/KnownH and new ones into CoordX/CoordY/Heights, the
  // vectors SolveSpatial7Param reads.
  std::vector<double>* olds[3] = {&state.KnownX, &state.KnownY, &state.KnownH};
  std::vector<double>* news[3] = {&state.CoordX, &state.CoordY, &state.Heights};
  state.PointNames.assign(size, std::string());
  for (int a = 0; a < 3; ++a) {
    olds[a]->assign(size, 0.0);
    news[a]->assign(size, 0.0);
  }
  std::vector<double> weights(size, 0.0);
  std::vector<std::string> fields;
  for (int k = 1; k <= n; ++k) {
    const int count = SplitDataLine(lines[static_cast<size_t>(k)], fields);
    state.PointNames[k] = FixedPointName(FieldAt(fields, count, 2));
    for (int a = 0; a < 3; ++a) {
      (*olds[a])[k] = FieldNumber(fields, count, 3 + a);
      (*news[a])[k] = FieldNumber(fields, count, 6 + a);
    }
    // A line with exactly 8 fields has no weight and counts with weight 1.
    weights[k] = count > 8 ? FieldNumber(fields, count, 9) : 1.0;
  }
  // The centroid: the mean shifted by 0.00001 in every coordinate.
  for (int a = 0; a < 6; ++a) {
    std::vector<double>& v = a < 3 ? *olds[a] : *news[a - 3];
    double sum = 0;
    for (int k = 1; k <= n; ++k) sum += v[k];
    // For example, X values 100 and 200 give v[0] = 150.00001, and the reduction below leaves
    // -50.00001 and 49.99999.
    v[0] = sum / n + 0.00001;
    for (int k = 1; k <= n; ++k) v[k] -= v[0];
  }

  TransformJobResult result;
  int32_t iterations = 0;
  try {
    // A failure inside the library ends the job with its own message.
    iterations = SolveSpatial7Param(n, result.Parameters, weights, state, lib);
  } catch (const LibraryError& e) {
    return FailTransform(host, e.what());
  }
  // 0 means no solution: no profile, too few points, or a non-finite result.
  if (iterations == 0) return FailTransform(host, UndeterminedParametersMessage());
  for (int a = 0; a < 6; ++a) {
    std::vector<double>& v = a < 3 ? *olds[a] : *news[a - 3];
    // The centroid is added back so that table 1 shows the file's coordinates, while v[0] keeps
    // the centroid.
    for (int k = 1; k <= n; ++k) v[k] += v[0];
  }

  std::vector<SpatialRow> common;
  for (int k = 1; k <= n; ++k) {
    SpatialRow row;
    row.Number = std::to_string(k);
    // The name as the file gives it: the report cuts a long one and says so.
    const int count = SplitDataLine(lines[static_cast<size_t>(k)], fields);
    row.Name = std::string(FieldAt(fields, count, 2));
    for (int a = 0; a < 3; ++a) {
      row.Old[a] = (*olds[a])[k];
      row.New[a] = (*news[a])[k];
    }
    common.push_back(std::move(row));
  }
  SpatialRow centroid;
  for (int a = 0; a < 3; ++a) {
    centroid.Old[a] = (*olds[a])[0];
    centroid.New[a] = (*news[a])[0];
  }

  std::vector<SpatialRow> transformed;
  // Index n+1 is the (n+2)th line, the count of points to transform. The check guarantees it
  // exists.
  const size_t countLine = size;  // line n+2
  const int16_t m = ReadCount16(lines[countLine]).value_or(0);
  // A negative count passes the check and yields no rows here.
  for (int i = 1; i <= m; ++i) {
    const int count = SplitDataLine(lines[countLine + static_cast<size_t>(i)], fields);
    SpatialRow row;
    row.Number = std::to_string(i);
    row.Name = std::string(FieldAt(fields, count, 2));
    double reduced[3];
    // Each point is reduced by the old centroid, the same reduction the parameters were solved on.
    for (int a = 0; a < 3; ++a) reduced[a] = FieldNumber(fields, count, 3 + a) - centroid.Old[a];
    Spatial7ParamPoint(result.Parameters, reduced[0], reduced[1], reduced[2], row.New[0],
                       row.New[1], row.New[2]);
    for (int a = 0; a < 3; ++a) {
      // The new centroid is added back to the result, and Old is rebuilt from the reduced value
      // for table 3.
      row.New[a] += centroid.New[a];
      row.Old[a] = reduced[a] + centroid.Old[a];
    }
    transformed.push_back(std::move(row));
  }
  // A non-finite value anywhere refuses the whole report and names the first such value.
  if (const std::string what =
          FirstNotFinite(common, centroid, result.Parameters, state.UnitWeightSigma, transformed);
      !what.empty())
    return FailTransform(host, NotFiniteResultMessage(what));

  result.Ok = true;
  // Collects the values and names that do not fit their cells while the report is built. Its
  // Message becomes the job's notice.
  FieldRecorder fit;
  result.Report = BuildReport(common, centroid, result.Parameters, state.UnitWeightSigma,
                              transformed, ValidNDecimal(state.Options.nDecimal), fit);
  result.Notice = fit.Message();
  result.Iterations = iterations;
  // start comes from the caller: RunOnDataFile's time, or the moment TransformSpatial7ParamLines
  // was called.
  result.Seconds = clock.MonotonicSeconds() - start;
  return result;
}

}  // namespace

int CheckSpatialTransformFile(const std::string& dataFile, Host& host) {
  std::vector<std::string> lines;
  // A file that cannot be read is reported through the host and counts as a failed check.
  if (ReadRefusal why; !ReadDataFile(dataFile, lines, why)) {
    host.ShowMessage(ReadRefusalMessage(dataFile, why));
    return 1;
  }
  return CheckSpatialTransformLines(lines, host);
}

int CheckSpatialTransformLines(const std::vector<std::string>& lines, Host& host) {
  const std::string fault = SpatialFault(lines);
  if (fault.empty()) return 0;
  host.ShowMessage(fault);
  return 1;
}

// Linear in p1..p7, with p[0] unused. The caller adds the new centroid to X Y Z afterwards.
void Spatial7ParamPoint(const std::vector<double>& p, double x, double y, double z, double& X,
                        double& Y, double& Z) {
  X = x + p[1] + p[7] * x + p[6] * y - p[5] * z;
  Y = y + p[2] + p[7] * y - p[6] * x + p[4] * z;
  Z = z + p[3] + p[7] * z + p[5] * x - p[4] * y;
}

int32_t SolveSpatial7Param(int16_t n, std::vector<double>& parameters,
                           const std::vector<double>& weights, EngineState& state, Library& lib) {
  constexpr int32_t u = 7;
  // Entry 0 of parameters is unused, so p[r] is parameter r for r = 1 to 7.
  parameters.assign(u + 1, 0.0);
  std::vector<double> previous(u + 1, 0.0);
  state.NumUnknowns = u;
  state.EquationIndex.assign(u + 1, 0);
  // Coefficient slot i goes to column i+1. The eighth slot, which holds the misclosure, therefore
  // maps to column u+1.
  for (int32_t i = 0; i <= u; ++i) state.EquationIndex[static_cast<size_t>(i)] = i + 1;
  state.EquationCoefficients.assign(u + 1, 0.0);
  const ProfileResult profile = state.BuildProfileIndex(0, lib);
  if (!profile) return 0;
  // need is computed with n clamped at 0, so a negative n never becomes a huge size_t. The n < 1
  // test then returns 0.
  const size_t need = static_cast<size_t>(std::max<int16_t>(n, 0)) + 1;
  if (n < 1) return 0;
  const std::vector<double>* inputs[] = {&weights,      &state.KnownX, &state.KnownY, &state.KnownH,
                                         &state.CoordX, &state.CoordY, &state.Heights};
  // Every input vector must hold slots 0..n, or nothing is solved.
  for (const std::vector<double>* v : inputs)
    if (v->size() < need) return 0;

  std::vector<double>& coef = state.EquationCoefficients;
  const std::vector<double>& p = parameters;
  double pvv = 0;
  int32_t j = 1;
  for (; j <= kMaxSolveIterations; ++j) {
    // The normal matrix is rebuilt from zero on each pass, with the equations formed at the
    // current parameters.
    state.NormalMatrix.assign(static_cast<size_t>(profile.size) + 1, 0.0);
    for (int k = 1; k <= n; ++k) {
      const double x = state.KnownX[k], y = state.KnownY[k], z = state.KnownH[k];
      // The X equation: its derivatives with respect to Xo, Yo, Zo, eX, eY, eZ and m, then the
      // model at the current p minus the observed new X.
      coef = {1, 0, 0, 0, -z, y, x, x + (p[1] - z * p[5] + y * p[6] + p[7] * x) - state.CoordX[k]};
      // Each of the three equations per point goes to ptcR with that point's weight, so a weight
      // of 0 leaves the point out.
      lib.ptcR(weights[k], u + 1, state.EquationIndex.data(), coef.data(),
               state.ProfileIndex.data(), state.NormalMatrix.data());
      coef = {0, 1, 0, z, 0, -x, y, y + (z * p[4] + p[2] - x * p[6] + p[7] * y) - state.CoordY[k]};
      lib.ptcR(weights[k], u + 1, state.EquationIndex.data(), coef.data(),
               state.ProfileIndex.data(), state.NormalMatrix.data());
      coef = {0, 0, 1, -y, x, 0, z, z + (p[3] - y * p[4] + x * p[5] + p[7] * z) - state.Heights[k]};
      lib.ptcR(weights[k], u + 1, state.EquationIndex.data(), coef.data(),
               state.ProfileIndex.data(), state.NormalMatrix.data());
    }
    // KhuGauss returns pvv. A NaN or infinity there ends the solve with 0.
    pvv = lib.KhuGauss(u, state.ProfileIndex.data(), state.NormalMatrix.data());
    if (!std::isfinite(pvv)) return 0;
    state.UnitWeightSigma = pvv;
    bool converged = true;
    for (int32_t r = 1; r <= u; ++r) {
      const double x = state.SolutionValue(r);
      if (!std::isfinite(x)) return 0;
      parameters[static_cast<size_t>(r)] += x;
      // Converged only when every parameter moved by less than 0.00001 since the last pass. The
      // negated test makes a NaN count as not converged.
      if (!(std::fabs(parameters[static_cast<size_t>(r)] - previous[static_cast<size_t>(r)]) <
            0.00001))
        converged = false;
    }
    if (converged) break;
    previous = parameters;
  }
  // The final unit-weight error comes from the last pvv, with 3 equations per point, n points and
  // u unknowns.
  state.UnitWeightSigma = UnitWeightError(pvv, 3, weights, n, u);
  // j is the pass that converged, or 101 after 100 passes without convergence.
  return j;
}

TransformJobResult TransformSpatial7Param(const std::string& dataFile, EngineState& state,
                                          Library& lib, Host& host, JobClock& clock) {
  return RunOnDataFile(dataFile, host, clock,
                       [&](const std::vector<std::string>& lines, double start) {
                         return SpatialJob(lines, state, lib, host, clock, start);
                       });
}

TransformJobResult TransformSpatial7ParamLines(const std::vector<std::string>& lines,
                                               EngineState& state, Library& lib, Host& host,
                                               JobClock& clock) {
  // Lines given directly are timed from this call.
  return SpatialJob(lines, state, lib, host, clock, clock.MonotonicSeconds());
}

}  // namespace qv
