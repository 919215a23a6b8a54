// The insert-block and make-block dialogs of the Insert and Block commands. Both
// hand their values over through the drawing (CurrentBlockName, InsertParams,
// DefPoint1) on OK; Cancel and the close box change nothing, and the command that
// opened them goes on with the values the drawing holds.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace qv::draw {

class Drawing;

class FrmBlocks : public QDialog {
  Q_OBJECT
 public:
  FrmBlocks(Drawing& d, QWidget* owner);

  QComboBox* CmbBlocks;
  QLineEdit* TxtXFactor;
  QLineEdit* TxtYFactor;
  QLineEdit* TxtRotationAngle;
  QGroupBox* Frame1;
  QLineEdit* TxtX;
  QLineEdit* TxtY;
  QLineEdit* txtZ;  // shown, never read
  QPushButton* CmdOK;
  QPushButton* CmdCancel;

 private:
  void Confirm();

  Drawing& d_;
  std::vector<std::string> names_;  // the list's names, TCVN3, in table order
};

class FrmBlockMake : public QDialog {
  Q_OBJECT
 public:
  FrmBlockMake(Drawing& d, QWidget* owner);

  QLineEdit* TxtBlockName;
  QGroupBox* FrmXYZ;
  QLineEdit* TxtX;
  QLineEdit* TxtY;
  QLineEdit* txtZ;
  QPushButton* CmdOK;
  QPushButton* CmdCancel;

 private:
  void Confirm();

  Drawing& d_;
};

}  // namespace qv::draw
