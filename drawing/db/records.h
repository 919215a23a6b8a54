// The records of the drawing database: entity headers, world records of every
// entity kind and the table records. Plain data, no behaviour.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qv::draw {

// Boolean results of the drawing routines: callers add and mask them.
inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse = 0;

enum EntityKind : uint8_t {
  kLine = 1,
  kPoint = 2,
  kCircle = 3,
  kText = 7,
  kArc = 8,
  kBlock = 12,      // no header: opens a block definition
  kEndBlk = 13,     // no header: closes it
  kInsert = 14,
  kAttdef = 15,
  kAttrib = 16,     // no header: belongs to the INSERT before it
  kSeqEnd = 17,     // no header: closes a POLYLINE or an INSERT's attributes
  kPolyline = 19,
  kVertex = 20,     // no header: belongs to the POLYLINE before it
};

enum EntityStatus : uint8_t {
  kErased = 0,
  kVisible = 1,
  kSelected = 2,
  kHidden = 3,   // its layer is not On
  kFrozen = 4,   // its layer is On and Frozen
};

// Bits of LayerRecord::Flags.
enum LayerFlag : uint8_t { kLayerFrozen = 1, kLayerLocked = 2, kLayerOn = 4 };

// Colour numbers: 1..255 palette entries and these two.
inline constexpr int16_t kColorByBlock = 0;
inline constexpr int16_t kColorByLayer = 256;
// The fixed entries of the line-type table.
inline constexpr int16_t kLinetypeByLayer = 0;
inline constexpr int16_t kLinetypeByBlock = 1;
inline constexpr int16_t kLinetypeContinuous = 2;

struct Point3D {
  double X = 0, Y = 0, Z = 0;
};

// Kinds fit in the header's five bits; a larger number names no kind.
inline constexpr int kMaxEntityKind = 31;

// The record every entity has, in Entities, BlockEntities and CurrentEntity. A
// drawing holds a header for every entity, so it is kept to 16 bytes: the handle a
// drawing file gave the entity lives in the drawing's handle table, and the header
// holds its number there; kind and status share a byte.
struct EntityHeader {
  int32_t Index = 0;      // record number in the kind's world array
  uint32_t Handle = 0;    // number in Drawing::Handles; 0: none (entities added here)
  int16_t Layer = 0;      // 1..LayerCount
  int16_t LineType = 0;   // index into Linetypes
  int16_t Color = 0;      // 1..255, kColorByBlock, kColorByLayer
  uint8_t Kind : 5 = 0;   // EntityKind, 0..kMaxEntityKind
  uint8_t Status : 3 = 0; // EntityStatus
  uint8_t Flags = 0;      // POLYLINE: 1 = closed
};
static_assert(sizeof(EntityHeader) == 16);

struct LineRecord {
  Point3D P1, P2;
};

struct CircleRecord {
  Point3D Centre;  // Z stays 0
  double Radius = 0;
};

// Angles are direction angles in [0, 2pi), anticlockwise from +X; the arc runs
// anticlockwise from start to end.
struct ArcRecord {
  Point3D Centre;  // Z stays 0
  double Radius = 0;
  double StartAngle = 0;
  double EndAngle = 0;
};

struct TextRecord {
  Point3D AlignPoint;
  Point3D InsPoint;        // rewritten when the text is drawn
  int16_t Justify = 0;     // JustificationCode
  int16_t StyleIndex = 0;  // index into TextStyles
  double Height = 0;
  double Width = 0;        // measured when drawn
  std::string Text;        // "%%" and three digits stand for that character
  int32_t Rotation = 0;    // tenths of a degree
  float WidthFactor = 0;
  // Measured when drawn, in text heights: how far the glyphs' pixels reach above
  // the baseline (marks stacked over capitals go beyond the height) and below
  // it; 0 until then.
  double InkAbove = 0, InkBelow = 0;
};

struct AttdefRecord : TextRecord {
  std::string Tag;
  std::string Prompt;
  uint8_t Flags = 0;
};

struct AttribRecord : TextRecord {
  std::string Tag;
  uint8_t Flags = 0;
};

struct InsertRecord {
  Point3D InsPoint;
  int32_t FirstAttrib = 0;  // 0: the insert has no attributes
  int32_t LastAttrib = 0;
  int32_t BlockIndex = 0;   // index into Blocks
  double ScaleX = 0, ScaleY = 0;
  double Rotation = 0;      // radians
  uint8_t Columns = 0, Rows = 0;
  double ColumnSpacing = 0, RowSpacing = 0;
};

// The polyline's vertices are Vertices[FirstVertex..LastVertex]; with no vertex
// LastVertex = FirstVertex - 1. Closed is the header's Flags bit 1.
struct PolylineRecord {
  int32_t FirstVertex = 0;
  int32_t LastVertex = 0;
};

