// The inline flow through the entry point: what each wrap mode makes of a paragraph, and the
// rules for comments, blocks, labels, standalone commands, line breaks and prose arguments.
#include "latex/inline_flow.hpp"
#include "latex/session.hpp"
#include "layout_fixture.hpp"

#include <gtest/gtest.h>
#include <utility>

namespace quorvel::formatter::core {
namespace {

using testing::format_text;

struct Case {
  const char* name;
  const char* input;
  WrapMode wrap;
  const char* expected;
  std::size_t width = 80;
};

LayoutOptions options(WrapMode wrap, std::size_t width) {
  LayoutOptions layout;
  layout.wrap = wrap;
  layout.line_width = width;
  return layout;
}

TEST(InlineFlow, EveryWrapModeOnOneParagraph) {
  const WrapMode reflow = WrapMode::Reflow;
  const Case cases[] = {
      {"reflow fills, single newlines are spaces", "one two\nthree\n", reflow, "one two three\n"},
      {"semantic keeps every single newline", "one two\nthree\n", WrapMode::Semantic,
       "one two\nthree\n"},
      {"sentence puts each sentence on a line", "One two. Three\nfour. Five\n", WrapMode::Sentence,
       "One two.\nThree four.\nFive\n"},
      {"semantic breaks at sentence ends too", "One two. Three\nfour. Five\n", WrapMode::Semantic,
       "One two.\nThree\nfour.\nFive\n"},
      {"stable prefers the authored breaks", "aaa a\nbbb ccc\n", WrapMode::Stable,
       "aaa a\nbbb ccc\n", 23},
      {"reflow ignores them", "aaa a\nbbb ccc\n", reflow, "aaa a bbb\nccc\n", 10},
      {"preserve keeps lines, shrinks spaces", "one   two\n  three\n", WrapMode::Preserve,
       "one two\nthree\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_text(c.input, options(c.wrap, c.width)), c.expected) << c.name;
}

TEST(InlineFlow, CommentsBlocksAndPunctuation) {
  const WrapMode reflow = WrapMode::Reflow;
  const Case cases[] = {
      {"a comment after text stays at the end of its line", "text % c\nmore words\n", reflow,
       "text % c\nmore words\n"},
      {"a comment on its own line stays there", "text\n% own\nmore\n", reflow,
       "text\n% own\nmore\n"},
      {"a comment glued to a word stays glued", "text% c\nmore\n", reflow, "text% c\nmore\n"},
      // A line break there would be a space before the comma.
      {"text written right after an environment stays on its last line",
       "a \\begin{center}\nx\n\\end{center}, b c\n", reflow,
       "a\n\\begin{center}\n  x\n\\end{center}, b c\n"},
      {"text after an environment and a space starts a new line",
       "a \\begin{center}\nx\n\\end{center} b c\n", reflow,
       "a\n\\begin{center}\n  x\n\\end{center}\nb c\n"},
      {"punctuation after a multi-line command stays on its last line", "\\foo{a % c\nb}, c d\n",
       reflow, "\\foo{a % c\n  b}, c d\n"},
      {"after a space it follows one space, and is filled", "\\foo{a % c\nb} c d e f\n", reflow,
       "\\foo{a % c\n  b} c\nd e f\n", 7},
      {"a forced line break ends its line", "a \\\\ b c\n", reflow, "a \\\\\nb c\n"},
      {"and keeps the comment after it", "a \\\\ % c\nb\n", reflow, "a \\\\ % c\nb\n"},
      {"a sentence with a forced break continues on the next line", "One \\\\ two. Three.\n",
       WrapMode::Sentence, "One \\\\\ntwo.\nThree.\n"},
      {"a block command alone on a line keeps it", "Text\n\\maketitle\nMore\n", reflow,
       "Text\n\\maketitle\nMore\n"},
      {"a section in a paragraph is set off, its label on the next line",
       "Text\n\\section{A}\\label{a} \\label{b}\nMore\n", reflow,
       "Text\n\n\\section{A}\n\\label{a}\n\\label{b}\n\nMore\n"},
      {"the white space before a prose argument goes, its words are filled",
       "x \\emph {a  b\nc} y\n", reflow, "x \\emph{a b c} y\n"},
      {"a citation list breaks after its commas, with a space", "See \\cite{a,b,c}.\n", reflow,
       "See \\cite{a,\nb, c}.\n", 14},
      // A backslash at a line end is a control space that holds its line break: an empty line
      // after it is a paragraph break, and it stays on the line of a block before it.
      {"an empty line after a control space stays", "a \\\n\nb\n", reflow, "a \\\n\nb\n"},
      {"as after paragraphs parted by it", "a \\\n\n\nb\n", reflow, "a \\\n\nb\n"},
      {"a control space stays after a block", "{}\n%\n\\d\\\n", reflow, "{}\n%\n\\d\\\n"},
      {"and keeps its line break before a comment", "a\\\n%{\n", reflow, "a\\\n%{\n"},
      {"also as a conditional's test", "\\if\\\n\\fi\n", WrapMode::Stable, "\\if\\\n\\fi\n"},
      {"math of white space alone keeps one space, not to become $$", "$ $ x $  $a$\n", reflow,
       "$ $ x $ $a$\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_text(c.input, options(c.wrap, c.width)), c.expected) << c.name;
}

TEST(InlineFlow, DirectCalls) {
  // An empty run is empty and carries no documentation-prose flag.
  const tree::SyntaxNode root = testing::parse_tree("x\n");
  const FormatSession session(root, {}, {}, semantic::SignatureDb{}, FormatMode::document());
  const InlineFlowResult empty =
      inline_flow(std::vector<tree::SyntaxElement>{}, session.context(), InlineFlowKind::Prose);
  EXPECT_TRUE(empty.layout.is_empty());
  EXPECT_FALSE(empty.non_prose);
}

TEST(InlineFlow, DocumentedSources) {
  const LayoutOptions reflow = options(WrapMode::Reflow, 30);
  const Case cases[] = {
      // Documentation prose is filled behind "% ".
      {"reflowed", "% one two three four five six seven\n%   eight\n", WrapMode::Reflow,
       "% one two three four five six\n% seven eight\n"},
      // A guard inside a paragraph keeps its lines; so does code that follows a guard on its
      // line, and code mixed with margin lines.
      {"code after a guard keeps its line", "%<*a>\\foo{x}\n[y] z\n", WrapMode::Reflow,
       "%<*a>\\foo{x}\n[y] z\n"},
      {"code mixed with margins", "\\def\\x{1} text\n% some doc\n% more\n", WrapMode::Reflow,
       "\\def\\x{1} text\n% some doc\n% more\n"},
      // Documentation whose later lines have no margin (a comment that is no guard, code)
      // keeps its lines: a margin written before them would comment the code out.
      {"margin lines then lines without", "%\n%<\n{}\n", WrapMode::Reflow, "%\n%<\n{}\n"},
      // Without a single margin the text is still a documented source: an indented comment is
      // code, and at the start of its line it would become a margin.
      {"indented comments without any margin", "\\a\n  %x\n\\b{c}\n %y\n", WrapMode::Reflow,
       "\\a\n  %x\n\\b{c}\n %y\n"},
      {"also on the first line", " %x\n\\a\n", WrapMode::Stable, " %x\n\\a\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format_text(c.input, reflow, true), c.expected) << c.name;
}

// A verbatim argument stays on its command's line, where the lexer looks for it, at every
// width; and a line break that the fill made after a command whose verbatim argument only braces
// delimit is joined again at a wider width (the argument is found over line breaks anyway).
TEST(InlineFlow, VerbatimArguments) {
  const char* texts[] = {
      "aaaa bbbb cccc dddd eeee ffff \\lstinline[a] |xxxxxxxxxxxxxxxxxxxxxxxxx| more text\n",
      "\\def\\x{aaaa bbbb cccc dddd eeee ffff \\lstinline |xxxxxxxxxxxxxxxxxxxxxx| more}\n",
  };
  for (const char* text : texts) {
    for (std::size_t width = 20; width <= 80; width += 3) {
      const std::string once = format_text(text, options(WrapMode::Reflow, width));
      EXPECT_NE(once.find(" |x"), std::string::npos) << width << ":\n" << once;
      EXPECT_EQ(format_text(once, options(WrapMode::Reflow, width)), once) << width;
    }
  }
  // Joining the line of an argument delimited like \verb would make it one: the break stays.
  EXPECT_EQ(format_text("a \\lstinline[a]\n|x| b\n", options(WrapMode::Reflow, 80)),
            "a \\lstinline[a]\n|x| b\n");
  // The same where the command lies inside nodes of the line: an argument found there closes
  // it, and only the last such command of the line decides.
  const std::pair<const char*, const char*> nested[] = {
      {"a {\\lstinline[a]}\n|x| c\n", "a {\\lstinline[a]}\n|x| c\n"},
      {"a {\\lstinline[a]|y|}\nc d\n", "a {\\lstinline[a]|y|} c d\n"},
      {"a {b {\\lstinline[a]|y|}} d\ne f\n", "a {b {\\lstinline[a]|y|}} d e f\n"},
      {"a {\\lstinline[a]|y|} {\\lstinline[b]}\n|x| c\n",
       "a {\\lstinline[a]|y|} {\\lstinline[b]}\n|x| c\n"},
  };
  for (const auto& [input, expected] : nested)
    EXPECT_EQ(format_text(input, options(WrapMode::Reflow, 80)), expected) << input;
  // A `\\` after it, before its text, is part of what the command reads (its options, or the
  // text itself): no line break, and the line keeps its own.
  EXPECT_EQ(format_text("\\verb\"\\\\e\na\n", options(WrapMode::Reflow, 80)), "\\verb\"\\\\e\na\n");

  const char* code = "\\def\\@makeother#1{\\@makeother}\n"
                     "\\def\\x{%\n  \\lst@makeletter ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij\\relax\n"
                     "  \\@makeother (\\@makeother )\\@makeother ,\\@makeother :\\@makeother\\&%\n"
                     "  \\relax}\n";
  const auto package = [](std::string_view text, std::size_t width) {
    const tree::SyntaxNode root =
        parser::parse(text, declarations::ParseDeclarations{}, {.at_letter = true}).syntax();
    const FormatResult result =
        format(root, options(WrapMode::Reflow, width), semantic::SignatureDb{}, ProseOptions{});
    return result ? *result : "<error: " + result.error().message() + ">";
  };
  const std::string wide = package(code, 80);
  EXPECT_NE(wide.find("\\@makeother :\\@makeother"), std::string::npos) << wide;
  for (std::size_t width = 30; width < 80; width += 5)
    EXPECT_EQ(package(package(wide, width), 80), wide) << width;
}

// Deep nests of layouts that are laid out twice (an inline command tried as pieces, then
// whole) cost one layout each: the output comes back quickly and right.
TEST(InlineFlow, DeepNestsOfInlineCommands) {
  std::string nest;
  for (int i = 0; i < 30; ++i)
    nest += "\\emph{w" + std::to_string(i) + " ";
  nest += "end";
  for (int i = 0; i < 30; ++i)
    nest += "}";
  // The nest is opened and filled like words.
  const std::string out = format_text("x " + nest + "\n", options(WrapMode::Reflow, 1000));
  EXPECT_EQ(out, "x " + nest + "\n");
  // Inside a citation list the nest is an argument laid out once for the test of its pieces.
  std::string cited = "\\cite{a," + nest + "}";
  EXPECT_EQ(format_text(cited + "\n", options(WrapMode::Reflow, 1000)),
            "\\cite{a, " + nest + "}\n");
}

} // namespace
} // namespace quorvel::formatter::core
