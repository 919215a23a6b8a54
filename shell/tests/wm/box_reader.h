// The user of a window-manager test who answers the program's modal message box:
// it reads the box once the box is the active window (or after 5 s), keeping its
// caption and text and whether it came up in front, and closes it with Enter.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace qv::test {

class BoxReader {
 public:
  BoxReader() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      active = QApplication::activeWindow() == box;
      if (!active && ++polls_ < 100) return;
      texts << box->windowTitle() + QLatin1Char('|') + box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    poll_.start(50);
  }
  bool active = false;
  QStringList texts;

 private:
  QTimer poll_;
  int polls_ = 0;
};

}  // namespace qv::test
