/*
 * Builds an ASCII DXF file of release 14 in a string and writes it to disk. Writer::Run emits the
 * HEADER, an empty CLASSES section, TABLES, BLOCKS, ENTITIES and a fixed OBJECTS section, in that
 * order, through DxfOut, which ends every line with CR LF and hands out handles from one counter.
 * Each new handle is one more than the last, so the handles follow the order things are written.
 * The STYLE records' handles are kept so that later LTYPE text elements can refer to them.
 * ExtentsToWrite measures the values the header takes, BuildDxfR14 fills the buffer, and
 * WriteDxfR14 stores it and shows what was left out.
 */
#include "dxfwriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "display.h"
#include "dxfgroups.h"
#include "dxfnumber.h"
#include "numtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv::draw {

namespace {

// Radians become degrees with this constant for ARC angles and INSERT rotation: a stored angle of
// kPiAsWritten / 2 gives exactly 90.
constexpr double kPiAsWritten = 3.14159265358979;

// Appends to the caller's string through a reference, so that string must outlive the DxfOut;
// every method returns *this so groups can be chained.
class DxfOut {
 public:
  explicit DxfOut(std::string& out) : o_(out) {}

  // A group-code line as written, exactly.
  DxfOut& C(std::string_view code) {
    o_ += code;
    o_ += "\r\n";
    return *this;
  }
  // A text or literal value line. A value holds no control character (a line break
  // from a binary DXF or a DWG would start a group of its own): each one is written
  // as a blank.
  DxfOut& S(std::string_view value) {
    // Remembers where the value starts, so only the value's own bytes are scanned and text already
    // written is left alone.
    const std::size_t at = o_.size();
    o_ += value;
    for (std::size_t i = at; i < o_.size(); ++i)
      if (IsDxfControl(o_[i])) o_[i] = ' ';
    o_ += "\r\n";
    return *this;
  }
  // A code line and a literal or text value.
  DxfOut& G(std::string_view code, std::string_view value) { return C(code).S(value); }
  // A code line and a number value; NaN and the infinities, which no reader takes,
  // are written as 0 (entities holding them are left out before).
  DxfOut& N(std::string_view code, double v) {
    C(code);
    AppendDxfNumberLine(o_, std::isfinite(v) ? v : 0.0);
    o_ += "\r\n";
    return *this;
  }
  // A code line and a new handle.
  DxfOut& H(std::string_view code) {
    C(code);
    // The counter is increased before use, so the first handle is 71, written "47", and every H
    // call uses up one handle even if nothing follows it.
    AppendHex(++handle_);
    o_ += "\r\n";
    return *this;
  }
  int32_t LastHandle() const { return handle_; }
  // to_chars writes lowercase hex digits, and they are raised to uppercase: 175 gives "af",
  // written "AF". Sixteen bytes hold the eight digits of any 32-bit value.
  void AppendHex(int32_t h) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint32_t>(h), 16);
    for (char* p = buf; p < r.ptr; ++p)
      if (*p >= 'a') *p = static_cast<char>(*p - 'a' + 'A');
    o_.append(buf, r.ptr);
  }
  std::string& Raw() { return o_; }

 private:
  std::string& o_;
  int32_t handle_ = 70;  // DxfHandle: incremented before each use
};

// Only indices from 1 up to size minus 1 are accepted, so slot 0 of a table is never taken: a
// vector of size 4 accepts 1, 2 and 3.
template <typename V>
bool InRange(const V& v, int64_t i) {
  return i >= 1 && i < static_cast<int64_t>(v.size());
}

// An empty list counts as finite.
bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}
bool Finite(const Point3D& p) { return Finite({p.X, p.Y, p.Z}); }

// Reads the drawing and the extents through references and appends to one buffer; it is built and
// run once for each file.
class Writer {
 public:
  Writer(const DxfExtents& ext, const Drawing& d, std::string& out, DxfLeftOut* leftOut)
      : ext_(ext), d_(d), w_(out), leftOut_(leftOut) {}

