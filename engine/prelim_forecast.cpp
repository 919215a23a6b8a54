#include "prelim_forecast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mathutil.h"
#include "numtext.h"
#include "prelim_routes.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {

namespace {

// What the searches read of one route.
struct RouteView {
  const PrelimModel& m;
  const PrelimRoute& route;
  int32_t n;
  double xc, yc;  // known coordinates of the end point C

  RouteView(const PrelimModel& model, int32_t r)
      : m(model), route(model.Routes[static_cast<size_t>(r) - 1]), n(route.NumRoutePts) {
    const int32_t c = route.Pt(n);
    xc = m.ValidPoint(c) ? m.Points[static_cast<size_t>(c)].X : 0;
    yc = m.ValidPoint(c) ? m.Points[static_cast<size_t>(c)].Y : 0;
  }
  const PrelimLeg& Leg(int32_t k) const { return route.Legs[static_cast<size_t>(k)]; }
  const std::string& Name(int32_t k) const { return m.NameOf(route.Pt(k)); }
  // The angle at route point k named by its three points.
  std::string AngleNames(int32_t k) const { return Name(k - 1) + "_" + Name(k) + "_" + Name(k + 1); }
  std::string SideNames(int32_t i) const { return Name(i) + "_" + Name(i + 1); }
  double TotalLength() const { return route.TotalLength; }
  int64_t Tolerance() const { return m.State.Tolerance; }
};

// Sign of -f / delta: +1, -1, or 0 when either is 0.
int CorrectionSign(double f, double delta) {
  if (f == 0 || delta == 0) return 0;
  return (-f > 0) == (delta > 0) ? 1 : -1;
}

// An angle error as the forecast lines give it: its whole degrees and the
// minutes left, (g - G) x 60, rounded to tenths or to whole minutes when
// written; minutes that round to 60 carry into the degrees.
struct AngleErrorText {
  std::string degrees, minutes;
};

AngleErrorText AngleError(double e, bool tenths) {
  const double g = std::fabs(e) * 180 / kPi;
  double whole = std::trunc(g);
  const double minutes = (g - whole) * 60;
  std::string m = tenths ? FormatNumber(minutes, "0.0") : FormatNumber(std::nearbyint(minutes), "0");
  if (LeadingValue(m) >= 60) {
    whole += 1;
    m = tenths ? "0.0" : "0";
  }
  return {FormatNumber(whole, "0"), m};
}

// " (+0do 30.0' )": a single wrong angle's error, "+" when it was measured too large.
std::string AngleErrorSuffix(double e) {
  const AngleErrorText t = AngleError(e, true);
  return std::string(" (") + (e > 0 ? "+" : "-") + t.degrees + "do " + t.minutes + "' )";
}

std::string Mark(int s) { return s > 0 ? " (+)" : " (-)"; }

void Line90(ReportWriter& w, const std::string& text) { w.Line(IndentedLine(90, text)); }

void NoWrongAngleLine(ReportWriter& w) { Line90(w, T("       *** Không tìm được góc sai !")); }

// The hypotheses a search accepted, likeliest first: the one that leaves the
// least unexplained, the route's order on a tie.
template <class Hypothesis>
void SortLikeliestFirst(std::vector<Hypothesis>& found) {
  std::stable_sort(found.begin(), found.end(),
                   [](const Hypothesis& a, const Hypothesis& b) { return a.misfit < b.misfit; });
}

// The end of an open traverse is turned about a station by a wrong angle
// there; a millimetre keeps the ratio finite without holding a precise
// traverse below its tolerance.
constexpr double kOpenEndFloor = 0.001;

// The end E of the traverse turned back by fβ about station k; false when the
// station lies closer than 1 m to the carried end, which a turn about it does
// not move: such a station cannot be judged and is passed over.
bool TurnedEnd(const RouteView& v, int32_t k, double fb, double& ex, double& ey) {
  const PrelimLeg& end = v.Leg(v.n);
  if (k == v.n) {
    ex = end.X;
    ey = end.Y;
    return true;
  }
  const PrelimLeg& s = v.Leg(k);
  const double d = std::hypot(end.X - s.X, end.Y - s.Y);
  if (d < 1.0) return false;
  const double a = AzimuthBetween(s.X, s.Y, end.X, end.Y);
  ex = s.X + d * std::cos(a - fb);
  ey = s.Y + d * std::sin(a - fb);
  return true;
}

}  // namespace

