// The entity routines: one call, one finished entity in the store.
#include "entity_routines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tcvn3.h"

namespace qv::draw {
namespace {

// Each test starts from a fresh drawing made by InitKestDrawing, with one extra line type named
// DASHED so lookups by text have something to match.
class EntityRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(d.InitKestDrawing());
    d.LinetypeBuffer.Name = "DASHED";
    d.AddLinetype(d.LinetypeBuffer);
  }
  // Follows an entity header's Index into the Lines store; entity numbers count from 1, as
  // EntityCount and d.Entities[1] being the first added show.
  const LineRecord& LineOf(int32_t entity) const {
    return d.Lines[static_cast<size_t>(d.Entities[static_cast<size_t>(entity)].Index)];
  }
  NullDrawingHost host;
  Drawing d{&host};
};

TEST_F(EntityRoutinesTest, LineNamesItsLayerAndLinetypeByText) {
  // Layer and line type names match whatever their case, so the three calls share one new layer
  // and two of them find DASHED.
  AddLineEnt(d, "Frame", "dashed", 3, 1, 2, 3, 4);   // new layer, known line type any case
  AddLineEnt(d, "FRAME", "nothing", 256, 5, 6, 7, 8);  // same layer; unknown line type
  AddLineEnt(d, "frame", "DASHED", 1, 0, 0, 0, 0);
  // Two layers: the one present after InitKestDrawing plus "Frame"; the new layer takes index 2.
  EXPECT_EQ(d.LayerCount(), 2);
  ASSERT_EQ(d.EntityCount(), 3);
  const EntityHeader& a = d.Entities[1];
  EXPECT_EQ(a.Kind, kLine);
  EXPECT_EQ(a.Layer, 2);
  EXPECT_EQ(d.Linetypes[static_cast<size_t>(a.LineType)].Name, "DASHED");
  EXPECT_EQ(a.Color, 3);
  EXPECT_EQ(d.Entities[2].Layer, 2);
  // A line type name that matches nothing falls back to continuous rather than failing.
  EXPECT_EQ(d.Entities[2].LineType, kLinetypeContinuous);
  // (n, e) pairs: n is the drawing's Y, e its X.
  EXPECT_DOUBLE_EQ(LineOf(1).P1.X, 2);
  EXPECT_DOUBLE_EQ(LineOf(1).P1.Y, 1);
  EXPECT_DOUBLE_EQ(LineOf(1).P2.X, 4);
  EXPECT_DOUBLE_EQ(LineOf(1).P2.Y, 3);
}

// Rotation is stored in tenths of a degree: 12.25 gives 122 and 12.75 gives 128. A height that
// does not parse ("x") stores 0, and a justification name with no code ("Center") stores 0.
TEST_F(EntityRoutinesTest, TextFieldsStyleAndJustification) {
  struct Case {
    double rotation;
    int32_t tenths;
    const char* height;
    double storedHeight;
    const char* justification;
    int16_t code;
  };
  const Case cases[] = {{90, 900, "2.5", 2.5, "Tâm", 65},
                        {12.25, 122, "4", 4, "Giữa-Phải", 40},
                        {12.75, 128, "1.5", 1.5, "Giữa", 9},
                        {0, 0, "x", 0, "Center", 0}};
  // The current style's font is set before the first call, so the style created then takes it.
  d.CurrentStyleDef.FontName = ".vnarial";
  for (const Case& c : cases) {
    // The last two numbers are (n, e), so InsPoint.X receives 20 and AlignPoint.Y receives 10.
    AddTextEnt(d, T("Điểm"), c.height, "vnarial", T(c.justification), "khung", "KHUNG", 256,
               c.rotation, 10, 20);
    const TextRecord& t = d.Texts.back();
    EXPECT_EQ(t.Rotation, c.tenths);
    EXPECT_DOUBLE_EQ(t.Height, c.storedHeight);
    EXPECT_EQ(t.Justify, c.code) << c.justification;
    EXPECT_EQ(t.Text, T("Điểm"));
    EXPECT_DOUBLE_EQ(t.InsPoint.X, 20);
    EXPECT_DOUBLE_EQ(t.AlignPoint.Y, 10);
    EXPECT_FLOAT_EQ(t.WidthFactor, 1);
  }
  // The style was added once, upper-cased, with the font set beforehand.
  AddTextEnt(d, "a", "2", "VnArial", "", "0", "", 256, 0, 0, 0);
  // "vnarial" and "VnArial" name one style, so five calls still leave a single style.
  ASSERT_EQ(d.TextStyleCount(), 1);
  EXPECT_EQ(d.TextStyles[1].Name, "VNARIAL");
  EXPECT_EQ(d.TextStyles[1].FontName, ".vnarial");
  EXPECT_EQ(d.Texts.back().StyleIndex, 1);
  // An empty style name adds none and gives the STANDARD style.
  AddTextEnt(d, "b", "2", "", "", "0", "", 256, 0, 0, 0);
  EXPECT_EQ(d.TextStyleCount(), 1);
  EXPECT_EQ(d.Texts.back().StyleIndex, 0);
}

