#include "display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <functional>
#include <sstream>

#include "block_place.h"
#include "fake_canvas.h"
#include "recording_drawing_host.h"
#include "tcvn3.h"
#include "textout.h"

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
  // A block definition around base point (0, 0): BeginBlock, its entities, EndBlock.
  void BeginBlock(const std::string& name) {
    d.CurrentBlock = {};
    d.CurrentBlock.Name = name;
    d.AddEnt(kBlock, 0);
  }
  void EndBlock() { d.AddEnt(kEndBlk, 0); }
  void Insert(int32_t block, double x, double y, double sx = 1, double sy = 1, double rotation = 0,
              int mode = 0) {
    d.DefObjToLayer(kInsert, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {x, y, 0};
    d.InsertParams.InsertBlockIndex = static_cast<int16_t>(block);
    d.InsertParams.InsertScaleX = sx;
    d.InsertParams.InsertScaleY = sy;
    d.InsertParams.InsertRotation = rotation;
    d.AddEnt(kInsert, mode);
  }
  // A resize of the drawing picture as the drawing window makes it.
  void Resize(FakeCanvas& picture, int width, int height) {
    d.Display.Picture = &picture;
    d.Display.SetScreenSize(width, height);
    d.Display.CurrentView.Width = d.Display.CurrentView.Height * d.Display.ScreenWidth / d.Display.ScreenHeight;
    RebuildView(d, &picture);
  }
  // The lines entity `e` draws on `picture`, as pixel ends.
  std::vector<std::array<int, 4>> DrawnLines(FakeCanvas& picture, int32_t e) {
    picture.Reset();
    d.CurrentEntity = d.Entities[e];
    DrawEnt(d, picture, kLinetypeContinuous, 0);
    std::vector<std::array<int, 4>> lines;
    for (const std::string& call : picture.Only("Line ")) {
      std::istringstream in(call.substr(5));
      std::array<int, 4> l{};
      in >> l[0] >> l[1] >> l[2] >> l[3];
      lines.push_back(l);
    }
    return lines;
  }
  static double Length(const std::array<int, 4>& l) { return std::hypot(l[2] - l[0], l[3] - l[1]); }
  // Whether pixel (x, y) is within `slack` pixels of the virtual box's pixels.
  bool PixelInBox(const VrtRect& b, int x, int y, int slack = 1) const {
    const DisplayState& s = d.Display;
    return x >= s.VrtToScreenX(b.X1) - slack && x <= s.VrtToScreenX(b.X2) + slack &&
           y >= s.VrtToScreenY(b.Y1) - slack && y <= s.VrtToScreenY(b.Y2) + slack;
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

// Where what is drawn spans more pixels than a device takes, lines are clipped to the
// screen first. A line lying along an edge of the screen is on it and is drawn as
// it would be unclipped (a page fitted to a drawing has the drawing's frame on its
// left and bottom edges), and a line running off the screen along an edge is drawn
// over every pixel of the screen's side, its left-out last pixel off the screen.
TEST_F(DisplayTest, OversizedLinesOnTheScreensEdgesAreDrawn) {
  Line(0, 0, 400, 200);
  ZoomCmd(d, "Extents");
  // One drawing unit to the pixel, y down from 200: pixel (x, 200 - y).
  ASSERT_EQ(d.Display.WorldToScreenX(0), 0);
  ASSERT_EQ(d.Display.WorldToScreenY(0), 200);
  ASSERT_EQ(d.Display.WorldToScreenX(400), 400);
  const struct {
    const char* what;
    double x1, y1, x2, y2;
    std::array<int, 4> drawn;  // the pixel ends drawn; {} when a span is checked instead
    int from, to;              // the span along the edge whose every pixel is drawn
  } cases[] = {
      {"left edge", 0, 0, 0, 200, {0, 200, 0, 0}},
      {"bottom edge", 0, 0, 400, 0, {0, 200, 400, 200}},
      {"right edge", 400, 200, 400, 0, {400, 0, 400, 200}},
      {"top edge", 400, 200, 0, 200, {400, 0, 0, 0}},
      {"top edge, both ends off the screen", -1000, 200, 1400, 200, {}, 0, 400},
      {"bottom edge, leaving the screen to the left", 300, 0, -1000, 0, {}, 0, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Line(c.x1, c.y1, c.x2, c.y2, 1);
    d.Display.OverSizeFlag = true;
    const auto lines = DrawnLines(canvas, d.EntityCount());
    EXPECT_EQ(lines.size(), 1u);
    if (lines.size() != 1) continue;
    const auto& l = lines[0];
    if (c.drawn != std::array<int, 4>{}) {
      EXPECT_EQ(l, c.drawn);
      continue;
    }
    // Along its edge; the pixels drawn run from the first end up to the second,
    // which the canvas leaves out.
    EXPECT_EQ(l[1], d.Display.WorldToScreenY(c.y1));
    EXPECT_EQ(l[3], l[1]);
    const int last = l[2] > l[0] ? l[2] - 1 : l[2] + 1;
    EXPECT_LE(std::min(l[0], last), c.from);
    EXPECT_GE(std::max(l[0], last), c.to);
  }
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


// The blocks' own windows are fitted to the screen's proportions; after a resize,
// and after printing in a page's proportions, an insert still draws, measures and is
// picked where its world record puts it.
TEST_F(DisplayTest, InsertsKeepTheirSizeAndPlaceWhenTheScreenChangesProportions) {
  FakeCanvas wide(1600, 962), flat(1600, 642), page(800, 1100);
  Resize(wide, 1600, 962);  // the blocks close at 1600 x 960
  BeginBlock("B");
  Line(0, 0, 100, 0);  // Lines(1), the block's
  EndBlock();
  Line(0, 40, 100, 40);  // entity 1
  Insert(1, 0, 0);       // entity 2
  ZoomCmd(d, "Extents");
  DisplayState& s = d.Display;

  const auto expectSameAsWorld = [&](FakeCanvas& picture) {
    const auto plain = DrawnLines(picture, 1), inserted = DrawnLines(picture, 2);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_NEAR(Length(inserted[0]), Length(plain[0]), 1);
    EXPECT_NEAR(inserted[0][0], s.WorldToScreenX(0), 1);
    EXPECT_NEAR(inserted[0][2], s.WorldToScreenX(100), 1);
    EXPECT_NEAR(inserted[0][1], s.WorldToScreenY(0), 1);
    // The block converted now as when it is closed agrees with a rebuild now.
    BlockRecord closed = d.Blocks[1];
    CalcBlockExt(d, closed);
    BlockEntsToVrt(d, closed);
    const VrtLine atClose = s.VrtLines[1];
    BlocksToVrt(d);
    EXPECT_EQ(s.VrtLines[1].X1, atClose.X1);
    EXPECT_EQ(s.VrtLines[1].X2, atClose.X2);
    EXPECT_EQ(s.VrtLines[1].Y1, atClose.Y1);
    EXPECT_EQ(d.Blocks[1].Window.Height, closed.Window.Height);
  };
  const auto expectPickedWhereDrawn = [&]() {
    EXPECT_EQ(SelectEntities(d, "Single", ApertureAt(80, 0)), kTrue);
    ASSERT_EQ(d.Selection.SelectionCount(), 1);
    EXPECT_EQ(d.Selection.SelectionList[1], 2);
    ClearSelection(d);
    // Ten pixels beyond the end of the insert's line: nothing there.
    const VrtRect beyond = Aperture(d, s.WorldToScreenX(100) + 10, s.WorldToScreenY(0));
    EXPECT_EQ(SelectEntities(d, "Single", beyond), kFalse);
    d.CurrentEntity = d.Entities[2];
    const VrtRect box = GetEntVrtBox(d, d.Entities[2]);
    EXPECT_TRUE(PixelInBox(box, s.WorldToScreenX(100), s.WorldToScreenY(0)));
    EXPECT_FALSE(PixelInBox(box, s.WorldToScreenX(100) + 10, s.WorldToScreenY(0)));
  };
  {
    SCOPED_TRACE("1600 x 960");
    expectSameAsWorld(wide);
    expectPickedWhereDrawn();
  }
  Resize(flat, 1600, 642);
  {
    SCOPED_TRACE("resized to 1600 x 640");
    expectSameAsWorld(flat);
    expectPickedWhereDrawn();
  }
  // Printing maps the sheet onto the page's pixels (the virtual space stays); a sheet
  // outside the virtual area rebuilds it in the page's proportions.
  const ViewRecord screenView = s.CurrentView;
  const auto mapOnto = [&](int width, int height, const ViewRecord& view) {
    s.ScreenWidth = width;
    s.ScreenHeight = height;
    s.ScreenCentreX = width / 2;
    s.ScreenCentreY = height / 2;
    s.AspectRatio = static_cast<float>(static_cast<double>(height) / width);
    s.CurrentView = view;
  };
  mapOnto(800, 1098, {50, 20, 150, 150 * 1098 / 800.0});
  RebuildView(d, &page);
  {
    SCOPED_TRACE("printed on a portrait page");
    expectSameAsWorld(page);
  }
  mapOnto(1600, 640, screenView);
  Redraw(d, flat);
  {
    SCOPED_TRACE("back on the screen after printing");
    expectSameAsWorld(flat);
    expectPickedWhereDrawn();
  }
}

// Drawing a fit or aligned text reads its insertion point; the world record keeps
// it to the last digit at every view, and the text is drawn from it.
TEST_F(DisplayTest, FitAndAlignedTextsKeepTheirStartPoint) {
  Line(0, 0, 10000, 5000);
  const Point3D start{1000.37, 500.21, 0};
  for (int16_t justify : {kJustifyFit, kJustifyAlign}) {
    d.DefObjToLayer(kText, 1, kLinetypeContinuous, 256);
    d.CurrentText = {};
    d.CurrentText.InsPoint = start;
    d.CurrentText.AlignPoint = {start.X + 1500.11, start.Y, 0};
    d.CurrentText.Justify = justify;
    d.CurrentText.Height = 300;
    d.CurrentText.WidthFactor = 1;
    d.CurrentText.Text = "ABC";
    d.AddEnt(kText, 0);
  }
  ZoomCmd(d, "Extents");
  const DisplayState& s = d.Display;
  const auto expectKept = [&](const char* view) {
    SCOPED_TRACE(view);
    canvas.Reset();
    Redraw(d);
    const std::vector<std::string> texts = canvas.Only("Text ");
    ASSERT_EQ(texts.size(), 2u);
    for (int32_t t = 1; t <= 2; ++t) {
      EXPECT_EQ(d.Texts[t].InsPoint.X, start.X);
      EXPECT_EQ(d.Texts[t].InsPoint.Y, start.Y);
      std::istringstream in(texts[t - 1].substr(5));
      int x = 0, y = 0;
      in >> x >> y;
      EXPECT_NEAR(x, s.ScreenCentreX + (start.X - s.CurrentView.CentreX) / s.PixelSize(), 1);
      EXPECT_NEAR(y, s.ScreenCentreY - (start.Y - s.CurrentView.CentreY) / s.PixelSize(), 1);
    }
  };
  expectKept("extents");
  ZoomCmd(d, "Plus", s.WorldToScreenX(start.X), s.WorldToScreenY(start.Y));
  expectKept("zoomed in");
  ZoomCmd(d, "Plus", s.WorldToScreenX(start.X), s.WorldToScreenY(start.Y));
  expectKept("zoomed in again");
  d.Display.RubberAnchor = {100, 100, 130, 90};
  ZoomCmd(d, "Pan");
  expectKept("panned");
}

// Three levels of blocks: A a line; B two inserts of A (turned a quarter, and scaled
// 2); C two inserts of B (the second turned a quarter). Boxes, drawing and picks go
// through every level; with mirrored scales the box still holds what is drawn and a
// click on any drawn line picks the insert.
TEST_F(DisplayTest, NestedInsertsAreMeasuredDrawnAndPickedThroughTheirBlocks) {
  const double quarter = kDrawPi / 2;
  BeginBlock("A");
  Line(0, 0, 10, 0);
  EndBlock();
  BeginBlock("B");
  Insert(1, 0, 0, 1, 1, quarter);
  Insert(1, 20, 0, 2, 2);
  EndBlock();
  BeginBlock("C");
  Insert(2, 0, 0);
  Insert(2, 0, 100, 1, 1, quarter);
  EndBlock();
  Line(0, 0, 3000, 3000);
  // World ends of the four lines of C inserted at (1000, 2000) with scale 2.
  const std::array<std::array<double, 4>, 4> leaves{
      {{1000, 2000, 1000, 2020}, {1040, 2000, 1080, 2000}, {1000, 2200, 980, 2200}, {1000, 2240, 1000, 2280}}};
  for (const double sx : {2.0, -2.0}) {
    SCOPED_TRACE(sx);
    const int32_t e = d.EntityCount() + 1;
    Insert(3, 1000, 2000, sx, 2);
    ZoomCmd(d, "Extents");
    d.Display.CurrentView = {1000, 2140, 600, 300};  // onto the insert
    Redraw(d);
    const DisplayState& s = d.Display;
    const auto lines = DrawnLines(canvas, e);
    ASSERT_EQ(lines.size(), 4u);
    const VrtRect box = GetEntVrtBox(d, d.Entities[e]);
    for (const auto& l : lines) {
      EXPECT_TRUE(PixelInBox(box, l[0], l[1]) && PixelInBox(box, l[2], l[3]));
      EXPECT_EQ(SelectEntities(d, "Single", Aperture(d, (l[0] + l[2]) / 2, (l[1] + l[3]) / 2)), kTrue);
      EXPECT_EQ(d.Selection.SelectionCount(), 1);
      ClearSelection(d);
    }
    if (sx > 0) {
      WindowRecord b;
      ASSERT_TRUE(GetEntBox(d, d.Entities[e], b));
      EXPECT_NEAR(b.Min.X, 980, 1e-4);
      EXPECT_NEAR(b.Max.X, 1080, 1e-4);
      EXPECT_NEAR(b.Min.Y, 2000, 1e-4);
      EXPECT_NEAR(b.Max.Y, 2280, 1e-4);
      for (size_t k = 0; k < 4; ++k) {
        const auto& w = leaves[k];
        EXPECT_NEAR(lines[k][0], s.WorldToScreenX(w[0]), 1) << k;
        EXPECT_NEAR(lines[k][1], s.WorldToScreenY(w[1]), 1) << k;
        EXPECT_NEAR(lines[k][2], s.WorldToScreenX(w[2]), 1) << k;
        EXPECT_NEAR(lines[k][3], s.WorldToScreenY(w[3]), 1) << k;
      }
      // The box is the drawn lines' within a pixel or two.
      EXPECT_NEAR(s.VrtToScreenX(box.X1), s.WorldToScreenX(980), 2);
      EXPECT_NEAR(s.VrtToScreenY(box.Y1), s.WorldToScreenY(2280), 2);
      // Between the lines: nothing.
      EXPECT_EQ(SelectEntities(d, "Single", ApertureAt(1030, 2120)), kFalse);
    }
    d.Entities[e].Status = kErased;
  }
}

// A nested block wholly off the screen draws nothing; one smaller than a pixel draws
// only what sets that pixel.
TEST_F(DisplayTest, NestedBlocksOffTheScreenOrWithinAPixelDrawLittle) {
  BeginBlock("DOTS");
  for (int i = 0; i < 100; ++i) Line(i * 0.001, 0, i * 0.001, 0.001);
  EndBlock();
  BeginBlock("ROW");
  for (int i = 0; i < 10; ++i) Insert(1, i * 50, 0);
  EndBlock();
  Insert(2, 0, 0);
  Line(0, 0, 500, 100);
  ZoomCmd(d, "Extents");
  // 500 units on 400 pixels: each DOTS is smaller than a pixel and sets one.
  EXPECT_EQ(DrawnLines(canvas, 1).size(), 0u);
  const std::vector<std::string> pixels = canvas.Only("Pixel");
  ASSERT_EQ(pixels.size(), 10u);
  EXPECT_EQ(pixels[3].rfind("Pixel " + std::to_string(d.Display.WorldToScreenX(150)) + " " +
                                std::to_string(d.Display.WorldToScreenY(0)) + " ", 0),
            0u);

  // Zoomed onto the fourth DOTS: its lines are drawn, the others not at all.
  d.Display.CurrentView = {150.05, 0, 0.4, 0.2};
  Redraw(d);
  const auto lines = DrawnLines(canvas, 1);
  EXPECT_EQ(lines.size(), 100u);
  for (const auto& l : lines) {
    EXPECT_TRUE(l[0] >= 0 && l[0] <= 400) << l[0];
    EXPECT_TRUE(l[1] >= 0 && l[1] <= 200) << l[1];
  }
  EXPECT_TRUE(canvas.Only("Pixel").empty());
}

// Blocks `width` wide and `depth` deep: L1 a unit square, each further block `width`
// inserts of the one before in a row (along x, then along y, in turn); the model holds
// one insert of the last. Built as the file readers build it.
void NestedDrawing(Drawing& d, int width, int depth, double& sizeX, double& sizeY) {
  d.CurrentBlock = {};
  d.CurrentBlock.Name = "L1";
  d.AddEnt(kBlock, 0);
  d.DefObjToLayer(kPolyline, 1, kLinetypeContinuous, 256);
  d.CurrentEntity.Flags = 1;
  d.AddEnt(kPolyline, 0);
  for (auto p : {Point3D{0, 0, 0}, Point3D{1, 0, 0}, Point3D{1, 1, 0}, Point3D{0, 1, 0}}) {
    d.DefPoint1 = p;
    d.AddEnt(kVertex, 0);
  }
  d.AddEnt(kSeqEnd, 0);
  d.AddEnt(kEndBlk, 0);
  sizeX = sizeY = 1;
  for (int k = 2; k <= depth; ++k) {
    d.CurrentBlock = {};
    d.CurrentBlock.Name = "L" + std::to_string(k);
    d.AddEnt(kBlock, 0);
    const bool alongX = k % 2 == 0;
    for (int i = 0; i < width; ++i) {
      d.DefObjToLayer(kInsert, 1, kLinetypeContinuous, 256);
      d.DefPoint1 = {alongX ? i * 1.5 * sizeX : 0, alongX ? 0 : i * 1.5 * sizeY, 0};
      d.InsertParams.InsertBlockIndex = static_cast<int16_t>(k - 1);
      d.InsertParams.InsertScaleX = d.InsertParams.InsertScaleY = 1;
      d.InsertParams.InsertRotation = 0;
      d.AddEnt(kInsert, 0);
    }
    d.AddEnt(kEndBlk, 0);
    (alongX ? sizeX : sizeY) = (width - 1) * 1.5 * (alongX ? sizeX : sizeY) + (alongX ? sizeX : sizeY);
  }
  d.DefObjToLayer(kInsert, 1, kLinetypeContinuous, 256);
  d.DefPoint1 = {0, 0, 0};
  d.InsertParams.InsertBlockIndex = static_cast<int16_t>(depth);
  d.AddEnt(kInsert, 0);
}

// A million squares in seven levels of blocks: measured, drawn and picked through
// each block's kept extent, in time that follows the file's size. The time is the
// processor time of the test itself, whatever else the machine runs.
TEST_F(DisplayTest, ADeepWideNestedDrawingLoadsZoomsAndPicksQuickly) {
  FakeCanvas screen(1600, 962);
  screen.Record = false;
  const std::clock_t start = std::clock();
  d.Display.Picture = &screen;
  d.Display.SetScreenSize(1600, 962);
  double sizeX = 0, sizeY = 0;
  NestedDrawing(d, 10, 7, sizeX, sizeY);
  ZoomCmd(d, "Extents");
  const int16_t picked = SelectEntities(d, "Single", ApertureAt(0, 0));
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;

  EXPECT_EQ(picked, kTrue);
  EXPECT_EQ(d.Selection.SelectionCount(), 1);
  EXPECT_NEAR(d.Display.ExtMinX, 0, 1e-3);
  EXPECT_NEAR(d.Display.ExtMaxX, sizeX, 1e-3);
  EXPECT_NEAR(d.Display.ExtMaxY, sizeY, 1e-3);
  EXPECT_GT(screen.Count, 0);
  ClearSelection(d);
  // Beside the drawing: nothing.
  EXPECT_EQ(SelectEntities(d, "Single", ApertureAt(-sizeX / 10, -sizeY / 10)), kFalse);

  // Zoomed onto the first square: its four sides, where its world record puts them.
  d.Display.CurrentView = {0.5, 0.5, 4, 4 * 960 / 1600.0};
  screen.Record = true;
  canvas.Reset();
  screen.Reset();
  Redraw(d, screen);
  const std::vector<std::string> lines = screen.Only("Line ");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_LT(lines.size(), 40u);
  std::istringstream first(lines[0].substr(5));
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  first >> x1 >> y1 >> x2 >> y2;
  EXPECT_NEAR(x1, d.Display.WorldToScreenX(0), 1);
  EXPECT_NEAR(y1, d.Display.WorldToScreenY(0), 1);
  EXPECT_NEAR(x2, d.Display.WorldToScreenX(1), 1);
  EXPECT_NEAR(y2, d.Display.WorldToScreenY(0), 1);
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(seconds, 1.0);
#else
  (void)seconds;  // the bound holds for the optimised build only
#endif
}

// Pixel sums saturate: entities far beyond the virtual space, drawn, neither
// overflow (UBSan) nor wrap onto the screen.
TEST_F(DisplayTest, FarAwayEntitiesNeitherOverflowNorReachTheScreen) {
  Line(0, 0, 100, 50);
  BeginBlock("RING");
  Circle(0, 0, 1);
  Arc(0, 3);
  EndBlock();
  ZoomCmd(d, "Extents");
  // Zoomed in so far that the ends of the virtual space lie far off the screen.
  d.Display.CurrentView = {50, 25, 1, 0.5};
  Redraw(d);
  const double far = 1e300;
  struct Case {
    const char* name;
    std::function<void()> add;
  };
  const Case cases[] = {
      {"circle", [&] { d.DefObjToLayer(kCircle, 1, 2, 256); d.DefPoint1 = {far, -far, 0};
                       d.DefPoint2 = {far + far, -far, 0}; d.AddEnt(kCircle, 1); }},
      {"arc", [&] { d.DefObjToLayer(kArc, 1, 2, 256); d.DefPoint1 = {far, far, 0};
                    d.DefPoint0 = {far, 0, 0}; d.DefPoint2 = {0, far, 0}; d.AddEnt(kArc, 1); }},
      {"small text", [&] { d.DefObjToLayer(kText, 1, 2, 256); d.CurrentText = {};
                           d.CurrentText.AlignPoint = d.CurrentText.InsPoint = {far, -far, 0};
                           d.CurrentText.Height = 0.001; d.CurrentText.Width = far;
                           d.CurrentText.Rotation = 300; d.CurrentText.Text = "A"; d.AddEnt(kText, 1); }},
      {"unturned small text", [&] { d.DefObjToLayer(kText, 1, 2, 256); d.CurrentText = {};
                           d.CurrentText.AlignPoint = d.CurrentText.InsPoint = {far, far, 0};
                           d.CurrentText.Height = 0.001; d.CurrentText.Width = far;
                           d.CurrentText.Text = "A"; d.AddEnt(kText, 1); }},
      {"insert scaled far", [&] { Insert(1, 50, 25, 1e30, 1e30, 0, 1); }},
      {"insert far away", [&] { Insert(1, far, far, 1, 1, 0, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.add();
    canvas.Reset();
    d.CurrentEntity = d.Entities[d.EntityCount()];
    DrawEnt(d, canvas, kLinetypeContinuous, 0xFFFFFF);
    for (const std::string& call : canvas.Calls) {
      if (call.rfind("Pen", 0) == 0) continue;
      std::istringstream in(call.substr(call.find(' ') + 1));
      std::vector<long long> v;
      long long n = 0;
      for (int k = 0; k < 4 && in >> n; ++k) v.push_back(n);
      if (v.size() == 2) v = {v[0], v[1], v[0], v[1]};  // a pixel or a text's origin
      ASSERT_EQ(v.size(), 4u) << call;
      // Wholly left, right, above or below the 400 x 200 screen.
      const bool off = std::max(v[0], v[2]) < 0 || std::min(v[0], v[2]) > 400 || std::max(v[1], v[3]) < 0 ||
                       std::min(v[1], v[3]) > 200;
      EXPECT_TRUE(off) << call;
    }
  }
}

}  // namespace
}  // namespace qv::draw
