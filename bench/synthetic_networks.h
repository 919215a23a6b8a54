// Synthetic network files for the job benchmarks: a levelling grid and
// parallel traverses joined by tie sides. Each can be numbered as a surveyor
// numbering along the rows would number it, or at random (as field work
// numbers points); the network itself, its names and its measurements stay the
// same, only the point numbers of the file change.
#pragma once

#include <string>

namespace qvbench {

enum class Numbering { RowByRow, Random };

// A levelling network file: a grid of rows × cols points with two height
// differences per point (the grid lines and diagonals up to that count), the
// four corners known, K = 20 mm. `routes`: 20 check routes of 40 points along
// the first row (row-by-row numbering with cols ≥ 45 only: route pieces hold 3 digits).
std::string LevellingGridFile(int rows, int cols, Numbering numbering, bool routes);

struct PlanFiles {
  std::string data, xy;  // the data file and its approximate coordinates (.XY)
  int newPoints = 0;
};

// `traverses` traverses of `perTraverse` points along X, 400 m apart; both
// ends of every traverse are known; a tie side joins neighbouring traverses
// every `tieEvery` points; the first leg of every fifth traverse has an
// azimuth. Every angle between neighbouring sides and every side is measured.
PlanFiles TraverseNetworkFiles(int traverses, int perTraverse, int tieEvery, Numbering numbering);

}  // namespace qvbench
