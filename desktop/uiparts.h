// Small pieces the windows share: captions from the UTF-8 source texts, typed
// text as TCVN3 bytes and named menu items.
#pragma once

#include <QAction>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <QWidget>

#include <string>

#include "tcvn3.h"

namespace qv {

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Text typed on the screen as TCVN3 bytes, composed first; a character TCVN3
// lacks is left out (callers that must refuse one check with U32ToTcvn3 first).
inline std::string TypedBytes(const QString& text) {
  std::string out;
  Utf8ToTcvn3(text.normalized(QString::NormalizationForm_C).toStdString(), out);
  return out;
}

// An item added to `menu`, named `name` for the tests, with its shortcut when
// `key` is not empty.
inline QAction* MenuItem(QMenu* menu, const char* name, const char* captionUtf8,
                         const QKeySequence& key = QKeySequence()) {
  QAction* a = menu->addAction(U(captionUtf8));
  a->setObjectName(QString::fromLatin1(name));
  if (!key.isEmpty()) a->setShortcut(key);
  return a;
}

// The width a window needs for its whole caption in the title bar: the text in
// a bold face of the window's font, with room for the icon and the buttons.
inline int CaptionWidth(const QWidget* window) {
  QFont f = window->font();
  f.setBold(true);
  return QFontMetrics(f).horizontalAdvance(window->windowTitle()) + 120;
}

}  // namespace qv
