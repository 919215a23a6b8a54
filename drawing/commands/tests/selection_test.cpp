#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

class SelectionTest : public CoreTest {
 protected:
  std::vector<int32_t> Selected() const {
    std::vector<int32_t> s(d.Selection.SelectionList.begin() + 1, d.Selection.SelectionList.end());
    std::sort(s.begin(), s.end());
    return s;
  }
  // Every node of the quadtree that lists entity e.
  std::vector<int32_t> NodesOf(int32_t e) const {
    std::vector<int32_t> nodes;
    const auto& q = d.Display.Quads.Quads;
    for (size_t n = 0; n < q.size(); ++n)
      if (std::count(q[n].Ents.begin(), q[n].Ents.end(), e)) nodes.push_back(static_cast<int32_t>(n));
    return nodes;
  }
  // The drawing entity by entity: whether it is live and where it stands.
  std::string Drawn() const {
    std::ostringstream out;
    out << std::setprecision(17);
    for (int32_t e = 1; e <= d.EntityCount(); ++e) {
      const EntityHeader& h = d.Entities[e];
      out << e << (h.Status == kErased ? " erased" : " live");
      if (h.Kind == kLine) {
        const LineRecord& l = LineOf(e);
        out << " line " << l.P1.X << ' ' << l.P1.Y << ' ' << l.P2.X << ' ' << l.P2.Y;
      }
      if (h.Kind == kCircle) {
        const CircleRecord& c = CircleOf(e);
        out << " circle " << c.Centre.X << ' ' << c.Centre.Y << ' ' << c.Radius;
      }
      out << '\n';
    }
    return out.str();
  }
  // How long the drawing's lists are: headers, world records and virtual records.
  std::vector<size_t> Lists() const {
    const DisplayState& s = d.Display;
    return {d.Entities.size(), d.Lines.size(),  d.Circles.size(),  d.Polylines.size(), d.Vertices.size(),
            s.VrtLines.size(), s.VrtCircles.size(), s.VrtVertices.size()};
  }
  // What a click at a world point picks, the selection emptied first.
  std::vector<int32_t> PickedAt(double x, double y) {
    ClearSelection(d);
    SelectEntities(d, "Single", Aperture(d, d.Display.WorldToScreenX(x), d.Display.WorldToScreenY(y)));
    return Selected();
  }
  void EraseAll() {
    ClearSelection(d);
    for (int32_t e = 1; e <= d.EntityCount(); ++e) d.Entities[e].Status = kErased;
  }
  void ExpectEnded() {
    EXPECT_EQ(core.State.CurrentCommand, "End");
    EXPECT_EQ(core.State.CommandOption, "");
    EXPECT_EQ(core.State.ClickCount, 0);
    EXPECT_EQ(d.Selection.SelectionCount(), 0);
  }
};

TEST_F(SelectionTest, BoxesByDragDirectionAndSinglePicks) {
  const int32_t left = AddLine(-100, 0, -60, 0);
  const int32_t across = AddLine(-10, 5, 50, 5);  // crosses the box's right side
  AddLine(60, 20, 100, 20);
  const struct {
    double x1, y1, x2, y2;
    std::vector<int32_t> want;
  } cases[] = {
      {-110, -20, 5, 30, {left}},            // to the right: wholly inside
      {5, 30, -110, -20, {left, across}},    // to the left: inside or crossing
      {-80, 2, -80, 2, {left}},              // a click within 6 pixels
      {-80, 50, -80, 50, {}},                // a click on nothing
      {-80, 0, -80, 50, {left}},             // a vertical drag: a click at its start
  };
  Button("Select");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " -> " +
                 std::to_string(c.x2) + "," + std::to_string(c.y2));
    ClearSelection(d);
    Drag(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Selected(), c.want);
    EXPECT_EQ(core.State.ClickCount, 0);
    EXPECT_EQ(core.State.CommandOption, "Select Objects");
    EXPECT_EQ(d.StatusMessage, T("Chọn được " + std::to_string(c.want.size()) + " đối tượng"));
  }
  // Boxes add up; the prompt shows the whole selection.
  ClearSelection(d);
  Drag(-110, -20, 5, 30);
  Drag(55, 10, 105, 30);
  EXPECT_EQ(d.StatusMessage, T("Chọn được 2 đối tượng"));
  // The right or middle button released does nothing at all.
  for (const int button : {int{kRightButton}, int{kMiddleButton}, kLeftButton | kRightButton}) {
    Down(-80, 0);
    Up(-80, 0, button);
    EXPECT_EQ(core.State.ClickCount, 1);
    EXPECT_EQ(d.Selection.SelectionCount(), 2);
    core.State.ClickCount = 0;
  }
}

