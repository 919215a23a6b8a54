#include "prelim_coords.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "numtext.h"
#include "prelim_routes.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {

namespace {

std::string Seconds2(double radians) { return FormatNumber(ToSeconds(radians), "0.00"); }

const PrelimPoint& PointOf(const PrelimModel& m, int32_t p) { return m.Points[static_cast<size_t>(p)]; }

}  // namespace

bool StationClosure(const PrelimModel& m, ReportWriter& w, int32_t s) {
  double misclosure = 0;
  if (!m.RoundMisclosure(s, misclosure)) return false;
  w.Line(IndentedLine(75, T("Khép vòng tại điểm: ") + m.NameOf(s) + ", Wg=" + Seconds2(misclosure)));
  return true;
}

void TriangleClosures(const PrelimModel& m, ReportWriter& w, int32_t s) {
  if (!m.ValidPoint(s)) return;
  const std::vector<PrelimDirection>& dirs = PointOf(m, s).Directions;
  const int32_t n = static_cast<int32_t>(dirs.size());
  std::vector<int32_t> later;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const int32_t d = dirs[static_cast<size_t>(i)].Target;
    // Each triangle is reported once: at its vertex with the lowest number,
    // through the first direction towards each of the other two.
    if (!(s < d) || !m.IsFirstDirection(s, i) || !m.ValidPoint(d)) continue;
    // Only a target that d observes too can close a triangle with it: the
    // station's later directions towards d's targets, in the station's order,
    // sought through the shorter of the two lists.
    later.clear();
    const std::vector<PrelimDirection>& fromD = PointOf(m, d).Directions;
    if (fromD.size() <= dirs.size() - static_cast<size_t>(i)) {
      for (const PrelimDirection& de : fromD) {
        const int32_t j = m.FirstDirectionIndex(s, de.Target);
        if (j > i && s < de.Target) later.push_back(j);
      }
    } else {
      for (int32_t j = i + 1; j < n; ++j) {
        const int32_t e = dirs[static_cast<size_t>(j)].Target;
        if (s < e && m.IsFirstDirection(s, j) && m.FirstDirectionIndex(d, e) >= 0) later.push_back(j);
      }
    }
    std::sort(later.begin(), later.end());
    later.erase(std::unique(later.begin(), later.end()), later.end());
    for (const int32_t j : later) {
      const int32_t e = dirs[static_cast<size_t>(j)].Target;
      PrelimAngleQuery a{d, s, e, 0};
      if (!m.AngleAtStation(a)) continue;
      // The interior angles turn the same way at the three vertices: from d
      // to e at s when that is less than a half turn, else from e to d. The
      // line names the triangle in that sense, whatever the order of the
      // station's directions.
      const bool reversed = a.Value > kPi;
      PrelimAngleQuery at[3] = {a, {e, d, s, 0}, {s, e, d, 0}};
      if (reversed) {
        at[0] = {e, s, d, 0};
        at[1] = {s, d, e, 0};
        at[2] = {d, e, s, 0};
      }
      if (!m.AngleAtStation(at[0]) || !m.AngleAtStation(at[1]) || !m.AngleAtStation(at[2])) continue;
      // Three points on one line have no inside: their angles may sum to
      // any number of half turns, and the misclosure is what is left over.
      const double misclosure = ReduceHalfTurn(at[0].Value + at[1].Value + at[2].Value - kPi);
      w.Line(IndentedLine(75, T("Khép hình tam giác ") + m.NameOf(at[0].Left) + "_" + m.NameOf(s) + "_" +
                                  m.NameOf(at[0].Right) + ", wg=" + Seconds2(misclosure) + "\""));
    }
  }
}

void FixedAngleClosures(const PrelimModel& m, ReportWriter& w, int32_t s) {
  if (!m.ValidPoint(s) || PointOf(m, s).Status != kKnownPoint) return;
  const PrelimPoint& station = PointOf(m, s);
  const std::vector<PrelimDirection>& dirs = station.Directions;
  const int32_t n = static_cast<int32_t>(dirs.size());
  const auto known = [&](int32_t p) { return m.ValidPoint(p) && PointOf(m, p).Status == kKnownPoint; };
  // Each pair of known targets once, through the first direction towards
  // each: a round's second direction towards a target joins it to itself.
  // The known targets are gathered first, so that a station of many new
  // targets and a few known ones costs its directions, not their product.
  std::vector<int32_t> targets;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t t = dirs[static_cast<size_t>(i)].Target;
    if (known(t) && m.IsFirstDirection(s, i)) targets.push_back(t);
  }
  for (size_t i = 0; i + 1 < targets.size(); ++i) {
    const int32_t b = targets[i];
    for (size_t j = i + 1; j < targets.size(); ++j) {
      const int32_t e = targets[j];
      // Named, as triangles are, in the sense in which the angle opens less
      // than a half turn, whatever the order of the station's directions.
      PrelimAngleQuery q{b, s, e, 0};
      if (!m.AngleAtStation(q)) continue;
      if (q.Value > kPi) {
        q = {e, s, b, 0};
        if (!m.AngleAtStation(q)) continue;
      }
      const PrelimPoint& from = PointOf(m, q.Left);
      const PrelimPoint& to = PointOf(m, q.Right);
      const double k = IntoTurn(AzimuthBetween(station.X, station.Y, to.X, to.Y) -
                                AzimuthBetween(station.X, station.Y, from.X, from.Y));
      // Measured and known angle near 0 may lie on either side of it.
      const double misclosure = ReduceHalfTurn(q.Value - k);
      w.Line(IndentedLine(75, T("Góc cố định ") + m.NameOf(q.Left) + "_" + m.NameOf(s) + "_" + m.NameOf(q.Right) +
                                  ", W = " + Seconds2(misclosure) + "\""));
    }
  }
}

