// The editor's grid model without a window: what each component shows, what
// reading it back does to the record, and the cell editor's keys.
#include <gtest/gtest.h>

#include <string>

#include "plan_grid.h"
#include "plan_record.h"
#include "tcvn3.h"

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

TEST(PlanGrid, ChangedCellsAreReadAnewInTheFileFormats) {
  PlanNetworkRecord r = LoadedRecord();
  PlanGrid g;
  g.PutGrid(r, kComponentKnown, "0.000");
  g.SetCell(1, 2, "100.5");  // X changed
  g.SetCell(1, 4, "0");      // now out of the datum
  g.SetCell(2, 4, " ");      // back into it
  g.GetGrid(r, kComponentKnown);
  EXPECT_EQ(r.Known[0].X, 100.5);
  EXPECT_EQ(r.Known[0].Read[1], "");
  EXPECT_EQ(r.Known[0].Read[2], "200");
  EXPECT_EQ(r.Known[0].DatumFlag, 0);
  EXPECT_EQ(r.Known[1].DatumFlag, 1);
  const std::string text = PlanRecordText(r, "0.000");
  EXPECT_NE(text.find("\r\n1 100.500 200   0\r\n2 300 400\r\n"), std::string::npos) << text;

  g.PutGrid(r, kComponentAccuracy, "0.000");
  g.SetCell(5, 1, "2500.4");
  g.GetGrid(r, kComponentAccuracy);
  EXPECT_EQ(r.DiagramScale, 2500);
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
    bool real, whole;  // taken by the seconds, by the degrees of an angle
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
  for (const Case& c : numbers) {
    EXPECT_EQ(angles.Accepts(1, 6, c.text), c.real) << '"' << c.text << '"';
    EXPECT_EQ(angles.Accepts(1, 7, c.text), c.real) << '"' << c.text << '"';  // the sigma
    EXPECT_EQ(angles.Accepts(1, 4, c.text), c.whole) << '"' << c.text << '"';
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
