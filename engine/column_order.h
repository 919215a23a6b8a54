// The order in which the unknowns of a network enter the profile of the normal
// matrix. Points numbered as the field work went scatter the rows of each column
// and the profile fills towards a full triangle; a fill-reducing order of the
// observation graph keeps it a band whatever numbering the user chose.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace qv {

// An undirected edge between two vertices numbered 1..count.
using GraphEdge = std::pair<int32_t, int32_t>;

// Reverse Cuthill-McKee order of the vertices 1..count. Each connected
// component is swept from a few starts (the pseudo-peripheral vertex and the
// vertices farthest from the starts before it) and keeps the sweep with the
// smallest profile, so that the order does not hang on where the search for a
// peripheral vertex began. Returns position[v] in 1..count for every vertex
// (element 0 is 0). Edges naming a vertex outside 1..count, and loops, are
// ignored.
std::vector<int32_t> ReverseCuthillMcKee(int32_t count, const std::vector<GraphEdge>& edges);

// Rows the profile holds above the diagonals of the vertices' columns when
// vertex v stands at position[v] (an empty position: the vertex's own
// number): the sum over the vertices of their position minus the smallest
// position among them and their neighbours. It ranks orders as the profile
// size does, for one unknown per vertex as for two.
int64_t ProfileRowsAbove(int32_t count, const std::vector<GraphEdge>& edges,
                         const std::vector<int32_t>& position);

}  // namespace qv