// A world window: the extents of a block, the virtual window, the view box.
// Height and Width are not necessarily Max - Min (the aspect rule widens one).
struct WindowRecord {
  Point3D Min, Max;
  double Height = 0, Width = 0;
  Point3D Centre;
};

struct LayerRecord {
  uint8_t Flags = 0;  // LayerFlag bits
  std::string Name;   // as created; compared ignoring case
  int16_t Color = 0;
  int16_t LineType = 0;
};

// A line-type pattern has at most 13 elements; their arrays are used 1..13
// (slot 0 is never used).
inline constexpr int kMaxLinetypeElements = 13;

// Kind of a pattern element.
enum LinetypeElementKind : uint8_t { kPlainDash = 0, kTextElement = 2, kShapeElement = 4 };

struct LinetypeRecord {
  template <typename T>
  using Slots = std::array<T, kMaxLinetypeElements + 1>;

  uint8_t Flags = 0;           // 64 for BYLAYER, BYBLOCK and CONTINUOUS
  std::string Name;
  std::string Description;
  double PatternLength = 0;    // sum of the absolute dash lengths
  int16_t ElementCount = 0;    // 0..13
  uint8_t ShapeNumber = 0;     // kept for the drawing files
  Slots<int32_t> StyleIndex{};   // text element's style; -1: style not found
  Slots<double> Dash{};          // > 0 dash, < 0 gap, 0 dot
  Slots<uint8_t> Kind{};         // LinetypeElementKind
  Slots<float> Scale{};
  Slots<float> Rotation{};       // degrees as read
  Slots<double> XOffset{};
  Slots<double> YOffset{};
  Slots<std::string> Text{};
};

struct TextStyleRecord {
  std::string Name;       // stored upper-cased
  std::string FontName;   // a screen face
  float Height = 0;       // drawing units
  float WidthFactor = 0;
  uint8_t Flags = 0;      // kept for the drawing files
};

struct BlockRecord {
  std::string Name;      // compared exactly
  uint8_t Flags = 0;     // value 2: its inserts carry attributes
  int32_t Color = 0;
  int32_t LineType = 0;
  WindowRecord Window;   // extents of its entities, set when the definition closes
  Point3D BasePoint;
  int32_t FirstEntity = 0, LastEntity = 0;  // range in BlockEntities
};

// What the next INSERT takes (and the Rotate and Scale commands' parameters).
struct InsertParameters {
  double InsertRotation = 0;  // radians
  double InsertScaleX = 0, InsertScaleY = 0;
  uint8_t InsertColumns = 0, InsertRows = 0;
  double InsertColumnSpacing = 0, InsertRowSpacing = 0;
  int16_t InsertBlockIndex = 0;  // index into Blocks
};

// Parameters of the commands that live with the drawing. Offset distance, zoom
// factor and the typed text are reset with the drawing; the others keep their
// values from one drawing to the next.
struct CommandParameters {
  double OffsetDistance = 0;
  float ZoomFactor = 0;
  int32_t DivideCount = 0;
  double MeasureLength = 0;
  std::string CurrentBlockName;
  // What the user last typed into the Text command's box in this drawing: the text
  // the command places. Not CurrentText's text, which every producer of texts (the
  // readers, the diagram's labels, a copied text) leaves behind it.
  std::string TypedText;
};

struct IntersPoint {
  double X = 0, Y = 0;
};

// The view of the drawing window when the plot command started: the plot area of
// AreaMode 0 and the view put back after printing or previewing.
struct PrintViewRecord {
  double CentreX = 0, CentreY = 0;
  double Height = 0, Width = 0;
};

// The plot settings of the drawing window; printing reads and edits them.
struct PlotSettingsRecord {
  std::string DeviceName;
  int16_t Fit = 0;           // -1 fit to paper, 0 at the given scale
  int32_t Units = 0;         // 5 inches, 6 millimetres
  float PaperWidth = 0, PaperHeight = 0;  // in Units
  double OffsetX = 0, OffsetY = 0;
  float PrintUnits = 0, DrawingUnits = 0;  // PrintUnits on paper = DrawingUnits of the drawing
  uint8_t AreaMode = 0;      // 0 display, 1 extents, 2 limits, 3 window
  // Results of the plot layout, in drawing units: the paper placed over the
  // drawing (sheet) and the part of the drawing to print (area).
  double SheetCentreX = 0, SheetCentreY = 0, SheetHeight = 0, SheetWidth = 0;
  double AreaCentreX = 0, AreaCentreY = 0, AreaHeight = 0, AreaWidth = 0;
};

}  // namespace qv::draw
