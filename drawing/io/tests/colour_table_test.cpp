/*
 * Tests the colour table file and the colour number box. A saved table is 768 bytes, three per
 * entry with red first, and import brings back entries 1..255 only. A short, empty, missing or
 * unnamed file gives a message and leaves the palette unchanged, and saving into a missing folder
 * reports an error. The number box accepts only whole numbers 0..256 or the by-layer and by-block
 * words, and round-trips with its text.
 */
#include "colour_table.h"

#include <gtest/gtest.h>

#include <fstream>

#include "drawing.h"
#include "test_support.h"
#include "textfile.h"

namespace qv::draw {
namespace {

using testing::TempDir;

Palette DefaultPalette() {
  Drawing d;
  d.SetDefaultPalette();
  return d.ColorPalette;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ColourTable, DefaultPaletteFileLayout) {
  TempDir dir;
  const std::string path = dir.File("chuan.tbl");
  ASSERT_EQ(SaveColorTable(path, DefaultPalette()), "");
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  // Entry k occupies offsets 3k..3k+2, so 256 entries of three bytes each fill 768 bytes and entry
  // 256 is not written.
  ASSERT_EQ(bytes.size(), 768u);
  // Entry 20 (255, 63, 0) at offsets 60..62, red first.
  EXPECT_EQ(bytes.substr(60, 3), std::string("\xFF\x3F\x00", 3));
  // Entry 1 (red) and entry 255 at the last record.
  EXPECT_EQ(bytes.substr(3, 3), std::string("\xFF\x00\x00", 3));
  const Palette p = DefaultPalette();
  // The palette value holds red in the low byte and blue in bits 16..23, matching the file's
  // red-first order.
  EXPECT_EQ(static_cast<uint8_t>(bytes[765]), p[255] & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[767]), (p[255] >> 16) & 0xFF);
}

TEST(ColourTable, SavedTableImportsEntries1To255Only) {
  TempDir dir;
  const std::string path = dir.File("mau.tbl");
  Palette saved{};
  // The multiplier spreads the entries over varied 24-bit colours, so a shifted or mis-ordered
  // import would not match.
  for (uint32_t k = 0; k < 257; ++k) saved[k] = (k * 2654435761u) & 0xFFFFFF;
  ASSERT_EQ(SaveColorTable(path, saved), "");
  // A file longer than a table: bytes past 768 are not read.
  WriteBytes(path, ColorTableBytes(saved) + std::string(30, '\x7F'));

  Palette p = DefaultPalette();
  const Palette before = p;
  ASSERT_EQ(ImportColorTable(path, p), "");
  // Entries 0 and 256 keep their defaults even though the file holds an entry 0.
  EXPECT_EQ(p[0], before[0]);
  EXPECT_EQ(p[256], before[256]);
  for (int k = 1; k <= 255; ++k) EXPECT_EQ(p[k], saved[k]) << k;
}

TEST(ColourTable, BadFileChangesNoEntry) {
  TempDir dir;
  WriteBytes(dir.File("short.tbl"), std::string(767, '\x11'));
  WriteBytes(dir.File("empty.tbl"), "");
  const std::string paths[] = {dir.File("short.tbl"), dir.File("empty.tbl"),
                               dir.File("missing.tbl"), dir.File("")};
  for (const std::string& path : paths) {
    Palette p = DefaultPalette();
    const Palette before = p;
    // Each failure must give a non-empty message and leave the whole palette equal to its earlier
    // copy.
    EXPECT_FALSE(ImportColorTable(path, p).empty()) << path;
    EXPECT_EQ(p, before) << path;
  }
}

TEST(ColourTable, SaveIntoMissingFolderSaysSo) {
  TempDir dir;
  EXPECT_FALSE(SaveColorTable(dir.File("no/such/folder/x.tbl"), DefaultPalette()).empty());
}

TEST(ColourTable, NumberBox) {
  struct Case {
    const char* text;
    std::optional<int32_t> number;  // nullopt: the box names no colour
  };
  // One whole number 0..256 or one of the words; nothing is rounded or read in part.
  const Case cases[] = {
      {"0", 0},                    {"0.4", std::nullopt}, {"255.5", std::nullopt},
      {"256.4", std::nullopt},     {"12abc", std::nullopt}, {"  by_layer ", 256},
      {" By_Block", 0},            {"BY_LAYER", 256},     {"1", 1},
      {"2.5", std::nullopt},       {"-3", std::nullopt},  {"", std::nullopt},
      {"BY LAYER", std::nullopt},  {"abc", std::nullopt}, {"1e2", 100},
      {"25,5", std::nullopt},      {"3abc", std::nullopt}, {"0.3", std::nullopt},
      {"255.6", std::nullopt},     {"256", 256},          {"257", std::nullopt},
  };
  // "1e2" reads as 100 because the whole text is one number; "25,5" and "2.5" fail because only
  // whole numbers are accepted.
  for (const Case& c : cases) EXPECT_EQ(ColorBoxNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(ColourTable, NumberBoxTextRoundTrips) {
  // Each number's text must parse back to the same number; 0 and 256 are written as words.
  for (int32_t n : {0, 1, 7, 255, 256}) EXPECT_EQ(ColorBoxNumber(ColorBoxText(n)), n);
  EXPECT_EQ(ColorBoxText(256), "BY_LAYER");
  EXPECT_EQ(ColorBoxText(0), "BY_BLOCK");
}

}  // namespace
}  // namespace qv::draw