  // Tables comes before Blocks and the entities because styleHandles_ is filled there, and erased
  // entities of the main list take no handle.
  void Run() {
    Header();
    w_.G("  0", "SECTION").G("  2", "CLASSES").G("  0", "ENDSEC");
    Tables();
    Blocks();
    w_.G("  0", "SECTION").G("  2", "ENTITIES");
    for (int32_t e = 1; e <= d_.EntityCount(); ++e)
      if (d_.Entities[e].Status != kErased) Entity(d_.Entities[e]);
    w_.G("  0", "ENDSEC");
    Objects();
  }

 private:
  // The limits repeat the extents. The view centre is the middle of the box and the view size its
  // width: extents 0..100 by 0..50 give a centre of 50,25 and a size of 100.
  void Header() {
    static const std::string kComment1 = "Quorvil 3.0 for Windows";
    w_.G("999", kComment1).G("999", "DXF R14");
    w_.G("  0", "SECTION").G("  2", "HEADER");
    w_.G("  9", "$ACADVER").G("  1", "AC1014");
    w_.G("  9", "$EXTMIN").N(" 10", ext_.ExtMinX).N(" 20", ext_.ExtMinY).G(" 30", "0.0");
    w_.G("  9", "$EXTMAX").N(" 10", ext_.ExtMaxX).N(" 20", ext_.ExtMaxY).G(" 30", "0.0");
    w_.G("  9", "$LIMMIN").N(" 10", ext_.ExtMinX).N(" 20", ext_.ExtMinY);
    w_.G("  9", "$LIMMAX").N(" 10", ext_.ExtMaxX).N(" 20", ext_.ExtMaxY);
    w_.G("  9", "$VIEWCTR")
        .N("10", ext_.ExtMinX + (ext_.ExtMaxX - ext_.ExtMinX) / 2)
        .N("20", ext_.ExtMinY + (ext_.ExtMaxY - ext_.ExtMinY) / 2);
    w_.G("9", "$VIEWSIZE").N("40", ext_.ExtMaxX - ext_.ExtMinX);
    w_.G("  0", "ENDSEC");
  }

  // Some tables write their head's code lines without the leading blanks.
  void TableHead(bool padded, std::string_view name, std::string_view flags) {
    w_.G(padded ? "  0" : "0", "TABLE").G(padded ? "  2" : "2", name);
    w_.H("  5").G("100", "AcDbSymbolTable").G(" 70", flags);
  }
  // Takes one handle for the record; callers read it back through LastHandle right after.
  void RecordHead(std::string_view kind, std::string_view subclass) {
    w_.G("  0", kind).H("  5").G("100", "AcDbSymbolTableRecord").G("100", subclass);
  }

