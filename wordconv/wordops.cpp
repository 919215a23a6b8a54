/*
 * Turns a report, read line by line through ReportFile's cursor, into one document held by
 * WordSession. Rows staged in TableRows become a table through AddTable. MergeCells, the border,
 * alignment and width calls, FormatHeaderRows and ConvertCellRange then act only on that last
 * table, found by its index in the body. OpenWordDocument must come before any write, and AddTable
 * before any table call. Reach and ReadReport share the lazily made PendingFiles job that
 * SaveWordDocument later moves out, serialises into and commits. Every failure throws
 * ConversionError with a message for the user.
 */
#include "wordops.h"

#include <algorithm>
#include <cmath>

#include "jobinput.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"

namespace qv::wordconv {

std::string Quoted(std::string_view path) {
  std::string q(1, '"');
  q += PathForMessage(path);
  q += '"';
  return q;
}

namespace {

// The number at the start of an alignment text: blanks skipped, digits read;
// no number gives 0. Codes the document does not know become left.
int AlignmentCode(const std::u32string& text) {
  // Blanks are skipped, then digits are read; for example "  2x" gives 2 and "12" gives 0.
  size_t i = 0;
  while (i < text.size() && text[i] == U' ') ++i;
  int value = 0;
  bool any = false;
  // The value < 1000 test stops reading after at most four digits, so value stays at or below 9999
  // and cannot overflow; "99999" stops at 9999 and then becomes 0.
  while (i < text.size() && text[i] >= U'0' && text[i] <= U'9' && value < 1000) {
    value = value * 10 + static_cast<int>(text[i] - U'0');
    any = true;
    ++i;
  }
  // Codes 0 to 3 pass through; anything else, or no digits, falls back to 0.
  if (!any || value > 3) return 0;
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Staging rows

void ResetTableRows(TableRows& rows) {
  rows.clear();
  // Resizing after clear value-initialises all 1001 rows (indices 0 to 1000), so no text survives
  // from before.
  rows.resize(1001);
}

void GrowTableRows(TableRows& rows, int i) {
  if (i < 0) return;
  const long highest = static_cast<long>(rows.size()) - 1;
  // With 1001 rows (highest index 1000), i = 980 needs no growth since 1000 is not below 1000, but
  // i = 981 resizes to 1482 rows, making the highest index 1481 = i + 500. Resize keeps the
  // earlier rows.
  if (highest < static_cast<long>(i) + 20) rows.resize(static_cast<size_t>(i) + 501);
}

TableRow& StageRow(TableRows& rows, int i) {
  GrowTableRows(rows, i);
  TableRow& row = rows[static_cast<size_t>(i)];
  // Assigning a default row clears all eleven cells, including a row that growth kept from an
  // earlier table.
  row = TableRow{};
  return row;
}

// ---------------------------------------------------------------------------
// The report

bool ReportFile::Open(const std::string& path, const DataReader& read, ReadRefusal& why) {
  path_ = path;
  // The cursor is reset before reading, so a reopened ReportFile starts at its first line even
  // when the read fails.
  next_ = 0;
  return read(path, lines_, why);
}

bool ReportFile::Open(const std::string& path) {
  // The refusal reason is dropped; callers get only true or false.
  ReadRefusal why;
  return Open(path, ReadDataFile, why);
}

std::string ReportFile::ReadLine() {
  std::string line;
  if (!TryReadLine(line))
    throw ConversionError(T("Tệp ") + Quoted(path_) + T(" kết thúc sớm, không đủ dữ liệu để chuyển sang Word!"));
  return line;
}

bool ReportFile::TryReadLine(std::string& line) {
  // The cursor advances only when a line was returned, so repeated calls at the end keep returning
  // false.
  if (AtEnd()) return false;
  line = lines_[next_++];
  return true;
}

bool ReportFile::PeekLine(std::string& line) const {
  if (AtEnd()) return false;
  line = lines_[next_];
  return true;
}

bool SkipToLine(ReportFile& file, std::string& line) {
  // The marker is copied because each read overwrites `line`. The search starts at the next unread
  // line, and a matching line is consumed, so the cursor ends just past it.
  const std::string marker = line;
  while (!file.AtEnd()) {
    file.TryReadLine(line);
    if (line.find(marker) != std::string::npos) return true;
  }
  return false;
}

std::string SkipToMarker(ReportFile& file, std::string_view marker) {
  std::string line(marker);
  // MissingMarker always throws, so `line` is returned only when the marker was found.
  if (!SkipToLine(file, line)) MissingMarker(file, marker);
  return line;
}

void MissingMarker(const ReportFile& file, std::string_view marker) {
  throw ConversionError(T("Tệp ") + Quoted(file.Path()) + T(" thiếu dòng \"") + std::string(marker) +
                        T("\", không chuyển được sang Word!"));
}

// ---------------------------------------------------------------------------
// Document operations

void WordSession::OpenWordDocument(bool visible) {
  // A fresh Document replaces any unsaved one. lastTable_ = -1 makes every table call throw until
  // AddTable runs.
  doc_ = Document();
  open_ = true;
  visible_ = visible;
  lastTable_ = -1;
}

// Either returns true or throws; callers never see false.
bool WordSession::RequireOpen(const char* operation) {
  if (open_) return true;
  throw ConversionError(T("Không có tài liệu đang mở (") + operation + ")!");
}

Table& WordSession::RequireTable(const char* operation) {
  RequireOpen(operation);
  if (lastTable_ < 0) throw ConversionError(T("Tài liệu chưa có bảng (") + operation + ")!");
  // std::get throws if the element at lastTable_ is not a Table, so lastTable_ must come only from
  // AddTable.
  return std::get<Table>(doc_.Body()[static_cast<size_t>(lastTable_)]);
}

const Table* WordSession::LastTable() const {
  if (lastTable_ < 0) return nullptr;
  return &std::get<Table>(doc_.Body()[static_cast<size_t>(lastTable_)]);
}

PendingFiles& WordSession::Job() {
  // Reach, ReadReport and SaveWordDocument all go through this one job, so the folder Reach finds
  // is the one the save later commits to.
  if (!job_) job_ = std::make_unique<PendingFiles>();
  return *job_;
}

void WordSession::NotWritten(const std::string& fileName, const std::string& why, const std::string& notice) {
  throw ConversionError(T("Không ghi được tệp ") + Quoted(fileName) + " (" + PathForMessage(why) + ")!" +
                        (notice.empty() ? "" : "\n" + notice));
}

void WordSession::Reach(const std::string& reportPath, const std::string& documentPath) {
  PendingFiles& job = Job();
  // The report is registered as the job's input before the document path is reached.
  job.Input(reportPath);
  if (!job.Reach(documentPath))
    NotWritten(documentPath, Tcvn3ToUtf8(SaveReasonText(job.Failure())), job.Failure().notice);
}

bool WordSession::ReadReport(const std::string& path, std::vector<std::string>& lines, ReadRefusal& why) {
  if (Job().Read(path, lines)) return true;
  // job_ is non-null here because Job() just created it if needed.
  why = job_->ReadFailed();
  return false;
}

void WordSession::SaveWordDocument(const std::string& fileName, bool visible, bool /*quit*/) {
  RequireOpen("SaveWordDocument");
  visible_ = visible;
  // The session is closed before anything that can throw, so a failed save still leaves no
  // document open and no last table.
  open_ = false;
  lastTable_ = -1;
  // One save per job: the session's next document is a job of its own.
  const std::unique_ptr<PendingFiles> job = job_ ? std::move(job_) : std::make_unique<PendingFiles>();
  std::string bytes, why;
  bool ok = DocxBytes(doc_, bytes, &why);
  if (ok) {
    job->Add(fileName, std::move(bytes));
    ok = job->Commit();
    // When the commit fails, `why` is replaced by the job's failure text passed through
    // Tcvn3ToUtf8.
    if (!ok) why = Tcvn3ToUtf8(SaveReasonText(job->Failure()));
  }
  // Copies of the document's earlier text that interrupted saves left are
  // named, under the reason of a refused save, or before the document opens.
  const std::string notice = job->Notice();
  // NotWritten throws, so on failure the notice travels inside the error and the document is never
  // opened.
  if (!ok) NotWritten(fileName, why, notice);
  if (!notice.empty()) host_.ShowMessage(notice);
  if (visible_) host_.OpenDocument(fileName);
}

void WordSession::WriteParagraph(const DocText& text, int alignment, bool noBreak) {
  RequireOpen("WriteParagraph");
  doc_.Type(text.Text());
  // Alignments outside 0 to 3 fall back to 0.
  doc_.Current().Alignment = (alignment >= 0 && alignment <= 3) ? alignment : 0;
  // With noBreak the paragraph stays open, so the next Type appends to it.
  if (!noBreak) doc_.EndParagraph();
}

void WordSession::AddTable(int /*behavior*/, int rows, int cols, const TableRows& rowsArray,
                           std::optional<double> fontSize) {
  RequireOpen("AddTable");
  if (rows < 1 || cols < 1 || cols > kMaxTableColumns)
    throw ConversionError(T("Bảng không hợp lệ: ") + std::to_string(rows) + " x " + std::to_string(cols) + "!");
  // Rows 1 to rows must exist in the staging area; a fresh area of 1001 rows allows at most 1000
  // table rows.
  if (static_cast<size_t>(rows) >= rowsArray.size())
    throw ConversionError(T("Bảng có ") + std::to_string(rows) + T(" dòng, vượt quá số dòng đã chuẩn bị!"));
  Table& t = doc_.AddTable(rows, cols);
  // The table is looked up as the body element just before the last one, since the index is size -
  // 2.
  lastTable_ = static_cast<int>(doc_.Body().size()) - 2;
  if (fontSize) t.SetFontSize(*fontSize);
  for (int j = 1; j <= cols; ++j) {
    // Row 0's text for column j sets the alignment of every paragraph in that column before any
    // text is added.
    const int align = AlignmentCode(rowsArray[0].Cell[static_cast<size_t>(j)].Text());
    for (int i = 1; i <= rows; ++i)
      for (Paragraph& p : t.SlotCell(i, j).Paragraphs) p.Alignment = align;
  }
  for (int i = 1; i <= rows; ++i) {
    host_.Yield();
    for (int j = 1; j <= cols; ++j) {
      const std::u32string& text = rowsArray[static_cast<size_t>(i)].Cell[static_cast<size_t>(j)].Text();
      // An empty text leaves the cell's default paragraph as it is.
      if (text.empty()) continue;
      TableCell& cell = t.SlotCell(i, j);
      // The last paragraph is copied as a template, so each new paragraph keeps its formatting and
      // starts with no text.
      Paragraph format = cell.Paragraphs.back();
      for (size_t k = 0; k < text.size(); ++k) {
        const char32_t c = text[k];
        if (c == U'\r' || c == U'\n') {
          // CR LF counts as one break, and a lone CR or LF also breaks. For example, "a\r\nb"
          // gives "a" and "b", while "a\n\nb" gives three paragraphs with an empty middle one.
          if (c == U'\r' && k + 1 < text.size() && text[k + 1] == U'\n') ++k;
          format.Text.clear();
          cell.Paragraphs.push_back(format);
          continue;
        }
        cell.Paragraphs.back().Text += c;
      }
    }
  }
}

void WordSession::MergeCells(int r1, int c1, int r2, int c2) {
  Table& t = RequireTable("MergeCells");
  int f1 = 0, l1 = 0, top1 = 0, f2 = 0, l2 = 0, top2 = 0;
  // CellSlots yields each cell's first and last grid column and its top row. The merged block runs
  // from the higher top row to max(r1, r2), and from the leftmost to the rightmost grid column of
  // the two cells.
  if (!t.CellSlots(r1, c1, f1, l1, top1) || !t.CellSlots(r2, c2, f2, l2, top2) ||
      !t.MergeSlots(std::min(top1, top2), std::min(f1, f2), std::max(r1, r2), std::max(l1, l2)))
    throw ConversionError(T("Không gộp được các ô (") + std::to_string(r1) + "," + std::to_string(c1) + ")-(" +
                          std::to_string(r2) + "," + std::to_string(c2) + T(") của bảng!"));
}

namespace {

// The grid block of cells (r1, c1)..(r2, c2); false when it lies outside the table
// or holds no cell.
bool GridBlock(const Table& t, int r1, int c1, int r2, int c2, int& g1, int& g2, int& rowTop, int& rowBottom) {
  if (r1 > t.Rows() || r2 < r1 || r1 < 1) return false;
  // A block running past the bottom is clipped to the last row rather than refused.
  r2 = std::min(r2, t.Rows());
  int f = 0, l = 0, top = 0;
  if (!t.CellSlots(r1, c1, f, l, top)) return false;
  g1 = f;
  rowTop = r1;
  if (!t.CellSlots(r2, c2, f, l, top)) {
    // A column beyond the row's last cell: up to the table's right edge.
    if (c2 < 1) return false;
    l = t.Cols();
  }
  g2 = l;
  rowBottom = r2;
  return g1 <= g2;
}

}  // namespace

void WordSession::SetInsideBorders(int r1, int c1, int r2, int c2) {
  Table& t = RequireTable("SetInsideBorders");
  int g1 = 0, g2 = 0, top = 0, bottom = 0;
  // An unusable block is ignored silently, whereas MergeCells throws.
  if (!GridBlock(t, r1, c1, r2, c2, g1, g2, top, bottom)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = g1; c <= g2; ++c) {
      DottedEdges& e = t.Edges(r, c);
      // Only inner edges are set; for a 2 x 2 block, the top-left cell gets Bottom and Right only.
      if (r > top) e.Top = true;
      if (r < bottom) e.Bottom = true;
      if (c > g1) e.Left = true;
      if (c < g2) e.Right = true;
    }
}

void WordSession::SetCellsVerticalAlignment(int r1, int c1, int r2, int c2, int alignment) {
  Table& t = RequireTable("SetCellsVerticalAlignment");
  int g1 = 0, g2 = 0, top = 0, bottom = 0;
  if (!GridBlock(t, r1, c1, r2, c2, g1, g2, top, bottom)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = g1; c <= g2; ++c) t.SlotCell(r, c).VerticalAlignment = alignment;
}

void WordSession::SetColumnWidth(int col, double cm) {
  Table& t = RequireTable("SetColumnWidth");
  // !(cm > 0) rejects NaN as well as zero and negative widths.
  if (col < 1 || col > t.Cols() || !(cm > 0) || cm > 100)
    throw ConversionError(T("Độ rộng cột không hợp lệ: cột ") + std::to_string(col) + "!");
  // 28.35 points a centimetre, 20 twips a point.
  t.SetColumnWidth(col, static_cast<int>(std::lround(cm * 28.35 * 20.0)));
}

void WordSession::FormatHeaderRows(int n) {
  Table& t = RequireTable("FormatHeaderRows");
  // n is clipped to the row count; n <= 0 formats no rows, yet SetHeaderRows(n) still runs.
  for (int r = 1; r <= n && r <= t.Rows(); ++r)
    for (int c = 1; c <= t.Cols(); ++c) {
      TableCell* cell = t.CellAt(r, c);
      if (!cell) continue;
      for (Paragraph& p : cell->Paragraphs) {
        p.Alignment = 1;
        p.Bold = true;
      }
    }
  t.SetHeaderRows(n);
  // Fitting to the contents replaces the widths set so far.
  for (int c = 1; c <= t.Cols(); ++c) t.SetColumnWidth(c, 0);
  t.SetAutoFit(true);
}

void WordSession::ConvertCellRange(int r1, int c1, int r2, int c2, bool upper) {
  Table& t = RequireTable("ConvertCellRange");
  // A merged cell met in several rows of the block is converted once.
  std::vector<const TableCell*> done;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) {
      TableCell* cell = t.CellAt(r, c);
      // Cells are compared by pointer, so a merged cell reached from several slots is converted
      // only once. Slots where CellAt gives null are skipped.
      if (!cell || std::find(done.begin(), done.end(), cell) != done.end()) continue;
      done.push_back(cell);
      for (Paragraph& p : cell->Paragraphs) p.Text = Tcvn3ToUnicode(std::u32string_view(p.Text), upper);
    }
}

}  // namespace qv::wordconv
