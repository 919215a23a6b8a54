// The drawing picture of the drawing window: a persistent backing image with the
// drawing's canvas on it. The drawing code paints into the image (the full redraw
// as well as the rubber bands and cursor marks drawn in XOR between events); the
// widget's paint event only copies the image to the screen, so that what XOR draws
// and erases stays consistent. Mouse and key events go to the command core with
// the picture's pixel coordinates.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "commands.h"
#include "drawing.h"
#include "qt_canvas.h"

namespace qv {

class picVPORT : public QWidget {
  Q_OBJECT

 public:
  picVPORT(draw::Drawing& d, draw::CommandCore& core, QWidget* parent = nullptr);
  ~picVPORT() override;

  // The backing image the drawing is painted into.
  const QImage& Image() const { return image_; }
  // Lays the picture out at once when a resize is waiting (the window shown and
  // zoomed in one handler cannot wait for the event loop).
  void SettleLayout();
  // How many settled resizes have been laid out so far.
  int LayoutCount() const { return layouts_; }

  // Background (black) and fore colour (white) of the picture.
  static constexpr draw::Rgb kBackColor = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Layout();

  draw::Drawing& d_;
  draw::CommandCore& core_;
  QImage image_;
  std::unique_ptr<draw::QtCanvas> canvas_;
  QTimer settle_;
  int layouts_ = 0;
  bool afterDoubleClick_ = false;
  QPointF lastMove_;  // where the last mouse move was forwarded
  bool moved_ = false;
};

}  // namespace qv
