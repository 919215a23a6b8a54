/*
 * Helpers shared by the drawing dialogs: converting between TCVN3 bytes and screen text, the
 * dialogs' font, and trimming blanks.
 */
#include "dialog_text.h"

#include <QList>

#include "fontface.h"
#include "tcvn3.h"
#include "uihooks.h"
#include "uiparts.h"

namespace qv::draw {

QString Shown(std::string_view tcvn3) { return QString::fromStdString(Tcvn3ToUtf8(tcvn3)); }

bool TakeTyped(const QString& text, QWidget* where, std::string& tcvn3) {
  char32_t bad = 0;
  if (TypedBytes(text, tcvn3, &bad)) return true;
  QWidget* window = where ? where->window() : nullptr;
  // With no widget the box has no parent and an empty title.
  NewMessageBox(window, window ? window->windowTitle() : QString(), NoTcvn3Byte(bad))->exec();
  if (where) {
    where->activateWindow();
    where->setFocus(Qt::OtherFocusReason);
  }
  return false;
}

QFont CommandDialogFont() { return MapFontFace(QStringLiteral("RO Zidu Ruvuv"), 8.25); }

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Empty or all-blank text gives the empty string; otherwise the text runs from the first
  // non-blank to the last, so "  a b\t" gives "a b".
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace qv::draw
