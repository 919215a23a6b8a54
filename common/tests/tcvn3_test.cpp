#include "tcvn3.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace qv {
namespace {

// The letters of TCVN3 by byte, written independently of the converter's table.
struct LetterRun {
  unsigned char first;
  const char* letters;  // UTF-8, one letter per consecutive byte from `first`
};
const LetterRun kRuns[] = {
    {0xA1, "ĂÂÊÔƠƯĐăâêôơưđ"},
    {0xB5, "àảãáạ"},
    {0xBB, "ằẳẵắ"},
    {0xC6, "ặầẩẫấậè"},
    {0xCE, "ẻẽéẹềểễếệìỉ"},
    {0xDC, "ĩíịò"},
    {0xE1, "ỏõóọồổỗốộờởỡớợù"},
    {0xF1, "ủũúụừửữứựỳỷỹýỵ"},
};

std::u32string AllLettersByByte(std::string& bytes) {
  std::u32string letters;
  for (const auto& run : kRuns) {
    const std::u32string l = Utf8ToU32(run.letters);
    for (size_t k = 0; k < l.size(); ++k) bytes += static_cast<char>(run.first + k);
    letters += l;
  }
  return letters;
}

TEST(Tcvn3, TheSeventyFourLetters) {
  std::string bytes;
  const std::u32string letters = AllLettersByByte(bytes);
  ASSERT_EQ(letters.size(), 74u);
  EXPECT_EQ(Tcvn3ToU32(bytes), letters);
  std::string back;
  ASSERT_TRUE(U32ToTcvn3(letters, back));
  EXPECT_EQ(back, bytes);
  // Exactly these high bytes change with the capital form, apart from Ă..Đ that are capitals.
  int changing = 0;
  for (int b = 0x80; b < 256; ++b)
    if (Tcvn3ToCodePoint(static_cast<unsigned char>(b)) != Tcvn3ToCodePoint(static_cast<unsigned char>(b), true))
      ++changing;
  EXPECT_EQ(changing, 67);
  for (int b = 0xA1; b <= 0xA7; ++b)
    EXPECT_EQ(Tcvn3ToCodePoint(static_cast<unsigned char>(b)), Tcvn3ToCodePoint(static_cast<unsigned char>(b), true));
}

TEST(Tcvn3, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::u32string u = Tcvn3ToU32(all);
  EXPECT_EQ(std::set<char32_t>(u.begin(), u.end()).size(), 256u);
  std::string back;
  ASSERT_TRUE(U32ToTcvn3(u, back));
  EXPECT_EQ(back, all);
  ASSERT_TRUE(Utf8ToTcvn3(Tcvn3ToUtf8(all), back));
  EXPECT_EQ(back, all);
  EXPECT_EQ(U32ToUtf8(u), Tcvn3ToUtf8(all));
}

TEST(Tcvn3, CapitalsComeBackToTheirLetters) {
  std::string bytes;
  AllLettersByByte(bytes);
  const std::string upper = Tcvn3ToUtf8(bytes, true);
  std::string back;
  ASSERT_TRUE(Utf8ToTcvn3(upper, back));
  ASSERT_EQ(back.size(), bytes.size());
  for (size_t k = 0; k < bytes.size(); ++k) {
    const unsigned char b = static_cast<unsigned char>(bytes[k]);
    // ă â ê ô ơ ư đ have capitals of their own in TCVN3; the rest fall back to the small letter.
    const unsigned char expected = (b >= 0xA8 && b <= 0xAE) ? b - 7 : b;
    EXPECT_EQ(static_cast<unsigned char>(back[k]), expected) << std::hex << int(b);
  }
}

TEST(Tcvn3, WordsBothWays) {
  const std::string ketQua = "K\xD5t qu\xB6";
  EXPECT_EQ(Tcvn3ToUtf8(ketQua), "Kết quả");
  EXPECT_EQ(Tcvn3ToUtf8(ketQua, true), "KẾT QUẢ");
  EXPECT_EQ(Tcvn3ToUtf8("\xAE"), "đ");
  EXPECT_EQ(Tcvn3ToUtf8("\xAE", true), "Đ");
  EXPECT_EQ(Tcvn3ToUtf8("\xA7"), "Đ");
  EXPECT_EQ(Tcvn3ToUtf8("\xA7", true), "Đ");
  EXPECT_EQ(Tcvn3ToUtf8("abc 1|2", false), "abc 1|2");
  EXPECT_EQ(Tcvn3ToUtf8("abc 1|2", true), "ABC 1|2");
  EXPECT_EQ(Tcvn3ToUtf8(""), "");
  EXPECT_EQ(T("Kết quả"), ketQua);
  EXPECT_EQ(T("KẾT"), "K\xD5T");
  EXPECT_EQ(T("Đường"), "\xA7\xAD\xEAng");
  // Latin-1 capitals that are Vietnamese letters belong to the letter bytes.
  EXPECT_EQ(T("ÀÁÂÃÍÙÚà"), "\xB5\xB8\xA2\xB7\xDD\xEF\xF3\xB5");
}

TEST(Tcvn3, RefusesCharactersWithoutAByte) {
  struct Case {
    const char* utf8;
    char32_t bad;
    const char* before;
  } cases[] = {
      {"ab中c", U'中', "ab"},
      {"xß", U'ß', "x"},       // byte 0xDF is the letter ò
      {"ä", U'ä', ""},
      {"1 €", U'€', "1 "},
      {"a\xFF", 0xFFFD, "a"},  // malformed UTF-8
      {"\xC0\xAF", 0xFFFD, ""}, // overlong form of "/"
  };
  for (const auto& c : cases) {
    std::string out;
    char32_t bad = 0;
    EXPECT_FALSE(Utf8ToTcvn3(c.utf8, out, &bad)) << c.utf8;
    EXPECT_EQ(bad, c.bad) << c.utf8;
    EXPECT_EQ(out, c.before) << c.utf8;
  }
  EXPECT_THROW(T("中"), std::logic_error);
}

// Upper case never loses a letter: each of the 74 letters becomes its capital
// where TCVN3 has one and stays as it is where it has none; ASCII letters become
// capitals and every other byte stays.
TEST(Tcvn3, UpperCaseKeepsEveryLetter) {
  std::string bytes;
  const std::u32string letters = AllLettersByByte(bytes);
  const std::u32string small = U"ăâêôơưđ", capital = U"ĂÂÊÔƠƯĐ";
  std::set<unsigned char> letterBytes(bytes.begin(), bytes.end());
  for (size_t k = 0; k < letters.size(); ++k) {
    const size_t pos = small.find(letters[k]);
    const char32_t expected = pos == std::u32string::npos ? letters[k] : capital[pos];
    const std::string upper = Tcvn3Upper(bytes.substr(k, 1));
    ASSERT_EQ(upper.size(), 1u) << k;
    EXPECT_EQ(Tcvn3ToU32(upper), std::u32string(1, expected)) << U32ToUtf8(std::u32string(1, letters[k]));
  }
  for (int b = 0; b < 256; ++b) {
    if (letterBytes.count(static_cast<unsigned char>(b))) continue;
    const char c = static_cast<char>(b);
    const char expected = b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : c;
    EXPECT_EQ(Tcvn3Upper(std::string(1, c)), std::string(1, expected)) << b;
  }
  EXPECT_EQ(Tcvn3Upper(T("Lớp mới dài hơn ba mươi mốt ký tự nữa nhé")),
            T("LớP MớI DàI HƠN BA MƯƠI MốT Ký Tự NữA NHé"));
}

TEST(Utf8, FourByteCharactersRoundTrip) {
  const std::string s = "a\xF0\x9F\x98\x80z";
  const std::u32string u = Utf8ToU32(s);
  EXPECT_EQ(u, (std::u32string{U'a', 0x1F600, U'z'}));
  EXPECT_EQ(U32ToUtf8(u), s);
}

}  // namespace
}  // namespace qv
