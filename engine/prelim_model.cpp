#include "prelim_model.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "driver.h"
#include "numtext.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {

namespace {

uint64_t PairKey(int32_t a, int32_t b) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

uint64_t UnorderedKey(int32_t a, int32_t b) { return a < b ? PairKey(a, b) : PairKey(b, a); }

// Degrees and minutes count as whole numbers (ties to even), seconds as written.
double DmsRadians(double d, double m, double s) {
  return kPi * (std::nearbyint(d) + std::nearbyint(m) / 60 + s / 3600) / 180;
}

}  // namespace

double AzimuthBetween(double xP, double yP, double xQ, double yQ) {
  return IntoTurn(AzimuthOf(yQ - yP, xQ - xP));
}

double ReduceHalfTurn(double a) {
  const double r = IntoTurn(a);
  return r > kPi ? r - kTwoPi : r;
}

double ToSeconds(double radians) { return radians * 180 / kPi * 3600; }

// ---------------------------------------------------------------------------

void PrelimModel::ResetNetworkModel(double scaleFactorK0) {
  State = PrelimState{};
  State.K0 = static_cast<float>(scaleFactorK0);
  Points.clear();
  Angles.clear();
  Sides.clear();
  Azimuths.clear();
  Routes.clear();
  RouteIncomplete = false;
  firstDirection_.clear();
  firstSide_.clear();
  anglesAtStation_.clear();
  places_.clear();
  setRounds_.clear();
}

void PrelimModel::ReadNetworkFile(const PlanFile& file) {
  State.Title = std::string(TrimBlanks(file.Title));
  State.NumAngles = file.NumAngles;
  State.NumDistances = file.NumDistances;
  State.NumAzimuths = file.NumAzimuths;
  State.NumNew = file.NumNewPoints;
  State.NumKnown = file.NumKnownPoints;
  const int64_t n = static_cast<int64_t>(file.NumNewPoints) + file.NumKnownPoints;
  State.NumPoints = n > 0 && n <= INT32_MAX ? static_cast<int32_t>(n) : 0;
  State.SigmaAngle = static_cast<float>(file.SigmaAngle);
  State.DistanceA = static_cast<float>(file.DistanceA);
  State.DistanceB = static_cast<float>(file.DistanceB);
  State.GridSpacing = static_cast<float>(file.GridSpacing);

  const int32_t numPoints = State.NumPoints;
  Points.assign(static_cast<size_t>(numPoints) + 1, PrelimPoint{});
  anglesAtStation_.assign(static_cast<size_t>(numPoints) + 1, {});
  firstDirection_.clear();
  firstSide_.clear();
  places_.clear();
  setRounds_.clear();

  double sumY = 0;
  for (const PlanKnownPoint& k : file.Known) {
    if (ValidPoint(k.Number)) {
      PrelimPoint& p = Points[static_cast<size_t>(k.Number)];
      p.X = k.X;
      p.Y = k.Y;
      p.Status = kKnownPoint;
    }
    sumY += k.Y;
  }
  for (size_t i = 0; i < file.Points.size() && i < static_cast<size_t>(numPoints); ++i) {
    PrelimPoint& p = Points[i + 1];
    p.Name = file.Points[i].Name;
    p.Height = static_cast<float>(file.Points[i].Height.value_or(0));
  }

  Angles.clear();
  for (const PlanAngle& a : file.Angles) {
    PrelimAngle angle;
    angle.Left = a.Left;
    angle.Station = a.Station;
    angle.Right = a.Right;
    angle.Value = DmsRadians(a.Degrees, a.Minutes, a.Seconds);
    angle.Sigma = static_cast<float>(a.Sigma.value_or(1));
    if (ValidPoint(angle.Station))
      anglesAtStation_[static_cast<size_t>(angle.Station)].push_back(static_cast<int32_t>(Angles.size()));
    Angles.push_back(angle);
  }
  Sides.clear();
  for (const PlanDistance& d : file.Distances) {
    PrelimSide side;
    side.From = d.From;
    side.To = d.To;
    side.Length = d.Length;
    side.Sigma = static_cast<float>(d.Sigma.value_or(1));
    firstSide_.emplace(UnorderedKey(side.From, side.To), static_cast<int32_t>(Sides.size()));
    Sides.push_back(side);
  }
  Azimuths.clear();
  for (const PlanAzimuth& z : file.Azimuths) {
    PrelimAzimuth azimuth;
    azimuth.From = z.From;
    azimuth.To = z.To;
    azimuth.Value = DmsRadians(z.Degrees, z.Minutes, z.Seconds);
    azimuth.Sigma = static_cast<float>(z.Sigma.value_or(1));
    Azimuths.push_back(azimuth);
  }

  Routes.clear();
  State.NumRoutes = 0;
  for (const std::string& line : file.RouteLines) {
    // A short line ends the route section, whatever follows it.
    if (TrimTrailingBlanks(line).size() <= 6) break;
    AddRoute(line);
  }

  // A network without known points has no mean; 0 keeps the reduction finite.
  State.MeanY = State.NumKnown > 0 ? sumY / State.NumKnown : 0;
}

