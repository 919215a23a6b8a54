/*
 * Brings each entity's display status into line with its layer's on and frozen flags, for one
 * entity or for the whole entity list.
 */
#include "layer_status.h"

namespace qv::draw {

void MarkEntStatus(const Drawing& d, EntityHeader& e) {
  if (e.Status == kErased || !d.IsLayerIndex(e.Layer)) return;
  const uint8_t flags = d.Layers[e.Layer].Flags;
  if (flags & kLayerOn) e.Status = (flags & kLayerFrozen) ? kFrozen : kVisible;
  else e.Status = kHidden;
}

void MarkEntsStatus(Drawing& d) {
  // Entities are numbered from 1, so the loop runs from 1 to EntityCount inclusive.
  for (int32_t i = 1; i <= d.EntityCount(); ++i) MarkEntStatus(d, d.Entities[i]);
}

}  // namespace qv::draw
