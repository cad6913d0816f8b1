#pragma once

#include "project/graph.hpp"

#include <cstddef>
#include <string>
#include <vector>

// Documents joined along the include edges between them: the connected components of the
// include relation, numbered in path order of their first document.
namespace quorvel::project::groups {

struct Grouping {
  std::vector<std::string> paths;    // the distinct document paths, in path order
  std::vector<std::size_t> group_of; // per path above, its group number
  std::size_t group_count = 0;
  PathMap<std::size_t> document_groups;
};

Grouping group_documents(std::vector<std::string> paths, const graph::IncludeGraph& graph);

// The paths of a group's documents, in path order.
std::vector<std::string> members(const Grouping& grouping, std::size_t group);

} // namespace quorvel::project::groups
