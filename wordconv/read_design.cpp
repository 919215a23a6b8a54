// The horizontal design report (.DCX) as a document: the tables of the
// adjustment report without its free-network section, and design tables of
// angles, distances and azimuths that end with their summary rows.
#include "plan_sections.h"

namespace qv::wordconv {

namespace {

// The "Min" and "Max" rows after the separator that ends the data rows.
int StageSummaryRows(WordSession& s, ReportFile& file, int n, int cols) {
  // Consumes the separator line, then stages up to two rows after row n and returns the new last
  // row.
  file.ReadLine();
  return StageDataRows(s, file, n, cols, cols, nullptr, 2);
}

void AngleTable(WordSession& s, ReportFile& file, int& table, int count) {
  TableTitle(s, table, T(": Ký hiệu và giá trị góc thiết kế"));
  SkipToMarker(file, "|=====|==========|==========|==========|================|");
  StageTexts(s.Rows, 0, {"1", "0", "0", "0", "2"});
  StageTexts(s.Rows, 1, {U("Số") + kCellBreak + U"TT", U"", U("Ký hiệu góc"), U"",
                         U("Góc thiết kế") + kCellBreak + kDmsB});
  StageTexts(s.Rows, 2, {U"", U("Trái"), U("Giữa"), U("Phải"), U""});
  // The Min and Max rows are staged straight after the data rows, so they belong to the same
  // table.
  int n = StageDataRows(s, file, 2, 5, 5, nullptr, count);
  n = StageSummaryRows(s, file, n, 5);
  s.AddTable(1, n, 5, s.Rows);
  s.FormatHeaderRows(2);
  SetWidths(s, {1.5, 2.5, 2.5, 2.5, 3.5});
  s.MergeCells(1, 5, 2, 5);
  s.MergeCells(1, 2, 1, 4);
  s.MergeCells(1, 1, 2, 1);
  // Data rows and summary rows are bordered separately, so there is no inside border between them.
  // With 4 angles, the data takes rows 3–6 and the summary rows 7–8, giving n = 8 and the ranges
  // 3–6 and 7–8.
  s.SetInsideBorders(3, 1, n - 2, 5);
  s.SetInsideBorders(n - 1, 1, n, 5);
}

void DistanceTable(WordSession& s, ReportFile& file, int& table, int count) {
  TableTitle(s, table, T(": Ký hiệu và giá trị cạnh thiết kế"));
  SkipToMarker(file, "|======|============|============|================|");
  StageTexts(s.Rows, 0, {"1", "0", "0", "2"});
  StageTexts(s.Rows, 1, {U("Số") + kCellBreak + U"TT", U("Ký hiệu cạnh"), U"",
                         U("Cạnh thiết kế") + kCellBreak + U"(m)"});
  StageTexts(s.Rows, 2, {U"", U("Đầu"), U("Cuối"), U""});
  int n = StageDataRows(s, file, 2, 4, 4, nullptr, count);
  n = StageSummaryRows(s, file, n, 4);
  // The mean side length closes the table, its label over columns 1 to 3.
  file.ReadLine();
  const Fields mean(file.ReadLine(), "|");
  StageTexts(s.Rows, ++n, {Text(mean[2]), U"", U"", Text(mean[3])});
  s.AddTable(1, n, 4, s.Rows);
  s.FormatHeaderRows(2);
  SetWidths(s, {1.5, 2.5, 2.5, 3.5});
  s.MergeCells(1, 4, 2, 4);
  s.MergeCells(1, 2, 1, 3);
  s.MergeCells(1, 1, 2, 1);
  // The mean's label spans columns 1–3 of the last row.
  s.MergeCells(n, 1, n, 3);
  // There are three bordered blocks: the data rows up to n-3, Min and Max at n-2 and n-1, and the
  // mean alone at n.
  s.SetInsideBorders(3, 1, n - 3, 4);
  s.SetInsideBorders(n - 2, 1, n - 1, 4);
}

void AzimuthTable(WordSession& s, ReportFile& file, int& table, int count) {
  TableTitle(s, table, T(": Ký hiệu và giá trị phương vị thiết kế"));
  SkipToMarker(file, "|=======|============|============|================|");
  StageTexts(s.Rows, 0, {"1", "0", "0", "2"});
  StageTexts(s.Rows, 1, {U("Số") + kCellBreak + U"TT", U("Ký hiệu phương vị"), U"",
                         U("Phương vị thiết kế") + kCellBreak + kDmsB});
  StageTexts(s.Rows, 2, {U"", U("Đầu"), U("Cuối"), U""});
  int n = StageDataRows(s, file, 2, 4, 4, nullptr, count);
  n = StageSummaryRows(s, file, n, 4);
  s.AddTable(1, n, 4, s.Rows);
  s.FormatHeaderRows(2);
  SetWidths(s, {1.5, 2.5, 2.5});
  s.MergeCells(1, 4, 2, 4);
  s.MergeCells(1, 2, 1, 3);
  s.MergeCells(1, 1, 2, 1);
  s.SetInsideBorders(3, 1, n - 2, 4);
  s.SetInsideBorders(n - 1, 1, n, 4);
}

}  // namespace

// The same sequence as the adjustment report, except that no deviation table is written and the
// known-point, coordinate and relative-position tables pass false for yield.
void ConvertDesignReport(WordSession& s, const std::string& path) {
  ReportFile file;
  OpenReport(s, file, path);
  int table = 0;
  PlanTitle(s, file, table, "Thành quả tính toán thiết kế lưới mặt bằng", "Thành quả tính toán thiết kế",
            NameLine::CaseKept, 42);
  const PlanCounts counts = PlanParameterTable(s, file, true);
  KnownPointTable(s, file, table, counts.known, false);
  // Design coordinates come from the same seven-column layout as adjusted coordinates, under a
  // different title.
  CoordinateTable(s, file, table, ": Tọa độ các điểm thiết kế", false);
  RelativePositionTable(s, file, table, counts.known + counts.fresh, false);
  if (counts.angles > 0) AngleTable(s, file, table, counts.angles);
  if (counts.distances > 0) DistanceTable(s, file, table, counts.distances);
  if (counts.azimuths > 0) AzimuthTable(s, file, table, counts.azimuths);
  AccuracySection(s, file);
  PlanFooter(s);
  s.SaveWordDocument(DocumentPath(path, ReportKind::Design), true, false);
}

}  // namespace qv::wordconv
