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

// Advances of the printable ASCII characters (blank to "~") in Times New Roman,
// regular and bold, in thousandths of an em, rounded up.
constexpr short kAsciiRegular[95] = {
    250, 333, 409, 500, 500, 833, 778, 181, 333, 333, 500, 564, 250, 333, 250, 278,  //
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444,  //
    921, 723, 667, 667, 723, 611, 557, 723, 723, 333, 390, 723, 611, 890, 723, 723,  //
    557, 723, 667, 557, 611, 723, 723, 944, 723, 723, 611, 333, 278, 333, 470, 500,  //
    333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,  //
    500, 500, 333, 390, 278, 500, 500, 723, 500, 500, 444, 480, 201, 480, 542};
constexpr short kAsciiBold[95] = {
    250, 333, 556, 500, 500, 1000, 833, 278, 333, 333, 500, 570, 250, 333, 250, 278,  //
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 333, 333, 570, 570, 570, 500,   //
    931, 723, 667, 723, 723, 667, 611, 778, 778, 390, 500, 778, 667, 944, 723, 778,   //
    611, 778, 723, 557, 667, 723, 723, 1000, 723, 723, 667, 333, 278, 333, 582, 500,  //
    333, 500, 557, 444, 557, 444, 333, 500, 557, 278, 333, 557, 278, 833, 557, 500,   //
    557, 557, 444, 390, 333, 557, 500, 723, 500, 500, 444, 395, 221, 395, 521};

// U+00A0..U+00FF, regular and bold.
constexpr short kLatin1Regular[96] = {
    250, 333, 500, 500, 500, 500, 201, 500, 333, 760, 276, 500, 564, 333, 760, 500,  //
    400, 549, 300, 300, 333, 577, 454, 333, 333, 300, 311, 500, 750, 750, 750, 444,  //
    723, 723, 723, 723, 723, 723, 890, 667, 611, 611, 611, 611, 333, 333, 333, 333,  //
    723, 723, 723, 723, 723, 723, 723, 564, 723, 723, 723, 723, 723, 723, 557, 500,  //
    444, 444, 444, 444, 444, 444, 667, 444, 444, 444, 444, 444, 278, 278, 278, 278,  //
    500, 500, 500, 500, 500, 500, 500, 549, 500, 500, 500, 500, 500, 500, 500, 500};
constexpr short kLatin1Bold[96] = {
    250, 333, 500, 500, 500, 500, 221, 500, 333, 748, 300, 500, 570, 333, 748, 500,   //
    400, 549, 300, 300, 333, 577, 541, 334, 333, 300, 331, 500, 750, 750, 750, 500,   //
    723, 723, 723, 723, 723, 723, 1000, 723, 667, 667, 667, 667, 390, 390, 390, 390,  //
    723, 723, 778, 778, 778, 778, 778, 570, 778, 723, 723, 723, 723, 723, 611, 557,   //
    500, 500, 500, 500, 500, 500, 723, 444, 444, 444, 444, 444, 278, 278, 278, 278,   //
    500, 557, 500, 500, 500, 500, 500, 549, 500, 557, 557, 557, 557, 500, 557, 500};
// The other characters of the 8-bit code page (its bytes 0x80..0x9F), which
// report bytes left unconverted bring into a document: character, regular, bold.
struct Advance {
  char32_t c;
  short regular, bold;
};
constexpr Advance kCodePage[] = {
    {0x20AC, 500, 500}, {0x201A, 333, 333}, {0x0192, 500, 500},  {0x201E, 444, 500}, {0x2026, 1000, 1000},
    {0x2020, 500, 500}, {0x2021, 500, 500}, {0x02C6, 333, 333},  {0x2030, 1000, 1000}, {0x0160, 557, 557},
    {0x2039, 333, 333}, {0x0152, 890, 1000}, {0x017D, 611, 667}, {0x2018, 333, 333}, {0x2019, 333, 333},
    {0x201C, 444, 500}, {0x201D, 444, 500}, {0x2022, 351, 351},  {0x2013, 500, 500}, {0x2014, 1000, 1000},
    {0x02DC, 333, 333}, {0x2122, 980, 1000}, {0x0161, 390, 390}, {0x203A, 333, 333}, {0x0153, 723, 723},
    {0x017E, 444, 444}, {0x0178, 723, 723}};
// The Vietnamese letters U+1EA0..U+1EF9 by pairs (capital, small): the base
// letter of each pair; 'o' and 'u' stand for the horned O and U.
constexpr char kVietnameseBase[] = "AAAAAAAAAAAAEEEEEEEEIIOOOOOOOoooooUUuuuuuYYYY";

