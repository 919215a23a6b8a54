// Office Open XML through libzip: the parts a word processor needs to open the
// document (content types, relationships, body, styles), nothing more.
#include <zip.h>

#include <cstdio>
#include <string>

#include "document.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv::wordconv {

namespace {

// The WordprocessingML namespace, bound to the prefix w in both the body part and the styles part.
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A character XML 1.0 cannot hold is left out.
bool XmlAllows(char32_t c) {
  // Below U+0020 only TAB, LF and CR are legal XML characters; the other controls are dropped, not
  // escaped.
  if (c < 0x20) return c == U'\t' || c == U'\n' || c == U'\r';
  // Surrogate code points cannot stand alone as characters, so a lone half of a pair is left out.
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF) return false;
  return c <= 0x10FFFF;
}

// Only the markup characters get entities; every other character is appended as U32ToUtf8 gives
// it. A single quote needs none because every attribute here is written in double quotes.
void AppendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case U'&': out += "&amp;"; return;
    case U'<': out += "&lt;"; return;
    case U'>': out += "&gt;"; return;
    case U'"': out += "&quot;"; return;
    default: break;
  }
  out += U32ToUtf8(std::u32string_view(&c, 1));
}

// Maps the paragraph alignment codes 1, 2 and 3 to w:jc values; 0 and any unknown code give
// "left".
const char* JcValue(int alignment) {
  switch (alignment) {
    case 1: return "center";
    case 2: return "right";
    case 3: return "both";
    default: return "left";
  }
}

// Only codes 1 and 3 are mapped; 2 and any other code give "top".
const char* VAlignValue(int alignment) {
  switch (alignment) {
    case 1: return "center";
    case 3: return "bottom";
    default: return "top";
  }
}

// Bold is set for both the Latin and the complex-script run. The size is written in half-points,
// rounded: 10.5 pt gives 21, and 9.25 pt gives 19. FontSize 0 writes no size, so the style default
// of 28 half-points applies. With neither property set the result is empty, so no bare w:rPr is
// written.
std::string RunProperties(const Paragraph& p) {
  std::string rpr;
  if (p.Bold) rpr += "<w:b/><w:bCs/>";
  if (p.FontSize > 0) {
    const int half = static_cast<int>(p.FontSize * 2 + 0.5);
    rpr += "<w:sz w:val=\"" + std::to_string(half) + "\"/><w:szCs w:val=\"" + std::to_string(half) + "\"/>";
  }
  return rpr.empty() ? std::string() : "<w:rPr>" + rpr + "</w:rPr>";
}

// The run properties go into w:pPr as well, so the paragraph mark of an empty paragraph takes the
// same size and weight. All of the text is one run; each TAB closes the open w:t and writes a
// w:tab, so "a\tb" becomes a text, a tab and a text. xml:space="preserve" keeps leading and
// trailing blanks.
void WriteParagraphXml(std::string& out, const Paragraph& p) {
  const std::string rpr = RunProperties(p);
  out += "<w:p><w:pPr><w:jc w:val=\"";
  out += JcValue(p.Alignment);
  out += "\"/>" + rpr + "</w:pPr>";
  if (!p.Text.empty()) {
    out += "<w:r>" + rpr;
    bool inText = false;
    for (char32_t c : p.Text) {
      // CR and LF pass XmlAllows but are skipped, since a paragraph's text holds no line ends.
      if (!XmlAllows(c) || c == U'\n' || c == U'\r') continue;
      if (c == U'\t') {
        if (inText) out += "</w:t>";
        inText = false;
        out += "<w:tab/>";
        continue;
      }
      if (!inText) out += "<w:t xml:space=\"preserve\">";
      inText = true;
      AppendEscaped(out, c);
    }
    if (inText) out += "</w:t>";
    out += "</w:r>";
  }
  out += "</w:p>";
}

// w:sz is in eighths of a point, so 4 draws a half-point line.
std::string Border(const char* side, bool dotted) {
  return std::string("<w:") + side + " w:val=\"" + (dotted ? "dotted" : "single") +
         "\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
}

