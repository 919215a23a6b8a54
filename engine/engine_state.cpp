/*
 * Sizes, orders and addresses the normal matrix, which is held column by column in profile
 * (skyline) storage, and checks the network tables that feed it. OrderColumns fills PointPosition
 * from a reverse Cuthill-McKee order of the observation graph, and a nonzero-mode
 * BuildProfileIndex then lays out ProfileIndex in that order, so the order applies only when
 * OrderColumns runs first. UnknownColumn maps unknowns through PointPosition, and RowToColumns,
 * NormalElement and SolutionValue all address the matrix through it. Sizes are computed in 64 bits
 * and refused, with a TCVN3 message, when they pass 32-bit positions or half the physical memory.
 */
#include "engine_state.h"

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <new>

#include "column_order.h"
#include "library.h"
#include "tcvn3.h"

namespace qv {

namespace {

// NormalMatrix positions are 32-bit, so a profile of size s is held only when s + 1, counting the
// unused element 0, stays within this bound.
constexpr int64_t kMaxPosition = std::numeric_limits<int32_t>::max();

// Bytes the normal matrix may take: half of the physical memory, so that the
// job, its reports and the rest of the desktop still have room.
int64_t MemoryBudget() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  // When sysconf cannot report memory, the budget is unlimited, which leaves only the 32-bit limit
  // to refuse a profile.
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<int64_t>::max();
  // The page count is halved first, so an odd count rounds down: 3 pages of 4096 bytes give 4096.
  return static_cast<int64_t>(pages) / 2 * pageSize;
}

ProfileResult Refuse(std::string message) {
  ProfileResult r;
  r.message = std::move(message);
  return r;
}

ProfileResult TooLargeForLibrary(int64_t elements) {
  return Refuse(T("Lưới quá lớn: ma trận hệ phương trình chuẩn cần ") + std::to_string(elements) +
                T(" phần tử, vượt quá giới hạn ") + std::to_string(kMaxPosition - 1) +
                T(" phần tử của thư viện tính toán."));
}

ProfileResult TooLargeForMemory(int64_t bytes) {
  // Rounds up to whole mebibytes: 1 byte gives 1, 1048576 gives 1, 1048577 gives 2.
  const int64_t mb = (bytes + (1 << 20) - 1) >> 20;
  return Refuse(T("Không đủ bộ nhớ: ma trận hệ phương trình chuẩn cần ") + std::to_string(mb) +
                T(" MB."));
}

// Strips spaces only, not tabs; an empty or all-blank string gives an empty one, which
// TrimmedPointName replaces by the number.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Points whose column tops the skyline tracks: all of them, or the new points
// of a free network (its known points keep full columns).
int32_t TrackedPoints(const EngineState& s) {
  return std::max(s.Options.AdjustMethod == 1 ? s.NumNewPoints : s.NumPoints(), 0);
}

// Pairs of points that share an observation row.
std::vector<GraphEdge> ObservationEdges(const EngineState& s) {
  std::vector<GraphEdge> edges;
  // Levelling joins the two points of each height difference; a horizontal network joins all three
  // pairs of each angle and the two ends of each distance and azimuth.
  if (s.Options.NetworkType == 1) {
    edges.reserve(static_cast<size_t>(std::max(s.NumHeightDiffs, 0)));
    for (int32_t i = 1; i <= s.NumHeightDiffs; ++i) {
      edges.emplace_back(s.HeightDiffObservations[i].From, s.HeightDiffObservations[i].To);
    }
    return edges;
  }
  // Reserves exactly the edges pushed below; negative counts count as 0, and their loops push
  // nothing.
  edges.reserve(3 * static_cast<size_t>(std::max(s.NumAngles, 0)) +
                static_cast<size_t>(std::max(s.NumDistances, 0)) +
                static_cast<size_t>(std::max(s.NumAzimuths, 0)));
  for (int32_t i = 1; i <= s.NumAngles; ++i) {
    const AngleObs& o = s.AngleObservations[i];
    edges.emplace_back(o.Left, o.Station);
    edges.emplace_back(o.Station, o.Right);
    edges.emplace_back(o.Left, o.Right);
  }
  for (int32_t i = 1; i <= s.NumDistances; ++i) {
    edges.emplace_back(s.DistanceObservations[i].From, s.DistanceObservations[i].To);
  }
  for (int32_t i = 1; i <= s.NumAzimuths; ++i) {
    edges.emplace_back(s.AzimuthObservations[i].From, s.AzimuthObservations[i].To);
  }
  return edges;
}

}  // namespace

