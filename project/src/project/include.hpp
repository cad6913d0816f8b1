#pragma once

#include "project/package.hpp"
#include "semantic/node_walk.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The include edges of one LaTeX tree: for each `\input`, `\include`, `\import`, `\subimport`,
// `\subfile`, `\subfileinclude`, `\loadglsentries` and the `subfiles` class, which file it
// names. Pure: the tree and a base directory in, paths out; whether a target exists is decided
// by the include graph.
namespace quorvel::project::include {

enum class IncludeKind : std::uint8_t {
  Input = 0,
  Include = 1,
  Import = 2,
  Subimport = 3,
  Subfile = 4,
  SubfileInclude = 5,
  SubfilesClass = 6,
  LoadGlsEntries = 7,
};

struct IncludeEdgeKey {
  std::optional<std::string> target; // absent when the argument is not plain text
  IncludeKind kind = IncludeKind::Input;

  friend bool operator==(const IncludeEdgeKey&, const IncludeEdgeKey&) = default;
};

using Base = std::optional<std::string_view>;

// The edge of one COMMAND node, or none for a command that includes nothing.
std::optional<IncludeEdgeKey> edge_of_command(const tree::SyntaxNode& command, Base base);

// The edges of the COMMAND nodes that a preorder walk yields, in walk order.
std::vector<IncludeEdgeKey> collect_edges(semantic::NodeWalk& walk, Base base);

// The edges of every COMMAND node of a tree, in document order. Never fails.
std::vector<IncludeEdgeKey> include_edges(const tree::SyntaxNode& root, Base base);

// The target of an include argument: "tex" appended when the last part has no extension,
// then normalised lexically against the base.
std::string tex_path(std::string_view text, Base base);

// `\documentclass{subfiles}` (first group, trimmed).
bool is_subfiles_class(const tree::SyntaxNode& command);

// The main file that `\documentclass[main]{subfiles}` names: its single option and its range.
std::optional<std::pair<std::string, tree::TextRange>>
subfiles_main_file(const tree::SyntaxNode& command);

} // namespace quorvel::project::include
