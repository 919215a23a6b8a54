/*
 * Reads a levelling network or design file into the engine state, fills in approximate heights for
 * the new points by carrying known heights along the height differences, has the Driver solve the
 * adjustment or the design, and writes the report as pending result files. An adjustment also
 * writes a height list. ReadLevelFile renumbers the points so new points take internal indices
 * 1..NumNewPoints and known points the indices after them, and the report tables rely on that
 * split. All report pieces write through one ReportWriter, whose FieldRecorder formats fields and
 * gathers the notes passed to JobSaved. Read, library and memory failures are thrown and turned
 * into failed results by Guarded.
 */
#include "level_jobs.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <new>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "checkline.h"
#include "driver.h"
#include "numtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

namespace {

// The height a new point holds while no height difference has reached it.
constexpr double kUnknownHeight = -10000;
// Width of a point name in the tables and the height list; PointName cuts or pads each name to it.
constexpr int kNameWidth = 8;

// A file that cannot be read as its header announces.
struct ReadFailure {
  // Guarded catches this and passes the text to JobFailed.
  std::string message;
};

// ComputeApproxHeights shows this when some new point cannot be reached; the adjustment also
// returns it as its message in that case.
std::string NoApproxHeightsMessage() {
  return T("Thiếu điều kiện, không tính được độ cao gần đúng!");
}

// lineNumber is 1-based, so callers pass their 0-based index plus one.
[[noreturn]] void BadLine(size_t lineNumber) {
  throw ReadFailure{T("Số liệu ở dòng ") + std::to_string(lineNumber) +
                    T(" của tệp không hợp lệ: tệp đã thay đổi sau khi kiểm tra. Hãy kiểm tra "
                      "lại tệp số liệu.")};
}

// missingLine is the 1-based number of the first line the file lacks, which callers give as its
// size plus one.
[[noreturn]] void EndsEarly(size_t missingLine) {
  throw ReadFailure{T("Tệp số liệu kết thúc trước khi đọc đủ số liệu (thiếu dòng ") +
                    std::to_string(missingLine) + T("). Hãy kiểm tra lại tệp số liệu.")};
}


// A point number of the file: a whole number 1..N.
bool PointNumber(const std::string& field, int32_t N, int32_t& p) {
  // A fraction, zero, a negative or a value above N is refused, so p can index pointMap (size N+1)
  // directly; with N=5, 3 gives p=3, while 6 or 2.5 fail.
  if (!IsNumeric(field)) return false;
  const double v = LeadingValue(field);
  if (!IsWhole32(v) || v < 1 || v > N) return false;
  p = static_cast<int32_t>(v);
  return true;
}

// Unlike PointNumber, any finite leading value passes here, including zero and negatives.
bool Number(const std::string& field, double& v) {
  if (!IsNumeric(field)) return false;
  v = LeadingValue(field);
  return std::isfinite(v);
}

// The first word of a name line (blanks separate words, a TAB belongs to the
// word), cut or padded to 8 characters; `names` notes a name cut and names that
// come out alike, which the job tells once its results are saved.
std::string PointName(const std::string& line, FieldRecorder& names) {
  // Slot 0 is a placeholder and the first word is read from words[1], matching the 1-based fields
  // of the data lines.
  std::vector<std::string> words(1);
  SplitFields(line, " ", words);
  return names.Name(kNameWidth, words[1]);
}

enum class LevelFile { Network, Design };

// Reads a levelling network or design file into the engine tables. The file
// passed its check once; every number that addresses a table or enters the
// solution is tested again, so a file changed since ends the job cleanly.
// `routes` (network files) receives the internal indices of each check route;
// `names` is the recorder of the report the names are written in.
void ReadLevelFile(LevelFile kind, EngineState& s, Driver& driver,
                   const std::vector<std::string>& lines,
                   std::vector<std::vector<int32_t>>* routes, FieldRecorder& names) {
  // A network record holds its measured height difference in field 4 and its length in field 5,
  // and its values are scaled by the unit options. A design record holds only the length, in field
  // 4.
  const bool network = kind == LevelFile::Network;
  const EngineOptions& o = s.Options;
  // The units are checked before anything is divided by them; a zero or non-finite unit would turn
  // every height into an infinity or NaN.
  if (network && !(o.dcDonVi_H > 0 && std::isfinite(o.dcDonVi_H) && o.dcDonVi_hh > 0 &&
                   std::isfinite(o.dcDonVi_hh))) {
    throw ReadFailure{T("Đơn vị độ cao hoặc chênh cao không hợp lệ.")};
  }
  // The title and the counts line must both be present before either is indexed.
  if (lines.size() < 2) EndsEarly(lines.size() + 1);
  std::vector<std::string> f;

  // Counts line: whole, non-negative counts whose sections the file holds.
  if (SplitDataLine(lines[1], f) < 4) BadLine(2);
  int32_t counts[3];
  // Fields are 1-based: f[1] is the number of height differences, f[2] the new points and f[3] the
  // known points.
  for (int i = 0; i < 3; ++i) {
    const std::string& field = f[static_cast<size_t>(i) + 1];
    const double v = LeadingValue(field);
    if (!IsNumeric(field) || !IsWhole32(v) || v < 0) BadLine(2);
    counts[i] = static_cast<int32_t>(v);
  }
  // K or m0: every tolerance and error of the report is a multiple of it.
  double fourth = 0;
  // The fourth value must be positive. A network uses it as PriorSigma as read; a design divides
  // it by 1000 first.
  if (!Number(f[4], fourth) || !(fourth > 0)) BadLine(2);
  const int32_t H = counts[0], numNew = counts[1], K = counts[2];
  const int64_t N64 = static_cast<int64_t>(numNew) + K;
  // The unknowns, the right-hand side and the end mark must stay countable.
  if (N64 > std::numeric_limits<int32_t>::max() - 3) BadLine(2);
  const int32_t N = static_cast<int32_t>(N64);
  // Lines the file must hold: title, counts, K known-point lines, N name lines and H
  // height-difference lines. With K=2, 3 new points and H=4 that is 2+2+5+4 = 13 lines. Any route
  // lines after them are optional. The sum is taken in 64 bits so it cannot wrap.
  const int64_t lastCounted = 2 + static_cast<int64_t>(K) + N64 + H;
  if (static_cast<int64_t>(lines.size()) < lastCounted) EndsEarly(lines.size() + 1);

  // The state is written only after the counts are proven to fit the file's length.
  s.NetworkTitle = lines[0];
  s.NumHeightDiffs = H;
  s.NumNewPoints = numNew;
  s.NumKnownPoints = K;
  // Only height differences are observed, so the other observation counts are zeroed.
  s.NumAngles = s.NumDistances = s.NumAzimuths = 0;
  s.PriorSigma = network ? fourth : fourth / 1000;
  // Called only once the counts above are stored in the state.
  driver.SetSystemSize();

  const size_t n1 = static_cast<size_t>(N) + 1;
  // The tables are 1-based: index 0 is unused, hence the +1 sizes.
  s.HeightDiffObservations.assign(static_cast<size_t>(H) + 1, HeightDiffObs{});
  s.KnownH.assign(static_cast<size_t>(K) + 1, 0.0);
  s.Heights.assign(n1, 0.0);
  s.PointNames.assign(n1, std::string());
  s.EquationIndex.assign(3, 0);
  s.EquationCoefficients.assign(3, 0.0);
  // Zero marks a file number that has no internal index yet; the check at the known-point lines
  // also uses it to refuse a known point listed twice.
  std::vector<int32_t> pointMap(n1, 0);  // point number of the file -> internal index

  size_t line = 2;  // 0-based index of the next line
  // Datum flags are cleared only in a network's free adjustment (AdjustMethod 1) with a positive
  // deviation limit.
  const bool dropFlags = network && o.DeviationLimit > 0 && o.AdjustMethod == 1;
  for (int32_t t = 0; t < K; ++t, ++line) {
    const int count = SplitDataLine(lines[line], f);
    int32_t p = 0;
    double height = 0;
    if (count < 2 || !PointNumber(f[1], N, p) || pointMap[static_cast<size_t>(p)] != 0 ||
        !Number(f[2], height)) {
      BadLine(line + 1);
    }
    // Known points follow the new ones in listed order: the t-th known line becomes internal index
    // numNew+1+t and fills KnownH[t+1].
    const int32_t i = numNew + 1 + t;
    pointMap[static_cast<size_t>(p)] = i;
    // Only network heights are divided by the height unit; design heights are stored as read.
    if (network) height /= o.dcDonVi_H;
    // Dividing by a very small positive unit can still overflow, so the result is tested again.
    if (!std::isfinite(height)) BadLine(line + 1);
    s.Heights[static_cast<size_t>(i)] = height;
    s.KnownH[static_cast<size_t>(t) + 1] = height;
    // A third field of 0 clears datum flag t, which is 0-based unlike KnownH. Any other value, or
    // no third field, leaves the flag as it was.
    if (dropFlags && count >= 3 && LeadingValue(f[3]) == 0) {
      s.DatumFlags[static_cast<size_t>(t)] = 0;
    }
  }

  // K distinct known points leave exactly numNew numbers for the new points.
  int32_t nextNew = 0;
  // Name lines come in file point order, and a number no known line claimed takes the next new
  // index. With N=5, numNew=3 and known points 2 and 5: 2→4 and 5→5, then 1→1, 3→2 and 4→3.
  for (int32_t k = 1; k <= N; ++k, ++line) {
    int32_t& index = pointMap[static_cast<size_t>(k)];
    if (index == 0) index = ++nextNew;
    s.PointNames[static_cast<size_t>(index)] = PointName(lines[line], names);
  }

  // minimum is both the required field count and the field that holds the length: 5 for a network,
  // where f[4] is the height difference, and 4 for a design.
  const int minimum = network ? 5 : 4;
  for (int32_t j = 1; j <= H; ++j, ++line) {
    const int count = SplitDataLine(lines[line], f);
    int32_t a = 0, b = 0;
    double dh = 0, length = 0;
    // A record that joins a point to itself, or whose length is zero or less, is refused.
    if (count < minimum || !PointNumber(f[2], N, a) || !PointNumber(f[3], N, b) || a == b ||
        !Number(f[static_cast<size_t>(minimum)], length) || !(length > 0)) {
      BadLine(line + 1);
    }
    if (network) {
      if (!Number(f[4], dh)) BadLine(line + 1);
      // Height differences have their own unit option, dcDonVi_hh, apart from the heights'
      // dcDonVi_H.
      dh /= o.dcDonVi_hh;
      if (!std::isfinite(dh)) BadLine(line + 1);
    }
    // From and To are stored as internal indices, so later code never sees the file's point
    // numbers.
    HeightDiffObs& obs = s.HeightDiffObservations[static_cast<size_t>(j)];
    obs.From = pointMap[static_cast<size_t>(a)];
    obs.To = pointMap[static_cast<size_t>(b)];
    // A design record keeps Dh at 0.
    obs.Dh = dh;
    obs.Length = length;
  }

  // A design passes no routes, so any lines after its height differences are ignored.
  if (!routes) return;
  routes->clear();
  // Check routes to the first line too short to hold two points.
  for (; line < lines.size(); ++line) {
    const std::string text(TrimTrailingBlanks(lines[line]));
    // Trailing blanks are trimmed first, so a blank line, or one of spaces only, also ends the
    // routes.
    if (text.size() < 7) break;
    const int count = SplitFixedWidth(text, 3, f);
    std::vector<int32_t> route;
    route.reserve(static_cast<size_t>(count));
    // Field 1 is skipped; fields 2..count are the route's point numbers, each mapped to its
    // internal index.
    for (int k = 2; k <= count; ++k) {
      int32_t p = 0;
      if (!PointNumber(f[static_cast<size_t>(k)], N, p)) BadLine(line + 1);
      route.push_back(pointMap[static_cast<size_t>(p)]);
    }
    routes->push_back(std::move(route));
  }
}

std::vector<std::string> ReadInput(PendingFiles& files, const std::string& path) {
  std::vector<std::string> lines;
  // The message is built from the path and files.ReadFailed(), and it reaches the user through
  // Guarded.
  if (!files.Read(path, lines)) throw ReadFailure{ReadRefusalMessage(path, files.ReadFailed())};
  return lines;
}

// ---------------------------------------------------------------------------
// Report pieces shared by the adjustment and the design.

std::string Num0(double v) { return FormatNumber(v, "0"); }

// The pieces of a table row joined.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

void TableHeading(ReportWriter& w, int& table, std::string_view suffix,
                  std::string_view underline) {
  // One counter is shared by all headings of a report, so its tables are numbered 1, 2, 3 in the
  // order they are written.
  ++table;
  w.Marker();
  w.Centred(T("Bảng ") + std::to_string(table) + std::string(suffix));
  w.Centred(underline);
}

void ParameterBlock(ReportWriter& w, const EngineState& s, const std::string& diffLabel,
                    const std::string* method) {
  constexpr int kWidth = 27;
  w.Marker();
  w.Block(kWidth, T("  Chỉ tiêu kỹ thuật lưới"));
  w.BlockRule('-', kWidth);
  auto item = [&](const char* label, int32_t value) {
    w.Block(kWidth, T(label) + AlignText(1, 5, Num0(value)));
  };
  item(" 1. Tổng số điểm   : ", s.NumPoints());
  item(" 2. Số điểm gốc    : ", s.NumKnownPoints);
  item(" 3. Số điểm mới lập: ", s.NumNewPoints);
  w.Block(kWidth, diffLabel + AlignText(1, 5, Num0(s.NumHeightDiffs)));
  // Only the adjustment passes a method line; the design's block stops after item 4.
  if (method) w.Block(kWidth, T(" 5.Phương pháp tính:") + *method);
  w.BlockRule('-', kWidth);
}

void KnownHeightsTable(ReportWriter& w, int& table, const EngineState& s,
                       const std::string& nDec) {
  TableHeading(w, table, T(": Số liệu khởi tính "), "========================= ");
  w.Rule('=', 31);
  w.Centred(T("| Số |  Tên   |    Độ  cao    |"));
  w.Centred(T("| TT |  điểm  |     H (m)     |"));
  w.Centred("|====|========================|");
  for (int32_t j = 1; j <= s.NumKnownPoints; ++j) {
    // Known point j sits at internal index NumNewPoints+j, the order ReadLevelFile gave it.
    const int32_t i = s.NumNewPoints + j;
    w.Centred(Cat({"|", AlignText(2, 4, Num0(j)), "|", s.PointNames[static_cast<size_t>(i)], "|",
                   w.Fields()(1, 12, s.KnownH[static_cast<size_t>(j)], nDec,
                              [&] { return s.OfPoint("độ cao gốc", i); }),
                   "   |"}));
  }
  w.Rule('=', 31);
}

// Standard error of point i's height in millimetres, from the cofactors.
double HeightSigmaMm(const EngineState& s, int32_t i) {
  // The diagonal of the normal matrix is used as point i's cofactor. For example, q=0.25 and
  // UnitWeightSigma=0.002 give 0.5*0.002*1000 = 1.0 mm.
  const double q = s.NormalElement(i, i);
  return std::sqrt(q) * s.UnitWeightSigma * 1000;
}

void UnitWeightLine(ReportWriter& w, const EngineState& s) {
  w.Empty();
  // dcKieuLuoi 1 gives a per-station unit and anything else a per-kilometre unit, the same switch
  // LengthCell uses.
  w.Centred(T("Sai số trọng số đơn vị Mh = ") +
            w.Fields()(1, 6, s.UnitWeightSigma * 1000, "0.00",
                       [] { return T("sai số trọng số đơn vị Mh"); }) +
            (s.Options.dcKieuLuoi == 1 ? T(" mm/Trạm") : T(" mm/Km")));
  w.Rule('-', 42);
  w.Empty();
  w.Empty();
}

// The length column of the observation tables: station counts or kilometres.
std::string LengthCell(ReportWriter& w, const EngineState& s, const HeightDiffObs& o) {
  auto what = [&] { return s.OfSide("chiều dài", o.From, o.To); };
  // Station counts are shown with no decimals and lengths with two.
  return s.Options.dcKieuLuoi == 1 ? w.Fields()(2, 8, o.Length, "0", what)
                                   : w.Fields()(1, 8, o.Length, "0.00", what);
}

// ---------------------------------------------------------------------------
// Adjustment report

std::string LegText(const EngineState& s, int32_t p, int32_t q) {
  return s.PointNames[static_cast<size_t>(p)] + " - " + s.PointNames[static_cast<size_t>(q)];
}

// The route's points, trimmed names joined by "_", wrapped after 35 characters.
void RouteNameLines(ReportWriter& w, const EngineState& s, size_t r,
                    const std::vector<int32_t>& route) {
  // Each route is written as a block of lines at most about 56 characters wide, with the route
  // number only on its first line.
  constexpr int kWidth = 56;
  const std::string prefix = std::to_string(r) + T(".Tuyến: ");
  std::string part;
  bool firstLine = true;
  for (size_t k = 0; k < route.size(); ++k) {
    // Names are stored padded to 8 characters; trimming them keeps the joined route short.
    part += TrimBlanks(s.PointNames[static_cast<size_t>(route[k])]);
    if (k + 1 < route.size()) part += '_';
    // A line is written once the text passes 35 characters. The next line starts with blanks as
    // wide as the prefix, so the names line up under the first line's names.
    if (part.size() > 35) {
      w.Block(kWidth, (firstLine ? prefix : std::string()) + part);
      firstLine = false;
      part = Blanks(static_cast<int>(prefix.size()));
    }
  }
  // The remaining line ends the block, even when it holds only the indent.
  w.Block(kWidth, (firstLine ? prefix : std::string()) + part);
}

// A route closes on the heights it was run against: a known point's given
// height, also when a free adjustment has moved it; a new point's adjusted one.
double GivenOrAdjustedHeight(const EngineState& s, int32_t p) {
  // Indices above NumNewPoints are known points, and their given height is KnownH[p -
  // NumNewPoints].
  if (p > s.NumNewPoints) return s.KnownH[static_cast<size_t>(p - s.NumNewPoints)];
  return s.Heights[static_cast<size_t>(p)];
}

void ClosureSection(ReportWriter& w, const EngineState& s,
                    const std::vector<std::vector<int32_t>>& routes, const std::string& nDec) {
  // When there are no routes, nothing is written, not even the heading.
  if (routes.empty()) return;
  w.Heading(T("Kết quả kiểm tra sai số khép"), 28);

  // The first height difference, in file order, joining each pair of points.
  std::unordered_map<uint64_t, int32_t> firstRecord;
  // The smaller index goes in the high 32 bits, so a→b and b→a give the same key.
  auto key = [](int32_t a, int32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
  };
  firstRecord.reserve(static_cast<size_t>(s.NumHeightDiffs));
  for (int32_t j = 1; j <= s.NumHeightDiffs; ++j) {
    const HeightDiffObs& o = s.HeightDiffObservations[static_cast<size_t>(j)];
    // emplace keeps an existing entry, so a pair measured more than once keeps its earliest
    // record.
    firstRecord.emplace(key(o.From, o.To), j);
  }

  const bool stations = s.Options.dcKieuLuoi == 1;
  FieldRecorder& fit = w.Fields();
  std::vector<double> legDh;
  std::vector<std::pair<int32_t, int32_t>> missing;
  for (size_t r = 0; r < routes.size(); ++r) {
    const std::vector<int32_t>& route = routes[r];
    w.Empty();
    RouteNameLines(w, s, r + 1, route);

    double sumLength = 0, sumDh = 0;
    legDh.clear();
    missing.clear();
    for (size_t k = 0; k + 1 < route.size(); ++k) {
      const int32_t p = route[k], q = route[k + 1];
      const auto it = firstRecord.find(key(p, q));
      // A leg that repeats a point, or that has no record, is listed under the route; that route
      // then reports nothing else.
      if (p == q || it == firstRecord.end()) {
        missing.emplace_back(p, q);
        legDh.push_back(0);
        continue;
      }
      const HeightDiffObs& o = s.HeightDiffObservations[static_cast<size_t>(it->second)];
      // A record measured from q to p is used with its sign flipped.
      const double dh = o.From == p ? o.Dh : -o.Dh;
      sumLength += o.Length;
      sumDh += dh;
      legDh.push_back(dh);
    }
    if (!missing.empty()) {
      w.Centred(T("Không có chênh cao:"));
      for (const auto& [p, q] : missing) w.Centred(LegText(s, p, q));
      w.Empty();
      continue;
    }

    const size_t legs = route.size() - 1;
    // The misclosure is in mm. A start height of 10.000, an end height of 12.000 and legs summing
    // to 1.995 give W = (12 - 10 - 1.995)*1000 = 5.0.
    const double W = (GivenOrAdjustedHeight(s, route.back()) -
                      GivenOrAdjustedHeight(s, route.front()) - sumDh) *
                     1000;
    // The tolerance is PriorSigma times the square root of the summed lengths or station counts;
    // 20 and 4 give 40, printed as mm.
    const double Wgh = s.PriorSigma * std::sqrt(sumLength);
    auto of = [&](const char* what) {
      // The returned lambda copies r and what and refers to s, so it can be called after this
      // iteration's locals change.
      return [&s, r, what] { return T(what) + T(" của tuyến ") + std::to_string(r + 1); };
    };
    w.Centred(T("Tổng số đoạn đo      N      =") + AlignText(2, 10, Num0(static_cast<double>(legs))));
    if (stations) {
      w.Centred(T("Tổng số trạm đo      [n]    =") +
                fit(1, 4, sumLength, "0", of("tổng số trạm đo")) + T("(Trạm)"));
    } else {
      w.Centred(T("Chiều dài tuyến đo   [S]    =") +
                fit(1, 6, sumLength, "0.000", of("chiều dài")) + "(Km)");
    }
    w.Centred(T("Sai số khép          Wh     =") +
              fit(1, 6, W, "0.0", of("sai số khép")) + "(mm)");
    w.Centred(T("Sai số khép giới hạn Wh(gh) =") +
              fit(1, 6, Wgh, "0.0", of("sai số khép giới hạn")) + "(mm)");
    w.Rule('-', 42);
    // Only a route whose misclosure exceeds its tolerance lists each leg's signed height
    // difference.
    if (std::fabs(W) > Wgh) {
      for (size_t k = 0; k < legs; ++k) {
        w.Centred(LegText(s, route[k], route[k + 1]) + " :" +
                  fit(1, 13, legDh[k], nDec,
                      [&] { return s.OfSide("chênh cao", route[k], route[k + 1]); }) +
                  " (m)");
      }
    }
  }
}

void AdjustedHeightsTable(ReportWriter& w, int& table, const EngineState& s,
                          const std::string& nDec) {
  // AdjustMethod 1 is the free adjustment: every point is listed, with a deviation column.
  // Otherwise only the new points are listed.
  const bool free = s.Options.AdjustMethod == 1;
  TableHeading(w, table, T(": Thành quả độ cao bình sai"), std::string(33, '='));
  const int width = free ? 52 : 42;
  w.Rule('=', width);
  if (free) {
    w.Centred(T("| Số |  Tên   |    Độ  cao    |  Sai số  | Độ lệch |"));
    w.Centred(T("| TT |  điểm  |     H (m)     |  mH(mm)  |  S(mm)  |"));
    w.Centred("|====|========================|==========|=========|");
  } else {
    w.Centred(T("| Số |  Tên   |    Độ  cao    |  Sai số  |"));
    w.Centred(T("| TT |  điểm  |     H (m)     |  mH(mm)  |"));
    w.Centred("|====|========================|==========|");
  }
  const int32_t rows = free ? s.NumPoints() : s.NumNewPoints;
  FieldRecorder& fit = w.Fields();
  for (int32_t i = 1; i <= rows; ++i) {
    auto of = [&](const char* what) { return [&s, i, what] { return s.OfPoint(what, i); }; };
    const double H = s.Heights[static_cast<size_t>(i)];
    std::string row =
        Cat({"|", AlignText(2, 4, Num0(i)), "|", s.PointNames[static_cast<size_t>(i)], "|",
             fit(1, 12, H, nDec, of("độ cao")), "   |",
             fit(1, 8, HeightSigmaMm(s, i), "0.0", of("sai số mH")), "  |"});
    if (free) {
      if (i > s.NumNewPoints) {
        const double given = s.KnownH[static_cast<size_t>(i - s.NumNewPoints)];
        // This is the deviation of the adjusted known height from its given one, in mm. A given
        // 10.000 adjusted to 9.9982 gives 1.8.
        row += fit(1, 8, (given - H) * 1000, "0.0", of("độ lệch S")) + " |";
      } else {
        row += "         |";
      }
    }
    w.Centred(row);
  }
  w.Rule('=', width);
  // The Smax line appears only with a positive limit.
  if (free && s.Options.DeviationLimit > 0) {
    w.Centred(T("Tiêu chuẩn đánh giá độ lệch: Smax =") +
              fit(1, 6, s.Options.DeviationLimit * 1000, "0.0",
                  [] { return T("độ lệch giới hạn Smax"); }) +
              " (mm)");
  }
}

void ObservationsTable(ReportWriter& w, int& table, const EngineState& s,
                       const std::string& nDec) {
  TableHeading(w, table, T(": Trị đo và các đại lượng bình sai"), std::string(40, '='));
  w.Rule('=', 62);
  if (s.Options.dcKieuLuoi == 1) {
    w.Centred(T("| Số | Ký hiệu đoạn đo |Chênh cao| Số trạm |Số H/C |Chênh cao|"));
    w.Centred(T("| TT |  Đầu   |  Cuối  |  đo (m) |   đo    | V(mm) |b/sai (m)|"));
  } else {
    w.Centred(T("| Số | Ký hiệu đoạn đo |Chênh cao|Chiều dài|Số H/C |Chênh cao|"));
    w.Centred(T("| TT |  Đầu   |  Cuối  |  đo (m) |  L (Km) | V(mm) |b/sai (m)|"));
  }
  w.Centred("|----|--------|--------|---------|---------|-------|---------|");
  FieldRecorder& fit = w.Fields();
  for (int32_t j = 1; j <= s.NumHeightDiffs; ++j) {
    const HeightDiffObs& o = s.HeightDiffObservations[static_cast<size_t>(j)];
    // The free term of the observation row at the adjusted heights.
    const double v = s.Heights[static_cast<size_t>(o.To)] - s.Heights[static_cast<size_t>(o.From)] - o.Dh;
    auto of = [&](const char* what) {
      return [&s, &o, what] { return s.OfSide(what, o.From, o.To); };
    };
    // Dh + v equals the adjusted To height minus the adjusted From height. With heights 10.000 and
    // 12.004 and Dh 2.001, v = 0.003 (3.0 mm) and the adjusted difference is 2.004.
    w.Centred(
        Cat({"|", AlignText(2, 4, Num0(j)), "|", s.PointNames[static_cast<size_t>(o.From)], "|",
             s.PointNames[static_cast<size_t>(o.To)], "|",
             fit(1, 9, o.Dh, nDec, of("chênh cao đo")), "|", LengthCell(w, s, o),
             " |", fit(1, 7, v * 1000, "0.0 ", of("số hiệu chỉnh")), "|",
             fit(1, 9, o.Dh + v, nDec, of("chênh cao bình sai")), "|"}));
  }
  w.Rule('=', 62);
}

std::string HeightList(const EngineState& s, const std::string& nDec, const std::string& date,
                       FieldRecorder& fit) {
  // CR LF text: three header lines, then one line per internal index with its name and adjusted
  // height.
  std::string out = T("Chu kỳ:    ") + "\r\n";
  out += T("Số điểm:  ") + std::to_string(s.NumPoints()) + "\r\n";
  out += T("Ngày đo:   ") + date + "\r\n";
  for (int32_t i = 1; i <= s.NumPoints(); ++i) {
    out += AlignText(2, 7, Num0(i)) + " " + s.PointNames[static_cast<size_t>(i)] + " " +
           fit(1, 14, s.Heights[static_cast<size_t>(i)], nDec,
               [&] { return s.OfPoint("độ cao", i); }) +
           "\r\n";
  }
  return out;
}

// ---------------------------------------------------------------------------
// The jobs

JobResult RunLevellingAdjustment(EngineState& s, Library& lib, Host& host,
                                 const std::string& inputPath, JobClock& clock,
                                 const JobStart& start) {
  // Both result paths are derived, and ReachJobResults must accept them, before the input is read
  // through the same PendingFiles.
  const ResultPathResult dc = ResultPath(inputPath, "DC");
  if (!dc.Ok()) return JobFailed(host, dc.Message);
  const ResultPathResult hhh = ResultPath(inputPath, "HHH");
  if (!hhh.Ok()) return JobFailed(host, hhh.Message);
  PendingFiles results;
  if (JobResult failure; !ReachJobResults(host, results, inputPath, {dc.Path, hhh.Path}, failure))
    return failure;

  // NetworkType is set before the Driver is built on the state.
  s.Options.NetworkType = 1;
  Driver driver(s, lib, host);
  ReportWriter w;
  std::vector<std::vector<int32_t>> routes;
  // The name notes go into the report's own recorder, so they are reported with the saved results.
  ReadLevelFile(LevelFile::Network, s, driver, ReadInput(results, inputPath), &routes, w.Fields());
  host.SetProgress(20);

  // ComputeApproxHeights has already shown the message. The result carries it without JobFailed,
  // and nothing is committed.
  if (!ComputeApproxHeights(s, host)) {
    JobResult r;
    r.message = NoApproxHeightsMessage();
    return r;
  }
  const SolveResult solved = driver.RunAdjustment();
  if (!solved) return JobFailed(host, solved.message);

  const std::string nDec = ValidNDecimal(s.Options.nDecimal);
  // The tables below are numbered in report order: known heights, adjusted heights, observations.
  int table = 0;
  w.TitleBlock(T("Thành quả tính toán bình sai lưới độ cao"), s.NetworkTitle);
  const std::string method = s.Options.AdjustMethod == 1 ? T(" Tự do") : T("P.thuộc");
  ParameterBlock(w, s, T(" 4. Số chênh cao đo: "), &method);
  ClosureSection(w, s, routes, nDec);
  KnownHeightsTable(w, table, s, nDec);
  AdjustedHeightsTable(w, table, s, nDec);
  ObservationsTable(w, table, s, nDec);
  UnitWeightLine(w, s);
  // Footer returns the seconds since start. The height list is built after it through the same
  // recorder, so its notes join the saved message.
  const double seconds = w.Footer(62, 1, start);
  const std::string list = HeightList(s, nDec, clock.DateText(), w.Fields());

  // Both texts are added first and committed together, only after the whole report is built.
  results.Add(dc.Path, w.Text());
  results.Add(hhh.Path, list);
  if (JobResult failure; !CommitJobResults(host, results, failure)) return failure;
  return JobSaved(host, seconds, dc.Path, w.Fields().Message());
}

JobResult RunLevellingDesign(EngineState& s, Library& lib, Host& host, const std::string& inputPath,
                             const JobStart& start) {
  const ResultPathResult dc = ResultPath(inputPath, "DC");
  if (!dc.Ok()) return JobFailed(host, dc.Message);
  PendingFiles results;
  if (JobResult failure; !ReachJobResults(host, results, inputPath, {dc.Path}, failure)) return failure;

  // A design always holds the known heights fixed.
  s.Options.NetworkType = 1;
  s.Options.AdjustMethod = 2;
  Driver driver(s, lib, host);
  ReportWriter w;
  // A design reads no routes.
  ReadLevelFile(LevelFile::Design, s, driver, ReadInput(results, inputPath), nullptr, w.Fields());
  host.SetProgress(20);

  const SolveResult solved = driver.RunDesignSolution();
  if (!solved) return JobFailed(host, solved.message);

  const std::string nDec = ValidNDecimal(s.Options.nDecimal);
  int table = 0;
  w.TitleBlock(T("Thành quả tính toán thiết kế lưới độ cao"), s.NetworkTitle);
  ParameterBlock(w, s, T(" 4. Số chênh cao   : "), nullptr);
  KnownHeightsTable(w, table, s, nDec);

  TableHeading(w, table, T(": Sai số độ cao thiết kế"), std::string(33, '='));
  w.Rule('=', 42);
  w.Centred(T("| Số |  Tên   |    Độ  cao    |  Sai số  |"));
  w.Centred(T("| TT |  điểm  |     H (m)     |  mH(mm)  |"));
  w.Centred("|====|========================|==========|");
  // A design row leaves the height column blank and shows only the new point's predicted error,
  // formatted with nDec.
  for (int32_t i = 1; i <= s.NumNewPoints; ++i) {
    w.Centred(Cat({"|", AlignText(2, 4, Num0(i)), "|", s.PointNames[static_cast<size_t>(i)], "|",
                   Blanks(14), " |",
                   w.Fields()(1, 8, HeightSigmaMm(s, i), nDec,
                              [&] { return s.OfPoint("sai số mH", i); }),
                   "  |"}));
  }
  w.Rule('=', 42);

  TableHeading(w, table, T(": Ký hiệu chênh cao thiết kế"), std::string(34, '='));
  w.Rule('=', 48);
  if (s.Options.dcKieuLuoi == 1) {
    w.Centred(T("| Số |   Ký hiệu đoạn đo   |Chênh cao| Số trạm |"));
    w.Centred(T("| TT |   Đầu    |   Cuối   |   (m)   |   đo    |"));
  } else {
    w.Centred(T("| Số |   Ký hiệu đoạn đo   |Chênh cao|Chiều dài|"));
    w.Centred(T("| TT |   Đầu    |   Cuối   |   (m)   |  L (Km) |"));
  }
  w.Centred("|----|----------|----------|---------|---------|");
  // The height difference column stays blank; a design record shows only its ends and its length
  // or station count.
  for (int32_t j = 1; j <= s.NumHeightDiffs; ++j) {
    const HeightDiffObs& o = s.HeightDiffObservations[static_cast<size_t>(j)];
    w.Centred(Cat({"|", AlignText(2, 4, Num0(j)), "| ", s.PointNames[static_cast<size_t>(o.From)],
                   " | ", s.PointNames[static_cast<size_t>(o.To)], " |", Blanks(9), "|",
                   LengthCell(w, s, o), " |"}));
  }
  w.Rule('=', 48);
  UnitWeightLine(w, s);
  const double seconds = w.Footer(62, 1, start);

  results.Add(dc.Path, w.Text());
  if (JobResult failure; !CommitJobResults(host, results, failure)) return failure;
  return JobSaved(host, seconds, dc.Path, w.Fields().Message());
}

// Runs a job body, turning every failure it throws into a message and a failed result.
JobResult Guarded(Host& host, const std::function<JobResult()>& body) {
  // Only these three exception types become failed results; any other exception propagates to the
  // caller.
  try {
    return body();
  } catch (const LibraryError& e) {
    return JobFailed(host, e.what());
  } catch (const ReadFailure& e) {
    return JobFailed(host, e.message);
  } catch (const std::bad_alloc&) {
    return JobFailed(host, T("Không đủ bộ nhớ để tính lưới này."));
  }
}

}  // namespace

