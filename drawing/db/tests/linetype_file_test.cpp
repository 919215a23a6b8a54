#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../../common/tests/temp_folder.h"
#include "drawing.h"
#include "recording_drawing_host.h"
#include "resultpath.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

class LinetypeFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(d.InitKestDrawing()); }

  // Writes the lines with CR LF ends and returns the file's path.
  std::string Write(const std::string& name, std::initializer_list<std::string> lines) {
    const std::string path = (dir / name).string();
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
    return path;
  }

  const LinetypeRecord& Last() const { return d.Linetypes.back(); }

  qv::test::TempFolder folder{"qv_lin"};
  const std::filesystem::path& dir = folder.Dir();
  RecordingDrawingHost host;
  Drawing d{&host};
};

TEST_F(LinetypeFileTest, PatternsWithTextsAndShapes) {
  const std::string path =
      Write("a.lin", {";; comment", "", "*DASHED,Dashed __ __", "A,.5,-.25",
                      "*GAS_LINE,Gas line ----GAS----",
                      "A,.5,-.2,[\"GAS\",STANDARD,S=.1,R=0.0,X=-0.1,Y=-.05],-.25",
                      "*ONEFIELD,One field", "A,.5,[\"GAS\"],-.25",
                      "*SHAPED,Shape", "A,.5,[BOX,ltypeshp.shx,S=.2],-.3",
                      "*LOWER", "A,1,[\"T\",s=.5,STANDARD],-1"});
  ASSERT_TRUE(d.LoadLinetypeFile(path));
  EXPECT_TRUE(host.messages.empty());
  ASSERT_EQ(d.LinetypeCount(), 7);

  const LinetypeRecord& dashed = d.Linetypes[3];
  EXPECT_EQ(dashed.Name, "DASHED");
  EXPECT_EQ(dashed.Description, "Dashed __ __");
  EXPECT_EQ(dashed.ElementCount, 2);
  EXPECT_DOUBLE_EQ(dashed.Dash[1], 0.5);
  EXPECT_DOUBLE_EQ(dashed.Dash[2], -0.25);
  EXPECT_EQ(dashed.Kind[1], kPlainDash);
  EXPECT_EQ(dashed.Kind[2], kPlainDash);
  EXPECT_DOUBLE_EQ(dashed.PatternLength, 0.75);

  const LinetypeRecord& gas = d.Linetypes[4];
  EXPECT_EQ(gas.Name, "GAS_LINE");
  ASSERT_EQ(gas.ElementCount, 3);
  EXPECT_DOUBLE_EQ(gas.Dash[1], 0.5);
  EXPECT_DOUBLE_EQ(gas.Dash[2], -0.2);
  EXPECT_DOUBLE_EQ(gas.Dash[3], -0.25);
  EXPECT_EQ(gas.Kind[1], kPlainDash);
  EXPECT_EQ(gas.Kind[2], kTextElement);
  EXPECT_EQ(gas.Text[2], "GAS");
  EXPECT_EQ(gas.StyleIndex[2], 0);
  EXPECT_FLOAT_EQ(gas.Scale[2], 0.1f);
  EXPECT_FLOAT_EQ(gas.Rotation[2], 0);
  EXPECT_DOUBLE_EQ(gas.XOffset[2], -0.1);
  EXPECT_DOUBLE_EQ(gas.YOffset[2], -0.05);
  EXPECT_DOUBLE_EQ(gas.PatternLength, 0.95);

  EXPECT_EQ(d.Linetypes[5].Text[1], "GAS\"");  // the whole entry in one field
  EXPECT_FLOAT_EQ(d.Linetypes[5].Scale[1], 1);
  EXPECT_EQ(d.Linetypes[5].ElementCount, 2);

  const LinetypeRecord& shaped = d.Linetypes[6];
  EXPECT_EQ(shaped.Kind[1], kShapeElement);
  EXPECT_EQ(shaped.Text[1], "");
  EXPECT_EQ(shaped.StyleIndex[1], -1);  // the shape file's name is read as a style name
  EXPECT_FLOAT_EQ(shaped.Scale[1], 0.2f);
  EXPECT_EQ(shaped.ElementCount, 2);

  const LinetypeRecord& lower = d.Linetypes[7];
  EXPECT_EQ(lower.Description, "");
  EXPECT_FLOAT_EQ(lower.Scale[1], 1);        // "s=" is no scale ...
  EXPECT_EQ(lower.StyleIndex[1], -1);        // ... and STANDARD] keeps its bracket
}

