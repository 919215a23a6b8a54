// Turning the selection into a named block definition.
#pragma once

#include <string>

#include "drawing.h"

namespace qv::draw {

// Defines block `name` (base point DefPoint1's X and Y, BYLAYER colour, the current
// line type) from the selected entities in selection order, erases them from the
// drawing (the status bar reports how many), rebuilds the display and closes the
// definition. No INSERT of it is placed. A name that is empty, reserved or already
// a block's is refused before anything moves: the selection stays as it is, the
// prompt says why and the answer is false.
bool MakeBlockFromSelection(Drawing& d, const std::string& name);

// Why a new block may not take `name` (TCVN3), or empty when it may: the name is
// empty, begins with "*" (the names a drawing file keeps for itself), is a block's
// already, or is one in the DXF file: a reader takes block names without regard to
// letter case, and a control character is written as a blank, so "blk1" beside
// "BLK1" or "B<TAB>C" beside "B C" would make two blocks of one name.
std::string BlockNameRefusal(const Drawing& d, const std::string& name);

}  // namespace qv::draw
