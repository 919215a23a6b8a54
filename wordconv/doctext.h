// Texts of a converted document. Reports arrive as TCVN3 bytes; a document holds
// Unicode. A text from a report that is not converted reaches the document as the
// characters the 8-bit code page (Windows-1252) gives its bytes, so its Vietnamese
// letters do not read as Vietnamese; a converted text holds the true letters.
#pragma once

#include <string>
#include <string_view>

namespace qv::wordconv {

// Report bytes as the 8-bit code page reads them. Bytes without a character in
// that code page give the C1 control of the same value; the map is one to one.
std::u32string CodePageToUnicode(std::string_view bytes);

// TCVN3 to Unicode: the letter bytes become Vietnamese letters, in capitals when
// `upper` is true (Ă Â Ê Ô Ơ Ư Đ are capitals either way); every other byte gives
// its code-page character, an ASCII letter upper-cased when `upper` is true.
// The result has one character per byte.
std::u32string Tcvn3ToUnicode(std::string_view tcvn3, bool upper);
// The same over a document text: each character that stands for a code-page
// byte is converted as that byte; a character beyond the code page (a letter
// converted before) is kept, or given its capital when `upper` is true.
std::u32string Tcvn3ToUnicode(std::u32string_view text, bool upper);

// A text on its way into the document: report bytes (any std::string or
// literal, read through the code page) or Unicode (a std::u32string, for
// instance from Tcvn3ToUnicode).
class DocText {
 public:
  DocText() = default;
  DocText(const char* bytes) : text_(CodePageToUnicode(bytes)) {}
  DocText(std::string_view bytes) : text_(CodePageToUnicode(bytes)) {}
  DocText(const std::string& bytes) : text_(CodePageToUnicode(bytes)) {}
  DocText(const char32_t* unicode) : text_(unicode) {}
  DocText(std::u32string unicode) : text_(std::move(unicode)) {}

  const std::u32string& Text() const { return text_; }
  bool empty() const { return text_.empty(); }
  bool operator==(const DocText&) const = default;

 private:
  std::u32string text_;
};

// UTF-8 of a document text (for tests and messages).
std::string ToUtf8(const std::u32string& text);

}  // namespace qv::wordconv
