/*
 * Builds a network sketch sheet in the drawing from a plan file. DrawNetworkDiagram reads the file
 * and settles the grid spacing and the scale S, asking when the file gives none. ReadDiagramData
 * then indexes the points and observations, ComputeDiagramFrame sets the frame, and
 * CountGridCrosses refuses an over-dense grid before anything is drawn. BuildNetworkDiagram resets
 * the drawing and runs a DiagramPainter whose steps must go in order, because Grid leaves the
 * first grid lines X0_ and Y0_ that ScaleBar places its bar on. Survey X (north) is passed as n
 * throughout.
 */
#include "network_diagram.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "clip.h"
#include "driver.h"
#include "entity_routines.h"
#include "library.h"
#include "numtext.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {

namespace {

// Passed as the colour of every entity drawn here.
constexpr int16_t kByLayer = 256;
const char* const kLinetype = "Continuous";

// Heights are handed to the text routine as text.
std::string Decimal(double v) {
  // to_chars gives the shortest text that reads back to the same double, so 20 gives "20" and 0.5
  // gives "0.5".
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Trimmed(const std::string& s) {
  // Only spaces are trimmed; an empty or all-space string gives an empty result.
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

double Azimuth(Library& lib, const DiagramData& d, int32_t from, int32_t to) {
  double s = 0, a = 0;
  // dSA fills both the distance s and the azimuth a between the two indexed points, and only the
  // azimuth is kept.
  lib.dSA(from, to, &s, &a, d.X.data(), d.Y.data());
  return a;
}

// Draws the network of one run; `lib` gives the azimuths.
class DiagramPainter {
 public:
  DiagramPainter(const DiagramData& data, draw::Drawing& drawing, Library& lib)
      : d_(data), dr_(drawing), lib_(lib), S_(data.DiagramScale) {}

  void Setup();
  void Frame();
  void Grid();
  void ScaleBar();
  void TitleAndScaleBox();
  void Network();

 private:
  void Line(const char* layer, double n1, double e1, double n2, double e2) {
    draw::AddLineEnt(dr_, layer, kLinetype, kByLayer, n1, e1, n2, e2);
  }
  void Text(const std::string& text, double height, const char* style,
            const std::string& justification, const char* layer, double rotation, double n,
            double e) {
    draw::AddTextEnt(dr_, text, Decimal(height), style, justification, layer, kLinetype,
                     kByLayer, rotation, n, e);
  }
  void KnownSide(int32_t j, int32_t k);
  // Writes the name of `outer` where the side from the frame crossing `inner`
  // (the end still inside) runs out, and returns the side's new outer end.
  void NameAtFrame(int32_t outer, int32_t inner, double innerX, double innerY, double& outX,
                   double& outY);

  const DiagramData& d_;
  draw::Drawing& dr_;
  Library& lib_;
  double S_;
  // The first grid lines north and east of the frame's corner, set by Grid and read by ScaleBar.
  double X0_ = 0, Y0_ = 0;
};

void DiagramPainter::Setup() {
  draw::TextStyleRecord& style = dr_.CurrentStyleDef;
  // The style is built in CurrentStyleDef. Every later style added through AddTextEnt changes only
  // the name, so it starts from this font and height.
  style.Name = "VNARIALH";
  style.FontName = ".VnArialH";
  style.Height = 0.2F;
  style.WidthFactor = 1;
  dr_.AddTextStyle(style);
  dr_.CurrentLinetype = dr_.FindLinetype("CONTINUOUS");
  static const struct {
    const char* name;
    int colour;
  } kLayers[] = {{"CanhMoi", 3}, {"DiemMoi", 3}, {"CanhGoc", 1}, {"DiemGoc", 1},
                 {"GocDo", 9},   {"CanhDo", 2},  {"Khung", 6}};
  // Each of the seven layers is set with the continuous line type and its colour before any entity
  // names it.
  for (const auto& l : kLayers) dr_.SetLayer(l.name, dr_.CurrentLinetype, l.colour, 4);
}

void DiagramPainter::Frame() {
  const double x1 = d_.MinX, y1 = d_.MinY, x2 = d_.MaxX, y2 = d_.MaxY;
  // Four lines along MinX..MaxX (north) and MinY..MaxY (east) close the frame.
  Line("Khung", x1, y1, x2, y1);
  Line("Khung", x1, y1, x1, y2);
  Line("Khung", x2, y2, x2, y1);
  Line("Khung", x2, y2, x1, y2);
}

// The first multiple of g strictly beyond `low`.
double FirstGridLine(double low, double g) {
  // For example, with g 500: low 1234 truncates to 1000, which is not beyond, so the result is
  // 1500. Low 1500 gives 2000. Low −1234 gives −1000, which is already beyond.
  double v = std::trunc(low / g) * g;
  if (v <= low) v += g;
  return v;
}

void DiagramPainter::Grid() {
  const double G = d_.GridSpacing;
  X0_ = FirstGridLine(d_.MinX, G);
  Y0_ = FirstGridLine(d_.MinY, G);
  const double tick = 0.001 * S_;
  bool first = true;
  // The bound MaxX − G/1e7 keeps a grid line lying on the far edge from being drawn, and it
  // matches CountGridCrosses. Each x gets a tick inward from the west and the east edge.
  for (double x = X0_; x <= d_.MaxX - G / 1e7; x += G) {
    Line("Khung", x, d_.MinY, x, d_.MinY + tick);
    Line("Khung", x, d_.MaxY, x, d_.MaxY - tick);
    for (double y = Y0_; y <= d_.MaxY - G / 1e7; y += G) {
      // The south and north edge ticks for each y are drawn only on the first x pass, because
      // every pass visits the same y values.
      if (first) {
        Line("Khung", d_.MinX, y, d_.MinX + tick, y);
        Line("Khung", d_.MaxX, y, d_.MaxX - tick, y);
      }
      // A 2 mm cross is drawn at every grid intersection inside the frame.
      draw::AddCrossSymbol(dr_, "Khung", kLinetype, kByLayer, x, y, 0.002 * S_);
      // The loop stops when adding G no longer changes the value, which happens at magnitudes
      // where G is lost to rounding, so it cannot spin forever.
      if (y + G <= y) break;
    }
    first = false;
    if (x + G <= x) break;
  }
}

void DiagramPainter::ScaleBar() {
  const double G = d_.GridSpacing;
  const double a = 0.0005 * S_, b = 0.0015 * S_;
  // For example, a grid spacing of 500 m gives "0.5 Km".
  const std::string label = FormatNumber(G / 1000, "0.0") + " Km";
  double n = 0, e = 0, rotation = 0;
  // When a whole grid square fits before MaxY, the bar spans one square from Y0_ along the north
  // edge, 1 mm inside it. Otherwise it runs north from X0_ along the west edge with its label
  // turned 90°. When neither fits, nothing is drawn, label included.
  if (Y0_ + G < d_.MaxY) {
    const double B = d_.MaxX - 0.001 * S_;
    const double y0 = Y0_, y1 = Y0_ + G;
    Line("Khung", B, y0, B, y1);
    n = B, e = Y0_ + G / 2;
    // Each end gets an arrowhead 1.5 mm long and 1 mm wide (a = 0.5 mm each side), with its tip at
    // the bar's end.
    Line("Khung", B, y0, B + a, y0 + b);
    Line("Khung", B, y0, B - a, y0 + b);
    Line("Khung", B + a, y0 + b, B - a, y0 + b);
    Line("Khung", B, y1, B + a, y1 - b);
    Line("Khung", B, y1, B - a, y1 - b);
    Line("Khung", B + a, y1 - b, B - a, y1 - b);
  } else if (X0_ + G < d_.MaxX) {
    const double B = d_.MinY + 0.001 * S_;
    const double x0 = X0_, x1 = X0_ + G;
    Line("Khung", x0, B, x1, B);
    n = X0_ + G / 2, e = B, rotation = 90;
    Line("Khung", x0, B, x0 + b, B + a);
    Line("Khung", x0, B, x0 + b, B - a);
    Line("Khung", x0 + b, B + a, x0 + b, B - a);
    Line("Khung", x1, B, x1 - b, B + a);
    Line("Khung", x1, B, x1 - b, B - a);
    Line("Khung", x1 - b, B + a, x1 - b, B - a);
  } else {
    return;
  }
  Text(label, 0.001 * S_, "STANDARD", T("Trên-Tâm"), "Khung", rotation, n, e);
}

void DiagramPainter::TitleAndScaleBox() {
  // The title is 5 mm high, centred 1 mm north of the frame and midway east–west.
  Text(Trimmed(d_.Title), 0.005 * S_, "VNARIALH", T("Tâm"), "Khung", 0, d_.MaxX + 0.001 * S_,
       (d_.MinY + d_.MaxY) / 2);
  const std::string t = T("Tỷ lệ: 1/") + std::to_string(d_.DiagramScale);
  // The box width is 3 mm per byte of the scale text; for example, a 12-byte text at S 1000 gives
  // W = 36 m.
  const double W = static_cast<double>(t.size()) * 0.003 * S_;
  const double h = 0.006 * S_;
  // Two lines close a box W wide and 6 mm high against the frame's south and east edges.
  Line("Khung", d_.MinX + h, d_.MaxY - W, d_.MinX, d_.MaxY - W);
  Line("Khung", d_.MinX + h, d_.MaxY - W, d_.MinX + h, d_.MaxY);
  Text(t, 0.003 * S_, "VNARIALH", T("Giữa"), "Khung", 0, d_.MinX + 0.003 * S_,
       d_.MaxY - W / 2);
}

void DiagramPainter::NameAtFrame(int32_t outer, int32_t inner, double innerX, double innerY,
                                 double& outX, double& outY) {
  // A is the azimuth from the end inside toward the named point outside. The name sits 10 mm
  // inside the frame crossing along that direction.
  const double A = Azimuth(lib_, d_, inner, outer);
  const double L = std::hypot(outX - innerX, outY - innerY) - 0.01 * S_;
  const double px = innerX + L * std::cos(A), py = innerY + L * std::sin(A);
  // The azimuth, measured from north (X) toward east, becomes a text angle from the drawing's east
  // axis as π/2 − A, in degrees. A name that would read leftward (over 90° and up to 270°) is
  // turned 180° and right-justified. It then stays upright and still lies on the outer side of px,
  // py.
  double rho = IntoTurn(kPi / 2 - A) * 180 / kPi;
  std::string justification = T("Giữa-Trái");
  if (rho > 90 && rho <= 270) {
    rho -= 180;
    justification = T("Giữa-Phải");
  }
  Text(Trimmed(d_.Names[outer]), 0.002 * S_, "STANDARD", justification, "DiemGoc", rho, px, py);
  // The side is cut 1 mm short of the name's insertion point so the line and the name do not meet;
  // the new end is returned through outX, outY.
  const double r = std::hypot(px - innerX, py - innerY) - 0.001 * S_;
  outX = innerX + r * std::cos(A);
  outY = innerY + r * std::sin(A);
}

void DiagramPainter::KnownSide(int32_t j, int32_t k) {
  double x1 = d_.X[j], y1 = d_.Y[j], x2 = d_.X[k], y2 = d_.Y[k];
  // A side that misses the frame altogether stays whole: clipping leaves it as it was.
  draw::ClipSegmentToBox(d_.MinX, d_.MinY, d_.MaxX, d_.MaxY, x1, y1, x2, y2);
  // A side that enters and leaves the frame comes back with its two crossings in the
  // order of the frame's sides, not along the side: the first end must be the
  // crossing nearer j, or the piece is named and drawn from the wrong ends, outside.
  if (std::hypot(x1 - d_.X[j], y1 - d_.Y[j]) > std::hypot(x2 - d_.X[j], y2 - d_.Y[j])) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // If clipping moved an end, that point lies outside the frame: its name is written at the frame
  // and the end is pulled back. An unmoved end keeps the symbol and name that Network gives its
  // point.
  if (x1 != d_.X[j] || y1 != d_.Y[j]) NameAtFrame(j, k, x2, y2, x1, y1);
  if (x2 != d_.X[k] || y2 != d_.Y[k]) NameAtFrame(k, j, x1, y1, x2, y2);
  // The side is drawn as two lines through pairs of perpendicular points dd = 0.4 mm off its ends,
  // so known sides show as a double line.
  const double dd = 0.0004 * S_;
  double ax = 0, ay = 0, bx = 0, by = 0;
  RightPerpendicularPoint(dd, x2, y2, x1, y1, ax, ay);
  LeftPerpendicularPoint(dd, x1, y1, x2, y2, bx, by);
  Line("CanhGoc", ax, ay, bx, by);
  LeftPerpendicularPoint(dd, x2, y2, x1, y1, ax, ay);
  RightPerpendicularPoint(dd, x1, y1, x2, y2, bx, by);
  Line("CanhGoc", ax, ay, bx, by);
}

void DiagramPainter::Network() {
  // Each measured distance is marked by a 1 mm tick across its side at the midpoint, 0.5 mm each
  // way.
  const double half = 0.0005 * S_;
  for (const auto& dist : d_.Distances) {
    const int32_t f = dist.From, t = dist.To;
    const double mx = (d_.X[f] + d_.X[t]) / 2, my = (d_.Y[f] + d_.Y[t]) / 2;
    double ax = 0, ay = 0, bx = 0, by = 0;
    LeftPerpendicularPoint(half, d_.X[f], d_.Y[f], mx, my, ax, ay);
    RightPerpendicularPoint(half, d_.X[f], d_.Y[f], mx, my, bx, by);
    Line("CanhDo", ax, ay, bx, by);
  }

  // The angles of each station, in file order.
  const int32_t N = d_.N();
  // Angle indexes are grouped by station, so the arcs at one station nest in file order.
  std::vector<std::vector<int32_t>> anglesAt(static_cast<size_t>(N) + 1);
  for (size_t i = 0; i < d_.Angles.size(); ++i) anglesAt[d_.Angles[i].Station].push_back(
      static_cast<int32_t>(i));

  std::vector<double> az;
  for (int32_t j = 1; j <= N; ++j) {
    const double xj = d_.X[j], yj = d_.Y[j];
    // Arc radii start at 1.2 mm and grow by 0.3 mm per angle. The name is then placed at the
    // radius just past the last arc.
    double r = 0.0012 * S_;
    for (int32_t i : anglesAt[j]) {
      const auto& a = d_.Angles[i];
      const double ar = Azimuth(lib_, d_, j, a.Right), al = Azimuth(lib_, d_, j, a.Left);
      // Each arc runs from the direction of the right sight to that of the left sight.
      draw::AddArcEnt(dr_, "GocDo", kLinetype, kByLayer, xj, yj, xj + r * std::cos(ar),
                      yj + r * std::sin(ar), xj + r * std::cos(al), yj + r * std::sin(al));
      r += 0.0003 * S_;
    }

    // Known points follow the new ones in the index, so an index above NumNew means known. A known
    // point gets a triangle and a 0.4 mm circle on DiemGoc; a new point gets a square and a 0.2 mm
    // circle on DiemMoi.
    const bool known = j > d_.NumNew;
    const char* nameLayer = known ? "DiemGoc" : "DiemMoi";
    if (known) {
      draw::AddTriangleSymbol(dr_, nameLayer, kLinetype, kByLayer, xj, yj, 0.0018 * S_);
      draw::AddCircleEnt(dr_, nameLayer, kLinetype, kByLayer, xj, yj, 0.0004 * S_);
    } else {
      draw::AddSquareSymbol(dr_, nameLayer, kLinetype, kByLayer, xj, yj, 0.0015 * S_);
      draw::AddCircleEnt(dr_, nameLayer, kLinetype, kByLayer, xj, yj, 0.0002 * S_);
    }

    const std::vector<int32_t>& list = d_.Neighbours[j];
    az.clear();
    // Element 0 is the point itself. Every neighbour's azimuth feeds the name direction, but a
    // side is drawn only from its lower index, so each side appears once. A new–known side is
    // therefore drawn from the new point as a plain CanhMoi line.
    for (size_t e = 1; e < list.size(); ++e) {
      const int32_t k = list[e];
      az.push_back(Azimuth(lib_, d_, j, k));
      if (k <= j) continue;
      if (known) {
        KnownSide(j, k);
      } else {
        Line("CanhMoi", xj, yj, d_.X[k], d_.Y[k]);
      }
    }

    // The name goes in the middle of the widest free direction, at radius r past the arcs.
    const double theta = NameDirection(az);
    Text(Trimmed(d_.Names[j]), 0.002 * S_, "STANDARD", NameJustification(theta), nameLayer, 0,
         xj + r * std::cos(theta), yj + r * std::sin(theta));
  }
}

}  // namespace

double NameDirection(const std::vector<double>& a) {
  const size_t m = a.size();
  if (m == 0) return 0;
  // A single neighbour at azimuth a puts the name at a/2 when a ≥ π and at π + a/2 otherwise: π/2
  // gives 5π/4, and 3π/2 gives 3π/4.
  if (m == 1) return a[0] >= kPi ? a[0] / 2 : kPi + a[0] / 2;
  // Neighbours all in one direction leave no gap: the name goes north.
  double widest = 0, theta = 0;
  for (size_t i = 0; i + 1 < m; ++i) {
    // These are the gaps between consecutive ascending azimuths; on a tie the first widest gap is
    // kept.
    const double g = IntoTurn(a[i + 1] - a[i]);
    if (g > widest) {
      widest = g;
      theta = IntoTurn(a[i] + g / 2);
    }
  }
  // The wrap-round gap wins only if it is strictly wider. For example, 0, π/2 and π give gaps π/2,
  // π/2 and π, so theta = π + π/2 = 3π/2.
  const double g = IntoTurn(a[0] - a[m - 1]);
  if (g > widest) theta = IntoTurn(a[m - 1] + g / 2);
  return theta;
}

std::string NameJustification(double theta) {
  static const struct {
    double bound;
    const char* name;
  } kRows[] = {{kPi / 8, "Tâm"},           {kPi / 4, "Trái"},          {3 * kPi / 4, "Giữa-Trái"},
               {7 * kPi / 8, "Trên-Trái"}, {9 * kPi / 8, "Trên-Tâm"},  {5 * kPi / 4, "Trên-Phải"},
               {7 * kPi / 4, "Giữa-Phải"}, {15 * kPi / 8, "Phải"}};
  // The first bound above theta picks the name, in eighths of a turn. For example, π/2 falls in
  // [π/4, 3π/4) and gives Giữa-Trái, and values of 15π/8 and above wrap to Tâm like those under
  // π/8.
  for (const auto& row : kRows) {
    if (theta < row.bound) return T(row.name);
  }
  return T("Tâm");
}

void ReadDiagramData(const PlanFile& file, Library& lib, DiagramData& d) {
  d.Title = file.Title;
  d.NumNew = file.NumNewPoints;
  d.NumKnown = file.NumKnownPoints;
  // The file gives the spacing in km, and the diagram works in metres.
  d.GridSpacing = file.GridSpacing * 1000;
  const int32_t N = d.N();
  const size_t size = static_cast<size_t>(N) + 1;
  d.X.assign(size, 0);
  d.Y.assign(size, 0);
  d.Names.assign(size, std::string());
  // indexOf maps a file point number to its diagram index. The numbers index it directly, so they
  // must lie in 0..N.
  std::vector<int32_t> indexOf(size, 0);
  d.Neighbours.assign(size, {});
  for (int32_t p = 0; p <= N; ++p) d.Neighbours[p].push_back(p);

  // Each of these loops stops at the shorter of the declared count and the file's list; unfilled
  // slots stay at 0 with empty names.
  for (int32_t k = 1; k <= d.NumKnown && k <= static_cast<int32_t>(file.Known.size()); ++k) {
    const PlanKnownPoint& kp = file.Known[k - 1];
    const int32_t index = d.NumNew + k;
    indexOf[kp.Number] = index;
    d.X[index] = kp.X;
    d.Y[index] = kp.Y;
  }
  for (int32_t k = 1; k <= d.NumNew && k <= static_cast<int32_t>(file.ApproxPoints.size()); ++k) {
    const PlanXYPoint& xp = file.ApproxPoints[k - 1];
    indexOf[xp.Number] = k;
    d.X[k] = xp.X;
    d.Y[k] = xp.Y;
  }
  for (int32_t i = 1; i <= N && i <= static_cast<int32_t>(file.Points.size()); ++i) {
    // The name of file point i goes to whatever diagram index that point was given above.
    d.Names[indexOf[i]] = file.Points[i - 1].Name8();
  }

  d.Angles.clear();
  for (const PlanAngle& a : file.Angles) {
    const DiagramData::Angle angle{indexOf[a.Left], indexOf[a.Station], indexOf[a.Right]};
    d.Angles.push_back(angle);
    // The station is linked to both sighted points, and the distances and azimuths below link
    // their two ends.
    LinkNeighbours(angle.Station, angle.Left, d.Neighbours);
    LinkNeighbours(angle.Station, angle.Right, d.Neighbours);
  }
  d.Distances.clear();
  for (const PlanDistance& s : file.Distances) {
    d.Distances.push_back({indexOf[s.From], indexOf[s.To]});
    LinkNeighbours(d.Distances.back().From, d.Distances.back().To, d.Neighbours);
  }
  d.Azimuths.clear();
  for (const PlanAzimuth& s : file.Azimuths) {
    d.Azimuths.push_back({indexOf[s.From], indexOf[s.To]});
    LinkNeighbours(d.Azimuths.back().From, d.Azimuths.back().To, d.Neighbours);
  }
  // Sorting needs the coordinates, so it runs after every point is placed.
  SortNeighboursByAzimuth(lib, N, d.Neighbours, d.X, d.Y);
}

void ComputeDiagramFrame(DiagramData& d) {
  const double S = d.DiagramScale;
  // The bounds start far out of range so the first point taken replaces them.
  double minX = 999999999, minY = 999999999, maxX = -999999999, maxY = -999999999;
  auto take = [&](int32_t i) {
    minX = std::min(minX, d.X[i]);
    minY = std::min(minY, d.Y[i]);
    maxX = std::max(maxX, d.X[i]);
    maxY = std::max(maxY, d.Y[i]);
  };
  // New points set the box; when there are none, the known points do.
  const int32_t inBox = d.NumNew > 0 ? d.NumNew : d.NumKnown;
  for (int32_t i = 1; i <= inBox; ++i) take(i);
  const int32_t N = d.N();
  std::vector<bool> outlying(static_cast<size_t>(N) + 1, false);
  // A known point joins the box only if some neighbour is new; otherwise it is outlying.
  for (int32_t i = d.NumNew + 1; i <= N; ++i) {
    bool newNeighbour = false;
    for (size_t e = 1; e < d.Neighbours[i].size() && !newNeighbour; ++e) {
      newNeighbour = d.Neighbours[i][e] <= d.NumNew;
    }
    if (newNeighbour) {
      take(i);
    } else {
      outlying[i] = true;
    }
  }
  // A known point observed only from known points widens its side of the frame
  // by a fixed margin, however far out it lies.
  double extraMinX = 0, extraMinY = 0, extraMaxX = 0, extraMaxY = 0;
  for (int32_t i = d.NumNew + 1; i <= N; ++i) {
    if (!outlying[i]) continue;
    if (minX > d.X[i]) extraMinX = 0.02 * S;
    if (minY > d.Y[i]) extraMinY = 0.02 * S;
    if (maxX < d.X[i]) extraMaxX = 0.02 * S;
    if (maxY < d.Y[i]) extraMaxY = 0.02 * S;
  }
  // Every side gets a 10 mm margin. For example, at S 1000 that is 10 m, plus 20 m on any side an
  // outlying point lies beyond.
  d.MinX = minX - extraMinX - 0.01 * S;
  d.MinY = minY - extraMinY - 0.01 * S;
  d.MaxX = maxX + extraMaxX + 0.01 * S;
  d.MaxY = maxY + extraMaxY + 0.01 * S;
}

double CountGridCrosses(const DiagramData& d) {
  const double G = d.GridSpacing;
  auto lines = [G](double low, double high) {
    const double first = FirstGridLine(low, G);
    const double last = high - G / 1e7;
    // The bounds match Grid's loops. For example, MinX 100, MaxX 2100 and G 500 give first 500 and
    // last just under 2100, so floor(1599.99995/500) + 1 = 4 lines. The negated test also gives 0
    // for NaN bounds.
    if (!(first <= last)) return 0.0;
    return std::floor((last - first) / G) + 1;
  };
  // The result is a double so the product of two large counts cannot overflow.
  return lines(d.MinX, d.MaxX) * lines(d.MinY, d.MaxY);
}

bool BuildNetworkDiagram(const DiagramData& data, draw::Drawing& drawing, Library& lib) {
  // The reset comes first, so on failure nothing has been drawn.
  if (!drawing.InitKestDrawing()) return false;
  DiagramPainter p(data, drawing, lib);
  p.Setup();
  p.Frame();
  p.Grid();
  p.ScaleBar();
  p.TitleAndScaleBox();
  p.Network();
  return true;
}

DiagramOutcome DrawNetworkDiagram(const std::string& path, PlanFileKind kind,
                                  draw::Drawing& drawing, Library& lib, Host& host,
                                  const DiagramScaleQuestion& askScale) {
  PlanFile file;
  std::string message;
  if (!ReadPlanFile(path, kind, true, file, message)) {
    host.ShowMessage(message);
    return DiagramOutcome::Refused;
  }
  // The test is written as a negation so a NaN spacing is refused along with zero and negatives.
  if (!(file.GridSpacing > 0)) {
    host.ShowMessage(T("Khoảng cách lưới ô vuông (km) phải lớn hơn 0: không vẽ được sơ đồ lưới."));
    return DiagramOutcome::Refused;
  }
  const std::string badScale =
      T("Tỷ lệ sơ đồ lưới phải là số nguyên dương không quá 2147483647.");
  std::optional<int32_t> scale = 0;
  // ToInt32 gives nullopt for a file scale outside 32 bits, which leads to the badScale message. A
  // file scale of 0 counts as none and prompts the question.
  if (file.DiagramScale) scale = ToInt32(*file.DiagramScale);
  if (scale && *scale == 0) {
    std::optional<DiagramScaleAnswer> answer;
    // Without askScale the answer stays empty, as on Cancel.
    if (askScale) answer = askScale(T("Nhập tỷ lệ sơ đồ lưới:"), "  ", "10000");
    // Cancel, an empty answer and 0 draw nothing; an answer that is not one whole
    // number of 32 bits, at least 0, is told.
    const BoxNumberRule rule{BoxNumberKind::Whole, true, 0};
    BoxNumber typed;
    if (answer && answer->tcvn3) {
      typed = ReadBoxNumber(answer->text, rule);
    } else if (answer) {
      // An answer with no TCVN3 form is refused as not a number.
      typed.fault = BoxNumberFault::NotNumber;
    }
    if (!typed) {
      host.ShowMessage(BoxNumberRefusal(T("Tỷ lệ sơ đồ lưới"), typed.fault, rule));
      return DiagramOutcome::Refused;
    }
    scale = static_cast<int32_t>(typed.value);
    // A typed 0 ends the run with no message and leaves the drawing untouched.
    if (scale && *scale == 0) return DiagramOutcome::NoScale;
  }
  if (!scale || *scale < 0) {
    host.ShowMessage(badScale);
    return DiagramOutcome::Refused;
  }

  DiagramData data;
  data.DiagramScale = *scale;
  try {
    ReadDiagramData(file, lib, data);
    ComputeDiagramFrame(data);
    // The check runs before the drawing is reset, so a refused grid leaves the drawing as it was.
    if (CountGridCrosses(data) > kMaxGridCrosses) {
      host.ShowMessage(T("Lưới ô vuông quá dày: sơ đồ cần hơn 100000 dấu chữ thập. "
                         "Hãy tăng khoảng cách lưới ô vuông."));
      return DiagramOutcome::Refused;
    }
    if (!BuildNetworkDiagram(data, drawing, lib)) return DiagramOutcome::Refused;
  } catch (const LibraryError& e) {
    host.ShowMessage(e.what());
    return DiagramOutcome::Refused;
  }
  return DiagramOutcome::Drawn;
}

}  // namespace qv
