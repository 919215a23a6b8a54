// TCVN3 (VN3) text: the system's texts are TCVN3 bytes inside; Unicode only at
// the screen and in documents. The byte-to-character map is a bijection on all
// 256 byte values, so text converted to Unicode and back is byte-identical.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// A byte that is no letter stands for the Latin-1 character of its value, or for the
// private-use character U+F700 + byte where that Latin-1 character is a Vietnamese
// letter (bytes 0xC0..0xC3, 0xCD, 0xD9, 0xDA, 0xE0) or a C1 control (0x80..0x9F).
// One byte to its Unicode code point; `upper` gives the capital form of the
// letters (the "H" faces show TCVN3 text in capitals) and upper-cases ASCII.
char32_t Tcvn3ToCodePoint(unsigned char byte, bool upper = false);
std::u32string Tcvn3ToU32(std::string_view tcvn3, bool upper = false);
std::string Tcvn3ToUtf8(std::string_view tcvn3, bool upper = false);

// Unicode back to TCVN3. Capitals with tone marks (which TCVN3 cannot hold) become
// the lower-case letter's byte. A character with no TCVN3 byte makes the call
// return false; `bad` (when given) receives the first such character and `out`
// holds the text converted so far. The caller normalises typed text to NFC first.
bool U32ToTcvn3(std::u32string_view text, std::string& out, char32_t* bad = nullptr);
bool Utf8ToTcvn3(std::string_view utf8, std::string& out, char32_t* bad = nullptr);

// Upper case of a TCVN3 text, byte by byte: ASCII letters and the seven letters
// TCVN3 has capitals for (ă â ê ô ơ ư đ) become capitals; every other letter, the
// toned vowels among them, keeps its small form, so no letter is ever lost.
std::string Tcvn3Upper(std::string_view tcvn3);

// A UTF-8 literal of the source turned into TCVN3; the literal must be convertible
// (std::logic_error otherwise). Malformed UTF-8 decodes to U+FFFD, which no byte
// stands for.
std::string T(std::string_view utf8);

// UTF-8 helpers.
std::u32string Utf8ToU32(std::string_view utf8);
std::string U32ToUtf8(std::u32string_view text);

}  // namespace qv
