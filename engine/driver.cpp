#include "driver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "numtext.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {

namespace {

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// [pvv] counts as 0 up to this fraction of the sum of w·m² over the
// observations, m being the size of the numbers each free term is the
// difference of: residuals below 1e-12 of those numbers are rounding.
constexpr double kRoundingLevel = 1e-24;

// Shifts that differ by no more than this fraction count as equal.
constexpr double kEqualShiftTolerance = 1e-9;

std::string OutOfMemoryMessage() {
  return T("Không đủ bộ nhớ cho ma trận hệ phương trình chuẩn.");
}

}  // namespace

double DistanceFromCentralMeridian(double Y) {
  return std::fabs(RealMod(Y, kZoneNumberUnit) - kFalseEasting);
}

std::string SingularSystemMessage() {
  return T("Hệ phương trình chuẩn suy biến: lưới không xác định được (thiếu số liệu hoặc thiếu "
           "điểm gốc).");
}

int32_t LinkNeighbours(int32_t a, int32_t b, std::vector<std::vector<int32_t>>& lists) {
  if (a < 0 || b < 0) throw std::out_of_range("LinkNeighbours: negative point index");
  const size_t needed = static_cast<size_t>(std::max(a, b)) + 1;
  if (lists.size() < needed) lists.resize(needed);
  for (int32_t p : {a, b}) {
    if (lists[p].empty()) lists[p].push_back(p);
  }
  std::vector<int32_t>& la = lists[a];
  if (std::find(la.begin(), la.end(), b) == la.end()) la.push_back(b);
  std::vector<int32_t>& lb = lists[b];
  auto it = std::find(lb.begin(), lb.end(), a);
  if (it != lb.end()) return static_cast<int32_t>(it - lb.begin());
  lb.push_back(a);
  return -1;
}

void SortNeighboursByAzimuth(Library& lib, int32_t numPoints,
                             std::vector<std::vector<int32_t>>& lists,
                             const std::vector<double>& X, const std::vector<double>& Y) {
  std::vector<double> az;
  const int32_t last = static_cast<int32_t>(
      std::min<int64_t>(numPoints, static_cast<int64_t>(lists.size()) - 1));
  for (int32_t p = 1; p <= last; ++p) {
    std::vector<int32_t>& list = lists[p];
    if (list.size() < 3) continue;  // at most one neighbour: nothing to order
    const size_t m = list.size() - 1;
    az.assign(m + 1, 0.0);
    for (size_t e = 1; e <= m; ++e) {
      double S = 0;
      lib.dSA(list[0], list[e], &S, &az[e], X.data(), Y.data());
    }
    for (size_t e = 1; e < m; ++e) {
      for (size_t f = e + 1; f <= m; ++f) {
        if (az[e] > az[f]) {
          std::swap(az[e], az[f]);
          std::swap(list[e], list[f]);
        }
      }
    }
  }
}

void Driver::SetSystemSize() {
  const int64_t N = static_cast<int64_t>(s_.NumNewPoints) + s_.NumKnownPoints;
  const int32_t K = std::max(s_.NumKnownPoints, 0);
  const bool free = s_.Options.AdjustMethod == 1;
  if (s_.Options.NetworkType == 1) {
    s_.NumUnknowns = Saturate(N);
    s_.NumEquations = Saturate(static_cast<int64_t>(s_.NumHeightDiffs) + (free ? 0 : K));
    s_.DatumDefect = free ? 1 : 0;
  } else {
    const int64_t observations =
        static_cast<int64_t>(s_.NumAngles) + s_.NumDistances + s_.NumAzimuths;
    const int64_t n = 2 * N;
    s_.NumUnknowns = n > std::numeric_limits<int32_t>::max() ? -1 : Saturate(n);
    s_.NumEquations = Saturate(observations + (free ? 0 : 2 * static_cast<int64_t>(K)));
    // Exactly the datum rows the normal equations receive: two translations,
    // the rotation unless azimuths fix it, the scale unless distances fix it.
    s_.DatumDefect = free ? 2 + (s_.NumAzimuths == 0 ? 1 : 0) + (s_.NumDistances == 0 ? 1 : 0) : 0;
  }
  if (free) s_.DatumFlags.assign(static_cast<size_t>(K), 1);
  s_.PointPosition.clear();  // a new network: its order is chosen with its profile
}

