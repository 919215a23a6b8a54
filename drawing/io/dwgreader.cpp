#include "dwgreader.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "display.h"
#include "dwgfile.h"
#include "dxfreader.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv::draw {

namespace {

constexpr double kPiAsRead = 3.14159265358979;

int32_t Round32(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::nearbyint(x);
  return r <= INT32_MIN ? INT32_MIN : r >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(r);
}

class DwgReader {
 public:
  DwgReader(Drawing& d, std::string_view bytes) : d_(d), f_(bytes) {}

  DwgReadResult Run() {
    r_.opened = true;
    if (!f_.IsAC1009()) return r_;
    DwgHeader h;
    if (!f_.ReadHeader(h)) {
      Problem(T("Tệp DWG quá ngắn, không đọc được phần đầu"));
      return r_;
    }
    r_.read = true;
    if (h.nonFinite) {
      Problem(T("Phần đầu tệp: giới hạn bản vẽ có số không hữu hạn, bỏ qua"));
    } else {
      r_.hasExtents = true;
      r_.ExtMinX = h.extMin[0], r_.ExtMinY = h.extMin[1];
      r_.ExtMaxX = h.extMax[0], r_.ExtMaxY = h.extMax[1];
      r_.LimMinX = h.limMin[0], r_.LimMinY = h.limMin[1];
      r_.LimMaxX = h.limMax[0], r_.LimMaxY = h.limMax[1];
    }

    if (Fits(h.blocks, kDwgBlockEntryBytes, "BLOCK")) {
      for (int k = 1; k <= h.blocks.entryCount; ++k) {
        DwgBlockEntry b = f_.BlockEntry(h.blocks, k);
        d_.CurrentBlock.Flags = b.flags;
        d_.CurrentBlock.Name = std::move(b.name);
      }
    }
    if (Fits(h.linetypes, kDwgLinetypeEntryBytes, "LTYPE")) {
      for (int k = 1; k <= h.linetypes.entryCount; ++k) Linetype(f_.LinetypeEntry(h.linetypes, k));
    }
    if (Fits(h.layers, kDwgLayerEntryBytes, "LAYER")) {
      for (int k = 1; k <= h.layers.entryCount; ++k) Layer(f_.LayerEntry(h.layers, k));
    }
    Entities(h.blocksStart, h.blocksEnd);
    Entities(h.entitiesStart, h.entitiesEnd);
    if (d_.InBlockDef != kFalse) {
      d_.AddEnt(kEndBlk, 0);
      Problem(T("Định nghĩa khối cuối cùng thiếu ENDBLK"));
    }
    return r_;
  }

 private:
  void Problem(std::string text) {
    // One message must stay readable: the first problems and their number.
    if (r_.problems.size() < kMaxProblems) r_.problems.push_back(std::move(text));
    else if (r_.problems.size() == kMaxProblems) r_.problems.push_back("...");
  }
  std::string At(std::size_t p) const { return T("Bản ghi ở vị trí ") + std::to_string(p); }

  bool Fits(const DwgTableDescriptor& t, int minEntry, const char* table) {
    if (f_.TableFits(t, minEntry)) return true;
    Problem(T("Bảng ") + table + T(" ngoài phạm vi tệp, bỏ qua"));
    return false;
  }

  void Linetype(const DwgLinetypeEntry& e) {
    LinetypeRecord& b = d_.LinetypeBuffer;
    b.Flags = e.flags;
    b.Name = e.name;
    b.Description = e.description;
    int n = e.elementCount;
    if (n > kMaxLinetypeElements) {
      Problem(T("Kiểu đường ") + e.name + T(" có ") + std::to_string(n) + T(" phần tử, giữ 13"));
      n = kMaxLinetypeElements;
    }
    b.ElementCount = static_cast<int16_t>(n);
    // Slots beyond the element count are not used: a number there that is not
    // finite is put to 0; one among the elements refuses the line type.
    for (int i = 1; i <= kMaxLinetypeElements; ++i) {
      const double v = e.dash[static_cast<size_t>(i - 1)];
      b.Dash[i] = std::isfinite(v) || i <= n ? v : 0;
    }
    b.PatternLength = 0;
    for (int i = 1; i <= n; ++i) b.PatternLength += std::fabs(b.Dash[i]);
    if (!std::isfinite(b.PatternLength)) {
      Problem(T("Kiểu đường ") + e.name + T(": số không hữu hạn, bỏ qua"));
      b = LinetypeRecord{};
      b.Name = "CONTINUOUS";  // as the buffer stands after a line type is added
      return;
    }
    d_.AddLinetype(b);
  }

