#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "column_order.h"
#include "driver.h"
#include "engine_state.h"
#include "library.h"
#include "recording_host.h"

namespace qv {
namespace {

struct Obs {
  int32_t from, to;
};

// A network of `points` points, `known` of them known (the last ones), with
// height differences or distances between the pairs given.
EngineState Network(int type, int method, int32_t points, int32_t known,
                    const std::vector<Obs>& obs) {
  EngineState s;
  s.Options.NetworkType = type;
  s.Options.AdjustMethod = method;
  s.NumNewPoints = points - known;
  s.NumKnownPoints = known;
  s.Heights.assign(points + 1, 0);
  s.CoordX.assign(points + 1, 0);
  s.CoordY.assign(points + 1, 0);
  const int32_t m = static_cast<int32_t>(obs.size());
  if (type == 1) {
    s.NumHeightDiffs = m;
    s.HeightDiffObservations.resize(m + 1);
    for (int32_t i = 0; i < m; ++i) s.HeightDiffObservations[i + 1] = {obs[i].from, obs[i].to, 0, 1};
  } else {
    s.NumDistances = m;
    s.DistanceObservations.resize(m + 1);
    for (int32_t i = 0; i < m; ++i) s.DistanceObservations[i + 1] = {obs[i].from, obs[i].to, 1, 1};
  }
  NullHost host;
  Library lib(QUORVIL_LIB_DIR);
  Driver(s, lib, host).SetSystemSize();
  return s;
}

struct ProfileCase {
  const char* name;
  EngineState state;
  int32_t mode;
  std::vector<int32_t> expected;  // ProfileIndex(1..n+2)
};

TEST(BuildProfileIndex, ColumnTops) {
  EngineState full;
  full.NumUnknowns = 3;
  const std::vector<ProfileCase> cases = {
      {"full triangle", full, 0, {1, 2, 4, 7, 11}},
      {"levelling chain, constrained", Network(1, 2, 3, 1, {{1, 2}, {2, 3}}), 1, {1, 2, 4, 6, 10}},
      {"levelling chain, free", Network(1, 1, 3, 1, {{1, 2}, {2, 3}}), 1, {1, 2, 4, 7, 11}},
      {"horizontal, one distance", Network(2, 2, 3, 1, {{1, 3}}), 1, {1, 2, 4, 5, 7, 12, 18, 25}},
      // Free network: known points 3 and 4 keep full columns, their side lowers no top.
      {"free, side between known points", Network(2, 1, 4, 2, {{1, 3}, {2, 4}, {3, 4}}), 1,
       {1, 2, 4, 5, 7, 12, 18, 25, 33, 42}},
  };
  Library lib(QUORVIL_LIB_DIR);
  for (ProfileCase c : cases) {
    SCOPED_TRACE(c.name);
    const ProfileResult r = c.state.BuildProfileIndex(c.mode, lib);
    ASSERT_TRUE(r.ok) << r.message;
    const std::vector<int32_t> got(c.state.ProfileIndex.begin() + 1, c.state.ProfileIndex.end());
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(r.size, c.expected.back() - 1);
  }
}

// The order of the columns: the profile of a network numbered at random
// shrinks to that of the same network numbered along its lines; a network
// numbered well keeps its numbering; the known points of a free network keep
// the last columns.
TEST(OrderColumns, GivesTheProfileOfAWellNumberedNetwork) {
  struct OrderCase {
    const char* name;
    EngineState state;
    bool reordered;
    int32_t size;  // of the profile in the order chosen
  };
  const std::vector<OrderCase> cases = {
      // The chain 3-5-1-4-2: the band of a chain, heights 1, 2, 2, 2, 2 and 6.
      {"levelling chain numbered at random",
       Network(1, 2, 5, 1, {{3, 5}, {5, 1}, {1, 4}, {4, 2}}), true, 15},
      {"levelling chain numbered along it", Network(1, 2, 5, 1, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}),
       false, 15},
      // Free: the new points' chain 2-4-1-3 between the known points 5 and 6,
      // whose columns stay full and last: 1 + 2 + 2 + 2, then 5, 6 and 7.
      {"free levelling chain", Network(1, 1, 6, 2, {{5, 2}, {2, 4}, {4, 1}, {1, 3}, {3, 6}}),
       true, 25},
      // One distance 1-3 and a lone point 2: 1 and 3 side by side (24 unordered).
      {"horizontal, one distance", Network(2, 2, 3, 1, {{1, 3}}), true, 20},
  };
  Library lib(QUORVIL_LIB_DIR);
  for (OrderCase c : cases) {
    SCOPED_TRACE(c.name);
    c.state.OrderColumns();
    const ProfileResult r = c.state.BuildProfileIndex(1, lib);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.size, c.size);
    const std::vector<int32_t>& pos = c.state.PointPosition;
    ASSERT_EQ(pos.empty(), !c.reordered);
    if (pos.empty()) continue;
    std::vector<int32_t> sorted(pos.begin() + 1, pos.end());
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], static_cast<int32_t>(i + 1));
    for (int32_t p = c.state.NumNewPoints + 1; c.state.Options.AdjustMethod == 1 && p <= 6; ++p) {
      EXPECT_EQ(pos[p], p);
    }
  }
}

