/*
 * Builds the desktop's dialogs and system calls and hands them out as the callbacks of a UiHooks
 * value. DesktopUiHooks fills each callback with a lambda over Qt, so callers ask questions, pick
 * files, print or wait through the hooks without touching Qt. Message, question and input boxes
 * are all widened through a style sheet, so that a long caption over a short text stays whole.
 * FileDialogFilter turns a flat name|pattern list into Qt's filter syntax, and WaitWholeSeconds
 * backs the startup wait.
 */
#include "uihooks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <cmath>
#include <thread>

namespace qv {

namespace {

// Declared ahead because NewMessageBox, defined above it, already calls it.
void KeepCaptionWhole(QMessageBox& box);

}  // namespace

std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, const QString& caption,
                                           const QString& text) {
  // The box is returned unshown, so the caller decides when to exec it and owns it until then.
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                                           parent);
  KeepCaptionWhole(*box);
  return box;
}

std::unique_ptr<QInputDialog> NewInputBox(QWidget* parent, const QString& title,
                                          const QString& prompt, const QString& answer) {
  auto box = std::make_unique<QInputDialog>(parent);
  box->setWindowTitle(title);
  box->setLabelText(prompt);
  box->setTextValue(answer);
  // The box sizes itself by its prompt; a long caption must not be cut, so the
  // prompt's label is made wide enough.
  QFont f = box->font();
  f.setBold(true);
  // The sheet widens every QLabel in the dialog by the bold caption's width plus a fixed margin.
  box->setStyleSheet(QStringLiteral("QLabel { min-width: %1px; }")
                         .arg(QFontMetrics(f).horizontalAdvance(title) + 120));
  return box;
}

namespace {

// A message box as wide as its caption needs: the box sizes itself by its text
// alone, and a short text under a long caption would cut the caption.
void KeepCaptionWhole(QMessageBox& box) {
  QFont f = box.font();
  f.setBold(true);
  // A caption 200 px wide in bold gives the label a minimum width of 320 px.
  const int width = QFontMetrics(f).horizontalAdvance(box.windowTitle()) + 120;
  // The box fixes its own size from its text label: the label is made wide enough.
  box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: %1px; }").arg(width));
}

}  // namespace

QString UiHooks::ProgramFolder() const {
  // An empty programFolder falls back to the folder the running executable sits in.
  return programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
}

QString FileDialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  // The string "Text|*.txt|All|*.*" becomes "Text (*.txt);;All (*.*)". A trailing name without a
  // pattern fails the i + 1 test and is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
  return filters.join(QStringLiteral(";;"));
}

UiHooks DesktopUiHooks() {
  UiHooks h;
  // Qt's own file dialog matches the patterns without regard to case, as the
  // data files' extensions are written either way.
  h.openFileName = [](QWidget* parent, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), dir, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
  };
  h.saveFileName = [](QWidget* parent, const QString& dir, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, QString(), dir, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
  };
  h.printDialog = [](QWidget* parent, QPrinter& printer, bool hasSelection) {
    QPrintDialog dialog(&printer, parent);
    // Page ranges are never offered. Printing the selection is offered and preselected only when
    // the caller has one.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    dialog.setPrintRange(hasSelection ? QAbstractPrintDialog::Selection
                                      : QAbstractPrintDialog::AllPages);
    // True only on acceptance, and then the printer holds the settings the user chose.
    return dialog.exec() == QDialog::Accepted;
  };
  h.message = [](QWidget* parent, const QString& caption, const QString& text) {
    NewMessageBox(parent, caption, text)->exec();
  };
  h.question = [](QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // No is the default, so pressing Enter declines.
    box.setDefaultButton(QMessageBox::No);
    KeepCaptionWhole(box);
    return box.exec() == QMessageBox::Yes;
  };
  h.saveQuestion = [](QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // The three buttons get Vietnamese labels with accelerator keys. Their roles stay Save,
    // Discard and Cancel.
    box.button(QMessageBox::Save)->setText(QString::fromUtf8("&Ghi"));
    box.button(QMessageBox::Discard)->setText(QString::fromUtf8("&Không ghi"));
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf8("&Hủy"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    KeepCaptionWhole(box);
    const int answer = box.exec();
    if (answer == QMessageBox::Save) return SaveAnswer::Save;
    if (answer == QMessageBox::Discard) return SaveAnswer::Discard;
    // Escape, closing the box and any other result all count as Cancel.
    return SaveAnswer::Cancel;
  };
  h.inputText = [](QWidget* parent, const QString& title, const QString& prompt,
                   const QString& answer) -> std::optional<QString> {
    const auto box = NewInputBox(parent, title, prompt, answer);
    // A rejected box gives nullopt, so a cancel can be told apart from an accepted empty answer.
    if (box->exec() != QDialog::Accepted) return std::nullopt;
    return box->textValue();
  };
  h.startDetached = [](const QString& program) {
    // The program starts with no arguments and is not waited for. The result says only whether it
    // started.
    return QProcess::startDetached(program, QStringList());
  };
  h.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  h.startupWait = [](int seconds) { WaitWholeSeconds(seconds); };
  // The exit takes effect when control returns to the event loop, not at this call.
  h.endProgram = [] { QCoreApplication::exit(0); };
  return h;
}

void WaitWholeSeconds(int seconds) {
  using Clock = std::chrono::steady_clock;
  const auto wholeSeconds = [] {
    const double s = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    // Seconds since the steady clock's epoch, rounded to the nearest whole second.
    return std::nearbyint(s);
  };
  const double start = wholeSeconds();
  // Ends when the rounded reading reaches start + seconds, so the wait can be up to about a second
  // short. Started at 100.4 s with seconds = 2, it ends near 101.5 s. Zero or negative seconds
  // return at once, and the clock is polled every 10 ms.
  while (wholeSeconds() - start < seconds)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace qv
