/*
 * Tests the DWG reader by building files in memory and reading them into a fresh drawing. BaseSpec
 * supplies the shared tables: two layers, one line type and a block "B" whose definition holds one
 * circle. Each test swaps in its own entities section or damages the bytes, then calls
 * ReadDwgBytes or OpenDwgFile. It checks what landed in the Drawing and the problems listed in the
 * DwgReadResult. Layer, block and entity indices in the drawing are one above their numbers in the
 * file, so file layer 1 is checked as drawing layer 2.
 */
#include "dwgreader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "../../db/tests/recording_drawing_host.h"
#include "dwg_builder.h"
#include "tcvn3.h"
#include "test_support.h"
#include "savejob.h"

namespace qv::draw {
namespace {

using testing::Bytes;
using testing::DwgFileBytes;
using testing::DwgRecord;
using testing::DwgSpec;

// The truncated value still has to give rotations of exactly 900 and 1800, in tenths of a degree,
// for pi/2 and pi.
constexpr double kPi = 3.14159265358979;

// Every case starts from these tables, so the block "B" circle is always in the drawing; the
// non-finite case counts it.
DwgSpec BaseSpec() {
  DwgSpec s;
  s.layers = {{0, "0", 7, 0}, {0, "NET", 3, 0}};
  s.linetypes = {{0, "DASHED", "__ __", 2, {0.5, -0.25}}};
  // Block "B" (number 0) with attributes; its definition is in the blocks section.
  s.blocks = {{2, "B"}};
  // Block 0 has base point (1, 2) and one circle of radius 1, closed by the end record; the blocks
  // table above gives it flags 2.
  s.blocksSection = DwgRecord(12, 0, 0, 0, {}, Bytes().F64(1).F64(2).Counted("B")) +
                    DwgRecord(3, 0, 0, 0, {}, Bytes().F64(0).F64(0).F64(1)) +
                    DwgRecord(13, 0, 0, 0, {}, {});
  return s;
}

// One table row: a name for SCOPED_TRACE, the raw bytes placed as the entities section, and a
// check run on the drawing and the result.
struct DwgCase {
  const char* name;
  std::string entities;
  std::function<void(const Drawing&, const DwgReadResult&)> check;
};

// The body is insertion point 5, 6, then 2.5 and the string "Ab", with `optional` appended raw.
// The `options` bits must match the fields in `optional`, or the record runs past its length. With
// flag 4, `head` carries the extra double ahead of the body.
std::string Text(int options, const Bytes& optional, int flags = 0, const Bytes& head = {}) {
  return DwgRecord(7, flags, 0, options, head, Bytes().F64(5).F64(6).F64(2.5).Counted("Ab").Raw(optional.b));
}

TEST(DwgReader, RecordCases) {
  const DwgCase cases[] = {
      {"LINE with flag 4 carries four doubles; Z stays as it was",
       DwgRecord(2, 0, 0, 0, {}, Bytes().F64(0).F64(0).F64(9)) +
           DwgRecord(1, 4, 1, 0, {}, Bytes().F64(1).F64(2).F64(3).F64(4)),
       [](const Drawing& d, const DwgReadResult&) {
         const LineRecord& l = d.Lines.back();
         EXPECT_EQ(l.P1.X, 1);
         EXPECT_EQ(l.P2.Y, 4);
         // With flag 4 only X and Y of each end are read, so Z keeps DefPoint1's 9.
         EXPECT_EQ(l.P1.Z, 9);  // left in DefPoint1 by the POINT before
         // File layer 1 is drawing layer 2, "NET".
         EXPECT_EQ(d.Layers[d.Entities.back().Layer].Name, "NET");
       }},
      {"LINE without flag 4 carries six",
       DwgRecord(1, 0, 0, 0, {}, Bytes().F64(1).F64(2).F64(3).F64(4).F64(5).F64(6)),
       [](const Drawing& d, const DwgReadResult&) {
         EXPECT_EQ(d.Lines.back().P1.Z, 3);
         EXPECT_EQ(d.Lines.back().P2.Z, 6);
         // With no colour or line-type flag the entity gets colour 256 and line type 0.
         EXPECT_EQ(d.Entities.back().Color, 256);
         EXPECT_EQ(d.Entities.back().LineType, 0);
       }},
      {"colour, line type, handle of 3 bytes",
       DwgRecord(2, 1 | 2 | 32, 0, 0, Bytes().I16(5).I16(3).U8(3).Raw("abc"), Bytes().F64(7).F64(8).F64(9)),
       [](const Drawing& d, const DwgReadResult&) {
         EXPECT_EQ(d.Points.back().X, 7);
         EXPECT_EQ(d.Points.back().Z, 9);
         EXPECT_EQ(d.Entities.back().Color, 5);
         EXPECT_EQ(d.Entities.back().LineType, 3);
       }},
      {"ARC is passed over by its length",
       DwgRecord(8, 0, 0, 0, {}, Bytes().F64(1).F64(1).F64(1).F64(0).F64(1)) +
           DwgRecord(3, 0, 0, 0, {}, Bytes().F64(1).F64(2).F64(3)),
       [](const Drawing& d, const DwgReadResult&) {
         EXPECT_EQ(d.ArcCount(), 0);
         EXPECT_EQ(d.Circles.back().Radius, 3);
         // The circle at (1, 2) with radius 3 leaves DefPoint2 at (1 + 3, 2) = (4, 2).
         EXPECT_EQ(d.DefPoint2.X, 4);
         EXPECT_EQ(d.DefPoint2.Y, 2);
       }},
      {"TEXT rotated pi/2", Text(1, Bytes().F64(kPi / 2)),
       [](const Drawing& d, const DwgReadResult&) {
         EXPECT_EQ(d.Texts.back().Rotation, 900);
         EXPECT_EQ(d.Texts.back().Text, "Ab");
       }},
      {"TEXT without options", Text(0, {}),
       [](const Drawing& d, const DwgReadResult&) {
         const TextRecord& t = d.Texts.back();
         EXPECT_EQ(t.Rotation, 0);
         // With no options, justification is 17 and the align point is the insertion point (5, 6).
         EXPECT_EQ(t.Justify, 17);
         EXPECT_EQ(t.AlignPoint.X, 5);
         EXPECT_EQ(t.AlignPoint.Y, 6);
         EXPECT_EQ(t.WidthFactor, 1);
         EXPECT_EQ(t.StyleIndex, 0);
       }},
      {"TEXT centred with a second point", Text(32 | 64, Bytes().U8(1).F64(8).F64(9)),
       [](const Drawing& d, const DwgReadResult&) {
         EXPECT_EQ(d.Texts.back().Justify, 65);
         EXPECT_EQ(d.Texts.back().AlignPoint.X, 8);
       }},
      {"TEXT with an elevation (flag 4) and every option",
       Text(1 | 2 | 4 | 8 | 16 | 32 | 64 | 256,
            Bytes().F64(kPi).F64(0.8).F64(0).U8(0).U8(0).U8(2).F64(1).F64(1).U8(3), 4, Bytes().F64(100)),
       [](const Drawing& d, const DwgReadResult&) {
         const TextRecord& t = d.Texts.back();
         EXPECT_EQ(t.Rotation, 1800);
         EXPECT_FLOAT_EQ(t.WidthFactor, 0.8f);
         // Rotation pi gives 1800, and width 0.8 is kept as a float.
         EXPECT_EQ(t.Justify, 32 | 4);
       }},
      {"INSERT of block 0 with its attribute",
       DwgRecord(14, 0, 0, 0, {}, Bytes().I16(0).F64(10).F64(20)) +
           DwgRecord(16, 0, 0, 0, {}, Bytes().F64(10).F64(20).F64(1).Counted("v").Counted("TAG").U8(0)) +
           DwgRecord(17, 0, 0, 0, {}, {}),
       [](const Drawing& d, const DwgReadResult&) {
         const InsertRecord& r = d.Inserts.back();
         // Block number 0 in the file is drawing block 1, "B"; with no scales in the record both
         // stay 1.
         EXPECT_EQ(r.BlockIndex, 1);
         EXPECT_EQ(r.ScaleX, 1);
         EXPECT_EQ(r.ScaleY, 1);
         EXPECT_EQ(r.FirstAttrib, 1);
         EXPECT_EQ(r.LastAttrib, 1);
         EXPECT_EQ(d.Attribs[1].Tag, "TAG");
         EXPECT_EQ(d.Entities.back().Flags, 0);
       }},
      {"INSERT naming no block; its attributes join nothing",
       DwgRecord(14, 0, 0, 0, {}, Bytes().I16(0).F64(10).F64(20)) + DwgRecord(17, 0, 0, 0, {}, {}) +
           DwgRecord(14, 0, 0, 0, {}, Bytes().I16(5).F64(10).F64(20)) +
           DwgRecord(16, 0, 0, 0, {}, Bytes().F64(10).F64(20).F64(1).Counted("v").Counted("T").U8(0)) +
           DwgRecord(17, 0, 0, 0, {}, {}),
       [](const Drawing& d, const DwgReadResult& r) {
         // The first insert names block 0 and is kept. The second names block 5, which does not
         // exist, so it is refused along with its attribute, giving one problem.
         EXPECT_EQ(d.InsertCount(), 1);
         EXPECT_EQ(d.AttribCount(), 0);
         EXPECT_EQ(r.problems.size(), 1u);
       }},
      {"closed POLYLINE with two vertices",
       DwgRecord(19, 0, 0, 1, {}, Bytes().U8(1)) + DwgRecord(20, 0, 0, 0, {}, Bytes().F64(1).F64(2)) +
           DwgRecord(20, 0, 0, 1 | 4, {}, Bytes().F64(3).F64(4).F64(0).U8(0)) + DwgRecord(17, 0, 0, 0, {}, {}),
       [](const Drawing& d, const DwgReadResult&) {
         // Options 1 with byte 1 marks the polyline closed, so the entity flags become 1.
         EXPECT_EQ(d.Entities.back().Flags, 1);
         // Vertices are stored as an inclusive range, so two vertices differ by 1.
         EXPECT_EQ(d.Polylines.back().LastVertex - d.Polylines.back().FirstVertex, 1);
         EXPECT_EQ(d.Vertices.back().Y, 4);
       }},
      {"layer, line type and colour outside their tables fall back to layer 0, CONTINUOUS, by layer",
       DwgRecord(2, 1, 7, 0, Bytes().I16(5), Bytes().F64(0).F64(0).F64(0)) +
           DwgRecord(2, 2, 1, 0, Bytes().I16(40), Bytes().F64(0).F64(0).F64(0)) +
           DwgRecord(2, 1, 1, 0, Bytes().I16(300), Bytes().F64(0).F64(0).F64(0)) +
           DwgRecord(2, 2, 0, 0, Bytes().I16(256), Bytes().F64(0).F64(0).F64(0)) +
           DwgRecord(19, 0, 9, 1, {}, Bytes().U8(1)) + DwgRecord(20, 0, 0, 0, {}, Bytes().F64(1).F64(2)) +
           DwgRecord(20, 0, 0, 0, {}, Bytes().F64(3).F64(4)) + DwgRecord(17, 0, 0, 0, {}, {}),
       [](const Drawing& d, const DwgReadResult& r) {
         ASSERT_EQ(d.EntityCount(), 5);
         const EntityHeader* e = &d.Entities[1];
         // The entity at index 1 is BaseSpec's circle? No: Entities[1] is the first record here,
         // since the blocks section adds block entities elsewhere.
         EXPECT_EQ(e[0].Layer, 1);  // layer 7 of two
         EXPECT_EQ(e[0].Color, 5);
         EXPECT_EQ(e[1].LineType, kLinetypeContinuous);  // line type 40
         EXPECT_EQ(e[1].Layer, 2);
         EXPECT_EQ(e[2].Color, kColorByLayer);  // colour 300
         // Line type 256 becomes by-layer without a problem, so only four problems arise: layer 7,
         // line type 40, colour 300 and layer 9.
         EXPECT_EQ(e[3].LineType, kLinetypeByLayer);
         // The polyline's layer 9 falls back to layer 0, but its vertices are still read.
         EXPECT_EQ(e[4].Layer, 1);  // the polyline keeps its vertices
         EXPECT_EQ(d.Polylines[1].LastVertex - d.Polylines[1].FirstVertex, 1);
         ASSERT_EQ(r.problems.size(), 4u);
         // The message gives the record's byte position in the file.
         EXPECT_EQ(r.problems[0], T("Bản ghi ở vị trí 591: lớp 7 ngoài bảng, dùng lớp 0"));
       }},
      {"numbers that are not finite refuse their record",
       DwgRecord(1, 4, 0, 0, {}, Bytes().F64(1).F64(NAN).F64(3).F64(4)) +
           DwgRecord(3, 0, 0, 0, {}, Bytes().F64(1).F64(0).F64(1e200)) +
           DwgRecord(7, 0, 0, 2, {}, Bytes().F64(5).F64(6).F64(2.5).Counted("Ab").F64(1e39)) +
           DwgRecord(14, 0, 0, 0, {}, Bytes().I16(0).F64(INFINITY).F64(20)) +
           DwgRecord(16, 0, 0, 0, {}, Bytes().F64(10).F64(20).F64(1).Counted("v").Counted("T").U8(0)) +
           DwgRecord(17, 0, 0, 0, {}, {}) + DwgRecord(19, 0, 0, 0, {}, {}) +
           DwgRecord(20, 0, 0, 0, {}, Bytes().F64(1).F64(2)) + DwgRecord(20, 0, 0, 0, {}, Bytes().F64(-NAN).F64(4)) +
           DwgRecord(17, 0, 0, 0, {}, {}) + DwgRecord(2, 4, 0, 2, {}, Bytes().F64(1).F64(2).F64(NAN)),
       [](const Drawing& d, const DwgReadResult& r) {
         EXPECT_EQ(d.LineCount(), 0);
         // 1e200 here and 1e39 in the text are finite as doubles, yet both records are refused
         // like NaN and infinity.
         EXPECT_EQ(d.CircleCount(), 1);  // the one of block "B"
         EXPECT_EQ(d.TextCount(), 0);
         EXPECT_EQ(d.InsertCount(), 0);
         // The attribute after the refused insert is dropped without a problem of its own; the
         // five problems are LINE, CIRCLE, TEXT, INSERT and VERTEX.
         EXPECT_EQ(d.AttribCount(), 0);
         // The first vertex is kept, and only the one with -NaN is refused.
         EXPECT_EQ(d.VertexCount(), 1);
         EXPECT_EQ(d.PointCount(), 1);  // its NaN is a field the reader does not use
         ASSERT_EQ(r.problems.size(), 5u);
         EXPECT_EQ(r.problems[0], T("Bản ghi LINE ở vị trí 591: số không hữu hạn, bỏ qua"));
         EXPECT_EQ(r.problems[4].substr(0, 14), T("Bản ghi VERTEX"));
       }},
      {"a block left open is closed by the next under its own name",
       DwgRecord(12, 0, 0, 0, {}, Bytes().F64(0).F64(0).Counted("A")) +
           DwgRecord(2, 4, 0, 0, {}, Bytes().F64(1).F64(2)) +
           DwgRecord(12, 0, 0, 0, {}, Bytes().F64(0).F64(0).Counted("C")) + DwgRecord(13, 0, 0, 0, {}, {}),
       [](const Drawing& d, const DwgReadResult&) {
         // The blocks are "B" from BaseSpec, then "A", which the start of "C" closes, then "C".
         ASSERT_EQ(d.BlockCount(), 3);
         EXPECT_EQ(d.Blocks[2].Name, "A");
         // A's range holds only the one point.
         EXPECT_EQ(d.Blocks[2].LastEntity, d.Blocks[2].FirstEntity);
         EXPECT_EQ(d.Blocks[3].Name, "C");
       }},
      {"a record whose fields run past its length is left out",
       DwgRecord(1, 0, 0, 0, {}, Bytes().F64(1).F64(2), 24) + DwgRecord(2, 4, 0, 0, {}, Bytes().F64(1).F64(2)),
       [](const Drawing& d, const DwgReadResult& r) {
         // The declared length of 24 is too short for the line's fields, so the line is refused.
         // Reading resumes after those 24 bytes and finds the point.
         EXPECT_EQ(d.LineCount(), 0);
         EXPECT_EQ(d.PointCount(), 1);
         EXPECT_EQ(r.problems.size(), 1u);
       }},
      {"Length 0 ends the section",
       DwgRecord(2, 4, 0, 0, {}, Bytes().F64(1).F64(2), 0) + DwgRecord(2, 4, 0, 0, {}, Bytes().F64(1).F64(2)),
       [](const Drawing& d, const DwgReadResult& r) {
         // The point after a zero length is never read.
         EXPECT_EQ(d.PointCount(), 0);
         ASSERT_EQ(r.problems.size(), 1u);
         EXPECT_NE(r.problems[0].find(T("độ dài 0")), std::string::npos);
       }},
      {"a record running past the end of the file",
       DwgRecord(2, 4, 0, 0, {}, Bytes().F64(1).F64(2), 5000),
       [](const Drawing& d, const DwgReadResult& r) {
         // The declared length of 5000 runs past the end of the file, so even this one point is
         // refused.
         EXPECT_EQ(d.PointCount(), 0);
         EXPECT_EQ(r.problems.size(), 1u);
       }},
  };
  // Each case gets a fresh spec, host and drawing, and r.read must hold even where records were
  // refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DwgSpec s = BaseSpec();
    s.entitiesSection = c.entities;
    RecordingDrawingHost host;
    Drawing d(&host);
    d.InitKestDrawing();
    const DwgReadResult r = ReadDwgBytes(d, DwgFileBytes(s));
    EXPECT_TRUE(r.read);
    c.check(d, r);
  }
}

TEST(DwgReader, HeaderAndTables) {
  DwgSpec s = BaseSpec();
  // A negative colour turns the layer off and is stored as its absolute value (-3 becomes 3). Line
  // type 99 falls back to CONTINUOUS with a problem.
  s.layers.push_back({0, "OFF", -3, 3});
  s.layers.push_back({0, "BADTYPE", 2, 99});
  // The flags byte in DXF's bits: frozen in new viewports only, frozen, locked.
  s.layers.push_back({2, "VPFROZEN", 1, 2});
  s.layers.push_back({1, "FROZEN", 1, 2});
  s.layers.push_back({4 | 2, "LOCKED", -1, 2});
  // The entry claims 14 elements but lists 13; the reader keeps 13 and reports one problem.
  s.linetypes.push_back({0, "LONG", "fourteen", 14, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}});
  RecordingDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  const DwgReadResult r = ReadDwgBytes(d, DwgFileBytes(s));
  EXPECT_EQ(r.ExtMaxX, 100);
  EXPECT_EQ(r.ExtMaxY, 50);
  EXPECT_EQ(r.LimMaxX, 420);
  EXPECT_EQ(r.LimMaxY, 297);
  // The file's first line type lands at index 3, after those that InitKestDrawing creates.
  const LinetypeRecord& dashed = d.Linetypes[3];
  EXPECT_EQ(dashed.Name, "DASHED");
  EXPECT_EQ(dashed.ElementCount, 2);
  // The pattern length sums the dash magnitudes: 0.5 + 0.25 = 0.75.
  EXPECT_EQ(dashed.PatternLength, 0.75);
  EXPECT_EQ(d.Linetypes[4].ElementCount, 13);
  // Thirteen elements of length 1 give a pattern length of 13.
  EXPECT_EQ(d.Linetypes[4].PatternLength, 13);
  const LayerRecord& off = d.Layers[d.GetOrAddLayer("OFF")];
  EXPECT_EQ(off.Color, 3);
  EXPECT_EQ(off.LineType, 3);
  EXPECT_EQ(off.Flags & kLayerOn, 0);
  EXPECT_EQ(d.Layers[d.GetOrAddLayer("BADTYPE")].LineType, kLinetypeContinuous);
  // Flag 2 alone leaves the layer only on: it is not frozen.
  EXPECT_EQ(d.Layers[d.GetOrAddLayer("VPFROZEN")].Flags, kLayerOn);
  EXPECT_EQ(d.Layers[d.GetOrAddLayer("FROZEN")].Flags, kLayerOn | kLayerFrozen);
  EXPECT_EQ(d.Layers[d.GetOrAddLayer("LOCKED")].Flags, kLayerLocked);  // and off
  EXPECT_EQ(d.Blocks[1].Name, "B");
  EXPECT_EQ(d.Blocks[1].Flags, 2);  // flags of the table's last entry
  EXPECT_EQ(d.Blocks[1].BasePoint.X, 1);
  EXPECT_EQ(r.problems.size(), 2u);  // 14 elements, line type 99
  // The message names the file it was given.
  EXPECT_TRUE(r.Message("f.dwg").find("f.dwg") != std::string::npos);
}