int64_t RelativeAgreement(double totalLength, double misfit, double floor) {
  const double t = std::nearbyint(totalLength / MaxOfVariants(misfit, floor));
  if (!(t < 9.2e18)) return INT64_MAX;
  if (!(t > -9.2e18)) return INT64_MIN;
  return static_cast<int64_t>(t);
}

void FindWrongAngleOpenEnd(const PrelimModel& m, ReportWriter& w, int32_t r) {
  const RouteView v(m, r);
  const PrelimLeg& end = v.Leg(v.n);
  struct Hypothesis {
    double misfit;
    int64_t t;
    int32_t k;
    double error;
  };
  std::vector<Hypothesis> found;
  for (int32_t k = 1; k <= v.n - 1; ++k) {
    const PrelimLeg& s = v.Leg(k);
    const double d2 = std::hypot(end.X - s.X, end.Y - s.Y);
    // A station at the carried end turns nothing: it cannot be judged.
    if (d2 < 1.0) continue;
    const double d1 = std::hypot(v.xc - s.X, v.yc - s.Y);
    const double misfit = std::fabs(d1 - d2);
    const int64_t t = RelativeAgreement(v.TotalLength(), misfit, kOpenEndFloor);
    if (t < v.Tolerance()) continue;
    // The turn at the station that takes the known end onto the carried one.
    const double error = ReduceHalfTurn(AzimuthBetween(s.X, s.Y, end.X, end.Y) - AzimuthBetween(s.X, s.Y, v.xc, v.yc));
    found.push_back({misfit, t, k, error});
  }
  SortLikeliestFirst(found);
  for (const Hypothesis& h : found)
    Line90(w, T("Sai góc :") + v.AngleNames(h.k) + "  [s.s.t.d 1/ " + std::to_string(h.t) + "]" +
                  AngleErrorSuffix(h.error));
  if (found.empty()) NoWrongAngleLine(w);
}

void FindWrongSide(const PrelimModel& m, ReportWriter& w, int32_t r) {
  const RouteView v(m, r);
  const double fx = v.route.ClosureX, fy = v.route.ClosureY, fs = v.route.ClosureLength;
  struct Hypothesis {
    double misfit;
    int64_t t;
    int32_t i;
    int s;
  };
  std::vector<Hypothesis> found;
  for (int32_t i = 1; i <= v.n - 1; ++i) {
    const PrelimLeg& a = v.Leg(i);
    const PrelimLeg& b = v.Leg(i + 1);
    const double dX = b.X - a.X, dY = b.Y - a.Y;
    const int s = std::fabs(dX) > std::fabs(dY) ? CorrectionSign(fx, dX) : CorrectionSign(fy, dY);
    const double fx2 = fx + std::cos(a.Azimuth) * fs * s;
    const double fy2 = fy + std::sin(a.Azimuth) * fs * s;
    const double misfit = std::sqrt(fx2 * fx2 + fy2 * fy2);
    const int64_t t = RelativeAgreement(v.TotalLength(), misfit, 0.005);
    if (t >= v.Tolerance()) found.push_back({misfit, t, i, s});
  }
  SortLikeliestFirst(found);
  int count = 0;
  for (const Hypothesis& h : found)
    Line90(w, std::to_string(++count) + T(".Sai cạnh : ") + v.SideNames(h.i) + "  [s.s.t.d 1/" +
                  std::to_string(h.t) + "]" + Mark(h.s));
  if (found.empty()) Line90(w, T("       *** Không tìm được cạnh sai !"));
}

