/*
 * Builds the shared parts of a horizontal-network document from a text report, reading the report
 * forward through one ReportFile and writing into one WordSession. Each table function first skips
 * to its report marker. It then stages a code row (row 0) and the heading rows in s.Rows, followed
 * by the data rows, and only then adds the table and merges and borders its cells. The `table`
 * counter is passed by reference so that TableTitle can number the titles in sequence. Calls must
 * follow the report's layout, because each one consumes lines from where the previous one stopped.
 */
#include "plan_sections.h"

#include <vector>

#include "numtext.h"

namespace qv::wordconv {

namespace {

// A count of the parameter block: a whole number, written back in plain decimal.
int CountOf(const ReportFile& file, const std::string& line) {
  // Field 2 is the text after the first colon, so "Số điểm gốc : 5" yields "5" once trimmed.
  const std::string value = Trimmed(Fields(line, ":")[2]);
  const auto whole = LeadingWhole(value);
  // The value is accepted only when it is numeric, its leading whole number is present and
  // non-negative, and the full leading value equals that whole number: "5" passes, while "5.5" and
  // "-1" go to BadReportLine.
  if (!IsNumeric(value) || !whole || *whole < 0 || LeadingValue(value) != *whole) BadReportLine(file, line);
  return *whole;
}

// Three lines of one cell, in the report's encoding.
std::string Lines3(const std::string& a, const std::string& b, const std::string& c) {
  return a + "\r\n" + b + "\r\n" + c;
}

}  // namespace

void PlanTitle(WordSession& s, ReportFile& file, int& table, const char* title, const char* marker,
               NameLine name, int rule) {
  Write(s, Caps(T(title)), kCentre);
  SkipToMarker(file, T(marker));
  const std::string network = Trimmed(file.ReadLine());
  Write(s, name == NameLine::Capitals ? Caps(network) : Text(network), kCentre);
  Write(s, Repeat('=', rule), kCentre);
  TableTitle(s, table, T(". Chỉ tiêu kỹ thuật lưới"));
}

// Each lambda call reads exactly one report line, so the order of the calls below must match the
// parameter block line for line. Row r gets the number r-1 because row 1 holds the headings; for
// example, row 3 ("Số điểm gốc") is numbered "2".
PlanCounts PlanParameterTable(WordSession& s, ReportFile& file, bool design) {
  SkipToMarker(file, Repeat('-', 30));
  PlanCounts counts;
  TableRows& rows = s.Rows;
  // Staged as the report's text and converted once the table stands.
  StageTexts(rows, 0, {"1", "0", "1"});
  StageTexts(rows, 1, {"STT", T("Tên tham số"), T("Giá trị")});
  auto row = [&](int r, const char* label, const std::string& value) {
    StageTexts(rows, r, {std::to_string(r - 1), T(label), value});
  };
  // Text rows copy the field untouched, while count rows are validated by CountOf and written back
  // with std::to_string, so any spaces around the number are dropped.
  auto text = [&](int r, const char* label) { row(r, label, Fields(file.ReadLine(), ":")[2]); };
  auto count = [&](int r, const char* label, int& into) {
    into = CountOf(file, file.ReadLine());
    row(r, label, std::to_string(into));
  };
  text(2, "Tổng số điểm");
  count(3, "Số điểm gốc", counts.known);
  count(4, "Số điểm mới lập", counts.fresh);
  count(5, design ? "Số góc thiết kế" : "Số lượng góc đo", counts.angles);
  count(6, design ? "Số cạnh thiết kế" : "Số lượng cạnh đo", counts.distances);
  count(7, design ? "Số phương vị thiết kế" : "Số phương vị đo", counts.azimuths);
  text(8, "Sai số đo góc");
  text(9, "Sai số đo cạnh");
  // n is the last staged row. A design report stops at row 9 ("Sai số đo cạnh"); the other reports
  // continue to row 13.
  int n = 9;
  if (!design) {
    const std::string system = Fields(file.ReadLine(), ":")[2];
    // This is an exact comparison: a field that differs in any character, including surrounding
    // spaces, is staged as a single row.
    if (system != "VN 2000") {
      row(10, "Hệ tọa độ", system);
    } else {
      // The zone and the scale factor follow on two lines of their own.
      std::string value = "VN 2000\r\n";
      const std::string zone = file.ReadLine();
      // Both checks run, so a zone line that contains both digits adds both lines to the cell.
      if (Contains(zone, "3")) value += T("3 độ") + "\r\n";
      if (Contains(zone, "6")) value += T("6 độ") + "\r\n";
      // The scale factor is the text after "=" on the line that follows the zone line.
      value += Fields(file.ReadLine(), "=")[2];
      // The row number "9" is given here because this row bypasses the `row` lambda, which would
      // derive it as 10-1.
      StageTexts(rows, 10, {"9", Lines3(T("Hệ tọa độ:"), T("   - Múi chiếu"), T("   - Hệ số Ko")), value});
    }
    text(11, "Độ cao mặt chiếu");
    counts.method = Fields(file.ReadLine(), ":")[2];
    row(12, "Phương pháp tính", counts.method);
    // This is the line between the method line and the two edge-correction lines; it is consumed
    // and not written.
    file.ReadLine();
    const std::string ellipsoid = Fields(file.ReadLine(), ":")[2];
    const std::string plane = Fields(file.ReadLine(), ":")[2];
    // Both cells hold three lines, and the value cell begins with an empty one, so "Elip" and "Mặt
    // phẳng" line up with their values.
    StageTexts(rows, 13, {"12", Lines3(T("Hiệu chỉnh cạnh:"), "   - Elip", T("   - Mặt phẳng")),
                          Lines3("", ellipsoid, plane)});
    n = 13;
  }
  // The staged report text, header rows included, is converted only after the table exists.
  s.AddTable(1, n, 3, rows);
  s.ConvertCellRange(1, 1, n, 3, false);
  s.FormatHeaderRows(1);
  s.SetInsideBorders(2, 1, n, 3);
  return counts;
}

void KnownPointTable(WordSession& s, ReportFile& file, int& table, int known, bool yield) {
  TableTitle(s, table, T(": Số liệu khởi tính"));
  SkipToMarker(file, "|====|======================================|");
  StageTexts(s.Rows, 0, {"1", "0", "2", "2"});
  StageTexts(s.Rows, 1, {U("Số") + kCellBreak + U"TT", U("Tên điểm"), U("Tọa độ"), U""});
  StageTexts(s.Rows, 2, {U"", U"", U"X (m)", U"Y (m)"});
  const int n = StageDataRows(s, file, 2, 4, 5, nullptr, known, yield);
  s.AddTable(1, n, 4, s.Rows);
  s.FormatHeaderRows(2);
  s.SetCellsVerticalAlignment(1, 1, 2, 4, 1);
  // "Tọa độ" spans columns 3–4 of row 1, and columns 1 and 2 span both heading rows; the empty
  // staged cells are the ones absorbed by these merges.
  s.MergeCells(1, 3, 1, 4);
  s.MergeCells(1, 1, 2, 1);
  s.MergeCells(1, 2, 2, 2);
  // Inside borders start at row 3, so the two heading rows keep the format set by
  // FormatHeaderRows.
  s.SetInsideBorders(3, 1, n, 4);
}

void CoordinateTable(WordSession& s, ReportFile& file, int& table, const char* suffix, bool yield) {
  TableTitle(s, table, T(suffix));
  SkipToMarker(file, "|====|========|=============|============|=======|=======|=======|");
  StageTexts(s.Rows, 0, {"1", "0", "2", "2", "2", "2", "2"});
  StageTexts(s.Rows, 1, {U("Số") + kCellBreak + U"TT", U("Tên điểm"), U("Tọa độ"), U"", U"",
                         U("Sai số vị trí điểm (m)"), U""});
  StageTexts(s.Rows, 2, {U"", U"", U"X (m)", U"Y (m)", U"Mx", U"My", U"Mp"});
  // Unlike the known-point table, no real row count is passed here; int's maximum is given
  // instead.
  const int n = StageDataRows(s, file, 2, 7, 8, nullptr, std::numeric_limits<int>::max(), yield);
  s.AddTable(1, n, 7, s.Rows);
  s.FormatHeaderRows(2);
  s.SetCellsVerticalAlignment(1, 1, 2, 7, 1);
  s.MergeCells(1, 5, 1, 7);
  s.MergeCells(1, 3, 1, 4);
  s.MergeCells(1, 1, 2, 1);
  s.MergeCells(1, 2, 2, 2);
  s.SetInsideBorders(3, 1, n, 7);
}

void RelativePositionTable(WordSession& s, ReportFile& file, int& table, int points, bool yield) {
  TableTitle(s, table, T(": Tương hỗ vị trí điểm"));
  SkipToMarker(file, "|========|========|==========|======|=========|============|======|");
  StageTexts(s.Rows, 0, {"0", "0", "2", "2", "2", "2", "2"});
  StageTexts(s.Rows, 1, {U("Điểm") + kCellBreak + U("đầu"), U("Điểm") + kCellBreak + U("cuối"),
                         U("Chiều dài") + kCellBreak + U"(m)", U"Ms" + kCellBreak + U"(mm)", U"Ms/S",
                         U("Phương vị") + kCellBreak + kDmsA, U"Ma" + kCellBreak + kSecondsUnit});
  // One group of rows per point, groups parted by a separator line; a line of
  // fewer than 8 fields (the closing rule) ends the whole table.
  const std::string separator = "|--------|--------|----------|------|---------|------------|------|";
  const std::string end = Repeat('=', 67);
  std::vector<int> sizes;
  // The data starts after the single heading row, so the first staged row is 2.
  int n = 1;
  bool ended = false;
  for (int g = 1; g <= points && !ended; ++g) {
    int size = 0;
    std::string line;
    for (;;) {
      // Running out of lines ends both the current group and the whole table.
      if (!file.TryReadLine(line)) {
        ended = true;
        break;
      }
      const Fields f(line, "|");
      if (f.Count() < 8 || Contains(line, end)) {
        ended = true;
        break;
      }
      // A separator closes the current group without being staged.
      if (Contains(line, separator)) break;
      TableRow& row = StageRow(s.Rows, ++n);
      // Field 1 is the empty text before the leading "|", so for "|A |B |…" cell 1 gets field 2,
      // "A ".
      for (int j = 1; j <= 7; ++j) row.Cell[static_cast<size_t>(j)] = Text(f[j + 1]);
      ++size;
    }
    // A group is recorded even when it is empty or cut short, so sizes stays in step with the
    // staged rows.
    sizes.push_back(size);
    if (yield) s.Yield();
  }
  s.AddTable(1, n, 7, s.Rows);
  s.FormatHeaderRows(1);
  s.SetCellsVerticalAlignment(1, 1, 1, 7, 1);
  s.SetCellsVerticalAlignment(1, 1, n, 1, 1);
  // The point's name spans its group; dotted lines part the rows of one group.
  int r = 1;
  for (int size : sizes) {
    if (size > 1) {
      s.MergeCells(r + 1, 1, r + size, 1);
      s.SetInsideBorders(r + 1, 1, r + size, 7);
    }
    r += size;
  }
}

void AccuracySection(WordSession& s, ReportFile& file) {
  Write(s, DocText(), kCentre);
  Write(s, DocText(), kCentre);
  Write(s, Caps(T("Kết quả đánh giá độ chính xác lưới")), kLeft);
  Write(s, DocText(), kCentre);
  SkipToMarker(file, T("Kết quả đánh giá độ chính xác"));
  const char* labels[] = {"1. Sai số trọng số đơn vị: ", "2. Điểm yếu nhất: ", "3. Chiều dài cạnh yếu: ",
                          "4. Phương vị cạnh yếu: "};
  // Each result takes two lines: a rule, then the line whose text after the colon is written.
  for (const char* label : labels) {
    file.ReadLine();  // the rule above the result
    const Fields result(file.ReadLine(), ":");
    // The leading tab indents each numbered result line.
    std::u32string text(1, U'\t');
    text += U(label);
    text += Text(result[2]);
    Write(s, text, kLeft);
    Write(s, DocText(), kCentre);
  }
}

void PlanFooter(WordSession& s) {
  Write(s, Repeat('-', 87), kCentre);
  Write(s, DocText(), kCentre);
  WriteSignatureBlock(s);
  Write(s, Repeat('-', 87), kCentre);
}

}  // namespace qv::wordconv
