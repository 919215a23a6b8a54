#include "projection.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace qv {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

// The raised semi-major axis and e² of a system; false for an unknown name.
bool SystemEllipsoid(std::string_view systemName, double projectionHeight, double& a,
                     double& e2) {
  a = 0;
  e2 = 0;
  return EllipsoidConstants(EllipsoidOfSystem(systemName), a, e2, projectionHeight);
}

// The meridian arc of the inverse projection, A0·β − A2/2·sin 2β + ..., from the
// chain m0 .. m8 with its rounded constant 1.166667.
struct ArcCoefficients {
  double A0, A2, A4, A6;
};

ArcCoefficients InverseArc(double a, double e2) {
  const double m0 = a * (1 - e2);
  const double m2 = 1.5 * e2 * m0;
  const double m4 = 1.25 * e2 * m2;
  const double m6 = 1.166667 * e2 * m4;
  const double m8 = 1.125 * e2 * m6;
  return {m0 + m2 / 2 + 3.0 / 8.0 * m4 + 5.0 / 16.0 * m6 + 35.0 / 128.0 * m8,
          m2 / 2 + m4 / 2 + 15.0 / 32.0 * m6 + 7.0 / 16.0 * m8,
          m4 / 8 + 3.0 / 16.0 * m6 + 7.0 / 32.0 * m8, m6 / 32 + m8 / 16};
}

}  // namespace

std::string EllipsoidOfSystem(std::string_view systemName) {
  const std::string name = UpperAscii(systemName);
  if (name == "HN 1972") return "Krasovxki";
  if (name == "VN 2000") return "WGS-84";
  if (name == "UTM") return "Everest";
  return {};
}

bool EllipsoidConstants(std::string_view ellipsoidKey, double& a, double& e2,
                        double projectionHeight) {
  bool known = true;
  if (ellipsoidKey == "Krasovxki") {
    a = 6378245.0;
    e2 = 0.0066934216;
  } else if (ellipsoidKey == "Everest") {
    a = 6377276.344;
    e2 = 0.0066378466;
  } else if (ellipsoidKey == "WGS-84") {
    a = 6378137.0;
    e2 = 0.00669438;
  } else {
    known = false;
  }
  a = a + projectionHeight;
  return known;
}

// Gauss-Krüger series to l⁸ in x and l⁷ in y. The coefficients are polynomials in
// cos²B with rounded decimal constants; together they hold 0.1 mm within 3° of
// the central meridian at low latitudes.
bool GeodeticToGauss(double B, double l, double& x, double& y, std::string_view systemName,
                     double k0, double projectionHeight) {
  double a, e2;
  if (!SystemEllipsoid(systemName, projectionHeight, a, e2) || !(k0 > 0)) {
    x = y = kNaN;
    return false;
  }
  const double ep2 = e2 / (1 - e2);
  const double ep4 = ep2 * ep2;
  const double m = a * (1 - e2);
  const double e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;

  // Meridian arc: X = C0·B − C2·sin 2B + C4·sin 4B − C6·sin 6B.
  const double C0 = m * (1 + 3.0 / 4.0 * e2 + 45.0 / 64.0 * e4 + 175.0 / 256.0 * e6 +
                         11025.0 / 16384.0 * e8);
  const double C2 =
      m * (3.0 / 8.0 * e2 + 15.0 / 32.0 * e4 + 525.0 / 1024.0 * e6 + 2205.0 / 4096.0 * e8);
  const double C4 = m * (15.0 / 256.0 * e4 + 315.0 / 3072.0 * e6 + 6615.0 / 49152.0 * e8);
  const double C6 = m * (35.0 / 3072.0 * e6 + 315.0 / 12288.0 * e8);

  const double s = std::sin(B), c = std::cos(B), c2 = c * c;
  const double N = a / std::sqrt(1 - e2 * s * s);
  const double X =
      C0 * B - s * c * (2 * C2 + 4 * C4 + 6 * C6 + c2 * (-8 * C4 - 32 * C6 + 32 * C6 * c2));

  const double a4 = c2 * (c2 * (c2 * ep4 / 6 + 9.0 / 24.0 * ep2) + 0.25) - 0.0416667;
  const double a6 =
      c2 * (c2 * (c2 * 5.0 / 6.0 * ep2 + (12 - 33 * ep2) / 72) - 0.08333) + 0.00139;
  const double a8 = c2 * (c2 * (c2 * 0.125 - 0.104) + 0.014);
  const double a3 = c2 * (c2 * ep2 * 0.16666667 + 0.33333333) - 0.16666667;
  const double a5 = c2 * (c2 * (c2 * 72 * ep2 + 24 - 58 * ep2) / 120 - 0.166667) + 0.008333;
  const double a7 = c2 * (c2 * (c2 * 0.1429 - 0.16677) + 0.0361) - 0.0002;

  const double l2 = l * l;
  x = k0 * (X + N * s * c * l2 * (0.5 + l2 * (a4 + l2 * (a6 + l2 * a8))));
  y = k0 * N * c * l * (1 + l2 * (a3 + l2 * (a5 + l2 * a7)));
  return true;
}

