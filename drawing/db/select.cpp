// Selection and hit tests: which entities an aperture or a selection box hits, the
// selection set, and the drawing of the selection.
#include <algorithm>
#include <cmath>
#include <vector>

#include "block_place.h"
#include "clip.h"
#include "display.h"
#include "geometry.h"
#include "tcvn3.h"

namespace qv::draw {

namespace {

// Returns 0 for 0, so in the product below a point lying exactly on a side's end still counts as
// between the ends.
double Sgn(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// Whether a side of the box meets the circle between its ends.
bool SideTest(const VrtRect& b, double cx, double cy, double r) {
  // The box's four sides as segments: the X1 side, the X2 side, then the Y1 and Y2 sides, each
  // stored as start x, start y, end x, end y.
  const double sides[4][4] = {{double(b.X1), double(b.Y1), double(b.X1), double(b.Y2)},
                              {double(b.X2), double(b.Y1), double(b.X2), double(b.Y2)},
                              {double(b.X1), double(b.Y1), double(b.X2), double(b.Y1)},
                              {double(b.X1), double(b.Y2), double(b.X2), double(b.Y2)}};
  // A circle record built in doubles at z 0, so that the line-circle routine can take virtual
  // coordinates.
  CircleRecord circle;
  circle.Centre = {cx, cy, 0};
  circle.Radius = r;
  for (const auto& s : sides) {
    LineRecord line{{s[0], s[1], 0}, {s[2], s[3], 0}};
    Point3D p1, p2;
    if (!IntersectLineCircle(line, circle, p1, p2)) continue;
    const auto counts = [&](const Point3D& p) {
      // On an axis-parallel side only one coordinate changes, so x + y runs steadily from one end
      // to the other, and a sign product of 0 or less means the point lies between the ends or on
      // one. For example, on the side (0,0)-(0,10) the point (0,4) gives signs -1 and +1 and
      // counts, while (0,12) gives +1 and +1 and does not.
      return Sgn((p.X + p.Y) - (s[2] + s[3])) * Sgn((p.X + p.Y) - (s[0] + s[1])) <= 0;
    };
    // Either crossing point on a side is enough. A circle that meets no side between its ends is
    // not hit by this test.
    if (counts(p1) || counts(p2)) return true;
  }
  return false;
}

// Whether pixel (px, py) lies inside the polygon (even-odd rule).
bool InsidePolygon(const int32_t (&poly)[4][2], int32_t px, int32_t py) {
  bool inside = false;
  // `j = i++` pairs each vertex with the one before it, starting with the closing edge from vertex
  // 3 to vertex 0.
  for (int i = 0, j = 3; i < 4; j = i++) {
    const double xi = poly[i][0], yi = poly[i][1], xj = poly[j][0], yj = poly[j][1];
    // The edge counts only when it straddles the row py, with one end above and one not. This also
    // keeps yj - yi nonzero in the division below, and a vertex lying on the row is counted once.
    if ((yi > py) != (yj > py)) {
      const double x = (xj - xi) * (py - yi) / (yj - yi) + xi;
      // Each edge crossing to the right of the pixel flips the parity, so an odd number of
      // crossings means the pixel is inside.
      if (px < x) inside = !inside;
    }
  }
  return inside;
}

// The text frame test: a corner of the box inside the frame, on the screen.
bool FrameTest(const DisplayState& s, const VrtText& t, int32_t xr, int32_t rotation,
               const VrtRect& box) {
  // The rotation is in tenths of a degree, so 1800 is pi. For example, 900 gives pi/2.
  const double angle = rotation * kDrawPi / 1800;
  // The top corners sit Height above the insertion point, taken as InsY minus Height. The
  // subtraction saturates instead of wrapping.
  const int32_t top = BlockPlacement::Add(t.InsY, -static_cast<int64_t>(t.Height));
  int32_t c[4][2] = {{t.InsX, t.InsY}, {xr, t.InsY}, {xr, top}, {t.InsX, top}};
  int32_t poly[4][2];
  for (int k = 0; k < 4; ++k) {
    // Corner 0 is the pivot itself, so it is left unrotated. The other three corners turn about
    // the insertion point at scale 1.
    if (k > 0) RotateScalePoint(t.InsX, t.InsY, angle, 1, 1, c[k][0], c[k][1]);
    poly[k][0] = s.VrtToScreenX(c[k][0]);
    poly[k][1] = s.VrtToScreenY(c[k][1]);
  }
  const int32_t corners[4][2] = {{box.X1, box.Y1}, {box.X1, box.Y2}, {box.X2, box.Y1}, {box.X2, box.Y2}};
  bool hit = false;
  // All four box corners are tested, none skipped, and one inside the frame is enough. A frame
  // that crosses the box with no box corner inside it does not count here.
  for (const auto& k : corners) hit |= InsidePolygon(poly, s.VrtToScreenX(k[0]), s.VrtToScreenY(k[1]));
  return hit;
}

bool Meets(const VrtRect& b, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // SegmentMeetsBox has more than two results, so everything other than kFalse counts as a
  // meeting.
  return SegmentMeetsBox(b.X1, b.Y1, b.X2, b.Y2, x1, y1, x2, y2) != kFalse;
}

bool ClipVisible(const VrtRect& b, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The clip works on copies, and the clipped ends are thrown away. Only whether some part of the
  // segment lies in the box matters.
  double a = x1, c = y1, e = x2, f = y2;
  return ClipSegmentToBox(b.X1, b.Y1, b.X2, b.Y2, a, c, e, f) != kFalse;
}

// Declared here because block entity tests and block walks call each other for nested inserts.
bool PlacedBlockHit(Drawing& d, int32_t blockIndex, const BlockPlacement& p, const VrtRect& box);

// A block entity placed by `p` hit by `box` (drawing's virtual space): crossing.
bool BlockEntityHit(Drawing& d, const EntityHeader& h, const BlockPlacement& p, const VrtRect& box) {
  DisplayState& s = d.Display;
  const int32_t i = h.Index;
  // Maps a block-local virtual point through the placement into the drawing's virtual space.
  // `Place` updates the copies it is given.
  const auto placed = [&](int32_t x, int32_t y) {
    p.Place(x, y);
    return std::pair<int32_t, int32_t>(x, y);
  };
  switch (h.Kind) {
    case kPoint: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtPoints.size())) return false;
      const auto q = placed(s.VrtPoints[i].X, s.VrtPoints[i].Y);
      return PointInRect(box, q.first, q.second) != kFalse;
    }
    case kText:
    case kAttdef: {
      // A text or attribute definition is tested only by its placed insertion point, not by its
      // frame.
      const auto& arr = h.Kind == kText ? s.VrtTexts : s.VrtAttdefs;
      if (i < 1 || i >= static_cast<int32_t>(arr.size())) return false;
      const auto q = placed(arr[i].InsX, arr[i].InsY);
      return PointInRect(box, q.first, q.second) != kFalse;
    }
    case kLine: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtLines.size())) return false;
      const VrtLine& l = s.VrtLines[i];
      const auto a = placed(l.X1, l.Y1), b = placed(l.X2, l.Y2);
      return ClipVisible(box, a.first, a.second, b.first, b.second);
    }
    case kCircle:
    case kArc: {
      int32_t x, y, r;
      if (h.Kind == kCircle) {
        if (i < 1 || i >= static_cast<int32_t>(s.VrtCircles.size())) return false;
        x = s.VrtCircles[i].X, y = s.VrtCircles[i].Y, r = s.VrtCircles[i].R;
      } else {
        if (i < 1 || i >= static_cast<int32_t>(s.VrtArcs.size())) return false;
        x = s.VrtArcs[i].X, y = s.VrtArcs[i].Y, r = s.VrtArcs[i].R;
      }
      const auto c = placed(x, y);
      // The radius is scaled by the placement's X scale alone.
      return SideTest(box, c.first, c.second, r * p.ScaleX);
    }
    case kPolyline: {
      if (i < 1 || i > d.PolylineCount()) return false;
      const PolylineRecord& pl = d.Polylines[i];
      // The last vertex is clamped to the virtual vertex array, so a LastVertex past its end
      // shortens the polyline instead of reading past the array.
      const int32_t last = std::min<int32_t>(pl.LastVertex, static_cast<int32_t>(s.VrtVertices.size()) - 1);
      if (pl.FirstVertex < 1 || last < pl.FirstVertex) return false;
      for (int32_t v = pl.FirstVertex; v < last; ++v) {
        const auto a = placed(s.VrtVertices[v].X, s.VrtVertices[v].Y);
        const auto b = placed(s.VrtVertices[v + 1].X, s.VrtVertices[v + 1].Y);
        if (ClipVisible(box, a.first, a.second, b.first, b.second)) return true;
      }
      // Flags 1 marks a closed polyline. Its closing side needs at least two vertices.
      if (h.Flags == 1 && last > pl.FirstVertex) {
        const auto a = placed(s.VrtVertices[last].X, s.VrtVertices[last].Y);
        const auto b = placed(s.VrtVertices[pl.FirstVertex].X, s.VrtVertices[pl.FirstVertex].Y);
        return ClipVisible(box, a.first, a.second, b.first, b.second);
      }
      return false;
    }
    case kInsert: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtInserts.size())) return false;
      BlockPlacement np;
      if (!PlaceNestedInsert(d, s.VrtInserts[i], p, np)) return false;
      // A nested block whose kept extent misses the box is not walked.
      const BlockVrtExtent* e = BlockExtentOf(d, s.VrtInserts[i].Block);
      VrtRect bound;
      // A block with no kept extent, or one whose bound cannot be placed, is walked entity by
      // entity.
      if (e && PlacedBlockBound(*e, np, bound) && !RectsOverlap(box, bound)) return false;
      return PlacedBlockHit(d, s.VrtInserts[i].Block, np, box);
    }
    default:
      return false;
  }
}

