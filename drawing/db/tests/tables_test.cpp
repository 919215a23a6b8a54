/*
 * Tests the drawing's tables after InitKestDrawing: the default colour palette, the fixed text
 * style, line types and layer, the plot settings taken from the host's printer page, name lookups
 * and appends, renumbering when the text style table is replaced, and how an entity's colour and
 * line type are resolved. Each fixture test builds a Drawing on a RecordingDrawingHost and resets
 * it first. The host-only tests change the host's fonts, printer or clock before calling in, then
 * read back the messages and status texts it recorded.
 */
#include <gtest/gtest.h>

#include "drawing.h"
#include "recording_drawing_host.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

// Packs a colour the way the palette stores it, red in the low byte and blue in the third:
// Rgb(255, 63, 0) is 255 + 63 * 256 = 16383.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r + 256 * g + 65536 * b; }

// host is declared before d so it is constructed first; d is handed its address when d is built.
class TablesTest : public ::testing::Test {
 protected:
  // Every fixture test starts from a freshly reset drawing. The reset needs the host's default
  // printer page, because with no printer it fails, as a later test shows.
  void SetUp() override { ASSERT_TRUE(d.InitKestDrawing()); }
  RecordingDrawingHost host;
  Drawing d{&host};
};

// Samples of the default palette, entry 256 included, each compared after packing with Rgb.
TEST_F(TablesTest, DefaultPalette) {
  const struct {
    int entry;
    uint32_t r, g, b;
  } cases[] = {
      {0, 255, 255, 255},  {1, 255, 0, 0},      {7, 255, 255, 255},  {8, 144, 144, 144},
      {9, 255, 255, 255},  {10, 255, 0, 0},     {11, 255, 64, 64},   {20, 255, 63, 0},
      {21, 255, 127, 64},  {22, 204, 51, 0},    {29, 115, 79, 64},   {62, 154, 204, 0},
      {105, 64, 217, 39},  {130, 0, 255, 255},  {164, 0, 40, 103},   {188, 15, 1, 51},
      {198, 26, 0, 50},    {240, 255, 0, 66},   {249, 115, 64, 78},  {250, 51, 51, 51},
      {251, 102, 102, 102}, {252, 153, 153, 153}, {253, 204, 204, 204}, {254, 255, 255, 255},
      {255, 192, 192, 192}, {256, 255, 255, 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(d.ColorPalette[c.entry], Rgb(c.r, c.g, c.b)) << "entry " << c.entry;
  }
  // A reset brings the default table back.
  d.ColorPalette[20] = 0;
  // Resetting again writes the default back over the changed entry 20.
  ASSERT_TRUE(d.InitKestDrawing());
  EXPECT_EQ(d.ColorPalette[20], Rgb(255, 63, 0));
}

TEST_F(TablesTest, ResetBuildsTheFixedEntriesAndDefaults) {
  // Each count is the highest index in use: after a reset, text style 0, line types 0 to 2 and
  // layer 1 are present.
  ASSERT_EQ(d.TextStyleCount(), 0);
  EXPECT_EQ(d.TextStyles[0].Name, "STANDARD");
  EXPECT_EQ(d.TextStyles[0].FontName, ".vnarial");
  EXPECT_FLOAT_EQ(d.TextStyles[0].Height, 0.2f);
  ASSERT_EQ(d.LinetypeCount(), 2);
  // The three fixed line types share flags 64, the solid description and no pattern elements.
  const char* fixed[] = {"BYLAYER", "BYBLOCK", "CONTINUOUS"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d.Linetypes[i].Name, fixed[i]);
    EXPECT_EQ(d.Linetypes[i].Flags, 64);
    EXPECT_EQ(d.Linetypes[i].Description, "Solid line");
    EXPECT_EQ(d.Linetypes[i].ElementCount, 0);
  }
  ASSERT_EQ(d.LayerCount(), 1);
  EXPECT_EQ(d.Layers[1].Name, "0");
  EXPECT_EQ(d.Layers[1].Color, 7);
  EXPECT_EQ(d.Layers[1].LineType, 2);
  EXPECT_EQ(d.Layers[1].Flags, kLayerOn);
  // The reset makes layer 1 and line type 2, CONTINUOUS, current with colour 7, which are the
  // values layer "0" holds.
  EXPECT_EQ(d.CurrentLayer, 1);
  EXPECT_EQ(d.CurrentLinetype, 2);
  EXPECT_EQ(d.CurrentColor, 7);
  EXPECT_EQ(d.CoordFormat, "0.000");
  EXPECT_EQ(d.CurrentText.Justify, 17);
  EXPECT_EQ(d.CurrentText.Height, 2);
  EXPECT_EQ(d.InsertParams.InsertScaleX, 1);
  EXPECT_FLOAT_EQ(d.Params.ZoomFactor, 1.5f);
  EXPECT_EQ(d.Params.OffsetDistance, 1);

  // Plot settings from the printer's page: A4 at 96 dpi is 210 x 297 mm.
  EXPECT_EQ(d.PlotSettings.DeviceName, "PDF");
  EXPECT_NEAR(d.PlotSettings.PaperWidth, 794 * 15 / 567.0 * 10, 1e-3);
  EXPECT_NEAR(d.PlotSettings.PaperHeight, 1121 * 15 / 567.0 * 10, 1e-3);
  EXPECT_EQ(d.PlotSettings.Fit, -1);
  EXPECT_EQ(d.PlotSettings.Units, 6);
  EXPECT_EQ(d.PlotSettings.AreaMode, 0);
  EXPECT_EQ(d.PlotSettings.PrintUnits, 1);
  EXPECT_EQ(d.PlotSettings.DrawingUnits, 1);

  // Everything added before goes with the next reset; the command values that are
  // not reset stay.
  d.GetOrAddLayer("Extra");
  // Adds a line entity so that the reset below can be seen emptying both the entity table and the
  // line table.
  d.DefObjToLayer(kLine, 2, 2, 256);
  d.AddEnt(kLine, 0);
  d.Params.DivideCount = 5;
  d.Params.CurrentBlockName = "B";
  ASSERT_TRUE(d.InitKestDrawing());
  EXPECT_EQ(d.LayerCount(), 1);
  EXPECT_EQ(d.EntityCount(), 0);
  EXPECT_EQ(d.LineCount(), 0);
  // The layer added before the reset is gone, so the same name is added again at index 2.
  EXPECT_EQ(d.GetOrAddLayer("Extra"), 2);
  // DivideCount and CurrentBlockName are command values that the reset leaves as they were.
  EXPECT_EQ(d.Params.DivideCount, 5);
  EXPECT_EQ(d.Params.CurrentBlockName, "B");
  // A reset with every font present and a printer available reports nothing and leaves the program
  // running.
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.programEnds, 0);
}

