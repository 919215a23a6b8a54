#include "commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "fake_canvas.h"
#include "snap.h"
#include "tcvn3.h"
#include "textout.h"

namespace qv::draw {
namespace {

// Clicks here are presses only: the drawing commands act on the press.
class CommandTest : public CoreTest {
 protected:
  // A press of `button` on the pixel of the world point (x, y), with the mouse moved
  // there first.
  void Click(double x, double y, int button = kLeftButton) { Down(x, y, button); }
  std::vector<Point3D> VerticesOf(int32_t entity) const {
    const PolylineRecord& p = d.Polylines[d.Entities[entity].Index];
    return {d.Vertices.begin() + p.FirstVertex, d.Vertices.begin() + p.LastVertex + 1};
  }
  void ExpectVertices(int32_t entity, const std::vector<std::pair<double, double>>& want,
                      bool closed) {
    ASSERT_EQ(d.Entities[entity].Kind, kPolyline);
    EXPECT_EQ(d.Entities[entity].Flags & 1, closed ? 1 : 0);
    const auto got = VerticesOf(entity);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].X, want[i].first) << i;
      EXPECT_EQ(got[i].Y, want[i].second) << i;
    }
  }
};

TEST_F(CommandTest, StartersSetTheCommandAndShowThePrompt) {
  const struct {
    std::string_view item, command, option, prompt;
    bool status, palette;
  } cases[] = {
      {"MnuDrawLine", "Line", "Line", "Vẽ đoạn thẳng", false, true},
      {"mnuTienIchDist", "Dist", "Dist", "Đo chiều dài", true, true},
      {"mnuModifyBreak", "Break", "Select Object", "Select Object", true, false},
      {"mnuModifyDivide", "Divide", "Select Object", "Chia đối tượng ", false, true},
      {"mnuViewPan", "Zoom", "Pan", "Trượt", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item));
    host.statusTexts.clear();
    palette.captions.clear();
    Start(c.item);
    EXPECT_EQ(core.State.CurrentCommand, c.command);
    EXPECT_EQ(core.State.CommandOption, c.option);
    EXPECT_EQ(d.StatusMessage, T(c.prompt));
    EXPECT_EQ(host.statusTexts, c.status ? std::vector{T(c.prompt)} : std::vector<std::string>{});
    EXPECT_EQ(palette.captions,
              c.palette ? std::vector{T(c.prompt)} : std::vector<std::string>{});
  }
  // Zoom to extents from the menu acts at once and goes on as a zoom.
  Start("mnuViewZoomExtents");
  EXPECT_EQ(core.State.CurrentCommand, "Zoom");
  EXPECT_EQ(core.State.CommandOption, "Extents");
  EXPECT_EQ(d.StatusMessage, T("Hiện vừa khít màn hình"));
  // The line-type chooser works on the current line type: preset, then taken back.
  d.CurrentLinetype = kLinetypeByLayer;
  dialogs.onOpen = [&](std::string_view) {
    EXPECT_EQ(core.ChosenLinetype, kLinetypeByLayer);
    core.ChosenLinetype = kLinetypeByBlock;
  };
  Start("mnuFormatLType");
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"FrmSelectLType"});
  EXPECT_EQ(d.CurrentLinetype, kLinetypeByBlock);
  dialogs.onOpen = nullptr;
  // The Break button starts with a box selection.
  Button("Break");
  EXPECT_EQ(core.State.CurrentCommand, "Break");
  EXPECT_EQ(core.State.CommandOption, "Select Objects");
  EXPECT_EQ(ToolButtons().size(), 31u);
  // Any button while printing is set up brings the plot dialog back.
  core.State.CurrentCommand = "Plot";
  Button("Line");
  EXPECT_EQ(core.State.CurrentCommand, "Plot");
  EXPECT_EQ(dialogs.plots, std::vector<std::string>{"Show"});
}

TEST_F(CommandTest, RectangleIsOneClosedPolyline) {
  Start("MnuDrawRectangle");
  const int32_t before = d.EntityCount();
  Click(0, 0);
  Click(10, 5);
  ASSERT_EQ(d.EntityCount(), before + 1);
  ExpectVertices(before + 1, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true);
  EXPECT_EQ(core.State.ClickCount, 0);
  EXPECT_EQ(d.Display.Quads.Quads[0].Ents.back(), before + 1);
}