  // STYLE must come before LTYPE, because Linetype looks up styleHandles_. Styles and line types
  // are written from index 0, layers from index 1.
  void Tables() {
    w_.G("  0", "SECTION").G("  2", "TABLES");
    TableHead(true, "APPID", "  1");
    RecordHead("APPID", "AcDbRegAppTableRecord");
    w_.G("  2", "ACAD").G("70", "  0");
    w_.G("  0", "ENDTAB");
    TableHead(true, "VIEW", " 0");
    w_.G("  0", "ENDTAB");
    TableHead(true, "UCS", "  0");
    w_.G("  0", "ENDTAB");
    TableHead(false, "BLOCK_RECORD", "  2");
    BlockRecord("*MODEL_SPACE");
    BlockRecord("*PAPER_SPACE");
    for (int32_t j = 1; j <= d_.BlockCount(); ++j) BlockRecord(d_.Blocks[j].Name);
    w_.G("0", "ENDTAB");
    TableHead(false, "VPORT", "  0");
    w_.G("0", "ENDTAB");
    TableHead(false, "DIMSTYLE", "  0");
    w_.G("0", "ENDTAB");

    TableHead(true, "STYLE", "     1");
    // styleHandles_ is cleared and then filled in step with k, so element k holds text style k's
    // handle.
    styleHandles_.clear();
    for (int32_t k = 0; k <= d_.TextStyleCount(); ++k) {
      const TextStyleRecord& s = d_.TextStyles[k];
      RecordHead("STYLE", "AcDbTextStyleTableRecord");
      styleHandles_.push_back(w_.LastHandle());
      // Height and width factor are single-precision: widened, as the line types'
      // scales are, so that the reader gets back the very values.
      // The flags in the six-wide field the table has always written them in.
      char flags[8];
      // The flags are right-aligned in six characters: 0 is written "     0".
      std::snprintf(flags, sizeof flags, "%6u", static_cast<unsigned>(s.Flags));
      w_.G("  2", s.Name).G(" 70", flags).N(" 40", static_cast<double>(s.Height));
      w_.N(" 41", static_cast<double>(s.WidthFactor)).G(" 50", "0.0");
      w_.G(" 71", "     0").G(" 42", "2.0").G("  3", s.FontName).G("  4", "");
    }
    w_.G("  0", "ENDTAB");

    TableHead(true, "LTYPE", "     1");
    for (int32_t k = 0; k <= d_.LinetypeCount(); ++k) Linetype(d_.Linetypes[k]);
    w_.G("  0", "ENDTAB");

    TableHead(false, "LAYER", "  0");
    for (int32_t k = 1; k <= d_.LayerCount(); ++k) {
      const LayerRecord& l = d_.Layers[k];
      RecordHead("LAYER", "AcDbLayerTableRecord");
      // An off layer is written with its colour negated: colour 5 on a layer that is not on gives
      // -5.
      const int color = l.Color < 0 ? -l.Color : l.Color;
      // Frozen and locked in DXF's own bits, in the three-wide field of the table;
      // off as DXF has it, by the colour's sign.
      char bits[8];
      // DXF's own bits, right-aligned in three characters.
      std::snprintf(bits, sizeof bits, "%3d", DxfLayerBits(l.Flags));
      w_.G("  2", l.Name).G(" 70", bits).N("  62", (l.Flags & kLayerOn) ? l.Color : -color);
      w_.G("  6", LinetypeName(l.LineType));
    }
    w_.G("0", "ENDTAB");
    w_.G("  0", "ENDSEC");
  }

  void BlockRecord(std::string_view name) {
    RecordHead("BLOCK_RECORD", "AcDbBlockTableRecord");
    w_.G("  2", name);
  }

  void Linetype(const LinetypeRecord& t) {
    RecordHead("LTYPE", "AcDbLinetypeTableRecord");
    w_.G("  2", t.Name).G(" 70", "     0").G("  3", t.Description).G(" 72", " 65");
    // The slots hold 13 elements: a larger count writes those that exist.
    const int n = t.ElementCount < 0 ? 0 : (t.ElementCount > kMaxLinetypeElements ? kMaxLinetypeElements : t.ElementCount);
    w_.N(" 73", n).N(" 40", t.PatternLength);
    // Elements are numbered from 1 up to n.
    for (int i = 1; i <= n; ++i) {
      w_.N(" 49", t.Dash[i]);
      switch (t.Kind[i]) {
        case kPlainDash:
          w_.N(" 74", 0);
          break;
        case kTextElement: {
          // The 340 value is the handle of a STYLE record already written, not a new handle, so it
          // is appended by hand. An unknown style index falls back to style 0's handle, or to 0
          // when no style was written.
          w_.N(" 74", 2).N(" 75", 0).C("340");
          const int32_t s = t.StyleIndex[i];
          const bool known = s >= 0 && s < static_cast<int32_t>(styleHandles_.size());
          w_.AppendHex(known ? styleHandles_[static_cast<size_t>(s)] : styleHandles_.empty() ? 0 : styleHandles_[0]);
          w_.Raw() += "\r\n";
          w_.N(" 46", static_cast<double>(t.Scale[i])).N(" 50", static_cast<double>(t.Rotation[i]));
          w_.N(" 44", t.XOffset[i]).N(" 45", t.YOffset[i]).G("9", t.Text[i]);
          break;
        }
        default:
          // A shape element (its shape is not written) or an element of another kind
          // is written as the plain dash a reader makes of it, so that the file
          // written again from what was read is the same.
          w_.N(" 74", 0);
          break;
      }
    }
  }