void EngineState::OrderColumns() {
  // Cleared first, so every early return below leaves the internal numbering in force.
  PointPosition.clear();
  if (!CheckTables().empty()) return;  // BuildProfileIndex refuses these tables
  const int32_t tracked = TrackedPoints(*this);
  if (tracked < 3) return;  // no order of one or two points is better than another
  try {
    const std::vector<GraphEdge> edges = ObservationEdges(*this);
    std::vector<int32_t> position = ReverseCuthillMcKee(tracked, edges);
    // A network numbered well already keeps its numbering.
    if (ProfileRowsAbove(tracked, edges, position) >= ProfileRowsAbove(tracked, edges, {})) {
      // A tie also returns here: the new order is adopted only when its ProfileRowsAbove is
      // strictly smaller.
      return;
    }
    const int32_t N = NumPoints();
    // Grown to 0..N; the points after the tracked ones, the known points of a free network, keep
    // their own index and so stay last.
    position.resize(static_cast<size_t>(N) + 1);
    for (int32_t p = tracked + 1; p <= N; ++p) position[static_cast<size_t>(p)] = p;
    PointPosition.swap(position);
  } catch (const std::bad_alloc&) {
    // Without memory for the graph the internal numbering stands; the size of
    // its profile is judged by BuildProfileIndex.
    PointPosition.clear();
  }
}

int32_t EngineState::UnknownColumn(int32_t r) const {
  // An empty order, and any r outside 1..NumUnknowns such as the free term n + 1, map to
  // themselves.
  if (PointPosition.empty() || r < 1 || r > NumUnknowns) return r;
  if (Options.NetworkType == 1) return PointPosition[static_cast<size_t>(r)];
  // Horizontal unknowns pair up per point: r belongs to point (r + 1) / 2 and keeps its parity in
  // the pair of that point's position; r = 6 is point 3, and with PointPosition[3] = 1 it goes to
  // column 2.
  const int32_t q = PointPosition[static_cast<size_t>((r + 1) / 2)];
  return r % 2 != 0 ? 2 * q - 1 : 2 * q;
}

void EngineState::RowToColumns(int32_t m) {
  if (PointPosition.empty() || m <= 0) return;
  int32_t* idx = EquationIndex.data();
  double* coef = EquationCoefficients.data();
  for (int32_t i = 0; i < m; ++i) idx[i] = UnknownColumn(idx[i]);
  if (std::is_sorted(idx, idx + m)) return;
  if (m <= 16) {  // observation rows: insertion, which keeps equal indices in order
    for (int32_t i = 1; i < m; ++i) {
      const int32_t key = idx[i];
      const double value = coef[i];
      int32_t j = i;
      for (; j > 0 && idx[j - 1] > key; --j) {
        idx[j] = idx[j - 1];
        coef[j] = coef[j - 1];
      }
      idx[j] = key;
      coef[j] = value;
    }
    return;
  }
  // Longer rows are sorted as (column, coefficient) pairs; stable_sort keeps equal columns in row
  // order, as the insertion sort does.
  std::vector<std::pair<int32_t, double>> entries(static_cast<size_t>(m));
  for (int32_t i = 0; i < m; ++i) entries[static_cast<size_t>(i)] = {idx[i], coef[i]};
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (int32_t i = 0; i < m; ++i) {
    idx[i] = entries[static_cast<size_t>(i)].first;
    coef[i] = entries[static_cast<size_t>(i)].second;
  }
}

