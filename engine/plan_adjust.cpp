/*
 * Adjusts a horizontal network by least squares and writes two results: a coordinate list (.OXY)
 * and a report (.BS). Control runs as follows: read the plan file; number the points (new points
 * 1..M, known points M+1..N); load the observations with their weights; shift the coordinates to
 * their centroid; let the Driver iterate; shift them back; build both texts. Both files are
 * registered in one PendingFiles and committed together after the texts are complete. A run that
 * stops before the tolerance still saves its results and then tells the user so.
 */
#include "plan_adjust.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "checkline.h"
#include "numtext.h"
#include "plan_tables.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

namespace {

// Whole-number text, used for the running numbers of table rows and of the list.
std::string Num0(double v) { return FormatNumber(v, "0"); }

// `line`: the observation's line in the data file, counted from 1.
std::string BadWeightMessage(int64_t line) {
  return T("Trọng số của trị đo ở dòng ") + std::to_string(line) +
         T(" của tệp số liệu không hợp lệ: sai số đo phải là số dương và trọng số phải hữu hạn.");
}

// Rejects NaN, infinities, zero and negative weights. A sigma of 0 gives P/0, which is infinite,
// or 0/0, which is NaN when the prior sigma is also 0; both are refused here.
bool UsableWeight(double w) { return std::isfinite(w) && w > 0; }

// What the user is told when the iterations stop before the tolerance: the
// new point whose correction of the last iteration is the largest, and that
// correction. The results are written all the same.
std::string NotConvergedMessage(const EngineState& s, int iterations) {
  // Picks the new point with the largest planar correction. The worst == 0 test makes the first
  // point win even when every correction is 0, so a network with new points always gets a point
  // named.
  double largest = 0;
  int32_t worst = 0;
  for (int32_t p = 1; p <= s.NumNewPoints; ++p) {
    // Unknowns 2p-1 and 2p are taken as the X and Y corrections of point p. For example,
    // corrections 0.0003 and 0.0004 give 0.0005, which is printed as 0.5 mm.
    const double moved = std::hypot(s.SolutionValue(2 * p - 1), s.SolutionValue(2 * p));
    if (worst == 0 || moved > largest) {
      largest = moved;
      worst = p;
    }
  }
  std::string text = T("Bình sai chưa hội tụ sau ") + std::to_string(iterations) + T(" lần lặp: ");
  // With no new points, the sentence naming a point is left out and only the count and the advice
  // remain.
  if (worst != 0) {
    text += T("điểm ") + s.TrimmedPointName(worst) + T(" vẫn dịch chuyển ") +
            FormatNumber(largest * 1000, "0.0") + T(" mm ở lần lặp cuối (giới hạn 0.1 mm). ");
  }
  text += T("Kết quả đã được ghi; hãy kiểm tra lại số liệu đo và tọa độ gần đúng.");
  return text;
}

// The measured values and the weights of the observations.
// Returns an empty text or the message of a weight that cannot be used.
std::string LoadObservations(EngineState& s, const PlanFile& file,
                             const std::vector<int32_t>& map) {
  // Each weight is (P/sigma)^2, with P the prior sigma that LoadPlanPoints takes from the file's
  // angle sigma. For example, P = 2 and sigma = 4 give 0.25.
  const double P = s.PriorSigma;
  PlanObservationSteps steps;
  steps.angle = [&](AngleObs& o, const PlanAngle& in, int32_t, int64_t line) -> std::string {
    o.Value = in.Radians();
    // An angle without its own sigma gets weight 1, which is the same as sigma = P.
    o.Weight = in.Sigma ? (P / *in.Sigma) * (P / *in.Sigma) : 1;
    if (!UsableWeight(o.Weight)) return BadWeightMessage(line);
    return {};
  };
  steps.distance = [&](DistanceObs& o, const PlanDistance& in, int32_t,
                       int64_t line) -> std::string {
    o.Value = in.Length;
    // A distance without its own sigma gets A + B·L/1000 from the file's constants, which
    // LoadPlanPoints has already divided by 100. For example, A = 0.005, B = 0.01 and L = 2000
    // give 0.005 + 0.02 = 0.025.
    const double sigma =
        in.Sigma ? *in.Sigma : s.DistanceSigmaA + s.DistanceSigmaB * in.Length / 1000;
    o.Weight = (P / sigma) * (P / sigma);
    if (!UsableWeight(o.Weight)) return BadWeightMessage(line);
    return {};
  };
  steps.azimuth = [&](AzimuthObs& o, const PlanAzimuth& in, int32_t, int64_t line) -> std::string {
    o.Value = in.Radians();
    o.Weight = in.Sigma ? (P / *in.Sigma) * (P / *in.Sigma) : 1;
    if (!UsableWeight(o.Weight)) return BadWeightMessage(line);
    return {};
  };
  return LoadPlanObservations(s, file, map, steps);
}

// ---------------------------------------------------------------------------
// Report tables of the adjustment only.

void DeviationTable(ReportWriter& w, const EngineState& s) {
  // Only the known points are rows here, compared by their given coordinates (KnownX/KnownY)
  // against the adjusted ones. It is called only for AdjustMethod 1, where the known points take
  // part in the adjustment.
  w.TableHeading(T(": Đánh giá độ lệch tọa độ điểm"), 36);
  w.Rule('=', 55);
  w.Centred(T("|    |        |  Độ lệch tọa độ (mm)  |               |"));
  w.Centred(T("| TT |Tên điểm|-----------------------|   Đánh giá    |"));
  w.Centred("|    |        |   Qx  |   Qy  |   Q   |               |");
  w.Centred("|====|========|=======|=======|=======|===============|");
  const double limit = s.Options.DeviationLimit;
  FieldRecorder& fit = w.Fields();
  for (int32_t i = s.NumNewPoints + 1; i <= s.NumPoints(); ++i) {
    // The inner lambda captures i by value, so the name it builds still refers to this row's point
    // if the recorder keeps it past the iteration.
    auto of = [&](const char* what) { return [&s, i, what] { return s.OfPoint(what, i); }; };
    const size_t k = static_cast<size_t>(i - s.NumNewPoints);
    // The differences are in metres and are printed in millimetres. For example, Qx = 3 and Qy = 4
    // give Q = 5, which is "Không ổn định" under a limit of 4 and "ổn định" under a limit of 6.
    const double Qx = (s.KnownX[k] - s.CoordX[static_cast<size_t>(i)]) * 1000;
    const double Qy = (s.KnownY[k] - s.CoordY[static_cast<size_t>(i)]) * 1000;
    const double Q = std::sqrt(Qx * Qx + Qy * Qy);
    std::string assessment;
    if (limit > 0) {
      assessment = Q > limit ? T(" Không ổn định |") : T("    ổn định    |");
    } else {
      assessment = T(" Điểm định vị  |");
    }
    // The assessment text ends with its own bar.
    w.Centred(Cat(Cells({AlignText(2, 4, Num0(i)), PlanName(s, i),
                         fit(1, 7, Qx, "0.0 ", of("độ lệch Qx")),
                         fit(1, 7, Qy, "0.0 ", of("độ lệch Qy")),
                         fit(1, 7, Q, "0.0 ", of("độ lệch Q"))}),
                  assessment));
  }
  w.Rule('=', 55);
  if (limit > 0) {
    w.Centred(T("Độ lệch giới hạn:") +
              fit(1, 7, limit, "0.0", [] { return T("độ lệch giới hạn"); }) + "(mm)");
  }
}

void AngleTable(ReportWriter& w, EngineState& s, Library& lib) {
  w.TableHeading(T(": Trị đo, số hiệu chỉnh và trị bình sai góc"), 49);
  w.Rule('=', 67);
  w.Centred(T("|    |       Ký hiệu góc        |   Góc đo   | Số HC |Góc bình sai|"));
  w.Centred("| TT |--------------------------|------------|-------|------------|");
  w.Centred(T("|    |  Trái  |  Giữa  |  Phải  | o   '   \"  |   \"   | o   '   \"  |"));
  w.Centred("|====|========|========|========|============|=======|============|");
  FieldRecorder& fit = w.Fields();
  for (int32_t a = 1; a <= s.NumAngles; ++a) {
    const AngleObs& o = s.AngleObservations[static_cast<size_t>(a)];
    // The correction comes back in arc seconds, which the " column shows. Dividing it by kRho
    // turns it into radians before it is added to the measured angle, and IntoTurn keeps the sum
    // within one turn.
    const double v =
        lib.A_goc(kRho, o.Left, o.Station, o.Right, s.NumUnknowns, o.Value, s.EquationIndex.data(),
                  s.EquationCoefficients.data(), s.CoordX.data(), s.CoordY.data());
    w.Centred(Cells({AlignText(2, 4, Num0(a)), PlanName(s, o.Left), PlanName(s, o.Station),
                     PlanName(s, o.Right), AngleToDMS2(" ", o.Value),
                     fit(1, 7, v, "0.00",
                         [&] {
                           return T("số hiệu chỉnh của góc ") + s.TrimmedPointName(o.Left) + " - " +
                                  s.TrimmedPointName(o.Station) + " - " +
                                  s.TrimmedPointName(o.Right);
                         }),
                     AngleToDMS2(" ", IntoTurn(o.Value + v / kRho))}));
  }
  w.Rule('=', 67);
}

void DistanceTable(ReportWriter& w, EngineState& s, Library& lib, Driver& driver) {
  // Measured and adjusted lengths share the nDecimal pattern, which ValidNDecimal has checked.
  const std::string nDec = ValidNDecimal(s.Options.nDecimal);
  const double k0 = s.Options.ScaleFactorK0;
  w.TableHeading(T(": Trị đo, số hiệu chỉnh và trị bình sai cạnh"), 50);
  w.Rule('=', 67);
  w.Centred(T("|    |  Ký hiệu cạnh   | Cạnh đo | Số cải chính |Số hiệu|  Cạnh   |"));
  w.Centred(T("| TT |-----------------|---------|--------------| chỉnh |bình sai |"));
  // The plane column is named from the exact scale factor: 1 gives Gauss, 0.9999 or 0.9996 gives
  // UTM, and any other value, such as 0.99995, leaves the heading blank.
  if (k0 == 1) {
    w.Centred(T("|    |  Đầu   |  Cuối  |   (m)   | Elip | Gauss |  (mm) |   (m)   |"));
  } else if (k0 == 0.9999 || k0 == 0.9996) {
    w.Centred(T("|    |  Đầu   |  Cuối  |   (m)   | Elip |  UTM  |  (mm) |   (m)   |"));
  } else {
    w.Centred(T("|    |  Đầu   |  Cuối  |   (m)   | Elip | ----- |  (mm) |   (m)   |"));
  }
  w.Centred("|====|========|========|=========|======|=======|=======|=========|");
  std::string ellipsoid, plane;
  FieldRecorder& fit = w.Fields();
  for (int32_t d = 1; d <= s.NumDistances; ++d) {
    const DistanceObs& o = s.DistanceObservations[static_cast<size_t>(d)];
    auto of = [&](const char* what) {
      return [&s, &o, what] { return s.OfSide(what, o.From, o.To); };
    };
    // The cells in the order of the row, so that the first value named is the
    // first one read.
    const std::string measured = fit(1, 9, o.Value, nDec, of("cạnh đo"));
    // The measured length is reduced first, to the ellipsoid and then to the plane, and the two
    // reductions go into the row's cells. The library's correction is applied to that reduced
    // length, not to the measured one, and A_canh returns it in metres, hence the ×1000 for the mm
    // column.
    const double reduced =
        driver.DistanceCorrections(o.From, o.To, o.Value, &ellipsoid, &plane, &fit);
    const double v = lib.A_canh(o.From, o.To, s.NumUnknowns, reduced, s.EquationIndex.data(),
                                s.EquationCoefficients.data(), s.CoordX.data(), s.CoordY.data());
    w.Centred(Cells({AlignText(2, 4, Num0(d)), PlanName(s, o.From), PlanName(s, o.To), measured,
                     ellipsoid, plane,
                     fit(1, 7, v * 1000, "0.0", of("số hiệu chỉnh")),
                     fit(1, 9, reduced + v, nDec, of("cạnh bình sai"))}));
  }
  w.Rule('=', 67);
}

void AzimuthTable(ReportWriter& w, EngineState& s, Library& lib) {
  w.TableHeading(T(": Trị đo, số hiệu chỉnh và trị bình sai phương vị"), 55);
  w.Rule('=', 67);
  w.Centred(T("|     |  Ký hiệu phương vị  | Phương vị đo | Số HC | Phương vị bs |"));
  w.Centred("| TT  |---------------------|--------------|-------|--------------|");
  w.Centred(T("|     |   Đầu    |   Cuối   |  o   '   \"   |   \"   |  o   '   \"   |"));
  w.Centred("|=====|==========|==========|==============|=======|==============|");
  FieldRecorder& fit = w.Fields();
  for (int32_t z = 1; z <= s.NumAzimuths; ++z) {
    const AzimuthObs& o = s.AzimuthObservations[static_cast<size_t>(z)];
    // As for angles, the correction is in seconds and reaches the radian value through kRho.
    const double v = lib.A_pvi(kRho, o.From, o.To, s.NumUnknowns, o.Value, s.EquationIndex.data(),
                               s.EquationCoefficients.data(), s.CoordX.data(), s.CoordY.data());
    w.Centred(
        Cells({AlignText(2, 5, Num0(z)), AlignText(2, 10, PlanName(s, o.From)),
               AlignText(2, 10, PlanName(s, o.To)), AlignText(2, 14, AngleToDMS2(" ", o.Value)),
               fit(1, 7, v, "0.00",
                   [&] { return s.OfSide("số hiệu chỉnh phương vị", o.From, o.To); }),
               AlignText(2, 14, AngleToDMS2(" ", IntoTurn(o.Value + v / kRho)))}));
  }
  w.Rule('=', 67);
}

// The whole report from the state the adjustment left; returns the elapsed
// seconds taken with the footer.
double BuildAdjustmentReport(ReportWriter& w, EngineState& s, Library& lib, Driver& driver,
                             const JobStart& start) {
  // The work row is sized before any table hands EquationIndex and EquationCoefficients to the
  // library as writable buffers.
  s.EnsureWorkRow(7);
  w.TitleBlock(T("Thành quả tính toán bình sai lưới mặt bằng"), s.NetworkTitle);
  WritePlanParameterBlock(w, s, PlanReport::Adjustment);
  WriteKnownPointsTable(w, s, PlanReport::Adjustment);
  WeakestFigures weakest;
  WriteCoordinateTable(w, s, PlanReport::Adjustment, weakest);
  // The deviation table is included only for AdjustMethod 1. For the other methods the held points
  // keep their given values, so every deviation would be 0.
  if (s.Options.AdjustMethod == 1) DeviationTable(w, s);
  WriteRelativePositionTable(w, s, lib, weakest);
  if (s.NumAngles > 0) AngleTable(w, s, lib);
  if (s.NumDistances > 0) DistanceTable(w, s, lib, driver);
  // Each observation table appears only when the file has that kind of observation.
  if (s.NumAzimuths > 0) AzimuthTable(w, s, lib);
  WriteAccuracySummary(w, s, weakest, PlanReport::Adjustment);
  w.Empty();
  w.Empty();
  // The footer closes the report and returns the elapsed seconds since the job's start.
  return w.Footer(68, 1, start);
}

// Points are listed in internal order: the new points first, then the known ones. Lines end with
// CR LF, and the cycle field is left blank.
std::string CoordinateList(const EngineState& s, const std::string& date, FieldRecorder& fit) {
  const std::string nDec = ValidNDecimal(s.Options.nDecimal);
  std::string out = T("Chu kỳ:    ") + "\r\n";
  out += T("Số điểm:  ") + std::to_string(s.NumPoints()) + "\r\n";
  out += T("Ngày đo:   ") + date + "\r\n";
  for (int32_t i = 1; i <= s.NumPoints(); ++i) {
    out += Cat(AlignText(2, 6, Num0(i)), " ", PlanName(s, i), " ",
               fit(1, 13, s.CoordX[static_cast<size_t>(i)], nDec,
                   [&] { return s.OfPoint("tọa độ X", i); }),
               " ",
               fit(1, 13, s.CoordY[static_cast<size_t>(i)], nDec,
                   [&] { return s.OfPoint("tọa độ Y", i); }),
               "\r\n");
  }
  return out;
}

JobResult RunPlanAdjustment(EngineState& s, Library& lib, Host& host, const std::string& inputPath,
                            JobClock& clock, const JobStart& start, double tolerance,
                            int maxIterations) {
  // Both result paths are resolved and checked before the data file is read, so an unusable path
  // ends the job before any computation.
  const ResultPathResult bs = ResultPath(inputPath, "BS");
  if (!bs.Ok()) return JobFailed(host, bs.Message);
  const ResultPathResult oxy = ResultPath(inputPath, "OXY");
  if (!oxy.Ok()) return JobFailed(host, oxy.Message);
  PendingFiles results;
  if (JobResult failure; !ReachJobResults(host, results, inputPath, {oxy.Path, bs.Path}, failure))
    return failure;

  PlanFile file;
  std::string message;
  if (!ReadPlanFile(inputPath, PlanFileKind::Network, true, file, message, ReadThrough(results))) {
    return JobFailed(host, message);
  }
  // This is set before LoadPlanPoints because its datum test only takes the file's datum marks
  // when NetworkType is 2.
  s.Options.NetworkType = 2;
  Driver driver(s, lib, host);
  ReportWriter w;
  std::vector<int32_t> map;
  // The points' names go through the report's field recorder, so names cut to 8 characters are
  // reported in the same closing message as values that did not fit.
  if (std::string fault = LoadPlanPoints(s, driver, file, map, w.Fields()); !fault.empty()) {
    return JobFailed(host, fault);
  }
  // LoadObservations also links each observation's points as neighbours. The sort below orders
  // those links, so it has to come after this step.
  if (std::string fault = LoadObservations(s, file, map); !fault.empty()) {
    return JobFailed(host, fault);
  }
  host.SetProgress(20);
  SortNeighboursByAzimuth(lib, s.NumPoints(), s.NeighbourLists, s.CoordX, s.CoordY);

  // The coordinates are restored even when the solution fails, so the state never stays in the
  // centroid frame.
  ReduceToCentroid(s);
  const SolveResult solved = driver.RunAdjustment(tolerance, maxIterations);
  RestoreFromCentroid(s);
  if (!solved) return JobFailed(host, solved.message);
  if (s.Options.AdjustMethod != 1) {
    // Held points have the correction 0; their given values, not the round
    // trip through the centroid, are what the list carries.
    for (int32_t k = 1; k <= s.NumKnownPoints; ++k) {
      s.CoordX[static_cast<size_t>(s.NumNewPoints + k)] = s.KnownX[static_cast<size_t>(k)];
      s.CoordY[static_cast<size_t>(s.NumNewPoints + k)] = s.KnownY[static_cast<size_t>(k)];
    }
  }

  // The list is built before the report and shares its field recorder, so the first value named as
  // cut or too wide may come from the list.
  const std::string list = CoordinateList(s, clock.DateText(), w.Fields());
  const double seconds = BuildAdjustmentReport(w, s, lib, driver, start);

  results.Add(oxy.Path, list);
  results.Add(bs.Path, w.Text());
  // Both files are written here or neither is; on a failure the earlier results remain as they
  // were.
  if (JobResult failure; !CommitJobResults(host, results, failure)) return failure;
  // The results stand; the user is told, in one message, that they come from an
  // unfinished iteration and which values did not fit their fields.
  std::string notice = w.Fields().Message();
  if (!solved.converged) {
    std::string unfinished = NotConvergedMessage(s, solved.iterations);
    // The convergence notice comes first, followed by any field notice, so the user gets a single
    // message.
    notice = notice.empty() ? std::move(unfinished) : unfinished + " " + notice;
  }
  return JobSaved(host, seconds, bs.Path, std::move(notice));
}

}  // namespace

