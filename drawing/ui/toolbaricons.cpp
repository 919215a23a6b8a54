/*
 * Draws the toolbar button pictures in code instead of loading image files. A table, built once,
 * maps each button key to a painting function that draws on a 16 by 16 unit grid. Draw renders one
 * such function into a transparent square pixmap scaled to the requested pixel size. ToolbarIcon
 * looks up the key and packs a 16 and a 32 pixel rendering into one QIcon. Magnifier, Arrow and
 * Pen are shared helpers; each painting function sets its own pen and brush before it draws.
 */
#include "toolbaricons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>
#include <string>

namespace qv {

namespace {

// Shared palette: most icons mix ink, blue, red, green and grey from these, so related buttons
// keep the same colours.
const QColor kInk(20, 20, 20);
const QColor kBlue(20, 70, 200);
const QColor kRed(200, 30, 30);
const QColor kGreen(20, 140, 40);
const QColor kGrey(120, 120, 120);

// Pen widths are in grid units and are scaled by Draw, so a width of 1.2 becomes 2.4 pixels in the
// 32 pixel rendering; round caps and joins soften the ends of short strokes.
QPen Pen(const QColor& c, double w = 1.2, Qt::PenStyle s = Qt::SolidLine) {
  QPen p(c, w, s, Qt::RoundCap, Qt::RoundJoin);
  return p;
}

// A magnifying glass in the upper left, its lens centred at (6, 6); `inside` draws
// into the lens.
void Magnifier(QPainter& p, const std::function<void(QPainter&)>& inside) {
  // The handle is drawn before the lens so the filled lens covers its inner end: (9.5, 9.5) lies
  // about 4.24 units from the lens centre, inside the radius of 5.
  p.setPen(Pen(kInk, 1.6));
  p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
  p.setPen(Pen(kInk, 1.2));
  p.setBrush(QColor(225, 240, 255));
  p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
  // The brush is cleared so shapes drawn by `inside`, such as the ZoomExtents square, are outlined
  // only and do not cover the pale lens fill.
  p.setBrush(Qt::NoBrush);
  if (inside) inside(p);
}

// The head strokes start at `to`. l runs from `to` back towards `from`, and each copy keeps p1 at
// `to` while being shortened to `head` and turned 35 degrees either way. For the arrow from (8, 8)
// to (8, 1.5), l points down at 270 degrees, so the strokes point at 305 and 235 degrees.
void Arrow(QPainter& p, QPointF from, QPointF to, double head = 2.5) {
  p.drawLine(from, to);
  const QLineF l(to, from);
  QLineF a = l;
  a.setLength(head);
  a.setAngle(l.angle() + 35);
  QLineF b = l;
  b.setLength(head);
  b.setAngle(l.angle() - 35);
  p.drawLine(a);
  p.drawLine(b);
}

using Painter = std::function<void(QPainter&)>;

// The function-local static builds the table once, on the first call. The std::less<> comparator
// lets find take a std::string_view without building a std::string.
const std::map<std::string, Painter, std::less<>>& Painters() {
  static const std::map<std::string, Painter, std::less<>> painters = {
      {"ZoomPlus",
       [](QPainter& p) {
         Magnifier(p, [](QPainter& q) {
           q.setPen(Pen(kBlue, 1.6));
           q.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
           q.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
         });
       }},
      {"ZoomMinus",
       [](QPainter& p) {
         Magnifier(p, [](QPainter& q) {
           q.setPen(Pen(kBlue, 1.6));
           q.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
         });
       }},
      {"ZoomPrevious",
       [](QPainter& p) {
         Magnifier(p, [](QPainter& q) {
           q.setPen(Pen(kBlue, 1.2));
           // The arrow points left, from x 9 to 3.8, with a smaller head of 2.2 so it fits inside
           // the lens.
           Arrow(q, QPointF(9, 6.5), QPointF(3.8, 6.5), 2.2);
         });
       }},
      {"ZoomExtents",
       [](QPainter& p) {
         Magnifier(p, [](QPainter& q) {
           q.setPen(Pen(kBlue, 1.0));
           q.drawRect(QRectF(4, 4, 5, 5));
         });
       }},
      {"ZoomPan",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.3));
         Arrow(p, QPointF(8, 8), QPointF(8, 1.5));
         Arrow(p, QPointF(8, 8), QPointF(8, 14.5));
         Arrow(p, QPointF(8, 8), QPointF(1.5, 8));
         Arrow(p, QPointF(8, 8), QPointF(14.5, 8));
       }},
      {"ZoomWindow",
       [](QPainter& p) {
         Magnifier(p, [](QPainter& q) {
           // Dotted red rectangle inside the lens, set apart from the solid blue marks of the
           // other zoom icons.
           q.setPen(Pen(kRed, 1.0, Qt::DotLine));
           q.drawRect(QRectF(3.5, 4, 6, 5));
         });
       }},
      {"ZoomVmax",
       [](QPainter& p) {
         Magnifier(p, [](QPainter& q) {
           q.setPen(Pen(kBlue, 1.1));
           q.drawLine(QPointF(3.5, 6.5), QPointF(9.5, 6.5));
           q.drawLine(QPointF(6.5, 3.5), QPointF(6.5, 9.5));
           q.drawEllipse(QPointF(6.5, 6.5), 2, 2);
         });
       }},
      {"ZoomDynamic",
       [](QPainter& p) {
         Magnifier(p, [](QPainter& q) {
           q.setPen(Pen(kGreen, 1.0));
           q.drawRect(QRectF(3, 3.5, 7, 6));
           q.drawRect(QRectF(5, 5, 3, 3));
         });
       }},
      {"Select",
       [](QPainter& p) {
         // Arrow cursor outline: a closed path down the left edge with a tail towards the lower
         // right, filled white so it stands out on any toolbar colour.
         QPainterPath a;
         a.moveTo(3, 1.5);
         a.lineTo(3, 13);
         a.lineTo(6, 10);
         a.lineTo(8.5, 14.5);
         a.lineTo(10.5, 13.5);
         a.lineTo(8, 9);
         a.lineTo(12, 9);
         a.closeSubpath();
         p.setPen(Pen(kInk, 1.0));
         p.setBrush(Qt::white);
         p.drawPath(a);
       }},
      {"Point",
       [](QPainter& p) {
         p.setPen(Pen(kGrey, 1.0));
         p.drawLine(QPointF(8, 2), QPointF(8, 14));
         p.drawLine(QPointF(2, 8), QPointF(14, 8));
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         p.drawEllipse(QPointF(8, 8), 2.3, 2.3);
       }},
      {"Line",
       [](QPainter& p) {
         p.setPen(Pen(kBlue, 1.5));
         p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
         p.setPen(Pen(kInk, 1.0));
         p.drawRect(QRectF(1, 12, 3, 3));
         p.drawRect(QRectF(12, 1, 3, 3));
       }},
      {"Polyline",
       [](QPainter& p) {
         p.setPen(Pen(kBlue, 1.5));
         const QPointF pts[] = {{1.5, 13}, {5, 4}, {9.5, 11}, {14.5, 2.5}};
         p.drawPolyline(pts, 4);
       }},
      {"Rectangle",
       [](QPainter& p) {
         p.setPen(Pen(kBlue, 1.5));
         p.drawRect(QRectF(2, 4, 12, 8.5));
       }},
      {"Arc",
       [](QPainter& p) {
         p.setPen(Pen(kBlue, 1.5));
         // drawArc takes angles in sixteenths of a degree: it starts at 20 degrees and sweeps 140
         // degrees counterclockwise, giving the upper part of the circle over its centre point.
         p.drawArc(QRectF(2, 3, 12, 12), 20 * 16, 140 * 16);
         p.setPen(Pen(kGrey, 1.0));
         p.drawPoint(QPointF(8, 9));
       }},
      {"Circle",
       [](QPainter& p) {
         p.setPen(Pen(kBlue, 1.5));
         p.drawEllipse(QPointF(8, 8), 6, 6);
         p.setPen(Pen(kGrey, 1.0));
         p.drawLine(QPointF(8, 8), QPointF(12.2, 3.8));
       }},
      {"Text",
       [](QPainter& p) {
         QFont f(QStringLiteral("DejaVu Serif"));
         f.setPixelSize(14);
         f.setBold(true);
         p.setFont(f);
         p.setPen(kBlue);
         // The letter is centred in the whole 16 by 16 box, so its placement does not depend on
         // the font's metrics.
         p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
       }},
      {"Layer",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.0));
         const QColor fills[] = {QColor(250, 210, 80), QColor(120, 200, 120), QColor(120, 160, 240)};
         // The three diamonds are 5 units tall at y 3, 7 and 11, so they overlap by 1; each later,
         // lower one is drawn over the one above it.
         for (int i = 0; i < 3; ++i) {
           QPolygonF sheet;
           const double y = 3 + 4 * i;
           sheet << QPointF(1.5, y + 2.5) << QPointF(8, y) << QPointF(14.5, y + 2.5) << QPointF(8, y + 5);
           p.setBrush(fills[i]);
           p.drawPolygon(sheet);
         }
       }},
      {"Color",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 0.8));
         const QColor c[] = {QColor(230, 30, 30), QColor(250, 220, 0), QColor(30, 170, 60), QColor(30, 80, 230)};
         for (int i = 0; i < 4; ++i) {
           p.setBrush(c[i]);
           // i % 2 picks the column and i / 2 the row; for example, i = 3 gives a 6 by 6 square at
           // (8.5, 8.5).
           p.drawRect(QRectF(1.5 + 7 * (i % 2), 1.5 + 7 * (i / 2), 6, 6));
         }
       }},
      {"LType",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.4));
         p.drawLine(QPointF(1.5, 3.5), QPointF(14.5, 3.5));
         p.setPen(Pen(kInk, 1.4, Qt::DashLine));
         p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
         p.setPen(Pen(kInk, 1.4, Qt::DashDotLine));
         p.drawLine(QPointF(1.5, 12.5), QPointF(14.5, 12.5));
       }},
      {"TextStyle",
       [](QPainter& p) {
         QFont f(QStringLiteral("DejaVu Serif"));
         f.setPixelSize(12);
         f.setItalic(true);
         p.setFont(f);
         p.setPen(kInk);
         p.drawText(QRectF(0, 1, 16, 15), Qt::AlignCenter, QStringLiteral("Aa"));
         p.setPen(Pen(kBlue, 1.0));
         p.drawLine(QPointF(2, 14.5), QPointF(14, 14.5));
       }},
      {"Erase",
       [](QPainter& p) {
         p.setPen(Pen(kGrey, 1.2));
         p.drawLine(QPointF(1.5, 12.5), QPointF(14.5, 12.5));
         p.setPen(Pen(kRed, 2.0));
         p.drawLine(QPointF(4, 2), QPointF(12, 10));
         p.drawLine(QPointF(12, 2), QPointF(4, 10));
       }},
      {"Trim",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.4));
         p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
         p.setPen(Pen(kBlue, 1.4));
         p.drawLine(QPointF(1.5, 8), QPointF(8, 8));
         p.setPen(Pen(kRed, 1.0, Qt::DotLine));
         p.drawLine(QPointF(8, 8), QPointF(14.5, 8));
       }},
      {"Break",
       [](QPainter& p) {
         p.setPen(Pen(kBlue, 1.5));
         p.drawLine(QPointF(1.5, 11), QPointF(6, 7));
         // This segment ends at y -0.5, above the grid, so the pixmap edge clips its tip.
         p.drawLine(QPointF(10, 3.5), QPointF(14.5, -0.5));
         p.setPen(Pen(kRed, 1.0));
         p.drawLine(QPointF(5, 12.5), QPointF(8, 14.5));
         p.drawLine(QPointF(9, 9), QPointF(12, 11));
         p.setPen(Pen(kBlue, 1.5));
         // The long line is drawn last so it crosses over the red marks.
         p.drawLine(QPointF(1.5, 15), QPointF(14.5, 6));
       }},
      {"Extend",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.4));
         p.drawLine(QPointF(14, 1.5), QPointF(14, 14.5));
         p.setPen(Pen(kBlue, 1.4));
         p.drawLine(QPointF(1.5, 8), QPointF(6, 8));
         p.setPen(Pen(kRed, 1.2));
         Arrow(p, QPointF(6, 8), QPointF(12.5, 8), 2.5);
       }},
      {"Move",
       [](QPainter& p) {
         p.setPen(Pen(kRed, 1.3));
         Arrow(p, QPointF(8, 8), QPointF(8, 1.5));
         Arrow(p, QPointF(8, 8), QPointF(8, 14.5));
         Arrow(p, QPointF(8, 8), QPointF(1.5, 8));
         Arrow(p, QPointF(8, 8), QPointF(14.5, 8));
         p.setPen(Pen(kBlue, 1.0));
         p.drawRect(QRectF(5.5, 5.5, 5, 5));
       }},
      {"Copy",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.0));
         p.setBrush(Qt::white);
         p.drawRect(QRectF(1.5, 1.5, 8, 8));
         p.setBrush(QColor(200, 220, 255));
         p.drawRect(QRectF(6.5, 6.5, 8, 8));
       }},
      {"Scale",
       [](QPainter& p) {
         p.setPen(Pen(kGrey, 1.0));
         p.drawRect(QRectF(1.5, 8.5, 5, 5));
         p.setPen(Pen(kBlue, 1.2));
         p.drawRect(QRectF(1.5, 1.5, 12, 12));
         p.setPen(Pen(kRed, 1.2));
         Arrow(p, QPointF(6.5, 8.5), QPointF(12, 3), 2.5);
       }},
      {"Rotate",
       [](QPainter& p) {
         p.setPen(Pen(kBlue, 1.4));
         // The arc starts at 60 degrees and sweeps 270 degrees, which leaves a gap at the upper
         // right. The arrowhead is made of two strokes meeting at the tip (10.8, 3.2).
         p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 270 * 16);
         p.setPen(Pen(kRed, 1.2));
         const QPointF tip(10.8, 3.2);
         p.drawLine(tip, QPointF(7.8, 1.2));
         p.drawLine(tip, QPointF(9.5, 6.2));
       }},
      {"Offset",
       [](QPainter& p) {
         p.setPen(Pen(kBlue, 1.4));
         p.drawArc(QRectF(1.5, 5, 13, 14), 20 * 16, 140 * 16);
         p.setPen(Pen(kRed, 1.4));
         // The same arc as above, 4 units higher and drawn in red, so the pair reads as a curve
         // and its parallel copy.
         p.drawArc(QRectF(1.5, 1, 13, 14), 20 * 16, 140 * 16);
       }},
      {"Divide",
       [](QPainter& p) {
         p.setPen(Pen(kBlue, 1.4));
         p.drawLine(QPointF(1.5, 10), QPointF(14.5, 10));
         p.setPen(Pen(kRed, 1.2));
         // Four evenly spaced ticks along the line, from edge to edge.
         for (double x : {1.5, 5.8, 10.2, 14.5}) p.drawLine(QPointF(x, 6.5), QPointF(x, 13.5));
       }},
      {"Measure",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.0));
         p.setBrush(QColor(250, 220, 120));
         p.drawRect(QRectF(1, 5.5, 14, 6));
         // i runs from 0 to 6, so x runs from 2 to 14. Odd i gives a short tick down to 7.5 and
         // even i a long one down to 9.
         for (int i = 0; i <= 6; ++i) {
           const double x = 2 + 2 * i;
           p.drawLine(QPointF(x, 5.5), QPointF(x, i % 2 ? 7.5 : 9));
         }
       }},
  };
  return painters;
}

// The transparent fill lets the toolbar show through. The scale maps the 16-unit grid onto `size`
// pixels: at 32, (14.5, 14.5) lands on (29, 29).
QPixmap Draw(const Painter& paint, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(size / 16.0, size / 16.0);
  paint(p);
  return pm;
}

}  // namespace

// An unknown key returns a default, null QIcon. The two pixmaps let QIcon choose the nearer size,
// for example the 32 pixel one on a high-density screen.
QIcon ToolbarIcon(std::string_view key) {
  const auto& painters = Painters();
  const auto it = painters.find(key);
  if (it == painters.end()) return {};
  QIcon icon;
  icon.addPixmap(Draw(it->second, 16));
  icon.addPixmap(Draw(it->second, 32));
  return icon;
}

}  // namespace qv