double Driver::DistanceCorrections(int32_t a, int32_t b, double S, std::string* ellipsoidText,
                                   std::string* planeText, FieldRecorder* fields) {
  const EngineOptions& o = s_.Options;
  const double k0 = o.ScaleFactorK0;
  double result = S;

  double dSE = 0;
  if (o.HC_Elip != 0) {
    double Hm = 0;
    if (o.HC_Elip == 1) Hm = s_.Heights[a];
    if (o.HC_Elip == 2) Hm = (s_.Heights[a] + s_.Heights[b]) / 2;
    dSE = -(Hm - o.ProjectionHeight) * S / kEarthRadius;
    result += dSE;
  }

  const bool plane = o.HC_MP != 0 && (k0 == 1 || k0 == 0.9999 || k0 == 0.9996);
  double dSP = 0;
  if (plane) {
    // Element 0 holds the centroid's Y while the coordinates are reduced to it.
    const double Ym = (s_.CoordY[a] + s_.CoordY[b]) / 2 + s_.CoordY[0];
    const double q = DistanceFromCentralMeridian(Ym) / kEarthRadius;
    dSP = S * ((k0 - 1) + k0 * 0.5 * q * q);
    result += dSP;
  }

  FieldRecorder unrecorded;
  FieldRecorder& fit = fields ? *fields : unrecorded;
  if (ellipsoidText) {
    *ellipsoidText = o.HC_Elip != 0 ? fit(1, 6, dSE * 1000, "0.0",
                                          [&] { return s_.OfSide("số hiệu chỉnh elip", a, b); })
                                    : AlignText(2, 6, "----");
  }
  if (planeText) {
    *planeText = plane ? fit(1, 7, dSP * 1000, "0.0",
                             [&] { return s_.OfSide("số hiệu chỉnh mặt phẳng", a, b); })
                       : AlignText(2, 7, "-----");
  }
  return result;
}

DriverStatus Driver::Fail(std::string message) const {
  DriverStatus st;
  st.ok = false;
  st.message = std::move(message);
  return st;
}

bool Driver::SameCoordinates(int32_t a, int32_t b) const {
  const double dX = s_.CoordX[b] - s_.CoordX[a];
  const double dY = s_.CoordY[b] - s_.CoordY[a];
  return !(dX * dX + dY * dY > 0);
}

DriverStatus Driver::CoincidentPoints(int32_t a, int32_t b) const {
  return Fail(T("Hai điểm ") + s_.TrimmedPointName(a) + T(" và ") + s_.TrimmedPointName(b) +
              T(" trùng tọa độ: không lập được phương trình số hiệu chỉnh."));
}

DriverStatus Driver::BadWeight(int32_t a, int32_t b) const {
  return Fail(T("Trọng số không hợp lệ của trị đo giữa hai điểm ") + s_.TrimmedPointName(a) +
              T(" và ") + s_.TrimmedPointName(b) + ".");
}

