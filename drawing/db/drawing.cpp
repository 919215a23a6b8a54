// The entity store and its add protocol, the erase of the selection, the work
// lists and the area of the selected entity.
#include "drawing.h"

#include <algorithm>
#include <cmath>

#include "display_hooks.h"
#include "geometry.h"
#include "growth.h"
#include "tcvn3.h"

namespace qv::draw {

namespace {

// The host a Drawing falls back to when given null. One instance is created on the first call and
// shared by every drawing that has no host of its own.
NullDrawingHost& SilentHost() {
  static NullDrawingHost host;
  return host;
}

// A number rounded to the nearest whole value (halves to even) and held within
// [lo, hi]: the fields of a header are narrow.
int64_t NearestWithin(double v, int64_t lo, int64_t hi) {
  // NaN is answered before rounding, because every comparison with NaN is false and would let it
  // reach the cast to int64_t.
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  // Bounds are checked in double, so values too large for int64_t, and infinities, are clamped
  // before any cast. Example: kind 300.7 rounds to 301 and is held at 255.
  if (r <= static_cast<double>(lo)) return lo;
  if (r >= static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(r);
}

}  // namespace

Drawing::Drawing(DrawingHost* host) : host_(host ? host : &SilentHost()) {}

void Drawing::SetHost(DrawingHost* host) { host_ = host ? host : &SilentHost(); }

void Drawing::DefObjToLayer(double kind, double layerId, double linetypeId, int16_t color) {
  // A number beyond every kind is stored as 0, no kind, rather than cut to another.
  const int64_t k = NearestWithin(kind, 0, 255);
  // Example: kind 2.5 rounds to 2 (halves to even); a value held at 255 lies beyond kMaxEntityKind
  // and becomes 0.
  CurrentEntity.Kind = k <= kMaxEntityKind ? static_cast<uint8_t>(k) : 0;
  CurrentEntity.Layer = static_cast<int16_t>(NearestWithin(layerId, INT16_MIN, INT16_MAX));
  CurrentEntity.LineType = static_cast<int16_t>(NearestWithin(linetypeId, INT16_MIN, INT16_MAX));
  CurrentEntity.Color = color;
  CurrentEntity.Flags = 0;
}

uint32_t Drawing::AddHandle(std::string_view handle) {
  // An empty handle is not stored and shares number 0. Other handles are appended on every call,
  // so a repeated handle gets a new number.
  if (handle.empty()) return 0;
  Handles.emplace_back(handle);
  return static_cast<uint32_t>(Handles.size() - 1);
}

const std::string& Drawing::HandleText(const EntityHeader& header) const {
  // A number past the list reads element 0, the empty handle, instead of out of bounds.
  return header.Handle < Handles.size() ? Handles[header.Handle] : Handles[0];
}

// Each stored kind appends its world record, passes the new count (the record's 1-based index) to
// DisplayRecordStored, then sets CurrentEntity.Index to it. Only kinds that break reach
// StoreHeader; BLOCK, ENDBLK, ATTRIB, VERTEX and SEQEND return without a header.
void Drawing::AddEnt(uint8_t kind, int mode) {
  switch (kind) {
    case kLine:
      Append(Lines, {{DefPoint1.X, DefPoint1.Y, DefPoint1.Z}, {DefPoint2.X, DefPoint2.Y, DefPoint2.Z}});
      DisplayRecordStored(*this, kind, LineCount(), mode);
      CurrentEntity.Index = LineCount();
      break;
    case kPoint:
      Append(Points, {DefPoint1.X, DefPoint1.Y, DefPoint1.Z});
      DisplayRecordStored(*this, kind, PointCount(), mode);
      CurrentEntity.Index = PointCount();
      break;
    case kCircle: {
      CircleRecord c;
      c.Centre = {DefPoint1.X, DefPoint1.Y, 0};
      // The radius is the planar distance from DefPoint1 to DefPoint2, and z is dropped. Example:
      // (0,0) and (3,4) give 5.
      const double dx = DefPoint2.X - DefPoint1.X, dy = DefPoint2.Y - DefPoint1.Y;
      c.Radius = std::sqrt(dx * dx + dy * dy);
      Append(Circles, c);
      DisplayRecordStored(*this, kind, CircleCount(), mode);
      CurrentEntity.Index = CircleCount();
      break;
    }
    case kText:
      Append(Texts, CurrentText);
      DisplayRecordStored(*this, kind, TextCount(), mode);
      CurrentEntity.Index = TextCount();
      break;
    case kArc: {
      Status(StatusMessage);
      ArcRecord a;
      a.Centre = {DefPoint1.X, DefPoint1.Y, 0};
      // The radius comes from DefPoint0. DefPoint2 gives only the end angle's direction, so it
      // need not lie on the arc.
      const double dx = DefPoint0.X - DefPoint1.X, dy = DefPoint0.Y - DefPoint1.Y;
      a.Radius = std::sqrt(dx * dx + dy * dy);
      a.StartAngle = DirectionAngle(DefPoint1, DefPoint0);
      a.EndAngle = DirectionAngle(DefPoint1, DefPoint2);
      Append(Arcs, a);
      DisplayRecordStored(*this, kind, ArcCount(), mode);
      CurrentEntity.Index = ArcCount();
      break;
    }
    case kBlock:
      // The flag is set before BeginBlockDef, so even under a refused name the entities up to
      // ENDBLK go to BlockEntities.
      InBlockDef = kTrue;
      BeginBlockDef();
      return;
    case kEndBlk:
      // EndBlockDef reads BlockEntityCount while the flag is still set. The flag is cleared only
      // afterwards.
      EndBlockDef();
      InBlockDef = kFalse;
      return;
    case kInsert: {
      InsertRecord r;
      r.InsPoint = {DefPoint1.X, DefPoint1.Y, DefPoint1.Z};
      r.BlockIndex = InsertParams.InsertBlockIndex;
      r.ScaleX = InsertParams.InsertScaleX;
      r.ScaleY = InsertParams.InsertScaleY;
      r.Rotation = InsertParams.InsertRotation;
      r.Columns = InsertParams.InsertColumns;
      r.Rows = InsertParams.InsertRows;
      r.ColumnSpacing = InsertParams.InsertColumnSpacing;
      r.RowSpacing = InsertParams.InsertRowSpacing;
      // A block index that names no block gives an insert without attributes.
      if (IsBlockIndex(r.BlockIndex) && (Blocks[r.BlockIndex].Flags & 2) != 0) {
        r.FirstAttrib = AttribCount() + 1;
      }
      Append(Inserts, r);
      DisplayRecordStored(*this, kind, InsertCount(), mode);
      CurrentEntity.Index = InsertCount();
      break;
    }
    case kAttdef:
      Append(Attdefs, CurrentAttdef);
      DisplayRecordStored(*this, kind, AttdefCount(), mode);
      CurrentEntity.Index = AttdefCount();
      break;
    case kAttrib:
      Append(Attribs, CurrentAttrib);
      DisplayRecordStored(*this, kind, AttribCount(), mode);
      // No header, and CurrentEntity keeps the insert's kind, so the closing SEQEND still finds
      // the insert.
      return;
    case kSeqEnd:
      // CurrentEntity.Kind picks what the SEQEND closes; it still names the polyline or insert
      // because VERTEX and ATTRIB leave it alone.
      if (CurrentEntity.Kind == kPolyline && PolylineCount() > 0) {
        Polylines.back().LastVertex = VertexCount();
      } else if (CurrentEntity.Kind == kInsert && InsertCount() > 0) {
        Inserts.back().LastAttrib = AttribCount();
      }
      return;
    case kPolyline:
      // The range stays empty until the SEQEND closes it.
      Append(Polylines, {VertexCount() + 1, VertexCount()});
      CurrentEntity.Index = PolylineCount();
      break;
    case kVertex:
      Append(Vertices, {DefPoint1.X, DefPoint1.Y, DefPoint1.Z});
      DisplayRecordStored(*this, kind, VertexCount(), mode);
      return;
    default:
      return;
  }
  StoreHeader(mode);
}

void Drawing::StoreHeader(int mode) {
  // Inside a definition the header goes to BlockEntities as is. The layer is not checked, no
  // status is set and nothing joins the quadtree.
  if (InBlockDef != kFalse) {
    Append(BlockEntities, CurrentEntity);
    return;
  }
  // A layer index that names no layer would read outside the table: the entity
  // goes to layer "0".
  if (!IsLayerIndex(CurrentEntity.Layer) && LayerCount() >= 1) CurrentEntity.Layer = 1;
  const uint8_t flags = IsLayerIndex(CurrentEntity.Layer) ? Layers[CurrentEntity.Layer].Flags
                                                         : static_cast<uint8_t>(kLayerOn);
  // Frozen only counts on a layer that is On; an Off layer hides the entity either way.
  if ((flags & kLayerOn) != 0) {
    CurrentEntity.Status = (flags & kLayerFrozen) != 0 ? kFrozen : kVisible;
  } else {
    CurrentEntity.Status = kHidden;
  }
  Append(Entities, CurrentEntity);
  // EntityCount is now this header's number.
  if (mode != 0) DisplayEntityQueued(*this, EntityCount());
}

void Drawing::BeginBlockDef() {
  // A name that is empty, reserved or taken opens no block: the entities added until
  // the ENDBLK go to BlockEntities and belong to no block.
  openBlock_ = 0;
  if (!IsUsableBlockName(CurrentBlock.Name)) return;
  // Reserving the slot now makes BlockCount the new block's number, and the first entity is the
  // next BlockEntities slot.
  Blocks.emplace_back();  // filled when the definition closes
  openBlock_ = BlockCount();
  CurrentBlock.FirstEntity = BlockEntityCount() + 1;
}

void Drawing::EndBlockDef() {
  // An ENDBLK with no open block, or whose block was cut from the table since, only clears the
  // state.
  if (openBlock_ == 0 || openBlock_ > BlockCount()) {
    openBlock_ = 0;
    return;
  }
  CurrentBlock.LastEntity = BlockEntityCount();
  Blocks[openBlock_] = CurrentBlock;
  // emplace leaves an existing key untouched, keeping the index's first-entry rule.
  blockIndex_.first.emplace(CurrentBlock.Name, openBlock_);
  const int32_t block = openBlock_;
  // Cleared before the hook runs, so nothing reached from DisplayBlockClosed sees the block as
  // still open.
  openBlock_ = 0;
  DisplayBlockClosed(*this, block);
}

bool Drawing::IsUsableBlockName(std::string_view name) const {
  if (name.empty() || name == "*PAPER_SPACE" || name == "*MODEL_SPACE") return false;
  return FindBlock(name) == -1;
}

void Drawing::TakeBackEntities(int32_t count) {
  // Only shrinks. Element 0 stays, and world and virtual records are left.
  if (count >= 0 && count < EntityCount()) Entities.resize(static_cast<size_t>(count) + 1);
}

Drawing::StoreMark Drawing::MarkStore() const {
  return {EntityCount(), BlockEntityCount(), LineCount(),    PointCount(),     CircleCount(),   TextCount(),
          ArcCount(),    InsertCount(),      AttdefCount(),  AttribCount(),    PolylineCount(), VertexCount()};
}

namespace {

// The list cut back to `count` elements after its dummy element 0, never grown.
template <typename V>
void CutTo(V& v, int32_t count) {
  // Element 0 is kept; a count at or above the current one changes nothing.
  if (count >= 0 && static_cast<size_t>(count) + 1 < v.size()) v.resize(static_cast<size_t>(count) + 1);
}

}  // namespace

void Drawing::TakeBackTo(const StoreMark& mark) {
  const int32_t count = EntityCount();
  // Quadtree nodes drop the withdrawn numbers (mark+1..count) before the headers go, so no node
  // keeps a number past the end.
  if (mark.Entities >= 0 && mark.Entities < count) {
    for (QuadNode& node : Display.Quads.Quads)
      std::erase_if(node.Ents, [&](int32_t e) { return e > mark.Entities && e <= count; });
    TakeBackEntities(mark.Entities);
  }
  // Block entities appended since the mark may use the newer records, so those records stay. A
  // different count after a reset returns here too.
  if (BlockEntityCount() != mark.BlockEntities) return;
  CutTo(Lines, mark.Lines);
  CutTo(Points, mark.Points);
  CutTo(Circles, mark.Circles);
  CutTo(Texts, mark.Texts);
  CutTo(Arcs, mark.Arcs);
  CutTo(Inserts, mark.Inserts);
  CutTo(Attdefs, mark.Attdefs);
  CutTo(Attribs, mark.Attribs);
  CutTo(Polylines, mark.Polylines);
  CutTo(Vertices, mark.Vertices);
  DisplayState& s = Display;
  CutTo(s.VrtLines, mark.Lines);
  CutTo(s.VrtPoints, mark.Points);
  CutTo(s.VrtCircles, mark.Circles);
  CutTo(s.VrtTexts, mark.Texts);
  CutTo(s.VrtArcs, mark.Arcs);
  CutTo(s.VrtInserts, mark.Inserts);
  CutTo(s.VrtAttdefs, mark.Attdefs);
  CutTo(s.VrtAttribs, mark.Attribs);
  CutTo(s.VrtVertices, mark.Vertices);
  // What was kept of the withdrawn records by their numbers goes with them: a record
  // appended later under the same number is another.
  std::erase_if(s.NestedInsertBoxes, [&](const auto& kept) { return kept.first > mark.Inserts; });
  // A hit segment that began on a withdrawn vertex is forgotten.
  if (s.PolylineHitSegment > mark.Vertices) s.PolylineHitSegment = 0;
}

void Drawing::EraseSelected() {
  const int32_t n = Selection.SelectionCount();
  // An empty selection returns before any redraw or message.
  if (n == 0) return;
  for (int32_t s = 1; s <= n; ++s) {
    const int32_t e = Selection.SelectionList[s];
    // Numbers outside the store are skipped but still counted in the message.
    if (e >= 1 && e <= EntityCount()) Entities[e].Status = kErased;
  }
  DisplayRedraw(*this);
  Status(T("Xóa ") + std::to_string(n) + T(" đối tượng"));
  DisplayCalcDrawingExt(*this);
  Selection.Clear();
}

void Drawing::AddPolyPoint(double x, double y, double z) {
  PolyPointX.push_back(x);
  PolyPointY.push_back(y);
  PolyPointZ.push_back(z);
}

void Drawing::ClearPolyPoints() {
  // Each list keeps its dummy element 0.
  PolyPointX.assign(1, 0);
  PolyPointY.assign(1, 0);
  PolyPointZ.assign(1, 0);
}

void Drawing::AddIntersPoint(double x, double y) { IntersPoints.push_back({x, y}); }

void Drawing::ClearIntersPoints() { IntersPoints.assign(1, IntersPoint{}); }

int16_t Drawing::MeasureSelectedEntity(double& area, double& perimeter) const {
  area = 0;
  perimeter = 0;
  const int32_t i = CurrentEntity.Index;
  if (CurrentEntity.Kind == kCircle) {
    // An index past the circles still answers kTrue, with both values 0.
    if (i < 1 || i > CircleCount()) return kTrue;
    const double r = Circles[i].Radius;
    area = r * r * kDrawPi;
    perimeter = r * kDrawTwoPi;
    return kTrue;
  }
  if (CurrentEntity.Kind != kPolyline) return kFalse;
  if (i < 1 || i > PolylineCount()) return kTrue;
  const int32_t first = Polylines[i].FirstVertex;
  // LastVertex is clipped to the vertices stored. An empty or invalid range gives kTrue with
  // zeros.
  const int32_t last = std::min(Polylines[i].LastVertex, VertexCount());
  if (first < 1 || last < first) return kTrue;
  const Point3D& v1 = Vertices[first];
  const Point3D& vn = Vertices[last];
  double sum = 0;
  for (int32_t k = first; k < last; ++k) {
    const Point3D& a = Vertices[k];
    const Point3D& b = Vertices[k + 1];
    perimeter += Distance2D(a, b);
    // Each side adds its trapezoid against the first vertex's y. Example: square
    // (0,0),(1,0),(1,1),(0,1) adds 0, 0 and -1, and the perimeter is 3.
    sum += (b.Y + a.Y - 2 * v1.Y) * (b.X - a.X) / 2;
  }
  // The closing side from the last vertex back to the first adds its trapezoid, 0 for the square,
  // which gives |-1| = 1.
  sum += (v1.X - vn.X) * (vn.Y - v1.Y) / 2;
  area = std::fabs(sum);
  return kTrue;
}

}  // namespace qv::draw
