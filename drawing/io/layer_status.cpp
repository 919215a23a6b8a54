#include "layer_status.h"

namespace qv::draw {

void MarkEntsStatus(Drawing& d) {
  for (int32_t i = 1; i <= d.EntityCount(); ++i) {
    EntityHeader& e = d.Entities[i];
    if (e.Status == kErased || !d.IsLayerIndex(e.Layer)) continue;
    const uint8_t flags = d.Layers[e.Layer].Flags;
    if (flags & kLayerOn) e.Status = (flags & kLayerFrozen) ? kFrozen : kVisible;
    else e.Status = kHidden;
  }
}

}  // namespace qv::draw