  // Model space and paper space are written first, each with no entities. Then each block writes
  // its entities from FirstEntity to LastEntity in BlockEntities; indices out of range are
  // skipped, and FirstEntity greater than LastEntity writes none.
  void Blocks() {
    w_.G("  0", "SECTION").G("  2", "BLOCKS");
    const Point3D origin;
    for (const char* space : {"*MODEL_SPACE", "*PAPER_SPACE"}) {
      BlockBegin(space, origin);
      BlockEnd();
    }
    for (int32_t j = 1; j <= d_.BlockCount(); ++j) {
      const qv::draw::BlockRecord& b = d_.Blocks[j];
      BlockBegin(b.Name, b.BasePoint);
      for (int32_t e = b.FirstEntity; e <= b.LastEntity; ++e)
        if (InRange(d_.BlockEntities, e)) Entity(d_.BlockEntities[e]);
      BlockEnd();
    }
    w_.G("  0", "ENDSEC");
  }
  void BlockBegin(std::string_view name, const Point3D& base) {
    w_.G("  0", "BLOCK").H("  5").G("100", "AcDbEntity").G("  8", "0").G("100", "AcDbBlockBegin");
    w_.G("  2", name).G(" 70", "0").N(" 10", base.X).N(" 20", base.Y).N(" 30", base.Z);
    w_.G("  3", name).G("  1", "");
  }
  void BlockEnd() { w_.G("  0", "ENDBLK").H("  5").G("100", "AcDbEntity").G("  8", "0").G("100", "AcDbBlockEnd"); }

  // A layer index out of range falls back to layer 1, or to "0" when there are no layers.
  std::string_view LayerName(int32_t i) const {
    return InRange(d_.Layers, i) ? std::string_view(d_.Layers[i].Name)
                                 : (d_.LayerCount() >= 1 ? std::string_view(d_.Layers[1].Name) : "0");
  }
  // Line types count from 0, so entry 0 is the fallback, and "BYLAYER" is used only when the count
  // is negative.
  std::string_view LinetypeName(int32_t i) const {
    if (i >= 0 && i <= d_.LinetypeCount()) return d_.Linetypes[i].Name;
    return d_.LinetypeCount() >= 0 ? std::string_view(d_.Linetypes[0].Name) : "BYLAYER";
  }
  std::string_view StyleName(int32_t i) const {
    if (i >= 0 && i <= d_.TextStyleCount()) return d_.TextStyles[i].Name;
    return d_.TextStyleCount() >= 0 ? std::string_view(d_.TextStyles[0].Name) : "STANDARD";
  }

  // Writes the kind line, a new handle and the layer name for every entity header; the linetype
  // line only when asked.
  void Common(std::string_view kind, const EntityHeader& h, bool linetype) {
    w_.G("  0", kind).H("  5").G("100", "AcDbEntity").G("  8", LayerName(h.Layer));
    if (linetype) w_.G("  6", LinetypeName(h.LineType));
  }

  // Turns the stored justification code into DXF groups 72 and 73: 66 gives 1 and 1, 36 gives 2
  // and 3, and any code not listed gives 0 and 0.
  static void TextCodes(int justify, int& h72, int& v73) {
    switch (justify) {
      case 17: h72 = 0, v73 = 0; break;
      case 65: h72 = 1, v73 = 0; break;
      case 33: h72 = 2, v73 = 0; break;
      case 257: h72 = 3, v73 = 0; break;
      case 9: h72 = 4, v73 = 0; break;
      case 129: h72 = 5, v73 = 0; break;
      case 18: h72 = 0, v73 = 1; break;
      case 66: h72 = 1, v73 = 1; break;
      case 34: h72 = 2, v73 = 1; break;
      case 24: h72 = 0, v73 = 2; break;
      case 72: h72 = 1, v73 = 2; break;
      case 40: h72 = 2, v73 = 2; break;
      case 20: h72 = 0, v73 = 3; break;
      case 68: h72 = 1, v73 = 3; break;
      case 36: h72 = 2, v73 = 3; break;
      default: h72 = 0, v73 = 0; break;
    }
  }

