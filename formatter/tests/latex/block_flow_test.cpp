// The default block layout, the root layout and the preserved paragraph, through the entry
// point: while no node handler lays anything out, every node gets the block flow of its
// children, so these texts show the flow's rules directly.
#include "latex/block_flow.hpp"
#include "latex/session.hpp"
#include "latex/trivia_run.hpp"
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

TEST(BlockFlow, WhiteSpaceRunsBecomeSpacesLineBreaksOrOneBlankLine) {
  const Case cases[] = {
      // Blank lines, also lines holding only spaces, collapse to one.
      {"First.\n\n\n\nSecond.\n", "First.\n\nSecond.\n"},
      {"First.\n   \n \t \n\nSecond.\n", "First.\n\nSecond.\n"},
      // Indentation after a line break is dropped, trailing spaces never survive.
      {"a\n    b\n", "a\nb\n"},
      {"a   \nb\n", "a\nb\n"},
      {"\\begin{center}\n    Text\n      more\n\\end{center}\n",
       "\\begin{center}\nText\nmore\n\\end{center}\n"},
      // Spaces between two elements on one line stay as written.
      {"a   b\n", "a   b\n"},
      {"\\foo   \\bar{x}   y\n", "\\foo   \\bar{x}   y\n"},
      // A comment keeps the spaces before it on its line; one on its own line stays there.
      {"text   % note\nmore\n", "text   % note\nmore\n"},
      {"text\n   % own line\nmore\n", "text\n% own line\nmore\n"},
      // Groups, math and environments keep their content on their lines.
      {"{a\n   b}\n", "{a\nb}\n"},
      {"$x  +\n   y$ and \\[ a \\]\n", "$x  +\ny$ and \\[ a \\]\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_text(c.input), c.expected) << c.input;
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
  const Case cases[] = {
      {"a   b\n", "a b\n"},
      {"one   two\n   three\n\n\n\nfour\n", "one two\nthree\n\nfour\n"},
      // The prose argument of an inline command is opened: its spaces shrink too, its edges
      // lose their white space; other arguments stay whole.
      {"x \\emph{ a   b } y\n", "x \\emph{a b} y\n"},
      {"x \\ref{a   b} y\n", "x \\ref{a   b} y\n"},
      // A comment at the end of an opened argument keeps its line break.
      {"x \\emph{a % c\n} y\n", "x \\emph{a % c\n} y\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_text(c.input, preserve), c.expected) << c.input;
  // Without preserve the paragraph goes to the prose layout, which keeps the spaces here.
  EXPECT_EQ(format_text("a   b\n"), "a   b\n");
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
