// Tables of the preliminary computation of a horizontal network, kept apart
// from the adjustment's tables: the points with the directions observed at
// them, the measured angles, sides and azimuths, and the routes (check
// conditions) of the data file. One object, owned by whoever runs the job;
// the run empties it at its start and at its end.
//
// Angles are radians, X north, Y east. Point numbers are those of the data
// file, 1..NumPoints; every lookup answers "none" for a number outside that
// range instead of reading outside a table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine_state.h"
#include "plan_file.h"

namespace qv {

struct PrelimState {
  std::string Title;  // line 1, trimmed
  int32_t NumAngles = 0, NumDistances = 0, NumAzimuths = 0;
  int32_t NumNew = 0, NumKnown = 0, NumPoints = 0;
  int32_t NumRoutes = 0;
  float SigmaAngle = 0;  // seconds
  float DistanceA = 0, DistanceB = 0, GridSpacing = 0;  // read, not used here
  float K0 = 0;          // the projection's scale factor, as a single
  // Mean Y of the known points after reading; after ReduceSides the distance of
  // the network from the central meridian (m).
  double MeanY = 0;
  // Denominator T of the relative tolerance 1/T of routes and forecasts.
  int64_t Tolerance = 0;
};

struct PrelimDirection {
  int32_t Target = 0;
  int32_t SetNo = 0;   // direction set 1..NumSets; 0 for a direction added for a side
  double Value = 0;    // reading within its set, the set's first direction 0
  double Length = 0;   // side to Target, metres; 0 = none
  double Azimuth = 0;  // [0, 2π) when Mark says so
  int32_t Mark = 0;    // 1 azimuth known; +1 when a length is attached; 2 both
};

// Status values of a point.
inline constexpr int32_t kNoCoordinates = 0;
inline constexpr int32_t kComputed = 1;
inline constexpr int32_t kKnownPoint = 3;

struct PrelimPoint {
  std::string Name;
  double X = 0, Y = 0;
  float Height = 0;
  int32_t Status = kNoCoordinates;  // PrelimModel::HasCoordinates reads it
  std::vector<PrelimDirection> Directions;  // in the order of creation
  int32_t NumSets = 0;

  int32_t NumDirections() const { return static_cast<int32_t>(Directions.size()); }
};

struct PrelimAngle {
  int32_t Left = 0, Station = 0, Right = 0;
  double Value = 0;  // clockwise at Station from Left to Right
  // The same in millionths of a second of arc within one turn: exact for the
  // seconds as data files write them, so that an angle written the other way
  // round (R S L, a full turn less it) is the very same measurement.
  int64_t Micro = 0;
  float Sigma = 1;
};

struct PrelimSide {
  int32_t From = 0, To = 0;
  double Length = 0;  // measured, then reduced in place
  float Sigma = 1;
  int32_t Used = 0;   // 1 once a direction took it
};

struct PrelimAzimuth {
  int32_t From = 0, To = 0;
  double Value = 0;
  float Sigma = 1;
};

// Route kinds.
inline constexpr int32_t kTraverseBothEnds = 0;    // oriented at start and end
inline constexpr int32_t kTraverseStartOnly = -1;  // oriented at its start
inline constexpr int32_t kTraverseFree = -2;       // between two known points, no orientation
inline constexpr int32_t kListedPoints = 3;        // listed, not computed
inline constexpr int32_t kListedFour = 4;          // listed, not computed
inline constexpr int32_t kIntersectionChain = 6;

struct PrelimLeg {
  double X = 0, Y = 0;        // carried coordinates of route point k
  double Length = 0;          // side k -> k+1
  double Azimuth = 0;         // side k -> k+1
};

struct PrelimRoute {
  std::string Title;
  std::vector<int32_t> Pts;  // 0..c: point numbers and codes
  int32_t RouteType = 0;
  int32_t NumRoutePts = 0;
  int32_t Code = 0;  // the line's last field, which selects the kind
  std::vector<PrelimLeg> Legs;  // 0..c
  double AzimuthClosure = 0;    // fβ, radians, reduced to (-π, π]
  float AzimuthTolerance = 0;   // W, radians
  float ClosureX = 0, ClosureY = 0, ClosureLength = 0;
  // T of the relative closure 1/T; kExactClosure when the closure is exactly 0.
  int64_t RelativeClosure = 0;
  float TotalLength = 0;        // [S]

  // Route point k, 0 when k lies outside the stored points.
  int32_t Pt(int64_t k) const {
    return k >= 0 && k < static_cast<int64_t>(Pts.size()) ? Pts[static_cast<size_t>(k)] : 0;
  }
};

// A relative closure of exactly 0: met by any tolerance.
inline constexpr int64_t kExactClosure = INT64_MAX;

struct PrelimAngleQuery {
  int32_t Left = 0, Station = 0, Right = 0;
  double Value = 0;
};

class PrelimModel {
 public:
  PrelimState State;
  std::vector<PrelimPoint> Points;      // 0..NumPoints, element 0 unused
  std::vector<PrelimAngle> Angles;      // 0..NumAngles - 1
  std::vector<PrelimSide> Sides;        // 0..NumDistances - 1
  std::vector<PrelimAzimuth> Azimuths;  // 0..NumAzimuths - 1
  std::vector<PrelimRoute> Routes;      // route r is Routes[r - 1]
  // Set while the route being computed lacks an angle or a side.
  bool RouteIncomplete = false;

