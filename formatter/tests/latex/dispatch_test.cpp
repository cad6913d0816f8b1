// The dispatcher's rules of place (format-off regions, documented sources, guard lines, range
// requests, the depth limit) and its routing, through the entry points.
#include "latex/context.hpp"
#include "latex/dispatch.hpp"
#include "latex/session.hpp"
#include "layout_fixture.hpp"
#include "small_stack.hpp"
#include "tree/green_builder.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace quorvel::formatter::core {
namespace {

using syntax::SyntaxKind;
using testing::format_text;
using testing::parse_tree;
using testing::with_wrap;

std::string format_range_text(const std::string& text, std::string_view from,
                              std::string_view to = {}) {
  const std::size_t start = text.find(from);
  const std::size_t end = to.empty() ? start + from.size() : text.find(to) + to.size();
  const auto result =
      format_range(parse_tree(text), {}, semantic::SignatureDb{}, static_cast<std::uint32_t>(start),
                   static_cast<std::uint32_t>(end), {});
  return result ? *result : "<error>";
}

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

TEST(Dispatch, NodesInsideFormatOffRegionsAreCopiedAsWritten) {
  const std::string text = "\\begin{center}\n"
                           "% quorvel-format off\n"
                           "  \\begin{tabular}{ll}\n"
                           "      a  &   b \\\\\n"
                           "  \\end{tabular}\n"
                           "% quorvel-format on\n"
                           "    Text   \\emph{x}\n"
                           "\\end{center}\n";
  const std::string out = format_text(text);
  EXPECT_NE(out.find("\n  \\begin{tabular}{ll}\n      a  &   b \\\\\n  \\end{tabular}\n"),
            std::string::npos)
      << out;
  // The partly covered environment around it is formatted: its last body line is reflowed.
  EXPECT_NE(out.find("\n  Text \\emph{x}\n\\end{center}"), std::string::npos) << out;

  // `skip`, which covers the element after it only: tests/fixtures/format/format_off/.
}

TEST(Dispatch, GuardLineParagraphsArePrintedAsWritten) {
  // The parser keeps guard lines out of paragraphs; a paragraph made of them is built here.
  tree::GreenBuilder builder;
  builder.start_node(syntax::to_raw(SyntaxKind::ROOT));
  builder.start_node(syntax::to_raw(SyntaxKind::PARAGRAPH));
  builder.token(syntax::to_raw(SyntaxKind::WORD), "x");
  builder.finish_node();
  builder.start_node(syntax::to_raw(SyntaxKind::PARAGRAPH));
  for (const char* line : {"%<*a>", "%<b>    spaced"}) {
    builder.token(syntax::to_raw(SyntaxKind::NEWLINE), "\n");
    builder.token(syntax::to_raw(SyntaxKind::COMMENT), line);
  }
  builder.finish_node();
  builder.finish_node();
  const tree::SyntaxNode root = tree::SyntaxNode::new_root(builder.finish());
  const auto out = format(root, {}, semantic::SignatureDb{}, {});
  ASSERT_TRUE(out);
  // The guard lines stay as written on lines of their own: the line break before them is not
  // lost, or the first guard would become a comment after the text.
  EXPECT_EQ(*out, "x\n%<*a>\n%<b>    spaced\n");
}

// The rules of documented sources and of expl3 code are golden fixtures:
// tests/fixtures/format/documented/ and tests/fixtures/format/expl3/.

TEST(Dispatch, VerbatimBodiesAreKept) {
  const std::string text = "\\begin{center}\n  \\begin{verbatim}\n    x   y  \n\n\n  z\n"
                           "\\end{verbatim}\n\\end{center}\n";
  // The body keeps its columns inside the indented environment.
  EXPECT_EQ(format_text(text), "\\begin{center}\n  \\begin{verbatim}\n    x   y  \n\n\n  z\n"
                               "\\end{verbatim}\n\\end{center}\n");
}

TEST(Dispatch, RangeRequestsLayOutWhatTheTargetTouches) {
  const std::string text = "\\documentclass{article}\n"
                           "\\begin{document}\n"
                           "First   para.\n"
                           "\n"
                           "  Second   para.\n"
                           "  more\n"
                           "\\end{document}\n";
  // Inside the body: only the body elements the target touches.
  EXPECT_EQ(format_range_text(text, "Second"), "Second para. more");
  // (The first body paragraph holds the line break after `\begin{document}`.)
  EXPECT_EQ(format_range_text(text, "First", "Second"), "\nFirst para.\n\nSecond para. more");
  // Touching the `\begin{document}` line: the whole environment.
  EXPECT_EQ(format_range_text(text, "{document}\nFirst"),
            "\\begin{document}\nFirst para.\n\nSecond para. more\n\\end{document}");
  // A top-level element that ends where the target starts is not part of it.
  const std::string two = "\\a\n\n\\b\n";
  const auto only_b = format_range(parse_tree(two), {}, semantic::SignatureDb{}, 4, 6, {});
  ASSERT_TRUE(only_b);
  EXPECT_EQ(*only_b, "\\b");
  // A target past the end touches nothing; one whose end comes before its start is the empty
  // target at its start, which touches the element around it.
  const auto none = format_range(parse_tree(two), {}, semantic::SignatureDb{}, 100, 200, {});
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, "");
  const auto reversed = format_range(parse_tree(two), {}, semantic::SignatureDb{}, 5, 1, {});
  ASSERT_TRUE(reversed);
  EXPECT_EQ(*reversed, "\\b");
}

