// Start-up and shut-down: one running instance per user, the splash window,
// the C numeric locale, the program's user-interface fonts.
#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "uihooks.h"

namespace qv {

// The per-user lock that keeps a second instance from starting. Taken before
// any window exists; released when the object goes (a lock left by a process
// that died is taken over).
class SingleInstanceLock {
 public:
  explicit SingleInstanceLock(const QString& path = DefaultPath());
  bool TryLock();
  static QString DefaultPath();

 private:
  QLockFile lock_;
};

// The program's fonts for the six user-interface roles (caption, small caption,
// menu, message box, status bar, icon title). The user's desktop settings are
// never touched: only this program's widgets change, and the faces kept at
// start-up are restored at closing in the same order.
class UiFonts {
 public:
  static const QStringList& RoleClasses(int role);  // roles 0..5
  void SetSystemUiFonts(const QString& face);
  void RestoreSystemUiFonts();
  const QStringList& SavedUiFontFaces() const { return SavedUiFontFaces_; }
  int CaptionButtonWidth() const { return CaptionButtonWidth_; }

 private:
  QStringList SavedUiFontFaces_;
  int CaptionButtonWidth_ = 18;
};

// The borderless picture shown while the program starts.
class frmSplash : public QWidget {
 public:
  frmSplash();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The whole start-up, then the event loop; returns the program's exit code.
int Main(int argc, char** argv);

}  // namespace qv
