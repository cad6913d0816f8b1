// Expl3 code on a line of a documented source that starts with a docstrip guard stays on that
// line. Docstrip copies the guarded line into the files its guard names and the lines after it
// into every file, so a statement end, a group or text after `\ExplSyntaxOff` moved onto a line of
// its own would change what docstrip extracts. The code on the guarded line keeps its text (runs
// of spaces between its statements may become one); the lines after it are laid out as code.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct GuardCase {
  std::string text;
  std::string expected; // in every wrap mode and width
};

TEST(Expl3GuardedLine, CodeOnAGuardedLineStaysOnIt) {
  const GuardCase cases[] = {
      // The text the fuzzer found: the code follows the guard in the paragraph's text segment.
      {"%<>\\ExplSyntaxOn x{}\\s{\n}\n", "%<>\\ExplSyntaxOn x{}\\s{\n}\n"},
      // Two statements and a group longer than the line.
      {"\\ExplSyntaxOn\n"
       "%<pkg>\\cs_new:Npn \\foo:n #1 { \\tl_set:Nn \\l_tmpa_tl {#1} \\tl_set:Nn \\l_tmpb_tl {#1} "
       "}\n"
       "\\ExplSyntaxOff\n",
       "\\ExplSyntaxOn\n"
       "%<pkg>\\cs_new:Npn \\foo:n #1 { \\tl_set:Nn \\l_tmpa_tl {#1} \\tl_set:Nn \\l_tmpb_tl {#1} "
       "}\n"
       "\\ExplSyntaxOff\n"},
      {"\\ExplSyntaxOn\n"
       "%<pkg>\\tl_set:Nn \\l_tmpa_tl {a}   \\tl_set:Nn \\l_tmpb_tl {b} % c\n"
       "\\tl_new:N \\l_foo_tl\n"
       "\\ExplSyntaxOff\n",
       "\\ExplSyntaxOn\n"
       "%<pkg>\\tl_set:Nn \\l_tmpa_tl {a} \\tl_set:Nn \\l_tmpb_tl {b} % c\n"
       "\\tl_new:N \\l_foo_tl\n"
       "\\ExplSyntaxOff\n"},
      // A conditional call, whose branches would go on lines of their own.
      {"\\ExplSyntaxOn\n"
       "%<pkg>\\bool_if:NTF \\l_tmpa_bool { \\tl_set:Nn \\l_tmpa_tl { a } } { \\tl_clear:N "
       "\\l_tmpa_tl }\n"
       "\\ExplSyntaxOff\n",
       "\\ExplSyntaxOn\n"
       "%<pkg>\\bool_if:NTF \\l_tmpa_bool { \\tl_set:Nn \\l_tmpa_tl { a } } { \\tl_clear:N "
       "\\l_tmpa_tl }\n"
       "\\ExplSyntaxOff\n"},
      // A guarded line in a group's body.
      {"\\ExplSyntaxOn\n\\cs_new:Npn \\foo: {\n"
       "%<pkg>  \\tl_set:Nn \\l_tmpa_tl {a} \\tl_set:Nn \\l_tmpb_tl {b}\n}\n\\ExplSyntaxOff\n",
       "\\ExplSyntaxOn\n\\cs_new:Npn \\foo:\n  {\n"
       "%<pkg> \\tl_set:Nn \\l_tmpa_tl {a} \\tl_set:Nn \\l_tmpb_tl {b}\n  }\n\\ExplSyntaxOff\n"},
      // Text before the code, and text after `\ExplSyntaxOff`, on the guarded line.
      {"%<pkg>text \\ExplSyntaxOn \\a:n {x} \\b:n {y}\n\\bar\n",
       "%<pkg>text \\ExplSyntaxOn \\a:n {x} \\b:n {y}\n\\bar\n"},
      {"%<pkg>\\ExplSyntaxOn \\a:n {x} \\ExplSyntaxOff text \\foo\n\\bar\n",
       "%<pkg>\\ExplSyntaxOn \\a:n {x} \\ExplSyntaxOff text \\foo\n\\bar\n"},
      {"\\ExplSyntaxOn\n\\a:n {x}\n%<pkg>\\ExplSyntaxOff text \\foo\n\\bar\n",
       "\\ExplSyntaxOn\n\\a:n { x }\n%<pkg>\\ExplSyntaxOff text \\foo\n\\bar\n"},
      // A guard after a comment line: the comment and the guard open the command that follows
      // (a documentation comment), and the guard stays before the command's code.
      {"\\ExplSyntaxOn\n%<x {#1} }\n%<pkg>\\ExplSyntaxOff text \\foo\n\\bar\n",
       "\\ExplSyntaxOn\n%<x {#1} }\n%<pkg>\\ExplSyntaxOff text \\foo\n\\bar\n"},
      {"\\ExplSyntaxOn\n% a comment\n%<pkg>\\tl_set:Nn \\l_tmpa_tl {a}  \\tl_set:Nn \\l_tmpb_tl "
       "{b}\n\\tl_new:N \\l_x_tl\n",
       "\\ExplSyntaxOn\n% a comment\n%<pkg>\\tl_set:Nn \\l_tmpa_tl {a}  \\tl_set:Nn \\l_tmpb_tl "
       "{b}\n\\tl_new:N \\l_x_tl\n"},
  };
  Sandbox tree;
  for (const GuardCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        EXPECT_EQ(format_twice(tree, "a.dtx", wrap, width, c.text), c.expected)
            << wrap << " " << width << ": " << c.text;
      }
    }
  }
}