TEST_F(CommandTest, PolylineEndsOpenOrClosed) {
  const std::vector<std::pair<double, double>> four = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
  Start("MnuDrawPolyline");
  int32_t n = d.EntityCount();
  // "C" closes after at least three clicks.
  for (const auto& [x, y] : four) Click(x, y);
  core.KeyDown('C', 0);
  ASSERT_EQ(d.EntityCount(), ++n);
  ExpectVertices(n, four, true);
  EXPECT_EQ(d.PolyPointCount(), 0);
  // The right button ends it open.
  for (const auto& [x, y] : four) Click(x, y);
  Click(50, 50, kRightButton);
  ASSERT_EQ(d.EntityCount(), ++n);
  ExpectVertices(n, four, false);
  // Two clicks and "C": nothing.
  Click(0, 0);
  Click(5, 5);
  core.KeyDown('C', 0);
  EXPECT_EQ(d.EntityCount(), n);
  // "U" takes back the last point, never the first.
  core.KeyDown('U', 0);
  core.KeyDown('U', 0);
  EXPECT_EQ(d.PolyPointCount(), 1);
  Click(7, 0);
  Click(7, 7);
  // A double click closes once; its press has added its vertex already.
  core.DblClick();
  ASSERT_EQ(d.EntityCount(), ++n);
  ExpectVertices(n, {{0, 0}, {7, 0}, {7, 7}}, true);
  core.DblClick();
  EXPECT_EQ(d.EntityCount(), n);
  // The right button with fewer than two points ends it with nothing added.
  Click(0, 0, kRightButton);
  EXPECT_EQ(d.EntityCount(), n);
  Click(3, 3);
  Click(0, 0, kRightButton);
  EXPECT_EQ(d.EntityCount(), n);
  EXPECT_EQ(d.PolyPointCount(), 0);
  EXPECT_EQ(d.PolylineCount(), 3);
}

