// The transformation report (.TC) as a document: every zone, plane and spatial
// section of the report in its order, then one closing block.
#include "reader_common.h"

namespace qv::wordconv {

namespace {

void SectionTitle(WordSession& s, const std::string& line) {
  Write(s, Caps(Trimmed(line)), kCentre);
  Write(s, Repeat('=', 31), kCentre);
  Write(s, DocText(), kCentre);
}

void TitleLine(WordSession& s, ReportFile& file, const char* marker) {
  Write(s, Caps(Trimmed(SkipToMarker(file, T(marker)))), kCentre);
}

// A coordinate table of `cols` columns whose axis line is the report's next
// line: the first header row is the converter's (`first` over column 3,
// `second` over the first column of the other half), the second names the
// report's axes. Returns the row count; `last` receives the line that ended
// the rows.
int StageCoordinateTable(WordSession& s, ReportFile& file, int cols, const char* first,
                         const char* second, std::string& last) {
  TableRow& format = StageRow(s.Rows, 0);
  format.Cell[1] = "1";
  format.Cell[2] = "0";
  for (int j = 3; j <= cols; ++j) format.Cell[static_cast<size_t>(j)] = "2";
  TableRow& header = StageRow(s.Rows, 1);
  header.Cell[1] = U("Số") + kCellBreak + U"TT";
  header.Cell[2] = U("Tên điểm");
  header.Cell[3] = U(first);
  header.Cell[static_cast<size_t>(3 + (cols - 2) / 2)] = U(second);
  const Fields axes(file.ReadLine(), "|");
  TableRow& axisRow = StageRow(s.Rows, 2);
  for (int j = 1; j <= cols; ++j) axisRow.Cell[static_cast<size_t>(j)] = Text(axes[j + 1]);
  file.ReadLine();
  return StageDataRows(s, file, 2, cols, cols + 1, &last);
}

// The plane and spatial tables: four lines between the title and the axis line.
int StagePlaneOrSpatialTable(WordSession& s, ReportFile& file, int cols, std::string& last) {
  for (int i = 0; i < 4; ++i) file.ReadLine();
  return StageCoordinateTable(s, file, cols, "Tọa độ trong hệ cũ", "Tọa độ trong hệ mới", last);
}

// The centroid row that the report writes under the points of its common-point
// table, after the line that ended them: its label spans the first two columns
// and is converted once the table stands. Returns the table's rows.
int StageCentroidRow(WordSession& s, ReportFile& file, int n, int cols) {
  const Fields centroid(file.ReadLine(), "|");
  TableRow& row = StageRow(s.Rows, ++n);
  row.Cell[1] = centroid[2];
  for (int j = 3; j <= cols; ++j) row.Cell[static_cast<size_t>(j)] = Text(centroid[j]);
  return n;
}

// A coordinate table of 6 or 8 columns (the spatial ones in 10 points): its two
// header rows, the old and the new system's halves, and dotted lines between
// the points; a centroid row as its last row keeps solid lines.
void FinishCoordinateTable(WordSession& s, int n, int cols, bool centroid) {
  if (cols == 8)
    s.AddTable(1, n, cols, s.Rows, 10);
  else
    s.AddTable(1, n, cols, s.Rows);
  s.FormatHeaderRows(2);
  s.SetCellsVerticalAlignment(1, 1, 2, cols, 1);
  if (centroid) s.ConvertCellRange(n, 1, n, 2, false);
  const int half = (cols - 2) / 2;
  s.MergeCells(1, 3 + half, 1, cols);
  s.MergeCells(1, 3, 1, 2 + half);
  s.MergeCells(1, 2, 2, 2);
  s.MergeCells(1, 1, 2, 1);
  if (centroid) s.MergeCells(n, 1, n, 2);
  s.SetInsideBorders(3, 1, centroid ? n - 1 : n, cols);
}

// A ruling of "-" ends the points of a table that has a centroid row below
// them (the affine reports'); a table without one (the Helmert report's) ends
// in its closing ruling of "=".
bool CentroidFollows(const std::string& last) {
  const std::string rule = Trimmed(last);
  return !rule.empty() && rule.find_first_not_of('-') == std::string::npos;
}

// The transformation parameters and the accuracy line after them.
void ParameterTable(WordSession& s, ReportFile& file) {
  TitleLine(s, file, "Bảng 2");
  StageTexts(s.Rows, 0, {"1", "1", "2"});
  StageTexts(s.Rows, 1, {U("Số TT"), U("Tham số"), U("Giá trị")});
  for (int i = 0; i < 4; ++i) file.ReadLine();
  const int n = StageDataRows(s, file, 1, 3, 4);
  s.AddTable(1, n, 3, s.Rows);
  s.FormatHeaderRows(1);
  s.SetInsideBorders(2, 1, n, 3);
  SetWidths(s, {2, 5, 5});
  Write(s, Text(Trimmed(file.ReadLine())), kCentre);
  Write(s, DocText(), kCentre);
}

std::string ZoneSection(WordSession& s, ReportFile& file, const std::string& titleLine) {
  SectionTitle(s, titleLine);
  Write(s, Text(Trimmed(SkipToMarker(file, T("Hệ quy chiếu")))), kCentre);
  Write(s, DocText(), kCentre);

  TitleLine(s, file, "Bảng 1 - Các tham số");
  SkipToMarker(file, T("| STT |   Tham số      | Múi thứ nhất | Múi thứ hai  |"));
  StageTexts(s.Rows, 0, {"1", "0", "1", "1"});
  StageTexts(s.Rows, 1, {"STT", U("Tên tham số"), U("Múi thứ nhất"), U("Múi thứ hai")});
  SkipToMarker(file, "|-----|----------------|--------------|--------------|");
  int n = StageDataRows(s, file, 1, 4, 5, nullptr, 3);
  s.AddTable(1, n, 4, s.Rows);
  s.FormatHeaderRows(1);
  s.SetInsideBorders(2, 1, n, 4);
  Write(s, DocText(), kCentre);

  TitleLine(s, file, "Bảng 2 - Thành quả tọa độ tính chuyển");
  SkipToMarker(file, T("|STT|Tên điểm|"));
  std::string last;
  n = StageCoordinateTable(s, file, 6, "Múi thứ nhất", "Múi thứ hai", last);
  FinishCoordinateTable(s, n, 6, false);
  return last;
}

std::string PlaneSection(WordSession& s, ReportFile& file, const std::string& titleLine) {
  SectionTitle(s, titleLine);
  std::string last;
  TitleLine(s, file, "Bảng 1");
  int n = StagePlaneOrSpatialTable(s, file, 6, last);
  // The affine parameters apply to coordinates reduced to the centroids, so
  // the document needs them as much as the parameters.
  const bool centroid = CentroidFollows(last);
  if (centroid) n = StageCentroidRow(s, file, n, 6);
  FinishCoordinateTable(s, n, 6, centroid);
  Write(s, DocText(), kCentre);

  ParameterTable(s, file);

  TitleLine(s, file, "Bảng 3");
  n = StagePlaneOrSpatialTable(s, file, 6, last);
  FinishCoordinateTable(s, n, 6, false);
  Write(s, DocText(), kCentre);
  return last;
}

std::string SpatialSection(WordSession& s, ReportFile& file, const std::string& titleLine) {
  SectionTitle(s, titleLine);
  std::string last;
  TitleLine(s, file, "Bảng 1");
  int n = StagePlaneOrSpatialTable(s, file, 8, last);
  n = StageCentroidRow(s, file, n, 8);
  FinishCoordinateTable(s, n, 8, true);
  Write(s, DocText(), kCentre);

  ParameterTable(s, file);

  TitleLine(s, file, "Bảng 3");
  n = StagePlaneOrSpatialTable(s, file, 8, last);
  FinishCoordinateTable(s, n, 8, false);
  Write(s, DocText(), kCentre);
  return last;
}

}  // namespace

void ConvertTransformationReport(WordSession& s, const std::string& path) {
  ReportFile file;
  OpenReport(s, file, path);
  const std::string zone = T("Kết quả tính chuyển múi tọa độ");
  const std::string plane = T("Kết quả tính chuyển tọa độ phẳng");
  const std::string spatial = T("Kết quả tính chuyển tọa độ không gian");
  std::string line;
  while (file.TryReadLine(line)) {
    if (Contains(line, zone)) line = ZoneSection(s, file, line);
    if (Contains(line, plane)) line = PlaneSection(s, file, line);
    if (Contains(line, spatial)) line = SpatialSection(s, file, line);
  }
  Write(s, DocText(), kCentre);
  WriteSignatureBlock(s);
  Write(s, Repeat('-', 87), kCentre);
  s.SaveWordDocument(DocumentPath(path, ReportKind::Transformation), true, false);
}

}  // namespace qv::wordconv