// The size limits judge the profile in the order chosen: a chain of 100 000
// points numbered by halves, 1, 50 001, 2, 50 002, ..., would need a profile
// beyond the library's 32-bit positions, and needs a band once ordered.
TEST(OrderColumns, TheLimitsJudgeTheOrderedProfile) {
  const int32_t n = 100000;
  std::vector<Obs> chain;
  auto along = [](int32_t i) { return i % 2 == 0 ? i / 2 + 1 : n / 2 + i / 2 + 1; };
  for (int32_t i = 0; i + 1 < n; ++i) chain.push_back({along(i), along(i + 1)});
  EngineState s = Network(1, 2, n, 1, chain);
  Library lib(QUORVIL_LIB_DIR);
  EXPECT_FALSE(s.BuildProfileIndex(1, lib).ok);
  s.OrderColumns();
  const ProfileResult r = s.BuildProfileIndex(1, lib);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.size, (n - 1) * 2 + 1 + (n + 1));  // heights 1, 2, ..., 2 and the right-hand side
}

// The order does not depend on the numbering it starts from: a levelling grid
// with some diagonals, numbered row by row (where the pseudo-peripheral search
// stops at a corner the diagonals shorten) and at random, gets profiles within
// 10 % of each other, however the grid is numbered, and in several pieces.
TEST(OrderColumns, ProfileDoesNotDependOnTheNumbering) {
  struct GridCase {
    int rows, cols;
    int pieces;  // side-by-side copies: components ordered one by one
  };
  for (const GridCase g : {GridCase{40, 50, 1}, GridCase{60, 80, 1}, GridCase{30, 40, 3}}) {
    SCOPED_TRACE(std::to_string(g.rows) + " x " + std::to_string(g.cols) + " x " +
                 std::to_string(g.pieces));
    const int32_t per = g.rows * g.cols, count = per * g.pieces;
    // Grid lines, then diagonals up to two height differences per point, as
    // the levelling benchmark lays them.
    std::vector<GraphEdge> grid;
    for (int k = 0; k < g.pieces; ++k) {
      auto point = [&](int r, int c) { return k * per + r * g.cols + c + 1; };
      int made = 0;
      for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.cols; ++c) {
          if (c + 1 < g.cols) grid.emplace_back(point(r, c), point(r, c + 1)), ++made;
          if (r + 1 < g.rows) grid.emplace_back(point(r, c), point(r + 1, c)), ++made;
        }
      }
      for (int r = 0; made < 2 * per; r = (r + 1) % (g.rows - 1), ++made) {
        grid.emplace_back(point(r, made % (g.cols - 1)), point(r + 1, made % (g.cols - 1) + 1));
      }
    }
    auto profile = [&](const std::vector<int32_t>& number) {
      std::vector<GraphEdge> edges;
      for (auto [a, b] : grid) edges.emplace_back(number[a], number[b]);
      const std::vector<int32_t> position = ReverseCuthillMcKee(count, edges);
      std::vector<int32_t> sorted(position.begin() + 1, position.end());
      std::sort(sorted.begin(), sorted.end());
      for (int32_t i = 0; i < count; ++i) EXPECT_EQ(sorted[i], i + 1);
      return ProfileRowsAbove(count, edges, position);
    };
    std::vector<int32_t> number(static_cast<size_t>(count) + 1);
    std::iota(number.begin(), number.end(), 0);
    const int64_t rowByRow = profile(number);
    for (unsigned seed : {1u, 2u, 3u}) {
      std::shuffle(number.begin() + 1, number.end(), std::mt19937(seed));
      const int64_t random = profile(number);
      EXPECT_LE(rowByRow, random * 1.1) << "seed " << seed;
      EXPECT_LE(random, rowByRow * 1.1) << "seed " << seed;
    }
  }
}

