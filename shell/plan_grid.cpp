/*
 * Keeps one component of a plan network record as a grid of text cells that a user edits and that
 * is read back into the record. PutGrid lays the component out: the Layout entry's format string
 * gives each column's header and alignment, its widths are in twips, and the record's rows follow
 * the header row. It then keeps a copy of the cells (shown_) and of the record (shownRecord_),
 * which GetGrid uses so that only changed cells are read anew and every other field keeps its
 * value and read text. Edits pass through Accepts, Commit and CommitAndMove, which check the text
 * against the cell's rule, and DecideKey, which decides what a key does to the open edit. The
 * route conditions are kept as CR LF text in conditionText_, not in cells; GetGrid must be called
 * for the component PutGrid last showed.
 */
#include "plan_grid.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "numtext.h"
#include "tcvn3.h"

namespace qv {

namespace {

constexpr int W = PlanGrid::kGridWidthTwips;

// Rounds to the nearest whole twip in the current rounding mode, so ties go to even by default:
// 1234.5 gives 1234.
int Twips(double v) { return static_cast<int>(std::nearbyint(v)); }

double Value(const std::string& t) { return LeadingValue(t); }
// A cell that holds no whole number reads as 0.
int32_t Whole(const std::string& t) { return LeadingWhole(t).value_or(0); }

// An empty string is blank too; only spaces count, so a cell holding a TAB is not blank.
bool Blank(const std::string& t) { return t.find_first_not_of(' ') == std::string::npos; }

// A cell left empty unless its value is positive.
std::string Positive(double v, const std::string& read, std::string_view format) {
  // Zero or a negative value gives an empty cell, so a row's sigma of 0 is shown blank.
  return v > 0 ? RealText(v, read, format) : std::string();
}

// A cell left empty for 0, the value meaning "none".
std::string NonZero(double v, const std::string& read, std::string_view format) {
  return v != 0 ? RealText(v, read, format) : std::string();
}

// A number as typed, without the blanks around it: the text the field keeps,
// so that the file holds the digits the cell shows.
std::string Typed(const std::string& t) {
  const size_t b = t.find_first_not_of(' ');
  // "  12.50 " gives "12.50"; all blanks give an empty string.
  return b == std::string::npos ? std::string() : t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// One component's grid shape: how many header rows and label columns are fixed, its format string
// and its column widths.
struct Layout {
  int fixedRows, fixedCols;
  const char* format;       // UTF-8
  std::vector<double> widths;  // twips; empty: every column as wide as its header
};

const Layout& LayoutOf(int component) {
  // Each entry's format lists the columns, split by '|', each led by an alignment mark; the
  // headers show which table an entry lays out.
  static const Layout layouts[8] = {
      {0, 0, "<", {W}},
      {1, 2, "<.                      Tham số|^Giá trị", {W / 3.0 * 1.99, W / 3.0}},
      {1, 1, "<.                      Tham số|^Giá trị", {W / 5.0 * 4, W / 5.0 * 0.99}},
      {1, 1, "^TT|^S.hiệu|^  Tọa độ X (m)  |^ Tọa độ Y (m) |^L.điểm", {}},
      {1, 1, "^Số hiệu|^Tên điểm|^Độ cao (m)", {W / 6.0, W / 6.0 * 2.6, W / 6.0 * 2}},
      {1, 1, "^STT|^ Trái |^ Giữa |^ Phải |> Độ.|>Phút|^  Giây  |^SSđo", {}},
      {1, 1, "^STT|^Trái|^Phải|>Chiều dài (m) .|^SS đo",
       {W / 6.0 * 0.8, W / 6.0, W / 6.0, W / 6.0 * 1.85, W / 6.0 * 0.9}},
      {1, 1, "^ STT |^  Trái  |^  Phải  |>   Độ  .|> Phút .|^  Giây  |^SS đo", {}},
  };
  // A component number out of range takes the nearest entry: -1 uses entry 0, 9 uses entry 7.
  return layouts[std::clamp(component, 0, 7)];
}

}  // namespace

// A fresh grid has the 2 by 2 shape with no fixed row or column that PutGrid starts from.
PlanGrid::PlanGrid() { Reset(2, 2, 0, 0); }

// Row-major: with 5 columns, row 3 column 2 is cell 17. The product is formed in 64 bits, so it
// cannot overflow int.
int64_t PlanGrid::faIndex(int32_t row, int32_t col) const {
  return static_cast<int64_t>(row) * cols_ + col;
}

const std::string& PlanGrid::Cell(int row, int col) const {
  static const std::string empty;
  // Reads outside the grid give a shared empty string, so BlankRow and LostMinus may look past its
  // edge.
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return empty;
  return cells_[static_cast<size_t>(faIndex(row, col))];
}

void PlanGrid::SetCell(int row, int col, std::string text) {
  // Writes outside the grid are dropped.
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  cells_[static_cast<size_t>(faIndex(row, col))] = std::move(text);
}

char PlanGrid::Alignment(int col) const {
  // A column past the alignment list reads as left-aligned.
  return col >= 0 && col < static_cast<int>(align_.size()) ? align_[static_cast<size_t>(col)] : '<';
}

int PlanGrid::ColumnWidth(int col) const {
  // A column past the width list is kHeaderWidth wide.
  return col >= 0 && col < static_cast<int>(widths_.size()) ? widths_[static_cast<size_t>(col)]
                                                            : kHeaderWidth;
}

bool PlanGrid::NamesColumn(int col) const {
  // True only for column 0 of the parameters and accuracy grids, the column PutGrid fills with
  // labels, and only when the grid has a column.
  return col == 0 && col < cols_ &&
         (component_ == kComponentParameters || component_ == kComponentAccuracy);
}

// Every cell is cleared and alignment and widths are reset; component_, shown_, shownEnd_ and the
// cursor are left as they were.
void PlanGrid::Reset(int rows, int cols, int fixedRows, int fixedCols) {
  rows_ = rows;
  cols_ = cols;
  fixedRows_ = fixedRows;
  fixedCols_ = fixedCols;
  cells_.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), std::string());
  align_.assign(static_cast<size_t>(cols), '<');
  widths_.assign(static_cast<size_t>(cols), kHeaderWidth);
}

