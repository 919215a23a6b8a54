// Entities added to a drawing for the command tests (Mode 1, layer "0", continuous,
// by layer unless a colour is given); each answers the new entity's number.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "canvas.h"
#include "display.h"
#include "drawing.h"

namespace qv::draw::test {

using Pts = std::vector<std::pair<double, double>>;

// A new drawing on a 400 x 200 picture, zoomed to the extents of two points at
// (-halfX, -halfY) and (halfX, halfY); false when the drawing could not start.
inline bool StartOnPicture(Drawing& d, Canvas& picture, double halfX, double halfY) {
  d.Display.SetScreenGeometry(400, 200);
  d.Display.Picture = &picture;
  if (!d.InitKestDrawing()) return false;
  for (const double c : {-1.0, 1.0}) {
    d.DefObjToLayer(kPoint, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {halfX * c, halfY * c, 0};
    d.AddEnt(kPoint, 0);
  }
  ZoomCmd(d, "Extents");
  return true;
}

inline int32_t AddLine(Drawing& d, double x1, double y1, double x2, double y2) {
  d.DefObjToLayer(kLine, 1, kLinetypeContinuous, 256);
  d.DefPoint1 = {x1, y1, 0};
  d.DefPoint2 = {x2, y2, 0};
  d.AddEnt(kLine, 1);
  return d.EntityCount();
}

inline int32_t AddCircle(Drawing& d, double x, double y, double r) {
  d.DefObjToLayer(kCircle, 1, kLinetypeContinuous, 256);
  d.DefPoint1 = {x, y, 0};
  d.DefPoint2 = {x, y + r, 0};
  d.AddEnt(kCircle, 1);
  return d.EntityCount();
}

// An arc about the origin from `start` to `end` (radians).
inline int32_t AddArc(Drawing& d, double r, double start, double end) {
  d.DefObjToLayer(kArc, 1, kLinetypeContinuous, 256);
  d.DefPoint1 = {0, 0, 0};
  d.DefPoint0 = {r * std::cos(start), r * std::sin(start), 0};
  d.DefPoint2 = {r * std::cos(end), r * std::sin(end), 0};
  d.AddEnt(kArc, 1);
  return d.EntityCount();
}

inline int32_t AddPolyline(Drawing& d, const Pts& v, bool closed, int16_t color = 256) {
  d.DefObjToLayer(kPolyline, 1, kLinetypeContinuous, color);
  d.CurrentEntity.Flags = closed ? 1 : 0;
  d.AddEnt(kPolyline, 1);
  const int32_t e = d.EntityCount();
  for (const auto& [x, y] : v) {
    d.DefPoint1 = {x, y, 0};
    d.AddEnt(kVertex, 1);
  }
  d.AddEnt(kSeqEnd, 1);
  return e;
}

}  // namespace qv::draw::test
