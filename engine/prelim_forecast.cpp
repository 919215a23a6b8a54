#include "prelim_forecast.h"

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

// Whole degrees and minutes of an angle error, as the forecast lines give them.
struct AngleErrorText {
  double G = 0;  // whole degrees
  double M = 0;  // minutes
};

AngleErrorText AngleError(double e) {
  const double g = std::fabs(e) * 180 / kPi;
  AngleErrorText t;
  t.G = std::trunc(g);
  t.M = (g - t.G + 0.005) * 60;
  return t;
}

std::string Whole(double v) { return FormatNumber(v, "0"); }

std::string Mark(int s) { return s > 0 ? " (+)" : " (-)"; }

void Line90(ReportWriter& w, const std::string& text) { w.Line(IndentedLine(90, text)); }

// The end E of the traverse turned back by fβ about station k; false when the
// station lies closer than 1 m to the carried end (the search then stops).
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
  for (int32_t k = 1; k <= v.n - 1; ++k) {
    const PrelimLeg& s = v.Leg(k);
    const double d1 = std::hypot(v.xc - s.X, v.yc - s.Y);
    const double d2 = std::hypot(end.X - s.X, end.Y - s.Y);
    const int64_t t = RelativeAgreement(v.TotalLength(), std::fabs(d1 - d2), 0.1);
    if (t >= v.Tolerance())
      Line90(w, T("Sai góc :") + v.AngleNames(k) + "  [s.s.t.d 1/ " + std::to_string(t) + "]");
  }
}

void FindWrongSide(const PrelimModel& m, ReportWriter& w, int32_t r) {
  const RouteView v(m, r);
  const double fx = v.route.ClosureX, fy = v.route.ClosureY, fs = v.route.ClosureLength;
  int count = 0;
  for (int32_t i = 1; i <= v.n - 1; ++i) {
    const PrelimLeg& a = v.Leg(i);
    const PrelimLeg& b = v.Leg(i + 1);
    const double dX = b.X - a.X, dY = b.Y - a.Y;
    const int s = std::fabs(dX) > std::fabs(dY) ? CorrectionSign(fx, dX) : CorrectionSign(fy, dY);
    const double fx2 = fx + std::cos(a.Azimuth) * fs * s;
    const double fy2 = fy + std::sin(a.Azimuth) * fs * s;
    const int64_t t = RelativeAgreement(v.TotalLength(), std::sqrt(fx2 * fx2 + fy2 * fy2), 0.005);
    if (t >= v.Tolerance()) {
      ++count;
      Line90(w, std::to_string(count) + T(".Sai cạnh : ") + v.SideNames(i) + "  [s.s.t.d 1/" +
                    std::to_string(t) + "]" + Mark(s));
    }
  }
  if (count == 0) Line90(w, T("       *** Không tìm được cạnh sai !"));
}

void FindWrongAngleAndSide(const PrelimModel& m, ReportWriter& w, int32_t k, double fx, double fy,
                           double fs, int32_t r) {
  const RouteView v(m, r);
  const double fb = v.route.AzimuthClosure;
  const AngleErrorText e = AngleError(fb);
  int count = 0;
  for (int32_t i = 1; i <= v.n - 1; ++i) {
    const PrelimLeg& a = v.Leg(i);
    const double c = std::cos(a.Azimuth - fb), sn = std::sin(a.Azimuth - fb);
    const double dX = c * a.Length, dY = sn * a.Length;
    const int s = std::fabs(dX) > std::fabs(dY) ? CorrectionSign(fx, dX) : CorrectionSign(fy, dY);
    const double fx2 = fx + c * fs * s;
    const double fy2 = fy + sn * fs * s;
    const int64_t t = RelativeAgreement(v.TotalLength(), std::sqrt(fx2 * fx2 + fy2 * fy2), 0.001);
    if (t >= v.Tolerance()) {
      ++count;
      Line90(w, std::to_string(count) + T(".Sai góc :") + v.AngleNames(k) + " |  (" + (fb < 0 ? "-" : "") +
                    Whole(e.G) + T(" độ ") + Whole(std::nearbyint(e.M)) + "' )");
      Line90(w, T("   Sai cạnh : ") + v.SideNames(i) + "  [s.s.t.d 1/" + std::to_string(t) + "]" + Mark(s));
    }
  }
}

void FindOneWrongAngle(const PrelimModel& m, ReportWriter& w, int32_t r) {
  const RouteView v(m, r);
  const double fb = v.route.AzimuthClosure;
  const AngleErrorText e = AngleError(fb);
  int count = 0;
  for (int32_t k = 1; k <= v.n; ++k) {
    double ex = 0, ey = 0;
    if (!TurnedEnd(v, k, fb, ex, ey)) return;
    const double fx = ex - v.xc, fy = ey - v.yc;
    const int64_t t = RelativeAgreement(v.TotalLength(), std::sqrt(fx * fx + fy * fy), 0.005);
    if (t >= v.Tolerance()) {
      ++count;
      Line90(w, T("Sai góc :") + v.AngleNames(k) + "  [s.s.t.d 1/ " + std::to_string(t) + "] (" +
                    (fb > 0 ? "+" : "-") + Whole(e.G) + "do " + FormatNumber(e.M, "0.0") + "' )");
    }
  }
  if (count != 0) return;
  // No single angle explains the closure: an angle together with a side.
  for (int32_t k = 1; k <= v.n; ++k) {
    double ex = 0, ey = 0;
    if (!TurnedEnd(v, k, fb, ex, ey)) return;
    const double fx = ex - v.xc, fy = ey - v.yc;
    FindWrongAngleAndSide(m, w, k, fx, fy, std::sqrt(fx * fx + fy * fy), r);
  }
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
  int count = 0;
  for (int32_t i = 1; i <= n - 1; ++i) {
    const PrelimLeg& pi = v.Leg(i);
    for (int32_t j = i + 1; j <= n; ++j) {
      const double bjx = bx[static_cast<size_t>(j)], bjy = by[static_cast<size_t>(j)];
      const double d1 = std::hypot(pi.X - bjx, pi.Y - bjy);
      if (d1 < 1.0) return;
      const double a1 = AzimuthBetween(bjx, bjy, pi.X, pi.Y);
      const PrelimLeg& pj = v.Leg(j);
      const double d2 = std::hypot(pi.X - pj.X, pi.Y - pj.Y);
      if (d2 < 1.0) return;
      const double a2 = AzimuthBetween(pj.X, pj.Y, pi.X, pi.Y);
      const int64_t t = RelativeAgreement(v.TotalLength(), std::fabs(d1 - d2), 0.00001);
      if (t < v.Tolerance()) continue;
      ++count;
      const double e1 = ReduceHalfTurn(a2 - a1) * 180 / kPi;
      const double e2 = fb * 180 / kPi - e1;
      if (std::fabs(e1) >= 0.01 && std::fabs(e2) >= 0.01) {
        Line90(w, std::to_string(count) + T(".Sai 2 góc: ") + v.AngleNames(i) + "   " +
                      FormatNumber(e1, "0.0000") + T(" độ"));
        Line90(w, "             " + v.AngleNames(j) + "   " + FormatNumber(e2, "0.0000") + T(" độ") +
                      " === 1:" + std::to_string(t));
      }
    }
  }
  if (count == 0) w.Line(IndentedLine(75, T("      *** Không tìm được 2 góc sai")));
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