void PrelimModel::AddRoute(std::string_view line) {
  const size_t len = line.size();
  // The nearest whole number of 3-character fields: a line of 3m + 2 characters
  // has a last field of two.
  const int64_t c = static_cast<int64_t>(len / 3 + (len % 3 == 2 ? 1 : 0));
  const auto fieldNumber = [&](int64_t j) -> int32_t {
    if (j < 1) return 0;
    const size_t start = static_cast<size_t>(3 * (j - 1));
    if (start >= len) return 0;
    return ToInt32(LeadingValue(line.substr(start, 3))).value_or(0);
  };
  const int32_t v = fieldNumber(c - 1);
  const int32_t w = fieldNumber(c);

  PrelimRoute route;
  route.Code = w;
  if (w == -1) {
    route.RouteType = v != 0 ? kTraverseStartOnly : kListedFour;
    route.NumRoutePts = v != 0 ? static_cast<int32_t>(c - 3) : 4;
  } else if (w == -2) {
    route.RouteType = kTraverseFree;
    route.NumRoutePts = static_cast<int32_t>(c - 2);
  } else if (w == -4) {
    route.RouteType = kIntersectionChain;
    route.NumRoutePts = static_cast<int32_t>(c - 2);
  } else if (w > 0) {
    route.RouteType = v != 0 ? kTraverseBothEnds : kListedPoints;
    route.NumRoutePts = static_cast<int32_t>(v != 0 ? c - 3 : c - 2);
  } else {
    route.RouteType = kTraverseBothEnds;
    route.NumRoutePts = 0;
  }

  route.Pts.assign(static_cast<size_t>(c) + 1, 0);
  route.Legs.assign(static_cast<size_t>(c) + 1, PrelimLeg{});
  const int64_t shift = v != 0 && w != -2 ? 1 : 0;
  for (int64_t j = 1; j <= c; ++j) route.Pts[static_cast<size_t>(j - shift)] = fieldNumber(j + 1);

  ++State.NumRoutes;
  std::string title = std::to_string(State.NumRoutes) + T(".Tuyến :");
  for (int64_t j = 2; j <= c; ++j) {
    const int32_t p = fieldNumber(j);
    if (p > 0) title += NameOf(p) + "_";
  }
  title.pop_back();
  route.Title = std::move(title);
  Routes.push_back(std::move(route));
}

void PrelimModel::ReduceSides(const EngineOptions& options) {
  const double y = DistanceFromCentralMeridian(State.MeanY);
  State.MeanY = y;
  const double k0 = State.K0;
  const double sf = options.ScaleFactorK0;
  const bool projection = sf == 1 || sf == 0.9999 || sf == 0.9996;
  for (PrelimSide& side : Sides) {
    const double s = side.Length;
    const double hFrom = ValidPoint(side.From) ? Points[static_cast<size_t>(side.From)].Height : 0.0;
    const double hTo = ValidPoint(side.To) ? Points[static_cast<size_t>(side.To)].Height : 0.0;
    double dH = 0;
    if (options.HC_Elip == 1) dH = hFrom - options.ProjectionHeight;
    if (options.HC_Elip == 2) dH = (hFrom + hTo) / 2 - options.ProjectionHeight;
    const double e = -dH * s / 6372000;
    const double p = s * ((k0 - 1) + k0 * 0.5 * (y / 6372000) * (y / 6372000));
    double reduced = s;
    if (options.HC_Elip != 0) reduced += e;
    if (projection && options.HC_MP != 0) reduced += p;
    side.Length = reduced;
  }
}

void PrelimModel::AppendDirection(int32_t station, const PrelimDirection& d) {
  if (!ValidPoint(station)) return;
  PrelimPoint& p = Points[static_cast<size_t>(station)];
  firstDirection_.emplace(PairKey(station, d.Target), p.NumDirections());
  p.Directions.push_back(d);
}

