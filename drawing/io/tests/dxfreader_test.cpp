/*
 * Tests the DXF reader against files the program's own writer makes, small ASCII texts built in
 * each test, and fixture files from another writer in ASCII and binary. Each test makes a Drawing
 * on a RecordingDrawingHost and calls InitKestDrawing, then ReadDxfBytes or OpenDXF. It checks the
 * DxfReadResult (complete, opened, message, view) against the drawing's tables and entity records.
 * Layers, entities and records are counted from 1, and back() gives the newest record.
 * ApplyDxfView carries a read view into the display, and the host's messages show what OpenDXF
 * reported.
 */
#include "dxfreader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../../db/tests/recording_drawing_host.h"
#include "dxfwriter.h"
#include "resultpath.h"
#include "sample_drawing.h"
#include "tcvn3.h"
#include "test_support.h"
#include "savejob.h"

namespace qv::draw {
namespace {

using testing::FixtureBytes;

std::string Layer(const Drawing& d, int i) { return d.Layers[static_cast<size_t>(i)].Name; }

// Compares each coordinate separately within tol, and what labels any failure with the entity or
// point it came from.
void ExpectPoint(const Point3D& a, const Point3D& b, double tol, const std::string& what) {
  EXPECT_NEAR(a.X, b.X, tol) << what;
  EXPECT_NEAR(a.Y, b.Y, tol) << what;
  EXPECT_NEAR(a.Z, b.Z, tol) << what;
}

// Written and read back: the same entities in the same order with the same
// geometry and line types, except what the file does not carry (attribute
// definitions, handles). Layers keep their states, texts their width factors and
// styles their heights and width factors.
TEST(DxfReader, WriterRoundTrip) {
  RecordingDrawingHost host;
  Drawing a(&host), b(&host);
  testing::BuildEveryKindDrawing(a);
  // The four values are written as the header's extents and limits. They read back into r.view as
  // ExtMinX -3, LimMaxX 100.125 and ExtMaxY 60.
  const std::string bytes = BuildDxfR14({-3, -7.25, 100.125, 60}, a);
  // The target drawing is reset before reading, as every test here does, so it holds only the
  // reset tables and what the file adds.
  b.InitKestDrawing();
  const DxfReadResult r = ReadDxfBytes(b, bytes, "every_kind.dxf");
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.message, "");
  EXPECT_EQ(r.view.ExtMinX, -3);
  EXPECT_EQ(r.view.ExtMaxY, 60);
  EXPECT_EQ(r.view.LimMaxX, 100.125);

  auto expected = testing::KindCounts(a);
  expected.erase("ATTDEF");
  EXPECT_EQ(testing::KindCounts(b), expected);

  ASSERT_EQ(b.LayerCount(), a.LayerCount());
  for (int i = 1; i <= a.LayerCount(); ++i) {
    EXPECT_EQ(Layer(b, i), Layer(a, i));
    // A layer written with a negative colour reads back with the positive colour; whether it is on
    // stays in Flags.
    EXPECT_EQ(b.Layers[i].Color, std::abs(a.Layers[i].Color));
    EXPECT_EQ(b.Layers[i].Flags, a.Layers[i].Flags) << Layer(a, i);
    EXPECT_EQ(b.Linetypes[b.Layers[i].LineType].Name, a.Linetypes[a.Layers[i].LineType].Name);
  }
  ASSERT_EQ(b.LinetypeCount(), a.LinetypeCount());
  for (int i = 3; i <= a.LinetypeCount(); ++i) {
    EXPECT_EQ(b.Linetypes[i].Name, a.Linetypes[i].Name);
    EXPECT_EQ(b.Linetypes[i].ElementCount, a.Linetypes[i].ElementCount);
    EXPECT_EQ(b.Linetypes[i].PatternLength, a.Linetypes[i].PatternLength);
    for (int k = 1; k <= a.Linetypes[i].ElementCount; ++k) EXPECT_EQ(b.Linetypes[i].Dash[k], a.Linetypes[i].Dash[k]);
  }
  ASSERT_EQ(b.TextStyleCount(), a.TextStyleCount());
  // Text styles are compared from index 0, unlike the layers and line types.
  for (int i = 0; i <= a.TextStyleCount(); ++i) {
    const TextStyleRecord& s = a.TextStyles[i];
    const TextStyleRecord& t = b.TextStyles[i];
    EXPECT_EQ(t.Name, s.Name);
    EXPECT_EQ(t.FontName, s.FontName) << s.Name;
    EXPECT_EQ(t.Height, s.Height) << s.Name;
    EXPECT_EQ(t.WidthFactor, s.WidthFactor) << s.Name;
  }
  EXPECT_EQ(b.TextStyles[1].Name, "VN");
  EXPECT_EQ(b.TextStyles[1].Height, 2.75f);
  EXPECT_EQ(b.TextStyles[1].WidthFactor, 0.8f);
  ASSERT_EQ(b.BlockCount(), 1);
  EXPECT_EQ(b.Blocks[1].Name, "B1");
  ExpectPoint(b.Blocks[1].BasePoint, a.Blocks[1].BasePoint, 0, "base");
  // Block B1 holds two entities, so LastEntity exceeds FirstEntity by 1.
  EXPECT_EQ(b.Blocks[1].LastEntity - b.Blocks[1].FirstEntity, 1);