void PlanGrid::SetFormat(std::string_view format) {
  std::vector<std::string> headers;
  std::vector<char> align;
  size_t start = 0;
  for (;;) {
    // With no bar left, substr(start, npos) takes the rest of the format as the last piece.
    const size_t bar = format.find('|', start);
    std::string_view piece = format.substr(start, bar == std::string_view::npos ? bar : bar - start);
    char a = '<';
    // "^TT" gives '^' and the header "TT"; a piece without a mark is left-aligned and all of it is
    // the header. An empty format still gives one column with an empty header.
    if (!piece.empty() && (piece[0] == '<' || piece[0] == '^' || piece[0] == '>')) {
      a = piece[0];
      piece.remove_prefix(1);
    }
    align.push_back(a);
    headers.emplace_back(piece);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // The grid takes as many columns as the format names; the cells of the rows
  // it has keep their places.
  const int cols = static_cast<int>(headers.size());
  // Going from 2 columns to 5, columns 0 and 1 of each row move over and 2 to 4 start empty; going
  // down, the columns past the new count are dropped.
  std::vector<std::string> cells(static_cast<size_t>(rows_) * static_cast<size_t>(cols));
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c)
      cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
          std::move(cells_[static_cast<size_t>(faIndex(r, c))]);
  cells_ = std::move(cells);
  cols_ = cols;
  align_ = std::move(align);
  // Every width starts at kHeaderWidth; PutGrid sets the layout's widths after this.
  widths_.assign(static_cast<size_t>(cols), kHeaderWidth);
  // Headers go into row 0 only when the grid has a fixed row and at least one row, so the name
  // grid, reset to 0 rows, gets none.
  if (fixedRows_ > 0 && rows_ > 0)
    for (int c = 0; c < cols_; ++c) SetCell(0, c, headers[static_cast<size_t>(c)]);
}

void PlanGrid::AppendRow(const std::vector<std::string>& cells) {
  ++rows_;
  // Row-major storage puts the new row's cells at the end; values past cols_ are dropped and
  // missing ones stay empty.
  cells_.resize(static_cast<size_t>(rows_) * static_cast<size_t>(cols_));
  for (int c = 0; c < cols_ && c < static_cast<int>(cells.size()); ++c)
    SetCell(rows_ - 1, c, cells[static_cast<size_t>(c)]);
}

void PlanGrid::RemoveRow(int row) {
  if (row < 0 || row >= rows_) return;
  const auto first = cells_.begin() + faIndex(row, 0);
  // The row's cols_ cells are erased, so every row below moves up by one; a row out of range is
  // ignored.
  cells_.erase(first, first + cols_);
  --rows_;
}

