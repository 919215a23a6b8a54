// The surface the drawing is painted on: the screen's backing image or a printer
// page. It follows the conventions the drawing code was written for: no
// antialiasing, one-pixel pens, a line's last pixel and a figure's right and bottom
// edges left out, so that a figure drawn twice in XOR mode restores every pixel.
// The canvas carries the draw mode, the pen (line style and colour) and the fill
// state; texts arrive as TCVN3 bytes and are shown in Unicode by the implementation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::draw {

// A colour as 0xBBGGRR (red in the low byte): R + 256 G + 65536 B.
using Rgb = uint32_t;
inline constexpr Rgb MakeRgb(int r, int g, int b) {
  return static_cast<Rgb>(r) | (static_cast<Rgb>(g) << 8) | (static_cast<Rgb>(b) << 16);
}
inline constexpr int RedOf(Rgb c) { return static_cast<int>(c & 0xFF); }
inline constexpr int GreenOf(Rgb c) { return static_cast<int>((c >> 8) & 0xFF); }
inline constexpr int BlueOf(Rgb c) { return static_cast<int>((c >> 16) & 0xFF); }

enum class DrawMode { Copy, Xor };
enum class PenStyle { Solid, Dotted };

// A font as the text output asks for it: the face name, the character height in
// pixels (without internal leading), the average character width in pixels (0 for
// the natural width) and the escapement in tenths of a degree, anticlockwise.
struct FontSpec {
  std::string Face;
  int Height = 0;
  int Width = 0;
  int Escapement = 0;
};

struct TextSize {
  int cx = 0, cy = 0;
  // The pixel rows the glyphs cover above the baseline and below it: marks
  // stacked over a capital reach above the font's height. 0 where the canvas
  // cannot tell.
  int above = 0, below = 0;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Size of the surface in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  virtual void SetDrawMode(DrawMode mode) = 0;
  virtual DrawMode GetDrawMode() const = 0;
  // The pen of the following lines and outlines: one pixel wide.
  virtual void SetPen(PenStyle style, Rgb color) = 0;
  virtual PenStyle GetPenStyle() const = 0;
  virtual Rgb GetPenColor() const = 0;
  // Interior of ellipses: hollow (the default) or filled with a colour.
  virtual void SetFill(bool filled, Rgb color) = 0;

  // Confines what follows to the pixels l <= x < r, t <= y < b, until ResetClip.
  virtual void SetClip(int l, int t, int r, int b) = 0;
  virtual void ResetClip() = 0;
  // The whole surface, or the clip rectangle while one is set, in one colour (copy
  // mode whatever the draw mode is).
  virtual void Clear(Rgb color) = 0;
  // A segment from (x1, y1) to (x2, y2) without its last pixel.
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  // One pixel, in the draw mode.
  virtual void SetPixel(int x, int y, Rgb color) = 0;
  // The outline of the rectangle whose corners are (l, t) and (r, b), in any order;
  // the right and bottom edges lie one pixel inside.
  virtual void Rectangle(int l, int t, int r, int b) = 0;
  // The ellipse inscribed in the box (right and bottom excluded).
  virtual void Ellipse(int l, int t, int r, int b) = 0;
  // The part of that ellipse from the radial through (xs, ys) anticlockwise (as
  // seen) to the radial through (xe, ye); equal radials give the whole ellipse.
  virtual void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) = 0;

  // Text. False when the font cannot be made (nothing measured or drawn).
  virtual bool MeasureText(const FontSpec& font, std::string_view tcvn3, TextSize& size) = 0;
  virtual bool AverageCharWidth(const FontSpec& font, int& width) = 0;
  // The text with the left end of its baseline at (x, y), turned by the font's
  // escapement about that point.
  virtual bool DrawText(const FontSpec& font, int x, int y, std::string_view tcvn3, Rgb color) = 0;
};

}  // namespace qv::draw
