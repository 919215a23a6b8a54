#include "doctext.h"

#include "tcvn3.h"

namespace qv::wordconv {

namespace {

// Windows-1252 at 0x80..0x9F; the five bytes it leaves free keep their C1 control.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CodePageChar(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHighControls[b - 0x80];
  return b;
}

// The byte a code-page character stands for; false beyond the code page.
bool CodePageByte(char32_t c, unsigned char& b) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    b = static_cast<unsigned char>(c);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == c) {
      b = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// A TCVN3 letter byte: a small letter has a capital of its own; a capital
// (0xA1..0xA7) gives a Vietnamese letter, while a byte that is no letter keeps
// its Latin-1 character or a private-use one.
bool IsLetterByte(unsigned char b) {
  if (b < 0x80) return false;
  const char32_t c = Tcvn3ToCodePoint(b);
  if (Tcvn3ToCodePoint(b, true) != c) return true;
  return c != b && !(c >= 0xF700 && c <= 0xF7FF);
}

char32_t ConvertByte(unsigned char b, bool upper) {
  if (IsLetterByte(b)) return Tcvn3ToCodePoint(b, upper);
  if (upper && b >= 'a' && b <= 'z') return static_cast<char32_t>(b - 'a' + 'A');
  return CodePageChar(b);
}

// Capital of a Vietnamese letter beyond the code page; other characters unchanged.
char32_t CapitalOf(char32_t c) {
  std::string byte;
  if (!U32ToTcvn3(std::u32string_view(&c, 1), byte) || byte.size() != 1) return c;
  const auto b = static_cast<unsigned char>(byte[0]);
  if (!IsLetterByte(b) || Tcvn3ToCodePoint(b) != c) return c;
  return Tcvn3ToCodePoint(b, true);
}

}  // namespace

std::u32string CodePageToUnicode(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (char ch : bytes) out += CodePageChar(static_cast<unsigned char>(ch));
  return out;
}

std::u32string Tcvn3ToUnicode(std::string_view tcvn3, bool upper) {
  std::u32string out;
  out.reserve(tcvn3.size());
  for (char ch : tcvn3) out += ConvertByte(static_cast<unsigned char>(ch), upper);
  return out;
}

std::u32string Tcvn3ToUnicode(std::u32string_view text, bool upper) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    unsigned char b = 0;
    if (CodePageByte(c, b)) {
      out += ConvertByte(b, upper);
    } else {
      out += upper ? CapitalOf(c) : c;
    }
  }
  return out;
}

std::string ToUtf8(const std::u32string& text) { return U32ToUtf8(text); }

}  // namespace qv::wordconv