DriverStatus Driver::BuildNormalEquations(int32_t size) {
  try {
    s_.NormalMatrix.assign(static_cast<size_t>(std::max(size, 0)) + 1, 0.0);
  } catch (const std::bad_alloc&) {
    return Fail(OutOfMemoryMessage());
  }
  const int32_t n = s_.NumUnknowns;
  const int32_t K = s_.NumKnownPoints;
  const int32_t* prof = s_.ProfileIndex.data();
  double* N = s_.NormalMatrix.data();
  auto isWeight = [](double w) { return std::isfinite(w) && w >= 0; };

  if (s_.Options.NetworkType == 1) {
    s_.EnsureWorkRow(3);
    const int32_t kind = s_.Options.dcKieuLuoi;
    for (int32_t i = 1; i <= s_.NumHeightDiffs; ++i) {
      const HeightDiffObs& o = s_.HeightDiffObservations[i];
      double w;
      if (kind == 1 || kind == 2) {
        w = 1 / o.Length;
      } else if (kind == 3) {
        w = 1 / (o.Length * o.Length);
      } else {
        continue;
      }
      if (!isWeight(w)) return BadWeight(o.From, o.To);
      lib_.A_chcao(o.From, o.To, n, o.Dh, s_.EquationIndex.data(), s_.EquationCoefficients.data(),
                   s_.Heights.data());
      DropHeldUnknowns(3);
      s_.RowToColumns(3);
      lib_.ptcR(w, 3, s_.EquationIndex.data(), s_.EquationCoefficients.data(), prof, N);
    }
    if (s_.Options.AdjustMethod == 1) {
      if (std::count_if(s_.DatumFlags.begin(), s_.DatumFlags.begin() + K,
                        [](int32_t f) { return f != 0; }) == 0) {
        return Fail(SingularSystemMessage());
      }
      s_.EnsureWorkRow(std::max<size_t>(static_cast<size_t>(K) + 1, 3));
      lib_.A_tudo_dc(s_.DatumFlags.data(), s_.NumNewPoints, K, n, s_.EquationIndex.data(),
                     s_.EquationCoefficients.data());
      s_.RowToColumns(K + 1);
      lib_.ptcR(kDatumWeight, K + 1, s_.EquationIndex.data(), s_.EquationCoefficients.data(),
                prof, N);
    } else {
      HoldKnownPoints();
    }
    return {};
  }

  const double* X = s_.CoordX.data();
  const double* Y = s_.CoordY.data();
  s_.EnsureWorkRow(7);
  for (int32_t i = 1; i <= s_.NumAngles; ++i) {
    const AngleObs& o = s_.AngleObservations[i];
    if (SameCoordinates(o.Station, o.Left)) return CoincidentPoints(o.Station, o.Left);
    if (SameCoordinates(o.Station, o.Right)) return CoincidentPoints(o.Station, o.Right);
    if (!isWeight(o.Weight)) return BadWeight(o.Left, o.Right);
    lib_.A_goc(kRho, o.Left, o.Station, o.Right, n, o.Value, s_.EquationIndex.data(),
               s_.EquationCoefficients.data(), X, Y);
    DropHeldUnknowns(7);
    s_.RowToColumns(7);
    lib_.ptcR(o.Weight, 7, s_.EquationIndex.data(), s_.EquationCoefficients.data(), prof, N);
  }
  for (int32_t i = 1; i <= s_.NumDistances; ++i) {
    const DistanceObs& o = s_.DistanceObservations[i];
    if (SameCoordinates(o.From, o.To)) return CoincidentPoints(o.From, o.To);
    if (!isWeight(o.Weight)) return BadWeight(o.From, o.To);
    const double reduced = DistanceCorrections(o.From, o.To, o.Value);
    lib_.A_canh(o.From, o.To, n, reduced, s_.EquationIndex.data(), s_.EquationCoefficients.data(),
                X, Y);
    DropHeldUnknowns(5);
    s_.RowToColumns(5);
    lib_.ptcR(o.Weight, 5, s_.EquationIndex.data(), s_.EquationCoefficients.data(), prof, N);
  }
  for (int32_t i = 1; i <= s_.NumAzimuths; ++i) {
    const AzimuthObs& o = s_.AzimuthObservations[i];
    if (SameCoordinates(o.From, o.To)) return CoincidentPoints(o.From, o.To);
    if (!isWeight(o.Weight)) return BadWeight(o.From, o.To);
    lib_.A_pvi(kRho, o.From, o.To, n, o.Value, s_.EquationIndex.data(),
               s_.EquationCoefficients.data(), X, Y);
    DropHeldUnknowns(5);
    s_.RowToColumns(5);
    lib_.ptcR(o.Weight, 5, s_.EquationIndex.data(), s_.EquationCoefficients.data(), prof, N);
  }

  if (s_.Options.AdjustMethod == 1) {
    int32_t k = 0;
    double Q = 0;
    for (int32_t t = 0; t < K; ++t) {
      if (s_.DatumFlags[t] == 0) continue;
      const int32_t p = s_.NumNewPoints + 1 + t;
      ++k;
      Q += X[p] * X[p] + Y[p] * Y[p];
    }
    const double scale = std::sqrt(Q) / (k + 0.000000000001);
    const bool rotation = s_.NumAzimuths == 0;
    const bool scaleRow = s_.NumDistances == 0;
    // No datum point, or datum points all at the centroid when the rotation or
    // scale row divides by their spread: the datum fixes nothing.
    if (k == 0 || ((rotation || scaleRow) && !(scale > 0 && std::isfinite(scale)))) {
      return Fail(SingularSystemMessage());
    }
    s_.EnsureWorkRow(std::max<size_t>(2 * static_cast<size_t>(K) + 1, 7));
    int32_t* idx = s_.EquationIndex.data();
    double* coef = s_.EquationCoefficients.data();
    const int32_t* w = s_.DatumFlags.data();
    const int32_t m = 2 * K + 1;
    lib_.A_tudo_1(w, s_.NumNewPoints, K, n, idx, coef);
    s_.RowToColumns(m);
    lib_.ptcR(kDatumWeight, m, idx, coef, prof, N);
    lib_.A_tudo_2(w, s_.NumNewPoints, K, n, idx, coef);
    s_.RowToColumns(m);
    lib_.ptcR(kDatumWeight, m, idx, coef, prof, N);
    if (rotation) {
      lib_.A_tudo_3(w, s_.NumNewPoints, K, n, idx, coef, X, Y, scale);
      s_.RowToColumns(m);
      lib_.ptcR(kDatumWeight, m, idx, coef, prof, N);
    }
    if (scaleRow) {
      lib_.A_tudo_4(w, s_.NumNewPoints, K, n, idx, coef, X, Y, scale);
      s_.RowToColumns(m);
      lib_.ptcR(kDatumWeight, m, idx, coef, prof, N);
    }
  } else {
    HoldKnownPoints();
  }
  return {};
}