void PlanGrid::PutGrid(const PlanNetworkRecord& rec, int component, const std::string& nDecimal) {
  component_ = std::clamp(component, 0, kNumComponents - 1);
  // The route lines are joined, each followed by CR LF; the cells are a blank 2 by 2 grid and
  // shownEnd_ 0 marks no row as shown.
  if (component_ == kComponentConditions) {
    conditionText_.clear();
    for (const std::string& l : rec.RouteLines) conditionText_ += l + "\r\n";
    Reset(2, 2, 0, 0);
    shown_ = cells_;
    shownEnd_ = 0;
    row_ = col_ = 0;
    return;
  }
  // This text is the format of the X, Y and length columns.
  const std::string fmt = ValidNDecimal(nDecimal);
  const Layout& layout = LayoutOf(component_);
  if (component_ == kComponentName) {
    // The name grid starts with no rows, so no header row is written and the one row appended
    // below holds the net's name.
    Reset(0, 1, 0, 0);
    SetFormat(T(layout.format));
  } else {
    // Row 0 takes the headers and row 1 stays empty; row 1 is removed below once the record's rows
    // follow it.
    Reset(2, 2, layout.fixedRows, layout.fixedCols);
    SetFormat(T(layout.format));
  }
  // Only as many widths as both lists hold are set; a layout with no widths keeps kHeaderWidth
  // everywhere.
  for (size_t c = 0; c < layout.widths.size() && c < widths_.size(); ++c)
    widths_[c] = Twips(layout.widths[c]);

  int records = 0;
  // The first column numbers a table's rows from 1.
  const auto number = [](size_t i) { return std::to_string(i + 1); };
  // Room for the largest table plus the header and the empty row; this only reserves capacity.
  const size_t rows = std::max({rec.Known.size(), rec.Points.size(), rec.Angles.size(),
                                rec.Distances.size(), rec.Azimuths.size()}) + 2;
  cells_.reserve(rows * static_cast<size_t>(cols_));
  switch (component_) {
    case kComponentName:
      AppendRow({rec.NetName});
      records = 1;
      break;
    case kComponentParameters: {
      // The new points' count is formed in 64 bits, so the difference of the two int32 counts
      // cannot overflow.
      const std::pair<const char*, int64_t> rows[5] = {
          {"Số góc đo", rec.NumAngles},
          {"Số cạnh đo", rec.NumDistances},
          {"Số phương vị đo", rec.NumAzimuths},
          {"Số điểm mới", int64_t{rec.NumPoints} - rec.NumKnown},
          {"Số điểm gốc", rec.NumKnown}};
      for (const auto& [label, value] : rows) AppendRow({T(label), std::to_string(value)});
      records = 5;
      break;
    }
    case kComponentAccuracy: {
      const auto& a = rec.AccuracyRead;
      // Each value is given with its slot of AccuracyRead, in the order GetGrid reads rows 1 to 5
      // back.
      AppendRow({T("Sai số trung phương đo góc"), RealText(rec.SigmaAngle, a[0], "")});
      AppendRow({T("Hệ số a của máy đo dài (cm)"), RealText(rec.DistA, a[1], "")});
      AppendRow({T("Hệ số b của máy đo dài (cm)"), RealText(rec.DistB, a[2], "")});
      AppendRow({T("Khoảng cách các mắt lưới chữ thập (km)"), RealText(rec.GridSpacing, a[3], "")});
      AppendRow({T("Tỷ lệ vẽ sơ đồ lưới  1 / "), WholeText(rec.DiagramScale, a[4])});
      records = 5;
      break;
    }
    case kComponentKnown:
      for (size_t i = 0; i < rec.Known.size(); ++i) {
        const KnownPointRow& k = rec.Known[i];
        // The datum flag shows "0" only when it is 0; any other value shows empty, and GetGrid
        // reads an empty changed cell back as 1.
        AppendRow({number(i), WholeText(k.Number, k.Read[0]), RealText(k.X, k.Read[1], fmt),
                   RealText(k.Y, k.Read[2], fmt), k.DatumFlag == 0 ? "0" : ""});
      }
      records = static_cast<int>(rec.Known.size());
      break;
    case kComponentPoints:
      for (size_t i = 0; i < rec.Points.size(); ++i) {
        const PointNameRow& p = rec.Points[i];
        // A height of 0 shows an empty cell.
        AppendRow({number(i), Name8(p.Name), NonZero(p.Height, p.HeightRead, "")});
      }
      records = static_cast<int>(rec.Points.size());
      break;
    case kComponentAngles:
      for (size_t i = 0; i < rec.Angles.size(); ++i) {
        const AngleRow& a = rec.Angles[i];
        AppendRow({number(i), WholeText(a.Left, a.Read[0]), WholeText(a.Station, a.Read[1]),
                   WholeText(a.Right, a.Read[2]), WholeText(a.Deg, a.Read[3]),
                   WholeText(a.Min, a.Read[4]), RealText(a.Sec, a.Read[5], "00.00"),
                   Positive(a.Sigma, a.Read[6], "")});
      }
      records = static_cast<int>(rec.Angles.size());
      break;
    case kComponentDistances:
      for (size_t i = 0; i < rec.Distances.size(); ++i) {
        const DistanceRow& d = rec.Distances[i];
        AppendRow({number(i), WholeText(d.From, d.Read[0]), WholeText(d.To, d.Read[1]),
                   RealText(d.Length, d.Read[2], fmt), Positive(d.Sigma, d.Read[3], "")});
      }
      records = static_cast<int>(rec.Distances.size());
      break;
    case kComponentAzimuths:
      for (size_t i = 0; i < rec.Azimuths.size(); ++i) {
        const AzimuthRow& z = rec.Azimuths[i];
        AppendRow({number(i), WholeText(z.From, z.Read[0]), WholeText(z.To, z.Read[1]),
                   WholeText(z.Deg, z.Read[2]), WholeText(z.Min, z.Read[3]),
                   RealText(z.Sec, z.Read[4], "00.00"), Positive(z.Sigma, z.Read[5], "")});
      }
      records = static_cast<int>(rec.Azimuths.size());
      break;
    default:
      break;
  }
  // Row 1 was the empty row of the fresh grid; a table without rows keeps it
  // so that its first entry can be typed.
  if (component_ == kComponentParameters || component_ == kComponentAccuracy ||
      (component_ >= kComponentKnown && records > 0))
    RemoveRow(1);
  shown_ = cells_;
  // One past the last row that came from the record: 3 angles give 4, and an empty table gives 1,
  // so its kept blank row counts as changed.
  shownEnd_ = component_ == kComponentName ? 1 : 1 + records;
  shownRecord_ = rec;
  // The cursor starts on the first cell past the fixed rows and columns, kept inside the grid.
  row_ = std::min(fixedRows_, rows_ - 1);
  col_ = std::min(fixedCols_, cols_ - 1);
}

