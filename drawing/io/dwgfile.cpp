/*
 * Reads the header, the block, linetype and layer table entries and the entity records of an
 * AC1009 drawing held in memory. Every read goes through a Cursor bounded to a window of the
 * bytes. A read past that window yields zeros or empty text and leaves the cursor bad for good, so
 * each reader parses straight through and checks Bad and NonFinite once at the end. Table entries
 * lie at firstEntry plus (d - 1) times entrySize, and TableFits checks that they lie in the file.
 */
#include "dwgfile.h"

#include <cmath>
#include <cstring>

namespace qv::draw {

namespace {

// Reads little-endian values from a window of the file; a read past the window's
// end marks the cursor bad and gives zeros.
class Cursor {
 public:
  Cursor(std::string_view data, std::size_t pos, std::size_t end) : d_(data), p_(pos), end_(end) {
    if (end_ > d_.size()) end_ = d_.size();
    // A start past the window makes the cursor bad at once; otherwise p_ <= end_ holds, so end_ -
    // p_ in each read cannot wrap.
    if (p_ > end_) bad_ = true;
  }
  bool Bad() const { return bad_; }
  // A double read by F64 was NaN or an infinity.
  bool NonFinite() const { return nonFinite_; }
  std::size_t Pos() const { return p_; }
  template <typename V>
  V Get() {
    V v{};
    if (bad_ || end_ - p_ < sizeof(V)) {
      bad_ = true;
      return v;
    }
    std::memcpy(&v, d_.data() + p_, sizeof(V));
    p_ += sizeof(V);
    return v;
  }
  uint8_t U8() { return Get<uint8_t>(); }
  int16_t I16() { return Get<int16_t>(); }
  int32_t I32() { return Get<int32_t>(); }
  double F64() {
    const double v = Get<double>();
    if (!std::isfinite(v)) nonFinite_ = true;
    return v;
  }
  // A double the reader does not use.
  void SkipF64() { Skip(8); }
  void Skip(std::size_t n) {
    if (bad_ || end_ - p_ < n) {
      bad_ = true;
      return;
    }
    p_ += n;
  }
  // A fixed-size text up to its first zero byte.
  std::string Fixed(std::size_t n) {
    if (bad_ || end_ - p_ < n) {
      bad_ = true;
      return {};
    }
    std::string_view s = d_.substr(p_, n);
    p_ += n;
    // The cursor always moves n bytes; the text stops at the first zero, or keeps all n bytes when
    // there is none.
    return std::string(s.substr(0, s.find('\0')));
  }
  // A byte count (Int16), then that many bytes.
  std::string Counted() {
    const int16_t n = I16();
    // A count of zero or less gives an empty text and consumes only the two count bytes.
    if (n <= 0) return {};
    if (bad_ || end_ - p_ < static_cast<std::size_t>(n)) {
      bad_ = true;
      return {};
    }
    std::string s(d_.substr(p_, static_cast<std::size_t>(n)));
    p_ += static_cast<std::size_t>(n);
    return s;
  }