int32_t Driver::FirstHeldUnknown() const {
  if (s_.Options.AdjustMethod == 1) return s_.NumUnknowns + 1;
  return (s_.Options.NetworkType == 1 ? 1 : 2) * s_.NumNewPoints + 1;
}

void Driver::DropHeldUnknowns(int32_t m) {
  const int32_t first = FirstHeldUnknown();
  const int32_t n = s_.NumUnknowns;
  for (int32_t e = 0; e < m; ++e) {
    const int32_t r = s_.EquationIndex[static_cast<size_t>(e)];
    if (r >= first && r <= n) s_.EquationCoefficients[static_cast<size_t>(e)] = 0;
  }
}

void Driver::HoldKnownPoints() {
  // No row reaches a held unknown: its column holds only its diagonal, which
  // gives it the correction 0 (its right-hand side is 0) and leaves the
  // elimination of the new points exactly that of the known points as constants.
  const int32_t* prof = s_.ProfileIndex.data();
  for (int32_t c = FirstHeldUnknown(); c <= s_.NumUnknowns; ++c) {
    s_.NormalMatrix[static_cast<size_t>(prof[s_.UnknownColumn(c)])] = 1;
  }
}

double Driver::RoundingScale() const {
  const double* X = s_.CoordX.data();
  const double* Y = s_.CoordY.data();
  auto size = [&](int32_t p) { return std::fabs(X[p]) + std::fabs(Y[p]); };
  auto length = [&](int32_t a, int32_t b) { return std::hypot(X[b] - X[a], Y[b] - Y[a]); };
  // A direction computed from coordinates carries their rounding divided by the side.
  auto direction = [&](int32_t a, int32_t b, double value) {
    return kRho * (2 * kPi + std::fabs(value) + (size(a) + size(b)) / length(a, b));
  };
  double sum = 0;
  auto add = [&sum](double w, double m) {
    if (std::isfinite(w) && std::isfinite(m)) sum += w * m * m;
  };
  if (s_.Options.NetworkType == 1) {
    const int32_t kind = s_.Options.dcKieuLuoi;
    for (int32_t i = 1; i <= s_.NumHeightDiffs; ++i) {
      const HeightDiffObs& o = s_.HeightDiffObservations[i];
      const double w = kind == 3 ? 1 / (o.Length * o.Length) : 1 / o.Length;
      add(w, std::fabs(s_.Heights[o.From]) + std::fabs(s_.Heights[o.To]) + std::fabs(o.Dh));
    }
    return sum;
  }
  for (int32_t i = 1; i <= s_.NumAngles; ++i) {
    const AngleObs& o = s_.AngleObservations[i];
    add(o.Weight, direction(o.Station, o.Left, o.Value) + direction(o.Station, o.Right, 0));
  }
  for (int32_t i = 1; i <= s_.NumDistances; ++i) {
    const DistanceObs& o = s_.DistanceObservations[i];
    add(o.Weight, std::fabs(o.Value) + size(o.From) + size(o.To));
  }
  for (int32_t i = 1; i <= s_.NumAzimuths; ++i) {
    const AzimuthObs& o = s_.AzimuthObservations[i];
    add(o.Weight, direction(o.From, o.To, o.Value));
  }
  return sum;
}

