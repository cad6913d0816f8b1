// A backslash that ends a line, then empty lines. TeX reads the backslash and the line end as one
// control symbol, which ends the line; an empty line right after it is a paragraph break. Every
// wrap mode keeps that break where TeX reads one and gives the same text when run again.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel::testing {
namespace {

// Lines that end in a backslash: each must stay at a line end, or it would escape what follows.
int escaped_line_ends(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find("\\\n"); at != std::string::npos; at = text.find("\\\n", at + 1))
    ++count;
  for (std::size_t at = text.find("\\\r\n"); at != std::string::npos;
       at = text.find("\\\r\n", at + 1))
    ++count;
  return count;
}

struct EscapedEndCase {
  const char* name; // the file name given, which chooses the parse modes
  std::string text;
  std::string expected; // in every wrap mode
};

TEST(EscapedLineEnd, AnEmptyLineAfterItIsOneParagraphBreakInEveryWrapMode) {
  const EscapedEndCase cases[] = {
      // The text the fuzzer found: the blank line before the comment is a paragraph break.
      {"a.tex", "a \\\n\n\n%\n\nb\n", "a \\\n\n%\n\nb\n"},
      {"a.tex", "a \\\n\nb\n", "a \\\n\nb\n"},
      {"a.tex", "a \\\n\n\n\nb\n", "a \\\n\nb\n"},
      {"a.tex", "a \\\n \t\n%\nb\n", "a \\\n\n%\nb\n"},
      {"a.tex", "a \\\r\n\r\n\r\n%\r\n\r\nb\r\n", "a \\\r\n\r\n%\r\n\r\nb\r\n"},
      {"a.tex", "\\begin{itemize}\n\\item a \\\n\n\n%\n\nb\n\\end{itemize}\n",
       "\\begin{itemize}\n  \\item a \\\n\n        %\n\n        b\n\\end{itemize}\n"},
      // In documentation a line of its margin alone is an empty line.
      {"a.dtx", "% a \\\n%\n% b\n", "% a \\\n%\n% b\n"},
      {"a.dtx", "% a \\\n%\n%\n% b\n", "% a \\\n%\n%\n% b\n"},
  };
  Sandbox tree;
  for (const EscapedEndCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, c.name, wrap, "30", c.text);
      EXPECT_EQ(once, c.expected) << wrap << ": " << c.text;
    }
  }
}

// In documentation, the line after a backslash that ends a line starts with docstrip's margin,
// or it is a line the documentation's margin must not be put in front of: a guard-like line or
// an indented comment stays as written (with a margin, docstrip would read it as a comment),
// and the documentation around it keeps its lines.
TEST(EscapedLineEnd, InDocumentationALineWithoutAMarginAfterItStaysAsWritten) {
  const char* const texts[] = {
      "% b \\\n%<@@=e\n% c d\n",
      "% b \\\n%<@@=e\n%    \\be:\n",
      "% b \\\n  %<*x>\n% c d\n",
      "% b \\\n%<*x>\n% c d\n%</x>\n",
      "% b \\\r%<@@=e\r% c d\r",
      "q a \\M\n%\n%\n% b \\\n%<@@=e\n%    \\be:\n",
      // A guard right after the line end that a paragraph's last token holds.
      "\\\r%<>\r",
      "a\n\n\\\r%<>\r",
  };
  Sandbox tree;
  for (const char* text : texts) {
    std::string expected = text;
    for (char& c : expected) {
      if (c == '\r') c = '\n'; // a lone carriage return is written as a line feed
    }
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, "a.dtx", wrap, "30", text);
      EXPECT_EQ(once, expected) << wrap << ": " << text;
    }
  }
}

// In a documented source, a comment line indented after a backslash that ends the line before it
// keeps its indentation: docstrip copies a line that does not start with `%` to the files it
// writes, and drops one that does.
TEST(EscapedLineEnd, InADocumentedSourceAnIndentedCommentAfterItKeepsItsIndentation) {
  const std::string texts[] = {
      "a \\\n   %x\nb\n",
      "a \\\r\n   %x\r\nb\r\n",
      "\\foo{a \\\n  %x\nb}\n",
      // The text the fuzzer found.
      "\\ExplSyntaxOj\na \\\n   %=/x>%<*x>\nb\n%</x>\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    for (const char* wrap : kEveryWrap) {
      EXPECT_EQ(format_twice(tree, "a.dtx", wrap, "30", text), text) << wrap << ": " << text;
    }
  }
}

