// dollar-display-math: plain-TeX display math `$$...$$`.
#include "linter/rules/rule_factories.hpp"
#include "linter/rules/support.hpp"

#include <array>

namespace quorvel::linter::rules {

namespace {

// Reports display math whose first two tokens are dollar signs and, when a closing pair is
// present, swaps both pairs in one fix. check_node makes a single pass over the direct children of
// a DISPLAY_MATH node, collecting the dollar tokens in source order. The first two then give the
// opening delimiter and the last two the closing one.
constexpr std::string_view kDollarDisplayMathDescription = R"(
`$$...$$` is plain-TeX display math: it bypasses the spacing hooks of LaTeX's display math and
misbehaves with options such as `fleqn`. The safe fix swaps the delimiters for `\[` and `\]` and
leaves the body untouched; it is withheld when the display math is unclosed. A plain TeX or
ConTeXt document (one that ends with `\bye` or opens `\starttext`, without `\documentclass`)
is not checked: `$$` is that format's display math, and `\[` does not exist there.
)";

constexpr std::array kDollarDisplayMathExamples{
    RuleExample{"Plain-TeX display math:", "$$a + b = c$$\n"},
};

class DollarDisplayMath final : public LintRule {
public:
  std::string_view id() const override { return "dollar-display-math"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return kDollarDisplayMathDescription; }
  std::span<const RuleExample> examples() const override { return kDollarDisplayMathExamples; }
  std::span<const SyntaxKind> kinds() const override { return kDollarDisplayMathKinds; }
  bool fixable() const override { return true; }

  void check_node(const SyntaxElement& element, const LintContext& context,
                  std::vector<Finding>& out) const override {
    if (!element.is_node() || context.written_for_other_format()) return;
    std::vector<SyntaxToken> dollars;
    // Counts direct child tokens of every kind, while child nodes are skipped and not counted.
    std::size_t tokens_seen = 0;
    bool opened = false;
    for (const SyntaxElement& child : element.node().children_with_tokens()) {
      if (!child.is_token()) continue;
      const bool dollar = kind_of(child.token()) == SyntaxKind::DOLLAR;
      // Display math that does not begin with two dollars, such as the `\[` form, leaves here at
      // its first or second token.
      if (tokens_seen < 2 && !dollar) return;
      ++tokens_seen;
      if (dollar) dollars.push_back(child.token());
      if (tokens_seen == 2) opened = true;
    }
    // A node with fewer than two direct tokens never sets the flag, and this exit keeps dollars[0]
    // and dollars[1] below from reading past the end.
    if (!opened) return;
    const std::size_t open_start = dollars[0].offset();
    const std::size_t open_end = dollars[1].text_range().end();
    Finding finding = make_finding(*this, open_start, open_end,
                                   "`$$…$$` is plain-TeX display math; use `\\[…\\]`");
    // Four dollars are needed before the last two can be a closing pair distinct from the opening
    // one. With two or three the math is unclosed, so the finding goes out without a fix.
    if (dollars.size() >= 4) {
      const SyntaxToken& second_last = dollars[dollars.size() - 2];
      // Both edits belong to one fix, so the delimiters change together. In `$$a + b = c$$`,
      // counted from its first byte, they cover 0 to 2 and 11 to 13.
      finding.fix = Fix::safe(
          {FixEdit{"\\[", std::nullopt, open_start, open_end},
           FixEdit{"\\]", std::nullopt, second_last.offset(), dollars.back().text_range().end()}},
          "Replace `$$…$$` with `\\[…\\]`");
    }
    out.push_back(std::move(finding));
  }

private:
  static constexpr std::array kDollarDisplayMathKinds{SyntaxKind::DISPLAY_MATH};
};

} // namespace

std::unique_ptr<LintRule> make_dollar_display_math() {
  return std::make_unique<DollarDisplayMath>();
}

} // namespace quorvel::linter::rules