void FindOneWrongAngle(const PrelimModel& m, ReportWriter& w, int32_t r) {
  const RouteView v(m, r);
  const double fb = v.route.AzimuthClosure;
  struct Hypothesis {
    double misfit;
    int64_t t;
    int32_t k;
  };
  std::vector<Hypothesis> found;
  for (int32_t k = 1; k <= v.n; ++k) {
    double ex = 0, ey = 0;
    if (!TurnedEnd(v, k, fb, ex, ey)) continue;
    const double fx = ex - v.xc, fy = ey - v.yc;
    const double misfit = std::sqrt(fx * fx + fy * fy);
    const int64_t t = RelativeAgreement(v.TotalLength(), misfit, 0.005);
    if (t >= v.Tolerance()) found.push_back({misfit, t, k});
  }
  SortLikeliestFirst(found);
  for (const Hypothesis& h : found)
    Line90(w, T("Sai góc :") + v.AngleNames(h.k) + "  [s.s.t.d 1/ " + std::to_string(h.t) + "]" +
                  AngleErrorSuffix(fb));
  if (!found.empty()) return;

  // No single angle explains the closure: the angle at a station corrected by
  // fβ together with one side, the side turned with the traverse.
  struct Pair {
    double misfit;
    int64_t t;
    int32_t k, i;
    int s;
  };
  std::vector<Pair> pairs;
  for (int32_t k = 1; k <= v.n; ++k) {
    double ex = 0, ey = 0;
    if (!TurnedEnd(v, k, fb, ex, ey)) continue;
    const double fx = ex - v.xc, fy = ey - v.yc, fs = std::sqrt(fx * fx + fy * fy);
    for (int32_t i = 1; i <= v.n - 1; ++i) {
      const PrelimLeg& a = v.Leg(i);
      const double c = std::cos(a.Azimuth - fb), sn = std::sin(a.Azimuth - fb);
      const double dX = c * a.Length, dY = sn * a.Length;
      const int s = std::fabs(dX) > std::fabs(dY) ? CorrectionSign(fx, dX) : CorrectionSign(fy, dY);
      const double fx2 = fx + c * fs * s;
      const double fy2 = fy + sn * fs * s;
      const double misfit = std::sqrt(fx2 * fx2 + fy2 * fy2);
      const int64_t t = RelativeAgreement(v.TotalLength(), misfit, 0.001);
      if (t >= v.Tolerance()) pairs.push_back({misfit, t, k, i, s});
    }
  }
  SortLikeliestFirst(pairs);
  const AngleErrorText e = AngleError(fb, false);
  int count = 0;
  for (const Pair& h : pairs) {
    Line90(w, std::to_string(++count) + T(".Sai góc :") + v.AngleNames(h.k) + " |  (" + (fb < 0 ? "-" : "") +
                  e.degrees + T(" độ ") + e.minutes + "' )");
    Line90(w, T("   Sai cạnh : ") + v.SideNames(h.i) + "  [s.s.t.d 1/" + std::to_string(h.t) + "]" + Mark(h.s));
  }
  if (pairs.empty()) NoWrongAngleLine(w);
}