  void Layer(const DwgLayerEntry& e) {
    int linetype = e.linetype;
    int color = e.color;
    if (!d_.IsLinetypeIndex(linetype)) {
      Problem(T("Lớp ") + e.name + T(": kiểu đường ") + std::to_string(linetype) + T(" ngoài bảng, dùng CONTINUOUS"));
      linetype = kLinetypeContinuous;
    }
    if (std::abs(color) > 256) {
      Problem(T("Lớp ") + e.name + T(": màu ") + std::to_string(color) + T(" ngoài bảng, dùng 7"));
      color = color < 0 ? -7 : 7;
    }
    // The flags byte holds DXF's layer bits (1 frozen, 2 frozen in new viewports,
    // 4 locked); off is the colour's sign.
    d_.SetLayer(e.name, linetype, color, LayerFlagsFromDxf(e.flags));
  }

  void Entities(int32_t start, int32_t end) {
    if (start < 0 || static_cast<std::size_t>(start) > f_.Size()) {
      Problem(T("Phần bản ghi bắt đầu ngoài tệp (") + std::to_string(start) + ")");
      return;
    }
    std::size_t p = static_cast<std::size_t>(start);
    const std::size_t stop = end < 0 ? 0 : static_cast<std::size_t>(end);
    DwgEntity e;
    while (p < stop) {
      switch (f_.ReadEntity(p, e)) {
        case DwgRecordStatus::PastEnd:
          Problem(At(p) + T(" vượt quá cuối tệp, dừng đọc phần này"));
          return;
        case DwgRecordStatus::BadLength:
          Problem(At(p) + T(" có độ dài ") + std::to_string(e.length) + T(", dừng đọc phần này"));
          return;
        case DwgRecordStatus::Overrun:
          Problem(At(p) + T(" dài hơn độ dài ghi trong nó, bỏ qua"));
          break;
        case DwgRecordStatus::Ok:
          Apply(e, p);
          break;
      }
      p += static_cast<std::size_t>(e.length);
    }
  }

  static bool HasHeader(uint8_t kind) {
    return kind == kLine || kind == kPoint || kind == kCircle || kind == kText || kind == kInsert ||
           kind == kAttdef || kind == kPolyline;
  }

  // Header values checked against the tables. A number that names no entry falls
  // back as a DXF entity's unknown name does: layer "0", line type CONTINUOUS,
  // colour by layer; the record is kept and the fallback noted.
  void HeaderValues(DwgEntity& e, std::size_t p, int& layer, int& linetype) {
    layer = e.layer + 1;
    linetype = e.linetype;
    if (linetype == 256) linetype = kLinetypeByLayer;          // the file's by layer
    else if (linetype == 32767) linetype = kLinetypeByBlock;   // and by block
    if (!d_.IsLayerIndex(layer)) {
      Problem(At(p) + T(": lớp ") + std::to_string(e.layer) + T(" ngoài bảng, dùng lớp 0"));
      layer = 1;
    }
    if (!d_.IsLinetypeIndex(linetype)) {
      Problem(At(p) + T(": kiểu đường ") + std::to_string(e.linetype) + T(" ngoài bảng, dùng CONTINUOUS"));
      linetype = kLinetypeContinuous;
    }
    if (!Drawing::IsColorNumber(e.color)) {
      Problem(At(p) + T(": màu ") + std::to_string(e.color) + T(" ngoài bảng, dùng màu theo lớp"));
      e.color = kColorByLayer;
    }
  }

  static const char* KindName(uint8_t kind) {
    switch (kind) {
      case kLine: return "LINE";
      case kPoint: return "POINT";
      case kCircle: return "CIRCLE";
      case kText: return "TEXT";
      case kBlock: return "BLOCK";
      case kInsert: return "INSERT";
      case kAttdef: return "ATTDEF";
      case kAttrib: return "ATTRIB";
      case kPolyline: return "POLYLINE";
      case kVertex: return "VERTEX";
      default: return "";
    }
  }