bool PlanGrid::Unchanged(int row, int col) const {
  // Header rows, rows past shownEnd_ and cells outside the grid always count as changed.
  if (row < fixedRows_ || row >= shownEnd_ || row >= rows_ || col < 0 || col >= cols_) return false;
  const auto i = static_cast<size_t>(faIndex(row, col));
  return i < shown_.size() && shown_[i] == cells_[i];
}

// Fixed columns are not looked at, so a row holding only its number in column 0 is blank.
bool PlanGrid::BlankRow(int row) const {
  for (int c = fixedCols_; c < cols_; ++c)
    if (!Blank(Cell(row, c))) return false;
  return true;
}

void PlanGrid::GetGrid(PlanNetworkRecord& rec, int component) const {
  // A component other than the one PutGrid last showed leaves `rec` untouched.
  if (component != component_) return;  // the grid shows another component
  // A changed cell is read anew; its field keeps the text typed, as a field
  // read from the file keeps the file's, so the writer puts back its digits.
  const auto whole = [this](int row, int col, int32_t& field, std::string& read) {
    // An unchanged cell leaves both the field and its read text as the base row holds them.
    if (Unchanged(row, col)) return;
    field = Whole(Cell(row, col));
    read = Typed(Cell(row, col));
  };
  const auto real = [this](int row, int col, double& field, std::string& read) {
    if (Unchanged(row, col)) return;
    field = Value(Cell(row, col));
    read = Typed(Cell(row, col));
  };
  // Rows of a table, blank ones skipped; `keepInnerBlanks` keeps a blank row
  // that has a non-blank row below it.
  const auto tableRows = [this](bool keepInnerBlanks) {
    // Rows 1 data, 2 blank, 3 data, 4 blank give {1, 3}, or {1, 2, 3} with inner blanks kept; a
    // trailing blank row is never kept.
    std::vector<int> rows;
    int pending = 0;
    for (int r = fixedRows_; r < rows_; ++r) {
      if (BlankRow(r)) {
        ++pending;
        continue;
      }
      if (keepInnerBlanks)
        for (int b = r - pending; b < r; ++b) rows.push_back(b);
      pending = 0;
      rows.push_back(r);
    }
    return rows;
  };
  // The record row that grid row r showed, or a fresh one. Rows are taken from
  // the record as PutGrid showed it, so that reading the grid again gives the
  // same record.
  const auto base = [this](const auto& old, int r) {
    using Row = typename std::decay_t<decltype(old)>::value_type;
    // The index comes from the grid row, not from the rows taken, so after a skipped blank row
    // grid row 3 still takes old[2].
    const int i = r - fixedRows_;
    return r < shownEnd_ && i >= 0 && i < static_cast<int>(old.size()) ? old[static_cast<size_t>(i)]
                                                                        : Row();
  };

  switch (component_) {
    case kComponentName:
      // The name is copied as the cell holds it, blanks included, whether or not it changed.
      rec.NetName = Cell(0, 0);
      break;
    case kComponentParameters:
      break;  // derived counts: set by the tables they count
    case kComponentAccuracy: {
      // Starting from the shown values lets an unchanged cell keep its value and read text; rows 1
      // to 5 of column 1 hold the five values.
      rec.SigmaAngle = shownRecord_.SigmaAngle;
      rec.DistA = shownRecord_.DistA;
      rec.DistB = shownRecord_.DistB;
      rec.GridSpacing = shownRecord_.GridSpacing;
      rec.DiagramScale = shownRecord_.DiagramScale;
      rec.AccuracyRead = shownRecord_.AccuracyRead;
      auto& a = rec.AccuracyRead;
      real(1, 1, rec.SigmaAngle, a[0]);
      real(2, 1, rec.DistA, a[1]);
      real(3, 1, rec.DistB, a[2]);
      real(4, 1, rec.GridSpacing, a[3]);
      whole(5, 1, rec.DiagramScale, a[4]);
      break;
    }
    case kComponentKnown: {
      std::vector<KnownPointRow> rows;
      for (int r : tableRows(false)) {
        KnownPointRow k = base(shownRecord_.Known, r);
        whole(r, 1, k.Number, k.Read[0]);
        real(r, 2, k.X, k.Read[1]);
        real(r, 3, k.Y, k.Read[2]);
        if (!Unchanged(r, 4))
          k.DatumFlag = IsNumeric(Cell(r, 4)) ? Whole(Cell(r, 4)) : 1;
        rows.push_back(std::move(k));
      }
      rec.Known = std::move(rows);
      // Each table sets its own count, which is why the parameters grid has nothing to read.
      rec.NumKnown = static_cast<int32_t>(rec.Known.size());
      break;
    }
    case kComponentPoints: {
      std::vector<PointNameRow> rows;
      // A blank point row between points stays a point, so the rows after it keep their places in
      // the list.
      for (int r : tableRows(true)) {
        PointNameRow p = base(shownRecord_.Points, r);
        if (!Unchanged(r, 1)) p.Name = Name8(Cell(r, 1));
        real(r, 2, p.Height, p.HeightRead);
        rows.push_back(std::move(p));
      }
      rec.Points = std::move(rows);
      rec.NumPoints = static_cast<int32_t>(rec.Points.size());
      break;
    }
    case kComponentAngles: {
      std::vector<AngleRow> rows;
      for (int r : tableRows(false)) {
        AngleRow a = base(shownRecord_.Angles, r);
        whole(r, 1, a.Left, a.Read[0]);
        whole(r, 2, a.Station, a.Read[1]);
        whole(r, 3, a.Right, a.Read[2]);
        whole(r, 4, a.Deg, a.Read[3]);
        whole(r, 5, a.Min, a.Read[4]);
        real(r, 6, a.Sec, a.Read[5]);
        real(r, 7, a.Sigma, a.Read[6]);
        rows.push_back(std::move(a));
      }
      rec.Angles = std::move(rows);
      rec.NumAngles = static_cast<int32_t>(rec.Angles.size());
      break;
    }
    case kComponentDistances: {
      std::vector<DistanceRow> rows;
      for (int r : tableRows(false)) {
        DistanceRow d = base(shownRecord_.Distances, r);
        whole(r, 1, d.From, d.Read[0]);
        whole(r, 2, d.To, d.Read[1]);
        real(r, 3, d.Length, d.Read[2]);
        real(r, 4, d.Sigma, d.Read[3]);
        rows.push_back(std::move(d));
      }
      rec.Distances = std::move(rows);
      rec.NumDistances = static_cast<int32_t>(rec.Distances.size());
      break;
    }
    case kComponentAzimuths: {
      std::vector<AzimuthRow> rows;
      for (int r : tableRows(false)) {
        AzimuthRow z = base(shownRecord_.Azimuths, r);
        whole(r, 1, z.From, z.Read[0]);
        whole(r, 2, z.To, z.Read[1]);
        whole(r, 3, z.Deg, z.Read[2]);
        whole(r, 4, z.Min, z.Read[3]);
        real(r, 5, z.Sec, z.Read[4]);
        real(r, 6, z.Sigma, z.Read[5]);
        rows.push_back(std::move(z));
      }
      rec.Azimuths = std::move(rows);
      rec.NumAzimuths = static_cast<int32_t>(rec.Azimuths.size());
      break;
    }
    case kComponentConditions: {
      // Every piece before a CR LF is a line, empty ones too; the text after
      // the last CR LF is one more line when it is not empty.
      rec.RouteLines.clear();
      // "a\r\n\r\nb" gives "a", "" and "b"; "a\r\n" gives only "a", so PutGrid's joined text reads
      // back as the same lines.
      const std::string& t = conditionText_;
      size_t start = 0;
      for (size_t at; (at = t.find("\r\n", start)) != std::string::npos; start = at + 2)
        rec.RouteLines.push_back(t.substr(start, at - start));
      if (start < t.size()) rec.RouteLines.push_back(t.substr(start));
      rec.NumRouteLines = static_cast<int32_t>(rec.RouteLines.size());
      break;
    }
    default:
      break;
  }
}

