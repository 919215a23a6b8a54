/*
 * Writes the shared tables of the horizontal adjustment and design reports from the engine state a
 * solution left. The parameter block and accuracy summary are centred blocks written through
 * ReportWriter::Block, and the table rows are centred strings built by Cells. Numeric cells go
 * through the writer's FieldRecorder together with a lambda that names the figure and its point or
 * side. The coordinate table and then the relative-position table fill one WeakestFigures, which
 * WriteAccuracySummary only reads, so the summary shows what the tables written before it
 * recorded. Errors are cofactors from NormalMatrix, taken square roots of and scaled by
 * UnitWeightSigma.
 */
#include "plan_tables.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "numtext.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {

namespace {

// The width of the parameter block; its two rules use it as well.
constexpr int kParameterWidth = 30;
// Matches the 8-column name cells of every table.
constexpr size_t kNameWidth = 8;
// Shown in the summary for a figure that no point or pair supplied.
constexpr std::string_view kNoName = "--------";
// Printed in place of the value of such a figure.
constexpr std::string_view kNoValue = "----";

// Whole-number text, used for counts, row numbers and the millimetre figures of the distance
// accuracy.
std::string Num0(double v) { return FormatNumber(v, "0"); }

// Diagonal cofactor of unknown c.
double Cofactor(const EngineState& s, int32_t c) { return s.NormalElement(c, c); }

std::string Dms(double a) { return AngleToDMS2(" ", a); }

// The decimal format for coordinates and metre errors, from the nDecimal option as ValidNDecimal
// accepts it.
std::string NDec(const EngineState& s) { return ValidNDecimal(s.Options.nDecimal); }

}  // namespace

// Example: cells "a" and "bc" give "|a|bc|"; an empty list gives "|".
std::string Cells(std::initializer_list<std::string_view> cells) {
  std::string row = "|";
  for (std::string_view cell : cells) {
    row.append(cell);
    row += '|';
  }
  return row;
}

// A negative or out-of-range index gives 8 blanks; "ABCDEFGHIJ" prints as "ABCDEFGH", and "AB"
// gets six blanks after it.
std::string PlanName(const EngineState& s, int32_t i) {
  std::string name;
  if (i >= 0 && static_cast<size_t>(i) < s.PointNames.size()) {
    name = s.PointNames[static_cast<size_t>(i)].substr(0, kNameWidth);
  }
  name.resize(kNameWidth, ' ');
  return name;
}

namespace {

// "a+bppm", a in mm and b in mm/km, before it is centred in its field.
std::string AccuracyValue(double a, double b) {
  // Example: a = 0.003 m and b = 0.002 m/km give "3+2ppm"; b in mm/km is the same number as parts
  // per million.
  return Cat(Num0(a * 1000), "+", Num0(b * 1000), "ppm");
}

}  // namespace

std::string DistanceAccuracyText(double a, double b) {
  return AlignText(2, 8, AccuracyValue(a, b));
}

std::string RelativeAccuracyCell(double T) {
  // Example: T = 123456 gives 1234.56 hundreds, shown as "1235" right-aligned in 5 columns and
  // then "00".
  return Cat("1/", AlignText(1, 5, Num0(T / 100)), "00");
}

