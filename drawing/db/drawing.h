// The drawing database: one object holds the whole state of the drawing window's
// drawing: the entity store (headers and world records of every kind), the tables
// (layers, line types, text styles, blocks, colour palette), the work values
// callers fill before adding an entity, the current settings, the plot settings
// and the display's state.
//
// Storage. Every list is a std::vector whose position is the number the rest of
// the program uses:
//  - 1-based lists (Entities, BlockEntities, every world array, Layers, Blocks,
//    the polyline point buffer, IntersPoints, the selection list) keep a dummy
//    element 0 that is never used; their count is size() - 1.
//  - Linetypes and TextStyles start at index 0; their count (the last index) is
//    size() - 1 as well, -1 when empty.
// Lists only grow between two resets (InitKestDrawing); the ways back are
// TakeBackEntities and TakeBackTo for a command that withdraws what it has just
// appended.
//
// Adding an entity: DefObjToLayer (kind, layer, line type, colour), fill the work
// values (DefPoint0..2, CurrentText, CurrentAttdef, CurrentAttrib, CurrentBlock,
// InsertParams), AddEnt(kind, mode). Polyline: AddEnt(kPolyline), per vertex
// DefPoint1 and AddEnt(kVertex), AddEnt(kSeqEnd). Insert: AddEnt(kInsert), its
// attributes with AddEnt(kAttrib), AddEnt(kSeqEnd). Block: CurrentBlock, then
// AddEnt(kBlock), its entities, AddEnt(kEndBlk).
//
// Texts are TCVN3 bytes. Names compared "ignoring case" fold ASCII letters only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "display_state.h"
#include "drawing_host.h"
#include "records.h"

namespace qv::draw {

// The selection set: entity numbers (indices into Entities) at 1..SelectionCount.
struct SelectionSet {
  std::vector<int32_t> SelectionList{0};
  int32_t SelectionShown = 0;  // how many, from the first, are drawn highlighted
  int32_t SelectionCount() const { return static_cast<int32_t>(SelectionList.size()) - 1; }
  void Clear() {
    SelectionList.assign(1, 0);
    SelectionShown = 0;
  }
};

// What LoadLinetypeFile does when the file is missing: the charts cannot draw
// without the program's own file; a file the user named leaves the drawing open.
enum class MissingLinetypeFile { kEndProgram, kKeepDrawing };

// A line-type number carried through a ReplaceLinetypes map; a number that was
// outside the old table becomes CONTINUOUS.
inline int32_t RemapLinetype(const std::vector<int32_t>& map, int64_t old) {
  return old >= 0 && old < static_cast<int64_t>(map.size()) ? map[static_cast<size_t>(old)]
                                                            : kLinetypeContinuous;
}

// A text style number carried through a ReplaceTextStyles map; a number outside
// the old table stays as it is.
inline int32_t RemapTextStyle(const std::vector<int32_t>& map, int64_t old) {
  return old >= 0 && old < static_cast<int64_t>(map.size()) ? map[static_cast<size_t>(old)]
                                                            : static_cast<int32_t>(old);
}

// A DXF value line holds no control character (C0 and DEL): a line break would start
// a group of its own. The writer puts a blank in place of each one, so names that
// differ only there are one name in the file.
inline bool IsDxfControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
inline void BlankDxfControls(std::string& s) {
  for (char& c : s)
    if (IsDxfControl(c)) c = ' ';
}

class Drawing {
 public:
  // An empty store (counts 0, tables empty); call InitKestDrawing before use.
  // `host` is not owned; null means a host that does nothing.
  explicit Drawing(DrawingHost* host = nullptr);
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  DrawingHost& Host() { return *host_; }
  void SetHost(DrawingHost* host);

