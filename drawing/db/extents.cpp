// Extents of the drawing, of block definitions and of single entities, in world and
// in virtual coordinates.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "block_place.h"
#include "display.h"
#include "geometry.h"

namespace qv::draw {

namespace {

// Sentinels for an empty box: with the minimum far above and the maximum far below any coordinate,
// the first point widened sets both ends. A WorldAcc still at these values finishes as the whole
// range from -1e38 to 1e38.
constexpr double kEmptyMin = 1e38, kEmptyMax = -1e38;

// Min/max accumulator in world coordinates. Its fields start at zero, not empty, so a caller
// either calls Empty() before widening or sets all four fields itself, as the point, line and
// circle cases do.
struct WorldAcc {
  double mnX = 0, mnY = 0, mxX = 0, mxY = 0;
  void Empty() {
    mnX = mnY = kEmptyMin;
    mxX = mxY = kEmptyMax;
  }
  void Widen(double x, double y) {
    if (x < mnX) mnX = x;
    if (x > mxX) mxX = x;
    if (y < mnY) mnY = y;
    if (y > mxY) mxY = y;
  }
  void Widen(const Point3D& p) { Widen(p.X, p.Y); }
  // Each axis is ordered here, so the fields may hold two corners in either order. For example, a
  // line stored as mn=(5,2), mx=(1,7) finishes as Min (1,2), Max (5,7).
  void Finish(WindowRecord& box) const {
    box.Min.X = std::min(mnX, mxX);
    box.Min.Y = std::min(mnY, mxY);
    box.Max.X = std::max(mnX, mxX);
    box.Max.Y = std::max(mnY, mxY);
  }
};

// The same accumulator on the int32 virtual grid; Empty uses the largest int32 and its negative.
struct VrtAcc {
  int32_t mnX = 0, mnY = 0, mxX = 0, mxY = 0;
  void Empty() {
    mnX = mnY = 2147483647;
    mxX = mxY = -2147483647;
  }
  void Widen(int32_t x, int32_t y) {
    if (x < mnX) mnX = x;
    if (x > mxX) mxX = x;
    if (y < mnY) mnY = y;
    if (y > mxY) mxY = y;
  }
  void Widen(const VrtRect& b) {
    Widen(b.X1, b.Y1);
    Widen(b.X2, b.Y2);
  }
  // No ordering here. An accumulator left empty gives an inverted rectangle, which GetEntVrtBox
  // returns on purpose at its end.
  VrtRect Rect() const { return {mnX, mnY, mxX, mxY}; }
};

// Brings a sum back into int32 through BlockPlacement::Add with zero. Every caller below does its
// sum in int64 first, so the sum cannot wrap before it gets here.
int32_t Sat(int64_t v) { return BlockPlacement::Add(v, 0); }

// The corners of a world text frame, turned about the insertion point. Above the
// baseline the frame reaches the text's height or, where its last drawing found
// the glyphs reaching higher (marks stacked over capitals), as high as they do;
// below it, as low as the glyphs reach.
void WidenByTextFrame(WorldAcc& acc, const TextRecord& t, double width) {
  const Point3D& ins = t.InsPoint;
  // Rotation is in tenths of a degree: 900 gives pi/2.
  const double angle = t.Rotation * kDrawPi / 1800;
  // Height 2.5 with InkAbove 1.2 gives top 3.0; with InkAbove 0.8 the top stays at 2.5, because
  // max(1.0, ...) never lets it fall below the text height. The bottom is negative or zero, below
  // the baseline.
  const double top = t.Height * std::max(1.0, t.InkAbove), bottom = -t.Height * t.InkBelow;
  Point3D k[4] = {{ins.X, ins.Y + bottom, 0},
                  {ins.X + width, ins.Y + bottom, 0},
                  {ins.X + width, ins.Y + top, 0},
                  {ins.X, ins.Y + top, 0}};
  // Each corner is turned about the insertion point with unit scales before widening. The caller
  // must have emptied acc, or set it to values that should stay inside the box.
  for (Point3D& c : k) {
    TransformPointAboutBase(ins, angle, 1, 1, c);
    acc.Widen(c);
  }
}

// The quadrant points an arc passes, in order from its start angle.
template <typename Widen>
void WidenByQuadrants(double a, double e, Widen widenQ) {
  const double kQuarter = 1.570796326794895;
  // k counts quarter turns: it indexes the first quadrant boundary after the start angle a.
  int k = static_cast<int>(std::trunc(a / kQuarter)) + 1;
  // An end angle below the start means the arc crosses angle zero, so 2pi is added. For example,
  // a=5.0, e=1.0 gives e2 of about 7.28 and k=4; 4 quarters (6.28) is within e2, so quadrant 4 is
  // visited, and k=5 (7.85) stops the walk.
  const double e2 = e - a < 0 ? e + kDrawTwoPi : e;
  // Angles outside [0, 2pi) (a file's) still visit each quadrant point at most twice.
  for (int guard = 0; guard < 9 && k * kQuarter <= e2; ++guard, ++k) {
    // Maps any k, negative ones included, to 1..4 cyclically. k=1 is angle pi/2 and k=4 is angle
    // 0/2pi. For a=0.5, e=3.5 the walk visits q=1 (1.57) and q=2 (3.14), then stops at 4.71.
    int q = ((k - 1) % 4 + 4) % 4 + 1;
    widenQ(q);
  }
}

void WorldArcBox(WorldAcc& acc, const Point3D& c, double r, double a, double e) {
  // Indexed 1..4 to match WidenByQuadrants; slot 0 is never read. The points sit at pi/2 (top), pi
  // (left), 3pi/2 (bottom) and 0 (right).
  const Point3D q[5] = {{}, {c.X, c.Y + r, 0}, {c.X - r, c.Y, 0}, {c.X, c.Y - r, 0}, {c.X + r, c.Y, 0}};
  // Both ends start at angle zero, on the circle to the right of the centre, and are then turned
  // about the centre by the start and end angles.
  Point3D s{c.X + r, c.Y, 0}, en{c.X + r, c.Y, 0};
  TransformPointAboutBase(c, a, 1, 1, s);
  TransformPointAboutBase(c, e, 1, 1, en);
  acc.Empty();
  acc.Widen(s);
  acc.Widen(en);
  // Non-finite angles keep just the end points. This guard is needed because WidenByQuadrants
  // casts a/quarter to int, and that cast must not see a NaN or an infinity.
  if (!std::isfinite(a) || !std::isfinite(e)) return;
  WidenByQuadrants(a, e, [&](int k) { acc.Widen(q[k]); });
}

// Declared ahead because InsertBox reaches it, and it reaches InsertBox again through NestedBoxOf
// and NestedInsertBoxOf.
bool InsEntBox(Drawing& d, const EntityHeader& h, WorldAcc& acc, const Point3D& base,
               const InsertRecord& ins);

// An insert's box from its block's stored window (a block without entities, or one
// that inserts itself), moved by the insert's translation.
void WindowInsertBox(const InsertRecord& ins, const BlockRecord& blk, const WindowRecord& w, WorldAcc& out) {
  // Translation only; scale and rotation are not applied here. With insertion (10,5), base (2,1)
  // and a window (0,0)-(4,3), the box is (8,4)-(12,7).
  const double tx = ins.InsPoint.X - blk.BasePoint.X, ty = ins.InsPoint.Y - blk.BasePoint.Y;
  out.mnX = tx + w.Min.X;
  out.mnY = ty + w.Min.Y;
  out.mxX = tx + w.Max.X;
  out.mxY = ty + w.Max.Y;
}

// The world box of an insert: its block's entities under its scale and rotation,
// then its translation. A nested insert among them counts by its own box (kept per
// nested insert), so no block is walked more than one level down.
void InsertBox(Drawing& d, const InsertRecord& ins, WorldAcc& out) {
  // An insert of an unknown block collapses to its insertion point.
  if (!d.IsBlockIndex(ins.BlockIndex)) {
    out.mnX = out.mxX = ins.InsPoint.X;
    out.mnY = out.mxY = ins.InsPoint.Y;
    return;
  }
  const BlockRecord& blk = d.Blocks[ins.BlockIndex];
  WindowRecord w = blk.Window;
  // A block with an entity range is measured again under this insert's scale and rotation. One
  // without entities keeps its stored window.
  if (blk.LastEntity >= blk.FirstEntity) {
    WorldAcc win;
    win.Empty();
    // The loop overwrites CurrentEntity, and the callers (CalcDrawingExt, GetSelBox) set it just
    // before GetEntBox, so it is put back afterwards.
    const EntityHeader saved = d.CurrentEntity;
    // Block entities are 1-based. A range read from the block record is clipped below at 1 and
    // above at BlockEntityCount.
    for (int32_t j = std::max(blk.FirstEntity, 1); j <= blk.LastEntity && j <= d.BlockEntityCount(); ++j) {
      d.CurrentEntity = d.BlockEntities[j];
      WorldAcc b;
      const EntityHeader h = d.CurrentEntity;
      // The points come back turned and scaled about the block's base point. WindowInsertBox then
      // moves them by InsPoint minus BasePoint, so they land around the insertion point.
      if (InsEntBox(d, h, b, blk.BasePoint, ins)) {
        WindowRecord bb;
        // Finish orders a line's two end points before they widen the block's box.
        b.Finish(bb);
        win.Widen(bb.Min);
        win.Widen(bb.Max);
      }
    }
    d.CurrentEntity = saved;
    w.Min = {win.mnX, win.mnY, 0};
    w.Max = {win.mxX, win.mxY, 0};
  }
  // When the block has entities, w now holds their transformed box; when it has none, w is the
  // stored window. In both cases only the translation is still to be applied.
  WindowInsertBox(ins, blk, w, out);
}

// The box a nested insert takes in its outer block: the insert's box widened by its
// attributes' alignment points.
void NestedInsertBoxOf(Drawing& d, const InsertRecord& n, bool walk, WorldAcc& out) {
  // With walk false, the block's stored window stands in for its entities. NestedBoxOf asks for
  // this when the insert's own box is still being computed, which happens when a block inserts
  // itself.
  if (walk || !d.IsBlockIndex(n.BlockIndex))
    InsertBox(d, n, out);
  else
    WindowInsertBox(n, d.Blocks[n.BlockIndex], d.Blocks[n.BlockIndex].Window, out);
  // For blocks whose Flags has bit 2 set, the attributes widen the box by their alignment points
  // only. GetEntBox, by contrast, uses their whole text frames.
  if (d.IsBlockIndex(n.BlockIndex) && (d.Blocks[n.BlockIndex].Flags & 2) != 0)
    for (int32_t a = std::max(n.FirstAttrib, 1); a <= n.LastAttrib && a <= d.AttribCount(); ++a)
      out.Widen(d.Attribs[a].AlignPoint);
}

// The kept box of nested insert `i`, computed (with every nested insert below it)
// when missing; null while it is being computed (a block that inserts itself).
// Walks an explicit stack, so deep nesting costs no call depth.
const NestedInsertBox* NestedBoxOf(Drawing& d, int32_t i) {
  DisplayState& s = d.Display;
  auto& memo = s.NestedInsertBoxes;
  const auto blockRange = [&d](int32_t k) {
    const int32_t b = d.Inserts[k].BlockIndex;
    return d.IsBlockIndex(b) ? std::pair(d.Blocks[b].FirstEntity, d.Blocks[b].LastEntity) : std::pair(0, 0);
  };
  // 0 means missing or stale, 1 in progress, 2 done. An entry counts only when its generation
  // matches NestedBoxGeneration and its entity range still equals the block's current range, so
  // editing a block's range makes the kept box stale.
  const auto state = [&](int32_t k) -> int {
    const auto it = memo.find(k);
    if (it == memo.end() || it->second.Generation != s.NestedBoxGeneration) return 0;
    const auto range = blockRange(k);
    return it->second.FirstEntity == range.first && it->second.LastEntity == range.second ? it->second.State : 0;
  };
  // A known box is returned at once. One still in progress gives null, which the caller reads as a
  // block inside itself.
  if (const int st = state(i); st != 0) return st == 2 ? &memo.find(i)->second : nullptr;

  // The insert being measured, and the next block entity to scan in it, so the scan resumes where
  // it stopped after a child is done.
  struct Frame {
    int32_t insert, next;
  };
  std::vector<Frame> stack;
  // Resets the entry, stamps it with the current generation and range, marks it in progress and
  // pushes it. The push may move the vector, so a Frame reference must not be used after this
  // call.
  const auto begin = [&](int32_t k) {
    NestedInsertBox& e = memo[k];
    e = {};
    e.Generation = s.NestedBoxGeneration;
    std::tie(e.FirstEntity, e.LastEntity) = blockRange(k);
    e.State = 1;
    stack.push_back({k, std::max(e.FirstEntity, 1)});
  };
  begin(i);
  while (!stack.empty()) {
    // f is not used after begin(pending): the loop continues, and back() is fetched again.
    Frame& f = stack.back();
    const int32_t k = f.insert;
    int32_t pending = 0;
    if (const int32_t b = d.Inserts[k].BlockIndex; d.IsBlockIndex(b)) {
      const int32_t last = std::min(d.Blocks[b].LastEntity, d.BlockEntityCount());
      for (; f.next <= last; ++f.next) {
        const EntityHeader& h = d.BlockEntities[f.next];
        // Only nested inserts whose state is 0 are descended into. One in progress (state 1) is an
        // ancestor, so skipping it ends a cycle. f.next stays on the pending entry; when the child
        // is done that entry has state 2 and the scan moves past it.
        if (h.Kind == kInsert && h.Index >= 1 && h.Index <= d.InsertCount() && state(h.Index) == 0) {
          pending = h.Index;
          break;
        }
      }
    }
    if (pending != 0) {
      begin(pending);
      continue;
    }
    // Every nested insert of this one's block is kept now (or is this one again).
    WorldAcc acc;
    // Every nested insert below now has state 2, so InsEntBox takes their kept boxes and does not
    // go deeper. The insert itself is still in progress, so if its own block contains it, it falls
    // back to the stored window.
    NestedInsertBoxOf(d, d.Inserts[k], true, acc);
    NestedInsertBox& e = memo[k];
    e.MinX = acc.mnX;
    e.MinY = acc.mnY;
    e.MaxX = acc.mxX;
    e.MaxY = acc.mxY;
    // Marked done only after the box is stored, so state 2 always means MinX..MaxY are filled.
    e.State = 2;
    stack.pop_back();
  }
  // Every frame has been popped, so the entry for i is done.
  return &memo.find(i)->second;
}

bool InsEntBox(Drawing& d, const EntityHeader& h, WorldAcc& acc, const Point3D& base,
               const InsertRecord& ins) {
  // Turns and scales a block point about the block's base point by the insert's rotation and
  // scales. The translation is left to the caller.
  const auto T = [&](Point3D p) {
    TransformPointAboutBase(base, ins.Rotation, ins.ScaleX, ins.ScaleY, p);
    return p;
  };
  const int32_t i = h.Index;
  // Cleared to zeros. Each case either sets all four fields or empties the accumulator before
  // widening.
  acc = WorldAcc{};
  switch (h.Kind) {
    case kPoint: {
      if (i < 1 || i > d.PointCount()) return false;
      const Point3D p = T(d.Points[i]);
      acc.mnX = acc.mxX = p.X;
      acc.mnY = acc.mxY = p.Y;
      return true;
    }
    case kLine: {
      if (i < 1 || i > d.LineCount()) return false;
      // The end points are kept in their own order; the caller's Finish sorts them.
      const Point3D a = T(d.Lines[i].P1), b = T(d.Lines[i].P2);
      acc.mnX = a.X;
      acc.mnY = a.Y;
      acc.mxX = b.X;
      acc.mxY = b.Y;
      return true;
    }
    case kCircle:
    case kArc: {
      // An arc in a block counts by its whole circle.
      Point3D c;
      double r;
      if (h.Kind == kCircle) {
        if (i < 1 || i > d.CircleCount()) return false;
        c = d.Circles[i].Centre;
        r = d.Circles[i].Radius;
      } else {
        if (i < 1 || i > d.ArcCount()) return false;
        c = d.Arcs[i].Centre;
        r = d.Arcs[i].Radius;
      }
      const Point3D cc = T(c);
      // The radius is scaled per axis but not turned. A negative scale gives mn above mx, which
      // Finish orders. For example, ScaleX 2 with r=3 gives a half-width of 6 about the moved
      // centre.
      acc.mnX = cc.X - ins.ScaleX * r;
      acc.mnY = cc.Y - ins.ScaleY * r;
      acc.mxX = cc.X + ins.ScaleX * r;
      acc.mxY = cc.Y + ins.ScaleY * r;
      return true;
    }
    case kText:
    case kAttdef: {
      // A text in a block counts by its insertion point.
      Point3D p;
      if (h.Kind == kText) {
        if (i < 1 || i > d.TextCount()) return false;
        p = T(d.Texts[i].InsPoint);
      } else {
        if (i < 1 || i > d.AttdefCount()) return false;
        p = T(d.Attdefs[i].InsPoint);
      }
      acc.mnX = acc.mxX = p.X;
      acc.mnY = acc.mxY = p.Y;
      return true;
    }
    case kPolyline: {
      if (i < 1 || i > d.PolylineCount()) return false;
      const PolylineRecord& pl = d.Polylines[i];
      const int32_t last = std::min(pl.LastVertex, d.VertexCount());
      if (pl.FirstVertex < 1 || last < pl.FirstVertex) return false;
      acc.Empty();
      for (int32_t v = pl.FirstVertex; v <= last; ++v) acc.Widen(T(d.Vertices[v]));
      return true;
    }
    case kInsert: {
      if (i < 1 || i > d.InsertCount()) return false;
      // The nested insert's box in the outer block's coordinates, then carried by
      // the outer insert like any other point set.
      WorldAcc inner;
      // The kept box lies in the outer block's coordinates, with the nested insert's own
      // translation already in it.
      if (const NestedInsertBox* m = NestedBoxOf(d, i)) {
        inner.mnX = m->MinX;
        inner.mnY = m->MinY;
        inner.mxX = m->MaxX;
        inner.mxY = m->MaxY;
      } else {
        NestedInsertBoxOf(d, d.Inserts[i], false, inner);  // a block inside itself
      }
      acc.Empty();
      // All four corners go through T, so a turned outer insert still bounds the nested box and
      // not just two of its corners.
      const Point3D corners[4] = {{inner.mnX, inner.mnY, 0}, {inner.mxX, inner.mnY, 0},
                                  {inner.mxX, inner.mxY, 0}, {inner.mnX, inner.mxY, 0}};
      for (const Point3D& c : corners) acc.Widen(T(c));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// World box of a drawing entity. Unlike InsEntBox, an arc is bounded by its quadrant points and a
// text by its turned frame. It returns false for an index outside its table or for an unknown
// kind, and every caller skips such entities.
bool GetEntBox(Drawing& d, const EntityHeader& header, WindowRecord& box) {
  const int32_t i = header.Index;
  WorldAcc acc;
  switch (header.Kind) {
    case kPoint:
      if (i < 1 || i > d.PointCount()) return false;
      acc.mnX = acc.mxX = d.Points[i].X;
      acc.mnY = acc.mxY = d.Points[i].Y;
      break;
    case kLine:
      if (i < 1 || i > d.LineCount()) return false;
      acc.mnX = d.Lines[i].P1.X;
      acc.mnY = d.Lines[i].P1.Y;
      acc.mxX = d.Lines[i].P2.X;
      acc.mxY = d.Lines[i].P2.Y;
      break;
    case kCircle: {
      if (i < 1 || i > d.CircleCount()) return false;
      const CircleRecord& c = d.Circles[i];
      acc.mnX = c.Centre.X - c.Radius;
      acc.mnY = c.Centre.Y - c.Radius;
      acc.mxX = c.Centre.X + c.Radius;
      acc.mxY = c.Centre.Y + c.Radius;
      break;
    }
    case kText: {
      if (i < 1 || i > d.TextCount()) return false;
      const TextRecord& t = d.Texts[i];
      acc.Empty();
      // A text's frame width is WidthFactor times Width; attribute definitions and attributes use
      // Width alone.
      WidenByTextFrame(acc, t, t.WidthFactor * t.Width);
      break;
    }
    case kAttdef: {
      if (i < 1 || i > d.AttdefCount()) return false;
      const AttdefRecord& t = d.Attdefs[i];
      acc.Empty();
      WidenByTextFrame(acc, t, t.Width);
      break;
    }
    case kArc: {
      if (i < 1 || i > d.ArcCount()) return false;
      const ArcRecord& a = d.Arcs[i];
      WorldArcBox(acc, a.Centre, a.Radius, a.StartAngle, a.EndAngle);
      break;
    }
    case kPolyline: {
      if (i < 1 || i > d.PolylineCount()) return false;
      const PolylineRecord& pl = d.Polylines[i];
      const int32_t last = std::min(pl.LastVertex, d.VertexCount());
      // A polyline without vertices has no extent; one vertex is a point.
      if (pl.FirstVertex < 1 || last < pl.FirstVertex) return false;
      acc.Empty();
      for (int32_t v = pl.FirstVertex; v <= last; ++v) acc.Widen(d.Vertices[v]);
      break;
    }
    case kInsert: {
      if (i < 1 || i > d.InsertCount()) return false;
      const InsertRecord& ins = d.Inserts[i];
      InsertBox(d, ins, acc);
      // Attributes widen the insert's box by their full turned frames.
      if (d.IsBlockIndex(ins.BlockIndex) && (d.Blocks[ins.BlockIndex].Flags & 2) != 0)
        for (int32_t a = std::max(ins.FirstAttrib, 1); a <= ins.LastAttrib && a <= d.AttribCount(); ++a) {
          const AttribRecord& t = d.Attribs[a];
          WidenByTextFrame(acc, t, t.Width);
        }
      break;
    }
    default:
      return false;
  }
  // Ordering here lets each case fill mn/mx in any order.
  acc.Finish(box);
  return true;
}

// Sets the drawing's extents from every entity that is neither erased nor frozen, and returns how
// many were measured. CurrentEntity is left at the last entity visited.
int32_t CalcDrawingExt(Drawing& d) {
  DisplayState& s = d.Display;
  const int32_t count = d.EntityCount();
  // An empty drawing leaves the extents untouched. A drawing whose entities are all skipped
  // returns 0 with the extents at the empty sentinels.
  if (count == 0) return 0;
  s.ExtMinX = s.ExtMinY = kEmptyMin;
  s.ExtMaxX = s.ExtMaxY = kEmptyMax;
  int32_t n = 0;
  for (int32_t i = 1; i <= count; ++i) {
    d.CurrentEntity = d.Entities[i];
    if (d.CurrentEntity.Status == kErased || d.CurrentEntity.Status == kFrozen) continue;
    WindowRecord b;
    if (!GetEntBox(d, d.CurrentEntity, b)) continue;
    ++n;
    if (s.ExtMinX > b.Min.X) s.ExtMinX = b.Min.X;
    if (s.ExtMaxX < b.Max.X) s.ExtMaxX = b.Max.X;
    if (s.ExtMinY > b.Min.Y) s.ExtMinY = b.Min.Y;
    if (s.ExtMaxY < b.Max.Y) s.ExtMaxY = b.Max.Y;
  }
  // For example, a view 100 wide and 60 high with every box at the point (10,20) gives Y from -10
  // to 50 and X from -40 to 60. Each max is computed from the min just moved, so the window is
  // centred on the point.
  if (n > 0 && s.ExtMinX == s.ExtMaxX && s.ExtMinY == s.ExtMaxY) {
    // A single point: a window of the size of the view around it.
    s.ExtMinY = s.ExtMinY - s.CurrentView.Height / 2;
    s.ExtMaxY = s.ExtMinY + s.CurrentView.Height;
    s.ExtMinX = s.ExtMinX - s.CurrentView.Width / 2;
    s.ExtMaxX = s.ExtMinX + s.CurrentView.Width;
  }
  return n;
}

void GetExtArea(Drawing& d) {
  DisplayState& s = d.Display;
  if (CalcDrawingExt(d) == 0) return;
  // The extents' size is handed to FitAspect first. The window is then rebuilt about the extents'
  // centre, so any change FitAspect makes to height or width keeps the drawing centred.
  s.VrtWindow.Height = s.ExtMaxY - s.ExtMinY;
  s.VrtWindow.Width = s.ExtMaxX - s.ExtMinX;
  s.FitAspect(s.VrtWindow.Height, s.VrtWindow.Width);
  const double cx = (s.ExtMinX + s.ExtMaxX) / 2, cy = (s.ExtMinY + s.ExtMaxY) / 2;
  s.VrtWindow.Min.X = cx - s.VrtWindow.Width / 2;
  s.VrtWindow.Min.Y = cy - s.VrtWindow.Height / 2;
  s.VrtWindow.Max.X = cx + s.VrtWindow.Width / 2;
  s.VrtWindow.Max.Y = cy + s.VrtWindow.Height / 2;
}

// The box is left as the caller passed it when nothing is selected or no selected entity can be
// measured. Otherwise the first measured box replaces it wholesale, so its old content never
// counts.
void GetSelBox(Drawing& d, WindowRecord& box) {
  const int32_t n = d.Selection.SelectionCount();
  if (n == 0) return;
  bool any = false;
  for (int32_t s = 1; s <= n; ++s) {
    const int32_t e = d.Selection.SelectionList[s];
    // Selection entries are entity numbers; any entry outside 1..EntityCount is skipped.
    if (e < 1 || e > d.EntityCount()) continue;
    d.CurrentEntity = d.Entities[e];
    WindowRecord b;
    if (!GetEntBox(d, d.CurrentEntity, b)) continue;
    if (!any) {
      box.Min.X = b.Min.X;
      box.Min.Y = b.Min.Y;
      box.Max.X = b.Max.X;
      box.Max.Y = b.Max.Y;
      any = true;
      continue;
    }
    if (box.Min.X > b.Min.X) box.Min.X = b.Min.X;
    if (box.Min.Y > b.Min.Y) box.Min.Y = b.Min.Y;
    if (box.Max.X < b.Max.X) box.Max.X = b.Max.X;
    if (box.Max.Y < b.Max.Y) box.Max.Y = b.Max.Y;
  }
}

void CalcBlockExt(Drawing& d, BlockRecord& block) {
  // An empty range leaves the block's window as it was.
  if (block.LastEntity < block.FirstEntity) return;
  bool any = false;
  for (int32_t j = std::max(block.FirstEntity, 1); j <= block.LastEntity && j <= d.BlockEntityCount(); ++j) {
    d.CurrentEntity = d.BlockEntities[j];
    WindowRecord b;
    if (!GetEntBox(d, d.CurrentEntity, b)) continue;
    // The first measured box replaces the stored window; the comparisons after it then change
    // nothing for that entity.
    if (!any) {
      block.Window.Min = {b.Min.X, b.Min.Y, 0};
      block.Window.Max = {b.Max.X, b.Max.Y, 0};
      any = true;
    }
    if (block.Window.Min.X > b.Min.X) block.Window.Min.X = b.Min.X;
    if (block.Window.Min.Y > b.Min.Y) block.Window.Min.Y = b.Min.Y;
    if (block.Window.Max.X < b.Max.X) block.Window.Max.X = b.Max.X;
    if (block.Window.Max.Y < b.Max.Y) block.Window.Max.Y = b.Max.Y;
  }
  // No measurable entity: the window keeps its old corners and size.
  if (!any) return;
  WindowRecord& w = block.Window;
  // The centre is taken before FitAspect and before the zero-height case, so it stays the middle
  // of the entities' corners.
  w.Centre.X = (w.Max.X + w.Min.X) / 2;
  w.Centre.Y = (w.Max.Y + w.Min.Y) / 2;
  w.Height = w.Max.Y - w.Min.Y;
  w.Width = w.Max.X - w.Min.X;
  d.Display.FitAspect(w.Height, w.Width);
  // Every entity in one point: a window one unit high, so the block's own virtual space has a
  // scale.
  if (w.Height == 0) {
    // Every entity in one point: a window one unit high, so the block's own
    // virtual space has a scale.
    w.Height = 1;
    w.Width = 0;
    d.Display.FitAspect(w.Height, w.Width);
  }
}

// ---------------- Virtual boxes ----------------

namespace {

void WidenByVrtTextFrame(VrtAcc& acc, const VrtText& t, int32_t xr, int32_t rotation,
                         const BlockPlacement* place) {
  const double angle = rotation * kDrawPi / 1800;
  // The frame's top is InsY minus Height, the same direction VrtArcBox takes for its quadrant-1
  // point. The virtual frame has no part below the baseline.
  const int32_t top = Sat(static_cast<int64_t>(t.InsY) - t.Height);
  int32_t c[4][2] = {{t.InsX, t.InsY}, {xr, t.InsY}, {xr, top}, {t.InsX, top}};
  for (auto& p : c) {
    // Turned about the insertion point on the virtual grid first; then, inside a block, moved by
    // the placement.
    RotateScalePoint(t.InsX, t.InsY, angle, 1, 1, p[0], p[1]);
    if (place) place->Place(p[0], p[1]);
    acc.Widen(p[0], p[1]);
  }
}

void VrtArcBox(VrtAcc& acc, const VrtArc& a) {
  // The mirror of the world case: quadrant 1 is at Y-R. Each sum is made in int64 and brought back
  // through Sat. StartX/StartY and EndX/EndY come from the VrtArc as stored.
  const int32_t q[5][2] = {{0, 0},
                           {a.X, Sat(static_cast<int64_t>(a.Y) - a.R)},
                           {Sat(static_cast<int64_t>(a.X) - a.R), a.Y},
                           {a.X, Sat(static_cast<int64_t>(a.Y) + a.R)},
                           {Sat(static_cast<int64_t>(a.X) + a.R), a.Y}};
  acc.Empty();
  acc.Widen(a.StartX, a.StartY);
  acc.Widen(a.EndX, a.EndY);
  if (!std::isfinite(a.StartAngle) || !std::isfinite(a.EndAngle)) return;
  WidenByQuadrants(a.StartAngle, a.EndAngle, [&](int k) { acc.Widen(q[k][0], q[k][1]); });
}

VrtRect BlockEntVrtBox(Drawing& d, const EntityHeader& h, const BlockPlacement& p, bool& ok);

// The virtual box of a placed block's entities; false when it has none.
bool PlacedBlockBox(Drawing& d, int32_t blockIndex, const BlockPlacement& p, VrtAcc& acc) {
  // Depth beyond kMaxBlockNesting stops the descent with no box.
  if (!d.IsBlockIndex(blockIndex) || p.Depth > kMaxBlockNesting) return false;
  const BlockRecord& blk = d.Blocks[blockIndex];
  bool any = false;
  const EntityHeader saved = d.CurrentEntity;
  for (int32_t j = std::max(blk.FirstEntity, 1); j <= blk.LastEntity && j <= d.BlockEntityCount(); ++j) {
    d.CurrentEntity = d.BlockEntities[j];
    bool ok = false;
    const EntityHeader h = d.CurrentEntity;
    const VrtRect b = BlockEntVrtBox(d, h, p, ok);
    if (!ok) continue;
    // The caller's acc is emptied only when the first entity succeeds, so it is untouched when the
    // function returns false.
    if (!any) acc.Empty();
    any = true;
    acc.Widen(b);
  }
  d.CurrentEntity = saved;
  return any;
}

// Virtual box of a block's entity under placement p. ok becomes false for a bad index or kind, and
// the returned rectangle must then be ignored.
VrtRect BlockEntVrtBox(Drawing& d, const EntityHeader& h, const BlockPlacement& p, bool& ok) {
  DisplayState& s = d.Display;
  const int32_t i = h.Index;
  VrtAcc acc;
  ok = true;
  // Each point is moved by the placement and then widens the box.
  const auto widenPlaced = [&](int32_t x, int32_t y) {
    p.Place(x, y);
    acc.Widen(x, y);
  };
  switch (h.Kind) {
    case kPoint:
      if (i < 1 || i >= static_cast<int32_t>(s.VrtPoints.size())) break;
      acc.Empty();
      widenPlaced(s.VrtPoints[i].X, s.VrtPoints[i].Y);
      return acc.Rect();
    case kLine:
      if (i < 1 || i >= static_cast<int32_t>(s.VrtLines.size())) break;
      acc.Empty();
      widenPlaced(s.VrtLines[i].X1, s.VrtLines[i].Y1);
      widenPlaced(s.VrtLines[i].X2, s.VrtLines[i].Y2);
      return acc.Rect();
    case kCircle:
    case kArc: {
      int32_t x, y, r;
      if (h.Kind == kCircle) {
        if (i < 1 || i >= static_cast<int32_t>(s.VrtCircles.size())) break;
        x = s.VrtCircles[i].X, y = s.VrtCircles[i].Y, r = s.VrtCircles[i].R;
      } else {
        // An arc in a block counts by its whole circle.
        if (i < 1 || i >= static_cast<int32_t>(s.VrtArcs.size())) break;
        x = s.VrtArcs[i].X, y = s.VrtArcs[i].Y, r = s.VrtArcs[i].R;
      }
      p.Place(x, y);
      // The circle's centre is placed and its radius scaled by the placement's absolute scales.
      // For example, r=10 with ScaleX 0.5 and ScaleY -0.5 gives rx = ry = 5.
      const double rx = std::fabs(p.ScaleX * r), ry = std::fabs(p.ScaleY * r);
      return {Nearest(x - rx), Nearest(y - ry), Nearest(rx + x), Nearest(ry + y)};
    }
    case kText:
      if (i < 1 || i >= static_cast<int32_t>(s.VrtTexts.size()) || i > d.TextCount()) break;
      acc.Empty();
      WidenByVrtTextFrame(acc, s.VrtTexts[i], Sat(static_cast<int64_t>(s.VrtTexts[i].InsX) + s.VrtTexts[i].Width),
                          d.Texts[i].Rotation, &p);
      return acc.Rect();
    case kAttdef:
      // An attribute definition in a block counts by its insertion point.
      if (i < 1 || i >= static_cast<int32_t>(s.VrtAttdefs.size())) break;
      acc.Empty();
      widenPlaced(s.VrtAttdefs[i].InsX, s.VrtAttdefs[i].InsY);
      return acc.Rect();
    case kPolyline: {
      if (i < 1 || i > d.PolylineCount()) break;
      const PolylineRecord& pl = d.Polylines[i];
      const int32_t last = std::min<int32_t>(pl.LastVertex, static_cast<int32_t>(s.VrtVertices.size()) - 1);
      if (pl.FirstVertex < 1 || last < pl.FirstVertex) break;
      acc.Empty();
      for (int32_t v = pl.FirstVertex; v <= last; ++v) widenPlaced(s.VrtVertices[v].X, s.VrtVertices[v].Y);
      return acc.Rect();
    }
    case kInsert: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtInserts.size()) || i > d.InsertCount()) break;
      BlockPlacement np;
      // PlaceNestedInsert has checked the block index, so the lookups of d.Blocks below may index
      // it directly.
      if (!PlaceNestedInsert(d, s.VrtInserts[i], p, np)) break;
      acc.Empty();
      // The nested block by its kept extent, not by walking it again.
      bool any = false;
      // The nested block is bounded by its kept extent, so deep nesting is not walked again for
      // each box.
      if (const BlockVrtExtent* e = BlockExtentOf(d, s.VrtInserts[i].Block)) {
        VrtRect b;
        any = PlacedBlockBound(*e, np, b);
        if (any) acc.Widen(b);
      }
      const InsertRecord& n = d.Inserts[i];
      bool attribs = false;
      if ((d.Blocks[s.VrtInserts[i].Block].Flags & 2) != 0)
        for (int32_t a = std::max(n.FirstAttrib, 1); a <= n.LastAttrib && a < static_cast<int32_t>(s.VrtAttribs.size()); ++a) {
          if (!any && !attribs) acc.Empty();
          attribs = true;
          widenPlaced(s.VrtAttribs[a].InsX, s.VrtAttribs[a].InsY);
        }
      // Neither an extent nor any attributes: the nested insert is its placed point.
      if (!any && !attribs) return {np.X, np.Y, np.X, np.Y};
      return acc.Rect();
    }
    default:
      break;
  }
  ok = false;
  return {};
}

// The farthest corner of a virtual box from the origin.
double FarthestCorner(const VrtRect& b) {
  // Taking each axis's largest magnitude may pair coordinates from different corners, which can
  // only overestimate. The box (-3,1)-(2,4) gives x=3, y=4, so the result is 5.
  const double x = std::max(std::fabs(double(b.X1)), std::fabs(double(b.X2)));
  const double y = std::max(std::fabs(double(b.Y1)), std::fabs(double(b.Y2)));
  return std::hypot(x, y);
}

// Rounding of the placed points (each placement rounds once) stays within this many
// virtual units of a kept box.
constexpr double kExtentMargin = 2;

}  // namespace

void InvalidateBlockBoxes(Drawing& d) {
  DisplayState& s = d.Display;
  // Raising both generations makes every kept entry read as state 0 in BlockExtentOf and
  // NestedBoxOf, so each is computed again on its next request.
  ++s.BlockBoxGeneration;
  ++s.NestedBoxGeneration;
  s.NestedInsertBoxes.clear();
}

bool PlacedBlockBound(const BlockVrtExtent& e, const BlockPlacement& p, VrtRect& box) {
  if (e.Empty) return false;
  // In this branch the kept box's four corners are placed, bounded, and widened by the margin plus
  // one, giving m = 3.
  if (p.ScaleX == p.ScaleY) {
    // Equal scales commute with every turn inside: the content is the kept box's
    // content turned, scaled and moved.
    const int32_t c[4][2] = {{e.Box.X1, e.Box.Y1}, {e.Box.X2, e.Box.Y1}, {e.Box.X2, e.Box.Y2}, {e.Box.X1, e.Box.Y2}};
    double mnX = 0, mnY = 0, mxX = 0, mxY = 0;
    for (int k = 0; k < 4; ++k) {
      int32_t x = c[k][0], y = c[k][1];
      p.Place(x, y);
      if (k == 0 || x < mnX) mnX = x;
      if (k == 0 || x > mxX) mxX = x;
      if (k == 0 || y < mnY) mnY = y;
      if (k == 0 || y > mxY) mxY = y;
    }
    const double m = kExtentMargin + 1;
    box = {Nearest(mnX - m), Nearest(mnY - m), Nearest(mxX + m), Nearest(mxY + m)};
  } else {
    // Unequal scales do not commute with the turns of nested inserts: only the
    // distance from the insert's point is known.
    const double r = std::max(std::fabs(p.ScaleX), std::fabs(p.ScaleY)) * e.Reach + kExtentMargin + 1;
    box = {Nearest(p.X - r), Nearest(p.Y - r), Nearest(p.X + r), Nearest(p.Y + r)};
  }
  return true;
}

// Virtual extent of a block in its own space, kept per block. It returns null for an unknown
// block, or while the block is still being measured (a block that inserts itself).
const BlockVrtExtent* BlockExtentOf(Drawing& d, int32_t block) {
  if (!d.IsBlockIndex(block)) return nullptr;
  DisplayState& s = d.Display;
  std::vector<BlockVrtExtent>& ext = s.BlockExtents;
  // Kept 1-based: slot b belongs to block b, so the vector grows to BlockCount+1.
  if (ext.size() < static_cast<size_t>(d.BlockCount()) + 1) ext.resize(static_cast<size_t>(d.BlockCount()) + 1);
  // State 0 means missing or stale: the generation differs from BlockBoxGeneration, or the block's
  // entity range has changed.
  const auto state = [&](int32_t b) -> int {
    const BlockVrtExtent& e = ext[static_cast<size_t>(b)];
    const BlockRecord& r = d.Blocks[b];
    return e.Generation == s.BlockBoxGeneration && e.FirstEntity == r.FirstEntity && e.LastEntity == r.LastEntity
               ? e.State
               : 0;
  };
  if (const int st = state(block); st != 0) return st == 2 ? &ext[static_cast<size_t>(block)] : nullptr;

  // Each block is measured once, its nested blocks first (an explicit stack: deep
  // nesting costs no call depth). A nested insert counts by its block's extent
  // placed in this block's space.
  struct Frame {
    // reach is the largest distance from the block's origin that its content is known to stay
    // within. any tells whether anything widened acc. text records a text or an attribute,
    // directly or in a nested block.
    int32_t block, next;
    VrtAcc acc;
    double reach = 0;
    bool any = false, text = false;
  };
  std::vector<Frame> stack;
  const auto begin = [&](int32_t b) {
    BlockVrtExtent& e = ext[static_cast<size_t>(b)];
    e = {};
    e.Generation = s.BlockBoxGeneration;
    e.FirstEntity = d.Blocks[b].FirstEntity;
    e.LastEntity = d.Blocks[b].LastEntity;
    e.State = 1;
    Frame f{b, std::max(e.FirstEntity, 1), {}, 0, false, false};
    f.acc.Empty();
    stack.push_back(f);
  };
  // Default placement: entities are measured unmoved in their block's space.
  const BlockPlacement identity;  // the block's own space
  begin(block);
  const EntityHeader saved = d.CurrentEntity;
  while (!stack.empty()) {
    // An index rather than a reference, because begin() pushes and may move the vector. The loop
    // fetches stack[top] again on each entity.
    const size_t top = stack.size() - 1;
    const int32_t b = stack[top].block;
    const int32_t last = std::min(d.Blocks[b].LastEntity, d.BlockEntityCount());
    // The current block's window height, used to carry a nested block's units into this block's.
    const double height = d.Blocks[b].Window.Height;
    bool pushed = false;
    for (; stack[top].next <= last; ++stack[top].next) {
      Frame& f = stack[top];
      const EntityHeader h = d.BlockEntities[f.next];
      const auto widen = [&f](const VrtRect& r) {
        f.acc.Widen(r);
        f.reach = std::max(f.reach, FarthestCorner(r));
        f.any = true;
      };
      if (h.Kind != kInsert) {
        if (h.Kind == kText) f.text = true;
        d.CurrentEntity = h;
        bool ok = false;
        const VrtRect r = BlockEntVrtBox(d, h, identity, ok);
        if (ok) widen(r);
        continue;
      }
      // Nested inserts with a bad index, or of an unknown block, add nothing.
      if (h.Index < 1 || h.Index >= static_cast<int32_t>(s.VrtInserts.size()) || h.Index > d.InsertCount()) continue;
      const VrtInsert& n = s.VrtInserts[h.Index];
      if (!d.IsBlockIndex(n.Block)) continue;
      const int st = state(n.Block);
      // A stale nested block is measured first. next stays on this insert, so it is read again
      // once the child is done.
      if (st == 0) {
        begin(n.Block);
        pushed = true;
        break;
      }
      // The nested insert's placement within this block: its scales carry the
      // nested block's units into this block's.
      BlockPlacement local;
      local.X = n.X;
      local.Y = n.Y;
      local.Rotation = n.Rotation;
      // For example, a nested window height of 2 inside an outer height of 4 gives ratio 0.5, so
      // an insert scale of 3 becomes a local scale of 1.5. A zero outer height gives ratio 0.
      const double ratio = height != 0 ? d.Blocks[n.Block].Window.Height / height : 0;
      local.ScaleX = n.ScaleX * ratio;
      local.ScaleY = n.ScaleY * ratio;
      const BlockVrtExtent& inner = ext[static_cast<size_t>(n.Block)];
      VrtRect r;
      // A nested block still in progress (state 1) fails this test and falls back to the insert's
      // point.
      if (st == 2 && std::isfinite(local.ScaleX) && std::isfinite(local.ScaleY) && PlacedBlockBound(inner, local, r)) {
        f.acc.Widen(r);
        // A distance bound from this block's origin: the insert's point, plus the nested reach
        // under the larger scale, plus the margin.
        f.reach = std::max(f.reach, std::hypot(double(n.X), double(n.Y)) +
                                        std::max(std::fabs(local.ScaleX), std::fabs(local.ScaleY)) * inner.Reach +
                                        kExtentMargin);
        f.any = true;
        f.text = f.text || inner.HasText;
      } else {
        // A block without extent (or one inside itself) counts by the insert's point.
        widen({n.X, n.Y, n.X, n.Y});
      }
      const InsertRecord& ins = d.Inserts[h.Index];
      if ((d.Blocks[n.Block].Flags & 2) != 0)
        for (int32_t a = std::max(ins.FirstAttrib, 1);
             a <= ins.LastAttrib && a < static_cast<int32_t>(s.VrtAttribs.size()); ++a) {
          f.text = true;
          widen({s.VrtAttribs[a].InsX, s.VrtAttribs[a].InsY, s.VrtAttribs[a].InsX, s.VrtAttribs[a].InsY});
        }
    }
    // A child was pushed; it is measured before this frame resumes.
    if (pushed) continue;
    const Frame& f = stack[top];
    BlockVrtExtent& e = ext[static_cast<size_t>(b)];
    // Empty is marked so PlacedBlockBound can refuse to bound a block with nothing in it.
    e.Empty = !f.any;
    e.HasText = f.text;
    e.Box = f.any ? f.acc.Rect() : VrtRect{};
    e.Reach = f.reach;
    e.State = 2;
    stack.pop_back();
  }
  d.CurrentEntity = saved;
  return &ext[static_cast<size_t>(block)];
}

bool PlaceInsert(const Drawing& d, const VrtInsert& v, BlockPlacement& p) {
  if (!d.IsBlockIndex(v.Block)) return false;
  const double vh = d.Display.VrtWindow.Height;
  // The block's window height over the view's virtual window height. For example, 10 over 200 with
  // insert scale 4 gives ScaleX 0.2. A zero view height gives ratio 0.
  const double ratio = vh != 0 ? d.Blocks[v.Block].Window.Height / vh : 0;
  p.X = v.X;
  p.Y = v.Y;
  p.Rotation = v.Rotation;
  p.InsScaleX = v.ScaleX;
  p.InsScaleY = v.ScaleY;
  p.ScaleX = static_cast<float>(v.ScaleX * ratio);
  p.ScaleY = static_cast<float>(v.ScaleY * ratio);
  p.Depth = 0;
  // Fails when a scale is not finite. InsScaleX/Y keep the insert's own scales for nested
  // placements.
  return std::isfinite(p.ScaleX) && std::isfinite(p.ScaleY);
}

bool PlaceNestedInsert(const Drawing& d, const VrtInsert& n, const BlockPlacement& outer,
                       BlockPlacement& p) {
  // Refuses an unknown block, or a nesting deeper than kMaxBlockNesting.
  if (!d.IsBlockIndex(n.Block) || outer.Depth >= kMaxBlockNesting) return false;
  const double vh = d.Display.VrtWindow.Height;
  const double ratio = vh != 0 ? d.Blocks[n.Block].Window.Height / vh : 0;
  // The nested insertion point is carried into the outer placement.
  int32_t x = n.X, y = n.Y;
  outer.Place(x, y);
  p.X = x;
  p.Y = y;
  // Rotations add and insert scales multiply down the chain. For example, an outer InsScale of 2
  // and a nested scale of 3 give 6.
  p.Rotation = outer.Rotation + n.Rotation;
  p.InsScaleX = outer.InsScaleX * n.ScaleX;
  p.InsScaleY = outer.InsScaleY * n.ScaleY;
  // Multiplied by the nested block's height over the view's, not the outer block's, since InsScale
  // already carries the product. The example above with heights 10 and 200 gives 0.3.
  p.ScaleX = p.InsScaleX * ratio;
  p.ScaleY = p.InsScaleY * ratio;
  p.Depth = outer.Depth + 1;
  return std::isfinite(p.ScaleX) && std::isfinite(p.ScaleY);
}

// Virtual box of a drawing entity, ordered min to max. A bad index or an unknown kind gives the
// inverted empty box at the end.
VrtRect GetEntVrtBox(Drawing& d, const EntityHeader& header) {
  DisplayState& s = d.Display;
  const int32_t i = header.Index;
  VrtAcc acc;
  switch (header.Kind) {
    case kPoint:
      if (i < 1 || i >= static_cast<int32_t>(s.VrtPoints.size())) break;
      return {s.VrtPoints[i].X, s.VrtPoints[i].Y, s.VrtPoints[i].X, s.VrtPoints[i].Y};
    case kLine: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtLines.size())) break;
      const VrtLine& l = s.VrtLines[i];
      return {std::min(l.X1, l.X2), std::min(l.Y1, l.Y2), std::max(l.X1, l.X2), std::max(l.Y1, l.Y2)};
    }
    case kCircle: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtCircles.size())) break;
      const VrtCircle& c = s.VrtCircles[i];
      // Negating in int64 keeps the smallest int32 radius from overflowing before Sat.
      const int32_t r = c.R < 0 ? Sat(-static_cast<int64_t>(c.R)) : c.R;
      return {Sat(static_cast<int64_t>(c.X) - r), Sat(static_cast<int64_t>(c.Y) - r),
              Sat(static_cast<int64_t>(c.X) + r), Sat(static_cast<int64_t>(c.Y) + r)};
    }
    case kText: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtTexts.size()) || i > d.TextCount()) break;
      const VrtText& t = s.VrtTexts[i];
      acc.Empty();
      // A text's virtual width is scaled by its WidthFactor, and the right edge is rounded onto
      // the grid.
      WidenByVrtTextFrame(acc, t, Nearest(d.Texts[i].WidthFactor * static_cast<double>(t.Width) + t.InsX),
                          d.Texts[i].Rotation, nullptr);
      return acc.Rect();
    }
    case kAttdef: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtAttdefs.size()) || i > d.AttdefCount()) break;
      const VrtText& t = s.VrtAttdefs[i];
      acc.Empty();
      WidenByVrtTextFrame(acc, t, Sat(static_cast<int64_t>(t.InsX) + t.Width), d.Attdefs[i].Rotation, nullptr);
      return acc.Rect();
    }
    case kArc:
      if (i < 1 || i >= static_cast<int32_t>(s.VrtArcs.size())) break;
      VrtArcBox(acc, s.VrtArcs[i]);
      return acc.Rect();
    case kPolyline: {
      if (i < 1 || i > d.PolylineCount()) break;
      const PolylineRecord& pl = d.Polylines[i];
      const int32_t last = std::min<int32_t>(pl.LastVertex, static_cast<int32_t>(s.VrtVertices.size()) - 1);
      if (pl.FirstVertex < 1 || last < pl.FirstVertex) break;
      acc.Empty();
      for (int32_t v = pl.FirstVertex; v <= last; ++v) acc.Widen(s.VrtVertices[v].X, s.VrtVertices[v].Y);
      return acc.Rect();
    }
    case kInsert: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtInserts.size()) || i > d.InsertCount()) break;
      const VrtInsert& v = s.VrtInserts[i];
      BlockPlacement p;
      // A placement that cannot be made leaves the insert at its virtual point.
      if (!PlaceInsert(d, v, p)) return {v.X, v.Y, v.X, v.Y};
      // The block's entities are walked under the placement. Nested inserts among them come from
      // kept extents, so only this one level is walked.
      bool any = PlacedBlockBox(d, v.Block, p, acc);
      const InsertRecord& ins = d.Inserts[i];
      if ((d.Blocks[v.Block].Flags & 2) != 0)
        for (int32_t a = std::max(ins.FirstAttrib, 1);
             a <= ins.LastAttrib && a < static_cast<int32_t>(s.VrtAttribs.size()) && a <= d.AttribCount(); ++a) {
          if (!any) acc.Empty();
          any = true;
          const VrtText& t = s.VrtAttribs[a];
          WidenByVrtTextFrame(acc, t, Sat(static_cast<int64_t>(t.InsX) + t.Width), d.Attribs[a].Rotation, nullptr);
        }
      // An insert of a block without entities is its virtual point.
      if (!any) return {v.X, v.Y, v.X, v.Y};
      return acc.Rect();
    }
    default:
      break;
  }
  // No extent (a polyline without vertices, an unknown kind): a box no
  // rectangle overlaps.
  VrtAcc none;
  // Empty sets min to the largest int32 and max to its negative, so the returned rectangle is
  // inverted.
  none.Empty();
  return none.Rect();
}

}  // namespace qv::draw
