#include "prelim_model.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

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

// A full turn in millionths of a second of arc.
constexpr int64_t kMicroTurn = 1296000LL * 1000000;

int64_t IntoMicroTurn(int64_t v) {
  v %= kMicroTurn;
  return v < 0 ? v + kMicroTurn : v;
}

// Reduced to (-half turn, half turn].
int64_t ReduceMicroHalfTurn(int64_t v) {
  v = IntoMicroTurn(v);
  return v > kMicroTurn / 2 ? v - kMicroTurn : v;
}

double MicroRadians(double micro) { return micro * (kPi / (180.0 * 3600 * 1e6)); }

// The angle of DmsRadians in millionths of a second within one turn.
int64_t DmsMicro(double d, double m, double s) {
  const double whole = std::fmod(std::nearbyint(d) * 3600 + std::nearbyint(m) * 60, 1296000.0);
  const double seconds = std::fmod(s, 1296000.0);
  if (!std::isfinite(whole) || !std::isfinite(seconds)) return 0;
  return IntoMicroTurn(std::llround(whole * 1e6) + std::llround(seconds * 1e6));
}

// Union-find over 0..n-1.
class Groups {
 public:
  explicit Groups(size_t n) : parent_(n) {
    for (size_t k = 0; k < n; ++k) parent_[k] = k;
  }
  size_t Find(size_t k) {
    while (parent_[k] != k) k = parent_[k] = parent_[parent_[k]];
    return k;
  }
  // False when a and b were joined already.
  bool Join(size_t a, size_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return false;
    parent_[a] = b;
    return true;
  }

 private:
  std::vector<size_t> parent_;
};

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
    angle.Micro = DmsMicro(a.Degrees, a.Minutes, a.Seconds);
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
    // Of two measurements of one side the shorter serves, whatever the order
    // of the lines.
    const auto [it, added] = firstSide_.emplace(UnorderedKey(side.From, side.To), static_cast<int32_t>(Sides.size()));
    if (!added && side.Length < Sides[static_cast<size_t>(it->second)].Length) it->second = static_cast<int32_t>(Sides.size());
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

