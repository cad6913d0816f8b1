#pragma once

#include "project/include.hpp"
#include "project/package.hpp"
#include "project/path_map.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Which file of a set includes which (the include graph) and which loads which package or
// class file of the set (the package graph). Targets resolve only against the input paths.
namespace quorvel::project::graph {

struct GraphEdge {
  std::string source;
  std::optional<std::string> target;
  std::uint8_t kind = 0; // the include or package edge kind

  friend bool operator==(const GraphEdge&, const GraphEdge&) = default;
};

struct IncludeGraph {
  // Edges whose target is absent or not an input file, in input order.
  std::vector<GraphEdge> unresolved;
  // Every input file to its resolved edges, in key order.
  PathMap<std::vector<GraphEdge>> edges;
  // Every resolved target to the sources of the edges pointing at it.
  PathMap<std::vector<std::string>> included_by;
};

struct PackageGraph {
  PathMap<std::vector<GraphEdge>> edges;
  PathMap<std::vector<std::string>> loaded_by;
};

using IncludeFacts = std::pair<std::string, std::vector<include::IncludeEdgeKey>>;
using PackageFacts = std::pair<std::string, std::vector<package::PackageEdgeKey>>;

IncludeGraph build_include_graph(const std::vector<IncludeFacts>& files);

// Unresolved package edges are dropped; a `.sty` or `.cls` target that is not an input resolves
// to the `.dtx` of the same name when that one is.
PackageGraph build_package_graph(const std::vector<PackageFacts>& files);

// The packages and classes reachable from `path` over package edges, each once and after
// everything it loads, without `path` itself. Cycles end at files already visited.
std::vector<std::string> packages_in_scope(const PackageGraph& graph, std::string_view path);

} // namespace quorvel::project::graph