  // Model space, entity by entity, erased entities and ATTDEF left out.
  std::vector<const EntityHeader*> written;
  // The written list mirrors what the writer puts into the file, in order. The read drawing's
  // entity e must therefore match written[e - 1].
  for (int e = 1; e <= a.EntityCount(); ++e)
    if (a.Entities[e].Status != kErased && a.Entities[e].Kind != kAttdef) written.push_back(&a.Entities[e]);
  ASSERT_EQ(static_cast<int>(written.size()), b.EntityCount());
  for (int e = 1; e <= b.EntityCount(); ++e) {
    const EntityHeader& x = *written[static_cast<size_t>(e - 1)];
    const EntityHeader& y = b.Entities[e];
    const std::string what = "entity " + std::to_string(e);
    ASSERT_EQ(y.Kind, x.Kind) << what;
    EXPECT_EQ(Layer(b, y.Layer), Layer(a, x.Layer)) << what;
    EXPECT_EQ(y.Color, x.Color) << what;
    EXPECT_EQ(y.Flags, x.Flags) << what;
    EXPECT_EQ(b.Linetypes[y.LineType].Name, a.Linetypes[x.LineType].Name) << what;
    switch (x.Kind) {
      case kLine:
        ExpectPoint(b.Lines[y.Index].P1, a.Lines[x.Index].P1, 0, what);
        ExpectPoint(b.Lines[y.Index].P2, a.Lines[x.Index].P2, 0, what);
        // For lines the line type index must match too, not only the line type's name.
        EXPECT_EQ(y.LineType, x.LineType) << what;
        break;
      case kPoint:
        ExpectPoint(b.Points[y.Index], a.Points[x.Index], 0, what);
        break;
      case kCircle:
        ExpectPoint(b.Circles[y.Index].Centre, a.Circles[x.Index].Centre, 0, what);
        EXPECT_EQ(b.Circles[y.Index].Radius, a.Circles[x.Index].Radius) << what;
        break;
      case kArc:
        ExpectPoint(b.Arcs[y.Index].Centre, a.Arcs[x.Index].Centre, 0, what);
        // Arc radius and angles may move by up to 1e-6 on the way through the file; other geometry
        // here must match exactly.
        EXPECT_NEAR(b.Arcs[y.Index].Radius, a.Arcs[x.Index].Radius, 1e-6) << what;
        EXPECT_NEAR(b.Arcs[y.Index].StartAngle, a.Arcs[x.Index].StartAngle, 1e-6) << what;
        EXPECT_NEAR(b.Arcs[y.Index].EndAngle, a.Arcs[x.Index].EndAngle, 1e-6) << what;
        break;
      case kText: {
        const TextRecord& s = a.Texts[x.Index];
        const TextRecord& t = b.Texts[y.Index];
        ExpectPoint(t.AlignPoint, s.AlignPoint, 0, what);
        EXPECT_EQ(t.Text, s.Text) << what;
        EXPECT_EQ(t.Height, s.Height) << what;
        EXPECT_EQ(t.WidthFactor, s.WidthFactor) << what;
        EXPECT_EQ(t.Rotation, s.Rotation) << what;
        EXPECT_EQ(t.StyleIndex, s.StyleIndex) << what;
        // A code without a name is written as left-baseline.
        EXPECT_EQ(t.Justify, s.Justify == 5 ? 17 : s.Justify) << what;
        break;
      }
      case kInsert: {
        const InsertRecord& s = a.Inserts[x.Index];
        const InsertRecord& t = b.Inserts[y.Index];
        ExpectPoint(t.InsPoint, s.InsPoint, 0, what);
        EXPECT_EQ(t.BlockIndex, s.BlockIndex);
        EXPECT_EQ(t.ScaleX, s.ScaleX);
        EXPECT_EQ(t.ScaleY, s.ScaleY);
        // Insert rotation is compared within 1e-12 rather than exactly.
        EXPECT_NEAR(t.Rotation, s.Rotation, 1e-12);
        break;
      }
      case kPolyline: {
        const PolylineRecord& s = a.Polylines[x.Index];
        const PolylineRecord& t = b.Polylines[y.Index];
        ASSERT_EQ(t.LastVertex - t.FirstVertex, s.LastVertex - s.FirstVertex) << what;
        for (int v = 0; v <= s.LastVertex - s.FirstVertex; ++v)
          ExpectPoint(b.Vertices[t.FirstVertex + v], a.Vertices[s.FirstVertex + v], 0, what);
        break;
      }
      default:
        break;
    }
  }
}

// One entity in an ENTITIES section; the check reads the drawing afterwards.
struct EntityCase {
  // Labels the case in failure output and in the scoped trace.
  const char* name;
  const char* groups;  // code and value lines of the entity, LF ended
  std::function<void(const Drawing&)> check;
};

// Wraps the groups in an ENTITIES section and the closing EOF group, so a reading that stops early
// shows as an incomplete result.
std::string EntitiesFile(const std::string& groups) {
  return "  0\nSECTION\n  2\nENTITIES\n" + groups + "  0\nENDSEC\n  0\nEOF\n";
}

TEST(DxfReader, EntityCases) {
  // Justify adds the two values JustificationFromDxf gives. 72=1 with 73=0 gives 64 + 1 = 65, 72=4
  // alone gives 8 + 1 = 9, and neither group gives 16 + 1 = 17.
  const EntityCase cases[] = {
      {"text 72=1 73=0", "0\nTEXT\n10\n5\n20\n6\n30\n7\n72\n1\n73\n0\n",
       [](const Drawing& d) { EXPECT_EQ(d.Texts.back().Justify, 65); }},
      {"text 72=4 only", "0\nTEXT\n72\n4\n", [](const Drawing& d) { EXPECT_EQ(d.Texts.back().Justify, 9); }},
      {"text without 72, 73; align point from the insertion point",
       "0\nTEXT\n10\n5\n20\n6\n30\n7\n50\n45\n",
       [](const Drawing& d) {
         const TextRecord& t = d.Texts.back();
         EXPECT_EQ(t.Justify, 17);
         ExpectPoint(t.AlignPoint, {5, 6, 7}, 0, "align");
         // A text rotation of 45 degrees reads back as 450, ten times the degrees.
         EXPECT_EQ(t.Rotation, 450);
       }},
      {"text whose group 11 is (0, 0)", "0\nTEXT\n10\n5\n20\n6\n11\n0\n21\n0\n",
       [](const Drawing& d) { EXPECT_EQ(d.Texts.back().AlignPoint.X, 5); }},
      {"insert 41 = 2 only", "0\nBLOCK\n2\nB\n0\nENDBLK\n0\nINSERT\n2\nB\n41\n2\n",
       [](const Drawing& d) {
         // With only group 41, ScaleY takes ScaleX's 2.
         EXPECT_EQ(d.Inserts.back().ScaleX, 2);
         EXPECT_EQ(d.Inserts.back().ScaleY, 2);
       }},
      {"insert 41 = 2, 42 = 3, 50 = 90; then one without 50",
       "0\nBLOCK\n2\nB\n0\nENDBLK\n0\nINSERT\n2\nB\n41\n2\n42\n3\n50\n90\n0\nINSERT\n2\nB\n",
       [](const Drawing& d) {
         EXPECT_EQ(d.Inserts[1].ScaleY, 3);
         // Degrees become radians with pi to 15 digits. The second insert has no group 50 and gets
         // 0, so a rotation is not carried from one insert to the next.
         EXPECT_EQ(d.Inserts[1].Rotation, 90 * 3.14159265358979 / 180);
         EXPECT_EQ(d.Inserts[2].Rotation, 0);
       }},
      {"arc 0 to 90", "0\nARC\n10\n0\n20\n0\n40\n10\n50\n0\n51\n90\n",
       [](const Drawing& d) {
         EXPECT_NEAR(d.Arcs.back().Radius, 10, 1e-12);
         EXPECT_NEAR(d.Arcs.back().StartAngle, 0, 1e-7);
         // The end angle of 90 degrees reads back as pi/2 radians.
         EXPECT_NEAR(d.Arcs.back().EndAngle, 3.14159265358979 / 2, 1e-7);
       }},
      {"circle", "0\nCIRCLE\n10\n1\n20\n2\n40\n3\n62\n1000\n",
       [](const Drawing& d) {
         EXPECT_EQ(d.Circles.back().Radius, 3);
         // DefPoint2 is left at the circle's rightmost point: centre X 1 plus radius 3 gives 4.
         EXPECT_EQ(d.DefPoint2.X, 4);
         EXPECT_EQ(d.Entities.back().Color, kColorByLayer);  // no such palette entry
       }},
      {"lwpolyline closed, three vertices", "0\nLWPOLYLINE\n8\nL1\n70\n1\n10\n1\n20\n2\n10\n3\n20\n4\n10\n5\n20\n6\n",
       [](const Drawing& d) {
         // Group 70=1 marks the polyline closed, and group 8 names layer L1, which the read adds.
         EXPECT_EQ(d.Entities.back().Flags, 1);
         EXPECT_EQ(Layer(d, d.Entities.back().Layer), "L1");
         const PolylineRecord& p = d.Polylines.back();
         EXPECT_EQ(p.LastVertex - p.FirstVertex, 2);
         // Three vertices span indices First to First + 2. The last vertex has no group 30, so its
         // Z is 0.
         ExpectPoint(d.Vertices[p.LastVertex], {5, 6, 0}, 0, "last vertex");
       }},
      {"insert of a missing block; its attributes join nothing",
       "0\nBLOCK\n2\nA\n70\n2\n0\nATTDEF\n2\nT\n0\nENDBLK\n0\nINSERT\n2\nA\n66\n1\n0\nATTRIB\n1\nv1\n0\nSEQEND\n"
       "0\nINSERT\n2\nB1\n66\n1\n0\nATTRIB\n1\nlost\n0\nSEQEND\n0\nVERTEX\n10\n9\n0\nSEQEND\n",
       [](const Drawing& d) {
         // The insert of A with group 66=1 takes the one ATTRIB that follows it. The insert of B1
         // finds no block and is dropped, along with its ATTRIB and the VERTEX up to the SEQEND,
         // and the status message names B1.
         ASSERT_EQ(d.InsertCount(), 1);
         EXPECT_EQ(d.Inserts[1].FirstAttrib, 1);
         EXPECT_EQ(d.Inserts[1].LastAttrib, 1);
         EXPECT_EQ(d.AttribCount(), 1);
         EXPECT_EQ(d.VertexCount(), 0);
         EXPECT_EQ(d.StatusMessage, "Not found block : B1");
       }},
      {"a block left open is closed by the next under its own name",
       "0\nBLOCK\n2\nA\n0\nLINE\n0\nBLOCK\n2\nB\n0\nCIRCLE\n40\n1\n0\nENDBLK\n",
       [](const Drawing& d) {
         // BLOCK A has no ENDBLK, so the BLOCK of B closes it: the LINE stays in A and the CIRCLE
         // goes to B.
         ASSERT_EQ(d.BlockCount(), 2);
         EXPECT_EQ(d.Blocks[1].Name, "A");
         EXPECT_EQ(d.BlockEntities[d.Blocks[1].FirstEntity].Kind, kLine);
         EXPECT_EQ(d.Blocks[2].Name, "B");
         EXPECT_EQ(d.BlockEntities[d.Blocks[2].FirstEntity].Kind, kCircle);
       }},
      {"block names take control characters as blanks, as the writer writes them",
       "0\nBLOCK\n2\nB\t1\n0\nENDBLK\n0\nBLOCK\n2\nB 1\n0\nLINE\n0\nENDBLK\n0\nINSERT\n2\nB\t1\n",
       [](const Drawing& d) {
         // "B\t1" is stored as "B 1", so the second BLOCK named "B 1" adds no block, and the
         // INSERT of "B\t1" finds block 1.
         ASSERT_EQ(d.BlockCount(), 1);  // the second name is taken
         EXPECT_EQ(d.Blocks[1].Name, "B 1");
         ASSERT_EQ(d.InsertCount(), 1);
         EXPECT_EQ(d.Inserts[1].BlockIndex, 1);
       }},
      {"handles are kept with their entities", "0\nLINE\n5\n1A3\n0\nCIRCLE\n5\nFFFFFFFFFFFFFFFF\n40\n1\n",
       [](const Drawing& d) {
         // Handles come back as their text, including one of 16 hex digits.
         EXPECT_EQ(d.HandleText(d.Entities[1]), "1A3");
         EXPECT_EQ(d.HandleText(d.Entities[2]), "FFFFFFFFFFFFFFFF");
       }},
      {"16-bit and byte fields saturate", "0\nPOLYLINE\n70\n300\n62\n-99999\n0\nSEQEND\n",
       [](const Drawing& d) {
         // Group 70=300 is held at the byte's 255, and colour -99999 becomes kColorByLayer.
         EXPECT_EQ(d.Entities.back().Flags, 255);
         EXPECT_EQ(d.Entities.back().Color, kColorByLayer);
       }},
  };
  // Each case gets its own drawing, so back() and index 1 name that case's records.
  for (const auto& c : cases) {
    RecordingDrawingHost host;
    Drawing d(&host);
    d.InitKestDrawing();
    const DxfReadResult r = ReadDxfBytes(d, EntitiesFile(c.groups), "t.dxf");
    EXPECT_TRUE(r.complete) << c.name;
    SCOPED_TRACE(c.name);
    c.check(d);
  }
}

TEST(DxfReader, HeaderAndTables) {
  // Two VPORT entries are given and the VIEW entry's values are not expected in the result. The
  // LTYPE declares 14 elements with 14 dashes of 1. Layer "OFF7" has colour -7, and layer "0"
  // takes colour 5 and line type LONG.
  const std::string file =
      "0\nSECTION\n2\nHEADER\n9\n$LIMMIN\n10\n0\n20\n0\n9\n$LIMMAX\n10\n420\n20\n297\n"
      "9\n$EXTMIN\n10\n1\n20\n2\n9\n$EXTMAX\n10\n11\n20\n22\n9\n$INBASE\n10\n5\n20\n6\n0\nENDSEC\n"
      "0\nSECTION\n2\nTABLES\n"
      "0\nTABLE\n2\nVIEW\n70\n1\n0\nVIEW\n2\nV1\n40\n99\n12\n99\n0\nENDTAB\n"
      "0\nTABLE\n2\nVPORT\n70\n2\n0\nVPORT\n2\n*ACTIVE\n12\n1\n22\n2\n40\n3\n0\nVPORT\n2\nB\n12\n4\n22\n5\n40\n6\n0\nENDTAB\n"
      "0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nLONG\n3\nd\n73\n14\n40\n14\n"
      "49\n1\n49\n1\n49\n1\n49\n1\n49\n1\n49\n1\n49\n1\n49\n1\n49\n1\n49\n1\n49\n1\n49\n1\n49\n1\n49\n1\n74\n2\n9\nX\n0\nENDTAB\n"
      "0\nTABLE\n2\nLAYER\n70\n2\n0\nLAYER\n2\nOFF7\n62\n-7\n70\n0\n0\nLAYER\n2\n0\n62\n5\n6\nLONG\n0\nENDTAB\n"
      "0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nroman\n3\nromans.shx\n0\nENDTAB\n0\nENDSEC\n0\nEOF\n";
  RecordingDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  const DxfReadResult r = ReadDxfBytes(d, file, "h.dxf");
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.view.LimMaxX, 420);
  EXPECT_EQ(r.view.LimMaxY, 297);
  // The window size is the extents' span: 11 - 1 = 10 wide and 22 - 2 = 20 high.
  EXPECT_EQ(r.view.VrtWidth, 10);
  EXPECT_EQ(r.view.VrtHeight, 20);
  EXPECT_EQ(r.view.VrtCentreX, 5);
  EXPECT_TRUE(r.view.headerRead);
  EXPECT_EQ(r.view.ViewCentreX, 4);  // the second VPORT entry
  EXPECT_EQ(r.view.ViewHeight, 6);

