// Writes DWG files of release "AC1009" from the record layout the reader takes, for
// tests and fuzzing seeds.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qv::draw::testing {

// Appends values to b in the host's byte order; each call returns the builder so calls can be
// chained.
struct Bytes {
  std::string b;
  template <typename V>
  Bytes& Put(V v) {
    char t[sizeof(V)];
    // memcpy reads v's bytes without alignment or aliasing concerns.
    std::memcpy(t, &v, sizeof(V));
    b.append(t, sizeof(V));
    return *this;
  }
  // U8 and I16 keep only the low 8 or 16 bits of the int they are given.
  Bytes& U8(int v) { return Put<uint8_t>(static_cast<uint8_t>(v)); }
  Bytes& I16(int v) { return Put<int16_t>(static_cast<int16_t>(v)); }
  Bytes& I32(int32_t v) { return Put<int32_t>(v); }
  Bytes& F64(double v) { return Put<double>(v); }
  Bytes& Fixed(const std::string& s, size_t n) {
    // The string is cut or padded with NULs to exactly n bytes: Fixed("AB", 4) gives 'A', 'B', 0,
    // 0.
    std::string t = s.substr(0, n);
    t.resize(n, '\0');
    b += t;
    return *this;
  }
  Bytes& Counted(const std::string& s) {
    // A 16-bit length comes first, then the bytes with no terminator: "B" becomes length 1
    // followed by 'B'.
    I16(static_cast<int>(s.size()));
    b += s;
    return *this;
  }
  Bytes& Raw(const std::string& s) {
    b += s;
    return *this;
  }
};

// One entity record: Kind, Flags, Length, Layer, Options, then `head` (the optional
// header fields the flags announce) and `body` (the kind's fields).
inline std::string DwgRecord(int kind, int flags, int layer, int options, const Bytes& head,
                             const Bytes& body, int lengthOverride = -1) {
  Bytes r;
  // The length counts the 8-byte record header plus head and body; an empty head with a body of
  // three doubles gives 32.
  const int length = static_cast<int>(8 + head.b.size() + body.b.size());
  // A non-negative lengthOverride is written in place of the computed length.
  r.U8(kind).U8(flags).I16(lengthOverride >= 0 ? lengthOverride : length).I16(layer).I16(options);
  r.b += head.b;
  r.b += body.b;
  return r.b;
}

struct DwgLtypeSpec {
  int flags = 0;
  std::string name, description;
  int elementCount = 0;
  // At most 13 dashes are written; missing ones are written as 0.
  std::vector<double> dashes;  // up to 13
};
struct DwgLayerSpec {
  int flags = 0;
  std::string name;
  int color = 7, linetype = 0;
};
struct DwgBlockSpec {
  int flags = 0;
  std::string name;
};

struct DwgSpec {
  std::string version = "AC1009";
  std::vector<DwgBlockSpec> blocks;
  std::vector<DwgLtypeSpec> linetypes;
  std::vector<DwgLayerSpec> layers;
  std::string blocksSection, entitiesSection;
  double extMin[3] = {0, 0, 0}, extMax[3] = {100, 50, 0};
  double limMin[2] = {0, 0}, limMax[2] = {420, 297};
};

// Each size is the sum of its fields' widths: 43 bytes for a block entry, 199 for a line type, 41
// for a layer.
inline constexpr int kBlockEntrySize = 1 + 32 + 2 + 1 + 2 + 1 + 2 + 2;
inline constexpr int kLtypeEntrySize = 1 + 32 + 2 + 48 + 1 + 1 + 8 + 13 * 8 + 2;
inline constexpr int kLayerEntrySize = 1 + 32 + 2 + 2 + 2 + 2;

// Header at 0, then the BLOCK, LAYER and LTYPE tables, the blocks section and the
// entities section.
inline std::string DwgFileBytes(const DwgSpec& s) {
  Bytes tables;
  // The header written below is exactly 200 bytes (0xC8), so the tables start right after it.
  const int32_t tablesAt = 0xC8;
  const int32_t blockAt = tablesAt;
  for (const auto& b : s.blocks) {
    // Only the flag and the name are set; the remaining 10 bytes of the entry are zeros.
    tables.U8(b.flags).Fixed(b.name, 32).Raw(std::string(kBlockEntrySize - 33, '\0'));
  }
  const int32_t layerAt = tablesAt + static_cast<int32_t>(tables.b.size());
  for (const auto& l : s.layers) {
    tables.U8(l.flags).Fixed(l.name, 32).I16(0).I16(l.color).I16(l.linetype).I16(0);
  }
  const int32_t ltypeAt = tablesAt + static_cast<int32_t>(tables.b.size());
  for (const auto& t : s.linetypes) {
    tables.U8(t.flags).Fixed(t.name, 32).I16(0).Fixed(t.description, 48).U8(0).U8(t.elementCount).F64(999);
    for (int k = 0; k < 13; ++k) tables.F64(k < static_cast<int>(t.dashes.size()) ? t.dashes[static_cast<size_t>(k)] : 0);
    tables.I16(0);
  }
  // The blocks section follows the tables directly, and the entities section follows the blocks.
  const int32_t blocksStart = tablesAt + static_cast<int32_t>(tables.b.size());
  const int32_t blocksEnd = blocksStart + static_cast<int32_t>(s.blocksSection.size());
  const int32_t entitiesStart = blocksEnd;
  const int32_t entitiesEnd = entitiesStart + static_cast<int32_t>(s.entitiesSection.size());

  Bytes h;
  h.Fixed(s.version, 12).Raw(std::string(8, '\0'));
  // The offsets are entities start and end, blocks start, a zero, blocks end and another zero.
  h.I32(entitiesStart).I32(entitiesEnd).I32(blocksStart).I32(0).I32(blocksEnd).I32(0);
  h.I16(kBlockEntrySize).I32(static_cast<int32_t>(s.blocks.size())).I32(blockAt);
  h.I16(kLayerEntrySize).I32(static_cast<int32_t>(s.layers.size())).I32(layerAt);
  // The STYLE and VIEW tables are written with no entries.
  h.I16(0).I32(0).I32(0);  // STYLE
  h.I16(kLtypeEntrySize).I32(static_cast<int32_t>(s.linetypes.size())).I32(ltypeAt);
  h.I16(0).I32(0).I32(0);  // VIEW
  h.I16(0);
  h.F64(0).F64(0).F64(0);
  for (double v : s.extMin) h.F64(v);
  for (double v : s.extMax) h.F64(v);
  for (double v : s.limMin) h.F64(v);
  for (double v : s.limMax) h.F64(v);
  // The pieces are joined with no gaps, so each offset computed above points at its section.
  return h.b + tables.b + s.blocksSection + s.entitiesSection;
}

}  // namespace qv::draw::testing