TEST_F(SelectionTest, MoveAndCopyEndExactlyAtTheClick) {
  for (const bool copy : {false, true}) {
    for (const bool pressedWhereMoved : {true, false}) {
      SCOPED_TRACE(std::string(copy ? "Copy" : "Move") + (pressedWhereMoved ? "" : ", no move"));
      const int32_t line = AddLine(1, 2, 3, 4), circle = AddCircle(-5, 0, 1);
      const int32_t count = d.EntityCount();
      MakeQuads(d);  // the line in a quadrant's node, as after a zoom
      Redraw(d);
      Start(copy ? "mnuModifyCopy" : "mnuModifyMove");
      Drag(-10, -10, 10, 10);
      ASSERT_EQ(Selected(), (std::vector<int32_t>{line, circle}));
      EXPECT_EQ(core.State.CommandOption, copy ? "Copy" : "Move");
      Click(0, 0);  // the base point
      for (const auto& [x, y] : {std::pair{5.0, 5.0}, {100.0, -20.0}, {30.0, 40.0}}) Move(x, y);
      if (pressedWhereMoved) {
        Click(30, 40);
      } else {
        Move(10, 10);
        core.MouseDown(kLeftButton, 0, Px(30), Py(40));
      }
      ExpectEnded();
      const int32_t movedLine = copy ? count + 1 : line, movedCircle = copy ? count + 2 : circle;
      ASSERT_EQ(d.EntityCount(), copy ? count + 2 : count);
      EXPECT_EQ(LineOf(movedLine).P1.X, 31);
      EXPECT_EQ(LineOf(movedLine).P1.Y, 42);
      EXPECT_EQ(LineOf(movedLine).P2.X, 33);
      EXPECT_EQ(LineOf(movedLine).P2.Y, 44);
      EXPECT_EQ(CircleOf(movedCircle).Centre.X, 25);
      EXPECT_EQ(CircleOf(movedCircle).Centre.Y, 40);
      for (const int32_t e : {line, circle}) EXPECT_EQ(d.Entities[e].Status, kVisible);
      if (copy) {
        EXPECT_EQ(LineOf(line).P1.X, 1);
      } else {
        // Moved in place, they are listed where every redraw and pick looks.
        EXPECT_EQ(NodesOf(line), std::vector<int32_t>{0});
        EXPECT_EQ(d.Display.VrtLines[d.Entities[line].Index].X1, d.Display.WorldToVrtX(31));
      }
      // Picked again at the new place.
      Button("Select");
      Click(32, 43);
      EXPECT_EQ(Selected(), std::vector<int32_t>{movedLine});
      Button("Erase");
      for (int32_t e = 1; e <= d.EntityCount(); ++e)
        if (e > 2) d.Entities[e].Status = kErased;
    }
  }
}

TEST_F(SelectionTest, ScaleAndRotateAboutTheLastClick) {
  const struct {
    std::string_view item;
    std::string box0, box1;
    double endX, endY;
    bool circle;
    double wantX1, wantY1, wantX2, wantY2, wantRadius;
  } cases[] = {
      // Scale 2 of the circle r 1 at (5, 0) about (0, 0).
      {"mnuModifyScale", "2", "2", 0, 0, true, 10, 0, 0, 0, 2},
      // Placed by a click at (3, 0): the scale is taken about that point.
      {"mnuModifyScale", "2", "2", 3, 0, true, 7, 0, 0, 0, 2},
      {"mnuModifyScale", "3", "1", 4, 4, true, 7, 0, 0, 0, 1},
      // Rotate the line (10, 0)-(20, 0) by 90 degrees.
      {"mnuModifyRotate", "90", "", 0, 0, false, 0, 10, 0, 20, 0},
      {"mnuModifyRotate", "90", "", 10, 0, false, 10, 0, 10, 10, 0},
      {"mnuModifyRotate", "0", "", 50, 50, false, 10, 0, 20, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.box0 + " " + c.box1 + " at " +
                 std::to_string(c.endX) + "," + std::to_string(c.endY));
    const int32_t source = c.circle ? AddCircle(5, 0, 1) : AddLine(10, 0, 20, 0);
    const int32_t count = d.EntityCount();
    palette.boxes = {{0, c.box0}, {1, c.box1}};
    Start(c.item);
    Drag(2, -3, 22, 3);
    ASSERT_EQ(Selected(), std::vector<int32_t>{source});
    Click(0, 0);
    ASSERT_EQ(d.EntityCount(), count + 1);
    EXPECT_EQ(d.Entities[source].Status, kErased);
    Move(-20, 7);
    Click(c.endX, c.endY);
    ExpectEnded();
    const int32_t copy = count + 1;
    if (c.circle) {
      EXPECT_NEAR(CircleOf(copy).Centre.X, c.wantX1, 1e-12);
      EXPECT_NEAR(CircleOf(copy).Centre.Y, c.wantY1, 1e-12);
      EXPECT_EQ(CircleOf(copy).Radius, c.wantRadius);
    } else {
      EXPECT_NEAR(LineOf(copy).P1.X, c.wantX1, 1e-12);
      EXPECT_NEAR(LineOf(copy).P1.Y, c.wantY1, 1e-12);
      EXPECT_NEAR(LineOf(copy).P2.X, c.wantX2, 1e-12);
      EXPECT_NEAR(LineOf(copy).P2.Y, c.wantY2, 1e-12);
    }
    d.Entities[copy].Status = kErased;
  }
}

