#include <gtest/gtest.h>

#include <vector>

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
  r = stray.BuildProfileIndex(1, lib);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(stray.ProfileIndex, (std::vector<int32_t>{0, 1, 2}));
}

}  // namespace
}  // namespace qv
