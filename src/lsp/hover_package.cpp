// Hover over a package or class name in the command that loads it: the catalogue's entry.
#include "lsp/hover_targets.hpp"
#include "semantic/packages.hpp"
#include "syntax/latex/nodes.hpp"

#include <fmt/format.h>

namespace quorvel::lsp::hover_targets {

namespace {

// The public package documentation service; a package's page is below `/pkg/`.
constexpr std::string_view kDocumentationAddress = "https://texdoc.org";

// Gives the word shown after the name. No value means that the command loads neither a package nor
// a class, and package_name then skips the candidate.
std::optional<std::string_view> loaded_kind(std::string_view command) {
  if (command == "usepackage" || command == "RequirePackage") return "package";
  if (command == "documentclass" || command == "LoadClass" || command == "LoadClassWithOptions") {
    return "class";
  }
  return std::nullopt;
}

// The documentation link uses the name as written in the source, the CTAN link the entry's own
// package field, so the two may name different pages. Without that field the second link is left
// out.
std::string package_text(std::string_view name, std::string_view kind,
                         const semantic::packages::PackageEntry& entry) {
  std::string out = fmt::format("**`{}`** — {}", name, kind);
  if (!entry.description.empty()) out += fmt::format("\n\n{}", entry.description);
  out += fmt::format("\n\n[Documentation]({}/pkg/{})", kDocumentationAddress, name);
  if (entry.package) {
    out += fmt::format(" · [CTAN]({}/pkg/{})", semantic::packages::kArchiveAddress, *entry.package);
  }
  return out;
}

} // namespace

Decision package_name(const Candidates& candidates, tree::TextSize offset) {
  for (const tree::SyntaxToken& token : candidates) {
    std::optional<tree::SyntaxNode> group;
    for (const tree::SyntaxNode& ancestor : token.ancestors()) {
      if (syntax::kind_of_node(ancestor) == syntax::SyntaxKind::GROUP) {
        group = ancestor;
        break;
      }
    }
    if (!group) continue;
    const std::optional<tree::SyntaxNode> command = group->parent();
    if (!command || syntax::kind_of_node(*command) != syntax::SyntaxKind::COMMAND) continue;
    const std::optional<tree::CompactString> command_name = syntax::Command::name(*command);
    if (!command_name) continue;
    const std::optional<std::string_view> kind = loaded_kind(*command_name);
    // Only the command's first group holds the names; a cursor in a later group must not be read
    // as standing on one.
    if (!kind || syntax::Command::group(*command, 0) != group) continue;
    const auto list = syntax::Command::group_text_with_range(*command, 0);
    if (!list) continue;

    // Passing the list's start makes the ranges document offsets, comparable with the cursor. For
    // the list a,b starting at 12, a spans 12 to 13 and b 14 to 15; as both ends count, offset 13
    // picks a and 14 picks b.
    for (const semantic::SplitKey& name :
         semantic::split_keys(list->second, list->first.start(), true)) {
      if (!name.range.contains_inclusive(offset)) continue;
      const std::optional<semantic::packages::PackageEntry> entry =
          semantic::packages::lookup(name.text);
      // A name that the catalogue lacks still decides the answer, so the later kinds are not
      // tried.
      if (!entry) return Decision::answer(std::nullopt);
      return Decision::answer(HoverText{package_text(name.text, *kind, *entry), name.range});
    }
  }
  return Decision::pass();
}

} // namespace quorvel::lsp::hover_targets
