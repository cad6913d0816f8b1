// The formatter's entry points: the pre-check, the finishing of the printed text (trim, final
// line break, line endings) and the error texts.
#include "declarations/parse_declarations.hpp"
#include "latex/core.hpp"
#include "parser/parse.hpp"
#include "tree/green_builder.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::formatter::core {
namespace {

using syntax::SyntaxKind;

tree::SyntaxNode parse(std::string_view text) {
  return parser::parse(text, declarations::ParseDeclarations{}, false, false).syntax();
}

// A root whose tokens are given directly, for trees the parser does not build.
tree::SyntaxNode root_of(const std::vector<std::pair<SyntaxKind, std::string>>& tokens) {
  tree::GreenBuilder builder;
  builder.start_node(syntax::to_raw(SyntaxKind::ROOT));
  for (const auto& [kind, text] : tokens)
    builder.token(syntax::to_raw(kind), text);
  builder.finish_node();
  return tree::SyntaxNode::new_root(builder.finish());
}

TEST(FinishText, TrimsBlanksAndEndsWithOneLineBreak) {
  const struct {
    std::string printed;
    bool final_newline;
    std::string expected;
  } cases[] = {
      {"", true, ""},
      {" \t\r\n\n  \n", true, ""},
      {"text", true, "text\n"},
      {"text  \n\n\t \n\r\n", true, "text\n"},
      {"a\n\nb \t\n", true, "a\n\nb\n"},
      // Other white space stays; the line break follows it.
      {"text\u00A0", true, "text\u00A0\n"},
      {"text\u3000 \n", true, "text\u3000\n"},
      {"\u00E9 ", true, "\u00E9\n"},
      // A control space keeps its blank; a blank after an escaped backslash is layout.
      {"a\\ ", true, "a\\ \n"},
      {"a\\\t \n", true, "a\\\t\n"},
      {"a\\\\  ", true, "a\\\\\n"},
      // A range never gets a final line break.
      {"text  \n\n", false, "text"},
      {"  \n", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(finish_text(c.printed, ResolvedLineEnding::Lf, c.final_newline), c.expected)
        << c.printed;
  }
  EXPECT_EQ(finish_text("a\nb  \n\n", ResolvedLineEnding::Crlf, true), "a\r\nb\r\n");
}

TEST(ApplyLineEnding, RewritesBreaksWithoutDoublingPairs) {
  const struct {
    std::string text;
    ResolvedLineEnding mode;
    std::string expected;
  } cases[] = {
      {"a\nb\n", ResolvedLineEnding::Crlf, "a\r\nb\r\n"},
      {"a\r\nb\n", ResolvedLineEnding::Crlf, "a\r\nb\r\n"},
      {"a\r\nb\r\n", ResolvedLineEnding::Lf, "a\nb\n"},
      {"a\rb\n", ResolvedLineEnding::Crlf, "a\rb\r\n"},
      {"a\rb\r\n", ResolvedLineEnding::Lf, "a\rb\n"},
      // Nothing to do: untouched, a lone "\r" included.
      {"a\rb", ResolvedLineEnding::Crlf, "a\rb"},
      {"a\nb\r", ResolvedLineEnding::Lf, "a\nb\r"},
      {"", ResolvedLineEnding::Crlf, ""},
      // Once rewriting, a "\r" that ends a piece goes, the last piece's included.
      {"a\nb\r", ResolvedLineEnding::Crlf, "a\r\nb"},
      {"a\r\nb\r", ResolvedLineEnding::Lf, "a\nb"},
      // Old-style line ends right before a CRLF stay line ends: under LF they turn into line
      // feeds, so that a second run finds nothing to do.
      {"a\r\r\nb\r\n", ResolvedLineEnding::Lf, "a\n\nb\n"},
      {"a\r\r\r\n", ResolvedLineEnding::Lf, "a\n\n\n"},
      {"a\r\r\nb\n", ResolvedLineEnding::Crlf, "a\r\r\nb\r\n"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    apply_line_ending(text, c.mode);
    EXPECT_EQ(text, c.expected) << c.text;
    apply_line_ending(text, c.mode);
    EXPECT_EQ(text, c.expected) << "second run over " << c.text;
  }
}

TEST(LineEnding, AutoFollowsTheFirstLineBreakOnly) {
  EXPECT_EQ(detect_line_ending(parse("a\r\nb\nc\n")), ResolvedLineEnding::Crlf);
  EXPECT_EQ(detect_line_ending(parse("a\nb\r\nc\r\n")), ResolvedLineEnding::Lf);
  EXPECT_EQ(detect_line_ending(parse("no break")), ResolvedLineEnding::Lf);
  EXPECT_EQ(detect_line_ending(parse("")), ResolvedLineEnding::Lf);
  EXPECT_EQ(detect_line_ending(parse("a\rb\n")), ResolvedLineEnding::Lf);
  // The carriage return may end the token before the line feed.
  EXPECT_EQ(detect_line_ending(root_of({{SyntaxKind::WORD, "a\r"}, {SyntaxKind::NEWLINE, "\n"}})),
            ResolvedLineEnding::Crlf);
  EXPECT_EQ(detect_line_ending(root_of(
                {{SyntaxKind::WORD, "a\r"}, {SyntaxKind::WORD, "b"}, {SyntaxKind::NEWLINE, "\n"}})),
            ResolvedLineEnding::Lf);
  EXPECT_EQ(detect_line_ending(std::string_view("x\r\n")), ResolvedLineEnding::Crlf);

  const tree::SyntaxNode crlf_source = parse("a\r\nb\n");
  EXPECT_EQ(resolve_line_ending(crlf_source, LineEnding::Auto), ResolvedLineEnding::Crlf);
  EXPECT_EQ(resolve_line_ending(crlf_source, LineEnding::Lf), ResolvedLineEnding::Lf);
  EXPECT_EQ(resolve_line_ending(crlf_source, LineEnding::Native), ResolvedLineEnding::Lf);
  EXPECT_EQ(resolve_line_ending(parse("a\nb\n"), LineEnding::Crlf), ResolvedLineEnding::Crlf);
}

// Texts that are already in their formatted shape, so that only the entry points' own steps
// show.
TEST(Format, EntryPointsFinishTheDriversText) {
  const semantic::SignatureDb none;
  const ProseOptions prose;
  LayoutOptions layout;

  const tree::SyntaxNode crlf = parse("Some text.\r\n\r\nMore text.\n\n\n");
  EXPECT_EQ(format(crlf, layout, none, prose), "Some text.\r\n\r\nMore text.\r\n");
  layout.line_ending = LineEnding::Lf;
  EXPECT_EQ(format(crlf, layout, none, prose), "Some text.\n\nMore text.\n");
  layout.line_ending = LineEnding::Native;
  EXPECT_EQ(format(crlf, layout, none, prose), "Some text.\n\nMore text.\n");
  layout.line_ending = LineEnding::Crlf;
  EXPECT_EQ(format(parse("Text.\n"), layout, none, prose), "Text.\r\n");

  layout.line_ending = LineEnding::Auto;
  EXPECT_EQ(format(parse(""), layout, none, prose), "");
  EXPECT_EQ(format(parse("  \n\n"), layout, none, prose), "");
  EXPECT_EQ(format_range(parse("Text.\n"), layout, none, 0, 6, prose), "Text.");
}

// The LaTeX layout tells the printer that a blank after a backslash is text: a control space
// that ends a line keeps its blank, inside the text and at its very end.
TEST(Format, AControlSpaceAtALineEndKeepsItsBlank) {
  const semantic::SignatureDb none;
  const ProseOptions prose;
  LayoutOptions layout;
  // Where reflow breaks the line right after the control space.
  const std::string filled = std::string(73, 'a') + " here\\ \nmore words\n";
  EXPECT_EQ(format(parse(filled), layout, none, prose), filled);
  layout.wrap = WrapMode::Preserve;
  EXPECT_EQ(format(parse("Some words here\\ \nmore words\n"), layout, none, prose),
            "Some words here\\ \nmore words\n");
  layout.wrap = WrapMode::Reflow;
  EXPECT_EQ(format(parse("Words\\ \n"), layout, none, prose), "Words\\ \n");
  EXPECT_EQ(format(parse("Words\\\\ \n"), layout, none, prose), "Words\\\\\n");
}

TEST(Format, AnErrorTokenIsUnsupported) {
  const tree::SyntaxNode root = root_of(
      {{SyntaxKind::WORD, "ok"}, {SyntaxKind::ERROR, "\\bad{"}, {SyntaxKind::ERROR, "second"}});
  const auto checked = check_parseable(root);
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error(), FormatError::unsupported(SyntaxKind::ERROR, "\\bad{"));
  EXPECT_EQ(checked.error().message(), "unsupported construct for formatter: ERROR near \\bad{");

  const auto formatted = format(root, {}, semantic::SignatureDb{}, {});
  ASSERT_FALSE(formatted);
  EXPECT_EQ(formatted.error().message(), "unsupported construct for formatter: ERROR near \\bad{");
  EXPECT_FALSE(format_range(root, {}, semantic::SignatureDb{}, 0, 2, {}));
  EXPECT_TRUE(check_parseable(parse("\\section{A} text {group}\n")));
}

TEST(FormatError, MessagesFillTheirPlaceholders) {
  EXPECT_EQ(FormatError::parse_errors(3).message(),
            "input contains 3 parser diagnostic(s); formatter only supports parseable input");
  EXPECT_EQ(fmt::format("{}", FormatError::unsupported(SyntaxKind::ERROR, "{x}")),
            "unsupported construct for formatter: ERROR near {x}");
}

TEST(Declarations, FormatterSetsCopyTheRunsDeclarations) {
  semantic::SignatureDb run;
  run.insert_command(tree::CompactString("mycmd"), semantic::CommandSignature{});
  const semantic::SignatureDb copy = declarations_for_formatter(run);
  EXPECT_NE(copy.command("mycmd"), nullptr);
  EXPECT_EQ(copy.command("section"), nullptr); // built-ins stay behind the lookup layers

  declarations::ResolvedDeclarations resolved;
  resolved.signatures = run;
  EXPECT_NE(empty_declarations(resolved).command("mycmd"), nullptr);
}

} // namespace
} // namespace quorvel::formatter::core
