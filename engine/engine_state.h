// The network of the job that runs: options, header data, point tables,
// observation records, the work row, the normal matrix in profile storage, the
// neighbour lists and the unit-weight error. One object, owned by the window (or
// the test) that runs the jobs. Each job re-dimensions afresh what it uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Library;

struct AngleObs {
  int32_t Left = 0, Station = 0, Right = 0;
  double Value = 0;  // radians, clockwise at Station from Left to Right
  double Weight = 0;
};

struct DistanceObs {
  int32_t From = 0, To = 0;
  double Value = 0;  // metres as measured
  double Weight = 0;
};

struct AzimuthObs {
  int32_t From = 0, To = 0;
  double Value = 0;  // radians
  double Weight = 0;
};

struct HeightDiffObs {
  int32_t From = 0, To = 0;
  double Dh = 0;      // metres, height of To minus height of From
  double Length = 0;  // stations or kilometres, by the levelling network kind
};

// Options the dialogs copy in before a job, and the settings the engine mirrors.
struct EngineOptions {
  int32_t NetworkType = 1;    // 1 levelling, 2 horizontal
  int32_t AdjustMethod = 2;   // 1 free, 2 constrained
  double DeviationLimit = 0;  // levelling: metres; horizontal: millimetres; 0 = none
  double ScaleFactorK0 = 1;
  double ProjectionHeight = 0;
  int32_t HC_Elip = 0;
  int32_t HC_MP = 0;
  int32_t dcKieuLuoi = 2;     // 1 "Công trình", 2 "Hình học", 3 "Lượng giác"
  double dcDonVi_H = 1;       // heights: 1 metres, 1000 millimetres
  double dcDonVi_hh = 1;      // height differences: 1 metres, 1000 millimetres
  std::string nDecimal = "0.000";
};

// Outcome of sizing the normal matrix: the size (the upper bound of NormalMatrix)
// or, when the profile cannot be held, a message (TCVN3) for the job to show.
struct ProfileResult {
  bool ok = false;
  int32_t size = 0;  // ProfileIndex(n + 2) - 1
  std::string message;
  explicit operator bool() const { return ok; }
};

struct EngineState {
  EngineOptions Options;

  // Header data of the network.
  std::string NetworkTitle;
  int32_t NumNewPoints = 0, NumKnownPoints = 0;
  int32_t NumAngles = 0, NumDistances = 0, NumAzimuths = 0;
  int32_t NumHeightDiffs = 0;
  double PriorSigma = 0;
  double DistanceSigmaA = 0, DistanceSigmaB = 0;
  double GridSpacing = 0;
  std::string LineBuffer;

  // System size.
  int32_t NumEquations = 0;
  int32_t NumUnknowns = 0;
  int32_t DatumDefect = 0;
  std::vector<int32_t> DatumFlags;  // 0..K-1

  // Points, indexed 0..N (element 0: centroid during a horizontal adjustment).
  std::vector<std::string> PointNames;  // 8 characters each
  std::vector<double> CoordX, CoordY, Heights;
  std::vector<double> KnownX, KnownY, KnownH;  // 0..K

  // Observation records, 1-based (element 0 unused).
  std::vector<AngleObs> AngleObservations;
  std::vector<DistanceObs> DistanceObservations;
  std::vector<AzimuthObs> AzimuthObservations;
  std::vector<HeightDiffObs> HeightDiffObservations;

  // The work row.
  std::vector<int32_t> EquationIndex;
  std::vector<double> EquationCoefficients;

  // Normal matrix in profile storage.
  std::vector<int32_t> ProfileIndex;  // 0..n+2
  std::vector<double> NormalMatrix;   // 0..size

  // Order of the points among the columns of the normal matrix: the unknowns
  // of point p take the columns of the point standing at position
  // PointPosition[p] (0..N). Empty: every point at its own index. Every
  // row, read of the solution and read of the cofactors goes through it; the
  // tables, reports and result lists keep the internal numbering.
  std::vector<int32_t> PointPosition;

  std::vector<std::vector<int32_t>> NeighbourLists;  // 0..N, list p starts with p

  double UnitWeightSigma = 0;

  int32_t NumPoints() const { return NumNewPoints + NumKnownPoints; }

  // Re-dimensions ProfileIndex to 0..n+2 (n = NumUnknowns) and makes it the
  // column index of the normal matrix. Mode 0: every column at full height (the
  // library is not called). Any other mode: the skyline of the network in the
  // tables, built with the library's fiR on the work row. Sizes are computed in
  // 64 bits; a profile that the library's 32-bit positions cannot address or
  // that the machine cannot hold is refused with ProfileIndex left as it was.
  // The observation records are checked to name points 1..N first.
  // Mode 0 also drops the column order (the transformations number their own
  // unknowns); any other mode builds the skyline in the order PointPosition gives.
  ProfileResult BuildProfileIndex(int32_t mode, Library& lib);

  // Sets PointPosition for the network in the tables: a reverse Cuthill-McKee
  // order of the observation graph of the points whose columns the profile
  // tracks, when its profile is smaller than that of the internal numbering;
  // otherwise (or for tables that BuildProfileIndex refuses) no order. The
  // known points of a free network stay last: their datum rows join them all.
  void OrderColumns();
  // The column of unknown r (r = 1..NumUnknowns; any other r is its own).
  int32_t UnknownColumn(int32_t r) const;
  // Entries 0..m-1 of the work row, indices of unknowns (the free term's
  // n + 1 among them or not), turned into columns and sorted by column.
  void RowToColumns(int32_t m);
  // Element (r, c) of the normal matrix, or of its inverse once the cofactors
  // stand in it, for the unknowns r and c; 0 outside the profile.
  double NormalElement(int32_t r, int32_t c) const;

  // The work row holds at least `entries` entries (never shrinks).
  void EnsureWorkRow(size_t entries);
  // NeighbourLists dimensioned 0..N, list p holding only p.
  void ResetNeighbourLists();
  // Solution value x_r of the last elimination for unknown r (r = 1..NumUnknowns).
  double SolutionValue(int32_t r) const;
  // PointNames(p) without its blanks; "p" when the table has no name for it.
  std::string TrimmedPointName(int32_t p) const;
  // A value named for a message (TCVN3; `what` is UTF-8): "<what> của điểm
  // <name>" and "<what> của cạnh <a> - <b>" ("cạnh đo <a> - <b>" for a side).
  std::string OfPoint(std::string_view what, int32_t p) const;
  std::string OfSide(std::string_view what, int32_t a, int32_t b) const;
  // Empty when the point tables, observation records and datum flags fit the
  // counts and NumUnknowns, and every observation names points 1..N; otherwise
  // a message (TCVN3) naming the fault.
  std::string CheckTables() const;
};

}  // namespace qv