// GetOrAddLayer matches names regardless of case and keeps the spelling of the first call. A new
// layer takes colour 7, line type 2 and the on flag.
TEST_F(TablesTest, LookupsAfterAReset) {
  EXPECT_EQ(d.GetOrAddLayer("New"), 2);
  EXPECT_EQ(d.GetOrAddLayer("NEW"), 2);
  EXPECT_EQ(d.LayerCount(), 2);
  EXPECT_EQ(d.Layers[2].Name, "New");
  EXPECT_EQ(d.Layers[2].Color, 7);
  EXPECT_EQ(d.Layers[2].LineType, 2);
  EXPECT_EQ(d.Layers[2].Flags, kLayerOn);
  EXPECT_EQ(d.GetOrAddLayer("0"), 1);

  // Text styles are found by style name, ignoring case. A font name does not match, and an empty
  // or unknown name gives -1.
  EXPECT_EQ(d.FindTextStyle("standard"), 0);
  EXPECT_EQ(d.FindTextStyle(""), -1);
  EXPECT_EQ(d.FindTextStyle("vnarial"), -1);
  EXPECT_EQ(d.FindLinetype("  continuous"), 2);  // not found: the argument is not trimmed
  EXPECT_EQ(d.FindLinetype("Continuous"), 2);
  // Line type lookup ignores case. A name not in the table yields 2, the CONTINUOUS entry, as
  // DASHED shows, whereas FindTextStyle and FindBlock give -1.
  EXPECT_EQ(d.FindLinetype("bylayer"), 0);
  EXPECT_EQ(d.FindLinetype("BYBLOCK"), 1);
  EXPECT_EQ(d.FindLinetype("DASHED"), 2);
  EXPECT_EQ(d.FindBlock("B"), -1);
}

