// The editor's grid model without a window: what each component shows, what
// reading it back does to the record, and the cell editor's keys.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "../../common/tests/temp_folder.h"
#include "plan_grid.h"
#include "plan_record.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv {
namespace {

// A record as the reader leaves it: every number with the text it came from.
PlanNetworkRecord LoadedRecord() {
  PlanNetworkRecord r;
  r.NetName = "  Net  ";
  r.SigmaAngle = 2;
  r.DistA = 3;
  r.DistB = 2;
  r.GridSpacing = 1;
  r.DiagramScale = 5000;
  r.AccuracyRead = {"2.0", "3", "2", "1", "5000"};
  r.Known = {{1, 100.12345, 200, 1, {"1", "100.12345", "200"}},
             {2, 300, 400, 0, {"2", "300", "400"}}};
  r.Points = {{"A       ", 12.55, "12.55"}, {"B       ", 0, ""}, {"C       ", 0, ""}};
  r.Angles = {{1, 3, 2, 10, 5, 7.5, 0, {"1", "3", "2", "10", "5", "7.5", ""}},
              {3, 2, 1, 20, 0, 0, 1.5, {"3", "2", "1", "20", "00", "00.0", "1.50"}}};
  r.Distances = {{1, 3, 1000.1, 0, {"1", "3", "1000.1", ""}}};
  r.Azimuths = {{1, 2, 45, 0, 0, 0, {"1", "2", "45", "0", "0", ""}}};
  r.RouteLines = {"  1  2  3", "", "  4  5 "};
  r.NumKnown = 2;
  r.NumPoints = 3;
  r.NumAngles = 2;
  r.NumDistances = 1;
  r.NumAzimuths = 1;
  r.NumRouteLines = 3;
  return r;
}

TEST(PlanGrid, ShowsEachComponentAndReadsItBackUnchanged) {
  const PlanNetworkRecord loaded = LoadedRecord();
  for (int c = 0; c < kNumComponents; ++c) {
    PlanGrid g;
    g.PutGrid(loaded, c, "0.000");
    PlanNetworkRecord back = loaded;
    g.GetGrid(back, c);
    EXPECT_EQ(back, loaded) << "component " << c;
  }
  PlanGrid g;
  g.PutGrid(loaded, kComponentKnown, "0.000");
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.Cols(), 5);
  EXPECT_EQ(g.Cell(0, 2), T("  Tọa độ X (m)  "));
  EXPECT_EQ(g.Alignment(2), '^');
  EXPECT_EQ(g.Cell(1, 0), "1");
  EXPECT_EQ(g.Cell(1, 2), "100.12345");  // as the file has it, not cut to 3 decimals
  EXPECT_EQ(g.Cell(1, 4), "");
  EXPECT_EQ(g.Cell(2, 4), "0");
  EXPECT_EQ(g.faIndex(2, 4), 14);

  g.PutGrid(loaded, kComponentParameters, "0.000");
  EXPECT_EQ(g.Rows(), 6);
  EXPECT_EQ(g.Cell(4, 0), T("Số điểm mới"));
  EXPECT_EQ(g.Cell(4, 1), "1");
  EXPECT_FALSE(g.Editable());

  g.PutGrid(loaded, kComponentName, "0.000");
  EXPECT_EQ(g.Rows(), 1);
  EXPECT_EQ(g.ColumnWidth(0), PlanGrid::kGridWidthTwips);
  EXPECT_EQ(g.Cell(0, 0), "  Net  ");

  g.PutGrid(loaded, kComponentDistances, "0.000");
  EXPECT_EQ(g.ColumnWidth(3), 1397);  // 4530 / 6 x 1.85, rounded
  EXPECT_EQ(g.Alignment(3), '>');

  g.PutGrid(loaded, kComponentConditions, "0.000");
  EXPECT_EQ(g.ConditionText(), "  1  2  3\r\n\r\n  4  5 \r\n");
}

