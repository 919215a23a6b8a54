#include "picvport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "display.h"

namespace qv {

namespace {

// Below this many pixels across or down the picture keeps its last layout: a window
// folded to nothing has no view worth rebuilding.
constexpr int kMinSide = 8;

int Buttons(Qt::MouseButtons b) {
  int bits = 0;
  if (b & Qt::LeftButton) bits |= draw::kLeftButton;
  if (b & Qt::RightButton) bits |= draw::kRightButton;
  if (b & Qt::MiddleButton) bits |= draw::kMiddleButton;
  return bits;
}

int ShiftBits(Qt::KeyboardModifiers m) {
  int bits = 0;
  if (m & Qt::ShiftModifier) bits |= 1;
  if (m & Qt::ControlModifier) bits |= 2;
  if (m & Qt::AltModifier) bits |= 4;
  return bits;
}

// The key codes the command core knows: letters and digits by their capital
// character, the other keys by the desktop's virtual key numbers; 0 for a key it
// has no code for.
int KeyCode(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

}  // namespace

picVPORT::picVPORT(draw::Drawing& d, draw::CommandCore& core, QWidget* parent)
    : QWidget(parent), d_(d), core_(core) {
  setObjectName(QStringLiteral("picVPORT"));
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
  setMinimumSize(1, 1);
  // A resize is laid out once the burst of resize events has settled.
  settle_.setSingleShot(true);
  settle_.setInterval(0);
  connect(&settle_, &QTimer::timeout, this, [this] { Layout(); });
}

picVPORT::~picVPORT() {
  if (d_.Display.Picture == canvas_.get()) d_.Display.Picture = nullptr;
}

void picVPORT::SettleLayout() {
  if (settle_.isActive() || !canvas_) Layout();
}

// The screen values come from the new size; the view keeps its centre and height
// (its width follows the picture's proportions) and the virtual records are
// rebuilt for the new proportions. The virtual window is left as the drawing's
// extents made it.
void picVPORT::Layout() {
  settle_.stop();
  const int w = width(), h = height();
  if (w < kMinSide || h < kMinSide) return;
  if (canvas_ && image_.size() == QSize(w, h)) return;
  core_.ResetClicks();
  draw::DisplayState& s = d_.Display;
  s.Picture = nullptr;
  canvas_.reset();
  frameCanvas_.reset();
  image_ = QImage(w, h, QImage::Format_RGB32);
  image_.fill(Qt::black);
  frame_ = QImage(w, h, QImage::Format_RGB32);
  frameCanvas_ = std::make_unique<draw::QtCanvas>(&frame_);
  canvas_ = std::make_unique<draw::QtCanvas>(&image_);
  canvas_->SetPen(draw::PenStyle::Solid, draw::MakeRgb(255, 255, 255));
  s.Picture = canvas_.get();
  s.BackColor = kBackColor;
  s.PictureLeft = 0;
  s.PictureTop = 0;
  s.PictureWidth = w;
  s.PictureHeight = h;
  s.SetScreenSize(w, h);
  s.CurrentView.Width = s.CurrentView.Height * s.ScreenWidth / s.ScreenHeight;
  draw::RebuildView(d_, canvas_.get());
  ++layouts_;
  update();
}

void picVPORT::Compose(const QRect& area) {
  QPainter& p = frameCanvas_->Painter();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(area, image_, area);
  p.restore();
  frameCanvas_->SetClip(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
  core_.PaintOverlay(*frameCanvas_);
  frameCanvas_->ResetClip();
}

QImage picVPORT::Shown() {
  if (image_.isNull()) return image_;
  Compose(image_.rect());
  return frame_.copy();
}

void picVPORT::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  if (image_.isNull()) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  const QRect r = event->rect().intersected(image_.rect());
  if (!r.isEmpty()) {
    Compose(r);
    p.drawImage(r, frame_, r);
  }
  if (width() > image_.width()) p.fillRect(image_.width(), 0, width() - image_.width(), height(), Qt::black);
  if (height() > image_.height())
    p.fillRect(0, image_.height(), width(), height() - image_.height(), Qt::black);
}

void picVPORT::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  settle_.start();
}

void picVPORT::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!canvas_) settle_.start();
}

void picVPORT::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPointF p = event->position();
  // The commands take the rubber band's end as where the cursor last moved to; a
  // press that arrives without a move to its own place gets that move first.
  if (!moved_ || p != lastMove_) {
    core_.MouseMove(Buttons(event->buttons() & ~event->button()), ShiftBits(event->modifiers()),
                    static_cast<float>(p.x()), static_cast<float>(p.y()));
    lastMove_ = p;
    moved_ = true;
  }
  core_.MouseDown(Buttons(event->button()), ShiftBits(event->modifiers()), static_cast<float>(p.x()),
                  static_cast<float>(p.y()));
  update();
}

void picVPORT::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  core_.MouseUp(Buttons(event->button()), ShiftBits(event->modifiers()), static_cast<float>(p.x()),
                static_cast<float>(p.y()));
  // The click of the left button; the release that ends a double click makes none.
  if (event->button() == Qt::LeftButton && !afterDoubleClick_) core_.Click();
  afterDoubleClick_ = false;
  update();
}

// The desktop reports the second press of a double click as the double click
// itself: it is no further mouse press of the running command.
void picVPORT::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {  // only the left button double-clicks
    mousePressEvent(event);
    return;
  }
  afterDoubleClick_ = true;
  core_.DblClick();
  update();
}

void picVPORT::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  lastMove_ = p;
  moved_ = true;
  core_.MouseMove(Buttons(event->buttons()), ShiftBits(event->modifiers()), static_cast<float>(p.x()),
                  static_cast<float>(p.y()));
  // The pointer the command asks for: a cross while drawing, the arrow otherwise.
  const Qt::CursorShape shape =
      core_.MousePointer == draw::kCrossPointer ? Qt::CrossCursor : Qt::ArrowCursor;
  if (cursor().shape() != shape) setCursor(shape);
  update();
}

void picVPORT::keyPressEvent(QKeyEvent* event) {
  const int code = KeyCode(event->key());
  if (code == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  core_.KeyDown(code, ShiftBits(event->modifiers()));
  update();
}

}  // namespace qv
