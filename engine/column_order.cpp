#include "column_order.h"

#include <algorithm>
#include <deque>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/connected_components.hpp>
#include <boost/graph/cuthill_mckee_ordering.hpp>

namespace qv {

namespace {

using Graph =
    boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS,
                          boost::property<boost::vertex_color_t, boost::default_color_type>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

// Starting points tried for each component: the pseudo-peripheral vertex and
// the vertices farthest from those found before it.
constexpr int kStarts = 6;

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

// Rows above the diagonals when the vertices of `g` stand in `order`.
int64_t RowsAbove(const Graph& g, const std::vector<Vertex>& order) {
  std::vector<size_t> position(boost::num_vertices(g));
  for (size_t i = 0; i < order.size(); ++i) position[order[i]] = i;
  int64_t rows = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    size_t top = i;
    for (auto [a, end] = boost::adjacent_vertices(order[i], g); a != end; ++a) {
      top = std::min(top, position[*a]);
    }
    rows += static_cast<int64_t>(i - top);
  }
  return rows;
}

// The vertex farthest from all of `sources` (the one of smallest degree among
// equals, then the first reached); none when every vertex is a source.
bool FarthestVertex(const Graph& g, const std::vector<Vertex>& sources, Vertex& far) {
  std::vector<int32_t> distance(boost::num_vertices(g), -1);
  std::deque<Vertex> queue;
  for (Vertex s : sources) {
    distance[s] = 0;
    queue.push_back(s);
  }
  bool found = false;
  while (!queue.empty()) {
    const Vertex v = queue.front();
    queue.pop_front();
    if (distance[v] > 0 &&
        (!found || distance[v] > distance[far] ||
         (distance[v] == distance[far] && boost::degree(v, g) < boost::degree(far, g)))) {
      far = v;
      found = true;
    }
    for (auto [a, end] = boost::adjacent_vertices(v, g); a != end; ++a) {
      if (distance[*a] < 0) {
        distance[*a] = distance[v] + 1;
        queue.push_back(*a);
      }
    }
  }
  return found;
}

// Cuthill-McKee order of one connected graph from the start that gives the
// smallest profile. The pseudo-peripheral vertex that Boost finds depends on
// where its search begins, and can stop far from the best start (a grid with
// some diagonals, numbered row by row, loses half its profile so); the
// farthest vertices from the starts tried so far reach the other extremities
// of the network whatever its numbering.
std::vector<Vertex> BestCuthillMcKee(Graph& g) {
  const size_t n = boost::num_vertices(g);
  const auto color = boost::get(boost::vertex_color, g);
  const auto degree = boost::make_degree_map(g);
  std::vector<Vertex> starts = {boost::find_starting_node(g, Vertex{0}, color, degree)};
  for (int k = 1; k < kStarts && n > 2; ++k) {
    Vertex far = 0;
    if (!FarthestVertex(g, starts, far)) break;
    starts.push_back(far);
  }
  std::vector<Vertex> best, order(n);
  int64_t bestRows = 0;
  for (Vertex s : starts) {
    boost::cuthill_mckee_ordering(g, s, order.begin(), color, degree);
    std::reverse(order.begin(), order.end());
    const int64_t rows = RowsAbove(g, order);
    if (best.empty() || rows < bestRows) {
      best.swap(order);
      order.resize(n);
      bestRows = rows;
    }
  }
  return best;
}

}  // namespace

std::vector<int32_t> ReverseCuthillMcKee(int32_t count, const std::vector<GraphEdge>& edges) {
  count = std::max(count, 0);
  std::vector<GraphEdge> clean = CleanEdges(count, edges);
  for (GraphEdge& e : clean) {  // the graph counts its vertices from 0
    --e.first;
    --e.second;
  }
  const Graph g(clean.begin(), clean.end(), static_cast<size_t>(count));
  std::vector<int32_t> component(static_cast<size_t>(count));
  const int32_t components =
      count > 0 ? static_cast<int32_t>(boost::connected_components(g, component.data())) : 0;

  // Each component ordered on its own graph (so that every search stays as
  // small as its component), one after the other in the order of their
  // lowest vertices.
  std::vector<std::vector<Vertex>> members(static_cast<size_t>(components));
  for (int32_t v = 0; v < count; ++v) {
    members[static_cast<size_t>(component[static_cast<size_t>(v)])].push_back(
        static_cast<Vertex>(v));
  }
  std::vector<size_t> local(static_cast<size_t>(count));
  std::vector<std::vector<GraphEdge>> inside(static_cast<size_t>(components));
  for (const auto& m : members) {
    for (size_t i = 0; i < m.size(); ++i) local[m[i]] = i;
  }
  for (auto [a, b] : clean) {
    inside[static_cast<size_t>(component[static_cast<size_t>(a)])].emplace_back(
        static_cast<int32_t>(local[static_cast<size_t>(a)]),
        static_cast<int32_t>(local[static_cast<size_t>(b)]));
  }

  std::vector<int32_t> position(static_cast<size_t>(count) + 1, 0);
  int32_t next = 1;
  for (size_t c = 0; c < members.size(); ++c) {
    Graph part(inside[c].begin(), inside[c].end(), members[c].size());
    for (Vertex v : BestCuthillMcKee(part)) position[members[c][v] + 1] = next++;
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