TEST(PlanGrid, ChangedCellsAreReadAnewAsTyped) {
  PlanNetworkRecord r = LoadedRecord();
  PlanGrid g;
  g.PutGrid(r, kComponentKnown, "0.000");
  g.SetCell(1, 2, " 100.5 ");  // X changed
  g.SetCell(1, 4, "0");      // now out of the datum
  g.SetCell(2, 4, " ");      // back into it
  g.GetGrid(r, kComponentKnown);
  EXPECT_EQ(r.Known[0].X, 100.5);
  EXPECT_EQ(r.Known[0].Read[1], "100.5");  // the digits typed, without the blanks
  EXPECT_EQ(r.Known[0].Read[2], "200");
  EXPECT_EQ(r.Known[0].DatumFlag, 0);
  EXPECT_EQ(r.Known[1].DatumFlag, 1);
  const std::string text = PlanRecordText(r, "0.000");
  EXPECT_NE(text.find("\r\n1 100.5 200   0\r\n2 300 400\r\n"), std::string::npos) << text;

  // A text the cell rule refuses never reaches a whole field as it is: its
  // value is rounded, and the text no longer stands for it.
  g.PutGrid(r, kComponentAccuracy, "0.000");
  g.SetCell(5, 1, "2500.4");
  g.GetGrid(r, kComponentAccuracy);
  EXPECT_EQ(r.DiagramScale, 2500);
  EXPECT_NE(PlanRecordText(r, "0.000").find("\r\n2.0 3 2 1 2500\r\n"), std::string::npos);
  EXPECT_EQ(r.SigmaAngle, 2);
  EXPECT_EQ(r.AccuracyRead[0], "2.0");

  g.PutGrid(r, kComponentPoints, "0.000");
  g.SetCell(1, 1, "LONGNAME123");
  g.GetGrid(r, kComponentPoints);
  EXPECT_EQ(r.Points[0].Name, "LONGNAME");

  g.PutGrid(r, kComponentConditions, "0.000");
  g.SetConditionText("  1  2\r\n\r\nlast");
  g.GetGrid(r, kComponentConditions);
  EXPECT_EQ(r.RouteLines, (std::vector<std::string>{"  1  2", "", "last"}));
  EXPECT_EQ(r.NumRouteLines, 3);
}

TEST(PlanGrid, BlankRowsLoseNoRowBelowThem) {
  PlanNetworkRecord r = LoadedRecord();
  PlanGrid g;
  g.PutGrid(r, kComponentAngles, "0.000");
  for (int c = 1; c < g.Cols(); ++c) g.SetCell(1, c, "");  // the first angle cleared
  g.GetGrid(r, kComponentAngles);
  ASSERT_EQ(r.NumAngles, 1);
  EXPECT_EQ(r.Angles[0].Left, 3);
  EXPECT_EQ(r.Angles[0].Read[4], "00");
  // Read again (a save, then the closing): the same record.
  const PlanNetworkRecord once = r;
  g.GetGrid(r, kComponentAngles);
  EXPECT_EQ(r, once);

  // In the point names a cleared row keeps its place, so that the numbers of
  // the points below it stay what the observations refer to.
  g.PutGrid(r, kComponentPoints, "0.000");
  g.SetCell(2, 1, "");
  g.GetGrid(r, kComponentPoints);
  ASSERT_EQ(r.NumPoints, 3);
  EXPECT_EQ(r.Points[1].Name, "        ");
  EXPECT_EQ(r.Points[2].Name, "C       ");
  // Blank rows at the end are no points: clearing the last one leaves the
  // unnamed point above it at the end too.
  g.PutGrid(r, kComponentPoints, "0.000");
  g.SetCell(3, 1, "   ");
  g.GetGrid(r, kComponentPoints);
  EXPECT_EQ(r.NumPoints, 1);
}

