/*
 * Turns a face name used by the program into a QFont of an installed family. The trimmed,
 * lower-cased name picks an ordered list of candidate families and a style hint, and names ending
 * in "h" may also set all-capitals display. The first candidate found among the installed families
 * wins.
 */
#include "fontface.h"

#include <QFontDatabase>
#include <QStringList>

namespace qv {

QFont MapFontFace(const QString& face, double pointSize) {
  // Trimming and lower-casing let ".VnCourier NewH" and " .vncourier newh" take the same branch.
  const QString f = face.trimmed().toLower();
  QStringList candidates;
  QFont::StyleHint hint = QFont::AnyStyle;
  bool capitals = false;
  if (f.startsWith(QStringLiteral(".vncourier"))) {
    candidates = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                  QStringLiteral("Noto Sans Mono"), QStringLiteral("monospace")};
    hint = QFont::TypeWriter;
    capitals = f.endsWith(QLatin1Char('h'));
  } else if (f == QStringLiteral("ro zidu ruvuv") || f.startsWith(QStringLiteral(".vnarial"))) {
    candidates = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                  QStringLiteral("Noto Sans"), QStringLiteral("sans-serif")};
    hint = QFont::SansSerif;
    // "ro zidu ruvuv" never gets capitals; only ".vnarial…" names ending in "h" do.
    capitals = f.startsWith(QStringLiteral(".vnarial")) && f.endsWith(QLatin1Char('h'));
  } else if (f == QStringLiteral("elephant")) {
    candidates = {QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
                  QStringLiteral("Noto Serif"), QStringLiteral("serif")};
    hint = QFont::Serif;
  } else if (f.startsWith(QStringLiteral(".vn"))) {
    // Other TCVN3 faces of drawings (".VnTime", ".VnHelvetica", their "H" forms).
    const bool serif = f.contains(QStringLiteral("time"));
    candidates = serif ? QStringList{QStringLiteral("DejaVu Serif"), QStringLiteral("serif")}
                       : QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};
    hint = serif ? QFont::Serif : QFont::SansSerif;
    capitals = f.endsWith(QLatin1Char('h'));
  } else {
    // An unknown face is its own only candidate, so it is requested as named even when not
    // installed.
    candidates = {face};
  }
  const QStringList installed = QFontDatabase::families();
  // When no candidate is installed, the last one is used.
  QString family = candidates.back();
  for (const QString& c : candidates) {
    if (installed.contains(c, Qt::CaseInsensitive)) {
      family = c;
      break;
    }
  }
  QFont font(family);
  font.setStyleHint(hint);
  // A size of 0 or below keeps QFont's default size.
  if (pointSize > 0) font.setPointSizeF(pointSize);
  if (capitals) font.setCapitalization(QFont::AllUppercase);
  return font;
}

}  // namespace qv