TEST(DwgReader, DamagedFilesEndCleanly) {
  const auto base = DwgFileBytes(BaseSpec());
  struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    // How many blocks the drawing must hold after reading the damaged bytes.
    int blocks;  // blocks that come through
  } damages[] = {
      {"another release", [](std::string& b) { b.replace(0, 6, "AC1012"); }, 0},
      {"cut inside the header", [](std::string& b) { b.resize(0x40); }, 0},
      {"entity count far beyond the file", [](std::string& b) { b[0x38] = '\x7f'; b[0x3B] = '\x7f'; }, 1},
      {"table entry size 0", [](std::string& b) { b[0x4A] = 0; b[0x4B] = 0; }, 1},
      {"sections beyond the end", [](std::string& b) { b[0x17] = '\x7f'; b[0x1F] = '\x7f'; b[0x27] = '\x7f'; }, 0},
      {"negative section offsets", [](std::string& b) { b[0x1F] = '\xff'; b[0x17] = '\xff'; }, 0},
  };
  // Each damage works on its own copy of the good file. InBlockDef must be false afterwards, so no
  // read ends inside a block definition.
  for (const auto& dmg : damages) {
    std::string bytes = base;
    dmg.apply(bytes);
    RecordingDrawingHost host;
    Drawing d(&host);
    d.InitKestDrawing();
    ReadDwgBytes(d, bytes);
    EXPECT_EQ(d.BlockCount(), dmg.blocks) << dmg.name;
    EXPECT_EQ(d.InBlockDef, kFalse) << dmg.name;
  }
  // Extents that are not finite are not taken; the rest of the file is.
  {
    std::string bytes = base;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The eight bytes at this offset are overwritten with a NaN double.
    std::memcpy(&bytes[0x78], &nan, 8);
    RecordingDrawingHost host;
    Drawing d(&host);
    d.InitKestDrawing();
    const DwgReadResult r = ReadDwgBytes(d, bytes);
    EXPECT_TRUE(r.read);
    EXPECT_FALSE(r.hasExtents);
    EXPECT_EQ(r.problems.size(), 1u);
    // Refusing the extents costs one problem, but block "B" is still read.
    EXPECT_EQ(d.BlockCount(), 1);
  }
  // Cut anywhere: no crash, no endless loop.
  for (size_t cut = 0; cut < base.size(); cut += 7) {
    RecordingDrawingHost host;
    Drawing d(&host);
    d.InitKestDrawing();
    // Every seventh prefix of the file is read; this passes only if each read returns.
    ReadDwgBytes(d, std::string_view(base).substr(0, cut));
  }
}