std::string LoadPlanObservations(EngineState& s, const PlanFile& file,
                                 const std::vector<int32_t>& pointMap,
                                 const PlanObservationSteps& steps) {
  const int64_t first = 3 + static_cast<int64_t>(s.NumKnownPoints) + s.NumPoints();
  // This converts a point number from the file into its internal index through the map that
  // LoadPlanPoints built.
  auto at = [&pointMap](int32_t p) { return pointMap[static_cast<size_t>(p)]; };

  for (int32_t a = 1; a <= s.NumAngles; ++a) {
    const PlanAngle& in = file.Angles[static_cast<size_t>(a) - 1];
    AngleObs& o = s.AngleObservations[static_cast<size_t>(a)];
    o.Left = at(in.Left);
    o.Station = at(in.Station);
    o.Right = at(in.Right);
    if (std::string fault = steps.angle(o, in, a, first + a); !fault.empty()) return fault;
    // The station is linked to each of its two sighted points, but the left and right points are
    // not linked to each other.
    LinkNeighbours(o.Station, o.Left, s.NeighbourLists);
    LinkNeighbours(o.Station, o.Right, s.NeighbourLists);
  }
  const int64_t firstDistance = first + s.NumAngles;
  for (int32_t d = 1; d <= s.NumDistances; ++d) {
    const PlanDistance& in = file.Distances[static_cast<size_t>(d) - 1];
    DistanceObs& o = s.DistanceObservations[static_cast<size_t>(d)];
    o.From = at(in.From);
    o.To = at(in.To);
    if (std::string fault = steps.distance(o, in, d, firstDistance + d); !fault.empty()) {
      return fault;
    }
    LinkNeighbours(o.From, o.To, s.NeighbourLists);
  }
  const int64_t firstAzimuth = firstDistance + s.NumDistances;
  for (int32_t z = 1; z <= s.NumAzimuths; ++z) {
    const PlanAzimuth& in = file.Azimuths[static_cast<size_t>(z) - 1];
    AzimuthObs& o = s.AzimuthObservations[static_cast<size_t>(z)];
    o.From = at(in.From);
    o.To = at(in.To);
    if (std::string fault = steps.azimuth(o, in, z, firstAzimuth + z); !fault.empty()) {
      return fault;
    }
    LinkNeighbours(o.From, o.To, s.NeighbourLists);
  }
  return {};
}