// Rows and reads of the solution and the cofactors go through the order.
TEST(OrderColumns, RowsAndReadsFollowTheOrder) {
  EngineState s = Network(2, 2, 3, 1, {{1, 3}});
  s.OrderColumns();
  Library lib(QUORVIL_LIB_DIR);
  ASSERT_TRUE(s.BuildProfileIndex(1, lib).ok);
  ASSERT_FALSE(s.PointPosition.empty());
  const int32_t n = s.NumUnknowns;
  for (int32_t r = 1; r <= n; ++r) {
    const int32_t p = (r + 1) / 2;
    EXPECT_EQ(s.UnknownColumn(r), 2 * s.PointPosition[p] - (r % 2)) << r;
  }
  EXPECT_EQ(s.UnknownColumn(n + 1), n + 1);
  // The distance row of points 3 and 1 lands sorted by column, its free term last.
  s.EnsureWorkRow(5);
  s.EquationIndex = {1, 2, 5, 6, 7};
  s.EquationCoefficients = {-1, -2, 1, 2, 0.5};
  s.RowToColumns(5);
  for (int i = 0; i < 4; ++i) EXPECT_LT(s.EquationIndex[i], s.EquationIndex[i + 1]);
  for (int i = 0; i < 5; ++i) {
    const int32_t c = s.EquationIndex[i];
    const double expected = c == n + 1 ? 0.5
                            : c == s.UnknownColumn(1) ? -1
                            : c == s.UnknownColumn(2) ? -2
                            : c == s.UnknownColumn(5) ? 1
                                                      : 2;
    EXPECT_EQ(s.EquationCoefficients[i], expected) << c;
  }
  // Element (r, c) of the unknowns is read from the columns they stand in.
  s.NormalMatrix.assign(static_cast<size_t>(s.ProfileIndex[n + 2]), 0.0);
  const int32_t c5 = s.UnknownColumn(5), c1 = s.UnknownColumn(1);
  const int32_t top = std::max(c5, c1), low = std::min(c5, c1);
  s.NormalMatrix[static_cast<size_t>(s.ProfileIndex[top] + top - low)] = 7.5;
  EXPECT_EQ(s.NormalElement(5, 1), 7.5);
  EXPECT_EQ(s.NormalElement(1, 5), 7.5);
  EXPECT_EQ(s.NormalElement(3, 1), 0);  // point 2 shares no observation with point 1
  s.NormalMatrix[static_cast<size_t>(s.ProfileIndex[n + 2] - s.UnknownColumn(4))] = -3.25;
  EXPECT_EQ(s.SolutionValue(4), -3.25);
}

TEST(BuildProfileIndex, RefusesWhatCannotBeHeldAndKeepsTheOldIndex) {
  Library lib(QUORVIL_LIB_DIR);
  EngineState big;
  big.NumUnknowns = 70000;  // a full triangle beyond the library's 32-bit positions
  big.ProfileIndex = {0, 1, 2};
  ProfileResult r = big.BuildProfileIndex(0, lib);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(big.ProfileIndex, (std::vector<int32_t>{0, 1, 2}));

  EngineState stray = Network(1, 2, 3, 1, {{1, 2}, {2, 4}});  // point 4 does not exist
  stray.ProfileIndex = {0, 1, 2};
  stray.OrderColumns();
  EXPECT_TRUE(stray.PointPosition.empty());
  r = stray.BuildProfileIndex(1, lib);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(stray.ProfileIndex, (std::vector<int32_t>{0, 1, 2}));
}

}  // namespace
}  // namespace qv