  // Into the display: on a 200 x 100 screen the 10 x 20 window keeps its height and
  // takes the screen's proportions.
  d.Display.SetScreenGeometry(200, 100);
  ApplyDxfView(d, r.view);
  const DisplayState& s = d.Display;
  // The limits and extents pass into the display unchanged.
  EXPECT_EQ(s.LimMaxX, 420);
  EXPECT_EQ(s.ExtMaxY, 22);
  EXPECT_EQ(s.VrtWindow.Height, 20);
  EXPECT_EQ(s.VrtWindow.Width, 40);
  // The expected centre (6, 12) is the middle of the extents (1, 2) to (11, 22). A width of 40
  // puts Min.X at 6 - 20, and a height of 20 puts Max.Y at 12 + 10.
  EXPECT_EQ(s.VrtWindow.Min.X, 6 - 20);
  EXPECT_EQ(s.VrtWindow.Max.Y, 12 + 10);
  EXPECT_EQ(s.CurrentView.CentreX, 4);
  EXPECT_EQ(s.CurrentView.Height, 6);
  // GetOrAddLayer finds the layer read from the file; a colour of -7 leaves colour 7 with the on
  // flag cleared.
  const int off = d.GetOrAddLayer("OFF7");
  EXPECT_EQ(d.Layers[off].Color, 7);
  EXPECT_EQ(d.Layers[off].Flags & kLayerOn, 0);
  EXPECT_EQ(d.Layers[1].Color, 5);
  const int longType = d.FindLinetype("LONG");
  // LONG is the first line type the file adds and lands at index 3, which layer "0" now points to.
  ASSERT_EQ(longType, 3);
  EXPECT_EQ(d.Layers[1].LineType, 3);
  EXPECT_EQ(d.Linetypes[3].ElementCount, 13);  // 14 elements: the 13 slots hold
  // The style written as "roman" is found under "ROMAN", at index 1.
  EXPECT_EQ(d.FindTextStyle("ROMAN"), 1);
}