DriverStatus Driver::Eliminate(double& pvv) {
  const int32_t n = s_.NumUnknowns;
  pvv = lib_.KhuGauss(n, s_.ProfileIndex.data(), s_.NormalMatrix.data());
  bool finite = std::isfinite(pvv);
  for (int32_t r = 1; finite && r <= n; ++r) finite = std::isfinite(s_.SolutionValue(r));
  if (!finite) return Fail(SingularSystemMessage());
  return {};
}

int32_t Driver::ApplySolution(std::optional<double> tolerance) {
  const int32_t n = s_.NumUnknowns;
  const bool levelling = s_.Options.NetworkType == 1;
  if (tolerance) {
    if (levelling) return 0;
    double largest = 0;
    for (int32_t r = 1; r <= 2 * s_.NumNewPoints; ++r) {
      largest = std::max(largest, std::fabs(s_.SolutionValue(r)));
    }
    if (largest <= *tolerance) return -1;
    for (int32_t p = 1; p <= s_.NumNewPoints; ++p) {
      s_.CoordX[p] += s_.SolutionValue(2 * p - 1);
      s_.CoordY[p] += s_.SolutionValue(2 * p);
    }
    return 0;
  }
  const int32_t* prof = s_.ProfileIndex.data();
  const double* N = s_.NormalMatrix.data();
  if (s_.PointPosition.empty()) {
    if (levelling) {
      lib_.dhcdc(n, prof, N, s_.Heights.data());
    } else {
      lib_.dhctd(n, prof, N, s_.CoordX.data(), s_.CoordY.data());
    }
    return 0;
  }
  // The library adds the solution column by column: it is given the heights or
  // coordinates in the column order and they are put back afterwards.
  const int32_t points = s_.NumPoints();
  auto toColumns = [&](const std::vector<double>& v) {
    std::vector<double> out(static_cast<size_t>(points) + 1, 0.0);
    for (int32_t p = 1; p <= points; ++p) out[s_.PointPosition[p]] = v[p];
    return out;
  };
  auto back = [&](const std::vector<double>& in, std::vector<double>& v) {
    for (int32_t p = 1; p <= points; ++p) v[p] = in[s_.PointPosition[p]];
  };
  if (levelling) {
    std::vector<double> H = toColumns(s_.Heights);
    lib_.dhcdc(n, prof, N, H.data());
    back(H, s_.Heights);
  } else {
    std::vector<double> X = toColumns(s_.CoordX), Y = toColumns(s_.CoordY);
    lib_.dhctd(n, prof, N, X.data(), Y.data());
    back(X, s_.CoordX);
    back(Y, s_.CoordY);
  }
  return 0;
}