bool PlanGrid::Editable() const {
  // The parameters and conditions grids are never edited, and any grid whose fixed rows or columns
  // cover it all has no cell to edit.
  return component_ != kComponentParameters && component_ != kComponentConditions &&
         fixedCols_ < cols_ && fixedRows_ < rows_;
}

bool PlanGrid::SetCurrent(int row, int col) {
  // A refused cell leaves the cursor where it was.
  if (!Editable() || row < fixedRows_ || row >= rows_ || col < fixedCols_ || col >= cols_)
    return false;
  row_ = row;
  col_ = col;
  return true;
}

CellKeyAction PlanGrid::DecideKey(CellKey key, int& s, int& l, int length) {
  // Start and length are first put inside the text: with length 5, s 7 and l 2 become 5 and 0.
  s = std::clamp(s, 0, length);
  l = std::clamp(l, 0, length - s);
  switch (key) {
    case CellKey::Enter:
      return CellKeyAction::CommitHide;
    case CellKey::Escape:
      return CellKeyAction::Drop;
    case CellKey::Left:
      // Left collapses the selection to its end and is passed on unless the caret is at 0; with 4
      // characters all selected, s becomes 4.
      s += l;
      l = 0;
      return s > 0 ? CellKeyAction::PassOn : CellKeyAction::CommitReopen;
    case CellKey::Right:
      l = 0;
      // Right drops the selection, keeping its start, and is passed on unless the caret is at the
      // end.
      return s < length ? CellKeyAction::PassOn : CellKeyAction::CommitReopen;
    case CellKey::Up:
    case CellKey::Down:
      return CellKeyAction::CommitReopen;
    case CellKey::Other:
      return CellKeyAction::PassOn;
  }
  return CellKeyAction::PassOn;
}