// A comment that starts its line in the expl3 code of a documented source, written like a guard
// but not one (`%<x`), between a command and its argument: it stays at the start of its line.
// Docstrip drops a line that starts with `%`; moved onto the command's line, the comment would be
// extracted with the code.
TEST(Expl3GuardedLine, ACommentThatStartsItsLineStaysThere) {
  const GuardCase cases[] = {
      {"\\ExplSyntaxOn\n%<x\n{}\n", "\\ExplSyntaxOn\n%<x\n  {}\n"},
      {"\\ExplSyntaxOn\n\\cs_new:Npn \\foo:\n%<x\n{ a }\n",
       "\\ExplSyntaxOn\n\\cs_new:Npn \\foo:\n%<x\n  { a }\n"},
      // After a comment on the command's line.
      {"\\ExplSyntaxOn\n\\foo:n % c\n%<x\n{ a }\n", "\\ExplSyntaxOn\n\\foo:n % c\n%<x\n  { a }\n"},
      // The text the fuzzer found.
      {"\\ExplSyntaxOn\n%<tmpa_tl {#1} \\tl_set:Nn \\l_tmpb_tl {#1%\n{}< pkg>\\\n\\bar\n",
       "\\ExplSyntaxOn\n%<tmpa_tl {#1} \\tl_set:Nn \\l_tmpb_tl {#1%\n  {}< pkg>\\\n\\bar\n"},
  };
  Sandbox tree;
  for (const GuardCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        EXPECT_EQ(format_twice(tree, "a.dtx", wrap, width, c.text), c.expected)
            << wrap << " " << width << ": " << c.text;
      }
    }
  }
}

// A guard written right after another on its line (`%</x>%<*y>`), after a backslash that ends
// the code line before: both stay on that line. On a line of its own, the second would become a
// guard that docstrip reads.
TEST(Expl3GuardedLine, AGuardAfterAnotherOnItsLineStaysThere) {
  struct KeptCase {
    std::string text;
    std::string kept; // in the output of every wrap mode and width
  };
  const KeptCase cases[] = {
      // The text the fuzzer found.
      {"\\ExplSyntaxOn\na \\\n%</x>%<*x>\nb\n%</x>\n",
       "\\ExplSyntaxOn\na \\\n%</x>%<*x>\nb\n%</x>\n"},
      {"\\ExplSyntaxOn\n\\tl_set:Nn \\l_a_tl {a} \\\n%</x>%<*y>\\tl_new:N \\l_b_tl \\tl_new:N "
       "\\l_c_tl\n\\ExplSyntaxOff\n",
       " \\\n%</x>%<*y>\\tl_new:N \\l_b_tl \\tl_new:N \\l_c_tl\n\\ExplSyntaxOff\n"},
      {"\\ExplSyntaxOn\n\\a:n {x} \\\n%</x>%<*y>%<z>\\b:n {y}\n\\c:\n",
       " \\\n%</x>%<*y>%<z>\\b:n {y}\n\\c:\n"},
      // A guard after a backslash that ends a guarded line starts the next line, as written.
      {"\\ExplSyntaxOn\n%<x>\\a:n {x} \\\n%<y>\\b:n {y}\n\\c:\n",
       "\\ExplSyntaxOn\n%<x>\\a:n {x} \\\n%<y>\\b:n {y}\n\\c:\n"},
  };
  Sandbox tree;
  for (const KeptCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        const std::string once = format_twice(tree, "a.dtx", wrap, width, c.text);
        EXPECT_NE(once.find(c.kept), std::string::npos)
            << wrap << " " << width << ": " << c.text << " gave " << once;
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing
