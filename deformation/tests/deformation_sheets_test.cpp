// Profiles and charts: the entities each sheet adds, and the drawing run over a
// configuration file.
#include "deformation_sheets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "../../common/tests/temp_folder.h"
#include "../../engine/tests/recording_host.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using draw::Drawing;
using draw::EntityHeader;

std::string Tcvn(std::string_view utf8) {
  std::string out;
  for (char c : T(utf8)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class SheetsTest : public ::testing::Test {
 protected:
  test::TempFolder folder_{"qv_sheets"};
  const fs::path& dir_ = folder_.Dir();

  void SetUp() override {
    ASSERT_TRUE(d_.InitKestDrawing());
    sheets_.SheetBaseline = 1000;
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Put(const std::string& name, std::string_view utf8) {
    fs::create_directories(fs::path(Path(name)).parent_path());
    EXPECT_TRUE(WriteFileAtomic(Path(name), Tcvn(utf8)));
    return Path(name);
  }
  // Height cycles in slots 1..n: one row of values (metres) per cycle, point k named Pk.
  void HeightCycles(const std::vector<std::vector<double>>& heights) {
    a_.ClearPointTable();
    a_.SizeHeightCycles(static_cast<int32_t>(heights.size()));
    for (size_t i = 0; i < heights.size(); ++i) {
      auto& c = a_.HeightCycles[i + 1];
      c.Name = std::to_string(i + 1);
      c.DateText = "01/" + std::to_string(i + 5) + "/2009";
      c.Time = 1.0 / 30 + static_cast<double>(i + 5) + 12 * 2009;
      c.Values.assign(static_cast<size_t>(a_.CyclePointCount()) + 1, kCycleMissing);
      for (size_t k = 0; k < heights[i].size(); ++k) {
        if (!std::isnan(heights[i][k])) {
          std::string name(1, 'P');
          name += std::to_string(k + 1);
          a_.StoreCycleHeight(static_cast<int32_t>(i + 1), name, heights[i][k]);
        }
      }
    }
  }
  std::vector<const EntityHeader*> Of(uint8_t kind) const {
    std::vector<const EntityHeader*> out;
    for (size_t i = 1; i < d_.Entities.size(); ++i) {
      if (d_.Entities[i].Kind == kind) out.push_back(&d_.Entities[i]);
    }
    return out;
  }
  const draw::TextRecord* Text(std::string_view utf8) const {
    for (const EntityHeader* h : Of(draw::kText)) {
      const draw::TextRecord& t = d_.Texts[static_cast<size_t>(h->Index)];
      if (t.Text == T(utf8)) return &t;
    }
    return nullptr;
  }
  std::vector<std::string> TextsAtX(double x) const {
    std::vector<std::string> out;
    for (const EntityHeader* h : Of(draw::kText)) {
      const draw::TextRecord& t = d_.Texts[static_cast<size_t>(h->Index)];
      if (std::fabs(t.InsPoint.X - x) < 1e-9) out.push_back(Tcvn3ToUtf8(t.Text));
    }
    return out;
  }

  DeformationAnalysis a_;
  draw::NullDrawingHost host_;
  Drawing d_{&host_};
  DeformationSheets sheets_{a_, d_};
  std::string message_;
};

TEST_F(SheetsTest, ProfileDrawsOnePolylinePerLaterCycleInItsColour) {
  HeightCycles({{10, 20, 30}, {9.998, 19.997, 29.999}, {9.996, 19.995, 29.997}});
  sheets_.VerticalScale = 1;
  sheets_.HorizontalScale = 1000;
  ASSERT_TRUE(sheets_.DrawSettlementProfile(3, {"P1", "P2", "P3"}, message_));
  const auto polylines = Of(draw::kPolyline);
  ASSERT_EQ(polylines.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const EntityHeader& h = *polylines[i];
    EXPECT_EQ(h.Color, static_cast<int16_t>(i + 2));
    const draw::PolylineRecord& p = d_.Polylines[static_cast<size_t>(h.Index)];
    ASSERT_EQ(p.LastVertex - p.FirstVertex, 2);
    const draw::Point3D& last = d_.Vertices[static_cast<size_t>(p.LastVertex)];
    // The cycle's name, in the cycle's colour, 5 units right of the last vertex.
    const draw::TextRecord* name = Text(std::to_string(i + 2));
    ASSERT_NE(name, nullptr);
    EXPECT_DOUBLE_EQ(name->InsPoint.X, last.X + 5);
    EXPECT_DOUBLE_EQ(name->InsPoint.Y, last.Y);
  }
  // Point 3 stands at 10 * 3 units of spacing, at scale 1/1000: 30 mm.
  EXPECT_DOUBLE_EQ(d_.Vertices[3].X, 30);
}

TEST_F(SheetsTest, VerticalAxisReachesTheDeepestValueWithTicksEveryFive) {
  HeightCycles({{10, 20}, {9.988, 20}});
  sheets_.VerticalScale = 1;
  sheets_.HorizontalScale = 1000;
  ASSERT_TRUE(sheets_.DrawSettlementProfile(2, {"P1", "P2"}, message_));
  const double y0 = 1000 - 24;  // below the header; nothing rose, T = 0
  // Tick labels left of the axis (x = 5 mm - 1).
  EXPECT_EQ(TextsAtX(4), (std::vector<std::string>{"00", "05", "10", "15"}));
  // The vertical axis runs down to 12 + 4 below the zero line.
  bool found = false;
  for (const EntityHeader* h : Of(draw::kLine)) {
    const draw::LineRecord& l = d_.Lines[static_cast<size_t>(h->Index)];
    if (l.P1.X == 5 && l.P2.X == 5 && std::fabs(l.P2.Y - (y0 - 16)) < 1e-9) found = true;
  }
  EXPECT_TRUE(found);
}

TEST_F(SheetsTest, HeaderScalesAndARisingPointMovesTheZeroLineDown) {
  struct Case {
    double vs;
    const char* text;
  };
  for (const Case& c : {Case{0.5, "Tỷ lệ đứng:    1/    0.5"}, Case{200, "Tỷ lệ đứng:    1/    200"}}) {
    ASSERT_TRUE(d_.InitKestDrawing());
    HeightCycles({{10}, {10.002}});
    sheets_.VerticalScale = c.vs;
    sheets_.HorizontalScale = 1000;
    sheets_.SheetBaseline = 1000;
    ASSERT_TRUE(sheets_.DrawSettlementProfile(2, {"P1"}, message_));
    EXPECT_NE(Text(c.text), nullptr) << c.text;
    EXPECT_NEAR(sheets_.ValueTop, 0.002, 1e-12);
    // The point's name stands 1 above the zero line, T * 1000 / VS below the header.
    const draw::TextRecord* name = Text("P1");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->InsPoint.Y, 1000 - 24 - 0.002 * 1000 / c.vs + 1, 1e-9);
  }
}

TEST_F(SheetsTest, DisplacementValueIsAlongTheDirectionOrMinusDx) {
  a_.SizeCoordinateCycles(2);
  for (int i = 1; i <= 2; ++i) a_.CoordinateCycles[static_cast<size_t>(i)].Name = std::to_string(i);
  a_.StoreCycleCoordinate(1, "A", 100, 200);
  a_.StoreCycleCoordinate(1, "B", 100, 200);
  a_.StoreCycleCoordinate(2, "A", 100.003, 200.004);
  a_.StoreCycleCoordinate(2, "B", 100.003, 200.004);
  a_.DisplacementDirections["B"] = std::atan2(4.0, 3.0);  // along the displacement
  sheets_.VerticalScale = 1;
  sheets_.HorizontalScale = 1000;
  ASSERT_TRUE(sheets_.DrawDisplacementProfile(2, {"A", "B"}, message_));
  // T = 0 (no value above 0); A: -dX = -3 mm; B: -Q = -5 mm below the zero line.
  const double y0 = 1000 - 24;
  const auto polylines = Of(draw::kPolyline);
  ASSERT_EQ(polylines.size(), 1u);
  const draw::PolylineRecord& p = d_.Polylines[static_cast<size_t>(polylines[0]->Index)];
  EXPECT_NEAR(d_.Vertices[static_cast<size_t>(p.FirstVertex)].Y, y0 - 3, 1e-9);
  EXPECT_NEAR(d_.Vertices[static_cast<size_t>(p.LastVertex)].Y, y0 - 5, 1e-9);
}

TEST_F(SheetsTest, ChartDiagramsStackTenBelowTheirAxis) {
  HeightCycles({{10, 20, 30}, {9.995, 19.99, std::nan("")}, {9.99, 19.98, 30.001}});
  sheets_.VerticalScale = 1;
  sheets_.HorizontalScale = 1;
  ASSERT_TRUE(sheets_.DrawSettlementChart(3, {"P1", "P2", "P3"}, message_));
  // P1 sinks 10 mm (axis 15 below its zero line), P2 20 mm (axis 25); P3 has two
  // values and gets a diagram as well, with T = 0.001.
  EXPECT_EQ(Of(draw::kPolyline).size(), 3u);
  const double y1 = 1000 - 24;
  const double y2 = y1 - 15 - 10;
  const double y3 = y2 - 25 - 10 - 1;
  for (auto [name, y0] : {std::pair{"P1", y1}, {"P2", y2}, {"P3", y3}}) {
    // Each diagram's horizontal axis is its zero line.
    bool found = false;
    for (const EntityHeader* h : Of(draw::kLine)) {
      const draw::LineRecord& l = d_.Lines[static_cast<size_t>(h->Index)];
      if (l.P1.Y == l.P2.Y && std::fabs(l.P1.Y - y0) < 1e-9 && l.P2.X - l.P1.X > 1) found = true;
    }
    EXPECT_TRUE(found) << name;
  }
  EXPECT_NEAR(sheets_.SheetBaseline, y3 - 4 - 10, 1e-9);
  // Month/year under each cycle's time.
  EXPECT_NE(Text("5/2009"), nullptr);
  EXPECT_NE(Text("7/2009"), nullptr);
}

// ---------------------------------------------------------------------------
// The drawing run

TEST_F(SheetsTest, RunReadsTheConfigurationAndDrawsEverySheet) {
  const std::string list = "Chu kỳ: %s\nSố điểm: 2\nNgày đo: 01/%s/2009\n1 A %s\n2 B %s\n";
  const auto cycle = [&](const std::string& file, const char* name, const char* month,
                         const char* ha, const char* hb) {
    char text[200];
    std::snprintf(text, sizeof text, list.c_str(), name, month, ha, hb);
    Put(file, text);
  };
  cycle("c1.HHH", "1", "05", "10.000", "20.000");
  cycle("sub/c2.HHH", "2", "06", "9.998", "19.999");
  cycle("c3.HHH", "3", "07", "9.996", "19.997");
  DrawingRunInput in;
  in.Mode = 1;
  in.ConfigPath = Path("matcat.txt");
  in.ConfigText = Tcvn("  Tỷ lệ đứng 200\n1000\n3\nc1.HHH\n sub\\c2.HHH\nc3.HHH\nA1:A B\nA2:B  A\n\nZ:A");
  in.ConfigTextEdited = true;
  in.ProgramFolder = QUORVIL_BIN_DIR;
  RecordingHost host;
  ASSERT_TRUE(RunDeformationDrawing(in, a_, d_, host)) << (host.messages.empty() ? "" : Tcvn3ToUtf8(host.messages[0].text));
  // The edited text was written, blanks trimmed.
  std::string written;
  ASSERT_TRUE(ReadFileBytes(in.ConfigPath, written));
  EXPECT_EQ(written, TrimBlanks(in.ConfigText));
  // Layers, line types and styles of the sheets.
  const int32_t khung = d_.GetOrAddLayer("KHUNG");
  EXPECT_EQ(d_.Layers[static_cast<size_t>(khung)].Color, 1);
  const auto& dotted = d_.Layers[static_cast<size_t>(d_.GetOrAddLayer("KeDoc"))];
  EXPECT_EQ(dotted.Color, 5);
  EXPECT_EQ(d_.Linetypes[static_cast<size_t>(dotted.LineType)].Name, "CHAMCHAM");
  EXPECT_EQ(d_.TextStyles[static_cast<size_t>(d_.FindTextStyle("vnarialh"))].FontName, ".vnarialh");
  EXPECT_EQ(d_.TextStyles[static_cast<size_t>(d_.FindTextStyle("vnarial"))].FontName, ".vnarial");
  // Two sheets (the empty line ends the list): 2 cycles after the base, one
  // polyline each per sheet; the second title 10 below the first sheet's legend.
  EXPECT_EQ(Of(draw::kPolyline).size(), 4u);
  const draw::TextRecord* first = Text("Mặt cắt lún - A1");
  const draw::TextRecord* second = Text("Mặt cắt lún - A2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Text("Mặt cắt lún - Z"), nullptr);
  EXPECT_DOUBLE_EQ(first->InsPoint.Y, 1000);
  // First sheet: T = 0, depth 0.004 m at 1/200 = 0.02 mm + 4; legend 3 lines.
  const double end = 1000 - 24 - (0.004 * 1000 / 200 + 4) - 5 - 3 * (2 + 2.0 / 3);
  EXPECT_NEAR(second->InsPoint.Y, end - 10, 1e-9);
  EXPECT_NE(Text("Tỷ lệ đứng:    1/    200"), nullptr);
  EXPECT_NE(Text("Tỷ lệ ngang: 1/   1000"), nullptr);
  EXPECT_NE(Text("2. Chu kỳ  2 : 01/06/2009"), nullptr);
}

// A configuration file and cycles that a Windows editor saved with a
// byte-order mark draw what the same files without it draw.
TEST_F(SheetsTest, AByteOrderMarkIsReadAsNothing) {
  std::vector<std::string> drawn[2];
  for (int marked = 0; marked < 2; ++marked) {
    const std::string mark = marked ? "\xEF\xBB\xBF" : "";
    const auto put = [&](const std::string& name, std::string_view utf8) {
      EXPECT_TRUE(WriteFileAtomic(Path(name), mark + Tcvn(utf8)));
    };
    put("c1.HHH", "Chu kỳ: 1\nSố điểm: 2\nNgày đo: 01/05/2009\n1 A 10.000\n2 B 20.000\n");
    put("c2.HHH", "Chu kỳ: 2\nSố điểm: 2\nNgày đo: 01/06/2009\n1 A 9.998\n2 B 19.999\n");
    put("matcat.txt", "200\n1000\n2\nc1.HHH\nc2.HHH\nS:A B\n");
    ASSERT_TRUE(d_.InitKestDrawing());
    DrawingRunInput in;
    in.Mode = 1;
    in.ConfigPath = Path("matcat.txt");
    in.ProgramFolder = QUORVIL_BIN_DIR;
    RecordingHost host;
    ASSERT_TRUE(RunDeformationDrawing(in, a_, d_, host))
        << (host.messages.empty() ? "" : Tcvn3ToUtf8(host.messages[0].text));
    for (const EntityHeader* h : Of(draw::kText)) drawn[marked].push_back(d_.Texts[static_cast<size_t>(h->Index)].Text);
  }
  EXPECT_NE(std::find(drawn[0].begin(), drawn[0].end(), T("Tỷ lệ đứng:    1/    200")), drawn[0].end());
  EXPECT_EQ(drawn[1], drawn[0]);
}

TEST_F(SheetsTest, BadConfigurationsGiveAMessageAndLeaveTheDrawingAndTheFile) {
  Put("c1.HHH", "Chu kỳ: 1\nSố điểm: 1\nNgày đo: 01/05/2009\n1 A 10\n");
  Put("c2.HHH", "Chu kỳ: 2\nSố điểm: 1\nNgày đo: 01/06/2009\n1 A 9.999\n");
  const char* const good = "200\n1000\n2\nc1.HHH\nc2.HHH\nS:A\n";
  const auto run = [&](DrawingRunInput in, RecordingHost& host) {
    in.ProgramFolder = QUORVIL_BIN_DIR;
    return RunDeformationDrawing(in, a_, d_, host);
  };
  DrawingRunInput drawn;
  drawn.ConfigPath = Put("drawn.txt", good);
  RecordingHost quiet;
  ASSERT_TRUE(run(drawn, quiet)) << (quiet.messages.empty() ? "" : Tcvn3ToUtf8(quiet.messages[0].text));
  const int32_t entities = d_.EntityCount();
  ASSERT_GT(entities, 0);

  struct Case {
    const char* config;
    const char* message;
  };
  const Case cases[] = {
      {"", "thiếu tỷ lệ đứng"},
      {"200\n1000\n", "thiếu tỷ lệ đứng"},
      {"0\n1000\n1\nc1.HHH\nS:A\n", "dòng 1: tỷ lệ đứng phải là số dương"},
      {"200\n-5\n1\nc1.HHH\nS:A\n", "dòng 2: tỷ lệ ngang phải là số dương"},
      {"200\n1000\n2\nc1.HHH\n", "dòng 3: số chu kỳ"},
      {"200\n1000\nx\nc1.HHH\n", "dòng 3: số chu kỳ"},
      {"200\n1000\n1\nnone.HHH\nS:A\n", "Không có tệp"},
      {"200\n1000\n1\nc1.HHH\nS A\n", "dòng 5: thiếu dấu"},
      // The second sheet cannot be drawn: the first is not drawn either.
      {"1e-300\n1000\n2\nc1.HHH\nc2.HHH\nS:\nS:A\n", "trục đứng dài quá"},
  };
  // Each fault read from the file, then typed into the text box over a good file.
  for (const bool edited : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(edited ? "edited: " : "file: ") + c.config);
      DrawingRunInput in;
      in.ConfigPath = Put("cfg.txt", edited ? good : c.config);
      const std::string before = Tcvn(edited ? good : c.config);
      in.ConfigTextEdited = edited;
      in.ConfigText = Tcvn(c.config);
      int asked = 0;
      in.MayReplace = [&asked] { return ++asked > 0; };
      RecordingHost host;
      EXPECT_FALSE(run(in, host));
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_NE(Tcvn3ToUtf8(host.messages[0].text).find(c.message), std::string::npos)
          << Tcvn3ToUtf8(host.messages[0].text);
      EXPECT_EQ(asked, 0);
      EXPECT_EQ(d_.EntityCount(), entities);
      std::string after;
      ASSERT_TRUE(ReadFileBytes(in.ConfigPath, after));
      EXPECT_EQ(after, before);
    }
  }

  // A good edited text that may not replace the drawing: nothing is written or drawn.
  DrawingRunInput refused;
  refused.ConfigPath = Put("cfg.txt", "200\n1000\n1\nc1.HHH\n");
  refused.ConfigTextEdited = true;
  refused.ConfigText = Tcvn(good);
  refused.MayReplace = [] { return false; };
  EXPECT_FALSE(run(refused, quiet));
  EXPECT_EQ(d_.EntityCount(), entities);
  std::string kept;
  ASSERT_TRUE(ReadFileBytes(refused.ConfigPath, kept));
  EXPECT_EQ(kept, Tcvn("200\n1000\n1\nc1.HHH\n"));

  // An empty configuration box: nothing happens.
  EXPECT_FALSE(run(DrawingRunInput{}, quiet));
  EXPECT_TRUE(quiet.messages.empty());
  EXPECT_EQ(d_.EntityCount(), entities);
}

}  // namespace
}  // namespace qv
