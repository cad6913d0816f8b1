// The default block layout, the root layout and the preserved paragraph. The block flow is
// laid out here over the children of a paragraph (which the dispatcher hands to the prose
// flow), so that its rules show directly.
#include "latex/block_flow.hpp"
#include "latex/session.hpp"
#include "latex/trivia_run.hpp"
#include "layout/printer.hpp"
#include "layout_fixture.hpp"

#include <gtest/gtest.h>

namespace quorvel::formatter::core {
namespace {

using testing::format_text;
using testing::parse_tree;
using testing::with_wrap;

struct Case {
  const char* input;
  const char* expected;
};

// The block flow over the children of the text's first paragraph, printed.
std::string block_flow_text(std::string_view input) {
  const tree::SyntaxNode root = parse_tree(input);
  const FormatSession session(root, {}, {}, semantic::SignatureDb{}, FormatMode::document());
  const std::optional<tree::SyntaxNode> paragraph =
      testing::find_node(root, syntax::SyntaxKind::PARAGRAPH);
  if (!paragraph) return "<no paragraph>";
  return printer::print({}, Ir::concat(block_elements(*paragraph, session.context())));
}

TEST(BlockFlow, WhiteSpaceRunsBecomeSpacesLineBreaksOrOneBlankLine) {
  // Blank lines, also lines holding only spaces, collapse to one (between paragraphs at the top
  // level, and inside a flow).
  EXPECT_EQ(format_text("First.\n\n\n\nSecond.\n"), "First.\n\nSecond.\n");
  EXPECT_EQ(format_text("First.\n   \n \t \n\nSecond.\n"), "First.\n\nSecond.\n");
  const Case cases[] = {
      // Indentation after a line break is dropped, trailing spaces never survive.
      {"a\n    b\n", "a\nb"},
      {"a   \nb\n", "a\nb"},
      // Spaces between two elements on one line stay as written.
      {"a   b\n", "a   b"},
      {"\\foo   \\bar{x}   y\n", "\\foo   \\bar{x}   y"},
      // A comment keeps the spaces before it on its line; one on its own line stays there.
      {"text   % note\nmore\n", "text   % note\nmore"},
      {"text\n   % own line\nmore\n", "text\n% own line\nmore"},
      // A group holding a comment keeps its lines, its content indented.
      {"x {a % c\n   b}\n", "x {a % c\n  b}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(block_flow_text(c.input), c.expected) << c.input;
}

TEST(RootLayout, LeadingSpacesGoLeadingLineBreaksStay) {
  const Case cases[] = {
      {"   Text.\n", "Text.\n"},      {"\t Text.\n", "Text.\n"},
      {"\nText.\n", "\nText.\n"},     {"\n\n\nText.\n", "\n\nText.\n"},
      {"  \n  Text.\n", "\nText.\n"}, {"Text.\n\n\n\n", "Text.\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_text(c.input), c.expected) << c.input;
}

TEST(PreservedParagraph, KeepsLinesAndShrinksSpacesToOne) {
  const LayoutOptions preserve = with_wrap(WrapMode::Preserve);
  // The other cases (lines kept, opened prose arguments, comments in them) are golden
  // fixtures: tests/fixtures/format/preserve/.
  EXPECT_EQ(format_text("a   b\n", preserve), "a b\n");
  // Without preserve the paragraph goes to the prose layout, which fills it.
  EXPECT_EQ(format_text("a   b\n  c\n"), "a b c\n");
}

TEST(FormatOff, RegionsAreCopiedByteForByte) {
  // The region starts at the element after the directive and ends where the closing
  // directive starts.
  const std::string kept = "keep    these  \n"
                           "\n\n\n"
                           "      {lines   as}   written\n";
  const std::string text =
      "before   text\n% quorvel-format off\n   " + kept + "% quorvel-format on\n   after\n";
  for (const WrapMode wrap : {WrapMode::Reflow, WrapMode::Preserve}) {
    const std::string out = format_text(text, with_wrap(wrap));
    EXPECT_NE(out.find("% quorvel-format off\n" + kept + "% quorvel-format on\nafter\n"),
              std::string::npos)
        << out;
  }
  // A whole-file directive copies every top-level element; only the entry point's trimming of
  // the end applies.
  const std::string whole = "  % quorvel-format skip-file\n   x    y\n\n\n\n   z\n";
  EXPECT_EQ(format_text(whole + "\n\n"), whole);
}

TEST(TriviaRun, CountsLineBreaksAndKeepsOnlySpacesOfALineAsWritten) {
  EXPECT_EQ(run_spacing(0, "  \t"), (TriviaRun{RunSpacing{RunSpacing::Text{"  \t"}}, 0}));
  EXPECT_EQ(run_spacing(1, "    "), (TriviaRun{RunSpacing{RunSpacing::Text{" "}}, 1}));
  EXPECT_EQ(run_spacing(3, ""), (TriviaRun{RunSpacing{RunSpacing::Paragraph{}}, 3}));
  EXPECT_EQ(run_spacing(2, "x").spacing.text(), " ");

  // Over a tree: the run stops at the first element that is not white space.
  const tree::SyntaxNode root = parse_tree("a  \n  \n \tb\n");
  const ChildSource source(root);
  std::size_t next = 2;
  const tree::SyntaxElement first = source.at(1);
  ASSERT_TRUE(first.is_token());
  const TriviaRun run = take_trivia_run(first.token(), source, next);
  EXPECT_EQ(run.newlines, 2u);
  EXPECT_TRUE(run.spacing.is_paragraph());
  EXPECT_TRUE(source.at(next).is_node());
}

} // namespace
} // namespace quorvel::formatter::core
