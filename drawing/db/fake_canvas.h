// A canvas for tests and benchmarks without a display: it records each call as a
// short text ("Line 0 0 5 0") and measures texts with fixed metrics: the average
// character width is the font's Width, or Height / 2 (at least 1) when Width is 0;
// a text is that many pixels per character wide and Height + Height / 4 high.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace qv::draw {

class FakeCanvas : public Canvas {
 public:
  FakeCanvas(int width = 400, int height = 200) : width_(width), height_(height) {}

  // When false, calls are only counted (benchmarks).
  bool Record = true;
  std::vector<std::string> Calls;
  long long Count = 0;
  // Makes every font fail (the "cannot create the font" case).
  bool FailFonts = false;

  void Reset() {
    Calls.clear();
    Count = 0;
  }
  // The recorded calls whose text starts with `prefix`.
  std::vector<std::string> Only(std::string_view prefix) const;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetDrawMode(DrawMode mode) override;
  DrawMode GetDrawMode() const override { return mode_; }
  void SetPen(PenStyle style, Rgb color) override;
  PenStyle GetPenStyle() const override { return style_; }
  Rgb GetPenColor() const override { return color_; }
  void SetFill(bool filled, Rgb color) override;
  void SetClip(int l, int t, int r, int b) override;
  void ResetClip() override;
  void Clear(Rgb color) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void SetPixel(int x, int y, Rgb color) override;
  void Rectangle(int l, int t, int r, int b) override;
  void Ellipse(int l, int t, int r, int b) override;
  void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override;
  bool MeasureText(const FontSpec& font, std::string_view tcvn3, TextSize& size) override;
  bool AverageCharWidth(const FontSpec& font, int& width) override;
  bool DrawText(const FontSpec& font, int x, int y, std::string_view tcvn3, Rgb color) override;

  static int CharWidth(const FontSpec& font);

 private:
  void Add(std::string call);
  int width_, height_;
  DrawMode mode_ = DrawMode::Copy;
  PenStyle style_ = PenStyle::Solid;
  Rgb color_ = 0;
};

}  // namespace qv::draw