// Files of another writer: ASCII R12 and R2000 and binary R12 (made by ezdxf).
TEST(DxfReader, FilesOfAnotherWriter) {
  struct Case {
    const char* file;
    std::map<std::string, int> counts;
  } cases[] = {
      {"ezdxf_r12.dxf", {{"LINE", 1}, {"POINT", 1}, {"CIRCLE", 1}, {"ARC", 1}, {"TEXT", 2}, {"INSERT", 1}, {"POLYLINE", 1}}},
      {"ezdxf_r12_bin.dxf", {{"LINE", 1}, {"POINT", 1}, {"CIRCLE", 1}, {"ARC", 1}, {"TEXT", 2}, {"INSERT", 1}, {"POLYLINE", 1}}},
      {"ezdxf_r2000.dxf", {{"LINE", 2}, {"POINT", 1}, {"CIRCLE", 1}, {"ARC", 1}, {"TEXT", 2}, {"INSERT", 1}, {"POLYLINE", 2}}},
  };
  // The drawings are kept past the loop, so the ASCII and binary R12 results can be compared
  // afterwards.
  std::vector<std::unique_ptr<Drawing>> drawings;
  RecordingDrawingHost host;
  for (const auto& c : cases) {
    drawings.push_back(std::make_unique<Drawing>(&host));
    Drawing& d = *drawings.back();
    d.InitKestDrawing();
    const DxfReadResult r = ReadDxfBytes(d, FixtureBytes(c.file), c.file);
    EXPECT_TRUE(r.complete) << c.file;
    EXPECT_EQ(r.message, "") << c.file;
    EXPECT_EQ(testing::KindCounts(d), c.counts) << c.file;
    const Point3D p = d.Points[1];
    ExpectPoint(p, {3, 4, 5}, 0, c.file);
    // Each fixture's first text is rotated 45 degrees, stored as 450.
    EXPECT_EQ(d.Texts[1].Rotation, 450) << c.file;
    // 72 is 64 + 8, the sum of the two justification values JustificationFromDxf gives (72=1 and
    // 73=2).
    EXPECT_EQ(d.Texts[2].Justify, 72) << c.file;
    const LinetypeRecord& dash = d.Linetypes[d.FindLinetype("DASH2")];
    EXPECT_EQ(dash.Name, "DASH2") << c.file;
    EXPECT_EQ(dash.ElementCount, 2) << c.file;
    EXPECT_EQ(dash.PatternLength, 0.75) << c.file;
    ASSERT_GE(d.FindBlock("MARK"), 1) << c.file;
    EXPECT_EQ(d.Inserts[1].ScaleY, 3) << c.file;
    // Equal first and last indices mean exactly one attribute.
    EXPECT_EQ(d.Inserts[1].LastAttrib - d.Inserts[1].FirstAttrib, 0) << c.file;  // one attribute
    EXPECT_EQ(d.Attribs.back().Text, "P1") << c.file;
    EXPECT_EQ(d.Layers[d.GetOrAddLayer("HIDDEN_OFF")].Flags & kLayerOn, 0) << c.file;
  }
  // Binary and ASCII give the same drawing.
  const Drawing& ascii = *drawings[0];
  const Drawing& binary = *drawings[1];
  ASSERT_EQ(ascii.LineCount(), binary.LineCount());
  ExpectPoint(binary.Lines[1].P2, ascii.Lines[1].P2, 0, "binary line");
  EXPECT_EQ(binary.Arcs[1].EndAngle, ascii.Arcs[1].EndAngle);
  EXPECT_EQ(binary.Texts[1].Text, ascii.Texts[1].Text);
}

