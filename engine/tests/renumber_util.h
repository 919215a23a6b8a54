// Copies of the network fixtures with their points numbered otherwise, and the
// comparison of what a job prints for the original and for such a copy: the
// same rows, each point's rows in the place its new number gives them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace qv::renumber {

// new number of point k (k = 1..N) at element k; a random permutation.
inline std::vector<int32_t> RandomNumbering(int32_t N, unsigned seed) {
  std::vector<int32_t> number(static_cast<size_t>(N) + 1);
  std::iota(number.begin(), number.end(), 0);
  std::mt19937 rng(seed);
  std::shuffle(number.begin() + 1, number.end(), rng);
  return number;
}

// Lines without their ends (CR LF or LF).
inline std::vector<std::string> SplitText(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

inline std::string JoinText(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// Field i (from 1) of a line split at blanks and TABs, replaced by `number`
// renumbered; the rest of the line stays as it was.
inline std::string RenumberField(const std::string& line, int field,
                                 const std::vector<int32_t>& number) {
  size_t pos = 0;
  for (int f = 1;; ++f) {
    const size_t b = line.find_first_not_of(" \t", pos);
    if (b == std::string::npos) return line;
    size_t e = line.find_first_of(" \t", b);
    if (e == std::string::npos) e = line.size();
    if (f == field) {
      const int32_t old = std::stoi(line.substr(b, e - b));
      return line.substr(0, b) + std::to_string(number[static_cast<size_t>(old)]) + line.substr(e);
    }
    pos = e;
  }
}

// Renumbers the given fields of `count` lines from `first`.
inline void RenumberLines(std::vector<std::string>& lines, size_t first, int64_t count,
                          std::initializer_list<int> fields, const std::vector<int32_t>& number) {
  for (int64_t i = 0; i < count && first + i < lines.size(); ++i) {
    for (int f : fields) lines[first + i] = RenumberField(lines[first + i], f, number);
  }
}

// The N name lines from `first` put in the order of the new numbers.
inline void ReorderNames(std::vector<std::string>& lines, size_t first,
                         const std::vector<int32_t>& number) {
  const size_t N = number.size() - 1;
  std::vector<std::string> names(N);
  for (size_t k = 1; k <= N; ++k) names[number[k] - 1] = lines[first + k - 1];
  std::copy(names.begin(), names.end(), lines.begin() + static_cast<std::ptrdiff_t>(first));
}

inline std::vector<int64_t> Counts(const std::string& line) {
  std::vector<int64_t> v;
  for (size_t pos = 0;;) {
    const size_t b = line.find_first_not_of(" \t", pos);
    if (b == std::string::npos) return v;
    const size_t e = std::min(line.find_first_of(" \t", b), line.size());
    v.push_back(std::stoll(line.substr(b, e - b)));
    pos = e;
  }
}

// A levelling network or design file with its points renumbered: header
// (height differences, new points, known points), known points, names, lines,
// and the check routes of a network file in their 3-character pieces.
inline std::string RenumberLevelFile(const std::string& text, const std::vector<int32_t>& number,
                                     bool design) {
  std::vector<std::string> lines = SplitText(text);
  const std::vector<int64_t> head = Counts(lines[1]);
  const int64_t H = head[0], K = head[2], N = head[1] + head[2];
  RenumberLines(lines, 2, K, {1}, number);
  ReorderNames(lines, 2 + K, number);
  const size_t diffs = 2 + K + N;
  RenumberLines(lines, diffs, H, {2, 3}, number);
  for (size_t i = diffs + H; !design && i < lines.size(); ++i) {
    std::string& l = lines[i];
    while (!l.empty() && l.back() == ' ') l.pop_back();
    if (l.size() < 7) break;  // the routes end here
    std::string route = l.substr(0, 3);
    for (size_t p = 3; p < l.size(); p += 3) {
      char piece[8];
      std::snprintf(piece, sizeof piece, "%3d", number[std::stoi(l.substr(p, 3))]);
      route += piece;
    }
    l = route;
  }
  return JoinText(lines);
}

// A horizontal network or design file with its points renumbered: header
// (angles, distances, azimuths, new points, known points), accuracy line,
// known points, names, angles, distances, azimuths.
inline std::string RenumberPlanFile(const std::string& text, const std::vector<int32_t>& number) {
  std::vector<std::string> lines = SplitText(text);
  const std::vector<int64_t> head = Counts(lines[1]);
  const int64_t A = head[0], D = head[1], Z = head[2], K = head[4], N = head[3] + head[4];
  RenumberLines(lines, 3, K, {1}, number);
  ReorderNames(lines, 3 + K, number);
  const size_t angles = 3 + K + N;
  RenumberLines(lines, angles, A, {2, 3, 4}, number);
  RenumberLines(lines, angles + A, D, {2, 3}, number);
  RenumberLines(lines, angles + A + D, Z, {2, 3}, number);
  return JoinText(lines);
}

// An approximate-coordinates list (.XY) with its points renumbered.
inline std::string RenumberXY(const std::string& text, const std::vector<int32_t>& number) {
  std::vector<std::string> lines = SplitText(text);
  for (std::string& l : lines) {
    if (l.find_first_not_of(" \t") != std::string::npos) l = RenumberField(l, 1, number);
  }
  return JoinText(lines);
}

// The lines of a report or result list, sorted, with the running number of
// every table row and list line masked: a renumbered network prints its
// points in another order under other running numbers.
inline std::vector<std::string> MaskedRows(const std::string& text) {
  static const std::regex tableRow(R"(^( *\| *)\d+( \|))");
  static const std::regex listLine(R"(^( *)\d+( +\S))");
  std::vector<std::string> rows;
  for (const std::string& line : SplitText(text)) {
    std::string masked = std::regex_replace(line, tableRow, "$1#$2");
    masked = std::regex_replace(masked, listLine, "$1#$2");
    rows.push_back(masked);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The rows of `got` and `expected` agree; those that do not are listed.
inline void ExpectSameRows(const std::string& got, const std::string& expected) {
  const std::vector<std::string> a = MaskedRows(got), b = MaskedRows(expected);
  std::vector<std::string> onlyGot, onlyExpected;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyGot));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyExpected));
  EXPECT_TRUE(onlyGot.empty() && onlyExpected.empty())
      << "rows printed only for the renumbered copy:\n"
      << ::testing::PrintToString(onlyGot) << "\nrows printed only for the original:\n"
      << ::testing::PrintToString(onlyExpected);
}

}  // namespace qv::renumber