TEST_F(EntityRoutinesTest, CircleAndArc) {
  AddCircleEnt(d, "0", "", 256, 100, 200, 5);
  // A negative radius is stored as its size, so both circles have radius 5.
  AddCircleEnt(d, "0", "", 256, 100, 200, -5);
  for (int i : {1, 2}) {
    EXPECT_DOUBLE_EQ(d.Circles[static_cast<size_t>(i)].Centre.X, 200);
    EXPECT_DOUBLE_EQ(d.Circles[static_cast<size_t>(i)].Centre.Y, 100);
    EXPECT_DOUBLE_EQ(d.Circles[static_cast<size_t>(i)].Radius, 5);
  }
  // Expected: radius 10 and a quarter turn, with angles in radians from 0 to π/2.
  AddArcEnt(d, "0", "", 256, 0, 0, 0, 10, 10, 0);
  const ArcRecord& a = d.Arcs[1];
  EXPECT_DOUBLE_EQ(a.Radius, 10);
  EXPECT_NEAR(a.StartAngle, 0, 1e-12);
  EXPECT_NEAR(a.EndAngle, M_PI / 2, 1e-12);
  EXPECT_EQ(d.Entities.back().Kind, kArc);
}

TEST_F(EntityRoutinesTest, PolylineVerticesFromElementOne) {
  // Element 0 of each vector is skipped; with nothing after it, no entity and no layer are made.
  AddPolylineEnt(d, "Empty", "", 2, 0, {0}, {0});
  EXPECT_EQ(d.EntityCount(), 0);
  EXPECT_EQ(d.LayerCount(), 1);  // no layer created

  // Only element 1 is used: one vertex with X from the eastings (2) and Y from the northings (1).
  AddPolylineEnt(d, "P", "", 2, 0, {99, 1}, {99, 2});
  ASSERT_EQ(d.PolylineCount(), 1);
  EXPECT_EQ(d.Polylines[1].LastVertex - d.Polylines[1].FirstVertex + 1, 1);
  EXPECT_DOUBLE_EQ(d.Vertices[1].X, 2);
  EXPECT_DOUBLE_EQ(d.Vertices[1].Y, 1);

  // Four entries give three vertices (elements 1 to 3); the width argument 3 shows up as the
  // header's Color and the flag 1 as its Flags.
  AddPolylineEnt(d, "P", "", 3, 1, {0, 1, 2, 3}, {0, 10, 20, 30});
  EXPECT_EQ(d.Entities.back().Kind, kPolyline);
  EXPECT_EQ(d.Entities.back().Flags, 1);
  EXPECT_EQ(d.Entities.back().Color, 3);
  const PolylineRecord& p = d.Polylines[2];
  EXPECT_EQ(p.LastVertex - p.FirstVertex + 1, 3);  // the last vertex is not repeated
  EXPECT_DOUBLE_EQ(d.Vertices[static_cast<size_t>(p.LastVertex)].X, 30);
  // Eastings shorter than the northings: only the pairs both hold.
  AddPolylineEnt(d, "P", "", 3, 0, {0, 1, 2, 3}, {0, 10});
  EXPECT_EQ(d.Polylines[3].LastVertex - d.Polylines[3].FirstVertex + 1, 1);
}

// Each symbol is built from plain line entities, one per stroke, centred on the given point.
TEST_F(EntityRoutinesTest, SymbolsAreSeparateLines) {
  struct End {
    double n1, e1, n2, e2;
  };
  const double s3 = std::sqrt(3.0);
  struct Case {
    void (*add)(Drawing&, std::string_view, std::string_view, int16_t, double, double, double);
    double size;
    std::vector<End> lines;
  };
  // Cross and square use half the size (2 for size 4). The triangle has side equal to the size:
  // for 6, its corners (−√3, ±3) and (2√3, 0) lie 6 apart, with the apex pointing north.
  const Case cases[] = {
      {AddCrossSymbol, 4, {{-2, 0, 2, 0}, {0, -2, 0, 2}}},
      {AddSquareSymbol, 4, {{-2, 2, 2, 2}, {-2, -2, 2, -2}, {2, -2, 2, 2}, {-2, -2, -2, 2}}},
      {AddSquareSymbol, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
      {AddTriangleSymbol, 6, {{-s3, 3, 2 * s3, 0}, {-s3, -3, 2 * s3, 0}, {-s3, -3, -s3, 3}}},
  };
  for (const Case& c : cases) {
    // The symbol's lines are appended in order after the existing entities, so stroke k is entity
    // before + 1 + k.
    const int32_t before = d.EntityCount();
    c.add(d, "Sym", "", 256, 0, 0, c.size);
    ASSERT_EQ(d.EntityCount() - before, static_cast<int32_t>(c.lines.size()));
    for (size_t k = 0; k < c.lines.size(); ++k) {
      const LineRecord& l = LineOf(before + 1 + static_cast<int32_t>(k));
      EXPECT_NEAR(l.P1.Y, c.lines[k].n1, 1e-12);
      EXPECT_NEAR(l.P1.X, c.lines[k].e1, 1e-12);
      EXPECT_NEAR(l.P2.Y, c.lines[k].n2, 1e-12);
      EXPECT_NEAR(l.P2.X, c.lines[k].e2, 1e-12);
    }
  }
}

}  // namespace
}  // namespace qv::draw
