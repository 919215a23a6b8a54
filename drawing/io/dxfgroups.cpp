/*
 * Reads DXF groups from bytes held in memory, as ASCII lines or in the binary layout, and maps
 * layer flag bits between DXF and the drawing. DetectReadingMode picks the mode from the sentinel.
 * Next hands each call to NextAscii, which takes a code line and then a value line through Line,
 * or to NextBinary, which takes a code byte (or 255 and a 16-bit code) and decodes the value by
 * BinaryValueType. On any failure pos_ moves to the end of the data, so every later call returns
 * false. A binary non-text value is a view of scratch_ and stays valid only until the next group
 * rewrites it.
 */
#include "dxfgroups.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "dxfnumber.h"

namespace qv::draw {

ReadingMode DetectReadingMode(std::string_view bytes) {
  return bytes.substr(0, kBinaryDxfSentinel.size()) == kBinaryDxfSentinel ? ReadingMode::Binary
                                                                           : ReadingMode::Ascii;
}

int DxfLayerBits(uint8_t layerFlags) {
  int bits = 0;
  if (layerFlags & kLayerFrozen) bits |= kDxfLayerFrozen;
  if (layerFlags & kLayerLocked) bits |= kDxfLayerLocked;
  return bits;
}

uint8_t LayerFlagsFromDxf(int64_t bits) {
  uint8_t flags = 0;
  if (bits & kDxfLayerFrozen) flags |= kLayerFrozen;
  if (bits & kDxfLayerLocked) flags |= kLayerLocked;
  return flags;
}

bool IsBinaryDxfOfR2000(std::string_view bytes, std::string* version) {
  // Needs the sentinel plus two bytes after the 22-byte start, so a binary file ending right after
  // its start is not reported as R2000.
  if (DetectReadingMode(bytes) != ReadingMode::Binary || bytes.size() < kBinaryDxfStart + 2) return false;
  const auto b0 = static_cast<uint8_t>(bytes[kBinaryDxfStart]);
  const auto b1 = static_cast<uint8_t>(bytes[kBinaryDxfStart + 1]);
  // The older layout starts "0" SECTION as one code byte and the text, or a
  // comment as 255 and the 16-bit code.
  if (!((b0 == 0 && b1 == 0) || (b0 == 0xE7 && b1 == 0x03))) return false;
  if (version) {
    version->clear();
    // The variable name, its zero end, then code 1 as a little-endian 16-bit number; the value
    // text follows up to a zero byte.
    constexpr std::string_view kVar("$ACADVER\0\x01\0", 11);
    const std::size_t at = bytes.substr(0, 4096).find(kVar);
    if (at != std::string_view::npos) {
      const std::string_view rest = bytes.substr(at + kVar.size());
      // find may give npos, so the min caps the value at 16 bytes; only characters from '0' to 'z'
      // are kept.
      const std::string_view v = rest.substr(0, std::min<std::size_t>(rest.find('\0'), 16));
      for (char c : v)
        if (c >= '0' && c <= 'z') *version += c;
    }
  }
  return true;
}

// Ranges are tested in order, so Chunk for 310–319 must come before the 300–369 text range, and
// 1004 before 1000–1009. Gaps such as 80–89 or 180–209 give None.
DxfValueType BinaryValueType(int code) {
  if (code < 0) return DxfValueType::None;
  if (code <= 9) return DxfValueType::Text;
  if (code <= 59) return DxfValueType::Real;
  if (code <= 79) return DxfValueType::Int16;
  if (code >= 90 && code <= 99) return DxfValueType::Int32;
  if (code == 100 || code == 102 || code == 105) return DxfValueType::Text;
  if (code >= 110 && code <= 149) return DxfValueType::Real;
  if (code >= 160 && code <= 169) return DxfValueType::Int64;
  if (code >= 170 && code <= 179) return DxfValueType::Int16;
  if (code >= 210 && code <= 239) return DxfValueType::Real;
  if (code >= 270 && code <= 289) return DxfValueType::Int16;
  if (code >= 290 && code <= 299) return DxfValueType::Bool;
  if (code >= 310 && code <= 319) return DxfValueType::Chunk;
  if (code >= 300 && code <= 369) return DxfValueType::Text;
  if (code >= 370 && code <= 389) return DxfValueType::Int16;
  if (code >= 390 && code <= 399) return DxfValueType::Text;
  if (code >= 400 && code <= 409) return DxfValueType::Int16;
  if (code >= 410 && code <= 419) return DxfValueType::Text;
  if (code >= 420 && code <= 429) return DxfValueType::Int32;
  if (code >= 430 && code <= 439) return DxfValueType::Text;
  if (code >= 440 && code <= 459) return DxfValueType::Int32;
  if (code >= 460 && code <= 469) return DxfValueType::Real;
  if (code >= 470 && code <= 479) return DxfValueType::Text;
  if (code == 999) return DxfValueType::Text;
  if (code == 1004) return DxfValueType::Chunk;
  if (code >= 1000 && code <= 1009) return DxfValueType::Text;
  if (code >= 1010 && code <= 1059) return DxfValueType::Real;
  if (code >= 1060 && code <= 1070) return DxfValueType::Int16;
  if (code == 1071) return DxfValueType::Int32;
  return DxfValueType::None;
}

DxfGroupReader::DxfGroupReader(std::string_view bytes, ReadingMode mode)
    : data_(bytes), mode_(mode) {
  // A buffer shorter than the start begins at its end, so the first Next returns false.
  if (mode_ == ReadingMode::Binary) pos_ = bytes.size() < kBinaryDxfStart ? bytes.size() : kBinaryDxfStart;
}

bool DxfGroupReader::Next(int& code, std::string_view& value) {
  return mode_ == ReadingMode::Ascii ? NextAscii(code, value) : NextBinary(code, value);
}

// The line excludes the LF and one CR before it; a last line with no LF runs to the end. For
// "0\r\nEOF", the first call gives "0" and leaves pos_ at 3, and the second gives "EOF".
bool DxfGroupReader::Line(std::string_view& line) {
  if (pos_ >= data_.size()) return false;
  const void* hit = std::memchr(data_.data() + pos_, '\n', data_.size() - pos_);
  std::size_t end = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data_.data()) : data_.size();
  std::size_t next = hit ? end + 1 : end;
  if (hit && end > pos_ && data_[end - 1] == '\r') --end;
  line = data_.substr(pos_, end - pos_);
  pos_ = next;
  ++line_;
  return true;
}

