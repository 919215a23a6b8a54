#include "prelim_routes.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "numtext.h"
#include "prelim_forecast.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {

namespace {

struct Coordinates {
  double X = 0, Y = 0;
};

Coordinates PointAt(const PrelimModel& m, int32_t p) {
  if (!m.ValidPoint(p)) return {};
  const PrelimPoint& point = m.Points[static_cast<size_t>(p)];
  return {point.X, point.Y};
}

// The angle (left, station, right), measured or from its triangle.
bool RouteAngle(const PrelimModel& m, int32_t left, int32_t station, int32_t right, double& value) {
  PrelimAngleQuery q{left, station, right, 0};
  if (m.AngleAtStation(q) || m.TriangleThirdAngle(q)) {
    value = q.Value;
    return true;
  }
  return false;
}

void MissingAngleLine(const PrelimModel& m, ReportWriter& w, int32_t l, int32_t s, int32_t r) {
  w.Line(AlignText(0, 30, Blanks(9) + T("Không tìm thấy góc :")) + m.NameOf(l) + " " + m.NameOf(s) +
         " " + m.NameOf(r));
}

void MissingSideLine(const PrelimModel& m, ReportWriter& w, int32_t a, int32_t b) {
  w.Line(AlignText(0, 30, Blanks(9) + T("Không tìm thấy cạnh:")) + m.NameOf(a) + " " + m.NameOf(b));
}

// Names, as the missing angles and sides are named, the given route points
// (each once) that have no coordinates.
void NamePointsWithoutCoordinates(const PrelimModel& m, ReportWriter& w, const std::vector<int32_t>& points) {
  std::vector<int32_t> missing;
  for (int32_t p : points)
    if (!m.HasCoordinates(p) && std::find(missing.begin(), missing.end(), p) == missing.end()) missing.push_back(p);
  if (missing.empty()) return;
  std::string line = AlignText(0, 30, Blanks(9) + T("Điểm chưa có tọa độ:"));
  for (size_t i = 0; i < missing.size(); ++i) line += (i == 0 ? "" : " ") + m.NameOf(missing[i]);
  w.Line(line);
}

std::string RelativeText(int64_t t, float closure) {
  // An exact closure has no finite 1/T: its ratio is written as 0.
  return std::fabs(closure) < kExactClosureLimit ? std::string("0") : "1/" + std::to_string(t);
}

// Carries the coordinates of route points 2..n from point 1 along the legs.
void Carry(PrelimRoute& route, int32_t n) {
  for (int32_t i = 1; i <= n - 1; ++i) {
    PrelimLeg& a = route.Legs[static_cast<size_t>(i)];
    PrelimLeg& b = route.Legs[static_cast<size_t>(i) + 1];
    b.X = a.X + std::cos(a.Azimuth) * a.Length;
    b.Y = a.Y + std::sin(a.Azimuth) * a.Length;
  }
}

// Whether the route can be computed: a kind chosen, enough points for it,
// every one in 1..NumPoints. When it cannot, `why` is the line under its
// title that says so; a kind that is only listed gets none.
bool Computable(const PrelimModel& m, const PrelimRoute& route, std::string& why) {
  why.clear();
  const int32_t n = route.NumRoutePts;
  // The route's points Q(first)..Q(last), and the fewest its kind takes.
  int64_t first = 0, last = -1, fewest = 0;
  switch (route.RouteType) {
    case kTraverseBothEnds:
      // A last field of 0, -3 or below -4 names no kind of route.
      if (route.Code <= 0) {
        why = T("Phần tử cuối = ") + std::to_string(route.Code) + T(": không chọn loại tuyến nào, không tính");
        return false;
      }
      first = 0, last = static_cast<int64_t>(n) + 1, fewest = 3;
      break;
    case kTraverseStartOnly:
      first = 0, last = n, fewest = 3;
      break;
    case kTraverseFree:
      first = 1, last = n, fewest = 2;
      break;
    case kIntersectionChain:
      // A chain whose field F-1 is 0 has no first point.
      if (route.Pt(0) == 0) {
        why = T("Phần tử áp cuối = 0: chuỗi giao hội không có điểm đầu, không tính");
        return false;
      }
      first = 0, last = static_cast<int64_t>(n) - 1, fewest = 3;
      break;
    default:
      return false;
  }
  const int64_t count = std::max<int64_t>(0, last - first + 1);
  if (count < fewest) {
    why = T("Phần tử cuối = ") + std::to_string(route.Code) + T(": cần ít nhất ") + std::to_string(fewest) +
          T(" điểm, chỉ có ") + std::to_string(count) + T(", không tính");
    return false;
  }
  for (int64_t k = first; k <= last; ++k) {
    const int32_t p = route.Pt(k);
    if (m.ValidPoint(p)) continue;
    why = T("Điểm số ") + std::to_string(p) + T(" không có trong lưới (1..") + std::to_string(m.State.NumPoints) +
          T("), không tính");
    return false;
  }
  return true;
}

// The point Qi of a chain from Qa and Qb by the sides measured from Qi; only
// from two points that have coordinates.
bool ChainPoint(const PrelimModel& m, int32_t qi, int32_t qa, int32_t qb, double& x, double& y) {
  if (!m.HasCoordinates(qa) || !m.HasCoordinates(qb)) return false;
  double d1 = 0, d2 = 0;
  if (!m.FindSide(qi, qa, d1) || !m.FindSide(qi, qb, d2)) return false;
  const Coordinates a = PointAt(m, qa), b = PointAt(m, qb);
  const IntersectionCentre centres[2] = {{a.X, a.Y, d1}, {b.X, b.Y, d2}};
  return LinearIntersection(centres, x, y);
}

void ComputeChain(PrelimModel& m, ReportWriter& w, int32_t r) {
  PrelimRoute& route = m.Routes[static_cast<size_t>(r) - 1];
  const int32_t n = route.NumRoutePts;
  // The chain starts from its first two points; a point it cannot place is
  // left for the notice of points not reached, and so is every point after it
  // that would be placed from it.
  NamePointsWithoutCoordinates(m, w, {route.Pt(0), route.Pt(1)});
  for (int32_t i = 2; i <= n - 1; ++i) {
    const int32_t q = route.Pt(i);
    if (m.HasCoordinates(q)) continue;
    double x = 0, y = 0;
    if (ChainPoint(m, q, route.Pt(i - 2), route.Pt(i - 1), x, y)) SetComputedPoint(m, q, x, y);
  }
  // A chain ending on a known point closes on it.
  const int32_t last = route.Pt(n - 1);
  if (n - 1 < 2 || m.Points[static_cast<size_t>(last)].Status != kKnownPoint) return;
  double x = 0, y = 0;
  if (!ChainPoint(m, last, route.Pt(n - 3), route.Pt(n - 2), x, y)) return;
  const Coordinates known = PointAt(m, last);
  route.ClosureX = static_cast<float>(x - known.X);
  route.ClosureY = static_cast<float>(y - known.Y);
  const double fx = route.ClosureX, fy = route.ClosureY;
  route.ClosureLength = static_cast<float>(std::sqrt(fx * fx + fy * fy));
  w.Line(IndentedLine(75, T("Khép tọa độ: fx = ") + FormatNumber(route.ClosureX, "0.000") +
                              "   fy = " + FormatNumber(route.ClosureY, "0.000")));
  w.Line(IndentedLine(75, "             fp = " + FormatNumber(route.ClosureLength, "0.000")));
  w.Empty();
}

void TitleLines(const PrelimRoute& route, ReportWriter& w) {
  const std::string& title = route.Title;
  const size_t blank = title.find(" :");
  const size_t colon = title.find(':');
  std::string line = Blanks(5);
  line += blank == std::string::npos ? title : title.substr(0, blank + 1);
  line += ": ";
  const std::string_view names =
      colon == std::string::npos ? std::string_view() : std::string_view(title).substr(colon + 1);
  std::string chunk;
  for (char ch : names) {
    chunk += ch;
    // Long routes continue on lines indented by 15 blanks, each but the last
    // ending with "_".
    if (ch == '_' && chunk.size() > 50) {
      line += chunk;
      w.Line(line);
      line = Blanks(15);
      chunk.clear();
    }
  }
  line += chunk;
  w.Line(line);
}

}  // namespace

