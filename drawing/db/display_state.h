// State of the display that lives in the drawing: the view, the virtual records
// of the entities, the quadtree. Owned by the display code, which fills this
// struct with members of its own types; the entity store only holds it.
#pragma once

namespace qv::draw {

struct DisplayState {};

}  // namespace qv::draw
