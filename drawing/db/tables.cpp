// The drawing's tables (layers, line types, text styles, blocks, palette), the
// status-bar services and the reset of the whole drawing.
#include <algorithm>
#include <cmath>

#include "display_hooks.h"
#include "drawing.h"
#include "numtext.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv::draw {

namespace {

// Upper-cases the letters a-z only. Every other byte, such as those of accented text, passes
// through unchanged, so keys built with it ignore case for ASCII letters alone.
std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Keys for the name indexes. Layer and style names ignore ASCII case, and line type names also go
// through TrimBlanks. Block names are matched exactly, case included.
std::string LayerKey(const LayerRecord& r) { return AsciiUpper(r.Name); }
std::string StyleKey(const TextStyleRecord& r) { return AsciiUpper(r.Name); }
std::string LinetypeKey(const LinetypeRecord& r) { return AsciiUpper(TrimBlanks(r.Name)); }
const std::string& BlockKey(const BlockRecord& r) { return r.Name; }

// Rounds with std::nearbyint, which in the default mode rounds a tie to even, so 2.5 gives 2. NaN
// gives 0 and the result is clamped to the int16 range, so 40000.4 gives 32767.
int16_t Nearest16(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r <= INT16_MIN) return INT16_MIN;
  if (r >= INT16_MAX) return INT16_MAX;
  return static_cast<int16_t>(r);
}

// Uses the same rounding for a byte: NaN and anything at or below 0 give 0, and 300 gives 255.
uint8_t NearestByte(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r <= 0) return 0;
  if (r >= 255) return 255;
  return static_cast<uint8_t>(r);
}

// Red goes in the low byte, green in the next and blue in the third: Rgb(255, 0, 0) is 0x0000FF
// and Rgb(0, 0, 255) is 0xFF0000.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r + 256 * g + 65536 * b; }

}  // namespace

// Finds key through a map from key to position that grows lazily. index.indexed counts the entries
// already mapped, so a call maps only the entries appended since the last call, and a table
// shorter than that count is mapped afresh. Entries before firstEntry are never mapped. Example:
// Layers {slot 0, "0", "Wall"} with firstEntry 1 maps "0" to 1 and "WALL" to 2, so "wall" returns
// 2.
template <typename Table, typename KeyOf>
int32_t Drawing::Lookup(NameIndex& index, const Table& table, size_t firstEntry,
                        const std::string& key, KeyOf keyOf) {
  // There are at most two passes. The second starts from an empty map, so a stale hit gets one
  // full rebuild before -1 is returned.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (index.indexed > table.size() || attempt == 1) {
      index.first.clear();
      index.indexed = 0;
    }
    if (index.indexed < firstEntry) index.indexed = firstEntry;
    for (; index.indexed < table.size(); ++index.indexed) {
      index.first.emplace(keyOf(table[index.indexed]), static_cast<int32_t>(index.indexed));
    }
    const auto it = index.first.find(key);
    if (it == index.first.end()) return -1;
    const size_t i = static_cast<size_t>(it->second);
    // A hit that lies past the table's end, or on an entry whose key has changed, falls through to
    // the second pass.
    if (i < table.size() && keyOf(table[i]) == key) return it->second;
    // The entry was renamed in place since it was indexed: index afresh.
  }
  return -1;
}

// Empties all four name indexes, so the next lookup in each maps its table from the start. This is
// needed when entries are replaced or reordered at the same or greater length, which Lookup's size
// check does not notice.
void Drawing::ReindexTables() {
  for (NameIndex* index : {&layerIndex_, &linetypeIndex_, &styleIndex_, &blockIndex_}) {
    index->first.clear();
    index->indexed = 0;
  }
}

