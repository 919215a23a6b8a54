// A synthetic horizontal network on a square grid, shared by the diagram benchmarks.
#pragma once

#include <cmath>
#include <string>

#include "plan_file.h"

namespace qv::bench {

// A grid of `side` x `side` points 500 m apart, one in ten known; every point
// sees its east and north neighbours (distances) and measures the angle between
// them at itself.
inline qv::PlanFile GridNetwork(int side) {
  qv::PlanFile f;
  f.Title = "Benchmark network";
  f.GridSpacing = 1;
  const int n = side * side;
  auto number = [side](int r, int c) { return r * side + c + 1; };
  for (int p = 1; p <= n; ++p) {
    const int r = (p - 1) / side, c = (p - 1) % side;
    const double x = 2000000 + r * 500.0 + std::fmod(p * 37.0, 90.0);
    const double y = 500000 + c * 500.0 + std::fmod(p * 53.0, 90.0);
    if (p % 10 == 0) {
      f.Known.push_back({p, x, y, {}});
    } else {
      f.ApproxPoints.push_back({p, x, y});
    }
    f.Points.push_back({"D" + std::to_string(p), {}});
    const bool east = c + 1 < side, north = r + 1 < side;
    if (east) f.Distances.push_back({p, number(r, c + 1), 0, {}});
    if (north) f.Distances.push_back({p, number(r + 1, c), 0, {}});
    if (east && north) f.Angles.push_back({number(r + 1, c), p, number(r, c + 1), 0, 0, 0, {}});
  }
  f.NumNewPoints = static_cast<int32_t>(f.ApproxPoints.size());
  f.NumKnownPoints = static_cast<int32_t>(f.Known.size());
  f.NumAngles = static_cast<int32_t>(f.Angles.size());
  f.NumDistances = static_cast<int32_t>(f.Distances.size());
  return f;
}

}  // namespace qv::bench
