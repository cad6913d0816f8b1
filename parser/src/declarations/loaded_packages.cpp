/*
 * Finds package-loading commands by searching the raw text, confirms each hit in the syntax tree,
 * and adds the verbatim environments known for the packages named there. The names that were
 * really new are remembered, and at the end those that the document defines itself are taken out
 * again. This order lets the signature scan be skipped when no package contributed anything.
 */
#include "declarations/loaded_packages.hpp"

#include "semantic/define/scan_signatures.hpp"
#include "semantic/package_verbatim.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quorvel::declarations {

namespace {

using syntax::SyntaxKind;

constexpr std::string_view kLoaders[] = {"\\usepackage", "\\RequirePackage"};

// The COMMAND node whose name is the control word `word` at `at` of the text: none when the
// text there is a comment, verbatim text or a longer control word.
std::optional<tree::SyntaxNode> loading_command_at(const tree::SyntaxNode& root, std::size_t at,
                                                   std::string_view word) {
  const auto start = static_cast<tree::TextSize>(at);
  const tree::SyntaxElement element = root.covering_element(tree::TextRange(start, start + 1));
  const tree::SyntaxToken* token = element.as_token();
  if (token == nullptr || syntax::kind_of_token(*token) != SyntaxKind::CONTROL_WORD ||
      token->text() != word) {
    return std::nullopt;
  }
  const tree::SyntaxNode& parent = token->parent();
  if (syntax::kind_of_node(parent) != SyntaxKind::COMMAND) return std::nullopt;
  const std::optional<tree::CompactString> name = syntax::Command::name(parent);
  // The command's name carries no backslash, so the word is compared without its first character.
  if (!name || name->view() != word.substr(1)) return std::nullopt;
  return parent;
}

// Adds the package's environments that the set lacks, noting their names in `added`.
void add_package(std::string_view package, ParseDeclarations& declarations,
                 std::vector<tree::CompactString>& added) {
  for (const semantic::package_verbatim::Environment& environment :
       semantic::package_verbatim::environments_of(package)) {
    tree::CompactString name(environment.name);
    // An existing entry keeps its arguments and is not noted as added, so the final clean-up
    // cannot remove it.
    const bool inserted = declarations.verbatim_environments
                              .try_emplace(name, std::vector<ArgSpec>(environment.args.begin(),
                                                                      environment.args.end()))
                              .second;
    if (inserted) added.push_back(std::move(name));
  }
}

// The document's own signatures, kept in the facts (when they describe the tree) for the next
// scan of the same tree.
semantic::SignatureDb own_signatures(const tree::SyntaxNode& root, std::string_view text,
                                     semantic::define::TextFacts* facts) {
  if (facts == nullptr || !facts->describes(root)) {
    return semantic::define::scan_signatures(root, text);
  }
  // Taking moves the signatures out of the facts, so they are copied for the caller and then
  // handed back.
  std::optional<semantic::SignatureDb> own = facts->take_signatures(root);
  if (!own) own = semantic::define::scan_signatures(root, *facts);
  semantic::SignatureDb copy = *own;
  facts->keep_signatures(root, std::move(*own));
  return copy;
}

} // namespace

void add_loaded_package_environments(const tree::SyntaxNode& root, std::string_view text,
                                     ParseDeclarations& declarations,
                                     semantic::define::TextFacts* facts) {
  // Offsets found in the text are used as tree positions, which only works when both have the same
  // length.
  if (text.size() != root.text_range().len()) return;
  std::vector<tree::CompactString> added;
  for (const std::string_view word : kLoaders) {
    for (std::size_t at = text.find(word); at != std::string_view::npos;
         at = text.find(word, at + word.size())) {
      // Hits count from the start of the text, while the tree lookup wants positions that include
      // the root's own offset.
      const std::optional<tree::SyntaxNode> command =
          loading_command_at(root, at + root.offset(), word);
      if (!command) continue;
      const std::optional<std::string> names = syntax::Command::group_text(*command, 0);
      if (!names) continue;
      std::string_view rest = *names;
      while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        // Without a comma, substr takes all that remains and the next line empties the rest. A
        // list such as "a, ,b" gives a, an empty name that is skipped, and b.
        const std::string_view name = unicode::trim_white_space(rest.substr(0, comma));
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
        if (!name.empty()) add_package(name, declarations, added);
      }
    }
  }
  if (added.empty()) return;
  const semantic::SignatureDb own = own_signatures(root, text, facts);
  for (const tree::CompactString& name : added) {
    // Any definition by the document counts here, verbatim or not, but only names added above are
    // candidates.
    if (own.environment(name.view()) != nullptr) declarations.verbatim_environments.erase(name);
  }
}

} // namespace quorvel::declarations
