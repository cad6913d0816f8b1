// In expl3 code, what stands after a group on the group's last line: a comment after a
// definition whose body moved below its line, and an argument after a group that breaks across
// lines. At a narrow width the first run moved the body group below its line and kept it whole,
// and the second broke it open for the comment after it; the first run kept the argument after
// the closing brace of a group it broke itself, and the second moved it to a line of its own.
// Both stay where the first run puts them, in every wrap mode.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct LineEndCase {
  std::string text;
  const char* width;
  std::string formatted; // in every wrap mode
};

TEST(Expl3GroupLineEnd, WhatFollowsAGroupStaysOnItsLine) {
  const std::string comment_after =
      "\\ExplSyntaxOn\n"
      "\\def \\__pkg_special_cs:n #1\n"
      "  { \\__pkg_append_raw:n { \\exp_not:c {#1} } }  % for \\outer tokens\n"
      "\n"
      "\\ExplSyntaxOff\n";
  const std::string argument_after = "\\ExplSyntaxOn\n"
                                     "\\cs_new:Npn \\p_show:w #1 #2\n"
                                     "  {\n"
                                     "    \\p_map:nnN {#1}\n"
                                     "      {\n"
                                     "        #2 {#1} {#1} {#1} {#1} {#1} {#1}\n"
                                     "          {#1}\n"
                                     "      } \\p_tmp:w\n"
                                     "    \\p_loop:w\n"
                                     "  }\n"
                                     "\\ExplSyntaxOff\n";
  const LineEndCase cases[] = {
      // The comment ends the paragraph (an empty line follows), so that it stands outside the
      // paragraph's code: it takes no width there, as after code inside the paragraph.
      {"\\ExplSyntaxOn\n"
       "\\def \\__pkg_special_cs:n #1 { \\__pkg_append_raw:n { \\exp_not:c {#1} } }  % for "
       "\\outer tokens\n\n\\ExplSyntaxOff\n",
       "60", comment_after},
      {comment_after, "60", comment_after},
      // The argument written after the group on one line, and after it once broken.
      {"\\ExplSyntaxOn\n\\cs_new:Npn \\p_show:w #1 #2\n  {\n    \\p_map:nnN {#1}\n"
       "      { #2 {#1} {#1} {#1} {#1} {#1} {#1} {#1} } \\p_tmp:w\n    \\p_loop:w\n  }\n"
       "\\ExplSyntaxOff\n",
       "40", argument_after},
      {argument_after, "40", argument_after},
      // Written on a line of its own after the broken group, the argument stays there.
      {"\\ExplSyntaxOn\n\\cs_new:Npn \\p_show:w #1 #2\n  {\n    \\p_map:nnN {#1}\n      {\n"
       "        #2 {#1} {#1} {#1} {#1} {#1} {#1}\n          {#1}\n      }\n    \\p_tmp:w\n"
       "    \\p_loop:w\n  }\n\\ExplSyntaxOff\n",
       "40",
       "\\ExplSyntaxOn\n\\cs_new:Npn \\p_show:w #1 #2\n  {\n    \\p_map:nnN {#1}\n      {\n"
       "        #2 {#1} {#1} {#1} {#1} {#1} {#1}\n          {#1}\n      }\n    \\p_tmp:w\n"
       "    \\p_loop:w\n  }\n\\ExplSyntaxOff\n"},
  };
  Sandbox tree;
  for (const LineEndCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      EXPECT_EQ(format_twice(tree, "a.sty", wrap, c.width, c.text), c.formatted)
          << wrap << ": " << c.text;
    }
  }
}

} // namespace
} // namespace quorvel::testing