std::string LoadPlanPoints(EngineState& s, Driver& driver, const PlanFile& file,
                           std::vector<int32_t>& pointMap, FieldRecorder& names) {
  const int32_t M = file.NumNewPoints, K = file.NumKnownPoints;
  const int64_t N64 = static_cast<int64_t>(M) + K;
  const std::string mapFault =
      T("Danh sách điểm gốc và tệp tọa độ gần đúng (.XY) không khớp với "
        "danh sách tên điểm: ");
  // The unknowns, the right-hand side and the end mark must stay countable.
  if (M < 0 || K < 0 || N64 < 1 || 2 * N64 + 2 > std::numeric_limits<int32_t>::max()) {
    return mapFault + T("số điểm không hợp lệ.");
  }
  const int32_t N = static_cast<int32_t>(N64);
  // The numbers of known-point lines, .XY lines and name lines must equal the counts given in the
  // file before any line is used.
  if (file.Known.size() != static_cast<size_t>(K) ||
      file.ApproxPoints.size() != static_cast<size_t>(M) ||
      file.Points.size() != static_cast<size_t>(N)) {
    return mapFault + T("thiếu dòng tọa độ.");
  }
  if (file.Angles.size() != static_cast<size_t>(file.NumAngles) ||
      file.Distances.size() != static_cast<size_t>(file.NumDistances) ||
      file.Azimuths.size() != static_cast<size_t>(file.NumAzimuths)) {
    return T("Tệp số liệu thiếu dòng trị đo.");
  }

  // Every point number 1..N once: by its known-point line or by its .XY line.
  pointMap.assign(static_cast<size_t>(N) + 1, 0);
  // The map is filled from index 1; slot 0 is unused, and 0 marks a number not yet placed. A
  // number outside 1..N, or one given twice, ends the load with a message naming it.
  auto place = [&](int32_t p, int32_t i) -> std::string {
    if (p < 1 || p > N)
      return mapFault + T("số hiệu điểm ") + std::to_string(p) + T(" ngoài 1..") +
             std::to_string(N) + ".";
    int32_t& slot = pointMap[static_cast<size_t>(p)];
    if (slot != 0) return mapFault + T("điểm số ") + std::to_string(p) + T(" có hai lần.");
    slot = i;
    return {};
  };
  // Known points take indices M+1..M+K in the order of their lines, and new points take 1..M in
  // the order of the .XY file. For example, with M = 3, if the first known line carries number 2,
  // then pointMap[2] = 4.
  for (int32_t k = 1; k <= K; ++k) {
    if (std::string f = place(file.Known[static_cast<size_t>(k) - 1].Number, M + k); !f.empty()) {
      return f;
    }
  }
  for (int32_t i = 1; i <= M; ++i) {
    if (std::string f = place(file.ApproxPoints[static_cast<size_t>(i) - 1].Number, i);
        !f.empty()) {
      return f;
    }
  }
  for (int32_t p = 1; p <= N; ++p) {
    if (pointMap[static_cast<size_t>(p)] == 0) {
      return mapFault + T("điểm số ") + std::to_string(p) + T(" không có tọa độ.");
    }
  }

  // Nothing in the state changes until every check above has passed, so a refused file leaves the
  // state from an earlier run as it was.
  s.NetworkTitle = file.Title;
  s.NumAngles = file.NumAngles;
  s.NumDistances = file.NumDistances;
  s.NumAzimuths = file.NumAzimuths;
  s.NumNewPoints = M;
  s.NumKnownPoints = K;
  s.NumHeightDiffs = 0;
  driver.SetSystemSize();
  s.PriorSigma = file.SigmaAngle;
  // The file's distance constants are divided by 100 here, before the weights use them.
  s.DistanceSigmaA = file.DistanceA / 100;
  s.DistanceSigmaB = file.DistanceB / 100;
  s.GridSpacing = file.GridSpacing;

  // Every per-point and per-observation array is indexed from 1. Slot 0 of CoordX and CoordY later
  // holds the centroid.
  const size_t n1 = static_cast<size_t>(N) + 1;
  s.AngleObservations.assign(static_cast<size_t>(file.NumAngles) + 1, AngleObs{});
  s.DistanceObservations.assign(static_cast<size_t>(file.NumDistances) + 1, DistanceObs{});
  s.AzimuthObservations.assign(static_cast<size_t>(file.NumAzimuths) + 1, AzimuthObs{});
  s.HeightDiffObservations.assign(1, HeightDiffObs{});
  s.CoordX.assign(n1, 0.0);
  s.CoordY.assign(n1, 0.0);
  s.Heights.assign(n1, 0.0);
  s.PointNames.assign(n1, std::string());
  s.KnownX.assign(static_cast<size_t>(K) + 1, 0.0);
  s.KnownY.assign(static_cast<size_t>(K) + 1, 0.0);
  s.EquationIndex.assign(7, 0);
  s.EquationCoefficients.assign(7, 0.0);
  s.ResetNeighbourLists();

  const EngineOptions& o = s.Options;
  // Known points are dropped from the datum according to their marks in the file only when all
  // three conditions hold: AdjustMethod 1, a positive deviation limit and network type 2.
  // Otherwise the flags stay as they were.
  const bool datumFromFile = o.AdjustMethod == 1 && o.DeviationLimit > 0 && o.NetworkType == 2;
  for (int32_t k = 1; k <= K; ++k) {
    const PlanKnownPoint& in = file.Known[static_cast<size_t>(k) - 1];
    const size_t i = static_cast<size_t>(M + k);
    // Each known point is stored twice: in CoordX/CoordY, which the adjustment may move, and in
    // KnownX/KnownY, which keep the given values for the deviations and for restoring held points.
    s.CoordX[i] = s.KnownX[static_cast<size_t>(k)] = in.X;
    s.CoordY[i] = s.KnownY[static_cast<size_t>(k)] = in.Y;
    if (datumFromFile && !in.InDatum()) s.DatumFlags[static_cast<size_t>(k) - 1] = 0;
  }
  for (int32_t i = 1; i <= M; ++i) {
    const PlanXYPoint& in = file.ApproxPoints[static_cast<size_t>(i) - 1];
    s.CoordX[static_cast<size_t>(i)] = in.X;
    s.CoordY[static_cast<size_t>(i)] = in.Y;
  }
  for (int32_t p = 1; p <= N; ++p) {
    const PlanPointName& in = file.Points[static_cast<size_t>(p) - 1];
    const size_t i = static_cast<size_t>(pointMap[static_cast<size_t>(p)]);
    // A name longer than 8 characters is cut and recorded for the closing message. A missing
    // height becomes 0.
    s.PointNames[i] = names.Name(8, in.Name);
    s.Heights[i] = in.Height.value_or(0.0);
  }
  // Approximate coordinates beyond any point on the Earth would end the
  // solution with a message about points that are not at fault.
  for (int32_t i = 1; i <= M; ++i) {
    // Only the new points are checked here.
    const double X = s.CoordX[static_cast<size_t>(i)], Y = s.CoordY[static_cast<size_t>(i)];
    if (std::fabs(X) <= kCoordinateBound && std::fabs(Y) <= kCoordinateBound) continue;
    const std::string name(TrimBlanks(s.PointNames[static_cast<size_t>(i)]));
    return T("Tọa độ gần đúng của điểm ") + name +
           " (X = " + GeneralNumber(X) + ", Y = " + GeneralNumber(Y) +
           T(") trong tệp .XY không dùng được: |X| và |Y| không được lớn hơn ") +
           GeneralNumber(kCoordinateBound) + " m.";
  }
  return {};
}