// Before a switch to expl3 syntax (or back) with nothing between them, the backslash keeps its
// line break: without it, `\` and the switch's backslash would read as the control symbol `\\`.
TEST(EscapedLineEnd, BeforeASyntaxSwitchItKeepsItsLineEnd) {
  const EscapedEndCase cases[] = {
      {"a.tex", "a \\\n\\ExplSyntaxOn\n", "a \\\n\\ExplSyntaxOn\n"},
      {"a.sty", "a \\\n\\ExplSyntaxOn\n", "a \\\n\\ExplSyntaxOn\n"},
      {"a.dtx", "a \\\n\\ExplSyntaxOn\n", "a \\\n\\ExplSyntaxOn\n"},
      {"a.tex", "x\n\\ExplSyntaxOn \\foo \\\n\\ExplSyntaxOff b \\\n\\ExplSyntaxOn\n",
       "x\n\\ExplSyntaxOn \\foo \\\n\\ExplSyntaxOff\nb \\\n\\ExplSyntaxOn\n"},
  };
  Sandbox tree;
  for (const EscapedEndCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, c.name, wrap, "30", c.text);
      EXPECT_EQ(once, c.expected) << wrap << ": " << c.text;
    }
  }
}

// In expl3 code a backslash that ends a statement's line is followed by the next line as written:
// its own line end is that line's break, no empty line is added after it (before the next
// statement, a switch back, or the closing brace of a group), and an empty line written after it
// stays one.
TEST(EscapedLineEnd, InExpl3CodeItEndsItsLineWithoutAnAddedEmptyLine) {
  const std::string kept[] = {
      "\\ExplSyntaxOn \\foo \\\n\\ExplSyntaxOff\n",
      "\\ExplSyntaxOn \\\n\\ExplSyntaxOff\n",
      "\\ExplSyntaxOn\n\\foo:n { a } \\\n\\bar:n { b }\n\\ExplSyntaxOff\n",
      "\\ExplSyntaxOn\n\\foo:n { a } \\\n\n\\bar:n { b }\n\\ExplSyntaxOff\n",
      "\\ExplSyntaxOn\r\n\\foo:n { a } \\\r\n\\bar:n { b }\r\n\\ExplSyntaxOff\r\n",
  };
  // The text in, the text out in every wrap mode.
  const std::pair<std::string, std::string> changed[] = {
      // Blanks at the start of the next line go; the line break stays where it was.
      {"\\ExplSyntaxOn\n\\foo:n { a } \\\n  \\bar:n { b }\n\\ExplSyntaxOff\n",
       "\\ExplSyntaxOn\n\\foo:n { a } \\\n\\bar:n { b }\n\\ExplSyntaxOff\n"},
      // Before the closing brace of a group laid out on lines of its own.
      {"\\ExplSyntaxOn\n\\cs_new:Npn \\foo: { \\bar \\\n}\n\\ExplSyntaxOff\n",
       "\\ExplSyntaxOn\n\\cs_new:Npn \\foo:\n  {\n    \\bar \\\n  }\n\\ExplSyntaxOff\n"},
      // A lone carriage return is written as a line feed.
      {"\\ExplSyntaxOn \\foo \\\r\\ExplSyntaxOff\r", "\\ExplSyntaxOn \\foo \\\n\\ExplSyntaxOff\n"},
      {"\\ExplSyntaxOn\n\\cs_new:Npn \\foo: { \\bar:n { \\baz \\\n} }\n\\ExplSyntaxOff\n",
       "\\ExplSyntaxOn\n\\cs_new:Npn \\foo:\n  {\n    \\bar:n\n      {\n        \\baz \\\n      "
       "}\n  "
       "}\n\\ExplSyntaxOff\n"},
  };
  Sandbox tree;
  for (const char* name : {"a.tex", "a.sty", "a.dtx"}) {
    const auto check = [&](const std::string& text, const std::string& expected) {
      for (const char* wrap : kEveryWrap) {
        const std::string once = format_twice(tree, name, wrap, "30", text);
        EXPECT_EQ(once, expected) << name << " " << wrap << ": " << text;
      }
    };
    for (const std::string& text : kept)
      check(text, text);
    for (const auto& [text, expected] : changed)
      check(text, expected);
  }
}