  template <typename Rec>
  void TextFields(Rec& t, const DwgEntity& e) {
    t.Rotation = 0;
    t.InsPoint.X = e.p1[0], t.InsPoint.Y = e.p1[1];
    t.Height = e.height;
    if (e.hasRotation) t.Rotation = Round32(e.rotation * 1800 / kPiAsRead);
    const int16_t h = e.hasH ? JustificationFromDxf(e.hjust, 72) : 16;
    const int16_t v = e.hasV ? JustificationFromDxf(e.vjust, 73) : 1;
    t.AlignPoint.X = e.hasSecond ? e.p2[0] : e.p1[0];
    t.AlignPoint.Y = e.hasSecond ? e.p2[1] : e.p1[1];
    t.Justify = static_cast<int16_t>(v | h);
  }

  void Apply(DwgEntity& e, std::size_t p) {
    int layer = 0, linetype = 0;
    // A record holding a number that is not finite is refused: the drawing never
    // holds NaN or an infinity. So is a circle whose radius overflows as the drawing
    // stores it (the root of a square), and a text whose width factor does not fit
    // single precision.
    const double dx = (e.p1[0] + e.radius) - e.p1[0];
    const bool nonFinite = e.nonFinite || (e.kind == kCircle && !std::isfinite(dx * dx)) ||
                           (e.kind == kText && std::fabs(e.widthFactor) > std::numeric_limits<float>::max());
    if (nonFinite) {
      Problem(T("Bản ghi ") + KindName(e.kind) + T(" ở vị trí ") + std::to_string(p) +
              T(": số không hữu hạn, bỏ qua"));
      if (e.kind == kInsert) seq_ = -1;  // its attributes must not join another insert
      if (e.kind != kBlock) return;
      e.text.clear();  // a refused block opens no block: its entities belong to none
      e.p1[0] = e.p1[1] = 0;
    }
    if (HasHeader(e.kind)) HeaderValues(e, p, layer, linetype);
    switch (e.kind) {
      case kLine:
      case kPoint:
        d_.DefPoint1.X = e.p1[0], d_.DefPoint1.Y = e.p1[1];
        if (e.hasZ) d_.DefPoint1.Z = e.p1[2];
        if (e.kind == kLine) {
          d_.DefPoint2.X = e.p2[0], d_.DefPoint2.Y = e.p2[1];
          if (e.hasZ) d_.DefPoint2.Z = e.p2[2];
        }
        Add(e, layer, linetype);
        break;
      case kCircle:
        d_.DefPoint1.X = e.p1[0], d_.DefPoint1.Y = e.p1[1];
        d_.DefPoint2.X = e.p1[0] + e.radius, d_.DefPoint2.Y = e.p1[1];
        Add(e, layer, linetype);
        break;
      case kText:
        d_.CurrentText.WidthFactor = 1;
        TextFields(d_.CurrentText, e);
        d_.CurrentText.Text = e.text;
        if (e.hasWidth) d_.CurrentText.WidthFactor = static_cast<float>(e.widthFactor);
        Add(e, layer, linetype);
        break;
      case kAttdef:
        TextFields(d_.CurrentAttdef, e);
        d_.CurrentAttdef.Text = e.text;
        d_.CurrentAttdef.Prompt = e.prompt;
        d_.CurrentAttdef.Tag = e.tag;
        Add(e, layer, linetype);
        break;
      case kAttrib:
        TextFields(d_.CurrentAttrib, e);
        d_.CurrentAttrib.Text = e.text;
        d_.CurrentAttrib.Tag = e.tag;
        d_.CurrentAttrib.Flags = e.attribFlags;
        if (seq_ == kInsert) d_.AddEnt(kAttrib, 0);
        break;
      case kInsert: {
        InsertParameters& ip = d_.InsertParams;
        const int block = e.blockNumber + 1;
        if (!d_.IsBlockIndex(block) || (d_.InBlockDef != kFalse && block == openBlock_)) {
          Problem(At(p) + T(": khối ") + std::to_string(e.blockNumber) + T(" ngoài bảng, bỏ qua"));
          seq_ = -1;
          return;
        }
        ip.InsertBlockIndex = static_cast<int16_t>(block);
        d_.DefPoint1.X = e.p1[0], d_.DefPoint1.Y = e.p1[1];
        ip.InsertScaleX = e.hasScaleX ? e.scaleX : 1;
        ip.InsertScaleY = e.hasScaleY ? e.scaleY : 1;
        ip.InsertRotation = e.hasRotation ? e.rotation : 0;
        if (e.hasColumns) ip.InsertColumns = e.columns;
        if (e.hasRows) ip.InsertRows = e.rows;
        if (e.hasColumnSpacing) ip.InsertColumnSpacing = e.columnSpacing;
        if (e.hasRowSpacing) ip.InsertRowSpacing = e.rowSpacing;
        Add(e, layer, linetype);
        seq_ = kInsert;
        break;
      }
      case kPolyline:
        d_.DefObjToLayer(e.kind, layer, linetype, e.color);
        d_.CurrentEntity.Flags = e.polylineFlags;
        d_.AddEnt(kPolyline, 0);
        seq_ = kPolyline;
        break;
      case kVertex:
        d_.DefPoint1.X = e.p1[0], d_.DefPoint1.Y = e.p1[1];
        if (seq_ == kPolyline) d_.AddEnt(kVertex, 0);
        break;
      case kSeqEnd:
        if (seq_ == kPolyline || seq_ == kInsert) d_.AddEnt(kSeqEnd, 0);
        seq_ = 0;
        break;
      case kBlock: {
        // Definitions do not nest: one left open ends before this record overwrites
        // the block record it is closed with.
        if (d_.InBlockDef != kFalse) d_.AddEnt(kEndBlk, 0);
        d_.CurrentBlock.BasePoint.X = e.p1[0], d_.CurrentBlock.BasePoint.Y = e.p1[1];
        d_.CurrentBlock.Name = e.text;
        BlankDxfControls(d_.CurrentBlock.Name);  // as a DXF file can hold it
        const int32_t before = d_.BlockCount();
        d_.AddEnt(kBlock, 0);
        openBlock_ = d_.BlockCount() > before ? d_.BlockCount() : 0;
        seq_ = 0;
        break;
      }
      case kEndBlk:
        d_.AddEnt(kEndBlk, 0);
        openBlock_ = 0;
        seq_ = 0;
        break;
      default:
        break;  // ARC and the kinds not read
    }
  }