bool PrelimModel::IsFirstDirection(int32_t station, int32_t index) const {
  if (!ValidPoint(station)) return false;
  const std::vector<PrelimDirection>& dirs = Points[static_cast<size_t>(station)].Directions;
  if (index < 0 || index >= static_cast<int32_t>(dirs.size())) return false;
  return FirstDirectionIndex(station, dirs[static_cast<size_t>(index)].Target) == index;
}

int32_t PrelimModel::FirstDirectionIndex(int32_t station, int32_t target) const {
  const auto it = firstDirection_.find(PairKey(station, target));
  return it == firstDirection_.end() ? -1 : it->second;
}

int32_t PrelimModel::FirstSideIndex(int32_t a, int32_t b) const {
  const auto it = firstSide_.find(UnorderedKey(a, b));
  return it == firstSide_.end() ? -1 : it->second;
}

const std::string& PrelimModel::NameOf(int64_t p) const {
  static const std::string kNone;
  return ValidPoint(p) ? Points[static_cast<size_t>(p)].Name : kNone;
}

void PrelimModel::BuildDirectionSets(int32_t station) {
  if (!ValidPoint(station) || static_cast<size_t>(station) >= anglesAtStation_.size()) return;
  std::vector<int32_t> work = anglesAtStation_[static_cast<size_t>(station)];
  PrelimPoint& point = Points[static_cast<size_t>(station)];
  const auto angle = [&](int32_t i) -> const PrelimAngle& { return Angles[static_cast<size_t>(i)]; };

  while (!work.empty()) {
    // A new set starts with the last remaining angle.
    ++point.NumSets;
    const int32_t setNo = point.NumSets;
    const PrelimAngle& first = angle(work.back());
    work.pop_back();
    const int32_t setStart = point.NumDirections();
    AppendDirection(station, {first.Left, setNo, 0, 0, 0, 0});
    AppendDirection(station, {first.Right, setNo, first.Value, 0, 0, 0});

    // Grow the set. Directions before the current one found no connected angle
    // among the remaining ones, and the remaining angles only shrink, so going
    // on from the current direction is the same as starting the set again.
    for (int32_t k = setStart; k < point.NumDirections() && !work.empty();) {
      const int32_t target = point.Directions[static_cast<size_t>(k)].Target;
      const double value = point.Directions[static_cast<size_t>(k)].Value;
      bool found = false;
      for (size_t i = work.size(); i-- > 0;) {
        const PrelimAngle& a = angle(work[i]);
        PrelimDirection d{0, setNo, 0, 0, 0, 0};
        if (a.Left == target) {
          d.Target = a.Right;
          d.Value = value + a.Value;
        } else if (a.Right == target) {
          d.Target = a.Left;
          d.Value = value - a.Value;
        } else {
          continue;
        }
        work[i] = work.back();
        work.pop_back();
        AppendDirection(station, d);
        found = true;
        break;
      }
      if (!found) ++k;
    }
  }
  PlaceDirections(station);
}

void PrelimModel::AzimuthsFromKnownPoints() {
  for (int32_t p = 1; p <= State.NumPoints; ++p) {
    if (!HasCoordinates(p)) continue;
    PrelimPoint& point = Points[static_cast<size_t>(p)];
    for (PrelimDirection& d : point.Directions) {
      if (!HasCoordinates(d.Target)) continue;
      const PrelimPoint& t = Points[static_cast<size_t>(d.Target)];
      d.Azimuth = AzimuthBetween(point.X, point.Y, t.X, t.Y);
      d.Mark = 1;
    }
  }
}

