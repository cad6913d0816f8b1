// unused-string: an `@string` macro that no value of the file uses.
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/linter/rules/support.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::bib::linter::rules {

namespace {

constexpr std::string_view kUnusedStringDescription =
    "Flag an `@string` macro defined in the file but never referenced by any field value. For "
    "the common self-contained `.bib` an unused macro is dead weight; in a multi-file "
    "bibliography it may be referenced from another `.bib`, so treat cross-file setups with care "
    "-- cross-file `@string` resolution is not modeled yet. Report-only: deleting a definition "
    "is a meaning-level edit left to the author.";

// The value repeats the macro's text in braces. That is a literal and not a reference to `cup`, so
// the definition still counts as unused.
constexpr std::array kUnusedStringExamples{
    RuleExample{"A defined macro no field value references:",
                "@string{cup = {Cambridge University Press}}\n"
                "@book{key, title = {Draft}, publisher = {Cambridge University Press}}\n"},
};

class UnusedString final : public BibLintRule {
public:
  std::string_view id() const override { return "unused-string"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kUnusedStringDescription; }
  std::span<const RuleExample> examples() const override { return kUnusedStringExamples; }

  void check_file(const BibLintContext& context, std::vector<Finding>& out) const override {
    // Computed once before the loop and kept in a local, since the loop reads both its definitions
    // and its set of used names.
    const semantic::StringUsage usage = context.model.string_usage();
    for (const semantic::StringDef& definition : usage.strings) {
      // Matching is by name alone, with no case folding here, so both sides rely on the spelling
      // the model gives them. If an unused name is listed with two definitions, both are reported.
      if (usage.used.contains(definition.name)) continue;
      // The finding sits on the definition, as an unused macro has no use to point at.
      out.push_back(make_finding(
          *this, definition.range,
          fmt::format("`@string` macro `{}` is defined but never used", definition.name)));
    }
  }
};

} // namespace

std::unique_ptr<BibLintRule> make_unused_string() {
  return std::make_unique<UnusedString>();
}

} // namespace quorvel::bib::linter::rules
