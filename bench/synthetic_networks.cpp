/*
 * Builds the text of synthetic data files for the benchmarks: a levelling grid, and parallel
 * traverses joined by tie sides with a separate .XY list of approximate coordinates. Each
 * generator lays out points by their place in the network. It then writes every observation under
 * the file number that FileNumbers gives that place, so the same network can be numbered row by
 * row or shuffled. NameLines inverts that numbering so that names still follow the place. All
 * random draws come from fixed-seed generators, so repeated calls with the same arguments give the
 * same text.
 */
#include "synthetic_networks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace qvbench {

namespace {

// File number of each point 1..N (element 0 unused): its own index, or a
// shuffle of 1..N.
std::vector<int> FileNumbers(int N, Numbering numbering) {
  // number[p] starts as p, with element 0 as 0.
  std::vector<int> number(static_cast<size_t>(N) + 1);
  std::iota(number.begin(), number.end(), 0);
  if (numbering == Numbering::Random) {
    // The shuffle starts at index 1 so element 0 stays 0, and the fixed seed gives the same
    // permutation on every run.
    std::shuffle(number.begin() + 1, number.end(), std::mt19937(4711));
  }
  return number;
}

// The point-name section: line k names the point numbered k; every point is
// named after its place in the network, whatever its number.
std::string NameLines(const std::vector<int>& number) {
  std::vector<int> point(number.size());
  // Inverts the numbering: for number {0,3,1,2}, point becomes {0,2,3,1}, so the lines read P2,
  // P3, P1.
  for (size_t p = 1; p < number.size(); ++p) point[static_cast<size_t>(number[p])] = static_cast<int>(p);
  std::string out;
  for (size_t k = 1; k < point.size(); ++k) {
    out += 'P';
    out += std::to_string(point[k]);
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string LevellingGridFile(int rows, int cols, Numbering numbering, bool routes) {
  const int N = rows * cols;
  // Two differences per point: a 50 × 100 grid has N = 5000 and 10000 differences.
  const int diffs = 2 * N;
  const std::vector<int> number = FileNumbers(N, numbering);
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 0.002);
  auto point = [cols](int r, int c) { return r * cols + c + 1; };
  auto height = [cols](int p) { return 100 + 0.001 * (p % 977) + 0.0005 * (p / cols); };
  std::string lines;
  int count = 0;
  char buf[96];
  auto add = [&](int a, int b, double length) {
    ++count;
    std::snprintf(buf, sizeof buf, "%d %d %d %f %f \r\n", count, number[a], number[b],
                  height(b) - height(a) + noise(rng), length);
    lines += buf;
  };
  // The row and column edges give 2N − rows − cols differences, for example 4950 + 4900 = 9850 on
  // 50 × 100, and the loop below adds the remaining rows + cols diagonals.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (c + 1 < cols) add(point(r, c), point(r, c + 1), 1.0);
      if (r + 1 < rows) add(point(r, c), point(r + 1, c), 1.2);
    }
  }
  // Walks the rows cyclically and picks the column from the running count. It needs rows and cols
  // of at least 2, since it takes the count modulo rows − 1 and cols − 1.
  for (int r = 0; count < diffs; r = (r + 1) % (rows - 1)) {
    add(point(r, count % (cols - 1)), point(r + 1, count % (cols - 1) + 1), 1.5);
  }

  const int corners[4] = {point(0, 0), point(0, cols - 1), point(rows - 1, 0),
                          point(rows - 1, cols - 1)};
  std::string out = "Synthetic levelling grid\r\n";
  out += std::to_string(diffs) + ' ' + std::to_string(N - 4) + " 4 20\r\n";
  for (int p : corners) {
    out += std::to_string(number[p]) + ' ' + std::to_string(height(p)) + "\r\n";
  }
  out += NameLines(number);
  out += lines;
  // Each route is 40 consecutive points of row 0, starting at 1 + r % 5, so the largest is 44.
  // That is why cols must be at least 45, and why each number fits its three-character field.
  if (routes && numbering == Numbering::RowByRow && cols >= 45) {
    for (int r = 0; r < 20; ++r) {
      std::snprintf(buf, sizeof buf, "%3d", r + 1);
      std::string route = buf;
      for (int c = 0; c < 40; ++c) {
        std::snprintf(buf, sizeof buf, "%3d", point(0, 0) + c + (r % 5));
        route += buf;
      }
      out += route + "\r\n";
    }
  }
  return out;
}