// "C" closes a polyline of three points or more; points taken back by "U" count for
// none. With fewer it adds nothing and the polyline goes on.
TEST_F(CommandTest, CloseCountsThePointsLeftAfterUndo) {
  const struct {
    const char* keys;  // a digit: a click at that point; U, C: the keys
    std::vector<std::pair<double, double>> closed;  // the polyline C made, none when empty
  } cases[] = {
      {"123UUC", {}},
      {"123UUC45C", {{0, 0}, {20, 5}, {0, 10}}},
      {"12U3C", {}},
      {"12U3C4C", {{0, 0}, {20, 0}, {20, 5}}},
      {"123U4C", {{0, 0}, {10, 0}, {20, 5}}},
      {"123C", {{0, 0}, {10, 0}, {20, 0}}},
  };
  const std::pair<double, double> points[] = {{0, 0}, {10, 0}, {20, 0}, {20, 5}, {0, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Start("MnuDrawPolyline");
    const int32_t n = d.EntityCount();
    for (const char* k = c.keys; *k; ++k) {
      if (*k == 'U' || *k == 'C')
        core.KeyDown(*k, 0);
      else
        Click(points[*k - '1'].first, points[*k - '1'].second);
    }
    if (c.closed.empty()) {
      EXPECT_EQ(d.EntityCount(), n);
      EXPECT_EQ(core.State.CurrentCommand, "Polyline");
      EXPECT_GT(d.PolyPointCount(), 0);  // it goes on
    } else {
      ASSERT_EQ(d.EntityCount(), n + 1);
      ExpectVertices(n + 1, c.closed, true);
    }
  }
}

// A polyline left unfinished (another command started) gives none of its points to
// the next one, from the menu or the toolbar: its right button, C or a zoom find none.
TEST_F(CommandTest, APolylineLeftGivesNoPointsToTheNext) {
  const int32_t n = d.EntityCount();
  for (const bool toolbar : {false, true}) {
    Start("MnuDrawPolyline");
    Click(0, 0);
    Click(10, 0);
    Click(10, 10);
    Start("mnuTienIchDist");
    if (toolbar)
      Button("Polyline");
    else
      Start("MnuDrawPolyline");
    Button("ZoomPlus");
    EXPECT_EQ(d.EntityCount(), n);  // no stand-in of the old points
    Click(0, 0, kRightButton);      // resumed
    core.KeyDown('C', 0);
    Click(0, 0, kRightButton);
    EXPECT_EQ(d.EntityCount(), n);
  }
}

TEST_F(CommandTest, UndoWithAnEmptyBufferDoesNothing) {
  Start("MnuDrawPolyline");
  core.KeyDown('U', 0);
  EXPECT_EQ(d.PolyPointCount(), 0);
  canvas.Reset();
  core.KeyDown('U', 0);
  EXPECT_TRUE(canvas.Calls.empty());
}

TEST_F(CommandTest, LineCircleArcPointAndDist) {
  Start("MnuDrawLine");
  const int32_t n = d.EntityCount();
  Click(1, 2);
  Click(9, 2, kRightButton);  // only resets the count
  Click(3, 4);
  Click(30, 40);
  Click(-5, -6);
  ASSERT_EQ(d.EntityCount(), n + 1);  // the third click starts the next line
  const LineRecord& line = d.Lines[d.Entities[n + 1].Index];
  EXPECT_EQ(line.P1.X, 3);
  EXPECT_EQ(line.P1.Y, 4);
  EXPECT_EQ(line.P2.X, 30);
  EXPECT_EQ(line.P2.Y, 40);

  Start("MnuDrawCircle");
  Click(5, 5);
  Click(8, 9);
  ASSERT_EQ(d.Entities.back().Kind, kCircle);
  const CircleRecord& c = d.Circles[d.Entities.back().Index];
  EXPECT_EQ(c.Centre.X, 5);
  EXPECT_EQ(c.Centre.Y, 5);
  EXPECT_DOUBLE_EQ(c.Radius, 5);
  EXPECT_DOUBLE_EQ(core.State.RubberRadius, 5);

  Start("MnuDrawArc");  // centre, start point, end point
  Click(0, 0);
  Click(10, 0);
  Click(0, 20);
  ASSERT_EQ(d.Entities.back().Kind, kArc);
  const ArcRecord& a = d.Arcs[d.Entities.back().Index];
  EXPECT_DOUBLE_EQ(a.Radius, 10);
  EXPECT_NEAR(a.StartAngle, 0, 1e-12);
  EXPECT_NEAR(a.EndAngle, 1.5707963267948966, 1e-12);

  Start("MnuDrawPoint");  // every click is a point
  const int32_t points = d.PointCount();
  ASSERT_EQ(points, 2);
  Click(1, 1);
  Click(2, 2);
  EXPECT_EQ(d.PointCount(), points + 2);

  Start("mnuTienIchDist");
  Click(0, 0);
  EXPECT_EQ(host.statusTexts.back(), T("Bắt đầu đo chiều dài"));
  Click(3, 4);
  EXPECT_EQ(host.statusTexts.back(), T("Độ dài = 5.000"));
  EXPECT_EQ(core.State.ClickCount, 0);
}

TEST_F(CommandTest, ClicksAreSnappedBeforeTheCommandSeesThem) {
  Start("MnuDrawLine");
  Click(0, 0);
  Click(40, 30);
  core.OsnapFlags = kSnapEnd;
  Start("MnuDrawPoint");
  Click(38, 29);
  const Point3D& p = d.Points[d.PointCount()];
  EXPECT_EQ(p.X, 40);
  EXPECT_EQ(p.Y, 30);
  Click(0, 0);
  EXPECT_EQ(panels.panels[4], T("Bđ"));
  EXPECT_EQ(panels.panels[1], "0.000 , 0.000");
}

TEST_F(CommandTest, ToolbarZoomInterruptsAndTheRightButtonResumes) {
  Start("MnuDrawLine");
  Click(10, 20);
  Button("ZoomPlus");
  EXPECT_EQ(core.State.SavedCommand, "Line");
  EXPECT_EQ(core.State.CommandOption, "Plus");
  Button("ZoomWindow");  // a second zoom button keeps the interrupted command
  EXPECT_EQ(core.State.SavedCommand, "Line");
  Button("ZoomPlus");
  const double before = d.Display.CurrentView.Height;
  Click(0, 0);
  EXPECT_LT(d.Display.CurrentView.Height, before);  // the click zoomed
  EXPECT_EQ(core.State.ClickCount, 0);
  Click(0, 0, kRightButton);
  EXPECT_EQ(core.State.CurrentCommand, "Line");
  EXPECT_EQ(core.State.CommandOption, "Line");
  const int32_t n = d.EntityCount();
  OneToOne();
  Click(50, 60);
  ASSERT_EQ(d.EntityCount(), n + 1);
  const LineRecord& line = d.Lines[d.Entities[n + 1].Index];
  EXPECT_EQ(line.P1.X, 10);
  EXPECT_EQ(line.P1.Y, 20);
  EXPECT_EQ(line.P2.X, 50);
  EXPECT_EQ(line.P2.Y, 60);
}

TEST_F(CommandTest, TemporaryPolylineOfATransparentZoom) {
  Start("MnuDrawPolyline");
  const int32_t n = d.EntityCount();
  Click(0, 0);
  Click(10, 0);
  Button("ZoomPan");
  ASSERT_EQ(d.EntityCount(), n + 1);  // the points so far, shown during the zoom
  ExpectVertices(n + 1, {{0, 0}, {10, 0}}, false);
  Button("ZoomPlus");                 // no second one
  EXPECT_EQ(d.EntityCount(), n + 1);
  Click(0, 0, kRightButton);          // resumed: taken back, out of the quadtree too
  EXPECT_EQ(core.State.CurrentCommand, "Polyline");
  EXPECT_EQ(d.EntityCount(), n);
  for (const QuadNode& node : d.Display.Quads.Quads)
    for (const int32_t e : node.Ents) EXPECT_LE(e, n);
  Click(10, 10);
  Click(0, 10);
  core.KeyDown('C', 0);
  ASSERT_EQ(d.EntityCount(), n + 1);
  ExpectVertices(n + 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);

  // Something added after it: the drawing is left as it stands.
  Click(0, 0);
  Click(5, 0);
  Button("ZoomPlus");
  d.DefObjToLayer(kLine, 1, kLinetypeContinuous, 256);
  d.AddEnt(kLine, 1);
  const int32_t all = d.EntityCount();
  Click(0, 0, kRightButton);
  EXPECT_EQ(d.EntityCount(), all);
  EXPECT_EQ(d.Entities[all].Kind, kLine);

  // A zoom from the View menu with a stale saved Polyline takes nothing back.
  Start("mnuViewZoomWindow");
  Click(0, 0, kRightButton);
  EXPECT_EQ(core.State.CurrentCommand, "Polyline");
  EXPECT_EQ(d.EntityCount(), all);
}

// A zoom to the extents while the stand-in shows fits the view to the drawing, which
// the polyline under way is not yet part of; the stand-in shows again in that view
// until the right button takes the polyline up.
TEST_F(CommandTest, AZoomToTheExtentsLeavesTheStandInOut) {
  ZoomCmd(d, "Extents");
  const ViewRecord fitted = d.Display.CurrentView;
  for (const bool toolbar : {false, true}) {
    SCOPED_TRACE(toolbar ? "the toolbar's Vừa vặn, clicked" : "Hiển thị > Vừa vặn màn hình");
    OneToOne();
    Start("MnuDrawPolyline");
    const int32_t n = d.EntityCount();
    Click(100, 95);
    Click(195, 95);  // beyond the drawing's extents
    Button("ZoomPlus");
    ASSERT_EQ(d.EntityCount(), n + 1);
    if (toolbar) {
      Button("ZoomExtents");
      Click(0, 0);
    } else {
      Start("mnuViewZoomExtents");
    }
    const ViewRecord& v = d.Display.CurrentView;
    EXPECT_EQ(v.CentreX, fitted.CentreX);
    EXPECT_EQ(v.CentreY, fitted.CentreY);
    EXPECT_EQ(v.Height, fitted.Height);
    EXPECT_EQ(v.Width, fitted.Width);
    ASSERT_EQ(d.EntityCount(), n + 1);
    ExpectVertices(n + 1, {{100, 95}, {195, 95}}, false);
    Click(0, 0, kRightButton);
    EXPECT_EQ(core.State.CurrentCommand, "Polyline");
    EXPECT_EQ(d.EntityCount(), n);
  }
}

// The polyline a toolbar zoom adds to show the points of an interrupted Polyline
// never stays: left any way but the right button, the drawing is as the same steps
// without the zoom leave it, its lists as long as before.
TEST_F(CommandTest, TheStandInOfAZoomNeverStays) {
  const struct {
    const char* how;
    std::function<void()> leave;
  } ways[] = {
      {"another command from the menu", [this] { Start("MnuDrawLine"); }},
      {"another toolbar button", [this] { Button("Circle"); }},
      {"the layer panel", [this] { core.PanelClick(3); }},
      {"Esc, then an export", [this] { core.KeyDown(27, 0), Start("mnuFileSaveDXF"); }},
      {"a print", [this] { Start("mnuFilePrint"); }},
      {"the window closing", [this] { core.TakeBackUnfinished(); }},
      {"a zoom of the menu, then another command", [this] {
         Start("mnuViewZoomPlus");
         Click(0, 0);
         Start("MnuDrawLine");
       }},
  };
  for (const char* zoom : {"ZoomPlus", "ZoomPan", "ZoomExtents", "ZoomDynamic"}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(zoom) + ", left by " + way.how);
      const int32_t n = d.EntityCount();
      const size_t polylines = d.Polylines.size(), vertices = d.Vertices.size(),
                   shown = d.Display.VrtVertices.size();
      Start("MnuDrawPolyline");
      Click(0, 0);
      Click(10, 0);
      Button(zoom);
      ASSERT_EQ(d.EntityCount(), n + 1);  // shown during the zoom
      way.leave();
      EXPECT_EQ(d.EntityCount(), n);
      EXPECT_EQ(d.Polylines.size(), polylines);
      EXPECT_EQ(d.Vertices.size(), vertices);
      EXPECT_EQ(d.Display.VrtVertices.size(), shown);
      for (const QuadNode& node : d.Display.Quads.Quads)
        for (const int32_t e : node.Ents) EXPECT_LE(e, n);
    }
  }
}

