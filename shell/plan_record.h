// The horizontal network editor's in-memory image of a horizontal network
// data file, with the one writer of that file and the editor's two readers.
// No windows here: the record, its writer and its readers are plain code.
//
// Texts are TCVN3 bytes; paths are file-system bytes. Rows are held 0-based:
// row i of a table (1..count) is element i - 1, so Points[p - 1] is point p.
//
// A number keeps the text it was read from, or typed as (the `Read` texts):
// the writer puts that text back as long as it still stands for the field's
// value, so a value is written with the very digits the user wrote or typed,
// never rounded to a column's decimals. Only a value set without a text (or a
// text that no longer matches it) is written in the file's own formats.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct KnownPointRow {
  int32_t Number = 0;  // point number
  double X = 0, Y = 0;  // metres
  int32_t DatumFlag = 1;  // 0: the point stays out of a free network's datum
  std::array<std::string, 3> Read;  // Number, X, Y as read
  bool operator==(const KnownPointRow&) const = default;
};

struct PointNameRow {
  std::string Name;  // exactly 8 characters, blank-padded on the right
  double Height = 0;  // metres, of either sign; 0: none
  std::string HeightRead;
  bool operator==(const PointNameRow&) const = default;
};

struct AngleRow {
  int32_t Left = 0, Station = 0, Right = 0;
  int32_t Deg = 0, Min = 0;
  double Sec = 0;
  double Sigma = 0;  // seconds; 0 or less: the network's angle sigma applies
  std::array<std::string, 7> Read;  // Left, Station, Right, Deg, Min, Sec, Sigma
  bool operator==(const AngleRow&) const = default;
};

struct DistanceRow {
  int32_t From = 0, To = 0;
  double Length = 0;  // metres
  double Sigma = 0;   // 0 or less: the coefficients a and b apply
  std::array<std::string, 4> Read;  // From, To, Length, Sigma
  bool operator==(const DistanceRow&) const = default;
};

struct AzimuthRow {
  int32_t From = 0, To = 0;
  int32_t Deg = 0, Min = 0;
  double Sec = 0;
  double Sigma = 0;  // seconds; 0 or less: none
  std::array<std::string, 6> Read;  // From, To, Deg, Min, Sec, Sigma
  bool operator==(const AzimuthRow&) const = default;
};

struct PlanNetworkRecord {
  std::string NetName;
  int32_t NumAngles = 0, NumDistances = 0, NumAzimuths = 0;
  int32_t NumPoints = 0;  // new and known
  int32_t NumKnown = 0;
  double SigmaAngle = 0;   // seconds
  double DistA = 0;        // centimetres
  double DistB = 0;        // centimetres per kilometre
  double GridSpacing = 0;  // kilometres
  int32_t DiagramScale = 0;
  // SigmaAngle, DistA, DistB, GridSpacing, DiagramScale as read.
  std::array<std::string, 5> AccuracyRead;

  std::vector<KnownPointRow> Known;
  std::vector<PointNameRow> Points;
  std::vector<AngleRow> Angles;
  std::vector<DistanceRow> Distances;
  std::vector<AzimuthRow> Azimuths;
  int32_t NumRouteLines = 0;
  std::vector<std::string> RouteLines;

  // Empty name, every count and real 0, no rows.
  void Clear() { *this = PlanNetworkRecord(); }
  bool operator==(const PlanNetworkRecord&) const = default;
};

// A name as the file holds it: cut to 8 characters or padded with blanks to 8.
std::string Name8(std::string_view name);

// The text of a field for the file and the grid: its `read` text while that
// still stands for `value`, otherwise the whole number / the value in `format`
// (an empty format: the general number form).
std::string WholeText(int32_t value, const std::string& read);
std::string RealText(double value, const std::string& read, std::string_view format);

// The file's bytes for the record, CR LF line ends; coordinates and lengths in
// `nDecimal` ("0.0" .. "0.00000").
std::string PlanRecordText(const PlanNetworkRecord& rec, const std::string& nDecimal);

// Why the record cannot be written as a file that says what it holds, or the
// empty text (TCVN3). A line break in the network's name (or in a route line)
// would move the lines after it; a point with a height but no name, or a name
// holding a blank, a TAB or another control character, would give a name line
// whose first field is not the point's name, and every reader would take the
// wrong name (the height as the name of a nameless point).
std::string UnwritableRecord(const PlanNetworkRecord& rec);

// Writes the record as a data file, replacing any file of that name; the file
// is replaced only once it is complete. False with `message` (TCVN3) when it
// cannot be written, a record UnwritableRecord names too: nothing is written
// then, rather than a file its readers would misread. The record is never
// changed. On success `message` is empty, or names a copy of the file's earlier
// text that an interrupted save left.
bool SaveFileQorv_BS(const PlanNetworkRecord& rec, const std::string& file,
                     const std::string& nDecimal, std::string& message);

// Fills the record from a data file that passed the syntax check. A file that
// cannot be read, whose counts are not usable or that ends before the lines its
// counts announce is refused with `message` (TCVN3) and the record is left as
// it was: nothing is read past the end of the file.
// The file is read as the jobs read their data (ReadDataFile).
bool LoadFileQorv_BS(PlanNetworkRecord& rec, const std::string& file, std::string& message);
// The same for the lines of a data file already read.
bool PlanRecordFromLines(PlanNetworkRecord& rec, const std::vector<std::string>& lines, std::string& message);

// The tolerant reader: ignores the counts line and finds each section by the
// number of fields of its lines. False, with the record emptied, when line 3
// has fewer than 4 fields or the file ends before its point names are through;
// false with the record unchanged when the file does not exist.
bool LoadFileQorv_BS_Auto(PlanNetworkRecord& rec, const std::string& file);

}  // namespace qv