TEST(PlanGrid, EnterInTheLastCellAppendsANumberedRow) {
  PlanNetworkRecord r;
  PlanGrid g;
  g.PutGrid(r, kComponentAngles, "0.000");
  ASSERT_EQ(g.Rows(), 2);  // the header and one empty row to type into
  EXPECT_EQ(g.Cell(1, 0), "");
  ASSERT_TRUE(g.SetCurrent(1, 7));
  g.CommitAndMove(CellKey::Enter, "2");
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.Cell(2, 0), "2");
  EXPECT_EQ(g.Cell(1, 7), "2");
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.Col(), 1);
  // The appended row stays empty and is no angle.
  g.GetGrid(r, kComponentAngles);
  EXPECT_EQ(r.NumAngles, 1);
  EXPECT_EQ(r.Angles[0].Sigma, 2);

  // Tables of parameters never grow.
  g.PutGrid(r, kComponentAccuracy, "0.000");
  ASSERT_TRUE(g.SetCurrent(5, 1));
  g.CommitAndMove(CellKey::Enter, "1000");
  EXPECT_EQ(g.Rows(), 6);
  EXPECT_EQ(g.Row(), 5);
  EXPECT_EQ(g.Col(), 1);

  // The arrows move within the editable cells and never into column 0.
  g.PutGrid(LoadedRecord(), kComponentAngles, "0.000");
  ASSERT_TRUE(g.SetCurrent(1, 1));
  g.CommitAndMove(CellKey::Left, "1");
  EXPECT_EQ(g.Col(), 1);
  g.CommitAndMove(CellKey::Up, "1");
  EXPECT_EQ(g.Row(), 1);
  g.CommitAndMove(CellKey::Down, "1");
  g.CommitAndMove(CellKey::Down, "3");
  EXPECT_EQ(g.Row(), 2);
  g.CommitAndMove(CellKey::Right, "3");
  EXPECT_EQ(g.Col(), 2);
  EXPECT_FALSE(g.SetCurrent(0, 1));
  EXPECT_FALSE(g.SetCurrent(1, 0));
}

// What each kind of cell takes: exactly the texts the file's readers take
// whole as a number, a whole number only without a fraction, a name only as
// the file keeps it.
TEST(PlanGrid, CellsTakeOnlyWhatTheFileKeepsAsTyped) {
  const PlanNetworkRecord r = LoadedRecord();
  PlanGrid angles, points, accuracy, name;
  angles.PutGrid(r, kComponentAngles, "0.000");
  points.PutGrid(r, kComponentPoints, "0.000");
  accuracy.PutGrid(r, kComponentAccuracy, "0.000");
  name.PutGrid(r, kComponentName, "0.000");
  const struct Case {
    const char* text;
    bool real, whole;  // taken by a coordinate, by the degrees of an angle
  } numbers[] = {
      {"31.07", true, false},  {" -31.07  ", true, false}, {"+.5", true, false},
      {"5.", true, true},      {"1E2", true, true},        {"2.5e-1", true, false},
      {"1e+3", true, true},    {"-0", true, true},         {"2147483647", true, true},
      {"2147483648", true, false}, {"1e400", false, false}, {"31,07", false, false},
      {"1.2.3", false, false}, {"12abc", false, false},     {"abc", false, false},
      {"1e", false, false},    {".", false, false},         {"-", false, false},
      {"1 2", false, false},   {"\t5", false, false},       {"", true, true},
      {"   ", true, true},
  };
  PlanGrid known;
  known.PutGrid(r, kComponentKnown, "0.000");
  for (const Case& c : numbers) {
    EXPECT_EQ(known.Accepts(1, 2, c.text), c.real) << '"' << c.text << '"';  // X
    // Degrees above 360 are no angle: the check refuses them, and so does the
    // cell; nor is "-0" before the row's 5 minutes, which would lose its minus.
    const std::string_view t = c.text;
    const bool noAngle = t == "1e+3" || t == "2147483647" || t == "-0";
    EXPECT_EQ(angles.Accepts(1, 4, c.text), c.whole && !noAngle) << '"' << c.text << '"';
    EXPECT_EQ(angles.Accepts(1, 1, c.text), c.whole) << '"' << c.text << '"';  // the left point
  }
  EXPECT_EQ(angles.RuleOf(1, 5).kind, CellKind::Whole);  // minutes
  EXPECT_EQ(points.RuleOf(1, 2).kind, CellKind::Real);   // the height
  EXPECT_FALSE(accuracy.Accepts(2, 1, " "));             // a value every file has
  EXPECT_TRUE(accuracy.Accepts(5, 1, ""));               // the scale: the diagram asks
  EXPECT_FALSE(accuracy.Accepts(5, 1, "2500.5"));
  for (const char* n : {"TRAMTHIE", "  DC1", "DC1     ", "Đ1"})
    EXPECT_TRUE(points.Accepts(1, 1, T(n))) << n;
  EXPECT_TRUE(points.Accepts(2, 1, ""));  // B has no height: an unnamed point
  for (const char* n : {"TRAMTHIET", "TRAM 5", "  TRAMTHI"})
    EXPECT_FALSE(points.Accepts(1, 1, T(n))) << n;
  EXPECT_TRUE(name.Accepts(0, 0, "31,07 Any name, longer than 8"));

  // A refused text changes no cell, moves nowhere and appends no row.
  PlanGrid g;
  g.PutGrid(PlanNetworkRecord(), kComponentAngles, "0.000");
  ASSERT_TRUE(g.SetCurrent(1, 7));
  EXPECT_FALSE(g.CommitAndMove(CellKey::Enter, "2,5"));
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(g.Cell(1, 7), "");
  EXPECT_EQ(g.Col(), 7);
  EXPECT_TRUE(g.CommitAndMove(CellKey::Enter, "2.5"));
  EXPECT_EQ(g.Rows(), 3);
}

