#include "qt_canvas.h"

#include <QPaintDevice>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "fontface.h"
#include "tcvn3.h"

namespace qv::draw {

namespace {

QColor ToQColor(Rgb c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

double RadialDegrees(double cx, double cy, int x, int y) {
  return std::atan2(-(y - cy), x - cx) * 180.0 / 3.14159265358979323846;
}

}  // namespace

QtCanvas::QtCanvas(QPaintDevice* device)
    : device_(device), rasterise_(device->devType() == QInternal::Image) {
  painter_.begin(device_);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
  painter_.setBrush(Qt::NoBrush);
  ApplyPen();
}

QtCanvas::~QtCanvas() {
  if (painter_.isActive()) painter_.end();
}

int QtCanvas::Width() const { return device_->width(); }
int QtCanvas::Height() const { return device_->height(); }

void QtCanvas::SetDrawMode(DrawMode mode) {
  mode_ = mode;
  painter_.setCompositionMode(mode == DrawMode::Xor ? QPainter::RasterOp_SourceXorDestination
                                                    : QPainter::CompositionMode_SourceOver);
}

void QtCanvas::ApplyPen() {
  QPen pen(ToQColor(color_));
  pen.setWidth(0);
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (style_ == PenStyle::Dotted) pen.setDashPattern({1.0, 1.0});
  painter_.setPen(pen);
}

void QtCanvas::SetPen(PenStyle style, Rgb color) {
  if (style == style_ && color == color_) return;
  style_ = style;
  color_ = color;
  ApplyPen();
}

void QtCanvas::SetFill(bool filled, Rgb color) {
  if (filled)
    painter_.setBrush(ToQColor(color));
  else
    painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::SetClip(int l, int t, int r, int b) {
  painter_.setClipRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
}

void QtCanvas::ResetClip() { painter_.setClipping(false); }

void QtCanvas::Clear(Rgb color) {
  const auto mode = painter_.compositionMode();
  painter_.setCompositionMode(QPainter::CompositionMode_Source);
  painter_.fillRect(0, 0, device_->width(), device_->height(), ToQColor(color));
  painter_.setCompositionMode(mode);
}

// On the screen image every line is rasterised here, so that it has exactly the
// pixels the drawing code expects: from the first end, stepping along the major
// axis, the last pixel left out, whatever the direction. Only the pixels inside the
// image are computed and handed to the painter (which applies the draw mode). A
// printer page gets plain painter lines.
void QtCanvas::Line(int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;  // a segment without its last pixel is empty
  if (!rasterise_) {
    painter_.drawLine(x1, y1, x2, y2);
    return;
  }
  const int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const int64_t dM = xMajor ? dx : dy, dm = xMajor ? dy : dx;
  const int64_t n = dM < 0 ? -dM : dM;  // pixels drawn: steps 0 .. n - 1
  const int64_t sM = dM < 0 ? -1 : 1;
  const int64_t m1 = xMajor ? x1 : y1, o1 = xMajor ? y1 : x1;
  const int64_t sizeM = xMajor ? device_->width() : device_->height();
  const int64_t sizeO = xMajor ? device_->height() : device_->width();
  // Steps whose major coordinate lies inside the image.
  int64_t k0, k1;
  if (sM > 0) {
    k0 = -m1;
    k1 = sizeM - 1 - m1;
  } else {
    k0 = m1 - (sizeM - 1);
    k1 = m1;
  }
  if (k0 < 0) k0 = 0;
  if (k1 > n - 1) k1 = n - 1;
  points_.clear();
  const bool dotted = style_ == PenStyle::Dotted;
  for (int64_t k = k0; k <= k1; ++k) {
    if (dotted && (k & 1)) continue;
    // The minor coordinate nearest to the exact line, halves rounded up.
    const int64_t num = 2 * k * dm + n;
    const int64_t den = 2 * n;
    const int64_t q = num >= 0 ? num / den : -((-num + den - 1) / den);
    const int64_t o = o1 + q;
    if (o < 0 || o >= sizeO) continue;
    const int64_t m = m1 + sM * k;
    points_.emplace_back(static_cast<int>(xMajor ? m : o), static_cast<int>(xMajor ? o : m));
  }
  if (points_.empty()) return;
  // The pen is cosmetic and one pixel wide: each point is one pixel (the dots of a
  // dotted pen were chosen above).
  painter_.drawPoints(points_.data(), static_cast<int>(points_.size()));
}

void QtCanvas::SetPixel(int x, int y, Rgb color) {
  const QPen keep = painter_.pen();
  QPen pen(ToQColor(color));
  pen.setWidth(0);
  pen.setCosmetic(true);
  painter_.setPen(pen);
  painter_.drawPoint(x, y);
  painter_.setPen(keep);
}

void QtCanvas::Rectangle(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Four sides, each without its last pixel, so every outline pixel is set once.
  const int R = r - 1 > l ? r - 1 : l, B = b - 1 > t ? b - 1 : t;
  if (R == l && B == t) {
    painter_.drawPoint(l, t);
    return;
  }
  Line(l, t, R, t);
  Line(R, t, R, B);
  Line(R, B, l, B);
  Line(l, B, l, t);
}

void QtCanvas::Ellipse(int l, int t, int r, int b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  painter_.drawEllipse(QRect(l, t, r - l - 1 > 0 ? r - l - 1 : 0, b - t - 1 > 0 ? b - t - 1 : 0));
}

void QtCanvas::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const QRect box(l, t, r - l - 1 > 0 ? r - l - 1 : 0, b - t - 1 > 0 ? b - t - 1 : 0);
  const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
  const double a1 = RadialDegrees(cx, cy, xs, ys), a2 = RadialDegrees(cx, cy, xe, ye);
  double span = a2 - a1;
  while (span <= 0) span += 360;
  if (span > 360) span = 360;
  painter_.drawArc(box, static_cast<int>(std::lround(a1 * 16)), static_cast<int>(std::lround(span * 16)));
}

std::pair<QString, bool> QtCanvas::MapFace(const std::string& face) {
  const QFont f = MapFontFace(QString::fromStdString(Tcvn3ToUtf8(face)), 0);
  return {f.family(), f.capitalization() == QFont::AllUppercase};
}

const QtCanvas::CachedFont* QtCanvas::Font(const FontSpec& request) {
  // No face is made below one pixel or above what the device could ever show.
  if (request.Height <= 0 || request.Height > 32767) return nullptr;
  const auto key = std::make_pair(request.Face, request.Height);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    QFont f = MapFontFace(QString::fromStdString(Tcvn3ToUtf8(request.Face)), 0);
    const bool capitals = f.capitalization() == QFont::AllUppercase;
    f.setCapitalization(QFont::MixedCase);  // the text is upper-cased before it is shown
    f.setPixelSize(request.Height);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferBitmap));
    f.setWeight(QFont::Normal);
    auto cached = std::make_unique<CachedFont>(CachedFont{f, QFontMetrics(f, device_), capitals});
    it = fonts_.emplace(key, std::move(cached)).first;
  }
  return it->second.get();
}

