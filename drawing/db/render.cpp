// Drawing of single entities on a canvas from their virtual records.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "block_place.h"
#include "clip.h"
#include "display.h"
#include "geometry.h"
#include "textout.h"
#include "textroutines.h"

namespace qv::draw {

namespace {

constexpr int32_t kGdiLimit = 32767;

// Pixel sums saturate like the transforms that give the pixels: a far point stays far
// and never wraps onto the screen.
int32_t Sum(int64_t a, int64_t b) { return BlockPlacement::Add(a, b); }

PenStyle PenFor(int32_t lineType) { return lineType == -2 ? PenStyle::Dotted : PenStyle::Solid; }

void DrawCircleGdi(Canvas& c, int32_t lineType, Rgb color, int32_t l, int32_t t, int32_t r, int32_t b) {
  if (std::llabs(static_cast<int64_t>(r) - l) >= kGdiLimit || std::llabs(static_cast<int64_t>(b) - t) >= kGdiLimit)
    return;
  c.SetPen(PenFor(lineType), color);
  if (l == r && t == b)
    c.Ellipse(l, t, Sum(l, 2), Sum(t, 2));
  else
    c.Ellipse(l, t, r, b);
}

void DrawArcGdi(Canvas& c, int32_t lineType, Rgb color, int32_t l, int32_t t, int32_t r, int32_t b,
                int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
  if (std::llabs(static_cast<int64_t>(r) - l) >= kGdiLimit || std::llabs(static_cast<int64_t>(b) - t) >= kGdiLimit)
    return;
  c.SetPen(PenFor(lineType), color);
  if (std::llabs(static_cast<int64_t>(l) - r) <= 2)
    c.Ellipse(l, t, Sum(l, 2), Sum(t, 2));
  else
    c.Arc(l, t, r, b, xs, ys, xe, ye);
}

const std::string& StyleFont(const Drawing& d, int32_t style) {
  static const std::string standard = ".vnarial";
  if (d.IsTextStyleIndex(style)) return d.TextStyles[style].FontName;
  if (d.TextStyleCount() >= 0) return d.TextStyles[0].FontName;
  return standard;
}

void DrawLTypePattern(Drawing& d, Canvas& c, const LinetypeRecord& lt, Rgb color, int32_t x, int32_t y,
                      float cosA, float sinA, const int32_t* lengths, const int32_t* xoff,
                      const int32_t* yoff) {
  const int n = std::clamp<int>(lt.ElementCount, 0, kMaxLinetypeElements);
  for (int i = 1; i <= n; ++i) {
    if (lt.Kind[i] == kTextElement) {
      const double a = RealMod(AzimuthOf(-sinA, cosA) + kDrawTwoPi, kDrawTwoPi);
      const int32_t rotation = Nearest(1800 * (lt.Rotation[i] + a) / kDrawPi);
      int32_t px = Nearest(x + xoff[i] * static_cast<double>(cosA) - yoff[i] * static_cast<double>(sinA));
      int32_t py = Nearest(y + xoff[i] * static_cast<double>(sinA) + yoff[i] * static_cast<double>(cosA));
      int height = d.Display.WorldToScreenLength(lt.Scale[i]);
      int width = 0;
      float factor = 1.0f;
      // A style the file named but the drawing lacks: the text in the standard style.
      DrawApiText(c, color, px, py, px, py, lt.Text[i], StyleFont(d, lt.StyleIndex[i]), 17, height,
                  width, factor, rotation);
    }
    const int32_t nx = Nearest(std::abs(lengths[i]) * static_cast<double>(cosA) + x);
    const int32_t ny = Nearest(std::abs(lengths[i]) * static_cast<double>(sinA) + y);
    if (lengths[i] > 0) {
      c.SetPen(PenStyle::Solid, color);
      c.Line(x, y, nx, ny);
    } else if (lengths[i] == 0) {
      c.SetPixel(nx, ny, color);
    }
    x = nx;
    y = ny;
  }
}

void SolidSegment(Canvas& c, Rgb color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  c.SetPen(PenStyle::Solid, color);
  c.Line(x1, y1, x2, y2);
}

}  // namespace

void DrawLTypeLine(Drawing& d, Canvas& c, int32_t lineType, Rgb color, int32_t x1, int32_t y1,
                   int32_t x2, int32_t y2) {
  if (lineType == -2) {
    c.SetPen(PenStyle::Dotted, color);
    c.Line(x1, y1, x2, y2);
    return;
  }
  static const LinetypeRecord continuous = [] {
    LinetypeRecord r;
    r.Name = "CONTINUOUS";
    return r;
  }();
  const LinetypeRecord& lt = d.IsLinetypeIndex(lineType) ? d.Linetypes[lineType] : continuous;
  if (lt.Name == "CONTINUOUS") {
    if (x1 == x2 && y1 == y2)
      c.SetPixel(x1, y1, color);
    else
      SolidSegment(c, color, x1, y1, x2, y2);
    return;
  }
  int32_t len[kMaxLinetypeElements + 1] = {}, xo[kMaxLinetypeElements + 1] = {},
          yo[kMaxLinetypeElements + 1] = {};
  const int n = std::clamp<int>(lt.ElementCount, 0, kMaxLinetypeElements);
  int64_t P = 0;
  for (int i = 1; i <= n; ++i) {
    const double dash = lt.Dash[i];
    len[i] = (dash > 0 ? 1 : (dash < 0 ? -1 : 0)) * d.Display.WorldToScreenLength(dash);
    xo[i] = d.Display.WorldToScreenLength(lt.XOffset[i]);
    yo[i] = d.Display.WorldToScreenLength(lt.YOffset[i]);
    P += std::abs(static_cast<int64_t>(len[i]));
  }
  if (P <= 4) {
    SolidSegment(c, color, x1, y1, x2, y2);
    return;
  }
  double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  // A segment far longer than any screen: only the part on the screen is patterned.
  if (std::sqrt(dx * dx + dy * dy) > 65536) {
    double a = x1, b = y1, e = x2, f = y2;
    if (!ClipSegmentToBox(-P, -P, d.Display.ScreenWidth + P, d.Display.ScreenHeight + P, a, b, e, f)) return;
    x1 = Nearest(a), y1 = Nearest(b), x2 = Nearest(e), y2 = Nearest(f);
    dx = static_cast<double>(x2) - x1;
    dy = static_cast<double>(y2) - y1;
  }
  const int32_t L = Nearest(std::sqrt(dx * dx + dy * dy));
  if (L == 0) return;
  const float cosA = static_cast<float>(dx / L), sinA = static_cast<float>(dy / L);
  const int64_t count = L / P;
  if (count == 0) {
    SolidSegment(c, color, x1, y1, x2, y2);
    return;
  }
  const int64_t rest = L - count * P;
  const double l1 = len[1];
  SolidSegment(c, color, x1, y1, Sum(x1, Nearest((rest + l1) * cosA) / 2), Sum(y1, Nearest((rest + l1) * sinA) / 2));
  int32_t x0, y0;
  if (rest < l1) {
    x0 = Sum(x1, -static_cast<int64_t>(Nearest((l1 - rest) * cosA) / 2));
    y0 = Sum(y1, -static_cast<int64_t>(Nearest((l1 - rest) * sinA) / 2));
  } else {
    x0 = Sum(x1, Nearest((rest - l1) * cosA) / 2);
    y0 = Sum(y1, Nearest((rest - l1) * sinA) / 2);
  }
  len[1] = -len[1];
  DrawLTypePattern(d, c, lt, color, x0, y0, cosA, sinA, len, xo, yo);
  len[1] = -len[1];
  for (int64_t k = 1; k <= count - 1; ++k)
    DrawLTypePattern(d, c, lt, color, Nearest(cosA * static_cast<double>(k) * P + x0),
                     Nearest(sinA * static_cast<double>(k) * P + y0), cosA, sinA, len, xo, yo);
  SolidSegment(c, color, Nearest(x0 + count * static_cast<double>(cosA) * P),
               Nearest(y0 + sinA * static_cast<double>(count) * P), x2, y2);
}

void DrawTextBox(Canvas& c, int32_t x, int32_t y, int32_t rotation, int32_t height, int32_t width,
                 Rgb color) {
  c.SetPen(PenStyle::Solid, color);
  if (rotation == 0) {
    const int32_t w = width == 0 ? 2 : width, h = height == 0 ? 2 : height;
    c.Rectangle(x, y, Sum(x, w), Sum(y, -static_cast<int64_t>(h)));
    return;
  }
  const float angle = static_cast<float>(rotation * kDrawPi / 1800);
  const int32_t xr = Sum(x, width), yt = Sum(y, -static_cast<int64_t>(height));
  int32_t k[4][2] = {{x, y}, {xr, y}, {xr, yt}, {x, yt}};
  for (auto& p : k) RotateScalePoint(x, y, angle, 1, 1, p[0], p[1]);
  for (int i = 0; i < 4; ++i) c.Line(k[i][0], k[i][1], k[(i + 1) % 4][0], k[(i + 1) % 4][1]);
}

namespace {

// How far beyond the screen the clip of an oversized segment reaches, in pixels. The
// clip rejects a segment that lies along its box's edge, and a clipped end is the
// pixel a line leaves out: both must fall off the picture, whose columns run
// 0..ScreenWidth (a preview) and rows 0..ScreenHeight + 1. A segment along the
// screen's edge (a frame fitted to a printed page lies on its left and bottom
// edges) is then on the screen, and is drawn.
constexpr int32_t kOversizeClipMargin = 2;

// A segment in pixels: clipped to the screen when what is drawn is oversized.
void DrawSegment(Drawing& d, Canvas& c, int32_t lineType, Rgb color, int32_t x1, int32_t y1,
                 int32_t x2, int32_t y2, bool keepDirection, int32_t vx1, int32_t vx2) {
  const DisplayState& s = d.Display;
  if (!s.OverSizeFlag) {
    DrawLTypeLine(d, c, lineType, color, x1, y1, x2, y2);
    return;
  }
  double a = x1, b = y1, e = x2, f = y2;
  constexpr int32_t m = kOversizeClipMargin;
  if (!ClipSegmentToBox(-m, -m, s.ScreenWidth + m, s.ScreenHeight + m, a, b, e, f)) return;
  const int32_t cx1 = Nearest(a), cy1 = Nearest(b), cx2 = Nearest(e), cy2 = Nearest(f);
  const auto sign = [](int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
  if (!keepDirection || sign(static_cast<int64_t>(vx1) - vx2) == sign(static_cast<int64_t>(cx1) - cx2))
    DrawLTypeLine(d, c, lineType, color, cx1, cy1, cx2, cy2);
  else
    DrawLTypeLine(d, c, lineType, color, cx2, cy2, cx1, cy1);
}

// Measures and draws a text of the drawing's (TEXT, ATTDEF, ATTRIB) and writes the
// drawn origin, width and reach above and below the baseline back into its records.
template <typename Record>
void DrawMeasuredText(Drawing& d, Canvas& c, Rgb color, Record& rec, VrtText& v, const std::string& text,
                      int32_t h, bool virtualFromWorld) {
  DisplayState& s = d.Display;
  const int32_t x = s.VrtToScreenX(v.AlignX), y = s.VrtToScreenY(v.AlignY);
  if (x > kGdiLimit || y > kGdiLimit) return;
  s.ScreenPointX = s.VrtToScreenX(v.InsX);
  s.ScreenPointY = s.VrtToScreenY(v.InsY);
  int height = h, width = 0;
  float factor = rec.WidthFactor;
  TextSize measured;
  DrawApiText(c, color, x, y, s.ScreenPointX, s.ScreenPointY, text,
              StyleFont(d, std::is_same_v<Record, TextRecord> ? rec.StyleIndex : (rec.StyleIndex & 0xFF)),
              rec.Justify, height, width, factor, rec.Rotation, &measured);
  rec.Width = s.ScreenToWorldLength(width);
  // The reach to the outer edges of the glyphs' first and last rows of pixels (the
  // baseline's coordinate is the middle of its row), at the scale drawn, kept in
  // heights so that a text scaled since keeps its reach until drawn again.
  const double worldHeight = std::fabs(rec.Height);
  const double above = measured.above > 0 ? measured.above + 0.5 : 0;
  const double below = measured.below > 0 ? measured.below - 0.5 : 0;
  rec.InkAbove = worldHeight > 0 ? s.ScreenToWorldLength(above) / worldHeight : 0;
  rec.InkBelow = worldHeight > 0 ? s.ScreenToWorldLength(below) / worldHeight : 0;
  v.Width = s.WorldToVrtLength(rec.Width);
  // A fit or aligned text starts at its own insertion point, which the drawing only
  // reads: written back, the whole pixel would move the text at every redraw.
  if (rec.Justify == kJustifyFit || rec.Justify == kJustifyAlign) return;
  rec.InsPoint.X = s.ScreenToWorldX(s.ScreenPointX);
  rec.InsPoint.Y = s.ScreenToWorldY(s.ScreenPointY);
  if (virtualFromWorld) {
    v.InsX = s.WorldToVrtX(rec.InsPoint.X);
    v.InsY = s.WorldToVrtY(rec.InsPoint.Y);
  } else {
    v.InsX = s.ScreenToVrtX(s.ScreenPointX);
    v.InsY = s.ScreenToVrtY(s.ScreenPointY);
  }
}

// A text of a placed block or an insert's attribute, drawn without writing back.
void DrawPlacedText(Drawing& d, Canvas& c, Rgb color, const TextRecord& rec, const VrtText& v,
                    const std::string& text, const BlockPlacement* p, int32_t h, int32_t style,
                    bool boxWhenSmall) {
  DisplayState& s = d.Display;
  int32_t ax = v.AlignX, ay = v.AlignY, ix = v.InsX, iy = v.InsY;
  if (p) {
    p->Place(ax, ay);
    p->Place(ix, iy);
  }
  const int32_t rotation =
      p ? Nearest(p->Rotation / kDrawPi * 180 * 10 + rec.Rotation) : rec.Rotation;
  s.ScreenPointX = s.VrtToScreenX(ix);
  s.ScreenPointY = s.VrtToScreenY(iy);
  if (boxWhenSmall && h <= 2) {
    DrawTextBox(c, s.ScreenPointX, s.ScreenPointY, rotation, h, s.WorldToScreenLength(rec.Width), color);
    return;
  }
  int height = h, width = 0;
  float factor = rec.WidthFactor;
  DrawApiText(c, color, s.VrtToScreenX(ax), s.VrtToScreenY(ay), s.ScreenPointX, s.ScreenPointY, text,
              StyleFont(d, style), rec.Justify, height, width, factor, rotation);
}

void DrawBlockEntities(Drawing& d, Canvas& c, int32_t block, const BlockPlacement& p, int32_t lineType,
                       Rgb color, Rgb insertColor, int32_t insertLinetype, bool erase);

// One entity of a block, placed by `p`, in `color` with `lineType`.
void DrawBlockEnt(Drawing& d, Canvas& c, const BlockPlacement& p, int32_t lineType, Rgb color, bool erase) {
  DisplayState& s = d.Display;
  const EntityHeader h = d.CurrentEntity;
  const int32_t i = h.Index;
  const auto px = [&](int32_t x, int32_t y) {
    p.Place(x, y);
    return PixelPoint{s.VrtToScreenX(x), s.VrtToScreenY(y)};
  };
  switch (h.Kind) {
    case kPoint: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtPoints.size())) return;
      const PixelPoint q = px(s.VrtPoints[i].X, s.VrtPoints[i].Y);
      c.SetPixel(q.X, q.Y, color);
      return;
    }
    case kLine: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtLines.size())) return;
      const VrtLine& l = s.VrtLines[i];
      const PixelPoint a = px(l.X1, l.Y1), b = px(l.X2, l.Y2);
      DrawSegment(d, c, lineType, color, a.X, a.Y, b.X, b.Y, false, 0, 0);
      return;
    }
    case kPolyline: {
      if (i < 1 || i > d.PolylineCount()) return;
      const PolylineRecord& pl = d.Polylines[i];
      const int32_t last = std::min<int32_t>(pl.LastVertex, static_cast<int32_t>(s.VrtVertices.size()) - 1);
      if (pl.FirstVertex < 1 || last < pl.FirstVertex) return;
      for (int32_t v = pl.FirstVertex + 1; v <= last; ++v) {
        const PixelPoint a = px(s.VrtVertices[v - 1].X, s.VrtVertices[v - 1].Y);
        const PixelPoint b = px(s.VrtVertices[v].X, s.VrtVertices[v].Y);
        DrawSegment(d, c, lineType, color, a.X, a.Y, b.X, b.Y, false, 0, 0);
      }
      if (h.Flags == 1 && last > pl.FirstVertex) {
        const PixelPoint a = px(s.VrtVertices[last].X, s.VrtVertices[last].Y);
        const PixelPoint b = px(s.VrtVertices[pl.FirstVertex].X, s.VrtVertices[pl.FirstVertex].Y);
        DrawSegment(d, c, lineType, color, a.X, a.Y, b.X, b.Y, false, 0, 0);
      }
      return;
    }
    case kCircle:
    case kArc: {
      const bool circle = h.Kind == kCircle;
      if (circle ? (i < 1 || i >= static_cast<int32_t>(s.VrtCircles.size()))
                 : (i < 1 || i >= static_cast<int32_t>(s.VrtArcs.size())))
        return;
      const int32_t x = circle ? s.VrtCircles[i].X : s.VrtArcs[i].X;
      const int32_t y = circle ? s.VrtCircles[i].Y : s.VrtArcs[i].Y;
      const int32_t R = circle ? s.VrtCircles[i].R : s.VrtArcs[i].R;
      const PixelPoint q = px(x, y);
      const int32_t rpx = s.VrtToScreenLength(R);
      const int32_t rx = Nearest(p.ScaleX * rpx), ry = Nearest(p.ScaleY * rpx);
      const int32_t l = Sum(q.X, -static_cast<int64_t>(rx)), t = Sum(q.Y, -static_cast<int64_t>(ry));
      const int32_t r = Sum(q.X, rx), b = Sum(q.Y, ry);
      if (circle) {
        DrawCircleGdi(c, lineType, color, l, t, r, b);
        return;
      }
      const VrtArc& a = s.VrtArcs[i];
      const PixelPoint st = px(a.StartX, a.StartY), en = px(a.EndX, a.EndY);
      if (std::llabs(static_cast<int64_t>(st.X) - en.X) <= 2) return;
      DrawArcGdi(c, lineType, color, l, t, r, b, st.X, st.Y, en.X, en.Y);
      return;
    }
    case kText: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtTexts.size()) || i > d.TextCount()) return;
      const TextRecord& t = d.Texts[i];
      if (t.Text.empty()) return;
      // The block definition's records are left as they are: no write-back.
      DrawPlacedText(d, c, color, t, s.VrtTexts[i], t.Text, &p, s.WorldToScreenLength(t.Height),
                     t.StyleIndex, true);
      return;
    }
    case kInsert: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtInserts.size()) || i > d.InsertCount()) return;
      BlockPlacement np;
      if (!PlaceNestedInsert(d, s.VrtInserts[i], p, np)) return;
      const Rgb insColor = d.EntityColorRgb();
      const int32_t insLinetype = d.EntityLinetype();
      DrawBlockEntities(d, c, s.VrtInserts[i].Block, np, lineType, color, insColor, insLinetype, erase);
      d.CurrentEntity = h;
      const InsertRecord& n = d.Inserts[i];
      if ((d.Blocks[s.VrtInserts[i].Block].Flags & 2) == 0) return;
      for (int32_t a = std::max(n.FirstAttrib, 1);
           a <= n.LastAttrib && a <= d.AttribCount() && a < static_cast<int32_t>(s.VrtAttribs.size()); ++a) {
        const AttribRecord& at = d.Attribs[a];
        if (at.Text.empty()) break;
        const int32_t ht = s.WorldToScreenLength(p.InsScaleY * at.Height);
        if (ht >= 4000) continue;
        DrawPlacedText(d, c, color, at, s.VrtAttribs[a], at.Text, &p, ht, at.StyleIndex & 0xFF, false);
      }
      return;
    }
    default:
      return;
  }
}

