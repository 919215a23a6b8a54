#include "dxfwriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "../../../common/tests/run_program.h"
#include "../../db/tests/recording_drawing_host.h"
#include "dwg_builder.h"
#include "dwgreader.h"
#include "dxfreader.h"
#include "resultpath.h"
#include "roundtrip_check.h"
#include "sample_drawing.h"
#include "test_support.h"

namespace qv::draw {
namespace {

using testing::Fixture;
using testing::FixtureBytes;

// Both files were checked line by line against the writer's layout: the reset
// drawing's handles run 47 (APPID table) to 5B (the paper-space ENDBLK).
TEST(DxfWriter, GoldenFiles) {
  NullDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  EXPECT_EQ(BuildDxfR14({-1.5, 0, 100, 50.25}, d), FixtureBytes("reset_drawing.dxf"));
  testing::BuildEveryKindDrawing(d);
  const std::string every = BuildDxfR14({-3, -7.25, 100.125, 60}, d);
  EXPECT_EQ(every, FixtureBytes("every_kind.dxf"));
  EXPECT_EQ(BuildDxfR14({-3, -7.25, 100.125, 60}, d), every);  // a second export is identical
}

TEST(DxfWriter, WritesAndReportsAFileThatCannotBeWritten) {
  RecordingDrawingHost host;
  Drawing d(&host);
  testing::BuildEveryKindDrawing(d);
  testing::TempDir dir;
  const std::string path = dir.File("out.dxf");
  EXPECT_TRUE(WriteDxfR14(path, {-3, -7.25, 100.125, 60}, d));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes, FixtureBytes("every_kind.dxf"));
  EXPECT_TRUE(WriteDxfR14(path, {-3, -7.25, 100.125, 60}, d));  // replaced
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(WriteDxfR14(dir.File("no/such/folder/out.dxf"), {}, d));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], T("Không ghi được tệp: ") +
                                  PathForMessage(dir.File("no/such/folder/out.dxf")) +
                                  T(" (không có thư mục chứa tệp)"));
}

// The window's export gives the header the extents of what the file holds, as the
// file holds them: erased entities are not written and do not count, an entity on
// a frozen layer is written (its layer frozen) and counts. With nothing to measure
// the drawing's extents stand, unless they hold none (maximum below minimum).
TEST(DxfWriter, TheExportMeasuresTheEntitiesItWrites) {
  NullDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  DisplayState& s = d.Display;
  auto expectExtents = [&d](std::array<double, 4> want) {
    const DxfExtents e = ExtentsToWrite(d);
    EXPECT_EQ((std::array<double, 4>{e.ExtMinX, e.ExtMinY, e.ExtMaxX, e.ExtMaxY}), want);
  };
  s.ExtMinX = -1, s.ExtMinY = -2, s.ExtMaxX = 3, s.ExtMaxY = 4;
  expectExtents({-1, -2, 3, 4});
  s.ExtMinX = s.ExtMinY = 1e38, s.ExtMaxX = s.ExtMaxY = -1e38;  // an emptied drawing's
  expectExtents({0, 0, 0, 0});
  auto add = [&d](uint8_t kind, Point3D p1, Point3D p2, uint8_t status) {
    d.DefObjToLayer(kind, 1, 2, 256);
    d.DefPoint1 = p1;
    d.DefPoint2 = p2;
    d.AddEnt(kind, 0);
    d.Entities.back().Status = status;
  };
  add(kLine, {-1000, -1000, 0}, {1000, 1000, 0}, kErased);
  expectExtents({0, 0, 0, 0});
  add(kLine, {1.0 / 3, 5, 0}, {10, 2.0 / 3, 0}, kVisible);
  add(kCircle, {20, 0, 0}, {20, 5, 0}, kFrozen);
  // 1/3 and 2/3 as the file's 15 digits read back.
  expectExtents({0.333333333333333, -5, 25, 5});
  EXPECT_EQ(s.ExtMaxX, -1e38);  // the drawing's own extents are left as they were
}

