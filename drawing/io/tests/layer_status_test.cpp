/*
 * Checks that MarkEntsStatus derives each entity's status from its layer's flags. An off layer
 * hides the entity, and an on, frozen layer freezes it. Any other on layer shows it, an erased
 * entity stays erased, and an entity whose layer lies outside the table keeps its status.
 */
#include "layer_status.h"

#include <gtest/gtest.h>

namespace qv::draw {
namespace {

TEST(LayerStatus, EntityStatusFollowsLayerFlags) {
  struct Case {
    const char* what;
    uint8_t layerFlags;
    uint8_t before;
    uint8_t after;
  };
  const Case cases[] = {
      {"off", 0, kVisible, kHidden},
      {"off and frozen", kLayerFrozen, kVisible, kHidden},
      {"on", kLayerOn, kHidden, kVisible},
      {"on and frozen", kLayerOn | kLayerFrozen, kVisible, kFrozen},
      {"on, locked", kLayerOn | kLayerLocked, kFrozen, kVisible},
      {"erased stays erased", kLayerOn, kErased, kErased},
      {"erased on an off layer", 0, kErased, kErased},
      {"selected on an on layer", kLayerOn, kSelected, kVisible},
      {"selected on an off layer", 0, kSelected, kHidden},
  };
  Drawing d;
  for (const Case& c : cases) {
    d.Layers.push_back({c.layerFlags, c.what, 7, kLinetypeContinuous});
    EntityHeader e;
    e.Kind = kLine;
    // Each entity points at the layer pushed just before it, whose index is the layer count at
    // that moment.
    e.Layer = static_cast<int16_t>(d.LayerCount());
    e.Status = c.before;
    d.Entities.push_back(e);
  }
  // An entity whose layer is not in the table keeps its status.
  EntityHeader stray;
  stray.Layer = static_cast<int16_t>(d.LayerCount() + 1);
  stray.Status = kSelected;
  d.Entities.push_back(stray);

  MarkEntsStatus(d);
  // Entity i + 1 is the one pushed for case i, so the entity list holds one slot before the first
  // case's entity.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(d.Entities[i + 1].Status, cases[i].after) << cases[i].what;
  EXPECT_EQ(d.Entities.back().Status, kSelected);
}

}  // namespace
}  // namespace qv::draw
