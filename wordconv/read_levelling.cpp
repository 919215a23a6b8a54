// The levelling report (.DC, adjustment or design) as a document: title,
// network figures, the closure section copied line by line, the known and the
// computed heights, the observations and the accuracy line.
#include "reader_common.h"

namespace qv::wordconv {

namespace {

// The closure section, up to the title of the known-heights table (not written).
void CopyClosureSection(WordSession& s, ReportFile& file) {
  const std::string end = T("Bảng 1: Số liệu khởi tính");
  std::string line;
  while (file.TryReadLine(line)) {
    if (Contains(line, end)) return;
    if (Trimmed(line).empty()) continue;
    if (Contains(line, T("Kết quả kiểm tra sai số khép"))) {
      Write(s, DocText(), kCentre);
      Write(s, Caps(Trimmed(line)), kCentre);
    } else if (Contains(line, Repeat('=', 28))) {
      Write(s, Text(Trimmed(line)), kCentre);
    } else if (Contains(line, Repeat('-', 42))) {
      Write(s, Repeat(' ', 18) + Repeat('-', 57), kLeft);
    } else if (EndsWith(line, '_')) {
      CopyRoute(s, file, line);
    } else {
      Write(s, Text(TrimmedRight(line)), kLeft);
    }
  }
}

// The known heights (3 columns) and the computed heights (4 columns, 5 with
// the deviations of a free network) share their first three headings.
void StageHeightHeader(TableRows& rows, int cols) {
  StageTexts(rows, 0, {"1", "0", "2", "2", "2"});
  StageTexts(rows, 1, {U("Số") + kCellBreak + U"TT", U("Tên điểm"), U("Độ  cao") + kCellBreak + U"H (m)",
                       cols >= 4 ? U("Sai số") + kCellBreak + U"mH(mm)" : std::u32string(),
                       cols >= 5 ? U("Độ lệch") + kCellBreak + U"S(mm)" : std::u32string()});
}

}  // namespace

void ConvertLevellingReport(WordSession& s, const std::string& path) {
  ReportFile file;
  OpenReport(s, file, path);
  TableRows& rows = s.Rows;
  int table = 0;

  // Title and the network's title line.
  Write(s, Caps(Trimmed(SkipToMarker(file, T("Thành quả tính toán")))), kCentre);
  Write(s, Caps(Trimmed(file.ReadLine())), kCentre);
  Write(s, Repeat('=', 40), kCentre);

  // Network figures: four lines, and the method line of an adjustment report.
  // Staged as the report's text and converted once the table stands.
  StageTexts(rows, 0, {"1", "0", "1"});
  StageTexts(rows, 1, {"STT", T("Tên tham số"), T("Giá trị")});
  SkipToMarker(file, Repeat('-', 27));
  const char* labels[] = {"Tổng số điểm", "Số điểm gốc", "Số điểm mới lập", "Số chênh cao đo"};
  int n = 1;
  for (const char* label : labels) {
    const Fields f(file.ReadLine(), ":");
    ++n;
    StageTexts(rows, n, {std::to_string(n - 1), T(label), f[2]});
  }
  const Fields method(file.ReadLine(), ":");
  if (method.Count() > 1) {
    ++n;
    StageTexts(rows, n, {"5", T("Phương pháp tính"), method[2]});
  }
  TableTitle(s, table, T(". Chỉ tiêu kỹ thuật lưới"));
  s.AddTable(1, n, 3, rows);
  s.ConvertCellRange(1, 1, n, 3, false);
  s.FormatHeaderRows(1);
  s.SetInsideBorders(2, 1, n, 3);
  SetWidths(s, {1.5, 5, 2});
  file.ReadLine();

  CopyClosureSection(s, file);

  // Known heights.
  StageHeightHeader(rows, 3);
  SkipToMarker(file, "|====|========================|");
  n = StageDataRows(s, file, 1, 3, 4);
  TableTitle(s, table, T(": Số liệu khởi tính"));
  s.AddTable(1, n, 3, rows);
  s.FormatHeaderRows(1);
  s.SetCellsVerticalAlignment(1, 1, 1, 3, 1);
  s.SetInsideBorders(2, 1, n, 3);
  SetWidths(s, {1.5, 3, 3});

  // Computed heights. A free network's table has a fifth column, the
  // deviation S of each known point from its given height, and may be followed
  // by the limit the deviations were judged against; both are what such an
  // adjustment is run for.
  const Fields heightsTitle(SkipToMarker(file, T("Bảng 2")), ":");
  TableTitle(s, table, ": " + heightsTitle[2]);
  const std::string ruler = SkipToMarker(file, "|====|========================|==========|");
  const int heightCols = Contains(ruler, "|==========|=========|") ? 5 : 4;
  StageHeightHeader(rows, heightCols);
  n = StageDataRows(s, file, 1, heightCols, heightCols + 1);
  s.AddTable(1, n, heightCols, rows);
  s.FormatHeaderRows(1);
  s.SetCellsVerticalAlignment(1, 1, 1, heightCols, 1);
  s.SetInsideBorders(2, 1, n, heightCols);
  SetWidths(s, {1.5, 3, 3, 3});
  if (heightCols == 5) s.SetColumnWidth(5, 3);
  std::string limit;
  if (file.PeekLine(limit) && Contains(limit, T("Tiêu chuẩn đánh giá độ lệch"))) {
    file.ReadLine();
    Write(s, Text(Trimmed(limit)), kCentre);
  }

  // Observations: the report's own two header lines, in which one heading
  // spans two columns, so the first has one cell fewer than the second.
  const Fields observationsTitle(SkipToMarker(file, T("Bảng 3")), ":");
  TableTitle(s, table, ": " + observationsTitle[2]);
  const std::string firstHeader = SkipToMarker(file, T("| Số |"));
  const Fields header1(firstHeader, "|");
  const int cols = header1.Count() - 1;
  if (cols < 4 || cols > kMaxTableColumns) BadReportLine(file, firstHeader);
  TableRow& format = StageRow(rows, 0);
  format.Cell[1] = "1";
  format.Cell[2] = format.Cell[3] = "0";
  for (int j = 4; j <= cols; ++j) format.Cell[static_cast<size_t>(j)] = "2";
  TableRow& row1 = StageRow(rows, 1);
  row1.Cell[1] = header1[2];
  row1.Cell[2] = header1[3];
  for (int j = 4; j <= cols; ++j) row1.Cell[static_cast<size_t>(j)] = header1[j];
  const Fields header2(file.ReadLine(), "|");
  TableRow& row2 = StageRow(rows, 2);
  for (int j = 1; j <= cols; ++j) row2.Cell[static_cast<size_t>(j)] = header2[j + 1];
  SkipToMarker(file, "|----|--------");
  n = StageDataRows(s, file, 2, cols, cols + 1);
  s.AddTable(1, n, cols, rows);
  s.ConvertCellRange(1, 1, 2, cols, false);
  s.FormatHeaderRows(2);
  s.SetCellsVerticalAlignment(1, 1, 2, cols, 1);
  s.MergeCells(1, cols, 2, cols);
  s.MergeCells(1, cols - 1, 2, cols - 1);
  if (cols > 5) {
    s.MergeCells(1, cols - 2, 2, cols - 2);
    s.MergeCells(1, cols - 3, 2, cols - 3);
  }
  s.MergeCells(1, 2, 1, 3);
  s.MergeCells(1, 1, 2, 1);
  s.SetInsideBorders(3, 1, n, cols);

  // Accuracy line and the closing block.
  const std::string accuracy = SkipToMarker(file, T("Sai số trọng số đơn vị"));
  Write(s, DocText(), kCentre);
  Write(s, Text(Trimmed(accuracy)), kCentre);
  Write(s, Repeat('-', 87), kCentre);
  Write(s, DocText(), kCentre);
  WriteSignatureBlock(s);
  Write(s, Repeat('-', 87), kCentre);
  s.SaveWordDocument(DocumentPath(path, ReportKind::Levelling), true, false);
}

}  // namespace qv::wordconv