// No cell takes a line break, a TAB or another control character, the
// network's name neither: the file's readers split lines and fields at them.
// A row of point names never holds a height without its name.
TEST(PlanGrid, NoCellTakesAControlCharacterNorAHeightWithoutItsName) {
  const PlanNetworkRecord r = LoadedRecord();  // A with a height, B and C without
  PlanGrid name, points, angles;
  name.PutGrid(r, kComponentName, "0.000");
  points.PutGrid(r, kComponentPoints, "0.000");
  angles.PutGrid(r, kComponentAngles, "0.000");
  for (const char* t : {"Net\r\nNet", "Net\nNet", "Net\rNet", "Net\tNet", "\x1A", "Net\x7F"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(t)));
    EXPECT_TRUE(PlanGrid::HasControlCharacter(t));
    EXPECT_FALSE(name.Accepts(0, 0, t));
    EXPECT_FALSE(points.Accepts(2, 1, t));
    EXPECT_FALSE(points.Accepts(1, 2, t));
    EXPECT_FALSE(angles.Accepts(1, 6, t));
  }
  EXPECT_FALSE(PlanGrid::HasControlCharacter(T("Lưới Đồng Nai, 2024")));
  EXPECT_TRUE(name.Accepts(0, 0, T("Lưới Đồng Nai, 2024")));
  EXPECT_FALSE(points.Accepts(1, 1, "AB\tCD"));
  EXPECT_FALSE(points.Accepts(1, 2, "7.5\r\n"));

  const struct Case {
    int row, col;
    const char* text;
    bool taken;
  } cases[] = {
      {1, 1, "", false},    // A's name beside its height
      {1, 1, "   ", false},
      {1, 1, "A2", true},
      {2, 1, "", true},     // B holds nothing else: the row is wholly empty
      {2, 2, "7.5", true},  // B is named
  };
  for (const Case& c : cases)
    EXPECT_EQ(points.Accepts(c.row, c.col, c.text), c.taken)
        << c.row << "," << c.col << " \"" << c.text << '"';
  EXPECT_FALSE(points.LeavesValueWithoutName(2, 1, "B"));

  // Emptied in turn, the row goes: the height first, then the name. A row
  // without a name takes no height until it is named again.
  ASSERT_TRUE(points.SetCurrent(1, 1));
  EXPECT_FALSE(points.Commit(""));
  EXPECT_EQ(points.Cell(1, 1), "A       ");
  ASSERT_TRUE(points.SetCurrent(1, 2));
  EXPECT_TRUE(points.Commit(""));
  ASSERT_TRUE(points.SetCurrent(1, 1));
  EXPECT_TRUE(points.Commit(""));
  EXPECT_FALSE(points.Accepts(1, 2, "7.5"));
  EXPECT_TRUE(points.Accepts(1, 2, " "));
  ASSERT_TRUE(points.SetCurrent(1, 2));
  EXPECT_FALSE(points.CommitAndMove(CellKey::Enter, "7.5"));
  EXPECT_EQ(points.Col(), 2);
  PlanNetworkRecord back = r;
  points.GetGrid(back, kComponentPoints);
  ASSERT_EQ(back.NumPoints, 3);
  EXPECT_EQ(back.Points[0].Name, "        ");
  EXPECT_EQ(back.Points[0].Height, 0);
}