std::string IndentedLine(int width, const std::string& text) {
  return AlignText(0, width, Blanks(9) + text);
}

bool SetComputedPoint(PrelimModel& model, int32_t p, double x, double y) {
  if (!model.ValidPoint(p) || !std::isfinite(x) || !std::isfinite(y)) return false;
  PrelimPoint& point = model.Points[static_cast<size_t>(p)];
  if (point.Status == kKnownPoint) return false;
  point.X = x;
  point.Y = y;
  point.Status = kComputed;
  return true;
}

bool LinearIntersection(std::span<const IntersectionCentre> centres, double& X, double& Y) {
  if (centres.size() < 2) return false;
  const IntersectionCentre& a = centres[0];
  const IntersectionCentre& b = centres[1];
  const double dX = b.X - a.X, dY = b.Y - a.Y;
  const double D = std::sqrt(dX * dX + dY * dY);
  const double d1 = a.Distance, d2 = b.Distance;
  if (!std::isfinite(D) || !std::isfinite(d1) || !std::isfinite(d2)) return false;
  // Coincident centres fix no point.
  if (D == 0) return false;
  if (std::fabs(d1 + d2) < D || std::fabs(d1 - d2) > D) return false;

  double x1 = a.X, y1 = a.Y, x2 = a.X, y2 = a.Y;
  if (d1 != 0) {
    // Points on one line can put the cosine a hair outside [-1, 1].
    double cosPhi = (D * D + d1 * d1 - d2 * d2) / 2 / d1 / D;
    if (cosPhi > 1) cosPhi = 1;
    if (cosPhi < -1) cosPhi = -1;
    const double sinPhi = std::sqrt(1 - cosPhi * cosPhi);
    const double phi = IntoTurn(AzimuthOf(sinPhi, cosPhi));
    const double ab = AzimuthBetween(a.X, a.Y, b.X, b.Y);
    x1 = a.X + d1 * std::cos(ab + phi);
    y1 = a.Y + d1 * std::sin(ab + phi);
    x2 = a.X + d1 * std::cos(ab - phi);
    y2 = a.Y + d1 * std::sin(ab - phi);
  }
  // With d1 = 0 the circles touch at the first centre itself.
  double x = x1, y = y1;
  if (centres.size() >= 3) {
    const IntersectionCentre& c = centres[2];
    const double e1 = std::fabs(std::hypot(x1 - c.X, y1 - c.Y) - c.Distance);
    const double e2 = std::fabs(std::hypot(x2 - c.X, y2 - c.Y) - c.Distance);
    if (!(e1 < e2)) {
      x = x2;
      y = y2;
    }
  }
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  X = x;
  Y = y;
  return true;
}

