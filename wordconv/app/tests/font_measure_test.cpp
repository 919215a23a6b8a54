// The converter's width measure against the face that renders its documents:
// every character a report can bring into a document must measure at least its
// advance in Times New Roman (or the metric-compatible face standing in for it),
// or a column fitted to its widest word would break that word.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QRawFont>
#include <QString>

#include <set>

#include "doctext.h"
#include "document.h"

namespace qv::wordconv {
namespace {

TEST(FontMeasure, NoCharacterOfAReportIsWiderThanItsMeasure) {
  // Every text a document holds: report bytes through the code page, and
  // TCVN3 converted with its case kept and in capitals.
  std::set<char32_t> chars;
  for (int b = 0x20; b < 0x100; ++b) {
    const std::string byte(1, static_cast<char>(b));
    for (const std::u32string& s : {CodePageToUnicode(byte), Tcvn3ToUnicode(byte, false), Tcvn3ToUnicode(byte, true)})
      chars.insert(s.begin(), s.end());
  }
  int checked = 0;
  for (const bool bold : {false, true}) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setBold(bold);
    const QString family = QFontInfo(font).family();
    if (family != QStringLiteral("Times New Roman") && family != QStringLiteral("Liberation Serif") &&
        family != QStringLiteral("Tinos"))
      GTEST_SKIP() << "no face with the measures of Times New Roman (got " << family.toStdString() << ")";
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    for (char32_t c : chars) {
      const QString text = QString::fromUcs4(&c, 1);
      const QList<quint32> glyphs = raw.glyphIndexesForString(text);
      if (glyphs.size() != 1 || glyphs[0] == 0) continue;  // shown by another face
      const double advance = raw.advancesForGlyphIndexes(glyphs)[0].x();
      EXPECT_GE(CharAdvance(c, bold) + 0.01, advance)
          << "U+" << std::hex << static_cast<unsigned>(c) << (bold ? " bold" : "");
      // Not far above either: a measure of one em for a letter would waste room.
      if (c > 0x20 && (QChar::isLetterOrNumber(c)))
        EXPECT_LE(CharAdvance(c, bold), advance + 60)
            << "U+" << std::hex << static_cast<unsigned>(c) << (bold ? " bold" : "");
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
}

}  // namespace
}  // namespace qv::wordconv