  // Chooses by h.Kind and looks up h.Index in that kind's table. An index out of range returns
  // before Common, so it writes nothing and uses no handle. A record with a number that is not
  // finite is counted by LeftOut and also written without a handle.
  void Entity(const EntityHeader& h) {
    const int32_t i = h.Index;
    switch (h.Kind) {
      case kLine: {
        if (!InRange(d_.Lines, i)) return;
        const LineRecord& r = d_.Lines[i];
        if (!Finite(r.P1) || !Finite(r.P2)) return LeftOut("LINE");
        Common("LINE", h, true);
        w_.G("100", "AcDbLine").N(" 10", r.P1.X).N(" 20", r.P1.Y).N(" 30", r.P1.Z);
        w_.N(" 11", r.P2.X).N(" 21", r.P2.Y).N(" 31", r.P2.Z).N("62", h.Color);
        return;
      }
      case kPoint: {
        if (!InRange(d_.Points, i)) return;
        const Point3D& p = d_.Points[i];
        if (!Finite(p)) return LeftOut("POINT");
        Common("POINT", h, true);
        w_.G("100", "AcDbPoint").N(" 10", p.X).N(" 20", p.Y).N(" 30", p.Z).N("62", h.Color);
        return;
      }
      case kCircle: {
        if (!InRange(d_.Circles, i)) return;
        const CircleRecord& c = d_.Circles[i];
        if (!Finite(c.Centre) || !Finite({c.Radius})) return LeftOut("CIRCLE");
        Common("CIRCLE", h, true);
        w_.G("100", "AcDbCircle").N(" 10", c.Centre.X).N(" 20", c.Centre.Y).N(" 30", c.Centre.Z);
        w_.N(" 40", c.Radius).N(" 62", h.Color);
        return;
      }
      case kArc: {
        if (!InRange(d_.Arcs, i)) return;
        const ArcRecord& a = d_.Arcs[i];
        if (!Finite(a.Centre) || !Finite({a.Radius, a.StartAngle, a.EndAngle})) return LeftOut("ARC");
        Common("ARC", h, true);
        w_.G("100", "AcDbCircle").N(" 10", a.Centre.X).N(" 20", a.Centre.Y).N(" 30", a.Centre.Z);
        w_.N(" 40", a.Radius).G("100", "AcDbArc");
        // Stored angles are radians: a start angle of kPiAsWritten gives 180.
        w_.N(" 50", a.StartAngle * 180 / kPiAsWritten).N(" 51", a.EndAngle * 180 / kPiAsWritten);
        w_.N("62", h.Color);
        return;
      }
      case kText: {
        if (!InRange(d_.Texts, i)) return;
        const TextRecord& t = d_.Texts[i];
        if (!Finite(t.AlignPoint) || !Finite({t.Height})) return LeftOut("TEXT");
        int h72, v73;
        TextCodes(t.Justify, h72, v73);
        Common("TEXT", h, true);
        w_.G("100", "AcDbText").N(" 10", t.AlignPoint.X).N(" 20", t.AlignPoint.Y).N(" 30", t.AlignPoint.Z);
        // The stored rotation is divided by ten: 900 is written as 90.
        w_.N(" 40", t.Height).G("  1", t.Text).N(" 50", t.Rotation / 10.0);
        w_.N(" 41", static_cast<double>(t.WidthFactor)).N("62", h.Color);
        w_.G("  7", StyleName(t.StyleIndex)).N(" 72", h72);
        // The alignment point is written as both the first (10) and the second (11) point, with a
        // fixed Z of 0.0 for the second.
        w_.N(" 11", t.AlignPoint.X).N(" 21", t.AlignPoint.Y).G(" 31", "0.0");
        w_.G("100", "AcDbText").N(" 73", v73);
        return;
      }
      case kInsert: {
        if (!InRange(d_.Inserts, i)) return;
        const InsertRecord& r = d_.Inserts[i];
        // An insert whose block index names no block is left out without being counted in
        // leftOut_.
        if (!InRange(d_.Blocks, r.BlockIndex)) return;
        if (!Finite(r.InsPoint) || !Finite({r.ScaleX, r.ScaleY, r.Rotation})) return LeftOut("INSERT");
        Common("INSERT", h, true);
        w_.G("100", "AcDbInsert").G("  2", d_.Blocks[r.BlockIndex].Name);
        w_.N(" 10", r.InsPoint.X).N(" 20", r.InsPoint.Y).N(" 30", r.InsPoint.Z);
        w_.N(" 41", r.ScaleX).N(" 42", r.ScaleY).G(" 43", "1.0").N(" 50", r.Rotation * 180 / kPiAsWritten);
        // A count of 0 (an insert made here before counts were kept) is one column, one row.
        w_.N(" 70", r.Columns == 0 ? 1 : r.Columns).N(" 71", r.Rows == 0 ? 1 : r.Rows);
        w_.N(" 44", r.ColumnSpacing).N(" 45", r.RowSpacing).N("62", h.Color);
        return;
      }
      // The header's own point is written as zeros and is not checked. Each vertex is checked on
      // its own, so a polyline is still written, with its SEQEND, even when every vertex is left
      // out.
      case kPolyline: {
        if (!InRange(d_.Polylines, i)) return;
        const PolylineRecord& p = d_.Polylines[i];
        // The names are looked up once and repeated on each VERTEX and on the SEQEND.
        const std::string_view layer = LayerName(h.Layer), lt = LinetypeName(h.LineType);
        Common("POLYLINE", h, true);
        w_.G("100", "AcDbPolyline").G(" 66", "  1").G(" 10", "0.0").G(" 20", "0.0").G(" 30", "0.0");
        w_.N(" 62", h.Color).N(" 70", h.Flags).N(" 40", 0).N(" 41", 0);
        for (int32_t v = p.FirstVertex; v <= p.LastVertex; ++v) {
          if (!InRange(d_.Vertices, v)) continue;
          if (!Finite(d_.Vertices[v])) {
            LeftOut("VERTEX");
            continue;
          }
          const Point3D& q = d_.Vertices[v];
          w_.G("  0", "VERTEX").H("  5").G("  8", layer).G("  6", lt);
          w_.N(" 10", q.X).N(" 20", q.Y).N(" 30", q.Z);
        }
        w_.G("  0", "SEQEND").H("  5").G("  8", layer);
        return;
      }
      default:
        return;  // ATTDEF and the kinds without a header of their own
    }
  }

