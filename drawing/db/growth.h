// How the entity arrays grow. A drawing holds a record or two per entity in
// arrays of millions; doubling them leaves up to half of each unused, so they grow
// by a quarter instead (still amortised constant time per entity added).
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

namespace qv::draw {

// Makes room for `n` elements in `v`, growing its capacity by a quarter when full.
template <typename V>
void ReserveFor(V& v, size_t n) {
  if (n <= v.capacity()) return;
  v.reserve(std::max(n, v.capacity() + v.capacity() / 4 + 16));
}

template <typename V>
void Append(V& v, typename V::value_type value) {
  ReserveFor(v, v.size() + 1);
  v.push_back(std::move(value));
}

}  // namespace qv::draw
