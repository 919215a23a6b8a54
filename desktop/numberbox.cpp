#include "numberbox.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <string>

#include "uiparts.h"

namespace qv {

namespace {

// Counts the refusals of a box, so that a refusal waiting for the focus to settle
// knows whether the box has been refused since.
constexpr char kRefusals[] = "qvNumberRefusals";
// Set on the buttons that LeavesNumberBoxesUnchecked marks.
constexpr char kUnchecked[] = "qvLeavesNumberBoxesUnchecked";

void Refuse(QLineEdit& box, const QString& name, BoxNumberFault fault, const BoxNumberRule& rule,
            Host& host) {
  box.setProperty(kRefusals, box.property(kRefusals).toInt() + 1);
  std::string what;
  TypedBytes(QString::fromUtf8("Ô ") + name, what);  // a caption of the program's own
  host.ShowMessage(BoxNumberRefusal(what, fault, rule));
  // The message box may belong to another window (the main window's host), which
  // the window manager activates when the box closes: the box's own window comes
  // back to the front, or the focus set below would wait in an inactive window.
  box.activateWindow();
  box.setFocus(Qt::OtherFocusReason);
  box.selectAll();
}

}  // namespace

BoxNumber ReadTypedNumber(const QString& text, BoxNumberRule rule) {
  std::string bytes;
  if (!TypedBytes(text, bytes)) {
    // A character no TCVN3 byte stands for (a grouping space, a full-width or
    // Arabic-Indic digit, the minus sign U+2212) makes no number of the text.
    BoxNumber refused;
    refused.fault = BoxNumberFault::NotNumber;
    return refused;
  }
  return ReadBoxNumber(bytes, rule);
}

std::optional<double> TakeBoxNumber(QLineEdit& box, const QString& name, BoxNumberRule rule,
                                    Host& host) {
  const BoxNumber n = ReadTypedNumber(box.text(), rule);
  if (!n) {
    Refuse(box, name, n.fault, rule, host);
    return std::nullopt;
  }
  return n.value;
}

bool TakeBoxNumberOnLeaving(QLineEdit& box, const QString& name, BoxNumberRule rule,
                            Host& host, Qt::FocusReason reason, double& value) {
  const BoxNumber n = ReadTypedNumber(box.text(), rule);
  if (n) {
    value = n.value;
    return true;
  }
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
  const int refusals = box.property(kRefusals).toInt();
  const QString text = box.text();
  QPointer<QLineEdit> guard(&box);
  Host* h = &host;
  QTimer::singleShot(0, &box, [guard, name, rule, h, refusals, text] {
    if (!guard || guard->hasFocus() || guard->text() != text || !guard->isVisible() ||
        guard->property(kRefusals).toInt() != refusals)
      return;
    if (const QWidget* now = QApplication::focusWidget(); now && now->property(kUnchecked).toBool())
      return;
    Refuse(*guard, name, ReadTypedNumber(guard->text(), rule).fault, rule, *h);
  });
  return false;
}

void LeavesNumberBoxesUnchecked(QWidget& button) { button.setProperty(kUnchecked, true); }

}  // namespace qv