// AddTextStyle upper-cases the name in the caller's record before storing it. It appends only a
// name not already present and refuses an empty name, and a duplicate does not overwrite the
// stored entry's font.
TEST_F(TablesTest, TextStylesAndLinetypesAreAppendedOnce) {
  TextStyleRecord style{"vnarialh", ".vnarialh", 2.5f, 1, 0};
  d.AddTextStyle(style);
  EXPECT_EQ(style.Name, "VNARIALH");
  ASSERT_EQ(d.TextStyleCount(), 1);
  EXPECT_EQ(d.TextStyles[1].Name, "VNARIALH");
  EXPECT_EQ(d.FindTextStyle("VnArialH"), 1);
  TextStyleRecord again{"VNARIALH", "other", 1, 1, 0};
  d.AddTextStyle(again);
  TextStyleRecord unnamed{"", "x", 1, 1, 0};
  d.AddTextStyle(unnamed);
  EXPECT_EQ(d.TextStyleCount(), 1);
  EXPECT_EQ(d.TextStyles[1].FontName, ".vnarialh");

  // Fixed names are refused and leave the buffer as it was.
  d.LinetypeBuffer.Name = "BYLAYER";
  d.LinetypeBuffer.Description = "kept";
  d.AddLinetype(d.LinetypeBuffer);
  EXPECT_EQ(d.LinetypeCount(), 2);
  EXPECT_EQ(d.LinetypeBuffer.Description, "kept");

  LinetypeRecord lt;
  lt.Name = "Continuous";  // equals CONTINUOUS only when case is ignored: a new entry
  d.AddLinetype(lt);
  EXPECT_EQ(d.LinetypeCount(), 3);
  EXPECT_EQ(d.Linetypes[3].Name, "Continuous");
  // After a successful append, the shared LinetypeBuffer is left blank under the name CONTINUOUS,
  // whatever it held before.
  EXPECT_EQ(d.LinetypeBuffer.Name, "CONTINUOUS");
  EXPECT_EQ(d.LinetypeBuffer.Description, "");

  // A name with surrounding spaces is still found as "dashed", and adding DASHED afterwards counts
  // as the same entry.
  lt.Name = " Dashed ";
  d.AddLinetype(lt);
  EXPECT_EQ(d.FindLinetype("dashed"), 4);
  lt.Name = "DASHED";
  d.AddLinetype(lt);
  EXPECT_EQ(d.LinetypeCount(), 4);
}

// A new style table, such as the style dialog makes by deleting a style (the last
// one moves into its place): every number that pointed at a style follows it,
// numbers of a style gone fall back to STANDARD, numbers outside the table stay.
TEST_F(TablesTest, ReplacingTheTextStylesRenumbersWhatPointsIntoTheTable) {
  for (const char* name : {"A", "B", "C"}) {
    TextStyleRecord s{name, "f", 1, 1, 0};
    d.AddTextStyle(s);
  }
  // Makes one text entity for each style index 0 to 3, set through CurrentText before each AddEnt.
  // The current attdef, the current attrib and a line type's style slots also point into the
  // table.
  const int16_t styles[] = {0, 1, 2, 3};
  for (int16_t style : styles) {
    d.DefObjToLayer(kText, 1, 2, 7);
    d.CurrentText.StyleIndex = style;
    d.AddEnt(kText, 0);
  }
  d.CurrentText.StyleIndex = 3;
  d.CurrentAttdef.StyleIndex = 1;
  d.CurrentAttrib.StyleIndex = 2;
  LinetypeRecord lt;
  lt.Name = "TEXTED";
  lt.ElementCount = 3;
  lt.StyleIndex[1] = 3;
  lt.StyleIndex[2] = -1;
  lt.StyleIndex[3] = 1;
  d.AddLinetype(lt);

  // Builds the new table the way a delete would: C moves into slot 1 and the last slot is dropped,
  // giving STANDARD, C, B.
  std::vector<TextStyleRecord> table = d.TextStyles;
  table[1] = table[3];
  table.pop_back();
  // The second argument names, for each new slot, the old index it came from. The returned map
  // goes the other way, from old to new, and a style with no new slot maps to 0: old 1 (A) is
  // gone, and old 3 (C) becomes 1.
  const std::vector<int32_t> map = d.ReplaceTextStyles(table, {0, 3, 2});
  EXPECT_EQ(map, (std::vector<int32_t>{0, 0, 2, 1}));
  // An index past the end of the map is returned unchanged.
  EXPECT_EQ(RemapTextStyle(map, 99), 99);
  ASSERT_EQ(d.TextStyleCount(), 2);
  EXPECT_EQ(d.TextStyles[1].Name, "C");
  EXPECT_EQ(d.TextStyles[2].Name, "B");
  EXPECT_EQ(d.FindTextStyle("C"), 1);
  EXPECT_EQ(d.FindTextStyle("A"), -1);
  const int16_t expected[] = {0, 0, 2, 1};
  // Texts that pointed at 0, 1, 2, 3 now point at 0, 0, 2, 1.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.Texts[i + 1].StyleIndex, expected[i]) << i;
  EXPECT_EQ(d.CurrentText.StyleIndex, 1);
  EXPECT_EQ(d.CurrentAttdef.StyleIndex, 0);
  EXPECT_EQ(d.CurrentAttrib.StyleIndex, 2);
  // Line type style slots are renumbered too, and -1, which names no style, stays -1.
  const LinetypeRecord& kept = d.Linetypes[d.FindLinetype("TEXTED")];
  EXPECT_EQ(kept.StyleIndex[1], 1);
  EXPECT_EQ(kept.StyleIndex[2], -1);
  EXPECT_EQ(kept.StyleIndex[3], 0);

  // The last entry goes and a new style takes its place: what pointed at the style
  // gone falls back to STANDARD, not to the newcomer.
  table = d.TextStyles;
  table[2] = TextStyleRecord{"D", "f", 1, 1, 0};
  // -1 marks a slot with no old style. B, old index 2, is in no slot, so its text falls back to 0
  // while C keeps 1.
  d.ReplaceTextStyles(table, {0, 1, -1});
  EXPECT_EQ(d.Texts[3].StyleIndex, 0);
  EXPECT_EQ(d.Texts[4].StyleIndex, 1);
  EXPECT_EQ(d.FindTextStyle("D"), 2);
  EXPECT_EQ(d.FindTextStyle("B"), -1);
  EXPECT_EQ(d.TextStyleCount(), 2);
}