// An ASCII file that a Windows editor saved as UTF-8 begins with a byte-order
// mark: it is read as the same file without it.
TEST(DxfReader, AByteOrderMarkIsReadAsNothing) {
  RecordingDrawingHost host;
  testing::TempDir dir;
  const std::string bytes = FixtureBytes("ezdxf_r2000.dxf");
  const std::string plain = dir.File("plain.dxf"), marked = dir.File("marked.dxf");
  ASSERT_TRUE(WriteFileAtomic(plain, bytes));
  // The marked copy is the plain file's bytes after the three UTF-8 byte-order-mark bytes. Both
  // copies are opened through OpenDXF from disk.
  ASSERT_TRUE(WriteFileAtomic(marked, "\xEF\xBB\xBF" + bytes));
  Drawing a(&host), b(&host);
  a.InitKestDrawing();
  b.InitKestDrawing();
  const DxfReadResult ra = OpenDXF(a, plain), rb = OpenDXF(b, marked);
  EXPECT_TRUE(ra.complete);
  EXPECT_TRUE(rb.complete);
  EXPECT_EQ(rb.message, ra.message);
  // Neither open shows a message through the host.
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(testing::KindCounts(b), testing::KindCounts(a));
  ExpectPoint(b.Points[1], a.Points[1], 0, "point");
  EXPECT_EQ(b.Texts[1].Text, a.Texts[1].Text);
}