// Indices that name nothing never read outside a table: what cannot be written is
// left out, a missing name becomes the table's first entry. An entity holding a
// number that is not finite is left out too, and any other such number written as 0.
TEST(DxfWriter, GuardsIndicesOutsideTheirTables) {
  NullDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  testing::AddLineEnt(d, 1, {0, 0, 0}, {1, 1, 0});
  d.Entities[1].Layer = 99;
  d.Entities[1].LineType = -5;
  testing::AddLineEnt(d, 1, {0, 0, 0}, {2, 2, 0});
  d.Entities[2].Index = 999;  // no record: left out
  d.DefObjToLayer(kText, 1, 0, 256);
  d.CurrentText.StyleIndex = 42;
  d.CurrentText.Text = "T";
  d.AddEnt(kText, 0);
  d.DefObjToLayer(kInsert, 1, 0, 256);
  d.InsertParams.InsertBlockIndex = 3;  // no block: left out
  d.AddEnt(kInsert, 0);
  d.DefObjToLayer(kPolyline, 1, 0, 256);
  d.AddEnt(kPolyline, 0);
  d.AddEnt(kSeqEnd, 0);
  d.Polylines.back() = {5, 9};  // vertices that do not exist
  d.Layers[1].Flags = 0;         // off, colour 7
  testing::AddLineEnt(d, 1, {0, 0, 0}, {std::nan(""), 1, 0});  // not finite: left out
  const std::string s = BuildDxfR14({std::nan(""), -HUGE_VAL, 0, 0}, d);
  auto count = [&](const std::string& part) {
    int n = 0;
    for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\r\nLINE\r\n"), 1);
  EXPECT_EQ(count("\r\nINSERT\r\n"), 0);
  EXPECT_EQ(count("\r\nVERTEX\r\n"), 0);
  EXPECT_EQ(count("\r\nSEQEND\r\n"), 1);
  EXPECT_NE(s.find("  8\r\n0\r\n  6\r\nBYLAYER\r\n100\r\nAcDbLine"), std::string::npos);
  EXPECT_NE(s.find("  7\r\nSTANDARD\r\n"), std::string::npos);
  EXPECT_NE(s.find("  62\r\n-7 \r\n"), std::string::npos);
  EXPECT_EQ(s.find("NaN"), std::string::npos);
  EXPECT_EQ(s.find("Inf"), std::string::npos);
  EXPECT_NE(s.find("$EXTMIN\r\n 10\r\n 0 \r\n 20\r\n 0 \r\n"), std::string::npos);
}

// ezdxf (the system's python3-ezdxf) audits every file the writer makes.
std::string RunEzdxfCheck(const std::string& path, bool& skipped) {
  skipped = true;
  const std::string python = QUORVIL_PYTHON;
  if (python.empty() || access(python.c_str(), X_OK) != 0) return {};
  if (qv::test::RunProgram({python, "-c", "import ezdxf"}) != 0) return {};
  skipped = false;
  std::string out;
  qv::test::RunProgramReading({python, std::string(QUORVIL_DRAWIO_SCRIPTS) + "/ezdxf_check.py", path},
                              out);
  return out;
}

TEST(DxfWriter, EzdxfAuditsWithoutErrorsAndCountsTheSameEntities) {
  NullDrawingHost host;
  Drawing d(&host);
  testing::TempDir dir;
  struct Case {
    const char* name;
    void (*build)(Drawing&);
  } cases[] = {{"reset", [](Drawing& dd) { dd.InitKestDrawing(); }},
               {"every_kind", [](Drawing& dd) { testing::BuildEveryKindDrawing(dd); }}};
  for (const auto& c : cases) {
    c.build(d);
    const std::string path = dir.File(std::string(c.name) + ".dxf");
    ASSERT_TRUE(WriteDxfR14(path, {0, 0, 10, 10}, d));
    bool skipped;
    const std::string out = RunEzdxfCheck(path, skipped);
    if (skipped) GTEST_SKIP() << "python3 with ezdxf is not installed: the audit was not run";
    std::ostringstream expected;
    expected << "ERRORS 0\n";
    auto counts = testing::KindCounts(d);
    counts.erase("ATTDEF");  // attribute definitions do not reach the file
    for (const auto& [kind, n] : counts) expected << kind << " " << n << "\n";
    EXPECT_EQ(out, expected.str()) << c.name;
  }
}

}  // namespace
}  // namespace qv::draw