// The formatted text of a tree laid out on a thread with the stack of a pool thread (the
// command line formats on oneTBB workers, which get 4 MB). Sanitizer builds take several times
// the stack per frame (red zones around every local), so they get four times as much.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kStackScale = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kStackScale = 4;
#else
constexpr std::size_t kStackScale = 1;
#endif
#else
constexpr std::size_t kStackScale = 1;
#endif

std::string format_on_pool_stack(const tree::SyntaxNode& root) {
  std::string out = "<not run>";
  test_support::run_on_small_stack(kStackScale * 4 * 1024 * 1024, [&] {
    const auto result = format(root, {}, semantic::SignatureDb{}, {});
    out = result ? *result : "<error>";
  });
  return out;
}

TEST(Dispatch, BeginAndEndWithoutAnEnvironmentNameKeepTheirText) {
  // Braces whose first line holds a control sequence are no environment name; a line break
  // put before that control sequence, in any wrap mode, would make them one.
  LayoutOptions narrow;
  narrow.line_width = 20;
  for (const char* text : {
           "See \\end{center of the \\[ x \\] page}.\n",
           "See \\begin{center of the \\[ x \\] page}.\n",
           "\\end{center <Text $$a+ore \\[ x \\] an$\\ x\nnetx \\\\\n\\begin{tabular}{ll}\na & "
           "b\\\\\n\\'r}\n",
       }) {
    for (const WrapMode wrap : {WrapMode::Reflow, WrapMode::Stable, WrapMode::Sentence,
                                WrapMode::Semantic, WrapMode::Preserve}) {
      LayoutOptions layout = narrow;
      layout.wrap = wrap;
      const std::string out = format_text(text, layout);
      EXPECT_NE(out.find(std::string(text).substr(std::string(text).find('\\'))), std::string::npos)
          << out;
      EXPECT_TRUE(parser::parse(out, {}, parser::ParseFlags{}).errors.empty()) << out;
    }
  }
}

TEST(Dispatch, NestingPastTheDepthLimitIsCopiedAsWritten) {
  // Each level is a command and its argument: two nodes, one nesting level of the parser.
  const std::string inner = "x   \n     y";
  const auto nested = [&](int levels) {
    return repeat("\\a{", levels) + inner + repeat("}", levels) + "\n";
  };
  // Shallow: formatted.
  EXPECT_EQ(format_text(nested(10)), repeat("\\a{", 10) + "x y" + repeat("}", 10) + "\n");
  // Past the limit the innermost subtree is copied, its spacing included.
  const int deep = static_cast<int>(kMaxLayoutDepth); // twice as many nodes
  const std::string text = nested(deep);
  const parser::ParseOutput parsed = parser::parse(text, {}, parser::ParseFlags{});
  ASSERT_TRUE(parsed.errors.empty());
  EXPECT_EQ(format_on_pool_stack(parsed.syntax()), text);

  // Environments nest through their bodies: the outer levels are formatted, the inner ones
  // copied.
  const std::string environments =
      repeat("\\begin{e}\n", deep - 1) + "  x   \n  y\n" + repeat("\\end{e}\n", deep - 1);
  const std::string out = format_on_pool_stack(parse_tree(environments));
  EXPECT_NE(out.find("  x   \n  y\n"), std::string::npos);
  EXPECT_TRUE(out.starts_with("\\begin{e}\n  \\begin{e}\n    \\begin{e}\n")) << out.substr(0, 80);
}

TEST(Dispatch, MathNestedPastTheDepthLimitIsCopiedAsWritten) {
  // Scripts, groups and `\left ... \right` pairs nest through the math layout, not through
  // the dispatcher, and count their depth the same way.
  const int deep = static_cast<int>(kMaxLayoutDepth) - 10;
  for (const auto& [open, close] :
       {std::pair{"x^{", "}"}, std::pair{"\\left( ", " \\right)"}, std::pair{"{", "}"}}) {
    const std::string text = "$" + repeat(open, deep) + "y" + repeat(close, deep) + "$\n";
    const parser::ParseOutput parsed = parser::parse(text, {}, parser::ParseFlags{});
    ASSERT_TRUE(parsed.errors.empty()) << open;
    std::string out = format_on_pool_stack(parsed.syntax());
    EXPECT_EQ(out, text) << open;
  }
}

TEST(Dispatch, HundredThousandNestedGroupsNeverCrash) {
  // Beyond the parser's own nesting cap the tree is degraded (and the command line refuses it),
  // but the formatter itself must still cope with whatever tree it gets.
  const int levels = 100000;
  for (const auto& [open, close] :
       {std::pair{"{", "}"}, std::pair{"\\begin{x}", "\\end{x}"}, std::pair{"\\a{", "}"}}) {
    const std::string text = repeat(open, levels) + "x" + repeat(close, levels);
    // The outer environments indent their bodies; nothing else changes.
    std::string out = format_on_pool_stack(parse_tree(text));
    std::erase_if(out, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_EQ(out, text);
  }
}

} // namespace
} // namespace quorvel::formatter::core
