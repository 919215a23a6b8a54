#include "dxfwriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>

#include "../../db/tests/recording_drawing_host.h"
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
  EXPECT_EQ(host.messages[0], T("Không ghi được tệp: ") + dir.File("no/such/folder/out.dxf"));
}

// Indices that name nothing never read outside a table: what cannot be written is
// left out, a missing name becomes the table's first entry.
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
  const std::string s = BuildDxfR14({}, d);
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
}

// ezdxf (the system's python3-ezdxf) audits every file the writer makes.
std::string RunEzdxfCheck(const std::string& path, bool& skipped) {
  skipped = true;
  const std::string python = QUORVIL_PYTHON;
  if (python.empty() || access(python.c_str(), X_OK) != 0) return {};
  const std::string probe = python + " -c 'import ezdxf' 2>/dev/null";
  if (std::system(probe.c_str()) != 0) return {};
  skipped = false;
  const std::string cmd =
      python + " " + std::string(QUORVIL_DRAWIO_SCRIPTS) + "/ezdxf_check.py '" + path + "' 2>&1";
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::array<char, 256> buf;
  while (pipe && fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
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