// In expl3 code of a documented source, a backslash that ends its line before a docstrip guard:
// the guard starts the next line, and the backslash's own line end is that line's break (no empty
// line is added before the guard); an empty line written there stays one. In a package the guard
// is a comment, which follows the backslash's line as written.
TEST(EscapedLineEnd, InExpl3CodeNoEmptyLineComesBeforeAGuardAfterIt) {
  // The text in, the text out in every wrap mode.
  const std::pair<std::string, std::string> cases[] = {
      {"\\ExplSyntaxOn\na \\\n%<*x>\nb\n", "\\ExplSyntaxOn\na \\\n%<*x>\nb\n"},
      {"\\ExplSyntaxOn\na \\\n%<*x>\n", "\\ExplSyntaxOn\na \\\n%<*x>\n"},
      {"\\ExplSyntaxOn\na \\\n%<x>b\nc\n", "\\ExplSyntaxOn\na \\\n%<x>b\nc\n"},
      {"\\ExplSyntaxOn\na \\\n\n%<*x>\nb\n", "\\ExplSyntaxOn\na \\\n\n%<*x>\nb\n"},
      {"\\ExplSyntaxOn\n\\a:n {x} \\\n%<*x>\n\\b:n {y}\n%</x>\n\\ExplSyntaxOff\n",
       "\\ExplSyntaxOn\n\\a:n { x } \\\n%<*x>\n\\b:n { y }\n%</x>\n\\ExplSyntaxOff\n"},
      // A guarded line that ends in the backslash, then another guard.
      {"\\ExplSyntaxOn\n%<x>\\a:n {x} \\\n%<y>\\b:n {y}\n",
       "\\ExplSyntaxOn\n%<x>\\a:n {x} \\\n%<y>\\b:n {y}\n"},
      {"\\ExplSyntaxOn\r\na \\\r\n%<*x>\r\nb\r\n", "\\ExplSyntaxOn\r\na \\\r\n%<*x>\r\nb\r\n"},
  };
  Sandbox tree;
  for (const auto& [text, expected] : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        EXPECT_EQ(format_twice(tree, "a.dtx", wrap, width, text), expected)
            << wrap << " " << width << ": " << text;
      }
      EXPECT_EQ(format_twice(tree, "a.sty", wrap, "80", text), expected) << wrap << ": " << text;
    }
  }
}

// In expl3 syntax the lexer keeps the backslash and its line end as one token, which may end a
// paragraph of documentation prose. The backslash stays at the end of its line (a fill must not
// move it to a line of its own), and the empty lines after it stay as written: the line end it
// holds is one of them.
TEST(EscapedLineEnd, InExpl3SyntaxItKeepsItsLineEndAndTheEmptyLinesAfterIt) {
  struct Expl3Case {
    const char* name;
    std::string text;
    std::string kept; // the end of the output in every wrap mode
  };
  const Expl3Case cases[] = {
      {"a.tex", "\\ExplSyntaxOn\na \\\n\n%\n", "a \\\n\n%\n"},
      {"a.dtx", "\\ExplSyntaxOn\na \\\n\n%\n", "a \\\n\n%\n"},
      {"a.dtx", "% \\ExplSyntaxOn\n% a \\\n\n%\n", "a \\\n\n%\n"},
      {"a.dtx", "% \\ExplSyntaxOn\n% a \\\n%\n", "a \\\n%\n"},
      {"a.dtx", "% \\ExplSyntaxOn\n% a \\\n  \n%\n", "a \\\n\n%\n"},
      {"a.dtx", "% \\ExplSyntaxOn\r\n% a \\\r\n\r\n%\r\n", "a \\\r\n\r\n%\r\n"},
      {"a.dtx", "% \\ExplSyntaxOn\r% a \\\r%\r", "a \\\n%\n"},
      {"a.dtx", "\\ExplSyntaxOn\na \\\n\n\n%\n\nb\n", "a \\\n\n\n%\n\nb\n"},
  };
  Sandbox tree;
  for (const Expl3Case& c : cases) {
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, c.name, wrap, "30", c.text);
      EXPECT_TRUE(once.ends_with(c.kept)) << wrap << ": " << c.text << "\n" << once;
    }
  }
}

