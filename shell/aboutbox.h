// The About box: a fixed box with a title strip that scrolls the program title
// leftwards one character every 100 ms. While it is open it docks at the
// screen's top-right corner whenever another window of the program becomes
// active.
#pragma once

#include <QDialog>
#include <QString>

class QTimer;

namespace qv {

class TitleStrip;

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* owner = nullptr);

  const QString& MarqueeText() const { return MarqueeText_; }
  // One tick of the strip's timer: draw the text, then rotate it left by one.
  void Tick();
  // Moves the box to the screen's top-right corner.
  void Dock();
  QTimer* Timer1() const { return Timer1_; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QString MarqueeText_;
  TitleStrip* Picture4_;
  QTimer* Timer1_;
};

}  // namespace qv
