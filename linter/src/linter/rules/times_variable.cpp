// times-variable: a letter `x` used as a multiplication sign between numbers.
#include "linter/rules/context_tests.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <algorithm>
#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kTimesVariableDescription = R"(
A word of the form digits, `x`, digits (`640x200`) sets an italic letter instead of a cross. The
unsafe fix writes `\times` in math and `$\times$` in text. Ordinary words, spaced products,
hexadecimal literals such as `0x12` and key arguments such as `\label{fig:3x3}` are left alone.
)";

constexpr std::array kTimesVariableExamples{
    RuleExample{"A literal `x` as a multiplication sign in text (fixed to `$\\times$`):",
                "A 640x200 pixel image.\n"},
    RuleExample{"The same inside math mode (fixed to `\\times`):",
                "The grid is $640x200$ cells.\n"},
};

// True for an empty text as well, so a caller must rule out empty sides first; `check_node` does
// that through the position of the `x`.
bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The test is split in two: `may_report` looks only at the text of a green token, and `check_node`
// repeats that test before adding the ones that need digits, offsets and context.
class TimesVariable final : public LintRule {
public:
  std::string_view id() const override { return "times-variable"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kTimesVariableDescription; }
  std::span<const RuleExample> examples() const override { return kTimesVariableExamples; }
  std::span<const SyntaxKind> kinds() const override { return kTimesVariableKinds; }
  bool fixable() const override { return true; }

  // This may let through too much but must not refuse a word that `check_node` would report. `axb`
  // and `0x12` pass here and are turned down later.
  bool may_report(const tree::GreenElement& element, const tree::GreenNode&) const override {
    if (!element.is_token()) return false;
    const std::string_view t = element.as_token()->text();
    const std::size_t i = t.find('x');
    return i != std::string_view::npos && i != 0 && i + 1 != t.size();
  }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_token()) return;
    const SyntaxToken& word = element.token();
    const std::string_view t = word.text();
    const std::size_t i = t.find('x');
    // An `x` at either end, as in `x200` or `640x`, has no number on one side.
    if (i == std::string_view::npos || i == 0 || i + 1 == t.size()) return;
    if (t.find('x', i + 1) != std::string_view::npos) return;
    const std::string_view left = t.substr(0, i);
    // `640x200` splits at index 3 into `640` and `200` and passes. Only a left side of exactly `0`
    // counts as a hexadecimal prefix, so `10x12` is still reported.
    if (!all_digits(left) || !all_digits(t.substr(i + 1)) || left == "0") return;
    if (in_key_argument(element, context)) return;
    const std::size_t s = word.offset();
    const semantic::DomainCode domain = domain_at(context, s);
    // Without a known domain there is no way to choose between the two replacements below.
    if (domain == semantic::DomainCode::Unspecified) return;
    // No space is needed after `\times`: the right side is a non-empty run of digits, and a digit
    // ends a control word, so `640\times200` reads correctly.
    const std::string_view replacement =
        domain == semantic::DomainCode::Math ? "\\times" : "$\\times$";
    // Only the `x` is marked and replaced, one byte wide. In `A 640x200` the word starts at 2 and
    // `i` is 3, so the range is 5 to 6 and both numbers stay untouched.
    Finding finding = make_finding(
        *this, s + i, s + i + 1,
        "literal `x` as a multiplication sign between numbers; use `\\times` for a cross");
    finding.fix = Fix::replace_unsafe(s + i, s + i + 1, replacement,
                                      "Replace `x` with `" + std::string(replacement) + "`");
    out.push_back(std::move(finding));
  }

private:
  static constexpr std::array kTimesVariableKinds{SyntaxKind::WORD};
};

} // namespace

std::unique_ptr<LintRule> make_times_variable() {
  return std::make_unique<TimesVariable>();
}

} // namespace quorvel::linter::rules