double EngineState::NormalElement(int32_t r, int32_t c) const {
  r = UnknownColumn(r);
  c = UnknownColumn(c);
  // Only the upper triangle is stored, so the pair is swapped after mapping to make r <= c.
  if (r > c) std::swap(r, c);
  const int32_t* prof = ProfileIndex.data();
  // Column c spans prof[c]..prof[c+1]-1 and holds rows s(c)+1..c, so its length is c - s(c) and
  // this test is r <= s(c), a row above the top.
  if (r <= c + prof[c] - prof[c + 1]) return 0;
  // The diagonal sits at prof[c] and rows rise from it: with full columns prof[3] = 4, so (3, 3)
  // is at 4 and (1, 3) at 4 + 3 - 1 = 6.
  return NormalMatrix[static_cast<size_t>(prof[c] + c - r)];
}

void EngineState::EnsureWorkRow(size_t entries) {
  if (EquationIndex.size() < entries) EquationIndex.resize(entries, 0);
  if (EquationCoefficients.size() < entries) EquationCoefficients.resize(entries, 0.0);
}

void EngineState::ResetNeighbourLists() {
  const int32_t n = std::max(NumPoints(), 0);
  // Entry 0 gets a list too, holding 0, as the point tables run 0..N.
  NeighbourLists.assign(static_cast<size_t>(n) + 1, {});
  for (int32_t p = 0; p <= n; ++p) NeighbourLists[p] = {p};
}

double EngineState::SolutionValue(int32_t r) const {
  // Reads row column(r) of column n + 1, the free term; prof[n+2] - column(r) lands there because
  // the skyline never shortens that column, its skips reaching only column n.
  return NormalMatrix[ProfileIndex[NumUnknowns + 2] - UnknownColumn(r)];
}

std::string EngineState::OfPoint(std::string_view what, int32_t p) const {
  return T(what) + T(" của điểm ") + TrimmedPointName(p);
}

std::string EngineState::OfSide(std::string_view what, int32_t a, int32_t b) const {
  // A value that is itself a side ("cạnh đo") is named by its points alone.
  const bool side = what.rfind("cạnh", 0) == 0;
  return T(what) + (side ? std::string(" ") : T(" của cạnh ")) + TrimmedPointName(a) + " - " +
         TrimmedPointName(b);
}

std::string EngineState::TrimmedPointName(int32_t p) const {
  if (p >= 0 && static_cast<size_t>(p) < PointNames.size()) {
    std::string name = Trim(PointNames[p]);
    if (!name.empty()) return name;
  }
  return std::to_string(p);
}

