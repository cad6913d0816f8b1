// The run over a document walks and frees the tree without recursion on its depth.
#include "lint_support.hpp"
#include "linter/check.hpp"
#include "linter/conditional.hpp"
#include "linter/registry.hpp"
#include "linter/render.hpp"
#include "small_stack.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

// A rule that looks at every WORD, so that the walk of node rules runs.
class WordRule final : public LintRule {
public:
  std::string_view id() const override { return "words"; }
  Severity severity() const override { return Severity::Warning; }
  std::string_view description() const override { return "test"; }
  std::span<const syntax::SyntaxKind> kinds() const override { return kKinds; }
  void check_node(const tree::SyntaxElement& element, const LintContext&,
                  std::vector<Finding>& out) const override {
    Finding finding;
    // The path stays unset, since the run fills it in.
    finding.rule = id();
    finding.start = element.text_range().start();
    finding.end = element.text_range().end();
    out.push_back(finding);
  }

private:
  // Static storage keeps the span returned by `kinds()` valid for as long as it is used.
  static constexpr syntax::SyntaxKind kKinds[] = {syntax::SyntaxKind::WORD};
};

TEST(DeepNesting, AHundredThousandNestedGroupsOnASmallStack) {
  // The 2 MiB stack leaves about 20 bytes per level, too little for a call frame, so one recursive
  // walk over the tree would overflow it.
  constexpr int kLevels = 100000;
  // The line feed after the directive ends the comment; without it the closing braces would be
  // part of the comment. The conditional after the groups gives the branch scan something to find.
  const std::string text = std::string(kLevels, '{') + "x % quorvel-lint on\n" +
                           std::string(kLevels, '}') + "\\iftrue y\\fi\n";
  // Parsing happens on the ordinary stack. What must manage with the small one is the code in the
  // lambda: the model, both checks, the rendering and the branch scan.
  const testing::Parsed parsed = testing::parse(text);
  test_support::run_on_small_stack(2u << 20, [&] {
    const tree::SyntaxNode root = parsed.root();
    const semantic::SemanticModel model = semantic::SemanticModel::build_default(root);
    RuleList rules;
    rules.push_back(std::make_unique<WordRule>());
    const auto words =
        check::check_with_rules(rules::build_index(std::move(rules)), "deep.tex", root, model);
    // The words are `x` and `y`; the text of the comment does not count. An ASSERT that fails here
    // leaves just the lambda.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(text.substr(words[0].start, 1), "x");
    const auto findings = check::check("deep.tex", root, model);
    // The directive switches linting on where nothing had switched it off, which is the one thing
    // the registered rules report.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].rule, "inert-suppression");
    const std::string report =
        render::render(findings, render::OutputFormat::Pretty, false,
                       [&](std::string_view) -> std::optional<std::string_view> { return text; });
    EXPECT_NE(report.find("inert-suppression"), std::string::npos);
    // One point for `\iftrue` and one for `\fi`; the groups add none.
    EXPECT_EQ(conditional::branch_points(root).points().size(), 2u);
  });
}

} // namespace
} // namespace quorvel::linter