bool PlacedBlockHit(Drawing& d, int32_t blockIndex, const BlockPlacement& p, const VrtRect& box) {
  // Blocks are walked entity by entity. The loop stops at the first entity hit.
  if (!d.IsBlockIndex(blockIndex)) return false;
  const BlockRecord& blk = d.Blocks[blockIndex];
  // The loop overwrites CurrentEntity, so it is restored before returning. Callers read it after
  // this call.
  const EntityHeader saved = d.CurrentEntity;
  bool hit = false;
  for (int32_t j = std::max(blk.FirstEntity, 1); !hit && j <= blk.LastEntity && j <= d.BlockEntityCount(); ++j) {
    d.CurrentEntity = d.BlockEntities[j];
    const EntityHeader h = d.CurrentEntity;
    hit = BlockEntityHit(d, h, p, box);
  }
  d.CurrentEntity = saved;
  return hit;
}

}  // namespace

VrtRect Aperture(const Drawing& d, int32_t x, int32_t y) {
  const DisplayState& s = d.Display;
  // A square of 6 pixels on each side of the cursor, 13 by 13 pixels, converted to virtual space.
  // For example, cursor x 100 spans columns 94 to 106.
  return {s.ScreenToVrtX(x - 6), s.ScreenToVrtY(y - 6), s.ScreenToVrtX(x + 6), s.ScreenToVrtY(y + 6)};
}

