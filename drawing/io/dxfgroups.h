// Groups of a DXF file, ASCII or binary, read one at a time from the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "drawing.h"

namespace qv::draw {

enum class ReadingMode { Ascii, Binary };

// IsDxfControl and BlankDxfControls (drawing.h): a DXF value line holds no control
// character; the writer puts a blank in place of each one.

// The 22-byte start of a binary DXF file: the sentinel with its line end and end marks.
inline constexpr std::string_view kBinaryDxfSentinel = "AutoCAD Binary DXF";
inline constexpr std::size_t kBinaryDxfStart = 22;

// Binary when the first 18 bytes are the sentinel; any other start (a shorter file
// included) is ASCII text.
ReadingMode DetectReadingMode(std::string_view bytes);

// A binary file of release R2000 or later writes every group code as a 16-bit number,
// which the binary reading here does not take. Recognised by its first group (code 0
// or a comment 999 as two bytes); `version` receives the $ACADVER value when the
// start of the file holds it.
bool IsBinaryDxfOfR2000(std::string_view bytes, std::string* version = nullptr);

// A layer's states as DXF keeps them: group 70 of a LAYER entry holds 1 frozen,
// 2 frozen in new viewports, 4 locked (16, 32 and 64 tell of external references and
// use); a layer that is off has a negative colour (group 62). An R12 DWG layer's
// flags byte holds the same bits. The drawing's own layer flags give the values
// another meaning (LayerFlag: 1 frozen, 2 locked, 4 on), so they are mapped, never
// copied.
inline constexpr int kDxfLayerFrozen = 1;
inline constexpr int kDxfLayerFrozenInNewViewports = 2;
inline constexpr int kDxfLayerLocked = 4;
// Group 70 of a LAYER entry for the drawing's layer flags: frozen and locked.
int DxfLayerBits(uint8_t layerFlags);
// The drawing's layer flags from a LAYER's group 70: frozen and locked. The file's
// other bits name no state of the drawing (a layer frozen in new viewports only is
// thawed here) and are passed over; whether the layer is on comes from its colour.
uint8_t LayerFlagsFromDxf(int64_t bits);

// How a binary value of a group code is stored, by the code's type range.
enum class DxfValueType { None, Text, Real, Int16, Int32, Int64, Bool, Chunk };
DxfValueType BinaryValueType(int code);

// Reads the groups of a DXF file held in memory. ASCII: a group-code line (a whole
// number, blanks around it ignored) and a value line taken whole; CR LF and LF both
// end a line. Binary (pre-R13 layout, from byte 22): a code byte, or 255 followed by
// a 16-bit code; the value by the code's type range: texts up to a zero byte,
// reals as 8-byte IEEE numbers given as decimal text with up to 15 significant
// digits, whole numbers as decimal text. A code of no known range reads no value and
// leaves the value as the previous group left it.
class DxfGroupReader {
 public:
  DxfGroupReader(std::string_view bytes, ReadingMode mode);

  // The next group; false at the end of the data or at a group that cannot be read
  // (the end inside a group, a code line that is no whole number), with Error() set
  // in the second case and Truncated() in the first when a group was cut.
  bool Next(int& code, std::string_view& value);

  bool Truncated() const { return truncated_; }
  // The last group was a binary real holding NaN or an infinity (its value text,
  // "NaN" or "Inf", reads as no number).
  bool NonFinite() const { return nonFinite_; }
  // Empty, or what made reading stop before the end of the data.
  const std::string& Error() const { return error_; }
  // Line number (ASCII) or byte offset (binary) reached.
  std::size_t Position() const { return mode_ == ReadingMode::Ascii ? line_ : pos_; }
  ReadingMode Mode() const { return mode_; }

 private:
  bool NextAscii(int& code, std::string_view& value);
  bool NextBinary(int& code, std::string_view& value);
  bool Line(std::string_view& line);

  std::string_view data_;
  ReadingMode mode_;
  std::size_t pos_ = 0;
  std::size_t line_ = 0;
  bool truncated_ = false;
  bool nonFinite_ = false;
  std::string error_;
  std::string scratch_;  // value text of a binary group
};

}  // namespace qv::draw
