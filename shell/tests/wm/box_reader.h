// The user of a window-manager test who answers the program's modal message boxes
// while it lives: reads each box once the box is the active window, keeping its
// caption and its text as the program built it and whether it came up in front,
// and closes it with Enter; and the user who answers the save question with a
// button of their choice.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "uihooks.h"
#include "../../../desktop/tests/wait_for.h"

namespace qv::test {

class BoxReader {
 public:
  BoxReader() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      // This timer does not fire again while it waits here.
      auto up = WaitFor([&box] { return !box || QApplication::activeWindow() == box; },
                        "the message box to be the active window");
      if (!box) return;
      active = up;
      texts << box->windowTitle() + QLatin1Char('|') + MessageBoxText(*box);
      QTest::keyClick(box, Qt::Key_Return);
    });
    poll_.start(50);
  }
  // Whether the last box came up in front (became the active window).
  ::testing::AssertionResult active = ::testing::AssertionFailure() << "no message box came";
  QStringList texts;  // "caption|text" of each box

 private:
  QTimer poll_;
};

// The user who answers the save question once it is up: what it asked, over
// which window, whether it came up in front.
class SaveAnswerer {
 public:
  explicit SaveAnswerer(QMessageBox::StandardButton answer) {
    QObject::connect(&poll_, &QTimer::timeout, [this, answer] {
      QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      // This timer does not fire again while it waits here.
      active = static_cast<bool>(test::WaitFor(
          [&box] { return !box || QApplication::activeWindow() == box; }, "the save question in front"));
      if (!box) return;
      texts << MessageBoxText(*box);
      over = box->parentWidget();
      if (QAbstractButton* b = box->button(answer)) b->click();
      else QTest::keyClick(box, Qt::Key_Escape);
    });
    poll_.start(50);
  }
  QStringList texts;
  QWidget* over = nullptr;
  bool active = false;

 private:
  QTimer poll_;
};

}  // namespace qv::test