// Installs styles as the text style table and renumbers every style reference through the map.
// origin[p] is the old number of new style p. map is indexed by old number and starts at 0, so an
// omitted style maps to new entry 0. Example: three old styles and origin {2, 0} give map {1, 0,
// 0}. Negative or out-of-range origins, and origins beyond styles, are skipped.
std::vector<int32_t> Drawing::ReplaceTextStyles(std::vector<TextStyleRecord> styles,
                                                const std::vector<int32_t>& origin) {
  std::vector<int32_t> map(TextStyles.size(), 0);
  for (size_t p = 0; p < origin.size() && p < styles.size(); ++p) {
    const int32_t o = origin[p];
    if (o >= 0 && static_cast<size_t>(o) < map.size()) map[static_cast<size_t>(o)] = static_cast<int32_t>(p);
  }
  TextStyles = std::move(styles);
  const auto renumber16 = [&](int16_t& index) { index = static_cast<int16_t>(RemapTextStyle(map, index)); };
  for (TextRecord& t : Texts) renumber16(t.StyleIndex);
  for (AttdefRecord& t : Attdefs) renumber16(t.StyleIndex);
  for (AttribRecord& t : Attribs) renumber16(t.StyleIndex);
  renumber16(CurrentText.StyleIndex);
  renumber16(CurrentAttdef.StyleIndex);
  renumber16(CurrentAttrib.StyleIndex);
  // -1 (style not found when the line type was loaded) is no table number.
  const auto renumberElements = [&](LinetypeRecord& lt) {
    for (int32_t& index : lt.StyleIndex)
      if (index >= 0) index = RemapTextStyle(map, index);
  };
  for (LinetypeRecord& lt : Linetypes) renumberElements(lt);
  renumberElements(LinetypeBuffer);
  ReindexTables();
  return map;
}

int32_t Drawing::FindTextStyle(std::string_view name) const {
  return Lookup(styleIndex_, TextStyles, 0, AsciiUpper(name), StyleKey);
}

// Empty names and names already present in any case are skipped. Otherwise the caller's record is
// upper-cased in place and a copy is appended.
void Drawing::AddTextStyle(TextStyleRecord& style) {
  if (style.Name.empty() || FindTextStyle(style.Name) != -1) return;
  style.Name = AsciiUpper(style.Name);
  TextStyles.push_back(style);
}

// A miss gives kLinetypeContinuous rather than -1; that is the position InitKestDrawing gives
// CONTINUOUS.
int32_t Drawing::FindLinetype(std::string_view name) const {
  const int32_t i = Lookup(linetypeIndex_, Linetypes, 0, AsciiUpper(name), LinetypeKey);
  return i == -1 ? kLinetypeContinuous : i;
}

// Uses the same key rule as FindLinetype, but scans any table linearly, with no index.
int32_t Drawing::FindLinetypeIn(const std::vector<LinetypeRecord>& table, std::string_view name) {
  const std::string key = AsciiUpper(name);
  for (size_t i = 0; i < table.size(); ++i)
    if (LinetypeKey(table[i]) == key) return static_cast<int32_t>(i);
  return kLinetypeContinuous;
}

void Drawing::ResetLinetypeBuffer() {
  LinetypeBuffer = LinetypeRecord{};
  LinetypeBuffer.Name = "CONTINUOUS";
}

// The reserved names are compared exactly, so lower-case spellings get past this check. Returning
// here also leaves LinetypeBuffer as it was.
void Drawing::AddLinetype(LinetypeRecord& linetype) {
  if (linetype.Name == "CONTINUOUS" || linetype.Name == "BYLAYER" || linetype.Name == "BYBLOCK") {
    return;
  }
  // 2 is also the answer for "not found": a name that matches CONTINUOUS only when
  // case is ignored is appended as a line type of its own.
  if (FindLinetype(linetype.Name) == kLinetypeContinuous) Linetypes.push_back(linetype);
  ResetLinetypeBuffer();
}

// Returns the layer's position, appending the layer when it is absent. A new layer is on, uses
// CONTINUOUS, and takes layer 1's colour when that layer exists, else 7. LayerCount(), read after
// the append, is returned as its position.
int32_t Drawing::GetOrAddLayer(std::string_view name) {
  const int32_t i = Lookup(layerIndex_, Layers, 1, AsciiUpper(name), LayerKey);
  if (i != -1) return i;
  const int16_t color = LayerCount() >= 1 ? Layers[1].Color : int16_t{7};
  SetLayer(name, FindLinetype("CONTINUOUS"), color, kLayerOn);
  return LayerCount();
}