std::string EngineState::CheckTables() const {
  const std::string head = T("Bảng số liệu của lưới không khớp với số lượng: ");
  // Summed in 64 bits so that two large counts cannot overflow.
  const int64_t N = static_cast<int64_t>(NumNewPoints) + NumKnownPoints;
  if (NumNewPoints < 0 || NumKnownPoints < 0) return head + T("số điểm âm.");
  const bool levelling = Options.NetworkType == 1;
  if (!levelling && Options.NetworkType != 2) return head + T("loại lưới không xác định.");
  if (NumUnknowns != (levelling ? N : 2 * N)) return head + T("số ẩn số.");
  const size_t points = static_cast<size_t>(N) + 1;
  // Heights are needed for every levelling network, and for a horizontal one only when HC_Elip is
  // set and distances exist.
  if (levelling || (Options.HC_Elip != 0 && NumDistances > 0)) {
    if (Heights.size() < points) return head + T("độ cao.");
  }
  if (!levelling && (CoordX.size() < points || CoordY.size() < points)) {
    return head + T("tọa độ.");
  }
  if (Options.AdjustMethod == 1 && DatumFlags.size() < static_cast<size_t>(NumKnownPoints)) {
    return head + T("điểm gốc.");
  }

  auto bad = [&](int32_t p) { return p < 1 || p > N; };
  auto badPoint = [&](const std::string& what, int32_t record) {
    return T("Số hiệu điểm không hợp lệ trong ") + what + T(" thứ ") + std::to_string(record) +
           ".";
  };
  // Records are 1-based, so a count c needs at least c + 1 entries (3 needs 4); a count of 0
  // passes even with an empty vector.
  auto badCount = [&](int32_t count, size_t size) {
    return count < 0 || static_cast<size_t>(count) >= size + (count == 0 ? 1 : 0);
  };
  // Levelling returns inside this branch, so the horizontal record counts are never checked for
  // it.
  if (levelling) {
    if (badCount(NumHeightDiffs, HeightDiffObservations.size())) return head + T("chênh cao.");
    for (int32_t i = 1; i <= NumHeightDiffs; ++i) {
      const HeightDiffObs& o = HeightDiffObservations[i];
      if (bad(o.From) || bad(o.To)) return badPoint(T("chênh cao"), i);
    }
    return {};
  }
  if (badCount(NumAngles, AngleObservations.size())) return head + T("góc đo.");
  if (badCount(NumDistances, DistanceObservations.size())) return head + T("cạnh đo.");
  if (badCount(NumAzimuths, AzimuthObservations.size())) return head + T("phương vị đo.");
  for (int32_t i = 1; i <= NumAngles; ++i) {
    const AngleObs& o = AngleObservations[i];
    if (bad(o.Left) || bad(o.Station) || bad(o.Right)) return badPoint(T("góc đo"), i);
  }
  for (int32_t i = 1; i <= NumDistances; ++i) {
    const DistanceObs& o = DistanceObservations[i];
    if (bad(o.From) || bad(o.To)) return badPoint(T("cạnh đo"), i);
  }
  for (int32_t i = 1; i <= NumAzimuths; ++i) {
    const AzimuthObs& o = AzimuthObservations[i];
    if (bad(o.From) || bad(o.To)) return badPoint(T("phương vị đo"), i);
  }
  return {};
}

