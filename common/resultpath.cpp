#include "resultpath.h"

#include "tcvn3.h"

namespace qv {

namespace {

// Length of the valid UTF-8 sequence at `s[i]` and its code point; 0 when the
// bytes there are no valid sequence.
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t len = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Capital of a Vietnamese letter, found through the TCVN3 table; other
// characters are returned unchanged.
char32_t VietnameseUpper(char32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 'a' + 'A' : cp;
  std::string byte;
  if (!U32ToTcvn3(std::u32string_view(&cp, 1), byte) || byte.size() != 1) return cp;
  const auto b = static_cast<unsigned char>(byte[0]);
  // Only a letter's own code point is raised: a byte that is no letter maps to
  // the same character either way.
  if (Tcvn3ToCodePoint(b) != cp) return cp;
  return Tcvn3ToCodePoint(b, true);
}

}  // namespace

std::string UpperFileName(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const size_t len = DecodeOne(utf8, i, cp);
    if (len == 0) {
      out += utf8[i++];
      continue;
    }
    const char32_t up = VietnameseUpper(cp);
    if (up == cp) {
      out.append(utf8.substr(i, len));
    } else {
      out += U32ToUtf8(std::u32string_view(&up, 1));
    }
    i += len;
  }
  return out;
}

std::string PathForMessage(std::string_view utf8Path) {
  std::string out;
  for (size_t i = 0; i < utf8Path.size();) {
    char32_t cp = 0;
    size_t len = DecodeOne(utf8Path, i, cp);
    std::string byte;
    if (len == 0) {
      len = 1;
      out += '?';
    } else if (U32ToTcvn3(std::u32string_view(&cp, 1), byte)) {
      out += byte;
    } else {
      out += '?';
    }
    i += len;
  }
  return out;
}

ResultPathResult ResultPath(std::string_view inputPath, std::string_view ext) {
  ResultPathResult r;
  const size_t slash = inputPath.rfind('/');
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view name = inputPath.substr(nameStart);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    r.Message = T("Tên tệp không có phần mở rộng: ") + PathForMessage(inputPath);
    return r;
  }
  std::string path(inputPath.substr(0, nameStart));
  std::string newName(name.substr(0, dot + 1));
  newName += ext;
  path += UpperFileName(newName);
  if (path == inputPath) {
    r.Message = T("Tệp kết quả trùng với tệp dữ liệu: ") + PathForMessage(inputPath);
    return r;
  }
  r.Path = std::move(path);
  return r;
}

}  // namespace qv