CellRule PlanGrid::RuleOf(int row, int col) const {
  // Fixed cells and cells outside the grid get the default rule.
  if (row < fixedRows_ || row >= rows_ || col < fixedCols_ || col >= cols_) return {};
  constexpr CellKind R = CellKind::Real, N = CellKind::Whole;
  switch (component_) {
    case kComponentAccuracy:
      // The four accuracy values are fields every file needs; the diagram's
      // scale may be left out (0: the diagram asks for one).
      return row == 5 ? CellRule{N, true} : CellRule{R, false};
    case kComponentPoints:
      return {col == 1 ? CellKind::PointName : R, true};
    case kComponentKnown:
    case kComponentAngles:
    case kComponentDistances:
    case kComponentAzimuths: {
      // Columns 1.. of each table. Any cell may be emptied: an emptied row is
      // no row, and a sigma, a height or a datum flag left out has its meaning.
      static const std::vector<CellKind> kinds[] = {
          {N, R, R, N},           // point number, X, Y, datum flag
          {N, N, N, N, N, R, R},  // left, station, right, degrees, minutes, seconds, sigma
          {N, N, R, R},           // from, to, length, sigma
          {N, N, N, N, R, R},     // from, to, degrees, minutes, seconds, sigma
      };
      // Known takes list 0; angles, distances and azimuths take 1 to 3 in their component order. A
      // column past the list's end is Text.
      const int table = component_ == kComponentKnown ? 0 : component_ - kComponentAngles + 1;
      const auto& k = kinds[table];
      return {col - 1 < static_cast<int>(k.size()) ? k[static_cast<size_t>(col - 1)] : CellKind::Text,
              true};
    }
    default:
      return {};
  }
}