  void Add(const DwgEntity& e, int layer, int linetype) {
    d_.DefObjToLayer(e.kind, layer, linetype, e.color);
    d_.AddEnt(e.kind, 0);
    seq_ = 0;
  }

  static constexpr std::size_t kMaxProblems = 20;
  Drawing& d_;
  DwgFile f_;
  DwgReadResult r_;
  int seq_ = 0;
  int32_t openBlock_ = 0;
};

}  // namespace

std::string DwgReadResult::Message(const std::string& name) const {
  if (problems.empty()) return {};
  std::string m = T("Tệp DWG có chỗ hỏng, phần hỏng bị bỏ qua: ") + name;
  for (const auto& p : problems) m += "\r\n" + p;
  return m;
}

DwgReadResult ReadDwgBytes(Drawing& d, std::string_view bytes) { return DwgReader(d, bytes).Run(); }

DwgReadResult OpenDwgFile(Drawing& d, const std::string& path) {
  // A file that cannot be read leaves the drawing as it was.
  std::string bytes, refused;
  if (!ReadDrawingFile(d, path, bytes, refused)) return {};
  d.InitKestDrawing();
  DwgReadResult r;
  try {
    r = ReadDwgBytes(d, bytes);
  } catch (const std::bad_alloc&) {
    // A file within the bound may still build more than memory holds: the
    // drawing starts afresh again, giving the memory back, and the reason is
    // told.
    d.InitKestDrawing();
    r = DwgReadResult{};
    r.opened = true;
    OutOfMemoryWhileReading(d, path);
  }
  DisplayState& s = d.Display;
  if (r.hasExtents) {
    s.ExtMinX = r.ExtMinX, s.ExtMinY = r.ExtMinY, s.ExtMaxX = r.ExtMaxX, s.ExtMaxY = r.ExtMaxY;
    s.LimMinX = r.LimMinX, s.LimMinY = r.LimMinY, s.LimMaxX = r.LimMaxX, s.LimMaxY = r.LimMaxY;
  }
  const std::string m = r.Message(PathForMessage(path));
  if (!m.empty()) d.Host().ShowMessage(m);
  // A save of the file that was interrupted may have left it part new, part
  // earlier: the copy of its earlier text is named.
  if (const std::string left = EarlierCopiesNotice(path); !left.empty()) d.Host().ShowMessage(left);
  ResetQuads(d);
  GetExtArea(d);
  s.CurrentView.Height = s.VrtWindow.Height;
  s.CurrentView.Width = s.VrtWindow.Width;
  s.CurrentView.CentreX = (s.ExtMinX + s.ExtMaxX) / 2;
  s.CurrentView.CentreY = (s.ExtMinY + s.ExtMaxY) / 2;
  RebuildView(d, s.Picture);
  return r;
}

}  // namespace qv::draw
