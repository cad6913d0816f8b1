#pragma once

#include "bib/linter/rule.hpp"
#include "syntax/bibtex/nodes.hpp"

#include <optional>
#include <string>
#include <string_view>

// What the BibTeX rules share.
namespace quorvel::bib::linter::rules {

using bib::syntax::kind_of;
using ::quorvel::linter::make_finding;
using tree::SyntaxElement;
using tree::SyntaxNode;

inline Finding make_finding(const BibLintRule& rule, tree::TextRange range, std::string message) {
  return make_finding(rule, range.start(), range.end(), std::move(message));
}

// The node of a walked element when it is a node of the kind.
inline const SyntaxNode* node_of_kind(const SyntaxElement& element, SyntaxKind kind) {
  const SyntaxNode* node = element.as_node();
  return node && kind_of(*node) == kind ? node : nullptr;
}

// The FIELD children of an entry, in order.
std::vector<SyntaxNode> field_children(const SyntaxNode& entry);

// The range of a field's name, or of the whole field when it has none.
tree::TextRange field_name_range(const SyntaxNode& field);

// A walked ENTRY whose type the field database knows.
struct KnownEntry {
  const SyntaxNode& node;
  std::string type; // as written
  const BibEntryType& declared;
};
std::optional<KnownEntry> known_entry(const SyntaxElement& element, const BibFieldDb& fields);

// A walked FIELD that has a name (a field with a value always has one).
struct NamedField {
  const SyntaxNode& node;
  std::string name; // as written
  std::optional<SyntaxNode> value;
};
std::optional<NamedField> named_field(const SyntaxElement& element);

// Gives the finding the safe fix that deletes `field` with its separator, described as
// "remove {what} field `{name}`".
void offer_deletion(Finding& finding, const SyntaxNode& field, std::string_view what,
                    std::string_view name);

} // namespace quorvel::bib::linter::rules
