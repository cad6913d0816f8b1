// The expl3 code layout: statement lines, the three shapes of a body group, comments, tildes,
// guards, conditionals with their branches, and deep nests of conditionals.
#include "layout_fixture.hpp"

#include <gtest/gtest.h>

namespace quorvel::formatter::core {
namespace {

using testing::format_text;

std::string code(const std::string& body, std::size_t width = 80) {
  LayoutOptions layout;
  layout.line_width = width;
  const std::string out = format_text("\\ExplSyntaxOn\n" + body + "\\ExplSyntaxOff\n", layout);
  const std::string head = "\\ExplSyntaxOn\n";
  const std::string tail = "\\ExplSyntaxOff\n";
  if (!out.starts_with(head) || !out.ends_with(tail)) return "<" + out + ">";
  return out.substr(head.size(), out.size() - head.size() - tail.size());
}

struct Case {
  const char* name;
  const char* input;
  const char* expected;
  std::size_t width = 80;
};

TEST(Expl3Layout, StatementsAndBodyShapes) {
  const char* def = "\\cs_new:Npn \\x:n #1 { \\tl_set:Nn \\l_a_tl { #1 #1 #1 } }\n";
  const Case cases[] = {
      {"a body that fits stays on the line, one space before the brace", def, def},
      {"else the group moves to the next line, one level in", def,
       "\\cs_new:Npn \\x:n #1\n  { \\tl_set:Nn \\l_a_tl { #1 #1 #1 } }\n", 45},
      {"else the braces stand on lines of their own", def,
       "\\cs_new:Npn \\x:n #1\n  {\n    \\tl_set:Nn \\l_a_tl { #1 #1 #1 }\n  }\n", 36},
      {"every statement of a body on a line of its own", "\\cs_new:Npn \\x: { \\a: \\b: }\n",
       "\\cs_new:Npn \\x:\n  {\n    \\a:\n    \\b:\n  }\n"},
      {"a blank line between statements survives as one",
       "\\tl_new:N \\l_a_tl\n\n\n\n\\tl_new:N \\l_b_tl\n",
       "\\tl_new:N \\l_a_tl\n\n\\tl_new:N \\l_b_tl\n"},
      {"a statement over two lines is refilled", "\\tl_set:Nn\n   \\l_a_tl\n   { x }\n",
       "\\tl_set:Nn \\l_a_tl { x }\n"},
      {"a body with a comment is never offered the shapes",
       "\\cs_new:Npn \\x: { \\a: % c\n \\b: }\n",
       "\\cs_new:Npn \\x:\n  {\n    \\a: % c\n    \\b:\n  }\n"},
      {"a comment two groups down breaks every body around it",
       "\\cs_new:Npn \\x: { \\a:n { \\b: % c\n } }\n",
       "\\cs_new:Npn \\x:\n  {\n    \\a:n\n      {\n        \\b: % c\n      }\n  }\n"},
      {"a comment after code keeps one space, or none",
       "\\tl_new:N \\l_a_tl   % one\n\\tl_new:N \\l_b_tl% none\n",
       "\\tl_new:N \\l_a_tl % one\n\\tl_new:N \\l_b_tl% none\n"},
      {"a comment on its own line stays there", "% own line\n\\tl_new:N \\l_a_tl\n",
       "% own line\n\\tl_new:N \\l_a_tl\n"},
      {"a comment after a closing brace stays on its line",
       "\\cs_new:Npn \\x:n #1 { \\a:n {#1} \\b:n {#1} } % end\n",
       "\\cs_new:Npn \\x:n #1\n  {\n    \\a:n {#1}\n    \\b:n {#1}\n  } % end\n", 30},
      {"a conditional at the start of a statement breaks before its branches",
       "\\bool_if:NTF \\l_a_bool {A} {B}\n", "\\bool_if:NTF \\l_a_bool\n  { A }\n  { B }\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(code(c.input, c.width), c.expected) << c.name;
}

TEST(Expl3Layout, CommentsOutsideTheCodeDoNotBreakItsGroups) {
  const std::string text = "% before\n\\ExplSyntaxOn\n\\cs_new:Npn \\x: { \\a:n { \\b: } }\n"
                           "\\ExplSyntaxOff\n% between\n\\ExplSyntaxOn\n"
                           "\\cs_new:Npn \\y: { \\a:n { \\b: } }\n\\ExplSyntaxOff\n% after\n";
  EXPECT_EQ(format_text(text, LayoutOptions{}), text);
}

TEST(Expl3Layout, ArgumentsOfLaTeXCommandsAreNotPadded) {
  EXPECT_EQ(code("\\NewDocumentCommand{\\foo}{m}{\\x:n {#1}}\n"),
            "\\NewDocumentCommand{\\foo}{m}{\\x:n {#1}}\n");
  // Parameter references alone are not padded either; other groups are.
  EXPECT_EQ(code("\\tl_set:Nn \\l_a_tl {#1#2}\n\\tl_set:Nn \\l_b_tl {x}\n"),
            "\\tl_set:Nn \\l_a_tl {#1#2}\n\\tl_set:Nn \\l_b_tl { x }\n");
}

// Only `#` and one digit, pair after pair, with blanks at most around them, count as parameter
// references; anything else in the group is padded.
TEST(Expl3Layout, WhichGroupsHoldParameterReferencesAlone) {
  const struct {
    const char* group;
    const char* expected;
  } cases[] = {
      {"{#1#2}", "{#1#2}"},     {"{ #1 }", "{#1}"},   {"{ #1#2 }", "{#1#2}"}, {"{#1 }", "{#1}"},
      {"{#1 #2}", "{ #1 #2 }"}, {"{#}", "{ # }"},     {"{#1#}", "{ #1# }"},   {"{#12}", "{ #12 }"},
      {"{#a}", "{ #a }"},       {"{x#1}", "{ x#1 }"}, {"{ }", "{}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(code(std::string("\\tl_set:Nn \\l_a_tl ") + c.group + "\n"),
              std::string("\\tl_set:Nn \\l_a_tl ") + c.expected + "\n")
        << c.group;
  }
}

TEST(Expl3Layout, TildeIsABreakWithoutWidth) {
  // The text breaks at the tilde, not at a space it would add.
  EXPECT_EQ(code("\\msg_new:nnn { m } { n } { aaaa~bbbb~cccc~dddd }\n", 40),
            "\\msg_new:nnn { m } { n }\n  { aaaa~bbbb~cccc~dddd }\n");
}

TEST(Expl3Layout, APlainStatementKeepsItsLineAtItsTildes) {
  // Words are a plain statement, which ends at its line end: broken at a tilde, it would be
  // two statements on the next formatting, and the group after them would take another shape.
  const std::string once = code("\\foo:nN { aaaa~bbbb~cccc~dddd~eeee~ffff } \\l_x_tl\n", 30);
  EXPECT_EQ(once, "\\foo:nN\n  {\n    aaaa~bbbb~cccc~dddd~eeee~ffff\n  } \\l_x_tl\n");
  EXPECT_EQ(code(once, 30), once);
}

TEST(Expl3Layout, DocumentedSourcesKeepGuardedLines) {
  // In a documented source a guard line starts its line and ends where it ends.
  const std::string dtx = "%    \\begin{macrocode}\n\\ExplSyntaxOn\n\\tl_new:N \\l_a_tl\n"
                          "%<*pkg>\\tl_new:N\n\\l_b_tl\n\\ExplSyntaxOff\n%    \\end{macrocode}\n";
  const std::string out = format_text(dtx, {}, true);
  EXPECT_NE(out.find("\n%<*pkg>\\tl_new:N\n"), std::string::npos) << out;
}

// Each level of the nest is laid out twice (on one line and with its branches), its inner
// levels once: thirty levels format at once, and the output is right.
TEST(Expl3Layout, DeepNestsOfConditionals) {
  std::string nest = "x";
  for (int i = 0; i < 30; ++i)
    nest = "\\bool_if:NTF \\l_a_bool { " + nest + " } { y }";
  const std::string out = code(nest + "\n", 1000);
  EXPECT_EQ(code(out, 1000), out) << "stable";
  // Every level keeps its tokens; the outermost conditional breaks before its branches.
  EXPECT_TRUE(out.starts_with("\\bool_if:NTF \\l_a_bool\n  {")) << out.substr(0, 80);
  std::string squeezed;
  for (const char ch : out)
    if (ch != ' ' && ch != '\n') squeezed += ch;
  std::string expected;
  for (const char ch : nest)
    if (ch != ' ') expected += ch;
  EXPECT_EQ(squeezed, expected);
}

} // namespace
} // namespace quorvel::formatter::core
