// The document building operations the report readers use: the report read line
// by line, the table staging rows, and the operations that open, fill, shape and
// save one document. Plain C++: the converter's window reaches the user through
// ConverterHost.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "doctext.h"
#include "document.h"
#include "savejob.h"
#include "textfile.h"

namespace qv::wordconv {

// A path in a message: TCVN3, between double quotes.
std::string Quoted(std::string_view path);

// What the conversion needs of the converter's window.
class ConverterHost {
 public:
  virtual ~ConverterHost() = default;
  // Lets the window handle its pending events (repaint, timer ticks).
  virtual void Yield() = 0;
  // A message box with one OK button, captioned with the program's title.
  // `text` is TCVN3.
  virtual void ShowMessage(const std::string& text) = 0;
  // Opens a saved document with the desktop's default program.
  virtual void OpenDocument(const std::string& path) = 0;
};

// Ends a conversion: no document is saved, and `Message` (TCVN3) is shown.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(std::string tcvn3Message)
      : std::runtime_error("conversion stopped"), Message(std::move(tcvn3Message)) {}
  std::string Message;
};

// ---------------------------------------------------------------------------
// Table staging

// One staged row: Cell[1] .. Cell[10] are the texts of columns 1 to 10; Cell[0]
// is never read. In row 0 of TableRows, Cell[j] holds the alignment of column j
// as a text: "0" left, "1" centred, "2" right.
struct TableRow {
  std::array<DocText, 11> Cell;
};
inline constexpr int kMaxTableColumns = 10;

using TableRows = std::vector<TableRow>;

// A fresh staging area: rows 0 to 1000, every text empty.
void ResetTableRows(TableRows& rows);
// Before row i is staged: when the highest index is below i + 20, the area grows
// to the highest index i + 500, keeping the rows staged so far.
void GrowTableRows(TableRows& rows, int i);
// Grows the area for row i, empties every cell of that row and returns it, so
// that no text of an earlier table is left in a row being staged.
TableRow& StageRow(TableRows& rows, int i);

// ---------------------------------------------------------------------------
// The report, read line by line (CR LF, LF or CR ends a line)

class ReportFile {
 public:
  // False when the file cannot be read, with the reason in `why`. The lines
  // are read through `read` (a session's ReadReport).
  bool Open(const std::string& path, const DataReader& read, ReadRefusal& why);
  // The same, read as a job reads its data (ReadDataFile).
  bool Open(const std::string& path);
  const std::string& Path() const { return path_; }
  bool AtEnd() const { return next_ >= lines_.size(); }
  // The next line; at the end of the report it ends the conversion with a
  // message naming the report (a damaged report, cut off too early).
  std::string ReadLine();
  // The next line, or false at the end of the report.
  bool TryReadLine(std::string& line);
  // The next line, left there to be read; false at the end of the report.
  bool PeekLine(std::string& line) const;

 private:
  std::string path_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// `line` holds the marker on entry. Reads on to the first line that contains the
// marker (case-sensitive) and leaves it in `line`: true. False at the end of the
// report, `line` then holding the last line read (or still the marker).
bool SkipToLine(ReportFile& file, std::string& line);
// SkipToLine to `marker`; when the report lacks it, the conversion ends with a
// message naming the report.
std::string SkipToMarker(ReportFile& file, std::string_view marker);
// The message for a report that lacks `marker`, as a ConversionError.
[[noreturn]] void MissingMarker(const ReportFile& file, std::string_view marker);

// ---------------------------------------------------------------------------
// The document operations. Rows and columns are numbered from 1, as the cells of
// the last table added; column numbers are the cells of the row from the left.

class WordSession {
 public:
  explicit WordSession(ConverterHost& host) : host_(host) {}

  ConverterHost& Host() { return host_; }
  // Lets the window handle its pending events.
  void Yield() { host_.Yield(); }

  // The staging area of the tables; ConvertReportFile makes it fresh.
  TableRows Rows;

  // A new document with the house page and text defaults. `visible` only says
  // whether the document is shown once saved with visible true.
  void OpenWordDocument(bool visible);
  // Writes the document under `fileName`; with `visible` opens it with the
  // desktop's default program afterwards. A document that cannot be written
  // ends the conversion with a message, and nothing is opened. Copies of the
  // document's earlier text that interrupted saves left are named either way:
  // in a message of their own before the document opens, or under the reason.
  // `quit` is kept for the callers' sake and means nothing here. Closes the
  // document. The document is saved as a job's result (PendingFiles): where
  // Reach found its folder, there.
  void SaveWordDocument(const std::string& fileName, bool visible, bool quit);

  // A conversion is a job whose input is its report: the document's folder
  // is found before the report is read and held until the document is saved
  // there, and the report is read through the job's walks (ReadReport), so
  // that the document is made from the report beside it and a link is
  // followed only where the save would follow it. A refused document path
  // ends the conversion with the message of a document not written.
  void Reach(const std::string& reportPath, const std::string& documentPath);
  // The report's lines, read as PendingFiles::Read reads a job's data; false
  // with the reason in `why`.
  bool ReadReport(const std::string& path, std::vector<std::string>& lines, ReadRefusal& why);

  // Types `text` at the end of the document and sets the alignment of its
  // paragraph (0 left, 1 centred, 2 right); without `noBreak` the paragraph is
  // then ended. Successive calls with `noBreak` add to one paragraph.
  void WriteParagraph(const DocText& text, int alignment, bool noBreak = false);

  // Adds a table of `rows` x `cols` with single frame and inside lines, centred
  // between the margins, from rows 1..rows of `rowsArray` (row 0: column
  // alignments). `fontSize` (points) sets the size of the whole table. Yields
  // once per row. `behavior` is the table kind (1, the only one offered).
  void AddTable(int behavior, int rows, int cols, const TableRows& rowsArray,
                std::optional<double> fontSize = std::nullopt);
  // Merges cell (r1, c1) of the last table with cell (r2, c2): the block they
  // span becomes one cell holding the texts of its non-empty cells.
  void MergeCells(int r1, int c1, int r2, int c2);
  // Dotted lines between the cells of the block (r1, c1)..(r2, c2); the block's
  // outer edges keep their line. A block starting below the table does nothing.
  void SetInsideBorders(int r1, int c1, int r2, int c2);
  // Vertical alignment (1 centred) of the cells of the block.
  void SetCellsVerticalAlignment(int r1, int c1, int r2, int c2, int alignment);
  // Width of column `col` of the last table: cm x 28.35 points.
  void SetColumnWidth(int col, double cm);
  // Rows 1..n of the last table bold and centred, and repeated at the top of
  // every page the table runs onto; then its columns are fitted to their
  // contents.
  void FormatHeaderRows(int n);
  // The texts of the cells of the block turned from TCVN3 to Unicode.
  void ConvertCellRange(int r1, int c1, int r2, int c2, bool upper);

  bool IsOpen() const { return open_; }
  const Document& Doc() const { return doc_; }
  // The last table added; null before the first.
  const Table* LastTable() const;

 private:
  Table& RequireTable(const char* operation);
  bool RequireOpen(const char* operation);

  PendingFiles& Job();
  [[noreturn]] void NotWritten(const std::string& fileName, const std::string& why, const std::string& notice);

  ConverterHost& host_;
  std::unique_ptr<PendingFiles> job_;  // the conversion's folders and its save
  Document doc_;
  bool open_ = false;
  bool visible_ = false;
  int lastTable_ = -1;  // index in the body
};

}  // namespace qv::wordconv
