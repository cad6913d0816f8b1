/*
 * Splits documents into connected components with a union-find over their positions in the sorted,
 * duplicate-free path list. Joins follow the include edges in both directions, then the root of
 * each position is turned into a group number. The same positions index paths and group_of, so the
 * list must be final before any position is used.
 */
#include "project/groups.hpp"

#include "discovery/path_components.hpp"

#include <algorithm>
#include <numeric>

namespace quorvel::project::groups {

namespace {

// Union by size with path halving.
class UnionFind {
public:
  explicit UnionFind(std::size_t n) : parent_(n), size_(n, 1) {
    std::iota(parent_.begin(), parent_.end(), std::size_t{0});
  }
  // Each step points x at its grandparent, which shortens later lookups: in the chain 3, 2, 1, 0,
  // find(3) leaves 3 pointing at 1 and returns 0.
  std::size_t find(std::size_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }
  void join(std::size_t a, std::size_t b) {
    a = find(a);
    b = find(b);
    if (a == b) return;
    // The smaller tree hangs under the larger to keep chains short; size_ is kept current for
    // roots only.
    if (size_[a] < size_[b]) std::swap(a, b);
    parent_[b] = a;
    size_[a] += size_[b];
  }

private:
  std::vector<std::size_t> parent_;
  std::vector<std::size_t> size_;
};

} // namespace

Grouping group_documents(std::vector<std::string> paths, const graph::IncludeGraph& graph) {
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    return discovery::compare_paths(a, b) < 0;
  });
  // unique drops only neighbouring duplicates, so it relies on the sort above.
  paths.erase(std::unique(paths.begin(), paths.end(),
                          [](const std::string& a, const std::string& b) {
                            return discovery::paths_equal(a, b);
                          }),
              paths.end());
  Grouping out;
  PathMap<std::size_t> index;
  for (std::size_t i = 0; i < paths.size(); ++i)
    index.insert_or_assign(paths[i], i);
  UnionFind sets(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (const auto* edges = graph.edges.find(paths[i])) {
      for (const graph::GraphEdge& edge : *edges) {
        if (!edge.target) continue;
        // A target that is not among the documents joins nothing.
        if (const std::size_t* other = index.find(*edge.target)) sets.join(i, *other);
      }
    }
    if (const auto* sources = graph.included_by.find(paths[i])) {
      for (const std::string& source : *sources) {
        if (const std::size_t* other = index.find(source)) sets.join(i, *other);
      }
    }
  }
  std::vector<std::size_t> number(paths.size(), SIZE_MAX);
  out.group_of.resize(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::size_t root = sets.find(i);
    // A root gets its number at its first member: for a, b, c with a and c joined, the groups are
    // 0, 1, 0.
    if (number[root] == SIZE_MAX) number[root] = out.group_count++;
    out.group_of[i] = number[root];
    out.document_groups.insert_or_assign(paths[i], number[root]);
  }
  out.paths = std::move(paths);
  return out;
}

std::vector<std::string> members(const Grouping& grouping, std::size_t group) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < grouping.paths.size(); ++i) {
    if (grouping.group_of[i] == group) out.push_back(grouping.paths[i]);
  }
  return out;
}

} // namespace quorvel::project::groups