// SetLayer takes the name, line type, colour and flags. A negative colour is stored as its
// magnitude with the layer off, and a positive colour turns the layer back on.
TEST_F(TablesTest, LayersTakeColourLinetypeAndFlags) {
  d.SetLayer("0", 2, -3, 4);
  EXPECT_EQ(d.Layers[1].Color, 3);
  EXPECT_EQ(d.Layers[1].Flags, 0);
  d.SetLayer("0", 2, 5, 0);  // a positive colour turns the layer on
  EXPECT_EQ(d.Layers[1].Flags, kLayerOn);
  d.SetLayer("lop", 1.5, 2.5, 1);  // halves to even
  EXPECT_EQ(d.LayerCount(), 2);
  EXPECT_EQ(d.Layers[2].LineType, 2);
  EXPECT_EQ(d.Layers[2].Color, 2);
  EXPECT_EQ(d.Layers[2].Flags, kLayerOn | kLayerFrozen);
  d.SetLayer("LOP", 0, 9, 4);  // updates the first match, keeps its name
  EXPECT_EQ(d.LayerCount(), 2);
  EXPECT_EQ(d.Layers[2].Name, "lop");
  EXPECT_EQ(d.Layers[2].Color, 9);

  // Values outside the tables are not stored as they are.
  d.SetLayer("bad", 99, 300, 4);
  // Line type 99 falls back to 2 and colour 300 falls back to 7.
  EXPECT_EQ(d.Layers[3].LineType, 2);
  EXPECT_EQ(d.Layers[3].Color, 7);

  // A layer renamed in place is found under its new name.
  d.Layers[3].Name = "Renamed";
  // Name is assigned directly and then ReindexTables is called. Afterwards the new name finds
  // layer 3 and the old name adds a layer 4.
  d.ReindexTables();
  EXPECT_EQ(d.GetOrAddLayer("renamed"), 3);
  EXPECT_EQ(d.GetOrAddLayer("bad"), 4);
}

// Block lookup is case-sensitive. A name is usable only if it is non-empty, is not already a block
// under that exact spelling and is not one of the two space names.
TEST_F(TablesTest, BlocksAreFoundByTheirExactName) {
  d.CurrentBlock.Name = "MOC";
  d.AddEnt(kBlock, 0);
  d.AddEnt(kEndBlk, 0);
  EXPECT_EQ(d.FindBlock("MOC"), 1);
  EXPECT_EQ(d.FindBlock("moc"), -1);
  EXPECT_FALSE(d.IsUsableBlockName("MOC"));
  EXPECT_TRUE(d.IsUsableBlockName("moc"));
  EXPECT_FALSE(d.IsUsableBlockName(""));
  EXPECT_FALSE(d.IsUsableBlockName("*MODEL_SPACE"));
  EXPECT_FALSE(d.IsUsableBlockName("*PAPER_SPACE"));
}

