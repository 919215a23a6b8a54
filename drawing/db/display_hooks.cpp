// Where the entity store hands over to the display, and the conversion of world
// records into virtual records.
#include "display_hooks.h"

#include "display.h"
#include "geometry.h"
#include "growth.h"

namespace qv::draw {

namespace {

template <typename V>
bool InRange(const V& v, int32_t i) {
  return i >= 1 && i < static_cast<int32_t>(v.size());
}

template <typename V>
void GrowTo(V& v, int32_t count) {
  if (static_cast<int32_t>(v.size()) < count + 1) {
    ReserveFor(v, static_cast<size_t>(count) + 1);
    v.resize(static_cast<size_t>(count) + 1);
  }
}

VrtText TextToVrt(const DisplayState& s, const TextRecord& t) {
  return {s.WorldToVrtX(t.AlignPoint.X), s.WorldToVrtY(t.AlignPoint.Y),
          s.WorldToVrtX(t.InsPoint.X),   s.WorldToVrtY(t.InsPoint.Y),
          s.WorldToVrtLength(t.Height),  s.WorldToVrtLength(t.Width)};
}

void ArcToVrt(Drawing& d, int32_t i) {
  DisplayState& s = d.Display;
  const ArcRecord& a = d.Arcs[i];
  VrtArc& v = s.VrtArcs[i];
  v.X = s.WorldToVrtX(a.Centre.X);
  v.Y = s.WorldToVrtY(a.Centre.Y);
  v.R = s.WorldToVrtLength(a.Radius);
  v.StartAngle = a.StartAngle;
  v.EndAngle = a.EndAngle;
  const Point3D p{a.Centre.X + a.Radius, a.Centre.Y, 0};
  Point3D e, st;
  PolarFromPoint(p, a.Centre, a.Radius, a.StartAngle, st);
  PolarFromPoint(p, a.Centre, a.Radius, a.EndAngle, e);
  v.StartX = s.WorldToVrtX(st.X);
  v.StartY = s.WorldToVrtY(st.Y);
  v.EndX = s.WorldToVrtX(e.X);
  v.EndY = s.WorldToVrtY(e.Y);
}

void InsertToVrt(Drawing& d, int32_t i) {
  DisplayState& s = d.Display;
  const InsertRecord& ins = d.Inserts[i];
  if (!d.IsBlockIndex(ins.BlockIndex)) return;
  const BlockRecord& blk = d.Blocks[ins.BlockIndex];
  Point3D c = blk.Window.Centre;
  TransformPointAboutBase(blk.BasePoint, ins.Rotation, ins.ScaleX, ins.ScaleY, c);
  VrtInsert& v = s.VrtInserts[i];
  v.Block = ins.BlockIndex;
  v.X = s.WorldToVrtX(c.X + ins.InsPoint.X - blk.BasePoint.X);
  v.Y = s.WorldToVrtY(c.Y + ins.InsPoint.Y - blk.BasePoint.Y);
  v.ScaleX = static_cast<float>(ins.ScaleX);
  v.ScaleY = static_cast<float>(ins.ScaleY);
  v.Rotation = ins.Rotation;
  if ((blk.Flags & 2) == 0 || ins.FirstAttrib < 1) return;
  for (int32_t a = ins.FirstAttrib; a <= ins.LastAttrib && a <= d.AttribCount(); ++a)
    s.VrtAttribs[a] = TextToVrt(s, d.Attribs[a]);
}

// Gives every virtual array a record for each world record: exactly when the whole
// drawing is converted (no room to spare in arrays of millions), by the growth rule
// when a block is closed among entities still being added.
template <typename V, typename W>
void SizeLike(V& v, const W& world, bool exact) {
  if (v.size() >= world.size()) return;
  if (exact) v.reserve(world.size());
  GrowTo(v, static_cast<int32_t>(world.size()) - 1);
}

void SizeVrtArrays(Drawing& d, bool exact) {
  DisplayState& s = d.Display;
  SizeLike(s.VrtLines, d.Lines, exact);
  SizeLike(s.VrtPoints, d.Points, exact);
  SizeLike(s.VrtCircles, d.Circles, exact);
  SizeLike(s.VrtTexts, d.Texts, exact);
  SizeLike(s.VrtArcs, d.Arcs, exact);
  SizeLike(s.VrtInserts, d.Inserts, exact);
  SizeLike(s.VrtAttdefs, d.Attdefs, exact);
  SizeLike(s.VrtAttribs, d.Attribs, exact);
  SizeLike(s.VrtVertices, d.Vertices, exact);
}

// Converts the entity's records with VrtWindow as it stands.
void ConvertEntity(Drawing& d, uint8_t kind, int32_t i) {
  DisplayState& s = d.Display;
  switch (kind) {
    case kLine:
      if (InRange(d.Lines, i) && InRange(s.VrtLines, i)) {
        const LineRecord& l = d.Lines[i];
        s.VrtLines[i] = {s.WorldToVrtX(l.P1.X), s.WorldToVrtY(l.P1.Y), s.WorldToVrtX(l.P2.X),
                         s.WorldToVrtY(l.P2.Y)};
      }
      break;
    case kPoint:
      if (InRange(d.Points, i) && InRange(s.VrtPoints, i))
        s.VrtPoints[i] = {s.WorldToVrtX(d.Points[i].X), s.WorldToVrtY(d.Points[i].Y)};
      break;
    case kCircle:
      if (InRange(d.Circles, i) && InRange(s.VrtCircles, i)) {
        const CircleRecord& c = d.Circles[i];
        s.VrtCircles[i] = {s.WorldToVrtX(c.Centre.X), s.WorldToVrtY(c.Centre.Y),
                           s.WorldToVrtLength(c.Radius)};
      }
      break;
    case kText:
      if (InRange(d.Texts, i) && InRange(s.VrtTexts, i)) s.VrtTexts[i] = TextToVrt(s, d.Texts[i]);
      break;
    case kAttdef:
      if (InRange(d.Attdefs, i) && InRange(s.VrtAttdefs, i))
        s.VrtAttdefs[i] = TextToVrt(s, d.Attdefs[i]);
      break;
    case kArc:
      if (InRange(d.Arcs, i) && InRange(s.VrtArcs, i)) ArcToVrt(d, i);
      break;
    case kPolyline:
      if (InRange(d.Polylines, i)) {
        const PolylineRecord& p = d.Polylines[i];
        for (int32_t v = p.FirstVertex < 1 ? 1 : p.FirstVertex;
             v <= p.LastVertex && v <= d.VertexCount() && InRange(s.VrtVertices, v); ++v)
          s.VrtVertices[v] = {s.WorldToVrtX(d.Vertices[v].X), s.WorldToVrtY(d.Vertices[v].Y)};
      }
      break;
    case kInsert:
      if (InRange(d.Inserts, i) && InRange(s.VrtInserts, i)) InsertToVrt(d, i);
      break;
    default:
      break;
  }
}

// The window a block's entities are converted in; a block whose entities all lie in
// one point (no height) gets a window one unit high.
void UseBlockWindow(DisplayState& s, double height, double width, const Point3D& centre) {
  s.VrtWindow.Height = height;
  s.VrtWindow.Width = width;
  s.VrtWindow.Centre.X = centre.X;
  s.VrtWindow.Centre.Y = centre.Y;
  s.FitAspect(s.VrtWindow.Height, s.VrtWindow.Width);
  if (s.VrtWindow.Height == 0) {
    s.VrtWindow.Height = 1;
    s.VrtWindow.Width = 0;
    s.FitAspect(s.VrtWindow.Height, s.VrtWindow.Width);
  }
}

}  // namespace

void EntToVrt(Drawing& d, const EntityHeader& header) {
  // An entity stored in Mode 0 may not have its virtual record yet.
  SizeVrtArrays(d, false);
  ConvertEntity(d, header.Kind, header.Index);
}

void BlocksToVrt(Drawing& d) {
  DisplayState& s = d.Display;
  const double h = s.VrtWindow.Height, w = s.VrtWindow.Width;
  const Point3D c = s.VrtWindow.Centre;
  const int32_t blocks = d.BlockCount();
  for (int32_t b = 1; b <= blocks; ++b) {
    BlockRecord& blk = d.Blocks[b];
    UseBlockWindow(s, blk.Window.Max.Y - blk.Window.Min.Y, blk.Window.Max.X - blk.Window.Min.X,
                   blk.Window.Centre);
    // The window is fitted to the screen's proportions as they are now; the block
    // keeps it, since drawing, boxes and hit tests scale its entities by its height.
    blk.Window.Height = s.VrtWindow.Height;
    blk.Window.Width = s.VrtWindow.Width;
    for (int32_t j = blk.FirstEntity < 1 ? 1 : blk.FirstEntity;
         j <= blk.LastEntity && j <= d.BlockEntityCount(); ++j) {
      d.CurrentEntity = d.BlockEntities[j];
      EntToVrt(d, d.CurrentEntity);
    }
  }
  s.VrtWindow.Height = h;
  s.VrtWindow.Width = w;
  s.VrtWindow.Centre = c;
  ++s.BlockBoxGeneration;  // the blocks' kept extents are measured again
}

void BlockEntsToVrt(Drawing& d, const BlockRecord& block) {
  DisplayState& s = d.Display;
  const double h = s.VrtWindow.Height, w = s.VrtWindow.Width;
  const Point3D c = s.VrtWindow.Centre;
  s.VrtWindow.Centre.X = block.Window.Centre.X;
  s.VrtWindow.Centre.Y = block.Window.Centre.Y;
  s.VrtWindow.Height = block.Window.Height;
  s.VrtWindow.Width = block.Window.Width;
  if (s.VrtWindow.Height == 0) UseBlockWindow(s, 0, 0, block.Window.Centre);
  for (int32_t j = block.FirstEntity < 1 ? 1 : block.FirstEntity;
       j <= block.LastEntity && j <= d.BlockEntityCount(); ++j) {
    d.CurrentEntity = d.BlockEntities[j];
    EntToVrt(d, d.CurrentEntity);
  }
  s.VrtWindow.Height = h;
  s.VrtWindow.Width = w;
  s.VrtWindow.Centre = c;
  ++s.BlockBoxGeneration;
}

void ConvertToVrtEnts(Drawing& d) {
  DisplayState& s = d.Display;
  SizeVrtArrays(d, true);
  BlocksToVrt(d);
  // Extents at the empty sentinel (no live entity): the virtual window stays.
  if (s.ExtMinX <= s.ExtMaxX && s.ExtMinY <= s.ExtMaxY) {
    s.VrtWindow.Centre.X = (s.ExtMinX + s.ExtMaxX) / 2;
    s.VrtWindow.Centre.Y = (s.ExtMinY + s.ExtMaxY) / 2;
    s.VrtWindow.Height = s.ExtMaxY - s.ExtMinY;
    s.VrtWindow.Width = s.ExtMaxX - s.ExtMinX;
    s.FitAspect(s.VrtWindow.Height, s.VrtWindow.Width);
  }
  const int32_t n = d.EntityCount();
  for (int32_t i = 1; i <= n; ++i) {
    d.CurrentEntity = d.Entities[i];
    if (d.CurrentEntity.Status != kErased && d.CurrentEntity.Status != kFrozen)
      EntToVrt(d, d.CurrentEntity);
  }
}

// ---------------- Hand-over points of the entity store ----------------

void DisplayReset(Drawing& d) {
  DisplayState& s = d.Display;
  if (s.Picture) s.Picture->Clear(s.BackColor);
  s.VrtWindow.Centre = {0, 0, 0};
  s.VrtPoints.assign(1, {});
  s.VrtLines.assign(1, {});
  s.VrtCircles.assign(1, {});
  s.VrtArcs.assign(1, {});
  s.VrtTexts.assign(1, {});
  s.VrtAttdefs.assign(1, {});
  s.VrtAttribs.assign(1, {});
  s.VrtInserts.assign(1, {});
  s.VrtVertices.assign(1, {});
  s.BlockExtents.clear();
  InvalidateBlockBoxes(d);
  s.VrtWindow.Min = {0, 0, 0};
  s.VrtWindow.Height = s.ScreenHeight;
  s.VrtWindow.Width = s.ScreenWidth;
  s.VrtWindow.Max = {static_cast<double>(s.ScreenWidth), static_cast<double>(s.ScreenHeight), 0};
  GetExtArea(d);
  s.VrtFactor = 5;
  s.CurrentView = {static_cast<double>(s.ScreenCentreX), static_cast<double>(s.ScreenCentreY),
                   static_cast<double>(s.ScreenWidth), static_cast<double>(s.ScreenHeight)};
  ResetQuads(d);
}

void DisplayRecordStored(Drawing& d, uint8_t kind, int32_t index, int mode) {
  // Mode 0 stores the world record only: the bulk builders convert everything at
  // the end, and the conversion sizes the virtual arrays once, exactly.
  if (mode == 0) return;
  DisplayState& s = d.Display;
  switch (kind) {
    case kLine: GrowTo(s.VrtLines, index); break;
    case kPoint: GrowTo(s.VrtPoints, index); break;
    case kCircle: GrowTo(s.VrtCircles, index); break;
    case kText: GrowTo(s.VrtTexts, index); break;
    case kArc: GrowTo(s.VrtArcs, index); break;
    case kInsert: GrowTo(s.VrtInserts, index); break;
    case kAttdef: GrowTo(s.VrtAttdefs, index); break;
    case kAttrib: GrowTo(s.VrtAttribs, index); break;
    case kVertex: GrowTo(s.VrtVertices, index); break;
    default: return;
  }
  switch (kind) {
    case kAttrib:
      if (InRange(d.Attribs, index)) s.VrtAttribs[index] = TextToVrt(s, d.Attribs[index]);
      break;
    case kVertex:
      if (InRange(d.Vertices, index))
        s.VrtVertices[index] = {s.WorldToVrtX(d.Vertices[index].X),
                                s.WorldToVrtY(d.Vertices[index].Y)};
      break;
    case kArc:
      if (InRange(d.Arcs, index)) {
        // The clicked points themselves; the full conversion later puts them on the
        // circle at the start and end angles.
        ArcToVrt(d, index);
        VrtArc& v = s.VrtArcs[index];
        v.StartX = s.WorldToVrtX(d.DefPoint0.X);
        v.StartY = s.WorldToVrtY(d.DefPoint0.Y);
        v.EndX = s.WorldToVrtX(d.DefPoint2.X);
        v.EndY = s.WorldToVrtY(d.DefPoint2.Y);
      }
      break;
    default:
      ConvertEntity(d, kind, index);
      break;
  }
}

void DisplayEntityQueued(Drawing& d, int32_t entity) {
  // Node 0 is drawn and searched from now on, so the new entity can be picked and
  // snapped before the next redraw.
  d.Display.Quads.AddToRoot(entity);
  d.Display.Quads.Quads[0].Active = -1;
}

void DisplayBlockClosed(Drawing& d, int32_t block) {
  if (!d.IsBlockIndex(block)) return;
  CalcBlockExt(d, d.Blocks[block]);
  d.CurrentBlock.Window = d.Blocks[block].Window;
  SizeVrtArrays(d, false);
  BlockEntsToVrt(d, d.Blocks[block]);
}

void DisplayRedraw(Drawing& d) { Redraw(d); }

void DisplayCalcDrawingExt(Drawing& d) { CalcDrawingExt(d); }

}  // namespace qv::draw