void Driver::ApplyToKnownPoints() {
  for (int32_t p = s_.NumNewPoints + 1; p <= s_.NumPoints(); ++p) {
    s_.CoordX[p] += s_.SolutionValue(2 * p - 1);
    s_.CoordY[p] += s_.SolutionValue(2 * p);
  }
}

double Driver::RejectWorstDatumPoint() {
  const bool levelling = s_.Options.NetworkType == 1;
  double largest = 0;
  int32_t worst = -1;
  for (int32_t i = s_.NumNewPoints + 1; i <= s_.NumPoints(); ++i) {
    const int32_t flag = i - s_.NumNewPoints - 1;
    if (s_.DatumFlags[flag] == 0) continue;
    double shift;
    if (levelling) {
      shift = std::fabs(s_.SolutionValue(i));
    } else {
      const double x = s_.SolutionValue(2 * i - 1);
      const double y = s_.SolutionValue(2 * i);
      shift = std::sqrt(x * x + y * y) * 1000;
    }
    // The first of equal shifts stays: two datum points of a levelling network
    // shift by equal and opposite amounts, and which of them rounding makes
    // the larger must not decide which one leaves the datum.
    if (worst < 0 || shift > largest + kEqualShiftTolerance * largest) {
      largest = shift;
      worst = flag;
    }
  }
  if (worst >= 0 && largest > s_.Options.DeviationLimit) s_.DatumFlags[worst] = 0;
  return largest;
}

DriverStatus Driver::InvertNormalMatrix(int32_t n) {
  if (n <= 0) return {};
  std::vector<double> work;
  try {
    work.assign(static_cast<size_t>(n) + 1, 0.0);
  } catch (const std::bad_alloc&) {
    return Fail(OutOfMemoryMessage());
  }
  const int32_t* prof = s_.ProfileIndex.data();
  // GanZen answers 1; anything else means it could not finish (no scratch memory).
  if (lib_.GanZen(n, work.data(), prof, s_.NormalMatrix.data()) != 1) {
    return Fail(OutOfMemoryMessage());
  }
  for (int32_t i = prof[1]; i < prof[n + 1]; ++i) {
    if (!std::isfinite(s_.NormalMatrix[i])) return Fail(SingularSystemMessage());
  }
  // A held point is exact: no error of its own enters the accuracy of a point
  // or a side. (Its cofactors off the diagonal are 0 already: its rows are empty.)
  for (int32_t c = FirstHeldUnknown(); c <= n; ++c) {
    s_.NormalMatrix[static_cast<size_t>(prof[s_.UnknownColumn(c)])] = 0;
  }
  return {};
}

