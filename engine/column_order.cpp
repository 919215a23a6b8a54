#include "column_order.h"

#include <algorithm>
#include <deque>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/connected_components.hpp>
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
  const auto color = boost::get(boost::vertex_color, g);
  const auto degree = boost::make_degree_map(g);
  auto positions = [count](const std::vector<Vertex>& order) {
    std::vector<int32_t> position(static_cast<size_t>(count) + 1, 0);
    for (size_t i = 0; i < order.size(); ++i) {
      position[order[i] + 1] = static_cast<int32_t>(i + 1);
    }
    return position;
  };

  // Each component from the pseudo-peripheral vertex the library finds.
  std::vector<Vertex> order(static_cast<size_t>(count));
  boost::cuthill_mckee_ordering(g, order.rbegin(), color, degree);
  std::vector<int32_t> best = positions(order);
  if (count < 3) return best;

  // The search for a peripheral vertex can stop across the network from the
  // best start (a grid with diagonals, say, whose corners lie at different
  // distances); each component is ordered once more from the vertex reached
  // last, the far end of its first sweep, and the smaller profile is kept.
  std::vector<int32_t> component(static_cast<size_t>(count));
  boost::connected_components(g, component.data());
  std::vector<bool> started(static_cast<size_t>(count), false);
  std::deque<Vertex> farEnds;
  for (Vertex v : order) {  // reversed: each component's far end comes first
    const auto c = static_cast<size_t>(component[v]);
    if (started[c]) continue;
    started[c] = true;
    farEnds.push_back(v);
  }
  std::vector<Vertex> again(static_cast<size_t>(count));
  boost::cuthill_mckee_ordering(g, farEnds, again.rbegin(), color, degree);
  std::vector<int32_t> second = positions(again);
  if (ProfileRowsAbove(count, edges, second) < ProfileRowsAbove(count, edges, best)) {
    best.swap(second);
  }
  return best;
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