bool DxfGroupReader::NextAscii(int& code, std::string_view& value) {
  std::string_view codeLine;
  if (!Line(codeLine)) return false;
  std::size_t a = 0, b = codeLine.size();
  while (a < b && (codeLine[a] == ' ' || codeLine[a] == '\t')) ++a;
  while (b > a && (codeLine[b - 1] == ' ' || codeLine[b - 1] == '\t' || codeLine[b - 1] == '\r')) --b;
  int c = 0;
  const char* first = codeLine.data() + a;
  // from_chars takes no leading '+', so it is skipped: " +10 " reads as 10. The code must fill the
  // trimmed line and fit 16 bits.
  if (first < codeLine.data() + b && *first == '+') ++first;
  const auto res = std::from_chars(first, codeLine.data() + b, c);
  if (a == b || res.ec != std::errc() || res.ptr != codeLine.data() + b || c < -32768 || c > 32767) {
    // An empty code line is the normal end only when nothing but blanks and line ends follows;
    // otherwise it is an error.
    if (a == b && data_.find_first_not_of(" \t\r\n", pos_) == std::string_view::npos) {
      pos_ = data_.size();  // blank lines at the very end
      return false;
    }
    error_ = "line " + std::to_string(line_) + ": no group code";
    pos_ = data_.size();
    return false;
  }
  // A code line with no value line after it is a cut group.
  if (!Line(value)) {
    truncated_ = true;
    return false;
  }
  code = c;
  return true;
}

namespace {
template <typename V>
bool Take(std::string_view data, std::size_t& pos, V& v) {
  // pos never passes data.size(), so the subtraction cannot wrap; on a short read pos is left
  // unchanged.
  if (data.size() - pos < sizeof(V)) return false;
  std::memcpy(&v, data.data() + pos, sizeof(V));  // little-endian host
  pos += sizeof(V);
  return true;
}
}  // namespace

bool DxfGroupReader::NextBinary(int& code, std::string_view& value) {
  // Reset for each group, so NonFinite tells of the last group only.
  nonFinite_ = false;
  if (pos_ >= data_.size()) return false;
  uint8_t c8 = static_cast<uint8_t>(data_[pos_++]);
  int c = c8;
  // Marks the group as cut and jumps to the end, so later calls also return false.
  auto cut = [&] {
    truncated_ = true;
    pos_ = data_.size();
    return false;
  };
  // The two bytes after 255 form a signed code: FF E7 03 gives 999.
  if (c8 == 255) {
    int16_t c16;
    if (!Take(data_, pos_, c16)) return cut();
    c = c16;
  }
  switch (BinaryValueType(c)) {
    case DxfValueType::None:
      // Neither value nor pos_ changes, so the next byte is read as the next code.
      code = c;  // no value of its own: the value stays as it was
      return true;
    case DxfValueType::Text: {
      const void* z = std::memchr(data_.data() + pos_, 0, data_.size() - pos_);
      if (!z) return cut();
      const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(z) - data_.data());
      value = data_.substr(pos_, end - pos_);
      pos_ = end + 1;
      code = c;
      return true;
    }
    case DxfValueType::Real: {
      double d;
      if (!Take(data_, pos_, d)) return cut();
      // A NaN or infinity still yields text ("NaN" or "Inf"); the flag tells the caller.
      nonFinite_ = !std::isfinite(d);
      scratch_.clear();
      AppendDxfReal(scratch_, d);
      break;
    }
    case DxfValueType::Int16: {
      int16_t v;
      if (!Take(data_, pos_, v)) return cut();
      scratch_ = std::to_string(v);
      break;
    }
    case DxfValueType::Int32: {
      int32_t v;
      if (!Take(data_, pos_, v)) return cut();
      scratch_ = std::to_string(v);
      break;
    }
    case DxfValueType::Int64: {
      int64_t v;
      if (!Take(data_, pos_, v)) return cut();
      scratch_ = std::to_string(v);
      break;
    }
    case DxfValueType::Bool: {
      uint8_t v;
      if (!Take(data_, pos_, v)) return cut();
      scratch_ = std::to_string(v);
      break;
    }
    case DxfValueType::Chunk: {
      // One length byte, then that many bytes, each written as two hex digits: 1F A0 gives "1FA0".
      uint8_t n;
      if (!Take(data_, pos_, n)) return cut();
      if (data_.size() - pos_ < n) return cut();
      static const char hex[] = "0123456789ABCDEF";
      scratch_.clear();
      for (std::size_t k = 0; k < n; ++k) {
        const auto b = static_cast<uint8_t>(data_[pos_ + k]);
        scratch_ += hex[b >> 4];
        scratch_ += hex[b & 15];
      }
      pos_ += n;
      break;
    }
  }
  code = c;
  value = scratch_;
  return true;
}

}  // namespace qv::draw
