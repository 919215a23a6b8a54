#include "column_order.h"

#include <algorithm>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/cuthill_mckee_ordering.hpp>

namespace qv {

namespace {

// Each edge once, as (smaller, larger), within 1..count.
std::vector<GraphEdge> CleanEdges(int32_t count, const std::vector<GraphEdge>& edges) {
  std::vector<GraphEdge> clean;
  clean.reserve(edges.size());
  for (auto [a, b] : edges) {
    if (a == b || a < 1 || b < 1 || a > count || b > count) continue;
    clean.emplace_back(std::min(a, b), std::max(a, b));
  }
  std::sort(clean.begin(), clean.end());
  clean.erase(std::unique(clean.begin(), clean.end()), clean.end());
  return clean;
}

}  // namespace

std::vector<int32_t> ReverseCuthillMcKee(int32_t count, const std::vector<GraphEdge>& edges) {
  using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS,
                                      boost::property<boost::vertex_color_t,
                                                      boost::default_color_type>>;
  using Vertex = boost::graph_traits<Graph>::vertex_descriptor;
  count = std::max(count, 0);
  std::vector<GraphEdge> clean = CleanEdges(count, edges);
  for (GraphEdge& e : clean) {  // the graph counts its vertices from 0
    --e.first;
    --e.second;
  }
  Graph g(clean.begin(), clean.end(), static_cast<size_t>(count));
  std::vector<Vertex> order(static_cast<size_t>(count));
  boost::cuthill_mckee_ordering(g, order.rbegin(), boost::get(boost::vertex_color, g),
                                boost::make_degree_map(g));
  std::vector<int32_t> position(static_cast<size_t>(count) + 1, 0);
  for (size_t i = 0; i < order.size(); ++i) {
    position[order[i] + 1] = static_cast<int32_t>(i + 1);
  }
  return position;
}

int64_t ProfileRowsAbove(int32_t count, const std::vector<GraphEdge>& edges,
                         const std::vector<int32_t>& position) {
  count = std::max(count, 0);
  auto at = [&](int32_t v) { return position.empty() ? v : position[static_cast<size_t>(v)]; };
  // top[q]: the smallest position joined to the vertex standing at position q.
  std::vector<int32_t> top(static_cast<size_t>(count) + 1);
  for (int32_t q = 0; q <= count; ++q) top[static_cast<size_t>(q)] = q;
  for (auto [a, b] : edges) {
    if (a < 1 || b < 1 || a > count || b > count) continue;
    const int32_t qa = at(a), qb = at(b);
    int32_t& t = top[static_cast<size_t>(std::max(qa, qb))];
    t = std::min(t, std::min(qa, qb));
  }
  int64_t rows = 0;
  for (int32_t q = 1; q <= count; ++q) rows += q - top[static_cast<size_t>(q)];
  return rows;
}

}  // namespace qv
