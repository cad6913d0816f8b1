// undefined-string: a macro that a value uses and nothing in the file defines.
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/linter/rules/support.hpp"

#include <array>
#include <fmt/format.h>

namespace quorvel::bib::linter::rules {

namespace {

constexpr std::string_view kUndefinedStringDescription =
    "Flag an `@string` macro used in a field value but defined nowhere in the file (the twelve "
    "month macros `jan`..`dec` are predefined). Usually a typo'd macro name or a missing "
    "`@string` definition; BibTeX errors on it at build time. In a multi-file bibliography the "
    "definition may live in another `.bib`, so a use resolved there is a false positive -- "
    "cross-file `@string` resolution is not modeled yet. Report-only: the fix (define the macro "
    "or correct the name) is a meaning-level edit left to the author.";

// The only definition is `cup`, so the use of `cpu` in `publisher` finds no match and yields one
// finding, placed on `cpu`.
constexpr std::array kUndefinedStringExamples{
    RuleExample{"A typo'd macro name (`cpu` for `cup`):",
                "@string{cup = {Cambridge University Press}}\n"
                "@book{key, title = {Draft}, publisher = cpu}\n"},
};

class UndefinedString final : public BibLintRule {
public:
  // Has to equal this rule's id in `bib_rule_table`, and suppression directives are matched
  // against it exactly.
  std::string_view id() const override { return "undefined-string"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kUndefinedStringDescription; }
  std::span<const RuleExample> examples() const override { return kUndefinedStringExamples; }

  // Works from the macro uses the semantic model has gathered, so the rule needs no node kinds and
  // never walks the tree itself.
  void check_file(const BibLintContext& context, std::vector<Finding>& out) const override {
    for (const semantic::MacroUse& use : context.model.macro_uses) {
      // The model has already decided whether a use is resolved. There is no month list here, so
      // `jan`..`dec` stay unreported only if the model marks them defined.
      if (use.defined) continue;
      // Nothing is merged by name: two undefined uses of one macro in the model's list give two
      // findings.
      out.push_back(
          make_finding(*this, use.range,
                       fmt::format("`@string` macro `{}` is used but never defined", use.name)));
    }
  }
};

} // namespace

std::unique_ptr<BibLintRule> make_undefined_string() {
  return std::make_unique<UndefinedString>();
}

} // namespace quorvel::bib::linter::rules
