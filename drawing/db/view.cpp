/*
 * Implements the transforms of ViewState between world, screen and virtual space, and the box
 * tests on their rectangles. SetScreenGeometry fixes the centre, aspect ratio and virtual extents
 * that every transform reads. World maps to screen through CurrentView alone, and world to virtual
 * through VrtWindow and VrtFactor. Virtual maps to screen through PanOrigin and ZoomDivisor, which
 * SetPanForView derives from both, so it must run again after the view or VrtWindow changes.
 */
#include "view.h"

#include <cmath>
#include <cstdlib>

namespace qv::draw {

namespace {

int32_t Saturate(int64_t v) {
  if (v > 2147483647) return 2147483647;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

double Sgn(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

}  // namespace

void ViewState::SetScreenGeometry(int width, int height) {
  // Sizes below one are raised to one, so PixelSize never divides by zero. The centre rounds ties
  // to even: a width of 5 gives 2.5, then 2.
  ScreenWidth = width < 1 ? 1 : width;
  ScreenHeight = height < 1 ? 1 : height;
  ScreenCentreX = Nearest(ScreenWidth / 2.0);
  ScreenCentreY = Nearest(ScreenHeight / 2.0);
  AspectRatio = static_cast<float>(static_cast<double>(ScreenHeight) / ScreenWidth);
  // The longer axis gets the full kVrtExtent: 800 x 600 gives aspect 0.75, VrtExtentX 1073741823
  // and VrtExtentY 805306367.
  if (ScreenHeight < ScreenWidth) {
    VrtExtentX = kVrtExtent;
    VrtExtentY = Nearest(kVrtExtent * static_cast<double>(AspectRatio));
  } else {
    VrtExtentY = kVrtExtent;
    VrtExtentX = Nearest(kVrtExtent / static_cast<double>(AspectRatio));
  }
  // A very wide screen can round the Y extent to 0, and WorldToVrt scales both axes by VrtExtentY.
  if (VrtExtentY < 1) VrtExtentY = 1;
}

void ViewState::SetScreenSize(int width, int areaHeight) { SetScreenGeometry(width, areaHeight - 2); }

double ViewState::PixelSize() const { return CurrentView.Height / ScreenHeight; }

double ViewState::ScreenToWorldX(double px) const {
  return CurrentView.CentreX + PixelSize() * (px - ScreenCentreX);
}
double ViewState::ScreenToWorldY(double py) const {
  return CurrentView.CentreY - PixelSize() * (py - ScreenCentreY);
}
double ViewState::ScreenToWorldLength(double d) const { return PixelSize() * std::fabs(d); }

// A view of zero height has no scale: every world point maps onto the centre.
int32_t ViewState::WorldToScreenX(double x) const {
  const double s = PixelSize();
  if (s == 0) return ScreenCentreX;
  return Nearest((x - CurrentView.CentreX) / s + ScreenCentreX);
}
int32_t ViewState::WorldToScreenY(double y) const {
  const double s = PixelSize();
  if (s == 0) return ScreenCentreY;
  return Nearest(ScreenCentreY - (y - CurrentView.CentreY) / s);
}
int32_t ViewState::WorldToScreenLength(double d) const {
  const double s = PixelSize();
  if (s == 0) return 0;
  return Nearest(std::fabs(d) / s);
}

int32_t ViewState::VrtToScreenX(int32_t v) const {
  const double z = Divisor();
  return Nearest(v / z - PanOriginX / z + ScreenCentreX);
}
int32_t ViewState::VrtToScreenY(int32_t v) const {
  const double z = Divisor();
  return Nearest(v / z - PanOriginY / z + ScreenCentreY);
}
int32_t ViewState::VrtToScreenLength(int32_t v) const {
  return Nearest(std::fabs(v / static_cast<double>(Divisor())));
}
int32_t ViewState::ScreenToVrtX(int32_t px) const {
  // The inverse of VrtToScreenX, in 64 bits and saturated so a far pixel at a large zoom stops at
  // the limit.
  return Saturate(static_cast<int64_t>(PanOriginX) +
                  (static_cast<int64_t>(px) - ScreenCentreX) * ZoomDivisor);
}
int32_t ViewState::ScreenToVrtY(int32_t py) const {
  return Saturate(static_cast<int64_t>(PanOriginY) +
                  (static_cast<int64_t>(py) - ScreenCentreY) * ZoomDivisor);
}

// Half the world height of the virtual space; 0 when the window has no height, and
// every world value then maps to the virtual origin.
double ViewState::VrtHalf() const {
  const double h = VrtFactor * VrtWindow.Height / 2;
  return std::isfinite(h) ? h : 0;
}

int32_t ViewState::WorldToVrtX(double x) const {
  const double h = VrtHalf();
  // Both axes use the same half height and VrtExtentY, so the scale is uniform. VrtWindow height
  // 100 and VrtFactor 5 give h = 250; a point 125 right of the centre maps to VrtExtentY / 2.
  return h == 0 ? 0 : Nearest((x - VrtWindow.Centre.X) / h * VrtExtentY);
}
int32_t ViewState::WorldToVrtY(double y) const {
  const double h = VrtHalf();
  return h == 0 ? 0 : Nearest(-(y - VrtWindow.Centre.Y) / h * VrtExtentY);
}
int32_t ViewState::WorldToVrtLength(double d) const {
  const double h = VrtHalf();
  return h == 0 ? 0 : Nearest(d / h * VrtExtentY);
}

void ViewState::GetViewWindow(WindowRecord& box) const {
  box.Min.X = CurrentView.CentreX - CurrentView.Width / 2;
  box.Min.Y = CurrentView.CentreY - CurrentView.Height / 2;
  box.Max.X = CurrentView.CentreX + CurrentView.Width / 2;
  box.Max.Y = CurrentView.CentreY + CurrentView.Height / 2;
}

void ViewState::GetVrtArea() {
  const double cx = (VrtWindow.Max.X + VrtWindow.Min.X) / 2;
  const double cy = (VrtWindow.Max.Y + VrtWindow.Min.Y) / 2;
  const double k = VrtFactor + 0.01;
  VrtArea.Min.X = cx - k * VrtWindow.Width / 2;
  VrtArea.Min.Y = cy - k * VrtWindow.Height / 2;
  VrtArea.Max.X = cx + k * VrtWindow.Width / 2;
  VrtArea.Max.Y = cy + k * VrtWindow.Height / 2;
}

void ViewState::FitAspect(double& height, double& width) const {
  // On an 800 x 600 screen (aspect 0.75), W 100 and H 50 give 75 > 50, so H becomes 75; W 40 and H
  // 50 give 30, so W becomes 66.67.
  if (static_cast<double>(AspectRatio) * width > height)
    height = static_cast<double>(AspectRatio) * width;
  else
    width = height * (static_cast<double>(ScreenWidth) / ScreenHeight);
}

void ViewState::SetPanForView() {
  const double h = VrtHalf();
  // Virtual units per pixel. VrtWindow must be set first; a window of no height gives 0, which
  // Divisor reads as 1.
  ZoomDivisor = h == 0 ? 0 : Nearest(CurrentView.Height / h * VrtExtentY / ScreenHeight);
  PanOriginX = WorldToVrtX(CurrentView.CentreX);
  PanOriginY = WorldToVrtY(CurrentView.CentreY);
}

VrtRect ViewState::ScreenVrtRect() const {
  return {ScreenToVrtX(0), ScreenToVrtY(0), ScreenToVrtX(ScreenWidth), ScreenToVrtY(ScreenHeight)};
}

int16_t PointInRect(const VrtRect& r, int32_t x, int32_t y) {
  const auto between = [](int32_t v, int32_t a, int32_t b) {
    return a < b ? (a < v && v < b) : (b < v && v < a);
  };
  return between(x, r.X1, r.X2) && between(y, r.Y1, r.Y2) ? kTrue : kFalse;
}

int16_t RectsOverlap(const VrtRect& a, const VrtRect& b) {
  return a.X2 < b.X1 || a.X1 > b.X2 || a.Y2 < b.Y1 || a.Y1 > b.Y2 ? kFalse : kTrue;
}

int16_t RectInRect(const VrtRect& a, const VrtRect& b) {
  return PointInRect(b, a.X1, a.Y1) && PointInRect(b, a.X2, a.Y2) ? kTrue : kFalse;
}

int16_t PointInWorldBox(double x, double y, const WindowRecord& box) {
  // Sgn(x - Max) * (x - Min) is at most 0 from Min to Max. Below Min it equals Min - x, so a point
  // up to 1e-10 below passes; above Max it is x - Min and fails. With Min 0 and Max 10, x = -1e-11
  // is inside and x = 10.5 is not.
  return Sgn(x - box.Max.X) * (x - box.Min.X) <= 1e-10 &&
                 Sgn(y - box.Max.Y) * (y - box.Min.Y) <= 1e-10
             ? kTrue
             : kFalse;
}

int16_t BoxInWorldBox(const WindowRecord& a, const WindowRecord& b) {
  const bool maxIn = PointInWorldBox(a.Max.X, a.Max.Y, b);
  const bool minIn = PointInWorldBox(a.Min.X, a.Min.Y, b);
  return maxIn && minIn ? kTrue : kFalse;
}

}  // namespace qv::draw