  // Counts by DXF kind only when the caller asked for the counts.
  void LeftOut(const char* kind) {
    if (leftOut_) ++(*leftOut_)[kind];
  }

  // Fixed groups with the handles 1A, 18, 19 and 1C written as text. Generated handles start at 47
  // hex, above all of them, so they cannot clash. The ENDSEC and EOF at the end make this the last
  // thing Run writes.
  void Objects() {
    static constexpr std::string_view kObjects[][2] = {
        {"  0", "SECTION"},  {"  2", "OBJECTS"},      {"0", "DICTIONARY"},
        {"  5", "1A"},       {"100", "AcDbDictionary"}, {"3", "ACAD_GROUP"},
        {"350", "18"},       {"3", "ACAD_MLINESTYLE"}, {"350", "19"},
        {"0", "DICTIONARY"}, {"5", "18"},             {"102", "{ACAD_REACTORS"},
        {"330", "1A"},       {"102", "}"},            {"100", "AcDbDictionary"},
        {"0", "DICTIONARY"}, {"5", "19"},             {"102", "{ACAD_REACTORS"},
        {"330", "1A"},       {"102", "}"},            {"100", "AcDbDictionary"},
        {"3", "STANDARD"},   {"350", "1C"},           {"0", "MLINESTYLE"},
        {"5", "1C"},         {"102", "{ACAD_REACTORS"}, {"330", "19"},
        {"102", "}"},        {"100", "AcDbMlineStyle"}, {"2", "STANDARD"},
        {"70", "0"},         {"3", ""},               {"62", "256"},
        {"51", "90.0"},      {"52", "90.0"},          {"71", "2"},
        {"49", "0.5"},       {"62", "256"},           {"6", "BYLAYER"},
        {"49", "-0.5"},      {"62", "256"},           {"6", "BYLAYER"},
        {"  0", "ENDSEC"},   {"  0", "EOF"}};
    for (const auto& g : kObjects) w_.G(g[0], g[1]);
  }

  const DxfExtents& ext_;
  const Drawing& d_;
  DxfOut w_;
  std::vector<int32_t> styleHandles_;  // StyleHandles: element k is text style k's
  DxfLeftOut* leftOut_;
};

}  // namespace