// Updates or creates a layer from numbers in the form files and dialogs give them. A negative
// colour switches the layer off: colour -3 with flags 1 becomes colour 3 with kLayerOn cleared.
// Zero or a positive colour sets kLayerOn. An existing layer, found case-insensitively, keeps its
// stored name; a new one stores name as given.
void Drawing::SetLayer(std::string_view name, double linetype, double color, double flags) {
  uint8_t f = NearestByte(flags);
  if (color < 0) {
    color = -color;
    f = static_cast<uint8_t>(f & ~kLayerOn);
  } else {
    f = static_cast<uint8_t>(f | kLayerOn);
  }
  int16_t lt = Nearest16(linetype);
  int16_t c = Nearest16(color);
  // Values from files and dialogs: a line type outside the table is CONTINUOUS, a
  // colour outside the palette the default white.
  if (!IsLinetypeIndex(lt)) lt = kLinetypeContinuous;
  if (c < 1 || c > 255) c = 7;
  const int32_t i = Lookup(layerIndex_, Layers, 1, AsciiUpper(name), LayerKey);
  if (i != -1) {
    Layers[i].LineType = lt;
    Layers[i].Color = c;
    Layers[i].Flags = f;
    return;
  }
  LayerRecord r;
  r.Name = std::string(name);
  r.LineType = lt;
  r.Color = c;
  r.Flags = f;
  Layers.push_back(std::move(r));
}

// Matches block names exactly, case included, and never searches slot 0. Returns -1 when the name
// is absent.
int32_t Drawing::FindBlock(std::string_view name) const {
  return Lookup(blockIndex_, Blocks, 1, std::string(name), BlockKey);
}

// Gives the RGB value of the current entity's colour. A value that IsColorNumber rejects counts as
// BYLAYER. BYLAYER reads the layer's colour, or 7 when the layer number is outside the table or
// the layer's colour is outside 0-255.
uint32_t Drawing::EntityColorRgb() const {
  int32_t color = CurrentEntity.Color;
  if (!IsColorNumber(color)) color = kColorByLayer;
  if (color == kColorByLayer) {
    color = IsLayerIndex(CurrentEntity.Layer) ? Layers[CurrentEntity.Layer].Color : 7;
    if (color < 0 || color > 255) color = 7;
  }
  return ColorPalette[static_cast<size_t>(color)];
}

// BYLAYER resolves to the layer's line type. Any result outside the table, whether it is the
// entity's own or its layer's, becomes CONTINUOUS.
int32_t Drawing::EntityLinetype() const {
  int32_t lt = CurrentEntity.LineType;
  if (lt == kLinetypeByLayer) {
    lt = IsLayerIndex(CurrentEntity.Layer) ? Layers[CurrentEntity.Layer].LineType
                                           : kLinetypeContinuous;
  }
  return IsLinetypeIndex(lt) ? lt : kLinetypeContinuous;
}