namespace {

// The block itself. `settings` adds the coordinate system, projection height,
// method and distance reductions; `otherMethodNamed` names any method other
// than 1 (free) as constrained, otherwise only method 2 is named.
void ParameterBlock(ReportWriter& w, const PlanParameters& p, bool observed,
                    const EngineOptions* settings, bool otherMethodNamed) {
  // The heading, the items and both rules share the same 30-column block.
  auto line = [&](const std::string& text) { w.Block(kParameterWidth, text); };
  FieldRecorder& fit = w.Fields();
  auto count = [&](const char* label, int64_t value) {
    // Counts are not checked: a network too large for the column is no fault of its data.
    line(T(label) + AlignText(1, 5, Num0(static_cast<double>(value))));
  };
  w.Marker();
  line(T("    Chỉ tiêu kỹ thuật lưới"));
  w.BlockRule('-', kParameterWidth);
  count("  1. Tổng số điểm    :", p.points);
  count("  2. Số điểm gốc     :", p.knownPoints);
  count("  3. Số điểm mới lập :", p.newPoints);
  // `observed` selects the labels for measured counts; a design gets the labels for planned ones.
  count(observed ? "  4. Số lượng góc đo :" : "  4. Số góc thiết kế :", p.angles);
  count(observed ? "  5. Số lượng cạnh đo:" : "  5. Số cạnh thiết kế:", p.distances);
  count(observed ? "  6. Số phương vị đo :" : "  6. Số p/vị thiết kế:", p.azimuths);
  line(T("  7. Sai số đo góc   :") +
       fit(1, 5, p.sigmaAngle, "0.0\"", [] { return T("sai số đo góc"); }));
  line(T("  8. Sai số đo cạnh  :") +
       fit.Text(2, 8, AccuracyValue(p.distanceA, p.distanceB), [] { return T("sai số đo cạnh"); }));

  // Only an adjustment passes settings, so a design's block ends after item 8.
  if (settings) {
    const EngineOptions& o = *settings;
    const double k0 = o.ScaleFactorK0;
    // The scale factor is compared exactly: 1 and the values 0.9999 and 0.9996 each have their own
    // label, and any other value, such as 0.9995, falls to the last label.
    if (k0 == 1) {
      line(T("  9. Hệ tọa độ       : HN 1972"));
    } else if (k0 == 0.9999 || k0 == 0.9996) {
      line(T("  9. Hệ tọa độ       : VN 2000"));
      line(k0 == 0.9999 ? T("     Múi chiếu 3 độ") : T("     Múi chiếu 6 độ"));
      line(T("     Hệ số Ko=") + FormatNumber(k0, "0.0000"));
    } else {
      line(T("  9. Hệ tọa độ       : Cục bộ"));
    }
    line(T(" 10. Độ cao mặt chiếu: ") + Num0(o.ProjectionHeight) + "(m)");
    std::string method = T(" 11.Phương pháp tính:");
    // Without otherMethodNamed, a method other than 1 or 2 leaves the line as its label alone.
    if (o.AdjustMethod == 1) {
      method += T(" Tự do");
    } else if (o.AdjustMethod == 2 || otherMethodNamed) {
      method += T("Phụ thuộc");
    }
    line(method);
    line(T(" 12.Hiệu chỉnh cạnh : "));
    // An HC_Elip of 1 or 2 selects one of two texts; any other value prints the third.
    if (o.HC_Elip == 1) {
      line(T("   - Elip: Cạnh đo một chiều"));
    } else if (o.HC_Elip == 2) {
      line(T("   - Elip: Cạnh đo hai chiều"));
    } else {
      line(T("   - Elip     : Không"));
    }
    line(o.HC_MP != 0 ? T("   - Mặt phẳng: Có   ") : T("   - Mặt phẳng: Không"));
  }
  w.BlockRule('-', kParameterWidth);
}

}  // namespace

void WritePlanParameterBlock(ReportWriter& w, const EngineState& s, PlanReport kind) {
  // An adjustment shows measured labels and its options, and it names any method other than 1 as
  // constrained; a design passes no options.
  const bool adjustment = kind == PlanReport::Adjustment;
  PlanParameters p;
  p.points = s.NumPoints();
  p.knownPoints = s.NumKnownPoints;
  p.newPoints = s.NumNewPoints;
  p.angles = s.NumAngles;
  p.distances = s.NumDistances;
  p.azimuths = s.NumAzimuths;
  p.sigmaAngle = s.PriorSigma;
  p.distanceA = s.DistanceSigmaA;
  p.distanceB = s.DistanceSigmaB;
  ParameterBlock(w, p, adjustment, adjustment ? &s.Options : nullptr, true);
}