// At the end of an argument or group the backslash keeps its line end before the closing brace
// (also where blanks come before the brace), an empty line after it stays (TeX's paragraph end
// inside the group), and a second run changes nothing.
TEST(EscapedLineEnd, BeforeAClosingBraceItKeepsItsLineEnd) {
  const char* const texts[] = {
      "\\textbf{a \\\n\n}\n",
      "{a \\\n\n}\n",
      "\\section{A \\\n\n}\n",
      "\\emph{a \\\n  \n}\n",
      "\\foo[a \\\n\n]{b}\n",
      "\\footnote{a \\\n\n b}\n",
      // A group laid out between braces on lines of their own.
      "{{\n\\\n\n}\n}\n",
      "{{\n    \\\n  }\n}\n",
      "{{\r\\\r\r}\r}\n",
      // Blanks before the closing brace, in an argument inside a group: the line end stays.
      "{x \\textbf{a\\\n }}\n",
      "{{{\\textbf{{}\\\n }}}}\n",
      "{\\textbf{a}\\\n  }\n",
  };
  Sandbox tree;
  for (const char* text : texts) {
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, "a.tex", wrap, "30", text);
      EXPECT_EQ(escaped_line_ends(once), 1) << wrap << ": " << text << "\n" << once;
      const std::string_view input(text);
      const bool empty_line = input.find("\\\n\n") != std::string_view::npos ||
                              input.find("\\\n  \n") != std::string_view::npos ||
                              input.find("\\\r\r") != std::string_view::npos;
      EXPECT_EQ(once.find("\\\n\n") != std::string::npos, empty_line)
          << wrap << ": " << text << "\n"
          << once;
    }
  }
}

// In the column preamble of an alignment, the line after the backslash follows it: an empty line
// there would end a paragraph inside the preamble. A second run changes nothing.
TEST(EscapedLineEnd, InAColumnPreambleNoEmptyLineFollowsIt) {
  const char* const texts[] = {
      "\\begin{tabular}{x\\\nl}\na\n\\end{tabular}\n",
      "\\begin{tabular}{x\\\n    l}\na\n\\end{tabular}\n",
      "\\begin{tabular}{l<\\\n l}\na\n\\end{tabular}\n",
      "\\begin{tabular}{l<\\\r l}\na\n\\end{tabular}\n",
      // The text the fuzzer found: a form feed before the backslash.
      "\\begin{tabular}{\f\\\nl}\na\n\\end{tabular}\n",
  };
  Sandbox tree;
  for (const char* text : texts) {
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, "a.tex", wrap, "30", text);
      EXPECT_EQ(escaped_line_ends(once), 1) << wrap << ": " << text << "\n" << once;
      EXPECT_EQ(once.find("\n\n"), std::string::npos) << wrap << ": " << text << "\n" << once;
    }
  }
}

// A line that a lone carriage return ends is a line like any other: a backslash before it lays
// out as before a line feed (the carriage return written as one), inside a group too.
TEST(EscapedLineEnd, BeforeALoneCarriageReturnItLaysOutAsBeforeALineFeed) {
  const std::string texts[] = {
      "{\\\rr}{}\n",
      "\\foo{a \\\rb}\n",
      "\\ifx a b {\\\rc}\\fi\n",
      "x {a \\\rb c} d\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    std::string line_feeds = text;
    for (char& c : line_feeds) {
      if (c == '\r') c = '\n';
    }
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, "a.tex", wrap, "30", text);
      EXPECT_EQ(once, format_stdin(tree, "a.tex", wrap, "30", line_feeds)) << wrap << ": " << text;
    }
  }
}

