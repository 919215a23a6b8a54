#include "document.h"

#include <algorithm>
#include <cmath>

namespace qv::wordconv {

std::u32string TableCell::Text() const {
  std::u32string out;
  for (size_t i = 0; i < Paragraphs.size(); ++i) {
    if (i) out += U"\r\n";
    out += Paragraphs[i].Text;
  }
  return out;
}

Table::Table(int rows, int cols, const Paragraph& format)
    : rows_(std::max(rows, 0)), cols_(std::max(cols, 0)) {
  const size_t n = static_cast<size_t>(rows_) * static_cast<size_t>(cols_);
  Paragraph empty = format;
  empty.Text.clear();
  TableCell cell;
  cell.Paragraphs.push_back(empty);
  cells_.assign(n, cell);
  originRow_.resize(n);
  originCol_.resize(n);
  edges_.resize(n);
  widths_.assign(static_cast<size_t>(cols_), 0);
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= cols_; ++c) {
      originRow_[Index(r, c)] = r;
      originCol_[Index(r, c)] = c;
    }
}

void Table::SlotOrigin(int r, int c, int& originRow, int& originCol) const {
  originRow = originRow_[Index(r, c)];
  originCol = originCol_[Index(r, c)];
}

TableCell& Table::SlotCell(int r, int c) {
  int orow = 0, ocol = 0;
  SlotOrigin(r, c, orow, ocol);
  return cells_[Index(orow, ocol)];
}

const TableCell& Table::SlotCell(int r, int c) const {
  int orow = 0, ocol = 0;
  SlotOrigin(r, c, orow, ocol);
  return cells_[Index(orow, ocol)];
}

bool Table::CellSlots(int r, int k, int& firstCol, int& lastCol, int& topRow) const {
  if (r < 1 || r > rows_ || k < 1) return false;
  int count = 0;
  for (int c = 1; c <= cols_;) {
    int orow = 0, ocol = 0;
    SlotOrigin(r, c, orow, ocol);
    const TableCell& cell = cells_[Index(orow, ocol)];
    const int last = ocol + cell.ColSpan - 1;
    if (++count == k) {
      firstCol = ocol;
      lastCol = last;
      topRow = orow;
      return true;
    }
    c = last + 1;
  }
  return false;
}

TableCell* Table::CellAt(int r, int k) {
  int first = 0, last = 0, top = 0;
  if (!CellSlots(r, k, first, last, top)) return nullptr;
  return &cells_[Index(top, first)];
}

const TableCell* Table::CellAt(int r, int k) const {
  return const_cast<Table*>(this)->CellAt(r, k);
}

bool Table::MergeSlots(int r1, int c1, int r2, int c2) {
  if (r1 > r2) std::swap(r1, r2);
  if (c1 > c2) std::swap(c1, c2);
  if (r1 < 1 || c1 < 1 || r2 > rows_ || c2 > cols_) return false;
  // Every cell touching the block must lie inside it.
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      int orow = 0, ocol = 0;
      SlotOrigin(r, c, orow, ocol);
      const TableCell& cell = cells_[Index(orow, ocol)];
      if (orow < r1 || ocol < c1 || orow + cell.RowSpan - 1 > r2 || ocol + cell.ColSpan - 1 > c2)
        return false;
    }
  TableCell merged = cells_[Index(r1, c1)];
  std::vector<Paragraph> paragraphs;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      if (originRow_[Index(r, c)] != r || originCol_[Index(r, c)] != c) continue;
      const TableCell& cell = cells_[Index(r, c)];
      const bool empty = std::all_of(cell.Paragraphs.begin(), cell.Paragraphs.end(),
                                     [](const Paragraph& p) { return p.Text.empty(); });
      if (!empty) paragraphs.insert(paragraphs.end(), cell.Paragraphs.begin(), cell.Paragraphs.end());
    }
  if (paragraphs.empty()) {
    paragraphs.push_back(merged.Paragraphs.front());
    paragraphs.back().Text.clear();
  }
  merged.Paragraphs = std::move(paragraphs);
  merged.RowSpan = r2 - r1 + 1;
  merged.ColSpan = c2 - c1 + 1;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      originRow_[Index(r, c)] = r1;
      originCol_[Index(r, c)] = c1;
      if (r != r1 || c != c1) {
        TableCell blank;
        blank.Paragraphs.push_back(merged.Paragraphs.front());
        blank.Paragraphs.back().Text.clear();
        cells_[Index(r, c)] = blank;
      }
    }
  cells_[Index(r1, c1)] = std::move(merged);
  return true;
}