int16_t EntityHitTest(Drawing& d, std::string_view mode, const VrtRect& box) {
  DisplayState& s = d.Display;
  const EntityHeader h = d.CurrentEntity;
  const VrtRect e = GetEntVrtBox(d, h);
  // Cheap rejection: an entity whose virtual box misses the selection box is never hit in any
  // mode.
  if (!RectsOverlap(box, e)) return kFalse;
  // "Window" needs the entity's whole box inside, and returns RectInRect's result as it is.
  if (mode == "Window") return RectInRect(e, box);
  if (mode != "Crossing" && mode != "Single") return kFalse;
  // A box wholly inside settles "Crossing" and "Single" without any per-kind geometry.
  if (RectInRect(e, box)) return kTrue;
  const int32_t i = h.Index;
  switch (h.Kind) {
    case kLine:
      if (i < 1 || i >= static_cast<int32_t>(s.VrtLines.size())) return kFalse;
      return Meets(box, s.VrtLines[i].X1, s.VrtLines[i].Y1, s.VrtLines[i].X2, s.VrtLines[i].Y2) ? kTrue : kFalse;
    case kPoint:
      if (i < 1 || i >= static_cast<int32_t>(s.VrtPoints.size())) return kFalse;
      return PointInRect(box, s.VrtPoints[i].X, s.VrtPoints[i].Y);
    case kCircle:
      if (i < 1 || i >= static_cast<int32_t>(s.VrtCircles.size())) return kFalse;
      return SideTest(box, s.VrtCircles[i].X, s.VrtCircles[i].Y, s.VrtCircles[i].R) ? kTrue : kFalse;
    case kArc:
      if (i < 1 || i >= static_cast<int32_t>(s.VrtArcs.size())) return kFalse;
      return SideTest(box, s.VrtArcs[i].X, s.VrtArcs[i].Y, s.VrtArcs[i].R) ? kTrue : kFalse;
    case kText: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtTexts.size()) || i > d.TextCount()) return kFalse;
      const VrtText& t = s.VrtTexts[i];
      // Right edge of the text frame: the width scaled by WidthFactor is added to InsX and
      // rounded. For example, width 200, factor 0.8 and InsX 1000 give 1160. Attribute definitions
      // below add their width unscaled.
      const int32_t xr = Nearest(t.Width * static_cast<double>(d.Texts[i].WidthFactor) + t.InsX);
      return FrameTest(s, t, xr, d.Texts[i].Rotation, box) ? kTrue : kFalse;
    }
    case kAttdef: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtAttdefs.size()) || i > d.AttdefCount()) return kFalse;
      const VrtText& t = s.VrtAttdefs[i];
      return FrameTest(s, t, BlockPlacement::Add(t.InsX, t.Width), d.Attdefs[i].Rotation, box) ? kTrue : kFalse;
    }
    case kPolyline: {
      if (i < 1 || i > d.PolylineCount()) return kFalse;
      const PolylineRecord& pl = d.Polylines[i];
      const int32_t last = std::min<int32_t>(pl.LastVertex, static_cast<int32_t>(s.VrtVertices.size()) - 1);
      // The vertex index must also be within Vertices, because the recorded hit reads world
      // vertices from it.
      if (pl.FirstVertex < 1 || last < pl.FirstVertex || last > d.VertexCount()) return kFalse;
      // Stores the segment that was hit, its world ends and its pixel ends in the display state.
      // The first crossing segment found is the one kept.
      const auto record = [&](int32_t seg, int32_t a, int32_t b) {
        s.PolylineHitSegment = seg;
        s.HitSegmentStart = d.Vertices[a];
        s.HitSegmentEnd = d.Vertices[b];
        s.HitSegmentStartPx = {s.VrtToScreenX(s.VrtVertices[a].X), s.VrtToScreenY(s.VrtVertices[a].Y)};
        s.HitSegmentEndPx = {s.VrtToScreenX(s.VrtVertices[b].X), s.VrtToScreenY(s.VrtVertices[b].Y)};
      };
      for (int32_t v = pl.FirstVertex; v < last; ++v) {
        const VrtPoint& a = s.VrtVertices[v];
        const VrtPoint& b = s.VrtVertices[v + 1];
        if (Meets(box, a.X, a.Y, b.X, b.Y)) {
          record(v, v, v + 1);
          return kTrue;
        }
      }
      // The closing side is tested from first to last vertex and recorded as segment `last`.
      if (h.Flags == 1) {
        const VrtPoint& a = s.VrtVertices[pl.FirstVertex];
        const VrtPoint& b = s.VrtVertices[last];
        if (Meets(box, a.X, a.Y, b.X, b.Y)) {
          record(last, pl.FirstVertex, last);
          return kTrue;
        }
      }
      return kFalse;
    }
    case kInsert: {
      // The nested rotation travels in the placement; the insert and rotate
      // parameters of the commands are left alone.
      if (i < 1 || i >= static_cast<int32_t>(s.VrtInserts.size())) return kFalse;
      BlockPlacement p;
      if (!PlaceInsert(d, s.VrtInserts[i], p)) return kFalse;
      const bool hit = PlacedBlockHit(d, s.VrtInserts[i].Block, p, box);
      // The insert's header is put back so that the caller sees the tested entity. SelectEntities
      // reads its layer next.
      d.CurrentEntity = h;
      return hit ? kTrue : kFalse;
    }
    default:
      return kFalse;
  }
}

