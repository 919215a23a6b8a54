// The horizontal network data file and design file, and the approximate
// coordinates (.XY) beside them, read into one plain structure. Every job that
// takes a horizontal network from its file reads it here, so the layout is
// parsed in one place. Texts are TCVN3 bytes; paths are file-system bytes.
//
// Layout, one record a line, fields split at runs of blanks and TABs:
//   1 title (whole line)
//   2 counts: angles, distances, azimuths, new points, known points
//   3 accuracy: angle sigma ("), a (cm), b (cm/km), grid spacing (km), [diagram scale]
//   K known points: number, X, Y, [datum flag]
//   N point names: name, [height]; line k names point number k
//   angles:    running number, left, station, right, deg, min, sec, [sigma]
//   distances: running number, from, to, length, [sigma]
//   azimuths:  running number, from, to, deg, min, sec, [sigma]
//   route lines: every further line, kept as written (data file only)
// A design file has the same sections 1 to 5; its observation lines name their
// points only (left, station, right / from, to) and it has no route lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobinput.h"
#include "textfile.h"

namespace qv {

enum class PlanFileKind { Network, Design };

struct PlanKnownPoint {
  int32_t Number = 0;  // point number 1..N
  double X = 0, Y = 0;
  std::optional<double> DatumFlag;  // the fourth field, when the line has one
  // False only for a written flag of 0: the point stays out of a free datum.
  bool InDatum() const { return !DatumFlag || *DatumFlag != 0; }
};

struct PlanPointName {
  std::string Name;               // field 1 as written (any length)
  std::optional<double> Height;   // field 2, metres, when the line has one
  // The name cut to 8 characters or padded with blanks to 8.
  std::string Name8() const;
};

struct PlanAngle {
  int32_t Left = 0, Station = 0, Right = 0;
  double Degrees = 0, Minutes = 0, Seconds = 0;  // 0 in a design file
  std::optional<double> Sigma;                   // own sigma, seconds
  // The angle in radians: (d·3600 + m·60 + s) / ρ.
  double Radians() const;
};

struct PlanDistance {
  int32_t From = 0, To = 0;
  double Length = 0;             // metres as measured; 0 in a design file
  std::optional<double> Sigma;   // own sigma as written (metres)
};

struct PlanAzimuth {
  int32_t From = 0, To = 0;
  double Degrees = 0, Minutes = 0, Seconds = 0;  // 0 in a design file
  std::optional<double> Sigma;                   // own sigma, seconds
  double Radians() const;
};

// One line of the .XY file: a new point's approximate (or planned) coordinates.
struct PlanXYPoint {
  int32_t Number = 0;
  double X = 0, Y = 0;
};

// Whether an .XY line's X and Y stand for no coordinates. The preliminary
// computation writes a point it could not reach as 0 0 with status 0, so X and
// Y both 0 mean "none" on a line whose status (field 4) is not 1 or that has
// none, as hand-written lines have. A point the status says was computed has
// its coordinates wherever it lies: a local grid may place one on an axis or
// at the origin. One coordinate of 0 alone is a point on an axis.
bool ApproxCoordinatesMissing(double x, double y, bool computed);

struct PlanFile {
  std::string Title;  // line 1, whole
  int32_t NumAngles = 0, NumDistances = 0, NumAzimuths = 0;
  int32_t NumNewPoints = 0, NumKnownPoints = 0;
  double SigmaAngle = 0;   // seconds
  double DistanceA = 0;    // centimetres, as written
  double DistanceB = 0;    // centimetres per kilometre, as written
  double GridSpacing = 0;  // kilometres
  std::optional<double> DiagramScale;  // field 5 of line 3 as written, when present

  // Rows in file order; element i is line i + 1 of its section. Points[p - 1]
  // holds point number p.
  std::vector<PlanKnownPoint> Known;
  std::vector<PlanPointName> Points;
  std::vector<PlanAngle> Angles;
  std::vector<PlanDistance> Distances;
  std::vector<PlanAzimuth> Azimuths;
  // Every line after the azimuths, exactly as written: trailing blanks kept,
  // empty lines kept, only the line end removed. Empty for a design file.
  std::vector<std::string> RouteLines;
  // The first NumNewPoints lines of the .XY file, when it was asked for.
  std::vector<PlanXYPoint> ApproxPoints;

  int32_t NumPoints() const { return NumNewPoints + NumKnownPoints; }
};

// Reads a data file (`kind` Network) or a design file (`kind` Design) and, with
// `withXY` and at least one new point, the first NumNewPoints lines of its .XY
// file. The contents are first put through the file's syntax check (with the
// .XY check when `withXY`), on the very bytes that are then parsed; a file that
// cannot be read or fails the check is refused with `message` (TCVN3: the
// check report, or why it could not be read, as ReadRefusalMessage says it:
// "Không có tệp: " and the path for a missing one) and `file` left empty. A file that
// is read guarantees: the counted lines are present, every point number is a
// whole number in 1..N, each known point is listed once, mandatory fields are
// numbers, own sigmas are positive and, with `withXY`, the known points and the
// .XY lines name every point exactly once.
// Both files are read through `read`; by default as a job reads its data
// (ReadDataFile).
bool ReadPlanFile(const std::string& path, PlanFileKind kind, bool withXY, PlanFile& file,
                  std::string& message, const DataReader& read = ReadDataFile);

}  // namespace qv