// The widths and the font size come from LayoutFor against the text width between the margins. A
// fixed layout keeps these grid widths in the word processor; autofit lets it resize them.
void WriteTableXml(std::string& out, const Table& t) {
  const Table::Layout layout = t.LayoutFor(Document::kTextWidth);
  const std::vector<int>& widths = layout.Widths;
  // A table set smaller to fit the page: every paragraph shrinks with it.
  const double size = t.FontSize() > 0 ? t.FontSize() : Document::kFontSize;
  const auto writeParagraph = [&](const Paragraph& p) {
    // When the layout keeps the table's own size, paragraphs are written unchanged.
    if (layout.FontSize == size) return WriteParagraphXml(out, p);
    Paragraph smaller = p;
    // Each paragraph is scaled by the same ratio. For a 14 pt table laid out at 11 pt, a 12 pt
    // paragraph becomes about 9.43 pt, written as 19 half-points. A paragraph with size 0 is
    // written as an explicit 11 pt.
    smaller.FontSize = (p.FontSize > 0 ? p.FontSize : Document::kFontSize) * layout.FontSize / size;
    WriteParagraphXml(out, smaller);
  };
  // The table width is left to the grid, and the table is centred. All six borders are single;
  // per-cell dotted edges override them below.
  out += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"center\"/><w:tblBorders>";
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    out += Border(side, false);
  out += "</w:tblBorders>";
  out += t.AutoFit() ? "<w:tblLayout w:type=\"autofit\"/>" : "<w:tblLayout w:type=\"fixed\"/>";
  out += "<w:tblLook w:val=\"0000\" w:firstRow=\"0\" w:lastRow=\"0\" w:firstColumn=\"0\" "
         "w:lastColumn=\"0\" w:noHBand=\"1\" w:noVBand=\"1\"/></w:tblPr><w:tblGrid>";
  // One w:gridCol per grid column, in the order of the layout's widths.
  for (int w : widths) out += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
  out += "</w:tblGrid>";
  for (int r = 1; r <= t.Rows(); ++r) {
    // Header rows are repeated at the top of each page the table runs onto.
    out += "<w:tr><w:trPr>";
    if (r <= t.HeaderRows()) out += "<w:tblHeader/>";
    out += "<w:jc w:val=\"center\"/></w:trPr>";
    // The walk jumps by the cell's ColSpan, so a horizontally merged block writes one w:tc per
    // row.
    for (int c = 1; c <= t.Cols();) {
      int orow = 0, ocol = 0;
      // SlotCell gives the block's origin cell even in its lower rows, so the span and RowSpan are
      // the whole block's. orow tells whether this row starts the vertical merge.
      t.SlotOrigin(r, c, orow, ocol);
      const TableCell& cell = t.SlotCell(r, c);
      const int span = cell.ColSpan;
      int width = 0;
      // The cell width is the sum of the columns it spans: widths 1500 and 2000 with a span of 2
      // give 3500.
      for (int k = 0; k < span; ++k) width += widths[static_cast<size_t>(c - 1 + k)];
      out += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/>";
      if (span > 1) out += "<w:gridSpan w:val=\"" + std::to_string(span) + "\"/>";
      // The origin row restarts a vertical merge; lower rows of the block continue it.
      if (cell.RowSpan > 1) out += orow == r ? "<w:vMerge w:val=\"restart\"/>" : "<w:vMerge/>";
      // Top, left and bottom come from the first slot of the span and right from its last slot.
      // Top or bottom flags on the other slots of a span are not written.
      const DottedEdges& first = t.Edges(r, c);
      const DottedEdges& last = t.Edges(r, c + span - 1);
      if (first.Top || first.Bottom || first.Left || last.Right) {
        out += "<w:tcBorders>";
        if (first.Top) out += Border("top", true);
        if (first.Left) out += Border("left", true);
        if (first.Bottom) out += Border("bottom", true);
        if (last.Right) out += Border("right", true);
        out += "</w:tcBorders>";
      }
      out += "<w:vAlign w:val=\"";
      out += VAlignValue(cell.VerticalAlignment);
      out += "\"/></w:tcPr>";
      // A continuation cell still needs a paragraph: it gets an empty one in the format of the
      // block's first paragraph.
      if (orow == r) {
        for (const Paragraph& p : cell.Paragraphs) writeParagraph(p);
      } else {
        Paragraph blank = cell.Paragraphs.front();
        blank.Text.clear();
        writeParagraph(blank);
      }
      out += "</w:tc>";
      c += span;
    }
    out += "</w:tr>";
  }
  out += "</w:tbl>";
}

// The default font fills all four script slots, with a 14 pt size (28 half-points) and Vietnamese
// as the language. The table style's 108-twip left and right cell margins are what
// Table::kCellPadding counts on.
std::string StylesXml() {
  std::string font = Document::kFontName;
  const int half = static_cast<int>(Document::kFontSize * 2);
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") +
         "<w:styles xmlns:w=\"" + kMainNs + "\"><w:docDefaults><w:rPrDefault><w:rPr>"
         "<w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\" w:eastAsia=\"" + font +
         "\" w:cs=\"" + font + "\"/><w:sz w:val=\"" + std::to_string(half) +
         "\"/><w:szCs w:val=\"" + std::to_string(half) +
         "\"/><w:lang w:val=\"vi-VN\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
         // Single spacing, 0.34 line before and 0.06 line after (a line is 12 pt).
         "<w:spacing w:before=\"82\" w:beforeLines=\"34\" w:after=\"14\" w:afterLines=\"6\" "
         "w:line=\"240\" w:lineRule=\"auto\"/><w:ind w:left=\"0\" w:right=\"0\" w:firstLine=\"0\"/>"
         "</w:pPr></w:pPrDefault></w:docDefaults>"
         "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
         "<w:qFormat/></w:style>"
         "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
         "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
         "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/>"
         "<w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style></w:styles>";
}