// What a placed block draws on the screen, from its kept extent: nothing (wholly off
// the screen), one pixel (it is smaller than a pixel), or more. Blocks with texts or
// attributes draw more than their extent (texts keep their own height) and always
// count as more.
enum class PlacedSize { kOffScreen, kOnePixel, kMore };

PlacedSize SizeOnScreen(Drawing& d, int32_t block, const BlockPlacement& p, PixelPoint& centre) {
  const BlockVrtExtent* e = BlockExtentOf(d, block);
  VrtRect b;
  if (!e || e->HasText || !PlacedBlockBound(*e, p, b)) return PlacedSize::kMore;
  const DisplayState& s = d.Display;
  const int32_t x1 = s.VrtToScreenX(b.X1), x2 = s.VrtToScreenX(b.X2);
  const int32_t y1 = s.VrtToScreenY(b.Y1), y2 = s.VrtToScreenY(b.Y2);
  // A pixel or two of slack: tiny circles are drawn 2 pixels wide.
  constexpr int32_t kSlack = 3;
  if (x2 < -kSlack || y2 < -kSlack || x1 > s.ScreenWidth + kSlack || y1 > s.ScreenHeight + 2 + kSlack)
    return PlacedSize::kOffScreen;
  // Smaller than a pixel across and down (wherever it falls between pixels).
  const double pixel = s.ZoomDivisor;
  if (static_cast<double>(b.X2) - b.X1 >= pixel || static_cast<double>(b.Y2) - b.Y1 >= pixel)
    return PlacedSize::kMore;
  centre = {s.VrtToScreenX(Nearest((static_cast<double>(b.X1) + b.X2) / 2)),
            s.VrtToScreenY(Nearest((static_cast<double>(b.Y1) + b.Y2) / 2))};
  return PlacedSize::kOnePixel;
}