// Entries 0-9 are fixed. Entries 10-249 come from 24 hues, each with five shades that have a dark
// entry and a light entry. Four computed entries are then overridden, and entries 250-256 are
// greys.
void Drawing::SetDefaultPalette() {
  static constexpr uint32_t kFirst[10][3] = {{255, 255, 255}, {255, 0, 0},   {255, 255, 0},
                                             {0, 255, 0},     {0, 255, 255}, {0, 0, 255},
                                             {255, 0, 255},   {255, 255, 255}, {144, 144, 144},
                                             {255, 255, 255}};
  for (int i = 0; i < 10; ++i) ColorPalette[i] = Rgb(kFirst[i][0], kFirst[i][1], kFirst[i][2]);

  static constexpr uint32_t kRising[4] = {0, 63, 126, 189};
  static constexpr uint32_t kFalling[4] = {255, 192, 129, 66};
  // The 24 hues go round the colour wheel in six groups of four. In each step one channel rises or
  // falls by 63 while the other two stay at 255 and 0.
  for (int h = 0; h < 24; ++h) {
    const int j = h % 4;
    uint32_t hue[3];
    switch (h / 4) {
      case 0: hue[0] = 255; hue[1] = kRising[j]; hue[2] = 0; break;
      case 1: hue[0] = kFalling[j]; hue[1] = 255; hue[2] = 0; break;
      case 2: hue[0] = 0; hue[1] = 255; hue[2] = kRising[j]; break;
      case 3: hue[0] = 0; hue[1] = kFalling[j]; hue[2] = 255; break;
      case 4: hue[0] = kRising[j]; hue[1] = 0; hue[2] = 255; break;
      default: hue[0] = 255; hue[1] = 0; hue[2] = kFalling[j]; break;
    }
    for (uint32_t k = 0; k < 5; ++k) {
      uint32_t dark[3], light[3];
      for (int ch = 0; ch < 3; ++ch) {
        // k*(hue/5) never exceeds hue, so the unsigned subtraction cannot wrap. Example: h 0 and k
        // 0 give entry 10 red and entry 11 {255, 64, 64}. With k 2 the dark red is 255 - 2*51 =
        // 153, written at entry 14. Entries h 23 and k 4 write 248 and 249.
        dark[ch] = hue[ch] - k * (hue[ch] / 5);
        light[ch] = std::min<uint32_t>(dark[ch] + 64, 255);
      }
      const int e = 10 + 10 * h + 2 * static_cast<int>(k);
      ColorPalette[e] = Rgb(dark[0], dark[1], dark[2]);
      ColorPalette[e + 1] = Rgb(light[0], light[1], light[2]);
    }
  }
  ColorPalette[105] = Rgb(64, 217, 39);
  ColorPalette[164] = Rgb(0, 40, 103);
  ColorPalette[188] = Rgb(15, 1, 51);
  ColorPalette[198] = Rgb(26, 0, 50);
  static constexpr uint32_t kGreys[7] = {51, 102, 153, 204, 255, 192, 255};
  for (int i = 0; i < 7; ++i) ColorPalette[250 + i] = Rgb(kGreys[i], kGreys[i], kGreys[i]);
}

void Drawing::Status(const std::string& text) { host_->SetStatusText(text); }

void Drawing::ShowElapsedTime(std::string& text, float& startTime) {
  const float now = static_cast<float>(host_->SecondsSinceMidnight());
  float elapsed = now - startTime;
  if (elapsed < 0) elapsed += 86400;  // the clock passed midnight
  text += ", " + FormatNumber(elapsed, "0.00") + T(" giây");
  Status(text);
  startTime = now;
}

// Only "Screen" and "Printer" are checked. Each missing font goes on its own line of a single
// message, and there is no message when every font is found.
void Drawing::CheckFonts(std::string_view device, const std::vector<std::string>& fontNames) {
  const bool screen = device == "Screen";
  if (!screen && device != "Printer") return;
  std::string missing;
  for (const std::string& name : fontNames) {
    const bool found = screen ? host_->ScreenHasFont(name) : host_->PrinterHasFont(name);
    if (!found) missing += name + "\r\n";
  }
  if (missing.empty()) return;
  host_->ShowMessage(T(screen ? "Màn hình chưa có font: " : "Máy in chưa có font: ") + "\r\n" +
                     missing + T("Hãy cài đặt font này từ Control Panel !"));
}