bool ComputeApproxHeights(EngineState& s, Host& host) {
  const int32_t numNew = s.NumNewPoints;
  // With no new points there is nothing to compute.
  if (numNew <= 0) return true;
  const int32_t N = s.NumPoints();
  const int32_t H = std::max(s.NumHeightDiffs, 0);
  const size_t n1 = static_cast<size_t>(N) + 1;
  // Every record's ends must lie inside Heights before the tables are built. An index out of range
  // ends with the same message as an unreachable point.
  bool tablesFit = s.Heights.size() >= n1 && s.HeightDiffObservations.size() > static_cast<size_t>(H);
  for (int32_t j = 1; tablesFit && j <= H; ++j) {
    const HeightDiffObs& o = s.HeightDiffObservations[static_cast<size_t>(j)];
    tablesFit = o.From >= 1 && o.From <= N && o.To >= 1 && o.To <= N;
  }
  if (!tablesFit) {
    host.ShowMessage(NoApproxHeightsMessage());
    return false;
  }

  // The height differences at each point, in file order.
  std::vector<int32_t> first(n1 + 1, 0), at(2 * static_cast<size_t>(H));
  for (int32_t j = 1; j <= H; ++j) {
    const HeightDiffObs& o = s.HeightDiffObservations[static_cast<size_t>(j)];
    ++first[static_cast<size_t>(o.From) + 1];
    ++first[static_cast<size_t>(o.To) + 1];
  }
  for (size_t p = 1; p <= n1; ++p) first[p] += first[p - 1];
  {
    // fill advances through a copy of the start positions, so first keeps them.
    std::vector<int32_t> fill(first.begin(), first.end() - 1);
    for (int32_t j = 1; j <= H; ++j) {
      const HeightDiffObs& o = s.HeightDiffObservations[static_cast<size_t>(j)];
      at[static_cast<size_t>(fill[static_cast<size_t>(o.From)]++)] = j;
      at[static_cast<size_t>(fill[static_cast<size_t>(o.To)]++)] = j;
    }
  }

  std::vector<char> known(n1, 0);
  // A new point holds kUnknownHeight until some record reaches it.
  for (int32_t p = 1; p <= numNew; ++p) s.Heights[static_cast<size_t>(p)] = kUnknownHeight;
  for (int32_t p = numNew + 1; p <= N; ++p) known[static_cast<size_t>(p)] = 1;

  // The records are swept in file order, again and again. A record can act only
  // at its first turn after one of its ends got a height: a later record of the
  // same sweep, or the same or an earlier record in the next sweep. Visiting just
  // those turns, in sweep order, gives every point the height the full sweeps
  // would give it, without re-reading records that cannot act.
  std::priority_queue<int32_t, std::vector<int32_t>, std::greater<>> thisSweep;
  std::vector<int32_t> nextSweep;
  // setBy is the record that just gave p its height. Records after it still act in this sweep,
  // earlier ones wait for the next sweep, and setBy itself is not queued again.
  auto schedule = [&](int32_t p, int32_t setBy) {
    for (int32_t e = first[static_cast<size_t>(p)]; e < first[static_cast<size_t>(p) + 1]; ++e) {
      const int32_t r = at[static_cast<size_t>(e)];
      if (r > setBy) {
        thisSweep.push(r);
      } else if (r < setBy) {
        nextSweep.push_back(r);
      }
    }
  };
  // Known points are scheduled with setBy 0, so all their records join the first sweep.
  for (int32_t p = numNew + 1; p <= N; ++p) schedule(p, 0);

  int32_t found = 0;
  // At most ten sweeps per new point are run.
  const int64_t maxSweeps = static_cast<int64_t>(numNew) * 10;
  for (int64_t sweep = 1; sweep <= maxSweeps; ++sweep) {
    int32_t last = 0;
    while (!thisSweep.empty()) {
      const int32_t j = thisSweep.top();
      thisSweep.pop();
      // A record queued from both its ends pops twice. Each push is above the record being
      // processed, so equal numbers come off the min-heap one after another and last catches the
      // repeat.
      if (j == last) continue;
      last = j;
      const HeightDiffObs& o = s.HeightDiffObservations[static_cast<size_t>(j)];
      const size_t a = static_cast<size_t>(o.From), b = static_cast<size_t>(o.To);
      int32_t reached = 0;
      // A record acts only when exactly one end is known, so the first record that reaches a point
      // fixes its height.
      if (known[a] && !known[b]) {
        s.Heights[b] = s.Heights[a] + o.Dh;
        reached = o.To;
      } else if (known[b] && !known[a]) {
        s.Heights[a] = s.Heights[b] - o.Dh;
        reached = o.From;
      }
      if (reached == 0) continue;
      known[static_cast<size_t>(reached)] = 1;
      // With known point 3 at 10.000, record 2: 2→3 with Dh 1.2 and record 1: 1→2 with Dh 0.5,
      // sweep 1 sets H2 = 8.8 and defers record 1. Sweep 2 sets H1 = 8.3, and the function returns
      // true.
      if (++found >= numNew) return true;
      schedule(reached, j);
    }
    if (nextSweep.empty()) break;  // this sweep reached nothing new: neither will the next
    // The deferred records become the next sweep's heap, which pops them again in file order.
    thisSweep = decltype(thisSweep)(std::greater<>(), std::move(nextSweep));
    nextSweep.clear();
  }
  host.ShowMessage(NoApproxHeightsMessage());
  return false;
}

JobResult AdjustLevellingNetwork(EngineState& state, Library& lib, Host& host,
                                 const std::string& inputPath, JobClock& clock) {
  const JobStart start(clock);
  // The start time is taken before Guarded runs the body, so the footer's seconds cover the whole
  // job.
  return Guarded(host, [&] { return RunLevellingAdjustment(state, lib, host, inputPath, clock, start); });
}

JobResult DesignLevellingNetwork(EngineState& state, Library& lib, Host& host,
                                 const std::string& inputPath, JobClock& clock) {
  const JobStart start(clock);
  return Guarded(host, [&] { return RunLevellingDesign(state, lib, host, inputPath, start); });
}

}  // namespace qv
