#include "clip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mathutil.h"
#include "records.h"

namespace qv::draw {
namespace {

struct Seg {
  double x1, y1, x2, y2;
};

TEST(ClipTest, SegmentsAgainstABox) {
  const struct {
    Seg in;
    bool meets;
    Seg out;  // the clipped segment, or the unchanged one
  } cases[] = {
      {{2, 2, 8, 8}, true, {2, 2, 8, 8}},
      {{5, 5, 15, 5}, true, {5, 5, 10, 5}},
      {{15, 5, 5, 5}, true, {10, 5, 5, 5}},
      {{-5, 5, 15, 5}, true, {0, 5, 10, 5}},        // left edge found first
      {{-5, 12, 5, 12}, false, {-5, 12, 5, 12}},    // above the box
      {{10, 2, 20, 2}, false, {10, 2, 20, 2}},      // touches the right edge only
      {{0, -5, 0, 15}, false, {0, -5, 0, 15}},      // along the left edge
      {{5, -5, 5, 15}, true, {5, 0, 5, 10}},        // vertical: bottom, then top
      {{-5, 5, 5, -5}, true, {0, 0, 0, 0}},         // through a corner: found twice
      {{-2, 8, 8, -2}, true, {0, 6, 6, 0}},
      {{-1, 22, 22, -1}, false, {-1, 22, 22, -1}},  // overlapping ranges, missing line
  };
  const Seg boxes[] = {{0, 0, 10, 10}, {10, 10, 0, 0}, {0, 10, 10, 0}};
  for (const Seg& box : boxes) {
    for (const auto& c : cases) {
      Seg s = c.in;
      const int16_t meets = SegmentMeetsBox(box.x1, box.y1, box.x2, box.y2, s.x1, s.y1, s.x2, s.y2);
      const int16_t clipped =
          ClipSegmentToBox(box.x1, box.y1, box.x2, box.y2, s.x1, s.y1, s.x2, s.y2);
      const std::string what = std::to_string(c.in.x1) + "," + std::to_string(c.in.y1) + " " +
                               std::to_string(c.in.x2) + "," + std::to_string(c.in.y2);
      EXPECT_EQ(meets, c.meets ? kTrue : kFalse) << what;
      EXPECT_EQ(clipped, meets) << what;
      EXPECT_DOUBLE_EQ(s.x1, c.out.x1) << what;
      EXPECT_DOUBLE_EQ(s.y1, c.out.y1) << what;
      EXPECT_DOUBLE_EQ(s.x2, c.out.x2) << what;
      EXPECT_DOUBLE_EQ(s.y2, c.out.y2) << what;
    }
  }
}

TEST(ClipTest, SmallerAndLargerKeepTheFirstOnATie) {
  EXPECT_EQ(MinOfVariants(3, 4), 3);
  EXPECT_EQ(MinOfVariants(4, 3), 3);
  EXPECT_EQ(MaxOfVariants(3, 4), 4);
  // On a tie the first argument comes back: -0.0 and 0.0 tell them apart.
  EXPECT_TRUE(std::signbit(MinOfVariants(-0.0, 0.0)));
  EXPECT_FALSE(std::signbit(MinOfVariants(0.0, -0.0)));
  EXPECT_TRUE(std::signbit(MaxOfVariants(-0.0, 0.0)));
}

}  // namespace
}  // namespace qv::draw