TEST_F(CommandTest, TextPlacedByOneClickOrByTwo) {
  Start("MnuDrawText");
  const int32_t n = d.EntityCount();
  Click(1, 1);  // no string: nothing, and the count stays
  EXPECT_EQ(d.EntityCount(), n);
  EXPECT_EQ(core.State.ClickCount, 1);
  Click(0, 0, kRightButton);

  d.Params.TypedText = "A1";
  palette.boxes = {{0, "2.5"}, {1, "0.8"}, {2, "12.34"}};
  palette.style = "STANDARD";
  palette.justify = JustifyCodeToName(17);
  Click(10, 20);
  ASSERT_EQ(d.EntityCount(), n + 1);
  const TextRecord& t = d.Texts[d.Entities[n + 1].Index];
  EXPECT_EQ(t.Justify, 17);
  EXPECT_EQ(t.Height, 2.5);
  EXPECT_FLOAT_EQ(t.WidthFactor, 0.8f);
  EXPECT_EQ(t.Rotation, 123);
  EXPECT_EQ(t.AlignPoint.X, 10);
  EXPECT_EQ(t.AlignPoint.Y, 20);
  EXPECT_EQ(core.State.ClickCount, 0);

  // Fit: the first click waits, the second gives the direction.
  palette.justify = JustifyCodeToName(129);
  Click(0, 0);
  EXPECT_EQ(d.EntityCount(), n + 1);
  Click(0, 10);
  ASSERT_EQ(d.EntityCount(), n + 2);
  const TextRecord& fit = d.Texts[d.Entities[n + 2].Index];
  EXPECT_EQ(fit.Justify, 129);
  EXPECT_EQ(fit.Rotation, 900);
  EXPECT_EQ(fit.AlignPoint.Y, 10);
}

