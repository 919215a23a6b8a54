// Colour table files (.tbl) and the colour number box of the colour chooser.
// A colour table is raw bytes: 256 records of red, green, blue for palette entries
// 0..255, 768 bytes, no header.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numtext.h"

namespace qv::draw {

inline constexpr size_t kColorTableBytes = 768;
// The largest file read as a colour table.
inline constexpr off_t kLargestColorTableFile = off_t{1} << 20;
using Palette = std::array<uint32_t, 257>;  // R + 256 G + 65536 B

// The file's bytes for palette entries 0..255 (entry 256 is never stored).
std::string ColorTableBytes(const Palette& palette);
// Writes the palette as a colour table, replacing the whole file; empty on success,
// otherwise the message (TCVN3).
std::string SaveColorTable(const std::string& path, const Palette& palette);
// Reads records 1..255 into palette entries 1..255; entries 0 and 256 and anything
// past byte 768 are left alone. A file that cannot be read (one larger than
// kLargestColorTableFile among them) or is shorter than 768 bytes changes no entry. Empty on success, otherwise the message (TCVN3).
std::string ImportColorTable(const std::string& path, Palette& palette);

// The colour numbers the chooser's number box takes: the whole numbers 0 (by block)
// to 256 (by layer), by the rule of every number box.
BoxNumberRule ColorNumberRule();
// A layer's colour: 1 to 255. A layer has no layer or block to take its colour
// from, and a DXF layer holds a palette entry only (a negative one means off).
BoxNumberRule LayerColorNumberRule();
// The words of the box: BY_LAYER (256) and BY_BLOCK (0), any letter case, blanks
// around them allowed; nullopt for any other text.
std::optional<int32_t> ColorBoxWord(std::string_view text);
// The colour number the box's text stands for: one of its words, or one whole
// number the rule takes; nullopt otherwise.
std::optional<int32_t> ColorBoxNumber(std::string_view text);
// What the box shows for a colour number: "BY_LAYER", "BY_BLOCK" or the decimal.
std::string ColorBoxText(int32_t color);

}  // namespace qv::draw
