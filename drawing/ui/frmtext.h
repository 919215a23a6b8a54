// The floating text box of the Text command: what is typed becomes the text the
// next click places.
#pragma once

#include <QLineEdit>
#include <QWidget>

namespace qv::draw {

class Drawing;

class FrmText : public QWidget {
  Q_OBJECT
 public:
  // Shown modeless beside `owner`; it writes the text of the drawing's CurrentText on
  // every change, so the drawing must outlive it (the owner's children close with it).
  FrmText(Drawing& d, QWidget* owner);

  QLineEdit* txtText;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

// Opens the text box for `owner`, closing the one already open first.
FrmText* ShowTextBox(Drawing& d, QWidget* owner);
// Closes the owner's text box, if one is open (the option palette switching command).
void CloseTextBox(QWidget* owner);

}  // namespace qv::draw