TEST_F(CommandTest, InsertAtTheDialogsPointWithItsAttributes) {
  Start("MnuDrawBlockInsert");
  const int32_t n = d.EntityCount();
  Click(5, 5);  // no block: nothing
  EXPECT_EQ(d.EntityCount(), n);
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"FrmBlocks"});
  Click(0, 0, kRightButton);

  d.CurrentBlock.Name = "B";
  d.CurrentBlock.Flags = 2;
  d.AddEnt(kBlock, 0);
  d.DefObjToLayer(kAttdef, 1, kLinetypeContinuous, 256);
  d.CurrentAttdef = {};
  d.CurrentAttdef.AlignPoint = d.CurrentAttdef.InsPoint = {1, 2, 0};
  d.CurrentAttdef.Tag = "TAG";
  d.CurrentAttdef.Height = 1;
  d.CurrentAttdef.WidthFactor = 1;
  d.AddEnt(kAttdef, 0);
  d.AddEnt(kEndBlk, 0);
  d.Params.CurrentBlockName = "B";
  d.InsertParams.InsertScaleX = d.InsertParams.InsertScaleY = 1;
  // The point typed into the dialog wins over the click.
  dialogs.onOpen = [&](std::string_view) { d.DefPoint1 = {30, 40, 0}; };
  Click(5, 5);
  ASSERT_EQ(d.EntityCount(), n + 1);
  EXPECT_EQ(d.Entities[n + 1].Kind, kInsert);
  const InsertRecord& ins = d.Inserts[d.Entities[n + 1].Index];
  EXPECT_EQ(ins.InsPoint.X, 30);
  EXPECT_EQ(ins.InsPoint.Y, 40);
  ASSERT_EQ(d.AttribCount(), 1);
  EXPECT_EQ(d.Attribs[1].Tag, "TAG");
  EXPECT_EQ(d.Attribs[1].InsPoint.X, 31);
  EXPECT_EQ(d.Attribs[1].InsPoint.Y, 42);
  EXPECT_EQ(core.State.ClickCount, 0);
}