void PrelimModel::OrientDirectionSets() {
  // The stations are handled lowest number first, each time the lowest one
  // that holds a set with some directions oriented and others not; orienting a
  // station may make a lower one ready again. A set without any oriented
  // direction stays as it is, so the loop always ends.
  const int32_t n = State.NumPoints;
  std::vector<std::vector<int32_t>> marked(static_cast<size_t>(n) + 1);
  std::vector<std::vector<int32_t>> total(static_cast<size_t>(n) + 1);
  const auto setIndex = [](const PrelimDirection& d) { return static_cast<size_t>(d.SetNo > 0 ? d.SetNo : 0); };
  for (int32_t p = 1; p <= n; ++p) {
    const PrelimPoint& point = Points[static_cast<size_t>(p)];
    auto& m = marked[static_cast<size_t>(p)];
    auto& t = total[static_cast<size_t>(p)];
    for (const PrelimDirection& d : point.Directions) {
      const size_t s = setIndex(d);
      if (s >= t.size()) {
        t.resize(s + 1, 0);
        m.resize(s + 1, 0);
      }
      ++t[s];
      if (d.Mark != 0) ++m[s];
    }
  }
  const auto ready = [&](int32_t p) {
    const auto& m = marked[static_cast<size_t>(p)];
    const auto& t = total[static_cast<size_t>(p)];
    for (size_t s = 0; s < t.size(); ++s)
      if (m[s] > 0 && m[s] < t[s]) return true;
    return false;
  };
  std::set<int32_t> queue;
  for (int32_t p = 1; p <= n; ++p)
    if (ready(p)) queue.insert(p);

  while (!queue.empty()) {
    const int32_t p = *queue.begin();
    queue.erase(queue.begin());
    std::vector<PrelimDirection>& dirs = Points[static_cast<size_t>(p)].Directions;
    for (size_t j = 0; j < dirs.size(); ++j) {
      if (dirs[j].Mark != 0) continue;
      const PrelimDirection* ref = nullptr;
      for (const PrelimDirection& r : dirs) {
        if (r.Mark == 1 && r.SetNo == dirs[j].SetNo) {
          ref = &r;
          break;
        }
      }
      if (ref == nullptr) continue;
      PrelimDirection& d = dirs[j];
      // The reference's azimuth turned by the angle from it to d.
      PrelimAngleQuery turn{ref->Target, p, d.Target, d.Value - ref->Value};
      AngleAtStation(turn);
      d.Azimuth = IntoTurn(ref->Azimuth + turn.Value);
      d.Mark = 1;
      ++marked[static_cast<size_t>(p)][setIndex(d)];
      // The direction back from the target takes the reverse azimuth.
      const int32_t q = d.Target;
      const int32_t back = ValidPoint(q) ? FirstDirectionIndex(q, p) : -1;
      if (back >= 0) {
        PrelimDirection& e = Points[static_cast<size_t>(q)].Directions[static_cast<size_t>(back)];
        e.Azimuth = IntoTurn(d.Azimuth + kPi);
        if (e.Mark == 0) {
          e.Mark = 1;
          ++marked[static_cast<size_t>(q)][setIndex(e)];
          if (q != p) {
            if (ready(q)) queue.insert(q);
            else queue.erase(q);
          }
        }
      }
    }
  }
}

void PrelimModel::AttachSides(int32_t station) {
  if (!ValidPoint(station)) return;
  for (PrelimDirection& d : Points[static_cast<size_t>(station)].Directions) {
    const int32_t i = FirstSideIndex(station, d.Target);
    if (i < 0) continue;
    PrelimSide& side = Sides[static_cast<size_t>(i)];
    d.Length = side.Length;
    d.Mark += 1;
    side.Used = 1;
  }
}

void PrelimModel::AddSideDirections() {
  for (const PrelimSide& side : Sides) {
    if (side.Used != 0) continue;
    if (!ValidPoint(side.From) || !ValidPoint(side.To)) continue;
    AppendDirection(side.From, {side.To, 0, 0, side.Length, 0, 0});
    AppendDirection(side.To, {side.From, 0, 0, side.Length, 0, 0});
  }
}

bool PrelimModel::FindDirection(int32_t station, int32_t target, double& value, int32_t& setNo) const {
  const int32_t i = FirstDirectionIndex(station, target);
  if (i < 0) return false;
  const PrelimDirection& d = Points[static_cast<size_t>(station)].Directions[static_cast<size_t>(i)];
  value = d.Value;
  setNo = d.SetNo;
  return true;
}

bool PrelimModel::AngleAtStation(PrelimAngleQuery& query) const {
  if (!ValidPoint(query.Station)) return false;
  double vRight = 0, vLeft = 0;
  int32_t setRight = 0, setLeft = 0;
  if (!FindDirection(query.Station, query.Right, vRight, setRight)) return false;
  if (!FindDirection(query.Station, query.Left, vLeft, setLeft)) return false;
  if (setRight != setLeft) return false;
  const auto round = setRounds_.find(PairKey(query.Station, setRight));
  if (round == setRounds_.end() || query.Left == query.Right) {
    // One chain of measured angles joins two directions of a set that closes
    // no figure, and the directions' values were chained along it. They can
    // span several turns.
    query.Value = IntoTurn(vRight - vLeft);
    return true;
  }
  const auto left = places_.find(PairKey(query.Station, query.Left));
  const auto right = places_.find(PairKey(query.Station, query.Right));
  if (left == places_.end() || right == places_.end()) {
    query.Value = IntoTurn(vRight - vLeft);
    return true;
  }
  const Place& l = left->second;
  const Place& r = right->second;
  // Clockwise from Left to Right; past the set's lowest-numbered target once
  // more round. A turn the station's angles do not close is a full circle.
  const int32_t turns = r.Turns - l.Turns + (r.Index < l.Index ? 1 : 0);
  const double turn = round->second.Closed ? round->second.Turn : kTwoPi;
  query.Value = IntoTurn(r.Offset - l.Offset + turns * turn);
  return true;
}