void Table::SetFontSize(double points) {
  fontSize_ = points;
  for (TableCell& cell : cells_)
    for (Paragraph& p : cell.Paragraphs) p.FontSize = points;
}

namespace {

// Advance of a character in Times New Roman, in thousandths of an em (rounded
// up a little: a column that is too narrow breaks its numbers).
int CharWidth(char32_t c) {
  if (c == U' ') return 250;
  if (c == U'\t') return 1000;
  if (c >= U'0' && c <= U'9') return 500;
  if (c == U'.' || c == U',' || c == U':' || c == U';' || c == U'\'' || c == U'|' || c == U'!')
    return 278;
  if (c == U'i' || c == U'j' || c == U'l' || c == U't' || c == U'f' || c == U'r' || c == U'I')
    return 300;
  if (c == U'm' || c == U'w') return 760;
  if (c == U'M' || c == U'W') return 920;
  if (c >= U'A' && c <= U'Z') return 700;
  if (c >= U'a' && c <= U'z') return 500;
  if (c < 0x80) return 450;
  // Vietnamese capitals (mostly in the Latin Extended blocks) and small letters.
  return 560;
}

int TextTwips(const Paragraph& p, double defaultSize) {
  const double size = p.FontSize > 0 ? p.FontSize : defaultSize;
  double em = 0;
  for (char32_t c : p.Text) em += CharWidth(c);
  if (p.Bold) em *= 1.08;
  return static_cast<int>(std::ceil(em / 1000.0 * size * 20.0));
}

}  // namespace

std::vector<int> Table::LayoutWidths(int textWidth) const {
  constexpr int kCellMargins = 2 * 108 + 40;  // left and right cell margins, border
  constexpr int kMinWidth = 360;
  std::vector<int> out(widths_.begin(), widths_.end());
  if (cols_ == 0) return out;
  int fixed = 0, loose = 0;
  for (int w : out) (w > 0 ? fixed += w : ++loose);
  if (loose == 0) return out;
  if (!autoFit_) {
    const int share = std::max(kMinWidth, (textWidth - fixed) / loose);
    for (int& w : out)
      if (w == 0) w = share;
    return out;
  }
  std::vector<int> need(static_cast<size_t>(cols_), kMinWidth);
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= cols_; ++c) {
      if (originRow_[Index(r, c)] != r || originCol_[Index(r, c)] != c) continue;
      const TableCell& cell = cells_[Index(r, c)];
      if (cell.ColSpan != 1) continue;
      for (const Paragraph& p : cell.Paragraphs)
        need[static_cast<size_t>(c - 1)] =
            std::max(need[static_cast<size_t>(c - 1)], TextTwips(p, Document::kFontSize) + kCellMargins);
    }
  int wanted = 0;
  for (int c = 0; c < cols_; ++c)
    if (out[static_cast<size_t>(c)] == 0) wanted += need[static_cast<size_t>(c)];
  const int room = textWidth - fixed;
  const double scale = (wanted > room && room > 0) ? static_cast<double>(room) / wanted : 1.0;
  for (int c = 0; c < cols_; ++c)
    if (out[static_cast<size_t>(c)] == 0)
      out[static_cast<size_t>(c)] =
          std::max(kMinWidth, static_cast<int>(need[static_cast<size_t>(c)] * scale));
  return out;
}

Document::Document() { body_.emplace_back(Paragraph{}); }

Paragraph& Document::Current() { return std::get<Paragraph>(body_.back()); }

void Document::EndParagraph() {
  Paragraph next = Current();
  next.Text.clear();
  body_.emplace_back(std::move(next));
}

void Document::Type(std::u32string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      EndParagraph();
      continue;
    }
    Current().Text += c;
  }
}

Table& Document::AddTable(int rows, int cols) {
  if (!Current().Text.empty()) EndParagraph();
  Paragraph format = Current();
  body_.insert(body_.end() - 1, Block{Table(rows, cols, format)});
  return std::get<Table>(body_[body_.size() - 2]);
}

}  // namespace qv::wordconv
