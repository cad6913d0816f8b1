/*
 * Turns the package and class loading commands of a syntax tree into edges that name `.sty` and
 * `.cls` files, and reads the option lists of commands. command_edges does the work for one
 * command; edge_iter feeds it by walking the tree, edge_keys_in_text by searching the text for
 * backslashes, and the two have to agree on both the edges and their order. A loading command
 * whose name cannot be read still yields an edge, with no target. Nothing is kept between calls
 * and the disk is not consulted.
 */
#include "project/package.hpp"

#include "project/command_name.hpp"
#include "project/paths.hpp"
#include "semantic/node_walk.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <array>

namespace quorvel::project::package {

namespace {

using syntax::Command;
using syntax::SyntaxKind;

// The match is exact and expects the name without its backslash, so "usepackagex" gives none.
std::optional<PackageEdgeKind> kind_of_name(std::string_view name) {
  if (name == "usepackage") return PackageEdgeKind::UsePackage;
  if (name == "RequirePackage") return PackageEdgeKind::RequirePackage;
  if (name == "documentclass") return PackageEdgeKind::DocumentClass;
  if (name == "LoadClass") return PackageEdgeKind::LoadClass;
  if (name == "LoadClassWithOptions") return PackageEdgeKind::LoadClassWithOptions;
  return std::nullopt;
}

// `\usepackage\string...`: the name is not loaded but printed.
bool followed_by_string(const tree::SyntaxNode& command) {
  // The first child is stepped over whatever its kind; the search is about what comes after it.
  bool first = true;
  for (const tree::SyntaxElement& element : command.children_with_tokens()) {
    if (first) {
      first = false;
      continue;
    }
    const SyntaxKind kind = syntax::kind_of(element);
    if (kind == SyntaxKind::COMMENT || kind == SyntaxKind::WHITESPACE ||
        kind == SyntaxKind::NEWLINE) {
      continue;
    }
    // The first element that is neither white space nor a comment decides, so a `\string` further
    // along does not count.
    return kind == SyntaxKind::CONTROL_WORD && element.as_token()->text() == "\\string";
  }
  return false;
}

// The names of `kind_of_name` that a text's control word may have, with the prefix they share
// at most: "LoadClass" is found at the start of "LoadClassWithOptions".
constexpr std::array<std::string_view, 4> kNameStarts{"usepackage", "RequirePackage",
                                                      "documentclass", "LoadClass"};

// A cheap prefix filter that may say yes too often: "usepackagex" passes here and is turned down
// later by kind_of_name. It must not say no to a name that kind_of_name accepts, so a new name
// there needs a matching start in kNameStarts.
bool name_starts_at(std::string_view text, std::size_t at) {
  const std::string_view rest = text.substr(at);
  for (const std::string_view start : kNameStarts) {
    if (rest.starts_with(start)) return true;
  }
  return false;
}

// The COMMAND node whose name is the control word covering `at`, when that control word is the
// first one among the node's children (the name that `green_command_name` reads).
std::optional<tree::SyntaxNode> command_named_at(const tree::SyntaxNode& root, tree::TextSize at) {
  // The range is the single byte at `at`, the backslash, so the smallest element covering it is
  // the token holding that byte. A backslash inside a comment leads to a token of another kind and
  // is rejected below.
  const tree::SyntaxElement element = root.covering_element(tree::TextRange(at, at + 1));
  const tree::SyntaxToken* token = element.as_token();
  if (token == nullptr || syntax::kind_of_token(*token) != SyntaxKind::CONTROL_WORD) {
    return std::nullopt;
  }
  const tree::SyntaxNode& parent = token->parent();
  if (syntax::kind_of_node(parent) != SyntaxKind::COMMAND) return std::nullopt;
  const tree::GreenNode& green = parent.green();
  // An earlier control word among the siblings means that this token is not the command's name but
  // something inside the command.
  for (std::uint32_t i = 0; i < token->index(); ++i) {
    const tree::GreenElement* child = green.child(i);
    if (!child->is_node() && syntax::from_raw(child->kind()) == SyntaxKind::CONTROL_WORD) {
      return std::nullopt;
    }
  }
  return parent;
}

} // namespace

// The pieces are views into `text`, which has to outlive them. For "a, b" the passes start at 0
// and 2 and give "a" and "b"; then `at` is 5, past the size of 4, and the loop ends. An empty text
// takes one pass and gives nothing.
std::vector<std::string_view> split_names(std::string_view text) {
  std::vector<std::string_view> names;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view piece = unicode::trim_white_space(text.substr(at, comma - at));
    if (!piece.empty()) names.push_back(piece);
    at = comma + 1;
  }
  return names;
}

// With "sty" and the base "src", "foo" becomes "src/foo.sty", while "foo.tex" already has an
// extension and becomes "src/foo.tex". Without a base the file name is returned unjoined.
std::string package_file_name(std::string_view name, std::string_view default_extension,
                              Base base) {
  std::string file(name);
  if (!paths::extension(file)) {
    file += '.';
    file += default_extension;
  }
  if (!base || file.starts_with('/')) return file;
  return paths::join(*base, file);
}

// The extension is compared with its case, so "a.sty" gives "a.dtx" and "a.STY" gives none.
std::optional<std::string> dtx_source_for(std::string_view path) {
  const std::optional<std::string_view> ext = paths::extension(path);
  if (!ext || (*ext != "sty" && *ext != "cls")) return std::nullopt;
  return paths::with_extension(path, "dtx");
}

