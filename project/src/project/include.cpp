/*
 * Finds include commands in a syntax tree and turns their arguments into normalised paths. A walk
 * filters commands by name, then edge_of_command reads the arguments of those that remain. A
 * recognised command whose argument cannot be read still gives an edge, without a target, so
 * callers can tell it from a command that includes nothing.
 */
#include "project/include.hpp"

#include "project/command_name.hpp"
#include "project/paths.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

namespace quorvel::project::include {

namespace {

using syntax::Command;
using syntax::SyntaxKind;

struct TableEntry {
  std::string_view name;
  IncludeKind kind;
};

// documentclass is not listed because it gives an edge only for the subfiles class;
// edge_of_command handles it apart.
constexpr TableEntry kTable[] = {
    {"input", IncludeKind::Input},
    {"include", IncludeKind::Include},
    {"import", IncludeKind::Import},
    {"subimport", IncludeKind::Subimport},
    {"subfile", IncludeKind::Subfile},
    {"subfileinclude", IncludeKind::SubfileInclude},
    {"loadglsentries", IncludeKind::LoadGlsEntries},
};

std::optional<IncludeKind> kind_of_name(std::string_view name) {
  for (const TableEntry& entry : kTable) {
    if (entry.name == name) return entry.kind;
  }
  return std::nullopt;
}

} // namespace

// The suffix goes on before normalising: ch1 becomes ch1.tex, while fig.tikz keeps its own
// extension.
std::string tex_path(std::string_view text, Base base) {
  std::string path(text);
  if (!paths::extension(path)) path += ".tex";
  return paths::normalize_lexically(path, base);
}

bool is_subfiles_class(const tree::SyntaxNode& command) {
  const std::optional<std::string> text = Command::group_text(command, 0);
  return text && unicode::trim_white_space(*text) == "subfiles";
}

std::optional<std::pair<std::string, tree::TextRange>>
subfiles_main_file(const tree::SyntaxNode& command) {
  const std::optional<std::vector<package::OptionEntry>> options =
      package::parse_option_list(command);
  // With no option or with several, no single one can be taken as the main file.
  if (!options || options->size() != 1) return std::nullopt;
  return std::make_pair(std::string(options->front().name.view()), options->front().range);
}

std::optional<IncludeEdgeKey> edge_of_command(const tree::SyntaxNode& command, Base base) {
  const std::optional<tree::CompactString> name = Command::name(command);
  if (!name) return std::nullopt;
  if (name->view() == "documentclass") {
    if (!is_subfiles_class(command)) return std::nullopt;
    IncludeEdgeKey edge{std::nullopt, IncludeKind::SubfilesClass};
    // Without a usable option the edge is still returned, but with no target.
    if (const auto main = subfiles_main_file(command)) edge.target = tex_path(main->first, base);
    return edge;
  }
  const std::optional<IncludeKind> kind = kind_of_name(name->view());
  if (!kind) return std::nullopt;
  IncludeEdgeKey edge{std::nullopt, *kind};
  if (*kind == IncludeKind::Import || *kind == IncludeKind::Subimport) {
    const std::optional<std::string> dir = Command::group_text(command, 0);
    const std::optional<std::string> file = Command::group_text(command, 1);
    // Both groups must be readable: \import{parts}{one} gives parts/one, then parts/one.tex,
    // normalised against the base.
    if (dir && file) edge.target = tex_path(paths::join(*dir, *file), base);
    return edge;
  }
  if (const std::optional<std::string> text = Command::group_text(command, 0)) {
    edge.target = tex_path(*text, base);
  }
  return edge;
}

std::vector<IncludeEdgeKey> collect_edges(semantic::NodeWalk& walk, Base base) {
  std::vector<IncludeEdgeKey> edges;
  while (walk.next()) {
    // Only the entering visit counts, so that a command gives at most one edge.
    if (!walk.entering() || walk.kind() != SyntaxKind::COMMAND) continue;
    const std::string_view name = green_command_name(walk.green());
    // This test must let through every name that edge_of_command handles, or those edges are lost;
    // sharing kind_of_name keeps the two in step. Only a match pays for a cursor.
    if (name != "documentclass" && !kind_of_name(name)) continue;
    if (auto edge = edge_of_command(walk.cursor(), base)) edges.push_back(std::move(*edge));
  }
  return edges;
}

std::vector<IncludeEdgeKey> include_edges(const tree::SyntaxNode& root, Base base) {
  semantic::NodeWalk walk(root);
  return collect_edges(walk, base);
}

} // namespace quorvel::project::include
