// The converter's only window: the name of the report, the elapsed seconds and
// a cycling progress bar while the conversion runs. The user cannot close it;
// the program ends by itself when the conversion is over.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <functional>

#include "readers.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace qv::wordconv {

// Where the converter meets the desktop; tests put their own in.
struct ScrivonaHooks {
  std::function<QString()> readClipboard;
  std::function<void()> clearClipboard;
  // A message box with one OK button.
  std::function<void(const QString& caption, const QString& text)> message;
  // Opens a saved document with the desktop's default program; false when
  // nothing opened it.
  std::function<bool(const QString& path)> openDocument;
  // Lets the window handle its pending events.
  std::function<void()> yield;
};

// The desktop's clipboard, message boxes and default programs. When the
// environment names a log file in QUORVIL_SCRIVONA_LOG, messages and saved
// documents are written there instead of shown or opened (for tests that run
// the program on its own).
ScrivonaHooks DesktopScrivonaHooks();

class frmScrivona : public QWidget, private ConverterHost {
  Q_OBJECT

 public:
  explicit frmScrivona(ScrivonaHooks hooks, QWidget* parent = nullptr);

  // The start sequence: takes the request from the clipboard, clears it, shows
  // the window and converts the report. The caller ends the program afterwards.
  ConvertOutcome Start();

  // One tick of the one-second timer.
  void Tick();

  QString Title() const { return title_; }
  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Yield() override;
  void ShowMessage(const std::string& text) override;
  void OpenDocument(const std::string& path) override;

  ScrivonaHooks hooks_;
  QString title_;
  QString SavedCaption;
  int ProgressCount = 0;
  QElapsedTimer StartTime;
};

}  // namespace qv::wordconv
