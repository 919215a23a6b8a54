// What the plane and spatial transformations share: reading their point files,
// the result of a job and the frame of their reports (every line centred in the
// report's width and padded to it; heading markers and empty lines stand alone).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host.h"
#include "report.h"
#include "textroutines.h"

namespace qv {

// The outcome of a plane or spatial transformation job.
struct TransformJobResult {
  bool Ok = false;
  std::string Report;   // TCVN3, CR LF line ends; empty when not Ok
  std::string Message;  // TCVN3: why there is no report; already shown through the host
  // TCVN3: the values written with fewer decimals or as stars, for the caller
  // to show once the report is saved; empty when every value fitted.
  std::string Notice;
  int32_t Iterations = 0;
  double Seconds = 0;              // elapsed, on the job clock
  std::vector<double> Parameters;  // the solved parameters from element 1 (0 unused)
};

// Field k (from 1) of a split line; the empty text past its end.
std::string_view FieldAt(const std::vector<std::string>& fields, int count, int k);
// The number at the start of field k (0 when it holds none).
double FieldNumber(const std::vector<std::string>& fields, int count, int k);

// Count lines are split at blanks only; point lines at runs of blanks and TABs.
int SplitAtBlanks(std::string_view line, std::vector<std::string>& fields);

// The count at the start of a count line, taken to the nearest whole number (ties
// to even); nullopt when it lies outside -32768..32767 or is not finite.
std::optional<int16_t> ReadCount16(std::string_view line);
// The first field of a count line is not one whole number: a fraction (3.5),
// which ReadCount16 would round, or a text that is not one number ("3,5",
// "3abc", "3/2"), which it would read by its leading digits. The checks refuse
// both. A line without any field, and a number too large for a double, are
// not such counts (they read 0, or out of range).
bool CountNotWhole(std::string_view line);
// The message of such a count, after "Dòng " and its line number.
std::string CountFractionMessage();

// A point name as the point tables hold it: its first 8 characters, blank-filled.
std::string FixedPointName(std::string_view name);

std::string Repeat(char c, int count);
// The parts joined into one text.
std::string Join(std::initializer_list<std::string_view> parts);
// Table cells: centred, right-aligned, left-aligned (width "*" when too long).
inline std::string CellC(int width, std::string_view text) { return AlignText(2, width, text); }
inline std::string CellR(int width, std::string_view text) { return AlignText(1, width, text); }
inline std::string CellL(int width, std::string_view text) { return AlignText(3, width, text); }

// How a coordinate cell of a transformation table is named in the notice of
// values that did not fit: "tọa độ X trong hệ mới của điểm P7, bảng 3"; an
// empty point name is the centroid.
std::string CoordinateWhat(std::string_view axis, bool newSystem, std::string_view point,
                           int table);

// A transformation report: every text line centred in the report's width.
class CentredReport {
 public:
  explicit CentredReport(int width) : width_(width) {}
  void Centred(std::string_view text);
  void Marker() { Raw("\t"); }  // the next line is a heading
  void Empty() { Raw({}); }
  std::string Take() { return std::move(text_); }

 private:
  void Raw(std::string_view text);
  int width_;
  std::string text_;
};

// Table 2 of a transformation report up to its first row: heading, rule and
// the head of the parameter table.
void ParameterTableHead(CentredReport& rep);
// The closing rule of the parameter table and the unit-weight error under it.
void ParameterTableFoot(CentredReport& rep, double sigma);
// The closing lines of a transformation report: date, program and rule.
void ReportClosing(CentredReport& rep);

// Shows the message through the host and returns it as a failed job.
TransformJobResult FailTransform(Host& host, std::string message);

// A job over the lines of a point file. `start` is the job clock when the job
// began, before its file was read.
using TransformLinesJob =
    std::function<TransformJobResult(const std::vector<std::string>& lines, double start)>;
// Reads the data file and runs the job on its lines; a missing or unreadable
// file fails with its message.
TransformJobResult RunOnDataFile(const std::string& dataFile, Host& host, JobClock& clock,
                                 const TransformLinesJob& job);

// The unit-weight error sqrt([pvv] / (r - u)): r the observations of the common
// points 1..n of positive weight (`perPoint` each; a point of weight 0 takes no
// part in the solution), u the parameters the solution determines. 0 when r is
// not above u; a [pvv] that rounding left below 0 counts as 0.
double UnitWeightError(double pvv, int perPoint, const std::vector<double>& weights, int n, int u);

// A negative weight of a common point (the field after its coordinates) is
// refused by the checks with this text after "Dòng L, phần tử F" (TCVN3).
std::string NegativeWeightMessage();

// The message of common points that do not determine the parameters (TCVN3).
std::string UndeterminedParametersMessage();
// The message of a data file that no longer passes its check (TCVN3).
std::string DataFileChangedMessage();
// The message of a computed value that is not a finite number (the computation
// overflowed), `what` naming it as CoordinateWhat does (TCVN3).
std::string NotFiniteResultMessage(std::string_view what);

}  // namespace qv