namespace qv::draw {
namespace {

// A binary DXF and a DWG whose texts and names hold line breaks and control
// characters: what the writer makes of them reads back whole with the same
// entities (each control character a blank), and ezdxf audits it without errors.
TEST(DxfWriter, WhatItWritesReadsBack) {
  std::string bin("AutoCAD Binary DXF\r\n\x1a\0", 22);
  auto group = [&](int code, const std::string& text) { bin += static_cast<char>(code), bin += text, bin += '\0'; };
  auto real = [&](int code, double v) {
    bin += static_cast<char>(code);
    bin.append(reinterpret_cast<const char*>(&v), 8);
  };
  group(0, "SECTION"), group(2, "BLOCKS"), group(0, "BLOCK"), group(2, "B\n1"), group(0, "LINE"), real(11, 1);
  group(0, "ENDBLK"), group(0, "ENDSEC");
  group(0, "SECTION"), group(2, "ENTITIES");
  group(0, "TEXT"), group(8, "L\r\nX"), group(1, "two\nlines\tand\x7f"), real(40, 2);
  group(0, "INSERT"), group(2, "B\n1"), real(10, 5);
  group(0, "LINE"), group(8, "ENDSEC\n0"), real(11, 3);
  group(0, "ENDSEC"), group(0, "EOF");

  using testing::Bytes;
  testing::DwgSpec dwg;
  dwg.layers = {{0, "0", 7, 0}, {0, "A\r\nB", 3, 0}};
  dwg.entitiesSection =
      testing::DwgRecord(7, 0, 1, 0, {}, Bytes().F64(5).F64(6).F64(2.5).Counted("a\r\n  0\r\nEOF")) +
      testing::DwgRecord(2, 4, 0, 0, {}, Bytes().F64(1).F64(2));

  struct Case {
    const char* name;
    std::function<void(Drawing&)> read;
    std::map<std::string, int> counts;
  } cases[] = {
      {"binary DXF", [&](Drawing& d) { ReadDxfBytes(d, bin, "b.dxf"); }, {{"TEXT", 1}, {"INSERT", 1}, {"LINE", 1}}},
      {"DWG", [&](Drawing& d) { ReadDwgBytes(d, testing::DwgFileBytes(dwg)); }, {{"TEXT", 1}, {"POINT", 1}}},
  };
  testing::TempDir dir;
  bool auditSkipped = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDrawingHost host;
    Drawing a(&host), b(&host);
    a.InitKestDrawing();
    c.read(a);
    const std::string path = dir.File("w.dxf");
    ASSERT_TRUE(WriteDxfR14(path, {0, 0, std::nan(""), 10}, a));
    std::string written;
    ASSERT_TRUE(ReadFileBytes(path, written));
    EXPECT_NE(written.find("$EXTMAX\r\n 10\r\n 0 \r\n"), std::string::npos);  // NaN is no number
    size_t lineEnds = 0, crlf = 0;
    for (size_t i = 0; i < written.size(); ++i) {
      lineEnds += written[i] == '\n' || written[i] == '\r';
      crlf += written.compare(i, 2, "\r\n") == 0;
    }
    EXPECT_EQ(lineEnds, 2 * crlf);  // no line break but the ends of the lines

    b.InitKestDrawing();
    const DxfReadResult r = ReadDxfBytes(b, written, path);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(testing::KindCounts(b), c.counts);
    EXPECT_EQ(testing::RoundTripDifference(a, b), "");

    bool skipped;
    const std::string out = RunEzdxfCheck(path, skipped);
    auditSkipped = auditSkipped || skipped;
    if (skipped) continue;
    std::ostringstream expected;
    expected << "ERRORS 0\n";
    for (const auto& [kind, n] : c.counts) expected << kind << " " << n << "\n";
    EXPECT_EQ(out, expected.str());
  }
  // The texts as written: each control character a blank.
  RecordingDrawingHost host;
  Drawing a(&host);
  a.InitKestDrawing();
  ReadDxfBytes(a, bin, "b.dxf");
  const std::string s = BuildDxfR14({}, a);
  EXPECT_NE(s.find("  1\r\ntwo lines and \r\n"), std::string::npos);
  EXPECT_NE(s.find("  8\r\nL  X\r\n"), std::string::npos);
  EXPECT_NE(s.find("  2\r\nB 1\r\n"), std::string::npos);
  if (auditSkipped) GTEST_SKIP() << "python3 with ezdxf is not installed: the audit was not run";
}

}  // namespace
}  // namespace qv::draw
