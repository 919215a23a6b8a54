// The document model of the converter and its Office Open XML writer: paragraphs
// and tables with the house page (A4 portrait, margins 2.5 cm left and top,
// 2.0 cm right and bottom) and text defaults (Times New Roman 14 pt, single line
// spacing). Plain C++: no window code.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qv::wordconv {

// Advance of a character in the document's font (Times New Roman, or Liberation
// Serif that stands in for it with the same measures), in thousandths of an em,
// never less than the face's own: a column sized by it holds its text. A
// character the table does not know counts as one em.
int CharAdvance(char32_t c, bool bold);
// Width in twips of `text` at `points`, and of its widest word: the longest run
// without a blank or TAB, which a word processor never breaks, where the blanks
// between the parts of a number (an angle "287 39 39.20", a ratio "1/ 321500")
// count as part of it, so that a column fitted to it shows the number on one line.
int TextTwips(std::u32string_view text, double points, bool bold);
int WidestWordTwips(std::u32string_view text, double points, bool bold);

// Paragraph alignment codes: 0 left, 1 centred, 2 right, 3 justified.
// Cell vertical alignment codes: 0 top, 1 centred, 3 bottom.

struct Paragraph {
  std::u32string Text;  // TAB kept; no line ends
  int Alignment = 0;
  bool Bold = false;
  double FontSize = 0;  // points; 0: the document's default
};

// Which edges of one grid slot of a table are drawn dotted instead of the
// table's single line.
struct DottedEdges {
  bool Top = false, Bottom = false, Left = false, Right = false;
  bool operator==(const DottedEdges&) const = default;
};

struct TableCell {
  std::vector<Paragraph> Paragraphs;  // at least one
  int VerticalAlignment = 0;
  int RowSpan = 1, ColSpan = 1;  // in grid rows and columns
  // Text of the paragraphs joined by CR LF.
  std::u32string Text() const;
};

// A table on a grid of rows x columns. A merged cell covers a block of grid
// slots; its data sit at the block's top-left slot. Rows and columns are
// numbered from 1.
class Table {
 public:
  Table(int rows, int cols, const Paragraph& format);

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }  // grid columns

  // Cell `k` of row `r` as a word processor numbers them: the cells of row r
  // from the left, where a merged block counts once in each row it covers.
  // Null when there is no such cell. A block that begins in an earlier row
  // gives that block's cell.
  TableCell* CellAt(int r, int k);
  const TableCell* CellAt(int r, int k) const;
  // The grid columns [first, last] and the top grid row of cell (r, k); false
  // when there is no such cell.
  bool CellSlots(int r, int k, int& firstCol, int& lastCol, int& topRow) const;

  // The cell covering grid slot (r, c), and its top-left slot.
  TableCell& SlotCell(int r, int c);
  const TableCell& SlotCell(int r, int c) const;
  void SlotOrigin(int r, int c, int& originRow, int& originCol) const;

  DottedEdges& Edges(int r, int c) { return edges_[Index(r, c)]; }
  const DottedEdges& Edges(int r, int c) const { return edges_[Index(r, c)]; }

  // Merges the block of grid rows r1..r2 and columns c1..c2 into one cell whose
  // paragraphs are those of the non-empty cells of the block, row by row. False
  // (nothing changed) when the block cuts through a merged cell or leaves the grid.
  bool MergeSlots(int r1, int c1, int r2, int c2);

  // Width of grid column c in twips; 0: not fixed.
  int ColumnWidth(int c) const { return widths_[static_cast<size_t>(c - 1)]; }
  void SetColumnWidth(int c, int twips) { widths_[static_cast<size_t>(c - 1)] = twips; }
  // Columns fitted to their contents: widths not fixed afterwards are estimated
  // from the texts when the document is written.
  bool AutoFit() const { return autoFit_; }
  void SetAutoFit(bool on) { autoFit_ = on; }
  double FontSize() const { return fontSize_; }
  void SetFontSize(double points);
  // Rows 1..n are header rows, repeated at the top of every page the table
  // runs onto.
  int HeaderRows() const { return headerRows_; }
  void SetHeaderRows(int n) { headerRows_ = n < 0 ? 0 : (n > rows_ ? rows_ : n); }

  // Room a cell needs beside its text: the left and right cell margins (108
  // twips each) and the border lines.
  static constexpr int kCellPadding = 2 * 108 + 40;
  // A table too wide for the text width is set smaller, down to this size.
  static constexpr double kMinFontSize = 9;

  struct Layout {
    std::vector<int> Widths;  // twips, per grid column
    double FontSize = 0;      // points: the table's size, or a smaller one
  };
  // The widths and the font size written. No column is narrower than the
  // widest word of its cells (a merged cell's words fit the columns it spans):
  // a fixed width holds unless a word needs more. The other columns get their
  // texts' widths (automatic fit) or share the rest of `textWidth`; when that is
  // too wide they give up room down to their widest words; when even that does
  // not fit, the table's font is made smaller, half a point at a time down to
  // kMinFontSize. At that size the words still stay whole, and the table may be
  // wider than `textWidth`.
  Layout LayoutFor(int textWidth) const;

 private:
  size_t Index(int r, int c) const {
    return static_cast<size_t>(r - 1) * static_cast<size_t>(cols_) + static_cast<size_t>(c - 1);
  }

  int rows_, cols_;
  std::vector<TableCell> cells_;     // per slot; used at each block's origin
  std::vector<int> originRow_, originCol_;
  std::vector<DottedEdges> edges_;
  std::vector<int> widths_;
  bool autoFit_ = false;
  double fontSize_ = 0;
  int headerRows_ = 0;
};

