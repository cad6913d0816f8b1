// dash-length: a hyphen or em dash in a number range, an en dash between words.
#include "linter/rules/context_tests.hpp"
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kDashLengthDescription = R"(
LaTeX sets a hyphen from `-`, an en dash from `--` and an em dash from `---`. A number range
takes an en dash, so `5-10` or `5---10` is reported with an unsafe fix to `--`. An en dash
between two lowercase words is reported without a fix (a hyphen or an em dash may be meant),
unless an uppercase first letter on either side marks joined proper names (`Newton--Raphson`).

Only a single dash run inside one word, with something on both sides, is inspected. Dates,
spaced dashes, option flags, column spans of table rule commands, key arguments, overlay
specifications (`\item<1-2>`, `\begin{onlyenv}<2-3>`), comments, verbatim and math are left
alone. The rule is off by default; enable it with `select`.
)";

constexpr std::array kDashLengthExamples{
    RuleExample{"A hyphen where a number range wants an en dash:",
                "See pages 5-10 for the proof.\n"},
    RuleExample{"An en dash between words (ambiguous, so reported without a fix):",
                "A well--known result.\n"},
};

// `\item<1-2>` or `\begin{onlyenv}<2-3>`: the dash run [i, j) sits inside `<...>` that follows
// a command or an environment's \begin.
bool is_overlay(const SyntaxToken& word, std::string_view t, std::size_t i, std::size_t j) {
  // Searches backwards from the dash for the nearest `<`. In `<1-2>` the dash run is [2, 3),
  // `open` is 0 and `close` is 4.
  const std::size_t open = t.rfind('<', i);
  if (open == std::string_view::npos) return false;
  // A `>` between the `<` and the dash means that the brackets closed before it, as in `<1>a-b`,
  // so the dash is outside them.
  if (t.substr(open, i - open).find('>') != std::string_view::npos) return false;
  const std::size_t close = t.find('>', j);
  if (close == std::string_view::npos) return false;
  if (t.substr(j, close - j).find('<') != std::string_view::npos) return false;
  const std::optional<SyntaxElement> before = word.prev_sibling_or_token();
  // The command must be the immediate sibling; white space between `\item` and `<` makes this test
  // fail.
  if (before && is_node_of(*before, SyntaxKind::COMMAND)) return true;
  const tree::TextSize start = word.offset();
  for (std::optional<SyntaxNode> up = word.parent(); up; up = up->parent()) {
    if (kind_of(*up) != SyntaxKind::ENVIRONMENT) continue;
    const std::optional<SyntaxNode> begin = syntax::first_begin(*up);
    // After `\begin{onlyenv}` there is no command sibling to find, so the word's start is compared
    // with the end of the begin node of each enclosing environment. Equality means that nothing
    // stands between them.
    if (begin && begin->text_range().end() == start) return true;
  }
  return false;
}

class DashLength final : public LintRule {
public:
  std::string_view id() const override { return "dash-length"; }
  Severity severity() const override { return Severity::Warning; }
  bool default_enabled() const override { return false; }
  std::string_view description() const override { return kDashLengthDescription; }
  std::span<const RuleExample> examples() const override { return kDashLengthExamples; }
  std::span<const SyntaxKind> kinds() const override { return kDashLengthKinds; }
  bool fixable() const override { return true; }

  // Applies the first two refusals of `check_node` to the raw text: no hyphen at all, or one at
  // the start, as in `-v` or a spaced dash. If `check_node` learns to report such words, this test
  // has to change with it.
  bool may_report(const tree::GreenElement& element, const tree::GreenNode&) const override {
    if (!element.is_token()) return false;
    const std::size_t i = element.as_token()->text().find('-');
    return i != std::string_view::npos && i != 0;
  }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_token()) return;
    const SyntaxToken& word = element.token();
    const std::string_view t = word.text();
    const std::size_t i = t.find('-');
    if (i == std::string_view::npos || i == 0) return;
    const std::size_t s = word.offset();
    std::size_t j = i;
    // Extends the run so that [i, j) covers all consecutive hyphens: `5---10` gives i = 1 and j =
    // 4.
    while (j < t.size() && t[j] == '-')
      ++j;
    // Refuses a trailing run and a second run later in the word, so a date such as `2020-01-02`
    // gives no finding.
    if (j == t.size() || t.find('-', j) != std::string_view::npos) return;
    // The tests on the word's own text come first, as they are cheaper than the context tests that
    // climb the tree.
    if (!in_text(context, s)) return;
    if (is_overlay(word, t, i, j)) return;
    if (in_rule_command_argument(element) || in_key_argument(element, context) ||
        in_texttt_argument(element) || in_picture_environment(element) ||
        in_pgfmath_argument(element)) {
      return;
    }
    // The characters on each side are taken as whole code points, so an accented letter next to
    // the dash is not mistaken for an ASCII one.
    const char32_t a = last_char(t.substr(0, i));
    const char32_t b = first_char(t.substr(j));
    const std::size_t run = j - i;
    // In `5-10` the neighbours are `5` and `1` and the run is 1, so the range [s + 1, s + 2) is
    // replaced with `--`. A run of 2 is already an en dash and ends the check.
    if (is_ascii_digit(a) && is_ascii_digit(b)) {
      if (run == 2) return;
      Finding finding =
          make_finding(*this, s + i, s + j,
                       std::string(run == 1 ? "hyphen" : "em dash") +
                           " between numbers; use an en dash `--` for a number range");
      finding.fix = Fix::replace_unsafe(s + i, s + j, "--", "Replace with an en dash `--`");
      out.push_back(std::move(finding));
      return;
    }
    // A single hyphen and a run of three between letters are both accepted, as is a digit on one
    // side and a letter on the other.
    if (is_ascii_letter(a) && is_ascii_letter(b) && run == 2) {
      // The left side is judged by the first character of the whole word, not by the letter next
      // to the dash: `Newton--like` is silent because of the `N`, while `well--known` is reported.
      if (is_ascii_upper(first_char(t)) || is_ascii_upper(b)) return;
      out.push_back(make_finding(*this, s + i, s + j,
                                 "en dash `--` between words; use a hyphen `-` for a compound or "
                                 "an em dash `---` for a break"));
    }
  }

private:
  static constexpr std::array kDashLengthKinds{SyntaxKind::WORD};
};

} // namespace

std::unique_ptr<LintRule> make_dash_length() {
  return std::make_unique<DashLength>();
}

} // namespace quorvel::linter::rules
