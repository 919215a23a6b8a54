// State of the display that lives in the drawing: the view and its transforms, the
// virtual records of the entities, the quadtree, the drawing extents, the view
// history and the results the hit tests leave for the commands.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "quadtree.h"
#include "records.h"
#include "view.h"

namespace qv::draw {

class Canvas;


// Virtual records, one array per kind, parallel to the kind's world array (same
// index). All coordinates are virtual units, y down.
struct VrtPoint {
  int32_t X = 0, Y = 0;
};
struct VrtLine {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
struct VrtCircle {
  int32_t X = 0, Y = 0, R = 0;
};
struct VrtArc {
  int32_t X = 0, Y = 0, R = 0;
  int32_t StartX = 0, StartY = 0, EndX = 0, EndY = 0;
  double StartAngle = 0, EndAngle = 0;  // radians, copied from the world record
};
// TEXT, ATTDEF and ATTRIB.
struct VrtText {
  int32_t AlignX = 0, AlignY = 0, InsX = 0, InsY = 0, Height = 0, Width = 0;
};
// The virtual point of an insert is the image of its block window's centre, the
// origin of the block's own virtual space.
struct VrtInsert {
  int32_t Block = 0;
  int32_t X = 0, Y = 0;
  float ScaleX = 0, ScaleY = 0;
  double Rotation = 0;  // radians
};

// What a block definition's entities take up in the block's own virtual space
// (around its origin, in its units), nested inserts included. Kept per block so that
// an insert's box, the culling of its drawing and its hit test use it instead of
// walking the nested blocks again; valid for one conversion of the blocks.
struct BlockVrtExtent {
  uint32_t Generation = 0;                  // DisplayState::BlockBoxGeneration when computed
  int32_t FirstEntity = 0, LastEntity = 0;  // the definition it was computed for
  uint8_t State = 0;                        // 0 none, 1 being computed, 2 ready
  bool Empty = true;     // no entity has an extent
  bool HasText = false;  // texts or attributes: drawn at their own size, never culled
  VrtRect Box;           // holds every point drawn, in the block's own space
  // No point drawn lies farther than this from the origin, however an insert turns
  // and scales the block (the bound for inserts whose two scales differ).
  double Reach = 0;
};

// The world box of an insert nested in a block, in that block's coordinates (the
// insert's own block under its scale and rotation, and its attributes' points).
struct NestedInsertBox {
  uint32_t Generation = 0;                  // DisplayState::NestedBoxGeneration when computed
  int32_t FirstEntity = 0, LastEntity = 0;  // its block's definition when computed
  uint8_t State = 0;                        // 1 being computed, 2 ready
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

struct PixelPoint {
  int32_t X = 0, Y = 0;
};

// Pixel rectangle dragged by the mouse (x1, y1)-(x2, y2).
struct PixelBox {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct DisplayState : ViewState {
  // ---- Virtual records ----
  std::vector<VrtPoint> VrtPoints{1};
  std::vector<VrtLine> VrtLines{1};
  std::vector<VrtCircle> VrtCircles{1};
  std::vector<VrtArc> VrtArcs{1};
  std::vector<VrtText> VrtTexts{1};
  std::vector<VrtText> VrtAttdefs{1};
  std::vector<VrtText> VrtAttribs{1};
  std::vector<VrtInsert> VrtInserts{1};
  std::vector<VrtPoint> VrtVertices{1};

  // ---- Quadtree ----
  Quadtree Quads;

  // ---- Extents of block definitions (see BlockVrtExtent, NestedInsertBox) ----
  std::vector<BlockVrtExtent> BlockExtents;  // by block index
  std::unordered_map<int32_t, NestedInsertBox> NestedInsertBoxes;  // by index in Inserts
  uint32_t BlockBoxGeneration = 1;   // moves on whenever block entities are converted
  uint32_t NestedBoxGeneration = 1;  // moves on when block definitions may have changed

  // ---- Drawing extents (world); the empty sentinel is 1E38 / -1E38 ----
  double ExtMinX = 0, ExtMaxX = 0, ExtMinY = 0, ExtMaxY = 0;
  // Drawing limits: 0, read by the plot layout.
  double LimMinX = 0, LimMaxX = 0, LimMinY = 0, LimMaxY = 0;

  // ---- View history (1-based, newest last) ----
  std::vector<ViewRecord> ViewHistory{1};
  int32_t ViewCount() const { return static_cast<int32_t>(ViewHistory.size()) - 1; }

  // What is about to be drawn spans more than 32767 pixels: lines are clipped to
  // the screen before they reach the canvas.
  bool OverSizeFlag = true;

  // ---- What the last polyline hit left for trim, extend, offset and snap ----
  int32_t PolylineHitSegment = 0;  // index in Vertices of the hit segment's first vertex
  Point3D HitSegmentStart, HitSegmentEnd;
  PixelPoint HitSegmentStartPx, HitSegmentEndPx;

  // Time (seconds since midnight) at which the current rebuild phase began.
  float PhaseStartTime = 0;

  // ---- The drawing picture ----
  // The canvas of the drawing picture (set by the drawing window); zoom commands
  // redraw into it. Null: nothing is drawn (headless bulk work).
  Canvas* Picture = nullptr;
  uint32_t BackColor = 0;  // the picture's background colour, 0xBBGGRR
  // The picture's place and size in its window (automatic panning at its edges).
  int32_t PictureLeft = 0, PictureTop = 0, PictureWidth = 0, PictureHeight = 0;

  // Set while an entity is drawn in the background colour to erase it: the entities
  // of an insert's block take that colour too.
  bool Erasing = false;

  // ---- State shared with the commands ----
  PixelBox RubberAnchor;          // the drag of Pan, Window and dynamic zoom
  std::string DynamicZoomState;   // "DynamicWindowResize" while the dynamic box is shown
  int32_t DynWindowWidth = 0, DynWindowHeight = 0;
  PixelPoint CursorMark{-10000, -10000};  // where the cursor mark stands; off screen: none
  PixelPoint SnapMark{-1000, -1000};      // where the snap marker stands; off screen: none
};

}  // namespace qv::draw
