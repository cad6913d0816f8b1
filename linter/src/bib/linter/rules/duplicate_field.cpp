// duplicate-field: a field name that occurs again on the same entry.
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/linter/rules/support.hpp"
#include "unicode/lowercase.hpp"
#include "unicode/properties.hpp"

#include <array>
#include <fmt/format.h>
#include <unordered_map>

namespace quorvel::bib::linter::rules {

namespace {

constexpr std::string_view kDuplicateFieldDescription =
    "Flag a field name appearing more than once on a single entry (names compared "
    "case-insensitively). BibTeX and Biber keep only one occurrence and silently discard the "
    "rest, so a duplicate is almost always a merge or copy-paste mistake; every occurrence after "
    "the first is flagged. When the repeated value is byte-identical to the kept one, a safe "
    "autofix deletes the redundant copy; when the values differ, which one wins is "
    "engine-dependent, so the finding is report-only.";

constexpr std::array kDuplicateFieldExamples{
    RuleExample{"Two `note` fields with identical values -- deleting the redundant copy is safe:",
                "@misc{key,\n"
                "  note = {Draft},\n"
                "  note = {Draft}\n"
                "}\n"},
    RuleExample{"Differing values are report-only (which copy the engine keeps is "
                "style-dependent, so dropping either would change meaning):",
                "@misc{key,\n"
                "  note = {First draft},\n"
                "  note = {Second draft}\n"
                "}\n"},
};

// Restricts check_node to whole entries, since a repeat can only be seen by comparing the fields
// of one entry with each other.
constexpr std::array kDuplicateFieldKinds{SyntaxKind::ENTRY};

// The text of the field's value without its outer white space; nothing without a value.
std::optional<std::string> value_text(const SyntaxNode& field) {
  const std::optional<SyntaxNode> value = bib::syntax::Field::value(field);
  // A missing value stays distinct from an empty text, so that the caller can refuse to treat two
  // absent values as identical copies.
  if (!value) return std::nullopt;
  return std::string(unicode::trim_white_space(value->text()));
}

// Keeps its table of seen names local to each check_node call, so the same field name in two
// different entries is no repeat and the shared rule object stays stateless.
class DuplicateField final : public BibLintRule {
public:
  std::string_view id() const override { return "duplicate-field"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kDuplicateFieldDescription; }
  std::span<const RuleExample> examples() const override { return kDuplicateFieldExamples; }
  std::span<const SyntaxKind> kinds() const override { return kDuplicateFieldKinds; }

  void check_node(const SyntaxElement& element, const BibLintContext& /*context*/,
                  std::vector<Finding>& out) const override {
    const SyntaxNode* entry = node_of_kind(element, SyntaxKind::ENTRY);
    if (!entry) return;
    // Used only to word the message; an entry without a readable type gets the shorter form.
    const std::optional<std::string> type = bib::syntax::Entry::type_name(*entry);
    // The first occurrence of each lower-cased name, with its value text.
    std::unordered_map<std::string, std::optional<std::string>> first;
    for (const SyntaxNode& field : field_children(*entry)) {
      const std::optional<std::string> name = bib::syntax::Field::name_text(field);
      // A field without a name has nothing to compare and is neither recorded nor reported.
      if (!name) continue;
      std::optional<std::string> value = value_text(field);
      // try_emplace stores the value only for a new name; for a repeat it leaves the first value
      // in place and returns that slot in `kept`. The lower-cased key makes `Note` and `note`
      // collide, while the message below keeps the spelling of the repeat.
      const auto [kept, inserted] = first.try_emplace(unicode::lowercase_full(*name), value);
      if (inserted) continue;
      Finding finding =
          make_finding(*this, field_name_range(field),
                       type ? fmt::format("duplicate field `{}` on `{}` entry", *name, *type)
                            : fmt::format("duplicate field `{}`", *name));
      // The comparison is with the first occurrence, not the previous one. For values A, B, A the
      // second field is only reported and the third also gets a deletion; for A, B, B neither
      // repeat gets one. Both values must exist.
      if (value && kept->second && *value == *kept->second) {
        offer_deletion(finding, field, "duplicate", *name);
      }
      out.push_back(std::move(finding));
    }
  }
};

} // namespace

std::unique_ptr<BibLintRule> make_duplicate_field() {
  return std::make_unique<DuplicateField>();
}

} // namespace quorvel::bib::linter::rules