  // ---------------- Entity store ----------------
  std::vector<EntityHeader> Entities{1};
  std::vector<EntityHeader> BlockEntities{1};
  std::vector<LineRecord> Lines{1};
  std::vector<Point3D> Points{1};
  std::vector<CircleRecord> Circles{1};
  std::vector<TextRecord> Texts{1};
  std::vector<ArcRecord> Arcs{1};
  std::vector<InsertRecord> Inserts{1};
  std::vector<AttdefRecord> Attdefs{1};
  std::vector<AttribRecord> Attribs{1};
  std::vector<PolylineRecord> Polylines{1};
  std::vector<Point3D> Vertices{1};
  // The handles drawing files gave their entities; element 0 is the empty handle.
  std::vector<std::string> Handles{1};
  // Keeps a handle and answers its number for EntityHeader::Handle (0 for an empty one).
  uint32_t AddHandle(std::string_view handle);
  const std::string& HandleText(const EntityHeader& header) const;

  int32_t EntityCount() const { return Count(Entities); }
  int32_t BlockEntityCount() const { return Count(BlockEntities); }
  int32_t LineCount() const { return Count(Lines); }
  int32_t PointCount() const { return Count(Points); }
  int32_t CircleCount() const { return Count(Circles); }
  int32_t TextCount() const { return Count(Texts); }
  int32_t ArcCount() const { return Count(Arcs); }
  int32_t InsertCount() const { return Count(Inserts); }
  int32_t AttdefCount() const { return Count(Attdefs); }
  int32_t AttribCount() const { return Count(Attribs); }
  int32_t PolylineCount() const { return Count(Polylines); }
  int32_t VertexCount() const { return Count(Vertices); }

  // ---------------- Work values ----------------
  EntityHeader CurrentEntity;
  Point3D DefPoint0, DefPoint1, DefPoint2;
  TextRecord CurrentText;
  AttdefRecord CurrentAttdef;
  AttribRecord CurrentAttrib;
  BlockRecord CurrentBlock;
  InsertParameters InsertParams;
  int16_t InBlockDef = kFalse;  // kTrue while a block definition is open
  // The prompt of the running command (shown again when an ARC is stored).
  std::string StatusMessage;

  // Polyline point buffer (1-based, parallel lists).
  std::vector<double> PolyPointX{0}, PolyPointY{0}, PolyPointZ{0};
  int32_t PolyPointCount() const { return Count(PolyPointX); }
  // Intersection points of trim, extend and hatch (1-based), empty between commands.
  std::vector<IntersPoint> IntersPoints{1};
  int32_t IntersPointCount() const { return Count(IntersPoints); }

  SelectionSet Selection;

  // ---------------- Tables ----------------
  std::vector<LayerRecord> Layers{1};          // 1..LayerCount; layer 1 is "0"
  std::vector<LinetypeRecord> Linetypes;       // 0 BYLAYER, 1 BYBLOCK, 2 CONTINUOUS, ...
  std::vector<TextStyleRecord> TextStyles;     // 0 STANDARD, ...
  std::vector<BlockRecord> Blocks{1};          // 1..BlockCount
  std::array<uint32_t, 257> ColorPalette{};    // R + 256 G + 65536 B
  int32_t LayerCount() const { return Count(Layers); }
  int32_t LinetypeCount() const { return Count(Linetypes); }
  int32_t TextStyleCount() const { return Count(TextStyles); }
  int32_t BlockCount() const { return Count(Blocks); }

  LinetypeRecord LinetypeBuffer;   // the record line types are built in and added from
  TextStyleRecord CurrentStyleDef; // Name: the current text style

  // ---------------- Current settings ----------------
  int32_t CurrentColor = 0;
  int32_t CurrentLinetype = 0;
  int32_t CurrentLayer = 0;
  std::string CoordFormat;
  CommandParameters Params;
  PlotSettingsRecord PlotSettings;
  // The view saved when printing starts; printing and its previews put it back.
  PrintViewRecord PrintView;

  // ---------------- Display state ----------------
  // The display code (view transforms, virtual records, quadtree, redraw) keeps
  // its state here; its types are declared in its own headers (display_state.h).
  DisplayState Display;

  // ---------------- Reset ----------------
  // Empties the whole database and sets the defaults: STANDARD text style,
  // BYLAYER/BYBLOCK/CONTINUOUS, layer "0", palette, plot settings from the printer.
  // False when there is no printer: the message has been shown and the program
  // is ending (the drawing must not be used).
  bool InitKestDrawing();

