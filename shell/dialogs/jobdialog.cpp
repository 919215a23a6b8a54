/*
 * Implements the number box, the base of the job dialogs and the menu wiring of the levelling and
 * horizontal design dialogs. NumberBox selects its text on focus and reformats or refuses it on
 * leaving, by the program's box-number rule. JobDialog makes named controls in its font, a report
 * box that shows TCVN3 text converted for display and reads it back as TCVN3, a runner that sends
 * the check report to that box, Esc through one cancel button, and a fixed size taken from the
 * designed twips. InstallJobDialogs keeps at most one window per menu item in a QPointer slot.
 */
#include "jobdialog.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "frmluoidocao.h"
#include "frmtkluoimatbang.h"
#include "mainwindow.h"
#include "numberbox.h"
#include "numtext.h"
#include "tcvn3.h"
#include "uihooks.h"
#include "uiparts.h"

namespace qv {

namespace {

// 15 twips to the pixel: a 4440-twip width is 296 pixels before the frame is taken off.
constexpr int kTwipsPerPixel = 15;
// The designed sizes are outer sizes; the client area is smaller by the
// window's borders and title bar.
constexpr int kFrameWidth = 6;
constexpr int kFrameHeight = 28;

}  // namespace

// ---------------------------------------------------------------------------
// Number box

NumberBox::NumberBox(Host& host, const char* nameUtf8, QWidget* parent, BoxNumberRule rule)
    : QLineEdit(parent), host_(host), name_(QString::fromUtf8(nameUtf8)), rule_(rule) {}

std::optional<double> NumberBox::Take() { return TakeBoxNumber(*this, name_, rule_, host_); }

// A disabled box is read quietly with the same rule; text that gives no number falls back to
// `unused`.
std::optional<double> NumberBox::TakeWhereUsed(double unused) {
  if (isEnabled()) return Take();
  const BoxNumber read = ReadTypedNumber(text(), rule_);
  return read ? read.value : unused;
}

void NumberBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // After the click that gave the focus has placed the caret.
  QTimer::singleShot(0, this, [this] {
    // The focus may have moved on before the timer fires; then nothing is selected.
    if (hasFocus()) selectAll();
  });
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A popup (the box's own context menu) takes the focus only for a moment.
  double v = 0;
  // v is set only when the text is accepted; it is then rewritten in general form, except while a
  // popup has taken the focus, when the text stays as typed.
  if (TakeBoxNumberOnLeaving(*this, name_, rule_, host_, event->reason(), v) &&
      event->reason() != Qt::PopupFocusReason)
    setText(QString::fromStdString(GeneralNumber(v)));
}

// ---------------------------------------------------------------------------
// Job dialog

JobDialog::JobDialog(ShellServices& shell, const char* name, int widthTw, int heightTw)
    : QDialog(shell.MainWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowCloseButtonHint |
                                      Qt::MSWindowsFixedSizeDialogHint),
      shell_(shell),
      widthTw_(widthTw),
      heightTw_(heightTw) {
  setObjectName(QString::fromLatin1(name));
  // Modeless: the main window stays usable while the dialog is open.
  setModal(false);
  setFont(MapFontFace(QStringLiteral("RO Zidu Ruvuv"), 9.75));
  setSizeGripEnabled(false);
}

QFont JobDialog::NormalFont() const {
  QFont f = font();
  f.setBold(false);
  return f;
}

QPushButton* JobDialog::Button(const char* name, const char* captionUtf8) {
  auto* b = new QPushButton(U(captionUtf8), this);
  b->setObjectName(QString::fromLatin1(name));
  // Neither auto-default nor default, so Enter in the dialog presses no button.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

QGroupBox* JobDialog::Frame(const char* name, const char* captionUtf8, bool bold) {
  auto* g = new QGroupBox(U(captionUtf8), this);
  g->setObjectName(QString::fromLatin1(name));
  QFont f = font();
  f.setBold(bold);
  g->setFont(f);
  return g;
}

QRadioButton* JobDialog::Option(const char* name, const char* captionUtf8) {
  auto* o = new QRadioButton(U(captionUtf8), this);
  o->setObjectName(QString::fromLatin1(name));
  o->setFont(NormalFont());
  return o;
}

QLabel* JobDialog::Label(const char* name, const char* captionUtf8) {
  auto* l = new QLabel(U(captionUtf8), this);
  l->setObjectName(QString::fromLatin1(name));
  l->setFont(NormalFont());
  return l;
}

void JobDialog::MakeReportBox() {
  txtReport = new QPlainTextEdit(this);
  txtReport->setObjectName(QStringLiteral("txtReport"));
  txtReport->setReadOnly(true);
  // No wrapping and both scroll bars always shown, so a long report line scrolls instead of
  // breaking.
  txtReport->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtReport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtReport->setFont(NormalFont());
  // Room for the three lines of a clean file's report.
  txtReport->setMinimumHeight(txtReport->horizontalScrollBar()->sizeHint().height() +
                              4 * txtReport->fontMetrics().lineSpacing() + 8);
}

void JobDialog::ShowReport(const std::string& tcvn3) {
  std::string text = tcvn3;
  // The box breaks lines at LF; a CR would show as a character of its own.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  // Tcvn3ToU32 turns the TCVN3 bytes into code points for display; ReportText turns them back.
  txtReport->setPlainText(QString::fromStdU32String(Tcvn3ToU32(text)));
}

JobOutcome JobDialog::RunOnDataFile(JobSteps steps) {
  // Replaces any showReport the caller set, so the report always lands in this window's box.
  steps.showReport = [this](const std::string& report) { ShowReport(report); };
  return RunJob(shell_, shell_.CurrentDataFile(), steps);
}

std::string JobDialog::ReportText() const {
  std::string out;
  const QStringList lines = txtReport->toPlainText().split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    std::string line;
    // A line with no TCVN3 form becomes a single '?', not dropped, so the number of lines stays
    // the same.
    if (!U32ToTcvn3(lines[i].toStdU32String(), line)) line.assign(1, '?');
    // CR LF goes only between lines, none after the last: the lines "a" and "b" give "a\r\nb".
    if (i > 0) out.append({'\r', '\n'});
    out.append(line);
  }
  return out;
}

void JobDialog::SetCancelButton(QPushButton* button) {
  cancel_ = button;
  // A null button clears cancel_, and then Esc does nothing.
  if (button) LeavesNumberBoxesUnchecked(*button);
}

void JobDialog::keyPressEvent(QKeyEvent* event) {
  // Only a bare Esc is taken; with a modifier it goes on to QDialog. It is accepted even without a
  // cancel button, so QDialog's own Esc never rejects and closes the window.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (cancel_) cancel_->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void JobDialog::FixSize() {
  // For a design of 4440 x 2385 twips: 296 - 6 by 159 - 28 gives 290 x 131 pixels.
  QSize size(widthTw_ / kTwipsPerPixel - kFrameWidth, heightTw_ / kTwipsPerPixel - kFrameHeight);
  // A layout that needs more, as with larger fonts, wins in each dimension on its own.
  if (layout()) size = size.expandedTo(layout()->minimumSize());
  // Never so narrow that the title bar cuts the caption.
  size.setWidth(std::max(size.width(), CaptionWidth(this)));
  setFixedSize(size);
}

// ---------------------------------------------------------------------------
// Menu wiring

void InstallJobDialogs(frmRA2005& w,
                       std::function<void(const std::string& path)> drawNetworkDiagram) {
  ShellServices& shell = w;
  w.SetJobHandler(frmRA2005::Job::LuoiDoCao,
                  [&shell, slot = QPointer<frmLuoiDoCao>()]() mutable {
                    ShowOrRaise(slot, [&shell] { return new frmLuoiDoCao(shell); });
                  });
  w.SetJobHandler(frmRA2005::Job::ThietKeLuoiDoCao,
                  [&shell, slot = QPointer<frmTKLuoiDoCao>()]() mutable {
                    ShowOrRaise(slot, [&shell] { return new frmTKLuoiDoCao(shell); });
                  });
  w.SetJobHandler(frmRA2005::Job::ThietKeLuoiMatBang,
                  [&shell, drawNetworkDiagram, slot = QPointer<frmTKLuoiMatBang>()]() mutable {
                    ShowOrRaise(slot, [&shell, &drawNetworkDiagram] {
                      return new frmTKLuoiMatBang(shell, drawNetworkDiagram);
                    });
                  });
}

}  // namespace qv
