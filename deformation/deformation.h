// Deformation analysis of repeated surveys ("cycles") of the points of a
// structure: settlement from height lists (.HHH), horizontal displacement from
// coordinate lists (.OXY). Cycles share one point table; the tables compare a
// base cycle, an optional previous cycle (i-1) and the current cycle. No Qt:
// the deformation dialog owns one DeformationAnalysis for as long as it lives.
//
// Texts (names, dates, tables, messages) are TCVN3 bytes; paths are file-system
// paths (UTF-8 on Linux).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host.h"

namespace qv {

// A value of a cycle that marks a point the cycle lacks (of X for coordinates).
inline constexpr double kCycleMissing = -1000;

struct DeformationCycle {
  std::string Name;      // the last field of the file's line 1
  std::string DateText;  // day "/" month "/" year, as written in line 3
  double Time = 0;       // months: day / 30 + month + 12 * year
  // One element per point of the point table, element 0 unused (always missing).
  // Heights in a height cycle; X in a coordinate cycle, with Y in ValuesY.
  std::vector<double> Values;
  std::vector<double> ValuesY;

  bool Has(int32_t j) const {
    return j > 0 && static_cast<size_t>(j) < Values.size() && Values[static_cast<size_t>(j)] != kCycleMissing;
  }
  double Value(int32_t j) const { return Values[static_cast<size_t>(j)]; }
  double ValueY(int32_t j) const { return ValuesY[static_cast<size_t>(j)]; }
};

// Where the tables go: the main window's report view.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void SetViewText(const std::string& tcvn3) = 0;
  virtual void AppendViewText(const std::string& tcvn3) = 0;
};

// The files of a table run, as the dialog's first tab holds them.
struct TableRunFiles {
  std::string Base;      // base cycle
  std::string Previous;  // i-1 cycle; may be empty
  std::string Current;   // current cycle (i)
  std::string Group;     // group file; may be empty
  // The group file's text as the dialog's text box holds it (TCVN3, lines joined
  // by CR LF), and whether the user changed it since it was loaded: only an
  // edited text is written to the group file before the file is read.
  std::string GroupText;
  bool GroupTextEdited = false;
};

class DeformationAnalysis {
 public:
  // --- Cycles and the point table (slots are numbered from 1).
  std::vector<DeformationCycle> HeightCycles;      // element 0 unused
  std::vector<DeformationCycle> CoordinateCycles;  // element 0 unused
  std::vector<std::string> CyclePointNames{std::string()};  // 1..CyclePointCount
  // The chosen displacement direction of a point (radians), by point name; a
  // point without an entry has no direction, one listed with 0 has north. Set by
  // the last displacement table run.
  std::map<std::string, double> DisplacementDirections;

  int32_t CyclePointCount() const { return static_cast<int32_t>(CyclePointNames.size()) - 1; }
  // Index 1..CyclePointCount of the name (exact, case-sensitive); 0 when absent.
  int32_t FindPoint(const std::string& name) const;
  // The direction of the named point; none when the direction lines do not list it.
  std::optional<double> Direction(const std::string& name) const;

  void ClearPointTable() { CyclePointNames.assign(1, std::string()); }
  void SizeHeightCycles(int32_t n) { HeightCycles.assign(static_cast<size_t>(n) + 1, {}); }
  void SizeCoordinateCycles(int32_t n) { CoordinateCycles.assign(static_cast<size_t>(n) + 1, {}); }

  // Read a cycle list into slot k (which must exist), extending the point table.
  // The file is read as a job reads its data (ReadDataFile: the link rule, the
  // kind of file, the size and line bounds).
  // False with a message (TCVN3) when the file cannot be read, holds a bad line
  // or names one point twice; the slot is then incomplete and the run that reads
  // it must stop.
  bool ReadHeightCycleFile(int32_t k, const std::string& path, std::string& message);
  bool ReadCoordinateCycleFile(int32_t k, const std::string& path, std::string& message);
  void StoreCycleHeight(int32_t k, const std::string& name, double h);
  void StoreCycleCoordinate(int32_t k, const std::string& name, double x, double y);

  // --- Tables (a = 2 or 3 cycles in slots 1..a; slot a is the current cycle).
  std::string WriteSettlementTable(int32_t a, const std::vector<std::string>& names) const;
  std::string WriteDisplacementTable(int32_t a, const std::vector<std::string>& names) const;
  static void WriteSettlementTableHeader(int32_t a, std::string& text);
  static void WriteDisplacementTableHeader(int32_t width, int32_t a, std::string& text);

  // --- The runs of the dialog's first tab. A run with the base or the current
  // file empty does nothing. A run that meets an unreadable or bad file shows
  // its message through the host and leaves the view as it was. True when the
  // tables were written into the view. A settlement run whose current cycle is
  // not dated after an earlier one says so through the host once the tables are
  // written, and leaves the velocities over that interval empty.
  bool ComputeSettlementParameters(const TableRunFiles& files, ReportSink& view, Host& host);
  bool ComputeDisplacementParameters(const TableRunFiles& files, ReportSink& view, Host& host);

 private:
  bool ReadCycleFile(bool coordinates, int32_t k, const std::string& path, std::string& message);
  int32_t AddPoint(const std::string& name, std::vector<DeformationCycle>& cycles, int32_t k,
                   bool coordinates);
  bool ReadThreeCycles(bool coordinates, const TableRunFiles& files, int32_t& a,
                       std::string& message);
};

// Reads the group file for a run: writes the edited text first (blanks trimmed
// at both ends, CR LF line ends, TCVN3), then reads the file's lines as a job
// reads its data (ReadDataFile). False with
// a message when the file cannot be written or read; true with `message` empty,
// or naming a copy of the file's earlier text that an interrupted save left.
bool LoadGroupFile(const TableRunFiles& files, std::vector<std::string>& lines,
                   std::string& message);

// A direction written "D.MM" (degrees and minutes) in radians.
double DirectionFromDegMin(double v);

}  // namespace qv