// The sets are the groups of targets the station's angles join. Each target
// is placed round the station along the shortest angles first (so that two
// targets a few seconds apart, measured from one to the other, take their
// order from that angle rather than from the difference of two long ones);
// its reading is its place clockwise from the set's lowest target.
void PrelimModel::BuildDirectionSets(int32_t station) {
  if (!ValidPoint(station) || static_cast<size_t>(station) >= anglesAtStation_.size()) return;
  const std::vector<int32_t>& at = anglesAtStation_[static_cast<size_t>(station)];
  if (at.empty()) return;
  PrelimPoint& point = Points[static_cast<size_t>(station)];

  std::vector<int32_t> targets;
  targets.reserve(2 * at.size());
  for (int32_t i : at) {
    targets.push_back(Angles[static_cast<size_t>(i)].Left);
    targets.push_back(Angles[static_cast<size_t>(i)].Right);
  }
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  const size_t n = targets.size();
  const auto node = [&](int32_t target) {
    return static_cast<size_t>(std::lower_bound(targets.begin(), targets.end(), target) - targets.begin());
  };

  std::vector<Relation> relations;
  relations.reserve(at.size());
  for (int32_t i : at) {
    const PrelimAngle& a = Angles[static_cast<size_t>(i)];
    if (a.Left == a.Right) continue;  // one direction: no angle between two
    const size_t l = node(a.Left), r = node(a.Right);
    relations.push_back(l < r ? Relation{l, r, a.Micro} : Relation{r, l, IntoMicroTurn(kMicroTurn - a.Micro)});
  }
  const auto span = [](const Relation& x) { return std::min(x.value, kMicroTurn - x.value); };
  std::sort(relations.begin(), relations.end(), [&](const Relation& x, const Relation& y) {
    const int64_t sx = span(x), sy = span(y);
    if (sx != sy) return sx < sy;
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.value < y.value;
  });

  // The placing: the shortest angles that join what is not joined yet.
  Groups groups(n);
  std::vector<std::vector<std::pair<size_t, int64_t>>> tree(n);
  for (const Relation& r : relations) {
    if (!groups.Join(r.a, r.b)) continue;
    tree[r.a].push_back({r.b, r.value});
    tree[r.b].push_back({r.a, kMicroTurn - r.value});
  }
  std::vector<int32_t> setOf(n, 0);
  std::vector<std::vector<size_t>> members;
  std::vector<int64_t> bearing(n, 0);
  std::vector<size_t> walk;
  for (size_t k = 0; k < n; ++k) {
    if (setOf[k] != 0) continue;
    members.emplace_back();
    const int32_t setNo = static_cast<int32_t>(members.size());
    walk.assign(1, k);
    setOf[k] = setNo;
    for (size_t w = 0; w < walk.size(); ++w)
      for (const auto& [to, value] : tree[walk[w]])
        if (setOf[to] == 0) {
          setOf[to] = setNo;
          bearing[to] = IntoMicroTurn(bearing[walk[w]] + value);
          walk.push_back(to);
        }
    members.back() = walk;
    std::sort(members.back().begin(), members.back().end());
  }

  std::vector<std::vector<Relation>> bySet(members.size());
  for (const Relation& r : relations) bySet[static_cast<size_t>(setOf[r.a] - 1)].push_back(r);
  for (size_t set = 0; set < members.size(); ++set) {
    const int32_t setNo = point.NumSets + static_cast<int32_t>(set) + 1;
    for (size_t k : members[set])
      AppendDirection(station, {targets[k], setNo, MicroRadians(static_cast<double>(bearing[k])), 0, 0, 0});
    // A chain of angles fixes each angle between its directions; more angles
    // than a chain needs close figures.
    if (bySet[set].size() >= members[set].size())
      PlaceDirections(station, setNo, targets, members[set], bySet[set], bearing);
  }
  point.NumSets += static_cast<int32_t>(members.size());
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
    // Each set turns from its oriented direction of lowest target (the list
    // holds a set's targets in the order of their numbers), as the station
    // stands now.
    std::vector<int32_t> reference(marked[static_cast<size_t>(p)].size(), -1);
    for (size_t j = 0; j < dirs.size(); ++j) {
      int32_t& r = reference[setIndex(dirs[j])];
      if (dirs[j].Mark == 1 && r < 0) r = static_cast<int32_t>(j);
    }
    for (size_t j = 0; j < dirs.size(); ++j) {
      if (dirs[j].Mark != 0) continue;
      const int32_t r = reference[setIndex(dirs[j])];
      if (r < 0) continue;
      const PrelimDirection* ref = &dirs[static_cast<size_t>(r)];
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
  std::vector<size_t> order;
  for (size_t i = 0; i < Sides.size(); ++i)
    if (Sides[i].Used == 0) order.push_back(i);
  const auto key = [&](size_t i) {
    const PrelimSide& side = Sides[i];
    return std::make_tuple(std::min(side.From, side.To), std::max(side.From, side.To), side.Length, side.From);
  };
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return key(x) < key(y); });
  for (size_t i : order) {
    const PrelimSide& side = Sides[i];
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
    // no figure, and the directions' readings were chained along it.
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
  const double turn = round->second.Closed ? round->second.Turn : static_cast<double>(kMicroTurn);
  query.Value = IntoTurn(MicroRadians(static_cast<double>(r.Offset - l.Offset) + turns * turn));
  return true;
}

bool PrelimModel::RoundMisclosure(int32_t station, double& misclosure) const {
  if (!ValidPoint(station) || Points[static_cast<size_t>(station)].NumSets != 1) return false;
  const auto round = setRounds_.find(PairKey(station, 1));
  if (round == setRounds_.end()) return false;
  misclosure = MicroRadians(round->second.Closed ? round->second.Turn - static_cast<double>(kMicroTurn)
                                                 : static_cast<double>(round->second.PartsMinusWhole));
  return true;
}

