#include "tcvn3.h"

#include <array>
#include <stdexcept>
#include <unordered_map>

namespace qv {

namespace {

struct Letter {
  unsigned char byte;
  char32_t lower;
};

// The 74 letters of TCVN3. Bytes 0xA1..0xA7 hold the seven capitals TCVN3 has; the
// others hold lower-case letters, the tones of each vowel in the order grave, hook,
// tilde, acute, dot below.
constexpr Letter kLetters[] = {
    {0xA1, U'Ă'}, {0xA2, U'Â'}, {0xA3, U'Ê'}, {0xA4, U'Ô'}, {0xA5, U'Ơ'}, {0xA6, U'Ư'},
    {0xA7, U'Đ'}, {0xA8, U'ă'}, {0xA9, U'â'}, {0xAA, U'ê'}, {0xAB, U'ô'}, {0xAC, U'ơ'},
    {0xAD, U'ư'}, {0xAE, U'đ'},
    {0xB5, U'à'}, {0xB6, U'ả'}, {0xB7, U'ã'}, {0xB8, U'á'}, {0xB9, U'ạ'},
    {0xBB, U'ằ'}, {0xBC, U'ẳ'}, {0xBD, U'ẵ'}, {0xBE, U'ắ'}, {0xC6, U'ặ'},
    {0xC7, U'ầ'}, {0xC8, U'ẩ'}, {0xC9, U'ẫ'}, {0xCA, U'ấ'}, {0xCB, U'ậ'},
    {0xCC, U'è'}, {0xCE, U'ẻ'}, {0xCF, U'ẽ'}, {0xD0, U'é'}, {0xD1, U'ẹ'},
    {0xD2, U'ề'}, {0xD3, U'ể'}, {0xD4, U'ễ'}, {0xD5, U'ế'}, {0xD6, U'ệ'},
    {0xD7, U'ì'}, {0xD8, U'ỉ'}, {0xDC, U'ĩ'}, {0xDD, U'í'}, {0xDE, U'ị'},
    {0xDF, U'ò'}, {0xE1, U'ỏ'}, {0xE2, U'õ'}, {0xE3, U'ó'}, {0xE4, U'ọ'},
    {0xE5, U'ồ'}, {0xE6, U'ổ'}, {0xE7, U'ỗ'}, {0xE8, U'ố'}, {0xE9, U'ộ'},
    {0xEA, U'ờ'}, {0xEB, U'ở'}, {0xEC, U'ỡ'}, {0xED, U'ớ'}, {0xEE, U'ợ'},
    {0xEF, U'ù'}, {0xF1, U'ủ'}, {0xF2, U'ũ'}, {0xF3, U'ú'}, {0xF4, U'ụ'},
    {0xF5, U'ừ'}, {0xF6, U'ử'}, {0xF7, U'ữ'}, {0xF8, U'ứ'}, {0xF9, U'ự'},
    {0xFA, U'ỳ'}, {0xFB, U'ỷ'}, {0xFC, U'ỹ'}, {0xFD, U'ý'}, {0xFE, U'ỵ'},
};
static_assert(sizeof kLetters / sizeof kLetters[0] == 74);

// Unicode capital of a lower-case Vietnamese letter: Latin-1 letters lie 0x20 above
// their capitals; in the other blocks the capital comes just before its small letter.
constexpr char32_t CapitalOf(char32_t lower) { return lower < 0x100 ? lower - 0x20 : lower - 1; }

// A byte that is no letter stands for the Latin-1 character of the same value, unless
// that character is a Vietnamese letter itself (its capital or small form is the
// image of a letter byte, or a capital that typed text brings back to a letter byte):
// then it stands for the private-use character U+F700 + byte, so every byte has its
// own character. The C1 control bytes 0x80..0x9F take private-use characters too:
// a text view may break a line at U+0085.
constexpr char32_t kPrivateBase = 0xF700;

struct Tables {
  std::array<char32_t, 256> lower{};
  std::array<char32_t, 256> upper{};
  std::unordered_map<char32_t, unsigned char> reverse;

