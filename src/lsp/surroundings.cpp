#include "lsp/surroundings.hpp"

#include "commands/parse_source.hpp"
#include "incremental/package_parse.hpp"
#include "project/graph.hpp"
#include "project/includer_scan.hpp"
#include "project/paths.hpp"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::lsp {

namespace {

// The signatures in scope of the documents that include the file, over any number of levels
// (a part that a main document includes may include the chapter), nearer ones winning.
semantic::SignatureDb includer_signatures(const incremental::Snapshot& snapshot,
                                          const std::string& path) {
  // Far more levels than a real document has; a cycle ends at files already seen.
  constexpr std::size_t kMostIncluders = 64;
  const project::graph::IncludeGraph& graph = snapshot.project_graph();
  const std::string normal = incremental::IncrementalDb::normalize_path(path);
  std::vector<std::string> includers;
  std::set<std::string> seen{project::paths::key(normal)};
  std::vector<std::string> frontier{normal};
  for (std::size_t next = 0; next < frontier.size() && includers.size() < kMostIncluders; ++next) {
    const std::vector<std::string>* sources = graph.included_by.find(frontier[next]);
    if (sources == nullptr) continue;
    for (const std::string& source : *sources) {
      if (!seen.insert(project::paths::key(source)).second) continue;
      includers.push_back(source);
      frontier.push_back(source);
    }
  }
  semantic::SignatureDb out;
  for (auto it = includers.rbegin(); it != includers.rend(); ++it) {
    semantic::SignatureDb::extend(out, snapshot.scope_signatures(*it));
  }
  return out;
}

} // namespace

Surroundings read_with_surroundings(const incremental::Snapshot& snapshot,
                                    const incremental::LatexFacts& facts) {
  Surroundings out{snapshot.scope_signatures(facts.path), std::nullopt};
  if (!facts.text) return out;
  const std::string& text = *facts.text;
  const semantic::SignatureDb* const layers[] = {&out.scope};
  if (project::includer_scan::names_unknown_environment(text, layers)) {
    semantic::SignatureDb around = includer_signatures(snapshot, facts.path);
    if (!around.commands().empty() || !around.environments().empty()) {
      semantic::SignatureDb::extend(around, out.scope);
      out.scope = std::move(around);
    }
  }
  const incremental::ParsedLatex stored{facts.output, facts.own_declarations, false};
  out.reparsed =
      incremental::reparse_with_packages(text, commands::parse_flags(facts.kind), stored, out.scope,
                                         facts.signatures, snapshot.declarations());
  return out;
}

} // namespace quorvel::lsp