// A file cut anywhere ends reading with a message and keeps what it could read.
TEST(DxfReader, CutFilesEndWithAMessage) {
  RecordingDrawingHost host;
  for (const char* name : {"every_kind.dxf", "ezdxf_r12_bin.dxf"}) {
    const std::string bytes = FixtureBytes(name);
    const size_t eof = bytes.rfind("EOF");
    // Every 37th prefix before the last "EOF" is read, starting with the empty one. Each must be
    // incomplete with a message, and must not leave the drawing inside a block definition.
    for (size_t cut = 0; cut < eof; cut += 37) {
      Drawing d(&host);
      d.InitKestDrawing();
      const DxfReadResult r = ReadDxfBytes(d, std::string_view(bytes).substr(0, cut), name);
      EXPECT_FALSE(r.complete) << name << " cut at " << cut;
      EXPECT_FALSE(r.message.empty()) << name << " cut at " << cut;
      EXPECT_EQ(d.InBlockDef, kFalse);
    }
  }
}

TEST(DxfReader, OpenDxfShowsItsMessages) {
  RecordingDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  testing::TempDir dir;
  // A missing file shows one host message with the path as PathForMessage gives it, and adds no
  // entities.
  OpenDXF(d, dir.File("none.dxf"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], T("Không có tệp: ") + PathForMessage(dir.File("none.dxf")));
  EXPECT_EQ(d.EntityCount(), 0);

  const std::string cut = dir.File("cut.dxf");
  // The file stops after code 10 of a second LINE, with no value and no EOF.
  ASSERT_TRUE(WriteFileAtomic(cut, "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 11\n5\n  0\nLINE\n 10"));
  const DxfReadResult r = OpenDXF(d, cut);
  // The file opens, and the cut shows only as a second host message.
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(d.LineCount(), 2);  // the second line is kept as far as it was read
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1], T("Tệp DXF bị cắt cụt, thiếu dòng EOF: ") + PathForMessage(cut));

  // The import empties the drawing first, also when the dialog gave no file.
  ImportDxfFile(d, "");
  EXPECT_EQ(d.EntityCount(), 0);
  ImportDxfFile(d, cut);
  EXPECT_EQ(d.LineCount(), 2);
}

