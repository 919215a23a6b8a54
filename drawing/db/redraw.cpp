// The quadtree's build, redraw, rebuild and the zoom commands with the view history.
#include <cmath>

#include "display.h"
#include "tcvn3.h"

namespace qv::draw {

namespace {

// Redraw, rebuild and the fall-back to the previous view call each other; this
// bounds the chain whatever the view holds.
int& RedrawDepth() {
  static int depth = 0;
  return depth;
}
constexpr int kMaxRedrawDepth = 32;

struct DepthGuard {
  DepthGuard() { ++RedrawDepth(); }
  ~DepthGuard() { --RedrawDepth(); }
};

bool Finite(const ViewRecord& v) {
  return std::isfinite(v.CentreX) && std::isfinite(v.CentreY) && std::isfinite(v.Width) &&
         std::isfinite(v.Height);
}

// Whether the current view has left the part of the world the virtual space can
// show and the space may still grow.
bool VrtSpaceMustGrow(DisplayState& s) {
  s.GetViewWindow(s.ViewBox);
  s.GetVrtArea();
  return !BoxInWorldBox(s.ViewBox, s.VrtArea) && s.VrtFactor <= kMaxVrtFactor / 5 &&
         Finite(s.CurrentView);
}

void GrowVrtSpace(Drawing& d) {
  GetExtArea(d);
  d.Display.VrtFactor *= 5;
  d.Display.GetVrtArea();
}

}  // namespace

void ResetQuads(Drawing& d) {
  d.Display.Quads.Reset(d.Display.VrtExtentX, d.Display.VrtExtentY);
  d.Display.OverSizeFlag = true;
}

void MakeQuads(Drawing& d) {
  DisplayState& s = d.Display;
  s.Quads.Make(s.VrtExtentX, s.VrtExtentY, s.VrtFactor, d.EntityCount(), [&d](int32_t i, VrtRect& box) {
    const EntityHeader& h = d.Entities[i];
    if (h.Status == kErased || h.Status == kFrozen) return false;
    box = GetEntVrtBox(d, h);
    return true;
  });
}

void DrawVisibleQuads(Drawing& d, Canvas& c) {
  DisplayState& s = d.Display;
  const PenStyle style = c.GetPenStyle();
  const Rgb fore = c.GetPenColor();
  const VrtRect screen = s.ScreenVrtRect();
  const VrtRect ordered{std::min(screen.X1, screen.X2), std::min(screen.Y1, screen.Y2),
                        std::max(screen.X1, screen.X2), std::max(screen.Y1, screen.Y2)};
  for (int32_t n = 0; n <= s.Quads.QuadCount(); ++n) {
    QuadNode& node = s.Quads.Quads[n];
    node.Active = 0;
    if (node.Ents.empty()) continue;
    if (!RectsOverlap(node.Box(), ordered)) continue;
    node.Active = -1;
    s.OverSizeFlag = CheckOverSize(d, node.Box());
    for (size_t k = 0; k < node.Ents.size(); ++k) {
      const int32_t e = node.Ents[k];
      if (e < 1 || e > d.EntityCount()) continue;
      d.CurrentEntity = d.Entities[e];
      if (d.CurrentEntity.Status == kVisible)
        DrawEnt(d, c, d.EntityLinetype(), d.EntityColorRgb());
      else if (d.CurrentEntity.Status == kSelected)
        DrawEnt(d, c, kLinetypeContinuous, d.EntityColorRgb());
    }
  }
  c.SetPen(style, fore);
}

void Redraw(Drawing& d) {
  if (d.Display.Picture) Redraw(d, *d.Display.Picture);
}

void Redraw(Drawing& d, Canvas& c) {
  DisplayState& s = d.Display;
  DepthGuard guard;
  const bool busy = d.Host().SetHourglass(true);
  const DrawMode mode = c.GetDrawMode();
  c.SetDrawMode(DrawMode::Copy);
  s.CursorMark = {-10000, -10000};
  s.SnapMark = {-1000, -1000};  // the cleared picture holds no snap marker either
  if (s.Picture) s.Picture->Clear(s.BackColor);
  if (s.Picture != &c) c.Clear(s.BackColor);

  if (VrtSpaceMustGrow(s) && RedrawDepth() < kMaxRedrawDepth) {
    GrowVrtSpace(d);
    RebuildView(d, &c);
    return;
  }
  s.SetPanForView();
  if (s.ZoomDivisor > 1) {
    DrawVisibleQuads(d, c);
  } else if (RedrawDepth() < kMaxRedrawDepth) {
    // Finer than the virtual space can show: back to the previous view.
    ZoomCmd(d, "Previous");
  }
  c.SetDrawMode(mode);
  d.Host().SetHourglass(busy);
}

void RebuildView(Drawing& d, Canvas* canvas) {
  DisplayState& s = d.Display;
  DrawingHost& host = d.Host();
  if (s.PhaseStartTime == 0) s.PhaseStartTime = static_cast<float>(host.SecondsSinceMidnight());
  host.SetHourglass(true);
  std::string text;
  ResetQuads(d);
  d.ShowElapsedTime(text = T(" Khởi tạo "), s.PhaseStartTime);
  ConvertToVrtEnts(d);
  d.ShowElapsedTime(text = T(" Convert "), s.PhaseStartTime);
  MakeQuads(d);
  d.ShowElapsedTime(text = T(" Chia Quads "), s.PhaseStartTime);
  if (canvas) Redraw(d, *canvas);
  d.ShowElapsedTime(text = T(" Vẽ lại "), s.PhaseStartTime);
  host.SetHourglass(false);
}

void GrowVrtSpaceToView(Drawing& d) {
  while (VrtSpaceMustGrow(d.Display)) {
    GrowVrtSpace(d);
    RebuildView(d, nullptr);
  }
}

void PushView(Drawing& d, const ViewRecord& view) { d.Display.ViewHistory.push_back(view); }

void PopView(Drawing& d) {
  if (d.Display.ViewCount() > 0) d.Display.ViewHistory.pop_back();
}

void ZoomCmd(Drawing& d, std::string_view option, double x, double y) {
  DisplayState& s = d.Display;
  DrawingHost& host = d.Host();
  ViewRecord& v = s.CurrentView;
  if (option != "Dynamic") s.DynamicZoomState.clear();

  if (option == "AutoPan") {
    const double m = s.PictureHeight / 30.0;
    const double step = s.ScreenToWorldLength(m);
    if (x < s.PictureLeft + m) v.CentreX -= step;
    if (x > s.PictureLeft + s.PictureWidth - m) v.CentreX += step;
    if (y < s.PictureTop + m) v.CentreY += step;
    if (y > s.PictureTop + s.PictureHeight - m) v.CentreY -= step;
    Redraw(d);
    return;
  }
  const ViewRecord before = v;
  if (option != "Previous" && !option.empty()) host.EnableZoomPrevious();

  if (option == "Plus" || option == "Minus") {
    // A palette box without a positive number keeps the last zoom factor.
    const std::optional<double> typed = host.PaletteZoomFactor();
    if (typed && std::isfinite(*typed) && static_cast<float>(*typed) > 0)
      d.Params.ZoomFactor = static_cast<float>(*typed);
    if (!(d.Params.ZoomFactor > 0) || !std::isfinite(d.Params.ZoomFactor)) d.Params.ZoomFactor = 1.5f;
    v.CentreX = s.ScreenToWorldX(Nearest(x));
    v.CentreY = s.ScreenToWorldY(Nearest(y));
    const double f = d.Params.ZoomFactor;
    if (option == "Plus") {
      v.Height /= f;
      v.Width /= f;
    } else {
      v.Height *= f;
      v.Width *= f;
    }
    PushView(d, before);
    Redraw(d);
  } else if (option == "Pan") {
    const PixelBox& r = s.RubberAnchor;
    const double k = v.Height / s.ScreenHeight;
    v.CentreX += k * (r.X1 - r.X2);
    v.CentreY += k * (r.Y2 - r.Y1);
    PushView(d, before);
    Redraw(d);
  } else if (option == "Window") {
    const PixelBox& r = s.RubberAnchor;
    if (r.Y2 == r.Y1 || r.X2 == r.X1) return;
    v.CentreX = (s.ScreenToWorldX(r.X1) + s.ScreenToWorldX(r.X2)) / 2;
    v.CentreY = (s.ScreenToWorldY(r.Y1) + s.ScreenToWorldY(r.Y2)) / 2;
    v.Height = std::fabs(s.ScreenToWorldLength(static_cast<double>(r.Y2) - r.Y1));
    v.Width = v.Height / s.AspectRatio;
    const double w = std::fabs(s.ScreenToWorldLength(static_cast<double>(r.X2) - r.X1));
    if (w > v.Width) {
      v.Width = w;
      v.Height = s.AspectRatio * v.Width;
    }
    PushView(d, before);
    Redraw(d);
  } else if (option == "Dynamic") {
    if (!s.DynamicZoomState.empty()) return;
    if (s.ExtMinX <= s.ExtMaxX && s.ExtMinY <= s.ExtMaxY) {
      v.CentreX = (s.ExtMinX + s.ExtMaxX) / 2;
      v.CentreY = (s.ExtMinY + s.ExtMaxY) / 2;
    }
    v.Height = s.VrtWindow.Height * 1.1;
    v.Width = s.VrtWindow.Width * 1.1;
    Redraw(d);
    s.DynWindowHeight = s.WorldToScreenLength(before.Height);
    s.DynWindowWidth = s.WorldToScreenLength(before.Width);
    const int32_t cx = s.WorldToScreenX(before.CentreX), cy = s.WorldToScreenY(before.CentreY);
    s.RubberAnchor = {cx - s.DynWindowWidth / 2, cy - s.DynWindowHeight / 2, cx + s.DynWindowWidth / 2,
                      cy + s.DynWindowHeight / 2};
    if (s.Picture) {
      Canvas& c = *s.Picture;
      c.SetPen(PenStyle::Dotted, MakeRgb(0, 255, 0));
      c.Rectangle(s.RubberAnchor.X1, s.RubberAnchor.Y1, s.RubberAnchor.X2, s.RubberAnchor.Y2);
      const int32_t current = d.CurrentColor >= 0 && d.CurrentColor <= 256 ? d.CurrentColor : 7;
      c.SetPen(PenStyle::Solid, d.ColorPalette[current]);
    }
    s.DynamicZoomState = "DynamicWindowResize";
  } else if (option == "Extents") {
    GetExtArea(d);
    v.Height = s.VrtWindow.Height;
    v.Width = s.VrtWindow.Width;
    s.VrtFactor = 5;
    // Extents left at the empty sentinel (nothing live to measure): the centre stays.
    if (s.ExtMinX <= s.ExtMaxX && s.ExtMinY <= s.ExtMaxY) {
      v.CentreX = (s.ExtMinX + s.ExtMaxX) / 2;
      v.CentreY = (s.ExtMinY + s.ExtMaxY) / 2;
    }
    PushView(d, before);
    RebuildView(d, s.Picture);
  } else if (option == "Vmax") {
    const ViewRecord target{(s.VrtWindow.Min.X + s.VrtWindow.Max.X) / 2,
                            (s.VrtWindow.Min.Y + s.VrtWindow.Max.Y) / 2, s.VrtFactor * s.VrtWindow.Width,
                            s.VrtFactor * s.VrtWindow.Height};
    if (v.CentreX == target.CentreX && v.CentreY == target.CentreY && v.Height == target.Height) {
      host.Beep();
      return;
    }
    v = target;
    PushView(d, before);
    Redraw(d);
  } else if (option == "Previous") {
    if (s.ViewCount() < 1) {
      host.ReleaseZoomPrevious();
      host.Beep();
      return;
    }
    v = s.ViewHistory.back();
    PopView(d);
    Redraw(d);
  }
}

}  // namespace qv::draw