// Takes the minimum and maximum over the boxes of the main entity list. The first usable box sets
// all four values through `any`; erased entities, entities with no box and boxes that are not
// finite are skipped.
DxfExtents ExtentsToWrite(Drawing& d) {
  // The value a reader takes from the number line the writer writes for v.
  const auto asWritten = [](double v) {
    std::string text;
    AppendDxfReal(text, v);
    return LeadingValue(text);
  };
  DxfExtents ext;
  bool any = false;
  for (int32_t e = 1; e <= d.EntityCount(); ++e) {
    const EntityHeader& h = d.Entities[e];
    WindowRecord b;
    if (h.Status == kErased || !GetEntBox(d, h, b)) continue;
    if (!Finite({b.Min.X, b.Min.Y, b.Max.X, b.Max.Y})) continue;
    if (!any || b.Min.X < ext.ExtMinX) ext.ExtMinX = b.Min.X;
    if (!any || b.Min.Y < ext.ExtMinY) ext.ExtMinY = b.Min.Y;
    if (!any || b.Max.X > ext.ExtMaxX) ext.ExtMaxX = b.Max.X;
    if (!any || b.Max.Y > ext.ExtMaxY) ext.ExtMaxY = b.Max.Y;
    any = true;
  }
  // The display's extents are used only when both spans are non-negative and all four are finite;
  // otherwise the zero box of a default DxfExtents stays.
  if (!any) {
    const DisplayState& s = d.Display;
    if (s.ExtMinX <= s.ExtMaxX && s.ExtMinY <= s.ExtMaxY &&
        Finite({s.ExtMinX, s.ExtMinY, s.ExtMaxX, s.ExtMaxY}))
      ext = {s.ExtMinX, s.ExtMinY, s.ExtMaxX, s.ExtMaxY};
  }
  return {asWritten(ext.ExtMinX), asWritten(ext.ExtMinY), asWritten(ext.ExtMaxX), asWritten(ext.ExtMaxY)};
}

void BuildDxfR14(const DxfExtents& ext, const Drawing& d, std::string& out, DxfLeftOut* leftOut) {
  out.clear();
  // This only sets capacity: 240 bytes per entity or block entity and 100 per vertex on top of
  // 4096, so 1000 entities and no vertices reserve 244096 bytes.
  out.reserve(4096 + static_cast<size_t>(d.EntityCount() + d.BlockEntityCount()) * 240 +
              static_cast<size_t>(d.VertexCount()) * 100);
  // Counts from an earlier build are dropped, so the map holds only what this one left out.
  if (leftOut) leftOut->clear();
  Writer(ext, d, out, leftOut).Run();
}

std::string DxfLeftOutMessage(const std::string& path, const DxfLeftOut& leftOut) {
  std::string kinds;
  for (const auto& [kind, n] : leftOut) kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(n);
  return T("Đã ghi tệp ") + PathForMessage(path) +
         T(", nhưng bỏ qua các đối tượng có số không hữu hạn: ") + kinds;
}

// The same build with no report of what was left out.
std::string BuildDxfR14(const DxfExtents& ext, const Drawing& d) {
  std::string out;
  BuildDxfR14(ext, d, out);
  return out;
}

// Builds the whole file in memory first, then hands it to WriteFileAtomic. On success it shows any
// notice about an earlier copy and then the left-out message. On failure only the error is shown,
// and the left-out counts are not shown.
bool WriteDxfR14(const std::string& path, const DxfExtents& ext, Drawing& d) {
  SaveFailure why;
  DxfLeftOut leftOut;
  std::string bytes;
  BuildDxfR14(ext, d, bytes, &leftOut);
  if (WriteFileAtomic(path, bytes, &why)) {
    // A copy of the file's earlier text that an interrupted save left.
    if (!why.notice.empty()) d.Host().ShowMessage(why.notice);
    if (!leftOut.empty()) d.Host().ShowMessage(DxfLeftOutMessage(path, leftOut));
    return true;
  }
  d.Host().ShowMessage(T("Không ghi được tệp: ") + PathForMessage(path) + SaveFailureNote(why));
  return false;
}

}  // namespace qv::draw
