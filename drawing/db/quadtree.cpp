/*
 * Builds the quadtree used to group entities by their virtual boxes. Init measures each entity
 * once through the BoxOf callback, caches the box and places the entity in one of four first-level
 * nodes, or in node 0 when it straddles a centre line. Make then splits nodes breadth first with
 * SplitNode, which reads the cached boxes through BoxFor. The cache and callback are kept only for
 * one Make call.
 */
#include "quadtree.h"

namespace qv::draw {

namespace {

// 0 for the parent, 1..4 for the child quarter that holds the box.
int Quarter(const VrtRect& b, int32_t cx, int32_t cy) {
  // Comparisons are strict, so a box touching a centre line stays with the parent; 1..4 follow the
  // order of the boxes SetQuarters writes.
  if (b.X2 < cx && b.Y2 < cy) return 1;
  if (b.X2 < cx && b.Y1 > cy) return 3;
  if (b.X1 > cx && b.Y2 < cy) return 2;
  if (b.X1 > cx && b.Y1 > cy) return 4;
  return 0;
}

void SetQuarters(std::vector<QuadNode>& q, int32_t first, int32_t x1, int32_t y1, int32_t x2,
                 int32_t y2, int32_t cx, int32_t cy) {
  const VrtRect boxes[4] = {{x1, y1, cx, cy}, {cx, y1, x2, cy}, {x1, cy, cx, y2}, {cx, cy, x2, y2}};
  for (int k = 0; k < 4; ++k) {
    QuadNode& n = q[first + k];
    n.Split = 0;
    n.X1 = boxes[k].X1;
    n.Y1 = boxes[k].Y1;
    n.X2 = boxes[k].X2;
    n.Y2 = boxes[k].Y2;
  }
}

}  // namespace

void Quadtree::Reset(int32_t vrtExtentX, int32_t vrtExtentY) {
  Quads.assign(1, QuadNode{});
  QuadNode& root = Quads[0];
  root.Split = 0;
  root.Active = -1;
  root.X1 = -vrtExtentX;
  root.Y1 = -vrtExtentY;
  root.X2 = vrtExtentX;
  root.Y2 = vrtExtentY;
}

VrtRect Quadtree::BoxFor(int32_t entity) {
  if (entity >= 0 && entity < static_cast<int32_t>(known_.size()) && known_[entity])
    return boxes_[entity];
  VrtRect b;
  if (boxOf_) boxOf_(entity, b);
  return b;
}

void Quadtree::Init(int32_t vrtExtentX, int32_t vrtExtentY, int32_t vrtFactor,
                    int32_t entityCount, const BoxOf& boxOf) {
  boxOf_ = boxOf;
  // Example: extent 1000 and factor 25 give a first level over -200..200, centred on 0.
  const double f = vrtFactor > 0 ? vrtFactor : 5;
  const int32_t x1 = Nearest(-vrtExtentX / f * 5), y1 = Nearest(-vrtExtentY / f * 5);
  const int32_t x2 = Nearest(vrtExtentX / f * 5), y2 = Nearest(vrtExtentY / f * 5);
  const int32_t cx = Nearest(x2 / 2.0 + x1 / 2.0), cy = Nearest(y2 / 2.0 + y1 / 2.0);
  if (Quads.empty()) Reset(vrtExtentX, vrtExtentY);
  Quads.resize(5);
  for (int k = 1; k <= 4; ++k) Quads[k] = QuadNode{};
  // One slot more than the count because entity numbers start at 1.
  boxes_.assign(static_cast<size_t>(entityCount) + 1, VrtRect{});
  known_.assign(static_cast<size_t>(entityCount) + 1, 0);
  for (int32_t i = 1; i <= entityCount; ++i) {
    VrtRect b;
    if (!boxOf(i, b)) continue;
    boxes_[i] = b;
    known_[i] = 1;
    Quads[Quarter(b, cx, cy)].Ents.push_back(i);
  }
  SetQuarters(Quads, 1, x1, y1, x2, y2, cx, cy);
}

void Quadtree::SplitNode(int32_t node, int limit) {
  if (node < 0 || node > QuadCount()) return;
  if (Quads[node].Count() <= limit || Quads[node].Split != 0) return;
  // The children are appended after all existing nodes, at count+1..count+4, so Split records
  // count.
  const int32_t count = QuadCount();
  Quads[node].Split = static_cast<int16_t>(count);
  const int32_t X1 = Quads[node].X1, Y1 = Quads[node].Y1, X2 = Quads[node].X2,
                Y2 = Quads[node].Y2;
  const int32_t cx = Nearest(X1 / 2.0 + X2 / 2.0), cy = Nearest(Y1 / 2.0 + Y2 / 2.0);
  std::vector<int32_t> ents;
  // The list is taken out and rebuilt, so only the entities straddling the new centre lines stay
  // in this node.
  ents.swap(Quads[node].Ents);
  Quads.resize(static_cast<size_t>(count) + 5);
  for (int32_t e : ents) {
    const int k = Quarter(BoxFor(e), cx, cy);
    Quads[k == 0 ? node : count + k].Ents.push_back(e);
  }
  SetQuarters(Quads, count + 1, X1, Y1, X2, Y2, cx, cy);
}

void Quadtree::Make(int32_t vrtExtentX, int32_t vrtExtentY, int32_t vrtFactor,
                    int32_t entityCount, const BoxOf& boxOf) {
  Init(vrtExtentX, vrtExtentY, vrtFactor, entityCount, boxOf);
  QuadLimit = kQuadLimit;
  // i is incremented before each split, so node 0 is never split and nodes are visited in creation
  // order. Each split adds 4 nodes to the 4 left by Init, so the loop stops at 260.
  int32_t i = 0;
  do {
    if (i == QuadCount()) break;
    ++i;
    SplitNode(i, kSplitThreshold);
  } while (QuadCount() <= QuadLimit);
  // With these cleared, a later BoxFor call returns a default VrtRect.
  boxes_.clear();
  known_.clear();
  boxOf_ = nullptr;
}

}  // namespace qv::draw
