/*
 * Runs the project-wide steps on a single document by handing each a list of one. The include
 * graph comes first because labels and citations are both resolved against it. Side files add only
 * package options: their labels and includes are not read.
 */
#include "project/one_file.hpp"

namespace quorvel::project {

OneFileProject build_one_file_project(std::string_view path, const tree::SyntaxNode& root,
                                      const semantic::SemanticModel& model,
                                      const std::vector<SideFile>& side_files) {
  OneFileProject out;
  const std::string document(path);
  semantic::NodeWalk walk(root);
  std::vector<graph::IncludeFacts> includes;
  includes.emplace_back(document, include::collect_edges(walk, std::nullopt));
  out.graph = graph::build_include_graph(includes);
  const bool root_document = is_document_root(root);
  out.labels = labels::resolve(
      {{document, labels::collect_labels(model), labels::collect_refs(model), root_document}},
      out.graph);
  out.citations =
      citations::resolve({{document, citations::bibliography_resources(root, std::nullopt),
                           model.nocite_all, root_document}},
                         out.graph, {}, {});
  // A path that isn't a `.sty` file yields no facts, so for an ordinary document nothing is
  // inserted here.
  if (auto facts = options::extract_option_facts(path, root, model)) {
    out.package_options.insert(std::move(*facts));
  }
  for (const SideFile& file : side_files) {
    // `model` is dereferenced unchecked for `.sty` and other side files alike, so the caller must
    // set it on each one.
    if (auto facts = options::extract_option_facts(file.path, file.root, *file.model)) {
      out.package_options.insert(std::move(*facts));
    }
  }
  return out;
}

} // namespace quorvel::project