ProfileResult EngineState::BuildProfileIndex(int32_t mode, Library& lib) {
  const int64_t n = NumUnknowns;
  if (n < 0) return Refuse(T("Số ẩn số không hợp lệ."));
  const int64_t columns = n + 2;  // the unknowns, the right-hand side and the end mark
  // Mode 0 keeps every column full: n = 3 gives 5 * 4 / 2 = 10 elements, and element 0 also needs
  // a position.
  if (mode == 0 && columns * (columns - 1) / 2 + 1 > kMaxPosition) {
    return TooLargeForLibrary(columns * (columns - 1) / 2);
  }
  const int64_t budget = MemoryBudget();
  // Both index arrays, int32 and int64 per entry, are checked against the budget before they are
  // allocated.
  const int64_t indexBytes = (columns + 1) * static_cast<int64_t>(sizeof(int32_t) + sizeof(int64_t));
  if (indexBytes > budget) return TooLargeForMemory(indexBytes);
  std::vector<int64_t> skipped;  // rows above each column's top, s(c)
  std::vector<int32_t> prof;
  try {
    skipped.assign(static_cast<size_t>(columns) + 1, 0);
    prof.assign(static_cast<size_t>(columns) + 1, 0);
  } catch (const std::bad_alloc&) {
    return TooLargeForMemory(indexBytes);
  }

  if (mode != 0) {
    if (std::string fault = CheckTables(); !fault.empty()) return Refuse(fault);
    const bool levelling = Options.NetworkType == 1;
    // Tracked tops: one per unknown (levelling) or per point (horizontal). The
    // known points of a free network keep full columns: the datum joins them all.
    const int32_t t = TrackedPoints(*this);
    // Each tracked column starts as its own top; fiR gets each observation's positions with these
    // tops, and what they hold afterwards is read as the top.
    for (int32_t j = 1; j <= t; ++j) prof[j] = j;
    EnsureWorkRow(levelling ? 3 : 7);
    int32_t* idx = EquationIndex.data();
    // The tops are those of the points' positions in the column order.
    auto at = [this](int32_t p) {
      return PointPosition.empty() ? p : PointPosition[static_cast<size_t>(p)];
    };
    if (levelling) {
      for (int32_t i = 1; i <= NumHeightDiffs; ++i) {
        idx[0] = at(HeightDiffObservations[i].From);
        idx[1] = at(HeightDiffObservations[i].To);
        lib.fiR(2, t, idx, prof.data());
      }
      // One unknown per point: a top at row prof[c] skips prof[c] - 1 rows; columns past t keep 0
      // and stay full.
      for (int32_t c = 1; c <= t; ++c) skipped[c] = prof[c] - 1;
    } else {
      for (int32_t i = 1; i <= NumAngles; ++i) {
        idx[0] = at(AngleObservations[i].Left);
        idx[1] = at(AngleObservations[i].Station);
        idx[2] = at(AngleObservations[i].Right);
        lib.fiR(3, t, idx, prof.data());
      }
      for (int32_t i = 1; i <= NumDistances; ++i) {
        idx[0] = at(DistanceObservations[i].From);
        idx[1] = at(DistanceObservations[i].To);
        lib.fiR(2, t, idx, prof.data());
      }
      for (int32_t i = 1; i <= NumAzimuths; ++i) {
        idx[0] = at(AzimuthObservations[i].From);
        idx[1] = at(AzimuthObservations[i].To);
        lib.fiR(2, t, idx, prof.data());
      }
      // Both unknowns of a point start at the first unknown of its top point.
      for (int32_t p = t; p >= 1; --p) {
        // Top point q has first unknown 2q - 1, so 2q - 2 rows are skipped: point 3 with top point
        // 2 starts columns 5 and 6 at row 3.
        skipped[2 * p] = 2 * static_cast<int64_t>(prof[p]) - 2;
        skipped[2 * p - 1] = skipped[2 * p];
      }
    }
  }

  // Column c holds rows s(c)+1..c, packed column after column from position 1.
  int64_t skippedAll = 0;
  // Column n + 2 is only the end mark, so its entry is not counted.
  for (int64_t c = 1; c <= n + 1; ++c) skippedAll += skipped[c];
  // The full triangle less the skipped rows, which equals ProfileIndex[n + 2] - 1 once built.
  const int64_t size = columns * (columns - 1) / 2 - skippedAll;
  if (size + 1 > kMaxPosition) return TooLargeForLibrary(size);
  // Only the bytes NormalMatrix would need are checked; it is not allocated here.
  if ((size + 1) * static_cast<int64_t>(sizeof(double)) > budget) {
    return TooLargeForMemory((size + 1) * static_cast<int64_t>(sizeof(double)));
  }
  int64_t skippedAbove = 0;  // s(1) + ... + s(c-1)
  for (int64_t c = 1; c <= columns; ++c) {
    // prof[c] is c(c-1)/2 + 1 less the rows skipped in earlier columns: n = 2 with s = (0, 1, 0)
    // gives prof 1, 2, 3, 6 and size 5; the cast fits since size + 1 was checked against
    // kMaxPosition.
    prof[c] = static_cast<int32_t>(c * (c - 1) / 2 + 1 - skippedAbove);
    if (c <= n + 1) skippedAbove += skipped[c];
  }
  prof[0] = 0;
  ProfileIndex.swap(prof);
  if (mode == 0) PointPosition.clear();
  ProfileResult r;
  r.ok = true;
  r.size = static_cast<int32_t>(size);
  return r;
}

}  // namespace qv
