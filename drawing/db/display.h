// The display of the drawing: virtual records, extents and boxes, selection and hit
// tests, the drawing of entities, the quadtree's build, redraw and zoom. Every
// operation works on one Drawing (its store, tables and Display state) and, where it
// draws, on a canvas: the drawing picture's or a printer page's.
//
// Booleans that callers add or mask are kTrue (-1) / kFalse (0).
#pragma once

#include <cstdint>
#include <string_view>

#include "canvas.h"
#include "drawing.h"

namespace qv::draw {

// ---------------- Virtual records ----------------
// Recomputes the virtual window from the drawing extents and every virtual record
// (block entities in their blocks' own windows first).
void ConvertToVrtEnts(Drawing& d);
void BlocksToVrt(Drawing& d);
void BlockEntsToVrt(Drawing& d, const BlockRecord& block);
// The virtual record(s) of the entity `header` describes, from its world record(s);
// call it after changing a world record in place.
void EntToVrt(Drawing& d, const EntityHeader& header);

// ---------------- Extents and boxes ----------------
// The drawing extents of the live entities; the number measured.
int32_t CalcDrawingExt(Drawing& d);
// VrtWindow's Min, Max, Height and Width from the extents (nothing for an empty drawing).
void GetExtArea(Drawing& d);
// World box of an entity into box.Min/Max; false when the entity has no extent
// (a polyline without vertices).
bool GetEntBox(Drawing& d, const EntityHeader& header, WindowRecord& box);
// The union of the selected entities' boxes; box untouched for an empty selection.
void GetSelBox(Drawing& d, WindowRecord& box);
// block.Window from the block's entities.
void CalcBlockExt(Drawing& d, BlockRecord& block);
// Virtual box of an entity from its virtual records.
VrtRect GetEntVrtBox(Drawing& d, const EntityHeader& header);
// The extents kept per block definition are computed again when next needed: call
// after changing a closed block's entities or their records in place. (Closing a
// block and converting the blocks' entities need no call.)
void InvalidateBlockBoxes(Drawing& d);

// ---------------- Selection and hit tests ----------------
// Selection kinds: "Single" (a click; stops at the first entity added), "Window"
// (box dragged to the right: strictly inside), "Crossing" (dragged to the left:
// inside or meeting). kTrue when at least one entity was added.
int16_t SelectEntities(Drawing& d, std::string_view mode, const VrtRect& box);
// Whether the entity in CurrentEntity is hit by `box` in `mode`; a polyline hit
// records its segment (PolylineHitSegment, HitSegment*).
int16_t EntityHitTest(Drawing& d, std::string_view mode, const VrtRect& box);
// Selects entity `entity` when its status is visible; answers whether it did.
bool AddToSelection(Drawing& d, int32_t entity);
void ClearSelection(Drawing& d);
// After layer states or an entity's layer have changed (and the entities' statuses
// have been set from their layers): the selection keeps only what a fresh pick could
// take, so that no command acts on an entity the user cannot see selected or that
// lies on a locked layer. An entry that is erased, hidden, frozen or on a locked
// layer leaves the selection (a selected one becomes visible); every other entry is
// marked selected again, so that the next redraw shows it so. The picture is painted
// again where the dropped entries stand: none stays drawn as selected.
void PruneSelection(Drawing& d);
// Draws CurrentEntity in the background colour (line type 0).
void EraseEntity(Drawing& d, Canvas& canvas);
// Draws the selected entities continuous in the background colour, in copy mode.
void EraseSelection(Drawing& d, Canvas& canvas);
// Draws the entities selected since the last call as selected (dotted, or white
// for texts).
void HighlightSelection(Drawing& d, Canvas& canvas);
// Whether the virtual box spans more than 32767 pixels across or down.
bool CheckOverSize(const Drawing& d, const VrtRect& box);
// The selection box of the cursor's aperture (+-6 pixels) around pixel (x, y).
VrtRect Aperture(const Drawing& d, int32_t x, int32_t y);

// ---------------- Rendering ----------------
// Draws CurrentEntity with line type `lineType` (-2: the dotted preview pen) and
// colour `color` (texts are measured and their width and origin written back).
void DrawEnt(Drawing& d, Canvas& canvas, int32_t lineType, Rgb color);
// A straight segment with the line type's pattern, centred on the segment.
void DrawLTypeLine(Drawing& d, Canvas& canvas, int32_t lineType, Rgb color, int32_t x1,
                   int32_t y1, int32_t x2, int32_t y2);
// The outline standing for a text too small to read.
void DrawTextBox(Canvas& canvas, int32_t x, int32_t y, int32_t rotation, int32_t height,
                 int32_t width, Rgb color);

// ---------------- Repainting part of the picture ----------------
// A pixel box l..r, t..b (both ends included); kNoPixels covers nothing.
inline constexpr PixelBox kNoPixels{0, 0, -1, -1};
// The pixels the entity may cover on the picture at the current view (its virtual
// box with room for pens, line-type patterns and text glyphs), cut to the picture
// and a pixel beyond; kNoPixels when it has no extent or lies off the picture.
PixelBox EntityPixelBox(Drawing& d, const EntityHeader& header);
// Widens `area` to take in `box`.
void UnitePixels(PixelBox& area, const PixelBox& box);
// Paints the area of the canvas again from the drawing: cleared, then every entity
// a full redraw would draw there, in the same order and style, so that the area
// becomes exactly what a full redraw paints. Without a picture nothing happens.
void RedrawArea(Drawing& d, Canvas& canvas, const PixelBox& area);
void RedrawArea(Drawing& d, const PixelBox& area);

// ---------------- Quadtree, redraw and zoom ----------------
void ResetQuads(Drawing& d);
void MakeQuads(Drawing& d);
void DrawVisibleQuads(Drawing& d, Canvas& canvas);
// After entity statuses have been set from their layers (the layer table editor, an
// entity given another layer): every entity a rebuild would index, neither erased
// nor frozen, that no node lists (a rebuild left it out while it was frozen) gets
// its virtual record again and joins node 0, so that it is drawn and picked as its
// layer now says however many rebuilds passed meanwhile.
void IndexThawedEntities(Drawing& d);
// Paints the current view into `canvas` (the picture is cleared in either case);
// rebuilds the virtual space first when the view has left it. Selected entities
// are drawn highlighted: dotted in their colour, texts in white.
void Redraw(Drawing& d, Canvas& canvas);
// Redraws into the drawing picture (nothing without one).
void Redraw(Drawing& d);
// Quadtree reset, conversion of every entity, quadtree build and redraw, each phase
// timed on the status bar.
void RebuildView(Drawing& d, Canvas* canvas);
// Enlarges the virtual space and rebuilds the display without drawing, as often as
// the redraw would, until the space holds the current view: whoever maps the view
// itself (printing) then knows the scale the redraw will draw with.
void GrowVrtSpaceToView(Drawing& d);
// The view commands: "Plus", "Minus" (about the pixel (x, y)), "Pan", "Window"
// (RubberAnchor), "Dynamic", "Extents", "Vmax", "Previous", "AutoPan" (cursor at
// (x, y)). Redraws go to the drawing picture.
void ZoomCmd(Drawing& d, std::string_view option, double x = 0, double y = 0);
void PushView(Drawing& d, const ViewRecord& view);
void PopView(Drawing& d);

// The largest virtual-space factor: the virtual space is not enlarged beyond it.
inline constexpr int32_t kMaxVrtFactor = 1220703125;  // 5^13

}  // namespace qv::draw