// Whether a block entity sets a pixel even where its whole block is smaller than a
// pixel (an arc that small is not drawn, a polyline needs a segment).
bool SetsAPixel(Drawing& d, const EntityHeader& h) {
  switch (h.Kind) {
    case kPoint:
    case kLine:
    case kCircle:
      return true;
    case kPolyline:
      return h.Index >= 1 && h.Index <= d.PolylineCount() &&
             d.Polylines[h.Index].LastVertex > d.Polylines[h.Index].FirstVertex;
    case kInsert: {
      if (h.Index < 1 || h.Index >= static_cast<int32_t>(d.Display.VrtInserts.size())) return false;
      const BlockVrtExtent* e = BlockExtentOf(d, d.Display.VrtInserts[h.Index].Block);
      return e && !e->Empty;
    }
    default:
      return false;
  }
}

// The entities of a placed block: BYBLOCK colour and line type take the insert's.
// A block wholly off the screen draws nothing; one smaller than a pixel draws the
// pixel under its centre in the colour of its first entity that would set one (a
// nested block of thousands of entities costs one pixel).
void DrawBlockEntities(Drawing& d, Canvas& c, int32_t block, const BlockPlacement& p, int32_t lineType,
                       Rgb color, Rgb insertColor, int32_t insertLinetype, bool erase) {
  if (!d.IsBlockIndex(block)) return;
  PixelPoint centre;
  const PlacedSize size = SizeOnScreen(d, block, p, centre);
  if (size == PlacedSize::kOffScreen) return;
  const BlockRecord& blk = d.Blocks[block];
  for (int32_t j = std::max(blk.FirstEntity, 1); j <= blk.LastEntity && j <= d.BlockEntityCount(); ++j) {
    if (size == PlacedSize::kOnePixel && !SetsAPixel(d, d.BlockEntities[j])) continue;
    d.CurrentEntity = d.BlockEntities[j];
    // Erasing (the background colour) erases the block's entities too.
    const Rgb col = erase ? color
                          : (d.CurrentEntity.Color == kColorByBlock ? insertColor : d.EntityColorRgb());
    if (size == PlacedSize::kOnePixel && d.CurrentEntity.Kind != kInsert) {
      c.SetPixel(centre.X, centre.Y, col);
      return;
    }
    const int32_t lt = lineType == -2 ? -2
                       : (d.CurrentEntity.LineType == kLinetypeByBlock ? insertLinetype : d.EntityLinetype());
    DrawBlockEnt(d, c, p, lt, col, erase);
    if (size == PlacedSize::kOnePixel) return;  // the nested block set the pixel
  }
}

}  // namespace

