// Opens the drawing window over a network-sized drawing (about 200 points with
// their names, the sides between them and a frame) and grabs PNGs: the whole
// window zoomed to extents, the Line command under way, a zoomed view, a selection
// box and the Move preview, the window before a Move and after that Move was left
// by Esc and another command, a Move with the middle button pressed (nothing
// carried), the diagonal sides' layer frozen in the layer editor and thawed again
// after a zoom to the extents (each as "Chấp nhận" leaves the window, and the
// editor itself), the menus, and the window with its floating
// windows (option palette, snap dialog, text box) as they stand over it on the
// desktop, also while a zoom interrupts Scale and after the right button gives
// Scale and Text back their palettes.
// Usage: quorvil_drawing_window_screenshot <out-dir>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <clocale>
#include <cmath>
#include <string>

#include "display.h"
#include "frmsubpallet.h"
#include "frmvport.h"
#include "layer_dialogs.h"
#include "picvport.h"
#include "tcvn3.h"
#include "tool_window_picture.h"

using namespace qv;
using namespace qv::draw;

namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void Line(Drawing& d, double x1, double y1, double x2, double y2, int color, int32_t layer = 1) {
  d.DefObjToLayer(kLine, layer, 2, static_cast<int16_t>(color));
  d.DefPoint1 = {x1, y1, 0};
  d.DefPoint2 = {x2, y2, 0};
  d.AddEnt(kLine, 0);
}

void Text(Drawing& d, double x, double y, double h, const std::string& utf8, int color) {
  d.DefObjToLayer(kText, 1, 2, static_cast<int16_t>(color));
  d.CurrentText.AlignPoint = d.CurrentText.InsPoint = {x, y, 0};
  d.CurrentText.Height = h;
  d.CurrentText.Justify = 17;
  d.CurrentText.Rotation = 0;
  d.CurrentText.StyleIndex = 0;
  d.CurrentText.WidthFactor = 1;
  d.CurrentText.Text = T(utf8);
  d.AddEnt(kText, 0);
}

// A network of 14 x 14 points on a slightly irregular grid, sides to the right and
// upward neighbours and some diagonals (on a layer of their own, "CanhMoi"), a
// circle and a name at every point.
void FillNetwork(Drawing& d) {
  const int n = 14;
  const int32_t diagonals = d.GetOrAddLayer("CanhMoi");
  auto px = [](int i, int j) { return 1000 + 250.0 * i + 40 * std::sin(i * 1.7 + j); };
  auto py = [](int i, int j) { return 2000 + 250.0 * j + 40 * std::cos(j * 1.3 + i); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (i + 1 < n) Line(d, px(i, j), py(i, j), px(i + 1, j), py(i + 1, j), 7);
      if (j + 1 < n) Line(d, px(i, j), py(i, j), px(i, j + 1), py(i, j + 1), 7);
      if ((i + j) % 3 == 0 && i + 1 < n && j + 1 < n)
        Line(d, px(i, j), py(i, j), px(i + 1, j + 1), py(i + 1, j + 1), 4, diagonals);
      d.DefObjToLayer(kCircle, 1, 2, 1);
      d.DefPoint1 = {px(i, j), py(i, j), 0};
      d.DefPoint2 = {px(i, j) + 18, py(i, j), 0};
      d.AddEnt(kCircle, 0);
      Text(d, px(i, j) + 25, py(i, j) + 25, 30, "Đ" + std::to_string(i * n + j + 1), 2);
    }
  const double x0 = 800, y0 = 1800, x1 = 4700, y1 = 5700;
  Line(d, x0, y0, x1, y0, 3);
  Line(d, x1, y0, x1, y1, 3);
  Line(d, x1, y1, x0, y1, 3);
  Line(d, x0, y1, x0, y0, 3);
  Text(d, 1500, 5550, 80, "Sơ đồ lưới khống chế mặt bằng", 6);
}

void Move(QWidget* w, QPoint p) {
  QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A press and release of `button` (the left one, or the middle one: the wheel
// pressed).
void Press(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(p), QPointF(w->mapToGlobal(p)), button, button,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), QPointF(w->mapToGlobal(p)), button, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(w, &up);
}

void Button(QWidget* w, QEvent::Type type, QPoint p) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void Key(QWidget* w, Qt::Key key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &up);
}

