#pragma once
// Union-find over positions 0...n-1 with path halving: joins pictures that match into groups.
// Not thread-safe: one owner at a time.

#include <cstddef>
#include <vector>

namespace zwil {

class Forest {
 public:
  explicit Forest(std::size_t n) : parent_(n) {
    for (std::size_t i = 0; i < n; ++i) parent_[i] = i;
  }
  std::size_t root(std::size_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }
  // The root of `i` stays the root of the joined set.
  void join(std::size_t i, std::size_t j) {
    const std::size_t ri = root(i);
    const std::size_t rj = root(j);
    if (ri != rj) parent_[rj] = ri;
  }

 private:
  std::vector<std::size_t> parent_;
};

}  // namespace zwil