void FindTwoWrongAngles(const PrelimModel& m, ReportWriter& w, int32_t r) {
  const RouteView v(m, r);
  const int32_t n = v.n;
  if (n < 1) return;
  const double fb = v.route.AzimuthClosure;
  // The traverse carried back from the known end, oriented by the closing azimuth.
  std::vector<double> bx(static_cast<size_t>(n) + 1), by(static_cast<size_t>(n) + 1);
  bx[static_cast<size_t>(n)] = v.xc;
  by[static_cast<size_t>(n)] = v.yc;
  for (int32_t i = n - 1; i >= 1; --i) {
    const PrelimLeg& a = v.Leg(i);
    bx[static_cast<size_t>(i)] = bx[static_cast<size_t>(i) + 1] - std::cos(a.Azimuth - fb) * a.Length;
    by[static_cast<size_t>(i)] = by[static_cast<size_t>(i) + 1] - std::sin(a.Azimuth - fb) * a.Length;
  }
  struct Hypothesis {
    double misfit;
    int64_t t;
    int32_t i, j;
    double e1, e2;  // degrees
  };
  std::vector<Hypothesis> found;
  for (int32_t i = 1; i <= n - 1; ++i) {
    const PrelimLeg& pi = v.Leg(i);
    for (int32_t j = i + 1; j <= n; ++j) {
      // A pair whose stations lie within 1 m of each other, forward or
      // backward, gives no direction to turn: it cannot be judged.
      const double bjx = bx[static_cast<size_t>(j)], bjy = by[static_cast<size_t>(j)];
      const double d1 = std::hypot(pi.X - bjx, pi.Y - bjy);
      const PrelimLeg& pj = v.Leg(j);
      const double d2 = std::hypot(pi.X - pj.X, pi.Y - pj.Y);
      if (d1 < 1.0 || d2 < 1.0) continue;
      const double a1 = AzimuthBetween(bjx, bjy, pi.X, pi.Y);
      const double a2 = AzimuthBetween(pj.X, pj.Y, pi.X, pi.Y);
      const double misfit = std::fabs(d1 - d2);
      const int64_t t = RelativeAgreement(v.TotalLength(), misfit, 0.00001);
      if (t < v.Tolerance()) continue;
      const double e1 = ReduceHalfTurn(a2 - a1) * 180 / kPi;
      const double e2 = fb * 180 / kPi - e1;
      // A pair with one error below 0.01° is one wrong angle, not two.
      if (std::fabs(e1) >= 0.01 && std::fabs(e2) >= 0.01) found.push_back({misfit, t, i, j, e1, e2});
    }
  }
  SortLikeliestFirst(found);
  int count = 0;
  for (const Hypothesis& h : found) {
    Line90(w, std::to_string(++count) + T(".Sai 2 góc: ") + v.AngleNames(h.i) + "   " +
                  FormatNumber(h.e1, "0.0000") + T(" độ"));
    Line90(w, "             " + v.AngleNames(h.j) + "   " + FormatNumber(h.e2, "0.0000") + T(" độ") +
                  " === 1:" + std::to_string(h.t));
  }
  if (found.empty()) w.Line(IndentedLine(75, T("      *** Không tìm được 2 góc sai")));
}

void ForecastGrossErrors(PrelimModel& m, ReportWriter& w, int32_t r) {
  if (m.RouteIncomplete || r < 1 || r > static_cast<int32_t>(m.Routes.size())) return;
  const PrelimRoute& route = m.Routes[static_cast<size_t>(r) - 1];
  const int64_t tolerance = m.State.Tolerance;
  const auto heading = [&] {
    w.Marker();
    w.Line(AlignText(2, 75, T("Dự báo")));
    w.Line(AlignText(2, 75, std::string(14, '-')));
  };
  if (route.RouteType == kTraverseStartOnly) {
    if (route.RelativeClosure < tolerance) {
      heading();
      FindWrongAngleOpenEnd(m, w, r);
      FindWrongSide(m, w, r);
    }
  } else if (route.RouteType == kTraverseBothEnds) {
    if (std::fabs(route.AzimuthClosure) > static_cast<double>(route.AzimuthTolerance)) {
      heading();
      FindOneWrongAngle(m, w, r);
      FindTwoWrongAngles(m, w, r);
    } else if (route.RelativeClosure < tolerance) {
      heading();
      FindWrongSide(m, w, r);
      FindTwoWrongAngles(m, w, r);
    }
  }
}

}  // namespace qv