// Numbers the file would not keep as the cell shows them are refused, with
// the reason: minutes and seconds of 60 (the next minute or degree), an own
// sigma of 0 or less (the file writes none), a datum flag other than 0.
TEST(PlanGrid, ValuesTheFileWouldNotKeepAreRefusedWithTheReason) {
  const PlanNetworkRecord r = LoadedRecord();
  PlanGrid grids[kNumComponents];
  for (int c = 0; c < kNumComponents; ++c) grids[c].PutGrid(r, c, "0.000");
  const std::string minutes = ": số phút phải nhỏ hơn 60.";
  const std::string seconds = ": số giây phải nhỏ hơn 60.";
  const std::string sigma = ": sai số đo phải lớn hơn 0; để trống khi dùng sai số chung của lưới.";
  const std::string flag = ": chỉ nhận 0 (điểm không dùng để định vị lưới tự do) hoặc để trống.";
  const struct Case {
    int component, col;
    const char* text;
    std::string fault;  // UTF-8; empty: taken
  } cases[] = {
      {kComponentAngles, 5, "59", ""},       {kComponentAngles, 5, "60", minutes},
      {kComponentAngles, 5, "75", minutes},  {kComponentAngles, 6, "59.999", ""},
      {kComponentAngles, 6, "60.00", seconds}, {kComponentAngles, 6, "6e1", seconds},
      {kComponentAngles, 7, "1.5", ""},      {kComponentAngles, 7, "-2", sigma},
      {kComponentAngles, 7, "0", sigma},     {kComponentAngles, 7, "", ""},
      {kComponentAzimuths, 4, "60", minutes}, {kComponentAzimuths, 5, "60", seconds},
      {kComponentAzimuths, 6, "-0.5", sigma}, {kComponentDistances, 4, "-2", sigma},
      {kComponentDistances, 4, "0.02", ""},  {kComponentDistances, 3, "-390.5", ""},
      {kComponentKnown, 4, "0", ""},         {kComponentKnown, 4, "-0", ""},
      {kComponentKnown, 4, "1", flag},       {kComponentKnown, 4, " ", ""},
      {kComponentPoints, 2, "-2.5", ""},     {kComponentPoints, 2, "0", ""},
      // Not a number at all: the number rule tells it, not this one.
      {kComponentAngles, 5, "60.5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.component) + "," + std::to_string(c.col) + " \"" + c.text + '"');
    const PlanGrid& g = grids[c.component];
    EXPECT_EQ(g.ValueFault(1, c.col, c.text), T(c.fault));
    if (!c.fault.empty()) EXPECT_FALSE(g.Accepts(1, c.col, c.text));
  }
  EXPECT_FALSE(grids[kComponentAngles].Accepts(1, 5, "60.5"));
}

