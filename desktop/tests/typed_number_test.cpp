// Typed text becomes TCVN3 whole or not at all, and the rule of every number box
// reads that whole text: what is pasted from documents with characters TCVN3 has
// no byte for is refused, never read up to the first of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "numberbox.h"
#include "tcvn3.h"
#include "uiparts.h"

namespace qv {
namespace {

// Numbers as documents carry them, each read today as its part before the first
// character TCVN3 lacks.
const char* const kForeignNumbers[] = {
    "2\u202F345\u202F678.9",  // narrow no-break spaces grouping the digits
    "3\u2009000",             // a thin space
    "1\uFF12\uFF13",          // full-width digits
    "1\u0665",                // an Arabic-Indic digit
    "\u22125",                // the minus sign U+2212
    "2\u202F5",
    "1\uFF10000",
};

TEST(TypedNumber, ATextWithACharacterTcvn3LacksIsNoNumber) {
  const BoxNumberRule mayBeEmpty{BoxNumberKind::Real, true};
  for (const char* text : kForeignNumbers) {
    const QString typed = QString::fromUtf8(text);
    std::string bytes = "before";
    char32_t bad = 0;
    EXPECT_FALSE(TypedBytes(typed, bytes, &bad)) << text;
    EXPECT_EQ(bytes, "") << text;
    EXPECT_NE(bad, 0u) << text;
    for (const BoxNumberRule& rule : {BoxNumberRule{}, mayBeEmpty, BoxNumberRule{BoxNumberKind::Whole}})
      EXPECT_EQ(ReadTypedNumber(typed, rule).fault, BoxNumberFault::NotNumber) << text;
  }
  EXPECT_EQ(ReadTypedNumber(QStringLiteral(" 25.5 ")).value, 25.5);
  std::string bytes;
  EXPECT_TRUE(TypedBytes(QString::fromUtf8("Lưới Đ1"), bytes));
  EXPECT_EQ(bytes, T("Lưới Đ1"));
}

// A character is named as it shows; one that cannot be seen by its code.
TEST(TypedNumber, TheRefusalNamesTheCharacter) {
  const QString tail = QString::fromUtf8(" không có trong bảng mã TCVN3.");
  EXPECT_EQ(NoTcvn3Byte(U'\u20AC'), QString::fromUtf8("Ký tự \"\u20AC\" (U+20AC)") + tail);
  EXPECT_EQ(NoTcvn3Byte(U'\uFF12', QStringLiteral(" X")),
            QString::fromUtf8("Ký tự \"\uFF12\" (U+FF12) X") + tail);
  for (const char32_t unseen : {U'\u200B', U'\u202F', U'\u2009', U'\u2028', U'\u0085', U'\uFEFF'}) {
    const QString code = QStringLiteral("U+%1").arg(static_cast<uint>(unseen), 4, 16, QLatin1Char('0')).toUpper();
    EXPECT_EQ(NoTcvn3Byte(unseen), QString::fromUtf8("Ký tự ") + code + tail) << code.toStdString();
  }
}

struct MessageHost : Host {
  void ShowMessage(const std::string& text, const std::string& = {}) override { messages.push_back(text); }
  void SetProgress(int) override {}
  void SetIterationPanel(const std::string&) override {}
  std::vector<std::string> messages;
};

// Pasted as the user pastes: the box refuses the whole text, names itself, and
// keeps the text selected for mending.
TEST(TypedNumber, APastedNumberFromADocumentIsRefusedByTheBox) {
  QLineEdit box;
  box.show();
  MessageHost host;
  for (const char* text : kForeignNumbers) {
    host.messages.clear();
    box.clear();
    QApplication::clipboard()->setText(QString::fromUtf8(text));
    box.setFocus();
    box.paste();
    ASSERT_EQ(box.text(), QString::fromUtf8(text));
    EXPECT_FALSE(TakeBoxNumber(box, QStringLiteral("Hệ số"), {}, host)) << text;
    EXPECT_EQ(host.messages,
              std::vector<std::string>{BoxNumberRefusal(T("Ô Hệ số"), BoxNumberFault::NotNumber)});
    EXPECT_EQ(box.selectedText(), box.text());
  }
}

}  // namespace
}  // namespace qv