TEST_F(SelectionTest, AFactorThatIsNoNumberChangesNothing) {
  const int32_t circle = AddCircle(5, 0, 1);
  const int32_t count = d.EntityCount();
  Start("mnuModifyScale");
  Drag(2, -3, 8, 3);
  for (const std::string bad : {"2x", "", "1e400"}) {
    palette.boxes = {{0, "2"}, {1, bad}};
    Click(0, 0);
    EXPECT_EQ(d.EntityCount(), count);
    EXPECT_EQ(d.Entities[circle].Status, kSelected);
    EXPECT_EQ(core.State.ClickCount, 0);
    EXPECT_EQ(core.State.CommandOption, "Scale");
    EXPECT_EQ(host.statusTexts.back(), T("Hệ số tỷ lệ phải là số"));
  }
  palette.boxes = {{0, "2"}, {1, "2"}};
  Click(0, 0);
  Click(0, 0);
  EXPECT_EQ(CircleOf(count + 1).Radius, 2);
}

// A scale or turn whose result the drawing could not hold (a coordinate beyond the
// range of its numbers) is refused with a message and changes nothing: no copy is
// made, the selection stays, and the entity keeps what it had.
TEST_F(SelectionTest, AResultTheDrawingCannotHoldChangesNothing) {
  const int32_t line = AddLine(1, 0, 5, 0);
  const int32_t count = d.EntityCount();
  const struct {
    const char* item;
    std::map<int, std::string> boxes;
    Point3D far;  // where the line's end is put once it is selected
    const char* message;
  } cases[] = {
      {"mnuModifyScale", {{0, "1e30"}, {1, "1"}}, {1e300, 1e10, 0},
       "Không thu phóng được: với tỷ lệ này tọa độ hoặc kích thước của đối tượng vượt quá giới hạn số của bản vẽ"},
      {"mnuModifyRotate", {{0, "45"}}, {1.5e308, 1.5e308, 0},
       "Không quay được: với góc này tọa độ hoặc kích thước của đối tượng vượt quá giới hạn số của bản vẽ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    d.Lines[d.Entities[line].Index] = {{1, 0, 0}, {5, 0, 0}};
    Start(c.item);
    Drag(0, -1, 6, 1);
    ASSERT_EQ(d.Entities[line].Status, kSelected);
    d.Lines[d.Entities[line].Index].P2 = c.far;
    host.messages.clear();
    palette.boxes = c.boxes;
    Click(0, 0);
    EXPECT_EQ(host.messages, std::vector<std::string>{T(c.message)});
    EXPECT_EQ(d.EntityCount(), count);
    EXPECT_EQ(d.Entities[line].Status, kSelected);
    EXPECT_EQ(LineOf(line).P2.X, c.far.X);
    EXPECT_EQ(LineOf(line).P2.Y, c.far.Y);
    EXPECT_EQ(core.State.ClickCount, 0);
    core.State.CurrentCommand = "End";
    core.State.CommandOption.clear();
    d.Selection.Clear();
    d.Entities[line].Status = kVisible;
  }
}

// A Move, Copy, Rotate or Scale left between its base point and its last click
// leaves the drawing as it was: moved entities back in place, the copies made at
// the base point gone, erased sources back; what stood there is picked there again
// and nothing where the preview left it. After the right button the step starts
// again from the base point, with the entities back where they were.
TEST_F(SelectionTest, AnEditLeftBeforeItsLastClickLeavesTheDrawingAsItWas) {
  const struct {
    const char* item;
    std::string box0;
    bool copies, sourcesErased;
    // Placed again after the right button, about (0, 0) with no shift: the line's
    // ends and the circle.
    double x1, y1, x2, y2, cx, cy, r;
  } commands[] = {
      {"mnuModifyMove", "", false, false, 10, 0, 20, 0, 5, 0, 1},
      {"mnuModifyCopy", "", true, false, 10, 0, 20, 0, 5, 0, 1},
      {"mnuModifyScale", "2", true, true, 20, 0, 40, 0, 10, 0, 2},
      {"mnuModifyRotate", "90", true, true, 0, 10, 0, 20, 0, 5, 1},
  };
  const struct {
    const char* how;
    std::function<void()> leave;
  } ways[] = {
      {"another command from the menu", [this] { Start("MnuDrawLine"); }},
      {"a toolbar button", [this] { Button("Line"); }},
      {"the layer panel", [this] { core.PanelClick(3); }},
      {"the clicks given up (a resize, the window closing)", [this] { core.ResetClicks(); }},
      {"the right button", [this] { Click(-30, 7, kRightButton); }},
  };
  for (const auto& c : commands) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(c.item) + ", left by " + way.how);
      EraseAll();
      const int32_t line = AddLine(10, 0, 20, 0), circle = AddCircle(5, 0, 1);
      const int32_t count = d.EntityCount();
      MakeQuads(d);  // each in a quadrant's node, as after a zoom
      Redraw(d);
      const std::string before = Drawn();
      const std::vector<size_t> lists = Lists();
      palette.boxes = {{0, c.box0}, {1, c.box0}};
      Start(c.item);
      Drag(2, -3, 22, 3);
      ASSERT_EQ(Selected(), (std::vector<int32_t>{line, circle}));
      Click(0, 0);  // the base point
      Move(30, 20);
      Move(-40, 10);
      way.leave();
      EXPECT_EQ(Drawn(), before);
      // The copies' records went with them: edits left midway grow nothing.
      EXPECT_EQ(Lists(), lists);
      if (std::string(way.how) != "the right button") {
        EXPECT_EQ(PickedAt(15, 0), std::vector<int32_t>{line});
        EXPECT_EQ(PickedAt(-25, 10), std::vector<int32_t>{});
        continue;
      }
      const std::string cmd = core.State.CurrentCommand;
      EXPECT_EQ(core.State.CommandOption, cmd);
      EXPECT_EQ(core.State.ClickCount, 0);
      EXPECT_EQ(Selected(), (std::vector<int32_t>{line, circle}));
      Click(0, 0);
      Move(30, 20);
      Click(0, 0);
      ExpectEnded();
      ASSERT_EQ(d.EntityCount(), c.copies ? count + 2 : count);
      const int32_t placedLine = c.copies ? count + 1 : line, placedCircle = c.copies ? count + 2 : circle;
      EXPECT_NEAR(LineOf(placedLine).P1.X, c.x1, 1e-12);
      EXPECT_NEAR(LineOf(placedLine).P1.Y, c.y1, 1e-12);
      EXPECT_NEAR(LineOf(placedLine).P2.X, c.x2, 1e-12);
      EXPECT_NEAR(LineOf(placedLine).P2.Y, c.y2, 1e-12);
      EXPECT_NEAR(CircleOf(placedCircle).Centre.X, c.cx, 1e-12);
      EXPECT_NEAR(CircleOf(placedCircle).Centre.Y, c.cy, 1e-12);
      EXPECT_EQ(CircleOf(placedCircle).Radius, c.r);
      for (const int32_t e : {line, circle})
        EXPECT_EQ(d.Entities[e].Status, c.sourcesErased ? kErased : kVisible);
    }
  }
}

