// The record layout of DWG files of release "AC1009", read with every offset and
// count checked against the file's bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::draw {

struct DwgTableDescriptor {
  int16_t entrySize = 0;
  int32_t entryCount = 0;
  int32_t firstEntry = 0;
};

struct DwgHeader {
  int32_t entitiesStart = 0, entitiesEnd = 0, blocksStart = 0, blocksEnd = 0;
  DwgTableDescriptor blocks, layers, styles, linetypes, views;
  double extMin[3] = {0, 0, 0}, extMax[3] = {0, 0, 0};
  double limMin[2] = {0, 0}, limMax[2] = {0, 0};
  bool nonFinite = false;  // an extent or limit is NaN or an infinity
};
inline constexpr std::size_t kDwgHeaderSize = 0xC8;

struct DwgBlockEntry {
  uint8_t flags = 0;
  std::string name;
};
struct DwgLinetypeEntry {
  uint8_t flags = 0;
  std::string name, description;
  uint8_t elementCount = 0;
  std::array<double, 13> dash{};
};
struct DwgLayerEntry {
  uint8_t flags = 0;
  std::string name;
  int16_t color = 0;
  int16_t linetype = 0;
};

// Bytes of each kind of table entry that the reader takes.
inline constexpr int kDwgBlockEntryBytes = 1 + 32;
inline constexpr int kDwgLinetypeEntryBytes = 1 + 32 + 2 + 48 + 1 + 1 + 8 + 13 * 8;
inline constexpr int kDwgLayerEntryBytes = 1 + 32 + 2 + 2 + 2;

// One entity record with the fields the reader uses; `has*` says whether an
// optional field was present.
struct DwgEntity {
  uint8_t kind = 0, flags = 0;
  int16_t length = 0, layer = 0, options = 0;
  int16_t color = 256, linetype = 0;
  double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
  bool hasZ = false;         // LINE, POINT: the record carries Z
  bool hasSecond = false;    // TEXT, ATTDEF, ATTRIB: second point
  double radius = 0, height = 0;
  std::string text, prompt, tag;
  uint8_t attribFlags = 0;
  bool hasRotation = false, hasWidth = false, hasH = false, hasV = false;
  double rotation = 0, widthFactor = 1;
  uint8_t hjust = 0, vjust = 0;
  int16_t blockNumber = 0;
  bool hasScaleX = false, hasScaleY = false, hasColumns = false, hasRows = false;
  bool hasColumnSpacing = false, hasRowSpacing = false;
  double scaleX = 1, scaleY = 1, columnSpacing = 0, rowSpacing = 0;
  uint8_t columns = 0, rows = 0;
  uint8_t polylineFlags = 0;
  bool nonFinite = false;  // a number the reader uses is NaN or an infinity
};

enum class DwgRecordStatus {
  Ok,
  BadLength,   // Length of 0 or less, or shorter than the record's own header
  PastEnd,     // the record starts or ends beyond the end of the file
  Overrun,     // its fields run past its Length
};

class DwgFile {
 public:
  explicit DwgFile(std::string_view bytes) : data_(bytes) {}
  std::size_t Size() const { return data_.size(); }
  // The version text up to its first zero byte begins with "AC1009".
  bool IsAC1009() const;
  // False when the file is shorter than its fixed header.
  bool ReadHeader(DwgHeader& h) const;
  // A table is readable when its entries (size at least `minEntry` bytes) lie in the
  // file; an empty table is readable.
  bool TableFits(const DwgTableDescriptor& t, int minEntry) const;
  // Entry d (1-based) of a table that fits.
  DwgBlockEntry BlockEntry(const DwgTableDescriptor& t, int d) const;
  DwgLinetypeEntry LinetypeEntry(const DwgTableDescriptor& t, int d) const;
  DwgLayerEntry LayerEntry(const DwgTableDescriptor& t, int d) const;
  // The entity record at p.
  DwgRecordStatus ReadEntity(std::size_t p, DwgEntity& e) const;

 private:
  std::string_view data_;
};

}  // namespace qv::draw
