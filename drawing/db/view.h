// The drawing window's three spaces and the transforms between them:
//  - world: drawing units, doubles, y up;
//  - screen: whole pixels of the drawing picture, y down;
//  - virtual: signed 32-bit integers, y down, +-1073741823 on the longer screen
//    axis, into which every entity is converted once so that redraw, quadtree,
//    hit tests and snapping work on integers.
#pragma once

#include <cstdint>

#include "geometry.h"
#include "records.h"

namespace qv::draw {

// Nearest whole number, ties to the even one (2.5 -> 2, 3.5 -> 4), saturated at
// the limits of 32 bits: a point far outside the virtual space or an absurd zoom
// never wraps. NaN gives 0.
inline int32_t Nearest(double v) { return NearestInt32(v); }

// The displayed view (and each entry of the view history), world units.
struct ViewRecord {
  double CentreX = 0, CentreY = 0, Width = 0, Height = 0;
};

// Virtual rectangle, X1 <= X2 and Y1 <= Y2.
struct VrtRect {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

inline constexpr int32_t kVrtExtent = 1073741823;  // 0x3FFFFFFF

// The view state of the drawing window and its transforms.
struct ViewState {
  ViewRecord CurrentView{0, 0, 1, 1};

  // Screen geometry, pixels (set by SetScreenSize; printing swaps in the page's).
  int32_t ScreenWidth = 1, ScreenHeight = 1;
  int32_t ScreenCentreX = 0, ScreenCentreY = 0;
  float AspectRatio = 1;  // ScreenHeight / ScreenWidth

  // Half sizes of the virtual space.
  int32_t VrtExtentX = kVrtExtent, VrtExtentY = kVrtExtent;
  // How many times the virtual space is larger than VrtWindow.
  int32_t VrtFactor = 5;
  WindowRecord VrtWindow;  // the world window the virtual space is built on
  WindowRecord VrtArea;    // world area the current virtual space can show
  WindowRecord ViewBox;    // world box of the view, for the redraw's area test

  // Virtual coordinates of the view centre and virtual units per pixel.
  int32_t PanOriginX = 0, PanOriginY = 0, ZoomDivisor = 1;

  // Scratch pixel point shared by text output and the commands.
  int32_t ScreenPointX = 0, ScreenPointY = 0;

  // A resize of the drawing area: `width` x `areaHeight` pixels of the picture
  // (ScreenHeight is the area's height minus 2). Sizes below one pixel count as one.
  void SetScreenSize(int width, int areaHeight);
  // Sets ScreenWidth/ScreenHeight and the values derived from them directly
  // (printing uses the page's pixels); no "minus 2".
  void SetScreenGeometry(int width, int height);

  // World <-> screen; s = CurrentView.Height / ScreenHeight on both axes.
  double PixelSize() const;
  double ScreenToWorldX(double px) const;
  double ScreenToWorldY(double py) const;
  double ScreenToWorldLength(double d) const;
  int32_t WorldToScreenX(double x) const;
  int32_t WorldToScreenY(double y) const;
  int32_t WorldToScreenLength(double d) const;

  // Virtual <-> screen through the pan origin and the zoom divisor.
  int32_t VrtToScreenX(int32_t v) const;
  int32_t VrtToScreenY(int32_t v) const;
  int32_t VrtToScreenLength(int32_t v) const;
  int32_t ScreenToVrtX(int32_t px) const;
  int32_t ScreenToVrtY(int32_t py) const;

  // World -> virtual with VrtWindow, VrtFactor and VrtExtentY.
  int32_t WorldToVrtX(double x) const;
  int32_t WorldToVrtY(double y) const;
  int32_t WorldToVrtLength(double d) const;

  // The world box of the view into Box.Min/Max (nothing else of Box changes).
  void GetViewWindow(WindowRecord& box) const;
  // VrtArea from VrtWindow and VrtFactor.
  void GetVrtArea();
  // The aspect rule: widen H or W so that they have the screen's proportions.
  void FitAspect(double& height, double& width) const;
  // ZoomDivisor and PanOrigin for the current view (the redraw's set-up).
  void SetPanForView();

  // A virtual rectangle of the screen: (ScreenToVrt(0,0), ScreenToVrt(W,H)).
  VrtRect ScreenVrtRect() const;

 private:
  double VrtHalf() const;
  int32_t Divisor() const { return ZoomDivisor == 0 ? 1 : ZoomDivisor; }
};

// Box tests: kTrue (-1) or kFalse (0).
// P strictly inside R (either corner order).
int16_t PointInRect(const VrtRect& r, int32_t x, int32_t y);
// Closed overlap: rectangles that touch overlap.
int16_t RectsOverlap(const VrtRect& a, const VrtRect& b);
// Both corners of A strictly inside B.
int16_t RectInRect(const VrtRect& a, const VrtRect& b);
// World box tests with a 1E-10 tolerance below Min.
int16_t PointInWorldBox(double x, double y, const WindowRecord& box);
int16_t BoxInWorldBox(const WindowRecord& a, const WindowRecord& b);

}  // namespace qv::draw