// An angle or azimuth counts each of its fields up from 0 and its degrees up to
// 360, as the check has them: a negative field, or degrees above 360, is refused
// at the cell with the reason, and so is an angle sigma of 0 or below, which the
// check refuses as the network's unit weight.
TEST(PlanGrid, AngleCellsRefuseWhatNoAngleHolds) {
  const PlanNetworkRecord r = LoadedRecord();
  PlanGrid grids[kNumComponents];
  for (int c = 0; c < kNumComponents; ++c) grids[c].PutGrid(r, c, "0.000");
  const std::string negativeDegrees = ": số độ không được âm.";
  const std::string above360 = ": số độ không được lớn hơn 360.";
  const std::string negativeMinutes = ": số phút không được âm.";
  const std::string negativeSeconds = ": số giây không được âm.";
  const std::string unitWeight = ": phải lớn hơn 0.";
  const std::string degreesMinus = ": góc không được âm; hãy bỏ dấu trừ của số độ.";
  const std::string minutesMinus = ": góc không được âm; hãy bỏ dấu trừ của số phút.";
  const struct Case {
    int component, row, col;
    const char* text;
    std::string fault;  // UTF-8; empty: taken
    // The degrees, minutes and seconds the row holds first; null: as read
    // (10 5 7.5 in the angle's row, 45 0 0 in the azimuth's).
    std::array<const char*, 3> angle{};
  } cases[] = {
      {kComponentAngles, 1, 4, "-35", negativeDegrees}, {kComponentAngles, 1, 4, "0", ""},
      {kComponentAngles, 1, 4, "360", ""},
      // A minus on a 0 that the minutes or seconds after it would lose; an
      // angle that is 0 after it keeps its "-0", as do seconds.
      {kComponentAngles, 1, 4, "-0", negativeDegrees},
      {kComponentAngles, 1, 4, "-0.0", negativeDegrees},
      {kComponentAngles, 1, 4, "-0", negativeDegrees, {"9", "0", "00.92"}},
      {kComponentAngles, 1, 4, "-0", "", {"9", "0", "0"}},
      {kComponentAngles, 1, 4, "-0", "", {"9", "", ""}},
      {kComponentAngles, 1, 5, "-0", negativeMinutes},
      {kComponentAngles, 1, 5, "-0", "", {"35", "59", "-0"}},
      {kComponentAngles, 1, 6, "-0", ""},
      {kComponentAngles, 1, 5, "47", degreesMinus, {"-0", "", ""}},
      {kComponentAngles, 1, 6, "00.92", degreesMinus, {"-0", "0", "0"}},
      {kComponentAngles, 1, 6, "0.00", "", {"-0", "-0", "0"}},
      {kComponentAngles, 1, 6, "00.92", minutesMinus, {"0", "-0", "0"}},
      {kComponentAngles, 1, 4, "12", "", {"-0", "", ""}},
      {kComponentAzimuths, 1, 3, "-0", ""},
      {kComponentAzimuths, 1, 3, "-0", negativeDegrees, {nullptr, "30", nullptr}},
      {kComponentAzimuths, 1, 4, "47", degreesMinus, {"-0", "", ""}},
      {kComponentAngles, 1, 4, "361", above360},        {kComponentAngles, 1, 4, "497", above360},
      {kComponentAngles, 1, 5, "-33", negativeMinutes}, {kComponentAngles, 1, 5, "0", ""},
      {kComponentAngles, 1, 6, "-0.01", negativeSeconds}, {kComponentAngles, 1, 6, "0.00", ""},
      {kComponentAzimuths, 1, 3, "-1", negativeDegrees}, {kComponentAzimuths, 1, 3, "400", above360},
      {kComponentAzimuths, 1, 4, "-1", negativeMinutes}, {kComponentAzimuths, 1, 5, "-5", negativeSeconds},
      {kComponentAccuracy, 1, 1, "0", unitWeight},      {kComponentAccuracy, 1, 1, "-1.5", unitWeight},
      {kComponentAccuracy, 1, 1, "0.5", ""},
      // The distance coefficients and the spacing are not the angle sigma.
      {kComponentAccuracy, 2, 1, "0", ""},              {kComponentAccuracy, 4, 1, "0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.component) + "," + std::to_string(c.row) + "," +
                 std::to_string(c.col) + " \"" + c.text + '"');
    PlanGrid g = grids[c.component];
    const int degrees = c.component == kComponentAngles ? 4 : 3;
    for (int i = 0; i < 3; ++i)
      if (c.angle[static_cast<size_t>(i)]) g.SetCell(c.row, degrees + i, c.angle[static_cast<size_t>(i)]);
    EXPECT_EQ(g.ValueFault(c.row, c.col, c.text), T(c.fault));
    EXPECT_EQ(g.Accepts(c.row, c.col, c.text), c.fault.empty());
  }
}

