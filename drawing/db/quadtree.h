// The quadtree over the virtual space: entities grouped by their virtual boxes so
// that a redraw visits only the nodes that meet the screen and a pick only the
// entities drawn there.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "view.h"

namespace qv::draw {

struct QuadNode {
  // 0 for a leaf; for a split node the node count before its four children were
  // appended (the children are Split + 1 .. Split + 4: upper left, upper right,
  // lower left, lower right as seen on the screen).
  int16_t Split = 0;
  // -1 when the last redraw drew the node (read by the selection), 0 otherwise.
  int16_t Active = 0;
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  std::vector<int32_t> Ents;  // entity numbers (indices into the entity list)

  int32_t Count() const { return static_cast<int32_t>(Ents.size()); }
  VrtRect Box() const { return {X1, Y1, X2, Y2}; }
};

class Quadtree {
 public:
  // The virtual box of entity i (1-based); false leaves the entity out (erased or
  // frozen).
  using BoxOf = std::function<bool(int32_t, VrtRect&)>;

  static constexpr int kSplitThreshold = 50;  // a node holding more is split
  static constexpr int32_t kQuadLimit = 256;  // no split once the count passes this

  // Nodes 0..QuadCount(). Node 0 covers the whole virtual space, holds the entities
  // that straddle the first level's centre lines and everything added since the
  // last build; it is never split.
  std::vector<QuadNode> Quads;
  int32_t QuadLimit = kQuadLimit;

  Quadtree() { Reset(kVrtExtent, kVrtExtent); }

  int32_t QuadCount() const { return static_cast<int32_t>(Quads.size()) - 1; }

  // Node 0 alone, active, over the whole virtual space.
  void Reset(int32_t vrtExtentX, int32_t vrtExtentY);
  // The first level: nodes 1..4 over five times the drawing extents (the whole
  // virtual space while the factor is 5), each live entity in the node that holds
  // its box, or in node 0 when it straddles a centre line.
  void Init(int32_t vrtExtentX, int32_t vrtExtentY, int32_t vrtFactor, int32_t entityCount,
            const BoxOf& boxOf);
  // Splits `node` into four when it holds more than `limit` entities and is a leaf.
  void SplitNode(int32_t node, int limit);
  // Init, then splits breadth first while the node count stays within QuadLimit:
  // at most 64 splits, 260 nodes after node 0.
  void Make(int32_t vrtExtentX, int32_t vrtExtentY, int32_t vrtFactor, int32_t entityCount,
            const BoxOf& boxOf);
  // An entity added since the last build.
  void AddToRoot(int32_t entity) { Quads[0].Ents.push_back(entity); }

 private:
  // The boxes measured by Init, reused by the splits (the boxes do not change while
  // the tree is built).
  std::vector<VrtRect> boxes_;
  std::vector<char> known_;
  VrtRect BoxFor(int32_t entity);
  BoxOf boxOf_;
};

}  // namespace qv::draw
