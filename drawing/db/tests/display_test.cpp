#include "display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fake_canvas.h"
#include "recording_drawing_host.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

class DisplayHost : public RecordingDrawingHost {
 public:
  void Beep() override { ++beeps; }
  std::optional<double> PaletteZoomFactor() override { return zoomFactor; }
  int beeps = 0;
  std::optional<double> zoomFactor = 1.5;
};

// A drawing on a 400 x 200 picture (one drawing unit per pixel until the first zoom).
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.Display.SetScreenGeometry(400, 200);
    d.Display.Picture = &canvas;
    ASSERT_TRUE(d.InitKestDrawing());
    canvas.Reset();
  }
  void Line(double x1, double y1, double x2, double y2, int mode = 0, int layer = 1) {
    d.DefObjToLayer(kLine, layer, kLinetypeContinuous, 256);
    d.DefPoint1 = {x1, y1, 0};
    d.DefPoint2 = {x2, y2, 0};
    d.AddEnt(kLine, mode);
  }
  void Circle(double x, double y, double r) {
    d.DefObjToLayer(kCircle, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {x, y, 0};
    d.DefPoint2 = {x + r, y, 0};
    d.AddEnt(kCircle, 0);
  }
  void Arc(double a, double e) {
    d.DefObjToLayer(kArc, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {0, 0, 0};
    d.DefPoint0 = {std::cos(a), std::sin(a), 0};
    d.DefPoint2 = {std::cos(e), std::sin(e), 0};
    d.AddEnt(kArc, 0);
  }
  void Text(double x, double y, double height, const std::string& text) {
    d.DefObjToLayer(kText, 1, kLinetypeContinuous, 256);
    d.CurrentText.AlignPoint = d.CurrentText.InsPoint = {x, y, 0};
    d.CurrentText.Height = height;
    d.CurrentText.Width = 8;
    d.CurrentText.Text = text;
    d.AddEnt(kText, 0);
  }
  // The aperture around the pixel of a world point.
  VrtRect ApertureAt(double x, double y) {
    return Aperture(d, d.Display.WorldToScreenX(x), d.Display.WorldToScreenY(y));
  }

  DisplayHost host;
  Drawing d{&host};
  FakeCanvas canvas{400, 200};
};

TEST_F(DisplayTest, WorldBoxesOfArcsLinesAndTexts) {
  Arc(5, 1);           // crosses the +X axis only
  Arc(0, 1.5707963267948966);  // the first quadrant
  Line(5, 8, 1, 2);
  Text(10, 10, 2, "A");
  d.Texts[1].Rotation = 900;
  WindowRecord b;
  ASSERT_TRUE(GetEntBox(d, d.Entities[1], b));
  EXPECT_NEAR(b.Min.X, 0.2837, 1e-3);
  EXPECT_NEAR(b.Max.X, 1, 1e-9);
  EXPECT_NEAR(b.Min.Y, -0.9589, 1e-3);
  EXPECT_NEAR(b.Max.Y, 0.8415, 1e-3);
  ASSERT_TRUE(GetEntBox(d, d.Entities[2], b));
  EXPECT_NEAR(b.Min.X, 0, 1e-6);
  EXPECT_NEAR(b.Max.Y, 1, 1e-9);
  EXPECT_NEAR(b.Max.X, 1, 1e-6);
  ASSERT_TRUE(GetEntBox(d, d.Entities[3], b));
  EXPECT_EQ(b.Min.X, 1);
  EXPECT_EQ(b.Min.Y, 2);
  EXPECT_EQ(b.Max.X, 5);
  EXPECT_EQ(b.Max.Y, 8);
  // A quarter turn anticlockwise: the frame 8 wide and 2 high stands to the left, upward.
  ASSERT_TRUE(GetEntBox(d, d.Entities[4], b));
  EXPECT_NEAR(b.Min.X, 8, 1e-3);
  EXPECT_NEAR(b.Max.X, 10, 1e-3);
  EXPECT_NEAR(b.Min.Y, 10, 1e-3);
  EXPECT_NEAR(b.Max.Y, 18, 1e-3);
}

TEST_F(DisplayTest, DrawingExtents) {
  EXPECT_EQ(CalcDrawingExt(d), 0);  // empty: the extents stay
  d.DefObjToLayer(kPoint, 1, 2, 256);
  d.DefPoint1 = {10, 20, 0};
  d.AddEnt(kPoint, 0);
  d.Display.CurrentView = {0, 0, 200, 100};
  EXPECT_EQ(CalcDrawingExt(d), 1);  // a single point: the view's size around it
  EXPECT_DOUBLE_EQ(d.Display.ExtMinX, -90);
  EXPECT_DOUBLE_EQ(d.Display.ExtMaxX, 110);
  EXPECT_DOUBLE_EQ(d.Display.ExtMinY, -30);
  EXPECT_DOUBLE_EQ(d.Display.ExtMaxY, 70);
  GetExtArea(d);
  EXPECT_DOUBLE_EQ(d.Display.VrtWindow.Height, 100);
  EXPECT_DOUBLE_EQ(d.Display.VrtWindow.Width, 200);
  d.Entities[1].Status = kErased;
  EXPECT_EQ(CalcDrawingExt(d), 0);
  EXPECT_EQ(d.Display.ExtMinX, 1e38);
  EXPECT_EQ(d.Display.ExtMaxY, -1e38);
  GetExtArea(d);  // nothing measured: the window stays
  EXPECT_DOUBLE_EQ(d.Display.VrtWindow.Height, 100);
}

TEST_F(DisplayTest, ExtentsZoomConvertsAndDraws) {
  Line(0, 0, 100, 50);
  Circle(50, 25, 10);
  ZoomCmd(d, "Extents");
  const DisplayState& s = d.Display;
  EXPECT_DOUBLE_EQ(s.CurrentView.CentreX, 50);
  EXPECT_DOUBLE_EQ(s.CurrentView.CentreY, 25);
  EXPECT_DOUBLE_EQ(s.CurrentView.Height, 50);
  EXPECT_DOUBLE_EQ(s.CurrentView.Width, 100);
  EXPECT_EQ(s.VrtFactor, 5);
  EXPECT_EQ(s.ViewCount(), 1);
  // The line spans the screen (one world unit = 4 pixels), the circle in its middle.
  EXPECT_EQ(canvas.Only("Line"), std::vector<std::string>{"Line 0 200 400 0"});
  EXPECT_EQ(canvas.Only("Ellipse"), std::vector<std::string>{"Ellipse 160 60 240 140"});
  EXPECT_EQ(host.statusTexts.back(), T(" Vẽ lại , 0.00 giây"));
  // World -> virtual -> screen agrees with world -> screen.
  EXPECT_EQ(s.VrtToScreenX(s.VrtLines[1].X2), s.WorldToScreenX(100));
  EXPECT_EQ(s.VrtToScreenY(s.VrtLines[1].Y2), s.WorldToScreenY(50));
}

TEST_F(DisplayTest, ZoomHistory) {
  Line(0, 0, 100, 50);
  ZoomCmd(d, "Extents");
  const ViewRecord extents = d.Display.CurrentView;
  ZoomCmd(d, "Plus", 300, 100);  // centred on the click, 1.5 times closer
  const ViewRecord plus = d.Display.CurrentView;
  EXPECT_DOUBLE_EQ(plus.CentreX, 75);
  EXPECT_DOUBLE_EQ(plus.Height, 50 / 1.5);
  d.Display.RubberAnchor = {100, 100, 140, 80};
  ZoomCmd(d, "Pan");
  EXPECT_NE(d.Display.CurrentView.CentreX, plus.CentreX);
  ZoomCmd(d, "Previous");
  EXPECT_DOUBLE_EQ(d.Display.CurrentView.CentreX, plus.CentreX);
  EXPECT_DOUBLE_EQ(d.Display.CurrentView.CentreY, plus.CentreY);
  ZoomCmd(d, "Previous");
  EXPECT_DOUBLE_EQ(d.Display.CurrentView.Height, extents.Height);
  // "Minus" with a palette box that holds no number keeps the last factor.
  host.zoomFactor.reset();
  ZoomCmd(d, "Minus", 200, 100);
  EXPECT_DOUBLE_EQ(d.Display.CurrentView.Height, 50 * 1.5);
  ZoomCmd(d, "Vmax");
  EXPECT_EQ(host.beeps, 0);
  ZoomCmd(d, "Vmax");
  EXPECT_EQ(host.beeps, 1);
  while (d.Display.ViewCount() > 0) ZoomCmd(d, "Previous");
  ZoomCmd(d, "Previous");
  EXPECT_EQ(host.beeps, 2);
  // A window box wider than the screen's proportions shows its full width.
  d.Display.RubberAnchor = {0, 0, 200, 20};
  ZoomCmd(d, "Window");
  EXPECT_NEAR(d.Display.CurrentView.Width / d.Display.CurrentView.Height, 2, 1e-12);
  const ViewRecord w = d.Display.CurrentView;
  d.Display.RubberAnchor = {5, 5, 5, 90};  // no width: ignored
  ZoomCmd(d, "Window");
  EXPECT_DOUBLE_EQ(d.Display.CurrentView.Width, w.Width);
}

TEST_F(DisplayTest, ExtentsOfADrawingWithNothingLiveKeepTheView) {
  ZoomCmd(d, "Extents");  // empty drawing: the extents stay, the view is rebuilt
  EXPECT_EQ(d.Display.ExtMinX, 0);
  EXPECT_EQ(host.statusTexts.back(), T(" Vẽ lại , 0.00 giây"));
  Line(10, 10, 30, 20);
  ZoomCmd(d, "Extents");
  const ViewRecord v = d.Display.CurrentView;
  d.Entities[1].Status = kErased;
  ZoomCmd(d, "Extents");
  EXPECT_EQ(d.Display.ExtMinX, 1e38);
  EXPECT_DOUBLE_EQ(d.Display.CurrentView.CentreX, v.CentreX);
  EXPECT_DOUBLE_EQ(d.Display.CurrentView.CentreY, v.CentreY);
  EXPECT_TRUE(std::isfinite(d.Display.CurrentView.Height));
}

TEST_F(DisplayTest, AViewFarOutsideEnlargesTheVirtualSpaceWithinBounds) {
  Line(0, 0, 100, 50);
  ZoomCmd(d, "Extents");
  d.Display.CurrentView.CentreX = 100000;
  Redraw(d);
  EXPECT_GT(d.Display.VrtFactor, 5);
  EXPECT_EQ(d.Display.VrtFactor % 5, 0);
  // An absurd view: the factor stops at its cap and nothing loops.
  d.Display.CurrentView = {1e300, 0, 1e300, 1e300};
  Redraw(d);
  EXPECT_LE(d.Display.VrtFactor, kMaxVrtFactor);
}

TEST_F(DisplayTest, LinetypePatternIsCentredOnTheSegment) {
  LinetypeRecord dashed;
  dashed.Name = "DASHED";
  dashed.ElementCount = 2;
  dashed.Dash[1] = 5;
  dashed.Dash[2] = -5;
  d.AddLinetype(dashed);
  const int32_t lt = d.FindLinetype("DASHED");
  d.Display.CurrentView = {200, 100, 400, 200};  // one unit per pixel
  DrawLTypeLine(d, canvas, lt, 0, 0, 0, 95, 0);
  std::vector<std::string> expected{"Line 0 0 5 0"};
  for (int k = 1; k <= 8; ++k)
    expected.push_back("Line " + std::to_string(10 * k) + " 0 " + std::to_string(10 * k + 5) + " 0");
  expected.push_back("Line 90 0 95 0");
  EXPECT_EQ(canvas.Only("Line"), expected);

  canvas.Reset();
  DrawLTypeLine(d, canvas, lt, 0, 0, 0, 7, 0);  // shorter than a pattern: solid
  EXPECT_EQ(canvas.Only("Line"), std::vector<std::string>{"Line 0 0 7 0"});
  canvas.Reset();
  DrawLTypeLine(d, canvas, lt, 0, 3, 3, 3, 3);  // zero length: nothing
  EXPECT_TRUE(canvas.Only("Line").empty());
  DrawLTypeLine(d, canvas, kLinetypeContinuous, 0, 3, 3, 3, 3);  // continuous: one pixel
  EXPECT_EQ(canvas.Only("Pixel"), std::vector<std::string>{"Pixel 3 3 000000"});
  canvas.Reset();
  DrawLTypeLine(d, canvas, lt, 0, 0, 0, 2000000000, 0);  // absurdly long: only what shows
  EXPECT_LT(canvas.Count, 1000);
}

TEST_F(DisplayTest, SmallTextsAreBoxesLargerOnesAreMeasured) {
  Line(0, 0, 400, 200);
  Text(100, 50, 1, "AB");
  ZoomCmd(d, "Extents");  // 1 unit = 1 pixel: the text is 1 pixel high
  d.Texts[1].Height = 2;
  canvas.Reset();
  d.CurrentEntity = d.Entities[2];
  DrawEnt(d, canvas, 2, 0xFFFFFF);
  const int32_t x = d.Display.WorldToScreenX(100), y = d.Display.WorldToScreenY(50);
  EXPECT_EQ(canvas.Only("Rectangle"),
            std::vector<std::string>{"Rectangle " + std::to_string(x) + " " + std::to_string(y) + " " +
                                     std::to_string(x + 8) + " " + std::to_string(y - 2)});
  EXPECT_TRUE(canvas.Only("Text").empty());
  EXPECT_DOUBLE_EQ(d.Texts[1].Width, 8);

  d.Texts[1].Height = 3;
  canvas.Reset();
  DrawEnt(d, canvas, 2, 0xFFFFFF);
  ASSERT_EQ(canvas.Only("Text").size(), 1u);
  EXPECT_NEAR(d.Texts[1].Width, 2, 1e-9);  // two characters of one pixel (3 / 2)
  EXPECT_NEAR(d.Texts[1].InsPoint.X, 100, 1e-9);
}

TEST_F(DisplayTest, SelectionByClickWindowAndCrossing) {
  Line(0, 0, 100, 50);
  Line(0, 0, 100, 50);  // the same line twice
  Circle(50, 25, 10);
  Line(80, 5, 90, 10, 0, d.GetOrAddLayer("LOCKED"));
  d.Layers[2].Flags |= kLayerLocked;
  ZoomCmd(d, "Extents");

  EXPECT_EQ(SelectEntities(d, "Single", ApertureAt(20, 10)), kTrue);
  EXPECT_EQ(d.Selection.SelectionCount(), 1);  // one of the two lines only
  ClearSelection(d);
  EXPECT_EQ(d.Entities[1].Status, kVisible);

  // Inside the circle without touching its outline: not selected.
  EXPECT_EQ(SelectEntities(d, "Crossing", ApertureAt(45, 30)), kFalse);
  EXPECT_EQ(SelectEntities(d, "Crossing", ApertureAt(60, 25)), kTrue);
  EXPECT_EQ(d.Entities[3].Status, kSelected);
  ClearSelection(d);

  // A window sharing an edge with the circle's box does not hold it.
  const VrtRect c = GetEntVrtBox(d, d.Entities[3]);
  EXPECT_EQ(SelectEntities(d, "Window", c), kFalse);
  d.CurrentEntity = d.Entities[3];
  EXPECT_EQ(EntityHitTest(d, "Window", {c.X1 - 1, c.Y1 - 1, c.X2 + 1, c.Y2 + 1}), kTrue);
  EXPECT_EQ(SelectEntities(d, "Window", {c.X1 - 1, c.Y1 - 1, c.X2 + 1, c.Y2 + 1}), kTrue);
  EXPECT_EQ(d.Selection.SelectionCount(), 1);
  // An already selected entity is not hit again.
  EXPECT_EQ(SelectEntities(d, "Window", {c.X1 - 1, c.Y1 - 1, c.X2 + 1, c.Y2 + 1}), kFalse);
  ClearSelection(d);

  // A locked layer refuses the pick.
  EXPECT_EQ(SelectEntities(d, "Single", ApertureAt(85, 7.5)), kFalse);
  EXPECT_EQ(d.StatusMessage, T("Đối tượng bị khóa"));
  EXPECT_EQ(SelectEntities(d, "Other", ApertureAt(20, 10)), kFalse);
}

TEST_F(DisplayTest, HighlightDrawsOnlyWhatWasSelectedSinceTheLastCall) {
  Line(0, 0, 100, 50);
  Text(50, 10, 5, "AB");
  ZoomCmd(d, "Extents");
  AddToSelection(d, 1);
  AddToSelection(d, 2);
  canvas.Reset();
  canvas.SetDrawMode(DrawMode::Xor);
  canvas.SetPen(PenStyle::Solid, 0x123456);
  canvas.Reset();
  HighlightSelection(d, canvas);
  const std::vector<std::string> pens = canvas.Only("Pen");
  // The line erased in the background colour, then dotted in its own colour (white);
  // the text drawn in white.
  ASSERT_GE(pens.size(), 3u);
  EXPECT_EQ(pens[0], "Pen Solid 000000");
  EXPECT_EQ(pens[1], "Pen Dotted FFFFFF");
  EXPECT_EQ(canvas.Only("Text").size(), 1u);
  EXPECT_EQ(canvas.Calls.back(), "Pen Solid 123456");  // the picture's pen put back
  EXPECT_EQ(canvas.GetDrawMode(), DrawMode::Xor);
  EXPECT_EQ(d.Selection.SelectionShown, 2);
  canvas.Reset();
  HighlightSelection(d, canvas);
  EXPECT_TRUE(canvas.Only("Line").empty());
  EXPECT_TRUE(AddToSelection(d, 1) == false);  // already selected
  ClearSelection(d);
  EXPECT_EQ(d.Selection.SelectionShown, 0);
  EXPECT_EQ(d.Entities[2].Status, kVisible);
}

// A redraw shows the selection highlighted; an area redrawn gets what a full redraw
// draws there, in the same order and style, and nothing else.
TEST_F(DisplayTest, RedrawsShowTheSelectionAndAnAreaGetsWhatMeetsIt) {
  Line(0, 0, 100, 50);
  Line(300, 0, 350, 50);
  Line(0, 50, 100, 0);
  ZoomCmd(d, "Extents");
  AddToSelection(d, 1);
  canvas.Reset();
  Redraw(d);
  const std::vector<std::string>& calls = canvas.Calls;
  const auto lines = canvas.Only("Line");
  ASSERT_EQ(lines.size(), 3u);
  const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  EXPECT_EQ(calls[static_cast<size_t>(at(lines[0]) - 1)], "Pen Dotted FFFFFF");
  EXPECT_EQ(calls[static_cast<size_t>(at(lines[1]) - 1)], "Pen Solid FFFFFF");

  const PixelBox first = EntityPixelBox(d, d.Entities[1]);
  ASSERT_LE(first.X1, first.X2);
  canvas.Reset();
  RedrawArea(d, canvas, first);
  // The area is cut to the picture.
  EXPECT_EQ(canvas.Only("Clip"), (std::vector<std::string>{"Clip " + std::to_string(std::max(first.X1, 0)) + " " +
                                                               std::to_string(first.Y1) + " " +
                                                               std::to_string(first.X2 + 1) + " " +
                                                               std::to_string(first.Y2 + 1),
                                                           "Clip none"}));
  EXPECT_EQ(canvas.Only("Clear").size(), 1u);
  // The two crossing lines, in the order of the full redraw; the far one is left out.
  EXPECT_EQ(canvas.Only("Line"), (std::vector<std::string>{lines[0], lines[2]}));
  EXPECT_EQ(canvas.GetDrawMode(), DrawMode::Copy);
}

TEST_F(DisplayTest, ClosedPolylineRecordsItsClosingSide) {
  Line(0, 0, 100, 50);
  d.DefObjToLayer(kPolyline, 1, 2, 256);
  d.CurrentEntity.Flags = 1;
  d.AddEnt(kPolyline, 0);
  for (auto p : {Point3D{10, 10, 0}, Point3D{40, 10, 0}, Point3D{40, 40, 0}}) {
    d.DefPoint1 = p;
    d.AddEnt(kVertex, 0);
  }
  d.AddEnt(kSeqEnd, 0);
  ZoomCmd(d, "Extents");
  // Three segments drawn when closed.
  d.CurrentEntity = d.Entities[2];
  canvas.Reset();
  DrawEnt(d, canvas, 2, 0);
  EXPECT_EQ(canvas.Only("Line").size(), 3u);
  d.CurrentEntity.Flags = 0;
  canvas.Reset();
  DrawEnt(d, canvas, 2, 0);
  EXPECT_EQ(canvas.Only("Line").size(), 2u);

  d.CurrentEntity = d.Entities[2];
  EXPECT_EQ(EntityHitTest(d, "Crossing", ApertureAt(25, 25)), kTrue);
  EXPECT_EQ(d.Display.PolylineHitSegment, 3);
  EXPECT_EQ(d.Display.HitSegmentStart.X, 10);
  EXPECT_EQ(d.Display.HitSegmentEnd.Y, 40);
}

TEST_F(DisplayTest, EntitiesAddedInModeOneAreDrawnAndFoundBeforeTheNextRebuild) {
  for (int i = 0; i < 60; ++i) Line(i, 0, i, 50);
  ZoomCmd(d, "Extents");
  EXPECT_GT(d.Display.Quads.QuadCount(), 0);
  Line(30.5, 10, 31.5, 40, 1);
  const int32_t added = d.EntityCount();
  EXPECT_EQ(d.Display.Quads.Quads[0].Ents.back(), added);
  EXPECT_EQ(d.Display.Quads.Quads[0].Active, -1);
  canvas.Reset();
  Redraw(d);
  d.CurrentEntity = d.Entities[added];
  ASSERT_EQ(canvas.Only("Line").size(), 61u);
  d.Display.Quads.Quads[0].Active = 0;  // even with node 0 not drawn, a later add reactivates it
  Line(30.2, 10, 30.2, 40, 1);
  EXPECT_EQ(SelectEntities(d, "Single", ApertureAt(30.2, 25)), kTrue);
}

TEST_F(DisplayTest, InsertsDrawTheirBlockAndAreHitThroughIt) {
  // Block "B": a line with BYBLOCK colour and one with colour 1, base point (0, 0).
  d.CurrentBlock.Name = "B";
  d.CurrentBlock.BasePoint = {0, 0, 0};
  d.AddEnt(kBlock, 0);
  d.DefObjToLayer(kLine, 1, 2, kColorByBlock);
  d.DefPoint1 = {0, 0, 0};
  d.DefPoint2 = {10, 0, 0};
  d.AddEnt(kLine, 0);
  d.DefObjToLayer(kLine, 1, 2, 1);
  d.DefPoint1 = {0, 0, 0};
  d.DefPoint2 = {0, 10, 0};
  d.AddEnt(kLine, 0);
  d.AddEnt(kEndBlk, 0);
  Line(0, 0, 100, 50);
  d.DefObjToLayer(kInsert, 1, 2, 3);  // green
  d.DefPoint1 = {50, 20, 0};
  d.InsertParams.InsertBlockIndex = 1;
  d.InsertParams.InsertScaleX = d.InsertParams.InsertScaleY = 1;
  d.InsertParams.InsertRotation = 0;
  d.AddEnt(kInsert, 0);
  ZoomCmd(d, "Extents");

  WindowRecord b;
  ASSERT_TRUE(GetEntBox(d, d.Entities[2], b));
  EXPECT_DOUBLE_EQ(b.Min.X, 50);
  EXPECT_DOUBLE_EQ(b.Max.X, 60);
  EXPECT_DOUBLE_EQ(b.Max.Y, 30);

  canvas.Reset();
  d.CurrentEntity = d.Entities[2];
  DrawEnt(d, canvas, 2, 0);
  const int32_t x0 = d.Display.WorldToScreenX(50), y0 = d.Display.WorldToScreenY(20);
  const int32_t x1 = d.Display.WorldToScreenX(60), y1 = d.Display.WorldToScreenY(30);
  EXPECT_EQ(canvas.Calls, (std::vector<std::string>{
                              "Pen Solid 00FF00",
                              "Line " + std::to_string(x0) + " " + std::to_string(y0) + " " +
                                  std::to_string(x1) + " " + std::to_string(y0),
                              "Pen Solid 0000FF",
                              "Line " + std::to_string(x0) + " " + std::to_string(y0) + " " +
                                  std::to_string(x0) + " " + std::to_string(y1)}));
  d.CurrentEntity = d.Entities[2];
  EXPECT_EQ(EntityHitTest(d, "Crossing", ApertureAt(55, 20)), kTrue);
  EXPECT_EQ(d.CurrentEntity.Kind, kInsert);
  EXPECT_EQ(EntityHitTest(d, "Crossing", ApertureAt(56, 26)), kFalse);
  EXPECT_EQ(d.InsertParams.InsertRotation, 0);
}

}  // namespace
}  // namespace qv::draw