// Resets the whole drawing. When no printer is set up it tells the host to end the program and
// returns false, skipping the palette and the display reset.
bool Drawing::InitKestDrawing() {
  Selection.Clear();
  Display.SnapMark = {-1000, -1000};
  InsertParams.InsertRotation = 0;
  InsertParams.InsertScaleX = 1;
  InsertParams.InsertScaleY = 1;
  Params.OffsetDistance = 1;
  Params.ZoomFactor = 1.5f;
  Params.TypedText.clear();

  CheckFonts("Screen", {".vnarial"});

  CurrentStyleDef.Name = "STANDARD";
  CurrentStyleDef.FontName = ".vnarial";
  CurrentStyleDef.Height = 0.2f;
  CurrentStyleDef.WidthFactor = 1;
  // Swapping with an empty vector also releases the old storage. STANDARD becomes style 0, the
  // style that CurrentText.StyleIndex refers to below.
  std::vector<TextStyleRecord>().swap(TextStyles);
  AddTextStyle(CurrentStyleDef);

  CurrentText.Height = 2;
  CurrentText.WidthFactor = 1;
  CurrentText.Rotation = 0;
  CurrentText.StyleIndex = 0;
  CurrentText.Justify = 17;

  LinetypeBuffer.Flags = 0;
  LinetypeBuffer.ElementCount = 0;
  LinetypeBuffer.Description.clear();
  LinetypeBuffer.ShapeNumber = 0;
  for (int k = 1; k <= kMaxLinetypeElements; ++k) {
    LinetypeBuffer.StyleIndex[k] = 0;
    LinetypeBuffer.Kind[k] = kPlainDash;
    LinetypeBuffer.Dash[k] = 0;
    LinetypeBuffer.Scale[k] = 1;
    LinetypeBuffer.Rotation[k] = 0;
    LinetypeBuffer.XOffset[k] = 0;
    LinetypeBuffer.YOffset[k] = 0;
    LinetypeBuffer.Text[k].clear();
  }
  std::vector<LinetypeRecord>().swap(Linetypes);
  // The three built-in line types take positions 0, 1 and 2 in this order, so CONTINUOUS lands on
  // kLinetypeContinuous.
  for (const char* name : {"BYLAYER", "BYBLOCK", "CONTINUOUS"}) {
    LinetypeBuffer.Flags = 64;
    LinetypeBuffer.Description = "Solid line";
    LinetypeBuffer.Name = name;
    Linetypes.push_back(LinetypeBuffer);
  }

  CurrentColor = 7;
  CurrentLinetype = FindLinetype("CONTINUOUS");
  // Slot 0 is a placeholder that Lookup never searches. SetLayer appends layer "0" at position 1,
  // which matches CurrentLayer.
  std::vector<LayerRecord>(1).swap(Layers);
  CurrentLayer = 1;
  SetLayer("0", CurrentLinetype, CurrentColor, kLayerOn);

  // Each entity and block table restarts with one default record at position 0, so real records
  // are numbered from 1.
  std::vector<BlockRecord>(1).swap(Blocks);
  std::vector<EntityHeader>(1).swap(BlockEntities);
  std::vector<EntityHeader>(1).swap(Entities);
  std::vector<LineRecord>(1).swap(Lines);
  std::vector<Point3D>(1).swap(Points);
  std::vector<CircleRecord>(1).swap(Circles);
  std::vector<TextRecord>(1).swap(Texts);
  std::vector<ArcRecord>(1).swap(Arcs);
  std::vector<InsertRecord>(1).swap(Inserts);
  std::vector<AttdefRecord>(1).swap(Attdefs);
  std::vector<AttribRecord>(1).swap(Attribs);
  std::vector<PolylineRecord>(1).swap(Polylines);
  std::vector<Point3D>(1).swap(Vertices);
  ClearPolyPoints();
  ClearIntersPoints();
  InBlockDef = kFalse;
  openBlock_ = 0;
  // The tables were replaced, so positions cached in the name indexes no longer apply.
  ReindexTables();

  CoordFormat = "0.000";

  const std::optional<PrinterPage> page = host_->CurrentPrinter();
  if (!page) {
    host_->ShowMessage(T("Hệ thống chưa cài đặt máy in !!!"));
    host_->EndProgram();
    return false;
  }
  PlotSettings.DeviceName = page->deviceName;
  // Converts the printable size from pixels to twips, then to millimetres at 567 twips per
  // centimetre; the height loses two pixels first. Example: 1000 pixels at 15 twips is 15000
  // twips, about 26.5 cm, or about 265 mm.
  PlotSettings.PaperHeight =
      static_cast<float>((page->printableHeight - 2) * page->twipsPerPixelY / 567 * 10);
  PlotSettings.PaperWidth =
      static_cast<float>(page->printableWidth * page->twipsPerPixelX / 567 * 10);
  PlotSettings.AreaMode = 0;
  PlotSettings.Fit = -1;
  PlotSettings.Units = 6;
  PlotSettings.DrawingUnits = 1;
  PlotSettings.PrintUnits = 1;
  PlotSettings.OffsetX = 0;
  PlotSettings.OffsetY = 0;

  SetDefaultPalette();
  DisplayReset(*this);
  CurrentEntity.Index = 0;
  return true;
}

}  // namespace qv::draw