  // ---------------- Adding entities ----------------
  // Kind, layer and line type are rounded (halves to even) into their fields.
  void DefObjToLayer(double kind, double layerId, double linetypeId, int16_t color);
  // Mode 0: world record only; Mode 1: also the virtual record, and the entity joins
  // quadtree node 0. Unknown kinds change nothing.
  void AddEnt(uint8_t kind, int mode);
  // Withdraws the last headers of Entities down to `count` (a command taking back
  // what it has just appended); world records stay.
  void TakeBackEntities(int32_t count);
  // How long the entity store's lists are at one moment, for TakeBackTo.
  struct StoreMark {
    int32_t Entities = 0, BlockEntities = 0, Lines = 0, Points = 0, Circles = 0, Texts = 0, Arcs = 0,
            Inserts = 0, Attdefs = 0, Attribs = 0, Polylines = 0, Vertices = 0;
  };
  StoreMark MarkStore() const;
  // Withdraws everything appended to the drawing since `mark` (a command taking back
  // entities it has just appended, such as a preview's stand-in or an edit's copies):
  // the headers, out of the quadtree too, and their world and virtual records. When
  // block entities were appended since, which may use the newer records, the records
  // stay. A list shorter than at the mark (the drawing started anew) is left alone.
  void TakeBackTo(const StoreMark& mark);
  // Erases the selection set, redraws, reports "Xóa n đối tượng", recomputes the
  // extents and empties the selection. An empty selection does nothing.
  void EraseSelected();

  void AddPolyPoint(double x, double y, double z);
  void ClearPolyPoints();
  void AddIntersPoint(double x, double y);
  void ClearIntersPoints();

  // Area and perimeter of the entity in CurrentEntity: CIRCLE and POLYLINE give
  // kTrue (the polyline's perimeter leaves out the closing side, its area is that of
  // the closed ring); other kinds kFalse with both 0.
  int16_t MeasureSelectedEntity(double& area, double& perimeter) const;

  // ---------------- Tables ----------------
  // First style whose name equals `name` ignoring case; -1 when none.
  int32_t FindTextStyle(std::string_view name) const;
  // Appends `style` (its Name upper-cased, in the caller's record too) when the name
  // is not empty and not known.
  void AddTextStyle(TextStyleRecord& style);
  // First line type whose name, trimmed of blanks, equals `name` (not trimmed)
  // ignoring case; 2 (CONTINUOUS) when none.
  int32_t FindLinetype(std::string_view name) const;
  // The same lookup in a line-type table that is not the drawing's (yet), such as a
  // file's waiting for the user's confirmation.
  static int32_t FindLinetypeIn(const std::vector<LinetypeRecord>& table, std::string_view name);
  // Refuses "CONTINUOUS", "BYLAYER", "BYBLOCK" (exact) and leaves the buffer alone;
  // otherwise appends when FindLinetype answers 2, then empties LinetypeBuffer
  // (name "CONTINUOUS").
  void AddLinetype(LinetypeRecord& linetype);
  // First layer of that name ignoring case, or a new layer (On, CONTINUOUS, the
  // colour of layer 1).
  int32_t GetOrAddLayer(std::string_view name);
  // Creates or updates a layer; a negative colour means its absolute value and Off.
  void SetLayer(std::string_view name, double linetype, double color, double flags);
  // First block of exactly that name, 1..BlockCount; -1 when none.
  int32_t FindBlock(std::string_view name) const;
  // A name a new block may take: not empty, not "*PAPER_SPACE"/"*MODEL_SPACE", not
  // used yet. Checked before entities are moved into a block.
  bool IsUsableBlockName(std::string_view name) const;
  // After renaming table entries in place (dialogs, readers), before the next lookup.
  void ReindexTables();
  // Replaces the text style table by `styles` (entry 0 STANDARD), in which entry p
  // was entry origin[p] of the table so far (-1: a new style). Every style number
  // kept in the drawing (texts, attribute definitions and attributes, the current
  // records, the text elements of line types) follows its style: to the entry that
  // came from it, 0 (STANDARD) when its style is gone; a number outside the old
  // table stays as it is. The map from old to new numbers, for numbers kept outside
  // the drawing, is returned (see RemapTextStyle).
  std::vector<int32_t> ReplaceTextStyles(std::vector<TextStyleRecord> styles,
                                         const std::vector<int32_t>& origin);

