// missing-nonbreaking-space: a plain space before a reference or a bracketed citation.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <algorithm>
#include <array>

namespace quorvel::linter::rules {

namespace {

constexpr std::string_view kMissingNonbreakingSpaceDescription = R"(
A tie `~` belongs before a bare-number reference (`\ref`, `\eqref`, `\pageref`) or a bracketed
citation (`\cite`, `\parencite`, `\autocite`, ...), so that a line break cannot leave the number
alone at the start of a line. Both a space on the same line and a single line break are
reported; a blank line is not. The same-line case has an unsafe fix to `~`; the line-break case
only reports, because joining the lines is a reflow that the formatter owns. References that
print their own noun (`\autoref`, `\cref`) and textual citations (`\textcite`, `\citet`) are not
concerned.
)";

constexpr std::array kMissingNonbreakingSpaceExamples{
    RuleExample{"A plain space where a tie belongs before a cross-reference:",
                "see Figure \\ref{fig:plot}\n"},
};

// Names are compared whole, with case and without the backslash, so a capitalised form such as
// `Parencite` needs an entry of its own.
constexpr std::array<std::string_view, 15> kTieCommands = {
    "ref",      "eqref",       "pageref",   "labelcref", "cite",
    "citep",    "citeyearpar", "parencite", "Parencite", "autocite",
    "Autocite", "footcite",    "smartcite", "Smartcite", "supercite"};

class MissingNonbreakingSpace final : public LintRule {
public:
  std::string_view id() const override { return "missing-nonbreaking-space"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kMissingNonbreakingSpaceDescription; }
  std::span<const RuleExample> examples() const override {
    return kMissingNonbreakingSpaceExamples;
  }
  std::span<const SyntaxKind> kinds() const override { return kMissingNonbreakingSpaceKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& /*context*/,
                  std::vector<Finding>& out) const override {
    if (!element.is_node()) return;
    const std::string_view name = command_name(element.node());
    if (std::find(kTieCommands.begin(), kTieCommands.end(), name) == kTieCommands.end()) return;
    // The gap to judge lies in front of the command's first token, so the search runs backward
    // from there.
    const std::optional<SyntaxToken> first = element.node().first_token();
    if (!first) return;
    std::optional<SyntaxToken> farthest;
    std::optional<SyntaxToken> nearest;
    std::size_t newlines = 0;
    std::optional<SyntaxToken> before = first->prev_token();
    // Collects the run of blanks before the command: `nearest` stays on the first one met and
    // `farthest` moves with each step, while `before` ends on the token that stopped the walk, or
    // empty at the start of the file.
    for (; before; before = before->prev_token()) {
      const SyntaxKind kind = kind_of(*before);
      if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::NEWLINE) break;
      if (kind == SyntaxKind::NEWLINE) ++newlines;
      if (!nearest) nearest = before;
      farthest = before;
    }
    // A word must stand directly before the blanks. No blank at all, the start of the file, a
    // comment or another kind of token means no finding, and so does a second newline, which makes
    // a blank line.
    if (!farthest || !before || kind_of(*before) != SyntaxKind::WORD || newlines > 1) return;
    // In `see Figure \ref{fig:plot}` the single blank runs from 10 to 11; with several blanks the
    // range reaches from the start of the first to the end of the last.
    const std::size_t start = farthest->offset();
    const std::size_t end = nearest->text_range().end();
    const std::string n(name);
    Finding finding = make_finding(*this, start, end,
                                   "missing non-breaking space before `\\" + n +
                                       "`; use a tie `~` so the reference stays on the same line");
    // One `~` replaces the whole run, however many blanks it holds. With a newline in the run this
    // would join two lines, so the finding then carries no fix.
    if (newlines == 0) finding.fix = tie_fix(start, end, n);
    out.push_back(std::move(finding));
  }

  static Fix tie_fix(std::size_t start, std::size_t end, std::string_view name) {
    return Fix::replace_unsafe(start, end, "~",
                               "Replace the space before `\\" + std::string(name) +
                                   "` with a non-breaking space `~`");
  }

private:
  static constexpr std::array kMissingNonbreakingSpaceKinds{SyntaxKind::COMMAND};
};

} // namespace

std::unique_ptr<LintRule> make_missing_nonbreaking_space() {
  return std::make_unique<MissingNonbreakingSpace>();
}

} // namespace quorvel::linter::rules