// Rels and xml parts take the defaults; the body and styles parts are overridden with their
// WordprocessingML types.
constexpr const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "</Types>";

// The package relationship points to word/document.xml as the main document.
constexpr const char* kPackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// Links the body part to styles.xml; this rId1 is scoped to document.xml and separate from the
// package's rId1.
constexpr const char* kDocumentRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

std::string ZipMessage(zip_error_t* e) { return zip_error_strerror(e); }

}  // namespace

// Blocks are written in body order, and w:sectPr is last, with the page size and margins from
// Document's constants.
std::string DocumentXml(const Document& doc) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  out += std::string("<w:document xmlns:w=\"") + kMainNs + "\"><w:body>";
  for (const Block& b : doc.Body()) {
    if (const auto* p = std::get_if<Paragraph>(&b)) WriteParagraphXml(out, *p);
    else WriteTableXml(out, std::get<Table>(b));
  }
  out += "<w:sectPr><w:pgSz w:w=\"" + std::to_string(Document::kPageWidth) + "\" w:h=\"" +
         std::to_string(Document::kPageHeight) + "\" w:orient=\"portrait\"/><w:pgMar w:top=\"" +
         std::to_string(Document::kMarginTop) + "\" w:right=\"" + std::to_string(Document::kMarginRight) +
         "\" w:bottom=\"" + std::to_string(Document::kMarginBottom) + "\" w:left=\"" +
         std::to_string(Document::kMarginLeft) +
         "\" w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
  return out;
}

// Every part's text is built before the archive. The array must outlive zip_close, because
// zip_source_buffer with freep 0 does not copy and libzip reads the data at close.
bool DocxBytes(const Document& doc, std::string& bytes, std::string* error) {
  bytes.clear();
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const std::string parts[][2] = {{"[Content_Types].xml", kContentTypes},
                                  {"_rels/.rels", kPackageRels},
                                  {"word/_rels/document.xml.rels", kDocumentRels},
                                  {"word/styles.xml", StylesXml()},
                                  {"word/document.xml", DocumentXml(doc)}};
  zip_error_t zerr;
  zip_error_init(&zerr);
  // An empty in-memory source receives the archive; ZIP_TRUNCATE opens it as a new, empty archive.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  zip_t* za = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &zerr) : nullptr;
  if (!za) {
    const std::string why = ZipMessage(&zerr);
    // When zip_open_from_source fails, the source is still the caller's to free.
    if (buffer) zip_source_free(buffer);
    zip_error_fini(&zerr);
    return fail(why);
  }
  zip_error_fini(&zerr);
  // zip_source_keep adds a reference, so zip_close does not free the buffer holding the written
  // archive.
  zip_source_keep(buffer);  // the archive's bytes are read from it after closing
  for (const auto& part : parts) {
    zip_source_t* src = zip_source_buffer(za, part[1].data(), part[1].size(), 0);
    if (!src || zip_file_add(za, part[0].c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      // A source that zip_file_add did not accept still belongs to the caller.
      if (src) zip_source_free(src);
      const std::string why = zip_strerror(za);
      // zip_discard frees the archive without writing it; the extra buffer reference is then
      // dropped.
      zip_discard(za);
      zip_source_free(buffer);
      return fail(why);
    }
  }
  // zip_close writes all the parts into the buffer; on failure the archive handle stays valid and
  // must be discarded.
  if (zip_close(za) != 0) {
    const std::string why = zip_strerror(za);
    zip_discard(za);
    zip_source_free(buffer);
    return fail(why);
  }
  zip_stat_t st;
  zip_stat_init(&st);
  // The written size is read from the buffer's stat, and a short read counts as a failure.
  bool read = zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(buffer) == 0;
  if (read) {
    bytes.resize(static_cast<size_t>(st.size));
    read = zip_source_read(buffer, bytes.data(), st.size) == static_cast<zip_int64_t>(st.size);
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  if (!read) {
    bytes.clear();
    return fail("the document could not be built");
  }
  return true;
}

bool WriteDocx(const Document& doc, const std::string& path, std::string* error, std::string* notice) {
  // Cleared first, so a failure to build the package leaves no stale notice.
  if (notice) notice->clear();
  // The package is built in memory and written as any result file is: into a
  // temporary file beside `path`, renamed over it when complete, with the
  // permissions the process's umask gives a new file.
  std::string bytes;
  // A package that cannot be built never touches `path`; DocxBytes has already set `error`.
  if (!DocxBytes(doc, bytes, error)) return false;
  SaveFailure why;
  const bool saved = WriteFileAtomic(path, bytes, &why);
  // The notice is passed on whether or not the save succeeded.
  if (notice) *notice = why.notice;
  // The reason text is TCVN3, while `error` is UTF-8, so it is converted with Tcvn3ToUtf8.
  if (!saved && error) *error = Tcvn3ToUtf8(SaveReasonText(why));
  return saved;
}

}  // namespace qv::wordconv
