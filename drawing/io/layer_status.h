// Entity status brought into line with the layers' flags, after the layer table
// has been edited.
#pragma once

#include "drawing.h"

namespace qv::draw {

// Every entity 1..EntityCount that is not erased becomes visible when its layer is
// on, frozen when its layer is on and frozen, hidden when its layer is off (frozen
// or not). A selected entity is treated like any other. An entity whose layer
// number is not in the table keeps its status.
void MarkEntsStatus(Drawing& d);
// The same for one entity (after its layer has changed).
void MarkEntStatus(const Drawing& d, EntityHeader& e);

}  // namespace qv::draw
