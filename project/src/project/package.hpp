#pragma once

#include "tree/compact_string.hpp"
#include "tree/cursor.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which packages and classes a tree loads (`\usepackage`, `\RequirePackage`, `\documentclass`,
// `\LoadClass`, `\LoadClassWithOptions`), as paths of `.sty` and `.cls` files, and the option
// lists of such commands. Pure functions of the tree and a base directory.
namespace quorvel::project::package {

enum class PackageEdgeKind : std::uint8_t {
  UsePackage = 0,
  RequirePackage = 1,
  DocumentClass = 2,
  LoadClass = 3,
  LoadClassWithOptions = 4,
};

inline bool is_class_kind(PackageEdgeKind kind) {
  return kind == PackageEdgeKind::DocumentClass || kind == PackageEdgeKind::LoadClass ||
         kind == PackageEdgeKind::LoadClassWithOptions;
}

struct PackageEdge {
  std::optional<std::string> target; // absent when the name cannot be read
  tree::TextRange range;             // the whole command
  PackageEdgeKind kind = PackageEdgeKind::UsePackage;
};

struct PackageEdgeKey {
  std::optional<std::string> target;
  PackageEdgeKind kind = PackageEdgeKind::UsePackage;

  friend bool operator==(const PackageEdgeKey&, const PackageEdgeKey&) = default;
};

struct OptionEntry {
  tree::CompactString name; // trimmed
  tree::TextRange range;    // of the trimmed text
};

using Base = std::optional<std::string_view>;

// The edges of one command: none for other commands, one per package name otherwise.
std::vector<PackageEdge> command_edges(const tree::SyntaxNode& command, Base base);

// The edges of every COMMAND node of a tree in document order.
std::vector<PackageEdge> edge_iter(const tree::SyntaxNode& root, Base base);
std::vector<PackageEdgeKey> edge_keys(const tree::SyntaxNode& root, Base base);

// `edge_keys` of a tree parsed from `text` (the root's text, byte for byte), found from the
// text: only the commands whose name appears after a backslash in it are looked up in the
// tree, instead of walking every node. A text that names none of these commands costs one
// search for backslashes.
std::vector<PackageEdgeKey> edge_keys_in_text(const tree::SyntaxNode& root, std::string_view text,
                                              Base base);

// The file a package or class name names: the default extension appended when the last part has
// none, then joined onto the base unless absolute. Not normalised.
std::string package_file_name(std::string_view name, std::string_view default_extension, Base base);

// The `.dtx` source of a `.sty` or `.cls` path.
std::optional<std::string> dtx_source_for(std::string_view path);

// The options of the command's first optional argument; none without one, or when it holds
// anything but tokens.
std::optional<std::vector<OptionEntry>> parse_option_list(const tree::SyntaxNode& command);

// Splits a comma-separated list of names, trimmed, empty ones left out.
std::vector<std::string_view> split_names(std::string_view text);

} // namespace quorvel::project::package