void WritePlanParameterBlock(ReportWriter& w, const PlanParameters& p, const EngineOptions& o) {
  // Always uses the measured labels and names methods 1 and 2 only.
  ParameterBlock(w, p, true, &o, false);
}

void WriteKnownPointsTable(ReportWriter& w, const EngineState& s, PlanReport kind) {
  const std::string nDec = NDec(s);
  FieldRecorder& fit = w.Fields();
  w.TableHeading(T(": Số liệu khởi tính"), 25);
  w.Rule('=', 45);
  w.Centred(T("|    |        |         T ọ a  đ ộ          |"));
  w.Centred(T("| TT |Tên điểm|-----------------------------|"));
  w.Centred("|    |        |     X(m)     |     Y(m)     |");
  w.Centred("|====|======================================|");
  for (int32_t k = 1; k <= s.NumKnownPoints; ++k) {
    // Known points are numbered after the new ones: with 5 new points, known point 1 is point 6.
    // KnownX and KnownY are indexed by k, starting at 1.
    const int32_t i = s.NumNewPoints + k;
    // The adjustment prints the given coordinates, which it never changes; a
    // design's coordinates are the given ones.
    const double X = kind == PlanReport::Adjustment ? s.KnownX[static_cast<size_t>(k)]
                                                    : s.CoordX[static_cast<size_t>(i)];
    const double Y = kind == PlanReport::Adjustment ? s.KnownY[static_cast<size_t>(k)]
                                                    : s.CoordY[static_cast<size_t>(i)];
    w.Centred(Cells({AlignText(2, 4, Num0(k)), PlanName(s, i),
                     fit(1, 14, X, nDec, [&] { return s.OfPoint("tọa độ X", i); }),
                     fit(1, 14, Y, nDec, [&] { return s.OfPoint("tọa độ Y", i); })}));
  }
  w.Rule('=', 45);
}

void WriteCoordinateTable(ReportWriter& w, const EngineState& s, PlanReport kind,
                          WeakestFigures& weakest) {
  const std::string nDec = NDec(s);
  if (kind == PlanReport::Adjustment) {
    w.TableHeading(T(": Thành quả tọa độ bình sai"), 33);
  } else {
    w.TableHeading(T(": Tọa độ các điểm thiết kế"), 32);
  }
  w.Rule('=', 66);
  w.Centred(T("|    |        |        T ọ a  đ ộ        |Sai số vị trí điểm (m) |"));
  w.Centred(T("| TT |Tên điểm|--------------------------|-----------------------|"));
  w.Centred("|    |        |     X(m)    |    Y(m)    |  Mx   |  My   |  Mp   |");
  w.Centred("|====|========|=============|============|=======|=======|=======|");
  FieldRecorder& fit = w.Fields();
  // Only a free adjustment lists the known points as well; a constrained adjustment or a design
  // lists points 1..NumNewPoints.
  const bool all = kind == PlanReport::Adjustment && s.Options.AdjustMethod == 1;
  const int32_t rows = all ? s.NumPoints() : s.NumNewPoints;
  const double m0 = s.UnitWeightSigma;
  for (int32_t i = 1; i <= rows; ++i) {
    // Each point owns two unknowns, X at 2i − 1 and Y at 2i, so point 3 reads cofactors 5 and 6.
    const double qxx = Cofactor(s, 2 * i - 1);
    // A non-positive or NaN X cofactor ends the table at that point: later points print no row and
    // never count as the weakest.
    if (!(qxx > 0)) break;
    const double qyy = Cofactor(s, 2 * i);
    const double Mx = std::sqrt(qxx) * m0;
    // A Y cofactor that is not positive gives an My of 0, so no square root of a negative number
    // is taken.
    const double My = qyy > 0 ? std::sqrt(qyy) * m0 : 0;
    // Example: Mx = 0.03 and My = 0.04 give Mp = 0.05 m.
    const double Mp = std::sqrt(Mx * Mx + My * My);
    // The comparison is strict, so on an equal Mp the earlier point stays the weakest.
    if (Mp > weakest.mp) {
      weakest.mp = Mp;
      weakest.point = i;
    }
    // Builds the lambda that each fit call needs to name its figure by point.
    auto of = [&](const char* what) { return [&s, i, what] { return s.OfPoint(what, i); }; };
    w.Centred(
        Cells({AlignText(2, 4, Num0(i)), PlanName(s, i),
               fit(1, 13, s.CoordX[static_cast<size_t>(i)], nDec, of("tọa độ X")),
               fit(1, 12, s.CoordY[static_cast<size_t>(i)], nDec, of("tọa độ Y")),
               fit(1, 7, Mx, nDec, of("sai số Mx")),
               fit(1, 7, My, nDec, of("sai số My")),
               fit(1, 7, Mp, nDec, of("sai số Mp"))}));
  }
  w.Rule('=', 66);
}