// Footpoint latitude from a closed series in the rectifying latitude, then the
// inverse Gauss-Krüger series in u = y / (N·cos Bf).
bool GaussToGeodetic(double x, double y, double& B, double& l, std::string_view systemName,
                     double k0, double projectionHeight) {
  B = l = kNaN;
  double a, e2;
  if (!SystemEllipsoid(systemName, projectionHeight, a, e2) || !(k0 > 0)) return false;
  x = x / k0;
  y = y / k0;
  const double ep2 = e2 / (1 - e2);
  const double ep4 = ep2 * ep2;

  const ArcCoefficients arc = InverseArc(a, e2);
  const double A0 = arc.A0, A2 = arc.A2, A4 = arc.A4, A6 = arc.A6;

  const double r = A2 / A0;
  const double K0 = A2 / (2 * A0) + A2 * A4 / (8 * A0 * A0) - r * r * r / 16;
  const double K2 = A2 * A2 / (4 * A0 * A0) - A4 / (4 * A0);
  const double K4 = A6 / (6 * A0) - 3 * A2 * A4 / (8 * A0 * A0) + 3.0 / 16.0 * (r * r * r);

  // Bf = β + K0·sin 2β + K2·sin 4β + K4·sin 6β.
  const double beta = x / A0;
  const double cb = std::cos(beta), cb2 = cb * cb;
  const double Bf =
      beta + std::sin(beta) * cb * (2 * K0 - 4 * K2 + 6 * K4 + cb2 * (8 * K2 - 32 * K4 + 32 * K4 * cb2));

  const double s = std::sin(Bf), c = std::cos(Bf), c2 = c * c;
  if (!(c > 1e-12)) return false;  // at (or past) a pole
  const double Nf = a / std::sqrt(1 - e2 * s * s);
  const double u = y / (Nf * c);

  const double t0 = (c2 * ep2 * 0.5 + 0.5) * s * c;
  const double b2 = c2 * (c2 * (c2 * (-4 * ep4) + 10 * ep2) + 2 - 9 * ep2) / 12 + 0.25;
  const double b4 = c2 * (c2 * (c2 * 208 * ep2 + 16 - 72 * ep2) - 90 * ep2) / 360 + 0.125;
  const double b6 = c2 * (c2 * (c2 * 272 + 168) - 630) / 20160 + 0.078125;
  const double d3 = c2 * (1 - c2 * ep2) / 6 - 0.333333333;
  const double d5 = c2 * (c2 * (c2 * (-2 * ep2) + 1 + 8 * ep2) - 20) / 120 + 0.2;
  const double d7 = c2 * (c2 * (c2 - 182) + 840) / 5040 - 0.142857;

  const double u2 = u * u;
  B = Bf + t0 * u2 * (u2 * (u2 * (u2 * b6 - b4) + b2) - 1);
  l = u * (1 + u2 * (d3 + u2 * (d5 + u2 * d7)));
  return true;
}

double PoleNorthing(std::string_view systemName, double k0, double projectionHeight) {
  double a, e2;
  if (!SystemEllipsoid(systemName, projectionHeight, a, e2) || !(k0 > 0)) return kNaN;
  // At β = ±π/2 every sine term of the footpoint series vanishes: Bf = ±90°.
  return k0 * InverseArc(a, e2).A0 * (std::numbers::pi / 2);
}

}  // namespace qv