TEST(DwgReader, OpenDwgFileStartsAFreshDrawingAndShowsTheDamage) {
  RecordingDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  d.GetOrAddLayer("OLD");
  DwgSpec s = BaseSpec();
  // A zero-length record ends the entities section, which gives the single damage message.
  s.entitiesSection = DwgRecord(2, 4, 0, 0, {}, Bytes().F64(1).F64(2), 0);
  testing::TempDir dir;
  const std::string path = dir.File("a.dwg");
  ASSERT_TRUE(WriteFileAtomic(path, DwgFileBytes(s)));
  const DwgReadResult r = OpenDwgFile(d, path);
  EXPECT_TRUE(r.read);
  // OpenDwgFile clears the drawing first, so the layer "OLD" added above is gone.
  EXPECT_EQ(d.LayerCount(), 2);  // "0" and "NET": the old drawing is gone
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].find(T("Tệp DWG có chỗ hỏng")), 0u);
  // The view stands over the extents of what was read (the circle of block "B" is
  // not in model space: the header's extents stay).
  EXPECT_EQ(d.Display.LimMaxX, 420);
  // The centre 50, 25 is half of the extents maxima 100 and 50 that HeaderAndTables expects from
  // the same header.
  EXPECT_EQ(d.Display.CurrentView.CentreX, 50);
  EXPECT_EQ(d.Display.CurrentView.CentreY, 25);
}

}  // namespace
}  // namespace qv::draw
