// The horizontal adjustment report (.BS) as a document.
#include "plan_sections.h"

namespace qv::wordconv {

namespace {

// Called only for a free network; the column 6 heading "Đánh giá" spans both heading rows.
void DeviationTable(WordSession& s, ReportFile& file, int& table) {
  TableTitle(s, table, T(": Đánh giá độ lệch tọa độ điểm"));
  SkipToMarker(file, "|====|========|=======|=======|=======|===============|");
  StageTexts(s.Rows, 0, {"1", "0", "2", "2", "2", "1"});
  StageTexts(s.Rows, 1, {U("Số") + kCellBreak + U"TT", U("Tên điểm"), U"", U("Độ lệch tọa độ (mm)"), U"",
                         U("Đánh giá")});
  // Qx, Qy and Q sit in row 2 under the deviation heading, which the merge below spreads across
  // columns 3–5.
  StageTexts(s.Rows, 2, {U"", U"", U"Qx", U"Qy", U"Q", U""});
  std::string last;
  const int n = StageDataRows(s, file, 2, 6, 7, &last);
  s.AddTable(1, n, 6, s.Rows);
  s.FormatHeaderRows(2);
  s.SetCellsVerticalAlignment(1, 1, 2, 6, 1);
  s.MergeCells(1, 6, 2, 6);
  s.MergeCells(1, 3, 1, 5);
  s.MergeCells(1, 1, 2, 1);
  s.MergeCells(1, 2, 2, 2);
  s.SetInsideBorders(3, 1, n, 6);
  // The deviation-limit line after the table's closing line (or, when the
  // report prints no limit, the next heading's line).
  Write(s, Text(Trimmed(file.ReadLine())), kCentre);
}

// Yields on every table regardless of the caller. Row 2 names the left, middle and right points,
// under a symbol heading that spans columns 2–4.
void AngleTable(WordSession& s, ReportFile& file, int& table, int count) {
  TableTitle(s, table, T(": Trị đo, số hiệu chỉnh và trị bình sai góc"));
  SkipToMarker(file, "|====|========|========|========|============|=======|============|");
  StageTexts(s.Rows, 0, {"1", "0", "0", "0", "2", "2", "2"});
  StageTexts(s.Rows, 1, {U("Số") + kCellBreak + U"TT", U"", U("Ký hiệu góc"), U"", U("Góc đo") + kCellBreak + kDmsB,
                         U("Số HC") + kCellBreak + kSecondsUnit, U("Góc bình sai") + kCellBreak + kDmsB});
  StageTexts(s.Rows, 2, {U"", U("Trái"), U("Giữa"), U("Phải"), U"", U"", U""});
  const int n = StageDataRows(s, file, 2, 7, 8, nullptr, count, true);
  s.AddTable(1, n, 7, s.Rows);
  s.FormatHeaderRows(2);
  // Merges run from right to left through row 1 and finish with the number column.
  s.MergeCells(1, 5, 2, 5);
  s.MergeCells(1, 6, 2, 6);
  s.MergeCells(1, 7, 2, 7);
  s.MergeCells(1, 2, 1, 4);
  s.MergeCells(1, 1, 2, 1);
  s.SetInsideBorders(3, 1, n, 7);
}

void DistanceTable(WordSession& s, ReportFile& file, int& table, int count) {
  TableTitle(s, table, T(": Trị đo, số hiệu chỉnh và trị bình sai cạnh"));
  // The marker is the second line of the report's header; the third names the
  // second correction column ("Gauss", "UTM").
  SkipToMarker(file, T("| TT |-----------------|---------|--------------| chỉnh |bình sai |"));
  // Field 7 of this header line names the second correction column; it is copied into row 2 beside
  // the fixed "Elip".
  const Fields third(file.ReadLine(), "|");
  // One more header line is consumed before the data rows.
  file.ReadLine();
  StageTexts(s.Rows, 0, {"1", "0", "0", "2", "2", "2", "2", "2"});
  StageTexts(s.Rows, 1, {U("Số") + kCellBreak + U"TT", U("Ký hiệu cạnh"), U"", U("Cạnh đo") + kCellBreak + U"(m)",
                         U("Số cải chính"), U"", U("Số HC") + kCellBreak + U"(mm)",
                         U("Cạnh bình sai") + kCellBreak + U"(m)"});
  StageTexts(s.Rows, 2, {U"", U("Đầu"), U("Cuối"), U"", U"Elip", Text(third[7]), U"", U""});
  // At most `count` data rows are staged, each read from report lines of 9 fields across 8
  // columns.
  const int n = StageDataRows(s, file, 2, 8, 9, nullptr, count, true);
  s.AddTable(1, n, 8, s.Rows);
  s.FormatHeaderRows(2);
  s.MergeCells(1, 8, 2, 8);
  s.MergeCells(1, 7, 2, 7);
  s.MergeCells(1, 5, 1, 6);
  s.MergeCells(1, 4, 2, 4);
  s.MergeCells(1, 2, 1, 3);
  s.MergeCells(1, 1, 2, 1);
  s.SetInsideBorders(3, 1, n, 8);
}

// Unlike the angle and distance tables, this one passes no yield flag.
void AzimuthTable(WordSession& s, ReportFile& file, int& table, int count) {
  TableTitle(s, table, T(": Trị đo, số hiệu chỉnh và trị bình sai phương vị"));
  SkipToMarker(file, "|=====|==========|==========|==============|=======|==============|");
  StageTexts(s.Rows, 0, {"1", "0", "0", "2", "2", "2"});
  StageTexts(s.Rows, 1, {U("Số") + kCellBreak + U"TT", U("Ký hiệu phương vị"), U"",
                         U("Phương vị đo") + kCellBreak + kDmsB, U("Số HC") + kCellBreak + kSecondsUnit,
                         U("Phương vị bs") + kCellBreak + kDmsB});
  StageTexts(s.Rows, 2, {U"", U("Đầu"), U("Cuối"), U"", U"", U""});
  const int n = StageDataRows(s, file, 2, 6, 7, nullptr, count);
  s.AddTable(1, n, 6, s.Rows);
  s.FormatHeaderRows(2);
  s.MergeCells(1, 6, 2, 6);
  s.MergeCells(1, 5, 2, 5);
  s.MergeCells(1, 4, 2, 4);
  s.MergeCells(1, 2, 1, 3);
  s.MergeCells(1, 1, 2, 1);
  s.SetInsideBorders(3, 1, n, 6);
}

}  // namespace

// The order of the calls mirrors the report's sections, and every table consumes its own lines. A
// skipped table is therefore one the report does not print: the deviation table appears only when
// the method field equals "Tự do", and each observation table appears only when its count is
// positive.
void ConvertAdjustmentReport(WordSession& s, const std::string& path) {
  ReportFile file;
  OpenReport(s, file, path);
  int table = 0;
  PlanTitle(s, file, table, "Thành quả tính toán bình sai lưới mặt bằng", "Thành quả tính toán bình sai",
            NameLine::CaseKept, 42);
  const PlanCounts counts = PlanParameterTable(s, file, false);
  KnownPointTable(s, file, table, counts.known, true);
  CoordinateTable(s, file, table, ": Thành quả tọa độ bình sai", true);
  if (counts.method == T("Tự do")) DeviationTable(s, file, table);
  // Every known or newly set point opens one group of relative-position rows.
  RelativePositionTable(s, file, table, counts.known + counts.fresh, true);
  if (counts.angles > 0) AngleTable(s, file, table, counts.angles);
  if (counts.distances > 0) DistanceTable(s, file, table, counts.distances);
  if (counts.azimuths > 0) AzimuthTable(s, file, table, counts.azimuths);
  AccuracySection(s, file);
  PlanFooter(s);
  s.SaveWordDocument(DocumentPath(path, ReportKind::Adjustment), true, false);
}

}  // namespace qv::wordconv
