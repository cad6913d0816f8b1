/*
 * Sorts out walked syntax elements for the rules: `known_entry` and `named_field` return nothing
 * unless the element has the right kind and the parts they need, so a rule can stop on an empty
 * result. `offer_deletion` links a finding to the edit that removes its field.
 */
#include "bib/linter/rules/support.hpp"

#include "bib/linter/rules/edits.hpp"

#include <fmt/format.h>

namespace quorvel::bib::linter::rules {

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

std::optional<KnownEntry> known_entry(const SyntaxElement& element, const BibFieldDb& fields) {
  const SyntaxNode* entry = node_of_kind(element, SyntaxKind::ENTRY);
  if (!entry) return std::nullopt;
  std::optional<std::string> type = bib::syntax::Entry::type_name(*entry);
  if (!type) return std::nullopt;
  const BibEntryType* declared = fields.entry_type(*type);
  if (!declared) return std::nullopt;
  // The result refers to the element's node and the database's entry type and copies neither, so
  // it must not outlive them. The type is moved only after the lookup has used it.
  return KnownEntry{*entry, std::move(*type), *declared};
}

std::optional<NamedField> named_field(const SyntaxElement& element) {
  const SyntaxNode* field = node_of_kind(element, SyntaxKind::FIELD);
  if (!field) return std::nullopt;
  std::optional<std::string> name = bib::syntax::Field::name_text(*field);
  if (!name) return std::nullopt;
  return NamedField{*field, std::move(*name), bib::syntax::Field::value(*field)};
}

void offer_deletion(Finding& finding, const SyntaxNode& field, std::string_view what,
                    std::string_view name) {
  // Replaces the finding's fix, with nothing when no deletion can be built.
  finding.fix = edits::delete_field(field, fmt::format("remove {} field `{}`", what, name));
}

} // namespace quorvel::bib::linter::rules