// The table of a set's places round the station, for a set whose angles
// close a figure (more angles than a chain of its directions needs).
//
// The directions are put in their clockwise order round the station, as the
// placing put them from the set's lowest-numbered target (a target of lower
// number first where two fall together). Each measured angle covers one of
// the two arcs between its directions: the one that holds no other direction
// of the set where only one of them holds none (a gap of the round, however
// wide), otherwise the shorter; a count of the directions each holds would
// let a few targets a few seconds apart outweigh the angle's size. So
// neither the order of the lines nor the way round an angle is written
// (L S R v, or R S L and a full turn less v) changes which arc it covers.
//
// The places are carried along the angles that cover the fewest gaps between
// neighbouring directions: the parts before a whole beside them, then the
// arcs in clockwise order from the lowest-numbered target, and of two
// measurements of one arc the smaller. Each angle that joins two directions
// already placed closes a figure: once round the station it gives the turn,
// the sum of the round's angles taken clockwise; otherwise the parts it spans
// minus it, the whole. What a figure's angles leave unclosed is taken within
// a half turn of 0, so that two directions a few seconds apart, which the
// measurements may put either way round, never make a closure a turn off. So
// the angle between two directions is made of the parts lying between them
// on the side it opens to, each turn past the lowest-numbered target adding
// the round's turn; it runs round the far side of a round, which carries the
// round's misclosure, only where nothing measured lies between.
void PrelimModel::PlaceDirections(int32_t station, int32_t setNo, const std::vector<int32_t>& targets,
                                  const std::vector<size_t>& members, const std::vector<Relation>& relations,
                                  const std::vector<int64_t>& bearing) {
  const size_t n = members.size();
  std::vector<size_t> order(members);  // nodes clockwise from the lowest target
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    return bearing[x] != bearing[y] ? bearing[x] < bearing[y] : x < y;
  });
  std::unordered_map<size_t, size_t> rank;
  rank.reserve(n);
  for (size_t k = 0; k < n; ++k) rank[order[k]] = k;

  // Each angle's arc: from direction `from` over `gaps` gaps, clockwise.
  struct Arc {
    size_t from, gaps;
    int64_t value;
  };
  std::vector<Arc> arcs;
  arcs.reserve(relations.size());
  for (const Relation& r : relations) {
    const size_t a = rank[r.a], b = rank[r.b];
    const size_t forward = (b + n - a) % n;  // gaps from a to b
    const Arc ab{a, forward, r.value}, ba{b, n - forward, kMicroTurn - r.value};
    if ((ab.gaps == 1) != (ba.gaps == 1)) arcs.push_back(ab.gaps == 1 ? ab : ba);
    else arcs.push_back(ba.value < ab.value ? ba : ab);
  }
  std::sort(arcs.begin(), arcs.end(), [](const Arc& x, const Arc& y) {
    if (x.gaps != y.gaps) return x.gaps < y.gaps;
    if (x.from != y.from) return x.from < y.from;
    return x.value < y.value;
  });

  // Places along the first arcs that join what is not yet joined; the
  // others close figures.
  Groups groups(n);
  struct Link {
    size_t to;
    int64_t value;
    int32_t turns;  // turns added going to `to`
  };
  std::vector<std::vector<Link>> tree(n);
  std::vector<const Arc*> closing;
  for (const Arc& arc : arcs) {
    const size_t to = (arc.from + arc.gaps) % n;
    const int32_t past = arc.from + arc.gaps >= n ? 1 : 0;  // past the lowest target
    if (!groups.Join(arc.from, to)) {
      closing.push_back(&arc);
      continue;
    }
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
    const int64_t rest = ReduceMicroHalfTurn(arc->value - (place[to].Offset - place[arc->from].Offset));
    if (turns != 0 && !round.Closed) {
      round.Closed = true;
      round.Turn = static_cast<double>(kMicroTurn) + static_cast<double>(rest) / turns;
    } else if (turns == 0 && !checked) {
      checked = true;
      round.PartsMinusWhole = -rest;
    }
  }
  setRounds_[PairKey(station, setNo)] = round;
  for (size_t k = 0; k < n; ++k) places_[PairKey(station, targets[order[k]])] = place[k];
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
