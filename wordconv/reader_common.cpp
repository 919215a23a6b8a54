/*
 * Shared helpers behind the report readers: report lines are cut into `Fields`, TCVN3 report text
 * becomes Unicode document text, and `OpenReport` opens the report through the session before it
 * opens a new document. `StageDataRows` fills `s.Rows` from consecutive "|" lines until one is too
 * short and returns the last staged row's number. A reader then builds its table from those rows,
 * and `WriteSignatureBlock` writes the closing lines.
 */
#include "reader_common.h"

#include "apptitle.h"
#include "resultpath.h"
#include "textroutines.h"

namespace qv::wordconv {

Fields::Fields(std::string_view line, std::string_view delimiter) {
  SplitFields(line, delimiter, fields_);
}

// Index 0 is never returned, matching `Count()`, which leaves one element out. Any k outside 1 ..
// size-1 gets a static empty string, so the returned reference stays valid. With four stored
// elements, k = 4 gives "".
const std::string& Fields::operator[](int k) const {
  static const std::string empty;
  return k >= 1 && k < static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(k)] : empty;
}

std::string Trimmed(std::string_view s) { return std::string(TrimBlanks(s)); }
std::string TrimmedRight(std::string_view s) { return std::string(TrimTrailingBlanks(s)); }
bool EndsWith(std::string_view s, char c) { return !s.empty() && s.back() == c; }
bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}
// A zero or negative n gives "" and is never cast to a huge size_t.
std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), c); }

std::u32string Text(std::string_view tcvn3) { return Tcvn3ToUnicode(tcvn3, false); }
std::u32string Caps(std::string_view tcvn3) { return Tcvn3ToUnicode(tcvn3, true); }
std::u32string U(std::string_view utf8) { return Utf8ToU32(utf8); }

void BadReportLine(const ReportFile& file, std::string_view line) {
  throw ConversionError(T("Tệp \"") + PathForMessage(file.Path()) + T("\" có dòng sai dạng: \"") +
                        Trimmed(line) + T("\", không chuyển được sang Word!"));
}

void OpenReport(WordSession& s, ReportFile& file, const std::string& path) {
  const DataReader read = [&s](const std::string& p, std::vector<std::string>& lines, ReadRefusal& why) {
    return s.ReadReport(p, lines, why);
  };
  // The throw comes before `OpenWordDocument`, so a refused report never opens a document.
  if (ReadRefusal why; !file.Open(path, read, why)) throw ConversionError(ReadRefusalMessage(path, why));
  s.OpenWordDocument(false);
}

void Write(WordSession& s, const DocText& text, int alignment) { s.WriteParagraph(text, alignment); }

void TableTitle(WordSession& s, int& counter, std::string_view suffix) {
  ++counter;
  Write(s, DocText(), kCentre);
  Write(s, Caps(T("Bảng ") + std::to_string(counter) + std::string(suffix)), kCentre);
}

void StageTexts(TableRows& rows, int i, std::initializer_list<DocText> cells) {
  TableRow& row = StageRow(rows, i);
  size_t j = 1;
  for (const DocText& cell : cells) {
    // Columns are numbered from 1, and any texts beyond kMaxTableColumns are dropped.
    if (j > static_cast<size_t>(kMaxTableColumns)) break;
    row.Cell[j++] = cell;
  }
}

int StageDataRows(WordSession& s, ReportFile& file, int first, int cols, int threshold,
                  std::string* last, int limit, bool yield) {
  int n = first;
  std::string line;
  for (int read = 0; read < limit; ++read) {
    if (!file.TryReadLine(line)) {
      // At the end of the report `last` receives "", not the previous row's text.
      line.clear();
      break;
    }
    const Fields f(line, "|");
    // The short line stays in `line` and reaches `last`. For cols 6 and threshold 7, a row needs
    // seven fields, and fields 2 .. 7 fill columns 1 .. 6.
    if (f.Count() < threshold) break;
    if (yield) s.Yield();
    TableRow& row = StageRow(s.Rows, ++n);
    for (int j = 1; j <= cols && j <= kMaxTableColumns; ++j) row.Cell[static_cast<size_t>(j)] = Text(f[j + 1]);
    // A staged row's line is cleared, so stopping at `limit` also hands `last` an empty text.
    line.clear();
  }
  if (last) *last = line;
  return n;
}

void SetWidths(WordSession& s, std::initializer_list<double> centimetres) {
  int col = 1;
  for (double cm : centimetres) s.SetColumnWidth(col++, cm);
}

void CopyRoute(WordSession& s, ReportFile& file, const std::string& first) {
  s.WriteParagraph(Text(TrimmedRight(first)), kLeft, true);
  for (;;) {
    const std::string line = file.ReadLine();
    s.WriteParagraph(Text(Trimmed(line)), kLeft, true);
    // The test runs on the untrimmed line, so a "_" followed by blanks ends the route.
    if (!EndsWith(line, '_')) break;
  }
  // This empty paragraph, written without the third argument, closes the route paragraph.
  s.WriteParagraph(DocText(), kLeft);
}

void WriteSignatureBlock(WordSession& s) {
  Write(s, Text(T("Ngày . . . tháng . . . năm . . .")), kCentre);
  Write(s, Text(T("1. Người thực hiện đo đạc   :")), kCentre);
  for (int i = 0; i < 3; ++i) Write(s, DocText(), kCentre);
  Write(s, Text(T("2. Người thực hiện tính toán:")), kCentre);
  for (int i = 0; i < 3; ++i) Write(s, DocText(), kCentre);
  Write(s, Text(T("*** Tính theo chương trình ") + std::string(AppTitle) + " ***"), kCentre);
}

}  // namespace qv::wordconv
