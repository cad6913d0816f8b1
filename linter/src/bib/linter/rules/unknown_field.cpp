// unknown-field: a field that neither the entry's type nor the global field table knows.
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/linter/rules/support.hpp"
#include "unicode/lowercase.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::bib::linter::rules {

namespace {

constexpr std::string_view kUnknownFieldDescription =
    "Flag a field that is neither required nor optional for its entry type and carries no "
    "global field metadata -- usually a typo, or data misplaced from another entry type. "
    "BibLaTeX silently ignores fields it does not know, so the mistake otherwise vanishes "
    "without a trace. Only entry types the built-in database knows are checked. Report-only -- "
    "deleting the field would discard data.";

constexpr std::array kUnknownFieldExamples{
    RuleExample{"A typo'd field name (`pubisher` for `publisher`):", "@book{key,\n"
                                                                     "  author   = {Jane Doe},\n"
                                                                     "  title    = {A book},\n"
                                                                     "  pubisher = {Acme Press},\n"
                                                                     "  year     = 1950\n"
                                                                     "}\n"},
};

// Entries are listed rather than fields, because whether a field is allowed depends on the type of
// the entry around it.
constexpr std::array kUnknownFieldKinds{SyntaxKind::ENTRY};

// Compares names byte for byte, so the caller must pass `name` already lowercased.
bool allowed_by(const BibEntryType& type, std::string_view name) {
  for (const BibRequirement& requirement : type.required) {
    // A requirement can list several names, and a match with one of them is enough: the question
    // is whether the field may appear, not whether the requirement is met.
    for (const tree::CompactString& allowed : requirement.names)
      if (allowed == name) return true;
  }
  for (const tree::CompactString& allowed : type.optional)
    if (allowed == name) return true;
  return false;
}

class UnknownField final : public BibLintRule {
public:
  std::string_view id() const override { return "unknown-field"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kUnknownFieldDescription; }
  std::span<const RuleExample> examples() const override { return kUnknownFieldExamples; }
  std::span<const SyntaxKind> kinds() const override { return kUnknownFieldKinds; }

  void check_node(const SyntaxElement& element, const BibLintContext& context,
                  std::vector<Finding>& out) const override {
    const std::optional<KnownEntry> entry = known_entry(element, context.fields);
    // Without a known entry type there is no field list to compare with, so the whole entry is
    // skipped.
    if (!entry) return;

    for (const SyntaxNode& field : field_children(entry->node)) {
      const std::optional<std::string> name = bib::syntax::Field::name_text(field);
      // A field whose name cannot be read, as in half-typed input, gives nothing to look up.
      if (!name) continue;
      // Lookups use the lowercase form while the message keeps the author's spelling: `Pubisher`
      // is looked up as `pubisher` but reported as `Pubisher`.
      const std::string lower = unicode::lowercase_full(*name);
      // The global table is asked only when the entry type does not list the name. A field known
      // there passes on an entry of another type too, so only names missing from both places are
      // reported.
      if (allowed_by(entry->declared, lower) || context.fields.field(lower)) continue;
      out.push_back(
          make_finding(*this, field_name_range(field),
                       fmt::format("unknown field `{}` on `{}` entry", *name, entry->type)));
    }
  }
};

} // namespace

std::unique_ptr<BibLintRule> make_unknown_field() {
  return std::make_unique<UnknownField>();
}

} // namespace quorvel::bib::linter::rules