// Each typed value reaches the file as the cell shows it, through the cell
// rule, GetGrid and the writer, and the grid shows it again from the file;
// a value the file would not keep is refused and the file stays as it was.
// The decimals setting is 0.0, fewer than most values typed.
TEST(PlanGrid, TypedValuesReachTheFileAsTheCellShowsThem) {
  std::string fixture;
  ASSERT_TRUE(ReadFileBytes(QUORVIL_PLAN_FIXTURES "/free.txt", fixture));
  const test::TempFolder dir("qv_plan_typed");
  const std::string source = dir.Path("free.txt"), saved = dir.Path("saved.txt");
  ASSERT_TRUE(WriteFileAtomic(source, fixture));
  const struct Case {
    int component, row, col;
    const char* text;
    const char* line;  // UTF-8, the line the file then holds; nullptr: refused
  } cases[] = {
      {kComponentPoints, 1, 2, "12.345", "K1         12.345"},
      {kComponentPoints, 1, 2, "9.75", "K1         9.75"},
      {kComponentPoints, 1, 2, "-2.5", "K1         -2.5"},
      {kComponentPoints, 1, 2, " 7.50 ", "K1         7.50"},
      {kComponentPoints, 2, 2, "1e2", "Đ1         1e2"},
      {kComponentAngles, 1, 6, "32.185", "1  8 1 2 35 59 32.185"},
      {kComponentAngles, 1, 6, "59.999", "1  8 1 2 35 59 59.999"},
      {kComponentAngles, 1, 5, "7", "1  8 1 2 35 7 32.18"},
      {kComponentAngles, 1, 7, "1.5", "1  8 1 2 35 59 32.18 1.5"},
      {kComponentAngles, 1, 5, "60", nullptr},
      {kComponentAngles, 1, 6, "60.00", nullptr},
      {kComponentDistances, 1, 3, "390.525", "1  1 2 390.525"},
      {kComponentDistances, 1, 4, "0.5", "1  1 2 390.520 0.5"},
      {kComponentDistances, 1, 4, "-2", nullptr},
      {kComponentKnown, 2, 2, "1020.0195", "4 1020.0195 1849.986"},
      {kComponentKnown, 2, 4, "0", "4 1020.019 1849.986   0"},
      {kComponentKnown, 2, 4, "5", nullptr},
      {kComponentAccuracy, 5, 1, "2500", "3 0.5 1 0.5 2500"},
  };
  // The file as saved with nothing typed (the writer adds the diagram's scale).
  std::string untouched;
  {
    PlanNetworkRecord rec;
    std::string message;
    ASSERT_TRUE(LoadFileQorv_BS(rec, source, message)) << message;
    untouched = PlanRecordText(rec, "0.0");
  }
  const auto trimmed = [](std::string t) {
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    return T(t);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in component " + std::to_string(c.component));
    PlanNetworkRecord rec;
    std::string message;
    ASSERT_TRUE(LoadFileQorv_BS(rec, source, message)) << message;
    PlanGrid g;
    g.PutGrid(rec, c.component, "0.0");
    ASSERT_TRUE(g.SetCurrent(c.row, c.col));
    EXPECT_EQ(g.Commit(T(c.text)), c.line != nullptr);
    g.GetGrid(rec, c.component);
    ASSERT_TRUE(SaveFileQorv_BS(rec, saved, "0.0", message)) << message;
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(saved, bytes));
    if (c.line == nullptr) {
      EXPECT_EQ(bytes, untouched);
      continue;
    }
    EXPECT_NE(bytes.find("\r\n" + T(c.line) + "\r\n"), std::string::npos) << Tcvn3ToUtf8(bytes);
    // Reopened (or shown again after "Theo thứ tự"), the cell shows what was typed.
    PlanNetworkRecord back;
    ASSERT_TRUE(LoadFileQorv_BS(back, saved, message)) << message;
    PlanGrid again;
    again.PutGrid(back, c.component, "0.0");
    EXPECT_EQ(again.Cell(c.row, c.col), trimmed(c.text));
  }
}