int64_t RelativeClosureFor(double totalLength, double closure) {
  const double fs = std::fabs(closure);
  if (fs < kExactClosureLimit) return kExactClosure;
  double t = std::nearbyint(totalLength / fs);
  t = std::floor((t + 50) / 100) * 100;
  if (!(t < 9.2e18)) return kExactClosure;
  if (t < -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(t);
}

void ComputeTraverse(PrelimModel& m, ReportWriter& w, int32_t r) {
  PrelimRoute& route = m.Routes[static_cast<size_t>(r) - 1];
  const int32_t n = route.NumRoutePts;
  const int32_t kind = route.RouteType;
  const auto Q = [&](int64_t k) { return route.Pt(k); };
  const auto leg = [&](int32_t k) -> PrelimLeg& { return route.Legs[static_cast<size_t>(k)]; };
  m.RouteIncomplete = false;

  // The points the traverse is carried from (a traverse without orientation
  // is turned onto its end as well) and those it closes on. One of them
  // without coordinates is named; nothing is then carried from a start, nor
  // closed on an end, that would be taken as (0, 0).
  const std::vector<int32_t> start =
      kind == kTraverseFree ? std::vector<int32_t>{Q(1), Q(n)} : std::vector<int32_t>{Q(0), Q(1)};
  const std::vector<int32_t> end = kind == kTraverseBothEnds    ? std::vector<int32_t>{Q(n), Q(n + 1)}
                                   : kind == kTraverseStartOnly ? std::vector<int32_t>{Q(n)}
                                                                : std::vector<int32_t>{};
  std::vector<int32_t> named = start;
  named.insert(named.end(), end.begin(), end.end());
  NamePointsWithoutCoordinates(m, w, named);
  const auto placed = [&](const std::vector<int32_t>& points) {
    return std::all_of(points.begin(), points.end(), [&](int32_t p) { return m.HasCoordinates(p); });
  };
  if (!placed(start)) m.RouteIncomplete = true;

  const Coordinates q0 = PointAt(m, Q(0)), q1 = PointAt(m, Q(1));
  leg(0).X = q0.X;
  leg(0).Y = q0.Y;
  leg(1).X = q1.X;
  leg(1).Y = q1.Y;
  leg(0).Azimuth = AzimuthBetween(q0.X, q0.Y, q1.X, q1.Y);

  // Azimuths carried through the angles: the backsight azimuth plus the angle
  // minus 180°.
  double beta = 0;
  if (kind == kTraverseBothEnds || kind == kTraverseStartOnly) {
    if (RouteAngle(m, Q(0), Q(1), Q(2), beta)) {
      leg(1).Azimuth = IntoTurn(beta + leg(0).Azimuth + 3 * kPi);
    } else {
      MissingAngleLine(m, w, Q(0), Q(1), Q(2));
      m.RouteIncomplete = true;
    }
  }
  for (int32_t i = 2; i <= n; ++i) {
    if (RouteAngle(m, Q(i - 1), Q(i), Q(i + 1), beta)) {
      leg(i).Azimuth = IntoTurn(beta + leg(i - 1).Azimuth + 3 * kPi);
    } else if (i < n || kind == kTraverseBothEnds) {
      // The closing angle at the end point is needed for the azimuth closure.
      MissingAngleLine(m, w, Q(i - 1), Q(i), Q(i + 1));
      m.RouteIncomplete = true;
    }
  }
  for (int32_t i = 1; i <= n - 1; ++i) {
    double length = 0;
    if (m.FindSide(Q(i), Q(i + 1), length)) {
      leg(i).Length = length;
    } else {
      MissingSideLine(m, w, Q(i), Q(i + 1));
      m.RouteIncomplete = true;
    }
  }
  if (m.RouteIncomplete) return;

  Carry(route, n);
  float total = 0;
  for (int32_t i = 1; i <= n - 1; ++i) total = static_cast<float>(total + leg(i).Length);
  route.TotalLength = total;

  if (kind == kTraverseFree) {
    // Turn the traverse, carried in an arbitrary orientation, onto the known chord.
    const Coordinates b = PointAt(m, Q(1)), c = PointAt(m, Q(n));
    const double sc = std::hypot(leg(n).X - leg(1).X, leg(n).Y - leg(1).Y);
    const double ac = AzimuthBetween(leg(1).X, leg(1).Y, leg(n).X, leg(n).Y);
    const double sk = std::hypot(c.X - b.X, c.Y - b.Y);
    const double ak = AzimuthBetween(b.X, b.Y, c.X, c.Y);
    route.ClosureLength = static_cast<float>(sc - sk);
    route.RelativeClosure = RelativeClosureFor(route.TotalLength, route.ClosureLength);
    const double delta = ak - ac;
    for (int32_t i = 1; i <= n - 1; ++i) leg(i).Azimuth += delta;
    Carry(route, n);
  }

  w.Line(IndentedLine(75, T("Chiều dài tuyến:   [S]= ") + FormatNumber(route.TotalLength, "0.0") +
                              T("     Số cạnh = ") + std::to_string(n - 1)));

  // The new points take the carried, not yet closed, coordinates.
  for (int32_t i = 2; i <= n - 1; ++i) {
    const int32_t q = Q(i);
    if (m.Points[static_cast<size_t>(q)].Status < kKnownPoint) SetComputedPoint(m, q, leg(i).X, leg(i).Y);
  }
  // Carried from its start, a traverse whose end has no coordinates has
  // nothing to close on: no closure and no forecast.
  if (!placed(end)) m.RouteIncomplete = true;
}

void ComputeAzimuthClosure(PrelimModel& m, ReportWriter& w, int32_t r) {
  PrelimRoute& route = m.Routes[static_cast<size_t>(r) - 1];
  const int32_t n = route.NumRoutePts;
  const Coordinates c = PointAt(m, route.Pt(n)), d = PointAt(m, route.Pt(n + 1));
  const double known = AzimuthBetween(c.X, c.Y, d.X, d.Y);
  // A traverse closing near north must not show a misclosure of a full circle.
  route.AzimuthClosure = ReduceHalfTurn(route.Legs[static_cast<size_t>(n)].Azimuth - known);
  route.AzimuthTolerance =
      static_cast<float>(std::sqrt(static_cast<double>(n)) * 2 * m.State.SigmaAngle * kPi / 180 / 3600);
  w.Line(IndentedLine(75, T("Khép phương vị :   Wb = ") + FormatNumber(ToSeconds(route.AzimuthClosure), "0.00") +
                              "\"  W(g/h) = " + FormatNumber(ToSeconds(route.AzimuthTolerance), "0.00") + "\""));
}

void ComputeCoordinateClosure(PrelimModel& m, ReportWriter& w, int32_t r) {
  if (m.RouteIncomplete) return;
  PrelimRoute& route = m.Routes[static_cast<size_t>(r) - 1];
  const int32_t n = route.NumRoutePts;

  if (route.RouteType == kTraverseFree) {
    route.RelativeClosure = RelativeClosureFor(route.TotalLength, route.ClosureLength);
    w.Line(IndentedLine(75, T("Khép đường chéo:   fs = ") + FormatNumber(route.ClosureLength, "0.000") +
                                "  fs/[S] = " + RelativeText(route.RelativeClosure, route.ClosureLength)));
    return;
  }

  const Coordinates c = PointAt(m, route.Pt(n));
  const PrelimLeg& end = route.Legs[static_cast<size_t>(n)];
  float fx = static_cast<float>(end.X - c.X);
  float fy = static_cast<float>(end.Y - c.Y);
  float fs = static_cast<float>(std::sqrt(static_cast<double>(fx) * fx + static_cast<double>(fy) * fy));
  if (route.RouteType == kTraverseBothEnds) {
    ComputeAzimuthClosure(m, w, r);
    // The closure left once -fβ is shared equally among the n angles.
    const double fb = route.AzimuthClosure;
    for (int32_t i = 1; i <= n - 1; ++i) {
      const double e = -i * fb / n;
      const PrelimLeg& a = route.Legs[static_cast<size_t>(i)];
      const PrelimLeg& b = route.Legs[static_cast<size_t>(i) + 1];
      const double dX = b.X - a.X, dY = b.Y - a.Y;
      fx = static_cast<float>(fx - e * dY - e * e * dX / 2);
      fy = static_cast<float>(fy + e * dX - e * e * dY / 2);
    }
    fs = static_cast<float>(std::sqrt(static_cast<double>(fx) * fx + static_cast<double>(fy) * fy));
  }
  route.ClosureX = fx;
  route.ClosureY = fy;
  route.ClosureLength = fs;
  route.RelativeClosure = RelativeClosureFor(route.TotalLength, fs);
  w.Line(IndentedLine(75, T("Khép tọa độ    :   fx = ") + FormatNumber(fx, "0.000") + "   fy = " +
                              FormatNumber(fy, "0.000")));
  w.Line(IndentedLine(75, "                   fp = " + FormatNumber(fs, "0.000") + "    fs/[S] = " +
                              RelativeText(route.RelativeClosure, fs)));
}

void CheckRoute(PrelimModel& m, ReportWriter& w, int32_t r) {
  if (r < 1 || r > static_cast<int32_t>(m.Routes.size())) return;
  const PrelimRoute& route = m.Routes[static_cast<size_t>(r) - 1];
  w.Empty();
  TitleLines(route, w);
  std::string why;
  if (!Computable(m, route, why)) {
    if (!why.empty()) w.Line(IndentedLine(75, why));
  } else {
    if (route.RouteType == kIntersectionChain) {
      ComputeChain(m, w, r);
    } else {
      ComputeTraverse(m, w, r);
      ComputeCoordinateClosure(m, w, r);
    }
    ForecastGrossErrors(m, w, r);
  }
  w.Line(Blanks(5) + std::string(65, '-'));
}

}  // namespace qv