TEST_F(LinetypeFileTest, KnownNamesAndHeaderlessPatternsAddNothing) {
  const std::string path = Write("b.lin", {"*CONTINUOUS,Solid", "A,1,-1", "*dot,Dot", "A,0,-.25",
                                           "A,1,-2", "*FIRST,x", "*SECOND,y", "A,2,-2"});
  ASSERT_TRUE(d.LoadLinetypeFile(path));
  ASSERT_EQ(d.LinetypeCount(), 4);
  EXPECT_EQ(d.Linetypes[3].Name, "dot");
  EXPECT_EQ(d.Linetypes[4].Name, "SECOND");  // the last header names the pattern
  ASSERT_TRUE(d.LoadLinetypeFile(path));     // the same file again
  EXPECT_EQ(d.LinetypeCount(), 4);
  EXPECT_EQ(d.FindLinetype("DOT"), 3);
}

TEST_F(LinetypeFileTest, FaultyPatternLinesKeepWhatFitsAndAreReported) {
  const std::string path =
      Write("c.lin", {"*LONG,14 elements", "A,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-9,[\"X\",S=2]",
                      "*EARLY,bracket first", "A,[\"X\",S=2],1,-1",
                      "*OPEN,no closing bracket", "A,1,[\"X\",S=3,-1"});
  ASSERT_TRUE(d.LoadLinetypeFile(path));
  ASSERT_EQ(d.LinetypeCount(), 5);
  const LinetypeRecord& tooLong = d.Linetypes[3];
  EXPECT_EQ(tooLong.ElementCount, 13);
  EXPECT_DOUBLE_EQ(tooLong.PatternLength, 13);
  EXPECT_EQ(tooLong.Kind[13], kPlainDash);  // the dropped element's text goes with it
  const LinetypeRecord& early = d.Linetypes[4];
  EXPECT_EQ(early.ElementCount, 2);
  EXPECT_EQ(early.Kind[1], kPlainDash);
  EXPECT_FLOAT_EQ(early.Scale[1], 1);
  const LinetypeRecord& open = d.Linetypes[5];
  EXPECT_EQ(open.ElementCount, 1);
  EXPECT_EQ(open.Kind[1], kTextElement);
  EXPECT_FLOAT_EQ(open.Scale[1], 3);
  EXPECT_EQ(open.StyleIndex[1], -1);  // "-1" is read as a style name inside the entry

  ASSERT_EQ(host.messages.size(), 1u);
  const std::string& m = host.messages[0];
  EXPECT_NE(m.find(T("Dòng 2: ")), std::string::npos) << m;
  EXPECT_NE(m.find(T("Dòng 4: ")), std::string::npos) << m;
  EXPECT_NE(m.find(T("Dòng 6: ")), std::string::npos) << m;
  EXPECT_EQ(host.programEnds, 0);
}

// A file that a Windows editor saved as UTF-8 begins with a byte-order mark:
// its first line type is read as from the same file without it.
TEST_F(LinetypeFileTest, AByteOrderMarkIsReadAsNothing) {
  const std::string plain = Write("plain.lin", {"*DASHED,Dashed __ __", "A,.5,-.25"});
  const std::string marked = Write("marked.lin", {"\xEF\xBB\xBF*DASHED,Dashed __ __", "A,.5,-.25"});
  ASSERT_TRUE(d.LoadLinetypeFile(plain));
  const LinetypeRecord expected = Last();
  RecordingDrawingHost otherHost;
  Drawing other{&otherHost};
  ASSERT_TRUE(other.InitKestDrawing());
  ASSERT_TRUE(other.LoadLinetypeFile(marked));
  EXPECT_TRUE(otherHost.messages.empty());
  ASSERT_EQ(other.LinetypeCount(), d.LinetypeCount());
  const LinetypeRecord& read = other.Linetypes.back();
  EXPECT_EQ(read.Name, "DASHED");
  EXPECT_EQ(read.Name, expected.Name);
  EXPECT_EQ(read.Description, expected.Description);
  EXPECT_EQ(read.ElementCount, expected.ElementCount);
  EXPECT_EQ(read.Dash, expected.Dash);
}

TEST_F(LinetypeFileTest, MissingFile) {
  const std::string path = (dir / "none.lin").string();
  EXPECT_FALSE(d.LoadLinetypeFile(path, MissingLinetypeFile::kKeepDrawing));
  EXPECT_EQ(host.programEnds, 0);
  EXPECT_FALSE(d.LoadLinetypeFile(path));
  EXPECT_EQ(host.programEnds, 1);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], T("Không có tệp: ") + PathForMessage(path));
  EXPECT_EQ(d.LinetypeCount(), 2);
}