std::string PlanGrid::ValueFault(int row, int col, const std::string& text) const {
  // A blank cell, a cell outside the editable area, a non-number rule or text that does not read
  // as a number gets no message here.
  if (row < fixedRows_ || row >= rows_ || col < fixedCols_ || col >= cols_ || Blank(text))
    return {};
  const CellRule rule = RuleOf(row, col);
  if (rule.kind != CellKind::Real && rule.kind != CellKind::Whole) return {};
  const BoxNumber read = ReadBoxNumber(
      text, {rule.kind == CellKind::Whole ? BoxNumberKind::Whole : BoxNumberKind::Real});
  if (!read) return {};  // the number rule tells it
  const double v = read.value;
  enum class Field { Other, Degrees, Minutes, Seconds, Sigma, AngleSigma, DatumFlag };
  Field field = Field::Other;
  switch (component_) {
    case kComponentAccuracy:
      if (row == 1) field = Field::AngleSigma;
      break;
    case kComponentKnown:
      if (col == 4) field = Field::DatumFlag;
      break;
    case kComponentAngles:
      field = col == 4 ? Field::Degrees : col == 5 ? Field::Minutes : col == 6 ? Field::Seconds
            : col == 7 ? Field::Sigma : Field::Other;
      break;
    case kComponentDistances:
      if (col == 4) field = Field::Sigma;
      break;
    case kComponentAzimuths:
      field = col == 3 ? Field::Degrees : col == 4 ? Field::Minutes : col == 5 ? Field::Seconds
            : col == 6 ? Field::Sigma : Field::Other;
      break;
    default:
      break;
  }
  // A measured angle or azimuth lies in 0..360 degrees, each of its fields
  // counted up from 0: the jobs add the three with their own signs, so a
  // minus on one of them would change the angle's value, not its direction.
  switch (field) {
    case Field::Degrees:
      if (v < 0) return T(": số độ không được âm.");
      // 360 itself is allowed; minutes and seconds must stay below 60.
      if (v > 360) return T(": số độ không được lớn hơn 360.");
      return LostMinus(row, col, text);
    case Field::Minutes:
      if (v < 0) return T(": số phút không được âm.");
      if (v >= 60) return T(": số phút phải nhỏ hơn 60.");
      return LostMinus(row, col, text);
    case Field::Seconds:
      if (v < 0) return T(": số giây không được âm.");
      return v >= 60 ? T(": số giây phải nhỏ hơn 60.") : LostMinus(row, col, text);
    case Field::AngleSigma:
      // The unit weight of the adjustment: the check refuses the file without it.
      return v > 0 ? std::string() : T(": phải lớn hơn 0.");
    case Field::Sigma:
      return v > 0 ? std::string()
                   : T(": sai số đo phải lớn hơn 0; để trống khi dùng sai số chung của lưới.");
    case Field::DatumFlag:
      return v == 0 ? std::string()
                    : T(": chỉ nhận 0 (điểm không dùng để định vị lưới tự do) hoặc để trống.");
    case Field::Other:
      break;
  }
  return {};
}

std::string PlanGrid::LostMinus(int row, int col, const std::string& text) const {
  // Degrees sit in column 4 for angles and column 3 for azimuths; only those and the next two
  // columns are checked.
  const int degrees = component_ == kComponentAngles ? 4 : component_ == kComponentAzimuths ? 3 : -1;
  if (degrees < 0 || col < degrees || col > degrees + 2) return {};
  // The angle's three fields as the row holds them with `text` given.
  std::string fields[3];
  for (int i = 0; i < 3; ++i) fields[i] = degrees + i == col ? text : Cell(row, degrees + i);
  const auto minusZero = [](const std::string& t) {
    const size_t at = t.find_first_not_of(' ');
    // "-0" or " -00.0" count: the first non-blank character is a minus and the value is 0.
    return at != std::string::npos && t[at] == '-' && IsNumeric(t) && Value(t) == 0;
  };
  // A minus on degrees or minutes written as 0 is lost in the jobs' sum when a
  // field after it is not 0: "-0 47 00.92" would be used as +0 47 00.92.
  for (int i = 0; i < 2; ++i) {
    if (!minusZero(fields[i])) continue;
    bool lost = false;
    for (int j = i + 1; j < 3; ++j) lost = lost || Value(fields[j]) != 0;
    if (!lost) continue;
    // With degrees "-0" and seconds "00.92", typing "-0" into the degrees gives the degrees'
    // message; typing into another column names the degrees' minus as the one to remove.
    if (degrees + i == col) return T(i == 0 ? ": số độ không được âm." : ": số phút không được âm.");
    return T(i == 0 ? ": góc không được âm; hãy bỏ dấu trừ của số độ."
                    : ": góc không được âm; hãy bỏ dấu trừ của số phút.");
  }
  return {};
}

