#include "dialog_text.h"

#include <QList>

#include "fontface.h"
#include "tcvn3.h"

namespace qv::draw {

QString Shown(std::string_view tcvn3) { return QString::fromStdString(Tcvn3ToUtf8(tcvn3)); }

std::string Typed(const QString& text) {
  std::string out;
  std::string one;
  for (const char32_t c : text.normalized(QString::NormalizationForm_C).toStdU32String()) {
    one.clear();
    if (U32ToTcvn3(std::u32string_view(&c, 1), one)) out += one;
  }
  return out;
}

QFont CommandDialogFont() { return MapFontFace(QStringLiteral("RO Zidu Ruvuv"), 8.25); }

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace qv::draw