// A press of the middle button (the wheel pressed) is no click of Move, Copy, Scale
// or Rotate. Before the base point the cursor then carries nothing and the next left
// click is the base point; after it the edit still lands exactly on the last click.
// Left instead, the edit leaves the drawing as it was.
TEST_F(SelectionTest, TheMiddleButtonCountsForNothingInAnEdit) {
  const struct {
    const char* item;
    std::string box0;
    double endX, endY;  // the last click, the base point being (0, 0)
    double x1, y1, x2, y2, cx, cy, r;
  } commands[] = {
      {"mnuModifyMove", "", 30, 20, 40, 20, 50, 20, 35, 20, 1},
      {"mnuModifyCopy", "", 30, 20, 40, 20, 50, 20, 35, 20, 1},
      {"mnuModifyScale", "2", 0, 0, 20, 0, 40, 0, 10, 0, 2},
      {"mnuModifyRotate", "90", 0, 0, 0, 10, 0, 20, 0, 5, 1},
  };
  for (const auto& c : commands) {
    for (const bool afterBasePoint : {false, true}) {
      for (const bool finished : {false, true}) {
        SCOPED_TRACE(std::string(c.item) + (afterBasePoint ? ", after" : ", before") + " the base point, " +
                     (finished ? "finished" : "left"));
        EraseAll();
        const int32_t line = AddLine(10, 0, 20, 0), circle = AddCircle(5, 0, 1);
        const int32_t count = d.EntityCount();
        const std::string before = Drawn();
        const std::vector<size_t> lists = Lists();
        palette.boxes = {{0, c.box0}, {1, c.box0}};
        Start(c.item);
        Drag(2, -3, 22, 3);
        if (afterBasePoint) Click(0, 0);
        const int clicks = core.State.ClickCount;
        Move(-30, 7);
        core.MouseDown(kMiddleButton, 0, Px(-30), Py(7));
        core.MouseUp(kMiddleButton, 0, Px(-30), Py(7));
        EXPECT_EQ(core.State.ClickCount, clicks);
        EXPECT_EQ(core.State.CommandOption, core.State.CurrentCommand);
        Move(30, 20);
        Move(-40, 10);
        if (!afterBasePoint) {
          EXPECT_EQ(Drawn(), before);  // nothing carried
          Click(0, 0);                 // the base point
        }
        if (!finished) {
          Start("MnuDrawLine");
          EXPECT_EQ(Drawn(), before);
          EXPECT_EQ(Lists(), lists);
          continue;
        }
        Move(5, 5);
        Click(c.endX, c.endY);
        ExpectEnded();
        const double tolerance = c.box0.empty() ? 0 : 1e-12;  // a shift lands exactly
        const bool copies = d.EntityCount() > count;
        const int32_t placedLine = copies ? count + 1 : line, placedCircle = copies ? count + 2 : circle;
        EXPECT_NEAR(LineOf(placedLine).P1.X, c.x1, tolerance);
        EXPECT_NEAR(LineOf(placedLine).P1.Y, c.y1, tolerance);
        EXPECT_NEAR(LineOf(placedLine).P2.X, c.x2, tolerance);
        EXPECT_NEAR(LineOf(placedLine).P2.Y, c.y2, tolerance);
        EXPECT_NEAR(CircleOf(placedCircle).Centre.X, c.cx, tolerance);
        EXPECT_NEAR(CircleOf(placedCircle).Centre.Y, c.cy, tolerance);
        EXPECT_EQ(CircleOf(placedCircle).Radius, c.r);
      }
    }
  }
}

// Delete during an edit erases the selection where it stood before the base point
// (the copies made there are taken back), and the command starts again from its
// base point.
TEST_F(SelectionTest, DeleteDuringAnEditErasesTheSelectionWhereItStood) {
  for (const char* item : {"mnuModifyMove", "mnuModifyCopy"}) {
    SCOPED_TRACE(item);
    EraseAll();
    const int32_t line = AddLine(10, 0, 20, 0), circle = AddCircle(5, 0, 1);
    const int32_t count = d.EntityCount();
    Start(item);
    Drag(2, -3, 22, 3);
    Click(0, 0);
    Move(30, 20);
    core.KeyDown(46, 0);
    EXPECT_EQ(d.EntityCount(), count);
    for (const int32_t e : {line, circle}) EXPECT_EQ(d.Entities[e].Status, kErased);
    EXPECT_EQ(LineOf(line).P1.X, 10);
    EXPECT_EQ(CircleOf(circle).Centre.X, 5);
    EXPECT_EQ(core.State.CommandOption, core.State.CurrentCommand);
    EXPECT_EQ(core.State.ClickCount, 0);
  }
}

}  // namespace
}  // namespace qv::draw
