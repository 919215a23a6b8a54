// Texts of the layer, line-type and entity properties dialogs: TCVN3 inside, shown
// and typed as Unicode.
#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "tcvn3.h"

namespace qv::draw::layerdlg {

// A TCVN3 text for the screen.
inline QString Shown(std::string_view tcvn3) {
  return QString::fromStdString(Tcvn3ToUtf8(tcvn3));
}

// A caption of the source (UTF-8) as the program holds it, for the screen.
inline QString Caption(const char* utf8) { return Shown(T(utf8)); }

// A typed text in TCVN3 (normalised to NFC first). False when a character has no
// TCVN3 byte; `bad` then receives it.
inline bool Typed(const QString& typed, std::string& tcvn3, QString* bad = nullptr) {
  char32_t c = 0;
  tcvn3.clear();
  if (U32ToTcvn3(typed.normalized(QString::NormalizationForm_C).toStdU32String(), tcvn3, &c)) {
    return true;
  }
  if (bad) *bad = QString::fromUcs4(&c, 1);
  return false;
}

// The drawing's rule for names compared ignoring case: ASCII letters folded.
inline std::string FoldedName(std::string_view name) {
  std::string s(name);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace qv::draw::layerdlg