TEST_F(CommandTest, EntityInformationAndPanels) {
  Start("MnuDrawLine");
  Click(0, 0);
  Click(40, 0);
  Start("mnuTienIchList");
  Click(20, 50);
  EXPECT_EQ(d.StatusMessage, T("Không tìm thấy đối tượng"));
  Click(20, 0);
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"FrmObjectInfo"});
  EXPECT_EQ(core.InfoEntity, d.EntityCount());
  EXPECT_EQ(host.statusTexts.back(), T("Hiện thông tin đối tượng"));
  EXPECT_EQ(d.Selection.SelectionCount(), 0);

  core.PanelClick(1);
  EXPECT_EQ(core.State.CurrentCommand, "ChonList");
  core.PanelClick(4);
  EXPECT_EQ(core.State.CurrentCommand, "Osnap");
  EXPECT_EQ(dialogs.opened.back(), "FrmOSnapMode");
  EXPECT_EQ(host.statusTexts.back(), T("Bắt điểm"));
}

TEST_F(CommandTest, PlotWindowAndPreviewClicks) {
  core.State.CurrentCommand = "Plot";
  core.State.CommandOption = "PlotWindow";
  Click(-10, -5);
  Click(30, 20);
  EXPECT_EQ(d.DefPoint1.X, -10);
  EXPECT_EQ(d.DefPoint2.Y, 20);
  EXPECT_EQ(core.State.CommandOption, "Show");
  EXPECT_EQ(core.State.ClickCount, 0);
  EXPECT_EQ(dialogs.plots, std::vector<std::string>{"Show"});
  core.State.CommandOption = "Preview";
  Click(0, 0);
  EXPECT_EQ(dialogs.restores, 1);
  EXPECT_EQ(dialogs.plots.size(), 2u);
  EXPECT_EQ(d.EntityCount(), 2);  // no click of printing draws
}

TEST_F(CommandTest, DeleteErasesTheSelection) {
  Start("MnuDrawLine");
  Click(0, 0);
  Click(40, 0);
  const int32_t line = d.EntityCount();
  ASSERT_TRUE(AddToSelection(d, line));
  core.KeyDown(46, 0);
  EXPECT_EQ(d.Entities[line].Status, kErased);
}

}  // namespace
}  // namespace qv::draw
