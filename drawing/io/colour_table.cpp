#include "colour_table.h"

#include "jobinput.h"
#include "numtext.h"
#include "records.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv::draw {

std::string ColorTableBytes(const Palette& palette) {
  std::string bytes(kColorTableBytes, '\0');
  for (size_t k = 0; k < 256; ++k) {
    bytes[3 * k] = static_cast<char>(palette[k] & 0xFF);
    bytes[3 * k + 1] = static_cast<char>((palette[k] >> 8) & 0xFF);
    bytes[3 * k + 2] = static_cast<char>((palette[k] >> 16) & 0xFF);
  }
  return bytes;
}

std::string SaveColorTable(const std::string& path, const Palette& palette) {
  SaveFailure why;
  // Saved, the caller is still told of a copy of the file's earlier text that
  // an interrupted save left.
  if (WriteFileAtomic(path, ColorTableBytes(palette), &why)) return why.notice;
  return T("Không ghi được tệp bảng màu: ") + PathForMessage(path) + SaveFailureNote(why);
}

std::string ImportColorTable(const std::string& path, Palette& palette) {
  // Read as every data file is read: a pipe or a device under the name is
  // refused at once, never waited on or read without end, and a link followed
  // only where a save would follow it. A table takes 768 bytes (the bytes after
  // them are never looked at): a file of more than a megabyte is surely none.
  std::string bytes;
  if (ReadRefusal why; !ReadDataBytes(path, bytes, why, {kLargestColorTableFile, false}))
    return ReadRefusalMessage(path, why) + "\n" + T("Bảng màu không đổi.");
  if (bytes.size() < kColorTableBytes)
    return T("Tệp bảng màu ngắn hơn 768 byte, bảng màu không đổi: ") + PathForMessage(path);
  for (size_t k = 1; k < 256; ++k) {
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
    palette[k] = byte(3 * k) | (byte(3 * k + 1) << 8) | (byte(3 * k + 2) << 16);
  }
  return {};
}

BoxNumberRule ColorNumberRule() {
  BoxNumberRule r{BoxNumberKind::Whole};
  r.min = kColorByBlock;
  r.max = kColorByLayer;
  return r;
}

BoxNumberRule LayerColorNumberRule() {
  BoxNumberRule r{BoxNumberKind::Whole};
  r.min = 1;
  r.max = 255;
  return r;
}

std::optional<int32_t> ColorBoxWord(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  std::string word(text.substr(first, text.find_last_not_of(' ') - first + 1));
  for (char& c : word) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (word == "BY_LAYER") return kColorByLayer;
  if (word == "BY_BLOCK") return kColorByBlock;
  return std::nullopt;
}

std::optional<int32_t> ColorBoxNumber(std::string_view text) {
  if (const std::optional<int32_t> word = ColorBoxWord(text)) return word;
  const BoxNumber n = ReadBoxNumber(text, ColorNumberRule());
  if (!n) return std::nullopt;
  return static_cast<int32_t>(n.value);
}

std::string ColorBoxText(int32_t color) {
  if (color == kColorByLayer) return "BY_LAYER";
  if (color == kColorByBlock) return "BY_BLOCK";
  return std::to_string(color);
}

}  // namespace qv::draw
