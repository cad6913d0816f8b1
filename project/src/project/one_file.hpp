#pragma once

#include "model/model.hpp"
#include "project/citations.hpp"
#include "project/graph.hpp"
#include "project/labels.hpp"
#include "project/options.hpp"
#include "tree/cursor.hpp"

#include <string>
#include <string_view>
#include <vector>

// The project data of a single document with the files beside it (the live examples of the
// rule documentation): the document is its whole project.
namespace quorvel::project {

struct SideFile {
  std::string path;
  tree::SyntaxNode root;
  const semantic::SemanticModel* model = nullptr;
};

struct OneFileProject {
  graph::IncludeGraph graph;
  ResolvedLabels labels;
  ResolvedCitations citations;
  ResolvedPackageOptions package_options;
};

// No base directory: targets stay relative, as the names of the side files are.
OneFileProject build_one_file_project(std::string_view path, const tree::SyntaxNode& root,
                                      const semantic::SemanticModel& model,
                                      const std::vector<SideFile>& side_files);

} // namespace quorvel::project
