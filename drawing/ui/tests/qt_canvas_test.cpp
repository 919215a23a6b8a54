#include "qt_canvas.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include "tcvn3.h"
#include "textout.h"

namespace qv::draw {
namespace {

QImage Picture() {
  QImage image(120, 80, QImage::Format_RGB32);
  image.fill(QColor(30, 60, 90));
  // Some content under the rubber band, so that XOR meets more than one colour.
  for (int x = 0; x < 120; x += 3) image.setPixel(x, x % 80, qRgb(200, 10, 10));
  return image;
}

int CountDiffering(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST(QtCanvas, RubberBandDrawnAndErasedInXorRestoresEveryPixel) {
  QImage image = Picture();
  const QImage before = image.copy();
  {
    QtCanvas canvas(&image);
    canvas.SetDrawMode(DrawMode::Xor);
    canvas.SetPen(PenStyle::Solid, MakeRgb(255, 255, 255));
    for (int i = 0; i < 20; ++i) {
      const int x2 = 10 + 5 * i, y2 = 70 - 3 * i;
      canvas.Line(5, 5, x2, y2);  // drawn
      canvas.Line(5, 5, x2, y2);  // erased
    }
    // Other figures in XOR mode, the dotted pen and text too.
    canvas.SetPen(PenStyle::Dotted, MakeRgb(0, 255, 0));
    for (int k = 0; k < 2; ++k) {
      canvas.Rectangle(10, 10, 50, 40);
      canvas.Ellipse(20, 20, 70, 60);
      canvas.Arc(20, 20, 70, 60, 70, 40, 45, 20);
      canvas.SetPixel(3, 3, MakeRgb(1, 2, 3));
      FontSpec f{".vnarial", 14, 0, 300};
      canvas.DrawText(f, 30, 50, T("Tọa độ"), MakeRgb(255, 255, 0));
    }
  }
  EXPECT_EQ(CountDiffering(image, before), 0);
}

TEST(QtCanvas, LinesLeaveOutTheirLastPixelAndFiguresTheirRightAndBottomEdges) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QtCanvas canvas(&image);
    canvas.SetPen(PenStyle::Solid, MakeRgb(255, 255, 255));
    canvas.Line(2, 2, 10, 2);
    canvas.Line(2, 5, 2, 12);
    canvas.Rectangle(20, 20, 30, 30);
  }
  const QRgb white = qRgb(255, 255, 255);
  EXPECT_EQ(image.pixel(2, 2), white);
  EXPECT_EQ(image.pixel(9, 2), white);
  EXPECT_NE(image.pixel(10, 2), white);
  EXPECT_EQ(image.pixel(2, 11), white);
  EXPECT_NE(image.pixel(2, 12), white);
  EXPECT_EQ(image.pixel(29, 29), white);
  EXPECT_NE(image.pixel(30, 25), white);
  EXPECT_NE(image.pixel(25, 30), white);
  // No antialiasing: only the pen colour and the background occur.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_TRUE(image.pixel(x, y) == white || image.pixel(x, y) == qRgb(0, 0, 0)) << x << "," << y;
}

TEST(QtCanvas, PolylineJointsSurviveXor) {
  // Each side leaves out its last pixel, so a corner is set once and stays visible in XOR.
  QImage image(30, 30, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QtCanvas canvas(&image);
    canvas.SetDrawMode(DrawMode::Xor);
    canvas.SetPen(PenStyle::Solid, MakeRgb(255, 255, 255));
    canvas.Line(2, 2, 20, 2);
    canvas.Line(20, 2, 20, 20);
    canvas.Line(20, 20, 2, 2);
  }
  EXPECT_EQ(image.pixel(20, 2), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
}

TEST(QtCanvas, TextsAreMeasuredAndDrawnInTheMappedFace) {
  QImage image(200, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QtCanvas canvas(&image);
  FontSpec f{".vnarial", 20, 0, 0};
  TextSize plain, wide, caps;
  ASSERT_TRUE(canvas.MeasureText(f, "Ha Noi", plain));
  ASSERT_TRUE(canvas.MeasureText(f, "Ha Noi Ha Noi", wide));
  EXPECT_GT(plain.cx, 20);
  EXPECT_GT(wide.cx, plain.cx);
  EXPECT_GT(plain.cy, 20);
  int avg = 0;
  ASSERT_TRUE(canvas.AverageCharWidth(f, avg));
  EXPECT_GT(avg, 3);
  // The "H" face shows capitals: wider than the lower-case text in the same family.
  FontSpec h{".VnArialH", 20, 0, 0};
  ASSERT_TRUE(canvas.MeasureText(h, "ha noi", caps));
  TextSize lower;
  ASSERT_TRUE(canvas.MeasureText(f, "ha noi", lower));
  EXPECT_GT(caps.cx, lower.cx);
  EXPECT_EQ(QtCanvas::MapFace(".vnarial").first, QtCanvas::MapFace(".VnArialH").first);
  EXPECT_TRUE(QtCanvas::MapFace(".VnArialH").second);
  EXPECT_FALSE(QtCanvas::MapFace(".vnarial").second);

  int insX = 0, insY = 0, height = 20, width = 0;
  float factor = 1;
  DrawApiText(canvas, MakeRgb(0, 0, 0), 10, 40, insX, insY, T("Tọa độ"), ".vnarial", 17, height,
              width, factor, 0);
  EXPECT_GT(width, 20);
  int dark = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) dark += image.pixel(x, y) == qRgb(0, 0, 0);
  EXPECT_GT(dark, 20);
}

// A text's measure counts the rows of pixels its glyphs cover above and below the
// baseline as drawn: the marks stacked over a capital reach above the font's
// height, the dot under one below the baseline.
TEST(QtCanvas, TextsAreMeasuredToTheRowsTheirGlyphsCover) {
  const struct {
    const char* face;
    const char* utf8;
    int height;
    bool overHeight;  // marks above the height
  } cases[] = {
      {".VnArialH", "biểu đồ", 30, true}, {".VnArialH", "ể", 13, true}, {".VnArialH", "e", 30, false},
      {".VnArialH", "mục", 22, false},    {".vnarial", "Tọa độ gốc", 18, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    QImage image(400, 120, QImage::Format_RGB32);
    image.fill(Qt::black);
    const int baseline = 70;
    const FontSpec font{c.face, c.height, 0, 0};
    TextSize size;
    {
      QtCanvas canvas(&image);
      ASSERT_TRUE(canvas.MeasureText(font, T(c.utf8), size));
      ASSERT_TRUE(canvas.DrawText(font, 10, baseline, T(c.utf8), MakeRgb(255, 255, 255)));
    }
    int top = baseline, bottom = baseline - 1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    const int above = baseline - top, below = bottom + 1 - baseline;
    EXPECT_GE(size.above, above);
    EXPECT_LE(size.above, above + 1);
    EXPECT_GE(size.below, below);
    EXPECT_LE(size.below, below + 1);
    EXPECT_EQ(above > c.height, c.overHeight) << above;
  }
}

}  // namespace
}  // namespace qv::draw