// The layer editor from the Format menu: the cell of the layer's row in `column`
// pressed, the editor grabbed into `picture` when one is named, then "Chấp nhận".
void ConfirmLayerCell(frmVPORT& w, int32_t layer, int column, const QString& picture = {}) {
  QTimer::singleShot(0, [layer, column, picture] {
    auto* dlg = qobject_cast<FrmLayerCtrl*>(QApplication::activeModalWidget());
    if (!dlg) return;
    QTreeWidget* list = dlg->ListViewLayer;
    const QHeaderView* header = list->header();
    const QPointF cell(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                       list->visualItemRect(list->topLevelItem(layer - 1)).center().y());
    QMouseEvent press(QEvent::MouseButtonPress, cell, list->viewport()->mapToGlobal(cell), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    if (!picture.isEmpty()) dlg->grab().save(picture);
    dlg->CmdOK->click();
  });
  w.findChild<QAction*>(QStringLiteral("mnuFormatLayerCtrl"))->trigger();
}

// The drawing window and the floating windows over it, each with its title bar.
QImage Desktop(frmVPORT& w) {
  const QRect area = w.screen()->geometry();
  QImage image(area.size(), QImage::Format_RGB32);
  image.fill(QColor(58, 110, 165));
  QPainter p(&image);
  p.drawPixmap(w.geometry().topLeft() - area.topLeft(), w.grab());
  for (QWidget* tool : w.findChildren<QWidget*>())
    if (tool->isWindow() && tool->isVisible())
      qv::tool::DrawToolWindow(p, tool->geometry().topLeft() - area.topLeft(), *tool);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);

  frmVPORT w;
  AttachOptionPalette(w);
  w.SetMessageHandler([](QWidget*, const QString&, const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  });
  FillNetwork(w.Database());
  w.ShowZoomedToExtents();
  w.showNormal();
  w.resize(1200, 820);
  Settle();
  w.Picture()->SettleLayout();
  ZoomCmd(w.Database(), "Extents");
  Settle();
  w.grab().save(out + QStringLiteral("/drawing_window.png"));

  // The Line command under way: one click, the cursor elsewhere.
  QWidget* pic = w.Picture();
  w.findChild<QAction*>(QStringLiteral("MnuDrawLine"))->trigger();
  Move(pic, QPoint(300, 300));
  Press(pic, QPoint(420, 380));
  for (int i = 0; i < 10; ++i) Move(pic, QPoint(430 + 20 * i, 390 + 12 * i));
  Settle();
  w.grab().save(out + QStringLiteral("/drawing_window_line.png"));
  Press(pic, QPoint(630, 510));

  // Zoomed in twice about the middle of the picture, by Phóng to, which offers its
  // factor in the palette.
  w.findChild<QAction*>(QStringLiteral("mnuViewZoomPlus"))->trigger();
  Press(pic, QPoint(pic->width() / 2, pic->height() / 2));
  Press(pic, QPoint(pic->width() / 2, pic->height() / 2));
  Settle();
  w.grab().save(out + QStringLiteral("/drawing_window_zoomed.png"));

  // Move: a box dragged to the left (crossing, dotted) under way, then the
  // selection following the cursor from its base point.
  w.findChild<QAction*>(QStringLiteral("MnuDrawLine"))->trigger();
  w.findChild<QAction*>(QStringLiteral("mnuModifyMove"))->trigger();
  Move(pic, QPoint(760, 260));
  Button(pic, QEvent::MouseButtonPress, QPoint(760, 260));
  for (int i = 1; i <= 10; ++i) Move(pic, QPoint(760 - 26 * i, 260 + 16 * i));
  Settle();
  w.grab().save(out + QStringLiteral("/drawing_window_select.png"));
  Button(pic, QEvent::MouseButtonRelease, QPoint(500, 420));
  Press(pic, QPoint(600, 340));
  for (int i = 1; i <= 10; ++i) Move(pic, QPoint(600 + 14 * i, 340 - 9 * i));
  Settle();
  w.grab().save(out + QStringLiteral("/drawing_window_move.png"));
  Press(pic, QPoint(740, 250));

  // A Move left after its base point: a box, the base point, the selection carried
  // away, then Esc and another command. The window shows the drawing as it was.
  ZoomCmd(w.Database(), "Extents");
  Settle();
  w.grab().save(out + QStringLiteral("/drawing_window_move_before.png"));
  w.findChild<QAction*>(QStringLiteral("mnuModifyMove"))->trigger();
  Move(pic, QPoint(300, 200));
  Button(pic, QEvent::MouseButtonPress, QPoint(300, 200));
  Move(pic, QPoint(450, 320));
  Button(pic, QEvent::MouseButtonRelease, QPoint(450, 320));
  Press(pic, QPoint(380, 260));
  for (int i = 1; i <= 10; ++i) Move(pic, QPoint(380 + 25 * i, 260 + 12 * i));
  Key(pic, Qt::Key_Escape);
  w.findChild<QAction*>(QStringLiteral("MnuDrawLine"))->trigger();
  Move(pic, QPoint(3, 3));
  Settle();
  w.grab().save(out + QStringLiteral("/drawing_window_move_left.png"));
  w.findChild<QAction*>(QStringLiteral("Select"))->trigger();  // the selection given back, cleared

  // A Move with the middle button pressed after the selection, the mouse moved far:
  // no click, so nothing follows the cursor and the selection stays in place.
  w.findChild<QAction*>(QStringLiteral("mnuModifyMove"))->trigger();
  Move(pic, QPoint(300, 200));
  Button(pic, QEvent::MouseButtonPress, QPoint(300, 200));
  Move(pic, QPoint(450, 320));
  Button(pic, QEvent::MouseButtonRelease, QPoint(450, 320));
  Press(pic, QPoint(380, 260), Qt::MiddleButton);
  for (int i = 1; i <= 10; ++i) Move(pic, QPoint(380 + 25 * i, 260 + 12 * i));
  Settle();
  w.grab().save(out + QStringLiteral("/drawing_window_move_middle.png"));
  w.findChild<QAction*>(QStringLiteral("Select"))->trigger();

  // The diagonals' layer frozen, the view rebuilt by a zoom to the extents, then the
  // layer thawed: each "Chấp nhận" shows the result at once, without a redraw.
  const int32_t diagonals = w.Database().GetOrAddLayer("CanhMoi");
  ConfirmLayerCell(w, diagonals, FrmLayerCtrl::kFreeze, out + QStringLiteral("/drawing_window_layer_dialog.png"));
  Settle();
  w.grab().save(out + QStringLiteral("/drawing_window_layer_frozen.png"));
  w.findChild<QAction*>(QStringLiteral("mnuViewZoomExtents"))->trigger();
  ConfirmLayerCell(w, diagonals, FrmLayerCtrl::kFreeze);
  Settle();
  w.grab().save(out + QStringLiteral("/drawing_window_layer_thawed.png"));

  // The floating windows over the window maximised on the screen, as the program shows
  // it: the snap dialog from panel 4, then the Line command's palette with its
  // caption; then the Text command with its rows and its text box.
  w.showMaximized();
  Settle();
  w.Picture()->SettleLayout();
  ZoomCmd(w.Database(), "Extents");
  Settle();
  w.sbStatusBar_PanelClick(4);
  w.findChild<QAction*>(QStringLiteral("MnuDrawLine"))->trigger();
  Settle();
  Desktop(w).save(out + QStringLiteral("/drawing_window_palette.png"));
  w.findChild<QAction*>(QStringLiteral("MnuDrawText"))->trigger();
  Settle();
  Desktop(w).save(out + QStringLiteral("/drawing_window_text.png"));
  w.findChild<QAction*>(QStringLiteral("mnuModifyMeasure"))->trigger();
  Settle();
  Desktop(w).save(out + QStringLiteral("/drawing_window_measure.png"));

  // Scale with 2 and 2 typed, interrupted by Phóng to, which shows its own row; the
  // right button gives Scale back its palette as it stood. Then Text interrupted
  // the same way: its rows, lists and text box come back.
  auto* palette = w.findChild<frmSubPallet*>();
  w.findChild<QAction*>(QStringLiteral("mnuModifyScale"))->trigger();
  palette->Box(0)->setText(QStringLiteral("2"));
  palette->Box(1)->setText(QStringLiteral("2"));
  w.findChild<QAction*>(QStringLiteral("ZoomPlus"))->trigger();
  Settle();
  Desktop(w).save(out + QStringLiteral("/drawing_window_zoom_over_scale.png"));
  Press(pic, QPoint(400, 300), Qt::RightButton);
  Settle();
  Desktop(w).save(out + QStringLiteral("/drawing_window_scale_resumed.png"));
  w.findChild<QAction*>(QStringLiteral("MnuDrawText"))->trigger();
  w.findChild<QAction*>(QStringLiteral("mnuViewZoomPlus"))->trigger();
  Press(pic, QPoint(400, 300), Qt::RightButton);
  Settle();
  Desktop(w).save(out + QStringLiteral("/drawing_window_text_resumed.png"));
  w.findChild<QAction*>(QStringLiteral("MnuDrawLine"))->trigger();

  // The menus, each on its own.
  for (QAction* a : w.menuBar()->actions()) {
    QMenu* m = a->menu();
    if (!m) continue;
    m->popup(w.mapToGlobal(QPoint(0, 0)));
    Settle();
    m->grab().save(out + QStringLiteral("/drawing_window_") + m->objectName() + QStringLiteral(".png"));
    m->hide();
  }
  return 0;
}
