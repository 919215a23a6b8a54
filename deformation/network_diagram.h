// The diagram of a horizontal network: a framed sheet at a chosen scale with grid
// crosses, a scale bar, the network's title and scale, and the network itself
// (point symbols, sides, measured angles and distances, point names), built into
// the drawing database in ground metres, north up. No Qt: the scale question and
// the showing of the finished drawing belong to the caller.
//
// Every size on paper is a factor of the scale denominator S: 0.001 S metres is
// 1 mm on the printed sheet.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawing.h"
#include "host.h"
#include "plan_file.h"

namespace qv {

class Library;

// The typed answer to the scale question, as TCVN3; an answer holding a character
// TCVN3 has no byte for is no number and has no text.
struct DiagramScaleAnswer {
  DiagramScaleAnswer(std::string tcvn3) : text(std::move(tcvn3)) {}  // NOLINT: a plain answer
  static DiagramScaleAnswer WithoutTcvn3() {
    DiagramScaleAnswer a{std::string()};
    a.tcvn3 = false;
    return a;
  }
  std::string text;
  bool tcvn3 = true;
};
// The scale question: an input box with a window title, a prompt and a default
// answer (TCVN3); the typed answer, or nullopt on Cancel.
using DiagramScaleQuestion = std::function<std::optional<DiagramScaleAnswer>(
    const std::string& title, const std::string& prompt, const std::string& answer)>;

// The working data of one run; indexes 1..N (element 0 unused): new points
// 1..NumNew in the order of the .XY file, known points NumNew+1..N in the order
// of the file's known-point section.
struct DiagramData {
  std::string Title;
  int32_t NumNew = 0, NumKnown = 0;
  double GridSpacing = 0;     // metres
  int32_t DiagramScale = 0;   // S
  std::vector<double> X, Y;
  std::vector<std::string> Names;  // 8 characters
  struct Angle {
    int32_t Left = 0, Station = 0, Right = 0;
  };
  struct Pair {
    int32_t From = 0, To = 0;
  };
  std::vector<Angle> Angles;         // file order, 0-based
  std::vector<Pair> Distances, Azimuths;
  // Per point: element 0 the point itself, then its neighbours by azimuth.
  std::vector<std::vector<int32_t>> Neighbours;
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // the frame

  int32_t N() const { return NumNew + NumKnown; }
};

// The most grid crosses a sheet may carry: a finer grid is refused.
inline constexpr double kMaxGridCrosses = 100000;

enum class DiagramOutcome {
  Drawn,    // the drawing holds the diagram; show it zoomed to the extents
  NoScale,  // no scale was given: nothing happened, the drawing is untouched
  Refused,  // a message (through the host) said why; the drawing is untouched
            // unless the drawing reset itself failed
};

// Reads the data or design file (`kind`) and its .XY, asks for the scale when
// the file gives none, and draws the diagram into `drawing` from an empty
// drawing. The caller has run the file's check (with the .XY check) just before;
// a file that no longer passes it is reported and nothing is drawn.
DiagramOutcome DrawNetworkDiagram(const std::string& path, PlanFileKind kind,
                                  draw::Drawing& drawing, Library& lib, Host& host,
                                  const DiagramScaleQuestion& askScale);

// The parts of the run, for the tests and the benchmark.
// Fills everything but DiagramScale and the frame from a file already read.
void ReadDiagramData(const PlanFile& file, Library& lib, DiagramData& data);
// The frame from the points and S.
void ComputeDiagramFrame(DiagramData& data);
// The number of grid crosses the frame would carry (0 when none fits).
double CountGridCrosses(const DiagramData& data);
// Resets the drawing and draws sheet and network. False only when the drawing
// reset fails (it has reported why).
bool BuildNetworkDiagram(const DiagramData& data, draw::Drawing& drawing, Library& lib);

// The direction (azimuth, radians) and the justification name (TCVN3) of a
// point's name, from the azimuths of its neighbours sorted ascending.
double NameDirection(const std::vector<double>& azimuths);
std::string NameJustification(double theta);

}  // namespace qv