bool PlanGrid::HasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    // Bytes below 0x20 and DEL are refused; bytes from 0x80 up pass, so multi-byte letters stay.
    return b < 0x20 || b == 0x7F;
  });
}

bool PlanGrid::LeavesValueWithoutName(int row, int col, const std::string& text) const {
  constexpr int kNameCol = 1;
  if (component_ != kComponentPoints || row < fixedRows_ || row >= rows_ || col < fixedCols_ ||
      col >= cols_)
    return false;
  // Typing a value into a point row with no name is refused; emptying the name is refused while
  // another cell of the row holds a value. Column 0 is fixed, so the row number does not count.
  if (col != kNameCol) return !Blank(text) && Blank(Cell(row, kNameCol));
  if (!Blank(text)) return false;
  for (int c = fixedCols_; c < cols_; ++c)
    if (c != kNameCol && !Blank(Cell(row, c))) return true;
  return false;
}

bool PlanGrid::Accepts(int row, int col, const std::string& text) const {
  // Rules of every cell, whatever it holds: a line break or a TAB would move
  // the file's lines or fields, and a name line must start with the name.
  if (HasControlCharacter(text) || LeavesValueWithoutName(row, col, text)) return false;
  const CellRule rule = RuleOf(row, col);
  if (rule.kind == CellKind::Text) return true;
  // An empty cell is accepted only where the rule allows it.
  if (Blank(text)) return rule.mayBeEmpty;
  switch (rule.kind) {
    case CellKind::Real:
      // Exactly what the file's readers take whole: the rule of every number box.
      return ReadBoxNumber(text) && ValueFault(row, col, text).empty();
    case CellKind::Whole:
      return ReadBoxNumber(text, {BoxNumberKind::Whole}) && ValueFault(row, col, text).empty();
    case CellKind::PointName: {
      // A name line keeps 8 characters and its readers take its first word.
      const size_t end = text.find_last_not_of(' ') + 1;
      const size_t begin = text.find_first_not_of(' ');
      // Leading blanks count toward the 8 characters and no blank may sit inside: "  AB12" passes,
      // "A B" and "123456789" do not.
      return end <= 8 && text.find(' ', begin) >= end;
    }
    case CellKind::Text:
      break;
  }
  return true;
}

bool PlanGrid::Commit(const std::string& text) {
  // A refused text leaves the cell and the cursor unchanged.
  if (!Accepts(row_, col_, text)) return false;
  SetCell(row_, col_, text);
  return true;
}

bool PlanGrid::CommitAndMove(CellKey key, const std::string& text) {
  // A refused commit moves nothing.
  if (!Commit(text)) return false;
  switch (key) {
    case CellKey::Enter:
      // Enter on the last cell of a table appends a row numbered rows_: after a header and 3 rows
      // it gets "4", its 1-based place, and the cursor moves into it.
      if (col_ == cols_ - 1 && row_ == rows_ - 1 && component_ >= kComponentKnown &&
          component_ <= kComponentAzimuths)
        AppendRow({std::to_string(rows_)});
      if (col_ < cols_ - 1) {
        ++col_;
      } else {
        col_ = fixedCols_;
        if (row_ < rows_ - 1) ++row_;
      }
      break;
    case CellKey::Left:
      // Left stops at column 1 and at the first column past the fixed ones; Up does the same with
      // rows.
      if (col_ > 1 && col_ - 1 >= fixedCols_) --col_;
      break;
    case CellKey::Right:
      if (col_ < cols_ - 1) ++col_;
      break;
    case CellKey::Up:
      if (row_ > 1 && row_ - 1 >= fixedRows_) --row_;
      break;
    case CellKey::Down:
      if (row_ < rows_ - 1) ++row_;
      break;
    default:
      break;
  }
  return true;
}

}  // namespace qv
