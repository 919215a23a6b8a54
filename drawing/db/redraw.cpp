// The quadtree's build, redraw, rebuild and the zoom commands with the view history.
#include <algorithm>
#include <cmath>
#include <vector>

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

// The view of "Extents": the virtual space built on the drawing's extents, the view
// its size, centred on the extents.
void FitViewToExtents(Drawing& d) {
  DisplayState& s = d.Display;
  ViewRecord& v = s.CurrentView;
  GetExtArea(d);
  v.Height = s.VrtWindow.Height;
  v.Width = s.VrtWindow.Width;
  s.VrtFactor = 5;
  // Extents left at the empty sentinel (nothing live to measure): the centre stays.
  if (s.ExtMinX <= s.ExtMaxX && s.ExtMinY <= s.ExtMaxY) {
    v.CentreX = (s.ExtMinX + s.ExtMaxX) / 2;
    v.CentreY = (s.ExtMinY + s.ExtMaxY) / 2;
  }
}

// Whether the drawing's extents, measured again, reach beyond the view by half a
// pixel or more.
bool ExtentsLeaveView(Drawing& d) {
  DisplayState& s = d.Display;
  if (CalcDrawingExt(d) == 0 || s.ScreenHeight <= 0) return false;
  const ViewRecord& v = s.CurrentView;
  const double slack = v.Height / s.ScreenHeight / 2;
  return s.ExtMinX < v.CentreX - v.Width / 2 - slack || s.ExtMaxX > v.CentreX + v.Width / 2 + slack ||
         s.ExtMinY < v.CentreY - v.Height / 2 - slack || s.ExtMaxY > v.CentreY + v.Height / 2 + slack;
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

void IndexThawedEntities(Drawing& d) {
  const int32_t count = d.EntityCount();
  std::vector<char> listed(static_cast<size_t>(count) + 1, 0);
  Quadtree& q = d.Display.Quads;
  for (const QuadNode& node : q.Quads)
    for (const int32_t e : node.Ents)
      if (e >= 1 && e <= count) listed[static_cast<size_t>(e)] = 1;
  for (int32_t e = 1; e <= count; ++e) {
    const EntityHeader& h = d.Entities[static_cast<size_t>(e)];
    if (listed[static_cast<size_t>(e)] || h.Status == kErased || h.Status == kFrozen) continue;
    EntToVrt(d, h);
    q.AddToRoot(e);
    q.Quads[0].Active = -1;
  }
}

namespace {

VrtRect ScreenInVrt(const DisplayState& s) {
  const VrtRect screen = s.ScreenVrtRect();
  return {std::min(screen.X1, screen.X2), std::min(screen.Y1, screen.Y2), std::max(screen.X1, screen.X2),
          std::max(screen.Y1, screen.Y2)};
}

// CurrentEntity as a redraw shows it: a selected entity highlighted (a text in
// white, anything else dotted in its own colour), so that a selection stays
// visible through every redraw.
void DrawAsShown(Drawing& d, Canvas& c) {
  if (d.CurrentEntity.Status == kVisible)
    DrawEnt(d, c, d.EntityLinetype(), d.EntityColorRgb());
  else if (d.CurrentEntity.Status == kSelected)
    DrawEnt(d, c, d.CurrentEntity.Kind == kText ? 0 : -2,
            d.CurrentEntity.Kind == kText ? MakeRgb(255, 255, 255) : d.EntityColorRgb());
}

// How far a line type's pattern (its offsets and texts) may reach from the segment
// it is drawn along, in pixels.
int64_t PatternReach(const Drawing& d, int32_t lineType) {
  if (!d.IsLinetypeIndex(lineType)) return 0;
  const LinetypeRecord& lt = d.Linetypes[lineType];
  double reach = std::fabs(lt.PatternLength);
  const int n = std::clamp<int>(lt.ElementCount, 0, kMaxLinetypeElements);
  for (int i = 1; i <= n; ++i)
    reach += std::fabs(lt.XOffset[i]) + std::fabs(lt.YOffset[i]) + std::fabs(lt.Scale[i]);
  const double px = reach / std::max(d.Display.CurrentView.Height, 1e-300) * d.Display.ScreenHeight;
  return std::isfinite(px) ? static_cast<int64_t>(std::min(px, 1e6)) + 1 : 1000000;
}

// Whether two pixel boxes (corners included) share a pixel.
bool Meets(const PixelBox& a, const PixelBox& b) {
  return a.X1 <= b.X2 && b.X1 <= a.X2 && a.Y1 <= b.Y2 && b.Y1 <= a.Y2;
}

}  // namespace

void DrawVisibleQuads(Drawing& d, Canvas& c) {
  DisplayState& s = d.Display;
  const PenStyle style = c.GetPenStyle();
  const Rgb fore = c.GetPenColor();
  const VrtRect ordered = ScreenInVrt(s);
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
      DrawAsShown(d, c);
    }
  }
  c.SetPen(style, fore);
}