 private:
  std::string_view d_;
  std::size_t p_, end_;
  bool bad_ = false;
  bool nonFinite_ = false;
};

DwgTableDescriptor Descriptor(Cursor& c) {
  DwgTableDescriptor t;
  t.entrySize = c.I16();
  t.entryCount = c.I32();
  t.firstEntry = c.I32();
  return t;
}

std::size_t EntryOffset(const DwgTableDescriptor& t, int d) {
  // Entry 1 is at firstEntry: with firstEntry 1000 and entrySize 40, entry 3 starts at 1080.
  return static_cast<std::size_t>(t.firstEntry) + static_cast<std::size_t>(d - 1) * static_cast<std::size_t>(t.entrySize);
}

}  // namespace

bool DwgFile::IsAC1009() const {
  std::string_view v = data_.substr(0, 12);
  v = v.substr(0, v.find('\0'));
  return v.substr(0, 6) == "AC1009";
}

bool DwgFile::ReadHeader(DwgHeader& h) const {
  // From offset 0x14 come four section offsets with two 4-byte gaps, five 10-byte descriptors and
  // 26 skipped bytes. The extents and limits then end at byte 200 (kDwgHeaderSize), so a shorter
  // file makes the cursor bad.
  Cursor c(data_, 0x14, data_.size());
  h.entitiesStart = c.I32();
  h.entitiesEnd = c.I32();
  h.blocksStart = c.I32();
  c.Skip(4);
  h.blocksEnd = c.I32();
  c.Skip(4);
  h.blocks = Descriptor(c);
  h.layers = Descriptor(c);
  h.styles = Descriptor(c);
  h.linetypes = Descriptor(c);
  h.views = Descriptor(c);
  c.Skip(2 + 3 * 8);
  for (double& v : h.extMin) v = c.F64();
  for (double& v : h.extMax) v = c.F64();
  for (double& v : h.limMin) v = c.F64();
  for (double& v : h.limMax) v = c.F64();
  h.nonFinite = c.NonFinite();
  return !c.Bad();
}

bool DwgFile::TableFits(const DwgTableDescriptor& t, int minEntry) const {
  // A negative count fails; zero entries fit wherever they point.
  if (t.entryCount <= 0) return t.entryCount == 0;
  if (t.entrySize < minEntry || t.firstEntry < 0) return false;
  // The last entry needs only minEntry bytes, all a reader takes; 64 bits keep the sum from
  // overflowing. firstEntry 1000, count 3, size 40 and minEntry 33 need 1113 bytes.
  const uint64_t end = static_cast<uint64_t>(t.firstEntry) +
                       static_cast<uint64_t>(t.entryCount - 1) * static_cast<uint64_t>(t.entrySize) +
                       static_cast<uint64_t>(minEntry);
  return end <= data_.size();
}

DwgBlockEntry DwgFile::BlockEntry(const DwgTableDescriptor& t, int d) const {
  Cursor c(data_, EntryOffset(t, d), data_.size());
  DwgBlockEntry e;
  e.flags = c.U8();
  e.name = c.Fixed(32);
  return e;
}

DwgLinetypeEntry DwgFile::LinetypeEntry(const DwgTableDescriptor& t, int d) const {
  Cursor c(data_, EntryOffset(t, d), data_.size());
  DwgLinetypeEntry e;
  e.flags = c.U8();
  e.name = c.Fixed(32);
  c.Skip(2);
  e.description = c.Fixed(48);
  c.Skip(1);
  e.elementCount = c.U8();
  c.SkipF64();  // pattern length: computed from the dashes instead
  // All 13 dashes are read whatever elementCount says.
  for (double& v : e.dash) v = c.F64();
  return e;
}

DwgLayerEntry DwgFile::LayerEntry(const DwgTableDescriptor& t, int d) const {
  Cursor c(data_, EntryOffset(t, d), data_.size());
  DwgLayerEntry e;
  e.flags = c.U8();
  e.name = c.Fixed(32);
  c.Skip(2);
  e.color = c.I16();
  e.linetype = c.I16();
  return e;
}

DwgRecordStatus DwgFile::ReadEntity(std::size_t p, DwgEntity& e) const {
  // Cleared first, so every status leaves unread fields at their defaults (colour 256, scales 1).
  e = DwgEntity{};
  if (p >= data_.size()) return DwgRecordStatus::PastEnd;
  Cursor head(data_, p, data_.size());
  e.kind = head.U8();
  e.flags = head.U8();
  e.length = head.I16();
  if (head.Bad()) return DwgRecordStatus::PastEnd;
  // Shorter than 8 covers zero and negative lengths.
  if (e.length < 8) return DwgRecordStatus::BadLength;
  const std::size_t end = p + static_cast<std::size_t>(e.length);
  if (end > data_.size()) return DwgRecordStatus::PastEnd;

  // The body cursor ends at the record's Length, so a field running past it gives Overrun instead
  // of reading the next record.
  Cursor c(data_, p + 4, end);
  e.layer = c.I16();
  e.options = c.I16();
  // Through uint16 the option bits stay in 0..65535 without sign extension.
  const int opt = static_cast<uint16_t>(e.options);
  if (e.flags & 1) e.color = c.I16();
  uint8_t extra = 0;
  if (e.flags & 64) extra = c.U8();
  if (extra & 2) c.Skip(8);
  if (e.flags & 2) e.linetype = c.I16();
  // Bit 4 adds a double only for kinds above 2 other than 22; on kinds 1 and 2 the switch reads it
  // as points without Z. These checks follow the record's field order, so none may be moved.
  if ((e.flags & 4) && e.kind > 2 && e.kind != 22) c.SkipF64();
  if (e.flags & 8) c.SkipF64();
  if (e.flags & 32) c.Skip(c.U8());
  if (extra & 4) c.Skip(2);

  auto text_options = [&](bool attdef_order) {
    // ATTDEF and ATTRIB share their optional fields; TEXT has its own order.
    if (!attdef_order) {
      if (opt & 1) e.hasRotation = true, e.rotation = c.F64();
      if (opt & 2) e.hasWidth = true, e.widthFactor = c.F64();
      if (opt & 4) c.SkipF64();
      if (opt & 8) c.U8();
      if (opt & 16) c.U8();
      if (opt & 32) e.hasH = true, e.hjust = c.U8();
      if (opt & 64) e.hasSecond = true, e.p2[0] = c.F64(), e.p2[1] = c.F64();
      if (opt & 256) e.hasV = true, e.vjust = c.U8();
      return;
    }
    if (opt & 1) e.hasV = true, e.vjust = c.U8();
    if (opt & 2) e.hasRotation = true, e.rotation = c.F64();
    if (opt & 4) c.SkipF64();
    if (opt & 8) c.SkipF64();
    if (opt & 16) c.U8();
    if (opt & 32) c.U8();
    if (opt & 64) e.hasH = true, e.hjust = c.U8();
    if (opt & 128) e.hasSecond = true, e.p2[0] = c.F64(), e.p2[1] = c.F64();
    if (opt & 256) c.Skip(24);
    if (opt & 512) c.SkipF64();
  };

  switch (e.kind) {
    case 1:
    case 2: {
      const bool flat = e.flags & 4;
      e.hasZ = !flat;
      e.p1[0] = c.F64(), e.p1[1] = c.F64();
      if (!flat) e.p1[2] = c.F64();
      if (e.kind == 1) {
        e.p2[0] = c.F64(), e.p2[1] = c.F64();
        if (!flat) e.p2[2] = c.F64();
      }
      if (opt & 1) c.Skip(24);
      if (opt & 2) c.SkipF64();
      break;
    }
    case 3:
      e.p1[0] = c.F64(), e.p1[1] = c.F64();
      e.radius = c.F64();
      if (opt & 1) c.Skip(24);
      if (opt & 2) c.SkipF64();
      break;
    case 7:
      e.p1[0] = c.F64(), e.p1[1] = c.F64();
      e.height = c.F64();
      e.text = c.Counted();
      text_options(false);
      break;
    case 12:
      e.p1[0] = c.F64(), e.p1[1] = c.F64();
      e.text = c.Counted();
      // An optional second text is read only to pass over it.
      if (opt & 2) c.Counted();
      break;
    case 14:
      e.blockNumber = c.I16();
      e.p1[0] = c.F64(), e.p1[1] = c.F64();
      if (opt & 1) e.hasScaleX = true, e.scaleX = c.F64();
      if (opt & 2) e.hasScaleY = true, e.scaleY = c.F64();
      if (opt & 4) e.hasRotation = true, e.rotation = c.F64();
      if (opt & 8) c.SkipF64();
      if (opt & 16) e.hasColumns = true, e.columns = c.U8();
      if (opt & 32) e.hasRows = true, e.rows = c.U8();
      if (opt & 64) e.hasColumnSpacing = true, e.columnSpacing = c.F64();
      if (opt & 128) e.hasRowSpacing = true, e.rowSpacing = c.F64();
      break;
    case 15:
      e.p1[0] = c.F64(), e.p1[1] = c.F64();
      e.height = c.F64();
      e.text = c.Counted();
      e.prompt = c.Counted();
      e.tag = c.Counted();
      text_options(true);
      break;
    case 16:
      e.p1[0] = c.F64(), e.p1[1] = c.F64();
      e.height = c.F64();
      e.text = c.Counted();
      e.tag = c.Counted();
      e.attribFlags = c.U8();
      text_options(true);
      break;
    case 19:
      if (opt & 1) e.polylineFlags = c.U8();
      if (opt & 2) c.SkipF64();
      for (int b : {4, 8, 16, 32, 64})
        if (opt & b) c.U8();
      break;
    case 20:
      e.p1[0] = c.F64(), e.p1[1] = c.F64();
      if (opt & 1) c.SkipF64();
      if (opt & 2) c.SkipF64();
      if (opt & 4) c.U8();
      if (opt & 8) c.SkipF64();
      break;
    default:
      // Kinds not parsed return with only the common fields filled; nonFinite is not set for them.
      return DwgRecordStatus::Ok;  // ARC and other kinds: passed over by their Length
  }
  e.nonFinite = c.NonFinite();
  // On Overrun, e keeps whatever was read before the cursor went bad.
  return c.Bad() ? DwgRecordStatus::Overrun : DwgRecordStatus::Ok;
}

}  // namespace qv::draw
