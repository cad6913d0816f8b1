/*
 * Works out which options a `.sty` file declares and whether that list can be taken as complete.
 * `extract_option_facts` takes the names from the model, then looks in the tree for signs that
 * more options may exist: certain commands, certain loaded packages or included files. Any one
 * sign sets `open_options`. `declares` later searches the list, relying on the order set here.
 */
#include "project/options.hpp"

#include "project/command_name.hpp"
#include "project/include.hpp"
#include "project/package.hpp"
#include "project/paths.hpp"
#include "semantic/node_walk.hpp"
#include "syntax/latex/nodes.hpp"

#include <algorithm>
#include <array>

namespace quorvel::project {

namespace {

// Names are held without the backslash, the form `green_command_name` gives, and must match in
// full, including case.
constexpr std::array<std::string_view, 17> kOpenCommands{
    "DeclareOptionX",
    "ProcessOptionsX",
    "SetupKeyvalOptions",
    "ProcessKeysOptions",
    "LoadClassWithOptions",
    "RequirePackageWithOptions",
    "DeclareBoolOption",
    "DeclareVoidOption",
    "DeclareComplementaryOption",
    "DeclareStringOption",
    "DeclareDefaultOption",
    "ProcessKeyvalOptions",
    "DeclareUnknownKeyHandler",
    "DeclareKeys",
    "ProcessKeyOptions",
    "ProcessPgfOptions",
    "ProcessPgfPackageOptions",
};

constexpr std::array<std::string_view, 6> kOptionPackages{
    "kvoptions", "kvoptions-patch", "xkeyval", "pgfopts", "options", "l3keys2e",
};

bool has_open_command(const tree::SyntaxNode& root) {
  semantic::NodeWalk walk(root);
  while (walk.next()) {
    if (!walk.entering() || walk.kind() != syntax::SyntaxKind::COMMAND) continue;
    const std::string_view name = green_command_name(walk.green());
    if (std::find(kOpenCommands.begin(), kOpenCommands.end(), name) != kOpenCommands.end()) {
      return true;
    }
  }
  return false;
}

// Compares stems, so a target of `xkeyval.sty` matches `xkeyval`. Edges without a target are
// skipped and can't open the list.
bool loads_option_package(const tree::SyntaxNode& root) {
  for (const package::PackageEdgeKey& edge : package::edge_keys(root, std::nullopt)) {
    if (!edge.target) continue;
    const std::optional<std::string_view> stem = paths::stem(*edge.target);
    if (stem &&
        std::find(kOptionPackages.begin(), kOptionPackages.end(), *stem) != kOptionPackages.end()) {
      return true;
    }
  }
  return false;
}

} // namespace

// The binary search is right only while `declared_options` is sorted by bytes, as
// `extract_option_facts` leaves it.
bool PackageOptionFacts::declares(std::string_view name) const {
  return std::binary_search(
      declared_options.begin(), declared_options.end(), name,
      [](const auto& a, const auto& b) { return std::string_view(a) < std::string_view(b); });
}

namespace options {

std::optional<PackageOptionFacts> extract_option_facts(std::string_view path,
                                                       const tree::SyntaxNode& root,
                                                       const semantic::SemanticModel& model) {
  const std::optional<std::string_view> ext = paths::extension(path);
  // The test is exact: a path without an extension, or one ending in `.STY`, gives no facts.
  if (!ext || *ext != "sty") return std::nullopt;
  PackageOptionFacts facts;
  facts.path = std::string(path);
  bool starred = false;
  // An option without a name adds nothing to the list but marks it as open. Declaring `b`, `a`,
  // `b` leaves `a`, `b` after the sort and `unique` below.
  for (const semantic::DeclaredOption& option : model.declared_options) {
    if (option.name) {
      facts.declared_options.push_back(*option.name);
    } else {
      starred = true;
    }
  }
  std::sort(facts.declared_options.begin(), facts.declared_options.end());
  facts.declared_options.erase(
      std::unique(facts.declared_options.begin(), facts.declared_options.end()),
      facts.declared_options.end());
  // The tests run from cheap to costly and stop at the first that holds. An included file counts
  // because options declared in it would be absent from this model's list.
  facts.open_options = starred || has_open_command(root) || loads_option_package(root) ||
                       !include::include_edges(root, std::nullopt).empty();
  return facts;
}

} // namespace options

} // namespace quorvel::project