// Only a group with code 0 starts an entity or a table entry, or ends a section:
// a value elsewhere that spells a name is a value. Kinds not read are passed over
// whole and named, with their counts, in one message.
TEST(DxfReader, NamesCountOnlyInGroupsZero) {
  RecordingDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  const DxfReadResult r = ReadDxfBytes(d, FixtureBytes("unknown_kinds.dxf"), "u.dxf");
  EXPECT_TRUE(r.complete);
  // Not a TEXT from the MTEXT on layer "TEXT", no LINE from the HATCH's pattern, and
  // the MTEXT whose text is "ENDSEC" does not end the section before the LINE.
  EXPECT_EQ(testing::KindCounts(d), (std::map<std::string, int>{{"LINE", 1}, {"INSERT", 1}}));
  EXPECT_EQ(d.Lines[1].P2.X, 10);
  EXPECT_EQ(d.LayerCount(), 1);
  EXPECT_EQ(d.Layers[1].Color, 5);  // the block record named "LAYER" leaves layer "0" alone
  ASSERT_EQ(d.BlockCount(), 1);
  EXPECT_EQ(d.Blocks[1].Name, "LAYER");
  EXPECT_EQ(d.Blocks[1].LastEntity, d.Blocks[1].FirstEntity);  // its circle only
  EXPECT_EQ(r.view.ExtMinY, 2);  // a header value "ENDSEC" does not end the header
  // The message joins a header line naming the file and a line listing each kind not read with its
  // count, separated by CR LF.
  EXPECT_EQ(r.message, T("Tệp DXF có phần không đọc được, đã bỏ qua: u.dxf\r\n") +
                           T("Loại đối tượng không đọc được: ") + "MTEXT 3, HATCH 1");
}

