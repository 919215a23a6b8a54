// Small pieces the windows share: captions from the UTF-8 source texts and
// named menu items.
#pragma once

#include <QAction>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <QWidget>

namespace qv {

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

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