void WriteRelativePositionTable(ReportWriter& w, EngineState& s, Library& lib,
                                WeakestFigures& weakest) {
  const std::string nDec = NDec(s);
  static const std::string kSeparator =
      "|--------|--------|----------|------|---------|------------|------|";
  w.TableHeading(T(": Tương hỗ vị trí điểm"), 28);
  w.Rule('=', 67);
  w.Centred(T("|  Điểm  |  Điểm  |Chiều dài |  Ms  |  Ms/S   | Phương vị  | M(a) |"));
  w.Centred(T("|   đầu  |  cuối  |   (m)    | (mm) |         | o  '   \"   |   \"  |"));
  w.Centred("|========|========|==========|======|=========|============|======|");

  const int32_t N = s.NumPoints();
  const int32_t n = s.NumUnknowns;
  const double m0 = s.UnitWeightSigma;
  const bool constrained = s.Options.AdjustMethod != 1;
  FieldRecorder& fit = w.Fields();
  s.EnsureWorkRow(7);
  int32_t* idx = s.EquationIndex.data();
  double* coef = s.EquationCoefficients.data();
  const double* X = s.CoordX.data();
  const double* Y = s.CoordY.data();
  const int32_t* prof = s.ProfileIndex.data();
  const double* Q = s.NormalMatrix.data();

  for (int32_t i = 1; i <= N; ++i) {
    // Element 0 of a neighbour list is skipped and entries 1..size − 1 are the neighbours, so a
    // list of size 4 gives 3 sides and an empty list gives none.
    const std::vector<int32_t>& list = s.NeighbourLists[static_cast<size_t>(i)];
    const size_t count = list.empty() ? 0 : list.size() - 1;
    // The station name is printed once, on the middle side: side 2 of 3, and side 2 of 4.
    const size_t middle = (count + 1) / 2;
    const std::string station = PlanName(s, i);
    for (size_t e = 1; e <= count; ++e) {
      const int32_t j = list[e];
      double S = 0, A = 0;
      // Fills S and A for side i–j from the current X and Y.
      lib.dSA(i, j, &S, &A, X, Y);
      auto of = [&](const char* what) { return [&s, i, j, what] { return s.OfSide(what, i, j); }; };
      const std::string first = e == middle ? station : Blanks(8);
      // Two held points: their side is given, without error, and no figure of
      // accuracy belongs to it.
      if (constrained && i > s.NumNewPoints && j > s.NumNewPoints) {
        w.Centred(Cells({first, PlanName(s, j), fit(1, 10, S, nDec, of("chiều dài")), " ---- ",
                         " ------- ", Dms(A), " ---- "}));
        continue;
      }
      // The side's row from A_canh is moved by RowToColumns(4) and passed to Qff with the profile
      // and matrix, giving qs; the azimuth below repeats these steps with A_pvi.
      lib.A_canh(i, j, n, S, idx, coef, X, Y);
      s.RowToColumns(4);
      const double qs = lib.Qff(4, idx, coef, prof, Q);
      // A side whose cofactor is not positive has no accuracy to show; the
      // point's further sides are left out with it.
      if (!(qs > 0)) break;
      const double Ms = m0 * std::sqrt(qs);
      // Example: S = 1000 m and Ms = 0.01 m give a ratio of 100000, printed as "1/", then "1000"
      // in 5 columns, then "00".
      const double ratio = std::nearbyint(S / Ms);  // halves to even
      lib.A_pvi(kRho, i, j, n, A, idx, coef, X, Y);
      s.RowToColumns(4);
      const double qa = lib.Qff(4, idx, coef, prof, Q);
      // A non-positive azimuth cofactor prints an M(a) of 0 but keeps the row.
      const double ma = qa > 0 ? m0 * std::sqrt(qa) : 0;
      // With <=, a later side of equal ratio replaces the weakest. A ratio above the starting
      // 9999999 never counts.
      if (ratio <= weakest.T) {
        weakest.T = ratio;
        weakest.sideFrom = i;
        weakest.sideTo = j;
      }
      // Strict >: on ties the earlier azimuth is kept, and an M(a) of 0 never counts.
      if (ma > weakest.ma) {
        weakest.ma = ma;
        weakest.azimuthFrom = i;
        weakest.azimuthTo = j;
      }
      // Ms/S is no number with decimals to give up: a side known better than
      // 1:9 999 900 (observations without noise) keeps the stars of its ratio.
      w.Centred(Cells({first, PlanName(s, j), fit(1, 10, S, nDec, of("chiều dài")),
                       fit(1, 6, Ms * 1000, "0.0", of("sai số Ms")), RelativeAccuracyCell(ratio),
                       Dms(A), fit(1, 6, ma, "0.00", of("sai số phương vị M(a)"))}));
    }
    // Separators go between stations only, with none after the last.
    if (i < N) w.Centred(kSeparator);
  }
  w.Rule('=', 67);
}

