// The object-snap dialog: ten check boxes that switch the snap modes in the command
// core's OsnapFlags on and off as they change. It has no OK or Cancel and stays open
// beside the drawing until its close box is used.
#pragma once

#include <QCheckBox>
#include <QWidget>

#include <cstdint>

namespace qv::draw {

class CommandCore;

// A check box that also reports a mouse button released over it, after the click
// has set its new state.
class ReleaseCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  using QCheckBox::QCheckBox;
 signals:
  void mouseReleased();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class FrmOSnapMode : public QWidget {
  Q_OBJECT
 public:
  // Writes core.OsnapFlags; the core must outlive the window (give it the drawing
  // window as owner, whose children close with it).
  FrmOSnapMode(CommandCore& core, QWidget* owner);

  CommandCore& Core() const { return core_; }

  // In their order from top to bottom.
  QCheckBox* ChkOsnCenter;
  ReleaseCheckBox* ChkOsnEndPoint;
  ReleaseCheckBox* ChkOsnInsert;
  ReleaseCheckBox* ChkOsnNearest;
  QCheckBox* ChkOsnIntersection;
  QCheckBox* ChkOsnPerpendicular;
  QCheckBox* ChkOsnTangen;
  QCheckBox* ChkOsnMidPoint;
  ReleaseCheckBox* ChkOsnNode;
  QCheckBox* ChkOsnNone;  // no action

 private:
  void Follow(QCheckBox* box, uint16_t bit);

  CommandCore& core_;
};

// Shows the snap dialog of `core`, or brings the open one to the front.
FrmOSnapMode* ShowSnapDialog(CommandCore& core, QWidget* owner);

}  // namespace qv::draw
