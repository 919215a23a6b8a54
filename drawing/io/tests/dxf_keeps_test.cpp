// A drawing written as DXF and read again is the same drawing: every group the
// writer writes is read back, so that write, read and write give the same file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../../../common/save/tests/interrupted_save.h"
#include "../../../common/tests/run_program.h"
#include "../../db/tests/recording_drawing_host.h"
#include "colour_table.h"
#include "dwgreader.h"
#include "dxfreader.h"
#include "dxfwriter.h"
#include "resultpath.h"
#include "roundtrip_check.h"
#include "sample_drawing.h"
#include "tcvn3.h"
#include "test_support.h"
#include "savejob.h"

namespace qv::draw {
namespace {

using testing::FixtureBytes;

// Runs a program from an argument list (no shell) and gives what it printed;
// false when it could not be started or did not exit with 0.
bool RunForOutput(const std::vector<std::string>& args, std::string& out) {
  return test::ExitCode(test::RunProgramReading(args, out)) == 0;
}

// What ezdxf reads of a file (ezdxf_dump.py); nullopt when python3 with ezdxf is missing.
std::optional<std::string> EzdxfDump(const std::string& path) {
  const std::string python = QUORVIL_PYTHON;
  std::string out;
  if (python.empty() || access(python.c_str(), X_OK) != 0) return std::nullopt;
  if (!RunForOutput({python, "-c", "import ezdxf"}, out)) return std::nullopt;
  EXPECT_TRUE(RunForOutput({python, std::string(QUORVIL_DRAWIO_SCRIPTS) + "/ezdxf_dump.py", path}, out)) << path;
  return out;
}

// The lines of `text` from the one that starts with `from` on.
std::string From(const std::string& text, const std::string& from) {
  const size_t at = text.find(from);
  return at == std::string::npos ? std::string() : text.substr(at);
}

// The drawing of every kind, each entity in a line type of its own, with a changed
// STANDARD style, style flags, a text element in style VN, an insert of several
// columns and rows, and layers locked (Net) and off, frozen and locked (Off) beside
// the frozen one.
void BuildOwnLinetypesDrawing(Drawing& d) {
  testing::BuildEveryKindDrawing(d);
  LinetypeRecord& b = d.LinetypeBuffer;
  for (const char* name : {"L_LINE", "L_POINT", "L_CIRCLE", "L_ARC", "L_TEXT", "L_INSERT", "L_POLY", "L_BLOCK"}) {
    b.Name = name;
    b.Description = std::string(name) + " __ .";
    b.ElementCount = 2;
    b.Dash[1] = 0.5, b.Dash[2] = -0.25;
    b.Kind[1] = kPlainDash, b.Kind[2] = kPlainDash;
    b.PatternLength = 0.75;
    d.AddLinetype(b);
  }
  const auto own = [&](EntityHeader& h) {
    static const std::map<int, const char*> names = {{kLine, "L_LINE"}, {kPoint, "L_POINT"},
                                                     {kCircle, "L_CIRCLE"}, {kArc, "L_ARC"},
                                                     {kText, "L_TEXT"}, {kInsert, "L_INSERT"},
                                                     {kPolyline, "L_POLY"}};
    if (names.count(h.Kind)) h.LineType = static_cast<int16_t>(d.FindLinetype(names.at(h.Kind)));
  };
  for (int32_t e = 1; e <= d.EntityCount(); ++e) own(d.Entities[e]);
  d.BlockEntities[d.BlockEntityCount()].LineType = static_cast<int16_t>(d.FindLinetype("L_BLOCK"));
  TextStyleRecord& standard = d.TextStyles[0];
  standard.FontName = ".VnArialH";
  standard.Height = 1.5f;
  standard.WidthFactor = 0.9f;
  standard.Flags = 2;
  d.TextStyles[1].Flags = 4;
  for (InsertRecord& r : d.Inserts) r.ColumnSpacing = 2.5, r.RowSpacing = -3.25;
  d.Layers[d.GetOrAddLayer("Net")].Flags |= kLayerLocked;
  d.Layers[d.GetOrAddLayer("Off")].Flags |= kLayerFrozen | kLayerLocked;
}

TEST(DxfKeeps, WriteReadWriteGivesTheSameFileAndEzdxfReadsBothAlike) {
  RecordingDrawingHost host;
  Drawing a(&host), b(&host);
  BuildOwnLinetypesDrawing(a);
  const DxfExtents ext{-3, -7.25, 100.125, 60};
  const std::string first = BuildDxfR14(ext, a);
  b.InitKestDrawing();
  const DxfReadResult r = ReadDxfBytes(b, first, "a.dxf");
  EXPECT_EQ(r.message, "");
  const std::string second = BuildDxfR14(ext, b);
  EXPECT_EQ(second, first);
  EXPECT_EQ(testing::RoundTripDifference(a, b), "");

  // What the second drawing holds, entity by entity: the line type of its own.
  auto ltype = [](const Drawing& d, const EntityHeader& h) { return d.Linetypes[h.LineType].Name; };
  std::vector<const EntityHeader*> written;
  for (int32_t e = 1; e <= a.EntityCount(); ++e)
    if (a.Entities[e].Status != kErased && a.Entities[e].Kind != kAttdef) written.push_back(&a.Entities[e]);
  ASSERT_EQ(static_cast<int32_t>(written.size()), b.EntityCount());
  for (int32_t e = 1; e <= b.EntityCount(); ++e) {
    const EntityHeader& x = *written[static_cast<size_t>(e - 1)];
    const EntityHeader& y = b.Entities[e];
    SCOPED_TRACE("entity " + std::to_string(e));
    EXPECT_EQ(ltype(b, y), ltype(a, x));
    EXPECT_EQ(y.Color, x.Color);
    if (x.Kind == kText) EXPECT_EQ(b.TextStyles[b.Texts[y.Index].StyleIndex].Name, a.TextStyles[a.Texts[x.Index].StyleIndex].Name);
    if (x.Kind == kInsert) {
      const InsertRecord& s = a.Inserts[x.Index];
      const InsertRecord& t = b.Inserts[y.Index];
      EXPECT_EQ(t.Columns, 4);
      EXPECT_EQ(t.Rows, 5);
      EXPECT_EQ(t.Columns, s.Columns);
      EXPECT_EQ(t.Rows, s.Rows);
      EXPECT_EQ(t.ColumnSpacing, s.ColumnSpacing);
      EXPECT_EQ(t.RowSpacing, s.RowSpacing);
    }
  }
  EXPECT_EQ(ltype(b, b.BlockEntities[b.Blocks[1].LastEntity]), "L_BLOCK");
  // The tables: STANDARD as changed, the styles' flags, the text element's style.
  ASSERT_EQ(b.TextStyleCount(), a.TextStyleCount());
  for (int32_t k = 0; k <= a.TextStyleCount(); ++k) {
    SCOPED_TRACE(a.TextStyles[k].Name);
    EXPECT_EQ(b.TextStyles[k].Name, a.TextStyles[k].Name);
    EXPECT_EQ(b.TextStyles[k].FontName, a.TextStyles[k].FontName);
    EXPECT_EQ(b.TextStyles[k].Height, a.TextStyles[k].Height);
    EXPECT_EQ(b.TextStyles[k].WidthFactor, a.TextStyles[k].WidthFactor);
    EXPECT_EQ(b.TextStyles[k].Flags, a.TextStyles[k].Flags);
  }
  EXPECT_EQ(b.TextStyles[0].FontName, ".VnArialH");
  EXPECT_EQ(b.TextStyles[1].Flags, 4);
  const LinetypeRecord& gas = b.Linetypes[b.FindLinetype("GAS_LINE")];
  EXPECT_EQ(b.TextStyles[gas.StyleIndex[2]].Name, "VN");
  // A text element whose style was not found refers to the first style.
  EXPECT_EQ(b.Linetypes[b.FindLinetype("ODD")].StyleIndex[2], 0);
  // Every layer on or off, frozen or thawed, locked or not as it was.
  ASSERT_EQ(b.LayerCount(), a.LayerCount());
  for (int32_t k = 1; k <= a.LayerCount(); ++k) EXPECT_EQ(b.Layers[k].Flags, a.Layers[k].Flags) << a.Layers[k].Name;

  testing::TempDir dir;
  const std::string p1 = dir.File("first.dxf"), p2 = dir.File("second.dxf");
  ASSERT_TRUE(WriteDxfR14(p1, ext, a));
  ASSERT_TRUE(WriteDxfR14(p2, ext, b));
  EXPECT_TRUE(host.messages.empty());
  const std::optional<std::string> d1 = EzdxfDump(p1), d2 = EzdxfDump(p2);
  if (!d1 || !d2) GTEST_SKIP() << "python3 with ezdxf is not installed: the files were not read with it";
  EXPECT_EQ(*d2, *d1);
  EXPECT_EQ(d1->rfind("ERRORS 0\n", 0), 0u) << *d1;
  for (const char* line : {"STYLE STANDARD font=.VnArialH height=1.5 width=0.899999976 flags=2\n",
                           "STYLE VN font=.VnTime height=2.75 width=0.800000012 flags=4\n",
                           "LTYPE GAS_LINE text-styles=VN\n",
                           "LAYER 0 colour=7 ltype=CONTINUOUS on=1 frozen=0 locked=0\n",
                           "LAYER Net colour=3 ltype=DASHED on=1 frozen=0 locked=1\n",
                           "LAYER Off colour=-7 ltype=CONTINUOUS on=0 frozen=1 locked=1\n",
                           "LAYER Frozen colour=2 ltype=CONTINUOUS on=1 frozen=1 locked=0\n",
                           "  CIRCLE layer=0 ltype=L_BLOCK colour=0\n",
                           "  POINT layer=Net ltype=L_POINT colour=4\n",
                           "  CIRCLE layer=0 ltype=L_CIRCLE colour=256\n",
                           "  ARC layer=Net ltype=L_ARC colour=6\n",
                           "  TEXT layer=0 ltype=L_TEXT colour=256 style=VN",
                           "  INSERT layer=Net ltype=L_INSERT colour=256 block=B1 columns=4 rows=5 spacing=2.5,-3.25\n",
                           "  POLYLINE layer=Net ltype=L_POLY colour=256\n"})
    EXPECT_NE(d1->find(line), std::string::npos) << line << "\n" << *d1;
}

// A fixture file of another writer read into a fresh drawing as the window's
// Open reads it: whole, and with no message.
struct ForeignDrawing {
  explicit ForeignDrawing(const char* name) : fixture(testing::Fixture(name)) {
    d.InitKestDrawing();
    const DxfReadResult r = OpenDXF(d, fixture);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.message, "");
  }
  RecordingDrawingHost host;
  Drawing d{&host};
  std::string fixture;
};

// A file of another writer (ezdxf): lines, circles, arcs, points, texts and inserts
// in HIDDEN, DASHED and CONTINUOUS, colour 1, on layer A, texts in style VN, and a
// line type whose text element is in VN (its table comes before the styles').
TEST(DxfKeeps, FileOfAnotherWriterKeepsLinetypesColoursAndStyles) {
  ForeignDrawing fileRead("ezdxf_linetypes.dxf");
  Drawing& d = fileRead.d;
  const std::string& fixture = fileRead.fixture;
  const char* kinds[] = {"LINE", "CIRCLE", "ARC", "POINT", "TEXT", "INSERT"};
  const uint8_t kindNumbers[] = {kLine, kCircle, kArc, kPoint, kText, kInsert};
  ASSERT_EQ(d.EntityCount(), 19);
  for (int k = 0; k < 3; ++k) {
    const std::string lt = k == 0 ? "HIDDEN" : k == 1 ? "DASHED" : "CONTINUOUS";
    for (int j = 0; j < 6; ++j) {
      const EntityHeader& h = d.Entities[1 + 6 * k + j];
      SCOPED_TRACE(std::string(kinds[j]) + " " + lt);
      EXPECT_EQ(h.Kind, kindNumbers[j]);
      EXPECT_EQ(d.Layers[h.Layer].Name, "A");
      EXPECT_EQ(d.Linetypes[h.LineType].Name, lt);
      EXPECT_EQ(h.Color, 1);
      if (h.Kind == kText) EXPECT_EQ(d.TextStyles[d.Texts[h.Index].StyleIndex].Name, "VN");
    }
  }
  const LinetypeRecord& gas = d.Linetypes[d.FindLinetype("GASVN")];
  EXPECT_EQ(d.TextStyles[gas.StyleIndex[2]].Name, "VN");

  testing::TempDir dir;
  const std::string ours = dir.File("ours.dxf");
  ASSERT_TRUE(WriteDxfR14(ours, {0, 0, 10, 40}, d));
  const std::optional<std::string> theirs = EzdxfDump(fixture), written = EzdxfDump(ours);
  if (!theirs || !written) GTEST_SKIP() << "python3 with ezdxf is not installed: the files were not read with it";
  EXPECT_EQ(written->rfind("ERRORS 0\n", 0), 0u) << *written;
  EXPECT_EQ(From(*written, "MODEL\n"), From(*theirs, "MODEL\n"));
  EXPECT_NE(written->find("LTYPE GASVN text-styles=VN\n"), std::string::npos) << *written;
}

// A file of another writer (ezdxf) with layers frozen, locked, off, "referenced"
// (64) and frozen in new viewports only (2): each comes in as CAD shows it, the
// last neither frozen nor locked, and so do the lines on them; the file written
// from it gives ezdxf the same states.
TEST(DxfKeeps, FileOfAnotherWriterKeepsLayerStates) {
  ForeignDrawing fileRead("ezdxf_layer_states.dxf");
  Drawing& d = fileRead.d;
  const std::string& fixture = fileRead.fixture;
  const std::map<std::string, int> expected = {{"0", kLayerOn},
                                                {"Defpoints", kLayerOn},
                                                {"VP_FROZEN", kLayerOn},
                                                {"FROZEN", kLayerOn | kLayerFrozen},
                                                {"LOCKED", kLayerOn | kLayerLocked},
                                                {"ALL_OFF", kLayerFrozen | kLayerLocked},
                                                {"REFERENCED", kLayerOn}};
  std::map<std::string, int> read;
  for (int32_t k = 1; k <= d.LayerCount(); ++k) read[d.Layers[k].Name] = d.Layers[k].Flags;
  EXPECT_EQ(read, expected);
  std::vector<int> statuses;
  for (int32_t e = 1; e <= d.EntityCount(); ++e) statuses.push_back(d.Entities[e].Status);
  EXPECT_EQ(statuses, (std::vector<int>{kVisible, kFrozen, kVisible, kHidden, kVisible}));

  testing::TempDir dir;
  const std::string ours = dir.File("ours.dxf");
  ASSERT_TRUE(WriteDxfR14(ours, {0, 0, 4, 1}, d));
  const std::optional<std::string> theirs = EzdxfDump(fixture), written = EzdxfDump(ours);
  if (!theirs || !written) GTEST_SKIP() << "python3 with ezdxf is not installed: the files were not read with it";
  EXPECT_EQ(written->rfind("ERRORS 0\n", 0), 0u) << *written;
  // The layers' lines of what ezdxf reads, in capitals: the files spell the line
  // type's name each in its own way.
  const auto layers = [](const std::string& dump) {
    std::string out;
    for (size_t at = dump.find("\nLAYER "); at != std::string::npos; at = dump.find("\nLAYER ", at + 1))
      out += dump.substr(at + 1, dump.find('\n', at + 1) - at);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  };
  EXPECT_EQ(layers(*written), layers(*theirs));
  EXPECT_NE(theirs->find("LAYER VP_FROZEN colour=1 ltype=Continuous on=1 frozen=0 locked=0\n"), std::string::npos)
      << *theirs;
}

// Nothing leaves the file without a word: entities holding a number that is not
// finite are left out and named, after the file with everything else is written.
TEST(DxfKeeps, TheExportNamesWhatItLeavesOut) {
  RecordingDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  testing::AddLineEnt(d, 1, {0, 0, 0}, {1, 1, 0});
  testing::AddLineEnt(d, 1, {0, 0, 0}, {HUGE_VAL, 1, 0});
  testing::AddLineEnt(d, 1, {std::nan(""), 0, 0}, {1, 1, 0});
  d.DefObjToLayer(kCircle, 1, 0, 256);
  d.DefPoint1 = {0, 0, 0};
  d.DefPoint2 = {1, 0, 0};
  d.AddEnt(kCircle, 0);
  d.Circles.back().Radius = HUGE_VAL;
  testing::TempDir dir;
  const std::string path = dir.File("out.dxf");
  ASSERT_TRUE(WriteDxfR14(path, {0, 0, 1, 1}, d));
  EXPECT_EQ(host.messages, std::vector<std::string>{T("Đã ghi tệp ") + PathForMessage(path) +
                                                    T(", nhưng bỏ qua các đối tượng có số không hữu hạn: ") +
                                                    "CIRCLE 1, LINE 2"});
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  DxfLeftOut leftOut;
  std::string built;
  BuildDxfR14({0, 0, 1, 1}, d, built, &leftOut);
  EXPECT_EQ(built, bytes);
  EXPECT_EQ(leftOut, (DxfLeftOut{{"CIRCLE", 1}, {"LINE", 2}}));
  // A drawing whose every number is finite is written without a word.
  host.messages.clear();
  d.InitKestDrawing();
  testing::AddLineEnt(d, 1, {0, 0, 0}, {1, 1, 0});
  ASSERT_TRUE(WriteDxfR14(path, {0, 0, 1, 1}, d));
  EXPECT_TRUE(host.messages.empty());
}

// A save of a drawing file that was interrupted leaves it part new, part
// earlier, and a copy of its earlier text: every read and write of that file
// through the drawing window names the copy, after what it says of the file
// itself, and keeps it for the user.
TEST(DxfKeeps, EveryReadAndWriteOfAFileNamesACopyAnInterruptedSaveLeft) {
  testing::TempDir dir;
  const struct Case {
    const char* name;
    bool writes;  // a write says nothing else
    std::function<void(Drawing&, const std::string&)> act;
  } cases[] = {
      {"ve.dxf", true,
       [](Drawing& d, const std::string& path) {
         testing::AddLineEnt(d, 1, {0, 0, 0}, {1, 1, 0});
         EXPECT_TRUE(WriteDxfR14(path, {0, 0, 1, 1}, d));
       }},
      {"mau.tbl", true,
       [](Drawing& d, const std::string& path) {
         const std::string message = SaveColorTable(path, d.ColorPalette);
         if (!message.empty()) d.Host().ShowMessage(message);
       }},
      {"mo.dxf", false, [](Drawing& d, const std::string& path) { OpenDXF(d, path); }},
      {"nhap.dxf", false, [](Drawing& d, const std::string& path) { ImportDxfFile(d, path); }},
      {"mo.dwg", false, [](Drawing& d, const std::string& path) { OpenDwgFile(d, path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    ASSERT_TRUE(WriteFileAtomic(path, FixtureBytes("every_kind.dxf")));
    ASSERT_NO_FATAL_FAILURE(test::InterruptSave(path, "cut\r\n"));
    const std::string left = EarlierCopiesNotice(path);
    ASSERT_FALSE(left.empty());

    RecordingDrawingHost host;
    Drawing d(&host);
    d.InitKestDrawing();
    c.act(d, path);
    if (c.writes) {
      EXPECT_EQ(host.messages, std::vector<std::string>{left});
    } else {
      // What the reader says of the damaged file comes first.
      ASSERT_FALSE(host.messages.empty());
      EXPECT_EQ(host.messages.back(), left);
      EXPECT_EQ(std::count(host.messages.begin(), host.messages.end(), left), 1);
    }
    EXPECT_EQ(EarlierCopiesNotice(path), left);  // kept for the user, and named still
  }
}

}  // namespace
}  // namespace qv::draw
