#include "quadtree.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::draw {
namespace {

constexpr int32_t E = 1000;  // half size of a small virtual space

// Entities given by their boxes; a box with X1 > X2 marks an entity left out.
Quadtree::BoxOf Boxes(const std::vector<VrtRect>& boxes) {
  return [boxes](int32_t i, VrtRect& b) {
    b = boxes[i - 1];
    return b.X1 <= b.X2;
  };
}

TEST(Quadtree, SplitsANodeOfMoreThanFiftyEntities) {
  for (int n : {50, 51}) {
    // n small entities in the upper-left quarter, one straddling the centre, one left out.
    std::vector<VrtRect> boxes(n, VrtRect{-600, -600, -590, -590});
    boxes.push_back({-5, -5, 5, 5});
    boxes.push_back({1, 1, 0, 0});
    Quadtree q;
    q.Make(E, E, 5, static_cast<int32_t>(boxes.size()), Boxes(boxes));
    EXPECT_EQ(q.Quads[0].Ents, std::vector<int32_t>{n + 1}) << n;
    EXPECT_EQ(q.Quads[1].X1, -E);
    EXPECT_EQ(q.Quads[1].X2, 0);
    EXPECT_EQ(q.Quads[4].Y2, E);
    if (n == 50) {
      EXPECT_EQ(q.QuadCount(), 4);
      EXPECT_EQ(q.Quads[1].Count(), 50);
      EXPECT_EQ(q.Quads[1].Split, 0);
    } else {
      // Node 1 split into 5..8, numbered from the node count at the time.
      EXPECT_EQ(q.Quads[1].Split, 4);
      EXPECT_EQ(q.Quads[1].Count(), 0);
      ASSERT_GE(q.QuadCount(), 8);
      EXPECT_EQ(q.Quads[5].X1, -E);
      EXPECT_EQ(q.Quads[5].X2, -500);
      EXPECT_EQ(q.Quads[8].X1, -500);
      EXPECT_EQ(q.Quads[8].Y2, 0);
      // Deeper splits carry the 51 together until they straddle a centre line.
      int holders = 0;
      for (const auto& node : q.Quads) holders += node.Count() == 51;
      EXPECT_EQ(holders, 1);
    }
  }
}

TEST(Quadtree, ABoxTouchingACentreLineStaysInTheParent) {
  std::vector<VrtRect> boxes(60, VrtRect{-900, -900, -800, -800});
  boxes.push_back({-600, -600, -500, -550});  // touches node 1's centre line x = -500
  boxes.push_back({-10, -10, 0, -5});          // touches the first level's centre x = 0
  Quadtree q;
  q.Make(E, E, 5, static_cast<int32_t>(boxes.size()), Boxes(boxes));
  EXPECT_EQ(q.Quads[0].Ents, std::vector<int32_t>{62});
  EXPECT_EQ(q.Quads[1].Ents, std::vector<int32_t>{61});
  EXPECT_EQ(q.Quads[1].Split, 4);
  EXPECT_EQ(q.Quads[5].Split, 8);  // the 60 went on down from node 5
}

TEST(Quadtree, StopsAfterSixtyFourSplits) {
  // 60 entities in every leaf the tree could make: spread 1 x 1 boxes over a grid.
  std::vector<VrtRect> boxes;
  for (int y = -E + 3; y < E - 3; y += 20)
    for (int x = -E + 3; x < E - 3; x += 20) boxes.push_back({x, y, x + 1, y + 1});
  Quadtree q;
  q.Make(E, E, 5, static_cast<int32_t>(boxes.size()), Boxes(boxes));
  EXPECT_EQ(q.QuadCount(), 4 + 4 * 64);
  int splits = 0;
  size_t held = 0;
  for (const auto& n : q.Quads) {
    splits += n.Split != 0;
    held += n.Ents.size();
  }
  EXPECT_EQ(splits, 64);
  EXPECT_EQ(held, boxes.size());  // every entity in exactly one node
  // Entities added later go to node 0; a reset leaves node 0 alone and active.
  q.AddToRoot(77);
  EXPECT_EQ(q.Quads[0].Ents.back(), 77);
  q.Reset(E, E);
  EXPECT_EQ(q.QuadCount(), 0);
  EXPECT_EQ(q.Quads[0].Active, -1);
  EXPECT_EQ(q.Quads[0].Count(), 0);
  EXPECT_EQ(q.Quads[0].X2, E);
}

}  // namespace
}  // namespace qv::draw