// A height the file holds is shown and written back whatever its sign; only
// 0 (or nothing) is no height.
TEST(PlanGrid, EveryHeightOfTheFileIsShownAndWritten) {
  std::string fixture;
  ASSERT_TRUE(ReadFileBytes(QUORVIL_PLAN_FIXTURES "/free.txt", fixture));
  const std::string k1 = "K1      \r\n";
  ASSERT_NE(fixture.find(k1), std::string::npos);
  fixture.replace(fixture.find(k1), k1.size(), "K1         -5.0\r\n");
  const test::TempFolder dir("qv_plan_heights");
  const std::string path = dir.Path("w.dat");
  ASSERT_TRUE(WriteFileAtomic(path, fixture));
  PlanNetworkRecord rec;
  std::string message;
  ASSERT_TRUE(LoadFileQorv_BS(rec, path, message)) << message;
  PlanGrid g;
  g.PutGrid(rec, kComponentPoints, "0.000");
  EXPECT_EQ(g.Cell(1, 2), "-5.0");
  ASSERT_TRUE(g.SetCurrent(2, 2));
  ASSERT_TRUE(g.Commit("7.5"));
  g.GetGrid(rec, kComponentPoints);
  ASSERT_TRUE(SaveFileQorv_BS(rec, path, "0.000", message)) << message;
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  EXPECT_NE(bytes.find("\r\nK1         -5.0\r\n" + T("Đ1         7.5") + "\r\n"), std::string::npos)
      << Tcvn3ToUtf8(bytes);
}

TEST(PlanGrid, CellEditorKeys) {
  struct Case {
    CellKey key;
    int s, l, length;
    CellKeyAction action;
    int s2, l2;
  };
  const Case cases[] = {
      {CellKey::Left, 0, 5, 5, CellKeyAction::PassOn, 5, 0},  // to the end, then one left
      {CellKey::Left, 0, 0, 0, CellKeyAction::CommitReopen, 0, 0},
      {CellKey::Left, 0, 0, 3, CellKeyAction::CommitReopen, 0, 0},
      {CellKey::Right, 0, 5, 5, CellKeyAction::PassOn, 0, 0},
      {CellKey::Right, 5, 0, 5, CellKeyAction::CommitReopen, 5, 0},
      {CellKey::Up, 2, 1, 5, CellKeyAction::CommitReopen, 2, 1},
      {CellKey::Down, 2, 1, 5, CellKeyAction::CommitReopen, 2, 1},
      {CellKey::Enter, 0, 5, 5, CellKeyAction::CommitHide, 0, 5},
      {CellKey::Escape, 0, 5, 5, CellKeyAction::Drop, 0, 5},
      {CellKey::Other, 1, 3, 5, CellKeyAction::PassOn, 1, 3},
  };
  for (const Case& c : cases) {
    int s = c.s, l = c.l;
    EXPECT_EQ(PlanGrid::DecideKey(c.key, s, l, c.length), c.action) << static_cast<int>(c.key);
    EXPECT_EQ(s, c.s2) << static_cast<int>(c.key);
    EXPECT_EQ(l, c.l2) << static_cast<int>(c.key);
  }
}

}  // namespace
}  // namespace qv
