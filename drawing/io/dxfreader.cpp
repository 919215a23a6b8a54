#include "dxfreader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <unordered_map>
#include <cmath>
#include <limits>
#include <vector>

#include "display_state.h"
#include "geometry.h"
#include "jobinput.h"
#include "numtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv::draw {

int16_t JustificationFromDxf(int value, int code) {
  if (code == 72) {
    switch (value) {
      case 0: return 16;
      case 1: return 64;
      case 2: return 32;
      case 3: return 256;
      case 4: return 8;
      case 5: return 128;
      default: return 0;
    }
  }
  if (code == 73) {
    switch (value) {
      case 0: return 1;
      case 1: return 2;
      case 2: return 8;
      case 3: return 4;
      default: return 0;
    }
  }
  return 0;
}

namespace {

constexpr double kPiAsRead = 3.14159265358979;

bool EqualsUpper(std::string_view value, std::string_view upper) {
  if (value.size() != upper.size()) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

// Whole numbers: nearest, halves to even, saturated to the field.
int64_t Whole(std::string_view v, int64_t lo, int64_t hi) {
  const double x = LeadingValue(v);
  if (std::isnan(x)) return 0;
  const double r = std::nearbyint(x);
  if (r <= static_cast<double>(lo)) return lo;
  if (r >= static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(r);
}
int32_t Round32(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::nearbyint(x);
  return r <= INT32_MIN ? INT32_MIN : r >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(r);
}
int16_t Int16(std::string_view v) { return static_cast<int16_t>(Whole(v, INT16_MIN, INT16_MAX)); }
uint8_t Byte(std::string_view v) { return static_cast<uint8_t>(Whole(v, 0, 255)); }
// An entity's colour: a number that names no palette entry means by layer.
int16_t EntityColor(std::string_view v) {
  const int16_t c = Int16(v);
  return Drawing::IsColorNumber(c) ? c : kColorByLayer;
}

class DxfReader {
 public:
  DxfReader(Drawing& d, std::string_view bytes, const DxfViewValues& view)
      : d_(d), bytes_(bytes), g_(bytes, DetectReadingMode(bytes)) {
    r_.view = view;
  }

  DxfReadResult Run(const std::string& name) {
    r_.opened = true;
    std::string version;
    if (IsBinaryDxfOfR2000(bytes_, &version)) {
      r_.message = T("Không đọc tệp DXF nhị phân của AutoCAD 2000 trở về sau") +
                   (version.empty() ? std::string() : " (" + version + ")") + ": " + name;
      return r_;
    }
    Sections();
    if (d_.InBlockDef != kFalse) d_.AddEnt(kEndBlk, 0);  // a block left open by a cut file
    r_.complete = sawEof_;
    std::vector<std::string> lines;
    if (!g_.Error().empty()) {
      lines.push_back(T("Tệp DXF hỏng, đọc dừng ở ") + Where(g_.Position()) + ": " + name);
    } else if (!sawEof_) {
      lines.push_back(T("Tệp DXF bị cắt cụt, thiếu dòng EOF: ") + name);
    } else if (!unknown_.empty() || !problems_.empty()) {
      lines.push_back(T("Tệp DXF có phần không đọc được, đã bỏ qua: ") + name);
    }
    if (!unknown_.empty()) {
      std::string kinds;
      for (const auto& [kind, n] : unknown_) {
        if (!kinds.empty()) kinds += ", ";
        kinds += kind + " " + std::to_string(n);
      }
      if (unknownMore_) kinds += ", ...";
      lines.push_back(T("Loại đối tượng không đọc được: ") + kinds);
    }
    lines.insert(lines.end(), problems_.begin(), problems_.end());
    for (const auto& l : lines) r_.message += (r_.message.empty() ? "" : "\r\n") + l;
    return r_;
  }

 private:
  // The next group into code_/value_; false (for good) at the end of the data.
  bool Read() {
    if (end_) return false;
    if (!g_.Next(code_, value_)) {
      end_ = true;
      code_ = -1;
      value_ = {};
      return false;
    }
    return true;
  }

  // Reads the groups of one record up to the next group 0, handing each other group
  // to `f`; returns that group's value (empty at the end of the data). Only a group
  // with code 0 starts a record: a value elsewhere that spells a name (a text
  // "ENDSEC", a layer "LINE") is a value like any other.
  template <typename F>
  std::string Record(F&& f) {
    recordAt_ = g_.Position();
    bad_ = false;
    while (Read()) {
      if (code_ == 0) return std::string(value_);
      f(code_, value_);
    }
    return {};
  }
  std::string Skip() {
    return Record([](int, std::string_view) {});
  }

  // A section is "0" SECTION, then "2" and its name; "0" EOF ends the file.
  void Sections() {
    bool named = false;
    while (!sawEof_ && Read()) {
      if (code_ == 0) {
        if (EqualsUpper(value_, "EOF")) sawEof_ = true;
        named = EqualsUpper(value_, "SECTION");
        continue;
      }
      if (!named || code_ != 2) {
        named = false;
        continue;
      }
      named = false;
      if (EqualsUpper(value_, "HEADER")) Header();
      else if (EqualsUpper(value_, "TABLES")) Tables();
      else if (EqualsUpper(value_, "BLOCKS") || EqualsUpper(value_, "ENTITIES")) Entities();
      else SkipSection();  // CLASSES, OBJECTS and others
    }
  }

  void SkipSection() {
    std::string current = Skip();
    while (!SectionEnd(current)) current = Skip();
  }

  // Whether `current` (the value of a group 0) ends the section; "EOF" ends the file
  // as well when a section lacks its ENDSEC.
  bool SectionEnd(const std::string& current) {
    if (current == "ENDSEC") return true;
    if (EqualsUpper(current, "EOF")) return sawEof_ = true;
    if (end_) return true;
    return false;
  }

  // Where a record starts: the line (ASCII) or byte offset (binary).
  std::string Where(std::size_t pos) const {
    return (g_.Mode() == ReadingMode::Ascii ? T("dòng ") : std::string("byte ")) + std::to_string(pos);
  }
  void Problem(std::string text) {
    // One message must stay readable: the first problems, then "...".
    if (problems_.size() < kMaxProblems) problems_.push_back(std::move(text));
    else if (problems_.size() == kMaxProblems) problems_.push_back("...");
  }
  // A record that held a number without a finite value is refused: the drawing
  // never holds NaN or an infinity, so no file written from it does.
  bool Refused(std::string_view kind) {
    if (!bad_) return false;
    bad_ = false;
    Problem(std::string(kind) + T(" ở ") + Where(recordAt_) + T(": số không hữu hạn, bỏ qua"));
    return true;
  }
  // Numbers of the record being read; a value that is not finite marks the record.
  double Num(std::string_view v) {
    const double x = LeadingValue(v);
    if (g_.NonFinite() || !std::isfinite(x)) {
      bad_ = true;
      return 0;
    }
    return x;
  }
  // A number kept in single precision must fit it.
  float Num32(std::string_view v) {
    const double x = Num(v);
    if (std::fabs(x) > std::numeric_limits<float>::max()) {
      bad_ = true;
      return 0;
    }
    return static_cast<float>(x);
  }
  // Texts of files of release R2007 and later are UTF-8: into TCVN3, a character
  // TCVN3 cannot hold becoming "?".
  std::string Txt(std::string_view v) const {
    if (!utf8_) return std::string(v);
    std::string out;
    if (Utf8ToTcvn3(v, out)) return out;
    out.clear();
    std::string one;
    for (char32_t c : Utf8ToU32(v)) out += U32ToTcvn3(std::u32string_view(&c, 1), one) ? one : "?";
    return out;
  }
  // An angle in radians as a direction in [0, 2pi).
  static double Direction(double a) {
    a = std::fmod(a, kDrawTwoPi);
    if (a < 0) a += kDrawTwoPi;
    return a < kDrawTwoPi ? a : 0;
  }
  static bool Finite(const Point3D& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
  }
  // The drawing stores a radius as the root of the sum of the squares of the
  // differences from the centre: that sum must stay finite too.
  static bool RadiusFinite(const Point3D& centre, const Point3D& edge) {
    const double dx = edge.X - centre.X, dy = edge.Y - centre.Y;
    return std::isfinite(dx * dx + dy * dy);
  }

  void Header() {
    DxfViewValues& v = r_.view;
    std::string var;
    while (Read()) {
      if (code_ == 0 && SectionEnd(std::string(value_))) {
        v.headerRead = value_ == "ENDSEC";
        return;
      }
      if (code_ == 9) {
        var.assign(value_);
      } else if (code_ == 1 && var == "$ACADVER") {
        // AC1021 (R2007) and later keep their texts in UTF-8.
        utf8_ = value_.size() >= 6 && value_.substr(0, 2) == "AC" && LeadingValue(value_.substr(2)) >= 1021;
      } else if (code_ == 10 || code_ == 20) {
        recordAt_ = g_.Position();
        bad_ = false;
        const double x = Num(value_);
        if (Refused(var)) continue;
        const bool isX = code_ == 10;
        if (var == "$EXTMIN") {
          (isX ? v.ExtMinX : v.ExtMinY) = x;
        } else if (var == "$EXTMAX") {
          if (isX) v.ExtMaxX = x, v.VrtWidth = v.ExtMaxX - v.ExtMinX, v.hasVrtWidth = true;
          else v.ExtMaxY = x, v.VrtHeight = v.ExtMaxY - v.ExtMinY, v.hasVrtHeight = true;
        } else if (var == "$LIMMIN") {
          (isX ? v.LimMinX : v.LimMinY) = x;
        } else if (var == "$LIMMAX") {
          (isX ? v.LimMaxX : v.LimMaxY) = x;
        } else if (var == "$INBASE") {
          if (isX) v.VrtCentreX = x, v.hasVrtCentreX = true;
          else v.VrtCentreY = x, v.hasVrtCentreY = true;
        }
      }
    }
  }

  // Entries of the tables by the names of their groups 0; the heads of the tables
  // ("0" TABLE, "2" and the table's name) and the entries of the other tables are
  // passed over whole.
  void Tables() {
    std::string current = Skip();
    while (!SectionEnd(current)) {
      if (EqualsUpper(current, "LAYER")) current = Layer();
      else if (EqualsUpper(current, "LTYPE")) current = Linetype();
      else if (EqualsUpper(current, "STYLE")) current = Style();
      else if (EqualsUpper(current, "VPORT")) current = Vport();
      else current = Skip();
    }
    StylesOfTextElements();
  }

  // A handle as a key: hexadecimal digits compare without regard to case or blanks.
  static std::string HandleKey(std::string_view v) {
    std::string k;
    for (char c : v) {
      if (c == ' ') continue;
      k += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return k;
  }

  // A text element names its style by the handle of the style's record (group 340),
  // which may come before or after the STYLE table: resolved once the tables are read.
  // A handle that names no style read leaves the element's style as it was.
  void StylesOfTextElements() {
    for (const PendingStyle& p : pendingStyles_) {
      const auto it = styleByHandle_.find(p.handle);
      if (it == styleByHandle_.end() || !d_.IsLinetypeIndex(p.linetype)) continue;
      const int32_t s = d_.FindTextStyle(it->second);
      if (s >= 0) d_.Linetypes[static_cast<size_t>(p.linetype)].StyleIndex[static_cast<size_t>(p.slot)] = s;
    }
    pendingStyles_.clear();
  }

  std::string Layer() {
    std::string name;
    int16_t linetype = 0, color = 0;
    int64_t bits = 0;  // the file's group 70, DXF's own bits
    std::string next = Record([&](int c, std::string_view v) {
      switch (c) {
        case 2: name = Txt(v); break;
        case 6: linetype = static_cast<int16_t>(d_.FindLinetype(Txt(v))); break;
        case 62: color = Int16(v); break;
        case 70: bits |= Whole(v, INT32_MIN, INT32_MAX) & 0xFF; break;
        default: break;
      }
    });
    if (name.empty()) name.push_back('0');
    // A colour that names no palette entry: the layer keeps white, on or off as given.
    if (color > 256 || color < -256) color = color < 0 ? -7 : 7;
    d_.SetLayer(name, linetype, color, LayerFlagsFromDxf(bits));
    return next;
  }

  std::string Linetype() {
    LinetypeRecord& b = d_.LinetypeBuffer;
    int i = 0;
    std::array<std::string, kMaxLinetypeElements + 1> styleHandles;
    // Elements beyond the 13 slots are passed over.
    auto slot = [&] { return i >= 1 && i <= kMaxLinetypeElements; };
    std::string next = Record([&](int c, std::string_view v) {
      switch (c) {
        case 2: b.Name = Txt(v); break;
        case 3: b.Description = Txt(v); break;
        case 70: b.Flags |= static_cast<uint8_t>(Whole(v, INT32_MIN, INT32_MAX) & 0xFF); break;
        case 73: b.ElementCount = static_cast<int16_t>(Whole(v, 0, kMaxLinetypeElements)); break;
        case 40: b.PatternLength = Num(v); break;
        case 49:
          ++i;
          if (slot()) b.Dash[i] = Num(v);
          break;
        case 74:
          if (slot()) b.Kind[i] = Byte(v);
          break;
        case 75:
          if (slot() && b.Kind[i] != 0) b.ShapeNumber = Byte(v);
          break;
        case 46:
          if (slot()) b.Scale[i] = Num32(v);
          break;
        case 50:
          if (slot()) b.Rotation[i] = Num32(v);
          break;
        case 44:
          if (slot()) b.XOffset[i] = Num(v);
          break;
        case 45:
          if (slot()) b.YOffset[i] = Num(v);
          break;
        case 9:
          if (slot()) b.Text[i] = Txt(v);
          break;
        case 340:
          if (slot()) styleHandles[static_cast<size_t>(i)] = HandleKey(v);
          break;
        default: break;
      }
    });
    if (Refused("LTYPE " + b.Name)) {
      b = LinetypeRecord{};
      b.Name = "CONTINUOUS";  // as the buffer stands after a line type is added
      return next;
    }
    const int32_t before = d_.LinetypeCount();
    d_.AddLinetype(b);
    if (d_.LinetypeCount() > before) {
      for (int k = 1; k <= kMaxLinetypeElements; ++k)
        if (!styleHandles[static_cast<size_t>(k)].empty())
          pendingStyles_.push_back({d_.LinetypeCount(), k, styleHandles[static_cast<size_t>(k)]});
    }
    return next;
  }

  // A style the drawing has already (STANDARD among them) takes the font, sizes and
  // flags the file gives it, as a layer does.
  std::string Style() {
    TextStyleRecord s;
    std::string handle;
    bool font = false, height = false, width = false, flags = false;
    std::string next = Record([&](int c, std::string_view v) {
      switch (c) {
        case 2: s.Name = Txt(v); break;
        case 3: s.FontName = Txt(v), font = true; break;
        case 5: handle = HandleKey(v); break;
        case 40: s.Height = Num32(v), height = true; break;
        case 41: s.WidthFactor = Num32(v), width = true; break;
        case 70: s.Flags = Byte(v), flags = true; break;
        default: break;
      }
    });
    if (Refused("STYLE " + s.Name)) return next;
    if (s.Name.empty()) return next;
    if (const int32_t known = d_.FindTextStyle(s.Name); known >= 0) {
      TextStyleRecord& t = d_.TextStyles[static_cast<size_t>(known)];
      if (font) t.FontName = s.FontName;
      if (height) t.Height = s.Height;
      if (width) t.WidthFactor = s.WidthFactor;
      if (flags) t.Flags = s.Flags;
      if (!handle.empty()) styleByHandle_[handle] = t.Name;
      return next;
    }
    d_.AddTextStyle(s);
    if (!handle.empty()) styleByHandle_[handle] = s.Name;
    return next;
  }

  std::string Vport() {
    DxfViewValues& v = r_.view;
    while (Read()) {
      if (code_ == 0 && value_ != "VPORT") return std::string(value_);
      if (code_ != 12 && code_ != 22 && code_ != 40) continue;
      recordAt_ = g_.Position();
      bad_ = false;
      const double x = Num(value_);
      if (Refused("VPORT")) continue;
      switch (code_) {
        case 12: v.ViewCentreX = x, v.hasViewCentreX = true; break;
        case 22: v.ViewCentreY = x, v.hasViewCentreY = true; break;
        default: v.ViewHeight = x, v.hasViewHeight = true; break;
      }
    }
    return {};
  }

  // ---------------- Entities ----------------

  void Prepare(uint8_t kind) { d_.DefObjToLayer(kind, 1, 0, kColorByLayer); }

  // Groups 5, 6, 8 and 62 where the entity takes them.
  bool Common(int c, std::string_view v, bool linetype) {
    switch (c) {
      case 5: d_.CurrentEntity.Handle = d_.AddHandle(v); return true;
      case 6:
        if (!linetype) return false;
        d_.CurrentEntity.LineType = static_cast<int16_t>(utf8_ ? d_.FindLinetype(Txt(v)) : d_.FindLinetype(v));
        return true;
      case 8:
        d_.CurrentEntity.Layer = static_cast<int16_t>(utf8_ ? d_.GetOrAddLayer(Txt(v)) : d_.GetOrAddLayer(v));
        return true;
      case 62: d_.CurrentEntity.Color = EntityColor(v); return true;
      default: return false;
    }
  }

  void Coord(Point3D& p, int c, int base, std::string_view v) {
    if (c == base) p.X = Num(v);
    else if (c == base + 10) p.Y = Num(v);
    else if (c == base + 20) p.Z = Num(v);
  }

  // Entities by the names of their groups 0; an entity of another kind is passed
  // over whole, up to the next group 0, and counted for the message.
  void Entities() {
    std::string current = Skip();
    while (!SectionEnd(current)) {
      const std::string_view v = current;
      if (EqualsUpper(v, "LINE")) current = Line();
      else if (EqualsUpper(v, "POINT")) current = PointEnt();
      else if (EqualsUpper(v, "POLYLINE")) current = Polyline();
      else if (EqualsUpper(v, "LWPOLYLINE")) current = LwPolyline();
      else if (EqualsUpper(v, "VERTEX")) current = Vertex();
      else if (EqualsUpper(v, "SEQEND")) current = Seqend();
      else if (EqualsUpper(v, "TEXT")) current = Text();
      else if (EqualsUpper(v, "ATTDEF")) current = Attdef();
      else if (EqualsUpper(v, "ATTRIB")) current = Attrib();
      else if (EqualsUpper(v, "CIRCLE")) current = Circle();
      else if (EqualsUpper(v, "ARC")) current = Arc();
      else if (EqualsUpper(v, "INSERT")) current = Insert();
      else if (EqualsUpper(v, "BLOCK")) current = Block();
      else if (EqualsUpper(v, "ENDBLK")) current = Endblk();
      else {
        Unknown(current);
        current = Skip();
      }
    }
  }

  void Unknown(const std::string& kind) {
    for (auto& [k, n] : unknown_) {
      if (k == kind) {
        ++n;
        return;
      }
    }
    if (unknown_.size() < kMaxProblems) unknown_.emplace_back(kind, 1);
    else unknownMore_ = true;
  }

  std::string Line() {
    Prepare(kLine);
    std::string next = Record([&](int c, std::string_view v) {
      if (Common(c, v, true)) return;
      Coord(d_.DefPoint1, c, 10, v);
      Coord(d_.DefPoint2, c, 11, v);
    });
    if (Refused("LINE")) return next;
    Add(kLine);
    return next;
  }

  std::string PointEnt() {
    Prepare(kPoint);
    std::string next = Record([&](int c, std::string_view v) {
      if (Common(c, v, true)) return;
      Coord(d_.DefPoint1, c, 10, v);
    });
    if (Refused("POINT")) return next;
    Add(kPoint);
    return next;
  }

  std::string Circle() {
    Prepare(kCircle);
    double radius = 0;
    std::string next = Record([&](int c, std::string_view v) {
      if (Common(c, v, true)) return;
      Coord(d_.DefPoint1, c, 10, v);
      if (c == 40) radius = Num(v);
    });
    // The edge point is put in place only when it is finite: a refused record
    // leaves nothing that is not finite to the entities after it.
    Point3D edge = d_.DefPoint2;
    edge.X = d_.DefPoint1.X + radius;
    edge.Y = d_.DefPoint1.Y;
    bad_ = bad_ || !RadiusFinite(d_.DefPoint1, edge);
    if (Refused("CIRCLE")) return next;
    d_.DefPoint2 = edge;
    Add(kCircle);
    return next;
  }

  std::string Arc() {
    Prepare(kArc);
    double radius = 0, start = 0, end = 0;
    std::string next = Record([&](int c, std::string_view v) {
      if (Common(c, v, true)) return;
      Coord(d_.DefPoint1, c, 10, v);
      if (c == 40) radius = Num(v);
      else if (c == 50) start = Num(v);
      else if (c == 51) end = Num(v);
    });
    const Point3D centre = d_.DefPoint1;
    const Point3D east{centre.X + 1, centre.Y, centre.Z};
    Point3D from = d_.DefPoint0, to = d_.DefPoint2;
    PolarFromPoint(east, centre, radius, start * kPiAsRead / 180, from);
    PolarFromPoint(east, centre, radius, end * kPiAsRead / 180, to);
    bad_ = bad_ || !Finite(from) || !Finite(to) || !RadiusFinite(centre, from);
    if (Refused("ARC")) return next;
    d_.DefPoint0 = from;
    d_.DefPoint2 = to;
    Add(kArc);
    // The record keeps the file's radius and angles in full: the points above hold
    // their direction in single precision, which would move an angle by some
    // millionths of a degree with every reading.
    ArcRecord& a = d_.Arcs.back();
    a.Radius = std::fabs(radius);
    a.StartAngle = Direction(start * kPiAsRead / 180);
    a.EndAngle = Direction(end * kPiAsRead / 180);
    return next;
  }

  // The fields TEXT, ATTDEF and ATTRIB share; `layerGroups`: the entity takes 5, 6, 8, 62.
  template <typename Rec, typename Extra>
  std::string TextLike(Rec& t, bool layerGroups, Extra&& extra) {
    t.StyleIndex = 0;
    t.Rotation = 0;
    t.WidthFactor = 1;
    t.AlignPoint.X = t.AlignPoint.Y = 0;
    t.InsPoint.X = t.InsPoint.Y = 0;
    int16_t h = 16, vert = 1;
    std::string next = Record([&](int c, std::string_view v) {
      if (layerGroups && Common(c, v, true)) return;
      if (extra(c, v)) return;
      switch (c) {
        case 1: t.Text = Txt(v); break;
        case 7: {
          const int32_t s = d_.FindTextStyle(Txt(v));
          t.StyleIndex = static_cast<int16_t>(s >= 0 && s <= INT16_MAX ? s : 0);
          break;
        }
        case 40: t.Height = Num(v); break;
        case 50: t.Rotation = Round32(Num(v) * 10); break;
        case 72: h = JustificationFromDxf(static_cast<int>(Whole(v, INT32_MIN, INT32_MAX)), 72); break;
        case 73: vert = JustificationFromDxf(static_cast<int>(Whole(v, INT32_MIN, INT32_MAX)), 73); break;
        default:
          Coord(t.InsPoint, c, 10, v);
          Coord(t.AlignPoint, c, 11, v);
          break;
      }
    });
    if (t.AlignPoint.X == 0 && t.AlignPoint.Y == 0) t.AlignPoint = t.InsPoint;
    t.Justify = static_cast<int16_t>(vert | h);
    return next;
  }

  std::string Text() {
    Prepare(kText);
    std::string next = TextLike(d_.CurrentText, true, [&](int c, std::string_view v) {
      if (c != 41) return false;
      d_.CurrentText.WidthFactor = Num32(v);
      return true;
    });
    if (Refused("TEXT")) return next;
    Add(kText);
    return next;
  }

  std::string Attdef() {
    Prepare(kAttdef);
    AttdefRecord& a = d_.CurrentAttdef;
    std::string next = TextLike(a, false, [&](int c, std::string_view v) {
      switch (c) {
        case 2: a.Tag = Txt(v); return true;
        case 3: a.Prompt = Txt(v); return true;
        case 70: a.Flags = Byte(v); return true;
        default: return false;
      }
    });
    if (Refused("ATTDEF")) return next;
    Add(kAttdef);
    return next;
  }

  std::string Attrib() {
    AttribRecord& a = d_.CurrentAttrib;
    std::string next = TextLike(a, false, [&](int c, std::string_view v) {
      switch (c) {
        case 2: a.Tag = Txt(v); return true;
        case 70: a.Flags = Byte(v); return true;
        default: return false;
      }
    });
    if (Refused("ATTRIB")) return next;
    // Attributes belong to the insert just added; after an insert left out they are
    // dropped, so that they never join another insert.
    if (seq_ == kInsert) d_.AddEnt(kAttrib, 0);
    return next;
  }

  std::string Insert() {
    Prepare(kInsert);
    InsertParameters& p = d_.InsertParams;
    p.InsertScaleX = 1;
    p.InsertScaleY = 1;
    p.InsertRotation = 0;
    // One column and one row unless the insert says otherwise, as DXF has it.
    p.InsertColumns = p.InsertRows = 1;
    p.InsertColumnSpacing = p.InsertRowSpacing = 0;
    int32_t block = -1;
    std::string next = Record([&](int c, std::string_view v) {
      switch (c) {
        case 2:
          d_.Params.CurrentBlockName = Txt(v);
          BlankDxfControls(d_.Params.CurrentBlockName);
          block = d_.FindBlock(d_.Params.CurrentBlockName);
          break;
        case 6:
        case 8:
        case 62: Common(c, v, true); break;
        case 41: p.InsertScaleX = p.InsertScaleY = Num(v); break;
        case 42: p.InsertScaleY = Num(v); break;
        case 44: p.InsertColumnSpacing = Num(v); break;
        case 45: p.InsertRowSpacing = Num(v); break;
        case 50: p.InsertRotation = Num(v) * kPiAsRead / 180; break;
        case 66: d_.CurrentEntity.Flags = Byte(v); break;
        case 70: p.InsertColumns = Byte(v); break;
        case 71: p.InsertRows = Byte(v); break;
        default: Coord(d_.DefPoint1, c, 10, v); break;
      }
    });
    if (Refused("INSERT")) {
      seq_ = -1;
      return next;
    }
    // A block whose definition is still open (its record not yet filled) cannot be
    // inserted either: the insert would draw itself.
    if (block < 1 || block > INT16_MAX || (d_.InBlockDef != kFalse && block == openBlock_)) {
      d_.StatusMessage = "Not found block : " + d_.Params.CurrentBlockName;
      d_.Status(d_.StatusMessage);
      seq_ = -1;
      return next;
    }
    p.InsertBlockIndex = static_cast<int16_t>(block);
    d_.AddEnt(kInsert, 0);
    seq_ = kInsert;
    return next;
  }

  std::string Polyline() {
    Prepare(kPolyline);
    std::string next = Record([&](int c, std::string_view v) {
      if (Common(c, v, true)) return;
      if (c == 70) d_.CurrentEntity.Flags = Byte(v);
    });
    Add(kPolyline);
    seq_ = kPolyline;
    return next;
  }

  std::string LwPolyline() {
    Prepare(kPolyline);
    xs_.clear();
    ys_.clear();
    std::string next = Record([&](int c, std::string_view v) {
      if (Common(c, v, true)) return;
      if (c == 70) {
        d_.CurrentEntity.Flags = Byte(v);
      } else if (c == 10) {
        xs_.push_back(Num(v));
        ys_.push_back(0);
      } else if (c == 20 && !ys_.empty()) {
        ys_.back() = Num(v);
      }
    });
    seq_ = 0;
    if (Refused("LWPOLYLINE")) return next;
    d_.AddEnt(kPolyline, 0);
    for (size_t k = 0; k < xs_.size(); ++k) {
      d_.DefPoint1 = {xs_[k], ys_[k], 0};
      d_.AddEnt(kVertex, 0);
    }
    d_.AddEnt(kSeqEnd, 0);
    seq_ = 0;
    return next;
  }

  std::string Vertex() {
    std::string next = Record([&](int c, std::string_view v) { Coord(d_.DefPoint1, c, 10, v); });
    if (Refused("VERTEX")) return next;
    // A vertex outside a polyline belongs to none and is dropped.
    if (seq_ == kPolyline) d_.AddEnt(kVertex, 0);
    return next;
  }

  std::string Seqend() {
    std::string next = Record([](int, std::string_view) {});
    if (seq_ == kPolyline || seq_ == kInsert) d_.AddEnt(kSeqEnd, 0);
    seq_ = 0;
    return next;
  }

  std::string Block() {
    // Definitions do not nest: one left open ends here, before this one's groups
    // overwrite the record it is closed with.
    if (d_.InBlockDef != kFalse) d_.AddEnt(kEndBlk, 0);
    BlockRecord& b = d_.CurrentBlock;
    std::string next = Record([&](int c, std::string_view v) {
      if (c == 2 || c == 3) b.Name = Txt(v);
      else if (c == 70) b.Flags = Byte(v);
      else Coord(b.BasePoint, c, 10, v);
    });
    // Block names are taken as a file can hold them, so that no two blocks differ
    // only where the file would write a blank.
    BlankDxfControls(b.Name);
    // A refused block opens no block: its entities, up to its ENDBLK, belong to none.
    if (Refused("BLOCK " + b.Name)) b.Name.clear();
    const int32_t before = d_.BlockCount();
    d_.AddEnt(kBlock, 0);
    openBlock_ = d_.BlockCount() > before ? d_.BlockCount() : 0;
    seq_ = 0;
    return next;
  }

  std::string Endblk() {
    std::string next = Record([](int, std::string_view) {});
    d_.AddEnt(kEndBlk, 0);
    openBlock_ = 0;
    seq_ = 0;
    return next;
  }

  void Add(uint8_t kind) {
    d_.AddEnt(kind, 0);
    seq_ = 0;
  }

  static constexpr std::size_t kMaxProblems = 20;
  Drawing& d_;
  std::string_view bytes_;
  DxfGroupReader g_;
  DxfReadResult r_;
  std::vector<std::string> problems_;                   // refused records, in order
  std::vector<std::pair<std::string, int>> unknown_;    // kinds passed over, with their counts
  bool unknownMore_ = false;                            // more kinds than named
  bool bad_ = false;                                    // the record holds a number that is not finite
  std::size_t recordAt_ = 0;                            // where the record being read starts
  bool utf8_ = false;                                   // texts in UTF-8 (R2007 and later)
  int code_ = -1;
  std::string_view value_;
  bool end_ = false;
  bool sawEof_ = false;
  int seq_ = 0;           // kPolyline or kInsert while their sequence is open; -1 after a left-out insert
  int32_t openBlock_ = 0; // the block being defined
  std::vector<double> xs_, ys_;
  struct PendingStyle {
    int32_t linetype;  // the line type added
    int slot;          // its text element
    std::string handle;
  };
  std::vector<PendingStyle> pendingStyles_;
  std::unordered_map<std::string, std::string> styleByHandle_;  // STYLE record handle -> name
};

}  // namespace

DxfReadResult ReadDxfBytes(Drawing& d, std::string_view bytes, const std::string& name,
                           const DxfViewValues& view) {
  // An ASCII file saved by a Windows editor may begin with a byte-order mark.
  return DxfReader(d, WithoutByteOrderMark(bytes), view).Run(name);
}

void ApplyDxfView(Drawing& d, const DxfViewValues& v) {
  DisplayState& s = d.Display;
  s.ExtMinX = v.ExtMinX, s.ExtMinY = v.ExtMinY, s.ExtMaxX = v.ExtMaxX, s.ExtMaxY = v.ExtMaxY;
  s.LimMinX = v.LimMinX, s.LimMinY = v.LimMinY, s.LimMaxX = v.LimMaxX, s.LimMaxY = v.LimMaxY;
  WindowRecord& w = s.VrtWindow;
  if (v.hasVrtWidth) w.Width = v.VrtWidth;
  if (v.hasVrtHeight) w.Height = v.VrtHeight;
  if (v.hasVrtCentreX) w.Centre.X = v.VrtCentreX;
  if (v.hasVrtCentreY) w.Centre.Y = v.VrtCentreY;
  if (v.headerRead) {
    const double a = s.AspectRatio;
    if (a * w.Width > w.Height) w.Height = a * w.Width;
    else w.Width = w.Height * s.ScreenWidth / s.ScreenHeight;
    const double cx = (v.ExtMinX + v.ExtMaxX) / 2, cy = (v.ExtMinY + v.ExtMaxY) / 2;
    w.Min.X = cx - w.Width / 2, w.Min.Y = cy - w.Height / 2;
    w.Max.X = cx + w.Width / 2, w.Max.Y = cy + w.Height / 2;
  }
  if (v.hasViewCentreX) s.CurrentView.CentreX = v.ViewCentreX;
  if (v.hasViewCentreY) s.CurrentView.CentreY = v.ViewCentreY;
  if (v.hasViewHeight) s.CurrentView.Height = v.ViewHeight;
}

bool ReadDrawingFile(Drawing& d, const std::string& path, std::string& bytes, std::string& message) {
  ReadRefusal why;
  bool read = false;
  try {
    // A drawing's lines are not bounded, its size is: a DXF holds a group
    // code and a value a line, far more lines than a data file.
    read = ReadDataBytes(path, bytes, why, {kLargestDrawingFile, false});
  } catch (const std::bad_alloc&) {
    bytes = std::string();
    why = ReadRefusal{};
    why.error = ENOMEM;
  }
  if (read) return true;
  message = ReadRefusalMessage(path, why);
  d.Host().ShowMessage(message);
  return false;
}

std::string OutOfMemoryWhileReading(Drawing& d, const std::string& path) {
  ReadRefusal why;
  why.error = ENOMEM;
  std::string message = ReadRefusalMessage(path, why);
  d.Host().ShowMessage(message);
  return message;
}

namespace {

// OpenDXF once the file's bytes are read.
DxfReadResult OpenDxfBytes(Drawing& d, const std::string& File_Name, std::string_view bytes) {
  const DisplayState& s = d.Display;
  DxfViewValues view;
  view.ExtMinX = s.ExtMinX, view.ExtMinY = s.ExtMinY, view.ExtMaxX = s.ExtMaxX, view.ExtMaxY = s.ExtMaxY;
  view.LimMinX = s.LimMinX, view.LimMinY = s.LimMinY, view.LimMaxX = s.LimMaxX, view.LimMaxY = s.LimMaxY;
  DxfReadResult r;
  try {
    r = ReadDxfBytes(d, bytes, PathForMessage(File_Name), view);
  } catch (const std::bad_alloc&) {
    // A file within the bound may still build more than memory holds: what
    // was read is kept, as for a damaged file, and the reason is told.
    r = DxfReadResult{};
    r.opened = true;
    r.view = view;
    r.message = OutOfMemoryWhileReading(d, File_Name);
    return r;
  }
  ApplyDxfView(d, r.view);
  if (!r.message.empty()) d.Host().ShowMessage(r.message);
  // A save of the file that was interrupted may have left it part new, part
  // earlier: the copy of its earlier text is named.
  if (const std::string left = EarlierCopiesNotice(File_Name); !left.empty()) d.Host().ShowMessage(left);
  return r;
}

}  // namespace

DxfReadResult OpenDXF(Drawing& d, const std::string& File_Name) {
  std::string bytes;
  DxfReadResult r;
  if (!ReadDrawingFile(d, File_Name, bytes, r.message)) return r;
  return OpenDxfBytes(d, File_Name, bytes);
}

DxfReadResult ImportDxfFile(Drawing& d, const std::string& chosenFile) {
  if (chosenFile.empty()) {
    d.InitKestDrawing();
    return {};
  }
  // A file that cannot be read leaves the drawing as it was.
  std::string bytes;
  DxfReadResult r;
  if (!ReadDrawingFile(d, chosenFile, bytes, r.message)) return r;
  d.InitKestDrawing();
  return OpenDxfBytes(d, chosenFile, bytes);
}

}  // namespace qv::draw
