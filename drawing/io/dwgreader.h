// The DWG reader: drawings of release "AC1009" into the drawing's tables and
// entities, through the drawing's adding protocol (mode 0, nothing drawn).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawing.h"

namespace qv::draw {

struct DwgReadResult {
  bool opened = false;   // the file existed
  bool read = false;     // its release is AC1009 and its header could be read
  // Extents and limits from the file's header, for the drawing window's view;
  // hasExtents is false when they are not read or not finite.
  bool hasExtents = false;
  double ExtMinX = 0, ExtMinY = 0, ExtMaxX = 0, ExtMaxY = 0;
  double LimMinX = 0, LimMinY = 0, LimMaxX = 0, LimMaxY = 0;
  // What was damaged and left out (TCVN3 lines); empty for a sound file.
  std::vector<std::string> problems;
  // The problems as one message (empty when none), `name` (TCVN3) naming the file.
  std::string Message(const std::string& name) const;
};

// Reads the bytes of a DWG file into the drawing as it stands. A file of another
// release reads nothing. Damaged parts (record lengths of 0 or less, offsets and
// counts beyond the end of the file, block numbers outside their table, numbers
// that are NaN or infinite) end the record, the table or the section concerned;
// a layer, line-type or colour number outside its table falls back to layer "0",
// CONTINUOUS or by layer, and a line type of more than 13 elements keeps 13. Each
// is listed in `problems`.
DwgReadResult ReadDwgBytes(Drawing& d, std::string_view bytes);

// The drawing window's OpenDWG after its open dialog: reads the file
// (ReadDrawingFile; one that cannot be read is told and leaves the drawing as it
// was), empties the drawing (InitKestDrawing), reads the file into it, puts the header's extents and limits into the
// display, shows one message listing the damage (if any) and one naming the
// copies of the file's earlier text that interrupted saves left (if any), then
// resets the quadtree, fits the view to the extents and rebuilds it (drawn into
// the drawing's picture when it has one). The window sets the command state
// "Open_DWG" / "Nhập dữ liệu từ DWG" before the dialog.
DwgReadResult OpenDwgFile(Drawing& d, const std::string& path);

}  // namespace qv::draw