std::vector<PackageEdge> command_edges(const tree::SyntaxNode& command, Base base) {
  std::vector<PackageEdge> edges;
  const std::optional<tree::CompactString> name = Command::name(command);
  if (!name) return edges;
  const std::optional<PackageEdgeKind> kind = kind_of_name(name->view());
  if (!kind || followed_by_string(command)) return edges;
  const tree::TextRange range = command.text_range();
  const std::optional<std::string> text = Command::group_text(command, 0);
  if (!text) {
    // An edge without a target records that something is loaded here, which an empty result would
    // hide from the caller.
    edges.push_back({std::nullopt, range, *kind});
    return edges;
  }
  // A class command loads one class, so its group is taken as a single name and commas in it are
  // not separators.
  if (is_class_kind(*kind)) {
    const std::string_view trimmed = unicode::trim_white_space(*text);
    if (trimmed.empty()) {
      edges.push_back({std::nullopt, range, *kind});
    } else {
      edges.push_back({package_file_name(trimmed, "cls", base), range, *kind});
    }
    return edges;
  }
  for (const std::string_view piece : split_names(*text)) {
    // All edges of one command share the range of the whole command, not that of their own name.
    edges.push_back({package_file_name(piece, "sty", base), range, *kind});
  }
  // A group such as `{ , }` holds no name after splitting; it is reported like an unreadable one.
  if (edges.empty()) edges.push_back({std::nullopt, range, *kind});
  return edges;
}

std::vector<PackageEdge> edge_iter(const tree::SyntaxNode& root, Base base) {
  std::vector<PackageEdge> edges;
  semantic::NodeWalk walk(root);
  while (walk.next()) {
    // The walk also reports leaving a node; counting only the entering step takes each command
    // once, and an outer command before those inside it.
    if (!walk.entering() || walk.kind() != SyntaxKind::COMMAND) continue;
    if (!kind_of_name(green_command_name(walk.green()))) continue;
    for (PackageEdge& edge : command_edges(walk.cursor(), base))
      edges.push_back(std::move(edge));
  }
  return edges;
}

// Dropping the range lets the keys of two trees compare equal when an edit has only moved the
// commands.
std::vector<PackageEdgeKey> edge_keys(const tree::SyntaxNode& root, Base base) {
  std::vector<PackageEdgeKey> keys;
  for (PackageEdge& edge : edge_iter(root, base))
    keys.push_back({std::move(edge.target), edge.kind});
  return keys;
}

// Each backslash followed by a known start is looked up in the tree, the hits are put into the
// order of edge_iter, and command_edges then produces the edges. `text` must be the root's own
// text, since offsets in it are used directly as tree offsets.
std::vector<PackageEdgeKey> edge_keys_in_text(const tree::SyntaxNode& root, std::string_view text,
                                              Base base) {
  // Every name `edge_iter` accepts is a control word's text after its backslashes, so it
  // follows a backslash in the text; each such place leads to at most one command.
  struct Found {
    tree::SyntaxNode command;
    std::size_t depth;
  };
  std::vector<Found> found;
  for (std::size_t at = text.find('\\'); at != std::string_view::npos;
       at = text.find('\\', at + 1)) {
    if (!name_starts_at(text, at + 1)) continue;
    std::optional<tree::SyntaxNode> command =
        command_named_at(root, static_cast<tree::TextSize>(at));
    if (!command || !kind_of_name(green_command_name(command->green()))) continue;
    // Two commands can start at the same offset when one stands at the very front of the other;
    // the depth then tells which is the outer one.
    const std::size_t depth = command->depth();
    found.push_back({std::move(*command), depth});
  }
  // Preorder: by start, an enclosing command before the ones it holds.
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    const tree::TextSize a_start = a.command.offset();
    const tree::TextSize b_start = b.command.offset();
    return a_start != b_start ? a_start < b_start : a.depth < b.depth;
  });
  std::vector<PackageEdgeKey> keys;
  for (const Found& command : found) {
    for (PackageEdge& edge : command_edges(command.command, base))
      keys.push_back({std::move(edge.target), edge.kind});
  }
  return keys;
}

// None and an empty list differ: `[]` gives an empty list, while a missing argument or one holding
// a nested node gives none.
std::optional<std::vector<OptionEntry>> parse_option_list(const tree::SyntaxNode& command) {
  const std::optional<tree::SyntaxNode> optional = syntax::first_optional(command);
  if (!optional) return std::nullopt;
  std::vector<tree::SyntaxToken> tokens;
  for (const tree::SyntaxElement& element : optional->children_with_tokens()) {
    if (element.is_node()) return std::nullopt;
    tokens.push_back(*element.as_token());
  }
  std::vector<OptionEntry> entries;
  if (tokens.empty()) return entries;
  std::size_t first = 0;
  std::size_t last = tokens.size();
  // Each bracket is dropped only when it is there, so a list without its closing bracket is still
  // read.
  if (syntax::kind_of_token(tokens.front()) == SyntaxKind::L_BRACKET) ++first;
  if (last > first && syntax::kind_of_token(tokens.back()) == SyntaxKind::R_BRACKET) --last;
  if (first >= last) return entries;
  std::string text;
  // The tokens are adjacent siblings, so a position in the joined text plus this offset is a
  // position in the document.
  const tree::TextSize start = tokens[first].offset();
  for (std::size_t i = first; i < last; ++i)
    text += tokens[i].text();
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    const std::string_view piece = std::string_view(text).substr(at, comma - at);
    const std::string_view trimmed = unicode::trim_white_space(piece);
    if (!trimmed.empty()) {
      const auto lead = static_cast<tree::TextSize>(trimmed.data() - piece.data());
      const tree::TextSize from = start + static_cast<tree::TextSize>(at) + lead;
      entries.push_back(
          {tree::CompactString(trimmed),
           tree::TextRange(from, from + static_cast<tree::TextSize>(trimmed.size()))});
    }
    at = comma + 1;
  }
  return entries;
}

} // namespace quorvel::project::package
