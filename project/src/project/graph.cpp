/*
 * Turns per-file edge facts into lookup tables for both directions, and walks the package table
 * depth first. Each builder collects the keys of all input paths before it resolves a target, so a
 * file may point at one that comes later in the list.
 */
#include "project/graph.hpp"

#include <unordered_set>

namespace quorvel::project::graph {

IncludeGraph build_include_graph(const std::vector<IncludeFacts>& files) {
  std::unordered_set<std::string> known;
  for (const auto& [path, keys] : files)
    known.insert(paths::key(path));
  IncludeGraph graph;
  for (const auto& [source, keys] : files) {
    std::vector<GraphEdge> list;
    for (const include::IncludeEdgeKey& key : keys) {
      const auto kind = static_cast<std::uint8_t>(key.kind);
      // Both sides are compared through paths::key. A file that includes the same target twice is
      // listed twice in included_by.
      if (key.target && known.contains(paths::key(*key.target))) {
        list.push_back({source, key.target, kind});
        graph.included_by[*key.target].push_back(source);
      } else {
        graph.unresolved.push_back({source, key.target, kind});
      }
    }
    graph.edges.insert_or_assign(source, std::move(list));
  }
  return graph;
}

PackageGraph build_package_graph(const std::vector<PackageFacts>& files) {
  std::unordered_set<std::string> known;
  for (const auto& [path, keys] : files)
    known.insert(paths::key(path));
  PackageGraph graph;
  for (const auto& [source, keys] : files) {
    std::vector<GraphEdge> list;
    for (const package::PackageEdgeKey& key : keys) {
      if (!key.target) continue;
      std::optional<std::string> target;
      // The exact file wins; its .dtx is tried only when that file is not an input, and the edge
      // and loaded_by then name the .dtx.
      if (known.contains(paths::key(*key.target))) {
        target = key.target;
      } else if (const auto dtx = package::dtx_source_for(*key.target);
                 dtx && known.contains(paths::key(*dtx))) {
        target = dtx;
      }
      if (!target) continue;
      list.push_back({source, target, static_cast<std::uint8_t>(key.kind)});
      graph.loaded_by[*target].push_back(source);
    }
    graph.edges.insert_or_assign(source, std::move(list));
  }
  return graph;
}

// If a loads b and c, and b loads c, the result for a is c, b: c finishes first, then b, and a's
// own edge to c is skipped as visited.
std::vector<std::string> packages_in_scope(const PackageGraph& graph, std::string_view path) {
  // Post-order without recursion: each frame is a file and the index of its next edge.
  std::vector<std::string> result;
  std::unordered_set<std::string> visited{paths::key(path)};
  struct Frame {
    std::string path;
    std::size_t next = 0;
  };
  std::vector<Frame> stack{{std::string(path), 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    const std::vector<GraphEdge>* edges = graph.edges.find(top.path);
    if (edges && top.next < edges->size()) {
      // The index moves on before the push, because push_back may move the frames and leave top
      // dangling.
      const GraphEdge& edge = (*edges)[top.next++];
      if (edge.target && visited.insert(paths::key(*edge.target)).second) {
        stack.push_back({*edge.target, 0});
      }
      continue;
    }
    std::string done = std::move(top.path);
    stack.pop_back();
    // The last frame is the starting path, which is left out.
    if (!stack.empty()) result.push_back(std::move(done));
  }
  return result;
}

} // namespace quorvel::project::graph
