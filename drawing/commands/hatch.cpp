#include "hatch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "block_ops.h"
#include "display.h"
#include "edit_ops.h"

namespace qv::draw {

namespace {

// The crossing of the segment a-b with y = y0 when y0 lies strictly between the
// ends' Y values.
void AddSideCrossing(Drawing& d, const Point3D& a, const Point3D& b, double y0) {
  if (std::min(a.Y, b.Y) < y0 && y0 < std::max(a.Y, b.Y))
    d.AddIntersPoint(a.X + (b.X - a.X) / (b.Y - a.Y) * (y0 - a.Y), y0);
}

}  // namespace

void HatchScanLine(Drawing& d, const EntityHeader& header) {
  const double y0 = d.DefPoint1.Y;
  WindowRecord box;
  if (!GetEntBox(d, header, box) || !(box.Min.Y < y0 && y0 < box.Max.Y)) return;
  const int32_t i = header.Index;
  switch (header.Kind) {
    case kLine:
      AddSideCrossing(d, d.Lines[i].P1, d.Lines[i].P2, y0);
      break;
    case kPolyline: {
      const PolylineRecord p = d.Polylines[i];
      for (int32_t k = p.FirstVertex; k < p.LastVertex; ++k)
        AddSideCrossing(d, d.Vertices[k], d.Vertices[k + 1], y0);
      if (header.Flags == 1 && p.LastVertex > p.FirstVertex)
        AddSideCrossing(d, d.Vertices[p.LastVertex], d.Vertices[p.FirstVertex], y0);
      break;
    }
    case kCircle: {
      const CircleRecord& c = d.Circles[i];
      const double dy = c.Centre.Y - y0;
      const double h = std::sqrt(std::max(0.0, c.Radius * c.Radius - dy * dy));
      d.AddIntersPoint(c.Centre.X - h, y0);
      d.AddIntersPoint(c.Centre.X + h, y0);
      break;
    }
    default:
      break;
  }
}

void HatchSelection(Drawing& d, double spacing, double& angle, int32_t& hatchCounter) {
  d.ClearIntersPoints();
  CopySelection(d, false);
  WindowRecord box;
  GetSelBox(d, box);
  const Point3D centre{(box.Min.X + box.Max.X) / 2, (box.Min.Y + box.Max.Y) / 2, 0};
  SelectionSet& sel = d.Selection;
  for (int32_t s = 1; s <= sel.SelectionCount(); ++s)
    TransformEntity(d, d.Entities[sel.SelectionList[s]], centre, -angle, 1, 1);

  WindowRecord turned;
  GetSelBox(d, turned);
  int32_t lineStart = 0;
  double y = turned.Min.Y;
  while (spacing > 0 && y < turned.Max.Y) {
    // An odd count means a crossing was missed (a line through a vertex): the
    // previous line's rightmost point goes, so the pairs stay on their own line.
    if ((d.IntersPointCount() - lineStart) % 2 != 0) d.IntersPoints.pop_back();
    lineStart = d.IntersPointCount();
    // Far from the origin a step can vanish in rounding: stop rather than loop.
    const double next = y + spacing;
    if (!(next > y)) break;
    y = next;
    d.DefPoint1.Y = y;
    for (int32_t s = 1; s <= sel.SelectionCount(); ++s)
      HatchScanLine(d, d.Entities[sel.SelectionList[s]]);
    std::stable_sort(d.IntersPoints.begin() + lineStart + 1, d.IntersPoints.end(),
                     [](const IntersPoint& a, const IntersPoint& b) { return a.X + a.Y < b.X + b.Y; });
  }
  // A line cut short by the loop's end must not leave an unpaired point.
  if ((d.IntersPointCount() - lineStart) % 2 != 0) d.IntersPoints.pop_back();

  for (int32_t s = 1; s <= sel.SelectionCount(); ++s) {
    const int32_t e = sel.SelectionList[s];
    if (e >= 1 && e <= d.EntityCount()) d.Entities[e].Status = kErased;
  }
  sel.Clear();
  if (d.IntersPointCount() == 0) return;

  const int32_t m = d.EntityCount();
  for (int32_t k = 1; k + 1 <= d.IntersPointCount(); k += 2) {
    const IntersPoint a = d.IntersPoints[k], b = d.IntersPoints[k + 1];
    d.DefPoint1.X = a.X;
    d.DefPoint1.Y = a.Y;
    d.DefPoint2.X = b.X;
    d.DefPoint2.Y = b.Y;
    d.DefObjToLayer(kLine, d.CurrentLayer, kLinetypeByLayer, kColorByLayer);
    d.AddEnt(kLine, 0);
    TransformEntity(d, d.CurrentEntity, centre, angle, 1, 1);
    // Listed whatever the current layer's state: lines on a layer that is off
    // still belong in the block.
    sel.SelectionList.push_back(d.EntityCount());
  }

  // The next number whose name no block has: an older block of that name (made
  // with the Block command) must not take the place of this hatch.
  std::string name;
  do {
    ++hatchCounter;
    name = "_X" + std::to_string(hatchCounter);
  } while (!BlockNameRefusal(d, name).empty());
  d.Params.CurrentBlockName = name;
  d.DefPoint1.X = 0;
  d.DefPoint1.Y = 0;
  MakeBlockFromSelection(d, name);
  ClearSelection(d);
  // The lines now live in the block only.
  d.TakeBackEntities(m);

  d.DefPoint1.X = 0;
  d.DefPoint1.Y = 0;
  angle = 0;
  InsertParameters& ip = d.InsertParams;
  ip.InsertScaleX = 1;
  ip.InsertScaleY = 1;
  ip.InsertRotation = 0;
  ip.InsertBlockIndex = static_cast<int16_t>(d.FindBlock(name));
  d.DefObjToLayer(kInsert, d.CurrentLayer, kLinetypeByLayer, kColorByLayer);
  d.AddEnt(kInsert, 1);
  Redraw(d);
  d.ClearIntersPoints();
}

}  // namespace qv::draw
