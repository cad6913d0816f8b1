// A source line of prose that holds a command whose verbatim argument any character may delimit
// (as with `\verb`), written without that argument, keeps its line break: joined to the next
// line, the command could find its delimiter there. The rest of that line stays on the command's
// line too: a break made after the command ended its line earlier, and the next run kept that
// break as the command's instead and joined the rest of the line to the next one
// (`a\verb;bbb foumx` NL `f` became `a\verb;bbb` NL `foumx` NL `f`, then `foumx f`).
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct ProseVerbatimCase {
  const char* file;
  std::string text;
  std::string kept; // in the output of every wrap mode and width
};

TEST(ProseOpenVerbatim, TheRestOfTheCommandsLineStaysOnItInEveryWrapMode) {
  const ProseVerbatimCase cases[] = {
      // The text the fuzzer found.
      {"a.tex", "&0\\verb;&x$&On \\foumx\nf\n", "&0\\verb;&x$&On \\foumx\nf\n"},
      {"a.tex", "a\\verb;bbbbbbbbbbbbbbbbbbb foumx\nf\n", "a\\verb;bbbbbbbbbbbbbbbbbbb foumx\nf\n"},
      // Sentence ends on the line make no break either.
      {"a.tex", "a\\verb;b. Ccccc. Dddd eee\nf\n", "a\\verb;b. Ccccc. Dddd eee\nf\n"},
      // In a group, in an argument; the command's group ends before the line does.
      {"a.tex", "\\textbf{a\\verb;bbbbbbbbbbbbbbbbbbb foumx\nf}\n",
       "a\\verb;bbbbbbbbbbbbbbbbbbb foumx\nf}\n"},
      {"a.tex", "x yyyyyyyyy zzzzzz a{\\verb;b} c dddd eeee\nf\n", "a{\\verb;b} c dddd eeee\nf\n"},
      // A whole `\verb|y|` after the command is a command of its own, not its argument.
      {"a.tex", "a \\verb+ \\verb|y| d\ne\n", "a \\verb+ \\verb|y| d\ne\n"},
      // After `\xdef\verb` the command is the document's, but the lexer still reads `\verb`.
      {"a.tex", "\\be a \\xdef\\verb+xab\n{+  } c\n", "\\xdef\\verb+xab\n{+  } c\n"},
      // A comment ends the command's line.
      {"a.tex", "a\\verb;b cccccccccccccccccc %c\nf\n", "a\\verb;b cccccccccccccccccc %c\nf\n"},
      // A backslash that holds its line break ends the command's line: the blanks after it are
      // on the next line (kept there, they would be indented again on each run).
      {"a.tex", "{\\verb\\\nx}\n", "{\\verb\\\n"},
      // A line break in a group ends the command's line there: the text after the group is
      // filled (the text a fuzzer found, whose second run filled what the first kept).
      {"a.tex", "{\\verb\n} n \\l_tmpa_tl {#1} \\tl\n", "{\\verb\n}"},
      // A sectioning command on the line takes no paragraph breaks around it (the text a fuzzer
      // found, which the second run joined to the next line).
      {"a.tex", "\\verb\\section{}x\nb\n", "\\verb\\section{}x\nb\n"},
      {"a.tex", "\\verb+x \\part{y} z\nb\n", "\\verb+x \\part{y} z\nb\n"},
      {"a.dtx", "% \\verb+\\part{y} z\n% b\n", "% \\verb+\\part{y} z\n% b\n"},
      // A `\\` in the options before the text is part of a key's value, no line break
      // (pandoc's `\Verb[commandchars=\\\{\}]`).
      {"a.tex", "a \\Verb[commandchars=\\\\\\{\\}, x=\\\\]|x y| b\n",
       "\\Verb[commandchars=\\\\\\{\\}, x=\\\\]|x y|"},
      // Documentation prose and code of a documented source.
      {"a.dtx", "% a\\verb;b ccccccccc ddddddd eeeeeee\n% f\n",
       "% a\\verb;b ccccccccc ddddddd eeeeeee\n% f\n"},
      {"a.dtx",
       "% \\begin{macrocode}\na\\verb;b ccccccccc ddddddd eeeeeee\nf\n%    \\end{macrocode}\n",
       "a\\verb;b ccccccccc ddddddd eeeeeee\nf\n"},
  };
  Sandbox tree;
  for (const ProseVerbatimCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        const std::string once = format_twice(tree, c.file, wrap, width, c.text);
        EXPECT_NE(once.find(c.kept), std::string::npos)
            << wrap << " " << width << ": " << c.text << " gave " << once;
      }
    }
  }
}

TEST(ProseOpenVerbatim, ALineWithoutAnOpenCommandIsFilledAsBefore) {
  Sandbox tree;
  const std::string text = "Text \\verb;x; and more words here to fill\nthe line.\n";
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "20", text),
            "Text \\verb;x; and\nmore words here to\nfill the line.\n");
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", text),
            "Text \\verb;x; and more words here to fill the line.\n");
  // The command's line ends with a backslash that holds its line break: the next line is filled.
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "20", "a\\verb\\\n x yyyyyyyyy zzzzzzzzzzz\n"),
            "a\\verb\\\nx yyyyyyyyy\nzzzzzzzzzzz\n");
}

// A braced group that holds such a command and runs over lines keeps its line breaks in every
// wrap mode: filled (reflow), `{\verb+` NL `x+}` became `{\verb+ x+}`, where the command takes
// ` x` as its argument. So does one that holds it deeper, in an argument or a group.
TEST(ProseOpenVerbatim, AGroupThatHoldsTheCommandKeepsItsLineBreaks) {
  const ProseVerbatimCase cases[] = {
      {"a.tex", "{\\verb+\nx+}\n", "{\\verb+\n  x+}\n"},
      {"a.tex", "a {b \\verb+ c\nd+ e} f\n", "{b \\verb+ c\n  d+ e} f\n"},
      {"a.tex", "{\n\\verb+ c\nd+}\n", "{\n  \\verb+ c\n  d+}\n"},
      // The command inside an argument or a group on its line.
      {"a.tex", "d {\\a{\\verb+x}\n+ b}\n", "{\\a{\\verb+x}\n  + b}\n"},
      {"a.tex", "d {\\textbf{\\verb+x}\n+ b}\n", "{\\textbf{\\verb+x}\n  + b}\n"},
      {"a.tex", "{t {u \\verb+x} v\n+ b}\n", "\\verb+x} v\n  + b}\n"},
  };
  Sandbox tree;
  for (const ProseVerbatimCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        const std::string once = format_twice(tree, c.file, wrap, width, c.text);
        EXPECT_NE(once.find(c.kept), std::string::npos)
            << wrap << " " << width << ": " << c.text << " gave " << once;
      }
    }
  }
  // A group without such a command is filled as before.
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", "a {b c\nd} e\n"), "a {b c d} e\n");
}

} // namespace
} // namespace quorvel::testing