SolveResult Driver::RunAdjustment(double tolerance, int maxIterations) {
  SolveResult result;
  auto failed = [&result](std::string message) {
    result.ok = false;
    result.message = std::move(message);
    return result;
  };
  s_.OrderColumns();
  const ProfileResult profile = s_.BuildProfileIndex(1, lib_);
  if (!profile) return failed(profile.message);
  const int32_t n = s_.NumUnknowns;
  const bool levelling = s_.Options.NetworkType == 1;
  const int iterations = levelling ? kLevellingIterations : std::max(maxIterations, 1);

  double pvv = 0;
  bool converged = false;
  // True while the last solution has been added to the new points already.
  bool newPointsHaveIt = false;
  for (int i = 1; i <= iterations; ++i) {
    // A levelling network is linear and its iterations change no height: every
    // iteration would build and eliminate the very same system, so the first
    // solution serves them all.
    if (i == 1 || !levelling) {
      if (DriverStatus st = BuildNormalEquations(profile.size); !st) return failed(st.message);
      if (DriverStatus st = Eliminate(pvv); !st) return failed(st.message);
    }
    host_.SetIterationPanel(std::to_string(i));
    result.iterations = i;
    if (ApplySolution(tolerance) == -1) {
      // The converged solution has been added to nothing yet.
      converged = true;
      newPointsHaveIt = false;
      break;
    }
    newPointsHaveIt = !levelling;
  }

  if (s_.Options.DeviationLimit > 0 && s_.Options.AdjustMethod == 1) {
    auto inDatum = [this] {
      return std::count_if(s_.DatumFlags.begin(), s_.DatumFlags.begin() + s_.NumKnownPoints,
                           [](int32_t f) { return f != 0; });
    };
    // A levelling datum needs one point, a horizontal one two: levelling refines
    // at most K - 2 times and never clears its last datum point; a horizontal
    // datum never drops below two points.
    const int64_t floor = levelling ? 1 : 2;
    const int64_t rounds = levelling ? s_.NumKnownPoints - 2 : inDatum() - 2;
    for (int64_t r = 0; r < rounds && inDatum() > floor; ++r) {
      if (RejectWorstDatumPoint() <= s_.Options.DeviationLimit) break;
      if (DriverStatus st = BuildNormalEquations(profile.size); !st) return failed(st.message);
      if (DriverStatus st = Eliminate(pvv); !st) return failed(st.message);
      newPointsHaveIt = false;
    }
  }

  if (newPointsHaveIt) {
    ApplyToKnownPoints();
  } else {
    ApplySolution();
  }

  const int64_t f = static_cast<int64_t>(s_.NumEquations) + s_.DatumDefect - n;
  // A [pvv] no larger than the rounding of the free terms is that of a network
  // that closes exactly: it has no residuals to estimate an error from.
  if (static_cast<double>(f) * pvv > 0 && pvv > kRoundingLevel * RoundingScale()) {
    s_.UnitWeightSigma = std::sqrt(pvv / static_cast<double>(f));
  } else {
    // Without redundancy the a-priori value stands; a levelling header gives it in millimetres.
    s_.UnitWeightSigma = levelling ? s_.PriorSigma / 1000 : s_.PriorSigma;
  }

  host_.SetProgress(50);
  if (DriverStatus st = InvertNormalMatrix(n); !st) return failed(st.message);
  host_.SetProgress(80);
  result.ok = true;
  result.converged = levelling || converged;
  return result;
}

SolveResult Driver::RunDesignSolution() {
  SolveResult result;
  auto failed = [&result](std::string message) {
    result.ok = false;
    result.message = std::move(message);
    return result;
  };
  s_.OrderColumns();
  const ProfileResult profile = s_.BuildProfileIndex(1, lib_);
  if (!profile) return failed(profile.message);
  if (DriverStatus st = BuildNormalEquations(profile.size); !st) return failed(st.message);
  double pvv = 0;
  if (DriverStatus st = Eliminate(pvv); !st) return failed(st.message);
  s_.UnitWeightSigma = s_.PriorSigma;
  host_.SetProgress(50);
  if (DriverStatus st = InvertNormalMatrix(s_.NumUnknowns); !st) return failed(st.message);
  host_.SetProgress(80);
  host_.SetIterationPanel("1");
  result.ok = true;
  result.iterations = 1;
  result.converged = true;
  return result;
}

}  // namespace qv