// A number that is not finite (1e400 as text, NaN in a binary file, or a radius
// whose square overflows) refuses the record holding it, with a message naming it
// and its place.
TEST(DxfReader, NonFiniteNumbersRefuseTheirRecord) {
  RecordingDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  // The records are a line at 1e400 and a circle of radius 1e200, then a valid circle of radius 1.
  // A polyline's middle vertex is at -1e999, an insert has scale 1e400, and an arc has radius
  // 1e200. A final line has only X given.
  const DxfReadResult r = ReadDxfBytes(
      d,
      EntitiesFile("0\nLINE\n10\n1e400\n0\nCIRCLE\n10\n1\n40\n1e200\n0\nCIRCLE\n10\n0\n40\n1\n"
                   "0\nPOLYLINE\n0\nVERTEX\n10\n1\n0\nVERTEX\n20\n-1e999\n0\nVERTEX\n10\n2\n0\nSEQEND\n"
                   "0\nBLOCK\n2\nB\n0\nENDBLK\n0\nINSERT\n2\nB\n41\n1e400\n0\nATTRIB\n1\nlost\n0\nSEQEND\n"
                   "0\nARC\n40\n1e200\n0\nLINE\n10\n1\n"),
      "n.dxf");
  EXPECT_TRUE(r.complete);
  ASSERT_EQ(d.LineCount(), 1);  // the last: the refused arc left it no end point that is not finite
  EXPECT_TRUE(std::isfinite(d.Lines[1].P2.X) && std::isfinite(d.Lines[1].P2.Y));
  EXPECT_EQ(d.ArcCount(), 0);
  EXPECT_EQ(d.CircleCount(), 1);
  EXPECT_EQ(d.Circles[1].Radius, 1);
  ASSERT_EQ(d.PolylineCount(), 1);
  EXPECT_EQ(d.Polylines[1].LastVertex - d.Polylines[1].FirstVertex, 1);  // two vertices of three
  EXPECT_EQ(d.InsertCount(), 0);
  EXPECT_EQ(d.AttribCount(), 0);
  EXPECT_EQ(r.message, T("Tệp DXF có phần không đọc được, đã bỏ qua: n.dxf\r\n"
                         "LINE ở dòng 6: số không hữu hạn, bỏ qua\r\n"
                         "CIRCLE ở dòng 10: số không hữu hạn, bỏ qua\r\n"
                         "VERTEX ở dòng 28: số không hữu hạn, bỏ qua\r\n"
                         "INSERT ở dòng 44: số không hữu hạn, bỏ qua\r\n"
                         "ARC ở dòng 56: số không hữu hạn, bỏ qua"));

  // Binary: the value of a real is NaN; the record starts at byte 47.
  std::string bin("AutoCAD Binary DXF\r\n\x1a\0", 22);
  // A group is one code byte, then the text and a terminating zero. A real is one code byte, then
  // the double's eight bytes in the host's byte order.
  auto group = [&](int code, const std::string& text) { bin += static_cast<char>(code), bin += text, bin += '\0'; };
  auto real = [&](int code, double v) {
    bin += static_cast<char>(code);
    bin.append(reinterpret_cast<const char*>(&v), 8);
  };
  group(0, "SECTION"), group(2, "ENTITIES"), group(0, "LINE"), real(10, std::nan("")), real(20, 1);
  group(0, "POINT"), real(10, 1), group(0, "ENDSEC"), group(0, "EOF");
  Drawing b(&host);
  b.InitKestDrawing();
  const DxfReadResult rb = ReadDxfBytes(b, bin, "n.dxf");
  EXPECT_EQ(b.LineCount(), 0);
  EXPECT_EQ(b.PointCount(), 1);
  // 47 is 22 + 9 + 10 + 6: the sentinel and the SECTION, ENTITIES and LINE groups that come before
  // the NaN real.
  EXPECT_NE(rb.message.find(T("LINE ở byte 47: số không hữu hạn")), std::string::npos) << rb.message;
}

// What the readers cannot read they say: a binary file of R2000 or later; texts of
// R2007 and later are UTF-8 and arrive as TCVN3, "?" for a letter TCVN3 lacks.
TEST(DxfReader, SaysWhatItCannotRead) {
  RecordingDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  const DxfReadResult r = ReadDxfBytes(d, FixtureBytes("ezdxf_r2000_bin.dxf"), "b.dxf");
  // A binary R2000 file is refused whole: no entities, and only the reset drawing's one layer.
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.message, T("Không đọc tệp DXF nhị phân của AutoCAD 2000 trở về sau (AC1015): b.dxf"));
  EXPECT_EQ(d.EntityCount(), 0);
  EXPECT_EQ(d.LayerCount(), 1);

  // The same drawing is read again without a reset, which the refused file left unchanged, so the
  // one text is this file's.
  const DxfReadResult u = ReadDxfBytes(d, FixtureBytes("ezdxf_r2010_utf8.dxf"), "u.dxf");
  EXPECT_TRUE(u.complete);
  EXPECT_EQ(u.message, "");
  ASSERT_EQ(d.TextCount(), 1);
  EXPECT_EQ(d.Texts[1].Text, T("Mốc GPS ?"));
  EXPECT_EQ(d.Layers[d.Entities[1].Layer].Name, T("Đường"));
}

TEST(DxfReader, JustificationFromDxf) {
  const int h[] = {16, 64, 32, 256, 8, 128, 0};
  // Group 72 values 0 to 6 and group 73 values 0 to 4 each map to one value. Any other code, here
  // 71, gives 0.
  for (int v = 0; v <= 6; ++v) EXPECT_EQ(JustificationFromDxf(v, 72), h[v]);
  const int vert[] = {1, 2, 8, 4, 0};
  for (int v = 0; v <= 4; ++v) EXPECT_EQ(JustificationFromDxf(v, 73), vert[v]);
  EXPECT_EQ(JustificationFromDxf(1, 71), 0);
}

}  // namespace
}  // namespace qv::draw
