// What the small job windows share: a fixed dialog owned by the main window
// (it stays above it, is not in the task bar and opens centred on it), its
// controls in the program's dialog font, a read-only report box for the check
// report, and buttons that Enter never presses by surprise.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <optional>
#include <string>

#include "jobrunner.h"
#include "numtext.h"
#include "shellservices.h"

namespace qv {

class frmRA2005;

// A box for one number, by the program's rule for number boxes (numberbox.h).
// Its whole text is selected when it gets the focus; when it loses the focus a
// number is shown in general form ("5.0" gives "5"), and any other text is
// refused, naming the box, and given the focus back.
class NumberBox : public QLineEdit {
 public:
  // `nameUtf8`: the caption the refusals name the box by; they are shown by `host`;
  // `rule`: the values the box takes.
  NumberBox(Host& host, const char* nameUtf8, QWidget* parent = nullptr, BoxNumberRule rule = {});
  // The box's number; nullopt after its refusal, and the caller takes nothing.
  std::optional<double> Take();
  // For a box whose number the job uses only while the box is enabled: an
  // enabled box is taken as Take does (nullopt after its refusal); a greyed one,
  // which the user cannot reach to put right, gives its number when it holds
  // one and `unused` otherwise, without a word.
  std::optional<double> TakeWhereUsed(double unused);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  Host& host_;
  QString name_;
  BoxNumberRule rule_;
};

// The deviation limit of datum points ("Độ lệch gh", millimetres): not below 0
// (0 is no limit), and no finer than the tenth of a millimetre the setting keeps
// and the report prints, so that the limit used is the one typed.
inline BoxNumberRule DeviationLimitRule() {
  BoxNumberRule r;
  r.min = 0;
  r.decimals = 1;
  return r;
}

class JobDialog : public QDialog {
  Q_OBJECT

 public:
  // widthTw x heightTw: the window's designed outer size in twips.
  JobDialog(ShellServices& shell, const char* name, int widthTw, int heightTw);

  QPlainTextEdit* txtReport = nullptr;

  // The report box's text (TCVN3 as shown, lines joined by CR LF).
  std::string ReportText() const;

 protected:
  QPushButton* Button(const char* name, const char* captionUtf8);
  QGroupBox* Frame(const char* name, const char* captionUtf8, bool bold);
  QRadioButton* Option(const char* name, const char* captionUtf8);
  QLabel* Label(const char* name, const char* captionUtf8);
  void MakeReportBox();
  void ShowReport(const std::string& tcvn3);
  // Runs `steps` on the main window's current data file, the check report
  // shown in this window's report box.
  JobOutcome RunOnDataFile(JobSteps steps);
  // The button that Esc presses; without one Esc does nothing. The focus may go
  // to it from a number box without the box's text being checked.
  void SetCancelButton(QPushButton* button);
  void keyPressEvent(QKeyEvent* event) override;
  // The designed size, or what the layout needs where the fonts are larger.
  void FixSize();

  ShellServices& shell_;

 private:
  QFont NormalFont() const;
  int widthTw_, heightTw_;
  QPushButton* cancel_ = nullptr;
};

// Brings the window that `slot` holds to the front, or, when it has been closed,
// makes a new one with `make` and shows it.
template <class W, class Make>
W* ShowOrRaise(QPointer<W>& slot, Make make) {
  if (!slot) {
    slot = make();
    slot->setAttribute(Qt::WA_DeleteOnClose);
  }
  slot->show();
  slot->raise();
  slot->activateWindow();
  return slot;
}

// Wires the menu items of the levelling dialogs and the horizontal design
// dialog of the main window. `drawNetworkDiagram` draws a checked design file;
// without it the design dialog has no "&Sơ đồ lưới" button.
void InstallJobDialogs(frmRA2005& window,
                       std::function<void(const std::string& path)> drawNetworkDiagram = {});

}  // namespace qv
