// The canvas over QPainter: the screen's backing image (a QImage) or a printer page.
// No antialiasing, cosmetic one-pixel pens with flat caps, a line's last pixel and
// the right and bottom edges of figures left out; XOR through
// RasterOp_SourceXorDestination. Texts are TCVN3 bytes shown in Unicode, in capitals
// for the "H" faces; fonts and their metrics are cached by face and size (the width
// of a stretched text is made by a horizontal scale when it is drawn).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"

namespace qv::draw {

class QtCanvas : public Canvas {
 public:
  // Paints on `device` (a QImage for the screen, a QPrinter for a page). The painter
  // stays open for the canvas's life.
  explicit QtCanvas(QPaintDevice* device);
  ~QtCanvas() override;

  QPainter& Painter() { return painter_; }

  int Width() const override;
  int Height() const override;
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

  // The installed family used for a face the drawing names, and whether the face
  // shows its text in capitals.
  static std::pair<QString, bool> MapFace(const std::string& face);

 private:
  struct CachedFont {
    QFont font;
    QFontMetrics metrics;
    bool capitals;
  };
  const CachedFont* Font(const FontSpec& request);
  QString Unicode(std::string_view tcvn3, bool capitals) const;
  void ApplyPen();

  QPaintDevice* device_;
  bool rasterise_;  // the target is an image: lines are rasterised here
  std::vector<QPoint> points_;
  QPainter painter_;
  DrawMode mode_ = DrawMode::Copy;
  PenStyle style_ = PenStyle::Solid;
  Rgb color_ = 0;
  std::map<std::pair<std::string, int>, std::unique_ptr<CachedFont>> fonts_;
};

}  // namespace qv::draw
