/*
 * Turns one call into one finished drawing entity. Each routine first goes through Begin to look
 * up the layer by name, creating it if new, and to find the line type. It then loads the entity's
 * points into the drawing's shared slots (DefPoint0..2, CurrentText, CurrentEntity) and calls
 * AddEnt with the entity kind. Every call overwrites those slots, so the points must be set after
 * Begin and before AddEnt. The three point symbols are built only from AddLineEnt calls.
 */
#include "entity_routines.h"

#include <algorithm>
#include <cmath>

#include "geometry.h"
#include "numtext.h"
#include "tcvn3.h"
#include "textout.h"

namespace qv::draw {

namespace {

// Layer, line type and header of the entity about to be added.
void Begin(Drawing& d, uint8_t kind, std::string_view layer, std::string_view linetype,
           int16_t colour) {
  const int32_t layerId = d.GetOrAddLayer(layer);
  const int32_t linetypeId = d.FindLinetype(linetype);
  // Layer, line type and colour are stored for this kind ahead of the AddEnt that follows.
  d.DefObjToLayer(kind, layerId, linetypeId, colour);
}

// Swaps the survey order: the easting goes to X and the northing to Y, and Z is left as the slot
// already holds it.
void SetXY(Point3D& p, double e, double n) {
  p.X = e;
  p.Y = n;
}

}  // namespace

void AddLineEnt(Drawing& d, std::string_view layer, std::string_view linetype, int16_t colour,
                double nFrom, double eFrom, double nTo, double eTo) {
  Begin(d, kLine, layer, linetype, colour);
  SetXY(d.DefPoint1, eFrom, nFrom);
  SetXY(d.DefPoint2, eTo, nTo);
  d.AddEnt(kLine, 0);
}

void AddTextEnt(Drawing& d, std::string_view text, std::string_view heightText,
                std::string_view style, std::string_view justification, std::string_view layer,
                std::string_view linetype, int16_t colour, double rotationDeg, double n,
                double e) {
  Begin(d, kText, layer, linetype, colour);
  // Text fields go into the drawing's CurrentText slot, and both the insertion and the alignment
  // point are set to (n, e).
  TextRecord& t = d.CurrentText;
  SetXY(t.InsPoint, e, n);
  SetXY(t.AlignPoint, e, n);
  t.Text = std::string(text);
  t.Height = LeadingValue(heightText);
  t.WidthFactor = 1;
  // Rotation is kept in tenths of a degree: 90 becomes 900 and 12.34 becomes 123.
  t.Rotation = NearestInt32(rotationDeg * 10);
  t.Justify = JustifyNameToCode(justification);
  d.CurrentStyleDef.Name = std::string(style);
  // The style is added under this name before the lookup, so FindTextStyle can find it; a negative
  // lookup result still falls back to index 0.
  d.AddTextStyle(d.CurrentStyleDef);
  t.StyleIndex = static_cast<int16_t>(std::max(0, d.FindTextStyle(style)));
  d.AddEnt(kText, 0);
}

void AddArcEnt(Drawing& d, std::string_view layer, std::string_view linetype, int16_t colour,
               double nC, double eC, double nS, double eS, double nE, double eE) {
  Begin(d, kArc, layer, linetype, colour);
  // DefPoint1 holds the centre, DefPoint0 the start and DefPoint2 the end direction.
  SetXY(d.DefPoint1, eC, nC);
  SetXY(d.DefPoint0, eS, nS);
  SetXY(d.DefPoint2, eE, nE);
  d.AddEnt(kArc, 0);
}

void AddPolylineEnt(Drawing& d, std::string_view layer, std::string_view linetype,
                    int16_t colour, uint8_t closedFlag, const std::vector<double>& northings,
                    const std::vector<double>& eastings) {
  // The last index both arrays hold.
  const size_t last = std::min(northings.size(), eastings.size());
  // Only indexes 1 to last − 1 become vertices, so a shorter array of fewer than two elements
  // gives no vertex. Returning before Begin keeps the layer from being created. For example, sizes
  // 4 and 5 give last 4 and vertices 1, 2 and 3.
  if (last < 2) return;
  Begin(d, kPolyline, layer, linetype, colour);
  // The closed flag goes on the polyline header, which is added before its vertices.
  d.CurrentEntity.Flags = closedFlag;
  d.AddEnt(kPolyline, 0);
  for (size_t i = 1; i < last; ++i) {
    SetXY(d.DefPoint1, eastings[i], northings[i]);
    // Every vertex reuses DefPoint1, so each one must be added before the next is set.
    d.AddEnt(kVertex, 0);
  }
  d.AddEnt(kSeqEnd, 0);
}

void AddCircleEnt(Drawing& d, std::string_view layer, std::string_view linetype, int16_t colour,
                  double n, double e, double radius) {
  Begin(d, kCircle, layer, linetype, colour);
  SetXY(d.DefPoint1, e, n);
  // The radius is carried as a second point straight north of the centre, at a distance of radius.
  SetXY(d.DefPoint2, e, n + radius);
  d.AddEnt(kCircle, 0);
}

void AddCrossSymbol(Drawing& d, std::string_view layer, std::string_view linetype,
                    int16_t colour, double n, double e, double size) {
  // Each arm is size long, with half on either side of the centre.
  const double h = size / 2;
  AddLineEnt(d, layer, linetype, colour, n - h, e, n + h, e);
  AddLineEnt(d, layer, linetype, colour, n, e - h, n, e + h);
}

void AddSquareSymbol(Drawing& d, std::string_view layer, std::string_view linetype,
                     int16_t colour, double n, double e, double side) {
  const double h = side / 2;
  // The four sides of a square of length side: first the east and west sides, running north–south,
  // then the north and south sides.
  AddLineEnt(d, layer, linetype, colour, n - h, e + h, n + h, e + h);
  AddLineEnt(d, layer, linetype, colour, n - h, e - h, n + h, e - h);
  AddLineEnt(d, layer, linetype, colour, n + h, e - h, n + h, e + h);
  AddLineEnt(d, layer, linetype, colour, n - h, e - h, n - h, e + h);
}

void AddTriangleSymbol(Drawing& d, std::string_view layer, std::string_view linetype,
                       int16_t colour, double n, double e, double side) {
  const double h = side / 2;
  // t is the triangle's height, side·√3/2. With the centroid on (n, e), the base lies t/3 south
  // and the apex 2t/3 north. For example, side 2 gives t ≈ 1.732, the base at n − 0.577 and the
  // apex at n + 1.155.
  const double t = std::sqrt(side * side - side * side / 4);
  AddLineEnt(d, layer, linetype, colour, n - t / 3, e + h, n + 2 * t / 3, e);
  AddLineEnt(d, layer, linetype, colour, n - t / 3, e - h, n + 2 * t / 3, e);
  // The base runs east–west at n − t/3.
  AddLineEnt(d, layer, linetype, colour, n - t / 3, e - h, n - t / 3, e + h);
}

}  // namespace qv::draw
