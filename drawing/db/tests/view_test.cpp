/*
 * Tests ViewState's transforms between world coordinates, screen pixels and the integer virtual
 * space, the view boxes it derives, and the integer and world box tests. A ViewState is set up
 * from a screen geometry and a current view. The conversions are then checked with worked numbers,
 * covering rounding, saturation on overflow and the guards against zero sizes.
 */
#include "view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv::draw {
namespace {

// A 400 by 200 pixel screen viewing the world box centred on (100, 50), 200 wide and 100 high,
// which makes half a world unit per pixel.
ViewState View400x200() {
  ViewState v;
  v.SetScreenGeometry(400, 200);
  v.CurrentView = {100, 50, 200, 100};
  return v;
}

TEST(WorldScreen, TransformsOfTheView) {
  const ViewState v = View400x200();
  EXPECT_EQ(v.ScreenCentreX, 200);
  EXPECT_EQ(v.ScreenCentreY, 100);
  EXPECT_DOUBLE_EQ(v.PixelSize(), 0.5);
  // x 110 is 10 right of the centre, which is 20 pixels. y 60 is 10 up, so screen y falls to 80.
  EXPECT_EQ(v.WorldToScreenX(110), 220);
  EXPECT_EQ(v.WorldToScreenY(60), 80);
  EXPECT_DOUBLE_EQ(v.ScreenToWorldY(80), 60);
  EXPECT_DOUBLE_EQ(v.ScreenToWorldX(220), 110);
  // Half-way values go to the even pixel: x 110.25 maps to 220.5, 110.75 to 221.5.
  EXPECT_EQ(v.WorldToScreenX(110.25), 220);
  EXPECT_EQ(v.WorldToScreenX(110.75), 222);
  // Screen lengths come back without their sign.
  EXPECT_EQ(v.WorldToScreenLength(-3), 6);
  EXPECT_DOUBLE_EQ(v.ScreenToWorldLength(-6), 3);
  // The resize rule: ScreenHeight is the area's height minus 2.
  ViewState r;
  r.SetScreenSize(400, 202);
  EXPECT_EQ(r.ScreenHeight, 200);
  EXPECT_FLOAT_EQ(r.AspectRatio, 0.5f);
  EXPECT_EQ(r.VrtExtentX, kVrtExtent);
  EXPECT_EQ(r.VrtExtentY, 536870912);  // nearest(1073741823 * 0.5) ties to even
  r.SetScreenGeometry(200, 400);
  EXPECT_EQ(r.VrtExtentY, kVrtExtent);
  EXPECT_EQ(r.VrtExtentX, 536870912);
}

// A zero-sized window is clamped to 1 by 1, and a zero view maps every point to the centre and
// every length to 0. Huge results saturate at the int32 limits, with y going negative because
// screen y runs down.
TEST(WorldScreen, DegenerateSizesAreGuarded) {
  ViewState v;
  v.SetScreenSize(0, 0);  // a collapsed window
  EXPECT_EQ(v.ScreenWidth, 1);
  EXPECT_EQ(v.ScreenHeight, 1);
  v.CurrentView = {0, 0, 0, 0};  // no scale at all
  EXPECT_EQ(v.WorldToScreenX(5), v.ScreenCentreX);
  EXPECT_EQ(v.WorldToScreenLength(5), 0);
  v.CurrentView = {0, 0, 1, 1e-300};
  EXPECT_EQ(v.WorldToScreenX(1e300), 2147483647);
  EXPECT_EQ(v.WorldToScreenY(1e300), INT32_MIN);
}

// With centre (10, 20), height 100 and factor 5, the window spans 250 world units either side. Its
// top maps to -VrtExtentY, and x uses the same scale, so 250 left of the centre lands there too.
TEST(VirtualSpace, WorldToVirtualAndBack) {
  ViewState v = View400x200();
  v.VrtWindow.Centre = {10, 20, 0};
  v.VrtWindow.Height = 100;
  v.VrtFactor = 5;
  const double top = 20 + 5 * 100 / 2.0;
  EXPECT_EQ(v.WorldToVrtY(top), -v.VrtExtentY);
  EXPECT_EQ(v.WorldToVrtY(20), 0);
  EXPECT_EQ(v.WorldToVrtX(10 - 250), -v.VrtExtentY);
  // Virtual lengths keep their sign, unlike screen lengths.
  EXPECT_LT(v.WorldToVrtLength(-1), 0);
  EXPECT_EQ(v.WorldToVrtLength(-1), -v.WorldToVrtLength(1));
  // Far outside the virtual space the conversion saturates instead of wrapping.
  EXPECT_EQ(v.WorldToVrtX(1e12), 2147483647);
  EXPECT_EQ(v.WorldToVrtY(1e12), INT32_MIN);
  // A window without height has no virtual scale.
  ViewState flat = v;
  flat.VrtWindow.Height = 0;
  EXPECT_EQ(flat.WorldToVrtX(5), 0);

  // SetPanForView picks the divisor so that the pan origin sits at the screen centre and the
  // virtual and direct world-to-screen conversions agree.
  v.SetPanForView();
  EXPECT_EQ(v.ZoomDivisor, 1073742);  // 100 / 250 * 536870912 / 200 = 1073741.824
  EXPECT_EQ(v.VrtToScreenX(v.PanOriginX), v.ScreenCentreX);
  EXPECT_EQ(v.VrtToScreenY(v.PanOriginY), v.ScreenCentreY);
  EXPECT_EQ(v.ScreenToVrtX(v.ScreenCentreX), v.PanOriginX);
  EXPECT_EQ(v.ScreenToVrtY(v.ScreenCentreY), v.PanOriginY);
  EXPECT_EQ(v.VrtToScreenLength(-3 * v.ZoomDivisor), 3);
  // A world point goes through virtual space to the pixel WorldToScreen gives.
  EXPECT_EQ(v.VrtToScreenX(v.WorldToVrtX(110)), v.WorldToScreenX(110));
  EXPECT_EQ(v.VrtToScreenY(v.WorldToVrtY(60)), v.WorldToScreenY(60));
  // 32-bit products saturate.
  v.ZoomDivisor = 2000000000;
  EXPECT_EQ(v.ScreenToVrtX(v.ScreenCentreX + 5), 2147483647);
  EXPECT_EQ(v.ScreenToVrtY(v.ScreenCentreY - 5), INT32_MIN);
  v.ZoomDivisor = 0;  // never set: the pixel transforms still answer
  EXPECT_EQ(v.VrtToScreenX(v.PanOriginX), v.ScreenCentreX);
}

TEST(ViewWindows, ViewBoxAreaAndAspect) {
  ViewState v = View400x200();
  WindowRecord box;
  box.Min.Z = 7;
  box.Height = 8;
  box.Width = 9;
  box.Centre = {1, 2, 3};
  // Only the X and Y of Min and Max are written, from the view's centre and size; Z, the sizes and
  // the centre are left as given.
  v.GetViewWindow(box);
  EXPECT_DOUBLE_EQ(box.Min.X, 0);
  EXPECT_DOUBLE_EQ(box.Max.X, 200);
  EXPECT_DOUBLE_EQ(box.Min.Y, 0);
  EXPECT_DOUBLE_EQ(box.Max.Y, 100);
  EXPECT_EQ(box.Min.Z, 7);
  EXPECT_EQ(box.Height, 8);
  EXPECT_EQ(box.Width, 9);
  EXPECT_EQ(box.Centre.Y, 2);

  v.VrtWindow.Min = {0, 0, 0};
  v.VrtWindow.Max = {20, 10, 0};
  v.VrtWindow.Width = 20;
  v.VrtWindow.Height = 10;
  v.VrtFactor = 5;
  // With the window centred on (10, 5) and half sizes 10 and 5, the area reaches 5.01 half-sizes
  // out, so Min.X = -40.1 and Max.Y = 30.05.
  v.GetVrtArea();
  EXPECT_DOUBLE_EQ(v.VrtArea.Min.X, 10 - 5.01 * 10);
  EXPECT_DOUBLE_EQ(v.VrtArea.Max.Y, 5 + 5.01 * 5);

  // FitAspect only enlarges one side to match the screen's height-to-width ratio of 0.5. A wide 10
  // by 40 gets height 20, a square 10 by 10 gets width 20, and 10 by 20 already fits.
  struct Case {
    double h, w, eh, ew;
  } cases[] = {{10, 40, 20, 40}, {10, 10, 10, 20}, {10, 20, 10, 20}};
  for (const auto& c : cases) {
    double h = c.h, w = c.w;
    v.FitAspect(h, w);
    EXPECT_DOUBLE_EQ(h, c.eh) << c.h << " " << c.w;
    EXPECT_DOUBLE_EQ(w, c.ew) << c.h << " " << c.w;
  }
}

// PointInRect and RectInRect require a strict interior and return kTrue, which is -1. RectsOverlap
// counts a shared edge as overlapping.
TEST(BoxTests, IntegerRectangles) {
  const VrtRect r{0, 0, 10, 10};
  EXPECT_EQ(PointInRect(r, 5, 5), kTrue);  // callers add and mask: true is -1
  EXPECT_FALSE(PointInRect(r, 0, 5));   // on the edge
  EXPECT_FALSE(PointInRect(r, 5, 10));
  EXPECT_TRUE(PointInRect(VrtRect{10, 10, 0, 0}, 5, 5));  // either corner order
  EXPECT_TRUE(RectsOverlap(r, VrtRect{10, 0, 20, 10}));   // sharing an edge
  EXPECT_FALSE(RectsOverlap(r, VrtRect{11, 0, 20, 10}));
  EXPECT_FALSE(RectsOverlap(r, VrtRect{0, -5, 10, -1}));
  EXPECT_EQ(RectInRect(VrtRect{1, 1, 9, 9}, r), kTrue);
  EXPECT_EQ(RectsOverlap(r, r), kTrue);
  EXPECT_FALSE(RectInRect(VrtRect{0, 1, 9, 9}, r));  // an edge in common is not inside
}

// Max is inclusive and exact, while a point a hair below Min still counts; 0.001 below does not.
TEST(BoxTests, WorldBoxesAcceptASmallToleranceBelowMin) {
  WindowRecord box;
  box.Min = {0, 0, 0};
  box.Max = {10, 10, 0};
  EXPECT_TRUE(PointInWorldBox(10, 10, box));
  EXPECT_TRUE(PointInWorldBox(-1e-11, 5, box));
  EXPECT_FALSE(PointInWorldBox(10.000001, 5, box));
  EXPECT_FALSE(PointInWorldBox(5, -0.001, box));
  WindowRecord inner;
  inner.Min = {1, 1, 0};
  inner.Max = {10, 10, 0};
  EXPECT_TRUE(BoxInWorldBox(inner, box));
  inner.Max.X = 11;
  EXPECT_FALSE(BoxInWorldBox(inner, box));
}

}  // namespace
}  // namespace qv::draw