using Block = std::variant<Paragraph, Table>;

class Document {
 public:
  // The page and text defaults of every document.
  static constexpr int kPageWidth = 11906, kPageHeight = 16838;  // A4, twips
  static constexpr int kMarginLeft = 1417, kMarginTop = 1417;    // 2.5 cm
  static constexpr int kMarginRight = 1134, kMarginBottom = 1134;  // 2.0 cm
  static constexpr int kTextWidth = kPageWidth - kMarginLeft - kMarginRight;
  static constexpr double kFontSize = 14;
  static constexpr const char* kFontName = "Times New Roman";

  // A new document holds one empty left-aligned paragraph, the insertion point.
  Document();

  std::vector<Block>& Body() { return body_; }
  const std::vector<Block>& Body() const { return body_; }
  // The paragraph at the end of the document, where text is typed.
  Paragraph& Current();
  // Types text at the end; CR, LF or CR LF in it ends a paragraph.
  void Type(std::u32string_view text);
  // Ends the current paragraph; the new one takes its format.
  void EndParagraph();
  // Adds a table at the end, after the current paragraph when that holds text;
  // the end of the document stays a paragraph after the table.
  Table& AddTable(int rows, int cols);

 private:
  std::vector<Block> body_;
};

// The document as the bytes of an Office Open XML (.docx) package; false with
// `error` (UTF-8) when it cannot be built.
bool DocxBytes(const Document& doc, std::string& bytes, std::string* error = nullptr);
// Writes the document as Office Open XML (.docx) under `path`: into a temporary
// file of the same folder, renamed over `path` only when complete. False with
// `error` (UTF-8) when it cannot be written; an older file of that name is then
// left as it was. `notice` (TCVN3) receives, whatever the outcome, what the save
// must tell besides (SaveFailure::notice: copies of the document's earlier text
// that interrupted saves left); empty when nothing.
bool WriteDocx(const Document& doc, const std::string& path, std::string* error = nullptr,
               std::string* notice = nullptr);

// The XML of the document's body part (word/document.xml), for inspection.
std::string DocumentXml(const Document& doc);

}  // namespace qv::wordconv
