// The floating text box of the Text command: what is typed becomes the text the
// next click places.
#pragma once

#include <QLineEdit>
#include <QWidget>

namespace qv::draw {

class CommandCore;
class Drawing;

class FrmText : public QWidget {
  Q_OBJECT
 public:
  // Shown modeless beside `owner`, offering the text last typed into it in this
  // drawing (the drawing's Params.TypedText), which it writes on every change: the
  // drawing and `core` must outlive it (the owner's children close with it). Closed
  // by the user (its close box, Alt+F4 or Esc) it ends the Text command of `core`;
  // closed by the program (the palette switching command) it leaves the command be.
  FrmText(Drawing& d, CommandCore& core, QWidget* owner);

  QLineEdit* txtText;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  CommandCore& core_;
  bool escaped_ = false;  // Esc typed: the user's own closing
};

// Opens the text box for `owner`, closing the one already open first.
FrmText* ShowTextBox(Drawing& d, CommandCore& core, QWidget* owner);
// Closes the owner's text box, if one is open (the option palette switching command).
void CloseTextBox(QWidget* owner);

}  // namespace qv::draw
