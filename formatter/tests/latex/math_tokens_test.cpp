// Math token runs: spacing by math class, signs, relations written with several characters,
// comments and row breaks, compact script material, and margins inside comment blocks.
#include "latex/math_tokens.hpp"
#include "latex/session.hpp"
#include "layout/printer.hpp"
#include "layout_fixture.hpp"

#include <gtest/gtest.h>

namespace quorvel::formatter::core {
namespace {

using testing::format_text;

bool is_token_kind(const tree::SyntaxElement& e, syntax::SyntaxKind kind) {
  return e.is_token() && syntax::kind_of(e) == kind;
}

// The run over the MATH node of `$...$`, printed.
std::string run(const std::string& math, bool compact = false, bool dtx = false) {
  const std::string text = "$" + math + "$\n";
  const tree::SyntaxNode root = testing::parse_tree(text, dtx);
  const FormatSession session(root, {}, {}, semantic::SignatureDb{}, FormatMode::document());
  FormatContext context = session.context();
  const std::optional<tree::SyntaxNode> node = testing::find_node(root, syntax::SyntaxKind::MATH);
  if (!node) return "<no math>";
  return printer::print({}, math_tokens(*node, context, compact));
}

TEST(MathTokens, SpacingByClass) {
  const std::pair<const char*, const char*> cases[] = {
      {"a+b", "a + b"},
      {"a + b", "a + b"},
      {"a  +  b", "a + b"},
      {"a=b", "a = b"},
      {"a<=b", "a <= b"},
      {"a:=b", "a := b"},
      {"ab", "ab"},
      {"a b", "a b"},
      {"a   b", "a b"},
      {"-x", "-x"},
      {"(-x)", "(-x)"},
      {"a = -b", "a = -b"},
      {"a, -b", "a, -b"},
      {"f(x)-g(x)", "f(x) - g(x)"},
      {"\\alpha b", "\\alpha b"},
      {"x \\cdot y", "x \\cdot y"},
      {"x\\cdot y", "x \\cdot y"},
      {"a & b", "a & b"},
      {"a&b", "a&b"},
      // A minus before a closing delimiter gets no space on either side.
      {"(x-)", "(x-)"},
      // A relation with scripts is a relation; a scripted `=` right after a relation character
      // continues it.
      {"a\\leq_{x}b", "a \\leq_{x} b"},
      {"a=^{d}b", "a =^{d} b"},
      {"a\\mid_xb", "a \\mid_x b"},
      {"a<=^{x}b", "a <=^{x} b"},
      {"a< =^{x}b", "a < =^{x} b"},
      {"a:=^{x}b", "a :=^{x} b"},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(run(input), expected) << input;
}

TEST(MathTokens, CommentsAndRowBreaks) {
  // A comment on its own line stays there; one after a symbol keeps its space, or none.
  EXPECT_EQ(run("a % c\n+ b"), "a % c\n+ b");
  EXPECT_EQ(run("a% c\n+ b"), "a% c\n+ b");
  EXPECT_EQ(run("a\n% own\n+ b"), "a\n% own\n+ b");
  // A row break ends its line; a run that ends with one ends with a line break.
  EXPECT_EQ(run("a \\\\ b"), "a \\\\\nb");
  EXPECT_EQ(run("a \\\\"), "a \\\\\n");
}

TEST(MathTokens, CompactScripts) {
  // Without automatic spaces around symbol operators; command operators keep theirs.
  EXPECT_EQ(run("a + b", true), "a+b");
  EXPECT_EQ(run("a \\cdot b", true), "a \\cdot b");
  EXPECT_EQ(run("\\alpha b", true), "\\alpha b");
  EXPECT_EQ(run("i\\leq_{x}n", true), "i \\leq_{x} n");
}

// The operator kind reads the base under any scripts.
TEST(MathTokens, OperatorKindOfTheBase) {
  const std::pair<const char*, int> cases[] = {
      {"\\mid", 3},      {"\\mid_{x}", 3}, {"\\mid^{a}_{b}", 3}, {"\\cdot", 2},
      {"\\cdot_{x}", 2}, {"+", 1},         {"-_{x}", 1},         {"\\pm", 1},
      {"\\mp^{2}", 1},   {"\\leq_{x}", 0}, {"=^{d}", 0},         {"\\mathrel{\\mid}", 0},
      {"a", 0},
  };
  for (const auto& [math, kind] : cases) {
    const std::string text = std::string("$") + math + "$\n";
    const tree::SyntaxNode root = testing::parse_tree(text);
    const std::optional<tree::SyntaxNode> node = testing::find_node(root, syntax::SyntaxKind::MATH);
    ASSERT_TRUE(node) << math;
    const std::optional<tree::SyntaxElement> first = node->first_child_or_token();
    ASSERT_TRUE(first) << math;
    EXPECT_EQ(operator_kind(*first), kind) << math;
  }
}

TEST(MathTokens, InlineMathThroughTheEntryPoint) {
  EXPECT_EQ(format_text("Let $a+b=c$ hold.\n"), "Let $a + b = c$ hold.\n");
  // Inside a documentation comment block the margins vanish from the run.
  const std::string dtx = "% Text\n%   \\begin{itemize}\n%   \\item $a+\n%   b$\n"
                          "%   \\end{itemize}\n";
  EXPECT_EQ(format_text(dtx, {}, true),
            "% Text\n% \\begin{itemize}\n%   \\item $a + b$\n% \\end{itemize}\n");
}

TEST(MathTokens, Collectors) {
  // The element list of a node that holds margins: with the flag, each margin and the white
  // space right after it go; line breaks stay.
  const tree::SyntaxNode root =
      testing::parse_tree("% \\begin{x}\n%   a\n%   b\n% \\end{x}\n", true);
  std::optional<tree::SyntaxNode> holder;
  for (const tree::SyntaxNode& node : root.descendants()) {
    for (std::uint32_t i = 0; i < node.child_count() && !holder; ++i) {
      if (is_token_kind(node.child_at(i), syntax::SyntaxKind::DOC_MARGIN)) holder = node;
    }
    if (holder) break;
  }
  ASSERT_TRUE(holder);
  const std::vector<tree::SyntaxElement> all = collect_children(*holder, false);
  const std::vector<tree::SyntaxElement> dropped = collect_children(*holder, true);
  std::size_t newlines_all = 0;
  std::size_t newlines_dropped = 0;
  for (const auto& e : all)
    newlines_all += is_token_kind(e, syntax::SyntaxKind::NEWLINE) ? 1 : 0;
  for (const auto& e : dropped) {
    EXPECT_FALSE(is_token_kind(e, syntax::SyntaxKind::DOC_MARGIN));
    newlines_dropped += is_token_kind(e, syntax::SyntaxKind::NEWLINE) ? 1 : 0;
  }
  EXPECT_LT(dropped.size(), all.size());
  EXPECT_EQ(newlines_dropped, newlines_all);
  EXPECT_EQ(collect_elements(all, false).size(), all.size());
}

} // namespace
} // namespace quorvel::formatter::core