// In the code of a documented source, lists and tables keep their lines and take the layout of
// any other elements: the `\end` follows the body's last line with no white space between. A
// backslash that ends that line keeps its line end in every wrap mode, or it would escape the
// `\end` (`\` and `\end` read as `\\end`); a second run changes nothing.
TEST(EscapedLineEnd, InDocumentedCodeItKeepsItsLineEndBeforeTheEndOfAnEnvironment) {
  const EscapedEndCase cases[] = {
      {"a.dtx", "\\begin{itemize}\n\\item c \\\n\\end{itemize}\n",
       "\\begin{itemize}\n\\item c \\\n\\end{itemize}\n"},
      {"a.dtx", "\\begin{enumerate}\n\\item c \\\n\\item d \\\n\\end{enumerate}\n",
       "\\begin{enumerate}\n\\item c \\\n\\item d \\\n\\end{enumerate}\n"},
      {"a.dtx", "\\begin{description}\n\\item[x] c \\\n\\end{description}\n",
       "\\begin{description}\n\\item[x] c \\\n\\end{description}\n"},
      {"a.dtx", "\\begin{tabular}{ll}\na & b \\\n\\end{tabular}\n",
       "\\begin{tabular}{ll}\na & b \\\n\\end{tabular}\n"},
      // Line ends of carriage returns: a lone one is written as a line feed, and one with its
      // line feed stays whole.
      {"a.dtx", "\\begin{itemize}\n\\item c \\\r\\end{itemize}\r",
       "\\begin{itemize}\n\\item c \\\n\\end{itemize}\n"},
      {"a.dtx", "\\begin{itemize}\r\n\\item c \\\r\n\\end{itemize}\r\n",
       "\\begin{itemize}\r\n\\item c \\\r\n\\end{itemize}\r\n"},
  };
  Sandbox tree;
  for (const EscapedEndCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, c.name, wrap, "30", c.text);
      EXPECT_EQ(once, c.expected) << wrap << ": " << c.text;
    }
  }
  // Where the wrap modes lay the text out differently, each keeps every such line end.
  const std::pair<std::string, int> laid_out[] = {
      {"x \\begin{itemize}\n\\item c \\\n\\end{itemize} x\n", 1},
      {"{\\begin{itemize}\n\\item c \\\n\\end{itemize}}\n", 1},
      {"\\def\\x{\\begin{tabular}{l}\nc \\\n\\end{tabular}}\n", 1},
      {"\\begin{itemize}[x]\n\\item c \\\n\\end{itemize}\n", 1},
      // A group that ends its line with the backslash, and lists one inside another.
      {"\\begin{itemize}\n\\item c {d \\\n}\\\n\\end{itemize}\n", 2},
      {"\\begin{center}\n\\begin{itemize}\n\\item c \\\n\\end{itemize}\\\n\\end{center}\n", 2},
      {"\\begin{itemize}\n\\item \\begin{itemize}\n\\item c \\\n"
       "\\end{itemize}\\\n\\end{itemize}\n",
       2},
  };
  for (const auto& [text, line_ends] : laid_out) {
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, "a.dtx", wrap, "30", text);
      EXPECT_EQ(escaped_line_ends(once), line_ends) << wrap << ": " << text << "\n" << once;
    }
  }
}

// A backslash before a CRLF line end lays out as before a line feed: the carriage return is half
// of the line break, not a column of the backslash's line. The fuzzer's text ends its other lines
// with line feeds, in which the output writes every line end; a text of CRLF lines comes out with
// them throughout.
TEST(EscapedLineEnd, BeforeACrlfLineEndItLaysOutAsBeforeALineFeed) {
  const std::string texts[] = {
      // The text the fuzzer found: the line with the backslash fills the width exactly.
      "{cverb\n} n \\l_tmpa\\fi_tl {#1} \\\r\ntl\n",
      "a\nn bbbbbbbbbbbbbbbbbb \\\r\ntl\n",
      "a\r\nn bbbbbbbbbbbbbbbbbb \\\r\ntl\r\n",
      "\\foo{a\nbbbbbbbbbbbbbb \\\r\n}\n",
      "{a\nbbbbbbbbbbbbbbbbbb \\\r\n}\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    std::string line_feeds;
    for (const char c : text) {
      if (c != '\r') line_feeds += c;
    }
    const bool crlf_lines = text.find("\r\n") < text.find('\n');
    for (const char* wrap : kEveryWrap) {
      std::string once = format_twice(tree, "a.tex", wrap, "20", text);
      if (crlf_lines) std::erase(once, '\r');
      EXPECT_EQ(once, format_stdin(tree, "a.tex", wrap, "20", line_feeds)) << wrap << ": " << text;
    }
  }
}

// A blank line ends display math, also after a backslash that ends a line: the text is refused
// as unparseable, as it is without the backslash, and stays as it was.
TEST(EscapedLineEnd, AnEmptyLineAfterItEndsDisplayMath) {
  Sandbox tree;
  tree.write("m.tex", "\\[ a \\\n\n b \\]\n");
  const RunResult r = run_quorvel({"format", "m.tex"}, tree.in());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("unmatched `\\]`"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(tree.path("m.tex")), "\\[ a \\\n\n b \\]\n");
}

} // namespace
} // namespace quorvel::testing