// Each time a point gets coordinates, the scan starts again from the first
// point; so the coordinates always come from the first direction, in point and
// direction order, that joins a point with coordinates to one without. The
// candidates are kept in that order, so the scan is not repeated.
void PropagatePolar(PrelimModel& m) {
  using Candidate = std::pair<int32_t, int32_t>;  // (point, direction index)
  const int32_t n = m.State.NumPoints;
  std::vector<std::vector<Candidate>> incoming(static_cast<size_t>(n) + 1);
  std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> queue;

  const auto usable = [&](int32_t p, int32_t j) {
    const PrelimDirection& d = PointOf(m, p).Directions[static_cast<size_t>(j)];
    if (d.Mark != 2 || !m.ValidPoint(d.Target)) return false;
    return m.HasCoordinates(p) != m.HasCoordinates(d.Target);
  };
  for (int32_t p = 1; p <= n; ++p) {
    const auto& dirs = PointOf(m, p).Directions;
    for (int32_t j = 0; j < static_cast<int32_t>(dirs.size()); ++j) {
      const PrelimDirection& d = dirs[static_cast<size_t>(j)];
      if (d.Mark != 2 || !m.ValidPoint(d.Target)) continue;
      incoming[static_cast<size_t>(d.Target)].push_back({p, j});
      if (usable(p, j)) queue.push({p, j});
    }
  }
  while (!queue.empty()) {
    const auto [p, j] = queue.top();
    queue.pop();
    if (!usable(p, j)) continue;
    const PrelimDirection d = PointOf(m, p).Directions[static_cast<size_t>(j)];
    const PrelimPoint& from = PointOf(m, p);
    const PrelimPoint& to = PointOf(m, d.Target);
    int32_t placed = 0;
    if (m.HasCoordinates(p)) {
      if (SetComputedPoint(m, d.Target, from.X + std::cos(d.Azimuth) * d.Length,
                           from.Y + std::sin(d.Azimuth) * d.Length))
        placed = d.Target;
    } else if (SetComputedPoint(m, p, to.X - std::cos(d.Azimuth) * d.Length,
                                to.Y - std::sin(d.Azimuth) * d.Length)) {
      placed = p;
    }
    if (placed == 0) continue;
    const auto& own = PointOf(m, placed).Directions;
    for (int32_t k = 0; k < static_cast<int32_t>(own.size()); ++k)
      if (usable(placed, k)) queue.push({placed, k});
    for (const Candidate& c : incoming[static_cast<size_t>(placed)])
      if (usable(c.first, c.second)) queue.push(c);
  }
}

// Each time a point gets coordinates by intersection, the scan of all points
// starts again, and when it returns the count goes on over that point's
// remaining directions (a later triple may place the point again). The scans
// are kept as a set of points whose outcome may have changed (neighbours of
// a point just placed), taken in point order, and the pending continuations
// as a stack.
void ComputeByDistances(PrelimModel& m) {
  const int32_t n = m.State.NumPoints;
  // Points with a direction of some length towards each point.
  std::vector<std::vector<int32_t>> incoming(static_cast<size_t>(n) + 1);
  for (int32_t p = 1; p <= n; ++p)
    for (const PrelimDirection& d : PointOf(m, p).Directions)
      if (d.Length != 0 && m.ValidPoint(d.Target)) incoming[static_cast<size_t>(d.Target)].push_back(p);

  std::set<int32_t> pending;
  for (int32_t p = 1; p <= n; ++p)
    if (!m.HasCoordinates(p)) pending.insert(p);

  // Counts P's directions from `start` on; at the third distinct neighbour with
  // coordinates and a length it intersects. The index of the third direction
  // and the point when that succeeds; nothing when it fails or never counts 3.
  struct Hit {
    int32_t direction;
    double x, y;
  };
  const auto scan = [&](int32_t p, int32_t start) -> std::optional<Hit> {
    const auto& dirs = PointOf(m, p).Directions;
    IntersectionCentre centres[3];
    int32_t targets[3] = {0, 0, 0};
    int count = 0;
    for (int32_t j = start; j < static_cast<int32_t>(dirs.size()); ++j) {
      const PrelimDirection& d = dirs[static_cast<size_t>(j)];
      if (d.Length == 0 || !m.HasCoordinates(d.Target)) continue;
      bool repeated = false;
      for (int k = 0; k < count; ++k) repeated = repeated || targets[k] == d.Target;
      if (repeated) continue;
      const PrelimPoint& t = PointOf(m, d.Target);
      targets[count] = d.Target;
      centres[count] = {t.X, t.Y, d.Length};
      if (++count == 3) {
        double x = 0, y = 0;
        if (!LinearIntersection(centres, x, y)) return std::nullopt;
        return Hit{j, x, y};
      }
    }
    return std::nullopt;
  };
  struct Continuation {
    int32_t point, next;
  };
  std::vector<Continuation> stack;
  const auto place = [&](int32_t p, const Hit& hit) {
    if (!SetComputedPoint(m, p, hit.x, hit.y)) return false;
    for (int32_t q : incoming[static_cast<size_t>(p)])
      if (!m.HasCoordinates(q)) pending.insert(q);
    stack.push_back({p, hit.direction + 1});
    return true;
  };

  for (;;) {
    bool placed = false;
    while (!placed && !pending.empty()) {
      const int32_t p = *pending.begin();
      pending.erase(pending.begin());
      if (m.HasCoordinates(p)) continue;
      if (const auto hit = scan(p, 0)) placed = place(p, *hit);
    }
    if (placed) continue;
    if (stack.empty()) break;
    const Continuation c = stack.back();
    stack.pop_back();
    if (const auto hit = scan(c.point, c.next)) place(c.point, *hit);
  }
}

}  // namespace qv
