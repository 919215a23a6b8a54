/*
 * Shows a tool window of check boxes that switch bits of a command core's OsnapFlags on and off.
 * The constructor checks each box from the flags as they are at opening. It connects nine boxes to
 * Follow, which sets or clears the box's one bit from its state: four boxes answer only a mouse
 * release, five answer any toggle. ShowSnapDialog brings forward a visible dialog of the same
 * core, or makes and shows a new one and then places it.
 */
#include "frmosnapmode.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "commands.h"
#include "dialog_text.h"

namespace qv::draw {

void ReleaseCheckBox::mouseReleaseEvent(QMouseEvent* event) {
  QCheckBox::mouseReleaseEvent(event);
  // The base handling runs first, so Follow reads the state the click has just set; a release
  // outside the box's rectangle emits nothing.
  if (rect().contains(event->position().toPoint())) emit mouseReleased();
}

FrmOSnapMode::FrmOSnapMode(CommandCore& core, QWidget* owner)
    : QWidget(owner, Qt::Tool), core_(core) {
  setObjectName(QStringLiteral("FrmOSnapMode"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(U("Bắt vào  ..."));
  setFont(CommandDialogFont());

  auto* column = new QVBoxLayout(this);
  column->setSpacing(2);
  const auto add = [&](auto* box, const char* name, const char* caption, bool enabled) {
    box->setObjectName(QString::fromLatin1(name));
    box->setText(U(caption));
    box->setEnabled(enabled);
    column->addWidget(box);
    return box;
  };
  ChkOsnCenter = add(new QCheckBox(this), "ChkOsnCenter", "điểm tâm", true);
  ChkOsnCenter->setToolTip(QStringLiteral("Bat vao tam doi tuong (Arc, Circle)"));
  ChkOsnEndPoint = add(new ReleaseCheckBox(this), "ChkOsnEndPoint", "đầu mút", true);
  ChkOsnInsert = add(new ReleaseCheckBox(this), "ChkOsnInsert", "điểm chèn", true);
  ChkOsnNearest = add(new ReleaseCheckBox(this), "ChkOsnNearest", "điểm  gần nhất", false);
  ChkOsnIntersection = add(new QCheckBox(this), "ChkOsnIntersection", "giao điểm ", true);
  ChkOsnPerpendicular = add(new QCheckBox(this), "ChkOsnPerpendicular", "điểm vuông góc", false);
  ChkOsnTangen = add(new QCheckBox(this), "ChkOsnTangen", "điểm tiếp tuyến", false);
  ChkOsnMidPoint = add(new QCheckBox(this), "ChkOsnMidPoint", "điểm giữa", true);
  ChkOsnNode = add(new ReleaseCheckBox(this), "ChkOsnNode", "điểm node", true);
  ChkOsnNone = add(new QCheckBox(this), "ChkOsnNone", "None", true);

  // Four boxes follow the mouse only: a change from the keyboard leaves the snap
  // word as it was. The others follow every change of state, the opening's included.
  const auto onRelease = [this](ReleaseCheckBox* box, uint16_t bit) {
    connect(box, &ReleaseCheckBox::mouseReleased, this, [this, box, bit] { Follow(box, bit); });
  };
  onRelease(ChkOsnEndPoint, 1);
  onRelease(ChkOsnInsert, 16);
  onRelease(ChkOsnNearest, 256);
  onRelease(ChkOsnNode, 512);
  const auto onChange = [this](QCheckBox* box, uint16_t bit) {
    connect(box, &QCheckBox::toggled, this, [this, box, bit] { Follow(box, bit); });
  };
  onChange(ChkOsnCenter, 4);
  onChange(ChkOsnIntersection, 8);
  onChange(ChkOsnPerpendicular, 64);
  onChange(ChkOsnTangen, 128);
  onChange(ChkOsnMidPoint, 2);

  // The flags are read once, so changes made to OsnapFlags elsewhere while the window is open do
  // not show in the boxes.
  const uint16_t flags = core.OsnapFlags;
  const std::pair<QCheckBox*, uint16_t> opening[] = {
      {ChkOsnEndPoint, 1},  {ChkOsnCenter, 4},  {ChkOsnMidPoint, 2},
      {ChkOsnInsert, 16},   {ChkOsnIntersection, 8}, {ChkOsnNearest, 256},
      {ChkOsnNode, 512},    {ChkOsnTangen, 128}, {ChkOsnPerpendicular, 64}};
  // Example: flags 515 (512 + 2 + 1) check EndPoint, MidPoint and Node. MidPoint's toggled then
  // runs Follow, which sets bit 2 again and leaves the flags unchanged; setChecked emits no
  // mouseReleased, so the release boxes write nothing here.
  for (const auto& [box, bit] : opening) box->setChecked((flags & bit) != 0);

  adjustSize();
  setFixedSize(size());
}

void FrmOSnapMode::Follow(QCheckBox* box, uint16_t bit) {
  if (box->isChecked()) {
    // Example: OsnapFlags 1 and bit 4 give 5; unchecking that box then gives 5 & ~4 = 1. The casts
    // are needed because these operators yield int.
    core_.OsnapFlags = static_cast<uint16_t>(core_.OsnapFlags | bit);
  } else {
    core_.OsnapFlags = static_cast<uint16_t>(core_.OsnapFlags & ~bit);
  }
}

namespace {

// The dialog stands in the bottom right corner of the drawing: clear of the menus at
// the top, of the option palette and the text box at the right edge above it, and
// inside the screen. Placed once shown, when the window system's frame is known.
void PlaceBesideDrawing(QWidget& dialog, QWidget* owner) {
  if (!owner) return;
  QWidget* area = owner;
  // For a main window the drawing is its central widget, so the menus and bars around it are left
  // out.
  if (auto* main = qobject_cast<QMainWindow*>(owner); main && main->centralWidget())
    area = main->centralWidget();
  const QRect drawing(area->mapToGlobal(QPoint(0, 0)), area->size());
  const QSize frame = dialog.frameGeometry().size();
  const int margin = 8;
  // QRect's right() and bottom() are one less than the far edge, hence the + 1. Example: a drawing
  // at x 100 and 800 wide has right() 899, so a frame 200 wide starts at 900 - 8 - 200 = 692.
  QPoint at(drawing.right() + 1 - margin - frame.width(), drawing.bottom() + 1 - margin - frame.height());
  if (const QScreen* s = owner->screen()) {
    const QRect screen = s->availableGeometry();
    // std::clamp needs its upper bound not below its lower one, so a frame wider than the screen
    // is put at the screen's left or top edge.
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height())));
  }
  dialog.move(at);  // a window's position is that of its frame
}

}  // namespace

FrmOSnapMode* ShowSnapDialog(CommandCore& core, QWidget* owner) {
  // With an owner only its direct children are searched, where the dialog made below lives;
  // without an owner, the application's top-level widgets are searched.
  const QList<QWidget*> candidates =
      owner ? QList<QWidget*>(owner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            : QApplication::topLevelWidgets();
  for (QWidget* w : candidates) {
    auto* open = qobject_cast<FrmOSnapMode*>(w);
    if (open && &open->Core() == &core && open->isVisible()) {
      open->raise();
      open->activateWindow();
      return open;
    }
  }
  auto* dialog = new FrmOSnapMode(core, owner);
  dialog->show();
  PlaceBesideDrawing(*dialog, owner);
  return dialog;
}

}  // namespace qv::draw
