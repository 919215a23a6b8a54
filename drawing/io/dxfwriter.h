// The DXF writer: the whole drawing as an ASCII DXF file of release 14, in one pass.
#pragma once

#include <map>
#include <string>

#include "drawing.h"

namespace qv::draw {

struct DxfExtents {
  double ExtMinX = 0, ExtMinY = 0, ExtMaxX = 0, ExtMaxY = 0;
};

// The extents the drawing window's export hands the writer: those of the entities
// the file holds, measured at the export. The drawing's own extents are computed
// only by the zoom to the extents, the view rebuild and the plot, so after an edit
// (a scale, a move, a line drawn) they no longer describe the drawing; they are
// left as they are. Every entity written counts, one on a frozen layer too (the
// file holds it on its frozen layer); an entity whose extent is not finite is left
// out of the measure, as the writer leaves it out of the file. Each value is the
// one the file holds (15 significant digits), so that the header's centre and size
// computed from them come out alike when the file is read and written again. When
// nothing written has an extent: the drawing's extents as they stand, or the zero
// box when they hold no extent (maximum below minimum, as an empty drawing's).
DxfExtents ExtentsToWrite(Drawing& d);

// The file's bytes: lines ended by CR LF, texts as stored (TCVN3) except that each
// control character (a line break among them) is written as a blank, handles from
// "47". Reads the drawing only. Indices that name no table entry or record are
// guarded: a header whose record or block is missing is left out (it takes no
// handle), a missing layer, line type or text style is written as the first entry
// of its table, a text element's missing style refers to the first STYLE record.
// No number is written as NaN or an infinity: an entity holding one is left out,
// any other such number written as 0.
std::string BuildDxfR14(const DxfExtents& ext, const Drawing& d);
// What was left out for a number that is not finite: DXF kind -> count (VERTEX
// for each vertex of a polyline).
using DxfLeftOut = std::map<std::string, int>;
// The same into `out` (emptied first; its capacity is reused); `leftOut`, when
// given, receives what was left out.
void BuildDxfR14(const DxfExtents& ext, const Drawing& d, std::string& out, DxfLeftOut* leftOut = nullptr);
// The message naming what the file at `path` lacks (TCVN3).
std::string DxfLeftOutMessage(const std::string& path, const DxfLeftOut& leftOut);

// The drawing window's "Xuất ra DXF ...": writes BuildDxfR14 to `path`, replacing
// any file there only once the new one is complete. Nothing is shown when the file
// has been written whole; entities left out for a number that is not finite are
// named in one message after the file is written; a file that cannot be written is
// reported through the drawing's host ("Không ghi được tệp: " and the path) and
// gives false. The drawing is only read.
bool WriteDxfR14(const std::string& path, const DxfExtents& ext, Drawing& d);

}  // namespace qv::draw