  // Colour (R + 256 G + 65536 B) and line type to draw CurrentEntity with:
  // BYLAYER resolved through its layer; BYBLOCK is left to the insert drawing.
  uint32_t EntityColorRgb() const;
  int32_t EntityLinetype() const;
  void SetDefaultPalette();

  // Index checks for values that come from files and dialogs.
  bool IsLayerIndex(int64_t i) const { return i >= 1 && i <= LayerCount(); }
  bool IsLinetypeIndex(int64_t i) const { return i >= 0 && i <= LinetypeCount(); }
  bool IsTextStyleIndex(int64_t i) const { return i >= 0 && i <= TextStyleCount(); }
  bool IsBlockIndex(int64_t i) const { return i >= 1 && i <= BlockCount(); }
  static bool IsColorNumber(int64_t c) { return c >= 0 && c <= 256; }

  // ---------------- Status bar ----------------
  void Status(const std::string& text);
  // text := text + ", " + elapsed seconds "0.00" + " giây"; shown; startTime := now.
  void ShowElapsedTime(std::string& text, float& startTime);
  // One message listing the faces the device ("Screen" or "Printer") lacks.
  void CheckFonts(std::string_view device, const std::vector<std::string>& fontNames);

  // ---------------- Line-type files ----------------
  // Appends every line type of a *.lin file whose name is new. A missing file shows
  // "Không có tệp: " and the path, then ends the program or, for kKeepDrawing,
  // returns false. Lines with more than 13 elements or a bad bracket keep what fits
  // and are reported in one message.
  bool LoadLinetypeFile(const std::string& path,
                        MissingLinetypeFile missing = MissingLinetypeFile::kEndProgram);
  // The line-type table a *.lin file the user chose gives: BYLAYER, BYBLOCK and
  // CONTINUOUS as they are, then the file's line types, into `table`. The drawing
  // stays as it was, so that the table can wait for the user's confirmation. A
  // missing file: its message is shown and false returned.
  bool ReadLinetypeTable(const std::string& path, std::vector<LinetypeRecord>& table);
  // Makes `table` (such as ReadLinetypeTable gives) the line-type table. Every
  // line-type number the drawing holds (layers, entities, block entities, blocks,
  // CurrentEntity, the current line type) moves to the entry of the same name in the
  // new table, CONTINUOUS when the name is gone, so none points past the end or at
  // another pattern. `remap` (when given) receives the map from old to new numbers
  // for numbers held outside the drawing (see RemapLinetype).
  void ReplaceLinetypeTable(std::vector<LinetypeRecord> table, std::vector<int32_t>* remap = nullptr);

 private:
  template <typename V>
  static int32_t Count(const V& v) {
    return static_cast<int32_t>(v.size()) - 1;
  }

  // Name indexes: key -> first index with that key. Kept in step with appends made
  // here; entries appended or renamed elsewhere are picked up on the next lookup or
  // by ReindexTables.
  struct NameIndex {
    std::unordered_map<std::string, int32_t> first;
    size_t indexed = 0;  // table entries 0..indexed-1 are in `first`
  };
  template <typename Table, typename KeyOf>
  static int32_t Lookup(NameIndex& index, const Table& table, size_t firstEntry,
                        const std::string& key, KeyOf keyOf);

  void StoreHeader(int mode);
  void BeginBlockDef();
  void EndBlockDef();
  void ResetLinetypeBuffer();

  DrawingHost* host_;
  int32_t openBlock_ = 0;  // the block being defined, 0 when none is being recorded
  mutable NameIndex layerIndex_, linetypeIndex_, styleIndex_, blockIndex_;
};

}  // namespace qv::draw