bool AddToSelection(Drawing& d, int32_t entity) {
  // Only entities with status visible are added, so an entity already selected is refused and
  // never added twice.
  if (entity < 1 || entity > d.EntityCount() || d.Entities[entity].Status != kVisible) return false;
  d.Selection.SelectionList.push_back(entity);
  d.Entities[entity].Status = kSelected;
  return true;
}

void ClearSelection(Drawing& d) {
  // Entries start at index 1. Only entries still marked selected and in range are set back to
  // visible before the set is cleared.
  for (int32_t s = 1; s <= d.Selection.SelectionCount(); ++s) {
    const int32_t e = d.Selection.SelectionList[s];
    if (e >= 1 && e <= d.EntityCount() && d.Entities[e].Status == kSelected) d.Entities[e].Status = kVisible;
  }
  d.Selection.Clear();
}

// Compacts the list in place, keeping visible or selected entities on unlocked layers. The dropped
// entities are set back to visible and one area covering them is redrawn. For example, with list
// [_,5,7,9], SelectionShown 2 and entity 7 locked, the list becomes [_,5,9] and shown becomes 1,
// so highlighting resumes at entity 9.
void PruneSelection(Drawing& d) {
  SelectionSet& sel = d.Selection;
  std::vector<int32_t>& list = sel.SelectionList;
  PixelBox dropped = kNoPixels;
  size_t kept = 1;
  int32_t shown = 0;
  for (size_t s = 1; s < list.size(); ++s) {
    const int32_t e = list[s];
    if (e < 1 || e > d.EntityCount()) continue;
    EntityHeader& h = d.Entities[e];
    const bool locked = d.IsLayerIndex(h.Layer) && (d.Layers[h.Layer].Flags & kLayerLocked) != 0;
    if ((h.Status == kVisible || h.Status == kSelected) && !locked) {
      h.Status = kSelected;
      list[kept++] = e;
      // Counts survivors that were already highlighted, so HighlightSelection does not draw them
      // again.
      if (static_cast<int32_t>(s) <= sel.SelectionShown) ++shown;
      continue;
    }
    if (h.Status == kSelected) h.Status = kVisible;
    // Pixel boxes are gathered only when a picture exists.
    if (d.Display.Picture) UnitePixels(dropped, EntityPixelBox(d, h));
  }
  list.resize(kept);
  sel.SelectionShown = shown;
  RedrawArea(d, dropped);
}