void DrawEnt(Drawing& d, Canvas& c, int32_t lineType, Rgb color) {
  DisplayState& s = d.Display;
  const EntityHeader h = d.CurrentEntity;
  const int32_t i = h.Index;
  switch (h.Kind) {
    case kLine: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtLines.size())) return;
      const VrtLine& l = s.VrtLines[i];
      DrawSegment(d, c, lineType, color, s.VrtToScreenX(l.X1), s.VrtToScreenY(l.Y1), s.VrtToScreenX(l.X2),
                  s.VrtToScreenY(l.Y2), true, l.X1, l.X2);
      return;
    }
    case kPoint: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtPoints.size())) return;
      const int32_t x = s.VrtToScreenX(s.VrtPoints[i].X), y = s.VrtToScreenY(s.VrtPoints[i].Y);
      if (x > kGdiLimit || y > kGdiLimit) return;
      c.SetPixel(x, y, color);
      return;
    }
    case kCircle: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtCircles.size())) return;
      const VrtCircle& v = s.VrtCircles[i];
      const int32_t x = s.VrtToScreenX(v.X), y = s.VrtToScreenY(v.Y), r = s.VrtToScreenLength(v.R);
      DrawCircleGdi(c, lineType, color, Sum(x, -static_cast<int64_t>(r)), Sum(y, -static_cast<int64_t>(r)),
                    Sum(x, r), Sum(y, r));
      return;
    }
    case kArc: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtArcs.size())) return;
      const VrtArc& v = s.VrtArcs[i];
      const int32_t x = s.VrtToScreenX(v.X), y = s.VrtToScreenY(v.Y), r = s.VrtToScreenLength(v.R);
      DrawArcGdi(c, lineType, color, Sum(x, -static_cast<int64_t>(r)), Sum(y, -static_cast<int64_t>(r)),
                 Sum(x, r), Sum(y, r), s.VrtToScreenX(v.StartX),
                 s.VrtToScreenY(v.StartY), s.VrtToScreenX(v.EndX), s.VrtToScreenY(v.EndY));
      return;
    }
    case kText: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtTexts.size()) || i > d.TextCount()) return;
      TextRecord& t = d.Texts[i];
      const int32_t hpx = s.WorldToScreenLength(t.Height);
      if (hpx <= 2) {
        s.ScreenPointX = s.WorldToScreenX(t.InsPoint.X);
        s.ScreenPointY = s.WorldToScreenY(t.InsPoint.Y);
        DrawTextBox(c, s.ScreenPointX, s.ScreenPointY, t.Rotation, hpx, s.WorldToScreenLength(t.Width), color);
        return;
      }
      if (t.Text.empty()) return;
      DrawMeasuredText(d, c, color, t, s.VrtTexts[i], t.Text, hpx, false);
      return;
    }
    case kAttdef: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtAttdefs.size()) || i > d.AttdefCount()) return;
      AttdefRecord& t = d.Attdefs[i];
      const int32_t hpx = s.WorldToScreenLength(t.Height);
      if (t.Tag.empty() || hpx >= 4000) return;
      DrawMeasuredText(d, c, color, t, s.VrtAttdefs[i], t.Tag, hpx, true);
      return;
    }
    case kPolyline: {
      if (i < 1 || i > d.PolylineCount()) return;
      const PolylineRecord& pl = d.Polylines[i];
      const int32_t last = std::min<int32_t>(pl.LastVertex, static_cast<int32_t>(s.VrtVertices.size()) - 1);
      // A polyline without vertices draws nothing, not even a closing side.
      if (pl.FirstVertex < 1 || last < pl.FirstVertex) return;
      const auto seg = [&](int32_t a, int32_t b) {
        const VrtPoint& p = s.VrtVertices[a];
        const VrtPoint& q = s.VrtVertices[b];
        DrawSegment(d, c, lineType, color, s.VrtToScreenX(p.X), s.VrtToScreenY(p.Y), s.VrtToScreenX(q.X),
                    s.VrtToScreenY(q.Y), true, p.X, q.X);
      };
      for (int32_t v = pl.FirstVertex + 1; v <= last; ++v) seg(v - 1, v);
      if (h.Flags == 1 && last > pl.FirstVertex) seg(last, pl.FirstVertex);
      return;
    }
    case kInsert: {
      if (i < 1 || i >= static_cast<int32_t>(s.VrtInserts.size()) || i > d.InsertCount()) return;
      const VrtInsert v = s.VrtInserts[i];
      BlockPlacement p;
      if (!PlaceInsert(d, v, p)) return;
      const Rgb insColor = d.EntityColorRgb();
      const int32_t insLinetype = d.EntityLinetype();
      DrawBlockEntities(d, c, v.Block, p, lineType, color, insColor, insLinetype, s.Erasing);
      d.CurrentEntity = h;
      if ((d.Blocks[v.Block].Flags & 2) == 0) return;
      const InsertRecord& ins = d.Inserts[i];
      for (int32_t a = std::max(ins.FirstAttrib, 1);
           a <= ins.LastAttrib && a <= d.AttribCount() && a < static_cast<int32_t>(s.VrtAttribs.size()); ++a) {
        AttribRecord& at = d.Attribs[a];
        const int32_t hpx = s.WorldToScreenLength(at.Height);
        if (at.Text.empty()) break;
        if (hpx >= 4000) continue;
        DrawMeasuredText(d, c, color, at, s.VrtAttribs[a], at.Text, hpx, true);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace qv::draw