PlanFiles TraverseNetworkFiles(int traverses, int perTraverse, int tieEvery, Numbering numbering) {
  std::mt19937 rng(20240611);
  std::normal_distribution<double> angleNoise(0, 2.0), sideNoise(0, 0.004), approxNoise(0, 0.5);
  // rho is the number of arc seconds in a radian.
  const double rho = 206264.806247096, pi = 3.14159265358979323846;
  const int N = traverses * perTraverse;
  const std::vector<int> number = FileNumbers(N, numbering);
  // Points in the network: traverse by traverse, along each traverse.
  auto point = [&](int t, int c) { return t * perTraverse + c + 1; };
  std::vector<double> X(N + 1), Y(N + 1);
  std::vector<bool> known(N + 1, false);
  for (int t = 0; t < traverses; ++t) {
    for (int c = 0; c < perTraverse; ++c) {
      const int p = point(t, c);
      X[p] = 2000000 + 300.0 * c + 15 * std::sin(0.9 * c + t);
      Y[p] = 500000 + 400.0 * t + 20 * std::cos(1.1 * c - t);
      // Only the two ends of each traverse are known, which gives K = 2 × traverses below.
      known[p] = c == 0 || c == perTraverse - 1;
    }
  }
  std::vector<std::vector<int>> around(N + 1);
  std::vector<std::pair<int, int>> sides;
  auto link = [&](int a, int b) {
    sides.push_back({a, b});
    around[a].push_back(b);
    around[b].push_back(a);
  };
  for (int t = 0; t < traverses; ++t) {
    for (int c = 0; c + 1 < perTraverse; ++c) link(point(t, c), point(t, c + 1));
    if (t + 1 < traverses) {
      // Tie sides start at column tieEvery and skip the last column, so they never touch a known
      // end point.
      for (int c = tieEvery; c + 1 < perTraverse; c += tieEvery) link(point(t, c), point(t + 1, c));
    }
  }
  auto az = [&](int a, int b) {
    const double v = std::atan2(Y[b] - Y[a], X[b] - X[a]);
    return v < 0 ? v + 2 * pi : v;
  };
  auto dms = [&](double a) {
    // Adding 4π before fmod maps any angle down to −4π into [0, 2π).
    a = std::fmod(a + 4 * pi, 2 * pi);
    // Whole hundredths of a second first, so that 59.996" is written as the
    // next minute, never as 60.00" (which the check rightly refuses).
    double s = std::round(a * rho * 100) / 100;
    // For s = 3723.5″ this gives d = 1, m = 2 and s = 3.50, written as "1 02 03.50".
    const int d = static_cast<int>(s / 3600);
    s -= d * 3600.0;
    const int m = static_cast<int>(s / 60);
    s -= m * 60.0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d %02d %05.2f", d, m, s);
    return std::string(buf);
  };

  std::string angles, distances, azimuths;
  int numAngles = 0, numAzimuths = 0;
  char buf[160];
  for (int p = 1; p <= N; ++p) {
    std::vector<int> n = around[p];
    // Neighbours are sorted by azimuth and one angle is written per consecutive pair. A point with
    // k neighbours gives k − 1 angles and no closing angle.
    std::sort(n.begin(), n.end(), [&](int a, int b) { return az(p, a) < az(p, b); });
    for (size_t e = 0; e + 1 < n.size(); ++e) {
      const double v = az(p, n[e + 1]) - az(p, n[e]) + angleNoise(rng) / rho;
      std::snprintf(buf, sizeof buf, "%d  %d %d %d %s\r\n", ++numAngles, number[n[e]], number[p],
                    number[n[e + 1]], dms(v).c_str());
      angles += buf;
    }
  }
  for (size_t d = 0; d < sides.size(); ++d) {
    const auto [a, b] = sides[d];
    std::snprintf(buf, sizeof buf, "%zu  %d %d %.3f\r\n", d + 1, number[a], number[b],
                  std::hypot(X[b] - X[a], Y[b] - Y[a]) + sideNoise(rng));
    distances += buf;
  }
  // One azimuth, along the first side, on every fifth traverse starting with traverse 0.
  for (int t = 0; t < traverses; t += 5) {
    const int a = point(t, 0), b = point(t, 1);
    std::snprintf(buf, sizeof buf, "%d  %d %d %s\r\n", ++numAzimuths, number[a], number[b],
                  dms(az(a, b) + angleNoise(rng) / rho).c_str());
    azimuths += buf;
  }
  // Approximate coordinates of the new points, drawn point by point in the network.
  std::vector<double> approxX(N + 1), approxY(N + 1);
  for (int p = 1; p <= N; ++p) {
    if (known[p]) continue;
    approxX[p] = X[p] + approxNoise(rng);
    approxY[p] = Y[p] + approxNoise(rng);
  }

  // Known points, names and approximate coordinates in the order of the file's numbers.
  std::vector<int> pointOf(N + 1);
  // pointOf inverts the numbering so that known points and .XY lines come out in ascending file
  // number.
  for (int p = 1; p <= N; ++p) pointOf[number[p]] = p;
  PlanFiles f;
  const int K = 2 * traverses;
  f.newPoints = N - K;
  std::snprintf(buf, sizeof buf, "%d %zu %d %d %d\r\n", numAngles, sides.size(), numAzimuths,
                f.newPoints, K);
  f.data = "Synthetic traverses\r\n";
  f.data += buf;
  f.data += "2 0.3 0.2 1\r\n";
  for (int k = 1; k <= N; ++k) {
    const int p = pointOf[k];
    if (!known[p]) continue;
    std::snprintf(buf, sizeof buf, "%d %.3f %.3f\r\n", k, X[p], Y[p]);
    f.data += buf;
  }
  f.data += NameLines(number);
  f.data += angles + distances + azimuths;
  for (int k = 1; k <= N; ++k) {
    const int p = pointOf[k];
    if (known[p]) continue;
    std::snprintf(buf, sizeof buf, " %d            %.3f   %.3f   1 \r\n", k, approxX[p], approxY[p]);
    f.xy += buf;
  }
  return f;
}

}  // namespace qvbench