bool CheckOverSize(const Drawing& d, const VrtRect& box) {
  const DisplayState& s = d.Display;
  const int64_t a = static_cast<int64_t>(s.VrtToScreenX(box.X2)) - s.VrtToScreenX(box.X1);
  const int64_t b = static_cast<int64_t>(s.VrtToScreenY(box.Y2)) - s.VrtToScreenY(box.Y1);
  // The spans are computed in 64 bits so that two 32-bit pixels cannot overflow. For example,
  // -20000 to 20000 gives 40000, which is over 32767 and so oversized.
  return (a < 0 ? -a : a) > 32767 || (b < 0 ? -b : b) > 32767;
}

int16_t SelectEntities(Drawing& d, std::string_view mode, const VrtRect& box) {
  DisplayState& s = d.Display;
  int16_t result = kFalse;
  // Quads are visited from the highest index down to 0, and only those with Active equal to -1.
  for (int32_t n = s.Quads.QuadCount(); n >= 0; --n) {
    if (s.Quads.Quads[n].Active != -1) continue;
    const int32_t count = s.Quads.Quads[n].Count();
    for (int32_t e = 0; e < count; ++e) {
      const int32_t k = s.Quads.Quads[n].Ents[e];
      if (k < 1 || k > d.EntityCount()) continue;
      const EntityHeader& entity = d.Entities[k];
      if (entity.Status != kVisible) continue;
      // Most entities miss the box: they are turned away before their header is
      // loaded into CurrentEntity (the box test is EntityHitTest's first step).
      if (!RectsOverlap(box, GetEntVrtBox(d, entity))) continue;
      d.CurrentEntity = entity;
      if (!EntityHitTest(d, mode, box)) continue;
      // The flag comes from the quad's box, and the segment drawing reads it to clip lines to the
      // screen.
      s.OverSizeFlag = CheckOverSize(d, s.Quads.Quads[n].Box());
      const int16_t layer = d.CurrentEntity.Layer;
      // A hit on a locked layer sets a status message and is skipped; the search goes on.
      if (d.IsLayerIndex(layer) && (d.Layers[layer].Flags & kLayerLocked) != 0) {
        d.StatusMessage = T("Đối tượng bị khóa");
        continue;
      }
      result = kTrue;
      AddToSelection(d, k);
      // "Single" stops at the first entity added. The other modes collect every hit.
      if (mode == "Single") return kTrue;
    }
  }
  return result;
}