void WriteAccuracySummary(ReportWriter& w, const EngineState& s, const WeakestFigures& weakest,
                          PlanReport kind) {
  const int width = kind == PlanReport::Adjustment ? 60 : 56;
  const std::string nDec = NDec(s);
  auto line = [&](const std::string& text) { w.Block(width, text); };
  auto rule = [&](char c, int length) { line(std::string(static_cast<size_t>(length), c)); };
  // A first point of 0 means no pair was recorded, and both names then print as kNoName.
  auto pair = [&](int32_t p, int32_t q) {
    if (p == 0) return std::string(kNoName) + "_" + std::string(kNoName);
    return PlanName(s, p) + "_" + PlanName(s, q);
  };

  w.Marker();
  line(T("Kết quả đánh giá độ chính xác lưới"));
  rule('=', 34);
  line(T("1.Sai số trọng số đơn vị:  M = ") + FormatNumber(s.UnitWeightSigma, "0.00") + "\"");
  rule('-', 36);
  // Point 0 means the coordinate table recorded no point.
  const bool point = weakest.point != 0;
  line(T("2.Điểm yếu nhất: (") + (point ? PlanName(s, weakest.point) : std::string(kNoName)) +
       ") mp = " + (point ? FormatNumber(weakest.mp, nDec) : std::string(kNoValue)) + "(m)");
  rule('-', 41);
  const bool side = weakest.sideFrom != 0;
  line(T("3.Chiều dài cạnh yếu: (") + pair(weakest.sideFrom, weakest.sideTo) +
       ") ms/S = " + (side ? Num0(weakest.T / 100) + "00" : std::string(kNoValue)));
  rule('-', 54);
  const bool azimuth = weakest.azimuthFrom != 0;
  line(T("4.Phương vị cạnh yếu: (") + pair(weakest.azimuthFrom, weakest.azimuthTo) +
       ") ma = " + (azimuth ? FormatNumber(weakest.ma, "0.00") + "\"" : std::string(kNoValue)));
  rule('-', 54);
}

}  // namespace qv
