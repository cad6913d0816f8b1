#include "bib/linter/rules/support.hpp"

namespace quorvel::bib::linter::rules {

Finding make_finding(const BibLintRule& rule, std::size_t start, std::size_t end,
                     std::string message) {
  Finding finding;
  finding.message = std::move(message);
  finding.rule = rule.id();
  finding.start = start;
  finding.end = end;
  finding.severity = rule.severity();
  return finding;
}

std::vector<SyntaxNode> field_children(const SyntaxNode& entry) {
  std::vector<SyntaxNode> fields;
  for (const SyntaxNode& child : entry.children()) {
    if (kind_of(child) == SyntaxKind::FIELD) fields.push_back(child);
  }
  return fields;
}

tree::TextRange field_name_range(const SyntaxNode& field) {
  if (const auto name = bib::syntax::Field::name_node(field)) return name->text_range();
  return field.text_range();
}

} // namespace quorvel::bib::linter::rules