  // Empties every table; K0 becomes `scaleFactorK0`.
  void ResetNetworkModel(double scaleFactorK0);
  // Fills the state and the tables from a data file that ReadPlanFile has read.
  void ReadNetworkFile(const PlanFile& file);
  // Reduces the measured sides to the projection plane; MeanY becomes the
  // distance from the central meridian.
  void ReduceSides(const EngineOptions& options);
  // Appends the station's direction sets built from the angles measured
  // there: the targets joined by angles make a set, numbered by their lowest
  // target, and each target stands once in it, in the order of the numbers,
  // with its reading from the set's lowest target; neither the order of the
  // angle lines nor the way round each angle is written changes them.
  void BuildDirectionSets(int32_t station);
  void AzimuthsFromKnownPoints();
  // Orients the stations' sets from their directions of known azimuth, the
  // station of lowest number first: every direction of a set that has some
  // oriented turns from the set's oriented direction of lowest target (as
  // the station stands when it is taken), and gives its target's direction
  // back the reverse azimuth.
  void OrientDirectionSets();
  void AttachSides(int32_t station);
  // Directions for the sides no direction took, in the order of their points.
  void AddSideDirections();

  // The station's first direction towards `target`.
  bool FindDirection(int32_t station, int32_t target, double& value, int32_t& setNo) const;
  // The angle at query.Station from query.Left to query.Right, clockwise, when
  // the first directions towards both lie in one set: the one place that
  // decides how every check, route and orientation takes an angle between two
  // directions. It is made of the measured angles lying between the two
  // directions on the side it opens to. Where parts lie beside a whole, the
  // parts; where nothing measured lies between, the far side, a full turn
  // less the angles there (which, in a round, carry its misclosure). Neither
  // the order of the angle lines nor the way round each is written changes
  // anything (see PlaceDirections).
  bool AngleAtStation(PrelimAngleQuery& query) const;
  // The misclosure of the round of angles at a station whose angles make a
  // single set that closes a figure: the sum of the round's angles taken
  // clockwise once round, less a full turn; where the angles go not once
  // round but parts lie beside a whole, the parts less the whole; always
  // within a half turn of 0. False for a station with no such figure or with
  // more than one set.
  bool RoundMisclosure(int32_t station, double& misclosure) const;
  // The same angle from the two other angles of the triangle.
  bool TriangleThirdAngle(PrelimAngleQuery& query) const;
  // The reduced length of the side joining a and b in either order; of two
  // measurements of one side, the shorter.
  bool FindSide(int32_t a, int32_t b, double& length) const;

  bool ValidPoint(int64_t p) const { return p >= 1 && p <= State.NumPoints && p < static_cast<int64_t>(Points.size()); }
  // Whether point p has coordinates (known or computed): the one test of it
  // wherever a point is to place another or to close a route.
  bool HasCoordinates(int64_t p) const {
    return ValidPoint(p) && (Points[static_cast<size_t>(p)].Status & 1) != 0;
  }
  // Whether direction `index` of the station is its first towards its target.
  bool IsFirstDirection(int32_t station, int32_t index) const;
  // The point's name as read; empty outside 1..NumPoints.
  const std::string& NameOf(int64_t p) const;
  // Appends a direction to the station's list; the lookups keep answering with
  // the first direction towards each target.
  void AppendDirection(int32_t station, const PrelimDirection& d);
  // Index in the station's list of its first direction towards `target`, -1 when none.
  int32_t FirstDirectionIndex(int32_t station, int32_t target) const;
  // Index of the side joining a and b that serves (the shorter of two
  // measurements, the first line of equal ones), -1 when none.
  int32_t FirstSideIndex(int32_t a, int32_t b) const;
  // Parses one route line (as read, trailing blanks included) into the next route.
  void AddRoute(std::string_view line);

 private:
  // A measured angle as the one relation it states between two directions,
  // whichever way round it was written: clockwise from the station's target
  // of lower number (node a) to the other (node b), in millionths of a second
  // within one turn.
  struct Relation {
    size_t a = 0, b = 0;
    int64_t value = 0;
  };
  // A direction's place in the table of its set: its rank clockwise round the
  // station from the set's lowest-numbered target, and its angle from that
  // one (millionths of a second), an offset plus a number of the round's turns.
  struct Place {
    int32_t SetNo = 0;
    int32_t Index = 0;
    int64_t Offset = 0;
    int32_t Turns = 0;
  };
  struct SetRound {
    bool Closed = false;          // the angles go once round the station
    double Turn = 0;              // the sum of the round's angles when they do
    int64_t PartsMinusWhole = 0;  // otherwise, the first figure the angles close
  };
  // Builds the table of one set that closes a figure: `members` are the set's
  // nodes (indices into `targets`), `bearing` their places from the placing.
  void PlaceDirections(int32_t station, int32_t setNo, const std::vector<int32_t>& targets,
                       const std::vector<size_t>& members, const std::vector<Relation>& relations,
                       const std::vector<int64_t>& bearing);

  std::unordered_map<uint64_t, int32_t> firstDirection_;  // (station, target) -> index
  std::unordered_map<uint64_t, int32_t> firstSide_;       // unordered pair -> side index
  std::vector<std::vector<int32_t>> anglesAtStation_;     // station -> angle indices in table order
  std::unordered_map<uint64_t, Place> places_;            // (station, target) in a set closing a figure
  std::unordered_map<uint64_t, SetRound> setRounds_;      // (station, set) closing a figure
};

// Azimuth from P to Q in [0, 2π).
double AzimuthBetween(double xP, double yP, double xQ, double yQ);
// A difference of two directions reduced to (-π, π].
double ReduceHalfTurn(double a);
// Radians to seconds of arc.
double ToSeconds(double radians);

}  // namespace qv