void ReduceToCentroid(EngineState& s) {
  const int32_t N = s.NumPoints();
  if (N < 1) return;
  // Known points first, then the new points: the order the file gives them.
  double sx = 0, sy = 0;
  for (int32_t i = s.NumNewPoints + 1; i <= N; ++i) {
    sx += s.CoordX[static_cast<size_t>(i)];
    sy += s.CoordY[static_cast<size_t>(i)];
  }
  for (int32_t i = 1; i <= s.NumNewPoints; ++i) {
    sx += s.CoordX[static_cast<size_t>(i)];
    sy += s.CoordY[static_cast<size_t>(i)];
  }
  // The centroid is kept in slot 0 so that RestoreFromCentroid can add it back. For example, X =
  // 100, 200 and 300 give a centroid of 200 and the values −100, 0 and 100.
  s.CoordX[0] = sx / N;
  s.CoordY[0] = sy / N;
  for (int32_t i = 1; i <= N; ++i) {
    s.CoordX[static_cast<size_t>(i)] -= s.CoordX[0];
    s.CoordY[static_cast<size_t>(i)] -= s.CoordY[0];
  }
}

void RestoreFromCentroid(EngineState& s) {
  for (int32_t i = 1; i <= s.NumPoints(); ++i) {
    s.CoordX[static_cast<size_t>(i)] += s.CoordX[0];
    s.CoordY[static_cast<size_t>(i)] += s.CoordY[0];
  }
  // Clearing slot 0 makes a second call add nothing.
  s.CoordX[0] = 0;
  s.CoordY[0] = 0;
}

JobResult AdjustHorizontalNetwork(EngineState& state, Library& lib, Host& host,
                                  const std::string& inputPath, JobClock& clock) {
  // This overload uses the default tolerance and iteration limit.
  return AdjustHorizontalNetwork(state, lib, host, inputPath, clock, kConvergenceTolerance,
                                 kMaxIterations);
}

JobResult AdjustHorizontalNetwork(EngineState& state, Library& lib, Host& host,
                                  const std::string& inputPath, JobClock& clock, double tolerance,
                                  int maxIterations) {
  // The start time is taken before any work, so the footer's elapsed time covers reading the file
  // as well.
  const JobStart start(clock);
  try {
    return RunPlanAdjustment(state, lib, host, inputPath, clock, start, tolerance, maxIterations);
  } catch (const LibraryError& e) {
    return JobFailed(host, e.what());
  } catch (const std::bad_alloc&) {
    return JobFailed(host, T("Không đủ bộ nhớ để tính lưới này."));
  }
}

}  // namespace qv
