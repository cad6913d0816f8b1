// empty-field: a field whose value holds nothing.
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/linter/rules/support.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::bib::linter::rules {

namespace {

constexpr std::string_view kEmptyFieldDescription =
    "Flag a field whose value is empty or whitespace-only (`title = {}`, `note = \"\"`). An "
    "empty field carries no data, and some styles still emit punctuation around it. The safe "
    "autofix deletes the field along with its separating comma.";

// `note` is the last of two fields here, so its fix cuts from the end of `title = {Draft}` to the
// end of `{}` and leaves the line break before the closing brace.
constexpr std::array kEmptyFieldExamples{
    RuleExample{"An empty `note` left behind by an edit:", "@misc{key,\n"
                                                           "  title = {Draft},\n"
                                                           "  note  = {}\n"
                                                           "}\n"},
};

constexpr std::array kEmptyFieldKinds{SyntaxKind::FIELD};

// A brace group or quoted part made only of its delimiters and blanks (a nested group counts as
// content, so `{{}}` is not blank).
bool is_blank_part(const SyntaxNode& part) {
  // Delimiters are not paired up: an opening brace with nothing after it is as blank as `{}`.
  for (const tree::SyntaxElement& child : part.children_with_tokens()) {
    if (child.is_node()) return false;
    switch (kind_of(child)) {
    case SyntaxKind::L_BRACE:
    case SyntaxKind::R_BRACE:
    case SyntaxKind::QUOTE:
    case SyntaxKind::WHITESPACE:
    case SyntaxKind::NEWLINE:
      break;
    default:
      return false;
    }
  }
  return true;
}

// A value is empty when no part of it holds content: `{} # ""` is empty, `{} # {A}` is not. A
// literal ends the search at once, and a value without parts counts as empty.
bool is_empty_value(const SyntaxNode& value) {
  for (const SyntaxNode& part : value.children()) {
    switch (kind_of(part)) {
    case SyntaxKind::LITERAL:
      return false;
    case SyntaxKind::BRACE_GROUP:
    case SyntaxKind::QUOTED:
      if (!is_blank_part(part)) return false;
      break;
    default: // a comment between parts
      break;
    }
  }
  return true;
}

// Tells `note =`, where a value was begun and left out, from a bare `note`.
bool has_eq(const SyntaxNode& field) {
  for (const tree::SyntaxElement& child : field.children_with_tokens()) {
    if (child.is_token() && kind_of(child) == SyntaxKind::EQ) return true;
  }
  return false;
}

class EmptyField final : public BibLintRule {
public:
  std::string_view id() const override { return "empty-field"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kEmptyFieldDescription; }
  std::span<const RuleExample> examples() const override { return kEmptyFieldExamples; }
  std::span<const SyntaxKind> kinds() const override { return kEmptyFieldKinds; }

  void check_node(const SyntaxElement& element, const BibLintContext& /*context*/,
                  std::vector<Finding>& out) const override {
    const std::optional<NamedField> field = named_field(element);
    if (!field) return;
    // There are two ways to be empty: a value without content, or no value after an `=`. A field
    // with neither value nor `=` is passed over.
    if (field->value ? !is_empty_value(*field->value) : !has_eq(field->node)) return;
    Finding finding = make_finding(*this, field->node.text_range(),
                                   fmt::format("field `{}` is empty", field->name));
    // The fix has to be set before the finding is moved into `out`. The finding is reported even
    // when no deletion can be built.
    offer_deletion(finding, field->node, "empty", field->name);
    out.push_back(std::move(finding));
  }
};

} // namespace

std::unique_ptr<BibLintRule> make_empty_field() {
  return std::make_unique<EmptyField>();
}

} // namespace quorvel::bib::linter::rules
