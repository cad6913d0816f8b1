// missing-required-field: a requirement of the entry's type that no field of it satisfies.
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/linter/rules/support.hpp"

#include <array>
#include <fmt/format.h>
#include <unordered_set>

namespace quorvel::bib::linter::rules {

namespace {

constexpr std::string_view kMissingRequiredFieldDescription =
    "Flag a regular entry lacking a field its type requires, per the biblatex data model. An "
    "alternation like `date` *or* `year` is satisfied by either, and classic-BibTeX aliases "
    "count (`journal` satisfies `journaltitle`). An entry type the built-in database does not "
    "know carries no signature and is never flagged, nor does an entry with a `crossref` or "
    "`xdata` field, which inherits what it lacks from the entry it names. Report-only -- field "
    "content cannot be invented.";

constexpr std::array kMissingRequiredFieldExamples{
    RuleExample{"An `@article` without its required `journaltitle`:", "@article{key,\n"
                                                                      "  author = {Jane Doe},\n"
                                                                      "  title  = {A study},\n"
                                                                      "  year   = 2020\n"
                                                                      "}\n"},
};

constexpr std::array kMissingRequiredFieldKinds{SyntaxKind::ENTRY};

// Reduces both the entry's field names and the required names to canonical form, and reports each
// requirement that has no name in common with the entry.
class MissingRequiredField final : public BibLintRule {
public:
  std::string_view id() const override { return "missing-required-field"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kMissingRequiredFieldDescription; }
  std::span<const RuleExample> examples() const override { return kMissingRequiredFieldExamples; }
  std::span<const SyntaxKind> kinds() const override { return kMissingRequiredFieldKinds; }

  void check_node(const SyntaxElement& element, const BibLintContext& context,
                  std::vector<Finding>& out) const override {
    // An entry type missing from the field database yields nothing here, so the check ends at the
    // next line for entries of unknown types.
    const std::optional<KnownEntry> entry = known_entry(element, context.fields);
    if (!entry) return;
    const std::string& type = entry->type;

    // Holds canonical names, so an alias counts for the field it stands for: `journal` meets a
    // requirement for `journaltitle`. Values are not looked at; `title = {}` counts as present.
    std::unordered_set<std::string> present;
    for (const SyntaxNode& field : field_children(entry->node)) {
      if (const auto name = bib::syntax::Field::name_text(field)) {
        present.insert(context.fields.canonical_field(*name));
      }
    }
    // An entry that refers to another one takes the fields it lacks from it (BibTeX and biber
    // both inherit through `crossref`, biber also through `xdata`), maybe from another file:
    // what it holds itself says nothing of what is missing.
    if (present.contains("crossref") || present.contains("xdata")) return;
    // The key makes a short range to mark; the whole entry is marked only when there is no key.
    // Findings for several requirements of one entry share this range.
    const auto key = bib::syntax::Entry::key(entry->node);
    const tree::TextRange range = key ? key->range : entry->node.text_range();
    // Required names go through the same conversion as the entry's, since comparing a raw name
    // with a canonical one could miss a match.
    const auto is_present = [&](const tree::CompactString& name) {
      return present.contains(context.fields.canonical_field(name.view()));
    };

    // A requirement gives at most one finding. With `author`, `title` and `year` present, a
    // requirement of `date` or `year` is met by `year`, while `journaltitle` is reported.
    for (const BibRequirement& requirement : entry->declared.required) {
      if (std::any_of(requirement.names.begin(), requirement.names.end(), is_present)) continue;
      // Exactly one name makes `front()` valid and lets the message name the field itself.
      if (!requirement.alternatives && requirement.names.size() == 1) {
        out.push_back(make_finding(*this, range,
                                   fmt::format("entry `{}` is missing required field `{}`", type,
                                               requirement.names.front().view())));
        continue;
      }
      // Joins the names for the message: `date` and `year` become "`date` or `year`". The
      // separator goes in front of every name but the first.
      std::string alternatives;
      for (const tree::CompactString& name : requirement.names) {
        if (!alternatives.empty()) alternatives += " or ";
        fmt::format_to(std::back_inserter(alternatives), "`{}`", name.view());
      }
      out.push_back(make_finding(
          *this, range,
          fmt::format("entry `{}` is missing a required field ({})", type, alternatives)));
    }
  }
};

} // namespace

std::unique_ptr<BibLintRule> make_missing_required_field() {
  return std::make_unique<MissingRequiredField>();
}

} // namespace quorvel::bib::linter::rules