// The horned letters, wider than their bases: capital and small, regular and bold.
int HornAdvance(bool capital, bool u, bool bold) {
  if (u) return capital ? (bold ? 797 : 777) : (bold ? 601 : 543);
  return capital ? (bold ? 778 : 723) : (bold ? 555 : 530);
}

int BaseAdvance(char base, bool bold) {
  return (bold ? kAsciiBold : kAsciiRegular)[static_cast<unsigned char>(base) - 32];
}

}  // namespace

int CharAdvance(char32_t c, bool bold) {
  if (c >= 32 && c < 127) return (bold ? kAsciiBold : kAsciiRegular)[c - 32];
  if (c == U'\t') return 1000;
  if (c >= 0xA0 && c <= 0xFF) return (bold ? kLatin1Bold : kLatin1Regular)[c - 0xA0];
  for (const Advance& a : kCodePage)
    if (a.c == c) return bold ? a.bold : a.regular;
  const bool capital = (c & 1) == 0;
  switch (c) {
    case 0x102: case 0x103: return BaseAdvance(capital ? 'A' : 'a', bold);  // Ă ă
    case 0x110: case 0x111: return BaseAdvance(capital ? 'D' : 'd', bold);  // Đ đ
    case 0x128: case 0x129: return BaseAdvance(capital ? 'I' : 'i', bold);  // Ĩ ĩ
    case 0x168: case 0x169: return BaseAdvance(capital ? 'U' : 'u', bold);  // Ũ ũ
    case 0x1A0: return HornAdvance(true, false, bold);                      // Ơ
    case 0x1A1: return HornAdvance(false, false, bold);                     // ơ
    case 0x1AF: return HornAdvance(true, true, bold);                       // Ư
    case 0x1B0: return HornAdvance(false, true, bold);                      // ư
    default: break;
  }
  if (c >= 0x1EA0 && c <= 0x1EF9) {
    const char base = kVietnameseBase[(c - 0x1EA0) / 2];
    if (base == 'o' || base == 'u') return HornAdvance(capital, base == 'u', bold);
    return BaseAdvance(capital ? base : static_cast<char>(base - 'A' + 'a'), bold);
  }
  return 1000;
}

namespace {

// Widths in thousandths of an em: of the whole text, and of its widest word.
int TextEm(std::u32string_view text, bool bold) {
  int em = 0;
  for (char32_t c : text) em += CharAdvance(c, bold);
  return em;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

int WidestWordEm(std::u32string_view text, bool bold) {
  int widest = 0, word = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = text[i];
    if (c != U' ' && c != U'\t') {
      word += CharAdvance(c, bold);
      widest = std::max(widest, word);
      ++i;
      continue;
    }
    size_t end = i;
    int blanks = 0;
    while (end < text.size() && text[end] == U' ') blanks += CharAdvance(text[end++], bold);
    // Blanks between the parts of a number (an angle "287 39 39.20", a ratio
    // "1/ 321500") keep it one word: a number is read on one line.
    const bool inNumber = end > i && i > 0 && end < text.size() && IsDigit(text[end]) &&
                          (IsDigit(text[i - 1]) || text[i - 1] == U'/');
    if (inNumber) {
      word += blanks;
    } else {
      word = 0;
      if (end == i) ++end;  // a TAB
    }
    i = end;
  }
  return widest;
}

// Thousandths of an em at `points` in twips (20 a point), rounded up.
int EmToTwips(double em, double points) { return static_cast<int>(std::ceil(em * points / 50.0 - 1e-9)); }

}  // namespace

int TextTwips(std::u32string_view text, double points, bool bold) {
  return EmToTwips(TextEm(text, bold), points);
}

int WidestWordTwips(std::u32string_view text, double points, bool bold) {
  return EmToTwips(WidestWordEm(text, bold), points);
}

