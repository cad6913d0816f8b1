// inert-suppression: `@comment` directives that cannot take effect where they stand.
#include "bib/linter/rules/rule_factories.hpp"
#include "bib/linter/rules/support.hpp"

#include <array>

namespace quorvel::bib::linter::rules {

namespace {

constexpr std::string_view kInertSuppressionDescription =
    "Flag a structured BibTeX suppression directive that cannot take effect: `skip` with no "
    "following entry, `on` with no matching `off`, or any `quorvel-format` directive, because "
    "the BibTeX formatter does not support format suppression. Also flag an `off` region left "
    "open at EOF; it currently suppresses through the end of the file, but the missing closer is "
    "usually accidental. Report-only: repairing the directive requires knowing the entry, "
    "boundary, or formatting policy the author intended. Inline suppressions cannot hide this "
    "meta diagnostic; use `[lint].ignore` to disable the rule deliberately.";

constexpr std::array kInertSuppressionExamples{
    RuleExample{
        "BibTeX recognizes the directive grammar, but its formatter has no suppression mechanism:",
        "@comment{quorvel-format skip-file: preserve this file}\n@book{key}\n"},
};

// Gives the message for a directive's state, as a view of a string literal that stays valid for
// the whole run. With no `default`, compilers that check switches over enums can point out a new
// state that has no case here.
std::string_view message_of(BibDirectiveState state) {
  switch (state) {
  case BibDirectiveState::SkipWithoutEntry:
    return "`skip` has no following entry, so this directive does nothing";
  case BibDirectiveState::OnWithoutOff:
    return "`on` has no matching `off`, so this directive closes no region";
  // Unlike the other reported states, this one does suppress, up to the end of the file, so the
  // message does not say that the directive does nothing.
  case BibDirectiveState::OffOpenAtEnd:
    return "`off` reaches the end of the file without a matching `on`";
  case BibDirectiveState::FormatInert:
    return "the BibTeX formatter does not support format suppression, so this directive does "
           "nothing";
  // An effective directive has no message; `check_file` skips it before asking.
  case BibDirectiveState::Effective:
    break;
  }
  return {};
}

// Works on the file as a whole: it names no syntax kinds and reads the states already worked out
// in the context's suppressions, so it walks no tree itself.
class InertSuppression final : public BibLintRule {
public:
  std::string_view id() const override { return "inert-suppression"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kInertSuppressionDescription; }
  std::span<const RuleExample> examples() const override { return kInertSuppressionExamples; }

  void check_file(const BibLintContext& context, std::vector<Finding>& out) const override {
    for (const BibDirective& directive : context.suppressions.directives) {
      if (directive.state == BibDirectiveState::Effective) continue;
      // A view does not convert by itself to the `std::string` that `make_finding` takes, hence
      // the explicit copy. The finding covers the directive's own range.
      out.push_back(make_finding(*this, directive.range, std::string(message_of(directive.state))));
    }
  }
};

} // namespace

std::unique_ptr<BibLintRule> make_inert_suppression() {
  return std::make_unique<InertSuppression>();
}

} // namespace quorvel::bib::linter::rules