bool PrelimModel::RoundMisclosure(int32_t station, double& misclosure) const {
  if (!ValidPoint(station) || Points[static_cast<size_t>(station)].NumSets != 1) return false;
  const auto round = setRounds_.find(PairKey(station, 1));
  if (round == setRounds_.end()) return false;
  misclosure = round->second.Closed ? round->second.Turn - kTwoPi : round->second.PartsMinusWhole;
  return true;
}

// The table of a set's places round the station, for a set whose angles
// close a figure (more angles than a chain of its directions needs).
//
// The directions are put in their clockwise order round the station, as the
// angles place them from the set's lowest-numbered target outward (lower
// targets and smaller values first, so that the order of the lines changes
// nothing). Each measured angle then covers the arc between its two
// directions that it opens to: the arc as written, clockwise from Left to
// Right, unless that arc holds other directions of the set and the other arc
// none; then the angle was written the other way round, R S L, and covers
// the other arc as a full turn less its value.
//
// The places are carried along the angles that cover the fewest gaps between
// neighbouring directions: the parts before a whole beside them, an angle
// written as its arc before one written the other way, then the arcs in
// clockwise order from the lowest-numbered target and the smaller value.
// Each angle that joins two directions already placed closes a figure: once
// round the station it gives the turn, the sum of the round's angles taken
// clockwise; otherwise the parts it spans minus it, the whole. So the angle
// between two directions is made of the parts lying between them on the side
// it opens to, each turn past the lowest-numbered target adding the round's
// turn; it runs round the far side of a round, which carries the round's
// misclosure, only where nothing measured lies between.
void PrelimModel::PlaceDirections(int32_t station) {
  const std::vector<PrelimDirection>& dirs = Points[static_cast<size_t>(station)].Directions;
  std::map<int32_t, std::vector<int32_t>> bySet;  // set -> angles
  for (int32_t i : anglesAtStation_[static_cast<size_t>(station)]) {
    const PrelimAngle& a = Angles[static_cast<size_t>(i)];
    const int32_t d = FirstDirectionIndex(station, a.Left);
    if (a.Left == a.Right || d < 0) continue;
    bySet[dirs[static_cast<size_t>(d)].SetNo].push_back(i);
  }
  for (const auto& [setNo, angles] : bySet) {
    std::vector<int32_t> targets;
    for (int32_t i : angles) {
      targets.push_back(Angles[static_cast<size_t>(i)].Left);
      targets.push_back(Angles[static_cast<size_t>(i)].Right);
    }
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    const size_t n = targets.size();
    if (angles.size() < n) continue;  // a chain: the directions' values serve
    const auto node = [&](int32_t target) {
      return static_cast<size_t>(std::lower_bound(targets.begin(), targets.end(), target) - targets.begin());
    };

    // Where each direction lies round the station, from the lowest target.
    struct Step {
      size_t to;
      double value;  // clockwise from this direction to `to`
    };
    std::vector<std::vector<Step>> steps(n);
    for (int32_t i : angles) {
      const PrelimAngle& a = Angles[static_cast<size_t>(i)];
      steps[node(a.Left)].push_back({node(a.Right), a.Value});
      steps[node(a.Right)].push_back({node(a.Left), -a.Value});
    }
    for (auto& s : steps)
      std::sort(s.begin(), s.end(), [](const Step& x, const Step& y) {
        return x.to != y.to ? x.to < y.to : x.value < y.value;
      });
    std::vector<double> bearing(n, 0);
    std::vector<bool> seen(n, false);
    std::vector<size_t> queue{0};
    seen[0] = true;
    for (size_t k = 0; k < queue.size(); ++k)
      for (const Step& s : steps[queue[k]])
        if (!seen[s.to]) {
          seen[s.to] = true;
          bearing[s.to] = IntoTurn(bearing[queue[k]] + s.value);
          queue.push_back(s.to);
        }
    std::vector<size_t> order(n);
    for (size_t k = 0; k < n; ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
      return bearing[x] != bearing[y] ? bearing[x] < bearing[y] : x < y;
    });
    std::vector<size_t> rank(n);
    for (size_t k = 0; k < n; ++k) rank[order[k]] = k;

    // Each angle's arc: from direction `from` over `gaps` gaps, clockwise.
    struct Arc {
      size_t from, gaps;
      bool otherWay;
      double value;
    };
    std::vector<Arc> arcs;
    for (int32_t i : angles) {
      const PrelimAngle& a = Angles[static_cast<size_t>(i)];
      const size_t l = rank[node(a.Left)], r = rank[node(a.Right)];
      const size_t gaps = (r + n - l) % n;
      const bool otherWay = gaps > 1 && gaps == n - 1;  // holds some, the other arc none
      arcs.push_back(otherWay ? Arc{r, n - gaps, true, kTwoPi - a.Value} : Arc{l, gaps, false, a.Value});
    }
    std::sort(arcs.begin(), arcs.end(), [](const Arc& x, const Arc& y) {
      if (x.gaps != y.gaps) return x.gaps < y.gaps;
      if (x.otherWay != y.otherWay) return !x.otherWay;
      if (x.from != y.from) return x.from < y.from;
      return x.value < y.value;
    });

    // Places along the first arcs that join what is not yet joined; the
    // others close figures.
    std::vector<size_t> group(n);
    for (size_t k = 0; k < n; ++k) group[k] = k;
    const std::function<size_t(size_t)> find = [&](size_t k) {
      while (group[k] != k) k = group[k] = group[group[k]];
      return k;
    };
    struct Link {
      size_t to;
      double value;
      int32_t turns;  // turns added going to `to`
    };
    std::vector<std::vector<Link>> tree(n);
    std::vector<const Arc*> closing;
    for (const Arc& arc : arcs) {
      const size_t to = (arc.from + arc.gaps) % n;
      const int32_t past = arc.from + arc.gaps >= n ? 1 : 0;  // past the lowest target
      const size_t a = find(arc.from), b = find(to);
      if (a == b) {
        closing.push_back(&arc);
        continue;
      }
      group[a] = b;
      tree[arc.from].push_back({to, arc.value, -past});
      tree[to].push_back({arc.from, -arc.value, past});
    }
    std::vector<Place> place(n);
    std::vector<bool> placed(n, false);
    std::vector<size_t> walk{0};
    placed[0] = true;
    for (size_t k = 0; k < walk.size(); ++k) {
      const Place& p = place[walk[k]];
      for (const Link& link : tree[walk[k]])
        if (!placed[link.to]) {
          placed[link.to] = true;
          place[link.to] = {setNo, static_cast<int32_t>(link.to), p.Offset + link.value, p.Turns + link.turns};
          walk.push_back(link.to);
        }
    }
    place[0].SetNo = setNo;
    SetRound round;
    bool checked = false;
    for (const Arc* arc : closing) {
      const size_t to = (arc->from + arc->gaps) % n;
      const int32_t turns = place[to].Turns - place[arc->from].Turns + (arc->from + arc->gaps >= n ? 1 : 0);
      const double rest = arc->value - (place[to].Offset - place[arc->from].Offset);
      if (turns != 0 && !round.Closed) {
        round.Closed = true;
        round.Turn = rest / turns;
      } else if (turns == 0 && !checked) {
        checked = true;
        round.PartsMinusWhole = -rest;
      }
    }
    setRounds_[PairKey(station, setNo)] = round;
    for (size_t k = 0; k < n; ++k) places_[PairKey(station, targets[order[k]])] = place[k];
  }
}

bool PrelimModel::TriangleThirdAngle(PrelimAngleQuery& query) const {
  PrelimAngleQuery alpha{query.Right, query.Left, query.Station, 0};
  PrelimAngleQuery beta{query.Station, query.Right, query.Left, 0};
  if (!AngleAtStation(alpha) || !AngleAtStation(beta)) return false;
  const double g = alpha.Value < kPi ? kPi : 15.70796326794895;
  query.Value = IntoTurn(g - alpha.Value - beta.Value);
  return true;
}

bool PrelimModel::FindSide(int32_t a, int32_t b, double& length) const {
  const int32_t i = FirstSideIndex(a, b);
  if (i < 0) return false;
  length = Sides[static_cast<size_t>(i)].Length;
  return true;
}

}  // namespace qv