// Replacing the table moves every number the drawing holds to the entry of the same
// name; names the new file lacks fall back to CONTINUOUS, so nothing points past the
// end of the shorter table or at another pattern.
TEST_F(LinetypeFileTest, ReplacingTheTableRemapsEveryLinetypeNumberByName) {
  ASSERT_TRUE(d.LoadLinetypeFile(
      Write("old.lin", {"*DASHED", "A,.5,-.25", "*HIDDEN", "A,.25,-.1", "*CENTER", "A,1,-.2"})));
  ASSERT_EQ(d.LinetypeCount(), 5);  // DASHED 3, HIDDEN 4, CENTER 5
  d.SetLayer("L", 4, 1, kLayerOn);
  const int32_t layer = d.LayerCount();
  auto add = [&](int16_t linetype) {
    d.DefObjToLayer(kPoint, layer, linetype, 256);
    d.AddEnt(kPoint, 0);
    return d.EntityCount();
  };
  const int32_t center = add(5), dashed = add(3), byLayer = add(kLinetypeByLayer);
  d.Entities[byLayer].LineType = kLinetypeByLayer;
  const int32_t stray = add(2);
  d.Entities[stray].LineType = 99;  // a number outside the table
  d.CurrentBlock.Name = "B";
  d.AddEnt(kBlock, 0);
  d.DefObjToLayer(kPoint, layer, 4, 256);
  d.AddEnt(kPoint, 0);
  d.AddEnt(kEndBlk, 0);
  d.Blocks[1].LineType = 5;
  d.CurrentLinetype = 5;

  // Read, the file's table waits: the drawing is as it was until it is taken.
  std::vector<LinetypeRecord> table;
  ASSERT_TRUE(d.ReadLinetypeTable(
      Write("new.lin", {"*center", "A,2,-1", "*DOT", "A,0,-.1", "*Hidden ", "A,.3,-.1"}), table));
  ASSERT_EQ(table.size(), 6u);
  EXPECT_EQ(d.LinetypeCount(), 5);
  EXPECT_EQ(d.FindLinetype("DASHED"), 3);
  EXPECT_EQ(d.Layers[layer].LineType, 4);
  EXPECT_EQ(d.Entities[center].LineType, 5);
  EXPECT_EQ(d.CurrentLinetype, 5);
  std::vector<int32_t> map;
  d.ReplaceLinetypeTable(table, &map);
  ASSERT_EQ(d.LinetypeCount(), 5);  // center 3, DOT 4, Hidden 5
  EXPECT_EQ(d.Linetypes[3].Name, "center");
  EXPECT_EQ(map, (std::vector<int32_t>{0, 1, 2, kLinetypeContinuous, 5, 3}));
  EXPECT_EQ(d.Layers[layer].LineType, 5);
  EXPECT_EQ(d.Entities[center].LineType, 3);
  EXPECT_EQ(d.Entities[dashed].LineType, kLinetypeContinuous);
  EXPECT_EQ(d.Entities[byLayer].LineType, kLinetypeByLayer);
  EXPECT_EQ(d.Entities[stray].LineType, kLinetypeContinuous);
  EXPECT_EQ(d.BlockEntities[1].LineType, 5);
  EXPECT_EQ(d.Blocks[1].LineType, 3);
  EXPECT_EQ(d.CurrentLinetype, 3);
  EXPECT_EQ(d.FindLinetype("DOT"), 4);
  EXPECT_EQ(d.FindLinetype("DASHED"), kLinetypeContinuous);
  EXPECT_EQ(RemapLinetype(map, 99), kLinetypeContinuous);

  // A file that is gone gives no table and leaves the program running.
  EXPECT_FALSE(d.ReadLinetypeTable((dir / "none.lin").string(), table));
  EXPECT_EQ(d.LinetypeCount(), 5);
  EXPECT_EQ(d.FindLinetype("HIDDEN"), 5);
  EXPECT_EQ(host.messages.back(),
            T("Không có tệp: ") + PathForMessage((dir / "none.lin").string()));
  EXPECT_EQ(host.programEnds, 0);
}

TEST_F(LinetypeFileTest, TheProgramsOwnFileHoldsTheChartLinetypes) {
  ASSERT_TRUE(d.LoadLinetypeFile(std::string(QUORVIL_BIN_DIR) + "/acad.lin"));
  EXPECT_TRUE(host.messages.empty());
  const int32_t dotted = d.FindLinetype("ChamCham");
  ASSERT_GT(dotted, 2);
  EXPECT_EQ(d.Linetypes[dotted].Dash[1], 0);  // a dot ...
  EXPECT_LT(d.Linetypes[dotted].Dash[2], 0);  // ... and a gap
  EXPECT_GT(d.FindLinetype("KHUNG"), 2);
  EXPECT_GT(d.FindLinetype("DASHED"), 2);
}

}  // namespace
}  // namespace qv::draw