TEST_F(TablesTest, ColourAndLinetypeOfTheCurrentEntity) {
  // Layer 2, "Red", gets colour 1 and line type 3, the DASHED entry added next. Colour 256 and
  // line type 0 defer to the entity's layer, and colour 0 reads palette entry 0. A missing layer
  // or an out-of-range number falls back to white and line type 2.
  d.SetLayer("Red", 2, 1, 4);
  d.LinetypeBuffer.Name = "DASHED";
  d.AddLinetype(d.LinetypeBuffer);
  d.Layers[2].LineType = 3;
  const struct {
    int16_t layer, color, linetype;
    uint32_t rgb;
    int32_t resolvedLinetype;
  } cases[] = {
      {1, 256, 0, Rgb(255, 255, 255), 2},  // layer "0": white, CONTINUOUS
      {2, 256, 0, Rgb(255, 0, 0), 3},      // through layer "Red"
      {2, 0, 1, Rgb(255, 255, 255), 1},    // BYBLOCK: entry 0, line type 1 unresolved
      {2, 20, 2, Rgb(255, 63, 0), 2},
      {9, 256, 0, Rgb(255, 255, 255), 2},  // no such layer: the defaults
      {1, 999, 77, Rgb(255, 255, 255), 2}, // numbers outside the tables: the defaults
  };
  for (const auto& c : cases) {
    d.CurrentEntity.Layer = c.layer;
    d.CurrentEntity.Color = c.color;
    d.CurrentEntity.LineType = c.linetype;
    EXPECT_EQ(d.EntityColorRgb(), c.rgb) << c.layer << " " << c.color;
    EXPECT_EQ(d.EntityLinetype(), c.resolvedLinetype) << c.layer << " " << c.linetype;
  }
}

TEST(TablesHostTest, MissingFontsAndPrinter) {
  RecordingDrawingHost host;
  Drawing d(&host);
  host.missingFonts = {".vnarial"};
  // A font missing on screen at reset gives one message naming it, yet the reset still succeeds.
  ASSERT_TRUE(d.InitKestDrawing());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], T("Màn hình chưa có font: ") + "\r\n.vnarial\r\n" +
                                  T("Hãy cài đặt font này từ Control Panel !"));
  host.messages.clear();
  host.missingFonts = {"A", "C"};
  // Of these three calls only the printer one reports, listing each missing face on its own line.
  // "Other" reports nothing even though A is missing, and "Screen" finds B present.
  d.CheckFonts("Printer", {"A", "B", "C"});
  d.CheckFonts("Other", {"A"});
  d.CheckFonts("Screen", {"B"});
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], T("Máy in chưa có font: ") + "\r\nA\r\nC\r\n" +
                                  T("Hãy cài đặt font này từ Control Panel !"));

  host.messages.clear();
  host.missingFonts.clear();
  host.printer.reset();
  // With no printer the reset fails, reports it, and asks the host to end the program, once.
  EXPECT_FALSE(d.InitKestDrawing());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], T("Hệ thống chưa cài đặt máy in !!!"));
  EXPECT_EQ(host.programEnds, 1);
}

TEST(TablesHostTest, StatusAndElapsedTime) {
  RecordingDrawingHost host;
  Drawing d(&host);
  host.clock = 100.123;
  float start = 100.0f;
  std::string text = " Convert ";
  // ShowElapsedTime appends ", ", the seconds since start to two decimals and a suffix. It stores
  // the clock in start and posts the text as the status: 100.123 - 100 gives 0.12.
  d.ShowElapsedTime(text, start);
  EXPECT_EQ(text, " Convert , 0.12" + T(" giây"));
  EXPECT_FLOAT_EQ(start, 100.123f);
  // Across midnight the time still counts forward.
  host.clock = 1.5;
  // From 86399 to 1.5 the day's 86400 seconds are added back: 1.5 + 86400 - 86399 = 2.5.
  start = 86399.0f;
  text = "Draw";
  d.ShowElapsedTime(text, start);
  EXPECT_EQ(text, "Draw, 2.50" + T(" giây"));
  ASSERT_EQ(host.statusTexts.size(), 2u);
  EXPECT_EQ(host.statusTexts[1], text);
}

}  // namespace
}  // namespace qv::draw
