// [pvv] of a weighted linear least-squares fit, computed apart from the
// program's solver: the weighted observations are projected off the span of the
// weighted columns, made orthonormal by modified Gram-Schmidt (no normal
// equations), and what is left is squared and summed.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace qv::test {

// rows[i] holds the coefficients of observation i, l[i] its value, w[i] its weight.
inline double WeightedResidualSquares(const std::vector<std::vector<double>>& rows,
                                      const std::vector<double>& l, const std::vector<double>& w) {
  const size_t m = rows.size(), u = rows.empty() ? 0 : rows[0].size();
  std::vector<std::vector<double>> columns(u, std::vector<double>(m));
  std::vector<double> rest(m);
  for (size_t i = 0; i < m; ++i) {
    const double root = std::sqrt(w[i]);
    for (size_t c = 0; c < u; ++c) columns[c][i] = root * rows[i][c];
    rest[i] = root * l[i];
  }
  const auto dot = [m](const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (size_t i = 0; i < m; ++i) s += a[i] * b[i];
    return s;
  };
  for (size_t c = 0; c < u; ++c) {
    for (size_t p = 0; p < c; ++p) {
      const double along = dot(columns[p], columns[c]);
      for (size_t i = 0; i < m; ++i) columns[c][i] -= along * columns[p][i];
    }
    const double norm = std::sqrt(dot(columns[c], columns[c]));
    for (size_t i = 0; i < m; ++i) columns[c][i] /= norm;
    const double along = dot(columns[c], rest);
    for (size_t i = 0; i < m; ++i) rest[i] -= along * columns[c][i];
  }
  return dot(rest, rest);
}

}  // namespace qv::test