  Tables() {
    std::array<bool, 256> isLetter{};
    std::unordered_map<char32_t, bool> letterCodes;
    for (const Letter& l : kLetters) {
      isLetter[l.byte] = true;
      lower[l.byte] = l.lower;
      upper[l.byte] = l.byte <= 0xA7 ? l.lower : CapitalOf(l.lower);
      letterCodes[lower[l.byte]] = true;
      letterCodes[upper[l.byte]] = true;
    }
    for (int b = 0; b < 256; ++b) {
      if (isLetter[b]) continue;
      char32_t c = static_cast<char32_t>(b);
      if (b >= 0x80 && (b <= 0x9F || letterCodes.count(c))) c = kPrivateBase + static_cast<char32_t>(b);
      lower[b] = c;
      upper[b] = (b >= 'a' && b <= 'z') ? c - 0x20 : c;
    }
    reverse.reserve(512);
    for (int b = 0; b < 256; ++b) reverse.emplace(lower[b], static_cast<unsigned char>(b));
    // Capitals TCVN3 cannot hold fall back to their small letter; Ă..Đ keep their own byte.
    for (const Letter& l : kLetters) reverse.emplace(upper[l.byte], l.byte);
  }
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t Tcvn3ToCodePoint(unsigned char byte, bool upper) {
  const Tables& t = GetTables();
  return upper ? t.upper[byte] : t.lower[byte];
}

std::u32string Tcvn3ToU32(std::string_view tcvn3, bool upper) {
  const auto& map = upper ? GetTables().upper : GetTables().lower;
  std::u32string out;
  out.reserve(tcvn3.size());
  for (char c : tcvn3) out += map[static_cast<unsigned char>(c)];
  return out;
}

std::string Tcvn3ToUtf8(std::string_view tcvn3, bool upper) {
  const auto& map = upper ? GetTables().upper : GetTables().lower;
  std::string out;
  out.reserve(tcvn3.size() * 2);
  for (char c : tcvn3) AppendUtf8(out, map[static_cast<unsigned char>(c)]);
  return out;
}

bool U32ToTcvn3(std::u32string_view text, std::string& out, char32_t* bad) {
  const auto& reverse = GetTables().reverse;
  out.clear();
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const auto it = reverse.find(c);
    if (it == reverse.end()) {
      if (bad) *bad = c;
      return false;
    }
    out += static_cast<char>(it->second);
  }
  return true;
}

bool Utf8ToTcvn3(std::string_view utf8, std::string& out, char32_t* bad) {
  return U32ToTcvn3(Utf8ToU32(utf8), out, bad);
}

std::string Tcvn3Upper(std::string_view tcvn3) {
  std::string out(tcvn3);
  for (char& c : out) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
      c = static_cast<char>(b - 'a' + 'A');
    else if (b >= 0xA8 && b <= 0xAE)  // ă â ê ô ơ ư đ, seven places after their capitals
      c = static_cast<char>(b - 7);
  }
  return out;
}

std::string T(std::string_view utf8) {
  std::string out;
  char32_t bad = 0;
  if (!Utf8ToTcvn3(utf8, out, &bad))
    throw std::logic_error("text literal holds a character TCVN3 cannot encode: U+" +
                           std::to_string(static_cast<unsigned long>(bad)));
  return out;
}

std::u32string Utf8ToU32(std::string_view utf8) {
  // Malformed sequences (stray continuation bytes, overlong forms, surrogates, values
  // above U+10FFFF, truncated sequences) give U+FFFD, which no TCVN3 byte stands for.
  std::u32string out;
  out.reserve(utf8.size());
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    const unsigned char b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out += b0;
      ++i;
      continue;
    }
    int len = 0;
    char32_t c = 0, min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2, c = b0 & 0x1F, min = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3, c = b0 & 0x0F, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4, c = b0 & 0x07, min = 0x10000;
    if (len == 0) {
      out += 0xFFFD;
      ++i;
      continue;
    }
    int k = 1;
    for (; k < len && i + k < n; ++k) {
      const unsigned char b = static_cast<unsigned char>(utf8[i + k]);
      if ((b & 0xC0) != 0x80) break;
      c = (c << 6) | (b & 0x3F);
    }
    if (k < len || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += 0xFFFD;
      i += static_cast<size_t>(k);
      continue;
    }
    out += c;
    i += static_cast<size_t>(len);
  }
  return out;
}

std::string U32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace qv