PixelBox EntityPixelBox(Drawing& d, const EntityHeader& header) {
  const DisplayState& s = d.Display;
  VrtRect v = GetEntVrtBox(d, header);
  // An arc is drawn between the radials through its end points, which need not lie
  // on it (the points clicked): its whole circle is taken.
  if (header.Kind == kArc && header.Index >= 1 && header.Index < static_cast<int32_t>(s.VrtArcs.size())) {
    const VrtArc& a = s.VrtArcs[static_cast<size_t>(header.Index)];
    const int64_t r = a.R < 0 ? -static_cast<int64_t>(a.R) : a.R;
    const auto sat = [](int64_t x) {
      return static_cast<int32_t>(std::clamp<int64_t>(x, -2147483647, 2147483647));
    };
    v = {sat(a.X - r), sat(a.Y - r), sat(a.X + r), sat(a.Y + r)};
  }
  if (v.X1 > v.X2 || v.Y1 > v.Y2) return kNoPixels;
  const double z = s.ZoomDivisor == 0 ? 1 : s.ZoomDivisor;
  const auto px = [&](int32_t vx) { return vx / z - s.PanOriginX / z + s.ScreenCentreX; };
  const auto py = [&](int32_t vy) { return vy / z - s.PanOriginY / z + s.ScreenCentreY; };
  double x1 = px(v.X1), x2 = px(v.X2), y1 = py(v.Y1), y2 = py(v.Y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Room for the pens (a circle's box is rounded apart from its centre), the line
  // type's pattern and the glyphs of texts, which reach beyond their measured frame.
  int64_t linetype = header.LineType;
  if (linetype == kLinetypeByLayer)
    linetype = d.IsLayerIndex(header.Layer) ? d.Layers[header.Layer].LineType : kLinetypeContinuous;
  double margin = 4 + static_cast<double>(PatternReach(d, static_cast<int32_t>(linetype)));
  const double size = std::max(x2 - x1, y2 - y1);
  if (header.Kind == kText || header.Kind == kAttdef) margin += size;
  if (header.Kind == kInsert) {
    for (int32_t i = 1; i < static_cast<int32_t>(d.Linetypes.size()); ++i)
      margin = std::max(margin, 4 + static_cast<double>(PatternReach(d, i)));
    margin += size / 2;
  }
  const auto clampX = [&](double x) { return static_cast<int32_t>(std::clamp(x, -1.0, s.ScreenWidth + 1.0)); };
  const auto clampY = [&](double y) { return static_cast<int32_t>(std::clamp(y, -1.0, s.ScreenHeight + 1.0)); };
  if (!(x2 + margin >= 0 && y2 + margin >= 0 && x1 - margin <= s.ScreenWidth && y1 - margin <= s.ScreenHeight))
    return kNoPixels;  // wholly off the picture (NaN too)
  return {clampX(std::floor(x1 - margin)), clampY(std::floor(y1 - margin)), clampX(std::ceil(x2 + margin)),
          clampY(std::ceil(y2 + margin))};
}

void UnitePixels(PixelBox& area, const PixelBox& box) {
  if (box.X1 > box.X2) return;
  if (area.X1 > area.X2) {
    area = box;
    return;
  }
  area = {std::min(area.X1, box.X1), std::min(area.Y1, box.Y1), std::max(area.X2, box.X2),
          std::max(area.Y2, box.Y2)};
}

void RedrawArea(Drawing& d, Canvas& c, const PixelBox& area) {
  DisplayState& s = d.Display;
  const int32_t l = std::max(area.X1, 0), t = std::max(area.Y1, 0);
  const int32_t r = std::min(area.X2, c.Width() - 1), b = std::min(area.Y2, c.Height() - 1);
  if (l > r || t > b) return;
  const PixelBox clip{l, t, r, b};
  const DrawMode mode = c.GetDrawMode();
  const PenStyle style = c.GetPenStyle();
  const Rgb fore = c.GetPenColor();
  const EntityHeader current = d.CurrentEntity;
  const bool overSize = s.OverSizeFlag;
  c.SetDrawMode(DrawMode::Copy);
  c.SetClip(l, t, r + 1, b + 1);
  c.Clear(s.BackColor);
  // What a full redraw draws, in its order, of the entities that may reach the area.
  const VrtRect ordered = ScreenInVrt(s);
  for (int32_t n = 0; n <= s.Quads.QuadCount(); ++n) {
    const QuadNode& node = s.Quads.Quads[n];
    if (node.Ents.empty() || !RectsOverlap(node.Box(), ordered)) continue;
    s.OverSizeFlag = CheckOverSize(d, node.Box());
    for (const int32_t e : node.Ents) {
      if (e < 1 || e > d.EntityCount()) continue;
      const EntityHeader& h = d.Entities[e];
      if (h.Status != kVisible && h.Status != kSelected) continue;
      if (!Meets(EntityPixelBox(d, h), clip)) continue;
      d.CurrentEntity = h;
      DrawAsShown(d, c);
    }
  }
  c.ResetClip();
  c.SetDrawMode(mode);
  c.SetPen(style, fore);
  d.CurrentEntity = current;
  s.OverSizeFlag = overSize;
}

void RedrawArea(Drawing& d, const PixelBox& area) {
  if (d.Display.Picture) RedrawArea(d, *d.Display.Picture, area);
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
  std::optional<double> typed;
  if (option == "Plus" || option == "Minus") {
    // A factor that is not one number zooms nothing: the user has been told why.
    const PaletteNumber factor = host.TakePaletteZoomFactor();
    if (factor.refused) return;
    typed = factor.value;
  }
  if (option != "Previous" && !option.empty()) host.EnableZoomPrevious();

  if (option == "Plus" || option == "Minus") {
    // A palette box without a positive number keeps the last zoom factor.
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
    // The box itself is a figure over the picture, drawn by the window's commands.
    s.DynamicZoomState = "DynamicWindowResize";
  } else if (option == "Extents") {
    FitViewToExtents(d);
    PushView(d, before);
    RebuildView(d, s.Picture);
    // A text's frame is measured as the text is drawn, at the scale shown: one never
    // drawn yet (a drawing just built) counts by its alignment point only, and one
    // drawn at another scale by its size there. Fitted again to what the redraw
    // measured, the view takes in every text whole.
    for (int pass = 0; pass < 2 && s.Picture && ExtentsLeaveView(d); ++pass) {
      FitViewToExtents(d);
      RebuildView(d, s.Picture);
    }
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
