#pragma once

#include "bib/linter/rule.hpp"
#include "syntax/bibtex/nodes.hpp"

#include <cstddef>
#include <string>

// What the BibTeX rules share.
namespace quorvel::bib::linter::rules {

using bib::syntax::kind_of;
using tree::SyntaxElement;
using tree::SyntaxNode;

// A finding of `rule` with its severity and no path (the driver fills it in).
Finding make_finding(const BibLintRule& rule, std::size_t start, std::size_t end,
                     std::string message);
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

} // namespace quorvel::bib::linter::rules