Table::Layout Table::LayoutFor(int textWidth) const {
  constexpr int kMinWidth = 360;
  const double size = fontSize_ > 0 ? fontSize_ : Document::kFontSize;
  // What the cells ask for at the table's size, in thousandths of an em: per
  // column from its own cells, and per merged cell over its columns.
  struct Need {
    double text = 0, word = 0;
  };
  struct Spanned {
    int first = 0, last = 0;
    double word = 0;
  };
  std::vector<Need> need(static_cast<size_t>(cols_));
  std::vector<Spanned> spanned;
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= cols_; ++c) {
      if (originRow_[Index(r, c)] != r || originCol_[Index(r, c)] != c) continue;
      const TableCell& cell = cells_[Index(r, c)];
      Need cellNeed;
      for (const Paragraph& p : cell.Paragraphs) {
        // A paragraph of another size than the table's scales with it.
        const double scale = (p.FontSize > 0 ? p.FontSize : Document::kFontSize) / size;
        cellNeed.text = std::max(cellNeed.text, TextEm(p.Text, p.Bold) * scale);
        cellNeed.word = std::max(cellNeed.word, WidestWordEm(p.Text, p.Bold) * scale);
      }
      if (cell.ColSpan == 1) {
        Need& n = need[static_cast<size_t>(c - 1)];
        n.text = std::max(n.text, cellNeed.text);
        n.word = std::max(n.word, cellNeed.word);
      } else if (cellNeed.word > 0) {
        spanned.push_back({c, c + cell.ColSpan - 1, cellNeed.word});
      }
    }

  // The widths at `points`; false when a fixed column cannot hold its words or
  // the columns do not fit even at their narrowest. With `widen` a fixed
  // column too narrow for its words is widened.
  auto fit = [&](double points, const std::vector<bool>& widen, std::vector<int>& out) {
    const size_t n = static_cast<size_t>(cols_);
    std::vector<int> least(n), wanted(n);
    for (size_t c = 0; c < n; ++c) {
      least[c] = need[c].word > 0 ? EmToTwips(need[c].word, points) + kCellPadding : 0;
      least[c] = std::max(least[c], widths_[c] > 0 ? widths_[c] : kMinWidth);
    }
    // A merged cell's word shares its columns' room; what is missing goes to
    // them in equal parts.
    for (const Spanned& s : spanned) {
      int have = 0;
      for (int c = s.first; c <= s.last; ++c) have += least[static_cast<size_t>(c - 1)];
      const int missing = EmToTwips(s.word, points) + kCellPadding - have;
      if (missing <= 0) continue;
      const int count = s.last - s.first + 1;
      for (int c = s.first; c <= s.last; ++c) least[static_cast<size_t>(c - 1)] += (missing + count - 1) / count;
    }
    int fixed = 0, loose = 0;
    bool held = true;
    for (size_t c = 0; c < n; ++c) {
      if (widths_[c] > 0) {
        held = held && (least[c] <= widths_[c] || widen[c]);
        wanted[c] = least[c];
        fixed += least[c];
      } else {
        ++loose;
      }
    }
    int wantedSum = fixed, leastSum = fixed;
    for (size_t c = 0; c < n; ++c) {
      if (widths_[c] > 0) continue;
      const int share = std::max(kMinWidth, (textWidth - fixed) / loose);
      const int desired = autoFit_ ? EmToTwips(need[c].text, points) + kCellPadding : share;
      wanted[c] = std::max(least[c], desired);
      wantedSum += wanted[c];
      leastSum += least[c];
    }
    out = least;
    if (!held) return false;
    if (wantedSum <= textWidth) {
      out = wanted;
      return true;
    }
    if (leastSum > textWidth) return false;
    // Each loose column gives up the same part of what it wants beyond its words.
    const double keep = static_cast<double>(textWidth - leastSum) / (wantedSum - leastSum);
    for (size_t c = 0; c < n; ++c)
      if (widths_[c] == 0) out[c] += static_cast<int>((wanted[c] - least[c]) * keep);
    return true;
  };

  Layout layout;
  layout.FontSize = size;
  if (cols_ == 0) return layout;
  const double smallest = std::min(size, kMinFontSize);
  // A fixed column whose words do not fit it even at the smallest size widens
  // to them at any size; the size is chosen for the others.
  std::vector<bool> widen(static_cast<size_t>(cols_), false);
  for (size_t c = 0; c < widen.size(); ++c)
    widen[c] = widths_[c] > 0 && EmToTwips(need[c].word, smallest) + kCellPadding > widths_[c];
  for (double points = size;; points -= 0.5) {
    layout.FontSize = points;
    if (fit(points, widen, layout.Widths)) return layout;
    if (points - 0.5 < kMinFontSize) break;
  }
  // Even the smallest size leaves the table wider than the text, or a merged
  // cell's word wider than its fixed columns: the columns give way, never the
  // words.
  fit(layout.FontSize, std::vector<bool>(widen.size(), true), layout.Widths);
  return layout;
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
