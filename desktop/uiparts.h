// Small pieces the windows share: captions from the UTF-8 source texts, typed
// text as TCVN3 bytes, the refusal of a character TCVN3 lacks and named menu items.
#pragma once

#include <QAction>
#include <QChar>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <QWidget>

#include <string>

#include "tcvn3.h"

namespace qv {

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Text typed on the screen as TCVN3 bytes, composed first and converted whole:
// false when a character has no TCVN3 byte; `bad` (when given) then receives the
// first such character and `out` is left empty, so that no caller goes on with
// the part of the text before it.
inline bool TypedBytes(const QString& text, std::string& out, char32_t* bad = nullptr) {
  out.clear();
  char32_t first = 0;
  if (U32ToTcvn3(text.normalized(QString::NormalizationForm_C).toStdU32String(), out, &first))
    return true;
  out.clear();
  if (bad) *bad = first;
  return false;
}

// A character as a message names it: by its code ("U+200B"), after the character
// itself in quotes where it can be seen ("\"€\" (U+20AC)"); a space, a format or
// control character, a mark with nothing to stand on, an unassigned or private
// code cannot.
inline QString CharacterNamed(char32_t c) {
  bool visible = false;
  switch (QChar::category(static_cast<char32_t>(c))) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
      break;
    default:
      visible = true;
  }
  const QString code =
      QStringLiteral("U+") + QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
  if (!visible) return code;
  return QStringLiteral("\"") + QString::fromUcs4(&c, 1) + QStringLiteral("\" (") + code +
         QLatin1Char(')');
}

// The refusal of a character TCVN3 has no byte for: "Ký tự "…" không có trong
// bảng mã TCVN3.", `where` (" ở dòng 3, cột 4") standing after the character.
inline QString NoTcvn3Byte(char32_t c, const QString& where = {}) {
  return QString::fromUtf8("Ký tự ") + CharacterNamed(c) + where +
         QString::fromUtf8(" không có trong bảng mã TCVN3.");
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
