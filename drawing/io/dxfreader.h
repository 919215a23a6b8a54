// The DXF reader: ASCII and binary DXF files into the drawing's tables and
// entities, through the drawing's adding protocol (mode 0, nothing drawn).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "drawing.h"
#include "dxfgroups.h"
#include "savejob.h"

namespace qv::draw {

// Part of a JustificationCode that DXF group 72 (horizontal) or 73 (vertical)
// stands for; 0 for any other value or code.
int16_t JustificationFromDxf(int value, int code);

// What the file's header and VPORT table say of the view (ApplyDxfView puts them
// into the drawing's display).
struct DxfViewValues {
  double ExtMinX = 0, ExtMinY = 0, ExtMaxX = 0, ExtMaxY = 0;
  double LimMinX = 0, LimMinY = 0, LimMaxX = 0, LimMaxY = 0;
  bool hasVrtWidth = false, hasVrtHeight = false, hasVrtCentreX = false, hasVrtCentreY = false;
  double VrtWidth = 0, VrtHeight = 0;      // from $EXTMAX, before the fit to the screen
  double VrtCentreX = 0, VrtCentreY = 0;   // $INBASE
  bool headerRead = false;                 // the HEADER section reached its ENDSEC
  bool hasViewCentreX = false, hasViewCentreY = false, hasViewHeight = false;
  double ViewCentreX = 0, ViewCentreY = 0, ViewHeight = 0;  // last VPORT entry
};

struct DxfReadResult {
  bool opened = false;     // the file existed and was read
  bool complete = false;   // the group "EOF" was reached
  std::string message;     // TCVN3; empty when nothing went wrong
  DxfViewValues view;
};

// Reads DXF bytes into the drawing (entities are added to those there; table
// entries added or updated). `view` starts from the caller's values (the
// drawing's extents as they stand) and receives what the file gives. Sections,
// table entries and entities start only at groups with code 0; entities of other
// kinds are passed over whole. Texts of files of R2007 and later (UTF-8) are
// turned into TCVN3. A record holding a number that is not finite is refused. A
// binary file of R2000 or later is not read. `message` says all of this: a file
// that ends before "EOF" or whose groups cannot be read (what was read is kept),
// the kinds passed over with their counts, each refused record with its line
// (ASCII) or byte (binary); empty when the file was read whole. `name` only names
// the file in messages (TCVN3, as they are; OpenDXF gives the path as typed).
DxfReadResult ReadDxfBytes(Drawing& d, std::string_view bytes, const std::string& name,
                           const DxfViewValues& view = {});

// Puts the values into the drawing's display: extents and limits, the virtual
// window (its width and height fitted to the screen's proportions when the header
// was read whole) and the current view's centre and height from the VPORT table.
void ApplyDxfView(Drawing& d, const DxfViewValues& v);

// The drawing file (DXF, DWG) `path` whole, as every data file is read, with the
// bound of a drawing file (kLargestDrawingFile): a folder, a pipe or a device is
// refused at once, a file too large before a byte of it is read. False when it
// cannot be read: its message (ReadRefusalMessage) is shown and put in
// `message`, and nothing else happens.
bool ReadDrawingFile(Drawing& d, const std::string& path, std::string& bytes, std::string& message);
// Shows and gives the message of a drawing file whose reading ran out of memory.
std::string OutOfMemoryWhileReading(Drawing& d, const std::string& path);

// OpenDXF: reads the file `File_Name` into the current drawing without emptying it
// or redrawing; the header's and VPORT table's values go into the display
// (ApplyDxfView). A file that cannot be read (ReadDrawingFile: a missing one shows
// "Không có tệp: " and the name) changes nothing; a damaged file shows its
// message after what could be read is kept, and so does one whose reading ran out
// of memory.
// Copies of the file's earlier text that interrupted saves left are named in a
// message of their own (EarlierCopiesNotice).
// The drawing window then rebuilds the view (zoom to the extents) and puts back its
// pointer; ImportDxfFile is the window's: InitKestDrawing, the command state
// "DXF_in" / "Nhập dữ liệu từ DXF", the open dialog, OpenDXF, zoom to the extents.
DxfReadResult OpenDXF(Drawing& d, const std::string& File_Name);

// The reading part of the drawing window's ImportDxfFile, for the name its open
// dialog gave: empties the drawing (InitKestDrawing), then, unless the name is
// empty, OpenDXF. A file that cannot be read is refused before the drawing is
// emptied. The window sets the command state before the dialog and zooms to
// the extents after.
DxfReadResult ImportDxfFile(Drawing& d, const std::string& chosenFile);

}  // namespace qv::draw