void EraseEntity(Drawing& d, Canvas& canvas) {
  // While Erasing is set, an insert's block entities are also drawn in the background colour
  // instead of their own.
  d.Display.Erasing = true;
  DrawEnt(d, canvas, 0, d.Display.BackColor);
  d.Display.Erasing = false;
}

void EraseSelection(Drawing& d, Canvas& canvas) {
  // Copy mode makes the background colour overwrite the pixels.
  canvas.SetDrawMode(DrawMode::Copy);
  for (int32_t s = 1; s <= d.Selection.SelectionCount(); ++s) {
    const int32_t e = d.Selection.SelectionList[s];
    if (e < 1 || e > d.EntityCount()) continue;
    d.CurrentEntity = d.Entities[e];
    d.Display.Erasing = true;
    DrawEnt(d, canvas, kLinetypeContinuous, d.Display.BackColor);
    d.Display.Erasing = false;
  }
}

void HighlightSelection(Drawing& d, Canvas& canvas) {
  const DrawMode mode = canvas.GetDrawMode();
  const PenStyle style = canvas.GetPenStyle();
  const Rgb color = canvas.GetPenColor();
  const int32_t count = d.Selection.SelectionCount();
  // Only entries after SelectionShown are drawn, so calling this again leaves entities already
  // highlighted alone.
  for (int32_t s = d.Selection.SelectionShown + 1; s <= count; ++s) {
    const int32_t e = d.Selection.SelectionList[s];
    if (e < 1 || e > d.EntityCount()) continue;
    d.CurrentEntity = d.Entities[e];
    d.Display.OverSizeFlag = CheckOverSize(d, GetEntVrtBox(d, d.CurrentEntity));
    if (d.CurrentEntity.Kind == kText) {
      // Texts are drawn over in white without being erased first.
      DrawEnt(d, canvas, 0, MakeRgb(255, 255, 255));
    } else {
      // The header is kept so that the redraw uses it whatever the erase leaves in CurrentEntity.
      const EntityHeader saved = d.CurrentEntity;
      EraseEntity(d, canvas);
      d.CurrentEntity = saved;
      // Line type -2 draws the entity with a dotted pen in its own colour.
      DrawEnt(d, canvas, -2, d.EntityColorRgb());
    }
  }
  d.Selection.SelectionShown = count;
  // The draw mode and pen that were active on entry are restored.
  canvas.SetDrawMode(mode);
  canvas.SetPen(style, color);
}

}  // namespace qv::draw
