// Pictures of floating windows for the screenshot programs. The offscreen platform
// draws no title bars, so a window's caption would not show whether it fits: each
// floating window is drawn with a bar as a desktop draws one, its caption in the
// bold small-caption face, cut where the window ends, and a close button.
#pragma once

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QWidget>

namespace qv::tool {

inline constexpr int kTitleBarHeight = 22;

// `tool` drawn with `p` so that its client area's top-left corner stands at `at`,
// its title bar above it.
inline void DrawToolWindow(QPainter& p, QPoint at, QWidget& tool) {
  QFont title = QApplication::font("QDockWidget");
  title.setBold(true);
  if (title.pointSizeF() > 0 && title.pointSizeF() < 10) title.setPointSizeF(10);
  const int bar = kTitleBarHeight;
  const QRect strip(at.x(), at.y() - bar, tool.width(), bar);
  p.fillRect(strip, QColor(40, 70, 130));
  const QRect close(strip.right() - bar + 3, strip.top() + 3, bar - 6, bar - 6);
  p.setPen(Qt::white);
  p.drawRect(close.adjusted(0, 0, -1, -1));
  p.drawLine(close.topLeft() + QPoint(4, 4), close.bottomRight() - QPoint(4, 4));
  p.drawLine(close.topRight() + QPoint(-4, 4), close.bottomLeft() + QPoint(4, -4));
  p.setFont(title);
  p.setClipRect(strip.adjusted(6, 0, -bar, 0));
  p.drawText(strip.adjusted(6, 0, -bar, 0), Qt::AlignVCenter | Qt::AlignLeft, tool.windowTitle());
  p.setClipping(false);
  p.drawPixmap(at, tool.grab());
}

}  // namespace qv::tool