QString QtCanvas::Unicode(std::string_view tcvn3, bool capitals) const {
  const std::u32string u = Tcvn3ToU32(tcvn3, capitals);
  return QString::fromUcs4(u.data(), static_cast<qsizetype>(u.size()));
}

bool QtCanvas::MeasureText(const FontSpec& request, std::string_view tcvn3, TextSize& size) {
  const CachedFont* f = Font(request);
  if (!f) return false;
  const QString text = Unicode(tcvn3, f->capitals);
  size.cx = f->metrics.horizontalAdvance(text);
  size.cy = f->metrics.height();
  const QRect ink = f->metrics.tightBoundingRect(text);
  size.above = ink.isEmpty() ? 0 : std::max(0, -ink.top());
  size.below = ink.isEmpty() ? 0 : std::max(0, ink.bottom() + 1);
  return true;
}

bool QtCanvas::AverageCharWidth(const FontSpec& request, int& width) {
  const CachedFont* f = Font(request);
  if (!f) return false;
  width = f->metrics.averageCharWidth();
  return true;
}

bool QtCanvas::DrawText(const FontSpec& request, int x, int y, std::string_view tcvn3, Rgb color) {
  const CachedFont* f = Font(request);
  if (!f) return false;
  const QString text = Unicode(tcvn3, f->capitals);
  painter_.save();
  painter_.setFont(f->font);
  QPen pen(ToQColor(color));
  pen.setWidth(0);
  painter_.setPen(pen);
  painter_.translate(x, y);
  if (request.Escapement != 0) painter_.rotate(-request.Escapement / 10.0);
  if (request.Width > 0) {
    const int natural = f->metrics.averageCharWidth();
    if (natural > 0) painter_.scale(static_cast<double>(request.Width) / natural, 1.0);
  }
  painter_.drawText(0, 0, text);
  painter_.restore();
  return true;
}

}  // namespace qv::draw
