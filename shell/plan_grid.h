// The grid of the horizontal network editor without any window: one component
// of a PlanNetworkRecord as a table of text cells (row-major, addressed through
// faIndex), its fixed header row and column, column alignments and widths, the
// current cell, and what the keys of the cell editor laid over the current cell
// do. The window draws this model and forwards the editor's keys to it.
//
// Texts are TCVN3 bytes. Rows and columns count from 0; row 0 is the header
// when the table has a fixed row, column 0 the running number when it has a
// fixed column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plan_record.h"

namespace qv {

// The components of a network, in the order of the editor's component list.
enum NetworkComponent : int {
  kComponentName = 0,
  kComponentParameters = 1,
  kComponentAccuracy = 2,
  kComponentKnown = 3,
  kComponentPoints = 4,
  kComponentAngles = 5,
  kComponentDistances = 6,
  kComponentAzimuths = 7,
  kComponentConditions = 8,
};
inline constexpr int kNumComponents = 9;

// The keys the cell editor treats itself.
enum class CellKey { Enter, Escape, Left, Right, Up, Down, Other };

// What a cell may be given, so that the file keeps what was typed.
enum class CellKind {
  Text,       // any text: the network's name, the fixed cells
  Real,       // one number: blanks around it, an optional sign, digits with at
              // most one "." as the decimal point, an optional exponent
  Whole,      // such a number without a fraction, within 32 bits
  PointName,  // one word of at most 8 characters, as a line of names keeps it
};
struct CellRule {
  CellKind kind = CellKind::Text;
  bool mayBeEmpty = true;  // an empty (or blank) cell has a meaning here
};

// What the cell editor does with a key (see PlanGrid::DecideKey).
enum class CellKeyAction {
  PassOn,      // the editor handles the key itself, from the selection given back
  Drop,        // hide the editor, the grid takes the focus; the typed text is lost
  CommitHide,  // commit, move, hide the editor; releasing the key reopens it
  CommitReopen,  // commit, move, reopen the editor on the (new) current cell
};

class PlanGrid {
 public:
  static constexpr int kGridWidthTwips = 4530;
  static constexpr int kHeaderWidth = -1;  // a column as wide as its header text

  PlanGrid();

  // Shows `component` of `rec`: the table (0..7) or the condition text (8).
  // Coordinates and lengths are shown in `nDecimal`. A number that came from
  // the file is shown as it was written.
  void PutGrid(const PlanNetworkRecord& rec, int component, const std::string& nDecimal);
  // Reads the shown component back into `rec` and sets that component's count.
  // Only cells that differ from what PutGrid showed are read anew; every other
  // field keeps the value (and the text as read) PutGrid showed, so reading the
  // same grid again gives the same record. Blank rows are skipped (in the
  // point names, a blank row above a named one stays an unnamed point, so the
  // numbers of the points below do not change).
  void GetGrid(PlanNetworkRecord& rec, int component) const;

  int Component() const { return component_; }
  bool IsConditionBox() const { return component_ == kComponentConditions; }
  const std::string& ConditionText() const { return conditionText_; }  // CR LF lines
  void SetConditionText(std::string text) { conditionText_ = std::move(text); }

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  int FixedRows() const { return fixedRows_; }
  int FixedCols() const { return fixedCols_; }
  // Index of cell (row, col) in the row-major cell array.
  int64_t faIndex(int32_t row, int32_t col) const;
  const std::string& Cell(int row, int col) const;
  void SetCell(int row, int col, std::string text);
  char Alignment(int col) const;  // '<', '^' or '>'
  int ColumnWidth(int col) const;  // twips, or kHeaderWidth
  // Column `col` holds the parameters' names, which are shown whole: it is at
  // least as wide as its longest name, however wide the font.
  bool NamesColumn(int col) const;

  // Whether the cell editor may open at all (a table of derived counts has no
  // editable cell).
  bool Editable() const;
  int Row() const { return row_; }
  int Col() const { return col_; }
  // Makes (row, col) the current cell when it is a cell the editor may open on.
  bool SetCurrent(int row, int col);

  // The cell editor's keys. `s`, `l`: the editor's selection start and length
  // as the key arrives; `length`: its text's length. For PassOn, `s` and `l`
  // come back as the selection the editor must have before it handles the key.
  static CellKeyAction DecideKey(CellKey key, int& s, int& l, int length);
  // What cell (row, col) of the shown component may hold, and whether `text`
  // (TCVN3) is such a value.
  CellRule RuleOf(int row, int col) const;
  bool Accepts(int row, int col, const std::string& text) const;
  // Why `text`, a number RuleOf takes, is still no value cell (row, col) may
  // hold, as the message's end after the cell's name (TCVN3, from ": "); the
  // empty text when it may. An angle's degrees, minutes and seconds are not
  // negative, its degrees at most 360 and its minutes and seconds below 60 (60
  // of them are the next minute or degree); the network's angle sigma is above
  // 0, as the check asks; an observation's own sigma is above 0 or left
  // out, since the file keeps no other; a datum flag is 0 or left out, the
  // only flag the file writes. Nor may the row then hold degrees or minutes
  // written "-0" before a field that is not 0, whose minus the jobs would lose.
  std::string ValueFault(int row, int col, const std::string& text) const;
  // Whether `text` holds a line break, a TAB or another control character,
  // which no cell takes: the file's readers split lines and fields at them.
  static bool HasControlCharacter(const std::string& text);
  // Whether giving `text` to cell (row, col) of the point names would leave a
  // row with a value but no name (its name emptied beside a height, or a
  // height given to a row without a name): the name line would then start
  // with the value. A wholly empty row is an unnamed point and is taken.
  bool LeavesValueWithoutName(int row, int col, const std::string& text) const;
  // Commits `text` to the current cell without moving; false, changing
  // nothing, when the cell does not accept it.
  bool Commit(const std::string& text);
  // Commits `text` to the current cell and moves as `key` asks (Enter, Left,
  // Right, Up, Down). Enter in the last cell of a table of points or
  // observations first appends a row, numbered in its first cell. A text the
  // current cell does not accept changes nothing: false.
  bool CommitAndMove(CellKey key, const std::string& text);

 private:
  void Reset(int rows, int cols, int fixedRows, int fixedCols);
  void SetFormat(std::string_view format);
  void AppendRow(const std::vector<std::string>& cells);
  void RemoveRow(int row);
  // Cell (row, col) belongs to a row PutGrid filled from the record and still
  // holds what it showed there.
  bool Unchanged(int row, int col) const;
  bool BlankRow(int row) const;
  // ValueFault's part for an angle's or azimuth's row given `text` in cell
  // (row, col): a minus on a 0 that a field after it would lose.
  std::string LostMinus(int row, int col, const std::string& text) const;

  int component_ = kComponentName;
  int rows_ = 0, cols_ = 0, fixedRows_ = 0, fixedCols_ = 0;
  std::vector<std::string> cells_;
  std::vector<char> align_;
  std::vector<int> widths_;
  std::string conditionText_;
  // The cells as PutGrid showed them; rows below shownEnd_ came from the record.
  std::vector<std::string> shown_;
  int shownEnd_ = 0;
  PlanNetworkRecord shownRecord_;  // the record PutGrid showed
  int row_ = 0, col_ = 0;
};

}  // namespace qv
