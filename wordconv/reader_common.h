// What the five report readers share: report lines cut into fields, the texts
// they hand to the document, table titles, the staging of "|" table rows, route
// paragraphs and the closing block.
#pragma once

#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "readers.h"
#include "tcvn3.h"

namespace qv::wordconv {

using qv::T;

inline constexpr int kLeft = 0;
inline constexpr int kCentre = 1;

// A report line cut at `delimiter` as the converter cuts it (SplitFields
// without its normalising): fields from 1, leading blanks removed, a field
// followed by another delimiter keeping its trailing blanks.
class Fields {
 public:
  Fields(std::string_view line, std::string_view delimiter);
  int Count() const { return static_cast<int>(fields_.size()) - 1; }
  // Field k, or the empty text beyond the last field.
  const std::string& operator[](int k) const;

 private:
  std::vector<std::string> fields_;
};

// Report texts (TCVN3 bytes).
std::string Trimmed(std::string_view s);
std::string TrimmedRight(std::string_view s);
bool EndsWith(std::string_view s, char c);
bool Contains(std::string_view s, std::string_view part);
std::string Repeat(char c, int n);

// Document texts: a TCVN3 text in Unicode with its case kept, or in capitals
// (titles and headings); `U` gives a heading of the converter's own, written
// here in UTF-8.
std::u32string Text(std::string_view tcvn3);
std::u32string Caps(std::string_view tcvn3);
std::u32string U(std::string_view utf8);
// Line break inside one cell text.
inline const std::u32string kCellBreak = U"\r\n";

// The unit labels of the angle columns.
inline const std::u32string kDmsA = U"(o    '      \")";
inline const std::u32string kDmsB = U"(o     '      \")";
inline const std::u32string kSecondsUnit = U"(\")";

// Ends the conversion: a line of the report (a count, a header) is not what
// the reader can use.
[[noreturn]] void BadReportLine(const ReportFile& file, std::string_view line);

// Opens the report through the session (WordSession::ReadReport; a report that
// cannot be read ends the conversion, saying why) and a new, hidden document.
void OpenReport(WordSession& s, ReportFile& file, const std::string& path);

// A paragraph with a break after it.
void Write(WordSession& s, const DocText& text, int alignment);

// An empty centred paragraph, then "Bảng n" and `suffix` (TCVN3) in capitals,
// centred; `counter` is raised first.
void TableTitle(WordSession& s, int& counter, std::string_view suffix);

// Stages row i (grown and emptied first) with the texts of columns 1, 2, ...
void StageTexts(TableRows& rows, int i, std::initializer_list<DocText> cells);

// Stages the data rows of a "|" table after the `first` rows already staged:
// each line with at least `threshold` fields gives a row of fields 2 .. cols + 1,
// converted to Unicode with their case kept. The first shorter line, or the end
// of the report, ends the table; that line goes to `last`. At most `limit` rows
// are read (a count the report gives; a table has no other bound); `yield` lets
// the window run once per row. Returns the table's rows.
int StageDataRows(WordSession& s, ReportFile& file, int first, int cols, int threshold,
                  std::string* last = nullptr, int limit = std::numeric_limits<int>::max(),
                  bool yield = false);

void SetWidths(WordSession& s, std::initializer_list<double> centimetres);

// A route written over several report lines: the first line (ending with "_")
// without its trailing blanks, then each following line trimmed, in one
// left-aligned paragraph, up to and including the first line that does not end
// with "_".
void CopyRoute(WordSession& s, ReportFile& file, const std::string& first);

// The date line, the two signature lines with three empty paragraphs after
// each, and the program line, all centred.
void WriteSignatureBlock(WordSession& s);

}  // namespace qv::wordconv
