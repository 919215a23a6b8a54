// The drawing picture of the drawing window: a persistent backing image with the
// drawing's canvas on it, which only the drawing is painted into (full redraws and
// the areas a command changes), so that it always holds what a full redraw paints.
// The transient figures of the commands (cursor marks, rubber bands, previews) are
// drawn by the paint event over a copy of it, never into it. Mouse and key events
// go to the command core with the picture's pixel coordinates.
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
  // What the picture shows: the backing image with the commands' figures over it.
  QImage Shown();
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
  // The backing image within `area` with the figures over it, into frame_.
  void Compose(const QRect& area);

  draw::Drawing& d_;
  draw::CommandCore& core_;
  QImage image_;
  std::unique_ptr<draw::QtCanvas> canvas_;
  QImage frame_;  // what is shown: the image and the figures
  std::unique_ptr<draw::QtCanvas> frameCanvas_;
  QTimer settle_;
  int layouts_ = 0;
  bool afterDoubleClick_ = false;
  QPointF lastMove_;  // where the last mouse move was forwarded
  bool moved_ = false;
};

}  // namespace qv
